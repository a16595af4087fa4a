/*
 * Album pages and covers answer here, from the album format of their product, whether they can be
 * edited, which number the laboratory gets and how they are drawn. After an order is loaded,
 * XMLloadFinalize looks up the saved background or cover by id in the current range and replaces
 * it with the range's own object. Both are held either owned, as loaded, or borrowed, as taken
 * from the range. When the album has a window in its cover, page 3 shows through it, so the cover
 * draws page 3's bitmap and is invalidated along with it.
 */
#include "order/pages/album_page.h"

#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/pages/album_size.h"
#include "order/pages/customized_frame.h"
#include "order/products/album_product.h"
#include "platform/graphics/canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Bleed of the cover window's photo on each side, mm.
constexpr float kWindowBleedMm = 7.0f;

// A laboratory colour, six hexadecimal digits, with the alpha given.
TAlphaColor labColor(const QString& rrggbb, TAlphaColor alpha)
{
    // Text that does not parse as hexadecimal gives 0, fully transparent. "FF8000" with alpha
    // 0xFF000000 gives 0xFFFF8000; the mask keeps longer input from touching the alpha.
    bool ok = false;
    const quint32 rgb = rrggbb.toUInt(&ok, 16);
    return ok ? (alpha | (rgb & 0x00FFFFFFu)) : 0;
}

void fillRect(TCanvas& canvas, const TRectF& rect, TAlphaColor color)
{
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = color;
    canvas.FillRect(rect, 0, 0, AllCorners, 1.0f);
}

} // namespace

// --- TCustomizedAlbumPageBase ------------------------------------------------

TCustomizedAlbumPageBase::TCustomizedAlbumPageBase(TProduct* prod) : TCustomizedPageBase(prod) {}

TCustomizedAlbumPageBase::~TCustomizedAlbumPageBase()
{
    SetBgAlbum(nullptr);
}

// With owned set, the page takes over the raw pointer and the caller must not delete it. Otherwise
// the object must outlive its use by the page.
void TCustomizedAlbumPageBase::SetBgAlbum(FondAlbum2* bg, bool owned)
{
    if (owned)
        fBgAlbum.setOwned(std::unique_ptr<FondAlbum2>(bg));
    else
        fBgAlbum.setBorrowed(bg);
}

void TCustomizedAlbumPageBase::SetBgAlbumOwned(std::unique_ptr<FondAlbum2> bg)
{
    SetBgAlbum(bg.release(), true);
}

// Null when the product is not an album, so callers test the result before using it.
TAlbumProduct* TCustomizedAlbumPageBase::AlbumProduct() const
{
    return dynamic_cast<TAlbumProduct*>(Product());
}

AlbumPhotographe2* TCustomizedAlbumPageBase::Album() const
{
    TAlbumProduct* prod = AlbumProduct();
    return prod ? prod->Album() : nullptr;
}

// Page numbers start at 1, so the last page's number equals the page count: page 30 of 30.
bool TCustomizedAlbumPageBase::isLastPage() const
{
    TAlbumProduct* prod = AlbumProduct();
    return prod && PageNum() == prod->CustomizedAlbumPageList()->GetCount();
}

// Returns false when the background could not be matched to the range, or when it is missing and
// not optional. A page that cannot be customized just drops its background and passes.
bool TCustomizedAlbumPageBase::XMLloadFinalize(TPrintOrder*, IMainFrame* main)
{
    if (!IsCustomizable()) {
        SetBgAlbum(nullptr);
        return true;
    }
    TAlbumSizeList* sizes = main ? main->GetWebSvcAlbumSize() : nullptr;
    TAlbumSize* size = sizes ? sizes->byWidthHeight(PageWidth(), PageHeight()) : nullptr;
    if (size && !BgAlbum())
        return IsBgAlbumOptional();
    // When size is set, BgAlbum() is not null here, since the check above has already returned for
    // that case. An unknown page size ends like an unknown background: dropped, with false
    // returned.
    FondAlbum2* found = size ? size->BackgroundList().findById(BgAlbum()->Id()) : nullptr;
    if (!found) {
        SetBgAlbum(nullptr);
        return false;
    }
    // If the page already holds the range's object, its frames are left as they are. Otherwise the
    // saved copy gives way to a borrowed pointer into the range's list.
    if (found != BgAlbum()) {
        SetBgAlbum(found, false);
        // The range's own picture of the background; the saved one only when
        // the range has none to give.
        TOrderImageBase* picture = size->bgAlbumDataById(main, found->Id())->Image();
        if (!picture)
            if (TCustomizedFrame* bgFrame = getFrameBackground())
                picture = bgFrame->Image();
        DataPrepare(main, picture, nullptr);
    }
    return true;
}

// --- TCustomizedAlbumPage ----------------------------------------------------

TCustomizedAlbumPage::TCustomizedAlbumPage(TProduct* prod, IMainFrame* mainFrame, FondAlbum2* bgAlbum,
                                           TOrderImageBase* img, qint32 PageNum)
    : TCustomizedAlbumPageBase(prod)
{
    SetBgAlbum(bgAlbum);
    AlbumPhotographe2* alb = Album();
    FrameAdd(std::make_unique<TCustomizedFrame>(this, alb, img, TTypeFrame::FrameBackground));
    // Page 3 lies behind the cover window and gets a fixed photo frame there. The test uses the
    // parameter because the page's own number is set only at the end.
    if (alb && alb->PhotoEn1erePage() && PageNum == 3) {
        const TRectF r = FirstPagePhotoRect(*alb);
        auto frame = std::make_unique<TCustomizedFrame>(this);
        frame->SetTypeFrame(TTypeFrame::FrameFixed);
        frame->SetPositionX(float(r.left()));
        frame->SetPositionY(float(r.top()));
        frame->SetWidth(float(r.width()));
        frame->SetHeight(float(r.height()));
        frame->SetImage(mainFrame ? mainFrame->GetDropImgExample(float(r.width()), float(r.height())) : nullptr);
        FrameAdd(std::move(frame));
    }
    SetPageNum(PageNum);
}

TCustomizedAlbumPage::TCustomizedAlbumPage(TProduct* prod, IMainFrame*, qint32 PageNum)
    : TCustomizedAlbumPageBase(prod)
{
    SetPageNum(PageNum);
}

// For a 200 x 200 page with a 100 x 100 window at x 50, y 3, the bleeds are 7 left, 3 top, 7 right
// and 7 bottom, giving a rectangle at 43, 0 of 114 x 110. A negative gap counts as 0.
TRectF TCustomizedAlbumPage::FirstPagePhotoRect(const AlbumPhotographe2& alb)
{
    const float x = float(alb.XPhoto1erePage());
    const float y = float(alb.YPhoto1erePage());
    const float w = float(alb.LargeurPhoto1erePage());
    const float h = float(alb.HauteurPhoto1erePage());
    // Each side bleeds by what lies between the window and that page edge,
    // at most 7 mm, so the photo never reaches past the page.
    const auto bleed = [](float gap) { return std::clamp(gap, 0.0f, kWindowBleedMm); };
    const float ml = bleed(x);
    const float mt = bleed(y);
    const float mr = bleed(float(alb.LargeurPage()) - (x + w));
    const float mb = bleed(float(alb.HauteurPage()) - (y + h));
    return TRectF(x - ml, y - mt, w + ml + mr, h + mt + mb);
}

// An album printed on one side only has its editable pages at the odd numbers.
bool TCustomizedAlbumPage::GetIsCustomizable() const
{
    AlbumPhotographe2* alb = Album();
    return alb && (alb->RectoVerso() || PageNum() % 2 == 1);
}

bool TCustomizedAlbumPage::GetIsMoveable() const
{
    AlbumPhotographe2* alb = Album();
    return GetIsCustomizable() && !(alb && alb->PhotoEn1erePage() && PageNum() == 3);
}

// Printed on both sides, page 3 becomes 1 and page 4 becomes 2. On one side only, page 3 becomes 1
// and page 5 becomes 2, while even pages give -1.
qint32 TCustomizedAlbumPage::GetPageNumForLab() const
{
    AlbumPhotographe2* alb = Album();
    if (alb && alb->RectoVerso())
        return PageNum() - 2;
    return PageNum() % 2 == 1 ? PageNum() / 2 : -1;
}

bool TCustomizedAlbumPage::IsFrameTemplatable() const
{
    AlbumPhotographe2* alb = Album();
    if (alb && alb->PhotoEn1erePage() && PageNum() == 3)
        return false;
    return GetIsCustomizable();
}

qint32 TCustomizedAlbumPage::PageWidth() const
{
    AlbumPhotographe2* alb = Album();
    return alb ? alb->LargeurPage() : 0;
}

qint32 TCustomizedAlbumPage::PageHeight() const
{
    AlbumPhotographe2* alb = Album();
    return alb ? alb->HauteurPage() : 0;
}

void TCustomizedAlbumPage::CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp)
{
    TCustomizedAlbumPageBase::CacheInvalidate(exceptBmp);
    TAlbumProduct* prod = AlbumProduct();
    // The cover's bitmap contains page 3 seen through the window, so it goes stale with it. The
    // exception passed in concerns this page's bitmap, hence none for the cover.
    if (PageNum() == 3 && prod)
        if (TCustomizedPageBase* cover = prod->GetPageByNum(1))
            cover->CacheInvalidate(nullptr);
}

void TCustomizedAlbumPage::drawFrames(IMainFrame* main, TCanvas& canvas, const TRectF& rect,
                                      TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif,
                                      TCustomizedFrame* frameSel)
{
    if (!GetIsCustomizable())
        fillRect(canvas, rect, TAlphaColors::White);
    TCustomizedAlbumPageBase::drawFrames(main, canvas, rect, taskQueue, notif, frameSel);
}

// --- TCustomizedAlbumCover ---------------------------------------------------

TCustomizedAlbumCover::TCustomizedAlbumCover(TProduct* prod, IMainFrame*, CouleurMatiere2* cover,
                                             TOrderImageBase* img, qint32 PageNum)
    : TCustomizedAlbumPageBase(prod)
{
    SetCover(cover);
    FrameAdd(std::make_unique<TCustomizedFrame>(this, Album(), img, TTypeFrame::FrameBackground));
    SetPageNum(PageNum);
}

TCustomizedAlbumCover::TCustomizedAlbumCover(TProduct* prod, IMainFrame*, TAlphaColor color, qint32 PageNum)
    : TCustomizedAlbumPageBase(prod), fColorInside(color)
{
    SetPageNum(PageNum);
}

TCustomizedAlbumCover::~TCustomizedAlbumCover()
{
    SetCover(nullptr);
}

void TCustomizedAlbumCover::SetCover(CouleurMatiere2* cover, bool owned)
{
    if (owned)
        fCover.setOwned(std::unique_ptr<CouleurMatiere2>(cover));
    else
        fCover.setBorrowed(cover);
}

void TCustomizedAlbumCover::SetCoverOwned(std::unique_ptr<CouleurMatiere2> cover)
{
    SetCover(cover.release(), true);
}

// Only the outer faces, page 1 and the last page, can be edited, and only on a printed cover; the
// inner faces fall through to false.
bool TCustomizedAlbumCover::GetIsCustomizable() const
{
    AlbumPhotographe2* alb = Album();
    if (!alb)
        return false;
    if (PageNum() == 1)
        return alb->CouvertureImprimee() && alb->CouvertureFrontCustomizable();
    if (isLastPage())
        return alb->CouvertureImprimee() && alb->CouvertureBackCustomizable();
    return false;
}

// The front goes out as 0 and the back as 9999; inner faces and unprinted covers give -1.
qint32 TCustomizedAlbumCover::GetPageNumForLab() const
{
    AlbumPhotographe2* alb = Album();
    if (alb && alb->CouvertureImprimee()) {
        if (PageNum() == 1)
            return 0;
        if (isLastPage())
            return 9999;
    }
    return -1;
}

// Unlike GetIsCustomizable, this does not ask whether the cover is printed.
bool TCustomizedAlbumCover::IsFrameTemplatable() const
{
    AlbumPhotographe2* alb = Album();
    if (!alb)
        return false;
    return (PageNum() == 1 && alb->CouvertureFrontCustomizable()) ||
           (isLastPage() && alb->CouvertureBackCustomizable());
}

qint32 TCustomizedAlbumCover::PageWidth() const
{
    AlbumPhotographe2* alb = Album();
    return alb ? alb->LargeurPage() : 0;
}

qint32 TCustomizedAlbumCover::PageHeight() const
{
    AlbumPhotographe2* alb = Album();
    return alb ? alb->HauteurPage() : 0;
}

qint32 TCustomizedAlbumCover::OutputChannelId() const
{
    TAlbumProduct* prod = AlbumProduct();
    return prod ? prod->ChannelIdForPrintedCover() : 0;
}

void TCustomizedAlbumCover::DataPrepare(IMainFrame* mainFrame, TOrderImageBase* imgBackground,
                                        TAlphaColor colorInside)
{
    // A colour of 0 means "none given" and keeps the present one.
    if (colorInside != 0)
        fColorInside = colorInside;
    for (TCustomizedFrame* frame : CustomizedFrameList()) {
        if (!frame)
            continue;
        // The cover's picture fills the background frame only while no page background is chosen.
        if (frame->isFrameBackground() && !BgAlbum())
            frame->SetImage(imgBackground);
        // Text frames and frames that have a picture are left alone. An empty one gets the drop
        // example if the customer can fill it, otherwise the "not found" picture.
        if (frame->isText() || frame->Image() || !mainFrame)
            continue;
        frame->SetImage(frame->isImageCustomizable() ? mainFrame->GetDropImgExample(frame->Width(), frame->Height())
                                                     : mainFrame->GetImgNotFound());
    }
}

// The background is settled first, then the cover. A cover whose id is no longer in the range is
// dropped and the result is false, whichever page it is on.
bool TCustomizedAlbumCover::XMLloadFinalize(TPrintOrder* order, IMainFrame* main)
{
    const bool pageOk = TCustomizedAlbumPageBase::XMLloadFinalize(order, main);
    TMaterColorList* materials = main ? main->GetWebSvcMaterColor() : nullptr;
    CouleurMatiere2* found = Cover() && materials ? materials->findById(Cover()->Id()) : nullptr;
    if (Cover() && !found && PageNum() == 1) {
        SetCover(nullptr);
        return false;
    }
    // Also true when there is no cover at all; the background's result then decides alone.
    if (found == Cover())
        return pageOk;
    SetCover(found, false);
    if (!Cover() || !pageOk)
        return false;
    AlbumPhotographe2* alb = Album();
    TAlphaColor inside = 0;
    // The inside colour is passed on only for albums without a window. If it cannot be read, it
    // becomes 0 and DataPrepare keeps the old one.
    if (alb && !alb->PhotoEn1erePage() && !alb->CouleurInterieur().isEmpty())
        inside = labColor(alb->CouleurInterieur(), 0);
    // main cannot be null here, because the cover just set was found in its list.
    DataPrepare(main, main->GetCoverImage(Cover()->Id()), inside);
    return true;
}

// k is the number of page millimetres per unit of rect, taken from the width and used for heights
// too, so rect must have the page's proportions and a width above zero. With a 300 mm page drawn
// 600 wide from 0, k is 0.5: a 100 mm window at x 50 is 200 wide and starts at 100, or mirrored at
// 600 - 100 - 200 = 300.
TRectF TCustomizedAlbumCover::CoverWindowRect(const AlbumPhotographe2& alb, const TRectF& rect, bool mirrored)
{
    const double k = double(alb.LargeurPage()) / rect.width();
    const double w = alb.LargeurPhoto1erePage() / k;
    const double top = rect.top() + alb.YPhoto1erePage() / k;
    const double left = mirrored ? rect.left() + rect.width() - alb.XPhoto1erePage() / k - w
                                 : rect.left() + alb.XPhoto1erePage() / k;
    return TRectF(left, top, w, alb.HauteurPhoto1erePage() / k);
}

void TCustomizedAlbumCover::drawFrames(IMainFrame* main, TCanvas& canvas, const TRectF& rect,
                                       TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif,
                                       TCustomizedFrame* frameSel)
{
    AlbumPhotographe2* alb = Album();
    if (alb && !alb->CouleurInterieur().isEmpty())
        fillRect(canvas, rect, labColor(alb->CouleurInterieur(), 0xFF000000u));
    TCustomizedAlbumPageBase::drawFrames(main, canvas, rect, taskQueue, notif, frameSel);
    if (!alb || !alb->PhotoEn1erePage() || (PageNum() != 1 && PageNum() != 2) || rect.width() <= 0)
        return;
    // The window is painted after the frames so that it covers them. Page 2 is the same cover seen
    // from behind, so its window is mirrored.
    const TRectF window = CoverWindowRect(*alb, rect, PageNum() == 2);
    fillRect(canvas, window, TAlphaColors::White);
    if (PageNum() != 1 || !main)
        return;
    TAlbumProduct* prod = AlbumProduct();
    if (!prod || prod->CustomizedAlbumPageList()->GetCount() < 3)
        return;
    // The list counts from 0, so item 2 is page 3; the count check above guarantees that it
    // exists.
    TCustomizedPageBase* third = prod->CustomizedAlbumPageList()->GetItem(2);
    // The page is requested at the cover's drawn size, so window coordinates fit its bitmap
    // without scaling.
    std::shared_ptr<IOrderBitmap> bmp = main->BitmapCache(third, qint32(std::lround(rect.width())),
                                                          qint32(std::lround(rect.height())), obm_sizeMax);
    // Until the bitmap is loaded, the window stays white.
    if (!bmp || !bmp->IsBitmapLoaded(taskQueue, notif, false))
        return;
    // The source rectangle is relative to the bitmap's own corner: with rect starting at 40 and
    // the window at 140, it is read from 100.
    if (std::shared_ptr<IOrderBitmap2D> b2d = bmp->Bitmap())
        canvas.DrawBitmap(b2d->Data(), window.translated(-rect.left(), -rect.top()), window, 1.0f, false);
}

// --- TBgAlbumData ------------------------------------------------------------

TBgAlbumData::TBgAlbumData(FondAlbum2* background, std::unique_ptr<TOrderImageBase> image)
    : fBackgroundAlbum(background), fImage(std::move(image))
{
}

TBgAlbumData::~TBgAlbumData() = default;

LC_RTTI_IMPLEMENT(TCustomizedAlbumPageBase)
{
    // A background set through this property arrives owned and stays so until XMLloadFinalize
    // replaces or drops it.
    b.Prop(QStringLiteral("BgAlbum"), &TCustomizedAlbumPageBase::BgAlbum, &TCustomizedAlbumPageBase::SetBgAlbumOwned);
}

LC_RTTI_IMPLEMENT(TCustomizedAlbumPage) {}

LC_RTTI_IMPLEMENT(TCustomizedAlbumCover)
{
    // The cover follows the same ownership path as BgAlbum.
    b.Prop(QStringLiteral("Cover"), &TCustomizedAlbumCover::Cover, &TCustomizedAlbumCover::SetCoverOwned);
}
