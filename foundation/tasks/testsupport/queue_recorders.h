#pragma once

// Helpers of the queue tests: queues that record what ProcessError was given,
// and the main-thread wait every test uses.

#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/texts/exceptions.h"

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Only keeps a broken test from hanging the run; no test depends on it.
inline constexpr std::chrono::seconds kTestLimit{30};

// Waits on the main thread, serving the workers' main-thread calls.
inline bool PumpUntil(const std::function<bool()>& done) { return TMainThread::WaitUntil(done, kTestLimit); }

struct TReportedError {
    std::shared_ptr<IThreadTaskForQueue> task;
    QString className;
    QString message;
};

class TErrorRecord
{
public:
    void Add(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex)
    {
        std::lock_guard g(fLock);
        fErrors.push_back({tsk, ExceptionClassName(ex), ExceptionMessage(ex)});
    }
    std::vector<TReportedError> Errors() const
    {
        std::lock_guard g(fLock);
        return fErrors;
    }
    std::vector<QString> ClassNames() const
    {
        std::vector<QString> names;
        for (const auto& e : Errors())
            names.push_back(e.className);
        return names;
    }

private:
    mutable std::mutex fLock;
    std::vector<TReportedError> fErrors;
};

class TRecordingGuiQueue : public TThreadTaskQueueWithoutThread
{
public:
    TRecordingGuiQueue() : TThreadTaskQueueWithoutThread(nullptr, nullptr, QStringLiteral("GUI Queue")) {}
    void ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex) override
    {
        Reported.Add(tsk, ex);
        TThreadTaskQueueWithoutThread::ProcessError(tsk, ex);
    }
    // Runs every waiting task, as the main window's pump does, one per call.
    // A queue that never empties fails the test instead of hanging it.
    int PumpAll()
    {
        int n = 0;
        while (hasTasks() && onProcessTask())
            if (++n > 1000) {
                ADD_FAILURE() << "the queue never empties";
                break;
            }
        return n;
    }
    TErrorRecord Reported;
};

class TRecordingWorkerQueue : public TThreadTaskQueue
{
public:
    using TThreadTaskQueue::TThreadTaskQueue;
    ~TRecordingWorkerQueue() override { Shutdown(); }
    static TOwner<TRecordingWorkerQueue> Make(const QString& name)
    {
        return Create<TRecordingWorkerQueue>(nullptr, nullptr, name);
    }
    void ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex) override
    {
        Reported.Add(tsk, ex);
        TThreadTaskQueue::ProcessError(tsk, ex);
    }
    TErrorRecord Reported;
};

// A task's observable state, for table checks.
struct TTaskState {
    bool done;
    bool toCancel;
    bool waiting;
    bool hasData;
    friend bool operator==(const TTaskState&, const TTaskState&) = default;
};

inline TTaskState StateOf(IThreadTask& t)
{
    return {t.IsDone(), t.GetToCancel(), t.IsWaitingForExec(), t.GetAttachedData() != nullptr};
}

inline std::ostream& operator<<(std::ostream& os, const TTaskState& s)
{
    return os << "{done=" << s.done << " toCancel=" << s.toCancel << " waiting=" << s.waiting
              << " hasData=" << s.hasData << "}";
}

inline const TTaskState kStateDone{true, false, false, false};
inline const TTaskState kStateCancelled{false, true, false, false};
