#pragma once

#include "foundation/tasks/thread_task.h"
#include "popups/code/staff_code_guard.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/main/staff_session.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TButton;
class TEdit;
class TGroupBox;
class TLabel;
class TLayout;
class TTimer;

// Waits for the shop's staff before the station prints or burns by itself.
// The staff type their code and press OK, or delete the kiosk-locked marker
// from outside (the companion program); acceptance queues sendOrder on the
// web-service queue. The marker counts only when no other account can write
// its folder: elsewhere anyone could unlock the kiosk by deleting it, so only
// the code opens. OK is always shown and the code checked when it is pressed,
// so typing cannot reveal it; from the third wrong code on the next check
// waits, longer each time, across openings and restarts (TStaffCodeGuard).
class TCtrlPopupWaitForCode : public TCtrlPopupHard, public IStaffPopup
{
public:
    // cancelled runs after the popup closed on Cancel; without one the main
    // window is told that the sending failed.
    TCtrlPopupWaitForCode(IMainFrame* main, TControl* bgPanel, TControl* focusControl, TProc sendOrder,
                          TProc cancelled = nullptr);
    ~TCtrlPopupWaitForCode() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupWaitForCode"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // A sending waits for the staff; asked for the staff themselves, the
    // prompt gives way to the idle turn-over, which closes it.
    bool isTurnOverBlocked() override { return fWithMarker; }
    bool staffOnly() const override { return !fWithMarker; }
    // Asked for the staff themselves, not for a sending: no marker is
    // written (only the code opens) and acceptance runs `accepted` on the
    // main thread once the popup closed. Before it opens.
    void SetWithoutMarker(TProc accepted);
    // The wrong codes' file: "StaffCode.kv" in the cache folder.
    static QString GuardPath(IMainFrame* main);
    void OnPopupResize(TComponent* sender) override;
    // A click beside it neither closes nor cancels it.
    void PanelClick(TComponent*) override {}

    // The OK button: accepts a right code, else says why it refuses.
    void CodeCheck();
    // One marker poll, as the timer runs it.
    void Poll();
    void Accept();
    void Cancel();

    static constexpr int kPollInterval = 600;

    const QString& MarkerPath() const { return fFicKVPwdImpBorne; }
    bool Polling() const;
    TEdit* Edit() const { return EditPassWordImpBorne; }
    TButton* OkButton() const { return ButtonPopupPwdImPBorneOK; }
    TButton* CancelButton() const { return ButtonPopupPwdImpBorneCancel; }
    TLabel* Caption() const { return LabelPopupPwdImpBorne; }
    TLayout* ButtonLayout() const { return LayoutPopupPwdImpBorneButtoms; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void markerDelete();
    void unhook();

    QString fFicKVPwdImpBorne;
    QString fPwd;
    TProc fSendOrder;
    TProc fCancelled;
    bool fWithMarker = true;
    TProc fAcceptedOnMain;
    std::unique_ptr<TTimer> fTimerImp;
    std::unique_ptr<TStaffCodeGuard> fGuard;

    TGroupBox* GroupBoxPopupPwdImpBorne = nullptr;
    TLabel* LabelPopupPwdImpBorne = nullptr;
    TEdit* EditPassWordImpBorne = nullptr;
    TLayout* LayoutPopupPwdImpBorneButtoms = nullptr;
    TButton* ButtonPopupPwdImpBorneCancel = nullptr;
    TButton* ButtonPopupPwdImPBorneOK = nullptr;
};

// The popup's form file is a resource of this library; called before the
// window is made.
void RegisterWaitForCodePopup();
