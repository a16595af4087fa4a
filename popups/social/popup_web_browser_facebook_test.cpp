#include "popups/social/popup_web_browser_facebook.h"

#include "catalog/config/config.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "platform/web/testsupport/browser_test_support.h"
#include "platform/web/testsupport/local_page_server.h"
#include "platform/web/web_browser.h"
#include "popups/web/testsupport/web_popup_panel.h"
#include "shell/social/facebook_web_login.h"
#include "shell/testsupport/shell_test_frame.h"
#include "sources/media/testsupport/media_test_frame.h"
#include "sources/social/kvfs_facebook.h"
#include "tools/labsim/sim/graph_sim.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The popup's parts as the window's form has them, on a window whose picture
// sources hold the social-network branch; the stand-in answers the login
// dialog, the redirect page and the graph.
class FacebookPopup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sim.SetApp("app-1", "s3cret");
        sim.SetAccount("code-1", "tok-1", "u1", "Ann Lee");
        sim.AddAlbum({"a1", "Summer", {}});
        sim.Start();
        FacebookSetEndpoints({sim.GraphUrl(), sim.DialogUrl(), TGraphSim::CaFile()});

        TConfig::TEnvironment env;
        env.args = {QStringLiteral("cfg=") + tmp.filePath(QStringLiteral("station/Lumacraft.kvcfg"))};
        env.programFolder = tmp.filePath(QStringLiteral("program"));
        env.registerFileTypes = false;
        env.refreshDesktopDatabases = false;
        cfg = std::make_unique<TConfig>(env);
        cfg->SetFacebookAppID("app-1");
        cfg->SetFacebookAppSecret("s3cret");
        frame.SetConfig(cfg.get());
        frame.SetWebSvcRootUrl(sim.DialogUrl());

        facebook = std::make_shared<TKVfsFacebookSessionsRoot>(&frame, tmp.filePath(QStringLiteral("cache")));
        root = std::make_shared<TTestMediaRoot>(&frame, nullptr, nullptr, nullptr);
        root->AddBranch(facebook);
        frame.SetMediaRoot(root.get());

        form.SetClientSize(1280, 800);
        panel = parts.panel;
        box = parts.box;
        status = parts.status;
        form.Show();
    }
    void TearDown() override
    {
        popup.reset();
        FacebookSetEndpoints({});
    }
    void open()
    {
        popup = TCtrlCommonBase::Create<TCtrlPopupWebBrowserFacebook>(&frame, static_cast<TControl*>(panel), nullptr);
        frame.popupAdd(popup);
    }
    // The popup closed, its queued close run.
    bool closed(int ms = 15000)
    {
        return waitFor([&] {
            frame.RunQueuedTasks();
            return !popup->Opened();
        }, ms);
    }
    bool hasAccount()
    {
        TKVfsWalkData d;
        return facebook->FolderByIndice(0, d) != nullptr;
    }
    // What a new browser finds at `page` once the popup has gone.
    static QString cookiesLeftAt(const QUrl& page)
    {
        TWebBrowser next;
        return cookiesOf(next, page);
    }

    QTemporaryDir tmp;
    TGraphSim sim;
    std::unique_ptr<TConfig> cfg;
    TForm form;
    TWebPopupPanel parts{form};
    TShellTestFrame frame{&form};
    std::shared_ptr<TKVfsFacebookSessionsRoot> facebook;
    std::shared_ptr<TTestMediaRoot> root;
    TPanel* panel = nullptr;
    TGroupBox* box = nullptr;
    TLabel* status = nullptr;
    std::shared_ptr<TCtrlPopupWebBrowserFacebook> popup;
};

} // namespace

TEST_F(FacebookPopup, ALoginAddsTheAccountAndTheQueuedCloseLeavesNoCookie)
{
    open();
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(box->Text(), "Facebook");
    EXPECT_EQ(box->Size(), TSizeF(700, 450));
    EXPECT_EQ(frame.CallsOf("orderMarkAsUsed").size(), 1u);
    ASSERT_TRUE(popup->Browser());
    // Shown once its first page came, not blank before.
    EXPECT_TRUE(waitFor([&] { return popup->Browser()->Visible(); }));

    // The outcome is in; the close waits on the GUI queue.
    ASSERT_TRUE(waitFor([&] { return popup->Login() && popup->Login()->Result() != TFacebookWebLogin::TResult::Pending; }))
        << "no outcome at " << popup->Browser()->URL().toString().toStdString();
    EXPECT_EQ(popup->Login()->Result(), TFacebookWebLogin::TResult::Ready) << popup->Login()->ErrorText().toStdString();
    EXPECT_TRUE(popup->Opened());
    EXPECT_EQ(status->Text(), "Connected to Facebook.");
    EXPECT_EQ(popup->Browser()->EvaluateJavaScriptGet("document.cookie"), "graphsim_login=1");

    ASSERT_TRUE(closed());
    EXPECT_FALSE(panel->Visible());
    EXPECT_TRUE(frame.Errors().isEmpty());
    TKVfsWalkData d;
    IKVfsFolderPtr account = facebook->FolderByIndice(0, d);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->folderLabel(), "Ann Lee");
    EXPECT_TRUE(dynamic_cast<IKVfsBrowsedAsMedium*>(account.get())) << "the media scan gives it a repository";
    EXPECT_FALSE(popup->Browser()) << "the final stop frees the browser";
    EXPECT_FALSE(popup->Login());
    EXPECT_EQ(cookiesLeftAt(QUrl(sim.RedirectUrl())), "");
}

TEST_F(FacebookPopup, ARefusalClosesWithoutErrorNorAccount)
{
    sim.SetDeny(true);
    open();
    ASSERT_TRUE(closed());
    EXPECT_TRUE(frame.Errors().isEmpty());
    EXPECT_FALSE(hasAccount());
    EXPECT_EQ(cookiesLeftAt(QUrl(sim.RedirectUrl())), "");
}

TEST_F(FacebookPopup, AFailureOrAnEarlyCloseLeavesNoCookieNorAccount)
{
    TLocalPageServer pages;
    ASSERT_TRUE(pages.Listening());
    // The dialog is a local page too: no outcome comes from it.
    FacebookSetEndpoints({sim.GraphUrl(), pages.Url("/").toString(), TGraphSim::CaFile()});
    const QByteArray cookie = "<script>document.cookie='customer=1; max-age=3600';</script>";
    pages.SetPage("/other-state", "<html><body>" + cookie +
                                      "<input type='hidden' id='facebookKztState' value='0.5'/>"
                                      "<input type='hidden' id='facebookKztError' value='e'/>"
                                      "<input type='hidden' id='facebookKztErrorReason' value='r'/></body></html>");
    pages.SetPage("/waiting", "<html><body>" + cookie + "<p>Log in</p></body></html>");
    pages.SetPage("/blank", "<html><body></body></html>");
    {
        SCOPED_TRACE("a page of another login: the error box, whose close closes the popup");
        open();
        popup->Browser()->Navigate(pages.Url("/other-state"));
        ASSERT_TRUE(closed());
        ASSERT_EQ(frame.Errors().size(), 1);
        EXPECT_TRUE(frame.Errors()[0].startsWith("Connection to Facebook has failed with error"));
        EXPECT_TRUE(frame.Errors()[0].contains("Invalid login state !")) << frame.Errors()[0].toStdString();
        EXPECT_EQ(cookiesLeftAt(pages.Url("/blank")), "");
    }
    {
        SCOPED_TRACE("closed by the customer before any outcome");
        open();
        popup->Browser()->Navigate(pages.Url("/waiting"));
        ASSERT_TRUE(waitFor([&] { return popup->Browser()->EvaluateJavaScriptGet("document.cookie") == "customer=1"; }));
        panel->Click();
        EXPECT_FALSE(popup->Opened());
        waitFor([&] {
            frame.RunQueuedTasks();
            return false;
        }, 500);
        EXPECT_EQ(frame.Errors().size(), 1) << "no late outcome";
        EXPECT_EQ(cookiesLeftAt(pages.Url("/blank")), "");
    }
    EXPECT_FALSE(hasAccount());
}

TEST_F(FacebookPopup, ALoginWithNoBranchToShowTheAccountInEndsInTheErrorBox)
{
    frame.SetMediaRoot(nullptr);
    open();
    ASSERT_TRUE(closed());
    ASSERT_EQ(frame.Errors().size(), 1);
    EXPECT_TRUE(frame.Errors()[0].startsWith("Connection to Facebook has failed with error"));
    EXPECT_FALSE(hasAccount());
    EXPECT_EQ(cookiesLeftAt(QUrl(sim.RedirectUrl())), "");
}

namespace {

// Both faces of the keyboard service, recording what the popup asks.
class TRecordingKeyboard : public IVirtualKeyboardService, public IVirtualKeyboardServiceExt
{
public:
    bool ShowVirtualKeyboard(TControl* control) override
    {
        calls << QStringLiteral("show ") + (control ? control->Name() : QStringLiteral("-"));
        return true;
    }
    bool HideVirtualKeyboard() override
    {
        calls << QStringLiteral("hide");
        return true;
    }
    void ResetVirtualKeyboard(TControl* control) override
    {
        calls << QStringLiteral("reset ") + (control ? control->Name() : QStringLiteral("-"));
    }
    TVirtualKeyboardStates VirtualKeyboardState() override { return {}; }
    void setVirtualKeyboardLang(const QString&) override {}
    void setAutoHideKeyboard(bool) override {}
    void setVirtualKeyboardPath(const QString&) override {}
    void setVirtualKeyboardExe(const QString&) override {}
    void setVirtualKeyboardClassName(const QString&) override {}
    void setVirtualKeyboardTitle(const QString&) override {}
    void setVandrelKeyboard(bool) override {}
    bool getVandrelKeyboard() override { return false; }
    void setVirtualKeyboardLogPath(const QString&) override {}
    void setVirtualKeyboardToDefault() override {}
    QString getVirtualKeyboardLang() override { return {}; }

    QStringList calls;
};

} // namespace

// The browser is no text field: on a station whose keyboard always shows,
// the popup brings it up over the browser and takes it away again.
TEST_F(FacebookPopup, TheKeyboardFollowsThePopupWhereItAlwaysShows)
{
    const TVKAutoShowMode before = VKAutoShowMode();
    auto keyboard = std::make_shared<TRecordingKeyboard>();
    SetVirtualKeyboardService(keyboard);
    const struct {
        TVKAutoShowMode mode;
        QStringList expected;
    } cases[] = {
        {TVKAutoShowMode::Always, {"reset layPopUpWebBrowserContent", "show layPopUpWebBrowserContent", "hide"}},
        {TVKAutoShowMode::Never, {}},
        {TVKAutoShowMode::DefinedBySystem, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SetVKAutoShowMode(c.mode);
        keyboard->calls.clear();
        open();
        popup->Close();
        EXPECT_FALSE(popup->Opened());
        EXPECT_EQ(keyboard->calls, c.expected);
    }
    SetVirtualKeyboardService(nullptr);
    SetVKAutoShowMode(before);
}
