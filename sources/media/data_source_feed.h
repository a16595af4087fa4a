#pragma once

#include "order/workflow/workflow_picture_source.h"
#include "sources/media/data_source_repository.h"

#include <cstdint>
#include <memory>
#include <mutex>

// The feed serves one picture per list per pass, so no list starves the
// others; a change arriving while a pass winds down gives one more pass.
//
// A picture list fed by the media-source data. Calls come from the feed
// worker, never under the owner's lock, except the ImageFeedEnd of an
// unregistering.
class IDataSourceImgTarget
{
public:
    virtual ~IDataSourceImgTarget() = default;
    virtual void ImageFeedStart() = 0;
    // Empties the list; the pictures follow from the first.
    virtual void ImageFeedReset(TPhotoSourceGroupBy groupBy) = 0;
    virtual void ImageFeed(const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture) = 0;
    virtual void ImageFeedEnd() = 0;
};
using IDataSourceImgTargetPtr = std::shared_ptr<IDataSourceImgTarget>;

class IDataSourceImgTargetReg
{
public:
    virtual ~IDataSourceImgTargetReg() = default;
    virtual IDataSourceImgTargetPtr GetTarget() = 0;
    virtual void resetControlToFeed() = 0;
    virtual void restartControlToFeed() = 0;
    virtual bool IsImageFeedEnd() = 0;
    virtual int ImageFeedNextIndex() = 0;
    virtual void ImageFeed(const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture) = 0;
    virtual void EndOfUse() = 0;
};
using IDataSourceImgTargetRegPtr = std::shared_ptr<IDataSourceImgTargetReg>;

// One registered list: where its feed stands and whether it is inside an
// ImageFeedStart / ImageFeedEnd bracket (which holds the loading counter).
class TDataSourceImgTargetReg : public IDataSourceImgTargetReg
{
public:
    TDataSourceImgTargetReg(TWorkflowDataSource* owner, IDataSourceImgTargetPtr target);
    ~TDataSourceImgTargetReg() override;
    TDataSourceImgTargetReg(const TDataSourceImgTargetReg&) = delete;
    TDataSourceImgTargetReg& operator=(const TDataSourceImgTargetReg&) = delete;

    IDataSourceImgTargetPtr GetTarget() override;
    void resetControlToFeed() override;
    void restartControlToFeed() override;
    bool IsImageFeedEnd() override;
    int ImageFeedNextIndex() override;
    void ImageFeed(const IDataSourceImgRepositoryPtr& repository, TOrderImageBase* picture) override;
    void EndOfUse() override;

private:
    void feedOpen(const IDataSourceImgTargetPtr& target);
    void feedClose();

    TWorkflowDataSource* fParent;
    std::recursive_mutex& fSect;
    // All under fSect.
    IDataSourceImgTargetPtr fTarget;
    int fCurImgIdx = 0;
    bool fImgEnd = false;
    bool fFeedStarted = false;
};
