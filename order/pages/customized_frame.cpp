/*
 * Implements one frame of a page: a rectangle placed in millimetres that holds a picture with
 * effects, or a text, and may have a border. Its frame type, with the presence of a text block,
 * decides what the user may do with it. To draw, it takes the scale from its page, rotates the
 * canvas about its centre, and paints picture, border and any extra drawing in that order. Bitmaps
 * come from the main frame's cache and may not be loaded yet, in which case that part is skipped.
 * The frame's own bitmap is built here for text and by the base class for pictures.
 */
#include "order/pages/customized_frame.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/image_tools.h"
#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/effects/image_effects.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/pages/page_model.h"

#include <cmath>
#include <numbers>

namespace {

// The screen design of the mobile layout (the enumeration's fourth value).
constexpr TKZTdesign kDesignMobile = TKZTdesign(3);

// Copies of the operations that pass, in order, with their groups.
template <class Pred>
std::vector<std::unique_ptr<TImageEffectOpItem>> copiesOf(const TImageEffects& effects, Pred keep)
{
    // The source effects stay untouched, so a caller may build the reduced list first and replace
    // the source with it afterwards.
    std::vector<std::unique_ptr<TImageEffectOpItem>> out;
    for (const TImageEffectOpItem* op : effects.Operations())
        if (keep(*op))
            out.push_back(std::make_unique<TImageEffectOpItem>(*op));
    return out;
}

} // namespace

TMatrix TCustomizedFrame::FrameMatrix(const TRectF& dst, float angleDegrees)
{
    // The product applies from left to right: the centre goes to the origin, the turn is made
    // there, and the centre goes back. A rectangle at 10, 20 of 100 x 50 has its centre at 60, 45,
    // and that point stays where it is at any angle. In another order the frame would swing around
    // the canvas origin.
    const TPointF c = dst.center();
    return TMatrix::CreateTranslation(-c.x(), -c.y())
           * TMatrix::CreateRotation(double(angleDegrees) * std::numbers::pi / 180.0)
           * TMatrix::CreateTranslation(c.x(), c.y());
}

LC_RTTI_IMPLEMENT(TCustomizedFrame)
{
    b.Prop(QStringLiteral("ImageEffects"), &TCustomizedFrame::ImageEffects, &TCustomizedFrame::SetImageEffects);
    // Bound to SetImageOwned and not to SetImage, so a picture set through this property belongs
    // to the frame.
    b.Prop(QStringLiteral("Image"), &TCustomizedFrame::Image, &TCustomizedFrame::SetImageOwned);
    b.Prop(QStringLiteral("Width"), &TCustomizedFrame::Width, &TCustomizedFrame::SetWidth);
    b.Prop(QStringLiteral("Height"), &TCustomizedFrame::Height, &TCustomizedFrame::SetHeight);
    b.Prop(QStringLiteral("PositionX"), &TCustomizedFrame::PositionX, &TCustomizedFrame::SetPositionX);
    b.Prop(QStringLiteral("PositionY"), &TCustomizedFrame::PositionY, &TCustomizedFrame::SetPositionY);
    b.Prop(QStringLiteral("RotationAngle"), &TCustomizedFrame::RotationAngle, &TCustomizedFrame::SetRotationAngle);
    b.Prop(QStringLiteral("TypeFrame"), &TCustomizedFrame::TypeFrame, &TCustomizedFrame::SetTypeFrame);
    b.Prop(QStringLiteral("FrameBorder"), &TCustomizedFrame::FrameBorder, &TCustomizedFrame::SetFrameBorder);
    b.Prop(QStringLiteral("TextBloc"), &TCustomizedFrame::TextBloc, &TCustomizedFrame::SetTextBloc);
}

// Sets neither page nor effects here. They can arrive later through SetParent and SetImageEffects,
// so the methods below test both pointers.
TCustomizedFrame::TCustomizedFrame() = default;

TCustomizedFrame::TCustomizedFrame(TCustomizedPageBase* page)
    : fWidth(100), fHeight(100), fImgEffects(std::make_unique<TImageEffects>()), fTypeFrame(TTypeFrame::FrameUser), fPage(page)
{
}

TCustomizedFrame::TCustomizedFrame(TCustomizedPageBase* page, const TemplateVandrelFrame* frame, TOrderImageBase* img,
                                   TTypeFrame typeFrame)
    : fWidth(100), fHeight(100), fImgEffects(std::make_unique<TImageEffects>()), fImage(img, false), fTypeFrame(typeFrame), fPage(page)
{
    // A null template frame is allowed and leaves the size at 100 x 100 mm.
    if (frame) {
        fWidth = float(frame->Largeur);
        fHeight = float(frame->Hauteur);
        fPositionX = float(frame->X);
        fPositionY = float(frame->Y);
        // The template counts its angle the other way round: an AngleRot of 30 becomes -30 here.
        fRotationAngle = -float(frame->AngleRot);
    }
}

TCustomizedFrame::TCustomizedFrame(TCustomizedPageBase* page, const KZTtemplateVandrel2* tplVan, TOrderImageBase* img,
                                   TTypeFrame typeFrame)
    : fImage(img, false), fTypeFrame(typeFrame), fPage(page)
{
    // Unlike the constructor for a template frame, this one has no default size to fall back on,
    // so a null template raises.
    if (!tplVan)
        throw Exception(QStringLiteral("TCustomizedFrame.Create: tplVan nil"));
    fWidth = float(tplVan->LargeurPapier());
    fHeight = float(tplVan->HauteurPapier());
    fImgEffects = std::make_unique<TImageEffects>();
}

TCustomizedFrame::TCustomizedFrame(TCustomizedPageBase* page, const AlbumPhotographe2* alb, TOrderImageBase* img,
                                   TTypeFrame typeFrame)
    : fImage(img, false), fTypeFrame(typeFrame), fPage(page)
{
    if (!alb)
        throw Exception(QStringLiteral("TCustomizedFrame.Create: alb nil"));
    // The frame takes the full size of the album page.
    fWidth = float(alb->LargeurPage());
    fHeight = float(alb->HauteurPage());
    fImgEffects = std::make_unique<TImageEffects>();
}

TCustomizedFrame::~TCustomizedFrame() = default;

// The frame does not take ownership: the caller must keep the picture alive for as long as the
// frame refers to it.
void TCustomizedFrame::SetImage(TOrderImageBase* img)
{
    fImage.setBorrowed(img);
}

void TCustomizedFrame::SetImageOwned(std::unique_ptr<TOrderImageBase> img)
{
    fImage.setOwned(std::move(img));
}

// Returns null on success, otherwise the class a parent must have. A null parent fails the cast
// too, so the call cannot detach a frame: fPage keeps its previous value.
const TRttiClass* TCustomizedFrame::SetParent(TRttiObject* parent)
{
    auto* page = dynamic_cast<TCustomizedPageBase*>(parent);
    if (!page)
        return &TCustomizedPageBase::StaticClass();
    fPage = page;
    return nullptr;
}

// Takes ownership and frees the previous effects. Null is accepted and counts as no effects in
// copyImgEffect, RemoveMovingEffects and PictureBitmapSource.
void TCustomizedFrame::SetImageEffects(std::unique_ptr<TImageEffects> effects)
{
    fImgEffects = std::move(effects);
}

void TCustomizedFrame::SetFrameBorder(std::unique_ptr<TFrameBorder> border)
{
    fFrameBorder = std::move(border);
    // The border needs to know its frame, so the link is set whenever a new border comes in. Null
    // simply removes the border.
    if (fFrameBorder)
        fFrameBorder->SetParent(this);
}

// This also changes the kind of frame: isText() looks at this pointer alone, so a text block makes
// it a text frame and null makes it a picture frame again.
void TCustomizedFrame::SetTextBloc(std::unique_ptr<TTextBloc> textBloc)
{
    fTextBloc = std::move(textBloc);
}

QSizeF TCustomizedFrame::GetImageSizeInMm(IMainFrame*) const
{
    // The size of the frame before rotation and without its border.
    return QSizeF(fWidth, fHeight);
}

qint32 TCustomizedFrame::GetChannel() const
{
    return fPage ? fPage->OutputChannelId() : 0;
}

void TCustomizedFrame::CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp)
{
    // The frame's own bitmaps go first, then the page is told, since what the page shows includes
    // this frame. exceptBmp is passed on so that the same bitmap is spared at both levels.
    TImageWithEffects::CacheInvalidate(exceptBmp);
    if (fPage)
        fPage->CacheInvalidate(exceptBmp);
}

IMainFrame* TCustomizedFrame::mainFrame() const
{
    return fPage ? fPage->mainFrame() : nullptr;
}

float TCustomizedFrame::getRatioMmPerPx(float& panelWidth, float& panelHeight) const
{
    // Changes the caller's panel size to the proportions of the frame, and the ratio holds for
    // that changed size only. A frame of 100 x 50 mm in a panel of 200 x 200 pixels gives 200 x
    // 100 and 0.5 mm per pixel.
    TImageTools::AspectRatioSizeCoerceF(panelWidth, panelHeight, fWidth, fHeight);
    return fWidth / panelWidth;
}

TRectF TCustomizedFrame::RectInMm() const
{
    // The rectangle before rotation; the angle is not taken into account.
    return TRectF(QPointF(fPositionX, fPositionY), QPointF(fPositionX + fWidth, fPositionY + fHeight));
}

// ---- rules ----

bool TCustomizedFrame::isFrameBackground() const { return fTypeFrame == TTypeFrame::FrameBackground; }
// Independent of the frame type, so the rules below that concern pictures have to ask for it
// separately.
bool TCustomizedFrame::isText() const { return fTextBloc != nullptr; }
bool TCustomizedFrame::isCalendarGrid() const { return fTypeFrame == TTypeFrame::FrameCalendarGrid; }

bool TCustomizedFrame::isClickable() const
{
    // Written as a list of exclusions, so a type added to the enumeration would be clickable, and
    // visible to the magnet, unless it is named here.
    return fTypeFrame != TTypeFrame::FrameBackground && fTypeFrame != TTypeFrame::FrameCalendarGrid
           && fTypeFrame != TTypeFrame::FrameBgEditable;
}

bool TCustomizedFrame::isMagnetVisible() const { return isClickable(); }

bool TCustomizedFrame::isToSendToWVXlab() const
{
    // Differs from isClickable in one type: FrameBgEditable cannot be clicked but is sent.
    return fTypeFrame != TTypeFrame::FrameCalendarGrid && fTypeFrame != TTypeFrame::FrameBackground;
}

bool TCustomizedFrame::isMoveableAndResizable() const
{
    // Here the permitted types are listed, so a new type stays fixed in place until it is added.
    return fTypeFrame == TTypeFrame::FrameUser || fTypeFrame == TTypeFrame::FrameFromModel;
}

bool TCustomizedFrame::isPopupEditable(IMainFrame* main) const
{
    // A text opens the popup only in the mobile design, and a null main counts as another design.
    // Picture frames do not need main at all.
    if (isText())
        return main && main->KZTdesign() == kDesignMobile;
    return isImageCustomizable();
}

bool TCustomizedFrame::isBorderEditable() const
{
    return fTypeFrame == TTypeFrame::FrameFromModel || fTypeFrame == TTypeFrame::FrameUser;
}

bool TCustomizedFrame::isDeletable() const
{
    // Fixed frames cannot be deleted, yet isImageCustomizable still lets their picture be changed.
    return fTypeFrame != TTypeFrame::FrameBackground && fTypeFrame != TTypeFrame::FrameCalendarGrid
           && fTypeFrame != TTypeFrame::FrameFixed && fTypeFrame != TTypeFrame::FrameFixedUnderBg;
}

bool TCustomizedFrame::IsFrameCustomizable() const { return isDeletable(); }

bool TCustomizedFrame::isImageCustomizable() const
{
    return fTypeFrame != TTypeFrame::FrameBackground && fTypeFrame != TTypeFrame::FrameCalendarGrid && !isText();
}

bool TCustomizedFrame::isImageCustomizableForAutoFill() const
{
    // A frame without a picture is not filled automatically: every frame the
    // builders make holds at least a placeholder.
    return isImageCustomizable() && fImage.get() && !fImage.get()->IsImageScrap()
           && fTypeFrame != TTypeFrame::FrameBgUser;
}

bool TCustomizedFrame::isImageMoveable() const
{
    return isImageCustomizable() && IsImageValid();
}

bool TCustomizedFrame::isDroppable() const
{
    // The same rule as isImageCustomizable, less FrameBgUser. No picture needs to be present, so
    // an empty frame can receive one.
    return !isText() && fTypeFrame != TTypeFrame::FrameBackground && fTypeFrame != TTypeFrame::FrameCalendarGrid
           && fTypeFrame != TTypeFrame::FrameBgUser;
}

bool TCustomizedFrame::HasClipartFrame() const
{
    // A clipart with a thickness of 0 does not count as a clipart frame.
    return fFrameBorder && fFrameBorder->ClipartFrame() && fFrameBorder->BorderThickness() > 0;
}

// ---- effects ----

std::unique_ptr<TImageEffects> TCustomizedFrame::copyImgEffect() const
{
    // The result is never null, even when the frame has no effects, and the caller may change it
    // without touching the frame.
    auto copy = std::make_unique<TImageEffects>();
    if (fImgEffects)
        copy->SetOperations(copiesOf(*fImgEffects, [](const TImageEffectOpItem&) { return true; }));
    return copy;
}

// Drops moves, zooms and rotations and keeps the other operations in their order. Afterwards
// fImgEffects is set, even if it was null before.
void TCustomizedFrame::RemoveMovingEffects()
{
    auto kept = std::make_unique<TImageEffects>();
    if (fImgEffects)
        kept->SetOperations(copiesOf(*fImgEffects, [](const TImageEffectOpItem& op) {
            return op.OpType() != TImageEffectOpType::Move && op.OpType() != TImageEffectOpType::Zoom
                   && op.OpType() != TImageEffectOpType::Rotate;
        }));
    fImgEffects = std::move(kept);
}

void TCustomizedFrame::SwapImageAndEffectsWithFrame(TCustomizedFrame* frm)
{
    // Moves, zooms and rotations are dropped on both sides before the exchange, so that neither
    // picture brings along a placement made for the other frame. Position, size, border and text
    // stay where they are.
    RemoveMovingEffects();
    frm->RemoveMovingEffects();
    std::swap(fImgEffects, frm->fImgEffects);
    fImage.swap(frm->fImage);
    // Invalidated after the exchange, so that a bitmap built from here on uses the new picture.
    // Both calls are needed because the frames may lie on different pages.
    frm->CacheInvalidate(nullptr);
    CacheInvalidate(nullptr);
}

bool TCustomizedFrame::ImageReplace(TOrderImageBase* oldImg, TOrderImageBase* newImg)
{
    bool changed = false;
    // A null oldImg matches a frame without a picture, which then receives newImg.
    if (fImage.get() == oldImg) {
        // The old picture belongs to whoever replaces it.
        fImage.replaceBorrowed(newImg);
        changed = true;
    }
    // Checked even when the picture has already matched, as the border may use the same image.
    if (fFrameBorder && fFrameBorder->ImageReplace(oldImg, newImg))
        changed = true;
    return changed;
}

// ---- drawing ----

TFrameBitmapSource TCustomizedFrame::PictureBitmapSource() const
{
    // Text comes first because a text frame may hold a picture as well, and it must still be drawn
    // from its own bitmap.
    if (isText() || !fImage.get())
        return TFrameBitmapSource::fbs_frame;
    // Effects have to be worked into a bitmap that belongs to this frame. Without them the
    // picture's own bitmap is used and drawPicture crops it.
    if (IsImageValid() && fImgEffects && !fImgEffects->isEmpty())
        return TFrameBitmapSource::fbs_frame;
    return TFrameBitmapSource::fbs_picture;
}

void TCustomizedFrame::draw(IMainFrame* main, TCanvas& canvas, const TRectF& localRect, TThreadTaskQueueBase* taskQueue,
                            IOrderBitmapNotif* notif, bool bForceLoad)
{
    // The page supplies the scale, so a frame without one cannot be drawn.
    if (!fPage)
        throw Exception(QStringLiteral("TCustomizedFrame.draw: no page"));
    float panelWidth = float(localRect.width());
    float panelHeight = float(localRect.height());
    // The page's ratio is used, not the frame's own, so that frames on one page share a scale. At
    // 0.5 mm per pixel, a frame of 100 x 50 mm at 20, 10 becomes 200 x 100 pixels, 40 and 20 away
    // from the corner of localRect.
    const float r = fPage->getRatioMmPerPx(main, panelWidth, panelHeight);
    const float w = fWidth / r;
    const float h = fHeight / r;
    const TRectF dst(localRect.left() + fPositionX / r, localRect.top() + fPositionY / r, w, h);
    setLocMatrix(FrameMatrix(dst, fRotationAngle));

    // Restores the canvas on leaving, so the rotation does not carry over to what is drawn next.
    // dst itself stays unrotated, and everything below is turned by the canvas.
    TCanvasStateGuard state(canvas);
    canvas.MultiplyMatrix(fMatrix);
    drawPicture(main, canvas, dst, taskQueue, notif, bForceLoad);
    // A clipart border takes the place of the plain line; the two are never drawn together.
    if (!drawClipartBorder(main, canvas, dst, r, taskQueue, notif, bForceLoad))
        drawPlainBorder(canvas, dst, r);
    // The notification object may also be able to draw on frames. It comes last, so its drawing
    // lies on top and turns with the frame; a null notif just fails the cast.
    if (auto* extra = dynamic_cast<ICustomizedFrameDraw*>(notif))
        extra->DrawFrame(this, main, canvas, dst, taskQueue, bForceLoad);
}

void TCustomizedFrame::drawPicture(IMainFrame* main, TCanvas& canvas, const TRectF& dst,
                                   TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif, bool bForceLoad)
{
    const TFrameBitmapSource from = PictureBitmapSource();
    const qint32 bw = qint32(std::lround(dst.width()));
    const qint32 bh = qint32(std::lround(dst.height()));
    std::shared_ptr<IOrderBitmap> bmp = from == TFrameBitmapSource::fbs_frame
                                            ? main->BitmapCache(this, bw, bh, obm_sizeMax)
                                            : main->BitmapCache(fImage.get(), bw, bh, obm_sizeMinForCrop);
    // A bitmap that is not loaded yet is no error: the picture is left out of this pass.
    if (!bmp || !bmp->IsBitmapLoaded(taskQueue, notif, bForceLoad))
        return;
    const std::shared_ptr<IOrderBitmap2D> bitmap2D = bmp->Bitmap();
    if (!bitmap2D)
        return;
    const TKZTbitmap& bitmap = bitmap2D->Data();
    // The frame's own bitmap was asked for at this size, so it is taken from its corner and not
    // cropped.
    TRectF src(0, 0, dst.width(), dst.height());
    if (from == TFrameBitmapSource::fbs_picture) {
        float sw = float(bitmap.Width());
        float sh = float(bitmap.Height());
        // Cuts the largest centred part with the proportions of the frame, so the picture is never
        // distorted. A bitmap of 300 x 200 for a square frame gives 200 x 200, starting at 50, 0.
        TImageTools::AspectRatioSizeCoerceF(sw, sh, float(src.width()), float(src.height()));
        src = TRectF((bitmap.Width() - sw) / 2, (bitmap.Height() - sh) / 2, sw, sh);
    }
    canvas.DrawBitmap(bitmap, src, dst, 1, false);
}

bool TCustomizedFrame::drawClipartBorder(IMainFrame* main, TCanvas& canvas, const TRectF& dst, float ratio,
                                         TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif, bool bForceLoad)
{
    if (!fFrameBorder || !fFrameBorder->ClipartFrame() || !fFrameBorder->ClipartFrame()->Image())
        return false;
    // The four values serve as the border's width on each side, not as a position. With 5 mm left
    // and right at 0.5 mm per pixel, a frame 200 pixels wide asks for a bitmap of 220.
    const TRectF mm = fFrameBorder->GetBorderRectInMm();
    const double left = mm.left() / ratio;
    const double top = mm.top() / ratio;
    const double right = mm.right() / ratio;
    const double bottom = mm.bottom() / ratio;
    const qint32 bw = qint32(std::lround(dst.width() + left + right));
    const qint32 bh = qint32(std::lround(dst.height() + top + bottom));
    std::shared_ptr<IOrderBitmap> bmp = main->BitmapCache(fFrameBorder.get(), bw, bh, obm_sizeMax);
    if (bmp && bmp->IsBitmapLoaded(taskQueue, notif, bForceLoad)) {
        if (const std::shared_ptr<IOrderBitmap2D> bitmap2D = bmp->Bitmap()) {
            const TKZTbitmap& bitmap = bitmap2D->Data();
            canvas.DrawBitmap(bitmap, bitmap.BoundsF(), dst.adjusted(-left, -top, right, bottom), 1, true);
        }
    }
    // True even if nothing was painted, so that draw does not show a plain line while the clipart
    // is still loading.
    return true;
}

void TCustomizedFrame::drawPlainBorder(TCanvas& canvas, const TRectF& dst, float ratio)
{
    if (!fFrameBorder || fFrameBorder->BorderThickness() <= 0)
        return;
    // The thickness is in tenths of a millimetre: 20 is 2 mm, or 4 pixels at 0.5 mm per pixel.
    const float lineWidth = fFrameBorder->BorderThickness() / 10 / ratio;
    const float half = lineWidth / 2;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = fFrameBorder->BorderAlphaColor();
    canvas.Stroke().Thickness = lineWidth;
    // A stroke is centred on its path, so the rectangle is widened by half the line. The inner
    // edge then touches the frame and the line covers none of the picture.
    canvas.DrawRect(dst.adjusted(-half, -half, half, half), 0, 0, AllCorners, 1);
}

// ---- the frame's own bitmap ----

void TCustomizedFrame::onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                          TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                                          std::unique_ptr<TKZTbitmap>& bitmap)
{
    if (!isText()) {
        TImageWithEffects::onAsyncBitmapBuild(main, bitmapWidthMax, bitmapHeightMax, bitmapMode, surface, bitmap);
        return;
    }
    // A text is delivered through bitmap alone, and surface stays as the caller passed it.
    buildTextBitmap(main, bitmapWidthMax, bitmapHeightMax, bitmapMode, bitmap);
}

void TCustomizedFrame::buildTextBitmap(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                       TOrderBitmapMode bitmapMode, std::unique_ptr<TKZTbitmap>& bitmap)
{
    qint32 dpi = 0;
    bool fromMm = false;
    // A width of 0 asks for the size that follows from the millimetres and the output channel; the
    // height passed in is then replaced too. dpi is filled by the call and used for the log only.
    if (bitmapWidthMax == 0) {
        const QSizeF px = main->BitmapSizeMmToPixel(GetChannel(), QSizeF(fWidth, fHeight), &dpi, true);
        bitmapWidthMax = qint32(std::lround(px.width()));
        bitmapHeightMax = qint32(std::lround(px.height()));
        fromMm = true;
    }
    const QString label = DebugLabel();
    // The lambda refers to locals and writes to bitmap, so it must have finished before this
    // method returns.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
        // Raised before anything is built, so bitmap is still unchanged when the task is reported
        // as not ready.
        if (!main->Is2DrenderingReady())
            throw ETaskNotReady(label + QStringLiteral(".onAsyncBitmapBuild: 2D rendering not ready"));
        const bool debug = main->GetDebugMode();
        if (debug) {
            if (fromMm)
                LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild/text: START: asked size=%.0fmmx%.0fmm(%.0fdpi/%s), "
                                           "calc size=%dx%d %s"),
                            {label, double(fWidth), double(fHeight), double(dpi), OrderBitmapModeName(bitmapMode), bitmapWidthMax,
                             bitmapHeightMax, main->AppMemoryUsageStr()});
            else
                LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild/text: START: asked size=%dx%d(%s) %s"),
                            {label, bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode), main->AppMemoryUsageStr()});
        }
        float pw = float(bitmapWidthMax);
        float ph = float(bitmapHeightMax);
        // Fits the asked size to the frame first: 400 x 400 for a frame of 100 x 50 mm becomes 400
        // x 200, with r = 0.25. The bitmap may therefore be smaller than asked.
        const float r = getRatioMmPerPx(pw, ph);
        auto bmp = std::make_unique<TKZTbitmap>(int(std::lround(pw)), int(std::lround(ph)));
        {
            // The inner block ends the scene before the bitmap is logged and handed over.
            TCanvas& c = bmp->Canvas();
            TCanvasScene scene(c);
            // Cleared first because the back colour carries an alpha value and must lie on empty
            // pixels.
            c.Clear(TAlphaColors::Null);
            c.Fill().Kind = TBrushKind::Solid;
            c.Fill().Color = fTextBloc->BackAlphaColor();
            c.FillRect(bmp->BoundsF(), 0, 0, AllCorners, 1);
            c.Fill().Color = fTextBloc->FontAlphaColor();
            // Dividing by r ties the text to the frame and not to the pixels: size 10 gives 40 at
            // r = 0.25 and 20 in a bitmap half as large, so the proportions stay the same.
            c.Font().Size = float(fTextBloc->FontSize() / r);
            c.Font().Style = fTextBloc->FontStyle();
            c.Font().Family = fTextBloc->FontFamily();
            // A margin of 5 mm on each side, 20 pixels at r = 0.25.
            const float margin = 5 / r;
            c.FillText(bmp->BoundsF().adjusted(margin, margin, -margin, -margin), fTextBloc->Text(), true, 1,
                       fTextBloc->FontHorzPosition(), fTextBloc->FontVertPosition());
        }
        if (debug)
            LogDebugFmt(QStringLiteral("%s.onAsyncBitmapBuild/text: END: asked size=%dx%d(%s), bmp(std) generated=%dx%d %s"),
                        {label, bitmapWidthMax, bitmapHeightMax, OrderBitmapModeName(bitmapMode), bmp->Width(), bmp->Height(),
                         main->AppMemoryUsageStr()});
        // Handed over last, so an exception while drawing leaves the caller's bitmap as it was.
        bitmap = std::move(bmp);
    });
}
