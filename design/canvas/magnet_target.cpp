/*
 * Snaps a frame being moved or resized to the edges and centres of other frames and to the middle
 * of the page, then paints guides that fade out. targetMove drives the work: it resets two scratch
 * points, searches each axis for the nearest alignment, tells the canvas how far to correct the
 * frame, and hands the points over for display. The displayed points are a separate pair, so
 * comparing the two pairs shows whether anything needs repainting. Showing starts a close timer
 * unless a hold is active; its ticks lower the alpha until the guides are hidden. Painting runs
 * per canvas and mirrors x on a canvas other than the one of the last move.
 */
#include "design/canvas/magnet_target.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "order/effects/image_effect_info.h"
#include "order/effects/print_order_effects.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "platform/gui/timer.h"

#include <algorithm>
#include <cmath>

// ---- one guide point

void TKVguiMagnetTargetPoint::Reset()
{
    // With both modes at TargetNone the point draws no line. In a resize the second point stays in
    // this state, because targetMove fills in the first one only.
    m_pt = TPointF(0, 0);
    m_ptXalign = TKVguiMagnetTargetMode::TargetNone;
    m_ptYalign = TKVguiMagnetTargetMode::TargetNone;
    m_alignedFrameListX.clear();
    m_alignedFrameListY.clear();
}

bool TKVguiMagnetTargetPoint::IsValid() const
{
    // TargetOk counts as valid too, so a guide is shown even when the search found nothing near.
    return m_ptXalign != TKVguiMagnetTargetMode::TargetNone || m_ptYalign != TKVguiMagnetTargetMode::TargetNone;
}

bool TKVguiMagnetTargetPoint::ChangeFrom(const TKVguiMagnetTargetPoint& targetPt)
{
    // The comparison has to be finished before the assignments below, which overwrite the old
    // values it reads.
    const bool changed = m_pt != targetPt.m_pt || m_ptXalign != targetPt.m_ptXalign ||
                         m_ptYalign != targetPt.m_ptYalign || m_alignedFrameListX != targetPt.m_alignedFrameListX ||
                         m_alignedFrameListY != targetPt.m_alignedFrameListY;
    m_pt = targetPt.m_pt;
    m_ptXalign = targetPt.m_ptXalign;
    m_ptYalign = targetPt.m_ptYalign;
    m_alignedFrameListX = targetPt.m_alignedFrameListX;
    m_alignedFrameListY = targetPt.m_alignedFrameListY;
    return changed;
}

void TKVguiMagnetTargetPoint::OnRender(TCanvas& canvas, const TRectF& rectPageInPx, float ratioMmPerPx,
                                       IKVguiMagnetTargetNotif* page)
{
    // The alpha goes into the top byte, above the 24-bit colour constants it is later combined
    // with.
    const TAlphaColor alpha = TAlphaColor(m_target->Alpha()) << 24;
    const bool onMovedPage = page == m_target->m_targetMovedPage;
    TCustomizedPageBase* curPage = page->OnMagnetTargetPage(m_target);
    if (!curPage)
        return;
    const float tol = TKVguiMagnetTarget::kRenderTolerance;

    // A frame can stand in both lists, or twice in one when two of its lines are equally near.
    // Filling it again with a translucent colour would make it darker, so each one painted is
    // remembered, and pageDone does the same for the page.
    std::vector<TCustomizedFrame*> done;
    bool pageDone = false;
    for (const std::vector<TCustomizedFrame*>* list : {&m_alignedFrameListX, &m_alignedFrameListY}) {
        for (TCustomizedFrame* f : *list) {
            if (f) {
                // Each canvas paints the frames of its own page; those of the other page are left
                // to the canvas that shows it.
                if (f->Page() != curPage || std::find(done.begin(), done.end(), f) != done.end())
                    continue;
            } else if (!onMovedPage || pageDone) {
                // A null entry stands for the page itself, and it is the page of the last move, so
                // other canvases skip it.
                continue;
            }
            // The point in this page's coordinates: the facing page sees it mirrored.
            const float x = onMovedPage ? float(m_pt.x()) : float(curPage->PageWidth()) - float(m_pt.x());
            // Only x is mirrored; y is the same on both pages. With a page 200 wide, a point at x
            // = 10 is looked for at x = 190 on the facing page.
            const float y = float(m_pt.y());
            // A listed frame is highlighted only if one of its edges or centre lines really lies
            // at the point. The frame is on this canvas's own page here, so its rectangle comes
            // back unmirrored and matches the x worked out above.
            const TRectF r = TKVguiMagnetTarget::frameRectInMm(f, page);
            const bool edge = std::abs(r.left() - x) <= tol || std::abs(r.right() - x) <= tol ||
                              std::abs(r.top() - y) <= tol || std::abs(r.bottom() - y) <= tol;
            // An edge match takes precedence, so a frame that matches both ways is filled without
            // the dashed cross.
            const bool middle = !edge && (std::abs(r.center().x() - x) <= tol || std::abs(r.center().y() - y) <= tol);
            if (!edge && !middle)
                continue;
            if (f)
                done.push_back(f);
            else
                pageDone = true;
            // This raises when no registered canvas shows the frame's page, so a canvas has to be
            // registered before it paints guides.
            const TRectF px = m_target->alignRectInPx(f, rectPageInPx, ratioMmPerPx);
            canvas.Fill().Kind = TBrushKind::Solid;
            canvas.Fill().Color = alpha | TKVguiMagnetTarget::kAlignedColor;
            canvas.FillRect(px, 0, 0, AllCorners, 1);
            if (middle) {
                canvas.Stroke().Kind = TBrushKind::Solid;
                canvas.Stroke().Color = alpha | TKVguiMagnetTarget::kAlignedColor;
                canvas.Stroke().Thickness = TKVguiMagnetTarget::kLineThickness;
                canvas.Stroke().Dash = TStrokeDash::Dash;
                canvas.DrawLine(px.topLeft(), px.bottomRight(), 1);
                canvas.DrawLine(px.topRight(), px.bottomLeft(), 1);
            }
        }
    }

    // Dividing mm by mm per pixel gives pixels: 10 mm at 0.25 is 40 px. On the moved page x counts
    // from the left side, on another one from the right, which puts both lines at the same
    // distance from the spine.
    const double py = rectPageInPx.top() + m_pt.y() / ratioMmPerPx;
    const double pxX = onMovedPage ? rectPageInPx.left() + m_pt.x() / ratioMmPerPx
                                   : rectPageInPx.right() - m_pt.x() / ratioMmPerPx;
    auto lineColour = [alpha](TKVguiMagnetTargetMode mode) {
        return alpha | (mode == TKVguiMagnetTargetMode::TargetOk ? TKVguiMagnetTarget::kOkColor
                                                                 : TKVguiMagnetTarget::kAlignedColor);
    };
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Thickness = TKVguiMagnetTarget::kLineThickness;
    // The cross above may have left the stroke dashed, so it is set back before the guide lines.
    canvas.Stroke().Dash = TStrokeDash::Solid;
    if (m_ptXalign != TKVguiMagnetTargetMode::TargetNone) {
        canvas.Stroke().Color = lineColour(m_ptXalign);
        // The line covers the whole page and is lengthened to reach the point when the frame
        // sticks out beyond the page.
        canvas.DrawLine(TPointF(pxX, std::min(rectPageInPx.top(), py)),
                        TPointF(pxX, std::max(rectPageInPx.bottom(), py)), 1);
    }
    if (m_ptYalign != TKVguiMagnetTargetMode::TargetNone) {
        canvas.Stroke().Color = lineColour(m_ptYalign);
        canvas.DrawLine(TPointF(std::min(rectPageInPx.left(), pxX), py),
                        TPointF(std::max(rectPageInPx.right(), pxX), py), 1);
    }
}

// ---- the target

struct TKVguiMagnetTarget::TBest
{
    // Meaningful only once found is set; until then any candidate within the threshold wins.
    float distance = 0;
    bool found = false;
    float target = 0;

    // True when candidate is the new best; an equally near one only joins the list.
    bool test(float value, float candidate, float threshold, std::vector<TCustomizedFrame*>& list,
              TCustomizedFrame* frame)
    {
        // Example with value 10 and threshold 2.5: candidate 12 wins at distance 2, then 9
        // replaces it at distance 1 and the list starts afresh. Candidate 11, also at distance 1,
        // just adds its frame, and the target stays 9.
        const float d = std::abs(value - candidate);
        if (d > threshold)
            return false;
        if (found && d > distance)
            return false;
        if (found && d == distance) {
            list.push_back(frame);
            // False keeps the caller's code unchanged, so among equally near candidates the first
            // one tested decides where the frame goes.
            return false;
        }
        distance = d;
        found = true;
        list.clear();
        list.push_back(frame);
        target = candidate;
        return true;
    }
};

TKVguiMagnetTarget::TKVguiMagnetTarget() : _timerClose(std::make_unique<TTimer>())
{
    // The timer stays off until targetShow, as there is nothing to fade yet.
    _timerClose->SetEnabled(false);
    _timerClose->SetInterval(kCloseIntervalMs);
    _timerClose->OnTimer = [this](TComponent*) { timerCloseTick(); };
}

TKVguiMagnetTarget::~TKVguiMagnetTarget()
{
    // The callback captures this, so it is detached before the members it uses are destroyed.
    _timerClose->SetEnabled(false);
    _timerClose->OnTimer = nullptr;
}

quint8 TKVguiMagnetTarget::Alpha() const
{
    // Falls evenly from 92 at step 0 through 46 at step 5 to 9 at step 9; step 10 would give 0,
    // but by then the guides are hidden.
    return quint8(std::lround(92.0 - double(m_cCloseStep) * 92.0 / kCloseSteps));
}

void TKVguiMagnetTarget::registerNotif(IKVguiMagnetTargetNotif* notif)
{
    // Null and repeated registrations are ignored. The pointers are not owned, so a canvas has to
    // unregister before it is destroyed.
    if (notif && std::find(m_lstNotif.begin(), m_lstNotif.end(), notif) == m_lstNotif.end())
        m_lstNotif.push_back(notif);
}

void TKVguiMagnetTarget::unregisterNotif(IKVguiMagnetTargetNotif* notif)
{
    std::erase(m_lstNotif, notif);
    // A canvas that goes must not be painted for again.
    if (m_targetMovedPage == notif)
        m_targetMovedPage = nullptr;
}

void TKVguiMagnetTarget::repaintAll()
{
    // Works on a copy, so a canvas that registers or unregisters during its callback does not
    // invalidate the loop.
    const std::vector<IKVguiMagnetTargetNotif*> canvases = m_lstNotif;
    for (IKVguiMagnetTargetNotif* n : canvases)
        n->OnMagnetTargetRepaint(this);
}

void TKVguiMagnetTarget::invalidateVisualIfReq()
{
    if (!m_targetHidden)
        repaintAll();
}

TRectF TKVguiMagnetTarget::frameRectInMm(TCustomizedFrame* frame, IKVguiMagnetTargetNotif* page)
{
    // Without a frame the result is the page from its own origin, or an empty rectangle when there
    // is no page to ask.
    if (!frame) {
        TCustomizedPageBase* p = page ? page->OnMagnetTargetPage(nullptr) : nullptr;
        if (!p)
            return {};
        return TRectF(0, 0, p->PageWidth(), p->PageHeight());
    }
    TCustomizedPageBase* fp = frame->Page();
    const double pageW = fp ? fp->PageWidth() : 0;
    const double pageH = fp ? fp->PageHeight() : 0;
    // Rotation and mirroring both work about the centre, so the position is turned into a centre
    // first.
    double cx = frame->PositionX() + frame->Width() / 2.0;
    const double cy = frame->PositionY() + frame->Height() / 2.0;
    float angle = frame->RotationAngle();
    // Mirroring flips the centre across the page width and reverses the turn. On a page 200 wide,
    // an unrotated frame from 20 to 60 has its centre at 40, which becomes 160, so it spans 140 to
    // 180. A null page means no mirroring.
    if (page && fp != page->OnMagnetTargetPage(nullptr)) {
        angle = -angle;
        cx = pageW - cx;
    }
    TImageEffectInfo info;
    info.dst = QSizeF(pageW, pageH);
    info.src = QSizeF(frame->Width(), frame->Height());
    info.DstOriginCustom = true;
    info.DstOrigin = QPointF(cx, cy);
    info.angle = angle;
    return TPrintOrderEffects::calcBoundingRectSrc(info);
}

TRectF TKVguiMagnetTarget::alignRectInPx(TCustomizedFrame* frame, const TRectF& rectPageInPx, float)
{
    if (!frame)
        return rectPageInPx;
    for (IKVguiMagnetTargetNotif* n : m_lstNotif)
        if (n->OnMagnetTargetPage(this) == frame->Page()) {
            // The order matters: this call refreshes the frame's local matrix, which the next line
            // reads.
            const TRectF r = n->OnMagnetTargetUpdateLocMatrix(this, frame);
            return TPrintOrderEffects::calcBoundingRect(frame->getLocMatrix(), r);
        }
    throw Exception(QStringLiteral("TKVguiMagnetTarget.alignRectInPx: page control not found"));
}

template <class F>
void TKVguiMagnetTarget::forEachOtherFrame(IKVguiMagnetTargetNotif* page, const std::vector<TCustomizedFrame*>& excluded,
                                           F&& f)
{
    const std::vector<IKVguiMagnetTargetNotif*> canvases = m_lstNotif;
    for (IKVguiMagnetTargetNotif* n : canvases)
        for (TCustomizedFrame* frame : n->OnMagnetTargetFrameList(this)) {
            // The handled frame is in the excluded list; without that it would match its own edges
            // at distance zero and block every real snap.
            if (!frame || !frame->isMagnetVisible() ||
                std::find(excluded.begin(), excluded.end(), frame) != excluded.end())
                continue;
            // Rectangles are given in the coordinates of page, so callers can compare frames of
            // both pages directly with the handled one.
            f(frame, frameRectInMm(frame, page));
        }
}

namespace {

// The low edge, the high edge and the centre of a rectangle on one axis.
struct TSpan
{
    double low, high, mid;
};

} // namespace

int TKVguiMagnetTarget::tryPointAlign(TAxis axis, float& low, float& high, IKVguiMagnetTargetNotif* page,
                                      float threshold, const std::vector<TCustomizedFrame*>& excluded,
                                      std::vector<TCustomizedFrame*>& listLow, std::vector<TCustomizedFrame*>& listHigh)
{
    // Taken before anything moves: the size is needed afterwards to carry the other edge along.
    const float size = high - low;
    const float mid = (low + high) / 2;
    auto span = [axis](const TRectF& r) {
        return axis == TAxis::X ? TSpan{r.left(), r.right(), r.center().x()} : TSpan{r.top(), r.bottom(), r.center().y()};
    };
    // One best is shared by all tests on this axis, so the edges and the centre compete and a
    // single alignment decides the shift. The code records which test won last.
    TBest best;
    int code = 0;
    // Example: a frame from 10 to 30, a neighbour from 31 to 51 and threshold 2.5. Only the high
    // edge is near, 1 away from 31, so the code is 2 and the target 31; the frame ends up at 11 to
    // 31.
    forEachOtherFrame(page, excluded, [&](TCustomizedFrame* f, const TRectF& r) {
        const TSpan s = span(r);
        if (best.test(low, float(s.low), threshold, listLow, f))
            code = 1;
        if (best.test(low, float(s.high), threshold, listLow, f))
            code = 1;
        if (best.test(high, float(s.low), threshold, listHigh, f))
            code = 2;
        if (best.test(high, float(s.high), threshold, listHigh, f))
            code = 2;
        if (best.test(mid, float(s.mid), threshold, listLow, f))
            code = 3;
        if (best.test(low, float(s.mid), threshold, listLow, f))
            code = 4;
        if (best.test(high, float(s.mid), threshold, listHigh, f))
            code = 5;
    });
    // The page offers only its middle as a candidate, not its edges. It is tested after the
    // frames, so at equal distance a frame keeps the code and the page joins the list if it is the
    // same one.
    if (TCustomizedPageBase* p = page ? page->OnMagnetTargetPage(this) : nullptr) {
        const float pageMid = float(axis == TAxis::X ? p->PageWidth() : p->PageHeight()) / 2;
        if (best.test(mid, pageMid, threshold, listLow, nullptr))
            code = 3;
        if (best.test(low, pageMid, threshold, listLow, nullptr))
            code = 4;
        if (best.test(high, pageMid, threshold, listHigh, nullptr))
            code = 5;
    }
    // With code 0 the target was never set, and applyPointAlign leaves both edges alone.
    applyPointAlign(code, best.target, low, high, axis);
    // The edge that did not snap follows at the same size.
    if (code == 2 || code == 5)
        low = high - size;
    else if (code != 0)
        high = low + size;
    return code;
}

void TKVguiMagnetTarget::applyPointAlign(int code, float target, float& low, float& high, TAxis axis)
{
    switch (code) {
    case 0: break;
    case 1:
    case 4: low = target; break;
    case 2:
    case 5: high = target; break;
    case 3: {
        // The whole span is shifted so that its centre meets the target: 10 to 30 with target 22
        // moves by 2, to 12 to 32.
        const float shift = target - (low + high) / 2;
        low += shift;
        high += shift;
        break;
    }
    default:
        throw Exception(axis == TAxis::X ? QStringLiteral("tryPointAlignX: invalid return!")
                                         : QStringLiteral("tryPointAlignY: invalid return!"));
    }
}

int TKVguiMagnetTarget::tryPointAlignX(float& left, float& right, IKVguiMagnetTargetNotif* page, float threshold,
                                       const std::vector<TCustomizedFrame*>& excluded,
                                       std::vector<TCustomizedFrame*>& listLow, std::vector<TCustomizedFrame*>& listHigh)
{
    return tryPointAlign(TAxis::X, left, right, page, threshold, excluded, listLow, listHigh);
}

int TKVguiMagnetTarget::tryPointAlignY(float& top, float& bottom, IKVguiMagnetTargetNotif* page, float threshold,
                                       const std::vector<TCustomizedFrame*>& excluded,
                                       std::vector<TCustomizedFrame*>& listLow, std::vector<TCustomizedFrame*>& listHigh)
{
    return tryPointAlign(TAxis::Y, top, bottom, page, threshold, excluded, listLow, listHigh);
}

int TKVguiMagnetTarget::tryValueAlign(TAxis axis, float& value, IKVguiMagnetTargetNotif* page, float threshold,
                                      const std::vector<TCustomizedFrame*>& excluded,
                                      std::vector<TCustomizedFrame*>& list)
{
    // A resize moves one edge only, so there is a single value to test and no size to keep. Code 2
    // does not occur here, since there is no low or high edge to tell apart.
    TBest best;
    int code = 0;
    forEachOtherFrame(page, excluded, [&](TCustomizedFrame* f, const TRectF& r) {
        const double lowEdge = axis == TAxis::X ? r.left() : r.top();
        const double highEdge = axis == TAxis::X ? r.right() : r.bottom();
        const double mid = axis == TAxis::X ? r.center().x() : r.center().y();
        if (best.test(value, float(lowEdge), threshold, list, f))
            code = 1;
        if (best.test(value, float(highEdge), threshold, list, f))
            code = 1;
        if (best.test(value, float(mid), threshold, list, f))
            code = 3;
    });
    if (TCustomizedPageBase* p = page ? page->OnMagnetTargetPage(this) : nullptr) {
        const float pageMid = float(axis == TAxis::X ? p->PageWidth() : p->PageHeight()) / 2;
        if (best.test(value, pageMid, threshold, list, nullptr))
            code = 3;
    }
    // When nothing is within the threshold, value keeps what the caller passed in.
    if (code != 0)
        value = best.target;
    return code;
}

int TKVguiMagnetTarget::tryValueAlignX(float& value, IKVguiMagnetTargetNotif* page, float threshold,
                                       const std::vector<TCustomizedFrame*>& excluded,
                                       std::vector<TCustomizedFrame*>& list)
{
    return tryValueAlign(TAxis::X, value, page, threshold, excluded, list);
}

int TKVguiMagnetTarget::tryValueAlignY(float& value, IKVguiMagnetTargetNotif* page, float threshold,
                                       const std::vector<TCustomizedFrame*>& excluded,
                                       std::vector<TCustomizedFrame*>& list)
{
    return tryValueAlign(TAxis::Y, value, page, threshold, excluded, list);
}

TKVguiMagnetTargetMode TKVguiMagnetTarget::ModeOfCode(int code)
{
    // Code 0 is the ordinary case of nothing near, which still gives a mode that is drawn, in its
    // own colour.
    if (code <= 0)
        return TKVguiMagnetTargetMode::TargetOk;
    if (code <= 2)
        return TKVguiMagnetTargetMode::TargetAligned;
    return TKVguiMagnetTargetMode::TargetAlignedMiddle;
}

void TKVguiMagnetTarget::targetPointsPrepare()
{
    // The two points are created once and reused for later moves; only their contents are reset.
    if (m_targetPrepareList.size() != 2) {
        m_targetPrepareList.clear();
        m_targetPrepareList.push_back(std::make_unique<TKVguiMagnetTargetPoint>(this));
        m_targetPrepareList.push_back(std::make_unique<TKVguiMagnetTargetPoint>(this));
    }
    for (auto& p : m_targetPrepareList)
        p->Reset();
}

namespace {

// -1 for the top (left) handles, +1 for the bottom (right) ones, else 0.
int verticalSide(TPointClickLocation loc)
{
    switch (loc) {
    case TPointClickLocation::TopLeft:
    case TPointClickLocation::Top:
    case TPointClickLocation::TopRight: return -1;
    case TPointClickLocation::BottomLeft:
    case TPointClickLocation::Bottom:
    case TPointClickLocation::BottomRight: return 1;
    // Left and Right have no vertical part. Places that are no resize handle, such as Inner, give
    // 0 here and in horizontalSide, which makes targetMove treat the gesture as a move of the
    // whole frame.
    default: return 0;
    }
}

int horizontalSide(TPointClickLocation loc)
{
    switch (loc) {
    case TPointClickLocation::TopLeft:
    case TPointClickLocation::Left:
    case TPointClickLocation::BottomLeft: return -1;
    case TPointClickLocation::TopRight:
    case TPointClickLocation::Right:
    case TPointClickLocation::BottomRight: return 1;
    default: return 0;
    }
}

} // namespace

void TKVguiMagnetTarget::MoveModes(int code, TKVguiMagnetTargetMode& m0, TKVguiMagnetTargetMode& m1, double& v0,
                                   double& v1, TAxis axis)
{
    // With no match or an edge match, the two guides stay on the two edges, and only the edge that
    // matched is marked as aligned.
    if (code >= 0 && code < 3) {
        m0 = code == 1 ? TKVguiMagnetTargetMode::TargetAligned : TKVguiMagnetTargetMode::TargetOk;
        m1 = code == 2 ? TKVguiMagnetTargetMode::TargetAligned : TKVguiMagnetTargetMode::TargetOk;
        return;
    }
    switch (code) {
    case 3:
        // A centre match has one line to show, so both guides are put on it: edges 10 and 30 both
        // become 20. Codes 4 and 5 likewise bring both guides to the edge that lies on a centre.
        v0 = (v0 + v1) / 2;
        v1 = v0;
        break;
    case 4: v1 = v0; break;
    case 5: v0 = v1; break;
    default:
        throw Exception(axis == TAxis::X ? QStringLiteral("targetMove.tryPointAlignX: invalid return!")
                                         : QStringLiteral("targetMove.tryPointAlignY: invalid return!"));
    }
    m0 = m1 = TKVguiMagnetTargetMode::TargetAlignedMiddle;
}

void TKVguiMagnetTarget::targetMove(IKVguiMagnetTargetNotif* page, const TPointClickInfo& clickInfo, bool bGlue)
{
    // The handled frame must not be a candidate for its own alignment.
    const std::vector<TCustomizedFrame*> excluded{clickInfo.frame};
    targetPointsPrepare();
    TKVguiMagnetTargetPoint& p0 = *m_targetPrepareList[0];
    TKVguiMagnetTargetPoint& p1 = *m_targetPrepareList[1];
    const int vSide = verticalSide(clickInfo.loc);
    const int hSide = horizontalSide(clickInfo.loc);
    // With glue the frame is pulled in from up to 2.5 mm. Without it the frame stays where it is,
    // and the smaller reach of 0.4 mm only decides whether the guides report an alignment.
    const float threshold = bGlue ? kGlueDistance : kNoGlueDistance;
    // Passing no page keeps the handled frame in the coordinates of its own page.
    const TRectF r = frameRectInMm(clickInfo.frame, nullptr);
    double dx = 0;
    double dy = 0;

    // A resize uses the first point only. A corner handle runs both blocks, a side handle just
    // one.
    if (vSide != 0 || hSide != 0) {
        if (vSide != 0) {
            const float edge = float(vSide < 0 ? r.top() : r.bottom());
            float v = edge;
            const int code = tryValueAlignY(v, page, threshold, excluded, p0.m_alignedFrameListY);
            p0.m_pt = TPointF(r.left(), bGlue ? v : edge);
            p0.m_ptYalign = ModeOfCode(code);
            dy = p0.m_pt.y() - edge;
        }
        if (hSide != 0) {
            const float edge = float(hSide < 0 ? r.left() : r.right());
            float v = edge;
            const int code = tryValueAlignX(v, page, threshold, excluded, p0.m_alignedFrameListX);
            // For a corner the y found by the block above has to be kept, since this assignment
            // replaces the whole point.
            p0.m_pt = TPointF(bGlue ? v : edge, vSide != 0 ? p0.m_pt.y() : r.top());
            p0.m_ptXalign = ModeOfCode(code);
            dx = p0.m_pt.x() - edge;
        }
    } else {
        float top = float(r.top()), bottom = float(r.bottom());
        float left = float(r.left()), right = float(r.right());
        const int codeY = tryPointAlignY(top, bottom, page, threshold, excluded, p0.m_alignedFrameListY,
                                         p1.m_alignedFrameListY);
        const int codeX = tryPointAlignX(left, right, page, threshold, excluded, p0.m_alignedFrameListX,
                                         p1.m_alignedFrameListX);
        // The searches have moved the edges, so they are put back when the frame may not move. The
        // codes are kept, and the guides still show the alignment.
        if (!bGlue) {
            top = float(r.top());
            bottom = float(r.bottom());
            left = float(r.left());
            right = float(r.right());
        }
        // MoveModes may bring the guide positions together, so it works on copies; the correction
        // is taken from the edges themselves.
        double x0 = left, y0 = top, x1 = right, y1 = bottom;
        dy = top - r.top();
        dx = left - r.left();
        MoveModes(codeY, p0.m_ptYalign, p1.m_ptYalign, y0, y1, TAxis::Y);
        MoveModes(codeX, p0.m_ptXalign, p1.m_ptXalign, x0, x1, TAxis::X);
        p0.m_pt = TPointF(x0, y0);
        p1.m_pt = TPointF(x1, y1);
    }

    // The correction goes out before the points are applied, because applying them can repaint the
    // canvases, and that paint should see the frame in its corrected place.
    if (bGlue && (dx != 0 || dy != 0))
        page->OnMagnetTargetMoveCorrec(this, clickInfo, TPointF(dx, dy));
    targetPointsApply(page);
}

void TKVguiMagnetTarget::targetPointsApply(IKVguiMagnetTargetNotif* page)
{
    if (m_targetList.size() != 2) {
        m_targetList.clear();
        m_targetList.push_back(std::make_unique<TKVguiMagnetTargetPoint>(this));
        m_targetList.push_back(std::make_unique<TKVguiMagnetTargetPoint>(this));
    }
    bool changed = false;
    // ChangeFrom comes first in the expression on purpose: the other way round, a change in the
    // first point would skip the copy of the second.
    for (size_t i = 0; i < 2; ++i)
        changed = m_targetList[i]->ChangeFrom(*m_targetPrepareList[i]) || changed;
    if (m_targetMovedPage != page) {
        m_targetMovedPage = page;
        changed = true;
    }
    // An identical result neither repaints nor resets the fade, so a running fade goes on while
    // the pointer rests on the same alignment.
    if (!changed)
        return;
    if (m_targetList[0]->IsValid() || m_targetList[1]->IsValid())
        targetShow();
    else
        targetHide();
}

void TKVguiMagnetTarget::targetShow()
{
    // While any hold is active the guides stay at full strength; without one the fade starts at
    // once.
    _timerClose->SetEnabled(m_cTargetShowLock < 1);
    m_cCloseStep = 0;
    m_targetHidden = false;
    repaintAll();
}

void TKVguiMagnetTarget::targetHide()
{
    if (m_targetHidden)
        return;
    // Clearing the page also makes the next move count as a change, so guides with the same
    // positions as before are shown again.
    m_targetMovedPage = nullptr;
    // Set before the repaint, so that the canvases, asking back through OnRender, paint no guides.
    m_targetHidden = true;
    _timerClose->SetEnabled(false);
    repaintAll();
}

void TKVguiMagnetTarget::targetShowLock()
{
    m_cTargetShowLock += 1;
    // A hold taken during a fade stops it and brings the guides back to full strength.
    if (!m_targetHidden && _timerClose->Enabled()) {
        _timerClose->SetEnabled(false);
        m_cCloseStep = 0;
        repaintAll();
    }
}

void TKVguiMagnetTarget::targetShowUnlock()
{
    // Each unlock must pair with an earlier lock; the check keeps the count from going below zero.
    if (m_cTargetShowLock <= 0)
        throw Exception(QStringLiteral("TKVguiMagnetTarget.targetShowUnlock: unexpected call"));
    m_cTargetShowLock -= 1;
    // Releasing the last hold starts the fade from step 0. Hidden guides are not brought back.
    if (m_cTargetShowLock == 0 && !m_targetHidden)
        targetShow();
}

void TKVguiMagnetTarget::timerCloseTick()
{
    m_cCloseStep += 1;
    // Nine ticks repaint with a falling alpha and the tenth hides, so at 100 ms each the fade
    // takes about a second.
    if (m_cCloseStep < kCloseSteps)
        repaintAll();
    else
        targetHide();
}

void TKVguiMagnetTarget::OnRender(TCanvas& canvas, const TRectF& rectPageInPx, float ratioMmPerPx,
                                  IKVguiMagnetTargetNotif* page)
{
    // The ratio is a divisor below; written this way the test also turns away NaN.
    if (m_targetHidden || !(ratioMmPerPx > 0))
        return;
    TCanvasStateGuard state(canvas);
    const TAlphaColor alpha = TAlphaColor(Alpha()) << 24;
    if (m_designMargin > 0) {
        const double m = m_designMargin / ratioMmPerPx;
        const TRectF& p = rectPageInPx;
        canvas.Fill().Kind = TBrushKind::Solid;
        canvas.Fill().Color = alpha | kMarginColor;
        canvas.FillRect(TRectF(p.left(), p.top(), p.width(), m), 0, 0, AllCorners, 1);
        canvas.FillRect(TRectF(p.left(), p.bottom() - m, p.width(), m), 0, 0, AllCorners, 1);
        // The side strips leave out the top and bottom ones. Overlapping corners would be painted
        // twice and look darker, as the colour is translucent.
        canvas.FillRect(TRectF(p.left(), p.top() + m, m, p.height() - 2 * m), 0, 0, AllCorners, 1);
        canvas.FillRect(TRectF(p.right() - m, p.top() + m, m, p.height() - 2 * m), 0, 0, AllCorners, 1);
    }
    for (auto& pt : m_targetList)
        pt->OnRender(canvas, rectPageInPx, ratioMmPerPx, page);
}

// ---- the hold of one canvas

TKVguiMagnetTargetLock::TKVguiMagnetTargetLock(std::shared_ptr<IKVguiMagnetTarget> target)
{
    Lock(std::move(target));
}

TKVguiMagnetTargetLock::~TKVguiMagnetTargetLock()
{
    // Unlock can raise, and an exception leaving a destructor would end the program, so it is
    // logged here instead.
    try {
        Unlock();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TKVguiMagnetTargetLock.Destroy"), e);
    }
}

void TKVguiMagnetTargetLock::Lock(std::shared_ptr<IKVguiMagnetTarget> target)
{
    // The old hold is given up first, so one object accounts for at most one count. A null target
    // therefore just releases.
    Unlock();
    if (!target)
        return;
    target->targetShowLock();
    // Stored only after the count was taken: if targetShowLock raises, no unlock is owed.
    fTarget = std::move(target);
}

void TKVguiMagnetTargetLock::Unlock()
{
    if (!fTarget)
        return;
    // The member is emptied before the call, so an exception or a nested Unlock cannot release the
    // same hold twice. The local pointer keeps the target alive until the call returns.
    std::shared_ptr<IKVguiMagnetTarget> t = std::move(fTarget);
    fTarget.reset();
    t->targetShowUnlock();
}
