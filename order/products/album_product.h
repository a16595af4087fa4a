#pragma once

#include "order/products/product.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class AlbumPhotographe2;
class GammeFond2;

// How the builder places the pictures in a book.
LC_RTTI_ENUM(TAlbumPlacingEnum, std::uint8_t, NotDefined, EmptyAlbum, AutoHomothetic, Auto, OnePhoto, TwoPhotos)

// The customer's choice of frames per page.
enum TAlbumFramesPerPage : std::uint8_t { afpp_noop, afpp_none, afpp_one, afpp_multi };
LC_RTTI_ENUM_INFO(TAlbumFramesPerPage, afpp_noop, afpp_none, afpp_one, afpp_multi)

// A photo book: one of the shop's book models, its background range, its
// pages (front cover first, back cover last) and the pictures given to it.
//
// The album and background range records are the catalogue's, not owned,
// except while they are the copies read from an order file.
class TAlbumProduct : public TProduct
{
    LC_RTTI_CLASS(TAlbumProduct, TProduct)
public:
    TAlbumProduct();
    explicit TAlbumProduct(TPrintOrder* order);
    // Frees the pages and the owned records; never raises.
    ~TAlbumProduct() override;

    AlbumPhotographe2* Album() const { return fAlbum.get(); }
    // `owned` for a copy read from an order file.
    void SetAlbum(AlbumPhotographe2* alb, bool owned = false);
    GammeFond2* BackgroundRange() const { return fBackgroundRange.get(); }
    void SetBackgroundRange(GammeFond2* range, bool owned = false);

    TAlbumPlacingEnum AlbumPlacing() const { return fAlbumPlacing; }
    void SetAlbumPlacing(TAlbumPlacingEnum v) { fAlbumPlacing = v; }
    qint32 randomSeedMem() const { return fRandomSeedMem; }
    void SetrandomSeedMem(qint32 v) { fRandomSeedMem = v; }
    TAlbumFramesPerPage nbFramesPerPage() const { return fNbFramesPerPage; }
    void SetnbFramesPerPage(TAlbumFramesPerPage v) { fNbFramesPerPage = v; }

    // Raises without album.
    qint32 GetAlbumId() const;
    qint32 AlbumId() const { return GetAlbumId(); }
    qint32 ChannelId() const override;
    // The channel of a printed cover, when the album has its own.
    qint32 ChannelIdForPrintedCover() const;
    qint32 getMinPages() const;
    qint32 getMaxPages() const;
    bool hasVariablePagesCount() const { return getMinPages() < getMaxPages(); }

    // Frames per page over the page models of the book's size; cached once
    // found, 1 while the size is unknown.
    qint32 getMinFramesPerPageOnModels();
    qint32 getMaxFramesPerPageOnModels();
    qint32 toRealNbFrames(TAlbumFramesPerPage choice);
    qint32 getMinPhotos();
    qint32 getMaxPhotos();
    qint32 getRealMaxPhotos();
    qint32 getMinPhotosForFramesPerPage(TAlbumFramesPerPage choice);
    qint32 getMaxPhotosForFramesPerPage(TAlbumFramesPerPage choice);
    // Pages beyond the base count; raises without album.
    qint32 PageSuppCount() const;

    QString ProductShortLabel() const override;
    QString ProductLabel() const override;
    QString ProductCartLabel() const override;
    QString DebugLabel() const override;
    QString PageLabel(qint32 pageNum, TProductLabelMode mode) const override;
    // The spread that starts at pageIndex, always in the short texts.
    QString DoublePageLabel(qint32 pageIndex, TProductLabelMode mode) const;
    static QString FormatAlbumSize(IMainFrame* main, const AlbumPhotographe2& alb, TProductLabelMode mode);
    static QString FormatAlbumName(IMainFrame* main, const AlbumPhotographe2& alb, TProductLabelMode mode);

    TProductPrice GetPrice() const override;
    TProductPrice GetUnitPrice(qint32 qty, bool seePageAddPrice) const;
    static TProductPrice GetBasePrice(IMainFrame* main, qint32 idAlbum, qint32 qty, bool seePageAddPrice,
                                      bool required);
    // The price row for the quantity: the first whose range holds it, else
    // the nearest; null when none and not required.
    static PrixAlbum2* GetAlbumPrice(IMainFrame* main, qint32 idAlbum, qint32 qty, bool seePageAddPrice,
                                     bool required);

    // Raises EUser, for the customer, when the book cannot be sent.
    void Check() const;

    std::shared_ptr<TOrderImageList> ImgsAvailableList() const override { return fImgsAvailableLst; }
    void SetImgsAvailableList(std::shared_ptr<TOrderImageList> imgList);
    bool HasImgsAvailable() const override { return fImgsAvailableLst->GetCount() > 0; }
    bool IsImageUsed(const TOrderImageBase* img) const override;
    TOrderImageBase* ImageUsedAdd(TOrderImageBase* img) override;
    void ImageUsedDel(IMainFrame* main, TOrderImageBase* img, bool force) override;
    bool ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg) override;

    TCustomizedPageBase* GetPageByNum(qint32 pageNum) const override;
    std::shared_ptr<TCustomizedPageList> GetPagesList() const override { return fCustomizedAlbumPageList; }
    const std::shared_ptr<TCustomizedPageList>& CustomizedAlbumPageList() const { return fCustomizedAlbumPageList; }
    bool IsEmpty() const override;
    bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) override;

    // Published forms.
    std::vector<TOrderImageBase*> Images() const { return fImgsAvailableLst->ToArray(); }
    void SetImages(std::vector<TOrderImageBase*> arr);
    std::vector<TCustomizedPageBase*> Pages() const { return fCustomizedAlbumPageList->ToArray(); }
    // Frees the pages held before and takes the new ones, each told its
    // product.
    void SetPages(std::vector<std::unique_ptr<TCustomizedPageBase>> arr);
    void SetAlbumOwned(std::unique_ptr<AlbumPhotographe2> alb);
    void SetBackgroundRangeOwned(std::unique_ptr<GammeFond2> range);

private:
    qint32 framesPerPageOnModels(qint32& cache, bool wantMax);
    qint32 photoCount(qint32 pages, qint32 framesPerPage) const;
    QString labelFor(TProductLabelMode mode) const;
    void pagesFree();

    std::shared_ptr<TOrderImageList> fImgsAvailableLst;
    std::shared_ptr<TCustomizedPageList> fCustomizedAlbumPageList;
    TMaybeOwned<GammeFond2> fBackgroundRange;
    TMaybeOwned<AlbumPhotographe2> fAlbum;
    TAlbumPlacingEnum fAlbumPlacing = TAlbumPlacingEnum::Auto;
    qint32 fMinFramesPerPageOnModels = -1;
    qint32 fMaxFramesPerPageOnModels = -1;
    qint32 fRandomSeedMem = -1;
    TAlbumFramesPerPage fNbFramesPerPage = afpp_noop;
};
