/*
 * Offers a calibration print through one check box and closes as soon as that box changes. The
 * choice reaches the order either through the recap's check box on the main form or directly.
 * OnOpen attaches the two handlers and OnClose detaches them, as both capture this popup.
 */
#include "popups/kiosk/ctrl_popup_calibration.h"

#include "order/order/print_order.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"

TCtrlPopupCalibration::TCtrlPopupCalibration(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl)
{
}

void TCtrlPopupCalibration::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopUpCalibration);
    LC_BIND(b, chkAddCalibratingPhoto);
    LC_BIND(b, btnPopUpMsgBoxCancel);
    LC_BIND(b, LayoutPopUpCalibrationButtons);
}

void TCtrlPopupCalibration::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    chkAddCalibratingPhoto->OnChange = [this](TComponent*) { chkAddCalibratingPhotoChange(); };
    btnPopUpMsgBoxCancel->OnClick = [this](TComponent*) { Close(); };
}

void TCtrlPopupCalibration::OnClose()
{
    TCtrlPopupHard::OnClose();
    chkAddCalibratingPhoto->OnChange = nullptr;
    btnPopUpMsgBoxCancel->OnClick = nullptr;
}

void TCtrlPopupCalibration::chkAddCalibratingPhotoChange()
{
    const bool on = chkAddCalibratingPhoto->IsChecked();
    // The recap's own box sets the order's flag; without the recap's form
    // the flag is set here.
    auto* form = dynamic_cast<TComponent*>(fMain);
    // The recap's box is looked up by name at each change, and stays null when the frame is not a
    // component or has no such box.
    auto* recapBox =
        form ? dynamic_cast<TCheckBox*>(form->FindComponent(QStringLiteral("chkPanelOrderRecapConsCalibration"))) : nullptr;
    // A recap box without a handler would not pass the choice on, so that case also goes straight
    // to the order. With no order either, the popup just closes.
    if (recapBox && recapBox->OnChange)
        recapBox->SetIsChecked(on);
    else if (TPrintOrder* order = fMain->GetOrder())
        order->SetCalibrationImage(on);
    Close();
}

void TCtrlPopupCalibration::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    const float w = GroupBoxPopUpCalibration->Width();
    // The buttons need 205 to show at full size; a box 164 wide scales them to 0.8.
    const float s = w >= 205 ? 1 : w / 205;
    if (LayoutPopUpCalibrationButtons->Scale() != TPointF(s, s))
        LayoutPopUpCalibrationButtons->SetScale(TPointF(s, s));
}
