/*
 * Runs a real TConfig over a fresh home folder and compares the paths it answers with the expected
 * ones. One table of getters is checked against two layouts, with all folders beside a named
 * configuration file and with the user's own config, temp and cache folders, so a row holds a
 * root's name and not its path. The other tests cover what the table cannot show: folder rights
 * and refusals, configured overrides, the search order of replacement pictures, the cleaning of
 * template files, and the view through the base interface. Several of them build up files step by
 * step, and there the order of the steps is part of the test.
 */
#include "catalog/config/config.h"
#include "catalog/config/private_folder.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "foundation/tools/app_tools.h"

#include <QDirIterator>
#include <functional>
#include <unistd.h>

namespace {

// Station is the folder of the named layout and Cfg a file path in it. Passing Cfg to EnvWithCfg
// is what makes Temp and Cache lie beside that file.
class ConfigPaths : public TFreshHome
{
protected:
    QString Station() { return Folder(QStringLiteral("station")); }
    QString Cfg() { return Station() + QStringLiteral("/Lumacraft.kvcfg"); }
};

// One expected path, split into a root's key and the rest below it, so the same row holds in both
// layouts.
struct TPathCase
{
    const char* name;
    // std::function takes a pointer to a member as well as a lambda, so getters that need
    // arguments share the table with those that need none.
    std::function<QString(TConfig&)> op;
    QString root; // "cfg", "temp", "cache"
    QString rest;
    // True demands that the path is a folder after the call; false makes no demand, not even that
    // nothing is there.
    bool created;
};

// Expected names are written out, except where they depend on the build: the update folder and the
// crash marker are put together from the platform's folder name and the program's version.
std::vector<TPathCase> PathTable()
{
    return {
        {"CalcInternalResPath", &TConfig::CalcInternalResPath, "cache", "internalRes", true},
        {"CalcTessarinePath", &TConfig::CalcTessarinePath, "cfg", "Shop Pictures", false},
        {"CalcCacheVisualsPath", &TConfig::CalcCacheVisualsPath, "cache", "visuals", true},
        {"CalcCacheScrapPath", &TConfig::CalcCacheScrapPath, "cache", "scrapPictures", true},
        {"CalcLocalOrdersPath", &TConfig::CalcLocalOrdersPath, "cfg", "Orders", true},
        {"CalcFileKioskLockedPath", &TConfig::CalcFileKioskLockedPath, "temp", "KioskLocked.kv", false},
        {"CalcCacheVisualsFilePath", [](TConfig& c) { return c.CalcCacheVisualsFilePath(42); }, "cache", "visuals/42.jpg", false},
        {"CalcCacheScrapFilePath", [](TConfig& c) { return c.CalcCacheScrapFilePath("s-1"); }, "cache", "scrapPictures/s-1", false},
        {"CalcDemoImagePath", &TConfig::CalcDemoImagePath, "cfg", "Demo Pictures", false},
        {"CalcFrontPrintImgWithDate", &TConfig::CalcFrontPrintImgWithDate, "cache", "internalRes/ImgWithDate.jpg", false},
        {"CalcFrontPrintImgWithDateTime", &TConfig::CalcFrontPrintImgWithDateTime, "cache", "internalRes/ImgWithDateTime.jpg", false},
        {"CalcFrontPrintImgWithoutDate", &TConfig::CalcFrontPrintImgWithoutDate, "cache", "internalRes/ImgWithoutDate.jpg", false},
        {"CalcLanguagesExportPath", &TConfig::CalcLanguagesExportPath, "cfg", "LanguagesExport", true},
        {"CalcFilePricePath", [](TConfig& c) { return c.CalcFilePricePath("list.pdf"); }, "cache", "internalRes/price-file-list.pdf", false},
        {"CalcLogoPath", &TConfig::CalcLogoPath, "cache", "internalRes/kzt-logo.png", false},
        {"CalcCalibrationPath", &TConfig::CalcCalibrationPath, "cache", "internalRes/calibration.jpg", false},
        {"CalcZipperPath", &TConfig::CalcZipperPath, "temp", "Zipper", true},
        {"CalcCdBurnerPath", &TConfig::CalcCdBurnerPath, "temp", "CdBurner", true},
        {"CalcOrderArchivePath", &TConfig::CalcOrderArchivePath, "cfg", "Order Archive", false},
        {"GetShopInfoBootPath", &TConfig::GetShopInfoBootPath, "cache", "ShopInfoBoot.kvinf", false},
        {"GetShopInfoCommonPath", &TConfig::GetShopInfoCommonPath, "cache", "ShopInfoCommon.kvinf", false},
        {"GetShopInfoProdPrintPath", &TConfig::GetShopInfoProdPrintPath, "cache", "ShopInfoPrint.kvinf", false},
        {"GetShopInfoProdTplPath", &TConfig::GetShopInfoProdTplPath, "cache", "ShopInfoTpl.kvinf", false},
        {"GetShopInfoProdBookPath", &TConfig::GetShopInfoProdBookPath, "cache", "ShopInfoBook.kvinf", false},
        {"GetShopTplInfoPath CM", [](TConfig& c) { return c.GetShopTplInfoPath(-2, 0, 0); }, "cache", "ShopTplInfo-CM.kvinf", false},
        {"GetShopTplInfoPath sized", [](TConfig& c) { return c.GetShopTplInfoPath(7, 300, 200); }, "cache", "ShopTplInfo-7-200-300.kvinf", false},
        {"CalcLogFilePath", &TConfig::CalcLogFilePath, "cfg", "Logs", false},
        {"CalcOrderBackupPath", &TConfig::CalcOrderBackupPath, "cfg", "Order Backup", false},
        {"CalcBluetoothPath", &TConfig::CalcBluetoothPath, "temp", "Bluetooth", false},
        {"CalcKioskOffLinePath", &TConfig::CalcKioskOffLinePath, "temp", "KioskOffLine", true},
        {"CalcImagesCachePath", &TConfig::CalcImagesCachePath, "temp", "ImagesCache", true},
        {"CalcStyleInfoPath", &TConfig::CalcStyleInfoPath, "cache", "styleInfo.xml", false},
        {"GetFileOrderBackupPath", &TConfig::GetFileOrderBackupPath, "cache", "OrderBackup.kvo", false},
        {"GetKioskInUsePath", &TConfig::GetKioskInUsePath, "temp", "KioskInUse.kv", false},
        {"GetZUVeziroviConfigPath", &TConfig::GetZUVeziroviConfigPath, "temp", "ZUVezirovi.cfg", false},
        {"GetUpdateTempPath", &TConfig::GetUpdateTempPath, "temp", "Update temp", false},
        {"GetUpdateInstallPathRoot", &TConfig::GetUpdateInstallPathRoot, "temp", "Update install", false},
        {"GetFolderUpdateInstallPathWithOS", &TConfig::GetFolderUpdateInstallPathWithOS, "temp", QStringLiteral("Update install/") + TConfig::GetUpdateOSFolder(), false},
        {"SoftCrashFilePath", &TConfig::SoftCrashFilePath, "cache", TAppTools::GetAppVersionStr() + ".crash.vers", false},
        {"KZTalreadyRunningFilePath", &TConfig::KZTalreadyRunningFilePath, "cache", "KZTrunning", false},
    };
}

// The checks are EXPECTs, so one wrong row does not hide the next, and the trace names the getter
// that failed.
void CheckTable(TConfig& cfg, const QMap<QString, QString>& roots)
{
    for (const TPathCase& c : PathTable()) {
        SCOPED_TRACE(c.name);
        const QString path = c.op(cfg);
        // A key that is not in the map yields an empty root, so a misspelt one shows up as a
        // mismatch.
        EXPECT_EQ(path, roots[c.root] + QLatin1Char('/') + c.rest);
        if (c.created) {
            EXPECT_TRUE(QFileInfo(path).isDir());
        }
    }
}

} // namespace

TEST_F(ConfigPaths, BesideANamedFileEveryFolderLiesInItsFolder)
{
    TConfig cfg(EnvWithCfg(Cfg()));
    // An ASSERT, because in the other layout the roots given below would be wrong and the whole
    // table would fail for one reason.
    ASSERT_TRUE(cfg.AllFilesNearCfgFile());
    CheckTable(cfg, {{"cfg", Station()}, {"temp", Station() + "/Temp"}, {"cache", Station() + "/Cache"}});
    // The temporary folder is closed to other accounts even when it lies in the station's own
    // folder.
    EXPECT_EQ(Mode(Station() + "/Temp"), 0700u);
}

TEST_F(ConfigPaths, InTheUsersFoldersTempAndCacheMoveButTheRestStaysBesideTheFile)
{
    TConfig cfg(Env());
    ASSERT_FALSE(cfg.AllFilesNearCfgFile());
    const QString config = Home() + "/.config/RJM/Lumacraft";
    const QString temp = fRoot.filePath("tmp") + "/RJM/Lumacraft";
    CheckTable(cfg, {{"cfg", config}, {"temp", temp}, {"cache", Home() + "/.cache/RJM/Lumacraft"}});
    EXPECT_EQ(Mode(temp), 0700u);
    // The parent must be closed too: whoever may write in it could rename the folder below or put
    // another in its place.
    EXPECT_EQ(Mode(fRoot.filePath("tmp") + "/RJM"), 0700u);
    EXPECT_EQ(cfg.GetZUVeziroviExePath(), fProgram + "/ZUVezirovi.exe");
}

// The foreign folder is RJM, the first part of the path and not the last, which shows that the
// parts on the way are examined as well.
TEST_F(ConfigPaths, ATemporaryRootOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    const QString shared = Folder("tmp/RJM");
    // The process runs as user 0 here, so any other owner makes the folder a foreign one.
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 65534, 65534), 0);
    TConfig cfg(Env());
    // EXPECT_THROW would not let the message be read, and the message has to name both the reason
    // and the folder. FAIL ends the test if nothing is raised.
    try {
        cfg.CalcTempPath();
        FAIL() << "accepted";
    } catch (const EPrivateFolder& e) {
        EXPECT_TRUE(e.Message().contains("belongs to another user")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(shared));
    }
}

TEST_F(ConfigPaths, AnOpenTemporaryRootOfOurOwnIsClosedAndALinkRefused)
{
    // The folder exists before the configuration asks for it, with rights for everybody. Being our
    // own it is tightened to 0700 and kept, not refused.
    const QString open = Folder("tmp/RJM/Lumacraft");
    ::chmod(QFile::encodeName(open).constData(), 0777);
    TConfig cfg(Env());
    EXPECT_EQ(cfg.CalcTempPath(), open);
    EXPECT_EQ(Mode(open), 0700u);

    // The real folder has to go first, since a link cannot be made where something already stands.
    // The link's target is a folder of ours, so the link itself is the ground for the refusal.
    QDir(open).removeRecursively();
    ASSERT_TRUE(QFile::link(Folder("elsewhere"), open));
    EXPECT_THROW(cfg.CalcTempPath(), EPrivateFolder);
}

// None of these paths needs to exist, and "none" is not even absolute: the getters must hand back
// the configured text without making, resolving or judging it.
TEST_F(ConfigPaths, ConfiguredFoldersAreTakenAsTheyStand)
{
    TConfig cfg(EnvWithCfg(Cfg()));
    cfg.SetLogFilePath("/nonexistent/logs");
    cfg.SetOrderArchivePath("/srv/archive");
    cfg.SetOrderBackupPath("none");
    cfg.SetBluetoothPath("/srv/bt");
    cfg.SetKioskOffLinePath("/srv/off");
    EXPECT_EQ(cfg.CalcLogFilePath(), "/nonexistent/logs");
    // The keyboard's log has no setting of its own in this test and follows the general log
    // folder.
    EXPECT_EQ(cfg.CalcVkbLogFilePath(), "/nonexistent/logs");
    EXPECT_EQ(cfg.CalcOrderArchivePath(), "/srv/archive");
    EXPECT_EQ(cfg.CalcOrderBackupPath(), "none");
    EXPECT_EQ(cfg.CalcBluetoothPath(), "/srv/bt");
    EXPECT_EQ(cfg.CalcKioskOffLinePath(), "/srv/off");
}

TEST_F(ConfigPaths, TheUpdateFolderIsThisLinuxBuildsNotTheWindowsOne)
{
    const QString os = TConfig::GetUpdateOSFolder();
    // This holds for any processor, while the exact name below is known only for the one build.
    EXPECT_TRUE(os.startsWith(QLatin1String("linux"))) << qPrintable(os);
#if defined(__x86_64__)
    EXPECT_EQ(os, "linux64");
#endif
    // The name is joined as a single folder under the install root, so it must not contain a
    // separator.
    EXPECT_FALSE(os.contains(QLatin1Char('/')));
}

TEST_F(ConfigPaths, ThemeIdsOutsideTheRulesAreRefused)
{
    TConfig cfg(EnvWithCfg(Cfg()));
    // The table shows the accepted side, with 7 and -2. An id such as 0 must raise and not produce
    // a file name.
    for (qint32 id : {0, 1, -4})
        EXPECT_THROW(cfg.GetShopTplInfoPath(id, 0, 0), Exception) << id;
}

TEST_F(ConfigPaths, TemplateInfoFilesAreListedAndCleaned)
{
    TConfig cfg(EnvWithCfg(Cfg()));
    // Asking for the cache path also creates the folder, so the files can be written there next.
    const QString cache = cfg.CalcCachePath();
    // The first two belong to the family that is listed and cleaned. ShopInfoTpl.kvinf looks alike
    // but has another prefix and must survive.
    for (const char* name : {"ShopTplInfo-12.kvinf", "ShopTplInfo-CM.kvinf", "ShopInfoTpl.kvinf"})
        Write(cache + "/" + name, "x");
    // A folder whose name fits the pattern must appear neither in the list nor among the removals.
    QDir().mkpath(cache + "/ShopTplInfo-folder.kvinf");
    QStringList files = cfg.GetShopTplInfoFiles();
    // Sorting frees the comparison from the order in which the folder is read.
    files.sort();
    EXPECT_EQ(files, (QStringList{cache + "/ShopTplInfo-12.kvinf", cache + "/ShopTplInfo-CM.kvinf"}));
    cfg.CleanShopTplInfoFiles();
    EXPECT_TRUE(cfg.GetShopTplInfoFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(cache + "/ShopInfoTpl.kvinf"));
}

// Each file written here must win over the one found before it, so the writes cannot be reordered.
TEST_F(ConfigPaths, ReplacementPicturesAndTheReceiptLogoAreFoundByName)
{
    TConfig cfg(EnvWithCfg(Cfg()));
    EXPECT_EQ(cfg.GetOverridableResPath("HOME_CARDS"), "");
    Write(Station() + "/HOME-CARDS.png", "png");
    EXPECT_EQ(cfg.GetOverridableResPath("HOME_CARDS"), Station() + "/HOME-CARDS.png");
    // The exact name without an extension beats the hyphenated .png, which is still there.
    Write(Station() + "/HOME_CARDS", "raw");
    EXPECT_EQ(cfg.GetOverridableResPath("HOME_CARDS"), Station() + "/HOME_CARDS");

    EXPECT_EQ(cfg.GetReceiptLogoPath(), "");
    Write(Station() + "/receipt-logo.png", "png");
    EXPECT_EQ(cfg.CalcFileReceiptLogoPath(), Station() + "/receipt-logo.png");
    // The internal resources come first, so even the last name in the list wins there over the
    // .png in the station folder.
    Write(cfg.CalcInternalResPath() + "/receipt-logo", "raw");
    EXPECT_EQ(cfg.GetReceiptLogoPath(), cfg.CalcInternalResPath() + "/receipt-logo");
}

TEST_F(ConfigPaths, TheConfigurationServesTheOrderModelAsItsConfigInfo)
{
    TConfig cfg(EnvWithCfg(Cfg()));
    cfg.SetTessarineCoeff(1.5);
    cfg.SetKioskTurnOverTimer(60);
    // Reading through the base class shows that the values set on TConfig reach code that knows
    // just the interface.
    TConfigInfo& info = cfg;
    EXPECT_EQ(info.CalcTempPath(), Station() + "/Temp");
    EXPECT_DOUBLE_EQ(info.GetTessarineCoeff(), 1.5);
    EXPECT_EQ(info.GetKioskTurnOverTimer(), 60);
    // This value and the next three were not set above, so they are the defaults of a new
    // configuration.
    EXPECT_EQ(info.GetKioskReceiptCopyNumber(), 2);
    EXPECT_FLOAT_EQ(info.GetKioskReceiptMargins(), -1.0f);
    EXPECT_TRUE(info.GetAutoHideKeyboard());
    EXPECT_FALSE(info.IsLoginOrPasswordFilled());
    info.popupHelpOpenedListAdd("help1");
    EXPECT_EQ(info.getPopupHelpOpenedList(), QStringList{"help1"});
    EXPECT_TRUE(cfg.Dirty());
}
