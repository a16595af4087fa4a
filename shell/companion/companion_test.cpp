/*
 * Checks the companion's configuration and launch through a starter that only records its calls,
 * then StartProcess with real programs. The launch tests compare the bytes on disk and the
 * recorded program and arguments. The process tests wait for an output file instead, because
 * StartProcess returns while its child may still be running.
 */
#include "shell/companion/companion.h"

#include "catalog/config/config.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "shell/companion/process_start.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <fcntl.h>
#include <unistd.h>

namespace {

class Companion : public TFreshHome
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so fConfig exists only while the base
        // fixture's environment does.
        TFreshHome::SetUp();
        fConfig = std::make_unique<TConfig>(EnvWithCfg(Folder(QStringLiteral("station")) + QStringLiteral("/Lumacraft.kvcfg")));
    }
    void TearDown() override
    {
        fConfig.reset();
        TFreshHome::TearDown();
    }
    // Any content will do, because InitZUVeziroviConfig looks only at whether the path exists.
    void MakeCompanion() { Write(fConfig->GetZUVeziroviExePath(), "companion"); }

    std::unique_ptr<TConfig> fConfig;
    QList<QPair<QString, QStringList>> fStarted;
    // Captures `this` and appends to fStarted, so a launch can be counted and its arguments
    // compared without running anything.
    TCompanion::TStarter fStarter = [this](const QString& p, const QStringList& a) { fStarted.append({p, a}); };
};

TEST_F(Companion, TheConfigurationFileHasItsThirteenLinesAfterABomAndNoFinalBreak)
{
    TConfig& c = *fConfig;
    // Keys, order and line ends are written out here instead of being taken from ConfigText, so a
    // change to any of them fails the test.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") + "EXE_ACTIVE=lumacraft\r\n"
                                + "CURRENT_VERSION=" + TAppTools::GetAppVersionStr().toUtf8() + "\r\n"
                                + "LOCAL_DIRECTORY_FILE_TALK=" + c.CalcTempPath().toUtf8() + "\r\n"
                                + "FILE_PENDING_ORDER=KioskInUse.kv\r\n"
                                + "FILE_TERMINAL_BLOCK=KioskLocked.kv\r\n"
                                + "LOCAL_DIRECTORY_IMG=" + c.CalcInternalResPath().toUtf8() + "\r\n"
                                + "SOFT_UPDATE_TEMP_PATH=" + c.GetUpdateTempPath().toUtf8() + "\r\n"
                                + "SOFT_UPDATE_INSTALL_PATH=" + c.GetUpdateInstallPathRoot().toUtf8() + "\r\n"
                                + "LOCAL_DIRECTORY_ORDERS=" + c.CalcLocalOrdersPath().toUtf8() + "\r\n"
                                + "PHOTO_DIRECTORY=" + c.CalcTessarinePath().toUtf8() + "\r\n"
                                + "LOG_DIR=" + c.CalcLogFilePath().toUtf8() + "\r\n"
                                + "CACHE_DIR=" + c.CalcCachePath().toUtf8() + "\r\n"
                                + "FILE_CONFIG_COMPLETE_PATH=" + c.FilePath().toUtf8();
    MakeCompanion();
    ASSERT_TRUE(TCompanion::InitZUVeziroviConfig(c, TCompanion::kKioskLocalMode, fStarter));
    const QByteArray written = Read(c.GetZUVeziroviConfigPath());
    EXPECT_EQ(written, expected);
    // Thirteen lines have twelve breaks between them; a break after the last would make the count
    // thirteen.
    EXPECT_EQ(written.count("\r\n"), 12);
    EXPECT_FALSE(written.endsWith('\n'));
    EXPECT_TRUE(c.FilePath().endsWith(QStringLiteral("station/Lumacraft.kvcfg")));

    // The companion gets the path as one argument, whatever it holds.
    ASSERT_EQ(fStarted.size(), 1);
    EXPECT_EQ(fStarted[0].first, c.GetZUVeziroviExePath());
    EXPECT_EQ(fStarted[0].second, QStringList{c.GetZUVeziroviConfigPath()});
    for (const char* sub : {"Archive", "Ready"})
        EXPECT_TRUE(QFileInfo(QDir(c.CalcLocalOrdersPath()).filePath(QString::fromLatin1(sub))).isDir()) << sub;
}

TEST_F(Companion, OtherConnectionModesOrAMissingCompanionWriteAndStartNothing)
{
    // With the companion present, only the mode can cause these refusals. Further down the mode is
    // the right one and only the file is missing, so each condition is tested alone.
    MakeCompanion();
    // 20 and 22 lie on either side of 21, so a range test in place of the equality would be
    // noticed.
    for (int mode : {10, 11, 20, 22})
        EXPECT_FALSE(TCompanion::InitZUVeziroviConfig(*fConfig, mode, fStarter)) << mode;
    QFile::remove(fConfig->GetZUVeziroviExePath());
    EXPECT_FALSE(TCompanion::InitZUVeziroviConfig(*fConfig, TCompanion::kKioskLocalMode, fStarter));
    EXPECT_TRUE(fStarted.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fConfig->GetZUVeziroviConfigPath()));
}

// Looks every 20 ms for at most ten seconds, and once more after the loop, so a file that appears
// during the last sleep still counts.
bool WaitForFile(const QString& path)
{
    QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(20);
    return QFileInfo::exists(path);
}

TEST_F(Companion, AProcessGetsItsArgumentsUnreadByAShellAndNoOpenDescriptor)
{
    // Quotes, blanks and a command substitution stay characters of a name.
    const QString from = Folder(QStringLiteral("a \"b\" $(touch x) c")) + QStringLiteral("/it's.txt");
    Write(from, "payload");
    const QString to = Folder(QStringLiteral("out")) + QStringLiteral("/copy; rm -rf ~.txt");
    StartProcess(QStringLiteral("/bin/cp"), {from, to});
    ASSERT_TRUE(WaitForFile(to));
    // The file's existence shows only that cp has created it; the pause gives cp time to write the
    // content.
    QThread::msleep(50);
    EXPECT_EQ(Read(to), "payload");
    EXPECT_FALSE(QFileInfo::exists(Folder(QStringLiteral("out")) + QStringLiteral("/x")));

    // A descriptor left open without close-on-exec stays with the station.
    const int fd = ::open("/dev/null", O_RDONLY);
    // A descriptor below 3 would be replaced by /dev/null in the child and prove nothing about
    // closing.
    ASSERT_GE(fd, 3);
    const QString listing = Folder(QStringLiteral("fds")) + QStringLiteral("/list");
    // With -c, the argument after the script becomes $0, so the path never has to be quoted into
    // the script. The list is written under a .tmp name and then renamed, so WaitForFile cannot
    // see a half-written one.
    StartProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ls /proc/$$/fd > \"$0.tmp\" && mv \"$0.tmp\" \"$0\""), listing});
    ASSERT_TRUE(WaitForFile(listing));
    ::close(fd);
    QStringList fds = QString::fromLatin1(Read(listing)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    fds.sort();
    // 0 to 2, and the descriptor ls itself reads the folder through.
    EXPECT_LE(fds.size(), 4) << fds.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(fds.contains(QString::number(fd)));

    // A program that cannot be run is reported to the caller as an exception, not only in the
    // child.
    EXPECT_THROW(StartProcess(Folder(QStringLiteral("none")) + QStringLiteral("/missing"), {}), EOSError);
}

} // namespace
