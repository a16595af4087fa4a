#pragma once

#include "foundation/tasks/task_queue.h"

// Runs proc at once on the main thread; from any other thread it waits for
// the main thread as MainThreadSynchro does (a queue's task checked for
// cancellation around it).
inline void RunOnMainThread(const TProc& proc)
{
    if (TThreadTaskQueueWithoutThread::IsInMainThread())
        proc();
    else
        TThreadTaskQueueWithoutThread::MainThreadSynchro(proc);
}
