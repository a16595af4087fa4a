#pragma once

#include "foundation/tasks/thread_task.h"
#include "platform/devices/portable_device.h"
#include "sources/devices/kvfs_wpd_file.h"
#include "sources/roots/kvfs_cache_root.h"
#include "sources/tree/kvfs_listing_gate.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class TKVfsWinDrivesRoot;

enum TKVfsWPDdetectedStatus { wds_noop = 0, wds_hasContent = 1, wds_hasNoContent = 2, wds_hasAlwaysNoContent = 3 };

// A node of the devices source: it knows the source's cache root.
class IKVfsWPDfolder : public virtual IKVfsFolder
{
public:
    virtual TKVfsWPDcacheRootPtr WPDcacheRoot() = 0;
};

// A device or one of its folders: the objects below one object of the
// device, listed once (folders and pictures apart) and kept until the
// content changes. The device's lock, shared by all its folders, guards the
// lists, the browse flags and the content interface.
class TKVfsWPDfolderBase : public TKVfsFolderAdvWithFolderDicoBase, public IKVfsWPDfolder
{
public:
    using TSection = std::shared_ptr<std::recursive_mutex>;

    TKVfsWPDfolderBase(IMainFrame* main, const IKVfsFolder* parent, const QString& subId);

    virtual QString getEnumParentId() const = 0;
    virtual void firstObjectFound(const QString&) {}
    virtual QString mediaLabelForError();
    virtual bool hasDetectedContent();
    virtual bool hasDetectedContentForRoot();
    virtual QString WPDhumanReadablePath() const = 0;

    void MTlock() { fSect->lock(); }
    bool tryMTlock() { return fSect->try_lock(); }
    void MTunlock() { fSect->unlock(); }

    QString fmxStyle() const override { return QStringLiteral("TreeViewItemImgUsbFolderStyle1"); }
    bool autoRefresh() override { return false; }
    bool refreshNow() override { return false; }
    quint32 refreshTick() override { return 0; }
    bool HasImagesInSubFolders() override { return true; }
    bool IsVisible() override { return true; }
    void subFoldersPrepare() override { browseObjectsFolders(); }
    IKVfsFolderPtr FolderByIndice(int index, TKVfsWalkData& data) override;
    IKVfsFolderPtr subFolderBySubId(const QString& subId) override;
    TOrderImagePtr SubImageByIndice(int index) override;
    TOrderImagePtr subImageBySubId(const QString& subId) override;
    TKVfsWPDcacheRootPtr WPDcacheRoot() override { return fCacheRoot; }

    TKVfsWPDdetectedStatus detectedContentStatus();
    // The device's lock, which its folders share.
    const TSection& section() const { return fSect; }
    // The sub-id a device object gets: the last level of its id, cleaned.
    static QString ObjectSubId(const QString& objectId);

protected:
    void browseObjectsFolders() { browseObjects(false); }
    void browseObjectsImages() { browseObjects(true); }
    void foldersClear();
    void filesClear();
    void setStatus(TKVfsWPDdetectedStatus s);
    IPortableDeviceContentPtr content();
    // The children of this folder's object, and the content asked.
    std::unique_ptr<IPortableObjectEnum> ctEnum(IPortableDeviceContentPtr& ct);
    TPortableObjectValues ctValues();
    // The first child, or empty.
    QString firstChild();

    TSection fSect;
    IPortableDeviceContentPtr fCt;
    TKVfsWPDdetectedStatus fDetectedContentStatus = wds_noop;
    std::vector<TKVfsWPDfilePtr> fFiles;
    TKVfsWPDcacheRootPtr fCacheRoot;
    QString fMediaLabelForError;

private:
    // Once per pass; a second asker waits for the first's listing.
    void browseObjects(bool picturePass);
    void listObjects(bool picturePass);
    void makeObject(const IPortableDeviceContentPtr& ct, const QString& objectId, bool picturePass);
    bool isSupportedName(const QString& name);

    bool fBrowsed[2] = {false, false};
    bool fInBrowse[2] = {false, false};
    std::thread::id fBrowser[2];
    TKVfsListingGate fListing[2];
};

// A storage or folder object of a device.
class TKVfsWPDfolder : public TKVfsWPDfolderBase
{
public:
    TKVfsWPDfolder(TKVfsWPDfolderBase* parent, IPortableDeviceContentPtr ct, const QString& objectId,
                   const QString& label);

    QString folderLabel() const override { return fLabel; }
    QString getEnumParentId() const override { return fObjectId; }
    QString WPDhumanReadablePath() const override;

private:
    QString fObjectId;
    QString fLabel;
    QString fParentWPDhumanReadablePath;
};

// One phone or camera: the top folder of its objects, below the device object.
class TKVfsWPDdrive : public TKVfsWPDfolderBase, public IKVfsRootDrive, public IKVfsRootBrowserError
{
public:
    TKVfsWPDdrive(IMainFrame* main, const IKVfsFolder* parent, IPortableDeviceManagerPtr manager, QString devId,
                  const QString& subId, TKVfsWinDrivesRoot* winDrvList);
    ~TKVfsWPDdrive() override;

    QString folderLabel() const override;
    QString fmxStyle() const override { return TKVfsWPDfolderBase::fmxStyle(); }
    int fmxIconIndex() const override { return 4; }
    QString getEnumParentId() const override { return kPortableDeviceObjectId; }
    QString WPDhumanReadablePath() const override { return {}; }
    void firstObjectFound(const QString& objectId) override;
    QString mediaLabelForError() override;
    bool IsVisible() override { return fVisible; }
    quint32 refreshTick() override { return fRefreshTick; }
    bool hasDetectedContent() override;

    QString GetDrivePhysicalPath() override;
    bool IsDriveRemoveable() override { return true; }
    bool IsDriveReadOnly() override { return true; }
    bool IsDriveHidden() override { return fRootDriveHidden; }
    void SetDriveHidden(bool value) override { fRootDriveHidden = value; }
    bool onBrowseError(const std::exception& ex) override;

    QString manufacturer();
    QString deviceId() const { return fDevId; }
    QString firstObjectId();
    // Run by the devices root at every refresh; true when visibility changed.
    bool updateVisibility();
    bool ctReopen();
    // The background check of a shown device: queued every third test.
    void checkDetectedContent();
    void checkDetectedContentRun();
    void checkDetectedContentCancel();

private:
    void contentChanged();
    void computeLabels();

    IPortableDeviceManagerPtr fManager;
    IPortableDevicePtr fDev;
    TPortableClientInfo fDevVal;
    QString fDevId;
    mutable std::recursive_mutex fLabelLock;  // the medium label asks the labels
    bool fLabelsInit = false;
    QString fLabel;
    QString fManuf;
    bool fMediaLabelInit = false;
    TKVfsWinDrivesRoot* fwinDrvList;
    QString fFirstObjId;
    std::atomic<bool> fVisible{true};
    std::atomic<bool> fRootDriveHidden{false};
    int fCheckDetectedContent = 0;
    std::shared_ptr<IThreadTask> fCheckDetectedTask;
    static constexpr int kCheckWaiting = 0, kCheckRunning = 1, kCheckEnded = 2;
    std::shared_ptr<std::atomic<int>> fCheckDetectedState;
    std::atomic<quint32> fRefreshTick{0};
};

// The phones and cameras below "wpd:".
class TKVfsWPDdrivesRoot : public TKVfsDriveCacheRoot, public IKVfsWPDfolder
{
public:
    using TManagerFactory = std::function<IPortableDeviceManagerPtr()>;

    // winDrvList: the drives root, whose drives are not shown again; may be null.
    TKVfsWPDdrivesRoot(IMainFrame* main, QString imageCachePath, const QString& subId, TKVfsWinDrivesRoot* winDrvList,
                       TManagerFactory managerFactory = CreatePortableDeviceManager);

    bool autoRefresh() override { return true; }
    bool refreshNow() override;
    quint32 refreshTick() override { return fRefreshTick; }
    QString fmxStyle() const override { return QStringLiteral("TreeViewItemImgUsbRootStyle1"); }
    bool HasImagesInSubFolders() override { return true; }
    TOrderImagePtr SubImageByIndice(int) override { return nullptr; }
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
    void subFoldersPrepare() override;
    IKVfsCacheRootPtr cacheRootCreate(const QString& imageCachePath, const QString& subId) override;
    TOrderImagePtr cacheImageCreate(const QString& cachePath, const QString& id, const QString& label,
                                    const QString& data) override;
    TKVfsWPDcacheRootPtr WPDcacheRoot() override;

    // The sub-id of a device id: without "\\?\", cleaned for a file name.
    static QString DeviceSubId(const QString& devId);

private:
    IPortableDeviceManagerPtr GetDeviceManager();
    bool devicesRefresh();

    std::mutex fRefreshLock;  // the first listing may come from a worker
    std::atomic<quint32> fRefreshTick{0};
    TKVfsWinDrivesRoot* fwinDrvList;
    TManagerFactory fManagerFactory;
    IPortableDeviceManagerPtr fdeviceManager;
    bool fdeviceManagerError = false;
};

// The "wpd:" root for the top root of the tree.
std::shared_ptr<TKVfsWPDdrivesRoot> CreateWPDdrivesRoot(IMainFrame* main, const QString& imageCachePath,
                                                        const QString& subId, TKVfsWinDrivesRoot* winDrvList);
