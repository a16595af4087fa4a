#pragma once

#include "foundation/tools/testsupport/log_capture.h"

#include <QRegularExpression>
#include <QStringList>

// The entries of a captured log as "LEVEL message", in order; exception
// lines that follow an entry are left out.
inline QStringList LogEntries(const TLogCapture& log)
{
    static const QRegularExpression entry(
        QStringLiteral("^(\\w+) \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}:[0-9A-F]{8}:(.*)$"));
    QStringList entries;
    for (const QString& line : log.Text().split(QStringLiteral("\r\n"))) {
        auto m = entry.match(line);
        if (m.hasMatch())
            entries << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    }
    return entries;
}

// The entries that begin with prefix (a queue's label, say).
inline QStringList LogEntriesOf(const TLogCapture& log, const QString& fragment)
{
    QStringList found;
    for (const QString& e : LogEntries(log))
        if (e.contains(fragment))
            found << e;
    return found;
}
