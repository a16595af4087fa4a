// The popups of the order's end and of the window's menus on the real window,
// connected to the laboratory simulator's demonstration shop; the window's
// timers are stepped by hand.
#include "popups/help/ctrl_popup_help.h"
#include "popups/info/ctrl_popup_media_forgotten.h"
#include "popups/info/info_popups.h"
#include "popups/kiosk/ctrl_mobile_menu.h"
#include "popups/kiosk/ctrl_popup_back_home.h"
#include "popups/kiosk/ctrl_popup_calibration.h"
#include "popups/kiosk/ctrl_popup_order_sent.h"
#include "popups/kiosk/ctrl_popup_shop_info.h"
#include "popups/kiosk/ctrl_popup_user_idle.h"
#include "popups/kiosk/kiosk_popups.h"

#include "catalog/shopinfo/shop_info.h"
#include "foundation/tools/app_tools.h"
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/testsupport/macro_record_stub.h"
#include "platform/gui/timer.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/media/testsupport/media_test_frame.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Stands for the language popup: the order-sent popup tells it by its class name.
class TCtrlPopupLangText : public TCtrlPopupHard
{
public:
    using TCtrlPopupHard::TCtrlPopupHard;
};

// A recorder that keeps the popups it is told of and those taken back.
class TRecordingMacro : public TMacroRecordStub
{
public:
    // Both lists keep the order of the calls, so a test can match a removal with the display it
    // belongs to.
    void recordPopupDisplayed(const TMacroController& p) override { shown.push_back(p); }
    void removeLastPopupDisplayed(const TMacroController& p) override { removed.push_back(p); }
    std::vector<TMacroController> shown;
    std::vector<TMacroController> removed;
};

// The demonstration shop's kiosk logged in on the home step.
class KioskPopups : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        // Login and mode are written before Connected makes the window, which therefore starts as
        // the shop's kiosk. A test that wants another design sets the mode again before it calls
        // Connected.
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetKVuseMode(Kiosk);
        RegisterInfoPopups();
    }
    void TearDown() override
    {
        // The recorder and the language maker are global. They are taken back here even if a test
        // stopped at a failed assertion, and the maker has captured this fixture, so it must not
        // stay registered after it.
        SetMacroRecord(nullptr);
        UnregisterMainPopupClass(TMainPopupKind::Lang);
        UnregisterInfoPopups();
        TStationConnectionTest::TearDown();
    }

    // Makes the window, gives it the popup factories and pumps events until the home step is up,
    // the shop's information is loaded and the interface is ready. A timeout is reported with
    // ADD_FAILURE, which does not end the test: the window is returned all the same.
    std::unique_ptr<TMainNavi> Connected()
    {
        auto w = Create();
        ConnectKioskPopups(*w);
        if (!OnHome(*w) || !PumpUntil(*w, [&] { return w->ShopInfo() && w->ShopInfo()->CommonLoaded() && w->IsGuiReady(); }))
            ADD_FAILURE() << "the home step never showed: " << qPrintable(fLog.Text().right(3000));
        return w;
    }

    // Gives null when the popup found there is of another class, so the tests use it both to find
    // a popup and to prove that this kind is not the one on top.
    template <class T>
    static std::shared_ptr<T> Top(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<T>(w.popupShownGet(0));
    }
    // Opens by kind, through the maker in the registry, unlike OrderSent below, which creates its
    // controller itself.
    template <class T>
    static std::shared_ptr<T> Open(TMainNavi& w, TMainPopupKind kind)
    {
        w.popupOpenFor(kind);
        return Top<T>(w);
    }
    // Finds a component by its name in the form. A wrong name or a wrong class throws, so the test
    // fails with that name in the message and not on a null pointer.
    template <class T>
    static T* Part(TMainNavi& w, const char* name)
    {
        auto* c = dynamic_cast<T*>(w.FindComponent(QLatin1String(name)));
        if (!c)
            throw std::runtime_error(std::string("the window has no ") + name);
        return c;
    }
    static TAction& Action(TMainNavi& w, const char* name) { return *Part<TAction>(w, name); }
    // Changes the status of the action only. The tests that need an open popup to lay itself out
    // again raise an observed event afterwards.
    static void ShowAction(TMainNavi& w, const char* name, bool shown)
    {
        w.setActionActivatedStatus(&Action(w, name), shown);
    }

    // A customer's stick left in the kiosk, holding a picture.
    void PlugIn(TMainNavi& w)
    {
        const QString cache = fDir.filePath(QStringLiteral("cache"));
        // The drives read the mount table that the fixture also holds: an insert into fTable
        // stands for plugging a stick in, a remove for pulling it out.
        auto drives = std::make_shared<TKVfsWinDrivesRoot>(&w, cache, QStringLiteral("root:"), true, fTable);
        fRoot = std::make_shared<TTestMediaRoot>(&w, drives, nullptr, nullptr);
        fRoot->Build();
        w.SetMediaRoot(fRoot);
        // Folder and picture are written before the mount is inserted, so the stick already has
        // its content when the window first looks at it.
        QDir().mkpath(fDir.filePath(QStringLiteral("stick/DCIM")));
        PictureFixtures::Save(fDir.filePath(QStringLiteral("stick/DCIM/a.jpg")),
                              PictureFixtures::Plain(200, 150, Qt::darkGreen), "JPG", 90);
        fTable->insert(fDir.filePath(QStringLiteral("stick")), QStringLiteral("STICK"), QStringLiteral("stick-1234"));
        // The device watch is stepped by hand, so the new mount is noticed now and not when a
        // timer expires.
        w.TimerDeviceWatchTimer();
    }
    void LangPopupsMade()
    {
        // The maker notes the mode of each request, so fLangModes grows only when a language popup
        // is opened through the registry. One made by LangPopup below leaves it as it is, which
        // lets a test tell a popup that was held back from one opened later.
        RegisterMainPopupClass(TMainPopupKind::Lang, [this](const TMainPopupRequest& r) {
            fLangModes.push_back(r.langMode);
            return std::static_pointer_cast<IMainPopupController>(
                TCtrlCommonBase::Create<TCtrlPopupLangText>(r.main, r.background, nullptr));
        });
    }
    std::shared_ptr<TCtrlPopupLangText> LangPopup(TMainNavi& w)
    {
        // Made but not added: the caller passes it to popupAdd, or asks another popup about it.
        return TCtrlCommonBase::Create<TCtrlPopupLangText>(&w, Part<TControl>(w, "PanelPopupLangText"), nullptr);
    }
    // The order-sent popup as the window opens it at the end of a sending.
    static std::shared_ptr<TCtrlPopupOrderSent> OrderSent(TMainNavi& w, TSendType type)
    {
        // The result is read back from the window and is not the pointer just created, so the
        // caller also learns whether the popup really is the one on top.
        w.popupAdd(TCtrlCommonBase::Create<TCtrlPopupOrderSent>(&w, Part<TControl>(w, "PanelPopupOrderSent"), type));
        return Top<TCtrlPopupOrderSent>(w);
    }

    // Shared with the drives root, so that a test can change the mounts while the window is
    // running.
    std::shared_ptr<TFakeMountTable> fTable = std::make_shared<TFakeMountTable>();
    std::shared_ptr<TTestMediaRoot> fRoot;
    std::vector<TCtrlPopupLangMode> fLangModes;
};

// ---------------------------------------------------------------- "More actions..."

TEST_F(KioskPopups, MoreActionsNamesTheButtonUnderThePointerAndClearsTheLineOnLeave)
{
    auto w = Connected();
    auto* more = Part<TControl>(*w, "ButtonToolBarMenu");
    // The handler is called with the button as sender, as a click would do.
    more->OnClick(more);
    auto popup = Top<TCtrlPopupHelp>(*w);
    ASSERT_NE(popup, nullptr) << "the tool bar's More... opens it";
    EXPECT_TRUE(Part<TControl>(*w, "PanelPopUpHelp")->Visible());
    const auto tips = popup->SpeedButtonTips();
    const QString app = TAppTools::GetAppNameStrForUI();
    const QString expected[] = {QStringLiteral("My Account"), QStringLiteral("Privacy Policy"), QStringLiteral("Prices file"),
                                QStringLiteral("Zoom in"), QStringLiteral("Zoom out"), QStringLiteral("Fullscreen"),
                                QStringLiteral("Update ") + app, QStringLiteral("Exit ") + app};
    // Texts and order are both checked, since tips[i] is compared with expected[i]. The sizes are
    // asserted first, so the loop cannot read past the end of the shorter list.
    ASSERT_EQ(tips.size(), std::size(expected));
    for (size_t i = 0; i < tips.size(); ++i) {
        ASSERT_TRUE(tips[i].button->OnMouseEnter) << qPrintable(expected[i]);
        // Enter puts the button's text on the line and leave empties it. Both are called for each
        // button, so a text left over from the one before cannot pass for the right one.
        tips[i].button->OnMouseEnter(tips[i].button);
        EXPECT_EQ(popup->Tooltip()->Text(), expected[i]) << tips[i].button->Name().toStdString();
        tips[i].button->OnMouseLeave(tips[i].button);
        EXPECT_EQ(popup->Tooltip()->Text(), QString()) << qPrintable(expected[i]);
    }
    // The connection line and the zoom of the window are shown in the box.
    auto* zoom = Part<TControl>(*w, "LabelPopUpHelpZoom");
    EXPECT_TRUE(Part<TControl>(*w, "GroupBoxPopUpHelp")->AbsoluteRect().contains(zoom->AbsoluteRect()));

    // A click beside it closes it, and unhooks the buttons.
    popup->PanelClick(popup->BackgroundPanel());
    // tips is the test's own copy of the list, so the buttons can still be looked at after the
    // popup has closed.
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(tips[0].button->OnMouseEnter);
    EXPECT_FALSE(Part<TControl>(*w, "PanelPopUpHelp")->Visible());
}

TEST_F(KioskPopups, MoreActionsReflowsWhenAProductsVisibilityChangesAndScalesItsCloseBarBelow205)
{
    // Replaces the fixture's kiosk mode, and so has to come before Connected makes the window.
    fCfg->SetKVuseMode(TKVUseMode::Std);
    auto w = Connected();
    auto popup = Open<TCtrlPopupHelp>(*w, TMainPopupKind::Help);
    ASSERT_NE(popup, nullptr);
    auto* zoomIn = Part<TControl>(*w, "SpeedButtonPopUpHelpZoomIn");
    auto* zoomOut = Part<TControl>(*w, "SpeedButtonPopUpHelpZoomOut");
    ASSERT_TRUE(zoomIn->Visible() && zoomOut->Visible());
    // The first place in the flow, kept as a reference: Zoom out must move into it when Zoom in is
    // hidden, and Zoom in must get it back when it is shown again.
    const TPointF first = zoomIn->Position();
    ASSERT_NE(zoomOut->Position(), first);

    ShowAction(*w, "ActionZoomInc", false);
    // Announces the changed status to the open popup, which then lays out its buttons anew.
    w->EventObservedRaise(moe_productVisibility, nullptr);
    EXPECT_FALSE(zoomIn->Visible());
    EXPECT_EQ(zoomOut->Position(), first) << "the next button takes the hidden one's place";
    ShowAction(*w, "ActionZoomInc", true);
    w->EventObservedRaise(moe_productVisibility, nullptr);
    EXPECT_EQ(zoomIn->Position(), first);

    // Below 205 wide the Close bar shrinks with the box.
    auto* panel = Part<TControl>(*w, "PanelPopUpHelp");
    auto* box = Part<TControl>(*w, "GroupBoxPopUpHelp");
    auto* bar = Part<TControl>(*w, "LayoutPopUpHelpButton");
    // At the full width the bar is not scaled; this is the starting point for the narrow case.
    popup->OnPopupResize(nullptr);
    EXPECT_EQ(bar->Scale(), TPointF(1, 1));
    // A client-aligned panel takes its size from its parent, so the alignment is lifted for
    // SetSize to hold.
    panel->SetAlign(TAlignLayout::None);
    // A panel of 204 brings the box below 205. The bar's scale is then the box width divided by
    // 205 on both axes: a box of 164, for example, would give 0.8.
    panel->SetSize(204, 600);
    popup->OnPopupResize(nullptr);
    ASSERT_LT(box->Width(), 205);
    EXPECT_FLOAT_EQ(float(bar->Scale().x()), box->Width() / 205);
    EXPECT_FLOAT_EQ(float(bar->Scale().y()), box->Width() / 205);
    panel->SetAlign(TAlignLayout::Client);
    popup->Close();

    // Closed, it no longer follows the products.
    w->EventObservedRaise(moe_productVisibility, nullptr);
    EXPECT_FALSE(popup->Opened());
}

// ---------------------------------------------------------------- idle countdown

TEST_F(KioskPopups, TheIdleCountdownShowsEachSecondAndResetsTheOrderAfterTheSixtiethTick)
{
    auto w = Connected();
    ASSERT_EQ(w->KZTdesign(), kztd_kiosk);
    // Gives the countdown an order to lose; isUsed is then the sign of whether it is still there.
    w->GetOrder()->markAsUsed();
    // Called directly, in place of waiting for the idle delay to run out.
    w->userIdleTimeout();
    auto popup = Top<TCtrlPopupUserIdle>(*w);
    ASSERT_NE(popup, nullptr) << "the idle delay ran out: " << qPrintable(fLog.Text().right(2000));
    // The countdown runs on the window's own idle timer, set to one second, so each Tick below is
    // one second of it.
    TTimer& timer = w->TimerUserIdle();
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(popup->Text()->Text(), QStringLiteral("Without action in the next 60 seconds, your order will be reset"));
    // The text starts at 60, and 59 ticks bring it down to 1 with the order still in use. The tick
    // after the loop is the sixtieth: it closes the popup and resets the order.
    for (int left = 59; left >= 1; --left) {
        timer.Tick();
        ASSERT_EQ(popup->Text()->Text(),
                  QStringLiteral("Without action in the next %1 seconds, your order will be reset").arg(left));
        ASSERT_TRUE(w->GetOrder()->isUsed()) << left;
    }
    EXPECT_TRUE(popup->Opened());
    timer.Tick();
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(w->GetOrder()->isUsed()) << "the next customer finds a fresh order";
    EXPECT_FALSE(timer.Enabled()) << "nothing left to turn over";
}

TEST_F(KioskPopups, AClickBesideTheIdleCountdownKeepsTheOrderAndTheWindowReArmsItsDelay)
{
    // Chosen to differ from the 60 seconds of the countdown, so that the interval found at the end
    // can only come from this setting.
    fCfg->SetKioskTurnOverTimer(120);
    auto w = Connected();
    w->GetOrder()->markAsUsed();
    w->userIdleTimeout();
    auto popup = Top<TCtrlPopupUserIdle>(*w);
    ASSERT_NE(popup, nullptr);
    TTimer& timer = w->TimerUserIdle();
    // Half of the countdown goes by: 60 - 30 leaves 30.
    for (int i = 0; i < 30; ++i)
        timer.Tick();
    EXPECT_EQ(popup->Remaining(), 30);
    popup->PanelClick(popup->BackgroundPanel());
    EXPECT_FALSE(popup->Opened());
    EXPECT_TRUE(w->GetOrder()->isUsed());
    EXPECT_TRUE(timer.Enabled()) << "the turn-over waits again";
    // The same timer serves the delay and the countdown. The click takes it from 1000 ms back to
    // 120 * 1000 = 120000 ms.
    EXPECT_EQ(timer.Interval(), 120 * 1000);
    // The next expiry opens a fresh countdown from 60.
    timer.Tick();
    auto again = Top<TCtrlPopupUserIdle>(*w);
    ASSERT_NE(again, nullptr);
    // A new controller with the full 60: the 30 seconds used up before the click are not carried
    // over.
    EXPECT_NE(again, popup);
    EXPECT_EQ(again->Remaining(), 60);
    w->popupCloseAll();
}

// ---------------------------------------------------------------- order sent

TEST_F(KioskPopups, TheOrderSentTitleFollowsTheSendTypeAndThePopupGoesAfterFourSeconds)
{
    // In this design no reminder follows the popup, so each turn of the loop starts with nothing
    // left open by the one before.
    fCfg->SetKVuseMode(TKVUseMode::Std);
    auto w = Connected();
    const struct {
        TSendType type;
        const char* title;
    } cases[] = {
        {stUpload, "Your order has been sent"},
        {stSave, "Your order has been saved"},
        {stPayed, "Your order has been payed"},
    };
    // The popup borrows this timer from the window. While it is open the timer runs with 4000 ms,
    // and a single Tick stands for all of them; afterwards it must be stopped and without a
    // handler.
    TTimer* timer = Part<TTimer>(*w, "TimerGuiEffect");
    for (const auto& c : cases) {
        auto popup = OrderSent(*w, c.type);
        ASSERT_NE(popup, nullptr) << c.title;
        EXPECT_EQ(popup->GroupBox()->Text(), QString::fromLatin1(c.title));
        // The size is the same for the three titles, so it does not follow the length of the text.
        EXPECT_EQ(popup->GroupBox()->Width(), 600) << c.title;
        EXPECT_EQ(popup->GroupBox()->Height(), 200) << c.title;
        EXPECT_EQ(timer->Interval(), 4000);
        EXPECT_TRUE(timer->Enabled());
        timer->Tick();
        EXPECT_FALSE(popup->Opened()) << c.title;
        EXPECT_FALSE(timer->Enabled());
        EXPECT_FALSE(timer->OnTimer) << "the window's timer is handed back";
    }
    // "Back to home" closes it at once.
    auto popup = OrderSent(*w, stUpload);
    auto* back = Part<TButton>(*w, "ButtonPopupOrderSent");
    // The second way to close it, without a tick of the timer. The button stays on the form, so
    // its handler has to be gone afterwards.
    back->OnClick(back);
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(back->OnClick);
}

TEST_F(KioskPopups, ARecordedMacroIsToldTheOrderSentPopupWentByItself)
{
    fCfg->SetKVuseMode(TKVUseMode::Std);
    auto w = Connected();
    auto recorder = std::make_shared<TRecordingMacro>();
    // Set after Connected, so that nothing displayed during the start is in the lists, and shown
    // holds just the popup opened next.
    SetMacroRecord(recorder);
    auto popup = OrderSent(*w, stUpload);
    ASSERT_EQ(recorder->shown.size(), 1u);
    EXPECT_TRUE(recorder->removed.empty());
    Part<TTimer>(*w, "TimerGuiEffect")->Tick();
    ASSERT_EQ(recorder->removed.size(), 1u) << "a replay must not wait for it";
    // The popup taken back must be the one that was recorded as shown.
    EXPECT_EQ(recorder->removed[0], recorder->shown[0]);
    // Closed by the customer, it stays in the macro: the replay clicks it.
    OrderSent(*w, stUpload);
    auto* back = Part<TButton>(*w, "ButtonPopupOrderSent");
    back->OnClick(back);
    // Still the one removal made by the timer: the click has added none.
    EXPECT_EQ(recorder->removed.size(), 1u);
    SetMacroRecord(nullptr);
}

TEST_F(KioskPopups, OnAKioskWithAStickStillInTheReminderFollowsAndAHeldBackLanguagePopupOpensAfterIt)
{
    auto w = Connected();
    PlugIn(*w);
    LangPopupsMade();
    ASSERT_FALSE(w->GetOrder()->isUsed());
    auto popup = OrderSent(*w, stUpload);
    ASSERT_NE(popup, nullptr);
    // The language popup arriving meanwhile is held back.
    w->popupAdd(LangPopup(*w));
    EXPECT_EQ(Top<TCtrlPopupOrderSent>(*w), popup);
    EXPECT_TRUE(popup->LangPopupWaiting());
    // So is a reminder the home step would open.
    TCtrlPopupMediaForgotten::OpenWhenMediumLeft(w.get());
    EXPECT_EQ(Top<TCtrlPopupOrderSent>(*w), popup);
    EXPECT_EQ(w->PopupStack().Count(), 1);

    // The tick closes the order-sent popup, and the reminder takes over both its place and the
    // note of the waiting language popup. The order is thus order sent, reminder, language, with
    // one popup on the stack at a time.
    Part<TTimer>(*w, "TimerGuiEffect")->Tick();
    auto reminder = Top<TCtrlPopupMediaForgotten>(*w);
    ASSERT_NE(reminder, nullptr) << "the stick is still in";
    EXPECT_EQ(w->PopupStack().Count(), 1) << "the language popup waits for the reminder";
    EXPECT_TRUE(reminder->LangPopupWaiting());

    // Taking the mount away and stepping the device watch is how the pulled stick reaches the
    // reminder, which then closes by itself.
    fTable->remove(fDir.filePath(QStringLiteral("stick")));
    w->TimerDeviceWatchTimer();
    EXPECT_FALSE(reminder->Opened());
    ASSERT_FALSE(fLangModes.empty());
    // The entry shows that the language popup was made by the registry's maker, with a request in
    // the mode LangLoad, and is not the object that was held back.
    EXPECT_EQ(fLangModes.back(), LangLoad);
    EXPECT_NE(Top<TCtrlPopupLangText>(*w), nullptr);
    EXPECT_EQ(w->PopupStack().Count(), 1);
    w->popupCloseAll();
    // The window lets go of the media root while it is still alive, as the fixture holds the root
    // too and built it with the window's address.
    w->SetMediaRoot(nullptr);
}

TEST_F(KioskPopups, WithoutAStickTheHeldBackLanguagePopupOpensWhenTheOrderSentPopupCloses)
{
    auto w = Connected();
    LangPopupsMade();
    auto popup = OrderSent(*w, stSave);
    w->popupAdd(LangPopup(*w));
    // Empty so far: the popup added above was made directly and has passed through no maker.
    EXPECT_TRUE(fLangModes.empty());
    // Without a stick there is no reminder in between, so the close itself must lead to the
    // language popup, and to exactly one.
    popup->Close();
    EXPECT_EQ(Top<TCtrlPopupMediaForgotten>(*w), nullptr);
    ASSERT_EQ(fLangModes.size(), 1u);
    EXPECT_EQ(fLangModes[0], LangLoad);
    EXPECT_NE(Top<TCtrlPopupLangText>(*w), nullptr);
    w->popupCloseAll();
}

TEST_F(KioskPopups, TheHomeAndMobileDesignsOpenNoReminderAndLetALanguagePopupThrough)
{
    auto w = Connected();
    PlugIn(*w);
    LangPopupsMade();
    for (TKVUseMode mode : {TKVUseMode::Std, TKVUseMode::Mobile}) {
        // The mode is changed on the living window; the next line makes sure that its design has
        // followed before anything is concluded from it.
        fCfg->SetKVuseMode(mode);
        ASSERT_NE(w->KZTdesign(), kztd_kiosk);
        auto popup = OrderSent(*w, stUpload);
        // The question is put without adding the language popup, so the stack holds only the
        // order-sent popup and must be empty after the tick.
        EXPECT_FALSE(popup->isReplacedBy(LangPopup(*w))) << int(mode);
        EXPECT_FALSE(popup->LangPopupWaiting());
        Part<TTimer>(*w, "TimerGuiEffect")->Tick();
        EXPECT_FALSE(popup->Opened());
        EXPECT_EQ(w->PopupStack().Count(), 0) << "no reminder on design " << int(mode);
    }
    // Nothing was held back in either design, so no close had a language popup to open.
    EXPECT_TRUE(fLangModes.empty());
    w->SetMediaRoot(nullptr);
}

// ---------------------------------------------------------------- back home

TEST_F(KioskPopups, BackHomeKeeps570WideAndScalesBelowOrShowsItsFullSize)
{
    auto w = Connected();
    auto popup = Open<TCtrlPopupBackHome>(*w, TMainPopupKind::BackHome);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isPopupInAppContent());
    auto* panel = Part<TControl>(*w, "PanelPopupBackHome");
    // Up to a panel of 610 the box keeps its 570 and is scaled by the panel width over 610: 500
    // gives about 0.82 and 400 about 0.66. Above that the scale is 1 and the box is 40 narrower
    // than the panel, so 700 gives 660. It stops at 900: a panel of 1000 would otherwise give 960.
    const struct {
        float panelWidth, boxWidth, scale;
    } cases[] = {
        {500, 570, 500.0f / 610},
        {610, 570, 1},
        {700, 660, 1},
        {1000, 900, 1},
        {400, 570, 400.0f / 610},
    };
    panel->SetAlign(TAlignLayout::None);
    // The widths do not simply rise: the step from 1000 back to 400 shows that neither the width
    // of 900 nor the scale of 1 sticks.
    for (const auto& c : cases) {
        panel->SetSize(c.panelWidth, 800);
        popup->OnPopupResize(nullptr);
        EXPECT_FLOAT_EQ(popup->GroupBox()->Width(), c.boxWidth) << c.panelWidth;
        EXPECT_FLOAT_EQ(float(popup->GroupBox()->Scale().x()), c.scale) << c.panelWidth;
        EXPECT_FLOAT_EQ(float(popup->GroupBox()->Scale().y()), c.scale) << c.panelWidth;
    }
    panel->SetAlign(TAlignLayout::Client);
    popup->Close();
}

TEST_F(KioskPopups, BackHomesButtonsAbandonKeepOrContinueTheOrder)
{
    auto w = Connected();
    w->GetOrder()->markAsUsed();
    ShowAction(*w, "ActionCancelOrder", true);
    auto popup = Open<TCtrlPopupBackHome>(*w, TMainPopupKind::BackHome);
    auto* keep = Part<TButton>(*w, "ButtonPopupBackHomeKeep");
    auto* abandon = Part<TButton>(*w, "ButtonPopupBackHomeAbandon");
    // Keep and Abandon carry actions of the window, so the link is checked and neither is run.
    // Continue has a handler of its own, which closes the popup and leaves the order in use.
    EXPECT_EQ(keep->Action(), &Action(*w, "ActionHome"));
    EXPECT_EQ(abandon->Action(), &Action(*w, "ActionCancelOrder"));
    auto* go = Part<TButton>(*w, "ButtonPopupBackHomeContinue");
    go->OnClick(go);
    EXPECT_FALSE(popup->Opened());
    EXPECT_TRUE(w->GetOrder()->isUsed()) << "continued";
    EXPECT_FALSE(go->OnClick);
}

TEST_F(KioskPopups, LeavingThePictureSourceStepWithAnOrderInProgressAsksFirst)
{
    auto w = Connected();
    w->GetOrder()->markAsUsed();
    w->goWorkflowStep(wsTileChoiceSourceMedia, false, false);
    // The change of step goes on after the call has returned, so the test waits for the tab and
    // for a ready interface before it asks to go back.
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == "TabItem_2000sourceMedia" && w->IsGuiReady(); }))
        << qPrintable(ActiveTabName(*w));
    ShowAction(*w, "ActionCancelOrder", true);
    w->ActionPreviousStepExecute();
    auto popup = Top<TCtrlPopupBackHome>(*w);
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text().right(2000));
    EXPECT_EQ(fLog.Count("TCtrlPopupBackHome: not available yet"), 0);
    // The result is not looked at. The pumping only gives a wrong change of step the time to
    // happen, so that finding the same tab afterwards means something.
    PumpUntil(*w, [&] { return w->IsGuiReady(); });
    EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_2000sourceMedia")) << "the step stays until answered";
    w->popupCloseAll();
}

// ---------------------------------------------------------------- shop information

TEST_F(KioskPopups, ShopInfoShowsTheShopsAddressInItsStyleAndThePackBalanceOnlyToPackCustomers)
{
    auto w = Connected();
    // The window's own records are changed in place, and the popup reads them as it opens, so each
    // turn of the loop sets its values first.
    Adresse2* address = w->GetWebSvcAddressPhotographer();
    ASSERT_NE(address, nullptr);
    address->SetIdentite(QStringLiteral("Studio Lumière"));
    address->SetRue(QStringLiteral("12 rue des Arts"));
    address->SetCodePostal(QStringLiteral("69002"));
    address->SetVille(QStringLiteral("Lyon"));
    address->SetTelephone(QStringLiteral("+33 4 78 00 00 00"));
    Consommateur2* consumer = w->GetWebSvcConsumerFull();
    ASSERT_NE(consumer, nullptr);
    KZTconsumer2* boot = w->GetWebSvcConsumerBoot();
    ASSERT_NE(boot, nullptr);
    // Kept because the Japanese case replaces it; the other cases and the end of the test put it
    // back.
    const QString serverUrl = fCfg->ServerUrl();
    // The usual address is the street, then postcode and town parted by a tab; the Japanese style
    // swaps the two lines. The pack balance is shown for the tariff Packs alone, and the message
    // row only when there is a text.
    const struct {
        bool japan;
        Tarif_TypeTarif tarif;
        const char* message;
        const char* address;
        bool packShown, messageShown;
    } cases[] = {
        {false, Tarif_TypeTarif::Packs, "Closed on Sunday", "12 rue des Arts\n69002\tLyon", true, true},
        {true, Tarif_TypeTarif::EurosCB, "", "69002\tLyon\n12 rue des Arts", false, false},
        {false, Tarif_TypeTarif::EurosMagasin, "", "12 rue des Arts\n69002\tLyon", false, false},
    };
    for (const auto& c : cases) {
        // The Japanese style is switched on through the server address. The assertion checks this
        // before the expected order of the lines depends on it.
        fCfg->SetServerUrl(c.japan ? QStringLiteral("https://lab.rjm-photo.example/JPN/") : serverUrl);
        ASSERT_EQ(w->isJapanAddressStyle(), c.japan);
        consumer->SetTypeTarif(c.tarif);
        // 37 in each case, so a hidden balance is due to the tariff and not to an empty account.
        consumer->SetSoldePacks(37);
        boot->SetMessage_(QString::fromUtf8(c.message));
        auto popup = Open<TCtrlPopupShopInfo>(*w, TMainPopupKind::ShopInfo);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Part<TGroupBox>(*w, "GroupBoxPopUpShopInfo")->Text(), w->WebSvcPhotographerName());
        EXPECT_EQ(Part<TLabel>(*w, "TextHomeProductsContactMobile")->Text(), QStringLiteral("Studio Lumière"));
        EXPECT_EQ(Part<TLabel>(*w, "TextHomeProductsPhoneMobile")->Text(), QStringLiteral("+33 4 78 00 00 00"));
        EXPECT_EQ(Part<TLabel>(*w, "TextHomeProductsEmailMobile")->Text(), w->GetWebSvcPhotographer()->Email());
        EXPECT_EQ(Part<TLabel>(*w, "TextHomeProductsAddressMobile")->Text(), QString::fromUtf8(c.address));
        EXPECT_EQ(Part<TControl>(*w, "LayoutPopUpPackBalance")->Visible(), c.packShown) << c.address;
        if (c.packShown) {
            EXPECT_EQ(Part<TLabel>(*w, "TextHomeProductsPackMobile")->Text(), QStringLiteral("37"));
        }
        EXPECT_EQ(Part<TControl>(*w, "LayoutPopUpMessage")->Visible(), c.messageShown) << c.address;
        // Closed in each turn, so that the next one opens a new popup on the changed records.
        popup->Close();
    }
    fCfg->SetServerUrl(serverUrl);
}

TEST_F(KioskPopups, ShopInfosMessageButtonShowsTheShopsMessage)
{
    fCfg->SetKVuseMode(TKVUseMode::Mobile);
    auto w = Connected();
    ASSERT_NE(w->GetWebSvcConsumerBoot(), nullptr);
    w->GetWebSvcConsumerBoot()->SetMessage_(QStringLiteral("Closed on Sunday"));
    auto popup = Open<TCtrlPopupShopInfo>(*w, TMainPopupKind::ShopInfo);
    ASSERT_NE(popup, nullptr);
    popup->ButtonDisplayMessageClick();
    // The message box need not be there when the click returns, so events are pumped until it is.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_TRUE(w->MsgBox()->Message().contains(QStringLiteral("Closed on Sunday"))) << qPrintable(w->MsgBox()->Message());
    w->popupCloseAll();
}

// ---------------------------------------------------------------- calibration

TEST_F(KioskPopups, WithoutTheRecapTickingTheCalibrationBoxSetsTheOrdersFlagAndCancelChangesNothing)
{
    auto w = Connected();
    auto popup = Open<TCtrlPopupCalibration>(*w, TMainPopupKind::Calibration);
    ASSERT_NE(popup, nullptr);
    auto* cancel = Part<TButton>(*w, "btnPopUpMsgBoxCancel");
    // Cancel is tried first, while the order's flag is still false: a cancel that set it would
    // show here.
    cancel->OnClick(cancel);
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(w->GetOrder()->CalibrationImage());

    popup = Open<TCtrlPopupCalibration>(*w, TMainPopupKind::Calibration);
    // Changing the box stands for the customer's tick: the popup stores the value in the order and
    // closes, without a further button.
    popup->CheckBox()->SetIsChecked(true);
    EXPECT_FALSE(popup->Opened()) << "a change closes it";
    EXPECT_TRUE(w->GetOrder()->CalibrationImage());
    // The check box stays on the form after the popup, so a handler left on it would call into a
    // closed popup at the next change.
    EXPECT_FALSE(popup->CheckBox()->OnChange);
}

TEST_F(KioskPopups, TheCalibrationButtonBarScalesBelow205Wide)
{
    auto w = Connected();
    auto popup = Open<TCtrlPopupCalibration>(*w, TMainPopupKind::Calibration);
    auto* panel = Part<TControl>(*w, "PanelPopUpCalibration");
    auto* box = Part<TControl>(*w, "GroupBoxPopUpCalibration");
    auto* bar = Part<TControl>(*w, "LayoutPopUpCalibrationButtons");
    EXPECT_EQ(bar->Scale(), TPointF(1, 1));
    panel->SetAlign(TAlignLayout::None);
    // Narrow enough to bring the box below 205, from where the bar's scale is the box width
    // divided by 205.
    panel->SetSize(200, 600);
    popup->OnPopupResize(nullptr);
    ASSERT_LT(box->Width(), 205);
    EXPECT_FLOAT_EQ(float(bar->Scale().x()), box->Width() / 205);
    panel->SetAlign(TAlignLayout::Client);
    popup->Close();
}

// ---------------------------------------------------------------- mobile menu

TEST_F(KioskPopups, TheMobileMenuReflowsWhenAnActionsVisibilityChangesAndItsButtonClosesIt)
{
    fCfg->SetKVuseMode(TKVUseMode::Mobile);
    auto w = Connected();
    // Both actions are shown before the menu opens, so that both buttons have a place, Start again
    // before Save.
    ShowAction(*w, "ActionStartAgain", true);
    ShowAction(*w, "ActionSaveOrder", true);
    w->ActionMobileMenuOpenExecute();
    auto menu = Top<TCtrlMobileMenu>(*w);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->hasActionMobileMenu());
    auto* startAgain = Part<TControl>(*w, "ButtonMobileMenuStartAgain");
    auto* save = Part<TControl>(*w, "ButtonMobileMenuSaveOrder");
    const TPointF first = startAgain->Position();
    ASSERT_NE(save->Position(), first);

    ShowAction(*w, "ActionStartAgain", false);
    // The hiding is announced with one event and the showing below with the other, so both are
    // seen to make the open menu lay itself out again.
    w->EventObservedRaise(moe_actionVisibility, nullptr);
    EXPECT_EQ(save->Position(), first) << "re-flowed while open";
    ShowAction(*w, "ActionStartAgain", true);
    w->EventObservedRaise(moe_productVisibility, nullptr);
    EXPECT_EQ(startAgain->Position(), first);

    // The menu button closes the open menu.
    w->ActionMobileMenuOpenExecute();
    EXPECT_FALSE(menu->Opened());
    EXPECT_EQ(w->PopupStack().Count(), 0);
    EXPECT_FALSE(Part<TControl>(*w, "PanelMobileMenuPopup")->Visible());
}

TEST_F(KioskPopups, TheMobileMenusMoreOpensMoreActionsInItsPlace)
{
    fCfg->SetKVuseMode(TKVUseMode::Mobile);
    auto w = Connected();
    w->ActionMobileMenuOpenExecute();
    auto menu = Top<TCtrlMobileMenu>(*w);
    ASSERT_NE(menu, nullptr);
    auto* more = Part<TButton>(*w, "ButtonMobileMenuMore");
    EXPECT_TRUE(more->Visible());
    // The menu must be closed before or as the other popup opens: a count of 1 shows that it was
    // replaced and not covered.
    more->OnClick(more);
    EXPECT_FALSE(menu->Opened());
    EXPECT_NE(Top<TCtrlPopupHelp>(*w), nullptr);
    EXPECT_EQ(w->PopupStack().Count(), 1);
    w->popupCloseAll();
}

} // namespace
