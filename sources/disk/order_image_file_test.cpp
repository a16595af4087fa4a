/*
 * Runs TOrderImageFile on small pictures written to a temporary folder, plus a few stored sample
 * files, and judges the results by size and by colour. Flat colours tell which source a bitmap
 * came from, such as a red stored thumbnail in a blue picture, and four-coloured quadrants show
 * whether it was turned or mirrored. Most tests write a file, wrap it with picture() and decode it
 * through Load(). The request sizes are chosen to reach a particular branch of LoadBitmap(), so
 * changing one can move a test to another path.
 */
#include "sources/disk/order_image_file.h"

#include "foundation/texts/exceptions.h"
#include "order/testsupport/order_test_main_frame.h"
#include "platform/graphics/bitmap.h"
#include "sources/disk/kvfs_folder_disk.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace PictureFixtures;

namespace {

class OrderImageFile : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    // TOrderImageFile holds mutexes and can be neither copied nor moved; returning it by value
    // works because the object is built directly in the caller's variable.
    TOrderImageFile picture(const QString& file) const { return TOrderImageFile("root:\\" + file, path(file)); }
    // A width of 0 asks for the whole picture, undiminished.
    static QImage Load(TOrderImageFile& img, int w, int h, TOrderBitmapMode mode = obm_sizeMax)
    {
        TBitmapSurface s;
        img.LoadBitmap(s, w, h, mode);
        return s.Image();
    }
    // The colour near a corner, 0 top-left to 3 bottom-right.
    static QRgb Corner(const QImage& img, int corner)
    {
        // Samples at a quarter and three quarters of each side, the middle of a quadrant and away
        // from blended edges: for 120 x 80 that is x 30 or 90 and y 20 or 60.
        const int x = (corner % 2) ? img.width() * 3 / 4 : img.width() / 4;
        const int y = (corner / 2) ? img.height() * 3 / 4 : img.height() / 4;
        return img.pixel(x, y);
    }
    static bool Near(QRgb a, QRgb b)
    {
        // JPEG shifts colours a little; 40 per channel absorbs that and still keeps the pure test
        // colours, 255 apart, distinct.
        return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
               && std::abs(qBlue(a) - qBlue(b)) < 40;
    }

    QTemporaryDir tmp;
    TOrderTestMainFrame main;
};

}  // namespace

TEST_F(OrderImageFile, LabelsComeFromTheIdAndOddExtensionsAreNone)
{
    // The id and the path carry different file names, so a label taken from the path would show.
    TOrderImageFile a(QStringLiteral("root:\\DCIM\\Holiday.Photo.JPG"), path("x.jpg"));
    EXPECT_EQ(a.ImageLabel(), QStringLiteral("Holiday.Photo"));
    EXPECT_EQ(a.ImageLabelWithExtension(), QStringLiteral("Holiday.Photo.JPG"));
    EXPECT_EQ(a.ImageUnicID(), path("x.jpg"));
    EXPECT_EQ(a.GetPhysicalPath(), path("x.jpg"));
    TOrderImageFile b(QStringLiteral("root:\\scan.jp g"), path("y"));
    EXPECT_EQ(b.ImageLabelWithExtension(), b.ImageLabel()) << "a blank after the dot: no extension";
}

// Each tag's stored picture is the upright one turned the other way; every
// one must come back upright, and the size is given as shown.
TEST_F(OrderImageFile, EveryOrientationComesOutUpright)
{
    const QImage upright = Quadrants(120, 80);
    for (int tag = 1; tag <= 8; ++tag) {
        // The inverse of the upright transform gives what a camera would have stored. For tags 5
        // to 8 that is an 80 x 120 picture, yet the size below must still read 120 x 80.
        const QImage stored = upright.transformed(TExifOrientation::FromTag(tag).UprightTransform().inverted());
        const QString file = QStringLiteral("o%1.jpg").arg(tag);
        JpegWithExif(path(file), stored, {tag, {}, {}, {}, {}});
        TOrderImageFile img = picture(file);
        EXPECT_EQ(img.ImageSize(), QSizeF(120, 80)) << tag;
        // 0 x 0 goes through the full decode, 60 x 40 through the reduced one, where the box has
        // to be swapped for quarter turns.
        for (auto [w, h] : {std::pair{0, 0}, std::pair{60, 40}}) {
            const QImage out = Load(img, w, h);
            // A wrong shape ends the test here, before the corners are compared.
            ASSERT_EQ(out.width() > out.height(), true) << tag << " " << w;
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(Near(Corner(out, c), Corner(upright, c))) << "tag " << tag << " corner " << c << " w " << w;
        }
    }
}

TEST_F(OrderImageFile, SmallRequestsTakeTheStoredThumbnailUnderTheSizeRule)
{
    // Main picture blue 1600x1200; stored thumbnail red 200x100.
    JpegWithExif(path("t.jpg"), Plain(1600, 1200, Qt::blue), {0, Plain(200, 100, Qt::red), {}, {}, {}});
    TOrderImageFile img = picture("t.jpg");
    struct Case
    {
        int w, h;
        bool thumb;
        QSize size;
    };
    // 199 x 150 fits the 4:3 picture as about 199 x 149, under the limit on both sides, and the
    // 200 x 100 thumbnail is wider but lower, so it stays. At 200 the limit is reached and the
    // picture is decoded. 150 x 100 fits as about 133 x 100; the thumbnail is as high, not higher,
    // and stays.
    for (const Case& c : {Case{199, 150, true, {200, 100}}, Case{200, 150, false, {200, 150}},
                          Case{150, 100, true, {200, 100}}}) {
        const QImage out = Load(img, c.w, c.h);
        EXPECT_EQ(out.size(), c.size) << c.w;
        EXPECT_TRUE(Near(out.pixel(5, 5), c.thumb ? qRgb(255, 0, 0) : qRgb(0, 0, 255))) << c.w;
    }
}

TEST_F(OrderImageFile, AThumbnailLargerOrSmallerOnBothSidesIsReplacedByAScaledDecode)
{
    JpegWithExif(path("big.jpg"), Plain(1600, 1200, Qt::blue), {0, Plain(190, 150, Qt::red), {}, {}, {}});
    JpegWithExif(path("small.jpg"), Plain(1600, 1200, Qt::blue), {0, Plain(40, 20, Qt::red), {}, {}, {}});
    for (const char* file : {"big.jpg", "small.jpg"}) {
        TOrderImageFile img = picture(QString::fromLatin1(file));
        // 190 x 150 exceeds 100 x 75 on both sides and 40 x 20 falls short on both, so both files
        // must come back blue and at exactly the size asked for.
        const QImage out = Load(img, 100, 75);
        EXPECT_EQ(out.size(), QSize(100, 75)) << file;
        EXPECT_TRUE(Near(out.pixel(5, 5), qRgb(0, 0, 255))) << file;
    }
}

TEST_F(OrderImageFile, ARequestLargerThanThePictureNeverUpscales)
{
    Save(path("p.png"), Plain(90, 60, Qt::green), "PNG");
    TOrderImageFile img = picture("p.png");
    // The box is cut to 90 x 60, which equals the picture and takes the full decode.
    EXPECT_EQ(Load(img, 1000, 1000).size(), QSize(90, 60));
    EXPECT_EQ(Load(img, 45, 45).size(), QSize(45, 30));
    const QImage crop = Load(img, 45, 45, obm_sizeMinForCrop);
    EXPECT_EQ(crop.height(), 45) << "covers the request";
    // Covering a 45 x 45 box takes 45 x 90 / 60 = 67.5 pixels of width; the bound allows rounding
    // either way.
    EXPECT_GE(crop.width(), 67);
}

// Past 320:1 the short side of a 160 box rounds to no pixel at all, which the
// decoder took for no limit: the whole strip came back.
TEST_F(OrderImageFile, AVeryLongPictureKeepsOnePixelAndStaysInsideItsBox)
{
    struct Case {
        const char* file;
        const char* format;
        QSize picture;
        int w, h;
        QSize expected;
    };
    // The short sides work out at 160 x 10 / 6400 = 0.25, 160 x 10 / 3210 = 0.498, 120 x 10 / 3300
    // = 0.36 and 300 x 10 / 6700 = 0.45, and would all round to 0. The 300 box lies above the
    // thumbnail limit, the others below it, so both ways through decodeReduced() are covered.
    const Case cases[] = {
        {"wide.jpg", "JPG", {6400, 10}, 160, 160, {160, 1}},
        {"wide321.jpg", "JPG", {3210, 10}, 160, 160, {160, 1}},
        {"tall.png", "PNG", {10, 3300}, 120, 120, {1, 120}},
        {"tall-big.png", "PNG", {10, 6700}, 300, 300, {1, 300}},
    };
    for (const Case& c : cases) {
        Save(path(QString::fromLatin1(c.file)), Plain(c.picture.width(), c.picture.height(), Qt::green), c.format);
        TOrderImageFile img = picture(QString::fromLatin1(c.file));
        const QImage out = Load(img, c.w, c.h);
        EXPECT_EQ(out.size(), c.expected) << c.file;
        EXPECT_TRUE(Near(out.pixel(0, 0), qRgb(0, 255, 0))) << c.file;
    }
}

// The decoders' fixtures (whole files libjpeg-turbo only warns about or
// cannot read) through the file picture, as the lists and the order load them.
TEST_F(OrderImageFile, WholeJpegsOtherReadersOpenLoadAtEverySize)
{
    // Read from the source tree through a path fixed at build time, not from the temporary folder.
    const QDir data(QStringLiteral(LC_SOURCE_DIR "/sources/decoding/testdata"));
    for (const char* name : {"stray-byte-before-dqt.jpg", "junk-before-first-marker.jpg", "junk-after-scan.jpg",
                             "cmyk-2x2-1x1.jpg"}) {
        SCOPED_TRACE(name);
        TOrderImageFile img(QStringLiteral("root:\\") + QLatin1String(name), data.filePath(QLatin1String(name)));
        EXPECT_EQ(img.ImageSize(), QSizeF(96, 64));
        // The three requests reach the full decode, the reduced decode and a box larger than the
        // picture, which is cut to 96 x 64 and decoded in full.
        for (const auto& [w, h, expected] : {std::tuple{0, 0, QSize(96, 64)}, std::tuple{48, 48, QSize(48, 32)},
                                             std::tuple{300, 300, QSize(96, 64)}}) {
            const QImage out = Load(img, w, h);
            EXPECT_EQ(out.size(), expected) << w;
            EXPECT_TRUE(Near(Corner(out, 0), qRgb(255, 0, 0))) << w;
            EXPECT_TRUE(Near(Corner(out, 3), qRgb(255, 255, 0))) << w;
        }
    }
}

TEST_F(OrderImageFile, BrokenFilesAreListedAndShownAsBrokenNeverFatal)
{
    // Three ways to be broken: a JPEG that ends early, bytes that are no picture, and an empty
    // file. The good one proves that its neighbours do not spoil it.
    TruncatedJpeg(path("cut.jpg"), 400, 300);
    Touch(path("garbage.jpg"), QByteArray(2000, 'z'));
    Touch(path("empty.png"), QByteArray());
    Save(path("good.jpg"), Plain(40, 30, Qt::blue), "JPG");
    auto folder = std::make_shared<TKVfsFolderDisk>(&main, nullptr, QStringLiteral("root:"), tmp.path());
    auto e = folder->Images();
    int listed = 0, broken = 0;
    while (e->MoveNext()) {
        TOrderImagePtr img = e->TakeCurrent();
        ++listed;
        auto bmp = main.BitmapCache(img.get(), 100, 100, obm_sizeMax);
        try {
            // A retry request is no verdict on the picture and is swallowed; the outcome is read
            // from ErrorImage() below.
            bmp->IsBitmapLoaded(nullptr, nullptr, true);
        } catch (const ETaskRetry&) {
        }
        if (img->ErrorImage() == &main.NotFound())
            ++broken;
        else
            EXPECT_EQ(img->ImageLabel(), QStringLiteral("good"));
        // Emptied while img still exists, since the picture is destroyed at the end of each round.
        main.Cache().ClearAll();
    }
    EXPECT_EQ(listed, 4);
    EXPECT_EQ(broken, 3);
    TOrderImageFile cut = picture("cut.jpg");
    // The cut file has to fail on loading; the garbage below fails as early as the size.
    EXPECT_THROW(Load(cut, 100, 100), EImgNotSupported);
    TOrderImageFile garbage = picture("garbage.jpg");
    EXPECT_THROW(garbage.ImageSize(), EImgNotSupported);
}

TEST_F(OrderImageFile, DateComesFromTheCaptureDateThenTheOtherExifDateThenTheFile)
{
    const QDateTime original(QDate(2020, 5, 1), QTime(10, 0));
    const QDateTime digitized(QDate(2021, 6, 2), QTime(11, 0));
    const QDateTime mainDate(QDate(2022, 7, 3), QTime(12, 0));
    // After the tag and the empty thumbnail come the capture, digitizing and main dates. All three
    // differ, so a date taken from the wrong field shows.
    JpegWithExif(path("orig.jpg"), Plain(20, 20, Qt::red), {1, {}, original, digitized, mainDate});
    JpegWithExif(path("dig.jpg"), Plain(20, 20, Qt::red), {1, {}, {}, digitized, mainDate});
    JpegWithExif(path("main.jpg"), Plain(20, 20, Qt::red), {1, {}, {}, {}, mainDate});
    Save(path("none.png"), Plain(20, 20, Qt::red), "PNG");
    struct Case
    {
        const char* file;
        QDateTime date;
        bool exif;
    };
    // The flag is true for the capture date alone: the digitizing and main dates are used as the
    // date but do not count as an Exif date.
    for (const Case& c : {Case{"orig.jpg", original, true}, Case{"dig.jpg", digitized, false},
                          Case{"main.jpg", mainDate, false},
                          Case{"none.png", QFileInfo(path("none.png")).lastModified(), false}}) {
        TOrderImageFile img = picture(QString::fromLatin1(c.file));
        EXPECT_EQ(img.ImageDate(), c.date) << c.file;
        EXPECT_EQ(img.hasExifDate(), c.exif) << c.file;
    }
}

TEST_F(OrderImageFile, CopyingFromAVanishedMediumIsAnEjectedMedium)
{
    Save(path("c.jpg"), Plain(20, 20, Qt::red), "JPG");
    TOrderImageFile img = picture("c.jpg");
    img.CopyToFile(path("copy.jpg"));
    EXPECT_EQ(QFileInfo(path("copy.jpg")).size(), QFileInfo(path("c.jpg")).size());
    // Removing the file stands for a pulled medium: the read fails and must surface as
    // EMediaEjected.
    QFile::remove(path("c.jpg"));
    EXPECT_THROW(img.CopyToFile(path("copy2.jpg")), EMediaEjected);
    // The source is read whole before the target is opened, so not even an empty file is left.
    EXPECT_FALSE(QFile::exists(path("copy2.jpg")));
}

TEST_F(OrderImageFile, ClearingTheCacheRereadsSizeAndExif)
{
    Save(path("s.png"), Plain(30, 20, Qt::red), "PNG");
    TOrderImageFile img = picture("s.png");
    EXPECT_EQ(img.ImageSize(), QSizeF(30, 20));
    // Same path, other size: the old answer below shows that the size is kept, and the one after
    // clearing that it is read again.
    Save(path("s.png"), Plain(10, 40, Qt::red), "PNG");
    EXPECT_EQ(img.ImageSize(), QSizeF(30, 20)) << "read once";
    img.ClearImageDataCache();
    EXPECT_EQ(img.ImageSize(), QSizeF(10, 40));
}
