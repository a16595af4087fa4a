#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/lang/lang_apply.h"
#include "order/main_observer.h"
#include "foundation/tasks/main_thread.h"
#include "platform/gui/application.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/media/testsupport/media_test_frame.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace {

// What an observer was told, in order.
class TRecordingObserver : public IMainObserver
{
public:
    void EventObserved(TMainObservedEvent evtype, void* data) override { events.push_back({evtype, data}); }
    int Count(TMainObservedEvent evtype) const
    {
        return int(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.first == evtype; }));
    }
    std::vector<std::pair<TMainObservedEvent, void*>> events;
};

// A station window on a folder of its own, with no server to reach.
class MainNaviServices : public TStationFolderTest
{
};

TEST_F(MainNaviServices, TheFirstAndLastObserverOfAnEventStartAndEndItOnce)
{
    auto w = Create();
    auto markers = std::make_shared<TRecordingObserver>();
    w->EventObserverRegister(markers, moe_observedStart);
    w->EventObserverRegister(markers, moe_observedEnd);
    EXPECT_TRUE(markers->events.empty()); // the markers themselves are not announced

    auto a = std::make_shared<TRecordingObserver>();
    auto b = std::make_shared<TRecordingObserver>();
    w->EventObserverRegister(a, moe_devices);
    ASSERT_EQ(markers->events.size(), 1u);
    EXPECT_EQ(markers->events[0].first, moe_observedStart);
    EXPECT_EQ(MainObservedArgValue(markers->events[0].second), moe_devices);
    EXPECT_TRUE(w->TimerDeviceWatch().Enabled());
    EXPECT_EQ(w->TimerDeviceWatch().Interval(), 1000);

    w->EventObserverRegister(b, moe_devices);
    w->EventObserverUnregister(a, moe_devices);
    EXPECT_EQ(markers->events.size(), 1u);
    EXPECT_TRUE(w->TimerDeviceWatch().Enabled());
    w->EventObserverUnregister(b, moe_devices);
    ASSERT_EQ(markers->events.size(), 2u);
    EXPECT_EQ(markers->events[1].first, moe_observedEnd);
    EXPECT_EQ(MainObservedArgValue(markers->events[1].second), moe_devices);
    EXPECT_FALSE(w->TimerDeviceWatch().Enabled());

    // One registered twice is told twice; what stays at destruction is logged.
    w->EventObserverRegister(a, moe_orderChanged);
    w->EventObserverRegister(a, moe_orderChanged);
    w->EventObservedRaise(moe_orderChanged, nullptr);
    EXPECT_EQ(a->Count(moe_orderChanged), 2);
    w->EventObserverUnregister(markers, moe_observedStart);
    w->EventObserverUnregister(markers, moe_observedEnd);
    w.reset();
    EXPECT_EQ(fLog.Count("TMainNavi.eventsClear: Event 10: staying 2 observers registered"), 1) << qPrintable(fLog.Text());
}

TEST_F(MainNaviServices, TheDeviceWatchTellsANewObserverAtOnceAndLaterOnlyChanges)
{
    auto w = Create();
    auto table = std::make_shared<TFakeMountTable>();
    const QString cache = fDir.filePath("cache");
    QDir().mkpath(fDir.filePath("demo"));
    auto drives = std::make_shared<TKVfsWinDrivesRoot>(w.get(), cache, QStringLiteral("root:"), true, table);
    auto demo = std::make_shared<TKVfsFolderDiskRoot>(w.get(), QStringLiteral("demo:"), fDir.filePath("demo"), nullptr, 12);
    auto root = std::make_shared<TTestMediaRoot>(w.get(), drives, demo, nullptr);
    root->Build();
    w->SetMediaRoot(root);
    const auto mount = [&](const QString& name) {
        const QString at = fDir.filePath(name);
        QDir().mkpath(at);
        table->insert(at, name.toUpper(), name + QStringLiteral("-1234"));
    };
    mount("stick");

    auto screen = std::make_shared<TRecordingObserver>();
    w->EventObserverRegister(screen, moe_devices);
    w->TimerDeviceWatchTimer();
    ASSERT_EQ(screen->Count(moe_devices), 1); // nothing changed, but the newcomer learns the media
    EXPECT_EQ(screen->events.back().second, static_cast<void*>(static_cast<IKVfsMediaRoot*>(root.get())));
    w->TimerDeviceWatchTimer();
    EXPECT_EQ(screen->Count(moe_devices), 1);

    mount("card");
    w->TimerDeviceWatchTimer();
    EXPECT_EQ(screen->Count(moe_devices), 2);

    auto second = std::make_shared<TRecordingObserver>();
    w->EventObserverRegister(second, moe_devices);
    w->TimerDeviceWatchTimer();
    EXPECT_EQ(second->Count(moe_devices), 1);
    w->EventObserverUnregister(screen, moe_devices);
    w->EventObserverUnregister(second, moe_devices);
}

TEST_F(MainNaviServices, SizeFactorsAreClampedAndAnUnchangedValueDoesNothing)
{
    auto w = Create();
    w->SetZoomFactor(30);
    EXPECT_EQ(w->GetZoomFactor(), 50);
    EXPECT_FALSE(Action(*w, "ActionZoomDec").Enabled());
    Action(*w, "ActionZoomDec").SetEnabled(true);
    w->SetZoomFactor(50); // the value held: not even the action changes
    EXPECT_TRUE(Action(*w, "ActionZoomDec").Enabled());
    w->SetZoomFactor(std::nanf(""));
    EXPECT_EQ(w->GetZoomFactor(), 50);
    EXPECT_TRUE(Action(*w, "ActionZoomDec").Enabled()) << "refused before anything changes";

    auto sizes = std::make_shared<TRecordingObserver>();
    w->EventObserverRegister(sizes, moe_thumbnailsSize);
    const struct {
        void (TMainNavi::*set)(float);
        float (TMainNavi::*get)();
        float (TConfig::*stored)() const;
    } factors[] = {
        {&TMainNavi::SetThumbnailsFactor, &TMainNavi::GetThumbnailsFactor, &TConfig::ThumbnailsFactor},
        {&TMainNavi::SetThumbnailsBigFactor, &TMainNavi::GetThumbnailsBigFactor, &TConfig::ThumbnailsBigFactor},
        {&TMainNavi::SetThumbnailsOvwFactor, &TMainNavi::GetThumbnailsOvwFactor, &TConfig::ThumbnailsOvwFactor},
    };
    int raised = 0;
    for (const auto& f : factors) {
        for (const auto& [asked, held] : {std::pair{400.f, 400.f}, {1000.f, 400.f}, {10.f, 50.f}, {120.f, 120.f}}) {
            (w.get()->*f.set)(asked);
            EXPECT_EQ((w.get()->*f.get)(), held) << asked;
            EXPECT_EQ((fCfg.get()->*f.stored)(), held) << asked;
            EXPECT_EQ(sizes->Count(moe_thumbnailsSize), ++raised) << asked;
        }
        (w.get()->*f.set)(120);
        EXPECT_EQ(sizes->Count(moe_thumbnailsSize), raised);
        // No number is refused: neither held, nor told, nor stored.
        for (const float nan : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
            (w.get()->*f.set)(nan);
            EXPECT_EQ((w.get()->*f.get)(), 120) << nan;
            EXPECT_EQ((fCfg.get()->*f.stored)(), 120) << nan;
            EXPECT_EQ(sizes->Count(moe_thumbnailsSize), raised) << nan;
        }
    }

    // A kiosk customer's sizes are not kept once the shop is loaded.
    fCfg->SetKVuseMode(Kiosk);
    w->SetShopInfoLoaded(true);
    w->SetThumbnailsFactor(200);
    EXPECT_EQ(w->GetThumbnailsFactor(), 200);
    EXPECT_EQ(fCfg->ThumbnailsFactor(), 120);
    w->EventObserverUnregister(sizes, moe_thumbnailsSize);
}

TEST_F(MainNaviServices, ZoomStepsScaleTheWindowAndStopAtTheBounds)
{
    auto w = Create();
    auto* content = dynamic_cast<TControl*>(w->FindComponent("LayoutAppContent"));
    ASSERT_NE(content, nullptr);
    w->SetZoomFactor(145);
    w->ActionZoomIncExecute();
    EXPECT_EQ(w->GetZoomFactor(), 150);
    EXPECT_FALSE(Action(*w, "ActionZoomInc").Enabled());
    EXPECT_TRUE(Action(*w, "ActionZoomDec").Enabled());
    EXPECT_FLOAT_EQ(content->Scale().x(), 1.5f);
    EXPECT_EQ(fCfg->ZoomFactor(), 150);

    w->SetZoomFactor(55);
    w->ActionZoomDecExecute();
    EXPECT_EQ(w->GetZoomFactor(), 50);
    EXPECT_FALSE(Action(*w, "ActionZoomDec").Enabled());
    EXPECT_TRUE(Action(*w, "ActionZoomInc").Enabled());

    fCfg->SetKVuseMode(Kiosk);
    w->SetShopInfoLoaded(true);
    w->ActionZoomIncExecute();
    EXPECT_FLOAT_EQ(content->Scale().x(), 0.6f);
    EXPECT_EQ(fCfg->ZoomFactor(), 50);
}

TEST_F(MainNaviServices, NestedWaitLocksKeepTheIndicatorUpUntilTheLastUnlock)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    EXPECT_FALSE(w->WaitingIndicatorShown());
    w->GuiWaitLock();
    w->GuiWaitLock();
    EXPECT_TRUE(w->WaitingIndicatorBlocksInput());
    w->GuiWaitUnlock();
    EXPECT_TRUE(w->WaitingIndicatorBlocksInput());
    w->GuiWaitUnlock();
    EXPECT_FALSE(w->WaitingIndicatorShown());

    w->GuiWaitUnlock();
    EXPECT_EQ(w->GuiWaitLockCount(), 0);
    EXPECT_EQ(fLog.Count("TMainNavi.GuiWaitUnlock: unexpected call (lock count=0)"), 1);

    std::thread([&] { w->GuiWaitLock(); }).join();
    EXPECT_EQ(w->GuiWaitLockCount(), 0);
    EXPECT_EQ(fLog.Count("TMainNavi.GuiWaitLock: called by another thread than main"), 1);

    // A blocking GUI task holds the input until the queue is empty.
    w->GuiQueueAddCall([] {}, true, nullptr);
    w->waitingGuiTasksBegin(); // as the pump does while the queue holds it
    EXPECT_TRUE(w->WaitingIndicatorBlocksInput());
    ASSERT_TRUE(PumpUntil(*w, [&] { return !w->WaitingIndicatorShown(); }));
}

TEST_F(MainNaviServices, ALanguageChangeRetranslatesTheWindowAndReopensTheStep)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->ActiveStep() != nullptr && w->IsGuiReady(); }));
    const auto stepBefore = w->ActiveStep();
    auto* text = dynamic_cast<TText*>(w->FindComponent("TextAppStart"));
    ASSERT_NE(text, nullptr);
    auto listener = std::make_shared<TRecordingObserver>();
    w->EventObserverRegister(listener, moe_language);

    w->LangApply(TLangDico{{QStringLiteral("Please wait..."), QStringLiteral("Veuillez patienter...")}});
    w->SetLang(QStringLiteral("fr"));
    EXPECT_EQ(text->DisplayText(), "Veuillez patienter...");
    EXPECT_EQ(w->Lang(), "fr");
    EXPECT_EQ(fCfg->Language(), "fr");
    EXPECT_EQ(listener->Count(moe_language), 1);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->ActiveStep() != stepBefore && w->IsGuiReady(); }));
    EXPECT_NE(w->ActiveStep(), nullptr);

    // A kiosk customer's choice stays out of the configuration.
    fCfg->SetKVuseMode(Kiosk);
    w->SetShopInfoLoaded(true);
    w->SetLang(QStringLiteral("de"), false);
    EXPECT_EQ(w->Lang(), "de");
    EXPECT_EQ(fCfg->Language(), "fr");
    w->EventObserverUnregister(listener, moe_language);
    TLangApply::Reset();
}

TEST_F(MainNaviServices, ClosingDuringALanguageCheckServesItsCallsToTheMainThread)
{
    auto w = Create();
    w->SetLanguageToCheck(true);
    std::atomic<bool> started{false};
    std::atomic<bool> left{false};
    w->languageCheck([&] {
        struct TLeave {
            std::atomic<bool>& flag;
            ~TLeave() { flag = true; }
        } leave{left};
        started = true;
        // Waits for the main thread, which is closing the window meanwhile.
        TThreadTaskQueueWithoutThread::MainThreadSynchro([] {});
    });
    QDeadlineTimer deadline(10000);
    while (!started && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(started);
    w->languageTasksCancel();
    // Returned without waiting out the task's call; the call is served next.
    EXPECT_TRUE(TMainThread::WaitUntil([&] { return left.load(); }, std::chrono::seconds(10)));
    EXPECT_EQ(fLog.Count("TMainNavi.languageTasksCancel"), 0) << qPrintable(fLog.Text());
}

TEST_F(MainNaviServices, AKioskCustomerAtWorkArmsTheTurnOverDelay)
{
    fCfg->SetKVuseMode(Kiosk);
    fCfg->SetKioskTurnOverTimer(120);
    auto w = Create();
    w->userIdleTimerUpdate();
    EXPECT_FALSE(w->TimerUserIdle().Enabled()); // no shop information yet
    w->SetShopInfoLoaded(true);
    w->SetThumbnailsFactor(300); // a customer's choice on the home screen
    w->userIdleTimerUpdate();
    EXPECT_TRUE(w->TimerUserIdle().Enabled());
    EXPECT_EQ(w->TimerUserIdle().Interval(), 120000);
    w->userPrefReset();
    EXPECT_EQ(w->GetThumbnailsFactor(), fCfg->ThumbnailsFactor());
}

} // namespace
