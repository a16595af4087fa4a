#pragma once

#include "foundation/texts/exceptions.h"

#include <QPageSize>
#include <QString>
#include <memory>
#include <vector>

class QPicture;
class QPrinter;
class TCanvas;

// A failure of the printer service itself (no printer, a document refused).
LC_EXCEPTION_CLASS(EPrinter, Exception);

// One printer the station can print on: a system printer (CUPS, through Qt)
// or a file printer that writes each document as a PDF file.
class TPrinterDevice
{
public:
    ~TPrinterDevice();
    TPrinterDevice(const TPrinterDevice&) = delete;
    TPrinterDevice& operator=(const TPrinterDevice&) = delete;

    // The system's name of the printer.
    const QString& Title() const { return fTitle; }
    // The driver the system names for it (CUPS's make and model); for a file
    // printer the one it was added with.
    const QString& DriverName() const { return fDriverName; }
    bool IsFilePrinter() const { return !fOutputFileName.isEmpty(); }
    const QString& OutputFileName() const { return fOutputFileName; }

private:
    friend class TPrinter;
    TPrinterDevice(const QString& title, const QString& driverName, std::unique_ptr<QPrinter> printer,
                   const QString& outputFileName);

    QString fTitle;
    QString fDriverName;
    std::unique_ptr<QPrinter> fPrinter;
    QString fOutputFileName;
};

// The printer service: a list of printers, one of them active, the number of
// copies, and one document at a time on the active printer. Main thread only.
//
// A document is spooled page by page and handed to the printer at EndDoc,
// so Abort leaves no partial job behind. A printer that cannot print copies
// itself (a file printer) gets every page once per copy.
class TPrinter
{
public:
    enum TSystemPrinters { WithSystemPrinters, WithoutSystemPrinters };

    // With the system's printers, the default one active.
    explicit TPrinter(TSystemPrinters systemPrinters = WithSystemPrinters);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The process-wide service, made on first use with the system's printers.
    static TPrinter& Printer();

    int Count() const { return int(fPrinters.size()); }
    TPrinterDevice* Printers(int index) const;

    // None only while the service has no printer at all.
    TPrinterDevice* ActivePrinter() const { return fActive; }
    // Raises for a printer of another service and while a document is open.
    void SetActivePrinter(TPrinterDevice* printer);

    // The printer whose name equals `printerId` ignoring case; else the
    // first whose last path element does (a network printer given as a
    // server path); none otherwise.
    TPrinterDevice* FindPrinterById(const QString& printerId) const;
    // Raises "Printer not found (%s)" and changes nothing when there is none.
    void SetActivePrinterById(const QString& printerId);

    // A printer writing every document it is sent to `outputFileName` as PDF,
    // with the given paper and resolution and no margins. Becomes active when
    // it is the first printer.
    TPrinterDevice* AddFilePrinter(const QString& title, const QString& outputFileName,
                                   const QPageSize& pageSize, int dotsPerInch,
                                   const QString& driverName = QString());

    // At least 1; raises while a document is open.
    int Copies() const { return fCopies; }
    void SetCopies(int copies);

    // Paper of the active printer; changing it raises while a document is open.
    QPageSize PageSize() const;
    void SetPageSize(const QPageSize& pageSize);
    // Printable area of the active printer, in printer dots. The thermal
    // receipt printers of ReceiptPrinterDriverCapped draw at most
    // ReceiptPrinterMaxWidth dots across, whatever their driver reports.
    int PageWidth() const;
    int PageHeight() const;
    int DotsPerInch() const;

    // Raises without an active printer and when a document is already open.
    void BeginDoc();
    void NewPage();
    // Hands the document to the printer; raises when it refuses it. The
    // document is closed either way.
    void EndDoc();
    // Drops the document; nothing reaches the printer.
    void Abort();
    bool Printing() const { return fPrinting; }
    // Documents handed to a printer since the service was made (a file
    // printer keeps only the last one in its file).
    int DocumentsPrinted() const { return fDocumentsPrinted; }

    // The current page, in printer dots from the top-left corner of the
    // printable area. Only while printing, and only until the next page.
    TCanvas& Canvas();

    static constexpr int ReceiptPrinterMaxWidth = 384;
    // The driver names (exact, case counts) whose page width is capped.
    static bool ReceiptPrinterDriverCapped(const QString& driverName);

private:
    QPrinter& activeQPrinter() const;
    void checkNotPrinting(const char* operation) const;
    void startPage();
    void closePage();
    void dropDocument();

    std::vector<std::unique_ptr<TPrinterDevice>> fPrinters;
    TPrinterDevice* fActive = nullptr;
    int fCopies = 1;
    bool fPrinting = false;
    int fDocumentsPrinted = 0;
    std::vector<std::unique_ptr<QPicture>> fPages;
    std::unique_ptr<class QPainter> fPagePainter;
    std::unique_ptr<TCanvas> fCanvas;
};
