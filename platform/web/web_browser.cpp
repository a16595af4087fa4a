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
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <mutex>

namespace {

QString quoted(const QString& text)
{
    // A JSON string is a script string literal.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString resultText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QVariantMap:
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
    std::mutex lock;
    bool done = false;
    QString value;
};

} // namespace

QString TagValueScript(const QString& elementId, const QString& attributeName)
{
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
    auto* page = new QWebEnginePage(fProfile.get(), fView);
    fView->setPage(page);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    fView->setContextMenuPolicy(Qt::NoContextMenu);
    fView->hide();
    connectPage();
}

TWebBrowser::~TWebBrowser()
{
    hookKeys(false);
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
    view();
    fVisible = visible;
    view().setVisible(visible);
    hookKeys(visible);
}

void TWebBrowser::SetParentWidget(QWidget* parent)
{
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
    if (!view)
        return;
    if (fHost != &control) {
        SetVirtualKeyboardBrowserHost(fHost, false);
        fHost = &control;
        SetVirtualKeyboardBrowserHost(fHost, true);
    }
    const QRectF sceneRect = control.AbsoluteRect();
    if (ParentWidget() != view->viewport())
        SetParentWidget(view->viewport());
    SetBounds(view->viewportTransform().mapRect(sceneRect).toAlignedRect());
}

void TWebBrowser::EvaluateJavaScriptGet(const QString& script, TWebBrowserExReturnCb returnCb,
                                        std::shared_ptr<void> dataCb)
{
    QPointer<TWebBrowser> self(this);
    Page()->runJavaScript(script, [self, returnCb = std::move(returnCb), dataCb = std::move(dataCb)](const QVariant& v) {
        if (self && returnCb)
            returnCb(*self, resultText(v), dataCb);
    });
}

QString TWebBrowser::EvaluateJavaScriptGet(const QString& script)
{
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
    auto answer = std::make_shared<TPendingAnswer>();
    auto deliver = [answer](TWebBrowser&, const QString& value, const std::shared_ptr<void>&) {
        {
            std::lock_guard g(answer->lock);
            answer->value = value;
            answer->done = true;
        }
        TMainThread::NotifyWaiters();
    };
    auto isDone = [answer] {
        std::lock_guard g(answer->lock);
        return answer->done;
    };
    if (TMainThread::IsMainThread()) {
        // The answer is an event of this loop; workers' calls go on through it too.
        QEventLoop loop;
        QPointer<QEventLoop> waiting(&loop);
        ask([deliver, waiting](TWebBrowser& s, const QString& v, const std::shared_ptr<void>& d) {
            deliver(s, v, d);
            if (waiting)
                waiting->quit();
        });
        if (!isDone()) {
            QTimer::singleShot(fAnswerTimeout, &loop, &QEventLoop::quit);
            loop.exec();
        }
    } else {
        QPointer<TWebBrowser> self(this);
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
    if (hook)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TWebBrowser::isInView(QObject* object) const
{
    for (QObject* o = object; o; o = o->parent())
        if (o == fView)
            return true;
    return false;
}

bool TWebBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isInView(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return BrowserHostHandlesKey(key->key(), key->modifiers());
}
