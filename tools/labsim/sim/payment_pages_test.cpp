// labsim's payment and privacy-policy pages, asked as a browser asks them.
#include "tools/labsim/sim/labsim_fixture.h"

#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Each test gets its own lab server with one order placed in SetUp(). page() builds the path,
// get() fetches it over HTTP into a TPage, and lab.Shop() then shows what was recorded behind the
// HTML.
class LabSimPaymentPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        id = lab.PlaceConsumerOrder(4);
    }
    struct TPage
    {
        int status = 0;
        QString body;
        // A hidden field's value.
        QString field(const char* name) const
        {
            // The match depends on the exact markup: single quotes, id directly before value, one
            // space between. A missing field gives "(none)", so it can't be mistaken for one that
            // is present but empty.
            const QRegularExpression re(QStringLiteral("id='%1' value='([^']*)'").arg(QLatin1String(name)));
            const auto m = re.match(body);
            return m.hasMatch() ? m.captured(1) : QStringLiteral("(none)");
        }
    };
    TPage get(const std::string& path)
    {
        httplib::Client client("127.0.0.1", lab.Port());
        const auto res = client.Get(path);
        // Without a reply the status stays 0 and the body empty, so the expectations fail instead
        // of a null result being read.
        return res ? TPage{res->status, QString::fromStdString(res->body)} : TPage{};
    }
    std::string page(const char* name, const char* answer = nullptr)
    {
        std::string path = std::string("/") + name + "?photid=1&refcmd=kv_" + std::to_string(id) + "&appver=4.2.0&loc=en";
        if (answer)
            path += std::string("&answer=") + answer;
        return path;
    }

    TLabSimFixture lab;
    qint32 id = 0;
};

} // namespace

TEST_F(LabSimPaymentPages, EveryProviderPageNamesTheOrderAndRecordsTheButtonsAnswer)
{
    for (const char* name : TLabSimPaymentPages::kPages) {
        SCOPED_TRACE(name);
        // The pages share one order, and each pass ends with it "Accepted". Clearing the payment
        // lets the next page start from an unpaid order.
        lab.Shop().RecordPayment(id, QString());
        const TPage shown = get(page(name));
        EXPECT_EQ(shown.status, 200);
        EXPECT_EQ(shown.field("payPayCode"), QString());
        EXPECT_TRUE(shown.body.contains(QStringLiteral("Amount: 1.00"))) << qPrintable(shown.body);
        for (const char* button : {"id='pay'", "id='refuse'", "id='cancel'"})
            EXPECT_TRUE(shown.body.contains(QLatin1String(button))) << button;
        // The rows run in sequence, each meeting the state the row before left. A refusal or
        // cancel doesn't stop the later pay; the second pay answers Rejected while the recorded
        // payment stays "Accepted".
        const struct {
            const char* answer;
            QString code;
            const char* message;
            const char* recorded;
        } cases[] = {
            {"refuse", QStringLiteral("%1:Rejected").arg(id), "CARD-DECLINED", "Rejected"},
            {"cancel", QStringLiteral("%1:UserCancelled").arg(id), "", "UserCancelled"},
            {"pay", QStringLiteral("%1:Accepted").arg(id), "AUTH-", "Accepted"},
            // A second payment of a paid order is refused.
            {"pay", QStringLiteral("%1:Rejected").arg(id), "ALREADYPAID", "Accepted"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.answer);
            const TPage answered = get(page(name, c.answer));
            EXPECT_EQ(answered.field("payPayCode"), c.code);
            // Only the start is compared: what follows "AUTH-" is left open, and the empty text of
            // the cancel row matches any reason.
            EXPECT_TRUE(answered.field("payPayMsg").startsWith(QLatin1String(c.message))) << qPrintable(answered.field("payPayMsg"));
            EXPECT_EQ(lab.Shop().PaymentOrder(id)->payment, QLatin1String(c.recorded));
        }
    }
}

TEST_F(LabSimPaymentPages, AnUnknownOrderGetsAnErrorPageAndTheAutoAnswerLeadsToItsButton)
{
    // In turn: a number with no order, a number without the kv_ prefix, a prefix without a number,
    // and nothing.
    for (const std::string refcmd : {"kv_999999", "999", "kv_x", ""}) {
        SCOPED_TRACE(refcmd);
        const TPage shown = get("/ProcessPaymentPaypal.aspx?photid=1&refcmd=" + refcmd + "&answer=pay");
        EXPECT_EQ(shown.status, 404);
        EXPECT_TRUE(shown.body.contains(QStringLiteral("Unknown order")));
        EXPECT_EQ(shown.field("payPayCode"), QStringLiteral("(none)"));
    }
    // The requests above carried answer=pay, so this shows that none of them paid the fixture's
    // order.
    EXPECT_EQ(lab.Shop().PaymentOrder(id)->payment, QString());
    const struct {
        const char* word;
        const char* target; // the answer the page loads by itself; null: none
    } cases[] = {{"accept", "answer=pay"}, {"alreadypaid", "answer=pay"}, {"reject", "answer=refuse"},
                 {"cancel", "answer=cancel"}, {"never", nullptr}, {"none", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        ASSERT_TRUE(lab.Payments().SetAutoAnswer(QLatin1String(c.word), std::chrono::milliseconds(250)));
        const TPage shown = get(page("ProcessPaymentStripe.aspx"));
        EXPECT_EQ(shown.body.contains(QStringLiteral("setTimeout")), c.target != nullptr);
        if (c.target) {
            EXPECT_TRUE(shown.body.contains(QLatin1String(c.target))) << qPrintable(shown.body);
            // The delay of 250 ms has to arrive as the last argument of the page's timer call.
            EXPECT_TRUE(shown.body.contains(QStringLiteral(",250);")));
        }
    }
    EXPECT_FALSE(lab.Payments().SetAutoAnswer(QStringLiteral("later"), std::chrono::milliseconds(1)));
}

TEST_F(LabSimPaymentPages, ThePrivacyPolicyPageShowsItsLanguageAndTheShopPointsAtIt)
{
    // The percent-encoded language holds a tag before "de"; the page must show it as escaped text,
    // not as markup.
    const TPage shown = get("/PrivacyPolicy.aspx?lang=%3Cb%3Ede");
    EXPECT_EQ(shown.status, 200);
    EXPECT_TRUE(shown.body.contains(QStringLiteral("<p id='lang'>&lt;b&gt;de</p>"))) << qPrintable(shown.body);
    const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kKioskLogin),
                                   QString::fromLatin1(TLabSimFixture::kKioskPassword), QStringLiteral("4.2.0"));
    const std::unique_ptr<Photographe2> shop = lab.Shop().GetPhotographerById(asker.get(), TLabSimFixture::kShopId);
    ASSERT_TRUE(shop);
    // The placeholder [langCode] is expected as it stands: the shop doesn't fill in a language.
    EXPECT_EQ(shop->PolitiqueConfidentialiteUrl(), lab.ServerUrl() + QStringLiteral("PrivacyPolicy.aspx?lang=[langCode]"));
}
