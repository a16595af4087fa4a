/*
 * Turns the mount table into drive folders and copies pictures from removable media into a local
 * cache. TKVfsWinDrivesRoot::refreshNow() matches the table with the existing drives and lets each
 * one update its label and visibility; folders then hand their label, removable state, cache root
 * and mount root down to subfolders and pictures. A removable picture queues its own copy in
 * UsedPrepare() and afterwards reads from the cache. Refreshes run one at a time under
 * fRefreshLock, a drive guards its state with fLock, and a picture has separate locks for its
 * task, its copy and its cache status.
 */
#include "sources/drives/kvfs_drives.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"
#include "order/base/ctrl_screen_base.h"
#include "sources/media/workflow_data_source.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <map>

LC_RTTI_IMPLEMENT(TKVfsWinDriveImage) {}

namespace {

std::mutex gCopyReadSeamLock;
TKVfsWinDriveImage::TCopyReadSeam gCopyReadSeam;

// Runs the hook set by SetCopyReadSeam(), if there is one. It is copied out under the lock and
// called without it, so a hook may block or replace itself without a deadlock.
void CopyReadSeam(const QString& path)
{
    TKVfsWinDriveImage::TCopyReadSeam seam;
    {
        std::lock_guard lock(gCopyReadSeamLock);
        seam = gCopyReadSeam;
    }
    if (seam)
        seam(path);
}

} // namespace

void TKVfsWinDriveImage::SetCopyReadSeam(TCopyReadSeam seam)
{
    std::lock_guard lock(gCopyReadSeamLock);
    gCopyReadSeam = std::move(seam);
}

// --- TKVfsWinDriveImage

TKVfsWinDriveImage::TKVfsWinDriveImage(QString imgid, QString imgpath, QString keylbl, bool aremoveable,
                                       IKVfsCacheRootPtr cacheRoot, TKVfsWinDriveImageCache cacheStatus,
                                       QString mountRoot)
    : TOrderImageFile(std::move(imgid), std::move(imgpath)),
      fRemoveable(aremoveable),
      fCacheRoot(std::move(cacheRoot)),
      fCacheStatus(cacheStatus),
      fMediaLabelForError(std::move(keylbl)),
      fMountRoot(std::move(mountRoot))
{
}

// Adds to the cancellation check that a path on the medium must still resolve to a place on it. A
// cache path does not start with the mount root and passes unchecked.
void TKVfsWinDriveImage::fileAccessPrepare() const
{
    TOrderImageFile::fileAccessPrepare();
    // Once copied the picture is read from the cache.
    const QString path = imgPath();
    if (fMountRoot.isEmpty() || !path.startsWith(fMountRoot))
        return;
    if (TKVfsWinDriveFolder::LeadsOutsideMount(path, fMountRoot))
        throw EInOutError(QStringLiteral("Picture refused, it leads outside its medium: ") + path);
}

TKVfsWinDriveImage::~TKVfsWinDriveImage()
{
    // The queued call uses this object through a bare pointer, so it has to be cancelled before
    // the members go. The task is moved out first, so that fTaskLock is not held during the
    // cancellation.
    std::shared_ptr<IThreadTask> task;
    {
        std::lock_guard lock(fTaskLock);
        task = std::move(fUsedPrepareTask);
    }
    if (!task)
        return;
    // An exception leaving a destructor would end the program, so it is logged instead.
    try {
        task->CancelAsk(ttwm_wait);
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TKVfsWinDriveImage.Destroy"), ex);
    }
}

void TKVfsWinDriveImage::UsedPrepare(IMainFrame* main)
{
    // Nothing to do for fixed drives, without a main frame, or once the picture is in the cache.
    if (!fRemoveable || !main || cacheStatus() == wdic_incache)
        return;
    {
        // A first look that spares fetching the data source when a copy is already waiting.
        std::lock_guard lock(fTaskLock);
        if (fUsedPrepareTask && fUsedPrepareTask->IsWaitingForExec())
            return;
    }
    // Got before the lock: from a worker it waits for the main thread.
    auto source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main);
    std::lock_guard lock(fTaskLock);
    // Asked again because another thread may have queued the copy while no lock was held.
    if (fUsedPrepareTask && fUsedPrepareTask->IsWaitingForExec())
        return;
    fUsedPrepareTask = source->imgCopyTaskQueue().AddCall([this] { copyToCache(); });
}

// A medium found gone by copyToCache() makes the picture invalid; a later copy that succeeds makes
// it valid again.
bool TKVfsWinDriveImage::GetIsImageValid() const
{
    return !fMediumGone && TOrderImageFile::GetIsImageValid();
}

TKVfsWinDriveImageCache TKVfsWinDriveImage::cacheStatus()
{
    std::lock_guard lock(fCacheLock);
    cacheStatusCheck();
    return fCacheStatus;
}

// The caller holds fCacheLock. Settles an open status once; without a cache root it stays
// wdic_cacheToCheck.
void TKVfsWinDriveImage::cacheStatusCheck()
{
    if (fCacheStatus != wdic_cacheToCheck || !fCacheRoot)
        return;
    const QString cachePath = fCacheRoot->idToCachePath(fimgid);
    // In the cache means that the picture already reads from its cache place or that a file exists
    // there. An empty cache path counts as not in the cache.
    fCacheStatus = !cachePath.isEmpty() && (imgPath() == cachePath || QFileInfo(cachePath).isFile()) ? wdic_incache
                                                                                                   : wdic_notincache;
}

void TKVfsWinDriveImage::copyToCache()
{
    // One copy of this picture at a time; the status stays free meanwhile,
    // since a read off a slow or vanishing stick can take long and the main
    // thread asks the status at every use of the picture.
    std::lock_guard copying(fCopyLock);
    QString cachePath;
    {
        std::lock_guard lock(fCacheLock);
        cacheStatusCheck();
        // A second caller that waited for fCopyLock finds the finished copy here and leaves.
        if (fCacheStatus == wdic_incache)
            return;
        cachePath = fCacheRoot ? fCacheRoot->idToCachePath(fimgid) : QString();
    }
    if (cachePath.isEmpty())
        throw EInOutError(QStringLiteral("TKVfsWinDriveImage.copyToCache: no cache place for ") + fimgid);
    TFileTools::MakeDirRec(QFileInfo(cachePath).absolutePath());
    // Written beside its target and renamed once whole: a stick pulled
    // half-way never leaves a truncated copy that would pass for the picture.
    const QString partPath = cachePath + QStringLiteral(".part");
    try {
        CopyReadSeam(imgPath());
        CopyToFile(partPath);
        // Same folder, so this is a plain rename: "a.jpg.part" becomes "a.jpg" in one step and
        // replaces an older file. It throws on failure, which the last handler below catches.
        std::filesystem::rename(partPath.toStdString(), cachePath.toStdString());
    } catch (const EMediaEjected&) {
        QFile::remove(partPath);
        // Set for an ejected medium alone. Other failures, such as a full cache disk, remove the
        // partial file but leave the picture valid.
        fMediumGone = true;
        throw;
    } catch (...) {
        QFile::remove(partPath);
        throw;
    }
    fMediumGone = false;
    std::lock_guard lock(fCacheLock);
    // The path is switched before the status, both under fCacheLock, so nobody sees this copy
    // reported as cached while the picture still reads from the medium.
    setImgPath(cachePath);
    fCacheStatus = wdic_incache;
}

// --- TKVfsWinDriveFolder

TKVfsWinDriveFolder::TKVfsWinDriveFolder(IMainFrame* main, const IKVfsFolder* parent, const QString& subId,
                                         const QString& subPath, QString keylbl, bool aremoveable,
                                         IKVfsCacheRootPtr cacheRoot)
    : TKVfsFolderDisk(main, parent, subId, subPath),
      fRemoveable(aremoveable),
      fCacheRoot(std::move(cacheRoot)),
      fMediaLabelForError(std::move(keylbl))
{
    // Below another drive folder the mount root is inherited; with any other parent, or none, the
    // folder's own path is the root. With a drive at /media/stick, its DCIM folder keeps
    // /media/stick.
    const auto* up = dynamic_cast<const TKVfsWinDriveFolder*>(parent);
    fMountRoot = up ? up->fMountRoot : fdiskPath;
}

// Compares the paths with symbolic links and ".." resolved, so a link on the medium that points
// elsewhere is recognised by its target.
bool TKVfsWinDriveFolder::LeadsOutsideMount(const QString& path, const QString& mountRoot)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    QString root = QFileInfo(mountRoot).canonicalFilePath();
    // A path that does not exist resolves to an empty string. It is not called outside; the
    // attempt to read it will report it missing.
    if (real.isEmpty() || root.isEmpty())
        return false;
    // Without the closing slash, /media/stick2/a.jpg would pass as lying under /media/stick.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return !real.startsWith(root);
}

// Decides whether a file appears in the listing at all; a refused one is logged and left out.
bool TKVfsWinDriveFolder::fileListed(const QString& path) const
{
    if (fMountRoot.isEmpty() || !LeadsOutsideMount(path, fMountRoot))
        return true;
    LogWarn(QStringLiteral("Picture refused, it leads outside its medium: ") + path);
    return false;
}

IKVfsFolderPtr TKVfsWinDriveFolder::newSubFolder(const QString& subId)
{
    // Label and removable state are passed by value: a subfolder keeps what held when it was made.
    return std::make_shared<TKVfsWinDriveFolder>(fMainFrame, this, subId, QString(), mediaLabelForError(),
                                                 removeableForCopy(), fCacheRoot);
}

TOrderImagePtr TKVfsWinDriveFolder::newImage(const QString& name)
{
    const QString path = subDiskPath(name);
    // Null when the name has no disk path or the file is refused.
    if (path.isEmpty() || !fileListed(path))
        return nullptr;
    // The cache is not looked at while listing: wdic_cacheToCheck puts that off until the status
    // is first asked. The mount root goes along so the picture can repeat the check at each
    // access.
    return std::make_unique<TKVfsWinDriveImage>(subVpath(name), path, mediaLabelForError(), removeableForCopy(),
                                                fCacheRoot, wdic_cacheToCheck, fMountRoot);
}

QString TKVfsWinDriveFolder::mediaLabelForError()
{
    return fMediaLabelForError;
}

// --- TKVfsWinDrive

TKVfsWinDrive::TKVfsWinDrive(IMainFrame* main, const IKVfsFolder* parent, const TMountEntry& entry,
                             IKVfsCacheRootPtr cacheRoot, bool bRemoveableOnly, IMountTablePtr table)
    : TKVfsWinDriveFolder(main, parent, entry.mountPoint, entry.mountPoint, QString(), false, std::move(cacheRoot)),
      fTable(std::move(table)),
      fEntry(entry),
      fbRemoveableOnly(bRemoveableOnly)
{
}

TMountEntry TKVfsWinDrive::entry() const
{
    std::lock_guard lock(fLock);
    return fEntry;
}

QString TKVfsWinDrive::unicid() const
{
    std::lock_guard lock(fLock);
    return fUnicid;
}

// For another device at the same mount point. Clearing the two flags makes the next update read
// everything anew; fUnicid is kept so that updateLabel() can tell whether the medium differs.
void TKVfsWinDrive::setEntry(const TMountEntry& entry)
{
    std::lock_guard lock(fLock);
    fEntry = entry;
    fInfoInit = false;
    fLabelInit = false;
    ++fMediumTick;
}

quint32 TKVfsWinDrive::refreshTick()
{
    std::lock_guard lock(fLock);
    return fMediumTick;
}

// The caller holds fLock. fInfoInit is set last, so a device query that throws is repeated next
// time. Network mounts are never queried.
void TKVfsWinDrive::initInfo()
{
    if (fInfoInit)
        return;
    fBusType.clear();
    if (isNetwork()) {
        fRemoveable = false;
        fInfoInit = true;
        return;
    }
    const TMountDeviceInfo info = fTable->deviceInfo(fEntry);
    fBusType = info.bus;
    fRemoveable = info.removableMedia;
    fInfoInit = true;
}

// The caller holds fLock. Returns true when the medium's id has changed; visible is only ever set
// to false here.
bool TKVfsWinDrive::updateLabel(bool& visible)
{
    QString id;
    if (isNetwork()) {
        fLabel = fEntry.source;
        id = fsubId;
        // A network mount has no volume to probe: its source serves as the label and its mount
        // point as the id.
        fReadOnly = false;
    } else if (!removableLocked() && fLabelInit) {
        id = fUnicid;
    } else {
        // Asked at each update of a removable drive, even with the label known, since a medium can
        // go without a change in the mount table. The old id is kept, so the same medium coming
        // back is not taken for a new one.
        if (!fTable->volumeReadable(fEntry)) {
            visible = false;
            fReadOnly = true;
            return false;
        }
        if (!fLabelInit) {
            const TMountDeviceInfo info = fTable->deviceInfo(fEntry);
            fLabel = info.label;
            // For example "/media/stick;HOLIDAY;1234-ABCD". Two sticks with the same label still
            // differ by serial.
            id = fsubId + QLatin1Char(';') + info.label + QLatin1Char(';') + info.serial;
        } else {
            id = fUnicid;
        }
        fReadOnly = fEntry.readOnly;
    }
    fLabelInit = true;
    if (id == fUnicid)
        return false;
    // The first id ever found is no change of medium and does not raise the tick.
    if (!fUnicid.isEmpty())
        ++fMediumTick;
    fUnicid = id;
    return true;
}

bool TKVfsWinDrive::updateVisibility(bool tableChanged)
{
    std::lock_guard lock(fLock);
    bool visible = true;
    bool changed = false;
    try {
        if (tableChanged && removableLocked())
            fLabelInit = false;  // the medium may have been swapped
        // Has to come before the filter below, which relies on the removable state.
        initInfo();
        // A root for removable media drops the fixed drives, the other kind drops network mounts,
        // and a drive hidden through SetDriveHidden() is left out of both.
        if ((fbRemoveableOnly && !removableLocked()) || (!fbRemoveableOnly && isNetwork()) || fRootDriveHidden)
            visible = false;
        if (visible && updateLabel(visible))
            changed = true;
    } catch (const std::exception& e) {
        // A drive that cannot be queried disappears from view and gets another chance at the next
        // refresh.
        LogDebug(QStringLiteral("TKVfsWinDrive(%1).updateVisibility").arg(fsubId), e);
        visible = false;
    }
    if (visible != fVisible) {
        fVisible = visible;
        changed = true;
    }
    return changed;
}

QString TKVfsWinDrive::folderLabel() const
{
    std::lock_guard lock(fLock);
    // Gives "/media/stick HOLIDAY", or the mount point alone when there is no label.
    return fLabel.isEmpty() ? fsubId : fsubId + QLatin1Char(' ') + fLabel;
}

int TKVfsWinDrive::fmxIconIndex() const
{
    std::lock_guard lock(fLock);
    // Tested first, because a disc may sit in a removable drive and would otherwise get that
    // drive's icon.
    if (fEntry.fsType == QLatin1String("iso9660") || fEntry.fsType == QLatin1String("udf"))
        return 7;
    if (removableLocked())
        return 4;
    return fEntry.isNetwork() ? 12 : 2;
}

bool TKVfsWinDrive::IsVisible()
{
    std::lock_guard lock(fLock);
    return fVisible;
}

QString TKVfsWinDrive::mediaLabelForError()
{
    std::lock_guard lock(fLock);
    if (!fMediaLabelInit) {
        fMediaLabelInit = true;
        // Worked out at the first call and then kept. folderLabel() takes fLock again, so that
        // mutex must stay recursive.
        fMediaLabelForError = folderLabel().trimmed();
    }
    return fMediaLabelForError;
}

// Does not query the device: until initInfo() has run, the answer is the false given by the
// constructor.
bool TKVfsWinDrive::removeableForCopy()
{
    std::lock_guard lock(fLock);
    return fRemoveable;
}

QString TKVfsWinDrive::GetDrivePhysicalPath()
{
    return fdiskPath + QLatin1Char('/');
}

bool TKVfsWinDrive::IsDriveRemoveable()
{
    std::lock_guard lock(fLock);
    try {
        // A failed query is logged and the answer comes from what is known so far.
        initInfo();
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TKVfsWinDrive(%1).IsDriveRemoveable").arg(fsubId), e);
    }
    return removableLocked();
}

bool TKVfsWinDrive::IsDriveReadOnly()
{
    std::lock_guard lock(fLock);
    try {
        if (!fLabelInit) {
            initInfo();
            // Required by updateLabel() but not used here; visibility is decided in
            // updateVisibility().
            bool visible = true;
            updateLabel(visible);
        }
        return fReadOnly;
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TKVfsWinDrive(%1).IsDriveReadOnly").arg(fsubId), e);
        // When in doubt the drive counts as read-only, so nobody tries to write to it.
        return true;
    }
}

bool TKVfsWinDrive::IsDriveHidden()
{
    std::lock_guard lock(fLock);
    return fRootDriveHidden;
}

void TKVfsWinDrive::SetDriveHidden(bool value)
{
    std::lock_guard lock(fLock);
    // Takes effect on IsVisible() at the next updateVisibility(), not at once.
    fRootDriveHidden = value;
}

// --- TKVfsWinDrivesRoot

TKVfsWinDrivesRoot::TKVfsWinDrivesRoot(IMainFrame* main, QString imageCachePath, const QString& subId,
                                       bool bRemoveableOnly, IMountTablePtr table)
    : TKVfsDriveCacheRoot(main, std::move(imageCachePath), subId),
      fTable(std::move(table)),
      fbRemoveableOnly(bRemoveableOnly)
{
    fGhostNode = true;
    cacheRoot();  // made before any worker can ask for it
}

quint32 TKVfsWinDrivesRoot::refreshTick()
{
    return fRefreshTick;
}

bool TKVfsWinDrivesRoot::IsCandidate(const TMountEntry& entry)
{
    if (entry.isNetwork())
        return true;
    // A bound folder or file (container mounts) is no medium of its own.
    return entry.isBlockDevice() && entry.fsRoot == QLatin1String("/") && !entry.mountPoint.isEmpty();
}

// Collects the wanted mounts by mount point, strikes out those that already have a drive and
// creates drives for the rest. Returns true when a drive was added or removed.
bool TKVfsWinDrivesRoot::applyEntries(const std::vector<TMountEntry>& entries)
{
    std::map<QString, TMountEntry> now;
    for (const TMountEntry& e : entries) {
        if (IsCandidate(e))
            now.insert_or_assign(e.mountPoint, e);  // the last mount over a place is the one seen
    }
    bool changed = false;
    bool added = false;
    // Loops over a snapshot, since subFolderRemove() changes the list itself.
    for (const IKVfsFolderPtr& f : foldersSnapshot()) {
        auto* drive = dynamic_cast<TKVfsWinDrive*>(f.get());
        auto it = drive ? now.find(drive->folderSubId()) : now.end();
        if (it == now.end()) {
            subFolderRemove(f);
            changed = true;
            continue;
        }
        const TMountEntry old = drive->entry();
        // Same device, source and type means the same medium, and the drive stays untouched.
        // Otherwise the object is kept with a new entry; the change is then noticed by
        // updateVisibility(), not reported from here.
        if (old.devMajor != it->second.devMajor || old.devMinor != it->second.devMinor ||
            old.source != it->second.source || old.fsType != it->second.fsType)
            drive->setEntry(it->second);
        now.erase(it);
    }
    for (const auto& [mountPoint, e] : now) {
        subFolderAdd(std::make_shared<TKVfsWinDrive>(fMainFrame, this, e, cacheRoot(), fbRemoveableOnly, fTable));
        changed = added = true;
    }
    // Removing leaves the order intact, so sorting is needed after additions alone.
    if (added)
        subFoldersSort();
    return changed;
}

bool TKVfsWinDrivesRoot::refreshNow()
{
    std::lock_guard lock(fRefreshLock);
    bool changed = false;
    try {
        // Asked once per round and reused: it decides on rereading the table and tells removable
        // drives to read their label again.
        const bool tableChanged = fTable->changed();
        if (tableChanged && applyEntries(fTable->entries()))
            changed = true;
        // Runs even with an unchanged table, because a drive can be hidden or its medium become
        // unreadable without a new mount. It follows applyEntries() so that new drives get their
        // label and visibility in the same round.
        for (const IKVfsFolderPtr& f : foldersSnapshot()) {
            if (auto* drive = dynamic_cast<TKVfsWinDrive*>(f.get()); drive && drive->updateVisibility(tableChanged))
                changed = true;
        }
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKVfsWinDrivesRoot.refreshNow"), e);
    }
    // Also reached after an exception: what changed before it still counts.
    if (changed)
        ++fRefreshTick;
    return changed;
}

void TKVfsWinDrivesRoot::subFoldersPrepare()
{
    // Fills the list when it is empty; existing drives are left to refreshNow().
    if (foldersSnapshot().empty())
        refreshNow();
}

TOrderImagePtr TKVfsWinDrivesRoot::cacheImageCreate(const QString& cachePath, const QString& id, const QString&,
                                                    const QString& data)
{
    // Rebuilds a picture from its cached file: path and status point to the cache from the start,
    // so UsedPrepare() has nothing to copy. The data string becomes the medium label used in
    // errors.
    return std::make_unique<TKVfsWinDriveImage>(id, cachePath, data, true, cacheRoot(), wdic_incache);
}

bool TKVfsWinDrivesRoot::IsWPDdriveListed(const QString& devId)
{
    QString id = devId;
    // "/media/stick/" is looked up as "/media/stick"; the length test keeps a lone "/" from
    // becoming empty.
    while (id.size() > 1 && (id.endsWith(QLatin1Char('\\')) || id.endsWith(QLatin1Char('/'))))
        id.chop(1);
    return subFolderBySubId(id) != nullptr;
}
