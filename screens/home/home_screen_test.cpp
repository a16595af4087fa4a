// The home step in the real window over the laboratory simulator and its
// demonstration shop.
#include "catalog/config/config.h"
#include "order/order/print_order.h"
#include "popups/info/info_popups.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/text_fit.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/ordering_screens.h"
#include "screens/weblink/other_products.h"
#include "shell/frame/popup_msg_box.h"
#include "sources/media/workflow_data_source.h"
#include "shell/testsupport/screen_driver.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The order counts: the expected placement is built by walking this array, so a tile placed out of
// this order fails even when its own state is right. The picture test also uses the index here to
// match pictures between two visits.
const TProductVisibilityType kFamilies[] = {pvt_print, pvt_mediaSave, pvt_book,         pvt_calendar,
                                            pvt_card,  pvt_photoprod, pvt_otherproducts};

class HomeScreen : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        // The base is set up before the registrations, and TearDown() takes them back before the
        // base goes down.
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
    }
    void TearDown() override
    {
        UnregisterInfoPopups();
        UnregisterStepClass(wsTileChoiceHomeProducts);
        TStationConnectionTest::TearDown();
    }


    // Gives null while another step is active, so a test can use it both as a check and as a
    // waiting condition. It asks the window each time, so two results can be compared to tell
    // whether the step was replaced.
    static std::shared_ptr<TCtrlTileChoiceHomeProducts> Home(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(w.ActiveStep());
    }

    // The tiles the step placed, in order, against what the window says of
    // each family.
    static void ExpectTilesFollowTheVisibilities(TMainNavi& w, TCtrlTileChoiceHomeProducts& home)
    {
        // An ASSERT here ends only this helper, not the test that called it, which goes on with
        // its next statement after the failure is recorded.
        const TTileButtonList* placed = home.buttonsGet();
        ASSERT_NE(placed, nullptr);
        std::vector<TButton*> expected;
        for (TProductVisibilityType family : kFamilies) {
            THomeButton* tile = home.Tile(family);
            ASSERT_NE(tile, nullptr) << int(family);
            // The window is the reference, not a list of fixed modes, so the same helper serves
            // after every change a test makes.
            const TProductVisibilityMode mode = w.getProductVisibility(family);
            EXPECT_EQ(int(tile->VisibilityMode()), int(mode)) << int(family);
            EXPECT_EQ(tile->Visible(), mode != pvm_hidden) << int(family);
            // Loading and failed tiles keep their place; only a hidden one is left out. If only
            // pvt_calendar is hidden, the list has six tiles and pvt_card comes directly after
            // pvt_book.
            if (mode != pvm_hidden)
                expected.push_back(tile);
        }
        // Compares pointers and order at once: an extra tile, a missing one and two swapped ones
        // all fail.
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
        // The addresses are compared, so an equal copy of the picture would not pass. The
        // extension is a separate argument here, while the resource path checked next has none, as
        // in ":/res/home_prints".
        EXPECT_EQ(tile->HomeImg(), w->GetResImg(QLatin1String(p.resId), QStringLiteral("jpg"))) << p.resId;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/res/") + QLatin1String(p.resId))) << p.resId;
    }
    // Placed tiles lie inside the step, none over another.
    const TTileButtonList& placed = *home->buttonsGet();
    // Starting j after i compares each pair once and no tile with itself. Seven placed tiles make
    // 21 pairs.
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

    // Nothing is pumped between the change and the check, so the step must have rearranged its
    // tiles by the time setProductVisibility() returns.
    w->setProductVisibility(pvt_calendar, pvm_hidden);
    ExpectTilesFollowTheVisibilities(*w, *home);
    EXPECT_FALSE(home->Tile(pvt_calendar)->Visible());

    w->setProductVisibility(pvt_calendar, pvm_loading);
    // Kept for the rest of the test: the later modes are checked on this pointer, which also
    // proves that the tile was not made anew.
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
    // The wait above has already seen the loading layout, so it can be read at once here. Leaving
    // the loading mode must both hide that part and stop its animation.
    EXPECT_FALSE(calendars->LoadingLayout()->Visible());
    EXPECT_FALSE(calendars->LoadingAni()->Running());

    // An error does not take the tile off the page: it keeps its place among the others and shows
    // its error part.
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
    // The order is not marked as accepted first: with the simulator's address no terms are asked,
    // so the click must go straight on.
    home->Tile(pvt_print)->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] {
        // The tab's name alone would end the wait while the new step is still getting ready, so
        // readiness is asked as well before the workflow is read.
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
    // Set by hand, so the click is tried on a failed family whatever the demonstration catalogue
    // offers.
    w->setProductVisibility(pvt_otherproducts, pvm_error);
    THomeButton* other = home->Tile(pvt_otherproducts);
    ASSERT_TRUE(other->Visible());
    other->Click();
    // The demonstration shop wrote a text about its page.
    ASSERT_TRUE(PumpUntil(*w, [&] { return std::dynamic_pointer_cast<TCtrlPopupWebLink>(w->popupShownGet(0)) != nullptr; }));
    // The popup must be all that the click caused: no message box, the home tab still active and
    // no workflow begun.
    EXPECT_EQ(w->MsgBox(), nullptr);
    EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_1000homeProducts"));
    EXPECT_EQ(int(w->getWorkflowType()), int(TWorkflowNone));
}

// The terms through the real popups: the first Prints press asks them, the
// accept goes on to the prints workflow by itself, the next order asks again.
TEST_F(HomeScreen, AcceptingTheTermsStartsThePrintsWorkflowAndTheNextOrderAsksAgain)
{
    // Each row pairs the panel that must appear with the button that accepts it, because the two
    // kinds of terms use different controls. Both rows run the same two orders.
    const struct {
        const char* what;
        bool kiosk;
        const char* panel;
        const char* accept;
    } cases[] = {
        {"kiosk, its conditions enabled", true, "PanelPopupCondKioskUse", "ButtonPopUpCondKioskUseAgree"},
        {"the main laboratory's terms of sale", false, "PanelPopUpCgv", "ButtonPopUpCgvAccept"},
    };
    // Kept because the test overwrites the configured address further down. It is put back before
    // each connection, so the window always connects to the simulator.
    const QString labUrl = fCfg->ServerUrl();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fCfg->SetServerUrl(labUrl);
        fCfg->SetKVuseMode(c.kiosk ? Kiosk : Std);
        // The names are close: Kiosk mode takes kShopKioskLogin, while the other modes take
        // kKioskLogin. The passwords pair up in the same way.
        fCfg->SetLogin(QString::fromLatin1(c.kiosk ? TLabSimFixture::kShopKioskLogin : TLabSimFixture::kKioskLogin));
        fCfg->SetPassword(
            QString::fromLatin1(c.kiosk ? TLabSimFixture::kShopKioskPassword : TLabSimFixture::kKioskPassword));
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        auto* panel = dynamic_cast<TControl*>(w->FindComponent(QLatin1String(c.panel)));
        ASSERT_NE(panel, nullptr);
        // Only the main laboratory's stations must have the terms of sale accepted.
        const auto mainLab = [&] {
            // The kiosk row keeps its address, since its conditions are enabled by the shop's own
            // record and not by the laboratory it connects to.
            if (!c.kiosk)
                fCfg->SetServerUrl(QStringLiteral("https://lab.rjm-photo.example/"));
        };
        const auto ourLab = [&] { fCfg->SetServerUrl(labUrl); };
        // Both halves are needed: the first slot could hold another popup, and the expected panel
        // must really be visible together with its parents.
        const auto popupShown = [&] { return w->popupShownGet(0) != nullptr && panel->ParentedVisible(); };
        const auto onHome = [&] {
            return ActiveTabName(*w) == QLatin1String("TabItem_1000homeProducts") && w->IsGuiReady();
        };
        // The second round shows that an acceptance belongs to one order. If it were kept for the
        // window, the second press would ask nothing and the wait for the popup would fail.
        for (int order = 1; order <= 2; ++order) {
            SCOPED_TRACE(order);
            ASSERT_TRUE(PumpUntil(*w, onHome));
            TScreenDriver driver(*w);
            // The other address holds only during the press, where the terms are checked. It is
            // put back before PumpUntil() lets further work run, so that work finds the
            // simulator's address.
            mainLab();
            driver.Press(QStringLiteral("ButtonHomePrints"));
            ourLab();
            ASSERT_TRUE(PumpUntil(*w, popupShown)) << "the Prints press asked no terms";
            // While the terms are open the press has changed nothing else: the home tab is still
            // active and no workflow is set.
            EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_1000homeProducts"));
            EXPECT_EQ(int(w->getWorkflowType()), int(TWorkflowNone));
            // The accept goes on to the workflow by itself, so this press also needs the address
            // under which the terms are mandatory.
            mainLab();
            driver.Press(QLatin1String(c.accept));
            ourLab();
            ASSERT_TRUE(PumpUntil(*w, [&] {
                return ActiveTabName(*w) != QLatin1String("TabItem_1000homeProducts") && w->IsGuiReady();
            })) << "the accept did not go on to the prints workflow";
            EXPECT_EQ(int(w->getWorkflowType()), int(TWorkflowPrint));
            EXPECT_EQ(w->popupShownGet(0), nullptr);
            ASSERT_NE(w->GetOrder(), nullptr);
            // The acceptance must be recorded on the order itself, which is where the next press
            // would look for it.
            EXPECT_TRUE(w->GetOrder()->acceptedCgv());
            // The next customer.
            w->orderCancelAndUserPrefReset();
            // The order is asked from the window again after the reset, so the check is made on
            // the one the next customer gets.
            ASSERT_NE(w->GetOrder(), nullptr);
            EXPECT_FALSE(w->GetOrder()->acceptedCgv());
        }
    }
}

// The shop box of the home design: the pack balance for a customer priced
// in packs; no pack box and the text box centred for another price without
// a shop message.
TEST_F(HomeScreen, TheShopBoxShowsThePackBalanceOnlyToACustomerPricedInPacks)
{
    const struct {
        const char* login;
        const char* password;
        bool packs;
    } cases[] = {{TLabSimFixture::kPacksLogin, TLabSimFixture::kPacksPassword, true},
                 {TLabSimFixture::kKioskLogin, TLabSimFixture::kKioskPassword, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        fCfg->SetLogin(QString::fromLatin1(c.login));
        fCfg->SetPassword(QString::fromLatin1(c.password));
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        // A condition for all that follows: the other designs hide the shop box, so its contents
        // could not be judged there.
        ASSERT_EQ(int(w->KZTdesign()), int(kztd_home));
        // Throws instead of asserting, because a fatal assertion cannot be used in a function that
        // returns a value. The exception fails the test and carries the name of the control.
        const auto control = [&](const char* name) {
            auto* found = dynamic_cast<TControl*>(w->FindComponent(QLatin1String(name)));
            if (!found)
                throw std::runtime_error(std::string("no ") + name);
            return found;
        };
        EXPECT_TRUE(control("LayoutHomeProductsShopInfo")->Visible());
        EXPECT_EQ(control("RectangleHomeProductsPack")->Visible(), c.packs);
        // The rectangle is asked for its own flag, the balance for its visibility through its
        // parents, so a balance inside a hidden parent does not count as shown.
        EXPECT_EQ(control("LayoutInfosPackBalance")->ParentedVisible(), c.packs);
        auto* balance = dynamic_cast<TText*>(control("TextHomeProductsPackBalance"));
        ASSERT_NE(balance, nullptr);
        // For a customer without packs the text must be empty as well as out of sight, so no
        // balance stays behind in the control.
        EXPECT_EQ(balance->Text(), c.packs ? QStringLiteral("25") : QString());
        TControl* content = control("LayoutHomeProductsInfosContent");
        TControl* box = control("LayoutHomeProductsShopInfo");
        if (!c.packs) {
            // Centred: as far from the box's left as from its right.
            const float left = float(content->Position().x());
            // What remains of the box after the left gap and the content. In a box 400 wide,
            // content 300 wide at 50 leaves 400 - 50 - 300 = 50, equal to the left gap.
            const float right = box->Width() - float(content->Position().x()) - content->Width();
            EXPECT_NEAR(left, right, 1.0f);
            // Needed beside the equal gaps: content as wide as the box would have a gap of zero on
            // both sides and look centred.
            EXPECT_LT(content->Width(), box->Width());
        }
    }
}

TEST_F(HomeScreen, EachHomePictureIsLoadedOnceAndSharedByTheTilesOfEveryVisit)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto first = Home(*w);
    ASSERT_NE(first, nullptr);
    // Only the addresses matter here; they are compared with those of the second visit.
    std::vector<TOrderImageBase*> pictures;
    for (TProductVisibilityType family : kFamilies)
        pictures.push_back(first->Tile(family)->HomeImg());
    // Without this, a picture missing on both visits would compare as null with null and pass for
    // a shared one.
    ASSERT_EQ(std::count(pictures.begin(), pictures.end(), nullptr), 0);
    // Another visit of the step makes new tiles; they hold the same pictures.
    ASSERT_NE(w->GetOrder(), nullptr);
    // Marked as accepted so that no terms popup can hold back the click that leaves the home step.
    w->GetOrder()->SetacceptedCgv(true);
    first->Tile(pvt_print)->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) != QLatin1String("TabItem_1000homeProducts"); }));
    w->orderCancelAndUserPrefReset();
    // The step may be active before its tiles exist, so the wait asks for a tile too. Home() gives
    // null until the home step is back.
    ASSERT_TRUE(PumpUntil(*w, [&] { return Home(*w) != nullptr && Home(*w)->Tile(pvt_print) != nullptr; }));
    auto again = Home(*w);
    for (std::size_t i = 0; i < std::size(kFamilies); ++i) {
        EXPECT_EQ(again->Tile(kFamilies[i])->HomeImg(), pictures[i]) << int(kFamilies[i]);
        // The window must also still hand out the first picture; a second load that replaced it
        // would show here.
        EXPECT_EQ(w->GetResImg(again->Tile(kFamilies[i])->resId(), QStringLiteral("jpg")), pictures[i]);
    }
}

// The image editor's side panels, hidden by the last customer, are shown
// again when the home step opens; their inner margins stay as they were.
TEST_F(HomeScreen, OpeningResetsTheImageEditorsSidePanelsToTheirShownState)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const auto control = [&](const char* name) {
        auto* found = dynamic_cast<TControl*>(w->FindComponent(QLatin1String(name)));
        if (!found)
            throw std::runtime_error(std::string("the window has no ") + name);
        return found;
    };
    TControl* left = control("imageEditorActionsLayerLeft");
    TControl* right = control("imageEditorActionsLayerRight");
    auto* hideLeft = dynamic_cast<TButton*>(control("imageEditorPanelHideLeft"));
    auto* hideRight = dynamic_cast<TButton*>(control("imageEditorPanelHideRight"));
    ASSERT_TRUE(hideLeft && hideRight);
    EXPECT_EQ(left->Parent(), control("imageEditorActionsLayer")) << "the editor's panel form";
    // As the editor leaves them hidden in the mobile design.
    left->SetMargins(TBounds{-250, 0, 100, 0});
    // The values are left, top, right and bottom. The outer margin of -250 is what hides a panel
    // and must return to 0; the inner margin of 100 must survive. The right panel mirrors the
    // left, so its outer side is the third value.
    right->SetMargins(TBounds{100, 0, -250, 0});
    hideLeft->SetStyleLookup(QStringLiteral("buttoncarretrightright"));
    hideRight->SetStyleLookup(QStringLiteral("buttoncarretleftleft"));

    ASSERT_NE(w->GetOrder(), nullptr);
    w->GetOrder()->SetacceptedCgv(true);
    Home(*w)->Tile(pvt_print)->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) != QLatin1String("TabItem_1000homeProducts"); }));
    w->orderCancelAndUserPrefReset();
    // Only the tab's name is awaited, so the panels must be reset by the time the home tab is
    // active.
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == QLatin1String("TabItem_1000homeProducts"); }));
    EXPECT_FLOAT_EQ(left->Margins().Left, 0);
    EXPECT_FLOAT_EQ(left->Margins().Right, 100);
    EXPECT_FLOAT_EQ(right->Margins().Right, 0);
    EXPECT_FLOAT_EQ(right->Margins().Left, 100);
    // The button's style has to return together with the margins, or a shown panel would keep the
    // button of a hidden one.
    EXPECT_EQ(hideLeft->StyleLookup(), QStringLiteral("buttoncarretleftright"));
    EXPECT_EQ(hideRight->StyleLookup(), QStringLiteral("buttoncarretrightleft"));
}

// Pairs the mode written to the configuration with the design the window must choose from it, for
// instance Mobile with kztd_mobile.
struct TDesignCase
{
    TKVUseMode mode;
    TKZTdesign design;
};

// The next customer finds the tiles again: in the home design the shop box
// shown at the open used to lay out an empty list and keep the page's size,
// so the window's resize placed nothing.
TEST_F(HomeScreen, TheNextOrderFindsEveryTileAgainInEachDesign)
{
    // The three designs run one after another in one test, each with a window connected after its
    // own settings are written.
    for (const TDesignCase c : {TDesignCase{Std, kztd_home}, TDesignCase{Kiosk, kztd_kiosk}, TDesignCase{Mobile, kztd_mobile}}) {
        SCOPED_TRACE(int(c.design));
        fCfg->SetKVuseMode(c.mode);
        const bool kiosk = c.mode == Kiosk;
        fCfg->SetLogin(QString::fromLatin1(kiosk ? TLabSimFixture::kShopKioskLogin : TLabSimFixture::kKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(kiosk ? TLabSimFixture::kShopKioskPassword : TLabSimFixture::kKioskPassword));
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        // Checked before the order starts, so a wrong design is reported as such and not as
        // missing tiles.
        ASSERT_EQ(int(w->KZTdesign()), int(c.design));
        ASSERT_NE(w->GetOrder(), nullptr);
        w->GetOrder()->SetacceptedCgv(true);
        Home(*w)->Tile(pvt_print)->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] {
            return ActiveTabName(*w) != QLatin1String("TabItem_1000homeProducts") && w->IsGuiReady();
        }));
        w->orderCancelAndUserPrefReset();
        // Readiness is awaited along with the tab, so the tiles are judged after the step has
        // finished opening.
        ASSERT_TRUE(PumpUntil(*w, [&] {
            return ActiveTabName(*w) == QLatin1String("TabItem_1000homeProducts") && w->IsGuiReady();
        }));
        auto home = Home(*w);
        ASSERT_NE(home, nullptr);
        ExpectTilesFollowTheVisibilities(*w, *home);
        EXPECT_TRUE(home->Tile(pvt_print)->Visible());
        // The visible flag alone would pass for a tile that was never laid out; a width above zero
        // shows that it really got a place.
        EXPECT_GT(home->Tile(pvt_print)->Width(), 0.0f);
    }
}

// Each design on a station of its own.
class HomeScreenDesigns : public HomeScreen, public ::testing::WithParamInterface<TDesignCase>
{
};

TEST_P(HomeScreenDesigns, EachDesignShowsItsTitleShopBoxAndMobileButtons)
{
    {
        const TDesignCase c = GetParam();
        // The Std and Mobile cases keep the login that the fixture has set up.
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
        // The title is absent outside the home design, while the shop box and the mobile buttons
        // exist in each design and are only hidden.
        EXPECT_EQ(home->PageTitle() != nullptr, homeDesign);
        auto* shopBox = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("LayoutHomeProductsShopInfo")));
        auto* shopInfo = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("ButtonMobileShopInfo")));
        auto* cart = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("ButtonMobileCart")));
        // All three are needed in each case, also where they must be hidden: the checks below read
        // their flags.
        ASSERT_TRUE(shopBox && shopInfo && cart);
        EXPECT_EQ(shopBox->Visible(), homeDesign);
        EXPECT_EQ(shopInfo->Visible(), mobile);
        EXPECT_EQ(cart->Visible(), mobile);
        // The buttons follow the shop's common part and the whole catalogue.
        w->setProductVisibility(pvt_common, pvm_loading);
        // The common part governs the shop information button alone, so the cart must not change
        // with it. The whole catalogue then governs the cart.
        EXPECT_FALSE(shopInfo->Visible());
        EXPECT_EQ(cart->Visible(), mobile);
        w->setProductVisibility(pvt_all, pvm_loading);
        EXPECT_FALSE(cart->Visible());
        w->setProductVisibility(pvt_common, pvm_visible);
        w->setProductVisibility(pvt_all, pvm_visible);
        // Outside the mobile design the two buttons were hidden all along. There this is the check
        // that counts: a visibility that comes back must not make them appear.
        EXPECT_EQ(shopInfo->Visible(), mobile);
        EXPECT_EQ(cart->Visible(), mobile);
        // They go when the step closes. Terms the design asks for count as
        // accepted for this order, so the click goes on.
        ASSERT_NE(w->GetOrder(), nullptr);
        w->GetOrder()->SetacceptedCgv(true);
        home->Tile(pvt_print)->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) != QLatin1String("TabItem_1000homeProducts"); }));
        // Read as soon as the tab has changed, so the buttons must be hidden as part of leaving
        // the step.
        EXPECT_FALSE(shopInfo->Visible());
        EXPECT_FALSE(cart->Visible());
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, HomeScreenDesigns,
                         ::testing::Values(TDesignCase{Std, kztd_home}, TDesignCase{Kiosk, kztd_kiosk},
                                           TDesignCase{Mobile, kztd_mobile}),
                         [](const ::testing::TestParamInfo<TDesignCase>& info) {
                             // The names must be unique and plain, as they become part of the
                             // test's name. A further design would fall into the last branch and
                             // clash with "Mobile", so it needs a branch of its own.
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
    // The queue belongs to the workflow data that the window's screens share, so the test can
    // watch the same loads that the tiles have asked for.
    auto& bitmaps = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->bitmapTaskQueue();
    ASSERT_TRUE(PumpUntil(*w, [&] {
        // Each condition rules out a picture taken too early: loads still queued, a tab transition
        // halfway, an update still open or areas waiting to be repainted.
        return w->IsGuiReady() && !bitmaps.hasTasks() && !w->TabControlMain().TransitionRunning() && !w->IsUpdating() &&
               w->UpdateRects().empty();
    }));
    // Every caption whole in its tile, the tiles' captions all of one size.
    auto home = Home(*w);
    ASSERT_NE(home, nullptr);
    const std::vector<TTextFitProblem> problems = TextsThatDoNotFit(home->TileArea());
    EXPECT_TRUE(problems.empty()) << qPrintable(DescribeTextFit(problems));
    // The prints tile gives the reference size; each visible tile is then held to it, and hidden
    // ones are passed over.
    const float size = home->Tile(pvt_print)->TextObject()->Font().Size;
    for (TProductVisibilityType family : kFamilies)
        if (THomeButton* tile = home->Tile(family); tile->Visible()) {
            EXPECT_FLOAT_EQ(tile->TextObject()->Font().Size, size) << int(family);
        }
    // Guards against a check that proves nothing: at the style's own 22 the captions would not
    // have been shrunk to fit.
    EXPECT_LT(size, 22.f) << "the tile style's size does not fit every caption at this size";
    const QString actual = QStringLiteral(LC_BINARY_DIR "/test-output/home-goldens");
    // The folder for the pictures of this run is created first, apart from the goldens in the test
    // data.
    QDir().mkpath(actual);
    // The form is drawn a second time here; the first drawing only started the loads and may lack
    // the pictures.
    const TGoldenCheck check = CheckGolden(RenderForm(*w),
                                           QStringLiteral(LC_TESTDATA_DIR "/goldens/TabItem_1000homeProducts.home.png"),
                                           actual, 8, 0.002);
    EXPECT_TRUE(check.Matched) << qPrintable(check.Message);
}

} // namespace
