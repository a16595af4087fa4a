/*
 * Checks the fees, the consumer copy and the written XML on hand-made records, without an order or
 * a shop. Small helpers build a consumer, a plain lab order and a set of fees with a simple tax;
 * each test switches on the options it needs. Fee tests walk through several lab orders with one
 * charged mark, as a sending does. The export form is compared with a stored file byte for byte.
 */
#include "order/print/lab_order_file.h"

#include "labservice/contract/records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// 20 % of an amount, to the ten-thousandth.
TMoney Tax20(TMoney m)
{
    // Integer division, exact for the amounts used here: 4.5 is 45000 ten-thousandths, a fifth is
    // 9000, so 0.9.
    return TMoney::FromScaled(m.Scaled() / 5);
}

std::unique_ptr<Consommateur2> Consumer(Tarif_TypeTarif tarif)
{
    auto c = std::make_unique<Consommateur2>();
    c->SetId(812);
    c->SetNom(QStringLiteral("Martin"));
    c->SetLogin(QStringLiteral("kiosk-12"));
    // A text that occurs nowhere else in the record, so that searching the file for it proves
    // something.
    c->SetPassword(QStringLiteral("s3cret-pass"));
    c->SetTypeTarif(tarif);
    c->SetSoldePacks(40);
    // An object-valued field, which takes the copy through its XML text and not the plain value
    // path. The date is fixed to keep the stored file stable.
    c->SetLastUpdateConsumer(TXSDateTime::FromDateTime(TDateTime::FromFields(2026, 12, 1)));
    return c;
}

std::unique_ptr<Commande2> PrintLabOrder(bool kioskPrinter = false)
{
    auto o = std::make_unique<Commande2>();
    o->SetConsommateurId(812);
    o->SetCmdForImprimanteBorne(kioskPrinter);
    // Starts above zero to show that taxes are added to the price already there and do not replace
    // it.
    o->SetCmdTaxPrice(1.5);
    return o;
}

// All options and both tax modes are off at first; TaxOf is set so that a test only needs to
// switch a flag.
TLabOrderFees Fees()
{
    TLabOrderFees f;
    f.PrixCd = 4.5;
    f.PrixIndex = 1.25;
    f.ExpressFees = TMoney::FromDouble(6);
    f.ShippingFees = TMoney::FromDouble(7.9);
    f.HandlingFees = TMoney::FromDouble(2);
    f.TaxOf = Tax20;
    return f;
}

TEST(LabOrderFile, DiscAndIndexGoOnOnePlainLabOrderNotForTheKioskPrinter)
{
    TLabOrderFees f = Fees();
    f.CdWanted = true;
    f.IndexWanted = true;
    f.TaxEnabled = true;
    const auto consumer = Consumer(Tarif_TypeTarif::EurosCB);

    struct Sent { std::unique_ptr<Commande2> order; bool first; bool disc; };
    std::vector<Sent> sending;
    // The template goes first and the kiosk order second; neither may take the fees, so they fall
    // to the third although it is not the first one sent.
    sending.push_back({std::make_unique<CommandeTemplate2>(), true, false});
    sending.push_back({PrintLabOrder(true), false, false});
    sending.push_back({PrintLabOrder(), false, true});
    sending.push_back({PrintLabOrder(), false, false}); // a second lab print order: charged already
    TLabOrderFeesCharged charged;
    for (size_t i = 0; i < sending.size(); ++i) {
        SCOPED_TRACE(i);
        Commande2& o = *sending[i].order;
        // The template did not come from the helper, so the starting tax price is set here for
        // all.
        o.SetCmdTaxPrice(1.5);
        TLabOrderFile::ApplyFees(o, f, *consumer, sending[i].first, charged);
        EXPECT_EQ(o.IsFraisCDStored(), sending[i].disc);
        EXPECT_EQ(o.IsFraisIndexStored(), sending[i].disc);
        if (sending[i].disc) {
            EXPECT_DOUBLE_EQ(o.FraisCD(), 4.5);
            EXPECT_DOUBLE_EQ(o.FraisIndex(), 1.25);
            // 1.5 + 20 % of 4.5 and of 1.25.
            EXPECT_DOUBLE_EQ(o.CmdTaxPrice(), 1.5 + 0.9 + 0.25);
        }
    }
    // The next sending charges them again.
    auto again = PrintLabOrder();
    // Same marks as before, but sent as the first: that resets them, and the fees are due again.
    TLabOrderFile::ApplyFees(*again, f, *consumer, true, charged);
    EXPECT_TRUE(again->IsFraisCDStored());
}

TEST(LabOrderFile, OrderLevelFeesGoOnTheFirstLabOrderOnly)
{
    struct Case
    {
        // One kind of consumer and tax mode, with the amounts expected on the first lab order;
        // later ones must show 0 and the unchanged tax price of 1.5.
        const char* name;
        Tarif_TypeTarif tarif;
        bool taxEnabled, taxInclusive;
        // On the first lab order.
        double express, shipping, handling, taxPrice;
        qint32 shippingPacks;
    };
    // Exclusive taxes add the express tax only; inclusive ones also shipping and handling.
    const Case cases[] = {
        {"money, exclusive taxes", Tarif_TypeTarif::EurosCB, true, false, 6, 7.9, 2, 1.5 + 1.2, 0},
        {"money, inclusive taxes", Tarif_TypeTarif::EurosMagasin, true, true, 6, 7.9, 2, 1.5 + 1.2 + 1.58 + 0.4, 0},
        {"money, no taxes", Tarif_TypeTarif::EurosCB, false, false, 6, 7.9, 2, 1.5, 0},
        {"packs", Tarif_TypeTarif::Packs, false, false, 6, 0, 0, 1.5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLabOrderFees f = Fees();
        f.ExpressOrder = true;
        f.PostalShipping = true;
        f.TaxEnabled = c.taxEnabled;
        f.TaxInclusive = c.taxInclusive;
        // Pack fees are counted in packs: 8 here has to arrive as the whole number 8 in the pack
        // field.
        if (c.tarif == Tarif_TypeTarif::Packs) {
            f.ShippingFees = TMoney::FromUnits(8); // packs
            f.HandlingFees = TMoney();             // no handling fee for packs
        }
        const auto consumer = Consumer(c.tarif);
        TLabOrderFeesCharged charged;
        std::vector<std::unique_ptr<Commande2>> orders;
        for (int i = 0; i < 3; ++i) {
            // An album in the middle shows that the order-level fees do not depend on the kind of
            // lab order, unlike disc and index.
            orders.push_back(i == 1 ? std::make_unique<CommandeAlbum2>() : PrintLabOrder());
            orders.back()->SetCmdTaxPrice(1.5);
            TLabOrderFile::ApplyFees(*orders.back(), f, *consumer, i == 0, charged);
        }
        for (size_t i = 0; i < orders.size(); ++i) {
            SCOPED_TRACE(i);
            const Commande2& o = *orders[i];
            const bool first = i == 0;
            EXPECT_TRUE(o.CmdExpress());
            EXPECT_DOUBLE_EQ(o.CmdExpressFrais(), first ? c.express : 0);
            EXPECT_DOUBLE_EQ(o.FraisDePriseEnCharge(), first ? c.handling : 0);
            // Taxes are added one by one in doubles, so the sum may differ in the last digits.
            // With inclusive taxes it is 1.5 + 1.2 + 1.58 + 0.4 = 4.68.
            EXPECT_NEAR(o.CmdTaxPrice(), first ? c.taxPrice : 1.5, 1e-9);
            if (c.tarif == Tarif_TypeTarif::Packs) {
                // Shipping in money and in packs exclude each other: the field of the other kind
                // must stay unset, not merely 0.
                EXPECT_FALSE(o.IsFraisDePortStored());
                EXPECT_EQ(o.FraisDePortPacks(), first ? c.shippingPacks : 0);
                EXPECT_EQ(o.SoldePacks(), 40);
            } else {
                EXPECT_FALSE(o.IsFraisDePortPacksStored());
                EXPECT_DOUBLE_EQ(o.FraisDePort(), first ? c.shipping : 0);
                EXPECT_FALSE(o.IsSoldePacksStored());
            }
        }
    }
}

TEST(LabOrderFile, WithoutPostalShippingNoShippingFieldIsSet)
{
    const auto consumer = Consumer(Tarif_TypeTarif::EurosCB);
    auto o = PrintLabOrder();
    TLabOrderFeesCharged charged;
    TLabOrderFile::ApplyFees(*o, Fees(), *consumer, true, charged);
    EXPECT_FALSE(o->IsFraisDePortStored());
    EXPECT_FALSE(o->IsFraisDePortPacksStored());
    EXPECT_FALSE(o->IsCmdExpressFraisStored());
    // The express flag is stored even when false, while its fee stays unset.
    EXPECT_TRUE(o->IsCmdExpressStored());
    EXPECT_FALSE(o->CmdExpress());
}

TEST(LabOrderFile, TheFileIsTheExportFormWithoutTheConsumersSecrets)
{
    QTemporaryDir dir;
    const auto consumer = Consumer(Tarif_TypeTarif::EurosCB);
    auto order = PrintLabOrder();
    // Characters that XML must escape, so the stored file covers the escaping too.
    order->SetReference(QStringLiteral("A&B <1>"));
    order->SetType_(Commande_TypeCommande::Tirages);
    Adresse2 address;
    address.SetVille(QStringLiteral("Lyon"));
    address.SetType_(QStringLiteral("LIVR"));
    LigneDeCommande2 l1, l2;
    l1.SetQuantite(2);
    l1.SetImage(QStringLiteral("IMG_0001.jpg"));
    l2.SetQuantite(1);
    l2.SetTirageId(17);
    TLabOrderFeesCharged charged;
    TLabOrderFees f = Fees();
    f.CdWanted = true;
    TLabOrderFile::ApplyFees(*order, f, *consumer, true, charged);

    const QString path = TLabOrderFile::Write(dir.path(), {order.get(), consumer.get(), &address, {&l1, &l2}});
    EXPECT_EQ(path, QDir(dir.path()).filePath(QStringLiteral("order.xml")));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QFile golden(QStringLiteral(LC_TESTDATA_DIR "/order.xml"));
    // With this variable set, the stored file is replaced by the present output and the comparison
    // below then passes by itself. Look through the changed file before keeping it.
    if (qEnvironmentVariableIsSet("LC_UPDATE_GOLDENS")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(text);
        // Closed so that the text is flushed and the file can be opened again for reading.
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.toStdString(), golden.readAll().toStdString());
    EXPECT_FALSE(text.contains("s3cret-pass"));
    EXPECT_FALSE(text.contains("<Password"));
    // The account's own record keeps its password.
    EXPECT_EQ(consumer->Password(), QStringLiteral("s3cret-pass"));

    // A template lab order is written under its own property, without an address.
    CommandeTemplate2 tpl;
    tpl.SetTemplateQuantite(3);
    // Written to the same folder, so it replaces the first file; finding no "Lyon" shows that
    // nothing of the former address is left.
    TLabOrderFile::Write(dir.path(), {&tpl, consumer.get(), nullptr, {}});
    QFile second(path);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    const QByteArray t2 = second.readAll();
    EXPECT_TRUE(t2.contains("<TypeCommande>Templates</TypeCommande>"));
    EXPECT_TRUE(t2.contains("<TemplateQuantite>3</TemplateQuantite>"));
    EXPECT_FALSE(t2.contains("Lyon"));
}

TEST(LabOrderFile, TheConsumerCopyKeepsEverySpecifiedFieldButTheSecrets)
{
    const auto consumer = Consumer(Tarif_TypeTarif::Packs);
    const auto copy = TLabOrderFile::ConsumerForFile(*consumer);
    // Asks whether the field is stored, since an empty password would still be written as an
    // element.
    EXPECT_FALSE(copy->IsPasswordStored());
    EXPECT_EQ(copy->Id(), 812);
    EXPECT_EQ(copy->Login(), QStringLiteral("kiosk-12"));
    EXPECT_EQ(copy->TypeTarif(), Tarif_TypeTarif::Packs);
    ASSERT_TRUE(copy->IsLastUpdateConsumerStored());
    // Equal in its fields but, as the next check shows, a different object: the copy must not
    // refer to a value owned by the account's record.
    EXPECT_TRUE(copy->LastUpdateConsumer()->SameFields(*consumer->LastUpdateConsumer()));
    EXPECT_NE(copy->LastUpdateConsumer(), consumer->LastUpdateConsumer());
    // Never set on the source, so it must not appear in the copy as an empty value.
    EXPECT_FALSE(copy->IsEmailStored());
}

} // namespace
