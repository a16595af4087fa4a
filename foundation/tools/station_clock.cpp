/*
 * Answers the time from a replaceable source, falling back to the system clock when none is set.
 */
#include "foundation/tools/station_clock.h"

#include <mutex>

namespace {

// Read from workers too (order names, log lines of a queue).
std::mutex& sourceLock()
{
    static std::mutex lock;
    return lock;
}

std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}

} // namespace

QDateTime TStationClock::Now()
{
    std::function<QDateTime()> s;
    {
        // Only the copy is made under the lock; the source runs after release, so it may itself
        // call SetSource without deadlock.
        std::lock_guard g(sourceLock());
        s = source();
    }
    return s ? s() : QDateTime::currentDateTime();
}

QDate TStationClock::Today()
{
    return Now().toLocalTime().date();
}

void TStationClock::SetSource(std::function<QDateTime()> s)
{
    std::lock_guard g(sourceLock());
    source() = std::move(s);
}
