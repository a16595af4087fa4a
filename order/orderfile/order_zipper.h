#pragma once

#include "order/images/order_image.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class IMainFrame;
class TOrderImageBase;

// The customer's order archive ".kzo": a zip file holding the order file as
// "order.kvo" and every picture the order uses at its root, each entry
// deflated. The order's pictures are named "kzo:\<name>" inside it, a name
// taken once per archive. Also the archive of sent orders: the order file
// of each sent order, named after its first lab order's number.
//
// One object per save or per load, used on the calling thread (the web-
// service worker). Before each progress report the running task's
// cancellation is checked (ECancel).
class TPrintOrderZipper final : public IPrintOrderZipper
{
public:
    using TProgressCb = std::function<void(IPrintOrderZipper&)>;

    TPrintOrderZipper(IMainFrame* main, TProgressCb progressCb);
    // Closes what is still open without writing it and deletes the
    // temporary order file; never raises.
    ~TPrintOrderZipper() override;
    TPrintOrderZipper(const TPrintOrderZipper&) = delete;
    TPrintOrderZipper& operator=(const TPrintOrderZipper&) = delete;

    // --- what the order's pictures call while the order file is written
    void ImageToSave(TOrderImageBase* img, QString& id, QString& label, QString& data) override;
    qint32 ProgressPercent() override;
    QString TempFilePath(const QString& name) override;
    void ZipAdd(const QString& path, const QString& nameInZip) override;

    // An existing file at `path` is replaced when the archive is closed.
    void setOutputPath(const QString& path);
    void setInputPath(const QString& path);
    // Empties the work folder and extracts every entry below it; answers the
    // extracted order file. Entries that would land outside the work folder
    // are skipped (logged).
    QString extractAll();
    // Adds the order file and writes the archive.
    void ZipClose();
    void ZipFree();

    // --- the operations the window calls
    // The current order and its pictures into a new archive at `path`.
    static void saveOrder(IMainFrame* main, const QString& path, const TProgressCb& progressCb);
    // Extracts the archive and has the main frame load its order file.
    static void loadOrder(IMainFrame* main, const QString& path, const TProgressCb& progressCb);
    // The ".kzo" extension, in any case.
    static bool isZipperFile(const QString& path);
    // Stores the current order as "<first lab order number>.kvo" in the
    // folder of archived orders (99 kept before it); answers its path.
    static QString archiveOrder(IMainFrame* main);
    // The archived order of that number, or empty.
    static QString archiveFileName(IMainFrame* main, const QString& orderNum);
    static bool archiveExists(IMainFrame* main, const QString& orderNum) { return !archiveFileName(main, orderNum).isEmpty(); }
    // Leaves 99 files, the oldest going first (by modification time, then
    // by name in natural order); failures are logged.
    static void archiveClean(IMainFrame* main);
    // How many archived orders are kept, the new one included.
    static constexpr int kArchiveLimit = 100;

private:
    struct TZip;
    void notify();
    QString workFolder() const;
    QString tempKvoPath();

    IMainFrame* fMain;
    TProgressCb fProgressCb;
    qint32 fStep = 0;
    qint32 fStepMax = 0;
    std::unique_ptr<TZip> fZipFile;
    QString fTempKvoPath;
    QHash<const TOrderImageBase*, QString> fDicoImgIn;
    // Names taken, by their case-folded form: an archive extracted on a
    // case-blind file system keeps every picture.
    QHash<QString, const TOrderImageBase*> fDicoImgZip;
};
