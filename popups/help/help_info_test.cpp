// The hints shown once, in the real window over the laboratory simulator.
#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "platform/gui/styled/controls.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "shell/frame/popup_stack.h"
#include "shell/testsupport/station_window_test.h"

#include <gtest/gtest.h>

namespace {

// The product data of a kind with the test's limits and product.
template <class Base>
class TLimitsData : public Base
{
public:
    using Base::Base;
    // Replaces the lookup of the base, so a test decides which product the workflow data reports.
    TProduct* GetCurrentProduct() const override { return product; }
    int getMinPhotos() override { return min; }
    // Not owned. Book() points it at the product held by fHolder; the card and calendar data made
    // in the first test leave it null.
    TProduct* product = nullptr;
    // Reported through getMinPhotos(); zero makes the minimum hint refuse to open, as the second
    // test expects.
    int min = 0;
};

// Drives the hints through a real window: ConnectedAs() makes it for a use mode, Book() gives it
// workflow data with chosen limits, and Open() puts a hint on its popup stack.
class HelpInfo : public TStationConnectionTest
{
protected:
    // The base set-up runs first, and the hints' form is registered here because Connected() makes
    // the window later, inside each test.
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterHelpPopups();
    }
    // Picks the use mode before the window exists. A kiosk also needs the kiosk login of the
    // simulated shop; the other modes keep the login already configured. The tests check the
    // result for null and print the log if it is.
    std::unique_ptr<TMainNavi> ConnectedAs(TKVUseMode mode)
    {
        if (mode == Kiosk) {
            fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
            fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        }
        fCfg->SetKVuseMode(mode);
        return Connected();
    }
    // Null when the window has no component of that name or when it is not a control.
    static TControl* Panel(TMainNavi& w)
    {
        return dynamic_cast<TControl*>(w.FindComponent(QStringLiteral("PanelPopupHelpInfo")));
    }
    // Creates the hint and hands it to the popup stack. A hint may cancel its own opening, so the
    // returned pointer says nothing about success: callers look at Opened().
    template <class T>
    static std::shared_ptr<T> Open(TMainNavi& w)
    {
        auto popup = TCtrlCommonBase::Create<T>(&w, Panel(w));
        w.popupAdd(popup);
        return popup;
    }
    // A book in the workflow with the test's limits and frames per page.
    std::shared_ptr<TLimitsData<TWorkflowDataProductAlbum>> Book(TMainNavi& w, TAlbumFramesPerPage fpp, int min)
    {
        w.setWorkflowType(TWorkflowAlbum);
        auto book = std::make_shared<TLimitsData<TWorkflowDataProductAlbum>>(&w);
        // The product is made on the window's current order, which is why the tests call Book()
        // again after orderCancel().
        fHolder = std::make_unique<TMediaSaveProduct>(w.GetOrder());
        book->product = fHolder.get();
        book->min = min;
        book->SetnbFramesPerPage(fpp);
        // Registered under the type of the real workflow data, not of the test's subclass, so that
        // a lookup by the real type finds it.
        w.setWorkflowData(typeid(TWorkflowDataProductAlbum), book);
        return book;
    }

    // Owns the product that the book only points to. As a member of the fixture it outlives the
    // window, which is a local of each test.
    std::unique_ptr<TMediaSaveProduct> fHolder;
};

// Opens the minimum hint once per workflow and book kind, and checks identifier, title, recording
// in the order and closing through OK.
TEST_F(HelpInfo, TheMinimumHintsIdentifierAndTitleFollowTheWorkflow)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    struct TRow
    {
        TWorkflowType type;
        TAlbumFramesPerPage fpp;
        const char* id;
        const char* title;
        // Whether the hint has a body text below its title; only the blank book has none.
        bool text;
    };
    // The rows share one order, so each needs an identifier of its own: a repeated one would
    // already be recorded and its hint would not open. Only the album rows carry a suffix for the
    // frames per page, and only afpp_one loses the "at least" of the title.
    const TRow rows[] = {
        {TWorkflowAlbum, afpp_multi, "PhotoMin.TWorkflowAlbum.Multi", "Please select at least 20 photos for your book",
         true},
        {TWorkflowAlbum, afpp_one, "PhotoMin.TWorkflowAlbum.One", "Please select 20 photos for your book", true},
        {TWorkflowAlbum, afpp_none, "PhotoMin.TWorkflowAlbum.Blank",
         "Please select any photos you want to use in your photo book", false},
        {TWorkflowCard, afpp_noop, "PhotoMin.TWorkflowCard", "Please select at least 20 photos for your card", true},
        {TWorkflowDesignerPrint, afpp_noop, "PhotoMin.TWorkflowDesignerPrint",
         "Please select at least 20 photos for your designer print", true},
        {TWorkflowCalendarMonthly, afpp_noop, "PhotoMin.TWorkflowCalendarMonthly",
         "Please select at least 20 photos for your calendar", true},
        {TWorkflowCalendarAnnual, afpp_noop, "PhotoMin.TWorkflowCalendarAnnual",
         "Please select at least 20 photos for your calendar", true},
    };
    for (const TRow& r : rows) {
        if (r.type == TWorkflowAlbum) {
            Book(*w, r.fpp, 20);
        } else {
            w->setWorkflowType(r.type);
            std::shared_ptr<TWorkflowData> data;
            // Cards and designer prints share one type of workflow data, the two calendars
            // another; the title still tells card from designer print because it follows the
            // workflow type.
            if (r.type == TWorkflowCard || r.type == TWorkflowDesignerPrint) {
                auto d = std::make_shared<TLimitsData<TWorkflowDataProductCard>>(w.get());
                d->min = 20;
                w->setWorkflowData(typeid(TWorkflowDataProductCard), d);
            } else {
                auto d = std::make_shared<TLimitsData<TWorkflowDataProductCalendar>>(w.get());
                d->min = 20;
                w->setWorkflowData(typeid(TWorkflowDataProductCalendar), d);
            }
        }
        auto popup = Open<TCtrlPopupHelpInfoPhotoMin>(*w);
        ASSERT_TRUE(popup->Opened()) << r.id << qPrintable(fLog.Text());
        EXPECT_EQ(popup->PopupId(), QLatin1String(r.id));
        EXPECT_EQ(popup->PhotoMin(), 20);
        EXPECT_EQ(popup->GroupBox()->Text(), QLatin1String(r.title));
        EXPECT_EQ(popup->Text()->Text().isEmpty(), !r.text) << r.id;
        EXPECT_TRUE(w->GetOrder()->getPopupHelpOpenedList().contains(QLatin1String(r.id)));
        // The height of a hint with a title; the page order hint below, which has none, is 100
        // lower.
        EXPECT_EQ(popup->DesignHeight(), 360);
        EXPECT_TRUE(popup->OkButton()->Visible());
        EXPECT_FALSE(popup->CancelButton()->Visible());
        popup->OkButton()->Click();
        EXPECT_FALSE(popup->Opened());
    }
    // A workflow the hint does not know.
    w->setWorkflowType(TWorkflowMediaSave);
    // Created but never put on the stack, so that the exception comes straight from TitleText()
    // and not out of an opening.
    auto unknown = TCtrlCommonBase::Create<TCtrlPopupHelpInfoPhotoMin>(w.get(), Panel(*w));
    EXPECT_THROW(unknown->TitleText(), EToDo);
}

// A minimum of zero stands for a selection that needs nothing more: the hint refuses, says so in
// the log and is not recorded.
TEST_F(HelpInfo, TheMinimumHintIsNotShownOnceTheMinimumIsReached)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Book(*w, afpp_multi, 0);
    auto popup = Open<TCtrlPopupHelpInfoPhotoMin>(*w);
    EXPECT_FALSE(popup->Opened());
    EXPECT_TRUE(fLog.Text().contains(QStringLiteral("Too much photos selected"))) << qPrintable(fLog.Text());
    EXPECT_TRUE(w->GetOrder()->getPopupHelpOpenedList().isEmpty()) << "a refused hint leaves no trace";
}

// Follows one kiosk window over two orders: the hint opens, is refused a second time in the same
// order, and opens again once the order is cancelled.
TEST_F(HelpInfo, AtAKioskEachNewOrderSeesTheThankYouHintAgain)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Book(*w, afpp_multi, 2);
    auto first = Open<TCtrlPopupHelpInfoPhotoOk>(*w);
    ASSERT_TRUE(first->Opened());
    EXPECT_EQ(first->PopupId(), QStringLiteral("PhotoOk.TWorkflowAlbum.Multi"));
    EXPECT_EQ(first->GroupBox()->Text(), QStringLiteral("Thank you!"));
    EXPECT_EQ(first->OkButton()->Text(), QStringLiteral("Create Book"));
    EXPECT_EQ(first->CancelButton()->Text(), QStringLiteral("Select More Photos"));
    EXPECT_TRUE(first->CancelButton()->Visible());
    // The identifier was recorded at opening, so leaving through the cancel button does not bring
    // the hint back: the next attempt is refused.
    first->CancelButton()->Click();
    EXPECT_FALSE(first->Opened());
    auto again = Open<TCtrlPopupHelpInfoPhotoOk>(*w);
    EXPECT_FALSE(again->Opened());
    EXPECT_TRUE(fLog.Text().contains(QStringLiteral("Popup PhotoOk.TWorkflowAlbum.Multi already opened")));

    // Cancelling leaves the window with an order whose list is empty, as for the next customer.
    w->orderCancel();
    ASSERT_TRUE(w->GetOrder()->getPopupHelpOpenedList().isEmpty());
    Book(*w, afpp_multi, 2);
    auto nextCustomer = Open<TCtrlPopupHelpInfoPhotoOk>(*w);
    EXPECT_TRUE(nextCustomer->Opened());
    // Recorded in the order, never in the installation's configuration.
    EXPECT_FALSE(fCfg->getPopupHelpOpenedList().contains(QStringLiteral("PhotoOk.TWorkflowAlbum.Multi")));
}

// Outside a kiosk the record lives in the configuration, so it has to survive both a cancelled
// order and a reload from disk. The first window lives in a block of its own and is gone before
// the configuration is replaced.
TEST_F(HelpInfo, OnAHomeInstallationAHintShownOnceNeverReturnsEvenAfterARestart)
{
    {
        auto w = ConnectedAs(Std);
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        Book(*w, afpp_one, 2);
        auto popup = Open<TCtrlPopupHelpInfoPhotoOk>(*w);
        ASSERT_TRUE(popup->Opened());
        EXPECT_EQ(popup->PopupId(), QStringLiteral("PhotoOk.TWorkflowAlbum.One"));
        // One picture per page: OK only.
        EXPECT_EQ(popup->OkButton()->Text(), QStringLiteral("OK"));
        EXPECT_FALSE(popup->CancelButton()->Visible());
        EXPECT_EQ(popup->Text()->Text(), QStringLiteral("Please press Next to continue"));
        popup->OkButton()->Click();
        EXPECT_FALSE(popup->Opened());
        w->orderCancel();
        Book(*w, afpp_one, 2);
        EXPECT_FALSE(Open<TCtrlPopupHelpInfoPhotoOk>(*w)->Opened()) << "a new order does not bring it back";
        // Written out explicitly, since the second half reads the list back from the saved file.
        fCfg->Save();
    }
    // The station starts again on its saved configuration.
    fCfg.reset();
    // Called by its qualified name, so only this part of the set-up runs again and not the
    // fixture's whole SetUp().
    TStationFolderTest::SetUp();
    EXPECT_TRUE(fCfg->getPopupHelpOpenedList().contains(QStringLiteral("PhotoOk.TWorkflowAlbum.One")))
        << qPrintable(fCfg->getPopupHelpOpenedList().join(';'));
    auto w = ConnectedAs(Std);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    Book(*w, afpp_one, 2);
    EXPECT_FALSE(Open<TCtrlPopupHelpInfoPhotoOk>(*w)->Opened());
}

// Mobile comes first on purpose of the check: a refused hint records nothing, so Std can still
// show it. In the other order the hint would already be in the shared configuration when Mobile
// asks for it.
TEST_F(HelpInfo, ABlankBookGetsNoThankYouAndThePageOrderHintNeverShowsOnMobile)
{
    for (TKVUseMode mode : {Mobile, Std}) {
        auto w = ConnectedAs(mode);
        ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
        Book(*w, afpp_none, 2);
        EXPECT_FALSE(Open<TCtrlPopupHelpInfoPhotoOk>(*w)->Opened());
        auto order = Open<TCtrlPopupHelpInfoPageOrder>(*w);
        // Expected to open in Std and to be refused in Mobile, with the same book in both.
        EXPECT_EQ(order->Opened(), mode != Mobile);
        if (order->Opened()) {
            EXPECT_EQ(order->PopupId(), QStringLiteral("PageOrder.TWorkflowAlbum"));
            // Without a title the box is lower.
            EXPECT_EQ(order->DesignHeight(), 260);
            EXPECT_EQ(order->GroupBox()->StyleLookup(), QStringLiteral("GroupBoxSimpleStyleWithoutTitle"));
            order->Close();
        }
    }
    EXPECT_TRUE(fLog.Text().contains(QStringLiteral("No ok popup if album is blank")));
    EXPECT_TRUE(fLog.Text().contains(QStringLiteral("Not on mobile")));
}

TEST_F(HelpInfo, ThePrintSelectionHintPlacesItsFullScreenButtonAfterThePressLine)
{
    auto w = ConnectedAs(Kiosk);
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowPrint);
    auto popup = Open<TCtrlPopupHelpInfoPrintSelection>(*w);
    ASSERT_TRUE(popup->Opened());
    EXPECT_EQ(popup->PopupId(), QStringLiteral("PrintSelection.TWorkflowPrint"));
    EXPECT_TRUE(popup->Text2()->Visible());
    EXPECT_EQ(popup->Text2()->Text(), QStringLiteral("Press"));
    ASSERT_NE(popup->FullscreenButton(), nullptr);
    // Called directly, so the button is placed here without waiting for a resize of the label.
    popup->OnLabelResize();
    TButton* button = popup->FullscreenButton();
    EXPECT_TRUE(button->Visible());
    // The button is only a picture within the sentence and must not take clicks.
    EXPECT_FALSE(button->HitTest());
    // The button belongs right of the middle and must leave 35 units before the label's edge: in a
    // label 400 wide, its x lies above 200 and below 365.
    EXPECT_GT(button->Position().x(), popup->Text2()->Width() / 2);
    EXPECT_LT(button->Position().x() + 35, popup->Text2()->Width());
    popup->Close();
    // Closing gives up the button, so the accessor answers null afterwards.
    EXPECT_EQ(popup->FullscreenButton(), nullptr);
}

} // namespace
