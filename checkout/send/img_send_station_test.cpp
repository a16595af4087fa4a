// The sending step in the real window over the laboratory simulator: the
// demonstration kiosk's order taken to the sending step and handed over.
#include "checkout/send/ctrl_img_send.h"
#include "checkout/send/ctrl_popup_cd_burner.h"
#include "checkout/send/send_stages.h"

#include "checkout/receipt/receipt.h"
#include "checkout/send/testsupport/demo_send_order.h"
#include "checkout/testsupport/scan_tools.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/print/printer.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/station_clock.h"
#include "labservice/soap/wvx_lab_client.h"
#include "order/pages/album_page.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/frame_border.h"
#include "order/products/album_product.h"
#include "order/products/template_product.h"
#include "order/testsupport/stub_picture.h"
#include "sources/disk/order_image_file.h"
#include "platform/devices/testsupport/gphoto_leak_suppressions.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/fake_cd_burner.h"
#include "shell/testsupport/station_window_test.h"

#include <QDirIterator>
#include <QProcess>
#include <QTimer>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <zip.h>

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

    // An order of one print made on the station, its receipt with a
    // direct-print section; the receipt and the station each print into a
    // PDF file of their own, named after `name`.
    struct TDirectOrder
    {
        QString receiptPdf;
        QString directPdf;
        TReceipt* receipt = nullptr;
    };
    TDirectOrder directPrintOrder(TMainNavi& w, const QString& name)
    {
        TDirectOrder o;
        TPrinter& printers = TPrinter::Printer();
        o.receiptPdf = fDir.filePath(QStringLiteral("receipt-%1.pdf").arg(name));
        o.directPdf = fDir.filePath(QStringLiteral("direct-%1.pdf").arg(name));
        const QString station = QStringLiteral("Station %1").arg(name);
        TPrinterDevice* receiptPrinter = printers.AddFilePrinter(QStringLiteral("Receipt %1").arg(name), o.receiptPdf,
                                                                 QPageSize(QPageSize::A6), 150);
        printers.AddFilePrinter(station, o.directPdf, QPageSize(QPageSize::A6), 150);
        printers.SetActivePrinter(receiptPrinter);
        // The shop's first laboratory format made a format of the station
        // (the window's catalogue is its own: each test connects again).
        Tirage2* format = DemoSendOrder::LabFormat(w);
        format->SetImprimanteBorneNomWindows(station);
        format->SetImprimanteBorneId(7);
        format->SetChannel(0);
        DemoSendOrder::AddPrints(w, format, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach")});
        EXPECT_TRUE(w.GetOrder()->HasDirectPrint());
        auto receipt = std::make_unique<TReceipt>(&w);
        TProductPrice price;
        receipt->AddItem(format, QStringLiteral("beach"), price, 1);
        o.receipt = receipt.get();
        w.GetOrder()->SetsendReceipt(std::move(receipt));
        EXPECT_NE(o.receipt->getDirectPrintOrder(), nullptr);
        return o;
    }

    int requestsFor(const std::string& operation) const
    {
        int n = 0;
        for (const auto& r : fLab.Server().Requests())
            n += r.operation == operation ? 1 : 0;
        return n;
    }

    // The sending step opened on the window's order and followed to its end
    // (the order archived, a new one begun): posted once, or the log's end as
    // the failure. Message boxes shown meanwhile are read and closed.
    testing::AssertionResult postedOnce(TMainNavi& w, QStringList* told = nullptr)
    {
        const int posted = fLog.Count("status=Order posted !");
        const int errors = fLog.Count("Error !");
        const auto reading = [&] {
            if (TCtrlPopupMsgBox* box = w.MsgBox(); box && told) {
                told->append(box->Message());
                box->ButtonPopUpMsgBox1Click();
            }
        };
        w.goWorkflowStep(wsImgSend, false, false);
        if (!PumpUntil(w, [&] {
                reading();
                return fLog.Count("status=Order posted !") > posted || fLog.Count("Error !") > errors;
            }) ||
            fLog.Count("status=Order posted !") != posted + 1)
            return testing::AssertionFailure() << qPrintable(fLog.Text().right(4000));
        if (!PumpUntil(w, [&] {
                reading();
                return w.IsGuiReady() && w.WorkflowStep() != wsImgSend;
            }))
            return testing::AssertionFailure() << "still on the sending step: " << qPrintable(fLog.Text().right(4000));
        return testing::AssertionSuccess();
    }
};

TEST_F(ImgSendStation, AKioskOrderOfLabPrintsIsUploadedRegisteredAndPosted)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_kioskOnline));
    DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")});

    // From the cart through the steps still to be built, as a customer
    // goes: Next on each up to the sending.
    w->ActionCartExecute();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart && w->IsGuiReady(); }));
    for (int hops = 0; hops < 6 && w->WorkflowStep() != wsImgSend; ++hops) {
        const TWorkflowStep at = w->WorkflowStep();
        ASSERT_TRUE(w->hasActionNextClick()) << qPrintable(StepClassName(at));
        w->ActionNextClick();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != at; })) << qPrintable(StepClassName(at));
    }
    ASSERT_EQ(w->WorkflowStep(), wsImgSend);
    ASSERT_NE(std::dynamic_pointer_cast<TCtrlImgSend>(w->ActiveStep()), nullptr);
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

// Prints made on the station wait for the shop's staff: the receipt is
// numbered and printed first, then the staff code is asked. The right code
// (the demonstration shop's, typed in any case) resumes the sending, which
// prints on the station and numbers nothing again; Cancel goes back to the
// recap with the receipt printed and nothing registered.
TEST_F(ImgSendStation, DirectPrintAndBurnWaitForTheStaffCode)
{
    const struct {
        const char* name;
        bool accept;
    } cases[] = {{"accepted", true}, {"cancelled", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fLab.Server().ClearRequests();
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        TPrinter& printers = TPrinter::Printer();
        const TDirectOrder order = directPrintOrder(*w, QLatin1String(c.name));
        const QString& receiptPdf = order.receiptPdf;
        const QString& directPdf = order.directPdf;
        TReceipt* kept = order.receipt;
        const int printedBefore = printers.DocumentsPrinted();
        const int askedBefore = fLog.Count("status=Waiting photographer authorization...");
        const int postedBefore = fLog.Count("status=Order posted !");
        w->goWorkflowStep(wsImgSend, false, false);
        const QString marker = fCfg->CalcFileKioskLockedPath();
        auto* ok = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonPopupPwdImPBorneOK")));
        auto* cancel = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonPopupPwdImpBorneCancel")));
        auto* edit = dynamic_cast<TEdit*>(w->FindComponent(QStringLiteral("EditPassWordImpBorne")));
        auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupWaitForCode")));
        ASSERT_TRUE(ok && cancel && edit && panel);
        ASSERT_TRUE(PumpUntil(*w, [&] { return QFileInfo::exists(marker) && panel->Visible(); }))
            << qPrintable(fLog.Text());
        EXPECT_EQ(fLog.Count("status=Waiting photographer authorization..."), askedBefore + 1);
        const QString number = kept->getDirectPrintOrder()->number();
        EXPECT_FALSE(number.isEmpty()) << "numbered before the staff are called";
        EXPECT_EQ(printers.DocumentsPrinted(), printedBefore + 1) << "the receipt, ahead of the code";
        EXPECT_TRUE(QFileInfo::exists(receiptPdf));
        EXPECT_EQ(requestsFor("PasserCommande"), 0);

        if (c.accept) {
            edit->SetText(QStringLiteral("1234"));
            ok->Click();
            ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("status=Order posted !") > 0 || fLog.Count("Error !") > 0; }))
                << qPrintable(fLog.Text());
            EXPECT_EQ(fLog.Count("status=Order posted !"), postedBefore + 1) << qPrintable(fLog.Text());
            // The order is reset once sent: only what the laboratory and
            // the printers saw is checked.
            EXPECT_EQ(requestsFor("PasserCommande"), 1) << "the direct prints, registered once";
            EXPECT_EQ(fLog.Count("TCtrlImgSend: no receipt to number"), 0);
            EXPECT_TRUE(QFileInfo::exists(directPdf)) << qPrintable(fLog.Text());
            // The receipt ahead of the code, again with the laboratory's
            // number, then the direct print.
            EXPECT_EQ(printers.DocumentsPrinted(), printedBefore + 3);
            EXPECT_EQ(fLog.Count("status=Waiting photographer authorization..."), askedBefore + 1) << "asked once";
            EXPECT_FALSE(QFileInfo::exists(marker));
        } else {
            cancel->Click();
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOrderRecap; })) << qPrintable(fLog.Text());
            EXPECT_FALSE(QFileInfo::exists(marker));
            EXPECT_FALSE(QFileInfo::exists(directPdf));
            EXPECT_EQ(printers.DocumentsPrinted(), printedBefore + 1);
            EXPECT_EQ(requestsFor("PasserCommande"), 0);
            EXPECT_EQ(fLog.Count("status=Order posted !"), postedBefore);
        }
        w.reset();
    }
}

// The shop asks no code ("*"): printed at once. No code anywhere: locked
// (the landed refusal), back to the recap, nothing printed on the station.
TEST_F(ImgSendStation, DirectPrintWithoutAStaffCodeGoesOnOrStaysLocked)
{
    const struct {
        const char* name;
        const char* shopCode;
        bool printed;
    } cases[] = {{"none asked", "*", true}, {"none set", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fLab.Server().ClearRequests();
        fCfg->SetDirectPrintStaffCode(QString());
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        w->GetWebSvcPhotographer()->SetPasswordForImprimanteBorne(QLatin1String(c.shopCode));
        const TDirectOrder order = directPrintOrder(*w, QLatin1String(c.name));
        const int noAuthBefore = fLog.Count("direct print or burn: no password -> no authorization request");
        const int postedBefore = fLog.Count("status=Order posted !");
        const int lockedBefore = fLog.Count("Password for direct print or burn: no code set, locked");
        w->goWorkflowStep(wsImgSend, false, false);
        ASSERT_TRUE(PumpUntil(*w, [&] {
            return fLog.Count("status=Order posted !") > postedBefore || w->WorkflowStep() == wsOrderRecap;
        })) << qPrintable(fLog.Text());
        EXPECT_EQ(fLog.Count("status=Waiting photographer authorization..."), 0);
        EXPECT_EQ(QFileInfo::exists(order.directPdf), c.printed) << qPrintable(fLog.Text());
        if (c.printed) {
            EXPECT_EQ(fLog.Count("direct print or burn: no password -> no authorization request"), noAuthBefore + 1);
            EXPECT_EQ(requestsFor("PasserCommande"), 1);
        } else {
            EXPECT_EQ(fLog.Count("Password for direct print or burn: no code set, locked"), lockedBefore + 1)
                << qPrintable(fLog.Text());
            EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
            EXPECT_EQ(requestsFor("PasserCommande"), 0);
        }
        w.reset();
    }
}

} // namespace

namespace {

// The entries of a package, read back.
QStringList packageEntries(const QString& path, bool* allDeflated)
{
    QStringList names;
    int err = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z)
        return names;
    *allDeflated = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        names.append(QString::fromUtf8(st.name));
        *allDeflated = *allDeflated && st.comp_method == ZIP_CM_DEFLATE;
    }
    zip_close(z);
    return names;
}

QStringList filesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

// A kiosk that keeps its orders on the station: nothing goes to the
// laboratory, the pictures and the lab order file land in the local order
// folders (local mode) or in the day's package (offline mode).
// A media-save product of the shop burnt on the station onto `mediaType`,
// with the pictures at `paths` (written there).
TMediaSaveProduct* burntOnStation(TMainNavi& w, const QString& mediaType, const QStringList& paths)
{
    TMediaSaveList* formats = w.GetWebSvcMediaSaveProducts();
    EXPECT_TRUE(formats && formats->Count() > 0);
    auto* format = static_cast<ProductMediaSave2*>(formats->Items(0));
    format->SetDirectBurn(true);
    format->SetMediaChoice(mediaType);
    TPrintOrder* order = w.GetOrder();
    TMediaSaveProduct* product = order->MediaSaveProductAdd(format, 1);
    int shade = 20;
    for (const QString& path : paths) {
        DemoSendOrder::WritePicture(path, shade += 50);
        auto img = std::make_unique<TOrderImageFile>(path, path);
        TOrderImageBase* used = order->GlobalImageUsedAdd(img.get());
        if (used == img.get())
            (void)img.release();
        EXPECT_TRUE(product->ImageUsedAdd(used));
    }
    EXPECT_EQ(order->getMediaSaveToBurnOnKiosk(), product);
    return product;
}

// The burn popup over a fake burner in the real window: pictures whose names
// differ only in letter case get numbered names under the camera folder, and
// files for two discs wait for a second disc without being collected again.
TEST_F(ImgSendStation, BurnPopupNamesTwinsAndWaitsForASecondDisc)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TMediaSaveProduct* product = burntOnStation(
        *w, QStringLiteral("DVD"), {fDir.filePath("a/IMG_1.JPG"), fDir.filePath("b/img_1.jpg"), fDir.filePath("c/Img_1.jpg")});
    // One picture offered twice is burnt once.
    product->ImgsAvailableList()->Add(product->ImgsAvailableList()->GetItem(0));
    ASSERT_EQ(product->ImgsAvailableList()->GetCount(), 4);
    TFakeCDburners burners;
    burners.State().filesPerDisc = 2;
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupCdBurner")));
    ASSERT_NE(panel, nullptr);
    auto popup = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(w.get(), panel, burners.Factory());
    w->popupAdd(popup);
    EXPECT_TRUE(popup->Completed()) << qPrintable(fLog.Text());
    EXPECT_FALSE(popup->Opened());
    EXPECT_EQ(burners.State().burners, 1);
    ASSERT_EQ(burners.State().discs.size(), 2u);
    // The queue is burnt from its end.
    EXPECT_EQ(burners.State().discs[0], QStringList({"\\DCIM\\100VANDR\\Img_1(2).jpg", "\\DCIM\\100VANDR\\img_1(1).jpg"}));
    EXPECT_EQ(burners.State().discs[1], QStringList({"\\DCIM\\100VANDR\\IMG_1.JPG"}));
    EXPECT_EQ(burners.State().detected, 2) << "a detection per disc";
    EXPECT_TRUE(popup->isTurnOverBlocked());
}

// Acts on the window while a burn blocks the test: each step waits for its
// condition, polled by a timer that the popup's message pumps serve.
class TBurnDriver
{
public:
    struct TStep
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit TBurnDriver(std::vector<TStep> steps) : fSteps(std::move(steps))
    {
        QObject::connect(&fTimer, &QTimer::timeout, [this] {
            if (fDone < fSteps.size() && fSteps[fDone].ready()) {
                fSteps[fDone].act();
                ++fDone;
            }
        });
        fTimer.start(10);
    }
    size_t Done() const { return fDone; }

private:
    std::vector<TStep> fSteps;
    size_t fDone = 0;
    QTimer fTimer;
};

// The message box on top of the window, if any.
std::shared_ptr<TCtrlPopupMsgBox> shownBox(TMainNavi& w)
{
    for (int i = 0; i < 8; ++i)
        if (auto box = std::dynamic_pointer_cast<TCtrlPopupMsgBox>(w.popupShownGet(i)))
            return box;
    return nullptr;
}

// A medium refused by type or as used, a Cancel answered No and a Cancel
// during the write, each with a fake burner behind the popup.
TEST_F(ImgSendStation, BurnPopupRefusesWrongMediaAndStopsOnlyWhenAsked)
{
    using TDetection = TFakeCDburners::TDetection;
    struct TCase
    {
        const char* name;
        std::vector<TDetection> detections;
        // What the customer does, given the window, the popup and the burner.
        std::function<std::vector<TBurnDriver::TStep>(TMainNavi&, TCtrlPopupCDBurner&, TFakeCDburners&, QString&)> steps;
        bool completed;
        int discs;
    };
    auto boxSays = [](TMainNavi& w, QString& seen) {
        return [&w, &seen] {
            auto box = shownBox(w);
            if (box)
                seen = box->Message();
            return box != nullptr;
        };
    };
    auto press = [](TMainNavi& w, bool first) {
        return [&w, first] {
            auto box = shownBox(w);
            first ? box->ButtonPopUpMsgBox1Click() : box->ButtonPopUpMsgBox2Click();
        };
    };
    const TCase cases[] = {
        {"a CD-R for a DVD, then Retry with a DVD+R",
         {TDetection::Medium("CD-R"), TDetection::Medium("DVD+R")},
         [&](TMainNavi& w, TCtrlPopupCDBurner&, TFakeCDburners&, QString& seen) {
             return std::vector<TBurnDriver::TStep>{{boxSays(w, seen), press(w, true)}};
         },
         true, 1},
        {"a used DVD+R, then Cancel",
         {TDetection::Medium("DVD+R", false)},
         [&](TMainNavi& w, TCtrlPopupCDBurner&, TFakeCDburners&, QString& seen) {
             return std::vector<TBurnDriver::TStep>{{boxSays(w, seen), press(w, false)}};
         },
         false, 0},
        {"Cancel answered No while waiting",
         {TDetection::NoDisc()},
         [&](TMainNavi& w, TCtrlPopupCDBurner& popup, TFakeCDburners& burners, QString& seen) {
             return std::vector<TBurnDriver::TStep>{
                 // A click beside the popup neither closes it nor cancels.
                 {[&] { return burners.State().detected > 2; }, [&] { popup.BackgroundPanel()->Click(); }},
                 {[&] { return burners.State().detected > 4; }, [&] { popup.ButtonCdBurnerCancelClick(); }},
                 {boxSays(w, seen), press(w, false)},
                 {[&] { return !shownBox(w); }, [&] { burners.State().detections = {TDetection{}}; }}};
         },
         true, 1},
        {"Cancel answered Yes during the write",
         {TDetection{}},
         [&](TMainNavi& w, TCtrlPopupCDBurner& popup, TFakeCDburners&, QString& seen) {
             return std::vector<TBurnDriver::TStep>{
                 {[&] { return popup.Prompt()->Text().contains("Burn process"); },
                  [&] { popup.ButtonCdBurnerCancelClick(); }},
                 {boxSays(w, seen), press(w, true)}};
         },
         false, 0},
    };
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    burntOnStation(*w, QStringLiteral("DVD"), {fDir.filePath("p/one.jpg")});
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupCdBurner")));
    ASSERT_NE(panel, nullptr);
    const QString expected[] = {
        "An error occured during burn process\r\nThe inserted media (CD-R) is not of the type expected (DVD).\r\n"
        "Please insert a new blank DVD.",
        "An error occured during burn process\r\nThe inserted DVD is not blank.\r\nPlease insert a new blank DVD.",
        "Do you really want to cancel burning ?",
        "Do you really want to cancel burning ?",
    };
    int i = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFakeCDburners burners;
        burners.State().detections = c.detections;
        burners.State().progress.assign(40, TDataWriterEventArgs{waWritingData, 1, 1, 2});
        burners.State().stepDelay = std::chrono::milliseconds(5);
        auto popup = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(w.get(), panel, burners.Factory());
        QString seen;
        auto steps = c.steps(*w, *popup, burners, seen);
        const size_t stepCount = steps.size();
        TBurnDriver driver(std::move(steps));
        w->popupAdd(popup);
        EXPECT_EQ(driver.Done(), stepCount);
        EXPECT_EQ(seen, expected[i++]);
        EXPECT_EQ(popup->Completed(), c.completed);
        EXPECT_EQ(int(burners.State().discs.size()), c.discs);
        EXPECT_FALSE(popup->Opened());
        // Nothing is left open: a stop shows no error after the close.
        EXPECT_EQ(shownBox(*w), nullptr);
    }
}

// A burn that did not complete fails the sending: back to the recap, the
// order kept and not posted; the customer is told whether the rest of the
// order went out (it did, before the burn: the lab prints are registered).
TEST_F(ImgSendStation, AStoppedBurnFailsTheSending)
{
    const TDefaultTexts& tx = DefaultTexts();
    const struct {
        const char* name;
        bool labPrints;
        const TLangText& told;
    } cases[] = {{"disc only", false, tx.txBurnFailedOrderKept}, {"with lab prints", true, tx.txBurnFailedRestSent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fLab.Server().ClearRequests();
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        TMediaSaveProduct* disc = burntOnStation(*w, QStringLiteral("DVD"), {fDir.filePath("p/one.jpg")});
        // No index printed at the laboratory either.
        disc->MediaSave()->SetLabelIndex(false);
        if (c.labPrints)
            DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach")});
        TFakeCDburners burners;
        burners.State().detections = {TFakeCDburners::TDetection::NoDisc()};
        w->SetCDburnerFactory(burners.Factory());
        const int postedBefore = fLog.Count("status=Order posted !");
        const int stoppedBefore = fLog.Count("direct burn not completed");
        w->goWorkflowStep(wsImgSend, false, false);
        auto* ok = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonPopupPwdImPBorneOK")));
        auto* edit = dynamic_cast<TEdit*>(w->FindComponent(QStringLiteral("EditPassWordImpBorne")));
        auto* codePanel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupWaitForCode")));
        auto* cancel = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonCdBurnerCancel")));
        ASSERT_TRUE(ok && edit && codePanel && cancel);
        ASSERT_TRUE(PumpUntil(*w, [&] { return codePanel->Visible(); })) << qPrintable(fLog.Text());
        edit->SetText(QStringLiteral("1234"));
        TBurnDriver driver({{[&] { return burners.State().detected > 2; }, [&] { cancel->Click(); }},
                            {[&] { return shownBox(*w) != nullptr; }, [&] { shownBox(*w)->ButtonPopUpMsgBox1Click(); }}});
        ok->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("direct burn not completed") > stoppedBefore; }))
            << qPrintable(fLog.Text());
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOrderRecap && w->MsgBox() != nullptr; }))
            << qPrintable(fLog.Text());
        EXPECT_EQ(w->MsgBox()->Message(), EUser(nullptr, c.told).Message()) << qPrintable(w->MsgBox()->Message());
        EXPECT_EQ(fLog.Count("status=Order posted !"), postedBefore);
        EXPECT_NE(w->GetOrder()->getMediaSaveToBurnOnKiosk(), nullptr) << "the order is kept";
        EXPECT_TRUE(burners.State().discs.empty());
        EXPECT_EQ(requestsFor("PasserCommande"), c.labPrints ? 2 : 1) << "what was sent before the burn";
        w.reset();
        // The next case starts with an order of its own.
        QFile::remove(fCfg->GetFileOrderBackupPath());
    }
}

// The station's prints of an order whose burn is stopped are printed once:
// a retry burns again, and prints nothing again.
TEST_F(ImgSendStation, AStoppedBurnsRetryPrintsNothingAgain)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const TDirectOrder order = directPrintOrder(*w, QStringLiteral("burn-retry"));
    burntOnStation(*w, QStringLiteral("DVD"), {fDir.filePath("p/two.jpg")});
    TFakeCDburners burners;
    burners.State().detections = {TFakeCDburners::TDetection::NoDisc()};
    w->SetCDburnerFactory(burners.Factory());
    TPrinter& printers = TPrinter::Printer();
    auto* ok = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonPopupPwdImPBorneOK")));
    auto* edit = dynamic_cast<TEdit*>(w->FindComponent(QStringLiteral("EditPassWordImpBorne")));
    auto* codePanel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupWaitForCode")));
    auto* cancel = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonCdBurnerCancel")));
    ASSERT_TRUE(ok && edit && codePanel && cancel);
    std::vector<int> printed;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const int before = printers.DocumentsPrinted();
        const int stopped = fLog.Count("direct burn not completed");
        const int detected = burners.State().detected;
        w->goWorkflowStep(wsImgSend, false, false);
        ASSERT_TRUE(PumpUntil(*w, [&] { return codePanel->Visible(); })) << qPrintable(fLog.Text());
        edit->SetText(QStringLiteral("1234"));
        TBurnDriver driver({{[&] { return burners.State().detected > detected + 2; }, [&] { cancel->Click(); }},
                            {[&] { return shownBox(*w) != nullptr; }, [&] { shownBox(*w)->ButtonPopUpMsgBox1Click(); }}});
        ok->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("direct burn not completed") > stopped; })) << qPrintable(fLog.Text());
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOrderRecap && w->IsGuiReady(); }));
        printed.push_back(printers.DocumentsPrinted() - before);
    }
    // First the receipt ahead of the code, the receipt again with the
    // laboratory's numbers and the station's prints; then the receipt alone.
    EXPECT_EQ(printed, (std::vector<int>{3, 1}));
    EXPECT_TRUE(QFileInfo::exists(order.directPdf));
    EXPECT_EQ(fLog.Count("direct prints printed by an earlier attempt"), 1);
    EXPECT_EQ(requestsFor("PasserCommande"), 2) << "the direct prints and the disc, registered once each";
    EXPECT_EQ(fLog.Count("status=Order posted !"), 0);
}

// Without a media-save product, a disc wanted with the prints of a shop that
// burns on the station holds each printed picture once, at the disc's root.
TEST_F(ImgSendStation, BurnPopupBurnsThePrintedPicturesAtTheRoot)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")});
    Photographe2* shop = w->GetWebSvcPhotographer();
    ASSERT_NE(shop, nullptr);
    shop->SetCDburnOnKiosk(true);
    w->GetOrder()->SetCdWanted(true);
    ASSERT_TRUE(w->GetOrder()->HasDirectBurn());
    ASSERT_EQ(w->GetOrder()->getMediaSaveToBurnOnKiosk(), nullptr);
    TFakeCDburners burners;
    // Any medium the burner accepts will do.
    burners.State().detections = {TFakeCDburners::TDetection::Medium(QStringLiteral("CD-R"))};
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupCdBurner")));
    ASSERT_NE(panel, nullptr);
    auto popup = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(w.get(), panel, burners.Factory());
    w->popupAdd(popup);
    EXPECT_TRUE(popup->Completed()) << qPrintable(fLog.Text());
    ASSERT_EQ(burners.State().discs.size(), 1u);
    QStringList names = burners.State().discs[0];
    names.sort();
    EXPECT_EQ(names, QStringList({"beach.jpg", "pier.jpg"}));
}

// Files standing for discs behind the real burner: the recorder's disc is
// whatever a link points to, so a test swaps discs as the staff would.
class TPseudoDiscs
{
public:
    explicit TPseudoDiscs(const QString& folder) : fFolder(folder) {}
    QString Path(const QString& name) const { return QDir(fFolder).filePath(name); }
    void Insert(const QString& target)
    {
        QFile::remove(Path("drive.iso"));
        EXPECT_TRUE(QFile::link(target, Path("drive.iso")));
    }
    TCtrlPopupCDBurner::TBurnerFactory Factory(qint64 capacity) const
    {
        return [spec = TRecorderSpec{"stdio:" + Path("drive.iso"), 0x1b, capacity}] {
            return CDBurner([spec] { return std::vector<TRecorderSpec>{spec}; });
        };
    }
    // A disc that a first burn left holding `files` (path, name on disc).
    void Used(const QString& name, qint64 capacity, const std::vector<std::pair<QString, QString>>& files)
    {
        Insert(Path(name));
        auto b = Factory(capacity)();
        for (const auto& [path, onDisc] : files)
            b->MediaAdd(std::make_shared<TMediaFile>(path, onDisc, QFileInfo(path).size()));
        ASSERT_TRUE(b->DetectMedia());
        ASSERT_EQ(b->Burn(), BurnRes::Ok);
    }
    // The bytes of a session holding `path` alone on a blank disc.
    qint64 Session(const QString& path)
    {
        const QString name = QStringLiteral("measure%1.iso").arg(++fMeasured);
        Used(name, 1 << 30, {{path, QFileInfo(path).fileName()}});
        return QFileInfo(Path(name)).size() - 32 * 2048;
    }
    // Each file of the disc under its Joliet path, and the volume name.
    std::map<QString, QByteArray> ReadBack(const QString& name, QString* volume = nullptr) const
    {
        const QString into = Path(name + ".back");
        QProcess p;
        p.start(QStandardPaths::findExecutable("xorriso"),
                {"-abort_on", "FAILURE", "-joliet", "on", "-indev", Path(name), "-pvd_info", "-osirrox", "on", "-extract",
                 "/", into});
        EXPECT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(out);
        for (const QString& line : out.split('\n'))
            if (volume && line.startsWith("Volume Id"))
                *volume = line.section(':', 1).trimmed();
        std::map<QString, QByteArray> files;
        QDirIterator it(into, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files[QDir(into).relativeFilePath(f.fileName())] = f.readAll();
        }
        return files;
    }

private:
    QString fFolder;
    int fMeasured = 0;
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// A copy to media wants a blank disc: one a first burn left holding data is
// refused with the staff's Retry, and the blank one put in its place is burnt.
TEST_F(ImgSendStation, BurnPopupOnAPseudoDriveRefusesAUsedDiscForACopyToMedia)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("xorriso").isEmpty()) << "scripts/setup.sh installs xorriso";
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const QString picture = fDir.filePath("p/one.jpg");
    burntOnStation(*w, QStringLiteral("DVD"), {picture});
    TPseudoDiscs discs(fDir.filePath("discs"));
    QDir().mkpath(discs.Path(""));
    const qint64 capacity = 4 << 20;
    discs.Used("used.iso", capacity, {{picture, "earlier.jpg"}});
    const qint64 usedSize = QFileInfo(discs.Path("used.iso")).size();
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupCdBurner")));
    ASSERT_NE(panel, nullptr);
    auto popup = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(w.get(), panel, discs.Factory(capacity));
    QString seen;
    TBurnDriver driver({{[&] {
                             auto box = shownBox(*w);
                             if (box)
                                 seen = box->Message();
                             return box != nullptr;
                         },
                         [&] {
                             discs.Insert(discs.Path("blank.iso"));
                             shownBox(*w)->ButtonPopUpMsgBox1Click();
                         }}});
    w->popupAdd(popup);
    EXPECT_EQ(driver.Done(), 1u);
    EXPECT_EQ(seen, "An error occured during burn process\r\nThe inserted DVD is not blank.\r\nPlease insert a new blank DVD.");
    EXPECT_TRUE(popup->Completed()) << qPrintable(fLog.Text());
    EXPECT_EQ(QFileInfo(discs.Path("used.iso")).size(), usedSize) << "the used disc is left as it was";
    const auto back = discs.ReadBack("blank.iso");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.at("DCIM/100VANDR/one.jpg"), fileBytes(picture));
    EXPECT_EQ(popup->Outcome().discsBurnt, 1);
    EXPECT_EQ(popup->Outcome().discsTotal, 1);
    EXPECT_TRUE(popup->Outcome().left.isEmpty());
}

// The disc of a print order takes any disc it can write: one holding data is
// grown by a session that keeps its files; one without room is passed over
// for a blank disc; a write that fails says which discs are made and what is
// left, and the retry burns only that, under the next disc's label.
TEST_F(ImgSendStation, BurnPopupOnPseudoDrivesGrowsAsksForABlankDiscAndRetriesOnlyWhatIsLeft)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("xorriso").isEmpty()) << "scripts/setup.sh installs xorriso";
    ASSERT_TRUE(QFileInfo::exists("/dev/full"));
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")});
    w->GetWebSvcPhotographer()->SetCDburnOnKiosk(true);
    w->GetOrder()->SetCdWanted(true);
    ASSERT_EQ(w->GetOrder()->getMediaSaveToBurnOnKiosk(), nullptr);
    const QString beach = fDir.filePath("photos/beach.jpg");
    const QString pier = fDir.filePath("photos/pier.jpg");
    ASSERT_TRUE(QFileInfo::exists(beach) && QFileInfo::exists(pier));
    TPseudoDiscs discs(fDir.filePath("discs"));
    QDir().mkpath(discs.Path(""));
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupCdBurner")));
    ASSERT_NE(panel, nullptr);
    auto cannotWrite = [](TCtrlPopupCDBurner& popup) {
        return popup.Prompt()->Text().startsWith("Impossible to write on this media.\r\nPlease insert a new CD/DVD.");
    };

    // A disc with room: both pictures join what it holds.
    const QString earlier = fDir.filePath("earlier.txt");
    {
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'e'));
    }
    discs.Used("roomy.iso", 8 << 20, {{earlier, "earlier.txt"}});
    auto grown = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(w.get(), panel, discs.Factory(8 << 20));
    w->popupAdd(grown);
    EXPECT_TRUE(grown->Completed()) << qPrintable(fLog.Text());
    auto back = discs.ReadBack("roomy.iso");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.at("earlier.txt"), fileBytes(earlier));
    EXPECT_EQ(back.at("beach.jpg"), fileBytes(beach));
    EXPECT_EQ(back.at("pier.jpg"), fileBytes(pier));

    // Discs that hold one picture each, the first put in already full.
    const qint64 capacity = 32 * 2048 + std::max(discs.Session(beach), discs.Session(pier));
    discs.Used("full.iso", capacity, {{pier, "pier.jpg"}});
    const qint64 fullSize = QFileInfo(discs.Path("full.iso")).size();
    TSendStages stages;
    stages.Load(fDir.filePath("order.sending"));
    auto popup = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(w.get(), panel, discs.Factory(capacity));
    popup->SetStages(&stages);
    QString failure;
    QString required;
    TBurnDriver driver({
        {[&] { return cannotWrite(*popup); }, [&] { discs.Insert(discs.Path("d1.iso")); }},
        // The count shown while the first disc is written.
        {[&] { return popup->Prompt()->Text().contains("Burn process"); },
         [&] { required = popup->RequiredLabel()->Text(); }},
        {[&] { return QFileInfo(discs.Path("d1.iso")).size() > 0 && cannotWrite(*popup); },
         [&] { discs.Insert("/dev/full"); }},
        {[&] { return shownBox(*w) != nullptr; },
         [&] {
             failure = shownBox(*w)->Message();
             shownBox(*w)->ButtonPopUpMsgBox1Click();
         }},
    });
    w->popupAdd(popup);
    ASSERT_TRUE(PumpUntil(*w, [&] { return driver.Done() == 4; })) << qPrintable(fLog.Text());
    EXPECT_FALSE(popup->Completed());
    EXPECT_EQ(required, "2");
    EXPECT_TRUE(failure.startsWith("An error occured during burn process\r\n")) << qPrintable(failure);
    EXPECT_TRUE(failure.endsWith("\r\nDiscs burnt: 1 of 2.\r\nFiles still to burn: 1.")) << qPrintable(failure);
    EXPECT_EQ(popup->Outcome().discsBurnt, 1);
    EXPECT_EQ(popup->Outcome().discsTotal, 2);
    EXPECT_EQ(popup->Outcome().volumes, QStringList({"KZT 1.2 " + TStationClock::Today().toString("yyyy-M-d")}));
    ASSERT_EQ(popup->Outcome().burnt.size(), 1);
    ASSERT_EQ(popup->Outcome().left.size(), 1);

    // The retry, as the next attempt of the sending reads its stages.
    TSendStages again;
    again.Load(fDir.filePath("order.sending"));
    EXPECT_EQ(again.Burn().discs, 1);
    discs.Insert(discs.Path("d2.iso"));
    auto retry = TCtrlCommonBase::Create<TCtrlPopupCDBurner>(w.get(), panel, discs.Factory(capacity));
    retry->SetStages(&again);
    w->popupAdd(retry);
    EXPECT_TRUE(retry->Completed()) << qPrintable(fLog.Text());
    EXPECT_EQ(retry->Outcome().discsBurnt, 2);
    QString first;
    QString second;
    const auto one = discs.ReadBack("d1.iso", &first);
    const auto two = discs.ReadBack("d2.iso", &second);
    const QString today = TStationClock::Today().toString("yyyy-M-d");
    EXPECT_EQ(first, "KZT 1.2 " + today);
    EXPECT_EQ(second, "KZT 2.2 " + today);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(one.begin()->first, popup->Outcome().burnt.front());
    EXPECT_EQ(two.begin()->first, popup->Outcome().left.front());
    std::map<QString, QByteArray> both(one);
    both.insert(two.begin(), two.end());
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.at("beach.jpg"), fileBytes(beach));
    EXPECT_EQ(both.at("pier.jpg"), fileBytes(pier));
    EXPECT_EQ(QFileInfo(discs.Path("full.iso")).size(), fullSize) << "the full disc is left as it was";
}

TEST(BurnPopup, ShowsMinutesAndSeconds)
{
    const std::pair<int, const char*> cases[] = {{0, "00:00"}, {59, "00:59"}, {75, "01:15"}, {3600, "60:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TCtrlPopupCDBurner::TimeText(seconds), QLatin1String(text)) << seconds;
    EXPECT_EQ(TCtrlPopupCDBurner::WriteActionText(waWritingData), "writing data");
    EXPECT_EQ(TCtrlPopupCDBurner::WriteActionText(42), "??");
}

// The whole road on the station: a kiosk order with a media-save product
// burnt on the station, the staff code typed, the disc burnt onto a file
// standing for a DVD+R, read back by another program, the order sent.
TEST_F(ImgSendStation, DirectBurnOnAPseudoDriveHoldsEveryPicture)
{
    const QString xorriso = QStandardPaths::findExecutable(QStringLiteral("xorriso"));
    ASSERT_FALSE(xorriso.isEmpty()) << "scripts/setup.sh installs xorriso";
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    const QStringList pictures{fDir.filePath("photos/beach.jpg"), fDir.filePath("photos/pier.jpg")};
    burntOnStation(*w, QStringLiteral("DVD"), pictures);
    ASSERT_TRUE(w->GetOrder()->HasDirectBurn());
    const QString disc = fDir.filePath(QStringLiteral("disc.iso"));
    w->SetCDburnerFactory([disc] {
        return CDBurner([disc] { return std::vector<TRecorderSpec>{{QStringLiteral("stdio:") + disc, 0x1b, 64 << 20}}; });
    });
    const int postedBefore = fLog.Count("status=Order posted !");
    w->goWorkflowStep(wsImgSend, false, false);
    auto* ok = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonPopupPwdImPBorneOK")));
    auto* edit = dynamic_cast<TEdit*>(w->FindComponent(QStringLiteral("EditPassWordImpBorne")));
    auto* codePanel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupWaitForCode")));
    ASSERT_TRUE(ok && edit && codePanel);
    ASSERT_TRUE(PumpUntil(*w, [&] { return codePanel->Visible(); })) << qPrintable(fLog.Text());
    edit->SetText(QStringLiteral("1234"));
    ok->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("status=Order posted !") > postedBefore || fLog.Count("Error !") > 0; }))
        << qPrintable(fLog.Text());
    EXPECT_EQ(fLog.Count("status=Order posted !"), postedBefore + 1) << qPrintable(fLog.Text());
    EXPECT_EQ(fLog.Count("direct burn not completed"), 0);

    QProcess p;
    const QString back = fDir.filePath(QStringLiteral("back"));
    p.start(xorriso, {"-abort_on", "FAILURE", "-joliet", "on", "-indev", disc, "-osirrox", "on", "-extract", "/", back});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const QString& picture : pictures) {
        QFile original(picture);
        QFile burnt(QDir(back).filePath("DCIM/100VANDR/" + QFileInfo(picture).fileName()));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        ASSERT_TRUE(burnt.open(QIODevice::ReadOnly)) << qPrintable(burnt.fileName());
        EXPECT_EQ(burnt.readAll(), original.readAll());
    }
}

TEST_F(ImgSendStation, AKioskKeepingItsOrdersOnTheStationWritesThemThere)
{
    for (const char mode : {'L', 'O'}) {
        SCOPED_TRACE(std::string(1, mode));
        fLab.Shop().SetKioskMode(TLabSimFixture::kShopKioskId, mode);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        ASSERT_EQ(int(w->KVConnectionMode()), mode == 'L' ? int(kcm_kioskLocal) : int(kcm_kioskOffline));
        const int posted = fLog.Count("status=Order posted !");
        const size_t requests = fLab.Server().Requests().size();
        DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")});
        w->goWorkflowStep(wsImgSend, false, false);
        ASSERT_TRUE(PumpUntil(*w, [&] {
            return fLog.Count("status=Order posted !") > posted && w->IsGuiReady() && w->WorkflowStep() != wsImgSend;
        })) << qPrintable(fLog.Text());
        EXPECT_EQ(fLog.Count("Testing http transfer"), 0) << "no connection test";
        for (size_t i = requests; i < fLab.Server().Requests().size(); ++i) {
            const auto& r = fLab.Server().Requests()[i];
            EXPECT_NE(r.operation, "PasserCommande");
            EXPECT_NE(r.operation, "PUT");
        }
        if (mode == 'L') {
            const QString root = fCfg->CalcLocalOrdersPath();
            const QStringList files = filesUnder(QDir(root).filePath(QStringLiteral("Ready")));
            ASSERT_EQ(files.size(), 3) << qPrintable(files.join(QLatin1Char('\n')));
            const QString number = files.front().section(QLatin1Char('/'), 0, 0);
            EXPECT_EQ(files.filter(number + QStringLiteral("/DATA/order.xml")).size(), 1) << "its final name";
            EXPECT_EQ(files.filter(QRegularExpression(QStringLiteral("^") + number + QStringLiteral("/IMAGE/[^/]+\\.jpg$"))).size(), 2);
        } else {
            const QStringList packages = QDir(w->KioskOfflinePath()).entryList({QStringLiteral("Order*.kwz")}, QDir::Files);
            ASSERT_EQ(packages.size(), 1) << qPrintable(w->KioskOfflinePath());
            bool deflated = false;
            QStringList entries = packageEntries(QDir(w->KioskOfflinePath()).filePath(packages.front()), &deflated);
            entries.sort();
            ASSERT_EQ(entries.size(), 3) << qPrintable(entries.join(QLatin1Char('\n')));
            EXPECT_EQ(entries.front(), QStringLiteral("DATA/order.xml"));
            EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral("^IMAGE/[^/]+\\.jpg$"))).size(), 2);
            EXPECT_TRUE(deflated);
        }
    }
}

} // namespace

namespace {

enum TCase { Posted, Saved, ServiceGone, AccountMoved };

// Alice at home: her own customer account, online, paying by card; one
// station per case (an order left behind is offered again at the start).
class ImgSendHome : public ImgSendStation, public testing::WithParamInterface<TCase>
{
protected:
    void SetUp() override
    {
        ImgSendStation::SetUp();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kConsumerLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kConsumerPassword));
        fCfg->SetKVuseMode(Std);
    }
};

TEST_P(ImgSendHome, TheAccountsOrderIsPostedSavedOrRefused)
{
    {
        const TCase c = GetParam();
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_userOnline));
        const int posted = fLog.Count("status=Order posted !");
        const int saved = fLog.Count("status=Order saved !");
        const int asked = requestsFor("GetKZTconsumerByLogin");
        const int registered = requestsFor("PasserCommande");
        const int paymentsAsked = fLog.Count("no payment popup");
        const int refused = fLog.Count("web service or http transfer not available");
        DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")});
        const QString drive = fDir.filePath(QStringLiteral("drive%1").arg(int(c)));
        if (c == Saved) {
            QDir().mkpath(drive);
            w->GetOrder()->SetsendType(stSave);
            w->GetOrder()->SetSendSavePath(drive);
        }
        // The account's warning of the connection (no payment page set up
        // for this shop) is read first.
        if (TCtrlPopupMsgBox* box = w->MsgBox())
            box->ButtonPopUpMsgBox1Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); }));
        if (c == AccountMoved)
            fLab.Shop().SetKioskShop(TLabSimFixture::kConsumerId, 99);
        if (c == ServiceGone) {
            TLabSimFault gone;
            gone.operation = "GetKZTconsumerByLogin";
            fLab.Faults().Add(gone);
        }
        w->goWorkflowStep(wsImgSend, false, false);
        ASSERT_TRUE(PumpUntil(*w, [&] {
            return w->IsGuiReady() && w->WorkflowStep() != wsImgSend;
        })) << qPrintable(fLog.Text());
        switch (c) {
        case Posted:
            EXPECT_EQ(fLog.Count("status=Order posted !"), posted + 1);
            EXPECT_EQ(requestsFor("PasserCommande"), registered + 1);
            // A card payer goes on to the payment (no payment page in this
            // window: it says so and the order stays).
            EXPECT_GT(fLog.Count("no payment popup"), paymentsAsked) << qPrintable(fLog.Text());
            break;
        case Saved: {
            EXPECT_EQ(fLog.Count("status=Order saved !"), saved + 1);
            EXPECT_EQ(requestsFor("GetKZTconsumerByLogin"), asked) << "no connection test";
            EXPECT_EQ(requestsFor("PasserCommande"), registered);
            EXPECT_EQ(fLog.Count("no payment popup"), paymentsAsked) << "a saved order is not paid online";
            const QStringList packages = QDir(drive).entryList({QStringLiteral("Order*.kwz")}, QDir::Files);
            ASSERT_EQ(packages.size(), 1);
            bool deflated = false;
            QStringList entries = packageEntries(QDir(drive).filePath(packages.front()), &deflated);
            entries.sort();
            ASSERT_EQ(entries.size(), 3) << qPrintable(entries.join(QLatin1Char('\n')));
            EXPECT_EQ(entries.front(), QStringLiteral("DATA/order.xml"));
            EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral("^IMAGE/[^/]+\\.jpg$"))).size(), 2);
            break;
        }
        case ServiceGone:
        case AccountMoved:
            EXPECT_EQ(fLog.Count("web service or http transfer not available"), refused + 1);
            EXPECT_EQ(fLog.Count("Web service available but consumer account has changed"), c == AccountMoved ? 1 : 0);
            EXPECT_EQ(requestsFor("PasserCommande"), registered) << "nothing sent";
            EXPECT_EQ(int(w->KVConnectionMode()), int(kcm_userOffline));
            EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
            EXPECT_EQ(w->MsgBox()->Message(), EUser(nullptr, DefaultTexts().txServerNotAvailable).Message())
                << qPrintable(w->MsgBox()->Message());
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ImgSendHome, testing::Values(Posted, Saved, ServiceGone, AccountMoved));

} // namespace

namespace {

// A picture of the customer's that is not ready for a while (still being
// read from its medium), or that the memory cannot take some times.
class TFlakyPicture : public TStubPicture
{
public:
    using TStubPicture::TStubPicture;
    void LoadBitmap(TBitmapSurface& surface, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        fault();
        TStubPicture::LoadBitmap(surface, w, h, mode);
    }
    void CopyToFile(const QString& path) override
    {
        fault();
        TStubPicture::CopyToFile(path);
    }

    std::atomic<int> notReady{0};
    std::atomic<int> outOfMemory{0};

private:
    void fault()
    {
        if (notReady > 0) {
            --notReady;
            throw ETaskRetry(QStringLiteral("not ready yet"));
        }
        if (outOfMemory > 0) {
            --outOfMemory;
            throw EImgTooBig(QStringLiteral("too big"));
        }
    }
};

struct TPreparation {
    const char* name;
    int notReady;
    int outOfMemory;
    bool posted;
};

class ImgSendPreparation : public ImgSendStation, public testing::WithParamInterface<TPreparation>
{
};

// Retried while not ready, for a bounded time; one out-of-memory failure
// absorbed by a clean-up, a second one fails the sending.
TEST_P(ImgSendPreparation, APictureNotReadyOrTooBigForTheMemory)
{
    const TPreparation& c = GetParam();
    const auto limit = TCtrlImgSend::ImageWaitLimit();
    TCtrlImgSend::SetImageWaitLimit(std::chrono::milliseconds(1500));
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TTirageProduct* product = DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach")});
    const QString path = DemoSendOrder::WritePicture(fDir.filePath(QStringLiteral("photos/lighthouse.jpg")), 200);
    auto flaky = std::make_unique<TFlakyPicture>(path, path);
    flaky->label = QStringLiteral("lighthouse.jpg");
    flaky->notReady = c.notReady;
    flaky->outOfMemory = c.outOfMemory;
    TFlakyPicture* picture = flaky.get();
    ASSERT_EQ(w->GetOrder()->GlobalImageUsedAdd(flaky.get()), picture);
    (void)flaky.release(); // the order's now
    ASSERT_NE(product->ImageUsedAdd(picture), nullptr);

    w->goWorkflowStep(wsImgSend, false, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady() && w->WorkflowStep() != wsImgSend; }))
        << qPrintable(fLog.Text());
    TCtrlImgSend::SetImageWaitLimit(limit);
    EXPECT_EQ(fLog.Count("status=Order posted !"), c.posted ? 1 : 0) << qPrintable(fLog.Text());
    EXPECT_EQ(requestsFor("PasserCommande"), c.posted ? 1 : 0);
    if (c.notReady > 0 && c.notReady < 100) {
        EXPECT_EQ(fLog.Count("TCtrlImgSend.ImageTransfo: retry"), c.notReady);
    }
    if (c.notReady >= 100) {
        // Told by name, and the web-service queue is free again.
        EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
        EXPECT_TRUE(w->MsgBox()->Message().contains(picture->DebugLabel())) << qPrintable(w->MsgBox()->Message());
        EXPECT_EQ(fLog.Count("not ready in time"), 1);
    }
    if (c.outOfMemory > 1) {
        EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
    }
    // The failed sending's step is freed, even when the way back to the
    // recap cancelled its task and the window closes right away.
    w.reset();
    EXPECT_EQ(fLog.Count("Step stopping : TCtrlImgSend"), 1) << qPrintable(fLog.Text().right(3000));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImgSendPreparation,
                         testing::Values(TPreparation{"RetriedUntilReady", 3, 0, true},
                                         TPreparation{"NeverReady", 1000000, 0, false},
                                         TPreparation{"OneOutOfMemoryAbsorbed", 0, 1, true},
                                         TPreparation{"TwoOutOfMemoryFail", 0, 2, false}),
                         [](const testing::TestParamInfo<TPreparation>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// The second picture's upload fails (each of its tries): the sending stops
// before anything is registered. The next attempt reuses the prepared
// files, asks the server what it holds, sends only the missing pictures and
// registers the lab order once.
TEST_F(ImgSendStation, ARetryAfterAFailedUploadSendsOnlyWhatIsMissing)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")),
                                {QStringLiteral("beach"), QStringLiteral("pier"), QStringLiteral("dune")});
    TLabSimFault first;
    first.kind = TLabSimFaultKind::Stall;
    first.operation = "PUT";
    fLab.Faults().Add(first);
    TLabSimFault refused;
    refused.operation = "PUT";
    refused.times = 3;
    fLab.Faults().Add(refused);
    auto puts = [&] {
        std::vector<std::string> files;
        for (const auto& r : fLab.Server().Requests())
            if (r.operation == "PUT" && r.status == 200)
                files.push_back(r.file);
        return files;
    };

    w->goWorkflowStep(wsImgSend, false, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady() && w->WorkflowStep() == wsOrderRecap; }))
        << qPrintable(fLog.Text());
    EXPECT_EQ(requestsFor("PasserCommande"), 0);
    EXPECT_TRUE(PumpUntil(*w, [&] { return fLog.Count("Step stopping : TCtrlImgSend") == 1; }))
        << "the failed sending's step is freed";
    const auto firstAttempt = puts();
    ASSERT_EQ(firstAttempt.size(), 1u);
    const int prepared = fLog.Count("ProgressSet: cnt=");
    // The customer reads the failure and sends again.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); }));

    w->goWorkflowStep(wsImgSend, false, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("status=Order posted !") > 0 && w->IsGuiReady(); }))
        << qPrintable(fLog.Text());
    EXPECT_GT(fLog.Count("dir exists"), 0) << "the server folder was found and its sizes asked";
    const auto all = puts();
    // The two missing pictures, then the lab order file; the first picture once.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(std::count(all.begin(), all.end(), firstAttempt.front()), 1);
    EXPECT_TRUE(QString::fromStdString(all.back()).endsWith(QStringLiteral("/DATA/order.xml")));
    EXPECT_EQ(requestsFor("PasserCommande"), 1);
    EXPECT_GT(fLog.Count("ProgressSet: cnt="), prepared);
    // The order reset after the sending may leave the step before its task
    // has ended; both steps are freed by the time the window is gone.
    w.reset();
    EXPECT_EQ(fLog.Count("Step stopping : TCtrlImgSend"), 2) << qPrintable(fLog.Text().right(3000));
}

} // namespace

namespace {

// The kiosk account's lab orders as the laboratory holds them.
std::vector<std::unique_ptr<HistoConsoCommande2>> kioskLabOrders(TLabSimFixture& lab)
{
    const auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kShopKioskLogin),
                                   QString::fromLatin1(TLabSimFixture::kShopKioskPassword), QStringLiteral("4.2.0.17"));
    ArrayOfHistoConsoCommande all = lab.Shop().GetConsumerLastOrders(asker.get(), TLabSimFixture::kShopKioskId, 100);
    std::vector<std::unique_ptr<HistoConsoCommande2>> out;
    for (auto& h : all)
        out.push_back(std::move(h));
    return out;
}

// The number of the kiosk account's last lab order.
QString newestLabOrderNumber(TLabSimFixture& lab)
{
    QString number;
    qint32 newest = 0;
    for (const auto& o : kioskLabOrders(lab))
        if (o->Id() > newest) {
            newest = o->Id();
            number = o->Numero();
        }
    return number;
}

class ImgSendResume : public ImgSendStation
{
protected:
    // The sending from the recap, up to its end: posted (true) or back at
    // the recap with the failure told (false, the message read).
    bool sendFromRecap(TMainNavi& w)
    {
        const int posted = fLog.Count("status=Order posted !");
        w.goWorkflowStep(wsImgSend, false, false);
        EXPECT_TRUE(PumpUntil(w, [&] {
            return fLog.Count("status=Order posted !") > posted ||
                   (w.IsGuiReady() && w.WorkflowStep() == wsOrderRecap && w.MsgBox() != nullptr);
        })) << qPrintable(fLog.Text());
        if (fLog.Count("status=Order posted !") > posted) {
            EXPECT_TRUE(PumpUntil(w, [&] { return w.IsGuiReady() && w.WorkflowStep() != wsImgSend; }));
            return true;
        }
        fFailure = w.MsgBox()->Message();
        w.MsgBox()->ButtonPopUpMsgBox1Click();
        EXPECT_TRUE(PumpUntil(w, [&] { return w.MsgBox() == nullptr && w.IsGuiReady(); }));
        return false;
    }

    // The one lab order of the kiosk: registered once, validated, its two
    // pictures and its lab order file naming them in the folder of its
    // number; `pictures` files in that folder in all.
    void expectOneCompleteLabOrder(int pictures = 2)
    {
        const auto orders = kioskLabOrders(fLab);
        ASSERT_EQ(orders.size(), 1u) << qPrintable(fLog.Text().right(6000));
        const QString number = orders.front()->Numero();
        EXPECT_EQ(orders.front()->Statut(), HistoConsoCommande_StatutCommande::Recue) << "validated";
        const QStringList xml = onServer(QStringLiteral("/DATA/order.xml"));
        ASSERT_EQ(xml.size(), 1) << qPrintable(xml.join(QLatin1Char('\n')));
        EXPECT_TRUE(xml.front().endsWith(number + QStringLiteral("/DATA/order.xml"))) << qPrintable(xml.front());
        const QStringList files = onServer(QStringLiteral(".jpg"));
        ASSERT_EQ(files.size(), pictures) << qPrintable(files.join(QLatin1Char('\n')));
        const QByteArray labOrderFile = TAppTools::LoadByteArrayFromFile(xml.front());
        int named = 0;
        for (const QString& p : files) {
            EXPECT_EQ(QFileInfo(QFileInfo(p).absolutePath()).fileName(), number) << qPrintable(p);
            named += labOrderFile.contains(QFileInfo(p).fileName().toUtf8()) ? 1 : 0;
        }
        EXPECT_EQ(named, 2) << "the lab order file names its two pictures";
    }

    QString fFailure;
};

struct TResumeCase {
    const char* name;
    TLabSimFaultKind kind;
    const char* operation;
    int times;
    // What the retry logs of the earlier attempt.
    const char* resumedBy;
    int registrations; // PasserCommande requests in all
};

class ImgSendFaults : public ImgSendResume, public testing::WithParamInterface<TResumeCase>
{
};

// A fault at one laboratory call of a kiosk's lab prints: the sending fails
// and says so, the retry resumes where it stopped; the laboratory holds one
// complete lab order.
TEST_P(ImgSendFaults, TheRetryResumesWhereTheSendingStopped)
{
    const TResumeCase& c = GetParam();
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")});
    TLabSimFault fault;
    fault.kind = c.kind;
    fault.operation = c.operation;
    fault.times = c.times;
    fLab.Faults().Add(fault);

    ASSERT_FALSE(sendFromRecap(*w)) << "the fault must fail the sending";
    EXPECT_FALSE(fFailure.isEmpty());
    EXPECT_EQ(fLog.Count("status=Order posted !"), 0);
    EXPECT_EQ(fLab.Faults().Pending(), 0u) << "the fault was met";

    ASSERT_TRUE(sendFromRecap(*w)) << qPrintable(fFailure);
    EXPECT_EQ(fLog.Count(c.resumedBy), 1) << qPrintable(fLog.Text().right(6000));
    EXPECT_EQ(requestsFor("PasserCommande"), c.registrations);
    expectOneCompleteLabOrder();
    w.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImgSendFaults,
    testing::Values(
        TResumeCase{"RegistrationAnswerCut", TLabSimFaultKind::CutOff, "PasserCommande", 1,
                    "found registered at the laboratory", 1},
        TResumeCase{"RegistrationRefused", TLabSimFaultKind::Answer, "PasserCommande", 1,
                    "never reached the laboratory, sent again", 2},
        TResumeCase{"FolderRenameRefused", TLabSimFaultKind::Answer, "RENAME", 3, "resumed after its stage registered", 1},
        TResumeCase{"FolderRenameAnswerCut", TLabSimFaultKind::CutOff, "RENAME", 1, "already renamed", 1},
        TResumeCase{"ValidationRefused", TLabSimFaultKind::Answer, "ValidateMainOrder", 1, "Normal Prints already sent", 1}),
    [](const testing::TestParamInfo<TResumeCase>& i) { return std::string(i.param.name); });

} // namespace

namespace {

struct TKillCase {
    const char* name;
    const char* operation;
    const char* resumedBy;
    int pictures;
};

class ImgSendKill : public ImgSendResume, public testing::WithParamInterface<TKillCase>
{
};

// The station goes (its window and all it held in memory) while a
// laboratory call is under way; the laboratory ends that call. Started
// again, the station reloads the order's backup and the resend leaves one
// complete lab order at the laboratory.
TEST_P(ImgSendKill, ARestartedStationResendsWithoutASecondRegistration)
{
    const TKillCase& c = GetParam();
    QString stages;
    {
        auto w = Connected();
        stages = w->SendStagesPath();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")},
                                    true);
        // The automatic backup, as its timer makes it.
        w->orderChanged();
        w->OnBackupAuto(false);
        ASSERT_TRUE(QFileInfo::exists(fCfg->GetFileOrderBackupPath()));
        TLabSimFault stall;
        stall.kind = TLabSimFaultKind::Stall;
        stall.operation = c.operation;
        stall.stallMs = 1500;
        fLab.Faults().Add(stall);
        w->goWorkflowStep(wsImgSend, false, false);
        ASSERT_TRUE(PumpUntil(*w, [&] { return fLab.Faults().Pending() == 0; })) << qPrintable(fLog.Text());
    }
    EXPECT_TRUE(QFileInfo::exists(stages)) << qPrintable(fLog.Text().right(5000));
    // The call the station left ends at the laboratory all the same.
    for (int i = 0; i < 100 && requestsFor(c.operation) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GT(requestsFor(c.operation), 0);
    const int before = fLog.Count("status=Order posted !");
    EXPECT_EQ(before, 0);

    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->GetOrder() && w->GetOrder()->GetFirstLabPrintProduct(); }))
        << "the order's backup reloaded";
    ASSERT_TRUE(sendFromRecap(*w)) << qPrintable(fFailure) << qPrintable(fLog.Text().right(6000));
    EXPECT_EQ(fLog.Count(c.resumedBy), 1) << qPrintable(fLog.Text().right(6000));
    EXPECT_EQ(requestsFor("PasserCommande"), 1);
    expectOneCompleteLabOrder(c.pictures);
    // The sent order is archived and a new one starts: its stages go.
    EXPECT_TRUE(PumpUntil(*w, [&] { return !QFileInfo::exists(stages); }));
    w.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImgSendKill,
    // A restarted station prepares its pictures again under new names: the
    // one whose upload the restart cut, in the folder the first station kept,
    // takes its new name, and the folder holds only what the lab order file
    // names.
    testing::Values(TKillCase{"DuringTheUpload", "PUT", "uploaded by an earlier attempt as", 2},
                    TKillCase{"DuringTheRegistration", "PasserCommande", "found registered at the laboratory", 2},
                    TKillCase{"DuringTheValidation", "ValidateMainOrder", "registered by an earlier attempt", 2}),
    [](const testing::TestParamInfo<TKillCase>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// The last steps of a sending fail: the sending says so and never reports
// the order as posted. Here the final rename of a local order folder meets a
// lab order file already final beside the temporary one (nothing is
// overwritten); below, the laboratory refuses the validation of the whole
// order.
TEST_F(ImgSendResume, AFinalRenameMeetingAFinalFileFailsTheSending)
{
    {
        fLab.Shop().SetKioskMode(TLabSimFixture::kShopKioskId, 'L');
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_kioskLocal));
        Tirage2* format = DemoSendOrder::LabFormat(*w);
        DemoSendOrder::AddPrints(*w, format, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach")});
        auto receipt = std::make_unique<TReceipt>(w.get());
        TProductPrice price;
        receipt->AddItem(format, QStringLiteral("beach"), price, 1);
        ASSERT_NE(receipt->getPrintOrder(), nullptr);
        receipt->getPrintOrder()->Setnumber(QStringLiteral("4711"));
        w->GetOrder()->SetsendReceipt(std::move(receipt));
        const QString data = QDir(fCfg->CalcLocalOrdersPath()).filePath(QStringLiteral("Ready/4711/DATA"));
        QDir().mkpath(data);
        TAppTools::WriteByteArrayToFile(QByteArray("<earlier/>"), QDir(data).filePath(QStringLiteral("order.xml")));

        EXPECT_FALSE(sendFromRecap(*w));
        EXPECT_EQ(fLog.Count("status=Order posted !"), 0);
        EXPECT_EQ(fLog.Count("TCtrlImgSend.SendOrdersEnd"), 1) << qPrintable(fLog.Text().right(4000));
        EXPECT_EQ(TAppTools::LoadByteArrayFromFile(QDir(data).filePath(QStringLiteral("order.xml"))),
                  QByteArray("<earlier/>"));
        EXPECT_TRUE(QFileInfo::exists(QDir(data).filePath(QStringLiteral("order.tmp"))));
        w.reset();
    }
}

TEST_F(ImgSendResume, ARefusedValidationFailsTheSending)
{
    {
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        ASSERT_EQ(int(w->KVConnectionMode()), int(kcm_kioskOnline));
        DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("pier")});
        TLabSimFault refused;
        refused.operation = "ValidateMainOrder";
        fLab.Faults().Add(refused);
        const int ends = fLog.Count("TCtrlImgSend.SendOrdersEnd");
        EXPECT_FALSE(sendFromRecap(*w));
        EXPECT_EQ(fLog.Count("status=Order posted !"), 0);
        EXPECT_EQ(fLog.Count("TCtrlImgSend.SendOrdersEnd"), ends + 1) << qPrintable(fLog.Text().right(4000));
        EXPECT_EQ(requestsFor("ValidateMainOrder"), 1);
        EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
        w.reset();
    }
}

// A registration whose answer was lost while the account's history cannot
// be read either is held for the staff. Their code releases it: the station
// looks at the laboratory again and goes on; when it still cannot tell, the
// staff answer whether it is sent again, and "no" keeps it held.
TEST_F(ImgSendResume, AHeldRegistrationIsReleasedByTheStaff)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach"), QStringLiteral("pier")});
    TLabSimFault cut;
    cut.kind = TLabSimFaultKind::CutOff;
    cut.operation = "PasserCommande";
    fLab.Faults().Add(cut);
    ASSERT_FALSE(sendFromRecap(*w));
    ASSERT_EQ(fLab.Faults().Pending(), 0u);

    auto* ok = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonPopupPwdImPBorneOK")));
    auto* edit = dynamic_cast<TEdit*>(w->FindComponent(QStringLiteral("EditPassWordImpBorne")));
    auto* panel = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("PanelPopupWaitForCode")));
    ASSERT_TRUE(ok && edit && panel);
    // Each attempt below: the history unreadable, then the code given.
    auto released = [&](int unreadable) {
        TLabSimFault history;
        history.operation = "GetConsumerLastOrders";
        history.times = unreadable;
        fLab.Faults().Add(history);
        const int asked = fLog.Count("status=Waiting photographer release...");
        w->goWorkflowStep(wsImgSend, false, false);
        EXPECT_TRUE(PumpUntil(*w, [&] { return panel->ParentedVisible() && w->IsGuiReady(); })) << qPrintable(fLog.Text());
        EXPECT_EQ(fLog.Count("status=Waiting photographer release..."), asked + 1);
        edit->SetText(QStringLiteral("1234"));
        ok->Click();
    };

    released(2);
    // Still not told: the staff keep it held.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr && w->IsGuiReady(); })) << qPrintable(fLog.Text());
    EXPECT_EQ(w->MsgBox()->Message(), DefaultTexts().txSendingHeldRelease.Text());
    w->MsgBox()->ButtonPopUpMsgBox2Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr && w->WorkflowStep() == wsOrderRecap && w->IsGuiReady(); }));
    EXPECT_EQ(w->MsgBox()->Message(), EUser(nullptr, DefaultTexts().txSendingHeldForStaff).Message());
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); }));
    EXPECT_EQ(fLab.Faults().Pending(), 0u);

    // The history read once the code is given: found, and sent on.
    released(1);
    ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("status=Order posted !") > 0 || w->MsgBox() != nullptr; }))
        << qPrintable(fLog.Text());
    EXPECT_EQ(fLog.Count("status=Order posted !"), 1) << qPrintable(fLog.Text().right(6000));
    EXPECT_EQ(fLog.Count("found registered at the laboratory"), 1);
    EXPECT_EQ(requestsFor("PasserCommande"), 1);
    expectOneCompleteLabOrder();
    w.reset();
}

// Lab prints and prints made on the station in one order (the shop asks no
// staff code): two lab orders, the station's last, the copy of its lab order
// file in its local folder.
TEST_F(ImgSendStation, LabAndDirectPrintsInOneOrder)
{
    fCfg->SetDirectPrintStaffCode(QString());
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->GetWebSvcPhotographer()->SetPasswordForImprimanteBorne(QStringLiteral("*"));
    const TDirectOrder order = directPrintOrder(*w, QStringLiteral("both"));
    DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("pier"), QStringLiteral("dune")});
    ASSERT_NE(w->GetOrder()->GetFirstLabPrintProduct(), nullptr);
    w->goWorkflowStep(wsImgSend, false, false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("status=Order posted !") > 0 || fLog.Count("Error !") > 0; }))
        << qPrintable(fLog.Text());
    ASSERT_EQ(fLog.Count("status=Order posted !"), 1) << qPrintable(fLog.Text());
    EXPECT_EQ(requestsFor("PasserCommande"), 2);
    const QString text = fLog.Text();
    const auto normal = text.indexOf(QStringLiteral("ENDING Normal Prints"));
    const auto direct = text.indexOf(QStringLiteral("ENDING Direct Prints"));
    ASSERT_GE(normal, 0);
    EXPECT_GT(direct, normal) << "the station's prints last";
    EXPECT_TRUE(QFileInfo::exists(order.directPdf));
    const QStringList local = filesUnder(QDir(fCfg->CalcLocalOrdersPath()).filePath(QStringLiteral("Ready")));
    EXPECT_EQ(local.filter(QRegularExpression(QStringLiteral("^[^/]+/DATA/order\\.xml$"))).size(), 1)
        << qPrintable(local.join(QLatin1Char('\n')));
    // The lab prints' pictures went to the laboratory, in their lab order's folder.
    EXPECT_EQ(onServer(QStringLiteral("/DATA/order.xml")).size(), 1);
    EXPECT_EQ(onServer(QStringLiteral(".jpg")).size(), 2);
    w.reset();
}

} // namespace

namespace {

// A card or a photo book of one page and one picture frame, bordered plain
// or with a clip-art: only a clip-art border is a picture of its own, sent
// beside the frame's; the laboratory's folder holds exactly what the lab
// order file names.
TEST_F(ImgSendStation, DesignedProductsSendABorderPictureOnlyForAClipartBorder)
{
    const struct {
        const char* name;
        bool book;
        bool clipart;
        QStringList extensions;
    } cases[] = {
        {"card, plain border", false, false, {"jpg"}},
        {"card, clip-art border", false, true, {"jpg", "png"}},
        {"book, plain border", true, false, {"jpg"}},
    };
    QImage clipartPicture(30, 30, QImage::Format_ARGB32);
    clipartPicture.fill(QColor(200, 0, 0, 160));
    TStubPicture clipart(QStringLiteral("clip.png"), clipartPicture);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KZTtemplateVandrel2 model;
        FondAlbum2 background;
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        TPrintOrder* order = w->GetOrder();
        // The shop's first card and first photo book.
        ASSERT_GT(w->GetWebSvcTemplateProducts()->Count(), 0);
        ASSERT_GT(w->GetWebSvcAlbumProducts()->Count(), 0);
        auto* cardFormat = dynamic_cast<Tirage2*>(w->GetWebSvcTemplateProducts()->Items(0));
        auto* book = dynamic_cast<AlbumPhotographe2*>(w->GetWebSvcAlbumProducts()->Items(0));
        ASSERT_TRUE(cardFormat && book);
        model.SetId(3001);
        background.SetId(901);

        std::unique_ptr<TCustomizedPageBase> page;
        TTemplateProduct* card = nullptr;
        TAlbumProduct* album = nullptr;
        if (c.book) {
            album = order->AlbumProductAdd(book, 1);
            auto p = std::make_unique<TCustomizedAlbumPage>(album, w.get(), 1);
            p->SetBgAlbum(&background);
            page = std::move(p);
        } else {
            card = order->TemplateProductAdd(cardFormat, 1);
            page = std::make_unique<TCustomizedPage>(card, w.get(), &model, nullptr, nullptr, 1, nullptr);
        }
        auto frame = std::make_unique<TCustomizedFrame>(page.get());
        frame->SetTypeFrame(TTypeFrame::FrameUser);
        frame->SetPositionX(10);
        frame->SetPositionY(10);
        frame->SetWidth(60);
        frame->SetHeight(40);
        const QString path = DemoSendOrder::WritePicture(fDir.filePath(QStringLiteral("photos/beach.jpg")), 90);
        auto img = std::make_unique<TOrderImageFile>(path, path);
        TOrderImageBase* used = order->GlobalImageUsedAdd(img.get());
        if (used == img.get())
            (void)img.release();
        frame->SetImage(used);
        auto border = std::make_unique<TFrameBorder>(frame.get(), nullptr, nullptr);
        border->SetBorderAlphaColor(0xFF202020);
        if (c.clipart) {
            auto cf = std::make_unique<TClipartFrame>();
            cf->SetImage(&clipart);
            for (auto set : {&TClipartFrame::SetBorderLeft, &TClipartFrame::SetBorderTop, &TClipartFrame::SetBorderRight,
                             &TClipartFrame::SetBorderBottom})
                ((*cf).*set)(10);
            cf->SetDpiX(254);
            cf->SetDpiY(254);
            border->SetClipartFrame(std::move(cf));
        } else {
            border->SetBorderThickness(5);
        }
        frame->SetFrameBorder(std::move(border));
        ASSERT_EQ(frame->HasClipartFrame(), c.clipart);
        page->FrameAdd(std::move(frame));
        std::vector<std::unique_ptr<TCustomizedPageBase>> pages;
        pages.push_back(std::move(page));
        if (album)
            album->SetPages(std::move(pages));
        else
            card->SetPages(std::move(pages));

        const size_t before = kioskLabOrders(fLab).size();
        ASSERT_TRUE(postedOnce(*w));
        ASSERT_EQ(kioskLabOrders(fLab).size(), before + 1);
        const QString number = newestLabOrderNumber(fLab);
        const QString folder = QDir(QString::fromStdString(fLab.Root().string())).filePath(number);
        const QByteArray labOrderFile = TAppTools::LoadByteArrayFromFile(QDir(folder).filePath(QStringLiteral("DATA/order.xml")));
        ASSERT_FALSE(labOrderFile.isEmpty()) << qPrintable(folder);
        QStringList extensions;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            extensions << QFileInfo(name).suffix();
            EXPECT_TRUE(labOrderFile.contains(name.toUtf8())) << qPrintable(name) << " is not named by the lab order file";
        }
        extensions.sort();
        EXPECT_EQ(extensions, c.extensions);
        w.reset();
    }
}

} // namespace

namespace {

// Prints made on the station in each kiosk mode, the shop asking no staff
// code: the sending completes, and the receipt's bar codes read as the
// number the order is known by, the laboratory's online, the local folder's
// otherwise. A receipt printer that fails is a warning, ahead of the
// sending as after it: the order goes out.
TEST_F(ImgSendStation, DirectPrintsCompleteInEveryKioskModeWithTheReceiptsNumbers)
{
    const struct {
        const char* name;
        char mode;
        bool receiptFails;
    } cases[] = {{"online", 'I', false}, {"local", 'L', false}, {"offline", 'O', false}, {"receiptfails", 'I', true}};
    TPrinter& printers = TPrinter::Printer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fLab.Shop().SetKioskMode(TLabSimFixture::kShopKioskId, c.mode);
        fCfg->SetDirectPrintStaffCode(QString());
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        w->GetWebSvcPhotographer()->SetPasswordForImprimanteBorne(QStringLiteral("*"));
        const TDirectOrder order = directPrintOrder(*w, QLatin1String(c.name));
        if (c.receiptFails)
            printers.SetActivePrinter(printers.AddFilePrinter(QStringLiteral("Receipt nowhere"),
                                                              fDir.filePath(QStringLiteral("no/such/folder/receipt.pdf")),
                                                              QPageSize(QPageSize::A6), 150));
        const QDir direct(QDir(fCfg->CalcLocalOrdersPath()).filePath(QStringLiteral("Direct")));
        const QStringList directBefore = direct.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const size_t labBefore = kioskLabOrders(fLab).size();
        const int warned = fLog.Count("TCtrlImgSend: receipt not printed");
        QStringList told;
        ASSERT_TRUE(postedOnce(*w, &told));
        EXPECT_TRUE(QFileInfo::exists(order.directPdf)) << "printed on the station";

        QStringList copies = direct.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& d : directBefore)
            copies.removeAll(d);
        ASSERT_EQ(copies.size(), 1) << "the station's copies in a folder of their own";
        const QString local = copies.front();
        const QString ready = QDir(fCfg->CalcLocalOrdersPath()).filePath(QStringLiteral("Ready/") + local);
        QString expected = local;
        if (c.mode == 'I') {
            ASSERT_EQ(kioskLabOrders(fLab).size(), labBefore + 1);
            expected = newestLabOrderNumber(fLab);
        } else {
            EXPECT_EQ(kioskLabOrders(fLab).size(), labBefore) << "nothing registered";
        }
        if (c.mode == 'O') {
            EXPECT_FALSE(QFileInfo::exists(ready)) << "the lab order file is in the package, not in the folders the companion takes";
            const QStringList packages = QDir(w->KioskOfflinePath()).entryList({QStringLiteral("Order*.kwz")}, QDir::Files);
            ASSERT_EQ(packages.size(), 1);
            bool deflated = false;
            EXPECT_EQ(packageEntries(QDir(w->KioskOfflinePath()).filePath(packages.front()), &deflated),
                      QStringList{QStringLiteral("DATA/order.xml")});
        } else {
            EXPECT_TRUE(QFileInfo::exists(ready + QStringLiteral("/DATA/order.xml"))) << qPrintable(ready);
        }

        if (c.receiptFails) {
            EXPECT_EQ(fLog.Count("TCtrlImgSend: receipt not printed"), warned + 2) << "ahead of the sending and after it";
            EXPECT_EQ(told, QStringList({DefaultTexts().txReceiptNotPrintedAhead.Text(), DefaultTexts().txReceiptNotPrinted.Text()}));
            EXPECT_FALSE(QFileInfo::exists(order.receiptPdf));
        } else {
            EXPECT_EQ(fLog.Count("TCtrlImgSend: receipt not printed"), warned);
            EXPECT_TRUE(told.isEmpty()) << qPrintable(told.join(QLatin1Char('|')));
            QStringList decoded;
            for (const QString& png : ScanTools::PdfToPngs(order.receiptPdf, fDir.filePath(QStringLiteral("scan-%1").arg(QLatin1String(c.name))), 203))
                decoded << ScanTools::DecodeCode128(png);
            // Bar codes carry order numbers in upper case.
            EXPECT_EQ(decoded, QStringList{expected.toUpper()}) << "the receipt's bar code";
        }
        w.reset();
    }
}

} // namespace

namespace {

// A laboratory that takes the sending's call and says nothing: the customer
// sees the wait count down beside a Cancel button. At the end of the wait,
// or at Cancel, the sending stops and the customer is back on the recap
// with the order kept, nothing registered; the laboratory answering again,
// the same order goes out once.
TEST_F(ImgSendStation, ASilentLaboratoryIsGivenUpOrCancelledWithTheOrderKept)
{
    struct TRestore {
        ~TRestore() { TCtrlImgSend::SetLabSilenceLimit(std::chrono::seconds(60)); }
    } restore;
    const struct {
        const char* name;
        std::chrono::milliseconds limit;
        bool cancel;
    } cases[] = {{"given up", std::chrono::seconds(3), false}, {"cancelled", std::chrono::minutes(10), true}};
    const QString counting = DefaultTexts().txLabNotAnswering.Text().section(QLatin1Char('\n'), 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fLab.Server().ClearRequests();
        TCtrlImgSend::SetLabSilenceLimit(c.limit);
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        DemoSendOrder::AddLabPrints(*w, fDir.filePath(QStringLiteral("photos")), {QStringLiteral("beach")});
        auto* cancel = dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("ButtonSendImgCancel")));
        auto* info = dynamic_cast<TLabel*>(w->FindComponent(QStringLiteral("LabelMainInfoSendImg")));
        ASSERT_TRUE(cancel && info);
        // The sending's first call: its test of the file transfer.
        TLabSimFault silent;
        silent.kind = TLabSimFaultKind::Stall;
        silent.operation = "LIST";
        silent.stallMs = 10 * 60 * 1000;
        fLab.Faults().Add(silent);

        w->goWorkflowStep(wsImgSend, false, false);
        QStringList seen;
        ASSERT_TRUE(PumpUntil(*w, [&] {
            if (cancel->ParentedVisible() && info->Text().startsWith(counting) && !seen.contains(info->Text()))
                seen << info->Text();
            return c.cancel ? !seen.isEmpty() : w->WorkflowStep() == wsOrderRecap && w->MsgBox() != nullptr;
        })) << qPrintable(fLog.Text().right(3000));
        if (c.cancel) {
            cancel->Click();
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOrderRecap && w->IsGuiReady(); }))
                << qPrintable(fLog.Text().right(3000));
            EXPECT_EQ(w->MsgBox(), nullptr) << "the customer's own Cancel is not an error: "
                                            << qPrintable(w->MsgBox() ? w->MsgBox()->Message() : QString());
        } else {
            EXPECT_GE(seen.size(), 2) << "counting down: " << qPrintable(seen.join(QLatin1Char('|')));
            EXPECT_EQ(w->MsgBox()->Message(), EUser(nullptr, DefaultTexts().txLabSilentOrderKept).Message())
                << qPrintable(w->MsgBox()->Message());
            w->MsgBox()->ButtonPopUpMsgBox1Click();
        }
        EXPECT_EQ(requestsFor("PasserCommande"), 0);
        ASSERT_NE(w->GetOrder()->GetFirstLabPrintProduct(), nullptr) << "the order is kept";

        // The laboratory answers again (the silent call's connection is gone).
        fLab.Faults().Clear();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() == nullptr && w->IsGuiReady(); }));
        ASSERT_TRUE(postedOnce(*w));
        EXPECT_EQ(requestsFor("PasserCommande"), 1);
        w.reset();
    }
}

} // namespace
