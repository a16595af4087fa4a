/*
 * Tests the top picture root against a temporary folder tree, a fake mount table and a test main
 * frame, so known folders and drives come from the test and not from the machine. The fixture only
 * fixes the paths; a test saves the pictures it needs, inserts its drives, sets the use mode and
 * then calls makeRoot, which takes the mode and the table as they are at that moment. Tests that
 * look at drives call refreshNow on the new root first. Two helpers read the result: subIds gives
 * the composed sources, listed gives what a walk shows.
 */
#include "sources/root/kvfs_folder_root.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "order/testsupport/order_test_main_frame.h"
#include "platform/graphics/bitmap.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/resources/res_exe_pictures.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <thread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace {

// The folders a station keeps, all under one temporary folder.
class TRootConfig : public TBlankConfigInfo
{
public:
    QString CalcTessarinePath() override { return fTessarinePath; }
    QString CalcDemoImagePath() override { return fDemoPath; }
    QString CalcFrontPrintImgWithDate() override { return fInternalResPath + "/ImgWithDate.jpg"; }
    QString CalcFrontPrintImgWithDateTime() override { return fInternalResPath + "/ImgWithDateTime.jpg"; }
    QString CalcFrontPrintImgWithoutDate() override { return fInternalResPath + "/ImgWithoutDate.jpg"; }
    // An id without an entry gives an empty path, and the placeholder is then drawn from the
    // built-in picture.
    QString GetOverridableResPath(const QString& resId) override { return fOverrides.value(resId); }

    QString fTessarinePath;
    QString fDemoPath;
    QMap<QString, QString> fOverrides;
};

class TRootTestFrame : public TOrderTestMainFrame
{
public:
    // Read while a root is built, so it must be set before makeRoot. Changing it afterwards
    // neither adds sources to an existing root nor removes them.
    bool IsKiosk() override { return kiosk; }
    bool kiosk = false;
};

// A source made elsewhere, as the social-network and device layers give one.
class TStandInRoot : public TKVfsFolderMergeRoot, public IKVfsRootFolder
{
public:
    TStandInRoot(IMainFrame* main, const QString& id) : TKVfsFolderMergeRoot(main, id, id, 0) {}
    // The root finds this through a cast to IKVfsRootFolder; a plain merge root would be skipped
    // by the readiness check.
    bool IsReadyToUse() override { return ready; }
    // Counts the calls, so a test can tell one call from none or several.
    void SessionClear() override { ++sessionClears; }
    bool ready = true;
    int sessionClears = 0;
};

class FolderRoot : public ::testing::Test
{
protected:
    // Sets paths only and creates no folder. A source whose folder a test never fills therefore
    // stays without pictures, which several tests rely on.
    FolderRoot()
    {
        cfg.fInternalResPath = path("internalRes");
        cfg.fScrapPath = path("scrap");
        cfg.fTessarinePath = path("gallery");
        cfg.fDemoPath = path("demo");
        main.SetConfig(&cfg);
        known.desktop = path("home/Desktop");
        known.downloads = path("home/Downloads");
        known.picturesMy = path("home/Pictures");
        known.picturesShared = path("public/Pictures");
        known.documentsMy = path("home/Documents");
        known.documentsShared = path("public/Documents");
    }

    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    // The table and the known folders are overwritten here, so the options a test passes in can
    // vary only the factories.
    std::shared_ptr<TKVfsFolderRoot> makeRoot(TKVfsFolderRoot::TOptions options = {})
    {
        options.mountTable = table;
        options.knownFolders = known;
        return TKVfsFolderRoot::Create(&main, path("ImagesCache"), std::move(options));
    }
    // Asks for the sub-folders by index until null comes back, which also gives the sources
    // without pictures. The walk data carries state between the calls and has to be given back
    // once the loop ends.
    static QStringList subIds(IKVfsFolder& root)
    {
        QStringList ids;
        TKVfsWalkData data;
        for (int i = 0;; ++i) {
            IKVfsFolderPtr f = root.FolderByIndice(i, data);
            if (!f)
                break;
            ids << f->folderId();
        }
        root.FolderByIndiceFreeData(data);
        return ids;
    }
    // Goes through the enumerator instead, which shows single drives in place of root: and leaves
    // out sources with nothing to show. Comparing it with subIds separates what exists from what
    // is offered.
    static QStringList listed(IKVfsFolder& root)
    {
        QStringList ids;
        for (auto e = root.Folders(); e->MoveNext();)
            ids << e->Current()->folderId();
        return ids;
    }

    // Declared first and so destroyed last, after the objects that hold paths into it.
    QTemporaryDir tmp;
    // The frame gets a plain pointer to this configuration, so it is declared before the frame and
    // outlives it.
    TRootConfig cfg;
    TRootTestFrame main;
    TKVfsKnownFolders known;
    std::shared_ptr<TFakeMountTable> table = std::make_shared<TFakeMountTable>();
};

} // namespace

// The ids are compared as a whole list, so a source in the wrong place fails as surely as a
// missing one. The name becomes part of the test's name, for which googletest wants letters and
// digits only.
struct TCompositionCase {
    const char* name;
    bool kiosk;
    QStringList ids;
};

class FolderRootComposition : public FolderRoot, public ::testing::WithParamInterface<TCompositionCase>
{
};

// Both factories are given in both modes, so the absence of wpd: on the desktop shows that the
// mode decides and not the lack of a factory.
TEST_P(FolderRootComposition, SourcesInTheirOrderForTheUseMode)
{
    const TCompositionCase& c = GetParam();
    main.kiosk = c.kiosk;
    TKVfsFolderRoot::TOptions o;
    o.socialRoot = [](IMainFrame* m, IKVfsRoot&) { return std::make_shared<TStandInRoot>(m, "facebook:"); };
    std::shared_ptr<TKVfsWinDrivesRoot> drivesSeen;
    // Runs inside makeRoot, while the captured local is alive. Outside the kiosk modes it is not
    // called and drivesSeen stays null.
    o.devicesRoot = [&](IMainFrame* m, const std::shared_ptr<TKVfsWinDrivesRoot>& drives) {
        drivesSeen = drives;
        return std::make_shared<TStandInRoot>(m, "wpd:");
    };
    auto root = makeRoot(o);
    EXPECT_EQ(subIds(*root), c.ids);
    EXPECT_EQ(root->folderId(), QString());
    EXPECT_TRUE(root->DrivesRootAvailable());
    EXPECT_EQ(root->DrivesRoot()->folderId(), QStringLiteral("root:"));
    EXPECT_EQ(root->DrivesAltAvailable(), c.kiosk);
    EXPECT_EQ(bool(drivesSeen), c.kiosk) << "the devices root is given the drives root";
    if (drivesSeen) {
        // Must be the same object as the one the root publishes, not a second drives root of the
        // same id.
        EXPECT_EQ(drivesSeen, root->DrivesRoot());
    }
    EXPECT_EQ(bool(root->FolderTessarine()), c.kiosk);
    ASSERT_TRUE(root->FolderDemo());
    EXPECT_EQ(root->FolderDemo()->folderLabel(), QStringLiteral("Demo Images"));
    EXPECT_EQ(root->ImageCachePath(), path("ImagesCache"));
}

// The kiosk list drops the four home-folder sources and gains gallery: and wpd:, so eleven entries
// become nine. The sources common to both keep their relative order.
INSTANTIATE_TEST_SUITE_P(
    Modes, FolderRootComposition,
    ::testing::Values(TCompositionCase{"Desktop",
                                       false,
                                       {"bt:", "facebook:", "demo:", "desktop:", "pictures:", "documents:",
                                        "download:", "root:", "extern:", "kzo:", "scrap:"}},
                      TCompositionCase{"Kiosk",
                                       true,
                                       {"bt:", "facebook:", "gallery:", "demo:", "root:", "wpd:", "extern:", "kzo:",
                                        "scrap:"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Depends on the process-wide factories being empty as well, which is why the test that registers
// them clears them again.
TEST_F(FolderRoot, SourcesNotBuiltYetAreLeftOut)
{
    main.kiosk = true;
    auto root = makeRoot();
    EXPECT_EQ(subIds(*root), QStringList({"bt:", "gallery:", "demo:", "root:", "extern:", "kzo:", "scrap:"}));
    EXPECT_FALSE(root->DrivesAltAvailable());
    EXPECT_FALSE(root->DrivesAlt());
}

// The home folder, the stick and the fixed disk each get a picture, because an empty one would be
// missing from the listing for that reason alone.
TEST_F(FolderRoot, ListingShowsTheDrivesThemselvesAndOnlySourcesWithPictures)
{
    Save(path("home/Pictures/trip/a.jpg"), Plain(8, 6, Qt::red), "JPG");
    Save(path("stick/DCIM/p.jpg"), Plain(8, 6, Qt::blue), "JPG");
    Save(path("fixed/p.jpg"), Plain(8, 6, Qt::blue), "JPG");
    table->insert(path("stick"), "HOLIDAY", "1234");
    table->insert(path("fixed"), "DATA", "5678", 2, "ata", false, "ext4");
    auto root = makeRoot();
    root->refreshNow();
    const QStringList all = listed(*root);
    EXPECT_FALSE(all.contains("root:")) << all.join(',').toStdString();
    EXPECT_TRUE(all.contains("root:\\" + path("stick")));
    EXPECT_TRUE(all.contains("root:\\" + path("fixed"))) << "outside the kiosk modes every drive shows";
    // These sources are part of the composition but have nothing to list here.
    for (const char* hidden : {"extern:", "kzo:", "scrap:", "bt:"})
        EXPECT_FALSE(all.contains(hidden)) << hidden;

    main.kiosk = true;
    // The first root keeps the old table, so the kiosk root gets a fresh one with the same two
    // drives. Only the use mode differs between the two halves.
    table = std::make_shared<TFakeMountTable>();
    table->insert(path("stick"), "HOLIDAY", "1234");
    table->insert(path("fixed"), "DATA", "5678", 2, "ata", false, "ext4");
    auto kiosk = makeRoot();
    kiosk->refreshNow();
    const QStringList removable = listed(*kiosk);
    EXPECT_TRUE(removable.contains("root:\\" + path("stick")));
    EXPECT_FALSE(removable.contains("root:\\" + path("fixed"))) << "kiosk: removable drives only";
}

// The pictures are saved after the root was made and asked once, so a cached first answer would
// fail here.
TEST_F(FolderRoot, GalleryAndDemoAreAvailableOnlyWithPictures)
{
    main.kiosk = true;
    auto root = makeRoot();
    EXPECT_FALSE(root->FolderTessarineAvailable());
    EXPECT_FALSE(root->FolderDemoAvailable());
    Save(path("gallery/a.jpg"), Plain(8, 6, Qt::red), "JPG");
    Save(path("demo/d.jpg"), Plain(8, 6, Qt::red), "JPG");
    EXPECT_TRUE(root->FolderTessarineAvailable());
    EXPECT_TRUE(root->FolderDemoAvailable());
    main.kiosk = false;
    // The gallery folder still holds its picture; the answer changes because this root was built
    // without the gallery source.
    EXPECT_FALSE(makeRoot()->FolderTessarineAvailable()) << "no gallery outside the kiosk modes";
}

// Covers the whole life of a placeholder: made on request, the same object on a second request,
// and its extracted file removed with the root.
TEST_F(FolderRoot, PlaceholdersAreMadeOnceAndDrawnFromTheBuiltInPictures)
{
    auto root = makeRoot();
    TOrderImageBase* broken = root->ImageNotFound();
    ASSERT_TRUE(broken);
    EXPECT_EQ(root->ImageNotFound(), broken);
    TOrderImageBase* big = root->ImageTooBig();
    EXPECT_NE(big, broken);
    EXPECT_TRUE(broken->IsImageValidOrBroken());
    EXPECT_FALSE(broken->IsImageValid());
    // The expected size is read from the built-in resource, so replacing that picture does not
    // break the test.
    EXPECT_EQ(broken->GetImageSize(), QSizeF(QImageReader(QStringLiteral(":/res/filebroken")).size()));
    EXPECT_FALSE(broken->onBitmapLoadError(&main, std::runtime_error("x"))) << "never a placeholder of its own";
    const QString file = path("internalRes/filebroken.jpg");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(path("internalRes/filetoobig.jpg")));
    // Destroys the placeholders too, so broken and big must not be used after this line.
    root.reset();
    EXPECT_FALSE(QFile::exists(file)) << "the extracted file goes with its picture";
}

// A picture of 10 by 10 tells the override from the built-in one by its size. The file belongs to
// the installation and not to the root, so destroying the root must leave it in place.
TEST_F(FolderRoot, AnInstallationFileOverridesThePlaceholderAndIsKept)
{
    const QString own = Save(path("station/filebroken.jpg"), Plain(10, 10, Qt::green), "JPG");
    cfg.fOverrides["filebroken"] = own;
    auto root = makeRoot();
    EXPECT_EQ(root->ImageNotFound()->GetImageSize(), QSizeF(10, 10));
    root.reset();
    EXPECT_TRUE(QFile::exists(own));
}

TEST_F(FolderRoot, PlaceholdersAskedFromManyThreadsAreOneObject)
{
    auto root = makeRoot();
    // Sized before the threads start, so the elements do not move and each thread writes only its
    // own. The results are read after all the joins.
    std::vector<TOrderImageBase*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = root->ImageTooBig(); });
    for (auto& t : threads)
        t.join();
    for (TOrderImageBase* s : seen)
        EXPECT_EQ(s, seen[0]);
}

TEST_F(FolderRoot, FrontPrintSamplesAreTheDataFolderFiles)
{
    auto root = makeRoot();
    // Only this one of the three samples is saved, so the others show what a missing file gives.
    Save(path("internalRes/ImgWithDate.jpg"), Plain(12, 8, Qt::red), "JPG");
    TOrderImageBase* withDate = root->FrontPrintImgWithDate();
    EXPECT_EQ(root->FrontPrintImgWithDate(), withDate);
    EXPECT_EQ(dynamic_cast<TOrderImageFile&>(*withDate).GetPhysicalPath(), path("internalRes/ImgWithDate.jpg"));
    EXPECT_EQ(withDate->GetImageSize(), QSizeF(12, 8));
    // Not valid although its file exists: a sample is for showing and does not count as a
    // customer's picture.
    EXPECT_FALSE(withDate->IsImageValid());
    EXPECT_TRUE(dynamic_cast<TImageFileResource&>(*withDate).Exists());
    // A missing file still gives an object and not null; Exists tells the difference.
    EXPECT_FALSE(dynamic_cast<TImageFileResource&>(*root->FrontPrintImgWithoutDate()).Exists());
    EXPECT_NE(root->FrontPrintImgWithDateTime(), withDate);
}

// Goes through ids that resolve and ids that fail in different ways. In both cases the result must
// be non-null and carry the id that was asked for, so the order keeps its reference.
TEST_F(FolderRoot, ReloadFindsTheStoredPicturesAndStandsInForTheMissingOnes)
{
    TLogCapture log;
    Save(path("home/Pictures/trip/a.jpg"), Plain(8, 6, Qt::red), "JPG");
    Save(path("demo/d.jpg"), Plain(8, 6, Qt::red), "JPG");
    auto root = makeRoot();
    struct TReload {
        QString id;
        bool found;
    };
    // The first two ids resolve. The others fail on a missing file in a known folder, a drive that
    // is not mounted, an unknown source and a path that climbs out of its source with "..".
    for (const TReload& r : {TReload{"pictures:\\my\\trip\\a.jpg", true}, TReload{"demo:\\d.jpg", true},
                             TReload{"pictures:\\my\\trip\\gone.jpg", false},
                             TReload{"root:\\/media/pulled\\DCIM\\p.jpg", false},
                             TReload{"nosuchsource:\\x.jpg", false}, TReload{"demo:\\..\\..\\etc\\passwd", false}}) {
        SCOPED_TRACE(r.id.toStdString());
        TOrderImagePtr img = root->OrderImageReload(r.id, "label", "medium A");
        ASSERT_TRUE(img);
        EXPECT_EQ(img->ImageID(), r.id);
        EXPECT_EQ(img->IsImageValid(), r.found);
        if (r.found)
            continue;
        auto* missing = dynamic_cast<TOrderImageNotFound*>(img.get());
        ASSERT_TRUE(missing);
        EXPECT_EQ(missing->ImageLabel(), "label");
        EXPECT_EQ(missing->ImageData(), "medium A");
        EXPECT_EQ(missing->GetImageCacheRef(), root->ImageNotFound()) << "the order shows the placeholder";
        EXPECT_EQ(missing->GetImageSize(), root->ImageNotFound()->GetImageSize());
        EXPECT_FALSE(missing->ExifData());
        EXPECT_TRUE(missing->ImageDate().isValid());
        TBitmapSurface surface;
        EXPECT_THROW(missing->LoadBitmap(surface, 10, 10, TOrderBitmapMode{}), ESystem);
        EXPECT_THROW(missing->CopyToFile(path("copy.jpg")), Exception);
        EXPECT_TRUE(log.Text().contains("TKVfsFolderRoot.OrderImageReload: image " + r.id
                                        + " not found (label: label, data: medium A)"));
    }
}

// Tells two lookups of the same picture apart: ImageFind alone leaves the hidden drive hidden,
// while OrderImageReload sets the flag that shows it again.
TEST_F(FolderRoot, ReloadShowsAgainADriveHiddenAtStartOnlyWhileItLooks)
{
    main.kiosk = true;
    Save(path("stick/DCIM/p.jpg"), Plain(8, 6, Qt::blue), "JPG");
    table->insert(path("stick"), "HOLIDAY", "1234");
    auto root = makeRoot();
    root->refreshNow();
    root->MarkStartupDrivesAsHidden();
    root->refreshNow();
    // Fetched by sub-id, because the listing no longer contains a hidden drive. The plain pointer
    // relies on the drives root keeping the folder alive.
    auto* drive = dynamic_cast<IKVfsRootDrive*>(
        std::dynamic_pointer_cast<TKVfsWinDrivesRoot>(root->DrivesRoot())->subFolderBySubId(path("stick")).get());
    ASSERT_TRUE(drive);
    EXPECT_TRUE(drive->IsDriveHidden());
    EXPECT_FALSE(listed(*root).contains("root:\\" + path("stick")));

    // The picture on a hidden drive is still found; hiding affects the listing and not the lookup.
    EXPECT_TRUE(root->ImageFind("root:\\" + path("stick") + "\\DCIM\\p.jpg", {}, {}));
    EXPECT_TRUE(drive->IsDriveHidden()) << "a plain lookup leaves the drive hidden";
    TOrderImagePtr img = root->OrderImageReload("root:\\" + path("stick") + "\\DCIM\\p.jpg", {}, {});
    EXPECT_TRUE(img->IsImageValid());
    EXPECT_FALSE(drive->IsDriveHidden()) << "a picture the stored order uses shows its drive again";
}

TEST_F(FolderRoot, StartupHidingAndItsUndo)
{
    main.kiosk = true;
    TLogCapture log;
    Save(path("stick/DCIM/p.jpg"), Plain(8, 6, Qt::blue), "JPG");
    // A folder without pictures makes the second drive one that the listing omits, and
    // MarkStartupDrivesAsHidden walks the listing.
    QDir().mkpath(path("empty"));
    table->insert(path("stick"), "HOLIDAY", "1234");
    table->insert(path("empty"), "BLANK", "9999", 2);
    auto root = makeRoot();
    root->refreshNow();
    // Both drives are taken before the hiding, so the checks afterwards read the state of the same
    // objects.
    auto drives = std::dynamic_pointer_cast<TKVfsWinDrivesRoot>(root->DrivesRoot());
    auto* stick = dynamic_cast<IKVfsRootDrive*>(drives->subFolderBySubId(path("stick")).get());
    auto* empty = dynamic_cast<IKVfsRootDrive*>(drives->subFolderBySubId(path("empty")).get());
    root->MarkStartupDrivesAsHidden();
    EXPECT_TRUE(stick->IsDriveHidden());
    EXPECT_FALSE(empty->IsDriveHidden()) << "a drive without pictures at start is not hidden";
    EXPECT_TRUE(log.Text().contains("Hide removeable drives detected at startup:"));
    EXPECT_TRUE(log.Text().contains(" - drive ")) << log.Text().toStdString();
    // Must reach the stick although it is no longer listed, which is why the root goes through its
    // drives roots for this.
    root->MarkStartupDrivesAsShown();
    root->refreshNow();
    EXPECT_FALSE(stick->IsDriveHidden());
    EXPECT_TRUE(listed(*root).contains("root:\\" + path("stick")));
}

TEST_F(FolderRoot, ScrapOfTheOrderIsItsOwnAndANewOneIsTheCallers)
{
    auto root = makeRoot();
    bool toFree = false;
    // Taken into a unique_ptr because the first call finds nothing in the order and makes a new
    // picture, which is then the caller's.
    std::unique_ptr<TOrderImageBase> fresh(root->ScrapImageLoad(main.GetOrder(), "star.png", toFree));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(toFree);
    EXPECT_EQ(fresh->ImageID(), "scrap:\\star.png") << "found before its file is fetched";

    // Remembered before the move; the picture lives on in the order's list, so the pointer stays
    // usable for the comparison.
    TOrderImageBase* used = fresh.get();
    main.GetOrder()->usedImagesList().Add(std::move(fresh));
    for (int i = 0; i < 2; ++i) {
        // Set to true before each call, so the check below proves that the call itself wrote
        // false. Asking twice shows that the order's picture is handed out again and not used up.
        toFree = true;
        EXPECT_EQ(root->ScrapImageLoad(main.GetOrder(), "star.png", toFree), used);
        EXPECT_FALSE(toFree);
    }
    // Without an order there is no used picture to look for, so the name goes straight to the
    // lookup. A name leading out of the scrap folder and an empty one both raise.
    EXPECT_THROW(root->ScrapImageLoad(nullptr, "../escape.png", toFree), ENotFound);
    EXPECT_THROW(root->ScrapImageLoad(nullptr, "", toFree), ENotFound);
}

TEST_F(FolderRoot, OsPathsBecomeVirtualPaths)
{
    Save(path("home/Pictures/trip/a.jpg"), Plain(8, 6, Qt::red), "JPG");
    Save(path("public/Documents/b.jpg"), Plain(8, 6, Qt::red), "JPG");
    Save(path("stick/DCIM/p.jpg"), Plain(8, 6, Qt::blue), "JPG");
    table->insert(path("stick"), "HOLIDAY", "1234");
    auto root = makeRoot();
    root->refreshNow();
    struct TPathCase {
        QString os;
        QString vpath;
    };
    // Covers a personal folder, a shared one, a drive and two paths that must find nothing.
    // PicturesX begins with the text of the Pictures folder but is not inside it, so a bare prefix
    // comparison would wrongly accept it.
    for (const TPathCase& c :
         {TPathCase{path("home/Pictures/trip/a.jpg"), "pictures:\\my\\trip\\a.jpg"},
          TPathCase{path("public/Documents/b.jpg"), "documents:\\shared\\b.jpg"},
          TPathCase{path("stick/DCIM/p.jpg"), "root:\\" + path("stick") + "\\DCIM\\p.jpg"},
          TPathCase{path("home/PicturesX/a.jpg"), ""}, TPathCase{"/nowhere/a.jpg", ""}}) {
        SCOPED_TRACE(c.os.toStdString());
        EXPECT_EQ(root->OSpathToVpath(c.os), c.vpath);
    }
    main.kiosk = true;
    // The file is still there; only the mode has changed, and with it the sources that could name
    // it.
    EXPECT_EQ(makeRoot()->OSpathToVpath(path("home/Pictures/trip/a.jpg")), "") << "no home folders in the kiosk modes";
}

TEST_F(FolderRoot, ReadinessAndSessionClearAskEverySource)
{
    TLogCapture log;
    std::shared_ptr<TStandInRoot> social;
    TKVfsFolderRoot::TOptions o;
    // The new source is kept in the test's variable and returned in one step, so the test can
    // later change the very object the root asks. The cache path can be checked this early because
    // the constructor sets it before any source is built.
    o.socialRoot = [&](IMainFrame* m, IKVfsRoot& r) {
        EXPECT_EQ(r.ImageCachePath(), path("ImagesCache")) << "made with the top root itself";
        return social = std::make_shared<TStandInRoot>(m, "facebook:");
    };
    auto root = makeRoot(o);
    EXPECT_TRUE(root->IsReadyToUse());
    EXPECT_TRUE(log.Text().contains("TKVfsFolderRoot.IsReadyToUse: all folders are ready to use"));
    // Changed after a positive answer, so a remembered result would fail the next check.
    social->ready = false;
    EXPECT_FALSE(root->IsReadyToUse());
    EXPECT_TRUE(log.Text().contains("TKVfsFolderRoot.IsReadyToUse: folder facebook: not ready to use"));
    root->SessionClear();
    EXPECT_EQ(social->sessionClears, 1);
}

// Passes no factories in the options, so whatever appears must come from the registered ones.
// Kiosk mode is needed because the devices factory is not used otherwise.
TEST_F(FolderRoot, ProcessWideFactoriesConnectSourcesBuiltElsewhere)
{
    main.kiosk = true;
    TKVfsFolderRoot::SetSocialRootFactory(
        [](IMainFrame* m, IKVfsRoot&) { return std::make_shared<TStandInRoot>(m, "facebook:"); });
    TKVfsFolderRoot::SetDevicesRootFactory(
        [](IMainFrame* m, const std::shared_ptr<TKVfsWinDrivesRoot>&) { return std::make_shared<TStandInRoot>(m, "wpd:"); });
    auto root = makeRoot();
    // Cleared after the root is built and before the checks. The root keeps its sources because
    // they exist already, and the tests that follow in the same process start without factories.
    TKVfsFolderRoot::SetSocialRootFactory({});
    TKVfsFolderRoot::SetDevicesRootFactory({});
    EXPECT_TRUE(subIds(*root).contains("facebook:"));
    EXPECT_TRUE(root->DrivesAltAvailable());
    // A root made after the clearing goes without the source, which shows that registration is
    // read at each build.
    EXPECT_FALSE(subIds(*makeRoot()).contains("facebook:"));
}

TEST_F(FolderRoot, ExternFilesAreNamedByTheirWholePath)
{
    // Lies outside the known folders and the drives, so only the extern: source can name it.
    const QString file = Save(path("outside/x.jpg"), Plain(8, 6, Qt::red), "JPG");
    auto root = makeRoot();
    TOrderImagePtr img = root->ExternFile(file);
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->ImageID().startsWith("extern:\\"));
    // The round trip through the id must lead back to the same file, since the id is what a stored
    // order keeps.
    TOrderImagePtr again = root->OrderImageReload(img->ImageID(), {}, {});
    EXPECT_TRUE(again->IsImageValid());
    EXPECT_EQ(dynamic_cast<TOrderImageFile&>(*again).GetPhysicalPath(), file);
}
