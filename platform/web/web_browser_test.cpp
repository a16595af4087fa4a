/*
 * Checks the browser with real page loads from small servers that run in the test process itself.
 * Server and engine both need the main thread's event loop, so tests wait with waitFor or a plain
 * reading, which keep it going, and do not block. Load handlers capture local variables by
 * reference and are removed before those variables go. The first group of tests uses an
 * unrestricted browser; the later ones check the host rule by itself and then a restricted browser
 * that faces an allowed and a foreign server. Both fixtures end the web session after each test,
 * so cookies and storage do not pass to the next.
 */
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
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

// Each part serves a check: the input for reading attributes, the id with a quote for escaping,
// and the script for leaving a cookie and a stored value behind. The body starts with a line
// break, which the callback test relies on.
const QByteArray kLoginPage = R"(<!DOCTYPE html><html><head><title>Login</title></head><body>
<p id="intro">Hello</p><input id="token" value="abc-123"><p id='a"b' title="quoted id">x</p>
<script>document.cookie = "session=s1; path=/"; localStorage.setItem("k", "v");</script>
</body></html>)";

// Records the keydown events that reach the page, with "Ctrl+" before the key when Ctrl is held,
// so a withheld key shows by its absence from window.keys.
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
        // A fatal failure in SetUp keeps the test body from running, so a server that could not
        // listen does not show up as a series of timeouts.
        ASSERT_TRUE(fServer.Listening());
        fServer.SetPage(QStringLiteral("/login"), kLoginPage);
        fServer.SetPage(QStringLiteral("/keys"), kKeysPage);
        fServer.SetPage(QStringLiteral("/empty"), kEmptyPage);
    }
    // Runs after the test body has returned, when the browsers local to it are already destroyed.
    void TearDown() override { TWebSession::EndSession(); }

    // Navigates and waits for the end of the load; answers whether the page came.
    bool load(TWebBrowser& b, const QString& path)
    {
        // Empty until the load ends, which tells "still loading" from "failed". A load that does
        // not end in time counts as failed through value_or.
        std::optional<bool> ok;
        // Replaces the caller's handlers for these two events and leaves the other three, so a
        // test can set OnDidStartLoad before calling load.
        b.OnDidFinishLoad = [&](TWebBrowser&) { ok = true; };
        b.OnDidFailLoad = [&](TWebBrowser&) { ok = false; };
        b.Navigate(fServer.Url(path));
        waitFor([&] { return ok.has_value(); });
        // The handlers refer to the local ok, so one left in place would write to a dead variable
        // at the end of the next load.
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
    // The least obvious rows are those with Ctrl and Alt together. Windows reports AltGr that way,
    // so Ctrl+Alt+Q must pass for a character to be typed, while the Ctrl and Alt keys themselves
    // are withheld even then. Shift does not change the outcome for Ctrl+V.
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
        // Names the failing row by its key code in hexadecimal, the way Qt's header lists the
        // codes; the modifiers are printed in hexadecimal too.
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
    // Waits for either outcome, so a failed load ends the wait at once and the comparison below
    // shows which events came.
    ASSERT_TRUE(waitFor([&] { return events.contains("didFinish") || events.contains("didFail"); }));
    EXPECT_EQ(events, (QStringList{"start", "didStart", "end", "didFinish"}));
    EXPECT_EQ(b.URL(), fServer.Url(QStringLiteral("/login")));
    EXPECT_FALSE(b.Visible());

    EXPECT_EQ(b.GetTagValue(QStringLiteral("token"), QStringLiteral("value")), QStringLiteral("abc-123"));
    // A missing attribute and, below, a missing element both read as an empty text, not as an
    // error.
    EXPECT_EQ(b.GetTagValue(QStringLiteral("token"), QStringLiteral("missing")), QString());
    EXPECT_EQ(b.GetTagValue(QStringLiteral("none"), QStringLiteral("value")), QString());
    // An id is text, never script.
    EXPECT_EQ(b.GetTagValue(QStringLiteral("a\"b"), QStringLiteral("title")), QStringLiteral("quoted id"));
    // If the id were pasted into the script unquoted, this text would close the call and set the
    // title. The title read next is still "Login", so it was only looked up as an id.
    EXPECT_EQ(b.GetTagValue(QStringLiteral("x'); document.title = ('hacked"), QStringLiteral("id")), QString());
    EXPECT_EQ(b.EvaluateJavaScriptGet(QStringLiteral("document.title")), QStringLiteral("Login"));

    struct Case { const char* script; const char* text; };
    // One row for each way a result becomes text: a number, a string, the two empty values, a
    // boolean, an object and a list.
    for (const Case k : {Case{"1 + 2", "3"}, Case{"'a' + 'b'", "ab"}, Case{"undefined", ""}, Case{"null", ""},
                         Case{"1 == 1", "true"}, Case{"({a: 1})", "{\"a\":1}"}, Case{"[1, 'x']", "[1,\"x\"]"}}) {
        SCOPED_TRACE(k.script);
        EXPECT_EQ(b.EvaluateJavaScriptGet(QString::fromLatin1(k.script)), QString::fromLatin1(k.text));
    }
    const QString html = b.GetHTMLSource();
    EXPECT_TRUE(html.contains(QStringLiteral("<p id=\"intro\">Hello</p>"))) << html.toStdString();
    // The title stands in the head, and the source read is that of the body alone.
    EXPECT_FALSE(html.contains(QStringLiteral("<title>")));
}

TEST_F(WebBrowser, AHandlerThatRaisesIsLoggedAndTheLoadGoesOn)
{
    TLogCapture log;
    TWebBrowser b;
    // Raised inside the engine's loadStarted signal. That load() still answers true shows that the
    // exception stopped there and the later events were delivered.
    b.OnDidStartLoad = [](TWebBrowser&) { throw std::runtime_error("handler fault"); };
    EXPECT_TRUE(load(b, QStringLiteral("/login")));
    // One entry, because only one of the five handlers raises and the load starts once.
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
    // The callbacks write to locals of this test, which is why both answers are awaited below
    // before it ends.
    b.GetTagValue(QStringLiteral("token"), QStringLiteral("value"),
                  [&](TWebBrowser& s, const QString& v, const std::shared_ptr<void>& d) {
                      sender = &s;
                      answers << v;
                      back = d;
                  },
                  data);
    // Five characters are enough to know the body by: a line break, then "<p i".
    b.GetHTMLSource([&](TWebBrowser&, const QString& v, const std::shared_ptr<void>&) { answers << v.left(5); });
    EXPECT_TRUE(answers.isEmpty()); // asynchronous
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }));
    // Also checks the order: the scripts are answered in the order they were asked.
    EXPECT_EQ(answers, (QStringList{"abc-123", "\n<p i"}));
    EXPECT_EQ(sender, &b);
    // The same object comes back and not a copy: the two pointers are compared by address.
    EXPECT_EQ(back, data);
}

TEST_F(WebBrowser, AWorkerReadsThePageThroughTheMainThreadDispatcher)
{
    TWebBrowser b;
    ASSERT_TRUE(load(b, QStringLiteral("/login")));
    std::atomic<bool> finished{false};
    QString fromWorker;
    // Off the main thread the plain form queues its question to the main thread and sleeps, so the
    // main thread must keep handling events meanwhile.
    std::thread worker([&] {
        fromWorker = b.GetTagValue(QStringLiteral("token"), QStringLiteral("value"));
        finished = true;
    });
    // Joining straight away would block the main thread. The question would then go unanswered and
    // the worker would end by its timeout with an empty text.
    const bool answered = waitFor([&] { return finished.load(); });
    // Joined before the assertion, because a failed ASSERT returns from the function and
    // destroying a thread that was not joined ends the program. The join also makes fromWorker
    // ready to be read here.
    worker.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(fromWorker, QStringLiteral("abc-123"));
}

TEST_F(WebBrowser, APageThatCannotBeReachedFailsAfterItsEndEvent)
{
    // Takes a free port from the system and gives it up again, which yields an address where
    // nothing listens and the connection is refused at once.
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
    // OnEndLoad comes for a failed load as well, before OnDidFailLoad, and OnDidFinishLoad does
    // not come at all.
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
        // This page sets nothing itself, so what is read here was left by /login. Both come from
        // the same server and port, which makes them one origin for localStorage.
        ASSERT_TRUE(load(second, QStringLiteral("/empty")));
        EXPECT_EQ(second.EvaluateJavaScriptGet(QStringLiteral("document.cookie")), QStringLiteral("session=s1"));
        EXPECT_EQ(second.EvaluateJavaScriptGet(QStringLiteral("localStorage.getItem('k')")), QStringLiteral("v"));
    }
    // Both earlier browsers are gone by now, so none of them still holds the old session's
    // profile. The next one takes its profile after this call.
    TWebSession::EndSession();
    TWebBrowser next;
    ASSERT_TRUE(load(next, QStringLiteral("/empty")));
    EXPECT_EQ(next.EvaluateJavaScriptGet(QStringLiteral("document.cookie")), QString());
    // getItem gives null for a missing key, which reads as an empty text.
    EXPECT_EQ(next.EvaluateJavaScriptGet(QStringLiteral("localStorage.getItem('k')")), QString());
}

TEST_F(WebBrowser, ShowingAndHidingMovesTheViewAndAParentKeepsItsBounds)
{
    // Declared before the browser and so destroyed after it. If the host went first, it would take
    // the view with it.
    QWidget host;
    host.resize(800, 600);
    host.show();
    TWebBrowser b;
    b.SetParentWidget(&host);
    // Set while hidden. The bounds must survive both the showing and the hidden state before it.
    b.SetBounds(QRect(100, 50, 400, 300));
    EXPECT_FALSE(b.View()->isVisible());
    b.Show();
    EXPECT_TRUE(b.Visible());
    EXPECT_TRUE(b.View()->isVisible());
    EXPECT_EQ(b.Bounds(), QRect(100, 50, 400, 300));
    EXPECT_EQ(b.ParentWidget(), &host);
    b.Hide();
    EXPECT_FALSE(b.View()->isVisible());
    // Reparenting restores the visibility the browser had, so a hidden one does not appear as a
    // window of its own.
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
    // Declared after the form and so destroyed before it: the destructor still hands the control
    // it was placed over to the keyboard's register.
    TWebBrowser b;
    b.PlaceOver(*content);
    // The parent is the viewport, the area the scene is drawn in, and not the form's widget
    // itself.
    EXPECT_EQ(b.ParentWidget(), qobject_cast<QAbstractScrollArea*>(form.Widget())->viewport());
    // The content lies at (10, 40) in a panel at (20, 30), which gives (30, 70) in the form. The
    // view adds no scale or offset here.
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
    // Taken out of the form's view first, so that reset() deletes a view that stands alone. It is
    // the destructor that then removes the keyboard mark from the panel.
    other->SetParentWidget(nullptr);
    other.reset();
    EXPECT_FALSE(IsVirtualKeyboardBrowserHost(panel));
}

TEST_F(WebBrowser, AfterItsHostWidgetWentTheBrowserRaisesAndIsFreedSafely)
{
    auto host = std::make_unique<QWidget>();
    TWebBrowser b;
    b.SetParentWidget(host.get());
    // Deletes the browser's view as a child of the host, after which the browser's pointer to it
    // reads null.
    host.reset();
    EXPECT_EQ(b.View(), nullptr);
    EXPECT_THROW(b.Navigate(fServer.Url(QStringLiteral("/empty"))), Exception);
    EXPECT_THROW(b.Show(), Exception);
    // Show raised before it noted the new state, so the browser does not claim to be visible.
    EXPECT_FALSE(b.Visible());
}

// Keys sent as the window system would: to the widget that draws the page.
void press(TWebBrowser& b, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    // The engine draws in a widget of its own and makes it the view's focus proxy. A key sent to
    // the view itself would not take the path of real typing.
    QWidget* target = b.View()->focusProxy() ? b.View()->focusProxy() : b.View();
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    // sendEvent passes through the application's event filters first, which is where the browser
    // withholds keys.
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
    // The plain form returns after the script has run, so the text area has the page's focus
    // before the first key is sent.
    b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').focus()"));
    press(b, Qt::Key_F5, {}, QString());
    press(b, Qt::Key_P, Qt::ControlModifier, QStringLiteral("p"));
    press(b, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
    press(b, Qt::Key_A, {}, QStringLiteral("a"));
    // Four keys are sent and two may arrive. The engine hands keys to the page later, hence the
    // polling, and a failure prints what did arrive.
    ASSERT_TRUE(waitFor([&] { return b.EvaluateJavaScriptGet(QStringLiteral("window.keys.length")) == "2"; }, 5000))
        << b.EvaluateJavaScriptGet(QStringLiteral("window.keys.join(' ')")).toStdString();
    EXPECT_EQ(b.EvaluateJavaScriptGet(QStringLiteral("window.keys.join(' ')")), QStringLiteral("Ctrl+c a"));

    // Hidden, the browser no longer filters: the page sees what it is sent.
    b.Hide();
    press(b, Qt::Key_F5, {}, QString());
    b.Show();
    // F6 is withheld again because the browser is visible. B is sent after it, so once "b" is
    // recorded, a missing F6 was held back and is not just late.
    press(b, Qt::Key_F6, {}, QString());
    press(b, Qt::Key_B, {}, QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return b.EvaluateJavaScriptGet(QStringLiteral("window.keys.length")) != "2"; }, 5000));
    // The result is not checked, as the comparison below tells more: it shows the whole list
    // whether or not four keys came.
    waitFor([&] { return b.EvaluateJavaScriptGet(QStringLiteral("window.keys.length")) == "4"; }, 2000);
    // F5 is there because it was sent while hidden. F6, sent after showing again, is not.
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

    // The test uses the system's clipboard and overwrites what was in it.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').focus()"));
    b.Paste();
    // Paste only asks the engine, which acts later, so the field is polled and not read once.
    EXPECT_TRUE(waitFor([&] {
        return b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').value")) == "pasted";
    }, 3000)) << b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').value")).toStdString();
    // The second way in: the key filter lets Ctrl+V through, and the engine pastes at the cursor,
    // after the first text.
    press(b, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    EXPECT_TRUE(waitFor([&] {
        return b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').value")) == "pastedpasted";
    }, 3000)) << b.EvaluateJavaScriptGet(QStringLiteral("document.getElementById('t').value")).toStdString();

    // Selects the paragraph with a range, because SelectAll would work on the focused text area.
    // The selected text is returned only as the script's result.
    b.EvaluateJavaScriptGet(QStringLiteral(
        "(function(){var r=document.createRange();r.selectNodeContents(document.getElementById('text'));"
        "var s=window.getSelection();s.removeAllRanges();s.addRange(r);return s.toString();})()"));
    b.Copy();
    // The copied text reaches the clipboard some time after Copy returns.
    EXPECT_TRUE(waitFor([] { return QGuiApplication::clipboard()->text() == QStringLiteral("Copy me"); }, 5000))
        << QGuiApplication::clipboard()->text().toStdString();
}

} // namespace

namespace {

TEST(WebBrowserHosts, AHostIsMatchedExactlyAndADottedEntryTakesItsDomainAndEveryHostUnderIt)
{
    // One entry of each kind: an exact host, a domain with its leading dot, and one with spaces
    // and capitals that must be trimmed and lowered before it is compared.
    const QStringList hosts{"lab.example", ".stripe.com", " Shop.Example "};
    struct Case { const char* url; bool allowed; };
    const Case cases[] = {
        {"https://lab.example/ProcessPaymentStripe.aspx?x=1", true},
        {"http://lab.example:8080/", true},
        {"https://LAB.example/", true},
        {"https://www.lab.example/", false},
        {"https://lab.example.evil.net/", false},
        {"https://stripe.com/", true},
        {"https://checkout.stripe.com/pay", true},
        {"https://notstripe.com/", false},
        {"https://stripe.com.evil.net/", false},
        {"https://shop.example/privacy", true},
        {"ftp://lab.example/", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<p>x</p>", false},
        {"javascript:alert(1)", false},
        {"about:blank", true},
        {"about:srcdoc", true},
        {"about:config", false},
        {"https://user@lab.example/", true},
        {"https://evil.net/?lab.example", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(TWebBrowser::HostAllowed(QUrl(QString::fromLatin1(c.url)), hosts), c.allowed);
    }
    EXPECT_FALSE(TWebBrowser::HostAllowed(QUrl("https://lab.example/"), {}));
    // Entries that are blank or a lone dot count for nothing, so this list allows no more than the
    // empty one above.
    EXPECT_FALSE(TWebBrowser::HostAllowed(QUrl("https://lab.example/"), {".", ""}));
}

// The kiosk's browser over two servers on this machine: the shop's, named
// 127.0.0.1 and allowed, and another site, the same machine named localhost.
class KioskBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both servers must listen, as a foreign server that is down would make its count of no
        // requests meaningless.
        ASSERT_TRUE(fShop.Listening() && fOther.Listening());
        fOther.SetPage("/foreign", kEmptyPage);
        fShop.SetPage("/empty", kEmptyPage);
        fShop.SetPage("/popup", kEmptyPage);
        // The address asked for is on the allowed host and only the target is foreign, so the
        // refusal has to come at the redirection.
        fShop.SetRedirect("/redirect", otherUrl("/foreign"));
        fShop.SetResponse("/download",
                          "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                          "Content-Disposition: attachment; filename=\"prices.bin\"\r\n",
                          QByteArray(2048, 'x'));
        // The %1 in the form's action becomes the foreign address. Its field adds q=1 to the
        // query, which the test looks for in the log.
        const QString page = QStringLiteral(R"html(<!DOCTYPE html><html><body>
<a id="newWindow" href="/popup" target="_blank">new</a>
<input id="file" type="file" onchange="window.picked = this.files.length">
<a id="download" href="/download">download</a>
<button id="opener" onclick="window.opened = window.open('/popup')">open</button>
<textarea id="t"></textarea>
<form id="form" action="%1" method="get"><input name="q" value="1"></form>
<script>window.answers = {};</script>
</body></html>)html")
                                 .arg(otherUrl("/foreign").toString());
        fShop.SetPage("/start", page.toUtf8());
        fBrowser.SetBounds(QRect(0, 0, 600, 400));
        fBrowser.Show();
        // Set before the first load, so the start page itself is loaded under the rule.
        fBrowser.RestrictToHosts({"127.0.0.1"});
        ASSERT_TRUE(fBrowser.Restricted());
        ASSERT_TRUE(loadStart());
    }
    // fBrowser is a member and still alive here. It keeps its share of the profile until the
    // fixture is destroyed.
    void TearDown() override { TWebSession::EndSession(); }

    QUrl otherUrl(const QString& path) const
    {
        QUrl url = fOther.Url(path);
        url.setHost("localhost");
        return url;
    }
    bool loadStart()
    {
        std::optional<bool> ok;
        fBrowser.OnDidFinishLoad = [&](TWebBrowser&) { ok = true; };
        fBrowser.OnDidFailLoad = [&](TWebBrowser&) { ok = false; };
        fBrowser.Navigate(fShop.Url("/start"));
        waitFor([&] { return ok.has_value(); });
        // The handlers refer to the local ok and must go before it does.
        fBrowser.ClearEvents();
        return ok.value_or(false);
    }
    QString js(const QString& script) { return fBrowser.EvaluateJavaScriptGet(script); }
    // The customer's key on the focused element: a gesture of the user.
    void pressOn(const QString& id, int key, const QString& text)
    {
        fBrowser.View()->activateWindow();
        fBrowser.View()->setFocus();
        js(QStringLiteral("document.getElementById('%1').focus()").arg(id));
        // Goes to the engine as a key event and not through a script, so the page treats what
        // follows as the user's act.
        press(fBrowser, key, {}, text);
    }
    // Lets the engine act on what it was asked, then tells whether the
    // browser still shows the start page.
    bool stillOnStart(int ms = 1500)
    {
        // The condition never holds, so this just runs the event loop for the given time and gives
        // a wrong navigation the chance to happen.
        waitFor([] { return false; }, ms);
        return fBrowser.URL() == fShop.Url("/start");
    }

    // Declared first and so destroyed last, which lets it take log lines from the browser's whole
    // life. The browser comes last and goes before the servers it loads from.
    TLogCapture fLog;
    TLocalPageServer fShop;
    TLocalPageServer fOther;
    TWebBrowser fBrowser;
};

TEST_F(KioskBrowser, EveryWayToAnotherSiteIsRefusedAndTheShopsOwnPagesLoad)
{
    struct Case { const char* what; QString script; };
    const QString foreign = otherUrl("/foreign").toString();
    const Case cases[] = {
        {"a script's navigation", QStringLiteral("location.href = '%1'").arg(foreign)},
        {"a form sent to the other site", QStringLiteral("document.getElementById('form').submit()")},
        {"a redirection of the shop's page", QStringLiteral("location.href = '/redirect'")},
        {"a frame of the other site",
         QStringLiteral("var f = document.createElement('iframe'); f.src = '%1'; document.body.appendChild(f)").arg(foreign)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one log, so each looks for growth over its own starting count. "refused
        // a" is the common beginning of "refused a page" and "refused a frame".
        const int refused = fLog.Count("TWebBrowser: refused a");
        js(c.script);
        EXPECT_TRUE(waitFor([&] { return fLog.Count("TWebBrowser: refused a") > refused; }, 5000)) << fLog.Text().toStdString();
        EXPECT_TRUE(stillOnStart(500)) << fBrowser.URL().toString().toStdString();
        // The refusal comes before anything is sent: the foreign server has not been asked even
        // once.
        EXPECT_EQ(fOther.Requests("/foreign"), 0);
    }
    EXPECT_EQ(fShop.Requests("/redirect"), 1) << "the shop's page is asked, its redirection refused";
    EXPECT_FALSE(fLog.Text().contains("q=1")) << "a refusal logs no query";

    // Asked by the station itself: the same rule.
    fBrowser.Navigate(QUrl("file:///etc/hostname"));
    EXPECT_TRUE(stillOnStart());
    // Navigate passes through the same check as the page's own navigations, so the station gets no
    // exception for a file address.
    EXPECT_EQ(fLog.Count("TWebBrowser: refused a page: file:///etc/hostname"), 1) << fLog.Text().toStdString();

    // The shop's host, whatever its port: loads.
    std::optional<bool> ok;
    fBrowser.OnDidFinishLoad = [&](TWebBrowser&) { ok = true; };
    fBrowser.OnDidFailLoad = [&](TWebBrowser&) { ok = false; };
    js(QStringLiteral("location.href = '%1'").arg(fOther.Url("/foreign").toString()));
    ASSERT_TRUE(waitFor([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(fBrowser.URL(), fOther.Url("/foreign"));
    // Shows that this server does count its requests, which gives weight to the zeros above.
    EXPECT_EQ(fOther.Requests("/foreign"), 1);
}

TEST_F(KioskBrowser, ANewWindowTheFilePickerAndADownloadAreRefusedEvenAtTheCustomersPress)
{
    // Return on a focused link follows it, and its target="_blank" asks for a window.
    pressOn("newWindow", Qt::Key_Return, "\r");
    EXPECT_TRUE(waitFor([&] { return fLog.Count("TWebBrowser: refused a new window") == 1; }, 5000))
        << fLog.Text().toStdString();
    pressOn("opener", Qt::Key_Space, " ");
    // The count runs over the whole test: one from the link and one from the button's window.open.
    EXPECT_TRUE(waitFor([&] { return fLog.Count("TWebBrowser: refused a new window") == 2; }, 5000))
        << fLog.Text().toStdString();

    pressOn("file", Qt::Key_Space, " ");
    EXPECT_TRUE(waitFor([&] { return fLog.Count("TWebBrowser: refused the file picker") == 1; }, 5000))
        << fLog.Text().toStdString();
    // The refused picker answers with no files, so the input stays empty.
    EXPECT_EQ(js("document.getElementById('file').files.length"), "0");

    pressOn("download", Qt::Key_Return, "\r");
    EXPECT_TRUE(waitFor([&] { return fLog.Count("TWebBrowser: refused a download") == 1; }, 5000))
        << fLog.Text().toStdString();
    EXPECT_TRUE(stillOnStart());
    // The refusal comes before the new window's address is loaded, so the server was not asked for
    // it in either case.
    EXPECT_EQ(fShop.Requests("/popup"), 0);
}

TEST_F(KioskBrowser, APageReadsNoClipboardAndGetsNoPermissionButTheCustomersOwnPasteWorks)
{
    // Stands for text that an earlier user left behind, which a page's script must not get at.
    QGuiApplication::clipboard()->setText(QStringLiteral("last customer's text"));
    // The scripted paste goes through the setting that RestrictToHosts turns off. Its result is
    // checked below by the empty text area.
    js("document.getElementById('t').focus(); document.execCommand('paste')");
    js("navigator.clipboard.readText().then(function(t) { answers.read = t; }, "
       "function(e) { answers.read = 'refused'; })");
    js("navigator.geolocation.getCurrentPosition(function() { answers.geo = 'granted'; }, "
       "function(e) { answers.geo = 'refused ' + e.code; })");
    js("navigator.mediaDevices.getUserMedia({audio: true}).then(function() { answers.media = 'granted'; }, "
       "function(e) { answers.media = 'refused'; })");
    js("Notification.requestPermission().then(function(p) { answers.notify = p; })");
    // The four requests settle in their own time and each adds one key to answers, so four keys
    // mean that all have been answered. A request left without an answer would show here as a
    // timeout.
    ASSERT_TRUE(waitFor([&] { return js("Object.keys(answers).length") == "4"; }, 10000)) << js("JSON.stringify(answers)").toStdString();
    EXPECT_EQ(js("document.getElementById('t').value"), QString());
    EXPECT_EQ(js("answers.read"), "refused");
    // Code 1 is PERMISSION_DENIED in the geolocation standard, which tells a refusal from a
    // position that could not be found.
    EXPECT_EQ(js("answers.geo"), "refused 1");
    EXPECT_EQ(js("answers.media"), "refused");
    EXPECT_EQ(js("answers.notify"), "denied");

    fBrowser.View()->activateWindow();
    fBrowser.View()->setFocus();
    js("document.getElementById('t').focus()");
    // The same text and the same field as the scripted paste above, but asked for by the browser
    // itself, which the setting does not stop.
    fBrowser.Paste();
    EXPECT_TRUE(waitFor([&] { return js("document.getElementById('t').value") == "last customer's text"; }, 3000));
}

} // namespace
