// The customer details and the express choice in the real window of the
// demonstration kiosk over the laboratory simulator.
#include "checkout/orderinfo/ctrl_order_infos.h"

#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "platform/devices/testsupport/gphoto_leak_suppressions.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/vkb_number_pad.h"
#include "shell/testsupport/shell_test_frame.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/ctrl_workflow.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a kiosk configuration with both steps registered. The step registry and the
// details flag are shared by the whole process, so they are set up and undone around every test.
class OrderInfos : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        fCfg->SetKVuseMode(Kiosk);
        RegisterOrderInfosSteps();
        // The flag is static and may still be set by an earlier test, which would open the form at
        // the phone.
        TCtrlCustomerDetails::Reset();
    }
    void TearDown() override
    {
        // Undoes the registrations before the base fixture is taken down, so later tests do not
        // find these factories.
        UnregisterStepClass(wsCustomerDetails);
        UnregisterStepClass(wsOrderInfosAskExpress);
        TStationConnectionTest::TearDown();
    }

    // Throws for a missing control as well as for one of another type, so a test fails with the
    // control's name instead of using a null pointer.
    template <class T>
    static T* Get(TMainNavi& w, const char* name)
    {
        auto* c = dynamic_cast<T*>(w.FindComponent(QLatin1String(name)));
        if (!c)
            throw std::runtime_error(std::string("no ") + name);
        return c;
    }
    // Pumps the window until the active step has the wanted type and the window is ready. The
    // result is what the last poll saw, so it is null if another step was active then.
    template <class Step>
    static std::shared_ptr<Step> On(TMainNavi& w)
    {
        std::shared_ptr<Step> step;
        PumpUntil(w, [&] {
            step = std::dynamic_pointer_cast<Step>(w.ActiveStep());
            return step && w.IsGuiReady();
        });
        return step;
    }
    static bool OnStep(TMainNavi& w, TWorkflowStep s)
    {
        return PumpUntil(w, [&] { return w.WorkflowStep() == s && w.IsGuiReady(); });
    }
    // The limit of the breadcrumb: the last step that may be reached.
    static TWorkflowStep StepMax(TMainNavi& w)
    {
        TCtrlWorkflowStep* max = w.Workflow().StepMax();
        if (!max)
            return wsNone;
        // The workflow keeps its limit as a step plus a flag that means "and the one after it".
        // With the customer details as the maximum, the flag set gives the recap and the flag
        // clear gives the customer details.
        return w.Workflow().StepInc() ? w.Workflow().NextStepFor(max)->StepClass() : max->StepClass();
    }
    // Tells where the number pad is anchored. It is null without an anchor and also when the
    // current provider is not a TVkbProvider.
    static TComponent* PadParent()
    {
        auto provider = std::dynamic_pointer_cast<TVkbProvider>(GetVirtualKeyboardProvider());
        return provider ? provider->VkbParent() : nullptr;
    }
};

// Each mode through its sub-steps: what shows, what the button allows, what
// the order gets, and where a later visit starts.
TEST_F(OrderInfos, CustomerDetailsByModeWalkTheirSubStepsAndStoreTheOrdersFields)
{
    const struct {
        const char* name;
        const char* details; // the kiosk consumer's setting
        bool twoSubSteps;
    } cases[] = {{"name, phone and notes", "NP", true}, {"name and notes", "N", false}, {"none", "-", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCtrlCustomerDetails::Reset();
        auto w = Connected();
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        w->GetWebSvcConsumerFull()->SetKioskConsumerDetails(QLatin1String(c.details));
        // A phone known beforehand lets the end of the pass tell a kept number from a lost one:
        // the one-part modes must still have 0600.
        w->GetOrder()->SetConsumerPhone(QStringLiteral("0600"));
        w->goWorkflowStep(wsCustomerDetails, false, true);
        auto step = On<TCtrlCustomerDetails>(*w);
        ASSERT_NE(step, nullptr);
        auto* name = Get<TEdit>(*w, "EditCustomerDetailsName");
        auto* phone = Get<TEdit>(*w, "EditCustomerDetailsPhone");
        auto* notes = Get<TMemo>(*w, "MemoCustomerDetailsNotes");
        auto* place = Get<TButton>(*w, "ButtonCustomerDetailsPlaceOrder");
        EXPECT_EQ(step->SubStep(), TCtrlCustomerDetails::tss_NameNotes);
        EXPECT_EQ(step->hasActionPrevious(), c.twoSubSteps);
        EXPECT_TRUE(Get<TLayout>(*w, "LayoutCustomerDetailsName")->Visible());
        EXPECT_TRUE(Get<TLayout>(*w, "LayoutCustomerDetailsNotes")->Visible());
        EXPECT_FALSE(Get<TLayout>(*w, "LayoutCustomerDetailsPhone")->Visible());
        EXPECT_FALSE(place->Enabled()) << "no name yet";
        EXPECT_EQ(Get<TLabel>(*w, "LabelCustomerDetailsName")->StyleLookup(), "lblFieldRequiredStyle");
        // The pad belongs to the phone sub-step only, so the form must not have anchored it yet.
        EXPECT_NE(PadParent(), Get<TLayout>(*w, "LayoutCustomerDetailsKeyboard"));

        name->SetText(QStringLiteral(" ")); // a blank counts
        EXPECT_TRUE(place->Enabled());
        EXPECT_EQ(Get<TLabel>(*w, "LabelCustomerDetailsName")->StyleLookup(), "lblFieldStyle");
        notes->SetText(QStringLiteral("Matte please"));
        name->SetText(QStringLiteral("Ada"));
        // With two sub-steps this click only turns to the phone; otherwise it already stores the
        // fields and leaves the step.
        place->Click();
        if (c.twoSubSteps) {
            EXPECT_EQ(step->SubStep(), TCtrlCustomerDetails::tss_Phone);
            EXPECT_EQ(w->WorkflowStep(), wsCustomerDetails);
            EXPECT_TRUE(Get<TLayout>(*w, "LayoutCustomerDetailsPhone")->Visible());
            EXPECT_FALSE(Get<TLayout>(*w, "LayoutCustomerDetailsName")->Visible());
            EXPECT_EQ(Get<TLayout>(*w, "LayoutCustomerDetailsBtnBar")->Margins().Top, 20);
            auto* keyboard = Get<TLayout>(*w, "LayoutCustomerDetailsKeyboard");
            EXPECT_EQ(PadParent(), keyboard) << "the number pad under the button bar";
            EXPECT_GE(keyboard->Position().y(), Get<TLayout>(*w, "LayoutCustomerDetailsBtnBar")->Position().y() +
                                                    Get<TLayout>(*w, "LayoutCustomerDetailsBtnBar")->Height());
            EXPECT_TRUE(phone->IsFocused());
            // The edit was prefilled with 0600, so it has to be emptied before the button can be
            // seen to refuse.
            phone->SetText(QString());
            EXPECT_FALSE(place->Enabled()) << "an empty phone";
            // Clicking the disabled button must leave the form where it is.
            place->Click();
            EXPECT_EQ(step->SubStep(), TCtrlCustomerDetails::tss_Phone);
            // Previous goes back to the name, then on again.
            EXPECT_TRUE(step->OnActionPrevious());
            EXPECT_EQ(step->SubStep(), TCtrlCustomerDetails::tss_NameNotes);
            // The name is still in its edit after going back, so one click is enough to reach the
            // phone again.
            place->Click();
            phone->SetText(QStringLiteral("0611"));
            EXPECT_EQ(w->GetOrder()->ConsumerName(), QString()) << "nothing stored before the last Place order";
            place->Click();
        }
        // Waits for any other step rather than a named one; what matters here is that the form was
        // left and the order filled.
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != wsCustomerDetails && w->IsGuiReady(); }));
        TPrintOrder* order = w->GetOrder();
        EXPECT_EQ(order->ConsumerName(), "Ada");
        EXPECT_EQ(order->Comments(), "Matte please");
        EXPECT_EQ(order->ConsumerPhone(), c.twoSubSteps ? "0611" : "0600") << "one sub-step keeps the order's phone";
        EXPECT_TRUE(TCtrlCustomerDetails::DetailsEntered());

        // Back from the next step: the phone again in two sub-steps.
        w->goWorkflowStep(wsCustomerDetails, false, true);
        // The click that placed the form set the static flag, and this opening reads it to pick
        // the sub-step.
        step = On<TCtrlCustomerDetails>(*w);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->SubStep(), c.twoSubSteps ? TCtrlCustomerDetails::tss_Phone : TCtrlCustomerDetails::tss_NameNotes);
        // Opening has already used up the flag, although the form was placed a moment ago.
        EXPECT_FALSE(TCtrlCustomerDetails::DetailsEntered());
        // Also shows that refilling the edits on opening does not count as an edit, which would
        // have lowered the limit to this step.
        EXPECT_EQ(StepMax(*w), wsOrderRecap) << "placed: the step after is reachable";
        // An edit after placing: nothing after this step until placed again.
        notes->SetText(QStringLiteral("Glossy"));
        EXPECT_EQ(StepMax(*w), wsCustomerDetails);
        // One click places the form in every mode: the two-part form reopened at the phone, with
        // 0611 and the name loaded from the order.
        place->Click();
        ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() != wsCustomerDetails && w->IsGuiReady(); }));
        EXPECT_EQ(w->GetOrder()->Comments(), "Glossy");

        // A visit that began at the cart starts at the name.
        TCtrlCustomerDetails::Reset();
        w->goWorkflowStep(wsCustomerDetails, false, true);
        step = On<TCtrlCustomerDetails>(*w);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->SubStep(), TCtrlCustomerDetails::tss_NameNotes);
        w->goWorkflowStep(wsShoppingCart, false, true);
        ASSERT_TRUE(OnStep(*w, wsShoppingCart));
        EXPECT_NE(PadParent(), Get<TLayout>(*w, "LayoutCustomerDetailsKeyboard")) << "the anchor goes with the step";
        step.reset(); // before its window
        w.reset();
    }
}

// Goes through both buttons in one window, with a shop fee of 1.5 that must appear as a formatted
// price with a plus sign.
TEST_F(OrderInfos, TheExpressChoiceShowsTheShopsFeeAndSetsOrClearsTheOrdersFlag)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->GetWebSvcPhotographer()->SetPrixExpress(1.5);
    w->setWorkflowStepVisible(wsOrderInfosAskExpress, true);
    const struct {
        const char* button;
        bool before, after;
    } cases[] = {{"btnExpressPrinting", false, true}, {"btnStandardPrinting", true, false}};
    // Each case starts from the opposite flag, so a button that wrote nothing would fail: express
    // turns false into true, standard turns true into false.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        w->GetOrder()->SetExpressOrder(c.before);
        w->goWorkflowStep(wsOrderInfosAskExpress, false, true);
        ASSERT_NE(On<TCtrlOrderInfosAskExpress>(*w), nullptr);
        EXPECT_EQ(Get<TLabel>(*w, "lblPanelExpressOrderExpressPrice")->Text(),
                  QStringLiteral("Fees : +") + w->priceToStr(TMoney::FromDouble(1.5), true));
        // Checked before the click, since opening the step is what raises the limit.
        EXPECT_EQ(StepMax(*w), wsOrderRecap) << "the step after is reachable";
        Get<TButton>(*w, c.button)->Click();
        ASSERT_TRUE(OnStep(*w, wsOrderRecap));
        EXPECT_EQ(w->GetOrder()->ExpressOrder(), c.after);
    }
}

// A main frame that is not the window cannot take these steps.
TEST(OrderInfosBase, AMainFrameWithoutTheOrderInformationNotificationIsRefused)
{
    // This frame does not implement ICtrlOrderInfosNotif, so the cast in the base constructor
    // gives null and the constructor throws.
    TShellTestFrame frame;
    EXPECT_THROW(TCtrlCommonBase::Create<TCtrlOrderInfosAskExpress>(&frame, static_cast<TControl*>(nullptr)), Exception);
}

} // namespace
