/*
 * Runs the station and its configuration tool as real processes and judges them from outside, by
 * exit code, output, log text and the files they leave. The fixture gives each test a temporary
 * folder, an environment that points every user folder into it, and a configuration written by the
 * tool. Tests then start one or two stations, wait for a line in the log or for the process to
 * end, and read the results. Whatever still runs at the end is killed before the folder goes.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>

namespace {

// Stations started as processes on a folder of their own (user folders
// included), offscreen.
class Station : public ::testing::Test
{
protected:
    // Builds the folders and the environment before any process starts, then lets the
    // configuration tool write the file. A failure here stops the test before its body runs.
    void SetUp() override
    {
        for (const char* sub : {"home", "config", "data", "cache", "runtime", "station"})
            ASSERT_TRUE(QDir().mkpath(fDir.filePath(QLatin1String(sub))));
        // The XDG rules want the runtime folder open to its owner alone, and Qt checks this.
        QFile::setPermissions(fDir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The system's environment is the base, so library paths and the like survive; the entries
        // below replace the ones that would lead to the real user's folders.
        fEnv = QProcessEnvironment::systemEnvironment();
        fEnv.insert("HOME", fDir.filePath("home"));
        fEnv.insert("XDG_CONFIG_HOME", fDir.filePath("config"));
        fEnv.insert("XDG_DATA_HOME", fDir.filePath("data"));
        fEnv.insert("XDG_CACHE_HOME", fDir.filePath("cache"));
        fEnv.insert("XDG_RUNTIME_DIR", fDir.filePath("runtime"));
        fEnv.insert("TMPDIR", fDir.filePath("home"));
        // Needs no display, and on this platform the program writes its start-up errors to the
        // error output without opening a box.
        fEnv.insert("QT_QPA_PLATFORM", "offscreen");
        fCfg = fDir.filePath("station/Lumacraft.kvcfg");
        QProcess writer;
        writer.setProcessEnvironment(fEnv);
        writer.start(LC_STATION_CONFIG_EXE, {fCfg, "ServerUrl=http://127.0.0.1:9/", "AutoLogin=false", "LogFileLevel=0"});
        ASSERT_TRUE(writer.waitForFinished(30000));
        ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().constData();
    }

    // Also runs after a failed assertion, and the second-start test leaves its first station
    // running on purpose. Waiting after the kill keeps a dying process from writing into the
    // folder while it is removed.
    void TearDown() override
    {
        for (QProcess* p : {&fFirst, &fSecond})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the caller's next wait
    // then fails in its turn.
    void Start(QProcess& p)
    {
        p.setProcessEnvironment(fEnv);
        p.start(LC_LUMACRAFT_EXE, {"cfg=" + fCfg});
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    // Returns the first match anywhere under the test's folder, hidden files included, or an empty
    // string. The tests use the empty result as proof that a file is gone.
    QString FindFile(const QString& name) const
    {
        QDirIterator it(fDir.path(), {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    // Reads the files anew on each call, so a waiting test sees lines as the station adds them.
    // Several logs are joined in the order the folder lists them, not by time.
    QString LogText() const
    {
        QString text;
        QDirIterator it(fDir.path(), {"*.log"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll());
        }
        return text;
    }

    // The condition is tried before the deadline is looked at, so it runs at least once even with
    // ms = 0. It is asked about every 50 ms, which makes at most some 600 tries in the default 30
    // s.
    bool WaitFor(const std::function<bool()>& done, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    // Declared first and so destroyed last: the process objects are gone before the folder is
    // removed.
    QTemporaryDir fDir;
    QProcessEnvironment fEnv;
    QString fCfg;
    QProcess fFirst;
    QProcess fSecond;
};

TEST_F(Station, ASecondStartIsRefusedWhileTheFirstRuns)
{
    Start(fFirst);
    // This line shows that the first station has got past its single-instance test; a second one
    // started earlier could win the race.
    ASSERT_TRUE(WaitFor([&] { return LogText().contains("TMainNavi.startLangLoad"); }))
        << LogText().toStdString() << fFirst.readAllStandardError().constData();
    EXPECT_FALSE(FindFile("KZTrunning").isEmpty());

    Start(fSecond);
    ASSERT_TRUE(fSecond.waitForFinished(30000));
    EXPECT_EQ(fSecond.exitStatus(), QProcess::NormalExit);
    // Being second is no error: ProgramMain skips the window and returns its initial status 0.
    EXPECT_EQ(fSecond.exitCode(), 0);
    // The first window came to the front: no box, no stop line from the second.
    EXPECT_FALSE(fSecond.readAllStandardError().contains("already launched"));
    const QString log = LogText();
    // Both processes log their start before the single-instance test, hence 2. The stop line
    // belongs to the branch that ran the window, which the second never enters and the first has
    // not left.
    EXPECT_EQ(log.count("Lumacraft starting ("), 2) << log.toStdString();
    EXPECT_EQ(log.count("Lumacraft stopping ("), 0);
    EXPECT_EQ(fFirst.state(), QProcess::Running);
}

TEST_F(Station, TheStationEndsInOrderWhenItsWindowCloses)
{
    // The screenshot run closes the window once the start screen shows.
    fFirst.setProcessEnvironment(fEnv);
    fFirst.start(LC_LUMACRAFT_EXE, {"cfg=" + fCfg, "screenshot=" + fDir.filePath("shot.png")});
    ASSERT_TRUE(fFirst.waitForFinished(60000));
    EXPECT_EQ(fFirst.exitStatus(), QProcess::NormalExit);
    const QString log = LogText();
    const qsizetype stopping = log.indexOf("Lumacraft stopping (");
    const qsizetype destroyed = log.indexOf("TMainNavi.FormDestroy called");
    // An assertion, because a missing line gives -1 and the comparison below would then pass for
    // any destroy line found.
    ASSERT_GE(stopping, 0) << log.toStdString();
    EXPECT_GT(destroyed, stopping); // the window goes after the loop and its hooks
    EXPECT_TRUE(FindFile("KZTrunning").isEmpty()); // the marker went with the configuration
}

TEST_F(Station, ASigtermStopsTheStationAsClosingItsWindowDoes)
{
    Start(fFirst);
    ASSERT_TRUE(WaitFor([&] { return LogText().contains("TMainNavi.startLangLoad"); }))
        << LogText().toStdString() << fFirst.readAllStandardError().constData();
    fFirst.terminate(); // SIGTERM, as a service manager stops it
    ASSERT_TRUE(fFirst.waitForFinished(30000));
    // With the signal's default action this would be CrashExit; a normal exit shows that the
    // station caught it.
    EXPECT_EQ(fFirst.exitStatus(), QProcess::NormalExit) << "killed by the signal";
    EXPECT_EQ(fFirst.exitCode(), 0);
    const QString log = LogText();
    // SIGTERM is 15 on Linux. The count of 1 shows that the stop handler ran once.
    EXPECT_EQ(log.count("Stop requested by signal 15"), 1) << log.toStdString();
    const qsizetype stopping = log.indexOf("Lumacraft stopping (");
    ASSERT_GE(stopping, 0) << log.toStdString();
    EXPECT_GT(log.indexOf("TMainNavi.FormDestroy called"), stopping);
    // The handler calls closeConfirmed, which goes past the question a customer would get.
    EXPECT_EQ(log.count("Do you really want to exit"), 0) << "a stop asks nobody";
    EXPECT_TRUE(FindFile("KZTrunning").isEmpty());
}

TEST_F(Station, TheScreenshotClosesAStartUpBoxThatWouldKeepTheWindowWaitingAndSaysSo)
{
    // A configuration that cannot be read: its box opens before the start.
    QFile broken(fCfg);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Two elements are opened and never closed, so no XML reader can take the file. It replaces
    // the valid one from SetUp.
    broken.write("<XmlSerializerV1_0><Config>");
    broken.close();
    const QString shot = fDir.filePath("shot.png");
    fFirst.setProcessEnvironment(fEnv);
    fFirst.start(LC_LUMACRAFT_EXE, {"cfg=" + fCfg, "screenshot=" + shot});
    ASSERT_TRUE(fFirst.waitForFinished(60000));
    const QString out = QString::fromUtf8(fFirst.readAllStandardOutput());
    // 0 also says that the picture was saved; the screenshot run gives 3 when it was not.
    EXPECT_EQ(fFirst.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("waiting for the message box \"Error !\" (Configuration file problem :")) << out.toStdString();
    // The 5 s come from armScreenshot: 25 ticks at 5 ticks a second.
    EXPECT_TRUE(out.contains("message box \"Error !\" still open after 5 s, closed")) << out.toStdString();
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    // Closed as its outside click would: the start went on to the connection step.
    EXPECT_TRUE(LogText().contains("TMainNavi.startLangLoad")) << LogText().toStdString();
}

// Orders, archives and logs of an older version were open to every account.
TEST_F(Station, AtStartTheStationsFoldersAndFilesBecomeItsAccountsAloneButNotWhatALinkPointsTo)
{
    const QDir station(fDir.filePath("station"));
    // One file planted before the start: its path under the station's folder, the mode it gets and
    // the mode it must have afterwards.
    struct TOlder
    {
        const char* path;
        QFile::Permissions mode;
        QFile::Permissions after;
    };
    // In octal, open is 0644, exec 0111 and own 0600. The program file below therefore goes from
    // 0755 to 0700 and stays runnable for its owner.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto exec = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    const auto own = QFile::ReadOwner | QFile::WriteOwner;
    const TOlder older[] = {
        {"Logs/KV-20200101.log", open, own},
        {"Order Archive/1001.kvo", open | QFile::WriteOther, own},
        {"Cache/OrderBackup.kvo", open, own},
        {"Temp/Update install/linux/lumacraft", open | exec, own | QFile::ExeOwner},
    };
    for (const TOlder& o : older) {
        const QString path = station.filePath(o.path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Set explicitly, since the mode a new file gets depends on the umask of whoever runs the
        // tests.
        ASSERT_TRUE(f.setPermissions(o.mode));
    }
    for (const char* folder : {"Logs", "Order Archive", "Cache", "Temp/Update install"})
        ASSERT_TRUE(QFile::setPermissions(station.filePath(folder), open | exec));
    ASSERT_TRUE(QFile::setPermissions(fCfg, open));
    const QString outside = fDir.filePath("outside.txt");
    QFile out(outside);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    ASSERT_TRUE(out.setPermissions(open));
    // The link lies inside a folder the station tightens while its target lies outside, so
    // following it would change a file that is not the station's.
    ASSERT_TRUE(QFile::link(outside, station.filePath("Order Archive/linked.txt")));

    fFirst.setProcessEnvironment(fEnv);
    fFirst.start(LC_LUMACRAFT_EXE, {"cfg=" + fCfg, "screenshot=" + fDir.filePath("shot.png")});
    ASSERT_TRUE(fFirst.waitForFinished(60000));
    EXPECT_EQ(fFirst.exitCode(), 0) << fFirst.readAllStandardOutput().constData();

    // Qt reports the current user's rights in the User flags beside the Owner flags; they are
    // masked out so that the rest can be compared with the expected mode.
    for (const TOlder& o : older)
        EXPECT_EQ(QFile::permissions(station.filePath(o.path)) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  o.after) << o.path;
    // Every folder and file there, the older ones and this start's own.
    int files = 0;
    QDirIterator it(station.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // QFileInfo gives the target's permissions for a link, and this target must stay open to
        // others.
        if (info.isSymLink())
            continue;
        files += info.isFile();
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                            | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(info.permissions() & others, 0) << qPrintable(info.filePath());
        if (info.isDir()) {
            // A folder without the owner's execute right could not be entered, so closing it to
            // others must not cost the owner anything.
            EXPECT_TRUE(info.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                << qPrintable(info.filePath());
        }
    }
    // The 4 planted files and the configuration make 5, so at least one more must come from this
    // start.
    EXPECT_GT(files, int(std::size(older)) + 1) << "the station's own files of this start are there too";
    EXPECT_EQ(QFile::permissions(outside) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), open)
        << "a link's target is not the station's";
}

// The configuration tool: what it is asked, and that a refused call leaves
// no file behind.
TEST_F(Station, TheConfigurationToolWritesOnlyWhatItIsToldAndSaysHow)
{
    struct TCase
    {
        QStringList args;
        int exitCode;
        const char* says; // on its output (0) or error output (else)
    };
    // Nothing here creates the folder "other", so the accepted call at the end also shows that the
    // tool makes it.
    const QString file = fDir.filePath("other/Lumacraft.kvcfg");
    // Help ends with 0 and speaks on the output; a refused call ends with 2 and speaks on the
    // error output. The cases share one file name, so a file left by one of them would fail the
    // checks after it.
    const TCase cases[] = {
        {{"--help"}, 0, "usage: lc_station_config <file.kvcfg>"},
        {{}, 2, "usage: lc_station_config"},
        {{file, "Colour=red"}, 2, "unknown key Colour"},
        {{file, "KVuseMode=Kiosque"}, 2, "bad value for KVuseMode"},
        {{file, "AutoLogin=yes"}, 2, "bad value for AutoLogin"},
        {{file, "DevMode=1"}, 2, "bad value for DevMode"},
        {{file, "LogFileLevel=loud"}, 2, "bad value for LogFileLevel"},
        {{file, "ServerUrl"}, 2, "not a Key=value pair"},
        {{file, "Login=kiosk1", "Password=-"}, 2, "Password=-: no password on the standard input"},
    };
    for (const TCase& c : cases) {
        QProcess tool;
        tool.setProcessEnvironment(fEnv);
        tool.start(LC_STATION_CONFIG_EXE, c.args);
        ASSERT_TRUE(tool.waitForStarted(10000));
        // The closed input gives the tool an end of file at once; the Password=- case then finds
        // no password there and does not wait for one.
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(30000));
        const QByteArray out = c.exitCode == 0 ? tool.readAllStandardOutput() : tool.readAllStandardError();
        EXPECT_EQ(tool.exitCode(), c.exitCode) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(out.contains(c.says)) << qPrintable(c.args.join(' ')) << ": " << out.constData();
        EXPECT_FALSE(QFile::exists(file)) << qPrintable(c.args.join(' '));
        // Its help never shows the account's password written on the command
        // line (the guests' Wi-Fi password is shown to every customer anyway).
        if (c.args == QStringList{"--help"}) {
            const QString help = QString::fromUtf8(out);
            // Matches the key as a whole word with anything but a dash behind it: Password=abc is
            // found, Password=- is not, nor is a longer key that merely ends in Password.
            const QRegularExpression given(QStringLiteral("\\bPassword=(?!-)"));
            EXPECT_FALSE(given.match(help).hasMatch()) << out.constData();
            EXPECT_GT(out.count("Password=-"), 1) << out.constData();
        }
    }
    // Accepted keys land in the file; a kiosk's use mode is stored by name,
    // a password read from the input sealed.
    QProcess tool;
    tool.setProcessEnvironment(fEnv);
    tool.start(LC_STATION_CONFIG_EXE,
               {file, "KVuseMode=Kiosk", "DebugMode=true", "DevMode=true", "KioskTurnOverTimer=0", "Password=-"});
    ASSERT_TRUE(tool.waitForStarted(10000));
    tool.write("s3cret w0rd\n");
    // Ends the input after the one line, so a tool that reads to the end can go on.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    for (const char* element : {"<Config.KVuseMode type=\"Enumeration\">Kiosk</Config.KVuseMode>",
                                "<Config.DebugMode type=\"Enumeration\">true</Config.DebugMode>",
                                "<Config.DevMode type=\"Enumeration\">true</Config.DevMode>",
                                "<Config.KioskTurnOverTimer type=\"Int64\">0</Config.KioskTurnOverTimer>"})
        EXPECT_TRUE(text.contains(element)) << element << "\n" << text.constData();
    // Looks for a part of the password, so even a fragment left in plain text fails the test.
    EXPECT_FALSE(text.contains("s3cret")) << text.constData();
    EXPECT_TRUE(text.contains("sbox1:")) << "the password from the input is stored sealed";
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0)
        << "the file is its account's alone";
}

} // namespace
