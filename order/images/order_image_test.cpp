/*
 * Tests the defaults a source picture gets from its base class, using TStubPicture with a chosen
 * id and, where pixels or Exif matter, a JPEG written into a temporary folder. Tables of cases
 * check values derived from ids and Exif tags. The error tests call the load-error hooks directly
 * and then run a failing load through the real cache; the later ones cover copying, streams, the
 * Exif date of sent files and parents. Each test gets a new fixture with its own folder and main
 * window.
 */
#include "order/images/order_image.h"

#include "foundation/tools/jfif_check.h"
#include "order/images/testsupport/picture_fixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace {

class OrderImage : public ::testing::Test
{
protected:
    QString Jpeg(const QString& name, int w, int h, int orientation = 0, int dpi = 0, const QDateTime& taken = {})
    {
        return WriteTestJpeg(dir.filePath(name), w, h, orientation, dpi, taken);
    }

    // Order matters: main's initialiser uses dir, and members are destroyed in reverse, so main is
    // gone before the folder is removed.
    QTemporaryDir dir;
    TPictureMainFrame main{dir.filePath(QStringLiteral("tmp"))};
};

TEST_F(OrderImage, LabelsAndSortPathsFollowTheId)
{
    struct Case { const char* id; const char* label; const char* ext; const char* with; const char* without; const char* sub; };
    // In the second id j_g is not taken for an extension: the extension is empty, the label keeps
    // the whole name and the forms with and without extension are equal.
    const Case cases[] = {
        {R"(D:\DCIM\100ABC\IMG_0001.JPG)", "IMG_0001", ".JPG", "IMG_0001.JPG", "IMG_0001", R"(D:\DCIM\100ABC)"},
        {R"(root:\usb\holiday.j_g)", "holiday.j_g", "", "holiday.j_g", "holiday.j_g", R"(root:\usb)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TStubPicture img(QString::fromUtf8(c.id));
        EXPECT_EQ(img.ImageLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(img.ImageExtension(), QString::fromUtf8(c.ext));
        EXPECT_EQ(img.ImageLabelWithExtension(), QString::fromUtf8(c.with));
        EXPECT_EQ(img.ImageLabelWithoutExtension(), QString::fromUtf8(c.without));
        EXPECT_EQ(img.ImageSubPathForSort(), QString::fromUtf8(c.sub));
        EXPECT_EQ(img.ImageLabelForSort(), img.ImageLabel());
        EXPECT_EQ(img.ImagePathForSort(), img.ImageID());
        EXPECT_EQ(img.ImageUnicID(), img.ImageID());
        EXPECT_EQ(img.ImageData(), QString());
        // The stub shows the RTTI name TOrderImagePhysicalFile, not its C++ class name.
        EXPECT_EQ(img.DebugLabel(), QStringLiteral("TOrderImagePhysicalFile(") + img.ImageID() + QLatin1Char(')'));
    }
}

TEST_F(OrderImage, MarkerFiles)
{
    struct Case { const char* id; bool mrk; bool autoPrint; };
    // The first two file names are alike; one folder level more is enough to lose the auto-print
    // role while the file stays a marker.
    const Case cases[] = {
        {R"(E:\MISC\AUTPRINT.MRK)", true, true},
        {R"(E:\DCIM\MISC\AUTPRINT.MRK)", true, false},
        {R"(E:\DCIM\IMG_0001.JPG)", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        TStubPicture img(QString::fromUtf8(c.id));
        EXPECT_EQ(img.IsFileMrk(), c.mrk);
        EXPECT_EQ(img.IsAutoPrintMrk(), c.autoPrint);
    }
}

TEST_F(OrderImage, OrientationResolutionAndSizeFromTheFilesExif)
{
    struct Case { int orientation; int dpi; float full; int base; bool mirrored; double widthMm; };
    // Widths follow pixels * 25.4 / dpi: 254 mm at 300 dpi, and 793.75 mm at the 96 dpi used when
    // the file gives none. A turn by 90 degrees does not swap the sides, so tags 5 and 6 still
    // measure the 3000 pixels.
    const Case cases[] = {
        {0, 0, 0, 0, false, 3000 * 25.4 / 96},
        {6, 300, 90, 90, false, 254},
        {3, 0, 180, 180, false, 3000 * 25.4 / 96},
        {8, 0, 270, 270, false, 3000 * 25.4 / 96},
        // Mirrored tags keep their rotation and say they flip.
        {5, 0, 90, 90, true, 3000 * 25.4 / 96},
        {2, 0, 0, 0, true, 3000 * 25.4 / 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const QString path = Jpeg(QStringLiteral("o%1.jpg").arg(c.orientation), 3000, 20, c.orientation, c.dpi);
        TStubPicture img(QStringLiteral("root:\\o.jpg"), path);
        EXPECT_FLOAT_EQ(img.ImageOrientationFull(), c.full);
        EXPECT_EQ(img.ImageOrientationBase(), c.base);
        EXPECT_FLOAT_EQ(img.ImageOrientationWisp(), 0);
        EXPECT_EQ(img.ImageOrientationMirrored(), c.mirrored);
        EXPECT_FLOAT_EQ(img.DpiX(), c.dpi > 0 ? float(c.dpi) : 96.0F);
        EXPECT_NEAR(img.ImageSizeMm().width(), c.widthMm, 1e-3);
    }
}

TEST_F(OrderImage, ValidityAndReadinessFollowTheErrorPicture)
{
    TStubPicture img(QStringLiteral("root:\\a.jpg"));
    img.SetSize(QSizeF(40, 30));
    EXPECT_TRUE(img.IsImageValid());
    EXPECT_TRUE(img.IsImageSizeReady());
    EXPECT_TRUE(img.IsImageReadyToUse());
    EXPECT_TRUE(img.IsImageValidOrBroken());
    EXPECT_FALSE(img.IsImageTessarine());
    EXPECT_FALSE(img.IsImageScrap());
    EXPECT_EQ(img.GetImageCacheRef(), &img);

    // EInOutError is no out-of-memory failure, so the not-found picture is chosen and
    // IsImageTooBig stays false.
    EXPECT_TRUE(img.onBitmapLoadError(&main, EInOutError(QStringLiteral("gone"))));
    EXPECT_FALSE(img.IsImageValid());
    EXPECT_FALSE(img.IsImageSizeReady());
    EXPECT_FALSE(img.IsImageReadyToUse());
    EXPECT_TRUE(img.IsImageValidOrBroken());
    EXPECT_FALSE(img.IsImageTooBig(&main));
    EXPECT_EQ(img.GetImageCacheRef(), &main.NotFound());

    img.onBitmapLoadErrorClear(&main);
    EXPECT_TRUE(img.IsImageValid());
    EXPECT_TRUE(img.onBitmapLoadError(&main, EImgTooBig(QStringLiteral("big"))));
    EXPECT_TRUE(img.IsImageTooBig(&main));
    EXPECT_EQ(img.GetImageCacheRef(), &main.TooBig());
    img.ClearImageDataCache();
    EXPECT_TRUE(img.IsImageValid());
    EXPECT_EQ(img.GetImageCacheRef(), &img);
}

// Through the real cache: a load that runs out of memory leaves the
// picture invalid and its entries are those of the too-big picture.
TEST_F(OrderImage, FailedLoadThroughTheCacheShowsTheReplacement)
{
    const QString path = Jpeg(QStringLiteral("a.jpg"), 40, 30);
    TStubPicture img(QStringLiteral("root:\\a.jpg"), path);
    main.TooBig().SetSize(QSizeF(40, 30));
    img.fail = TStubPicture::TFail::outOfMemory;
    auto bmp = main.BitmapCache(&img, 20, 20, obm_sizeMax);
    // The forced build ends without a bitmap: the asker is told to come again.
    EXPECT_THROW(bmp->IsBitmapLoaded(nullptr, nullptr, true), ETaskRetry);
    EXPECT_EQ(img.loads, 1);
    EXPECT_FALSE(img.IsImageValid());
    EXPECT_TRUE(img.IsImageTooBig(&main));
    // The failed picture now hands the cache its replacement, so asking through img and asking for
    // the too-big picture itself must give the same entry.
    auto again = main.BitmapCache(&img, 20, 20, obm_sizeMax);
    EXPECT_EQ(again, main.BitmapCache(&main.TooBig(), 20, 20, obm_sizeMax));
    EXPECT_TRUE(main.Cache().Contains({&main.TooBig(), 20, 20, obm_sizeMax}));
    img.CacheInvalidate(nullptr);
    EXPECT_TRUE(img.IsImageValid());
}

TEST_F(OrderImage, BitmapBuildFitsOrCoversTheAskedBox)
{
    const QString path = Jpeg(QStringLiteral("wide.jpg"), 400, 200);
    TStubPicture img(QStringLiteral("root:\\wide.jpg"), path);
    // The source is 2:1. Fitting is limited by the width, 100 / 2 = 50 high; covering is limited
    // by the height, 100 * 2 = 200 wide.
    EXPECT_EQ(img.ImageSizeForMax(100, 100, obm_sizeMax), QSizeF(100, 50));
    EXPECT_EQ(img.ImageSizeForMax(100, 100, obm_sizeMinForCrop), QSizeF(200, 100));

    // Debug mode makes the build run its logging lines too.
    main.SetDebugMode(true);
    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    img.onAsyncBitmapBuild(&main, 100, 100, obm_sizeMax, surface, bitmap);
    ASSERT_TRUE(surface);
    EXPECT_FALSE(bitmap);
    EXPECT_EQ(surface->Width(), 100);
    EXPECT_EQ(surface->Height(), 50);

    // A failed load leaves the surface for the cache to free and raises.
    img.fail = TStubPicture::TFail::broken;
    // Emptied first, so the surface found after the throw can only come from the failed call.
    surface.reset();
    EXPECT_THROW(img.onAsyncBitmapBuild(&main, 100, 100, obm_sizeMax, surface, bitmap), EInOutError);
    EXPECT_TRUE(surface);
}

// Plays both targets at once: the one TempFilePath overrides the function of either interface, and
// ZipAdd and FileAdd append to the same list, so added shows the calls in order.
class TRecordingTarget final : public IPrintOrderZipper, public IPrintOrderCdBurner
{
public:
    explicit TRecordingTarget(QString folder) : fFolder(std::move(folder)) {}
    QString TempFilePath(const QString& name) override { return fFolder + QLatin1Char('/') + name; }
    void ZipAdd(const QString& path, const QString& nameInZip) override { added.push_back({path, nameInZip}); }
    void FileAdd(const QString& path, const QString& nameOnDisc) override { added.push_back({path, nameOnDisc}); }
    void ImageToSave(TOrderImageBase*, QString&, QString&, QString&) override {}
    qint32 ProgressPercent() override { return 0; }

    std::vector<std::pair<QString, QString>> added;

private:
    QString fFolder;
};

TEST_F(OrderImage, ArchiveAndDiscGetACopyOfTheFileUnderItsName)
{
    const QString path = Jpeg(QStringLiteral("a.jpg"), 40, 30);
    TStubPicture img(QStringLiteral("root:\\a.jpg"), path);
    // The target only composes paths and CopyToFile writes there, so the folder has to exist
    // beforehand.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("work")));
    TRecordingTarget target(dir.filePath(QStringLiteral("work")));
    img.AddToZipper(target, QStringLiteral("IMG-1.jpg"));
    img.AddToCdBurner(target, QStringLiteral("IMG-2.jpg"));
    ASSERT_EQ(target.added.size(), 2U);
    EXPECT_EQ(target.added[0].second, QStringLiteral("IMG-1.jpg"));
    EXPECT_EQ(target.added[1].second, QStringLiteral("IMG-2.jpg"));
    for (const auto& [file, name] : target.added) {
        QFile a(file), b(path);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
}

TEST_F(OrderImage, OpenForReadWithoutStreamRaises)
{
    TStubPicture img(QStringLiteral("root:\\a.jpg"));
    EXPECT_EQ(MessageOf([&] { img.OpenForRead(); }), QStringLiteral("TOrderImageBase.OpenForRead: not implemented"));
}

TEST_F(OrderImage, SentFileGetsTheExifDateOnlyWhenTheOrderPrintsDates)
{
    const QDateTime taken(QDate(2024, 7, 14), QTime(10, 30, 0));
    const QString source = Jpeg(QStringLiteral("src.jpg"), 40, 30, 6, 0, taken);
    TStubPicture img(QStringLiteral("root:\\src.jpg"), source);
    // With a date known to be present, the order's format alone decides the outcome.
    ASSERT_TRUE(img.hasExifDate());
    struct Case { TPrintDateFormat fmt; bool written; };
    for (const Case c : {Case{pdWithout, false}, Case{pdWithDate, true}, Case{pdWithDateTime, true}}) {
        SCOPED_TRACE(int(c.fmt));
        main.GetOrder()->SetPrintDateFormat(c.fmt);
        // A new file without a date per case, so a date read back was written by this call.
        const QString sent = Jpeg(QStringLiteral("sent%1.jpg").arg(int(c.fmt)), 40, 30);
        img.SaveExifDataToFile(&main, sent);
        const auto exif = TImageExif::Read(sent);
        // No Exif block and a different date both count as not written.
        EXPECT_EQ(exif.has_value() && exif->DateTimeOriginal == taken, c.written);
        EXPECT_TRUE(TJFIFchecker::IsImageOk(sent));
    }
    // A file that is no picture: logged, not raised.
    const QString bad = dir.filePath(QStringLiteral("bad.jpg"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a jpeg");
    // Closing flushes the text to disk before the call reads the file.
    f.close();
    // The loop left the format at pdWithDateTime, so the call gets as far as the writing; with
    // pdWithout it would return early and prove nothing.
    EXPECT_NO_THROW(img.SaveExifDataToFile(&main, bad));
}

// A null result means the parent is accepted, be it a real order or null.
TEST_F(OrderImage, AcceptsAnyParentAndKeepsNone)
{
    TStubPicture img(QStringLiteral("root:\\a.jpg"));
    TPrintOrder other(&main);
    EXPECT_EQ(img.SetParent(&other), nullptr);
    EXPECT_EQ(img.SetParent(nullptr), nullptr);
}

} // namespace
