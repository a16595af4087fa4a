// The home step in the real window over the laboratory simulator and its
// demonstration shop.
#include "order/order/print_order.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/ordering_screens.h"
#include "screens/weblink/other_products.h"
#include "shell/frame/popup_msg_box.h"
#include "sources/media/workflow_data_source.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const TProductVisibilityType kFamilies[] = {pvt_print, pvt_mediaSave, pvt_book,         pvt_calendar,
                                            pvt_card,  pvt_photoprod, pvt_otherproducts};

class HomeScreen : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
    }
    void TearDown() override
    {
        UnregisterStepClass(wsTileChoiceHomeProducts);
        TStationConnectionTest::TearDown();
    }


    static std::shared_ptr<TCtrlTileChoiceHomeProducts> Home(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(w.ActiveStep());
    }

    // The tiles the step placed, in order, against what the window says of
    // each family.
    static void ExpectTilesFollowTheVisibilities(TMainNavi& w, TCtrlTileChoiceHomeProducts& home)
    {
        const TTileButtonList* placed = home.buttonsGet();
        ASSERT_NE(placed, nullptr);
        std::vector<TButton*> expected;
        for (TProductVisibilityType family : kFamilies) {
            THomeButton* tile = home.Tile(family);
            ASSERT_NE(tile, nullptr) << int(family);
            const TProductVisibilityMode mode = w.getProductVisibility(family);
            EXPECT_EQ(int(tile->VisibilityMode()), int(mode)) << int(family);
            EXPECT_EQ(tile->Visible(), mode != pvm_hidden) << int(family);
            if (mode != pvm_hidden)
                expected.push_back(tile);
        }
        EXPECT_EQ(*placed, expected);
    }
};

TEST_F(HomeScreen, TheDemonstrationShopsTilesFollowItsVisibilities)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto home = Home(*w);
    ASSERT_NE(home, nullptr);
    ExpectTilesFollowTheVisibilities(*w, *home);
    // The demonstration catalogue offers prints and calendars.
    EXPECT_TRUE(home->Tile(pvt_print)->Visible());
    EXPECT_TRUE(home->Tile(pvt_calendar)->Visible());
    // Each picture is the window's one built-in resource of that name.
    const struct {
        TProductVisibilityType family;
        const char* resId;
    } pictures[] = {{pvt_print, "home_prints"},       {pvt_mediaSave, "home_mediasaves"},
                    {pvt_book, "home_photobooks"},    {pvt_calendar, "home_calendars"},
                    {pvt_card, "home_cards"},         {pvt_photoprod, "home_designer_prints"},
                    {pvt_otherproducts, "home_otherproducts"}};
    for (const auto& p : pictures) {
        THomeButton* tile = home->Tile(p.family);
        EXPECT_EQ(tile->resId(), QLatin1String(p.resId));
        ASSERT_NE(tile->HomeImg(), nullptr) << p.resId;
        EXPECT_EQ(tile->HomeImg(), w->GetResImg(QLatin1String(p.resId), QStringLiteral("jpg"))) << p.resId;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/res/") + QLatin1String(p.resId))) << p.resId;
    }
    // Placed tiles lie inside the step, none over another.
    const TTileButtonList& placed = *home->buttonsGet();
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i]->BoundsRect().intersects(placed[j]->BoundsRect())) << i << " " << j;
}

TEST_F(HomeScreen, AShopWithoutCalendarsClosesUpAndALoadingTileTurnsVisibleInPlace)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto home = Home(*w);
    ASSERT_NE(home, nullptr);

    w->setProductVisibility(pvt_calendar, pvm_hidden);
    ExpectTilesFollowTheVisibilities(*w, *home);
    EXPECT_FALSE(home->Tile(pvt_calendar)->Visible());

    w->setProductVisibility(pvt_calendar, pvm_loading);
    THomeButton* calendars = home->Tile(pvt_calendar);
    ExpectTilesFollowTheVisibilities(*w, *home);
    EXPECT_FALSE(calendars->isGuiReady());
    // The window styles the tile when it shows it.
    ASSERT_TRUE(PumpUntil(*w, [&] { return calendars->LoadingLayout() != nullptr; }));
    EXPECT_TRUE(calendars->LoadingLayout()->Visible());
    EXPECT_TRUE(calendars->LoadingAni()->Running());

    w->setProductVisibility(pvt_calendar, pvm_visible);
    // The same step, the same tile: rebuilt in place, without reopening.
    EXPECT_EQ(Home(*w), home);
    EXPECT_EQ(home->Tile(pvt_calendar), calendars);
    ExpectTilesFollowTheVisibilities(*w, *home);
    EXPECT_TRUE(calendars->isGuiReady());
    EXPECT_FALSE(calendars->LoadingLayout()->Visible());
    EXPECT_FALSE(calendars->LoadingAni()->Running());

    w->setProductVisibility(pvt_calendar, pvm_error);
    ExpectTilesFollowTheVisibilities(*w, *home);
    EXPECT_TRUE(calendars->Visible());
    EXPECT_TRUE(calendars->ErrorLayout()->Visible());
}

TEST_F(HomeScreen, AClickOnPrintsStartsThePrintsWorkflow)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto home = Home(*w);
    ASSERT_NE(home, nullptr);
    home->Tile(pvt_print)->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return ActiveTabName(*w) != QLatin1String("TabItem_1000homeProducts") && w->IsGuiReady();
    })) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    EXPECT_EQ(int(w->getWorkflowType()), int(TWorkflowPrint));
    EXPECT_EQ(w->MsgBox(), nullptr);
}

TEST_F(HomeScreen, AnErrorTileStaysClickableAndOtherProductsShowsTheShopsTextFirst)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto home = Home(*w);
    ASSERT_NE(home, nullptr);
    w->setProductVisibility(pvt_otherproducts, pvm_error);
    THomeButton* other = home->Tile(pvt_otherproducts);
    ASSERT_TRUE(other->Visible());
    other->Click();
    // The demonstration shop wrote a text about its page.
    ASSERT_TRUE(PumpUntil(*w, [&] { return std::dynamic_pointer_cast<TCtrlPopupWebLink>(w->popupShownGet(0)) != nullptr; }));
    EXPECT_EQ(w->MsgBox(), nullptr);
    EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_1000homeProducts"));
    EXPECT_EQ(int(w->getWorkflowType()), int(TWorkflowNone));
}

struct TDesignCase
{
    TKVUseMode mode;
    TKZTdesign design;
};

// Each design on a station of its own.
class HomeScreenDesigns : public HomeScreen, public ::testing::WithParamInterface<TDesignCase>
{
};

TEST_P(HomeScreenDesigns, EachDesignShowsItsTitleShopBoxAndMobileButtons)
{
    {
        const TDesignCase c = GetParam();
        if (c.mode == Kiosk) {
            // A kiosk logs in with the shop's kiosk account.
            fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
            fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        }
        fCfg->SetKVuseMode(c.mode);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        ASSERT_EQ(int(w->KZTdesign()), int(c.design));
        auto home = Home(*w);
        ASSERT_NE(home, nullptr);
        const bool homeDesign = c.design == kztd_home;
        const bool mobile = c.design == kztd_mobile;
        EXPECT_EQ(home->PageTitle() != nullptr, homeDesign);
        auto* shopBox = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutHomeProductsShopInfo")));
        auto* shopInfo = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("ButtonMobileShopInfo")));
        auto* cart = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("ButtonMobileCart")));
        ASSERT_TRUE(shopBox && shopInfo && cart);
        EXPECT_EQ(shopBox->Visible(), homeDesign);
        EXPECT_EQ(shopInfo->Visible(), mobile);
        EXPECT_EQ(cart->Visible(), mobile);
        // The buttons follow the shop's common part and the whole catalogue.
        w->setProductVisibility(pvt_common, pvm_loading);
        EXPECT_FALSE(shopInfo->Visible());
        EXPECT_EQ(cart->Visible(), mobile);
        w->setProductVisibility(pvt_all, pvm_loading);
        EXPECT_FALSE(cart->Visible());
        w->setProductVisibility(pvt_common, pvm_visible);
        w->setProductVisibility(pvt_all, pvm_visible);
        EXPECT_EQ(shopInfo->Visible(), mobile);
        EXPECT_EQ(cart->Visible(), mobile);
        // They go when the step closes. Terms the design asks for count as
        // accepted for this order, so the click goes on.
        ASSERT_NE(w->GetOrder(), nullptr);
        w->GetOrder()->SetacceptedCgv(true);
        home->Tile(pvt_print)->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) != QLatin1String("TabItem_1000homeProducts"); }));
        EXPECT_FALSE(shopInfo->Visible());
        EXPECT_FALSE(cart->Visible());
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, HomeScreenDesigns,
                         ::testing::Values(TDesignCase{Std, kztd_home}, TDesignCase{Kiosk, kztd_kiosk},
                                           TDesignCase{Mobile, kztd_mobile}),
                         [](const ::testing::TestParamInfo<TDesignCase>& info) {
                             return std::string(info.param.design == kztd_home    ? "Home"
                                                : info.param.design == kztd_kiosk ? "Kiosk"
                                                                                  : "Mobile");
                         });

TEST_F(HomeScreen, TheHomeDesignsHomeStepMatchesItsGolden)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KZTdesign()), int(kztd_home));
    // A first picture asks the tiles' pictures; they load on the bitmap queue.
    RenderForm(*w);
    auto& bitmaps = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->bitmapTaskQueue();
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return w->IsGuiReady() && !bitmaps.hasTasks() && !w->TabControlMain().TransitionRunning() && !w->IsUpdating() &&
               w->UpdateRects().empty();
    }));
    const QString actual = QStringLiteral(LC_BINARY_DIR "/test-output/home-goldens");
    QDir().mkpath(actual);
    const TGoldenCheck check = CheckGolden(RenderForm(*w),
                                           QStringLiteral(LC_TESTDATA_DIR "/goldens/TabItem_1000homeProducts.home.png"),
                                           actual, 8, 0.002);
    EXPECT_TRUE(check.Matched) << qPrintable(check.Message);
}

} // namespace
