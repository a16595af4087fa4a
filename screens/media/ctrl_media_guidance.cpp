/*
 * Runs the steps that tell a customer how to connect a stick, card, disc or phone. The common base
 * binds the controls, watches for device changes while a step is open and moves the workflow on
 * when the data source accepts one; derived steps fill in their texts, pictures and button
 * handlers through guidanceOpen() and undo handlers in guidanceClose(). Resizing scales the
 * drawing to the tab. The Bluetooth steps add a blinking status line driven by the service's
 * callbacks, and the phone chosen earlier is read from the shared workflow data.
 */
#include "screens/media/ctrl_media_guidance.h"

#include "catalog/config/config.h"
#include "foundation/texts/default_texts.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "sources/media/workflow_data_source.h"

#include <algorithm>

// ------------------------------------------------------------------ base

void TCtrlMediaGuidanceBase::BindFields(TFieldBinder& b)
{
    // The base call binds the three documents that phonePicture() hands out, so each derived step
    // has to keep it.
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, svgDocAppleIphone5);
    LC_BIND(b, svgDocAndroidPhone);
    LC_BIND(b, svgDocWindowsPhone);
}

// Needs a step that is already owned by a shared_ptr; shared_from_this() throws otherwise, so this
// cannot be used in a constructor.
std::shared_ptr<TCtrlMediaGuidanceBase> TCtrlMediaGuidanceBase::self()
{
    return std::static_pointer_cast<TCtrlMediaGuidanceBase>(shared_from_this());
}

TRSFmxSVGDocument* TCtrlMediaGuidanceBase::phonePicture()
{
    switch (WorkflowData<TWorkflowDataSource>()->photoSourcePhone()) {
    case psp_iphone:
        return svgDocAppleIphone5;
    case psp_android:
        return svgDocAndroidPhone;
    case psp_windows:
        return svgDocWindowsPhone;
    }
    // Reached only for a value outside the three cases, which then gets the Android picture
    // instead of none.
    return svgDocAndroidPhone;
}

void TCtrlMediaGuidanceBase::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    fMain->EventObserverRegister(self(), moe_devices);
    fObserving = true;
    // Comes last, so a derived step fills its controls when the base is open and device changes
    // are already observed.
    guidanceOpen();
}

void TCtrlMediaGuidanceBase::OnClose()
{
    // The flag keeps registering and unregistering in pairs: a second close, or one without an
    // open, unregisters nothing.
    if (fObserving) {
        fMain->EventObserverUnregister(self(), moe_devices);
        fObserving = false;
    }
    TCtrlStepBase::OnClose();
    guidanceClose();
}

void TCtrlMediaGuidanceBase::EventObserved(TMainObservedEvent, void* data)
{
    // The pointer arrives untyped, so the sender of moe_devices must pass exactly an
    // IKVfsMediaRoot pointer. The data source decides whether the change matters; others leave the
    // step where it is.
    if (WorkflowData<TWorkflowDataSource>()->OnDevicesChangesDetected(static_cast<IKVfsMediaRoot*>(data)))
        fMain->goWorkflowNext(true);
}

// The smaller ratio keeps the whole drawing inside the area with its proportions. An area of 800 x
// 600 and a drawing of 400 x 400 give min(2, 1.5) = 1.5. An empty side gives 1, which also avoids
// a division by zero.
float TCtrlMediaGuidanceBase::GuidanceScale(const QSizeF& area, const QSizeF& drawing)
{
    if (drawing.width() <= 0 || drawing.height() <= 0 || area.width() <= 0 || area.height() <= 0)
        return 1;
    return float(std::min(area.width() / drawing.width(), area.height() / drawing.height()));
}

void TCtrlMediaGuidanceBase::guidanceFit()
{
    TLayout* layout = guidanceLayout();
    if (!layout)
        return;
    // The scale goes back to 1 before the size is read, so each fit starts from the plain drawing
    // and not from the previous factor.
    layout->SetScale(TPointF(1, 1));
    const float factor = GuidanceScale(fszFrm, QSizeF(layout->Width(), layout->Height()));
    layout->SetScale(TPointF(factor, factor));
    layout->Realign();
}

void TCtrlMediaGuidanceBase::OnStepResize(TControl* tabControl)
{
    if (!tabControl)
        return;
    const QSizeF size(tabControl->Width(), tabControl->Height());
    // An unchanged size ends here, which also keeps the realign below from repeating the work.
    if (size == fszFrm)
        return;
    // Stored before the fit, because guidanceFit() takes the area from this field.
    fszFrm = size;
    guidanceFit();
    tabControl->Realign();
}

// ------------------------------------------------------------------ sticks, cards, discs

void TCtrlMediaGuidanceUsb::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, LayoutUsb);
    LC_BIND(b, ButtonUsbConnected);
}

void TCtrlMediaGuidanceCameraCard::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, LayoutCameraCard);
    LC_BIND(b, ButtonCameraCardInserted);
}

void TCtrlMediaGuidanceDisc::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, LayoutDisc);
    LC_BIND(b, ButtonDiscInserted);
}

// ------------------------------------------------------------------ phone by cable

void TCtrlMediaGuidanceUsbPhone::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, LayoutUsbPhone);
    LC_BIND(b, ButtonUsbPhoneApple);
    LC_BIND(b, ButtonUsbPhoneAndroid);
    LC_BIND(b, svgImgPhone8);
    LC_BIND(b, LayoutUsbPhoneAndroidMTPexp);
    LC_BIND(b, TextUsbIphoneSubtitle);
    LC_BIND(b, TextUsbIphoneExplanation);
    LC_BIND(b, TextUsbAndroidSubtitle);
    LC_BIND(b, LayoutUsbPhoneIphone);
    LC_BIND(b, LayoutUsbPhoneAndroid);
}

void TCtrlMediaGuidanceUsbPhone::guidanceOpen()
{
    const TPhotoSourcePhone phone = WorkflowData<TWorkflowDataSource>()->photoSourcePhone();
    const bool iphone = phone == psp_iphone;
    svgImgPhone8->SetSVGDocument(phonePicture());
    // The parts do not split evenly between the phones. A Windows phone gets the Android layout,
    // as it is not an iPhone, but neither the MTP explanation nor the Android subtitle, which ask
    // for psp_android itself.
    LayoutUsbPhoneAndroidMTPexp->SetVisible(phone == psp_android);
    LayoutUsbPhoneIphone->SetVisible(iphone);
    LayoutUsbPhoneAndroid->SetVisible(!iphone);
    TextUsbIphoneExplanation->SetVisible(iphone);
    TextUsbIphoneSubtitle->SetVisible(iphone);
    TextUsbAndroidSubtitle->SetVisible(phone == psp_android);
}

// ------------------------------------------------------------------ the phone app

void TCtrlMediaGuidanceAppInstall::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, LayoutAppInstall);
    LC_BIND(b, ButtonAppInstalled);
    LC_BIND(b, TextAppInstallTitle);
    LC_BIND(b, TextSearchVandrelApp);
    LC_BIND(b, svgImgPhone1);
    LC_BIND(b, svgImgPhone2);
}

void TCtrlMediaGuidanceAppInstall::guidanceOpen()
{
    const TDefaultTexts& tx = DefaultTexts();
    svgImgPhone1->SetSVGDocument(phonePicture());
    svgImgPhone2->SetSVGDocument(phonePicture());
    switch (WorkflowData<TWorkflowDataSource>()->photoSourcePhone()) {
    case psp_iphone:
        TextAppInstallTitle->SetText(tx.txDownloadAppFromAppStore.Text());
        TextSearchVandrelApp->SetText(tx.txSearchVandrelInAppStore.Text());
        break;
    case psp_android:
        TextAppInstallTitle->SetText(tx.txDownloadAppFromPlayStore.Text());
        TextSearchVandrelApp->SetText(tx.txSearchVandrelInPlayStore.Text());
        break;
    case psp_windows:
        // The form's own wording: no store is named, and none left from a phone seen before.
        TextAppInstallTitle->SetText(tx.txDownloadApp.Text());
        TextSearchVandrelApp->SetText(tx.txSearchVandrel.Text());
        break;
    }
    // The handler holds a bare pointer to this step, so guidanceClose() must clear it before the
    // button could call a step that is gone.
    ButtonAppInstalled->OnClick = [this](TComponent*) {
        fMain->goWorkflowStep(wsMediaGuidanceWifiConnection, true, true);
    };
}

void TCtrlMediaGuidanceAppInstall::guidanceClose()
{
    ButtonAppInstalled->OnClick = nullptr;
}

void TCtrlMediaGuidanceWifiConnection::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, LayoutWifiConnection);
    LC_BIND(b, ButtonWifiConnectionConnected);
    LC_BIND(b, svgImgPhone3);
    LC_BIND(b, svgImgPhone4);
    LC_BIND(b, svgImgPhone5);
    LC_BIND(b, TextWifiNetworkName);
    LC_BIND(b, TextWifiNetworkPassword);
}

void TCtrlMediaGuidanceWifiConnection::guidanceOpen()
{
    for (TRSSVGImage* phone : {svgImgPhone3, svgImgPhone4, svgImgPhone5})
        phone->SetSVGDocument(phonePicture());
    // Shown as the station's settings have them; nothing built in.
    auto* cfg = dynamic_cast<TConfig*>(fMain->Config());
    // A configuration of another type gives empty texts, which also replace whatever the controls
    // showed before.
    TextWifiNetworkName->SetText(cfg ? cfg->WifiNetworkName() : QString());
    TextWifiNetworkPassword->SetText(cfg ? cfg->WifiNetworkPassword() : QString());
    ButtonWifiConnectionConnected->OnClick = [this](TComponent*) {
        // The choice is read at the click, not at the open. A choice other than AirPrint or the
        // app leaves the customer on this step.
        switch (WorkflowData<TWorkflowDataSource>()->photoSourcePhoneChoice()) {
        case pspc_airPrint:
            fMain->goWorkflowStep(wsMediaGuidanceAirPrintSend, true, true);
            break;
        case pspc_app:
            fMain->goWorkflowStep(wsMediaGuidanceAppSend, true, true);
            break;
        default:
            break;
        }
    };
}

void TCtrlMediaGuidanceWifiConnection::guidanceClose()
{
    ButtonWifiConnectionConnected->OnClick = nullptr;
}

void TCtrlMediaGuidanceAppSend::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, LayoutAppSend);
    LC_BIND(b, svgImgPhone6);
    LC_BIND(b, svgImgPhone7);
}

void TCtrlMediaGuidanceAppSend::guidanceOpen()
{
    svgImgPhone6->SetSVGDocument(phonePicture());
    svgImgPhone7->SetSVGDocument(phonePicture());
}

void TCtrlMediaGuidanceAirPrintSend::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, LayoutAirPrintSend);
    LC_BIND(b, ButtonAirPrintSendContinue);
    LC_BIND(b, TextAirPrintPrinterName);
}

void TCtrlMediaGuidanceAirPrintSend::guidanceOpen()
{
    auto* cfg = dynamic_cast<TConfig*>(fMain->Config());
    TextAirPrintPrinterName->SetText(cfg ? cfg->AirPrintPrinterName() : QString());
}

// ------------------------------------------------------------------ Bluetooth

void TCtrlMediaGuidanceBluetoothBase::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBase::BindFields(b);
    LC_BIND(b, TimerGuiEffect);
}

void TCtrlMediaGuidanceBluetoothBase::statusBlinkStart()
{
    // Progress callbacks come here again and again. Without this return each would restart the 200
    // ms interval, and frequent ones could keep the label from ever changing colour.
    if (TimerGuiEffect->Enabled() && TimerGuiEffect->OnTimer)
        return;
    TimerGuiEffect->SetEnabled(false);
    statusLabel()->SetFontColor(kBlinkOrange);
    TimerGuiEffect->SetInterval(200);
    TimerGuiEffect->OnTimer = [this](TComponent*) {
        TLabel* label = statusLabel();
        // Black turns to orange and any other colour to black, so a full blink takes two ticks,
        // 400 ms.
        label->SetFontColor(label->FontColor() == kBlinkBlack ? kBlinkOrange : kBlinkBlack);
    };
    TimerGuiEffect->SetEnabled(true);
}

void TCtrlMediaGuidanceBluetoothBase::statusBlinkStop()
{
    TimerGuiEffect->SetEnabled(false);
    // The handler also marks the blink as running for statusBlinkStart(), so it is cleared along
    // with the timer. The label ends in black whichever colour the last tick left.
    TimerGuiEffect->OnTimer = nullptr;
    statusLabel()->SetFontColor(kBlinkBlack);
}

void TCtrlMediaGuidanceBluetoothBase::OnOpen(IMainFrame* main)
{
    TCtrlMediaGuidanceBase::OnOpen(main);
    // Called directly, so the device name and PIN are filled at the open without waiting for the
    // service to report.
    OnServiceReady();
    phonePicturesSet();
}

void TCtrlMediaGuidanceBluetoothBase::OnClose()
{
    TCtrlMediaGuidanceBase::OnClose();
    statusBlinkStop();
}

void TCtrlMediaGuidanceBluetoothBase::OnRecvConnecStart(TBluetoothServiceBase*)
{
    statusLabel()->SetText(DefaultTexts().txBluetoothConnectionStarted.Text());
    statusBlinkStart();
}

void TCtrlMediaGuidanceBluetoothBase::OnRecvFileStart(TBluetoothServiceBase*, const QString&, qint32)
{
    statusLabel()->SetText(DefaultTexts().txBluetoothReceptionStarted.Text());
    statusBlinkStart();
}

void TCtrlMediaGuidanceBluetoothBase::OnRecvFileProgress(TBluetoothServiceBase*, const QString&, qint32, qint32)
{
    const QString text = DefaultTexts().txBluetoothReceptionStarted.Text();
    // Progress may be the first callback seen here, so it sets the text too, but only when it
    // differs.
    if (statusLabel()->Text() != text)
        statusLabel()->SetText(text);
    statusBlinkStart();
}

void TCtrlMediaGuidanceBluetoothBase::OnRecvFileEnd(TBluetoothServiceBase*, const QString&, qint32)
{
    // Set before moving on, so the next step already finds Bluetooth as the source.
    WorkflowData<TWorkflowDataSource>()->SetphotoSourceChoice(psc_bluetooth);
    fMain->goWorkflowNext(true);
}

void TCtrlMediaGuidanceBluetoothBase::OnRecvConnecEnd(TBluetoothServiceBase*)
{
    statusBlinkStop();
    // A connection can end after it has failed; the error text is then kept, while any other
    // status is cleared.
    if (statusLabel()->Text() != DefaultTexts().txBluetoothError.Text())
        statusLabel()->SetText(QString());
}

bool TCtrlMediaGuidanceBluetoothBase::OnRecvConnecError(TBluetoothServiceBase*, const std::exception& error)
{
    statusBlinkStop();
    statusLabel()->SetText(DefaultTexts().txBluetoothError.Text());
    fMain->ShowEx(error, nullptr);
    return true;
}

void TCtrlMediaGuidanceBluetoothBase::OnServiceError(const std::exception& error)
{
    // The step is left first, so the message appears after the workflow has gone back.
    fMain->goWorkflowPrevious(true);
    fMain->ShowEx(error, nullptr);
}

void TCtrlMediaGuidanceBluetoothBase::OnServiceReady()
{
    statusBlinkStop();
    statusLabel()->SetText(QString());
    deviceNameText()->SetText(fMain->BluetoothDeviceId());
    const QString pwd = fMain->BluetoothDevicePwd();
    // With no PIN set, its title is hidden too, so no caption stands without a value.
    pinTitleLabel()->SetVisible(!pwd.isEmpty());
    pinText()->SetVisible(!pwd.isEmpty());
    pinText()->SetText(pwd);
}

void TCtrlMediaGuidanceBluetooth::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBluetoothBase::BindFields(b);
    LC_BIND(b, LabelBluetoothStatusPD);
    LC_BIND(b, TextBluetoothNamePD);
    LC_BIND(b, LabelBluetoothPinTitlePD);
    LC_BIND(b, TextBluetoothPinPD);
    LC_BIND(b, LayoutBluetoothPD);
    LC_BIND(b, svgImgPhoneBt1PD);
    LC_BIND(b, svgImgPhoneBt2PD);
    LC_BIND(b, svgImgPhoneBt3PD);
}

void TCtrlMediaGuidanceBluetooth::phonePicturesSet()
{
    // The drawing's own phone stands for an iPhone.
    const TPhotoSourcePhone phone = WorkflowData<TWorkflowDataSource>()->photoSourcePhone();
    if (phone == psp_iphone)
        return;
    for (TRSSVGImage* img : {svgImgPhoneBt1PD, svgImgPhoneBt2PD, svgImgPhoneBt3PD})
        img->SetSVGDocument(phonePicture());
}

void TCtrlMediaGuidanceBluetoothPhoneUnknown::BindFields(TFieldBinder& b)
{
    TCtrlMediaGuidanceBluetoothBase::BindFields(b);
    LC_BIND(b, LabelBluetoothStatusPU);
    LC_BIND(b, TextBluetoothNamePU);
    LC_BIND(b, LabelBluetoothPinTitlePU);
    LC_BIND(b, TextBluetoothPinPU);
    LC_BIND(b, LayoutBluetoothPU);
    LC_BIND(b, svgImgPhoneBt1PU);
    LC_BIND(b, svgImgPhoneBt2PU);
    LC_BIND(b, svgImgPhoneBt3PU);
}

void TCtrlMediaGuidanceBluetoothPhoneUnknown::phonePicturesSet()
{
    // The chosen phone is not consulted here, unlike in phonePicture(): all three pictures show
    // the Android drawing.
    for (TRSSVGImage* img : {svgImgPhoneBt1PU, svgImgPhoneBt2PU, svgImgPhoneBt3PU})
        img->SetSVGDocument(svgDocAndroidPhone);
}

// ------------------------------------------------------------------ social login

void TCtrlSocialLogin::OnStepResize(TControl* tabControl)
{
    if (!tabControl)
        return;
    const QSizeF size(tabControl->Width(), tabControl->Height());
    if (size == fszFrm)
        return;
    // Only the size is remembered and the tab realigned; unlike the guidance steps, nothing is
    // scaled.
    fszFrm = size;
    tabControl->Realign();
}
