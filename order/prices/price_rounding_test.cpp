/*
 * Runs the shop's price and tax rounding over tables of inputs and wanted results. The tax mode
 * text is read into flags and a rounding, a tax is then computed at four decimals and rounded in a
 * second step, and last come plain amounts and whole price records. SCOPED_TRACE names the failing
 * row, so a new case needs just a table line.
 */
#include "order/prices/price_rounding.h"

#include "foundation/tools/testsupport/message_of.h"
#include "labservice/contract/records.h"
#include "order/prices/product_price.h"

#include <gtest/gtest.h>

namespace {

using T = Tarif_TypeTarif;
using R = TMoneyRounding;

TMoney money(double amount)
{
    return TMoney::FromDouble(amount);
}

} // namespace

// E without T changes nothing, U wins over O when both are there (TOU rounds up), and a lower-case
// u is ignored, so Tu still rounds down. A consumer of kind Undef keeps taxes on, since only Packs
// turns them off.
TEST(PriceRounding, TaxModeLettersAndTheConsumersWayOfPaying)
{
    struct Case {
        const char* text;
        T consumer;
        bool enabled, inclusive, exclusive;
        R rounding;
    };
    const Case cases[] = {
        {"", T::EurosMagasin, false, false, false, R::Down},
        {"T", T::EurosMagasin, true, true, false, R::Down},
        {"TE", T::EurosCB, true, false, true, R::Down},
        {"TEO", T::EurosCB, true, false, true, R::HalfAwayFromZero},
        {"TOU", T::EurosCB, true, true, false, R::Up},
        {"TE", T::Packs, false, false, false, R::Down},
        {"E", T::EurosCB, false, false, false, R::Down},
        {"te", T::EurosCB, false, false, false, R::Down},
        {"Tu", T::EurosCB, true, true, false, R::Down},
        {"T", T::Undef, true, true, false, R::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << int(c.consumer));
        const TTaxMode m(QString::fromLatin1(c.text), c.consumer);
        EXPECT_EQ(m.enabled(), c.enabled);
        EXPECT_EQ(m.inclusive(), c.inclusive);
        EXPECT_EQ(m.exclusive(), c.exclusive);
        EXPECT_EQ(m.taxRounding(), c.rounding);
    }
}

// The raw tax keeps four decimals, so the mode decides in the second step: 5.5 percent on top of
// 1.00 is 0.0550, which gives 0.05 down and 0.06 up or to the nearest. Contained in 12.00 at 20
// percent, the tax is 12 x 20 / 120 = 2.00.
TEST(PriceRounding, TaxOfOneAmount)
{
    struct Case { const char* mode; double amount, rate, raw, rounded; };
    const Case cases[] = {
        {"TE", 10.00, 20.0, 2.00, 2.00},
        {"T", 12.00, 20.0, 2.00, 2.00},
        {"TEO", 1.00, 5.5, 0.055, 0.06},
        {"TE", 1.00, 5.5, 0.055, 0.05},
        {"TEU", 1.00, 5.5, 0.055, 0.06},
        {"TEO", 3.00, 5.5, 0.165, 0.17},
        {"TE", 3.00, 5.5, 0.165, 0.16},
        {"TO", 1.00, 5.5, 0.0521, 0.05},   // 1 x 5.5 / 105.5 = 0.05213
        {"TU", 1.00, 5.5, 0.0521, 0.06},
        {"", 10.00, 20.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.amount << " at " << c.rate);
        const TTaxMode m(QString::fromLatin1(c.mode), T::EurosMagasin);
        const TMoney raw = m.TaxOf(money(c.amount), c.rate);
        EXPECT_EQ(raw, money(c.raw));
        EXPECT_EQ(PriceRounding::PriceTaxRound(raw, 2, QString::fromLatin1(c.mode)), money(c.rounded));
    }
}

TEST(PriceRounding, CurrencyDecimalsAndHalvesAwayFromZero)
{
    struct Case { int field; double amount, want; };
    const Case cases[] = {
        {2, 0.125, 0.13},   {2, -0.125, -0.13}, {0, 0.125, 0.13},  {-1, 2.5, 3.0}, {-3, -2.5, -3.0},
        {1, 0.25, 0.3},     {3, 0.1235, 0.124}, {4, 0.1235, 0.1235}, {6, 0.1235, 0.1235},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.amount);
        EXPECT_EQ(PriceRounding::PriceRound(money(c.amount), c.field), money(c.want));
    }
    // A bare null picks the pointer overload and means no currency, which falls back to two
    // decimals.
    EXPECT_EQ(PriceRounding::CurrencyDecimals(nullptr), 2);
    Monnaie2 yen;
    yen.SetDecimals(-1);
    EXPECT_EQ(PriceRounding::CurrencyDecimals(&yen), 0);
}

TEST(PriceRounding, PriceRecordsByKind)
{
    struct Case { T type; double amount, want; };
    const Case cases[] = {
        {T::Packs, 2.5, 3.0},          {T::Packs, 1.4999, 1.0}, {T::EurosMagasin, 0.125, 0.13},
        {T::EurosCB, 0.1249, 0.12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.amount);
        TProductPrice p(4, money(c.amount), c.type);
        PriceRounding::PriceRound(p, 2);
        // SameAs also checks that quantity 4 comes through the rounding unchanged; operator==
        // would ignore it.
        EXPECT_TRUE(p.SameAs({4, money(c.want), c.type})) << p;
    }
    TProductPrice undef(1, money(1.0), T::Undef);
    EXPECT_EQ(MessageOf([&] { PriceRounding::PriceRound(undef, 2); }),
              QStringLiteral("TMainNavi.priceRound: invalid price"));
}
