#include "platform/web/web_browser.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "platform/web/browser_key_filter.h"
#include "platform/web/testsupport/browser_test_support.h"
#include "platform/web/testsupport/local_page_server.h"
#include "platform/web/web_session.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QWebEngineView>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

const QByteArray kLoginPage = R"(<!DOCTYPE html><html><head><title>Login</title></head><body>
<p id="intro">Hello</p><input id="token" value="abc-123"><p id='a"b' title="quoted id">x</p>
<script>document.cookie = "session=s1; path=/"; localStorage.setItem("k", "v");</script>
</body></html>)";

const QByteArray kKeysPage = R"(<!DOCTYPE html><html><body><textarea id="t" autofocus></textarea>
<p id="text">Copy me</p>
<script>window.keys = [];
document.addEventListener("keydown", function(e) { window.keys.push((e.ctrlKey ? "Ctrl+" : "") + e.key); });
</script></body></html>)";

const QByteArray kEmptyPage = "<!DOCTYPE html><html><body></body></html>";

class WebBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fServer.Listening());
        fServer.SetPage(QStringLiteral("/login"), kLoginPage);
        fServer.SetPage(QStringLiteral("/keys"), kKeysPage);
        fServer.SetPage(QStringLiteral("/empty"), kEmptyPage);
    }
    void TearDown() override { TWebSession::EndSession(); }

    // Navigates and waits for the end of the load; answers whether the page came.
    bool load(TWebBrowser& b, const QString& path)
    {
        std::optional<bool> ok;
        b.OnDidFinishLoad = [&](TWebBrowser&) { ok = true; };
        b.OnDidFailLoad = [&](TWebBrowser&) { ok = false; };
        b.Navigate(fServer.Url(path));
        waitFor([&] { return ok.has_value(); });
        b.OnDidFinishLoad = nullptr;
        b.OnDidFailLoad = nullptr;
        return ok.value_or(false);
    }

    TLocalPageServer fServer;
};

TEST(BrowserKeyFilter, WithholdsFunctionKeysAndCtrlAndAltCombinationsButCopyCutAndPaste)
{
    const auto ctrl = Qt::ControlModifier;
    const auto alt = Qt::AltModifier;
    struct Case { int key; Qt::KeyboardModifiers mods; bool withheld; };
    const Case cases[] = {
        {Qt::Key_F1, {}, true},
        {Qt::Key_F5, {}, true},
        {Qt::Key_F24, {}, true},
        {Qt::Key_F5, ctrl, true},
        {Qt::Key_A, {}, false},
        {Qt::Key_A, Qt::ShiftModifier, false},
        {Qt::Key_Return, {}, false},
        {Qt::Key_Escape, {}, false},
        {Qt::Key_C, ctrl, false},
        {Qt::Key_X, ctrl, false},
        {Qt::Key_V, ctrl, false},
        {Qt::Key_V, ctrl | Qt::ShiftModifier, false},
        {Qt::Key_P, ctrl, true},
        {Qt::Key_N, ctrl, true},
        {Qt::Key_A, ctrl, true},
        {Qt::Key_Control, ctrl, true},
        {Qt::Key_Q, ctrl | alt, false}, // AltGr characters
        {Qt::Key_Control, ctrl | alt, true},
        {Qt::Key_Alt, ctrl | alt, true},
        {Qt::Key_F, alt, true},
        {Qt::Key_Alt, alt, true},
        {Qt::Key_F4, alt, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.key << " mods " << int(k.mods));
        EXPECT_EQ(BrowserHostHandlesKey(k.key, k.mods), k.withheld);
    }
}

TEST_F(WebBrowser, ALoadGivesItsEventsInOrderAndThePageIsReadByScript)
{
    TWebBrowser b;
    QStringList events;
    b.OnStartLoad = [&](TWebBrowser&) { events << "start"; };
    b.OnDidStartLoad = [&](TWebBrowser&) { events << "didStart"; };
    b.OnEndLoad = [&](TWebBrowser&) { events << "end"; };
    b.OnDidFinishLoad = [&](TWebBrowser&) { events << "didFinish"; };
    b.OnDidFailLoad = [&](TWebBrowser&) { events << "didFail"; };
    b.Navigate(fServer.Url(QStringLiteral("/login")));
    ASSERT_TRUE(waitFor([&] { return events.contains("didFinish") || events.contains("didFail"); }));
    EXPECT_EQ(events, (QStringList{"start", "didStart", "end", "didFinish"}));
    EXPECT_EQ(b.URL(), fServer.Url(QStringLiteral("/login")));
    EXPECT_FALSE(b.Visible());

    EXPECT_EQ(b.GetTagValue(QStringLiteral("token"), QStringLiteral("value")), QStringLiteral("abc-123"));
    EXPECT_EQ(b.GetTagValue(QStringLiteral("token"), QStringLiteral("missing")), QString());
    EXPECT_EQ(b.GetTagValue(QStringLiteral("none"), QStringLiteral("value")), QString());
    // An id is text, never script.
    EXPECT_EQ(b.GetTagValue(QStringLiteral("a\"b"), QStringLiteral("title")), QStringLiteral("quoted id"));
    EXPECT_EQ(b.GetTagValue(QStringLiteral("x'); document.title = ('hacked"), QStringLiteral("id")), QString());
    EXPECT_EQ(b.EvaluateJavaScriptGet(QStringLiteral("document.title")), QStringLiteral("Login"));

    struct Case { const char* script; const char* text; };
    for (const Case k : {Case{"1 + 2", "3"}, Case{"'a' + 'b'", "ab"}, Case{"undefined", ""}, Case{"null", ""},
                         Case{"1 == 1", "true"}, Case{"({a: 1})", "{\"a\":1}"}, Case{"[1, 'x']", "[1,\"x\"]"}}) {
        SCOPED_TRACE(k.script);
        EXPECT_EQ(b.EvaluateJavaScriptGet(QString::fromLatin1(k.script)), QString::fromLatin1(k.text));
    }
    const QString html = b.GetHTMLSource();
    EXPECT_TRUE(html.contains(QStringLiteral("<p id=\"intro\">Hello</p>"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<title>")));
}

TEST_F(WebBrowser, AHandlerThatRaisesIsLoggedAndTheLoadGoesOn)
{
    TLogCapture log;
    TWebBrowser b;
    b.OnDidStartLoad = [](TWebBrowser&) { throw std::runtime_error("handler fault"); };
    EXPECT_TRUE(load(b, QStringLiteral("/login")));
    EXPECT_EQ(log.Count(QStringLiteral("TWindowsWebBrowserService.DefaultHandler")), 1) << log.Text().toStdString();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("handler fault")));
}

TEST_F(WebBrowser, TheCallbackFormsAnswerLaterWithTheCallersData)
{
    TWebBrowser b;
    ASSERT_TRUE(load(b, QStringLiteral("/login")));
    auto data = std::make_shared<int>(42);
    QStringList answers;
    std::shared_ptr<void> back;
    TWebBrowser* sender = nullptr;
    b.GetTagValue(QStringLiteral("token"), QStringLiteral("value"),
                  [&](TWebBrowser& s, const QString& v, const std::shared_ptr<void>& d) {
                      sender = &s;
                      answers << v;
                      back = d;
                  },
                  data);
    b.GetHTMLSource([&](TWebBrowser&, const QString& v, const std::shared_ptr<void>&) { answers << v.left(5); });
    EXPECT_TRUE(answers.isEmpty()); // asynchronous
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (QStringList{"abc-123", "\n<p i"}));
    EXPECT_EQ(sender, &b);
    EXPECT_EQ(back, data);
}

TEST_F(WebBrowser, AWorkerReadsThePageThroughTheMainThreadDispatcher)
{
    TWebBrowser b;
    ASSERT_TRUE(load(b, QStringLiteral("/login")));
    std::atomic<bool> finished{false};
    QString fromWorker;
    std::thread worker([&] {
        fromWorker = b.GetTagValue(QStringLiteral("token"), QStringLiteral("value"));
        finished = true;
    });
    const bool answered = waitFor([&] { return finished.load(); });
    worker.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(fromWorker, QStringLiteral("abc-123"));
}

TEST_F(WebBrowser, APageThatCannotBeReachedFailsAfterItsEndEvent)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    TWebBrowser b;
    QStringList events;
    b.OnEndLoad = [&](TWebBrowser&) { events << "end"; };
    b.OnDidFinishLoad = [&](TWebBrowser&) { events << "didFinish"; };
    b.OnDidFailLoad = [&](TWebBrowser&) { events << "didFail"; };
    b.Navigate(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    ASSERT_TRUE(waitFor([&] { return events.contains("didFail") || events.contains("didFinish"); }));
    EXPECT_EQ(events, (QStringList{"end", "didFail"}));
}

TEST_F(WebBrowser, EndingTheSessionDropsCookiesAndStorageForTheNextBrowser)
{
    {
        TWebBrowser first;
        ASSERT_TRUE(load(first, QStringLiteral("/login")));
        EXPECT_EQ(first.EvaluateJavaScriptGet(QStringLiteral("document.cookie")), QStringLiteral("session=s1"));
    }
    {
        // Same session: what the page left is there.
        TWebBrowser second;
        ASSERT_TRUE(load(second, QStringLiteral("/empty")));
        EXPECT_EQ(second.EvaluateJavaScriptGet(QStringLiteral("document.cookie")), QStringLiteral("session=s1"));
        EXPECT_EQ(second.EvaluateJavaScriptGet(QStringLiteral("localStorage.getItem('k')")), QStringLiteral("v"));
    }
    TWebSession::EndSession();
    TWebBrowser next;
    ASSERT_TRUE(load(next, QStringLiteral("/empty")));
    EXPECT_EQ(next.EvaluateJavaScriptGet(QStringLiteral("document.cookie")), QString());
    EXPECT_EQ(next.EvaluateJavaScriptGet(QStringLiteral("localStorage.getItem('k')")), QString());
}

TEST_F(WebBrowser, ShowingAndHidingMovesTheViewAndAParentKeepsItsBounds)
{
    QWidget host;
    host.resize(800, 600);
    host.show();
    TWebBrowser b;
    b.SetParentWidget(&host);
    b.SetBounds(QRect(100, 50, 400, 300));
    EXPECT_FALSE(b.View()->isVisible());
    b.Show();
    EXPECT_TRUE(b.Visible());
    EXPECT_TRUE(b.View()->isVisible());
    EXPECT_EQ(b.Bounds(), QRect(100, 50, 400, 300));
    EXPECT_EQ(b.ParentWidget(), &host);
    b.Hide();
    EXPECT_FALSE(b.View()->isVisible());
    b.SetParentWidget(nullptr);
    EXPECT_EQ(b.ParentWidget(), nullptr);
    EXPECT_FALSE(b.View()->isVisible());
}

TEST_F(WebBrowser, PlacedOverAControlItCoversItInTheFormsView)
{
    TForm form;
    form.SetClientSize(640, 480);
    auto* panel = new TRectangle(&form);
    panel->SetParent(&form);
    auto* content = new TRectangle(&form);
    panel->SetBounds(20, 30, 500, 400);
    content->SetParent(panel);
    content->SetBounds(10, 40, 300, 200);
    form.Show();
    TWebBrowser b;
    b.PlaceOver(*content);
    EXPECT_EQ(b.ParentWidget(), qobject_cast<QAbstractScrollArea*>(form.Widget())->viewport());
    EXPECT_EQ(b.Bounds(), QRect(30, 70, 300, 200));
    EXPECT_FALSE(b.View()->isVisible()); // placing does not show it
    b.Show();
    EXPECT_TRUE(b.View()->isVisible());

    TRectangle loose(nullptr);
    b.PlaceOver(loose); // in no form: stays where it was
    EXPECT_EQ(b.Bounds(), QRect(30, 70, 300, 200));
    b.SetParentWidget(nullptr); // before the form's view goes

    // The control under a browser takes the alphabet keyboard, while it is.
    EXPECT_TRUE(IsVirtualKeyboardBrowserHost(content));
    EXPECT_FALSE(IsVirtualKeyboardBrowserHost(panel));
    auto other = std::make_unique<TWebBrowser>();
    other->PlaceOver(*panel);
    EXPECT_TRUE(IsVirtualKeyboardBrowserHost(panel));
    other->SetParentWidget(nullptr);
    other.reset();
    EXPECT_FALSE(IsVirtualKeyboardBrowserHost(panel));
}

TEST_F(WebBrowser, AfterItsHostWidgetWentTheBrowserRaisesAndIsFreedSafely)
{
    auto host = std::make_unique<QWidget>();
    TWebBrowser b;
    b.SetParentWidget(host.get());
    host.reset();
    EXPECT_EQ(b.View(), nullptr);
    EXPECT_THROW(b.Navigate(fServer.Url(QStringLiteral("/empty"))), Exception);
    EXPECT_THROW(b.Show(), Exception);
    EXPECT_FALSE(b.Visible());
}

// Keys sent as the window system would: to the widget that draws the page.
void press(TWebBrowser& b, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QWidget* target = b.View()->focusProxy() ? b.View()->focusProxy() : b.View();
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &down);
    QCoreApplication::sendEvent(target, &up);
}

TEST_F(WebBrowser, WhileVisibleTheFunctionKeysAndCtrlPNeverReachThePageAndCopyDoes)
{
    TWebBrowser b;
    b.SetBounds(QRect(0, 0, 400, 300));
    b.Show();
    ASSERT_TRUE(load(b, QStringLiteral("/keys")));
    b.View()->activateWindow();
    b.View()->setFocus();
    b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').focus()"));
    press(b, Qt::Key_F5, {}, QString());
    press(b, Qt::Key_P, Qt::ControlModifier, QStringLiteral("p"));
    press(b, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    press(b, Qt::Key_A, {}, QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return b.EvaluateJavaScriptGet(QStringLiteral("window.keys.length")) == "2"; }, 5000))
        << b.EvaluateJavaScriptGet(QStringLiteral("window.keys.join(' ')")).toStdString();
    EXPECT_EQ(b.EvaluateJavaScriptGet(QStringLiteral("window.keys.join(' ')")), QStringLiteral("Ctrl+c a"));

    // Hidden, the browser no longer filters: the page sees what it is sent.
    b.Hide();
    press(b, Qt::Key_F5, {}, QString());
    b.Show();
    press(b, Qt::Key_F6, {}, QString());
    press(b, Qt::Key_B, {}, QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return b.EvaluateJavaScriptGet(QStringLiteral("window.keys.length")) != "2"; }, 5000));
    waitFor([&] { return b.EvaluateJavaScriptGet(QStringLiteral("window.keys.length")) == "4"; }, 2000);
    EXPECT_EQ(b.EvaluateJavaScriptGet(QStringLiteral("window.keys.join(' ')")), QStringLiteral("Ctrl+c a F5 b"));
}

TEST_F(WebBrowser, TheClipboardCopiesFromAndPastesIntoThePage)
{
    TWebBrowser b;
    b.SetBounds(QRect(0, 0, 400, 300));
    b.Show();
    ASSERT_TRUE(load(b, QStringLiteral("/keys")));
    b.View()->activateWindow();
    b.View()->setFocus();

    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').focus()"));
    b.Paste();
    EXPECT_TRUE(waitFor([&] {
        return b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').value")) == "pasted";
    }, 3000)) << b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').value")).toStdString();
    press(b, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    EXPECT_TRUE(waitFor([&] {
        return b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').value")) == "pastedpasted";
    }, 3000)) << b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').value")).toStdString();

    b.EvaluateJavaScriptGet(QStringLiteral(
        "(function(){var r=document.createRange();r.selectNodeContents(document.getElementById('text'));"
        "var s=window.getSelection();s.removeAllRanges();s.addRange(r);return s.toString();})()"));
    b.Copy();
    EXPECT_TRUE(waitFor([] { return QGuiApplication::clipboard()->text() == QStringLiteral("Copy me"); }, 5000))
        << QGuiApplication::clipboard()->text().toStdString();
}

} // namespace
