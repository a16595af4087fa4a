/*
 * Checks the way from an order and its shop to the written file, with a test main frame in place
 * of the real one. FeesOf is checked by itself first, then Generate runs twice with the same
 * charged marks, as in a sending of two lab orders. Both calls write the same path, so the text of
 * the first file is read before the second call.
 */
#include "order/print/lab_order_file.h"

#include "foundation/tasks/main_thread.h"
#include "labservice/contract/records.h"
#include "order/products/print_product.h"
#include "order/testsupport/order_test_main_frame.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <thread>

namespace {

// The order's options and the shop's fees reach the file through the
// order's own fee rules: a pack consumer, so that no price list is needed.
TEST(LabOrderFileOfTheOrder, TakesTheOrdersFeesAndWritesIntoTheTemporaryFolder)
{
    TMainThread::SetMainThreadId(std::this_thread::get_id());
    QTemporaryDir dir;
    TOrderTestMainFrame main(dir.path());
    main.consumer.SetId(5);
    main.consumer.SetPassword(QStringLiteral("hidden-pw"));
    main.consumer.SetTypeTarif(Tarif_TypeTarif::Packs);
    main.consumer.SetSoldePacks(25);
    Photographe2& shop = main.Shop();
    shop.SetPrixCd(4.5);
    shop.SetPrixIndex(1);
    // For packs the shop's express price and its shipping price in packs come back unchanged as
    // the order's fees, 6 and 3.
    shop.SetPrixExpress(6);
    shop.SetFraisDePortEnPacks(3);
    TPrintOrder& order = *main.GetOrder();
    Tirage2 lab;
    lab.SetId(1);
    order.TirageProductAdd(&lab, 1);
    order.SetExpressOrder(true);
    order.SetCdWanted(true);
    order.SetPostalShipping(true);
    auto address = std::make_unique<Adresse2>();
    address->SetId(-1); // a new address, not one of the account's
    address->SetVille(QStringLiteral("Nantes"));
    order.SetPostalAddress(std::move(address));

    const TLabOrderFees fees = TLabOrderFile::FeesOf(&main, order);
    EXPECT_TRUE(fees.CdWanted && fees.ExpressOrder && fees.PostalShipping);
    EXPECT_FALSE(fees.IndexWanted);
    EXPECT_DOUBLE_EQ(fees.PrixCd, 4.5);
    EXPECT_EQ(fees.ExpressFees, TMoney::FromUnits(6));
    EXPECT_EQ(fees.ShippingFees, TMoney::FromUnits(3));
    EXPECT_EQ(fees.HandlingFees, TMoney());
    EXPECT_FALSE(fees.TaxEnabled); // never for packs

    // Both are plain lab orders, so the second lacks a disc fee only because the first was already
    // charged.
    Commande2 first, second;
    LigneDeCommande2 line;
    line.SetQuantite(1);
    TLabOrderFeesCharged charged;
    const QString path = TLabOrderFile::Generate(&main, order, first, {&line}, true, charged);
    EXPECT_EQ(path, QDir(dir.path()).filePath(QStringLiteral("order.xml")));
    EXPECT_DOUBLE_EQ(first.FraisCD(), 4.5);
    EXPECT_DOUBLE_EQ(first.CmdExpressFrais(), 6);
    EXPECT_EQ(first.FraisDePortPacks(), 3);
    EXPECT_EQ(first.SoldePacks(), 25);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<Ville>Nantes</Ville>"));
    EXPECT_TRUE(text.contains("<TypeTarif>Packs</TypeTarif>"));
    // The password set above must not reach the file in any form.
    EXPECT_FALSE(text.contains("hidden-pw"));

    TLabOrderFile::Generate(&main, order, second, {}, false, charged);
    // The disc field stays unset, while express and shipping are set to an explicit 0. The pack
    // balance is repeated.
    EXPECT_FALSE(second.IsFraisCDStored());
    EXPECT_DOUBLE_EQ(second.CmdExpressFrais(), 0);
    EXPECT_EQ(second.FraisDePortPacks(), 0);
    EXPECT_EQ(second.SoldePacks(), 25);
}

} // namespace
