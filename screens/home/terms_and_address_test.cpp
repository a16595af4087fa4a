// The home step's terms check and the shop box's address, without a window.
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "screens/home/ctrl_home_products.h"
#include "testsupport/fake_main_frame.h"

#include <gtest/gtest.h>

namespace {

// Answers the terms check from plain fields, so each table row can describe a whole station
// without a window or a server.
class TTermsFrame : public TFakeMainFrame
{
public:
    bool kiosk = false;
    bool condEnabled = false;
    bool hasCond = true;
    QString cgv;
    bool mandatory = false;
    TPrintOrder* order = nullptr;
    ConditionsKioskUse2 cond;

    bool IsKiosk() override { return kiosk; }
    // The record lives in the frame, so the pointer stays good as long as the frame does. The flag
    // is copied in at each call, so a test may change condEnabled at any time; hasCond set to
    // false stands for a station that got no record.
    ConditionsKioskUse2* GetWebSvcCondKioskUse() override
    {
        cond.SetConditionsEnabled(condEnabled);
        return hasCond ? &cond : nullptr;
    }
    QString GetWebSvcPhotographerCgv() override { return cgv; }
    bool isCguMandatory() override { return mandatory; }
    TPrintOrder* GetOrder() override { return order; }
};

TEST(HomeScreenTerms, TheRightPopupOrNoneAsATable)
{
    enum TOrderState { NoOrder, NotAccepted, Accepted };
    const std::optional<TMainPopupKind> none;
    // A kiosk looks only at its own conditions: with those disabled or missing it asks nothing,
    // even where terms of sale are present and mandatory. Elsewhere the terms need both a text and
    // the mandatory flag.
    const struct {
        const char* what;
        bool kiosk;
        bool hasCond;
        bool condEnabled;
        const char* cgv;
        bool mandatory;
        TOrderState order;
        std::optional<TMainPopupKind> want;
    } cases[] = {
        {"kiosk, conditions enabled", true, true, true, "", false, NotAccepted, TMainPopupKind::CondKioskUse},
        {"kiosk, conditions enabled, accepted", true, true, true, "", false, Accepted, none},
        {"kiosk, conditions disabled, terms of sale mandatory", true, true, false, "Terms", true, NotAccepted, none},
        {"kiosk without a conditions record", true, false, true, "Terms", true, NotAccepted, none},
        {"home, terms mandatory", false, true, true, "Terms", true, NotAccepted, TMainPopupKind::Cgv},
        {"home, terms not mandatory", false, true, true, "Terms", false, NotAccepted, none},
        {"home, terms empty", false, true, true, "", true, NotAccepted, none},
        {"home, terms already accepted", false, true, true, "Terms", true, Accepted, none},
        // Between a change of shop and the next reset: not accepted, and never a null order read.
        {"home, no order", false, true, true, "Terms", true, NoOrder, TMainPopupKind::Cgv},
        {"kiosk, no order", true, true, true, "", false, NoOrder, TMainPopupKind::CondKioskUse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTermsFrame main;
        // Declared after the frame it points to, so it is destroyed first.
        TPrintOrder order(&main);
        order.SetacceptedCgv(c.order == Accepted);
        // In the NoOrder rows the order exists but is kept from the frame, so the check really
        // gets a null pointer.
        main.order = c.order == NoOrder ? nullptr : &order;
        main.kiosk = c.kiosk;
        main.hasCond = c.hasCond;
        main.condEnabled = c.condEnabled;
        main.cgv = QLatin1String(c.cgv);
        main.mandatory = c.mandatory;
        const std::optional<TMainPopupKind> got = TCtrlTileChoiceHomeProducts::TermsPopupNeeded(&main);
        EXPECT_EQ(got.has_value(), c.want.has_value());
        // Only read when both hold a value; a mismatch has already been reported by the line
        // above.
        if (got && c.want) {
            EXPECT_EQ(int(*got), int(*c.want));
        }
    }
}

TEST(HomeScreenShopBox, AddressOrderFollowsTheJapaneseStyle)
{
    const QString street = QStringLiteral("12 rue de la R\u00e9publique");
    // The flag swaps the two lines, not the parts within them: the postcode stands before the
    // city, with a tab between, in both styles. Here the street leads; with true,
    // "104-0061\tTokyo" leads.
    EXPECT_EQ(TCtrlTileChoiceHomeProducts::AddressText(street, QStringLiteral("69002"), QStringLiteral("Lyon"), false),
              street + QStringLiteral("\n69002\tLyon"));
    EXPECT_EQ(TCtrlTileChoiceHomeProducts::AddressText(QStringLiteral("1-2-3 Ginza"), QStringLiteral("104-0061"),
                                                       QStringLiteral("Tokyo"), true),
              QStringLiteral("104-0061\tTokyo\n1-2-3 Ginza"));
    // A part that looks like a placeholder stays as typed.
    EXPECT_EQ(TCtrlTileChoiceHomeProducts::AddressText(QStringLiteral("%1 street"), QStringLiteral("%2"),
                                                       QStringLiteral("%0:s"), false),
              QStringLiteral("%1 street\n%2\t%0:s"));
}

} // namespace
