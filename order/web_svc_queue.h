#pragma once

#include "foundation/tasks/worker_queue.h"
#include "order/main_frame.h"

// The "WebSvc Queue": the worker queue of all laboratory work, which is also
// the main frame of the code its tasks run. It answers the worker's proxy,
// the cancellation checks and WebSvcAddCall itself, carries four operations
// to the main thread, refuses those that belong to the main window's own
// controls and forwards the rest to the main window (see main_frame_ops.def).
// A task failure the task does not handle is shown by the main window.
class TThreadTaskWebSvcQueue : public TThreadTaskQueue, public IMainFrame
{
public:
    using TBackgroundTaskHandler = std::function<void()>;

    TThreadTaskWebSvcQueue(TCreateKey, QCoreApplication* app, IMainFrame* main, const QString& thName);
    ~TThreadTaskWebSvcQueue() override;
    static TOwner<TThreadTaskWebSvcQueue> Create(QCoreApplication* app, IMainFrame* main, const QString& thName);

    // The web-service queue whose worker is the calling thread, or nullptr.
    static TThreadTaskWebSvcQueue* Current();

    IMainFrame* mainFrame() override;
    void ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex) override;

    // This platform holds no background lock.
    static QString BackgroundTasksInfo();
    bool backgroundLocked(const TBackgroundTaskHandler& proc);
    void backgroundTryUnlock();
    void backgroundForceUnlock();

    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override;
    Demandeur2* GetWebSvcAsker() override;
    Photographe2* GetWebSvcPhotographer() override;

#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) Ret Name Params override;
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP

protected:
    QString ClassName() const override;

private:
    // The main window as the whole interface, for the operations passed on.
    IMainFrame* const fMainWindow;
};
