/*
 * Gives GoogleTest cases two throwaway folders, one for cached files and one for a log opened
 * afresh for each test, with small helpers to read and write files and to build a dictionary in
 * memory. SetUp pins the log's clock, so the day in the log file name is known and logEntries()
 * can open that file by name. TearDown closes the log before the folders are destroyed with the
 * fixture.
 */
#pragma once

#include "foundation/log/log_file.h"
#include "labservice/contract/records.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// A cache folder and a process log of its own, read back entry by entry.
class LangFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fCache.isValid());
        ASSERT_TRUE(fLogs.isValid());
        // This day must match the one in the file name that logEntries() opens; otherwise that
        // method finds no file and returns an empty list.
        TLogFile::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); });
        TLogFile::SetDebugSink([](const QString&) {});
        TLogFile::GlobalOpen(fLogs.path(), TLogLevel::Debug, 0, QString(), false);
    }

    void TearDown() override
    {
        TLogFile::GlobalClose();
        TLogFile::SetClock({});
        TLogFile::SetDebugSink({});
    }

    QString cache() const { return fCache.path(); }
    QString cacheFile(const QString& name) const { return QDir(fCache.path()).filePath(name); }

    // "LEVEL text" per entry, without time and thread; continuation lines of
    // an exception text are left out.
    QStringList logEntries() const
    {
        QFile f(QDir(fLogs.path()).filePath(QStringLiteral("KV-20240305.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        for (const QString& line : lines) {
            for (const char* level : {"DEBUG ", "INFO ", "WARN ", "ERROR ", "FATAL "}) {
                if (line.startsWith(QLatin1String(level))) {
                    // Everything after the fourth colon is kept, later colons included: "INFO
                    // a:b:c:d:x:y" becomes "INFO x:y".
                    out << line.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + line.section(QLatin1Char(':'), 4);
                    break;
                }
            }
        }
        return out;
    }

    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static void writeFile(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        // A failed ASSERT leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private:
    QTemporaryDir fCache;
    QTemporaryDir fLogs;
};

// A dictionary part from (key, translation) pairs.
inline std::unique_ptr<LangDico2> makeDico(const QString& isoCode,
                                           const std::vector<std::pair<QString, QString>>& entries)
{
    auto dico = std::make_unique<LangDico2>();
    dico->SetIsoCode(isoCode);
    ArrayOfTranslation items;
    for (const auto& [key, translation] : entries) {
        auto t = std::make_unique<Translation2>();
        t->SetInitialString(key);
        t->SetTranslatedString(translation);
        items.push_back(std::move(t));
    }
    dico->SetTranslations(std::move(items));
    return dico;
}
