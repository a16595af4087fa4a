/*
 * Checks how stations start beside each other, using a helper program as a second real process,
 * and what TConfig does with its version and crash markers and file types. The helper takes the
 * marker first and reports on its standard output; the test then builds its own TConfig on the
 * same configuration file and looks at the answer, the boxes and the marker. The box callback is
 * shared by the whole process, so the fixture installs it before each test and removes it
 * afterwards.
 */
#include "catalog/config/config.h"
#include "catalog/config/file_types.h"
#include "catalog/config/single_instance.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "foundation/tools/app_tools.h"

#include <QEventLoop>
#include <QProcess>
#include <QtEndian>
#include <csignal>
#include <unistd.h>

namespace {

// Holds the helper process and the texts of the boxes shown, which are collected in place of real
// windows.
class ConfigLaunch : public TFreshHome
{
protected:
    void SetUp() override
    {
        TFreshHome::SetUp();
        // The callback captures this fixture, so it has to be removed in TearDown before the
        // object goes away.
        TConfig::SetAlreadyLaunchedBox([this](const QString& text, const QString& caption) {
            fBoxes << caption + ": " + text;
        });
    }
    void TearDown() override
    {
        TConfig::SetAlreadyLaunchedBox({});
        // A test that failed half-way can leave the helper running, and it would go on holding the
        // marker.
        if (fHolder.state() != QProcess::NotRunning) {
            fHolder.kill();
            fHolder.waitForFinished();
        }
        TFreshHome::TearDown();
    }
    QString Cfg() { return Folder("station") + "/Lumacraft.kvcfg"; }
    // The marker lies in the Cache folder beside the configuration, because a path given on the
    // command line draws the data folders to it.
    QString Marker() { return Folder("station") + "/Cache/KZTrunning"; }

    // The first station, in a process of its own, holding the marker.
    void StartHolder()
    {
        fHolder.start(QStringLiteral(LC_INSTANCE_HELPER), {Cfg(), "hold"});
        ASSERT_TRUE(fHolder.waitForStarted());
        // Waiting for this line makes sure that the marker is taken before the test goes on; a
        // started process alone does not say so.
        ASSERT_TRUE(WaitForLine("held")) << fHolder.readAllStandardError().toStdString();
    }
    // Reads the helper's output up to the wanted line and drops the others. Gives false when ten
    // seconds pass without new output or the process ends. The canReadLine test covers lines
    // already buffered, for which no new data will be announced.
    bool WaitForLine(const QByteArray& line)
    {
        while (fHolder.waitForReadyRead(10000) || fHolder.canReadLine())
            while (fHolder.canReadLine())
                if (fHolder.readLine().trimmed() == line)
                    return true;
        return false;
    }
    // Closing its input lets the helper end by itself and release the marker, unlike the kill in
    // TearDown.
    void StopHolder()
    {
        fHolder.closeWriteChannel();
        ASSERT_TRUE(fHolder.waitForFinished(10000));
    }

    QProcess fHolder;
    QStringList fBoxes;
};

} // namespace

TEST_F(ConfigLaunch, ASecondStationIsRefusedWhileTheFirstHoldsTheMarker)
{
    StartHolder();
    const QByteArray pid = Read(Marker());
    // The next line decodes four bytes, so the size must be right first. The marker holds the
    // process id as a little-endian 32-bit number.
    ASSERT_EQ(pid.size(), 4);
    EXPECT_EQ(qFromLittleEndian<qint32>(pid.constData()), qint32(fHolder.processId()));

    {
        TConfig second(EnvWithCfg(Cfg()));
        EXPECT_TRUE(second.KZTalreadyRunning());
        EXPECT_TRUE(WaitForLine("activated")); // the first one came to the front
        EXPECT_TRUE(fBoxes.isEmpty());         // without commands no box
    }
    EXPECT_TRUE(QFileInfo::exists(Marker())); // the refused one leaves it alone

    {
        // A queued order brings up the box and still asks the first station to come to the front.
        TConfig withOrder(Env({"cfg=" + Cfg(), "order=/o/a.kzo"}));
        EXPECT_TRUE(withOrder.KZTalreadyRunning());
        EXPECT_TRUE(WaitForLine("activated"));
        EXPECT_EQ(fBoxes, QStringList{"Lumacraft: Lumacraft is already launched !"});
    }

    StopHolder();
    EXPECT_FALSE(QFileInfo::exists(Marker())); // released and deleted at the end
    TConfig next(EnvWithCfg(Cfg()));
    EXPECT_FALSE(next.KZTalreadyRunning());
    EXPECT_FALSE(next.KZTalreadyRunning()); // held already
    EXPECT_EQ(qFromLittleEndian<qint32>(Read(Marker()).constData()), qint32(::getpid()));
}

TEST_F(ConfigLaunch, InitialLoadShowsTheBoxInsteadOfActivating)
{
    StartHolder();
    TConfig second(Env({"cfg=" + Cfg(), "init-data"}));
    EXPECT_TRUE(second.KZTalreadyRunning());
    EXPECT_EQ(fBoxes.size(), 1);
    // With its input closed the helper ends, so the wait below stops at the end of its output and
    // has seen all it wrote.
    fHolder.closeWriteChannel();
    EXPECT_FALSE(WaitForLine("activated"));
}

// A killed process cannot delete its marker. The file is still there afterwards, so its mere
// existence must not count as a running station.
TEST_F(ConfigLaunch, AMarkerLeftByADeadStationIsTakenOver)
{
    StartHolder();
    ::kill(pid_t(fHolder.processId()), SIGKILL);
    ASSERT_TRUE(fHolder.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(Marker()));
    TConfig next(EnvWithCfg(Cfg()));
    EXPECT_FALSE(next.KZTalreadyRunning());
}

TEST_F(ConfigLaunch, AStationWithoutAWindowBringsTheBoxUp)
{
    // A holder in this process with no main window installed yet.
    TSingleInstance::SetActivateHandler({});
    // Called for its effect only: the marker's folder is needed before TryAcquire.
    Folder("station/Cache");
    TSingleInstance first(Marker());
    QString failure;
    ASSERT_TRUE(first.TryAcquire(failure)) << failure.toStdString();
    // The request runs in a helper while this thread serves the socket.
    ASSERT_TRUE(first.Listen());
    QProcess asker;
    asker.start(QStringLiteral(LC_INSTANCE_HELPER), {Cfg(), "ask"});
    ASSERT_TRUE(asker.waitForStarted());
    QEventLoop loop;
    QObject::connect(&asker, &QProcess::finished, &loop, &QEventLoop::quit);
    // The loop has to run on this thread, since the marker's owner answers from here; simply
    // blocking until the helper ends would leave its request unanswered.
    loop.exec();
    // The start is still refused although the activation failed. The helper's message appears on
    // its standard error, where it goes when no box is installed.
    EXPECT_EQ(asker.readAllStandardOutput().trimmed(), "running=1");
    EXPECT_TRUE(asker.readAllStandardError().contains("is already launched"));
}

// The same marker that refuses a normal start is held here, yet the update gets false from both
// calls.
TEST_F(ConfigLaunch, UpdateModeSkipsTheInstanceCheckAndTheVersionWork)
{
    StartHolder();
    TConfig updater(Env({"cfg=" + Cfg(), "update=/srv/new"}));
    EXPECT_FALSE(updater.KZTalreadyRunning());
    EXPECT_FALSE(updater.DoOpOnFirstAppVersionBoot());
}

TEST_F(ConfigLaunch, TheFirstStartOfAVersionCleansTheOldMarkers)
{
    TConfig cfg(EnvWithCfg(Cfg()));
    const QString cache = cfg.CalcCachePath();
    Write(cache + "/0.0.9.1.vers", "");
    Write(cache + "/langapp_en.xmlres", "x");
    // Neither a version marker nor a language file, so the cleaning has to leave it.
    Write(cache + "/keep.xml", "x");
    EXPECT_TRUE(cfg.DoOpOnFirstAppVersionBoot());
    EXPECT_FALSE(QFileInfo::exists(cache + "/0.0.9.1.vers"));
    EXPECT_FALSE(QFileInfo::exists(cache + "/langapp_en.xmlres"));
    EXPECT_TRUE(QFileInfo::exists(cache + "/keep.xml"));
    EXPECT_TRUE(QFileInfo::exists(cache + "/" + TAppTools::GetAppVersionStr() + ".vers"));
    // The marker written by the first call now exists, so the second finds nothing to do.
    EXPECT_FALSE(cfg.DoOpOnFirstAppVersionBoot());
}

// SoftCrashDetectionStart creates no marker, so the test writes it by hand to have something to
// delete.
TEST_F(ConfigLaunch, TheSoftCrashMarkerIsOnlyDeleted)
{
    TConfig cfg(EnvWithCfg(Cfg()));
    EXPECT_FALSE(cfg.IsSoftCrashDetected());
    cfg.SoftCrashDetectionStart();
    EXPECT_FALSE(QFileInfo::exists(cfg.SoftCrashFilePath()));
    Write(cfg.SoftCrashFilePath(), "");
    cfg.SoftCrashDetectionEnd();
    EXPECT_FALSE(QFileInfo::exists(cfg.SoftCrashFilePath()));
    Write(cfg.SoftCrashFilePath(), "");
    cfg.SoftCrashDetectionEnd(); // once per run
    EXPECT_TRUE(QFileInfo::exists(cfg.SoftCrashFilePath()));
}

TEST_F(ConfigLaunch, FileTypesNameTheRunningProgramAndItsConfiguration)
{
    // The percent sign and the blanks are there on purpose. A percent sign begins a field code in
    // a desktop entry's Exec line, so the path must appear with it doubled, while the opened file
    // becomes %f.
    const QString cfgPath = Folder("my 100% station") + "/Lumacraft.kvcfg";
    TConfig::TEnvironment env = EnvWithCfg(cfgPath);
    // The types are then registered while the TConfig is built; no further call is needed.
    env.registerFileTypes = true;
    TConfig cfg(env);
    const QString data = Home() + "/.local/share";
    EXPECT_EQ(Read(data + "/applications/VANDREL_KZT_kzo.desktop"),
              "[Desktop Entry]\nType=Application\nName=Lumacraft order backup\n"
              "Exec=\"" + (fProgram + "/lumacraft").toUtf8() + "\" \"cfg=" + cfgPath.toUtf8().replace("%", "%%") +
                  "\" \"order=%f\"\n"
                  "MimeType=application/x-vandrel-kzt-kzo;\nNoDisplay=true\nTerminal=false\n");
    // For the configuration type the opened file takes the place of the cfg argument, so no fixed
    // path appears.
    EXPECT_TRUE(Read(data + "/applications/VANDREL_KZT_kvcfg.desktop").contains("Exec=\"" + (fProgram + "/lumacraft").toUtf8() + "\" \"cfg=%f\"\n"));
    const QByteArray package = Read(data + "/mime/packages/VANDREL_KZT_kzmc.xml");
    EXPECT_TRUE(package.contains("<mime-type type=\"application/x-vandrel-kzt-kzmc\">"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.kzmc\"/>"));
    EXPECT_TRUE(package.contains("<comment>Lumacraft macro</comment>"));
    const QByteArray apps = Read(Home() + "/.config/mimeapps.list");
    EXPECT_TRUE(apps.startsWith("[Default Applications]\n"));
    EXPECT_TRUE(apps.contains("application/x-vandrel-kzt-kvcfg=VANDREL_KZT_kvcfg.desktop\n"));
    EXPECT_TRUE(apps.contains("application/x-vandrel-kzt-kzo=VANDREL_KZT_kzo.desktop\n"));
}

// Another package already claims the kvcfg pattern, so that type alone is skipped and the others
// are still installed. The user's existing associations have to stay, with the new section added
// after them.
TEST_F(ConfigLaunch, AnExtensionClaimedByAnotherTypeIsLeftAlone)
{
    const QString data = Home() + "/.local/share";
    Write(data + "/mime/packages/other.xml", "<mime-info><mime-type type=\"text/x-other\"><glob pattern=\"*.kvcfg\"/>"
                                             "</mime-type></mime-info>");
    Write(Home() + "/.config/mimeapps.list", "[Added Associations]\nimage/png=viewer.desktop\n");
    TConfig::TEnvironment env = EnvWithCfg(Cfg());
    env.registerFileTypes = true;
    TConfig cfg(env);
    EXPECT_FALSE(QFileInfo::exists(data + "/applications/VANDREL_KZT_kvcfg.desktop"));
    EXPECT_TRUE(QFileInfo::exists(data + "/applications/VANDREL_KZT_kzo.desktop"));
    const QByteArray apps = Read(Home() + "/.config/mimeapps.list");
    EXPECT_TRUE(apps.startsWith("[Added Associations]\nimage/png=viewer.desktop\n[Default Applications]\n"));
    EXPECT_FALSE(apps.contains("kvcfg"));
}

// The script and the program have to produce the same files byte for byte, so a change to the one
// needs the same change in the other.
TEST_F(ConfigLaunch, TheInstallScriptWritesWhatTheStationWrites)
{
    TConfig::TEnvironment env = EnvWithCfg(Cfg());
    env.registerFileTypes = true;
    TConfig cfg(env);
    const QString stationData = Home() + "/.local/share";
    const QString scriptHome = Folder("script-home");
    QProcess script;
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    // A home of its own keeps the script's output apart from the station's, so the two can be
    // compared.
    penv.insert("HOME", scriptHome);
    script.setProcessEnvironment(penv);
    // Program and configuration paths are the same as the station's, since both end up in the
    // desktop entries.
    script.start("bash", {QStringLiteral(LC_SCRIPTS_DIR "/register-file-types.sh"), fProgram + "/lumacraft", Cfg()});
    ASSERT_TRUE(script.waitForFinished(20000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    for (const QString ext : {"kvcfg", "kzo", "kzmc"}) {
        SCOPED_TRACE(ext.toStdString());
        for (const QString& file : {"/applications/VANDREL_KZT_" + ext + ".desktop", "/mime/packages/VANDREL_KZT_" + ext + ".xml"}) {
            const QByteArray mine = Read(stationData + file);
            // Keeps two empty results from passing as equal.
            EXPECT_FALSE(mine.isEmpty());
            EXPECT_EQ(Read(scriptHome + "/.local/share" + file), mine);
        }
    }
    EXPECT_EQ(Read(scriptHome + "/.config/mimeapps.list"), Read(Home() + "/.config/mimeapps.list"));
}
