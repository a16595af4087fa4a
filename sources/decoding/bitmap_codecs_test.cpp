/*
 * Exercises the decoders against small pictures written into a temporary directory or read from
 * the test data, checking returned sizes, sample colours, colour flags and log text. Tests patch
 * headers and cut scans byte by byte, so that one property at a time decides whether a file is
 * opened or refused. The pixel limit, the raw preview reader and the registered extensions are
 * static state shared by the whole process; the first two are put back after use, while
 * registrations stay. Tests of messages first capture the log or the error output, then call a
 * reader, and look at the text last.
 */
#include "sources/decoding/bitmap_codecs.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/crc32.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "sources/decoding/source_exif.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

using namespace PictureFixtures;

namespace {

// Gives each test its own directory, which QTemporaryDir deletes together with the fixture.
class BitmapCodecs : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    // The reader is static and a test's lambda may hold references to its locals, so it must not
    // survive into the next test.
    void TearDown() override { TBitmapCodecManager::SetRawPreviewReader(nullptr); }
    QTemporaryDir tmp;
};

}  // namespace

TEST_F(BitmapCodecs, PicturesFitTheBoxKeepingTheirRatioAndAreNeverScaledUp)
{
    Save(path("a.jpg"), Quadrants(400, 300), "JPG");
    Save(path("a.png"), Quadrants(400, 300), "PNG");
    struct Case
    {
        float w, h;
        QSize expected;
    };
    for (const char* file : {"a.jpg", "a.png"}) {
        // The smaller of the two ratios decides and fractions are dropped: 400x300 into 30x30
        // gives 30/400 = 0.075, and 300 * 0.075 = 22.5 becomes 22. In the 100x1000 box the width
        // decides, giving 75 rows. The 8000 box would enlarge, so the size stays 400x300.
        for (const Case& c : {Case{30, 30, {30, 22}}, Case{8000, 8000, {400, 300}}, Case{100, 1000, {100, 75}}}) {
            QImage out;
            ASSERT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(path(file), c.w, c.h, false, out)) << file;
            EXPECT_EQ(out.size(), c.expected) << file << " " << c.w;
        }
    }
    EXPECT_EQ(TBitmapCodecManager::GetImageSize(path("a.jpg")), QSize(400, 300));
}

TEST_F(BitmapCodecs, APictureUnderAJpegNameIsDecodedByItsContent)
{
    // The laboratory's pictures are kept as "<id>.jpg" whatever they are.
    Save(path("514.jpg"), Quadrants(400, 300), "PNG");
    QImage out;
    ASSERT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(path("514.jpg"), 100, 100, false, out));
    EXPECT_EQ(out.size(), QSize(100, 75));
    EXPECT_EQ(TBitmapCodecManager::GetImageSize(path("514.jpg")), QSize(400, 300));
    // Neither JPEG nor anything else: still refused.
    {
        // The inner block destroys the QFile, which writes out its buffered bytes before the
        // decoder opens the same path.
        QFile f(path("junk.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    EXPECT_FALSE(TBitmapCodecManager::LoadThumbnailFromFile(path("junk.jpg"), 100, 100, false, out));
}

// A box with no pixel on one side (a long picture's short side rounded down)
// is not "no box": the whole picture would come back.
TEST_F(BitmapCodecs, ABoxWithOneEmptySideKeepsOnePixelThere)
{
    Save(path("strip.jpg"), Plain(6400, 10, Qt::red), "JPG");
    Save(path("strip.png"), Plain(10, 6400, Qt::red), "PNG");
    struct Case {
        const char* file;
        float w, h;
        QSize expected;
    };
    // 6400x10 at 160 wide scales by 0.025, so the height of 0.25 is raised to 1. A negative side
    // counts like a zero one, as long as the other side is positive. Only when both sides are
    // empty is there no box, and the picture comes back at full size.
    for (const Case& c : {Case{"strip.jpg", 160, 0, {160, 1}}, Case{"strip.png", 0, 160, {1, 160}},
                          Case{"strip.png", -1, 160, {1, 160}}, Case{"strip.jpg", 0, 0, {6400, 10}}}) {
        QImage out;
        ASSERT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(path(c.file), c.w, c.h, false, out)) << c.file;
        EXPECT_EQ(out.size(), c.expected) << c.file << " " << c.w << "x" << c.h;
    }
}

// Made from testdata/good.jpg by make_jpeg_fixtures.sh; each differs from it
// in one way only. libjpeg-turbo only warns about the stray bytes and refuses
// the sampling; Qt's reader takes them all, as other viewers do.
TEST_F(BitmapCodecs, WholeJpegsOtherReadersOpenAreOpenedFullSizeAndAsThumbnails)
{
    const QDir data(QStringLiteral(LC_TESTDATA_DIR));
    // JPEG coding and scaling shift colours a little, so each channel may be off by up to 47. The
    // pure quadrant colours differ by 255 in at least one channel, so two of them can't be
    // confused.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 48 && std::abs(qGreen(a) - qGreen(b)) < 48
               && std::abs(qBlue(a) - qBlue(b)) < 48;
    };
    // good.jpg's quadrants: red, green / blue, yellow.
    const auto quadrantsShown = [&](const QImage& img) {
        // Samples the middle of each quadrant, away from the borders where neighbouring colours
        // blend. For 96x64 these are x 24 and 72, y 16 and 48; for the 48x32 thumbnail, x 12 and
        // 36, y 8 and 24.
        const int x0 = img.width() / 4, x1 = img.width() * 3 / 4, y0 = img.height() / 4, y1 = img.height() * 3 / 4;
        return near(img.pixel(x0, y0), qRgb(255, 0, 0)) && near(img.pixel(x1, y0), qRgb(0, 255, 0))
               && near(img.pixel(x0, y1), qRgb(0, 0, 255)) && near(img.pixel(x1, y1), qRgb(255, 255, 0));
    };
    for (const char* name : {"good.jpg", "stray-byte-before-dqt.jpg", "junk-before-first-marker.jpg",
                             "junk-after-scan.jpg", "cmyk-2x2-1x1.jpg"}) {
        SCOPED_TRACE(name);
        const QString file = data.filePath(QLatin1String(name));
        ASSERT_TRUE(QFileInfo(file).isFile());
        EXPECT_EQ(TBitmapCodecManager::GetImageSize(file), QSize(96, 64));
        QImage full;
        ASSERT_TRUE(TBitmapCodecManager::LoadFromFile(file, full));
        EXPECT_EQ(full.size(), QSize(96, 64));
        EXPECT_TRUE(quadrantsShown(full));
        // Both modes must give 96x64 halved to 48x32. Asking for the stored thumbnail therefore
        // must not lose these files either.
        for (const bool embedded : {false, true}) {
            QImage thumb;
            ASSERT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(file, 48, 48, embedded, thumb)) << embedded;
            EXPECT_EQ(thumb.size(), QSize(48, 32));
            EXPECT_TRUE(quadrantsShown(thumb));
        }

        // The same file cut inside its coded data is still broken.
        QFile whole(file);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        const QString cut = Touch(path(QStringLiteral("cut-") + QLatin1String(name)), bytes.left(bytes.size() - 40));
        QImage none;
        EXPECT_FALSE(TBitmapCodecManager::LoadFromFile(cut, none));
        EXPECT_FALSE(TBitmapCodecManager::LoadThumbnailFromFile(cut, 48, 48, true, none));
        EXPECT_FALSE(TBitmapCodecManager::LoadThumbnailFromFile(cut, 48, 48, false, none));
    }
}

namespace {

// Uses EXPECT because the ASSERT macros can't be used in a function that returns a value. An
// unreadable file gives an empty array, and the callers then stop at their check that the marker
// was found.
QByteArray ReadBytes(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
}

// Overwrites `bytes` bytes in place, highest byte first, as JPEG and PNG store numbers. 27397 is
// 0x6B05, so with two bytes the shifts by 8 and 0 write 6B, then 05. The range from `at` must
// already lie inside the array.
void PutBe(QByteArray& b, qsizetype at, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char(v >> (8 * (bytes - 1 - i)));
}

// The limit reset whatever a test set.
struct TPixelLimit
{
    // Keep the object in a named local: the limit holds for the whole process until the destructor
    // sets 0, which selects the default again.
    explicit TPixelLimit(qint64 pixels) { TBitmapCodecManager::SetPixelLimit(pixels); }
    ~TPixelLimit() { TBitmapCodecManager::SetPixelLimit(0); }
};

}  // namespace

// A few hundred bytes may claim 49157 x 27397 pixels: a progressive JPEG's
// decoder would take gigabytes for a 160-pixel thumbnail. Every reader
// refuses it from its header.
TEST_F(BitmapCodecs, APictureClaimingMorePixelsThanTheLimitIsRefusedBeforeItIsDecoded)
{
    const QByteArray good = ReadBytes(QDir(QStringLiteral(LC_TESTDATA_DIR)).filePath(QStringLiteral("good.jpg")));
    // FF C0 opens the frame header of a baseline JPEG. Counted from the marker, two length bytes
    // are at 2, the precision at 4, the height at 5 and the width at 7, which is why the height is
    // patched first.
    const qsizetype sof = good.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    QByteArray baseline = good;
    PutBe(baseline, sof + 5, 27397, 2);
    PutBe(baseline, sof + 7, 49157, 2);
    QByteArray progressive = baseline;
    // Only the marker turns progressive; the scan behind it is still baseline data. That doesn't
    // matter here, since the refusal has to come before the scan is decoded.
    progressive[sof + 1] = char(0xC2);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Plain(16, 16, Qt::red).save(&b, "PNG"));
    }
    // A PNG starts with 8 signature bytes, 4 length bytes and the type IHDR at 12, so the width is
    // at 16 and the height at 20.
    PutBe(png, 16, 49157, 4);
    PutBe(png, 20, 27397, 4);
    // The checksum covers the 4 type bytes and 13 data bytes, 12 to 28, and is stored at 29. It
    // must be computed after both sizes are patched, or a reader would reject the header as
    // damaged instead of reaching the pixel limit.
    PutBe(png, 29, Crc32(png.mid(12, 17)), 4);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    for (const Case& c : {Case{"claims.jpg", baseline}, Case{"claims-progressive.jpg", progressive}, Case{"claims.png", png}}) {
        SCOPED_TRACE(c.name);
        const QString file = Touch(path(QLatin1String(c.name)), c.bytes);
        ASSERT_LT(QFileInfo(file).size(), 2000);
        // The size query has no limit: it reports the claim of 1,346,754,329 pixels even though
        // the loaders refuse anything above 500,000,000.
        EXPECT_EQ(TBitmapCodecManager::GetImageSize(file), QSize(49157, 27397));
        // Started after the size query, so the count of three below belongs to the three load
        // calls, one message each.
        TLogCapture log;
        QImage none;
        EXPECT_FALSE(TBitmapCodecManager::LoadThumbnailFromFile(file, 160, 160, false, none));
        EXPECT_FALSE(TBitmapCodecManager::LoadThumbnailFromFile(file, 160, 160, true, none));
        EXPECT_FALSE(TBitmapCodecManager::LoadFromFile(file, none));
        EXPECT_TRUE(none.isNull());
        EXPECT_EQ(log.Count(QStringLiteral("49157x27397 pixels, more than the station decodes")), 3) << qPrintable(log.Text());
    }

    // The limit is a setting: it refuses by the header's claim alone.
    const QString normal = Touch(path(QStringLiteral("normal.jpg")), good);
    // The limit itself is still allowed: 96 * 64 = 6144 pixels open at a limit of 6144 and are
    // refused at 6143. The JPEG and the PNG paths must agree on this.
    for (const auto& [limit, opens] : {std::pair{qint64(96 * 64), true}, {qint64(96 * 64 - 1), false}}) {
        // Destroyed at the end of each round, which is why the default is in force again at the
        // check after the loop.
        TPixelLimit set(limit);
        QImage img;
        EXPECT_EQ(TBitmapCodecManager::LoadThumbnailFromFile(normal, 48, 48, false, img), opens) << limit;
        const QString asPng = Save(path(QStringLiteral("normal.png")), Plain(96, 64, Qt::blue), "PNG");
        EXPECT_EQ(TBitmapCodecManager::LoadFromFile(asPng, img), opens) << limit;
    }
    EXPECT_EQ(TBitmapCodecManager::PixelLimit(), TBitmapCodecManager::kDefaultPixelLimit);
}

// An end marker in the middle of the scan: libjpeg-turbo warns of a
// premature end, and a reader that takes warnings shows a grey band.
TEST_F(BitmapCodecs, AScanCutShortIsRefusedEvenWhenAnEndMarkerFollows)
{
    const QByteArray good = ReadBytes(QDir(QStringLiteral(LC_TESTDATA_DIR)).filePath(QStringLiteral("good.jpg")));
    const qsizetype sos = good.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(sos, 0);
    // The two bytes after the marker hold the length of the scan header, high byte first and
    // counting themselves. A length of 00 0C, for example, puts the coded data at sos + 14.
    const qsizetype scan = sos + 2 + ((qsizetype(quint8(good[sos + 2])) << 8) | quint8(good[sos + 3]));
    // Halfway through the coded data; the 2 taken off the size are the closing end marker.
    qsizetype cut = scan + (good.size() - 2 - scan) / 2;
    // In coded data an FF byte is followed by a second byte that belongs to it. Moving on while
    // the last kept byte is FF avoids splitting such a pair, so the only thing wrong is the early
    // end.
    while (quint8(good[cut - 1]) == 0xFF)
        ++cut;
    const QString file = Touch(path(QStringLiteral("cut-scan-then-eoi.jpg")), good.left(cut) + QByteArray("\xFF\xD9", 2));
    TLogCapture log;
    QImage none;
    EXPECT_FALSE(TBitmapCodecManager::LoadFromFile(file, none));
    EXPECT_FALSE(TBitmapCodecManager::LoadThumbnailFromFile(file, 48, 48, false, none));
    EXPECT_FALSE(TBitmapCodecManager::LoadThumbnailFromFile(file, 48, 48, true, none));
    EXPECT_TRUE(none.isNull());
    // One message for each of the three loads, so none of them may accept the partial picture or
    // fail silently for another reason.
    EXPECT_EQ(log.Count(QStringLiteral("premature end")), 3) << "the decoder's own word";
}

TEST_F(BitmapCodecs, TheStoredThumbnailKeepsItsOwnSize)
{
    // The stored thumbnail is red and 160x120, larger than the 100x100 box. Its unchanged size
    // shows that the box is ignored when a thumbnail is found; without one the box applies again,
    // and 640x480 becomes 100x75.
    JpegWithExif(path("t.jpg"), Plain(640, 480, Qt::blue), {0, Plain(160, 120, Qt::red), {}, {}, {}});
    QImage out;
    ASSERT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(path("t.jpg"), 100, 100, true, out));
    EXPECT_EQ(out.size(), QSize(160, 120));
    Save(path("n.jpg"), Plain(640, 480, Qt::blue), "JPG");
    ASSERT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(path("n.jpg"), 100, 100, true, out));
    EXPECT_EQ(out.size(), QSize(100, 75)) << "no thumbnail stored: the picture scaled";
}

TEST_F(BitmapCodecs, CmykJpegIsDecodedAndNeverClassifiedAsSendable)
{
    CmykJpeg(path("cmyk.jpg"), 64, 48);
    QImage out;
    ASSERT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(path("cmyk.jpg"), 32, 32, false, out));
    EXPECT_EQ(out.size(), QSize(32, 24));
    const TNativeBitmapColorInfo cmyk = TBitmapCodecManager::GetImageNativeColorInfo(path("cmyk.jpg"));
    // Four channels of 8 bits give 32 in the low byte. The CMYK bit on top keeps the file from
    // being sent unconverted, although it can be decoded.
    EXPECT_EQ(cmyk.PixelFormatFlags, 32 | kPixelFlagCmyk);
}

TEST_F(BitmapCodecs, NativeColourClassification)
{
    QImage grey(20, 10, QImage::Format_Grayscale8);
    grey.fill(128);
    Save(path("grey.png"), grey, "PNG");
    Save(path("rgb.jpg"), Plain(20, 10, Qt::red), "JPG");
    Touch(path("junk.jpg"), "not a picture");
    // The low byte follows the stored format, not the 32-bit form the decoders hand out: 8 for the
    // grey PNG, 24 for the colour JPEG.
    EXPECT_EQ(TBitmapCodecManager::GetImageNativeColorInfo(path("grey.png")).PixelFormatFlags, 8 | 512);
    EXPECT_EQ(TBitmapCodecManager::GetImageNativeColorInfo(path("rgb.jpg")).PixelFormatFlags, 24 | 2048 | 0x20000);
    // A missing file and one with unreadable content both answer with flags 0, which also rules
    // out sending them unconverted.
    const TNativeBitmapColorInfo failed = TBitmapCodecManager::GetImageNativeColorInfo(path("missing.png"));
    EXPECT_EQ(failed.PixelFormatFlags, 0);
    EXPECT_EQ(failed.PixelFormat, TNativeBitmapColorInfo::Failed().PixelFormat);
    EXPECT_EQ(TBitmapCodecManager::GetImageNativeColorInfo(path("junk.jpg")).PixelFormatFlags, 0);
    // Flags alone can't tell a failed read from an operation a decoder lacks, so the two
    // identifiers must stay different.
    EXPECT_NE(TNativeBitmapColorInfo::Failed().PixelFormat, TNativeBitmapColorInfo::NotImpl().PixelFormat);
}

TEST_F(BitmapCodecs, StandardPixelFormatsAndTheirFlags)
{
    int code = 0;
    EXPECT_TRUE(TBitmapCodecManager::IsMsPixelFormatGuid(TNativeBitmapColorInfo::StandardFormat(0x2C), code));
    EXPECT_EQ(code, 0x2C);
    // `code` is written on refusal too: it changes from 0x2C to -1, so a caller never keeps the
    // value of an earlier identifier.
    EXPECT_FALSE(TBitmapCodecManager::IsMsPixelFormatGuid(TNativeBitmapColorInfo::Failed().PixelFormat, code));
    EXPECT_EQ(code, -1);
    struct Case
    {
        int code;
        qint32 flags;
    };
    // Unknown codes give exactly 256, whose low byte is 0, so no bit depth can be read from them.
    // They occur between known codes (0x3C) as well as past them (0x43, 0xFF). The deepest format
    // here, 144 bits, still fits into the low byte without touching the 256 flag.
    for (const Case& c : {Case{0x00, 256}, Case{0x03, 4 | 0x4000000}, Case{0x08, 8 | 512}, Case{0x1C, 32 | 1024},
                          Case{0x1F, 64 | 1024}, Case{0x2C, 40 | 1024 | 0x2000000}, Case{0x2D, 80 | 1024 | 0x2000000},
                          Case{0x25, 64 | 0x1000000}, Case{0x39, 144 | 0x1000000 | 0x2000000}, Case{0x3C, 256},
                          Case{0x42, 64 | 4096 | 0x10000}, Case{0x43, 256}, Case{0xFF, 256}})
        EXPECT_EQ(TBitmapCodecManager::PixelFormatFlags(c.code), c.flags) << std::hex << c.code;
}

TEST_F(BitmapCodecs, ExtensionsArePicturesWhenTheMimeDatabaseSaysSo)
{
    EXPECT_TRUE(TCustomBitmapCodecWIC::IsCodecSupported(QStringLiteral("png")));
    EXPECT_TRUE(TCustomBitmapCodecWIC::IsCodecSupported(QStringLiteral("nef")));
    EXPECT_FALSE(TCustomBitmapCodecWIC::IsCodecSupported(QStringLiteral("txt")));
    EXPECT_FALSE(TCustomBitmapCodecWIC::IsCodecSupported(QString()));
    // Registration ignores case and normalises: "NEF" goes in and ".nef" is listed. A refused
    // extension leaves the list unchanged.
    EXPECT_TRUE(TCustomBitmapCodecWIC::RegisterCodec(QStringLiteral("NEF")));
    EXPECT_FALSE(TCustomBitmapCodecWIC::RegisterCodec(QStringLiteral("txt")));
    EXPECT_TRUE(TCustomBitmapCodecWIC::RegisteredExtensions().contains(QStringLiteral(".nef")));
    EXPECT_FALSE(TCustomBitmapCodecWIC::RegisteredExtensions().contains(QStringLiteral(".txt")));
}

TEST_F(BitmapCodecs, TheFilterListsEveryPhotoTypeFirstAndTheRegisteredOnesButNoIcons)
{
    // Registered here so that "*.dng" is expected in the filter whichever tests ran before in the
    // process.
    ASSERT_TRUE(TCustomBitmapCodecWIC::RegisterCodec(QStringLiteral("dng")));
    const QStringList fields = TBitmapCodecManager::FilterString().split(QLatin1Char('|'));
    ASSERT_GE(fields.size(), 4);
    EXPECT_EQ(fields.size() % 2, 0) << "description and patterns in pairs";
    const QStringList all = fields[1].split(QLatin1Char(';'));
    for (const char* p : {"*.jpg", "*.jpeg", "*.jpe", "*.png", "*.bmp", "*.dng"})
        EXPECT_TRUE(all.contains(QLatin1String(p))) << p;
    for (const char* p : {"*.svg", "*.ico", "*.xpm", "*.cur"})
        EXPECT_FALSE(all.contains(QLatin1String(p))) << p;
    QStringList joined;
    // Even fields are descriptions and odd ones patterns; field 1 is the group of all types, so
    // the other groups' patterns start at 3. The comparison below covers order and repeats too:
    // groups "*.jpg;*.jpeg" and "*.png" require "*.jpg;*.jpeg;*.png" in field 1.
    for (int i = 3; i < fields.size(); i += 2)
        joined << fields[i].split(QLatin1Char(';'));
    EXPECT_EQ(joined, all) << "the first group is the other groups together";
}

// No raw file LibRaw accepts can be written here without a camera's sample,
// so the preview reader is replaced for the routing and fitting; the real
// reader is still given a file it must refuse without harm.
TEST_F(BitmapCodecs, RawFilesGiveTheirPreviewAndUnreadableOnesAreBroken)
{
    Touch(path("bad.nef"), QByteArray(4096, '\x42'));
    QImage out;
    // Runs before the reader is replaced, so these two calls reach the real one with 4096 equal
    // bytes.
    EXPECT_FALSE(TBitmapCodecManager::LoadThumbnailFromFile(path("bad.nef"), 100, 100, true, out));
    EXPECT_TRUE(TBitmapCodecManager::GetImageSize(path("bad.nef")).isEmpty());

    QString asked;
    // `asked` records the path handed over, which proves that the extension alone sends the file
    // to the raw reader, whatever its content.
    TBitmapCodecManager::SetRawPreviewReader([&](const QString& p, QImage& preview) {
        asked = p;
        preview = Plain(600, 400, Qt::green);
        return true;
    });
    ASSERT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(path("bad.nef"), 150, 150, true, out));
    EXPECT_EQ(asked, path("bad.nef"));
    EXPECT_EQ(out.size(), QSize(150, 100));
    // The upper-case name was never written to disk. The replaced reader doesn't open it, so this
    // checks that the extension is matched without regard to case and that a raw file's size is
    // that of its preview.
    EXPECT_EQ(TBitmapCodecManager::GetImageSize(path("bad.NEF")), QSize(600, 400));
}

TEST_F(BitmapCodecs, ExifRecordTakesTheMainDateWithoutADigitisedOne)
{
    const QDateTime mainDate(QDate(2019, 1, 2), QTime(3, 4, 5));
    // The first value is the orientation and the last the main date; the fields between stay
    // empty, so no digitised date is written.
    JpegWithExif(path("e.jpg"), Plain(20, 20, Qt::red), {9, {}, {}, {}, mainDate});
    const auto e = TSourceExifData::LoadFromGraphic(path("e.jpg"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->DateTime, mainDate);
    // The main date must not be copied into the original one, or callers couldn't tell that it was
    // absent.
    EXPECT_FALSE(e->Simplified.DateTimeOriginal.isValid());
    EXPECT_EQ(e->Simplified.Orientation, 0) << "above 8 counts as undefined";
    Save(path("plain.png"), Plain(20, 20, Qt::red), "PNG");
    // A readable picture without an Exif block gives no record, the same answer as for a file that
    // is no picture.
    EXPECT_FALSE(TSourceExifData::LoadFromGraphic(path("plain.png")));
    Touch(path("junk.jpg"), "nothing");
    EXPECT_FALSE(TSourceExifData::LoadFromGraphic(path("junk.jpg")));
}

namespace {

// A JPEG whose Exif block holds an entry of a type the Exif library does not
// know: it reads the block and warns.
QString JpegWithOddExifEntry(const QString& file)
{
    const QByteArray jpeg = JpegBytes(Plain(64, 48, Qt::red));
    // Little-endian ("II"), so numbers have their low byte first: 12 01 is tag 0x0112 and 63 00 is
    // type 99, followed by a count of 1 and a value of 1. The last four zeros say that no
    // directory follows. The length is passed explicitly, 26 bytes, because the text would
    // otherwise end at its first zero byte.
    const QByteArray tiff("II\x2a\x00\x08\x00\x00\x00"        // header, first directory at 8
                          "\x01\x00"                                // one entry
                          "\x12\x01\x63\x00\x01\x00\x00\x00\x01\x00\x00\x00" // orientation, type 99
                          "\x00\x00\x00\x00",
                          8 + 2 + 12 + 4);
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xff\xe1", 2);
    // The segment length counts its own two bytes but not the marker, high byte first: 6 + 26
    // bytes of body give 34, stored as 00 22.
    app1 += char((body.size() + 2) >> 8);
    app1 += char((body.size() + 2) & 0xff);
    // The new segment goes directly behind the two-byte start marker, ahead of everything else in
    // the file.
    return Touch(file, jpeg.left(2) + app1 + body + jpeg.mid(2));
}

// The standard error of the process, read back while it is held.
class TStderrCapture
{
public:
    // Redirects descriptor 2 itself, so output written through C stdio, C++ streams or a library's
    // own calls is all caught. Flushing first keeps older buffered text out of the file.
    TStderrCapture() : fFile(fDir.filePath(QStringLiteral("stderr.txt")))
    {
        std::fflush(stderr);
        fSaved = ::dup(2);
        const int fd = ::open(QFile::encodeName(fFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~TStderrCapture() { Release(); }
    // Puts the error output back and returns what was caught. A second call, as from the
    // destructor, skips the restoring because fSaved is -1 and merely reads the file again.
    QByteArray Release()
    {
        if (fSaved >= 0) {
            // Both streams must be flushed while descriptor 2 still points at the file, or
            // buffered text would escape to the real error output and be missing from the result.
            std::fflush(stderr);
            std::cerr.flush();
            ::dup2(fSaved, 2);
            ::close(fSaved);
            fSaved = -1;
        }
        QFile f(fFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    // Must stay declared before fFile, whose initialiser asks this directory for its path.
    QTemporaryDir fDir;
    QString fFile;
    int fSaved = -1;
};

using TExifReaderCall = std::function<void(const QString& file)>;

// The parameter pairs a name, used as the suffix of the test's name, with the reader call to make.
class ExivMessages : public ::testing::TestWithParam<std::pair<const char*, TExifReaderCall>>
{
};

}  // namespace

// Each reader is the process's first user of the Exif library (each test runs
// in a process of its own): whichever comes first routes its messages.
TEST_P(ExivMessages, AWarningOfTheExifLibraryGoesToTheProcessLogNotTheErrorOutput)
{
    QTemporaryDir dir;
    TLogCapture log;
    const QString file = JpegWithOddExifEntry(dir.filePath(QStringLiteral("odd.jpg")));
    TStderrCapture err;
    GetParam().second(file);
    const QByteArray errText = err.Release();
    // Exactly one message: a reader that parses the block twice, or whose messages are not routed,
    // fails here.
    EXPECT_EQ(log.Count(QStringLiteral("Exiv2: Directory Image, entry 0x0112 has unknown Exif (TIFF) type 99")), 1)
        << qPrintable(log.Text());
    EXPECT_FALSE(errText.contains("unknown Exif")) << errText.constData();
}

// The last argument builds the test names from the first of each pair, so these must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Readers, ExivMessages,
    ::testing::Values(std::pair<const char*, TExifReaderCall>{"thumbnail",
                                                              [](const QString& file) {
                                                                  QImage out;
                                                                  // Asking for the stored thumbnail makes the loader
                                                                  // look into the Exif block. There is none in it, so
                                                                  // the call still succeeds by scaling the picture.
                                                                  EXPECT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(
                                                                      file, 32, 32, true, out));
                                                              }},
                      std::pair<const char*, TExifReaderCall>{"exif",
                                                              [](const QString& file) {
                                                                  EXPECT_TRUE(TSourceExifData::LoadFromGraphic(file));
                                                              }}),
    [](const auto& info) { return std::string(info.param.first); });

TEST_F(BitmapCodecs, TheDecoderListGoesToTheLog)
{
    TLogFile::GlobalOpen(tmp.path(), TLogLevel::Debug, 0, QStringLiteral("Lumacraft test"), false);
    TCustomBitmapCodecWIC::ListWICcodecs();
    // Closed before the files are read, so that the complete list is on disk.
    TLogFile::GlobalClose();
    QString log;
    for (const QString& f : QDir(tmp.path()).entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(QDir(tmp.path()).filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        log += QString::fromUtf8(file.readAll());
    }
    const qsizetype start = log.indexOf(QStringLiteral("ImagingFactory: supported codec: START"));
    const qsizetype end = log.indexOf(QStringLiteral("ImagingFactory: supported codec: END"));
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    // Limits the checks to the text between the two markers, so other log lines naming the same
    // extensions can't satisfy them.
    const QString body = log.mid(start, end - start);
    EXPECT_TRUE(body.contains(QStringLiteral("libjpeg-turbo (.jpg,.jpeg,.jpe) - manufacturer: libjpeg-turbo")));
    EXPECT_TRUE(body.contains(QStringLiteral(".nef,.dng")));
    EXPECT_TRUE(body.contains(QStringLiteral(".png")));
}

TEST_F(BitmapCodecs, APictureTooLargeToHoldIsOutOfMemoryNotBroken)
{
    // 34,000 pixels are far below the pixel limit, so this isn't that refusal: the full decode
    // raises an exception where the limit returns false.
    Save(path("wide.png"), Plain(17000, 2, Qt::red), "PNG");
    QImage out;
    try {
        TBitmapCodecManager::LoadFromFile(path("wide.png"), out);
        FAIL() << "no exception";
    } catch (const EImgTooBig& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Not enough memory to load image ") + path("wide.png"));
    }
    // The same file fits once reduced: 17000 to 1700 is a tenth, and 2 rows become 0.2, raised to
    // 1.
    EXPECT_TRUE(TBitmapCodecManager::LoadThumbnailFromFile(path("wide.png"), 1700, 100, false, out));
    EXPECT_EQ(out.size(), QSize(1700, 1)) << "a reduced decode of it still works";
}
