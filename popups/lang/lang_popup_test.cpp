// The language popup in the real window over the laboratory simulator: the
// start-up load, the choices, clicks beside it, its sizing and the window's
// shortcuts for the translators.
#include "catalog/config/config.h"
#include "foundation/texts/default_texts.h"
#include "labservice/lang/lang_apply.h"
#include "order/order/print_order.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/timer.h"
#include "popups/kiosk/kiosk_popups.h"
#include "popups/lang/ctrl_popup_lang_text.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>

namespace {

// Drives a real main window connected to the laboratory simulator and opens the language popup
// through the window's actions, through langPopupOpen and through the start-up itself. SetUp
// registers the popup before a test calls Connected(), because the start-up already loads a
// language behind it. A test that chooses a language waits with Listed() for the laboratory's
// list, acts on the popup that Shown() finds and pumps events with Idle() until it has gone. The
// default texts are shared by the whole process and outlive the window, so TearDown leads them
// back to English.
class LangPopup : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterLangPopup();
        // The laboratory's list, as at a program's first connection.
        TLanguages::setLanguagesListToUpdate(true);
    }
    void TearDown() override
    {
        // Null when a test stopped because Connected() failed; TearDown runs all the same.
        // RestoreDevLang needs the window, so it comes before the reset, and the pump lets the
        // work it started come to an end first.
        if (fWindow) {
            fWindow->popupCloseAll();
            TCtrlPopupLangText::RestoreDevLang(fWindow.get());
            EXPECT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); }));
        }
        fWindow.reset();
        UnregisterLangPopup();
        TLangApply::Reset();
        TStationConnectionTest::TearDown();
    }
    std::shared_ptr<TCtrlPopupLangText> Shown()
    {
        // The cast passes over other popups on the stack. The shared pointer keeps a popup alive
        // after it has closed, which is why tests can still ask it for Opened().
        for (int i = 0; i < fWindow->PopupStack().Count(); ++i)
            if (auto p = std::dynamic_pointer_cast<TCtrlPopupLangText>(fWindow->popupShownGet(i)))
                return p;
        return nullptr;
    }
    std::vector<TButton*> Buttons(TCtrlPopupLangText& p)
    {
        std::vector<TButton*> out;
        // Keeps the layout's child order, so an index stands for a place in the list. The pointers
        // stay the layout's property.
        for (TComponent* c : p.ButtonLayout()->Children())
            if (auto* b = dynamic_cast<TButton*>(c))
                out.push_back(b);
        return out;
    }
    TButton* Button(TCtrlPopupLangText& p, const QString& language)
    {
        for (TButton* b : Buttons(p))
            if (b->Text() == language)
                return b;
        // ADD_FAILURE and not ASSERT, since the fatal macros can only be used in functions
        // returning void.
        ADD_FAILURE() << "no button " << qPrintable(language);
        return nullptr;
    }
    // Connected, and the check after the connection took the laboratory's list.
    bool Listed()
    {
        // The log line alone comes too early: the queue may still be working on the check. The
        // line stays in the log, so a later call only waits for the other two conditions.
        return PumpUntil(*fWindow, [&] {
            return fLog.Text().contains("AsyncLanguageLoad: Updating language list") &&
                   !fWindow->WebSvcQueue().Busy() && fWindow->IsGuiReady();
        });
    }
    // Hands on the result of the wait, so the caller decides whether a popup that stays ends the
    // test (ASSERT) or is only reported (EXPECT).
    bool Idle() { return PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady() && !Shown(); }); }

    std::unique_ptr<TMainNavi> fWindow;
};

TEST_F(LangPopup, TheStartLoadsTheLanguageBehindThePopupBeforeTheConnection)
{
    fWindow = Connected();
    ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
    const QString log = fLog.Text();
    const auto loading = log.indexOf("AsyncLanguageLoad: Loading language EN");
    // indexOf gives -1 for a missing line, and -1 would pass the order check below. A missing
    // TCtrlConnec line makes that check fail, as no position found is below -1.
    ASSERT_GE(loading, 0) << qPrintable(log);
    EXPECT_GE(log.indexOf("TMainNavi.startLangLoad: language popup opened"), 0);
    EXPECT_LT(loading, log.indexOf("TCtrlConnec"));
    EXPECT_FALSE(log.contains("language popup not available yet"));
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(LangPopup, TheStartLoadGivesTheCommonPartsEnglishWording)
{
    fWindow = Connected();
    ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
    // No wait for Listed() here: the load comes before the connection, so the wording is in place
    // once Connected() returns.
    const TDefaultTexts& tx = DefaultTexts();
    // Not the keys: the kiosk-use conditions and the demonstration shop's papers and sizes.
    EXPECT_TRUE(tx.txConditionsKioskUseDefault.Text().contains("back-up copy"))
        << qPrintable(tx.txConditionsKioskUseDefault.Text());
    EXPECT_EQ(tx.txPrintFinishNames.Text(1), "Glossy");
    EXPECT_EQ(tx.txPrintFinishNames.Text(2), "Matte");
    EXPECT_EQ(tx.txPrintGroupNames.Text(2), "13x18");
}

TEST_F(LangPopup, AChoiceAppliesTheLanguageAndAClickBesideClosesOnlyAChoice)
{
    fWindow = Connected();
    ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(Listed());

    // Beside a choice: closed, nothing changed.
    Action(*fWindow, "ActionLang").Execute();
    auto popup = Shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Mode(), LangChoose);
    EXPECT_TRUE(popup->GroupBox()->Visible());
    EXPECT_EQ(popup->GroupBox()->Text(), "Choose a Language");
    std::vector<TButton*> buttons = Buttons(*popup);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[1]->Text(), QStringLiteral("Svenska"));
    // The handler is called directly with the background as its sender, which stands for a click
    // beside the choice.
    popup->PanelClick(popup->BackgroundPanel());
    EXPECT_FALSE(popup->Opened());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(fWindow->Lang(), "en");
    // Its Close: the same.
    Action(*fWindow, "ActionLang").Execute();
    // Looked up again, because the variable still holds the popup just closed.
    popup = Shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CloseButton()->Text(), QStringLiteral("Close"));
    popup->CloseButton()->Click();
    EXPECT_FALSE(popup->Opened());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(fWindow->Lang(), "en");

    // A button: the language taken, loaded behind the wait, the popup gone.
    Action(*fWindow, "ActionLangKiosk").Execute();
    popup = Shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Mode(), LangChooseForKiosk);
    Button(*popup, QStringLiteral("Svenska"))->Click();
    // Read before any pumping: the same popup turns from a choice into the wait for the load,
    // without a second one being opened.
    EXPECT_EQ(popup->Mode(), LangLoad);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(fWindow->Lang(), "sv");
    // Here the choice also becomes the configuration's language; in the kiosk mode of the next
    // test it does not.
    EXPECT_EQ(fCfg->Language(), "sv");
    EXPECT_EQ(DefaultTexts().txCancel.Text(), "Avbryt");
    EXPECT_EQ(fWindow->MsgBox(), nullptr);
}

// A kiosk customer's language goes with the turn-over: the next customer
// finds the station's language and its dictionary loaded back.
TEST_F(LangPopup, TheTurnOverAfterACustomersLanguageLoadsTheStationsOneBack)
{
    // Mode and login have to be in the configuration before Connected() uses them.
    fCfg->SetKVuseMode(Kiosk);
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
    fWindow = Connected();
    ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(Listed());
    ASSERT_EQ(fCfg->Language(), "en");

    // The cart's caption is priced again in the new language.
    TAction& cart = Action(*fWindow, "ActionCart");
    ASSERT_TRUE(cart.Visible());
    const QString total = cart.Text();
    // A marker in place of the caption: without it the comparison with the old total would hold
    // even if nobody had written the caption again.
    cart.SetText(QStringLiteral("stale"));

    fWindow->langPopupOpen(LangChoose); // the customer's flag in the top bar
    auto popup = Shown();
    ASSERT_NE(popup, nullptr);
    Button(*popup, QStringLiteral("Svenska"))->Click();
    ASSERT_TRUE(Idle());
    ASSERT_EQ(fWindow->Lang(), "sv");
    ASSERT_EQ(DefaultTexts().txCancel.Text(), "Avbryt");
    EXPECT_EQ(fCfg->Language(), "en") << "a customer's choice is not the station's";
    // A wait of its own, since the caption may be written after the popup has gone.
    EXPECT_TRUE(PumpUntil(*fWindow, [&] { return cart.Text() == total; })) << qPrintable(cart.Text());

    // The idle delay runs out and the countdown ends: the turn-over.
    ConnectKioskPopups(*fWindow);
    // Marked as used first, otherwise the isUsed() check after the turn-over would prove nothing.
    fWindow->GetOrder()->markAsUsed();
    fWindow->userIdleTimeout();
    ASSERT_EQ(fWindow->PopupStack().Count(), 1);
    // The ticks are given by hand, so the test does not wait for the countdown in real time.
    for (int second = 0; second < 60; ++second)
        fWindow->TimerUserIdle().Tick();
    EXPECT_FALSE(fWindow->GetOrder()->isUsed());
    // The language is waited for before Idle(), which could already be true before the load back
    // has opened its popup.
    EXPECT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->Lang() == "en"; }));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(fWindow->Lang(), "en");
    EXPECT_EQ(DefaultTexts().txCancel.Text(), "Cancel");
    // Once at the start-up and once after the turn-over.
    EXPECT_GE(fLog.Count("AsyncLanguageLoad: Loading language EN"), 2) << qPrintable(fLog.Text().right(3000));
    EXPECT_EQ(fWindow->MsgBox(), nullptr);
}

TEST_F(LangPopup, AClickBesideALoadDoesNothingAndAFailedLoadStillCloses)
{
    fWindow = Connected();
    ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
    // The laboratory slow: the load waits long enough for a click.
    TLabSimFault stall;
    stall.kind = TLabSimFaultKind::Stall;
    stall.operation = "GetLangDico";
    stall.stallMs = 1500;
    // Added after the connection, so that the start-up's own dictionary requests are not held up.
    fLab.Faults().Add(stall);
    // The popup is opened with a mode but no code, so the window's language has to be set
    // beforehand.
    fWindow->SetLang(QStringLiteral("cs"), false);
    fWindow->langPopupOpen(LangLoad);
    auto popup = Shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->GroupBox()->Visible());
    EXPECT_TRUE(popup->isWaiting());
    popup->PanelClick(popup->BackgroundPanel());
    EXPECT_TRUE(popup->Opened());
    EXPECT_TRUE(PumpUntil(*fWindow, [&] { return !popup->Opened(); }));
    EXPECT_EQ(DefaultTexts().txCancel.Text(), "Zrušit");

    // Nobody has the app part: English back, the message shown, the popup closed.
    ASSERT_TRUE(QFile::remove(fLab.ShopPath("dictionaries/4_hu.xml")));
    fWindow->SetLang(QStringLiteral("hu"), false);
    fWindow->langPopupOpen(LangLoad);
    // Waits for the message and not for Idle(), because the message is how this load ends.
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->MsgBox() != nullptr; }));
    EXPECT_EQ(fWindow->MsgBox()->Message(),
              "Translations are not yet available for language \"hu\".\nPlease retry later.");
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(fWindow->Lang(), "en");
    EXPECT_EQ(DefaultTexts().txCancel.Text(), "Cancel");
}

TEST_F(LangPopup, TheChoiceIsScaledBelowSixHundredWide)
{
    fWindow = Connected();
    ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(Listed());
    // Only the phone's design goes below 650 wide.
    const struct {
        TKVUseMode mode;
        float width, height;
        // The width over 600, but at most 1: 500 gives about 0.83, while 1280 stays at 1.
        float scale;
    } sizes[] = {{Std, 1280, 800, 1.0f}, {Mobile, 500, 700, 500.0f / 600}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.width);
        fCfg->SetKVuseMode(s.mode);
        // The design has to follow the mode before the size is set, or the window would not go
        // down to 500; the ClientWidth check below confirms that it did.
        fWindow->designUpdate();
        fWindow->SetClientSize(s.width, s.height);
        Action(*fWindow, "ActionLang").Execute();
        auto popup = Shown();
        ASSERT_NE(popup, nullptr);
        popup->OnPopupResize(nullptr);
        ASSERT_FLOAT_EQ(fWindow->ClientWidth(), s.width);
        EXPECT_FLOAT_EQ(popup->BackgroundPanel()->Scale().x(), s.scale);
        EXPECT_FLOAT_EQ(popup->BackgroundPanel()->Scale().y(), s.scale);
        // Three buttons of 80: all of them fit, under the bar of 130.
        EXPECT_FLOAT_EQ(popup->ButtonLayout()->Height(), 240);
        // The same in both passes, 240 + 130 = 370: the scale sits on the panel and leaves the
        // heights inside it alone.
        EXPECT_FLOAT_EQ(popup->GroupBox()->Height(), 240 + TCtrlPopupLangText::kBarHeight);
        popup->Close();
        // The popup has to be gone before the next pass, or Shown() could find the old one.
        ASSERT_TRUE(Idle());
    }
}

TEST_F(LangPopup, TheRestoreShortcutLeadsEveryTextBackInTheDebugModeOnly)
{
    fWindow = Connected();
    ASSERT_NE(fWindow, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(Listed());
    Action(*fWindow, "ActionLang").Execute();
    Button(*Shown(), QStringLiteral("Čeština"))->Click();
    ASSERT_TRUE(Idle());
    ASSERT_EQ(DefaultTexts().txCancel.Text(), "Zrušit");
    QChar ch;
    quint16 m = 'M', k = 'K';
    // The shortcut is Ctrl+M followed by Ctrl+K. After the refusal, Ctrl+K alone is enough further
    // down.
    fWindow->OnKeyDown(fWindow.get(), m, ch, TShiftFlag::Ctrl);
    fWindow->OnKeyDown(fWindow.get(), k, ch, TShiftFlag::Ctrl);
    ASSERT_NE(fWindow->MsgBox(), nullptr);
    EXPECT_EQ(fWindow->MsgBox()->Message(), "This is only possible in the developer or debug mode.");
    EXPECT_EQ(DefaultTexts().txCancel.Text(), "Zrušit");
    // Dismissed, so that the next message found is the one of the second attempt.
    fWindow->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(Idle());

    fCfg->SetDebugMode(true);
    k = 'K';
    fWindow->OnKeyDown(fWindow.get(), k, ch, TShiftFlag::Ctrl);
    ASSERT_NE(fWindow->MsgBox(), nullptr);
    EXPECT_EQ(fWindow->MsgBox()->Message(), "Translations restored to development version !");
    EXPECT_EQ(DefaultTexts().txCancel.Text(), "Cancel");
    fCfg->SetDebugMode(false);
}

} // namespace
