#include "order/prices/order_prices.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "foundation/tools/testsupport/message_of.h"
#include "order/base/ctrl_screen_base.h"
#include "order/images/order_image.h"
#include "order/order/print_order.h"
#include "order/prices/order_fees.h"
#include "order/prices/tax_fees_comp.h"
#include "order/prices/testsupport/prices_config.h"
#include "order/prices/testsupport/prices_main_frame.h"
#include "order/testsupport/stub_picture.h"
#include "order/prices/testsupport/tax_examples.h"
#include "order/pages/album_page.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "order/workflow/designed_workflow_data.h"

#include <gtest/gtest.h>
#include <array>
#include <deque>
#include <thread>

namespace {

using T = Tarif_TypeTarif;

// Expected amounts are written as plain sums of doubles and become TMoney here, so both sides of a
// comparison have the same type.
TMoney money(double amount)
{
    return TMoney::FromDouble(amount);
}

// A picture known by its id; a photographer-gallery one on request.
TStubPicture* pricedImage(QString id, bool gallery)
{
    auto* img = new TStubPicture(std::move(id));
    img->SetSize(QSizeF(1500, 1000));
    img->gallery = gallery;
    return img;
}

// One price row: a quantity range with both ends included, the unit price, and the aim that tells
// charge rows such as "BASE" and "MED" from picture rows. A price of 0 makes the row a free one.
struct TRow {
    qint32 qmin, qmax;
    double prix;
    const char* aim = "";
};

// An order on a shop whose formats, price lists and consumer the test sets.
class OrderPrices : public testing::Test
{
protected:
    // Wires the shop to the fixture's own members. The consumer pays in money at the shop, the
    // same kind that format() and price() take by default; a test that changes it has to pass the
    // kind to them too.
    OrderPrices()
    {
        main.SetConfig(&config);
        main.SetOrder(&order);
        main.consumer.SetTypeTarif(T::EurosMagasin);
    }

    // A format with its price rows (all of the consumer's kind unless told).
    Tirage2* format(qint32 id, std::initializer_list<TRow> rows, const QString& stationPrinter = {},
                    T kind = T::EurosMagasin)
    {
        // Created as ProductMediaSave2 even for plain print formats, so that one helper serves
        // both product kinds and mediaSave can cast back.
        auto& f = fFormats.emplace_back(std::make_unique<ProductMediaSave2>());
        f->SetId(id);
        f->SetImprimanteBorneNomWindows(stationPrinter);
        auto list = std::make_unique<TTarifList>();
        // PriceRow gets the price twice, as it is and cut to a whole number: 12.0 also gives 12,
        // while 0.40 gives 0.
        for (const TRow& r : rows)
            list->Add(PriceRow(r.qmin, r.qmax, r.prix, kind, QString::fromLatin1(r.aim), qint32(r.prix)));
        // Rows are tied to the format by id alone, which is why the base price functions can be
        // asked with a bare id. Use each id once in a test.
        main.printPrices.Add(id, std::move(list));
        return f.get();
    }

    // A print product of `fmt` printing each picture `qty` times.
    TTirageProduct* prints(Tirage2* fmt, std::initializer_list<std::pair<qint32, bool>> pictures)
    {
        // The entries set below carry the print counts: {5, 7, 2} makes a product of 14 prints.
        // The flag in each pair marks a gallery picture.
        TTirageProduct* prod = order.TirageProductAdd(fmt, 1);
        for (const auto& [qty, gallery] : pictures)
            prod->ImageUsedSet(pricedImage(QStringLiteral("img%1").arg(++fImageCount), gallery), qty);
        return prod;
    }

    TMediaSaveProduct* mediaSave(Tirage2* fmt, qint32 copies, int pictures)
    {
        // The cast holds only because format() creates every record as ProductMediaSave2; a
        // Tirage2 made elsewhere must not be passed in.
        TMediaSaveProduct* prod = order.MediaSaveProductAdd(static_cast<ProductMediaSave2*>(fmt), copies);
        for (int i = 0; i < pictures; ++i)
            prod->ImageUsedAdd(pricedImage(QStringLiteral("img%1").arg(++fImageCount), false));
        return prod;
    }

    // The kind takes part in the comparison, so a pack payer's expected price needs T::Packs even
    // when the amount is zero.
    TProductPrice price(qint32 qty, double amount, T type = T::EurosMagasin) { return {qty, money(amount), type}; }

    // Products are given raw pointers to these records. Members are destroyed in reverse order, so
    // the order goes first, then the shop, and the records last; keep them declared above both.
    std::deque<std::unique_ptr<Tirage2>> fFormats;
    std::deque<std::unique_ptr<AlbumPhotographe2>> fAlbums;
    TPricesConfig config;
    TPricesMainFrame main;
    TPrintOrder order{&main};
    // Runs through all products of the test, so no two pictures made by the helpers share an id.
    int fImageCount = 0;
};

// A failure is reported at the line inside this helper, not at the caller, so loops add
// SCOPED_TRACE to show which case failed.
void expectPrice(const TProductPrice& got, const TProductPrice& want)
{
    EXPECT_TRUE(got.SameAs(want)) << "got " << got << ", want " << want;
}

} // namespace

TEST_F(OrderPrices, AnEmptyOrderCostsNothingInTheConsumersKind)
{
    // Two kinds are tried to show that a zero price takes its kind from the consumer and not from
    // a fixed default.
    for (T type : {T::EurosMagasin, T::Packs}) {
        SCOPED_TRACE(int(type));
        main.consumer.SetTypeTarif(type);
        order.SetCdWanted(true);
        order.SetIndexWanted(true);
        main.Shop().SetPrixCd(5.0);
        main.Shop().SetPrixIndex(1.0);
        const TOrderPrices prices(order);
        expectPrice(prices.calcPrintPrice(nullptr, nullptr), price(0, 0, type));
        expectPrice(prices.calcMediaSavePrice(nullptr), price(0, 0, type));
        expectPrice(prices.calcTemplatePrice(nullptr), price(0, 0, type));
        expectPrice(prices.calcAlbumPrice(nullptr), price(0, 0, type));
        // No lab print: the disc and the index are not charged.
        expectPrice(prices.totalPrice(), price(1, 0, type));
    }
}

TEST_F(OrderPrices, PrintsAreGatheredPerProductFromTheirEntries)
{
    // Gallery prints cost the row's price times this coefficient: 0.30 becomes 0.45.
    config.SetCoeff(1.5);
    // The row follows the product's total and not each entry. The entries of 5 and 7 alone would
    // fall in the 0.40 row, but 14 prints together reach the 0.30 row.
    Tirage2* tiers = format(1, {{1, 9, 0.40}, {10, 49, 0.30}});
    // The zero row gives the first 2 prints away. Of 5 prints 3 are paid, 3 x 0.30 = 0.90, though
    // the quantity stays 5.
    Tirage2* freeFirst = format(2, {{1, 2, 0.0}, {3, 99, 0.30}});
    TTirageProduct* a = prints(tiers, {{5, false}, {7, false}, {2, true}});
    TTirageProduct* b = prints(freeFirst, {{3, false}, {2, false}});
    const TOrderPrices prices(order);

    // 14 prints at 0.30, of which 2 gallery prints at 0.45; 5 prints with 2 free.
    expectPrice(prices.calcPrintPrice(a, nullptr), price(14, 12 * 0.30 + 2 * 0.45));
    expectPrice(prices.calcPrintPrice(b, nullptr), price(5, 0.90));
    // The product answers the same through its base, as the order's walks ask it.
    expectPrice(static_cast<const TProduct&>(*b).GetPrice(), price(5, 0.90));
    TRecordingReceipt receipt;
    // A null selection adds both products up: 14 + 5 prints, 4.50 + 0.90 = 5.40.
    expectPrice(prices.calcPrintPrice(nullptr, &receipt), price(19, 4.50 + 0.90));
    // Two lines for each product: ordinary and gallery prints for the first, free and paid prints
    // for the second. The size is asserted because the indexes below rely on it.
    ASSERT_EQ(receipt.Lines().size(), 4u);
    EXPECT_EQ(receipt.Lines()[0].tirage, tiers);
    EXPECT_EQ(receipt.Lines()[0].description, a->ProductLabel());
    EXPECT_EQ(receipt.Lines()[1].description, a->ProductLabel() + QStringLiteral(" PRO Pictures"));
    EXPECT_EQ(receipt.Lines()[2].tirage, freeFirst);
    EXPECT_EQ(receipt.Lines()[2].unitPrice.price, TMoney());

    // A lab print: disc and index are charged once for the order.
    main.Shop().SetPrixCd(5.0);
    main.Shop().SetPrixIndex(1.25);
    order.SetCdWanted(true);
    order.SetIndexWanted(true);
    expectPrice(prices.totalPrice(), price(1, 5.40 + 5.0 + 1.25));
}

TEST_F(OrderPrices, BasePricesOfAPrintFormatIgnoreTheFreeRow)
{
    // One print lies in the free range 1 to 2, yet the answer comes from the row starting at 3.
    // Its 0.305 is rounded half away from zero to 0.31.
    format(2, {{1, 2, 0.0}, {3, 99, 0.305}});
    expectPrice(TTirageProductPrices::GetBasePrice(&main, 2, 1), price(1, 0.31));
    EXPECT_EQ(TTirageProductPrices::GetBaseTarif(&main, 2, 50)->QuantiteMinimale(), 3);
    // The only row has the aim "BASE", so it does not count as a print price and the search ends
    // without a row.
    format(3, {{1, 9, 1.0, "BASE"}});
    EXPECT_EQ(MessageOf([&] { TTirageProductPrices::GetBaseTarif(&main, 3, 1); }),
              QStringLiteral("TTirageProduct.GetBaseTarif: price not found"));
    // An id without any price list fails with a different message than a list without a fitting
    // row.
    EXPECT_EQ(MessageOf([&] { TTirageProductPrices::GetBaseTarif(&main, 99, 1); }), QStringLiteral("Item not found"));
}

TEST_F(OrderPrices, MediaSavesPricePicturesTimesCopiesPlusOneBasicAndOneMediaCharge)
{
    // The charge rows are chosen by the 2 copies, giving 4.0 and 1.5. The 60 pictures would lie
    // outside every "BASE" and "MED" range.
    Tirage2* disc = format(7, {{1, 99, 0.10}, {1, 1, 5.0, "BASE"}, {2, 9, 4.0, "BASE"}, {1, 9, 1.5, "MED"}});
    Tirage2* plain = format(8, {{1, 99, 0.10}});
    TMediaSaveProduct* withCharges = mediaSave(disc, 2, 30);
    TMediaSaveProduct* without = mediaSave(plain, 2, 30);

    TRecordingReceipt receipt;
    // 2 copies of 30 pictures make 60 at 0.10, so 6.00 + 4.00 + 1.50 = 11.50. The quantity counts
    // pictures only.
    expectPrice(TMediaSaveProductPrices::CalcPrice(*withCharges, &receipt), price(60, 6.0 + 4.0 + 1.5));
    ASSERT_EQ(receipt.Lines().size(), 3u);
    EXPECT_EQ(receipt.Lines()[0].qtyLine, 60);
    EXPECT_EQ(receipt.Lines()[1].description, QStringLiteral("Basic Charge"));
    EXPECT_EQ(receipt.Lines()[1].qtyLine, 1);
    EXPECT_EQ(receipt.Lines()[1].unitPrice.price, money(4.0));
    EXPECT_FALSE(receipt.Lines()[1].displayUnitPrice);
    EXPECT_EQ(receipt.Lines()[2].description, QStringLiteral("Media Charge"));
    EXPECT_EQ(receipt.Lines()[2].unitPrice.price, money(1.5));

    // The quantity 2 is the one that chose the row; the amount is not multiplied by it, as the
    // receipt's quantity of 1 shows.
    expectPrice(TMediaSaveProductPrices::GetBasicPrice(*withCharges), price(2, 4.0));
    expectPrice(TMediaSaveProductPrices::GetMediaPrice(*withCharges), price(2, 1.5));
    // Without charges they are neutral.
    EXPECT_TRUE(TMediaSaveProductPrices::GetBasicPrice(*without).IsUndefined());
    expectPrice(static_cast<const TProduct&>(*without).GetPrice(), price(60, 6.0));
    // Both products together: 11.50 + 6.00 = 17.50. Unlike the print total, this sum carries no
    // quantity and stays at 0.
    expectPrice(TOrderPrices(order).calcMediaSavePrice(nullptr), price(0, 6.0 + 4.0 + 1.5 + 6.0));
}

namespace {

// One line of the fee table: what the consumer and shop are set to, and the fees and log message
// expected from them. Fields are filled by position, so a new one belongs at the end, with a
// default.
struct TFeeCase {
    const char* what;
    T consumer = T::EurosMagasin;
    bool express = false, postal = false, labPrint = true, fdpcAtShop = true;
    double fdpc = 0, threshold = 0;
    // What the products cost (one print product, one print at this price).
    double products = 1.0;
    double wantExpress = 0, wantShipping = 0, wantFdpc = 0;
    // Null leaves the log unchecked for that case.
    const char* wantLog = nullptr;
    // The product's format does not count for the handling fee.
    bool fdpcIgnore = false;
};

} // namespace

TEST_F(OrderPrices, FeesFollowTheShopAndTheOrder)
{
    // The threshold cases sit on both sides of the limit: 19.99 against 20 pays the handling fee,
    // exactly 20.00 does not. The pack payer is charged the 2 packs of shipping and not the 4.5 in
    // money.
    const TFeeCase cases[] = {
        {"express with a lab print", T::EurosMagasin, true, false, true, true, 0, 0, 1.0, 3.0, 0, 0,
         "TPrintOrder: FDPC: ignored, FDPC no set"},
        {"express with only station prints", T::EurosMagasin, true, true, false, true, 0, 0, 1.0, 0, 0, 0, nullptr},
        {"postal shipping in money", T::EurosCB, false, true, true, true, 0, 0, 1.0, 0, 4.5, 0, nullptr},
        {"postal shipping in packs", T::Packs, false, true, true, true, 1.5, 20, 1.0, 0, 2, 0,
         "TPrintOrder: FDPC: ignored, payment in pack"},
        {"handling fee below the threshold", T::EurosCB, false, false, true, true, 1.5, 20, 19.99, 0, 0, 1.5,
         "TPrintOrder: FDPC: applied(1.500), threshold not reached (threshold: 20.000, total order: 19.990)"},
        {"handling fee at the threshold", T::EurosCB, false, false, true, true, 1.5, 20, 20.0, 0, 0, 0,
         "TPrintOrder: FDPC: ignored, threshold reached (threshold: 20.000, total order: 20.000)"},
        {"handling fee, money at the shop not charged", T::EurosMagasin, false, false, true, false, 1.5, 20, 1.0, 0,
         0, 0, "TPrintOrder: FDPC: ignored, payment in euros at shop"},
        {"handling fee, threshold 0 never applies", T::EurosCB, false, false, true, true, 1.5, 0, 1.0, 0, 0, 0,
         "TPrintOrder: FDPC: ignored, threshold reached"},
        {"handling fee, no product concerned", T::EurosCB, false, false, true, true, 1.5, 20, 1.0, 0, 0, 0,
         "TPrintOrder: FDPC: ignored, no product concerned", true},
    };
    // Raised for each case, so every case gets its own price list and picture id in the shop they
    // share.
    int id = 100;
    for (const TFeeCase& c : cases) {
        SCOPED_TRACE(c.what);
        TPrintOrder o(&main);
        // The shop has to point at this case's order while its fees are computed.
        main.SetOrder(&o);
        // The shop outlives the loop's turns, so every setting a fee depends on is written again
        // for each case; otherwise the previous case would leak into this one.
        main.consumer.SetTypeTarif(c.consumer);
        main.Shop().SetPrixExpress(3.0);
        main.Shop().SetFraisDePortEnPrix(4.5);
        main.Shop().SetFraisDePortEnPacks(2);
        main.Shop().SetFraisDePriseEnCharge(c.fdpc);
        main.Shop().SetMontantPalierDeLaCommande(c.threshold);
        main.Shop().SetFraisPriseEnChargeEurosMagasin(c.fdpcAtShop);
        const T kind = c.consumer;
        // The row has the consumer's own kind, so the product has a price for pack payers too. A
        // station printer name turns the product into a station print, which is not a lab print.
        Tirage2* fmt = format(++id, {{1, 99, c.products}}, c.labPrint ? QString() : QStringLiteral("Station"), kind);
        fmt->SetFdpcIgnore(c.fdpcIgnore);
        o.TirageProductAdd(fmt, 1)->ImageUsedSet(pricedImage(QStringLiteral("p%1").arg(id), false), 1);
        o.SetExpressOrder(c.express);
        o.SetPostalShipping(c.postal);
        // Capture starts before the fees object exists, so messages from its construction would be
        // counted too.
        TLogCapture log;
        const TOrderFees fees(o);
        EXPECT_EQ(fees.getExpressFees(), money(c.wantExpress));
        EXPECT_EQ(fees.hasExpressFees(), c.wantExpress != 0);
        EXPECT_EQ(fees.getShippingFees(), money(c.wantShipping));
        EXPECT_EQ(fees.getFDPCfees(), money(c.wantFdpc));
        if (c.wantLog) {
            EXPECT_EQ(log.Count(QString::fromLatin1(c.wantLog)), 1) << log.Text().toStdString();
        }
        // Asked after the log check, so nothing it logs can disturb the count of one.
        const TProductPrice total = fees.totalPriceWithFees();
        // For the first case 1.00 + 3.00 = 4.00; for packs 1 + 2 = 3.
        EXPECT_EQ(total.price, money(c.products + c.wantExpress + c.wantShipping + c.wantFdpc));
        // The case's order dies at the end of this turn; without this the shop would keep a
        // pointer to it.
        main.SetOrder(&order);
    }
}

TEST_F(OrderPrices, TaxesOnTheTotalAreSpreadBackOverTheLabOrders)
{
    Tirage2* card = format(40, {{1, 99, 1.0}});
    // Three equal lines, so a difference between the tax on the total and the sum of the line
    // taxes has to be shared out unevenly when it is a single cent.
    std::array<TTemplateProduct*, 3> cards{};
    for (auto& c : cards)
        c = order.TemplateProductAdd(card, 1);
    main.Shop().SetPhotTaxRate(kTaxCompExampleRate);
    for (const TTaxCompExample& c : kTaxCompExamples) {
        SCOPED_TRACE(c.taxMode);
        main.Shop().SetPhotTaxMode(QString::fromLatin1(c.taxMode));
        // The tax mode has just changed in the shop, not in the order, so the stored map must be
        // dropped by hand.
        order.SetDirty();
        const TOrderFees fees(order);
        ASSERT_TRUE(fees.taxCalculatedFromTotal());
        for (auto* t : cards)
            EXPECT_EQ(TOrderFees::getTaxFeesRaw(*t), money(c.lineTax));
        EXPECT_EQ(fees.getTaxFeesFromRaw(), money(3 * c.lineTax));
        EXPECT_EQ(fees.getTaxFeesFromTotal(), money(c.totalTax));
        for (std::size_t i = 0; i < cards.size(); ++i)
            EXPECT_EQ(fees.getTaxFeesComp(cards[i]), money(c.comp[i])) << i;
        // With taxes calculated from the total, the order's tax is the one on the total and not
        // the sum of the lines.
        EXPECT_EQ(fees.getTaxFees(), money(c.totalTax));
        EXPECT_EQ(fees.totalPriceWithFees().price, money(3.0 + c.totalTax));
    }

    // The map is kept until the order changes, then computed again: 2 + 1
    // + 1 at 5.5 %, rounded down, is 0.22 on the total against 0.21 on
    // the lines; the first line's proportional share (0.0052) rounds to the
    // whole cent.
    cards[0]->SetQuantity(2);
    // A new fees object does not help: the map lives in the order, and SetQuantity alone does not
    // discard it.
    const TOrderFees fees(order);
    EXPECT_EQ(fees.getTaxFeesComp(cards[0]), money(0.05)) << "still the map of the last computation";
    order.SetDirty();
    // Line taxes are now 0.11, 0.05 and 0.05. The cent missing to 0.22 goes to the first line, so
    // it shows 0.12 and the others keep 0.05.
    EXPECT_EQ(fees.getTaxFeesComp(cards[0]), money(0.12));
    EXPECT_EQ(fees.getTaxFeesComp(cards[2]), money(0.05));
    EXPECT_EQ(fees.getTaxFees(), money(0.22));
}

TEST_F(OrderPrices, PrintTaxesSitOnTheFirstProductOfEachKind)
{
    Tirage2* lab1 = format(50, {{1, 99, 10.0}});
    Tirage2* lab2 = format(51, {{1, 99, 5.0}});
    // The printer name makes this a station print, taxed apart from the two lab formats.
    Tirage2* station = format(52, {{1, 99, 1.0}}, QStringLiteral("Station"));
    TTirageProduct* a = prints(lab1, {{1, false}});
    TTirageProduct* b = prints(lab2, {{1, false}});
    TTirageProduct* c = prints(station, {{1, false}});
    main.Shop().SetPhotTaxMode(QStringLiteral("TE"));
    main.Shop().SetPhotTaxRate(20);
    const TOrderFees fees(order);
    // Lab prints are taxed together: 20 % of 10.00 + 5.00 is 3.00, all on the first lab product.
    // The second answers zero. The station print bears its own 0.20.
    EXPECT_EQ(fees.getTaxFeesComp(a), money(3.0));
    EXPECT_EQ(fees.getTaxFeesComp(b), TMoney());
    EXPECT_EQ(fees.getTaxFeesComp(c), money(0.20));
    // The flag selects station prints when true and lab prints when false.
    EXPECT_EQ(fees.getTirageTaxFeesComp(false), money(3.0));
    EXPECT_EQ(fees.getTirageTaxFeesComp(true), money(0.20));
    EXPECT_EQ(fees.getTirageTaxFeesRaw(false), money(3.0));
    EXPECT_EQ(fees.getTaxFees(), money(3.20));
    // One entry for each kind of print; the second lab product has none.
    ASSERT_EQ(order.TaxFeesComp().Count(), 2);
    EXPECT_EQ(order.TaxFeesComp().Entries()[0].first, c) << "station prints first";
}

TEST_F(OrderPrices, InclusiveTaxesAndPackPayers)
{
    Tirage2* big = format(60, {{1, 99, 12.0}});
    prints(big, {{1, false}});
    // Without the letter E the tax is contained in the price: 12.00 at 20 % holds 12.00 x 20 / 120
    // = 2.00.
    main.Shop().SetPhotTaxMode(QStringLiteral("T"));
    main.Shop().SetPhotTaxRate(20);
    main.Shop().SetPrixExpress(1.2);
    order.SetExpressOrder(true);
    {
        const TOrderFees fees(order);
        EXPECT_TRUE(fees.taxModeInclusive());
        EXPECT_EQ(fees.getTaxFees(money(12.0)), money(2.0));
        // 2.00 in the print and 0.20 in the express fee.
        EXPECT_EQ(fees.getTaxFees(), money(2.20));
        EXPECT_EQ(fees.totalPriceWithFees().price, money(13.20)) << "contained taxes are not added";
    }
    // Needed before the second half, since taxes were already computed for a money payer.
    order.SetDirty();
    main.consumer.SetTypeTarif(T::Packs);
    const TOrderFees fees(order);
    // Paying in packs turns taxes off although the shop's mode still has its T. The general
    // question then answers zero, while the two detailed ones throw, so check the mode before
    // calling them.
    EXPECT_FALSE(fees.taxModeEnabled());
    EXPECT_EQ(fees.getTaxFees(), TMoney());
    EXPECT_EQ(MessageOf([&] { fees.getTaxFeesFromRaw(); }),
              QStringLiteral("TPrintOrder.getTaxFeesFromRaw: unexpected call"));
    EXPECT_EQ(MessageOf([&] { fees.getTaxFeesFromTotal(); }),
              QStringLiteral("TPrintOrder.getTaxFeesFromTotal: unexpected call"));
}

TEST_F(OrderPrices, PhotoBooksWithTheirAdditionalPages)
{
    auto& albumRecord = fAlbums.emplace_back(std::make_unique<AlbumPhotographe2>());
    albumRecord->SetAlbumPhotographeId(9);
    albumRecord->SetRectoVerso(true);
    albumRecord->SetNombrePagesMini(12);
    const auto row = [&](qint32 qmin, qint32 qmax, double cost, bool page) {
        auto r = std::make_unique<PrixAlbum2>();
        // The count is read before the row is added, so the ids run 1, 2, 3.
        r->SetPrixId(main.albumPrices.Count() + 1);
        r->SetAlbumId(9);
        r->SetQuantiteMinimale(qmin);
        r->SetQuantiteMaximale(qmax);
        r->SetCout(cost);
        r->SetEstTarifPageSupplementaire(page);
        r->SetTypeDeTarif(T::EurosMagasin);
        main.albumPrices.Add(std::move(r));
    };
    // Two copies reach the 25.0 row instead of the 30.0 one. The last row prices an additional
    // page, not a book.
    row(1, 1, 30.0, false);
    row(2, 9, 25.0, false);
    row(1, 9, 0.5, true);
    TAlbumProduct* book = order.AlbumProductAdd(albumRecord.get(), 2);
    // Sixteen inner pages and two covers: 4 above the minimum of 12.
    std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
    for (int i = 1; i <= 20; ++i)
        pages.push_back(std::make_unique<TCustomizedAlbumPage>(book, &main, i));
    book->SetPages(std::move(pages));
    // The amounts below rest on 4 additional pages in each book, so the test stops here if the
    // count differs.
    ASSERT_EQ(book->PageSuppCount(), 4);

    TRecordingReceipt receipt;
    // 2 books at 25.00 and 2 x 4 pages at 0.50 make 54.00. The quantity counts books, not pages.
    expectPrice(TOrderPrices(order).calcAlbumPrice(&receipt), price(2, 2 * 25.0 + 8 * 0.5));
    ASSERT_EQ(receipt.Lines().size(), 2u);
    EXPECT_EQ(receipt.Lines()[0].description, book->ProductLabel() + QStringLiteral(" (12 pages)"));
    EXPECT_EQ(receipt.Lines()[0].qtyLine, 2);
    EXPECT_EQ(receipt.Lines()[0].unitPrice.price, money(25.0));
    EXPECT_EQ(receipt.Lines()[1].description, QStringLiteral("Additional pages"));
    EXPECT_EQ(receipt.Lines()[1].qtyLine, 8);
    EXPECT_EQ(receipt.Lines()[1].unitPrice.price, money(0.5));
    // The book's own price agrees.
    EXPECT_EQ(book->GetPrice().price, money(54.0));
}

TEST_F(OrderPrices, TheBookBeingEditedCountsThePagesBeingChosen)
{
    TMainThread::SetMainThreadId(std::this_thread::get_id());
    auto& albumRecord = fAlbums.emplace_back(std::make_unique<AlbumPhotographe2>());
    albumRecord->SetAlbumPhotographeId(9);
    albumRecord->SetRectoVerso(true);
    albumRecord->SetNombrePagesMini(12);
    albumRecord->SetNombrePagesMaxi(40);
    // One row for the book itself and one for each additional page, both valid for 1 to 9.
    for (const auto& [cost, page] : {std::pair{30.0, false}, std::pair{0.5, true}}) {
        auto r = std::make_unique<PrixAlbum2>();
        r->SetPrixId(main.albumPrices.Count() + 1);
        r->SetAlbumId(9);
        r->SetQuantiteMinimale(1);
        r->SetQuantiteMaximale(9);
        r->SetCout(cost);
        r->SetEstTarifPageSupplementaire(page);
        r->SetTypeDeTarif(T::EurosMagasin);
        main.albumPrices.Add(std::move(r));
    }
    TAlbumProduct* book = order.AlbumProductAdd(albumRecord.get(), 1);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductAlbum>(&main);
    data->SetcurrentAlbumProduct(book);
    // Set before the page-count step is switched on, to show that the number alone does not change
    // the price.
    data->SetnbPagesForBuild(17); // two-sided: 18
    // Outside the page-count step the book has no extra pages yet.
    expectPrice(TOrderPrices(order).calcAlbumPrice(nullptr), price(1, 30.0));
    data->SetInNbPagesSetting(true);
    ASSERT_TRUE(data->nbPagesForBuildOk());
    EXPECT_EQ(data->GetnbPagesForBuild(), 18);
    // The odd 17 became 18, which is 6 above the minimum of 12: 30.00 + 6 x 0.50 = 33.00.
    expectPrice(TOrderPrices(order).calcAlbumPrice(nullptr), price(1, 30.0 + 6 * 0.5));
    // Counts beyond the book's limits are brought back into them.
    data->SetnbPagesForBuild(99);
    EXPECT_EQ(data->GetnbPagesForBuild(), 40);
    data->SetnbPagesForBuild(3);
    EXPECT_EQ(data->GetnbPagesForBuild(), 12);
}
