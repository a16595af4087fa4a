#include "platform/print/printer.h"

#include "platform/graphics/canvas.h"
#include "platform/print/testsupport/pdf_summary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

namespace {

const QPageSize kPhoto10x15(QSizeF(100, 150), QPageSize::Millimeter);

class PrinterTest : public ::testing::Test
{
protected:
    QString pdf(const QString& name) const { return fDir.filePath(name); }

    // One page filled by a bitmap of the page's own size.
    void printPage(TPrinter& printer, TAlphaColor colour)
    {
        TBitmap page(printer.PageWidth(), printer.PageHeight());
        page.Clear(colour);
        printer.Canvas().DrawBitmap(page, page.BoundsF(), page.BoundsF(), 1);
    }

    QTemporaryDir fDir;
    TPrinter fPrinter{TPrinter::WithoutSystemPrinters};
};

TEST_F(PrinterTest, AFilePrinterWritesThePageOnItsPaperWithThePictureAtPrinterDots)
{
    fPrinter.AddFilePrinter(QStringLiteral("Kiosk 10x15"), pdf("a.pdf"), kPhoto10x15, 300);
    // 100 mm and 150 mm at 300 dpi.
    EXPECT_NEAR(fPrinter.PageWidth(), 1181, 2);
    EXPECT_NEAR(fPrinter.PageHeight(), 1772, 2);

    fPrinter.BeginDoc();
    printPage(fPrinter, TAlphaColors::Red);
    fPrinter.EndDoc();
    EXPECT_FALSE(fPrinter.Printing());

    const TPdfSummary s = TPdfSummary::Of(pdf("a.pdf"));
    ASSERT_TRUE(s.Read);
    ASSERT_EQ(s.PageCount(), 1u);
    EXPECT_NEAR(TPdfSummary::Mm(s.Pages[0].PaperInPoints.width()), 100, 0.5);
    EXPECT_NEAR(TPdfSummary::Mm(s.Pages[0].PaperInPoints.height()), 150, 0.5);
    // Drawn at printer dots: the page-sized bitmap covers the paper exactly.
    ASSERT_EQ(s.Pages[0].DrawnImages.size(), 1u);
    const QRectF drawn = s.Pages[0].DrawnImages[0];
    EXPECT_NEAR(drawn.left(), 0, 0.5);
    EXPECT_NEAR(drawn.bottom(), s.Pages[0].PaperInPoints.height(), 1);
    EXPECT_NEAR(drawn.width(), fPrinter.PageWidth() * 72.0 / 300, 0.5);
    EXPECT_NEAR(drawn.height(), fPrinter.PageHeight() * 72.0 / 300, 0.5);
    ASSERT_EQ(s.Images.size(), 1u);
    EXPECT_EQ(s.Images[0].size(), QSize(fPrinter.PageWidth(), fPrinter.PageHeight()));
    const QColor c = s.Images[0].pixelColor(s.Images[0].width() / 2, s.Images[0].height() / 2);
    EXPECT_GT(c.red(), 240);
    EXPECT_LT(c.green(), 20);
}

TEST_F(PrinterTest, CopiesRepeatTheWholeDocumentOnAPrinterThatCannotCopy)
{
    struct Case { int copies; int pages; };
    for (const Case k : {Case{1, 1}, Case{3, 1}, Case{2, 2}}) {
        SCOPED_TRACE(testing::Message() << k.copies << " copies of " << k.pages << " pages");
        const QString file = pdf(QStringLiteral("c%1-%2.pdf").arg(k.copies).arg(k.pages));
        TPrinterDevice* dev = fPrinter.AddFilePrinter(file, file, kPhoto10x15, 150);
        fPrinter.SetActivePrinter(dev);
        fPrinter.SetCopies(k.copies);
        fPrinter.BeginDoc();
        for (int p = 0; p < k.pages; ++p) {
            if (p)
                fPrinter.NewPage();
            printPage(fPrinter, p ? TAlphaColors::Blue : TAlphaColors::Red);
        }
        fPrinter.EndDoc();
        EXPECT_EQ(fPrinter.Copies(), k.copies);
        const TPdfSummary s = TPdfSummary::Of(file);
        EXPECT_EQ(int(s.PageCount()), k.copies * k.pages);
        ASSERT_EQ(int(s.Images.size()), k.copies * k.pages);
        // Copies are collated: page order repeats.
        for (int i = 0; i < int(s.Images.size()); ++i) {
            const QColor c = s.Images[size_t(i)].pixelColor(5, 5);
            EXPECT_EQ(c.blue() > 200, i % k.pages == 1) << "image " << i;
        }
    }
}

TEST_F(PrinterTest, AbortSendsNothingAndTheServiceTakesTheNextDocument)
{
    fPrinter.AddFilePrinter(QStringLiteral("Kiosk"), pdf("b.pdf"), kPhoto10x15, 100);
    fPrinter.BeginDoc();
    printPage(fPrinter, TAlphaColors::Red);
    fPrinter.Abort();
    EXPECT_FALSE(fPrinter.Printing());
    EXPECT_FALSE(QFileInfo::exists(pdf("b.pdf")));
    EXPECT_THROW(fPrinter.Canvas(), EPrinter);

    EXPECT_EQ(fPrinter.DocumentsPrinted(), 0);

    fPrinter.BeginDoc();
    printPage(fPrinter, TAlphaColors::Red);
    fPrinter.EndDoc();
    EXPECT_EQ(TPdfSummary::Of(pdf("b.pdf")).PageCount(), 1u);
    EXPECT_EQ(fPrinter.DocumentsPrinted(), 1);
}

TEST_F(PrinterTest, PrintersAreFoundByNameIgnoringCaseOrByTheLastPartOfTheirPath)
{
    TPrinterDevice* a = fPrinter.AddFilePrinter(QStringLiteral("Receipt"), pdf("r.pdf"), kPhoto10x15, 100);
    TPrinterDevice* b = fPrinter.AddFilePrinter(QStringLiteral("\\\\shop-srv\\DNP DS40"), pdf("d.pdf"), kPhoto10x15, 100);
    TPrinterDevice* c = fPrinter.AddFilePrinter(QStringLiteral("ipp://localhost/printers/Mitsu"), pdf("m.pdf"), kPhoto10x15, 100);
    EXPECT_EQ(fPrinter.ActivePrinter(), a);
    EXPECT_EQ(fPrinter.FindPrinterById(QStringLiteral("RECEIPT")), a);
    EXPECT_EQ(fPrinter.FindPrinterById(QStringLiteral("dnp ds40")), b);
    EXPECT_EQ(fPrinter.FindPrinterById(QStringLiteral("mitsu")), c);
    EXPECT_EQ(fPrinter.FindPrinterById(QStringLiteral("DS40")), nullptr);

    fPrinter.SetActivePrinterById(QStringLiteral("dnp ds40"));
    EXPECT_EQ(fPrinter.ActivePrinter(), b);
    try {
        fPrinter.SetActivePrinterById(QStringLiteral("Canon"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("Printer not found (Canon)"));
    }
    EXPECT_EQ(fPrinter.ActivePrinter(), b);
}

TEST_F(PrinterTest, TheDocumentStateIsGuarded)
{
    EXPECT_THROW(fPrinter.BeginDoc(), EPrinter); // no printer at all
    EXPECT_EQ(fPrinter.ActivePrinter(), nullptr);
    TPrinterDevice* a = fPrinter.AddFilePrinter(QStringLiteral("A"), pdf("a.pdf"), kPhoto10x15, 100);
    TPrinter other(TPrinter::WithoutSystemPrinters);
    TPrinterDevice* foreign = other.AddFilePrinter(QStringLiteral("B"), pdf("b.pdf"), kPhoto10x15, 100);
    EXPECT_THROW(fPrinter.SetActivePrinter(foreign), EPrinter);
    EXPECT_THROW(fPrinter.SetCopies(0), EArgumentOutOfRangeException);
    EXPECT_THROW(fPrinter.EndDoc(), EPrinter);
    EXPECT_THROW(fPrinter.NewPage(), EPrinter);

    fPrinter.BeginDoc();
    EXPECT_THROW(fPrinter.BeginDoc(), EPrinter);
    EXPECT_THROW(fPrinter.SetCopies(2), EPrinter);
    EXPECT_THROW(fPrinter.SetActivePrinter(a), EPrinter);
    EXPECT_THROW(fPrinter.SetPageSize(QPageSize(QPageSize::A4)), EPrinter);
    fPrinter.Abort();
    EXPECT_EQ(fPrinter.Copies(), 1);
}

TEST_F(PrinterTest, APrinterThatRefusesTheDocumentRaisesAndClosesIt)
{
    fPrinter.AddFilePrinter(QStringLiteral("Gone"), fDir.filePath("missing/folder/x.pdf"), kPhoto10x15, 100);
    fPrinter.BeginDoc();
    printPage(fPrinter, TAlphaColors::Red);
    EXPECT_THROW(fPrinter.EndDoc(), EPrinter);
    EXPECT_FALSE(fPrinter.Printing());
    EXPECT_EQ(fPrinter.DocumentsPrinted(), 0);
    fPrinter.BeginDoc(); // the service is usable again
    fPrinter.Abort();
}

TEST_F(PrinterTest, ThePaperOfTheActivePrinterCanBeChanged)
{
    fPrinter.AddFilePrinter(QStringLiteral("A"), pdf("a4.pdf"), kPhoto10x15, 200);
    fPrinter.SetPageSize(QPageSize(QPageSize::A4));
    EXPECT_EQ(fPrinter.PageSize().id(), QPageSize::A4);
    EXPECT_NEAR(fPrinter.PageWidth(), std::lround(210 / 25.4 * 200), 2);
    EXPECT_NEAR(fPrinter.PageHeight(), std::lround(297 / 25.4 * 200), 2);
    EXPECT_EQ(fPrinter.DotsPerInch(), 200);
    fPrinter.BeginDoc();
    printPage(fPrinter, TAlphaColors::Green);
    fPrinter.EndDoc();
    const TPdfSummary s = TPdfSummary::Of(pdf("a4.pdf"));
    ASSERT_EQ(s.PageCount(), 1u);
    EXPECT_NEAR(TPdfSummary::Mm(s.Pages[0].PaperInPoints.width()), 210, 0.5);
    EXPECT_NEAR(TPdfSummary::Mm(s.Pages[0].PaperInPoints.height()), 297, 0.5);
}

TEST_F(PrinterTest, TheThermalReceiptDriversDrawAtMost384DotsAcross)
{
    const QPageSize roll80(QSizeF(80, 200), QPageSize::Millimeter); // 639 dots at 203 dpi
    const QPageSize roll48(QSizeF(48, 200), QPageSize::Millimeter); // 383 dots
    struct Case { const char* driver; const QPageSize* paper; bool capped; };
    const Case cases[] = {
        {"NPI Integration Driver", &roll80, true},
        {"NPI NP Series Integration Driver", &roll80, true},
        {"NPI ExD NP-T200", &roll80, true},
        {"npi integration driver", &roll80, false}, // the names are matched with their case
        {"NPI Integration Driver ", &roll80, false},
        {"Generic Thermal", &roll80, false},
        {"", &roll80, false},
        {"NPI Integration Driver", &roll48, false}, // narrower already: unchanged
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "[" << k.driver << "]");
        const QString file = pdf(QStringLiteral("r%1.pdf").arg(n++));
        TPrinterDevice* dev = fPrinter.AddFilePrinter(file, file, *k.paper, 203, QString::fromLatin1(k.driver));
        fPrinter.SetActivePrinter(dev);
        EXPECT_EQ(dev->DriverName(), QString::fromLatin1(k.driver));
        const int reported = std::lround(k.paper->size(QPageSize::Millimeter).width() / 25.4 * 203);
        if (k.capped)
            EXPECT_EQ(fPrinter.PageWidth(), TPrinter::ReceiptPrinterMaxWidth);
        else
            EXPECT_NEAR(fPrinter.PageWidth(), reported, 2);
    }
}

} // namespace

namespace {

// Whatever the machine has: every system printer is listed, one of them is
// active, and each is found by its own name.
TEST(SystemPrinters, AreListedWithOneActiveAndFoundByName)
{
    TPrinter printer;
    EXPECT_EQ(printer.ActivePrinter() == nullptr, printer.Count() == 0);
    for (int i = 0; i < printer.Count(); ++i) {
        ASSERT_NE(printer.Printers(i), nullptr);
        EXPECT_FALSE(printer.Printers(i)->IsFilePrinter());
        EXPECT_NE(printer.FindPrinterById(printer.Printers(i)->Title()), nullptr);
    }
    EXPECT_THROW(printer.Printers(printer.Count()), EArgumentOutOfRangeException);
}

} // namespace
