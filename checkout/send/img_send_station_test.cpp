// The sending step in the real window over the laboratory simulator: the
// demonstration kiosk's order taken to the sending step and handed over.
#include "checkout/send/ctrl_img_send.h"

#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "platform/gui/styled/controls.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/disk/order_image_file.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class ImgSendStation : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        // The demonstration shop's kiosk.
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetKVuseMode(Kiosk);
        RegisterImgSendStep();
    }
    void TearDown() override
    {
        UnregisterStepClass(wsImgSend);
        TStationConnectionTest::TearDown();
    }

    // A print format of the shop that the laboratory prints.
    static Tirage2* labFormat(TMainNavi& w)
    {
        for (Tirage2* t : *w.GetWebSvcPrintProducts())
            if (t->ImprimanteBorneNomWindows().isEmpty())
                return t;
        return nullptr;
    }

    // A JPEG of the customer's, printed by the product.
    void printed(TMainNavi& w, TTirageProduct* product, const QString& name)
    {
        const QString path = PictureFixtures::Save(fDir.filePath(QStringLiteral("photos/") + name + QStringLiteral(".jpg")),
                                                   PictureFixtures::Quadrants(160, 120), "JPG");
        auto img = std::make_unique<TOrderImageFile>(path, path);
        TOrderImageBase* used = w.GetOrder()->GlobalImageUsedAdd(img.get());
        if (used == img.get())
            (void)img.release(); // the order's now
        ASSERT_NE(product->ImageUsedAdd(used), nullptr);
    }

    // Files under the simulator's transfer root whose path ends with `tail`.
    QStringList onServer(const QString& tail) const
    {
        QStringList found;
        QDirIterator it(QString::fromStdString(fLab.Root().string()), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.endsWith(tail))
                found.append(f);
        }
        return found;
    }

    int requestsFor(const std::string& operation) const
    {
        int n = 0;
        for (const auto& r : fLab.Server().Requests())
            n += r.operation == operation ? 1 : 0;
        return n;
    }
};

TEST_F(ImgSendStation, AKioskOrderOfLabPrintsIsUploadedRegisteredAndPosted)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_kioskOnline));
    Tirage2* format = labFormat(*w);
    ASSERT_NE(format, nullptr);
    TTirageProduct* product = w->GetOrder()->TirageProductAdd(format, 1);
    printed(*w, product, QStringLiteral("beach"));
    printed(*w, product, QStringLiteral("pier"));

    w->goWorkflowStep(wsImgSend, false, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("status=Order posted !") > 0 || fLog.Count("Error !") > 0; }))
        << qPrintable(fLog.Text());
    ASSERT_EQ(fLog.Count("status=Order posted !"), 1) << qPrintable(fLog.Text());
    // The end: no payment by card for the kiosk, so the order is archived
    // and a new one starts.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady() && w->WorkflowStep() != wsImgSend; }))
        << qPrintable(fLog.Text());

    // One lab order, titles without an order count, uploads then the lab
    // order file.
    EXPECT_EQ(requestsFor("GetKZTconsumerByLogin"), 2) << "at the connection, then the sending's test";
    EXPECT_EQ(fLog.Count("title=Processing Photos..."), 1);
    EXPECT_EQ(fLog.Count("title=Uploading Photos..."), 1);
    EXPECT_EQ(fLog.Count("ProgressTitleSet(0/0): title=Connecting..."), 1);
    EXPECT_EQ(fLog.Count("ProgressTitleSet(0/1)"), 2);
    EXPECT_EQ(fLog.Count("Order 1/1"), 0);
    EXPECT_EQ(fLog.Count("ENDING Normal Prints"), 1);
    EXPECT_EQ(fLog.Count("Sending orders END"), 1);

    // The server folder of the order took the lab order number; the lab
    // order file lies under that number's DATA folder.
    const QStringList xml = onServer(QStringLiteral("/DATA/order.xml"));
    ASSERT_EQ(xml.size(), 1) << qPrintable(fLog.Text());
    const QString numberFolder = QFileInfo(QFileInfo(xml.front()).absolutePath()).absolutePath();
    const QString number = QFileInfo(numberFolder).fileName();
    EXPECT_FALSE(number.isEmpty());
    EXPECT_FALSE(number.startsWith(QLatin1Char('#'))) << "the order's folder was renamed";
    QStringList pictures;
    for (const QString& f : onServer(QStringLiteral(".jpg")))
        if (f.startsWith(numberFolder + QLatin1Char('/')))
            pictures.append(f);
    EXPECT_EQ(pictures.size(), 2) << qPrintable(pictures.join(QLatin1Char('\n')));
    EXPECT_EQ(requestsFor("PasserCommande"), 1);
    EXPECT_EQ(requestsFor("ValidateMainOrder"), 1);
}

} // namespace
