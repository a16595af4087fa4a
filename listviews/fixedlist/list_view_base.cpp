/*
 * Lays out, paints and handles the mouse for a grid of equal cells whose items, cell size and
 * drawing are supplied by a subclass. Cell size and cells per row follow from the content width,
 * and the control sets its own height from the item count so that an enclosing scroll box can move
 * it. That grid is renewed on resize, on a count change and before the cells are painted. From
 * press to release, a few flags settle whether the press becomes a tap, a drag or neither.
 */
#include "listviews/fixedlist/list_view_base.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "order/main_frame.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/styled/scroll_box.h"

#include <cmath>
#include <stdexcept>

TKVguiListViewBase::TKVguiListViewBase(TComponent* owner)
    : TControl(owner), fLife(std::make_shared<TKVguiListViewBase*>(this))
{
    SetHitTest(true);
    SetAutoCapture(true);
    SetCanFocus(true);
}

TKVguiListViewBase::~TKVguiListViewBase()
{
    *fLife = nullptr;
    // The subclass is gone: only the main frame it painted with is known.
    if (fMainSeen) {
        // An exception leaving a destructor would end the program, so it is logged here.
        try {
            fMainSeen->BitmapCacheCtrlDestroyed(this);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TKVguiListViewBase.Destroy"), e);
        }
    }
}

TRectF TKVguiListViewBase::contentRect()
{
    return Padding().Deflate(LocalRect());
}

void TKVguiListViewBase::realignContent()
{
    Realign();
}

void TKVguiListViewBase::CalcThumbSize()
{
    fThumbSize = getThumbSize();
    // The division below needs a positive width. Painting and Resize catch this and log it.
    if (fThumbSize.width() <= 0)
        throw Exception(QStringLiteral("TKVguiListViewBase.CalcThumbSize: thumb size not initialized"));
    const int n = itemCount();
    const TRectF r = contentRect();
    // A cell wider than the content still gets one column, which also keeps fImgPerRow from being
    // a zero divisor. Width 320, cells of 100 by 80 and 7 items give 3 per row, ceil(7 / 3) = 3
    // rows and a height of 240.
    fImgPerRow = std::max(1, int(r.width() / fThumbSize.width()));
    float h = float(std::ceil(double(n) / fImgPerRow) * fThumbSize.height());
    // An empty list has no rows; the minimum leaves room for the text that paintNoItem draws.
    h = std::max(h, fNoImgHeight);
    const float height = h + Padding().Top + Padding().Bottom + fHeaderHeight;
    // If setting the height leads back here through Resize, the second pass finds it unchanged and
    // stops.
    if (height != Height()) {
        SetHeight(height);
        realignContent();
    }
}

void TKVguiListViewBase::ensureGrid()
{
    // Serves calls that come before the first layout. A grid already computed is kept, so a
    // changed count has to go through contentCountChanged.
    if (fThumbSize.width() <= 0)
        CalcThumbSize();
}

TRectF TKVguiListViewBase::itemRect(int index)
{
    // The null rectangle tells bringToView and invalidate that there is no such item, also for the
    // -1 that indexOf returns.
    if (index < 0 || index >= itemCount())
        return TRectF();
    ensureGrid();
    const TRectF r = contentRect();
    return TRectF(r.left() + (index % fImgPerRow) * fThumbSize.width(),
                  r.top() + (index / fImgPerRow) * fThumbSize.height(), fThumbSize.width(), fThumbSize.height());
}

TKVguiThumbInfo TKVguiListViewBase::getThumbInfoByMousePos(float x, float y)
{
    ensureGrid();
    TKVguiThumbInfo info;
    const TRectF r = contentRect();
    // Tested before the division, since int() cuts toward zero and a point just left of the grid
    // would fall into column 0.
    if (x < r.left())
        return info;
    info.col = int((x - r.left()) / fThumbSize.width());
    if (info.col < 0 || info.col >= fImgPerRow)
        return info;
    info.left = float(r.left() + info.col * fThumbSize.width());
    info.X = x - info.left;
    const int n = itemCount();
    const int rows = int(std::ceil(double(n) / fImgPerRow));
    if (y < r.top() + fHeaderHeight)
        return info;
    info.row = int((y - r.top() - fHeaderHeight) / fThumbSize.height());
    if (info.row < 0 || info.row >= rows)
        return info;
    info.top = float(r.top() + fHeaderHeight + info.row * fThumbSize.height());
    info.Y = y - info.top;
    // With 3 per row, column 2 of row 1 is index 1 * 3 + 2 = 5. In a list of 5 items that is an
    // empty place in the last row, so it becomes -1.
    info.indice = info.row * fImgPerRow + info.col;
    if (info.indice >= n)
        info.indice = -1;
    return info;
}

TCustomScrollBox* TKVguiListViewBase::enclosingScrollBox() const
{
    for (TControl* c = ParentControl(); c; c = c->ParentControl())
        if (auto* box = dynamic_cast<TCustomScrollBox*>(c))
            return box;
    return nullptr;
}

bool TKVguiListViewBase::bringToView(int index)
{
    const TRectF cell = itemRect(index);
    if (cell.isNull())
        return false;
    TCustomScrollBox* box = enclosingScrollBox();
    if (!box)
        return false;
    // Other controls may lie between list and box, so both are compared in absolute coordinates. A
    // cell top at 60 under a box top at 100 scrolls by -(40 + kViewMargin); a cell already in view
    // scrolls nothing and still returns true.
    const TPointF a = LocalToAbsolute(cell.topLeft());
    const TPointF b = LocalToAbsolute(cell.bottomRight());
    const TRectF boxRect = box->AbsoluteRect();
    // The box's viewport moves the other way from the content.
    if (a.y() < boxRect.top())
        box->ScrollBy(0, -float(boxRect.top() - a.y() + kViewMargin));
    else if (b.y() > boxRect.bottom())
        box->ScrollBy(0, float(b.y() - boxRect.bottom() + kViewMargin));
    return true;
}

bool TKVguiListViewBase::bringToViewElement(TListElement element)
{
    return bringToView(indexOf(element));
}

bool TKVguiListViewBase::invalidate(int index)
{
    const TRectF cell = itemRect(index);
    if (cell.isNull())
        return false;
    InvalidateRect(cell);
    return true;
}

bool TKVguiListViewBase::invalidateElement(TListElement element)
{
    return invalidate(indexOf(element));
}

int TKVguiListViewBase::indexOf(TListElement element)
{
    const std::vector<TListElement> items = itemList();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == element)
            return int(i);
    return -1;
}

TListElement TKVguiListViewBase::itemAt(int index)
{
    if (index < 0)
        return nullptr;
    const std::vector<TListElement> items = itemList();
    return size_t(index) < items.size() ? items[size_t(index)] : nullptr;
}

void TKVguiListViewBase::contentCountChanged()
{
    CalcThumbSize();
    contentChanged();
}

void TKVguiListViewBase::contentChanged()
{
    Repaint();
}

void TKVguiListViewBase::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>&)
{
    if (TMainThread::IsMainThread()) {
        contentChanged();
        return;
    }
    // Handed over without waiting: a main thread that waits for this loader
    // would otherwise never be answered, and a list freed meanwhile is skipped.
    std::weak_ptr<TKVguiListViewBase*> life = fLife;
    TMainThread::Queue([life] {
        // The lock fails once the list's memory is gone, and the inner pointer is null as soon as
        // its destructor has run that far.
        if (auto l = life.lock(); l && *l)
            (*l)->contentChanged();
    });
}

bool TKVguiListViewBase::isRectToPaint(const TRectF& rect)
{
    return IsRectToPaint(rect);
}

void TKVguiListViewBase::paintNoItem(TCanvas& canvas, const TRectF& rect)
{
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = 0xFFD3D3D3;
    canvas.Font().Size = 15;
    canvas.Font().Style = TFontStyle::Bold;
    const TRectF band(rect.left(), rect.top(), rect.width(), fNoImgHeight);
    canvas.FillText(band, noItemText(canvas, rect), true, 1, TTextAlign::Center, TTextAlign::Center);
    canvas.Fill().Color = 0xFFFFFFFF;
}

QString TKVguiListViewBase::noItemText(TCanvas&, const TRectF&)
{
    return DefaultTexts().txNoImageFound.Text();
}

void TKVguiListViewBase::paintThumbs(TCanvas& canvas, const TRectF& rect)
{
    CalcThumbSize();
    TCanvasStateGuard state(canvas);
    if (itemCount() == 0) {
        paintBackground(canvas, rect, true);
        paintNoItem(canvas, rect);
        return;
    }
    paintBackground(canvas, rect, false);
    if (!isRectToPaint(rect))
        return;
    const double w = fThumbSize.width();
    const double h = fThumbSize.height();
    // Starting at the right edge without width or height, the first element takes the wrap branch
    // and opens the first row at rect.top().
    TRectF c(rect.right(), rect.top(), 0, 0);
    bool rowPainted = false;
    for (TListElement element : itemList()) {
        // With width 320 and cells of 100, cells start at 0, 100 and 200; the next would end at
        // 400 and wraps. This gives the same count per row as CalcThumbSize.
        if (c.left() + w > rect.right()) {
            const double top = c.bottom();
            c = TRectF(rect.left(), top, 0, 0);
            // The row is tested once as a whole, which spares the cell tests in rows outside the
            // painted area.
            rowPainted = isRectToPaint(TRectF(rect.left(), top, rect.width(), h));
        }
        c.setWidth(w);
        c.setHeight(h);
        if (rowPainted && isRectToPaint(c))
            paintItem(canvas, c, element);
        // The height is kept on purpose: the next wrap takes its top from c.bottom().
        c.moveLeft(c.right());
        c.setWidth(0);
    }
}

void TKVguiListViewBase::Painting(TCanvas& canvas)
{
    try {
        const TPointF top = LocalToAbsolute(TPointF(0, 0));
        const bool moved = top != fPtPaintTop;
        IMainFrame* main = mainFrame();
        // Remembered for the destructor, which can no longer ask the subclass.
        fMainSeen = main;
        main->BitmapCacheCtrlStartUse(this);
        try {
            paintThumbs(canvas, contentRect());
        } catch (...) {
            // The cache use begun above must be ended on failure too. fPtPaintTop is not updated
            // then, so another paint at this place still counts as moved.
            main->BitmapCacheCtrlEndUse(this, moved);
            throw;
        }
        if (moved)
            fPtPaintTop = top;
        main->BitmapCacheCtrlEndUse(this, moved);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVguiListViewBase.Painting"), e);
    }
    // Outside the try, so the base class paints even after a logged error.
    TControl::Painting(canvas);
}

void TKVguiListViewBase::Resize()
{
    TControl::Resize();
    try {
        // A new width can change the cells per row and with them the height.
        contentCountChanged();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVguiListViewBase.Resize"), e);
    }
}

void TKVguiListViewBase::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    // When both directions are allowed, a drag needs the right button; otherwise any button may
    // begin one.
    fCheckDrag = !(fCanDragVertical && fCanDragHorizontal) || button == TMouseButton::Right;
    fCheckClick = true;
    fDragInitialPos = TPointF(x, y);
    fDragFinalPos = fDragInitialPos;
    fPtClickTop = LocalToAbsolute(TPointF(0, 0));
    TControl::MouseDown(button, shift, x, y);
}

void TKVguiListViewBase::MouseMove(TShiftState shift, float x, float y)
{
    TControl::MouseMove(shift, x, y);
    if (!fCheckDrag && !fCheckClick)
        return;
    if (LocalToAbsolute(TPointF(0, 0)) != fPtClickTop) {
        // The box scrolled the list under the finger: neither tap nor drag.
        fCheckDrag = false;
        fCheckClick = false;
        return;
    }
    fDragFinalPos = TPointF(x, y);
    const double dx = std::abs(x - fDragInitialPos.x());
    const double dy = std::abs(y - fDragInitialPos.y());
    // Past the threshold the press is no longer a tap, even if no drag begins.
    if (dx > kDragThreshold || dy > kDragThreshold)
        fCheckClick = false;
    // Without vertical dragging the move must be mostly sideways, so a vertical swipe is left to
    // scrolling. With it, no threshold applies to the drag.
    if (fCheckDrag && ((dx > kDragThreshold && dx > dy) || fCanDragVertical)) {
        fCheckClick = false;
        // Looked up where the press began, as the pointer may be over a neighbour by now.
        const TKVguiThumbInfo info =
            getThumbInfoByMousePos(float(fDragInitialPos.x()), float(fDragInitialPos.y()));
        // Cleared before the call, so moves arriving during it start no second drag. A refused
        // drag is tried again at the next move; a press outside the items is not.
        fCheckDrag = false;
        if (info.indice >= 0 && !onItemDragStart(info))
            fCheckDrag = true;
    }
}

void TKVguiListViewBase::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    TControl::MouseUp(button, shift, x, y);
    // Read before the flags are cleared. The position is compared once more because the list may
    // have scrolled since the last move.
    const bool tap = fCheckClick && LocalToAbsolute(TPointF(0, 0)) == fPtClickTop;
    // The press ends here: a later move without a press starts nothing.
    fCheckClick = false;
    fCheckDrag = false;
    if (!tap)
        return;
    // The item under the release counts, not the one under the press; a click that onItemClick
    // does not handle just repaints that cell.
    const TKVguiThumbInfo info = getThumbInfoByMousePos(x, y);
    if (info.indice >= 0 && !onItemClick(info))
        invalidate(info.indice);
}
