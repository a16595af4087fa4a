// The arithmetic of the paged size tiles and the print-size tiles built
// from catalogue records, without a window.
#include "foundation/lists/arc_list.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/catalogue/tarif_list.h"
#include "order/products/product_size_text.h"
#include "order/testsupport/order_test_main_frame.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "screens/sizes/paging_tile_choice.h"
#include "screens/sizes/product_size_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Round numbers for the tables below: a tenth of a page is 100, a fifth is 200, and the edges lie
// at 0, 1000 and 2000.
const std::vector<TPageSpan> kThreePages{{0, 1000}, {1000, 1000}, {2000, 1000}};

// Moving forward, the pages give up at 100, 1100 and 2100; moving backward at 900, 1900 and 2900.
// So 150 reached from 0 has passed 100 but not 1100, which selects index 1 and a distance of 1000
// - 150 = 850. At 2600 all forward limits are passed and the last page remains, 600 back.
TEST(PagingTileChoiceSeek, ThresholdsDirectionsAndStepLimitAsATable)
{
    const struct {
        const char* name;
        float pos;
        float start;
        int target;
        float distance;
    } cases[] = {
        {"15 % past page 1 moving forward snaps to page 2", 150, 0, 1, 850},
        {"15 % before page 2 moving backward snaps back to page 1", 850, 1000, 0, -850},
        {"5 % past page 1 moving forward stays on page 1", 50, 0, 0, -50},
        {"5 % before page 2 moving backward stays on page 2", 950, 1000, 1, 50},
        {"on a page edge nothing moves", 1000, 900, 1, 0},
        {"within a tenth of a pixel counts as there", 1000.05f, 900, 1, 0},
        {"past the last page aims at the last", 2600, 2000, 2, -600},
        {"not moved at all counts as backward", 1150, 1150, 1, -150},
    };
    for (const auto& c : cases) {
        const TPageSeek seek = PageSeekCompute(kThreePages, c.pos, c.start);
        EXPECT_EQ(seek.target, c.target) << c.name;
        EXPECT_FLOAT_EQ(seek.distance, c.distance) << c.name;
        EXPECT_FLOAT_EQ(seek.stepLimit, 200) << c.name;
    }
    // Without pages there is no target, shown by -1, and the zero distance tells a caller that
    // nothing is left to move.
    EXPECT_EQ(PageSeekCompute({}, 10, 0).target, -1);
    EXPECT_EQ(PageSeekCompute({}, 10, 0).distance, 0);
}

TEST(PagingTileChoiceSeek, StepsOfAFifthOfAPageEndOnThePageEdge)
{
    // What the page-seek timer does tick after tick.
    float pos = 150;
    // The start stays fixed while pos moves, because the direction is judged from where the
    // movement began. It runs as in the scroll box: 150, 350, 550, 750, 950 and then 1000.
    const float start = 0;
    int ticks = 0;
    for (;;) {
        const TPageSeek seek = PageSeekCompute(kThreePages, pos, start);
        if (seek.distance == 0)
            break;
        const float moved = std::clamp(seek.distance, -seek.stepLimit, seek.stepLimit);
        EXPECT_LE(std::fabs(moved), 200.0f);
        pos += moved;
        // Stops the test if the distance should not shrink to zero, where the loop would otherwise
        // run on without end.
        ASSERT_LT(++ticks, 20);
    }
    EXPECT_FLOAT_EQ(pos, 1000);
    EXPECT_EQ(ticks, 5); // 850 in steps of at most 200
}

TEST(PagingTileChoicePages, TheCurrentPageFollowsTheFourFifthsRule)
{
    const struct {
        float pos;
        int page;
    } cases[] = {{0, 1}, {800, 1}, {800.5f, 2}, {1700, 2}, {1801, 3}, {2800, 3}, {9000, 3}, {-50, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(PageFromScrollPosition(kThreePages, c.pos), c.page) << c.pos;
    EXPECT_EQ(PageFromScrollPosition({}, 100), 1);
}

TEST(PagingTileChoiceBar, ANarrowFrameScalesTheBarByWidthOverNaturalWidthPlusTwenty)
{
    // 65 + 10 + 10 + 65 + 200 = 350 natural.
    const TPagingBarLayout wide = PagingBarCompute(1280, 65, 10, 10, 65);
    EXPECT_FLOAT_EQ(wide.scale, 1);
    EXPECT_FLOAT_EQ(wide.leftMargin, (1280 - 350) / 2.0f);
    EXPECT_FLOAT_EQ(wide.rightMargin, wide.leftMargin);
    // The edge case: 370 is exactly the natural 350 plus ten on either side, so nothing is scaled
    // and the margins come to (370 - 350) / 2 = 10.
    const TPagingBarLayout exact = PagingBarCompute(370, 65, 10, 10, 65);
    EXPECT_FLOAT_EQ(exact.scale, 1);
    EXPECT_FLOAT_EQ(exact.leftMargin, 10);
    // Below 370 the margins stay at 10 and the whole bar shrinks instead, here to 300 / 370, about
    // 0.81.
    const TPagingBarLayout narrow = PagingBarCompute(300, 65, 10, 10, 65);
    EXPECT_FLOAT_EQ(narrow.scale, 300.0f / 370);
    EXPECT_FLOAT_EQ(narrow.leftMargin, 10);
    EXPECT_FLOAT_EQ(narrow.rightMargin, 10);
}

// Each field decides only when those before it are equal. The id past 32 bits would become 0 if it
// were cut to an int and would then sort before 1, so that row guards the width of the comparison.
TEST(PagingTileChoiceCompare, DisplayOrderThenHeightWidthAndSignedId)
{
    const struct {
        const char* name;
        TPagingTileSortKey left;
        TPagingTileSortKey right;
        int expected;
    } cases[] = {
        {"display order first", {1, 900, 900, 9}, {2, 100, 100, 1}, -1},
        {"then the height", {1, 150, 900, 9}, {1, 180, 100, 1}, -1},
        {"then the width", {1, 150, 150, 9}, {1, 150, 100, 1}, 1},
        {"then the id", {1, 150, 100, 2}, {1, 150, 100, 3}, -1},
        {"a negative id sorts first", {1, 150, 100, -5}, {1, 150, 100, 3}, -1},
        {"ids past 32 bits", {1, 150, 100, 0x100000000LL}, {1, 150, 100, 1}, 1},
        {"equal", {1, 150, 100, 7}, {1, 150, 100, 7}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PagingTileCompare(c.left, c.right), c.expected) << c.name;
        // Swapping the operands must flip the sign. A sort with an order that lacks this would
        // have undefined results.
        EXPECT_EQ(PagingTileCompare(c.right, c.left), -c.expected) << c.name;
    }
}

// Scale of a page 1200 × 600 with text lines 60 high, three a page.
const TSizeF kPage(1200, 600);

// The width sum is 100 + 130 + 200 plus 58 for the phone, 488. The height allows 540 / 325, about
// 1.66, and the width 1025 / 488, about 2.10; the smaller one becomes the scale for phone and
// prints alike.
TEST(ProductSizeLayout, ThreePrintsStandOnOneLineBesideThePhoneAtTheSameScale)
{
    const TProductSizeLayout l =
        ProductSizeLayoutHorizontal(kPage, 3, {QSize(100, 150), QSize(130, 180), QSize(200, 300)}, 60, true);
    ASSERT_TRUE(l.laidOut);
    EXPECT_FLOAT_EQ(l.maxH, 300);
    EXPECT_FLOAT_EQ(l.sumW, 488);
    const float availW = 1200 - 5 * 35;
    const float availH = 600 - 60;
    EXPECT_FLOAT_EQ(l.scale, std::min(availH / (300 + 25), availW / 488));
    ASSERT_TRUE(l.phone.has_value());
    EXPECT_NEAR(l.phone->width(), 58 * l.scale, 1e-3);
    EXPECT_NEAR(l.phone->height(), 123 * l.scale, 1e-3);
    EXPECT_NEAR(l.phone->bottom(), l.bottomLine, 1e-3);
    ASSERT_EQ(l.tiles.size(), 3u);
    const int heights[] = {150, 180, 300};
    const int widths[] = {100, 130, 200};
    // The tiles follow the phone from left to right with a gap of 35 between neighbours, so each
    // expected left edge comes from the right edge before it.
    float left = float(l.phone->right()) + 35;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(l.tiles[i].width(), widths[i] * l.scale, 1e-3) << i;
        // The picture part ends on the common line; the text lines hang below.
        EXPECT_NEAR(l.tiles[i].bottom() - 60, l.bottomLine, 1e-3) << i;
        EXPECT_NEAR(l.tiles[i].height(), heights[i] * l.scale + 60, 1e-3) << i;
        EXPECT_NEAR(l.tiles[i].left(), left, 1e-3) << i;
        left = float(l.tiles[i].right()) + 35;
    }
}

// A page with fewer than three products is calculated as if it were full, so that prints keep
// their scale from page to page. Two products count one and a half times: 201 gives 301.5 and 203
// gives 304.5. The expected 302 and 304 show that halves go to the even neighbour.
TEST(ProductSizeLayout, FewTilesOnAPageKeepTheScaleOfAFullOne)
{
    const struct {
        const char* name;
        std::vector<QSize> products;
        float sumW;
        float maxH;
    } cases[] = {
        {"one product counts three times", {QSize(100, 150)}, 3 * 100 + 58, 150},
        {"two products 101 and 100: 301.5 taken as 302", {QSize(101, 150), QSize(100, 150)}, 302 + 58, 150},
        {"two products 101 and 102: 304.5 taken as 304", {QSize(101, 150), QSize(102, 150)}, 304 + 58, 150},
        {"products lower than the phone use its height", {QSize(90, 90), QSize(100, 110), QSize(80, 60)},
         270 + 58, 123},
    };
    for (const auto& c : cases) {
        const TProductSizeLayout l = ProductSizeLayoutHorizontal(kPage, 3, c.products, 40, true);
        ASSERT_TRUE(l.laidOut) << c.name;
        EXPECT_FLOAT_EQ(l.sumW, c.sumW) << c.name;
        EXPECT_FLOAT_EQ(l.maxH, c.maxH) << c.name;
        // A twelfth of the tallest height is kept free above the prints, and 175 is five gaps of
        // 35.
        EXPECT_FLOAT_EQ(l.scale, std::min((600 - 40) / (c.maxH + c.maxH / 12), (1200 - 175) / c.sumW)) << c.name;
    }
    // Sizeless products leave the page alone.
    EXPECT_FALSE(ProductSizeLayoutHorizontal(kPage, 3, {QSize(0, 100)}, 40, true).laidOut);
    // Without the phone the products start where it would have stood.
    const TProductSizeLayout bare = ProductSizeLayoutHorizontal(kPage, 3, {QSize(90, 135)}, 40, false);
    const TProductSizeLayout withPhone = ProductSizeLayoutHorizontal(kPage, 3, {QSize(90, 135)}, 40, true);
    EXPECT_FALSE(bare.phone.has_value());
    // The phone's width stays in the sum even when no phone is drawn. The scale is therefore the
    // same, and the first product moves to the place where the phone would begin.
    EXPECT_FLOAT_EQ(bare.scale, withPhone.scale);
    EXPECT_NEAR(bare.tiles[0].left(), withPhone.phone->left(), 1e-3);
}

// The two boxes share what is left after two text heights and three gaps: (800 - 100 - 30) / 2 =
// 335. The landscape tile is limited by the width, 380 by about 253, and the portrait tile by the
// box, about 223 by 335.
TEST(ProductSizeLayout, TheMobileLayoutCentresEachTileInItsBox)
{
    const TSizeF area(400, 800);
    const float extH = 50;
    const std::vector<TRectF> two = ProductSizeLayoutVertical(area, 2, {QSize(150, 100), QSize(100, 150)}, extH);
    ASSERT_EQ(two.size(), 2u);
    const float boxH = (800 - 2 * 50 - 3 * 10) / 2.0f;
    // Landscape: as wide as the area allows less 20.
    EXPECT_NEAR(two[0].width(), 380, 1e-3);
    EXPECT_NEAR(two[0].height() - extH, 380 * 100 / 150.0, 1e-2);
    EXPECT_NEAR(two[0].center().x(), 200, 1e-3);
    EXPECT_NEAR(two[0].top() + (two[0].height() - extH) / 2, 10 + boxH / 2, 1e-2);
    // Portrait: as high as the box.
    EXPECT_NEAR(two[1].height() - extH, boxH, 1e-2);
    EXPECT_NEAR(two[1].width(), boxH * 100 / 150, 1e-2);
    EXPECT_NEAR(two[1].center().x(), 200, 1e-3);
    EXPECT_NEAR(two[1].top() + (two[1].height() - extH) / 2, 10 + boxH + extH + 10 + boxH / 2, 1e-2);
    // A lone tile on its page gets a box half as high again.
    const std::vector<TRectF> one = ProductSizeLayoutVertical(area, 2, {QSize(100, 150)}, extH);
    EXPECT_NEAR(one[0].height() - extH, boxH * 1.5, 1e-2);
}

// The catalogue's print records and their prices; labels as the window makes them.
class TSizeTestFrame : public TOrderTestMainFrame
{
public:
    // Same price kind as the default in TRecord, so that records added without a kind are priced
    // in the consumer's own.
    TSizeTestFrame() { consumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin); }
    QString printFmtSizeLabel(Tirage2* pr, KZTtemplateVandrel2* tpl, TProductLabelMode mode) override
    {
        return TProductSizeText::FormatTirageSize(*pr, mode, tpl);
    }
};

std::unique_ptr<Tarif2> priceRow(qint32 qmin, qint32 qmax, double amount, Tarif_TypeTarif type, qint32 packs = 0)
{
    auto t = std::make_unique<Tarif2>();
    t->SetQuantiteMinimale(qmin);
    t->SetQuantiteMaximale(qmax);
    t->SetCoutEnPrix(amount);
    t->SetCoutEnPacks(packs);
    t->SetTypeDeTarif(type);
    return t;
}

class ProductSizePrintTiles : public ::testing::Test
{
protected:
    // The defaults describe a plain record with a single money price of 0.3; a test names just the
    // fields it is about.
    struct TRecord
    {
        qint32 id;
        qint32 width;
        qint32 height;
        QString prefix;
        double low = 0.3;
        double high = 0.3;
        Tarif_TypeTarif kind = Tarif_TypeTarif::EurosMagasin;
        bool variableLength = false;
        qint32 position = 0;
    };
    // Registers a record with its prices in the frame and lists it for the specs. Money records
    // get the high price for quantities 1 to 9 and the low price from 10 on, so differing values
    // make a price range.
    Tirage2* add(const TRecord& r)
    {
        auto t = std::make_unique<Tirage2>();
        t->SetId(r.id);
        t->SetLargeur(r.width);
        t->SetLongueur(r.height);
        t->SetPrefixe(r.prefix);
        t->SetMasquerCadreRedim(r.variableLength);
        t->SetPositionAffichage(r.position);
        auto rows = std::make_unique<TTarifList>(true);
        if (r.kind == Tarif_TypeTarif::Packs) {
            rows->Add(priceRow(1, 0, 0, r.kind, 5));
            rows->Add(priceRow(1, 10, 0, r.kind, 5));
        } else {
            rows->Add(priceRow(1, 9, r.high, r.kind));
            rows->Add(priceRow(10, 0, r.low, r.kind));
        }
        // The prices are filed under the record's id, so the records of one test need different
        // ids.
        main.printPrices.Add(r.id, std::move(rows));
        // Taken before the unique_ptr is moved away below. The frame then owns the record, while
        // the list holds a plain pointer to it.
        Tirage2* ref = t.get();
        records->Add(ref);
        main.printProducts.Add(std::move(t));
        return ref;
    }
    std::vector<TPrintSizeTileSpec> specs(bool mobile = false) { return PrintSizeTileSpecs(&main, *records, mobile); }

    // Declared before the list and so destroyed after it, since the list points to records that
    // the frame owns.
    TSizeTestFrame main;
    std::shared_ptr<TTirageArcList> records = TArcList<Tirage2*>::Create();
};

// Both records give the same key and so share one spec. Its price runs from the lower low, 0.20,
// to the higher high, 0.45, though these are from one record and 0.25 and 0.30 from the other.
TEST_F(ProductSizePrintTiles, GlossyAndMatteOfOneSizeAndPrefixShareATileWhosePriceSpansBoth)
{
    add({1, 10, 15, QStringLiteral("Classic"), 0.25, 0.30});
    add({2, 10, 15, QStringLiteral("Classic"), 0.20, 0.45});
    const auto s = specs();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].key, QStringLiteral("10x15.Classic0"));
    EXPECT_EQ(s[0].x, 100);
    EXPECT_EQ(s[0].y, 150);
    EXPECT_EQ(s[0].filterWidth, 10);
    EXPECT_EQ(s[0].filterHeight, 15);
    EXPECT_EQ(s[0].priceTxt, QStringLiteral("From 0.2000 EUR to 0.4500"));
}

// The key keeps width and height apart, while the drawn size is turned: portrait 100 by 150 for
// both here, landscape 150 by 100 in the mobile design. The filter width keeps the record's own
// 15.
TEST_F(ProductSizePrintTiles, TenByFifteenAndFifteenByTenAreTwoTilesOfOneShape)
{
    add({1, 10, 15, QString()});
    add({2, 15, 10, QString()});
    const auto s = specs();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NE(s[0].key, s[1].key);
    EXPECT_EQ(std::pair(s[0].x, s[0].y), std::pair(s[1].x, s[1].y));
    EXPECT_EQ(s[1].filterWidth, 15);
    // One price only: no range.
    EXPECT_EQ(s[0].priceTxt, QStringLiteral("0.3000 EUR"));
    // The mobile design lays them landscape.
    const auto m = specs(true);
    EXPECT_EQ(std::pair(m[0].x, m[0].y), std::pair(150, 100));
}

// The record's length is 0, so the drawn height comes from the width: 300 * 1.5 = 450.
TEST_F(ProductSizePrintTiles, AVariableLengthProductIsDrawnOneAndAHalfTimesItsWidthLong)
{
    add({1, 30, 0, QString(), 0.3, 0.3, Tarif_TypeTarif::EurosMagasin, true});
    const auto s = specs();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].x, 300);
    EXPECT_EQ(s[0].y, 450);
    EXPECT_TRUE(s[0].text.contains(QStringLiteral("width, variable length"))) << qPrintable(s[0].text);
}

// Both rows cost 5 packs, so there is no range, yet the text still begins with From. A money price
// without a range does not.
TEST_F(ProductSizePrintTiles, APackPriceAlwaysReadsFrom)
{
    add({1, 10, 15, QString(), 0, 0, Tarif_TypeTarif::Packs});
    const auto s = specs();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].priceTxt, QStringLiteral("From 5 P"));
}

TEST_F(ProductSizePrintTiles, ATwoLinePrefixShowsItsFirstLineUnderTheSize)
{
    add({1, 10, 15, QStringLiteral("Premium\r\n Lustre \n")});
    const auto s = specs();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].text.contains(QStringLiteral("Premium"))) << qPrintable(s[0].text);
    EXPECT_FALSE(s[0].text.contains(QStringLiteral("Lustre"))) << qPrintable(s[0].text);
    // The whole prefix is what the choice writes.
    EXPECT_EQ(s[0].prefix, QStringLiteral("Premium\r\n Lustre \n"));
    EXPECT_EQ(TProductPrintSizeButton::SecondPrefixLine(s[0].prefix), QStringLiteral("Lustre"));
}

// All three kinds of line break end the first line. Further breaks come back as a single carriage
// return, and a prefix with nothing after its break gives an empty text.
TEST_F(ProductSizePrintTiles, TheSecondPrefixLineAsATable)
{
    const struct {
        const char* prefix;
        const char* second;
    } cases[] = {{"Premium", ""},
                 {"Premium\rLustre", "Lustre"},
                 {"Premium\nLustre", "Lustre"},
                 {"Premium\r\nLustre\r\nSatin", "Lustre\rSatin"},
                 {"Premium\n\t Lustre  ", "Lustre"},
                 {"\nLustre", "Lustre"},
                 {"Premium\r\n", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(TProductPrintSizeButton::SecondPrefixLine(QString::fromLatin1(c.prefix)), QString::fromLatin1(c.second))
            << c.prefix;
}

// Both records have the key of a plain 10 by 15 and so meet in one tile, where a money price would
// have to be compared with packs.
TEST_F(ProductSizePrintTiles, TwoPriceKindsThatCannotBeComparedRaiseTheComparisonError)
{
    add({1, 10, 15, QString(), 0.3, 0.3, Tarif_TypeTarif::EurosMagasin});
    add({2, 10, 15, QString(), 0, 0, Tarif_TypeTarif::Packs});
    try {
        specs();
        // Reached only when specs did not throw. FAIL returns from the test without throwing, so
        // the handler below does not see it.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TTarifList.priceCompare: prices not comparable"));
    }
}

} // namespace
