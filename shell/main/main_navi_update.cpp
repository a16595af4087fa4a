// The main window's self-update, companion and field look-up operations.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "catalog/config/config_enums.h"
#include "foundation/log/log_file.h"
#include "shell/companion/companion.h"
#include "shell/companion/process_start.h"
#include "shell/companion/self_update.h"

// Created on first use and kept, so all update calls of the window work on one object. Its starter
// captures this window and sends program starts through RunWinExe().
TSelfUpdate& TMainNavi::selfUpdate()
{
    if (!fSelfUpdate) {
        fSelfUpdate = std::make_shared<TSelfUpdate>(fCfg);
        fSelfUpdate->SetStarter(
            [this](const QString& program, const QStringList& arguments) { RunWinExe(program, arguments, 0); });
    }
    return *fSelfUpdate;
}

QString TMainNavi::GetFolderUpdatePathWithOs() { return selfUpdate().GetFolderUpdatePathWithOs(); }
TUpdateType TMainNavi::GetUpdateType() { return selfUpdate().GetUpdateType(); }
bool TMainNavi::IsUpdateAvailable() { return selfUpdate().IsUpdateAvailable(); }
void TMainNavi::PurgeUpdateFolder() { selfUpdate().PurgeUpdateFolder(); }

void TMainNavi::LaunchUpdate()
{
    // The window closes only when the launch reports success; after a refusal it stays open and
    // usable.
    if (selfUpdate().LaunchUpdate())
        closeConfirmed();
}

void TMainNavi::DoUpdate()
{
    selfUpdate().DoUpdate();
    closeConfirmed();
}

void TMainNavi::RunWinExe(const QString& program, const QStringList& arguments, quint32)
{
    StartProcess(program, arguments);
}

void TMainNavi::InitZUVeziroviConfig(int connectionMode)
{
    TCompanion::InitZUVeziroviConfig(fCfg, connectionMode,
                                     [this](const QString& p, const QStringList& a) { RunWinExe(p, a, 0); });
}

// Returns true only when a launch has been queued. With no update available the folder is purged;
// an update of another type, or one that does not verify, is left where it is. Exceptions go to
// the caller.
bool TMainNavi::updateAtCreate()
{
    TSelfUpdate& update = selfUpdate();
    if (!update.IsUpdateAvailable()) {
        update.PurgeUpdateFolder();
        return false;
    }
    if (update.GetUpdateType() != ut_start || !update.UpdateVerifies())
        return false;
    GuiQueueAddCall([this] { LaunchUpdate(); }, true, {});
    return true;
}

void TMainNavi::updateAtBackup()
{
    // A running session is not interrupted, and launch modes other than Normal take no part in
    // this.
    if (isSessionInProgress() || fCfg.GetLaunchMode() != Normal)
        return;
    try {
        TSelfUpdate& update = selfUpdate();
        if (update.GetUpdateType() != ut_auto)
            return;
        if (update.IsUpdateAvailable())
            GuiQueueAddCall([this] { LaunchUpdate(); }, true, {});
        else
            update.PurgeUpdateFolder();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.OnBackupAuto"), e);
    }
}

// Errors are logged and go no further, so a failing update does not stop the window from closing.
// An update whose type is not ut_stop is left in place.
void TMainNavi::updateAtClose()
{
    try {
        TSelfUpdate& update = selfUpdate();
        if (!update.IsUpdateAvailable())
            update.PurgeUpdateFolder();
        else if (update.GetUpdateType() == ut_stop)
            update.LaunchUpdate(); // the window is closing already
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.FormClose / update"), e);
    }
}
