// The copy-to-media step and the product information popup in the real
// window over the laboratory simulator.
#include "labservice/contract/records.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/testsupport/stub_picture.h"
#include "order/workflow/media_save_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/text.h"
#include "popups/info/info_popups.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/ordering_screens.h"
#include "screens/sizes/ctrl_product_choice_media_save.h"
#include "screens/sizes/testsupport/size_scenes.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_registry.h"

#include <gtest/gtest.h>

namespace {

// Drives the copy-to-media step through its own tiles and popups. The helpers return null instead
// of asserting, so that each test can stop with ASSERT_NE and print the station log; gtest's
// ASSERT macros cannot be used in functions that return a value.
class MediaSaveChoice : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
    }
    // Mirrors SetUp: the step registrations follow the base set-up there, so they are taken back
    // here before the base class tears down.
    void TearDown() override
    {
        UnregisterStepClass(wsTileChoiceHomeProducts);
        UnregisterProductSizeSteps();
        TStationConnectionTest::TearDown();
    }

    // Null while another kind of step is active, so it can be polled during a step change. The
    // returned pointer shares ownership of the step.
    static std::shared_ptr<TCtrlProductChoiceMediaSave> Step(TMainNavi& w)
    {
        return std::dynamic_pointer_cast<TCtrlProductChoiceMediaSave>(w.ActiveStep());
    }

    // Opens the step with products to show. The products come first because the tiles are made
    // while the step opens, and a step without tiles sends the window home with an error.
    std::shared_ptr<TCtrlProductChoiceMediaSave> Open(TMainNavi& w)
    {
        AddMediaSaveProducts(w);
        w.setWorkflowType(TWorkflowMediaSave);
        w.goWorkflowStep(wsProductChoiceMediaSave, false, true);
        if (!PumpUntil(w, [&] { return Step(w) != nullptr && w.IsGuiReady(); }))
            return nullptr;
        // Drawing applies the tile styles, which can report a new text height and queue another
        // layout. The second wait lets that layout and the tab transition finish before a test
        // reads sizes.
        RenderForm(w);
        PumpUntil(w, [&] { return w.IsGuiReady() && !w.TabControlMain().TransitionRunning(); });
        return Step(w);
    }

    // Looks a tile up by its record's id, since its place in the list depends on the sort keys.
    // The checks run left to right, so a tile of another class or without a record is passed over
    // and not dereferenced.
    static TProductMediaSaveButton* Tile(TCtrlProductChoiceMediaSave& step, int id)
    {
        for (TCtrlPagingTileChoiceButton* t : step.Tiles())
            if (auto* m = dynamic_cast<TProductMediaSaveButton*>(t); m && m->MediaSave() && m->MediaSave()->Id() == id)
                return m;
        return nullptr;
    }

    // Searches the window's product list instead of the tiles, so a record is found whether or not
    // the step shows a tile for it.
    static ProductMediaSave2* Record(TMainNavi& w, int id)
    {
        for (int i = 0; i < w.GetWebSvcMediaSaveProducts()->Count(); ++i)
            if (auto* m = dynamic_cast<ProductMediaSave2*>(w.GetWebSvcMediaSaveProducts()->Items(i)); m && m->Id() == id)
                return m;
        return nullptr;
    }

    // Null when the current controller is something else, which lets a test wait for the popup to
    // open and also for it to be gone.
    static TCtrlPopupProductInfo* InfoPopup(TMainNavi& w)
    {
        return dynamic_cast<TCtrlPopupProductInfo*>(w.getCurrentController().get());
    }
};

TEST_F(MediaSaveChoice, TilesShowThePerPictureRangeAndBothCharges)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    EXPECT_EQ(step->Title()->Text(), QStringLiteral("Choose Save Media"));
    EXPECT_EQ(step->SubTitle()->Text(),
              QStringLiteral("When there are multiple storage media, extra charge will be needed."));
    // Not to scale: no phone, and no snapping.
    EXPECT_FALSE(step->ScrollBox()->ScaledProducts());
    TProductMediaSaveButton* stick = Tile(*step, TMediaSaveIds::stick);
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(std::pair(stick->x(), stick->y()), std::pair(90, 135));
    // The texts are compared by their beginnings, which leaves the decimals and the currency of
    // the amounts out of this test.
    EXPECT_TRUE(stick->Text().startsWith(QStringLiteral("USB stick"))) << qPrintable(stick->Text());
    EXPECT_TRUE(stick->priceTxt().startsWith(QStringLiteral("From "))) << qPrintable(stick->priceTxt());
    EXPECT_TRUE(stick->priceBasicTxt().startsWith(QStringLiteral("Basic Charge 2"))) << qPrintable(stick->priceBasicTxt());
    EXPECT_TRUE(stick->priceMediaTxt().startsWith(QStringLiteral("Media Charge 5"))) << qPrintable(stick->priceMediaTxt());
    auto* page = dynamic_cast<TProductSizePage*>(step->ScrollBox()->Pages().front());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PhoneImage(), nullptr);
}

TEST_F(MediaSaveChoice, AProductWithoutDescriptionIsAddedWithoutPopupAndThePicturesFollow)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    // Goes through the tile's click handler, as a touch would. For a product with a description
    // the same click opens the information popup, so reaching the picture step here shows that
    // none was in the way.
    Tile(*step, TMediaSaveIds::dvd)->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon; })) << int(w->WorkflowStep());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(w.get());
    ASSERT_NE(data->currentMediaSaveProduct(), nullptr);
    EXPECT_EQ(data->currentMediaSaveProduct()->MediaSave()->Id(), TMediaSaveIds::dvd);
    EXPECT_EQ(w->GetOrder()->MediaSaveProducts().size(), 1u);
}

TEST_F(MediaSaveChoice, YesMovesThePicturesToTheNewProductAndNoKeepsBoth)
{
    // The pictures outlive the window whose order lists them.
    TStubPicture picture(QStringLiteral("stub:first"));
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TPrintOrder& order = *w->GetOrder();
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(w.get());
    // Sets up what the step finds when it is visited a second time: a stick already in the order,
    // with one picture listed, and set as the workflow's current product.
    TMediaSaveProduct* first = order.MediaSaveProductAdd(Record(*w, TMediaSaveIds::stick), 1);
    auto pictures = TArcList<TOrderImageBase*>::Create();
    pictures->Add(&picture);
    first->SetImgsAvailableList(pictures);
    data->SetcurrentMediaSaveProduct(first);

    // Called directly instead of clicking. The stick chosen further down has a description, and
    // its click would open the information popup before the question appears.
    step->executeChoiceButtonClick(Tile(*step, TMediaSaveIds::dvd), nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    EXPECT_EQ(w->MsgBox()->Message(),
              QStringLiteral("Do you want to delete the current media save product before creating the new one ?"));
    w->MsgBox()->ButtonPopUpMsgBox1Click(); // Yes
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon; }));
    // Asserted, not merely expected, because front() on an empty vector is undefined.
    ASSERT_EQ(order.MediaSaveProducts().size(), 1u);
    TMediaSaveProduct* second = order.MediaSaveProducts().front();
    EXPECT_EQ(second->MediaSave()->Id(), TMediaSaveIds::dvd);
    // Compares the list pointers, not their contents: the new product must have taken over the
    // very list of the old one.
    EXPECT_EQ(second->ImgsAvailableList(), pictures);
    EXPECT_EQ(data->currentMediaSaveProduct(), second);

    // Again, answering No: both stay, the new one without pictures.
    w->goWorkflowStep(wsProductChoiceMediaSave, false, true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) != nullptr && w->IsGuiReady(); }));
    // The step is fetched again after the step change, since closing a step deletes its tiles and
    // empties its list; Tile on the earlier pointer could find nothing.
    step = Step(*w);
    step->executeChoiceButtonClick(Tile(*step, TMediaSaveIds::stick), nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    w->MsgBox()->ButtonPopUpMsgBox2Click(); // No
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon; }));
    // The product kept from the first half plus the new stick makes two, and the kept one stays in
    // front.
    ASSERT_EQ(order.MediaSaveProducts().size(), 2u);
    EXPECT_EQ(order.MediaSaveProducts()[0], second);
    EXPECT_EQ(data->currentMediaSaveProduct()->MediaSave()->Id(), TMediaSaveIds::stick);
    EXPECT_NE(data->currentMediaSaveProduct()->ImgsAvailableList(), pictures);
}

TEST_F(MediaSaveChoice, ADiscReplacingADiscIsAcceptedAndARefusedDiscLeavesTheOldProductAndItsPictures)
{
    // The pictures outlive the window whose order lists them.
    TStubPicture picture(QStringLiteral("stub:disc"));
    TStubPicture stickPicture(QStringLiteral("stub:stick"));
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    TPrintOrder& order = *w->GetOrder();
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductMediaSave>(w.get());
    // These tiles are built by hand from the records and are not on any page of the step. Being
    // declared after the window, they are destroyed before it.
    TProductMediaSaveButton disc(Record(*w, TMediaSaveIds::disc));
    TProductMediaSaveButton discHd(Record(*w, TMediaSaveIds::discHd));

    // The one disc of the order, replaced by another disc: accepted.
    TMediaSaveProduct* burnt = order.MediaSaveProductAdd(disc.MediaSave(), 1);
    auto pictures = TArcList<TOrderImageBase*>::Create();
    pictures->Add(&picture);
    burnt->SetImgsAvailableList(pictures);
    data->SetcurrentMediaSaveProduct(burnt);
    step->executeChoiceButtonClick(&discHd, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon; })) << qPrintable(fLog.Text());
    // One disc went and one came. For this to be accepted, the limit of one disc per order must
    // not count the product that is being replaced.
    ASSERT_EQ(order.MediaSaveProducts().size(), 1u);
    TMediaSaveProduct* hd = order.MediaSaveProducts().front();
    EXPECT_EQ(hd->MediaSave()->Id(), TMediaSaveIds::discHd);
    EXPECT_EQ(hd->ImgsAvailableList(), pictures);

    // A stick being filled while the order has that disc: replacing the
    // stick by a second disc is refused, and the stick keeps its pictures.
    w->goWorkflowStep(wsProductChoiceMediaSave, false, true);
    ASSERT_TRUE(PumpUntil(*w, [&] { return Step(*w) != nullptr && w->IsGuiReady(); }));
    step = Step(*w);
    // The order now holds the disc and this stick. Replacing the stick by a disc would leave two
    // discs, the case that the limit forbids.
    TMediaSaveProduct* stick = order.MediaSaveProductAdd(Record(*w, TMediaSaveIds::stick), 1);
    auto stickPictures = TArcList<TOrderImageBase*>::Create();
    stickPictures->Add(&stickPicture);
    stick->SetImgsAvailableList(stickPictures);
    data->SetcurrentMediaSaveProduct(stick);
    step->executeChoiceButtonClick(&disc, nullptr);
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->MsgBox() != nullptr; }));
    w->MsgBox()->ButtonPopUpMsgBox1Click();
    // Waits for the text, not just for a box: the question answered a moment ago is a message box
    // too, and could satisfy a plain null check.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return w->MsgBox() && w->MsgBox()->Message() == QStringLiteral("Only one order can be burn directly on the Kiosk");
    })) << qPrintable(w->MsgBox() ? w->MsgBox()->Message() : QString());
    // A copy of the list, so the checks below look at one state of the order. Both products must
    // still be there, in their old places.
    const std::vector<TMediaSaveProduct*> left = order.MediaSaveProducts();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], hd);
    EXPECT_EQ(left[1], stick);
    EXPECT_EQ(stick->ImgsAvailableList(), stickPictures);
    // The refusal must also leave the workflow as it was: the stick is still current, and the
    // window still shows the media tab.
    EXPECT_EQ(data->currentMediaSaveProduct(), stick);
    EXPECT_EQ(ActiveTabName(*w), QStringLiteral("TabItem_3500mediaSaves"));
}

TEST_F(MediaSaveChoice, AProductWithDescriptionOpensTheInformationPopup)
{
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    auto step = Open(*w);
    ASSERT_NE(step, nullptr) << qPrintable(fLog.Text());
    Tile(*step, TMediaSaveIds::stick)->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return InfoPopup(*w) != nullptr; }));
    TCtrlPopupProductInfo* popup = InfoPopup(*w);
    EXPECT_EQ(popup->DetailsText()->Text(), QStringLiteral("Your pictures copied to a USB stick you take home."));
    EXPECT_TRUE(popup->TitleText()->Text().startsWith(QStringLiteral("USB stick"))) << qPrintable(popup->TitleText()->Text());
    // The copy-to-media step gives no preview: the narrow popup.
    EXPECT_FALSE(popup->PreviewShown());
    EXPECT_EQ(popup->KeptWidth(), 450);
    // Opening the popup must not touch the order yet. The product is added by the order button,
    // after which the count is one.
    EXPECT_EQ(w->GetOrder()->MediaSaveProducts().size(), 0u);
    popup->OrderButton()->Click();
    // Waits for both conditions, as the step change and the closing of the popup need not happen
    // in the same pump.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsSelectImageCommon && !InfoPopup(*w); }));
    EXPECT_EQ(w->GetOrder()->MediaSaveProducts().size(), 1u);
}

} // namespace
