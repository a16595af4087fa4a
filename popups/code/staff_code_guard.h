#pragma once

#include <QDateTime>
#include <QString>

// The wrong staff codes of a station, kept in a file of its own so that
// neither closing the prompt nor restarting the station starts them again.
// From the third wrong code on, each makes the next try wait, twice as long
// as the one before, up to an hour; a right code forgets them.
class TStaffCodeGuard
{
public:
    static constexpr int kWrongCodesBeforeWait = 3;
    static constexpr int kFirstWaitSeconds = 30;
    static constexpr int kLongestWaitSeconds = 3600;

    // Reads the file; a missing one means no wrong code yet.
    explicit TStaffCodeGuard(QString path);

    // Seconds before the next try may be checked; 0: now.
    qint64 SecondsLeft(const QDateTime& now) const;
    // One more wrong code: the wait it starts (0: none).
    qint64 Wrong(const QDateTime& now);
    void Right();
    int WrongCodes() const { return fWrong; }
    // The wait after that many wrong codes.
    static qint64 WaitAfter(int wrongCodes);

private:
    void save();

    QString fPath;
    int fWrong = 0;
    QDateTime fUntil;
};
