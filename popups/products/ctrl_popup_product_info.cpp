/*
 * Shows one product in a popup, with an Order button that queues the opener's choice and a Cancel
 * button that closes. Opening sets the kept size, asks the opener for title, details and a preview
 * tile, and hooks up the buttons. Order runs later as a GUI-queue task, which closes the popup
 * only if the opener did not throw. The flag fNotifCancel carries the outcome to OnClose: it is
 * set while opening and cleared by a successful order, so the opener hears of a cancel only when
 * nothing was ordered.
 */
#include "popups/products/ctrl_popup_product_info.h"

#include "foundation/tasks/thread_task.h"
#include "listviews/controls/floating_button.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"
#include "popups/products/product_popups_math.h"

// The base is built before the members, so notif is still filled when mainFrame() is read from it
// and is moved into fNotif only afterwards.
TCtrlPopupProductInfo::TCtrlPopupProductInfo(std::shared_ptr<IProductInfoPopup> notif, TControl* bg,
                                             TTileButton* productButton, bool preview)
    : TCtrlPopupHard(notif->mainFrame(), bg, nullptr), fNotif(std::move(notif)), fProductButtonRef(productButton),
      fPreview(preview)
{
    fOriginalWidth = 900;
    fOriginalHeight = 500;
}

// OnClose nulls the copy after freeing it, so the delete here only has work when a copy is still
// held.
TCtrlPopupProductInfo::~TCtrlPopupProductInfo()
{
    if (fGuiTask)
        fGuiTask->CancelAsk(ttwm_nowait);
    delete fProductButtonCopy;
}

void TCtrlPopupProductInfo::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupProductInfo);
    LC_BIND(b, LayoutPopupProductInfo);
    LC_BIND(b, LayoutPopupProductInfoPreview);
    LC_BIND(b, LayoutPopupProductInfoText);
    LC_BIND(b, ButtonPopupProductInfoOrder);
    LC_BIND(b, ButtonPopupProductInfoCancel);
    LC_BIND(b, TextPopupProductInfoTitle);
    LC_BIND(b, TextPopupProductInfoDetails);
}

bool TCtrlPopupProductInfo::PreviewShown() const
{
    return LayoutPopupProductInfoPreview->Visible();
}

// A finished task stays in fGuiTask, so the pointer alone does not mean that an order is waiting.
bool TCtrlPopupProductInfo::OrderPending() const
{
    return fGuiTask && !fGuiTask->IsDone();
}

void TCtrlPopupProductInfo::OnOpen(IMainFrame* main)
{
    const bool shown = main->KZTdesign() != kztd_mobile && fProductButtonRef && fPreview;
    // The kept size is read when the popup fits its box, so it is set first.
    fOriginalWidth = shown ? 900 : 450;
    fOriginalHeight = 500;
    TCtrlPopupHard::OnOpen(main);
    // From here on a close counts as a cancel until an order succeeds.
    fNotifCancel = true;
    LayoutPopupProductInfoPreview->SetVisible(shown);
    // The copy depends on the tile and the flag, not on the design: with the mobile design it may
    // exist inside the hidden layout.
    fProductButtonCopy = fProductButtonRef && fPreview ? fNotif->createPreviewButton(fProductButtonRef) : nullptr;
    previewPlace();
    TextPopupProductInfoTitle->SetText(fNotif->productTitle(fProductButtonRef));
    TextPopupProductInfoDetails->SetText(fNotif->productDetails(fProductButtonRef));
    ButtonPopupProductInfoOrder->OnClick = [this](TComponent*) { executeChoiceButtonClick(); };
    ButtonPopupProductInfoCancel->OnClick = [this](TComponent*) { Close(); };
}

// The tile fills the layout and the margins alone give it its size. In a 420 × 380 area with 60 of
// text, a 150 × 100 mm product gets margins of 20 at the sides and 33.33 above and below.
void TCtrlPopupProductInfo::previewPlace()
{
    if (!fProductButtonCopy)
        return;
    TLayout* area = LayoutPopupProductInfoPreview;
    const TBounds m = ProductInfoPreviewMargins(area->Width(), area->Height(),
                                                float(fProductButtonCopy->getExternalHeight()),
                                                fNotif->productSizeMm(fProductButtonRef));
    fProductButtonCopy->SetAlign(TAlignLayout::Client);
    fProductButtonCopy->SetMargins(m);
    fProductButtonCopy->SetHitTest(false);
    if (fProductButtonCopy->Parent() != area)
        fProductButtonCopy->SetParent(area);
    area->Realign();
    // Hooked once, at the end of the first placement; later size changes then compute the margins
    // anew.
    if (!area->OnResize)
        area->OnResize = [this](TComponent*) { previewPlace(); };
}

// A new click asks the earlier task to cancel and takes its place. The task captures a bare this,
// so it must lock the weak pointer before touching any member.
void TCtrlPopupProductInfo::executeChoiceButtonClick()
{
    if (fGuiTask)
        fGuiTask->CancelAsk(ttwm_nowait);
    std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    IMainFrame* main = fNotif->mainFrame();
    fGuiTask = main->GuiQueueAddCall(
        [this, weak, main] {
            auto self = weak.lock();
            // The popup may have been closed between the click and this run; the order is then
            // dropped.
            if (!self || !fOpened)
                return;
            try {
                fNotif->executeChoiceButtonClick(fProductButtonRef, nullptr);
                // Cleared after the order and before Close: a throw skips both lines, so a later
                // Cancel is still reported.
                fNotifCancel = false;
                Close();
            } catch (const std::exception& e) {
                main->ShowEx(e, nullptr);
            }
        },
        false, shared_from_this());
}

void TCtrlPopupProductInfo::OnClose()
{
    TCtrlPopupHard::OnClose();
    if (fGuiTask)
        fGuiTask->CancelAsk(ttwm_nowait);
    if (fNotifCancel) {
        // Reset before the call, so a repeated close does not report the cancel twice.
        fNotifCancel = false;
        fNotif->productCancel(nullptr);
    }
    if (LayoutPopupProductInfoPreview)
        LayoutPopupProductInfoPreview->OnResize = nullptr;
    if (fProductButtonCopy) {
        // Taken out of the layout before it is freed, so the layout keeps no child that is gone.
        fProductButtonCopy->SetParent(nullptr);
        delete fProductButtonCopy;
        fProductButtonCopy = nullptr;
    }
    ButtonPopupProductInfoOrder->OnClick = nullptr;
    ButtonPopupProductInfoCancel->OnClick = nullptr;
}

// Without a bg the panel is looked up by name in the window; if the window is no TComponent or has
// no such control, bg stays null and is passed on so.
void OpenProductInfoPopup(const std::shared_ptr<IProductInfoPopup>& notif, TControl* bg, TTileButton* productButton,
                          bool preview)
{
    IMainFrame* main = notif->mainFrame();
    if (!bg)
        if (auto* window = dynamic_cast<TComponent*>(main))
            bg = dynamic_cast<TControl*>(window->FindComponent(QStringLiteral("PanelPopupProductInfo")));
    main->popupAdd(std::static_pointer_cast<IMainPopupController>(
        TCtrlCommonBase::Create<TCtrlPopupProductInfo>(notif, bg, productButton, preview)));
}
