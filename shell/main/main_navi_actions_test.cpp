/*
 * Drives a real main window through its actions, key chords and queued start-up commands, and
 * checks the outcome in popup requests, use modes, the log and the message box. WindowActions puts
 * recording makers in the popup registry, so a test sees the exact request while the popup still
 * lands on the window's own stack. Some tests first leave the registry empty to check the refusal,
 * then register and repeat the call. Navigation and loading finish later than the call that starts
 * them, so those results are awaited with PumpUntil.
 */
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/application_events.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "platform/gui/styled/virtual_keyboard_lang.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/macro/macro_base.h"
#include "shell/main/main_popup_registry.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The popups the window asks for, made on the panel it names.
class TRecordedPopup : public TCtrlPopupHard
{
public:
    using TCtrlPopupHard::TCtrlPopupHard;
};

// Starts a window at the connection step and records the popup requests it makes. Tests that need
// popups call RegisterAll themselves, before or after Started, depending on whether the refusal is
// tested too.
class WindowActions : public TStationFolderTest
{
protected:
    void TearDown() override
    {
        // The registry outlives the fixture and the makers capture it, so they must be taken out
        // before it is destroyed. The loop also runs after tests that registered nothing.
        for (TMainPopupKind kind : kKinds)
            UnregisterMainPopupClass(kind);
    }

    // Every kind made by a recording maker.
    void RegisterAll()
    {
        // The maker keeps a copy of the request and returns a real popup on the requested panel,
        // so that stack counts and panel visibility can be checked as well.
        for (TMainPopupKind kind : kKinds)
            RegisterMainPopupClass(kind, [this](const TMainPopupRequest& r) -> std::shared_ptr<IMainPopupController> {
                fRequests.push_back(r);
                return TCtrlCommonBase::Create<TRecordedPopup>(r.main, r.background, static_cast<TControl*>(nullptr));
            });
    }

    // Connected to nothing: the connection step's placeholder shows.
    std::unique_ptr<TMainNavi> Started()
    {
        // Pumps until the connection step shows and the window is ready. Popups met on the way are
        // closed, since nothing else would close a recorded one and the start would not go on.
        auto w = Create();
        // The start-up language load: a recorded popup closes as the real one does once loaded.
        EXPECT_TRUE(PumpUntil(*w, [&] {
            if (w->PopupStack().Count() > 0 && ActiveTabName(*w) != TMainNavi::ConnecStepName())
                w->popupCloseAll();
            return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady();
        }));
        // Drops the language request made by the start itself, so that a test counts from zero. It
        // is there only when the makers were registered before the start.
        if (!fRequests.empty() && fRequests.front().kind == TMainPopupKind::Lang && fRequests.front().langMode == LangLoad)
            fRequests.erase(fRequests.begin());
        return w;
    }

    // Uses the window's own switch for an action's state. Besides making an action executable, it
    // serves to stage an order in progress through ActionCancelOrder.
    static void Enable(TMainNavi& w, const char* action) { w.setActionActivatedStatus(&Action(w, action), true); }

    // Both the registering and the unregistering loop walk this list, so a kind added here is
    // covered by both.
    static constexpr TMainPopupKind kKinds[] = {
        TMainPopupKind::MyAccount, TMainPopupKind::MyOrders,  TMainPopupKind::ShopInfo,
        TMainPopupKind::Cgu,       TMainPopupKind::Cgv,       TMainPopupKind::PrivacyPolicy,
        TMainPopupKind::Updater,   TMainPopupKind::MobileMenu, TMainPopupKind::BackHome,
        TMainPopupKind::Lang,      TMainPopupKind::Calibration, TMainPopupKind::Help,
    };
    // In order of arrival. The maker runs inside the call that opens the popup, so a request can
    // be read as soon as that call returns.
    std::vector<TMainPopupRequest> fRequests;
};

// Executes the real actions, which covers the binding by name, the choice of kind and the panel in
// one go.
TEST_F(WindowActions, EachPopupActionOpensItsPopupOnItsPanel)
{
    RegisterAll();
    // Being offline is what should make the account popup read-only; the other rows expect false
    // under the same condition.
    fCfg->SetServerOffline(true);
    auto w = Started();
    const struct {
        const char* action;
        TMainPopupKind kind;
        const char* panel;
        bool readOnly;
        // The default lets rows without a language mode leave it out; it is also the value
        // expected in their requests.
        TCtrlPopupLangMode langMode = LangChoose;
    } cases[] = {
        {"ActionMyAccount", TMainPopupKind::MyAccount, "PanelPopupMyAccount", true},
        {"ActionMyOrders", TMainPopupKind::MyOrders, "PanelPopupMyOrders", false},
        {"ActionShopInfo", TMainPopupKind::ShopInfo, "PanelPopUpShopInfo", false},
        {"ActionCgu", TMainPopupKind::Cgu, "PanelPopUpCgu", false},
        {"ActionCgv", TMainPopupKind::Cgv, "PanelPopUpCgv", false},
        {"ActionPrivacyPolicy", TMainPopupKind::PrivacyPolicy, "PanelPopUpWebBrowser", false},
        {"ActionUpdateApp", TMainPopupKind::Updater, "PanelPopupUpdater", false},
        {"ActionLang", TMainPopupKind::Lang, "PanelPopupLangText", false, LangChoose},
        {"ActionLangKiosk", TMainPopupKind::Lang, "PanelPopupLangText", false, LangChooseForKiosk},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so that entry 0 belongs to the action under test and the size
        // shows it asked exactly once.
        fRequests.clear();
        Enable(*w, c.action);
        EXPECT_TRUE(Action(*w, c.action).Execute()) << c.action;
        ASSERT_EQ(fRequests.size(), 1u) << c.action;
        EXPECT_EQ(fRequests[0].kind, c.kind) << c.action;
        EXPECT_EQ(fRequests[0].main, w.get()) << c.action;
        ASSERT_NE(fRequests[0].background, nullptr) << c.action;
        EXPECT_EQ(fRequests[0].background->Name(), c.panel) << c.action;
        EXPECT_EQ(fRequests[0].readOnly, c.readOnly) << c.action;
        EXPECT_EQ(fRequests[0].langMode, c.langMode) << c.action;
        ASSERT_EQ(w->PopupStack().Count(), 1) << c.action;
        EXPECT_TRUE(fRequests[0].background->Visible()) << c.action;
        // The next row expects one popup on the stack, so this one has to go first.
        w->popupCloseAll();
    }

    // Ctrl+K+E: the language popup exports the dictionaries, in the debug
    // mode only.
    fRequests.clear();
    QChar ch;
    // The whole chord is pressed with the debug mode off, and no request may follow.
    for (quint16 key : {quint16('E'), quint16('K')})
        w->OnKeyDown(w.get(), key, ch, TShiftFlag::Ctrl);
    EXPECT_TRUE(fRequests.empty());
    w->popupCloseAll();
    fCfg->SetDebugMode(true);
    // E was never released above, so pressing K again is enough to complete the chord now that the
    // debug mode is on.
    quint16 k = 'K';
    w->OnKeyDown(w.get(), k, ch, TShiftFlag::Ctrl);
    ASSERT_EQ(fRequests.size(), 1u);
    EXPECT_EQ(fRequests[0].kind, TMainPopupKind::Lang);
    EXPECT_EQ(fRequests[0].langMode, LangsExport);
}

// Two different refusals: a kind without a maker throws ENotAvailableYet naming the popup, and a
// kiosk refuses the update by itself.
TEST_F(WindowActions, APopupWithoutItsMakerSaysSoAndTheUpdateIsRefusedOnAKiosk)
{
    auto w = Started();
    try {
        w->popupOpenFor(TMainPopupKind::ShopInfo);
        ADD_FAILURE() << "opened";
    } catch (const ENotAvailableYet& e) {
        EXPECT_EQ(e.Message(), "TMainNavi.TCtrlPopupShopInfo: not available yet");
    }
    // With the makers in place, an empty request list at the end shows that the kiosk check
    // stopped the call before any popup was asked for.
    RegisterAll();
    fCfg->SetKVuseMode(Kiosk);
    try {
        w->ActionUpdateAppExecute();
        ADD_FAILURE() << "updated on a kiosk";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TMainNavi.ActionUpdateAppExecute: unexpected call");
    }
    EXPECT_TRUE(fRequests.empty());
}

// The recap's "Read more" goes through the window: nothing until the
// calibration popup registers, then that popup on its own panel.
TEST_F(WindowActions, TheRecapsCalibrationRequestWaitsForItsPopupThenOpensItOnItsPanel)
{
    auto w = Started();
    // Called through the notification interface, the way the recap reaches the window.
    ICtrlOrderRecapNotif& notif = *w;
    try {
        notif.onCtrlOrderRecapCalibration();
        ADD_FAILURE() << "opened";
    } catch (const ENotAvailableYet& e) {
        EXPECT_EQ(e.Message(), "TMainNavi.TCtrlPopupCalibration: not available yet");
    }
    // The maker is looked up before anything is stacked, so a failed opening leaves no half-made
    // popup behind.
    EXPECT_EQ(w->PopupStack().Count(), 0);
    RegisterAll();
    // The same call now succeeds on the same window: the registry is consulted at each opening,
    // not once at the start.
    notif.onCtrlOrderRecapCalibration();
    ASSERT_EQ(fRequests.size(), 1u);
    EXPECT_EQ(fRequests[0].kind, TMainPopupKind::Calibration);
    ASSERT_NE(fRequests[0].background, nullptr);
    EXPECT_EQ(fRequests[0].background->Name(), "PanelPopUpCalibration");
    EXPECT_EQ(w->PopupStack().Count(), 1);
    w->popupCloseAll();
}

// The tool bar's "More..." button: "More actions..." on its own panel.
TEST_F(WindowActions, TheToolBarsMoreButtonOpensMoreActionsOnItsPanel)
{
    auto w = Started();
    auto* more = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("ButtonToolBarMenu")));
    ASSERT_NE(more, nullptr);
    try {
        // Calls the button's handler directly, so the test covers the wiring of the button and not
        // the delivery of a mouse click.
        more->OnClick(more);
        ADD_FAILURE() << "opened";
    } catch (const ENotAvailableYet& e) {
        EXPECT_EQ(e.Message(), "TMainNavi.TCtrlPopupHelp: not available yet");
    }
    RegisterAll();
    more->OnClick(more);
    ASSERT_EQ(fRequests.size(), 1u);
    EXPECT_EQ(fRequests[0].kind, TMainPopupKind::Help);
    ASSERT_NE(fRequests[0].background, nullptr);
    EXPECT_EQ(fRequests[0].background->Name(), "PanelPopUpHelp");
    EXPECT_EQ(w->PopupStack().Count(), 1);
    w->popupCloseAll();
}

// The four rows are two pairs, each tried in both directions, so a mode that left its pair would
// show up, such as TouchScreen ending in plain FullScreen.
TEST_F(WindowActions, FullScreenTogglesBetweenTheWindowedAndFullScreenUseModes)
{
    auto w = Started();
    const struct {
        TKVUseMode from, to;
    } cases[] = {
        {Std, TKVUseMode::FullScreen},
        {TKVUseMode::FullScreen, Std},
        {TouchScreen, FullTouchScreen},
        {FullTouchScreen, TouchScreen},
    };
    for (const auto& c : cases) {
        // Sets the starting mode through the window, not the configuration, so that the action's
        // checked state follows it; the toggle reads that state.
        w->setUseMode(c.from);
        const bool fullBefore = Action(*w, "ActionFullScreen").Checked();
        EXPECT_TRUE(Action(*w, "ActionFullScreen").Execute()) << int(c.from);
        EXPECT_EQ(fCfg->KVuseMode(), c.to) << int(c.from);
        EXPECT_NE(Action(*w, "ActionFullScreen").Checked(), fullBefore) << int(c.from);
        // Configuration, action and window must agree after each toggle; this ties the window's
        // real state to the action's.
        EXPECT_EQ(w->FullScreen(), Action(*w, "ActionFullScreen").Checked()) << int(c.from);
    }
    // Here the action is disabled, so the method is called directly to reach its own check. The
    // mode must be unchanged after the exception.
    for (TKVUseMode mode : {Kiosk, Mobile}) {
        w->setUseMode(mode);
        EXPECT_FALSE(Action(*w, "ActionFullScreen").Enabled()) << int(mode);
        try {
            w->ActionFullScreenExecute();
            ADD_FAILURE() << int(mode);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "TMainNavi.ActionFullScreenExecute: unexpected call");
        }
        EXPECT_EQ(fCfg->KVuseMode(), mode);
    }
}

// One window goes through both cases, with the cancel action switched on and then off.
TEST_F(WindowActions, HomeAsksFirstWithAnOrderInProgressAndGoesHomeAtOnceWithout)
{
    RegisterAll();
    auto w = Started();
    Enable(*w, "ActionStartAgain");
    // Activating the cancel action is what makes the window believe an order is in progress; no
    // real order is created.
    Enable(*w, "ActionCancelOrder");
    Action(*w, "ActionStartAgain").Execute();
    ASSERT_EQ(fRequests.size(), 1u);
    EXPECT_EQ(fRequests[0].kind, TMainPopupKind::BackHome);
    EXPECT_EQ(fRequests[0].background->Name(), "PanelPopupBackHome");
    // Asking must not navigate: the connection step is still the active one behind the popup.
    EXPECT_EQ(ActiveTabName(*w), TMainNavi::ConnecStepName());
    w->popupCloseAll();

    w->setActionActivatedStatus(&Action(*w, "ActionCancelOrder"), false);
    Action(*w, "ActionStartAgain").Execute();
    // Still the one request from before, so the second run went home without asking.
    EXPECT_EQ(fRequests.size(), 1u);
    EXPECT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == "TabItem_1000homeProducts"; }));
}

// Clears the cache twice: by a direct call, where the exception reaches the test, and by keys,
// where the window has to turn it into a message.
TEST_F(WindowActions, ClearCacheForgetsTheHelpPopupsSeenAndSaysSoAsAWarning)
{
    // Something must be stored beforehand, or the empty value checked below would prove nothing.
    fCfg->SetPopupHelpOpened(QStringLiteral("HelpHome;HelpCart"));
    auto w = Started();
    try {
        w->ActionClearCacheExecute();
        ADD_FAILURE() << "no word of it";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), "Cache cleared !");
    }
    EXPECT_EQ(fCfg->PopupHelpOpened(), QString());
    // Checked before the second clearing, which would run the clean-up again and raise the count.
    EXPECT_EQ(fLog.Count("TMainNavi.memoryCleanUp: start"), 1);

    // Through Ctrl+K+Z the warning is shown.
    QChar ch;
    // Z goes down first and K completes the chord, with both held under Ctrl.
    quint16 key = 'Z';
    w->OnKeyDown(w.get(), key, ch, TShiftFlag::Ctrl);
    key = 'K';
    w->OnKeyDown(w.get(), key, ch, TShiftFlag::Ctrl);
    ASSERT_NE(w->MsgBox(), nullptr);
    EXPECT_EQ(w->MsgBox()->Title(), "Warning");
    EXPECT_EQ(w->MsgBox()->Message(), "Cache cleared !");
}

// Tries the guards one at a time, by direct call and, for the shop, by the keys as well. Whether
// the message box survives tells if the disconnection went through.
TEST_F(WindowActions, DisconnectActsOnlyWithAShopLoadedAndTheTopBarEnabled)
{
    auto w = Started();
    auto* topBar = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("TopToolBar")));
    ASSERT_NE(topBar, nullptr);
    const struct {
        bool shopLoaded, topBarEnabled, byKeys, acts;
    } cases[] = {
        {false, true, false, false},
        {true, false, false, false},
        {true, true, false, true},
        {false, true, true, false},
        {true, true, true, true},
    };
    for (const auto& c : cases) {
        w->SetShopInfoLoaded(c.shopLoaded);
        topBar->SetEnabled(c.topBarEnabled);
        // A popup opened on purpose as a probe: a disconnection closes it, a refused one leaves it
        // standing.
        w->ShowInfo(QStringLiteral("open"), nullptr);
        ASSERT_NE(w->MsgBox(), nullptr);
        if (c.byKeys) {
            QChar ch;
            quint16 key = 'C';
            w->OnKeyDown(w.get(), key, ch, TShiftFlag::Ctrl);
            key = 'K';
            w->OnKeyDown(w.get(), key, ch, TShiftFlag::Ctrl);
            // Released so that the next row does not start with keys still held, which could
            // complete a chord too early.
            for (quint16 up : {quint16('K'), quint16('C')})
                w->OnKeyUp(w.get(), up, ch, {});
        } else {
            w->ActionDisconnectExecute();
        }
        // Disconnecting closes every popup on the way back to the connection step.
        EXPECT_EQ(w->MsgBox() == nullptr, c.acts) << c.shopLoaded << c.topBarEnabled << c.byKeys;
        // Removes the probe of the rows that did not act, so each row opens its own.
        w->popupCloseAll();
    }
    EXPECT_TRUE(w->getWorkflowStepVisible(wsConnec));
}

// The message box is the controller in front at first and takes the action; with the stack empty
// the same call opens the menu.
TEST_F(WindowActions, TheMobileMenuOpensOnlyWhenNoPopupTakesTheAction)
{
    RegisterAll();
    auto w = Started();
    w->ShowInfo(QStringLiteral("open"), nullptr);
    w->ActionMobileMenuOpenExecute();
    EXPECT_TRUE(fRequests.empty()) << "never over a popup";
    w->popupCloseAll();
    w->ActionMobileMenuOpenExecute();
    ASSERT_EQ(fRequests.size(), 1u);
    EXPECT_EQ(fRequests[0].kind, TMainPopupKind::MobileMenu);
    EXPECT_EQ(fRequests[0].background->Name(), "PanelMobileMenuPopup");
}

// Sends application states through the shared event service and checks that the window follows
// them, then that it no longer listens once destroyed.
TEST_F(WindowActions, TheApplicationsLifeReachesTheWindowUntilItIsGone)
{
    TApplicationEventService* events = TApplicationEventService::Get();
    ASSERT_NE(events, nullptr);
    {
        // The inner scope destroys the window while the service lives on, which is the situation
        // tested after it.
        auto w = Started();
        events->ApplicationStateChanged(Qt::ApplicationActive);
        EXPECT_TRUE(w->isAppInForeground());
        events->ApplicationStateChanged(Qt::ApplicationInactive);
        EXPECT_FALSE(w->isAppInForeground());
        EXPECT_EQ(fLog.Count("TApplicationEvent.WillBecomeInactive"), 1) << qPrintable(fLog.Text());
        events->ApplicationStateChanged(Qt::ApplicationActive);
        EXPECT_TRUE(w->isAppInForeground());
    }
    // The handler left with the window.
    const int before = fLog.Count("TApplicationEvent.");
    // A handler left behind would write log lines here, or run on a destroyed window. The
    // unchanged count shows that neither state reached one.
    events->ApplicationStateChanged(Qt::ApplicationInactive);
    events->ApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(fLog.Count("TApplicationEvent."), before);
}

// A keyboard service that lays its keys out by language.
class TLangKeyboard : public IVirtualKeyboardService, public IVirtualKeyboardLang
{
public:
    // The display calls are inert: the test looks at the languages passed on, not at a keyboard on
    // screen.
    bool ShowVirtualKeyboard(TControl*) override { return false; }
    bool HideVirtualKeyboard() override { return false; }
    void ResetVirtualKeyboard(TControl*) override {}
    TVirtualKeyboardStates VirtualKeyboardState() override { return {}; }
    // Kept in order and with repeats, so a language sent twice would show in the comparison.
    void setVirtualKeyboardLang(const QString& isoCode) override { langs << isoCode; }
    QStringList langs;
};

// Covers two separate links: the window's language is handed to the keyboard service, and the use
// mode sets when the keyboard shows by itself.
TEST_F(WindowActions, TheOnScreenKeyboardTakesTheWindowsLanguageAndTheUseModeSaysWhenItShows)
{
    auto w = Started();
    auto keyboard = std::make_shared<TLangKeyboard>();
    SetVirtualKeyboardService(keyboard);
    w->SetLang(QStringLiteral("de"));
    w->SetLang(QStringLiteral("ja"));
    // The test still holds the keyboard after the service lets go of it, so its list can be read
    // below. French must be missing from it.
    SetVirtualKeyboardService(nullptr);
    w->SetLang(QStringLiteral("fr")); // a service without languages is simply not told
    EXPECT_EQ(keyboard->langs, (QStringList{"de", "ja"}));

    // Both touch screen modes and the kiosk show the keyboard by themselves; Std, FullScreen and
    // Mobile do not. The rows alternate between the two answers, so a setting left from the
    // previous row would fail.
    const struct {
        TKVUseMode mode;
        TVKAutoShowMode shows;
    } cases[] = {
        {TouchScreen, TVKAutoShowMode::Always}, {Std, TVKAutoShowMode::Never},
        {FullTouchScreen, TVKAutoShowMode::Always}, {TKVUseMode::FullScreen, TVKAutoShowMode::Never},
        {Kiosk, TVKAutoShowMode::Always}, {Mobile, TVKAutoShowMode::Never},
    };
    for (const auto& c : cases) {
        w->setUseMode(c.mode);
        EXPECT_EQ(VKAutoShowMode(), c.shows) << int(c.mode);
    }
    // The show mode is global and would otherwise carry over into later tests.
    SetVKAutoShowMode(TVKAutoShowMode::DefinedBySystem);
}

// ------------------------------------------------------------------ start-up commands

class StartupCommands : public TStationFolderTest
{
};

// Commands are put in the configuration's queue after the start and played by hand, so that each
// outcome can be caught here instead of in a message box.
TEST_F(StartupCommands, EachCommandGoesToItsPlayerAndAnUnknownOneIsRefused)
{
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    auto* progress = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelWaitingProgress")));
    ASSERT_NE(progress, nullptr);

    // Nothing queued: nothing happens.
    w->processCmdToExec();
    EXPECT_FALSE(progress->Visible());

    // The text before the colon picks the player. The last row starts with the letter of a macro
    // but has no colon, and is refused as unknown.
    const struct {
        const char* command;
        const char* refusal; // empty: accepted
    } cases[] = {
        {"x:anything", "Unkown command to process: x:anything"},
        {"m:/nowhere/login.kzmc", "Macro replay is only possible in the developer or debug mode"},
        {"macro", "Unkown command to process: macro"},
    };
    for (const auto& c : cases) {
        fCfg->CmdToExecAdd(QLatin1String(c.command));
        try {
            w->processCmdToExec();
            ADD_FAILURE() << c.command;
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionMessage(e), c.refusal) << c.command;
        }
        // The command must be gone although playing it threw; one left in the queue would be
        // refused again at each later attempt.
        EXPECT_FALSE(fCfg->HasCmdToExec()) << c.command << ": taken off the queue first";
    }

    // An order is loaded on the web-service queue behind the progress display,
    // which ends whatever the load did.
    fCfg->CmdToExecAdd(QStringLiteral("o:/nowhere/order.kzo"));
    // Returns while the load is still under way, so the progress display is visible straight after
    // the call. The file does not exist, and the display must go away all the same.
    w->processCmdToExec();
    EXPECT_TRUE(progress->Visible());
    EXPECT_TRUE(PumpUntil(*w, [&] { return !progress->Visible(); }));
}

// Here the start itself plays the queue. A refused command ends in a message box because no caller
// is there to catch it, while an order command stays queued at the connection step.
TEST_F(StartupCommands, ACommandRunsAsTheStartEndsUnlessAnOrderWaitsForTheConnection)
{
    fCfg->CmdToExecAdd(QStringLiteral("x:first"));
    fCfg->CmdToExecAdd(QStringLiteral("x:second"));
    {
        // Scoped so that the first window is gone before the second one starts on the same
        // configuration.
        auto w = Create();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
        EXPECT_EQ(w->MsgBox()->Message(), "Unkown command to process: x:first");
        // The connection step opens all the same.
        EXPECT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName(); }));
        // One command each time.
        EXPECT_TRUE(fCfg->HasCmdToExec());
    }
    // The configuration outlives the window, so the command left over has to be removed, or it
    // would come ahead of the order.
    while (fCfg->HasCmdToExec())
        fCfg->CmdToExecPop();
    fCfg->CmdToExecAdd(QStringLiteral("o:/nowhere/order.kzo"));
    fCfg->CmdToExecAdd(QStringLiteral("x:after"));
    auto w = Create();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == TMainNavi::ConnecStepName() && w->IsGuiReady(); }));
    // No message means that the unknown command behind the order was not played either: the
    // waiting order holds back what follows it.
    EXPECT_EQ(w->MsgBox(), nullptr);
    // Taking the head of the queue shows that the order was neither played nor dropped during the
    // start.
    EXPECT_EQ(fCfg->CmdToExecPop(), "o:/nowhere/order.kzo");
}

} // namespace
