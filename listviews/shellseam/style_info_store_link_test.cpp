#include "listviews/shellseam/style_info_store_link.h"

#include "listviews/styled/style_info.h"
#include "shell/testsupport/station_window_test.h"

#include <QFile>

namespace {

class StyleInfoInTheStation : public TStationFolderTest
{
protected:
    void SetUp() override
    {
        TStationFolderTest::SetUp();
        TGlobalStyleInfo::Reset();
        ConnectStyleInfoStore();
    }
    void TearDown() override
    {
        DisconnectStyleInfoStore();
        TGlobalStyleInfo::Reset();
    }
};

} // namespace

// What one run measured is there for the first layout of the next: the
// window loads the file it saved at its backups.
TEST_F(StyleInfoInTheStation, TheWindowLoadsTheFileAtItsCreationAndItsBackupsSaveWhatChanged)
{
    const QString path = fCfg->CalcStyleInfoPath();
    {
        auto w = Create();
        EXPECT_EQ(TGlobalStyleInfo::FilePath(), path);
        EXPECT_FALSE(TGlobalStyleInfo::Exists()) << "a first run has no file";
        TGlobalStyleInfo::Set(QStringLiteral("btntilemedia"), TRectF(4.5, 10, 0, 2.25));
        w->OnBackupAuto(false);
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_FALSE(TGlobalStyleInfo::Changed());

        // Unchanged: the backup leaves the file alone.
        QFile::remove(path);
        w->OnBackupAuto(false);
        EXPECT_FALSE(QFile::exists(path));
        TGlobalStyleInfo::Set(QStringLiteral("btntilemedia"), TRectF(1, 1, 1, 1));
    } // the last backup, at the window's end
    ASSERT_TRUE(QFile::exists(path));
    TGlobalStyleInfo::Reset();

    auto w = Create();
    EXPECT_EQ(TGlobalStyleInfo::Get(QStringLiteral("btntilemedia")), TRectF(1, 1, 1, 1));
    EXPECT_FALSE(TGlobalStyleInfo::Changed());
}
