/*
 * Keeps a list of print devices, one of them active, and prints documents in two stages. From
 * BeginDoc on, each page is recorded into its own QPicture through the canvas; EndDoc replays the
 * pictures on the active QPrinter, so Abort only has to discard recordings. Copies, paper and
 * active printer cannot be changed while a document is open. The list owns the devices, and
 * fActive merely points at one of them.
 */
#include "platform/print/printer.h"

#include "foundation/texts/format.h"
#include "platform/graphics/canvas.h"

#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

TPrinterDevice::TPrinterDevice(const QString& title, const QString& driverName,
                               std::unique_ptr<QPrinter> printer, const QString& outputFileName)
    : fTitle(title), fDriverName(driverName), fPrinter(std::move(printer)), fOutputFileName(outputFileName)
{
}

TPrinterDevice::~TPrinterDevice() = default;

TPrinter::TPrinter(TSystemPrinters systemPrinters)
{
    if (systemPrinters != WithSystemPrinters)
        return;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        fPrinters.push_back(std::unique_ptr<TPrinterDevice>(
            new TPrinterDevice(info.printerName(), info.makeAndModel(), std::move(printer), QString())));
        if (info.printerName() == defaultName)
            fActive = fPrinters.back().get();
    }
    // Without a listed default the first printer becomes active. With no printers at all fActive
    // stays null, and whatever needs a printer throws in activeQPrinter().
    if (!fActive && !fPrinters.empty())
        fActive = fPrinters.front().get();
}

TPrinter::~TPrinter() = default;

TPrinter& TPrinter::Printer()
{
    static TPrinter service;
    return service;
}

TPrinterDevice* TPrinter::Printers(int index) const
{
    if (index < 0 || index >= Count())
        throw EArgumentOutOfRangeException(
            FormatText(QStringLiteral("TPrinter.Printers: index %d out of range"), {index}));
    return fPrinters[size_t(index)].get();
}

// The pointer is only compared with the listed ones, so null or a foreign device ends in the
// exception and the active printer stays as it was.
void TPrinter::SetActivePrinter(TPrinterDevice* printer)
{
    checkNotPrinting("SetActivePrinter");
    for (const auto& p : fPrinters) {
        if (p.get() == printer) {
            fActive = printer;
            return;
        }
    }
    throw EPrinter(QStringLiteral("TPrinter.SetActivePrinter: not a printer of this service"));
}

// Two passes, so that a full title anywhere in the list wins over a match on the last part. For
// "\\server\Laser" the last separator is at index 8, and the text from 9 on, "Laser", matches
// "laser".
TPrinterDevice* TPrinter::FindPrinterById(const QString& printerId) const
{
    for (const auto& p : fPrinters)
        if (p->Title().compare(printerId, Qt::CaseInsensitive) == 0)
            return p.get();
    // "\\server\name" or "ipp://host/printers/name": the name the format gives may be the last part.
    for (const auto& p : fPrinters) {
        const QString& title = p->Title();
        const qsizetype cut = std::max(title.lastIndexOf(QLatin1Char('\\')), title.lastIndexOf(QLatin1Char('/')));
        if (cut >= 0 && title.mid(cut + 1).compare(printerId, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

void TPrinter::SetActivePrinterById(const QString& printerId)
{
    TPrinterDevice* found = FindPrinterById(printerId);
    if (!found)
        throw Exception(FormatText(QStringLiteral("Printer not found (%s)"), {printerId}));
    SetActivePrinter(found);
}

TPrinterDevice* TPrinter::AddFilePrinter(const QString& title, const QString& outputFileName,
                                         const QPageSize& pageSize, int dotsPerInch,
                                         const QString& driverName)
{
    if (outputFileName.isEmpty() || !pageSize.isValid() || dotsPerInch <= 0)
        throw EArgumentException(QStringLiteral("TPrinter.AddFilePrinter: invalid file, paper or resolution"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(outputFileName);
    printer->setResolution(dotsPerInch);
    printer->setPageSize(pageSize);
    // No margins and full-page mode make the paint rectangle the whole sheet, which PageWidth and
    // PageHeight then report: Letter paper at 300 dpi is 2550 dots wide.
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer->setFullPage(true);
    printer->setDocName(title);
    fPrinters.push_back(std::unique_ptr<TPrinterDevice>(new TPrinterDevice(title, driverName, std::move(printer), outputFileName)));
    // The first printer added becomes active if there was none; later ones leave the choice alone.
    if (!fActive)
        fActive = fPrinters.back().get();
    return fPrinters.back().get();
}

void TPrinter::SetCopies(int copies)
{
    checkNotPrinting("SetCopies");
    if (copies < 1)
        throw EArgumentOutOfRangeException(
            FormatText(QStringLiteral("TPrinter.SetCopies: %d copies"), {copies}));
    fCopies = copies;
}

QPageSize TPrinter::PageSize() const
{
    return activeQPrinter().pageLayout().pageSize();
}

void TPrinter::SetPageSize(const QPageSize& pageSize)
{
    checkNotPrinting("SetPageSize");
    if (!activeQPrinter().setPageSize(pageSize))
        throw EPrinter(FormatText(QStringLiteral("TPrinter.SetPageSize: %s refuses the paper %s"),
                                  {fActive->Title(), pageSize.name()}));
}

// The driver name must match exactly, case included, unlike the printer titles in FindPrinterById.
bool TPrinter::ReceiptPrinterDriverCapped(const QString& driverName)
{
    static const QStringList capped = {QStringLiteral("NPI Integration Driver"),
                                       QStringLiteral("NPI NP Series Integration Driver"),
                                       QStringLiteral("NPI ExD NP-T200")};
    return capped.contains(driverName, Qt::CaseSensitive);
}

// Width in dots at the printer's resolution, cut to the receipt maximum only for the listed
// drivers and only when wider. The height is not capped.
int TPrinter::PageWidth() const
{
    const QPrinter& p = activeQPrinter();
    const int width = p.pageLayout().paintRectPixels(p.resolution()).width();
    if (width > ReceiptPrinterMaxWidth && ReceiptPrinterDriverCapped(fActive->DriverName()))
        return ReceiptPrinterMaxWidth;
    return width;
}

int TPrinter::PageHeight() const
{
    const QPrinter& p = activeQPrinter();
    return p.pageLayout().paintRectPixels(p.resolution()).height();
}

int TPrinter::DotsPerInch() const
{
    return activeQPrinter().resolution();
}

void TPrinter::BeginDoc()
{
    checkNotPrinting("BeginDoc");
    // Called only for its exception: without a printer it throws before fPrinting is set, so no
    // document is left half open.
    activeQPrinter();
    fPrinting = true;
    startPage();
}

void TPrinter::NewPage()
{
    if (!fPrinting)
        throw EPrinter(QStringLiteral("TPrinter.NewPage: no document open"));
    closePage();
    startPage();
}

void TPrinter::EndDoc()
{
    if (!fPrinting)
        throw EPrinter(QStringLiteral("TPrinter.EndDoc: no document open"));
    closePage();
    // The pages are moved out before dropDocument() clears fPages. The document is closed from
    // here on, so a failure below loses its pages but leaves BeginDoc usable.
    std::vector<std::unique_ptr<QPicture>> pages = std::move(fPages);
    dropDocument();

    QPrinter& printer = activeQPrinter();
    // With 3 copies, a printer that makes copies itself gets a count of 3 and one round; another
    // gets a count of 1 and the whole document three times, pages in order 1, 2, 1, 2, 1, 2.
    const bool printerMakesCopies = printer.supportsMultipleCopies();
    printer.setCopyCount(printerMakesCopies ? fCopies : 1);
    const int rounds = printerMakesCopies ? 1 : fCopies;
    QPainter painter;
    if (!painter.begin(&printer))
        throw EPrinter(FormatText(QStringLiteral("TPrinter.EndDoc: the printer %s refused the document"),
                                  {fActive->Title()}));
    bool first = true;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& page : pages) {
            // painter.begin() has already opened the first sheet. The flag lives outside both
            // loops, so later rounds start on a new sheet too.
            if (!first && !printer.newPage()) {
                painter.end();
                throw EPrinter(FormatText(QStringLiteral("TPrinter.EndDoc: the printer %s refused a page"),
                                          {fActive->Title()}));
            }
            first = false;
            // A picture is scaled from its own resolution to the device's on
            // replay; the page was drawn in printer dots already.
            painter.save();
            // With a picture at 96 dpi and a printer at 600, replay enlarges by 6.25 and this
            // scale of 0.16 cancels it. The casts prevent an integer division to 0, and save and
            // restore keep the factor from building up from page to page.
            painter.scale(double(page->logicalDpiX()) / printer.logicalDpiX(),
                          double(page->logicalDpiY()) / printer.logicalDpiY());
            painter.drawPicture(0, 0, *page);
            painter.restore();
        }
    }
    if (!painter.end())
        throw EPrinter(FormatText(QStringLiteral("TPrinter.EndDoc: the printer %s failed to print the document"),
                                  {fActive->Title()}));
    ++fDocumentsPrinted;
}

// Unlike EndDoc, does not throw when no document is open.
void TPrinter::Abort()
{
    if (fPrinting && fPagePainter)
        fPagePainter->end();
    dropDocument();
}

// The reference is good only until NewPage, EndDoc or Abort, as each page has a canvas of its own.
TCanvas& TPrinter::Canvas()
{
    if (!fPrinting || !fCanvas)
        throw EPrinter(QStringLiteral("TPrinter.Canvas: no document open"));
    return *fCanvas;
}

QPrinter& TPrinter::activeQPrinter() const
{
    if (!fActive)
        throw EPrinter(QStringLiteral("TPrinter: no printer"));
    return *fActive->fPrinter;
}

void TPrinter::checkNotPrinting(const char* operation) const
{
    if (fPrinting)
        throw EPrinter(FormatText(QStringLiteral("TPrinter.%s: a document is open"), {QString::fromLatin1(operation)}));
}

void TPrinter::startPage()
{
    fPages.push_back(std::make_unique<QPicture>());
    fPagePainter = std::make_unique<QPainter>();
    if (!fPagePainter->begin(fPages.back().get())) {
        // One page that cannot start discards the whole document, earlier pages included.
        dropDocument();
        throw EPrinter(QStringLiteral("TPrinter: cannot start a page"));
    }
    fPagePainter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                                 | QPainter::TextAntialiasing);
    fCanvas = std::make_unique<TCanvas>(fPagePainter.get());
}

void TPrinter::closePage()
{
    // The canvas was given the painter's raw pointer, so it goes first. Ending the painter then
    // completes the recording for replay.
    fCanvas.reset();
    if (fPagePainter)
        fPagePainter->end();
    fPagePainter.reset();
}

void TPrinter::dropDocument()
{
    fCanvas.reset();
    fPagePainter.reset();
    // Cleared after the painter is gone, since an active painter still draws on the last picture.
    fPages.clear();
    fPrinting = false;
}
