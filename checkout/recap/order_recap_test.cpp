// The order recap in the real window over the laboratory simulator: the
// demonstration kiosk and the customer account (alice).
#include "checkout/recap/ctrl_order_recap.h"

#include "checkout/checkout_screens.h"
#include "checkout/orderinfo/ctrl_order_infos.h"
#include "checkout/receipt/receipt.h"
#include "checkout/send/ctrl_img_send.h"
#include "checkout/send/testsupport/demo_send_order.h"
#include "foundation/texts/default_texts.h"
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "platform/devices/testsupport/gphoto_leak_suppressions.h"
#include "platform/gui/shapes.h"
#include "platform/gui/timer.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/image.h"
#include "popups/disk/ctrl_popup_save_on_disk.h"
#include "popups/info/info_popups.h"
#include "popups/kiosk/ctrl_popup_calibration.h"
#include "sources/testsupport/picture_fixtures.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/drives/testsupport/fake_mount_table.h"
#include "sources/disk/order_image_file.h"

#include "catalog/shopinfo/shop_common_info.h"
#include "catalog/shopinfo/shop_info.h"

#include "foundation/tools/station_clock.h"
#include "foundation/texts/exceptions.h"
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Base fixture of the recap tests: it registers the steps they walk through, chooses the account
// and brings a connected window to the recap. Tests set the login and the shop's data first,
// because the connection and the opening of the step read them.
class OrderRecap : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        // The step classes are registered after the base set-up and before a test creates its
        // window, so that the workflow can open them.
        RegisterOrderInfosSteps();
        RegisterOrderRecapStep();
        RegisterImgSendStep();
    }
    void TearDown() override
    {
        // Undoes the registrations before the base tear-down, in the reverse order of SetUp, so
        // that no step class stays registered for the next test.
        for (TWorkflowStep s : {wsCustomerDetails, wsOrderInfosAskExpress, wsOrderRecap, wsImgSend})
            UnregisterStepClass(s);
        TStationConnectionTest::TearDown();
    }
    void AsKiosk()
    {
        // The login, the password and the mode belong together and must be set before Connected(),
        // which logs in with them.
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetKVuseMode(Kiosk);
    }
    void AsAlice()
    {
        fCfg->SetKVuseMode(Std);
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kConsumerLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kConsumerPassword));
    }
    template <class T>
    static T* Get(TMainNavi& w, const char* name)
    {
        // The cast gives null both for an unknown name and for a control of another type. Either
        // case throws with the name, so the test fails with a readable reason instead of
        // dereferencing null.
        auto* c = dynamic_cast<T*>(w.FindComponent(QLatin1String(name)));
        if (!c)
            throw std::runtime_error(std::string("no ") + name);
        return c;
    }
    // The window with a lab print in its order, on the recap.
    std::shared_ptr<TCtrlOrderRecap> Recap(TMainNavi& w)
    {
        // Adds a print only to an empty order. A test that has filled its own order keeps exactly
        // that, and a second visit does not add another picture.
        if (w.GetOrder()->IsEmpty())
            DemoSendOrder::AddLabPrints(w, fPictures.path(), {QStringLiteral("beach")});
        // The step opens while events are pumped, not inside this call. The loop below therefore
        // waits until the active step is the recap and the window accepts input again.
        w.goWorkflowStep(wsOrderRecap, false, true);
        std::shared_ptr<TCtrlOrderRecap> step;
        PumpUntil(w, [&] {
            step = std::dynamic_pointer_cast<TCtrlOrderRecap>(w.ActiveStep());
            return step && w.IsGuiReady();
        });
        // Null when the recap never became the active step, which is why callers assert on it
        // before going on.
        return step;
    }
    static TCtrlPopupMsgBox* MsgBox(TMainNavi& w) { return w.MsgBox(); }
    // A press whose failure the window shows, as its exception handler does.
    static void Press(TMainNavi& w, const char* name)
    {
        // Click() runs the handler directly, so a refusal thrown by a check would end the test
        // here. Passing it to ShowEx turns it into the message box that the tests then read.
        try {
            Get<TButton>(w, name)->Click();
        } catch (const std::exception& e) {
            w.ShowEx(e, nullptr);
        }
    }

    // Holds the picture files for the whole test and deletes them with the fixture, since the
    // order refers to them by path.
    QTemporaryDir fPictures;
};

// Which areas and buttons a visit shows, by who orders and what the shop has.
struct TOpeningCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores only.
    const char* name;
    bool kiosk;
    bool terms;
    // What the step must show for the inputs above. In the three rows cguTicked is the opposite of
    // cguShown: a box the customer cannot see is already ticked, so it cannot hold up the order.
    bool kioskLayout, saveOnMedia, cguShown, cguTicked;
};
// The kiosk row has terms and still expects them hidden and ticked, which shows that the kind of
// customer decides before the shop's text does.
const TOpeningCase kOpeningCases[] = {
    {"AccountWithTerms", false, true, false, true, true, false},
    {"AccountWithoutTerms", false, false, false, true, false, true},
    {"Kiosk", true, true, true, false, false, true},
};

class OrderRecapOpening : public OrderRecap, public ::testing::WithParamInterface<TOpeningCase>
{
};

TEST_P(OrderRecapOpening, ShowsTheAreasOfTheKioskOrTheAccount)
{
    const TOpeningCase& c = GetParam();
    if (c.kiosk)
        AsKiosk();
    else
        AsAlice();
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Set after the connection, which supplies the shop's data, and before the recap opens and
    // decides whether to show the terms.
    w->ShopInfo()->Common()->fPhotographerCgu = c.terms ? QStringLiteral("Terms of use") : QString();
    // Starts from the other value on purpose: the stUpload expected below can then only come from
    // the opening of the step.
    w->GetOrder()->SetsendType(stSave);
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(w->GetOrder()->sendType(), stUpload);
    // The cast checks the type as well as the presence: the order must hold a TReceipt, not just
    // some receipt object.
    auto* receipt = dynamic_cast<TReceipt*>(w->GetOrder()->sendReceipt());
    ASSERT_NE(receipt, nullptr) << "a new receipt";
    EXPECT_FALSE(receipt->orderList().empty()) << "filled by the price calculations";
    EXPECT_EQ(Get<TLayout>(*w, "LayoutTopLeftRecapOrderKiosk")->Visible(), c.kioskLayout);
    EXPECT_EQ(Get<TLayout>(*w, "LayoutTopLeftRecapOrderConsumer")->Visible(), !c.kioskLayout);
    EXPECT_EQ(Get<TButton>(*w, "btnSaveOnMedia")->Visible(), c.saveOnMedia);
    EXPECT_EQ(Get<TCheckBox>(*w, "checkBoxCguAccept")->Visible(), c.cguShown);
    EXPECT_EQ(Get<TCheckBox>(*w, "checkBoxCguAccept")->IsChecked(), c.cguTicked);
    // The full page carries Place Order at once; in the narrow sub-steps before the summary the
    // same button reads Next.
    EXPECT_EQ(Get<TButton>(*w, "btnPanelBottomRecapNext")->Text(), DefaultTexts().txPlaceOrder.Text());
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_full);
    // A height above zero shows that the summary area was laid out for the receipt's content.
    EXPECT_GT(Get<TLayout>(*w, "LayoutRecapOrder")->Height(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, OrderRecapOpening, ::testing::ValuesIn(kOpeningCases),
                         [](const ::testing::TestParamInfo<TOpeningCase>& info) { return std::string(info.param.name); });

// Terms not accepted: the message, the blinking while it is open and for
// seven ticks after; no receiving shop: the same on the shop's label.
TEST_F(OrderRecap, ChecksBeforeLeavingTellWhatIsMissingAndBlinkIt)
{
    AsAlice();
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->ShopInfo()->Common()->fPhotographerCgu = QStringLiteral("Terms of use");
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // Without postal delivery no address form has to be filled in, so the press below reaches the
    // checks on the receiving shop and the terms.
    Get<TCheckBox>(*w, "chkPanelOrderRecapConsPostDelivery")->SetIsChecked(false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    Press(*w, "btnPanelBottomRecapNext");
    ASSERT_TRUE(PumpUntil(*w, [&] { return MsgBox(*w) != nullptr; }));
    // Which check fails depends on whether the laboratory offers receiving shops. The terms are
    // not accepted in either branch, so the first branch also shows that the shop is checked
    // before the terms.
    const bool receivingShopShown = Get<TLayout>(*w, "layoutRecapOrderAddressAltShop")->ParentedVisible();
    if (receivingShopShown && w->GetOrder()->AltShopID() <= 0) {
        EXPECT_EQ(step->BlinkField(), TCtrlOrderRecap::tbf_altShop);
        w->popupCloseAll();
    } else {
        EXPECT_EQ(step->BlinkField(), TCtrlOrderRecap::tbf_cgu);
        // The ticks do not count while the message is open.
        for (int i = 0; i < 10; ++i)
            step->blinkTick();
        // Ten ticks have passed and the count is still at its full 7, because the message is open.
        EXPECT_EQ(step->BlinkCount(), TCtrlOrderRecap::kBlinkSteps);
        w->popupCloseAll();
        // The field is read before each tick: it still blinks ahead of the seventh one, and only
        // that tick brings it to tbf_noop, as checked after the loop.
        for (int i = 0; i < TCtrlOrderRecap::kBlinkSteps; ++i) {
            EXPECT_EQ(step->BlinkField(), TCtrlOrderRecap::tbf_cgu) << i;
            step->blinkTick();
        }
        EXPECT_EQ(step->BlinkField(), TCtrlOrderRecap::tbf_noop);
    }
    EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
    // A move forward other than Place Order is refused.
    w->goWorkflowNext(false);
    ASSERT_TRUE(PumpUntil(*w, [&] { return MsgBox(*w) != nullptr; }));
    // The refusal must reach both the log and the customer, so the same text is looked for in the
    // log and in the message box.
    EXPECT_GT(fLog.Count("TCtrlOrderRecap.OnStepNext: unexpected context"), 0) << qPrintable(fLog.Text());
    EXPECT_EQ(MsgBox(*w)->Message(), "TCtrlOrderRecap.OnStepNext: unexpected context");
    EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
    w->popupCloseAll();
}

// The multiple-media question: Cancel stays silently, a second press while
// it is open does nothing, OK goes on.
TEST_F(OrderRecap, TheMediaSaveQuestionWaitsForItsAnswerAndIgnoresASecondPress)
{
    AsKiosk();
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    TMediaSaveList* media = w->GetWebSvcMediaSaveProducts();
    // The test needs at least one media product from the laboratory; without one there would be no
    // copy to charge and no question.
    ASSERT_TRUE(media && !media->IsEmpty());
    auto* medium = dynamic_cast<ProductMediaSave2*>(*media->begin());
    ASSERT_NE(medium, nullptr);
    DemoSendOrder::AddLabPrints(*w, fPictures.path(), {QStringLiteral("beach")});
    // A media copy beside the print of the same picture is what makes the question about multiple
    // storage media appear.
    TMediaSaveProduct* copy = w->GetOrder()->MediaSaveProductAdd(medium, 1);
    const QString path = DemoSendOrder::WritePicture(fPictures.filePath(QStringLiteral("pier.jpg")), 90);
    // Held by a unique_ptr until it is known whether the order takes it.
    auto img = std::make_unique<TOrderImageFile>(path, path);
    // The order may answer with an image it already has instead of the one passed in. Only when it
    // returns the same pointer is ours released to it; otherwise the unique_ptr deletes the spare
    // one.
    TOrderImageBase* used = w->GetOrder()->GlobalImageUsedAdd(img.get());
    if (used == img.get())
        (void)img.release(); // the order's now
    // Uses the pointer the order returned: after a release img is null, and an image the order did
    // not take must not be linked to the copy.
    copy->ImageUsedAdd(used);
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    auto* place = Get<TButton>(*w, "btnPanelBottomRecapNext");
    // Cancel has to come first: it stays on the recap, so the question can be asked again, while
    // OK leaves the step.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const int questions = fLog.Count("stepNextCheck");
        bool answered = false;
        // Answered from inside the wait, as the customer would.
        QTimer::singleShot(100, [&] {
            // Runs from the event loop inside Press, while the handler is still waiting for the
            // answer. That is the only moment at which the flag can be seen true.
            EXPECT_TRUE(step->MediaSaveWarningWait());
            place->Click(); // ignored: no second question
            // One popup in the stack means that the second press did not put another question over
            // the first.
            EXPECT_EQ(w->PopupStack().Count(), 1);
            auto* box = MsgBox(*w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->Message(), DefaultTexts().txMultipleStorageMediaCharge.Text());
            if (ok)
                box->ButtonPopUpMsgBox1Click();
            else
                box->ButtonPopUpMsgBox2Click();
            answered = true;
        });
        Press(*w, "btnPanelBottomRecapNext");
        // Nothing pumps events between Press and this line, so a true value proves that Press
        // itself waited until the question was answered.
        EXPECT_TRUE(answered);
        EXPECT_FALSE(step->MediaSaveWarningWait());
        (void)questions;
        if (!ok) {
            ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
            EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
            // A cancelled question must not be followed by an error message, even after the window
            // has settled.
            EXPECT_EQ(w->PopupStack().Count(), 0) << "Cancel is silent";
        }
    }
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsImgSend; })) << qPrintable(fLog.Text());
    // Drops the test's own reference first, so that it does not keep the step alive beyond its
    // window.
    step.reset();
    w.reset();
}

// Mode 22 with its offline folder missing: the error, nothing leaves the
// recap.
TEST_F(OrderRecap, AKioskOfflineWhoseFolderIsMissingSaysSo)
{
    AsKiosk();
    // The mode is changed in the simulator before the connection, because the station learns it
    // from the laboratory when it connects.
    fLab.Shop().SetKioskMode(TLabSimFixture::kShopKioskId, 'O');
    // The name is only composed and the folder is not created, so the path is valid in form but
    // leads nowhere.
    const QString missing = fDir.filePath(QStringLiteral("no-such-folder"));
    fCfg->SetKioskOffLinePath(missing);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Confirms that the offline mode was really taken over; in another mode the missing folder
    // would prove nothing.
    ASSERT_EQ(w->KVConnectionMode(), kcm_kioskOffline);
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    Press(*w, "btnPanelBottomRecapNext");
    ASSERT_TRUE(PumpUntil(*w, [&] { return MsgBox(*w) != nullptr; }));
    // The message names the configured path in full, so that the folder can be found from the
    // message alone.
    EXPECT_EQ(MsgBox(*w)->Message(), QStringLiteral("Directory %1 not found").arg(missing));
    EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
    w->popupCloseAll();
}

// A picture lost after the cart (its medium gone before its copy): Place
// Order refuses the order with the product and the picture, on the recap,
// and nothing of it goes out.
TEST_F(OrderRecap, PlaceOrderRefusesAnOrderWithAPictureLostSinceTheCart)
{
    AsKiosk();
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Two pictures, so that the one lost is not the only one: the check has to go beyond the first
    // group.
    DemoSendOrder::AddLabPrints(*w, fPictures.path(), {QStringLiteral("beach"), QStringLiteral("dune")});
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    const auto& groups = w->GetOrder()->ImagesSelectionneesTirage();
    // Guards the access to groups[1] below. The reference is to the order's own list, not to a
    // copy.
    ASSERT_EQ(groups.Count(), 2);
    TOrderImageBase* lost = groups[1]->Image();
    // Marks the picture as unreadable without touching its file, as a failed load would; the next
    // line confirms that the order now sees it as invalid.
    lost->onBitmapLoadError(w.get(), EInOutError(QStringLiteral("medium gone")));
    ASSERT_FALSE(lost->IsImageValid());
    // Counted after the recap has opened, so the requests of the connection and the opening are
    // not taken for requests of Place Order.
    const size_t requests = fLab.Server().Requests().size();

    Press(*w, "btnPanelBottomRecapNext");
    ASSERT_TRUE(PumpUntil(*w, [&] { return MsgBox(*w) != nullptr; })) << qPrintable(fLog.Text());
    TTirageProduct* product = w->GetOrder()->GetFirstLabPrintProduct();
    ASSERT_NE(product, nullptr);
    // The text expected is built from the product's and the picture's labels, so a message that
    // names the intact picture would fail.
    EXPECT_EQ(MsgBox(*w)->Message().toStdString(),
              DefaultTexts().txProductInvalidImage.Text({product->ProductLabel(), lost->ImageLabel()}).toStdString());
    w->popupCloseAll();
    // Closing the message is not enough: the window must be ready again before the second press,
    // or that press could be ignored.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
    EXPECT_NE(ActiveTabName(*w), "TabItem_z400sendImg");
    // The same number as before the press means that the check ran before the laboratory was
    // contacted at all.
    EXPECT_EQ(fLab.Server().Requests().size(), requests) << "nothing asked of the laboratory";
    EXPECT_FALSE(w->GetOrder()->IsSentToLabInProgress());

    // The picture back: the same press goes on to the sending.
    lost->onBitmapLoadErrorClear(w.get());
    // Succeeds on the same visit, so the refusal has left no state behind that would block a
    // corrected order.
    Press(*w, "btnPanelBottomRecapNext");
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == "TabItem_z400sendImg"; })) << qPrintable(fLog.Text());
    // A message box ends the wait as well, so a failed sending shows up at once and not after the
    // time limit.
    ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("status=Order posted !") > 0 || MsgBox(*w) != nullptr; }))
        << qPrintable(fLog.Text());
    step.reset();
    w.reset();
}

TEST_F(OrderRecap, ANarrowWindowWalksInformationDeliveryAndSummary)
{
    AsAlice();
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Leaves no terms to accept, so only the date and the delivery can hold up the walk.
    w->ShopInfo()->Common()->fPhotographerCgu = QString();
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // Sets the window's width, waits until the tab control has really taken it, and then hands the
    // step the resize directly. The three calls must keep this order, since the step reads the
    // width from the control.
    const auto resize = [&](float width) {
        w->SetClientSize(int(width), 600);
        PumpUntil(*w, [&] { return w->TabControlMain().Width() == width && w->IsGuiReady(); });
        step->OnStepResize(&w->TabControlMain());
    };
    // 801 and 800 are the two sides of the limit: the first is still the full page, the second
    // starts the sub-steps at the information.
    resize(801);
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_full);
    resize(800);
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_orderInfo);
    EXPECT_EQ(step->TopBarTitle(), DefaultTexts().txCheckoutInformation.Text());
    EXPECT_EQ(Get<TButton>(*w, "btnPanelBottomRecapNext")->Text(), DefaultTexts().txNext.Text());
    EXPECT_FALSE(Get<TGroupBox>(*w, "GroupBoxTopRightRecapOrder")->Visible());
    // A date that does not read stops at the information.
    auto* date = Get<TEdit>(*w, "editPanelOrderRecapConsDate");
    // The field's text is kept as the step wrote it, in the locale's format, so that restoring it
    // gives a date that reads again.
    const QString good = date->Text();
    date->SetText(QStringLiteral("not a date"));
    // True although the sub-step does not change: the press is used up by the refusal, and the
    // workflow must not go on by itself.
    EXPECT_TRUE(step->OnActionNext());
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_orderInfo);
    EXPECT_EQ(Get<TLabel>(*w, "lblPanelOrderRecapConsDate")->StyleLookup(), "lblFieldRequiredStyle");
    date->SetText(good);
    // With collection at the shop there is no address to fill in, so the delivery sub-step can be
    // left without further input.
    Get<TCheckBox>(*w, "chkPanelOrderRecapConsPostDelivery")->SetIsChecked(false);
    // Here the button does what OnActionNext does below; the walk uses both so that each is seen
    // to advance one sub-step.
    Get<TButton>(*w, "btnPanelBottomRecapNext")->Click();
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_orderDelivery);
    EXPECT_EQ(step->TopBarTitle(), DefaultTexts().txCheckoutDelivery.Text());
    EXPECT_TRUE(step->OnActionNext());
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_orderRecap);
    EXPECT_EQ(Get<TButton>(*w, "btnPanelBottomRecapNext")->Text(), DefaultTexts().txPlaceOrder.Text());
    EXPECT_FALSE(step->OnActionNext()) << "the summary's Next is Place Order";
    EXPECT_TRUE(step->OnActionPrevious());
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_orderDelivery);
    // Goes from the delivery back to the information, the first sub-step, from which the next call
    // has nowhere to go inside the step.
    EXPECT_TRUE(step->OnActionPrevious());
    EXPECT_FALSE(step->OnActionPrevious()) << "from the information the workflow goes back";
    // Widening returns to the full page whatever the sub-step was; here it was the information.
    resize(1280);
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_full);
}

// The road of a kiosk order: the cart, the customer details, the express
// choice and the recap; Place Order reaches the sending step.
TEST_F(OrderRecap, RoadFromTheCartThroughTheDetailsExpressAndRecapToTheSending)
{
    AsKiosk();
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    DemoSendOrder::AddLabPrints(*w, fPictures.path(), {QStringLiteral("beach")});
    // What the cart decides once it is built.
    w->setWorkflowStepVisible(wsOrderInfosAskExpress, true);
    // A static call, so it is not tied to a window: it has to come before the details step opens,
    // for the test to start with nothing entered.
    TCtrlCustomerDetails::Reset();
    w->goWorkflowStep(wsShoppingCart, false, true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart && w->IsGuiReady(); }));
    Get<TButton>(*w, "ButtonStepPlaceholderNext")->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsCustomerDetails && w->IsGuiReady(); }));
    // The name alone is not enough: the first press leaves the form open, and the second one, with
    // the phone number filled in, goes on to the express choice.
    Get<TEdit>(*w, "EditCustomerDetailsName")->SetText(QStringLiteral("Ada"));
    Get<TButton>(*w, "ButtonCustomerDetailsPlaceOrder")->Click();
    Get<TEdit>(*w, "EditCustomerDetailsPhone")->SetText(QStringLiteral("0611"));
    Get<TButton>(*w, "ButtonCustomerDetailsPlaceOrder")->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOrderInfosAskExpress && w->IsGuiReady(); }));
    Get<TButton>(*w, "btnExpressPrinting")->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsOrderRecap && w->IsGuiReady(); }));
    // The name typed two steps earlier arrives through the order, which links the steps.
    EXPECT_EQ(Get<TEdit>(*w, "editPanelOrderRecapKioskName")->Text(), "Ada");
    Get<TButton>(*w, "btnPanelBottomRecapNext")->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return ActiveTabName(*w) == "TabItem_z400sendImg"; })) << qPrintable(fLog.Text());
    // The express choice, the phone number and the send type are read after the sending step has
    // opened, so nothing on the way may have reset them.
    EXPECT_TRUE(w->GetOrder()->ExpressOrder());
    EXPECT_EQ(w->GetOrder()->ConsumerPhone(), "0611");
    EXPECT_EQ(w->GetOrder()->sendType(), stUpload);
    ASSERT_TRUE(PumpUntil(*w, [&] { return fLog.Count("status=Order posted !") > 0 || MsgBox(*w) != nullptr; }))
        << qPrintable(fLog.Text());
    w.reset();
}

} // namespace

namespace {

// The drive choice over a fake mount table, from the recap's Save on a media.
class SaveOnDisk : public OrderRecap
{
protected:
    // Creates the window itself instead of calling Connected(), because the mount table has to be
    // among the options at creation. Returns null when the home page or the products do not appear
    // in time, so callers assert on it.
    std::unique_ptr<TMainNavi> Window()
    {
        AsAlice();
        TMainNavi::TOptions options;
        // Shared with the window, so a test can insert or remove sticks while the popup is open
        // and its watch sees the change.
        options.mountTable = fTable;
        auto w = Create(options);
        if (!OnHome(*w) ||
            !PumpUntil(*w, [&] { return w->getProductVisibility(pvt_all) == pvm_visible && w->IsGuiReady(); }))
            return nullptr;
        // Removes the terms of use, which would otherwise stop Save on a media before the drive is
        // asked for.
        w->ShopInfo()->Common()->fPhotographerCgu = QString();
        return w;
    }
    // Makes a real folder for a pretended drive and returns its path. The drive exists for the
    // station only once the test inserts that path in fTable.
    QString Stick(const char* name)
    {
        const QString mp = fDir.filePath(QLatin1String(name));
        QDir().mkpath(mp);
        return mp;
    }
    std::shared_ptr<TCtrlPopupSaveOnDisk> Popup(TMainNavi& w)
    {
        // Null for an empty stack and also when the popup shown is of another type, such as a
        // message box.
        return w.PopupStack().Count() ? std::dynamic_pointer_cast<TCtrlPopupSaveOnDisk>(w.PopupStack().ShownGet(0))
                                      : nullptr;
    }
    // The labels of the drives listed, by their media's names (a drive's
    // label also names its place).
    static QStringList Listed(TCtrlPopupSaveOnDisk& p)
    {
        QStringList out;
        // Takes what follows the last space of each label, so a label ending in " HOLIDAYS" gives
        // "HOLIDAYS". The media names used in these tests must therefore contain no space.
        for (TListBoxItem* item : p.List()->ListBox()->Items())
            out << item->Text().section(QLatin1Char(' '), -1);
        return out;
    }
    // Finds the first entry that ends with the label and returns the folder kept in its tag, or an
    // empty string when no entry matches.
    static QString PathOf(TCtrlPopupSaveOnDisk& p, const QString& label)
    {
        for (TListBoxItem* item : p.List()->ListBox()->Items())
            if (item->Text().endsWith(label))
                return item->TagString();
        return {};
    }

    std::shared_ptr<TFakeMountTable> fTable = std::make_shared<TFakeMountTable>();
};

TEST_F(SaveOnDisk, TheWritableSticksAreListedAndFollowedAndSaveGoesOnWithTheChosenOne)
{
    // The card is in the table before the window exists, so the popup meets it in its very first
    // list and has to leave it out.
    const QString card = Stick("card");
    fTable->insert(card, QStringLiteral("CARD"), QStringLiteral("C1"), 2);
    fTable->setReadOnly(card, true);
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    Get<TCheckBox>(*w, "chkPanelOrderRecapConsPostDelivery")->SetIsChecked(false);
    Press(*w, "btnSaveOnMedia");
    auto popup = Popup(*w);
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    EXPECT_TRUE(Listed(*popup).isEmpty()) << "a write-protected card is not listed";
    // Must neither close the popup nor throw when the list is empty.
    popup->Save();
    EXPECT_EQ(Popup(*w), popup) << "nothing to save on: Save does nothing";

    const QString stick = Stick("stick");
    // Inserted while the popup is open, so only its timer can find the stick; nothing else asks
    // for the list again.
    fTable->insert(stick, QStringLiteral("HOLIDAYS"), QStringLiteral("S1"), 1);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Listed(*popup) == QStringList{QStringLiteral("HOLIDAYS")}; }))
        << "listed within a watch tick";
    // The first stick to appear is selected without the customer's doing, so Save has a target at
    // once.
    EXPECT_EQ(popup->List()->ItemIndex(), 0);
    // Both sides are made canonical, because the temporary folder may be reached through a link
    // and two spellings of one folder must compare equal.
    EXPECT_EQ(QDir(PathOf(*popup, QStringLiteral("HOLIDAYS"))).canonicalPath(), QDir(stick).canonicalPath())
        << "the drive's folder as its tag";
    const QString second = Stick("second");
    fTable->insert(second, QStringLiteral("SPARE"), QStringLiteral("S2"), 3);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Listed(*popup).size() == 2; }));
    // Chooses the second stick before it is pulled out, so that the selection itself becomes
    // invalid and not just an entry beside it.
    popup->List()->SetItemIndex(Listed(*popup).indexOf(QStringLiteral("SPARE")));
    fTable->remove(second);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Listed(*popup) == QStringList{QStringLiteral("HOLIDAYS")}; }))
        << "the chosen stick removed: the list is made again";

    // SPARE was chosen and is gone, and no new choice is made here. The path checked below shows
    // that the selection has moved to the stick that remains.
    popup->Save();
    EXPECT_EQ(Popup(*w), nullptr);
    EXPECT_EQ(QDir(w->GetOrder()->SendSavePath()).canonicalPath(), QDir(stick).canonicalPath());
    EXPECT_EQ(w->GetOrder()->sendType(), stSave);
    // The unticked delivery box is written to the order on the way out, for a save on a drive as
    // well.
    EXPECT_FALSE(w->GetOrder()->PostalShipping());
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsImgSend; })) << qPrintable(fLog.Text());
}

// Saving on a drive checks the pictures as Place Order does: a picture
// lost since the cart is told before the drive is asked for, and one lost
// while the drive is chosen stops the save; nothing is written.
TEST_F(SaveOnDisk, APictureLostBeforeOrWhileTheDriveIsChosenIsRefused)
{
    const QString stick = Stick("stick");
    fTable->insert(stick, QStringLiteral("HOLIDAYS"), QStringLiteral("S1"), 1);
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Added before Recap(), which then finds the order filled and adds nothing; two pictures are
    // needed for the index 1 below.
    DemoSendOrder::AddLabPrints(*w, fPictures.path(), {QStringLiteral("beach"), QStringLiteral("dune")});
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    Get<TCheckBox>(*w, "chkPanelOrderRecapConsPostDelivery")->SetIsChecked(false);
    TOrderImageBase* lost = w->GetOrder()->ImagesSelectionneesTirage()[1]->Image();
    TTirageProduct* product = w->GetOrder()->GetFirstLabPrintProduct();
    ASSERT_NE(product, nullptr);
    // Composed once, before the picture is lost, and compared with the message in both halves of
    // the test.
    const std::string refused =
        DefaultTexts().txProductInvalidImage.Text({product->ProductLabel(), lost->ImageLabel()}).toStdString();

    lost->onBitmapLoadError(w.get(), EInOutError(QStringLiteral("medium gone")));
    Press(*w, "btnSaveOnMedia");
    ASSERT_TRUE(PumpUntil(*w, [&] { return MsgBox(*w) != nullptr; })) << qPrintable(fLog.Text());
    EXPECT_EQ(MsgBox(*w)->Message().toStdString(), refused);
    // Looks through the whole stack and not only at the top, since a drive popup could lie hidden
    // under the message box.
    for (int depth = 0; depth < w->PopupStack().Count(); ++depth)
        EXPECT_EQ(std::dynamic_pointer_cast<TCtrlPopupSaveOnDisk>(w->PopupStack().ShownGet(depth)), nullptr)
            << "no drive asked for";
    w->popupCloseAll();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));

    // Makes the order valid again, so that the second half gets past the first check and opens the
    // popup.
    lost->onBitmapLoadErrorClear(w.get());
    Press(*w, "btnSaveOnMedia");
    auto popup = Popup(*w);
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    // The stick must be listed before the picture is lost, otherwise Save would do nothing for
    // lack of a drive and the refusal would go untested.
    ASSERT_TRUE(PumpUntil(*w, [&] { return Listed(*popup) == QStringList{QStringLiteral("HOLIDAYS")}; }));
    lost->onBitmapLoadError(w.get(), EInOutError(QStringLiteral("medium gone")));
    // The button comes from the popup object and not by name, so Press cannot be used; a refusal
    // is caught and shown in the same way.
    try {
        popup->SaveButton()->Click();
    } catch (const std::exception& e) {
        w->ShowEx(e, nullptr);
    }
    ASSERT_TRUE(PumpUntil(*w, [&] { return MsgBox(*w) != nullptr; })) << qPrintable(fLog.Text());
    EXPECT_EQ(MsgBox(*w)->Message().toStdString(), refused);
    w->popupCloseAll();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->IsGuiReady(); }));
    EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
    // Still stUpload: a save that was refused must not leave the order half switched to the drive.
    EXPECT_EQ(w->GetOrder()->sendType(), stUpload);
    // Looks at the stick itself, because a file written before the check would show neither in the
    // workflow step nor in the send type.
    EXPECT_TRUE(QDir(stick).entryList({QStringLiteral("*.kwz")}, QDir::Files).isEmpty());
}

TEST_F(SaveOnDisk, CancelLeavesTheOrderAsItWas)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    Get<TCheckBox>(*w, "chkPanelOrderRecapConsPostDelivery")->SetIsChecked(false);
    Press(*w, "btnSaveOnMedia");
    auto popup = Popup(*w);
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    // The timer is what keeps the list in step with the drives, so it must run while the popup is
    // open and stop when it closes.
    EXPECT_TRUE(popup->Timer()->Enabled()) << "the watch runs while open";
    popup->CancelButton()->Click();
    EXPECT_EQ(Popup(*w), nullptr);
    // The popup can still be read after closing because the test holds a reference to it.
    EXPECT_FALSE(popup->Timer()->Enabled());
    EXPECT_EQ(w->GetOrder()->sendType(), stUpload);
    EXPECT_EQ(w->GetOrder()->SendSavePath(), QString());
    EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
}

} // namespace

namespace {

class RecapDelivery : public OrderRecap
{
protected:
    void SetUp() override
    {
        // The base set-up must run first: AsAlice writes to the configuration that it prepares.
        OrderRecap::SetUp();
        AsAlice();
    }
    // The recap opened again: a new visit (the cart between).
    std::shared_ptr<TCtrlOrderRecap> Reopen(TMainNavi& w)
    {
        // Asking for the recap while already on it would not be a new visit. Leaving for the cart
        // makes the step close and open again, and so read the shop's changed rules.
        w.goWorkflowStep(wsShoppingCart, false, true);
        PumpUntil(w, [&] { return w.WorkflowStep() == wsShoppingCart && w.IsGuiReady(); });
        return Recap(w);
    }
    // Fetched from the order at each call and not kept, because a new visit gives the order a new
    // receipt.
    static TReceipt* Receipt(TMainNavi& w) { return dynamic_cast<TReceipt*>(w.GetOrder()->sendReceipt()); }
    static QStringList Entries(TComboBox* combo)
    {
        QStringList out;
        for (TListBoxItem* item : combo->ListBox()->Items())
            out << item->Text();
        return out;
    }
};

TEST_F(RecapDelivery, PostalReturnByTheShopsRulesAndTheFeeFollowsTheBox)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->ShopInfo()->Common()->fPhotographerCgu = QString();
    // The window's own record of the shop: a change takes effect at the next opening, without
    // asking the laboratory again.
    Photographe2* shop = w->GetWebSvcPhotographer();
    shop->SetFraisDePortEnPrix(4.5);
    // Fetched before the recap has opened and used over three visits: the control belongs to the
    // window, not to one visit of the step.
    auto* box = Get<TCheckBox>(*w, "chkPanelOrderRecapConsPostDelivery");

    // Postal return offered: toggling the box changes the summary's fee at once.
    shop->SetRetourDesCommandesParPoste(true);
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_TRUE(box->Visible());
    box->SetIsChecked(true);
    EXPECT_TRUE(w->GetOrder()->PostalShipping());
    // The receipt takes over the shop's 4.50 on ticking and returns to zero on unticking, without
    // the step being reopened.
    EXPECT_EQ(Receipt(*w)->shippingCosts(), TMoney::FromDouble(4.5));
    EXPECT_TRUE(Get<TLayout>(*w, "layoutRecapOrderAddress")->Visible());
    box->SetIsChecked(false);
    EXPECT_FALSE(w->GetOrder()->PostalShipping());
    EXPECT_EQ(Receipt(*w)->shippingCosts(), TMoney());
    EXPECT_FALSE(Get<TLayout>(*w, "layoutRecapOrderAddress")->Visible());

    // A card payer of a shop that makes it mandatory: ticked, not to be cleared.
    w->GetWebSvcConsumerFull()->SetTypeTarif(Tarif_TypeTarif::EurosCB);
    shop->SetRetourDesCommandesParPosteObligatoire(true);
    step = Reopen(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_TRUE(box->IsChecked());
    // Disabled as well as ticked, so the customer cannot undo what the shop requires.
    EXPECT_FALSE(box->Enabled());
    EXPECT_TRUE(w->GetOrder()->PostalShipping());
    // Both conditions are taken back, so that the next visit depends only on postal return being
    // offered or not.
    w->GetWebSvcConsumerFull()->SetTypeTarif(Tarif_TypeTarif::EurosMagasin);
    shop->SetRetourDesCommandesParPosteObligatoire(false);

    // No postal return: box hidden and clear, the collection text or the receiving shops.
    shop->SetRetourDesCommandesParPoste(false);
    step = Reopen(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_FALSE(box->Visible());
    // Hiding the box is not enough: it was ticked on the previous visit and would still send the
    // order by post if it kept that state.
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(w->GetOrder()->PostalShipping());
    TAdresseList* shops = w->GetWebSvcAltShopAddresses();
    ASSERT_NE(shops, nullptr);
    // The two layouts exclude each other: the list of receiving shops when there is one, the plain
    // collection text when the list is empty. Which of them applies depends on the simulator's
    // data.
    EXPECT_EQ(Get<TLayout>(*w, "layoutRecapOrderAddressAltShop")->Visible(), !shops->IsEmpty());
    EXPECT_EQ(Get<TLayout>(*w, "layoutRecapOrderAddressNoForm")->Visible(), shops->IsEmpty());
}

TEST_F(RecapDelivery, TheAddressChoiceNewOrStoredAndTheReceivingShops)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->ShopInfo()->Common()->fPhotographerCgu = QString();
    Photographe2* shop = w->GetWebSvcPhotographer();
    shop->SetRetourDesCommandesParPoste(true);
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    auto* choice = Get<TComboBox>(*w, "CbOrderRecapAddressChoose");
    auto* box = Get<TCheckBox>(*w, "chkPanelOrderRecapConsPostDelivery");
    box->SetIsChecked(true);
    // The entry for a new address is there even for an account with no stored one, so the count is
    // at least 1 and stored addresses start at index 1.
    ASSERT_GE(choice->Count(), 1);
    EXPECT_EQ(Entries(choice).front(), DefaultTexts().txNew.Text());
    auto* name = Get<TEdit>(*w, "editLayoutRecapOrderAddressName");
    if (choice->Count() > 1) {
        // A stored address: filled and read-only.
        choice->SetItemIndex(1);
        EXPECT_TRUE(name->ReadOnly());
        // The entry's tag carries the address's id. An order without an address counts as 0 here,
        // so a choice that was not written to the order differs from the tag.
        EXPECT_EQ(w->GetOrder()->PostalAddress() ? w->GetOrder()->PostalAddress()->Id() : 0,
                  qint32(choice->Selected()->Tag()));
    }
    // "New": emptied and editable; the recipient required.
    choice->SetItemIndex(0);
    // Going back to the first entry must undo the read-only state that a stored address has set,
    // and empty the fields it filled.
    EXPECT_FALSE(name->ReadOnly());
    EXPECT_EQ(name->Text(), QString());
    EXPECT_EQ(Get<TEdit>(*w, "editLayoutRecapOrderAddressCountry")->Text(), QString());
    EXPECT_EQ(Get<TLabel>(*w, "lblLayoutRecapOrderAddressName")->StyleLookup(), "lblFieldRequiredStyle");
    // Place Order with the form empty: nothing reaches the order.
    w->GetOrder()->SetPostalShipping(false);
    Press(*w, "btnPanelBottomRecapNext");
    EXPECT_EQ(w->WorkflowStep(), wsOrderRecap);
    EXPECT_FALSE(w->GetOrder()->PostalShipping()) << "written only once the checks pass";

    // Receiving shops on an account: the shop's own address first.
    TAdresseList* shops = w->GetWebSvcAltShopAddresses();
    ASSERT_NE(shops, nullptr);
    // Added to the window's list before the recap is reopened, because the combo box is filled at
    // the opening.
    auto* other = new Adresse2;
    other->SetId(901);
    other->SetLibelle(QStringLiteral("Studio Nord"));
    other->SetRue(QStringLiteral("1 rue du Nord"));
    other->SetCodePostal(QStringLiteral("59000"));
    other->SetVille(QStringLiteral("Lille"));
    shops->Add(other);
    shop->SetRetourDesCommandesParPoste(false);
    step = Reopen(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    auto* alt = Get<TComboBox>(*w, "ComboRecapOrderAddressAltShop");
    // At least the shop's own address and the one just added.
    ASSERT_GE(alt->Count(), 2);
    Adresse2* own = w->GetWebSvcAddressPhotographer();
    ASSERT_NE(own, nullptr);
    // The own address is recognised by its id in the tag and stands first, before the shops from
    // the list.
    EXPECT_EQ(qint32(alt->ListBox()->ItemByIndex(0)->Tag()), own->Id());
    alt->SetItemIndex(Entries(alt).indexOf(QStringLiteral("Studio Nord")));
    EXPECT_EQ(w->GetOrder()->AltShopID(), 901);
    // The street, three empty lines, then the postcode and the city separated by a tab: the
    // address has no further lines, and their places are kept.
    EXPECT_EQ(Get<TLabel>(*w, "LabelRecapOrderAddressAltShopAddr")->Text(),
              QStringLiteral("1 rue du Nord\n\n\n\n59000\tLille"));
    // A tag that is neither a receiving shop nor the shop's own clears the choice.
    alt->Selected()->SetTag(424242);
    // Changing a tag does not notify the combo box, so the handler is called by hand to make it
    // look the entry up again.
    step->ComboRecapOrderAddressAltShopChange();
    EXPECT_EQ(alt->ItemIndex(), -1);
    EXPECT_EQ(w->GetOrder()->AltShopID(), -1);
    // Then no receiving shop: Place Order says so and the label blinks.
    Press(*w, "btnPanelBottomRecapNext");
    ASSERT_TRUE(PumpUntil(*w, [&] { return MsgBox(*w) != nullptr; }));
    EXPECT_EQ(MsgBox(*w)->Message(), DefaultTexts().txSelectReceiveShop.Text());
    // The cleared choice counts as no receiving shop at all, so the check treats -1 like an order
    // in which none was ever chosen.
    EXPECT_EQ(step->BlinkField(), TCtrlOrderRecap::tbf_altShop);
    w->popupCloseAll();
}

TEST_F(RecapDelivery, AWithdrawalDateInThePastBecomesToday)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // Put in the order before the recap opens, so the correction is made by the opening and not by
    // an edit of the field.
    w->GetOrder()->SetDateWithdrawal(TDateTime::FromFields(2001, 1, 1));
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // Taken from the station's clock, so that the test and the step agree on the day.
    const QDate today = TStationClock::Today();
    EXPECT_EQ(w->GetOrder()->DateWithdrawal().ToQDateTime().date(), today) << "at the opening";
    auto* date = Get<TEdit>(*w, "editPanelOrderRecapConsDate");
    const QLocale locale = QLocale::system();
    // Written in the short format of the system's locale, the format in which the step shows the
    // date and reads it back.
    date->SetText(locale.toString(today.addDays(-3), locale.dateFormat(QLocale::ShortFormat)));
    // The handler is called by hand after SetText; it corrects the field and the order together,
    // and both are checked.
    step->editPanelOrderRecapConsDateChange();
    EXPECT_EQ(date->Text(), locale.toString(today, locale.dateFormat(QLocale::ShortFormat)));
    EXPECT_EQ(w->GetOrder()->DateWithdrawal().ToQDateTime().date(), today);
    // A date that is not in the past passes unchanged, five days ahead here, and becomes the value
    // that the failed edit below must leave alone.
    date->SetText(locale.toString(today.addDays(5), locale.dateFormat(QLocale::ShortFormat)));
    step->editPanelOrderRecapConsDateChange();
    EXPECT_EQ(w->GetOrder()->DateWithdrawal().ToQDateTime().date(), today.addDays(5));
    // An unreadable date is refused and the order keeps its date.
    date->SetText(QStringLiteral("soon"));
    // The date is parsed before anything is written, so the exception leaves the order with the
    // date five days ahead.
    EXPECT_THROW(step->editPanelOrderRecapConsDateChange(), EUser);
    EXPECT_EQ(w->GetOrder()->DateWithdrawal().ToQDateTime().date(), today.addDays(5));
}

} // namespace

namespace {

// A kiosk order printed on the station only: no upper area, and a narrow
// window opens on the summary.
TEST_F(OrderRecap, AKioskOrderOfOnlyDirectPrintsShowsOnlyTheSummary)
{
    AsKiosk();
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Tirage2* format = DemoSendOrder::LabFormat(*w);
    // A kiosk printer's name and id on the format turn its prints into direct prints. Both are set
    // before the prints are added, and the assertion below confirms the effect.
    format->SetImprimanteBorneNomWindows(QStringLiteral("Station printer"));
    format->SetImprimanteBorneId(7);
    DemoSendOrder::AddPrints(*w, format, fPictures.path(), {QStringLiteral("beach")});
    ASSERT_TRUE(w->GetOrder()->HasOnlyDirectPrintOrBurn());
    auto step = Recap(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_FALSE(Get<TLayout>(*w, "LayoutTopRecapOrder")->Visible());
    EXPECT_TRUE(Get<TLayout>(*w, "LayoutBottomRecapOrder")->Visible());
    w->SetClientSize(700, 600);
    // Waits for the exact width before the resize is handed to the step; 700 is well inside the
    // narrow range.
    PumpUntil(*w, [&] { return w->TabControlMain().Width() == 700 && w->IsGuiReady(); });
    step->OnStepResize(&w->TabControlMain());
    // Information and delivery are left out, since an order printed on the spot needs neither, so
    // the walk begins at its last sub-step.
    EXPECT_EQ(step->SubStep(), TCtrlOrderRecap::corss_orderRecap);
    EXPECT_EQ(step->TopBarTitle(), DefaultTexts().txCheckoutSummary.Text());
    EXPECT_FALSE(Get<TLayout>(*w, "LayoutTopRecapOrder")->Visible());
}

// The shop's calibration chart offered from the recap of a home station:
// the popup's box and the recap's stay the same, either way round.
class RecapCalibration : public OrderRecap
{
protected:
    void SetUp() override
    {
        OrderRecap::SetUp();
        // The calibration popup is one of the information popups, so they must be registered
        // before a test presses Read More.
        RegisterInfoPopups();
        AsAlice();
    }
    void TearDown() override
    {
        // Unregistered before the base tear-down, mirroring the set-up, so that the popups do not
        // leak into other tests.
        UnregisterInfoPopups();
        OrderRecap::TearDown();
    }
    std::shared_ptr<TCtrlPopupCalibration> Offer(TMainNavi& w)
    {
        Press(w, "btnCalibrationReadMore");
        // Null when the popup on top is not the calibration one, for instance when the press ended
        // in a message box.
        return std::dynamic_pointer_cast<TCtrlPopupCalibration>(w.popupShownGet(0));
    }
};

TEST_F(RecapCalibration, TickingEitherBoxTicksTheOtherAndTheOrdersFlag)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The shop's chart has to be known and its file has to exist before the recap opens, since the
    // step decides at the opening whether to show the box.
    w->ShopInfo()->Common()->fPhotographerCalibMD5 = QStringLiteral("0123456789abcdef");
    const QString chart = fCfg->CalcCalibrationPath();
    PictureFixtures::Save(chart, PictureFixtures::Plain(300, 200, Qt::darkCyan), "JPG", 90);
    // Ensures that the window looks for the chart where the test has just written it.
    ASSERT_EQ(w->calibrationImagePath(), chart);
    ASSERT_NE(Recap(*w), nullptr) << qPrintable(fLog.Text());
    auto* recapBox = Get<TCheckBox>(*w, "chkPanelOrderRecapConsCalibration");
    ASSERT_TRUE(recapBox->Visible());
    ASSERT_FALSE(recapBox->IsChecked());

    auto popup = Offer(*w);
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text().right(2000));
    EXPECT_EQ(Get<TImage>(*w, "imgPanelPopUpCalibration")->FileName(), chart) << "the chart is shown";
    EXPECT_FALSE(Get<TImage>(*w, "imgPanelPopUpCalibration")->Bitmap().IsEmpty());
    // Ticking is already the answer: it closes the popup, ticks the recap's box and sets the
    // order's flag, with no further button.
    popup->CheckBox()->SetIsChecked(true);
    EXPECT_FALSE(popup->Opened());
    EXPECT_TRUE(recapBox->IsChecked());
    EXPECT_TRUE(w->GetOrder()->CalibrationImage());

    // Still ticked at the next opening; unticking it unticks the recap's.
    popup = Offer(*w);
    ASSERT_NE(popup, nullptr);
    // The popup opens with the state of the recap's box and not always unticked; otherwise a
    // customer who only looks again would see the choice lost.
    EXPECT_TRUE(popup->CheckBox()->IsChecked());
    popup->CheckBox()->SetIsChecked(false);
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(recapBox->IsChecked());
    EXPECT_FALSE(w->GetOrder()->CalibrationImage());

    // The recap's own box, ticked then unticked, carries the popup's along.
    recapBox->SetIsChecked(true);
    // Read by name without opening the popup, so the two boxes are equal at once and not only from
    // the next opening.
    EXPECT_TRUE(Get<TCheckBox>(*w, "chkAddCalibratingPhoto")->IsChecked());
    recapBox->SetIsChecked(false);
    popup = Offer(*w);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->CheckBox()->IsChecked());
    // Closes the popup without touching a box; the flag was false before and has to remain so.
    Get<TButton>(*w, "btnPopUpMsgBoxCancel")->Click();
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(w->GetOrder()->CalibrationImage()) << "Cancel changes nothing";
}

} // namespace
