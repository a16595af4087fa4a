/*
 * Checks the sliding window of TRateMeasure through the rate it reports, and the texts that
 * TNetTransfer makes of rates and remaining times. The window tests feed samples whose sums are
 * easy to work out by hand. The rate texts depend on the default QLocale, which is process-wide,
 * so the RateTexts fixture sets it before each of its tests and goes back to the system locale
 * afterwards. The remaining time is written without a locale and needs no fixture.
 */
#include "labservice/net/rate_measure.h"

#include "labservice/net/net_transfer.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(RateMeasure, ReportsOnlyFromTheMinimumSampleCount)
{
    TRateMeasure window(120, 12);
    // Eleven samples are one short of the minimum of 12, so the rate is still 0 although bytes and
    // time have been counted.
    for (int k = 0; k < 11; ++k)
        window.MeasureAdd(1000 + k, 2);
    EXPECT_EQ(window.BytePerMillisec(), 0.0);
    window.MeasureAdd(1011, 2);
    // (1000 + ... + 1011) bytes over 24 ms.
    EXPECT_DOUBLE_EQ(window.BytePerMillisec(), 12066.0 / 24.0);
    EXPECT_DOUBLE_EQ(window.BytePerSec(), 12066.0 / 24.0 * 1000.0);
}

TEST(RateMeasure, OldestSampleLeavesAFullWindow)
{
    TRateMeasure window(2000, 20);
    window.MeasureAdd(1000000, 1);
    for (int k = 0; k < 1999; ++k)
        window.MeasureAdd(10, 1);
    // The large sample and 1999 small ones just fill the 2000 slots, so the large one still
    // counts: 1019990 bytes over 2000 ms. The next sample takes its slot and leaves 2000 samples
    // of 10 bytes in 1 ms.
    EXPECT_DOUBLE_EQ(window.BytePerMillisec(), (1000000.0 + 1999 * 10) / 2000.0);
    window.MeasureAdd(10, 1);
    EXPECT_DOUBLE_EQ(window.BytePerMillisec(), 10.0);
}

TEST(RateMeasure, NoElapsedTimeGivesNoRate)
{
    TRateMeasure window(4, 1);
    // The minimum of one sample is met, so the 0 below comes from the check for a time sum of
    // zero.
    window.MeasureAdd(500, 0);
    window.MeasureAdd(500, 0);
    EXPECT_EQ(window.BytePerMillisec(), 0.0);
    // The bytes of the samples without time were kept: 1000 bytes over 4 ms give 250.
    window.MeasureAdd(0, 4);
    EXPECT_DOUBLE_EQ(window.BytePerMillisec(), 250.0);
}

TEST(RateMeasure, ResetForgetsEverySample)
{
    TRateMeasure window(3, 1);
    window.MeasureAdd(300, 1);
    window.MeasureReset();
    EXPECT_EQ(window.BytePerMillisec(), 0.0);
    // 10 bytes over 5 ms; a leftover of the first sample would give 310 over 6.
    window.MeasureAdd(10, 5);
    EXPECT_DOUBLE_EQ(window.BytePerMillisec(), 2.0);
    // The window shrinks to one slot, so the second sample replaces the first and the rate is 8 /
    // 2, not 17 / 5.
    window.MeasureReset(1, 0);
    window.MeasureAdd(9, 3);
    window.MeasureAdd(8, 2);
    EXPECT_DOUBLE_EQ(window.BytePerMillisec(), 4.0);
}

TEST(RateMeasure, WindowHoldsAtLeastOneSample)
{
    // A size of 0 is raised to 1. The second sample then pushes out the first, giving 7 and not
    // the mean of 6.
    TRateMeasure window(0, 0);
    EXPECT_EQ(window.MeasureCount(), 1);
    window.MeasureAdd(5, 1);
    window.MeasureAdd(7, 1);
    EXPECT_DOUBLE_EQ(window.BytePerMillisec(), 7.0);
}

TEST(RateMeasure, NegativeSamplesAreRefused)
{
    TRateMeasure window(4, 0);
    for (auto [bytes, ms] : {std::pair<qint64, qint64>{-1, 1}, {1, -1}}) {
        try {
            window.MeasureAdd(bytes, ms);
            ADD_FAILURE() << "accepted " << bytes << " bytes in " << ms << " ms";
        } catch (const ENetTransfer& e) {
            EXPECT_EQ(e.Message(), "TRateMeasure.MeasureAdd: invalid arguments");
        }
    }
    // The refused samples must have left no trace: 8 bytes over 2 ms give exactly 4.
    window.MeasureAdd(8, 2);
    EXPECT_DOUBLE_EQ(window.BytePerMillisec(), 4.0);
}

class RateTexts : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(RateTexts, RatesClimbThroughTheirScales)
{
    struct Case {
        double rate;
        TStepRateUnit unit;
        QString text;
    };
    // The scale is chosen before rounding: 1023.96 stays in bytes and only then becomes 1024.0,
    // while 1024 climbs to 1.0 KB/s. The top scale is open, so 5000000000 / 1048576 gives 4768.4
    // MB/s. Images climb by 1000 and stop at K, hence 1000.0 K Image.
    const Case cases[] = {
        {1536, TStepRateUnit::rateBytePerSec, "1.5 KB/s"},
        {5, TStepRateUnit::rateBytePerSec, "5.0 B/s"},
        {0, TStepRateUnit::rateBytePerSec, "0.0 B/s"},
        {1023.96, TStepRateUnit::rateBytePerSec, "1024.0 B/s"},
        {1024, TStepRateUnit::rateBytePerSec, "1.0 KB/s"},
        {3000000, TStepRateUnit::rateBytePerSec, "2.9 MB/s"},
        {5000000000.0, TStepRateUnit::rateBytePerSec, "4768.4 MB/s"},
        {2048, TStepRateUnit::rateByte, "2.0 KB"},
        {1500, TStepRateUnit::rateImagePerSec, "1.5 K Image/s"},
        {12, TStepRateUnit::rateImagePerSec, "12.0 Image/s"},
        {999, TStepRateUnit::rateImage, "999.0 Image"},
        {1000000, TStepRateUnit::rateImage, "1000.0 K Image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TNetTransfer::rateToStr(c.rate, c.unit), c.text);
    }
}

TEST_F(RateTexts, UsesTheUsersDecimalSeparator)
{
    // German writes a comma before the decimals and groups thousands with a dot. The text 4768,4
    // shows that the first follows the locale while grouping stays off.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TNetTransfer::rateToStr(1536, TStepRateUnit::rateBytePerSec), "1,5 KB/s");
    EXPECT_EQ(TNetTransfer::rateToStr(5000000000.0, TStepRateUnit::rateBytePerSec), "4768,4 MB/s");
}

TEST_F(RateTexts, UnitTexts)
{
    struct Case {
        TStepRateUnit unit;
        int scale;
        QString text;
    };
    // Scales count from 1. A byte unit takes its prefix directly, an image unit after a blank, and
    // at scale 1 no blank may lead the text.
    const Case cases[] = {
        {TStepRateUnit::rateBytePerSec, 1, "B/s"},  {TStepRateUnit::rateBytePerSec, 2, "KB/s"},
        {TStepRateUnit::rateBytePerSec, 3, "MB/s"}, {TStepRateUnit::rateByte, 1, "B"},
        {TStepRateUnit::rateByte, 2, "KB"},         {TStepRateUnit::rateByte, 3, "MB"},
        {TStepRateUnit::rateImagePerSec, 1, "Image/s"}, {TStepRateUnit::rateImagePerSec, 2, "K Image/s"},
        {TStepRateUnit::rateImage, 1, "Image"},     {TStepRateUnit::rateImage, 2, "K Image"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNetTransfer::rateUnitToStr(c.unit, c.scale), c.text);

    EXPECT_EQ(TNetTransfer::rateUnitInfo(TStepRateUnit::rateByte).scaleCount, 3);
    EXPECT_EQ(TNetTransfer::rateUnitInfo(TStepRateUnit::rateByte).scaleFactor, 1024.0);
    EXPECT_EQ(TNetTransfer::rateUnitInfo(TStepRateUnit::rateImagePerSec).scaleCount, 2);
    EXPECT_EQ(TNetTransfer::rateUnitInfo(TStepRateUnit::rateImagePerSec).scaleFactor, 1000.0);
}

TEST_F(RateTexts, UnsupportedUnitsAndScalesRaise)
{
    struct Case {
        const char* what;
        std::function<void()> call;
        QString message;
    };
    // rateToStr fails with the message of rateUnitInfo, because it asks for the scales before it
    // formats anything.
    const Case cases[] = {
        {"info of none", [] { TNetTransfer::rateUnitInfo(TStepRateUnit::rateNone); }, "rateUnitInfo : unsupported unit"},
        {"text of none", [] { TNetTransfer::rateToStr(5, TStepRateUnit::rateNone); }, "rateUnitInfo : unsupported unit"},
        {"unit none", [] { TNetTransfer::rateUnitToStr(TStepRateUnit::rateNone, 1); }, "rateUnit : unsupported unit"},
        {"scale 0", [] { TNetTransfer::rateUnitToStr(TStepRateUnit::rateByte, 0); }, "rateUnit : unsupported scale"},
        {"scale 4", [] { TNetTransfer::rateUnitToStr(TStepRateUnit::rateBytePerSec, 4); }, "rateUnit : unsupported scale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "nothing raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(RemainingTime, HoursMinutesSeconds)
{
    struct Case {
        double days;
        QString text;
    };
    // The argument counts days. 100000 s are 27 h, 46 min and 40 s; hours run on past 24, so three
    // days give 72:00:00, and 59.9 s are cut to 59, not rounded.
    const Case cases[] = {
        {0.5, "12:00:00"},
        {100000.0 / 86400.0, "27:46:40"},
        {0, "0:00:00"},
        {59.9 / 86400.0, "0:00:59"},
        {3661.0 / 86400.0, "1:01:01"},
        {3.0, "72:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TNetTransfer::estimatedTimeToStr(c.days), c.text);
    }
}

} // namespace
