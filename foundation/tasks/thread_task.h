#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class TThreadTaskQueueWithoutThread;

// A parameterless body or callback.
using TProc = std::function<void()>;
// The caller's data a task keeps alive until it ends; its owner knows its type.
using TTaskData = std::shared_ptr<void>;

// Whether IThreadTask::CancelAsk waits for a running task.
enum ThreadTaskWaitMode : std::uint8_t { ttwm_nowait = 0, ttwm_wait = 1 };

// A queued task as its caller sees it. Held by std::shared_ptr: the queue
// keeps its own reference while the task waits or runs.
class IThreadTask
{
public:
    virtual ~IThreadTask() = default;
    virtual bool GetToCancel() = 0;
    // True once the task is in no queue: never scheduled, taken out, or ended.
    // False while its body still runs (see the wait mode).
    virtual bool CancelAsk(ThreadTaskWaitMode waitMode) = 0;
    virtual bool IsDone() = 0;
    virtual bool IsWaitingForExec() = 0;
    virtual TTaskData GetAttachedData() = 0;
    virtual void SetAttachedData(TTaskData data) = 0;
};

// The queue's view of a task; queues hold tasks only through it.
class IThreadTaskForQueue : public IThreadTask
{
public:
    // Under the queue's lock, when the task enters its lists.
    virtual void onSchedule(TThreadTaskQueueWithoutThread* queue) = 0;
    // On the queue's thread, outside its lock.
    virtual void Execute(TThreadTaskQueueWithoutThread* queue) = 0;
    // True when the task handled the failure itself.
    virtual bool onProcessError(const std::exception* ex) = 0;
    virtual void onRequeue() = 0;
    // Ends the task as cancelled; answers the attached data it let go.
    virtual TTaskData onCancelled() = 0;
    // The queue ends the task without running it (again): it reads as
    // cancelled, never as done.
    virtual void onDropped() = 0;
};

// Base of every task: the flags, the queue that holds it and the caller's
// data. Flags and queue are atomics: the cancel comes from any thread while
// the body runs on the queue's.
class TThreadTaskBase : public IThreadTaskForQueue, public std::enable_shared_from_this<TThreadTaskBase>
{
public:
    explicit TThreadTaskBase(TTaskData data);
    ~TThreadTaskBase() override;
    TThreadTaskBase(const TThreadTaskBase&) = delete;
    TThreadTaskBase& operator=(const TThreadTaskBase&) = delete;

    bool GetToCancel() override;
    bool IsDone() override;
    bool IsWaitingForExec() override;
    bool CancelAsk(ThreadTaskWaitMode waitMode) override;
    TTaskData GetAttachedData() override;
    void SetAttachedData(TTaskData data) override;

    void onSchedule(TThreadTaskQueueWithoutThread* queue) override;
    void Execute(TThreadTaskQueueWithoutThread* queue) override;
    bool onProcessError(const std::exception* ex) override;
    void onRequeue() override;
    TTaskData onCancelled() override;
    void onDropped() override;

protected:
    virtual void onExecuted();
    virtual void onFailed(const std::exception* ex);
    virtual void doExecute() = 0;

private:
    void ended();
    TTaskData takeData();

    std::atomic<bool> fcancel{false};
    std::atomic<bool> fdone{false};
    std::atomic<bool> frequeued{false};
    std::atomic<TThreadTaskQueueWithoutThread*> fQueue{nullptr};
    std::mutex fdataLock;
    TTaskData fAttachedData;
};

// The one concrete task: a closure.
class TThreadTask : public TThreadTaskBase
{
public:
    TThreadTask(TProc proc, TTaskData data);
    static std::shared_ptr<TThreadTask> Create(TProc proc, TTaskData data = {});

protected:
    void doExecute() override;

private:
    TProc fproc;
};
