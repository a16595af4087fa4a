// Frame editing on the page canvas: the hit test, the selection, the
// gestures (move, turn, resize, the picture inside its frame), the swap mode,
// the frame actions and the drops. There is no undo: each change goes into
// the page at once and is announced with contentAndOrderChanged.
#include "design/canvas/customized_page_canvas.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "order/base/screen_enums.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/effects/image_effects.h"
#include "order/effects/print_order_effects.h"
#include "order/images/drag_order_image.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "labservice/contract/records.h"
#include "order/products/product.h"

#include <array>
#include <cmath>

namespace {

constexpr float kImgDragStartPx = 10;
constexpr double kDegPerRad = 57.29577951308232;

// Relies on the order of the enum: the eight handles must have the lowest values, with BottomRight
// the last of them. A new value put among them would be taken for a handle and end in the
// exception of frameChangeSizeApply.
bool isHandle(TPointClickLocation loc) { return loc <= TPointClickLocation::BottomRight; }

bool insideRect(const TRectF& r, const TPointF& p)
{
    // All four edges count as inside, so a point on the line shared by two touching frames is held
    // by both, and the order of the search decides.
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

TRectF frameRectMm(const TCustomizedFrame* f)
{
    return TRectF(f->PositionX(), f->PositionY(), f->Width(), f->Height());
}

// The frame's drawing turn, in page millimetres.
TMatrix frameMatrixMm(const TCustomizedFrame* f)
{
    // The turn is about the centre of the present rectangle. After a change of size or position
    // this matrix is a different one and has to be fetched again.
    return TCustomizedFrame::FrameMatrix(frameRectMm(f), f->RotationAngle());
}

} // namespace

// ---- hit test

TPointF TKZTguiCustomizedPage::pointPxToFrameAxesPx(TCustomizedFrame* frame, const TPointF& px)
{
    // The result is not used; the call is made for the matrix it leaves in the frame. Without it
    // the line below could work with a matrix from an earlier size or position. The inverse takes
    // the turn out, so callers can compare with the upright rectangle.
    frameRectInPx(frame);
    return frame->getLocMatrix().Inverse().Map(px);
}

TPointF TKZTguiCustomizedPage::pointMmToFrameMm(TCustomizedFrame* frame, const TPointF& mm)
{
    return PointPxToPointMm(pointPxToFrameAxesPx(frame, PointMmToPointPx(mm)));
}

// The selected frame is asked first, then the others from the top of the stack down, then the
// backgrounds. For a drag the selected frame gets no such precedence and frames must be droppable
// rather than clickable. A null frame in the result means nothing was hit or there is no page.
TPointClickInfo TKZTguiCustomizedPage::PointMmToFrame(const TPointF& val, bool bForDrag)
{
    if (!fCurrentPage)
        return {};
    TCustomizedFrame* sel = fSelected.frame;
    bool insideSelected = false;
    if (!bForDrag && sel && sel->isClickable()) {
        const TPointF px = pointPxToFrameAxesPx(sel, PointMmToPointPx(val));
        const TPointF mm = PointPxToPointMm(px);
        // An empty rectangle stands for a button that is not offered. It must be refused
        // explicitly, as insideRect counts the edges and would accept a point lying exactly on it.
        auto button = [&px](const TRectF& r) { return !r.isEmpty() && insideRect(r, px); };
        if (button(fPictoTrashRect))
            return {sel, TPointClickLocation::Delete};
        if (button(fPictoEditRect))
            return {sel, TPointClickLocation::PopupEdit};
        if (button(fPictoSwapRect))
            return {sel, TPointClickLocation::FrameSwap};
        // The border is centred on the frame's edge, half outside and half inside. If it were 8 px
        // at 0.25 mm per px, g would be 2 mm and h 1 mm, and a press up to 1 mm outside the frame
        // would still take hold of it.
        const float g = kBorderSize * fRatioMmPerPx;
        const float h = g / 2;
        const TRectF r = frameRectMm(sel);
        const TRectF e = r.adjusted(-h, -h, h, h);
        if (sel->isMoveableAndResizable()) {
            if (button(fPictoRotateRect))
                return {sel, TPointClickLocation::Rotate};
            if (button(fPictoForegdRect))
                return {sel, TPointClickLocation::Foreground};
            TPointClickLocation loc = TPointClickLocation::None;
            if (insideRect(e, mm)) {
                if (mm.x() - e.left() <= g || e.right() - mm.x() <= g || mm.y() - e.top() <= g ||
                    e.bottom() - mm.y() <= g)
                    loc = TPointClickLocation::Border;
                const std::array<std::pair<TPointF, TPointClickLocation>, 8> handles{{
                    {r.topLeft(), TPointClickLocation::TopLeft},
                    {TPointF(r.center().x(), r.top()), TPointClickLocation::Top},
                    {r.topRight(), TPointClickLocation::TopRight},
                    {TPointF(r.left(), r.center().y()), TPointClickLocation::Left},
                    {TPointF(r.right(), r.center().y()), TPointClickLocation::Right},
                    {r.bottomLeft(), TPointClickLocation::BottomLeft},
                    {TPointF(r.center().x(), r.bottom()), TPointClickLocation::Bottom},
                    {r.bottomRight(), TPointClickLocation::BottomRight},
                }};
                // Handles are tested after the border and overwrite it, since each of them lies on
                // it. Where handles overlap on a small frame, the last in the list wins, so a
                // corner at the bottom right goes before the middle of a side.
                for (const auto& [c, l] : handles)
                    if (insideRect(TRectF(c.x() - h, c.y() - h, g, g), mm))
                        loc = l;
                if (loc != TPointClickLocation::None)
                    return {sel, loc};
                insideSelected = true;
            }
        } else {
            insideSelected = insideRect(e, mm);
        }
    }

    const std::vector<TCustomizedFrame*> frames = fCurrentPage->Frames();
    auto holds = [this, &val](TCustomizedFrame* f) { return insideRect(frameRectMm(f), pointMmToFrameMm(f, val)); };
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        TCustomizedFrame* f = *it;
        // Frames above the selected one have had their turn by now. What lies beneath it must not
        // take the press, so the search ends here and the answer is Inner.
        if (f == sel && insideSelected)
            break;
        if (((!bForDrag && f->isClickable()) || (bForDrag && f->isDroppable())) && holds(f))
            return {f, TPointClickLocation::Border};
        // What lies under the customer's own background cannot be reached.
        if (f->TypeFrame() == TTypeFrame::FrameBgUser)
            break;
    }
    // Backgrounds come last and are taken whether or not they are clickable: first an editable
    // one, then any other. They are skipped when the point is inside the selected frame, which
    // then keeps the press.
    if (!insideSelected) {
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if ((*it)->TypeFrame() == TTypeFrame::FrameBgEditable && holds(*it))
                return {*it, TPointClickLocation::Border};
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if ((*it)->isFrameBackground() && holds(*it))
                return {*it, TPointClickLocation::Border};
        return {};
    }
    return {sel, TPointClickLocation::Inner};
}

// ---- selection

void TKZTguiCustomizedPage::magnetRelease()
{
    if (fMagnetTarget)
        fMagnetTarget->targetHide();
    fMagnetTargetLock->Unlock();
}

// Clears the flags without giving notice to the host or releasing the magnet; callers that need
// that do it themselves.
void TKZTguiCustomizedPage::gesturesStop()
{
    fMoveImgStarted = false;
    fMoveFrameStarted = false;
    fChangeSizeFrameStarted = false;
}

// Makes a hit the selection. The order counts: a pending swap is carried out or given up first,
// then the facing page loses its selection so that a spread has one, and text editing and the
// magnet are ended while the old frame is still the selected one.
void TKZTguiCustomizedPage::selectFrameWithClick(TPointClickInfo click)
{
    if (click.loc == TPointClickLocation::Border || click.loc == TPointClickLocation::Inner) {
        // This press was the second half of a swap. With None as location, MouseDown starts no
        // gesture, so the frame does not move along with the press that chose it.
        if (swapFrameSelectedDo(click.frame))
            click.loc = TPointClickLocation::None;
    } else if (click.loc != TPointClickLocation::FrameSwap) {
        swapFrameSelectedCancel(false);
    }
    if (fPageLinked && fPageLinked->FrameSelected())
        fPageLinked->FrameUnselect();
    // The same frame at the same place changes nothing, so the host is not notified again. The
    // same frame at another place does go on, because the location decides which gesture follows.
    if (click.frame == fSelected.frame && click.loc == fSelected.loc)
        return;
    if (fSelected.frame && fSelected.frame->isText() && fNotif)
        fNotif->OnTextEditEnd(fSelected.frame);
    magnetRelease();
    fSelected = click;
    if (fNotif)
        fNotif->OnFrameSelected(click.frame);
    contentRepaint();
}

// Gives up the swap mode even when nothing is selected. Without a selected frame the host gets no
// OnFrameSelected, so repeated calls, as during a drag, cause no stream of notices.
void TKZTguiCustomizedPage::FrameUnselect()
{
    swapFrameSelectedCancel(false);
    if (!fSelected.frame)
        return;
    if (fSelected.frame->isText() && fNotif)
        fNotif->OnTextEditEnd(fSelected.frame);
    magnetRelease();
    fSelected = TPointClickInfo{nullptr, TPointClickLocation::Inner};
    if (fNotif)
        fNotif->OnFrameSelected(nullptr);
    contentRepaint();
}

// Looks for a picture frame to fill or a text first, then for any clickable frame, then for the
// background. True means that a candidate was found: a fixed frame under the background is not
// selected itself, and the customer's background is taken instead if there is one.
bool TKZTguiCustomizedPage::SelectFirstFrame()
{
    if (!fCurrentPage)
        return false;
    TCustomizedFrame* a = nullptr;
    TCustomizedFrame* b = nullptr;
    for (TCustomizedFrame* f : fCurrentPage->CustomizedFrameList()) {
        if (!a && (f->isImageCustomizableForAutoFill() || f->isText()))
            a = f;
        if (!b && f->isClickable())
            b = f;
    }
    TCustomizedFrame* c = fCurrentPage->getFrameBackground();
    if (a) {
        if (a->TypeFrame() != TTypeFrame::FrameFixedUnderBg)
            SetFrameSelected(a);
        else if (c && c->TypeFrame() == TTypeFrame::FrameBgUser)
            SetFrameSelected(c);
    } else if (b) {
        SetFrameSelected(b);
    } else if (c) {
        SetFrameSelected(c);
    }
    return a || b || c;
}

// ---- swap mode

void TKZTguiCustomizedPage::swapFrameSelectedStart()
{
    // The swap button on the source itself switches the mode off again. This works because
    // selectFrameWithClick leaves the mode alone for a press on that button.
    if (fSelected.frame && fSelected.frame == fSwapFrameSource) {
        swapFrameSelectedCancel(false);
        return;
    }
    // A spread may have one source, so a mode begun on the facing page is ended first. The true
    // tells that canvas not to call back.
    if (fPageLinked)
        fPageLinked->swapFrameSelectedCancel(true);
    fSwapFrameSource = fSelected.frame;
    contentRepaint();
    if (fPageLinked)
        fPageLinked->contentRepaint();
    if (fNotif)
        fNotif->OnSwapModeChanged(this, true);
}

// Ends the swap mode wherever in the spread it was begun. If the source is not here, the request
// goes to the facing canvas with slaveCall set, which stops the two from passing it back and
// forth. Without a source on either side nothing happens.
void TKZTguiCustomizedPage::swapFrameSelectedCancel(bool slaveCall)
{
    if (fSwapFrameSource) {
        fSwapFrameSource = nullptr;
        contentRepaint();
        if (!slaveCall && fPageLinked)
            fPageLinked->contentRepaint();
        if (fNotif)
            fNotif->OnSwapModeChanged(this, false);
    } else if (!slaveCall && fPageLinked) {
        fPageLinked->swapFrameSelectedCancel(true);
    }
}

// The result says that a swap was pending, not that pictures were exchanged. A press on the source
// itself, on nothing or on a frame that takes no picture just ends the mode, but is used up all
// the same.
bool TKZTguiCustomizedPage::swapFrameSelectedDo(TCustomizedFrame* dst)
{
    TCustomizedFrame* source = swapFrameSource();
    if (!source)
        return false;
    if (dst && dst->isDroppable() && dst != source) {
        source->SwapImageAndEffectsWithFrame(dst);
        source->CacheInvalidate(nullptr);
        dst->CacheInvalidate(nullptr);
        contentAndOrderChanged();
        // The source's page shows the exchange too.
        if (fPageLinked && source->Page() == fPageLinked->CurrentPage())
            fPageLinked->contentChanged();
    }
    swapFrameSelectedCancel(false);
    return true;
}

// ---- gestures

void TKZTguiCustomizedPage::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseDown(button, shift, x, y);
    if (fSelected.frame && fSelected.frame->isText() && fNotif)
        fNotif->OnTextEditEnd(fSelected.frame);
    // A gesture whose release never arrived must not go on under the new press, so the flags are
    // cleared before the hit test and set afresh below.
    gesturesStop();
    fMousePointInitial = TPointF(x, y);
    fMousePointPrev = fMousePointInitial;
    selectFrameWithClick(PointMmToFrame(PointPxToPointMm(TPointF(x, y)), false));
    TCustomizedFrame* f = fSelected.frame;
    if (!f) {
        magnetRelease();
        return;
    }
    // Moves and resizes are computed from this rectangle and the press point, not from the step
    // before. It has to be taken after the selection, as the press may just have chosen another
    // frame.
    fFrameRectInitial = frameRectMm(f);
    fRotationAngleInitial = f->RotationAngle();
    IMainFrame* main = fNotif ? fNotif->getMain() : nullptr;
    const bool movable = f->isMoveableAndResizable();
    const bool mobileEdit = main && f->isPopupEditable(main) && main->KZTdesign() == kztd_mobile;
    switch (fSelected.loc) {
    case TPointClickLocation::Border:
    case TPointClickLocation::Rotate:
        // A frame that cannot be moved has no use for a drag. In the mobile design a press on its
        // border or inside is turned into the edit action, which then runs on release.
        if (movable)
            fMoveFrameStarted = true;
        else if (fSelected.loc == TPointClickLocation::Border && mobileEdit)
            fSelected.loc = TPointClickLocation::PopupEdit;
        break;
    case TPointClickLocation::Inner:
        if (movable) {
            fMoveFrameStarted = true;
        } else if (mobileEdit) {
            fSelected.loc = TPointClickLocation::PopupEdit;
        } else if (f->isImageMoveable()) {
            // The offset is remembered because the drag may leave the frame. The picture is then
            // put back and the gesture becomes a drag and drop.
            fMoveImgStarted = true;
            selectedImgFrameOffsetMemorize();
        }
        break;
    case TPointClickLocation::FrameSwap:
        // The press on the swap button may become a click or a drag. The flag keeps both open:
        // MouseMove clears it when a drag begins, and if it is still set on release the swap mode
        // starts.
        fMoveImgStarted = f->isImageMoveable();
        break;
    default:
        if (isHandle(fSelected.loc) && movable)
            fChangeSizeFrameStarted = true;
        break;
    }
    // The magnet is locked and the host told of a gesture if one of the three flags was set. A
    // press on a button such as delete hides the guides instead.
    const bool started = fMoveImgStarted || fMoveFrameStarted || fChangeSizeFrameStarted;
    if (fMagnetTarget) {
        if (started) {
            fMagnetTargetLock->Lock(fMagnetTarget);
            if (fMoveImgStarted)
                fMagnetTarget->targetImageMove(this, fSelected);
            else
                fMagnetTarget->targetMove(this, fSelected, false);
        } else {
            magnetRelease();
        }
    }
    if (started && fNotif)
        fNotif->OnEditGestureStart(this);
}

void TKZTguiCustomizedPage::MouseMove(TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    // Moves come in quick succession, so a failing step is logged here and not passed on to the
    // caller. The flags stay as they are and the next move tries again.
    try {
        if (!fSelected.frame) {
            gesturesStop();
            return;
        }
        if (fMoveImgStarted)
            selectedImgFrameMove(x, y, true);
        if (fMoveFrameStarted)
            selectedFrameOffsetAdd(x, y);
        if (fChangeSizeFrameStarted)
            selectedFrameChangeSize(x, y);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKZTguiCustomizedPage.MouseMove"), e);
    }
}

void TKZTguiCustomizedPage::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    fMagnetTargetLock->Unlock();
    if ((fMoveImgStarted || fMoveFrameStarted || fChangeSizeFrameStarted) && fNotif)
        fNotif->OnEditGestureEnd(this);
    if (!fSelected.frame) {
        gesturesStop();
        return;
    }
    switch (fSelected.loc) {
    // The flag is still set only if no drag was started from the button, so this release was a
    // click and switches the swap mode.
    case TPointClickLocation::FrameSwap:
        if (fMoveImgStarted) {
            fMoveImgStarted = false;
            swapFrameSelectedStart();
        }
        break;
    case TPointClickLocation::PopupEdit: popupEditFrameSelected(); break;
    case TPointClickLocation::Delete: removeFrameSelectedConfirm(nullptr); break;
    case TPointClickLocation::Foreground: bringToFrontFrameSelected(); break;
    // The last position is applied once more, because the release may come at a point for which
    // there was no move. Each flag is cleared after its step; a limit reached within the step may
    // already have cleared all of them.
    default:
        if (fMoveImgStarted) {
            selectedImgFrameMove(x, y, false);
            fMoveImgStarted = false;
        }
        if (fMoveFrameStarted) {
            selectedFrameOffsetAdd(x, y);
            fMoveFrameStarted = false;
        }
        if (fChangeSizeFrameStarted) {
            selectedFrameChangeSize(x, y);
            fChangeSizeFrameStarted = false;
        }
        if (fSelected.frame && fSelected.frame->isText() && fNotif)
            fNotif->OnTextEditStart();
        break;
    }
}

// ---- move, turn and resize

void TKZTguiCustomizedPage::selectedFrameOffsetAdd(float x, float y)
{
    TCustomizedFrame* f = fSelected.frame;
    if (!f)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.selectedFrameOffsetAdd: no frame selected"));
    // Each step starts again from the rectangle at the press. Corrections by the page limits or
    // the magnet therefore do not add up, and a frame that was shrunk while turning gets its size
    // back when the angle allows it.
    f->SetPositionX(float(fFrameRectInitial.x()));
    f->SetPositionY(float(fFrameRectInitial.y()));
    f->SetWidth(float(fFrameRectInitial.width()));
    f->SetHeight(float(fFrameRectInitial.height()));
    switch (fSelected.loc) {
    case TPointClickLocation::Border:
    case TPointClickLocation::Inner:
        f->SetPositionX(float(fFrameRectInitial.x()) + PxToMm(x - float(fMousePointInitial.x())));
        f->SetPositionY(float(fFrameRectInitial.y()) + PxToMm(y - float(fMousePointInitial.y())));
        checkFrameSizeAndPos(f, TPointClickLocation::Border);
        if (fMagnetTarget)
            fMagnetTarget->targetMove(this, fSelected, true);
        break;
    case TPointClickLocation::Rotate: {
        const TPointF c = fFrameRectInitial.center();
        // The pointer's angle about the centre, counter-clockwise on screen;
        // nothing at the centre itself.
        auto angleOf = [this, &c](const TPointF& pointPx, double& a) {
            const TPointF p = PointPxToPointMm(pointPx);
            const double dy = c.y() - p.y();
            const double dx = p.x() - c.x();
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r == 0)
                return false;
            // The arcsine covers the right half alone, so the left half is mirrored. For a pointer
            // 3 mm left of and 4 mm above the centre, r is 5, the arcsine of 0.8 is 53.1 degrees,
            // and the angle becomes 180 - 53.1 = 126.9.
            a = std::asin(dy / r) * kDegPerRad;
            if (dx / r < 0)
                a = 180 - a;
            return true;
        };
        double press = 0;
        double now = 0;
        if (!angleOf(fMousePointInitial, press) || !angleOf(TPointF(x, y), now))
            return;
        // Frame angles turn clockwise on screen: the frame follows the pointer.
        f->SetRotationAngle(float(fRotationAngleInitial - (now - press)));
        checkFrameSizeAndPos(f, TPointClickLocation::Rotate);
        if (fMagnetTarget)
            fMagnetTarget->targetMove(this, fSelected, false);
        break;
    }
    default: return;
    }
    contentAndOrderChanged();
}

void TKZTguiCustomizedPage::selectedFrameChangeSize(float x, float y)
{
    TCustomizedFrame* f = fSelected.frame;
    if (!f)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.selectedFrameChangeSize: no frame selected"));
    // Both points go through the same inverse matrix, so its shift cancels out and the difference
    // is the pull along the frame's own sides. That must be done before the rectangle is set back,
    // as the matrix belongs to the present one.
    const TPointF now = pointPxToFrameAxesPx(f, TPointF(x, y));
    const TPointF press = pointPxToFrameAxesPx(f, fMousePointInitial);
    const TPointF delta = (now - press) * double(fRatioMmPerPx);
    f->SetPositionX(float(fFrameRectInitial.x()));
    f->SetPositionY(float(fFrameRectInitial.y()));
    f->SetWidth(float(fFrameRectInitial.width()));
    f->SetHeight(float(fFrameRectInitial.height()));
    frameChangeSizeApply(f, fSelected.loc, delta);
    checkFrameSizeAndPos(f, fSelected.loc);
    if (fMagnetTarget)
        fMagnetTarget->targetMove(this, fSelected, true);
    f->CacheInvalidate(nullptr);
    contentAndOrderChanged();
}

// Changes the size by a pull on one handle and keeps the opposite point where it is on the page.
// Corners follow the horizontal pull and keep the proportions: 50 x 40 pulled 10 mm wider is 60 x
// 48. Sides change one measure. The width must not be zero, since the proportions are divided by
// it.
void TKZTguiCustomizedPage::frameChangeSizeApply(TCustomizedFrame* frame, TPointClickLocation loc,
                                                 const TPointF& delta)
{
    // The point opposite the handle, in the frame's own millimetres.
    auto refPoint = [loc](float w, float h) {
        switch (loc) {
        case TPointClickLocation::TopLeft: return TPointF(w, h);
        case TPointClickLocation::Top: return TPointF(w / 2, h);
        case TPointClickLocation::TopRight: return TPointF(0, h);
        case TPointClickLocation::Left: return TPointF(w, h / 2);
        case TPointClickLocation::Right: return TPointF(0, h / 2);
        case TPointClickLocation::BottomLeft: return TPointF(w, 0);
        case TPointClickLocation::Bottom: return TPointF(w / 2, 0);
        case TPointClickLocation::BottomRight: return TPointF(0, 0);
        default:
            throw Exception(FormatText(QStringLiteral("TKZTguiCustomizedPage.frameAddSizeRefPoint: internal(%d)"),
                                       {int(loc)}));
        }
    };
    const float w = frame->Width();
    const float h = frame->Height();
    const TPointF topLeft(frame->PositionX(), frame->PositionY());
    const TPointF p0 = frameMatrixMm(frame).Map(topLeft + refPoint(w, h));
    float nw = w;
    float nh = h;
    const float dx = float(delta.x());
    const float dy = float(delta.y());
    switch (loc) {
    case TPointClickLocation::TopLeft:
    case TPointClickLocation::BottomLeft:
        nw = w - dx;
        nh = nw * h / w;
        break;
    case TPointClickLocation::TopRight:
    case TPointClickLocation::BottomRight:
        nw = w + dx;
        nh = nw * h / w;
        break;
    case TPointClickLocation::Top: nh = h - dy; break;
    case TPointClickLocation::Bottom: nh = h + dy; break;
    case TPointClickLocation::Left: nw = w - dx; break;
    case TPointClickLocation::Right: nw = w + dx; break;
    default: break;
    }
    const TPointF ref = refPoint(nw, nh);
    frame->SetWidth(nw);
    frame->SetHeight(nh);
    // The new size moves the centre and with it the turn, so the fixed point has drifted and is
    // measured again. A 50 mm wide frame at x = 15, upright, pulled 10 mm inwards by its left
    // handle: the right edge was at 65, is now at 55, and the position is moved by 10 to 25.
    const TPointF p1 = frameMatrixMm(frame).Map(topLeft + ref);
    if (p1 != p0) {
        frame->SetPositionX(frame->PositionX() + float(p0.x() - p1.x()));
        frame->SetPositionY(frame->PositionY() + float(p0.y() - p1.y()));
    }
}

// Applies the limits that need no look at the turn: width and height between the minimum and the
// design area, and the centre within the area. Corners may still stick out afterwards, which
// checkFrameSizeAndPos deals with.
bool TKZTguiCustomizedPage::checkFrameSizeAndPosBasic(TCustomizedFrame* frame)
{
    if (!frame || !frame->isMoveableAndResizable())
        return false;
    bool changed = false;
    const TRectF area = fPageRectInMm;
    auto side = [this, &changed](float v, double max, auto set) {
        if (v < kFrameSizeMin) {
            set(kFrameSizeMin);
            // A frame pulled below the minimum ends the gesture, so further pointer moves have no
            // effect on it. Reaching the maximum does not end it.
            gesturesStop();
            changed = true;
        } else if (v > max) {
            set(float(max));
            changed = true;
        }
    };
    side(frame->Width(), area.width(), [frame](float v) { frame->SetWidth(v); });
    side(frame->Height(), area.height(), [frame](float v) { frame->SetHeight(v); });
    const double cx = frame->PositionX() + frame->Width() / 2.0;
    const double cy = frame->PositionY() + frame->Height() / 2.0;
    const double ncx = std::clamp(cx, area.left(), area.right());
    const double ncy = std::clamp(cy, area.top(), area.bottom());
    if (ncx != cx || ncy != cy) {
        // The centre is moved, not the corner, so the size set just above is kept. With an area
        // from 4 to 96 mm, a 20 mm wide frame whose centre went to 100 gets its centre at 96 and
        // its position at 86.
        frame->SetPositionX(float(ncx - frame->Width() / 2.0));
        frame->SetPositionY(float(ncy - frame->Height() / 2.0));
        changed = true;
    }
    return changed;
}

namespace {

// The turned frame (source) in the page's design area (destination), turned
// as the frame is drawn: the placement's angle runs the other way.
TImageEffectInfo frameInAreaGeometry(const TCustomizedFrame* frame, const TRectF& area)
{
    TImageEffectInfo info;
    info.dst = area.size();
    info.frameRectCalc = area;
    info.src = QSizeF(frame->Width(), frame->Height());
    info.DstOriginCustom = true;
    info.DstOrigin = frameRectMm(frame).center();
    info.angle = -frame->RotationAngle();
    return info;
}

} // namespace

// True if some positive zoom makes the turned frame fit around its present centre. The zoom tells
// how much room there is: at 1 or more it fits as it is, and 0.8 means it would have to shrink to
// 80 per cent.
bool TKZTguiCustomizedPage::frameFits(TCustomizedFrame* frame, float* zoom)
{
    TImageEffectInfo info = frameInAreaGeometry(frame, fPageRectInMm);
    const float z = TPrintOrderEffects::fitInZoom(info);
    if (zoom)
        *zoom = z;
    return z > 0;
}

TPointF TKZTguiCustomizedPage::frameMoveToFrameAxes(TCustomizedFrame* frame, const TPointF& move)
{
    TImageEffectInfo info = frameInAreaGeometry(frame, fPageRectInMm);
    const TMatrix m = TPrintOrderEffects::MatrixCalc(info);
    // The target centre is taken back into the frame's own coordinates, where the centre is the
    // starting point, so what remains is the move along the frame's sides. frameChangeSizeApply
    // expects its delta in these axes.
    return m.Inverse().Map(info.DstOrigin + move) - info.sourceCenter();
}

// Brings a frame into the design area in steps: the simple limits, then a move, or a smaller size
// if a handle is held, and at last a shrink about the centre. The result tells whether anything
// was changed. A failure is logged and gives false, with the steps done so far left in place.
bool TKZTguiCustomizedPage::checkFrameSizeAndPos(TCustomizedFrame* frame, TPointClickLocation hit)
{
    if (!frame || !frame->isMoveableAndResizable())
        return false;
    bool changed = false;
    try {
        changed = checkFrameSizeAndPosBasic(frame);
        float zoom = 0;
        if (frameFits(frame, &zoom) && zoom >= 1)
            return changed;
        changed = true;
        // While turning, the frame is not pushed aside, since the centre it turns about would
        // wander. It goes straight to the shrink below.
        if (hit != TPointClickLocation::Rotate) {
            TImageEffectInfo info = frameInAreaGeometry(frame, fPageRectInMm);
            const TPointF move = TPrintOrderEffects::calcFitInMove(info);
            if (isHandle(hit)) {
                // With a handle held, the correction is made through that handle, so the opposite
                // point stays fixed as it does during the pull itself.
                frameChangeSizeApply(frame, hit, frameMoveToFrameAxes(frame, move));
            } else {
                frame->SetPositionX(frame->PositionX() + float(move.x()));
                frame->SetPositionY(frame->PositionY() + float(move.y()));
            }
            if (!frameFits(frame, &zoom))
                throw Exception(QStringLiteral("TKZTguiCustomizedPage.checkFrameSizeAndPos: fit in failed"));
            if (zoom >= 1)
                return true;
        }
        if (!frameFits(frame, &zoom) || zoom <= 0)
            throw Exception(QStringLiteral("TKZTguiCustomizedPage.checkFrameSizeAndPos: fit in failed (2)"));
        // The centre is taken before the size changes, because the position is the top left corner
        // and would otherwise leave the shrunk frame off centre.
        const TPointF c = frameRectMm(frame).center();
        frame->SetWidth(frame->Width() * zoom);
        frame->SetHeight(frame->Height() * zoom);
        frame->SetPositionX(float(c.x() - frame->Width() / 2.0));
        frame->SetPositionY(float(c.y() - frame->Height() / 2.0));
        return true;
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKZTguiCustomizedPage.checkFrameSizeAndPos"), e);
        return false;
    }
}

// Makes an oversized frame fit in proportion and centres it. In an area of 100 x 150 a picture of
// 200 x 100 becomes 100 / 1.3 = 76.9 wide and 38.5 high. The height is checked after the width,
// using the size already reduced, and a new frame as high as the area is reduced too.
void TKZTguiCustomizedPage::checkNewFrameSize(TCustomizedFrame* frame)
{
    const float w0 = frame->Width();
    const float h0 = frame->Height();
    float w = w0;
    float h = h0;
    const TRectF area = fPageRectInMm;
    if (w > area.width()) {
        w = float(area.width() / 1.3);
        h = w * h0 / w0;
    }
    if (h >= area.height()) {
        h = float(area.height() / 1.3);
        w = h * w0 / h0;
    }
    frame->SetWidth(w);
    frame->SetHeight(h);
    frame->SetPositionX(float(area.center().x() - w / 2.0));
    frame->SetPositionY(float(area.center().y() - h / 2.0));
}

void TKZTguiCustomizedPage::OnMagnetTargetMoveCorrec(IKVguiMagnetTarget*, const TPointClickInfo& clickInfo,
                                                     const TPointF& offset)
{
    TCustomizedFrame* f = clickInfo.frame;
    if (!f || !f->isMoveableAndResizable())
        return;
    // The magnet gives its correction in page millimetres. With a handle held it becomes a change
    // of size in the frame's axes, so the frame's opposite point stays; otherwise the frame is
    // moved.
    if (isHandle(clickInfo.loc)) {
        frameChangeSizeApply(f, clickInfo.loc, frameMoveToFrameAxes(f, offset));
    } else {
        f->SetPositionX(f->PositionX() + float(offset.x()));
        f->SetPositionY(f->PositionY() + float(offset.y()));
    }
    contentAndOrderChanged();
    if (!frameFits(f))
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.OnMagnetTargetMoveCorrec: fit in failed"));
}

// ---- the picture inside its frame

void TKZTguiCustomizedPage::selectedImgFrameMove(float x, float y, bool first)
{
    TCustomizedFrame* f = fSelected.frame;
    // The drag began on the swap button, so it does not shift the picture. Below the distance it
    // may still be a click; past it the frame's picture is dragged, and clearing the flag keeps
    // the release from starting the swap mode.
    if (first && fSelected.loc == TPointClickLocation::FrameSwap) {
        // Past the distance on either axis: a straight drag sideways or down is a drag too.
        if ((std::abs(x - float(fMousePointInitial.x())) >= kImgDragStartPx ||
             std::abs(y - float(fMousePointInitial.y())) >= kImgDragStartPx) &&
            selectedImgDragStart())
            fMoveImgStarted = false;
        return;
    }
    // Here the pointer has left the frame, or another frame now takes the hit. The picture goes
    // back to where it was at the press, so dragging it out leaves no shifted framing behind. If
    // its bitmap is not loaded yet, the flag stays set and the next move tries again.
    if (first && PointMmToFrame(PointPxToPointMm(fMousePointPrev), false).frame != f) {
        selectedImgFrameOffsetRestore();
        if (selectedImgDragStart())
            fMoveImgStarted = false;
        return;
    }
    if (fSelected.loc == TPointClickLocation::FrameSwap)
        return;
    if (!f)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.selectedImgFrameOffsetAdd: no frame selected"));
    // Unlike a frame's move, the picture's goes step by step from the point before, so that point
    // must be updated after each step. The difference is taken in the frame's axes, so the picture
    // follows the pointer in a turned frame too.
    const TPointF d = pointPxToFrameAxesPx(f, TPointF(x, y)) - pointPxToFrameAxesPx(f, fMousePointPrev);
    selectedImgFrameOffsetAdd(float(d.x()), float(d.y()));
    fMousePointPrev = TPointF(x, y);
}

void TKZTguiCustomizedPage::selectedImgFrameChanged()
{
    fSelected.frame->CacheInvalidate(nullptr);
    contentAndOrderChanged();
    if (fMagnetTarget)
        fMagnetTarget->targetImageMove(this, fSelected);
}

void TKZTguiCustomizedPage::selectedImgFrameOffsetAdd(float dx, float dy)
{
    TCustomizedFrame* f = fSelected.frame;
    if (!f || !f->ImageEffects())
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.selectedImgFrameOffsetAdd: no frame selected"));
    // Called for what it leaves behind, not for its result: the size of the picture as drawn is
    // read right after it. A size of zero ends here, as it would be divided by.
    frameRectInPx(f);
    if (fLastImgFrame.width() <= 0 || fLastImgFrame.height() <= 0)
        return;
    // Offsets are kept in per cent of the drawn picture, independent of the scale on screen: 10 px
    // on a picture 200 px wide is 5. framingCorrect has to follow before the change is announced,
    // so that what is painted is the corrected offset.
    f->ImageEffects()->OffsetAdd(float(dx * 100 / fLastImgFrame.width()), float(dy * 100 / fLastImgFrame.height()));
    f->ImageEffects()->framingCorrect(fNotif ? fNotif->getMain() : nullptr, f);
    selectedImgFrameChanged();
}

void TKZTguiCustomizedPage::selectedImgFrameOffsetMemorize()
{
    TCustomizedFrame* f = fSelected.frame;
    if (!f || !f->ImageEffects())
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.selectedImgFrameOffsetMemorize: no frame selected"));
    fImgOffsetMem = f->ImageEffects()->Offset();
}

// Puts back the offset that selectedImgFrameOffsetMemorize took at the press. If it is unchanged
// nothing is announced, so the order is not marked as changed by repeated calls.
void TKZTguiCustomizedPage::selectedImgFrameOffsetRestore()
{
    TCustomizedFrame* f = fSelected.frame;
    if (!f || !f->ImageEffects())
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.selectedImgFrameOffsetRestore: no frame selected"));
    if (f->ImageEffects()->Offset() == fImgOffsetMem)
        return;
    f->ImageEffects()->SetOffset(fImgOffsetMem);
    selectedImgFrameChanged();
}

// Starts a drag and drop with the frame as source and its bitmap as the picture shown. Returns
// false, with nothing begun, if there is no main frame or the bitmap is not ready; the caller then
// keeps its gesture and may ask again.
bool TKZTguiCustomizedPage::selectedImgDragStart()
{
    TCustomizedFrame* f = fSelected.frame;
    IMainFrame* main = fNotif ? fNotif->getMain() : nullptr;
    if (!f || !main)
        return false;
    const auto w = qint32(std::lround(MmToPx(f->Width())));
    const auto h = qint32(std::lround(MmToPx(f->Height())));
    std::shared_ptr<IOrderBitmap> bmp = main->BitmapCache(f, w, h, obm_sizeMax);
    if (!bmp || !bmp->IsBitmapLoaded(fNotif->getBitmapTaskQueue(), this, false))
        return false;
    // Cleared before BeginDrag, so whatever runs during that call already finds the picture's
    // gesture ended.
    fMoveImgStarted = false;
    fFrameDragSource->SetFrame(f);
    main->BeginDrag(fFrameDragSource.get(), &bmp->Bitmap()->Data());
    return true;
}

// ---- other actions

void TKZTguiCustomizedPage::bringToFrontFrameSelected()
{
    swapFrameSelectedCancel(false);
    TCustomizedFrame* f = fSelected.frame;
    if (!f || !fCurrentPage)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.bringToFrontFrameSelected: no frame selected"));
    auto& list = fCurrentPage->CustomizedFrameList();
    // Remove takes the pointer out of the list without deleting the frame, which is why it can be
    // added again. The end of the list is the top of the stack, where the hit test begins.
    list.Remove(f);
    list.Add(f);
    gesturesStop();
    contentAndOrderChanged();
}

void TKZTguiCustomizedPage::popupEditFrameSelected()
{
    swapFrameSelectedCancel(false);
    if (!fSelected.frame)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.popupEditFrameSelected: no frame selected"));
    if (fNotif)
        fNotif->OnFramePopupEdit(this, fSelected.frame);
}

void TKZTguiCustomizedPage::removeFrameSelectedConfirm(IKZTguiFrameDeleteAsker* sender)
{
    swapFrameSelectedCancel(false);
    IMainFrame* main = fNotif ? fNotif->getMain() : nullptr;
    TCustomizedFrame* asked = fSelected.frame;
    if (!main || !asked)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.removeFrameSelected: no frame selected"));
    std::weak_ptr<bool> alive = fAlive;
    main->ConfirmYesNo(
        DefaultTexts().txConfirmDeleteFrame.Text(),
        [this, alive, asked, sender] {
            // The answer may come late: delete only the frame the question was about.
            if (alive.expired() || !fCurrentPage || !fCurrentPage->CustomizedFrameList().Contains(asked))
                return;
            // The selection may have moved on while the question was open. removeFrameSelected
            // deletes the selected frame, so it is pointed at the one that was asked about.
            fSelected.frame = asked;
            removeFrameSelected();
            if (sender)
                sender->FrameDeleteConfirmed();
        },
        nullptr, mps_std);
}

// Takes the frame out of the page and deletes it. Gestures and guides end first and the swap
// source is cleared, so that nothing here keeps pointing at it; the host is told after the
// selection has become null.
void TKZTguiCustomizedPage::removeFrameSelected()
{
    TCustomizedFrame* f = fSelected.frame;
    if (!f || !fCurrentPage)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.removeFrameSelected: no frame selected"));
    gesturesStop();
    magnetRelease();
    fCurrentPage->CustomizedFrameList().Remove(f);
    if (fSwapFrameSource == f)
        fSwapFrameSource = nullptr;
    delete f;
    fSelected.frame = nullptr;
    if (fNotif)
        fNotif->OnFrameRemoved();
    contentAndOrderChanged();
}

// ---- drops

void TKZTguiCustomizedPage::DragOver(const TDragObject& data, const TPointF& point, TDragOperation& operation)
{
    TControl::DragOver(data, point, operation);
    // The answer starts as a refusal, so each early return below declines the drop without more
    // ado.
    operation = TDragOperation::None;
    IMainFrame* main = fNotif ? fNotif->getMain() : nullptr;
    auto* frameSource = dynamic_cast<TCustomizedFrameDragSource*>(data.Source);
    TCustomizedFrame* sourceFrame = frameSource ? frameSource->Frame() : nullptr;
    if (!fCurrentPage || !fCurrentPage->IsCustomizable() || !main)
        return;
    if (!sourceFrame && !main->dragObjectIsImage(data))
        return;
    TPointClickInfo click = PointMmToFrame(PointPxToPointMm(point), true);
    // A dragged frame needs another frame that can take a picture. An image is accepted over any
    // hit, background included, because DragDrop makes a new frame for it where none can take it.
    if (!click.frame || (sourceFrame && (!click.frame->isDroppable() || click.frame == sourceFrame))) {
        FrameUnselect();
        return;
    }
    operation = sourceFrame ? TDragOperation::Move : TDragOperation::Copy;
    click.loc = TPointClickLocation::DragOver;
    SetFocus();
    selectFrameWithClick(click);
}

void TKZTguiCustomizedPage::DragLeave()
{
    FrameUnselect();
    TControl::DragLeave();
}

// Hands the dragged image to the product. If the product keeps this very object, the drag must let
// go of it, as the two would otherwise both hold it as theirs. If it returns another one, the drag
// keeps its own. Throws if there is no product or image.
TOrderImageBase* TKZTguiCustomizedPage::droppedImageUse(IDragOrderImage& drag)
{
    TOrderImageBase* img = drag.DraggedImage();
    TProduct* product = fCurrentPage ? fCurrentPage->Product() : nullptr;
    TOrderImageBase* used = product && img ? product->ImageUsedAdd(img) : nullptr;
    if (!used)
        throw Exception(QStringLiteral("TKZTguiCustomizedPage.DragDrop/page.Product.ImageUsedAdd: unexpected result"));
    if (used == img)
        drag.DraggedImageDetach(img);
    return used;
}

void TKZTguiCustomizedPage::imageIntoFrame(IDragOrderImage& drag, TCustomizedFrame* target)
{
    TOrderImageBase* img = drag.DraggedImage();
    if (!img || !img->IsImageReadyToUse())
        return;
    target->SetImage(droppedImageUse(drag));
    // The effects, such as the offset, were set for the picture that was here before, so they are
    // reset before the new one is painted.
    if (target->ImageEffects())
        target->ImageEffects()->Reset();
    target->CacheInvalidate(nullptr);
    contentAndOrderChanged();
    SetFrameSelected(target);
}

void TKZTguiCustomizedPage::imageIntoNewFrame(IDragOrderImage& drag, const TPointF* dropPointMm)
{
    TOrderImageBase* img = drag.DraggedImage();
    if (!img || !img->IsImageReadyToUse())
        return;
    auto frame = std::make_unique<TCustomizedFrame>(fCurrentPage);
    frame->SetTypeFrame(TTypeFrame::FrameUser);
    TOrderImageBase* used = droppedImageUse(drag);
    frame->SetImage(used);
    const QSizeF mm = used->ImageSizeMm();
    // An image without a known size leaves the new frame with the measures it was created with,
    // and checkNewFrameSize then works from those.
    if (mm.width() > 0 && mm.height() > 0) {
        frame->SetWidth(float(mm.width()));
        frame->SetHeight(float(mm.height()));
    }
    checkNewFrameSize(frame.get());
    if (dropPointMm) {
        frame->SetPositionX(float(dropPointMm->x() - frame->Width() / 2.0));
        frame->SetPositionY(float(dropPointMm->y() - frame->Height() / 2.0));
    }
    TCustomizedFrame* raw = frame.get();
    // The page takes over the frame here, so the plain pointer is fetched before. Up to this line
    // an exception frees the frame with its unique_ptr. The limits are checked afterwards, as
    // centring on the drop point may have pushed it over the edge.
    fCurrentPage->FrameAdd(std::move(frame));
    checkFrameSizeAndPos(raw, TPointClickLocation::None);
    SetFrameSelected(raw);
    contentAndOrderChanged();
}

void TKZTguiCustomizedPage::DragDrop(const TDragObject& data, const TPointF& point)
{
    TControl::DragDrop(data, point);
    IMainFrame* main = fNotif ? fNotif->getMain() : nullptr;
    if (!fCurrentPage || !fCurrentPage->IsCustomizable() || !main)
        return;
    const TPointF mm = PointPxToPointMm(point);
    if (auto* source = dynamic_cast<TCustomizedFrameDragSource*>(data.Source)) {
        TCustomizedFrame* from = source->Frame();
        TCustomizedFrame* target = PointMmToFrame(mm, true).frame;
        if (from && target && target != from && target->isDroppable()) {
            target->SwapImageAndEffectsWithFrame(from);
            target->CacheInvalidate(nullptr);
            from->CacheInvalidate(nullptr);
            contentAndOrderChanged();
            // The dragged frame may come from the facing page, whose canvas has to paint the
            // picture it got in exchange.
            if (fPageLinked && from->Page() == fPageLinked->CurrentPage())
                fPageLinked->contentChanged();
            SetFrameSelected(target);
        }
        return;
    }
    std::shared_ptr<IDragOrderImage> drag;
    if (!main->dragObjectAsImage(data, drag) || !drag)
        return;
    try {
        TCustomizedFrame* target = PointMmToFrame(mm, true).frame;
        if (target && target->isDroppable())
            imageIntoFrame(*drag, target);
        else
            imageIntoNewFrame(*drag, &mm);
    } catch (...) {
        // DropUseEnd is owed on both ways out of the drop, so it is called before the exception is
        // passed on.
        drag->DropUseEnd();
        throw;
    }
    drag->DropUseEnd();
}

// Adds an image without a drop point: into the selected frame if that can take it, else into a new
// frame in the middle of the page. An image that is not ready changes nothing. A page that cannot
// be customised is reported to the user by an exception.
void TKZTguiCustomizedPage::addImgIntoCustomizedPage(const std::shared_ptr<IDragOrderImage>& img)
{
    swapFrameSelectedCancel(false);
    if (!fCurrentPage || !fCurrentPage->IsCustomizable())
        throw EUser(this, DefaultTexts().txSelectFrameOrPageFirst);
    if (!img)
        return;
    try {
        TOrderImageBase* pic = img->DraggedImage();
        TCustomizedFrame* sel = fSelected.frame;
        if (pic && pic->IsImageReadyToUse()) {
            // A clipart never takes a picture's place, nor is replaced by one.
            if (sel && sel->isDroppable() && !pic->IsImageScrap() && !(sel->Image() && sel->Image()->IsImageScrap()))
                imageIntoFrame(*img, sel);
            else
                imageIntoNewFrame(*img, nullptr);
        }
    } catch (...) {
        img->DropUseEnd();
        throw;
    }
    img->DropUseEnd();
}
