// The web-service queue as the main frame of its tasks, against a recording
// main window.

#include "foundation/tasks/testsupport/log_entries.h"
#include "foundation/tasks/testsupport/queue_recorders.h"
#include "foundation/tasks/web_svc_client.h"
#include "order/main_thread_guard.h"
#include "order/web_svc_queue.h"
#include "testsupport/fake_main_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives each test a fresh queue whose main window is a recording fake. The test's own thread plays
// the main thread, so it has to pump whenever a task needs something done there.
class WebSvcQueue : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The thread running the test is declared the main thread before the queue exists, because
        // the checks made by the queue and by the fake window compare against it.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        queue = TThreadTaskWebSvcQueue::Create(nullptr, &main, QStringLiteral("WebSvc Queue"));
    }
    // Some tests have already reset the queue to look at what its end leaves behind; this second
    // reset then finds nothing to do.
    void TearDown() override { queue.reset(); }

    // Runs fn as a task of the queue and waits for it, serving main-thread calls.
    void inTask(const std::function<void()>& fn)
    {
        auto t = queue->AddCall(fn);
        // The wait pumps instead of blocking, as a task calling over to the main thread would
        // otherwise wait for a thread that waits for it. It also lasts until no task is in
        // progress, so closures may capture the test's locals by reference. A failed ASSERT leaves
        // only this helper, and the calling test goes on.
        ASSERT_TRUE(PumpUntil([&] { return !t->IsWaitingForExec() && !queue->hasTaskInProgress(); }));
    }
    std::thread::id workerId()
    {
        std::thread::id id;
        inTask([&] { id = std::this_thread::get_id(); });
        return id;
    }

    // Declared before the queue, which keeps working with its address: members are destroyed in
    // reverse order, so the window outlives the queue.
    TFakeMainFrame main;
    TThreadTaskQueue::TOwner<TThreadTaskWebSvcQueue> queue;
};

// One operation the queue must refuse, with the exact text of the exception expected. The call
// takes an IMainFrame, so the same case can run on the queue from either thread.
struct RefusedCase {
    const char* name;
    std::function<void(IMainFrame&)> call;
    QString message;
};

QString notOnMain(const char* name)
{
    return QStringLiteral("TThreadTaskWebSvcQueue.") + QLatin1String(name) + QStringLiteral(": available only on main thread !");
}

std::vector<RefusedCase> refusedCases()
{
    std::vector<RefusedCase> cases;
    // The expected message is built from the same name that labels the case, so a new entry needs
    // the name spelled exactly as the queue reports it.
    auto refused = [&](const char* name, std::function<void(IMainFrame&)> call) {
        cases.push_back({name, std::move(call), notOnMain(name)});
    };
    QVariant value;
    std::shared_ptr<IDragOrderImage> image;
    std::shared_ptr<IDragOrderImagesSet> images;
    // The payload type belongs to the GUI layer; a refused call never looks at it.
    alignas(std::max_align_t) static const unsigned char payload[64] = {};
    // The cases outlive this function and hold a copy of this pointer; the buffer is static so
    // that the pointer stays valid in them.
    const TDragObject* noDrag = reinterpret_cast<const TDragObject*>(payload);
    // main_frame.h declares these enumerations without their enumerators, so values are made by
    // casting numbers. The call is refused whatever the value.
    const auto step = TWorkflowStep(1);
    const auto event = TMainObservedEvent(1);
    refused("BeginDrag", [](IMainFrame& m) { m.BeginDrag(nullptr, nullptr); });
    refused("dragObjectIsImage", [=](IMainFrame& m) { m.dragObjectIsImage(*noDrag); });
    // The closure is mutable because captured copies are otherwise const, and the operation takes
    // the image as an argument it may fill.
    refused("dragObjectAsImage", [=](IMainFrame& m) mutable { m.dragObjectAsImage(*noDrag, image); });
    refused("dragObjectIsImagesSet", [=](IMainFrame& m) { m.dragObjectIsImagesSet(*noDrag); });
    refused("dragObjectAsImagesSet", [=](IMainFrame& m) mutable { m.dragObjectAsImagesSet(*noDrag, images); });
    refused("popupNoneCheck", [](IMainFrame& m) { m.popupNoneCheck(); });
    refused("popupAdd", [](IMainFrame& m) { m.popupAdd(nullptr); });
    refused("popupClose", [](IMainFrame& m) { m.popupClose(nullptr); });
    refused("calcPopupLevel", [](IMainFrame& m) { m.calcPopupLevel(nullptr); });
    refused("popupShownGet", [](IMainFrame& m) { m.popupShownGet(0); });
    refused("setWorkflowType", [](IMainFrame& m) { m.setWorkflowType(TWorkflowType(2)); });
    refused("getWorkflowType", [](IMainFrame& m) { m.getWorkflowType(); });
    refused("goWorkflowStep", [=](IMainFrame& m) { m.goWorkflowStep(step, true, false); });
    refused("goWorkflowNext", [](IMainFrame& m) { m.goWorkflowNext(true); });
    refused("goWorkflowPrevious", [](IMainFrame& m) { m.goWorkflowPrevious(false); });
    refused("WorkflowStep", [](IMainFrame& m) { m.WorkflowStep(); });
    refused("setWorkflowStepVisible", [=](IMainFrame& m) { m.setWorkflowStepVisible(step, true); });
    refused("getWorkflowStepVisible", [=](IMainFrame& m) { m.getWorkflowStepVisible(step); });
    refused("setWorkflowStepMax", [=](IMainFrame& m) { m.setWorkflowStepMax(step); });
    refused("setWorkflowStepNextMax", [=](IMainFrame& m) { m.setWorkflowStepNextMax(step); });
    refused("setWorkflowBreadCrumbVisible", [](IMainFrame& m) { m.setWorkflowBreadCrumbVisible(true); });
    refused("getWorkflowBreadCrumbVisible", [](IMainFrame& m) { m.getWorkflowBreadCrumbVisible(); });
    refused("hasActionNextClick", [](IMainFrame& m) { m.hasActionNextClick(); });
    refused("hasActionPreviousClick", [](IMainFrame& m) { m.hasActionPreviousClick(); });
    refused("ActionNextClick", [](IMainFrame& m) { m.ActionNextClick(); });
    refused("ActionPreviousClick", [](IMainFrame& m) { m.ActionPreviousClick(); });
    refused("ActionExitAppClick", [](IMainFrame& m) { m.ActionExitAppClick(true); });
    refused("BitmapCacheCtrlStartUse", [](IMainFrame& m) { m.BitmapCacheCtrlStartUse(nullptr); });
    refused("BitmapCacheCtrlEndUse", [](IMainFrame& m) { m.BitmapCacheCtrlEndUse(nullptr, true); });
    refused("BitmapCacheCtrlDestroyed", [](IMainFrame& m) { m.BitmapCacheCtrlDestroyed(nullptr); });
    refused("EventObserverRegister", [=](IMainFrame& m) { m.EventObserverRegister(nullptr, event); });
    refused("EventObserverUnregister", [=](IMainFrame& m) { m.EventObserverUnregister(nullptr, event); });
    refused("SetZoomFactor", [](IMainFrame& m) { m.SetZoomFactor(2.0f); });
    refused("SetThumbnailsFactor", [](IMainFrame& m) { m.SetThumbnailsFactor(2.0f); });
    refused("SetThumbnailsBigFactor", [](IMainFrame& m) { m.SetThumbnailsBigFactor(2.0f); });
    refused("SetThumbnailsOvwFactor", [](IMainFrame& m) { m.SetThumbnailsOvwFactor(2.0f); });
    // The last three operations word their refusal differently from the rest, so they are added
    // with their full text instead of through the helper.
    cases.push_back({"GetWebSvcTemplateVandrelInfo", [](IMainFrame& m) { m.GetWebSvcTemplateVandrelInfo(nullptr); },
                     QStringLiteral("TThreadTaskWebSvcQueue.GetWebSvcTemplateVandrelInfo: available only on main thread")});
    cases.push_back({"LoadWebSvcTemplateVandrelInfo", [](IMainFrame& m) { m.LoadWebSvcTemplateVandrelInfo(1, 100, 150); },
                     QStringLiteral("TThreadTaskWebSvcQueue.LoadWebSvcTemplateVandrelInfo: available only on main thread")});
    cases.push_back({"GetFieldValueByName", [value](IMainFrame& m) mutable { m.GetFieldValueByName(QStringLiteral("fld"), value); },
                     QStringLiteral("TThreadTaskWebSvcQueue.GetFieldValueByName: unexpected call")});
    return cases;
}

// What a refused call raised: its message, and whether it is one of the
// station's own exceptions (it must not be).
std::pair<QString, bool> refusal(const std::function<void(IMainFrame&)>& call, IMainFrame& frame)
{
    // Handlers are tried in order: EappBase comes first so that an exception which is also an
    // Exception is still flagged as the station's own.
    try {
        call(frame);
    } catch (const EappBase& ex) {
        return {ex.Message(), true};
    } catch (const Exception& ex) {
        return {ex.Message(), false};
    }
    // A call that returns normally yields a text that matches no expected message, so the
    // comparison fails with a readable result.
    return {QStringLiteral("<nothing raised>"), false};
}

TEST_F(WebSvcQueue, RefusesTheMainWindowsOwnOperationsOnEveryThread)
{
    const auto cases = refusedCases();
    // Each operation is tried twice, directly on the main thread and then inside a task through
    // Current(). The refusal is caught within the task, so it does not reach the queue's own
    // handling of failures.
    for (const auto& c : cases) {
        const auto onMain = refusal(c.call, *queue);
        EXPECT_EQ(onMain.first, c.message) << c.name << " on the main thread";
        EXPECT_FALSE(onMain.second) << c.name << " raises a general exception";
        std::pair<QString, bool> onWorker;
        inTask([&] { onWorker = refusal(c.call, *TThreadTaskWebSvcQueue::Current()); });
        EXPECT_EQ(onWorker.first, c.message) << c.name << " in a task";
    }
    EXPECT_TRUE(main.Calls().empty()) << "a refused call never reaches the main window";
    // The cases include SetZoomFactor(2.0f); a factor still at 1 shows that the value did not get
    // through.
    EXPECT_FLOAT_EQ(main.GetZoomFactor(), 1.0f) << "SetZoomFactor left the factor alone";
}

TEST_F(WebSvcQueue, ForwardsOnTheCallingThreadAndPassesResultsAndFailuresBack)
{
    // These values are set on the window itself, as the queue refuses SetZoomFactor. Reading 1.5
    // and the address back through the queue then proves that results are passed on.
    main.SetZoomFactor(1.5f);
    main.SetWebSvcRootUrl(QStringLiteral("https://lab.example/"));
    const auto worker = workerId();
    struct Case {
        const char* name;
        std::function<void(IMainFrame&)> call;
        QString failure; // empty: no failure
    };
    // The first seven calls succeed on a worker. For the last three the refusal comes from the
    // window, not from the queue, and must reach the task unchanged.
    const Case cases[] = {
        {"KVUseMode", [](IMainFrame& m) { m.KVUseMode(); }, {}},
        {"isJapanAddressStyle", [](IMainFrame& m) { m.isJapanAddressStyle(QStringLiteral("https://lab.example/")); }, {}},
        {"priceToStr", [](IMainFrame& m) { m.priceToStr(TMoney::FromScaled(12345), true); }, {}},
        {"GetZoomFactor", [](IMainFrame& m) { EXPECT_FLOAT_EQ(m.GetZoomFactor(), 1.5f); }, {}},
        {"WebSvcRootUrl", [](IMainFrame& m) { EXPECT_EQ(m.WebSvcRootUrl(), QStringLiteral("https://lab.example/")); }, {}},
        {"workflowStepCurrentHide", [](IMainFrame& m) { m.workflowStepCurrentHide(); }, {}},
        {"orderChanged", [](IMainFrame& m) { m.orderChanged(); }, {}},
        // The main window accepts these on its own thread only.
        {"getProductVisibility", [](IMainFrame& m) { m.getProductVisibility(TProductVisibilityType(1)); }, MainThreadOnlyText()},
        {"ShowError", [](IMainFrame& m) { m.ShowError(QStringLiteral("x"), nullptr); }, MainThreadOnlyText()},
        {"getWorkflowData", [](IMainFrame& m) { m.getWorkflowData(typeid(int)); }, MainThreadOnlyText()},
    };
    for (const auto& c : cases) {
        QString failure;
        inTask([&] {
            // Catching here turns the failure into a text to compare; left alone, it would be
            // shown through the main window.
            try {
                c.call(*TThreadTaskWebSvcQueue::Current());
            } catch (const Exception& ex) {
                failure = ex.Message();
            }
        });
        EXPECT_EQ(failure, c.failure) << c.name;
        auto calls = main.CallsOf(QLatin1String(c.name));
        ASSERT_FALSE(calls.empty()) << c.name;
        // The call is recorded even where the window refused it, so the thread can be checked in
        // both kinds of case. The last record is the one this pass added.
        EXPECT_EQ(calls.back().thread, worker) << c.name << " ran on the worker";
    }
}

TEST_F(WebSvcQueue, CarriesItsFourOperationsToTheMainThreadAndWaits)
{
    const auto mainId = std::this_thread::get_id();
    const auto shown = TProductVisibilityType(3);
    // No lock count is negative, so -1 would reveal that the task did not get as far as reading
    // it.
    int lockSeenInTask = -1;
    auto visibleSeenInTask = TProductVisibilityMode(0);
    inTask([&] {
        IMainFrame& m = *TThreadTaskWebSvcQueue::Current();
        m.GuiWaitLock();
        // Read from the window immediately after the call returns. Had the queue merely posted the
        // lock, the count could still be 0 here.
        lockSeenInTask = main.GuiWaitLockCount();
        m.setProductVisibility(shown, TProductVisibilityMode(2));
        // The mode is noted, not read back, because the window accepts getProductVisibility on the
        // main thread only. The comparison with the window's value follows there.
        visibleSeenInTask = TProductVisibilityMode(2);
        int payload = 0;
        // The address of a local may be handed over because the call returns only after the main
        // thread has dealt with it.
        m.EventObservedRaise(TMainObservedEvent(4), &payload);
    });
    EXPECT_EQ(lockSeenInTask, 1) << "the lock was taken on the main thread before the call returned";
    EXPECT_EQ(main.GuiWaitLockCount(), 1);
    EXPECT_EQ(main.getProductVisibility(shown), visibleSeenInTask);
    inTask([] { TThreadTaskWebSvcQueue::Current()->GuiWaitUnlock(); });
    EXPECT_EQ(main.GuiWaitLockCount(), 0);
    // One record per operation, made on the main thread, rules out both a second delivery and a
    // call run directly on the worker.
    for (const char* name : {"GuiWaitLock", "GuiWaitUnlock", "setProductVisibility", "EventObservedRaise"}) {
        auto calls = main.CallsOf(QLatin1String(name));
        ASSERT_EQ(calls.size(), 1u) << name;
        EXPECT_EQ(calls[0].thread, mainId) << name;
    }
}

TEST_F(WebSvcQueue, TheMainWindowIgnoresTheWaitLockFromAWorkerButNotThroughTheQueue)
{
    // This goes to the window directly, bypassing the queue, and is ignored without an exception.
    // That is why tasks must take the lock through the queue.
    inTask([&] { main.GuiWaitLock(); });
    EXPECT_EQ(main.GuiWaitLockCount(), 0);
    queue->GuiWaitLock();
    EXPECT_EQ(main.GuiWaitLockCount(), 1) << "on the main thread the call runs at once";
    queue->GuiWaitUnlock();
}

TEST_F(WebSvcQueue, ACancelledTaskCarriesNothingOver)
{
    bool cancelled = false;
    inTask([&] {
        // The task asks for its own cancellation and keeps running. The request takes effect at
        // the next call that would go over to the main thread, which raises ECancel before
        // anything is sent.
        TThreadTaskQueueWithoutThread::TaskCurrent()->CancelAsk(ttwm_nowait);
        try {
            TThreadTaskWebSvcQueue::Current()->GuiWaitLock();
        } catch (const ECancel&) {
            cancelled = true;
        }
    });
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(main.CallsOf(QStringLiteral("GuiWaitLock")).empty());
}

TEST_F(WebSvcQueue, AnswersCancellationChecksForTheCallingThread)
{
    EXPECT_FALSE(queue->TaskShouldStop()) << "nothing to stop on the main thread";
    EXPECT_NO_THROW(queue->TaskCheckStop());
    // The starting values are the opposite of what is expected, so a task that did not run cannot
    // pass for a correct answer.
    bool before = true, after = false, raised = false;
    inTask([&] {
        IMainFrame& m = *TThreadTaskWebSvcQueue::Current();
        before = m.TaskShouldStop();
        TThreadTaskQueueWithoutThread::TaskCurrent()->CancelAsk(ttwm_nowait);
        after = m.TaskShouldStop();
        try {
            m.TaskCheckStop();
        } catch (const ECancel& ex) {
            // The flag needs an ECancel with an empty message; one carrying a text would leave it
            // false.
            raised = ex.Message().isEmpty();
        }
    });
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(main.CallsOf(QStringLiteral("TaskShouldStop")).empty()) << "answered by the queue itself";
}

TEST_F(WebSvcQueue, IsTheMainFrameOfItsTasksOnly)
{
    auto other = TRecordingWorkerQueue::Create<TRecordingWorkerQueue>(nullptr, &main, QStringLiteral("Bitmap Queue"));
    // The queue names itself as main frame, so code in its tasks passes through its thread rules.
    // A queue of another class with the same window hands out the window itself.
    EXPECT_EQ(queue->mainFrame(), static_cast<IMainFrame*>(queue.get()));
    EXPECT_EQ(other->mainFrame(), &main);
    // Before each check the variable is meant to differ from the expected answer, so that a
    // closure that did not run shows up.
    TThreadTaskWebSvcQueue* seen = queue.get();
    inTask([&] { seen = TThreadTaskWebSvcQueue::Current(); });
    EXPECT_EQ(seen, queue.get());
    // Current() depends on the calling thread, not on a queue existing: the main thread gets null
    // while the queue is alive.
    EXPECT_EQ(TThreadTaskWebSvcQueue::Current(), nullptr);
    seen = queue.get();
    auto t = other->AddCall([&] { seen = TThreadTaskWebSvcQueue::Current(); });
    ASSERT_TRUE(PumpUntil([&] { return !t->IsWaitingForExec(); }));
    EXPECT_EQ(seen, nullptr) << "a task of another worker queue";
    seen = queue.get();
    std::thread([&] { seen = TThreadTaskWebSvcQueue::Current(); }).join();
    EXPECT_EQ(seen, nullptr) << "a plain thread";
}

TEST_F(WebSvcQueue, WebSvcAddCallQueuesBehindTheWaitingTasks)
{
    // The closures write the list on the worker while the test's thread reads it, so both sides
    // take the lock.
    std::mutex lock;
    std::vector<std::string> ran;
    auto note = [&](const char* what) {
        std::lock_guard g(lock);
        ran.push_back(what);
    };
    std::shared_ptr<IThreadTask> fromMain, fromTask;
    inTask([&] {
        // The task adding these two still occupies the worker, so neither can start before it
        // ends. That fixes their order: "waiting" first, then the one added through WebSvcAddCall.
        queue->AddCall([&] { note("waiting"); });
        fromTask = TThreadTaskWebSvcQueue::Current()->WebSvcAddCall([&] { note("added by a task"); });
    });
    // Added last and from another thread, it still has to run behind the two added by the task.
    // The expected list shows that WebSvcAddCall gives no priority.
    fromMain = queue->WebSvcAddCall([&] { note("added by the main thread"); });
    ASSERT_TRUE(PumpUntil([&] { return !fromMain->IsWaitingForExec() && !fromTask->IsWaitingForExec(); }));
    std::lock_guard g(lock);
    EXPECT_EQ(ran, (std::vector<std::string>{"waiting", "added by a task", "added by the main thread"}));
}

TEST_F(WebSvcQueue, AWorkerHandsTheMainThreadAClosureThroughTheGuiQueue)
{
    // A default thread id stands for no thread, which makes "not run yet" distinguishable from a
    // run on either thread.
    std::thread::id ranOn;
    inTask([&] { TThreadTaskWebSvcQueue::Current()->GuiQueueAddCall([&] { ranOn = std::this_thread::get_id(); }, false, nullptr); });
    EXPECT_EQ(ranOn, std::thread::id()) << "not run yet: the main window pumps it";
    // The test empties the GUI queue by hand. It does so while ranOn is still in scope, as the
    // closure writes to it by reference.
    main.GuiQueue().onProcessTask();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// A failure the task does not handle is shown by the main window, on the
// main thread, whatever its kind.
TEST_F(WebSvcQueue, ShowsTaskFailuresThroughTheMainWindow)
{
    struct Case {
        std::function<void()> fail;
        QString className;
        QString message;
    };
    // The table mixes a message for the user, a cancellation without text, a connection failure
    // and a plain standard exception. Each must arrive with its own class name and message.
    const Case cases[] = {
        {[] { throw EUser(QStringLiteral("Please insert a card")); }, QStringLiteral("EUser"), QStringLiteral("Please insert a card")},
        {[] { throw ECancel(QString()); }, QStringLiteral("ECancel"), QString()},
        {[] { throw Econnection(QStringLiteral("no route")); }, QStringLiteral("Econnection"), QStringLiteral("no route")},
        {[] { throw std::runtime_error("plain"); }, QStringLiteral("std::runtime_error"), QStringLiteral("plain")},
    };
    // The failures are queued together, without waiting in between, so a worker that stopped after
    // the first would leave the others unshown.
    for (const auto& c : cases)
        queue->AddCall(c.fail);
    // The count alone is reached while the last task may still be finishing, so the wait also
    // requires that the queue is no longer busy.
    ASSERT_TRUE(PumpUntil([&] { return main.Shown().size() == std::size(cases) && !queue->Busy(); }));
    const auto shown = main.Shown();
    // Comparing by index also checks that failures are shown in the order in which their tasks
    // were queued.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown[i].className, cases[i].className);
        EXPECT_EQ(shown[i].message, cases[i].message);
        EXPECT_EQ(shown[i].thread, std::this_thread::get_id());
    }
}

// A task that fails on purpose and deals with the failure itself. Returning true from
// onProcessError tells the queue that nothing is left to show.
class SelfHandlingTask : public TThreadTaskBase
{
public:
    SelfHandlingTask() : TThreadTaskBase(nullptr) {}
    // Atomic because the worker counts and the test's thread reads.
    std::atomic<int> handled{0};

protected:
    void doExecute() override { throw EOrder(QStringLiteral("handled here")); }
    bool onProcessError(const std::exception* ex) override
    {
        TThreadTaskBase::onProcessError(ex);
        ++handled;
        return true;
    }
};

TEST_F(WebSvcQueue, AFailureTheTaskHandlesIsNotShown)
{
    // The test keeps its own shared pointer, so the counter can still be read after the queue is
    // done with the task.
    auto t = std::make_shared<SelfHandlingTask>();
    queue->AddTask(t, false);
    ASSERT_TRUE(PumpUntil([&] { return t->IsDone(); }));
    EXPECT_EQ(t->handled, 1);
    EXPECT_TRUE(main.CallsOf(QStringLiteral("ShowEx")).empty());
}

// A failure that cannot be shown must not take the worker down with it.
TEST_F(WebSvcQueue, KeepsRunningWhenAFailureCannotBeShown)
{
    main.SetShowExFails(true);
    queue->AddCall([] { throw EOrder(QStringLiteral("first")); });
    std::atomic<bool> next{false};
    // The second task is the proof that the worker survived: it runs only if the failed attempt to
    // show the first failure did not end the thread.
    auto t = queue->AddCall([&] { next = true; });
    ASSERT_TRUE(PumpUntil([&] { return !t->IsWaitingForExec(); }));
    EXPECT_TRUE(next);
    // One record means that the showing was tried and, having failed, was not repeated.
    EXPECT_EQ(main.CallsOf(QStringLiteral("ShowEx")).size(), 1u);
}

TEST_F(WebSvcQueue, AShownFailureIsLeftToTheMainWindowToLog)
{
    TLogCapture log;
    queue->AddCall([] { throw EOrder(QStringLiteral("shown")); });
    ASSERT_TRUE(PumpUntil([&] { return main.Shown().size() == 1 && !queue->Busy(); }));
    // Ending the queue writes its closing entries to the log. Finding one of them below proves
    // that the capture works, so the missing ProcessError entry means something.
    queue.reset();
    EXPECT_TRUE(LogEntriesOf(log, QStringLiteral(".ProcessError")).isEmpty());
    EXPECT_EQ(LogEntriesOf(log, QStringLiteral(".Destroy(2) called")).size(), 1) << "the log was written";
}

// While it is destroyed the queue cannot show a failure; it is logged instead,
// and the worker ends normally.
TEST_F(WebSvcQueue, AFailureWhileItIsDestroyedIsLoggedInsteadOfShown)
{
    TLogCapture log;
    std::atomic<bool> started{false};
    queue->AddCall([&] {
        started = true;
        TMainThread::NotifyWaiters();
        // The task holds on until the queue's destruction asks it to stop and only then fails,
        // which places the failure inside the destruction. NotifyWaiters wakes the pumping test so
        // that it sees the flag.
        while (!TThreadTaskQueueWithoutThread::TaskToCancel())
            std::this_thread::yield();
        throw EOrder(QStringLiteral("failed while stopping"));
    });
    // The queue is reset only once the task is running; a task still waiting might be dropped
    // without failing at all.
    ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
    queue.reset();
    EXPECT_TRUE(main.CallsOf(QStringLiteral("ShowEx")).empty());
    // Both entries are expected, in this order: the error itself, then the note that it was not
    // shown.
    EXPECT_EQ(LogEntriesOf(log, QStringLiteral(".ProcessError")),
              (QStringList{QStringLiteral("ERROR TThreadTaskWebSvcQueue(WebSvc Queue).ProcessError"),
                           QStringLiteral("DEBUG TThreadTaskWebSvcQueue(WebSvc Queue).ProcessError: not shown")}));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("failed while stopping")));
    EXPECT_TRUE(LogEntriesOf(log, QStringLiteral("FATAL")).isEmpty());
    // Comparing the whole list demands exactly one such entry, so a destruction begun twice would
    // fail here.
    EXPECT_EQ(LogEntriesOf(log, QStringLiteral(".Destroy(1) called")),
              QStringList{QStringLiteral("DEBUG TThreadTaskWebSvcQueue(WebSvc Queue).Destroy(1) called")});
}

// Uses no fixture, since the fixture would already have made a queue with a main window.
TEST(WebSvcQueueCreation, NeedsAMainFrame)
{
    try {
        TThreadTaskWebSvcQueue::Create(nullptr, nullptr, QStringLiteral("WebSvc Queue"));
        // Reached only when Create returns; the failure is recorded here because the handler below
        // would then not run.
        ADD_FAILURE() << "created without a main frame";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("TThreadTaskWebSvcQueue.Create: no main frame"));
    }
}

TEST_F(WebSvcQueue, HoldsNoBackgroundLock)
{
    bool called = false;
    // The answer is false and the closure must not be called. The two unlocks that follow have no
    // lock to release and must pass without raising.
    EXPECT_FALSE(queue->backgroundLocked([&] { called = true; }));
    queue->backgroundTryUnlock();
    queue->backgroundForceUnlock();
    EXPECT_FALSE(called);
    EXPECT_EQ(TThreadTaskWebSvcQueue::BackgroundTasksInfo(), QString());
}

}
