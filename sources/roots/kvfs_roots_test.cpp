/*
 * Tests the Bluetooth, cache, external, archive, demo and gallery roots against real files in a
 * temporary folder. A test typically saves small pictures, builds a root on the shared main frame
 * and looks pictures up by virtual id, comparing the id, label and disk path of what comes back.
 * Two small classes stand for a drive that can be hidden and for a root of such drives, so that
 * the cache fallback and the hidden state can be tested without a device.
 */
#include "sources/roots/kvfs_bluetooth_root.h"
#include "sources/roots/kvfs_cache_root.h"
#include "sources/roots/kvfs_extern_root.h"
#include "sources/roots/kvfs_station_roots.h"

#include "order/testsupport/order_test_main_frame.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace {

// Each test gets a new folder and main frame. The folder is declared first, so it is removed after
// the main frame has been destroyed.
class SourceRoots : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    QTemporaryDir tmp;
    TOrderTestMainFrame main;
};

// A drive that can be hidden.
class TTestDrive : public TKVfsFolderDisk, public IKVfsRootDrive
{
public:
    using TKVfsFolderDisk::TKVfsFolderDisk;
    QString GetDrivePhysicalPath() override { return fdiskPath; }
    bool IsDriveRemoveable() override { return true; }
    bool IsDriveReadOnly() override { return false; }
    bool IsDriveHidden() override { return hidden; }
    void SetDriveHidden(bool value) override { hidden = value; }
    // Public so that a test can set the starting state and read the result directly.
    bool hidden = false;
};

// The least a concrete drives root needs. It offers no images of its own, so a picture found
// through it comes from a sub-folder or from the cache.
class TTestDrivesRoot : public TKVfsDriveCacheRoot
{
public:
    using TKVfsDriveCacheRoot::TKVfsDriveCacheRoot;
    QString fmxStyle() const override { return {}; }
    bool HasImagesInSubFolders() override { return true; }
    TOrderImagePtr subImageBySubId(const QString&) override { return nullptr; }
    TOrderImagePtr SubImageByIndice(int) override { return nullptr; }
    TOrderImagePtr cacheImageCreate(const QString& cachePath, const QString& id, const QString& label,
                                    const QString& data) override
    {
        // The order changes here: the image takes the id first and the cache path last.
        return std::make_unique<TKVfsDriveCacheImage>(id, label, data, cachePath);
    }
};

}  // namespace

TEST_F(SourceRoots, CachePathsNestTheCleanedLevelsOfTheId)
{
    TKVfsCacheRoot cache(path("cache"), QStringLiteral("root:"));
    // The id has four pieces, root:, usb, DCIM and p.jpg, and each becomes one level below the
    // cache folder.
    const QString a = cache.idToCachePath(QStringLiteral("root:\\usb\\DCIM\\p.jpg"));
    EXPECT_EQ(a, cache.idToCachePath(QStringLiteral("root:\\\\usb\\DCIM\\\\p.jpg"))) << "doubled separators";
    ASSERT_TRUE(a.startsWith(path("cache") + "/"));
    const QStringList levels = a.mid(path("cache").size() + 1).split('/');
    ASSERT_EQ(levels.size(), 4);
    // The colon of root: must not survive in a folder name, while the plain name p.jpg below stays
    // as it is.
    EXPECT_FALSE(levels[0].contains(':'));
    EXPECT_EQ(levels[3], QStringLiteral("p.jpg"));
    EXPECT_EQ(cache.cacheId(), QStringLiteral("root:"));
}

TEST_F(SourceRoots, CachePathsOfHostileIdsStayInTheCache)
{
    TKVfsCacheRoot cache(path("cache"), QStringLiteral("root:"));
    // The ids mix parent steps, a lone dot and forward slashes inside a piece. Each must still
    // give a path below the cache folder, with no parent step left in it.
    for (const char* id : {"root:\\..\\..\\etc\\passwd", "..", "root:\\.\\x", "root:\\a/../../b"}) {
        const QString p = cache.idToCachePath(QString::fromLatin1(id));
        EXPECT_TRUE(p.startsWith(path("cache") + "/")) << id;
        EXPECT_FALSE(p.split('/').contains(QStringLiteral(".."))) << id;
    }
    // Two delimiters leave no level at all, so the result is empty and not the cache folder
    // itself.
    EXPECT_TRUE(cache.idToCachePath(QStringLiteral("\\\\")).isEmpty());
}

TEST_F(SourceRoots, ExternalIdsEncodeTheWholePathAndMapBack)
{
    struct Case
    {
        const char* path;
        const char* id;
    };
    // In the first case the colon becomes %3A%, each backslash %_% and the percent sign %%, so
    // 50%.jpg ends as 50%%.jpg. In the second each slash becomes %2F% and the space is kept.
    for (const Case& c : {Case{"C:\\photos\\50%.jpg", "extern:\\C%3A%%_%photos%_%50%%.jpg"},
                          Case{"/home/a b/p.jpg", "extern:\\%2F%home%2F%a b%2F%p.jpg"}}) {
        const QString p = QString::fromUtf8(c.path);
        EXPECT_EQ(TKVfsFolderExternRoot::imgPathToImgId(p), QString::fromUtf8(c.id));
        EXPECT_EQ(TKVfsFolderExternRoot::imgIdToImgPath(QString::fromUtf8(c.id)), p);
    }
    // An empty path has no id, and an escape that cannot be decoded raises an error instead of
    // passing through as plain text.
    EXPECT_ANY_THROW(TKVfsFolderExternRoot::imgPathToImgId(QString()));
    EXPECT_ANY_THROW(TKVfsFolderExternRoot::imgIdToImgPath(QStringLiteral("extern:\\%zz")));
}

TEST_F(SourceRoots, ExternalIdsResolveOnlyToPictureFilesByACleanAbsolutePath)
{
    Save(path("pics/p.jpg"), Plain(10, 10, Qt::red), "JPG");
    Touch(path("secret.txt"), "secret");
    auto root = std::make_shared<TKVfsFolderExternRoot>(&main);
    EXPECT_FALSE(root->IsVisible());
    EXPECT_EQ(root->FolderFind(QStringLiteral("x")), nullptr);
    EXPECT_THROW(root->newSubFolder(QStringLiteral("x")), Exception);

    const QString id = TKVfsFolderExternRoot::imgPathToImgId(path("pics/p.jpg"));
    // ImageFind takes the part below the root, so the prefix is cut off first; the image found
    // must carry the full id again.
    auto img = root->ImageFind(id.mid(QStringLiteral("extern:\\").size()), QStringLiteral("Stored"), {});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->ImageID(), id);
    EXPECT_EQ(img->ImageLabel(), QStringLiteral("Stored"));
    // No label is set on this image, so it shows the file name without its extension, and the sort
    // path is built from that same label.
    EXPECT_EQ(root->ExternImage(path("pics/p.jpg"))->ImageLabel(), QStringLiteral("p"));
    EXPECT_EQ(root->ExternImage(path("pics/p.jpg"))->ImagePathForSort(), QStringLiteral("extern:\\p"));

    // Each path fails for a different reason: a text file, a path with a parent step, a relative
    // path and a file that does not exist. The second would lead to the real picture if it were
    // resolved.
    for (const QString& hostile : {path("secret.txt"), path("pics/../pics/p.jpg"), QStringLiteral("pics/p.jpg"),
                                   path("pics/gone.jpg")}) {
        const QString rest = TKVfsFolderExternRoot::imgPathToImgId(hostile).mid(QStringLiteral("extern:\\").size());
        EXPECT_EQ(root->ImageFind(rest, {}, {}), nullptr) << hostile.toStdString();
    }
}

// An order from a customer's archive: the same ids, but only files the
// station keeps itself.
TEST_F(SourceRoots, ConfinedExternalIdsResolveInsideTheStationsFoldersOnly)
{
    main.BlankConfig().fTempPath = path("station-temp");
    Save(path("station-temp/ImagesCache/in.jpg"), Plain(10, 10, Qt::red), "JPG");
    Save(path("home/out.jpg"), Plain(10, 10, Qt::red), "JPG");
    // The link lies in a station folder by name but points to a file outside. It must be refused
    // while confined, so the containment test has to follow links.
    QFile::link(path("home/out.jpg"), path("station-temp/link.jpg"));
    auto root = std::make_shared<TKVfsFolderExternRoot>(&main);
    const auto find = [&](const QString& file) {
        return root->ImageFind(TKVfsFolderExternRoot::imgPathToImgId(file).mid(QStringLiteral("extern:\\").size()), {}, {});
    };
    // The outside picture appears with both settings, which shows that the confinement alone makes
    // the difference. The inside picture must be found either way.
    const struct {
        const char* file;
        bool confined, found;
    } cases[] = {
        {"station-temp/ImagesCache/in.jpg", true, true},  {"home/out.jpg", true, false},
        {"station-temp/link.jpg", true, false},           {"home/out.jpg", false, true},
        {"station-temp/ImagesCache/in.jpg", false, true},
    };
    for (const auto& c : cases) {
        // One root serves all cases, so a change of the flag must take effect at the next lookup.
        root->SetConfined(c.confined);
        EXPECT_EQ(find(path(QString::fromLatin1(c.file))) != nullptr, c.found) << c.file << " confined " << c.confined;
    }
}

TEST_F(SourceRoots, ArchivePicturesResolveInsideTheWorkFolderOnly)
{
    const QString work = path("work");
    // The work folder is set before the root is built below.
    main.BlankConfig().fZipperPath = work;
    Save(work + "/img_001.jpg", Plain(10, 10, Qt::red), "JPG");
    Save(path("outside.jpg"), Plain(10, 10, Qt::red), "JPG");
    QFile::link(path("outside.jpg"), work + "/link.jpg");
    auto root = std::make_shared<TKVfsFolderZipperRoot>(&main);
    EXPECT_FALSE(root->IsVisible());
    EXPECT_EQ(root->folderLabel(), QStringLiteral("KZO files"));

    auto img = root->ImageFind(QStringLiteral("img_001.jpg"), QString(), {});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->ImageID(), QStringLiteral("kzo:\\img_001.jpg"));
    EXPECT_EQ(img->ImageLabel(), QStringLiteral("img_001")) << "no stored label: the file name";
    EXPECT_EQ(img->ImageSubPathForSort(), QStringLiteral("kzo:"));
    EXPECT_EQ(root->ImageFind(QStringLiteral("img_001.jpg"), QStringLiteral("Beach"), {})->ImageLabel(),
              QStringLiteral("Beach"));
    EXPECT_TRUE(root->ImageFind(QStringLiteral("kzo:\\img_001.jpg"), {}, {})) << "the prefix may be repeated";

    const QString up = QStringLiteral("..\\") + QDir(work).relativeFilePath(path("outside.jpg")).replace('/', '\\');
    // The outside picture exists, and both the link and kzo:\..\outside.jpg lead to it, so these
    // two must be refused for where they lead. The last name has no file at all.
    for (const QString& hostile : {up, QStringLiteral("link.jpg"), QStringLiteral("kzo:\\..\\outside.jpg"),
                                   QStringLiteral("missing.jpg")})
        EXPECT_EQ(root->ImageFind(hostile, {}, {}), nullptr) << hostile.toStdString();
}

TEST_F(SourceRoots, DemoAndGalleryRootsAreAvailableOnlyWithPictures)
{
    // Just the gallery folder is made, so the two roots start from different states: an empty
    // folder and a missing one.
    QDir().mkpath(path("gallery"));
    auto gallery = std::make_shared<TKVfsFolderTessarineRoot>(&main, QStringLiteral("gallery:"), path("gallery"),
                                                              QStringLiteral("Photographer gallery"), 12);
    auto demo = std::make_shared<TKVfsFolderDemoRoot>(&main, QStringLiteral("demo:"), path("demo"),
                                                      QStringLiteral("Demo Images"), 12);
    EXPECT_FALSE(gallery->HasImagesInSubFolders()) << "exists, holds no picture";
    EXPECT_FALSE(demo->HasImagesInSubFolders()) << "does not exist";
    // The pictures arrive after both roots have already answered no, so that answer must not be
    // kept. The gallery's picture lies one level down, which makes the search go below the top
    // folder.
    Save(path("gallery/sub/g.jpg"), Plain(10, 10, Qt::red), "JPG");
    Save(path("demo/d.png"), Plain(10, 10, Qt::red), "PNG");
    EXPECT_TRUE(gallery->HasImagesInSubFolders());
    EXPECT_TRUE(demo->HasImagesInSubFolders());
    EXPECT_EQ(gallery->folderLabel(), QStringLiteral("Photographer gallery"));
    EXPECT_EQ(gallery->fmxIconIndex(), 12);
    EXPECT_TRUE(gallery->IsReadyToUse());

    auto g = gallery->ImageFind(QStringLiteral("sub\\g.jpg"), {}, {});
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->IsImageTessarine());
    // The type matters as well as the file: the gallery gives its own image class, and the demo
    // root below gives another that does not count as a gallery picture.
    EXPECT_TRUE(dynamic_cast<TImageTessarine*>(g.get()));
    auto d = demo->ImageFind(QStringLiteral("d.png"), {}, {});
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->IsImageTessarine());
    EXPECT_TRUE(dynamic_cast<TImageDemo*>(d.get()));
    // A sub-folder must keep the gallery's folder type.
    auto sub = gallery->FolderFind(QStringLiteral("sub"));
    ASSERT_TRUE(sub);
    EXPECT_TRUE(std::dynamic_pointer_cast<TKVfsFolderTessarine>(sub));
}

TEST_F(SourceRoots, APictureGoneFromItsDriveIsFoundInTheCache)
{
    auto root = std::make_shared<TTestDrivesRoot>(&main, path("cache"), QStringLiteral("root:"));
    auto drive = std::make_shared<TTestDrive>(&main, root.get(), QStringLiteral("usb"), path("stick"));
    root->subFolderAdd(drive);
    Save(path("stick/on.jpg"), Plain(10, 10, Qt::red), "JPG");
    // The cache file is placed by the same mapping the lookup uses, so the test does not depend on
    // how a level is cleaned.
    const QString cached = root->cacheRoot()->idToCachePath(QStringLiteral("root:\\usb\\gone.jpg"));
    Save(cached, Plain(10, 10, Qt::red), "JPG");

    auto on = root->ImageFind(QStringLiteral("usb\\on.jpg"), {}, {});
    ASSERT_TRUE(on);
    // This id is the disk path, so it tells which copy was used: the one on the drive here, the
    // one in the cache for the missing picture below.
    EXPECT_EQ(on->ImageUnicID(), path("stick/on.jpg"));
    auto gone = root->ImageFind(QStringLiteral("usb\\gone.jpg"), QStringLiteral("Label"), QStringLiteral("data"));
    ASSERT_TRUE(gone);
    // The cached copy keeps the id it had on the drive, together with the label and data passed to
    // the lookup.
    EXPECT_EQ(gone->ImageID(), QStringLiteral("root:\\usb\\gone.jpg"));
    EXPECT_EQ(gone->ImageUnicID(), cached);
    EXPECT_EQ(gone->ImageLabel(), QStringLiteral("Label"));
    EXPECT_EQ(gone->ImageData(), QStringLiteral("data"));
    // Neither the drive nor the cache holds this picture, so the fallback must end in null as
    // well.
    EXPECT_EQ(root->ImageFind(QStringLiteral("usb\\never.jpg"), {}, {}), nullptr);
    EXPECT_EQ(root->ImageFind(QStringLiteral("..\\..\\x.jpg"), {}, {}), nullptr);
}

TEST_F(SourceRoots, HiddenDrivesAreShownWhenAnOrderUsesThemOrAtTheEndOfStartUp)
{
    auto root = std::make_shared<TTestDrivesRoot>(&main, path("cache"), QStringLiteral("root:"));
    auto a = std::make_shared<TTestDrive>(&main, root.get(), QStringLiteral("a"), path("a"));
    auto b = std::make_shared<TTestDrive>(&main, root.get(), QStringLiteral("b"), path("b"));
    // A second drives root hangs below the first, so the walk has to pass the call on to reach the
    // drive c.
    auto nested = std::make_shared<TTestDrivesRoot>(&main, path("cache"), QStringLiteral("wpd:"));
    auto c = std::make_shared<TTestDrive>(&main, nested.get(), QStringLiteral("c"), path("c"));
    nested->subFolderAdd(c);
    root->subFolderAdd(a);
    root->subFolderAdd(b);
    root->subFolderAdd(nested);
    a->hidden = b->hidden = c->hidden = true;

    root->subFolderBySubId(QStringLiteral("a"));
    EXPECT_TRUE(a->hidden) << "browsing leaves it hidden";
    // The same lookup is made with the flag clear and then set, and only the second may show the
    // drive. The drive b is not looked up and has to stay hidden.
    root->StartDriveHiddenIfUsedRemove(true);
    root->subFolderBySubId(QStringLiteral("a"));
    EXPECT_FALSE(a->hidden);
    EXPECT_TRUE(b->hidden);
    // The flag is cleared again so that the walk alone can account for b and c being shown.
    root->StartDriveHiddenIfUsedRemove(false);

    root->MarkStartupDrivesAsShown();
    EXPECT_FALSE(b->hidden);
    EXPECT_FALSE(c->hidden) << "the nested root's drives too";
}

TEST_F(SourceRoots, BluetoothRootShowsOnceAPictureHasArrived)
{
    {
        // The main frame has no Bluetooth folder yet. A root reads the path when it is built, so a
        // new one is made after the path is set.
        TKVfsFolderBluetoothRoot unset(&main, QStringLiteral("bt:"));
        EXPECT_FALSE(unset.IsVisible()) << "no folder configured";
    }
    main.bluetoothPath = path("bt");
    auto root = std::make_shared<TKVfsFolderBluetoothRoot>(&main, QStringLiteral("bt:"));
    // The same root is asked three times as the folder fills, and its answer must follow the disk:
    // no folder, then a text file alone, then a picture.
    EXPECT_FALSE(root->IsVisible()) << "the folder does not exist yet";
    Touch(path("bt/notes.txt"));
    EXPECT_FALSE(root->IsVisible()) << "only files of other types";
    Save(path("bt/photo-1.jpg"), Plain(8, 6, Qt::green), "JPG");
    EXPECT_TRUE(root->IsVisible());
    EXPECT_EQ(root->folderLabel(), "Bluetooth");
    TOrderImagePtr img = root->ImageFind(QStringLiteral("photo-1.jpg"), {}, {});
    ASSERT_TRUE(img);
    EXPECT_TRUE(dynamic_cast<TImageBluetooth*>(img.get()));
    // The virtual id joins the root's id and the name with a backslash, while the second id is the
    // path on disk.
    EXPECT_EQ(img->GetImageID(), "bt:\\photo-1.jpg");
    EXPECT_EQ(img->GetImageUnicID(), path("bt/photo-1.jpg"));
    // A name that climbs out of the Bluetooth folder must give no image.
    EXPECT_FALSE(root->ImageFind(QStringLiteral("..\\outside.jpg"), {}, {}));
}
