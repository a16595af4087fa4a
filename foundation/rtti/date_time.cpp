/*
 * Converts between calendar fields and a signed day count, going through Julian day numbers so
 * that whole days are plain integer arithmetic.
 */
#include "foundation/rtti/date_time.h"

#include <cmath>

namespace {
constexpr qint64 kMsPerDay = 86400000;
const qint64 kBaseJulian = QDate(1899, 12, 30).toJulianDay();
} // namespace

TDateTime TDateTime::FromFields(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const QDate d(year, month, day);
    // The result 0 is also the valid moment 1899-12-30 00:00.
    if (!d.isValid())
        return TDateTime();
    const double days = double(d.toJulianDay() - kBaseJulian);
    const double time = double(((qint64(hour) * 60 + minute) * 60 + second) * 1000 + msec) / double(kMsPerDay);
    // The time grows away from zero: day -1 at 06:00 is -1 - 0.25 = -1.25.
    return TDateTime(days >= 0 ? days + time : days - time);
}

TDateTime TDateTime::FromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return TDateTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    return FromFields(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

QDateTime TDateTime::ToQDateTime() const
{
    double days = std::trunc(value);
    qint64 ms = qint64(std::llround(std::fabs(value - days) * double(kMsPerDay)));
    // Rounding can reach a full 24 hours, which QTime cannot hold, so it becomes midnight of the
    // next day.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += 1;
    }
    const QDate d = QDate::fromJulianDay(kBaseJulian + qint64(days));
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
