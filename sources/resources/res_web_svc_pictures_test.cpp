/*
 * Checks the laboratory's pictures from three sides: the makers registered with the photo book,
 * cached files drawn or reported ready, and missing files, which are fetched on a worker queue but
 * not on the main thread. Cache folders lie in a temporary folder, and the fetch runs against a
 * simulated laboratory. Tests that change process-wide makers or loader state put them back before
 * they end.
 */
#include "sources/resources/res_web_svc_pictures.h"

#include "sources/resources/res_scrap_root.h"

#include "catalog/pictures/picture_load_ctx.h"
#include "foundation/tasks/worker_queue.h"
#include "labservice/contract/records.h"
#include "order/pages/album_page.h"
#include "order/pages/album_size.h"
#include "order/testsupport/order_test_main_frame.h"
#include "order/workflow/album_builder.h"
#include "platform/graphics/bitmap.h"
#include "sources/testsupport/picture_fixtures.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace {

class ResWebSvcPictures : public ::testing::Test
{
protected:
    void SetUp() override { main.BlankConfig().fVisualsPath = tmp.path() + QStringLiteral("/visuals"); }

    QTemporaryDir tmp;
    TOrderTestMainFrame main;
};

// A minimal vignette record; the caller passes on its ownership.
std::unique_ptr<Vignette2> vignetteOf(qint32 id)
{
    auto v = std::make_unique<Vignette2>();
    v->SetVignetteId(id);
    return v;
}

TEST_F(ResWebSvcPictures, ThePhotoBookTakesItsCoverAndBackgroundPicturesFromTheVisuals)
{
    RegisterPhotoBookVignetteMakers();
    TAlbumSize size(300, 200);
    std::vector<std::unique_ptr<FondAlbum2>> backgrounds;
    for (qint32 id : {4, 7}) {
        backgrounds.push_back(std::make_unique<FondAlbum2>());
        backgrounds.back()->SetId(id);
    }
    // Only the first background, id 4, gets a picture; the second stays bare to cover the case
    // without one.
    backgrounds.front()->SetImage(vignetteOf(531));
    size.SetBackgrounds(std::move(backgrounds));
    TOwnerList<TBgAlbumData>& bgs = size.getBgAlbumDataList(&main);
    ASSERT_EQ(bgs.Count(), 2);
    auto* bg = dynamic_cast<TResWebSvcVignetteBg*>(bgs[0]->Image());
    ASSERT_TRUE(bg) << "a background vignette";
    // The vignette's id is used for the picture, not the background's own id, 4.
    EXPECT_EQ(bg->VignetteId(), 531);
    EXPECT_EQ(bg->GetPhysicalPath(), tmp.path() + QStringLiteral("/visuals/531.jpg"));
    // The background keeps its place in the list even though its maker returned nothing.
    EXPECT_EQ(bgs[1]->Image(), nullptr) << "a background without picture";

    CouleurMatiere2 linen;
    linen.SetId(5201);
    linen.SetImage(vignetteOf(522));
    TCoverAlbumData cover(&main, &linen);
    ASSERT_TRUE(cover.Image());
    // The name is compared exactly, because a cast to this class would accept the background
    // subclass as well.
    EXPECT_EQ(cover.Image()->ClassName(), QStringLiteral("TResWebSvcVignette"));
    EXPECT_EQ(static_cast<TResWebSvcVignette*>(cover.Image())->VignetteId(), 522);
    CouleurMatiere2 bare;
    bare.SetId(5202);
    EXPECT_EQ(TCoverAlbumData(&main, &bare).Image(), nullptr);

    // The makers are static and would otherwise stay registered for the tests that follow.
    TCoverAlbumData::SetPictureMaker({});
    TAlbumSize::SetBgPictureMaker({});
}

TEST_F(ResWebSvcPictures, ACachedBackgroundVignetteIsDrawnThroughTheBitmapCache)
{
    TResWebSvcVignetteBg bg(&main, 531);
    EXPECT_EQ(bg.GetPhysicalPath(), tmp.path() + QStringLiteral("/visuals/531.jpg"));
    EXPECT_EQ(bg.DebugLabel(), QStringLiteral("TResWebSvcVignetteBg(531)"));
    // No file yet, so the size is not ready; the same object answers differently once the file is
    // saved below.
    EXPECT_FALSE(bg.IsImageSizeReady());
    QDir().mkpath(tmp.path() + QStringLiteral("/visuals"));
    Plain(80, 60, Qt::blue).save(bg.GetPhysicalPath(), "JPG");
    EXPECT_TRUE(bg.IsImageSizeReady());

    auto bmp = main.BitmapCache(&bg, 40, 40, obm_sizeMax);
    ASSERT_TRUE(bmp->IsBitmapLoaded(nullptr, nullptr, true));
    const QImage out = bmp->BitmapSurface()->Data().Image();
    // 80 by 60 is halved to fit 40 by 40, giving 40 by 30, whose centre is (20, 15).
    EXPECT_EQ(out.size(), QSize(40, 30));
    const QRgb centre = out.pixel(20, 15);
    // JPEG is lossy, so the colour is checked within bounds and not for an exact blue.
    EXPECT_LT(qRed(centre), 40);
    EXPECT_GT(qBlue(centre), 200);
    EXPECT_FALSE(bg.GetExifData());
}

TEST_F(ResWebSvcPictures, AMissingVignetteIsNotFetchedOnTheMainThreadAndShowsBroken)
{
    TResWebSvcVignette v(&main, 999);
    auto bmp = main.BitmapCache(&v, 40, 40, obm_sizeMax);
    // A retry request is an accepted outcome here; what counts is that no file appears and the
    // picture is not valid.
    try {
        bmp->IsBitmapLoaded(nullptr, nullptr, true);
    } catch (const ETaskRetry&) {
    }
    EXPECT_FALSE(QFileInfo::exists(v.GetPhysicalPath()));
    EXPECT_FALSE(v.IsImageValid());
}

TEST_F(ResWebSvcPictures, AMissingVignetteIsFetchedOverTheTransferOnAWorkerQueue)
{
    TLabSimFixture lab;
    // The laboratory must offer its pictures before the worker asks for one.
    lab.PublishResources();
    Photographe2 shop;
    shop.SetServeurFtpForUpdate(lab.Address());
    shop.SetProtoFtpForUpdate(QStringLiteral("HTTP"));
    shop.SetLoginFtpForUpdate(QString::fromUtf8(TLabSimFixture::kLogin));
    shop.SetPasswordFtpForUpdate(QString::fromUtf8(TLabSimFixture::kPassword));
    main.SetPhotographer(&shop);
    // Loader state is static: cleared here so that earlier tests do not affect the transfer, and
    // again at the end for later ones.
    TBaseLoadCtx::ModesReset();

    TResWebSvcVignette v(&main, 501);
    {
        auto worker = TThreadTaskQueue::Create(nullptr, &main, QStringLiteral("Bitmap Queue"));
        // The call has to run on the worker's thread, since the fetch looks up the queue of the
        // thread it is on. The picture is captured by reference and outlives the worker.
        worker->AddCall([&] { v.fileAccessPrepare(); });
        // Waits for the fetch; without it the file could be read before it has been written.
        worker->waitEnd();
    }
    QFile expected(lab.ShopPath(QStringLiteral("pictures/print_glossy.png")));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    QFile fetched(v.GetPhysicalPath());
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    // The cache file ends in .jpg although the source is a PNG. Equal bytes show that the download
    // is stored unchanged, not converted.
    EXPECT_EQ(fetched.readAll(), expected.readAll());
    EXPECT_TRUE(v.IsImageSizeReady());
    // The shop is a local object and the main frame outlives it, so the pointer is taken back
    // first.
    main.SetPhotographer(nullptr);
    TBaseLoadCtx::ModesReset();
}

TEST_F(ResWebSvcPictures, AScrapPictureSaysSoAndIsReadyOnlyWithItsFile)
{
    const QString path = tmp.path() + QStringLiteral("/star.png");
    // Built directly with an id and a path, without the scrap root.
    TResScrapImage scrap(QStringLiteral("scrap:\\star.png"), path);
    EXPECT_TRUE(scrap.IsImageScrap());
    EXPECT_FALSE(scrap.IsImageSizeReady());
    Plain(10, 10, Qt::red).save(path, "PNG");
    EXPECT_TRUE(scrap.IsImageSizeReady());
    // The label carries neither the "scrap:" prefix nor the backslash.
    EXPECT_EQ(scrap.ImageLabelWithExtension(), QStringLiteral("star.png"));
}

TEST_F(ResWebSvcPictures, TheHiddenScrapRootResolvesPlainNamesBeforeTheirFileExists)
{
    main.BlankConfig().fScrapPath = tmp.path() + QStringLiteral("/scraps");
    auto root = std::make_shared<TKVfsFolderResScrapRoot>(&main, QStringLiteral("scrap:"));
    EXPECT_FALSE(root->IsVisible());
    // Nothing is ever saved under this name: the lookup checks the form of the name, not the disk.
    TOrderImagePtr img = root->ImageFind(QStringLiteral("star.png"), {}, {});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->ImageID(), QStringLiteral("scrap:\\star.png"));
    EXPECT_TRUE(img->IsImageScrap());
    EXPECT_EQ(dynamic_cast<TResScrapImage&>(*img).GetPhysicalPath(), tmp.path() + QStringLiteral("/scraps/star.png"));
    // In turn: an empty name, a step up, a backslash separator, an absolute path and a subfolder.
    // All must be refused, or a name could lead out of the cache folder.
    for (const char* bad : {"", "../star.png", "a\\b.png", "/etc/passwd", "sub/star.png"})
        EXPECT_FALSE(root->ImageFind(QString::fromLatin1(bad), {}, {})) << bad;
    // The scrap cache is one flat folder, so making a subfolder raises.
    EXPECT_THROW(root->newSubFolder(QStringLiteral("x")), Exception);
}

} // namespace
