#pragma once

#include "order/bitmapcache/order_bitmap.h"
#include "platform/gui/control.h"

#include <memory>
#include <vector>

class IMainFrame;
class TCanvas;
class TCustomScrollBox;

// A hit test of the grid: the element's index (-1: none), its cell and the
// point relative to the cell.
struct TKVguiThumbInfo
{
    int indice = -1;
    int col = 0;
    int row = 0;
    float X = 0;
    float Y = 0;
    float top = 0;
    float left = 0;
};

// An element of a fixed-size list: what the subclass keeps, opaque here.
using TListElement = const void*;

// The grid of equal cells the design asset lists are drawn in: rows filled
// left to right, as tall as all its rows, scrolled by an enclosing vertical
// scroll box. The base does the grid, hit tests, partial repaints, tap and
// drag detection and the bitmap cache's registration; a subclass gives the
// cell size, the elements and their painting, and reacts to taps and drags.
class TKVguiListViewBase : public TControl, public IOrderBitmapNotif
{
public:
    // Pointer travel past which a press is no tap, and a mostly horizontal one a drag.
    static constexpr float kDragThreshold = 50;
    // Where bringToView leaves a cell inside the box.
    static constexpr float kViewMargin = 20;

    explicit TKVguiListViewBase(TComponent* owner = nullptr);
    ~TKVguiListViewBase() override;

    TKVguiThumbInfo getThumbInfoByMousePos(float x, float y);
    TRectF itemRect(int index);
    bool bringToView(int index);
    bool bringToViewElement(TListElement element);
    bool invalidate(int index);
    bool invalidateElement(TListElement element);

    // From the bitmap cache, on the main thread or a loading thread.
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }

    TSizeF ThumbSize() const { return fThumbSize; }
    int ImgPerRow() const { return fImgPerRow; }
    bool CheckDrag() const { return fCheckDrag; }
    bool CheckClick() const { return fCheckClick; }

    virtual bool isRectToPaint(const TRectF& rect);
    virtual void CalcThumbSize();
    virtual void paintThumbs(TCanvas& canvas, const TRectF& rect);
    virtual void paintBackground(TCanvas&, const TRectF&, bool /*isEmpty*/) {}
    virtual void paintNoItem(TCanvas& canvas, const TRectF& rect);
    virtual QString noItemText(TCanvas& canvas, const TRectF& rect);
    virtual void realignContent();
    virtual TRectF contentRect();
    virtual TSizeF getThumbSize() = 0;
    virtual std::vector<TListElement> itemList() = 0;
    virtual int itemCount() = 0;
    virtual void paintItem(TCanvas& canvas, const TRectF& cellRect, TListElement element) = 0;
    // False asks for the cell to be repainted.
    virtual bool onItemClick(const TKVguiThumbInfo& info) = 0;
    // False while a drag cannot start yet: the next move tries again.
    virtual bool onItemDragStart(const TKVguiThumbInfo&) { return true; }
    virtual IMainFrame* mainFrame() = 0;
    virtual int indexOf(TListElement element);
    virtual TListElement itemAt(int index);
    virtual void contentCountChanged();
    virtual void contentChanged();

protected:
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
    void Painting(TCanvas& canvas) override;
    void Resize() override;

    TCustomScrollBox* enclosingScrollBox() const;
    void ensureGrid();

    float fHeaderHeight = 0;
    float fNoImgHeight = 50;
    TSizeF fThumbSize{0, 0};
    int fImgPerRow = 1;
    bool fCheckDrag = false;
    bool fCheckClick = false;
    TPointF fDragInitialPos;
    TPointF fDragFinalPos;
    TPointF fPtPaintTop;
    TPointF fPtClickTop;
    const bool fCanDragHorizontal = true;
    const bool fCanDragVertical = false;

private:
    // Lets a bitmap loaded on another thread find out whether the list still exists.
    std::shared_ptr<TKVguiListViewBase*> fLife;
    IMainFrame* fMainSeen = nullptr;
};
