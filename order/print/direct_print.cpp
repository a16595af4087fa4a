/*
 * Prints each job as its own document on the printer it names and writes a JPEG of the page beside
 * it. Print runs the jobs in turn; printJob selects the printer, sets the copies and opens the
 * document, and printDocument renders, saves, draws and closes it. The printer service is shared
 * state, so printJob notes the active printer first and RestorePrinter puts it back on success and
 * on failure.
 */
#include "order/print/direct_print.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/jfif_check.h"
#include "order/main_thread_guard.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/print/printer.h"

#include <QDir>

namespace {

// Sets back what a print job changed on the printer service. Each part is
// tried on its own and a failure is logged, never raised: on the failure
// path it must not hide the print's own exception.
void RestorePrinter(TPrinter& printer, TPrinterDevice* active)
{
    try {
        if (printer.ActivePrinter() != active)
            printer.SetActivePrinter(active);
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TPrintOrder.SendDirectPrint"), ex);
    }
    // A separate try, so that the copies are reset even when selecting the earlier printer failed.
    try {
        printer.SetCopies(1);
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TPrintOrder.SendDirectPrint"), ex);
    }
}

} // namespace

void TDirectPrint::Print(const std::vector<TDirectPrintJob>& jobs, const QString& PathToSave)
{
    CheckMainThreadOnly();
    // Nothing is caught here: an exception from one job leaves the later ones unstarted.
    for (const TDirectPrintJob& job : jobs)
        printJob(job, PathToSave);
}

QString TDirectPrint::PageFileName(const QString& PathToSave, const QString& imageLabelWithoutExtension)
{
    // Only the label is cleaned, not the folder. Jobs with the same label share one file name, so
    // a picture printed on two printers leaves one page picture.
    return QDir(PathToSave).filePath(TAppTools::CleanFileName(imageLabelWithoutExtension, cfnm_Xreplace)
                                     + QStringLiteral(".jpg"));
}

void TDirectPrint::printJob(const TDirectPrintJob& job, const QString& PathToSave)
{
    if (job.Quantity <= 0) {
        // Nothing ordered: printing one copy would give away a print.
        LogWarnFmt(QStringLiteral("TPrintOrder.SendDirectPrint: %s skipped, quantity %d"),
                   {job.DebugLabel, job.Quantity});
        return;
    }
    // Must be read before the job's printer is selected, or there would be nothing to go back to.
    TPrinterDevice* const active = fPrinter.ActivePrinter();
    // Raises with nothing changed when the station has no such printer.
    fPrinter.SetActivePrinterById(job.PrinterName);

    // Declared outside the try so that both paths can release the page before the printer is set
    // back.
    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    try {
        // The copies are set before the document begins; the page is drawn once, whatever the
        // quantity.
        fPrinter.SetCopies(job.Quantity);
        fPrinter.BeginDoc();
        try {
            printDocument(job, PathToSave, surface, bitmap);
        } catch (...) {
            try {
                fPrinter.Abort();
            } catch (const std::exception& ex) {
                LogFatal(QStringLiteral("TPrintOrder.SendDirectPrint/Abort"), ex);
            }
            // The handler for a failed Abort has ended by now, so this raises the print's own
            // exception again, not the one from Abort.
            throw;
        }
    } catch (...) {
        surface.reset();
        bitmap.reset();
        RestorePrinter(fPrinter, active);
        throw;
    }
    surface.reset();
    bitmap.reset();
    RestorePrinter(fPrinter, active);
}

void TDirectPrint::printDocument(const TDirectPrintJob& job, const QString& PathToSave,
                                 std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>& bitmap)
{
    const qint32 pageWidth = fPrinter.PageWidth();
    const qint32 pageHeight = fPrinter.PageHeight();
    // Raised with the document already open, so printJob aborts it, as it does for any failure
    // below.
    if (!job.Render)
        throw Exception(FormatText(QStringLiteral("TPrintOrder.SendDirectPrint: %s cannot be rendered"),
                                   {job.DebugLabel}));
    job.Render(pageWidth, pageHeight, surface, bitmap);
    // A bitmap wins when the renderer set both; the surface is used only in its absence and must
    // not be empty.
    if (!bitmap) {
        if (!surface || surface->IsEmpty())
            throw Exception(FormatText(QStringLiteral("TPrintOrder.SendDirectPrint: no bitmap for %s"),
                                       {job.DebugLabel}));
        bitmap = std::make_unique<TKZTbitmap>();
        bitmap->Assign(*surface);
    }

    const TKZTbitmap& page = *bitmap;
    // Saving comes before drawing, so if it raises, the document is aborted with nothing drawn on
    // it.
    TJFIFchecker::SaveToFileAndCheck(PageFileName(PathToSave, job.ImageLabelWithoutExtension),
                                     [&page](const QString& fileName) {
                                         return page.Image().save(fileName, "JPEG", 95);
                                     });

    // The same rectangle serves as source and target, so the page is not scaled here: the renderer
    // has to deliver it at the page size it was given.
    const TRectF r(0, 0, page.Width(), page.Height());
    fPrinter.Canvas().DrawBitmap(page, r, r, 1);
    fPrinter.EndDoc();
}
