// The amount labsim registers an order at: lines the station leaves to the
// laboratory (unit price -1) priced from the shop's rows for the format,
// the quantity of that format in the whole order and the consumer's kind of
// payment; a line's own price kept; the coefficient and the fees applied.
#include "tools/labsim/sim/labsim_fixture.h"

#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"

#include <gtest/gtest.h>

namespace {

struct TLine
{
    qint32 tirageId;
    qint32 quantity;
    double unitPrice;
    const char* coefficient;
};

double registeredAmount(TLabSimFixture& lab, const char* login, const char* password, qint32 consumerId,
                        const std::vector<TLine>& lines, double handling)
{
    const auto asker = WVXLabAsker(QString::fromLatin1(login), QString::fromLatin1(password), QStringLiteral("4.2.0"));
    Commande2 order;
    order.SetConsommateurId(consumerId);
    order.SetFraisDePriseEnCharge(handling);
    ArrayOfLigneDeCommande lignes;
    for (const TLine& l : lines) {
        auto line = std::make_unique<LigneDeCommande2>();
        line->SetTirageId(l.tirageId);
        line->SetQuantite(l.quantity);
        line->SetUnitePrix(l.unitPrice);
        if (l.coefficient) {
            auto coeff = std::make_unique<TXSDecimal>();
            coeff->XSToNative(QString::fromLatin1(l.coefficient));
            line->SetCoefficientPrix(std::move(coeff));
        }
        lignes.push_back(std::move(line));
    }
    const std::unique_ptr<Commande2> stored = lab.Shop().PasserCommande(asker.get(), &order, lignes);
    EXPECT_TRUE(stored);
    const auto paid = lab.Shop().PaymentOrder(stored ? stored->Id() : 0);
    EXPECT_TRUE(paid.has_value());
    return paid ? paid->amount : -1000;
}

// The demonstration shop's rows: format 1001 at 0.25 up to 99 and 0.19 from
// 100 (shop and card), 1002 at 0.29 up to 99; packs rows cost no money.
TEST(LabSimShopPrices, LinesLeftToTheLaboratoryArePricedFromTheShopsRows)
{
    const struct {
        const char* name;
        std::vector<TLine> lines;
        double handling;
        double amount;
    } cases[] = {
        {"one format, first tier", {{1001, 1, -1, "1"}, {1001, 2, -1, "1"}}, 1.5, 0.25 * 3 + 1.5},
        {"the format's total picks the tier", {{1001, 60, -1, "1"}, {1001, 40, -1, "1"}}, 0, 0.19 * 100},
        {"two formats, each its own row", {{1001, 2, -1, "1"}, {1002, 1, -1, "1"}}, 0, 0.25 * 2 + 0.29},
        {"a gallery coefficient", {{1001, 2, -1, "1.5"}}, 0, 0.25 * 2 * 1.5},
        {"a line's own price is kept", {{1001, 4, 0.5, nullptr}}, 0, 0.5 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLabSimFixture lab;
        EXPECT_NEAR(registeredAmount(lab, TLabSimFixture::kConsumerLogin, TLabSimFixture::kConsumerPassword,
                                     TLabSimFixture::kConsumerId, c.lines, c.handling),
                    c.amount, 1e-9);
    }
}

// The kind of payment is the consumer's: the shop's kiosk pays at the shop
// until it is set to pay by card, and packs cost no money.
TEST(LabSimShopPrices, TheConsumersKindOfPaymentPicksTheRows)
{
    TLabSimFixture lab;
    const std::vector<TLine> three = {{1003, 3, -1, "1"}};
    EXPECT_NEAR(registeredAmount(lab, TLabSimFixture::kShopKioskLogin, TLabSimFixture::kShopKioskPassword,
                                 TLabSimFixture::kShopKioskId, three, 0),
                0.59 * 3, 1e-9);
    EXPECT_NEAR(registeredAmount(lab, TLabSimFixture::kPacksLogin, TLabSimFixture::kPacksPassword, 104, three, 0), 0,
                1e-9);
}

// A photo book's lines are its frames: the book is priced from the shop's
// album rows for its quantity and the consumer's kind of payment, its extra
// pages at the unit price the station sent (5001: 29.90 at the shop, 27.90
// by card).
TEST(LabSimShopPrices, APhotoBookIsPricedFromTheShopsAlbumRows)
{
    const struct {
        const char* name;
        qint32 quantity, extraPages;
        double extraPrice;
        bool card;
        double amount;
    } cases[] = {
        {"one book at the shop", 1, 0, 0, false, 29.9},
        {"two books by card", 2, 0, 0, true, 27.9 * 2},
        {"extra pages", 1, 4, 0.9, false, 29.9 + 4 * 0.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLabSimFixture lab;
        if (c.card)
            lab.Shop().SetPaymentType(TLabSimFixture::kShopKioskId, Tarif_TypeTarif::EurosCB);
        const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kShopKioskLogin),
                                       QString::fromLatin1(TLabSimFixture::kShopKioskPassword), QStringLiteral("4.2.0"));
        CommandeAlbum2 book;
        book.SetConsommateurId(TLabSimFixture::kShopKioskId);
        book.SetType_(Commande_TypeCommande::Albums);
        book.SetAlbumPhotographeId(5001);
        book.SetAlbumQuantite(c.quantity);
        book.SetAlbumQuantitePagesSupplementaires(c.extraPages);
        book.SetAlbumPUPageSupplementaire(c.extraPrice);
        ArrayOfLigneDeCommande lignes;
        auto frame = std::make_unique<LigneDeCommande2>();
        frame->SetQuantite(1);
        frame->SetUnitePrix(0);
        lignes.push_back(std::move(frame));
        ArrayOfCommandeAlbumPage pages;
        pages.push_back(std::make_unique<CommandeAlbumPage2>());
        const std::unique_ptr<CommandeAlbum2> stored = lab.Shop().AddOrderAlbum(asker.get(), &book, lignes, pages);
        ASSERT_TRUE(stored);
        const auto paid = lab.Shop().PaymentOrder(stored->Id());
        ASSERT_TRUE(paid.has_value());
        EXPECT_NEAR(paid->amount, c.amount, 1e-9);
    }
}

// A card or calendar is priced at the unit price the station sent, else
// (negative) from the shop's rows of its format for its quantity (2001:
// 2.50 up to 9 cards, 1.90 from 10).
TEST(LabSimShopPrices, ACardIsPricedAtItsUnitPriceOrFromItsFormatsRows)
{
    const struct {
        const char* name;
        qint32 quantity;
        double unitSent;
        double amount;
    } cases[] = {
        {"left to the laboratory", 1, -1, 2.5},
        {"left to the laboratory, the next tier", 12, -1, 1.9 * 12},
        {"its own price kept", 2, 3.0, 6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLabSimFixture lab;
        const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kShopKioskLogin),
                                       QString::fromLatin1(TLabSimFixture::kShopKioskPassword), QStringLiteral("4.2.0"));
        CommandeTemplate2 card;
        card.SetConsommateurId(TLabSimFixture::kShopKioskId);
        card.SetType_(Commande_TypeCommande::Templates);
        card.SetTirageId(2001);
        card.SetTemplateQuantite(c.quantity);
        card.SetTemplatePU(c.unitSent);
        // A frame's line, without a price of its own.
        ArrayOfLigneDeCommande lignes;
        lignes.push_back(std::make_unique<LigneDeCommande2>());
        lignes.back()->SetQuantite(1);
        lignes.back()->SetUnitePrix(0);
        const std::unique_ptr<CommandeTemplate2> stored = lab.Shop().AddOrderTemplate(asker.get(), &card, lignes);
        ASSERT_TRUE(stored);
        const auto paid = lab.Shop().PaymentOrder(stored->Id());
        ASSERT_TRUE(paid.has_value());
        EXPECT_NEAR(paid->amount, c.amount, 1e-9);
    }
}

} // namespace
