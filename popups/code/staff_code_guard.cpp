/*
 * Counts wrong staff codes and works out how long the next try must wait. The constructor loads
 * the count and the end of the wait, Wrong raises and saves them, and Right clears them and
 * deletes the file. With an empty path the state lives in memory only.
 */
#include "popups/code/staff_code_guard.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/file_tools.h"

#include <QFile>
#include <algorithm>

TStaffCodeGuard::TStaffCodeGuard(QString path) : fPath(std::move(path))
{
    QFile file(fPath);
    if (fPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // Unknown lines and unreadable numbers are skipped, leaving the defaults.
    for (const QByteArray& line : file.readAll().split('\n')) {
        bool ok = false;
        if (line.startsWith("wrong=")) {
            const int n = line.mid(6).trimmed().toInt(&ok);
            if (ok && n > 0)
                fWrong = n;
        } else if (line.startsWith("until=")) {
            const qint64 ms = line.mid(6).trimmed().toLongLong(&ok);
            if (ok)
                fUntil = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        }
    }
}

// Doubles from the third code on: 3 gives 30, 4 gives 60, 9 gives 1920, and 10 would give 3840 but
// is capped at 3600. The loop stops at the cap, so a huge count cannot overflow.
qint64 TStaffCodeGuard::WaitAfter(int wrongCodes)
{
    if (wrongCodes < kWrongCodesBeforeWait)
        return 0;
    qint64 wait = kFirstWaitSeconds;
    for (int n = kWrongCodesBeforeWait; n < wrongCodes && wait < kLongestWaitSeconds; ++n)
        wait *= 2;
    return std::min<qint64>(wait, kLongestWaitSeconds);
}

qint64 TStaffCodeGuard::SecondsLeft(const QDateTime& now) const
{
    if (!fUntil.isValid() || now >= fUntil)
        return 0;
    // A clock put back never makes the wait longer than its own length.
    const qint64 left = (now.msecsTo(fUntil) + 999) / 1000;
    return std::min(left, WaitAfter(fWrong));
}

qint64 TStaffCodeGuard::Wrong(const QDateTime& now)
{
    ++fWrong;
    const qint64 wait = WaitAfter(fWrong);
    fUntil = wait > 0 ? now.addSecs(wait) : QDateTime();
    save();
    return wait;
}

void TStaffCodeGuard::Right()
{
    if (fWrong == 0 && !fUntil.isValid())
        return;
    fWrong = 0;
    fUntil = QDateTime();
    if (!fPath.isEmpty() && QFile::exists(fPath) && !QFile::remove(fPath))
        LogWarn(QStringLiteral("TStaffCodeGuard: cannot delete ") + fPath);
}

// Failures are only logged; the count in memory still holds. No wait is stored as 0, which reads
// back as a time long past.
void TStaffCodeGuard::save()
{
    if (fPath.isEmpty())
        return;
    try {
        std::unique_ptr<TSaveFile> file = TFileTools::StreamOpenForSave(fPath);
        const QByteArray data = "wrong=" + QByteArray::number(fWrong) + "\nuntil=" +
                                QByteArray::number(fUntil.isValid() ? fUntil.toMSecsSinceEpoch() : 0) + "\n";
        if (file->write(data) != data.size() || !file->commit())
            LogError(QStringLiteral("TStaffCodeGuard: cannot write %1: %2").arg(fPath, file->errorString()));
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TStaffCodeGuard: cannot write ") + fPath, e);
    }
}
