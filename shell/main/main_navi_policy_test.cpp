/*
 * Exercises the main window's shop checks and its connection step, first as plain tables over
 * static functions, then on whole windows. The window tests create a window, pump it until a
 * condition holds, change the live records or the configuration, and read the result from the log,
 * the popup stack, the message box or the controls. Much of the tested work is queued, so a result
 * is read only after pumping again. Popup classes, payment support and data loaders are registered
 * outside the window, and the fixtures clear them in TearDown so that one test does not affect the
 * next.
 */
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/product_visibility.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "labservice/contract/records.h"
#include "labservice/lang/languages.h"
#include "order/main_observer.h"
#include "platform/gui/image.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The rows pair each status with the argument that could change its answer: the active flag turns
// novalue round, the mode turns locked round, and disabled stays refused with the flag set in both
// modes tried.
TEST(ShopChecks, WhichAccountStatusTakesOrdersInWhichMode)
{
    const struct {
        PhotographerStatus status;
        bool active;
        TKVConnectionMode mode;
        bool takes;
    } cases[] = {
        {PhotographerStatus::enabled, false, kcm_userOnline, true},
        {PhotographerStatus::novalue, true, kcm_userOnline, true},
        {PhotographerStatus::novalue, false, kcm_userOnline, false},
        {PhotographerStatus::locked, true, kcm_kioskLocal, true},
        {PhotographerStatus::locked, true, kcm_kioskOnline, false},
        {PhotographerStatus::locked, true, kcm_userOnline, false},
        {PhotographerStatus::disabled, true, kcm_kioskLocal, false},
        {PhotographerStatus::disabled, true, kcm_userOnline, false},
    };
    // The failing row is printed as numbers, since the loop gives no other hint of which case it
    // was.
    for (const auto& c : cases)
        EXPECT_EQ(TMainNavi::ShopTakesOrders(c.status, c.active, c.mode), c.takes)
            << int(c.status) << " " << c.active << " " << int(c.mode);
}

TEST(ShopChecks, TheCustomerDetailModeComesFromTheLettersOfTheConsumerRecord)
{
    // "xNPx" shows that the letters may stand anywhere in the text, "N-" that the letter wins over
    // the dash, and "P" and "np" that unmatched text gets the same mode as no text.
    const struct {
        const char* details;
        TCustomerDetailMode mode;
    } cases[] = {
        {"NP", cdm_NamePhoneNote}, {"xNPx", cdm_NamePhoneNote}, {"N-", cdm_NameNote},
        {"N", cdm_NameNote},       {"-", cdm_none},             {"", cdm_NamePhoneNote},
        {"P", cdm_NamePhoneNote},  {"np", cdm_NamePhoneNote},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMainNavi::CustomerDetailModeOf(QLatin1String(c.details)), c.mode) << c.details;
}

// Adds nothing to its base; it gives the factory below a concrete class to create in place of the
// real policy popup.
class TPolicyPopup : public TCtrlPopupHard
{
public:
    using TCtrlPopupHard::TCtrlPopupHard;
};

// The station connected to the simulator's demonstration shop, its common
// part loaded.
class ShopPolicy : public TStationConnectionTest
{
protected:
    void TearDown() override
    {
        // Both registrations outlive a window, and the popup factory captures this fixture, so
        // they are taken back before the base tears down the rest.
        UnregisterMainPopupClass(TMainPopupKind::PrivacyPolicy);
        RegisterWebPaymentSupport(nullptr);
        TStationConnectionTest::TearDown();
    }

    // Call it before the window connects: the check that runs on connection looks for the class
    // and only logs a line when there is none.
    void RegisterPolicyPopup()
    {
        RegisterMainPopupClass(TMainPopupKind::PrivacyPolicy,
                               [this](const TMainPopupRequest& r) -> std::shared_ptr<IMainPopupController> {
                                   // The request is kept so that a test can inspect it and run its
                                   // two answers directly, without clicking in a popup.
                                   fRequests.push_back(r);
                                   return TCtrlCommonBase::Create<TPolicyPopup>(r.main, r.background,
                                                                                static_cast<TControl*>(nullptr));
                               });
    }

    // Returns a window that is on the home tab with the common part loaded and its queue idle. It
    // uses EXPECT because the ASSERT macros need a function that returns nothing, so a failed wait
    // is reported and the window is still handed back.
    std::unique_ptr<TMainNavi> Connected()
    {
        auto w = Create();
        EXPECT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
        EXPECT_TRUE(PumpUntil(*w, [&] {
            return w->ShopInfo() && w->ShopInfo()->CommonLoaded() && w->IsGuiReady();
        })) << qPrintable(fLog.Text());
        return w;
    }

    // Runs the window until its queued tasks are done.
    static void Settle(TMainNavi& w)
    {
        EXPECT_TRUE(PumpUntil(w, [&] { return w.IsGuiReady(); }));
    }

    // One entry for each popup the factory was asked for, so its size tells how often the customer
    // was asked.
    std::vector<TMainPopupRequest> fRequests;
};

// No policy popup is registered here, which is the case where the check finds a policy to accept
// but can only log it.
TEST_F(ShopPolicy, TheCommonPartBringsTheKioskSettingsAndAsksForThePolicyNotYetAccepted)
{
    // Values the shop does not use, so the 120 and 1 expected below can only have come from its
    // record.
    fCfg->SetKioskTurnOverTimer(999);
    fCfg->SetKioskReceiptCopyNumber(9);
    auto w = Connected();
    // The demonstration kiosk's full consumer record: 120 s, one receipt.
    EXPECT_EQ(fCfg->KioskTurnOverTimer(), 120);
    EXPECT_EQ(fCfg->KioskReceiptCopyNumber(), 1);
    EXPECT_EQ(fLog.Count("TMainNavi.privacyPolicyCheck: to update (user: nil) <> (svc: 2025-05-25T00:00:00.000)"), 1)
        << qPrintable(fLog.Text());
    // Without the policy popup the check only says so, no box.
    EXPECT_EQ(fLog.Count("TMainNavi.TCtrlPopupWebBrowserPrivacyPolicy: not available yet"), 1);
    EXPECT_EQ(w->MsgBox(), nullptr);

    // The connection line of the help popup.
    auto* glyph = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("GlyphPopUpHelpConnectionInfo")));
    auto* label = dynamic_cast<TLabel*>(w->FindComponent(QStringLiteral("LabelPopUpHelpConnectionInfo")));
    ASSERT_NE(glyph, nullptr);
    ASSERT_NE(label, nullptr);
    // The tag holds the status itself, so it is checked apart from the text and the picture that
    // show it.
    EXPECT_EQ(glyph->Tag(), cst_connected);
    EXPECT_TRUE(label->Text().startsWith("Lumacraft is connected to the server.\n")) << qPrintable(label->Text());
    // Each status its own picture, filling the glyph: green connected, red not.
    const auto picture = [&] { return dynamic_cast<TImage*>(glyph)->Bitmap().Image(); };
    // Kept from before the disconnection, to be compared with the picture that replaces it.
    const QImage connected = picture();
    ASSERT_EQ(connected.size(), QSize(32, 32));
    EXPECT_EQ(connected.pixelColor(16, 4).rgb(), QColor(0x2E, 0x9E, 0x44).rgb());
    // The handler is called directly, so only the display of the status is tested, not a real loss
    // of connection.
    w->onCtrlDisconnected(nullptr);
    EXPECT_EQ(glyph->Tag(), cst_notConnected);
    EXPECT_EQ(label->Text(), "Lumacraft is not connected to the server.");
    EXPECT_EQ(picture().pixelColor(16, 4).rgb(), QColor(0xD0, 0x30, 0x30).rgb());
    EXPECT_NE(picture(), connected);
}

TEST_F(ShopPolicy, TheCustomersAnswerIsSentOrDisconnects)
{
    RegisterPolicyPopup();
    auto w = Connected();
    // The popup is created in a queued call, so it can come later than the moment Connected
    // returns.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !fRequests.empty(); }));
    ASSERT_EQ(fRequests.size(), 1u);
    const TMainPopupRequest request = fRequests[0];
    EXPECT_EQ(request.background->Name(), "PanelPopUpWebBrowser");
    EXPECT_TRUE(request.returnToConnecScreenMsg);
    ASSERT_TRUE(request.acceptProc && request.refuseProc);
    EXPECT_EQ(w->PopupStack().Count(), 1);

    // Accepting sends the policy's own change date back, which is why the log line shows midnight
    // of 25 May and not the time of the test.
    request.acceptProc();
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return fLog.Count("TMainNavi.privacyPolicyAccepted: done (svc: 2025-05-25T00:00:00.000)") == 1;
    })) << qPrintable(fLog.Text());
    EXPECT_EQ(w->MsgBox(), nullptr) << "nothing shown to the customer";

    // Refusing ends the connection. The log line is there at once, but the return to the
    // connection step needs pumping.
    request.refuseProc();
    EXPECT_EQ(fLog.Count("TMainNavi.privacyPolicyRefused: called"), 1);
    EXPECT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
    // The policy popup was still open after the direct call to acceptProc, so an empty stack shows
    // that the disconnection closed it.
    EXPECT_TRUE(w->PopupStack().Empty());
    EXPECT_EQ(w->ShopInfo(), nullptr);
}

// Runs the check again and again on one connected window, changing the accepted date, the stored
// address and the use mode between runs.
TEST_F(ShopPolicy, AnAcceptanceOfTheSameDayOnlyCorrectsTheStoredAddress)
{
    RegisterPolicyPopup();
    auto w = Connected();
    ASSERT_TRUE(PumpUntil(*w, [&] { return !fRequests.empty(); }));
    // The popup from the connection itself must go first, because the queued part of the check
    // waits while a popup is open.
    w->popupCloseAll();
    Photographe2* ph = w->GetWebSvcPhotographer();
    KZTconsumer2* boot = w->GetWebSvcConsumerBoot();
    ASSERT_TRUE(ph && boot);
    // labsim's own page, for the language of the interface.
    EXPECT_EQ(boot->PrivacyPolicyUrl(), fLab.ServerUrl() + "PrivacyPolicy.aspx?lang=[langCode]");
    // Returns an owned date, which the setter in the loop takes over.
    const auto accepted = [](const char* text) {
        auto t = std::make_unique<TXSDateTime>();
        t->XSToNative(QLatin1String(text));
        return t;
    };
    // The first two rows lie on either side of midnight: 17:30 on the 25th is the day of the
    // change and needs no popup, while 23:59:59 on the 24th is one second short of it and does.
    // The address is corrected in both. The kiosk row leaves at the first test, so its old address
    // stays.
    const struct {
        const char* accepted; // null: never
        bool kiosk;
        const char* log;      // null: nothing examined
        bool popup;
        bool corrected;
    } cases[] = {
        {"2025-05-25T17:30:00", false, "no change (user: 2025-05-25T17:30:00.000) = (svc: 2025-05-25T00:00:00.000)", false, true},
        {"2025-05-24T23:59:59", false, "to update (user: 2025-05-24T23:59:59.000) <> (svc: 2025-05-25T00:00:00.000)", true, true},
        {nullptr, false, "to update (user: nil) <> (svc: 2025-05-25T00:00:00.000)", true, true},
        {nullptr, true, nullptr, false, false},
    };
    for (const auto& c : cases) {
        fRequests.clear();
        boot->SetPrivacyPolicyConsumerDate(c.accepted ? accepted(c.accepted) : nullptr);
        // Set back for each row, as an earlier row may already have corrected it.
        ph->SetPolitiqueConfidentialiteUrl(QStringLiteral("https://studio-lumiere.example/old-privacy"));
        fCfg->SetKVuseMode(c.kiosk ? Kiosk : Std);
        // For the kiosk row this is the bare prefix, so a count of 0 means that the check logged
        // nothing at all under its name.
        const QString logged = QStringLiteral("TMainNavi.privacyPolicyCheck: ") + QLatin1String(c.log ? c.log : "");
        // The log also holds the lines of the connection and of earlier rows, so only the growth
        // is compared.
        const int before = fLog.Count(logged);
        w->privacyPolicyCheck();
        Settle(*w);
        EXPECT_EQ(fLog.Count(logged) - before, c.log ? 1 : 0) << qPrintable(fLog.Text());
        EXPECT_EQ(fRequests.size(), c.popup ? 1u : 0u) << (c.accepted ? c.accepted : "nil");
        EXPECT_EQ(ph->PolitiqueConfidentialiteUrl() == boot->PrivacyPolicyUrl(), c.corrected)
            << (c.accepted ? c.accepted : "nil");
        // An open popup would hold back the one the next row expects.
        w->popupCloseAll();
    }
}

TEST_F(ShopPolicy, AShopThatCannotTakeOrdersOrBePaidIsToldWithAWarning)
{
    auto w = Connected();
    Photographe2* ph = w->GetWebSvcPhotographer();
    Consommateur2* full = w->GetWebSvcConsumerFull();
    ASSERT_TRUE(ph && full);
    // Runs the check, lets the queued warning appear, copies its text and then closes the box, so
    // that each row starts without a popup. The text must be read before the click.
    const auto check = [&](QString& shown) {
        const bool ok = w->checkPhotographer();
        Settle(*w);
        shown = w->MsgBox() ? w->MsgBox()->Message() : QString();
        if (w->MsgBox())
            w->MsgBox()->ButtonPopUpMsgBox1Click();
        return ok;
    };
    // The disabled shop has an ordinary tariff and the unpaid ones an enabled account, so each
    // warning has a single cause. Having no payment support at all gives the "invalid" text, while
    // a mode that is named but unsupported is quoted in the other one.
    const struct {
        PhotographerStatus status;
        Tarif_TypeTarif tarif;
        int payment; // 0 none registered, 1 unsupported mode, 2 supported
        bool ok;
        const char* warning; // the start of it
    } cases[] = {
        {PhotographerStatus::enabled, Tarif_TypeTarif::EurosMagasin, 0, true, ""},
        {PhotographerStatus::disabled, Tarif_TypeTarif::EurosMagasin, 0, false,
         "Currently this shop cannot take any internet order. Please contact the shop for details.\nStudio Lumière"},
        {PhotographerStatus::enabled, Tarif_TypeTarif::EurosCB, 0, false,
         "You can't send any order to your shop, the web payment mode is invalid."},
        {PhotographerStatus::enabled, Tarif_TypeTarif::EurosCB, 1, false,
         "You can't send any order to your shop, the web payment mode (PAYBOX) is not supported"},
        {PhotographerStatus::enabled, Tarif_TypeTarif::EurosCB, 2, true, ""},
    };
    for (const auto& c : cases) {
        ph->SetAccountStatus(c.status);
        full->SetTypeTarif(c.tarif);
        if (c.payment == 0)
            RegisterWebPaymentSupport(nullptr);
        else
            RegisterWebPaymentSupport([supported = c.payment == 2](IMainFrame*) {
                return TWebPaymentSupport{supported, QStringLiteral("PAYBOX")};
            });
        QString shown;
        EXPECT_EQ(check(shown), c.ok) << c.warning;
        if (!c.ok) {
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.warning))) << shown.toStdString();
        }
        // Checks both directions: a refused shop shows a warning, and an accepted one shows no
        // box.
        EXPECT_EQ(shown.isEmpty(), c.ok);
    }
}

TEST_F(ShopPolicy, FeaturesCalibrationAndLogoFollowTheCommonPart)
{
    auto w = Connected();
    Photographe2* ph = w->GetWebSvcPhotographer();
    ASSERT_NE(ph, nullptr);
    ph->SetKZTfeaturesDisabled({QStringLiteral("Book"), QStringLiteral("Cards")});
    EXPECT_FALSE(w->isKZTfeatureOk(QStringLiteral("Book")));
    EXPECT_TRUE(w->isKZTfeatureOk(QStringLiteral("book"))) << "the names are compared exactly";
    EXPECT_TRUE(w->isKZTfeatureOk(QStringLiteral("Calendar")));

    TShopCommonInfo* common = w->ShopInfo()->Common();
    const QString calib = fCfg->CalcCalibrationPath();
    const QString logo = fCfg->CalcLogoPath();
    // Files left from the connection would otherwise count as pictures of the shop.
    QFile::remove(calib);
    QFile::remove(logo);
    // The calibration picture needs the checksum, the file and a suitable mode: Kiosk and Mobile
    // get none even with the other two present. The logo does not depend on the mode, so its
    // expected value is worked out from the two flags alone.
    const struct {
        TKVUseMode mode;
        bool md5, file;
        bool calibration;
    } cases[] = {
        {Std, true, true, true},      {Std, false, true, false}, {Std, true, false, false},
        {Kiosk, true, true, false},   {Mobile, true, true, false},
    };
    for (const auto& c : cases) {
        fCfg->SetKVuseMode(c.mode);
        // Any text will do: the tested methods ask only whether it is empty, and it does not have
        // to match the file written below.
        common->fPhotographerCalibMD5 = c.md5 ? QStringLiteral("0123") : QString();
        common->fPhotographerLogoMD5 = c.md5 ? QStringLiteral("4567") : QString();
        for (const QString& path : {calib, logo}) {
            QDir().mkpath(QFileInfo(path).path());
            if (c.file) {
                // The file is closed at the end of this block, before the window looks for it.
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
                f.write("x");
            } else {
                QFile::remove(path);
            }
        }
        EXPECT_EQ(w->calibrationImagePath(), c.calibration ? calib : QString()) << int(c.mode) << c.md5 << c.file;
        EXPECT_EQ(w->photographerLogoExists(), c.md5 && c.file) << int(c.mode) << c.md5 << c.file;
    }
}

// ------------------------------------------------------------------ without a connection

class ShopMessage : public TStationFolderTest
{
};

// Of the four combinations, only a start-up message on a kiosk is dropped; the same kiosk shows a
// message that comes later.
TEST_F(ShopMessage, AStartUpMessageIsKeptFromKioskCustomers)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    const struct {
        TKVUseMode mode;
        bool fromStartup;
        bool shown;
    } cases[] = {
        {Std, true, true},
        {Std, false, true},
        {Kiosk, false, true},
        {Kiosk, true, false},
    };
    for (const auto& c : cases) {
        fCfg->SetKVuseMode(c.mode);
        w->showPhotographerMessage(nullptr, QStringLiteral("Closed on Monday"), c.fromStartup);
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
        // ASSERT ends the test on a mismatch, so a box left open by one row cannot confuse the
        // next.
        ASSERT_EQ(w->MsgBox() != nullptr, c.shown) << int(c.mode) << c.fromStartup;
        if (!w->MsgBox())
            continue;
        EXPECT_EQ(w->MsgBox()->Title(), "Information");
        // No shop is connected, so there is no name between "from" and the colon, and the two
        // blanks stay side by side.
        EXPECT_EQ(w->MsgBox()->Message(), "Message from  :\n\nClosed on Monday");
        w->MsgBox()->ButtonPopUpMsgBox1Click();
    }
}

// The start-up flag is what makes the second message wait; it is queued while the first box is
// already open.
TEST_F(ShopMessage, AStartUpMessageWaitsForTheOpenPopupToClose)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    w->ShowInfo(QStringLiteral("first"), nullptr);
    w->showPhotographerMessage(nullptr, QStringLiteral("later"), true);
    // Several idle rounds give the queued message every chance to come too early; the first box
    // must still be the one shown.
    for (int i = 0; i < 5; ++i)
        w->AppIdle();
    ASSERT_NE(w->MsgBox(), nullptr);
    EXPECT_EQ(w->MsgBox()->Message(), "first");
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // Closing the box does not show the next one directly; the queue has to run again first.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(), "Message from  :\n\nlater");
}

// ------------------------------------------------------------------ the connection step

class TDesignObserver : public IMainObserver
{
public:
    // Counts the design event alone, so another event reaching it would not disturb the numbers.
    void EventObserved(TMainObservedEvent evtype, void*) override
    {
        if (evtype == moe_KZTdesign)
            ++designChanges;
    }
    int designChanges = 0;
};

// Keeps the window on the connection step instead of letting it connect.
class ConnecStep : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        // With automatic login the window could leave the step before a test looks at it.
        fCfg->SetAutoLogin(false);
    }
    void TearDown() override
    {
        // The loaders of a test capture its local variables by reference and must not stay
        // registered after it.
        SetConnecInitDataLoaders({});
        TStationConnectionTest::TearDown();
    }
    // Waits for the step itself as well as for an idle queue, since the tests use its controls
    // straight away.
    std::unique_ptr<TMainNavi> Shown()
    {
        auto w = Create();
        EXPECT_TRUE(PumpUntil(*w, [&] { return Step(*w) != nullptr && w->IsGuiReady(); })) << qPrintable(fLog.Text());
        return w;
    }
};

TEST_F(ConnecStep, TheDebugModeShowsTheModeAndServerRowsWhileTheStepIsOpen)
{
    auto w = Shown();
    auto step = Step(*w);
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(step->cbConnecMode->Visible());
    EXPECT_FALSE(step->EditConnecServer->Visible());
    // On, off and on again, so that hiding the rows is tested as well as showing them, and showing
    // them a second time.
    for (bool debug : {true, false, true}) {
        fCfg->SetDebugMode(debug);
        // The flag is set first because the event carries no data; the step has to find the new
        // mode in the configuration.
        w->EventObservedRaise(moe_debugMode, nullptr);
        EXPECT_EQ(step->cbConnecMode->Visible(), debug);
        EXPECT_EQ(step->cbConnecServer->Visible(), debug);
        EXPECT_EQ(step->EditConnecServer->Visible(), debug);
    }
}

TEST_F(ConnecStep, TheDesignFollowsTheUseModeAndTellsItsObservers)
{
    auto w = Shown();
    auto observer = std::make_shared<TDesignObserver>();
    w->EventObserverRegister(observer, moe_KZTdesign);
    // The counts add up over the rows. Choosing Mobile twice raises one change, and going from Std
    // to TouchScreen raises none because the two share a design, so five choices give three
    // changes. Only Mobile has the menu button.
    const struct {
        TKVUseMode mode;
        int changes;
        bool menu;
    } cases[] = {
        {Mobile, 1, true}, {Mobile, 1, true}, {Std, 2, false}, {TouchScreen, 2, false}, {Kiosk, 3, false},
    };
    for (const auto& c : cases) {
        w->setUseMode(c.mode);
        EXPECT_EQ(observer->designChanges, c.changes) << int(c.mode);
        EXPECT_EQ(Action(*w, "ActionMobileMenuOpen").Visible(), c.menu) << int(c.mode);
        EXPECT_EQ(Action(*w, "ActionLangKiosk").Visible(), c.mode != Mobile) << int(c.mode);
    }
    // Taken off while the window is still there, so it is not left registered with an observer
    // that is about to go.
    w->EventObserverUnregister(observer, moe_KZTdesign);
}

TEST_F(ConnecStep, OnAPhoneTheFormStaysAtTheTopWithRoomToScroll)
{
    auto w = Shown();
    auto step = Step(*w);
    auto* box = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("gbConnecSteps")));
    auto* layout = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutStepConnec")));
    ASSERT_TRUE(box && layout);
    TControl* page = step->StepTabItem();

    fCfg->SetKVuseMode(Mobile);
    step->OnStepResize(page);
    // The form is centred in the page width less 5. With a page 365 wide, a box 300 wide and a
    // scale of 1, that leaves 360, and the box starts at 30.
    const float aw = page->Width() - 5;
    const float s = box->Scale().x();
    EXPECT_EQ(box->Align(), TAlignLayout::None);
    EXPECT_FLOAT_EQ(box->Position().x(), (aw - box->Width() * s) / 2);
    EXPECT_FLOAT_EQ(box->Position().y(), 30 * s);
    EXPECT_EQ(layout->Align(), TAlignLayout::Top);
    // The layout is taller than the form by half a page, which is the room to scroll. With a box
    // 400 high, a page 600 high and a scale of 1, it is 430 + 300 = 730.
    EXPECT_FLOAT_EQ(layout->Height(), (box->Height() + 30) * s + page->Height() / 2);
    // Moved away, it is put back even when its size holds.
    box->SetPosition(TPointF(3, 3));
    step->OnStepResize(page);
    EXPECT_FLOAT_EQ(box->Position().y(), 30 * s);

    fCfg->SetKVuseMode(Std);
    box->SetScale(TPointF(0.5f, 0.5f)); // a change, so the box is placed anew
    step->OnStepResize(page);
    EXPECT_EQ(box->Align(), TAlignLayout::Center);
    EXPECT_EQ(layout->Align(), TAlignLayout::Client);
}

// Stands in for the layers that load frames and languages, and covers success, a failure half-way
// and no loaders at all.
TEST_F(ConnecStep, TheInitialDataLoadsEveryTemplateFrameAndEveryLanguage)
{
    auto w = Shown();
    auto step = Step(*w);
    std::vector<double> stamps;
    QStringList languages;
    TConnecInitDataLoaders loaders;
    loaders.templateFrames = [&](IMainFrame*) {
        std::vector<std::function<void(double)>> loads;
        // Each load only records the time stamp it is given, so the list shows both how many ran
        // and what they received.
        for (int i = 0; i < 3; ++i)
            loads.push_back([&stamps](double ts) { stamps.push_back(ts); });
        return loads;
    };
    loaders.languageLoad = [&](IMainFrame*, TLanguages&, const QString& code) {
        languages << code;
        // Fails on the second language, after one has gone well, to show that the loop ends there.
        if (languages.size() == 2)
            throw Exception(QStringLiteral("no texts"));
        return true;
    };
    SetConnecInitDataLoaders(loaders);

    step->loadTemplatesFrames(46000.5);
    EXPECT_EQ(stamps, (std::vector<double>{46000.5, 46000.5, 46000.5}));
    // The last progress text stays after the work is done, while the bar is hidden again.
    EXPECT_EQ(step->lblConnecStatus->Text(), "Loading templates frames (3/3)...");
    EXPECT_FALSE(step->ProgressBarConnect->Visible());

    TLanguages list;
    // With at least three languages in the list, a stop after two can only come from the failure
    // and not from the end of the list.
    ASSERT_GE(list.getLanguages().Count(), 3) << "the built-in list";
    step->loadAllLanguages();
    // A failure stops the loop, is logged and goes no further.
    EXPECT_EQ(languages.size(), 2);
    EXPECT_EQ(languages.value(0), list.getLanguages()[0]->IsoCode());
    EXPECT_EQ(fLog.Count("TCtrlConnec.loadAllLanguages"), 1) << qPrintable(fLog.Text());
    EXPECT_EQ(w->MsgBox(), nullptr);

    // Without the layers that hold them, nothing is loaded and the connection goes on.
    SetConnecInitDataLoaders({});
    // With no loaders set, each call logs one line and returns, so an exception here would fail
    // the test.
    step->loadTemplatesFrames(1);
    step->loadAllLanguages();
    EXPECT_EQ(fLog.Count("TCtrlConnec.loadTemplatesFrames: no template catalogue, left out"), 1);
    EXPECT_EQ(fLog.Count("TCtrlConnec.loadAllLanguages: no language loader, left out"), 1);
}

} // namespace
