// The staff on an installed kiosk: the session the staff code opens and the
// operations only it allows.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/tools/station_clock.h"
#include "order/base/main_controller.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/timer.h"
#include "shell/frame/popup_stack.h"

#include <QDir>
#include <QFileInfo>

void TMainNavi::staffCreate()
{
    fTimerStaffSession = std::make_unique<TTimer>();
    fTimerStaffSession->SetEnabled(false);
    fTimerStaffSession->SetInterval(kStaffSessionIdleMs);
    fTimerStaffSession->OnTimer = [this](TComponent*) { TimerStaffSessionTimer(); };
    fInstalledKiosk = TInstalledKiosk::Detect();
    if (!fInstalledKiosk)
        return;
    LogInfo(QStringLiteral("TMainNavi: installed as a shop's kiosk"));
    if (fCfg.KVuseMode() != Kiosk) {
        LogWarnFmt(QStringLiteral("TMainNavi: use mode %d found on an installed kiosk, Kiosk again"), {int(fCfg.KVuseMode())});
        fCfg.SetKVuseMode(Kiosk);
    }
    SetFileDialogGate([this] { return privilegedAllowed(TPrivilegedOp::FileDialog); });
}

bool TMainNavi::privilegedAllowed(TPrivilegedOp op)
{
    if (!fInstalledKiosk || fStaffSession)
        return true;
    LogWarn(QStringLiteral("TMainNavi: %1 refused outside a staff session").arg(QLatin1String(PrivilegedOpName(op))));
    return false;
}

void TMainNavi::staffSessionStart()
{
    // Elsewhere nothing is locked: the code is asked at each opening, as always.
    if (!fInstalledKiosk)
        return;
    if (!fStaffSession)
        LogInfo(QStringLiteral("TMainNavi: staff session opened"));
    fStaffSession = true;
    fTimerStaffSession->SetEnabled(false);
    fTimerStaffSession->SetEnabled(true);
}

void TMainNavi::staffSessionTouch()
{
    if (fStaffSession) {
        fTimerStaffSession->SetEnabled(false);
        fTimerStaffSession->SetEnabled(true);
    }
}

void TMainNavi::TimerStaffSessionTimer()
{
    // Work the staff started (a language export, a support zip) is not idleness.
    if (!IsGuiReady()) {
        staffSessionTouch();
        return;
    }
    staffSessionEnd(QStringLiteral("no input"));
}

void TMainNavi::staffSessionEnd(const QString& why)
{
    fTimerStaffSession->SetEnabled(false);
    if (!fStaffSession)
        return;
    fStaffSession = false;
    LogInfo(QStringLiteral("TMainNavi: staff session ended (%1)").arg(why));
    staffPopupsClose();
    // The staff may have tried another layout: the next customer gets the kiosk.
    if (fInstalledKiosk && fCfg.KVuseMode() != Kiosk && fCloseMode != TCloseMode::CloseAsked)
        setUseMode(Kiosk);
}

void TMainNavi::staffPopupsClose()
{
    if (!fPopupLst)
        return;
    for (int i = fPopupLst->Count() - 1; i >= 0; --i) {
        const auto popup = fPopupLst->ShownGet(i);
        if (const auto* staff = dynamic_cast<const IStaffPopup*>(popup.get()); staff && staff->staffOnly())
            popupClose(popup);
    }
}

QString TMainNavi::exportFilePath(const QString& fileName)
{
    return QDir(fCfg.CalcExportPath()).filePath(fileName);
}

QString TMainNavi::exportFileNew(const QString& stem, const QString& extension)
{
    // Never over an earlier one, even of the same second.
    QString path = exportFilePath(stem + extension);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = exportFilePath(stem + QStringLiteral("-%1").arg(n) + extension);
    return path;
}
