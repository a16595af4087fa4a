/*
 * Exercises the order archive end to end against real zip files in a temporary folder. Saving
 * tests build an order from stub pictures, run saveOrder and read the result back with libzip.
 * Loading tests write an archive, through libzip or byte by byte when it must be malformed, and
 * check the extracted files, the error text and the paths recorded by TZipperFrame. The last tests
 * cover archiveOrder and the trimming of its folder. Each test has its own folder and main frame
 * from the fixture, whose configuration supplies the paths and extraction limits, so a test must
 * set limits before it loads.
 */
#include "order/orderfile/order_zipper.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/crc32.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "foundation/tools/testsupport/small_file_system.h"
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/testsupport/blank_config_info.h"
#include "order/testsupport/order_test_main_frame.h"
#include "order/testsupport/stub_picture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <zip.h>

namespace {

// Answers no bytes when the file can't be opened, so a missing file and an empty one look alike
// here. Tests that care about absence ask QFileInfo::exists instead.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. Missing parent folders
// are created first, and an existing file is truncated, which lets tests rewrite the same file on
// every round of a loop.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An archive as libzip reads it back: each entry's content and method.
struct TEntry {
    QByteArray content;
    zip_uint16_t method = 0;
};
// An archive that can't be opened gives an empty map, so the size checks in the tests fail instead
// of the helper. Entries are keyed by name, so the map's size counts distinct names.
std::map<QString, TEntry> ReadArchive(const QString& path)
{
    std::map<QString, TEntry> entries;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        TEntry e;
        e.method = st.comp_method;
        // zip_fread writes into memory the caller provides, so the buffer first gets the
        // uncompressed size from the directory.
        e.content.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(f, e.content.data(), st.size);
        zip_fclose(f);
        entries[QString::fromUtf8(st.name)] = e;
    }
    // Closes the archive without writing anything back, as it was opened for reading.
    zip_discard(zip);
    return entries;
}

// Writes an archive of the given entries (deflated) with libzip itself.
void WriteArchive(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : entries) {
        // The final 0 leaves the buffer with the caller: libzip keeps only the pointer and reads
        // the bytes in zip_close. The loop therefore binds by reference to `entries`, which
        // outlives the close; a copy per round would be gone by then.
        zip_source_t* src = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
        ASSERT_GE(zip_file_add(zip, name.constData(), src, ZIP_FL_ENC_UTF_8), 0) << name.constData();
    }
    ASSERT_EQ(zip_close(zip), 0);
}

// Writes one entry deflated from memory (libzip compresses it).
void WriteDeflated(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, content] : entries) {
        zip_source_t* src = zip_source_buffer(zip, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t index = zip_file_add(zip, name.constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        // Asks for deflate explicitly, at the highest level. The tests on compression ratio and on
        // falsified sizes need entries that are truly compressed, whatever libzip would choose by
        // default.
        ASSERT_EQ(zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9), 0);
    }
    // Compression and writing happen here, so an error in any source shows up at this call and not
    // when the entry was added.
    ASSERT_EQ(zip_close(zip), 0);
}

// Appends the lowest `bytes` bytes of v, least significant first, as zip headers store their
// numbers. PutLe(b, 1000, 4) appends E8 03 00 00, since 1000 is 0x3E8.
void PutLe(QByteArray& b, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}

// A stored (not compressed) archive written byte by byte, so that it can say
// what libzip would never write: a local header other than its directory
// entry, a name with a NUL, one entry lying inside another.
struct TRawEntry
{
    QByteArray name;
    // The CRC and both sizes in the headers are computed from this, so they match unless a test
    // alters the finished bytes.
    QByteArray data;
    QByteArray localName;   // empty: `name`
    qint64 offsetOf = -1;   // >= 0: the directory points at that byte of the file
};
// Local entries go to `file` and directory records to `dir` in one pass, then the directory and
// its end record are appended. The directory uses `name` while the local header uses `localName`
// if given, which is how the two can be made to disagree. Nothing checks the entries, so duplicate
// names pass, which zip_file_add would refuse.
QByteArray RawZip(const std::vector<TRawEntry>& entries)
{
    QByteArray file, dir;
    for (const TRawEntry& e : entries) {
        const QByteArray local = e.localName.isEmpty() ? e.name : e.localName;
        // Taken before the local header is appended, so file.size() is the position where this
        // entry will start.
        const quint64 offset = e.offsetOf >= 0 ? quint64(e.offsetOf) : quint64(file.size());
        // An entry with a given offset writes no local header or data of its own. It exists only
        // in the directory and relies on the bytes already at that position.
        if (e.offsetOf < 0) {
            file += QByteArray("PK\x03\x04", 4);
            PutLe(file, 20, 2);
            PutLe(file, 0, 2);  // flags
            PutLe(file, 0, 2);  // stored
            PutLe(file, 0, 4);  // time and date
            // Stored data has equal compressed and uncompressed sizes, hence the same number
            // written twice after the CRC.
            PutLe(file, Crc32(e.data), 4);
            PutLe(file, quint64(e.data.size()), 4);
            PutLe(file, quint64(e.data.size()), 4);
            PutLe(file, quint64(local.size()), 2);
            PutLe(file, 0, 2);
            file += local + e.data;
        }
        dir += QByteArray("PK\x01\x02", 4);
        PutLe(dir, 20, 2);
        PutLe(dir, 20, 2);
        PutLe(dir, 0, 2);
        PutLe(dir, 0, 2);
        PutLe(dir, 0, 4);
        PutLe(dir, Crc32(e.data), 4);
        PutLe(dir, quint64(e.data.size()), 4);
        PutLe(dir, quint64(e.data.size()), 4);
        PutLe(dir, quint64(e.name.size()), 2);
        PutLe(dir, 0, 2);
        PutLe(dir, 0, 2);
        PutLe(dir, 0, 2);
        PutLe(dir, 0, 2);
        PutLe(dir, 0, 4);
        // Ties the directory record to its local header. A reader goes to this byte to find the
        // entry's data.
        PutLe(dir, offset, 4);
        dir += e.name;
    }
    // Must be read before `dir` is appended: the end record gives the position where the directory
    // starts.
    const quint64 dirOffset = quint64(file.size());
    file += dir;
    file += QByteArray("PK\x05\x06", 4);
    PutLe(file, 0, 4);
    // The format wants the count twice, for this disk and for the whole archive; with a single
    // disk they are equal.
    PutLe(file, entries.size(), 2);
    PutLe(file, entries.size(), 2);
    PutLe(file, quint64(dir.size()), 4);
    PutLe(file, dirOffset, 4);
    PutLe(file, 0, 2);
    return file;
}

// A local header for `name` holding `data`, stored: what an entry lying
// inside another one quotes.
QByteArray LocalBlock(const QByteArray& name, const QByteArray& data)
{
    // The field order must match the local header in RawZip, and so must the length: 30 bytes,
    // then the name, then the data. The overlap test computes its offset from those lengths.
    QByteArray b("PK\x03\x04", 4);
    PutLe(b, 20, 2);
    PutLe(b, 0, 2);
    PutLe(b, 0, 2);
    PutLe(b, 0, 4);
    PutLe(b, Crc32(data), 4);
    PutLe(b, quint64(data.size()), 4);
    PutLe(b, quint64(data.size()), 4);
    PutLe(b, quint64(name.size()), 2);
    PutLe(b, 0, 2);
    return b + name + data;
}

// The order frame with the archive's folders and the loads it was asked for.
class TZipperFrame final : public TOrderTestMainFrame
{
public:
    // Records the path and loads nothing, so a test can tell which order file was chosen, and that
    // a refused archive never got this far.
    void orderLoad(const QString& path) override { loaded << path; }
    QStringList loaded;
};

class OrderZipper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's own thread is registered as the main thread before any order code runs.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        // The work folder sits one level down, so an entry that climbs out with ".." still lands
        // in the temporary folder, where the tests can look for it. It also lets a test list
        // "work" to find anything left beside "Zipper".
        main.BlankConfig().fZipperPath = path("work/Zipper");
        main.BlankConfig().fOrderArchivePath = path("Order Archive");
        QDir().mkpath(main.BlankConfig().fZipperPath);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A picture backed by a file of its own.
    std::unique_ptr<TStubPicture> filePicture(const QString& id, const QString& file, QColor colour)
    {
        // The picture is written to disk as a JPEG and the stub refers to that file. Tests can
        // then compare the archived entry with the file byte for byte, which would fail if the
        // picture were encoded again.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage img(6, 4, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(file, "JPG"));
        return std::make_unique<TStubPicture>(id, file);
    }

    // Declared first and so destroyed last: the main frame, whose configuration points into this
    // folder, is gone before the folder is removed.
    QTemporaryDir dir;
    TZipperFrame main;
    TLogCapture log;
};

// Three pictures cover the naming cases: a plain name, the same name in another case, and a
// picture held in memory whose name has characters that file systems refuse.
TEST_F(OrderZipper, SavesTheOrderAndEachPictureOnceUnderUniqueNamesInARealDeflatedArchive)
{
    TPrintOrder& order = *main.GetOrder();
    std::vector<std::unique_ptr<TOrderImageBase>> pics;
    pics.push_back(filePicture("root:\\/media/a\\DCIM\\IMG.jpg", path("a/IMG.jpg"), Qt::red));
    pics.push_back(filePicture("root:\\/media/b\\DCIM\\img.JPG", path("b/img.JPG"), Qt::green));
    // This picture has no file behind it, so the archive has to get its bytes from the image
    // itself.
    QImage memory(5, 5, QImage::Format_RGB32);
    memory.fill(Qt::blue);
    pics.push_back(std::make_unique<TStubPicture>("facebook:\\album\\p<1>.png", memory));
    order.SetA00Images(std::move(pics));
    order.SetConsumerName(QStringLiteral("Alice"));

    std::vector<qint32> progress;
    const QString kzo = path("out/Alice.kzo");
    QDir().mkpath(path("out"));
    // The target already exists and is not a zip, so the save has to replace it and can't merely
    // open and extend it.
    WriteAll(kzo, "an older file in the way");
    TPrintOrderZipper::saveOrder(&main, kzo, [&](IPrintOrderZipper& z) { progress.push_back(z.ProgressPercent()); });

    const auto entries = ReadArchive(kzo);
    // Three pictures and the order file.
    ASSERT_EQ(entries.size(), 4u);
    for (const auto& [name, e] : entries)
        EXPECT_EQ(e.method, ZIP_CM_DEFLATE) << qPrintable(name);
    // A name taken in another case is taken: the archive stays whole on a
    // case-blind file system.
    ASSERT_TRUE(entries.count("IMG.jpg") && entries.count("img-1.JPG")) << entries.begin()->first.toStdString();
    EXPECT_EQ(entries.at("IMG.jpg").content, ReadAll(path("a/IMG.jpg")));
    EXPECT_EQ(entries.at("img-1.JPG").content, ReadAll(path("b/img.JPG")));
    // The expected name comes from the same cleaning function with the same option, so the test
    // doesn't fix which characters are substituted.
    const QString cleaned = TAppTools::CleanFileName(QStringLiteral("p<1>.png"), cfnm_Xreplace);
    ASSERT_TRUE(entries.count(cleaned)) << qPrintable(cleaned);
    // Decoding looks at the bytes and not at the entry's name. Comparing with pure blue also
    // catches a lossy encoding that shifts the colour.
    EXPECT_EQ(QImage::fromData(entries.at(cleaned).content).pixelColor(2, 2), QColor(Qt::blue));

    const QByteArray kvo = entries.at("order.kvo").content;
    EXPECT_TRUE(kvo.contains(R"(id="kzo:\IMG.jpg")")) << kvo.constData();
    EXPECT_TRUE(kvo.contains(R"(id="kzo:\img-1.JPG")"));
    EXPECT_TRUE(kvo.contains(("id=\"kzo:\\" + cleaned + "\"").toUtf8()));
    EXPECT_TRUE(kvo.contains("Alice"));
    // One report at the start, one per picture and a last one at the end. With three steps the
    // percentages are cut down to whole numbers: 1 of 3 gives 33 and 2 of 3 gives 66.
    EXPECT_EQ(progress, (std::vector<qint32>{0, 33, 66, 100, 100}));

    // The order keeps its own references and its archive hook is gone; the
    // temporary order file went with the zipper.
    EXPECT_EQ(order.usedImagesList()[0]->ImageID(), "root:\\/media/a\\DCIM\\IMG.jpg");
    EXPECT_EQ(order.Zipper(), nullptr);
    EXPECT_TRUE(QDir(main.BlankConfig().fZipperPath).entryList({"*.kvo"}, QDir::Files).isEmpty());
}

// Cameras name their files alike: two cards give two IMG_0001.JPG.
TEST_F(OrderZipper, TwoPicturesOfTheSameNameAreBothKeptUnderNamesOfTheirOwn)
{
    TPrintOrder& order = *main.GetOrder();
    std::vector<std::unique_ptr<TOrderImageBase>> pics;
    pics.push_back(filePicture("root:\\/media/a\\DCIM\\IMG_0001.JPG", path("a/IMG_0001.JPG"), Qt::red));
    pics.push_back(filePicture("root:\\/media/b\\DCIM\\IMG_0001.JPG", path("b/IMG_0001.JPG"), Qt::green));
    order.SetA00Images(std::move(pics));
    const QString kzo = path("same-names.kzo");
    // An empty callback is accepted: the save runs without reports.
    TPrintOrderZipper::saveOrder(&main, kzo, {});

    const auto entries = ReadArchive(kzo);
    ASSERT_EQ(entries.size(), 3u);
    // The first picture keeps its name. The second gets its number before the extension, so the
    // file type stays readable from the name.
    ASSERT_TRUE(entries.count("IMG_0001.JPG") && entries.count("IMG_0001-1.JPG"));
    EXPECT_EQ(entries.at("IMG_0001.JPG").content, ReadAll(path("a/IMG_0001.JPG")));
    EXPECT_EQ(entries.at("IMG_0001-1.JPG").content, ReadAll(path("b/IMG_0001.JPG")));
    const QByteArray kvo = entries.at("order.kvo").content;
    EXPECT_TRUE(kvo.contains(R"(id="kzo:\IMG_0001.JPG")")) << kvo.constData();
    EXPECT_TRUE(kvo.contains(R"(id="kzo:\IMG_0001-1.JPG")"));
}

// The picture is written wherever the order uses it (used pictures, each
// product's print group): one entry, one reference.
TEST_F(OrderZipper, APictureUsedByTwoProductsIsStoredOnce)
{
    auto* glossy = new Tirage2;
    glossy->SetId(10);
    glossy->SetLargeur(102);
    glossy->SetLongueur(152);
    auto* matte = new Tirage2;
    matte->SetId(11);
    matte->SetLargeur(130);
    matte->SetLongueur(180);
    main.printProducts.Add(glossy);
    main.printProducts.Add(matte);
    TPrintOrder& order = *main.GetOrder();
    std::unique_ptr<TStubPicture> pic = filePicture("root:\\/media/a\\DCIM\\IMG_0007.JPG", path("a/IMG_0007.JPG"), Qt::red);
    TOrderImageBase* used = order.TirageProductAdd(glossy, 1)->ImageUsedAdd(pic.get());
    // Checked before the release below: if the order had answered another object, `pic` would
    // still own the picture and free it when the test returns.
    ASSERT_EQ(used, pic.get());
    pic.release(); // the order's now
    ASSERT_EQ(order.TirageProductAdd(matte, 2)->ImageUsedAdd(used), used);

    std::vector<qint32> progress;
    const QString kzo = path("shared.kzo");
    TPrintOrderZipper::saveOrder(&main, kzo, [&](IPrintOrderZipper& z) { progress.push_back(z.ProgressPercent()); });

    const auto entries = ReadArchive(kzo);
    ASSERT_EQ(entries.size(), 2u);
    ASSERT_TRUE(entries.count("IMG_0007.JPG"));
    const QByteArray kvo = entries.at("order.kvo").content;
    // At least two, since the reference is repeated wherever the order file lists the picture; the
    // exact count is left open.
    EXPECT_GE(kvo.count(R"(id="kzo:\IMG_0007.JPG")"), 2) << kvo.constData();
    EXPECT_FALSE(kvo.contains("IMG_0007-1")) << kvo.constData();
    EXPECT_FALSE(kvo.contains("root:")) << "every use points into the archive";
    // One picture counts as one step however many products use it: start, the picture, end.
    // Counting uses instead of pictures would show a 50 here.
    EXPECT_EQ(progress, (std::vector<qint32>{0, 100, 100}));
}

// With no pictures the number of steps is zero, so the percentage has no divisor. Reports are
// still made, and each must read 0.
TEST_F(OrderZipper, AnOrderWithoutPicturesIsArchivedAsItsOrderFileAlone)
{
    main.GetOrder()->SetConsumerName(QStringLiteral("Carol"));
    std::vector<qint32> progress;
    const QString kzo = path("empty.kzo");
    TPrintOrderZipper::saveOrder(&main, kzo, [&](IPrintOrderZipper& z) { progress.push_back(z.ProgressPercent()); });
    const auto entries = ReadArchive(kzo);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries.at("order.kvo").content.contains("Carol"));
    ASSERT_FALSE(progress.empty());
    for (const qint32 p : progress)
        EXPECT_EQ(p, 0) << "no step to count: the progress stays at 0";
}

// The exception has to pass through the cleanup: no archive at the target, no temporary order file
// in the work folder, and no pointer left in the order to a zipper that has ended with the save.
TEST_F(OrderZipper, AFailedSaveLeavesNoArchiveAndDetachesTheOrder)
{
    TPrintOrder& order = *main.GetOrder();
    std::vector<std::unique_ptr<TOrderImageBase>> pics;
    // Its file is gone by the time the archive wants it.
    pics.push_back(filePicture("disk:\\gone.jpg", path("gone.jpg"), Qt::red));
    order.SetA00Images(std::move(pics));
    // Removed after the picture joined the order, so the error arises while the archive is being
    // filled and not while the order is built.
    QFile::remove(path("gone.jpg"));

    const QString kzo = path("broken.kzo");
    EXPECT_THROW(TPrintOrderZipper::saveOrder(&main, kzo, {}), std::exception);
    EXPECT_FALSE(QFileInfo::exists(kzo));
    EXPECT_EQ(order.Zipper(), nullptr);
    EXPECT_TRUE(QDir(main.BlankConfig().fZipperPath).entryList({"*.kvo"}, QDir::Files).isEmpty());
}

TEST_F(OrderZipper, WithoutAnOpenArchiveNothingIsAdded)
{
    TPrintOrderZipper zipper(&main, {});
    QString id = "x", label, data;
    TStubPicture img("x");
    // Pairs each call with the exact message it must raise, which names the method, so a guard
    // that reports for the wrong method is noticed.
    const std::vector<std::pair<QString, std::function<void()>>> cases = {
        {"TPrintOrderZipper.ImageToSave: zip file not opened", [&] { zipper.ImageToSave(&img, id, label, data); }},
        {"TPrintOrderZipper.ZipAdd: zip file not opened", [&] { zipper.ZipAdd(path("a"), "a"); }},
    };
    for (const auto& [text, call] : cases) {
        try {
            call();
            ADD_FAILURE() << qPrintable(text);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), text);
        }
    }
    // One object serves one archive: once it is open for output, opening an input on it must
    // raise.
    zipper.setOutputPath(path("twice.kzo"));
    try {
        zipper.setInputPath(path("twice.kzo"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TPrintOrderZipper.setInputPath: zip already open");
    }
    EXPECT_EQ(zipper.ProgressPercent(), 0) << "no steps yet";
}

// Three of the seven entries would leave the work folder: one starts with "..", one climbs out
// after entering "sub", and one is absolute. They are skipped and logged while the rest is
// extracted. Two order files are present, so the choice between them is tested too.
TEST_F(OrderZipper, LoadingExtractsIntoTheEmptiedWorkFolderOnlyAndLoadsTheOrderFile)
{
    const QString work = main.BlankConfig().fZipperPath;
    WriteAll(work + "/left-over.jpg", "old");
    const QString kzo = path("in.kzo");
    WriteArchive(kzo, {{"IMG.jpg", "picture"},
                       {"sub/deeper.jpg", "deeper"},
                       {"../outside.txt", "escape"},
                       {"sub/../../outside2.txt", "escape"},
                       {"/abs.txt", "escape"},
                       {"first.kvo", "<first/>"},
                       {"order.kvo", "<order/>"}});

    std::vector<qint32> progress;
    TPrintOrderZipper::loadOrder(&main, kzo, [&](IPrintOrderZipper& z) { progress.push_back(z.ProgressPercent()); });

    ASSERT_EQ(main.loaded, QStringList{work + "/order.kvo"}) << "the last order file wins";
    EXPECT_EQ(ReadAll(work + "/order.kvo"), "<order/>");
    EXPECT_EQ(ReadAll(work + "/IMG.jpg"), "picture");
    EXPECT_EQ(ReadAll(work + "/sub/deeper.jpg"), "deeper");
    EXPECT_FALSE(QFileInfo::exists(work + "/left-over.jpg"));
    for (const char* outside : {"work/outside.txt", "outside2.txt", "work/outside2.txt", "outside.txt"})
        EXPECT_FALSE(QFileInfo::exists(path(outside))) << outside;
    EXPECT_FALSE(QFileInfo::exists("/abs.txt"));
    EXPECT_EQ(log.Count("entry outside the work folder skipped"), 3) << qPrintable(log.Text());
    // One report per entry, the three skipped ones included, so the progress still ends at 100.
    EXPECT_EQ(progress.size(), 7u);
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(OrderZipper, AnOrderFileInASubFolderIsExtractedWithItAndLoadedFromThere)
{
    const QString work = main.BlankConfig().fZipperPath;
    const QString kzo = path("nested.kzo");
    WriteArchive(kzo, {{"pictures/IMG.jpg", "picture"}, {"saved/order.kvo", "<order/>"}});
    TPrintOrderZipper::loadOrder(&main, kzo, {});
    ASSERT_EQ(main.loaded, QStringList{work + "/saved/order.kvo"});
    EXPECT_EQ(ReadAll(work + "/saved/order.kvo"), "<order/>");
    EXPECT_EQ(ReadAll(work + "/pictures/IMG.jpg"), "picture");
}

// Two different failures: a valid zip with no order file raises the zipper's own message, while a
// file that is no zip at all raises EInOutError.
TEST_F(OrderZipper, AnArchiveWithoutOrderFileOrNoArchiveAtAllIsRefused)
{
    const QString kzo = path("pictures-only.kzo");
    WriteArchive(kzo, {{"IMG.jpg", "picture"}});
    try {
        TPrintOrderZipper::loadOrder(&main, kzo, {});
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid KZT archive file");
    }
    WriteAll(path("not-a-zip.kzo"), "plain text");
    EXPECT_THROW(TPrintOrderZipper::loadOrder(&main, path("not-a-zip.kzo"), {}), EInOutError);
    EXPECT_TRUE(main.loaded.isEmpty());
}

// A few MB of zeros deflate to a few kB: a small archive would fill the disk.
// Each limit refuses it on its own, before the work folder is touched (the
// current order may have been loaded from it).
TEST_F(OrderZipper, AnArchiveBombIsRefusedByEachLimitWithNothingWritten)
{
    const QString work = main.BlankConfig().fZipperPath;
    const QString kzo = path("bomb.kzo");
    WriteDeflated(kzo, {{"order.kvo", "<order/>"}, {"zeros.jpg", QByteArray(6 << 20, '\0')}});
    // Makes sure the archive really is small beside the 6 MB it expands to; otherwise the ratio
    // case would prove nothing.
    ASSERT_LT(QFileInfo(kzo).size(), 100 * 1024);
    constexpr qint64 MB = qint64(1) << 20;
    struct Case {
        const char* what;
        TConfigInfo::TZipperLimits limits;
        QString message;
    };
    // The limits are, in order, the total size, the size of one entry and the ratio. The first
    // case allows 4 MB in all against 6 MB of zeros, with the other two far out of reach. The
    // second allows 5 MB per entry within a total of 4096 MB. Each refusal can thus come from one
    // limit only.
    const Case cases[] = {
        {"in all", {4 * MB, 1024 * MB, 100000},
         "This order archive is refused: once extracted, it would take more than 4 MB."},
        {"one entry", {4096 * MB, 5 * MB, 100000},
         "This order archive is refused: \"zeros.jpg\" would take more than 5 MB once extracted."},
        {"ratio, the default", TBlankConfigInfo().fZipperLimits,
         "This order archive is refused: \"zeros.jpg\" is compressed more than 200 times."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(work + "/current.jpg", "the current order's picture");
        main.BlankConfig().fZipperLimits = c.limits;
        try {
            TPrintOrderZipper::loadOrder(&main, kzo, {});
            ADD_FAILURE() << "loaded";
        } catch (const EUser& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Loading normally empties this folder, so the surviving picture shows that the limits
        // were checked before that step.
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"current.jpg"});
        EXPECT_TRUE(main.loaded.isEmpty());
    }
    // Within the limits it loads.
    main.BlankConfig().fZipperLimits = {4096 * MB, 1024 * MB, 100000};
    TPrintOrderZipper::loadOrder(&main, kzo, {});
    EXPECT_EQ(QFileInfo(work + "/zeros.jpg").size(), 6 << 20);
    EXPECT_EQ(main.loaded, QStringList{work + "/order.kvo"});
}

// The directory says 1000 bytes; the stream inflates to far more. What was
// extracted before it goes too.
TEST_F(OrderZipper, AnEntryInflatingPastItsDirectorySizeIsRefusedAndTheExtractedOnesRemoved)
{
    const QString kzo = path("liar.kzo");
    const QByteArray content(300 * 1024, 'z');
    // The falsified entry comes last, so two good entries have already been extracted when it is
    // reached.
    WriteDeflated(kzo, {{"first.jpg", "extracted first"}, {"order.kvo", "<order/>"}, {"liar.jpg", content}});
    QByteArray bytes = ReadAll(kzo);
    // Both headers of "liar.jpg" say 1000 as its size (they agree: the
    // consistency checks pass).
    for (const auto& [signature, sizeAt] : {std::pair{QByteArray("PK\x03\x04", 4), 22}, {QByteArray("PK\x01\x02", 4), 24}}) {
        // The third signature byte tells the headers apart. The name starts 30 bytes into a local
        // header and 46 bytes into a directory record, with the uncompressed size at 22 and 24.
        const int nameAt = signature.at(2) == '\x03' ? 30 : 46;
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1))
            if (bytes.mid(at + nameAt, 8) == "liar.jpg") {
                QByteArray size;
                PutLe(size, 1000, 4);
                // Four bytes replace four, so every offset in the archive stays valid. The name
                // comparison above keeps the change to this entry, even if a signature turned up
                // by chance in compressed data.
                bytes.replace(at + sizeAt, 4, size);
            }
    }
    WriteAll(kzo, bytes);
    // Wide limits, so the refusal can come only from the size mismatch.
    main.BlankConfig().fZipperLimits = {qint64(1) << 30, qint64(1) << 30, 100000};
    const QString work = main.BlankConfig().fZipperPath;
    try {
        TPrintOrderZipper::loadOrder(&main, kzo, {});
        ADD_FAILURE() << "loaded";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), "This order archive is refused: \"liar.jpg\" is not the size its directory gives.");
    }
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(main.loaded.isEmpty());
}

// The current order may have come from the work folder: an archive refused
// half-way through its extraction leaves it as it was.
TEST_F(OrderZipper, AnArchiveRefusedDuringItsExtractionLeavesTheWorkFolderAsItWas)
{
    QByteArray crcBroken = RawZip({{"order.kvo", "<order/>", {}, -1}, {"IMG.jpg", "the new picture", {}, -1}});
    // Works because the data is stored uncompressed and can be found as text. The replacement has
    // the same length, so offsets and sizes hold and only the CRC recorded for the old bytes is
    // now wrong.
    crcBroken.replace(crcBroken.indexOf("the new picture"), 3, "THE");
    struct Case {
        const char* what;
        QByteArray archive;
    };
    const Case cases[] = {
        {"an entry failing its CRC", crcBroken},
        {"no order file", RawZip({{"IMG.jpg", "picture", {}, -1}, {"other.jpg", "picture", {}, -1}})},
    };
    const QString work = main.BlankConfig().fZipperPath;
    WriteAll(work + "/current.jpg", "the current order's picture");
    WriteAll(work + "/order.kvo", "<current/>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString kzo = path("refused.kzo");
        WriteAll(kzo, c.archive);
        EXPECT_THROW(TPrintOrderZipper::loadOrder(&main, kzo, {}), Exception);
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"current.jpg", "order.kvo"}));
        EXPECT_EQ(ReadAll(work + "/current.jpg"), "the current order's picture");
        // The work folder must be the only thing in its parent, so an extraction prepared next to
        // it has to be removed as well.
        EXPECT_EQ(QDir(path("work")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Zipper"})
            << "nothing of the refused extraction stays beside it";
        EXPECT_TRUE(main.loaded.isEmpty());
    }
}

// The ratio counts from one MiB up: entries of exactly that size are the
// cheapest way to write many of them.
TEST_F(OrderZipper, AnEntryOfExactlyOneMebibyteOfZerosIsRefusedByTheRatio)
{
    const QString kzo = path("mebibyte.kzo");
    // 1 << 20 zeros is the lower bound itself, which must count as inside. Deflate shrinks them
    // roughly a thousandfold, far beyond the 200 allowed by the default limits in force here.
    WriteDeflated(kzo, {{"order.kvo", "<order/>"}, {"zeros.jpg", QByteArray(1 << 20, '\0')}});
    try {
        TPrintOrderZipper::loadOrder(&main, kzo, {});
        ADD_FAILURE() << "loaded";
    } catch (const EUser& e) {
        EXPECT_EQ(e.Message(), "This order archive is refused: \"zeros.jpg\" is compressed more than 200 times.");
    }
    EXPECT_TRUE(main.loaded.isEmpty());
}

// A disk that fills while extracting: the system's reason, and no half
// archive left for the next load.
TEST_F(OrderZipper, AFullDiskWhileExtractingSaysSoAndLeavesNothing)
{
    TSmallFileSystem fs("256k");
    // Mounting may not be possible on the machine running the test, so it is skipped with the
    // reason and not failed.
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Why().toStdString();
    const QString work = fs.FilePath(QStringLiteral("Zipper"));
    QDir().mkpath(work);
    main.BlankConfig().fZipperPath = work;
    QByteArray noise(400 * 1024, '\0');
    // A fixed seed gives the same bytes on every run. They look random, so deflate can't shrink
    // them: the entry stays far below the ratio limit, and its 400 kB can't fit on the 256 kB file
    // system.
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    // The archive lies in the ordinary temporary folder; only the extraction happens on the small
    // file system.
    const QString kzo = path("big.kzo");
    WriteDeflated(kzo, {{"order.kvo", "<order/>"}, {"a.jpg", "small"}, {"noise.jpg", noise}});
    try {
        TPrintOrderZipper::loadOrder(&main, kzo, {});
        ADD_FAILURE() << "loaded";
    } catch (const EInOutError& e) {
        // Compares with the system's own text for ENOSPC, so the check holds in any language the
        // system reports errors in.
        EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << qPrintable(e.Message());
    }
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(main.loaded.isEmpty());
}

TEST_F(OrderZipper, AnInconsistentArchiveIsRefusedBeforeAnythingIsWritten)
{
    const QByteArray inner = LocalBlock("inner.jpg", "quoted");
    struct Case {
        const char* what;
        std::vector<TRawEntry> entries;
        QString message;
    };
    // The NUL name is built with an explicit length of 14, as the constructor would otherwise stop
    // at the NUL. The overlap offset is 30 + 9 + 8 = 47 bytes for order.kvo's header, name and
    // data, then 30 + 9 for outer.jpg's header and name: byte 86, where the quoted local header
    // begins.
    const Case cases[] = {
        {"a name twice",
         {{"order.kvo", "<order/>", {}, -1}, {"a.jpg", "one", {}, -1}, {"a.jpg", "two", {}, -1}},
         "This order archive is refused: two of its entries have the same name."},
        {"a NUL in a name",
         {{"order.kvo", "<order/>", {}, -1}, {QByteArray("a\0/../../x.kvo", 14), "nul", {}, -1}},
         "This order archive is refused: the name of an entry holds a NUL character."},
        {"local header of another name",
         {{"order.kvo", "<order/>", {}, -1}, {"a.jpg", "one", "b.jpg", -1}},
         QString()},
        // "outer.jpg" stores inner's whole local entry: its directory entry
        // points into outer's data.
        {"overlapping entries",
         {{"order.kvo", "<order/>", {}, -1}, {"outer.jpg", inner, {}, -1},
          {"inner.jpg", "quoted", {}, 30 + 9 + 8 + 30 + 9}},
         "This order archive is refused: its entries overlap."},
    };
    const QString work = main.BlankConfig().fZipperPath;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(work + "/current.jpg", "the current order's picture");
        const QString kzo = path("raw.kzo");
        WriteAll(kzo, RawZip(c.entries));
        try {
            TPrintOrderZipper::loadOrder(&main, kzo, {});
            ADD_FAILURE() << "loaded";
        } catch (const EUser& e) {
            // An empty expected message stands for the damaged-archive case, where only the
            // beginning is compared because the detail in parentheses isn't fixed by this test.
            if (c.message.isEmpty())
                EXPECT_TRUE(e.Message().startsWith("This order archive is refused: it is damaged (")) << qPrintable(e.Message());
            else
                EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"current.jpg"});
        EXPECT_FALSE(QFileInfo::exists(path("x.kvo")));
        EXPECT_TRUE(main.loaded.isEmpty());
    }
    // The writer itself is sound: the same form without a fault loads.
    WriteAll(path("raw.kzo"), RawZip({{"order.kvo", "<order/>", {}, -1}, {"a.jpg", "one", {}, -1}}));
    TPrintOrderZipper::loadOrder(&main, path("raw.kzo"), {});
    EXPECT_EQ(ReadAll(work + "/a.jpg"), "one");
}

TEST_F(OrderZipper, ArchiveFilesAreKnownByTheirExtensionInAnyCase)
{
    // The extension must be the last one and must follow a dot: "kzo" alone and "a.kzo.txt" are no
    // archives.
    for (const auto& [file, archive] : std::vector<std::pair<const char*, bool>>{
             {"a.kzo", true}, {"A.KZO", true}, {"a.Kzo", true}, {"a.kvo", false}, {"kzo", false}, {"a.kzo.txt", false}})
        EXPECT_EQ(TPrintOrderZipper::isZipperFile(file), archive) << file;
}

TEST_F(OrderZipper, SentOrdersAreArchivedUnderTheirNumberAndTheFolderKeepsNinetyNineBeforeIt)
{
    const QString folder = main.BlankConfig().fOrderArchivePath;
    QDir().mkpath(folder);
    // 120 files, 1000 to 1119, written in ascending order. Trimming to 99 removes 21 of them, 1000
    // to 1020, so 1021 is the oldest kept, and the new order makes 100.
    for (int i = 0; i < 120; ++i)
        WriteAll(folder + QStringLiteral("/%1.kvo").arg(1000 + i), "old");

    Commande2 sent;
    sent.SetNumero(QStringLiteral("A-77"));
    TPrintOrder& order = *main.GetOrder();
    order.SetConsumerName(QStringLiteral("Bob")); // a change forgets what was sent: first
    order.SetWebSvcFirstLabOrderSent(&sent);
    const QString archived = TPrintOrderZipper::archiveOrder(&main);
    // `sent` lives on this test's stack while the order belongs to the fixture, so the pointer is
    // withdrawn before `sent` goes away.
    order.SetWebSvcFirstLabOrderSent(nullptr);

    EXPECT_EQ(archived, folder + "/A-77.kvo");
    EXPECT_TRUE(ReadAll(archived).contains("Bob"));
    const QStringList kept = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(kept.size(), 100);
    EXPECT_EQ(kept.first(), "1021.kvo") << "the first by name went";
    EXPECT_EQ(TPrintOrderZipper::archiveFileName(&main, "A-77"), archived);
    EXPECT_TRUE(TPrintOrderZipper::archiveExists(&main, "1119"));
    EXPECT_FALSE(TPrintOrderZipper::archiveExists(&main, "1000"));
    // The path leads to a file that does exist, so the empty answer shows that a number holding
    // path parts is rejected and not merely not found.
    EXPECT_EQ(TPrintOrderZipper::archiveFileName(&main, "../Order Archive/A-77"), QString());
}

// Lab order numbers grow in length: by name "100000" comes before "99990",
// so an ordinal trim would remove the newest orders first.
TEST_F(OrderZipper, TheFolderOfSentOrdersLosesItsOldestFilesFirst)
{
    struct Case {
        const char* what;
        bool sameTime; // one modification time for all: the name breaks the tie
    };
    const Case cases[] = {{"modified in order", false}, {"modified at the same time", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = main.BlankConfig().fOrderArchivePath;
        // The second case starts from an empty folder again, without the first one's files and its
        // archived order 100091.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QStringList numbers;
        // Nine numbers of five digits and 91 of six make 100 files, one more than may stay before
        // the new order. Exactly one has to go, and it must be 99990.
        for (int n = 99990; n <= 99998; ++n)
            numbers << QString::number(n);
        for (int n = 100000; n <= 100090; ++n)
            numbers << QString::number(n);
        ASSERT_EQ(numbers.size(), 100);
        // Ten days back, so even the last file, 99 minutes later, is older than the order archived
        // below.
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
        // Written in reverse so that creation order says nothing.
        for (qsizetype i = numbers.size() - 1; i >= 0; --i) {
            const QString file = folder + QLatin1Char('/') + numbers[i] + QStringLiteral(".kvo");
            WriteAll(file, "old");
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Set after the content is written, since writing would renew the time. File i is
            // dated i minutes after the start, or all alike in the tie case, where natural order
            // must place 99990 before 100000.
            ASSERT_TRUE(f.setFileTime(c.sameTime ? start : start.addSecs(60 * i), QFileDevice::FileModificationTime));
        }

        Commande2 sent;
        sent.SetNumero(QStringLiteral("100091"));
        main.GetOrder()->SetWebSvcFirstLabOrderSent(&sent);
        TPrintOrderZipper::archiveOrder(&main);
        main.GetOrder()->SetWebSvcFirstLabOrderSent(nullptr);

        const QStringList kept = QDir(folder).entryList(QDir::Files);
        EXPECT_EQ(kept.size(), 100);
        EXPECT_FALSE(kept.contains("99990.kvo")) << "the oldest went";
        for (const char* stays : {"99991.kvo", "99998.kvo", "100000.kvo", "100090.kvo", "100091.kvo"})
            EXPECT_TRUE(kept.contains(QLatin1String(stays))) << stays;
    }
}

TEST_F(OrderZipper, ALabOrderNumberThatIsNoPlainNameIsRefused)
{
    Commande2 sent;
    TPrintOrder& order = *main.GetOrder();
    order.SetWebSvcFirstLabOrderSent(&sent);
    // The number becomes a file name, so separators, a drive-like prefix and an empty text are
    // each refused with EArgumentException before a file is written.
    for (const char* number : {"../../escape", "a/b", "", "C:x"}) {
        sent.SetNumero(QString::fromLatin1(number));
        EXPECT_THROW(TPrintOrderZipper::archiveOrder(&main), EArgumentException) << number;
    }
    order.SetWebSvcFirstLabOrderSent(nullptr);
    EXPECT_FALSE(QFileInfo::exists(path("escape.kvo")));
    // With no sent lab order there is no number to name the file after, so archiving raises too.
    EXPECT_THROW(TPrintOrderZipper::archiveOrder(&main), Exception) << "nothing sent";
}

} // namespace
