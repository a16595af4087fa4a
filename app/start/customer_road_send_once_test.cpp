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
#include <cctype>
#include <string>

namespace {

enum class TProducts {
    Prints,
    PrintsAndBook, // the road's prints and photo book
    Card,
    Calendar,
    Book,             // a photo book alone
    PlainBorderedBook, // alone, a plain border on one of its pictures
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
    {"card, the registration's answer lost", TProducts::Card, TFault::AnswerLost, "AddOrderTemplate"},
    {"card, stopped during the upload", TProducts::Card, TFault::StationStopped, "PUT", 0, 1},
    {"card, stopped during the folder rename", TProducts::Card, TFault::StationStopped, "RENAME"},
    {"calendar, stopped during the registration", TProducts::Calendar, TFault::StationStopped, "AddOrderTemplate"},
    {"calendar, stopped during the validation", TProducts::Calendar, TFault::StationStopped, "ValidateMainOrder"},
    {"book, stopped during the upload", TProducts::Book, TFault::StationStopped, "PUT", 0, 1},
    {"book, stopped during the folder rename", TProducts::Book, TFault::StationStopped, "RENAME"},
    {"plain-bordered book, the registration's answer lost", TProducts::PlainBorderedBook, TFault::AnswerLost,
     "AddOrderAlbum"},
};

void PrintTo(const TSendOnceCase& c, std::ostream* os) { *os << c.name; }

// The suite's one station over its one labsim, kept from row to row as
// a shop's station goes from customer to customer.
class TSendOnceStation : public TCustomerRoadTest
{
public:
    static void SetUpProcess() { TCustomerRoadTest::SetUpTestSuite(); }
    // On the home step with the catalogue, the stick written; false if not.
    bool Open()
    {
        SetUp();
        if (HasFatalFailure())
            return false;
        // The backup's timer fires within the test's time.
        fCfg->SetBackupAutoDelayS(1);
        WriteStick();
        TMainNavi* w = Station();
        if (!w) {
            ADD_FAILURE() << "no station: " << qPrintable(fLog.Text());
            return false;
        }
        EXPECT_EQ(int(w->KVConnectionMode()), int(kcm_kioskOnline));
        return w->KVConnectionMode() == kcm_kioskOnline;
    }
    void Close() { TearDown(); }
    void TestBody() override {}

    // One row: the cart filled, placed with the fault, placed again.
    void Run(const TSendOnceCase& c);

private:

    void FillCart(TMainNavi& w, TProducts products)
    {
        switch (products) {
        case TProducts::Prints:
        case TProducts::PrintsAndBook:
            ASSERT_NO_FATAL_FAILURE(DriveToPrintSelection(w));
            ASSERT_NO_FATAL_FAILURE(ChoosePrintsToCart(w));
            if (products == TProducts::PrintsAndBook) {
                ASSERT_NO_FATAL_FAILURE(DrivePhotoBookToOverview(w));
                ASSERT_NO_FATAL_FAILURE(DesignBookBackgroundToCart(w));
            }
            break;
        case TProducts::Card:
            ASSERT_NO_FATAL_FAILURE(DriveHomeToSources(w, pvt_card));
            ASSERT_NO_FATAL_FAILURE(DriveUsbWithStick(w));
            ASSERT_NO_FATAL_FAILURE(ChooseCardToCart(w));
            break;
        case TProducts::Calendar:
            ASSERT_NO_FATAL_FAILURE(DriveHomeToSources(w, pvt_calendar));
            ASSERT_NO_FATAL_FAILURE(DriveUsbWithStick(w));
            ASSERT_NO_FATAL_FAILURE(ChooseCalendarToCart(w));
            break;
        case TProducts::Book:
        case TProducts::PlainBorderedBook:
            ASSERT_NO_FATAL_FAILURE(DriveHomeToSources(w, pvt_book));
            ASSERT_NO_FATAL_FAILURE(DriveUsbWithStick(w));
            ASSERT_NO_FATAL_FAILURE(DriveBookSizesToOverview(w));
            if (products == TProducts::Book)
                ASSERT_NO_FATAL_FAILURE(DesignBookBackgroundToCart(w));
            else
                ASSERT_NO_FATAL_FAILURE(DesignBookPlainBorderToCart(w));
            break;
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

void TSendOnceStation::Run(const TSendOnceCase& c)
{
    TMainNavi* w = fWindow.get();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->WorkflowStep(), wsTileChoiceHomeProducts) << Where(*w);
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
}

// The row's name as a test's: its words run together, capitalised.
std::string RowName(const ::testing::TestParamInfo<TSendOnceCase>& info)
{
    std::string out;
    bool up = true;
    for (const char* p = info.param.name; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch)) {
            out += up ? char(std::toupper(ch)) : char(ch);
            up = false;
        } else if (ch != '\'') {
            up = true;
        }
    }
    return out;
}

// Each row a test of its own, in the table's order, all on the suite's one
// station: a row run alone opens it for itself.
class SendOnceRoad : public ::testing::TestWithParam<TSendOnceCase>
{
protected:
    static void SetUpTestSuite() { TSendOnceStation::SetUpProcess(); }
    static void TearDownTestSuite() { CloseStation(); }

    static void CloseStation()
    {
        if (sStation)
            sStation->Close();
        sStation.reset();
    }
    // The suite's station, opened anew after a row that stopped half-way:
    // its window may stand anywhere on the road.
    static TSendOnceStation* OpenStation()
    {
        if (sStation && !sBroken)
            return sStation.get();
        CloseStation();
        sBroken = false;
        sStation = std::make_unique<TSendOnceStation>();
        if (!sStation->Open()) {
            sBroken = true;
            return nullptr;
        }
        return sStation.get();
    }

    static inline std::unique_ptr<TSendOnceStation> sStation;
    static inline bool sBroken = false;
};

} // namespace

TEST_P(SendOnceRoad, ReachesTheLaboratoryOnce)
{
    TSendOnceStation* station = OpenStation();
    ASSERT_NE(station, nullptr);
    station->Run(GetParam());
    if (HasFatalFailure())
        sBroken = true;
}

INSTANTIATE_TEST_SUITE_P(, SendOnceRoad, ::testing::ValuesIn(kCases), RowName);
