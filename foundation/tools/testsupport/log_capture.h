#pragma once

#include "foundation/log/log_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The process log opened at DEBUG into a folder of its own for one test, so
// that the test can read what the tools wrote.
class TLogCapture
{
public:
    TLogCapture()
    {
        TLogFile::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        TLogFile::GlobalOpen(fDir.path(), TLogLevel::Debug, 0, QStringLiteral("tools test"), false);
    }
    ~TLogCapture()
    {
        TLogFile::GlobalClose();
        TLogFile::SetClock({});
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // Everything written so far.
    QString Text() const
    {
        QFile f(QDir(fDir.path()).filePath(QStringLiteral("KV-20240305.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int Count(const QString& fragment) const { return int(Text().count(fragment)); }
    // The folder the log is written in.
    QString Folder() const { return fDir.path(); }

private:
    QTemporaryDir fDir;
};
