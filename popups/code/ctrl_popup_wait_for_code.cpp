/*
 * Runs the staff prompt from opening to acceptance or cancel. OnOpen loads the wrong-code guard,
 * fetches the expected code and, in marker mode, writes the marker file and may start the poll
 * timer. From there CodeCheck, on the OK button, and Poll, once the marker is gone, both lead to
 * Accept; Cancel is the other way out. Accept and Cancel close the popup before running their
 * callbacks, and OnClose drops the handlers and removes the marker.
 */
#include "popups/code/ctrl_popup_wait_for_code.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/station_clock.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/timer.h"
#include "shell/main/kiosk_self_print_flag.h"
#include "shell/main/send_notif.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

// Q_INIT_RESOURCE has to be used outside any namespace. The explicit call keeps the linker from
// dropping the resources when they sit in a static library.
static void initCodePopupResources()
{
    Q_INIT_RESOURCE(code_popups);
}

void RegisterWaitForCodePopup()
{
    initCodePopupResources();
}

TCtrlPopupWaitForCode::TCtrlPopupWaitForCode(IMainFrame* main, TControl* bgPanel, TControl* focusControl,
                                             TProc sendOrder, TProc cancelled)
    : TCtrlPopupHard(main, bgPanel, focusControl),
      fSendOrder(std::move(sendOrder)),
      fCancelled(std::move(cancelled)),
      fTimerImp(std::make_unique<TTimer>())
{
    fOriginalWidth = 526;
    fOriginalHeight = 278;
    fTimerImp->SetEnabled(false);
}

TCtrlPopupWaitForCode::~TCtrlPopupWaitForCode()
{
    fTimerImp.reset();
}

void TCtrlPopupWaitForCode::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupPwdImpBorne);
    LC_BIND(b, LabelPopupPwdImpBorne);
    LC_BIND(b, EditPassWordImpBorne);
    LC_BIND(b, LayoutPopupPwdImpBorneButtoms);
    LC_BIND(b, ButtonPopupPwdImpBorneCancel);
    LC_BIND(b, ButtonPopupPwdImPBorneOK);
}

bool TCtrlPopupWaitForCode::Polling() const
{
    return fTimerImp && fTimerImp->Enabled();
}

void TCtrlPopupWaitForCode::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    GroupBoxPopupPwdImpBorne->SetText(tx.txEnterThePassword.Text());
    LabelPopupPwdImpBorne->SetText(tx.txEnterPhotographerPassword.Text());
    ButtonPopupPwdImpBorneCancel->SetText(tx.txCancel.Text());
    ButtonPopupPwdImPBorneOK->SetText(tx.txOK.Text());
    EditPassWordImpBorne->SetText(QString());
    ButtonPopupPwdImPBorneOK->SetVisible(true);
    // Made anew at each opening, so the count and the wait are read back from the file.
    fGuard = std::make_unique<TStaffCodeGuard>(GuardPath(fMain));

    ButtonPopupPwdImpBorneCancel->OnClick = [this](TComponent*) { Cancel(); };
    ButtonPopupPwdImPBorneOK->OnClick = [this](TComponent*) { CodeCheck(); };
    // Lowered here and compared with the lowered input in CodeCheck, so case does not matter.
    fPwd = fMain->PasswordForDirectPrintOrBurn().toLower();
    // Without a marker the path is cleared, which makes markerDelete do nothing, and the timer
    // stays off.
    if (!fWithMarker) {
        fFicKVPwdImpBorne.clear();
        EditPassWordImpBorne->SetFocus();
        return;
    }

    TConfigInfo* cfg = fMain->Config();
    fFicKVPwdImpBorne = cfg ? cfg->CalcFileKioskLockedPath() : QString();
    QFile marker(fFicKVPwdImpBorne);
    const QByteArray line = QLocale::system().toString(TStationClock::Today(), QLocale::ShortFormat).toUtf8() + "\n";
    // The flush brings a write error out here, while opening can still fail, instead of leaving it
    // to close().
    if (fFicKVPwdImpBorne.isEmpty() || !marker.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        marker.write(line) != line.size() || !marker.flush()) {
        // Read before close(), which resets the error string.
        const QString reason = marker.errorString();
        marker.close();
        throw Exception(FormatText(QStringLiteral("Failed to create fic ImpBorne %s"), {reason}));
    }
    marker.close();

    // Deleting the marker unlocks the kiosk only where no other account can.
    const QString untrusted = TKioskSelfPrintFlag::WritableByOthers(QFileInfo(fFicKVPwdImpBorne).absolutePath(), true);
    if (untrusted.isEmpty()) {
        fTimerImp->OnTimer = [this](TComponent*) { Poll(); };
        fTimerImp->SetInterval(kPollInterval);
        fTimerImp->SetEnabled(true);
    } else {
        LogWarn(QStringLiteral("TCtrlPopupWaitForCode: marker poll off, ") + untrusted);
    }
    EditPassWordImpBorne->SetFocus();
}

QString TCtrlPopupWaitForCode::GuardPath(IMainFrame* main)
{
    TConfigInfo* cfg = main ? main->Config() : nullptr;
    return cfg ? QDir(cfg->CalcCachePath()).filePath(QStringLiteral("StaffCode.kv")) : QString();
}

// Call before opening: OnOpen reads the flag to decide whether to write a marker and poll.
void TCtrlPopupWaitForCode::SetWithoutMarker(TProc accepted)
{
    fWithMarker = false;
    fAcceptedOnMain = std::move(accepted);
}

void TCtrlPopupWaitForCode::unhook()
{
    if (ButtonPopupPwdImpBorneCancel)
        ButtonPopupPwdImpBorneCancel->OnClick = nullptr;
    if (ButtonPopupPwdImPBorneOK)
        ButtonPopupPwdImPBorneOK->OnClick = nullptr;
    if (fTimerImp) {
        fTimerImp->SetEnabled(false);
        fTimerImp->OnTimer = nullptr;
    }
}

// A marker that is already gone is no failure: its deletion is one of the ways to accept.
void TCtrlPopupWaitForCode::markerDelete()
{
    if (!fFicKVPwdImpBorne.isEmpty() && QFileInfo::exists(fFicKVPwdImpBorne) && !QFile::remove(fFicKVPwdImpBorne))
        LogWarn(QStringLiteral("TCtrlPopupWaitForCode: cannot delete ") + fFicKVPwdImpBorne);
}

void TCtrlPopupWaitForCode::OnClose()
{
    TCtrlPopupHard::OnClose();
    // The timer stops before the marker is deleted, so the popup's own deletion is not taken for
    // an acceptance.
    unhook();
    markerDelete();
}

void TCtrlPopupWaitForCode::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    if (!GroupBoxPopupPwdImpBorne || !LayoutPopupPwdImpBorneButtoms)
        return;
    const float w = GroupBoxPopupPwdImpBorne->Width();
    // Below a width of 350 the buttons shrink in proportion, for example to 0.8 at 280; they never
    // grow beyond 1.
    const float s = w >= 350 ? 1.0f : w / 350;
    if (LayoutPopupPwdImpBorneButtoms->Scale().x() != s || LayoutPopupPwdImpBorneButtoms->Scale().y() != s) {
        LayoutPopupPwdImpBorneButtoms->SetScale(TPointF(s, s));
        LayoutPopupPwdImpBorneButtoms->Realign();
    }
}

void TCtrlPopupWaitForCode::CodeCheck()
{
    if (!fOpened)
        return;
    const TDefaultTexts& tx = DefaultTexts();
    const QDateTime now = TStationClock::Now();
    // Checked before the code itself: during a wait even the right code is refused, and the try is
    // not counted as wrong.
    if (const qint64 left = fGuard->SecondsLeft(now); left > 0) {
        LabelPopupPwdImpBorne->SetText(FormatText(tx.txStaffCodeWait.Text(), {left}));
        return;
    }
    // An empty expected code matches nothing, so an empty input cannot pass.
    if (!fPwd.isEmpty() && EditPassWordImpBorne->Text().toLower() == fPwd) {
        fGuard->Right();
        Accept();
        return;
    }
    const qint64 wait = fGuard->Wrong(now);
    LogWarnFmt(QStringLiteral("TCtrlPopupWaitForCode: wrong code (%d)"), {fGuard->WrongCodes()});
    EditPassWordImpBorne->SetText(QString());
    if (wait > 0)
        LabelPopupPwdImpBorne->SetText(FormatText(tx.txStaffCodeWait.Text(), {wait}));
    else
        LabelPopupPwdImpBorne->SetText(tx.txStaffCodeWrong.Text());
}

// The timer is off during the check and restarts only while the marker exists, so Accept runs once
// for a deleted marker.
void TCtrlPopupWaitForCode::Poll()
{
    fTimerImp->SetEnabled(false);
    if (QFileInfo::exists(fFicKVPwdImpBorne))
        fTimerImp->SetEnabled(true);
    else
        Accept();
}

// Shared end of CodeCheck and Poll. The main window and callbacks are copied to locals first, so
// nothing after Close() reads this object's members. The accepted callback runs directly, while
// the order is queued on the web service.
void TCtrlPopupWaitForCode::Accept()
{
    if (!fOpened)
        return;
    fTimerImp->SetEnabled(false);
    IMainFrame* main = fMain;
    TProc send = fSendOrder;
    TProc accepted = fAcceptedOnMain;
    LogInfo(QStringLiteral("TCtrlPopupWaitForCode: accepted"));
    Close();
    if (accepted)
        accepted();
    if (send)
        main->WebSvcAddCall(send);
}

// Uses local copies across Close() as Accept does. Without a cancelled callback, a main window
// that implements ICtrlImgSendNotif gets the send error with a null argument; any other is told
// nothing.
void TCtrlPopupWaitForCode::Cancel()
{
    if (!fOpened)
        return;
    fTimerImp->SetEnabled(false);
    IMainFrame* main = fMain;
    TProc cancelled = fCancelled;
    LogInfo(QStringLiteral("TCtrlPopupWaitForCode: cancelled"));
    Close();
    if (cancelled)
        cancelled();
    else if (auto* notif = dynamic_cast<ICtrlImgSendNotif*>(main))
        notif->onCtrlImgSendError(nullptr);
}
