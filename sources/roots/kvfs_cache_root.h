#pragma once

#include "sources/disk/order_image_file.h"
#include "sources/tree/kvfs_folder.h"

#include <memory>

// Where a removable source keeps copies of the pictures an order uses.
class IKVfsCacheRoot
{
public:
    virtual ~IKVfsCacheRoot() = default;
    // Empty when the id would lead out of the cache folder.
    virtual QString idToCachePath(const QString& id) = 0;
    virtual QString cacheId() = 0;
};
using IKVfsCacheRootPtr = std::shared_ptr<IKVfsCacheRoot>;

// Maps a virtual id to a file below the picture cache: each level of the id
// cleaned into one folder name, the last one the file name.
class TKVfsCacheRoot : public IKVfsCacheRoot
{
public:
    TKVfsCacheRoot(QString imgCachePath, QString cacheId);
    QString idToCachePath(const QString& id) override;
    QString cacheId() override { return fCacheId; }

private:
    QString fCacheId;
    QString fImgCachePath;
};

// A cached copy, known by the id it had on its source.
class TKVfsDriveCacheImage : public TOrderImageFile
{
    LC_RTTI_CLASS(TKVfsDriveCacheImage, TOrderImageFile)
public:
    TKVfsDriveCacheImage(QString imgId, QString imgLabel, QString imgData, QString imgPath);
    QString GetImageLabel() const override { return fimglabel.isEmpty() ? TOrderImageFile::GetImageLabel() : fimglabel; }
    QString GetImageData() const override { return fimgdata; }

private:
    QString fimglabel;
    QString fimgdata;
};

// The base of the roots of removable sources: a picture gone from its
// source is found again in the picture cache.
class TKVfsDriveCacheRoot : public TKVfsFolderAdvWithFolderDicoBase, public IKVfsDrivesRoot
{
public:
    TKVfsDriveCacheRoot(IMainFrame* mainFrame, QString imageCachePath, const QString& subId);

    virtual TOrderImagePtr cacheImageCreate(const QString& cachePath, const QString& id, const QString& label,
                                            const QString& data) = 0;
    // Made once, on first use.
    virtual IKVfsCacheRootPtr cacheRootCreate(const QString& imageCachePath, const QString& subId);
    IKVfsCacheRootPtr cacheRoot();

    bool IsReadyToUse() override { return true; }
    TOrderImagePtr ImageFind(const QString& path, const QString& label, const QString& data) override;
    IKVfsFolderPtr subFolderBySubId(const QString& subId) override;
    void StartDriveHiddenIfUsedRemove(bool value) override { fStartDriveHiddenIfUsedRemove = value; }
    void MarkStartupDrivesAsShown() override;

private:
    QString fImageCachePath;
    IKVfsCacheRootPtr fCacheRoot;
    bool fStartDriveHiddenIfUsedRemove = false;
};
