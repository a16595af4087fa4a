// The demonstration shop's two kiosks as a station logging in sees them: the
// same online kiosk of the same shop, one whose customers pay at the shop and
// one whose customers pay by card on the laboratory's payment page (the
// recorded road replayed on the run station logs in with the latter).
#include "tools/labsim/sim/labsim_fixture.h"

#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"

#include <gtest/gtest.h>

namespace {

TEST(LabSimDemoShop, EachKioskLoginAnswersWithItsOwnAccountAndKindOfPayment)
{
    const struct {
        const char* login;
        const char* password;
        qint32 id;
        Tarif_TypeTarif payment;
        const char* kioskNumber;
    } cases[] = {
        {TLabSimFixture::kShopKioskLogin, TLabSimFixture::kShopKioskPassword, TLabSimFixture::kShopKioskId,
         Tarif_TypeTarif::EurosMagasin, "3"},
        {TLabSimFixture::kCardKioskLogin, TLabSimFixture::kCardKioskPassword, TLabSimFixture::kCardKioskId,
         Tarif_TypeTarif::EurosCB, "5"},
    };
    TLabSimFixture lab;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        const QString login = QString::fromLatin1(c.login);
        const auto asker = WVXLabAsker(login, QString::fromLatin1(c.password), QStringLiteral("4.2.0"));
        const std::unique_ptr<Consommateur2> consumer = lab.Shop().GetConsumerByLogin(asker.get(), login);
        ASSERT_TRUE(consumer);
        EXPECT_EQ(consumer->Id(), c.id);
        EXPECT_EQ(consumer->Login(), login);
        EXPECT_EQ(consumer->TypeTarif(), c.payment);
        EXPECT_EQ(consumer->BorneModeCommunication(), qint32('I')) << "an online kiosk";
        EXPECT_EQ(consumer->PhotographeId(), TLabSimFixture::kShopId);
        // The kiosk number names the kiosk's local order folders: its own.
        EXPECT_EQ(consumer->Prenom(), QString::fromLatin1(c.kioskNumber));
        const std::unique_ptr<KZTconsumer2> kiosk = lab.Shop().GetKZTconsumerByLogin(asker.get(), login);
        ASSERT_TRUE(kiosk) << "a kiosk record, or the station is no kiosk";
        EXPECT_EQ(kiosk->Id(), c.id);
        EXPECT_EQ(kiosk->BorneModeCommunication(), qint32('I'));
        EXPECT_EQ(kiosk->PhotographeId(), TLabSimFixture::kShopId);
    }
}

TEST(LabSimDemoShop, TheCardKioskIsRefusedAWrongPasswordAndAnotherKiosksRecord)
{
    TLabSimFixture lab;
    const QString card = QString::fromLatin1(TLabSimFixture::kCardKioskLogin);
    const auto wrong = WVXLabAsker(card, QStringLiteral("not demo"), QStringLiteral("4.2.0"));
    EXPECT_ANY_THROW(lab.Shop().GetConsumerByLogin(wrong.get(), card));
    const auto asker =
        WVXLabAsker(card, QString::fromLatin1(TLabSimFixture::kCardKioskPassword), QStringLiteral("4.2.0"));
    EXPECT_ANY_THROW(lab.Shop().GetConsumerByLogin(asker.get(), QString::fromLatin1(TLabSimFixture::kShopKioskLogin)));
}

// Its orders go to the payment page at the card rows' price.
TEST(LabSimDemoShop, AnOrderOfTheCardKioskIsRegisteredForPaymentAtTheCardPrice)
{
    TLabSimFixture lab;
    const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kCardKioskLogin),
                                   QString::fromLatin1(TLabSimFixture::kCardKioskPassword), QStringLiteral("4.2.0"));
    Commande2 order;
    order.SetConsommateurId(TLabSimFixture::kCardKioskId);
    order.SetFraisDePriseEnCharge(1.5);
    ArrayOfLigneDeCommande lines;
    auto line = std::make_unique<LigneDeCommande2>();
    line->SetTirageId(1001);
    line->SetQuantite(2);
    line->SetUnitePrix(-1);
    lines.push_back(std::move(line));
    const std::unique_ptr<Commande2> stored = lab.Shop().PasserCommande(asker.get(), &order, lines);
    ASSERT_TRUE(stored);
    const auto paid = lab.Shop().PaymentOrder(stored->Id());
    ASSERT_TRUE(paid.has_value());
    // Format 1001's card row: 0.25 each up to 99.
    EXPECT_NEAR(paid->amount, 0.25 * 2 + 1.5, 1e-9);
}

// Every print the demonstration shop sells is made on a paper of its own size
// (a 10x15 on 102 x 152 mm, framed 2 : 3), which the station takes as the
// print's frame, at the shop's full resolution and a real JPEG quality.
TEST(LabSimDemoShop, EachPrintFormatIsMadeOnAPaperOfItsOwnSize)
{
    TLabSimFixture lab;
    const QString login = QString::fromLatin1(TLabSimFixture::kShopKioskLogin);
    const auto asker = WVXLabAsker(login, QString::fromLatin1(TLabSimFixture::kShopKioskPassword),
                                   QStringLiteral("4.2.0"));
    const ArrayOfChannel channels = lab.Shop().GetChannels(asker.get(), TLabSimFixture::kShopId);
    const auto channel = [&](qint32 number) -> const Channel2* {
        for (const auto& c : channels)
            if (c && c->Numero() == number)
                return c.get();
        return nullptr;
    };
    for (const auto& c : channels) {
        SCOPED_TRACE(c->Libelle().toStdString());
        EXPECT_EQ(c->TauxReduction(), 100);
        EXPECT_EQ(c->TauxCompression(), 90);
    }
    const ArrayOfTirage formats =
        lab.Shop().GetConsumerPrintProducts(asker.get(), TLabSimFixture::kShopKioskId, QStringLiteral("PM"));
    int prints = 0;
    for (const auto& f : formats) {
        if (f->Template() || f->Largeur() == 0)
            continue;
        SCOPED_TRACE(f->Description().toStdString());
        const Channel2* paper = channel(f->Channel());
        ASSERT_NE(paper, nullptr);
        // Papers are cut in inches: within 3 mm of the size in centimetres.
        EXPECT_NEAR(paper->Largeur(), f->Largeur() * 10, 3);
        EXPECT_NEAR(paper->Longueur(), f->Longueur() * 10, 5);
        ++prints;
    }
    EXPECT_EQ(prints, 5);
    const Channel2* tenByFifteen = channel(1);
    ASSERT_NE(tenByFifteen, nullptr);
    EXPECT_NEAR(double(tenByFifteen->Largeur()) / tenByFifteen->Longueur(), 2.0 / 3.0, 0.01);
}

} // namespace
