#include "shell/burner/cd_burner.h"

#include "foundation/tools/station_clock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Each question is a scan of its own: a scan that left the library started
// or a drive held would make the next one fail or differ.
TEST(CDBurner, ScansInARowReleaseTheLibraryAndAgree)
{
    QString first;
    bool found = false;
    ASSERT_NO_THROW({
        auto burner = CDBurner();
        TDrive* drive = burner->GetActiveDrive();
        found = drive != nullptr;
        if (drive)
            first = drive->imapi2Id();
    });
    for (int i = 0; i < 2; ++i) {
        auto burner = CDBurner();
        TDrive* again = nullptr;
        ASSERT_NO_THROW(again = burner->GetActiveDrive());
        ASSERT_EQ(again != nullptr, found);
        if (again) {
            EXPECT_EQ(again->imapi2Id(), first);
            EXPECT_FALSE(first.isEmpty());
        }
    }
}

constexpr int kDvdPlusR = 0x1b;

// A burner over files standing for discs ("stdio:" pseudo-drives), their
// medium named and sized here, and what it shows its owner.
class CdBurner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        TStationClock::SetSource([] { return QDateTime(QDate(2019, 3, 7), QTime(10, 0)); });
    }
    void TearDown() override { TStationClock::SetSource(nullptr); }

    QString discPath(const QString& name = QStringLiteral("disc.iso")) const { return fDir.filePath(name); }
    TRecorderSpec disc(qint64 freeBytes, const QString& name = QStringLiteral("disc.iso")) const
    {
        return {QStringLiteral("stdio:") + discPath(name), kDvdPlusR, freeBytes};
    }
    std::unique_ptr<ICDburner> burner(std::vector<TRecorderSpec> recorders)
    {
        auto b = CDBurner([recorders] { return recorders; });
        b->SetUpdateInterface([this](const QString& text, const QString& media, int, int, int count, int, int) {
            fShown.push_back({text, media, count});
        });
        return b;
    }
    QString file(const QString& name, qint64 size, char fill = 'x')
    {
        const QString path = fDir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, fill);
        for (qint64 i = 0; i < size; i += 997)
            bytes[i] = char('A' + (i / 997) % 26);
        f.write(bytes);
        return path;
    }
    static TMediaPtr media(const QString& path, const QString& onDisc, qint64 size)
    {
        return std::make_shared<TMediaFile>(path, onDisc, size);
    }
    static QStringList queued(ICDburner& b)
    {
        QStringList names;
        for (const TMediaPtr& m : b.MediaList())
            names << m->Destname();
        return names;
    }

    struct TShown
    {
        QString text;
        QString media;
        int count;
    };
    QTemporaryDir fDir;
    std::vector<TShown> fShown;
};

TEST_F(CdBurner, DetectsTheMediumOfAPseudoDriveByNameBlankAndFreeBytes)
{
    auto b = burner({disc(10 * 2048 + 100)});
    ASSERT_TRUE(b->DetectMedia());
    EXPECT_EQ(b->GetmediaLabel(), "DVD+R");
    EXPECT_TRUE(b->MediaBlank());
    // Free bytes count whole blocks: the 100 bytes over give no file room.
    b->MediaAdd(media(file("a.jpg", 10), "a.jpg", 10 * 2048));
    EXPECT_EQ(b->MediaCountRequired(), 1);

    // The drive's own profile and space when the seam names nothing.
    auto own = burner({{QStringLiteral("stdio:") + discPath(QStringLiteral("own.iso"))}});
    ASSERT_TRUE(own->DetectMedia());
    EXPECT_EQ(own->GetmediaLabel(), "Unsupported Media Type");
    own->MediaAdd(media(file("b.jpg", 10), "b.jpg", 1000));
    EXPECT_EQ(own->MediaCountRequired(), 1);
}

TEST_F(CdBurner, CountsDiscsAndNamesVolumes)
{
    struct TCase
    {
        qint64 total;
        qint64 free;
        int discs;
        QString volume;
    };
    const TCase cases[] = {
        {1000, 2048, 1, QStringLiteral("KZT 2019-3-7")},
        // Exactly one disc's free space is one disc.
        {2048, 2048, 1, QStringLiteral("KZT 2019-3-7")},
        {2049, 2048, 2, QStringLiteral("KZT 1.2 2019-3-7")},
        {3 * 2048, 2048, 3, QStringLiteral("KZT 1.3 2019-3-7")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.total);
        auto b = burner({disc(c.free)});
        EXPECT_THROW(b->MediaCountRequired(), ECdBurner);
        b->MediaAdd(media(QStringLiteral("/nowhere/a"), QStringLiteral("a"), c.total / 2));
        b->MediaAdd(media(QStringLiteral("/nowhere/b"), QStringLiteral("b"), c.total - c.total / 2));
        ASSERT_TRUE(b->DetectMedia());
        EXPECT_EQ(b->MediaCountRequired(), c.discs);
        EXPECT_EQ(b->VolumeNameCalc(), c.volume);
    }
    TStationClock::SetSource([] { return QDateTime(QDate(2024, 11, 23), QTime(10, 0)); });
    auto b = burner({disc(2048)});
    b->MediaAdd(media(QStringLiteral("/nowhere/a"), QStringLiteral("a"), 10));
    ASSERT_TRUE(b->DetectMedia());
    EXPECT_EQ(b->VolumeNameCalc(), "KZT 2024-11-23");
}

TEST_F(CdBurner, TakesTheQueueFromItsEndWhileSpaceRemains)
{
    auto b = burner({disc(10 * 2048)});
    b->MediaAdd(media(file("A.jpg", 1000), "A.jpg", 1000));
    b->MediaAdd(media(file("B.jpg", 2000), "B.jpg", 2000));
    b->MediaAdd(media(file("C.jpg", 20000), "C.jpg", 20000));
    ASSERT_TRUE(b->DetectMedia());
    std::shared_ptr<TImageStream> image;
    ASSERT_EQ(b->CreateMediaFileSystem(*b->GetActiveDrive(), image), BurnRes::Ok);
    EXPECT_TRUE(image);
    EXPECT_EQ(queued(*b), QStringList({"A.jpg", "B.jpg"}));
    // The creation's prompt, then one step for C alone.
    ASSERT_GE(fShown.size(), 2u);
    EXPECT_EQ(fShown.front().text, "Please wait \r\nImage creation is in progress...");
    EXPECT_EQ(fShown.front().count, 2);
}

TEST_F(CdBurner, RefusesBadFilesAndKeepsTheQueue)
{
    const QString missing = fDir.filePath("gone.jpg");
    struct TCase
    {
        const char* what;
        qint64 size;
        QString path;
        QString message;
    };
    const TCase cases[] = {
        {"vanished", 10, missing,
         QStringLiteral("File to burn (%1) is inaccessible (error code: 2)").arg(missing)},
        {"larger than any disc", 4 * 2048, file("huge.jpg", 10),
         QStringLiteral("The file %1 is too large for any disc.").arg(fDir.filePath("huge.jpg"))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = burner({disc(4 * 2048)});
        b->MediaAdd(media(file("ok.jpg", 10), "ok.jpg", 10));
        b->MediaAdd(media(c.path, "bad.jpg", c.size));
        b->MediaAdd(media(file("ok2.jpg", 10), "ok2.jpg", 10));
        ASSERT_TRUE(b->DetectMedia());
        try {
            b->Burn();
            ADD_FAILURE() << "burnt";
        } catch (const ECdBurner& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        }
        EXPECT_EQ(queued(*b), QStringList({"ok.jpg", "bad.jpg", "ok2.jpg"}));
        EXPECT_FALSE(QFileInfo(discPath()).size() > 0);
    }
}

TEST_F(CdBurner, AFileHasOneParentAndIsKnownBySourcePath)
{
    class TOwned final : public IMedia
    {
    public:
        ICDburner* GetmediaParent() const override { return parent; }
        void SetMediaParent(ICDburner* value) override { parent = value; }
        QString SourcePath() const override { return QStringLiteral("/x/owned.jpg"); }
        QString Destname() const override { return QStringLiteral("owned.jpg"); }
        QString DestPath() const override { return Destname(); }
        qint64 FileSize() const override { return 1; }
        void AddToFileSystem(TImageFolder&) override {}
        ICDburner* parent = nullptr;
    };
    auto b = burner({disc(2048)});
    auto owned = std::make_shared<TOwned>();
    b->MediaAdd(owned);
    EXPECT_EQ(owned->parent, b.get());
    auto other = burner({disc(2048)});
    try {
        other->MediaAdd(owned);
        ADD_FAILURE() << "added twice";
    } catch (const ECdBurner& e) {
        EXPECT_STREQ(e.what(), "CDburner.MediaAdd : media has already a parent");
    }
    EXPECT_TRUE(b->MediaAlreadyAdd(media("/x/owned.jpg", "y", 1)));
    EXPECT_FALSE(b->MediaAlreadyAdd(media("/x/OWNED.jpg", "y", 1)));
}

TEST_F(CdBurner, WithoutARecorderOrWithTheFirstEmptyTheNextIsTried)
{
    auto none = burner({});
    EXPECT_EQ(none->GetActiveDrive(), nullptr);
    EXPECT_FALSE(none->DetectMedia());
    EXPECT_EQ(none->GetmediaLabel(), "No CD burner detected!");

    // "stdio:" with no path is a recorder without a disc.
    auto two = burner({{QStringLiteral("stdio:")}, disc(2048)});
    EXPECT_EQ(two->GetActiveDrive()->imapi2Id(), "stdio:");
    EXPECT_FALSE(two->DetectMedia());
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown.back().text, "?");
    EXPECT_EQ(two->GetActiveDrive()->imapi2Id(), "stdio:" + discPath());
    EXPECT_TRUE(two->DetectMedia());

    auto broken = CDBurner([]() -> std::vector<TRecorderSpec> { throw ECdBurner(QStringLiteral("bus gone")); });
    try {
        broken->GetActiveDrive();
        ADD_FAILURE() << "listed";
    } catch (const ECdBurner& e) {
        EXPECT_STREQ(e.what(), "CD burner drives listing failed: bus gone");
    }
}

QString xorriso()
{
    return QStandardPaths::findExecutable(QStringLiteral("xorriso"));
}

// What the disc holds, read back by another program: each file's path
// under its Joliet name and its bytes, and the volume name.
struct TReadBack
{
    QString volume;
    std::map<QString, QByteArray> files;
};

TReadBack readBack(const QString& image, const QString& into)
{
    TReadBack back;
    QProcess p;
    p.start(xorriso(), {"-abort_on", "FAILURE", "-joliet", "on", "-indev", image, "-pvd_info", "-osirrox", "on",
                        "-extract", "/", into});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    for (const QString& line : out.split('\n'))
        if (line.startsWith("Volume Id"))
            back.volume = line.section(':', 1).trimmed();
    QDir root(into);
    QDirIterator it(into, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        back.files[root.relativeFilePath(path)] = f.readAll();
    }
    return back;
}

TEST_F(CdBurner, AWrittenDiscReadsBackWithItsNamesFoldersVolumeAndBytes)
{
    if (xorriso().isEmpty())
        GTEST_FAIL() << "xorriso is missing: scripts/setup.sh installs it";
    const QString first = file("src/IMG_0001.JPG", 300000);
    const QString second = file("src/a rather long picture name from the camera.jpeg", 120000, 'y');
    const QString third = file("src/third.png", 5000, 'z');
    auto b = burner({disc(2 * 1024 * 1024, "one.iso")});
    b->MediaAdd(media(first, "\\DCIM\\100VANDR\\IMG_0001.JPG", 300000));
    b->MediaAdd(media(second, "\\DCIM\\100VANDR\\a rather long picture name from the camera.jpeg", 120000));
    b->MediaAdd(media(third, "third.png", 5000));
    std::vector<TDataWriterEventArgs> events;
    b->SetUpdate([&](IDiscDataWriter* writer, const TDataWriterEventArgs* args) {
        EXPECT_NE(writer, nullptr);
        if (args)
            events.push_back(*args);
    });
    ASSERT_TRUE(b->DetectMedia());
    ASSERT_EQ(b->Burn(), BurnRes::Ok);
    EXPECT_TRUE(b->MediaList().empty());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().CurrentAction, waCompleted);

    const TReadBack back = readBack(discPath("one.iso"), fDir.filePath("back"));
    EXPECT_EQ(back.volume, "KZT 2019-3-7");
    ASSERT_EQ(back.files.size(), 3u);
    auto bytes = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    EXPECT_EQ(back.files.at("DCIM/100VANDR/IMG_0001.JPG"), bytes(first));
    EXPECT_EQ(back.files.at("DCIM/100VANDR/a rather long picture name from the camera.jpeg"), bytes(second));
    EXPECT_EQ(back.files.at("third.png"), bytes(third));
}

TEST_F(CdBurner, TwoDiscsAreNumberedAndACancelledWriteIsNotCounted)
{
    const QString big = file("big.bin", 24 * 1024 * 1024);
    const QString small = file("small.bin", 1000);
    const qint64 free = 25 * 1024 * 1024;
    auto b = burner({disc(free, "first.iso")});
    b->MediaAdd(media(small, "small.bin", 1000));
    b->MediaAdd(media(big, "big.bin", 24 * 1024 * 1024));
    b->MediaAdd(media(file("mid.bin", 2 * 1024 * 1024), "mid.bin", 2 * 1024 * 1024));
    ASSERT_TRUE(b->DetectMedia());
    EXPECT_EQ(b->VolumeNameCalc(), "KZT 1.2 2019-3-7");

    int events = 0;
    b->SetUpdate([&](IDiscDataWriter* writer, const TDataWriterEventArgs*) {
        ++events;
        writer->CancelWrite();
    });
    try {
        b->Burn();
        ADD_FAILURE() << "not cancelled";
    } catch (const ECdBurnerCode& e) {
        EXPECT_EQ(e.Code(), TBurnCode::Cancelled);
    }
    EXPECT_GE(events, 1);
    EXPECT_EQ(queued(*b), QStringList({"small.bin", "big.bin", "mid.bin"}));
    EXPECT_EQ(b->VolumeNameCalc(), "KZT 1.2 2019-3-7");

    b->SetUpdate(nullptr);
    QFile::remove(discPath("first.iso"));
    ASSERT_TRUE(b->DetectMedia());
    ASSERT_EQ(b->Burn(), BurnRes::Ok);
    EXPECT_EQ(queued(*b), QStringList({"small.bin", "big.bin"}));
    // The first disc is kept aside; the next is a new file.
    QFile::rename(discPath("first.iso"), discPath("kept.iso"));
    ASSERT_TRUE(b->DetectMedia());
    EXPECT_EQ(b->MediaCountRequired(), 1);
    EXPECT_EQ(b->VolumeNameCalc(), "KZT 2.2 2019-3-7");
}

} // namespace
