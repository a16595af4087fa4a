/*
 * Exercises the workflow data lookup from the main thread, from workers and from a cancelled task,
 * against a fake main frame that records its calls. The test thread plays the main thread: the
 * fixture registers it, and pumpUntil lets it serve what workers hand over. A test with workers
 * therefore starts them, pumps until they report, and only then joins and checks.
 */
#include "order/base/ctrl_screen_base.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/tools/testsupport/message_of.h"
#include "order/main_thread_guard.h"
#include "testsupport/fake_main_frame.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Only keeps a broken test from hanging the run; no test depends on it.
constexpr std::chrono::seconds kTestLimit{30};

// Workers set their flag first and then call NotifyWaiters, so that the condition is looked at
// again.
bool pumpUntil(const std::function<bool()>& done)
{
    return TMainThread::WaitUntil(done, kTestLimit);
}

// Workflow data that note where and how often they were made.
class PrintData : public TWorkflowData
{
public:
    // Counting in the constructor shows how many objects were built, however often they were
    // looked up.
    explicit PrintData(IMainFrame* main) : TWorkflowData(main)
    {
        ++made;
        madeOn = std::this_thread::get_id();
    }
    // Static, so the count outlives a test and the fixture has to zero it.
    static inline std::atomic<int> made{0};
    static inline std::thread::id madeOn;
};

// Passes the class test for PrintData although its own typeid differs.
class PrintDataDerived : public PrintData
{
public:
    using PrintData::PrintData;
};

// Shares only the base with PrintData, so it fails the class test for it.
class AlbumData : public TWorkflowData
{
public:
    using TWorkflowData::TWorkflowData;
};

class FailingData : public TWorkflowData
{
public:
    // Throws while the factory is still running, before there is anything to register.
    explicit FailingData(IMainFrame* main) : TWorkflowData(main)
    {
        throw EUser(QStringLiteral("no catalogue for this product"));
    }
};

// A screen with every abstract operation answered.
class TestScreen final : public TCtrlScreenBase
{
public:
    using TCtrlScreenBase::TCtrlScreenBase;
    void OnOpen(IMainFrame*) override {}
    void OnClose() override {}
    QString TopBarTitle() override { return {}; }
    QString TopBarSubTitle() override { return {}; }
    bool hasActionNext() override { return false; }
    bool hasActionPrevious() override { return false; }
    bool hasActionMobileMenu() override { return false; }
    bool OnActionNext() override { return false; }
    bool OnActionPrevious() override { return false; }
    bool OnActionMobileMenu() override { return false; }
    void status(const QString&) override {}
};

class WorkflowDataAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lookups made by the test body now run directly instead of being handed over.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        PrintData::made = 0;
    }

    // Every look into the dictionary happened on the main thread.
    void expectDictionaryOnlyOnMainThread()
    {
        // Passes when nothing was recorded, so it means something only after a lookup.
        for (const char* op : {"getWorkflowData", "setWorkflowData"})
            for (const auto& call : main.CallsOf(QLatin1String(op)))
                EXPECT_EQ(call.thread, std::this_thread::get_id()) << op;
    }

    // The fixture is built anew for each test, so each starts with an empty dictionary.
    TFakeMainFrame main;
};

} // namespace

TEST_F(WorkflowDataAccess, OneObjectPerClassUntilCleared)
{
    auto first = TCtrlScreenBase::WorkflowData<PrintData>(&main);
    ASSERT_TRUE(first);
    EXPECT_EQ(TCtrlScreenBase::WorkflowData<PrintData>(&main), first);
    EXPECT_EQ(first->mainFrame(), &main);
    // Both sides are cast to the common base because pointers to the two unrelated classes can't
    // be compared.
    EXPECT_NE(std::static_pointer_cast<TWorkflowData>(TCtrlScreenBase::WorkflowData<AlbumData>(&main)),
              std::static_pointer_cast<TWorkflowData>(first));
    EXPECT_EQ(main.WorkflowDataCount(), 2);

    TCtrlScreenBase::WorkflowDataClear<PrintData>(&main);
    EXPECT_EQ(main.WorkflowDataHeld(typeid(PrintData)), nullptr);
    auto second = TCtrlScreenBase::WorkflowData<PrintData>(&main);
    // `first` is still held here, so the new object can't have been given the same address and the
    // comparison is reliable.
    EXPECT_NE(second, first);
    EXPECT_EQ(PrintData::made, 2);
    EXPECT_EQ(first->mainFrame(), &main) << "the caller's reference keeps the dropped object alive";
}

TEST_F(WorkflowDataAccess, IfExistsNeverCreates)
{
    // The lookup passes an empty factory, which gives null for a missing entry and registers
    // nothing.
    EXPECT_EQ(TCtrlScreenBase::WorkflowDataIfExists<PrintData>(&main), nullptr);
    EXPECT_EQ(main.WorkflowDataCount(), 0);
    EXPECT_EQ(PrintData::made, 0);
    auto made = TCtrlScreenBase::WorkflowData<PrintData>(&main);
    EXPECT_EQ(TCtrlScreenBase::WorkflowDataIfExists<PrintData>(&main), made);
}

TEST_F(WorkflowDataAccess, AWorkerGetsTheObjectMadeOnTheMainThread)
{
    // Plain variables are enough: the worker writes them and the test reads them after the join.
    std::shared_ptr<PrintData> fromWorker, fromWorkerIfExists;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        fromWorker = TCtrlScreenBase::WorkflowData<PrintData>(&main);
        fromWorkerIfExists = TCtrlScreenBase::WorkflowDataIfExists<PrintData>(&main);
        done = true;
        TMainThread::NotifyWaiters();
    });
    // Pumping has to come before the join: the worker waits for this thread to run its lookup, and
    // joining first would leave both waiting.
    const bool finished = pumpUntil([&] { return done.load(); });
    worker.join();
    // Checked after the join, because destroying a thread that is still joinable ends the process.
    ASSERT_TRUE(finished);
    ASSERT_TRUE(fromWorker);
    EXPECT_EQ(PrintData::madeOn, std::this_thread::get_id());
    EXPECT_EQ(TCtrlScreenBase::WorkflowData<PrintData>(&main), fromWorker);
    EXPECT_EQ(fromWorkerIfExists, fromWorker);
    EXPECT_EQ(PrintData::made, 1);
    expectDictionaryOnlyOnMainThread();
}

TEST_F(WorkflowDataAccess, WorkersAskingAtOnceShareOneObject)
{
    constexpr int kWorkers = 6;
    // Sized beforehand so that each worker writes its own slot and the vector never moves.
    std::vector<std::shared_ptr<PrintData>> got(kWorkers);
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&, i] {
            got[size_t(i)] = TCtrlScreenBase::WorkflowData<PrintData>(&main);
            ++finished;
            TMainThread::NotifyWaiters();
        });
    const bool all = pumpUntil([&] { return finished.load() == kWorkers; });
    for (auto& w : workers)
        w.join();
    ASSERT_TRUE(all);
    // Lookup, creation and registration run as one call on the main thread, so the first of the
    // six calls stores the object and the other five find it.
    EXPECT_EQ(PrintData::made, 1);
    for (const auto& g : got)
        EXPECT_EQ(g, got[0]);
    expectDictionaryOnlyOnMainThread();
}

TEST_F(WorkflowDataAccess, ACancelledTaskGetsECancelEvenWhenTheObjectExists)
{
    // Made beforehand to show that the cancel check precedes the lookup; otherwise the task would
    // simply get this object.
    auto existing = TCtrlScreenBase::WorkflowData<PrintData>(&main);
    auto queue = TThreadTaskQueue::Create(nullptr, &main, QStringLiteral("Test Queue"));
    std::atomic<bool> started{false}, finished{false};
    QString caught;
    std::shared_ptr<PrintData> got;
    auto task = queue->AddCall([&] {
        started = true;
        TMainThread::NotifyWaiters();
        // Holds the task until the cancel request has arrived, so the lookup below can't start too
        // early.
        while (!TThreadTaskQueueWithoutThread::TaskToCancel())
            std::this_thread::yield();
        // Caught inside the task so that `finished` is still set and the pump below can end.
        try {
            got = TCtrlScreenBase::WorkflowData<PrintData>(&main);
        } catch (const ECancel& e) {
            caught = ExceptionClassName(e);
        }
        finished = true;
        TMainThread::NotifyWaiters();
    });
    ASSERT_TRUE(pumpUntil([&] { return started.load(); }));
    task->CancelAsk(ttwm_nowait);
    ASSERT_TRUE(pumpUntil([&] { return finished.load(); }));
    queue.reset();
    EXPECT_EQ(caught, QStringLiteral("ECancel"));
    EXPECT_EQ(got, nullptr);
    // The one object is `existing`; the cancelled call built none.
    EXPECT_EQ(PrintData::made, 1);
}

TEST_F(WorkflowDataAccess, ADescendantUnderTheKeyIsAnsweredAnotherClassIsRefused)
{
    auto derived = std::make_shared<PrintDataDerived>(&main);
    // Registered by hand under the base class's key, since WorkflowData<PrintDataDerived> would
    // use the derived type as key.
    main.setWorkflowData(typeid(PrintData), derived);
    EXPECT_EQ(TCtrlScreenBase::WorkflowData<PrintData>(&main), derived);

    main.setWorkflowData(typeid(PrintData), std::make_shared<AlbumData>(&main));
    EXPECT_THROW(TCtrlScreenBase::WorkflowData<PrintData>(&main), EInvalidCast);
    // Refused without a factory too, because the class test runs as soon as an entry is found.
    EXPECT_THROW(TCtrlScreenBase::WorkflowDataIfExists<PrintData>(&main), EInvalidCast);
}

TEST_F(WorkflowDataAccess, AFailingConstructorReachesTheCallerAndNothingIsStored)
{
    EXPECT_EQ(MessageOf([&] { TCtrlScreenBase::WorkflowData<FailingData>(&main); }),
              QStringLiteral("no catalogue for this product"));
    EXPECT_EQ(main.WorkflowDataCount(), 0);

    // The second half repeats the failure from a worker, where the exception must travel from the
    // main thread back to the waiting caller.
    std::atomic<bool> done{false};
    QString fromWorker;
    std::thread worker([&] {
        // MessageOf takes the exception within the worker; one that left the thread function would
        // end the process.
        fromWorker = MessageOf([&] { TCtrlScreenBase::WorkflowData<FailingData>(&main); });
        done = true;
        TMainThread::NotifyWaiters();
    });
    const bool finished = pumpUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(fromWorker, QStringLiteral("no catalogue for this product"));
    EXPECT_EQ(main.WorkflowDataCount(), 0);
}

TEST_F(WorkflowDataAccess, AScreenUsesItsOwnMainFrame)
{
    // The null parent is fine here, as the base constructor ignores it.
    auto screen = std::make_shared<TestScreen>(&main, nullptr);
    auto data = screen->WorkflowData<PrintData>();
    EXPECT_EQ(main.WorkflowDataHeld(typeid(PrintData)), data);
    screen->WorkflowDataClear<PrintData>();
    EXPECT_EQ(main.WorkflowDataCount(), 0);
    EXPECT_EQ(screen->MainFrame(), &main);
}

TEST_F(WorkflowDataAccess, ScreensAreCountedAndAskTheMainFrameWhetherTheGuiIsReady)
{
    // The counter covers the whole process, so the test compares against its value at the start.
    const quint32 before = TCtrlScreenBase::LiveCount();
    auto a = std::make_shared<TestScreen>(&main, nullptr);
    auto b = std::make_shared<TestScreen>(&main, nullptr);
    auto c = std::make_shared<TestScreen>(nullptr, nullptr);
    b.reset();
    // Three screens were made and one released, which leaves two more than before.
    EXPECT_EQ(TCtrlScreenBase::LiveCount(), before + 2);

    EXPECT_FALSE(c->isGuiReady()) << "no main frame";
    EXPECT_TRUE(a->isGuiReady());
    main.SetGuiReady(false);
    EXPECT_FALSE(a->isGuiReady());
    EXPECT_FALSE(a->hasTaskWaiting());
    EXPECT_TRUE(a->showImagesWorkingWait());
    EXPECT_FALSE(a->isTurnOverBlocked());
}

TEST_F(WorkflowDataAccess, MainThreadCheckRefusesWorkers)
{
    EXPECT_NO_THROW(TCtrlScreenBase::mainThreadCheck());
    QString fromWorker;
    // Starts as true so that the later check for false proves the worker wrote it.
    bool isMain = true;
    // Can be joined at once without pumping, since neither call waits for the main thread.
    std::thread([&] {
        isMain = TCtrlScreenBase::isMainThread();
        fromWorker = MessageOf([] { TCtrlScreenBase::mainThreadCheck(); });
    }).join();
    EXPECT_FALSE(isMain);
    EXPECT_EQ(fromWorker, MainThreadOnlyText());
}
