/*
 * Runs the direct print from an order to finished PDF files. The fixture builds one laboratory
 * format and two station formats, and gives the printer service file printers that write into a
 * temporary folder. The tests add products and pictures to the order, send it, and then inspect
 * the PDFs, the page pictures and the state of the printer service.
 */
#include "order/print/direct_print.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tools/jfif_check.h"
#include "labservice/contract/records.h"
#include "order/images/print_group.h"
#include "order/images/testsupport/picture_fixtures.h"
#include "order/products/print_product.h"
#include "order/testsupport/order_test_main_frame.h"
#include "platform/print/printer.h"
#include "platform/print/testsupport/pdf_summary.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>

namespace {

// An order with prints for the laboratory and for two station printers.
class DirectPrintOrder : public ::testing::Test
{
protected:
    DirectPrintOrder() : main(dir.path())
    {
        // SendDirectPrint insists on the main thread and waits there while a worker renders, so
        // the test's thread is registered as that thread.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        pages = dir.filePath(QStringLiteral("pages"));
        QDir().mkpath(pages);
        for (Tirage2* t : {&lab, &dnp, &mitsu}) {
            t->SetLargeur(10);
            t->SetLongueur(15);
            t->SetChannel(0);
        }
        // lab gets no station printer, which keeps its entries out of the direct print; the other
        // two get a printer id and a system name.
        lab.SetId(1);
        dnp.SetId(2);
        dnp.SetImprimanteBorneId(7);
        // The name must equal that of a printer added below, since the job selects its printer by
        // it.
        dnp.SetImprimanteBorneNomWindows(QStringLiteral("DNP DS-RX1"));
        mitsu.SetId(3);
        mitsu.SetImprimanteBorneId(8);
        mitsu.SetImprimanteBorneNomWindows(QStringLiteral("Mitsubishi"));
        // No job names this printer. It is the one active before the print, so it shows both that
        // the selection is set back and that nothing was printed on it by mistake.
        office = printer.AddFilePrinter(QStringLiteral("Office"), dir.filePath("office.pdf"), QPageSize(QPageSize::A4), 72);
        printer.AddFilePrinter(QStringLiteral("DNP DS-RX1"), dir.filePath("dnp.pdf"),
                               QPageSize(QSizeF(100, 150), QPageSize::Millimeter), 100);
        printer.AddFilePrinter(QStringLiteral("Mitsubishi"), dir.filePath("mitsu.pdf"),
                               QPageSize(QSizeF(100, 150), QPageSize::Millimeter), 100);
    }

    // Returns the picture the order really uses, which need not be the one created here. Ownership
    // passes to the order only if it kept the new object; otherwise the unique_ptr frees it on
    // return.
    TOrderImageBase* picture(TTirageProduct* prod, const QString& name)
    {
        auto img = std::make_unique<TStubPicture>(QStringLiteral("C:\\photos\\") + name + QStringLiteral(".jpg"),
                                                WriteTestJpeg(dir.filePath(name + QStringLiteral(".jpg")), 90, 60));
        TOrderImageBase* got = prod->ImageUsedAdd(img.get());
        if (got == img.get())
            (void)img.release(); // the order's now
        return got;
    }

    // Declared first because main is constructed from its path; it is also destroyed last, after
    // the printers that write into it.
    QTemporaryDir dir;
    QString pages;
    TOrderTestMainFrame main;
    Tirage2 lab, dnp, mitsu;
    TPrinter printer{TPrinter::WithoutSystemPrinters};
    TPrinterDevice* office = nullptr;
};

TEST_F(DirectPrintOrder, TheStationEntriesArePrintedInGroupOrderOnTheirFormatsPrinter)
{
    TPrintOrder& order = *main.GetOrder();
    TTirageProduct* atLab = order.TirageProductAdd(&lab, 1);
    TTirageProduct* onDnp = order.TirageProductAdd(&dnp, 3);
    TTirageProduct* onMitsu = order.TirageProductAdd(&mitsu, 1);
    TOrderImageBase* beach = picture(onDnp, QStringLiteral("beach"));
    // The same picture object goes to three products, so it is printed on two printers while its
    // page picture has one name.
    onMitsu->ImageUsedAdd(beach);
    atLab->ImageUsedAdd(beach);
    picture(atLab, QStringLiteral("forest"));
    ASSERT_FALSE(atLab->IsDirectPrint());
    ASSERT_TRUE(onDnp->IsDirectPrint());

    // Building the jobs renders and prints nothing; SendDirectPrint below builds its own list from
    // the order.
    const std::vector<TDirectPrintJob> jobs = TDirectPrint::OrderJobs(&main, order);
    // Four entries are in the order, and the two of the laboratory are left out. The rest follow
    // the order in which their products were added.
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].PrinterName, QStringLiteral("DNP DS-RX1"));
    EXPECT_EQ(jobs[0].Quantity, 3);
    EXPECT_EQ(jobs[0].ImageLabelWithoutExtension, QStringLiteral("beach"));
    EXPECT_EQ(jobs[1].PrinterName, QStringLiteral("Mitsubishi"));
    EXPECT_EQ(jobs[1].Quantity, 1);

    SendDirectPrint(order, pages, printer);
    EXPECT_EQ(printer.ActivePrinter(), office);
    EXPECT_EQ(printer.Copies(), 1);
    const TPdfSummary d = TPdfSummary::Of(dir.filePath("dnp.pdf"));
    // Three pages come from a quantity of 3 on a single job, not from three jobs.
    ASSERT_EQ(d.PageCount(), 3u);
    // The tolerance allows for paper sizes held in points: 283 whole points are about 99.84 mm,
    // not 100.
    EXPECT_NEAR(TPdfSummary::Mm(d.Pages[0].PaperInPoints.width()), 100, 0.5);
    EXPECT_NEAR(TPdfSummary::Mm(d.Pages[0].PaperInPoints.height()), 150, 0.5);
    ASSERT_FALSE(d.Pages[0].DrawnImages.empty());
    EXPECT_EQ(TPdfSummary::Of(dir.filePath("mitsu.pdf")).PageCount(), 1u);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("office.pdf")));
    // One page picture per source picture; the laboratory's picture has none.
    EXPECT_EQ(QDir(pages).entryList(QDir::Files), QStringList{QStringLiteral("beach.jpg")});
    EXPECT_TRUE(TJFIFchecker::IsImageOk(QDir(pages).filePath(QStringLiteral("beach.jpg"))));
}

TEST_F(DirectPrintOrder, AnOrderForTheLaboratoryOnlyPrintsNothing)
{
    TPrintOrder& order = *main.GetOrder();
    TTirageProduct* atLab = order.TirageProductAdd(&lab, 2);
    picture(atLab, QStringLiteral("forest"));
    // With no jobs SendDirectPrint returns before it creates a worker or touches a printer, so
    // neither a page picture nor a PDF may appear.
    EXPECT_TRUE(TDirectPrint::OrderJobs(&main, order).empty());
    // Through the order itself, on the process-wide printer service.
    order.SendDirectPrint(pages);
    EXPECT_TRUE(QDir(pages).entryList(QDir::Files).isEmpty());
    for (const char* f : {"office.pdf", "dnp.pdf", "mitsu.pdf"})
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QString::fromLatin1(f))));
}

} // namespace
