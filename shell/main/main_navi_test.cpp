/*
 * Drives a main window against a simulated laboratory and checks start-up, shutdown, failures,
 * keys, the step workflow and the connection. A window made by Create() takes its settings from
 * fCfg; PumpUntil runs its loop until a condition holds, and the outcome is read from the active
 * tab, the message box or the log text in fLog. Work moves between a web-service worker and a GUI
 * queue run by a timer, so a request shows its effect only after pumping. The configuration
 * outlives the window, which lets a test close one window and open another on the same settings.
 * Process-wide settings such as the transfer salt, the social network hosts and the default locale
 * are put back by the tests that change them.
 */
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/net/net_transfer.h"
#include "labservice/soap/wvx_lab_client.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/products/product_size_text.h"
#include "platform/gui/application.h"
// The kiosk window starts the phones and cameras source, and with it libgphoto2.
#include "platform/devices/testsupport/gphoto_leak_suppressions.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/vkb_number_pad.h"
#include "platform/gui/svg_image.h"
#include "shell/main/keyboard_choice.h"
#include "shell/companion/self_update.h"
#include "shell/frame/ctrl_step_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/workflow/breadcrumb.h"
#include "shell/workflow/step_registry.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/root/kvfs_folder_root.h"
#include "sources/social/kvfs_facebook.h"
#include "sources/social/facebook_settings.h"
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
class MainNavi : public TStationWindowTest
{
};

// Nothing is pumped between Create and the first checks, so they see the window before its queued
// start-up work has run. The page may change only after that.
TEST_F(MainNavi, CreationShowsTheStartPageThenTheConnectionStepAndReachesTheLab)
{
    auto w = Create();
    EXPECT_EQ(w->Caption(), TAppTools::GetAppNameStr() + " " + TAppTools::GetAppVersionStr());
    EXPECT_EQ(ActiveTabName(*w), "TabItem_0000appStart");
    for (const char* name : {"ActionStartAgain", "ActionCart", "ActionDisconnect", "ActionLangKiosk"}) {
        auto* action = dynamic_cast<TAction*>(w->FindComponent(QLatin1String(name)));
        ASSERT_NE(action, nullptr) << name;
        // Both flags have to be off: an action that is hidden but still enabled fails here as
        // well.
        EXPECT_FALSE(action->Visible() || action->Enabled()) << name;
    }
    for (const char* name :
         {"PanelPopUpMsgBox", "PanelPopupLangText", "LayoutWaiting", "gbConnecSteps", "PanelPopUpWebBrowser"}) {
        auto* c = dynamic_cast<TControl*>(w->FindComponent(QLatin1String(name)));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->Visible()) << name;
    }
    // The parts the social network's login popup binds.
    for (const char* name : {"gbPopUpWebBrowser", "lblPopUpWebBrowserStatus", "layPopUpWebBrowserBtn", "btnPopUpWebBrowserCancel",
                             "btnPopUpWebBrowserAccept", "layPopUpWebBrowserContent"})
        EXPECT_NE(w->FindComponent(QLatin1String(name)), nullptr) << name;
    // The queue timer beats twice a second; a tick of it is what runs the queued GUI tasks.
    EXPECT_EQ(w->TimerQueue().Interval(), 500);
    EXPECT_TRUE(w->TimerQueue().Enabled());
    EXPECT_EQ(w->TimerBackupAuto().Interval(), 15000);
    EXPECT_TRUE(w->TimerBackupAuto().Enabled());

    // The start page gives way to the connection step through the GUI queue.
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName(); })) << qPrintable(fLog.Text());
    // The tab can be the right one while the window is still busy, so readiness is awaited
    // separately.
    EXPECT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));

    // The worker's proxy is the one WebSvcInit set up on the configured server.
    std::promise<QString> version;
    // The promise carries either the version or the exception from the worker to the main thread.
    // The task writes to it through a reference, so the test waits for the answer before it goes
    // on.
    auto answered = version.get_future();
    w->WebSvcAddCall([&] {
        try {
            version.set_value(w->WebSvcQueue().GetWebSvcWVX()->GetVersion());
        } catch (...) {
            // answered.get() throws this again on the main thread, so a failed call shows its own
            // reason instead of a time-out.
            version.set_exception(std::current_exception());
        }
    });
    // A wait of zero seconds only polls. A blocking get() at this place would stop the pumping of
    // the window while the worker is busy.
    ASSERT_TRUE(PumpUntil(*w, [&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_FALSE(answered.get().isEmpty());
    EXPECT_EQ(fLog.Count("Connecting to webService: " + fLab.ServiceUrl()), 1) << qPrintable(fLog.Text());
    // The window itself holds no proxy.
    try {
        w->GetWebSvcWVX();
        ADD_FAILURE() << "a proxy on the main thread";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TMainNavi.GetWebSvcWVX: not implemented");
    }
}

// The simulator follows the station's configuration: a station whose salt
// is configured reaches the laboratory's transfer with it.
TEST_F(MainNavi, TheSimulatorTakesTheSaltOfTheStationsConfiguration)
{
    // The salt belongs to TNetTransfer as a class, not to one transfer, so it would carry over
    // into other tests of the process. It is saved here and put back in the last line.
    const QString saved = TNetTransfer::CredentialSalt();
    fCfg->SetTransferCredentialSalt(QStringLiteral("pepper"));
    LabFromStationConfig();
    // One transfer object serves both halves of the test: it lists the folder under the configured
    // salt, and again after the configuration and the simulator went back to the built-in one.
    TNetTransfer transfer("http", fLab.Address(), TLabSimFixture::kLogin, QString::fromUtf8(TLabSimFixture::kPassword));
    EXPECT_EQ(transfer.DirectoryList("", false), QStringList());
    fCfg->SetTransferCredentialSalt({});
    LabFromStationConfig();
    EXPECT_EQ(transfer.DirectoryList("", false), QStringList()) << "the built-in salt is the laboratory's";
    TNetTransfer::SetCredentialSalt(saved);
}

TEST_F(MainNavi, SizeLabelsComeFromTheWindowAlsoThroughTheWebServiceQueue)
{
    auto w = Create();
    Tirage2 print;
    print.SetLargeur(15); // wider than long: shown smaller side first
    print.SetLongueur(10);
    print.SetPrefixe(QStringLiteral("Classic"));
    AlbumPhotographe2 book;
    // Page sizes count in millimetres and are shown in centimetres with one decimal: 300 becomes
    // 30.0 and 215 becomes 21.5. The print above is in whole centimetres already.
    book.SetLargeurPage(300);
    book.SetHauteurPage(215);
    // The same print has two labels: plm_std gives the bare numbers, plm_full adds spaces and the
    // unit. The prefix follows in both.
    EXPECT_EQ(w->printFmtSizeLabel(&print, nullptr, plm_std), "10x15 Classic");
    // The queue object answers with the same labels as the window, so code that holds just the
    // queue can ask for them.
    EXPECT_EQ(w->WebSvcQueue().printFmtSizeLabel(&print, nullptr, plm_full), "10 x 15 cm Classic");
    EXPECT_EQ(w->WebSvcQueue().albumFmtSizeLabel(&book), "30.0 x 21.5 cm");
    // A null record is an error, not an empty label, for prints and for books.
    EXPECT_THROW(w->printFmtSizeLabel(nullptr, nullptr, plm_std), Exception);
    EXPECT_THROW(w->albumFmtSizeLabel(nullptr), Exception);
}

TEST_F(MainNavi, StoredOrderPicturesComeThroughThePictureSources)
{
    auto w = Create();
    // The window keeps this picture and returns the same pointer on a second call, so it must not
    // go into an owning pointer as the reloaded picture below does.
    TOrderImageBase* broken = w->GetImgNotFound();
    ASSERT_TRUE(broken);
    EXPECT_EQ(w->GetImgNotFound(), broken) << "one placeholder for the whole run";
    EXPECT_NE(w->GetImgTooBig(), broken);
    EXPECT_EQ(w->RootFolder()->ImageCachePath(), fCfg->CalcImagesCachePath());

    // The caller owns the reloaded picture, hence the unique_ptr. The stick it came from is not
    // mounted, yet an object comes back: invalid, with its identifier unchanged so the order still
    // knows which picture it meant, and with the shared placeholder as its cached image.
    std::unique_ptr<TOrderImageBase> gone(w->OrderImageReload("root:\\/media/pulled\\DCIM\\p.jpg", "p", "USB"));
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->IsImageValid());
    EXPECT_EQ(gone->ImageID(), "root:\\/media/pulled\\DCIM\\p.jpg");
    EXPECT_EQ(gone->GetImageCacheRef(), broken);

    // A worker asks once the main thread made the tree.
    TOrderImageBase* fromWorker = nullptr;
    // join() comes before the comparison, so the worker has written the pointer and the two
    // threads do not ask at the same time.
    std::thread([&] { fromWorker = w->GetImgTooBig(); }).join();
    EXPECT_EQ(fromWorker, w->GetImgTooBig());
}

TEST_F(MainNavi, KioskModeComesFromTheConfiguration)
{
    // The mode is set before the window exists because the set of folders below its root, checked
    // further down, depends on it.
    fCfg->SetKVuseMode(Kiosk);
    auto w = Create();
    EXPECT_TRUE(w->IsKiosk());
    EXPECT_TRUE(w->RootFolder()->FolderFind("gallery:"));
    EXPECT_TRUE(std::dynamic_pointer_cast<IKVfsFacebookRoot>(w->RootFolder()->FolderFind("facebook:")))
        << "the social network's accounts hang below the window's root";
    EXPECT_TRUE(w->RootFolder()->FolderFind("wpd:")) << "phones and cameras at a kiosk";
    EXPECT_FALSE(w->RootFolder()->FolderFind("desktop:")) << "no home folders at a kiosk";
    // IsKiosk reads the mode as it stands now: a change in the configuration is seen at once,
    // without a new window.
    fCfg->SetKVuseMode(Std);
    EXPECT_FALSE(w->IsKiosk());
}

TEST_F(MainNavi, TheWindowHostsTheNumberPadWithItsPicturesWhileItLives)
{
    {
        // The inner scope ends the window's life before the last check. Locals go in reverse
        // order, so the pad and this reference to the provider are released before the window.
        auto w = Create();
        const auto provider = std::dynamic_pointer_cast<TVkbProvider>(GetVirtualKeyboardProvider());
        ASSERT_NE(provider, nullptr);
        EXPECT_EQ(provider->mainFrame(), w.get());
        const auto pad = provider->VkbCreate(nullptr, QRect(100, 100, 200, 40), TVirtualKeyboardType::PhonePad, 0);
        auto* numberPad = dynamic_cast<TVkbInstanceNumberPad*>(pad.get());
        ASSERT_NE(numberPad, nullptr);
        numberPad->VkbRestore(nullptr);
        // The pictures are looked up as style resources of the keys, so the pending styles have to
        // be applied first; otherwise there might be no image to find.
        ApplyPendingStyles(w.get());
        for (const char* key : {"X", "T"}) {
            TButton* button = numberPad->Key(QLatin1String(key));
            ASSERT_NE(button, nullptr) << key;
            auto* image = button->FindStyleResource<TRSSVGImage>(QStringLiteral("image"));
            ASSERT_NE(image, nullptr) << key;
            // Finding the image element is not enough: without a document the key would be drawn
            // with no picture.
            EXPECT_NE(image->SVGDocument(), nullptr) << key;
        }
        numberPad->VkbClose(nullptr);
    }
    EXPECT_EQ(GetVirtualKeyboardProvider(), nullptr) << "the provider goes with the window";
}

// Close() on its own merely opens the question. The window stays visible and isCloseAsked() stays
// false until the first button answers yes.
TEST_F(MainNavi, ClosingAsksFirstAndClosesOnlyOnYes)
{
    auto w = Create();
    w->Show();
    w->Close();
    ASSERT_TRUE((w->MsgBox() != nullptr));
    EXPECT_EQ(w->MsgBox()->Title(), "Question ?");
    EXPECT_EQ(w->MsgBox()->Message(), "Do you really want to exit Lumacraft application ?");
    EXPECT_TRUE(w->Visible());

    // The second button is the refusal. It has to leave the window as if nothing had been asked,
    // so that a later Close() asks again.
    w->MsgBox()->ButtonPopUpMsgBox2Click();
    EXPECT_FALSE((w->MsgBox() != nullptr));
    EXPECT_TRUE(w->Visible());
    EXPECT_FALSE(w->isCloseAsked());

    w->Close();
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // The close is not finished inside the click; the window disappears while the loop is pumped.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !w->Visible(); }));
    EXPECT_TRUE(w->isCloseAsked());
    EXPECT_FALSE((w->MsgBox() != nullptr)); // the second close did not ask again
    EXPECT_EQ(fLog.Count("TMainNavi.FormClose called"), 1);
}

// The worker's task runs on until it sees the stop request, then still uses the window's GUI queue
// and bitmap cache. The destructor therefore has to stop the worker first and take those two down
// afterwards.
TEST_F(MainNavi, DestructionWaitsForTheRunningTaskWhichStillReachesTheWindow)
{
    auto w = Create();
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> guiTaskRan{false};
    // The task goes through a plain pointer because reset() empties the unique_ptr before it
    // deletes the window. A call through w on the worker would then go through null in the middle
    // of the shutdown.
    TMainNavi* window = w.get();
    w->WebSvcAddCall([&] {
        started = true;
        // The task ends by asking, not by being killed: it polls every 5 ms until the shutdown
        // raises the stop request.
        while (!window->TaskShouldStop())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sawCancel = true;
        // While the web-service queue stops, the GUI queue and the bitmap
        // cache are still there.
        window->GuiQueueAddCall([&] { guiTaskRan = true; }, false, {});
        window->OrderBitmapCache().ClearAll();
        // Keeps the task alive for another 100 ms after it saw the request. A destructor that did
        // not wait for it would return with ended still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = true;
    });
    w->GuiQueueAddCall([&] { guiTaskRan = true; }, true, {});
    ASSERT_TRUE(PumpUntil(*w, [&] { return started.load(); }));
    // The first GUI task may have run while the window was pumped. With the flag cleared, the
    // check at the end speaks about what happens from here on.
    guiTaskRan = false;
    // Confirms the close directly, without the question box, so that reset() meets a window that
    // is already allowed to go.
    w->closeConfirmed();
    w.reset();

    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(guiTaskRan); // queued during the shutdown, never run on a dying window
    const QString log = fLog.Text();
    const qsizetype destroyAt = log.indexOf("TMainNavi.FormDestroy called");
    ASSERT_GE(destroyAt, 0);
    // The search starts at the FormDestroy line, so the order counts: a Destroy(2) line written
    // earlier would not be found, and the result of -1 would fail the comparison.
    EXPECT_GT(log.indexOf(".Destroy(2) called", destroyAt), destroyAt) << qPrintable(log);
    // The application object outlives the window. A handler left in it would be called later on a
    // window that no longer exists.
    EXPECT_FALSE(Application().OnIdle);
    EXPECT_FALSE(Application().OnException);
}

TEST_F(MainNavi, AFailedCreationStepIsLoggedAndTheHalfBuiltWindowIsTakenDown)
{
    TMainNavi::TOptions options;
    // Points the connection step at a form file in a folder that does not exist, which makes
    // creation fail when the window already has part of its contents.
    options.connecStepForm = fDir.filePath(QStringLiteral("missing/TabItem_0100connec.json"));
    EXPECT_THROW(Create(options), Exception);
    const QString log = fLog.Text();
    EXPECT_EQ(fLog.Count("TMainNavi.FormCreate"), 2) << qPrintable(log); // the start, then the failure
    EXPECT_TRUE(log.contains("missing/TabItem_0100connec.json"));
    // The exception reaches the caller, but the window's own teardown has run before that, as the
    // log line and the two released application handlers show.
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
    // Ticks by hand instead of waiting for the interval. The exception of the task does not leave
    // Tick(): it ends in the log and in the box, and the timer's caller goes on.
    w->TimerQueue().Tick();
    ASSERT_TRUE((w->MsgBox() != nullptr));
    EXPECT_EQ(w->MsgBox()->Title(), "Error !");
    EXPECT_TRUE(w->MsgBox()->Message().contains("the task broke"));
    // The error line, then the box's own line as it opens.
    EXPECT_EQ(fLog.Count("the task broke"), 2);
    EXPECT_EQ(fLog.Count("TCtrlPopupMsgBox.OnOpen: title=Error !, message="), 1);
    // The first box is closed before the next failure, so the box found afterwards can only belong
    // to that one.
    w->MsgBox()->ButtonPopUpMsgBox1Click();

    // An exception that reaches the message loop (a timer handler's).
    Application().HandleException(w.get(), std::make_exception_ptr(Exception(QStringLiteral("the timer broke"))));
    ASSERT_TRUE((w->MsgBox() != nullptr));
    EXPECT_TRUE(w->MsgBox()->Message().contains("the timer broke"));
}

TEST_F(MainNavi, EnterMovesOnCtrlTabIsSwallowedAndCtrlKActsByTheKeyHeldWithIt)
{
    auto w = Create();
    // Sends a key press and returns what the handler made of the key. The handler takes the key by
    // reference: another value replaces it, and 0 means that nobody else gets to see it.
    auto down = [&](quint16 key, TShiftState shift) {
        QChar ch;
        w->OnKeyDown(w.get(), key, ch, shift);
        return key;
    };
    // The window remembers which keys are down, so releases matter: a key that is not released
    // here still counts at the next Ctrl+K.
    auto up = [&](quint16 key) {
        QChar ch;
        w->OnKeyUp(w.get(), key, ch, {});
    };
    // Return and Shift+Return become Tab and move the focus on, while Ctrl+Return stays what it
    // is. Ctrl+Tab is swallowed, but with Shift added it passes unchanged.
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
    EXPECT_FALSE((w->MsgBox() != nullptr));

    // The translations work only for developers and support.
    down('L', TShiftFlag::Ctrl);
    down('K', TShiftFlag::Ctrl);
    ASSERT_TRUE((w->MsgBox() != nullptr));
    EXPECT_EQ(w->MsgBox()->Message(), "This is only possible in the developer or debug mode.");
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    up('L');
    up('K');
    // The same key combination is tried again after the switch; the mode is looked up when the
    // keys are pressed, so the open window follows it.
    fCfg->SetDevMode(true);

    // The first entry of the table wins; what it does is shown when it fails.
    down('Z', TShiftFlag::Ctrl);
    down('L', TShiftFlag::Ctrl);
    // Z and L are both down now. Z was pressed first, yet K acts for L, so the order in the table
    // decides and not the order of the presses.
    down('K', TShiftFlag::Ctrl);
    ASSERT_TRUE((w->MsgBox() != nullptr));
    EXPECT_TRUE(w->MsgBox()->Message().contains("ExportDevLangToXmlFile: not available yet")) << qPrintable(w->MsgBox()->Message());
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // L and K are released but Z is not. The next Ctrl+K therefore finds Z alone and runs its
    // entry, which clears the caches.
    up('L');
    up('K');
    down('K', TShiftFlag::Ctrl);
    ASSERT_TRUE((w->MsgBox() != nullptr));
    // Clearing the caches tells it as a warning.
    EXPECT_EQ(w->MsgBox()->Message(), "Cache cleared !");
    EXPECT_EQ(w->MsgBox()->Title(), "Warning");
}

TEST_F(MainNavi, TenQuickClicksOnTheTitleAskForTheMaintenancePopup)
{
    auto w = Create();
    auto* title = dynamic_cast<TControl*>(w->FindComponent("LayoutBarTitle"));
    ASSERT_NE(title, nullptr);
    // Fast clicking arrives as a mix of single and double clicks, and each event counts once. The
    // indexes 0 to 8 give five clicks and four double clicks, nine in total.
    for (int i = 0; i < 9; ++i)
        i % 2 ? title->OnDblClick(title) : title->Click();
    EXPECT_EQ(w->HiddenPanelClickCount(), 9);
    EXPECT_TRUE(w->TimerPopUpHiddenClick().Enabled());
    EXPECT_EQ(w->TimerPopUpHiddenClick().Interval(), 2000);
    // A pause of 2000 ms: the count starts again and nothing opens.
    w->TimerPopUpHiddenClick().Tick();
    // The pause also stops the timer; the next click starts both the count and the timer again.
    EXPECT_FALSE(w->TimerPopUpHiddenClick().Enabled());
    title->Click();
    EXPECT_EQ(w->HiddenPanelClickCount(), 1);
    EXPECT_FALSE((w->MsgBox() != nullptr));

    // Starts at 1 because one click was already counted after the pause: nine more make ten. The
    // tenth sets the count back to 0, stops the timer and asks for the popup.
    for (int i = 1; i < 10; ++i)
        title->Click();
    EXPECT_EQ(w->HiddenPanelClickCount(), 0);
    EXPECT_FALSE(w->TimerPopUpHiddenClick().Enabled());
    ASSERT_TRUE((w->MsgBox() != nullptr));
    EXPECT_TRUE(w->MsgBox()->Message().contains("TCtrlPopupHiddenBck: not available yet"));
}

TEST_F(MainNavi, TheTopBarShrinksWithAWindowNarrowerThanItsReference)
{
    auto w = Create();
    auto* bar = dynamic_cast<TControl*>(w->FindComponent("TopToolBar"));
    ASSERT_NE(bar, nullptr);
    const struct {
        float width;
        // The scale is the window width less 5, divided by 1200, and at most 1. At 1205 it is
        // exactly 1; at 1000 it is 995 / 1200, about 0.829. The last case returns to 1300 to show
        // that a shrunken bar grows back to full size.
        double scale;
    } cases[] = {{1300, 1.0}, {1205, 1.0}, {1000, 995.0 / 1200}, {700, 695.0 / 1200}, {1300, 1.0}};
    for (const auto& c : cases) {
        w->SetClientSize(c.width, 700);
        w->Realign();
        EXPECT_NEAR(bar->Scale().x(), c.scale, 1e-4) << c.width;
        // Both directions use the same factor, so the bar is not distorted.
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
    // Keeps the test from touching the file types and desktop databases of the machine it runs on.
    env.registerFileTypes = false;
    env.refreshDesktopDatabases = false;
    // Declared before the window because the window works on this object: locals are destroyed in
    // reverse order, so the configuration goes last.
    TConfig broken(env);
    // A file that cannot be parsed does not make the constructor throw. The reason is kept as
    // text, and the window shows it.
    ASSERT_FALSE(broken.IOerrorMsg().isEmpty());

    auto w = TMainNavi::Create(broken);
    ASSERT_TRUE((w->MsgBox() != nullptr));
    EXPECT_TRUE(w->MsgBox()->Message().startsWith("Configuration file problem :\r\n"));
    // The start goes on only once the box is closed.
    for (int i = 0; i < 5; ++i)
        w->TimerQueue().Tick();
    // Five ticks would have been enough chances for the queued start to run; the open box holds it
    // back.
    EXPECT_EQ(ActiveTabName(*w), "TabItem_0000appStart");
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName(); })) << qPrintable(fLog.Text());
}

// ------------------------------------------------------------------ workflow

// A step whose screen fails as the test asks.
class TTestStep : public TCtrlStepBase
{
public:
    // Shared between the test and the steps it has registered. A step keeps a pointer to it and
    // nothing more, so the counters add up over several controllers of one step and can be read
    // after a controller is gone. The object must outlive the window, which is why the tests
    // declare it first.
    struct TFaults
    {
        bool failOpen = false;
        bool failLeave = false;
        QString field; // bound besides the base's, when set
        int opened = 0;
        int closed = 0;
        std::vector<float> resized; // the tab control's width at each OnStepResize
    };
    TTestStep(IMainFrame* main, TControl* page, TFaults* faults) : TCtrlStepBase(main, page), fFaults(faults) {}
    QString ClassName() const override { return QStringLiteral("TCtrlTestStep"); }
    void OnOpen(IMainFrame*) override
    {
        // Counted before the possible exception, so an opening that fails shows up as opened too.
        ++fFaults->opened;
        if (fFaults->failOpen)
            throw Exception(QStringLiteral("the step failed to open"));
    }
    void OnClose() override { ++fFaults->closed; }
    // Records the width that the step sees at the moment of the call, so a test can tell whether
    // the layout of the tab control was already up to date.
    void OnStepResize(TControl* tabControl) override { fFaults->resized.push_back(tabControl->Width()); }
    void OnStepNext() override
    {
        // Throwing here is how a step refuses to be left. It happens before OnClose, so the step
        // is still whole afterwards.
        if (fFaults->failLeave)
            throw Exception(QStringLiteral("the step refuses to be left"));
    }
    bool hasActionNext() override { return true; }
    bool hasActionPrevious() override { return true; }

protected:
    void BindFields(TFieldBinder& b) override
    {
        // The fields of the base class are bound first, as for a real step. The extra name comes
        // on top, so a failure can be traced to that name alone.
        TCtrlStepBase::BindFields(b);
        if (!fFaults->field.isEmpty())
            b.Bind(fBound, fFaults->field);
    }

private:
    TFaults* fFaults;
    // Just a target for the binding; the step does nothing with it.
    TControl* fBound = nullptr;
};

class Workflow : public MainNavi
{
protected:
    // The registry does not belong to a window, and the factories in it hold pointers to fault
    // objects that ended with the test body. They are taken out here so that a later window cannot
    // call them.
    void TearDown() override
    {
        for (TWorkflowStep s : fRegistered)
            UnregisterStepClass(s);
    }
    // Replaces the controller of one workflow step. The factory runs when the window opens that
    // step, so this has to be called before the step is reached.
    void Register(TWorkflowStep step, TTestStep::TFaults* faults)
    {
        // The lambda copies the pointer, not the faults: switches set by the test after this call
        // still reach the step.
        RegisterStepClass(step, [faults](IMainFrame* main, TTabItem* page) {
            return TCtrlCommonBase::Create<TTestStep>(main, static_cast<TControl*>(page), faults);
        });
        fRegistered.push_back(step);
    }
    // The window on its connection step.
    std::unique_ptr<TMainNavi> Started()
    {
        auto w = Create();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot be
        // used in a function that returns one.
        EXPECT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsConnec && w->IsGuiReady(); }))
            << qPrintable(fLog.Text());
        return w;
    }
    // Waits for the page and for a ready window together. Going on as soon as the page shows could
    // send the next request into a move that has not finished.
    static bool Settled(TMainNavi& w, const char* page)
    {
        return PumpUntil(w, [&] { return ActiveTabName(w) == QLatin1String(page) && w.IsGuiReady(); });
    }
    static TControl* Control(TMainNavi& w, const char* name)
    {
        // Gives null both for an unknown name and for a component that is not a control, so a
        // misspelt name is not told apart from a wrong type.
        return dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name)));
    }

    std::vector<TWorkflowStep> fRegistered;
};

TEST_F(Workflow, ThePlaceholderStepsAreWalkedWithNextAndPrevious)
{
    auto w = Started();
    EXPECT_FALSE(Control(*w, "TabItem_0000appStart")->Visible());
    EXPECT_TRUE(Control(*w, "LayoutStepPlaceholder")->Visible());
    // A customer reads the translatable notice, never a class or page name.
    const QString notice = dynamic_cast<TText*>(Control(*w, "TextStepPlaceholder"))->Text();
    // The comparison uses the text table, not a literal, so it holds for whatever language is
    // loaded.
    EXPECT_EQ(notice, DefaultTexts().txFunctionNotYetSupported.Text());
    for (const QString& shown : {notice, dynamic_cast<TTabItem*>(Control(*w, "TabItem_8000shoppingCart"))->Text()})
        EXPECT_FALSE(shown.contains("TCtrl") || shown.contains("TabItem_")) << qPrintable(shown);
    EXPECT_TRUE(w->hasActionNextClick());
    EXPECT_EQ(w->TabControlMain().TabCount(), 51); // the start page, 49 steps, the gift categories

    // Without a workflow type the breadcrumb range stays hidden: home, then the checkout.
    const char* const forwards[] = {"TabItem_1000homeProducts", "TabItem_8000shoppingCart",
                                    "TabItem_8200customerDetails", "TabItem_z300recapOrder", "TabItem_z400sendImg"};
    // The way out uses the button on the page and the way back the window's action, so both
    // entrances to the workflow are walked.
    for (const char* page : forwards) {
        Control(*w, "ButtonStepPlaceholderNext")->Click();
        ASSERT_TRUE(Settled(*w, page)) << page << " / " << qPrintable(ActiveTabName(*w));
    }
    EXPECT_EQ(w->WorkflowStep(), wsImgSend);
    const char* const backwards[] = {"TabItem_z300recapOrder", "TabItem_8200customerDetails", "TabItem_8000shoppingCart",
                                     "TabItem_1000homeProducts", "TabItem_0100connec"};
    for (const char* page : backwards) {
        w->ActionPreviousClick();
        ASSERT_TRUE(Settled(*w, page)) << page << " / " << qPrintable(ActiveTabName(*w));
    }
    // Nothing before the connection step.
    w->ActionPreviousClick();
    ASSERT_TRUE(Settled(*w, "TabItem_0100connec"));
    // One start for the connection step, five on the way forward and five on the way back make 11.
    // The last request for a previous step may add another, hence the lower bound.
    EXPECT_GE(fLog.Count("Step starting : TCtrlStepPlaceholder"), 11);
}

TEST_F(Workflow, TwoQuickNextRequestsMoveOneStep)
{
    auto w = Started();
    // No pumping lies between the two calls, so the first has not been carried out when the second
    // arrives. Without protection the pair would end on the cart, two steps on.
    w->goWorkflowNext(false);
    w->goWorkflowNext(false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    EXPECT_EQ(ActiveTabName(*w), "TabItem_1000homeProducts");
}

TEST_F(Workflow, AJumpShowsItsStepAndAHideMarkAppliesOnlyAfterTheRequest)
{
    auto w = Started();
    EXPECT_FALSE(w->getWorkflowStepVisible(wsMediaGuidanceUsb));
    // A jump works for a step that is hidden at that moment and makes it visible, together with
    // the step that leads to it.
    w->goWorkflowStep(wsMediaGuidanceUsb, false, true);
    ASSERT_TRUE(Settled(*w, "TabItem_2200usb"));
    // Its path is shown with it.
    EXPECT_TRUE(w->getWorkflowStepVisible(wsTileChoiceSourceMedia));

    // Marked before the request: the request clears the mark.
    w->goWorkflowStep(wsShoppingCart, false, true);
    ASSERT_TRUE(Settled(*w, "TabItem_8000shoppingCart"));
    // The mark is set while no move is pending, so the following request clears it and the cart
    // stays visible.
    w->workflowStepCurrentHide();
    w->goWorkflowNext(false);
    ASSERT_TRUE(Settled(*w, "TabItem_8200customerDetails"));
    EXPECT_TRUE(w->getWorkflowStepVisible(wsShoppingCart));
    // Marked after it: the step left is hidden by the move.
    w->goWorkflowPrevious(false);
    // This time the move is already requested but not yet carried out, so the current step is
    // still the customer details. That step is hidden when the move leaves it, not the cart it
    // leads to.
    w->workflowStepCurrentHide();
    ASSERT_TRUE(Settled(*w, "TabItem_8000shoppingCart"));
    EXPECT_FALSE(w->getWorkflowStepVisible(wsCustomerDetails));
}

TEST_F(Workflow, AStepThatRefusesToBeLeftStaysOpen)
{
    TTestStep::TFaults home;
    // Set before the step opens, but of no effect until the window tries to leave it: the way to
    // the home step is not disturbed.
    home.failLeave = true;
    Register(wsTileChoiceHomeProducts, &home);
    auto w = Started();
    w->ActionNextClick();
    ASSERT_TRUE(Settled(*w, "TabItem_1000homeProducts"));
    const auto active = w->ActiveStep();
    w->ActionNextClick();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_TRUE(w->MsgBox()->Message().contains("the step refuses to be left"));
    EXPECT_EQ(ActiveTabName(*w), "TabItem_1000homeProducts");
    // The same controller is still active and has not been closed, so whatever the customer
    // entered in the step is kept. Compare the next test, where the controller is a new one.
    EXPECT_EQ(w->ActiveStep(), active);
    EXPECT_EQ(home.closed, 0);
    EXPECT_FALSE(w->TabControlMain().Enabled()); // the box holds the pages
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    EXPECT_TRUE(w->TabControlMain().Enabled());
}

TEST_F(Workflow, AStepThatFailsToOpenGivesWayToAFreshStepLeft)
{
    TTestStep::TFaults home;
    TTestStep::TFaults cart;
    cart.failOpen = true;
    Register(wsTileChoiceHomeProducts, &home);
    Register(wsShoppingCart, &cart);
    auto w = Started();
    w->ActionNextClick();
    ASSERT_TRUE(Settled(*w, "TabItem_1000homeProducts"));
    // Remembered to tell the old controller from the one made after the failure; the page name
    // alone would be the same for both.
    const auto first = w->ActiveStep();
    w->ActionNextClick();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_TRUE(w->MsgBox()->Message().contains("the step failed to open"));
    EXPECT_EQ(ActiveTabName(*w), "TabItem_1000homeProducts");
    EXPECT_NE(w->ActiveStep(), first); // a fresh controller
    EXPECT_EQ(w->WorkflowStep(), wsTileChoiceHomeProducts);
    // The order of events behind these counts: home opens, home closes as it is left, the cart
    // opens and fails, the cart is closed, home opens again. That gives home two openings and one
    // closing, and a step that failed to open still gets its OnClose.
    EXPECT_EQ(cart.opened, 1);
    EXPECT_EQ(cart.closed, 1); // the one that failed to open
    EXPECT_EQ(home.opened, 2);
    EXPECT_EQ(home.closed, 1);
    // The number in the log line tells the stages apart: 3 when OnOpen threw, as here, and 2 in
    // the test below, where the binding failed before it.
    EXPECT_EQ(fLog.Count("_tabControlMainChange(3)"), 1);
}

TEST_F(Workflow, AStepBoundToAComponentTheWindowLacksDoesNotOpen)
{
    TTestStep::TFaults cart;
    // A name that no component of the window carries. The binding fails on it while the step is
    // being set up.
    cart.field = QStringLiteral("ButtonNope");
    Register(wsShoppingCart, &cart);
    auto w = Started();
    w->ActionNextClick();
    ASSERT_TRUE(Settled(*w, "TabItem_1000homeProducts"));
    w->ActionNextClick();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_TRUE(w->MsgBox()->Message().contains(
        "TCtrlCommonBase.initFromMain / property ButtonNope of TCtrlTestStep not found in main frame"))
        << qPrintable(w->MsgBox()->Message());
    EXPECT_EQ(ActiveTabName(*w), "TabItem_1000homeProducts");
    // Binding comes before OnOpen, so a step that gets to OnOpen can rely on its fields.
    EXPECT_EQ(cart.opened, 0);
    EXPECT_EQ(fLog.Count("_tabControlMainChange(2)"), 1);
}

TEST_F(Workflow, AWorkflowTypeBringsItsBreadcrumbAndAnUnsupportedOneIsRefused)
{
    auto w = Started();
    ASSERT_NE(w->BreadCrumbBar(), nullptr);
    EXPECT_FALSE(w->getWorkflowBreadCrumbVisible());
    w->setWorkflowType(TWorkflowMediaSave);
    EXPECT_TRUE(w->getWorkflowBreadCrumbVisible());
    EXPECT_EQ(w->BreadCrumbBar()->Buttons().size(), 3u); // the home design: no source entry
    EXPECT_TRUE(w->getWorkflowStepVisible(wsProductChoiceMediaSave));
    EXPECT_THROW(w->setWorkflowType(TWorkflowGift), Exception);
    // A refused type does not leave the former one in place: the media type set above is gone, the
    // breadcrumb is empty and hidden, and the window has no workflow type.
    EXPECT_EQ(w->getWorkflowType(), TWorkflowNone);
    EXPECT_TRUE(w->BreadCrumbBar()->Buttons().empty());
    EXPECT_FALSE(w->getWorkflowBreadCrumbVisible());
}

// The window made narrower, then zoomed in: both reach the open step and the
// open message box, which shrinks its box into the room left.
TEST_F(Workflow, AResizeOrAZoomOfTheWindowLaysOutTheActiveStepAndTheOpenPopupsAgain)
{
    TTestStep::TFaults home;
    Register(wsTileChoiceHomeProducts, &home);
    auto w = Started();
    // A known width to start from. The box needs 575 with its margins, so at 1280 it is shown
    // unscaled.
    w->SetClientSize(1280, 800);
    w->ActionNextClick();
    ASSERT_TRUE(Settled(*w, "TabItem_1000homeProducts"));
    ASSERT_EQ(home.resized.size(), 1u); // as it opened
    w->ShowInfo(QStringLiteral("read me"), nullptr);
    ASSERT_NE(w->MsgBox(), nullptr);
    auto* box = Control(*w, "GroupBoxPopUpMsgBox");
    auto* tabs = &w->TabControlMain();
    // The starting point for the cases: the box is at full size, so any later shrinking comes from
    // the resize or the zoom.
    EXPECT_FLOAT_EQ(box->Scale().x(), 1);

    struct TCase
    {
        const char* name;
        std::function<void()> act;
        float boxRoom; // the message box's panel width, unscaled
    };
    // The cases build on each other: size and zoom stay as the case before left them. That is why
    // the third still counts with a zoom of 150 and the last with a width of 650.
    const TCase cases[] = {
        {"narrower", [&] { w->SetClientSize(800, 800); }, 800},
        {"zoomed in", [&] { w->SetZoomFactor(150); }, 800.0f / 1.5f},
        {"narrower still, zoomed", [&] { w->SetClientSize(650, 800); }, 650.0f / 1.5f},
        {"zoomed back", [&] { w->SetZoomFactor(100); }, 650},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = home.resized.size();
        const float tabsBefore = tabs->Width();
        c.act();
        // Guards the case itself: if the width did not change, the following checks would say
        // nothing about a new layout.
        ASSERT_NE(tabs->Width(), tabsBefore);
        // One change may lay out the step more than once, so the number of calls is not fixed. The
        // last recorded width has to be the final one.
        ASSERT_GT(home.resized.size(), before);
        EXPECT_FLOAT_EQ(home.resized.back(), tabs->Width());
        // The box is 535 wide with 40 of margin and is scaled down only when the room is smaller.
        // A room of 800 gives 1; 800 / 1.5 is 533.3 and gives about 0.93; 650 / 1.5 is 433.3 and
        // gives about 0.75; 650 gives 1 again.
        const float wanted = std::min(1.0f, c.boxRoom / (535 + 40));
        EXPECT_NEAR(box->Scale().x(), wanted, 0.01);
    }
    EXPECT_GE(fLog.Count("TMainNavi.TabControlMainResize(TCtrlTestStep): END"), 4);
    w->popupClose(nullptr);
}

TEST_F(Workflow, PopupLevelsComeFromWhereThePanelLies)
{
    auto w = Started();
    auto* msgPanel = Control(*w, "PanelPopUpMsgBox");
    // The level is the position of the panel among its siblings plus 1000, so a panel that lies
    // further up in the drawing order gets a higher level.
    EXPECT_EQ(w->calcPopupLevel(msgPanel), msgPanel->ChildIndex() + 1000);
    try {
        // The top bar lies in neither of the two permitted places. It gets an exception and not a
        // number that would sort wrongly.
        w->calcPopupLevel(Control(*w, "TopToolBar"));
        ADD_FAILURE() << "a level for the top bar";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "TMainNavi.calcPopupLevel: bg panel must be a direct child of TMainNavi or of LayoutAppTabContent");
    }
    // A cancellation without a message shows nothing and runs the procedure at once.
    bool ran = false;
    w->ShowEx(ECancel(QString()), [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(w->MsgBox(), nullptr);
    // A task waiting for no popup retries while one is open.
    w->ShowInfo(QStringLiteral("read me"), nullptr);
    // The check answers with an exception that asks for a retry, so the queued task is put off and
    // not reported as a failure.
    EXPECT_THROW(w->popupNoneCheck(), ETaskRetry);
    EXPECT_EQ(w->MsgBox()->Title(), "Information");
    w->popupClose(nullptr);
    EXPECT_NO_THROW(w->popupNoneCheck());
}

} // namespace

TEST_F(MainNavi, ComponentsAreFoundByNameWhateverTheCaseAndNoUpdateWaits)
{
    auto w = Create();
    QVariant found;
    ASSERT_TRUE(w->GetFieldValueByName(QStringLiteral("layoutappcontent"), found));
    // The value comes back as an untyped pointer inside the variant. The cast is right as long as
    // the pointer was stored as a TComponent*, which the comparison with FindComponent confirms.
    EXPECT_EQ(static_cast<TComponent*>(found.value<void*>()), w->FindComponent(QStringLiteral("LayoutAppContent")));
    EXPECT_FALSE(w->GetFieldValueByName(QStringLiteral("NoSuchComponent"), found));
    // Nothing downloaded: no update, none announced, nothing launched.
    EXPECT_FALSE(w->IsUpdateAvailable());
    EXPECT_EQ(w->WebSvcQueue().GetUpdateType(), ut_noop);
    EXPECT_EQ(w->GetFolderUpdatePathWithOs(), fCfg->GetFolderUpdateInstallPathWithOS());
    // Without an update the call is harmless: it writes the refusal to the log, and it does not
    // start closing the window.
    w->LaunchUpdate();
    EXPECT_TRUE(fLog.Text().contains(QStringLiteral("The update is refused"))) << qPrintable(fLog.Text());
    EXPECT_FALSE(w->isCloseAsked());
}

TEST_F(MainNavi, TheSocialNetworkHostsFollowTheConfigurationWhileTheWindowLives)
{
    fCfg->SetFacebookGraphUrl("https://graph.example.test");
    {
        auto w = Create();
        // The configured address has no slash at its end; the endpoint has one, so paths can be
        // appended directly.
        EXPECT_EQ(FacebookEndpoints().graphUrl, "https://graph.example.test/");
        // Changed while the window is open, with no pumping and no further call: the endpoints
        // have to follow at once.
        fCfg->SetFacebookDialogUrl("https://dialog.example.test/");
        EXPECT_EQ(FacebookEndpoints().dialogUrl, "https://dialog.example.test/");
    }
    fCfg->SetFacebookGraphUrl("https://other.example.test/");
    EXPECT_EQ(FacebookEndpoints().graphUrl, "https://graph.example.test/") << "a closed window follows no more";
    // The endpoints are shared by the whole process, so the defaults are put back for the tests
    // that follow.
    FacebookSetEndpoints({});
}

// ------------------------------------------------------------------ connection

#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "labservice/contract/records.h"
#include "order/prices/product_price.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "shell/steps/connec/ctrl_connec.h"

#include <QLocale>

namespace {

// The station with its connection step, logging in as the demonstration kiosk.
class Connection : public TStationConnectionTest
{
protected:
    // A window logged in once, closed: the shop information is cached.
    void ConnectOnceAndClose()
    {
        auto w = Create();
        ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
        // Lets the next window log in by itself, without a click on the form.
        fCfg->SetAutoLogin(true);
    }
    // Builds the smallest shop that can be installed: an account with a mode letter and no
    // catalogue. The letter is stored as its character code, and the shop takes over the account.
    static std::unique_ptr<TShopInfo> ShopWithMode(TConfig& cfg, QChar mode)
    {
        auto shop = std::make_unique<TShopInfo>(&cfg);
        auto consumer = std::make_unique<KZTconsumer2>();
        consumer->SetId(101);
        consumer->SetPhotographeId(1);
        consumer->SetBorneModeCommunication(mode.unicode());
        shop->SetConsumer(std::move(consumer));
        return shop;
    }
};

TEST_F(Connection, TheStoredLoginConnectsToTheLabAndOpensTheHomeStep)
{
    auto w = Create();
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    ASSERT_NE(w->ShopInfo(), nullptr);
    EXPECT_EQ(w->ShopInfo()->Consumer()->Id(), TLabSimFixture::kKioskId);
    EXPECT_TRUE(w->IsOnline());
    EXPECT_EQ(w->KVConnectionMode(), kcm_userOnline); // the demonstration kiosk's mode is no kiosk letter
    EXPECT_EQ(w->ConnecStatus(), cst_connected);
    EXPECT_EQ(fLog.Count("SetWebSvcShopInfo [CONNECTION] : Consumer = ID : 101"), 1) << qPrintable(fLog.Text());
    EXPECT_EQ(fLog.Count("TCtrlConnec.ShopInfoLoadOnLine: shop info full update"), 1);
    // The password is kept sealed in the configuration file.
    fCfg->Save();
    // The raw bytes of the file are searched, since reading the value through the configuration
    // would not show how it is stored.
    QFile file(fCfg->FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("=demo")) << stored.constData();
    EXPECT_TRUE(stored.contains("sbox1:"));
}

TEST_F(Connection, TheFormShowsThePasswordMaskedAndAnEmptyFieldStartsNothing)
{
    // With automatic login the step would leave the form before its fields could be examined.
    fCfg->SetAutoLogin(false);
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) != nullptr && w->IsGuiReady(); })) << qPrintable(fLog.Text());
    auto step = Step(*w);
    EXPECT_TRUE(step->EditPassword->Password());
    EXPECT_EQ(step->EditLogin->Text(), TLabSimFixture::kKioskLogin);
    step->EditLogin->SetText(QString());
    // With the login emptied, the click starts no task: no wait begins, the field is marked as
    // required, and no shop is installed.
    step->btnConnectStepNext->Click();
    EXPECT_FALSE(step->isWaiting());
    EXPECT_EQ(step->EditLogin->StyleLookup(), "editFieldRequiredStyle");
    EXPECT_EQ(w->ShopInfo(), nullptr);
    // Typing a known address selects its entry; any other text the custom one.
    step->EditConnecServer->SetText(TCtrlConnec::ServerList().at(3).address);
    // Address field and list follow each other: the text of entry 3 selects entry 3, and a text
    // found in no entry falls back to entry 0, the custom one.
    EXPECT_EQ(step->cbConnecServer->ItemIndex(), 3);
    step->EditConnecServer->SetText(QStringLiteral("https://elsewhere.example/"));
    EXPECT_EQ(step->cbConnecServer->ItemIndex(), 0);
}

TEST_F(Connection, ALabThatCannotBeReachedGivesOfflineModeWithTheCachedShop)
{
    ConnectOnceAndClose();
    // Points to the local machine, where no laboratory answers on that port. The cached shop is
    // used although it was fetched from another address.
    fCfg->SetServerUrl(QStringLiteral("http://127.0.0.1:1/"));
    auto w = Create();
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    EXPECT_FALSE(w->IsOnline());
    EXPECT_EQ(w->KVConnectionMode(), kcm_userOffline);
    EXPECT_EQ(w->ConnecStatus(), cst_offline);
    EXPECT_GE(fLog.Count("AsyncConnect: Webservice not available"), 1);
}

TEST_F(Connection, ALabThatCannotBeReachedWithoutACacheLeavesTheFormWithTheReason)
{
    fCfg->SetServerUrl(QStringLiteral("http://127.0.0.1:1/"));
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; })) << qPrintable(fLog.Text());
    EXPECT_TRUE(w->MsgBox()->Message().contains("server not available")) << qPrintable(w->MsgBox()->Message());
    EXPECT_EQ(ActiveTabName(*w), TMainNavi::ConnecStepName());
    EXPECT_EQ(w->ShopInfo(), nullptr);
    ASSERT_NE(Step(*w), nullptr);
    // The wait has ended with the failure, so the form can be used for another attempt.
    EXPECT_FALSE(Step(*w)->isWaiting());
}

TEST_F(Connection, AChangedCatalogueStampReloadsOnlyItsPart)
{
    ConnectOnceAndClose();
    {
        // Changes the cached file between two windows. The block lets go of this copy before the
        // next window reads the cache.
        auto cached = TShopInfo::TryLoadCreate(fCfg.get());
        ASSERT_NE(cached, nullptr);
        // An account without a template stamp differs from what the laboratory reports. The other
        // stamps still match, so templates are the one part of those checked below that is loaded
        // again.
        cached->Consumer()->SetLastUpdateTemplate(nullptr);
        cached->SetDirty();
        cached->Save(fCfg.get());
    }
    auto w = Create();
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    EXPECT_EQ(fLog.Count("shop info partial update"), 1) << qPrintable(fLog.Text());
    EXPECT_EQ(fLog.Count("      -> consumer info: no change"), 1);
    EXPECT_EQ(fLog.Count("      -> templates: to update"), 1);
    EXPECT_EQ(fLog.Count("      -> books: no change"), 1);
}

// Tells how often the product visibility changed.
class TVisibilityObserver : public IMainObserver
{
public:
    // The comparison adds 1 for the watched event and 0 for any other.
    void EventObserved(TMainObservedEvent evtype, void*) override { count += evtype == moe_productVisibility; }
    int count = 0;
};

TEST_F(Connection, TheCatalogueOfAShopWithoutProductsSaysSoAndTheObserversAreToldAllTheSame)
{
    fCfg->SetAutoLogin(false);
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsConnec && w->IsGuiReady(); }));
    auto shop = ShopWithMode(*fCfg, QChar::fromLatin1('H'));
    // A common part with the currency, and no product part at all.
    auto common = std::make_unique<TShopCommonInfo>();
    auto photographer = std::make_unique<Photographe2>();
    auto currency = std::make_unique<Monnaie2>();
    // Two decimals and the symbol are what turn the total of an empty order into 0.00 EUR below.
    currency->SetDecimals(2);
    currency->SetSymbole(QStringLiteral("EUR"));
    photographer->SetPhotMonnaie(std::move(currency));
    common->SetPhotographer(std::move(photographer));
    auto customer = std::make_unique<Consommateur2>();
    customer->SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
    common->SetConsumer(std::move(customer));
    shop->SetCommon(std::move(common));
    w->SetWebSvcShopInfo(std::move(shop), true);
    // The cart shows the total of an order, so one has to exist before the products are made
    // visible.
    w->orderReset(false);
    ASSERT_NE(w->GetOrder(), nullptr);
    auto observer = std::make_shared<TVisibilityObserver>();
    w->EventObserverRegister(observer, moe_productVisibility);
    // Loading hides both actions and is the first of the two events the observer counts.
    w->setProductVisibility(pvt_all, pvm_loading);
    EXPECT_FALSE(Action(*w, "ActionCart").Visible());
    EXPECT_FALSE(Action(*w, "ActionLoadOrder").Visible());
    try {
        // The exception comes after the work is done: observers have been told and the actions are
        // visible. A caller that catches it finds the window in its new state.
        w->setProductVisibility(pvt_all, pvm_visible);
        ADD_FAILURE() << "a shop without products answered";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), "No product available");
    }
    EXPECT_EQ(observer->count, 2) << "the failure reaches the caller after the observers";
    EXPECT_TRUE(Action(*w, "ActionCart").Visible());
    EXPECT_TRUE(Action(*w, "ActionLoadOrder").Visible());
    EXPECT_EQ(Action(*w, "ActionCart").Text(), "0.00 EUR") << "the empty order's total";
    // Once shown, the cart is not activated again: nothing more is raised.
    EXPECT_NO_THROW(w->EventObservedRaise(moe_productVisibility, nullptr));
    // Unregistered while the window still exists; the observer is a local of this test and is
    // released before the window.
    w->EventObserverUnregister(observer, moe_productVisibility);
}

TEST_F(Connection, TheAccountsModeLetterChoosesConnectionAndUseMode)
{
    fCfg->SetAutoLogin(false);
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsConnec && w->IsGuiReady(); }));
    struct TCase
    {
        char letter;
        bool online;
        TKVUseMode useBefore;
        TKVConnectionMode mode;
        TKVUseMode useAfter;
    };
    // The letters I, L and O give a kiosk mode and switch the use mode to Kiosk whatever it was. H
    // gives a user mode, online or offline by the connection. It turns Kiosk into FullTouchScreen,
    // but leaves another mode such as TouchScreen alone.
    const TCase cases[] = {
        {'I', true, FullScreen, kcm_kioskOnline, Kiosk},
        {'L', false, Std, kcm_kioskLocal, Kiosk},
        {'O', true, Std, kcm_kioskOffline, Kiosk},
        {'H', true, Kiosk, kcm_userOnline, FullTouchScreen},
        {'H', false, TouchScreen, kcm_userOffline, TouchScreen},
    };
    for (const TCase& c : cases) {
        // Set before each installation, because the mode that results depends on the one found
        // there.
        fCfg->SetKVuseMode(c.useBefore);
        w->SetWebSvcShopInfo(ShopWithMode(*fCfg, QChar::fromLatin1(c.letter)), c.online);
        EXPECT_EQ(w->KVConnectionMode(), c.mode) << c.letter << c.online;
        EXPECT_EQ(w->KVUseMode(), c.useAfter) << c.letter << c.online;
        // The on-screen keyboard has to change along with the use mode, not at the next start.
        EXPECT_EQ(VKAutoShowMode(), UseModeKeyboardAutoShow(c.useAfter)) << c.letter << c.online;
        EXPECT_EQ(w->IsOnline(), c.online) << c.letter;
        EXPECT_NE(w->ShopInfo(), nullptr) << c.letter;
    }
    // An online kiosk without the laboratory is refused; what was installed stays.
    TShopInfo* installed = w->ShopInfo();
    try {
        w->SetWebSvcShopInfo(ShopWithMode(*fCfg, QLatin1Char('I')), false);
        ADD_FAILURE() << "accepted";
    } catch (const Econnection& e) {
        EXPECT_TRUE(e.Message().startsWith("The internet connection is not available.")) << qPrintable(e.Message());
    }
    // The refusal comes before anything is replaced: the pointer is the same one, and the
    // connection mode is still that of the last case in the table.
    EXPECT_EQ(w->ShopInfo(), installed);
    EXPECT_EQ(w->KVConnectionMode(), kcm_userOffline);
    // Without an account nothing is installed.
    w->SetWebSvcShopInfo(std::make_unique<TShopInfo>(fCfg.get()), true);
    // A shop without an account also removes the one installed before. The window counts as
    // offline although true was passed, and the connection mode keeps its last value.
    EXPECT_EQ(w->ShopInfo(), nullptr);
    EXPECT_EQ(w->KVConnectionMode(), kcm_userOffline);
    EXPECT_FALSE(w->IsOnline());
}

TEST_F(Connection, TheLocalKioskFoldersAreMadeAndOldOnesPurged)
{
    fCfg->SetAutoLogin(false);
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsConnec && w->IsGuiReady(); }));
    w->SetWebSvcShopInfo(ShopWithMode(*fCfg, QLatin1Char('L')), false);
    const QDir root(fCfg->CalcLocalOrdersPath());
    w->kioskInit();
    for (const char* sub : {"Ready", "Direct", "Archive"})
        EXPECT_TRUE(root.exists(QLatin1String(sub))) << sub;
    // One folder in each of the two places that are purged. The names play no part: both are
    // equally old, and the age decides.
    const QString old = root.filePath("Archive/old"), recent = root.filePath("Direct/recent");
    QDir().mkpath(old);
    QDir().mkpath(recent);
    // Some file systems do not record when a folder was made; the time of the last change stands
    // in for it then.
    const QDateTime made = QFileInfo(recent).birthTime().isValid() ? QFileInfo(recent).birthTime()
                                                                   : QFileInfo(recent).lastModified();
    // Thirteen days and 23 hours keep a folder; fourteen days delete it.
    w->kioskInit(made.addSecs(13 * 86400 + 23 * 3600));
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent));
    // The present time is handed in, so fourteen days pass without waiting. The five seconds keep
    // the comparison clear of the exact limit.
    w->kioskInit(made.addSecs(14 * 86400 + 5));
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(recent));
    // The purge removes what lies inside these folders, not the folders themselves, which the next
    // order needs.
    EXPECT_TRUE(root.exists("Archive"));
    EXPECT_TRUE(root.exists("Direct"));
}

TEST_F(Connection, TheServerAddressIsCheckedAndTheMainServerKnownByWholePrefix)
{
    fCfg->SetAutoLogin(false);
    auto w = Create();
    // The scheme is recognised in capitals too and is stored as typed; a missing slash at the end
    // is added.
    w->SetWebSvcRootUrlChecked(QStringLiteral("HTTPS://lab.example/root"), Std);
    EXPECT_EQ(fCfg->ServerUrl(), "HTTPS://lab.example/root/");
    EXPECT_EQ(w->ConnecStatus(), cst_connecting);
    w->SetWebSvcRootUrlChecked(QStringLiteral("http://lab.example/"), Std);
    EXPECT_EQ(fCfg->ServerUrl(), "http://lab.example/");
    EXPECT_THROW(w->SetWebSvcRootUrlChecked(QStringLiteral("ftp://lab.example/"), Std), EUser);
    // The refused address has not touched the configuration, so the last accepted one stays in
    // use.
    EXPECT_EQ(fCfg->ServerUrl(), "http://lab.example/");
    const std::pair<const char*, bool> urls[] = {
        {"https://lab.rjm-photo.example/JPN/", true},
        {"http://lab.rjm-photo.example/", true},
        {"https://lab.rjm-photo.example.elsewhere.example/", false},
        {"https://lab.rjm-photo.examplex/", false},
        {"HTTPS://lab.rjm-photo.example/", false},
    };
    // The match includes the slash after the host, so a longer host that merely begins with the
    // same letters is not taken for the main server. It also compares case, which is why the entry
    // in capitals fails.
    for (const auto& [url, main] : urls)
        EXPECT_EQ(TMainNavi::isMainServerUrl(QLatin1String(url)), main) << url;
}

// The server list and the address test must agree letter for letter: the
// test compares case and all.
TEST_F(Connection, TheJapaneseServiceIsKnownByTheAddressesTheServerListOffers)
{
    // Goes through the real list, so an entry added or respelt later is checked against the
    // address test without a change here.
    for (const TCtrlConnec::TServerEntry& entry : TCtrlConnec::ServerList())
        EXPECT_EQ(TMainNavi::isJapanServerUrl(entry.address), entry.address.contains(QLatin1String("/JPN/")))
            << qPrintable(entry.address);
    const std::pair<const char*, bool> urls[] = {
        {"https://lab.rjm-photo.example/JPN/", true},
        {"https://test.rjm-photo.example/JPN/", true},
        {"https://lab.rjm-photo.example/JPN/WVXLabService.svc", true},
        {"https://lab.rjm-photo.example/USA/", false},
        {"http://lab.rjm-photo.example/JPN/", false},
        {"https://lab.rjm-photo.example/JPNX/", false},
        {"https://lab.rjm-photo.example/", false},
    };
    for (const auto& [url, japan] : urls)
        EXPECT_EQ(TMainNavi::isJapanServerUrl(QLatin1String(url)), japan) << url;

    fCfg->SetAutoLogin(false);
    auto w = Create();
    const struct {
        bool dev;
        const char* language;
        bool style;
    } styles[] = {{false, "fr", true}, {true, "fr", false}, {true, "ja", true}};
    // Outside the developer mode the address alone decides, so French still gets the Japanese
    // style. In the developer mode the language decides: French does not get it, Japanese does.
    for (const auto& c : styles) {
        fCfg->SetDevMode(c.dev);
        fCfg->SetLanguage(QLatin1String(c.language));
        EXPECT_EQ(w->isJapanAddressStyle(QStringLiteral("https://lab.rjm-photo.example/JPN/")), c.style)
            << c.dev << c.language;
    }
}

TEST_F(Connection, ATaskCancelledBeforeItStartsEndsTheWait)
{
    fCfg->SetAutoLogin(false);
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) != nullptr && w->IsGuiReady(); }));
    std::promise<void> release;
    // A shared future can be copied into the queued task; a plain future can only be moved.
    std::shared_future<void> released = release.get_future().share();
    w->WebSvcAddCall([released] { released.wait(); }); // keeps the worker busy
    auto step = Step(*w);
    // The worker is held by the task above, so the connection task waits in the queue and can be
    // cancelled before it has begun.
    step->StartConnect();
    EXPECT_TRUE(step->isWaiting());
    EXPECT_TRUE(step->hasTaskWaiting());
    EXPECT_TRUE(step->TaskWaitingCancel());
    // Checked before the worker is released: the cancel itself ends the wait, without any help
    // from the worker.
    EXPECT_FALSE(step->isWaiting());
    // Has to come before the end of the test: destroying the window waits for the running task,
    // and this one would not end by itself.
    release.set_value();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    EXPECT_EQ(w->ShopInfo(), nullptr);
    // Zero shows that the cancelled task was counted out once and not a second time when the queue
    // moved on.
    EXPECT_EQ(step->WaitCount(), 0);
}

TEST_F(Connection, PricesFollowTheShopsCurrencyAndTheStationsDecimalSeparator)
{
    auto w = Create();
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    // The home step opens before the common part of the shop is there, and the currency comes with
    // that part.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->ShopInfo()->CommonLoaded(); })) << qPrintable(fLog.Text());
    // This is the currency object the window itself uses, so the changes in the loop take effect
    // on the next price without reinstalling the shop.
    Monnaie2* cur = w->GetWebSvcCurrency();
    ASSERT_NE(cur, nullptr);
    // A copy of the default locale as it was. The loop changes the default for the whole process,
    // and it is put back after the last case.
    const QLocale before;
    struct TCase
    {
        const char* locale;
        int decimals;
        const char* symbol;
        bool left;
        // Amounts count in ten-thousandths: 15000 is 1.50, and 123456 is 12.3456, shown as 12 when
        // the decimals are -1. With three decimals -1.2346 becomes -1.235.
        qint64 amount;
        bool withSymbol;
        const char* text;
    };
    const TCase cases[] = {
        {"en_US", 2, "$", true, 15000, true, "$ 1.50"},
        {"de_DE", 2, "\xE2\x82\xAC", false, 15000, true, "1,50 \xE2\x82\xAC"},
        {"en_US", 0, "?", false, 12345, true, "1.23 EUR"}, // 0 decimals shows 2; "?" shows the code
        {"en_US", -1, "$", false, 123456, false, "12"},
        {"en_US", 3, "$", false, -12346, false, "-1.235"},
        {"fr_FR", 2, "$", false, 123456789, false, "12345,68"}, // no thousands separator
    };
    for (const TCase& c : cases) {
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        cur->SetDecimals(c.decimals);
        cur->SetSymbole(QString::fromUtf8(c.symbol));
        cur->SetSymboleAgauche(c.left);
        cur->SetCode(QStringLiteral("EUR"));
        EXPECT_EQ(w->priceToStr(TMoney::FromScaled(c.amount), c.withSymbol), QString::fromUtf8(c.text)) << c.text;
    }
    QLocale::setDefault(before);
    EXPECT_EQ(w->priceToStr(TProductPrice(1, TMoney::FromScaled(25000), Tarif_TypeTarif::Packs), true), "2 packs");
    // A half goes to the even neighbour: 2.5 packs above are shown as 2, 3.5 here as 4. Packs
    // carry their own word and no currency symbol.
    EXPECT_EQ(w->priceToStr(TProductPrice(1, TMoney::FromScaled(35000), Tarif_TypeTarif::Packs), false), "4");
    TProductPrice undef(1, TMoney::FromScaled(10000), Tarif_TypeTarif::Undef);
    // Without a tariff type it is not known whether the amount is money or packs, so rounding
    // refuses.
    EXPECT_THROW(w->priceRound(undef), Exception);
    cur->SetDecimals(2);
    // With two decimals the step is 100 ten-thousandths: 1.2350 lies halfway and goes up to
    // 1.2400.
    EXPECT_EQ(w->priceRound(TMoney::FromScaled(12350)), TMoney::FromScaled(12400));
}

TEST(CurrencyRound, ThreeModesAndTruncation)
{
    struct TCase
    {
        qint64 amount;
        int decimals;
        int mode;
        qint64 result;
    };
    // Two decimals mean steps of 100. Mode 0 takes the nearest step, halves away from zero: -12350
    // gives -12400. Mode 1 goes down, so -12301 gives -12400; mode 2 goes up, so -12399 gives
    // -12300. Another mode such as 7 cuts towards zero. Four decimals or more leave the amount
    // alone, and -1 counts as none: 15000 becomes 20000.
    const TCase cases[] = {
        {12345, 2, 0, 12300}, {12350, 2, 0, 12400}, {-12350, 2, 0, -12400},
        {12399, 2, 1, 12300}, {-12301, 2, 1, -12400},
        {12301, 2, 2, 12400}, {-12399, 2, 2, -12300},
        {12399, 2, 7, 12300}, {-12399, 2, 7, -12300},
        {12345, 4, 0, 12345}, {12345, 6, 2, 12345}, {15000, -1, 0, 20000},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TMainNavi::currencyRound(TMoney::FromScaled(c.amount), c.decimals, c.mode).Scaled(), c.result)
            << c.amount << " " << c.decimals << " " << c.mode;
}

} // namespace
