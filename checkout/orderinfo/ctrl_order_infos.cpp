/*
 * Runs two workflow steps that complete the order: the choice between express and standard
 * printing, and a form for the customer's name, phone and notes. Opening a step fills its controls
 * and hooks their handlers, and closing it unhooks them. Leaving forward writes to the print order
 * first, then raises the workflow's limit and moves on. A static flag outlives the form's
 * instances and tells the next opening whether the last visit ended in a placed form. The
 * registration at the end gives the workflow the factories that make both steps.
 */
#include "checkout/orderinfo/ctrl_order_infos.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/money.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/vkb_number_pad.h"
#include "shell/main/order_infos_notif.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/workflow/step_registry.h"

// Stands outside any namespace because Q_INIT_RESOURCE declares an external function and cannot be
// used inside one.
static void initOrderInfosResources()
{
    Q_INIT_RESOURCE(order_infos_steps);
}

// ------------------------------------------------------------------ base

TCtrlOrderInfosBase::TCtrlOrderInfosBase(IMainFrame* main, TControl* page) : TCtrlStepBase(main, page)
{
    // A cross-cast: it gives null when the frame's real class lacks the interface. Throwing here
    // means a half-built step never reaches the workflow.
    fNotif = dynamic_cast<ICtrlOrderInfosNotif*>(main);
    if (!fNotif)
        throw Exception(QStringLiteral("TCtrlOrderInfosBase.Create: the main frame has no order information notification"));
    fOrder = main->GetOrder();
}

TCtrlOrderInfosBase::~TCtrlOrderInfosBase()
{
    // Both pointers are borrowed from the main frame, so they are cleared and not deleted.
    fNotif = nullptr;
    fOrder = nullptr;
}

// ------------------------------------------------------------------ express

void TCtrlOrderInfosAskExpress::BindFields(TFieldBinder& b)
{
    TCtrlOrderInfosBase::BindFields(b);
    LC_BIND(b, btnStandardPrinting);
    LC_BIND(b, btnExpressPrinting);
    LC_BIND(b, lblPanelExpressOrderExpressPrice);
}

void TCtrlOrderInfosAskExpress::OnOpen(IMainFrame* main)
{
    TCtrlOrderInfosBase::OnOpen(main);
    Photographe2* shop = fMain->GetWebSvcPhotographer();
    // Without a shop record the fee counts as 0 and the step still opens.
    const TMoney fee = TMoney::FromDouble(shop ? shop->PrixExpress() : 0);
    lblPanelExpressOrderExpressPrice->SetText(
        TLangText::Format(DefaultTexts().txExpressFees.Text(), {fMain->priceToStr(fee, true)}));
    btnExpressPrinting->OnClick = [this](TComponent*) { btnExpressPrintingClick(); };
    btnStandardPrinting->OnClick = [this](TComponent*) { btnStandardPrintingClick(); };
    // Standard or express are both valid answers, so the step after is reachable as soon as this
    // one opens, before any click.
    fMain->setWorkflowStepNextMax(wsOrderInfosAskExpress);
}

void TCtrlOrderInfosAskExpress::OnClose()
{
    TCtrlOrderInfosBase::OnClose();
    // The handlers capture this step, so they must not outlast its closing. The fields start as
    // null and are tested in case they were never bound.
    if (btnExpressPrinting)
        btnExpressPrinting->OnClick = nullptr;
    if (btnStandardPrinting)
        btnStandardPrinting->OnClick = nullptr;
}

void TCtrlOrderInfosAskExpress::choose(bool express)
{
    fMain->setWorkflowStepNextMax(wsOrderInfosAskExpress);
    // Stored before the workflow moves, so the next step opens on the new value. Passing false
    // also clears an earlier express choice.
    if (fOrder)
        fOrder->SetExpressOrder(express);
    fMain->goWorkflowNext(true);
}

// ------------------------------------------------------------------ customer details

bool TCtrlCustomerDetails::fDetailsEntered = false;

void TCtrlCustomerDetails::Reset()
{
    fDetailsEntered = false;
}

bool TCtrlCustomerDetails::DetailsEntered()
{
    return fDetailsEntered;
}

void TCtrlCustomerDetails::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, GroupBoxCustomerDetails);
    LC_BIND(b, LayoutCustomerDetailsContainer);
    LC_BIND(b, LayoutCustomerDetailsName);
    LC_BIND(b, LayoutCustomerDetailsPhone);
    LC_BIND(b, LayoutCustomerDetailsNotes);
    LC_BIND(b, LayoutCustomerDetailsKeyboard);
    LC_BIND(b, LayoutCustomerDetailsBtnBar);
    LC_BIND(b, LabelCustomerDetailsName);
    LC_BIND(b, LabelCustomerDetailsPhone);
    LC_BIND(b, LabelCustomerDetailsNotes);
    LC_BIND(b, EditCustomerDetailsName);
    LC_BIND(b, EditCustomerDetailsPhone);
    LC_BIND(b, MemoCustomerDetailsNotes);
    LC_BIND(b, ButtonCustomerDetailsPlaceOrder);
}

void TCtrlCustomerDetails::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    TPrintOrder* order = fMain->GetOrder();
    // The texts are filled in before the change handlers are attached. The other way round, the
    // prefill would count as an edit and pull the workflow's limit back to this step.
    if (order) {
        EditCustomerDetailsName->SetText(order->ConsumerName());
        EditCustomerDetailsPhone->SetText(order->ConsumerPhone());
        MemoCustomerDetailsNotes->SetText(order->Comments());
    }
    const auto tracking = [this](TComponent*) { EditCustomerDetailsChangeTracking(); };
    EditCustomerDetailsName->OnChangeTracking = tracking;
    EditCustomerDetailsPhone->OnChangeTracking = tracking;
    MemoCustomerDetailsNotes->OnChangeTracking = tracking;
    ButtonCustomerDetailsPlaceOrder->OnClick = [this](TComponent*) { ButtonCustomerDetailsPlaceOrderClick(); };
    ButtonCustomerDetailsPlaceOrder->SetEnabled(false);
    fOneSubStepOnly = fMain->customerDetailMode() != cdm_NamePhoneNote;
    // After a placed form a two-part visit resumes at its second part, the phone; with one
    // sub-step it is always the name and notes.
    fSubStep = fDetailsEntered && !fOneSubStepOnly ? tss_Phone : tss_NameNotes;
    // The flag serves one opening only. Leaving without placing the form again makes the next
    // visit start at the name.
    fDetailsEntered = false;
    subStepShow();
}

void TCtrlCustomerDetails::unhook()
{
    // The cast gives the braced list a single element type; TEdit* mixed with TMemo* would not
    // compile.
    for (TEdit* edit : {EditCustomerDetailsName, EditCustomerDetailsPhone, static_cast<TEdit*>(MemoCustomerDetailsNotes)})
        if (edit)
            edit->OnChangeTracking = nullptr;
    if (ButtonCustomerDetailsPlaceOrder)
        ButtonCustomerDetailsPlaceOrder->OnClick = nullptr;
}

void TCtrlCustomerDetails::OnClose()
{
    VkbAnchorSet(nullptr);
    TCtrlStepBase::OnClose();
    unhook();
}

// Returns true when the step handled Previous itself by going back to the name. The edits keep
// their texts and nothing is written to the order.
bool TCtrlCustomerDetails::OnActionPrevious()
{
    if (!fOneSubStepOnly && fSubStep == tss_Phone) {
        fSubStep = tss_NameNotes;
        subStepShow();
        return true;
    }
    return false;
}

// Stacks the visible rows from the top, then the button bar, then the keyboard's place. With a
// phone row 50 high and a bottom margin of 10, y is 60; the bar's top margin of 20 puts the bar at
// 80. A bar 40 high without bottom margin puts the keyboard at 120, and the container is 120 plus
// the pad's height plus 25.
void TCtrlCustomerDetails::subStepShow()
{
    float y = 0;
    const auto place = [&y](TLayout* row, bool shown) {
        row->SetVisible(shown);
        if (!shown)
            return;
        row->SetPosition(TPointF(row->Position().x(), y));
        y += row->Height() + row->Margins().Bottom;
    };
    const bool phone = fSubStep == tss_Phone;
    place(LayoutCustomerDetailsName, !phone);
    place(LayoutCustomerDetailsPhone, phone);
    place(LayoutCustomerDetailsNotes, !phone);
    TBounds barMargins = LayoutCustomerDetailsBtnBar->Margins();
    barMargins.Top = phone ? kPhoneBarTopMargin : 0;
    LayoutCustomerDetailsBtnBar->SetMargins(barMargins);
    y += barMargins.Top;
    LayoutCustomerDetailsBtnBar->SetPosition(TPointF(LayoutCustomerDetailsBtnBar->Position().x(), y));
    const float c = y + LayoutCustomerDetailsBtnBar->Height() + barMargins.Bottom;
    LayoutCustomerDetailsKeyboard->SetPosition(TPointF(LayoutCustomerDetailsKeyboard->Position().x(), c));
    if (phone) {
        LayoutCustomerDetailsContainer->SetHeight(c + TVkbProvider::NumberPadHeightWithoutTabKey() + kPhoneExtraHeight);
        VkbAnchorSet(LayoutCustomerDetailsKeyboard);
    } else {
        LayoutCustomerDetailsContainer->SetHeight(c + kNameExtraHeight);
        VkbAnchorSet(nullptr);
    }
    GroupBoxCustomerDetails->Realign();
    LayoutCustomerDetailsContainer->Realign();
    // Must follow the visibility changes, because the check looks only at rows that are shown.
    fieldsCheck();
    if (phone)
        EditCustomerDetailsPhone->SetFocus();
    else
        EditCustomerDetailsName->SetFocus();
}

// Starts from "ok" and lets each shown field spoil it. The hidden phone therefore cannot block the
// name sub-step, and the notes are never required.
void TCtrlCustomerDetails::fieldsCheck()
{
    fieldCheckOkSet();
    if (LayoutCustomerDetailsName->Visible())
        setFieldStyle(LabelCustomerDetailsName, EditCustomerDetailsName, 0, 1, QString(), false);
    if (LayoutCustomerDetailsPhone->Visible())
        setFieldStyle(LabelCustomerDetailsPhone, EditCustomerDetailsPhone, 0, 1, QString(), false);
    ButtonCustomerDetailsPlaceOrder->SetEnabled(fFieldCheckOk);
}

void TCtrlCustomerDetails::EditCustomerDetailsChangeTracking()
{
    fieldsCheck();
    // Any edit, the notes included, withdraws access to later steps until the form is placed
    // again.
    fMain->setWorkflowStepMax(wsCustomerDetails);
}

void TCtrlCustomerDetails::ButtonCustomerDetailsPlaceOrderClick()
{
    // The method is public and can be called without the button, so it repeats the check.
    if (!fFieldCheckOk)
        return;
    if (!fOneSubStepOnly && fSubStep == tss_NameNotes) {
        fSubStep = tss_Phone;
        subStepShow();
        return;
    }
    // Set before the workflow moves, while this step is still the current one.
    fDetailsEntered = true;
    if (TPrintOrder* order = fMain->GetOrder()) {
        order->SetConsumerName(EditCustomerDetailsName->Text());
        // With one sub-step the phone row was never shown, but its edit still holds the text
        // loaded at opening, so the order gets its own phone back.
        order->SetConsumerPhone(EditCustomerDetailsPhone->Text());
        order->SetComments(MemoCustomerDetailsNotes->Text());
    }
    fMain->setWorkflowStepNextMax(wsCustomerDetails);
    fMain->goWorkflowNext(true);
}

// ------------------------------------------------------------------ registration

void RegisterOrderInfosSteps()
{
    initOrderInfosResources();
    RegisterStepClass(wsOrderInfosAskExpress, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlOrderInfosAskExpress>(main, static_cast<TControl*>(page));
    });
    RegisterStepClass(wsCustomerDetails, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlCustomerDetails>(main, static_cast<TControl*>(page));
    });
}
