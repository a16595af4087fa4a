/*
 * Tests the application object together with Qt's event loop: idle calls, work queued by other
 * threads, timers, the message hook and the queue pump. Most tests install a handler that counts
 * or records, then either run a nested loop through runUntilQuit or call the entry point directly.
 * A handler ends the nested loop itself by calling quit, so a hook that is never called shows up
 * as a timeout.
 */
#include "platform/gui/application.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/gui_queue_pump.h"
#include "platform/gui/timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

// Runs a nested loop until quit, or fails the test after a generous guard so
// that a broken hook cannot hang the run.
bool runUntilQuit(QEventLoop& loop)
{
    // Only the guard sets this, so a loop ended by the test's own quit returns true.
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Started before exec, which blocks; the loop itself delivers the timeout.
    guard.start(5000);
    loop.exec();
    return !timedOut;
}

// Idle comes after the loop has handled messages: give it one.
void postMessage()
{
    // The functor does nothing; queueing it just gives the loop an event to deliver.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

// Handlers set by the tests capture locals by reference. The destructor runs after the test body
// has returned, so it removes them before another test can trigger one.
class ApplicationTest : public ::testing::Test
{
protected:
    ApplicationTest() { Application().Initialize(); }
    ~ApplicationTest() override
    {
        Application().OnIdle = nullptr;
        Application().OnException = nullptr;
        Application().SetMessageHook(nullptr);
        ClearGuiHooks();
    }
};

// One posted message is enough for three calls: the first two leave done false, which asks for
// another round, and the third sets it and quits.
TEST_F(ApplicationTest, IdleRunsWhenTheQueueRunsEmptyAndAgainAtOnceWhenNotDone)
{
    QEventLoop loop;
    int calls = 0;
    Application().OnIdle = [&](TComponent* sender, bool& done) {
        EXPECT_EQ(sender, &Application());
        ++calls;
        done = calls >= 3;
        if (calls == 3)
            loop.quit();
    };
    postMessage();
    ASSERT_TRUE(runUntilQuit(loop)) << "idle ran " << calls << " times";
    EXPECT_EQ(calls, 3);
}

TEST_F(ApplicationTest, IdleDoesNotSpinWhileNothingHappens)
{
    QEventLoop loop;
    int calls = 0;
    // The handler leaves done alone, so the value preset by the caller decides. If that meant "not
    // done", the count would climb far beyond 3 within the 50 ms.
    Application().OnIdle = [&](TComponent*, bool&) { ++calls; };
    postMessage();
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 3) << "idle must wait for the next message";
}

TEST_F(ApplicationTest, CallsOfWorkersRunOnTheMainThreadFromQtsLoop)
{
    QEventLoop loop;
    std::thread::id ranOn;
    std::atomic<bool> queuedRan{false};
    std::thread worker([&] {
        TMainThread::Synchronize([&] { ranOn = std::this_thread::get_id(); });
        TMainThread::Queue([&] {
            queuedRan = true;
            loop.quit();
        });
    });
    // Nobody calls CheckSynchronize here: the hook on Qt's loop does.
    const bool quit = runUntilQuit(loop);
    // Joined before the assertion, because ASSERT_TRUE leaves the test on failure and destroying a
    // joinable std::thread terminates the program.
    worker.join();
    ASSERT_TRUE(quit);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(queuedRan);
}

TEST_F(ApplicationTest, ATimersExceptionGoesToTheHandlerAndTheTimerGoesOn)
{
    TTimer timer;
    // Tick is called directly below, so no loop is needed and the count is exact.
    timer.SetEnabled(false);
    int ticks = 0;
    timer.OnTimer = [&](TComponent*) {
        ++ticks;
        throw EUser(QStringLiteral("broken tick"));
    };
    QString seen;
    TComponent* from = nullptr;
    Application().OnException = [&](TComponent* sender, const std::exception& e) {
        from = sender;
        seen = ExceptionMessage(e);
    };
    timer.Tick();
    timer.Tick();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(seen, "broken tick");
    EXPECT_EQ(from, &timer);

    // A failing handler is swallowed too.
    Application().OnException = [](TComponent*, const std::exception&) { throw std::runtime_error("worse"); };
    EXPECT_NO_THROW(timer.Tick());
    Application().OnException = nullptr;
    EXPECT_NO_THROW(timer.Tick());
}

TEST_F(ApplicationTest, AnEnabledTimerTicksOnTheLoop)
{
    QEventLoop loop;
    TTimer timer;
    // SetEnabled(true) is never called here, so the test relies on a new timer being enabled.
    timer.SetInterval(1);
    int ticks = 0;
    timer.OnTimer = [&](TComponent*) {
        if (++ticks == 2) {
            // Disabled before quit, so that no third tick can raise the count while the loop is
            // ending.
            timer.SetEnabled(false);
            loop.quit();
        }
    };
    ASSERT_TRUE(runUntilQuit(loop));
    EXPECT_EQ(ticks, 2);
}

class TCountingPlayer : public IMacroPlay
{
public:
    int turns = 0;
    void playProcessEvents(TComponent*) override { ++turns; }
    qint32 playDragQueryContinue(TComponent*) override { return 0; }
    void playDragStart(TComponent*) override {}
    void playDragStop(TComponent*) override {}
};

TEST_F(ApplicationTest, ProcessingPendingMessagesGivesThePlayerItsTurnFirst)
{
    auto player = std::make_shared<TCountingPlayer>();
    SetMacroPlay(player);
    bool ran = false;
    // No loop is executed in this test, so ran turns true only if ProcessMessages delivers the
    // queued call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
    Application().ProcessMessages();
    EXPECT_TRUE(ran);
    EXPECT_GE(player->turns, 1);
}

TEST_F(ApplicationTest, TheMessageHookSeesMessagesFirstAndMayConsumeThem)
{
    class Receiver : public QObject
    {
    public:
        int got = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User) {
                ++got;
                return true;
            }
            return QObject::event(e);
        }
    } receiver;
    int hooked = 0;
    // The hook is offered events for other objects too, hence the filter. Returning true consumes:
    // the first event stops here and the second passes, so hooked ends at 2 and got at 1.
    Application().SetMessageHook([&](QObject* to, QEvent* e) {
        if (to != &receiver || e->type() != QEvent::User)
            return false;
        return ++hooked == 1; // consume the first only
    });
    QEvent first(QEvent::User), second(QEvent::User);
    QCoreApplication::sendEvent(&receiver, &first);
    QCoreApplication::sendEvent(&receiver, &second);
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(receiver.got, 1);
}

TEST_F(ApplicationTest, TheQueuePumpRunsOnIdleAndOnItsTimerButNeverInsideItself)
{
    TGuiQueuePump pump(nullptr, 500);
    QList<TPumpReason> reasons;
    int nested = 0;
    // The inner Pump call has to return without running the procedure; otherwise it would recurse
    // without end. One entry in reasons and nested at 1 show that it did.
    pump.SetPumpProc([&](TPumpReason r) {
        reasons << r;
        // A task with a modal wait: the timer fires inside it.
        pump.Pump(TPumpReason::Timer);
        ++nested;
    });
    pump.Timer().Tick();
    EXPECT_EQ(reasons, QList<TPumpReason>({TPumpReason::Timer}));
    EXPECT_EQ(nested, 1);

    QEventLoop loop;
    // Quits for Idle alone, so a tick of the pump's timer cannot make the test pass.
    pump.SetPumpProc([&](TPumpReason r) {
        if (r == TPumpReason::Idle)
            loop.quit();
    });
    postMessage();
    ASSERT_TRUE(runUntilQuit(loop));
}

}
