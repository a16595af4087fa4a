#pragma once

// The design step as a page canvas sees it, for the canvas's tests and
// benchmark: the pages' test main window, a bitmap queue and what it was told.

#include "design/canvas/customized_page_canvas.h"
#include "order/pages/testsupport/page_fakes.h"

#include <chrono>
#include <vector>

class TCanvasHost : public IKZTguiCustomizedPageNotif
{
public:
    explicit TCanvasHost(TPageMainFrame& main)
        : fMain(main), fQueue(TThreadTaskQueue::Create(QCoreApplication::instance(), &main, QStringLiteral("canvas")))
    {
    }
    ~TCanvasHost() override { fQueue.reset(); }

    IMainFrame* getMain() override { return &fMain; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return fQueue.get(); }
    void OnFrameSelected(TCustomizedFrame* frame) override { selected.push_back(frame); }
    void OnFrameRemoved() override {}
    void OnTextEditStart() override {}
    void OnTextEditEnd(TCustomizedFrame*) override {}
    void OnPageInvalidated(TCustomizedPageBase* page) override { invalidated.push_back(page); }
    void OnSelectedFramingCorrect() override {}
    void OnSelectedFrameRefresh() override {}
    void OnSelectedFrameRedraw() override {}
    void OnFramePopupEdit(TKZTguiCustomizedPage*, TCustomizedFrame*) override {}
    void OnEditGestureStart(TKZTguiCustomizedPage*) override {}
    void OnEditGestureEnd(TKZTguiCustomizedPage*) override {}
    void OnSwapModeChanged(TKZTguiCustomizedPage*, bool) override {}

    // Waits until the queue has loaded what was asked, serving its calls.
    void Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((fQueue->hasTasks() || fQueue->hasTaskInProgress()) && std::chrono::steady_clock::now() < deadline)
            TMainThread::WaitUntil([] { return false; }, std::chrono::milliseconds(2));
    }

    std::vector<TCustomizedFrame*> selected;
    std::vector<TCustomizedPageBase*> invalidated;

private:
    TPageMainFrame& fMain;
    TThreadTaskQueue::TOwner<TThreadTaskQueue> fQueue;
};
