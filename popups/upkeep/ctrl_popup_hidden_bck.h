#pragma once

#include "shell/frame/ctrl_popup_base.h"
#include "shell/main/staff_session.h"

#include <QString>
#include <functional>
#include <memory>

class TAniIndicator;
class TButton;
class TCheckBox;
class TComboBox;
class TConfig;
class TFlowLayout;
class TGroupBox;
class TLabel;
class TLayout;
class TNetTransfer;
class TProgressBar;
class TSpeedButton;
class TTimer;
class ICtrlPopupHiddenBckNotif;

// The staff's and the support's tool on a station in the field: packs the
// logs, the configuration and the caches into a support zip for a stick or
// the transfer server, shows what the station holds in memory, switches the
// debug mode and the keyboard's hiding, and offers the window's exit,
// disconnect and cache actions. The window opens it after ten quick clicks
// on its title; a kiosk asks the staff code first.
class TCtrlPopupHiddenBck : public TCtrlPopupHard, public IStaffPopup
{
public:
    TCtrlPopupHiddenBck(IMainFrame* parent, TControl* bg);
    ~TCtrlPopupHiddenBck() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupHiddenBck"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStatus(const QString& lbl) override;
    void OnWaitStart() override;
    void OnWaitEnd() override;
    void OnPopupResize(TComponent* sender) override;
    // A click beside it does not close it.
    void PanelClick(TComponent*) override {}
    // On an installed kiosk it goes with the staff session.
    bool staffOnly() const override;

    // Log writing held meanwhile; the zip's path in the temporary folder.
    static QString makeZipFile(TConfig& cfg);
    // "yymmddhhnnss-<computer>.zip" for now.
    static QString ZipFileName();
    QString ResourceStatus();
    // What the status line reports; the screen harness pins them, since
    // memory and caches differ from one run to the next (null: measured).
    struct TResourceFigures {
        QString language;
        QString memory;
        double cacheMb = 0;
        quint32 cacheItems = 0;
    };
    static void SetResourceFiguresSource(std::function<TResourceFigures()> source);

    void StartZipToKey();
    void AsyncZipToKey(const QString& drivePath);
    void StartZipToHttp();
    void AsyncZipToHttp();
    void DriveListRefresh();
    void DriveWatch();

    TComboBox* DriveChoice() const { return cbPopUpHiddenBckSelectDrive; }
    TSpeedButton* BackupButton() const { return SpeedButtonPopUpHiddenBckBackup; }
    TButton* TransferButton() const { return ButtonPopUpHiddenBckHttpTransfer; }
    TCheckBox* DebugBox() const { return cbPopupHiddenBckDebugMode; }
    TLabel* StatusLabel() const { return LabelPopUpHiddenBckStatus; }
    TFlowLayout* DriveSection() const { return FlowLayoutHiddenBckContentToKey; }
    TGroupBox* GroupBox() const { return gbPopUpHiddenBck; }
    TTimer& DriveTimer() { return *fTimer; }
    // Where the zip goes to when uploaded, "protocol://server" for the log.
    QString ServerInfo() const;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    // Refused outside the staff's session: the box shows `current` again.
    bool switchAllowed(TCheckBox* box, TPrivilegedOp op, bool current);
    bool fSwitchReverting = false;
    void progress(qint64 done, qint64 total);
    void onTransferProgress(TNetTransfer& transfer);
    void transferMake();
    void unhook();

    ICtrlPopupHiddenBckNotif* fNotif = nullptr;
    std::unique_ptr<TNetTransfer> fNetTransfer;
    quint32 fTickChange = 0;
    std::unique_ptr<TTimer> fTimer;
    bool fActionExitActive = false;
    bool fActionDisconnectActive = false;
    qint64 fTotalBytesToTransfer = -1;

    TGroupBox* gbPopUpHiddenBck = nullptr;
    TLayout* LayoutPopUpHiddenBckButton = nullptr;
    TButton* ButtonPopUpHiddenBckClose = nullptr;
    TLabel* LabelPopUpHiddenBckStatus = nullptr;
    TAniIndicator* AniIndicatorPopUpHiddenBckStatus = nullptr;
    TProgressBar* ProgressBarPopUpHiddenBckStatus = nullptr;
    TLayout* LayoutPopUpHiddenBckContent = nullptr;
    TFlowLayout* FlowLayoutHiddenBckContentToKey = nullptr;
    TLabel* LabelPopUpHiddenBckToKey = nullptr;
    TComboBox* cbPopUpHiddenBckSelectDrive = nullptr;
    TSpeedButton* SpeedButtonPopUpHiddenBckBackup = nullptr;
    TFlowLayout* FlowLayoutHiddenBckContentToHttp = nullptr;
    TLabel* LabelPopUpHiddenBckToHttp = nullptr;
    TButton* ButtonPopUpHiddenBckHttpTransfer = nullptr;
    TSpeedButton* SpeedButtonPopUpHiddenBckExit = nullptr;
    TSpeedButton* SpeedButtonPopUpHiddenBckDisconnect = nullptr;
    TSpeedButton* SpeedButtonPopUpHiddenBckClearCache = nullptr;
    TSpeedButton* SpeedButtonPopUpHiddenBckLang = nullptr;
    TCheckBox* cbPopupHiddenBckDebugMode = nullptr;
    TCheckBox* cbPopupHiddenBckAutoHideKeyboard = nullptr;
};

// Registers the popup with the window (on a kiosk behind the staff code)
// and its form file; before the window is made.
void RegisterHiddenBckPopup();
void UnregisterHiddenBckPopup();
