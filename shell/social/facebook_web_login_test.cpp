#include "shell/social/facebook_web_login.h"

#include "platform/web/testsupport/browser_test_support.h"
#include "platform/web/testsupport/local_page_server.h"
#include "platform/web/web_browser.h"
#include "sources/social/kvfs_facebook.h"
#include "tools/labsim/sim/graph_sim.h"

#include <QTemporaryDir>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// The stand-in's login dialog and redirect page in the browser, its graph
// over https; the account goes into a social-network root.
class FacebookWebLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sim.SetApp("app-1", "s3cret");
        sim.SetAccount("code-1", "tok-1", "u1", "Ann Lee");
        sim.AddAlbum({"a1", "Summer", {}});
        sim.Start();
        FacebookSetEndpoints({sim.GraphUrl(), sim.DialogUrl(), TGraphSim::CaFile()});
        root = std::make_shared<TKVfsFacebookSessionsRoot>(nullptr, tmp.path());
        login = std::make_unique<TFacebookWebLogin>(
            TFacebookWebLogin::TSettings{"app-1", "s3cret", sim.RedirectUrl()}, root.get());
        login->OnFinished = [this](TFacebookWebLogin&) { ++finished; };
        login->OnStatus = [this](const QString& s) { status = s; };
    }
    void TearDown() override
    {
        login.reset();
        FacebookSetEndpoints({});
    }
    bool hasAccount() { TKVfsWalkData d; return root->FolderByIndice(0, d) != nullptr; }

    QTemporaryDir tmp;
    TGraphSim sim;
    std::shared_ptr<TKVfsFacebookSessionsRoot> root;
    std::unique_ptr<TFacebookWebLogin> login;
    int finished = 0;
    QString status;
};

} // namespace

TEST_F(FacebookWebLogin, ASuccessAddsTheAccountAndTheCloseDropsTheCookies)
{
    auto browser = std::make_unique<TWebBrowser>();
    login->Start(*browser);
    ASSERT_TRUE(waitFor([&] { return finished > 0; })) << "no outcome";
    EXPECT_EQ(login->Result(), TFacebookWebLogin::TResult::Ready) << login->ErrorText().toStdString();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(status, "Connected to Facebook.");
    TKVfsWalkData d;
    IKVfsFolderPtr account = root->FolderByIndice(0, d);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->folderLabel(), "Ann Lee");
    EXPECT_EQ(cookiesOf(*browser, QUrl(sim.RedirectUrl())), "graphsim_login=1") << "the dialog's cookie is there";

    login->Close();
    browser.reset();
    TWebBrowser next;
    EXPECT_EQ(cookiesOf(next, QUrl(sim.RedirectUrl())), "") << "the next customer finds no cookie";
}

TEST_F(FacebookWebLogin, ARefusalClosesWithoutErrorAndWithoutAccount)
{
    sim.SetDeny(true);
    auto browser = std::make_unique<TWebBrowser>();
    login->Start(*browser);
    ASSERT_TRUE(waitFor([&] { return finished > 0; }));
    EXPECT_EQ(login->Result(), TFacebookWebLogin::TResult::Cancelled);
    EXPECT_TRUE(login->ErrorText().isEmpty());
    EXPECT_FALSE(hasAccount());
    login->Close();
    browser.reset();
    TWebBrowser next;
    EXPECT_EQ(cookiesOf(next, QUrl(sim.RedirectUrl())), "") << "cleared however the login ended";
}

TEST_F(FacebookWebLogin, LocalPagesWithoutAnOutcome)
{
    TLocalPageServer pages;
    ASSERT_TRUE(pages.Listening());
    // The dialog is a page of the local server too: nothing comes back from it.
    FacebookSetEndpoints({sim.GraphUrl(), pages.Url("/").toString(), TGraphSim::CaFile()});
    pages.SetPage("/waiting", "<html><body><p>Log in</p></body></html>");
    pages.SetPage("/empty-state",
                  "<html><body><input type='hidden' id='facebookKztState' value='0.5'/>"
                  "<input type='hidden' id='facebookKztCode' value=''/></body></html>");
    pages.SetPage("/other-state", "<html><body><input type='hidden' id='facebookKztState' value='0.5'/>"
                                  "<input type='hidden' id='facebookKztError' value='e'/>"
                                  "<input type='hidden' id='facebookKztErrorReason' value='r'/></body></html>");
    const struct {
        const char* page;
        const char* error;
    } cases[] = {{"/empty-state", "Invalid facebook return !"}, {"/other-state", "Invalid login state !"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        finished = 0;
        TWebBrowser browser;
        login->Start(browser);
        browser.Navigate(pages.Url(c.page));
        ASSERT_TRUE(waitFor([&] { return finished > 0; }));
        EXPECT_EQ(login->Result(), TFacebookWebLogin::TResult::Failed);
        EXPECT_TRUE(login->ErrorText().contains(c.error)) << login->ErrorText().toStdString();
        EXPECT_TRUE(login->ErrorText().startsWith("Connection to Facebook has failed with error"));
        login->Close();
    }
    // A page that holds no state yet is read again until the popup closes.
    finished = 0;
    TWebBrowser browser;
    login->Start(browser);
    browser.Navigate(pages.Url("/waiting"));
    EXPECT_FALSE(waitFor([&] { return finished > 0; }, 1500));
    EXPECT_EQ(login->Result(), TFacebookWebLogin::TResult::Pending);
    login->Close();
    EXPECT_FALSE(waitFor([&] { return finished > 0; }, 300)) << "no outcome after a close";
    EXPECT_FALSE(hasAccount());
}
