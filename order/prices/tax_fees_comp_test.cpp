/*
 * Checks the tax map and its compensation against worked amounts. The map tests fill entries
 * through Set, call Compensate with rounding to two decimals, and compare both the value returned
 * and the taxes left in the entries. One test also records the log callback, which shows which
 * pass placed a share. The last test checks the four-decimal arithmetic on its own, ties and zero
 * divisor included.
 */
#include "order/prices/tax_fees_comp.h"

#include "foundation/tools/testsupport/message_of.h"
#include "order/prices/price_rounding.h"
#include "order/prices/testsupport/tax_examples.h"

#include <gtest/gtest.h>
#include <array>

namespace {

TMoney money(double amount)
{
    return TMoney::FromDouble(amount);
}

// Distinct product keys; the map never looks behind them.
std::array<char, 8> gTags;
// The index must stay below the eight tags, as the array access is not checked. The addresses are
// only compared, so the pointers must not be dereferenced.
const TProduct* product(int i)
{
    return reinterpret_cast<const TProduct*>(&gTags[std::size_t(i)]);
}

TMoney round2(TMoney m)
{
    return PriceRounding::PriceRound(m, 2);
}

struct TLogged {
    const TProduct* prod;
    TMoney share, newTax;
};

} // namespace

TEST(TaxFeesComp, KeepsTheOrderInWhichProductsWereFirstSet)
{
    TTaxFeesComp map;
    EXPECT_TRUE(map.IsEmpty());
    map.Set(product(2), money(0.10));
    map.Set(product(0), money(0.20));
    // Setting a known product again replaces its tax but not its place: product 2 stays first, and
    // the sum is 0.30 + 0.20 rather than 0.60.
    map.Set(product(2), money(0.30));
    ASSERT_EQ(map.Count(), 2);
    EXPECT_EQ(map.Entries()[0].first, product(2));
    EXPECT_EQ(*map.Find(product(2)), money(0.30));
    EXPECT_EQ(map.Find(product(1)), nullptr);
    EXPECT_EQ(map.Sum(), money(0.50));
    map.Clear();
    EXPECT_TRUE(map.IsEmpty());
}

TEST(TaxFeesComp, BothRoundingExamplesAddUpToTheTaxOfTheTotal)
{
    // At 5.5 % a line of 1.00 owes 0.055 and the total of 3.00 owes 0.165. To the nearest that is
    // 3 * 0.06 = 0.18 against 0.17, so -0.01 is spread; rounded down it is 0.15 against 0.16, so
    // +0.01 is spread.
    for (const TTaxCompExample& c : kTaxCompExamples) {
        SCOPED_TRACE(c.taxMode);
        const TTaxMode mode(QString::fromLatin1(c.taxMode), Tarif_TypeTarif::EurosCB);
        ASSERT_TRUE(mode.exclusive());
        const auto tax = [&](double amount) {
            const TMoney raw = mode.TaxOf(money(amount), kTaxCompExampleRate);
            return PriceRounding::PriceTaxRound(raw, 2, QString::fromLatin1(c.taxMode));
        };
        TTaxFeesComp map;
        for (int i = 0; i < 3; ++i)
            map.Set(product(i), tax(1.00));
        EXPECT_EQ(map.Sum(), money(3 * c.lineTax));
        const TMoney total = tax(3.00);
        EXPECT_EQ(total, money(c.totalTax));
        std::vector<TLogged> logged;
        // For "TEO" each proportional share is 0.06 * -0.01 / 0.18, about -0.0033, which round2
        // turns into zero. Zero shares are not logged, so the single record comes from the second
        // pass.
        const TMoney left = map.Compensate(total - map.Sum(), map.Sum(), round2,
                                           [&](const TProduct* p, TMoney s, TMoney n) { logged.push_back({p, s, n}); });
        EXPECT_EQ(left, TMoney());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(*map.Find(product(i)), money(c.comp[std::size_t(i)])) << i;
        EXPECT_EQ(map.Sum(), total);
        // Proportional shares round to nothing; the last product set takes it.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].prod, product(2));
        EXPECT_EQ(logged[0].share, total - money(3 * c.lineTax));
    }
}

TEST(TaxFeesComp, SharesFollowEachLinesTaxWithinWhatIsLeft)
{
    struct Case {
        const char* what;
        std::vector<double> taxes;
        // raw is given apart from the taxes because it may include fee taxes the map does not
        // hold. With tax 1.00, diff 0.02 and raw 2.00 the first pass places 0.01 and the second
        // pass the other 0.01.
        double diff, raw;
        std::vector<double> want;
        // What Compensate returns. Two taxes of 0.01 can absorb only 0.02 of a difference of
        // -0.05, so -0.03 stays unplaced.
        double left;
    };
    const Case cases[] = {
        {"in proportion", {1.00, 3.00}, 0.08, 4.00, {1.02, 3.06}, 0.0},
        {"in proportion, negative", {1.00, 3.00}, -0.08, 4.00, {0.98, 2.94}, 0.0},
        // 0.025 and 0.075 round away from zero: the second share is cut to
        // what is left.
        {"never more than what is left", {1.00, 3.00}, 0.10, 4.00, {1.03, 3.07}, 0.0},
        {"fee taxes in raw but not in the map", {1.00}, 0.02, 2.00, {1.02}, 0.0},
        {"untaxed lines take nothing in the first pass", {0.0, 0.20}, 0.03, 0.20, {0.0, 0.23}, 0.0},
        {"a negative rest never takes a line below zero", {0.01, 0.01}, -0.05, 0.02, {0.0, 0.0}, -0.03},
        {"no taxed line and a negative difference", {0.0, 0.0}, -0.01, 0.0, {0.0, 0.0}, -0.01},
        {"a positive rest goes whole to the last line set", {0.0, 0.0}, 0.02, 0.0, {0.0, 0.02}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTaxFeesComp map;
        for (std::size_t i = 0; i < c.taxes.size(); ++i)
            map.Set(product(int(i)), money(c.taxes[i]));
        EXPECT_EQ(map.Compensate(money(c.diff), money(c.raw), round2), money(c.left));
        for (std::size_t i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(*map.Find(product(int(i))), money(c.want[i])) << i;
    }
}

TEST(TaxFeesComp, FixedPointProductsAndQuotientsRoundToEven)
{
    struct Case { double a, b, mul, div; };
    // Operands have at most four decimals, so money() brings in no rounding of its own to speak
    // of. The negative row shows that ties are symmetric: -0.00015 goes to -0.0002 just as 0.00015
    // goes to 0.0002.
    const Case cases[] = {
        {0.06, -0.01, -0.0006, -6.0},
        {0.05, 0.03, 0.0015, 1.6667},
        {0.0001, 0.5, 0.0000, 0.0002},   // 0.00005 ties to 0; 2 exactly
        {0.0003, 0.5, 0.0002, 0.0006},   // 0.00015 ties to 0.0002
        {-0.0003, 0.5, -0.0002, -0.0006},
        {2.0, 3.0, 6.0, 0.6667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(MoneyArith::Mul(money(c.a), money(c.b)), money(c.mul));
        EXPECT_EQ(MoneyArith::Div(money(c.a), money(c.b)), money(c.div));
    }
    EXPECT_EQ(MessageOf([] { MoneyArith::Div(money(1), TMoney()); }), QStringLiteral("TMoney: division by zero"));
}
