#pragma once

#include "order/images/order_image.h"
#include "sources/tree/kvfs_folder.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class IAutoPrintMrk;
class IThreadTask;
class TOrderImageBase;
class TWorkflowDataSource;

// The pictures of one medium as the media-source data keeps them.
class IDataSourceImgRepository
{
public:
    virtual ~IDataSourceImgRepository() = default;
    virtual bool GetPresent() = 0;
    virtual void SetPresent(bool value) = 0;
    virtual bool MatchFolder(const IKVfsFolderPtr& folder) = 0;
    virtual void RemovedStart() = 0;
    virtual void RemovedEnd() = 0;
    virtual void BrowseStart() = 0;
    virtual int GetImageCount() = 0;
    virtual TOrderImageBase* GetImage(int index) = 0;
    virtual bool setImageOwnedByRepository(TOrderImageBase* picture, bool back) = 0;
    virtual QString debugLabel() = 0;
};
using IDataSourceImgRepositoryPtr = std::shared_ptr<IDataSourceImgRepository>;

// One medium's pictures: browsed from its folder on the owner's repository
// queue, owned here until the order takes them, offered in order of
// discovery without duplicates and without pictures under 128 pixels.
// Every list and flag is guarded by the owner's one lock.
class TDataSourceImgRepository : public IDataSourceImgRepository,
                                 public std::enable_shared_from_this<TDataSourceImgRepository>
{
public:
    TDataSourceImgRepository(TWorkflowDataSource* owner, IKVfsFolderPtr folder);
    ~TDataSourceImgRepository() override;
    TDataSourceImgRepository(const TDataSourceImgRepository&) = delete;
    TDataSourceImgRepository& operator=(const TDataSourceImgRepository&) = delete;

    bool GetPresent() override;
    void SetPresent(bool value) override;
    bool MatchFolder(const IKVfsFolderPtr& folder) override;
    void RemovedStart() override;
    void RemovedEnd() override;
    void BrowseStart() override;
    int GetImageCount() override;
    TOrderImageBase* GetImage(int index) override;
    bool setImageOwnedByRepository(TOrderImageBase* picture, bool back) override;
    QString debugLabel() override;

    // At least 128 pixels each way.
    bool isImageSupported(TOrderImageBase& picture);
    // The add rule of a browse; also how a received file joins.
    void addImage(std::unique_ptr<TOrderImageBase> picture);
    IKVfsFolderPtr Folder() const { return fFolder; }
    // The offered picture with this id ("\\" or "/" between levels, case
    // not minded, as on a camera's card), or null. When the repository
    // owned it, the caller owns it now (give it back with
    // setImageOwnedByRepository).
    std::unique_ptr<TOrderImageBase> TakeImageById(const QString& id, TOrderImageBase*& found);
    // Folder names never browsed on a portable device, without regard to case.
    static bool IsBlackListed(const QString& label);

private:
    void onTaskBrowse();
    void onTaskBrowseFolder(const IKVfsFolderPtr& folder);
    void onTaskBrowseError(const std::exception& ex);
    void SetAutoPrintMrk(TOrderImageBase& marker);
    // The camera's order file: MISC/AUTPRINT.MRK at the medium's top.
    bool isMediumAutoPrintMrk(TOrderImageBase& marker);

    TWorkflowDataSource* fParent;
    std::recursive_mutex& fSect;
    IKVfsFolderPtr fFolder;
    bool fFolderIsWpd;
    quint32 fFolderRefreshTick;
    bool fPresent = true;
    bool fRemoved = false;
    bool fRemovePending = false;
    bool fRemovedEnded = false;
    // Pictures offered, in order of discovery; owned or not.
    std::vector<TOrderImageBase*> fImages;
    QSet<TOrderImageBase*> fImagesOffered;
    std::unordered_map<TOrderImageBase*, std::unique_ptr<TOrderImageBase>> fImagesOwned;
    QHash<QString, TOrderImageBase*> fImagesDico;
    std::vector<std::unique_ptr<TOrderImageBase>> fImagesToDestroy;
    std::shared_ptr<IThreadTask> fBrowseTask;
    std::shared_ptr<IAutoPrintMrk> fAutoPrintMrk;
};
