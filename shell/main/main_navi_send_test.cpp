#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "labservice/contract/records.h"
#include "platform/gui/application.h"
#include "platform/gui/control.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/kiosk_self_print_flag.h"
#include "shell/testsupport/fake_cd_burner.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/testsupport/window_pump.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The payment popup as the checkout will give it: its mode, whether its page
// accepted the payment, and ways to fail.
class TFakePaymentPopup : public TCtrlPopupBase, public IPaymentPopup
{
public:
    TFakePaymentPopup(IMainFrame* main, QString mode) : TCtrlPopupBase(main, nullptr), fMode(std::move(mode)) {}

    QString PaymentMode() override
    {
        if (failMode)
            throw Exception(QStringLiteral("payment mode unreadable"));
        return fMode;
    }
    QString PaymentModeLabel() override { return QStringLiteral("PayPal"); }
    bool PaymentAccepted() override { return accepted; }
    std::shared_ptr<IMainPopupController> Popup() override { return selfPopup(); }
    void OnOpen(IMainFrame* main) override
    {
        TCtrlPopupBase::OnOpen(main);
        if (failOpen)
            throw Exception(QStringLiteral("payment page cannot open"));
        if (cancelOpen)
            throw ECancel(QStringLiteral("payment page left"));
    }

    bool failMode = false;
    bool failOpen = false;
    bool cancelOpen = false;
    bool accepted = false;

private:
    QString fMode;
};

// A popup that stands for the order-sent popup and remembers its send type.
class TFakeSentPopup : public TCtrlPopupBase
{
public:
    TFakeSentPopup(IMainFrame* main, TSendType type) : TCtrlPopupBase(main, nullptr), sendType(type) {}
    TSendType sendType;
};

// A station window on a folder of its own, no server, its order and its
// archive of sent orders watched through the seam.
class MainNaviSend : public TStationFolderTest
{
protected:
    // The popups go before the window they were made for.
    void TearDown() override
    {
        fPayment.reset();
        fOrder.reset();
        fWindow.reset();
    }

    TMainNavi& Window()
    {
        fWindow = TMainNavi::Create(*fCfg);
        fOrder = std::make_unique<TPrintOrder>(fWindow.get());
        fWindow->SetSendOrderSeam({[this] { return fOrder.get(); }, [this] { ++fArchived; }, [this] { ++fResets; }});
        fWindow->SetOrderSentPopupFactory([this](IMainFrame* main, TControl*, TSendType type) {
            auto popup = TCtrlCommonBase::Create<TFakeSentPopup>(main, type);
            fSent.push_back(type);
            return popup;
        });
        fWindow->SetCDburnerFactory(fBurners.Factory());
        // The start-up's own step change is over before a test moves.
        EXPECT_TRUE(Pump(*fWindow, [this] {
            TTabItem* tab = fWindow->TabControlMain().ActiveTab();
            return tab && tab->Name() == TMainNavi::ConnecStepName() && fWindow->IsGuiReady();
        }));
        return *fWindow;
    }

    // The shop as the connection installs it: the account's mode letter
    // ('L' a kiosk with local folders, 'U' a customer), the shop record and
    // the full consumer (none while the common part is not loaded).
    void InstallShop(TMainNavi& w, char mode, const std::function<void(Photographe2&, Consommateur2&)>& fill,
                     bool commonLoaded = true)
    {
        auto shop = std::make_unique<TShopInfo>();
        auto boot = std::make_unique<KZTconsumer2>();
        boot->SetId(7);
        boot->SetBorneModeCommunication(mode);
        shop->SetConsumer(std::move(boot));
        auto common = std::make_unique<TShopCommonInfo>();
        auto photographer = std::make_unique<Photographe2>();
        auto consumer = std::make_unique<Consommateur2>();
        fill(*photographer, *consumer);
        common->SetPhotographer(std::move(photographer));
        common->SetConsumer(std::move(consumer));
        if (commonLoaded)
            shop->SetCommon(std::move(common));
        w.SetWebSvcShopInfo(std::move(shop), false);
    }

    // The payment popups the window asks for, made as `mode` with `tune`.
    void PaymentPopups(TMainNavi& w, const QString& mode, std::function<void(TFakePaymentPopup&)> tune = {})
    {
        w.SetPaymentPopupFactory([this, mode, tune](ICtrlPaymentNotif*, TControl* panel) {
            EXPECT_NE(panel, nullptr);
            auto popup = TCtrlCommonBase::Create<TFakePaymentPopup>(static_cast<IMainFrame*>(fWindow.get()), mode);
            if (tune)
                tune(*popup);
            fPayment = popup;
            return popup;
        });
    }

    // Runs `call` on a thread of its own, as the sending task does, serving
    // the window meanwhile; the call's exception, if any, is raised here.
    void OnWorker(TMainNavi& w, const std::function<void()>& call)
    {
        auto done = std::async(std::launch::async, call);
        ASSERT_TRUE(Pump(w, [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        done.get();
    }

    static bool Pump(TMainNavi& w, const std::function<bool()>& until)
    {
        return PumpWindowUntil(w, [&] {
            TMainThread::CheckSynchronize();
            return until();
        });
    }

    // A few turns of the window for what must not happen.
    static void PumpAWhile(TMainNavi& w)
    {
        int turns = 0;
        Pump(w, [&] { return ++turns > 20; });
    }

    static bool ToolBarEnabled(TMainNavi& w)
    {
        return dynamic_cast<TControl*>(w.FindComponent(QStringLiteral("TopToolBar")))->Enabled();
    }

    // The order as the sending leaves it once the laboratory took it.
    void Register()
    {
        fLabOrder.SetNumero(QStringLiteral("LAB-1001"));
        fOrder->SetWebSvcFirstLabOrderSent(&fLabOrder);
        fOrder->UnsetDirty();
    }

    std::unique_ptr<TMainNavi> fWindow;
    std::unique_ptr<TPrintOrder> fOrder;
    Commande2 fLabOrder;
    TFakeCDburners fBurners;
    std::shared_ptr<TFakePaymentPopup> fPayment;
    int fArchived = 0;
    int fResets = 0;
    std::vector<TSendType> fSent;
};

TEST_F(MainNaviSend, ASendingLocksTheToolBarAndAFailureGoesBackToTheRecapWithTheBarBack)
{
    TMainNavi& w = Window();
    w.goWorkflowStep(wsShoppingCart, false, true);
    w.onCtrlImgSendStart(nullptr); // the pending step change is dropped
    EXPECT_FALSE(ToolBarEnabled(w));
    PumpAWhile(w);
    EXPECT_NE(w.WorkflowStep(), wsShoppingCart);

    w.onCtrlImgSendError(nullptr);
    EXPECT_TRUE(ToolBarEnabled(w));
    ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsOrderRecap; }));
    EXPECT_EQ(fArchived, 0);
    EXPECT_EQ(fResets, 0);
}

TEST_F(MainNaviSend, OnlyTheTwoUserModesMayBeReportedDuringASending)
{
    TMainNavi& w = Window();
    const struct {
        TKVConnectionMode mode;
        bool accepted;
        bool online;
        TConnecStatus status;
    } cases[] = {
        {kcm_userOnline, true, true, cst_connected},    {kcm_userOffline, true, false, cst_offline},
        {kcm_kioskOnline, false, false, cst_offline},   {kcm_kioskLocal, false, false, cst_offline},
        {kcm_none, false, false, cst_offline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Each starts from the other user mode, so a refused one shows as unchanged.
        const TKVConnectionMode before = c.online ? kcm_userOffline : kcm_userOnline;
        OnWorker(w, [&] { w.onCtrlImgSendChangeConnectionMode(nullptr, before); });
        if (!c.accepted) {
            try {
                OnWorker(w, [&] { w.onCtrlImgSendChangeConnectionMode(nullptr, c.mode); });
                ADD_FAILURE() << "accepted";
            } catch (const std::exception& e) {
                EXPECT_EQ(ExceptionMessage(e), "TMainNavi.onCtrlImgSendChangeConnectionMode: unexpected mode");
            }
            EXPECT_EQ(w.KVConnectionMode(), before);
            continue;
        }
        OnWorker(w, [&] { w.onCtrlImgSendChangeConnectionMode(nullptr, c.mode); });
        EXPECT_EQ(w.KVConnectionMode(), c.mode);
        EXPECT_EQ(w.IsOnline(), c.online);
        EXPECT_EQ(w.ConnecStatus(), c.status);
    }
}

TEST_F(MainNaviSend, ASendingWithoutPaymentArchivesAtOnceAndEndsTheOrderOnceNoPopupIsOpen)
{
    TMainNavi& w = Window();
    fOrder->SetsendType(stSave);
    w.onCtrlImgSendStart(nullptr);
    w.ShowInfo(QStringLiteral("a box still open"), nullptr);
    OnWorker(w, [&] { w.onCtrlImgSendPayment(nullptr, false); });
    EXPECT_EQ(fArchived, 1); // on the sending's own thread, before anything else
    PumpAWhile(w);
    EXPECT_EQ(fResets, 0); // the end waits for the box
    EXPECT_FALSE(ToolBarEnabled(w));

    w.MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(Pump(w, [&] { return !fSent.empty(); }));
    EXPECT_EQ(fResets, 1);
    EXPECT_TRUE(ToolBarEnabled(w));
    EXPECT_EQ(fSent, std::vector<TSendType>{stSave}); // the order's own send type
    EXPECT_EQ(fArchived, 1);
}

TEST_F(MainNaviSend, AnAcceptedPaymentIsShownAsPaidAndOnlyAfterThePaymentPopupClosed)
{
    TMainNavi& w = Window();
    fOrder->SetsendType(stUpload);
    Register();
    PaymentPopups(w, QStringLiteral("PJP"));
    OnWorker(w, [&] { w.onCtrlImgSendPayment(nullptr, true); });
    ASSERT_NE(fPayment, nullptr);
    EXPECT_TRUE(fPayment->Opened()); // no box before PAY.JP
    EXPECT_EQ(w.MsgBox(), nullptr);

    fPayment->accepted = true;
    w.onCtrlPaymentEnd(fPayment.get());
    EXPECT_EQ(fArchived, 1);
    PumpAWhile(w);
    EXPECT_TRUE(fSent.empty()); // the payment popup is still shown

    fPayment->Close();
    ASSERT_TRUE(Pump(w, [&] { return !fSent.empty(); }));
    EXPECT_EQ(fSent, std::vector<TSendType>{stPayed});
    EXPECT_EQ(fResets, 1);
}

TEST_F(MainNaviSend, ARejectedPaymentTakesTheCancelPathAndKeepsTheOrder)
{
    TMainNavi& w = Window();
    Register();
    PaymentPopups(w, QStringLiteral("TAP"));
    w.onCtrlImgSendStart(nullptr);
    OnWorker(w, [&] { w.onCtrlImgSendPayment(nullptr, true); });
    ASSERT_NE(fPayment, nullptr);

    fPayment->accepted = false; // the page answered with a refusal
    w.onCtrlPaymentEnd(fPayment.get());
    fPayment->Close();
    ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsOrderRecap; }));
    PumpAWhile(w);
    EXPECT_EQ(fArchived, 0);
    EXPECT_EQ(fResets, 0);
    EXPECT_TRUE(fSent.empty());
    EXPECT_TRUE(ToolBarEnabled(w));
    EXPECT_TRUE(fOrder->IsSentToLabInProgress());
    EXPECT_EQ(fLog.Count("TMainNavi.onCtrlPaymentEnd: payment not accepted"), 1);
}

TEST_F(MainNaviSend, OtherPaymentModesAskFirstAndOpenThePopupOnOk)
{
    TMainNavi& w = Window();
    PaymentPopups(w, QStringLiteral("PP"));
    OnWorker(w, [&] { w.onCtrlImgSendPayment(nullptr, true); });
    ASSERT_NE(w.MsgBox(), nullptr);
    EXPECT_EQ(w.MsgBox()->Title(), "Information");
    EXPECT_EQ(w.MsgBox()->Message(),
              "Your photos have been sent, you will be redirected to PayPal to proceed to the payment.");
    ASSERT_NE(fPayment, nullptr);
    EXPECT_FALSE(fPayment->Opened());
    w.MsgBox()->ButtonPopUpMsgBox1Click();
    EXPECT_TRUE(fPayment->Opened());
}

// After the laboratory took the order, a payment that cannot start is shown
// and cancelled on the main thread; nothing goes back to the sending, whose
// failure path would undo the registration and post the order again.
TEST_F(MainNaviSend, APaymentThatCannotStartNeverReachesTheSendingAndKeepsTheRegistration)
{
    const struct {
        const char* what;
        const char* mode;
        bool noFactory, failCreate, failMode, failOpen, cancelOpen;
        const char* shown; // null: no box
    } cases[] = {
        {"no payment popup", "PJP", true, false, false, false, false, "no payment popup"},
        {"popup not made", "PJP", false, true, false, false, false, "payment popup broke"},
        {"mode unreadable", "PJP", false, false, true, false, false, "payment mode unreadable"},
        {"page fails to open", "TAP", false, false, false, true, false, "payment page cannot open"},
        {"page fails after the box", "PP", false, false, false, true, false, "payment page cannot open"},
        {"page opening cancelled", "PJP", false, false, false, false, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fArchived = fResets = 0;
        TMainNavi& w = Window();
        Register();
        if (c.failCreate)
            w.SetPaymentPopupFactory([](ICtrlPaymentNotif*, TControl*) -> std::shared_ptr<IPaymentPopup> {
                throw Exception(QStringLiteral("payment popup broke"));
            });
        else if (!c.noFactory)
            PaymentPopups(w, QLatin1String(c.mode), [&](TFakePaymentPopup& p) {
                p.failMode = c.failMode;
                p.failOpen = c.failOpen;
                p.cancelOpen = c.cancelOpen;
            });
        w.onCtrlImgSendStart(nullptr);
        EXPECT_NO_THROW(OnWorker(w, [&] { w.onCtrlImgSendPayment(nullptr, true); }));
        if (QLatin1String(c.mode) == QLatin1String("PP")) {
            ASSERT_NE(w.MsgBox(), nullptr);
            w.MsgBox()->ButtonPopUpMsgBox1Click();
        }
        if (c.shown) {
            ASSERT_NE(w.MsgBox(), nullptr);
            EXPECT_TRUE(w.MsgBox()->Message().contains(QLatin1String(c.shown))) << qPrintable(w.MsgBox()->Message());
        } else {
            EXPECT_EQ(w.MsgBox(), nullptr);
        }
        ASSERT_TRUE(Pump(w, [&] { return w.WorkflowStep() == wsOrderRecap; }));
        EXPECT_TRUE(ToolBarEnabled(w));
        EXPECT_EQ(fArchived, 0);
        EXPECT_EQ(fResets, 0);
        // Still registered: the next sending goes to the payment, not to the laboratory.
        EXPECT_TRUE(fOrder->IsSentToLabInProgress());
        EXPECT_EQ(fOrder->WebSvcFirstLabOrderSent()->Numero(), "LAB-1001");
        EXPECT_FALSE(fOrder->Dirty());
        TearDown();
    }
}

TEST_F(MainNaviSend, TheStaffCodeComesFromTheShopThenTheStationAndIsNeverLogged)
{
    const struct {
        const char* shop;
        const char* station;
        const char* code; // null: locked
        const char* source;
    } cases[] = {
        {"*", "", "", "password set to none"},
        {"*", "st-5151", "", "password set to none"},
        {"sh-8282", "st-5151", "sh-8282", "the shop's code"},
        {"sh-8282", "", "sh-8282", "the shop's code"},
        {"", "st-5151", "st-5151", "the station's code"},
        {"", "", nullptr, "no code set, locked"},
    };
    TMainNavi& w = Window();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shop) + "/" + c.station);
        fCfg->SetDirectPrintStaffCode(QLatin1String(c.station));
        InstallShop(w, 'L', [&](Photographe2& p, Consommateur2&) {
            p.SetPasswordForImprimanteBorne(QLatin1String(c.shop));
        });
        const int before = fLog.Count(QLatin1String(c.source));
        if (c.code) {
            EXPECT_EQ(w.PasswordForDirectPrintOrBurn(), QLatin1String(c.code));
        } else {
            EXPECT_THROW(w.PasswordForDirectPrintOrBurn(), EUser);
        }
        EXPECT_EQ(fLog.Count(QLatin1String(c.source)), before + 1);
    }
    EXPECT_EQ(fLog.Count("sh-8282") + fLog.Count("st-5151"), 0);

    w.onCtrlDisconnected(nullptr);
    try {
        w.PasswordForDirectPrintOrBurn();
        ADD_FAILURE() << "answered without a shop";
    } catch (const std::exception& e) {
        EXPECT_EQ(ExceptionMessage(e), "TMainNavi.PasswordForDirectPrintOrBurn: unexpected context");
    }
}

TEST_F(MainNaviSend, DirectPrintNeedsAKioskAStaffCodeAndTheSelfPrintAuthorisation)
{
    const struct {
        const char* what;
        char mode;
        const char* shopCode;
        qint32 selfPrintVersion;
        bool auth;
        bool available;
    } cases[] = {
        {"customer station", 'U', "*", 0, true, false},
        {"kiosk, no self-print version", 'L', "*", 0, false, true},
        {"kiosk, no staff code anywhere", 'L', "", 0, true, false},
        {"kiosk, self-print not authorised", 'L', "sh-1", 2, false, false},
        {"kiosk, self-print authorised", 'L', "sh-1", 2, true, true},
    };
    TMainNavi& w = Window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallShop(w, c.mode, [&](Photographe2& p, Consommateur2& consumer) {
            p.SetPasswordForImprimanteBorne(QLatin1String(c.shopCode));
            p.SetSelfPrintVersion(c.selfPrintVersion);
            consumer.SetKioskSelfPrintAuth(c.auth);
        });
        EXPECT_EQ(w.IsDirectPrintAvailable(), c.available);
    }
    // A kiosk whose shop part is not loaded yet.
    InstallShop(w, 'L', [](Photographe2&, Consommateur2&) {}, false);
    EXPECT_FALSE(w.IsDirectPrintAvailable());
    EXPECT_EQ(fLog.Count("TMainNavi.IsDirectPrintAvailable: unexpected context"), 1) << qPrintable(fLog.Text());
}

TEST_F(MainNaviSend, TheSelfPrintFlagFileSetsTheAuthorisationOnceAndIsDeleted)
{
    TMainNavi& w = Window();
    InstallShop(w, 'L', [](Photographe2& p, Consommateur2& consumer) {
        p.SetPasswordForImprimanteBorne(QStringLiteral("*"));
        p.SetSelfPrintVersion(1);
        consumer.SetKioskSelfPrintAuth(false);
    });
    const QString flag = QDir(fCfg->CalcTempPath()).filePath(TKioskSelfPrintFlag::FileName());
    auto write = [&](const QByteArray& text, QFile::Permissions mode) {
        QFile f(flag);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        ASSERT_TRUE(f.setPermissions(mode));
    };
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner;
    EXPECT_FALSE(w.IsDirectPrintAvailable());

    write("1\r\nignored\r\n", own);
    EXPECT_TRUE(w.IsDirectPrintAvailable());
    EXPECT_FALSE(QFile::exists(flag));
    EXPECT_TRUE(QFile::exists(fCfg->GetShopInfoCommonPath())); // the authorisation kept with the shop part
    EXPECT_TRUE(w.IsDirectPrintAvailable()); // without the file it stays

    // A file another account could have written counts for nothing and stays.
    write("0\n", own | QFile::WriteOther | QFile::ReadOther);
    EXPECT_TRUE(w.IsDirectPrintAvailable());
    EXPECT_TRUE(QFile::exists(flag));
    EXPECT_EQ(fLog.Count("flag file ignored"), 1);

    write("0\n", own);
    EXPECT_FALSE(w.IsDirectPrintAvailable());
    write("yes\n", own); // neither 0 nor 1: no change, but read and gone
    EXPECT_FALSE(w.IsDirectPrintAvailable());
    EXPECT_FALSE(QFile::exists(flag));
}

TEST(KioskSelfPrintFlag, CountsOnlyWhereNoOtherAccountCanWrite)
{
    const struct {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
        bool fileAsLink;
        uid_t fileOwner; // 0: this account
        TKioskSelfPrintFlag::TState state;
    } cases[] = {
        {"private folder and file", 0700, 0600, false, 0, TKioskSelfPrintFlag::TState::Read},
        {"others may read", 0755, 0644, false, 0, TKioskSelfPrintFlag::TState::Read},
        {"folder writable by all", 0777, 0600, false, 0, TKioskSelfPrintFlag::TState::Refused},
        {"folder writable by the group", 0770, 0600, false, 0, TKioskSelfPrintFlag::TState::Refused},
        {"sticky shared folder", 01777, 0600, false, 0, TKioskSelfPrintFlag::TState::Refused},
        {"file writable by others", 0700, 0602, false, 0, TKioskSelfPrintFlag::TState::Refused},
        {"file is a link", 0700, 0600, true, 0, TKioskSelfPrintFlag::TState::Refused},
        {"file of another account", 0700, 0600, false, 65534, TKioskSelfPrintFlag::TState::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("exchange"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString file = QDir(folder).filePath(TKioskSelfPrintFlag::FileName());
        const QString target = c.fileAsLink ? dir.filePath(QStringLiteral("elsewhere")) : file;
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("1\n");
        }
        if (c.fileAsLink) {
            ASSERT_TRUE(QFile::link(target, file));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.fileMode), 0);
        if (c.fileOwner) {
            if (::geteuid() != 0) {
                std::printf("skipped: only the system account can give a file away\n");
                continue;
            }
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), c.fileOwner, c.fileOwner), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);

        const TKioskSelfPrintFlag::TReading r = TKioskSelfPrintFlag::Read(folder);
        EXPECT_EQ(r.state, c.state) << qPrintable(r.refusal);
        EXPECT_EQ(r.firstLine, c.state == TKioskSelfPrintFlag::TState::Read ? "1" : "");
        EXPECT_EQ(r.refusal.isEmpty(), c.state == TKioskSelfPrintFlag::TState::Read);
    }
    QTemporaryDir empty;
    EXPECT_EQ(TKioskSelfPrintFlag::Read(empty.path()).state, TKioskSelfPrintFlag::TState::Absent);
}

TEST_F(MainNaviSend, BurningNeedsTheKioskUseModeAStaffCodeARecorderAndTheShopsConsent)
{
    const struct {
        const char* what;
        char mode;
        const char* shopCode;
        bool burnOnKiosk;
        bool drive;
        bool failScan;
        bool product, option;
        int scans; // for the two questions
    } cases[] = {
        {"customer station", 'U', "*", true, true, false, false, false, 0},
        {"kiosk with a recorder", 'L', "*", true, true, false, true, true, 2},
        {"kiosk without a recorder", 'L', "*", true, false, false, false, false, 2},
        {"shop does not burn on kiosks", 'L', "*", false, true, false, true, false, 1},
        {"no staff code anywhere", 'L', "", true, true, false, false, false, 0},
        {"scan fails", 'L', "sh-1", true, true, true, false, false, 2},
    };
    TMainNavi& w = Window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallShop(w, c.mode, [&](Photographe2& p, Consommateur2&) {
            p.SetPasswordForImprimanteBorne(QLatin1String(c.shopCode));
            p.SetCDburnOnKiosk(c.burnOnKiosk);
        });
        fBurners.SetDrive(c.drive ? std::optional(TCDburnerDrive{"VND", "Writer", "/dev/sr0"}) : std::nullopt);
        fBurners.SetFailScan(c.failScan);
        const int before = fBurners.Scans();
        EXPECT_EQ(w.IsKioskCdBurningProductAvailable(), c.product);
        EXPECT_EQ(w.IsKioskCdBurningOptionAvailable(), c.option);
        EXPECT_EQ(fBurners.Scans() - before, c.scans);
    }
}

} // namespace
