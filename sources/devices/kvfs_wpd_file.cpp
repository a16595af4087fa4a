/*
 * Fetches a device picture into the cache folder and lets the order read it there as an ordinary
 * file. The constructor fixes the cache path, fullFileGet fills it under fFullLock and remembers
 * the name, and fullFileKnown only peeks at that state. UsedPrepare queues the same transfer ahead
 * of need through a process-wide hook, while a picture's fileAccessPrepare forces it at the latest
 * moment. Separate locks guard the hook, the queued task, the transfer and the cached date.
 */
#include "sources/devices/kvfs_wpd_file.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"

#include <QFileInfo>
#include <cmath>
#include <vector>

LC_RTTI_IMPLEMENT(TOrderImageWPD) {}
LC_RTTI_IMPLEMENT(TOrderImageCacheWPD) {}

namespace {

// Guards gQueueAdd. UsedPrepare copies the hook under this lock and calls the copy after releasing
// it, so a slow hook never blocks SetImgCopyQueueAdd.
std::mutex gQueueAddLock;
TKVfsWPDfile::TImgCopyQueueAdd gQueueAdd;

// The day zero of the station's dates.
const QDateTime kDateZero(QDate(1899, 12, 30), QTime(0, 0));

// A device date within half a day of day zero counts as none.
bool IsKnownDate(const QDateTime& d)
{
    // Rounds to whole days: 11 hours after day zero is 0.46 and becomes 0, so no date; 13 hours is
    // 0.54 and becomes 1, a known date. Dates before day zero round the same way and count as
    // known from -1 on.
    return d.isValid() && std::nearbyint(double(kDateZero.msecsTo(d)) / 86400000.0) != 0;
}

}  // namespace

// --- TKVfsWPDfile

void TKVfsWPDfile::SetImgCopyQueueAdd(TImgCopyQueueAdd add)
{
    std::lock_guard g(gQueueAddLock);
    gQueueAdd = std::move(add);
}

TKVfsWPDfile::TKVfsWPDfile(TKVfsWPDcacheRootPtr cacheRoot, IMainFrame* main, IPortableDeviceContentPtr ct,
                           QString objId, QString subId, QString subLabel, QString keyLabel, QDateTime dtCreated)
    : fCacheRoot(std::move(cacheRoot)),
      fMainFrame(main),
      fCt(std::move(ct)),
      fObjId(std::move(objId)),
      fSubId(std::move(subId)),
      fSubLabel(std::move(subLabel)),
      fDtCreated(std::move(dtCreated)),
      fMediaLabelForError(std::move(keyLabel))
{
    // Works on the members because the parameters have been moved from. For "DCIM\100" the last
    // level is "100"; an id without a delimiter is its own last level.
    const qsizetype p = fSubId.lastIndexOf(kVpathDelimiter);
    fSubSubId = p < 0 ? fSubId : fSubId.mid(p + 1);
    // Each level cleaned and kept inside the cache folder; empty when refused.
    fCachePath = fCacheRoot ? fCacheRoot->idToCachePath(fSubId) : QString();
}

TKVfsWPDfile::~TKVfsWPDfile()
{
    // No standard exception may leave a destructor, so failures are only logged. The task is moved
    // out first and waited for without fTaskLock. A queued task that starts now finds its weak
    // pointer expired and does nothing.
    try {
        std::shared_ptr<IThreadTask> task;
        {
            std::lock_guard g(fTaskLock);
            task = std::move(fUsedPrepareTask);
        }
        if (task)
            task->CancelAsk(ttwm_wait);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKVfsWPDfile.Destroy"), e);
    }
}

std::unique_ptr<TOrderImageWPD> TKVfsWPDfile::CreateOrderImage()
{
    // Needs this object to be owned by a shared_ptr already. The picture shares that ownership, so
    // the file object lives as long as a picture made from it.
    return std::make_unique<TOrderImageWPD>(shared_from_this());
}

bool TKVfsWPDfile::fullFileKnown()
{
    // fullFileGet holds this lock for a whole transfer, so waiting here could stall the caller for
    // just as long. False therefore means "not at hand now", not that no copy exists.
    std::unique_lock g(fFullLock, std::try_to_lock);
    if (!g.owns_lock())
        return false;  // a transfer is running
    // Or a copy an earlier session left.
    return !fFullFileName.isEmpty() || (!fCachePath.isEmpty() && QFileInfo(fCachePath).isFile());
}

QString TKVfsWPDfile::fullFileGet()
{
    // Held across the download: a second caller waits, then finds the name set and returns without
    // a transfer of its own.
    std::lock_guard g(fFullLock);
    // The remembered file is looked for again, since it may have been deleted from the cache
    // meanwhile.
    if (fFullFileName.isEmpty() || !QFileInfo(fFullFileName).isFile()) {
        if (fCachePath.isEmpty())
            throw EInOutError(QStringLiteral("TKVfsWPDfile.fullFileGet: no cache place for ") + fSubId);
        // An existing copy is accepted on its presence alone. That relies on downloadTo giving a
        // file this name only when it is complete.
        if (!QFileInfo(fCachePath).isFile())
            downloadTo(fCachePath);
        // Set only after downloadTo returned, so a failed transfer is tried again on the next
        // call.
        fFullFileName = fCachePath;
    }
    return fFullFileName;
}

void TKVfsWPDfile::downloadTo(const QString& path)
{
    TFileTools::MakeDirRec(QFileInfo(path).absolutePath());
    if (!fCt)
        throw EMediaEjected(fMediaLabelForError,
                            QStringLiteral("TKVfsWPDfile.ctTransfer(%1)").arg(kPortableNotConnected));
    quint32 optimal = 0;
    TPortableResult hr = kPortableOk;
    std::unique_ptr<IPortableResourceStream> stream = fCt->GetStream(fObjId, optimal, hr);
    if (!stream) {
        // A missing object is told apart from a lost device: only this result becomes ENotFound,
        // any other failure is reported as the medium being ejected.
        if (hr == kPortableNotFound)
            throw ENotFound(QStringLiteral("WPD file %1 not found").arg(fObjId));
        throw EMediaEjected(fMediaLabelForError, QStringLiteral("TKVfsWPDfile.ctTransfer(%1)").arg(hr));
    }
    // The device's wish is clamped: 0 becomes 1024, 262144 stays, 100000000 becomes 33554432. An
    // empty buffer would make a read of 0 bytes look like the end of the picture.
    quint32 size = optimal;
    if (size < kTransferMin) {
        LogDebugFmt(QStringLiteral("WPD: TKVfsWPDfile.downloadTo(%s): optimalTransferSize(%u) too small"),
                    {path, optimal});
        size = kTransferMin;
    } else if (size > kTransferMax) {
        LogDebugFmt(QStringLiteral("WPD: TKVfsWPDfile.downloadTo(%s): optimalTransferSize(%u) too big"),
                    {path, optimal});
        size = kTransferMax;
    }
    // Written beside the target and renamed once whole: a device pulled out
    // half-way leaves nothing a later read would take for the picture.
    std::unique_ptr<TSaveFile> out = TFileTools::StreamOpenForSave(path);
    std::vector<char> buf(size);
    for (;;) {
        TThreadTaskQueueWithoutThread::CheckCancel();
        // A read may return fewer bytes than asked, so only n bytes are written. Negative is a
        // failure and 0 is the end.
        const qint64 n = stream->Read(buf.data(), qint64(buf.size()), hr);
        if (n < 0)
            throw EMediaEjected(fMediaLabelForError, QStringLiteral("TKVfsWPDfile.downloadTo(%1)").arg(hr));
        if (n == 0)
            break;
        if (out->write(buf.data(), n) != n)
            break;  // commit reports the write's failure
    }
    if (!out->commit())
        throw EInOutError(out->errorString());
}

void TKVfsWPDfile::UsedPrepare(IMainFrame* main)
{
    // Also false while a transfer runs, so another task may be queued then; it waits in
    // fullFileGet and finds the finished file.
    if (fullFileKnown())
        return;
    TImgCopyQueueAdd add;
    {
        std::lock_guard g(gQueueAddLock);
        add = gQueueAdd;
    }
    if (!add)
        return;
    std::lock_guard g(fTaskLock);
    // Only a task still waiting stops a new one. A task that has started or ended is replaced.
    if (fUsedPrepareTask && fUsedPrepareTask->IsWaitingForExec())
        return;
    // A strong pointer in the queue would keep the file object alive and so hold off the
    // destructor that cancels the task.
    std::weak_ptr<TKVfsWPDfile> weak = weak_from_this();
    fUsedPrepareTask = add(main ? main : fMainFrame, [weak] {
        if (auto self = weak.lock())
            self->fullFileGet();
    });
}

void TKVfsWPDfile::waitingTasksCancelled()
{
    try {
        std::lock_guard g(fTaskLock);
        // Does not wait, unlike the destructor. The pointer is kept, so the destructor can still
        // wait for this task.
        if (fUsedPrepareTask)
            fUsedPrepareTask->CancelAsk(ttwm_nowait);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKVfsWPDfile.waitingTasksCancelled"), e);
    }
}

// --- TOrderImageWPD

TOrderImageWPD::TOrderImageWPD(TKVfsWPDfilePtr img)
    : TOrderImageFile(img->GetImageId(), img->cachePath()), fImg(std::move(img))
{
}

void TOrderImageWPD::fileAccessPrepare() const
{
    TOrderImageFile::fileAccessPrepare();
    // The returned name can be ignored: the base class was given cachePath at construction, and
    // this call fills that same path.
    fImg->fullFileGet();
}

QString TOrderImageWPD::GetImageLabelWithoutExtension() const
{
    return TFileTools::GetOSinvariantFileNameWithoutExtension(fImg->GetImageLabel());
}

QDateTime TOrderImageWPD::GetImageDate() const
{
    // Held while exif() runs, and the mutex is not recursive: nothing reached from exif() may ask
    // this picture for its date. An unknown date is remembered too, so the search runs once.
    std::lock_guard g(fDateLock);
    if (fDateInit)
        return fDate;
    // The device's own creation date counts as an EXIF date as well; only the plain DateTime
    // fallback leaves the flag false.
    fDateExif = false;
    if (IsKnownDate(fImg->dateCreated())) {
        fDate = fImg->dateCreated();
        fDateExif = true;
    } else {
        const auto& e = exif();
        if (e && e->Simplified.DateTimeOriginal.isValid()) {
            fDate = e->Simplified.DateTimeOriginal;
            fDateExif = true;
        } else if (e && e->DateTime.isValid()) {
            fDate = e->DateTime;
        } else {
            fDate = QDateTime();
        }
    }
    fDateInit = true;
    return fDate;
}

bool TOrderImageWPD::hasExifDate() const
{
    // Called before the lock is taken, because it takes fDateLock itself and would deadlock under
    // it.
    GetImageDate();
    std::lock_guard g(fDateLock);
    return fDateExif;
}

bool TOrderImageWPD::GetIsImageSizeReady() const
{
    // The size is read from the full file: before the transfer it is not at hand.
    return fImg->fullFileKnown();
}

QString TOrderImageWPD::GetImagePathForSort() const
{
    QString label = fImg->GetImageLabel();
    // A label "a\b" becomes "a%_%b", so the last delimiter of the sort path still parts folder
    // from name.
    label.replace(kVpathDelimiter, QStringLiteral("%_%"));
    return GetImageSubPathForSort() + kVpathDelimiter + label;
}

QString TOrderImageWPD::GetImageSubPathForSort() const
{
    const QString id = fImg->GetImageId();
    const qsizetype p = id.lastIndexOf(kVpathDelimiter);
    return p < 0 ? QString() : id.left(p);
}
