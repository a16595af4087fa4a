#pragma once

#include "foundation/tasks/thread_task.h"
#include "platform/devices/portable_device.h"
#include "sources/roots/kvfs_cache_root.h"

#include <QDateTime>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The cache root of the devices source, with the flag a device raises when
// its content changed.
class TKVfsWPDcacheRoot : public TKVfsCacheRoot
{
public:
    using TKVfsCacheRoot::TKVfsCacheRoot;
    void forceRefresh() { fRefreshToForce = true; }
    // Test and reset in one call.
    bool refreshToForce() { return fRefreshToForce.exchange(false); }

private:
    std::atomic<bool> fRefreshToForce{false};
};
using TKVfsWPDcacheRootPtr = std::shared_ptr<TKVfsWPDcacheRoot>;

class TOrderImageWPD;

// One picture object of a device, shared by its folder's list and every
// picture made from it. The device is needed only for the first transfer:
// afterwards everything reads the full file in the cache.
class TKVfsWPDfile : public std::enable_shared_from_this<TKVfsWPDfile>
{
public:
    // How a transfer is queued on the picture-copy queue of the media-source
    // data; none set: the transfer waits for the first read.
    using TImgCopyQueueAdd = std::function<std::shared_ptr<IThreadTask>(IMainFrame* main, TProc proc)>;
    static void SetImgCopyQueueAdd(TImgCopyQueueAdd add);

    TKVfsWPDfile(TKVfsWPDcacheRootPtr cacheRoot, IMainFrame* main, IPortableDeviceContentPtr ct, QString objId,
                 QString subId, QString subLabel, QString keyLabel, QDateTime dtCreated);
    ~TKVfsWPDfile();

    std::unique_ptr<TOrderImageWPD> CreateOrderImage();
    QString GetImageId() const { return fSubId; }
    QString GetImageSubId() const { return fSubSubId; }
    QString GetImageLabel() const { return fSubLabel; }
    QString mediaLabelForError() const { return fMediaLabelForError; }
    QString objectId() const { return fObjId; }
    QDateTime dateCreated() const { return fDtCreated; }
    // Where the full file lives in the cache; empty when the id leads out of it.
    QString cachePath() const { return fCachePath; }
    bool fullFileKnown();

    // The full file, transferred first when the cache holds none.
    QString fullFileGet();
    void UsedPrepare(IMainFrame* main);
    void waitingTasksCancelled();

    // The device's preferred read size is kept within these bounds.
    static constexpr quint32 kTransferMin = 1024;
    static constexpr quint32 kTransferMax = 33554432;

private:
    void downloadTo(const QString& path);

    TKVfsWPDcacheRootPtr fCacheRoot;
    IMainFrame* fMainFrame;
    IPortableDeviceContentPtr fCt;
    QString fObjId;
    QString fSubId;
    QString fSubSubId;
    QString fSubLabel;
    QDateTime fDtCreated;
    QString fMediaLabelForError;
    QString fCachePath;
    std::mutex fFullLock;  // one transfer at a time; readers wait for it
    QString fFullFileName;
    std::mutex fTaskLock;
    std::shared_ptr<IThreadTask> fUsedPrepareTask;
};
using TKVfsWPDfilePtr = std::shared_ptr<TKVfsWPDfile>;

// A picture of a device as the order and the lists use it: a file picture
// whose file is the cached copy, transferred on first access.
class TOrderImageWPD : public TOrderImageFile
{
    LC_RTTI_CLASS(TOrderImageWPD, TOrderImageFile)
public:
    explicit TOrderImageWPD(TKVfsWPDfilePtr img);

    QString GetImageLabel() const override { return fImg->GetImageLabel(); }
    QString GetImageLabelWithoutExtension() const override;
    QString GetImageLabelWithExtension() const override { return fImg->GetImageLabel(); }
    QString GetImageData() const override { return fImg->mediaLabelForError(); }
    QString mediaLabelForError() const override { return fImg->mediaLabelForError(); }
    QDateTime GetImageDate() const override;
    bool hasExifDate() const override;
    bool GetIsImageSizeReady() const override;
    QString GetImagePathForSort() const override;
    QString GetImageSubPathForSort() const override;
    void UsedPrepare(IMainFrame* main) override { fImg->UsedPrepare(main); }
    void waitingTasksCancelled() override { fImg->waitingTasksCancelled(); }
    void fileAccessPrepare() const override;

    const TKVfsWPDfilePtr& file() const { return fImg; }

private:
    TKVfsWPDfilePtr fImg;
    mutable std::mutex fDateLock;
    mutable bool fDateInit = false;
    mutable QDateTime fDate;
    mutable bool fDateExif = false;
};

// A picture of a stored order rebuilt from its cached copy, its device gone.
class TOrderImageCacheWPD : public TKVfsDriveCacheImage
{
    LC_RTTI_CLASS(TOrderImageCacheWPD, TKVfsDriveCacheImage)
public:
    using TKVfsDriveCacheImage::TKVfsDriveCacheImage;
};
