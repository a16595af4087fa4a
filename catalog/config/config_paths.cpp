// The data folders and file paths of the configuration.
#include "catalog/config/config.h"

#include "catalog/config/private_folder.h"
#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace {

// QDir::filePath puts one separator between the parts and does not touch the disk. It returns an
// absolute name unchanged, so a name has to be relative to land under the folder.
QString Join(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

// The wrapped call makes the folder, parents included, and hands its path back, so a getter can
// create and answer in one expression.
QString Made(const QString& path)
{
    return TFileTools::MakeDirRec(path);
}

// The order of the names is their priority. A folder that bears one of them does not count, and an
// empty string means that none was found.
QString FirstExisting(const QString& folder, const QStringList& names)
{
    for (const QString& n : names) {
        const QString p = Join(folder, n);
        if (QFileInfo(p).isFile())
            return p;
    }
    return {};
}

} // namespace

// The folder of the configuration file; until one is chosen, where the
// user's file would lie.
QString TConfig::CalcConfigPath() const
{
    if (fFilePath.isEmpty())
        return TFileTools::AppUserDataPathLow();
    return QFileInfo(fFilePath).absolutePath();
}

// Builds the path without making anything; callers that need the folder to exist wrap the result
// in Made.
QString TConfig::InConfig(const QString& name) const
{
    return Join(CalcConfigPath(), name);
}

// Work files of orders may hold customers' pictures: this account's alone.
QString TConfig::TempRoot()
{
    if (fAllFilesNearCfgFile)
        return MakePrivateFolder(CalcConfigPath(), {QStringLiteral("Temp")});
    // The two names are passed as separate parts because the parent needs closing as well: below
    // the system's temporary folder both RJM and Lumacraft end with mode 0700.
    return MakePrivateFolder(QDir::tempPath(), {QStringLiteral("RJM"), QStringLiteral("Lumacraft")});
}

// Asking for the root beside the configuration file also creates it, so InCache can name a file
// there without a further step.
QString TConfig::CacheRoot()
{
    if (fAllFilesNearCfgFile)
        return Made(InConfig(QStringLiteral("Cache")));
    return TFileTools::AppCachePathLow();
}

QString TConfig::InCache(const QString& name)
{
    return Join(CacheRoot(), name);
}

QString TConfig::InTemp(const QString& name)
{
    return Join(TempRoot(), name);
}

QString TConfig::CalcTempPath() { return TempRoot(); }
QString TConfig::CalcCachePath() { return CacheRoot(); }

// The folder is made again on each request, so one deleted while the program runs comes back at
// the next call. The file getters below that go through CalcInternalResPath rely on this.
QString TConfig::CalcInternalResPath() { return Made(InCache(QStringLiteral("internalRes"))); }
QString TConfig::CalcTessarinePath() { return InConfig(QStringLiteral("Shop Pictures")); }
QString TConfig::CalcCacheVisualsPath() { return Made(InCache(QStringLiteral("visuals"))); }
QString TConfig::CalcCacheScrapPath() { return Made(InCache(QStringLiteral("scrapPictures"))); }
QString TConfig::CalcLocalOrdersPath() { return Made(InConfig(QStringLiteral("Orders"))); }

// Vignette 42 gives visuals/42.jpg. The id is a number and cannot carry a separator, so it goes
// without the name check that string ids get below.
QString TConfig::CalcCacheVisualsFilePath(qint32 vignetteId)
{
    return Join(CalcCacheVisualsPath(), QString::number(vignetteId) + QStringLiteral(".jpg"));
}

bool TConfig::IsPlainFileName(const QString& name)
{
    return TFileTools::IsPlainFileName(name);
}

namespace {

// Returns the very reference it was given, so the check fits inside a path expression; the result
// lives no longer than the argument. A refusal raises EArgumentException, with the caller's name
// in the message.
const QString& PlainOrRefused(const QString& name, const char* caller)
{
    if (!TConfig::IsPlainFileName(name))
        throw EArgumentException(QStringLiteral("TConfig.%1: file name refused: %2").arg(QLatin1String(caller), name));
    return name;
}

}

QString TConfig::CalcCacheScrapFilePath(const QString& id)
{
    return Join(CalcCacheScrapPath(), PlainOrRefused(id, "CalcCacheScrapFilePath"));
}

QString TConfig::CalcDemoImagePath() { return InConfig(QStringLiteral("Demo Pictures")); }
QString TConfig::CalcFrontPrintImgWithDate() { return Join(CalcInternalResPath(), QStringLiteral("ImgWithDate.jpg")); }
QString TConfig::CalcFrontPrintImgWithDateTime()
{
    return Join(CalcInternalResPath(), QStringLiteral("ImgWithDateTime.jpg"));
}
QString TConfig::CalcFrontPrintImgWithoutDate()
{
    return Join(CalcInternalResPath(), QStringLiteral("ImgWithoutDate.jpg"));
}
QString TConfig::CalcLanguagesExportPath() { return Made(InConfig(QStringLiteral("LanguagesExport"))); }
QString TConfig::CalcExportPath() { return Made(InConfig(QStringLiteral("Export"))); }
// This is a prefix and not a complete file path: CalcFilePricePath appends the name directly, so
// "list.pdf" becomes internalRes/price-file-list.pdf.
QString TConfig::GetPriceFilePath() { return Join(CalcInternalResPath(), QStringLiteral("price-file-")); }
// The name is checked before it is appended, since a separator inside it would turn the prefix
// into a folder name.
QString TConfig::CalcFilePricePath(const QString& filename)
{
    return GetPriceFilePath() + PlainOrRefused(filename, "CalcFilePricePath");
}
QString TConfig::CalcLogoPath() { return Join(CalcInternalResPath(), QStringLiteral("kzt-logo.png")); }
QString TConfig::CalcCalibrationPath() { return Join(CalcInternalResPath(), QStringLiteral("calibration.jpg")); }
QString TConfig::CalcZipperPath() { return Made(InTemp(QStringLiteral("Zipper"))); }
QString TConfig::CalcCdBurnerPath() { return Made(InTemp(QStringLiteral("CdBurner"))); }

QString TConfig::GetShopInfoBootPath() { return InCache(QStringLiteral("ShopInfoBoot.kvinf")); }
QString TConfig::GetShopInfoCommonPath() { return InCache(QStringLiteral("ShopInfoCommon.kvinf")); }
QString TConfig::GetShopInfoProdPrintPath() { return InCache(QStringLiteral("ShopInfoPrint.kvinf")); }
QString TConfig::GetShopInfoProdTplPath() { return InCache(QStringLiteral("ShopInfoTpl.kvinf")); }
QString TConfig::GetShopInfoProdBookPath() { return InCache(QStringLiteral("ShopInfoBook.kvinf")); }

// The name comes from the same function that supplies the search pattern in GetShopTplInfoFiles,
// which keeps written and listed files in step. Theme 7 with width 300 and height 200 gives
// ShopTplInfo-7-200-300.kvinf, height first.
QString TConfig::GetShopTplInfoPath(qint32 themeId, qint32 tplWidth, qint32 tplHeight)
{
    return InCache(ShopTplInfoFileName(themeId, tplWidth, tplHeight));
}

QStringList TConfig::GetShopTplInfoFiles()
{
    QStringList out;
    const QDir cache(CacheRoot());
    // Theme -1 yields a name that serves as the wildcard for the whole family. The Files filter
    // leaves out a folder with a matching name, and hidden files are included.
    for (const QString& name : cache.entryList({ShopTplInfoFileName(-1, 0, 0)}, QDir::Files | QDir::Hidden))
        out << cache.filePath(name);
    return out;
}

// The list is complete before the first removal, so deleting does not disturb the walk. A file
// that cannot be removed is logged and the others are still tried.
void TConfig::CleanShopTplInfoFiles()
{
    for (const QString& path : GetShopTplInfoFiles()) {
        if (QFile::remove(path))
            LogDebug(QStringLiteral("TConfig.CleanShopTplInfoFiles: file ") + path + QStringLiteral(" deleted"));
        else
            LogError(QStringLiteral("TConfig.CleanShopTplInfoFiles: Can't delete file ") + path);
    }
}

// The key's folder, else the named one beside the configuration file, else
// nothing; never raises.
QString TConfig::CalcKeyPath(const QString& key, const QString& fallbackName, const char* caller)
{
    try {
        // A configured folder is returned as it stands, neither created nor tested, so the caller
        // must cope with one that is missing.
        if (!key.isEmpty())
            return key;
        // Without this test CalcConfigPath would answer with the user's data folder, and the
        // fallback would be placed there although no configuration file is chosen.
        if (fFilePath.isEmpty())
            return {};
        return InConfig(fallbackName);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TConfig.%1").arg(QLatin1String(caller)), e);
        NoteIOerror(e);
        return {};
    }
}

QString TConfig::CalcLogFilePath() { return CalcKeyPath(fLogFilePath, QStringLiteral("Logs"), "CalcLogFilePath"); }
QString TConfig::CalcOrderArchivePath()
{
    return CalcKeyPath(fOrderArchivePath, QStringLiteral("Order Archive"), "CalcOrderArchivePath");
}
QString TConfig::CalcOrderBackupPath()
{
    return CalcKeyPath(fOrderBackupPath, QStringLiteral("Order Backup"), "CalcOrderBackupPath");
}

// The default Bluetooth folder is named but not made, though InTemp does make the temporary root.
// With a configured folder the temporary root is not touched.
QString TConfig::CalcBluetoothPath()
{
    return fBluetoothPath.isEmpty() ? InTemp(QStringLiteral("Bluetooth")) : fBluetoothPath;
}

QString TConfig::CalcKioskOffLinePath()
{
    // The station's own folder is there for its first package (the recap
    // refuses a missing one); a configured one is the shop's to provide.
    return fKioskOffLinePath.isEmpty() ? Made(InTemp(QStringLiteral("KioskOffLine"))) : fKioskOffLinePath;
}

QString TConfig::CalcImagesCachePath() { return Made(InTemp(QStringLiteral("ImagesCache"))); }
QString TConfig::CalcStyleInfoPath() { return InCache(QStringLiteral("styleInfo.xml")); }
QString TConfig::GetFileOrderBackupPath() { return InCache(QStringLiteral("OrderBackup.kvo")); }
QString TConfig::GetKioskInUsePath() { return InTemp(QStringLiteral("KioskInUse.kv")); }
QString TConfig::GetKioskLockedPath() { return InTemp(QStringLiteral("KioskLocked.kv")); }
QString TConfig::GetZUVeziroviConfigPath() { return InTemp(QStringLiteral("ZUVezirovi.cfg")); }
QString TConfig::GetZUVeziroviExePath() const { return Join(fEnv.programFolder, QStringLiteral("ZUVezirovi.exe")); }
QString TConfig::GetUpdateTempPath() { return InTemp(QStringLiteral("Update temp")); }
QString TConfig::GetUpdateInstallPathRoot() { return InTemp(QStringLiteral("Update install")); }
QString TConfig::GetFolderUpdateInstallPathWithOS() { return Join(GetUpdateInstallPathRoot(), GetUpdateOSFolder()); }
// The shop's update server keeps one folder per platform build.
QString TConfig::GetUpdateOSFolder()
{
#if defined(__x86_64__)
    return QStringLiteral("linux64");
#elif defined(__aarch64__)
    return QStringLiteral("linuxarm64");
#else
    // Other processors get the name Qt was built for, such as linux-arm. The choice falls at
    // compile time, so it describes the build and not the machine's kernel.
    return QStringLiteral("linux-") + QSysInfo::buildCpuArchitecture();
#endif
}

// The folder outranks the name: a bare receipt-logo among the internal resources wins over a
// receipt-logo.png beside the configuration file.
QString TConfig::GetReceiptLogoPath()
{
    const QStringList names{QStringLiteral("receipt-logo.jpg"), QStringLiteral("receipt-logo.png"),
                            QStringLiteral("receipt-logo")};
    QString found = FirstExisting(CalcInternalResPath(), names);
    return found.isEmpty() ? FirstExisting(CalcConfigPath(), names) : found;
}

QString TConfig::GetOverridableResPath(const QString& resId)
{
    const auto search = [this](const QString& id) {
        return FirstExisting(CalcConfigPath(), {id + QStringLiteral(".jpg"), id + QStringLiteral(".png"), id});
    };
    // HOME_CARDS is tried as .jpg, .png and bare name first. Only when all three are absent does
    // the search start again with HOME-CARDS, so the exact spelling wins whatever its extension.
    QString found = search(resId);
    if (found.isEmpty() && resId.contains(QLatin1Char('_')))
        found = search(QString(resId).replace(QLatin1Char('_'), QLatin1Char('-')));
    return found;
}

// The version is part of the name, so a marker left by one version is not found by another.
QString TConfig::SoftCrashFilePath() { return InCache(TAppTools::GetAppVersionStr() + QStringLiteral(".crash.vers")); }
QString TConfig::HardCrashFilePath() { return InCache(TAppTools::GetAppVersionStr() + QStringLiteral(".crash2.vers")); }
QString TConfig::KZTalreadyRunningFilePath() { return InCache(QStringLiteral("KZTrunning")); }

// Gathers the candidates first and filters them at the end. Asking for them is not free of
// effects: the temporary root and the default KioskOffLine folder are created on the way, and a
// refused temporary root raises from here.
QStringList TConfig::StationDataPaths()
{
    QStringList paths{fFilePath, KeyFilePath(), CalcLogFilePath(), CalcOrderArchivePath(), CalcOrderBackupPath(),
                      CacheRoot(), TempRoot(), CalcBluetoothPath(), CalcKioskOffLinePath()};
    // These go through InConfig and not through their own getters, because CalcLocalOrdersPath and
    // CalcLanguagesExportPath would create the folders that are merely being looked for.
    if (!fFilePath.isEmpty())
        for (const char* name : {"Orders", "LanguagesExport", "Shop Pictures", "Demo Pictures"})
            paths << InConfig(QLatin1String(name));
    QStringList existing;
    // An empty path means that a getter had nothing to offer. Repeats are recognised by their
    // text, so the first of two equal paths keeps its place.
    for (const QString& p : paths)
        if (!p.isEmpty() && QFileInfo::exists(p) && !existing.contains(p))
            existing << p;
    return existing;
}
