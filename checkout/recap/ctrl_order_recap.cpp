/*
 * Runs the checkout step that shows the order before it is placed, collects the delivery details
 * and either sends the order on through the workflow or has it saved on a drive. The constructor
 * gives the order a receipt, OnOpen hooks the controls and fills them from the order, and the
 * handlers write changes back. fSubStep drives the layout: a wide page shows everything at once, a
 * narrow one walks through information, delivery and summary. Both exit buttons pass through
 * stepNextCheck, which must have succeeded before OnStepNext lets the workflow move on. OnClose
 * stops the blinking, drops the order and unhooks the controls.
 */
#include "checkout/recap/ctrl_order_recap.h"

#include "checkout/receipt/receipt.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/station_clock.h"
#include "labservice/contract/records.h"
#include "order/base/connection_mode.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/prices/order_prices.h"
#include "platform/graphics/canvas.h"
#include "platform/gui/application.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/timer.h"
#include "popups/disk/ctrl_popup_save_on_disk.h"
#include "shell/main/order_infos_notif.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/workflow/step_registry.h"

#include <QDir>
#include <QLocale>
#include <algorithm>

// Kept outside the namespaces because Q_INIT_RESOURCE declares an external function, which would
// get the wrong scope and fail to link inside one.
static void initRecapResources()
{
    Q_INIT_RESOURCE(recap_steps);
}

namespace {

// The country the Japanese address form starts with: a value of the
// address record the laboratory reads, not a text shown for translation.
const QString kJapanCountry = QStringLiteral("JAPAN");

// Colours are written alpha first, so the leading FF makes both of them opaque.
constexpr TAlphaColor kBlinkOrange = 0xFFFFA500;
constexpr TAlphaColor kBlack = 0xFF000000;

// Returns an invalid QDate when the text does not match the system's short date format, so callers
// have to test isValid before they use the result.
QDate readDate(const QString& text)
{
    const QLocale locale = QLocale::system();
    return locale.toDate(text, locale.dateFormat(QLocale::ShortFormat));
}

// Uses the same short format as readDate, because the date field is filled through one and parsed
// through the other.
QString dateText(const QDate& date)
{
    const QLocale locale = QLocale::system();
    return locale.toString(date, locale.dateFormat(QLocale::ShortFormat));
}

} // namespace

// Prepares a fresh receipt unless the order already has one and is in the middle of being sent to
// the laboratory. Replacing the receipt during a sending would swap it under the transfer, so that
// one is kept.
TCtrlOrderRecap::TCtrlOrderRecap(IMainFrame* main, TControl* page) : TCtrlStepBase(main, page)
{
    fOrder = main->GetOrder();
    // Null when the main frame does not implement this interface, which is why the calibration
    // handler tests it before the call.
    fNotif = dynamic_cast<ICtrlOrderRecapNotif*>(main);
    fBlinkField = tbf_noop;
    if (fOrder && !(fOrder->sendReceipt() && fOrder->IsSentToLabInProgress())) {
        auto receipt = std::make_unique<TReceipt>(main);
        // The raw pointer is taken before the move, as receipt is empty once the order has taken
        // it over.
        TReceipt* out = receipt.get();
        fOrder->SetsendReceipt(std::move(receipt));
        // The returned amounts are discarded: the price calls are made for what they enter in the
        // receipt, which the summary later paints.
        const TOrderPrices prices(*fOrder);
        (void)prices.calcPrintPrice(nullptr, out);
        (void)prices.calcMediaSavePrice(out);
        (void)prices.calcAlbumPrice(out);
        (void)prices.calcTemplatePrice(out);
    }
}

TCtrlOrderRecap::~TCtrlOrderRecap()
{
    fNotif = nullptr;
}

// A control used by the other methods needs its line here. OnOpen, for one, dereferences these
// members without testing them for null.
void TCtrlOrderRecap::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, GroupBoxRecapOrder);
    LC_BIND(b, VertScrollBoxRecapOrderContainer);
    LC_BIND(b, LayoutRecapOrderContainer);
    LC_BIND(b, LayoutTopRecapOrder);
    LC_BIND(b, LayoutBottomRecapOrder);
    LC_BIND(b, GroupBoxRecapOrderSummary);
    LC_BIND(b, VertScrollBoxRecapOrder);
    LC_BIND(b, LayoutRecapOrder);
    LC_BIND(b, GroupBoxTopLeftRecapOrder);
    LC_BIND(b, LayoutTopLeftRecapOrderConsumer);
    LC_BIND(b, chkPanelOrderRecapConsPostDelivery);
    LC_BIND(b, CbOrderRecapAddressChoose);
    LC_BIND(b, editPanelOrderRecapConsDate);
    LC_BIND(b, lblPanelOrderRecapConsDate);
    LC_BIND(b, editPanelOrderRecapConsRef);
    LC_BIND(b, RectanglePanelOrderRecapConsComment);
    LC_BIND(b, memoPanelOrderRecapConsComment);
    LC_BIND(b, chkPanelOrderRecapConsCalibration);
    LC_BIND(b, btnCalibrationReadMore);
    LC_BIND(b, LayoutTopLeftRecapOrderKiosk);
    LC_BIND(b, editPanelOrderRecapKioskName);
    LC_BIND(b, editPanelOrderRecapKioskPhone);
    LC_BIND(b, lblPanelOrderRecapKioskPhone);
    LC_BIND(b, memoPanelOrderRecapKioskRef);
    LC_BIND(b, GroupBoxTopRightRecapOrder);
    LC_BIND(b, layoutRecapOrderAddress);
    LC_BIND(b, editLayoutRecapOrderAddressLabel);
    LC_BIND(b, editLayoutRecapOrderAddressName);
    LC_BIND(b, editLayoutRecapOrderAddressAdr1);
    LC_BIND(b, editLayoutRecapOrderAddressAdr2);
    LC_BIND(b, editLayoutRecapOrderAddressAdr3);
    LC_BIND(b, editLayoutRecapOrderAddressPostbox);
    LC_BIND(b, editLayoutRecapOrderAddressPostcode);
    LC_BIND(b, editLayoutRecapOrderAddressCity);
    LC_BIND(b, editLayoutRecapOrderAddressCountry);
    LC_BIND(b, lblLayoutRecapOrderAddressLabel);
    LC_BIND(b, lblLayoutRecapOrderAddressName);
    LC_BIND(b, lblLayoutRecapOrderAddressAdr1);
    LC_BIND(b, lblLayoutRecapOrderAddressAdr2);
    LC_BIND(b, lblLayoutRecapOrderAddressAdr3);
    LC_BIND(b, lblLayoutRecapOrderAddressPostbox);
    LC_BIND(b, lblLayoutRecapOrderAddressPostcode);
    LC_BIND(b, lblLayoutRecapOrderAddressCity);
    LC_BIND(b, lblLayoutRecapOrderAddressCountry);
    LC_BIND(b, layoutRecapOrderAddressNoForm);
    LC_BIND(b, layoutRecapOrderAddressAltShop);
    LC_BIND(b, LayoutRecapOrderAddressAltShopEdit);
    LC_BIND(b, LabelRecapOrderAddressAltShop);
    LC_BIND(b, ComboRecapOrderAddressAltShop);
    LC_BIND(b, LayoutRecapOrderAddressAltShopAddr);
    LC_BIND(b, LabelRecapOrderAddressAltShopAddr);
    LC_BIND(b, LayoutBottomRecapButtons);
    LC_BIND(b, LayoutPanelBottomRecapLeft);
    LC_BIND(b, btnPanelBottomRecapPrevious);
    LC_BIND(b, LayoutPanelBottomRecapCgu);
    LC_BIND(b, checkBoxCguAccept);
    LC_BIND(b, labelCguAccept);
    LC_BIND(b, LayoutPanelBottomRecapRight);
    LC_BIND(b, btnSaveOnMedia);
    LC_BIND(b, btnPanelBottomRecapNext);
    LC_BIND(b, TimerGuiEffect);
    LC_BIND(b, PanelPopUpCgu);
    LC_BIND(b, PanelPopupSaveOnDisk);
}

// False when there is no order. When true, OnOpen and viewModeUpdate hide the top part with the
// customer and delivery fields, and viewModeSwitch begins a narrow page directly at the summary.
bool TCtrlOrderRecap::kioskOnlyDirect() const
{
    return fMain->IsKiosk() && fOrder && fOrder->HasOnlyDirectPrintOrBurn();
}

// Shared by the code that clears the address form, locks it, fits its widths and unhooks it, so a
// field added here takes part in all four. Copying the texts into a new address record is
// separate, in btnPanelBottomRecapNextClick.
std::vector<TEdit*> TCtrlOrderRecap::addressEdits() const
{
    return {editLayoutRecapOrderAddressLabel,    editLayoutRecapOrderAddressName,    editLayoutRecapOrderAddressAdr1,
            editLayoutRecapOrderAddressAdr2,     editLayoutRecapOrderAddressAdr3,    editLayoutRecapOrderAddressPostbox,
            editLayoutRecapOrderAddressPostcode, editLayoutRecapOrderAddressCity,    editLayoutRecapOrderAddressCountry};
}

// ------------------------------------------------------------------ opening

void TCtrlOrderRecap::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    addressFieldsArrange();
    // Puts the order back to an upload each time the step opens, as saveOnDiskSend may have left
    // it set to stSave on an earlier pass.
    if (fOrder)
        fOrder->SetsendType(stUpload);

    btnPanelBottomRecapNext->OnClick = [this](TComponent*) { btnPanelBottomRecapNextClick(); };
    btnSaveOnMedia->OnClick = [this](TComponent*) { btnSaveOnMediaClick(); };
    // The false tells the handler that the user made the change, so the box decides and the order
    // follows. The call further down passes true for the opening case.
    chkPanelOrderRecapConsPostDelivery->OnChange = [this](TComponent*) { chkPanelOrderRecapConsPostDeliveryChange(false); };
    CbOrderRecapAddressChoose->OnChange = [this](TComponent*) { CbOrderRecapAddressChooseChange(); };
    ComboRecapOrderAddressAltShop->OnChange = [this](TComponent*) { ComboRecapOrderAddressAltShopChange(); };
    chkPanelOrderRecapConsCalibration->OnChange = [this](TComponent*) {
        const bool on = chkPanelOrderRecapConsCalibration->IsChecked();
        if (fOrder)
            fOrder->SetCalibrationImage(on);
        // Keeps a second check box on the main form in step with this one. It is looked up by
        // name, and when it is not found the mirroring is simply skipped.
        if (auto* form = dynamic_cast<TComponent*>(fMain))
            if (auto* mirror = dynamic_cast<TCheckBox*>(form->FindComponent(QStringLiteral("chkAddCalibratingPhoto"))))
                mirror->SetIsChecked(on);
    };
    btnCalibrationReadMore->OnClick = [this](TComponent*) {
        if (fNotif)
            fNotif->onCtrlOrderRecapCalibration();
    };
    // A click on the terms box ends the blinking that stepNextCheck starts when the terms were not
    // accepted.
    checkBoxCguAccept->OnClick = [this](TComponent*) {
        btnPanelBottomRecapNext->SetOpacity(1);
        btnSaveOnMedia->SetOpacity(1);
        blinkFieldStop();
    };
    // These are the five fields that addressCheck requires, so their marking follows the typing
    // instead of waiting for the next button.
    const auto recheck = [this](TComponent*, quint16&, QChar&, TShiftState) { addressCheck(); };
    for (TEdit* e : {editLayoutRecapOrderAddressName, editLayoutRecapOrderAddressAdr1, editLayoutRecapOrderAddressPostcode,
                     editLayoutRecapOrderAddressCity, editLayoutRecapOrderAddressCountry})
        e->OnKeyUp = recheck;
    editPanelOrderRecapConsDate->OnChange = [this](TComponent*) { editPanelOrderRecapConsDateChange(); };
    memoPanelOrderRecapConsComment->OnChangeTracking = [this](TComponent*) {
        if (fOrder)
            fOrder->SetComments(memoPanelOrderRecapConsComment->Text());
    };
    editPanelOrderRecapConsRef->OnChangeTracking = [this](TComponent*) {
        if (fOrder)
            fOrder->SetConsumerReference(editPanelOrderRecapConsRef->Text());
    };
    // The summary is painted by the receipt, not built from controls. displayOrderDetails also
    // adjusts the height of this layout to what was painted.
    LayoutRecapOrder->OnPaint = [this](TComponent*, TCanvas& canvas, const TRectF& rect) { displayOrderDetails(canvas, rect); };
    GroupBoxTopLeftRecapOrder->OnResize = [this](TComponent*) { fieldWidthsFit(); };
    GroupBoxTopRightRecapOrder->OnResize = [this](TComponent*) { fieldWidthsFit(); };

    // A kiosk has its own small set of customer fields and no button for saving on a drive. The
    // top part disappears when the order holds only direct prints or burns, since there is then
    // nothing to deliver.
    if (fMain->IsKiosk()) {
        btnSaveOnMedia->SetVisible(false);
        LayoutTopLeftRecapOrderConsumer->SetVisible(false);
        LayoutTopLeftRecapOrderKiosk->SetVisible(true);
        LayoutTopRecapOrder->SetVisible(!kioskOnlyDirect());
        if (fOrder) {
            editPanelOrderRecapKioskName->SetText(fOrder->ConsumerName());
            editPanelOrderRecapKioskPhone->SetText(fOrder->ConsumerPhone());
            memoPanelOrderRecapKioskRef->SetText(fOrder->Comments());
        }
        // The phone number is asked for in just one of the customer detail modes, so the label and
        // its field are shown or hidden together.
        if (!kioskOnlyDirect()) {
            const bool phone = fMain->customerDetailMode() == cdm_NamePhoneNote;
            editPanelOrderRecapKioskPhone->SetVisible(phone);
            lblPanelOrderRecapKioskPhone->SetVisible(phone);
        }
    } else {
        // Hidden offline because the next button itself opens the drive popup in that case, and
        // hidden in the mobile design as well.
        btnSaveOnMedia->SetVisible(!fMain->IsKzwOffline() && fMain->KZTdesign() != kztd_mobile);
        LayoutTopLeftRecapOrderConsumer->SetVisible(true);
        LayoutTopRecapOrder->SetVisible(true);
        LayoutTopLeftRecapOrderKiosk->SetVisible(false);
    }

    // Terms have to be accepted only outside a kiosk and only when the photographer has a terms
    // text. Otherwise the box is hidden and ticked, so that neither its visibility nor its state
    // can hold the order back.
    fCguToAccept = !fMain->IsKiosk() && !fMain->GetWebSvcPhotographerCgu().isEmpty();
    checkBoxCguAccept->SetVisible(fCguToAccept);
    checkBoxCguAccept->SetIsChecked(!fCguToAccept);
    labelCguAccept->SetVisible(fCguToAccept);
    labelCguAccept->SetHitTest(fCguToAccept);
    // Cleared first, so a label that needs no click keeps no handler from an earlier opening.
    labelCguAccept->OnClick = nullptr;
    if (fCguToAccept)
        labelCguAccept->OnClick = [this](TComponent*) {
            // The popup receives a pointer to this controller's notification interface that shares
            // ownership with the controller. The controller therefore stays alive as long as that
            // pointer is held.
            auto self = std::dynamic_pointer_cast<TCtrlOrderRecap>(shared_from_this());
            fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupCgu>(fMain, PanelPopUpCgu,
                                                                   std::shared_ptr<ICtrlPopupCguNotif>(self, self.get())));
        };
    btnPanelBottomRecapNext->SetOpacity(1);
    btnSaveOnMedia->SetOpacity(1);

    // Has to run before addressChoiceFill. With true it ticks the box from an order already marked
    // for postal shipping, whereas addressChoiceFill copies the box into the order and would erase
    // that choice if the box were still unticked.
    chkPanelOrderRecapConsPostDeliveryChange(true);
    addressChoiceFill();

    if (fOrder) {
        memoPanelOrderRecapConsComment->SetText(fOrder->Comments());
        editPanelOrderRecapConsRef->SetText(fOrder->ConsumerReference());
        const QDate today = TStationClock::Today();
        // A missing or past withdrawal date is moved to today, while today or later is kept. With
        // 3 May stored and 5 May as today, the order gets 5 May at midnight.
        const QDate withdrawal = fOrder->DateWithdrawal().ToQDateTime().date();
        if (!withdrawal.isValid() || today > withdrawal)
            fOrder->SetDateWithdrawal(TDateTime::FromQDateTime(QDateTime(today, QTime(0, 0))));
        editPanelOrderRecapConsDate->SetText(dateText(fOrder->DateWithdrawal().ToQDateTime().date()));
    }
    fMain->setWorkflowStepNextMax(wsOrderRecap);

    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    TBounds padding = GroupBoxRecapOrder->Padding();
    // The mobile design drops both the heading and the room kept for it at the top of the group
    // box.
    padding.Top = mobile ? 0 : 120;
    GroupBoxRecapOrder->SetPadding(padding);
    GroupBoxRecapOrder->SetText(mobile ? QString() : DefaultTexts().txCheckoutRecap.Text());
    const QString style = mobile ? QStringLiteral("GroupBoxPanelSimpleMobileStyle") : QStringLiteral("GroupBoxPanelSimpleStyle");
    if (GroupBoxRecapOrder->StyleLookup() != style)
        GroupBoxRecapOrder->SetStyleLookup(style);

    // Without a calibration image path the option is hidden and unticked, even if the order still
    // carries the setting.
    const bool calibration = !fMain->calibrationImagePath().isEmpty();
    chkPanelOrderRecapConsCalibration->SetVisible(calibration);
    btnCalibrationReadMore->SetVisible(calibration);
    chkPanelOrderRecapConsCalibration->SetIsChecked(calibration && fOrder && fOrder->CalibrationImage());
}

// The handlers capture a bare this, so they must be gone before the controller is: a control
// firing later would call into a dead object. Pointers are tested because closing may meet
// controls that were not bound.
void TCtrlOrderRecap::unhook()
{
    for (TControl* c : {static_cast<TControl*>(btnPanelBottomRecapNext), static_cast<TControl*>(btnSaveOnMedia),
                        static_cast<TControl*>(btnCalibrationReadMore), static_cast<TControl*>(checkBoxCguAccept),
                        static_cast<TControl*>(labelCguAccept)})
        if (c)
            c->OnClick = nullptr;
    for (TCheckBox* c : {chkPanelOrderRecapConsPostDelivery, chkPanelOrderRecapConsCalibration})
        if (c)
            c->OnChange = nullptr;
    // The handler goes before Clear, so emptying the list cannot run it. The emptying also matters
    // for the next opening, as deliveryLayoutUpdate fills the shop list only when it has no items.
    for (TComboBox* c : {CbOrderRecapAddressChoose, ComboRecapOrderAddressAltShop})
        if (c) {
            c->OnChange = nullptr;
            c->Clear();
        }
    for (TEdit* e : addressEdits())
        if (e)
            e->OnKeyUp = nullptr;
    if (editPanelOrderRecapConsDate)
        editPanelOrderRecapConsDate->OnChange = nullptr;
    if (memoPanelOrderRecapConsComment)
        memoPanelOrderRecapConsComment->OnChangeTracking = nullptr;
    if (editPanelOrderRecapConsRef)
        editPanelOrderRecapConsRef->OnChangeTracking = nullptr;
    if (LayoutRecapOrder)
        LayoutRecapOrder->OnPaint = nullptr;
    for (TControl* c : {static_cast<TControl*>(GroupBoxTopLeftRecapOrder), static_cast<TControl*>(GroupBoxTopRightRecapOrder)})
        if (c)
            c->OnResize = nullptr;
}

// Blinking is stopped first, because blinkFieldStop still has to restore the normal look of the
// field. The order is dropped before unhooking, so an event arriving in between finds no order and
// changes nothing.
void TCtrlOrderRecap::OnClose()
{
    blinkFieldStop();
    fOrder = nullptr;
    unhook();
    TCtrlStepBase::OnClose();
}

// Depends on fSubStep, so code that changes the sub-step calls updateTopBarInfo afterwards to have
// the title follow.
QString TCtrlOrderRecap::TopBarTitle()
{
    const TDefaultTexts& tx = DefaultTexts();
    switch (fSubStep) {
    case corss_orderInfo:
        return tx.txCheckoutInformation.Text();
    case corss_orderDelivery:
        return tx.txCheckoutDelivery.Text();
    case corss_orderRecap:
        return tx.txCheckoutSummary.Text();
    default:
        return tx.txCheckoutRecap.Text();
    }
}

// ------------------------------------------------------------------ delivery

void TCtrlOrderRecap::addressChoiceFill()
{
    CbOrderRecapAddressChoose->Clear();
    // Remembered so that the fees are recalculated at the end only if this method changed the
    // shipping state.
    const bool shippingBefore = fOrder && fOrder->PostalShipping();
    Photographe2* shop = fMain->GetWebSvcPhotographer();
    if (shop && shop->RetourDesCommandesParPoste() && fOrder) {
        Consommateur2* consumer = fMain->GetWebSvcConsumerFull();
        // Postal delivery is forced only when the customer's tariff is EurosCB and the shop makes
        // it obligatory. The box is then ticked and locked; otherwise the user may change it.
        const bool mandatory = consumer && consumer->TypeTarif() == Tarif_TypeTarif::EurosCB &&
                               shop->RetourDesCommandesParPosteObligatoire();
        if (mandatory) {
            chkPanelOrderRecapConsPostDelivery->SetIsChecked(true);
            chkPanelOrderRecapConsPostDelivery->SetEnabled(false);
        } else {
            chkPanelOrderRecapConsPostDelivery->SetEnabled(true);
        }
        fOrder->SetPostalShipping(chkPanelOrderRecapConsPostDelivery->IsChecked());
        deliveryLayoutUpdate();
        CbOrderRecapAddressChoose->SetVisible(true);
        chkPanelOrderRecapConsPostDelivery->SetVisible(true);

        const TDefaultTexts& tx = DefaultTexts();
        // The tag -1 marks the entry for a new address. Other entries carry the id of their
        // address, and later code tells the two cases apart by this tag.
        CbOrderRecapAddressChoose->AddItem(tx.txNew.Text())->SetTag(-1);
        Adresse2* home = fMain->GetWebSvcAddressHome();
        Adresse2* invoice = fMain->GetWebSvcAddressInvoice();
        if (home)
            CbOrderRecapAddressChoose->AddItem(tx.txMainAddress.Text())->SetTag(home->Id());
        if (invoice)
            CbOrderRecapAddressChoose->AddItem(tx.txInvoicingAddress.Text())->SetTag(invoice->Id());
        int unnamed = 0;
        if (TAdresseList* delivery = fMain->GetWebSvcAddressesDelivery())
            for (Adresse2* a : *delivery) {
                // The main and invoicing addresses already have entries, so a delivery address
                // with the same id is left out to avoid listing it twice.
                if ((home && a->Id() == home->Id()) || (invoice && a->Id() == invoice->Id()))
                    continue;
                // Gives unnamed addresses a running number so they can be told apart: two of them
                // become 1 and 2. The number is written into the address record, not only into the
                // list.
                if (a->Libelle().isEmpty())
                    a->SetLibelle(QString::number(++unnamed));
                TListBoxItem* item = CbOrderRecapAddressChoose->AddItem(a->Libelle());
                // Labels are customer data, so they must not be passed through translation as the
                // fixed entries are.
                item->SetAutoTranslate(false);
                item->SetTag(a->Id());
            }
        // Preselects the first real address, or the new entry if it stands alone. An address
        // already on the order wins: with tags -1, 7 and 12, a stored id of 12 gives index 2,
        // while an id that is not listed falls back to 0.
        int index = 1;
        if (CbOrderRecapAddressChoose->Count() < 2)
            index = 0;
        else if (Adresse2* addr = fOrder->PostalAddress(); addr && addr->Id() != 0) {
            index = 0;
            for (int i = 0; i < CbOrderRecapAddressChoose->Count(); ++i)
                if (CbOrderRecapAddressChoose->ListBox()->ItemByIndex(i)->Tag() == addr->Id())
                    index = i;
        }
        CbOrderRecapAddressChoose->SetItemIndex(index);
        // Called directly, so the form is filled even when setting the index brought no change.
        CbOrderRecapAddressChooseChange();
    } else {
        CbOrderRecapAddressChoose->SetVisible(false);
        chkPanelOrderRecapConsPostDelivery->SetVisible(false);
        chkPanelOrderRecapConsPostDelivery->SetIsChecked(false);
        if (fOrder)
            fOrder->SetPostalShipping(false);
        deliveryLayoutUpdate();
    }
    if (fOrder && fOrder->PostalShipping() != shippingBefore)
        updateShippingFees();
}

// Copies the box into the order, then brings the panels, the address form and the fees in line
// with it. On opening, a shipping choice already on the order is first restored to the box, so
// that the copy does not undo it.
void TCtrlOrderRecap::chkPanelOrderRecapConsPostDeliveryChange(bool fromOpen)
{
    if (!fOrder)
        return;
    if (fromOpen && fOrder->PostalShipping() && !chkPanelOrderRecapConsPostDelivery->IsChecked())
        chkPanelOrderRecapConsPostDelivery->SetIsChecked(true);
    fOrder->SetPostalShipping(chkPanelOrderRecapConsPostDelivery->IsChecked());
    CbOrderRecapAddressChoose->SetEnabled(chkPanelOrderRecapConsPostDelivery->IsChecked());
    deliveryLayoutUpdate();
    CbOrderRecapAddressChooseChange();
    updateShippingFees();
}

// Shows exactly one of three panels: the postal address form, the choice of a pickup shop, or the
// panel without a form when there are no shops to choose from.
void TCtrlOrderRecap::deliveryLayoutUpdate()
{
    if (chkPanelOrderRecapConsPostDelivery->IsChecked()) {
        layoutRecapOrderAddress->SetVisible(true);
        layoutRecapOrderAddressNoForm->SetVisible(false);
        layoutRecapOrderAddressAltShop->SetVisible(false);
        return;
    }
    layoutRecapOrderAddress->SetVisible(false);
    TAdresseList* shops = fMain->GetWebSvcAltShopAddresses();
    // With no shops listed the order must not keep an earlier choice, so its shop id is reset to
    // -1.
    if (!shops || shops->IsEmpty()) {
        if (fOrder)
            fOrder->SetAltShopID(-1);
        layoutRecapOrderAddressNoForm->SetVisible(true);
        layoutRecapOrderAddressAltShop->SetVisible(false);
        return;
    }
    layoutRecapOrderAddressNoForm->SetVisible(false);
    layoutRecapOrderAddressAltShop->SetVisible(true);
    // The list is filled once per opening. Toggling the postal box comes through here again, and a
    // refill would add the shops a second time.
    if (ComboRecapOrderAddressAltShop->Count() > 0)
        return;
    const qint32 altShop = fOrder ? fOrder->AltShopID() : -1;
    int defaultIndex = -1;
    int selected = -1;
    // Returns the index of the item just added, which the code below needs for translation,
    // default and selection.
    const auto add = [this](const QString& text, qint32 id) {
        TListBoxItem* item = ComboRecapOrderAddressAltShop->AddItem(text);
        item->SetTag(id);
        return ComboRecapOrderAddressAltShop->Count() - 1;
    };
    const bool kiosk = fMain->IsKiosk();
    if (!kiosk)
        if (Adresse2* own = fMain->GetWebSvcAddressPhotographer()) {
            const int i = add(own->Libelle(), own->Id());
            ComboRecapOrderAddressAltShop->ListBox()->ItemByIndex(i)->SetAutoTranslate(false);
            defaultIndex = 0;
            if (altShop == own->Id())
                selected = 0;
        }
    // In a kiosk the home address identifies the shop the customer is standing in. Its entry shows
    // a translated text in place of its label and becomes the default.
    Adresse2* home = kiosk ? fMain->GetWebSvcAddressHome() : nullptr;
    for (Adresse2* a : *shops) {
        const bool thisShop = home && a->Id() == home->Id();
        const int i = add(thisShop ? DefaultTexts().txThisShop.Text() : a->Libelle(), a->Id());
        if (!thisShop)
            ComboRecapOrderAddressAltShop->ListBox()->ItemByIndex(i)->SetAutoTranslate(false);
        else
            defaultIndex = i;
        if (a->Id() == altShop)
            selected = i;
    }
    // The shop stored on the order comes first, then the default. If neither exists the index is
    // -1, the order gets no shop, and stepNextCheck holds the customer here until one is chosen.
    ComboRecapOrderAddressAltShop->SetItemIndex(selected >= 0 ? selected : defaultIndex);
    ComboRecapOrderAddressAltShopChange();
}

// Fills the address form from the selected entry. A new address leaves the fields empty and
// editable, while a stored one is shown read-only and its id is put on the order at once.
void TCtrlOrderRecap::CbOrderRecapAddressChooseChange()
{
    TListBoxItem* item = CbOrderRecapAddressChoose->Selected();
    // While postal shipping is off the form is left alone and the selection is moved to index 1,
    // the first entry after the new one, so that it is ready if the box is ticked.
    if (!chkPanelOrderRecapConsPostDelivery->IsChecked() || !item) {
        if (CbOrderRecapAddressChoose->Count() > 1 && CbOrderRecapAddressChoose->ItemIndex() != 1)
            CbOrderRecapAddressChoose->SetItemIndex(1);
        return;
    }
    const qint32 tag = qint32(item->Tag());
    if (tag == -1) {
        for (TEdit* e : addressEdits()) {
            e->SetText(QString());
            e->SetReadOnly(false);
        }
        // The country field is hidden for Japanese addresses yet still required by addressCheck.
        // Filling it here keeps the check from failing on a field the user cannot see.
        if (fMain->isJapanAddressStyle())
            editLayoutRecapOrderAddressCountry->SetText(kJapanCountry);
        // Run on the emptied form so that the required fields are marked from the start.
        addressCheck();
        return;
    }
    // Gathers the same sources that addressChoiceFill listed, so that the tag of an entry can be
    // looked up in one place.
    TAdresseList all(false);
    if (TAdresseList* delivery = fMain->GetWebSvcAddressesDelivery())
        for (Adresse2* a : *delivery)
            all.Add(a);
    if (Adresse2* invoice = fMain->GetWebSvcAddressInvoice())
        all.Add(invoice);
    if (Adresse2* home = fMain->GetWebSvcAddressHome())
        all.Add(home);
    Adresse2* a = all.byId(tag);
    editLayoutRecapOrderAddressLabel->SetText(a->Libelle());
    editLayoutRecapOrderAddressName->SetText(a->Identite());
    editLayoutRecapOrderAddressAdr1->SetText(a->Rue());
    editLayoutRecapOrderAddressAdr2->SetText(a->ComplementAdresse1());
    editLayoutRecapOrderAddressAdr3->SetText(a->ComplementAdresse2());
    editLayoutRecapOrderAddressPostcode->SetText(a->CodePostal());
    editLayoutRecapOrderAddressPostbox->SetText(a->BoitePostale());
    editLayoutRecapOrderAddressCity->SetText(a->Ville());
    editLayoutRecapOrderAddressCountry->SetText(a->Pays());
    for (TEdit* e : addressEdits())
        e->SetReadOnly(true);
    addressCheck();
    if (fOrder)
        fOrder->SetPostalAddressId(tag);
}

// Puts the chosen shop on the order and shows its address. With nothing selected the shop id
// becomes -1 and the address text is cleared.
void TCtrlOrderRecap::ComboRecapOrderAddressAltShopChange()
{
    if (!fOrder)
        return;
    TListBoxItem* item = ComboRecapOrderAddressAltShop->Selected();
    if (!item) {
        fOrder->SetAltShopID(-1);
        LabelRecapOrderAddressAltShopAddr->SetText(QString());
        return;
    }
    const qint32 tag = qint32(item->Tag());
    TAdresseList* shops = fMain->GetWebSvcAltShopAddresses();
    Adresse2* a = shops ? shops->findById(tag) : nullptr;
    // The photographer's own address is offered in the list without having to be among the shops,
    // so it is tried as a second source.
    if (!a) {
        Adresse2* own = fMain->GetWebSvcAddressPhotographer();
        if (own && own->Id() == tag) {
            a = own;
        } else {
            // The tag matches no known address. The selection is removed and the method runs once
            // more; that second run finds no item, stores -1 and ends the recursion.
            ComboRecapOrderAddressAltShop->SetItemIndex(-1);
            ComboRecapOrderAddressAltShopChange();
            return;
        }
    }
    fOrder->SetAltShopID(a->Id());
    // The numbers refer to the argument list: 0 to 3 are the street, two complements and postbox,
    // 4 and 5 the postcode and city. The Japanese form puts postcode and city on the first line,
    // the other form on the last.
    const QString format = fMain->isJapanAddressStyle() ? QStringLiteral("%4:s\t%5:s\n%0:s\n%1:s\n%2:s\n%3:s")
                                                        : QStringLiteral("%0:s\n%1:s\n%2:s\n%3:s\n%4:s\t%5:s");
    LabelRecapOrderAddressAltShopAddr->SetText(TLangText::Format(
        format, {a->Rue(), a->ComplementAdresse1(), a->ComplementAdresse2(), a->BoitePostale(), a->CodePostal(), a->Ville()}));
    // A valid shop is now chosen, so the reminder started by stepNextCheck has served its purpose.
    blinkFieldStop();
}

// Text that is not a date raises a user error tied to the field and leaves the order's date as it
// was. A past date is replaced by today in both the field and the order: 3 May typed on 5 May
// becomes 5 May.
void TCtrlOrderRecap::editPanelOrderRecapConsDateChange()
{
    if (!fOrder)
        return;
    const QDate typed = readDate(editPanelOrderRecapConsDate->Text());
    if (!typed.isValid())
        throw EUser(editPanelOrderRecapConsDate,
                    TLangText::Format(DefaultTexts().txInvalidDate.Text(), {editPanelOrderRecapConsDate->Text()}));
    QDate date = typed;
    const QDate today = TStationClock::Today();
    if (date < today) {
        date = today;
        editPanelOrderRecapConsDate->SetText(dateText(today));
    }
    fOrder->SetDateWithdrawal(TDateTime::FromQDateTime(QDateTime(date, QTime(0, 0))));
}

// ------------------------------------------------------------------ checks

bool TCtrlOrderRecap::addressCheck()
{
    fieldCheckOkSet();
    setFieldStyle(lblLayoutRecapOrderAddressName, editLayoutRecapOrderAddressName, 0, 1, QString(), false);
    setFieldStyle(lblLayoutRecapOrderAddressAdr1, editLayoutRecapOrderAddressAdr1, 0, 1, QString(), false);
    setFieldStyle(lblLayoutRecapOrderAddressPostcode, editLayoutRecapOrderAddressPostcode, 0, 1, QString(), false);
    setFieldStyle(lblLayoutRecapOrderAddressCity, editLayoutRecapOrderAddressCity, 0, 1, QString(), false);
    setFieldStyle(lblLayoutRecapOrderAddressCountry, editLayoutRecapOrderAddressCountry, 0, 1, QString(), false);
    return FieldCheckOk();
}

// Returns the result for the date alone, but leaves the shared flag combined with what it held
// before. If the address had already failed, a valid date returns true here while fFieldCheckOk
// stays false.
bool TCtrlOrderRecap::dateCheck()
{
    const bool was = fFieldCheckOk;
    fieldCheckOkSet();
    setFieldStyle(lblPanelOrderRecapConsDate, editPanelOrderRecapConsDate, 0, 1, QStringLiteral("date"), false);
    const bool ok = FieldCheckOk();
    fFieldCheckOk = was && ok;
    return ok;
}

// Throws when the order may not leave the step and returns normally when it may. It runs several
// times on the way out, so fMediaSaveWarningDone keeps a question already answered from being
// asked again.
void TCtrlOrderRecap::stepNextCheck()
{
    // A pickup shop is needed unless the order has only direct prints or burns, and only while the
    // shop panel is actually on show. An id of 0 or less counts as no shop.
    if (!(fOrder && fOrder->HasOnlyDirectPrintOrBurn()) && layoutRecapOrderAddressAltShop->ParentedVisible() &&
        fOrder && fOrder->AltShopID() <= 0) {
        blinkFieldStart(tbf_altShop);
        throw EUser(ComboRecapOrderAddressAltShop, DefaultTexts().txSelectReceiveShop);
    }
    if (checkBoxCguAccept->Visible() && !checkBoxCguAccept->IsChecked()) {
        blinkFieldStart(tbf_cgu);
        throw EUser(checkBoxCguAccept, DefaultTexts().txMustAcceptTerms);
    }
    if (!fMediaSaveWarningDone) {
        if (fOrder && fOrder->HasMediaSave()) {
            // Set before the question is shown: both button handlers return at once while it is
            // true, and the loop below waits for it to clear.
            fMediaSaveWarningWait = true;
            bool ok = false;
            // The answers write to the local ok by reference. That holds because this method does
            // not go past the loop until one of the two callbacks has cleared the wait flag.
            fMain->ConfirmOkCancel(
                DefaultTexts().txMultipleStorageMediaCharge.Text(),
                [this, &ok] {
                    ok = true;
                    fMediaSaveWarningWait = false;
                    TMainThread::NotifyWaiters();
                },
                [this] {
                    fMediaSaveWarningWait = false;
                    TMainThread::NotifyWaiters();
                },
                mps_std);
            // The window's events go on meanwhile, so the customer can answer.
            while (fMediaSaveWarningWait) {
                Application().ProcessMessages();
                // Sleeps for at most 20 milliseconds between rounds so the loop does not spin, and
                // an answer ends the sleep early through NotifyWaiters.
                TMainThread::WaitUntil([this] { return !fMediaSaveWarningWait; }, std::chrono::milliseconds(20));
            }
            fMediaSaveWarningDone = ok;
            // Cancelling leaves fMediaSaveWarningDone false and unwinds the caller through the
            // exception, so nothing after the check is executed and the next press asks again.
            if (!ok)
                throw ECancel();
        } else {
            // With no media in the order there is nothing to ask, but the flag must still be set
            // because OnStepNext refuses to run without it.
            fMediaSaveWarningDone = true;
        }
    }
}

// ------------------------------------------------------------------ leaving

void TCtrlOrderRecap::saveOnMediaOpen()
{
    auto self = std::dynamic_pointer_cast<TCtrlOrderRecap>(shared_from_this());
    // The popup's callback holds a weak pointer, so an open popup does not keep this controller
    // alive. If the controller has gone by then, the callback does nothing.
    std::weak_ptr<TCtrlOrderRecap> weak = self;
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupSaveOnDisk>(fMain, PanelPopupSaveOnDisk, static_cast<TControl*>(nullptr),
                                                                  [weak] {
                                                                      if (auto recap = weak.lock())
                                                                          recap->saveOnDiskSend();
                                                                  }));
}

// Moves to the next sub-step on a narrow page. Otherwise it checks the order, writes the fields to
// it and advances the workflow, or hands over to the drive popup when working offline.
void TCtrlOrderRecap::btnPanelBottomRecapNextClick()
{
    // A second press while the media question is open would stack a second
    // question and a second nested wait.
    if (fMediaSaveWarningWait)
        return;
    // True means the press was used up within the step, either by moving to the next sub-step or
    // by a field that failed its check.
    if (OnActionNext())
        return;
    // Each new press starts a new attempt, so the media question is put again even if an earlier
    // attempt had confirmed it.
    fMediaSaveWarningDone = false;
    stepNextCheck();
    // A picture can be lost after the cart (its stick pulled during its copy):
    // the order goes out whole or not at all.
    if (fOrder)
        fOrder->CheckPictures();
    // An offline kiosk writes to a configured folder. Without one the customer picks a drive in
    // the popup, and a folder that is configured but absent stops the order with an error.
    if (fMain->KVConnectionMode() == kcm_kioskOffline) {
        const QString folder = fMain->KioskOfflinePath().trimmed();
        if (folder.isEmpty()) {
            saveOnMediaOpen();
            return;
        }
        if (!QDir(folder).exists())
            throw ESystem(TLangText::Format(DefaultTexts().txDirectoryNotFound.Text(), {fMain->KioskOfflinePath()}));
    }
    // Offline outside a kiosk there is no direct sending, so the popup takes over and
    // saveOnDiskSend finishes the job once a drive is chosen.
    if (!fMain->IsKiosk() && fMain->IsKzwOffline()) {
        saveOnMediaOpen();
        return;
    }
    if (!fOrder)
        return;
    // A new date would be a change of the order, which forgets what a
    // sending of it already did at the laboratory.
    if (!fOrder->IsSendingBegun())
        fOrder->SetDateOrder(TDateTime::FromQDateTime(TStationClock::Now()));
    fieldCheckOkSet();
    // The kiosk fields are copied without the date and address checks, which belong to the fields
    // shown outside a kiosk.
    if (fMain->IsKiosk()) {
        fOrder->SetComments(memoPanelOrderRecapKioskRef->Text());
        fOrder->SetConsumerName(editPanelOrderRecapKioskName->Text());
        fOrder->SetConsumerPhone(editPanelOrderRecapKioskPhone->Text());
    } else {
        const bool postal = chkPanelOrderRecapConsPostDelivery->IsChecked();
        bool ok = true;
        if (postal)
            ok = addressCheck();
        // dateCheck stands on the left of the && so that it runs even after a failed address
        // check. Both problems are then marked in one go.
        ok = dateCheck() && ok;
        if (!ok)
            return;
        // Only checked fields reach the order.
        fOrder->SetPostalShipping(postal);
        fOrder->SetDateWithdrawal(
            TDateTime::FromQDateTime(QDateTime(readDate(editPanelOrderRecapConsDate->Text()), QTime(0, 0))));
        fOrder->SetComments(memoPanelOrderRecapConsComment->Text());
        fOrder->SetConsumerReference(editPanelOrderRecapConsRef->Text());
        fOrder->SetCalibrationImage(chkPanelOrderRecapConsCalibration->IsChecked());
        if (postal) {
            TListBoxItem* item = CbOrderRecapAddressChoose->Selected();
            // The new entry, or no selection, builds an address from the form. Its id of -1
            // matches the tag of the new entry, so addressChoiceFill selects that entry when the
            // step is opened again.
            if (!item || item->Tag() == -1) {
                auto a = std::make_unique<Adresse2>();
                a->SetId(-1);
                a->SetLibelle(editLayoutRecapOrderAddressLabel->Text());
                a->SetIdentite(editLayoutRecapOrderAddressName->Text());
                a->SetRue(editLayoutRecapOrderAddressAdr1->Text());
                a->SetComplementAdresse1(editLayoutRecapOrderAddressAdr2->Text());
                a->SetComplementAdresse2(editLayoutRecapOrderAddressAdr3->Text());
                a->SetCodePostal(editLayoutRecapOrderAddressPostcode->Text());
                a->SetBoitePostale(editLayoutRecapOrderAddressPostbox->Text());
                a->SetVille(editLayoutRecapOrderAddressCity->Text());
                a->SetPays(editLayoutRecapOrderAddressCountry->Text());
                // Ownership of the new address passes to the order, so a is empty from here on.
                fOrder->SetPostalAddress(std::move(a));
            } else {
                fOrder->SetPostalAddressId(qint32(item->Tag()));
            }
        }
    }
    fMain->goWorkflowNext(true);
}

// Unlike the next button it goes straight to the popup once the checks pass. The order is
// completed later, in saveOnDiskSend, when the popup calls back.
void TCtrlOrderRecap::btnSaveOnMediaClick()
{
    if (fMediaSaveWarningWait)
        return;
    fMediaSaveWarningDone = false;
    stepNextCheck();
    // Saved on a drive, the order goes out whole or not at all, as when it
    // is placed.
    if (fOrder)
        fOrder->CheckPictures();
    saveOnMediaOpen();
}

// Called by the popup once a drive has been chosen. The checks are repeated because the order may
// have changed meanwhile, but the media question stays answered from the button press that opened
// the popup.
void TCtrlOrderRecap::saveOnDiskSend()
{
    stepNextCheck();
    if (!fOrder)
        return;
    // A picture may have gone while the drive was chosen.
    fOrder->CheckPictures();
    fOrder->SetDateOrder(TDateTime::FromQDateTime(TStationClock::Now()));
    // An order saved on a drive is not shipped by post from here, whatever the delivery box says.
    // OnOpen sets the send type back to an upload if the customer returns.
    fOrder->SetPostalShipping(false);
    fOrder->SetsendType(stSave);
    fMain->goWorkflowNext(true);
}

// Guards the way out: the workflow may leave this step only after stepNextCheck has passed once.
// Reaching this method by another route raises an exception instead of letting an unchecked order
// through.
void TCtrlOrderRecap::OnStepNext()
{
    if (!fMediaSaveWarningDone)
        throw Exception(QStringLiteral("TCtrlOrderRecap.OnStepNext: unexpected context"));
    stepNextCheck();
    TCtrlStepBase::OnStepNext();
}

// ------------------------------------------------------------------ summary

void TCtrlOrderRecap::displayOrderDetails(TCanvas& canvas, const TRectF& rect)
{
    try {
        auto* receipt = fOrder ? dynamic_cast<TReceipt*>(fOrder->sendReceipt()) : nullptr;
        if (!receipt)
            return;
        float height = 0;
        {
            TCanvasStateGuard guard(canvas);
            height = receipt->paintOrderRecap(canvas, rect);
        }
        // Compared first, because setting the height leads to another paint. Once the height
        // agrees, the cycle ends.
        if (LayoutRecapOrder->Height() != height)
            LayoutRecapOrder->SetHeight(height);
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TCtrlOrderRecap.displayOrderDetails"), e);
    }
}

// Recalculates the shipping part of the receipt and repaints the summary. A failure is only
// logged, so a change of delivery still goes through with the old amounts on show.
void TCtrlOrderRecap::updateShippingFees()
{
    try {
        if (auto* receipt = fOrder ? dynamic_cast<TReceipt*>(fOrder->sendReceipt()) : nullptr)
            receipt->updateShippingFees();
        LayoutRecapOrder->Repaint();
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TCtrlOrderRecap.updateShippingFees"), e);
    }
}

// ------------------------------------------------------------------ sub-steps

void TCtrlOrderRecap::viewModeSwitch(bool narrow)
{
    TCtrlOrderRecapSubStep target = corss_full;
    if (narrow)
        target = fSubStep != corss_full ? fSubStep : kioskOnlyDirect() ? corss_orderRecap : corss_orderInfo;
    // The layout is refreshed even without a change of sub-step, because the new size alone alters
    // heights and field widths.
    if (target == fSubStep) {
        viewModeUpdate(true);
        return;
    }
    LogInfo(QStringLiteral("TCtrlOrderRecap.viewModeSwitch: substep=") + QString::number(int(target)));
    fSubStep = target;
    viewModeUpdate(true);
    fMain->updateTopBarInfo();
    GroupBoxRecapOrder->Repaint();
}

// Applies fSubStep to the controls. The argument says that the call comes from a resize, in which
// case OnStepResize arranges the bottom bar itself afterwards.
void TCtrlOrderRecap::viewModeUpdate(bool fromResize)
{
    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    TBounds padding = LayoutRecapOrderContainer->Padding();
    if (mobile && (fSubStep == corss_orderInfo || fSubStep == corss_orderDelivery)) {
        VertScrollBoxRecapOrderContainer->SetShowScrollBars(true);
        VertScrollBoxRecapOrderContainer->SetViewportPosition(TPointF(0, 0));
        // Makes the content half as tall again as the visible area and pads the added part at the
        // bottom, so the fields can be scrolled upwards. With a height of 600 the content is 900
        // and the padding 300.
        const float h = VertScrollBoxRecapOrderContainer->Height();
        LayoutRecapOrderContainer->SetAlign(TAlignLayout::Top);
        LayoutRecapOrderContainer->SetHeight(1.5f * h);
        padding.Bottom = 1.5f * h - h;
    } else {
        VertScrollBoxRecapOrderContainer->SetShowScrollBars(false);
        LayoutRecapOrderContainer->SetAlign(TAlignLayout::Client);
        padding.Bottom = 0;
    }
    LayoutRecapOrderContainer->SetPadding(padding);

    const bool kiosk = fMain->IsKiosk();
    switch (fSubStep) {
    case corss_full: {
        LayoutTopRecapOrder->SetAlign(TAlignLayout::Top);
        LayoutTopRecapOrder->SetHeight(355);
        const bool top = !kioskOnlyDirect();
        LayoutTopRecapOrder->SetVisible(top);
        // With no customer details to ask for, the left box is hidden and the delivery box takes
        // the whole width.
        if (top && kiosk && fMain->customerDetailMode() == cdm_none) {
            GroupBoxTopLeftRecapOrder->SetVisible(false);
            GroupBoxTopRightRecapOrder->SetAlign(TAlignLayout::Client);
        } else {
            GroupBoxTopLeftRecapOrder->SetVisible(true);
            GroupBoxTopRightRecapOrder->SetAlign(TAlignLayout::Right);
        }
        GroupBoxTopRightRecapOrder->SetVisible(true);
        LayoutBottomRecapOrder->SetVisible(true);
        break;
    }
    case corss_orderInfo:
        LayoutBottomRecapOrder->SetVisible(false);
        LayoutTopRecapOrder->SetAlign(TAlignLayout::Client);
        LayoutTopRecapOrder->SetVisible(true);
        GroupBoxTopLeftRecapOrder->SetVisible(true);
        GroupBoxTopRightRecapOrder->SetVisible(false);
        break;
    case corss_orderDelivery:
        LayoutBottomRecapOrder->SetVisible(false);
        LayoutTopRecapOrder->SetAlign(TAlignLayout::Client);
        LayoutTopRecapOrder->SetVisible(true);
        GroupBoxTopLeftRecapOrder->SetVisible(false);
        GroupBoxTopRightRecapOrder->SetAlign(TAlignLayout::Client);
        GroupBoxTopRightRecapOrder->SetVisible(true);
        break;
    case corss_orderRecap:
        LayoutTopRecapOrder->SetVisible(false);
        LayoutBottomRecapOrder->SetVisible(true);
        LayoutBottomRecapOrder->Realign();
        break;
    default:
        throw Exception(QStringLiteral("TCtrlOrderRecap.viewModeUpdate: sub step invalid"));
    }
    fieldWidthsFit();
    const bool summary = fSubStep == corss_full || fSubStep == corss_orderRecap;
    // Read before the box is changed, so that the bottom bar is rearranged only when the terms row
    // really appears or disappears.
    const bool cguBefore = checkBoxCguAccept->Visible();
    // The terms belong next to the button that places the order, so they are shown in the full
    // view and the summary but not in the two earlier sub-steps.
    const bool cgu = summary && fCguToAccept;
    checkBoxCguAccept->SetVisible(cgu);
    labelCguAccept->SetVisible(cgu);
    btnPanelBottomRecapNext->SetText(summary ? DefaultTexts().txPlaceOrder.Text() : DefaultTexts().txNext.Text());
    if (cgu != cguBefore && !fromResize)
        bottomBarLayout(fWidth);
    LayoutRecapOrderContainer->Realign();
}

// False means there is no further sub-step and the caller must go on with the order itself. True
// means the press was dealt with here, including the case where a failed check keeps the page
// where it is.
bool TCtrlOrderRecap::OnActionNext()
{
    if (fSubStep == corss_full || fSubStep == corss_orderRecap)
        return false;
    fieldCheckOkSet();
    // The date and address checks concern the fields shown outside a kiosk, so a kiosk passes from
    // one sub-step to the next without them.
    const bool account = !fMain->IsKiosk();
    if (fSubStep == corss_orderInfo) {
        if (account && !dateCheck())
            return true;
        fSubStep = corss_orderDelivery;
    } else {
        if (account && chkPanelOrderRecapConsPostDelivery->IsChecked() && !addressCheck())
            return true;
        fSubStep = corss_orderRecap;
    }
    viewModeUpdate(false);
    fMain->updateTopBarInfo();
    return true;
}

// Steps back from summary to delivery to information. False leaves the action to the caller, as
// there is no earlier sub-step to show.
bool TCtrlOrderRecap::OnActionPrevious()
{
    if (!hasActionPrevious() || fSubStep == corss_orderInfo)
        return false;
    fSubStep = fSubStep == corss_orderDelivery ? corss_orderInfo : corss_orderDelivery;
    viewModeUpdate(false);
    fMain->updateTopBarInfo();
    return true;
}

// ------------------------------------------------------------------ layout

void TCtrlOrderRecap::OnStepResize(TControl* tabControl)
{
    TCtrlStepBase::OnStepResize(tabControl);
    if (!tabControl || !LayoutTopRecapOrder)
        return;
    const float w = tabControl->Width();
    const float h = tabControl->Height();
    // Kept for viewModeUpdate, which may have to rearrange the bottom bar later without a resize
    // to supply the width.
    fWidth = w;
    viewModeSwitch(w <= kNarrowWidth);
    const bool full = fSubStep == corss_full;
    const float refW = full ? 1150 : 400;
    const float refH = full ? 700 : 400;
    // Shrinks the top part when the page is below the reference size and does not enlarge it
    // beyond 1. In the full view a page of 920 by 700 gives the smaller of 0.8 and 1, so 0.8.
    const float s = (w < refW || h < refH) ? std::min(w / refW, h / refH) : 1.0f;
    if (LayoutTopRecapOrder->Scale().x() != s || LayoutTopRecapOrder->Scale().y() != s) {
        LayoutTopRecapOrder->SetScale(TPointF(s, s));
        GroupBoxRecapOrder->Realign();
    }
    TBounds summary = LayoutBottomRecapOrder->Margins();
    // Centres a summary 600 wide in the full view when there is room: a width of 1600 leaves 500
    // on each side. In other cases a margin of 10 is used.
    summary.Left = summary.Right = (full && w >= fMain->limitToZoom(640)) ? (w - 600) / 2 : 10;
    LayoutBottomRecapOrder->SetMargins(summary);

    const bool left = GroupBoxTopLeftRecapOrder->Visible();
    const bool right = GroupBoxTopRightRecapOrder->Visible();
    TBounds lm = GroupBoxTopLeftRecapOrder->Margins();
    TBounds rm = GroupBoxTopRightRecapOrder->Margins();
    if (!full || (!left && !right)) {
        lm.Left = lm.Right = rm.Left = rm.Right = 5;
    } else if (left && right) {
        // Dividing by s converts the page width to the units inside the scaled layout. At width
        // 1600 and scale 1 the outer margins are 190 and the right box is 610 wide; at 920 and 0.8
        // the margin is 0 and the box 575.
        const float m = std::max(0.0f, (w / s - 1200) / 2 - 10);
        lm.Left = m;
        lm.Right = 5;
        rm.Left = 5;
        rm.Right = m;
        GroupBoxTopRightRecapOrder->SetWidth((w / s - 2 * m) / 2);
    } else {
        // A single visible box is centred at a width of 600. The hidden one gets plain margins, so
        // that no wide margin is left over when it is shown again.
        const float m = std::max(0.0f, (w / s - 600) / 2);
        TBounds& shown = left ? lm : rm;
        TBounds& hidden = left ? rm : lm;
        shown.Left = shown.Right = m;
        hidden.Left = hidden.Right = 5;
    }
    GroupBoxTopLeftRecapOrder->SetMargins(lm);
    GroupBoxTopRightRecapOrder->SetMargins(rm);
    for (TLayout* l : {LayoutRecapOrderAddressAltShopEdit, LayoutRecapOrderAddressAltShopAddr}) {
        TBounds m = l->Margins();
        m.Left = m.Right = full ? 60 : 5;
        l->SetMargins(m);
    }
    bottomBarLayout(w);
}

// Places the buttons and the terms in one row if they fit, or in two rows if not. Visibility of
// the terms and save controls must be final before the call, since it decides how many columns are
// needed.
void TCtrlOrderRecap::bottomBarLayout(float w)
{
    if (w <= 0)
        return;
    // Below a width of 430 the whole bar is scaled down: a page 344 wide gives 0.8.
    const float b = w < 430 ? w / 430 : 1.0f;
    LayoutBottomRecapButtons->SetScale(TPointF(b, b));
    const bool cgu = checkBoxCguAccept->Visible();
    const bool save = btnSaveOnMedia->Visible();
    // Both extras need 900 for a single row and one of them needs 700. With neither, the two
    // remaining buttons stay in one row at whatever width.
    const bool oneRow = (cgu && save && w >= 900) || (cgu != save && w >= 700) || (!cgu && !save);
    if (oneRow) {
        LayoutBottomRecapButtons->SetHeight(55);
        const int n = cgu && save ? 4 : (cgu || save) ? 3 : 2;
        // The row is shared among n columns, with 200 as the upper limit. At width 900 with four
        // columns the share of 217.5 is cut to 200; at 330 with two columns it stays 150.
        const float d = std::min((w - 30) / n, 200.0f);
        LayoutPanelBottomRecapLeft->SetAlign(TAlignLayout::Client);
        btnPanelBottomRecapPrevious->SetAlign(TAlignLayout::Left);
        btnPanelBottomRecapPrevious->SetWidth(d);
        btnPanelBottomRecapPrevious->SetMargins(TBounds{0, 0, 5, 0});
        LayoutPanelBottomRecapCgu->SetAlign(TAlignLayout::Client);
        LayoutPanelBottomRecapCgu->SetMargins(TBounds{w >= 900 ? 50.0f : 5.0f, 0, 0, 0});
        LayoutPanelBottomRecapRight->SetAlign(TAlignLayout::Right);
        LayoutPanelBottomRecapRight->SetWidth(save ? 2 * d + 10 : d + 5);
        btnSaveOnMedia->SetAlign(TAlignLayout::Left);
        btnSaveOnMedia->SetWidth(d);
        btnSaveOnMedia->SetMargins(TBounds{0, 0, 5, 0});
        btnPanelBottomRecapNext->SetAlign(TAlignLayout::Right);
        btnPanelBottomRecapNext->SetWidth(d);
        btnPanelBottomRecapNext->SetMargins(TBounds{5, 0, 0, 0});
    } else {
        LayoutBottomRecapButtons->SetHeight(100);
        // Half of the width less 50, divided by b because the bar itself is scaled. A width of 600
        // gives 275, and 344 gives 147 / 0.8 = 183.75.
        const float part = (w - 50) / 2 / b;
        LayoutPanelBottomRecapLeft->SetAlign(TAlignLayout::Left);
        LayoutPanelBottomRecapLeft->SetWidth(part);
        LayoutPanelBottomRecapRight->SetAlign(TAlignLayout::Right);
        LayoutPanelBottomRecapRight->SetWidth(part);
        for (TControl* c : {static_cast<TControl*>(btnPanelBottomRecapPrevious), static_cast<TControl*>(btnSaveOnMedia)}) {
            c->SetAlign(TAlignLayout::Top);
            c->SetHeight(35);
            c->SetMargins(TBounds{0, 0, 0, 5});
        }
        LayoutPanelBottomRecapCgu->SetAlign(TAlignLayout::Bottom);
        LayoutPanelBottomRecapCgu->SetHeight(35);
        btnPanelBottomRecapNext->SetHeight(35);
        if (save) {
            btnPanelBottomRecapNext->SetAlign(TAlignLayout::Bottom);
            LayoutPanelBottomRecapCgu->SetMargins(TBounds{0, 5, 0, 0});
        } else {
            btnPanelBottomRecapNext->SetAlign(TAlignLayout::Top);
            // The negative right margin lets the terms row extend beyond its own half, into the
            // space that is free without the save button. At width 600 it is -(600 - 275 - 30) =
            // -295.
            LayoutPanelBottomRecapCgu->SetMargins(TBounds{0, 5, -(w - part - 30) / b, 0});
        }
    }
    LayoutBottomRecapButtons->Realign();
}

// Stretches the fields to the right edge of their box, leaving 20 free and going no narrower than
// 50. In a box 400 wide, a field starting at 130 becomes 250 wide.
void TCtrlOrderRecap::fieldWidthsFit()
{
    const auto fit = [](TControl* box, const std::vector<TControl*>& fields) {
        if (!box)
            return;
        for (TControl* f : fields)
            if (f)
                f->SetWidth(std::max(50.0f, float(box->Width() - f->Position().x() - 20)));
    };
    fit(GroupBoxTopLeftRecapOrder, {CbOrderRecapAddressChoose, editPanelOrderRecapConsDate, editPanelOrderRecapConsRef,
                                    RectanglePanelOrderRecapConsComment});
    std::vector<TControl*> address;
    for (TEdit* e : addressEdits())
        address.push_back(e);
    fit(GroupBoxTopRightRecapOrder, address);
}

// Stacks the address rows in the order customary for the address style and numbers the tab order
// to match. Rows begin at 72 and lie 32 apart, so the ninth one sits at 328.
void TCtrlOrderRecap::addressFieldsArrange()
{
    fAddrCtrlTabOrder = 2;
    fAddrCtrlPosY = 72;
    const auto place = [this](TLabel* label, TEdit* edit) {
        label->SetPosition(TPointF(label->Position().x(), fAddrCtrlPosY));
        edit->SetPosition(TPointF(edit->Position().x(), fAddrCtrlPosY));
        edit->SetTabOrder(fAddrCtrlTabOrder);
        ++fAddrCtrlTabOrder;
        fAddrCtrlPosY += 32;
    };
    place(lblLayoutRecapOrderAddressLabel, editLayoutRecapOrderAddressLabel);
    place(lblLayoutRecapOrderAddressName, editLayoutRecapOrderAddressName);
    // The Japanese form puts postcode and city before the street and has no country row. That
    // field is hidden, and CbOrderRecapAddressChooseChange fills it for a new address.
    const bool japan = fMain->isJapanAddressStyle();
    if (japan) {
        place(lblLayoutRecapOrderAddressPostcode, editLayoutRecapOrderAddressPostcode);
        place(lblLayoutRecapOrderAddressCity, editLayoutRecapOrderAddressCity);
        place(lblLayoutRecapOrderAddressAdr1, editLayoutRecapOrderAddressAdr1);
        place(lblLayoutRecapOrderAddressAdr2, editLayoutRecapOrderAddressAdr2);
        place(lblLayoutRecapOrderAddressAdr3, editLayoutRecapOrderAddressAdr3);
        place(lblLayoutRecapOrderAddressPostbox, editLayoutRecapOrderAddressPostbox);
    } else {
        place(lblLayoutRecapOrderAddressAdr1, editLayoutRecapOrderAddressAdr1);
        place(lblLayoutRecapOrderAddressAdr2, editLayoutRecapOrderAddressAdr2);
        place(lblLayoutRecapOrderAddressAdr3, editLayoutRecapOrderAddressAdr3);
        place(lblLayoutRecapOrderAddressPostbox, editLayoutRecapOrderAddressPostbox);
        place(lblLayoutRecapOrderAddressPostcode, editLayoutRecapOrderAddressPostcode);
        place(lblLayoutRecapOrderAddressCity, editLayoutRecapOrderAddressCity);
        place(lblLayoutRecapOrderAddressCountry, editLayoutRecapOrderAddressCountry);
    }
    lblLayoutRecapOrderAddressCountry->SetVisible(!japan);
    editLayoutRecapOrderAddressCountry->SetVisible(!japan);
}

// ------------------------------------------------------------------ blinking

void TCtrlOrderRecap::blinkFieldStart(TBlinkField field)
{
    blinkFieldStop();
    fBlinkField = field;
    fTimerGuiEffectCount = kBlinkSteps;
    // Odd steps show the highlight, so starting at 1 and applying the look right away makes the
    // field light up without waiting for the first tick.
    fTimerGuiEffectStep = 1;
    blinkLookApply();
    TimerGuiEffect->SetInterval(kBlinkInterval);
    TimerGuiEffect->OnTimer = [this](TComponent*) { blinkTick(); };
    TimerGuiEffect->SetEnabled(true);
}

void TCtrlOrderRecap::blinkTick()
{
    if (fTimerGuiEffectCount > 0) {
        // The count stands still while a popup is shown, so the reminder is not used up behind it.
        // The step still advances, and the field keeps blinking.
        if (!fMain->popupShownGet(0))
            --fTimerGuiEffectCount;
        ++fTimerGuiEffectStep;
        blinkLookApply();
    }
    if (fTimerGuiEffectCount <= 0)
        blinkFieldStop();
}

// May be called at any moment, as it does nothing when no field is blinking. Several handlers and
// OnClose rely on that.
void TCtrlOrderRecap::blinkFieldStop()
{
    if (fBlinkField == tbf_noop)
        return;
    if (TimerGuiEffect) {
        TimerGuiEffect->SetEnabled(false);
        TimerGuiEffect->OnTimer = nullptr;
    }
    fTimerGuiEffectCount = 0;
    // Step 0 is even, so the next call paints the normal look. fBlinkField is reset only after it,
    // because blinkLookApply uses it to find the controls.
    fTimerGuiEffectStep = 0;
    blinkLookApply();
    fBlinkField = tbf_noop;
}

void TCtrlOrderRecap::blinkLookApply()
{
    const bool on = fTimerGuiEffectStep % 2 == 1;
    if (fBlinkField == tbf_cgu) {
        checkBoxCguAccept->SetFontColor(on ? kBlinkOrange : kBlack);
        labelCguAccept->SetFontColor(on ? kBlinkOrange : kBlack);
    } else if (fBlinkField == tbf_altShop) {
        LabelRecapOrderAddressAltShop->SetStyleLookup(on ? QStringLiteral("lblFieldRequiredStyle")
                                                         : QStringLiteral("lblFieldStyle"));
    }
}

// ------------------------------------------------------------------ terms

void TCtrlOrderRecap::onCtrlPopupCguAgree()
{
    checkBoxCguAccept->SetIsChecked(true);
}

void TCtrlOrderRecap::onCtrlPopupCguDisagree()
{
    checkBoxCguAccept->SetIsChecked(false);
}

// Has to run before the workflow first needs this step. The resources are initialised first, so
// they are in place by the time a step or the drive popup is created.
void RegisterOrderRecapStep()
{
    initRecapResources();
    RegisterSaveOnDiskPopup();
    RegisterStepClass(wsOrderRecap, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlOrderRecap>(main, static_cast<TControl*>(page));
    });
}
