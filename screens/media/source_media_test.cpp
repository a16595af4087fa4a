// The source step, the add-media step and the guidance steps on the real window.
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "screens/media/ctrl_media_guidance.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/media/testsupport/media_test_station.h"
#include "shell/main/main_popup_registry.h"
#include "sources/bluetooth/bluetooth_service.h"
#include "sources/media/workflow_data_source.h"

#include <gtest/gtest.h>

namespace {

using TTile = TCtrlTileChoiceSourceMedia::TTile;

// An adapter that is there and makes no connection.
class TStationAdapter : public TBluetoothServiceBase
{
public:
    TStationAdapter(QStringList exts, QString pwd) : TBluetoothServiceBase(std::move(exts)), fPwd(std::move(pwd)) {}
    QString GetAdapterName() override { return QStringLiteral("Lumacraft kiosk"); }
    QString GetAdapterPwd() override { return fPwd; }
    bool GetAdapterConnected() override { return true; }

private:
    QString fPwd;
};

// Called before the source step is opened, so that the step finds the adapter when it chooses its
// tiles.
void WithAdapter(TMainNavi& w, const QString& pwd)
{
    // The password is captured by value because the window keeps the factory after this function
    // has returned.
    w.SetBluetoothServiceFactory(
        [pwd](TBluetoothMode, const QStringList& exts, const QString&, const QString&)
            -> std::unique_ptr<TBluetoothServiceBase> { return std::make_unique<TStationAdapter>(exts, pwd); });
}

// Adds to the station fixture what the tests below share: the step expected after the source, the
// active step as a source step, and the tiles it has placed.
class SourceMediaStep : public TMediaStationTest
{
protected:
    // The step after the source in the prints workflow of this shop.
    static TWorkflowStep FirstPrintStep(TMainNavi& w)
    {
        return w.isAltPrintWorkflow() ? wsProductChoicePrintGroup : wsProductSizePrint;
    }
    static std::shared_ptr<TCtrlTileChoiceSourceMedia> Source(TMainNavi& w)
    {
        // Null when another step is active, which is why tests check the result before using it.
        return std::dynamic_pointer_cast<TCtrlTileChoiceSourceMedia>(w.ActiveStep());
    }
    // The tiles placed, in order.
    static std::vector<TTile> Offered(TCtrlTileChoiceSourceMedia& step)
    {
        // The order is that of the placed list and not of the enum, so comparing the result with
        // an expected vector checks the order as well as the choice.
        std::vector<TTile> out;
        const TTileButtonList* placed = step.buttonsGet();
        for (TButton* b : *placed)
            for (int t = 0; t < TCtrlTileChoiceSourceMedia::tCount; ++t)
                if (step.Tile(TTile(t)) == b)
                    out.push_back(TTile(t));
        return out;
    }
};

TEST_F(SourceMediaStep, PrintsLeadsToTheSourceStepWithItsTitleAndMediaTiles)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w)) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    auto step = Source(*w);
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->PageTitle(), nullptr);
    EXPECT_EQ(step->PageTitle()->Text(), QStringLiteral("Insert your media, or choose a source"));
    // Opening the step chooses nothing yet; a source is recorded once a tile is clicked or a
    // medium comes in.
    EXPECT_EQ(int(TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->photoSourceChoice()), int(psc_none));
    for (TTile t : Offered(*step)) {
        EXPECT_EQ(step->Tile(t)->StyleLookup(), QStringLiteral("btntilemedia"));
        // These are upper limits and not exact sizes, so tiles made smaller to fit the window pass
        // too.
        EXPECT_LE(step->Tile(t)->Width(), 270);
        EXPECT_LE(step->Tile(t)->Height(), 350);
        EXPECT_TRUE(step->Tile(t)->Visible());
    }
    // No bar without pictures.
    ASSERT_NE(step->BottomBar(), nullptr);
    EXPECT_FALSE(step->BottomBar()->Visible());
    EXPECT_EQ(step->SkipButton()->Text(), QStringLiteral("Use Loaded Photos"));
    EXPECT_EQ(step->SkipButton()->StyleLookup(), QStringLiteral("btnfloatingbigbottombarlow"));
}

// One station setup and the tiles it should lead to. The four flags are independent, and the
// expected tiles are listed in the order in which they are placed.
struct TOfferCase
{
    const char* name;
    bool adapter;
    bool demo;
    bool gallery;
    bool facebook;
    std::vector<TTile> expected;
};

class SourceMediaTiles : public SourceMediaStep, public ::testing::WithParamInterface<TOfferCase>
{
};

// Sets up the station as the case says, opens the source step and compares the tiles three ways:
// by the placed list, by visibility and by position.
TEST_P(SourceMediaTiles, OnlyTheOfferedTilesArePlacedAndTheOthersCloseUp)
{
    const TOfferCase c = GetParam();
    // The picture goes into a subfolder, so the folder itself holds an album and no loose picture.
    const auto withPicture = [](const QString& folder) {
        QDir().mkpath(folder + QStringLiteral("/album"));
        PictureFixtures::Save(folder + QStringLiteral("/album/p.jpg"), PictureFixtures::Plain(120, 90, Qt::blue), "JPG");
    };
    // The folders are filled before the window is made, and the adapter and the network's keys are
    // set before the step is opened, so that the tiles are chosen with all of it in place.
    if (c.demo)
        withPicture(fCfg->CalcDemoImagePath());
    if (c.gallery)
        withPicture(fCfg->CalcTessarinePath());
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    if (c.adapter)
        WithAdapter(*w, QString());
    // Both the identifier and the secret are given. The secret is a text that can be searched for
    // in the log at the end.
    if (c.facebook) {
        Photographe2* shop = w->GetWebSvcPhotographer();
        ASSERT_NE(shop, nullptr);
        shop->SetFacebookAppID(QStringLiteral("1234"));
        shop->SetFacebookAppSecret(QStringLiteral("not shown"));
    }
    ASSERT_TRUE(ToSourceStep(*w)) << qPrintable(fLog.Text());
    auto step = Source(*w);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Offered(*step), c.expected);
    // The ones left out are hidden; the placed ones sit side by side, none over another.
    for (int t = 0; t < TCtrlTileChoiceSourceMedia::tCount; ++t) {
        // Each tile is checked both ways: one in the expected list must be visible, one missing
        // from it must be hidden.
        const bool placed = std::find(c.expected.begin(), c.expected.end(), TTile(t)) != c.expected.end();
        EXPECT_EQ(step->Tile(TTile(t))->Visible(), placed) << t;
    }
    const TTileButtonList& list = *step->buttonsGet();
    // Neighbours are compared in pairs, so four tiles give three comparisons. Writing i + 1 < size
    // keeps an empty list from wrapping round, as size - 1 would with an unsigned type.
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        EXPECT_FALSE(list[i]->BoundsRect().intersects(list[i + 1]->BoundsRect())) << i;
    // The secret is never written anywhere.
    EXPECT_EQ(fLog.Count(QStringLiteral("not shown")), 0);
}

using T = TCtrlTileChoiceSourceMedia;
// Four tiles are expected in every case; each flag adds one more, and the last case shows the
// order when all eight are there. The names become part of the test names, so they must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceMediaTiles,
    ::testing::Values(
        TOfferCase{"NoAdapterNoFolders", false, false, false, false, {T::tPhone, T::tUsb, T::tCameraCard, T::tDisc}},
        TOfferCase{"AnAdapter", true, false, false, false,
                   {T::tPhone, T::tUsb, T::tCameraCard, T::tDisc, T::tBluetooth}},
        TOfferCase{"DemonstrationPictures", false, true, false, false,
                   {T::tPhone, T::tUsb, T::tCameraCard, T::tDisc, T::tDemoImages}},
        TOfferCase{"TheGallery", false, false, true, false,
                   {T::tPhone, T::tUsb, T::tCameraCard, T::tDisc, T::tTessarine}},
        TOfferCase{"TheSocialNetwork", false, false, false, true,
                   {T::tPhone, T::tUsb, T::tCameraCard, T::tDisc, T::tFacebook}},
        TOfferCase{"Everything", true, true, true, true,
                   {T::tPhone, T::tUsb, T::tCameraCard, T::tDisc, T::tBluetooth, T::tTessarine, T::tDemoImages,
                    T::tFacebook}}),
    [](const ::testing::TestParamInfo<TOfferCase>& info) { return std::string(info.param.name); });

// Covers the path without any tile: the device watch finds the stick, the step is told of it and
// the workflow goes to the first step of the prints.
TEST_F(SourceMediaStep, AStickInsertedWhileTheStepIsShownMovesOnWithoutAClick)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w)) << qPrintable(fLog.Text());
    InsertStick();
    // The timer's handler is called by hand, so the test need not wait for the timer's next turn.
    w->TimerDeviceWatchTimer();
    // Leaving the tab is not enough: the window must also be ready again before the step is read.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return ActiveTabName(*w) != QLatin1String("TabItem_2000sourceMedia") && w->IsGuiReady();
    })) << qPrintable(fLog.Text());
    EXPECT_EQ(int(w->WorkflowStep()), int(FirstPrintStep(*w)));
}

// Visits the source step three times: first without pictures, then with the stick's pictures to go
// on by the bar's button, and then to lose the stick while the bar is showing.
TEST_F(SourceMediaStep, TheLoadedPhotosBarShowsWhenComingBackAndGoesWithTheLastMedium)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w)) << qPrintable(fLog.Text());
    InsertStick();
    w->TimerDeviceWatchTimer();
    ASSERT_TRUE(PumpUntil(*w, [&] { return int(w->WorkflowStep()) == int(FirstPrintStep(*w)) && w->IsGuiReady(); }));
    auto source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get());
    // Arriving at the next step does not prove that the pictures have been found, so the test
    // waits for that separately before it expects the bar.
    ASSERT_TRUE(PumpUntil(*w, [&] { return source->HasDevicesDetectedWithImages(); })) << qPrintable(fLog.Text());

    w->goWorkflowStep(wsTileChoiceSourceMedia, true, true);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2000sourceMedia"));
    auto step = Source(*w);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->BottomBar()->Visible());
    // The bar's button goes on with what is loaded.
    step->SkipButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return int(w->WorkflowStep()) == int(FirstPrintStep(*w)) && w->IsGuiReady(); }));

    w->goWorkflowStep(wsTileChoiceSourceMedia, true, true);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2000sourceMedia"));
    // Fetched again, as the pointer from the earlier visit need not be the step that is active
    // now.
    step = Source(*w);
    ASSERT_TRUE(step->BottomBar()->Visible());
    RemoveStick();
    w->TimerDeviceWatchTimer();
    // Nothing is pumped in between: the bar has to be gone by the time the watch's handler
    // returns, and the step itself stays.
    EXPECT_FALSE(step->BottomBar()->Visible());
    EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_2000sourceMedia"));
}

// A guidance step reached from the source step, its button pressed before
// anything is in, then the stick: the workflow moves on by itself.
struct TGuidanceCase
{
    const char* name;
    TTile tile;
    const char* page;
    const char* button;
};

class MediaGuidanceWaits : public SourceMediaStep, public ::testing::WithParamInterface<TGuidanceCase>
{
};

// The order matters: the button is pressed while no medium is in, and the stick comes after, so
// the move can be put down to the medium and not to the click.
TEST_P(MediaGuidanceWaits, ItsButtonChangesNothingAndAMediumMovesOn)
{
    const TGuidanceCase c = GetParam();
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w)) << qPrintable(fLog.Text());
    Source(*w)->Tile(c.tile)->Click();
    ASSERT_TRUE(ShowsStep(*w, c.page)) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    // The cast gives null both for a missing component and for one that is no button, and the next
    // line stops the test in either case.
    auto* button = dynamic_cast<TButton*>(w->FindComponent(QLatin1String(c.button)));
    ASSERT_NE(button, nullptr);
    button->Click();
    // Gives queued work a chance to run, so that a step change or a message that comes late is
    // still seen by the two checks below.
    PumpTurns(*w);
    EXPECT_EQ(ActiveTabName(*w), QLatin1String(c.page));
    EXPECT_EQ(w->MsgBox(), nullptr);
    InsertStick();
    w->TimerDeviceWatchTimer();
    ASSERT_TRUE(PumpUntil(*w, [&] { return int(w->WorkflowStep()) == int(FirstPrintStep(*w)) && w->IsGuiReady(); }))
        << qPrintable(ActiveTabName(*w));
}

INSTANTIATE_TEST_SUITE_P(Steps, MediaGuidanceWaits,
                         ::testing::Values(TGuidanceCase{"Usb", T::tUsb, "TabItem_2200usb", "ButtonUsbConnected"},
                                           TGuidanceCase{"CameraCard", T::tCameraCard, "TabItem_2300cameraCard",
                                                         "ButtonCameraCardInserted"},
                                           TGuidanceCase{"Disc", T::tDisc, "TabItem_2400disc", "ButtonDiscInserted"}),
                         [](const ::testing::TestParamInfo<TGuidanceCase>& info) { return std::string(info.param.name); });

// The expected factor is the smaller of the two ratios. For the first case these are 2000 / 1000 =
// 2 and 1400 / 560 = 2.5, so 2 fits the width and leaves room in the height.
TEST(MediaGuidanceFit, TheDrawingKeepsItsProportionsOnALargeAndASmallArea)
{
    const QSizeF drawing(1000, 560);
    const struct {
        QSizeF area;
        float factor;
    } cases[] = {
        {QSizeF(2000, 1400), 2.0f},   // wider than tall: the width ratio is the smaller
        {QSizeF(3000, 1120), 2.0f},   // the height ratio is the smaller
        {QSizeF(500, 560), 0.5f},     // a narrow screen shrinks it
        {QSizeF(1000, 280), 0.5f},    // a low one too
        {QSizeF(1000, 560), 1.0f},
    };
    for (const auto& c : cases) {
        const float f = TCtrlMediaGuidanceBase::GuidanceScale(c.area, drawing);
        EXPECT_FLOAT_EQ(f, c.factor) << c.area.width() << "x" << c.area.height();
        // The scaled drawing must also lie within the area; the 0.01 allows for rounding in the
        // float factor.
        EXPECT_LE(drawing.width() * f, c.area.width() + 0.01);
        EXPECT_LE(drawing.height() * f, c.area.height() + 0.01);
    }
    // A drawing or an area of no size leaves the scale alone.
    EXPECT_FLOAT_EQ(TCtrlMediaGuidanceBase::GuidanceScale(QSizeF(0, 0), drawing), 1.0f);
    // The drawing's width alone is zero here. The height would give 600 / 10 = 60, and the
    // expected answer is still 1.
    EXPECT_FLOAT_EQ(TCtrlMediaGuidanceBase::GuidanceScale(QSizeF(800, 600), QSizeF(0, 10)), 1.0f);
}

TEST_F(SourceMediaStep, TheGuidanceDrawingIsScaledToTheStepOnTheWindow)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w));
    Source(*w)->Tile(T::tUsb)->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_2200usb"));
    auto step = std::dynamic_pointer_cast<TCtrlMediaGuidanceUsb>(w->ActiveStep());
    ASSERT_NE(step, nullptr);
    TLayout* drawing = step->guidanceLayout();
    const QSizeF area = step->StepSize();
    // An area of no size would give a scale of 1, and the comparison below could then pass without
    // any scaling having been done.
    ASSERT_GT(area.width(), 0);
    EXPECT_FLOAT_EQ(drawing->Scale().x(), drawing->Scale().y());
    // Worked out again from the step's size and the drawing's own width and height, so the test
    // holds for any window size.
    EXPECT_FLOAT_EQ(float(drawing->Scale().x()),
                    TCtrlMediaGuidanceBase::GuidanceScale(area, QSizeF(drawing->Width(), drawing->Height())));
}

TEST_F(SourceMediaStep, TheAddMediaStepHasSixTilesAndTheCheckoutBar)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w));
    w->goWorkflowStep(wsTileChoiceAddMedia, false, true);
    ASSERT_TRUE(ShowsStep(*w, "TabItem_7000addMedia")) << qPrintable(ActiveTabName(*w));
    auto step = std::dynamic_pointer_cast<TCtrlTileChoiceAddMedia>(w->ActiveStep());
    ASSERT_NE(step, nullptr);
    // In the order of the tile index, so a caption on the wrong tile fails as well as a wrong
    // text.
    const QStringList captions{"Backup to CD",     "Extra set to Share", "Add an A3 Collage",
                               "Add a Photo Gift", "Add a Photo Book",   "Add a Frame"};
    for (int i = 0; i < TCtrlTileChoiceAddMedia::kTileCount; ++i) {
        TTileButton* tile = step->Tile(i);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->Text(), captions[i]);
        // Three fifths of the width, give or take one: a tile 300 wide should be 180 high.
        EXPECT_NEAR(tile->Height(), tile->Width() * 3 / 5, 1) << i;
    }
    ASSERT_NE(step->CheckoutBar(), nullptr);
    EXPECT_EQ(step->CheckoutBar()->Height(), 90);
    EXPECT_EQ(step->CheckoutButton()->Text(), QStringLiteral("Checkout"));
    EXPECT_EQ(step->CheckoutButton()->Scale().x(), 2);
    // The step reports the 90 of the checkout bar as height that is already taken.
    EXPECT_EQ(step->HeightAlreadyUsed(), 90);
}

} // namespace

namespace {

// Stands for the social network's login popup of the library with the browser engine.
class TLoginStandIn : public TCtrlPopupHard
{
public:
    using TCtrlPopupHard::TCtrlPopupHard;
};

TEST_F(SourceMediaStep, TheSocialNetworksTileOpensItsLoginOnTheBrowsersPanel)
{
    // Filled in by the factory below with the control on which the popup was asked to open.
    TControl* asked = nullptr;
    RegisterMainPopupClass(TMainPopupKind::SocialLogin, [&](const TMainPopupRequest& r) {
        asked = r.background;
        return std::static_pointer_cast<IMainPopupController>(
            TCtrlCommonBase::Create<TLoginStandIn>(r.main, r.background, nullptr));
    });
    // Takes the factory out again even when an ASSERT leaves the test early. Locals are destroyed
    // in reverse order, so the window goes first, then the registration, and last the variable
    // that the factory writes to.
    struct TUnregister {
        ~TUnregister() { UnregisterMainPopupClass(TMainPopupKind::SocialLogin); }
    } unregister;
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Photographe2* shop = w->GetWebSvcPhotographer();
    shop->SetFacebookAppID(QStringLiteral("1234"));
    shop->SetFacebookAppSecret(QStringLiteral("s"));
    ASSERT_TRUE(ToSourceStep(*w));
    auto step = Source(*w);
    ASSERT_TRUE(step->Tile(T::tFacebook)->Visible());
    step->Tile(T::tFacebook)->Click();
    EXPECT_NE(std::dynamic_pointer_cast<TLoginStandIn>(w->popupShownGet(0)), nullptr);
    EXPECT_EQ(asked, w->FindComponent(QStringLiteral("PanelPopUpWebBrowser")));
    // The login opens over the source step, so the tab must not have changed.
    EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_2000sourceMedia"));
}

} // namespace
