/*
 * Packs an order and its pictures into one zip archive, unpacks such an archive into the work
 * folder, and keeps a folder of .kvo copies of sent orders. On a save, the order writes itself to
 * a temporary .kvo while handing its pictures to the attached zipper, and ZipClose adds that .kvo
 * last and writes the archive. On a load, the archive's directory is parsed and measured against
 * the limits first, then the entries are inflated into a staging folder that takes the work
 * folder's place once complete. One object handles one archive at a time, opened either for
 * writing or for reading, and the open mode decides which operations are accepted. Cancellation
 * and progress go through notify, called between steps.
 */
#include "order/orderfile/order_zipper.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <vector>
#include <zip.h>

namespace {

// Put before an entry's name to form the id that ImageToSave hands back. The escaped text ends in
// a single backslash, so "a.jpg" becomes kzo:\a.jpg.
const QString kKzoPrefix = QStringLiteral("kzo:\\");

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a QString before zip_error_fini, which frees the text that zip_error_strerror
    // returned.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The entry's place below `root`, or empty when its name leaves it (an
// absolute name, a drive, "." or ".." levels, empty levels).
QString entryPathBelow(const QString& root, QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only one trailing slash is taken off, the mark of a folder entry: "img/" becomes "img",
    // while "img//" keeps an empty last level and is refused below.
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return {};
    const QStringList levels = name.split(QLatin1Char('/'));
    for (const QString& level : levels)
        if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String("..") ||
            level.contains(QLatin1Char(':')) || level.contains(QChar(0)))
            return {};
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + levels.join(QLatin1Char('/')));
    // The slash after the root matters: with root "/w", a path such as "/w2/a.jpg" would pass a
    // bare prefix comparison.
    return path.startsWith(QDir::cleanPath(root) + QLatin1Char('/')) ? path : QString();
}

// Throws the user-facing exception with the text's placeholders filled from `args`. It does not
// return, so the checks below need no else branch after calling it.
[[noreturn]] void Refuse(const TLangText& text, TFormatArgs args = {})
{
    throw EUser(nullptr, text.Text(args));
}

// --- the archive's own directory, read past libzip: libzip neither gives
// where an entry lies (overlapping entries share their bytes: a few kB
// inflate to terabytes) nor keeps a NUL in a name (it makes it a blank).

struct TDirEntry
{
    // The bytes as they stand in the directory, undecoded, so that a NUL can still be found.
    QByteArray name;
    quint64 localOffset = 0;
    // First offset after the entry's compressed bytes, computed from the local header; the overlap
    // test compares it with the next entry's localOffset.
    quint64 dataEnd = 0;
    quint64 compressed = 0;
    quint64 size = 0;
};

// Reads `bytes` bytes (8 at most) as a little-endian number, starting with the highest: 34 12
// gives 0x12, then 0x1234. It checks no bounds, so the caller must have made sure that at + bytes
// lies within `b`.
quint64 Le(const QByteArray& b, qsizetype at, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | quint8(b[at + i]);
    return v;
}

QByteArray ReadAt(QFile& f, quint64 offset, quint64 count)
{
    // Compares `count` with what remains after `offset` instead of adding the two, because a sum
    // of two 64-bit values taken from the file could wrap. A range outside the file gives an empty
    // array, which callers notice by its size.
    if (offset > quint64(f.size()) || count > quint64(f.size()) - offset || !f.seek(qint64(offset)))
        return {};
    return f.read(qint64(count));
}

// What was found goes to the log; the customer reads libzip's own word for it.
[[noreturn]] void RefuseDamaged(const char* why)
{
    LogWarn(QStringLiteral("TPrintOrderZipper.extractAll: archive refused: %1").arg(QLatin1String(why)));
    Refuse(DefaultTexts().txArchiveInconsistent, {zipErrorText(ZIP_ER_INCONS)});
}

// Parses the central directory and returns its entries in directory order. extractAll relies on
// that order: it looks up the declared size of libzip's entry i at position i.
std::vector<TDirEntry> ReadDirectory(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
    const quint64 size = quint64(f.size());
    // The end record has 22 fixed bytes and a comment of up to 65535, and a Zip64 locator of 20
    // bytes may stand before it. For a file of 1,000,000 bytes the last 65,577 are read; a smaller
    // file is read whole.
    const quint64 tailSize = std::min<quint64>(size, 0xFFFF + 22 + 20);
    const QByteArray tail = ReadAt(f, size - tailSize, tailSize);
    qsizetype eocd = -1;
    // Searched from the end backwards, so the last signature wins. Starting 22 bytes before the
    // end keeps the fixed fields read below inside `tail`; with fewer than 22 bytes the loop does
    // not run and eocd stays -1.
    for (qsizetype i = tail.size() - 22; i >= 0; --i)
        if (tail.at(i) == 'P' && tail.mid(i, 4) == QByteArray("PK\x05\x06", 4)) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        RefuseDamaged("no end of central directory");
    quint64 count = Le(tail, eocd + 10, 2);
    quint64 dirSize = Le(tail, eocd + 12, 4);
    quint64 dirOffset = Le(tail, eocd + 16, 4);
    // A field at its maximum means that the real value is in the Zip64 end record. The locator
    // directly before the ordinary end record gives that record's offset, at byte 8; eocd >= 20
    // makes sure there is room for a locator in `tail`.
    if ((count == 0xFFFF || dirSize == 0xFFFFFFFF || dirOffset == 0xFFFFFFFF) && eocd >= 20 &&
        tail.mid(eocd - 20, 4) == QByteArray("PK\x06\x07", 4)) {
        const QByteArray eocd64 = ReadAt(f, Le(tail, eocd - 20 + 8, 8), 56);
        if (eocd64.size() != 56 || !eocd64.startsWith(QByteArray("PK\x06\x06", 4)))
            RefuseDamaged("bad Zip64 end of central directory");
        count = Le(eocd64, 32, 8);
        dirSize = Le(eocd64, 40, 8);
        dirOffset = Le(eocd64, 48, 8);
    }
    const QByteArray dir = ReadAt(f, dirOffset, dirSize);
    // A directory entry takes at least 46 bytes, so a directory of 460 bytes can hold no more than
    // 10. This also bounds the reserve below, whose count comes from the file.
    if (quint64(dir.size()) != dirSize || count > dirSize / 46)
        RefuseDamaged("central directory outside the file");
    std::vector<TDirEntry> entries;
    entries.reserve(count);
    qsizetype at = 0;
    for (quint64 n = 0; n < count; ++n) {
        if (at + 46 > dir.size() || dir.mid(at, 4) != QByteArray("PK\x01\x02", 4))
            RefuseDamaged("bad central directory entry");
        TDirEntry e;
        e.compressed = Le(dir, at + 20, 4);
        e.size = Le(dir, at + 24, 4);
        const qsizetype nameLen = qsizetype(Le(dir, at + 28, 2));
        const qsizetype extraLen = qsizetype(Le(dir, at + 30, 2));
        const qsizetype commentLen = qsizetype(Le(dir, at + 32, 2));
        e.localOffset = Le(dir, at + 42, 4);
        // The three variable parts must fit in the directory before the name and the extra fields
        // are read from it.
        if (at + 46 + nameLen + extraLen + commentLen > dir.size())
            RefuseDamaged("bad central directory entry");
        e.name = dir.mid(at + 46, nameLen);
        // Zip64: the full values of the fields that say 0xFFFFFFFF, in order.
        for (qsizetype x = at + 46 + nameLen; x + 4 <= at + 46 + nameLen + extraLen;) {
            const quint64 id = Le(dir, x, 2);
            const qsizetype len = qsizetype(Le(dir, x + 2, 2));
            qsizetype v = x + 4;
            // A block's stated length may exceed the extra area, so its end is cut to that area.
            const qsizetype end = std::min(v + len, at + 46 + nameLen + extraLen);
            if (id == 0x0001) {
                // The block holds only the values whose 32-bit field is at the maximum, so `v`
                // moves on only when one is taken. If size and localOffset are marked and
                // compressed is not, the first 8 bytes are the size and the next 8 the offset.
                // Changing the order of this list would mix up the values.
                for (quint64* field : {&e.size, &e.compressed, &e.localOffset})
                    if (*field == 0xFFFFFFFF && v + 8 <= end) {
                        *field = Le(dir, v, 8);
                        v += 8;
                    }
            }
            // Moves on by at least 4 bytes even when the block is empty, so the loop ends.
            x += 4 + len;
        }
        at += 46 + nameLen + extraLen + commentLen;
        if (e.name.contains('\0'))
            Refuse(DefaultTexts().txArchiveNameWithNul);
        // The 30 fixed bytes of the local header are needed because its name and extra lengths are
        // its own: the extra field can differ in length from the one in the directory.
        const QByteArray local = ReadAt(f, e.localOffset, 30);
        if (local.size() != 30 || !local.startsWith(QByteArray("PK\x03\x04", 4)))
            RefuseDamaged("entry without its local header");
        // A header at offset 0 with a 9-byte name, no extra field and 100 compressed bytes gives 0
        // + 30 + 9 + 0 + 100 = 139.
        e.dataEnd = e.localOffset + 30 + Le(local, 26, 2) + Le(local, 28, 2) + e.compressed;
        if (e.dataEnd > dirOffset || e.dataEnd < e.localOffset)
            RefuseDamaged("entry data runs into the central directory");
        entries.push_back(std::move(e));
    }
    // Sorted through pointers so that `entries` keeps its directory order. The pointers hold
    // because `entries` no longer grows from here on.
    std::vector<const TDirEntry*> byPlace;
    for (const TDirEntry& e : entries)
        byPlace.push_back(&e);
    std::sort(byPlace.begin(), byPlace.end(),
              [](const TDirEntry* a, const TDirEntry* b) { return a->localOffset < b->localOffset; });
    // Comparing neighbours is enough once they are sorted by offset. After an entry ending at 139,
    // one starting at 139 passes and one starting at 100 is refused.
    for (size_t i = 1; i < byPlace.size(); ++i)
        if (byPlace[i]->localOffset < byPlace[i - 1]->dataEnd)
            Refuse(DefaultTexts().txArchiveEntriesOverlap);
    return entries;
}

// The ratio counts only for entries from this size up: a small text file may
// well shrink a thousand times.
constexpr quint64 kRatioFloor = quint64(1) << 20;

// Whole mebibytes, rounded down, for the messages: 1.5 MiB gives 1. The value is capped at the
// largest qint32 before the cast.
qint32 ToMB(qint64 bytes)
{
    return qint32(std::min<qint64>(bytes >> 20, std::numeric_limits<qint32>::max()));
}

// What the directory says each entry inflates to, against the limits, before
// anything is written.
void CheckLimits(const std::vector<TDirEntry>& entries, const TConfigInfo::TZipperLimits& limits)
{
    quint64 total = 0;
    for (const TDirEntry& e : entries) {
        const QString name = QString::fromUtf8(e.name);
        if (e.size > quint64(limits.entryBytes))
            Refuse(DefaultTexts().txArchiveEntryTooLarge, {name, ToMB(limits.entryBytes)});
        // 2 MiB packed into 2 KiB is a ratio of 1024. The max avoids a division by zero for an
        // entry that claims no compressed bytes.
        if (e.size >= kRatioFloor && e.size / std::max<quint64>(e.compressed, 1) > quint64(limits.ratio))
            Refuse(DefaultTexts().txArchiveEntryRatio, {name, limits.ratio});
        // Added only after the entry passed its own limit, and compared at once, so the sum is not
        // carried past the total limit into the next round.
        total += e.size;
        if (total > quint64(limits.totalBytes))
            Refuse(DefaultTexts().txArchiveTooLarge, {ToMB(limits.totalBytes)});
    }
}

// The order's archive hook for one save, cleared whatever happens.
class TZipperAttached
{
public:
    TZipperAttached(TPrintOrder& order, IPrintOrderZipper* zipper) : fOrder(order) { fOrder.SetZipper(zipper); }
    // Sets the hook to null rather than to an earlier value, so attachments to the same order must
    // not be nested.
    ~TZipperAttached() { fOrder.SetZipper(nullptr); }
    TZipperAttached(const TZipperAttached&) = delete;
    TZipperAttached& operator=(const TZipperAttached&) = delete;

private:
    TPrintOrder& fOrder;
};

} // namespace

// The open archive. While `zip` is set the handle belongs to this object and ZipFree discards it;
// ZipClose sets it to null after a successful zip_close, which has already freed the handle.
struct TPrintOrderZipper::TZip {
    zip_t* zip = nullptr;
    bool writing = false;
    QString path;
};

TPrintOrderZipper::TPrintOrderZipper(IMainFrame* main, TProgressCb progressCb)
    : fMain(main), fProgressCb(std::move(progressCb))
{
}

TPrintOrderZipper::~TPrintOrderZipper()
{
    // An exception must not leave a destructor, least of all while another one is unwinding
    // saveOrder or loadOrder, so it is logged. The archive is released before the temporary .kvo
    // is deleted, since that file may be a source of the archive. An archive not closed by now is
    // discarded, not written.
    try {
        ZipFree();
        if (!fTempKvoPath.isEmpty() && QFileInfo::exists(fTempKvoPath))
            TFileTools::DeleteFileTry(fTempKvoPath);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TPrintOrderZipper.Destroy"), e);
    }
}

// ------------------------------------------------------------------ progress

void TPrintOrderZipper::notify()
{
    // Cancellation is checked even when no progress callback was given.
    TThreadTaskQueueWithoutThread::CheckCancel();
    if (fProgressCb)
        fProgressCb(*this);
}

// Returns 0 while no step count is known and stops at 100 if more steps are done than announced.
// The product is taken in 64 bits; 1 step of 3 gives 33.
qint32 TPrintOrderZipper::ProgressPercent()
{
    if (fStepMax <= 0)
        return 0;
    if (fStep >= fStepMax)
        return 100;
    return qint32(qint64(fStep) * 100 / fStepMax);
}

// ------------------------------------------------------------------ writing

QString TPrintOrderZipper::workFolder() const
{
    return fMain->Config()->CalcZipperPath();
}

// Keeps only the last part of the name, whichever separator it uses, so "a\b.jpg" and "a/b.jpg"
// both give b.jpg directly in the work folder.
QString TPrintOrderZipper::TempFilePath(const QString& name)
{
    return QDir(workFolder()).filePath(QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
}

// Picks the first free name once and keeps it: if order-1.kvo exists, the result is order-2.kvo.
// No file is created here. A stored path makes ZipClose add that file to the archive and the
// destructor delete it, so call this only when the .kvo will be written.
QString TPrintOrderZipper::tempKvoPath()
{
    if (fTempKvoPath.isEmpty()) {
        const QDir dir(workFolder());
        for (int n = 1;; ++n) {
            const QString candidate = dir.filePath(QStringLiteral("order-%1.kvo").arg(n));
            if (!QFileInfo(candidate).isFile()) {
                fTempKvoPath = candidate;
                break;
            }
        }
    }
    return fTempKvoPath;
}

void TPrintOrderZipper::setOutputPath(const QString& path)
{
    if (fZipFile)
        throw Exception(QStringLiteral("TPrintOrderZipper.setOutputPath: zip already open"));
    int code = 0;
    // libzip writes the file at zip_close, so a file already at `path` keeps its content if the
    // save fails before that and the handle is discarded.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, zipErrorText(code)));
    fZipFile = std::make_unique<TZip>(TZip{zip, true, path});
}

void TPrintOrderZipper::ZipAdd(const QString& path, const QString& nameInZip)
{
    if (!fZipFile || !fZipFile->writing)
        throw Exception(QStringLiteral("TPrintOrderZipper.ZipAdd: zip file not opened"));
    // The file is read when the archive is written: it stays until then.
    zip_source_t* source = zip_source_file(fZipFile->zip, QFile::encodeName(path).constData(), 0, 0);
    if (!source)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, QString::fromUtf8(zip_strerror(fZipFile->zip))));
    const zip_int64_t index =
        zip_file_add(fZipFile->zip, nameInZip.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    // zip_file_add takes over the source only when it succeeds; after a failure it must be freed
    // here.
    if (index < 0) {
        zip_source_free(source);
        throw EInOutError(QStringLiteral("TPrintOrderZipper.ZipAdd: %1: %2")
                              .arg(nameInZip, QString::fromUtf8(zip_strerror(fZipFile->zip))));
    }
    // Level 0 asks for the default deflate level, not for storing without compression.
    if (zip_set_file_compression(fZipFile->zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        throw EInOutError(QStringLiteral("TPrintOrderZipper.ZipAdd: %1: %2")
                              .arg(nameInZip, QString::fromUtf8(zip_strerror(fZipFile->zip))));
}

// Receives the picture's path in `id` and replaces it with its id in the archive. A picture seen
// before gets the same id again and is neither stored nor counted twice.
void TPrintOrderZipper::ImageToSave(TOrderImageBase* img, QString& id, QString& label, QString& data)
{
    Q_UNUSED(label);
    Q_UNUSED(data);
    if (!fZipFile || !fZipFile->writing)
        throw Exception(QStringLiteral("TPrintOrderZipper.ImageToSave: zip file not opened"));
    if (const auto stored = fDicoImgIn.constFind(img); stored != fDicoImgIn.constEnd()) {
        id = kKzoPrefix + *stored;
        return;
    }
    const QString filePart = QFileInfo(QString(id).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const QString clean = TAppTools::CleanFileName(filePart, cfnm_Xreplace);
    QString name = clean;
    const QFileInfo parts(clean);
    // Split at the last dot, so the counter lands before the extension: "a.b.jpg" becomes
    // "a.b-1.jpg".
    const QString base = parts.completeBaseName();
    const QString ext = parts.suffix().isEmpty() ? QString() : QLatin1Char('.') + parts.suffix();
    // Names are compared case-folded, because two entries that differ only in case would be one
    // file on a file system that ignores case. With "photo.jpg" taken, "Photo.JPG" becomes
    // "Photo-1.JPG".
    for (int count = 1; fDicoImgZip.contains(name.toCaseFolded()); ++count)
        name = QStringLiteral("%1-%2%3").arg(base).arg(count).arg(ext);
    fDicoImgIn.insert(img, name);
    fDicoImgZip.insert(name.toCaseFolded(), img);
    id = kKzoPrefix + name;
    img->AddToZipper(*this, name);
    ++fStep;
    notify();
}

void TPrintOrderZipper::ZipClose()
{
    if (!fZipFile)
        return;
    notify();
    if (fZipFile->writing) {
        // Stored under a fixed name, whatever number tempKvoPath gave the temporary file.
        if (!fTempKvoPath.isEmpty())
            ZipAdd(fTempKvoPath, QStringLiteral("order.kvo"));
        // Writes the archive, reading the added files now. On failure the handle stays open, so
        // the error text and the path are copied before ZipFree destroys both.
        if (zip_close(fZipFile->zip) != 0) {
            const QString why = QString::fromUtf8(zip_strerror(fZipFile->zip));
            const QString path = fZipFile->path;
            ZipFree();
            throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, why));
        }
        fZipFile->zip = nullptr;
    }
    ZipFree();
}

void TPrintOrderZipper::ZipFree()
{
    if (!fZipFile)
        return;
    if (fZipFile->zip)
        zip_discard(fZipFile->zip);
    fZipFile.reset();
}

// ------------------------------------------------------------------ reading

void TPrintOrderZipper::setInputPath(const QString& path)
{
    if (fZipFile)
        throw Exception(QStringLiteral("TPrintOrderZipper.setInputPath: zip already open"));
    // The consistency checks compare each local header with the directory
    // and refuse a name used twice.
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        if (code == ZIP_ER_EXISTS)
            Refuse(DefaultTexts().txArchiveDuplicateNames);
        if (code == ZIP_ER_INCONS)
            Refuse(DefaultTexts().txArchiveInconsistent, {zipErrorText(code)});
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, zipErrorText(code)));
    }
    fZipFile = std::make_unique<TZip>(TZip{zip, false, path});
}

// Unpacks the whole archive and returns the path of its .kvo file in the work folder. Until the
// swap near the end, the work folder stays as it was, so a refused or cancelled load leaves the
// current order's files in place.
QString TPrintOrderZipper::extractAll()
{
    if (!fZipFile || fZipFile->writing)
        throw Exception(QStringLiteral("TPrintOrderZipper.extractAll: zip file not opened"));
    zip_t* zip = fZipFile->zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // Refused before the work folder is touched: the current order may be
    // one loaded from it.
    const std::vector<TDirEntry> directory = ReadDirectory(fZipFile->path);
    // Both readings must agree on the number of entries, because `directory` is indexed with
    // libzip's index below.
    if (count < 0 || quint64(count) != directory.size())
        RefuseDamaged("entry count");
    const TConfigInfo::TZipperLimits limits = fMain->Config()->GetZipperLimits();
    CheckLimits(directory, limits);

    fStepMax = qint32(std::max<zip_int64_t>(count, 0));
    // Extracted beside the work folder, which the current order's pictures
    // may live in: it takes the work folder's place only once whole.
    const QString root = QDir::cleanPath(workFolder());
    // A sibling of the work folder, not a folder inside it, so that the swap can be done by
    // renaming.
    const QString staging = root + QStringLiteral(".extracting");
    // Logs its own errors instead of throwing, so that a catch block can call it and still rethrow
    // the original exception.
    const auto dropStaging = [&staging] {
        try {
            if (QFileInfo::exists(staging))
                TFileTools::DeleteDirRec(staging);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TPrintOrderZipper.extractAll"), e);
        }
    };
    // Clears what an interrupted run may have left, so that none of it gets into the new work
    // folder.
    dropStaging();
    QString orderFile;
    try {
        TFileTools::MakeDirRec(staging);
        quint64 total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* rawName = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            const QString name = rawName ? QString::fromUtf8(rawName) : QString();
            const QString target = entryPathBelow(staging, name);
            // Such an entry is skipped without failing the load, and still counts as a step of the
            // progress.
            if (target.isEmpty()) {
                LogWarn(QStringLiteral("TPrintOrderZipper.extractAll: entry outside the work folder skipped: %1").arg(name));
            } else if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) {
                TFileTools::MakeDirRec(target);
            } else {
                const bool isOrder = QFileInfo(target).suffix().toLower() == QLatin1String("kvo");
                if (isOrder && QFileInfo::exists(target))
                    TFileTools::DeleteFileRequired(target);
                TFileTools::MakeDirRec(QFileInfo(target).absolutePath());
                zip_file_t* entry = zip_fopen_index(zip, zip_uint64_t(i), 0);
                if (!entry)
                    throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2: %3")
                                          .arg(fZipFile->path, name, QString::fromUtf8(zip_strerror(zip))));
                QFile out(target);
                // Unbuffered: the write that meets a full disk tells why.
                bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
                char buffer[64 * 1024];
                zip_int64_t read = 0;
                // What is inflated is counted: a stream that inflates past
                // what the directory said stops here.
                const quint64 declared = directory[size_t(i)].size;
                quint64 inflated = 0;
                bool overran = false;
                while (ok && (read = zip_fread(entry, buffer, sizeof buffer)) > 0) {
                    inflated += quint64(read);
                    if (inflated > declared) {
                        overran = true;
                        break;
                    }
                    // A short write says nothing; the next one meets the
                    // reason (a full disk).
                    for (qint64 done = 0; ok && done < read;) {
                        const qint64 n = out.write(buffer + done, read - done);
                        ok = n > 0;
                        done += n;
                    }
                }
                // Fetched before zip_fclose, which frees the entry and its error text with it.
                const QString readWhy = read < 0 ? QString::fromUtf8(zip_file_strerror(entry)) : QString();
                zip_fclose(entry);
                // An entry that ends early is refused as well: with 1000 bytes declared, both 999
                // and 1001 inflated bytes fail. The test for a short entry applies only after a
                // clean end of the stream, so read and write errors keep their own message below.
                if (overran || (ok && read == 0 && inflated != declared))
                    Refuse(DefaultTexts().txArchiveSizeMismatch, {name});
                if (!ok || read < 0 || !out.flush())
                    throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2")
                                          .arg(target, readWhy.isEmpty() ? out.errorString() : readWhy));
                total += inflated;
                if (total > quint64(limits.totalBytes))
                    Refuse(DefaultTexts().txArchiveTooLarge, {ToMB(limits.totalBytes)});
                // With several .kvo entries, the last one in the archive is the order that gets
                // loaded.
                if (isOrder)
                    orderFile = target;
            }
            ++fStep;
            notify();
        }
        if (orderFile.isEmpty())
            throw Exception(QStringLiteral("Invalid KZT archive file"));
        if (!QFileInfo(orderFile).isFile())
            throw Exception(QStringLiteral("Invalid KZT archive file(2)"));
    } catch (...) {
        // No half archive stays for the next load.
        dropStaging();
        throw;
    }
    // The swap: the old work folder goes aside, the new one takes its name.
    const QString old = root + QStringLiteral(".old");
    try {
        // A leftover .old folder would make the rename below fail.
        if (QFileInfo::exists(old))
            TFileTools::DeleteDirRec(old);
        if (QFileInfo::exists(root) && !QDir().rename(root, old))
            throw EInOutError(QStringLiteral("Cannot write file \"%1\".").arg(root));
        if (!QDir().rename(staging, root)) {
            // Gives the previous work folder its name back, so the current order still finds its
            // files.
            QDir().rename(old, root);
            throw EInOutError(QStringLiteral("Cannot write file \"%1\".").arg(root));
        }
    } catch (...) {
        dropStaging();
        throw;
    }
    // The new folder is in place by now, so failing to delete the old one is only logged; the next
    // load tries again before its swap.
    try {
        if (QFileInfo::exists(old))
            TFileTools::DeleteDirRec(old);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TPrintOrderZipper.extractAll"), e);
    }
    // Moves the path from staging to the final folder: "/w.extracting/order.kvo" becomes "/w" +
    // "/order.kvo".
    return root + orderFile.mid(staging.size());
}

// ------------------------------------------------------------------ the window's operations

void TPrintOrderZipper::saveOrder(IMainFrame* main, const QString& path, const TProgressCb& progressCb)
{
    TPrintOrder* order = main->GetOrder();
    if (!order)
        throw Exception(QStringLiteral("TPrintOrderZipper.saveOrder: no order"));
    // If a later step throws, this object's destructor discards the archive and removes the
    // temporary .kvo.
    TPrintOrderZipper zipper(main, progressCb);
    zipper.setOutputPath(path);
    const QString kvo = zipper.tempKvoPath();
    {
        // The read lock covers only the count and is released before ForceSave runs.
        TOrderLock::TRead read(order->lock());
        zipper.fStepMax = order->ImageUsedCount();
    }
    zipper.notify();
    {
        // Attached only during ForceSave, in a block of its own, so the order no longer refers to
        // the zipper when the archive is closed.
        TZipperAttached attached(*order, &zipper);
        order->ForceSave(kvo);
    }
    zipper.ZipClose();
}

void TPrintOrderZipper::loadOrder(IMainFrame* main, const QString& path, const TProgressCb& progressCb)
{
    QString orderFile;
    {
        // The block ends the zipper, and so closes the archive, before the order is loaded from
        // the extracted file.
        TPrintOrderZipper zipper(main, progressCb);
        zipper.setInputPath(path);
        orderFile = zipper.extractAll();
    }
    main->orderLoad(orderFile);
}

bool TPrintOrderZipper::isZipperFile(const QString& path)
{
    return path.endsWith(QLatin1String(".kzo"), Qt::CaseInsensitive);
}

QString TPrintOrderZipper::archiveOrder(IMainFrame* main)
{
    TPrintOrder* order = main->GetOrder();
    // Stays null both without an order and without a sent lab order, so one check covers the two
    // cases.
    Commande2* first = order ? order->WebSvcFirstLabOrderSent() : nullptr;
    if (!first)
        throw Exception(QStringLiteral("TPrintOrderZipper.archiveOrder: no lab order sent"));
    // The laboratory gives the number: it must name a file of the folder.
    const QString number = first->Numero();
    if (!TFileTools::IsPlainFileName(number))
        throw EArgumentException(QStringLiteral("TPrintOrderZipper.archiveOrder: order number refused: %1").arg(number));
    // Done before saving, as archiveClean leaves room for one more file.
    archiveClean(main);
    const QString folder = main->Config()->CalcOrderArchivePath();
    TFileTools::MakeDirRec(folder);
    const QString path = QDir(folder).filePath(number + QStringLiteral(".kvo"));
    order->ForceSave(path);
    return path;
}

// Returns an empty string both for a number that cannot be a file name and for an order without an
// archived file.
QString TPrintOrderZipper::archiveFileName(IMainFrame* main, const QString& orderNum)
{
    if (!TFileTools::IsPlainFileName(orderNum))
        return {};
    const QString path = QDir(main->Config()->CalcOrderArchivePath()).filePath(orderNum + QStringLiteral(".kvo"));
    return QFileInfo(path).isFile() ? path : QString();
}

void TPrintOrderZipper::archiveClean(IMainFrame* main)
{
    // Errors are logged and not passed on, so a file that cannot be deleted does not stop
    // archiveOrder from saving.
    try {
        const QDir folder(main->Config()->CalcOrderArchivePath());
        if (!folder.exists())
            return;
        QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        if (files.size() < kArchiveLimit)
            return;
        // Oldest first: lab order numbers grow in length ("100001" sorts
        // before "99998" by name), so the name only breaks a tie.
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const qint64 ta = a.lastModified().toMSecsSinceEpoch(), tb = b.lastModified().toMSecsSinceEpoch();
            if (ta != tb)
                return ta < tb;
            return TFileTools::naturalSort(a.fileName(), b.fileName()) < 0;
        });
        // Leaves one place free below the limit: were it 100, then 100 files would lose 1 and 105
        // would lose 6, leaving 99 each time.
        const qsizetype toGo = files.size() - (kArchiveLimit - 1);
        for (qsizetype i = 0; i < toGo; ++i)
            TFileTools::DeleteFileRequired(files[i].filePath());
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TPrintOrderZipper.archiveClean"), e);
    }
}
