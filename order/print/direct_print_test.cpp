/*
 * Runs TDirectPrint against printers that write PDF files into a temporary folder, then reads back
 * those PDFs and the kept JPEG page pictures. The fixture registers its thread as the main thread,
 * adds an office printer and two photo printers, and builds jobs whose render callback paints one
 * colour and records the size asked for. Tests hand a list of jobs and the pages folder to Print,
 * then check files, recorded sizes and the state of the printer service. The failure test sets up
 * its own printers and folder for each case, since an output path must be spoiled before its
 * printer is added.
 */
#include "order/print/direct_print.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/jfif_check.h"
#include "order/main_thread_guard.h"
#include "platform/graphics/bitmap.h"
#include "platform/print/printer.h"
#include "platform/print/testsupport/pdf_summary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <thread>

namespace {

// Station printers writing PDF; the office printer is the one active before.
class DirectPrintTest : public ::testing::Test
{
protected:
    DirectPrintTest()
    {
        // Print raises on any thread but the registered one, as the last test shows, so this has
        // to come before a job is printed.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        fPages = fDir.filePath(QStringLiteral("pages"));
        QDir().mkpath(fPages);
        // The tests never select a printer themselves; expectRestored counts on Office, the first
        // one added, being active.
        fOffice = fPrinter.AddFilePrinter(QStringLiteral("Office"), pdf("office"), QPageSize(QPageSize::A4), 72);
        fDnp = fPrinter.AddFilePrinter(QStringLiteral("DNP DS-RX1"), pdf("dnp"),
                                       QPageSize(QSizeF(100, 150), QPageSize::Millimeter), 150);
        // The name is a whole address that ends in the model. Tests ask for the bare model name
        // and must still reach this printer.
        fMitsu = fPrinter.AddFilePrinter(QStringLiteral("ipp://kiosk/printers/Mitsubishi CP-D70"), pdf("mitsu"),
                                         QPageSize(QSizeF(130, 180), QPageSize::Millimeter), 120);
    }

    QString pdf(const QString& name) const { return fDir.filePath(name + QStringLiteral(".pdf")); }

    // A job whose picture fills the page in one colour; given back as a
    // surface or as a bitmap, as pictures do.
    TDirectPrintJob job(const QString& printer, int qty, const QString& label, TAlphaColor colour,
                        bool asSurface = false)
    {
        TDirectPrintJob j;
        j.PrinterName = printer;
        j.Quantity = qty;
        j.ImageLabelWithoutExtension = label;
        j.DebugLabel = label;
        // The callback captures the fixture to record sizes, so a job must not be rendered after
        // the fixture is gone. It fills one of the two outputs and leaves the other untouched.
        j.Render = [this, colour, asSurface](qint32 w, qint32 h, std::unique_ptr<TBitmapSurface>& surface,
                                              std::unique_ptr<TKZTbitmap>& bitmap) {
            // One entry for each call: the list tells how often and at which size pages were
            // rendered, and stays empty when a job is turned away before rendering.
            fRenderedSizes.emplace_back(w, h);
            QImage img(w, h, QImage::Format_ARGB32);
            img.fill(QColor::fromRgba(colour));
            if (asSurface)
                surface = std::make_unique<TBitmapSurface>(img);
            else
                bitmap = std::make_unique<TKZTbitmap>(img);
        };
        return j;
    }

    // Whether the print went through or was refused, the service must be back on the former
    // printer, with one copy and no open document. A copy count left behind would multiply the
    // next print.
    void expectRestored()
    {
        EXPECT_EQ(fPrinter.ActivePrinter(), fOffice);
        EXPECT_EQ(fPrinter.Copies(), 1);
        EXPECT_FALSE(fPrinter.Printing());
    }

    // The pictures are one flat colour, so the middle pixel can stand for the whole page.
    static QColor centre(const QImage& img) { return img.pixelColor(img.width() / 2, img.height() / 2); }

    QTemporaryDir fDir;
    QString fPages;
    TPrinter fPrinter{TPrinter::WithoutSystemPrinters};
    TPrinterDevice* fOffice = nullptr;
    TPrinterDevice* fDnp = nullptr;
    TPrinterDevice* fMitsu = nullptr;
    std::vector<QSize> fRenderedSizes;
};

TEST_F(DirectPrintTest, EachEntryIsOneJobWithItsCopiesOnItsPrinterAtThePageSize)
{
    // The names exercise the lookup: the first differs from the printer's name in case, the second
    // is just the last part of its address. The second job also gives back a surface where the
    // first gives a bitmap.
    TDirectPrint(fPrinter).Print({job(QStringLiteral("dnp ds-rx1"), 1, QStringLiteral("IMG_0001"), TAlphaColors::Red),
                                  job(QStringLiteral("Mitsubishi CP-D70"), 3, QStringLiteral("IMG_0002"),
                                      TAlphaColors::Blue, true)},
                                 fPages);
    expectRestored();

    // Dots are millimetres / 25.4 * dpi, rounded: 100 / 25.4 * 150 = 590.6 gives 591, and 130 /
    // 25.4 * 120 = 614.2 gives 614.
    struct Expect { QString file; int pages; double wMm, hMm; QSize dots; };
    // 100 x 150 mm at 150 dpi and 130 x 180 mm at 120 dpi.
    for (const Expect& e : {Expect{pdf("dnp"), 1, 100, 150, QSize(591, 886)},
                            Expect{pdf("mitsu"), 3, 130, 180, QSize(614, 850)}}) {
        SCOPED_TRACE(e.file.toStdString());
        const TPdfSummary s = TPdfSummary::Of(e.file);
        ASSERT_TRUE(s.Read);
        ASSERT_EQ(int(s.PageCount()), e.pages);
        for (const TPdfPage& page : s.Pages) {
            // A point is about 0.35 mm, so half a millimetre lets a paper size be off by one point
            // through rounding.
            EXPECT_NEAR(TPdfSummary::Mm(page.PaperInPoints.width()), e.wMm, 0.5);
            EXPECT_NEAR(TPdfSummary::Mm(page.PaperInPoints.height()), e.hMm, 0.5);
            // The page picture, drawn at printer dots from the top-left corner, fills the paper.
            ASSERT_EQ(page.DrawnImages.size(), 1u);
            EXPECT_NEAR(TPdfSummary::Mm(page.DrawnImages[0].width()), e.wMm, 0.5);
            EXPECT_NEAR(TPdfSummary::Mm(page.DrawnImages[0].height()), e.hMm, 0.5);
            EXPECT_NEAR(page.DrawnImages[0].top(), 0, 1);
        }
        // Three copies give three images in the PDF, one to a page. This has to be an ASSERT
        // because the next lines read Images[0].
        ASSERT_EQ(int(s.Images.size()), e.pages);
        EXPECT_NEAR(s.Images[0].width(), e.dots.width(), 1);
        EXPECT_NEAR(s.Images[0].height(), e.dots.height(), 1);
    }
    // Two jobs made four pages, yet there are two renderings: copies reuse the picture of their
    // job.
    ASSERT_EQ(fRenderedSizes.size(), 2u);
    EXPECT_NEAR(fRenderedSizes[0].width(), 591, 1);
    EXPECT_NEAR(fRenderedSizes[1].height(), 850, 1);
    // A PDF here would mean that a job went to the printer that was active before instead of its
    // own.
    EXPECT_FALSE(QFileInfo::exists(pdf("office")));

    // The kept page pictures: complete JPEG files of the printed pages.
    const QString red = QDir(fPages).filePath(QStringLiteral("IMG_0001.jpg"));
    const QString blue = QDir(fPages).filePath(QStringLiteral("IMG_0002.jpg"));
    ASSERT_TRUE(TJFIFchecker::IsImageOk(red));
    ASSERT_TRUE(TJFIFchecker::IsImageOk(blue));
    EXPECT_EQ(QImage(red).size(), fRenderedSizes[0]);
    // JPEG is lossy, so the colour is held against a threshold and not an exact value.
    EXPECT_GT(centre(QImage(red)).red(), 240);
    EXPECT_GT(centre(QImage(blue)).blue(), 240);
    // One kept picture per job, not per copy, and no leftover from writing them.
    EXPECT_EQ(QDir(fPages).entryList(QDir::Files).size(), 2);
}

TEST_F(DirectPrintTest, NoStationEntriesPrintNothingAndWriteNothing)
{
    // An empty list is valid input and raises nothing. No document may be begun, as a file printer
    // would leave a PDF for it.
    TDirectPrint(fPrinter).Print({}, fPages);
    expectRestored();
    EXPECT_TRUE(QDir(fPages).entryList(QDir::Files).isEmpty());
    for (const char* name : {"office", "dnp", "mitsu"})
        EXPECT_FALSE(QFileInfo::exists(pdf(QString::fromLatin1(name))));
}

TEST_F(DirectPrintTest, TwoEntriesOfOnePictureLeaveTheLaterPageAsItsPicture)
{
    // Both jobs have the same label and therefore the same page file. Their colours and paper
    // sizes differ, which shows whose picture survived.
    TDirectPrint(fPrinter).Print({job(QStringLiteral("DNP DS-RX1"), 2, QStringLiteral("beach"), TAlphaColors::Red),
                                  job(QStringLiteral("Mitsubishi CP-D70"), 1, QStringLiteral("beach"),
                                      TAlphaColors::Blue)},
                                 fPages);
    EXPECT_EQ(TPdfSummary::Of(pdf("dnp")).PageCount(), 2u);
    EXPECT_EQ(TPdfSummary::Of(pdf("mitsu")).PageCount(), 1u);
    EXPECT_EQ(QDir(fPages).entryList(QDir::Files), QStringList{QStringLiteral("beach.jpg")});
    const QImage kept(QDir(fPages).filePath(QStringLiteral("beach.jpg")));
    // The size of the second rendering, about 614 x 850, and not the 591 x 886 of the first.
    EXPECT_EQ(kept.size(), fRenderedSizes[1]);
    EXPECT_GT(centre(kept).blue(), 240);
}

TEST_F(DirectPrintTest, PageNamesAreCleanedAndStayInTheFolder)
{
    // The label holds a step to the parent folder, a subfolder and a colon. Slashes and colon each
    // turn into an X, so that the label can only name one file in the pages folder.
    TDirectPrint(fPrinter).Print({job(QStringLiteral("DNP DS-RX1"), 1, QStringLiteral("../trip/day:1"),
                                      TAlphaColors::Green)},
                                 fPages);
    // "..XtripXdayX1.jpg": hidden on this system, but inside the folder.
    const QStringList files = QDir(fPages).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QDir(fPages).filePath(files[0]),
              TDirectPrint::PageFileName(fPages, QStringLiteral("../trip/day:1")));
    EXPECT_FALSE(files[0].contains(QLatin1Char('/')));
    EXPECT_TRUE(QDir(fDir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
}

// A failure while rendering, saving or drawing aborts that job, sets the
// printer service back and stops the print; the jobs before stay printed.
TEST_F(DirectPrintTest, AFailingJobIsAbortedAndThePrinterServiceIsSetBack)
{
    // One way for the second of three jobs to fail. The spoiling runs once the job is built but
    // before the printers are added, so it can still change the path the second printer writes to.
    struct Case
    {
        const char* name;
        // Spoils the second job, or its printer's output, or its page file.
        std::function<void(TDirectPrintJob&, QString& secondPdf, const QString& pagesFolder)> spoil;
        QString message;
        // True when the failure comes after the page picture was saved: the JPEG then stays
        // although the job was aborted.
        bool secondPageKept;
    };
    const std::vector<Case> cases = {
        {"render raises",
         [](TDirectPrintJob& j, QString&, const QString&) {
             j.Render = [](qint32, qint32, std::unique_ptr<TBitmapSurface>&, std::unique_ptr<TKZTbitmap>&) {
                 throw Exception(QStringLiteral("picture gone"));
             };
         },
         QStringLiteral("picture gone"), false},
        {"nothing rendered",
         [](TDirectPrintJob& j, QString&, const QString&) {
             // Leaves both outputs null, which Print must report with the label of the job instead
             // of printing an empty page.
             j.Render = [](qint32, qint32, std::unique_ptr<TBitmapSurface>&, std::unique_ptr<TKZTbitmap>&) {};
         },
         QStringLiteral("TPrintOrder.SendDirectPrint: no bitmap for second"), false},
        {"page picture cannot be written",
         [](TDirectPrintJob&, QString&, const QString& folder) {
             // A folder with the name of the page file blocks the saving. This is why the check
             // below asks for isFile and not for mere existence.
             QDir(folder).mkdir(QStringLiteral("second.jpg"));
         },
         QStringLiteral("Saving bitmap failed."), false},
        {"printer refuses the document",
         [](TDirectPrintJob&, QString& secondPdf, const QString&) {
             // The folder "gone" does not exist, so the PDF cannot be created. The refusal is
             // reported from EndDoc, when the page picture is already on disk.
             secondPdf = QFileInfo(secondPdf).dir().filePath(QStringLiteral("gone/second.pdf"));
         },
         QStringLiteral("TPrinter.EndDoc: the printer Second refused the document"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder and new printers for each case, so that files left by one case cannot
        // satisfy or upset the checks of the next.
        QTemporaryDir out;
        const QString pages = out.filePath(QStringLiteral("pages"));
        QDir().mkpath(pages);
        QString secondPdf = out.filePath(QStringLiteral("second.pdf"));
        // Four copies, so that a count not set back would show in the check for 1 below.
        TDirectPrintJob failing = job(QStringLiteral("Second"), 4, QStringLiteral("second"), TAlphaColors::Red);
        c.spoil(failing, secondPdf, pages);

        const QPageSize paper(QSizeF(100, 150), QPageSize::Millimeter);
        TPrinter printer(TPrinter::WithoutSystemPrinters);
        TPrinterDevice* office = printer.AddFilePrinter(QStringLiteral("Office"), out.filePath("office.pdf"),
                                                        QPageSize(QPageSize::A4), 72);
        printer.AddFilePrinter(QStringLiteral("First"), out.filePath("first.pdf"), paper, 72);
        printer.AddFilePrinter(QStringLiteral("Second"), secondPdf, paper, 72);
        printer.AddFilePrinter(QStringLiteral("Third"), out.filePath("third.pdf"), paper, 72);
        try {
            TDirectPrint(printer).Print(
                {job(QStringLiteral("First"), 2, QStringLiteral("first"), TAlphaColors::Red), failing,
                 job(QStringLiteral("Third"), 1, QStringLiteral("third"), TAlphaColors::Red)},
                pages);
            // Reached when Print returns normally; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& ex) {
            EXPECT_EQ(ex.Message(), c.message);
        }
        EXPECT_EQ(printer.ActivePrinter(), office);
        EXPECT_EQ(printer.Copies(), 1);
        EXPECT_FALSE(printer.Printing());
        // Jobs run in list order: First is complete with both copies, Second fails, and Third is
        // never started.
        EXPECT_EQ(TPdfSummary::Of(out.filePath("first.pdf")).PageCount(), 2u);
        EXPECT_TRUE(TJFIFchecker::IsImageOk(QDir(pages).filePath(QStringLiteral("first.jpg"))));
        EXPECT_FALSE(QFileInfo::exists(secondPdf));
        EXPECT_EQ(QFileInfo(QDir(pages).filePath(QStringLiteral("second.jpg"))).isFile(), c.secondPageKept);
        EXPECT_FALSE(QFileInfo::exists(out.filePath("third.pdf")));
        EXPECT_FALSE(QFileInfo::exists(QDir(pages).filePath(QStringLiteral("third.jpg"))));
    }
}

TEST_F(DirectPrintTest, AMissingPrinterStopsThePrintWithNothingChanged)
{
    try {
        // The unknown printer comes first, so its lookup fails before anything is rendered and the
        // valid second entry is not reached.
        TDirectPrint(fPrinter).Print({job(QStringLiteral("Canon Selphy"), 2, QStringLiteral("a"), TAlphaColors::Red),
                                      job(QStringLiteral("DNP DS-RX1"), 1, QStringLiteral("b"), TAlphaColors::Red)},
                                     fPages);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("Printer not found (Canon Selphy)"));
    }
    expectRestored();
    EXPECT_TRUE(fRenderedSizes.empty());
    EXPECT_FALSE(QFileInfo::exists(pdf("dnp")));
    EXPECT_TRUE(QDir(fPages).entryList(QDir::Files).isEmpty());
}

TEST_F(DirectPrintTest, AnEntryWithoutQuantityIsNotPrinted)
{
    TDirectPrint(fPrinter).Print({job(QStringLiteral("DNP DS-RX1"), 0, QStringLiteral("a"), TAlphaColors::Red)},
                                 fPages);
    expectRestored();
    // A quantity of 0 skips the entry before its picture is rendered, and without an exception.
    EXPECT_TRUE(fRenderedSizes.empty());
    EXPECT_FALSE(QFileInfo::exists(pdf("dnp")));
}

TEST_F(DirectPrintTest, OnlyTheMainThreadPrints)
{
    QString message;
    // The exception is caught inside the worker, because one that leaves a thread's function ends
    // the whole program.
    std::thread worker([&] {
        try {
            TDirectPrint(fPrinter).Print({job(QStringLiteral("DNP DS-RX1"), 1, QStringLiteral("a"), TAlphaColors::Red)},
                                         fPages);
        } catch (const Exception& ex) {
            message = ex.Message();
        }
    });
    // Joining first makes it sound to read the message the worker wrote.
    worker.join();
    EXPECT_EQ(message, MainThreadOnlyText());
    EXPECT_FALSE(QFileInfo::exists(pdf("dnp")));
}

} // namespace
