/*
 * Checks the choice of tiers, the split of units over the chosen rows and the two price
 * calculations built on them. Rows are made in memory from short tables, and a choice is checked
 * by the position of each applied row in its source list. The price tests use a main frame that
 * rounds unit prices and a receipt that records its lines, so a case checks both the total and the
 * lines behind it.
 */
#include "order/prices/tarif_tiers.h"

#include "foundation/tools/testsupport/message_of.h"
#include "order/prices/testsupport/prices_main_frame.h"

#include <gtest/gtest.h>

namespace {

using T = Tarif_TypeTarif;

// The defaults give a shop-money row with the empty aim, so a plain tier needs just its bounds and
// price; a pack row must also give its kind, aim and pack count.
struct TRow {
    qint32 qmin, qmax;
    double prix;
    T type = T::EurosMagasin;
    const char* aim = "";
    qint32 packs = 0;
};

std::unique_ptr<TTarifList> rows(std::initializer_list<TRow> list)
{
    auto l = std::make_unique<TTarifList>();
    for (const TRow& r : list)
        l->Add(PriceRow(r.qmin, r.qmax, r.prix, r.type, QString::fromLatin1(r.aim), r.packs));
    return l;
}

// Positions of the applied rows in the list.
std::vector<int> positions(const TTarifList& all, const TTarifList& applied)
{
    // Compares pointers, not values, and follows the order of the applied list, so a result of {0,
    // 1} also proves that the free row comes first.
    std::vector<int> pos;
    for (Tarif2* a : applied)
        for (int i = 0; i < all.Count(); ++i)
            if (all[i] == a)
                pos.push_back(i);
    return pos;
}

TMoney money(double amount)
{
    return TMoney::FromDouble(amount);
}

} // namespace

TEST(TarifTiers, AppliedPricesTakeTheFreeRowAndOneTier)
{
    const auto freeAndTier = rows({{1, 2, 0.0}, {3, 99, 0.30}});
    const auto twoTiers = rows({{1, 9, 0.40}, {10, 49, 0.30}});
    const auto gap = rows({{1, 9, 0.40}, {20, 49, 0.30}});
    const auto tie = rows({{1, 9, 0.40}, {21, 49, 0.30}});
    // For 3 units the MED row would fit as well as the one before it, so only the aim singles out
    // the middle row.
    const auto aims = rows({{1, 1, 5.0, T::EurosMagasin, "BASE"}, {1, 99, 0.20}, {1, 99, 1.0, T::EurosMagasin, "MED"}});
    const auto freeNotFirst = rows({{1, 5, 0.50}, {1, 2, 0.0}, {3, 99, 0.30}});
    struct Case {
        const char* what;
        const TTarifList* list;
        qint32 qty;
        bool freeAllowed;
        const char* aim;
        std::vector<int> want;
    };
    // Distances are measured to the nearer bound: 80 lies 71 above 1-9 and 31 above 10-49, so the
    // second tier is taken. In the last case the free row is not reached, because the 1-5 row
    // before it already holds 2 units.
    const Case cases[] = {
        {"5 prints: free row, then the paid tier", freeAndTier.get(), 5, true, "", {0, 1}},
        {"2 prints: the free row alone", freeAndTier.get(), 2, true, "", {0}},
        {"free not allowed: the tier, even for 1 (distance 2)", freeAndTier.get(), 1, false, "", {1}},
        {"12 prints: the tier that holds all of them", twoTiers.get(), 12, true, "", {1}},
        {"15 prints between tiers: the nearer one", gap.get(), 15, true, "", {1}},
        {"equal distances: the earlier tier stays", tie.get(), 15, true, "", {0}},
        {"above every tier: the last one", twoTiers.get(), 80, true, "", {1}},
        {"rows of other aims are skipped", aims.get(), 3, true, "", {1}},
        {"the basic charge", aims.get(), 2, false, "BASE", {0}},
        {"aims are compared exactly", aims.get(), 2, false, "base", {}},
        {"a free row only counts first", freeNotFirst.get(), 2, true, "", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto applied = TarifTiers::GetAppliedPrices(*c.list, c.qty, c.freeAllowed, QString::fromLatin1(c.aim));
        // The source list still uses these rows, so the applied list must not delete them when it
        // goes.
        EXPECT_FALSE(applied->OwnsObjects());
        EXPECT_EQ(positions(*c.list, *applied), c.want);
    }
    const TTarifList empty;
    EXPECT_EQ(TarifTiers::GetAppliedPrices(empty, 3, true, QString())->Count(), 0);
}

TEST(TarifTiers, UnitsSplitOverTheAppliedRows)
{
    const auto freeAndTier = rows({{1, 2, 0.0}, {3, 99, 0.30}});
    const auto one = rows({{10, 49, 0.30}});
    // The lists are passed as if already applied. The free row holds 2, so 5 units split into 2
    // and 3. For 1 or 2 units the paid row still gets an entry of 0, and 7 units all go to the
    // single row although its tier starts at 10.
    struct Case { const TTarifList* applied; qint32 units; std::vector<qint32> want; };
    const Case cases[] = {
        {freeAndTier.get(), 5, {2, 3}},
        {freeAndTier.get(), 1, {1, 0}},
        {freeAndTier.get(), 2, {2, 0}},
        {one.get(), 7, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(TarifTiers::SplitUnits(*c.applied, c.units), c.want);
    }
}

TEST(TarifTiers, PrintPricesByTierPackAndGalleryCoefficient)
{
    struct Case {
        const char* what;
        std::initializer_list<TRow> list;
        qint32 packQty, ordinary, gallery;
        double coeff;
        T orderType;
        qint32 wantQty;
        double wantPrice;
        // (quantity, unit price, gallery line) per receipt line
        std::vector<std::tuple<qint32, double, bool>> lines;
    };
    // In packs of 10, 12 prints make 2 packs, 1 of them ordinary: 2.00 plus 2.00 x 1.5 = 3.00. The
    // shared free tier takes 1 ordinary and 1 gallery print and leaves 3 at 0.30 x 2 = 0.60. A
    // price of 0.125 becomes 0.13 before it is multiplied, so 4 prints cost 0.52, not 0.50. One
    // pack at coefficient 2.5 goes to 2, so the total is 2 x 1 + 3 x 2 = 8 packs.
    const Case cases[] = {
        {"12 prints all at the 10-49 tier", {{1, 9, 0.40}, {10, 49, 0.30}}, 0, 12, 0, 1.0, T::EurosMagasin, 12, 3.60,
         {{12, 0.30, false}}},
        {"free first tier used up first", {{1, 2, 0.0}, {3, 99, 0.30}}, 0, 5, 0, 1.0, T::EurosMagasin, 5, 0.90,
         {{2, 0.0, false}, {3, 0.30, false}}},
        {"within the free tier", {{1, 2, 0.0}, {3, 99, 0.30}}, 0, 2, 0, 1.0, T::EurosMagasin, 2, 0.0,
         {{2, 0.0, false}}},
        {"15 prints on the nearer tier 20-49", {{1, 9, 0.40}, {20, 49, 0.30}}, 0, 15, 0, 1.0, T::EurosCB, 15, 4.50,
         {{15, 0.30, false}}},
        {"packs of 10: 7 ordinary and 5 gallery are 1 pack each", {{1, 99, 2.0}}, 10, 7, 5, 1.5, T::EurosMagasin, 2,
         2.0 + 3.0, {{1, 2.0, false}, {1, 3.0, true}}},
        {"gallery coefficient 1.5 on 0.30", {{1, 99, 0.30}}, 0, 2, 2, 1.5, T::EurosMagasin, 4, 0.60 + 0.90,
         {{2, 0.30, false}, {2, 0.45, true}}},
        {"gallery coefficient below 1 keeps the ordinary price", {{1, 99, 0.30}}, 0, 0, 3, 0.5, T::EurosMagasin, 3,
         0.90, {{3, 0.30, true}}},
        {"free tier shared by ordinary then gallery prints", {{1, 2, 0.0}, {3, 99, 0.30}}, 0, 1, 4, 2.0,
         T::EurosMagasin, 5, 3 * 0.60, {{1, 0.0, false}, {1, 0.0, true}, {3, 0.60, true}}},
        {"unit price rounded to the currency", {{1, 99, 0.125}}, 0, 4, 0, 1.0, T::EurosMagasin, 4, 0.52,
         {{4, 0.13, false}}},
        {"pack prices count packs; gallery packs whole, ties to even", {{1, 99, 0.0, T::Packs, "", 1}}, 0, 2, 3, 2.5,
         T::Packs, 5, 2 + 3 * 2, {{2, 1, false}, {3, 2, true}}},
        {"no prints", {{1, 99, 0.30}}, 0, 0, 0, 1.0, T::EurosMagasin, 0, 0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPricesMainFrame main;
        Tirage2 format;
        format.SetPackQty(c.packQty);
        const auto list = rows(c.list);
        TRecordingReceipt receipt;
        const TProductPrice got = TarifTiers::CalcTiragePrice(&main, *list, &format, QStringLiteral("10x15"),
                                                              c.ordinary, c.gallery, c.coeff, c.orderType, &receipt);
        EXPECT_EQ(got.qty, c.wantQty);
        EXPECT_EQ(got.price, money(c.wantPrice));
        // The order's kind comes back even where the rows have another, as in the 15-print case
        // with shop rows and card payment.
        EXPECT_EQ(got.priceType, c.orderType);
        // Ends the test on a wrong count, because the loop below indexes both lists together.
        ASSERT_EQ(receipt.Lines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const auto& line = receipt.Lines()[i];
            const auto& [qty, unit, galleryLine] = c.lines[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(line.tirage, &format);
            EXPECT_EQ(line.qtyLine, qty);
            EXPECT_EQ(line.unitPrice.qty, qty) << "the unit price carries the line's quantity";
            EXPECT_EQ(line.unitPrice.price, money(unit));
            EXPECT_EQ(line.description,
                      galleryLine ? QStringLiteral("10x15 PRO Pictures") : QStringLiteral("10x15"));
        }
        // Without a receipt output the same price.
        EXPECT_TRUE(TarifTiers::CalcTiragePrice(&main, *list, &format, QString(), c.ordinary, c.gallery, c.coeff,
                                                c.orderType, nullptr)
                        .SameAs(got));
    }
}

TEST(TarifTiers, PrintsThatNoRowCoversAreACalcProblem)
{
    TPricesMainFrame main;
    Tirage2 format;
    // The list is not empty, but its row has another aim, so prints find no price. The order of 2
    // gallery prints alone shows that they count as uncovered too.
    const auto onlyBase = rows({{1, 99, 1.0, T::EurosMagasin, "BASE"}});
    const TTarifList empty;
    EXPECT_EQ(MessageOf([&] {
                  TarifTiers::CalcTiragePrice(&main, empty, &format, QString(), 3, 0, 1.0, T::EurosMagasin, nullptr);
              }),
              QStringLiteral("Calc problem"));
    EXPECT_EQ(MessageOf([&] {
                  TarifTiers::CalcTiragePrice(&main, *onlyBase, &format, QString(), 0, 2, 1.0, T::EurosMagasin,
                                              nullptr);
              }),
              QStringLiteral("Calc problem"));
    // A row without a kind cannot be rounded.
    const auto undef = rows({{1, 99, 1.0, T::Undef}});
    // RowUnitPrice copies the kind unchecked, so the text is that of priceRound, raised before the
    // check for uncovered prints.
    EXPECT_EQ(MessageOf([&] {
                  TarifTiers::CalcTiragePrice(&main, *undef, &format, QString(), 1, 0, 1.0, T::EurosMagasin, nullptr);
              }),
              QStringLiteral("TMainNavi.priceRound: invalid price"));
}

TEST(TarifTiers, UnitsPricedPerRowWithTheRowsKind)
{
    TPricesMainFrame main;
    struct Case {
        const char* what;
        std::initializer_list<TRow> list;
        qint32 units;
        T wantType;
        qint32 wantQty;
        double wantPrice;
        qint32 wantUnpriced;
        std::vector<std::pair<qint32, double>> lines;
    };
    // FromTarif takes 0.105 to the even 0.10 first, so 60 copies cost 6.00; rounding halves away
    // from zero straight from 0.105 would give 0.11 and 6.60. Of the 5 copies, 2 are free and 3
    // cost 0.50 each.
    const Case cases[] = {
        {"60 pictures on one tier, taken to two decimals", {{1, 99, 0.105, T::EurosCB}}, 60, T::EurosCB, 60, 6.0, 0,
         {{60, 0.10}}},
        {"free then paid", {{1, 2, 0.0, T::EurosMagasin}, {3, 99, 0.5}}, 5, T::EurosMagasin, 5, 1.5, 0,
         {{2, 0.0}, {3, 0.5}}},
        {"no picture row: nothing priced, undefined", {{1, 9, 3.0, T::EurosMagasin, "BASE"}}, 4, T::Undef, 0, 0.0, 4,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto list = rows(c.list);
        TRecordingReceipt receipt;
        // No case expects -1, so a match below proves that the function sets unpriced itself, even
        // when nothing is left over.
        qint32 unpriced = -1;
        const TProductPrice got =
            TarifTiers::CalcUnitsPrice(&main, *list, c.units, nullptr, QStringLiteral("CD"), &receipt, unpriced);
        EXPECT_EQ(got.priceType, c.wantType);
        EXPECT_EQ(got.qty, c.wantQty);
        EXPECT_EQ(got.price, money(c.wantPrice));
        EXPECT_EQ(unpriced, c.wantUnpriced);
        ASSERT_EQ(receipt.Lines().size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(receipt.Lines()[i].qtyLine, c.lines[i].first);
            EXPECT_EQ(receipt.Lines()[i].unitPrice.qty, c.lines[i].first);
            EXPECT_EQ(receipt.Lines()[i].unitPrice.price, money(c.lines[i].second));
            EXPECT_TRUE(receipt.Lines()[i].displayUnitPrice);
        }
    }
}
