#pragma once

#include "design/canvas/magnet_target.h"
#include "foundation/tasks/macro_gui_feedback.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/control.h"

#include <memory>

class IMainFrame;
class TKZTguiCustomizedPage;
class TThreadTaskQueueBase;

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

    // The selection and how the frame was taken.
    TCustomizedFrame* FrameSelected() const { return fSelected.frame; }
    void SetFrameSelected(TCustomizedFrame* frame);
    const TPointClickInfo& Selected() const { return fSelected; }
    void SetSelectedLocation(TPointClickLocation loc) { fSelected.loc = loc; }
    // The source of a pending picture swap here, else the facing page's.
    TCustomizedFrame* swapFrameSource() const;
    void SetSwapFrameSource(TCustomizedFrame* frame) { fSwapFrameSource = frame; }
    bool CanSwapFrame(TCustomizedFrame* frame) const;
    bool HasSwapableFrame(TCustomizedFrame* frameToExclude) const;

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

private:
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
};
