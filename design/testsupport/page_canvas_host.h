#pragma once

// The design step as a page canvas sees it, for the canvas's tests and
// benchmark: the pages' test main window, a bitmap queue and what it was told.

#include "design/canvas/customized_page_canvas.h"
#include "order/pages/testsupport/page_fakes.h"

#include <chrono>
#include <string>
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
    void OnFrameSelected(TCustomizedFrame* frame) override
    {
        selected.push_back(frame);
        events.push_back(frame ? "selected" : "unselected");
    }
    void OnFrameRemoved() override { events.push_back("removed"); }
    void OnTextEditStart() override { events.push_back("text edit start"); }
    void OnTextEditEnd(TCustomizedFrame*) override { events.push_back("text edit end"); }
    void OnPageInvalidated(TCustomizedPageBase* page) override
    {
        invalidated.push_back(page);
        // One change announces itself once however many repaints it asks.
        if (events.empty() || events.back() != "invalidated")
            events.push_back("invalidated");
    }
    void OnSelectedFramingCorrect() override {}
    void OnSelectedFrameRefresh() override {}
    void OnSelectedFrameRedraw() override {}
    void OnFramePopupEdit(TKZTguiCustomizedPage*, TCustomizedFrame* frame) override
    {
        popupEdited.push_back(frame);
        events.push_back("popup edit");
    }
    void OnEditGestureStart(TKZTguiCustomizedPage*) override { events.push_back("gesture start"); }
    void OnEditGestureEnd(TKZTguiCustomizedPage*) override { events.push_back("gesture end"); }
    void OnSwapModeChanged(TKZTguiCustomizedPage*, bool on) override { events.push_back(on ? "swap on" : "swap off"); }

    // Waits until the queue has loaded what was asked, serving its calls.
    void Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((fQueue->hasTasks() || fQueue->hasTaskInProgress()) && std::chrono::steady_clock::now() < deadline)
            TMainThread::WaitUntil([] { return false; }, std::chrono::milliseconds(2));
    }

    std::vector<TCustomizedFrame*> selected;
    std::vector<TCustomizedPageBase*> invalidated;
    std::vector<TCustomizedFrame*> popupEdited;
    // What the canvas told, in order (several invalidations in a row count once).
    std::vector<std::string> events;

private:
    TPageMainFrame& fMain;
    TThreadTaskQueue::TOwner<TThreadTaskQueue> fQueue;
};
