/*
 * Checks TConfig against real files in the folders that the TFreshHome fixture supplies. A test
 * usually builds a TConfig on an environment, which chooses the file and loads or creates it in
 * the constructor, then changes values through setters, calls Save, and inspects the result. The
 * result is seen in two ways: ConfigElements and ValueOf read the text on disk without TConfig,
 * and a second TConfig on the same folders shows what the next start would get. Hand-written files
 * must be in place before the TConfig is built, since loading is not a separate call.
 */
#include "catalog/config/config.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/net/net_transfer.h"
#include "xml/serializer/xml_serializer.h"

#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <QRegularExpression>
#include <functional>
#include <limits>

namespace {

// The keys in the file's order, with the serializer's type of each (it
// writes every real as "Double").
const std::vector<std::pair<QString, QString>> kKeys = {
    {"ServerUrl", "UString"},          {"ServerOffline", "Enumeration"},   {"KVuseMode", "Enumeration"},
    {"Login", "UString"},              {"Password", "UString"},            {"AutoLogin", "Enumeration"},
    {"Language", "UString"},           {"DebugMode", "Enumeration"},       {"DevMode", "Enumeration"},
    {"LogFilePath", "UString"},        {"OrderArchivePath", "UString"},    {"OrderBackupPath", "UString"},
    {"LogFileMax", "Int64"},           {"LogFileLevel", "Int64"},          {"LastUsedByApp", "UString"},
    {"BluetoothMode", "Enumeration"},  {"BluetoothPath", "UString"},       {"BluetoothDeviceId", "UString"},
    {"BluetoothDevicePwd", "UString"}, {"KioskOffLinePath", "UString"},    {"ZoomFactor", "Double"},
    {"ThumbnailsFactor", "Double"},    {"ThumbnailsBigFactor", "Double"},  {"ThumbnailsOvwFactor", "Double"},
    {"BackupAutoDelayS", "Int64"},     {"KioskReceiptWidth", "Double"},    {"KioskReceiptMargins", "Double"},
    {"KioskReceiptCopyNumber", "Int64"}, {"KioskTurnOverTimer", "Int64"},  {"AutoHideKeyboard", "Enumeration"},
    {"TessarineCoeff", "Double"},      {"UpdateAppOnLoad", "Enumeration"}, {"PopupHelpOpened", "UString"},
    {"FacebookDisabled", "Enumeration"}, {"LastNumCmdUsed", "Int64"},      {"ScrambleKey", "UString"},
    {"TransferCredentialSalt", "UString"}, {"BluetoothMaxFileCount", "Int64"}, {"BluetoothMaxFileSizeMB", "Int64"},
    {"BluetoothMaxTotalSizeMB", "Int64"},
    {"ZipperMaxTotalMB", "Int64"},     {"ZipperMaxEntryMB", "Int64"},      {"ZipperMaxRatio", "Int64"},
    {"PictureMaxMegapixels", "Int64"},
    {"UpdatePublicKey", "UString"},
    {"FacebookAppID", "UString"},      {"FacebookAppSecret", "UString"},   {"FacebookGraphUrl", "UString"},
    {"FacebookDialogUrl", "UString"},  {"DirectPrintStaffCode", "UString"},
    {"WifiNetworkName", "UString"},    {"WifiNetworkPassword", "UString"}, {"AirPrintPrinterName", "UString"},
    {"SupportServerProtocol", "UString"}, {"SupportServerAddress", "UString"}, {"SupportServerLogin", "UString"},
    {"SupportServerPassword", "UString"},
    {"TranslationServiceAccount", "UString"}, {"TranslationServiceMasterUrl", "UString"},
    {"TranslationServiceSecondUrl", "UString"},
};

// One key as it stands in the file, all three parts as text. The name keeps its "Config." prefix
// and the type is the element's attribute, so the written form can be checked without TConfig's
// conversions.
struct TFileEntry
{
    QString name, type, value;
};

// Reads a configuration file with the serializer's parser but without TConfig, so the checks
// concern what is on disk and not what an instance holds. Entries come in document order, which
// the test of the key order depends on.
std::vector<TFileEntry> ConfigElements(const QString& path)
{
    TXMLSerializer s;
    s.LoadFromFile(path);
    s.LoadXmlData();
    std::vector<TFileEntry> out;
    const TXmlElement root = s.XMLData().documentElement();
    EXPECT_EQ(root->tagName(), "XmlSerializerV1_0");
    const TXmlElement config = TXMLSerializer::FindNodeByTag(root, QStringLiteral("Config"));
    // Without a Config element the list stays empty; ValueOf then answers with its marker text
    // instead of the test crashing.
    if (!config)
        return out;
    // Children that are not elements take no place in the list, so its indexes count keys only.
    for (int i = 0; i < config->childCount(); ++i)
        if (TqrxDOMElement* e = qrxAsElement(config->childAt(i)))
            out.push_back({e->tagName(), e->getAttribute(QStringLiteral("type")), TXMLSerializer::GetNodeValue(e)});
    return out;
}

// Looks a key up by its bare name and adds the prefix itself. The first match wins. A missing key
// gives a marker text and not an empty string, because an empty string is a proper value, for
// example for Password.
QString ValueOf(const std::vector<TFileEntry>& entries, const QString& key)
{
    for (const TFileEntry& e : entries)
        if (e.name == QStringLiteral("Config.") + key)
            return e.value;
    return QStringLiteral("<absent>");
}

class ConfigFile : public TFreshHome
{
};

} // namespace

// No setter and no Save is called here: the constructor alone writes the complete file when it
// finds none, and still ends with Dirty false.
TEST_F(ConfigFile, AFreshHomeGetsEveryKeyInOrderWithItsDefault)
{
    TConfig cfg(Env());
    EXPECT_EQ(cfg.IOerrorMsg(), "");
    EXPECT_EQ(cfg.FilePath(), UserConfigFile());
    EXPECT_FALSE(cfg.AllFilesNearCfgFile());
    EXPECT_FALSE(cfg.Dirty());

    const std::vector<TFileEntry> entries = ConfigElements(UserConfigFile());
    // This has to be an ASSERT: the loop below indexes entries by the positions of kKeys and would
    // read past the end of a shorter list.
    ASSERT_EQ(entries.size(), kKeys.size());
    for (size_t i = 0; i < kKeys.size(); ++i) {
        EXPECT_EQ(entries[i].name, QStringLiteral("Config.") + kKeys[i].first);
        // The type is compared too, since the loader needs it; the key's name in the message tells
        // which position differs.
        EXPECT_EQ(entries[i].type, kKeys[i].second) << kKeys[i].first.toStdString();
    }
    EXPECT_EQ(ValueOf(entries, "ServerUrl"), TConfig::DefaultServerUrl());
    EXPECT_EQ(ValueOf(entries, "KVuseMode"), "Std");
    EXPECT_EQ(ValueOf(entries, "AutoLogin"), "true");
    // Only the leading question mark is fixed by this test; whatever follows it is left open.
    EXPECT_TRUE(ValueOf(entries, "Language").startsWith('?'));
    EXPECT_EQ(ValueOf(entries, "LogFileMax"), "7");
    EXPECT_EQ(ValueOf(entries, "LogFileLevel"), "30");
    EXPECT_EQ(ValueOf(entries, "BluetoothMode"), "BluetoothAuto");
    EXPECT_EQ(ValueOf(entries, "ZoomFactor"), "100");
    EXPECT_EQ(ValueOf(entries, "BackupAutoDelayS"), "15");
    EXPECT_EQ(ValueOf(entries, "KioskReceiptMargins"), "-1");
    EXPECT_EQ(ValueOf(entries, "KioskReceiptCopyNumber"), "2");
    EXPECT_EQ(ValueOf(entries, "KioskTurnOverTimer"), "180");
    EXPECT_EQ(ValueOf(entries, "TessarineCoeff"), "1");
    // The key is written even though its value is empty; a key left out would give the marker text
    // of ValueOf instead.
    EXPECT_EQ(ValueOf(entries, "Password"), "");
    EXPECT_EQ(ValueOf(entries, "BluetoothMaxFileCount"), "1000");
    EXPECT_EQ(ValueOf(entries, "BluetoothMaxFileSizeMB"), "200");
    EXPECT_EQ(ValueOf(entries, "BluetoothMaxTotalSizeMB"), "2048");
    EXPECT_EQ(ValueOf(entries, "ZipperMaxTotalMB"), "4096");
    EXPECT_EQ(ValueOf(entries, "ZipperMaxEntryMB"), "1024");
    EXPECT_EQ(ValueOf(entries, "ZipperMaxRatio"), "200");
    // The limits are set in megabytes and handed out in bytes. 4096 shifted by 20 bits is
    // 4294967296, more than 32 bits hold, hence the qint64 before the shift.
    const TConfigInfo::TZipperLimits limits = cfg.GetZipperLimits();
    EXPECT_EQ(limits.totalBytes, qint64(4096) << 20);
    EXPECT_EQ(limits.entryBytes, qint64(1024) << 20);
    EXPECT_EQ(limits.ratio, 200);
    // Zero and negative limits count as not set, so GetZipperLimits answers with the defaults,
    // 1024 MB and 200. A positive value is taken as given: 8 becomes 8388608 bytes.
    cfg.SetZipperMaxEntryMB(0);
    cfg.SetZipperMaxRatio(-3);
    cfg.SetZipperMaxTotalMB(8);
    EXPECT_EQ(cfg.GetZipperLimits().entryBytes, qint64(1024) << 20) << "0: the default";
    EXPECT_EQ(cfg.GetZipperLimits().ratio, 200);
    EXPECT_EQ(cfg.GetZipperLimits().totalBytes, qint64(8) << 20);
}

// A round trip through the file: the first instance is gone before the second one is built, so the
// values compared at the end can only have come from the text on disk.
TEST_F(ConfigFile, ValuesComeBackFromTheFileThroughTheSetters)
{
    {
        TConfig cfg(Env());
        cfg.SetServerUrl(QStringLiteral("https://lab.test/"));
        cfg.SetKVuseMode(Kiosk);
        cfg.SetLogin(QStringLiteral("shop"));
        cfg.SetBluetoothMode(BluetoothExtern);
        // 120.5 and 0.25 are exact in binary, so a difference after the round trip would come from
        // writing or reading the text, not from the literals.
        cfg.SetZoomFactor(120.5f);
        cfg.SetTessarineCoeff(0.25);
        cfg.SetLastNumCmdUsed(41);
        // Two separate additions share one string key and must come back as two items in the order
        // they were added.
        cfg.popupHelpOpenedListAdd(QStringLiteral("a"));
        cfg.popupHelpOpenedListAdd(QStringLiteral("b"));
        // This key does not mark the configuration dirty by itself. It reaches the file because
        // other setters in this block do, and Save then writes all keys.
        cfg.SetKioskOffLinePath(QStringLiteral("/srv/offline"));
        cfg.SetBluetoothMaxFileCount(12);
        cfg.Save();
    }
    TConfig back(Env());
    EXPECT_EQ(back.IOerrorMsg(), "");
    EXPECT_EQ(back.ServerUrl(), "https://lab.test/");
    EXPECT_EQ(back.KVuseMode(), Kiosk);
    EXPECT_EQ(back.Login(), "shop");
    EXPECT_EQ(back.BluetoothMode(), BluetoothExtern);
    EXPECT_FLOAT_EQ(back.ZoomFactor(), 120.5f);
    EXPECT_DOUBLE_EQ(back.TessarineCoeff(), 0.25);
    EXPECT_EQ(back.LastNumCmdUsed(), 41);
    EXPECT_EQ(back.getPopupHelpOpenedList(), (QStringList{"a", "b"}));
    EXPECT_EQ(back.KioskOffLinePath(), "/srv/offline");
    EXPECT_EQ(back.BluetoothMaxFileCount(), 12);
    // Loading runs through the same setters as a user's change, yet has to end clean; otherwise a
    // later Save would rewrite a file nobody changed.
    EXPECT_FALSE(back.Dirty());
}

// The setters compare the value as given with the one stored, and clamp afterwards. For the zoom:
// 200 differs from 100, so 150 is stored and the configuration is dirty; 150 equals the stored
// value and changes nothing; 200 differs from 150 and marks it dirty again, although 150 remains.
TEST_F(ConfigFile, ClampingSettersCompareTheUnclampedValue)
{
    TConfig cfg(Env());
    // Setter and getter are held as closures so that one loop can run all keys. The member in is
    // the value given, stored is the bound it must end at.
    struct Case {
        const char* name;
        std::function<void(float)> set;
        std::function<float()> get;
        float in, stored;
    };
    // The zoom is held between 50 and 150, the thumbnail factors between 50 and 400; 401 and 49
    // try values just outside. The closures refer to cfg, which therefore has to be declared
    // before this table.
    const std::vector<Case> cases = {
        {"zoom high", [&](float v) { cfg.SetZoomFactor(v); }, [&] { return cfg.ZoomFactor(); }, 200.0f, 150.0f},
        {"zoom low", [&](float v) { cfg.SetZoomFactor(v); }, [&] { return cfg.ZoomFactor(); }, 10.0f, 50.0f},
        {"thumbs low", [&](float v) { cfg.SetThumbnailsFactor(v); }, [&] { return cfg.ThumbnailsFactor(); }, 10.0f, 50.0f},
        {"thumbs high", [&](float v) { cfg.SetThumbnailsFactor(v); }, [&] { return cfg.ThumbnailsFactor(); }, 500.0f, 400.0f},
        {"big", [&](float v) { cfg.SetThumbnailsBigFactor(v); }, [&] { return cfg.ThumbnailsBigFactor(); }, 401.0f, 400.0f},
        {"overview", [&](float v) { cfg.SetThumbnailsOvwFactor(v); }, [&] { return cfg.ThumbnailsOvwFactor(); }, 49.0f, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ends dirty. Without this Save the first check of Dirty would pass even
        // if the setter did not mark anything.
        cfg.Save();
        c.set(c.in);
        EXPECT_FLOAT_EQ(c.get(), c.stored);
        EXPECT_TRUE(cfg.Dirty());
        cfg.Save();
        c.set(c.stored); // the stored value itself: nothing changes
        EXPECT_FALSE(cfg.Dirty());
        c.set(c.in); // the same out-of-range value again differs from the stored one
        EXPECT_FLOAT_EQ(c.get(), c.stored);
        EXPECT_TRUE(cfg.Dirty());
    }
}

// A hand-edited file or one of another program may hold a real that is no
// number; std::clamp lets NaN through, and an infinite one would end at a
// bound nobody chose.
TEST_F(ConfigFile, AClampedKeyThatIsNoNumberIsTakenAsMissing)
{
    // Member pointers serve here instead of closures, because each text gets a TConfig of its own
    // and the table has to work with all of them.
    struct Key {
        const char* name;
        void (TConfig::*set)(float);
        float (TConfig::*get)() const;
    };
    const Key keys[] = {
        {"ZoomFactor", &TConfig::SetZoomFactor, &TConfig::ZoomFactor},
        {"ThumbnailsFactor", &TConfig::SetThumbnailsFactor, &TConfig::ThumbnailsFactor},
        {"ThumbnailsBigFactor", &TConfig::SetThumbnailsBigFactor, &TConfig::ThumbnailsBigFactor},
        {"ThumbnailsOvwFactor", &TConfig::SetThumbnailsOvwFactor, &TConfig::ThumbnailsOvwFactor},
    };
    // Case and sign vary, so the refusal cannot rest on one spelling of the text.
    for (const char* text : {"NAN", "nan", "INF", "-INF", "+inf"}) {
        // The file is put together by hand, because the setters refuse such values and Save would
        // not produce them.
        QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XmlSerializerV1_0><Config>";
        for (const Key& k : keys)
            body += QByteArray("<Config.") + k.name + " type=\"Double\">" + text + "</Config." + k.name + ">";
        // A valid integer key follows the four refused ones. Reading 9 here, and not the default
        // 7, shows that loading went on past them.
        body += "<Config.LogFileMax type=\"Int64\">9</Config.LogFileMax></Config></XmlSerializerV1_0>";
        Write(UserConfigFile(), body);
        TConfig cfg(Env());
        SCOPED_TRACE(text);
        EXPECT_EQ(cfg.IOerrorMsg(), "");
        EXPECT_EQ(cfg.LogFileMax(), 9) << "the rest of the file is read";
        // 100 is the default of all four keys. An infinity that had been clamped would show as a
        // bound instead, for example 150 or 50 for the zoom.
        for (const Key& k : keys)
            EXPECT_EQ((cfg.*k.get)(), 100.0f) << k.name;
        for (const Key& k : keys) {
            // Set directly, the value held stays and nothing is to save.
            (cfg.*k.set)(120.0f);
            // Saving first clears the mark left by 120, so a dirty state afterwards could only
            // come from the two refused calls. 120 lies within the bounds of all four keys and is
            // stored unchanged.
            cfg.Save();
            (cfg.*k.set)(std::nanf(""));
            (cfg.*k.set)(-std::numeric_limits<float>::infinity());
            EXPECT_EQ((cfg.*k.get)(), 120.0f) << k.name;
            EXPECT_FALSE(cfg.Dirty()) << k.name;
        }
    }
}

// Every number the file holds, given a value that is no number: the key
// keeps its default. A real's key alone is dropped, the rest of the file is
// read; an integer's key makes the file a damaged one (kept aside). Beyond
// what a price or a receipt can hold is refused as well.
TEST_F(ConfigFile, EveryNumericKeyRefusesValuesThatAreNoNumbers)
{
    // The expected defaults are read from a file that a fresh configuration has just written. They
    // are thus in the serializer's own text form and comparable with ValueOf, and a changed
    // default needs no second table here.
    QHash<QString, QString> defaults;
    {
        TConfig fresh(Env());
        for (const TFileEntry& e : ConfigElements(UserConfigFile()))
            defaults.insert(e.name.mid(QStringLiteral("Config.").size()), e.value);
    }
    // The type decides what is expected later: a refused real costs only its own key, a refused
    // integer makes the whole file a damaged one.
    struct Case {
        QString key, type, text;
    };
    std::vector<Case> cases;
    // The cases are derived from kKeys, so a numeric key added to that table is covered here
    // without further work.
    for (const auto& [key, type] : kKeys)
        if (type == "Double" || type == "Int64")
            for (const char* text : {"nan", "INF", "-inf"})
                cases.push_back({key, type, QString::fromLatin1(text)});
    // These texts are finite and 1e30 still fits a float, so they must be refused by a bound of
    // the key and not by the check for NaN and infinity.
    for (const char* key : {"TessarineCoeff", "KioskReceiptWidth", "KioskReceiptMargins"})
        for (const char* text : {"1e30", "-1e30"})
            cases.push_back({QString::fromLatin1(key), QStringLiteral("Double"), QString::fromLatin1(text)});
    // This one is finite as a double but beyond the range of a float, so it must be refused before
    // any narrowing could turn it into an infinity.
    cases.push_back({QStringLiteral("TessarineCoeff"), QStringLiteral("Double"), QStringLiteral("1e300")});
    const QString home = QFileInfo(UserConfigFile()).absolutePath();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + QLatin1Char('=') + c.text).toStdString());
        // A second, valid key shows whether the rest of the file was read. It has to differ from
        // the key under test, so LogFileMax gets BackupAutoDelayS as its companion; otherwise the
        // file would name one key twice.
        const QString other = c.key == "LogFileMax" ? QStringLiteral("BackupAutoDelayS") : QStringLiteral("LogFileMax");
        Write(UserConfigFile(), ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XmlSerializerV1_0><Config><Config." + c.key +
                                 " type=\"" + c.type + "\">" + c.text + "</Config." + c.key + "><Config." + other +
                                 " type=\"Int64\">9</Config." + other + "></Config></XmlSerializerV1_0>")
                                    .toUtf8());
        {
            TConfig cfg(Env());
            if (c.type == "Double") {
                EXPECT_EQ(cfg.IOerrorMsg(), "") << "the rest of the file is read";
            }
            // What is in force, written out.
            cfg.SetLastUsedByApp(QStringLiteral("table"));
            // Save writes only a dirty configuration, and the setter before it sees to that.
            // Otherwise the file could still hold the refused text and the comparison below would
            // say nothing about the value in force.
            cfg.Save();
        }
        const std::vector<TFileEntry> entries = ConfigElements(UserConfigFile());
        EXPECT_EQ(ValueOf(entries, c.key), defaults.value(c.key));
        // Asked for reals only: with an integer case the file counts as damaged, and the
        // companion's 9 is not expected to survive.
        if (c.type == "Double") {
            EXPECT_EQ(ValueOf(entries, other), "9");
        }
        // Integer cases leave a damaged copy each. The time in its name goes down to seconds only,
        // so the copies are removed before the next case runs.
        for (const QString& aside : QDir(home).entryList({QStringLiteral("*.damaged-*")}, QDir::Files))
            QFile::remove(QDir(home).filePath(aside));
    }
    // Within the bounds a value is taken.
    TConfig cfg(Env());
    cfg.SetTessarineCoeff(2.5);
    cfg.SetKioskReceiptWidth(58.0f);
    EXPECT_EQ(cfg.GetTessarineCoeff(), 2.5);
    EXPECT_EQ(cfg.GetKioskReceiptWidth(), 58.0f);
    // A refused value leaves the one in force, 2.5 and 58, and does not bring the default back.
    // That differs from loading, where no earlier value exists and the default remains.
    cfg.SetTessarineCoeff(std::nan(""));
    cfg.SetKioskReceiptWidth(std::numeric_limits<float>::infinity());
    EXPECT_EQ(cfg.GetTessarineCoeff(), 2.5);
    EXPECT_EQ(cfg.GetKioskReceiptWidth(), 58.0f);
}

// The level is cut to its low eight bits and not clamped: 300 less 256 gives 44, and 256 gives 0.
// A caller has to stay within 0 to 255 to get back what was set.
TEST_F(ConfigFile, TheLogLevelKeepsOneByte)
{
    TConfig cfg(Env());
    cfg.SetLogFileLevel(300);
    EXPECT_EQ(cfg.LogFileLevel(), 44);
    cfg.SetLogFileLevel(256);
    EXPECT_EQ(cfg.LogFileLevel(), 0);
}

// Setting a value equal to the one held is no change. KioskOffLinePath, UpdateAppOnLoad and
// PopupHelpOpened go further: they take a new value without marking it, so such a change reaches
// the file only when another key causes a save.
TEST_F(ConfigFile, DirtyFollowsChangesOnlyAndThreeKeysNeverMarkIt)
{
    TConfig cfg(Env());
    ASSERT_FALSE(cfg.Dirty());
    cfg.SetLogin(cfg.Login());
    cfg.SetAutoLogin(cfg.AutoLogin());
    cfg.SetKVuseMode(cfg.KVuseMode());
    cfg.SetPassword(cfg.Password());
    cfg.SetKioskOffLinePath(QStringLiteral("/x"));
    cfg.SetUpdateAppOnLoad(true);
    cfg.SetPopupHelpOpened(QStringLiteral("p;q"));
    EXPECT_FALSE(cfg.Dirty());
    // The new value is in force although nothing is marked. The string is split at the semicolon
    // into the list.
    EXPECT_EQ(cfg.getPopupHelpOpenedList(), (QStringList{"p", "q"}));

    // Not dirty: Save writes nothing, not even a file that went away.
    QFile::remove(UserConfigFile());
    cfg.Save();
    EXPECT_FALSE(QFileInfo::exists(UserConfigFile()));

    // DebugMode is an ordinary key: it marks the configuration, so Save now writes the file
    // removed above and clears the mark again.
    cfg.SetDebugMode(true);
    EXPECT_TRUE(cfg.Dirty());
    cfg.Save();
    EXPECT_TRUE(QFileInfo::exists(UserConfigFile()));
    EXPECT_FALSE(cfg.Dirty());
}

// No path is given on the command line, so TConfig chooses. A writable file beside the program is
// preferred to the user's folder, and the data folders then go with it.
TEST_F(ConfigFile, AWritableFileBesideTheProgramIsUsedWithItsFolders)
{
    {
        // Naming the path explicitly is the way to get a valid file at that place. The block ends
        // before the instance under test is built.
        TConfig seed(EnvWithCfg(ProgramConfigFile()));
        seed.SetLogin(QStringLiteral("beside"));
        seed.Save();
    }
    TConfig cfg(Env());
    EXPECT_EQ(cfg.FilePath(), ProgramConfigFile());
    EXPECT_TRUE(cfg.AllFilesNearCfgFile());
    EXPECT_EQ(cfg.Login(), "beside");
}

// Covers two starts. The first copies the read-only file to the user's folder and works there; the
// second finds that copy and must leave it alone. The two logins tell the copy from the original.
TEST_F(ConfigFile, AReadOnlyFileBesideTheProgramIsCopiedOnceToTheUser)
{
    {
        TConfig seed(EnvWithCfg(ProgramConfigFile()));
        seed.SetLogin(QStringLiteral("shipped"));
        seed.Save();
    }
    // The permissions change only after the seed has been saved, since the seed itself has to
    // write this file.
    QFile::setPermissions(ProgramConfigFile(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    {
        TConfig cfg(Env());
        EXPECT_EQ(cfg.FilePath(), UserConfigFile());
        EXPECT_FALSE(cfg.AllFilesNearCfgFile());
        EXPECT_EQ(cfg.Login(), "shipped");
        cfg.SetLogin(QStringLiteral("mine"));
        cfg.Save();
        EXPECT_EQ(cfg.IOerrorMsg(), "");
    }
    TConfig again(Env());
    EXPECT_EQ(again.FilePath(), UserConfigFile());
    EXPECT_EQ(again.Login(), "mine"); // the copy was not overwritten
}

// A legacy file lies ready, but the launch is an update. An import would have written the new file
// beside the program, as the legacy tests further down show, so its absence proves that none took
// place.
TEST_F(ConfigFile, OutsideNormalModeTheUserFileIsUsedAndNoLegacyFileRead)
{
    Write(fProgram + QStringLiteral("/Tolvane.exe.config"), "<configuration/>");
    TConfig cfg(Env({QStringLiteral("update=/srv/new")}));
    EXPECT_EQ(cfg.GetLaunchMode(), Update);
    EXPECT_EQ(cfg.FilePath(), UserConfigFile());
    EXPECT_FALSE(QFileInfo::exists(ProgramConfigFile()));
}

// A file that does not load is kept beside, time-stamped and logged, and
// the values in force are written at its place at once: the shop's settings
// (sealed values too) can be recovered, and the next start chooses the same
// file, so the data folders beside it stay where they were.
TEST_F(ConfigFile, ADamagedFileIsKeptAsideAndTheValuesInForceWrittenAtItsPlace)
{
    // The first text breaks off and is no well-formed XML. The second is well-formed but holds a
    // word where an integer belongs. Both have to be treated alike, in either folder.
    const struct {
        const char* what;
        QString file;
        QByteArray bytes;
    } cases[] = {
        {"cut short in the user's folder", UserConfigFile(),
         "<XmlSerializerV1_0><Config><Config.Login type=\"UString\">half</Config.Login>"},
        {"a value of another type beside the program", ProgramConfigFile(),
         "<XmlSerializerV1_0><Config><Config.Login type=\"UString\">shop-7</Config.Login>"
         "<Config.LogFileMax type=\"Int64\">many</Config.LogFileMax></Config></XmlSerializerV1_0>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case ends with a newly written file at its place. Left there, it would take part in
        // the next case's choice of file.
        QFile::remove(UserConfigFile());
        QFile::remove(ProgramConfigFile());
        Write(c.file, c.bytes);
        // The capture has to exist before the TConfig, because the message is logged while the
        // constructor loads.
        TLogCapture log;
        QString path;
        bool near = false;
        {
            TConfig cfg(Env());
            // A damaged file does not make the constructor throw: the failure is told by
            // IOerrorMsg and the object remains usable with its defaults.
            EXPECT_NE(cfg.IOerrorMsg(), "");
            EXPECT_EQ(cfg.ServerUrl(), TConfig::DefaultServerUrl());
            EXPECT_EQ(cfg.FilePath(), c.file);
            path = cfg.FilePath();
            near = cfg.AllFilesNearCfgFile();
        }
        const QFileInfo info(c.file);
        const QStringList aside =
            info.absoluteDir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
        // An ASSERT, since the lines below take the first name of the list.
        ASSERT_EQ(aside.size(), 1) << info.absoluteDir().entryList().join(' ').toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Lumacraft\\.kvcfg\\.damaged-\\d{8}-\\d{6}$")).match(aside[0]).hasMatch())
            << aside[0].toStdString();
        const QString kept = info.absoluteDir().filePath(aside[0]);
        // Compared byte for byte: the copy has to be the original content, not a rewritten form of
        // what could be parsed.
        EXPECT_EQ(Read(kept), c.bytes);
        EXPECT_EQ(log.Count(QStringLiteral("TConfig.Load: damaged configuration file kept as ") + kept), 1)
            << log.Text().toStdString();

        // Stands for the next start: it must load without an error, choose the same file and
        // folders as before, and put no second copy aside.
        TConfig back(Env());
        EXPECT_EQ(back.IOerrorMsg(), "");
        EXPECT_EQ(back.FilePath(), path);
        EXPECT_EQ(back.AllFilesNearCfgFile(), near);
        EXPECT_EQ(info.absoluteDir().entryList({info.fileName() + QStringLiteral(".damaged-*")}, QDir::Files).size(), 1)
            << "the file written in its place loads";
        QFile::remove(kept);
    }
}

// Files normally use Config as the object's element and key prefix; with TConfig in both places
// the keys must be found as well.
TEST_F(ConfigFile, TheClassNameIsAcceptedAsTheObjectElement)
{
    Write(UserConfigFile(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XmlSerializerV1_0><TConfig>"
                            "<TConfig.Login type=\"UString\">old</TConfig.Login></TConfig></XmlSerializerV1_0>");
    TConfig cfg(Env());
    EXPECT_EQ(cfg.IOerrorMsg(), "");
    EXPECT_EQ(cfg.Login(), "old");
    EXPECT_EQ(cfg.LogFileMax(), 7); // a missing key keeps its default
}

// The constructor alone does the import: it reads the address, login and password, and writes the
// new file beside the program without a call of Save.
TEST_F(ConfigFile, TheLegacyClientFileIsImportedAndTheNewFileWrittenBesideTheProgram)
{
    // The text holds what the import has to cope with: a service name and a trailing blank to cut
    // from the address, a setting name in capitals, and blanks around the login.
    Write(fProgram + QStringLiteral("/Tolvane.exe.config"), R"(<?xml version="1.0" encoding="utf-8"?>
<configuration>
  <system.serviceModel>
    <client>
      <endpoint address="https://lab.old.test/WVXLabService.svc " binding="basicHttpBinding"/>
    </client>
  </system.serviceModel>
  <applicationSettings>
    <Tolvane.Properties.Settings>
      <setting name="Login" serializeAs="String"><value> shop42 </value></setting>
      <setting name="PASSWORD" serializeAs="String"><value>s3cret</value></setting>
    </Tolvane.Properties.Settings>
  </applicationSettings>
</configuration>
)");
    {
        TConfig cfg(Env());
        EXPECT_EQ(cfg.IOerrorMsg(), "");
        EXPECT_EQ(cfg.FilePath(), ProgramConfigFile());
        EXPECT_TRUE(cfg.AllFilesNearCfgFile());
        EXPECT_EQ(cfg.ServerUrl(), "https://lab.old.test/");
        EXPECT_EQ(cfg.Login(), "shop42");
        EXPECT_EQ(cfg.Password(), "s3cret");
    }
    const QByteArray text = Read(ProgramConfigFile());
    // The password must not stand readable in the new file, while the login does. The second
    // instance shows that the stored form can be turned back.
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_TRUE(text.contains("shop42"));
    TConfig back(Env());
    EXPECT_EQ(back.Password(), "s3cret");
}

// Element and setting names are matched in any case, and a setting without a value element gives
// its own text, here without the tabs around it. A missing password stays empty.
TEST_F(ConfigFile, LegacySettingsMayHoldTheirTextDirectly)
{
    Write(fProgram + QStringLiteral("/Tolvane.exe.config"), R"(<configuration>
  <SYSTEM.SERVICEMODEL><Client><Endpoint address=" https://plain.test/ "/></Client></SYSTEM.SERVICEMODEL>
  <applicationSettings><Tolvane.Properties.Settings>
    <setting name="LOGIN">	me	</setting>
  </Tolvane.Properties.Settings></applicationSettings>
</configuration>)");
    TConfig cfg(Env());
    EXPECT_EQ(cfg.ServerUrl(), " https://plain.test/ "); // trimmed only where the service name was cut off
    EXPECT_EQ(cfg.Login(), "me");
    EXPECT_EQ(cfg.Password(), "");
}

// No legacy file lies beside the program, so the fixed path is tried; its doubled slash must still
// lead to the file. The new configuration goes beside the program all the same, not beside the
// legacy file.
TEST_F(ConfigFile, TheFixedLegacyPathIsTheSecondChoice)
{
    TConfig::TEnvironment env = Env();
    env.legacyFixedPath = fRoot.filePath(QStringLiteral("fixed//Tolvane.exe.config"));
    Write(fRoot.filePath(QStringLiteral("fixed/Tolvane.exe.config")),
          "<configuration><system.serviceModel><client><endpoint address=\"https://fixed.test/\"/></client>"
          "</system.serviceModel></configuration>");
    TConfig cfg(env);
    EXPECT_EQ(cfg.FilePath(), ProgramConfigFile());
    EXPECT_EQ(cfg.ServerUrl(), "https://fixed.test/");
}

// The two values are in force for the whole process, in TAppTools and TNetTransfer, and not just
// inside one TConfig. A setter applies its value at once, without Save, and an empty value brings
// the built-in one back. The last instance loaded or changed decides.
TEST_F(ConfigFile, ScrambleKeyAndCredentialSaltAreSettingsWithTheBuiltInDefaults)
{
    TConfig cfg(Env());
    EXPECT_EQ(TAppTools::ScrambleKey(), TAppTools::BuiltInScrambleKey());
    EXPECT_EQ(TNetTransfer::CredentialSalt(), TNetTransfer::DefaultCredentialSalt());
    cfg.SetScrambleKey(QStringLiteral("k3y"));
    cfg.SetTransferCredentialSalt(QStringLiteral("pepper"));
    EXPECT_EQ(TAppTools::ScrambleKey(), "k3y");
    EXPECT_EQ(TNetTransfer::CredentialSalt(), "pepper");
    cfg.Save();
    // Blanked in memory only, after the save. The file and the process now differ, so the load
    // that follows has something to restore.
    cfg.SetScrambleKey({});
    cfg.SetTransferCredentialSalt({});
    EXPECT_EQ(TAppTools::ScrambleKey(), TAppTools::BuiltInScrambleKey());
    {
        TConfig back(Env()); // loading puts the stored ones back in force
        EXPECT_EQ(TAppTools::ScrambleKey(), "k3y");
        EXPECT_EQ(TNetTransfer::CredentialSalt(), "pepper");
    }
    // This path has no stored values. Building a configuration on it must also undo what the
    // previous load put in force, or the key of one file would be used with another.
    TConfig blank(Env({QStringLiteral("cfg=") + fRoot.filePath(QStringLiteral("other/Lumacraft.kvcfg"))}));
    EXPECT_EQ(TAppTools::ScrambleKey(), TAppTools::BuiltInScrambleKey());
    EXPECT_EQ(TNetTransfer::CredentialSalt(), TNetTransfer::DefaultCredentialSalt());
}
