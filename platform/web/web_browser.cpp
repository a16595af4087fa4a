/*
 * Wraps a web engine view, limits what its page may reach to a list of hosts, and reads the page
 * by running scripts in it. The limit is an optional list kept in the page: while it is unset, the
 * page's overrides and the request handlers wired in the constructor leave matters to the engine,
 * and once it is set they refuse and log. Readings meet in the callback form of
 * EvaluateJavaScriptGet, and the plain forms wrap it in waitForAnswer. Access to the view goes
 * through view(), which raises when the view was destroyed with its parent.
 */
#include "platform/web/web_browser.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "platform/web/browser_key_filter.h"
#include "platform/web/web_session.h"

#include <QApplication>
#include <QEventLoop>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeyEvent>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <mutex>
#include <optional>

namespace {

QString quoted(const QString& text)
{
    // A JSON string is a script string literal.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // The text travels in an array because a QJsonDocument holds an array or an object at its top
    // level. Cutting the first and last byte drops the brackets: a"b becomes ["a\"b"] and then
    // "a\"b", its own quotes kept.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString resultText(const QVariant& v)
{
    // A script that ends in undefined or null gives an empty text, so a caller cannot tell it from
    // a script that returned ''.
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QVariantMap:
        // QVariant::toString gives an empty text for a map or a list, so these go through JSON:
        // ({a: 1}) comes back as {"a":1}.
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(v.toMap())).toJson(QJsonDocument::Compact));
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(v.toList())).toJson(QJsonDocument::Compact));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return v.toString();
    }
}

// An answer that may come after its waiter has given up.
struct TPendingAnswer
{
    // Guards the two fields below: the answer is written on the main thread while a worker may be
    // asking whether it came.
    std::mutex lock;
    // Tells an answer that is an empty text from no answer yet.
    bool done = false;
    QString value;
};

// What a refusal names: no query or user data, which may carry a token.
QString shown(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

void logRefused(const QString& what, const QUrl& url)
{
    LogWarn(QStringLiteral("TWebBrowser: refused ") + what + QStringLiteral(": ") + shown(url));
}

// The page, which refuses what a kiosk's customer must not reach once its
// hosts are set.
class TStationPage : public QWebEnginePage
{
public:
    TStationPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

    // Unset means no restriction. An empty list is a restriction too, and lets through only the
    // two about: addresses that HostAllowed accepts.
    std::optional<QStringList> fHosts;

protected:
    // The engine asks here for the main frame and for inner frames, and asks again with the target
    // when a server redirects, so an allowed page cannot lead on to a host outside the list.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!fHosts || TWebBrowser::HostAllowed(url, *fHosts))
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        logRefused(isMainFrame ? QStringLiteral("a page") : QStringLiteral("a frame"), url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType type) override
    {
        if (!fHosts)
            return QWebEnginePage::createWindow(type);
        // The engine tells only the type of window it wants, so the log names the page that asked
        // and not the address it wanted to open.
        logRefused(QStringLiteral("a new window"), url());
        return nullptr;
    }
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles, const QStringList& types) override
    {
        if (!fHosts)
            return QWebEnginePage::chooseFiles(mode, oldFiles, types);
        logRefused(QStringLiteral("the file picker"), url());
        // An empty list is the answer of a user who picked nothing, so the page's file input stays
        // empty.
        return {};
    }
};

} // namespace

// Compares only the scheme and the host: port, user name, path and query play no part. With the
// entry ".stripe.com", stripe.com matches without the dot and checkout.stripe.com by its ending,
// while notstripe.com fails because the dot belongs to the compared ending.
bool TWebBrowser::HostAllowed(const QUrl& url, const QStringList& hosts)
{
    // An empty frame, or one written by its page: nothing loads from anywhere.
    if (url == QUrl(QStringLiteral("about:blank")) || url == QUrl(QStringLiteral("about:srcdoc")))
        return true;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    if ((scheme != u"http" && scheme != u"https") || host.isEmpty())
        return false;
    for (const QString& entry : hosts) {
        const QString allowed = entry.trimmed().toLower();
        // A lone "." would otherwise match a host name written with a final dot, and a blank entry
        // names no host.
        if (allowed.isEmpty() || allowed == u".")
            continue;
        if (allowed.startsWith(QLatin1Char('.')) ? host == allowed.mid(1) || host.endsWith(allowed) : host == allowed)
            return true;
    }
    return false;
}

QString TagValueScript(const QString& elementId, const QString& attributeName)
{
    // A missing element and a missing attribute both give ''. For an input, the value attribute is
    // what the markup says, not what the user has typed since. Both arguments go into one arg()
    // call, so a "%2" inside the element id is not taken for a placeholder.
    return QStringLiteral("(function(){var e=document.getElementById(%1);if(!e)return '';"
                          "var v=e.getAttribute(%2);return v===null?'':String(v);})()")
        .arg(quoted(elementId), quoted(attributeName));
}

QString HtmlSourceScript()
{
    return QStringLiteral("(function(){return document.body?document.body.innerHTML:'';})()");
}

TWebBrowser::TWebBrowser() : fProfile(TWebSession::Current())
{
    fView = new QWebEngineView();
    // The page is a child of the view and dies with it. The view has no parent yet, so the
    // destructor deletes it unless a parent widget has done so first.
    auto* page = new TStationPage(fProfile.get(), fView);
    fView->setPage(page);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    fView->setContextMenuPolicy(Qt::NoContextMenu);
    fView->hide();
    connectPage();
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                // Without hosts the request gets no answer from this handler. The test is made at
                // the time of the request, so RestrictToHosts takes effect without connecting
                // anything again.
                if (!page->fHosts)
                    return;
                logRefused(QStringLiteral("a permission (%1)").arg(int(feature)), origin);
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(page, &QWebEnginePage::fileSystemAccessRequested, this,
            [page](QWebEngineFileSystemAccessRequest request) {
                if (!page->fHosts)
                    return;
                logRefused(QStringLiteral("a file system access"), request.origin());
                request.reject();
            });
    connect(page, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [page](QWebEngineRegisterProtocolHandlerRequest request) {
                if (!page->fHosts)
                    return;
                logRefused(QStringLiteral("a protocol handler"), request.origin());
                request.reject();
            });
    // The profile is shared: only this page's downloads are this browser's.
    connect(fProfile.get(), &QWebEngineProfile::downloadRequested, this, [page](QWebEngineDownloadRequest* download) {
        if (download->page() != page || !page->fHosts)
            return;
        logRefused(QStringLiteral("a download"), download->url());
        download->cancel();
    });
}

void TWebBrowser::RestrictToHosts(const QStringList& hosts)
{
    // The cast relies on the constructor having put a TStationPage into the view. Setting another
    // page through View() would break it here and in Restricted.
    auto* page = static_cast<TStationPage*>(Page());
    // A second call replaces the list and does not add to it. A page that is already shown is not
    // checked again, so set the hosts before the first Navigate.
    page->fHosts = hosts;
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    LogInfo(QStringLiteral("TWebBrowser: pages only from ") + hosts.join(QStringLiteral(", ")));
}

bool TWebBrowser::Restricted() const
{
    return static_cast<const TStationPage*>(Page())->fHosts.has_value();
}

TWebBrowser::~TWebBrowser()
{
    hookKeys(false);
    // The connections to this object are still alive while the view is deleted below, so a load
    // signal raised by that finds no handler to call.
    ClearEvents();
    SetVirtualKeyboardBrowserHost(fHost, false);
    // The page before its profile: the engine refuses to drop a profile in use.
    delete fView.data();
}

void TWebBrowser::connectPage()
{
    QWebEnginePage* page = Page();
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        fire(OnStartLoad);
        fire(OnDidStartLoad);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        fire(OnEndLoad);
        fire(ok ? OnDidFinishLoad : OnDidFailLoad);
    });
}

void TWebBrowser::fire(const TLoadEvent& event)
{
    // Handlers are optional. One that raises is logged and the next still runs: after a failing
    // OnStartLoad, OnDidStartLoad is called as usual.
    if (!event)
        return;
    // A handler's failure must not reach the engine's signal.
    try {
        event(*this);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TWindowsWebBrowserService.DefaultHandler"), e);
    }
}

void TWebBrowser::ClearEvents()
{
    OnStartLoad = nullptr;
    OnEndLoad = nullptr;
    OnDidStartLoad = nullptr;
    OnDidFinishLoad = nullptr;
    OnDidFailLoad = nullptr;
}

QWebEnginePage* TWebBrowser::Page() const
{
    return view().page();
}

QWebEngineView& TWebBrowser::view() const
{
    // fView is a QPointer, so it turns null by itself when a parent widget deletes the view as its
    // child.
    if (!fView)
        throw Exception(QStringLiteral("TWebBrowser: its window went with the widget it was placed in"));
    return *fView;
}

void TWebBrowser::Navigate(const QUrl& url)
{
    view().setUrl(url);
}

QUrl TWebBrowser::URL() const
{
    return view().url();
}

void TWebBrowser::Stop()
{
    view().stop();
}

void TWebBrowser::SetVisible(bool visible)
{
    // Raises before fVisible changes, so a browser whose view is gone does not report itself
    // visible.
    view();
    fVisible = visible;
    view().setVisible(visible);
    hookKeys(visible);
}

void TWebBrowser::SetParentWidget(QWidget* parent)
{
    // QWidget::setParent moves the widget to (0, 0) of its new parent, so the geometry is kept
    // here and put back.
    const QRect bounds = view().geometry();
    view().setParent(parent);
    view().setGeometry(bounds);
    // setParent hides a widget.
    view().setVisible(fVisible);
}

QWidget* TWebBrowser::ParentWidget() const
{
    return view().parentWidget();
}

void TWebBrowser::SetBounds(const QRect& bounds)
{
    view().setGeometry(bounds);
}

QRect TWebBrowser::Bounds() const
{
    return view().geometry();
}

void TWebBrowser::PlaceOver(const TControl& control)
{
    TForm* form = control.Root();
    auto* view = form ? qobject_cast<QGraphicsView*>(form->Widget()) : nullptr;
    // Without a form view the browser stays as it was: same parent, same bounds, same host
    // control.
    if (!view)
        return;
    // The old control loses its mark before the new one gets it, so one browser marks one control
    // at a time. The control must outlive the browser or its next placement, as both use the
    // pointer again.
    if (fHost != &control) {
        SetVirtualKeyboardBrowserHost(fHost, false);
        fHost = &control;
        SetVirtualKeyboardBrowserHost(fHost, true);
    }
    const QRectF sceneRect = control.AbsoluteRect();
    // The rectangle below is in viewport coordinates, so the viewport has to be the parent. When
    // it already is, skipping the call spares the view a hide and show.
    if (ParentWidget() != view->viewport())
        SetParentWidget(view->viewport());
    // Takes the place as it is now, edges rounded outward to whole pixels. If the control moves or
    // the view's scale changes, PlaceOver must be called again.
    SetBounds(view->viewportTransform().mapRect(sceneRect).toAlignedRect());
}

void TWebBrowser::EvaluateJavaScriptGet(const QString& script, TWebBrowserExReturnCb returnCb,
                                        std::shared_ptr<void> dataCb)
{
    // The answer may come after the browser was destroyed. The callback is then dropped, and the
    // caller's data is released with it.
    QPointer<TWebBrowser> self(this);
    Page()->runJavaScript(script, [self, returnCb = std::move(returnCb), dataCb = std::move(dataCb)](const QVariant& v) {
        if (self && returnCb)
            returnCb(*self, resultText(v), dataCb);
    });
}

QString TWebBrowser::EvaluateJavaScriptGet(const QString& script)
{
    // The script is captured by value because on a worker the question runs later on the main
    // thread, perhaps after the wait has ended.
    return waitForAnswer([this, script](TWebBrowserExReturnCb cb) { EvaluateJavaScriptGet(script, std::move(cb)); });
}

void TWebBrowser::GetTagValue(const QString& elementId, const QString& attributeName, TWebBrowserExReturnCb returnCb,
                              std::shared_ptr<void> dataCb)
{
    EvaluateJavaScriptGet(TagValueScript(elementId, attributeName), std::move(returnCb), std::move(dataCb));
}

QString TWebBrowser::GetTagValue(const QString& elementId, const QString& attributeName)
{
    return EvaluateJavaScriptGet(TagValueScript(elementId, attributeName));
}

void TWebBrowser::GetHTMLSource(TWebBrowserExReturnCb returnCb, std::shared_ptr<void> dataCb)
{
    EvaluateJavaScriptGet(HtmlSourceScript(), std::move(returnCb), std::move(dataCb));
}

QString TWebBrowser::GetHTMLSource()
{
    return EvaluateJavaScriptGet(HtmlSourceScript());
}

QString TWebBrowser::waitForAnswer(const std::function<void(TWebBrowserExReturnCb)>& ask)
{
    // Shared with the callback, so an answer that comes after the timeout still has a place to be
    // written and is then dropped.
    auto answer = std::make_shared<TPendingAnswer>();
    auto deliver = [answer](TWebBrowser&, const QString& value, const std::shared_ptr<void>&) {
        {
            std::lock_guard g(answer->lock);
            answer->value = value;
            answer->done = true;
        }
        // Called after the lock is released, so a woken worker can take it at once in isDone.
        TMainThread::NotifyWaiters();
    };
    auto isDone = [answer] {
        std::lock_guard g(answer->lock);
        return answer->done;
    };
    if (TMainThread::IsMainThread()) {
        // The answer is an event of this loop; workers' calls go on through it too.
        QEventLoop loop;
        // A late answer may arrive when the loop on this stack is gone, and the pointer is null by
        // then.
        QPointer<QEventLoop> waiting(&loop);
        ask([deliver, waiting](TWebBrowser& s, const QString& v, const std::shared_ptr<void>& d) {
            deliver(s, v, d);
            if (waiting)
                waiting->quit();
        });
        // If the answer came during ask, quit() was called on a loop not yet running and would be
        // lost, and exec() would then last until the timeout.
        if (!isDone()) {
            QTimer::singleShot(fAnswerTimeout, &loop, &QEventLoop::quit);
            loop.exec();
        }
    } else {
        QPointer<TWebBrowser> self(this);
        // The page may be used only on the main thread, so a worker queues the question and sleeps
        // until it is answered or the time is up.
        TMainThread::Queue([self, ask, deliver] {
            if (self)
                ask(deliver);
        });
        TMainThread::WaitUntil(isDone, fAnswerTimeout);
    }
    std::lock_guard g(answer->lock);
    if (!answer->done)
        LogError(QStringLiteral("TWebBrowser: no answer from the page in time"));
    return answer->value;
}

void TWebBrowser::Copy()
{
    Page()->triggerAction(QWebEnginePage::Copy);
}

void TWebBrowser::Cut()
{
    Page()->triggerAction(QWebEnginePage::Cut);
}

void TWebBrowser::Paste()
{
    // An action of the browser itself, which still works after RestrictToHosts has taken pasting
    // away from scripts.
    Page()->triggerAction(QWebEnginePage::Paste);
}

void TWebBrowser::SelectAll()
{
    Page()->triggerAction(QWebEnginePage::SelectAll);
}

void TWebBrowser::hookKeys(bool hook)
{
    if (hook == fKeysHooked || !qApp)
        return;
    fKeysHooked = hook;
    // The filter sits on the application because the engine gives keys to a widget of its own
    // inside the view, where a filter on the view would not see them.
    if (hook)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TWebBrowser::isInView(QObject* object) const
{
    // Walks up the parents, so the engine's inner widgets count as part of the view. A null object
    // gives false.
    for (QObject* o = object; o; o = o->parent())
        if (o == fView)
            return true;
    return false;
}

bool TWebBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Key releases pass through. Keys meant for other widgets are left alone, since an application
    // filter sees those too.
    if (event->type() != QEvent::KeyPress || !isInView(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return BrowserHostHandlesKey(key->key(), key->modifiers());
}
