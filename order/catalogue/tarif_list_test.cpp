/*
 * Checks the comparison of price rows, the choice of the lowest and highest price for an aim, and
 * the dictionary of lists by format id. Rows are built with both a money amount and a pack count,
 * so that a comparison reading the wrong field gives a visibly wrong answer. Errors are checked by
 * their text where several causes raise the same exception class.
 */
#include "order/catalogue/tarif_list.h"

#include "foundation/tools/testsupport/message_of.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using T = Tarif_TypeTarif;

// The argument order is money first, then packs; a row left without an aim belongs to the group
// that the tests ask for with {}.
std::unique_ptr<Tarif2> row(qint32 id, T type, double prix, qint32 packs, const QString& aim = {})
{
    auto t = std::make_unique<Tarif2>();
    t->SetId(id);
    t->SetTypeDeTarif(type);
    t->SetCoutEnPrix(prix);
    t->SetCoutEnPacks(packs);
    t->SetTarifAim(aim);
    return t;
}

const QString kNotComparable = QStringLiteral("TTarifList.priceCompare: prices not comparable");

} // namespace

TEST(TarifList, PriceCompareByKind)
{
    // In the first case 3 packs against 2 must give 1, although the money amounts 0.1 and 9.0
    // would give -1.
    struct Case { T type1; double prix1; qint32 packs1; T type2; double prix2; qint32 packs2; int want; };
    const Case cases[] = {
        // Packs compare their counts, money its amounts; the other field is ignored.
        {T::Packs, 0.1, 3, T::Packs, 9.0, 2, 1},
        {T::Packs, 0.0, 2, T::Packs, 0.0, 2, 0},
        {T::EurosCB, 0.30, 1, T::EurosCB, 0.30, 9, 0},
        {T::EurosMagasin, 0.20, 5, T::EurosMagasin, 0.30, 1, -1},
        {T::EurosCB, 0.31, 0, T::EurosCB, 0.30, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prix1 << "/" << c.packs1 << " vs " << c.prix2 << "/" << c.packs2);
        const auto a = row(1, c.type1, c.prix1, c.packs1);
        const auto b = row(2, c.type2, c.prix2, c.packs2);
        EXPECT_EQ(TTarifList::priceCompare(a.get(), b.get()), c.want);
    }
    const auto packs = row(1, T::Packs, 0, 1);
    // The card and shop rows both carry the amount 1 and are compared through the same field
    // within their kind, yet across kinds they must be refused.
    const auto card = row(2, T::EurosCB, 1, 0);
    const auto shop = row(3, T::EurosMagasin, 1, 0);
    const auto undef = row(4, T::Undef, 1, 0);
    // Two Undef rows are needed: they pass the check for equal kinds and so reach the switch,
    // which raises the other message.
    const auto undef2 = row(5, T::Undef, 1, 0);
    EXPECT_EQ(MessageOf([&] { TTarifList::priceCompare(packs.get(), card.get()); }), kNotComparable);
    EXPECT_EQ(MessageOf([&] { TTarifList::priceCompare(card.get(), shop.get()); }), kNotComparable);
    EXPECT_EQ(MessageOf([&] { TTarifList::priceCompare(undef.get(), undef2.get()); }),
              QStringLiteral("TTarifList.priceCompare: unsupported currency mode"));
}

TEST(TarifList, LowestAndHighestPriceOfAnAim)
{
    TTarifList list;
    // The rows without an aim are 1, 2, 4 and 5, with 0.40, 0.30, 0.30 and 0.40. The lowest is
    // therefore row 2 and the highest row 1, each the first of its pair.
    list.Add(row(1, T::EurosCB, 0.40, 0));
    list.Add(row(2, T::EurosCB, 0.30, 0));
    list.Add(row(3, T::EurosCB, 0.10, 0, QStringLiteral("BASE")));
    list.Add(row(4, T::EurosCB, 0.30, 0));
    list.Add(row(5, T::EurosCB, 0.40, 0));
    // Rows 6 and 7 are the dearest and the cheapest of the whole list, so they would win at once
    // if aims were ignored; row 7 would also beat row 3 if case were ignored.
    list.Add(row(6, T::EurosCB, 9.00, 0, QStringLiteral("MED")));
    list.Add(row(7, T::EurosCB, 0.05, 0, QStringLiteral("base")));
    EXPECT_EQ(list.getMinimumPrice({})->Id(), 2) << "the first of two equal lowest";
    EXPECT_EQ(list.getMaximumPrice({})->Id(), 1) << "the first of two equal highest";
    EXPECT_EQ(list.getMinimumPrice(QStringLiteral("BASE"))->Id(), 3) << "aims compare case-sensitively";
    EXPECT_EQ(list.getMaximumPrice(QStringLiteral("MED"))->Id(), 6);
    EXPECT_EQ(list.getMinimumPrice(QStringLiteral("OTHER")), nullptr);
    EXPECT_EQ(list.byId(4)->CoutEnPrix(), 0.30);
    EXPECT_EQ(MessageOf([&] { list.byId(8); }), QStringLiteral("Tarif not found"));

    // A list that has rows, but none of the asked aim, answers null as an empty one would.
    TTarifList baseOnly;
    baseOnly.Add(row(1, T::EurosCB, 0.10, 0, QStringLiteral("BASE")));
    EXPECT_EQ(baseOnly.getMinimumPrice({}), nullptr);
    EXPECT_EQ(baseOnly.getMaximumPrice({}), nullptr);
}

TEST(TarifList, MixedKindsAmongTheConsideredRowsRaise)
{
    TTarifList list;
    // Rows 1 and 3 have no aim but differ in kind. Row 1 becomes the best so far, and comparing
    // row 3 with it raises. Row 2 lies between them and is skipped because of its aim.
    list.Add(row(1, T::Packs, 0, 3));
    list.Add(row(2, T::EurosCB, 0.5, 0, QStringLiteral("BASE")));
    list.Add(row(3, T::EurosCB, 0.5, 0));
    EXPECT_EQ(MessageOf([&] { list.getMinimumPrice({}); }), kNotComparable);
    EXPECT_EQ(MessageOf([&] { list.getMaximumPrice({}); }), kNotComparable);
    EXPECT_EQ(list.getMinimumPrice(QStringLiteral("BASE"))->Id(), 2) << "one row of that aim: nothing to compare";
}

TEST(PrintTarifList, ListsByFormatIdOwnedByTheDictionary)
{
    TPrintTarifList prices;
    auto l10 = std::make_unique<TTarifList>();
    l10->Add(row(1, T::EurosCB, 0.3, 0));
    // Kept to compare identity after the list has moved into the dictionary; it must not be used
    // once the entry is replaced below.
    TTarifList* ten = l10.get();
    prices.Add(10, std::move(l10));
    // Id 4 is added after 10 so that the order of Keys shows sorting and not insertion.
    prices.Add(4, std::make_unique<TTarifList>());
    EXPECT_EQ(prices.Items(10), ten);
    EXPECT_EQ(prices[10], ten);
    EXPECT_EQ(prices.TryGetValue(11), nullptr);
    EXPECT_TRUE(prices.ContainsKey(4));
    EXPECT_EQ(prices.Keys(), (std::vector<qint32>{4, 10}));
    EXPECT_EQ(MessageOf([&] { prices.Items(11); }), QStringLiteral("Item not found"));
    EXPECT_THROW(prices.Items(11), EListError);
    EXPECT_THROW(prices.Add(10, std::make_unique<TTarifList>()), EListError);
    EXPECT_EQ(prices.Items(10), ten) << "a refused duplicate leaves the list";

    prices.AddOrSetValue(10, std::make_unique<TTarifList>());
    // The old list had one row, so a count of 0 shows that the new list took its place.
    EXPECT_EQ(prices.Items(10)->Count(), 0);
    prices.Remove(4);
    EXPECT_EQ(prices.Count(), 1);
}
