#pragma once

#include "foundation/tasks/thread_task.h"
#include "sources/roots/kvfs_cache_root.h"
#include "sources/social/facebook_albums.h"
#include "sources/tree/kvfs_listing_gate.h"
#include "sources/tree/kvfs_media_root.h"

#include <QSizeF>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// The cache folder of the social-network branch; its lock is the branch's.
class TKVfsFacebookCacheRoot : public TKVfsCacheRoot
{
public:
    using TKVfsCacheRoot::TKVfsCacheRoot;
    std::recursive_mutex& FacebookSect() { return fSect; }

private:
    std::recursive_mutex fSect;
};
using TKVfsFacebookCacheRootPtr = std::shared_ptr<TKVfsFacebookCacheRoot>;

class IKVfsFacebookFolder : public virtual IKVfsFolder
{
public:
    virtual TKVfsFacebookCacheRootPtr FacebookCacheRoot() = 0;
};

// An account is a medium of its own for the media-source data.
class IKVfsFacebookSession : public virtual IKVfsFacebookFolder, public IKVfsBrowsedAsMedium
{
public:
    virtual IFacebookGraphPhotoPtr Graph() = 0;
};
using IKVfsFacebookSessionPtr = std::shared_ptr<IKVfsFacebookSession>;

class IKVfsFacebookRoot : public virtual IKVfsFacebookFolder
{
public:
    // The account's folder, added when it is not there yet.
    virtual IKVfsFacebookSessionPtr AddGraphSession(const IFacebookGraphPhotoPtr& graph) = 0;
};

// The root "facebook:": one folder per logged-in account, shown in its place.
// A new customer (SessionClear) drops the accounts and the pictures they
// downloaded.
class TKVfsFacebookSessionsRoot : public TKVfsDriveCacheRoot, public IKVfsFacebookRoot
{
public:
    TKVfsFacebookSessionsRoot(IMainFrame* mainFrame, const QString& imageCachePath,
                              const QString& subId = QStringLiteral("facebook:"));

    QString folderLabel() const override { return QStringLiteral("Facebook"); }
    QString fmxStyle() const override { return {}; }
    bool autoRefresh() override { return true; }
    bool refreshNow() override { return false; }
    quint32 refreshTick() override { return fRefreshTick.load(); }
    bool HasImagesInSubFolders() override;
    IKVfsFolderPtr FolderByIndice(int index, TKVfsWalkData& data) override;
    IKVfsFolderPtr subFolderBySubId(const QString& subId) override;
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
    TOrderImagePtr SubImageByIndice(int) override { return nullptr; }
    void SessionClear() override;
    TOrderImagePtr cacheImageCreate(const QString& cachePath, const QString& id, const QString& label,
                                    const QString& data) override;
    IKVfsCacheRootPtr cacheRootCreate(const QString& imageCachePath, const QString& subId) override;

    TKVfsFacebookCacheRootPtr FacebookCacheRoot() override;
    IKVfsFacebookSessionPtr AddGraphSession(const IFacebookGraphPhotoPtr& graph) override;
    void sessionAdd(const IKVfsFolderPtr& folder);
    void sessionRemove(const IKVfsFolderPtr& folder);

private:
    std::atomic<quint32> fRefreshTick{0};
};

class TKVfsFacebookFolderBase : public TKVfsFolderAdvWithFolderDicoBase, public virtual IKVfsFacebookFolder
{
public:
    TKVfsFacebookFolderBase(IMainFrame* mainFrame, IKVfsFacebookFolder& parent, const QString& subId);

    QString fmxStyle() const override { return {}; }
    bool autoRefresh() override { return false; }
    bool refreshNow() override { return false; }
    quint32 refreshTick() override { return 0; }
    bool HasImagesInSubFolders() override { return true; }
    TKVfsFacebookCacheRootPtr FacebookCacheRoot() override { return fCacheRoot; }

    // One load of a folder at a time: a second asker waits for the load in
    // progress and shares it (a browse meeting a picture look-up); only a
    // load asked again from inside itself is refused.
    void loadLock();
    void loadUnlock();

protected:
    // Runs load unless loaded says it ran, one asker at a time.
    void loadOnce(const std::function<bool()>& loaded, const std::function<void()>& load);

    TKVfsFacebookCacheRootPtr fCacheRoot;
    std::recursive_mutex& fSect;
    bool fInLoad = false;
    std::thread::id fLoader;
    TKVfsListingGate fListing;
};

class TKVfsFacebookSession : public TKVfsFacebookFolderBase, public IKVfsFacebookSession
{
public:
    // Reads the account's album list at once.
    TKVfsFacebookSession(TKVfsFacebookSessionsRoot& root, const IFacebookGraphPhotoPtr& graph);

    QString folderLabel() const override { return fLabel; }
    IFacebookGraphPhotoPtr Graph() override { return fAlbums->Graph(); }
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
    TOrderImagePtr SubImageByIndice(int) override { return nullptr; }
    void subFoldersPrepare() override;

private:
    IFacebookAlbumsPtr fAlbums;
    QString fLabel;
};

class TKVfsFacebookAlbum : public TKVfsFacebookFolderBase
{
public:
    TKVfsFacebookAlbum(TKVfsFacebookSession& session, IFacebookAlbumPtr album, const QString& albumId);

    QString folderLabel() const override { return fAlbum->Name(); }
    bool hasFolders() override { return false; }
    TOrderImagePtr subImageBySubId(const QString& name) override;
    TOrderImagePtr SubImageByIndice(int index) override;

private:
    void ensureLoaded();

    IFacebookAlbumPtr fAlbum;
};

// A photo of an album as a source picture. The full copy is downloaded into
// the picture cache on first need; small bitmaps come from a reduced copy.
class TKVfsFacebookImage : public TOrderImagePhysicalFile
{
    LC_RTTI_CLASS(TKVfsFacebookImage, TOrderImagePhysicalFile)
public:
    // Queues the fetch of a used picture's full copy on the picture-copy
    // queue; none set: the copy is fetched when first needed.
    using TUsedPrepareQueuer = std::function<std::shared_ptr<IThreadTask>(IMainFrame* main, std::function<void()> fetch)>;
    static void SetUsedPrepareQueuer(TUsedPrepareQueuer queuer);

    TKVfsFacebookImage(TKVfsFacebookAlbum& album, IFacebookPhotoPtr photo);
    ~TKVfsFacebookImage() override;

    QSizeF GetImageSize() const override;
    QString GetImageID() const override;
    QString GetImageLabel() const override { return fPhoto->Name(); }
    QString GetImageData() const override { return {}; }
    QDateTime GetImageDate() const override;
    float GetImageOrientationFull() const override { return 0; }
    std::optional<TSimplifiedExifData> GetExifData() const override;
    bool GetIsImageReadyToUse() const override;
    QString GetImagePathForSort() const override;
    QString GetImageSubPathForSort() const override { return fParentId; }
    float GetDpiX() const override { return 96; }
    float GetDpiY() const override { return 96; }
    void LoadBitmap(TBitmapSurface& surface, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                    TOrderBitmapMode bitmapMode) override;
    void CopyToFile(const QString& path) override;
    void SortAndDesignInfoPreLoad() override {}
    void UsedPrepare(IMainFrame* main) override;
    bool hasExifDate() const override;
    void waitingTasksCancelled() override;
    // Downloads the full copy when it is not there yet.
    QString GetPhysicalPath() const override { return fullFile(); }

    QString fullFile() const;
    QString thumbFile() const;

private:
    TKVfsFacebookCacheRootPtr fCacheRoot;
    std::recursive_mutex& fSect;
    IFacebookPhotoPtr fPhoto;
    QString fParentId;
    mutable QDateTime fDate;
    mutable bool fDateInit = false;
    mutable bool fDateExif = false;
    mutable QSizeF fSize;
    mutable bool fSizeInit = false;
    mutable bool fExifDataInit = false;
    mutable std::optional<TSimplifiedExifData> fExifData;
    std::shared_ptr<IThreadTask> fUsedPrepareTask;
    mutable QString fFullFileName;
    mutable QString fThumbFileName;
    mutable std::atomic<bool> fbInfileLoadFull{false};
};

// A picture of a gone account, found again in the picture cache.
class TOrderImageCacheFacebook : public TKVfsDriveCacheImage
{
    LC_RTTI_CLASS(TOrderImageCacheFacebook, TKVfsDriveCacheImage)
public:
    using TKVfsDriveCacheImage::TKVfsDriveCacheImage;
};
