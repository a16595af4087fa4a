// The shop's privacy policy in the browser, from a local server.
#include "popups/web/popup_web_browser_privacy_policy.h"

#include "platform/gui/text.h"
#include "platform/web/testsupport/browser_test_support.h"
#include "platform/web/testsupport/local_page_server.h"
#include "platform/web/web_browser.h"
#include "popups/web/testsupport/web_popup_test_frame.h"

#include <gtest/gtest.h>

namespace {

// Runs the popup against a local page server and a test frame that stands in for the window; the
// accept and refuse procedures write into "answers", so a test can check which ran and how often.
class PrivacyPolicyPopup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A page for each language, so the address that was opened shows which language was filled
        // in.
        server.SetPage(QStringLiteral("/privacy?lang=de"), "<html><body><h1 id='t'>Datenschutz</h1></body></html>");
        server.SetPage(QStringLiteral("/privacy?lang=en"), "<html><body><h1 id='t'>Privacy</h1></body></html>");
        ASSERT_TRUE(server.Listening());
        frame.shop.SetPolitiqueConfidentialiteUrl(server.Url(QStringLiteral("/privacy?lang=[langCode]")).toString());
        form.Show();
    }
    void TearDown() override
    {
        // The popup is closed while the frame and its panel still exist; only then is the
        // reference dropped.
        if (popup && popup->Opened())
            popup->Close();
        popup.reset();
    }
    // Opened as the window does it: to agree when `asked`.
    void open(bool asked)
    {
        popup = TCtrlCommonBase::Create<TCtrlPopupWebBrowserPrivacyPolicy>(
            static_cast<IMainFrame*>(&frame), static_cast<TControl*>(frame.parts.panel), nullptr);
        if (asked) {
            popup->SetAcceptProc([this] { answers << QStringLiteral("accepted"); });
            popup->SetRefuseProc([this] { answers << QStringLiteral("refused"); });
        }
        // The shop and procedures are set before popupAdd, because opening reads them.
        popup->SetPhotographeActivKey(&frame.shop);
        frame.popupAdd(popup);
    }
    bool loaded()
    {
        // Loading runs asynchronously, so this waits for a visible browser that is no longer
        // loading; false means the wait ran out.
        return waitFor([&] { return popup->Browser() && popup->Browser()->Visible() && !popup->Loading(); });
    }
    // Made while open, inside the group box.
    TText* explanation() const
    {
        TText* text = popup->TextExplanatory();
        // A text that exists but sits outside the group box counts as missing, so the tests check
        // the placement as well.
        return text && text->Parent() == frame.parts.box ? text : nullptr;
    }

    TLocalPageServer server;
    TForm form;
    // Built from "form", so it has to be declared after it; members are destroyed in reverse
    // order, which lets the popup go before the frame and the form.
    TWebPopupTestFrame frame{form};
    std::shared_ptr<TCtrlPopupWebBrowserPrivacyPolicy> popup;
    QStringList answers;
};

} // namespace

// Covers a question mark at either end of the language, several placeholders, an address without
// one, and schemes or relative addresses that must give an empty result.
TEST_F(PrivacyPolicyPopup, TheAddressTakesTheInterfaceLanguageAndOnlyWebAddressesCount)
{
    const struct {
        const char* shop;
        const char* lang;
        const char* opened; // empty: no policy to show
    } cases[] = {
        {"http://lab.example/privacy?lang=[langCode]", "?de", "http://lab.example/privacy?lang=de"},
        {"https://lab.example/[langCode]/privacy?l=[langCode]", "fr", "https://lab.example/fr/privacy?l=fr"},
        {"https://lab.example/privacy", "?de?", "https://lab.example/privacy"},
        {"", "en", ""},
        {"file:///etc/passwd", "en", ""},
        {"file:///srv/[langCode]/privacy.html", "en", ""},
        {"javascript:alert(1)", "en", ""},
        {"ftp://lab.example/privacy", "en", ""},
        {"privacy.html", "en", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shop);
        // An empty QUrl turns into an empty string, so refused addresses compare equal to "".
        EXPECT_EQ(TCtrlPopupWebBrowserPrivacyPolicy::PolicyUrl(QLatin1String(c.shop), QLatin1String(c.lang)).toString(),
                  QLatin1String(c.opened));
    }
}

TEST_F(PrivacyPolicyPopup, AskedToAgreeItShowsAgreeWithTheExplanationAndAgreeRunsTheAcceptProcedure)
{
    // The leading question mark is the form a guessed language has; the page opened below must
    // still be the one with "lang=de".
    frame.lang = QStringLiteral("?de");
    open(true);
    EXPECT_EQ(frame.parts.box->Text(), QStringLiteral("Privacy Policy"));
    EXPECT_EQ(frame.parts.box->Size(), TSizeF(700, 450));
    EXPECT_TRUE(frame.parts.accept->Visible());
    EXPECT_EQ(frame.parts.accept->Text(), QStringLiteral("Agree"));
    ASSERT_NE(explanation(), nullptr);
    EXPECT_EQ(explanation()->Text(),
              QStringLiteral("If you have read and agree the privacy policy, please tap or click \"Agree\""));
    // Agree follows the loading.
    popup->BrowserStartLoad();
    // The loading state is switched by hand here, so the check does not depend on how fast the
    // server answers.
    EXPECT_FALSE(frame.parts.accept->Enabled());
    EXPECT_FALSE(frame.parts.cancel->Enabled());
    popup->BrowserEndLoad();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(frame.parts.accept->Enabled());
    EXPECT_EQ(popup->Browser()->URL(), server.Url(QStringLiteral("/privacy?lang=de")));
    EXPECT_EQ(popup->Browser()->EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').textContent")),
              QStringLiteral("Datenschutz"));
    EXPECT_EQ(frame.parts.status->Text(), QString()) << "no status once the page shows";
    popup->PanelClick(frame.parts.panel);
    EXPECT_TRUE(popup->Opened()) << "a click beside it does nothing";
    frame.parts.accept->Click();
    // Comparing the whole list also proves that the procedure ran once and that no refusal came
    // with it.
    EXPECT_EQ(answers, QStringList{QStringLiteral("accepted")});
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(frame.parts.accept->Visible());
    EXPECT_EQ(explanation(), nullptr);
    // Closing must leave neither the procedure nor the shop behind.
    EXPECT_FALSE(popup->AcceptProc());
    EXPECT_EQ(popup->PhotographeActivKey(), nullptr);
}

TEST_F(PrivacyPolicyPopup, CancelWithARefusalAsksFirstAndNoKeepsThePopup)
{
    open(true);
    ASSERT_TRUE(loaded());
    // Decides how the frame answers the confirmation: first No, which must leave everything as it
    // was, then Yes.
    frame.yes = false;
    frame.parts.cancel->Click();
    EXPECT_EQ(frame.confirmations, QStringList{QStringLiteral("Return to the connection screen?")});
    EXPECT_TRUE(popup->Opened());
    EXPECT_TRUE(answers.isEmpty());
    frame.yes = true;
    frame.parts.cancel->Click();
    // The entry appears only after the second click, so the first one did not run the refusal.
    EXPECT_EQ(answers, QStringList{QStringLiteral("refused")});
    EXPECT_FALSE(popup->Opened());
}

TEST_F(PrivacyPolicyPopup, ReadOnlyItHasNoAgreeAndCancelClosesWithoutAsking)
{
    open(false);
    EXPECT_FALSE(frame.parts.accept->Visible());
    EXPECT_EQ(explanation(), nullptr);
    ASSERT_TRUE(loaded());
    // No language is set in this test, so this also checks the frame's initial language.
    EXPECT_EQ(popup->Browser()->URL(), server.Url(QStringLiteral("/privacy?lang=en")));
    frame.parts.cancel->Click();
    // Without a refuse procedure Cancel goes straight to the base class, which closes without a
    // question.
    EXPECT_TRUE(frame.confirmations.isEmpty());
    EXPECT_FALSE(popup->Opened());
}

TEST_F(PrivacyPolicyPopup, WithoutAWebAddressThePolicyCountsAsAgreedAtOnce)
{
    // An empty address and a refused scheme must behave alike.
    for (const char* address : {"", "file:///etc/passwd"}) {
        SCOPED_TRACE(address);
        answers.clear();
        frame.shop.SetPolitiqueConfidentialiteUrl(QLatin1String(address));
        open(true);
        // The agreement is queued during opening, so nothing is accepted until the queue runs.
        frame.RunQueuedTasks();
        EXPECT_EQ(answers, QStringList{QStringLiteral("accepted")});
        EXPECT_FALSE(popup->Opened());
        // No request reached the server, so the agreement did not come from a loaded page.
        EXPECT_EQ(server.Requests(), 0);
        // Either outcome will do: no browser was made, or it was never sent to an address.
        EXPECT_TRUE(popup->Browser() == nullptr || popup->Browser()->URL().isEmpty());
    }
}
