/*
 * Pins the clock to a fixed instant, then releases it and checks that system time returns.
 */
#include "foundation/tools/station_clock.h"

#include <gtest/gtest.h>

TEST(StationClock, APinnedSourceIsReadUntilItIsTakenAway)
{
    const QDateTime pinned(QDate(2026, 6, 15), QTime(10, 0), Qt::UTC);
    TStationClock::SetSource([pinned] { return pinned; });
    EXPECT_EQ(TStationClock::Now(), pinned);
    EXPECT_EQ(TStationClock::Today(), pinned.toLocalTime().date());
    // The source is shared by the whole process; left pinned, it would reach later tests too.
    TStationClock::SetSource(nullptr);
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = TStationClock::Now();
    EXPECT_NE(now, pinned);
    EXPECT_LE(before.msecsTo(now), 60000);
    EXPECT_GE(before.msecsTo(now), 0);
}
