/*
 * Checks TMoney's fixed-point arithmetic at the points where it could go wrong: ties, negative
 * amounts, the ends of the 64-bit range and the trip through saved XML. Most expectations compare
 * the raw count of ten-thousandths rather than a double, so a result that is off by one unit
 * cannot hide behind floating-point tolerance. The table-driven tests wrap each row in a trace,
 * which names the failing input. The last test registers a small serializable class, since a money
 * field is saved only as part of an object.
 */
#include "order/prices/money.h"

#include "foundation/texts/exceptions.h"
#include "order/testsupport/xml_round_trip.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// The magnitude of kMin is one greater than kMax, which is why negating kMin has to raise.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Takes ten-thousandths directly, so 12500 means 1.25 and no rounding happens before the operation
// under test.
TMoney m(std::int64_t scaled)
{
    return TMoney::FromScaled(scaled);
}

} // namespace

TEST(Money, LaboratoryAmountsRoundToTheNearestTenThousandthTiesToEven)
{
    struct Case { double amount; std::int64_t scaled; };
    const Case cases[] = {
        {0.125, 1250},     {0.3, 3000},      {2.5, 25000},    {19.99, 199900},
        {0.000051, 1},     {0.000049, 0},    {-1.25, -12500}, {0.0, 0},
        // Exact halves in binary: 312.5, 937.5 and -312.5 ten-thousandths.
        {0.03125, 312},    {0.09375, 938},   {-0.03125, -312},
        // Just below a half in binary: 1.4999999999999998.
        {0.00015, 1},
        // 0.295 is just below in binary too; times 10,000 it lands on 2950.
        {0.295, 2950},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(TMoney::FromDouble(c.amount).Scaled(), c.scaled);
    }
}

TEST(Money, ConversionsOutOfRangeRaiseInsteadOfWrapping)
{
    // Times 10,000 this is 1e19, beyond the limit of about 9.22e18; 9.2e14 below becomes 9.2e18
    // and still fits.
    EXPECT_THROW(TMoney::FromDouble(1e15), EArgumentOutOfRangeException);
    EXPECT_THROW(TMoney::FromDouble(-1e15), EArgumentOutOfRangeException);
    EXPECT_THROW(TMoney::FromDouble(std::nan("")), EArgumentOutOfRangeException);
    EXPECT_THROW(TMoney::FromDouble(std::numeric_limits<double>::infinity()), EArgumentOutOfRangeException);
    EXPECT_EQ(TMoney::FromDouble(9.2e14).Scaled(), 9200000000000000000);
    EXPECT_EQ(TMoney::FromUnits(3).Scaled(), 30000);
    EXPECT_THROW(TMoney::FromUnits(kMax / 1000), EArgumentOutOfRangeException);
    EXPECT_THROW(m(kMax) + m(1), EArgumentOutOfRangeException);
    EXPECT_THROW(m(kMin) - m(1), EArgumentOutOfRangeException);
    EXPECT_THROW(-m(kMin), EArgumentOutOfRangeException);
    // Multiplication goes through double, so the range check after rounding catches this one, not
    // an integer overflow test.
    EXPECT_THROW(m(kMax / 2) * 3, EArgumentOutOfRangeException);
    // Operands of opposite sign cannot overflow, even at both extremes.
    EXPECT_EQ((m(kMax) + m(kMin)).Scaled(), -1);
}

TEST(Money, RoundingToFewerDecimals)
{
    using R = TMoneyRounding;
    // Two decimals means a step of 100. For -1250 the floor quotient is -13 with remainder 50, a
    // tie: HalfEven leaves the odd -13 for -12 and gives -1200, while HalfAwayFromZero keeps -13
    // and gives -1300.
    struct Case { std::int64_t scaled; int decimals; R mode; std::int64_t want; };
    const Case cases[] = {
        {1250, 2, R::HalfEven, 1200},          {3750, 2, R::HalfEven, 3800},
        {1251, 2, R::HalfEven, 1300},          {-1250, 2, R::HalfEven, -1200},
        {-3750, 2, R::HalfEven, -3800},        {1249, 2, R::HalfEven, 1200},
        {1250, 2, R::HalfAwayFromZero, 1300},  {-1250, 2, R::HalfAwayFromZero, -1300},
        {1249, 2, R::HalfAwayFromZero, 1200},  {-1251, 2, R::HalfAwayFromZero, -1300},
        {1201, 2, R::Up, 1300},                {-1299, 2, R::Up, -1200},
        {1200, 2, R::Up, 1200},                {1299, 2, R::Down, 1200},
        {-1201, 2, R::Down, -1300},            {25000, 0, R::HalfEven, 20000},
        {35000, 0, R::HalfEven, 40000},        {15000, 0, R::HalfAwayFromZero, 20000},
        {12345, 4, R::Up, 12345},              {12345, 3, R::HalfEven, 12340},
        {12355, 3, R::HalfEven, 12360},        {0, 1, R::Up, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaled << " to " << c.decimals << " mode " << int(c.mode));
        EXPECT_EQ(m(c.scaled).Rounded(c.decimals, c.mode).Scaled(), c.want);
    }
    EXPECT_THROW(m(1).Rounded(5, R::Up), EArgumentOutOfRangeException);
    EXPECT_THROW(m(1).Rounded(-1, R::Up), EArgumentOutOfRangeException);
    EXPECT_THROW(m(kMax).Rounded(0, R::Up), EArgumentOutOfRangeException);
    // Rounding down needs -9223372036854775900, which is below kMin; rounding up moves towards
    // zero and fits, as the next line shows.
    EXPECT_THROW(m(kMin).Rounded(2, R::Down), EArgumentOutOfRangeException);
    EXPECT_EQ(m(kMin).Rounded(2, R::Up).Scaled(), -9223372036854775800);
}

TEST(Money, CountsAndFactorsAreAppliedInDoubleAndRoundedBack)
{
    EXPECT_EQ((TMoney::FromDouble(0.30) * 12).Scaled(), 36000);
    EXPECT_EQ((TMoney::FromDouble(0.30) * 0).Scaled(), 0);
    EXPECT_EQ((TMoney::FromDouble(0.30) * -2).Scaled(), -6000);
    EXPECT_EQ(m(3000).MulRound(1.5).Scaled(), 4500);
    // The products 0.5, 1.5 and 2.5 are exact ties and go to the even neighbours 0, 2 and 2.
    EXPECT_EQ(m(1).MulRound(0.5).Scaled(), 0);
    EXPECT_EQ(m(3).MulRound(0.5).Scaled(), 2);
    EXPECT_EQ(m(5).MulRound(0.5).Scaled(), 2);
}

TEST(Money, TextHasFourDecimals)
{
    EXPECT_EQ(m(37500).ToString(), QStringLiteral("3.7500"));
    EXPECT_EQ(m(-125).ToString(), QStringLiteral("-0.0125"));
    EXPECT_EQ(m(0).ToString(), QStringLiteral("0.0000"));
    // The magnitude of kMin does not fit a signed 64-bit integer, so this fails if the text is
    // built by plain negation.
    EXPECT_EQ(m(kMin).ToString(), QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(m(kMax).ToString(), QStringLiteral("922337203685477.5807"));
}

TEST(Money, OrderAndSums)
{
    EXPECT_LT(m(-1), m(0));
    EXPECT_EQ(m(25000) + m(12500), m(37500));
    TMoney sum;
    sum += m(7);
    sum -= m(10);
    EXPECT_EQ(sum, m(-3));
    EXPECT_DOUBLE_EQ(m(37500).ToDouble(), 3.75);
}

namespace {

class PricedThing : public TXMLSerializable
{
    LC_RTTI_CLASS(PricedThing, TXMLSerializable)
public:
    TMoney fTotal;
};

} // namespace

LC_RTTI_IMPLEMENT(PricedThing)
{
    b.Field(QStringLiteral("Total"), &PricedThing::fTotal);
}

TEST(Money, SavedAsACurrencyProperty)
{
    PricedThing thing;
    thing.fTotal = TMoney::FromScaled(-123456789);
    const QByteArray bytes = SaveToBytes(thing);
    // The raw count -123456789 must appear as a decimal amount in the XML; reading it back must
    // give the identical count.
    EXPECT_TRUE(bytes.contains(">-12345.6789</PricedThing.Total>")) << bytes.toStdString();
    EXPECT_EQ(LoadFromBytes<PricedThing>(bytes)->fTotal, thing.fTotal);
}
