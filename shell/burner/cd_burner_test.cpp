/*
 * Drives the burner from queue to finished disc, with plain files opened as "stdio:" drives
 * standing for discs; the first test alone scans the station's real recorders. A test builds a
 * burner from a lister of recorder specs, queues media, lets DetectMedia accept the disc, asks for
 * the count and the volume name, then calls Burn. What the burner shows its owner gathers in the
 * fixture's fShown, and xorriso reads the images back so that names, folders and bytes are
 * compared with the sources. Changing a disc means renaming or removing the image, or pointing a
 * link elsewhere, and DetectMedia has to run again afterwards. The station clock is pinned, since
 * volume names carry the date.
 */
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
    // Only the address and the fact that a drive was found outlive the block: the TDrive belongs
    // to its burner, which is destroyed at the closing brace, before the next scan starts.
    QString first;
    bool found = false;
    ASSERT_NO_THROW({
        auto burner = CDBurner();
        TDrive* drive = burner->GetActiveDrive();
        found = drive != nullptr;
        if (drive)
            first = drive->imapi2Id();
    });
    // Passes on a station with or without a recorder: what counts is that both later scans give
    // the same answer as the first one.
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

// The drive profile that the burner labels "DVD+R"; the pseudo-drives are given it because a plain
// file has no medium type of its own.
constexpr int kDvdPlusR = 0x1b;

// A burner over files standing for discs ("stdio:" pseudo-drives), their
// medium named and sized here, and what it shows its owner.
class CdBurner : public ::testing::Test
{
protected:
    // The fixed day makes labels exact: 7 March 2019 appears as "2019-3-7", with no zero before
    // month or day.
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        TStationClock::SetSource([] { return QDateTime(QDate(2019, 3, 7), QTime(10, 0)); });
    }
    // Takes the fixed date away again so that it cannot reach later tests, also after a test that
    // set another date itself.
    void TearDown() override { TStationClock::SetSource(nullptr); }

    QString discPath(const QString& name = QStringLiteral("disc.iso")) const { return fDir.filePath(name); }
    // A file standing for a disc of `capacity` bytes; its first session
    // starts after 64 KiB, as on any overwritable disc.
    TRecorderSpec disc(qint64 capacity, const QString& name = QStringLiteral("disc.iso")) const
    {
        // The capacity counts from the first byte of the file, so the 64 KiB before the first
        // session are part of it: disc(kStart + n) leaves n bytes for a session, and disc(kStart)
        // leaves none.
        return {QStringLiteral("stdio:") + discPath(name), kDvdPlusR, capacity};
    }
    // 32 sectors of 2048 bytes, 65536 in all. Tests add it to the session size they want when they
    // size a disc.
    static constexpr qint64 kStart = 32 * 2048;
    // The lister holds its own copy of the specs, so it can be called at any later time. The
    // display callback writes into this fixture, so a burner made here must not outlive the test.
    std::unique_ptr<ICDburner> burner(std::vector<TRecorderSpec> recorders)
    {
        auto b = CDBurner([recorders] { return recorders; });
        // Elapsed time, remaining time and the progress maximum are dropped; no test looks at
        // them.
        b->SetUpdateInterface([this](const QString& text, const QString& media, int, int, int count, int value, int) {
            fShown.push_back({text, media, count, value});
        });
        return b;
    }
    // Writes a file of exactly `size` bytes and returns its path, creating folders on the way.
    // EXPECT is used here because ASSERT needs a function that returns void.
    QString file(const QString& name, qint64 size, char fill = 'x')
    {
        const QString path = fDir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, fill);
        // A changing letter every 997 bytes keeps sectors from looking alike, so swapped or
        // shifted data shows up in a comparison. Offset 0 gets 'A', 997 gets 'B', and after 26
        // letters the row starts again. In a file of up to 997 bytes only the first byte differs
        // from the fill.
        for (qint64 i = 0; i < size; i += 997)
            bytes[i] = char('A' + (i / 997) % 26);
        f.write(bytes);
        return path;
    }
    // `size` is what the media declares and need not match the file: some tests pass a false one
    // on purpose.
    static TMediaPtr media(const QString& path, const QString& onDisc, qint64 size)
    {
        return std::make_shared<TMediaFile>(path, onDisc, size);
    }
    // The bytes of the session that holds `files` (path, name on disc) on a
    // blank disc, as written: burnt onto a roomy disc of its own and measured.
    qint64 sessionBytes(const std::vector<std::pair<QString, QString>>& files)
    {
        // A new name for each measurement means each one starts on a blank disc.
        const QString name = QStringLiteral("measure%1.iso").arg(++fMeasured);
        // Built directly and not through burner(), so that measuring leaves no trace in fShown.
        // The 1 GiB capacity only has to be larger than the session.
        auto b = CDBurner([spec = disc(1 << 30, name)] { return std::vector<TRecorderSpec>{spec}; });
        for (const auto& [path, onDisc] : files)
            b->MediaAdd(media(path, onDisc, QFileInfo(path).size()));
        EXPECT_TRUE(b->DetectMedia());
        EXPECT_EQ(b->Burn(), BurnRes::Ok);
        EXPECT_TRUE(b->MediaList().empty());
        // The image file ends where the session ends, so its size less the 64 KiB start is the
        // room the session takes, file system included.
        return QFileInfo(discPath(name)).size() - kStart;
    }
    static QStringList queued(ICDburner& b)
    {
        QStringList names;
        for (const TMediaPtr& m : b.MediaList())
            names << m->Destname();
        return names;
    }

    // One call of the update interface, reduced to the fields the tests check.
    struct TShown
    {
        QString text;
        QString media;
        int count;
        int value;
    };
    QTemporaryDir fDir;
    // Collects the calls of every burner made by burner() in one test, in order; a test clears it
    // before it counts prompts.
    std::vector<TShown> fShown;
    int fMeasured = 0;
};

TEST_F(CdBurner, DetectsTheMediumOfAPseudoDriveByNameBlankAndFreeBytes)
{
    auto b = burner({disc(1024 * 1024)});
    ASSERT_TRUE(b->DetectMedia());
    EXPECT_EQ(b->GetmediaLabel(), "DVD+R");
    EXPECT_TRUE(b->MediaBlank());
    b->MediaAdd(media(file("a.jpg", 10), "a.jpg", 10));
    EXPECT_EQ(b->MediaCountRequired(), 1);

    // The drive's own profile and space when the seam names nothing.
    auto own = burner({{QStringLiteral("stdio:") + discPath(QStringLiteral("own.iso"))}});
    // With profile and capacity left at -1 the burner relies on what the drive reports. A plain
    // file has no known medium type, yet it is accepted as writable.
    ASSERT_TRUE(own->DetectMedia());
    EXPECT_EQ(own->GetmediaLabel(), "Unsupported Media Type");
    own->MediaAdd(media(file("b.jpg", 10), "b.jpg", 1000));
    EXPECT_EQ(own->MediaCountRequired(), 1);

    // A disc with no room at all after its start asks for another.
    fShown.clear();
    // 65536 bytes less the 65536 of the start leave 0 for a session, so detection refuses the disc
    // and prompts once.
    auto tiny = burner({disc(kStart, QStringLiteral("tiny.iso"))});
    EXPECT_FALSE(tiny->DetectMedia());
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_TRUE(fShown.back().text.startsWith("Impossible to write on this media."));
}

TEST_F(CdBurner, WithoutARecorderOrWithTheFirstEmptyTheNextIsTried)
{
    auto none = burner({});
    EXPECT_EQ(none->GetActiveDrive(), nullptr);
    EXPECT_FALSE(none->DetectMedia());
    EXPECT_EQ(none->GetmediaLabel(), "No CD burner detected!");

    // "stdio:" with no path is a recorder without a disc.
    auto two = burner({{QStringLiteral("stdio:")}, disc(1024 * 1024)});
    EXPECT_EQ(two->GetActiveDrive()->imapi2Id(), "stdio:");
    // The failed poll does two things: it shows the insert prompt and makes the next recorder the
    // active one. The second poll then succeeds there.
    EXPECT_FALSE(two->DetectMedia());
    // fShown was not cleared since the burner without recorders was polled, so a size of 1 also
    // proves that its failed detection showed nothing.
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_EQ(fShown.back().text, "?");
    EXPECT_EQ(two->GetActiveDrive()->imapi2Id(), "stdio:" + discPath());
    EXPECT_TRUE(two->DetectMedia());

    // The lister runs at the first question and not in CDBurner(), which is why the construction
    // can stand outside the try. Its error comes back with a prefix that tells what was being
    // done.
    auto broken = CDBurner([]() -> std::vector<TRecorderSpec> { throw ECdBurner(QStringLiteral("bus gone")); });
    try {
        broken->GetActiveDrive();
        ADD_FAILURE() << "listed";
    } catch (const ECdBurner& e) {
        EXPECT_STREQ(e.what(), "CD burner drives listing failed: bus gone");
    }
}

TEST_F(CdBurner, AFileHasOneParentAndIsKnownBySourcePath)
{
    // Unlike TMediaFile, which always answers null, this media remembers its parent; without that
    // the second MediaAdd would have nothing to refuse.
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
    // Only the source path is compared: another name on disc still counts as the same file, while
    // a path that differs in case is another file.
    EXPECT_TRUE(b->MediaAlreadyAdd(media("/x/owned.jpg", "y", 1)));
    EXPECT_FALSE(b->MediaAlreadyAdd(media("/x/OWNED.jpg", "y", 1)));
}

// Empty when the program is not installed; tests that read discs back then fail at once and are
// not skipped.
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

// Extracts the whole image into `into` and collects the files found there. Each call needs a
// folder of its own, or files of an earlier disc would be counted too. Failures are reported with
// EXPECT, as the function returns a value.
TReadBack readBack(const QString& image, const QString& into)
{
    TReadBack back;
    QProcess p;
    // xorriso carries out its arguments in order: the Joliet setting has to stand before -indev,
    // which loads the image, and -osirrox on before -extract, which writes to the station's disk.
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
        // Keys are relative with "/" between folders, whereas names given to the burner use "\".
        back.files[root.relativeFilePath(path)] = f.readAll();
    }
    return back;
}

TEST_F(CdBurner, AWrittenDiscReadsBackWithItsNamesFoldersVolumeAndBytes)
{
    if (xorriso().isEmpty())
        GTEST_FAIL() << "xorriso is missing: scripts/setup.sh installs it";
    const QString first = file("src/IMG_0001.JPG", 300000);
    // 47 characters, longer than the 31 a plain ISO 9660 name may have and within Joliet's 64, so
    // it comes back whole only through the long names.
    const QString second = file("src/a rather long picture name from the camera.jpeg", 120000, 'y');
    const QString third = file("src/third.png", 5000, 'z');
    auto b = burner({disc(2 * 1024 * 1024, "one.iso")});
    b->MediaAdd(media(first, "\\DCIM\\100VANDR\\IMG_0001.JPG", 300000));
    b->MediaAdd(media(second, "\\DCIM\\100VANDR\\a rather long picture name from the camera.jpeg", 120000));
    // A name without a leading "\" lands in the root, beside the DCIM folder of the other two.
    b->MediaAdd(media(third, "third.png", 5000));
    std::vector<TDataWriterEventArgs> events;
    b->SetUpdate([&](IDiscDataWriter* writer, const TDataWriterEventArgs* args) {
        EXPECT_NE(writer, nullptr);
        // A null report is one of another kind and is passed over. The others are copied, as they
        // are looked at after the burn.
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

// Taken from the end, mid.bin (2 MiB) goes on the first disc; big.bin (24 MiB) would make 26 MiB
// on a disc of 25. It goes on a second disc together with small.bin, hence "1.2", disc 1 of 2.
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
        // Each event asks for the stop, so the write is cancelled from its first report on.
        writer->CancelWrite();
    });
    try {
        b->Burn();
        ADD_FAILURE() << "not cancelled";
    } catch (const ECdBurnerCode& e) {
        EXPECT_EQ(e.Code(), TBurnCode::Cancelled);
    }
    EXPECT_GE(events, 1);
    // The cancelled burn puts mid.bin back at the end of the queue, and the label stays "1.2"
    // because no disc was counted.
    EXPECT_EQ(queued(*b), QStringList({"small.bin", "big.bin", "mid.bin"}));
    EXPECT_EQ(b->VolumeNameCalc(), "KZT 1.2 2019-3-7");

    b->SetUpdate(nullptr);
    // The cancelled write may have left data in the file; removing it makes the next detection see
    // a blank disc.
    QFile::remove(discPath("first.iso"));
    ASSERT_TRUE(b->DetectMedia());
    ASSERT_EQ(b->Burn(), BurnRes::Ok);
    // small.bin would have fitted beside mid.bin, but filling stops at the first file that does
    // not fit and does not look past it.
    EXPECT_EQ(queued(*b), QStringList({"small.bin", "big.bin"}));
    // The first disc is kept aside; the next is a new file.
    QFile::rename(discPath("first.iso"), discPath("kept.iso"));
    ASSERT_TRUE(b->DetectMedia());
    EXPECT_EQ(b->MediaCountRequired(), 1);
    // One disc written and one still needed give disc 2 of 2.
    EXPECT_EQ(b->VolumeNameCalc(), "KZT 2.2 2019-3-7");
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// Every disc of a burn: its volume name asked before the write, the count
// shown then, and what it reads back. Each written disc is kept aside and a
// new one takes its place.
struct TBurnt
{
    QStringList volumes;
    std::vector<int> counts;
    std::map<QString, QByteArray> files;
};

// The fixture's discs and the burner: each disc written then set aside.
TBurnt burnAll(ICDburner& b, const QString& discFile, const QString& scratch, qint64 capacity)
{
    TBurnt out;
    // Stops after nine discs, so a burn that leaves its queue unchanged ends in a failure and not
    // in an endless loop.
    for (int n = 1; !b.MediaList().empty() && n < 10; ++n) {
        EXPECT_TRUE(b.DetectMedia());
        // Count and label are asked before Burn, which takes the files out of the queue they are
        // worked out from.
        out.counts.push_back(b.MediaCountRequired());
        out.volumes << b.VolumeNameCalc();
        EXPECT_EQ(b.Burn(), BurnRes::Ok);
        EXPECT_LE(QFileInfo(discFile).size(), capacity) << "the session fits its disc";
        // The disc number in the folder name keeps the extracted discs apart.
        const TReadBack back = readBack(discFile, scratch + QString::number(n));
        EXPECT_EQ(back.volume, out.volumes.back());
        out.files.insert(back.files.begin(), back.files.end());
        // With the image moved away the drive's path is free, so the next DetectMedia finds a
        // blank disc.
        EXPECT_TRUE(QFile::rename(discFile, discFile + QString::number(n)));
    }
    return out;
}

TEST_F(CdBurner, CountsDiscsByTheImageWrittenAndLabelsThemAlike)
{
    ASSERT_FALSE(xorriso().isEmpty()) << "scripts/setup.sh installs xorriso";
    const QString a = file("a.jpg", 40 * 2048);
    const QString b = file("b.jpg", 40 * 2048, 'b');
    // Measured from a real burn and not calculated, so the cases below sit exactly on the limit:
    // at this size both files fit, and one sector less needs a second disc.
    const qint64 both = sessionBytes({{a, "a.jpg"}, {b, "b.jpg"}});
    struct TCase
    {
        const char* what;
        qint64 capacity;
        QStringList volumes;
    };
    const TCase cases[] = {
        {"the image fills the disc exactly", kStart + both, {"KZT 2019-3-7"}},
        {"one sector short", kStart + both - 2048, {"KZT 1.2 2019-3-7", "KZT 2.2 2019-3-7"}},
        // The file system takes its own room beside the files.
        {"the files alone fill it", kStart + 80 * 2048, {"KZT 1.2 2019-3-7", "KZT 2.2 2019-3-7"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("%1.iso").arg(int(&c - cases));
        auto burn = burner({disc(c.capacity, name)});
        // A new burner with an empty queue and no detected disc raises an error here and does not
        // answer 0.
        EXPECT_THROW(burn->MediaCountRequired(), ECdBurner);
        burn->MediaAdd(media(a, "a.jpg", 40 * 2048));
        burn->MediaAdd(media(b, "b.jpg", 40 * 2048));
        fShown.clear();
        const TBurnt burnt = burnAll(*burn, discPath(name), fDir.filePath(name + "back"), c.capacity);
        EXPECT_EQ(burnt.volumes, c.volumes);
        // The count is of discs still to write, so it falls from 2 to 1, while the labels keep the
        // total: "1.2", then "2.2".
        const std::vector<int> left = c.volumes.size() == 1 ? std::vector<int>{1} : std::vector<int>{2, 1};
        EXPECT_EQ(burnt.counts, left) << "discs still needed, disc by disc";
        // The count shown on the popup is the one the labels carry.
        ASSERT_FALSE(fShown.empty());
        EXPECT_EQ(fShown.front().count, int(c.volumes.size()));
        ASSERT_EQ(burnt.files.size(), 2u);
        EXPECT_EQ(burnt.files.at("a.jpg"), bytesOf(a));
        EXPECT_EQ(burnt.files.at("b.jpg"), bytesOf(b));
    }
    // A month and day of two digits, the counterpart of the unpadded "3-7".
    TStationClock::SetSource([] { return QDateTime(QDate(2024, 11, 23), QTime(10, 0)); });
    auto one = burner({disc(1 << 20, "date.iso")});
    one->MediaAdd(media(a, "a.jpg", 10));
    ASSERT_TRUE(one->DetectMedia());
    EXPECT_EQ(one->VolumeNameCalc(), "KZT 2024-11-23");
}

// Each small file takes a whole sector and a record in its folder: their
// bytes alone would fit one disc, their image needs two.
TEST_F(CdBurner, ManySmallFilesAreCountedByTheirSectorsAndRecords)
{
    ASSERT_FALSE(xorriso().isEmpty()) << "scripts/setup.sh installs xorriso";
    // 300 files of 100 bytes are 30000 bytes, under 15 sectors, but at one sector each they need
    // 300 where the disc has 200.
    const qint64 capacity = kStart + 200 * 2048;
    auto b = burner({disc(capacity)});
    std::map<QString, QString> sources;
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        // The name is padded to four digits, IMG_0000 to IMG_0299, and neighbouring files get
        // different letters, so a mix-up between them is noticed.
        sources["DCIM/100VANDR/" + name] = file("small/" + name, 100, char('a' + i % 26));
        b->MediaAdd(media(sources["DCIM/100VANDR/" + name], "\\DCIM\\100VANDR\\" + name, 100));
    }
    const TBurnt burnt = burnAll(*b, discPath(), fDir.filePath("back"), capacity);
    EXPECT_EQ(burnt.volumes, QStringList({"KZT 1.2 2019-3-7", "KZT 2.2 2019-3-7"}));
    ASSERT_EQ(burnt.files.size(), sources.size());
    for (const auto& [onDisc, source] : sources)
        EXPECT_EQ(burnt.files.at(onDisc), bytesOf(source)) << qPrintable(onDisc);
}

TEST_F(CdBurner, TakesTheQueueFromItsEndWhileSpaceRemains)
{
    const QString c = file("C.jpg", 20000);
    // The disc is sized to the measured image of C alone, with not one sector to spare.
    auto b = burner({disc(kStart + sessionBytes({{c, "C.jpg"}}))});
    b->MediaAdd(media(file("A.jpg", 1000), "A.jpg", 1000));
    b->MediaAdd(media(file("B.jpg", 2000), "B.jpg", 2000));
    b->MediaAdd(media(c, "C.jpg", 20000));
    ASSERT_TRUE(b->DetectMedia());
    std::shared_ptr<TImageStream> image;
    // Builds the image without writing it. The files it takes leave the queue at this point
    // already, so a later failure in Burn has to put them back.
    ASSERT_EQ(b->CreateMediaFileSystem(*b->GetActiveDrive(), image), BurnRes::Ok);
    EXPECT_TRUE(image);
    // C alone fills the disc: neither A nor B is placed on it.
    EXPECT_EQ(queued(*b), QStringList({"A.jpg", "B.jpg"}));
    ASSERT_GE(fShown.size(), 2u);
    EXPECT_EQ(fShown.front().text, "Please wait \r\nImage creation is in progress...");
    // The count is shown before C leaves the queue: one disc for C and one for A and B together.
    EXPECT_EQ(fShown.front().count, 2);
    EXPECT_EQ(fShown.back().value, 1);
}

TEST_F(CdBurner, RefusesBadFilesAndKeepsTheQueue)
{
    const QString missing = fDir.filePath("gone.jpg");
    const qint64 capacity = kStart + 40 * 2048;
    struct TCase
    {
        const char* what;
        QString path;
        QString message;
    };
    const TCase cases[] = {
        {"vanished", missing, QStringLiteral("File to burn (%1) is inaccessible (error code: 2)").arg(missing)},
        {"larger than any disc", file("huge.jpg", 40 * 2048),
         QStringLiteral("The file %1 is too large for any disc.").arg(fDir.filePath("huge.jpg"))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = burner({disc(capacity)});
        b->MediaAdd(media(file("ok.jpg", 10), "ok.jpg", 10));
        // The declared size is 10 in both cases, so the refusal of the large file comes from what
        // is really on the station's disk.
        b->MediaAdd(media(c.path, "bad.jpg", 10));
        b->MediaAdd(media(file("ok2.jpg", 10), "ok2.jpg", 10));
        ASSERT_TRUE(b->DetectMedia());
        try {
            b->Burn();
            ADD_FAILURE() << "burnt";
        } catch (const ECdBurner& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        }
        // ok2.jpg is taken before the bad file is reached, so the same order here shows that files
        // already taken return to their places.
        EXPECT_EQ(queued(*b), QStringList({"ok.jpg", "bad.jpg", "ok2.jpg"}));
        // Also holds when no image exists, as QFileInfo gives size 0 for a missing file.
        EXPECT_FALSE(QFileInfo(discPath()).size() > 0);
    }
}

// A disc that holds data (here one a first burn left) takes a session that
// keeps its files; one without room for the next file asks for a blank disc.
TEST_F(CdBurner, ADiscHoldingDataIsGrownOrPassedOverForABlankOne)
{
    ASSERT_FALSE(xorriso().isEmpty()) << "scripts/setup.sh installs xorriso";
    const qint64 capacity = 2 * 1024 * 1024;
    const QString first = file("first/IMG_1.JPG", 50000);
    const QString same = file("first/same.jpg", 3000, 's');
    auto one = burner({disc(capacity)});
    one->MediaAdd(media(first, "\\DCIM\\100VANDR\\IMG_1.JPG", 50000));
    one->MediaAdd(media(same, "same.jpg", 3000));
    ASSERT_TRUE(one->DetectMedia());
    ASSERT_EQ(one->Burn(), BurnRes::Ok);

    const QString second = file("second/IMG_2.JPG", 70000, 't');
    const QString again = file("second/same.jpg", 4000, 'u');
    auto two = burner({disc(capacity)});
    ASSERT_TRUE(two->DetectMedia());
    EXPECT_FALSE(two->MediaBlank());
    two->MediaAdd(media(second, "\\DCIM\\100VANDR\\IMG_2.JPG", 70000));
    two->MediaAdd(media(again, "same.jpg", 4000));
    EXPECT_EQ(two->MediaCountRequired(), 1);
    ASSERT_EQ(two->Burn(), BurnRes::Ok);
    EXPECT_LE(QFileInfo(discPath()).size(), capacity);
    const TReadBack back = readBack(discPath(), fDir.filePath("back"));
    EXPECT_EQ(back.volume, "KZT 2019-3-7");
    // Two files of each session: the second burn adds to the first and hides none of it.
    ASSERT_EQ(back.files.size(), 4u);
    EXPECT_EQ(back.files.at("DCIM/100VANDR/IMG_1.JPG"), bytesOf(first));
    EXPECT_EQ(back.files.at("DCIM/100VANDR/IMG_2.JPG"), bytesOf(second));
    // A name the disc holds already: the earlier file stays.
    EXPECT_EQ(back.files.at("same.jpg"), bytesOf(same));
    EXPECT_EQ(back.files.at("same(1).jpg"), bytesOf(again));

    // What is left on it cannot take a file of its whole free room.
    const qint64 used = QFileInfo(discPath()).size();
    // A new burner over the same image, which now holds two sessions.
    auto three = burner({disc(capacity)});
    ASSERT_TRUE(three->DetectMedia());
    // The rest of the disc in whole sectors, less 32 more. That is still too much once a new
    // session adds its own records, yet a blank disc takes it easily: there the bytes in `used`
    // beyond the 64 KiB start stay free.
    const qint64 room = (capacity - used) / 2048 * 2048 - 32 * 2048;
    const QString big = file("big.jpg", room, 'v');
    three->MediaAdd(media(big, "big.jpg", room));
    // The disc in the drive can take nothing from this queue and is not counted; the 1 is the
    // blank disc that has to replace it.
    EXPECT_EQ(three->MediaCountRequired(), 1) << "one blank disc";
    try {
        three->Burn();
        ADD_FAILURE() << "burnt";
    } catch (const ECdBurnerCode& e) {
        EXPECT_EQ(e.Code(), TBurnCode::NoRoom);
    }
    EXPECT_EQ(queued(*three), QStringList({"big.jpg"}));
    EXPECT_EQ(QFileInfo(discPath()).size(), used) << "the disc is left as it was";
    fShown.clear();
    // After the NoRoom failure the burner remembers this disc as unsuitable; otherwise polling
    // would accept it again and the burn would fail the same way.
    EXPECT_FALSE(three->DetectMedia()) << "the same disc is not taken again";
    ASSERT_EQ(fShown.size(), 1u);
    EXPECT_TRUE(fShown.back().text.startsWith("Impossible to write on this media.\r\nPlease insert a new CD/DVD."));
    // A blank disc in its place takes the file.
    ASSERT_TRUE(QFile::rename(discPath(), discPath("kept.iso")));
    ASSERT_TRUE(three->DetectMedia());
    EXPECT_TRUE(three->MediaBlank());
    ASSERT_EQ(three->Burn(), BurnRes::Ok);
    EXPECT_TRUE(three->MediaList().empty());
}

// A write that fails leaves its files queued and the discs written counted;
// the next disc, or a new burner told of the earlier ones, burns only those
// files under the next label.
TEST_F(CdBurner, AFailedWriteKeepsWhatIsLeftAndTheRetryBurnsOnlyThat)
{
    ASSERT_FALSE(xorriso().isEmpty()) << "scripts/setup.sh installs xorriso";
    // /dev/full is the Linux device on which each write fails for lack of space; it plays a disc
    // that breaks during the burn.
    ASSERT_TRUE(QFileInfo::exists("/dev/full"));
    const QString x = file("x.jpg", 600 * 1024, 'x');
    const QString y = file("y.jpg", 600 * 1024, 'y');
    // 1 MiB holds one file of 600 KiB but not two, so the queue needs two discs and y.jpg, the
    // last one added, goes first.
    const qint64 capacity = 1024 * 1024;
    // The recorder's disc is whatever the link points to.
    const QString link = discPath("drive.iso");
    auto insert = [&](const QString& target) {
        // Removes the link and leaves its target, so a written disc is kept. A target that does
        // not exist yet stands for a blank disc, and the write creates it.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
    };
    insert(discPath("d1.iso"));
    auto b = burner({disc(capacity, "drive.iso")});
    b->MediaAdd(media(x, "x.jpg", 600 * 1024));
    b->MediaAdd(media(y, "y.jpg", 600 * 1024));
    ASSERT_TRUE(b->DetectMedia());
    EXPECT_EQ(b->VolumeNameCalc(), "KZT 1.2 2019-3-7");
    ASSERT_EQ(b->Burn(), BurnRes::Ok);
    EXPECT_EQ(queued(*b), QStringList({"x.jpg"}));

    insert(QStringLiteral("/dev/full"));
    // Detection succeeds because medium type and capacity come from the recorder spec; the device
    // shows its failure only when written to.
    ASSERT_TRUE(b->DetectMedia());
    EXPECT_EQ(b->VolumeNameCalc(), "KZT 2.2 2019-3-7");
    try {
        b->Burn();
        ADD_FAILURE() << "written onto a full device";
    } catch (const ECdBurnerCode& e) {
        EXPECT_EQ(e.Code(), TBurnCode::WriteFailed);
    }
    EXPECT_EQ(queued(*b), QStringList({"x.jpg"}));
    // Still 1: the failed disc is not counted, so the next attempt carries the label "2.2" again.
    EXPECT_EQ(b->MediaCountInBurn(), 1);

    auto retry = burner({disc(capacity, "drive.iso")});
    // Without the earlier count the new burner would see one file for one disc and name it "KZT
    // 2019-3-7", with no number.
    retry->SetMediaCountInBurn(b->MediaCountInBurn());
    retry->MediaAdd(media(x, "x.jpg", 600 * 1024));
    insert(discPath("d2.iso"));
    ASSERT_TRUE(retry->DetectMedia());
    EXPECT_EQ(retry->VolumeNameCalc(), "KZT 2.2 2019-3-7");
    ASSERT_EQ(retry->Burn(), BurnRes::Ok);
    EXPECT_EQ(retry->MediaCountInBurn(), 2);
    // Read from the targets and not through the link, which points only to the last disc inserted.
    const TReadBack first = readBack(discPath("d1.iso"), fDir.filePath("back1"));
    const TReadBack second = readBack(discPath("d2.iso"), fDir.filePath("back2"));
    EXPECT_EQ(first.volume, "KZT 1.2 2019-3-7");
    EXPECT_EQ(second.volume, "KZT 2.2 2019-3-7");
    ASSERT_EQ(first.files.size(), 1u);
    ASSERT_EQ(second.files.size(), 1u);
    EXPECT_EQ(first.files.at("y.jpg"), bytesOf(y));
    EXPECT_EQ(second.files.at("x.jpg"), bytesOf(x));
}

} // namespace
