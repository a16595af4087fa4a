#pragma once

#include "order/main_observer.h"
#include "shell/frame/ctrl_step_base.h"
#include "sources/bluetooth/bluetooth_notif.h"

#include <QSizeF>
#include <memory>

class TButton;
class TLabel;
class TLayout;
class TRSFmxSVGDocument;
class TRSSVGImage;
class TText;
class TTimer;

// A drawing of what to do with the medium, scaled to the step, and a watch
// on the devices: a medium not seen before moves the workflow on. Buttons
// without an action leave the step waiting for the device.
class TCtrlMediaGuidanceBase : public TCtrlStepBase,
                               public IMainObserver
{
public:
    using TCtrlStepBase::TCtrlStepBase;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStepResize(TControl* tabControl) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    // The window's layout holding the drawing and its texts.
    virtual TLayout* guidanceLayout() = 0;
    void guidanceFit();
    // The factor that fits a drawing of that size in the area, proportions kept.
    static float GuidanceScale(const QSizeF& area, const QSizeF& drawing);
    QSizeF StepSize() const { return fszFrm; }

protected:
    // The per-phone content and the button's click, once the step is open.
    virtual void guidanceOpen() {}
    virtual void guidanceClose() {}
    void BindFields(TFieldBinder& binder) override;
    std::shared_ptr<TCtrlMediaGuidanceBase> self();
    // The phone picture of the customer's phone.
    TRSFmxSVGDocument* phonePicture();

    QSizeF fszFrm{0, 0};
    bool fObserving = false;
    TRSFmxSVGDocument* svgDocAppleIphone5 = nullptr;
    TRSFmxSVGDocument* svgDocAndroidPhone = nullptr;
    TRSFmxSVGDocument* svgDocWindowsPhone = nullptr;
};

class TCtrlMediaGuidanceUsb : public TCtrlMediaGuidanceBase
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceUsb"); }
    TLayout* guidanceLayout() override { return LayoutUsb; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TLayout* LayoutUsb = nullptr;
    TButton* ButtonUsbConnected = nullptr;
};

class TCtrlMediaGuidanceCameraCard : public TCtrlMediaGuidanceBase
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceCameraCard"); }
    TLayout* guidanceLayout() override { return LayoutCameraCard; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TLayout* LayoutCameraCard = nullptr;
    TButton* ButtonCameraCardInserted = nullptr;
};

class TCtrlMediaGuidanceDisc : public TCtrlMediaGuidanceBase
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceDisc"); }
    TLayout* guidanceLayout() override { return LayoutDisc; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TLayout* LayoutDisc = nullptr;
    TButton* ButtonDiscInserted = nullptr;
};

// A phone by cable: the iPhone's trust question, the Android's MTP mode.
class TCtrlMediaGuidanceUsbPhone : public TCtrlMediaGuidanceBase
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceUsbPhone"); }
    TLayout* guidanceLayout() override { return LayoutUsbPhone; }

protected:
    void BindFields(TFieldBinder& binder) override;
    void guidanceOpen() override;

private:
    TLayout* LayoutUsbPhone = nullptr;
    TButton* ButtonUsbPhoneApple = nullptr;
    TButton* ButtonUsbPhoneAndroid = nullptr;
    TRSSVGImage* svgImgPhone8 = nullptr;
    TControl* LayoutUsbPhoneAndroidMTPexp = nullptr;
    TText* TextUsbIphoneSubtitle = nullptr;
    TText* TextUsbIphoneExplanation = nullptr;
    TText* TextUsbAndroidSubtitle = nullptr;
    TLayout* LayoutUsbPhoneIphone = nullptr;
    TLayout* LayoutUsbPhoneAndroid = nullptr;
};

class TCtrlMediaGuidanceAppInstall : public TCtrlMediaGuidanceBase
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceAppInstall"); }
    TLayout* guidanceLayout() override { return LayoutAppInstall; }

protected:
    void BindFields(TFieldBinder& binder) override;
    void guidanceOpen() override;
    void guidanceClose() override;

private:
    TLayout* LayoutAppInstall = nullptr;
    TButton* ButtonAppInstalled = nullptr;
    TText* TextAppInstallTitle = nullptr;
    TText* TextSearchVandrelApp = nullptr;
    TRSSVGImage* svgImgPhone1 = nullptr;
    TRSSVGImage* svgImgPhone2 = nullptr;
};

// The station's Wi-Fi network, as the station's settings name it.
class TCtrlMediaGuidanceWifiConnection : public TCtrlMediaGuidanceBase
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceWifiConnection"); }
    TLayout* guidanceLayout() override { return LayoutWifiConnection; }

protected:
    void BindFields(TFieldBinder& binder) override;
    void guidanceOpen() override;
    void guidanceClose() override;

private:
    TLayout* LayoutWifiConnection = nullptr;
    TButton* ButtonWifiConnectionConnected = nullptr;
    TRSSVGImage* svgImgPhone3 = nullptr;
    TRSSVGImage* svgImgPhone4 = nullptr;
    TRSSVGImage* svgImgPhone5 = nullptr;
    TText* TextWifiNetworkName = nullptr;
    TText* TextWifiNetworkPassword = nullptr;
};

class TCtrlMediaGuidanceAppSend : public TCtrlMediaGuidanceBase
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceAppSend"); }
    TLayout* guidanceLayout() override { return LayoutAppSend; }

protected:
    void BindFields(TFieldBinder& binder) override;
    void guidanceOpen() override;

private:
    TLayout* LayoutAppSend = nullptr;
    TRSSVGImage* svgImgPhone6 = nullptr;
    TRSSVGImage* svgImgPhone7 = nullptr;
};

class TCtrlMediaGuidanceAirPrintSend : public TCtrlMediaGuidanceBase
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceAirPrintSend"); }
    TLayout* guidanceLayout() override { return LayoutAirPrintSend; }

protected:
    void BindFields(TFieldBinder& binder) override;
    void guidanceOpen() override;

private:
    TLayout* LayoutAirPrintSend = nullptr;
    TButton* ButtonAirPrintSendContinue = nullptr;
    TText* TextAirPrintPrinterName = nullptr;
};

// Reception by Bluetooth: the adapter's name and pairing code, and a status
// line that blinks while a connection or a file is under way.
class TCtrlMediaGuidanceBluetoothBase : public TCtrlMediaGuidanceBase,
                                        public IBluetoothObexNotif
{
public:
    using TCtrlMediaGuidanceBase::TCtrlMediaGuidanceBase;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    TLayout* guidanceLayout() override { return bluetoothLayout(); }

    virtual TLabel* statusLabel() = 0;
    virtual TText* deviceNameText() = 0;
    virtual TLabel* pinTitleLabel() = 0;
    virtual TText* pinText() = 0;
    virtual TLayout* bluetoothLayout() = 0;

    // IBluetoothObexNotif
    void OnRecvConnecStart(TBluetoothServiceBase* sender) override;
    void OnRecvFileStart(TBluetoothServiceBase* sender, const QString& fileName, qint32 fileLength) override;
    void OnRecvFileProgress(TBluetoothServiceBase* sender, const QString& fileName, qint32 received,
                            qint32 fileLength) override;
    void OnRecvFileEnd(TBluetoothServiceBase* sender, const QString& fileName, qint32 fileSize) override;
    void OnRecvConnecEnd(TBluetoothServiceBase* sender) override;
    bool OnRecvConnecError(TBluetoothServiceBase* sender, const std::exception& error) override;
    void OnServiceError(const std::exception& error) override;
    void OnServiceReady() override;

    TTimer* GuiEffectTimer() const { return TimerGuiEffect; }
    static constexpr quint32 kBlinkOrange = 0xFFFFA500;
    static constexpr quint32 kBlinkBlack = 0xFF000000;

protected:
    void BindFields(TFieldBinder& binder) override;
    // The pictures of the customer's phone on the three phones.
    virtual void phonePicturesSet() = 0;
    void statusBlinkStart();
    void statusBlinkStop();

private:
    TTimer* TimerGuiEffect = nullptr;
};

class TCtrlMediaGuidanceBluetooth : public TCtrlMediaGuidanceBluetoothBase
{
public:
    using TCtrlMediaGuidanceBluetoothBase::TCtrlMediaGuidanceBluetoothBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceBluetooth"); }
    TLabel* statusLabel() override { return LabelBluetoothStatusPD; }
    TText* deviceNameText() override { return TextBluetoothNamePD; }
    TLabel* pinTitleLabel() override { return LabelBluetoothPinTitlePD; }
    TText* pinText() override { return TextBluetoothPinPD; }
    TLayout* bluetoothLayout() override { return LayoutBluetoothPD; }

protected:
    void BindFields(TFieldBinder& binder) override;
    void phonePicturesSet() override;

private:
    TLabel* LabelBluetoothStatusPD = nullptr;
    TText* TextBluetoothNamePD = nullptr;
    TLabel* LabelBluetoothPinTitlePD = nullptr;
    TText* TextBluetoothPinPD = nullptr;
    TLayout* LayoutBluetoothPD = nullptr;
    TRSSVGImage* svgImgPhoneBt1PD = nullptr;
    TRSSVGImage* svgImgPhoneBt2PD = nullptr;
    TRSSVGImage* svgImgPhoneBt3PD = nullptr;
};

class TCtrlMediaGuidanceBluetoothPhoneUnknown : public TCtrlMediaGuidanceBluetoothBase
{
public:
    using TCtrlMediaGuidanceBluetoothBase::TCtrlMediaGuidanceBluetoothBase;
    QString ClassName() const override { return QStringLiteral("TCtrlMediaGuidanceBluetoothPhoneUnknown"); }
    TLabel* statusLabel() override { return LabelBluetoothStatusPU; }
    TText* deviceNameText() override { return TextBluetoothNamePU; }
    TLabel* pinTitleLabel() override { return LabelBluetoothPinTitlePU; }
    TText* pinText() override { return TextBluetoothPinPU; }
    TLayout* bluetoothLayout() override { return LayoutBluetoothPU; }

protected:
    void BindFields(TFieldBinder& binder) override;
    void phonePicturesSet() override;

private:
    TLabel* LabelBluetoothStatusPU = nullptr;
    TText* TextBluetoothNamePU = nullptr;
    TLabel* LabelBluetoothPinTitlePU = nullptr;
    TText* TextBluetoothPinPU = nullptr;
    TLayout* LayoutBluetoothPU = nullptr;
    TRSSVGImage* svgImgPhoneBt1PU = nullptr;
    TRSSVGImage* svgImgPhoneBt2PU = nullptr;
    TRSSVGImage* svgImgPhoneBt3PU = nullptr;
};

// The step behind the social network's login: no content of its own.
class TCtrlSocialLogin : public TCtrlStepBase
{
public:
    using TCtrlStepBase::TCtrlStepBase;
    QString ClassName() const override { return QStringLiteral("TCtrlSocialLogin"); }
    void OnStepResize(TControl* tabControl) override;

private:
    QSizeF fszFrm{0, 0};
};

// Registers the source, phone, guidance and add-media steps.
void RegisterMediaSteps();
