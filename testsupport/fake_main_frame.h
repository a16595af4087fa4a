#pragma once

#include "foundation/tasks/task_queue.h"
#include "order/main_frame.h"

#include <QString>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Every operation of IMainFrame, each recording that it was asked (name and
// calling thread) and answering the default value of its result. The
// main-window operations that refuse other threads refuse them here too.
class TFakeMainFrameBase : public IMainFrame
{
public:
    struct TCall {
        QString name;
        std::thread::id thread;
    };

    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override;
    Demandeur2* GetWebSvcAsker() override;
    Photographe2* GetWebSvcPhotographer() override;
#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) Ret Name Params override;
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP

    std::vector<TCall> Calls() const;
    std::vector<TCall> CallsOf(const QString& name) const;

protected:
    ~TFakeMainFrameBase() = default;
    // Records the call; raises off the main thread for a main-thread-only one.
    void record(const char* name);

private:
    mutable std::mutex fLock;
    std::vector<TCall> fCalls;
};

// The main window as the queues see it: message boxes, the GUI wait lock,
// product visibility, display factors, the server address and the laboratory
// client set-up behave as the main window's do, and are recorded.
class TFakeMainFrame final : public TFakeMainFrameBase
{
public:
    struct TShown {
        QString className;
        QString message;
        std::thread::id thread;
    };

    TFakeMainFrame();
    ~TFakeMainFrame();

    // Answers of the laboratory side.
    void SetAsker(Demandeur2* asker) { fAsker = asker; }
    void SetPhotographer(Photographe2* shop) { fPhotographer = shop; }
    void SetPhotographerNotReady(bool notReady) { fPhotographerNotReady = notReady; }
    void SetWebSvcInitFails(bool fails) { fWebSvcInitFails = fails; }
    // ShowEx itself fails, as a broken message box would.
    void SetShowExFails(bool fails) { fShowExFails = fails; }

    std::vector<TShown> Shown() const;
    int GuiWaitLockCount() const;
    // The queue the main window pumps on the main thread ("GUI Queue").
    TThreadTaskQueueWithoutThread& GuiQueue() { return *fGuiQueue; }

    Demandeur2* GetWebSvcAsker() override;
    Photographe2* GetWebSvcPhotographer() override;
    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override;
    void TaskCheckStop() override;
    bool TaskShouldStop() override;
    std::shared_ptr<IThreadTask> GuiQueueAddCall(TProc proc, bool bGuiLock, TTaskData data) override;
    void ShowEx(const std::exception& ex, TProc closeProc) override;
    void WebSvcInit(TWebSvcClient& webSvc) override;
    QString WebSvcRootUrl() override;
    void SetWebSvcRootUrl(const QString& url) override;
    void EventObservedRaise(TMainObservedEvent evtype, void* data) override;
    float GetZoomFactor() override;
    void SetZoomFactor(float fact) override;
    void GuiWaitLock() override;
    void GuiWaitUnlock() override;
    void setProductVisibility(TProductVisibilityType prod, TProductVisibilityMode mode) override;
    TProductVisibilityMode getProductVisibility(TProductVisibilityType prod) override;
    void goWorkflowNext(bool bTransitionAnim) override;
    TWorkflowStep WorkflowStep() override;

private:
    mutable std::mutex fLock;
    std::vector<TShown> fShown;
    int fGuiWaitLockCount = 0;
    std::map<int, TProductVisibilityMode> fVisibility;
    float fZoomFactor = 1.0f;
    QString fRootUrl = QStringLiteral("http://127.0.0.1/");
    int fWorkflowStep = 0;
    // Set by the test's thread, read by workers.
    std::atomic<Demandeur2*> fAsker{nullptr};
    std::atomic<Photographe2*> fPhotographer{nullptr};
    std::atomic<bool> fPhotographerNotReady{false};
    std::atomic<bool> fWebSvcInitFails{false};
    std::atomic<bool> fShowExFails{false};
    std::unique_ptr<TThreadTaskQueueWithoutThread> fGuiQueue;
};
