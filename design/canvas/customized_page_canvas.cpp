/*
 * Lays one page of a product out in the control, paints it and draws the selection, the swap marks
 * and the magnet's guides over it. CalcPageAspectSizes derives one ratio and one offset from the
 * control, the page and the placement, and the conversions, painting and frame rectangles rest on
 * these two, so they must be recomputed when one of the three changes. A content change drops the
 * page's cached drawing and asks for a repaint, then Painting draws the page and, last, the
 * overlays. frameRectInPx links both sides: it gives a frame's pixel rectangle and refreshes the
 * matrix that painting then reads back. Two linked canvases share a pending swap, which
 * swapFrameSource looks up on either side.
 */
#include "design/canvas/customized_page_canvas.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/image_tools.h"
#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "platform/gui/class_registry.h"

#include <algorithm>
#include <array>
#include <mutex>

// Kept outside any namespace because Q_INIT_RESOURCE declares an external function and does not
// work inside one.
static void canvasResourcesInit() { Q_INIT_RESOURCE(design_canvas); }

namespace {

constexpr float kRingThickness = 2;
constexpr float kRingOpacity = 0.8f;

} // namespace

const TClassInfo& TKZTguiCustomizedPage::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKZTguiCustomizedPage>("TKZTguiCustomizedPage", &TControl::StaticClassInfo()).Build();
    return info;
}

TKZTguiCustomizedPage::TKZTguiCustomizedPage(TComponent* owner)
    : TControl(owner), fMagnetTargetLock(std::make_unique<TKVguiMagnetTargetLock>()),
      fFrameDragSource(std::make_unique<TCustomizedFrameDragSource>(nullptr))
{
    static std::once_flag resources;
    // The resources must be registered before the first LoadBitmapFromRes below; once per process
    // is enough, however many canvases are created.
    std::call_once(resources, canvasResourcesInit);
    fPictoRotate = LoadBitmapFromRes(QStringLiteral("picto_rotate"));
    fPictoForegd = LoadBitmapFromRes(QStringLiteral("picto_foreground"));
    fPictoTrash = LoadBitmapFromRes(QStringLiteral("picto_delete_cross"));
    fPictoEdit = LoadBitmapFromRes(QStringLiteral("picto_fullscreen"));
    fPictoSwap = LoadBitmapFromRes(QStringLiteral("picto_swap"));
    SetClipChildren(true);
    SetAutoCapture(true);
    SetCanFocus(true);
}

TKZTguiCustomizedPage::~TKZTguiCustomizedPage()
{
    // The facing page must not call a canvas that is gone.
    if (fPageLinked && fPageLinked->fPageLinked == this)
        fPageLinked->fPageLinked = nullptr;
    // The target is shared and may outlive this canvas, so the setter is used here to unregister
    // the canvas from it.
    SetMagnetTarget(nullptr);
    fMagnetTargetLock.reset();
    // An exception that left the destructor would end the program, so it is logged instead. The
    // host behind fNotif must still exist at this point, or have been cleared with
    // SetNotif(nullptr).
    try {
        if (fNotif)
            if (IMainFrame* main = fNotif->getMain())
                main->BitmapCacheCtrlDestroyed(this);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKZTguiCustomizedPage.Destroy"), e);
    }
}

void TKZTguiCustomizedPage::SetPagePlacement(TPagePlacement placement)
{
    if (placement == fPagePlacement)
        return;
    // The placement decides the horizontal offset, so the geometry is recomputed before the
    // repaint.
    fPagePlacement = placement;
    CalcPageAspectSizes();
    Repaint();
}

void TKZTguiCustomizedPage::SetMagnetTarget(std::shared_ptr<IKVguiMagnetTarget> target)
{
    if (target == fMagnetTarget)
        return;
    // Unregisters before the move below, which may release the last reference to the old target.
    if (fMagnetTarget)
        fMagnetTarget->unregisterNotif(this);
    fMagnetTarget = std::move(target);
    if (fMagnetTarget)
        fMagnetTarget->registerNotif(this);
}

void TKZTguiCustomizedPage::MagnetTargetCreate()
{
    // A target already set, perhaps one shared with another canvas, is kept.
    if (!fMagnetTarget)
        SetMagnetTarget(std::make_shared<TKVguiMagnetTarget>());
}

void TKZTguiCustomizedPage::SetCurrentPage(TCustomizedPageBase* page)
{
    // Selection and a pending swap belong to the page shown.
    if (fCurrentPage)
        FrameUnselect();
    // Reset while fCurrentPage still names the old page; a frame kept from it would otherwise be
    // painted as selected over the new one.
    fSelected = TPointClickInfo{};
    fSwapFrameSource = nullptr;
    fCurrentPage = page;
    // With a null page this returns at once and the previous ratio and offset stay in place.
    CalcPageAspectSizes();
    contentRepaint();
}

void TKZTguiCustomizedPage::SetFrameSelected(TCustomizedFrame* frame)
{
    if (!frame) {
        FrameUnselect();
        return;
    }
    // The swap is cancelled before the new selection is made; false means this canvas started the
    // cancel, so the facing one is told.
    swapFrameSelectedCancel(false);
    selectFrameWithClick(TPointClickInfo{frame, TPointClickLocation::Inner});
}

TCustomizedFrame* TKZTguiCustomizedPage::swapFrameSource() const
{
    if (fSwapFrameSource)
        return fSwapFrameSource;
    return fPageLinked ? fPageLinked->fSwapFrameSource : nullptr;
}

// Passing null excludes no frame, which is how CanSwapFrame asks the facing page.
bool TKZTguiCustomizedPage::HasSwapableFrame(TCustomizedFrame* frameToExclude) const
{
    if (!fCurrentPage)
        return false;
    for (TCustomizedFrame* f : fCurrentPage->CustomizedFrameList())
        if (f != frameToExclude && f->isDroppable())
            return true;
    return false;
}

bool TKZTguiCustomizedPage::CanSwapFrame(TCustomizedFrame* frame) const
{
    if (!frame || !frame->isImageMoveable() || !frame->isDroppable())
        return false;
    // The frame is excluded on its own page, or it would count as its own partner. A page whose
    // only droppable frame is this one gives true only if the facing page has a droppable frame.
    return HasSwapableFrame(frame) || (fPageLinked && fPageLinked->HasSwapableFrame(nullptr));
}

// ---- geometry

TPointF TKZTguiCustomizedPage::PointMmToPointPx(const TPointF& val) const
{
    // With 0.5 mm per pixel and an x offset of 10, 20 mm gives 20 / 0.5 + 10 = 50 px;
    // PointPxToPointMm takes 50 back to (50 - 10) * 0.5 = 20. The ratio starts at 1 and is only
    // replaced by a positive value, so the division holds before the first layout too.
    return TPointF(val.x() / fRatioMmPerPx + fOffsetFrame.x(), val.y() / fRatioMmPerPx + fOffsetFrame.y());
}

TPointF TKZTguiCustomizedPage::PointPxToPointMm(const TPointF& val) const
{
    return TPointF((val.x() - fOffsetFrame.x()) * fRatioMmPerPx, (val.y() - fOffsetFrame.y()) * fRatioMmPerPx);
}

TRectF TKZTguiCustomizedPage::frameRectInPx(TCustomizedFrame* frame)
{
    // The rectangle is the unturned one; the rotation lives only in the matrix set below. Code
    // that reads getLocMatrix must call this first, or it gets the turn of an earlier position or
    // size.
    const TRectF r(frame->PositionX() / fRatioMmPerPx + fOffsetFrame.x(),
                   frame->PositionY() / fRatioMmPerPx + fOffsetFrame.y(), frame->Width() / fRatioMmPerPx,
                   frame->Height() / fRatioMmPerPx);
    if (frame == fSelected.frame)
        fLastImgFrame = r;
    // The same turn the page drawing gives the frame, so hit tests agree with it.
    frame->setLocMatrix(TCustomizedFrame::FrameMatrix(r, frame->RotationAngle()));
    return r;
}

void TKZTguiCustomizedPage::CalcPageAspectSizes()
{
    if (!fCurrentPage)
        return;
    float w = Width();
    float h = Height();
    fPageSizeInMm = TSizeF(fCurrentPage->PageWidth(), fCurrentPage->PageHeight());
    // Without a usable size the last ratio and offset are kept, which avoids a division by zero;
    // fPageSizeInMm is already updated by then.
    if (!(w > 0) || !(h > 0) || fPageSizeInMm.isEmpty())
        return;
    // Shrinks w and h to the page's proportions. A 200 x 100 mm page in a 400 x 400 control gives
    // 400 x 200 px, a ratio of 0.5 and a vertical offset of 100.
    TImageTools::AspectRatioSizeCoerceF(w, h, float(fPageSizeInMm.width()), float(fPageSizeInMm.height()));
    fRatioMmPerPx = float(fPageSizeInMm.width()) / w;
    double x = 0;
    // In a spread the left page sits against the right edge of its control and the right page
    // against the left edge, so both meet in the middle. With a control 500 wide and a page 400
    // wide, x is 50 centred, 100 for the left page and 0 for the right one.
    switch (fPagePlacement) {
    case TPagePlacement::PageCenter: x = (Width() - w) / 2; break;
    case TPagePlacement::PageLeft: x = Width() - w; break;
    case TPagePlacement::PageRight: x = 0; break;
    }
    fOffsetFrame = TPointF(x, (Height() - h) / 2);
    fSizeFrame = TSizeF(w, h);

    float m = 0;
    if (fNotif)
        if (IMainFrame* main = fNotif->getMain())
            if (Photographe2* shop = main->GetWebSvcPhotographer())
                m = float(shop->MargeSecu());
    // The margin must stay below a third of each side, so more than a third remains between the
    // two margins. On a 100 mm side 33 is accepted (99) and 34 is refused (102); a refused margin
    // counts as 0.
    if (m < 0 || 3 * m >= fPageSizeInMm.width() || 3 * m >= fPageSizeInMm.height()) {
        LogWarnFmt(QStringLiteral("TKZTguiCustomizedPage.CalcPageAspectSizes: design margin invalid(%f)"),
                   {double(m)});
        m = 0;
    }
    fPageRectInMm = TRectF(QPointF(m, m), QPointF(fPageSizeInMm.width() - m, fPageSizeInMm.height() - m));
    if (fMagnetTarget)
        fMagnetTarget->SetDesignMargin(m);
}

void TKZTguiCustomizedPage::Resize()
{
    TControl::Resize();
    // Ratio and offset both depend on the control's size.
    CalcPageAspectSizes();
}

// ---- repaint requests

void TKZTguiCustomizedPage::contentRepaint()
{
    // Set before Repaint, so that a paint which ran at once could still clear it. Until then
    // isGuiReady answers false, which a plain Repaint does not cause.
    fRepaintAsked = true;
    Repaint();
}

void TKZTguiCustomizedPage::contentChanged()
{
    // The cached drawing is dropped first, so that neither the repaint nor a listener of
    // OnPageInvalidated works from the old one.
    if (fCurrentPage)
        fCurrentPage->CacheInvalidate(nullptr);
    contentRepaint();
    if (fCurrentPage && fNotif)
        fNotif->OnPageInvalidated(fCurrentPage);
}

// Does the same as contentChanged and also tells the host that the order changed; for changes that
// belong to the order rather than just to the display.
void TKZTguiCustomizedPage::contentAndOrderChanged()
{
    if (fCurrentPage)
        fCurrentPage->CacheInvalidate(nullptr);
    if (fNotif)
        if (IMainFrame* main = fNotif->getMain())
            main->orderChanged();
    contentRepaint();
    if (fCurrentPage && fNotif)
        fNotif->OnPageInvalidated(fCurrentPage);
}

void TKZTguiCustomizedPage::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    // Goes through the main thread because controls may only be touched there, while a bitmap can
    // finish loading on another one.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([this] { contentRepaint(); });
}

// ---- painting

void TKZTguiCustomizedPage::Painting(TCanvas& canvas)
{
    TControl::Painting(canvas);
    IMainFrame* main = fNotif ? fNotif->getMain() : nullptr;
    bool inUse = false;
    const int state = canvas.SaveState();
    try {
        if (main) {
            main->BitmapCacheCtrlStartUse(this);
            // Set only once the start call has returned, so that the end call below is made
            // exactly when a use was opened.
            inUse = true;
        }
        if (!fCurrentPage) {
            LogDebugFmt(QStringLiteral("TKZTguiCustomizedPage(%s).Painting: no page"), {ClassName()});
        } else {
            // Caught and logged below. Past this point fNotif is known to be set too, since main
            // came from it.
            if (!main)
                throw Exception(QStringLiteral("TKZTguiCustomizedPage.Painting: no host"));
            LogDebugFmt(QStringLiteral("TKZTguiCustomizedPage(%s).Painting: page %s: START"),
                        {ClassName(), fCurrentPage->DebugLabel()});
            // With kPageMargin at 0 this equals the size found by CalcPageAspectSizes. A non-zero
            // margin would have to go in there as well, since the offset and the ratio come from
            // it.
            float w = Width() - 2 * kPageMargin;
            float h = Height() - 2 * kPageMargin;
            TImageTools::AspectRatioSizeCoerceF(w, h, float(fPageSizeInMm.width()), float(fPageSizeInMm.height()));
            const TRectF pageRect(fOffsetFrame.x(), fOffsetFrame.y(), w, h);
            fPagePosLeft = float(pageRect.left());
            fPagePosTop = float(pageRect.top());
            fPagePosRight = float(pageRect.right());
            fPagePosBottom = float(pageRect.bottom());

            // The canvas passes itself as the frame drawer, which is how DrawFrame gets to add the
            // swap marks. The overlays follow so that they lie on top of the page.
            fCurrentPage->draw(main, canvas, LocalRect(), fNotif->getBitmapTaskQueue(), this, fPagePlacement,
                               fSelected.frame);
            if (fSelected.frame) {
                if (fSelected.loc == TPointClickLocation::DragOver)
                    paintFrameDragOver(canvas, fSelected.frame);
                else
                    paintFrameSelected(canvas, fSelected.frame);
            }
            if (fMagnetTarget)
                fMagnetTarget->OnRender(canvas, pageRect, fRatioMmPerPx, this);
            LogDebugFmt(QStringLiteral("TKZTguiCustomizedPage(%s).Painting: page %s: END"),
                        {ClassName(), fCurrentPage->DebugLabel()});
            // Cleared only after a complete drawing; with no page or after an exception isGuiReady
            // keeps answering false.
            fRepaintAsked = false;
        }
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKZTguiCustomizedPage.Painting"), e);
    }
    canvas.RestoreState(state);
    // Runs after a failed drawing as well, so the cache use is closed; it has its own try because
    // the one above has already ended.
    if (inUse) {
        try {
            main->BitmapCacheCtrlEndUse(this, true);
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("TKZTguiCustomizedPage.Painting"), e);
        }
    }
}

void TKZTguiCustomizedPage::paintFrameDragOver(TCanvas& canvas, TCustomizedFrame* frame)
{
    // Must come before getLocMatrix below, which returns the matrix this call sets.
    const TRectF r = frameRectInPx(frame);
    TCanvasStateGuard state(canvas);
    canvas.MultiplyMatrix(frame->getLocMatrix());
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = 0xFF0000FF;
    canvas.Stroke().Thickness = 2;
    canvas.Stroke().Dash = TStrokeDash::Solid;
    canvas.DrawRect(r, 0, 0, AllCorners, 1);
}

bool TKZTguiCustomizedPage::pictoColumnFits(const TRectF& column, const TMatrix& frameMatrix) const
{
    const TRectF local = LocalRect();
    // The column is given in the frame's unturned axes, so its corners are turned before the test.
    // Four corners inside are enough, since a rectangle holds everything between points it
    // contains.
    for (const TPointF& p : {column.topLeft(), column.topRight(), column.bottomLeft(), column.bottomRight()}) {
        const TPointF q = frameMatrix.Map(p);
        if (q.x() < local.left() || q.x() > local.right() || q.y() < local.top() || q.y() > local.bottom())
            return false;
    }
    return true;
}

void TKZTguiCustomizedPage::paintPictoRing(TCanvas& canvas, const TRectF& cell)
{
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = TAlphaColors::White;
    canvas.Stroke().Thickness = kRingThickness;
    canvas.Stroke().Dash = TStrokeDash::Solid;
    canvas.DrawEllipse(cell, kRingOpacity);
}

void TKZTguiCustomizedPage::paintPicto(TCanvas& canvas, const TBitmap& picto, const TRectF& cell, float inset)
{
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = TAlphaColors::Black;
    canvas.FillEllipse(cell, 1);
    paintPictoRing(canvas, cell);
    // The inset shrinks the picture, not the disc: 3 on a 40 px cell leaves 34 px.
    canvas.DrawBitmap(picto, TRectF(0, 0, picto.Width(), picto.Height()), cell.adjusted(inset, inset, -inset, -inset),
                      1);
}

void TKZTguiCustomizedPage::paintFrameSelected(TCanvas& canvas, TCustomizedFrame* frame)
{
    const TRectF r = frameRectInPx(frame);
    const TMatrix frameMatrix = frame->getLocMatrix();
    TCanvasStateGuard state(canvas);
    canvas.MultiplyMatrix(frameMatrix);
    const bool movable = frame->isMoveableAndResizable();

    // The border: a wide translucent band to take the frame by, a thin one when it stays put.
    auto stroke = [&canvas, &r](TAlphaColor colour, float thickness, float opacity) {
        canvas.Stroke().Kind = TBrushKind::Solid;
        canvas.Stroke().Color = colour;
        canvas.Stroke().Thickness = thickness;
        canvas.Stroke().Dash = TStrokeDash::Solid;
        canvas.DrawRect(r, 0, 0, AllCorners, opacity);
    };
    if (movable) {
        // The white line is drawn second so that it shows in the middle of the black band: 30 and
        // 3.75 px here, 7.5 and 1.875 px for a fixed frame.
        stroke(TAlphaColors::Black, kBorderSize, 0.2f);
        stroke(TAlphaColors::White, kBorderSize / 8, 0.8f);
    } else {
        stroke(TAlphaColors::Black, kBorderSize / 4, 0.6f);
        stroke(TAlphaColors::White, kBorderSize / 16, 0.8f);
    }
    // Full width of the painted border; it straddles the frame's edge, so t / 2 lies outside: 15
    // px when movable, 3.75 px when fixed.
    const float t = movable ? kBorderSize : kBorderSize / 4;

    if (movable) {
        // Half a handle, to centre each 30 px square on its corner or mid-side.
        const double h = kBorderSize / 2;
        const std::array<TPointF, 8> centres{r.topLeft(),
                                             TPointF(r.center().x(), r.top()),
                                             r.topRight(),
                                             TPointF(r.left(), r.center().y()),
                                             TPointF(r.right(), r.center().y()),
                                             r.bottomLeft(),
                                             TPointF(r.center().x(), r.bottom()),
                                             r.bottomRight()};
        for (const TPointF& c : centres) {
            const TRectF handle(c.x() - h, c.y() - h, kBorderSize, kBorderSize);
            canvas.Fill().Kind = TBrushKind::Solid;
            canvas.Fill().Color = TAlphaColors::Black;
            canvas.FillRect(handle, 0, 0, AllCorners, kHandleOpacity);
            canvas.Stroke().Kind = TBrushKind::Solid;
            canvas.Stroke().Color = TAlphaColors::White;
            canvas.Stroke().Thickness = 2;
            canvas.DrawRect(handle, 0, 0, AllCorners, 0.8f);
        }
    }

    // Emptied before any return, so that a button no longer shown leaves no rectangle behind.
    // While a swap is pending on either page, all five stay empty.
    fPictoRotateRect = fPictoForegdRect = fPictoTrashRect = fPictoEditRect = fPictoSwapRect = TRectF();
    const TCustomizedFrame* source = swapFrameSource();
    if (source)
        return;
    IMainFrame* main = fNotif ? fNotif->getMain() : nullptr;
    const bool mobile = main && main->KZTdesign() == kztd_mobile;
    const bool turnAndFront = movable;
    // On mobile only a movable frame gets the edit button, picture or not; elsewhere it takes a
    // valid image, movable or not.
    const bool edit = main && frame->isPopupEditable(main) &&
                      ((movable && mobile) || (frame->GetIsImageValid() && !mobile));
    const bool swap = CanSwapFrame(frame);
    const bool trash = frame->isDeletable();

    struct TButton
    {
        const TBitmap* picto;
        TRectF* rect;
        float inset;
    };
    // The order of insertion is the order from top to bottom. Each entry points at the member that
    // will receive its painted rectangle.
    std::vector<TButton> buttons;
    if (turnAndFront) {
        buttons.push_back({&fPictoRotate, &fPictoRotateRect, 0});
        buttons.push_back({&fPictoForegd, &fPictoForegdRect, 0});
    }
    if (edit)
        buttons.push_back({&fPictoEdit, &fPictoEditRect, 3});
    if (swap)
        buttons.push_back({&fPictoSwap, &fPictoSwapRect, 0});
    if (trash)
        buttons.push_back({&fPictoTrash, &fPictoTrashRect, 0});
    if (buttons.empty())
        return;

    const float step = kPictoSize + kPictoGap;
    // No gap follows the last button: three give 3 * 42 - 2 = 124 px.
    const float colHeight = float(buttons.size()) * step - kPictoGap;
    // Raises the first place so that a button stands above the frame's top. Movable: (40 - 30) / 2
    // = 5, so the column starts 15 + 40 + 5 = 60 px above the top. Fixed: -3.75 cancels the half
    // border and it starts 40 px above, with the second button 2 px below the top.
    const float lead = turnAndFront ? (kPictoSize - t) / 2 : -t / 2;
    // In order of preference: outside on the right and raised, outside level with the border's
    // top, inside the top right corner, inside the bottom right corner.
    const std::array<TPointF, 4> places{
        TPointF(r.right() + t / 2 + kPictoGap, r.top() - t / 2 - kPictoSize - lead),
        TPointF(r.right() + t / 2 + kPictoGap, r.top() - t / 2),
        TPointF(r.right() - t / 2 - kPictoSize - kPictoGap, r.top() + t / 2 + kPictoGap),
        TPointF(r.right() - t / 2 - kPictoSize - kPictoGap, r.bottom() + t / 2 - colHeight)};
    // The last place is the fallback and is not tested, so the buttons are painted even when no
    // place fits.
    TPointF origin = places[3];
    for (size_t i = 0; i + 1 < places.size(); ++i)
        if (pictoColumnFits(TRectF(places[i], TSizeF(kPictoSize, colHeight)), frameMatrix)) {
            origin = places[i];
            break;
        }
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Stored in unturned frame pixels, so a pointer position has to be brought into the
        // frame's axes before it is compared with it.
        const TRectF cell(origin.x(), origin.y() + double(i) * step, kPictoSize, kPictoSize);
        *buttons[i].rect = cell;
        paintPicto(canvas, *buttons[i].picto, cell, buttons[i].inset);
    }
}

void TKZTguiCustomizedPage::DrawFrame(TCustomizedFrame* frame, IMainFrame*, TCanvas& canvas, const TRectF& rect,
                                      TThreadTaskQueueBase*, bool)
{
    TCustomizedFrame* source = swapFrameSource();
    // Marks nothing unless a swap is pending. The source is marked even if it is not droppable;
    // when it lies on the facing page, only the droppable frames here get a disc.
    if (!source || (frame != source && !frame->isDroppable()))
        return;
    const TPointF c = rect.center();
    const TRectF disc(c.x() - kPictoSize / 2, c.y() - kPictoSize / 2, kPictoSize, kPictoSize);
    TCanvasStateGuard state(canvas);
    canvas.Fill().Kind = TBrushKind::Solid;
    // The source stands out by its colour; possible destinations are black.
    canvas.Fill().Color = frame == source ? kSwapSourceColor : TAlphaColors::Black;
    canvas.FillEllipse(disc, 1);
    paintPictoRing(canvas, disc);
    canvas.DrawBitmap(fPictoSwap, TRectF(0, 0, fPictoSwap.Width(), fPictoSwap.Height()), disc, 1);
}

// ---- the magnet's questions

void TKZTguiCustomizedPage::OnMagnetTargetRepaint(IKVguiMagnetTarget*) { Repaint(); }

std::vector<TCustomizedFrame*> TKZTguiCustomizedPage::OnMagnetTargetFrameList(IKVguiMagnetTarget*)
{
    if (!fCurrentPage)
        return {};
    return fCurrentPage->Frames();
}

TCustomizedPageBase* TKZTguiCustomizedPage::OnMagnetTargetPage(IKVguiMagnetTarget*) { return fCurrentPage; }

TRectF TKZTguiCustomizedPage::OnMagnetTargetUpdateLocMatrix(IKVguiMagnetTarget*, TCustomizedFrame* frame)
{
    // The ratio and offset hold for the page shown here only, so a frame of another page, such as
    // the facing one, would get a wrong rectangle and matrix.
    if (!frame || !fCurrentPage || frame->Page() != fCurrentPage)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.OnMagnetTargetUpdateLocMatrix: unexpected frame"));
    // The matrix the magnet asks for is updated as a side effect of this call.
    return frameRectInPx(frame);
}
