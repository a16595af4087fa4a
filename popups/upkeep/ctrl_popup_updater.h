#pragma once

#include "shell/frame/ctrl_popup_base.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TButton;
class TGroupBox;
class TLabel;
class TLayout;
class TNetTransfer;
class TProgressBar;
class ICtrlPopupUpdaterNotif;

// What the next task of the updater does.
enum TCtrlPopupUpdaterMode : std::uint8_t {
    updaterCheckManual, // a check the user asked for
    updaterCheckAuto,   // a check that closes the popup when there is nothing to install
    updaterUpdate,      // the download, then the installer
};

// Brings the program up to date from the shop's update server: compares
// the version file of the server's update folder with the running program,
// says so, and on request downloads the folder into the local update
// folder; the window then starts the new program as installer, which runs
// only when its signed package verifies.
class TCtrlPopupUpdater : public TCtrlPopupHard
{
public:
    TCtrlPopupUpdater(IMainFrame* parent, TControl* bg, TCtrlPopupUpdaterMode mode);
    ~TCtrlPopupUpdater() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupUpdater"); }
    static bool isSupported();

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnStatus(const QString& lbl) override;
    void OnWaitStart() override;
    void OnWaitEnd() override;
    void OnPopupResize(TComponent* sender) override;
    // A click beside it does not close it.
    void PanelClick(TComponent*) override {}

    void StartUpdateCheck();
    // Web-service queue.
    void UpdateTask();
    void detectNewVersion();
    void downloadNewVersion();
    void UpdateOkClick();
    void UpdateCancelClick();

    // The server folder of this platform's updates.
    static QString UpdateServerFolder();
    // The running program's version the check compares with; a test pins
    // another one (null: the program's own).
    static QString InstalledVersion();
    static void SetInstalledVersionSource(std::function<QString()> source);

    TCtrlPopupUpdaterMode Mode() const { return fMode; }
    // 1 newer on the server, -1 not newer, 0 not known or failed.
    int UpdateNeeded() const { return fUpdateNeeded; }
    QString NewVersionFound() const { return fNewVersionFound; }
    const QStringList& DirList() const { return fDirList; }
    qint64 TotalBytesToTransfer() const { return fTotalBytesToTransfer; }
    TButton* OkButton() const { return ButtonPopupUpdaterOK; }
    TButton* CancelButton() const { return ButtonPopupUpdaterCancel; }
    TLabel* TitleLabel() const { return LabelPopupUpdaterTitle; }
    TLabel* StatusLabel() const { return LabelPopupUpdaterStatus; }
    TLabel* RateLabel() const { return LabelPopupUpdaterTransferRate; }
    TProgressBar* ProgressBar() const { return ProgressBarPopupUpdater; }
    TGroupBox* GroupBox() const { return GroupBoxPopupUpdater; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void progress(qint64 done, qint64 total, const QString& text);
    void onTransferProgress(TNetTransfer& transfer);
    void transferMake();
    void cancelClosesPopup();

    ICtrlPopupUpdaterNotif* fNotif = nullptr;
    TCtrlPopupUpdaterMode fMode;
    std::unique_ptr<TNetTransfer> fNetTransfer;
    QString fPathSource;
    QStringList fDirList;
    int fUpdateNeeded = 0;
    qint64 fTotalBytesToTransfer = -1;
    QString fNewVersionFound;
    // Set on the main thread, read by the transfer on the worker.
    std::atomic<bool> fNetTransferCancel{false};

    TGroupBox* GroupBoxPopupUpdater = nullptr;
    TLayout* LayoutPopupUpdaterBtnBar = nullptr;
    TButton* ButtonPopupUpdaterCancel = nullptr;
    TButton* ButtonPopupUpdaterOK = nullptr;
    TLabel* LabelPopupUpdaterStatus = nullptr;
    TLabel* LabelPopupUpdaterTitle = nullptr;
    TProgressBar* ProgressBarPopupUpdater = nullptr;
    TLabel* LabelPopupUpdaterTransferRate = nullptr;
};

// Registers the popup with the window's "Update" action and its form file;
// before the window is made.
void RegisterUpdaterPopup();
void UnregisterUpdaterPopup();
