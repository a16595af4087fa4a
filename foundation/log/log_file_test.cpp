/*
 * Runs the process log against real files in a temporary folder and compares the bytes written,
 * the lines sent to the debug output and the exceptions raised with exact expectations. The
 * fixture replaces the log's clock with one the test can move and collects the debug output in a
 * list, so stamps and file names are known in advance. A typical test opens the log, logs through
 * the free procedures, then reads the day file back, with its first header removed or as a whole.
 * The log is one global object, so a test that opens it again within its body has to close it
 * first. Exception texts and level names are tested without an open log.
 */
#include "foundation/log/log_file.h"

#include "foundation/log/os_info.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/small_file_system.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Exactly 86 wide: the header is compared byte by byte, so one dash more or less fails the tests
// that read a day file.
const QString kDashes(86, QLatin1Char('-'));

// The calling thread's kernel id as eight uppercase hex digits, zero padded: id 43981 gives
// "0000ABCD". It describes the thread that calls it, so an expectation for another thread's entry
// has to fetch the id on that thread.
QString threadId()
{
    return QStringLiteral("%1").arg(uint(gettid()), 8, 16, QLatin1Char('0')).toUpper();
}

// Expected header of one run. The system and device lines come from the same helpers at run time,
// so the comparison holds on whatever machine runs it. The leading CR LF is part of the header and
// leaves a blank line between an earlier run's last entry and the new block.
QByteArray headerBytes(const QString& appInfo)
{
    return ("\r\n" + kDashes + "\r\nApp Info: " + appInfo + "\r\nOS Info : " + OsDescription()
            + "\r\nDevice  : " + TAppTools::getDeviceDebugInfo()
            + "\r\nCompil. : [GUI DISAPPEAR OPTIM] [BMP RES OPTIM] [BMP TEX OPTIM] [STYLECACHE OFF]\r\n" + kDashes
            + "\r\n")
        .toUtf8();
}

// Gives an exception non-empty details, so the tests can see which destinations print them and for
// which link of the chain. The inherited constructors accept a message alone or a message with an
// inner exception.
class EDetailed : public EappBase
{
public:
    using EappBase::EappBase;
    QString ClassName() const override { return QStringLiteral("EDetailed"); }
    QString MessageDetails() const override { return QStringLiteral("details"); }
};

// Gives a test its own folder, clock and debug-output list. The log is not opened here, so a test
// can first prepare files, change fFolder or check how a closed log behaves.
class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fTmp.isValid());
        fFolder = fTmp.filePath(QStringLiteral("Logs"));
        // The lambda reads fNow at each call, so assigning fNow in a test moves the time of an
        // already open log.
        TLogFile::SetClock([this] { return fNow; });
        TLogFile::SetDebugSink([this](const QString& s) {
            // Entries may come from several threads, and the sink may then run on any of them,
            // hence the lock around the list.
            std::lock_guard lock(fSinkLock);
            fSink << s;
        });
    }

    // Closing comes first because the clock and the sink hold a pointer to this fixture; a log
    // left open could still call them. Many tests have closed the log already, so a second
    // GlobalClose has to be harmless.
    void TearDown() override
    {
        TLogFile::GlobalClose();
        TLogFile::SetClock({});
        TLogFile::SetDebugSink({});
    }

    // The defaults let entries of all levels through and, with count 0, delete no old files.
    void open(TLogLevel level = TLogLevel::Debug, int count = 0, bool debugMode = false)
    {
        TLogFile::GlobalOpen(fFolder, level, count, QStringLiteral("Lumacraft 1.2.3"), debugMode);
    }

    // The default day matches the initial fNow; a test that moves the clock to another date passes
    // that day itself.
    QString dayFile(const char* day = "20240305") const
    {
        return QDir(fFolder).filePath(QStringLiteral("KV-%1.log").arg(QLatin1String(day)));
    }

    // A file that is missing or cannot be opened gives an empty array, the same result as an empty
    // file.
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The entries of the day file, the BOM and the header cut off.
    QByteArray entries(const char* day = "20240305") const
    {
        const QByteArray all = bytes(dayFile(day));
        const QByteArray header = "\xEF\xBB\xBF" + headerBytes(QStringLiteral("Lumacraft 1.2.3"));
        // A wrong header is reported but does not stop the test. Only the first header is removed,
        // so a file written by two runs has to be compared as a whole through bytes().
        EXPECT_TRUE(all.startsWith(header)) << all.left(300).toStdString();
        return all.mid(header.size());
    }

    // Valid only for the initial fNow and for entries logged by the calling thread. Tests that
    // move the clock or log from other threads spell the stamp out.
    QByteArray prefix(const char* level) const { return QByteArray(level) + " 2024-03-05 14:07:09.045:" + threadId().toUtf8() + ":"; }

    // Returns a copy taken under the lock, so the caller can inspect it while other threads still
    // log.
    QStringList sink()
    {
        std::lock_guard lock(fSinkLock);
        return fSink;
    }

    QTemporaryDir fTmp;
    QString fFolder;
    // 45 milliseconds must appear as ".045", which checks the zero padding of the stamp along with
    // the date.
    QDateTime fNow{QDate(2024, 3, 5), QTime(14, 7, 9, 45)};
    std::mutex fSinkLock;
    QStringList fSink;
};

TEST_F(LogFileTest, FirstEntryFollowsBomAndHeaderWithCrLf)
{
    open();
    LogInfo(QStringLiteral("hello"));
    EXPECT_EQ(bytes(dayFile()), "\xEF\xBB\xBF" + headerBytes(QStringLiteral("Lumacraft 1.2.3")) + prefix("INFO") + "hello\r\n");
    // The first entry also announces the day file's path on the debug output, once. The trailing
    // spaces belong to the expected text.
    EXPECT_EQ(sink(), QStringList{QStringLiteral("DEBUG: logfile=") + dayFile() + QStringLiteral(".      ")});
}

TEST_F(LogFileTest, EntryLinesByLevelRawMarkerAndException)
{
    open();
    const EOrder boom(QStringLiteral("boom"));
    LogDebug(QStringLiteral("d"));
    LogInfo(QStringLiteral("i"));
    LogWarn(QStringLiteral("w"));
    LogError(QStringLiteral("e"));
    LogFatal(QStringLiteral("f"));
    TLogFile::GlobalLogAdd(TLogLevel(7), QStringLiteral("odd level"));
    // A leading "$$" is removed and suppresses the stamp, so the text stands alone on its line.
    LogInfo(QStringLiteral("$$raw text"));
    // Nothing is left after the marker, yet the line break before the exception stays, which gives
    // an empty line first. With an empty text and no marker, as in the next call, the exception
    // follows the stamp on the same line instead.
    LogInfo(QStringLiteral("$$"), boom);
    LogError(QString(), boom);
    LogError(QStringLiteral("failed"), boom);
    LogInfo(QStringLiteral("été ✓"));
    // A single "$" is no marker: it stays in the text and the entry keeps its stamp.
    LogInfo(QStringLiteral("$notraw"));
    EXPECT_EQ(entries(), prefix("DEBUG") + "d\r\n" + prefix("INFO") + "i\r\n" + prefix("WARN") + "w\r\n"
                             + prefix("ERROR") + "e\r\n" + prefix("FATAL") + "f\r\n" + prefix("??")
                             + "odd level\r\n"
                             + "raw text\r\n"
                             + "\r\n[EOrder]boom\r\n"
                             + prefix("ERROR") + "[EOrder]boom\r\n"
                             + prefix("ERROR") + "failed\r\n[EOrder]boom\r\n"
                             + prefix("INFO") + QStringLiteral("été ✓").toUtf8() + "\r\n"
                             + prefix("INFO") + "$notraw\r\n");
}

TEST_F(LogFileTest, HeaderComesFirstEvenForFatalOrRawEntry)
{
    for (const char* first : {"FATAL", "$$"}) {
        SCOPED_TRACE(first);
        // Without a day file from the previous round, each round has to write the byte-order mark
        // and the header again before its first entry.
        QDir(fFolder).removeRecursively();
        open();
        if (QByteArray(first) == "FATAL")
            LogFatal(QStringLiteral("x"));
        else
            LogFatal(QStringLiteral("$$x"));
        // Needed before the next round, as opening a log that is already open raises.
        TLogFile::GlobalClose();
        const QByteArray want = QByteArray(first) == "FATAL" ? prefix("FATAL") + "x\r\n" : QByteArray("x\r\n");
        EXPECT_EQ(entries(), want);
    }
}

TEST_F(LogFileTest, SecondRunSameDayAppendsItsOwnHeaderWithoutBom)
{
    open();
    LogInfo(QStringLiteral("run 1"));
    TLogFile::GlobalClose();
    open();
    LogInfo(QStringLiteral("run 2"));
    const QByteArray header = headerBytes(QStringLiteral("Lumacraft 1.2.3"));
    // The byte-order mark belongs to the start of the file and the header to the start of a run,
    // so the second run adds a header but no second mark.
    EXPECT_EQ(bytes(dayFile()), "\xEF\xBB\xBF" + header + prefix("INFO") + "run 1\r\n" + header + prefix("INFO")
                                    + "run 2\r\n");
}

TEST_F(LogFileTest, MidnightContinuesInNextDayFileWithoutNewHeader)
{
    open();
    // The clock moves while the log stays open: the time of an entry decides which file receives
    // it.
    fNow = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999));
    LogInfo(QStringLiteral("late"));
    fNow = QDateTime(QDate(2024, 3, 6), QTime(0, 0, 0, 0));
    LogInfo(QStringLiteral("early"));
    EXPECT_TRUE(entries("20240305").endsWith(":late\r\n"));
    // The new file gets its own byte-order mark but no header, because the run has already written
    // one on the day before.
    EXPECT_EQ(bytes(dayFile("20240306")),
              "\xEF\xBB\xBFINFO 2024-03-06 00:00:00.000:" + threadId().toUtf8() + ":early\r\n");
}

// A threshold above Info is lowered to Info, so warnings and errors cannot be switched off: level
// 40 still writes I, W, E and F. Debug mode overrides the threshold with Debug. A value between
// the names is kept as it is: 5 drops Debug entries (0), passes Info (10) and does not count as
// debug level.
TEST_F(LogFileTest, LevelRule)
{
    struct Case { int level; bool debugMode; const char* written; TLogLevel reported; };
    const Case cases[] = {
        {0, false, "DIWEF", TLogLevel::Debug},
        {5, false, "IWEF", TLogLevel(5)},
        {10, false, "IWEF", TLogLevel::Info},
        {20, false, "IWEF", TLogLevel::Info},
        {30, false, "IWEF", TLogLevel::Info},
        {40, false, "IWEF", TLogLevel::Info},
        {40, true, "DIWEF", TLogLevel::Debug},
        {10, true, "DIWEF", TLogLevel::Debug},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " debug " << c.debugMode);
        QDir(fFolder).removeRecursively();
        open(TLogLevel(c.level), 0, c.debugMode);
        EXPECT_EQ(TLogFile::GlobalLogLevel(), c.reported);
        EXPECT_EQ(LogIsDebugLevel(), c.reported == TLogLevel::Debug);
        LogDebug(QStringLiteral("D"));
        LogInfo(QStringLiteral("I"));
        LogWarn(QStringLiteral("W"));
        LogError(QStringLiteral("E"));
        LogFatal(QStringLiteral("F"));
        TLogFile::GlobalClose();
        QString written;
        // Splitting at LF leaves the CR at the end of a line, so the logged letter is the last
        // character but one: in "...:D\r" it is the D. The empty piece after the final LF is
        // skipped.
        for (const QByteArray& line : entries().split('\n'))
            if (!line.isEmpty())
                written += QChar::fromLatin1(line.at(line.size() - 2));
        EXPECT_EQ(written, QString::fromLatin1(c.written));
    }
}

TEST_F(LogFileTest, ChangeLevelAppliesToLaterEntries)
{
    open(TLogLevel::Info);
    LogDebug(QStringLiteral("hidden"));
    // The same rule as on opening applies: debug mode wins over Error and gives Debug, and Fatal
    // without debug mode becomes Info.
    TLogFile::GlobalChangeLevel(TLogLevel::Error, true);
    EXPECT_TRUE(LogIsDebugLevel());
    LogDebug(QStringLiteral("shown"));
    TLogFile::GlobalChangeLevel(TLogLevel::Fatal, false);
    EXPECT_EQ(TLogFile::GlobalLogLevel(), TLogLevel::Info);
    LogDebug(QStringLiteral("hidden again"));
    LogWarn(QStringLiteral("warn passes"));
    EXPECT_EQ(entries(), prefix("DEBUG") + "shown\r\n" + prefix("WARN") + "warn passes\r\n");
}

TEST_F(LogFileTest, ClosedLogDropsEntriesAndReportsInfo)
{
    LogFatal(QStringLiteral("before open"));
    // The argument does not suit "%d", but with no open log the entry is dropped quietly, without
    // an exception to the caller.
    LogErrorFmt(QStringLiteral("%d"), {QStringLiteral("bad")});
    EXPECT_EQ(TLogFile::GlobalLogLevel(), TLogLevel::Info);
    EXPECT_FALSE(LogIsDebugLevel());
    open();
    // Opening and closing without an entry creates nothing: the folder and the day file appear
    // with the first entry, which the check on fFolder below confirms.
    TLogFile::GlobalClose();
    LogFatal(QStringLiteral("after close"));
    // Changing the level and unlocking are ignored on a closed log, whereas taking the trace lock
    // raises.
    TLogFile::GlobalChangeLevel(TLogLevel::Debug, true);
    LogTraceUnlock();
    EXPECT_FALSE(QDir(fFolder).exists());
    EXPECT_THROW(LogTraceLock(), Exception);
}

TEST_F(LogFileTest, OpenTwiceRaisesAndReopenAfterCloseWorks)
{
    open();
    try {
        open();
        FAIL() << "second open accepted";
    } catch (const Exception& e) {
        // The first log stays open after the refused call, so it is closed before the last open
        // can succeed.
        EXPECT_EQ(e.Message(), QStringLiteral("TLogFile.GlobalOpen: already opened"));
    }
    TLogFile::GlobalClose();
    EXPECT_NO_THROW(open());
}

TEST_F(LogFileTest, OffSwitchIsExactlyNoneOrEmpty)
{
    struct Case { QString folder; bool writes; };
    // The order matters: "None" is an ordinary folder name and leaves files in fTmp, so the two
    // cases that must write nothing come before it.
    const Case cases[] = {{QString(), false}, {QStringLiteral("none"), false}, {QStringLiteral("None"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        {
            std::lock_guard lock(fSinkLock);
            // The list collects over the whole test, so lines from an earlier case would spoil the
            // check at the end of this one.
            fSink.clear();
        }
        const QString savedCwd = QDir::currentPath();
        // "None" is a relative path; with fTmp as the current folder, whatever gets created lands
        // where entryList looks for it.
        QDir::setCurrent(fTmp.path());
        TLogFile::GlobalOpen(c.folder, TLogLevel::Debug, 0, QString(), false);
        LogFatal(QStringLiteral("x"));
        QBuffer buf;
        buf.setData("dump");
        buf.open(QIODevice::ReadOnly);
        // The off switch covers dumps as well as entries, even at Fatal.
        TLogFile::GlobalDumpInFile(TLogLevel::Fatal, buf, QStringLiteral("d"));
        TLogFile::GlobalClose();
        QDir::setCurrent(savedCwd);
        const QStringList made = QDir(fTmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_EQ(!made.isEmpty(), c.writes) << made.join(u',').toStdString();
        EXPECT_EQ(sink().isEmpty(), !c.writes);
    }
}

TEST_F(LogFileTest, FormFormatsOnlyWhenTheLevelPasses)
{
    open(TLogLevel::Info);
    // Formatting this would fail and leave an ERROR entry. Its absence below shows that the level
    // is tested before the text is built.
    LogDebugFmt(QStringLiteral("%d never formatted"), {QStringLiteral("not a number")});
    // 42.26 with one decimal gives 42.3, and "%%" gives a single percent sign.
    LogInfoFmt(QStringLiteral("%s has %d items (%.1f%%)"), {QStringLiteral("cart"), 3, 42.26});
    LogWarnFmt(QStringLiteral("%s"), {QStringLiteral("w")}, EOrder(QStringLiteral("boom")));
    EXPECT_EQ(entries(), prefix("INFO") + "cart has 3 items (42.3%)\r\n" + prefix("WARN") + "w\r\n[EOrder]boom\r\n");
}

TEST_F(LogFileTest, FormatErrorKeepsRawEntryAndLogsTheError)
{
    open();
    // The format has two placeholders and one argument, so "%d" looks for argument 1 and finds
    // none. The caller sees no exception: the entry keeps its unformatted text and its own
    // exception, and a separate ERROR entry then tells what went wrong.
    EXPECT_NO_THROW(LogWarnFmt(QStringLiteral("queue %s (%d)"), {QStringLiteral("q")}, EOrder(QStringLiteral("x"))));
    EXPECT_EQ(entries(), prefix("WARN") + "queue %s (%d)\r\n[EOrder]x\r\n" + prefix("ERROR")
                             + "TLogFile.GlobalLogAdd: format error on \"queue %s (%d)\"\r\n"
                             + "[EConvertError]No argument for format 'queue %s (%d)': \"%d\" needs argument 1, 1 given\r\n");
}

// The lock counts its calls: two locks and one unlock leave it held, and only the second unlock
// releases the entries. The "logs locked" line is written once, before holding begins, and "logs
// unlocked" comes after the held entries.
TEST_F(LogFileTest, TraceLockNestsAndHoldsEveryEntryUntilTheLastUnlock)
{
    open();
    LogTraceLock();
    LogTraceLock();
    LogFatal(QStringLiteral("held 1"));
    QString otherThread;
    // The thread is joined at once, which fixes the order of the held entries and makes
    // otherThread ready to read. The entry has to come out later with the id of the thread that
    // logged it, not of the one that unlocks.
    std::thread([&] {
        otherThread = threadId();
        LogFatal(QStringLiteral("held from another thread"));
    }).join();
    LogTraceUnlock();
    LogError(QStringLiteral("held 2"));
    // Nothing reaches the file while the lock is held.
    EXPECT_EQ(entries(), prefix("DEBUG") + "TLogFile.logLock: logs locked\r\n");
    LogTraceUnlock();
    LogInfo(QStringLiteral("written"));
    // One unlock more than there were locks: it does not raise but leaves an ERROR entry.
    LogTraceUnlock();
    const QByteArray other = "FATAL 2024-03-05 14:07:09.045:" + otherThread.toUtf8() + ":";
    EXPECT_EQ(entries(), prefix("DEBUG") + "TLogFile.logLock: logs locked\r\n" + prefix("FATAL") + "held 1\r\n" + other
                             + "held from another thread\r\n" + prefix("ERROR") + "held 2\r\n" + prefix("DEBUG")
                             + "TLogFile.logUnlock: logs unlocked\r\n" + prefix("INFO") + "written\r\n"
                             + prefix("ERROR") + "TLogFile.logUnlock: unexpected call\r\n");
}

// The locked and unlocked lines are Debug entries and disappear at Info; the complaint about the
// surplus unlock is an ERROR and remains.
TEST_F(LogFileTest, TraceLockMessagesFollowTheLevel)
{
    open(TLogLevel::Info);
    LogTraceLock();
    LogTraceUnlock();
    LogTraceUnlock();
    EXPECT_EQ(entries(), prefix("ERROR") + "TLogFile.logUnlock: unexpected call\r\n");
}

// One rotation scenario: the files put in the folder beforehand and those of them that must
// survive. The new day file and notes.txt are not listed, since the test adds them to the
// expectation itself.
struct RotationCase {
    const char* name;
    int count;
    QStringList present;
    QStringList left;
};

// The count includes the day file about to be created: count 3 with three old files makes four, so
// one goes, and count 5 with four old files deletes none. Dumps count like logs, and the "-gui"
// dump of a day goes before that day's log. The extension matches in either case, as count 1
// removes the ".LOG" file too.
TEST_F(LogFileTest, RotationKeepsTheNewestFilesOfTheFolder)
{
    const QStringList four{QStringLiteral("KV-20240301.log"), QStringLiteral("KV-20240302-gui.log"),
                           QStringLiteral("KV-20240302.log"), QStringLiteral("KV-20240304.LOG")};
    const RotationCase cases[] = {
        {"count 3, three files: oldest goes", 3, four.mid(1),
         {QStringLiteral("KV-20240302.log"), QStringLiteral("KV-20240304.LOG")}},
        {"count 2, four files: three oldest go, dump included", 2, four, {QStringLiteral("KV-20240304.LOG")}},
        {"count 5, four files: none goes", 5, four, four},
        {"count 0 keeps all", 0, four, four},
        {"count 1 leaves only the new file", 1, four, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(fFolder).removeRecursively();
        QDir().mkpath(fFolder + QStringLiteral("/sub"));
        for (const QString& n : c.present)
            QFile(QDir(fFolder).filePath(n)).open(QIODevice::WriteOnly);
        // Files with another extension and files in subfolders are neither counted nor deleted,
        // even with count 1.
        QFile(fFolder + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
        QFile(fFolder + QStringLiteral("/sub/KV-20000101.log")).open(QIODevice::WriteOnly);
        open(TLogLevel::Debug, c.count);
        LogInfo(QStringLiteral("new day"));
        // By now the day file exists, so this entry must not start another rotation.
        LogInfo(QStringLiteral("no second rotation"));
        TLogFile::GlobalClose();
        QStringList want = c.left;
        want << QStringLiteral("KV-20240305.log") << QStringLiteral("notes.txt");
        // Both lists are sorted the same way, so the order in which the folder is read does not
        // matter.
        want.sort();
        QStringList got = QDir(fFolder).entryList(QDir::Files);
        got.sort();
        EXPECT_EQ(got, want);
        EXPECT_TRUE(QFile::exists(fFolder + QStringLiteral("/sub/KV-20000101.log")));
    }
}

TEST_F(LogFileTest, RotationRunsOnlyForANewDayFile)
{
    QDir().mkpath(fFolder);
    for (const char* n : {"KV-20240301.log", "KV-20240305.log"})
        QFile(QDir(fFolder).filePath(QLatin1String(n))).open(QIODevice::WriteOnly);
    // Count 1 would delete KV-20240301.log if rotation ran, but today's file exists already, so
    // the entry is simply appended.
    open(TLogLevel::Debug, 1);
    LogInfo(QStringLiteral("appended to the existing day file"));
    TLogFile::GlobalClose();
    EXPECT_TRUE(QFile::exists(QDir(fFolder).filePath(QStringLiteral("KV-20240301.log"))));
}

TEST_F(LogFileTest, FailedRotationStillWritesTheEntry)
{
    // The old file's full path is longer than the system takes, the new
    // day file's is not: its deletion fails for real, whatever the rights.
    QString deep = fFolder;
    // Each step adds 201 characters, so the path ends between 3850 and 4050 long. The day file
    // adds 16 with its slash and reaches at most 4066, within the Linux limit of 4096 bytes
    // including the terminator; the old file adds 246 and reaches at least 4096, which no longer
    // fits.
    while (deep.size() < 3850)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    fFolder = deep;
    ASSERT_TRUE(QDir().mkpath(fFolder));
    const QByteArray oldName = "A" + QByteArray(240, 'o') + ".log";
    // The file cannot be created through its full path for the same reason its deletion fails, so
    // it is created relative to an open descriptor of its folder.
    const int dirFd = ::open(QFile::encodeName(fFolder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    const int fd = ::openat(dirFd, oldName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    open(TLogLevel::Debug, 1);
    LogInfo(QStringLiteral("kept"));
    LogInfo(QStringLiteral("next"));
    TLogFile::GlobalClose();
    // Success here means the file was still present, so the rotation really failed to delete it.
    EXPECT_EQ(::unlinkat(dirFd, oldName.constData(), 0), 0) << "the old file was deleted after all";
    ::close(dirFd);
    const QByteArray all = bytes(dayFile());
    EXPECT_TRUE(all.contains(prefix("ERROR") + "TLogFile.logRotate: Cannot delete")) << all.toStdString();
    // The ERROR entry about the rotation comes before the entry that started it, and both entries
    // are still written.
    EXPECT_TRUE(all.endsWith(prefix("INFO") + "kept\r\n" + prefix("INFO") + "next\r\n")) << all.toStdString();
    // One line for the path and one for the failure: the second entry does not try the rotation
    // again.
    ASSERT_EQ(sink().size(), 2);
    EXPECT_TRUE(sink().at(1).startsWith(QStringLiteral("LOGERROR: Cannot delete")));
}

TEST_F(LogFileTest, UnwritableFolderLosesTheEntryQuietly)
{
    // A plain file stands where a parent folder is needed, so creating the log folder fails
    // whatever rights the test runs with.
    QFile(fTmp.filePath(QStringLiteral("plainfile"))).open(QIODevice::WriteOnly);
    fFolder = fTmp.filePath(QStringLiteral("plainfile/Logs"));
    open();
    EXPECT_NO_THROW(LogFatal(QStringLiteral("lost")));
    // This is the only line: the path of the day file is not announced when its folder cannot be
    // made.
    EXPECT_EQ(sink(), QStringList{QStringLiteral("LOGERROR: TLogFile.logFileName failure on path \"") + fFolder
                                  + QStringLiteral("\".      ")});
}

TEST_F(LogFileTest, DayFileThatCannotBeOpenedReportsToTheDebugOutput)
{
    // Creates a folder with the day file's own name, so the log folder is fine but opening the
    // file for writing fails.
    QDir().mkpath(dayFile());
    open();
    LogFatal(QStringLiteral("lost"));
    // The path is announced before the file is opened, so the failure is the second line.
    ASSERT_EQ(sink().size(), 2);
    EXPECT_TRUE(sink().at(1).startsWith(QStringLiteral("LOGERROR: Cannot open"))) << sink().at(1).toStdString();
}

// An entry that does not fit on a full disk leaves nothing of itself: the
// next one starts on a line of its own, and no character is cut in two.
TEST_F(LogFileTest, AnEntryThatDoesNotFitLeavesNoPartOfItself)
{
    TSmallFileSystem fs;
    // Without the small file system the disk cannot be filled, so the test is skipped rather than
    // failed.
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Why().toStdString();
    fFolder = fs.FilePath(QStringLiteral("Logs"));
    open();
    LogInfo(QStringLiteral("before"));
    fs.Fill();
    LogInfo(QString(3000, QChar(0x00E9))); // two bytes each: more than the last page has left
    fs.Unfill();
    LogInfo(QStringLiteral("after"));
    // Neither the stamp nor part of the text of the middle entry remains, and the log goes on
    // writing once there is space again.
    EXPECT_EQ(entries(), prefix("INFO") + "before\r\n" + prefix("INFO") + "after\r\n");
    ASSERT_EQ(sink().size(), 2);
    EXPECT_EQ(sink().at(1), QStringLiteral("LOGERROR: Cannot write \"") + dayFile() +
                                QStringLiteral("\": No space left on device.      "));
}

// A run killed while it wrote an entry left part of it: the next run cuts
// it (and the character it split) before its own header, so the file holds
// whole lines of UTF-8 only. A whole last line is left alone.
TEST_F(LogFileTest, TheNextRunCutsATornLastEntryBeforeItAppends)
{
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray whole = bom + "INFO 2024-03-05 14:00:00.000:0000ABCD:first\r\n";
    // The cut goes back to just after the last complete CR LF; a lone CR does not end a line. It
    // works by lines, not entries: an ERROR entry torn in its exception line keeps its first line.
    // If no line is complete, only a whole byte-order mark stays.
    const struct {
        const char* what;
        QByteArray before;
        QByteArray kept;
    } cases[] = {
        {"a character cut in two", whole + "INFO 2024-03-05 14:00:01.000:0000ABCD:caf\xC3", whole},
        {"cut between CR and LF", whole + "INFO 2024-03-05 14:00:01.000:0000ABCD:x\r", whole},
        {"a second line of an entry cut", whole + "ERROR 2024-03-05 14:00:01.000:0000ABCD:x\r\n[EOrder]bo", whole + "ERROR 2024-03-05 14:00:01.000:0000ABCD:x\r\n"},
        {"a torn entry longer than one read", whole + QByteArray(70000, 'z'), whole},
        {"no whole line at all", bom + "INFO 2024-03-05 14:00:00", bom},
        {"the byte-order mark cut", "\xEF\xBB", ""},
        {"nothing torn", whole, whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(fFolder).removeRecursively();
        QDir().mkpath(fFolder);
        {
            QFile f(dayFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        open();
        LogInfo(QStringLiteral("next"));
        TLogFile::GlobalClose();
        // A torn mark is removed entirely, so the run starts the file afresh with a new one. In
        // the other cases the kept bytes already begin with the mark, and none may be added.
        const QByteArray start = c.kept.isEmpty() ? bom : c.kept;
        EXPECT_EQ(bytes(dayFile()), start + headerBytes(QStringLiteral("Lumacraft 1.2.3")) + prefix("INFO") + "next\r\n");
    }
}

TEST_F(LogFileTest, DumpCopiesTheWholeStreamAndRestoresItsPosition)
{
    open(TLogLevel::Info);
    const QString dump = QDir(fFolder).filePath(QStringLiteral("KV-20240305-tree.log"));
    QDir().mkpath(fFolder);
    {
        QFile old(dump);
        old.open(QIODevice::WriteOnly);
        // These 41 bytes are longer than the 22 of the new dump, so a file overwritten without
        // being truncated would show a leftover tail.
        old.write("an older and longer dump of the same name");
    }
    // The length is given because the data contains a zero byte; without it the array would end
    // there, at 17 bytes. The mark in the middle and the zero byte must come through unchanged.
    QByteArray data("line 1\r\nline 2\xEF\xBB\xBF\0tail", 22);
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    // Starts in the middle: the dump has to copy from the beginning and then put the position back
    // to 9.
    buf.seek(9);
    TLogFile::GlobalDumpInFile(TLogLevel::Warn, buf, QStringLiteral("tree"));
    EXPECT_EQ(bytes(dump), data);
    EXPECT_EQ(buf.pos(), 9);

    // Debug is below the Info threshold, so this dump creates no file.
    TLogFile::GlobalDumpInFile(TLogLevel::Debug, buf, QStringLiteral("below"));
    EXPECT_FALSE(QFile::exists(QDir(fFolder).filePath(QStringLiteral("KV-20240305-below.log"))));
    EXPECT_FALSE(QFile::exists(dayFile())) << "a dump writes no entry and no header";
}

TEST_F(LogFileTest, DumpFailureBecomesAFatalEntry)
{
    open();
    // The buffer is never opened, so it cannot be read. The dump does not raise but reports the
    // failure as a FATAL entry with the exception's text.
    QBuffer notOpen;
    EXPECT_NO_THROW(TLogFile::GlobalDumpInFile(TLogLevel::Fatal, notOpen, QStringLiteral("x")));
    EXPECT_EQ(entries(),
              prefix("FATAL") + "TLogFile.DumpInFile\r\n[Exception]TLogFile.DumpInFile: the stream is not readable\r\n");
}

// A message box shows only the outermost message, or in debug mode the messages of the whole chain
// without class names. Both logs show the chain with class names. Details of the outermost
// exception appear only in the file log, while those of an inner one appear wherever the chain is
// shown.
TEST(LogExceptionText, ChainByDestination)
{
    const auto wrapped = std::make_exception_ptr(EDetailed(QStringLiteral("inner")));
    const Exception outer(QStringLiteral("outer"), wrapped);
    const EDetailed detailedOuter(QStringLiteral("outer"), std::make_exception_ptr(std::runtime_error("std inner")));
    struct Case { const std::exception* ex; TKVLogDest dest; bool debug; const char* want; };
    const Case cases[] = {
        {&outer, TKVLogDest::FileLog, false, "[Exception]outer\r\n[EDetailed]inner\r\ndetails"},
        {&outer, TKVLogDest::EventLog, false, "[Exception]outer\r\n[EDetailed]inner\r\ndetails"},
        {&outer, TKVLogDest::MsgBox, false, "outer"},
        {&outer, TKVLogDest::MsgBox, true, "outer\r\ninner\r\ndetails"},
        {&detailedOuter, TKVLogDest::FileLog, false, "[EDetailed]outer\r\ndetails\r\n[std::runtime_error]std inner"},
        {&detailedOuter, TKVLogDest::EventLog, false, "[EDetailed]outer\r\n[std::runtime_error]std inner"},
        {&detailedOuter, TKVLogDest::MsgBox, true, "outer\r\nstd inner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(TLogFile::exceptionToString(*c.ex, c.dest, c.debug), QString::fromUtf8(c.want));
    }
}

TEST(LogExceptionText, ThreeLevelChainAndLevelNames)
{
    const Exception e(QStringLiteral("a"),
                      std::make_exception_ptr(ECancel(QStringLiteral("b"), std::make_exception_ptr(EUser(QStringLiteral("c"))))));
    EXPECT_EQ(TLogFile::exceptionToString(e, TKVLogDest::FileLog, false),
              QStringLiteral("[Exception]a\r\n[ECancel]b\r\n[EUser]c"));
    // 11 is not rounded to the nearest named level.
    EXPECT_EQ(TLogFile::logLevelToString(TLogLevel(11)), QStringLiteral("??"));
    EXPECT_EQ(TLogFile::logLevelToString(TLogLevel::Warn), QStringLiteral("WARN"));
}

// Six threads write 200 entries each, so exactly 1200 whole lines must come back. A lost entry
// changes the count, and a mixed one breaks the stamp at the start, the CR at the end or the
// writer text between them.
TEST_F(LogFileTest, ConcurrentWritersNeverInterleaveLines)
{
    open();
    constexpr int kThreads = 6;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                LogInfoFmt(QStringLiteral("writer %d entry %d"), {t, i});
        });
    for (auto& th : threads)
        th.join();
    TLogFile::GlobalClose();
    const QList<QByteArray> lines = entries().split('\n');
    int count = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        ++count;
        // The thread id is left out of the comparison, since it differs from writer to writer.
        EXPECT_TRUE(line.startsWith("INFO 2024-03-05 14:07:09.045:") && line.endsWith('\r') && line.contains(":writer "))
            << line.toStdString();
    }
    EXPECT_EQ(count, kThreads * kEach);
}

TEST_F(LogFileTest, NothingIsWrittenOnceCloseHasReturned)
{
    open();
    std::atomic<bool> closed{false};
    // Counts the log calls known to have started after GlobalClose returned.
    std::atomic<int> afterClose{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            while (!stop) {
                // Read before logging: a call that sees true certainly began after the close,
                // while reading it afterwards could count one that began earlier.
                const bool wasClosed = closed;
                LogInfo(QStringLiteral("busy writer"));
                if (wasClosed)
                    ++afterClose;
            }
        });
    // Waits until a writer has created the day file, so the close below meets a log that is in
    // use.
    while (!QFile::exists(dayFile()))
        std::this_thread::yield();
    TLogFile::GlobalClose();
    const QByteArray atClose = bytes(dayFile());
    closed = true;
    // Gives the writers at least 400 further calls, so that a write after the close would have
    // every chance to show in the file.
    while (afterClose < 400)
        std::this_thread::yield();
    stop = true;
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(bytes(dayFile()), atClose);
    // The last entry before the close is complete, so closing did not interrupt a writer halfway.
    EXPECT_TRUE(atClose.endsWith(":busy writer\r\n"));
}

} // namespace
