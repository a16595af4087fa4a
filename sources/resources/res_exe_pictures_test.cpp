/*
 * Checks the life of resource pictures against a temporary folder: where the file comes from, how
 * it draws through the bitmap cache, and whether it is gone or kept once the object is destroyed.
 * The fixture points the internal-resources folder into the temporary one, and single tests add an
 * override or clear the folder before they build a picture.
 */
#include "sources/resources/res_exe_pictures.h"

#include "foundation/texts/exceptions.h"
#include "order/testsupport/order_test_main_frame.h"
#include "platform/graphics/bitmap.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace {

class ResExePictures : public ::testing::Test
{
protected:
    void SetUp() override { main.BlankConfig().fInternalResPath = tmp.path() + QStringLiteral("/res"); }

    // Draws into a 64 by 64 box through the cache and waits for the result; a null image comes
    // back when there is no surface, so the size checks then fail.
    QImage Drawn(TOrderImageBase& picture)
    {
        auto bmp = main.BitmapCache(&picture, 64, 64, obm_sizeMax);
        EXPECT_TRUE(bmp->IsBitmapLoaded(nullptr, nullptr, true));
        return bmp->BitmapSurface() ? bmp->BitmapSurface()->Data().Image() : QImage();
    }

    QTemporaryDir tmp;
    TOrderTestMainFrame main;
};

TEST_F(ResExePictures, APlaceholderIsExtractedDrawnAndDeletedWithTheObject)
{
    // Declared outside the loop so that the last path can be checked after its object has gone.
    QString path;
    for (const char* name : {"filebroken", "filetoobig"}) {
        TImageBroken broken(&main, QString::fromLatin1(name), QStringLiteral("jpg"));
        path = broken.GetPhysicalPath();
        EXPECT_EQ(path, tmp.path() + QStringLiteral("/res/") + QString::fromLatin1(name) + QStringLiteral(".jpg"));
        EXPECT_TRUE(broken.Exists());
        EXPECT_TRUE(broken.FileToDel());
        EXPECT_TRUE(broken.ImageID().isEmpty());
        EXPECT_FALSE(broken.IsImageValid());
        EXPECT_TRUE(broken.IsImageValidOrBroken());
        EXPECT_FALSE(broken.ExifData());
        EXPECT_EQ(broken.DebugLabel(), QStringLiteral("TImageBroken(") + QString::fromLatin1(name) + QLatin1Char(')'));
        const QImage out = Drawn(broken);
        // The whole box is filled, so both placeholders are square.
        EXPECT_EQ(out.size(), QSize(64, 64)) << name;
    }
    // Holds the path of "filetoobig", the second and last name; its destructor ran at the end of
    // the loop body.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ResExePictures, AnInstallationFileReplacesTheBuiltInPictureAndIsKept)
{
    const QString own = tmp.path() + QStringLiteral("/filebroken.png");
    ASSERT_TRUE(Plain(128, 64, Qt::red).save(own, "PNG"));
    // Must be set before the picture is made, as the constructor chooses the source once.
    main.BlankConfig().fResOverrides.insert(QStringLiteral("filebroken"), own);
    {
        TImageBroken broken(&main, QStringLiteral("filebroken"), QStringLiteral("jpg"));
        EXPECT_EQ(broken.GetPhysicalPath(), own);
        EXPECT_FALSE(broken.FileToDel());
        const QImage out = Drawn(broken);
        // 128 by 64 is halved to fit the box, giving 64 by 32; the pixel read next, (32, 16), is
        // its centre.
        EXPECT_EQ(out.size(), QSize(64, 32));
        EXPECT_GT(qRed(out.pixel(32, 16)), 200);
        // With an override nothing is written out of the resources.
        EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/res/filebroken.jpg")));
    }
    // The object is destroyed by now, and the file it did not extract is still there.
    EXPECT_TRUE(QFileInfo::exists(own));
}

TEST_F(ResExePictures, AnUndrawablePlaceholderReportsNoErrorOfItsOwn)
{
    const QString own = tmp.path() + QStringLiteral("/filebroken.jpg");
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Choosing an override looks at the path alone, so a file that is no picture is still taken.
    f.write("not a picture");
    f.close();
    main.BlankConfig().fResOverrides.insert(QStringLiteral("filebroken"), own);
    TImageBroken broken(&main, QStringLiteral("filebroken"), QStringLiteral("jpg"));
    // The handler is called directly, without drawing; false means that no error picture is put in
    // place.
    EXPECT_FALSE(broken.onBitmapLoadError(&main, Exception(QStringLiteral("bad"))));
    // A plain resource picture takes the not-found picture instead.
    TImageExeResource plain(&main, QStringLiteral("filetoobig"), QStringLiteral("jpg"));
    EXPECT_FALSE(plain.IsImageValidOrBroken());
    // Here the inherited handler answers true and sets the error picture checked next.
    EXPECT_TRUE(plain.onBitmapLoadError(&main, Exception(QStringLiteral("bad"))));
    EXPECT_EQ(plain.ErrorImage(), main.GetImgNotFound());
}

TEST_F(ResExePictures, AnUnknownResourceOrNoFolderIsAClearError)
{
    // The folder is still set at this point, so it is the unknown name that raises.
    EXPECT_THROW(TImageExeResource(&main, QStringLiteral("nosuchpicture"), QStringLiteral("jpg")), Exception);
    main.BlankConfig().fInternalResPath.clear();
    // A known name without an override needs the folder, and now there is none.
    EXPECT_THROW(TImageBroken(&main, QStringLiteral("filebroken"), QStringLiteral("jpg")), Exception);
}

TEST_F(ResExePictures, AFileResourceIsNamedByItsFileAndDrawnWhenItExists)
{
    const QString path = tmp.path() + QStringLiteral("/ImgWithDate.jpg");
    // Made before its file exists: the constructor only stores the path.
    TImageFileResource sample(path);
    EXPECT_EQ(sample.DebugLabel(), QStringLiteral("TImageFileResource(ImgWithDate.jpg)"));
    EXPECT_FALSE(sample.Exists());
    EXPECT_FALSE(sample.IsImageValid());
    EXPECT_TRUE(sample.ImageID().isEmpty());
    ASSERT_TRUE(Plain(128, 128, Qt::green).save(path, "JPG"));
    // The same object now finds the file, because existence is looked up on each call.
    EXPECT_TRUE(sample.Exists());
    EXPECT_FALSE(sample.ExifData());
    EXPECT_EQ(Drawn(sample).size(), QSize(64, 64));
    // The id is optional and is kept exactly as given, apart from the path.
    EXPECT_EQ(TImageFileResource(path, QStringLiteral("demo:\\x.jpg")).ImageID(), QStringLiteral("demo:\\x.jpg"));
}

} // namespace
