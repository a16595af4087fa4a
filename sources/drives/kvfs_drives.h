#pragma once

#include "foundation/tasks/thread_task.h"
#include "sources/disk/kvfs_folder_disk.h"
#include "sources/drives/mount_table.h"
#include "sources/roots/kvfs_cache_root.h"

#include <atomic>
#include <functional>
#include <mutex>

enum TKVfsWinDriveImageCache { wdic_cacheToCheck, wdic_notincache, wdic_incache };

// A picture on a drive; on a removable medium it can be copied into the
// drives cache so that the order outlives the stick.
class TKVfsWinDriveImage : public TOrderImageFile
{
    LC_RTTI_CLASS(TKVfsWinDriveImage, TOrderImageFile)
public:
    // `mountRoot`: the medium's mount point, outside which it is not read.
    TKVfsWinDriveImage(QString imgid, QString imgpath, QString keylbl, bool aremoveable, IKVfsCacheRootPtr cacheRoot,
                       TKVfsWinDriveImageCache cacheStatus, QString mountRoot = {});
    // A copy still queued never runs once the picture is gone.
    ~TKVfsWinDriveImage() override;

    QString GetImageData() const override { return fMediaLabelForError; }
    QString mediaLabelForError() const override { return fMediaLabelForError; }
    // A file of the medium swapped for a link to elsewhere is not read.
    void fileAccessPrepare() const override;

    bool removeable() const { return fRemoveable; }
    TKVfsWinDriveImageCache cacheStatus();
    // Not while its copy waits for the medium it was to be read from: the
    // order must not go out with a picture that is nowhere.
    bool GetIsImageValid() const override;
    // Copies the file into the cache (whole or not at all) and loads from
    // there afterwards; raises EMediaEjected when the medium is gone.
    void copyToCache();
    // On a removable medium: queues the copy into the cache on the
    // media-source data's picture-copy queue, once.
    void UsedPrepare(IMainFrame* main) override;

    // Test seam: run by every copy into the cache just before it reads the
    // medium, on the copy's thread, with the file it reads, so that a test
    // can hold the copy there. Empty in the station.
    using TCopyReadSeam = std::function<void(const QString& path)>;
    static void SetCopyReadSeam(TCopyReadSeam seam);

private:
    void cacheStatusCheck();

    std::mutex fTaskLock;
    std::shared_ptr<IThreadTask> fUsedPrepareTask;

    bool fRemoveable;
    IKVfsCacheRootPtr fCacheRoot;
    std::mutex fCopyLock;
    std::atomic<bool> fMediumGone{false};
    std::mutex fCacheLock;
    TKVfsWinDriveImageCache fCacheStatus;
    QString fMediaLabelForError;
    QString fMountRoot;
};

// A folder of a drive.
class TKVfsWinDriveFolder : public TKVfsFolderDisk
{
public:
    TKVfsWinDriveFolder(IMainFrame* main, const IKVfsFolder* parent, const QString& subId, const QString& subPath,
                        QString keylbl, bool aremoveable, IKVfsCacheRootPtr cacheRoot);

    IKVfsFolderPtr newSubFolder(const QString& subId) override;
    TOrderImagePtr newImage(const QString& name) override;
    virtual QString mediaLabelForError();
    // File links (a stick formatted with them) that lead outside the
    // medium are not listed nor made pictures.
    bool fileListed(const QString& path) const override;

    // The real path of `path` lies outside the mount point `mountRoot`
    // (false when nothing is there: its read fails as a pulled stick's).
    static bool LeadsOutsideMount(const QString& path, const QString& mountRoot);

protected:
    // Pictures below are copied into the cache when used.
    virtual bool removeableForCopy() { return fRemoveable; }

    bool fRemoveable;
    IKVfsCacheRootPtr fCacheRoot;
    QString fMediaLabelForError;
    QString fMountRoot;
};

// One mounted file system; its sub-id is its mount point. Its id is
// "mountpoint;label;UUID": another medium at the same mount point is another
// drive.
class TKVfsWinDrive : public TKVfsWinDriveFolder, public IKVfsRootDrive
{
public:
    TKVfsWinDrive(IMainFrame* main, const IKVfsFolder* parent, const TMountEntry& entry, IKVfsCacheRootPtr cacheRoot,
                  bool bRemoveableOnly, IMountTablePtr table);

    QString folderLabel() const override;
    QString fmxStyle() const override { return TKVfsWinDriveFolder::fmxStyle(); }
    int fmxIconIndex() const override;
    bool IsVisible() override;
    QString mediaLabelForError() override;
    QString GetDrivePhysicalPath() override;
    bool IsDriveRemoveable() override;
    bool IsDriveReadOnly() override;
    bool IsDriveHidden() override;
    void SetDriveHidden(bool value) override;
    // Moves whenever another medium stands at this place, so that what was
    // read of the last one is never taken for this one's.
    quint32 refreshTick() override;

    // Run by the root at every refresh; true when visibility or medium changed.
    // tableChanged: the mount table moved, so the medium may be another one.
    bool updateVisibility(bool tableChanged);
    // The same place with another medium behind it.
    void setEntry(const TMountEntry& entry);
    TMountEntry entry() const;
    QString unicid() const;

protected:
    bool removeableForCopy() override;

private:
    void initInfo();
    bool updateLabel(bool& visible);
    bool isNetwork() const { return fEntry.isNetwork(); }
    bool removableLocked() const { return fRemoveable || fBusType == QLatin1String("usb"); }

    IMountTablePtr fTable;
    mutable std::recursive_mutex fLock;  // the main thread writes, label queries read
    TMountEntry fEntry;
    bool fInfoInit = false;
    bool fVisible = false;
    bool fRootDriveHidden = false;
    QString fBusType;
    bool fLabelInit = false;
    QString fLabel;
    QString fUnicid;
    bool fbRemoveableOnly;
    bool fReadOnly = true;
    bool fMediaLabelInit = false;
    quint32 fMediumTick = 0;
};

// The mounted file systems below "root:"; removable ones only in kiosk mode.
class TKVfsWinDrivesRoot : public TKVfsDriveCacheRoot
{
public:
    TKVfsWinDrivesRoot(IMainFrame* main, QString imageCachePath, const QString& subId, bool bRemoveableOnly,
                       IMountTablePtr table);

    bool autoRefresh() override { return true; }
    bool refreshNow() override;
    quint32 refreshTick() override;
    QString fmxStyle() const override { return {}; }
    bool HasImagesInSubFolders() override { return true; }
    TOrderImagePtr SubImageByIndice(int) override { return nullptr; }
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
    void subFoldersPrepare() override;
    TOrderImagePtr cacheImageCreate(const QString& cachePath, const QString& id, const QString& label,
                                    const QString& data) override;
    // A device already present as a mounted drive.
    bool IsWPDdriveListed(const QString& devId);

    // Mounts that may become drives: whole file systems, on a device or a share.
    static bool IsCandidate(const TMountEntry& entry);

private:
    bool applyEntries(const std::vector<TMountEntry>& entries);

    std::mutex fRefreshLock;  // the first listing may come from a worker
    IMountTablePtr fTable;
    std::atomic<quint32> fRefreshTick{0};
    bool fbRemoveableOnly;
};
