#pragma once

#include "foundation/lists/arc_list.h"
#include "foundation/lists/owner_list.h"
#include "foundation/rtti/remotable.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/pages/page_model.h"

#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class IMainFrame;
class TBgAlbumData;
class TOrderImageBase;

// The picture of a catalogue background, made by the layer that holds the
// catalogue's pictures.
using TBgAlbumPictureMaker = std::function<std::unique_ptr<TOrderImageBase>(IMainFrame* main, FondAlbum2* background)>;

struct TPageModelFramesLimit {
    qint32 min = 9999;
    qint32 max = -1;
};

// Page models of equal score, in model order, by score.
using TPageModelsByScore = std::map<float, std::shared_ptr<IArcList<PageModeleKZT*>>>;

// One page size of the shop's photo books, with the backgrounds that fit it
// and the page models (frame layouts) that can be used on it.
class TAlbumSize : public TRemotable
{
    LC_RTTI_CLASS(TAlbumSize, TRemotable)
public:
    TAlbumSize();
    TAlbumSize(qint32 X, qint32 Y);
    ~TAlbumSize() override;

    TAlbumBackgroundList& BackgroundList() { return *fAlbumBackgroundList; }
    // Frees the previous list and takes the new one.
    void SetBackgroundList(std::unique_ptr<TAlbumBackgroundList> list);
    // The backgrounds with their pictures, in background order; built on
    // the first call, answered again afterwards (until the backgrounds change).
    TOwnerList<TBgAlbumData>& getBgAlbumDataList(IMainFrame* main);
    // Raises when the size has no background of that id.
    TBgAlbumData* bgAlbumDataById(IMainFrame* main, qint32 id);
    static void SetBgPictureMaker(TBgAlbumPictureMaker maker);
    TOwnerList<PageModeleKZT>& PageModelList() { return *fPageModelList; }
    const TOwnerList<PageModeleKZT>& PageModelList() const { return *fPageModelList; }
    void SetPageModelList(std::unique_ptr<TOwnerList<PageModeleKZT>> list);
    // Page models made from the laboratory's texts, in order.
    void PageModelListStr(const QStringList& arr);

    qint32 cx() const { return fcx; }
    void Setcx(qint32 v) { fcx = v; }
    qint32 cy() const { return fcy; }
    void Setcy(qint32 v) { fcy = v; }

    // The fewest and most frames on a model that has frames; 0 and 0
    // without any.
    TPageModelFramesLimit getPageModelFramesLimit();

    bool fullSizeFrame(const PageModelFrameKZT& pageModelFrame) const;
    bool pageModelWithFullSizeFrame(const PageModeleKZT& pageModel) const;
    // How well a model suits countPortrait and countLandscape pictures: the
    // total number of frames weighs twenty times more than each orientation.
    static float pageModelScore(const PageModeleKZT& pageModel, qint32 countPortrait, qint32 countLandscape);
    TPageModelsByScore getPageModelAvailableList(qint32 countPortrait, qint32 countLandscape,
                                                 bool bNoFullSizeFrame) const;
    // One of the best-scored models, drawn with the process's random function.
    PageModeleKZT* getRandomInBestPageModelAvailable(qint32 countPortrait, qint32 countLandscape,
                                                     bool bNoFullSizeFrame) const;

    // Published forms: the lists as arrays; setting one replaces the list.
    std::vector<FondAlbum2*> Backgrounds() const;
    void SetBackgrounds(std::vector<std::unique_ptr<FondAlbum2>> arr);
    std::vector<PageModeleKZT*> PageTemplates() const;
    void SetPageTemplates(std::vector<std::unique_ptr<PageModeleKZT>> arr);

private:
    void adoptModels();

    std::unique_ptr<TAlbumBackgroundList> fAlbumBackgroundList;
    std::unique_ptr<TOwnerList<TBgAlbumData>> fBgAlbumDataList;
    std::unique_ptr<TOwnerList<PageModeleKZT>> fPageModelList;
    qint32 fcx = 0;
    qint32 fcy = 0;
    TPageModelFramesLimit fPageModelFramesLimit;
    bool fPageModelFramesLimitDone = false;
};

class TAlbumSizeList : public TOwnerList<TAlbumSize>
{
public:
    explicit TAlbumSizeList(bool AOwnsObjects = true) : TOwnerList<TAlbumSize>(AOwnsObjects) {}
    // The first size of exactly that width and height, or null.
    TAlbumSize* byWidthHeight(qint32 width, qint32 height) const;
};
