#pragma once

#include "foundation/tasks/main_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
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
