// The run script's choices, seen through its dry run: which account the
// station logs in with, its developer mode, labsim's payment pages, the
// arguments handed to the station and the kept road's reference group.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// What one run of the script left behind. Line() hands back the first line that holds the text and
// no later one, so callers pass enough of a path to pick out a single command.
struct TDryRun
{
    // Stays -1 when the script never started or did not end in time, a value neither the accepting
    // tests (0) nor the refusing one (2) take for an answer.
    int exitCode = -1;
    QString out;
    QString err;
    // The printed line holding what, empty when none does.
    QString Line(const QString& what) const
    {
        for (const QString& line : out.split(QLatin1Char('\n')))
            if (line.contains(what))
                return line;
        return {};
    }
};

// Runs the script to its end and gathers both streams. It does not add --dry-run itself: every
// caller must put it among args, or the script would run for real.
TDryRun DryRun(const QStringList& args)
{
    QProcess script;
    // Away from the source tree, so that a path relative to the source is only found if the script
    // resolves it against its own tree and not the current folder.
    script.setWorkingDirectory(QDir::tempPath());
    script.start(QStringLiteral("bash"), QStringList{QStringLiteral(LC_SOURCE_DIR "/scripts/run-station.sh")} + args);
    TDryRun run;
    // Also false when bash could not be started. A script that hangs is killed and waited for, so
    // that the QProcess is not destroyed with its child still running.
    if (!script.waitForFinished(30000)) {
        script.kill();
        script.waitForFinished(5000);
        return run;
    }
    run.exitCode = script.exitCode();
    run.out = QString::fromLocal8Bit(script.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(script.readAllStandardError());
    return run;
}

QString Source(const QString& relative)
{
    // canonicalFilePath gives an empty string for a file that does not exist and resolves links
    // otherwise, so callers check for empty before they build an expectation from it.
    return QFileInfo(QStringLiteral(LC_SOURCE_DIR "/") + relative).canonicalFilePath();
}

TEST(RunStationScript, TheOptionsPickTheAccountTheModeThePaymentAndTheStationsArguments)
{
    const QString keptMacro = Source(QStringLiteral("app/testsupport/roads/customer_road.kzmc"));
    const QString keptGroup = Source(QStringLiteral("app/testsupport/roads/customer_road"));
    ASSERT_FALSE(keptMacro.isEmpty());
    ASSERT_FALSE(keptGroup.isEmpty());
    const struct {
        const char* name;
        QStringList args;
        const char* login;
        const char* devMode;
        const char* payment;
        QString stationArgs; // after cfg=<file>, as the script quotes them
        bool reference;
    } cases[] = {
        {"as the README starts it", {}, "shop-kiosk", "false", "none", {}, false},
        {"the kept road", {"--road"}, "card-kiosk", "true", "accept", " macro=" + keptMacro, true},
        {"the kept road and more arguments",
         {"--road", "--", "order=/orders/a b.kzo"},
         "card-kiosk",
         "true",
         "accept",
         " macro=" + keptMacro + " order=/orders/a\\ b.kzo",
         true},
        {"the kept road named by hand, relative to the source",
         {"--dev", "--", "macro=app/testsupport/roads/customer_road.kzmc"},
         "shop-kiosk",
         "true",
         "none",
         " macro=app/testsupport/roads/customer_road.kzmc",
         true},
        {"another macro, the card kiosk",
         {"--card-kiosk", "--", "macro=/macros/other.kzmc"},
         "card-kiosk",
         "false",
         "none",
         " macro=/macros/other.kzmc",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // --dry-run goes first because a row may hold "--", and what follows that is handed to the
        // station instead of being read as an option.
        const TDryRun run = DryRun(QStringList{QStringLiteral("--dry-run")} + c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString labsim = run.Line(QStringLiteral("/tools/labsim/labsim "));
        // The blanks on both sides make the value match whole. The script prints one after the
        // last argument too, which is why the endsWith checks below end in a blank.
        EXPECT_TRUE(labsim.contains(QStringLiteral(" --payment %1 ").arg(QLatin1String(c.payment))))
            << labsim.toStdString();
        // The demonstration shop offers every built-in language.
        EXPECT_TRUE(labsim.endsWith(QStringLiteral(" --languages all "))) << labsim.toStdString();
        const QString config = run.Line(QStringLiteral("/app/lc_station_config "));
        ASSERT_FALSE(config.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(config.contains(QStringLiteral(" Login=%1 ").arg(QLatin1String(c.login)))) << config.toStdString();
        EXPECT_TRUE(config.contains(QStringLiteral(" DevMode=%1 ").arg(QLatin1String(c.devMode))))
            << config.toStdString();
        EXPECT_TRUE(config.contains(QStringLiteral(" Password=demo AutoLogin=true KVuseMode=Kiosk ")))
            << config.toStdString();
        // The station's configuration is the one the tool writes, then the arguments.
        const QRegularExpression cfgFile(QStringLiteral(R"(lc_station_config (\S+Lumacraft\.kvcfg) )"));
        // Group 1 is the path as printed, still in shell quoting, and is compared with other
        // printed text in the same quoting. \S+ stops at a blank, so the temporary folder's path
        // must not hold one.
        const QRegularExpressionMatch written = cfgFile.match(config);
        ASSERT_TRUE(written.hasMatch()) << config.toStdString();
        const QString station = run.Line(QStringLiteral("/app/lumacraft "));
        // endsWith also proves that nothing follows: for the first row the line must stop right
        // after the configuration's path.
        EXPECT_TRUE(station.endsWith(QStringLiteral("/app/lumacraft cfg=") + written.captured(1) + c.stationArgs + " "))
            << station.toStdString();
        // The kept group lands where the replay compares: the archive beside the configuration.
        const QString copy = run.Line(QStringLiteral("cp -r "));
        if (c.reference) {
            const QString archive =
                QFileInfo(written.captured(1)).path() + QStringLiteral("/Order\\ Archive/road/reference/");
            EXPECT_EQ(copy, QStringLiteral("cp -r ") + keptGroup + QStringLiteral("/. ") + archive + " ");
            // Compares positions in the whole output. An empty copy would be found at 0 and pass,
            // so it is the equality above that catches a missing one.
            EXPECT_LT(run.out.indexOf(copy), run.out.indexOf(station)) << "copied before the station starts";
        } else {
            // Line() looks for "cp -r " anywhere, so the demonstration pictures, copied in these
            // runs as well, must not be copied with -r.
            EXPECT_TRUE(copy.isEmpty()) << copy.toStdString();
        }
        // A dry run makes nothing: the folder it names is not there.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(written.captured(1)).path())) << written.captured(1).toStdString();
    }
}

TEST(RunStationScript, RefusesWhatItDoesNotKnowBeforeDoingAnything)
{
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--dry-run", "--macro=x.kzmc"}, "unknown option --macro=x.kzmc"},
        {{"--dry-run", "one.png", "two.png"}, "one screenshot only"},
        {{"--dry-run", "--login"}, "--login needs an account"},
    };
    for (const auto& c : cases) {
        const TDryRun run = DryRun(c.args);
        // 2 is the script's refusal, apart from success and from the -1 of a run that timed out.
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QLatin1String("lc_station_config"))) << run.out.toStdString();
    }
}

// A newcomer's station: pictures without a stick (demonstration pictures and
// the shop's gallery beside the configuration, taken from the kept road's
// stick), the Wi-Fi and the Bluetooth receiver the guidance names, the
// account --login asks for.
TEST(RunStationScript, TheStationHasPicturesWithoutAStickAndNamesItsWifiAndBluetooth)
{
    const TDryRun run = DryRun({QStringLiteral("--dry-run"), QStringLiteral("--login"), QStringLiteral("kiosk")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString config = run.Line(QStringLiteral("/app/lc_station_config "));
    for (const char* key : {" Login=kiosk ", " WifiNetworkName=Lumacraft\\ Demo ", " WifiNetworkPassword=demo-photos ",
                            " BluetoothMode=BluetoothExtern ", " BluetoothDeviceId=Lumacraft\\ Demo "})
        EXPECT_TRUE(config.contains(QLatin1String(key))) << key << " in " << config.toStdString();
    // Unlike in the first test, group 1 is the folder without the file name, since the picture
    // folders stand beside the configuration.
    const QRegularExpression cfgFile(QStringLiteral(R"(lc_station_config (\S+)/Lumacraft\.kvcfg )"));
    const QRegularExpressionMatch written = cfgFile.match(config);
    ASSERT_TRUE(written.hasMatch()) << config.toStdString();
    const QString stick = Source(QStringLiteral("app/testsupport/roads/customer_road_stick/DCIM"));
    // With an empty stick the count below would look for a bare "/IMG_" and accept pictures from
    // any folder.
    ASSERT_FALSE(stick.isEmpty());
    for (const char* folder : {"Demo\\ Pictures", "Shop\\ Pictures"}) {
        SCOPED_TRACE(folder);
        const QString target = written.captured(1) + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/ ");
        // Line() would stop at the first cp; here the target at the end of the line tells one
        // folder's copy from the other's.
        QString copy;
        for (const QString& line : run.out.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("cp ")) && line.endsWith(target))
                copy = line;
        ASSERT_FALSE(copy.isEmpty()) << run.out.toStdString();
        // Counts the source files named on the line, so the script must print them one by one: an
        // unexpanded IMG_* would count as 1.
        const int pictures = int(copy.count(stick + QStringLiteral("/IMG_")));
        EXPECT_GE(pictures, 4) << copy.toStdString();
        const QString station = run.Line(QStringLiteral("/app/lumacraft "));
        EXPECT_LT(run.out.indexOf(copy), run.out.indexOf(station)) << "there before the station starts";
    }
}

} // namespace
