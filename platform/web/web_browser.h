#pragma once

#include "foundation/texts/exceptions.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineView;
class QWidget;
class TControl;

// The embedded web browser: a Qt WebEngine view, hidden until shown, placed
// over a control of a form (a child widget of the form's view, above its
// scene: the engine draws into a widget of its own and cannot be a scene item).
//
// Pages are read through scripts, which the engine answers later on the main
// thread. Each reading has a callback form and a plain form; the plain form
// waits for the answer while the main thread's event loop goes on (on the
// main thread in a nested event loop, on a worker through the main-thread
// dispatcher), and gives an empty text when no answer came in time.
//
// While it is visible, the browser keeps the keys of BrowserHostHandlesKey
// from its page. Placed in a widget, its window goes with that widget; take
// it out first (SetParentWidget(nullptr)) when the browser is to outlive it.
class TWebBrowser : public QObject
{
public:
    using TLoadEvent = std::function<void(TWebBrowser& sender)>;
    // The caller's data comes back with the answer.
    using TWebBrowserExReturnCb =
        std::function<void(TWebBrowser& sender, const QString& returnValue, const std::shared_ptr<void>& dataCb)>;

    // On the current session's profile (TWebSession).
    TWebBrowser();
    ~TWebBrowser() override;

    void Navigate(const QUrl& url);
    QUrl URL() const;
    // Stops the loading of the page.
    void Stop();

    // Every load start gives OnStartLoad (the download started) then
    // OnDidStartLoad; every end of a load gives OnEndLoad (the download ended)
    // then OnDidFinishLoad when the page came, or OnDidFailLoad.
    TLoadEvent OnStartLoad;
    TLoadEvent OnEndLoad;
    TLoadEvent OnDidStartLoad;
    TLoadEvent OnDidFinishLoad;
    TLoadEvent OnDidFailLoad;
    void ClearEvents();

    bool Visible() const { return fVisible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // The browser's window: a child of `parent` (none: a window of its own) at
    // `bounds` in the parent's coordinates.
    void SetParentWidget(QWidget* parent);
    QWidget* ParentWidget() const;
    void SetBounds(const QRect& bounds);
    QRect Bounds() const;
    // Over `control`, in the view of its form; none when it is in no form.
    void PlaceOver(const TControl& control);

    // The script's result as text (empty for null and undefined; objects as JSON).
    void EvaluateJavaScriptGet(const QString& script, TWebBrowserExReturnCb returnCb,
                               std::shared_ptr<void> dataCb = {});
    QString EvaluateJavaScriptGet(const QString& script);
    // The attribute `attributeName` of the element with the id `elementId`;
    // empty without such an element or attribute.
    void GetTagValue(const QString& elementId, const QString& attributeName, TWebBrowserExReturnCb returnCb,
                     std::shared_ptr<void> dataCb = {});
    QString GetTagValue(const QString& elementId, const QString& attributeName);
    // The inner HTML of the document's body; empty without a body.
    void GetHTMLSource(TWebBrowserExReturnCb returnCb, std::shared_ptr<void> dataCb = {});
    QString GetHTMLSource();

    // The clipboard, inside the page.
    void Copy();
    void Cut();
    void Paste();
    void SelectAll();

    // The kiosk's browser: pages load only from `hosts` (an entry is a host
    // name, or ".domain" for a domain and every host under it; http and
    // https only, besides about:blank and about:srcdoc). Every other navigation of any frame,
    // a new window, a download, the file picker, a script's read of the
    // clipboard and every permission request are refused and logged. There
    // is no way back: a restricted browser stays restricted.
    void RestrictToHosts(const QStringList& hosts);
    bool Restricted() const;
    static bool HostAllowed(const QUrl& url, const QStringList& hosts);

    // How long a plain reading waits for its answer.
    void SetAnswerTimeout(std::chrono::milliseconds timeout) { fAnswerTimeout = timeout; }

    QWebEngineView* View() const { return fView; }
    QWebEnginePage* Page() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Raises once the widget it was placed in has taken the window with it.
    QWebEngineView& view() const;
    void connectPage();
    void fire(const TLoadEvent& event);
    QString waitForAnswer(const std::function<void(TWebBrowserExReturnCb)>& ask);
    bool isInView(QObject* object) const;
    void hookKeys(bool hook);

    std::shared_ptr<QWebEngineProfile> fProfile;
    QPointer<QWebEngineView> fView;
    const TControl* fHost = nullptr; // the control it was last placed over
    bool fVisible = false;
    bool fKeysHooked = false;
    std::chrono::milliseconds fAnswerTimeout{10000};
};

// The scripts the readings run, with their arguments quoted as script strings
// (a page's id or attribute name never becomes script code).
QString TagValueScript(const QString& elementId, const QString& attributeName);
QString HtmlSourceScript();
