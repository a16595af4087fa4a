/*
 * Paints a receipt's order recap into an in-memory image and checks the result, both as pixels and
 * as the texts, sizes and boxes that TTracedReceipt records. A test fills a receipt made on the
 * fixture's TCheckoutTestFrame, calls paint, and then asks Find, texts or barCodes what was drawn,
 * so the lookups come after the painting. One test compares the picture with a stored one; the
 * others check single texts and their places.
 */
#include "checkout/receipt/receipt.h"
#include "checkout/testsupport/demo_receipt.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "platform/gui/screenshot.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The summary painted on white into an image `width` wide; answers the
// height the receipt reported.
float paint(TReceipt& receipt, QImage& image, int width, int height = 1400)
{
    // The image is replaced before the canvas is put on it. On return the scene goes first, then
    // the canvas, while the caller's image lives on and can be read.
    image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and lowestInk would take leftover dark ones for ink.
    image.fill(Qt::white);
    TCanvas canvas(&image);
    TCanvasScene scene(canvas);
    return receipt.paintOrderRecap(canvas, TRectF(0, 0, width, height));
}

// The lowest row with any ink on it.
int lowestInk(const QImage& image)
{
    // Scanned from the bottom up, so the first hit is the answer. Ink is a grey value below 200;
    // paler pixels count as paper, and a blank image gives -1.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return y;
    return -1;
}

class ReceiptScreenTest : public testing::Test
{
protected:
    TCheckoutTestFrame main;
};

TEST_F(ReceiptScreenTest, DemonstrationSummaryMatchesItsGolden)
{
    TTracedReceipt receipt(&main);
    FillDemonstrationReceipt(main, receipt);
    QImage image;
    const float height = paint(receipt, image, 560);
    QTemporaryDir dir;
    const TGoldenCheck golden =
        CheckGolden(image, QStringLiteral(LC_TESTDATA_DIR "/goldens/demo_receipt_screen.png"), dir.path(), 40, 0.01);
    EXPECT_TRUE(golden.Matched) << golden.Message.toStdString();
    // The height covers what was painted, and ends with the totals' gap.
    const int ink = lowestInk(image);
    // Rules out the -1 of a blank image, which would pass the next check.
    EXPECT_GT(ink, 0);
    EXPECT_LT(ink, height);
    // With a reported height of 500 the lowest ink must lie in rows 431 to 499.
    EXPECT_GT(ink, height - 30 - 40);
    // No header, bar codes or footer on screen.
    EXPECT_TRUE(receipt.barCodes.empty());
    EXPECT_EQ(receipt.Find(receipt.date()), nullptr);
    EXPECT_EQ(receipt.Find(QStringLiteral("Mr./Ms.Ada Lovelace")), nullptr);
    EXPECT_EQ(receipt.Find(QStringLiteral("Studio Lumen")), nullptr);
    EXPECT_EQ(receipt.Find(QStringLiteral("Pack balance")), nullptr);
}

TEST_F(ReceiptScreenTest, FontSizesOfTheSummary)
{
    TTracedReceipt receipt(&main);
    FillDemonstrationReceipt(main, receipt);
    QImage image;
    paint(receipt, image, 560);
    // Size and weight vary separately: the express costs share the sub-total's 19.5 but are not
    // bold.
    struct {
        QString text;
        float size;
        bool bold;
    } cases[] = {
        {QStringLiteral("Print 10x15 glossy"), 13, false},
        {QStringLiteral("2 x 0.50 EUR = 1.00 EUR"), 13, false},
        {QStringLiteral("Disc"), 13, false},
        {QStringLiteral("Sub-total"), 19.5, true},
        {QStringLiteral("Express development costs"), 19.5, false},
        {QStringLiteral("Total"), 24, true},
    };
    for (const auto& c : cases) {
        const auto* t = receipt.Find(c.text);
        // Stops the test here, as t is dereferenced next.
        ASSERT_NE(t, nullptr) << c.text.toStdString();
        EXPECT_FLOAT_EQ(t->size, c.size) << c.text.toStdString();
        EXPECT_EQ(t->bold, c.bold) << c.text.toStdString();
    }
    // No margins: labels start at the left edge, values end at the right.
    EXPECT_EQ(receipt.Find(QStringLiteral("Print 10x15 glossy"))->box.left(), 0);
    EXPECT_EQ(receipt.Find(QStringLiteral("2 x 0.50 EUR = 1.00 EUR"))->box.right(), 560);
}

TEST_F(ReceiptScreenTest, NumberShownOnlyAtDebugLevel)
{
    {
        // The block ends this receipt before the log capture below exists, so the first painting
        // runs without it.
        TTracedReceipt receipt(&main);
        FillDemonstrationReceipt(main, receipt);
        QImage image;
        paint(receipt, image, 560);
        EXPECT_EQ(receipt.Find(QStringLiteral("K-1001")), nullptr);
    }
    // Lives to the end of the test, so the second receipt is created, filled and painted under it.
    TLogCapture debugLog;
    TTracedReceipt receipt(&main);
    FillDemonstrationReceipt(main, receipt);
    QImage image;
    paint(receipt, image, 560);
    const auto* number = receipt.Find(QStringLiteral("K-1001"));
    ASSERT_NE(number, nullptr);
    EXPECT_FLOAT_EQ(number->size, (13 + 2) * 1.5f);
    EXPECT_TRUE(receipt.barCodes.empty());
}

TEST_F(ReceiptScreenTest, PackCustomerSeesTheBalance)
{
    main.SetPackCustomer(50);
    TTracedReceipt receipt(&main);
    receipt.Setdate(QStringLiteral("d"));
    TProductPrice p = TCheckoutTestFrame::Packs(3);
    receipt.AddItem(&main.labFormat, QStringLiteral("Print 10x15"), p, 4);
    // Shown as 2 P, and the balance uses the rounded figure: 50 - 12 - 2 = 36, not 36.4.
    receipt.SetcdBurnCosts(TMoney::FromDouble(1.6));
    QImage image;
    const float height = paint(receipt, image, 400);
    ASSERT_NE(receipt.Find(QStringLiteral("Pack balance")), nullptr);
    // 50 packs less 12 and the disc option rounded to 2.
    EXPECT_NE(receipt.Find(QStringLiteral("36 P")), nullptr);
    EXPECT_NE(receipt.Find(QStringLiteral("2 P")), nullptr);
    EXPECT_NE(receipt.Find(QStringLiteral("4 x 3 P = 12 P")), nullptr);
    EXPECT_GT(height, receipt.Find(QStringLiteral("Pack balance"))->box.bottom());
}

// A label wider than the content is cut at the last character that fits;
// its value stays beside the rest or goes one line lower when too close.
TEST_F(ReceiptScreenTest, LabelWrapsAndValueMoves)
{
    struct {
        const char* name;
        QString label;
        QString value;
        bool valueMovesDown;
    } cases[] = {
        {"ShortRest", QStringLiteral("Photo book premium layflat cover 30x30"), QStringLiteral("5.00 EUR"), false},
        {"LongRest", QStringLiteral("Photo book premium layflat cover with a gift box and ribbon"), QStringLiteral("5.00 EUR"), true},
    };
    const int width = 220;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTracedReceipt receipt(&main);
        TAlbumProduct* book = main.AddAlbum(c.name);
        TProductPrice p = TCheckoutTestFrame::Money(5);
        // The last argument turns the unit price off, so the value is the plain amount that the
        // cases expect.
        receipt.AddItem(book, c.label, p, 1, false);
        QImage image;
        paint(receipt, image, width);
        ASSERT_GE(receipt.texts.size(), 3u);
        const auto& first = receipt.texts[0];
        const auto& rest = receipt.texts[1];
        const auto& value = receipt.texts[2];
        // The cut loses nothing, not even a space at the break.
        EXPECT_EQ(first.text + rest.text, c.label);
        // Proves that the label was cut; the check with one more character below needs a character
        // left over.
        ASSERT_LT(first.text.size(), c.label.size());
        // Only the size comes from the painted text; the rest is TFont's default, so the widths
        // compare only while labels use that same font.
        TFont font;
        font.Size = first.size;
        const QFontMetricsF fm(font.ToQFont());
        EXPECT_LE(fm.horizontalAdvance(first.text), width);
        EXPECT_GT(fm.horizontalAdvance(c.label.left(first.text.size() + 1)), width);
        EXPECT_NEAR(rest.box.top(), first.box.bottom(), 0.01);
        EXPECT_EQ(value.text, c.value);
        EXPECT_NEAR(value.box.right(), width, 0.01);
        if (c.valueMovesDown)
            EXPECT_NEAR(value.box.top(), rest.box.bottom(), 0.01);
        else
            EXPECT_NEAR(value.box.top(), rest.box.top(), 0.01);
        // The next line starts below both.
        const auto* sub = receipt.Find(QStringLiteral("Sub-total"));
        ASSERT_NE(sub, nullptr);
        // A value that moved down sets the next line's top; beside the rest, the taller of the two
        // boxes does.
        EXPECT_NEAR(sub->box.top(), std::max(value.box.bottom(), rest.box.bottom()), 0.01);
    }
}

} // namespace
