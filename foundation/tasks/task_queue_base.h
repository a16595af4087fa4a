#pragma once

#include "foundation/tasks/thread_task.h"

#include <QString>

// The abstract queue through which the order model and the bitmap cache reach
// a task queue.
class TThreadTaskQueueBase
{
public:
    virtual ~TThreadTaskQueueBase() = default;
    virtual std::shared_ptr<IThreadTask> AddCall(TProc proc, TTaskData data, bool highPriorityIfAny) = 0;
    virtual bool hasHighPriorityTasks() = 0;
    virtual bool highPriorityTaskAdd(const std::shared_ptr<IThreadTask>& tsk) = 0;
    virtual QString DebugLabel() = 0;
    // A waiting task asked for again (a picture painted on the screen) goes
    // before the tasks asked earlier; false when the queue keeps its order.
    virtual bool waitingTaskToFront(const std::shared_ptr<IThreadTask>&) { return false; }
};
