#pragma once

#include "foundation/lists/arc_list.h"
#include "order/base/workflow_data.h"
#include "order/pages/maybe_owned.h"
#include "order/products/album_product.h"
#include "platform/graphics/graphic_types.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CouleurMatiere2;
class GammeFond2;
class PageModelFrameKZT;
class PageModeleKZT;
class TAlbumSize;
class TCustomizedPageBase;
class TOrderImageBase;

// The picture of a cover material, made by the layer that holds the
// catalogue's pictures.
using TCoverPictureMaker = std::function<std::unique_ptr<TOrderImageBase>(IMainFrame* main, CouleurMatiere2* material)>;

// One cover material of the catalogue with its picture.
class TCoverAlbumData
{
public:
    // The picture comes from the registered maker (owned), else from the
    // main frame's cover pictures (borrowed); none without material.
    TCoverAlbumData(IMainFrame* main, CouleurMatiere2* material);
    ~TCoverAlbumData();
    TCoverAlbumData(const TCoverAlbumData&) = delete;
    TCoverAlbumData& operator=(const TCoverAlbumData&) = delete;

    CouleurMatiere2* CoverAlbum() const { return fCoverAlbum; }
    TOrderImageBase* Image() const { return fImage.get(); }
    TAlphaColor ColorInside() const { return fColorInside; }

    static void SetPictureMaker(TCoverPictureMaker maker);

private:
    CouleurMatiere2* fCoverAlbum;
    TMaybeOwned<TOrderImageBase> fImage;
    TAlphaColor fColorInside = 0;
};

// How often each background of a range was given to a page, so that the
// next one is drawn among the least used (never one used 9999 times).
class TAlbumBackgroundUse
{
public:
    void Add(qint32 id);
    // The range's backgrounds that the size holds, in range order.
    void AddRange(const GammeFond2* range, TAlbumSize* size);
    bool Empty() const { return fCounts.empty(); }
    // The id drawn with the process's random function, counted; -1 when
    // none is below the bound.
    qint32 Draw();

private:
    std::vector<std::pair<qint32, qint32>> fCounts;
};

// The automatic photo-book builder: covers of the book's materials, inner
// pages whose backgrounds are drawn evenly from the book's range, then a page
// model per page chosen for the orientations of the pictures that go there,
// and the pictures put into the frames in their sorted order. Every random
// choice comes from the process's random function, so restoring its seed
// before InitAlbumFrames repeats a layout. Main thread only.
class TAlbumsInfo : public TWorkflowData
{
public:
    explicit TAlbumsInfo(IMainFrame* main);
    ~TAlbumsInfo() override;

    // One entry per material of the catalogue, built on first use.
    const IArcList<TCoverAlbumData*>& CoverAlbumDataList();
    // Null when the catalogue has no material of that id.
    TCoverAlbumData* GetCoverDataById(qint32 idCouleurMatiere);

    // Creates every page of an empty book: covers, pageCount content pages
    // (0: the model's minimum; each followed by a blank back in a one-sided
    // book), inside covers. A failure leaves the book without pages.
    void BuildAlbum(IMainFrame* mainFrame, TAlbumProduct* albProd, qint32 pageCount);
    // Kept for the builder's callers: nothing to prepare.
    void InitAlbumDatas(TAlbumProduct* albProd);
    // Lays page models out and fills them with the book's available pictures:
    // covers and the first-page photo first, then the inner pages from the
    // first picture after that photo.
    void InitAlbumFrames(qint32 pageCount, TAlbumProduct* albProd, bool bNoFullSizeFrame,
                         TAlbumFramesPerPage nbFramesPerPage);
    // Gives a page the frames of a model, moving the pictures it holds onto
    // them; nothing for a page that cannot take models.
    void ApplyPageModel(TAlbumProduct* albumProduct, TCustomizedPageBase* albumPage, PageModeleKZT* img);
    // Moves the page's picture frames onto the model's frames, orientations
    // first; the model frames used leave tempFrameList, frames left over go.
    void ReplacePageFramesWithPageModel(TCustomizedPageBase* albumPage, PageModeleKZT* img,
                                        IArcList<PageModelFrameKZT*>& tempFrameList);
    // Puts the next pictures into the page's auto-fill frames; false once
    // the pictures ran out before the page's frames did.
    bool setImgInPageFrames(TAlbumProduct* albProd, TCustomizedPageBase* albumPage, qint32& currentImgIdx,
                            qint32 imgAvailCount);

    static TAlbumSize* AlbumSizeOf(IMainFrame* main, const AlbumPhotographe2& album);
    // Page 3 of a book with a photo on its first page.
    static bool IsFirstPagePhotoPage(const TAlbumProduct* albProd, const TCustomizedPageBase* page);

private:
    std::shared_ptr<IArcList<TCoverAlbumData*>> fCoverAlbumDataList;
};
