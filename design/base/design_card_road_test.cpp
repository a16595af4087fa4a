// The customer's road to a card on the real window over the laboratory
// simulator: home, Cards, a theme, a size, a background, two demonstration
// pictures, the card's design step, a picture put into a frame from the
// strip, and "Complete Card" on to the cart with the card in the order.
#include "design/base/design_card_page.h"
#include "design/design_screens.h"
#include "listviews/overview/overview_list.h"
#include "labservice/contract/records.h"
#include "listviews/imgsel/img_sel_list.h"
#include "order/order/print_order.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "popups/info/info_popups.h"
#include "popups/products/ctrl_popup_product_info.h"
#include "screens/home/ctrl_home_products.h"
#include "screens/home/home_button.h"
#include "screens/media/ctrl_source_media.h"
#include "screens/ordering_screens.h"
#include "screens/select/ctrl_select_image_common.h"
#include "screens/templates/card_choice.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/media/workflow_data_source.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Sets up the screens and pictures for the whole road and offers helpers that wait for a step,
// press a control by pointer and collect controls or list items.
class DesignCardRoad : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        // As the program does at start: the card's overview is filled through it.
        ConnectOverviewsToWorkflows();
        // The base comes before the lines below, which already read the configuration in fCfg.
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
        RegisterDesignScreens();
        const QString folder = fCfg->CalcDemoImagePath();
        QDir().mkpath(folder);
        // Writes q0.jpg and q1.jpg, the two pictures that the test later chooses, finds in the
        // strip and puts into a frame.
        for (int i = 0; i < 2; ++i)
            PictureFixtures::Quadrants(320, 240).save(folder + QStringLiteral("/q%1.jpg").arg(i));
    }

    // Waits until the active step is a T and the window is ready, draws once, then waits for the
    // tab's transition to end. Null when the step does not come. The step is looked up again at
    // the end, so a window that has moved on meanwhile gives null as well.
    template <class T>
    std::shared_ptr<T> Settle(TMainNavi& w)
    {
        const auto step = [&] { return std::dynamic_pointer_cast<T>(w.ActiveStep()); };
        if (!PumpUntil(w, [&] { return step() != nullptr && w.IsGuiReady(); }))
            return nullptr;
        RenderForm(w);
        PumpUntil(w, [&] { return w.IsGuiReady() && !w.TabControlMain().TransitionRunning(); });
        return step();
    }

    // Pressed where the pointer lands, so a covered control fails.
    static void Press(TForm& form, TControl& control)
    {
        // Styles and layout must be up to date before the position is taken, or the pointer would
        // aim at an old place.
        ApplyPendingStyles(&form);
        RenderForm(form);
        const TPointF at = control.LocalToAbsolute(TPointF(control.Width() / 2, control.Height() / 2));
        bool reached = false;
        // Climbs from the topmost object under the pointer, so landing on a part inside the
        // control, such as its caption, counts as reaching it.
        for (TControl* c = form.ObjectAtPoint(at); c; c = c->ParentControl())
            reached = reached || c == &control;
        // The assertion leaves this helper without pressing; the test itself goes on and usually
        // stops at the next step it waits for.
        ASSERT_TRUE(reached) << "covered: " << qPrintable(control.Name());
        form.MouseMove({}, float(at.x()), float(at.y()));
        form.MouseDown(TMouseButton::Left, {}, float(at.x()), float(at.y()));
        form.MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
        QCoreApplication::processEvents();
    }

    // Gathers the visible controls of type C depth first, a parent before its children. A hidden
    // control is left out, but its children are still visited.
    template <class C>
    static std::vector<C*> Controls(TControl* root)
    {
        std::vector<C*> out;
        // A std::function, because the lambda calls itself by name.
        std::function<void(TControl*)> walk = [&](TControl* c) {
            if (auto* t = dynamic_cast<C*>(c); t && t->Visible())
                out.push_back(t);
            for (TControl* child : c->Controls())
                walk(child);
        };
        walk(root);
        return out;
    }

    // Gathers the items of one type from a folder tree in list order; what is neither such an item
    // nor a folder is passed over.
    template <class Leaf>
    static std::vector<std::shared_ptr<Leaf>> Leaves(const TVarFolderRef& root)
    {
        std::vector<std::shared_ptr<Leaf>> out;
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto leaf = std::dynamic_pointer_cast<Leaf>(c))
                    out.push_back(leaf);
                else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c))
                    walk(sub);
            }
        };
        walk(root);
        return out;
    }
};

TEST_F(DesignCardRoad, FromHomeThroughTheCardsChoicesAndPicturesToTheDesignAndOnToTheCart)
{
    // The shop's own kiosk: the pictures come from a source, here the demonstration one.
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
    // Login and mode are set before Connected makes the window, so that it starts as a kiosk.
    fCfg->SetKVuseMode(Kiosk);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->GetOrder()->SetacceptedCgv(true);

    auto home = Settle<TCtrlTileChoiceHomeProducts>(*w);
    ASSERT_NE(home, nullptr);
    home->Tile(pvt_card)->Click();
    // On a kiosk the pictures' source comes first.
    auto source = Settle<TCtrlTileChoiceSourceMedia>(*w);
    ASSERT_NE(source, nullptr) << qPrintable(ActiveTabName(*w));
    ASSERT_NE(source->Tile(TCtrlTileChoiceSourceMedia::tDemoImages), nullptr);
    Press(*w, *source->Tile(TCtrlTileChoiceSourceMedia::tDemoImages));
    auto themes = Settle<TCtrlProductChoiceCardGroups>(*w);
    ASSERT_NE(themes, nullptr) << qPrintable(ActiveTabName(*w));
    EXPECT_EQ(int(TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->photoSourceChoice()), int(psc_demo));
    // Found by its id and not by its place, so the order of the tiles does not matter.
    TProductThemeButton* theme = nullptr;
    for (TButton* b : *themes->buttonsGet())
        if (auto* t = dynamic_cast<TProductThemeButton*>(b); t && t->themeId() == 5)
            theme = t;
    ASSERT_NE(theme, nullptr);
    theme->Click();
    auto sizes = Settle<TCtrlProductSizeCard>(*w);
    ASSERT_NE(sizes, nullptr) << int(w->WorkflowStep());
    sizes->Tiles().front()->Click();
    auto backgrounds = Settle<TCtrlCardBackground>(*w);
    ASSERT_NE(backgrounds, nullptr) << int(w->WorkflowStep());
    TCardBackgroundButton* tile = nullptr;
    // The test on tile keeps the first background button; later ones are passed over.
    for (TButton* b : *backgrounds->buttonsGet())
        if (auto* t = dynamic_cast<TCardBackgroundButton*>(b); t && !tile)
            tile = t;
    ASSERT_NE(tile, nullptr);
    // The tile is clicked once its template data is ready, as the information popup comes next.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        return tile->templateVandrelData()->isReady();
    }));
    tile->Click();
    TCtrlPopupProductInfo* info = nullptr;
    // The assignment is meant: info stays null until the current controller is the product popup,
    // and then ends the wait.
    ASSERT_TRUE(PumpUntil(*w, [&] { return (info = dynamic_cast<TCtrlPopupProductInfo*>(w->getCurrentController().get())); }));
    info->OrderButton()->Click();

    // Two demonstration pictures for the card.
    auto select = Settle<TCtrlSelectImageCommon>(*w);
    ASSERT_NE(select, nullptr) << int(w->WorkflowStep());
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(w.get());
    TTemplateProduct* card = data->currentCardProduct();
    ASSERT_NE(card, nullptr);
    std::vector<TKVguiVarSizeListViewImgChooseCtrl*> thumbs;
    // The thumbnails are collected anew in each round, since the list may still be making them.
    // Waiting for the feed to end keeps the pointers good for the two presses.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        thumbs = Controls<TKVguiVarSizeListViewImgChooseCtrl>(select->List());
        return thumbs.size() >= 2 && w->IsGuiReady() && !select->List()->feedInProgress();
    })) << thumbs.size() << " " << qPrintable(ActiveTabName(*w));
    Press(*w, *thumbs[0]);
    Press(*w, *thumbs[1]);
    ASSERT_EQ(card->ImgsAvailableList()->GetCount(), 2);
    Press(*w, *select->NextButton());

    auto design = Settle<TCtrlDesignCard>(*w);
    ASSERT_NE(design, nullptr) << int(w->WorkflowStep()) << qPrintable(fLog.Text());
    // Compares pointers: the design step must work on the very product made earlier on the road,
    // not on a copy.
    EXPECT_EQ(design->Card(), card);
    EXPECT_EQ(design->TopBarTitle(), QStringLiteral("Edit Card"));
    EXPECT_EQ(design->CurrentPageIndex(), 0);

    // A picture of the strip tapped with a picture frame selected goes into it.
    TCustomizedFrame* target = nullptr;
    // Takes the first droppable frame, searching from the front page on; a found target ends both
    // loops.
    for (int p = 0; p < design->PageCount() && !target; ++p)
        for (TCustomizedFrame* f : design->pageByIndex(p)->CustomizedFrameList())
            if (!target && f->isDroppable())
                target = f;
    ASSERT_NE(target, nullptr) << "the card has a picture frame";
    design->setFrameSelected(target);
    ASSERT_EQ(design->frameSelected(), target);
    std::vector<std::shared_ptr<TKVguiVarSizeImgDesignSel>> strip;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        // The strip's items are read from its folder tree, not from drawn controls, so scrolling
        // does not hide any.
        strip = Leaves<TKVguiVarSizeImgDesignSel>(design->ListViewImages->RootFolder());
        return strip.size() == 2 && w->IsGuiReady();
    })) << strip.size();
    TOrderImageBase* chosen = strip[1]->Image();
    // Hands the item straight to the list's click handler; the target has to be selected by then,
    // as the picture goes into the selected frame.
    design->ListViewImages->onItemClick(strip[1]);
    // The frame may hold another object for the same picture, so an equal image id counts too. The
    // null test comes first because the frame may still be empty.
    ASSERT_TRUE(PumpUntil(*w, [&] { return target->Image() == chosen || (target->Image() && target->Image()->ImageID() == chosen->ImageID()); }))
        << (target->Image() ? qPrintable(target->Image()->ImageID()) : "none");

    // "Complete Card": on to the cart, the card with its picture in the order.
    ASSERT_EQ(design->ButtonCompleteProduct->Text(), QStringLiteral("Complete Card"));
    Press(*w, *design->ButtonCompleteProduct);
    ASSERT_TRUE(PumpUntil(*w, [&] {
        return ActiveTabName(*w) == QLatin1String("TabItem_8000shoppingCart") && w->IsGuiReady();
    })) << qPrintable(ActiveTabName(*w));
    const auto inOrder = w->GetOrder()->TemplateProducts();
    ASSERT_EQ(inOrder.size(), 1u);
    // Again the same object: completing puts the designed card itself into the order.
    EXPECT_EQ(inOrder.front(), card);
    EXPECT_EQ(inOrder.front()->Tirage()->Id(), 2001);
    // Asked once more in the cart, to show that completing the card left its picture in the frame.
    EXPECT_EQ(target->Image()->ImageID(), chosen->ImageID());
}

} // namespace
