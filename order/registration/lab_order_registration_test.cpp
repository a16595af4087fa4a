// Registration of the order's lab orders with the laboratory simulator,
// started for each test on an ephemeral loopback port.
#include "order/registration/lab_order_registration.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/testsupport/raised_message.h"
#include "order/images/print_group.h"
#include "order/images/image_use.h"
#include "order/products/print_product.h"
#include "order/registration/testsupport/registration_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// The demonstration shop's print formats.
constexpr qint32 kLabFormat = 1001;
// No two formats in these tests share an id: lines, price rows and stored lab orders are told
// apart by it, 1001 going to the laboratory and 1002 to the station's printer.
constexpr qint32 kStationFormat = 1002;

// Base for the tests, with two print formats of the same size and channel, so that what sends a
// print to the station is its printer and not its dimensions. The base fixture is constructed
// first, which is why the constructor can already use order().
class Registration : public TRegistrationTest
{
protected:
    Registration()
    {
        for (Tirage2* t : {&labFormat, &stationFormat}) {
            t->SetLargeur(10);
            t->SetLongueur(15);
            t->SetChannel(0);
        }
        labFormat.SetId(kLabFormat);
        stationFormat.SetId(kStationFormat);
        // The printer id and Windows name are set on this format alone. Its prints go into a lab
        // order of their own, with CmdForImprimanteBorne and CmdProcessedByKiosk set.
        stationFormat.SetImprimanteBorneId(7);
        stationFormat.SetImprimanteBorneNomWindows(QStringLiteral("DNP DS-RX1"));
        // Differs on purpose from the consumer's own name, "Martin" in the fixture, so that a test
        // can see which of the two reached the lab order.
        order().SetConsumerName(QStringLiteral("Alice M."));
        order().SetConsumerPhone(QStringLiteral("0601020304"));
    }

    // Puts the picture into the order first, then into the product. The returned picture can be
    // added to a second product, which is how one picture gets printed in two formats. This
    // overload hides the fixture's one of the same name, hence the using declaration after it.
    TOrderImageBase* picture(TTirageProduct* prod, const QString& name, bool gallery = false)
    {
        return prod->ImageUsedAdd(TRegistrationTest::picture(name, gallery));
    }
    using TRegistrationTest::picture;

    // What the sending step does before building: the files to send.
    void renderLabFiles(TTirageProduct* prod)
    {
        const auto entries = prod->ImgsDataList();
        for (TImageTirageData* entry : *entries)
            entry->ImageTransfo(&main, false);
    }

    // The format's price rows for money paid at the shop, (aim, unit price)
    // each, replacing any it had.
    void pricesFor(qint32 formatId, std::initializer_list<std::pair<const char*, double>> rows)
    {
        // The rows are numbered from 1 in the order given. Each covers quantities 1 to 999, so the
        // quantities used here, 1 and 2, fall inside the range, and each costs money but no packs.
        auto list = std::make_unique<TTarifList>();
        qint32 id = 0;
        for (const auto& [aim, price] : rows) {
            auto row = std::make_unique<Tarif2>();
            row->SetId(++id);
            row->SetTirageId(formatId);
            row->SetQuantiteMinimale(1);
            row->SetQuantiteMaximale(999);
            row->SetCoutEnPrix(price);
            row->SetCoutEnPacks(0);
            row->SetTypeDeTarif(Tarif_TypeTarif::EurosMagasin);
            row->SetTarifAim(QString::fromLatin1(aim));
            // release() gives up the unique_ptr's hold as the row goes into the list, so the row
            // must not be touched through it afterwards.
            list->Add(row.release());
        }
        // Replaces the whole list of the format, so a test can change prices between two cases
        // without clearing the old rows.
        main.printPrices.AddOrSetValue(formatId, std::move(list));
    }

    Tirage2 labFormat, stationFormat;
};

// The customer order of the scenario below: a gallery picture and a beach
// picture printed twice at the laboratory (their files made), the beach also
// once on the station.
class PrintRegistration : public Registration
{
protected:
    // Sets up both products before any picture, so that the one beach picture can be shared
    // between them. Files are made for the laboratory's product alone: a station line carries the
    // plain picture name and size 0, and needs no transferred file.
    PrintRegistration()
    {
        atLab = order().TirageProductAdd(&labFormat, 2);
        onStation = order().TirageProductAdd(&stationFormat, 1);
        // The gallery picture comes first in the cart, last in the lines.
        picture(atLab, QStringLiteral("pier"), true);
        TOrderImageBase* beach = picture(atLab, QStringLiteral("beach"));
        onStation->ImageUsedAdd(beach);
        renderLabFiles(atLab);
    }

    // Both lab orders posted, the laboratory's first.
    void postBoth()
    {
        // The registration holds one built lab order at a time, so each product is built and sent
        // before the next is built. The laboratory's goes first because the first one posted
        // becomes the main order that the later one refers to.
        reg.WebSvcInitOrderPrint(&main, atLab);
        reg.WebSvcSendOrder(&main, atLab);
        reg.WebSvcInitOrderPrint(&main, onStation);
        reg.WebSvcSendOrder(&main, onStation);
        // A failed ASSERT in a helper ends the helper and not the test that called it. The test is
        // marked as failed but carries on with its next statement.
        ASSERT_NE(atLab->SentLabOrder(), nullptr);
        ASSERT_NE(onStation->SentLabOrder(), nullptr);
    }

    TTirageProduct* atLab = nullptr;
    TTirageProduct* onStation = nullptr;
};

TEST_F(PrintRegistration, TheLabOrderFileNeedsALabOrderBuilt)
{
    // RaisedMessage runs the call and returns the text of the exception, or "<nothing raised>"
    // when there is none, so a call that wrongly succeeds fails the comparison too.
    EXPECT_EQ(RaisedMessage<Exception>([&] { order().GenerateLabOrderFile(&main, true); }),
              QStringLiteral("TPrintOrder.GenerateLabOrderFile: no lab order"));
    reg.WebSvcInitOrderPrint(&main, atLab);
    // The lab order file of the order describes the lab order being built.
    QFile xml(order().GenerateLabOrderFile(&main, true));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << qPrintable(xml.fileName());
    const QByteArray text = xml.readAll();
    EXPECT_TRUE(text.contains("CommandSerial")) << text.constData();
    EXPECT_TRUE(text.contains("beach"));
}

// Checks a lab order that is built but not yet posted. Its values come from several places: the
// name and phone from the order, the consumer id and address from the logged-in consumer, and the
// version from the requester.
TEST_F(PrintRegistration, TheLabOrderTakesTheOrdersAndTheConsumersFields)
{
    reg.WebSvcInitOrderPrint(&main, atLab);
    Commande2* cmd = reg.LabOrder();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->ClassName(), QStringLiteral("Commande"));
    // -1 stands until the laboratory has registered the lab order; its lines carry the same value
    // for their own id and for the order's.
    EXPECT_EQ(cmd->Id(), -1);
    EXPECT_EQ(cmd->ConsommateurId(), TLabSimFixture::kConsumerId);
    EXPECT_EQ(cmd->NumeroVersion(), QStringLiteral("4.2.0.17"));
    EXPECT_EQ(cmd->CmdNomConso(), QStringLiteral("Alice M."));
    EXPECT_EQ(cmd->CmdNumTelConso(), QStringLiteral("0601020304"));
    EXPECT_EQ(cmd->Statut(), QStringLiteral("ECC"));
    // 12 is the current address id that the fixture gives the consumer. A postal address or
    // another shop chosen on the order takes its place.
    EXPECT_EQ(cmd->AdresseLivraisonId(), 12) << "the consumer's own address";
    EXPECT_FALSE(cmd->CmdLocale());
    EXPECT_FALSE(cmd->CmdForImprimanteBorne());
    EXPECT_FALSE(cmd->CmdProcessedByKiosk());
    EXPECT_EQ(cmd->Type_(), Commande_TypeCommande::Tirages);
    // No tax mode is set on the shop here, so the tax is 0 and the mode is left out as not stored.
    // The last test covers a shop with a tax mode.
    EXPECT_DOUBLE_EQ(cmd->CmdTaxPrice(), 0);
    EXPECT_FALSE(cmd->IsCmdTaxModeStored());
}

TEST_F(PrintRegistration, LaboratoryPrintsGoOutAsALinePerPictureWithItsFile)
{
    reg.WebSvcInitOrderPrint(&main, atLab);
    const ArrayOfLigneDeCommande& lines = reg.LabOrderLines();
    ASSERT_EQ(lines.size(), 2u) << "the station print is not in the laboratory's order";
    const LigneDeCommande2& first = *lines[0];
    const LigneDeCommande2& gallery = *lines[1];
    // The pier was added to the cart before the beach, so this order of lines shows that gallery
    // pictures are moved behind the customer's own.
    EXPECT_EQ(first.NomFichier(), QStringLiteral("beach"));
    EXPECT_EQ(gallery.NomFichier(), QStringLiteral("pier"));
    for (const auto& l : lines) {
        EXPECT_EQ(l->Quantite(), 2);
        EXPECT_EQ(l->TirageId(), kLabFormat);
        EXPECT_EQ(l->Id(), -1);
        EXPECT_EQ(l->CommandeId(), -1);
        // Lines go out without a price of their own: -1 for the money and 0 for the packs.
        EXPECT_DOUBLE_EQ(l->UnitePrix(), -1.0);
        EXPECT_EQ(l->UnitePacks(), 0);
        EXPECT_TRUE(l->Image().endsWith(QStringLiteral(".jpg"))) << qPrintable(l->Image());
        // Image holds the name the file is transferred under, while NomFichier keeps the
        // customer's name for the picture. The two must not be mixed up, since the beach's
        // transferred name is not simply "beach.jpg".
        EXPECT_NE(l->Image(), l->NomFichier() + QStringLiteral(".jpg")) << "the transferred file's name";
        EXPECT_GT(l->TailleImage(), 0);
    }
    EXPECT_EQ(first.CoefficientPrix()->NativeToXS(), QStringLiteral("1"));
    // The test configuration's gallery coefficient.
    EXPECT_EQ(gallery.CoefficientPrix()->NativeToXS(), QStringLiteral("0"));
}

TEST_F(PrintRegistration, TheFirstPostedLabOrderIsKeptAndStoredByTheLaboratory)
{
    reg.WebSvcInitOrderPrint(&main, atLab);
    reg.WebSvcSendOrder(&main, atLab);
    Commande2* sentLab = atLab->SentLabOrder();
    ASSERT_NE(sentLab, nullptr);
    EXPECT_FALSE(sentLab->Numero().isEmpty());
    // Compares pointers: the order refers to the very object the product keeps, not to a copy.
    // Resetting that product's post therefore has to clear the order's reference as well.
    EXPECT_EQ(reg.WebSvcFirstLabOrderSent(), sentLab);
    EXPECT_TRUE(order().IsSentToLabInProgress());
    // The fixture starts the balance at 0, so 40 can only have been written by the exchange with
    // the laboratory.
    EXPECT_EQ(main.consumer.SoldePacks(), 40) << "the laboratory's pack balance";
    const QByteArray labStored = stored(sentLab);
    EXPECT_TRUE(labStored.contains("beach")) << labStored.constData();
    // CRE is the laboratory's status for an order it has just stored; the lab order built here
    // carried ECC.
    EXPECT_TRUE(labStored.contains("status=\"CRE\""));
}

TEST_F(PrintRegistration, TheStationsPrintsGoOutAsTheirOwnLabOrderUnderTheFirst)
{
    reg.WebSvcInitOrderPrint(&main, atLab);
    reg.WebSvcSendOrder(&main, atLab);
    Commande2* sentLab = atLab->SentLabOrder();
    ASSERT_NE(sentLab, nullptr);

    reg.WebSvcInitOrderPrint(&main, onStation);
    Commande2* cmd = reg.LabOrder();
    EXPECT_TRUE(cmd->CmdForImprimanteBorne());
    EXPECT_TRUE(cmd->CmdProcessedByKiosk());
    ASSERT_EQ(reg.LabOrderLines().size(), 1u);
    const LigneDeCommande2& station = *reg.LabOrderLines()[0];
    // The station prints from its own picture, so the line has the plain file name and size 0,
    // unlike the laboratory's lines, which need a transferred name and a real size.
    EXPECT_EQ(station.Image(), QStringLiteral("beach.jpg"));
    EXPECT_EQ(station.TailleImage(), 0);
    EXPECT_EQ(station.TirageId(), kStationFormat);
    EXPECT_EQ(station.Quantite(), 1);
    reg.WebSvcSendOrder(&main, onStation);
    Commande2* sentStation = onStation->SentLabOrder();
    ASSERT_NE(sentStation, nullptr);
    // The station's lab order points at the laboratory's through its main id. That link ties the
    // two together when the whole order is validated later.
    EXPECT_EQ(reg.LabOrder()->CmdMainId(), sentLab->Id());
    EXPECT_EQ(reg.WebSvcFirstLabOrderSent(), sentLab) << "stays the first";
    EXPECT_TRUE(stored(sentStation).contains(QStringLiteral("main=\"%1\"").arg(sentLab->Id()).toUtf8()));
}

TEST_F(PrintRegistration, OnlyTheStationsLabOrderGetsAStatusThenTheWholeIsValidated)
{
    postBoth();
    const Commande2* sentLab = atLab->SentLabOrder();
    const Commande2* sentStation = onStation->SentLabOrder();
    reg.WebSvcValidateOrder(&main, atLab);
    // For a laboratory product the call succeeds without sending a request. The status change
    // applies to prints the station makes itself, as the next call shows.
    EXPECT_EQ(requestsFor("ModifyOrderStatus"), 0);
    reg.WebSvcValidateOrder(&main, onStation);
    EXPECT_EQ(requestsFor("ModifyOrderStatus"), 1);
    EXPECT_TRUE(stored(sentStation).contains("status=\"TIT\""));
    EXPECT_TRUE(stored(sentLab).contains("status=\"CRE\""));

    // A single call validates both lab orders, the main one and the one posted under it. The
    // individual statuses were settled before, and the main one is still CRE at that point.
    reg.WebSvcValidateAllOrders(&main);
    EXPECT_TRUE(stored(sentLab).contains("validated=\"true\""));
    EXPECT_TRUE(stored(sentStation).contains("validated=\"true\""));
}

// A reset clears the post of the given product alone. As this was the first lab order posted, the
// order also forgets its main one and no longer counts as being sent, although the station's
// product keeps its own post.
TEST_F(PrintRegistration, ForgettingTheFirstProductsPostForgetsTheFirstLabOrder)
{
    postBoth();
    reg.WebSvcSendReset(&main, atLab);
    EXPECT_EQ(atLab->SentLabOrder(), nullptr);
    EXPECT_FALSE(order().IsSentToLabInProgress());
    EXPECT_NE(onStation->SentLabOrder(), nullptr);
    // With no first lab order the getter raises instead of returning null, so a caller cannot use
    // it to ask whether anything was sent; IsSentToLabInProgress answers that.
    EXPECT_EQ(RaisedMessage<Exception>([&] { reg.WebSvcFirstLabOrderSent(); }),
              QStringLiteral("TPrintOrder.WebSvcFirstLabOrderSent: no order sent found"));
}

// Prints of two laboratory formats make one lab order: a line per picture
// and format, each with its format.
TEST_F(Registration, TwoLaboratoryFormatsGoOutInOneLabOrder)
{
    constexpr qint32 kOtherLabFormat = 1003;
    Tirage2 otherFormat;
    otherFormat.SetId(kOtherLabFormat);
    otherFormat.SetLargeur(13);
    otherFormat.SetLongueur(18);
    otherFormat.SetChannel(0);
    TTirageProduct* small = order().TirageProductAdd(&labFormat, 2);
    TTirageProduct* large = order().TirageProductAdd(&otherFormat, 1);
    TOrderImageBase* beach = picture(small, QStringLiteral("beach"));
    large->ImageUsedAdd(beach);
    picture(large, QStringLiteral("pier"));
    renderLabFiles(small);
    renderLabFiles(large);

    // Built from the small product alone, yet the lines cover the large one too: a laboratory lab
    // order gathers the prints of the order's laboratory formats, whichever of these products is
    // passed.
    reg.WebSvcInitOrderPrint(&main, small);
    const ArrayOfLigneDeCommande& lines = reg.LabOrderLines();
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::tuple<qint32, QString, qint32>> got;
    for (const auto& l : lines)
        got.emplace_back(l->TirageId(), l->NomFichier(), l->Quantite());
    // Sorted by format, then name, then quantity, so the test does not depend on the order of
    // lines. The beach appears twice, 2 copies in format 1001 and 1 copy in 1003, because a
    // picture gets a line per format.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::tuple<qint32, QString, qint32>>{{kLabFormat, QStringLiteral("beach"), 2},
                                                                      {kOtherLabFormat, QStringLiteral("beach"), 1},
                                                                      {kOtherLabFormat, QStringLiteral("pier"), 1}}));

    reg.WebSvcSendOrder(&main, small);
    ASSERT_NE(small->SentLabOrder(), nullptr);
    EXPECT_EQ(requestsFor("PasserCommande"), 1) << "one post for both formats";
    const QByteArray kept = stored(small->SentLabOrder());
    EXPECT_TRUE(kept.contains("<d:TirageId>1001</d:TirageId>")) << kept.constData();
    EXPECT_TRUE(kept.contains("<d:TirageId>1003</d:TirageId>"));
}

// An answer the station cannot take as a registered order.
std::string postAnswer(const std::string& result)
{
    // The prefixes declared here are the ones the results passed in rely on: "d" for the order's
    // fields and "i" for the nil attribute. Renaming one here means renaming it in the cases too.
    return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:d=\"http://schemas.datacontract.org/2004/07/Vandrel.Data\"><s:Body>"
           "<PasserCommandeResponse xmlns=\"http://tempuri.org/\">" +
           result + "</PasserCommandeResponse></s:Body></s:Envelope>";
}

TEST_F(Registration, ARefusedPostLeavesTheProductNotSent)
{
    struct Case
    {
        const char* name;
        std::string result;
    };
    // The first answer has an id but an empty number, which shows that the id alone does not make
    // an order registered. The second has no order at all.
    const Case cases[] = {
        {"no order number", "<PasserCommandeResult><d:Id>77</d:Id><d:Numero></d:Numero></PasserCommandeResult>"},
        {"no order", "<PasserCommandeResult i:nil=\"true\"/>"},
    };
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 1);
    picture(onStation, QStringLiteral("beach"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg.WebSvcInitOrderPrint(&main, onStation);
        // Each queued answer serves one PasserCommande call. It has to be added before the send,
        // and it is used up by the time the next case queues its own.
        sim.Faults().Add({TLabSimFaultKind::Answer, "", "PasserCommande", "", 1, 200, postAnswer(c.result)});
        EXPECT_EQ(RaisedMessage<EOrder>([&] { reg.WebSvcSendOrder(&main, onStation); }),
                  QStringLiteral("WebService: Can't post print order !"));
        EXPECT_EQ(onStation->SentLabOrder(), nullptr);
        EXPECT_FALSE(order().IsSentToLabInProgress());
    }
    // The next sending posts it again.
    reg.WebSvcSendOrder(&main, onStation);
    // Nothing was rebuilt after the last refusal: the lab order from the last case is still held
    // and can be sent as it is.
    EXPECT_NE(onStation->SentLabOrder(), nullptr);
}

// Goes through three states in turn: nothing posted, where the calls fail before reaching the
// laboratory; a lab order the laboratory has never seen; and a registered one that is not the main
// one. The messages differ between the first state and the others.
TEST_F(Registration, RefusalsOfTheLaboratoryReachTheCallerAsWebServiceErrors)
{
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 1);
    TTirageProduct* atLab = order().TirageProductAdd(&labFormat, 1);
    atLab->ImageUsedAdd(picture(onStation, QStringLiteral("beach")));
    renderLabFiles(atLab);

    // Before anything was posted.
    EXPECT_EQ(RaisedMessage<EOrder>([&] { reg.WebSvcValidateOrder(&main, onStation); }),
              QStringLiteral("WebService: Can't modify order status, order not sent !"));
    EXPECT_EQ(RaisedMessage<EOrder>([&] { reg.WebSvcOrderPayment(&main, onStation, QStringLiteral("EUR")); }),
              QStringLiteral("WebService: Can't modify order payment status, order not sent !"));
    EXPECT_EQ(RaisedMessage<Exception>([&] { reg.WebSvcValidateAllOrders(&main); }),
              QStringLiteral("TPrintOrder.WebSvcValidateAllOrders: no order sent found"));

    // Lab orders the laboratory does not know.
    auto unknown = std::make_unique<Commande>();
    unknown->SetId(424242);
    unknown->SetNumero(QStringLiteral("LC1-424242"));
    // Taken before the move, because the product owns the lab order afterwards. The pointer is
    // good until the product's post is reset below.
    Commande2* unknownRef = unknown.get();
    onStation->SetSentLabOrder(std::move(unknown));
    order().SetWebSvcFirstLabOrderSent(unknownRef);
    EXPECT_EQ(RaisedMessage<EOrder>([&] { reg.WebSvcValidateOrder(&main, onStation); }),
              QStringLiteral("WebService: Can't modify order status !"));
    EXPECT_EQ(RaisedMessage<EOrder>([&] { reg.WebSvcOrderPayment(&main, onStation, QStringLiteral("EUR")); }),
              QStringLiteral("WebService: Can't modify order payment status !"));
    EXPECT_EQ(RaisedMessage<EOrder>([&] { reg.WebSvcValidateAllOrders(&main); }),
              QStringLiteral("WebService: Can't validate orders !"));

    // A registered lab order that is not the main one cannot validate the whole.
    reg.WebSvcSendReset(&main, onStation);
    // The reset before this dropped the unknown lab order and, with it, the order's first one. The
    // station's new post therefore becomes the main order, and the laboratory's is registered
    // under it.
    reg.WebSvcInitOrderPrint(&main, onStation);
    reg.WebSvcSendOrder(&main, onStation);
    reg.WebSvcInitOrderPrint(&main, atLab);
    reg.WebSvcSendOrder(&main, atLab);
    ASSERT_EQ(reg.LabOrder()->CmdMainId(), onStation->SentLabOrder()->Id());
    // Makes the subordinate lab order pass for the first one, so that validation is asked for an
    // id the laboratory knows but does not hold as a main order.
    order().SetWebSvcFirstLabOrderSent(atLab->SentLabOrder());
    EXPECT_EQ(RaisedMessage<EOrder>([&] { reg.WebSvcValidateAllOrders(&main); }),
              QStringLiteral("WebService: Can't validate orders !"));
}

TEST_F(Registration, ThePaymentFollowsTheTotalsPriceTypeAndAFreeOrderPaysNothing)
{
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 1);
    picture(onStation, QStringLiteral("beach"));
    reg.WebSvcInitOrderPrint(&main, onStation);
    reg.WebSvcSendOrder(&main, onStation);
    const Commande2* sent = onStation->SentLabOrder();
    ASSERT_NE(sent, nullptr);

    struct Case
    {
        const char* name;
        TProductPrice total;
        const char* raised; // null: no failure
        const char* payment; // what the laboratory holds afterwards
        // A running total over the cases, not a count per case: the requests are counted since the
        // start of the test. It stays 0 for five cases, then goes to 1 with packs and 2 with money
        // at the shop.
        int calls;
    };
    const TMoney five = TMoney::FromUnits(5);
    // The order of the cases matters, since all of them pay the same lab order: the ones that
    // leave the payment empty must come before PAK and EUR. A total of 0 with an unknown type
    // raises nothing while 5 with the same type does, so the amount is looked at before the type.
    const Case cases[] = {
        {"online card payment", {1, five, Tarif_TypeTarif::EurosCB}, nullptr, "payment=\"\"", 0},
        {"free order", {1, TMoney(), Tarif_TypeTarif::EurosMagasin}, nullptr, "payment=\"\"", 0},
        {"free order of an unknown type", {1, TMoney(), Tarif_TypeTarif::Undef}, nullptr, "payment=\"\"", 0},
        {"negative total", {1, TMoney::FromUnits(-1), Tarif_TypeTarif::EurosMagasin}, "Order with invalid price !",
         "payment=\"\"", 0},
        {"unknown type", {1, five, Tarif_TypeTarif::Undef}, "Invalid order price type!", "payment=\"\"", 0},
        {"packs", {1, five, Tarif_TypeTarif::Packs}, nullptr, "payment=\"PAK\"", 1},
        {"money at the shop", {1, five, Tarif_TypeTarif::EurosMagasin}, nullptr, "payment=\"EUR\"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString raised = RaisedMessage<Exception>([&] { reg.OrderMakePayment(&main, onStation, c.total); });
        EXPECT_EQ(raised, c.raised ? QString::fromLatin1(c.raised) : QStringLiteral("<nothing raised>"));
        EXPECT_EQ(requestsFor("ModifyOrderPaymentStatus"), c.calls);
        EXPECT_TRUE(stored(sent).contains(c.payment)) << stored(sent).constData();
    }
}

TEST_F(Registration, ATypedDeliveryAddressIsRegisteredOnceBeforeTheFirstPost)
{
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 1);
    picture(onStation, QStringLiteral("beach"));
    order().SetPostalShipping(true);
    auto address = std::make_unique<Adresse2>();
    // -1 marks an address the laboratory does not know yet. Building the lab order leaves it at
    // that; the send registers it and writes the new id to the address and to the lab order
    // already built.
    address->SetId(-1);
    address->SetRue(QStringLiteral("3 quai de la Fosse"));
    address->SetVille(QStringLiteral("Nantes"));
    order().SetPostalAddress(std::move(address));

    reg.WebSvcInitOrderPrint(&main, onStation);
    EXPECT_TRUE(reg.LabOrder()->LivraisonPostale());
    EXPECT_EQ(reg.LabOrder()->AdresseLivraisonId(), -1);
    reg.WebSvcSendOrder(&main, onStation);
    const qint32 id = order().PostalAddress()->Id();
    EXPECT_GT(id, 0);
    EXPECT_EQ(order().PostalAddress()->Type_(), QStringLiteral("LIVR"));
    EXPECT_EQ(reg.LabOrder()->AdresseLivraisonId(), id);
    // The registered address also joins the consumer's delivery addresses, under the id the
    // laboratory gave it.
    ASSERT_NE(main.addressesDelivery.findById(id), nullptr);
    EXPECT_EQ(main.addressesDelivery.findById(id)->Ville(), QStringLiteral("Nantes"));
    EXPECT_EQ(requestsFor("AddAddress"), 1);

    reg.WebSvcInitOrderPrint(&main, onStation);
    EXPECT_EQ(reg.LabOrder()->AdresseLivraisonId(), id);
    // Forgets the post but not the lab order just built, so the send can follow directly. The
    // address now has a positive id and is not registered a second time, so the count of
    // AddAddress stays at 1.
    reg.WebSvcSendReset(&main, onStation);
    reg.WebSvcSendOrder(&main, onStation);
    EXPECT_EQ(requestsFor("AddAddress"), 1);
    EXPECT_EQ(main.addressesDelivery.Count(), 1);
}

TEST_F(Registration, LocalOrderFoldersNeedTheOrderNumberAndTheConsumersName)
{
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 1);
    picture(onStation, QStringLiteral("beach"));
    // With mode 21 the lab order is a local one, with 10 further down it is not. Local orders go
    // into a folder named after the order number, which is why building fails while the number is
    // empty.
    main.connectionMode = 21;
    main.filesToCrypt = true;
    order().SetConsumerName(QStringLiteral("   "));
    EXPECT_EQ(RaisedMessage<Exception>([&] { reg.WebSvcInitOrderPrint(&main, onStation); }),
              QStringLiteral("TPrintOrder.WebSvcInitOrderCommande: order number is empty !"));

    onStation->SetNumCommande(QStringLiteral("K0042"));
    order().SetPrintDateFormat(pdWithDateTime);
    reg.WebSvcInitOrderPrint(&main, onStation);
    EXPECT_TRUE(reg.LabOrder()->CmdLocale());
    EXPECT_EQ(reg.LabOrder()->CmdLocalePath(), QStringLiteral("K0042"));
    // The typed name is nothing but spaces, so a local order falls back on the consumer's own
    // name.
    EXPECT_EQ(reg.LabOrder()->CmdNomConso(), QStringLiteral("Martin"));
    // The front print format of the main frame, "DD/MM/YY", with an "H" added because the order
    // asks for the time as well as the date.
    EXPECT_EQ(reg.LabOrder()->CmdPrintDateFormat(), QStringLiteral("DD/MM/YYH"));

    // Online with enciphered files, the name stays as typed.
    main.connectionMode = 10;
    reg.WebSvcInitOrderPrint(&main, onStation);
    EXPECT_FALSE(reg.LabOrder()->CmdLocale());
    EXPECT_FALSE(reg.LabOrder()->IsCmdLocalePathStored());
    EXPECT_EQ(reg.LabOrder()->CmdNomConso(), QStringLiteral("   "));
    EXPECT_EQ(reg.LabOrder()->AdresseLivraisonId(), 12);

    // Withdrawn at another shop of the account.
    order().SetAltShopID(5);
    reg.WebSvcInitOrderPrint(&main, onStation);
    // The chosen shop's id takes the place of the consumer's address, 12 until now.
    EXPECT_EQ(reg.LabOrder()->AdresseLivraisonId(), 5);
}


TEST_F(Registration, NoSecretReachesTheLog)
{
    // Created before anything else so that it also catches what is logged while building and
    // sending.
    TLogCapture log;
    main.SetDebugMode(true);
    main.consumer.SetPassword(QStringLiteral("consumer-s3cret"));
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 1);
    picture(onStation, QStringLiteral("beach"));
    reg.WebSvcInitOrderPrint(&main, onStation);
    reg.WebSvcSendOrder(&main, onStation);
    reg.WebSvcValidateOrder(&main, onStation);
    reg.OrderMakePayment(&main, onStation, {1, TMoney::FromUnits(3), Tarif_TypeTarif::EurosMagasin});
    // A refusal too: its text is what gets shown and logged.
    sim.Faults().Add({TLabSimFaultKind::Answer, "", "ValidateMainOrder", "", 1, 500, "refused"});
    // The exception is expected and its text is not compared here; what matters is what the
    // refusal leaves in the log.
    RaisedMessage<Exception>([&] { reg.WebSvcValidateAllOrders(&main); });

    const QString text = log.Text();
    // An empty log would pass the two checks below without proving anything, so the test first
    // makes sure that the calls were logged.
    ASSERT_TRUE(text.contains(QStringLiteral("PasserCommande"))) << "the calls are logged";
    EXPECT_FALSE(text.contains(QStringLiteral("consumer-s3cret")));
    EXPECT_FALSE(text.contains(main.GetWebSvcAsker()->Password())) << qPrintable(text);
}


// The order's own total decides: prints that cost nothing are sent and
// registered without a payment, priced ones record theirs.
TEST_F(Registration, TheOrdersTotalDecidesThePayment)
{
    struct Case
    {
        const char* name;
        double unitPrice;
        const char* payment;
    };
    const Case cases[] = {{"free prints", 0.0, "payment=\"\""}, {"priced prints", 0.5, "payment=\"EUR\""}};
    // The fixture's consumer pays online by card, and such orders record no payment at the
    // laboratory. Without this change the priced case would find an empty payment.
    main.consumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 2);
    picture(onStation, QStringLiteral("beach"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pricesFor(kStationFormat, {{"", c.unitPrice}});

        // On the first pass nothing has been sent yet, and the reset must accept that. On the
        // second it makes room for a new post, so each case checks a lab order of its own: 2
        // prints at 0 give no payment, 2 at 0.50 give 1.00 and EUR.
        reg.WebSvcSendReset(&main, onStation);
        reg.WebSvcInitOrderPrint(&main, onStation);
        reg.WebSvcSendOrder(&main, onStation);
        const QString raised = RaisedMessage<Exception>([&] { reg.WebSvcOrderMakePayment(&main, onStation); });
        EXPECT_EQ(raised, QStringLiteral("<nothing raised>"));
        EXPECT_TRUE(stored(onStation->SentLabOrder()).contains(c.payment));
    }
}


TEST_F(Registration, ALineThatCannotBeBuiltIsDiscardedAndTheFailureGoesOn)
{
    TTirageProduct* atLab = order().TirageProductAdd(&labFormat, 1);
    picture(atLab, QStringLiteral("beach"));
    renderLabFiles(atLab);
    // Its file was never made.
    picture(atLab, QStringLiteral("pier"));

    // Any failure will do here, so the text is not pinned down. The pier was added after the files
    // were made, which leaves it without one; added earlier, it would have been rendered with the
    // beach.
    EXPECT_NE(RaisedMessage<Exception>([&] { reg.WebSvcInitOrderPrint(&main, atLab); }),
              QStringLiteral("<nothing raised>"));
    ASSERT_EQ(reg.LabOrderLines().size(), 1u) << "the lines built so far stay";
    EXPECT_EQ(reg.LabOrderLines()[0]->NomFichier(), QStringLiteral("beach"));
    EXPECT_TRUE(reg.LabOrderLines()[0]->IsNomFichierStored());
}


TEST_F(Registration, AMediaSaveGoesOutWithItsDiscAndIndexCharges)
{
    struct Case
    {
        const char* name;
        bool directBurn;
        bool labelIndex;
        bool onStation;
    };
    // The lab order belongs to the station when the disc is burnt there and no index is wanted
    // from the laboratory. With both flags set, as in the last case, it goes to the laboratory
    // with a transferred file.
    const Case cases[] = {
        {"burnt at the laboratory", false, false, false},
        {"burnt on the station", true, false, true},
        {"burnt on the station, index printed at the laboratory", true, true, false},
    };
    // The demonstration shop's CD.
    constexpr qint32 kMediaFormat = 1101;
    // The aim of a row decides which charge it feeds: MED gives FraisCD, 4.25, and BASE gives
    // FraisIndex, 1.5. The two prices differ so that a swap would show.
    pricesFor(kMediaFormat, {{"BASE", 1.5}, {"MED", 4.25}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductMediaSave2 media;
        media.SetId(kMediaFormat);
        media.SetChannel(3);
        media.SetDirectBurn(c.directBurn);
        media.SetLabelIndex(c.labelIndex);
        TMediaSaveProduct* prod = order().MediaSaveProductAdd(&media, 1);
        prod->ImageUsedAdd(picture(QStringLiteral("lake")));
        const auto pictures = prod->ImgsDataList();
        if (!c.onStation)
            for (TImageMediaSaveData* p : *pictures)
                p->ImageTransfo(&main, false);

        reg.WebSvcInitOrderMediaSave(&main, prod);
        Commande2* cmd = reg.LabOrder();
        EXPECT_EQ(cmd->ClassName(), QStringLiteral("Commande"));
        EXPECT_EQ(cmd->CmdForImprimanteBorne(), c.onStation);
        EXPECT_EQ(cmd->CmdProcessedByKiosk(), c.onStation);
        EXPECT_DOUBLE_EQ(cmd->FraisCD(), 4.25);
        EXPECT_DOUBLE_EQ(cmd->FraisIndex(), 1.5);
        EXPECT_EQ(cmd->Type_(), Commande_TypeCommande::Tirages);
        ASSERT_EQ(reg.LabOrderLines().size(), 1u);
        const LigneDeCommande2& l = *reg.LabOrderLines()[0];
        EXPECT_EQ(l.Channel(), 3);
        EXPECT_EQ(l.Quantite(), 1);
        EXPECT_EQ(l.TirageId(), kMediaFormat);
        EXPECT_EQ(l.NomFichier(), QStringLiteral("lake"));
        if (c.onStation) {
            EXPECT_EQ(l.Image(), QStringLiteral("lake.jpg"));
            EXPECT_EQ(l.TailleImage(), 0);
        } else {
            EXPECT_EQ(l.Image(), pictures->GetItem(0)->GetFTPFilename());
            EXPECT_EQ(l.TailleImage(), pictures->GetItem(0)->ImageFileSize());
        }

        reg.WebSvcSendOrder(&main, prod);
        ASSERT_NE(prod->SentLabOrder(), nullptr);
        // The simulator counts requests over all the cases, so the difference is taken around this
        // one call.
        const int before = requestsFor("ModifyOrderStatus");
        reg.WebSvcValidateOrder(&main, prod);
        EXPECT_EQ(requestsFor("ModifyOrderStatus") - before, c.onStation ? 1 : 0);
        // The media record is local to this pass of the loop, so the product made from it is taken
        // out of the order before the record goes away.
        order().MediaSaveProductDel(prod, false);
    }
}


TEST_F(Registration, ATaxedShopGivesEachLabOrderItsShareOfTheTax)
{
    main.consumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
    main.Shop().SetPhotTaxMode(QStringLiteral("T"));
    main.Shop().SetPhotTaxRate(20);
    pricesFor(kStationFormat, {{"", 0.5}});
    // 2 prints at 0.50 make the total of 1.00 that the tax below is worked out from: 1.00 - 1.00 /
    // 1.20.
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 2);
    picture(onStation, QStringLiteral("beach"));

    reg.WebSvcInitOrderPrint(&main, onStation);
    EXPECT_EQ(reg.LabOrder()->CmdTaxMode(), QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(reg.LabOrder()->CmdTaxRate(), 20);
    // 1.00 with 20 % included is 0.1667, rounded down to the cent by the
    // shop's tax mode.
    EXPECT_DOUBLE_EQ(reg.LabOrder()->CmdTaxPrice(), 0.16);
    reg.WebSvcSendOrder(&main, onStation);
    ASSERT_NE(onStation->SentLabOrder(), nullptr);
    const QByteArray kept = stored(onStation->SentLabOrder());
    EXPECT_TRUE(kept.contains("<d:CmdTaxPrice>0.16</d:CmdTaxPrice>")) << kept.constData();
}

} // namespace
