/*
 * Shows an enlarged product tile in a scroll box and keeps its zoom within what the renderer can
 * draw. Track bar, pinch, panel resize and paint failure all end in
 * TrackBarPopupProductZoomTracking, which queues one task and asks the previous one to cancel.
 * That task calls setProductButtonSize, which sizes the preview or lowers fMaxZoomOk and queues
 * another try. While open, the popup is registered as the paint feedback, so a failed paint comes
 * back to it as a lower maximum.
 */
#include "popups/products/ctrl_popup_product_zoom.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/thread_task.h"
#include "listviews/controls/floating_button.h"
#include "order/main_frame.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "popups/products/product_popups_math.h"

#include <algorithm>

// The owner is kept as a bare pointer and asked for the product's size at each zoom, so it has to
// outlive the open popup.
TCtrlPopupProductZoom::TCtrlPopupProductZoom(IPopupProductZoom* notif, TTileButton* productButton)
    : TCtrlPopupHard(notif->mainFrame(), notif->getPanelPopupZoom(), nullptr), fNotif(notif),
      fProductButtonRef(productButton)
{
}

TCtrlPopupProductZoom::~TCtrlPopupProductZoom()
{
    if (fGuiTask)
        fGuiTask->CancelAsk(ttwm_nowait);
    delete fProductButtonCopy;
}

void TCtrlPopupProductZoom::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupProductZoom);
    LC_BIND(b, ButtonPopupProductZoomCancel);
    LC_BIND(b, LayoutPopupProductZoomTrackBarArea);
    LC_BIND(b, TrackBarPopupProductZoom);
    LC_BIND(b, ScrollBoxPopupProductZoom);
    LC_BIND(b, LayoutPopupProductZoomPreview);
}

// A task that has run stays in fGuiTask until the next request replaces it, hence the second
// check.
bool TCtrlPopupProductZoom::ZoomPending() const
{
    return fGuiTask && !fGuiTask->IsDone();
}

void TCtrlPopupProductZoom::OnOpen(IMainFrame* main)
{
    // Registered before the base opens. A paint failure that comes before the first zoom finds
    // fLastZoomRequested at 0 and changes nothing.
    SetGuiPaintFeedBack(std::dynamic_pointer_cast<IGuiPaintFeedBack>(shared_from_this()));
    TCtrlPopupHard::OnOpen(main);
    TTrackBar* bar = TrackBarPopupProductZoom;
    // Range and value are set before the handlers below are attached, so this setup queues no
    // zoom.
    bar->SetMin(100);
    bar->SetMax(200);
    bar->SetSmallChange(50);
    bar->SetBtnIncDecValue(1);
    bar->SetValue(100);
    bar->OnTracking = [this](TComponent* sender) { TrackBarPopupProductZoomTracking(sender); };
    // A value set from here (the pinch, the arrows) asks the same.
    bar->OnChange = [this](TComponent* sender) { TrackBarPopupProductZoomTracking(sender); };
    ButtonPopupProductZoomCancel->OnClick = [this](TComponent*) { Close(); };
    if (fProductButtonRef) {
        // The copy gets no parent yet; setProductButtonSize attaches it once the preview has its
        // size.
        fProductButtonCopy = fNotif->createZoomButton(fProductButtonRef);
        if (fProductButtonCopy) {
            fProductButtonCopy->SetHitTest(false);
            fProductButtonCopy->SetAlign(TAlignLayout::Client);
        }
    }
    ScrollBoxPopupProductZoom->OnGesture = [this](TComponent*, const TGestureEventInfo& info, bool& handled) {
        pinch(info, handled);
    };
    // The window tells a popup its size when it opens; later sizes come from the panel.
    fbg->OnResize = [this](TComponent* sender) { OnPopupResize(sender); };
}

void TCtrlPopupProductZoom::OnClose()
{
    // The registration is global, so it is withdrawn only if it is still this popup's own.
    if (GetGuiPaintFeedBack().get() == this)
        SetGuiPaintFeedBack(nullptr);
    if (fGuiTask)
        fGuiTask->CancelAsk(ttwm_nowait);
    // Unhooked before the base closes, so that a panel resize during closing queues no new zoom.
    fbg->OnResize = nullptr;
    TCtrlPopupHard::OnClose();
    ScrollBoxPopupProductZoom->OnGesture = nullptr;
    TrackBarPopupProductZoom->OnTracking = nullptr;
    TrackBarPopupProductZoom->OnChange = nullptr;
    if (fProductButtonCopy) {
        fProductButtonCopy->SetParent(nullptr);
        delete fProductButtonCopy;
        fProductButtonCopy = nullptr;
    }
    ButtonPopupProductZoomCancel->OnClick = nullptr;
}

// Works in both directions. At a panel width of 700 a left margin of 130 becomes 0 and the bar
// shrinks from 250 to 90; back at 1280 the margin of 0 shows that the wide values must be
// restored.
void TCtrlPopupProductZoom::arrange()
{
    const TProductZoomArrangement a = ProductZoomArrangementFor(fbg->Width());
    // Keyed on the track bar area's margin: nothing changes when it is in place.
    const bool narrowNow = LayoutPopupProductZoomTrackBarArea->Margins().Left == 0;
    if (a.narrow != narrowNow) {
        const float m = a.groupBoxMargin;
        GroupBoxPopupProductZoom->SetMargins(TBounds{m, m, m, m});
        // Read, changed and written back, so the other three margins keep their values.
        TBounds am = LayoutPopupProductZoomTrackBarArea->Margins();
        am.Left = a.trackBarAreaLeftMargin;
        LayoutPopupProductZoomTrackBarArea->SetMargins(am);
        TrackBarPopupProductZoom->SetWidth(a.trackBarWidth);
        TrackBarPopupProductZoom->SetHideTrackAndThumb(!a.trackShown);
        fbg->Realign();
    }
}

// Arranging comes first because its realign can change the scroll box, whose size the queued zoom
// reads. The null sender lets that task bring the bar's maximum up to date too.
void TCtrlPopupProductZoom::OnPopupResize(TComponent*)
{
    // The box fills its panel; the hard popup's fitting is not used.
    arrange();
    TrackBarPopupProductZoomTracking(nullptr);
}

void TCtrlPopupProductZoom::TrackBarPopupProductZoomTracking(TComponent* sender)
{
    if (fGuiTask)
        fGuiTask->CancelAsk(ttwm_nowait);
    std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    const bool own = sender == nullptr;
    fGuiTask = fMain->GuiQueueAddCall(
        [this, weak, own] {
            auto self = weak.lock();
            if (!self || !fOpened)
                return;
            // Only the popup's own requests move the bar's maximum. After a failed paint at 200,
            // for example, fMaxZoomOk is 175 and the retry sets the bar to it.
            if (own && TrackBarPopupProductZoom->Max() != fMaxZoomOk) {
                TrackBarPopupProductZoom->SetMax(fMaxZoomOk);
                TrackBarPopupProductZoom->Repaint();
            }
            setProductButtonSize();
            // Returns the view to the centre noted before the resize, so the zoom does not lose
            // the spot being looked at.
            ScrollBoxPopupProductZoom->ContentBoundCenter(fPtZoom);
        },
        false, shared_from_this());
}

// Runs inside the queued task. It either applies the zoom or, when the zoom is too large for the
// renderer, lowers the maximum and leaves the work to a new task.
void TCtrlPopupProductZoom::setProductButtonSize()
{
    if (!fProductButtonCopy)
        return;
    TCustomScrollBox* box = ScrollBoxPopupProductZoom;
    // Taken before anything is resized. On the first run the copy is not in the preview yet, so
    // there is no centre to keep.
    fPtZoom = fProductButtonCopy->Parent() == LayoutPopupProductZoomPreview ? box->GetContentBoundCenterInPercent()
                                                                              : TPointF(0, 0);
    // The bar can still hold a value above a maximum that was just lowered, so the smaller one
    // counts.
    fLastZoomRequested = std::min(TrackBarPopupProductZoom->Value(), fMaxZoomOk);
    const float z = fLastZoomRequested / 100;
    const TSizeF boxSize(box->Width(), box->Height());
    const float w = box->Width() * z;
    const float h = box->Height() * z;
    const float capped = ProductZoomLimit(fMain->MaxBitmapSizeSupported(), boxSize, fLastZoomRequested, fMaxZoomOk);
    // A cap is returned only when it is below fMaxZoomOk and above 100, so each retry lowers the
    // maximum and the retries end. A 2,500 wide box at 200 % with bitmaps up to 4,096 gives
    // 163.04.
    if (capped > 0) {
        fMaxZoomOk = capped;
        LogDebugFmt(QStringLiteral("TCtrlPopupProductZoom.setProductButtonSize: decrease max zoom factor (%f) and "
                                   "retry (exceed gpu caps: %f)"),
                    {double(capped / 100), double(fMain->MaxBitmapSizeSupported()) - 20});
        TrackBarPopupProductZoomTracking(nullptr);
        return;
    }
    LogDebugFmt(QStringLiteral("TCtrlPopupProductZoom.setProductButtonSize: scale:%f -> %fx%f"),
                {double(z), double(w), double(h)});
    const TPointF mm = fNotif->productSizeMm(fProductButtonRef);
    const TProductZoomFit fit =
        ProductZoomFit(w, h, float(fProductButtonCopy->getExternalHeight()), TSizeF(mm.x(), mm.y()), boxSize);
    LayoutPopupProductZoomPreview->SetSize(fit.width, fit.height);
    fProductButtonCopy->SetMargins(fit.margins);
    if (fProductButtonCopy->Parent() != LayoutPopupProductZoomPreview)
        fProductButtonCopy->SetParent(LayoutPopupProductZoomPreview);
    LayoutPopupProductZoomPreview->Realign();
    box->Realign();
}

// Lowers the maximum from the zoom last asked: 200, 175, 150, 125, 100. At 100 the value no longer
// changes and the early return ends the retries.
void TCtrlPopupProductZoom::GuiPaintFailure(TComponent*, const std::exception&)
{
    const float lowered = ProductZoomAfterPaintFailure(fMaxZoomOk, fLastZoomRequested);
    if (lowered == fMaxZoomOk)
        return;
    fMaxZoomOk = lowered;
    LogDebugFmt(QStringLiteral("TCtrlPopupProductZoom.GuiPaintFailure: decrease max zoom factor (%f) and retry"),
                {double(fMaxZoomOk / 100)});
    TrackBarPopupProductZoomTracking(nullptr);
}

void TCtrlPopupProductZoom::pinch(const TGestureEventInfo& info, bool& handled)
{
    if (info.GestureID != TGestureID::Zoom)
        return;
    // Claimed for every zoom gesture, even for the events that change nothing below.
    handled = true;
    if (info.Flags.testFlag(TGestureFlag::Begin)) {
        fStartZoomDist = info.Distance;
        return;
    }
    // The zero check also keeps the division below valid when no Begin has set a distance.
    if (info.Flags.testFlag(TGestureFlag::End) || info.Distance == fStartZoomDist || fStartZoomDist == 0)
        return;
    // The clamp uses the fixed 200; a lower fMaxZoomOk is applied later by setProductButtonSize.
    const float value =
        std::clamp(TrackBarPopupProductZoom->Value() * float(info.Distance) / float(fStartZoomDist), 100.0f, 200.0f);
    // Each event is measured against the one before. From 100 %, distances 100, 130, 400 give 130
    // and then 200; closing to 300 gives 200 × 300 / 400 = 150.
    fStartZoomDist = info.Distance;
    TrackBarPopupProductZoom->SetValue(value);
}
