// The other-products link on the real window over the laboratory simulator:
// the address, the shop's text first, the desktop's browser or the embedded
// one, and what never opens.
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/ordering_screens.h"
#include "screens/weblink/other_products.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>

namespace {

TEST(OtherProductsAddress, EveryLanguageMarkIsReplacedByTheCodeWithoutQuestionMarks)
{
    // Covers two marks in one address, question marks inside the code, an address without a mark
    // and an empty one.
    const struct {
        const char* url;
        const char* lang;
        const char* address;
    } cases[] = {
        {"https://shop.example/[langCode]/other", "fr", "https://shop.example/fr/other"},
        {"https://shop.example/[langCode]/p?l=[langCode]", "de", "https://shop.example/de/p?l=de"},
        {"https://shop.example/[langCode]", "e?n?", "https://shop.example/en"},
        {"https://shop.example/plain", "fr", "https://shop.example/plain"},
        {"", "fr", ""},
        // Only the exact mark: another spelling stays as the shop wrote it.
        {"https://shop.example/[LANGCODE]", "fr", "https://shop.example/[LANGCODE]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OtherProductsAddress(QLatin1String(c.url), QLatin1String(c.lang)), QLatin1String(c.address)) << c.url;
}

// Stands for the embedded browser's popup of the library with the engine.
class TBrowserStandIn : public TCtrlPopupHard
{
public:
    using TCtrlPopupHard::TCtrlPopupHard;
};

// Runs the real window with both ways out replaced: desktop starts are recorded in fStarted, and
// embedded openings are counted in fEmbedded. A test connects with On(), may set the shop's link
// with Set(), and clicks the home tile.
class OtherProductsLaunch : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        TOtherProductsLink::SetDesktopStarter([this](const QString& program, const QStringList& args) {
            // Recorded before the possible throw, so a failing start still leaves its entry in
            // fStarted.
            fStarted.push_back(QStringList{program} + args);
            if (fStartFails)
                throw Exception(QStringLiteral("no desktop opener"));
        });
        TOtherProductsLink::SetBrowserPopupFactory([this](IMainFrame* main, TControl* panel) {
            ++fEmbedded;
            fEmbeddedAddress = TOtherProductsLink::Address(main);
            return std::static_pointer_cast<IMainPopupController>(
                TCtrlCommonBase::Create<TBrowserStandIn>(main, panel, nullptr));
        });
    }
    void TearDown() override
    {
        // Both functions capture this fixture and live in program-wide state, so they have to go
        // before the fixture does.
        TOtherProductsLink::SetDesktopStarter(nullptr);
        TOtherProductsLink::SetBrowserPopupFactory(nullptr);
        for (const TStepRegistryRow& row : StepRegistry())
            if (row.step != wsConnec)
                UnregisterStepClass(row.step);
        TStationConnectionTest::TearDown();
    }

    // The login, password and mode go into the configuration before Connected() runs, since the
    // kiosk is a different login at the simulator.
    std::unique_ptr<TMainNavi> On(bool kiosk)
    {
        if (kiosk) {
            fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
            fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
            fCfg->SetKVuseMode(Kiosk);
        }
        return Connected();
    }
    // Dereferences the shop without a check, so it needs a window that has connected.
    static PhotographeWebLink2* Link(TMainNavi& w) { return w.GetWebSvcPhotographer()->WebLink(); }
    static void Set(TMainNavi& w, const QString& url, const QString& description, bool external)
    {
        PhotographeWebLink2* link = Link(w);
        link->SetURL(url);
        link->SetDescription(description);
        link->SetExternalBrowserUsedForKiosk(external);
    }
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on to its
    // own checks.
    static void ClickOtherProducts(TMainNavi& w)
    {
        auto home = std::dynamic_pointer_cast<TCtrlTileChoiceHomeProducts>(w.ActiveStep());
        ASSERT_NE(home, nullptr);
        home->Tile(pvt_otherproducts)->Click();
    }
    static std::shared_ptr<TCtrlPopupWebLink> LinkPopup(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<TCtrlPopupWebLink>(w.popupShownGet(0));
    }

    std::vector<QStringList> fStarted;
    int fEmbedded = 0;
    QString fEmbeddedAddress;
    bool fStartFails = false;
};

struct TLaunchCase
{
    const char* name;
    bool kiosk;
    bool description;
    bool external;
    // The wanted outcome, written out in each case instead of being computed from the other flags.
    bool desktop; // else the embedded browser
};

class OtherProductsLaunchCases : public OtherProductsLaunch, public ::testing::WithParamInterface<TLaunchCase>
{
};

// With a text the tile is clicked twice, once to cancel and once to accept; without one, a single
// click has to open the page. Either way exactly one of the two targets may have been used at the
// end.
TEST_P(OtherProductsLaunchCases, AcceptOpensWhereTheStationSaysAndCancelLeavesTheHomeStep)
{
    const TLaunchCase c = GetParam();
    auto w = On(c.kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const QString url = QStringLiteral("https://shop.example/[langCode]/more");
    Set(*w, url, c.description ? QStringLiteral("Frames, mugs and more") : QString(), c.external);
    // Uses the window's own language, so the test does not depend on which one the station starts
    // with.
    const QString expected = OtherProductsAddress(url, w->Lang());

    if (c.description) {
        // Cancel first: nothing opens, the home step stays.
        ClickOtherProducts(*w);
        auto popup = LinkPopup(*w);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Txt(), QStringLiteral("Frames, mugs and more"));
        popup->CancelButton()->Click();
        EXPECT_EQ(w->popupShownGet(0), nullptr);
        EXPECT_TRUE(fStarted.empty());
        EXPECT_EQ(fEmbedded, 0);
        EXPECT_EQ(ActiveTabName(*w), QLatin1String("TabItem_1000homeProducts"));
        // The first popup was closed by Cancel, so a second click has to put up a new one.
        ClickOtherProducts(*w);
        popup = LinkPopup(*w);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(fStarted.empty()) << "nothing opens before Accept";
        popup->AcceptButton()->Click();
        EXPECT_NE(LinkPopup(*w), popup) << "Accept closes the text";
    } else {
        ClickOtherProducts(*w);
        EXPECT_EQ(LinkPopup(*w), nullptr);
    }
    if (c.desktop) {
        ASSERT_EQ(fStarted.size(), 1u);
        // The address is one argument of the opener, never a command line.
        EXPECT_EQ(fStarted[0].size(), 2);
        EXPECT_EQ(fStarted[0].value(1), expected);
        EXPECT_EQ(fEmbedded, 0);
    } else {
        EXPECT_TRUE(fStarted.empty());
        EXPECT_EQ(fEmbedded, 1);
        EXPECT_EQ(fEmbeddedAddress, expected);
        EXPECT_NE(std::dynamic_pointer_cast<TBrowserStandIn>(w->popupShownGet(0)), nullptr);
    }
    // A refused or failed opening would put up a message, and opening the page must not start a
    // workflow either.
    EXPECT_EQ(w->MsgBox(), nullptr);
    EXPECT_EQ(int(w->getWorkflowType()), int(TWorkflowNone));
}

// Outside a kiosk the desktop is wanted even though the shop does not ask for it; at a kiosk the
// external flag alone decides. The names become part of the test names, where GoogleTest requires
// them to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, OtherProductsLaunchCases,
    ::testing::Values(TLaunchCase{"HomeWithText", false, true, false, true},
                      TLaunchCase{"HomeWithoutText", false, false, false, true},
                      TLaunchCase{"KioskWithText", true, true, false, false},
                      TLaunchCase{"KioskWithoutText", true, false, false, false},
                      TLaunchCase{"KioskAskingTheDesktopsBrowser", true, false, true, true},
                      TLaunchCase{"KioskWithTextAskingTheDesktopsBrowser", true, true, true, true}),
    [](const ::testing::TestParamInfo<TLaunchCase>& info) { return std::string(info.param.name); });

TEST_F(OtherProductsLaunch, AnAddressThatIsNoWebPageOpensNowhere)
{
    auto w = On(false);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Two foreign schemes, a script and a bare path: each has to be stopped before either target
    // or a popup is reached.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://shop.example/x"}) {
        Set(*w, QLatin1String(url), QString(), false);
        ClickOtherProducts(*w);
        EXPECT_TRUE(fStarted.empty()) << url;
        EXPECT_EQ(fEmbedded, 0) << url;
        EXPECT_EQ(w->popupShownGet(0), nullptr) << url;
    }
    // One warning for each of the four addresses.
    EXPECT_GE(fLog.Count(QStringLiteral("not a web address")), 4) << qPrintable(fLog.Text());
    // Not even at a kiosk, in the embedded browser.
}

TEST_F(OtherProductsLaunch, AnEmptyAddressOpensTheEmptyEmbeddedBrowserAndNeverAsksTheDesktop)
{
    auto w = On(false);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Outside a kiosk a page would go to the desktop; with no address there is nothing to hand
    // over, so the embedded browser opens instead.
    Set(*w, QString(), QString(), false);
    ClickOtherProducts(*w);
    EXPECT_TRUE(fStarted.empty());
    EXPECT_EQ(fEmbedded, 1);
    EXPECT_EQ(fEmbeddedAddress, QString());
}

TEST_F(OtherProductsLaunch, AFailedDesktopOpenIsAnErrorNotASuccess)
{
    auto w = On(false);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Set(*w, QStringLiteral("https://shop.example/more"), QString(), false);
    fStartFails = true;
    ClickOtherProducts(*w);
    // The starter was reached once and threw; the message box and the log entry checked below come
    // from the catch in otherProductsOpen.
    ASSERT_EQ(fStarted.size(), 1u);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_TRUE(w->MsgBox()->Message().contains(QLatin1String("no desktop opener"))) << qPrintable(w->MsgBox()->Message());
    EXPECT_GE(fLog.Count(QStringLiteral("otherProductsOpen")), 1);
}

TEST_F(OtherProductsLaunch, TheTextsButtonsShrinkBelowABoxWidthOf205)
{
    auto w = On(true);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // No Set() before this click: the text that brings up the popup is the one the simulator's
    // kiosk shop provides.
    ClickOtherProducts(*w);
    auto popup = LinkPopup(*w);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->ButtonsLayout()->Scale().x(), 1);
    // A click beside the box leaves it there.
    popup->PanelClick(popup->BackgroundPanel());
    EXPECT_EQ(LinkPopup(*w), popup);
    // A panel narrower than the box with its margins.
    TControl* panel = popup->BackgroundPanel();
    // Taken out of the alignment first, so that the size set next is not overruled by the parent's
    // layout.
    panel->SetAlign(TAlignLayout::None);
    panel->SetSize(220, 600);
    popup->OnPopupResize(panel);
    auto* box = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("GroupBoxPopUpWebLink")));
    ASSERT_NE(box, nullptr);
    // Makes sure the margins really brought the box below the limit; otherwise the scale checks
    // would not test any shrinking.
    ASSERT_LT(box->Width(), 205);
    // Both axes get the same factor, so the buttons keep their proportions.
    EXPECT_FLOAT_EQ(float(popup->ButtonsLayout()->Scale().x()), box->Width() / 205);
    EXPECT_FLOAT_EQ(float(popup->ButtonsLayout()->Scale().y()), box->Width() / 205);
}

} // namespace
