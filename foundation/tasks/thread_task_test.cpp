// Tasks on a queue run by its owner: the test's main thread pumps it, as the
// main window pumps the "GUI Queue".

#include "foundation/tasks/testsupport/queue_recorders.h"
#include "foundation/tasks/thread_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class TasksOnOwnerQueue : public ::testing::Test
{
public:
    void SetUp() override { TMainThread::SetMainThreadId(std::this_thread::get_id()); }

    std::shared_ptr<IThreadTask> add(TProc body, bool highPriority = false)
    {
        return queue.AddCall(std::move(body), std::make_shared<int>(7), highPriority);
    }

    TRecordingGuiQueue queue;
    std::vector<std::string> ran;
};

struct StateCase {
    const char* name;
    // Builds the situation; answers the task looked at and the CancelAsk result if any.
    std::function<std::shared_ptr<IThreadTask>(TasksOnOwnerQueue&, TRecordingGuiQueue&, int& runs, bool& cancelResult)> run;
    bool expectCancelResult;
    int expectRuns;
    TTaskState expectState;
};

class TaskStates : public TasksOnOwnerQueue, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(TaskStates, EndsInTheExpectedState)
{
    const auto& c = GetParam();
    int runs = 0;
    bool cancelResult = false;
    auto task = c.run(*this, queue, runs, cancelResult);
    queue.PumpAll();
    EXPECT_EQ(cancelResult, c.expectCancelResult);
    EXPECT_EQ(runs, c.expectRuns);
    EXPECT_EQ(StateOf(*task), c.expectState);
}

const TTaskState kNeverScheduledWithData{false, false, false, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, TaskStates,
    ::testing::Values(
        StateCase{"NeverScheduled",
                  [](auto&, auto&, int& runs, bool& cancelled) {
                      auto t = TThreadTask::Create([&runs] { ++runs; }, std::make_shared<int>(1));
                      cancelled = t->CancelAsk(ttwm_wait);
                      return t;
                  },
                  true, 0, kNeverScheduledWithData},
        StateCase{"CancelledWhileWaiting",
                  [](auto& f, auto&, int& runs, bool& cancelled) {
                      auto t = f.add([&runs] { ++runs; });
                      cancelled = t->CancelAsk(ttwm_nowait);
                      return t;
                  },
                  true, 0, kStateCancelled},
        StateCase{"Completed",
                  [](auto& f, auto&, int& runs, bool& cancelled) {
                      cancelled = true;
                      return f.add([&runs] { ++runs; });
                  },
                  true, 1, kStateDone},
        StateCase{"FailedReadsAsDone",
                  [](auto& f, auto&, int& runs, bool& cancelled) {
                      cancelled = true;
                      return f.add([&runs] {
                          ++runs;
                          throw EOrder(QStringLiteral("no order"));
                      });
                  },
                  true, 1, kStateDone},
        StateCase{"CancelledThenAddedAgainRunsNoBody",
                  [](auto& f, auto& q, int& runs, bool& cancelled) {
                      auto t = f.add([&runs] { ++runs; });
                      cancelled = t->CancelAsk(ttwm_nowait);
                      q.AddTask(std::dynamic_pointer_cast<IThreadTaskForQueue>(t), false);
                      return t;
                  },
                  true, 0, kStateCancelled},
        // The GUI queue's body runs on the main thread: a cancel from there
        // cannot wait for it and takes effect at once.
        StateCase{"CancelledByItsOwnBodyOnTheMainThread",
                  [](auto& f, auto&, int& runs, bool& cancelled) {
                      auto self = std::make_shared<std::shared_ptr<IThreadTask>>();
                      auto t = f.add([&runs, &cancelled, self] {
                          ++runs;
                          cancelled = (*self)->CancelAsk(ttwm_wait);
                          EXPECT_EQ(StateOf(**self), kStateCancelled) << "data released while the body runs";
                          self->reset();
                      });
                      *self = t;
                      return t;
                  },
                  true, 1, kStateDone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TasksOnOwnerQueue, SchedulingATaskStillInAQueueIsRefused)
{
    TRecordingGuiQueue other;
    int runs = 0;
    auto t = std::dynamic_pointer_cast<IThreadTaskForQueue>(add([&] { ++runs; }));
    for (auto* q : {static_cast<TThreadTaskQueueWithoutThread*>(&queue), static_cast<TThreadTaskQueueWithoutThread*>(&other)}) {
        try {
            q->AddTask(t, false);
            ADD_FAILURE() << "accepted twice";
        } catch (const Exception& ex) {
            EXPECT_EQ(ex.Message(), QStringLiteral("TThreadTask.onSchedule: already called"));
        }
    }
    EXPECT_EQ(other.PumpAll(), 0);
    queue.PumpAll();
    EXPECT_EQ(runs, 1);
}

TEST_F(TasksOnOwnerQueue, TasksRunInOrderAndARetryGoesBehindTheTasksAddedBeforeIt)
{
    bool retried = false;
    add([&] { ran.push_back("a"); });
    add([&] {
        ran.push_back("b");
        if (!std::exchange(retried, true))
            throw ETaskRetry(QStringLiteral("later"));
    });
    add([&] { ran.push_back("c"); });
    queue.PumpAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "b"}));
    EXPECT_TRUE(queue.Reported.Errors().empty()) << "a retry is no failure";
}

TEST_F(TasksOnOwnerQueue, ATaskNotReadyAloneIsTriedAtEveryPump)
{
    int tries = 0;
    auto t = add([&] {
        if (++tries < 3)
            throw ETaskNotReady(QStringLiteral("Common shop info not ready"));
    });
    EXPECT_TRUE(queue.onProcessTask());
    EXPECT_EQ(tries, 1);
    EXPECT_TRUE(t->IsWaitingForExec());
    EXPECT_NE(t->GetAttachedData(), nullptr) << "a retry keeps the caller's data";
    EXPECT_TRUE(queue.onProcessTask());
    EXPECT_TRUE(queue.onProcessTask());
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(StateOf(*t), kStateDone);
}

TEST_F(TasksOnOwnerQueue, AnEmptyPumpAnswersFalseAndClearsBusy)
{
    add([] {});
    EXPECT_TRUE(queue.Busy());
    EXPECT_TRUE(queue.onProcessTask());
    EXPECT_TRUE(queue.Busy());
    EXPECT_FALSE(queue.onProcessTask());
    EXPECT_FALSE(queue.Busy());
}

TEST_F(TasksOnOwnerQueue, AFailureIsReportedWithItsTask)
{
    auto t = add([] { throw EOrder(QStringLiteral("bad order")); });
    queue.PumpAll();
    auto errors = queue.Reported.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].task, std::dynamic_pointer_cast<IThreadTaskForQueue>(t));
    EXPECT_EQ(errors[0].className, QStringLiteral("EOrder"));
    EXPECT_EQ(errors[0].message, QStringLiteral("bad order"));
}

// How the current task C ends its first run while h1, h2, h3 wait with high
// priority, and what becomes of them.
struct WindowCase {
    const char* name;
    std::function<void()> endFirstRun;
    std::vector<std::string> order;
    std::vector<QString> reported;
    TTaskState highState;
};

class HighPriorityWindow : public TasksOnOwnerQueue, public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(HighPriorityWindow, TasksRequestedDuringTheWindow)
{
    const auto& c = GetParam();
    int runsOfC = 0;
    std::vector<std::shared_ptr<IThreadTask>> high;
    add([&] {
        ran.push_back("C");
        if (++runsOfC > 1)
            return;
        queue.highPriorityStart();
        for (const char* h : {"h1", "h2", "h3"})
            high.push_back(add([this, h] { ran.push_back(h); }, true));
        add([&] { ran.push_back("n"); }, false);
        queue.highPriorityStop();
        c.endFirstRun();
    });
    add([&] { ran.push_back("w"); });
    queue.PumpAll();
    EXPECT_EQ(ran, c.order);
    EXPECT_EQ(queue.Reported.ClassNames(), c.reported);
    for (auto& h : high)
        EXPECT_EQ(StateOf(*h), c.highState);
    EXPECT_FALSE(queue.hasHighPriorityTasks());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HighPriorityWindow,
    ::testing::Values(
        WindowCase{"CurrentReturns", [] {}, {"C", "h3", "h2", "h1", "C", "w", "n"}, {}, kStateDone},
        WindowCase{"CurrentAsksForRetry", [] { throw ETaskRetry(QStringLiteral("again")); },
                   {"C", "h3", "h2", "h1", "C", "w", "n"}, {}, kStateDone},
        // The error is not reported: C runs again behind them.
        WindowCase{"CurrentFails", [] { throw EOrder(QStringLiteral("failed")); },
                   {"C", "h3", "h2", "h1", "C", "w", "n"}, {}, kStateDone},
        // They never ran: they read as cancelled, not done.
        WindowCase{"CurrentCancelled", [] { throw ECancel(QString()); }, {"C", "w", "n"}, {QStringLiteral("ECancel")},
                   kStateCancelled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TasksOnOwnerQueue, HighPriorityAddsWithoutAWindowGoToTheEnd)
{
    add([&] { ran.push_back("a"); }, true);
    add([&] { ran.push_back("b"); }, true);
    EXPECT_FALSE(queue.hasHighPriorityTasks());
    queue.PumpAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TasksOnOwnerQueue, AWaitingTaskIsBroughtForwardOnlyWhileAWindowIsOpen)
{
    std::shared_ptr<IThreadTask> late;
    add([&] {
        ran.push_back("C");
        if (ran.size() > 1)
            return;
        EXPECT_FALSE(queue.highPriorityTaskAdd(late)) << "no window open";
        queue.highPriorityStart();
        EXPECT_TRUE(queue.highPriorityTaskAdd(late));
        EXPECT_FALSE(queue.highPriorityTaskAdd(late)) << "already moved";
        queue.highPriorityStop();
    });
    add([&] { ran.push_back("w"); });
    late = add([&] { ran.push_back("late"); });
    queue.PumpAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"C", "late", "C", "w"}));
}

TEST_F(TasksOnOwnerQueue, OpeningAWindowTwiceIsRefused)
{
    queue.highPriorityStart();
    try {
        queue.highPriorityStart();
        ADD_FAILURE() << "opened twice";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("TThreadTaskQueueWithoutThread(GUI Queue).highPriorityStart: already started"));
    }
    queue.highPriorityStop();
}

// A cancel that reaches a running task must stop it for good, whatever the
// body asks for afterwards.
struct CancelledRunCase {
    const char* name;
    std::function<void()> afterCancel;
    TTaskState state;
};

class CancelledWhileRunning : public TasksOnOwnerQueue, public ::testing::WithParamInterface<CancelledRunCase>
{
};

TEST_P(CancelledWhileRunning, RunsNoMore)
{
    const auto& c = GetParam();
    int runs = 0;
    std::shared_ptr<IThreadTask> self;
    self = add([&] {
        ++runs;
        if (c.name == std::string("HighPriorityTasksWait")) {
            queue.highPriorityStart();
            add([&] { ran.push_back("h"); }, true);
            queue.highPriorityStop();
        }
        EXPECT_TRUE(self->CancelAsk(ttwm_nowait));
        c.afterCancel();
    });
    queue.PumpAll();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(StateOf(*self), c.state);
    EXPECT_FALSE(queue.hasTasks());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelledWhileRunning,
    ::testing::Values(CancelledRunCase{"Retry", [] { throw ETaskRetry(QStringLiteral("again")); }, kStateCancelled},
                      CancelledRunCase{"NotReady", [] { throw ETaskNotReady(QStringLiteral("not yet")); },
                                       kStateCancelled},
                      // It completed: it stays done and is not run again
                      // behind the high-priority task.
                      CancelledRunCase{"HighPriorityTasksWait", [] {}, kStateDone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TasksOnOwnerQueue, ClearTasksCancelsEverythingWithoutWaiting)
{
    std::shared_ptr<IThreadTask> running, waiting1, waiting2;
    running = add([&] {
        queue.ClearTasks();
        EXPECT_TRUE(running->GetToCancel());
        EXPECT_FALSE(queue.hasTasks());
    });
    waiting1 = add([&] { ran.push_back("w1"); });
    waiting2 = add([&] { ran.push_back("w2"); });
    queue.PumpAll();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(StateOf(*waiting1), kStateCancelled);
    EXPECT_EQ(StateOf(*waiting2), kStateCancelled);
}

// The queue's thread is the main thread: CancelAll cannot wait for the task
// that calls it, it only sets the flags.
TEST_F(TasksOnOwnerQueue, CancelAllFromARunningTaskReturnsAtOnce)
{
    std::shared_ptr<IThreadTask> running, waiting;
    bool flagged = false;
    running = add([&] {
        queue.CancelAll();
        flagged = running->GetToCancel();
        ran.push_back("after CancelAll");
    });
    waiting = add([&] { ran.push_back("w"); });
    queue.PumpAll();
    EXPECT_TRUE(flagged);
    EXPECT_EQ(ran, (std::vector<std::string>{"after CancelAll"}));
    EXPECT_EQ(StateOf(*waiting), kStateCancelled);
    EXPECT_NO_THROW(queue.AddCall([] {})) << "adds are accepted again afterwards";
}

// The control given to CancelAll is disabled while it runs and gets its
// state back afterwards.
TEST_F(TasksOnOwnerQueue, CancelAllDisablesItsParentMeanwhile)
{
    for (bool initially : {true, false}) {
        bool enabled = initially;
        std::vector<bool> set;
        bool cancelledWhileDisabled = false;
        const TCancelAllParent parent{[&] { return enabled; },
                                      [&](bool e) {
                                          enabled = e;
                                          set.push_back(e);
                                      }};
        auto waiting = TThreadTask::Create([] {});
        queue.AddTask(waiting, false);
        // Cancelling the watched task is the moment to look at the control.
        struct Watcher : TThreadTaskBase {
            Watcher(bool& seen, bool& enabled) : TThreadTaskBase(nullptr), seen(seen), enabled(enabled) {}
            TTaskData onCancelled() override
            {
                seen = !enabled;
                return TThreadTaskBase::onCancelled();
            }
            void doExecute() override {}
            bool& seen;
            bool& enabled;
        };
        auto watcher = std::make_shared<Watcher>(cancelledWhileDisabled, enabled);
        queue.AddTask(watcher, false);
        queue.CancelAll(&parent);
        EXPECT_TRUE(cancelledWhileDisabled) << "initially " << initially;
        EXPECT_EQ(set, (std::vector<bool>{false, initially}));
        EXPECT_EQ(enabled, initially);
        EXPECT_EQ(StateOf(*waiting), kStateCancelled);
    }
}

TEST_F(TasksOnOwnerQueue, TheMainThreadHasNoCurrentQueue)
{
    bool checked = false;
    add([&] {
        EXPECT_EQ(TThreadTaskQueueWithoutThread::Current(), nullptr);
        EXPECT_EQ(TThreadTaskQueueWithoutThread::TaskCurrent(), nullptr);
        EXPECT_FALSE(TThreadTaskQueueWithoutThread::TaskToCancel());
        EXPECT_NO_THROW(TThreadTaskQueueWithoutThread::CheckCancel());
        bool inline_ = false;
        TThreadTaskQueueWithoutThread::MainThreadSynchro([&] { inline_ = true; });
        EXPECT_TRUE(inline_) << "runs at once on the main thread";
        checked = true;
    });
    queue.PumpAll();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(TThreadTaskQueueWithoutThread::IsInMainThread());
    EXPECT_EQ(queue.DebugLabel(), QStringLiteral("TThreadTaskQueueWithoutThread(GUI Queue)"));
    EXPECT_EQ(queue.mainFrame(), nullptr);
}

TEST_F(TasksOnOwnerQueue, AQueueRunByItsOwnerHasNoLaboratoryInfo)
{
    try {
        queue.webSvcInfo();
        ADD_FAILURE() << "answered";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("TThreadTaskQueueWithoutThread.webSvcInfo: not implemented"));
    }
}

}
