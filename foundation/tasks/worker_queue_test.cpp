// Worker queues: their thread, pause, cancellation from every thread, the
// main-thread call and destruction. The test's main thread is the main
// thread and serves the workers' calls whenever it waits.

#include "foundation/tasks/testsupport/queue_recorders.h"
#include "foundation/tasks/worker_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <map>
#include <pthread.h>
#include <string>

namespace {

using TQueueOwner = TThreadTaskQueue::TOwner<TRecordingWorkerQueue>;

// Makes the thread that runs the test the main thread before any queue exists; the tests then
// serve worker calls from it inside PumpUntil.
class WorkerQueue : public ::testing::Test
{
public:
    void SetUp() override { TMainThread::SetMainThreadId(std::this_thread::get_id()); }
};

// A task whose body is handed its own task (weakly: the body must not keep
// the task alive).
std::shared_ptr<IThreadTask> AddSelfAware(TThreadTaskQueueWithoutThread& queue,
                                          std::function<void(const std::shared_ptr<IThreadTask>&)> body,
                                          TTaskData data = std::make_shared<int>(1))
{
    // The worker may start the body before AddCall has returned the task. The body therefore
    // blocks in known.get() until set_value below hands the task over.
    auto self = std::make_shared<std::promise<std::weak_ptr<IThreadTask>>>();
    // Shared, because a std::function must be copyable and a plain future is not; it can also be
    // read again if the body runs twice.
    auto known = self->get_future().share();
    auto task = queue.AddCall([known, body] { body(known.get().lock()); }, std::move(data));
    self->set_value(task);
    return task;
}

// A running task still counts as waiting for execution, as RunningNoWait checks, so this turns
// true once the task is done or cancelled, not when it starts.
bool Ended(IThreadTask& t) { return !t.IsWaitingForExec(); }

// Gates a body: the main thread waits until it has started, then lets it go.
struct TGate {
    std::atomic<bool> started{false};
    std::atomic<bool> open{false};
    // Called by the body on the worker. The wait is bounded by kTestLimit, so a test that gives up
    // without opening the gate does not hold the worker for good.
    void Enter()
    {
        started = true;
        TMainThread::NotifyWaiters();
        TMainThread::WaitUntil([this] { return open.load(); }, kTestLimit);
    }
    void Open()
    {
        open = true;
        TMainThread::NotifyWaiters();
    }
    // Pumps while it waits, so that calls the worker makes to the main thread are served
    // meanwhile.
    bool WaitStarted() { return PumpUntil([this] { return started.load(); }); }
};

TEST_F(WorkerQueue, CurrentAnswersForTheCallingThread)
{
    auto q1 = TRecordingWorkerQueue::Make(QStringLiteral("Queue One"));
    auto q2 = TRecordingWorkerQueue::Make(QStringLiteral("Queue Two"));
    TRecordingGuiQueue gui;

    auto seenInTask = [](TThreadTaskQueueWithoutThread& q) {
        // The body writes to these locals by reference from the worker, so the lambda must not
        // return before the task has ended.
        std::atomic<TThreadTaskQueueWithoutThread*> current{nullptr};
        std::shared_ptr<IThreadTask> taskSeen;
        auto t = q.AddCall([&] {
            current = TThreadTaskQueueWithoutThread::Current();
            taskSeen = TThreadTaskQueueWithoutThread::TaskCurrent();
        });
        EXPECT_TRUE(PumpUntil([&] { return Ended(*t); }));
        // AddCall and TaskCurrent answer different interfaces of a task; the cast brings them to
        // one type so that the comparison is about the same object.
        return std::pair{current.load(), taskSeen == std::dynamic_pointer_cast<IThreadTaskForQueue>(t)};
    };

    struct Case {
        const char* where;
        std::function<std::pair<TThreadTaskQueueWithoutThread*, bool>()> ask;
        TThreadTaskQueueWithoutThread* expected;
        bool seesItsTask;
    };
    const Case cases[] = {
        {"main thread", [] { return std::pair{TThreadTaskQueueWithoutThread::Current(), false}; }, nullptr, false},
        {"task of the first worker", [&] { return seenInTask(*q1); }, q1.get(), true},
        {"task of the second worker", [&] { return seenInTask(*q2); }, q2.get(), true},
        {"task of the GUI queue", [&] {
             // Starts with the opposite of what is expected, so a body that PumpAll did not run
             // fails the case instead of passing by default.
             std::pair<TThreadTaskQueueWithoutThread*, bool> seen{q1.get(), true};
             gui.AddCall([&] { seen = {TThreadTaskQueueWithoutThread::Current(), TThreadTaskQueueWithoutThread::TaskCurrent() != nullptr}; });
             gui.PumpAll();
             return seen;
         }, nullptr, false},
        {"plain thread", [] {
             // Here the flag alone starts wrong; it is what shows that the thread's body ran.
             std::pair<TThreadTaskQueueWithoutThread*, bool> seen{nullptr, true};
             std::thread([&] { seen = {TThreadTaskQueueWithoutThread::Current(), TThreadTaskQueueWithoutThread::TaskCurrent() != nullptr}; }).join();
             return seen;
         }, nullptr, false},
    };
    for (const auto& c : cases) {
        auto [current, seesTask] = c.ask();
        EXPECT_EQ(current, c.expected) << c.where;
        EXPECT_EQ(seesTask, c.seesItsTask) << c.where;
    }
}

TEST_F(WorkerQueue, TheWorkerThreadCarriesTheQueueName)
{
    struct Case {
        QString queueName;
        std::string threadName;
    };
    // The limit is met from each side: "WebSvc Queue" has 12 bytes and keeps its space,
    // "BitmapTaskQueue" has exactly 15 and stays whole, "ImgCopyTaskQueue" has 16 and loses its
    // last letter.
    const Case cases[] = {
        {QStringLiteral("WebSvc Queue"), "WebSvc Queue"},
        {QStringLiteral("TWorkflowDataSource BitmapTaskQueue"), "BitmapTaskQueue"},
        {QStringLiteral("TWorkflowDataSource RepositoryTaskQueue"), "RepositoryTaskQ"},
        {QStringLiteral("TWorkflowDataSource ImgCopyTaskQueue"), "ImgCopyTaskQueu"},
    };
    for (const auto& c : cases) {
        auto q = TRecordingWorkerQueue::Make(c.queueName);
        std::string name;
        auto t = q->AddCall([&] {
            // Room for 15 bytes and the closing zero, the smallest buffer that pthread_getname_np
            // accepts.
            char buf[16] = {};
            pthread_getname_np(pthread_self(), buf, sizeof buf);
            name = buf;
        });
        ASSERT_TRUE(PumpUntil([&] { return Ended(*t); }));
        EXPECT_EQ(name, c.threadName) << c.queueName.toStdString();
        // The label used in the log keeps the full queue name, however much the thread's name was
        // cut.
        EXPECT_EQ(q->DebugLabel(), QStringLiteral("TThreadTaskQueue(") + c.queueName + QStringLiteral(")"));
    }
}

TEST_F(WorkerQueue, APausedQueueStartsNoTaskUntilResumed)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Paused Queue"));
    TGate gate;
    std::atomic<int> runs{0};
    auto running = q->AddCall([&] { gate.Enter(); });
    ASSERT_TRUE(gate.WaitStarted());

    // The pause falls while a task is running. It does not interrupt that task; the worker notices
    // it at its next pass through the loop.
    q->SetQueuePaused(true);
    auto waiting = q->AddCall([&] { ++runs; });
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return Ended(*running); })) << "the running task finishes";
    // The worker sets this flag itself on seeing the pause. Without waiting for it, runs == 0
    // below could merely mean that the worker had not got that far yet.
    ASSERT_TRUE(PumpUntil([&] { return q->ThreadSuspended(); }));
    // Setting the same value again returns early and must leave the suspended state as it is.
    q->SetQueuePaused(true);
    EXPECT_TRUE(q->ThreadSuspended());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(waiting->IsWaitingForExec());
    // A paused queue with a task still waiting is busy, although its worker does nothing.
    EXPECT_TRUE(q->Busy());

    q->SetQueuePaused(false);
    ASSERT_TRUE(PumpUntil([&] { return Ended(*waiting); }));
    EXPECT_EQ(runs, 1);
    // Needs no wait: the worker clears the flag on resuming, before it takes the task that has
    // just ended.
    EXPECT_FALSE(q->ThreadSuspended());
}

// What CancelAsk answers in each state of a task, and how the task ends.
struct CancelCase {
    const char* name;
    // Adds a task, brings it to the state in question, cancels it there and stores what CancelAsk
    // said. The answer is atomic because some scenarios write it from the worker or from a plain
    // thread.
    std::function<std::shared_ptr<IThreadTask>(TRecordingWorkerQueue&, std::atomic<bool>& answer)> scenario;
    bool answer;
    int runs;
    TTaskState state;
    // Class names of the errors the queue reported, in order; empty when the task ends without a
    // report.
    std::vector<QString> reported;
};

class CancelOnAWorker : public WorkerQueue, public ::testing::WithParamInterface<CancelCase>
{
};

// Global because the bodies in the case tables below are lambdas built before a test object
// exists; each test that uses it sets it back to zero first.
std::atomic<int> gRuns{0};

TEST_P(CancelOnAWorker, AnswersAndEnds)
{
    const auto& c = GetParam();
    gRuns = 0;
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Cancel Queue"));
    // Starts as the opposite of the expected answer, so a scenario that did not reach CancelAsk
    // fails.
    std::atomic<bool> answer{!c.answer};
    auto task = c.scenario(*q, answer);
    // Ended alone is not enough: a task cancelled inside a main-thread call has ended while its
    // body still runs. Waiting until no task is in progress lets the body unwind, after which the
    // state and the reports are final.
    ASSERT_TRUE(PumpUntil([&] { return Ended(*task) && !q->hasTaskInProgress(); }));
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(gRuns, c.runs);
    EXPECT_EQ(StateOf(*task), c.state);
    EXPECT_EQ(q->Reported.ClassNames(), c.reported);
}

// A body that checks for cancellation until it is stopped.
void CheckCancelForever()
{
    // Left only by the exception that CheckCancel raises; a body that uses this cannot return
    // normally.
    for (;;) {
        TThreadTaskQueueWithoutThread::CheckCancel();
        std::this_thread::yield();
    }
}

void CheckUntilCancelled(TGate& gate)
{
    ++gRuns;
    // Sets the flag by hand instead of calling Enter, which would wait for a gate that nobody
    // opens here.
    gate.started = true;
    TMainThread::NotifyWaiters();
    CheckCancelForever();
}

const std::vector<QString> kCancelReported{QStringLiteral("ECancel")};

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelOnAWorker,
    ::testing::Values(
        CancelCase{"WaitingBehindARunningTask",
                   [](TRecordingWorkerQueue& q, std::atomic<bool>& answer) {
                       // Shared with the body, which may still be inside the gate when this
                       // scenario returns and its locals are gone. The gate holds the worker, so
                       // the task added next is sure to be waiting when it is cancelled.
                       auto gate = std::make_shared<TGate>();
                       q.AddCall([gate] { gate->Enter(); });
                       gate->WaitStarted();
                       auto t = q.AddCall([] { ++gRuns; }, std::make_shared<int>(2));
                       // A task that has not started can be cancelled at once even with ttwm_wait:
                       // it does not run, ends as cancelled and reports nothing.
                       answer = t->CancelAsk(ttwm_wait);
                       gate->Open();
                       return t;
                   },
                   true, 0, kStateCancelled, {}},
        CancelCase{"RunningWaitFromTheMainThread",
                   [](TRecordingWorkerQueue& q, std::atomic<bool>& answer) {
                       auto gate = std::make_shared<TGate>();
                       auto t = q.AddCall([gate] { CheckUntilCancelled(*gate); }, std::make_shared<int>(2));
                       gate->WaitStarted();
                       // The body is already running, so the outcome differs from that of a
                       // waiting task: it leaves by ECancel, which is reported, and the task ends
                       // as done, not as cancelled.
                       answer = t->CancelAsk(ttwm_wait);
                       return t;
                   },
                   true, 1, kStateDone, kCancelReported},
        CancelCase{"RunningWaitFromAPlainThread",
                   [](TRecordingWorkerQueue& q, std::atomic<bool>& answer) {
                       auto gate = std::make_shared<TGate>();
                       auto t = q.AddCall([gate] { CheckUntilCancelled(*gate); }, std::make_shared<int>(2));
                       gate->WaitStarted();
                       // The main thread sits in join and serves no calls meanwhile. That works
                       // because this body only checks for cancellation and does not call the main
                       // thread.
                       std::thread([&] { answer = t->CancelAsk(ttwm_wait); }).join();
                       return t;
                   },
                   true, 1, kStateDone, kCancelReported},
        // The body does not look: the flag waits for its next check.
        CancelCase{"RunningNoWait",
                   [](TRecordingWorkerQueue& q, std::atomic<bool>& answer) {
                       auto gate = std::make_shared<TGate>();
                       auto t = q.AddCall(
                           [gate] {
                               ++gRuns;
                               gate->Enter();
                               TThreadTaskQueueWithoutThread::CheckCancel();
                           },
                           std::make_shared<int>(2));
                       gate->WaitStarted();
                       // False, since the body is held in the gate and has not ended. The two
                       // checks below show that the request is noted while the task goes on.
                       answer = t->CancelAsk(ttwm_nowait);
                       EXPECT_TRUE(t->GetToCancel());
                       EXPECT_TRUE(t->IsWaitingForExec());
                       gate->Open();
                       return t;
                   },
                   false, 1, kStateDone, kCancelReported},
        // The worker waits for the main thread, which therefore cannot wait
        // for it: the task ends at once and its call raises ECancel after.
        CancelCase{"RunningInsideAMainThreadCall",
                   [](TRecordingWorkerQueue& q, std::atomic<bool>& answer) {
                       return AddSelfAware(q, [&answer](const std::shared_ptr<IThreadTask>& self) {
                           ++gRuns;
                           // This runs on the main thread, served by the PumpUntil of the test
                           // after the scenario has returned; no gate is needed because the task
                           // cancels itself at a known point.
                           TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
                               answer = self->CancelAsk(ttwm_wait);
                               // The state is cancelled at this moment only. Once the body has
                               // unwound with ECancel the task counts as done, which is what the
                               // case expects at the end.
                               EXPECT_EQ(StateOf(*self), kStateCancelled) << "data released while the body runs";
                           });
                           ADD_FAILURE() << "the call returned without ECancel";
                       });
                   },
                   true, 1, kStateDone, kCancelReported},
        CancelCase{"AskedByItsOwnWorker",
                   [](TRecordingWorkerQueue& q, std::atomic<bool>& answer) {
                       return AddSelfAware(q, [&answer](const std::shared_ptr<IThreadTask>& self) {
                           ++gRuns;
                           // The worker cannot wait for the task it is running itself, so even
                           // ttwm_wait answers false and leaves just the request behind.
                           answer = self->CancelAsk(ttwm_wait);
                           bool proc = false;
                           EXPECT_THROW(TThreadTaskQueueWithoutThread::MainThreadSynchro([&] { proc = true; }), ECancel);
                           EXPECT_FALSE(proc) << "a cancelled task reaches the main thread no more";
                           // EXPECT_THROW has swallowed the first ECancel. This check raises it
                           // again, so that the body ends by cancellation and the queue reports
                           // it.
                           TThreadTaskQueueWithoutThread::CheckCancel();
                       });
                   },
                   false, 1, kStateDone, kCancelReported}),
    [](const auto& info) { return std::string(info.param.name); });

// A cancel that reached a running task is kept when the body then asks to
// be run again: the task ends cancelled and does not run a second time.
class CancelledThenRetried : public WorkerQueue, public ::testing::WithParamInterface<std::function<void()>>
{
};

TEST_P(CancelledThenRetried, EndsCancelled)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Retry Queue"));
    TGate gate;
    std::atomic<int> runs{0};
    auto raise = GetParam();
    // Enter keeps the body from raising until the cancel has been asked, so the retry exception
    // meets a task that is already marked.
    auto t = q->AddCall(
        [&] {
            ++runs;
            gate.Enter();
            raise();
        },
        std::make_shared<int>(3));
    ASSERT_TRUE(gate.WaitStarted());
    EXPECT_FALSE(t->CancelAsk(ttwm_nowait));
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return Ended(*t) && !q->hasTaskInProgress(); }));
    EXPECT_EQ(runs, 1);
    // Cancelled and not done: the body left by a retry exception, not by ECancel, so the work was
    // not finished and the pending cancel decides the end.
    EXPECT_EQ(StateOf(*t), kStateCancelled);
    EXPECT_FALSE(q->hasTasks());
    // Neither the retry exception nor the cancellation is reported as an error here.
    EXPECT_TRUE(q->Reported.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelledThenRetried,
                         ::testing::Values([] { throw ETaskRetry(QStringLiteral("again")); },
                                           [] { throw ETaskNotReady(QStringLiteral("not loaded")); }));

TEST_F(WorkerQueue, ARetryDuringCancelAllEndsCancelledAndAddsAreRefused)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Cancel All Queue"));
    TGate gate;
    std::atomic<bool> addRefused{false};
    std::atomic<int> runs{0};
    auto t = q->AddCall(
        [&] {
            ++runs;
            // Enter would not do here: the main thread goes straight into CancelAll and has no
            // chance to open a gate.
            gate.started = true;
            TMainThread::NotifyWaiters();
            // TaskToCancel answers without raising, unlike CheckCancel, so the body can go on to
            // try the add and the retry while CancelAll is under way.
            while (!TThreadTaskQueueWithoutThread::TaskToCancel())
                std::this_thread::yield();
            try {
                // The refusal arrives as ECancel and is caught at once, so that the ETaskRetry
                // below is still what ends the body.
                q->AddCall([] {});
            } catch (const ECancel&) {
                addRefused = true;
            }
            throw ETaskRetry(QStringLiteral("later"));
        },
        std::make_shared<int>(4));
    ASSERT_TRUE(gate.WaitStarted());
    // Returns when the worker has become idle, which is why the checks below need no PumpUntil.
    q->CancelAll();
    EXPECT_TRUE(addRefused);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(StateOf(*t), kStateCancelled);
    EXPECT_FALSE(q->hasTasks());
    EXPECT_FALSE(q->Busy());
    EXPECT_TRUE(q->Reported.Errors().empty());
    EXPECT_FALSE(q->ToCancelAllPending()) << "restored after CancelAll";
}

// Destroying a queue in each situation returns, and leaves every task in a
// definite state.
struct DestroyCase {
    const char* name;
    // Sets the queue up; answers the tasks to look at afterwards.
    std::function<std::vector<std::shared_ptr<IThreadTask>>(TRecordingWorkerQueue&)> setUp;
    // One expected state for each task that setUp returns, in the same order.
    std::vector<TTaskState> states;
    int runs; // -1: any number
};

class DestroyingAQueue : public WorkerQueue, public ::testing::WithParamInterface<DestroyCase>
{
};

TEST_P(DestroyingAQueue, ReturnsAndEndsItsTasks)
{
    const auto& c = GetParam();
    gRuns = 0;
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Doomed Queue"));
    auto tasks = c.setUp(*q);
    // Runs TDeleter, which cancels the tasks and waits for the worker. The vector still holds the
    // tasks, so their states can be read after the queue is gone.
    q.reset();
    // Must be an ASSERT: the loop below indexes both lists by the same number.
    ASSERT_EQ(tasks.size(), c.states.size());
    for (size_t i = 0; i < tasks.size(); ++i)
        EXPECT_EQ(StateOf(*tasks[i]), c.states[i]) << "task " << i;
    if (c.runs >= 0) {
        EXPECT_EQ(gRuns, c.runs);
    }
}

// Returns once the body has begun, so the destruction meets a running task. Unlike a TGate it does
// not hold the body back afterwards.
std::shared_ptr<IThreadTask> AddRunning(TRecordingWorkerQueue& q, std::function<void()> body)
{
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto t = q.AddCall(
        [started, body] {
            // Counted at each start, so a task that is put back and run again adds more than one.
            ++gRuns;
            *started = true;
            TMainThread::NotifyWaiters();
            body();
        },
        std::make_shared<int>(5));
    PumpUntil([&] { return started->load(); });
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyingAQueue,
    ::testing::Values(
        DestroyCase{"Idle", [](auto&) { return std::vector<std::shared_ptr<IThreadTask>>{}; }, {}, 0},
        DestroyCase{"RunningTaskThatChecks",
                    [](TRecordingWorkerQueue& q) {
                        // The first task leaves its loop by ECancel and ends done; the one behind
                        // it is dropped unstarted and ends cancelled, which makes one run in all.
                        auto running = AddRunning(q, CheckCancelForever);
                        auto behind = q.AddCall([] { ++gRuns; }, std::make_shared<int>(6));
                        return std::vector{running, behind};
                    },
                    {kStateDone, kStateCancelled}, 1},
        DestroyCase{"RunningTaskInMainThreadCalls",
                    [](TRecordingWorkerQueue& q) {
                        return std::vector{AddRunning(q, [] {
                            // The queue is destroyed on the very thread these calls need. Had the
                            // main thread waited for the worker without dealing with its calls,
                            // each would wait for the other; the loop ends when a call raises
                            // ECancel.
                            for (;;)
                                TThreadTaskQueueWithoutThread::MainThreadSynchro([] {});
                        })};
                    },
                    {kStateDone}, 1},
        DestroyCase{"PausedWithAWaitingTask",
                    [](TRecordingWorkerQueue& q) {
                        q.SetQueuePaused(true);
                        // Waits until the worker has seen the pause, so the task added next cannot
                        // slip through before it.
                        PumpUntil([&] { return q.ThreadSuspended(); });
                        return std::vector{q.AddCall([] { ++gRuns; }, std::make_shared<int>(7))};
                    },
                    {kStateCancelled}, 0},
        DestroyCase{"PausedWhileATaskRuns",
                    [](TRecordingWorkerQueue& q) {
                        auto running = AddRunning(q, CheckCancelForever);
                        // Unlike the case above, the worker has not noted this pause when the
                        // destruction begins, as it is still inside the running task.
                        q.SetQueuePaused(true);
                        auto behind = q.AddCall([] { ++gRuns; }, std::make_shared<int>(8));
                        return std::vector{running, behind};
                    },
                    {kStateDone, kStateCancelled}, 1},
        DestroyCase{"TaskRetriedAtEveryPass",
                    [](TRecordingWorkerQueue& q) {
                        // ETaskNotReady puts the task back at each pass, so the number of runs
                        // depends on timing and is not checked; the destruction must still break
                        // the cycle.
                        return std::vector{AddRunning(q, [] { throw ETaskNotReady(QStringLiteral("never ready")); })};
                    },
                    {kStateCancelled}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerQueue, AMainThreadCallRunsThereAndPassesItsFailureBack)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Synchro Queue"));
    // Plain variables are enough: they are written before the task ends and read after PumpUntil
    // has seen it end.
    std::thread::id ranOn;
    bool caught = false;
    auto t = q->AddCall([&] {
        TThreadTaskQueueWithoutThread::MainThreadSynchro([&] { ranOn = std::this_thread::get_id(); });
        try {
            // Thrown on the main thread and caught on the worker with its own type and message, so
            // a body can handle such a failure like one of its own.
            TThreadTaskQueueWithoutThread::MainThreadSynchro([] { throw EOrder(QStringLiteral("on main")); });
        } catch (const EOrder& ex) {
            caught = ex.Message() == QStringLiteral("on main");
        }
    });
    ASSERT_TRUE(PumpUntil([&] { return Ended(*t); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(caught);
    // The calls to the main thread must leave nothing behind among the high-priority tasks.
    EXPECT_FALSE(q->hasHighPriorityTasks());
}

// The high-priority window of a real worker: the main thread, serving the
// worker's call, asks for h1, h2 and h3.
TEST_F(WorkerQueue, TasksAskedForWhileTheWorkerWaitsForTheMainThreadRunFirst)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Window Queue"));
    std::mutex lock;
    std::vector<std::string> ran;
    auto note = [&](const char* what) {
        std::lock_guard g(lock);
        ran.push_back(what);
    };
    int runsOfC = 0;
    // Set on the main thread inside the served call and read on the same thread by the PumpUntil
    // below, which must test it for null first.
    std::shared_ptr<IThreadTask> normal;
    auto c = q->AddCall([&] {
        note("C");
        // The body is run a second time from its start. Without this return it would ask for h1,
        // h2, h3 and n again.
        if (++runsOfC > 1)
            return;
        TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
            for (const char* h : {"h1", "h2", "h3"})
                q->AddCall([&note, h] { note(h); }, nullptr, true);
            // Asked for in the same window but without priority, so it has to wait until C has
            // completed its second run.
            normal = q->AddCall([&] { note("n"); }, nullptr, false);
        });
    });
    ASSERT_TRUE(PumpUntil([&] { return normal && Ended(*normal) && Ended(*c); }));
    std::lock_guard g(lock);
    // The first run of C gives way to the high-priority tasks, which run latest first. C then
    // starts over and is noted a second time, and n comes last.
    EXPECT_EQ(ran, (std::vector<std::string>{"C", "h3", "h2", "h1", "C", "n"}));
}

// Waiting tasks asked for again go first, in the order asked since the queue
// last took a task; a later round goes before an earlier one. A running, an
// ended or another queue's task is left where it is.
TEST_F(WorkerQueue, WaitingTasksAskedAgainRunFirstInTheOrderAsked)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Picture Queue"));
    auto other = TRecordingWorkerQueue::Make(QStringLiteral("Other Queue"));
    std::mutex lock;
    std::vector<std::string> ran;
    auto note = [&](const std::string& what) {
        std::lock_guard g(lock);
        ran.push_back(what);
    };
    TGate first;
    TGate second;
    // Holds the worker in the first gate, so that all six tasks below are still waiting while
    // their order is changed.
    auto running = q->AddCall([&] { first.Enter(); });
    ASSERT_TRUE(first.WaitStarted());
    std::map<std::string, std::shared_ptr<IThreadTask>> t;
    for (const char* n : {"a", "g", "b", "c", "d", "e"})
        t[n] = q->AddCall([&, name = std::string(n)] {
            note(name);
            // Stops the worker inside g, after the queue has taken it; asking again at that point
            // opens a new round.
            if (name == "g")
                second.Enter();
        });
    // Has ended by the time it is passed to the wrong queue below, so it is refused on either
    // ground.
    auto elsewhere = other->AddCall([] {});
    ASSERT_TRUE(PumpUntil([&] { return Ended(*elsewhere); }));

    EXPECT_FALSE(q->waitingTaskToFront(running)) << "running";
    EXPECT_FALSE(q->waitingTaskToFront(elsewhere)) << "ended, of another queue";
    EXPECT_FALSE(q->waitingTaskToFront(nullptr));
    EXPECT_TRUE(q->waitingTaskToFront(t["g"]));
    EXPECT_TRUE(q->waitingTaskToFront(t["e"]));
    // The order is now g, e, then a, b, c, d as they were added.
    EXPECT_TRUE(q->waitingTaskToFront(t["g"])) << "asked twice keeps its first place";
    first.Open();
    ASSERT_TRUE(second.WaitStarted());
    // The queue took g: a new round goes before e of the last one.
    EXPECT_TRUE(q->waitingTaskToFront(t["c"]));
    // With g taken, c and b go in front of e, in the order asked, which leaves c, b, e, a, d.
    EXPECT_TRUE(q->waitingTaskToFront(t["b"]));
    second.Open();
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(t.begin(), t.end(), [](const auto& kv) { return Ended(*kv.second); });
    }));
    std::lock_guard g(lock);
    EXPECT_EQ(ran, (std::vector<std::string>{"g", "c", "b", "e", "a", "d"}));
}

TEST_F(WorkerQueue, ATaskCanRunTheNextTaskOfItsQueueInside)
{
    auto q = TRecordingWorkerQueue::Make(QStringLiteral("Nested Queue"));
    // Needs no lock: both tasks run on the one worker, and the test reads the list when the queue
    // is no longer busy.
    std::vector<std::string> ran;
    TGate gate;
    std::shared_ptr<IThreadTask> outer;
    bool sameTaskAfter = false;
    outer = AddSelfAware(*q, [&](const std::shared_ptr<IThreadTask>& self) {
        // Held until the inner task has been added; otherwise TaskProcess could find nothing to
        // run.
        gate.Enter();
        ran.push_back("outer begins");
        // Takes the next waiting task and runs it to its end on this thread before returning, so
        // "inner" lands between the two outer notes.
        EXPECT_TRUE(TThreadTaskQueueWithoutThread::TaskProcess());
        // The nested run must put the outer task back as the current one, or later checks for
        // cancellation in its body would ask about the wrong task.
        sameTaskAfter = TThreadTaskQueueWithoutThread::TaskCurrent() == std::dynamic_pointer_cast<IThreadTaskForQueue>(self);
        ran.push_back("outer ends");
    });
    ASSERT_TRUE(gate.WaitStarted());
    q->AddCall([&] { ran.push_back("inner"); });
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return Ended(*outer) && !q->Busy(); }));
    EXPECT_EQ(ran, (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
    EXPECT_TRUE(sameTaskAfter);
    // Called from the test's own thread, which runs no queue, so there is no queue to take a task
    // from.
    EXPECT_THROW(TThreadTaskQueueWithoutThread::TaskProcess(), Exception) << "not on a queue thread";
}

}
