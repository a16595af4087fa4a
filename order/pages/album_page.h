#pragma once

#include "order/pages/customized_page.h"
#include "order/pages/maybe_owned.h"
#include "platform/graphics/graphic_types.h"

#include <memory>

class AlbumPhotographe2;
class CouleurMatiere2;
class FondAlbum2;
class TAlbumProduct;

// A page of a photo book: the customised page with the background chosen
// from the book's background range. Page 1 is the front cover, page 2 the
// inside front cover, the last but one the inside back cover and the last the
// back cover; a single-sided book alternates content pages (odd) and blank
// backs (even) in between.
class TCustomizedAlbumPageBase : public TCustomizedPageBase
{
    LC_RTTI_CLASS(TCustomizedAlbumPageBase, TCustomizedPageBase)
public:
    ~TCustomizedAlbumPageBase() override;

    // The catalogue's record, or `owned` for a copy read from an order file
    // until XMLloadFinalize finds the catalogue's again.
    FondAlbum2* BgAlbum() const { return fBgAlbum.get(); }
    void SetBgAlbum(FondAlbum2* bg, bool owned = false);
    void SetBgAlbumOwned(std::unique_ptr<FondAlbum2> bg);
    // True when the page may have no background.
    virtual bool IsBgAlbumOptional() const = 0;

    // The book's product and model; null when the page is not in a book.
    TAlbumProduct* AlbumProduct() const;
    AlbumPhotographe2* Album() const;

    // Keeps the page when its background is still in the catalogue.
    bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) override;

protected:
    TCustomizedAlbumPageBase() = default;
    explicit TCustomizedAlbumPageBase(TProduct* prod);

    bool isLastPage() const;

private:
    TMaybeOwned<FondAlbum2> fBgAlbum;
};

// An inner page of a book (a content page or a blank back).
class TCustomizedAlbumPage : public TCustomizedAlbumPageBase
{
    LC_RTTI_CLASS(TCustomizedAlbumPage, TCustomizedAlbumPageBase)
public:
    TCustomizedAlbumPage() = default;
    // A page with its background picture, and on page 3 of a book with a
    // cover window the photo shown through it.
    TCustomizedAlbumPage(TProduct* prod, IMainFrame* mainFrame, FondAlbum2* bgAlbum,
                         TOrderImageBase* img, qint32 PageNum);
    // An empty page: no background, no frames.
    TCustomizedAlbumPage(TProduct* prod, IMainFrame* mainFrame, qint32 PageNum);

    bool GetIsCustomizable() const override;
    bool GetIsMoveable() const override;
    qint32 GetPageNumForLab() const override;
    bool IsBgAlbumOptional() const override { return false; }
    bool IsFrameTemplatable() const override;
    qint32 PageWidth() const override;
    qint32 PageHeight() const override;

    // Page 3 shows through the front cover's window: the cover is redrawn too.
    void CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp) override;
    void drawFrames(IMainFrame* main, TCanvas& canvas, const TRectF& rect, TThreadTaskQueueBase* taskQueue,
                    IOrderBitmapNotif* notif, TCustomizedFrame* frameSel) override;

    // Where the photo of the cover window lies on page 3, in mm of the page:
    // the window grown by a bleed of up to 7 mm on each side, the bleed
    // never reaching past the page's edge.
    static TRectF FirstPagePhotoRect(const AlbumPhotographe2& alb);
};

// A cover or an inside cover.
class TCustomizedAlbumCover : public TCustomizedAlbumPageBase
{
    LC_RTTI_CLASS(TCustomizedAlbumCover, TCustomizedAlbumPageBase)
public:
    TCustomizedAlbumCover() = default;
    // A cover whose only frame is its material's picture over the whole page.
    TCustomizedAlbumCover(TProduct* prod, IMainFrame* mainFrame, CouleurMatiere2* cover,
                          TOrderImageBase* img, qint32 PageNum);
    // An inside cover of one colour, without material or frames.
    TCustomizedAlbumCover(TProduct* prod, IMainFrame* mainFrame, TAlphaColor color, qint32 PageNum);
    ~TCustomizedAlbumCover() override;

    // The catalogue's material, or an owned copy, like the background.
    CouleurMatiere2* Cover() const { return fCover.get(); }
    void SetCover(CouleurMatiere2* cover, bool owned = false);
    void SetCoverOwned(std::unique_ptr<CouleurMatiere2> cover);
    TAlphaColor ColorInside() const { return fColorInside; }

    bool GetIsCustomizable() const override;
    bool GetIsMoveable() const override { return false; }
    qint32 GetPageNumForLab() const override;
    bool IsBgAlbumOptional() const override { return true; }
    bool IsFrameTemplatable() const override;
    qint32 PageWidth() const override;
    qint32 PageHeight() const override;
    qint32 OutputChannelId() const override;

    void DataPrepare(IMainFrame* mainFrame, TOrderImageBase* imgBackground, TAlphaColor colorInside);
    using TCustomizedPageBase::DataPrepare;

    bool XMLloadFinalize(TPrintOrder* order, IMainFrame* main) override;
    void drawFrames(IMainFrame* main, TCanvas& canvas, const TRectF& rect, TThreadTaskQueueBase* taskQueue,
                    IOrderBitmapNotif* notif, TCustomizedFrame* frameSel) override;

    // The cover window drawn into a page rectangle: at its place on the front
    // cover, mirrored on the inside front cover.
    static TRectF CoverWindowRect(const AlbumPhotographe2& alb, const TRectF& rect, bool mirrored);

private:
    TMaybeOwned<CouleurMatiere2> fCover;
    TAlphaColor fColorInside = 0;
};

// A background of a book size with its picture.
class TBgAlbumData
{
public:
    // The picture is owned; the record is the catalogue's.
    TBgAlbumData(FondAlbum2* background, std::unique_ptr<TOrderImageBase> image);
    ~TBgAlbumData();

    FondAlbum2* BackgroundAlbum() const { return fBackgroundAlbum; }
    TOrderImageBase* Image() const { return fImage.get(); }

private:
    FondAlbum2* fBackgroundAlbum;
    std::unique_ptr<TOrderImageBase> fImage;
};
