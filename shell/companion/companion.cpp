/*
 * Builds the companion's settings text from the station's configuration and, in kiosk mode 21
 * only, saves it, prepares the order folders and launches the companion. The file and folders come
 * before the launch, so the new process finds them in place, and an exception from either step
 * leaves it unstarted.
 */
#include "shell/companion/companion.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "shell/companion/process_start.h"

#include <QDir>
#include <QFileInfo>

QByteArray TCompanion::ConfigText(TConfig& cfg)
{
    // remove() is case-sensitive and takes out each occurrence: "Lumacraft.exe" gives "Lumacraft",
    // and a name without ".exe" stays as it is.
    const QString exeActive = QFileInfo(cfg.ProgramPath()).fileName().remove(QStringLiteral(".exe"));
    const std::pair<const char*, QString> lines[] = {
        {"EXE_ACTIVE", exeActive},
        {"CURRENT_VERSION", TAppTools::GetAppVersionStr()},
        {"LOCAL_DIRECTORY_FILE_TALK", cfg.CalcTempPath()},
        {"FILE_PENDING_ORDER", QStringLiteral("KioskInUse.kv")},
        {"FILE_TERMINAL_BLOCK", QStringLiteral("KioskLocked.kv")},
        {"LOCAL_DIRECTORY_IMG", cfg.CalcInternalResPath()},
        {"SOFT_UPDATE_TEMP_PATH", cfg.GetUpdateTempPath()},
        {"SOFT_UPDATE_INSTALL_PATH", cfg.GetUpdateInstallPathRoot()},
        {"LOCAL_DIRECTORY_ORDERS", cfg.CalcLocalOrdersPath()},
        {"PHOTO_DIRECTORY", cfg.CalcTessarinePath()},
        {"LOG_DIR", cfg.CalcLogFilePath()},
        {"CACHE_DIR", cfg.CalcCachePath()},
        {"FILE_CONFIG_COMPLETE_PATH", cfg.FilePath()},
    };
    QStringList text;
    for (const auto& [key, value] : lines)
        text << QLatin1String(key) + QLatin1Char('=') + value;
    return QByteArray("\xEF\xBB\xBF") + text.join(QStringLiteral("\r\n")).toUtf8();
}

bool TCompanion::InitZUVeziroviConfig(TConfig& cfg, int connectionMode, const TStarter& start)
{
    if (connectionMode != kKioskLocalMode)
        return false;
    const QString exe = cfg.GetZUVeziroviExePath();
    // Tested before anything is written, so a station without the companion gets no configuration
    // file and no folders, only this debug line.
    if (!QFileInfo::exists(exe)) {
        LogDebugFmt(QStringLiteral("TMainNavi.InitZUVeziroviConfig: ZUVezirovi.exe not found (%s)"), {exe});
        return false;
    }
    const QString cfgPath = cfg.GetZUVeziroviConfigPath();
    TFileTools::StreamSaveToFile(ConfigText(cfg), cfgPath);
    const QString orders = cfg.CalcLocalOrdersPath();
    TFileTools::MakeDirRec(QDir(orders).filePath(QStringLiteral("Archive")));
    TFileTools::MakeDirRec(QDir(orders).filePath(QStringLiteral("Ready")));
    // An empty std::function converts to false, so a caller that passes no starter gets a real
    // process.
    if (start)
        start(exe, {cfgPath});
    else
        StartProcess(exe, {cfgPath});
    return true;
}
