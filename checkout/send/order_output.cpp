/*
 * Places the lab orders of one sending in local folders and, when a package is opened, collects
 * their files in a zip archive. The path setters fill the folder fields that the getters and
 * XmlFilePath() read, and fFirstNumCmd, set by the first order, makes later ones nest below it.
 * The archive is driven by zipFileOpen(), zipFileAdd() and zipFileClose(), where a repeated open
 * moves on to the next order. SendOrdersEnd() finishes both sides in a fixed order, and
 * NewSending() clears the state for another run.
 */
#include "checkout/send/order_output.h"

#include "catalog/shopinfo/shop_info.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/file_tools.h"
#include "order/base/config_info.h"
#include "order/base/connection_mode.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

namespace {

const QString kReady = QStringLiteral("Ready");
const QString kDirect = QStringLiteral("Direct");
const QString kSubOrders = QStringLiteral("SubOrders");
const QString kData = QStringLiteral("DATA");
const QString kImage = QStringLiteral("IMAGE");
const QString kOrderTmp = QStringLiteral("order.tmp");
const QString kOrderXml = QStringLiteral("order.xml");

// QDir::filePath() returns b alone when b is absolute, so an order number must pass the plain file
// name check before it gets here.
QString join(const QString& a, const QString& b) { return QDir(a).filePath(b); }

// What the customer reads when the package cannot be written there.
[[noreturn]] void packageRefused(const QString& folder, const QString& why)
{
    LogErrorFmt(QStringLiteral("TCtrlImgSend: the order package cannot be written in %s: %s"), {folder, why});
    throw EUser(FormatText(DefaultTexts().txOrderPackageNotWritten.Text(), {folder}));
}

} // namespace

// Owns the libzip handle. Destruction discards whatever was not closed, without writing it.
struct TOrderOutput::TZipWriter {
    zip_t* zip = nullptr;
    ~TZipWriter()
    {
        if (zip)
            zip_discard(zip);
    }
};

TOrderOutput::TOrderOutput(IMainFrame* main, TShopInfoSource shopInfo) : fMain(main), fShopInfo(std::move(shopInfo)) {}

TOrderOutput::~TOrderOutput() { zipFileCancel(); }

void TOrderOutput::NewSending()
{
    zipFileCancel();
    fPathImg.clear();
    fPathXml.clear();
    fPathImgDirect.clear();
    fFirstNumCmd.clear();
    fTempLocForXml = false;
}

// ------------------------------------------------------------------ local folders

QString TOrderOutput::ordersRoot() const
{
    const QString root = fMain->Config()->CalcLocalOrdersPath();
    // An empty root would put the folders wherever the station was started.
    if (root.isEmpty())
        throw Exception(QStringLiteral("TCtrlImgSend: no local orders folder"));
    return root;
}

void TOrderOutput::SetPathOrderReadyForWithCmdNum(bool direct, const QString& number)
{
    // Repeating the main number would nest the main folder inside itself, as in
    // Ready/100/SubOrders/100.
    if (!fFirstNumCmd.isEmpty() && fFirstNumCmd == number)
        throw Exception(QStringLiteral("TCtrlImgSend.SetPathOrderReadyForWithCmdNum: unexpected context"));
    // The number may come back from a stored receipt: it names one folder.
    if (!TFileTools::IsPlainFileName(number))
        throw Exception(QStringLiteral("TCtrlImgSend.SetPathOrderReadyForWithCmdNum: invalid order number \"%1\"").arg(number));
    // Fetched before the fields are cleared: if there is no root, the exception leaves the
    // previous paths as they were.
    const QString root = ordersRoot();
    fPathImg.clear();
    fPathXml.clear();
    fPathImgDirect.clear();

    QString base = join(root, kReady);
    // With 100 as the main order, 101 goes to Ready/100/SubOrders/101; 100 itself went to
    // Ready/100.
    if (!fFirstNumCmd.isEmpty())
        base = join(join(base, fFirstNumCmd), kSubOrders);
    base = join(base, number);

    fPathXml = join(base, kData);
    // Direct pictures go to Direct/<number> even for a sub-order, outside the main folder.
    // Otherwise fPathImgDirect stays empty.
    if (direct) {
        fPathImg = join(join(root, kDirect), number);
        fPathImgDirect = fPathImg;
    } else {
        fPathImg = join(base, kImage);
    }
    TFileTools::MakeDirRec(fPathXml);
    TFileTools::MakeDirRec(fPathImg);

    // Must be worked out before fFirstNumCmd is assigned below, or the main order would never get
    // its temporary name.
    fTempLocForXml = fFirstNumCmd.isEmpty();
    // Set last, so that a folder creation that throws does not leave a main order behind and the
    // same number can be tried again.
    if (fFirstNumCmd.isEmpty())
        fFirstNumCmd = number;
}

void TOrderOutput::SetPathDirectCopies(const QString& number)
{
    if (!TFileTools::IsPlainFileName(number))
        throw Exception(QStringLiteral("TCtrlImgSend.SetPathDirectCopies: invalid order number \"%1\"").arg(number));
    // An empty path makes XmlFilePath() return an empty string. fFirstNumCmd is not touched: this
    // folder never becomes the main one.
    fPathXml.clear();
    fPathImg = join(join(ordersRoot(), kDirect), number);
    fPathImgDirect = fPathImg;
    TFileTools::MakeDirRec(fPathImg);
}

QString TOrderOutput::NextNumCmdGet()
{
    TShopInfo* shopInfo = fShopInfo ? fShopInfo() : nullptr;
    if (!shopInfo)
        throw Exception(QStringLiteral("TCtrlImgSend.NextNumCmdGet: no shop information"));
    return shopInfo->GetLastNextNumCmd(fMain, ordersRoot());
}

QString TOrderOutput::NextNumCmdGetWithPath(bool direct)
{
    const QString number = NextNumCmdGet();
    SetPathOrderReadyForWithCmdNum(direct, number);
    return number;
}

QString TOrderOutput::XmlFilePath() const
{
    if (fPathXml.isEmpty())
        return {};
    return join(fPathXml, fTempLocForXml ? kOrderTmp : kOrderXml);
}

void TOrderOutput::finalRename()
{
    // Built from fFirstNumCmd, not from fPathXml, which by now may point to the last sub-order or
    // be empty.
    const QString data = join(join(join(ordersRoot(), kReady), fFirstNumCmd), kData);
    const QString tmp = join(data, kOrderTmp);
    const QString xml = join(data, kOrderXml);
    // A main folder whose product was registered in an earlier attempt has
    // its final file already and no temporary one: nothing to move.
    if (!QFileInfo::exists(tmp) && QFileInfo(xml).isFile()) {
        LogInfoFmt(QStringLiteral("TCtrlImgSend.SendOrdersEnd: %s already final"), {xml});
        return;
    }
    // Only a temporary file without a final one is renamed. Neither file present throws here, both
    // present throws below, so an existing order.xml is never replaced.
    if (!QFileInfo(tmp).isFile())
        throw EInOutError(QStringLiteral("Cannot move file \"%1\": it does not exist").arg(tmp));
    if (QFileInfo::exists(xml))
        throw EInOutError(QStringLiteral("Cannot move file \"%1\": \"%2\" exists").arg(tmp, xml));
    if (!QFile::rename(tmp, xml))
        throw EInOutError(QStringLiteral("Cannot move file \"%1\" to \"%2\"").arg(tmp, xml));
}

void TOrderOutput::SendOrdersEnd(const std::function<void()>& generatedFileEnd, const std::function<void()>& validate)
{
    // The first exception skips the remaining steps: a failed rename leaves the package open, to
    // be discarded by NewSending() or the destructor, and validate() runs only after everything
    // before it succeeded.
    try {
        if (generatedFileEnd)
            generatedFileEnd();
        if (!fFirstNumCmd.isEmpty())
            finalRename();
        if (zipFileIsOpen())
            zipFileClose();
        if (validate)
            validate();
        LogInfo(QStringLiteral("TCtrlImgSend: Sending orders END"));
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlImgSend.SendOrdersEnd"), e);
        throw;
    }
}

// ------------------------------------------------------------------ package

QString TOrderOutput::getZipFileName(const QString& folder)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QString candidate = join(folder, QStringLiteral("Order%1.kwz").arg(today));
    // If the plain name and "(1)" both exist, the loop stops at n = 2 and returns the "(2)" name.
    // The name is only chosen, not reserved.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = join(folder, QStringLiteral("Order%1(%2).kwz").arg(today).arg(n));
    return candidate;
}

void TOrderOutput::zipFileOpen()
{
    // The first open leaves the count at 0, the second makes it 1, and so on; zipFileAdd() turns
    // it into the subfolder number.
    if (fZipFile) {
        ++fZipFileOrderCount;
        return;
    }
    QString folder = fMain->KioskOfflinePath();
    if (folder.isEmpty() || fMain->KVConnectionMode() != kcm_kioskOffline) {
        TPrintOrder* order = fMain->GetOrder();
        folder = order ? order->SendSavePath() : QString();
    } else {
        // The kiosk's own offline folder (by default one under the station's
        // temporary folder) is there from its first package on; a drive the
        // customer chose is never created.
        QDir().mkpath(folder);
    }
    if (folder.isEmpty())
        throw Exception(QStringLiteral("TCtrlImgSend.zipFileOpen: no folder for the order package"));
    // libzip writes nothing before the close: a read-only or missing target
    // is told now, before the pictures are prepared for nothing.
    {
        // The probe file is removed when this block ends, before the package name is chosen.
        QTemporaryFile probe(join(folder, QStringLiteral("probe-XXXXXX")));
        if (!probe.open())
            packageRefused(folder, probe.errorString());
    }
    const QString name = getZipFileName(folder);
    int code = 0;
    // ZIP_EXCL makes the open fail if a file has taken this name since getZipFileName() looked.
    zip_t* zip = zip_open(QFile::encodeName(name).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied before zip_error_fini(), which releases the text.
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        packageRefused(folder, why);
    }
    fZipFile = std::make_unique<TZipWriter>();
    fZipFile->zip = zip;
    fZipFileName = name;
    fZipFileOrderCount = 0;
}

void TOrderOutput::zipFileAdd(const QString& file, const QString& entryName)
{
    if (!fZipFile)
        throw Exception(QStringLiteral("TCtrlImgSend.zipFileAdd: unexpected context"));
    QString entry = entryName;
    // With a count of 1, "DATA/order.xml" becomes "SubOrders/0001/DATA/order.xml"; with 0 the name
    // is kept.
    if (fZipFileOrderCount > 0)
        entry = QStringLiteral("%1/%2/%3").arg(kSubOrders).arg(fZipFileOrderCount, 4, 10, QLatin1Char('0')).arg(entryName);
    // The file is read at the close; a missing one is told now.
    if (!QFileInfo(file).isFile())
        throw EInOutError(QStringLiteral("Cannot read file \"%1\"").arg(file));
    zip_t* zip = fZipFile->zip;
    // Offset 0 and length 0 mean the whole file. It must stay in place until zipFileClose().
    zip_source_t* source = zip_source_file(zip, QFile::encodeName(file).constData(), 0, 0);
    if (!source)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(file, QString::fromUtf8(zip_strerror(zip))));
    const zip_int64_t index = zip_file_add(zip, entry.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    // The archive takes over the source only on success, so a failure, such as an entry name
    // already present, has to free it here.
    if (index < 0) {
        zip_source_free(source);
        throw EInOutError(QStringLiteral("TCtrlImgSend.zipFileAdd: %1: %2").arg(entry, QString::fromUtf8(zip_strerror(zip))));
    }
    if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        throw EInOutError(QStringLiteral("TCtrlImgSend.zipFileAdd: %1: %2").arg(entry, QString::fromUtf8(zip_strerror(zip))));
}

void TOrderOutput::zipFileClose()
{
    if (!fZipFile)
        return;
    // Taken out of the field first, so the package no longer counts as open whether the close
    // succeeds or not. On failure the handle is still valid, and the writer discards it as the
    // exception leaves.
    std::unique_ptr<TZipWriter> writer = std::move(fZipFile);
    // libzip writes beside the package and renames at the end: on a failure
    // its temporary is gone and no package is seen.
    if (zip_close(writer->zip) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(writer->zip));
        const QString folder = QFileInfo(fZipFileName).absolutePath();
        fZipFileName.clear();
        packageRefused(folder, why);
    }
    // A successful zip_close() has freed the handle; left set, the destructor would discard it a
    // second time. fZipFileName is kept so the caller can still ask for the finished package.
    writer->zip = nullptr;
}

void TOrderOutput::zipFileCancel()
{
    if (!fZipFile)
        return;
    fZipFile.reset();
    try {
        if (QFileInfo::exists(fZipFileName))
            TFileTools::DeleteFileRequired(fZipFileName);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlImgSend.zipFileCancel"), e);
    }
    // Also reached when the deletion failed and was logged.
    fZipFileName.clear();
}
