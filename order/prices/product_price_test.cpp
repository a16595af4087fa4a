/*
 * Pins down how a cart price is built from a catalogue row, added and compared. Rows and prices
 * are made in memory, and whole results are checked with SameAs, because operator== ignores
 * quantities and raises on undefined prices, which are wanted results here. Refused operations are
 * checked by their exception text, which tells an undefined operand from mixed kinds.
 */
#include "order/prices/product_price.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/message_of.h"
#include "labservice/contract/records.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using T = Tarif_TypeTarif;

TProductPrice money(qint32 qty, double amount, T type)
{
    return {qty, TMoney::FromDouble(amount), type};
}

// Sets both the money and the pack amount whatever the kind, so a case can show which of the two
// FromTarif reads.
std::unique_ptr<Tarif2> row(T type, double prix, qint32 packs)
{
    auto t = std::make_unique<Tarif2>();
    t->SetTypeDeTarif(type);
    t->SetCoutEnPrix(prix);
    t->SetCoutEnPacks(packs);
    return t;
}

std::unique_ptr<PrixAlbum2> albumRow(T type, double cout)
{
    auto p = std::make_unique<PrixAlbum2>();
    p->SetTypeDeTarif(type);
    p->SetCout(cout);
    return p;
}

void expectSame(const TProductPrice& got, const TProductPrice& want)
{
    EXPECT_TRUE(got.SameAs(want)) << "got " << got << ", want " << want;
}

const QString kForbidden = QStringLiteral("TProductPrice: forbidden operation");
const QString kUndefined = QStringLiteral("TProductPrice: forbidden operation on prices undefined");

} // namespace

TEST(ProductPrice, FromTarifTakesOneUnitOfTheRow)
{
    // The wanted amount is in ten-thousandths, so 1200 is 0.12. Ties go to the even hundredth:
    // 0.125 gives 0.12, 0.375 gives 0.38. The amount of the other kind is ignored: a shop row of
    // 2.5 with 9 packs costs 2.50, and a pack row of 0.9 with 3 packs costs 3 packs.
    struct Case { T type; double prix; qint32 packs; std::int64_t scaled; };
    const Case cases[] = {
        {T::EurosCB, 0.125, 0, 1200},    {T::EurosCB, 0.375, 0, 3800},
        {T::EurosMagasin, 2.5, 9, 25000}, {T::EurosMagasin, 0.295, 0, 3000},
        {T::EurosCB, 0.0049, 0, 0},      {T::Packs, 0.9, 3, 30000},
        {T::Packs, 0.0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ContractEnumName(c.type).toStdString() << " " << c.prix);
        const auto r = row(c.type, c.prix, c.packs);
        expectSame(TProductPrice::FromTarif(r.get()), {1, TMoney::FromScaled(c.scaled), c.type});
    }
    expectSame(TProductPrice::FromTarif(nullptr), TProductPrice::Undefined());
    // Both amounts are set, so it is the kind alone that makes FromTarif raise; a null row gives
    // the undefined price instead.
    const auto undef = row(T::Undef, 1.0, 1);
    EXPECT_EQ(MessageOf([&] { TProductPrice::FromTarif(undef.get()); }),
              QStringLiteral("TProductPrice.FromTarif: unsupported currency mode"));
}

TEST(ProductPrice, FromPrixAlbumKeepsTheKindWhateverItIs)
{
    // Unlike FromTarif, an Undef kind is accepted here. 12.345 is a tie that goes to the even
    // 12.34, and the price counts as undefined although it holds that amount and quantity 1.
    const auto undef = albumRow(T::Undef, 12.345);
    expectSame(TProductPrice::FromPrixAlbum(undef.get()), {1, TMoney::FromScaled(123400), T::Undef});
    const auto cb = albumRow(T::EurosCB, 0.125);
    expectSame(TProductPrice::FromPrixAlbum(cb.get()), {1, TMoney::FromScaled(1200), T::EurosCB});
    const auto packs = albumRow(T::Packs, 2.0);
    expectSame(TProductPrice::FromPrixAlbum(packs.get()), {1, TMoney::FromScaled(20000), T::Packs});
    expectSame(TProductPrice::FromPrixAlbum(nullptr), TProductPrice::Undefined());
}

TEST(ProductPrice, AdditionKeepsTheLeftQuantityAndRefusesMixedKinds)
{
    const TProductPrice undef = TProductPrice::Undefined();
    struct Case { TProductPrice a, b, want; };
    // Quantities are not added: 2 and 5 give 2. With one undefined operand the other comes back
    // whole, its quantity included.
    const Case sums[] = {
        {money(2, 2.50, T::EurosMagasin), money(5, 1.25, T::EurosMagasin), money(2, 3.75, T::EurosMagasin)},
        {money(1, 3, T::Packs), money(1, 2, T::Packs), money(1, 5, T::Packs)},
        {undef, money(4, 1.25, T::EurosCB), money(4, 1.25, T::EurosCB)},
        {money(4, 1.25, T::EurosCB), undef, money(4, 1.25, T::EurosCB)},
        {undef, undef, undef},
    };
    for (const auto& c : sums) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        expectSame(c.a + c.b, c.want);
    }
    EXPECT_EQ(MessageOf([] { (void)(money(1, 2.5, T::EurosMagasin) + money(1, 1.25, T::EurosCB)); }), kForbidden);
    EXPECT_EQ(MessageOf([] { (void)(money(1, 2.5, T::Packs) + money(1, 1.25, T::EurosCB)); }), kForbidden);
    // A zero amount with a kind is not undefined, so the total keeps its own quantity 1 and does
    // not take the 3 of the first price added.
    TProductPrice total = money(1, 0, T::EurosCB);
    total += money(3, 0.5, T::EurosCB);
    total += undef;
    expectSame(total, money(1, 0.5, T::EurosCB));
}

TEST(ProductPrice, ComparisonsRefuseMixedAndUndefinedKinds)
{
    const TProductPrice cheap = money(1, 0.30, T::EurosCB);
    const TProductPrice dear = money(1, 0.40, T::EurosCB);
    const TProductPrice sameAmountOtherQty = money(9, 0.30, T::EurosCB);
    EXPECT_TRUE(cheap < dear);
    EXPECT_TRUE(cheap <= dear);
    EXPECT_TRUE(dear > cheap);
    EXPECT_TRUE(dear >= cheap);
    EXPECT_TRUE(cheap != dear);
    EXPECT_FALSE(cheap == dear);
    EXPECT_TRUE(cheap == sameAmountOtherQty) << "quantities are not compared";
    EXPECT_EQ(TProductPrice::Compare(dear, cheap), 1);
    EXPECT_EQ(TProductPrice::Compare(cheap, dear), -1);
    EXPECT_EQ(TProductPrice::Compare(cheap, sameAmountOtherQty), 0);

    const TProductPrice undef = TProductPrice::Undefined();
    const TProductPrice packs = money(1, 0.30, T::Packs);
    // The operations wait as functions so that MessageOf can run each one and catch what it
    // raises; they refer to the locals above and must run inside this test.
    struct Refused { const char* what; std::function<void()> op; QString text; };
    const Refused refused[] = {
        {"undefined == undefined", [&] { (void)(undef == undef); }, kUndefined},
        {"undefined != undefined", [&] { (void)(undef != undef); }, kUndefined},
        {"undefined < price", [&] { (void)(undef < cheap); }, kUndefined},
        {"price >= undefined", [&] { (void)(cheap >= undef); }, kUndefined},
        {"undefined with packs", [&] { (void)TProductPrice::Compare(packs, undef); }, kUndefined},
        {"packs == card money", [&] { (void)(packs == cheap); }, kForbidden},
        {"shop money > card money", [&] { (void)(money(1, 1, T::EurosMagasin) > cheap); }, kForbidden},
        {"check types of mixed kinds", [&] { TProductPrice::CheckTypes(cheap, packs); }, kForbidden},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(MessageOf(r.op), r.text);
    }
    // Different amounts of one kind pass, because CheckTypes looks at kinds alone.
    EXPECT_NO_THROW(TProductPrice::CheckTypes(cheap, dear));
}
