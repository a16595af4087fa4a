// The customer's road with the laboratory gone at Place Order: the station
// says so and keeps the order (in memory and in its backup, which a restarted
// station reloads); with the laboratory back, Place Order again sends the
// order once and the road ends as it always does.
#include "app/testsupport/customer_road.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "order/order/print_order.h"

#include <QDir>
#include <QFileInfo>
#include <set>

namespace {

enum class TLabDown {
    Stopped, // nobody listens on the laboratory's port any more
    Failing, // it listens, and fails every request
};

class LabDownRoad : public TCustomerRoadTest, public testing::WithParamInterface<TLabDown>
{
protected:
    void SetUp() override
    {
        TCustomerRoadTest::SetUp();
        // The backup's timer fires within the test's time.
        fCfg->SetBackupAutoDelayS(1);
        for (qint32 id : LabOrderIds())
            fOrdersBefore.insert(id);
    }

    void TakeLabDown(TLabDown how)
    {
        if (how == TLabDown::Stopped) {
            fPort = fLab.Port();
            fLab.Server().Stop();
            return;
        }
        TLabSimFault fault;
        fault.times = 1 << 30;
        fault.status = 503;
        fLab.Faults().Add(fault);
    }
    void BringLabBack(TLabDown how)
    {
        if (how == TLabDown::Stopped)
            ASSERT_EQ(fLab.Server().Start("127.0.0.1", fPort), fPort);
        else
            fLab.Faults().Clear();
    }

    // The lab orders registered since the test began.
    std::vector<qint32> LabOrderIds() const
    {
        std::vector<qint32> ids;
        for (const QString& f : QDir(fLab.ShopPath(QStringLiteral("orders"))).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            const qint32 id = QFileInfo(f).completeBaseName().toInt();
            if (!fOrdersBefore.count(id))
                ids.push_back(id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // One lab order per product the laboratory makes: the lab prints as
    // one, each photo book and template as one.
    static int LabProducts(const TPrintOrder& order)
    {
        return (order.GetFirstLabPrintProduct() ? 1 : 0) + int(order.AlbumProducts().size()) +
               int(order.TemplateProducts().size());
    }

    // What the customer placed, to be found again after the failure and
    // after a restart.
    struct TPlaced {
        int pictures = 0;
        int labProducts = 0;
        QString name, phone;
    };
    static TPlaced Placed(const TPrintOrder& order)
    {
        return {order.ImageUsedCount(), LabProducts(order), order.ConsumerName(), order.ConsumerPhone()};
    }
    static void ExpectSameOrder(const TPrintOrder& order, const TPlaced& placed, const char* where)
    {
        EXPECT_EQ(order.ImageUsedCount(), placed.pictures) << where;
        EXPECT_EQ(order.ImageUsedInvalidCount(), 0) << where;
        EXPECT_EQ(LabProducts(order), placed.labProducts) << where;
        EXPECT_EQ(order.ConsumerName(), placed.name) << where;
        EXPECT_EQ(order.ConsumerPhone(), placed.phone) << where;
        EXPECT_FALSE(order.IsSentToLabInProgress()) << where << ": nothing registered";
    }

    // Place Order on the recap with the laboratory gone: the connection
    // message, closed, leaves the customer on the recap.
    void PlaceOrderWithLabDown(TMainNavi& w)
    {
        ASSERT_TRUE(TapNamed(w, "btnPanelBottomRecapNext")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() != nullptr && w.IsGuiReady(); })) << "no hang on the dead laboratory" << Where(w);
        EXPECT_EQ(w.MsgBox()->Message(), EUser(nullptr, DefaultTexts().txServerNotAvailable).Message())
            << qPrintable(w.MsgBox()->Message());
        EXPECT_EQ(w.WorkflowStep(), wsOrderRecap) << Where(w);
        ASSERT_TRUE(TapNamed(w, "ButtonPopUpMsgBox1")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() == nullptr && w.WorkflowStep() == wsOrderRecap && w.IsGuiReady(); }))
            << Where(w);
        EXPECT_EQ(int(w.KVConnectionMode()), int(kcm_kioskOnline)) << "a kiosk stays online for the next attempt";
    }

    // Nothing of the order reached the laboratory, and the station holds it
    // whole: in memory and in the backup its timer writes.
    void ExpectOrderKept(TMainNavi& w, const TPlaced& placed)
    {
        EXPECT_EQ(RequestsFor("PasserCommande"), 0);
        EXPECT_TRUE(LabOrderIds().empty());
        EXPECT_TRUE(Archives().isEmpty()) << Archives().join(' ').toStdString();
        ASSERT_NE(w.GetOrder(), nullptr);
        ExpectSameOrder(*w.GetOrder(), placed, "the order on the recap");
        const QString backup = fCfg->GetFileOrderBackupPath();
        ASSERT_TRUE(Pump(w, [&] {
            if (!QFileInfo::exists(backup) || w.GetOrder()->Dirty())
                return false;
            std::unique_ptr<TPrintOrder> kept = TPrintOrder::TryLoadCreate(&w, backup);
            return kept && kept->ImageUsedCount() == placed.pictures && kept->ConsumerName() == placed.name;
        })) << "the order in its backup" << Where(w);
        std::unique_ptr<TPrintOrder> kept = TPrintOrder::TryLoadCreate(&w, backup);
        ASSERT_NE(kept, nullptr);
        ExpectSameOrder(*kept, placed, "the order's backup");
    }

    // Sent once, paid on the laboratory's page, archived under its first lab
    // order number; the road's own end (the order-sent popup) is the
    // fixture's.
    void ExpectSentOnce(int labProducts, int attemptsDown)
    {
        EXPECT_EQ(RequestsFor("PasserCommande"), labProducts);
        const std::vector<qint32> ids = LabOrderIds();
        ASSERT_EQ(int(ids.size()), labProducts) << "one registration per product";
        const auto first = fLab.Shop().PaymentOrder(ids.front());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->payment, QStringLiteral("Accepted"));
        EXPECT_EQ(Archives(), QStringList{first->numero + QStringLiteral(".kvo")});
        EXPECT_EQ(fLog.Count("status=Order posted !"), 1);
        EXPECT_EQ(fLog.Count("web service or http transfer not available"), attemptsDown);
    }

    std::set<qint32> fOrdersBefore;
    int fPort = 0;
};

} // namespace

// Down at Place Order, back, Place Order again on the same station.
TEST_P(LabDownRoad, TheOrderKeptWhileTheLabIsDownIsSentOnceWhenItIsBack)
{
    WriteStick();
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_kioskOnline));
    ASSERT_NO_FATAL_FAILURE(DriveToPrintSelection(*w));
    ASSERT_NO_FATAL_FAILURE(ChoosePrintsToCart(*w));
    ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(*w));
    const TPlaced placed = Placed(*w->GetOrder());
    ASSERT_GT(placed.pictures, 0);
    ASSERT_GT(placed.labProducts, 0);

    TakeLabDown(GetParam());
    ASSERT_NO_FATAL_FAILURE(PlaceOrderWithLabDown(*w));
    if (GetParam() == TLabDown::Failing) {
        const auto requests = fLab.Server().Requests();
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const auto& r) { return r.status == 503; }))
            << "the station asked, and the laboratory failed it";
    }
    ASSERT_NO_FATAL_FAILURE(ExpectOrderKept(*w, placed));
    // Asked again while still down: the same message, still nothing sent.
    ASSERT_NO_FATAL_FAILURE(PlaceOrderWithLabDown(*w));
    EXPECT_EQ(RequestsFor("PasserCommande"), 0);

    ASSERT_NO_FATAL_FAILURE(BringLabBack(GetParam()));
    ASSERT_NO_FATAL_FAILURE(PlaceOrderAndPay(*w));
    ASSERT_NO_FATAL_FAILURE(ExpectSentOnce(placed.labProducts, 2));
    ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(*w));
    EXPECT_FALSE(QFileInfo::exists(fCfg->GetFileOrderBackupPath())) << "the sent order's backup goes with it";
}

INSTANTIATE_TEST_SUITE_P(Ways, LabDownRoad, testing::Values(TLabDown::Stopped, TLabDown::Failing),
                         [](const testing::TestParamInfo<TLabDown>& i) {
                             return std::string(i.param == TLabDown::Stopped ? "LabStopped" : "EveryRequestFailing");
                         });

namespace {

class LabDownRestartRoad : public LabDownRoad
{
};

} // namespace

// Down at Place Order; the station started again once the laboratory is
// back: the order comes back from its backup, and the customer places it
// from the cart again.
TEST_F(LabDownRestartRoad, ARestartedStationReloadsTheOrderAndSendsItOnce)
{
    WriteStick();
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_NO_FATAL_FAILURE(DriveToPrintSelection(*w));
    ASSERT_NO_FATAL_FAILURE(ChoosePrintsToCart(*w));
    ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(*w));
    const TPlaced placed = Placed(*w->GetOrder());

    TakeLabDown(TLabDown::Stopped);
    ASSERT_NO_FATAL_FAILURE(PlaceOrderWithLabDown(*w));
    ASSERT_NO_FATAL_FAILURE(ExpectOrderKept(*w, placed));
    ASSERT_NO_FATAL_FAILURE(BringLabBack(TLabDown::Stopped));

    w = RestartStation();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text().right(3000));
    ASSERT_TRUE(Pump(*w, [&] { return w->GetOrder() && w->GetOrder()->ImageUsedCount() > 0 && w->IsGuiReady(); }))
        << "the order's backup reloaded" << Where(*w);
    ExpectSameOrder(*w->GetOrder(), placed, "the reloaded order");
    EXPECT_EQ(w->MsgBox(), nullptr) << qPrintable(w->MsgBox()->Message());

    ASSERT_NO_FATAL_FAILURE(CartToRecapAsReloaded(*w, placed.name, placed.phone));
    ASSERT_NO_FATAL_FAILURE(PlaceOrderAndPay(*w));
    ASSERT_NO_FATAL_FAILURE(ExpectSentOnce(placed.labProducts, 1));
    ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(*w));
}
