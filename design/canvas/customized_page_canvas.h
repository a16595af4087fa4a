#pragma once

#include "design/canvas/magnet_target.h"
#include "foundation/tasks/macro_gui_feedback.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/control.h"

#include <memory>

class IDragOrderImage;
class IMainFrame;
class TKZTguiCustomizedPage;
class TThreadTaskQueueBase;

// A popup that asks the canvas to delete its frame; it closes once the
// customer has agreed.
class IKZTguiFrameDeleteAsker
{
public:
    virtual ~IKZTguiFrameDeleteAsker() = default;
    virtual void FrameDeleteConfirmed() = 0;
};

// What a canvas hands the window when a frame's picture is dragged out:
// the frame travels with the drag, the window only knows components.
class TCustomizedFrameDragSource : public TComponent
{
public:
    explicit TCustomizedFrameDragSource(TComponent* owner) : TComponent(owner) {}
    TCustomizedFrame* Frame() const { return fFrame; }
    void SetFrame(TCustomizedFrame* frame) { fFrame = frame; }

private:
    TCustomizedFrame* fFrame = nullptr;
};

// How a page canvas reports to the design step that hosts it.
class IKZTguiCustomizedPageNotif
{
public:
    virtual ~IKZTguiCustomizedPageNotif() = default;
    virtual IMainFrame* getMain() = 0;
    virtual TThreadTaskQueueBase* getBitmapTaskQueue() = 0;
    virtual void OnFrameSelected(TCustomizedFrame* frame) = 0;
    virtual void OnFrameRemoved() = 0;
    virtual void OnTextEditStart() = 0;
    virtual void OnTextEditEnd(TCustomizedFrame* frame) = 0;
    virtual void OnPageInvalidated(TCustomizedPageBase* page) = 0;
    virtual void OnSelectedFramingCorrect() = 0;
    virtual void OnSelectedFrameRefresh() = 0;
    virtual void OnSelectedFrameRedraw() = 0;
    virtual void OnFramePopupEdit(TKZTguiCustomizedPage* canvas, TCustomizedFrame* frame) = 0;
    virtual void OnEditGestureStart(TKZTguiCustomizedPage* canvas) = 0;
    virtual void OnEditGestureEnd(TKZTguiCustomizedPage* canvas) = 0;
    virtual void OnSwapModeChanged(TKZTguiCustomizedPage* canvas, bool on) = 0;
};

// One page of a designed product painted at the largest size that fits the
// control (alone, or as one page of a spread), with the selected frame's
// border, handles and buttons, the marks of a pending picture swap and the
// magnet's guides. Millimetres of the page map to pixels through one ratio
// and one offset.
class TKZTguiCustomizedPage : public TControl,
                              public IMacroGuiFeedBack,
                              public ICustomizedFrameDraw,
                              public IKVguiMagnetTargetNotif,
                              public IOrderBitmapNotif
{
    LC_GUI_CLASS(TKZTguiCustomizedPage)

public:
    static constexpr float kPageMargin = 0;
    static constexpr float kBorderSize = 30;
    static constexpr float kPictoSize = 40;
    static constexpr float kPictoGap = 2;
    static constexpr float kHandleOpacity = 0.5f;
    static constexpr float kFrameSizeMin = 10;
    static constexpr TAlphaColor kSwapSourceColor = 0xFF9AB81E;

    explicit TKZTguiCustomizedPage(TComponent* owner = nullptr);
    ~TKZTguiCustomizedPage() override;

    IKZTguiCustomizedPageNotif* Notif() const { return fNotif; }
    void SetNotif(IKZTguiCustomizedPageNotif* notif) { fNotif = notif; }
    float RatioMmPerPx() const { return fRatioMmPerPx; }
    TPointF OffsetFrame() const { return fOffsetFrame; }
    TSizeF PageSizeInMm() const { return fPageSizeInMm; }
    TRectF PageRectInMm() const { return fPageRectInMm; }
    TPagePlacement PagePlacement() const { return fPagePlacement; }
    void SetPagePlacement(TPagePlacement placement);
    TKZTguiCustomizedPage* PageLinked() const { return fPageLinked; }
    void SetPageLinked(TKZTguiCustomizedPage* page) { fPageLinked = page; }
    const std::shared_ptr<IKVguiMagnetTarget>& MagnetTarget() const { return fMagnetTarget; }
    void SetMagnetTarget(std::shared_ptr<IKVguiMagnetTarget> target);
    void MagnetTargetCreate();
    TKVguiMagnetTargetLock& MagnetTargetLock() { return *fMagnetTargetLock; }
    TCustomizedPageBase* CurrentPage() const { return fCurrentPage; }
    void SetCurrentPage(TCustomizedPageBase* page);
    float PagePosLeft() const { return fPagePosLeft; }
    float PagePosTop() const { return fPagePosTop; }
    float PagePosRight() const { return fPagePosRight; }
    float PagePosBottom() const { return fPagePosBottom; }

    // The selection and how the frame was taken. Selecting from outside
    // cancels a pending swap.
    TCustomizedFrame* FrameSelected() const { return fSelected.frame; }
    void SetFrameSelected(TCustomizedFrame* frame);
    void FrameUnselect();
    // The first frame to fill or write in, else the first to click, else the
    // background; false when the page has none of them.
    bool SelectFirstFrame();
    const TPointClickInfo& Selected() const { return fSelected; }
    void SetSelectedLocation(TPointClickLocation loc) { fSelected.loc = loc; }
    // The source of a pending picture swap here, else the facing page's.
    TCustomizedFrame* swapFrameSource() const;
    void SetSwapFrameSource(TCustomizedFrame* frame) { fSwapFrameSource = frame; }
    bool CanSwapFrame(TCustomizedFrame* frame) const;
    bool HasSwapableFrame(TCustomizedFrame* frameToExclude) const;
    // The swap button: toggles swap mode with the selected frame as source.
    void swapFrameSelectedStart();
    // slaveCall: asked by the facing canvas, which is not told back.
    void swapFrameSelectedCancel(bool slaveCall);
    // Completes a pending swap onto dst (nothing when dst cannot take a
    // picture); false when no swap was pending.
    bool swapFrameSelectedDo(TCustomizedFrame* dst);

    // --- frame editing; every change goes into the page at once
    // The frame and part under a page point (mm); for a drag only frames
    // that take a picture.
    TPointClickInfo PointMmToFrame(const TPointF& val, bool bForDrag);
    void bringToFrontFrameSelected();
    void popupEditFrameSelected();
    // Asks before deleting the selected frame; sender: the popup that asked, or null.
    void removeFrameSelectedConfirm(IKZTguiFrameDeleteAsker* sender);
    void removeFrameSelected();
    // A new frame no larger than the page's design area / 1.3, centred in it.
    void checkNewFrameSize(TCustomizedFrame* frame);
    // Keeps a movable frame at least 10 mm, at most the design area, its
    // centre inside the area, and (turned) wholly inside it; true when it
    // changed the frame.
    bool checkFrameSizeAndPos(TCustomizedFrame* frame, TPointClickLocation hit);
    bool checkFrameSizeAndPosBasic(TCustomizedFrame* frame);
    // A tapped picture or clipart: into the selected frame when it takes it,
    // else a new frame in the middle of the page.
    void addImgIntoCustomizedPage(const std::shared_ptr<IDragOrderImage>& img);
    // Which gesture runs (press to release).
    bool MoveImgStarted() const { return fMoveImgStarted; }
    bool MoveFrameStarted() const { return fMoveFrameStarted; }
    bool ChangeSizeFrameStarted() const { return fChangeSizeFrameStarted; }

    // Where each button was last painted (the frame's unturned pixels); empty when not shown.
    TRectF PictoRotateRect() const { return fPictoRotateRect; }
    TRectF PictoForegdRect() const { return fPictoForegdRect; }
    TRectF PictoTrashRect() const { return fPictoTrashRect; }
    TRectF PictoEditRect() const { return fPictoEditRect; }
    TRectF PictoSwapRect() const { return fPictoSwapRect; }

    // --- geometry
    float MmToPx(float val) const { return val / fRatioMmPerPx; }
    float PxToMm(float val) const { return val * fRatioMmPerPx; }
    TPointF PointMmToPointPx(const TPointF& val) const;
    TPointF PointPxToPointMm(const TPointF& val) const;
    // Also makes the frame's local matrix the turn about this rectangle's centre.
    TRectF frameRectInPx(TCustomizedFrame* frame);
    void CalcPageAspectSizes();

    // --- repaint requests
    void contentRepaint();
    void contentChanged();
    void contentAndOrderChanged();

    // --- what the cache, the macro player, the page drawing and the magnet ask
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    TComponent* NotifComponent() override { return this; }
    bool isGuiReady() override { return !fRepaintAsked; }
    void DrawFrame(TCustomizedFrame* frame, IMainFrame* main, TCanvas& canvas, const TRectF& rect,
                   TThreadTaskQueueBase* taskQueue, bool bForceLoad) override;
    void OnMagnetTargetRepaint(IKVguiMagnetTarget* target) override;
    std::vector<TCustomizedFrame*> OnMagnetTargetFrameList(IKVguiMagnetTarget* target) override;
    TCustomizedPageBase* OnMagnetTargetPage(IKVguiMagnetTarget* target) override;
    void OnMagnetTargetMoveCorrec(IKVguiMagnetTarget* target, const TPointClickInfo& clickInfo,
                                  const TPointF& offset) override;
    TRectF OnMagnetTargetUpdateLocMatrix(IKVguiMagnetTarget* target, TCustomizedFrame* frame) override;

protected:
    void Resize() override;
    void Painting(TCanvas& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseMove(TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
    void DragOver(const TDragObject& data, const TPointF& point, TDragOperation& operation) override;
    void DragDrop(const TDragObject& data, const TPointF& point) override;
    void DragLeave() override;

private:
    void selectFrameWithClick(TPointClickInfo click);
    void magnetRelease();
    void gesturesStop();
    TPointF pointPxToFrameAxesPx(TCustomizedFrame* frame, const TPointF& px);
    TPointF pointMmToFrameMm(TCustomizedFrame* frame, const TPointF& mm);
    void selectedFrameOffsetAdd(float x, float y);
    void selectedFrameChangeSize(float x, float y);
    void frameChangeSizeApply(TCustomizedFrame* frame, TPointClickLocation loc, const TPointF& delta);
    TPointF frameMoveToFrameAxes(TCustomizedFrame* frame, const TPointF& move);
    bool frameFits(TCustomizedFrame* frame, float* zoom = nullptr);
    void selectedImgFrameMove(float x, float y, bool first);
    void selectedImgFrameOffsetAdd(float dx, float dy);
    void selectedImgFrameOffsetMemorize();
    void selectedImgFrameOffsetRestore();
    void selectedImgFrameChanged();
    bool selectedImgDragStart();
    TOrderImageBase* droppedImageUse(IDragOrderImage& drag);
    void imageIntoFrame(IDragOrderImage& drag, TCustomizedFrame* target);
    void imageIntoNewFrame(IDragOrderImage& drag, const TPointF* dropPointMm);

    void paintFrameDragOver(TCanvas& canvas, TCustomizedFrame* frame);
    void paintFrameSelected(TCanvas& canvas, TCustomizedFrame* frame);
    bool pictoColumnFits(const TRectF& column, const TMatrix& frameMatrix) const;
    void paintPictoRing(TCanvas& canvas, const TRectF& cell);
    void paintPicto(TCanvas& canvas, const TBitmap& picto, const TRectF& cell, float inset);

    IKZTguiCustomizedPageNotif* fNotif = nullptr;
    float fRatioMmPerPx = 1;
    TPointF fOffsetFrame;
    TSizeF fSizeFrame;
    TSizeF fPageSizeInMm;
    TRectF fPageRectInMm;
    TPointClickInfo fSelected;
    TPointF fMousePointInitial;
    TRectF fFrameRectInitial;
    float fRotationAngleInitial = 0;
    bool fMoveImgStarted = false;
    bool fMoveFrameStarted = false;
    bool fChangeSizeFrameStarted = false;
    TRectF fLastImgFrame;
    float fPagePosLeft = 0;
    float fPagePosTop = 0;
    float fPagePosRight = 0;
    float fPagePosBottom = 0;
    TBitmap fPictoRotate;
    TBitmap fPictoForegd;
    TBitmap fPictoTrash;
    TBitmap fPictoEdit;
    TBitmap fPictoSwap;
    TRectF fPictoRotateRect;
    TRectF fPictoForegdRect;
    TRectF fPictoTrashRect;
    TRectF fPictoEditRect;
    TRectF fPictoSwapRect;
    TPagePlacement fPagePlacement = TPagePlacement::PageCenter;
    TKZTguiCustomizedPage* fPageLinked = nullptr;
    std::shared_ptr<IKVguiMagnetTarget> fMagnetTarget;
    std::unique_ptr<TKVguiMagnetTargetLock> fMagnetTargetLock;
    TCustomizedPageBase* fCurrentPage = nullptr;
    TPointF fImgOffsetMem;
    TCustomizedFrame* fSwapFrameSource = nullptr;
    bool fRepaintAsked = false;
    TPointF fMousePointPrev;
    std::unique_ptr<TCustomizedFrameDragSource> fFrameDragSource;
    // Lets an answer that comes after the canvas is gone do nothing.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};
