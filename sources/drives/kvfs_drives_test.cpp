/*
 * Checks how mounted file systems become drives, folders and pictures below a "root:" folder, and
 * how pictures of a removable medium get copied into a cache folder. A test writes picture files
 * into a temporary folder, announces that folder as a mount point, and calls refreshNow() on the
 * root, which is when the root takes the change over. Apart from the parser test and the loop
 * mount at the end, the mount table is a fake that the test edits by hand, so plugging, swapping
 * and pulling need no device. The tests with threads hold a copy in the middle, or refresh while
 * others read, to check that status, path and listing stay usable meanwhile.
 */
#include "sources/drives/kvfs_drives.h"

#include "foundation/texts/exceptions.h"
#include "order/testsupport/order_test_main_frame.h"
#include "platform/graphics/bitmap.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

using namespace PictureFixtures;

namespace {

// Shared ground of the drive tests. Each test gets its own temporary folder, which holds both the
// mock mount points and the cache, so no copy of one test is found by another.
class Drives : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }
    // The root gets the address of the fixture's frame and shares its mount table. A table
    // replaced after this call is not seen by a root already made.
    std::shared_ptr<TKVfsWinDrivesRoot> makeRoot(bool removableOnly)
    {
        return std::make_shared<TKVfsWinDrivesRoot>(&main, path("cache"), QStringLiteral("root:"), removableOnly,
                                                    table);
    }
    // Borrowed pointer: the folder passed in must stay held while it is used. Null when the folder
    // is not a drive.
    static TKVfsWinDrive* drive(const IKVfsFolderPtr& f) { return dynamic_cast<TKVfsWinDrive*>(f.get()); }
    // Walks the enumerator to its end and counts the entries that really yield a picture; a null
    // entry adds 0.
    static int countImages(IKVfsFolder& f)
    {
        int n = 0;
        for (auto e = f.Images(); e->MoveNext();)
            n += e->TakeCurrent() != nullptr;
        return n;
    }
    // A medium with n pictures in DCIM.
    QString stick(const QString& name, int n)
    {
        // Only files are written here. The folder becomes a drive once its path is inserted into
        // the table and the root has refreshed.
        const QString mp = path(name);
        for (int i = 0; i < n; ++i)
            Save(mp + QStringLiteral("/DCIM/p%1.jpg").arg(i), Plain(8, 6, Qt::blue), "JPG");
        return mp;
    }

    QTemporaryDir tmp;
    TOrderTestMainFrame main;
    // Held by shared pointer because the roots share it; the kiosk test puts a new one here for
    // each of its cases.
    std::shared_ptr<TFakeMountTable> table = std::make_shared<TFakeMountTable>();
};

}  // namespace

TEST(MountTable, ParsesEscapesFlagsAndTheSourceAfterTheSeparator)
{
    // Each line has its fields in the kernel's mountinfo order: device numbers, the folder
    // mounted, the mount point and its options, then after the lone "-" the type, source and file
    // system options. In the text \040 is the octal escape of a space, so "my\040stick" must come
    // out as "my stick".
    const QByteArray text = "36 35 8:17 / /media/my\\040stick rw,nosuid shared:1 - vfat /dev/sdb1 rw,fmask=0022\n"
                            "37 35 8:2 /var/lib/x /etc/hosts ro,relatime - ext4 /dev/sda2 rw\n"
                            "38 35 0:51 / /mnt/share rw - nfs4 srv:/export rw\n"
                            "garbage line\n";
    const std::vector<TMountEntry> e = TMountTableLinux::Parse(text);
    // Four lines go in and three entries come out: a line that does not parse is dropped without
    // spoiling the others.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].mountPoint, QStringLiteral("/media/my stick"));
    EXPECT_EQ(e[0].source, QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(e[0].fsType, QStringLiteral("vfat"));
    EXPECT_EQ(e[0].devMajor, 8u);
    EXPECT_EQ(e[0].devMinor, 17u);
    EXPECT_FALSE(e[0].readOnly);
    // The second line says "ro" among the mount's own options and "rw" among those of the file
    // system after the separator. Read-only must follow the first.
    EXPECT_TRUE(e[1].readOnly);
    EXPECT_TRUE(TKVfsWinDrivesRoot::IsCandidate(e[0]));
    // The folder mounted is /etc/hosts and not "/", so this mount shows a part of a file system
    // already mounted elsewhere.
    EXPECT_FALSE(TKVfsWinDrivesRoot::IsCandidate(e[1])) << "a bound folder is no medium";
    EXPECT_TRUE(e[2].isNetwork());
    EXPECT_TRUE(TKVfsWinDrivesRoot::IsCandidate(e[2]));
}

TEST_F(Drives, InsertShowsTheStickWithItsLabelAndItsPictures)
{
    const QString mp = stick("usb0", 3);
    auto root = makeRoot(true);
    table->insert(mp, "HOLIDAY", "12AB-34CD");
    // The tick starts at 0 and moves only with a refresh that found a change: the first refresh
    // returns true and makes it 1, the second returns false and leaves it at 1.
    EXPECT_TRUE(root->refreshNow());
    EXPECT_EQ(root->refreshTick(), 1u);
    EXPECT_FALSE(root->refreshNow()) << "a quiet second changes nothing";
    EXPECT_EQ(root->refreshTick(), 1u);

    IKVfsFolderPtr f = root->subFolderBySubId(mp);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->IsVisible());
    EXPECT_EQ(f->folderLabel(), mp + " HOLIDAY");
    EXPECT_EQ(drive(f)->unicid(), mp + ";HOLIDAY;12AB-34CD");
    EXPECT_EQ(f->fmxIconIndex(), 4);
    EXPECT_TRUE(drive(f)->IsDriveRemoveable());
    // The physical path carries a closing slash that the mount point lacks, and IsWPDdriveListed
    // is asked below with that same form.
    EXPECT_EQ(drive(f)->GetDrivePhysicalPath(), mp + "/");
    EXPECT_TRUE(root->IsWPDdriveListed(mp + "/"));

    // Levels of a virtual path are split at backslashes, while the mount point keeps its forward
    // slashes and counts as one level. So /tmp/x/usb0\DCIM\p1.jpg is drive /tmp/x/usb0, folder
    // DCIM, picture p1.jpg, and its id puts "root:\" in front.
    IKVfsFolderPtr dcim = root->FolderFind(mp + "\\DCIM");
    ASSERT_TRUE(dcim);
    EXPECT_EQ(countImages(*dcim), 3);
    TOrderImagePtr img = root->ImageFind(mp + "\\DCIM\\p1.jpg", {}, {});
    ASSERT_TRUE(img);
    EXPECT_EQ(img->GetImageID(), "root:\\" + mp + "\\DCIM\\p1.jpg");
    EXPECT_EQ(img->GetImageData(), mp + " HOLIDAY") << "the medium named when it is pulled out";
}

// A stick formatted with links (ext4) may hold file links to anything the
// station's account can read: only those that stay on the stick count.
TEST_F(Drives, AStickIsReadOnlyInsideItsMount)
{
    const QString mp = stick("usb0", 2);
    const QString secret = Save(path("home/secret.jpg"), Plain(8, 6, Qt::red), "JPG");
    Save(mp + "/other/mine.jpg", Plain(8, 6, Qt::green), "JPG");
    QDir().mkpath(path("home/folder"));
    Save(path("home/folder/private.jpg"), Plain(8, 6, Qt::red), "JPG");
    struct Link {
        const char* name;
        QString target;
    };
    // The relative link is resolved from the folder it lies in: from usb0/DCIM, "../.." climbs to
    // the temporary folder, so it ends at the same home/secret.jpg as the absolute one. A check of
    // the link's text alone would have to miss one form or the other; the real path decides.
    for (const Link& l : {Link{"DCIM/outside.jpg", secret}, Link{"DCIM/inside.jpg", mp + "/other/mine.jpg"},
                          Link{"DCIM/relative.jpg", "../../home/secret.jpg"}, Link{"linked", path("home/folder")}})
        ASSERT_TRUE(QFile::link(l.target, mp + "/" + l.name)) << l.name;
    auto root = makeRoot(true);
    table->insert(mp, "HOLIDAY", "12AB-34CD");
    ASSERT_TRUE(root->refreshNow());

    IKVfsFolderPtr dcim = root->FolderFind(mp + "\\DCIM");
    ASSERT_TRUE(dcim);
    // DCIM holds five names: p0, p1 and inside.jpg count, outside.jpg and relative.jpg do not.
    EXPECT_EQ(countImages(*dcim), 3) << "its two pictures and the link that stays on the stick";
    struct Case {
        const char* id;
        bool found;
    };
    for (const Case& c : {Case{"\\DCIM\\inside.jpg", true}, Case{"\\DCIM\\outside.jpg", false},
                          Case{"\\DCIM\\relative.jpg", false}, Case{"\\linked\\private.jpg", false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(root->ImageFind(mp + c.id, {}, {}) != nullptr, c.found);
    }
    // Two outcomes are accepted for a folder link that leaves the stick: it is not found at all,
    // or it is found and shows no picture.
    if (IKVfsFolderPtr linked = root->FolderFind(mp + "\\linked")) {
        EXPECT_EQ(countImages(*linked), 0);
    }

    // A picture swapped for a link after it was listed is not read.
    TOrderImagePtr img = root->ImageFind(mp + "\\DCIM\\p0.jpg", {}, {});
    ASSERT_TRUE(img);
    // The picture object was made while p0.jpg was still a plain file, so the filter of the
    // listing has already let it pass. Only a check repeated at the time of reading can stop this
    // one.
    ASSERT_TRUE(QFile::remove(mp + "/DCIM/p0.jpg"));
    ASSERT_TRUE(QFile::link(secret, mp + "/DCIM/p0.jpg"));
    EXPECT_THROW(img->GetImageSize(), EInOutError);
}

TEST_F(Drives, SwapAtTheSamePlaceIsAChangeOfTheDriveId)
{
    const QString mp = stick("usb0", 1);
    auto root = makeRoot(true);
    table->insert(mp, "HOLIDAY", "1111");
    root->refreshNow();
    IKVfsFolderPtr before = root->subFolderBySubId(mp);
    // Inserting at a mount point already in the table replaces its entry, without a removal in
    // between that a refresh could notice. The new label and UUID alone must make the refresh
    // report a change.
    table->insert(mp, "WEDDING", "2222", 2);
    EXPECT_TRUE(root->refreshNow());
    IKVfsFolderPtr after = root->subFolderBySubId(mp);
    EXPECT_EQ(before, after) << "the drive object stays, its id changes";
    EXPECT_EQ(drive(after)->unicid(), mp + ";WEDDING;2222");
    EXPECT_EQ(after->folderLabel(), mp + " WEDDING");
}

TEST_F(Drives, RemovalTakesTheDriveOffAndAnEmptyReaderIsHidden)
{
    const QString a = stick("usb0", 1);
    const QString b = stick("card", 1);
    auto root = makeRoot(true);
    table->insert(a, "A", "1");
    table->insert(b, "B", "2", 2);
    root->refreshNow();
    // The mount stays in the table and only stops being readable. The refresh must therefore look
    // at each drive's visibility even when the table has not moved; the drive is still found by
    // its sub-id, but hidden.
    table->setReadable(b, false);
    EXPECT_TRUE(root->refreshNow()) << "the empty reader became invisible";
    EXPECT_FALSE(root->subFolderBySubId(b)->IsVisible());
    table->setReadable(b, true);
    EXPECT_TRUE(root->refreshNow()) << "a card in the reader, no change of the table";
    EXPECT_TRUE(root->subFolderBySubId(b)->IsVisible());

    table->remove(a);
    EXPECT_TRUE(root->refreshNow());
    // Unlike the unreadable reader, a mount that left the table is no longer found at all.
    EXPECT_FALSE(root->subFolderBySubId(a));
    EXPECT_TRUE(root->subFolderBySubId(b));
}

TEST_F(Drives, KioskShowsRemovableOnlyAndOtherwiseNoShare)
{
    struct Case
    {
        const char* what;
        QString bus;
        bool removable;
        QString fsType;
        bool kiosk;
        bool visible;
        bool driveRemoveable;
    };
    // Visibility and removability are separate answers. Outside kiosk mode the fixed disk is
    // visible yet not removable, and the USB hard disk counts as removable through its bus
    // although its own flag is false.
    const Case cases[] = {
        {"fixed disk in kiosk mode", "ata", false, "ext4", true, false, false},
        {"fixed disk outside kiosk mode", "ata", false, "ext4", false, true, false},
        {"share outside kiosk mode", "", false, "nfs4", false, false, false},
        {"USB hard disk in kiosk mode", "usb", false, "exfat", true, true, true},
        {"card reader on another bus", "mmc", true, "vfat", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table for each case keeps the mounts of the earlier cases out of the new root.
        table = std::make_shared<TFakeMountTable>();
        const QString mp = stick(QString::fromLatin1(c.what).replace(' ', '_'), 1);
        table->insert(mp, "L", "S", 3, c.bus, c.removable, c.fsType);
        auto root = makeRoot(c.kiosk);
        root->refreshNow();
        IKVfsFolderPtr f = root->subFolderBySubId(mp);
        ASSERT_TRUE(f) << "every mount is listed, visible or not";
        EXPECT_EQ(f->IsVisible(), c.visible);
        EXPECT_EQ(drive(f)->IsDriveRemoveable(), c.driveRemoveable);
    }
}

TEST_F(Drives, OnlyRemovableMediaCopyTheirPicturesToTheCache)
{
    const QString hdd = stick("hdd", 1);
    const QString key = stick("key", 1);
    auto root = makeRoot(true);
    // Both media sit on the USB bus and differ in the removable flag, the last argument. The bus
    // is enough for the drive to count as removable, but the copying of pictures follows the flag,
    // so the hard disk's picture stays uncopied.
    table->insert(hdd, "HDD", "1", 1, "usb", false);
    table->insert(key, "KEY", "2", 2, "usb", true);
    root->refreshNow();
    auto hddImg = root->ImageFind(hdd + "\\DCIM\\p0.jpg", {}, {});
    auto keyImg = root->ImageFind(key + "\\DCIM\\p0.jpg", {}, {});
    ASSERT_TRUE(hddImg && keyImg);
    EXPECT_FALSE(dynamic_cast<TKVfsWinDriveImage&>(*hddImg).removeable());
    EXPECT_TRUE(dynamic_cast<TKVfsWinDriveImage&>(*keyImg).removeable());
}

TEST_F(Drives, ACopyIsWholeOrAbsentAndThePictureOutlivesItsStick)
{
    const QString mp = stick("usb0", 1);
    auto root = makeRoot(true);
    table->insert(mp, "HOLIDAY", "1");
    root->refreshNow();
    const QString vpath = mp + "\\DCIM\\p0.jpg";
    TOrderImagePtr img = root->ImageFind(vpath, {}, {});
    ASSERT_TRUE(img);
    auto& pic = dynamic_cast<TKVfsWinDriveImage&>(*img);
    const QByteArray original = [&] {
        QFile f(mp + "/DCIM/p0.jpg");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(pic.cacheStatus(), wdic_notincache);
    EXPECT_TRUE(pic.IsImageValid());

    // Pulled out during the copy: the file is gone under the picture.
    QDir(mp).rename("DCIM", "DCIM.away");
    // The drive leaves the root here, but the picture is still held by the test and has to cope
    // without it. The folder was renamed and not deleted, so that the same file can come back
    // below.
    table->remove(mp);
    root->refreshNow();
    try {
        pic.copyToCache();
        FAIL() << "no medium, no copy";
    } catch (const EMediaEjected& e) {
        // The message must still name the medium after its drive is gone, so the label has to be
        // kept in the picture itself.
        EXPECT_TRUE(e.Message().contains("HOLIDAY")) << e.Message().toStdString();
    }
    const QString cachePath = root->cacheRoot()->idToCachePath(pic.GetImageID());
    EXPECT_FALSE(QFile::exists(cachePath));
    // Besides the final name, the ".part" name must be free too: a copy that fails leaves no
    // half-written file behind.
    EXPECT_FALSE(QFile::exists(cachePath + ".part"));
    EXPECT_EQ(pic.cacheStatus(), wdic_notincache);
    EXPECT_FALSE(pic.IsImageValid()) << "nowhere to be read until its copy is made";
    EXPECT_FALSE(root->ImageFind(vpath, {}, {})) << "gone, and never copied";

    // Put back: the copy goes through and the picture now reads from the cache.
    QDir(mp).rename("DCIM.away", "DCIM");
    // The stick is not put back into the mount table, only its folder is renamed back. The copy
    // depends on the file being there, not on a listed drive, and a picture that was invalid after
    // the failed attempt becomes valid again.
    pic.copyToCache();
    EXPECT_EQ(pic.cacheStatus(), wdic_incache);
    EXPECT_TRUE(pic.IsImageValid());
    EXPECT_EQ(pic.GetPhysicalPath(), cachePath);
    QFile copy(cachePath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original);

    // The drive is still missing from the table, so this lookup can succeed only through the
    // cached copy. The same path found nothing before the copy was made.
    TOrderImagePtr again = root->ImageFind(vpath, "p0.jpg", "HOLIDAY");
    ASSERT_TRUE(again) << "the stored order finds the cached copy";
    EXPECT_EQ(again->GetImageUnicID(), cachePath);
    EXPECT_EQ(dynamic_cast<TKVfsWinDriveImage&>(*again).cacheStatus(), wdic_incache);
}

// A read off a slow stick holds its copy for long: the status of the
// picture, which the main thread asks at every use, answers meanwhile.
TEST_F(Drives, ThePictureAnswersItsCacheStatusWhileItsCopyReadsTheStick)
{
    const QString mp = stick("usb0", 1);
    auto root = makeRoot(true);
    table->insert(mp, "HOLIDAY", "1");
    root->refreshNow();
    TOrderImagePtr img = root->ImageFind(mp + "\\DCIM\\p0.jpg", {}, {});
    ASSERT_TRUE(img);
    auto& pic = dynamic_cast<TKVfsWinDriveImage&>(*img);
    const QString original = pic.GetPhysicalPath();

    std::mutex lock;
    std::condition_variable changed;
    bool reading = false, release = false, timedOut = false;
    QString read;
    // The seam is static and its function refers to locals of this test. Declared after them, this
    // guard is destroyed first, so the seam is emptied before the mutex and the condition go away,
    // on an early return too.
    struct TSeamReset
    {
        ~TSeamReset() { TKVfsWinDriveImage::SetCopyReadSeam({}); }
    } reset;
    TKVfsWinDriveImage::SetCopyReadSeam([&](const QString& path) {
        std::unique_lock l(lock);
        read = path;
        reading = true;
        changed.notify_all();
        // Let go by the test; the limit only keeps a broken test from hanging.
        timedOut = !changed.wait_for(l, std::chrono::seconds(10), [&] { return release; });
    });
    std::thread copier([&] { pic.copyToCache(); });
    {
        std::unique_lock l(lock);
        ASSERT_TRUE(changed.wait_for(l, std::chrono::seconds(10), [&] { return reading; }));
    }
    EXPECT_EQ(read, original) << "the seam sees the file the copy reads";
    // Asked while the copier is held in the seam. If the status had to wait for a lock kept during
    // the whole copy, this call would return only after the seam's ten seconds, and timedOut would
    // show it.
    EXPECT_EQ(pic.cacheStatus(), wdic_notincache);
    EXPECT_EQ(pic.GetPhysicalPath(), original);
    {
        std::lock_guard l(lock);
        EXPECT_FALSE(timedOut) << "the status waited for the copy";
        release = true;
        changed.notify_all();
    }
    copier.join();
    EXPECT_EQ(pic.cacheStatus(), wdic_incache);
    EXPECT_EQ(pic.GetPhysicalPath(), root->cacheRoot()->idToCachePath(pic.GetImageID()));
}

// The copy worker puts the cache copy in the place of the stick's file
// while the bitmap queue loads the picture: the path is read whole, before
// or after, never in the middle of its change (run under the thread checker).
TEST_F(Drives, APictureLoadsWhileItsCopyToTheCacheTakesItsPlace)
{
    const QString mp = stick("usb0", 1);
    auto root = makeRoot(true);
    table->insert(mp, "HOLIDAY", "1");
    root->refreshNow();
    TOrderImagePtr img = root->ImageFind(mp + "\\DCIM\\p0.jpg", {}, {});
    ASSERT_TRUE(img);
    auto& pic = dynamic_cast<TKVfsWinDriveImage&>(*img);
    const QString original = pic.GetPhysicalPath();
    const QString cachePath = root->cacheRoot()->idToCachePath(pic.GetImageID());

    std::atomic<bool> copied{false};
    std::atomic<int> loads{0};
    QStringList seen;
    std::thread loader([&] {
        // The loader goes on until the copy is done and at least two loads have succeeded, so a
        // single early load is not enough to end it.
        while (!copied || loads < 2) {
            TBitmapSurface surface;
            pic.LoadBitmap(surface, 8, 6, obm_sizeMax);
            // A load that yields no bitmap leaves the width at 0 and is not counted.
            if (surface.Width() > 0)
                ++loads;
            const QString path = pic.GetPhysicalPath();
            // Only changes of the path are noted. The list belongs to the loader until the join,
            // after which the test reads it without a lock.
            if (seen.isEmpty() || seen.last() != path)
                seen << path;
        }
    });
    while (loads == 0) // loading already when the copy starts
        std::this_thread::yield();
    pic.copyToCache();
    copied = true;
    loader.join();
    EXPECT_EQ(pic.GetPhysicalPath(), cachePath);
    EXPECT_GE(loads, 2);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), cachePath);
    for (const QString& p : seen)
        EXPECT_TRUE(p == original || p == cachePath) << p.toStdString();
}

// Workers browse the drives while the main thread plugs and pulls them:
// a drive a browse holds stays whole, a lookup never sees a freed one.
TEST_F(Drives, BrowsesSurviveDrivesComingAndGoing)
{
    const QString a = stick("usb0", 4);
    const QString b = stick("usb1", 4);
    auto root = makeRoot(true);
    table->insert(a, "A", "1");
    root->refreshNow();
    std::atomic<bool> stop{false};
    std::atomic<int> browsed{0};
    std::atomic<int> wrong{0};
    auto browse = [&] {
        while (!stop) {
            TKVfsWalkData data;
            for (int i = 0;; ++i) {
                IKVfsFolderPtr f = root->FolderByIndice(i, data);
                if (!f)
                    break;
                if (IKVfsFolderPtr dcim = f->FolderFind("DCIM")) {
                    // The files of both sticks stay on disk throughout and only the table changes,
                    // so a DCIM folder that is found must show 4 pictures even if its drive is
                    // pulled during the count.
                    if (countImages(*dcim) != 4)
                        ++wrong;
                    ++browsed;
                }
            }
            // Asks the label of the drive that comes and goes, while the main thread may be
            // refreshing it.
            if (IKVfsFolderPtr f = root->subFolderBySubId(b))
                f->folderLabel();
        }
    };
    std::thread w1(browse), w2(browse);
    // Even rounds plug the second stick in with a new UUID, odd rounds pull it: 100 insertions and
    // 100 removals, ending with the stick out.
    for (int i = 0; i < 200; ++i) {
        if (i % 2)
            table->remove(b);
        else
            table->insert(b, "B", QString::number(i), 2);
        root->refreshNow();
    }
    // The refreshes may be over before the workers have done much, so at least 20 counts are
    // awaited. The first stick is never pulled, so there is always something to browse.
    while (browsed < 20)
        std::this_thread::yield();
    stop = true;
    w1.join();
    w2.join();
    EXPECT_EQ(wrong, 0);
}

// A real file system on a loop device, seen through the kernel's table:
// FAT as on a stick, or ext2 where the kernel has no FAT driver.
TEST_F(Drives, LoopMountedImageBecomesADrive)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    const QString image = path("disk.img");
    const QString mp = path("mnt");
    QDir().mkpath(mp);
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.resize(2 * 1024 * 1024);
    }
    QFile fs("/proc/filesystems");
    fs.open(QIODevice::ReadOnly);
    // A file system that needs a device is listed as a tab and its name, so the match with tab and
    // line end takes the whole name only. A driver not loaded at this moment is not in the list,
    // and ext2 is used then.
    const bool fat = fs.readAll().contains("\tvfat\n");
    const QString type = fat ? QStringLiteral("vfat") : QStringLiteral("ext2");
    const QStringList mkfsArgs = fat ? QStringList{"-n", "LCTEST", image} : QStringList{"-q", "-L", "LCTEST", image};
    if (QProcess::execute(fat ? "mkfs.vfat" : "mkfs.ext2", mkfsArgs) != 0)
        GTEST_SKIP() << "cannot make a " << type.toStdString() << " file system (dosfstools, e2fsprogs)";
    if (QProcess::execute("mount", {"-o", "loop", "-t", type, image, mp}) != 0)
        GTEST_SKIP() << "this machine does not allow loop mounts";
    // Unmounts on every way out of the test, before the fixture deletes its temporary folder.
    // MNT_DETACH takes the mount off even when it is still in use. After the plain unmount below,
    // this second call merely fails and its result is ignored.
    struct Unmount
    {
        QString mp;
        ~Unmount() { umount2(mp.toLocal8Bit().constData(), MNT_DETACH); }
    } unmount{mp};
    Save(mp + "/DCIM/p0.jpg", Plain(8, 6, Qt::red), "JPG");

    auto real = std::make_shared<TMountTableLinux>();
    auto root = std::make_shared<TKVfsWinDrivesRoot>(&main, path("cache"), QStringLiteral("root:"), false, real);
    EXPECT_TRUE(root->refreshNow());
    IKVfsFolderPtr f = root->subFolderBySubId(mp);
    ASSERT_TRUE(f) << "the loop mount is listed";
    EXPECT_TRUE(f->IsVisible()) << "a fixed file system outside kiosk mode";
    // Only the start is compared, since the UUID is made anew by each mkfs run.
    EXPECT_TRUE(drive(f)->unicid().startsWith(mp + ";"));
    IKVfsFolderPtr dcim = root->FolderFind(mp + "\\DCIM");
    ASSERT_TRUE(dcim);
    EXPECT_EQ(countImages(*dcim), 1);
    EXPECT_FALSE(real->changed()) << "a quiet table";

    // With flags 0 the kernel refuses to unmount a file system in use. Success therefore also
    // shows that the folders still held here keep no file of the medium open.
    ASSERT_EQ(umount2(mp.toLocal8Bit().constData(), 0), 0);
    EXPECT_TRUE(real->changed()) << "the kernel tells the unmount";
    EXPECT_TRUE(root->refreshNow());
    EXPECT_FALSE(root->subFolderBySubId(mp));
}
