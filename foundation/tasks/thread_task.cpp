#include "foundation/tasks/thread_task.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"

TThreadTaskBase::TThreadTaskBase(TTaskData data) : fAttachedData(std::move(data)) {}

// The queue holds a reference while the task waits or runs, so a task being
// destroyed is in no queue and there is nothing to cancel.
TThreadTaskBase::~TThreadTaskBase() = default;

bool TThreadTaskBase::GetToCancel() { return fcancel; }

bool TThreadTaskBase::IsDone() { return fdone; }

bool TThreadTaskBase::IsWaitingForExec() { return fQueue.load() != nullptr; }

TTaskData TThreadTaskBase::GetAttachedData()
{
    std::lock_guard g(fdataLock);
    return fAttachedData;
}

void TThreadTaskBase::SetAttachedData(TTaskData data)
{
    TTaskData old;
    {
        std::lock_guard g(fdataLock);
        old = std::exchange(fAttachedData, std::move(data));
    }
    // old is released here, outside the lock: its destructor may do anything.
}

TTaskData TThreadTaskBase::takeData()
{
    std::lock_guard g(fdataLock);
    return std::exchange(fAttachedData, nullptr);
}

bool TThreadTaskBase::CancelAsk(ThreadTaskWaitMode waitMode)
{
    for (;;) {
        TThreadTaskQueueWithoutThread* queue = fQueue.load();
        if (!queue)
            return true;
        {
            // Under the queue's lock, so a re-queue of the running task sees
            // the flag and does not run the body again.
            auto lock = queue->lockTaskLists();
            if (fQueue.load() != queue)
                continue;
            fcancel = true;
        }
        return queue->onTaskCancelAsked(std::static_pointer_cast<IThreadTaskForQueue>(shared_from_this()),
                                        waitMode);
    }
}

void TThreadTaskBase::onSchedule(TThreadTaskQueueWithoutThread* queue)
{
    TThreadTaskQueueWithoutThread* held = nullptr;
    const bool taken = fQueue.compare_exchange_strong(held, queue) || (frequeued && held == queue);
    if (!taken)
        throw Exception(QStringLiteral("TThreadTask.onSchedule: already called"));
    frequeued = false;
    fdone = false;
}

void TThreadTaskBase::Execute(TThreadTaskQueueWithoutThread* queue)
{
    if (GetToCancel()) {
        onCancelled();
        return;
    }
    if (queue != fQueue.load())
        throw Exception(QStringLiteral("TThreadTaskBase.Execute / unexpected call"));
    TGarbageCollectScope scope;
    doExecute();
    onExecuted();
}

bool TThreadTaskBase::onProcessError(const std::exception* ex)
{
    onFailed(ex);
    return false;
}

void TThreadTaskBase::ended()
{
    fdone = true;
    fcancel = false;
    frequeued = false;
    fQueue = nullptr;
    takeData();
}

void TThreadTaskBase::onExecuted() { ended(); }

void TThreadTaskBase::onFailed(const std::exception*) { ended(); }

// The task stays with its queue until it is scheduled again, so that it never
// reads as out of every queue on its way back, and a cancel meanwhile finds it.
void TThreadTaskBase::onRequeue()
{
    fdone = false;
    fcancel = false;
    frequeued = true;
}

TTaskData TThreadTaskBase::onCancelled()
{
    TTaskData data = takeData();
    if (!fcancel && !fdone)
        LogError(QStringLiteral("TThreadTaskBase.onCancelled: unexpected call"));
    frequeued = false;
    fQueue = nullptr;
    return data;
}

void TThreadTaskBase::onDropped()
{
    fcancel = true;
    onCancelled();
}

TThreadTask::TThreadTask(TProc proc, TTaskData data) : TThreadTaskBase(std::move(data)), fproc(std::move(proc)) {}

std::shared_ptr<TThreadTask> TThreadTask::Create(TProc proc, TTaskData data)
{
    return std::make_shared<TThreadTask>(std::move(proc), std::move(data));
}

void TThreadTask::doExecute()
{
    if (fproc)
        fproc();
}
