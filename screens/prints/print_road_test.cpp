// The print road on the demonstration shop's kiosk, in the real window over
// the laboratory simulator: home, Prints, the demonstration pictures, the
// option steps, prints on the thumbnails, the crop check and on to the cart.
#include "labservice/contract/records.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "popups/info/info_popups.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/media/testsupport/media_test_station.h"
#include "screens/prints/print_choice_steps.h"
#include "screens/select/ctrl_print_crop_check.h"
#include "screens/select/ctrl_select_image_print.h"
#include "screens/sizes/ctrl_product_size_print.h"
#include "sources/media/workflow_data_source.h"

#include <gtest/gtest.h>

namespace {

// Adds the info popups and three demonstration pictures to the media station fixture. The pictures
// must be on disk before a test opens the demonstration source, so they are written here and not
// in the test body.
class PrintRoad : public TMediaStationTest
{
protected:
    void SetUp() override
    {
        TMediaStationTest::SetUp();
        RegisterInfoPopups();
        const QString folder = fCfg->CalcDemoImagePath();
        QDir().mkpath(folder);
        // Writes d0.jpg, d1.jpg and d2.jpg. The red part is 70 * i, so it runs 0, 70, 140 and no
        // two pictures are the same colour. The test later waits for exactly three main pictures,
        // so a change to this count must be made there too.
        for (int i = 0; i < 3; ++i)
            PictureFixtures::Save(folder + QStringLiteral("/d%1.jpg").arg(i),
                                  PictureFixtures::Plain(300, 200, QColor(70 * i, 140, 90)), "JPG", 90);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the popups go while the station is still up.
        UnregisterInfoPopups();
        TMediaStationTest::TearDown();
    }
    template <class T>
    static std::shared_ptr<T> Active(TMainNavi& w)
    {
        // Gives null when the active step is of another type. Most callers use the result at once,
        // so they first assert with ShowsStep that the expected step is there.
        return std::dynamic_pointer_cast<T>(w.ActiveStep());
    }
};

TEST_F(PrintRoad, FromHomeThroughTheOptionsAndTheCropCheckToTheCart)
{
    auto w = Window();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    ASSERT_TRUE(ToSourceStep(*w)) << qPrintable(ActiveTabName(*w));
    auto source = Active<TCtrlTileChoiceSourceMedia>(*w);
    ASSERT_NE(source, nullptr);
    source->Tile(TCtrlTileChoiceSourceMedia::tDemoImages)->Click();

    ASSERT_TRUE(ShowsStep(*w, "TabItem_3100printGroups")) << qPrintable(ActiveTabName(*w)) << qPrintable(fLog.Text());
    Active<TCtrlProductChoicePrintGroup>(*w)->buttonsGet()->front()->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_3102printSurfaces")) << qPrintable(ActiveTabName(*w));
    Active<TCtrlProductChoicePrintSurface>(*w)->buttonsGet()->front()->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_3105printSize")) << qPrintable(ActiveTabName(*w));
    auto sizes = Active<TCtrlProductSizePrint>(*w);
    // The tiles may come after the step is shown, and front() on an empty vector is undefined,
    // hence the wait.
    ASSERT_TRUE(PumpUntil(*w, [&] { return !sizes->Tiles().empty(); }));
    sizes->onChoiceButtonClick(sizes->Tiles().front());

    // The border is chosen by itself; the product's information opens over the next step.
    std::shared_ptr<TCtrlPopupProductInfo> info;
    // The lambda writes to the outer variable on each round, so after the wait info holds the
    // popup that was found. A null from the cast means no popup yet, or one of another kind.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        info = std::dynamic_pointer_cast<TCtrlPopupProductInfo>(w->popupShownGet(0));
        return info && w->IsGuiReady();
    })) << qPrintable(ActiveTabName(*w));
    info->OrderButton()->Click();
    ASSERT_TRUE(ShowsStep(*w, "TabItem_3130printFront")) << qPrintable(ActiveTabName(*w));
    // The popup has to be gone before a button of the step below it is clicked.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->popupShownGet(0) == nullptr; }));
    Active<TCtrlProductChoicePrintFront>(*w)->buttonsGet()->front()->Click();

    ASSERT_TRUE(ShowsStep(*w, "TabItem_4100selectImagePrint")) << qPrintable(ActiveTabName(*w));
    auto select = Active<TCtrlSelectImagePrint>(*w);
    std::vector<std::shared_ptr<TKVguiVarSizePrintImg>> mains;
    // Each round clears the vector and walks the tree afresh; without the clear, pictures seen in
    // an earlier round would be counted again. The walk goes down into subfolders, and
    // std::function lets the lambda call itself.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        mains.clear();
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(c)) {
                    if (e->IsMain())
                        mains.push_back(e);
                } else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c)) {
                    walk(sub);
                }
            }
        };
        walk(select->List()->RootFolder());
        // A count of three is not enough while the feed still runs, since more entries could
        // follow.
        return !select->List()->feedInProgress() && mains.size() == 3;
    })) << mains.size();
    EXPECT_FALSE(select->NextButton()->Enabled());
    // The hint shows once the step is on screen; it is closed first.
    if (PumpUntil(*w, [&] { return w->popupShownGet(0) != nullptr; }))
        w->popupClose(w->popupShownGet(0));
    // The wait before this one is not asserted, so a run without a hint gets here as well, only
    // later. Either way the thumbnails are used only with no popup open.
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->popupShownGet(0) == nullptr && w->IsGuiReady(); }));
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    TTirageProduct* product = data->currentPrintProduct();
    ASSERT_NE(product, nullptr);
    // Two of the three pictures are taken and mains[1] is left out, so the expected count of 2
    // tells chosen pictures from merely listed ones.
    mains[0]->printSelect(product);
    mains[2]->printSelect(product);
    ASSERT_TRUE(PumpUntil(*w, [&] { return select->NextButton()->Enabled(); }));
    EXPECT_EQ(product->ImgsDataList()->GetCount(), 2);
    select->NextButton()->Click();

    ASSERT_TRUE(ShowsStep(*w, "TabItem_6100printCropCheck")) << qPrintable(ActiveTabName(*w));
    auto crop = Active<TCtrlPrintCropCheck>(*w);
    ASSERT_TRUE(PumpUntil(*w, [&] { return crop->FillTask()->IsDone() && !crop->List()->feedInProgress(); }));
    EXPECT_TRUE(crop->NextButton()->Enabled());
    crop->NextButton()->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return w->WorkflowStep() == wsShoppingCart && w->IsGuiReady(); }))
        << qPrintable(ActiveTabName(*w));
    // The crop check must neither drop nor add pictures, and the order must hold the same product
    // that was filled on the selection step.
    EXPECT_EQ(product->ImgsDataList()->GetCount(), 2);
    EXPECT_TRUE(w->GetOrder()->TirageProducts().Contains(product));
}

} // namespace
