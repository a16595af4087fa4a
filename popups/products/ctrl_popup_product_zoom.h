#pragma once

#include "platform/gui/gui_hooks.h"
#include "shell/frame/ctrl_popup_base.h"

#include <memory>

class IPopupProductZoom;
class IThreadTask;
class TButton;
class TGroupBox;
class TLayout;
class TScrollBox;
class TTileButton;
class TTrackBar;
struct TGestureEventInfo;

// An enlarged copy of a product tile with a zoom from 100 to 200 %, a pinch
// and a box to pan. The zoom never asks the renderer for more than it can
// draw: the maximum comes down to what fits, and after a failed paint by 25
// points, each time tried again.
class TCtrlPopupProductZoom : public TCtrlPopupHard, public IGuiPaintFeedBack
{
public:
    TCtrlPopupProductZoom(IPopupProductZoom* notif, TTileButton* productButton);
    ~TCtrlPopupProductZoom() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupProductZoom"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    bool isPopupInAppContent() override { return true; }

    // IGuiPaintFeedBack
    void GuiPaintOk(TComponent*) override {}
    void GuiPaintFailure(TComponent* control, const std::exception& error) override;
    void GuiPaintCustomOk(TComponent*, const std::exception*) override {}

    // A zoom request: the zoom is applied by a GUI-queue task, the last one
    // asked winning. Sender null: the popup asks itself.
    void TrackBarPopupProductZoomTracking(TComponent* sender);
    void setProductButtonSize();
    void pinch(const TGestureEventInfo& info, bool& handled);

    float MaxZoomOk() const { return fMaxZoomOk; }
    float LastZoomRequested() const { return fLastZoomRequested; }
    bool ZoomPending() const;
    TTileButton* Copy() const { return fProductButtonCopy; }
    TTrackBar* TrackBar() const { return TrackBarPopupProductZoom; }
    TLayout* Preview() const { return LayoutPopupProductZoomPreview; }
    TScrollBox* Box() const { return ScrollBoxPopupProductZoom; }
    TGroupBox* GroupBox() const { return GroupBoxPopupProductZoom; }
    TLayout* TrackBarArea() const { return LayoutPopupProductZoomTrackBarArea; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void arrange();

    IPopupProductZoom* fNotif;
    TTileButton* fProductButtonRef;
    TTileButton* fProductButtonCopy = nullptr;
    int fStartZoomDist = 0;
    TPointF fPtZoom{0, 0};
    float fLastZoomRequested = 0;
    float fMaxZoomOk = 200;
    std::shared_ptr<IThreadTask> fGuiTask;

    TGroupBox* GroupBoxPopupProductZoom = nullptr;
    TButton* ButtonPopupProductZoomCancel = nullptr;
    TLayout* LayoutPopupProductZoomTrackBarArea = nullptr;
    TTrackBar* TrackBarPopupProductZoom = nullptr;
    TScrollBox* ScrollBoxPopupProductZoom = nullptr;
    TLayout* LayoutPopupProductZoomPreview = nullptr;
};
