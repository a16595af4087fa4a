#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/soap/wvx_lab_client.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "platform/gui/application.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/timer.h"
#include "shell/main/main_msg_box.h"
#include "sources/root/kvfs_folder_root.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A station on a folder of its own, its server the simulator of the test.
class MainNavi : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Application().Initialize();
        RegisterWVXLabServiceClient();
    }

    void SetUp() override
    {
        TConfig::TEnvironment env;
        env.args = {QStringLiteral("cfg=") + fDir.filePath(QStringLiteral("station/Lumacraft.kvcfg"))};
        env.programFolder = fDir.filePath(QStringLiteral("program"));
        env.registerFileTypes = false;
        env.refreshDesktopDatabases = false;
        fCfg = std::make_unique<TConfig>(env);
        ASSERT_EQ(fCfg->IOerrorMsg(), QString());
        fCfg->SetServerUrl(fLab.ServerUrl());
    }

    std::unique_ptr<TMainNavi> Create(TMainNavi::TOptions options = TMainNavi::TOptions())
    {
        return TMainNavi::Create(*fCfg, std::move(options));
    }

    // Runs the window's idle turns and the events until done() or 20 s.
    static bool PumpUntil(TMainNavi& w, const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(20000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            w.AppIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    static QString ActiveTabName(TMainNavi& w)
    {
        TTabItem* tab = w.TabControlMain().ActiveTab();
        return tab ? tab->Name() : QString();
    }

    TLogCapture fLog;
    TLabSimFixture fLab;
    QTemporaryDir fDir;
    std::unique_ptr<TConfig> fCfg;
};

TEST_F(MainNavi, CreationShowsTheStartPageThenTheConnectionStepAndReachesTheLab)
{
    auto w = Create();
    EXPECT_EQ(w->Caption(), TAppTools::GetAppNameStr() + " " + TAppTools::GetAppVersionStr());
    EXPECT_EQ(ActiveTabName(*w), "TabItem_0000appStart");
    for (const char* name : {"ActionStartAgain", "ActionCart", "ActionDisconnect", "ActionLangKiosk"}) {
        auto* action = dynamic_cast<TAction*>(w->FindComponent(QLatin1String(name)));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->Visible() || action->Enabled()) << name;
    }
    for (const char* name : {"PanelPopUpMsgBox", "PanelPopupLangText", "LayoutWaiting", "gbConnecSteps"}) {
        auto* c = dynamic_cast<TControl*>(w->FindComponent(QLatin1String(name)));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->Visible()) << name;
    }
    EXPECT_EQ(w->TimerQueue().Interval(), 500);
    EXPECT_TRUE(w->TimerQueue().Enabled());
    EXPECT_EQ(w->TimerBackupAuto().Interval(), 15000);
    EXPECT_TRUE(w->TimerBackupAuto().Enabled());

    // The start page gives way to the connection step through the GUI queue.
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName(); })) << qPrintable(fLog.Text());
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));

    // The worker's proxy is the one WebSvcInit set up on the configured server.
    std::promise<QString> version;
    auto answered = version.get_future();
    w->WebSvcAddCall([&] {
        try {
            version.set_value(w->WebSvcQueue().GetWebSvcWVX()->GetVersion());
        } catch (...) {
            version.set_exception(std::current_exception());
        }
    });
    ASSERT_TRUE(PumpUntil(*w, [&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_FALSE(answered.get().isEmpty());
    EXPECT_EQ(fLog.Count("Connecting to webService: " + fLab.ServiceUrl()), 1) << qPrintable(fLog.Text());
}

TEST_F(MainNavi, OperationsOfLaterPartsSayTheyAreNotAvailableYet)
{
    auto w = Create();
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"IsOnline", [&] { w->IsOnline(); }},
        {"goWorkflowNext", [&] { w->goWorkflowNext(false); }},
        {"GetOrder", [&] { w->GetOrder(); }},
        {"popupNoneCheck", [&] { w->popupNoneCheck(); }},
    };
    for (const auto& [name, call] : cases) {
        try {
            call();
            ADD_FAILURE() << name << " answered";
        } catch (const ENotAvailableYet& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("TMainNavi.%1: not available yet").arg(QLatin1String(name)));
        }
    }
    // Through the web-service queue, which passes it on to the window.
    EXPECT_THROW(w->WebSvcQueue().IsOnline(), ENotAvailableYet);
}

TEST_F(MainNavi, StoredOrderPicturesComeThroughThePictureSources)
{
    auto w = Create();
    TOrderImageBase* broken = w->GetImgNotFound();
    ASSERT_TRUE(broken);
    EXPECT_EQ(w->GetImgNotFound(), broken) << "one placeholder for the whole run";
    EXPECT_NE(w->GetImgTooBig(), broken);
    EXPECT_EQ(w->RootFolder()->ImageCachePath(), fCfg->CalcImagesCachePath());

    std::unique_ptr<TOrderImageBase> gone(w->OrderImageReload("root:\\/media/pulled\\DCIM\\p.jpg", "p", "USB"));
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->IsImageValid());
    EXPECT_EQ(gone->ImageID(), "root:\\/media/pulled\\DCIM\\p.jpg");
    EXPECT_EQ(gone->GetImageCacheRef(), broken);

    // A worker asks once the main thread made the tree.
    TOrderImageBase* fromWorker = nullptr;
    std::thread([&] { fromWorker = w->GetImgTooBig(); }).join();
    EXPECT_EQ(fromWorker, w->GetImgTooBig());
}

TEST_F(MainNavi, KioskModeComesFromTheConfiguration)
{
    fCfg->SetKVuseMode(Kiosk);
    auto w = Create();
    EXPECT_TRUE(w->IsKiosk());
    EXPECT_TRUE(w->RootFolder()->FolderFind("gallery:"));
    EXPECT_FALSE(w->RootFolder()->FolderFind("desktop:")) << "no home folders at a kiosk";
    fCfg->SetKVuseMode(Std);
    EXPECT_FALSE(w->IsKiosk());
}

TEST_F(MainNavi, ClosingAsksFirstAndClosesOnlyOnYes)
{
    auto w = Create();
    w->Show();
    w->Close();
    ASSERT_TRUE(w->MsgBox().IsOpen());
    EXPECT_EQ(w->MsgBox().Title(), "Question ?");
    EXPECT_EQ(w->MsgBox().Text(), "Do you really want to exit Lumacraft application ?");
    EXPECT_TRUE(w->Visible());

    w->MsgBox().Answer(false);
    EXPECT_FALSE(w->MsgBox().IsOpen());
    EXPECT_TRUE(w->Visible());
    EXPECT_FALSE(w->isCloseAsked());

    w->Close();
    w->MsgBox().Answer(true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return !w->Visible(); }));
    EXPECT_TRUE(w->isCloseAsked());
    EXPECT_FALSE(w->MsgBox().IsOpen()); // the second close did not ask again
    EXPECT_EQ(fLog.Count("TMainNavi.FormClose called"), 1);
}

TEST_F(MainNavi, DestructionWaitsForTheRunningTaskWhichStillReachesTheWindow)
{
    auto w = Create();
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> guiTaskRan{false};
    TMainNavi* window = w.get();
    w->WebSvcAddCall([&] {
        started = true;
        while (!window->TaskShouldStop())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawCancel = true;
        // While the web-service queue stops, the GUI queue and the bitmap
        // cache are still there.
        window->GuiQueueAddCall([&] { guiTaskRan = true; }, false, {});
        window->OrderBitmapCache().ClearAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = true;
    });
    w->GuiQueueAddCall([&] { guiTaskRan = true; }, true, {});
    ASSERT_TRUE(PumpUntil(*w, [&] { return started.load(); }));
    guiTaskRan = false;
    w->closeConfirmed();
    w.reset();

    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(guiTaskRan); // queued during the shutdown, never run on a dying window
    const QString log = fLog.Text();
    const qsizetype destroyAt = log.indexOf("TMainNavi.FormDestroy called");
    ASSERT_GE(destroyAt, 0);
    EXPECT_GT(log.indexOf(".Destroy(2) called", destroyAt), destroyAt) << qPrintable(log);
    EXPECT_FALSE(Application().OnIdle);
    EXPECT_FALSE(Application().OnException);
}

TEST_F(MainNavi, AFailedCreationStepIsLoggedAndTheHalfBuiltWindowIsTakenDown)
{
    TMainNavi::TOptions options;
    options.connecStepForm = fDir.filePath(QStringLiteral("missing/TabItem_0100connec.json"));
    EXPECT_THROW(Create(options), Exception);
    const QString log = fLog.Text();
    EXPECT_EQ(fLog.Count("TMainNavi.FormCreate"), 2) << qPrintable(log); // the start, then the failure
    EXPECT_TRUE(log.contains("missing/TabItem_0100connec.json"));
    EXPECT_TRUE(log.contains("TMainNavi.FormDestroy called"));
    EXPECT_FALSE(Application().OnIdle);
    EXPECT_FALSE(Application().OnException);
}

TEST_F(MainNavi, FailuresOnTheMainThreadAreLoggedAndShown)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName(); })) << qPrintable(fLog.Text());

    // A GUI task that fails, run by the queue timer.
    w->GuiQueueAddCall([] { throw Exception(QStringLiteral("the task broke")); }, false, {});
    w->TimerQueue().Tick();
    ASSERT_TRUE(w->MsgBox().IsOpen());
    EXPECT_EQ(w->MsgBox().Title(), "Error !");
    EXPECT_TRUE(w->MsgBox().Text().contains("the task broke"));
    EXPECT_EQ(fLog.Count("the task broke"), 1);
    w->MsgBox().Answer(true);

    // An exception that reaches the message loop (a timer handler's).
    Application().HandleException(w.get(), std::make_exception_ptr(Exception(QStringLiteral("the timer broke"))));
    ASSERT_TRUE(w->MsgBox().IsOpen());
    EXPECT_TRUE(w->MsgBox().Text().contains("the timer broke"));
}

TEST_F(MainNavi, EnterMovesOnCtrlTabIsSwallowedAndCtrlKActsByTheKeyHeldWithIt)
{
    auto w = Create();
    auto down = [&](quint16 key, TShiftState shift) {
        QChar ch;
        w->OnKeyDown(w.get(), key, ch, shift);
        return key;
    };
    auto up = [&](quint16 key) {
        QChar ch;
        w->OnKeyUp(w.get(), key, ch, {});
    };
    EXPECT_EQ(down(vk::Return, {}), vk::Tab);
    EXPECT_EQ(down(vk::Return, TShiftFlag::Shift), vk::Tab);
    EXPECT_EQ(down(vk::Return, TShiftFlag::Ctrl), vk::Return);
    EXPECT_EQ(down(vk::Tab, TShiftFlag::Ctrl), 0);
    EXPECT_EQ(down(vk::Tab, TShiftFlag::Ctrl | TShiftFlag::Shift), vk::Tab);

    // Ctrl+K alone, or with a key of no entry: nothing.
    down('K', TShiftFlag::Ctrl);
    up('K');
    down('Q', TShiftFlag::Ctrl);
    down('K', TShiftFlag::Ctrl);
    up('K');
    up('Q');
    EXPECT_FALSE(w->MsgBox().IsOpen());

    // The first entry of the table wins; what it does is shown when it fails.
    down('Z', TShiftFlag::Ctrl);
    down('L', TShiftFlag::Ctrl);
    down('K', TShiftFlag::Ctrl);
    ASSERT_TRUE(w->MsgBox().IsOpen());
    EXPECT_TRUE(w->MsgBox().Text().contains("ExportDevLangToXmlFile: not available yet")) << qPrintable(w->MsgBox().Text());
    w->MsgBox().Answer(true);
    up('L');
    up('K');
    down('K', TShiftFlag::Ctrl);
    ASSERT_TRUE(w->MsgBox().IsOpen());
    EXPECT_TRUE(w->MsgBox().Text().contains("ActionClearCacheExecute: not available yet"));
}

TEST_F(MainNavi, TenQuickClicksOnTheTitleAskForTheMaintenancePopup)
{
    auto w = Create();
    auto* title = dynamic_cast<TControl*>(w->FindComponent("LayoutBarTitle"));
    ASSERT_NE(title, nullptr);
    for (int i = 0; i < 9; ++i)
        i % 2 ? title->OnDblClick(title) : title->Click();
    EXPECT_EQ(w->HiddenPanelClickCount(), 9);
    EXPECT_TRUE(w->TimerPopUpHiddenClick().Enabled());
    EXPECT_EQ(w->TimerPopUpHiddenClick().Interval(), 2000);
    // A pause of 2000 ms: the count starts again and nothing opens.
    w->TimerPopUpHiddenClick().Tick();
    EXPECT_FALSE(w->TimerPopUpHiddenClick().Enabled());
    title->Click();
    EXPECT_EQ(w->HiddenPanelClickCount(), 1);
    EXPECT_FALSE(w->MsgBox().IsOpen());

    for (int i = 1; i < 10; ++i)
        title->Click();
    EXPECT_EQ(w->HiddenPanelClickCount(), 0);
    EXPECT_FALSE(w->TimerPopUpHiddenClick().Enabled());
    ASSERT_TRUE(w->MsgBox().IsOpen());
    EXPECT_TRUE(w->MsgBox().Text().contains("TCtrlPopupHiddenBck: not available yet"));
}

TEST_F(MainNavi, TheTopBarShrinksWithAWindowNarrowerThanItsReference)
{
    auto w = Create();
    auto* bar = dynamic_cast<TControl*>(w->FindComponent("TopToolBar"));
    ASSERT_NE(bar, nullptr);
    const struct {
        float width;
        double scale;
    } cases[] = {{1300, 1.0}, {1205, 1.0}, {1000, 995.0 / 1200}, {700, 695.0 / 1200}, {1300, 1.0}};
    for (const auto& c : cases) {
        w->SetClientSize(c.width, 700);
        w->Realign();
        EXPECT_NEAR(bar->Scale().x(), c.scale, 1e-4) << c.width;
        EXPECT_NEAR(bar->Scale().y(), c.scale, 1e-4) << c.width;
    }
}

TEST_F(MainNavi, AConfigurationThatFailedToLoadIsShownBeforeTheStart)
{
    QTemporaryDir dir;
    const QString cfgPath = dir.filePath(QStringLiteral("Lumacraft.kvcfg"));
    {
        QFile f(cfgPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<not a configuration");
    }
    TConfig::TEnvironment env;
    env.args = {QStringLiteral("cfg=") + cfgPath};
    env.programFolder = dir.filePath(QStringLiteral("program"));
    env.registerFileTypes = false;
    env.refreshDesktopDatabases = false;
    TConfig broken(env);
    ASSERT_FALSE(broken.IOerrorMsg().isEmpty());

    auto w = TMainNavi::Create(broken);
    ASSERT_TRUE(w->MsgBox().IsOpen());
    EXPECT_TRUE(w->MsgBox().Text().startsWith("Configuration file problem :\r\n"));
    // The start goes on only once the box is closed.
    for (int i = 0; i < 5; ++i)
        w->TimerQueue().Tick();
    EXPECT_EQ(ActiveTabName(*w), "TabItem_0000appStart");
    w->MsgBox().Answer(true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName(); })) << qPrintable(fLog.Text());
}

} // namespace
