#pragma once

#include "foundation/tasks/main_thread.h"
#include "platform/web/web_browser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QUrl>
#include <QWebEngineView>
#include <functional>
#include <ostream>

// What the browser tests share: QString in gtest messages, and a wait that
// keeps the main thread's loop (and the engine's answers) going.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

inline bool waitFor(const std::function<bool()>& done, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        TMainThread::CheckSynchronize();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// The cookies `page` sees once loaded in browser.
inline QString cookiesOf(TWebBrowser& browser, const QUrl& page)
{
    bool loaded = false;
    browser.OnDidFinishLoad = [&](TWebBrowser&) { loaded = true; };
    browser.Navigate(page);
    const bool ok = waitFor([&] { return loaded; });
    browser.OnDidFinishLoad = nullptr;
    return ok ? browser.EvaluateJavaScriptGet(QStringLiteral("document.cookie")) : QStringLiteral("(page not loaded)");
}
