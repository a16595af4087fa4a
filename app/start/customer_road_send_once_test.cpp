// The customer's road placed from the recap while one stage of the sending
// fails: the laboratory loses its answer, or the station goes (its window
// and all it held in memory) while a laboratory call is under way and is
// started again. Placed again from the recap, every product of the order
// reaches the laboratory once: one lab order each, registered once, its
// folder holding the pictures its lab order file names, paid and archived.
#include "app/testsupport/customer_road.h"
#include "app/testsupport/road_checks.h"

#include "labservice/soap/wvx_lab_client.h"

#include <QDateTime>

namespace {

enum class TProducts {
    Prints,
    PrintsAndBook, // the road's prints and photo book
};

enum class TFault {
    AnswerLost,     // the laboratory does the call, its answer never arrives
    StationStopped, // the station goes while the laboratory does the call
};

struct TSendOnceCase {
    const char* name;
    TProducts products;
    TFault fault;
    const char* operation; // the laboratory call it hits
    // Lab orders of other customers of the account registered before the
    // order is placed again, newer than its own.
    int othersMeanwhile = 0;
    // Lab orders the fault left to register to the last Place Order.
    int leftToRegister = 0;
};

const TSendOnceCase kCases[] = {
    {"prints, the registration's answer lost", TProducts::Prints, TFault::AnswerLost, "PasserCommande"},
    {"prints, the registration's answer lost, 150 newer lab orders on the account", TProducts::Prints,
     TFault::AnswerLost, "PasserCommande", 150},
    {"prints, stopped during the upload", TProducts::Prints, TFault::StationStopped, "PUT", 0, 1},
    {"prints, stopped during the registration", TProducts::Prints, TFault::StationStopped, "PasserCommande"},
    {"prints, stopped during the folder rename", TProducts::Prints, TFault::StationStopped, "RENAME"},
    {"prints, stopped during the validation", TProducts::Prints, TFault::StationStopped, "ValidateMainOrder"},
    {"prints and book, the book's registration answer lost", TProducts::PrintsAndBook, TFault::AnswerLost,
     "AddOrderAlbum"},
    {"prints and book, stopped during the book's registration", TProducts::PrintsAndBook, TFault::StationStopped,
     "AddOrderAlbum"},
    {"prints and book, stopped during the validation", TProducts::PrintsAndBook, TFault::StationStopped,
     "ValidateMainOrder"},
};

class SendOnceRoad : public TCustomerRoadTest
{
protected:
    void SetUp() override
    {
        TCustomerRoadTest::SetUp();
        // The backup's timer fires within the test's time.
        fCfg->SetBackupAutoDelayS(1);
    }

    void FillCart(TMainNavi& w, TProducts products)
    {
        ASSERT_NO_FATAL_FAILURE(DriveToPrintSelection(w));
        ASSERT_NO_FATAL_FAILURE(ChoosePrintsToCart(w));
        if (products == TProducts::PrintsAndBook) {
            ASSERT_NO_FATAL_FAILURE(DrivePhotoBookToOverview(w));
            ASSERT_NO_FATAL_FAILURE(DesignBookBackgroundToCart(w));
        }
        ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(w));
    }

    // Place Order meeting the lost answer: the failure told, closed, the
    // customer on the recap.
    void PlaceOrderFailing(TMainNavi& w)
    {
        ASSERT_TRUE(TapNamed(w, "btnPanelBottomRecapNext")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() != nullptr && w.WorkflowStep() == wsOrderRecap && w.IsGuiReady(); }))
            << Where(w);
        EXPECT_EQ(fLog.Count("status=Order posted !"), fPosted) << "a failed sending told as posted";
        ASSERT_TRUE(TapNamed(w, "ButtonPopUpMsgBox1")) << Where(w);
        ASSERT_TRUE(Pump(w, [&] { return w.MsgBox() == nullptr && w.WorkflowStep() == wsOrderRecap && w.IsGuiReady(); }))
            << Where(w);
    }

    // Place Order while the laboratory holds the call; the station goes
    // once the laboratory has it, and starts again with the order's backup.
    TMainNavi* PlaceOrderAndStop(TMainNavi& w)
    {
        EXPECT_TRUE(TapNamed(w, "btnPanelBottomRecapNext")) << Where(w);
        EXPECT_TRUE(Pump(w, [&] { return fLab.Faults().Pending() == 0; })) << "the call never came" << Where(w);
        const int before = RequestsFor(fStalled);
        TMainNavi* restarted = RestartStation();
        // The call the station left ends at the laboratory all the same.
        EXPECT_TRUE(Pump(*restarted, [&] { return RequestsFor(fStalled) > before; })) << fStalled;
        EXPECT_TRUE(Pump(*restarted, [&] {
            return restarted->GetOrder() && restarted->GetOrder()->ImageUsedCount() > 0 && restarted->IsGuiReady();
        })) << "the order's backup reloaded" << Where(*restarted);
        return restarted;
    }

    // Lab orders of other customers at the same kiosk, an hour older.
    void OthersRegister(int count, QSet<qint32>& ids)
    {
        const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kCardKioskLogin),
                                       QString::fromLatin1(TLabSimFixture::kCardKioskPassword), QStringLiteral("4.2.0.17"));
        for (int i = 0; i < count; ++i) {
            Commande2 order;
            order.SetConsommateurId(TLabSimFixture::kCardKioskId);
            auto date = std::make_unique<TXSDateTime>();
            date->SetAsDateTime(TDateTime::FromQDateTime(QDateTime::currentDateTime().addSecs(-3600)));
            order.SetDateCommande(std::move(date));
            ArrayOfLigneDeCommande lines;
            lines.push_back(std::make_unique<LigneDeCommande2>());
            lines.back()->SetQuantite(1);
            const std::unique_ptr<Commande2> registered = fLab.Shop().PasserCommande(asker.get(), &order, lines);
            ASSERT_NE(registered, nullptr);
            ids.insert(registered->Id());
        }
    }

    int fPosted = 0;
    std::string fStalled;
};

} // namespace

TEST_F(SendOnceRoad, EveryProductReachesTheLaboratoryOnceWhateverStopsTheSending)
{
    WriteStick();
    TMainNavi* w = Station();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_kioskOnline));
    for (const TSendOnceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TRoadChecks checks(fLab, *w, ReceiptPdf(), fCfg->CalcOrderArchivePath(), fCfg->CalcTempPath(), fDir.path());
        ASSERT_NO_FATAL_FAILURE(FillCart(*w, c.products));
        const QString name = w->GetOrder()->ConsumerName();
        const QString phone = w->GetOrder()->ConsumerPhone();
        fPosted = fLog.Count("status=Order posted !");

        TLabSimFault fault;
        fault.operation = c.operation;
        if (c.fault == TFault::AnswerLost) {
            fault.kind = TLabSimFaultKind::CutOff;
            fLab.Faults().Add(fault);
            ASSERT_NO_FATAL_FAILURE(PlaceOrderFailing(*w));
            EXPECT_EQ(fLab.Faults().Pending(), 0u) << "the fault was met";
        } else {
            fault.kind = TLabSimFaultKind::Stall;
            fault.stallMs = 1500;
            fStalled = c.operation;
            fLab.Faults().Add(fault);
            w = PlaceOrderAndStop(*w);
            ASSERT_NE(w, nullptr);
            checks.Restarted(*w);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(w->MsgBox(), nullptr) << qPrintable(w->MsgBox()->Message());
            ASSERT_NO_FATAL_FAILURE(CartToRecapAsReloaded(*w, name, phone));
        }
        QSet<qint32> othersIds;
        ASSERT_NO_FATAL_FAILURE(OthersRegister(c.othersMeanwhile, othersIds));
        checks.NotTheStations(othersIds);
        const int others = RoadChecks::RegistrationRequests(fLab);

        ASSERT_NO_FATAL_FAILURE(PlaceOrderAndPay(*w));
        EXPECT_EQ(RoadChecks::RegistrationRequests(fLab), others + c.leftToRegister) << "registered again" << Where(*w);
        EXPECT_EQ(fLog.Count("status=Order posted !"), fPosted + 1);
        ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(*w));
        checks.All();
        if (HasFatalFailure())
            return;
    }
}
