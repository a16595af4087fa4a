/*
 * Checks the naming rules of TTransferFile as pure functions, then the life of its path on real
 * files in a temporary folder. The first three tests run tables or single values through the
 * static methods. The others choose a path with PathGet, create the file themselves, since the
 * class does not, and then rename or reset it. Clocks passed in as lambdas replace the current
 * time, which makes the expected names exact.
 */
#include "order/images/transfer_file.h"

#include "foundation/texts/exceptions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

namespace {

TEST(TransferFile, Names)
{
    using N = TTransferFile::TNaming;
    struct Case { const char* what; N naming; QTime time; const char* name; };
    // In the first row red eyes give "YR_", the quantity 3 follows, 10:04:05.123 becomes 100405123
    // and channel 12 is padded to "_CH012". Channel 0 adds no suffix. The last row sets red eyes,
    // a quantity and a channel, and TimeOnly leaves all three out.
    const Case cases[] = {
        {"print, red eyes, channel", N{true, 3, 12, ".jpg", false}, QTime(10, 4, 5, 123), "YR_3_100405123_CH012.jpg"},
        {"print on channel 5", N{false, 2, 5, ".jpg", false}, QTime(9, 0, 0, 7), "2_090000007_CH005.jpg"},
        {"page frame", N{false, 0, 0, ".jpg", false}, QTime(9, 0, 0, 7), "0_090000007.jpg"},
        {"page frame from a png", N{false, 0, 0, ".png", false}, QTime(9, 0, 0, 7), "0_090000007.png"},
        {"media copy", N{true, 1, 4, ".nef", true}, QTime(23, 59, 59, 999), "235959999.nef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTransferFile::NameFor(c.naming, c.time), QString(c.name)) << c.what;
}

TEST(TransferFile, Extensions)
{
    struct Case { const char* id; bool raw; bool transparent; const char* ext; };
    // The source's extension counts only for a raw copy; otherwise the transparency flag decides
    // alone, so "pic.PNG" gives ".png" or ".jpg".
    const Case cases[] = {
        {"/m/IMG_1.NEF", true, false, ".nef"},   // a raw copy keeps its format, in lower case
        {"/m/IMG_1", true, false, ".jpg"},
        {"/m/pic.PNG", false, true, ".png"},
        {"/m/pic.PNG", false, false, ".jpg"},
        {"/m/IMG_1.NEF", false, false, ".jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTransferFile::ExtensionFor(c.id, c.raw, c.transparent), QString(c.ext)) << c.id;
}

TEST(TransferFile, JpegQualityOfTheChannel)
{
    // Without a channel above 0 the rate of 50 is ignored.
    EXPECT_EQ(TTransferFile::JpegQuality(0, 50), 90);
    EXPECT_EQ(TTransferFile::JpegQuality(-1, 50), 90);
    EXPECT_EQ(TTransferFile::JpegQuality(3, 84.5), 84);  // halves to even
    EXPECT_EQ(TTransferFile::JpegQuality(3, 85.5), 86);
    EXPECT_EQ(TTransferFile::JpegQuality(3, 70.2), 70);
}

TEST(TransferFile, TakesANewTimeWhileTheNameIsTakenAndKeepsThePath)
{
    QTemporaryDir dir;
    QFile taken(dir.filePath("1_120000001.jpg"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // The first two times both give the existing "1_120000001.jpg", so the loop runs three times
    // and ends on 1_120000002. A fourth reading would make at() throw.
    std::vector<QTime> times{QTime(12, 0, 0, 1), QTime(12, 0, 0, 1), QTime(12, 0, 0, 2)};
    size_t next = 0;
    const auto clock = [&] { return times.at(next++); };

    TTransferFile f;
    EXPECT_FALSE(f.HasPath());
    const QString path = f.PathGet(dir.path(), {false, 1, 0, ".jpg", false}, clock);
    EXPECT_EQ(QFileInfo(path).fileName(), "1_120000002.jpg");
    EXPECT_EQ(next, 3u);
    // Another quantity, channel and extension change nothing once a path is chosen, and the clock
    // is not read.
    EXPECT_EQ(f.PathGet(dir.path(), {false, 9, 9, ".png", false}, clock), path);
    EXPECT_EQ(f.FileName(), "1_120000002.jpg");
    EXPECT_EQ(f.FilePath(), path);
}

// A restarted station's new preparation takes the name its lab order
// already has; a name taken, or one that leaves the folder, is refused and
// the file keeps its own.
TEST(TransferFile, TheFileTakesAnEarlierNameInItsFolder)
{
    QTemporaryDir dir;
    const auto clock = [] { return QTime(9, 30, 0, 5); };
    TTransferFile f;
    EXPECT_THROW(f.RenameTo("1_080000000.jpg"), Exception) << "no file yet";
    const QString path = f.PathGet(dir.path(), {false, 1, 0, ".jpg", false}, clock);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    QFile other(dir.filePath("1_070000000.jpg"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // The first name belongs to an existing file; the other two carry a folder part. Each refusal
    // has to leave both the path and the file as they were.
    for (const char* refused : {"1_070000000.jpg", "../1_080000000.jpg", "sub/1_080000000.jpg"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(f.RenameTo(QString::fromLatin1(refused)), EInOutError);
        EXPECT_EQ(f.FilePath(), path);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    f.RenameTo(f.FileName());
    EXPECT_EQ(f.FilePath(), path) << "its own name: nothing to do";
    f.RenameTo("1_080000000.jpg");
    EXPECT_EQ(f.FileName(), "1_080000000.jpg");
    EXPECT_FALSE(QFileInfo::exists(path));
    // The four bytes of "jpeg" show that the file itself was moved, not a new one made.
    EXPECT_EQ(QFileInfo(f.FilePath()).size(), 4);
    EXPECT_EQ(f.PathGet(dir.path(), {false, 1, 0, ".jpg", false}, clock), f.FilePath()) << "kept after";
}

TEST(TransferFile, NameAndPathAreRefusedBeforeOneIsChosen)
{
    TTransferFile f;
    try {
        (void)f.FileName();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unexpected call to TImageToTransfer.GetFTPFilename, ImageTransfo must be called before");
    }
    try {
        (void)f.FilePath();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unexpected call to TImageToTransfer.GetFTPFilepath, ImageTransfo must be called before");
    }
}

TEST(TransferFile, ResetDeletesTheFileAndTheNextNameIsNew)
{
    QTemporaryDir dir;
    int ms = 0;
    // Each reading is one millisecond later, so the second name differs from the first even though
    // the first file is gone by then.
    const auto clock = [&] { return QTime(8, 0, 0, ++ms); };
    QString kept;
    {
        TTransferFile f;
        const QString first = f.PathGet(dir.path(), {false, 1, 0, ".jpg", false}, clock);
        QFile out(first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(3000, 'x'));
        out.close();
        // 3000 / 1024 in whole numbers is 2; the remainder is dropped.
        EXPECT_EQ(f.FileSizeKb(), 2);
        f.Reset();
        EXPECT_FALSE(QFileInfo::exists(first));
        EXPECT_FALSE(f.HasPath());
        kept = f.PathGet(dir.path(), {false, 1, 0, ".jpg", false}, clock);
        EXPECT_NE(kept, first);
        QFile again(kept);
        ASSERT_TRUE(again.open(QIODevice::WriteOnly));
        again.close();
    }
    // The use's file goes with it.
    EXPECT_FALSE(QFileInfo::exists(kept));
}

}  // namespace
