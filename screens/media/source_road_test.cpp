// The road from the home step's Prints tile: the source step, a stick put in
// and the next step reached by the window's own device watch; the loaded
// photos bar as the customer sees it; the mobile design's browse.
#include "platform/gui/form.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/media/testsupport/media_test_station.h"
#include "sources/media/data_source_repository.h"
#include "sources/media/workflow_data_source.h"
#include "sources/root/kvfs_folder_root.h"
#include "sources/tree/kvfs_folder.h"

#include <atomic>

#include <gtest/gtest.h>

namespace {

// Down and up at the control's centre, through the window's input routing:
// the press reaches whatever lies on top there.
bool PressAtCentre(TMainNavi& w, TControl& control)
{
    // The centre is worked out in the control's own coordinates and then made absolute, as the hit
    // test and the mouse calls need. A 200 by 100 control is pressed at its local (100, 50).
    const TPointF at = control.LocalToAbsolute(TPointF(control.Width() / 2, control.Height() / 2));
    TControl* hit = w.ObjectAtPoint(at);
    bool within = false;
    // Walking up the parents accepts a hit on the control itself or on anything nested inside it.
    // A null hit skips the loop and counts as covered, and then no mouse event is sent at all.
    for (TControl* c = hit; c; c = c->ParentControl())
        within = within || c == &control;
    if (!within)
        return false;
    w.MouseMove({}, float(at.x()), float(at.y()));
    w.MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    w.MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    return true;
}

class SourceMediaRoad : public TMediaStationTest
{
};

TEST_F(SourceMediaRoad, HomePrintsTheSourceStepThenAStickReachesTheNextStepByItself)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto home = std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(w->ActiveStep());
    ASSERT_NE(home, nullptr);
    w->GetOrder()->SetacceptedCgv(true);
    // PressAtCentre is used where ToSourceStep calls Click() on the tile, so this test also fails
    // when something else lies over it.
    ASSERT_TRUE(PressAtCentre(*w, *home->Tile(pvt_print))) << "the Prints tile is covered";
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2000sourceMedia")) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    EXPECT_EQ(int(w->getWorkflowType()), int(TWorkflowPrint));
    auto source = std::dynamic_pointer_cast<TCtrlTileChoiceSourceMedia>(w->ActiveStep());
    ASSERT_NE(source, nullptr);
    // A tile of the step takes a press at its centre too: the USB guidance.
    ASSERT_TRUE(PressAtCentre(*w, *source->Tile(TCtrlTileChoiceSourceMedia::tUsb)));
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2200usb")) << qPrintable(ActiveTabName(*w));
    EXPECT_EQ(int(TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->photoSourceChoice()), int(psc_usb));

    // Nobody calls the device check: the window's watch finds the stick.
    InsertStick();
    // The page name is compared by its beginning, so any step whose name starts this way ends the
    // wait. TabItem_2200usb does not match, so the wait ends only after the window has left the
    // guidance.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return ActiveTabName(*w).startsWith(QLatin1String("TabItem_31")) && w->IsGuiReady();
    })) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    EXPECT_EQ(w->MsgBox(), nullptr);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    EXPECT_TRUE(PumpUntil(*w, [&] { return data->HasDevicesDetectedWithImages(); }));
}

TEST_F(SourceMediaRoad, TheSourceStepWithTheLoadedPhotosBarMatchesItsGolden)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->SetClientSize(1280, 800);
    ASSERT_TRUE(ToSourceStep(*w));
    InsertStick();
    // The watch's timer handler is called directly, so this test need not wait for the timer; the
    // test above covers the watch running by itself.
    w->TimerDeviceWatchTimer();
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return ActiveTabName(*w).startsWith(QLatin1String("TabItem_31")) && data->HasDevicesDetectedWithImages();
    }));
    // The stick has carried the window past the source step, so the test goes back to it, now with
    // pictures detected, to have the bottom bar on show.
    w->goWorkflowStep(wsTileChoiceSourceMedia, false, true);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2000sourceMedia"));
    auto source = std::dynamic_pointer_cast<TCtrlTileChoiceSourceMedia>(w->ActiveStep());
    ASSERT_TRUE(source->BottomBar()->Visible());
    // A hundred turns give the window the chance to leave the step again. The three checks after
    // them show that the page, the step object and the visible bar are still the same.
    PumpTurns(*w, 100);
    ASSERT_EQ(ActiveTabName(*w), QLatin1String("TabItem_2000sourceMedia"));
    ASSERT_EQ(w->ActiveStep(), source);
    ASSERT_TRUE(source->BottomBar()->Visible());
    // This first image is thrown away. Drawing before the wait lets any bitmap work that the
    // drawing itself asks for finish before the image that is compared.
    RenderForm(*w);
    auto& bitmaps = data->bitmapTaskQueue();
    // The page is settled only when no bitmap task, tab transition, update or dirty rectangle is
    // left; comparing earlier could catch it half drawn.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return w->IsGuiReady() && !bitmaps.hasTasks() && !w->TabControlMain().TransitionRunning() && !w->IsUpdating() &&
               w->UpdateRects().empty();
    }));
    const QString actual = QStringLiteral(LC_BINARY_DIR "/test-output/media-goldens");
    QDir().mkpath(actual);
    const TGoldenCheck check =
        CheckGolden(RenderForm(*w), QStringLiteral(LC_TESTDATA_DIR "/goldens/TabItem_2000sourceMedia.kiosk.loadedPhotos.png"),
                    actual, 8, 0.002);
    EXPECT_TRUE(check.Matched) << qPrintable(check.Message);
}

class SourceMediaMobile : public TMediaStationTest
{
protected:
    void SetUp() override
    {
        // The base must run first: it sets the shop kiosk login and Kiosk mode, which the three
        // calls below replace. Run afterwards, it would turn the station back into the kiosk.
        TMediaStationTest::SetUp();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kKioskPassword));
        fCfg->SetKVuseMode(Mobile);
    }
};

TEST_F(SourceMediaMobile, AWorkflowBrowsesTheDemonstrationPicturesWithoutASourceStep)
{
    QDir().mkpath(fCfg->CalcDemoImagePath() + QStringLiteral("/album"));
    PictureFixtures::Save(fCfg->CalcDemoImagePath() + QStringLiteral("/album/p.jpg"),
                          PictureFixtures::Plain(120, 90, Qt::blue), "JPG");
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KZTdesign()), int(kztd_mobile));
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    EXPECT_TRUE(data->Repositories().empty());
    w->setWorkflowType(TWorkflowPrint);
    // One task under the GUI lock: the window waits for it.
    EXPECT_FALSE(w->IsGuiReady());
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady() && !data->Repositories().empty(); }))
        << qPrintable(fLog.Text());
    auto* root = dynamic_cast<IKVfsRoot*>(w->RootFolder());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->FolderDemoAvailable());
    const QString demoId = root->FolderDemo()->folderId();
    // Stays false both when no repository has the demonstration folder's id and when the matching
    // one is not present, so one check covers both.
    bool demo = false;
    for (const auto& repo : data->Repositories())
        if (auto* r = dynamic_cast<TDataSourceImgRepository*>(repo.get()); r && r->Folder()->folderId() == demoId)
            demo = r->GetPresent();
    EXPECT_TRUE(demo) << "the demonstration pictures were not browsed";
    // No source step in this design.
    EXPECT_NE(ActiveTabName(*w), QLatin1String("TabItem_2000sourceMedia"));
}

} // namespace

namespace {

// A source of the window's tree that is not ready until told.
class TSlowSource : public TKVfsFolderMergeRoot, public IKVfsRootFolder
{
public:
    TSlowSource(IMainFrame* main, std::shared_ptr<std::atomic<bool>> ready)
        : TKVfsFolderMergeRoot(main, QStringLiteral("wpd:"), QStringLiteral("wpd:"), 0), fReady(std::move(ready))
    {
    }
    bool IsReadyToUse() override { return *fReady; }
    void SessionClear() override {}

private:
    // Shared with the test body and the factory lambda, so the flag lives as long as any of them;
    // atomic, so the test may set it while another thread asks.
    std::shared_ptr<std::atomic<bool>> fReady;
};

class SourceMediaBrowse : public TMediaStationTest
{
};

TEST_F(SourceMediaBrowse, TheBrowseWaitsUnderTheIndicatorUntilTheRootIsReady)
{
    QDir().mkpath(fCfg->CalcDemoImagePath() + QStringLiteral("/album"));
    PictureFixtures::Save(fCfg->CalcDemoImagePath() + QStringLiteral("/album/p.jpg"),
                          PictureFixtures::Plain(120, 90, Qt::blue), "JPG");
    auto ready = std::make_shared<std::atomic<bool>>(false);
    TMainNavi::TOptions options;
    options.mountTable = fTable;
    // The slow source is handed over as the window's devices root; the drives root offered to the
    // factory is not used. Window() cannot pass this option, so the test calls Create and OnHome
    // itself.
    options.devicesRoot = [ready](IMainFrame* main, const std::shared_ptr<TKVfsWinDrivesRoot>&) -> IKVfsFolderPtr {
        return std::make_shared<TSlowSource>(main, ready);
    };
    auto w = Create(options);
    ASSERT_TRUE(OnHome(*w)) << qPrintable(fLog.Text());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    // Called directly because the fixture sets Kiosk mode, and the mobile browse is wanted here
    // without the mobile design.
    TCtrlTileChoiceSourceMedia::StartMobileImageBrowse(w.get());
    PumpTurns(*w, 50);
    EXPECT_FALSE(w->IsGuiReady()) << "the waiting indicator went before the browse";
    EXPECT_TRUE(data->Repositories().empty());
    *ready = true;
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady() && !data->Repositories().empty(); }))
        << qPrintable(fLog.Text());
    // The log line ties the wait to this source. How often it is written may vary with timing, so
    // one is enough.
    EXPECT_GE(fLog.Count(QStringLiteral("wpd: not ready to use")), 1) << qPrintable(fLog.Text());
}

} // namespace
