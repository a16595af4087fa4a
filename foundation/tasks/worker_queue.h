#pragma once

#include "foundation/tasks/task_queue.h"
#include "foundation/tasks/web_svc_info.h"

#include <atomic>
#include <memory>
#include <mutex>

// A task queue with its own worker thread, which runs the queue's tasks one
// after the other from creation to destruction; it can be paused. It answers
// IWebSvcInfo for its tasks, with its own laboratory proxy.
//
// A cancelled running task never runs again; dropped tasks end cancelled. An
// idle worker waits at most 200 ms. Each worker builds its own laboratory
// client (WebSvcInit) and keeps it until the address changes.
//
// Worker queues are made by Create, which starts the thread once the object
// is whole, and freed by TDeleter, which stops it before the object is taken
// apart: the thread calls the queue's virtual operations all along.
class TThreadTaskQueue : public TThreadTaskQueueWithoutThread, public IWebSvcInfo
{
protected:
    struct TCreateKey {
        explicit TCreateKey() = default;
    };

public:
    struct TDeleter {
        void operator()(TThreadTaskQueue* queue) const;
    };
    template <class Q>
    using TOwner = std::unique_ptr<Q, TDeleter>;

    // Q's constructor takes a TCreateKey, then these arguments: the
    // application, the main frame (of the type Q asks for) and the name first.
    template <class Q = TThreadTaskQueue, class... Args>
    static TOwner<Q> Create(Args&&... args)
    {
        TOwner<Q> queue(new Q(TCreateKey(), std::forward<Args>(args)...));
        queue->startThread();
        return queue;
    }

    TThreadTaskQueue(TCreateKey, QCoreApplication* app, IQueueMainFrame* main, const QString& thName);
    ~TThreadTaskQueue() override;

    // Cancels every task, stops the worker and waits for it; TDeleter calls it.
    void Shutdown();

    bool GetToCancelAllPending() override;
    bool IsInQueueThread() override;
    IWebSvcInfo* webSvcInfo() override;
    virtual void onThreadStart();
    virtual void onThreadStop();

    // On the worker thread only: the proxy is the worker's own.
    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override;
    Demandeur2* GetWebSvcAsker() override;
    Photographe2* GetWebSvcPhotographer() override;

    bool QueuePaused() const { return fQueuePaused; }
    void SetQueuePaused(bool value);
    // The worker has seen the pause and starts no task until it is resumed.
    bool ThreadSuspended() const { return fthreadSuspended; }

    // The server address changed: every worker builds a new proxy at its next use.
    static void WebSvcWVXclose();

protected:
    QString ClassName() const override;
    bool queueThreadEnded() override;

private:
    class TQueueThread;
    void startThread();
    void dropProxy();

    std::unique_ptr<TQueueThread> fth;
    std::mutex fpauseLock; // orders the writers of fQueuePaused
    std::atomic<bool> fQueuePaused{false};
    // Set once the worker is told to stop; it never runs tasks again.
    std::atomic<bool> fterminating{false};
    std::atomic<bool> fworkerEnded{false};
    std::atomic<bool> fthreadSuspended{false};
    bool fshutDown = false;
    std::shared_ptr<IWVXLabService> fwebSvcItf;
    int fwebSvcChangeTick = 0;
};
