#include "sources/bluetooth/bluetooth_extern_service.h"
#include "sources/bluetooth/testsupport/recording_notif.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A poll period long enough that the watch thread never scans on its own
// during a test that scans by hand.
constexpr int kNoPollMs = 3600 * 1000;

class ExternWatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fService.SetOutputPath(fFolder.path());
        fService.SetNotif(&fNotif);
    }
    void Write(const QString& name, const QByteArray& content)
    {
        QFile f(QDir(fFolder.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write(content);
    }

    QTemporaryDir fFolder;
    TRecordingNotif fNotif;
    TBluetoothExternService fService{QStringList{"*.jpg", "*.png"}, "Kiosk BT", "1234", kNoPollMs};
};

TEST_F(ExternWatch, ShowsTheConfiguredDeviceWhileRunning)
{
    EXPECT_EQ(fService.GetAdapterName(), "Kiosk BT");
    EXPECT_EQ(fService.GetAdapterPwd(), "1234");
    EXPECT_TRUE(fService.GetAdapterConnected());
    fService.SetAppTerminated(true);
    EXPECT_FALSE(fService.GetAdapterConnected());
}

TEST_F(ExternWatch, AnnouncesEachNewPictureOnceItStoppedGrowing)
{
    fService.SetReceptionEnabled(true);
    Write("a.jpg", "aaaa");
    Write("notes.txt", "x");
    fService.folderScan();
    EXPECT_EQ(fNotif.Calls(), QStringList()) << "announced while it may still be written";
    fService.folderScan();
    EXPECT_EQ(fNotif.Calls(), QStringList{"end a.jpg 0"});
    fService.folderScan();
    EXPECT_EQ(fNotif.Calls(), QStringList{"end a.jpg 0"});
}

TEST_F(ExternWatch, AGrowingFileWaitsUntilItIsStill)
{
    fService.SetReceptionEnabled(true);
    Write("b.png", "1");
    fService.folderScan();
    Write("b.png", "22");
    fService.folderScan();
    EXPECT_EQ(fNotif.Calls(), QStringList());
    fService.folderScan();
    EXPECT_EQ(fNotif.Calls(), QStringList{"end b.png 0"});
}

TEST_F(ExternWatch, NothingIsAnnouncedWhileReceptionIsOffAndAllAgainAfter)
{
    Write("a.jpg", "a");
    fService.folderScan();
    fService.folderScan();
    EXPECT_EQ(fNotif.Calls(), QStringList());

    fService.SetReceptionEnabled(true);
    fService.folderScan();
    fService.folderScan();
    fService.SetReceptionEnabled(false);
    fService.SetReceptionEnabled(true);
    fService.folderScan();
    fService.folderScan();
    EXPECT_EQ(fNotif.Calls(), (QStringList{"end a.jpg 0", "end a.jpg 0"}));
}

TEST_F(ExternWatch, AMissingFolderIsNoError)
{
    fService.SetOutputPath(fFolder.path() + "/absent");
    fService.SetReceptionEnabled(true);
    fService.folderScan();
    EXPECT_EQ(fNotif.Calls(), QStringList());
}

TEST(ExternWatchThread, FindsAPictureOnItsOwnAndStopsWhenFreed)
{
    QTemporaryDir folder;
    TRecordingNotif notif;
    {
        TBluetoothExternService service(QStringList{"*.jpg"}, "id", "", 5);
        service.SetOutputPath(folder.path());
        service.SetNotif(&notif);
        service.SetReceptionEnabled(true);
        QFile f(QDir(folder.path()).filePath("phone.jpg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
        f.close();
        EXPECT_TRUE(notif.WaitFor("end phone.jpg 0"));
    }
    EXPECT_EQ(notif.Calls(), QStringList{"end phone.jpg 0"});
}

} // namespace
