#pragma once

#include "foundation/tasks/task_queue_base.h"

#include <QString>
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IQueueMainFrame;
class IWebSvcInfo;
class QCoreApplication;

// The control CancelAll disables while it runs: its enabled state, read and set.
struct TCancelAllParent {
    std::function<bool()> enabled;
    std::function<void(bool)> setEnabled;
};

// A task queue run by its owner: whoever owns it calls onProcessTask on one
// thread, each call running one task. The main window's "GUI Queue" is one,
// pumped on the main thread; it is also the base of the worker queues.
//
// The three lists, the current task and the scheduling steps are guarded by
// one re-entrant lock; no wait holds it, and task bodies run outside it.
class TThreadTaskQueueWithoutThread : public TThreadTaskQueueBase
{
public:
    class TQueueThreadBase;

    TThreadTaskQueueWithoutThread(QCoreApplication* app, IQueueMainFrame* main, const QString& thName);
    ~TThreadTaskQueueWithoutThread() override;
    TThreadTaskQueueWithoutThread(const TThreadTaskQueueWithoutThread&) = delete;
    TThreadTaskQueueWithoutThread& operator=(const TThreadTaskQueueWithoutThread&) = delete;

    std::shared_ptr<IThreadTask> AddCall(TProc proc, TTaskData data = {}, bool highPriorityIfAny = false) override;
    bool hasHighPriorityTasks() override;
    bool highPriorityTaskAdd(const std::shared_ptr<IThreadTask>& tsk) override;
    // Those asked again since the queue last took a task go first, in the
    // order asked: one paint of a screen keeps its order.
    bool waitingTaskToFront(const std::shared_ptr<IThreadTask>& tsk) override;
    QString DebugLabel() override;

    virtual void ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex);
    virtual bool GetToCancelAllPending();
    virtual bool processTaskNested();
    // Main thread: waits, serving the main-thread calls of workers, until the
    // queue is no longer busy.
    virtual void waitEnd();
    virtual bool highPriorityTasksInsert(const std::exception& ex);
    virtual void AddTask(const std::shared_ptr<IThreadTaskForQueue>& tsk, bool highPriorityIfAny);
    virtual void ClearTasks();
    virtual void CancelAll(const TCancelAllParent* parent = nullptr);
    // Only on the queue's own thread; false when nothing was waiting.
    virtual bool onProcessTask();
    virtual void highPriorityStart();
    virtual void highPriorityStop();
    virtual IQueueMainFrame* mainFrame();
    virtual bool IsInQueueThread();
    virtual IWebSvcInfo* webSvcInfo();

    bool hasTaskInProgress();
    bool hasTasks();
    bool Busy() const { return fbusy; }
    void SetBusy(bool value);
    bool ToCancelAllPending() { return GetToCancelAllPending(); }
    QCoreApplication* Application() const { return fapp; }
    const QString& Name() const { return fthName; }

    // The queue side of IThreadTask::CancelAsk, from any thread.
    bool onTaskCancelAsked(const std::shared_ptr<IThreadTaskForQueue>& tsk, ThreadTaskWaitMode waitMode);

    // Each answers for the calling thread.
    static TThreadTaskQueueWithoutThread* Current();
    static std::shared_ptr<IThreadTaskForQueue> TaskCurrent();
    static bool TaskToCancel();
    static void CheckCancel();
    static bool TaskProcess();
    static bool IsInMainThread();
    // Runs proc on the main thread and waits. On a queue's worker the running
    // task is checked for cancellation before and after, and the queue opens a
    // high-priority window while proc runs.
    static void MainThreadSynchro(const TProc& proc);
    static void GuiThreadSynchro(const TProc& proc);

protected:
    virtual QString ClassName() const;
    // True once the thread that runs the queue is gone: nobody is left to
    // clear the busy flag, so waitEnd stops waiting.
    virtual bool queueThreadEnded() { return false; }

    void taskListInProgressPop();
    bool taskCurToCancel();
    void taskCurCheckCancel();
    void mainThreadWaitBegin();
    void mainThreadWaitEnd();
    void highPriorityTasksDrop();
    void thisThreadWithMainThreadSynchro(const TProc& proc);

    // Derived queues that are taken apart first keep their label for the
    // base destructor's log lines.
    void keepLabelForDestruction() { fkeptLabel = DebugLabel(); }

    // Wakes every waiter (worker idle waits, waitEnd, cancel waits).
    void signalChange();
    // Clears the busy flag when nothing waits or runs; answers whether it did.
    bool clearBusyIfIdle();
    std::unique_lock<std::recursive_mutex> lockTaskLists() { return std::unique_lock(ftaskListSync); }

    IQueueMainFrame* fMain;
    const QString fthName;
    // Set for a queue run by the main thread; a worker queue sets it only while
    // its worker waits in a main-thread call.
    std::atomic<bool> fQueueWaitingMainThread{true};

private:
    friend class TThreadTaskBase;
    using TTaskRef = std::shared_ptr<IThreadTaskForQueue>;
    struct TInProgress {
        TTaskRef task;
        bool cancelAsked = false; // a cancel came while it ran: it never runs again
    };

    void runCurrent(const TTaskRef& task);
    void taskEnded(const TTaskRef& task, std::exception_ptr failure);
    void requeueAfterRetry(const TTaskRef& task);
    bool mayRunAgain(const TTaskRef& task);
    TInProgress* findInProgress(const TTaskRef& task);
    bool takeOutWaiting(const TTaskRef& task);
    std::vector<TTaskRef> takeHighPriorityList();
    void setBusyFlag(bool value);
    void processAppEvents();

    std::recursive_mutex ftaskListSync;
    std::deque<TTaskRef> ftaskList;
    size_t fFrontMoved = 0; // leading tasks of ftaskList moved there since the last take
    std::unique_ptr<std::vector<TTaskRef>> ftaskListHigh;
    std::vector<TInProgress> ftaskListInProgress;
    TTaskRef ftaskCur;
    std::atomic<bool> fCancelAllPending{false};
    std::atomic<bool> fbusy{false};
    std::atomic<bool> fHighPriorityRequested{false};
    QCoreApplication* fapp;
    QString fkeptLabel;
};

// Base of the worker threads, which Current recognises.
class TThreadTaskQueueWithoutThread::TQueueThreadBase
{
public:
    TQueueThreadBase() = default;
    virtual ~TQueueThreadBase();
    TQueueThreadBase(const TQueueThreadBase&) = delete;
    TQueueThreadBase& operator=(const TQueueThreadBase&) = delete;

    virtual TThreadTaskQueueWithoutThread* Queue() = 0;
    QString DebugLabel();

    void Start();
    // Tells the loop to end after its current pass.
    void TerminatedSet();
    bool Terminated() const { return fterminated; }
    // What freeing the thread does: log, terminate, wait for the loop's end
    // (serving main-thread calls when called on the main thread).
    void Stop();

    // The worker thread object of the calling thread, or nullptr.
    static TQueueThreadBase* CurrentThread();

protected:
    virtual void Execute() = 0;

private:
    void waitFor();

    std::thread fthread;
    std::atomic<bool> fterminated{false};
    std::atomic<bool> ffinished{false};
};
