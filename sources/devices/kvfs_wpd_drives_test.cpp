/*
 * Runs the tree of phones and cameras against a fake device manager, from plugging a device to
 * reading a picture's bytes through the disk cache. A test fills the fake, builds a root whose
 * factory hands out that same fake, and calls refreshNow() so that the devices are listed before
 * folders or pictures are looked up. The fake stays shared, so a later edit, replug or forget
 * changes what the root meets at its next refresh or browse. Its counts of streams, read sizes and
 * listings tell what reached the device from what was answered by a kept list or a cached file.
 * The last test puts libgphoto2 in the fake's place.
 */
#include "sources/devices/kvfs_wpd_drives.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "order/testsupport/order_test_main_frame.h"
#include "platform/devices/portable_backends.h"
#include "platform/devices/testsupport/gphoto_leak_suppressions.h"
#include "platform/devices/testsupport/fake_portable_devices.h"
#include "platform/graphics/bitmap.h"
#include "sources/drives/kvfs_drives.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace PictureFixtures;

namespace {

const QString kPhone = QStringLiteral("\\\\?\\usb#vid_04e8&pid_6860#R58M1234");
// Spelled out instead of computed by DeviceSubId(), so a change of the cleaning rule makes the
// look-ups fail. The leading "\\?\", the '#' and the '&' are gone, while '_' stays.
const QString kPhoneSub = QStringLiteral("usbvid_04e8pid_6860R58M1234");
const QString kCamera = QStringLiteral("\\\\?\\gphoto2#Canon EOS 80D#usb:001,004");

// The web-service calls go to a worker when the test gives one.
class TDevicesMainFrame : public TOrderTestMainFrame
{
public:
    // Without a worker the call goes to the base class, and the test runs it on its own thread by
    // emptying GuiQueue(). With a worker it runs on another thread, as the removal test needs.
    std::shared_ptr<IThreadTask> WebSvcAddCall(TProc proc) override
    {
        ++webSvcCalls;
        return worker ? worker->AddCall(std::move(proc)) : TOrderTestMainFrame::WebSvcAddCall(std::move(proc));
    }
    // Not owned. The test that sets it keeps the queue alive and sets this back to null before the
    // queue goes.
    TThreadTaskQueueWithoutThread* worker = nullptr;
    std::atomic<int> webSvcCalls{0};
};

// One mounted stick for the drives root.
class TOneStick : public IMountTable
{
public:
    explicit TOneStick(QString mp) : fMp(std::move(mp)) {}
    // True for the first call only: std::exchange returns the old value and leaves false behind,
    // so the mounts look unchanged from then on.
    bool changed() override { return std::exchange(fFirst, false); }
    std::vector<TMountEntry> entries() override
    {
        TMountEntry e;
        e.mountPoint = fMp;
        e.source = "/dev/sdb1";
        e.fsType = "vfat";
        // Linux gives SCSI disks major 8 and 16 minors each, so sdb1, the first partition of the
        // second disk, is 16 + 1 = 17.
        e.devMajor = 8;
        e.devMinor = 17;
        return {e};
    }
    TMountDeviceInfo deviceInfo(const TMountEntry&) override { return {"usb", true, "STICK", "1234"}; }
    bool volumeReadable(const TMountEntry&) override { return true; }

private:
    QString fMp;
    bool fFirst = true;
};

// googletest builds a new fixture for each test, so the temporary folder, the fake and its
// counters start fresh. Roots are locals of the test body and go before the fixture's main frame,
// to which they hold a plain pointer.
class Devices : public ::testing::Test
{
protected:
    std::shared_ptr<TKVfsWPDdrivesRoot> makeRoot(TKVfsWinDrivesRoot* drives = nullptr)
    {
        // A lambda cannot capture a member by value directly, hence the local copy. Its shared
        // pointer keeps the fake alive as long as the root's factory, and the test goes on
        // changing the very object the root uses.
        auto f = fake;
        return std::make_shared<TKVfsWPDdrivesRoot>(&main, cache(), QStringLiteral("wpd:"), drives,
                                                    [f] { return f; });
    }
    // A level below the temporary folder, so that filesOnDisk(), which walks all of that folder,
    // also shows a file written beside the cache.
    QString cache() const { return tmp.path() + QStringLiteral("/cache"); }
    // A phone with its internal storage and a memory card.
    void plugPhone()
    {
        // Objects are added as parent id, own id, name and kind. Look-up paths are made of the
        // ids, not the names: IMG_0010.jpg on the internal storage is "\s10001\o1\o3.jpg".
        fake->plug(kPhone, "Galaxy S10", "Samsung", "SM-G973F");
        fake->add(kPhone, kPortableDeviceObjectId, "s10001", "Phone", pct_functionalObject);
        fake->add(kPhone, kPortableDeviceObjectId, "s20001", "Card", pct_functionalObject);
        fake->add(kPhone, "s10001", "o1", "DCIM", pct_folder);
        fake->add(kPhone, "s10001", "o9", ".thumbnails", pct_folder);
        // A real picture inside the dot folder: it would turn up in a browse if such folders were
        // listed.
        fake->add(kPhone, "o9", "o10", "t.jpg", pct_image, jpeg);
        fake->add(kPhone, "o1", "o2", "IMG_0002.JPG", pct_image, jpeg);
        fake->add(kPhone, "o1", "o3", "IMG_0010.jpg", pct_image, jpeg, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        fake->add(kPhone, "o1", "o4", "notes.txt", pct_other, "text");
        fake->add(kPhone, "s20001", "o5", "b.jpg", pct_image, jpeg);
    }
    static QStringList labels(IKVfsFolder& f)
    {
        // Keeps the folder's own order. A folder not listed yet is read from the device here, so
        // this can throw EMediaEjected, which the unplugging test relies on.
        QStringList out;
        for (auto e = f.Images(); e->MoveNext();)
            out << e->TakeCurrent()->GetImageLabel();
        return out;
    }
    TOrderImagePtr picture(TKVfsWPDdrivesRoot& root, const QString& path)
    {
        // The path starts with a backslash and holds object ids, the last one followed by the
        // extension of the object's name. With the phone gone, the same path can still give a
        // picture from the cache.
        return root.ImageFind(kPhoneSub + path, {}, {});
    }
    // Every file below the test folder, relative to it.
    QStringList filesOnDisk() const
    {
        QStringList out;
        // Hidden files are asked for too, so a leftover whose name starts with a dot would also be
        // seen.
        for (QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            out << QDir(tmp.path()).relativeFilePath(it.next());
        return out;
    }

    // Declared first and so destroyed last: the folder is removed after the other members have
    // gone.
    QTemporaryDir tmp;
    TDevicesMainFrame main;
    std::shared_ptr<TFakePortableDevices> fake = std::make_shared<TFakePortableDevices>();
    // The 400 x 300 that the size checks expect comes from here. It must also be longer than 2048
    // bytes for the interrupted transfer.
    QByteArray jpeg = JpegBytes(Quadrants(400, 300));
};

}  // namespace

TEST_F(Devices, PhoneWithTwoStoragesIsShownAndBrowsedWithoutDotFoldersOrOtherFiles)
{
    plugPhone();
    auto root = makeRoot();
    // The first refresh finds the phone, returns true and moves the tick from 0 to 1. The second
    // finds the same list and leaves both alone.
    EXPECT_TRUE(root->refreshNow());
    EXPECT_EQ(root->refreshTick(), 1u);
    EXPECT_FALSE(root->refreshNow()) << "a quiet second changes nothing";
    EXPECT_EQ(fake->clientName(), TAppTools::GetAppNameStr());

    IKVfsFolderPtr dev = root->subFolderBySubId(kPhoneSub);
    ASSERT_TRUE(dev);
    EXPECT_TRUE(dev->IsVisible());
    EXPECT_EQ(dev->folderId(), "wpd:\\" + kPhoneSub);
    EXPECT_EQ(dev->folderLabel(), "Galaxy S10");
    EXPECT_EQ(dev->fmxIconIndex(), 4);
    // IKVfsFolder is a virtual base, so going down from it takes a dynamic_cast. The plain pointer
    // is good only while dev or the root holds the device.
    auto* drive = dynamic_cast<TKVfsWPDdrive*>(dev.get());
    // The maker, then the device's label. The same text comes back as the pictures' image data and
    // in the message of an ejected medium.
    EXPECT_EQ(drive->mediaLabelForError(), "Samsung Galaxy S10");
    EXPECT_TRUE(drive->IsDriveReadOnly());
    // A device of this kind has no path in the file system, and callers get an exception for it,
    // not an empty string.
    EXPECT_THROW(drive->GetDrivePhysicalPath(), Exception);

    IKVfsFolderPtr dcim = root->FolderFind(kPhoneSub + "\\s10001\\o1");
    ASSERT_TRUE(dcim);
    EXPECT_EQ(dcim->folderLabel(), "DCIM");
    // Built from labels, not ids, starting at the device's empty path: "", then "\Phone", then
    // "\Phone\DCIM".
    EXPECT_EQ(dynamic_cast<TKVfsWPDfolder*>(dcim.get())->WPDhumanReadablePath(), "\\Phone\\DCIM");
    EXPECT_EQ(labels(*dcim), QStringList({"IMG_0010.jpg", "IMG_0002.JPG"})) << "descending natural order, text left out";
    EXPECT_FALSE(root->FolderFind(kPhoneSub + "\\s10001\\o9")) << "a folder starting with '.' is not listed";
    ASSERT_TRUE(root->FolderFind(kPhoneSub + "\\s20001"));
    EXPECT_EQ(labels(*root->FolderFind(kPhoneSub + "\\s20001")), QStringList({"b.jpg"}));

    // The extension keeps its case: o3 takes ".jpg" from IMG_0010.jpg, while o2 becomes "o2.JPG"
    // from IMG_0002.JPG.
    TOrderImagePtr img = picture(*root, "\\s10001\\o1\\o3.jpg");
    ASSERT_TRUE(img) << "the object id takes the extension of the object's name";
    EXPECT_EQ(img->GetImageID(), "wpd:\\" + kPhoneSub + "\\s10001\\o1\\o3.jpg");
    EXPECT_EQ(img->GetImageData(), "Samsung Galaxy S10");
    EXPECT_EQ(img->GetImageSubPathForSort(), "wpd:\\" + kPhoneSub + "\\s10001\\o1");
    EXPECT_EQ(fake->streamsOpened(), 0) << "browsing transfers nothing";
}

// The stream count follows the cached copy: 1 after the first size request, still 1 after a bitmap
// and a new look-up, 2 once the file was deleted. The phone then goes, and the picture is read
// from that second copy.
TEST_F(Devices, FirstReadTransfersIntoTheCacheAndLaterReadsStayOffTheDevice)
{
    plugPhone();
    auto root = makeRoot();
    root->refreshNow();
    TOrderImagePtr img = picture(*root, "\\s10001\\o1\\o2.JPG");
    ASSERT_TRUE(img);
    // Must be asked before GetImageSize(), which transfers the file to learn the size. The look-up
    // alone reads nothing.
    EXPECT_FALSE(img->GetIsImageSizeReady());
    EXPECT_EQ(img->GetImageSize(), QSizeF(400, 300));
    EXPECT_EQ(fake->streamsOpened(), 1);
    // The ':' of the root's sub-id appears as %3A%, 3A being its hexadecimal code. Below it the
    // folders follow the object ids, one level each.
    const QString cached = cache() + "/wpd%3A%/" + kPhoneSub + "/s10001/o1/o2.JPG";
    ASSERT_TRUE(QFileInfo(cached).isFile()) << filesOnDisk().join(", ").toStdString();
    EXPECT_EQ(TAppTools::LoadByteArrayFromFile(cached), jpeg);
    EXPECT_EQ(fake->readSizes().front(), 1024) << "a device without a preferred size is read in 1 KiB pieces";

    TBitmapSurface bmp;
    img->LoadBitmap(bmp, 100, 100, obm_sizeMax);
    TOrderImagePtr again = picture(*root, "\\s10001\\o1\\o2.JPG");
    EXPECT_TRUE(again->GetIsImageSizeReady()) << "the copy in the cache counts";
    EXPECT_EQ(again->GetImageSize(), QSizeF(400, 300));
    EXPECT_EQ(fake->streamsOpened(), 1);

    QFile::remove(cached);
    TOrderImagePtr third = picture(*root, "\\s10001\\o1\\o2.JPG");
    EXPECT_EQ(third->GetImageSize(), QSizeF(400, 300));
    EXPECT_EQ(fake->streamsOpened(), 2) << "a deleted cache file is transferred again";

    // The order keeps finding it once the phone is gone.
    fake->forget(kPhone);
    EXPECT_TRUE(root->refreshNow());
    EXPECT_FALSE(root->subFolderBySubId(kPhoneSub));
    // No device folder is left to answer, so the root gives a cache picture of another class,
    // whose size is read from the file of the second transfer.
    TOrderImagePtr stored = picture(*root, "\\s10001\\o1\\o2.JPG");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(dynamic_cast<TOrderImageCacheWPD*>(stored.get()));
    EXPECT_EQ(stored->GetImageSize(), QSizeF(400, 300));
}

TEST_F(Devices, TransferSizeIsBoundedToTheDevicesPreference)
{
    plugPhone();
    auto root = makeRoot();
    root->refreshNow();
    // The wish is held between 1 KiB and 32 MiB: 100 rises to 1024, 4096 is used as it is, and
    // 2^30 falls to 33554432. The root is the same in all three rounds, so the wish cannot be
    // remembered from the first transfer.
    for (const auto& [asked, used] : {std::pair<quint32, qint64>{100, 1024}, {4096, 4096}, {1u << 30, 33554432}}) {
        fake->edit(kPhone, [&](auto& d) { d.optimalTransferSize = asked; });
        // A copy left by the round before would answer the size request, and no read would be
        // recorded.
        QDir(cache()).removeRecursively();
        // The fake adds to one list through all rounds, so this is the index of the first read of
        // this round. The assertion below makes sure that the index exists before it is used.
        const size_t before = fake->readSizes().size();
        TOrderImagePtr img = picture(*root, "\\s20001\\o5.jpg");
        ASSERT_TRUE(img);
        img->GetImageSize();
        ASSERT_GT(fake->readSizes().size(), before);
        EXPECT_EQ(fake->readSizes()[before], used) << asked;
    }
}

TEST_F(Devices, UnpluggedDuringATransferLeavesNoPartialFileAndReopenRecovers)
{
    plugPhone();
    // With pieces of 1024 bytes and the plug pulled after 1024, the first piece arrives and the
    // transfer then breaks.
    fake->edit(kPhone, [](auto& d) {
        d.optimalTransferSize = 1024;
        d.pullAfterBytes = 1024;
    });
    auto root = makeRoot();
    root->refreshNow();
    auto* drive = dynamic_cast<TKVfsWPDdrive*>(root->subFolderBySubId(kPhoneSub).get());
    TOrderImagePtr img = picture(*root, "\\s10001\\o1\\o2.JPG");
    ASSERT_TRUE(img);
    // Keeps the break well inside the picture. A shorter file could be complete before the plug is
    // pulled, and nothing would fail.
    ASSERT_GT(jpeg.size(), 2048);
    try {
        img->GetImageSize();
        FAIL() << "the transfer should fail";
    } catch (const EMediaEjected& e) {
        EXPECT_TRUE(e.Message().contains("Samsung Galaxy S10")) << e.Message().toStdString();
    }
    // Looks for "o2" anywhere in the path, so a temporary file named after the object would be
    // found as well as the final one.
    EXPECT_TRUE(filesOnDisk().filter("o2").isEmpty()) << filesOnDisk().join(", ").toStdString();

    // Plugged in again: the browse fails as ejected, the device reopens.
    fake->edit(kPhone, [](auto& d) { d.pullAfterBytes = -1; });
    fake->replug(kPhone);
    // The folder is still found after the replug. Its pictures were not listed before, so labels()
    // has to ask the device and meets the dead connection.
    IKVfsFolderPtr card = root->FolderFind(kPhoneSub + "\\s20001");
    ASSERT_TRUE(card);
    try {
        labels(*card);
        FAIL() << "the old connection is gone";
    } catch (const EMediaEjected& e) {
        // Read before onBrowseError(), because the reopening itself has to raise the tick for
        // those showing the phone to notice.
        const quint32 tick = drive->refreshTick();
        EXPECT_TRUE(drive->onBrowseError(e));
        EXPECT_GT(drive->refreshTick(), tick);
    }
    EXPECT_FALSE(drive->onBrowseError(std::runtime_error("other"))) << "only an ejected medium reopens";
    // The list of devices is the same as before, yet the refresh returns true, since a reopened
    // device counts as a change.
    EXPECT_TRUE(root->refreshNow()) << "the content change reaches the root";
    TOrderImagePtr fresh = picture(*root, "\\s10001\\o1\\o2.JPG");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetImageSize(), QSizeF(400, 300));
    EXPECT_EQ(TAppTools::LoadByteArrayFromFile(dynamic_cast<TOrderImageWPD&>(*fresh).GetPhysicalPath()), jpeg);
}

TEST_F(Devices, HostileObjectIdsAndNamesStayInsideTheCache)
{
    fake->plug(kPhone, "x", "y");
    fake->add(kPhone, kPortableDeviceObjectId, "s1", "S", pct_functionalObject);
    // Taken as it is, this id would name the folder above s1 in the cache.
    fake->add(kPhone, "s1", "..", "up", pct_folder);
    // The sub-id comes from the last level of the id, here "evil.jpg", so the steps up before it
    // have to drop out. The name holds slashes of the other kind.
    fake->add(kPhone, "..", "a\\..\\..\\..\\evil.jpg", "../../evil.jpg", pct_image, jpeg);
    // The id ends with a backslash, so its last level is empty, and the picture must still get a
    // file of its own.
    fake->add(kPhone, "s1", "b\\", "..\\..\\x.jpg", pct_image, jpeg);
    fake->add(kPhone, "s1", "c", "sub/../../y.jpg", pct_image, jpeg);
    auto root = makeRoot();
    root->refreshNow();
    IKVfsFolderPtr s1 = root->FolderFind(kPhoneSub + "\\s1");
    ASSERT_TRUE(s1);
    TKVfsWalkData data;
    // Taken by index, because the test does not fix how ".." is spelled after cleaning. It is the
    // only folder below s1.
    IKVfsFolderPtr up = s1->FolderByIndice(0, data);
    ASSERT_TRUE(up);
    EXPECT_NE(up->folderSubId(), "..") << "an id is never a way up";
    std::vector<TOrderImagePtr> pics;
    for (auto e = up->Images(); e->MoveNext();)
        pics.push_back(e->TakeCurrent());
    for (auto e = s1->Images(); e->MoveNext();)
        pics.push_back(e->TakeCurrent());
    ASSERT_EQ(pics.size(), 3u);
    for (const TOrderImagePtr& p : pics) {
        // The size request makes the transfer, so the checks on paths and on the disk apply to
        // files really written.
        EXPECT_EQ(p->GetImageSize(), QSizeF(400, 300)) << p->GetImageID().toStdString();
        // cleanPath() resolves the ".." steps first. Otherwise a path such as "cache/../x" would
        // pass the comparison of its beginning.
        const QString path = QDir::cleanPath(dynamic_cast<TOrderImageWPD&>(*p).GetPhysicalPath());
        EXPECT_TRUE(path.startsWith(cache() + "/")) << path.toStdString();
    }
    for (const QString& f : filesOnDisk())
        EXPECT_TRUE(f.startsWith("cache/")) << f.toStdString();
    // Three pictures and exactly three files: no two of them share a path, and no extra file is
    // left.
    EXPECT_EQ(filesOnDisk().size(), 3);
}

TEST_F(Devices, ACameraAndAPhoneAreListedSortedAndAGoneOneIsRemoved)
{
    plugPhone();
    // The empty second argument is the device's name, which makes the label fall back to the
    // model.
    fake->plug(kCamera, "", "Canon Inc.", "Canon EOS 80D");
    fake->add(kCamera, kPortableDeviceObjectId, "store_00010001", "SD", pct_functionalObject);
    // This camera's ids hold the whole path. Only the last level becomes the sub-id, so
    // "store_00010001\DCIM" is found as "DCIM" below its storage.
    fake->add(kCamera, "store_00010001", "store_00010001\\DCIM", "DCIM", pct_folder);
    fake->add(kCamera, "store_00010001\\DCIM", "store_00010001\\DCIM\\IMG_1.CR2", "IMG_1.CR2", pct_other);
    fake->add(kCamera, "store_00010001\\DCIM", "store_00010001\\DCIM\\IMG_1.JPG", "IMG_1.JPG", pct_image, jpeg);
    auto root = makeRoot();
    EXPECT_TRUE(root->refreshNow());
    QStringList subs;
    TKVfsWalkData data;
    // The index runs until a null folder ends the loop. The walk data is passed through all steps
    // of one walk.
    for (int i = 0; IKVfsFolderPtr f = root->FolderByIndice(i, data); ++i)
        subs << f->folderSubId();
    EXPECT_EQ(subs, QStringList({"gphoto2Canon EOS 80Dusb001004", kPhoneSub})) << "cleaned, sorted";
    IKVfsFolderPtr cam = root->subFolderBySubId(subs[0]);
    EXPECT_EQ(cam->folderLabel(), "Canon EOS 80D") << "the model when the device has no name";
    IKVfsFolderPtr dcim = root->FolderFind(subs[0] + "\\store_00010001\\DCIM");
    ASSERT_TRUE(dcim);
    EXPECT_EQ(labels(*dcim), QStringList({"IMG_1.JPG"}));

    fake->forget(kCamera);
    EXPECT_TRUE(root->refreshNow());
    EXPECT_FALSE(root->subFolderBySubId(subs[0]));
    EXPECT_TRUE(root->subFolderBySubId(kPhoneSub));
}

TEST_F(Devices, ALockedPhoneIsHiddenUntilItShowsAStorageWithObjects)
{
    // Three states follow: no storage, an empty storage, and a storage with an object. Only the
    // last makes the device visible, and a refresh returns true only when the list or the
    // visibility changed.
    fake->plug(kPhone, "Pixel", "Google");
    auto root = makeRoot();
    EXPECT_TRUE(root->refreshNow()) << "the device is listed";
    IKVfsFolderPtr dev = root->subFolderBySubId(kPhoneSub);
    ASSERT_TRUE(dev);
    EXPECT_FALSE(dev->IsVisible()) << "no storage while locked";
    fake->add(kPhone, kPortableDeviceObjectId, "s1", "Internal", pct_functionalObject);
    EXPECT_FALSE(root->refreshNow()) << "an empty storage shows nothing";
    EXPECT_FALSE(dev->IsVisible());
    fake->add(kPhone, "s1", "o1", "a.jpg", pct_image, jpeg);
    EXPECT_TRUE(root->refreshNow());
    EXPECT_TRUE(dev->IsVisible()) << "tested again at every refresh";
}

TEST_F(Devices, AnAppleDeviceCountsOnlyItsFirstStorage)
{
    fake->plug(kPhone, "iPhone", "Apple Inc.");
    fake->add(kPhone, kPortableDeviceObjectId, "s1", "Internal", pct_functionalObject);
    fake->add(kPhone, kPortableDeviceObjectId, "s2", "Other", pct_functionalObject);
    // The picture lies in the second storage, so the device would be visible if both counted. It
    // appears once the first one gets o2.
    fake->add(kPhone, "s2", "o1", "a.jpg", pct_image, jpeg);
    auto root = makeRoot();
    root->refreshNow();
    IKVfsFolderPtr dev = root->subFolderBySubId(kPhoneSub);
    ASSERT_TRUE(dev);
    EXPECT_FALSE(dev->IsVisible());
    fake->add(kPhone, "s1", "o2", "b.jpg", pct_image, jpeg);
    EXPECT_TRUE(root->refreshNow());
    EXPECT_TRUE(dev->IsVisible());
}

TEST_F(Devices, ADeviceAlreadyListedAsADriveIsNeverShown)
{
    const QString mp = tmp.path() + "/stick";
    QDir().mkpath(mp);
    auto drives = std::make_shared<TKVfsWinDrivesRoot>(&main, cache(), "root:", true, std::make_shared<TOneStick>(mp));
    // The drives root must have read its mounts before the device is tested, or the stick would
    // not be known as listed.
    drives->refreshNow();
    ASSERT_TRUE(drives->IsWPDdriveListed(mp));
    fake->plug(kPhone, "Mass storage", "Generic");
    // The first object's id is the mount point plus a backslash, and it still matches the drive
    // listed without one. The picture below it would otherwise make the device visible.
    fake->add(kPhone, kPortableDeviceObjectId, mp + "\\", "Stick", pct_functionalObject);
    fake->add(kPhone, mp + "\\", mp + "\\a.jpg", "a.jpg", pct_image, jpeg);
    // The devices root keeps a plain pointer to the drives root, so drives is declared first and
    // outlives it.
    auto root = makeRoot(drives.get());
    root->refreshNow();
    IKVfsFolderPtr dev = root->subFolderBySubId(kPhoneSub);
    ASSERT_TRUE(dev);
    EXPECT_FALSE(dev->IsVisible());
    auto* drive = dynamic_cast<TKVfsWPDdrive*>(dev.get());
    // Unlike a locked phone, which is tested again until it shows something, this state is final,
    // even with a picture on the device.
    EXPECT_EQ(drive->detectedContentStatus(), wds_hasAlwaysNoContent);
    EXPECT_FALSE(root->refreshNow()) << "it stays hidden";
}

TEST_F(Devices, TheBackgroundCheckSeesAChangedDeviceAndTheRootReportsIt)
{
    plugPhone();
    auto root = makeRoot();
    root->refreshNow();
    IKVfsFolderPtr dev = root->subFolderBySubId(kPhoneSub);
    auto* drive = dynamic_cast<TKVfsWPDdrive*>(dev.get());
    const quint32 tick = drive->refreshTick();
    // Every third test of a shown device queues one check.
    for (int i = 0; i < 3; ++i)
        root->refreshNow();
    EXPECT_EQ(main.webSvcCalls, 1);
    // The check is queued but has not run yet, so it meets the new objects while the drive still
    // holds what it saw before.
    fake->removeChildren(kPhone, kPortableDeviceObjectId);
    fake->add(kPhone, kPortableDeviceObjectId, "s30001", "New", pct_functionalObject);
    fake->add(kPhone, "s30001", "o7", "n.jpg", pct_image, jpeg);
    // No worker is set, so the queued check runs here, on the test's thread, until the queue has
    // nothing left.
    while (main.GuiQueue().onProcessTask()) {
    }
    EXPECT_EQ(drive->refreshTick(), tick + 1);
    EXPECT_TRUE(root->refreshNow()) << "the cache root's flag is seen once";
    EXPECT_TRUE(dev->IsVisible());
    EXPECT_TRUE(root->FolderFind(kPhoneSub + "\\s30001")) << "the lists are browsed anew";
}

TEST_F(Devices, DeviceRemovedWhileItsCheckRunsWaitsServingTheMainThread)
{
    // Names this thread as the main one, so that a MainThreadSynchro() call from the worker is
    // handed to it.
    TMainThread::SetMainThreadId(std::this_thread::get_id());
    auto worker = TThreadTaskQueue::Create(nullptr, &main, QStringLiteral("WebSvc Queue"));
    main.worker = worker.get();
    plugPhone();
    auto root = makeRoot();
    root->refreshNow();
    // The check, on the worker, needs the main thread while it lists.
    std::atomic<bool> inCheck{false};
    std::atomic<bool> servedOnMain{false};
    std::atomic<bool> listingLeft{false};
    const std::thread::id mainId = std::this_thread::get_id();
    fake->edit(kPhone, [&](auto& d) {
        // Called on whichever thread lists. The refreshes list on the main thread too, and those
        // calls must pass, as only the worker's check is to be held.
        d.onEnum = [&, mainId](const QString&) {
            if (std::this_thread::get_id() == mainId)
                return;
            inCheck = true;
            // Sets its flag when the callback is left, even by an exception. It is built before
            // the synchronised call, so a true flag means that the main thread has served that
            // call.
            struct TLeft
            {
                std::atomic<bool>& b;
                ~TLeft() { b = true; }
            } left{listingLeft};
            TThreadTaskQueueWithoutThread::MainThreadSynchro([&] { servedOnMain = true; });
        };
    });
    for (int i = 0; i < 3; ++i)
        root->refreshNow();
    ASSERT_EQ(main.webSvcCalls, 1);
    // Waits at most 1000 times 10 ms, about ten seconds, so a check that does not start fails the
    // test instead of hanging it.
    for (int i = 0; i < 1000 && !inCheck; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(inCheck);
    EXPECT_FALSE(servedOnMain);
    fake->forget(kPhone);
    // The worker is blocked until the main thread serves it, and the main thread waits here for
    // the worker. A wait that did not serve calls would leave both stuck.
    EXPECT_TRUE(root->refreshNow()) << "the removal waits for the check, serving the main thread";
    EXPECT_TRUE(listingLeft) << "the device was freed only once its check had ended";
    EXPECT_FALSE(root->subFolderBySubId(kPhoneSub));
    main.worker = nullptr;
}

// A browse of the phone's folder meets a look-up of one of its pictures (an
// order reloaded, a bitmap asked): the second waits for the listing in
// progress and finds its picture there; later ones answer from the list.
TEST_F(Devices, ABrowseMeetingAPictureLookUpSharesOneListing)
{
    plugPhone();
    auto root = makeRoot();
    root->refreshNow();
    IKVfsFolderPtr dcim = root->FolderFind(kPhoneSub + "\\s10001\\o1");
    ASSERT_TRUE(dcim);
    auto* folder = dynamic_cast<TKVfsWPDfolderBase*>(dcim.get());
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    fake->edit(kPhone, [&](auto& d) {
        // Holds back the listing of o1 alone. Other objects list freely, so the look-up can get
        // down to the folder before it has to wait.
        d.onEnum = [&](const QString& parent) {
            if (parent != "o1")
                return;
            entered = true;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    });
    // Counted after FolderFind(), so listings made on the way here do not enter the comparison.
    const int before = fake->enumsOf("o1");
    TOrderImagePtr browsed, found;
    std::thread browse([&] { browsed = folder->SubImageByIndice(0); });
    while (!entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread lookUp([&] {
        // An exception leaving a thread's function ends the whole program, so it is caught here
        // and reported as a failure.
        try {
            found = picture(*root, "\\s10001\\o1\\o2.JPG");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the look-up lost the phone's pictures: " << e.what();
        }
    });
    // Time for the look-up to come while the listing still runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Must come before the joins, as the browse loops until it is set. It stays true, so later
    // listings pass at once.
    release = true;
    // browsed and found are plain pointers written by the two threads. Only after both joins may
    // this thread read them.
    browse.join();
    lookUp.join();
    ASSERT_TRUE(browsed);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->GetImageID().endsWith("o1\\o2.JPG")) << found->GetImageID().toStdString();
    EXPECT_EQ(fake->enumsOf("o1"), before + 1) << "listed once, for both";
    EXPECT_TRUE(folder->SubImageByIndice(1));
    EXPECT_EQ(fake->enumsOf("o1"), before + 1) << "answered from the list";
}

TEST_F(Devices, DatesComeFromTheDeviceThenFromExif)
{
    const QDateTime original(QDate(2023, 7, 14), QTime(12, 30));
    // The file only serves to make the bytes. It is read back and removed, so the device is the
    // one place that holds the picture.
    const QString withExif = JpegWithExif(tmp.path() + "/x.jpg", Quadrants(40, 30), {0, {}, original, {}, {}});
    const QByteArray exifBytes = TAppTools::LoadByteArrayFromFile(withExif);
    QFile::remove(withExif);
    const QDateTime created(QDate(2024, 1, 2), QTime(3, 4));
    fake->plug(kPhone, "P", "M");
    fake->add(kPhone, kPortableDeviceObjectId, "s1", "S", pct_functionalObject);
    // Has both dates: the device's wins, yet hasExifDate() still reports the one in the file.
    fake->add(kPhone, "s1", "o1", "dated.jpg", pct_image, exifBytes, created);
    fake->add(kPhone, "s1", "o2", "exif.jpg", pct_image, exifBytes);
    // 30 December 1899 is day zero of OLE dates and counts as no date, whatever its time. This
    // picture has no Exif date either, so the result is an invalid QDateTime.
    fake->add(kPhone, "s1", "o3", "none.jpg", pct_image, jpeg, QDateTime(QDate(1899, 12, 30), QTime(5, 0)));
    fake->add(kPhone, "s1", "o4", "a\\b.jpg", pct_image, jpeg);
    auto root = makeRoot();
    root->refreshNow();
    struct TCase
    {
        QString path;
        QDateTime date;
        bool exif;
    };
    for (const TCase& c : {TCase{"\\s1\\o1.jpg", created, true}, TCase{"\\s1\\o2.jpg", original, true},
                           TCase{"\\s1\\o3.jpg", QDateTime(), false}}) {
        TOrderImagePtr img = picture(*root, c.path);
        ASSERT_TRUE(img) << c.path.toStdString();
        EXPECT_EQ(img->GetImageDate(), c.date) << c.path.toStdString();
        EXPECT_EQ(img->hasExifDate(), c.exif) << c.path.toStdString();
    }
    TOrderImagePtr odd = picture(*root, "\\s1\\o4.jpg");
    ASSERT_TRUE(odd);
    // The backslash of the name becomes %_% in the sort path, where it would otherwise read as one
    // more folder level.
    EXPECT_EQ(odd->GetImagePathForSort(), "wpd:\\" + kPhoneSub + "\\s1\\a%_%b.jpg");
}

TEST_F(Devices, ADirectoryBrowseCameraOfLibgphoto2IsAPictureSource)
{
    // Declared outside the try block, as the manager is used by the rest of the test. Without the
    // library or its driver the test is skipped, not failed.
    std::shared_ptr<TPortableDeviceManagerGphoto> gphoto;
    try {
        gphoto = std::make_shared<TPortableDeviceManagerGphoto>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "libgphoto2 does not start here: " << e.what();
    }
    if (!gphoto->HasDriver("Directory Browse"))
        GTEST_SKIP() << "libgphoto2's \"Directory Browse\" driver is not installed";
    const QString folder = tmp.path() + "/card";
    Touch(folder + "/DCIM/100CANON/IMG_0001.JPG", jpeg);
    // Shares its base name with the JPEG and must not be listed. With the hidden folder left out
    // as well, one picture remains of three files.
    Touch(folder + "/DCIM/100CANON/IMG_0001.CR2", "raw");
    Touch(folder + "/.hidden/x.jpg", jpeg);
    gphoto->AddCamera("Directory Browse", "disk:" + folder);
    auto root = std::make_shared<TKVfsWPDdrivesRoot>(&main, cache(), QStringLiteral("wpd:"), nullptr,
                                                     [gphoto] { return gphoto; });
    EXPECT_TRUE(root->refreshNow());
    TKVfsWalkData data;
    IKVfsFolderPtr cam = root->FolderByIndice(0, data);
    ASSERT_TRUE(cam);
    EXPECT_TRUE(cam->IsVisible());
    EXPECT_EQ(cam->folderLabel(), "Directory Browse");
    // walk() collects the pictures of the folders below the one it is given, not its own, so the
    // camera's are taken first.
    std::vector<TOrderImagePtr> pics;
    for (auto e = cam->Images(); e->MoveNext();)
        pics.push_back(e->TakeCurrent());
    // A std::function because the lambda calls itself through this name, captured by reference.
    std::function<void(IKVfsFolder&)> walk = [&](IKVfsFolder& f) {
        // Each level has its own walk data, since the recursion starts in the middle of the loop
        // over the level above.
        TKVfsWalkData wd;
        for (int i = 0; IKVfsFolderPtr sub = f.FolderByIndice(i, wd); ++i) {
            EXPECT_FALSE(sub->folderLabel().startsWith('.'));
            for (auto e = sub->Images(); e->MoveNext();)
                pics.push_back(e->TakeCurrent());
            walk(*sub);
        }
    };
    walk(*cam);
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0]->GetImageLabel(), "IMG_0001.JPG");
    EXPECT_EQ(pics[0]->GetImageSize(), QSizeF(400, 300));
    // Compares the whole file, so the bytes came through libgphoto2 into the cache unchanged.
    EXPECT_EQ(TAppTools::LoadByteArrayFromFile(dynamic_cast<TOrderImageWPD&>(*pics[0]).GetPhysicalPath()), jpeg);
    EXPECT_TRUE(dynamic_cast<TOrderImageWPD&>(*pics[0]).GetPhysicalPath().startsWith(cache() + "/"));
}
