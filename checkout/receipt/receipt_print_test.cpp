/*
 * Prints receipts to PDF through file printers and checks the result in two ways. Most tests read
 * the layout back from a traced receipt, which records the texts and bar codes with their boxes;
 * others run outside tools on the PDF to read its text and bar codes. A shared fixture holds the
 * temporary directory, the test frame with its configuration, order and addresses, and the
 * printer. Each test sets the frame up before it prints, since the layout reads configuration,
 * order and addresses from it while printing.
 */
#include "checkout/barcode/bar_code.h"
#include "checkout/receipt/receipt.h"
#include "checkout/testsupport/demo_receipt.h"
#include "checkout/testsupport/scan_tools.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/screenshot.h"
#include "platform/print/printer.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Under this driver name the receipt paper offers 384 dots of page width; under kOther the same
// paper offers its full 578.
const QString kNpi = QStringLiteral("NPI Integration Driver");
const QString kOther = QStringLiteral("Star TSP100 Cutter");

// A 203-dpi receipt printer writing PDF, 400 mm long. Paper sizes go
// through whole points: 205 points are 578 dots at 203 dpi.
QPageSize receiptPaper(double points = 205)
{
    // ExactMatch keeps Qt from replacing the size with a standard one close to it.
    return QPageSize(QSizeF(points, 1134), QPageSize::Point, QStringLiteral("receipt"), QPageSize::ExactMatch);
}

// Members are destroyed in reverse order, so the printer goes before the directory its PDF lies
// in. main is shared by all receipts of a test: a setting made for one stays for the next.
class ReceiptPrintTest : public testing::Test
{
protected:
    ReceiptPrintTest() : printer(TPrinter::WithoutSystemPrinters) {}

    // Documents go to the one path pdfPath(), so a test that reads the PDF does so before printing
    // again.
    void addPrinter(const QString& driver)
    {
        printer.SetActivePrinter(printer.AddFilePrinter(QStringLiteral("receipt"), pdfPath(), receiptPaper(), 203,
                                                        driver));
    }
    QString pdfPath() const { return dir.filePath(QStringLiteral("receipt.pdf")); }
    // A receipt of one numbered lab print line.
    void fillSmall(TReceipt& receipt)
    {
        // Replaces the date and time of now that the constructor set, so the texts can be
        // compared.
        receipt.Setdate(QStringLiteral("Tuesday 5 March 2024"));
        receipt.Sethour(QStringLiteral("10:00:00"));
        TProductPrice p = TCheckoutTestFrame::Money(0.5);
        receipt.AddItem(&main.labFormat, QStringLiteral("Print 10x15"), p, 2);
        // The section exists only once a line has been added, so the number comes last. Without a
        // number the receipt would have no bar code.
        receipt.getPrintOrder()->Setnumber(QStringLiteral("K-1"));
    }

    QTemporaryDir dir;
    TCheckoutTestFrame main;
    TPrinter printer;
};

// At 203 dpi, 48 mm of bar code are 383 dots, which fit into 384 and 578; a receipt width of 40 mm
// leaves 578 - 2 * 129 = 320 and narrows the bar code to that. The row with both settings shows
// that the width wins over the margins, and the rows with -1 or 0 that such margins count as none.
TEST_F(ReceiptPrintTest, PageWidthMarginsAndMeasures)
{
    struct {
        QString driver;
        float width, margins;
        int pageWidth, marginsWidth, barCode;
    } cases[] = {
        {kNpi, 0, -1, 384, 0, 383},
        {QStringLiteral("NPI ExD NP-T200"), 0, -1, 384, 0, 383},
        {kOther, 40, -1, 578, 129, 320},
        {kOther, 0, 5, 578, 40, 383},
        {kOther, 40, 5, 578, 129, 320},
        {kOther, 0, 0, 578, 0, 383},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver.toStdString() + " " + std::to_string(c.width) + " " + std::to_string(c.margins));
        // A printer of its own for each case, so the count of documents at the end is exactly 1.
        TPrinter own(TPrinter::WithoutSystemPrinters);
        own.AddFilePrinter(QStringLiteral("receipt"), pdfPath(), receiptPaper(), 203, c.driver);
        main.config.receiptWidth = c.width;
        main.config.receiptMargins = c.margins;
        main.config.receiptCopies = 1;
        TTracedReceipt receipt(&main);
        fillSmall(receipt);
        receipt.print(own);
        EXPECT_EQ(receipt.WidthDPI(), 203);
        EXPECT_EQ(receipt.WidthPixel(), c.pageWidth);
        EXPECT_EQ(receipt.MarginsWidth(), c.marginsWidth);
        EXPECT_EQ(receipt.WidthBarCodePixel(), c.barCode);
        EXPECT_EQ(receipt.BarCodeHeight(), 64);
        EXPECT_EQ(receipt.Gap(), 16);
        EXPECT_EQ(receipt.LogoHeightLimit(), 120);
        // Stops the test here if no bar code was drawn, since the next lines index the first one.
        ASSERT_EQ(receipt.barCodes.size(), 1u);
        EXPECT_EQ(receipt.barCodes[0].first.size(), QSizeF(c.barCode, 64));
        // Divided by 2.0 because the position may fall on half a dot: (384 - 383) / 2 is 0.5.
        EXPECT_EQ(receipt.barCodes[0].first.left(), (c.pageWidth - c.barCode) / 2.0);
        // Every text stays inside the margins.
        for (const auto& t : receipt.texts) {
            // The hundredth of a dot absorbs floating-point rounding in the boxes.
            EXPECT_GE(t.box.left(), c.marginsWidth - 0.01) << t.text.toStdString();
            EXPECT_LE(t.box.right(), c.pageWidth - c.marginsWidth + 0.01) << t.text.toStdString();
        }
        EXPECT_EQ(own.DocumentsPrinted(), 1);
    }
}

TEST_F(ReceiptPrintTest, OneDocumentPerCopy)
{
    addPrinter(kNpi);
    // Zero and a negative number must both print nothing and raise nothing.
    for (int copies : {2, 1, 0, -1}) {
        main.config.receiptCopies = copies;
        TReceipt receipt(&main);
        fillSmall(receipt);
        // The printer is shared by all passes, so only the difference in its count says what this
        // pass printed.
        const int before = printer.DocumentsPrinted();
        receipt.print(printer);
        EXPECT_EQ(printer.DocumentsPrinted() - before, std::max(copies, 0)) << copies;
    }
}

// Each case breaks one condition and meets the other two, so the message shows which check spoke.
// That no file exists at the end shows that the checks run before a document is begun.
TEST_F(ReceiptPrintTest, PreconditionsPrintNothing)
{
    addPrinter(kNpi);
    struct {
        QString date, hour;
        bool section;
        QString message;
    } cases[] = {
        {{}, QStringLiteral("10:00"), true, QStringLiteral("TReceipt.print: date is empty")},
        {QStringLiteral("Tuesday"), {}, true, QStringLiteral("TReceipt.print: hour is empty")},
        {QStringLiteral("Tuesday"), QStringLiteral("10:00"), false, QStringLiteral("TReceipt.print: orderList is empty")},
    };
    for (const auto& c : cases) {
        TReceipt receipt(&main);
        // Without this line the receipt has no section and the order list stays empty.
        if (c.section) {
            TProductPrice p = TCheckoutTestFrame::Money(1);
            receipt.AddItem(&main.labFormat, QStringLiteral("x"), p, 1);
        }
        // Set even when empty: the constructor has filled in the current date and time, which
        // would hide the case.
        receipt.Setdate(c.date);
        receipt.Sethour(c.hour);
        try {
            receipt.print(printer);
            // Reached only when print returned normally; it records a failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error: " << c.message.toStdString();
        } catch (const std::exception& ex) {
            EXPECT_EQ(ExceptionMessage(ex), c.message);
        }
    }
    EXPECT_EQ(printer.DocumentsPrinted(), 0);
    EXPECT_FALSE(QFile::exists(pdfPath()));
}

// The page width is checked inside the document, unlike the date, hour and sections, so this
// failure has to abort a document already begun.
TEST_F(ReceiptPrintTest, ZeroPageWidthFailsAfterTheDocumentBegan)
{
    // Narrower than one dot at 203 dpi.
    printer.SetActivePrinter(printer.AddFilePrinter(QStringLiteral("receipt"), pdfPath(),
                                                    QPageSize(QSizeF(0.05, 100), QPageSize::Millimeter,
                                                              QStringLiteral("strip"), QPageSize::ExactMatch),
                                                    203, kOther));
    // 0.05 mm are about 0.4 dots. Should the printer round that up to a dot, the expected error
    // could not occur, so the setup is checked first.
    ASSERT_LT(printer.PageWidth(), 1) << "the paper is not narrow enough for this test";
    TReceipt receipt(&main);
    fillSmall(receipt);
    try {
        receipt.print(printer);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& ex) {
        EXPECT_EQ(ExceptionMessage(ex), QStringLiteral("TReceipt.print: invalid page width returned by printer driver"));
    }
    // The begun document was aborted: the printer is free again and counts nothing as printed.
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.DocumentsPrinted(), 0);
}

// One case for each path: both steps (1000 x 500 to 384 x 192 to 240 x 120), the width alone,
// neither, and the height alone. The 100 x 50 picture shows that nothing is enlarged.
TEST(ReceiptLogoTest, FittedIntoTheWidthThenTheHeightLimit)
{
    struct {
        QSizeF picture;
        float width, limit;
        QSizeF fitted;
    } cases[] = {
        {{1000, 500}, 384, 120, {240, 120}},
        {{1000, 100}, 384, 120, {384, 38.4}},
        {{100, 50}, 384, 120, {100, 50}},
        {{100, 600}, 384, 120, {20, 120}},
    };
    for (const auto& c : cases) {
        const QSizeF got = TReceipt::FitLogo(c.picture, c.width, c.limit);
        EXPECT_NEAR(got.width(), c.fitted.width(), 1e-3);
        EXPECT_NEAR(got.height(), c.fitted.height(), 1e-3);
    }
}

// The picture is the two-step case of the fitting, so on 384 dots its box is 240 x 120 and starts
// at (384 - 240) / 2 = 72.
TEST_F(ReceiptPrintTest, LogoOnThePaperAndAnUnreadableOne)
{
    addPrinter(kNpi);
    main.config.receiptCopies = 1;
    QImage logo(1000, 500, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(logoPath));
    main.config.receiptLogoPath = logoPath;
    {
        TTracedReceipt receipt(&main);
        fillSmall(receipt);
        receipt.print(printer);
        // The top is compared with itself because it depends on font heights; the check against
        // the hour line below covers it.
        EXPECT_EQ(receipt.LogoBox(), QRectF(72, receipt.LogoBox().top(), 240, 120));
        // Date, time and a gap above it; the customer lines below.
        const auto* hour = receipt.Find(QStringLiteral("10:00:00"));
        ASSERT_NE(hour, nullptr);
        // 16 is the gap of two millimetres at 203 dpi.
        EXPECT_NEAR(receipt.LogoBox().top(), hour->box.bottom() + 16, 0.01);
    }
    QFile bad(dir.filePath(QStringLiteral("bad.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file exists but cannot be decoded, so the loading itself has to fail.
    bad.write("not a picture");
    bad.close();
    main.config.receiptLogoPath = bad.fileName();
    // Capturing starts after the good logo was printed, so the count covers the bad one alone.
    TLogCapture log;
    TTracedReceipt receipt(&main);
    fillSmall(receipt);
    EXPECT_NO_THROW(receipt.print(printer));
    EXPECT_TRUE(receipt.LogoBox().isEmpty());
    // One document for each logo: the unreadable picture costs the receipt its logo, not its
    // printing.
    EXPECT_EQ(printer.DocumentsPrinted(), 2);
    EXPECT_EQ(log.Count(QStringLiteral("receipt logo not readable")), 1) << log.Text().toStdString();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("ERROR")));
}

// The demonstration receipt on paper: the PNG of its PDF against the golden,
// each section's bar code read back to its number, the lines in order.
TEST_F(ReceiptPrintTest, DemonstrationReceiptOnPaper)
{
    // A missing tool fails the test instead of skipping it.
    for (const char* tool : {"zbarimg", "pdftoppm", "pdftotext"})
        ASSERT_FALSE(ScanTools::Tool(QString::fromLatin1(tool)).isEmpty()) << tool << " missing: run scripts/setup.sh";
    addPrinter(kNpi);
    main.config.receiptCopies = 1;
    main.photographerName = QStringLiteral("Studio Lumen");
    TTracedReceipt receipt(&main);
    FillDemonstrationReceipt(main, receipt);
    receipt.print(printer);
    ASSERT_EQ(printer.DocumentsPrinted(), 1);

    // Rendered at the printer's own 203 dpi, so a pixel of the image corresponds to a dot of the
    // page.
    const QStringList pngs = ScanTools::PdfToPngs(pdfPath(), dir.filePath(QStringLiteral("page")), 203);
    ASSERT_EQ(pngs.size(), 1);
    QStringList read = ScanTools::DecodeCode128(pngs[0]);
    // Sorted so that the comparison does not depend on the order in which the decoder reports the
    // codes.
    read.sort();
    EXPECT_EQ(read,
              (QStringList{QStringLiteral("A-77"), QStringLiteral("K-1001"), QStringLiteral("L-0042"), QStringLiteral("M-5")}));
    const QImage page(pngs[0]);
    const TGoldenCheck golden = CheckGolden(page, QStringLiteral(LC_TESTDATA_DIR "/goldens/demo_receipt_paper.png"),
                                            dir.path(), 40, 0.01);
    EXPECT_TRUE(golden.Matched) << golden.Message.toStdString();

    const QStringList lines = ScanTools::PdfText(pdfPath());
    // Index of the first line that begins with the text, or -1. Matching the beginning keeps
    // "Sub-total" from being taken for "Total".
    const auto at = [&](const QString& start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return i;
        return -1;
    };
    const int date = at(QStringLiteral("Tuesday 5 March 2024"));
    const int name = at(QStringLiteral("Mr./Ms.Ada Lovelace"));
    const int number = at(QStringLiteral("K-1001"));
    const int disc = at(QStringLiteral("Disc"));
    const int express = at(QStringLiteral("Express development costs"));
    const int total = at(QStringLiteral("Total"));
    const int shop = at(QStringLiteral("Studio Lumen"));
    const int notice = at(QStringLiteral("When there are multiple storage media"));
    // Only the date needs the test against -1: a later text that is missing would be -1 too and
    // break the rising chain.
    EXPECT_TRUE(date >= 0 && date < name && name < number && number < disc && disc < express && express < total &&
                total < shop && shop < notice)
        << lines.join(QLatin1Char('\n')).toStdString();
}

// Inclusive tax puts the fees above the total and the tax in brackets below it; exclusive tax puts
// tax and fees between the total and the receipt total.
TEST_F(ReceiptPrintTest, TotalsLineOrderByTaxMode)
{
    ASSERT_FALSE(ScanTools::Tool(QStringLiteral("pdftotext")).isEmpty()) << "pdftotext missing: run scripts/setup.sh";
    addPrinter(kNpi);
    main.config.receiptCopies = 1;
    struct {
        TCheckoutTestFrame::TTax tax;
        QStringList order;
    } cases[] = {
        {TCheckoutTestFrame::TTax::Inclusive,
         {QStringLiteral("Shipping Fees"), QStringLiteral("Handling Fees"), QStringLiteral("Total"),
          QStringLiteral("(Inclusive tax 20.00%)")}},
        {TCheckoutTestFrame::TTax::Exclusive,
         {QStringLiteral("Total"), QStringLiteral("Tax    20.00%"), QStringLiteral("Shipping Fees"),
          QStringLiteral("Handling Fees"), QStringLiteral("Receipt Total")}},
    };
    for (const auto& c : cases) {
        main.SetTax(c.tax, 20);
        TReceipt receipt(&main);
        fillSmall(receipt);
        // Both fees must be above zero, since a fee of zero gets no line and would be missing from
        // the order.
        receipt.SetshippingCosts(TMoney::FromUnits(4));
        receipt.SetfdpcCosts(TMoney::FromDouble(1.5));
        receipt.print(printer);
        // The text tool does not keep runs of blanks.
        QStringList seen;
        // Walks the lines from the top and notes each expected label once, where it first appears.
        // The blank after the label requires something to follow on the same line, normally the
        // amount.
        for (const QString& line : ScanTools::PdfText(pdfPath()))
            for (const QString& label : c.order)
                if (line.simplified().startsWith(label.simplified() + QLatin1Char(' ')) && !seen.contains(label))
                    seen << label;
        // Compares order and completeness at once: a missing label shortens the list.
        EXPECT_EQ(seen, c.order) << ScanTools::PdfText(pdfPath()).join(QLatin1Char('\n')).toStdString();
    }
}

// Goes through the footer's cases on one frame, changing its addresses and order between the
// receipts: the shop's own address, another main address, a known collecting shop, an unknown one,
// and postal shipping.
TEST_F(ReceiptPrintTest, FooterShopNameAndCollectingShop)
{
    addPrinter(kNpi);
    main.config.receiptCopies = 1;
    // The same id and no display name: the company name.
    {
        TTracedReceipt receipt(&main);
        fillSmall(receipt);
        receipt.print(printer);
        EXPECT_NE(receipt.Find(QStringLiteral("Lumacraft Photo SARL")), nullptr);
        EXPECT_NE(receipt.Find(QStringLiteral("12 rue des Arts")), nullptr);
        EXPECT_NE(receipt.Find(QStringLiteral("Bat. B 2nd floor")), nullptr);
        EXPECT_NE(receipt.Find(QStringLiteral("69001 Lyon")), nullptr);
    }
    // Another main address: its own label and lines.
    Adresse2 other;
    // An id other than the photographer's, so the address is shown under its own label instead of
    // the shop's name.
    other.SetId(12);
    other.SetLibelle(QStringLiteral("Kiosk account"));
    other.SetRue(QStringLiteral("1 place Bellecour"));
    main.homeShown = &other;
    {
        TTracedReceipt receipt(&main);
        fillSmall(receipt);
        receipt.print(printer);
        EXPECT_NE(receipt.Find(QStringLiteral("Kiosk account")), nullptr);
        EXPECT_EQ(receipt.Find(QStringLiteral("Lumacraft Photo SARL")), nullptr);
        EXPECT_EQ(receipt.Find(QStringLiteral("12 rue des Arts")), nullptr);
    }
    // Back to the frame's own address before the collecting-shop cases; the pointer would
    // otherwise still lead to the local one.
    main.homeShown = &main.home;
    // A collecting shop among the other shops, one that does not exist.
    auto alt = std::make_unique<Adresse2>();
    alt->SetId(30);
    alt->SetLibelle(QStringLiteral("Shop Part-Dieu"));
    alt->SetRue(QStringLiteral("17 rue du Docteur Bouchut"));
    main.altShops.Add(std::move(alt));
    // 30 is the id just added to the other shops and differs from the main address, which would
    // otherwise suppress the block.
    main.order.SetAltShopID(30);
    {
        TTracedReceipt receipt(&main);
        fillSmall(receipt);
        receipt.print(printer);
        const auto* heading = receipt.Find(QStringLiteral("**** Receive Shop ****"));
        const auto* label = receipt.Find(QStringLiteral("Shop Part-Dieu"));
        ASSERT_TRUE(heading && label);
        EXPECT_LT(heading->box.top(), label->box.top());
        EXPECT_NE(receipt.Find(QStringLiteral("17 rue du Docteur Bouchut")), nullptr);
    }
    // No address has the id 31. The print must still finish, without the heading and with one log
    // entry.
    main.order.SetAltShopID(31);
    TLogCapture log;
    TTracedReceipt receipt(&main);
    fillSmall(receipt);
    receipt.print(printer);
    EXPECT_EQ(receipt.Find(QStringLiteral("**** Receive Shop ****")), nullptr);
    EXPECT_EQ(log.Count(QStringLiteral("TReceipt.printFooter: receive shop id 31 not found")), 1);
    EXPECT_TRUE(log.Text().contains(QStringLiteral("FATAL")));
    // Shipped by post: no collecting shop at all.
    main.order.SetPostalShipping(true);
    TTracedReceipt posted(&main);
    fillSmall(posted);
    posted.print(printer);
    // The order still carries the unknown id 31, yet the count stays at 1: for a posted order the
    // shop is not even looked up.
    EXPECT_EQ(log.Count(QStringLiteral("receive shop id")), 1);
}

TEST_F(ReceiptPrintTest, JapaneseAddressBlock)
{
    addPrinter(kNpi);
    main.config.receiptCopies = 1;
    main.japanAddressStyle = true;
    // With one complement empty and the other filled, the expected list shows that empty extra
    // parts get no line.
    main.photographerAddress.SetComplementAdresse2(QString());
    TTracedReceipt receipt(&main);
    fillSmall(receipt);
    receipt.print(printer);
    QStringList after;
    bool started = false;
    // Collects everything drawn after the shop's name, down to the end of the receipt, so an
    // unexpected line after the telephone number would fail the comparison too.
    for (const auto& t : receipt.texts) {
        if (t.text == QStringLiteral("Lumacraft Photo SARL"))
            started = true;
        else if (started)
            after << t.text;
    }
    EXPECT_EQ(after, (QStringList{QStringLiteral("69001"), QStringLiteral("Lyon"), QStringLiteral("12 rue des Arts"),
                                  QStringLiteral("Bat. B"), QStringLiteral("04 78 00 00 00")}));
}

// The number is not an empty string, so printOrders does enter the bar code block and the refusal
// happens inside its try.
TEST_F(ReceiptPrintTest, BarCodeFailureIsLoggedAndTheBlockGoesOn)
{
    addPrinter(kNpi);
    main.config.receiptCopies = 1;
    TLogCapture log;
    TTracedReceipt receipt(&main);
    fillSmall(receipt);
    // Blank once made into the bar code's text: the encoder refuses it.
    receipt.getPrintOrder()->Setnumber(QStringLiteral("   "));
    receipt.print(printer);
    // barCodeDrawn is called after the encoding, so a refused number leaves no trace here.
    EXPECT_TRUE(receipt.barCodes.empty());
    EXPECT_EQ(log.Count(QStringLiteral("TReceipt.printOrders/barcode")), 1);
    // The priced line and the sub-total come after the bar code in the section, so finding them
    // shows that the printing went on.
    EXPECT_NE(receipt.Find(QStringLiteral("Print 10x15")), nullptr);
    EXPECT_NE(receipt.Find(QStringLiteral("Sub-total")), nullptr);
}

} // namespace
