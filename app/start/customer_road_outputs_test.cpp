// The customer's road to what the station makes itself: prints printed on
// the kiosk's own printer (a PDF file printer of the format's kiosk printer
// name), the cart's disc burnt on libburn's "stdio:" pseudo-drive, in every
// kiosk mode, placed from the real recap while a laboratory call fails, the
// station stops, the laboratory says nothing or the disc does not burn.
// Placed again, the station prints once, the laboratory holds one lab order
// per product, and the receipt's bar codes read as the order's numbers.
#include "app/testsupport/customer_road.h"
#include "app/testsupport/road_checks.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "shell/burner/cd_burner.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

enum class TAccount {
    CardKiosk, // its customers pay on the laboratory's page
    ShopKiosk, // its customers pay at the counter
};

enum class TFault {
    None,
    AnswerLost,     // the laboratory does the call, its answer never arrives
    StationStopped, // the station goes while the laboratory does the call
    LabSilent,      // the laboratory takes the call and says nothing: the customer cancels
    BurnFails,      // the disc cannot be written
};

struct TOutputsCase {
    const char* name;
    TAccount account;
    char mode; // the kiosk's hand-over: 'I' online, 'L' local order folders, 'O' offline package
    bool disc; // the cart's disc, burnt on the station
    TFault fault;
    const char* operation = ""; // the laboratory call the fault hits
};

const TOutputsCase kCases[] = {
    {"station prints, the registration's answer lost", TAccount::CardKiosk, 'I', false, TFault::AnswerLost,
     "PasserCommande"},
    {"station prints, stopped during the validation", TAccount::CardKiosk, 'I', false, TFault::StationStopped,
     "ValidateMainOrder"},
    {"station prints and a disc, the burn failed then retried", TAccount::CardKiosk, 'I', true, TFault::BurnFails},
    {"paid at the counter, stopped during the payment record", TAccount::ShopKiosk, 'I', false,
     TFault::StationStopped, "ModifyOrderPaymentStatus"},
    {"the laboratory silent, cancelled, then back", TAccount::ShopKiosk, 'I', false, TFault::LabSilent, "LIST"},
    {"local order folders", TAccount::ShopKiosk, 'L', false, TFault::None},
    {"local order folders, station prints and a disc, the burn failed then retried", TAccount::ShopKiosk, 'L', true,
     TFault::BurnFails},
    {"offline", TAccount::ShopKiosk, 'O', false, TFault::None},
    {"offline, station prints and a disc, the burn failed then retried", TAccount::ShopKiosk, 'O', true,
     TFault::BurnFails},
};

// The shop's print formats but the first one.
constexpr const char* kStationFormats[] = {"1002", "1003", "1004", "1005"};
const QString kStationPrinter = QStringLiteral("Road station printer");
constexpr const char* kStaffCode = "1234";

class OutputsRoad : public TCustomerRoadTest
{
protected:
    void SetUp() override
    {
        TCustomerRoadTest::SetUp();
        // The backup's timer fires within the test's time.
        fCfg->SetBackupAutoDelayS(1);
        StationPrintedFormats();
        TPrinter::Printer().AddFilePrinter(kStationPrinter, StationPdf(), QPageSize(QPageSize::A6), 150);
        QDir().mkpath(Disc(QString()));
    }

    QString StationPdf() const { return fDir.filePath(QStringLiteral("station-prints.pdf")); }
    QString Disc(const QString& name) const { return fDir.filePath(QStringLiteral("discs/") + name); }
    // The disc in the drive: whatever the drive's file points to.
    void InsertDisc(const QString& target)
    {
        QFile::remove(Disc(QStringLiteral("drive.iso")));
        ASSERT_TRUE(QFile::link(target, Disc(QStringLiteral("drive.iso"))));
    }

    // The prints the customer adds from the editor made on the kiosk's
    // printer: the shop's formats but the first, in labsim's shop before any
    // station asks for the catalogue.
    void StationPrintedFormats()
    {
        const QString path = fLab.ShopPath(QStringLiteral("prints.xml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(f.readAll());
        f.close();
        for (const char* id : kStationFormats) {
            const qsizetype at = xml.indexOf(QStringLiteral("<Id>%1</Id>").arg(QLatin1String(id)));
            ASSERT_GE(at, 0) << id;
            const qsizetype begin = xml.lastIndexOf(QStringLiteral("<Tirage>"), at);
            const qsizetype end = xml.indexOf(QStringLiteral("</Tirage>"), at);
            QString format = xml.mid(begin, end - begin);
            format.replace(QRegularExpression(QStringLiteral("<Channel>[0-9]+</Channel>")), QStringLiteral("<Channel>0</Channel>"));
            // In the contract's order of fields.
            format.replace(QStringLiteral("<IsFacturerEnPacks>"),
                           QStringLiteral("<ImprimanteBorneId>7</ImprimanteBorneId><ImprimanteBorneNomWindows>") +
                               kStationPrinter + QStringLiteral("</ImprimanteBorneNomWindows><IsFacturerEnPacks>"));
            xml.replace(begin, end - begin, format);
        }
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml.toUtf8());
        f.close();
        fLab.Shop().ReloadPrints();
    }

    // A station of that account and mode for the next customer, connected
    // anew when either differs from the one running; its burner the
    // pseudo-drive.
    TMainNavi* StationFor(const TOutputsCase& c)
    {
        const bool card = c.account == TAccount::CardKiosk;
        const QString login = QString::fromLatin1(card ? TLabSimFixture::kCardKioskLogin : TLabSimFixture::kShopKioskLogin);
        if (fWindow && fCfg->Login() == login && fMode == c.mode)
            return fWindow.get();
        fWindow.reset();
        fCfg->SetLogin(login);
        fCfg->SetPassword(QString::fromLatin1(card ? TLabSimFixture::kCardKioskPassword : TLabSimFixture::kShopKioskPassword));
        fLab.Shop().SetKioskMode(card ? TLabSimFixture::kCardKioskId : TLabSimFixture::kShopKioskId, c.mode);
        fMode = c.mode;
        fTable = std::make_shared<TFakeMountTable>();
        TMainNavi* w = Station();
        if (w)
            Burner(*w);
        return w;
    }
    void Burner(TMainNavi& w)
    {
        w.SetCDburnerFactory([spec = TRecorderSpec{QStringLiteral("stdio:") + Disc(QStringLiteral("drive.iso")), 0x1b, 64 << 20}] {
            return CDBurner([spec] { return std::vector<TRecorderSpec>{spec}; });
        });
    }

    // Prints in two formats, one of them the kiosk's, and the cart's disc
    // when asked: on the recap.
    void FillCart(TMainNavi& w, bool disc)
    {
        ASSERT_NO_FATAL_FAILURE(DriveToPrintSelection(w));
        ASSERT_NO_FATAL_FAILURE(ChoosePrintsToCart(w));
        ASSERT_TRUE(w.GetOrder()->HasDirectPrint() && w.GetOrder()->HasLabPrint()) << "prints of the lab and of the station";
        if (disc) {
            auto cart = Settled<TCtrlShoppingCart>(w);
            ASSERT_NE(cart, nullptr) << Where(w);
            TButton* cd = nullptr;
            ASSERT_TRUE(Pump(w, [&] {
                RenderForm(w);
                cd = cart->CrossSelling()->FindStyleResource<TButton>(QStringLiteral("buttoncd"));
                return cd && cd->ParentedVisible() && w.IsGuiReady();
            })) << Where(w);
            ASSERT_TRUE(Tap(w, *cd)) << Where(w);
            ASSERT_TRUE(Pump(w, [&] { return w.GetOrder()->CdWanted() && w.IsGuiReady(); })) << Where(w);
            ASSERT_TRUE(w.GetOrder()->HasDirectBurn());
        }
        ASSERT_NO_FATAL_FAILURE(DriveCartToRecap(w));
    }

    // What one press of Place Order came to.
    struct TAttempt {
        bool sent = false;    // the order-sent popup came
        bool stopped = false; // the station went
        bool printed = false; // the station printed its prints
        QStringList told;     // the messages shown, each closed
        QStringList counted;  // the wait on a silent laboratory, as the panel showed it
    };
    enum class TNext { Wait, Box, Code, Sent, Recap, Stop, Cancel };

    // Place Order on the recap, the sending followed as the staff and the
    // customer would: the staff code typed when asked, every message read
    // and closed, the payment page answering by itself. Ends at home once
    // the order-sent popup is gone, back on the recap, or, for a station
    // stopping, once the laboratory has the call the fault holds.
    TAttempt PlaceOrder(TMainNavi& w, TFault fault)
    {
        TAttempt a;
        QFile::remove(StationPdf());
        const QString counting = DefaultTexts().txLabNotAnswering.Text().section(QLatin1Char('\n'), 0, 0);
        auto* info = dynamic_cast<TLabel*>(w.FindComponent(QStringLiteral("LabelMainInfoSendImg")));
        EXPECT_NE(info, nullptr);
        EXPECT_TRUE(TapNamed(w, "btnPanelBottomRecapNext")) << Where(w);
        bool left = false;
        std::shared_ptr<TCtrlPopupOrderSent> sent;
        std::shared_ptr<TCtrlPopupMsgBox> box;
        for (int turn = 0; turn < 12; ++turn) {
            TNext next = TNext::Wait;
            const bool moved = Pump(w, [&] {
                left = left || w.WorkflowStep() == wsImgSend;
                if (info && info->ParentedVisible() && info->Text().startsWith(counting) && !a.counted.contains(info->Text()))
                    a.counted << info->Text();
                if (fault == TFault::StationStopped && left && fLab.Faults().Pending() == 0)
                    next = TNext::Stop;
                else if (fault == TFault::LabSilent && a.counted.size() >= 2)
                    next = TNext::Cancel;
                else if ((box = Shown<TCtrlPopupMsgBox>(w)))
                    next = TNext::Box;
                else if (auto* code = dynamic_cast<TControl*>(w.FindComponent(QStringLiteral("EditPassWordImpBorne")));
                         code && code->ParentedVisible() && w.IsGuiReady())
                    next = TNext::Code;
                else if ((sent = Shown<TCtrlPopupOrderSent>(w)))
                    next = TNext::Sent;
                else if (left && w.WorkflowStep() == wsOrderRecap && w.IsGuiReady())
                    next = TNext::Recap;
                return next != TNext::Wait;
            });
            EXPECT_TRUE(moved) << "the sending hangs" << Where(w);
            a.printed = QFileInfo::exists(StationPdf());
            switch (next) {
            case TNext::Wait:
                return a;
            case TNext::Stop:
                a.stopped = true;
                return a;
            case TNext::Cancel:
                fault = TFault::None;
                EXPECT_TRUE(TapNamed(w, "ButtonSendImgCancel")) << Where(w);
                break;
            case TNext::Box:
                a.told << box->Message();
                EXPECT_TRUE(TapNamed(w, "ButtonPopUpMsgBox1")) << Where(w);
                EXPECT_TRUE(Pump(w, [&] { return !box->Opened(); })) << Where(w);
                break;
            case TNext::Code: {
                TScreenDriver driver(w);
                EXPECT_TRUE(TapNamed(w, "EditPassWordImpBorne")) << Where(w);
                driver.Type(QStringLiteral("EditPassWordImpBorne"), QLatin1String(kStaffCode));
                EXPECT_TRUE(TapNamed(w, "ButtonPopupPwdImPBorneOK")) << Where(w);
                EXPECT_TRUE(Pump(w, [&] {
                    auto* code = dynamic_cast<TControl*>(w.FindComponent(QStringLiteral("EditPassWordImpBorne")));
                    return !code || !code->ParentedVisible();
                })) << Where(w);
                break;
            }
            case TNext::Sent:
                a.sent = true;
                EXPECT_TRUE(Pump(w, [&] { return !sent->Opened() && w.IsGuiReady(); })) << Where(w);
                a.printed = QFileInfo::exists(StationPdf());
                return a;
            case TNext::Recap:
                // A failure's message comes once the recap shows.
                PumpTurns(w, 30);
                if (!Shown<TCtrlPopupMsgBox>(w))
                    return a;
                break;
            }
        }
        ADD_FAILURE() << "the sending never ended" << Where(w);
        return a;
    }

    // The station started again once the laboratory has the call the
    // fault held, the order reloaded from its backup: on its recap.
    TMainNavi* RestartedToRecap(const std::string& operation, const QString& name, const QString& phone)
    {
        const int before = RequestsFor(operation);
        TMainNavi* w = RestartStation();
        EXPECT_NE(w, nullptr) << qPrintable(fLog.Text().right(3000));
        if (!w)
            return nullptr;
        Burner(*w);
        EXPECT_TRUE(Pump(*w, [&] { return RequestsFor(operation) > before; })) << operation;
        EXPECT_TRUE(Pump(*w, [&] { return w->GetOrder() && w->GetOrder()->ImageUsedCount() > 0 && w->IsGuiReady(); }))
            << "the order's backup reloaded" << Where(*w);
        EXPECT_NO_FATAL_FAILURE(CartToRecapAsReloaded(*w, name, phone));
        return w;
    }

    // The receipt's bar codes, decoded from the receipt printer's file.
    QStringList ReceiptBarCodes(const QString& name) const
    {
        QStringList decoded;
        for (const QString& png : ScanTools::PdfToPngs(ReceiptPdf(), fDir.filePath(QStringLiteral("receipt-") + name), 203))
            decoded << ScanTools::DecodeCode128(png);
        decoded.sort();
        return decoded;
    }

    QStringList Packages() const
    {
        return QDir(fWindow->KioskOfflinePath()).entryList({QStringLiteral("Order*.kwz")}, QDir::Files);
    }

    // The files of a disc, by their path on it, read back by another program.
    std::map<QString, QByteArray> DiscFiles(const QString& disc) const
    {
        const QString into = disc + QStringLiteral(".back");
        QDir(into).removeRecursively();
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("xorriso")),
                {"-abort_on", "FAILURE", "-joliet", "on", "-indev", disc, "-osirrox", "on", "-extract", "/", into});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        std::map<QString, QByteArray> files;
        QDirIterator it(into, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            files[QDir(into).relativeFilePath(f)] = RoadChecks::Bytes(f);
        }
        return files;
    }

    // The order of a kiosk keeping its orders on the station: nothing at the
    // laboratory, the lab order files in the local folders or the package,
    // the station's copies in their folder, the receipt's bar codes the
    // local numbers.
    void ExpectKeptOnTheStation(char mode, const QStringList& readyBefore, const QStringList& directBefore,
                                const QStringList& packagesBefore, int registrationsBefore, const QString& name)
    {
        EXPECT_EQ(RoadChecks::RegistrationRequests(fLab), registrationsBefore) << "registered at the laboratory";
        const QDir orders(fCfg->CalcLocalOrdersPath());
        const auto added = [](const QDir& folder, const QStringList& before) {
            QStringList now = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString& d : before)
                now.removeAll(d);
            return now;
        };
        const QStringList direct = added(QDir(orders.filePath(QStringLiteral("Direct"))), directBefore);
        ASSERT_EQ(direct.size(), 1) << "the station's copies in a folder of their own: " << qPrintable(direct.join(' '));
        QStringList numbers = direct;
        if (mode == 'L') {
            const QStringList ready = added(QDir(orders.filePath(QStringLiteral("Ready"))), readyBefore);
            ASSERT_EQ(ready.size(), 1) << qPrintable(ready.join(' '));
            const QString main = orders.filePath(QStringLiteral("Ready/") + ready.front());
            EXPECT_TRUE(QFileInfo::exists(main + QStringLiteral("/DATA/order.xml"))) << "the order complete for the companion";
            numbers << ready.front();
            for (const QString& sub : QDir(main + QStringLiteral("/SubOrders")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                EXPECT_TRUE(QFileInfo::exists(main + QStringLiteral("/SubOrders/") + sub + QStringLiteral("/DATA/order.xml")));
                if (!numbers.contains(sub))
                    numbers << sub;
            }
        } else {
            QStringList packages = Packages();
            for (const QString& p : packagesBefore)
                packages.removeAll(p);
            EXPECT_EQ(packages.size(), 1) << "one package: " << qPrintable(packages.join(' '));
            EXPECT_FALSE(QFileInfo::exists(orders.filePath(QStringLiteral("Ready/") + direct.front())))
                << "the lab order file is in the package";
        }
        QStringList expected;
        for (const QString& n : numbers)
            expected << n.toUpper();
        expected.sort();
        const QStringList decoded = ReceiptBarCodes(name);
        if (mode == 'L') {
            EXPECT_EQ(decoded, expected) << "the receipt's bar codes";
        } else {
            // The lab prints' number is the receipt's own offline.
            EXPECT_EQ(decoded.size(), 2) << qPrintable(decoded.join(' '));
            EXPECT_TRUE(decoded.contains(expected.front())) << qPrintable(decoded.join(' '));
            EXPECT_EQ(QSet<QString>(decoded.begin(), decoded.end()).size(), decoded.size()) << "two sections of one number";
        }
    }

    char fMode = 0;
};

} // namespace

TEST_F(OutputsRoad, WhatTheStationMakesIsMadeOnceAndTheReceiptNamesTheOrder)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty()) << "scripts/setup.sh installs xorriso";
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
    WriteStick();
    const TDefaultTexts& tx = DefaultTexts();
    for (const TOutputsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TMainNavi* w = StationFor(c);
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text().right(3000));
        TRoadChecks checks(fLab, *w, ReceiptPdf(), fCfg->CalcOrderArchivePath(), fCfg->CalcTempPath(), fDir.path());
        if (c.account == TAccount::ShopKiosk)
            checks.PaidAs(QStringLiteral("EUR"));
        const QDir orders(fCfg->CalcLocalOrdersPath());
        const QStringList readyBefore = QDir(orders.filePath(QStringLiteral("Ready"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QStringList directBefore = QDir(orders.filePath(QStringLiteral("Direct"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const int registrationsBefore = RoadChecks::RegistrationRequests(fLab);
        const QStringList packagesBefore = Packages();
        const int posted = fLog.Count("status=Order posted !");
        ASSERT_NO_FATAL_FAILURE(FillCart(*w, c.disc));
        const QString name = w->GetOrder()->ConsumerName();
        const QString blank = QStringLiteral("blank-%1.iso").arg(&c - kCases);
        const QString phone = w->GetOrder()->ConsumerPhone();

        std::vector<TAttempt> attempts;
        TLabSimFault fault;
        fault.operation = c.operation;
        switch (c.fault) {
        case TFault::None:
            break;
        case TFault::AnswerLost:
            fault.kind = TLabSimFaultKind::CutOff;
            fLab.Faults().Add(fault);
            break;
        case TFault::StationStopped:
            fault.kind = TLabSimFaultKind::Stall;
            fault.stallMs = 1500;
            fLab.Faults().Add(fault);
            break;
        case TFault::LabSilent:
            fault.kind = TLabSimFaultKind::Stall;
            fault.stallMs = 10 * 60 * 1000;
            fLab.Faults().Add(fault);
            break;
        case TFault::BurnFails:
            ASSERT_NO_FATAL_FAILURE(InsertDisc(QStringLiteral("/dev/full")));
            break;
        }
        attempts.push_back(PlaceOrder(*w, c.fault));
        if (c.fault != TFault::None) {
            const TAttempt& first = attempts.front();
            ASSERT_FALSE(first.sent) << Where(*w);
            EXPECT_EQ(fLog.Count("status=Order posted !"), posted) << "a failed sending told as posted";
            switch (c.fault) {
            case TFault::StationStopped:
                ASSERT_TRUE(first.stopped);
                w = RestartedToRecap(c.operation, name, phone);
                ASSERT_NE(w, nullptr);
                checks.Restarted(*w);
                ASSERT_FALSE(HasFatalFailure());
                break;
            case TFault::LabSilent:
                EXPECT_GE(first.counted.size(), 2) << "the wait counted down";
                EXPECT_TRUE(first.told.isEmpty()) << "the customer's own Cancel is not an error: "
                                                  << qPrintable(first.told.join('|'));
                EXPECT_EQ(RoadChecks::RegistrationRequests(fLab), registrationsBefore) << "nothing registered";
                ASSERT_NE(w->GetOrder()->GetFirstLabPrintProduct(), nullptr) << "the order is kept";
                // The laboratory answers again (the silent call's connection is gone).
                fLab.Faults().Clear();
                break;
            case TFault::BurnFails:
                EXPECT_TRUE(first.printed) << "the station's prints before the disc";
                EXPECT_TRUE(first.told.contains(EUser(nullptr, tx.txBurnFailedRestSent).Message()))
                    << "the customer told what was sent: " << qPrintable(first.told.join('|'));
                ASSERT_NO_FATAL_FAILURE(InsertDisc(Disc(blank)));
                break;
            default:
                EXPECT_EQ(fLab.Faults().Pending(), 0u) << "the fault was met";
                EXPECT_FALSE(first.told.isEmpty()) << "the failure told";
                break;
            }
            attempts.push_back(PlaceOrder(*w, TFault::None));
        }
        const TAttempt& last = attempts.back();
        ASSERT_TRUE(last.sent) << qPrintable(last.told.join('|')) << Where(*w);
        EXPECT_EQ(fLog.Count("status=Order posted !"), posted + 1);
        int printed = 0;
        for (const TAttempt& a : attempts)
            printed += a.printed ? 1 : 0;
        EXPECT_EQ(printed, 1) << "the station's prints printed once";
        ASSERT_NO_FATAL_FAILURE(CloseMediaReminder(*w));
        if (c.mode == 'I')
            checks.All();
        else
            ExpectKeptOnTheStation(c.mode, readyBefore, directBefore, packagesBefore, registrationsBefore, QString::number(&c - kCases));
        if (c.disc) {
            // One disc, holding the stick's pictures as they are.
            const auto files = DiscFiles(Disc(blank));
            EXPECT_FALSE(files.empty());
            for (const auto& [path, bytes] : files)
                EXPECT_EQ(bytes, RoadChecks::Bytes(StickRoot() + QStringLiteral("/DCIM/") + QFileInfo(path).fileName())) << qPrintable(path);
        }
        if (HasFatalFailure())
            return;
    }
}
