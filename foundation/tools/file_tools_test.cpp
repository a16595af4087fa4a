/*
 * Exercises the file tools: names and sort order, the path guard, recursive delete and copy,
 * shared and exclusive opens, atomic saves, text marks and the program's folders. The pure
 * functions run over tables of inputs and expected results, while the tests that touch the disk
 * use a fixture working in a temporary folder. That fixture swaps the retry sleep for a counter,
 * so a test can tell from the number of pauses how many attempts were made. The save tests also
 * plant a fault just before the rename to reach states that otherwise need a crash or a broken
 * disk. Both hooks are static state shared by the whole process, so whatever a test sets has to be
 * taken back before the next one runs.
 */
#include "foundation/tools/file_tools.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "foundation/tools/testsupport/message_of.h"
#include "foundation/tools/testsupport/small_file_system.h"
#include "foundation/tools/testsupport/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

// A global, because the pause hook is a plain function pointer and a lambda with a capture could
// not be passed to it.
int gPauses = 0;
// Checks the length of each pause as well as counting it, so a changed delay fails every test here
// that retries.
void CountPause(int ms)
{
    EXPECT_EQ(ms, 100);
    ++gPauses;
}

// Counts retry pauses instead of sleeping through them.
class FileTools : public TTempFolderTest
{
protected:
    // The counter outlives a test, so it starts again from zero here; tests that check several
    // operations in a row also reset it between them.
    void SetUp() override
    {
        TTempFolderTest::SetUp();
        gPauses = 0;
        TFileTools::SetRetryPause(&CountPause);
    }
    void TearDown() override { TFileTools::SetRetryPause(nullptr); }
};

} // namespace

// --------------------------------------------------------------- names

TEST(FileToolsNames, InvariantExtension)
{
    // Both slash kinds separate folders on any system, so the dot in "C:\dir.x\file" belongs to
    // the folder and the file has no extension. A space or a non-ASCII letter after the dot means
    // no extension at all, while a trailing dot counts as the extension ".".
    const std::pair<const char*, const char*> cases[] = {
        {"photo.JPG", ".JPG"}, {"a.tar.gz", ".gz"},  {"name.", "."}, {".png", ".png"},
        {"my file.jp g", ""},  {"photo.jpé", ""},    {"C:\\dir.x\\file", ""}, {"/home/u/dir.x/file", ""},
        {"README", ""},        {"/x/IMG_01.jpeg", ".jpeg"}, {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TFileTools::GetOSinvariantExtension(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(FileToolsNames, NameWithoutExtension)
{
    // Only the last extension goes: "a.b.JPG" gives "a.b". A name without one comes back whole,
    // and a trailing dot is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\dir\\photo.jpg", "photo"}, {"C:\\dir\\IMG0001", "IMG0001"}, {"C:\\dir\\my photo", "my photo"},
        {"photo.jpg", "photo"},          {"C:\\dir\\name.", "name"},      {"/media/stick/DCIM/a.b.JPG", "a.b"},
        {"/media/x.y/file", "file"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TFileTools::GetOSinvariantFileNameWithoutExtension(QString::fromUtf8(in)), QString::fromUtf8(out))
            << in;
}

TEST(FileToolsNames, MatchExtSearchesTheSortedMasks)
{
    // The masks must stay in ordinal order, "*.jpeg" before "*.jpg" because 'e' is less than 'g'.
    // They are in lower case while the names are not, so "IMG.JPG" has to find "*.jpg". The
    // extension ".jpe" is only the beginning of a mask and must not match.
    const QStringList exts = {"*.bmp", "*.jpeg", "*.jpg", "*.png"};
    const std::pair<const char*, bool> cases[] = {
        {"C:\\x\\IMG.JPG", true}, {"/x/IMG.jpeg", true}, {"/x/a.Png", true}, {"C:\\x\\IMG.jpe", false},
        {"C:\\x\\README", false}, {"/x/jpg", false},     {"/x/.bmp", true},
    };
    for (const auto& [in, match] : cases)
        EXPECT_EQ(TFileTools::MatchExt(QString::fromUtf8(in), exts), match) << in;
}

// --------------------------------------------------------------- natural order

class NaturalSort : public testing::Test
{
protected:
    // The expected results hold for the rules of one locale, so the default is pinned and the
    // machine's own put back afterwards.
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override { QLocale::setDefault(saved); }
    // Only the sign of the result has a meaning, so it is reduced to -1, 0 or 1 before it is
    // compared.
    static int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
    QLocale saved;
};

TEST_F(NaturalSort, OrdersNumbersByValueAndTextByLocale)
{
    // Digit runs compare by value, so "img007" and "img7" are equal though the texts differ: a
    // result of 0 does not mean identical names. The number 18446744073709551616 is 2 to the power
    // 64; held in an unsigned 64-bit integer it would wrap to 0 and sort before its predecessor
    // instead of after it.
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"img2", "img10", -1},
        {"img10", "img010", 0},
        {"img007", "img7", 0},
        {"abc", "abcd", -1},
        {"a", "B", -1}, // the locale's order, not the code order
        {"B", "c", -1},
        {"a", "A", -1},
        {"", "", 0},
        {"", "a", -1},
        {"img", "img1", -1},
        {"x99999999999999999999", "x100000000000000000000", -1}, // beyond 64 bits
        {"x18446744073709551616", "x18446744073709551615", 1},
        {"a1b", "a01b", 0},
        {"a1b", "a01c", -1},
        {"page 9 end", "page 10 end", -1},
        {"1abc", "abc", -1},
        {"_x", "1x", -1}, // punctuation before digits, as the locale has it
        {"été", "ete", 1},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(sign(TFileTools::naturalSort(a, b)), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign; an expected 0 stays 0.
        EXPECT_EQ(sign(TFileTools::naturalSort(b, a)), -c.expected) << c.b << " vs " << c.a;
    }
}

// How the cycle arises: "x B10" sorts before "x b9" when the rests "B10" and "b9" are compared as
// text, '1' being less than '9'. Then "x b9" comes before "x b10" by number, and "x b10" before "x
// B10" by case, which leads back to the start.
TEST_F(NaturalSort, IsAStrictWeakOrderOnRandomTriples)
{
    // Comparing the rest of both texts in the locale once their first
    // difference is met, as a naive natural order does, makes a cycle of these.
    std::vector<QString> words = {"x b9", "x B10", "x b10", "a9", "A10", "a10", "img007", "img7", "img07a"};
    // The fixed seed gives the same words on each run, so a failure can be repeated. The
    // generator's output is laid down by the C++ standard, while that of its distributions is not,
    // hence the plain remainder below.
    std::mt19937 rng(20240611);
    const QString alphabet = QString::fromUtf8("aAbBzZ0123456789 -_.éÉ");
    // Lengths run from 0 to 8, so empty texts can take part too. With the 9 fixed words this makes
    // 59, or 205379 triples.
    for (int n = 0; n < 50; ++n) {
        QString w;
        const int len = int(rng() % 9);
        for (int k = 0; k < len; ++k)
            w += alphabet[int(rng() % alphabet.size())];
        // About one word in four gets 1 to 25 nines at its end. From 20 nines on the value no
        // longer fits 64 bits.
        if (rng() % 4 == 0)
            w += QString(int(rng() % 25) + 1, QLatin1Char('9')); // long digit runs
        words.push_back(w);
    }
    auto cmp = [](const QString& a, const QString& b) { return sign(TFileTools::naturalSort(a, b)); };
    for (const QString& a : words) {
        EXPECT_EQ(cmp(a, a), 0) << a.toStdString();
        for (const QString& b : words) {
            // An assertion that ends the test, since one broken pair would otherwise be reported
            // again for many triples.
            ASSERT_EQ(cmp(a, b), -cmp(b, a)) << a.toStdString() << " | " << b.toStdString();
            for (const QString& c : words) {
                const int ab = cmp(a, b);
                const int bc = cmp(b, c);
                if (ab <= 0 && bc <= 0) { // a <= b <= c gives a <= c, equal only when both are
                    ASSERT_EQ(cmp(a, c), (ab == 0 && bc == 0) ? 0 : -1)
                        << a.toStdString() << " | " << b.toStdString() << " | " << c.toStdString();
                }
            }
        }
    }
    // std::sort has undefined behaviour with a comparison that is not a strict weak order, so it
    // runs only after the triples have passed.
    std::sort(words.begin(), words.end(), [&](const QString& a, const QString& b) { return cmp(a, b) < 0; });
    for (size_t i = 1; i < words.size(); ++i)
        EXPECT_LE(cmp(words[i - 1], words[i]), 0);
}

// --------------------------------------------------------------- path guard

TEST(FileToolsGuard, AcceptsOnlyLongAbsolutePaths)
{
    // The length counts after the path is cleaned: "/tmp/x1///" has 10 characters as written but
    // only 7 as "/tmp/x1". "/tmp/abcd1" has exactly 10 and is the shortest form accepted, and
    // "/tmp/../../.." comes down to the root. A drive path is not absolute here, whatever its
    // length.
    const std::pair<const char*, bool> cases[] = {
        {"/tmp/abcd1", true},     {"/tmp/abcd", false},       {"/home/u/x/y", true},
        {"tmp/a/b/c/d/e", false}, {"Temp\\Sub\\Folder", false}, {"C:\\Temp\\x1", false},
        {"/tmp/../../..", false}, {"/tmp/x1///", false},      {"/tmp/./a/./b/../", false},
        {"", false},              {"/", false},
    };
    for (const auto& [p, ok] : cases)
        EXPECT_EQ(TFileTools::PathGuardAccepts(QString::fromUtf8(p)), ok) << p;
    // A NUL inside the path raises instead of returning false. The text has 14 characters, but a
    // system call would stop at the NUL and act on "/tmp/abc", which is too short for the guard.
    EXPECT_THROW(TFileTools::PathGuardAccepts(QStringLiteral("/tmp/abc") + QChar(0) + QStringLiteral("defgh")),
                 EArgumentException);
}

// --------------------------------------------------------------- delete and copy

TEST_F(FileTools, DeleteDirFilesRecEmptiesTheTreeButNotWhatLinksPointTo)
{
    write("outside/keep.txt", "k");
    write("tree/a.txt", "a");
    write("tree/.hidden", "h");
    write("tree/sub/deeper/b.txt", "b");
    // A link to a folder outside the tree: a delete that walked through it would remove keep.txt.
    ASSERT_EQ(::symlink(path("outside").toUtf8().constData(), path("tree/sub/link").toUtf8().constData()), 0);
    // A link without a target counts as not existing when it is followed, so a delete that asks
    // for existence first would leave it behind.
    ASSERT_EQ(::symlink("/nonexistent/target", path("tree/dangling").toUtf8().constData()), 0);

    TFileTools::DeleteDirFilesRec(path("tree"));
    EXPECT_TRUE(QDir(path("tree")).exists());
    // Hidden and System are needed for the check to mean something: without them the listing omits
    // dot files and broken links, and a leftover would pass unseen.
    EXPECT_TRUE(QDir(path("tree")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_EQ(read("outside/keep.txt"), "k");

    TFileTools::DeleteDirRec(path("tree"));
    EXPECT_FALSE(exists("tree"));
}

TEST_F(FileTools, RecursiveWorkRefusesGuardedPathsBeforeTouchingAnything)
{
    EXPECT_EQ(MessageOf([] { TFileTools::DeleteDirFilesRec(QStringLiteral("/tmp")); }),
              QStringLiteral("TFileTools.DeleteDirFilesRec: forbidden directory path: '/tmp'"));
    // The refusal comes with the name DeleteDirFilesRec even when the call was to DeleteDirRec.
    EXPECT_EQ(MessageOf([] { TFileTools::DeleteDirRec(QStringLiteral("Temp/Sub/Folder")); }),
              QStringLiteral("TFileTools.DeleteDirFilesRec: forbidden directory path: 'Temp/Sub/Folder'"));

    write("src/f.txt", "f");
    QDir().mkpath(path("dst"));
    const QString src = path("src");
    const QString dst = path("dst");
    struct Case { std::function<void()> op; QString message; };
    // The missing folders have paths long enough for the guard, so they reach the check for
    // existence. "/tmp" and "/usr" do exist and fail on their length alone. The message quotes the
    // path as it was given, with the slash at the end of "/tmp/".
    const Case cases[] = {
        {[&] { TFileTools::CopyDirFilesRec(src + "-missing", dst, {}, false); },
         "TFileTools.CopyDirFilesRec: not found directory path src: '" + src + "-missing'"},
        {[&] { TFileTools::CopyDirFilesRec(src, dst + "-missing", {}, false); },
         "TFileTools.CopyDirFilesRec: not found directory path dst: '" + dst + "-missing'"},
        {[&] { TFileTools::CopyDirFilesRec("/tmp", dst, {}, false); },
         "TFileTools.CopyDirFilesRec: forbidden directory path src: '/tmp'"},
        {[&] { TFileTools::CopyDirFilesRec(src, "/tmp/", {}, false); },
         "TFileTools.CopyDirFilesRec: forbidden directory path dst: '/tmp/'"},
        {[&] { TFileTools::CopyDirRec(src + "-missing", dst, false); },
         "TFileTools.CopyDirRec: not found directory path src: '" + src + "-missing'"},
        {[&] { TFileTools::CopyDirRec(src, dst + "-missing", false); },
         "TFileTools.CopyDirRec: not found directory path dst: '" + dst + "-missing'"},
        {[&] { TFileTools::CopyDirRec("/usr", dst, false); }, "TFileTools.CopyDirRec: forbidden directory path src: '/usr'"},
        {[&] { TFileTools::CopyDirRec(src, "/tmp", false); }, "TFileTools.CopyDirRec: forbidden directory path dst: '/tmp'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf(c.op), c.message);
    // None of the refused copies may have put anything into the destination, not even those with a
    // valid source.
    EXPECT_TRUE(QDir(dst).isEmpty());
}

TEST_F(FileTools, CopyExcludesTopLevelNamesWithoutRegardToCase)
{
    write("prog/app.bin", "app");
    write("prog/logs/KV-1.log", "log");
    write("prog/Lumacraft.kvcfg", "cfg");
    write("prog/data/Logs/keep.log", "keep");
    write("prog/data/.hidden", "h");
    ASSERT_EQ(::symlink(path("prog/data").toUtf8().constData(), path("prog/datalink").toUtf8().constData()), 0);
    QDir().mkpath(path("new"));

    // "Logs" leaves out prog/logs because case is ignored, but data/Logs is copied since the
    // exclusions apply to the top level only. The link to a folder arrives as a link, not as a
    // second copy of that folder.
    TFileTools::CopyDirFilesRec(path("prog"), path("new"), {"Logs", "lumacraft.KVCFG"}, false);
    EXPECT_EQ(read("new/app.bin"), "app");
    EXPECT_FALSE(exists("new/logs"));
    EXPECT_FALSE(exists("new/Lumacraft.kvcfg"));
    EXPECT_EQ(read("new/data/Logs/keep.log"), "keep");
    EXPECT_EQ(read("new/data/.hidden"), "h");
    EXPECT_TRUE(QFileInfo(path("new/datalink")).isSymLink());

    write("prog/app.bin", "app2");
    // Without overwriting, a file already there is an error and keeps its content, rather than
    // being skipped quietly.
    EXPECT_THROW(TFileTools::CopyDirFilesRec(path("prog"), path("new"), {"Logs"}, false), EInOutError);
    EXPECT_EQ(read("new/app.bin"), "app");
    TFileTools::CopyDirFilesRec(path("prog"), path("new"), {"Logs"}, true);
    EXPECT_EQ(read("new/app.bin"), "app2");

    QDir().mkpath(path("parent"));
    // The slash at the end matters: the part after the last slash is empty, and a target name
    // taken from it would spill the files straight into the parent instead of into parent/prog.
    TFileTools::CopyDirRec(path("prog/"), path("parent"), false);
    EXPECT_EQ(read("parent/prog/logs/KV-1.log"), "log");
}

TEST_F(FileTools, DeleteFileTryRetriesAndNeverRaises)
{
    TLogCapture log;
    // A file that is not there counts as deleted, so nothing is retried.
    TFileTools::DeleteFileTry(path("missing.txt"));
    EXPECT_EQ(gPauses, 0);
    write("gone.txt", "x");
    TFileTools::DeleteFileTry(path("gone.txt"));
    EXPECT_FALSE(exists("gone.txt"));
    QDir().mkpath(path("a-folder")); // cannot be deleted as a file
    EXPECT_NO_THROW(TFileTools::DeleteFileTry(path("a-folder")));
    // Two pauses lie between three attempts, and only the last failure is logged, hence the single
    // error below.
    EXPECT_EQ(gPauses, 2);
    EXPECT_TRUE(exists("a-folder"));
    EXPECT_EQ(log.Count("ERROR"), 1);
    EXPECT_EQ(log.Count("TFileTools.DeleteFileTry"), 1);
    EXPECT_EQ(log.Count("Can't delete file '" + path("a-folder") + "'"), 1);
    EXPECT_THROW(TFileTools::DeleteFileRequired(path("a-folder")), Exception);
}

// --------------------------------------------------------------- streams

TEST_F(FileTools, OpenFailuresRetryThreeTimes)
{
    EXPECT_THROW(TFileTools::StreamOpenForRead(path("missing")), EFOpenError);
    EXPECT_EQ(gPauses, 2);
    gPauses = 0;
    // The 8 pauses are made up of 2 inside each of the 3 readers, which is 6, and 2 more between
    // one reader and the next.
    EXPECT_THROW(TFileTools::StreamReaderCreate(path("missing"), TTextEncoding::Ansi, true, 4096), EFOpenError);
    EXPECT_EQ(gPauses, 8); // three readers of three opens each
    gPauses = 0;
    // Asking for the size fails at once, without a retry.
    EXPECT_THROW(TFileTools::FileSize(path("missing")), EFOpenError);
    EXPECT_EQ(gPauses, 0);
}

TEST_F(FileTools, AWriterIsAloneAndKeepsOthersContent)
{
    write("shared.txt", "original");
    {
        auto r1 = TFileTools::StreamOpenForRead(path("shared.txt"));
        auto r2 = TFileTools::StreamOpenForRead(path("shared.txt")); // readers share
        EXPECT_EQ(r2->readAll(), "original");
        EXPECT_THROW(TFileTools::StreamOpenForWrite(path("shared.txt")), EFCreateError);
        EXPECT_EQ(gPauses, 2);
        // A writer may cut the file to zero length only once it has it exclusively. Truncating as
        // part of the open would destroy the content before the refusal.
        EXPECT_EQ(read("shared.txt"), "original"); // not truncated by the refused writer
    }
    gPauses = 0;
    // Held open over the next checks, so that both a reader and an appending text writer meet a
    // file in use.
    auto w = TFileTools::StreamOpenForWrite(path("shared.txt"));
    EXPECT_THROW(TFileTools::StreamOpenForRead(path("shared.txt")), EFOpenError);
    EXPECT_EQ(gPauses, 2);
    gPauses = 0;
    EXPECT_THROW(TFileTools::StreamWriterCreate(path("shared.txt"), true, TTextEncoding::Ansi, 4096), EFCreateError);
    // The text writer pauses once, where the plain opens above pause twice.
    EXPECT_EQ(gPauses, 1);
    w->write("new");
    // Closing the file writes out what is still buffered and lets others open it again, so it has
    // to come before the reads.
    w.reset();
    EXPECT_EQ(read("shared.txt"), "new");
    EXPECT_EQ(TFileTools::FileSize(path("shared.txt")), 3);
}

TEST_F(FileTools, AReadOnlyFileIsWrittenWithoutAPause)
{
    for (bool atomic : {false, true}) {
        SCOPED_TRACE(atomic ? "save" : "write");
        // A new capture for each pass, so the log counts of one form do not run into the other.
        TLogCapture log;
        write("ro.txt", "old");
        ASSERT_TRUE(QFile::setPermissions(path("ro.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        if (atomic) {
            TFileTools::StreamSaveToFile("fresh", path("ro.txt"));
        } else {
            auto f = TFileTools::StreamOpenForWrite(path("ro.txt"));
            f->write("fresh");
        }
        EXPECT_EQ(read("ro.txt"), "fresh");
        EXPECT_EQ(gPauses, 0);
        if (atomic) {
            // A new file takes the old one's place: the old one's mode stays.
            const QFileDevice::Permissions forUser = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
            // Qt also reports what the current user may do, which depends on who runs the test;
            // those bits are masked out and the owner and group bits are left to compare.
            EXPECT_EQ(QFile::permissions(path("ro.txt")) & ~forUser, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            // Replacing a file by a rename needs write permission on the folder, not on the file,
            // so the save has no reason to clear the attribute.
            EXPECT_EQ(log.Count("File " + path("ro.txt") + " : attribute readonly removed"), 0);
        } else if (::geteuid() != 0) { // root writes without clearing anything
            EXPECT_TRUE(QFileInfo(path("ro.txt")).isWritable());
            EXPECT_EQ(log.Count("File " + path("ro.txt") + " : attribute readonly removed"), 1);
        }
        // Makes the file writable again so the next pass begins from the same state.
        QFile::setPermissions(path("ro.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(path("ro.txt"));
    }
}

TEST_F(FileTools, AnUncommittedSaveLeavesTheOldFile)
{
    write("cfg.xml", "old");
    {
        auto f = TFileTools::StreamOpenForSave(path("cfg.xml"));
        // Goes to the temporary, so a reader of cfg.xml sees the old content for as long as the
        // save is open.
        f->write("half");
        EXPECT_EQ(read("cfg.xml"), "old");
    }
    EXPECT_EQ(read("cfg.xml"), "old");
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
    TFileTools::StreamSaveToFile("whole", path("cfg.xml"));
    EXPECT_EQ(read("cfg.xml"), "whole");
}

// The files of a folder other than `name`.
QStringList OthersIn(const QString& folder, const QString& name)
{
    QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    all.removeAll(name);
    return all;
}

TEST_F(FileTools, AFailedSaveSaysWhereAndWhyAndKeepsTheOldFile)
{
    // Each case sets up its own obstacle and names the system's text expected for it. The third
    // arranges nothing, because its target lies in a folder that was never made.
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"a folder in the file's place", [this] { QDir().mkpath(path("cfg.xml")); }, "Is a directory"},
        {"a failed commit",
         [this] {
             write("cfg.xml", "old");
             // The hook is a plain function pointer, so this inner lambda must capture nothing.
             TFileTools::SetCommitFault([](const QString&) { return EIO; });
         },
         "Input/output error"},
        {"a folder that is not there", [] {}, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected reason also picks the target, so changing that text in the table means
        // changing it here too.
        const bool missingFolder = std::strcmp(c.reason, "No such file or directory") == 0;
        const QString target = missingFolder ? path("gone/cfg.xml") : path("cfg.xml");
        c.arrange();
        // Taken after the obstacle is in place and compared with a second read, so the check holds
        // whether cfg.xml is a file, a folder or absent.
        const QByteArray before = read("cfg.xml");
        try {
            TFileTools::StreamSaveToFile("new", target);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1Char('"') + target + QLatin1Char('"'))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.reason))) << e.Message().toStdString();
        }
        // Taken back right after the save, or the fault would also fail the cases and tests that
        // follow.
        TFileTools::SetCommitFault(nullptr);
        EXPECT_EQ(read("cfg.xml"), before);
        EXPECT_EQ(OthersIn(tmp.path(), QStringLiteral("cfg.xml")), QStringList()) << "no temporary left";
        // The cases leave either a file or a folder under this name. Each call removes one kind
        // and does nothing for the other.
        QFile::remove(path("cfg.xml"));
        QDir(path("cfg.xml")).removeRecursively();
    }
}

TEST_F(FileTools, AFolderWithoutWritePermissionRefusesTheSave)
{
    // Permission bits do not hold root back, so the save would succeed and the test would fail for
    // no reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    write("locked/cfg.xml", "old");
    // Read and execute still allow cfg.xml to be found and read, but no new name can be made in
    // the folder, so the temporary cannot be created beside it.
    ASSERT_TRUE(QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    try {
        TFileTools::StreamSaveToFile("new", path("locked/cfg.xml"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(path("locked/cfg.xml"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QLatin1String("Permission denied"))) << e.Message().toStdString();
    }
    // Write permission comes back so that the folder's content can be removed at the end of the
    // test.
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(read("locked/cfg.xml"), "old");
}

// What a save killed between its temporary and the rename leaves is
// removed by the next save or start; a save still writing keeps its own.
TEST_F(FileTools, AStaleTemporaryGoesAndAWrittenOneStays)
{
    write("cfg.xml", "old");
    // Leaves the disk as a killed process would: the temporary is complete, the rename has not
    // happened and no cleanup follows. The call itself still raises.
    TFileTools::SetCommitFault([](const QString&) { return TFileTools::kSaveStopsHere; });
    EXPECT_THROW(TFileTools::StreamSaveToFile("new", path("cfg.xml")), EInOutError);
    TFileTools::SetCommitFault(nullptr);
    const QStringList stale = OthersIn(tmp.path(), QStringLiteral("cfg.xml"));
    // Has to end the test on failure, since the first entry is used from here on.
    ASSERT_EQ(stale.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^cfg\\.xml\\.[A-Za-z0-9]{6}$")).match(stale[0]).hasMatch()) << stale[0].toStdString();
    EXPECT_EQ(read(stale[0]), "new") << "a whole copy";
    EXPECT_EQ(read("cfg.xml"), "old");
    // Not of this pattern, or not of this file: kept.
    write("cfg.xml.bak", "b");
    // Seven characters after the dot instead of six, so this is not the name of a temporary. The
    // next file has the right ending but belongs to another target.
    write("cfg.xml.ABCDEFG", "7");
    write("other.xml.ABCDEF", "o");

    auto writing = TFileTools::StreamOpenForSave(path("cfg.xml")); // the start of a save removes the stale one
    writing->write("newer");
    EXPECT_FALSE(exists(stale[0]));
    // Stands for a second process starting while the first one saves. Removing the open temporary
    // would leave the commit below with nothing to rename.
    TFileTools::RemoveStaleSaveTemporaries(path("cfg.xml")); // another start meanwhile
    EXPECT_TRUE(QFileInfo::exists(writing->TempName())) << "still being written";
    ASSERT_TRUE(writing->commit());
    EXPECT_EQ(read("cfg.xml"), "newer");
    QStringList others = OthersIn(tmp.path(), QStringLiteral("cfg.xml"));
    // This sort goes by character code, which puts "ABCDEFG" before "bak" and makes the list
    // independent of the folder's own order.
    others.sort();
    EXPECT_EQ(others, (QStringList{QStringLiteral("cfg.xml.ABCDEFG"), QStringLiteral("cfg.xml.bak"),
                                   QStringLiteral("other.xml.ABCDEF")}));
}

TEST_F(FileTools, SavesOnAFullOrReadOnlyFileSystemSayWhy)
{
    // Mounting may not be possible where the test runs; it is then skipped with the reason.
    TSmallFileSystem fs;
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Why().toStdString();
    const QString target = fs.FilePath(QStringLiteral("cfg.xml"));
    TFileTools::StreamSaveToFile("old", target);
    fs.Fill();
    try {
        TFileTools::StreamSaveToFile(QByteArray(100000, 'x'), target);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // On a full disk the temporary can still be created and the data fails, so the text says
        // "write". On a read-only one even the temporary cannot be made, and the text below says
        // "create".
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot write file \"%1\". No space left on device").arg(target));
    }
    fs.Unfill();
    EXPECT_EQ(TAppTools::LoadByteArrayFromFile(target), "old");
    // The failed save must also take its partial temporary away, which would otherwise go on using
    // space on a full disk.
    EXPECT_EQ(OthersIn(QFileInfo(target).absolutePath(), QStringLiteral("cfg.xml")), QStringList());

    ASSERT_TRUE(fs.SetReadOnly(true));
    try {
        TFileTools::StreamSaveToFile("new", target);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". Read-only file system").arg(target));
    }
    EXPECT_EQ(TAppTools::LoadByteArrayFromFile(target), "old");
    ASSERT_TRUE(fs.SetReadOnly(false));
}

TEST_F(FileTools, TextWritersPutTheirMarkOnlyAtTheStart)
{
    {
        // The inner blocks end each writer, and only then is its text flushed and the file closed
        // for the next open.
        auto w = TFileTools::StreamWriterCreate(path("u8.txt"), false, TTextEncoding::Utf8, 4096);
        w->Write(QString::fromUtf8("é"));
    }
    {
        auto w = TFileTools::StreamWriterCreate(path("u8.txt"), true, TTextEncoding::Utf8, 4096);
        w->Write(QStringLiteral("x"));
    }
    // The three bytes EF BB BF are the mark, C3 A9 is the "é" and x comes from the appending
    // writer. A second mark before the x would become a stray character in the middle of the text.
    EXPECT_EQ(read("u8.txt"), QByteArray("\xEF\xBB\xBF\xC3\xA9x"));
    {
        auto w = TFileTools::StreamWriterCreate(path("ansi.txt"), false, TTextEncoding::Ansi, 4096);
        w->Write(QString::fromUtf8("é"));
    }
    EXPECT_EQ(read("ansi.txt"), QByteArray("\xC3\xA9"));
    // Opened as Ansi on purpose: with detection on, the mark is recognised and is not part of the
    // text returned.
    auto r = TFileTools::StreamReaderCreate(path("u8.txt"), TTextEncoding::Ansi, true, 4096);
    EXPECT_EQ(r->ReadToEnd(), QString::fromUtf8("éx"));
}

// --------------------------------------------------------------- folders

TEST_F(FileTools, GetFilesListsMatchingFilesOfOneFolder)
{
    write("pics/a.JPG", "");
    write("pics/b.png", "");
    write("pics/c.txt", "");
    write("pics/sub/d.jpg", "");
    QStringList got = TFileTools::GetFiles(path("pics"), {"*.jpg", "*.png"});
    // The order of the result is not part of what is tested, so it is sorted first. Subfolders are
    // not searched, and a missing folder gives an empty list, not an error.
    got.sort();
    EXPECT_EQ(got, QStringList({path("pics/a.JPG"), path("pics/b.png")}));
    EXPECT_TRUE(TFileTools::GetFiles(path("nowhere"), {"*.jpg"}).isEmpty());
}

TEST_F(FileTools, MakeDirRecCreatesParentsAndRaisesOnFailure)
{
    EXPECT_EQ(TFileTools::MakeDirRec(path("a/b/c")), path("a/b/c"));
    EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());
    // A folder that already exists is a success, so callers need not check first.
    EXPECT_EQ(TFileTools::MakeDirRec(path("a/b/c")), path("a/b/c"));
    // A plain file in the place of a parent folder makes the creation fail whoever runs the test,
    // root included.
    write("file", "x");
    EXPECT_EQ(MessageOf([&] { TFileTools::MakeDirRec(path("file/sub")); }),
              "TFileTools.MakeDirRec failure on path \"" + path("file/sub") + "\"");
}

TEST(FileToolsFolders, ProgramFoldersLiveUnderTheVendorFolder)
{
    // Sends Qt's standard folders to test locations, so the folders made here do not land among
    // the user's own data. The setting holds for the whole process and is switched off again
    // below.
    QStandardPaths::setTestModeEnabled(true);
    for (const QString& p : {TFileTools::AppCachePathLow(), TFileTools::AppTempPathLow(),
                             TFileTools::AppUserDataPathLow()}) {
        EXPECT_TRUE(p.endsWith(QStringLiteral("/RJM/Lumacraft"))) << p.toStdString();
        EXPECT_FALSE(p.contains(QStringLiteral("//"))) << p.toStdString();
        // The folder already exists when its path is returned, so a caller can write into it
        // straight away.
        EXPECT_TRUE(QFileInfo(p).isDir()) << p.toStdString();
    }
    EXPECT_NE(TFileTools::AppCachePathLow(), TFileTools::AppUserDataPathLow());
    EXPECT_EQ(TFileTools::AppPublicPath(), TFileTools::AppUserDataPathLow());
    QStandardPaths::setTestModeEnabled(false);

    EXPECT_EQ(TFileTools::AppExePath(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(TFileTools::AppExeName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_TRUE(QFileInfo(TFileTools::GetSystemPath()).isDir());
}
