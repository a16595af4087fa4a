#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IMainFrame;
class TBitmapSurface;
class TKZTbitmap;
class TPrinter;
class TPrintOrder;

// One print entry printed on the station, as the direct print needs it.
struct TDirectPrintJob
{
    // Sets either the surface or the bitmap: the entry rendered (crop,
    // rotation, effects) for a page of that size in printer dots.
    using TRender = std::function<void(qint32 pageWidth, qint32 pageHeight,
                                       std::unique_ptr<TBitmapSurface>& surface,
                                       std::unique_ptr<TKZTbitmap>& bitmap)>;

    // The system name of the format's printer.
    QString PrinterName;
    qint32 Quantity = 0;
    // Names the page picture kept in the caller's folder.
    QString ImageLabelWithoutExtension;
    TRender Render;
    QString DebugLabel;
};

// Prints entries on the station's printers, one print job per entry, and
// keeps a JPEG copy of each page. Main thread only: the printer service
// belongs to the GUI.
class TDirectPrint
{
public:
    explicit TDirectPrint(TPrinter& printer) : fPrinter(printer) {}

    // The entries of the order printed on the station, print group by print
    // group, each group's entries in order.
    static std::vector<TDirectPrintJob> OrderJobs(IMainFrame* main, const TPrintOrder& order);

    // Stops at the first failure and raises it; the jobs before stay printed.
    // Whatever happens, the printer active before and one copy are set back.
    void Print(const std::vector<TDirectPrintJob>& jobs, const QString& PathToSave);

    // PathToSave joined with the cleaned label and ".jpg".
    static QString PageFileName(const QString& PathToSave, const QString& imageLabelWithoutExtension);

private:
    void printJob(const TDirectPrintJob& job, const QString& PathToSave);
    void printDocument(const TDirectPrintJob& job, const QString& PathToSave,
                       std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>& bitmap);

    TPrinter& fPrinter;
};

// What the order's SendDirectPrint does: every station print entry of the
// order on the process's printer service (or the one given), the page
// pictures written into PathToSave.
void SendDirectPrint(TPrintOrder& order, const QString& PathToSave);
void SendDirectPrint(TPrintOrder& order, const QString& PathToSave, TPrinter& printer);
