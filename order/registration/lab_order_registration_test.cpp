// Registration of the order's lab orders with the laboratory simulator,
// started for each test on an ephemeral loopback port.
#include "order/registration/lab_order_registration.h"

#include "foundation/tasks/main_thread.h"
#include "labservice/testsupport/raised_message.h"
#include "order/images/print_group.h"
#include "order/products/print_product.h"
#include "order/registration/testsupport/registration_main_frame.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <thread>

namespace {

// The demonstration shop's print formats.
constexpr qint32 kLabFormat = 1001;
constexpr qint32 kStationFormat = 1002;

class Registration : public ::testing::Test
{
protected:
    Registration()
        : main(dir.path(), sim.ServiceUrl(), QString::fromLatin1(TLabSimFixture::kConsumerLogin),
               QString::fromLatin1(TLabSimFixture::kConsumerPassword)),
          reg(*main.GetOrder())
    {
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        main.consumer.SetId(TLabSimFixture::kConsumerId);
        main.consumer.SetNom(QStringLiteral("Martin"));
        main.consumer.SetAdresseCouranteId(12);
        main.consumer.SetTypeTarif(Tarif_TypeTarif::EurosCB);
        main.consumer.SetSoldePacks(0);
        for (Tirage2* t : {&labFormat, &stationFormat}) {
            t->SetLargeur(10);
            t->SetLongueur(15);
            t->SetChannel(0);
        }
        labFormat.SetId(kLabFormat);
        stationFormat.SetId(kStationFormat);
        stationFormat.SetImprimanteBorneId(7);
        stationFormat.SetImprimanteBorneNomWindows(QStringLiteral("DNP DS-RX1"));
        order().SetConsumerName(QStringLiteral("Alice M."));
        order().SetConsumerPhone(QStringLiteral("0601020304"));
    }

    TPrintOrder& order() { return *main.GetOrder(); }

    TOrderImageBase* picture(TTirageProduct* prod, const QString& name, bool gallery = false)
    {
        auto img = std::make_unique<TRegistrationPicture>(
            QStringLiteral("C:\\photos\\") + name + QStringLiteral(".jpg"),
            WriteTestJpeg(dir.filePath(name + QStringLiteral(".jpg")), 90, 60), gallery);
        TOrderImageBase* got = prod->ImageUsedAdd(img.get());
        if (got == img.get())
            (void)img.release(); // the order's now
        return got;
    }

    // What the sending step does before building: the files to send.
    void renderLabFiles(TTirageProduct* prod)
    {
        const auto entries = prod->ImgsDataList();
        for (TImageTirageData* entry : *entries)
            entry->ImageTransfo(&main, false);
    }

    int requestsFor(const std::string& operation) const
    {
        const auto all = sim.Server().Requests();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const TLabSimRequestRecord& r) { return r.operation == operation; }));
    }

    // The order as the laboratory stored it.
    QByteArray stored(const Commande2* sent)
    {
        QFile f(sim.Shop().OrderFile(sent->Id()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    TLabSimFixture sim;
    QTemporaryDir dir;
    TRegistrationMainFrame main;
    TLabOrderRegistration reg;
    Tirage2 labFormat, stationFormat;
};

TEST_F(Registration, PrintLabOrdersGoOutPerKindAndAreValidatedAsOneCustomerOrder)
{
    TTirageProduct* atLab = order().TirageProductAdd(&labFormat, 2);
    TTirageProduct* onStation = order().TirageProductAdd(&stationFormat, 1);
    // The gallery picture comes first in the cart, last in the lines.
    picture(atLab, QStringLiteral("pier"), true);
    TOrderImageBase* beach = picture(atLab, QStringLiteral("beach"));
    onStation->ImageUsedAdd(beach);
    renderLabFiles(atLab);

    reg.WebSvcInitOrderPrint(&main, atLab);
    Commande2* cmd = reg.LabOrder();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->ClassName(), QStringLiteral("Commande"));
    EXPECT_EQ(cmd->Id(), -1);
    EXPECT_EQ(cmd->ConsommateurId(), TLabSimFixture::kConsumerId);
    EXPECT_EQ(cmd->NumeroVersion(), QStringLiteral("4.2.0.17"));
    EXPECT_EQ(cmd->CmdNomConso(), QStringLiteral("Alice M."));
    EXPECT_EQ(cmd->CmdNumTelConso(), QStringLiteral("0601020304"));
    EXPECT_EQ(cmd->Statut(), QStringLiteral("ECC"));
    EXPECT_EQ(cmd->AdresseLivraisonId(), 12) << "the consumer's own address";
    EXPECT_FALSE(cmd->CmdLocale());
    EXPECT_FALSE(cmd->CmdForImprimanteBorne());
    EXPECT_FALSE(cmd->CmdProcessedByKiosk());
    EXPECT_EQ(cmd->Type_(), Commande_TypeCommande::Tirages);
    EXPECT_DOUBLE_EQ(cmd->CmdTaxPrice(), 0);
    EXPECT_FALSE(cmd->IsCmdTaxModeStored());

    const ArrayOfLigneDeCommande& lines = reg.LabOrderLines();
    ASSERT_EQ(lines.size(), 2u) << "the station print is not in the laboratory's order";
    const LigneDeCommande2& first = *lines[0];
    const LigneDeCommande2& gallery = *lines[1];
    EXPECT_EQ(first.NomFichier(), QStringLiteral("beach"));
    EXPECT_EQ(gallery.NomFichier(), QStringLiteral("pier"));
    for (const auto& l : lines) {
        EXPECT_EQ(l->Quantite(), 2);
        EXPECT_EQ(l->TirageId(), kLabFormat);
        EXPECT_EQ(l->Id(), -1);
        EXPECT_EQ(l->CommandeId(), -1);
        EXPECT_DOUBLE_EQ(l->UnitePrix(), -1.0);
        EXPECT_EQ(l->UnitePacks(), 0);
        EXPECT_TRUE(l->Image().endsWith(QStringLiteral(".jpg"))) << qPrintable(l->Image());
        EXPECT_NE(l->Image(), l->NomFichier() + QStringLiteral(".jpg")) << "the transferred file's name";
        EXPECT_GT(l->TailleImage(), 0);
    }
    EXPECT_EQ(first.CoefficientPrix()->NativeToXS(), QStringLiteral("1"));
    // The test configuration's gallery coefficient.
    EXPECT_EQ(gallery.CoefficientPrix()->NativeToXS(), QStringLiteral("0"));

    reg.WebSvcSendOrder(&main, atLab);
    Commande2* sentLab = atLab->SentLabOrder();
    ASSERT_NE(sentLab, nullptr);
    EXPECT_FALSE(sentLab->Numero().isEmpty());
    EXPECT_EQ(reg.WebSvcFirstLabOrderSent(), sentLab);
    EXPECT_TRUE(order().IsSentToLabInProgress());
    EXPECT_EQ(main.consumer.SoldePacks(), 40) << "the laboratory's pack balance";
    const QByteArray labStored = stored(sentLab);
    EXPECT_TRUE(labStored.contains("beach")) << labStored.constData();
    EXPECT_TRUE(labStored.contains("status=\"CRE\""));

    // The station's prints: their own lab order, under the first one.
    reg.WebSvcInitOrderPrint(&main, onStation);
    cmd = reg.LabOrder();
    EXPECT_TRUE(cmd->CmdForImprimanteBorne());
    EXPECT_TRUE(cmd->CmdProcessedByKiosk());
    ASSERT_EQ(reg.LabOrderLines().size(), 1u);
    const LigneDeCommande2& station = *reg.LabOrderLines()[0];
    EXPECT_EQ(station.Image(), QStringLiteral("beach.jpg"));
    EXPECT_EQ(station.TailleImage(), 0);
    EXPECT_EQ(station.TirageId(), kStationFormat);
    EXPECT_EQ(station.Quantite(), 1);
    reg.WebSvcSendOrder(&main, onStation);
    Commande2* sentStation = onStation->SentLabOrder();
    ASSERT_NE(sentStation, nullptr);
    EXPECT_EQ(reg.LabOrder()->CmdMainId(), sentLab->Id());
    EXPECT_EQ(reg.WebSvcFirstLabOrderSent(), sentLab) << "stays the first";
    EXPECT_TRUE(stored(sentStation).contains(QStringLiteral("main=\"%1\"").arg(sentLab->Id()).toUtf8()));

    // Only the station's lab order gets a status.
    reg.WebSvcValidateOrder(&main, atLab);
    EXPECT_EQ(requestsFor("ModifyOrderStatus"), 0);
    reg.WebSvcValidateOrder(&main, onStation);
    EXPECT_EQ(requestsFor("ModifyOrderStatus"), 1);
    EXPECT_TRUE(stored(sentStation).contains("status=\"TIT\""));
    EXPECT_TRUE(stored(sentLab).contains("status=\"CRE\""));

    reg.WebSvcValidateAllOrders(&main);
    EXPECT_TRUE(stored(sentLab).contains("validated=\"true\""));
    EXPECT_TRUE(stored(sentStation).contains("validated=\"true\""));

    // Forgetting the first product's post forgets the first lab order.
    reg.WebSvcSendReset(&main, atLab);
    EXPECT_EQ(atLab->SentLabOrder(), nullptr);
    EXPECT_FALSE(order().IsSentToLabInProgress());
    EXPECT_NE(onStation->SentLabOrder(), nullptr);
    EXPECT_EQ(RaisedMessage<Exception>([&] { reg.WebSvcFirstLabOrderSent(); }),
              QStringLiteral("TPrintOrder.WebSvcFirstLabOrderSent: no order sent found"));
}

} // namespace
