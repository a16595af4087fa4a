// The road through the editor in the real window over the laboratory
// simulator: from the print selection, the print's full-screen button opens
// the editor; Rotate turns the picture, Next Photo moves to the next print,
// Exit goes back and the thumbnail shows the turn.
#include "design/design_screens.h"
#include "design/editor/ctrl_image_editor.h"
#include "design/editor/image_editor_actions.h"
#include "design/editor/image_editor_tirage_qty.h"

#include "listviews/printsel/print_sel_list.h"
#include "order/effects/image_effects.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/styled/controls.h"
#include "popups/info/info_popups.h"
#include "screens/ordering_screens.h"
#include "screens/select/ctrl_select_image_print.h"
#include "shell/frame/popup_stack.h"
#include "shell/testsupport/station_window_test.h"
#include "shell/workflow/step_registry.h"
#include "sources/media/workflow_data_source.h"
#include "sources/testsupport/picture_fixtures.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class ImageEditorRoad : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterOrderingScreens();
        RegisterInfoPopups();
        RegisterDesignScreens();
        // Four coloured quarters: a quarter turn changes every corner.
        const QString folder = fCfg->CalcDemoImagePath();
        QDir().mkpath(folder);
        for (int i = 0; i < 2; ++i)
            PictureFixtures::Quadrants(320, 240).save(folder + QStringLiteral("/q%1.jpg").arg(i));
    }
    void TearDown() override
    {
        UnregisterStepClass(wsSelectImagePrint);
        UnregisterStepClass(wsTileChoiceHomeProducts);
        TStationConnectionTest::TearDown();
    }

    static std::vector<std::shared_ptr<TKVguiVarSizePrintImg>> Mains(TCtrlSelectImagePrint& step)
    {
        std::vector<std::shared_ptr<TKVguiVarSizePrintImg>> out;
        std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
            for (const TVarItemRef& c : f->enumSnapshot()) {
                if (auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(c)) {
                    if (e->IsMain())
                        out.push_back(e);
                } else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c)) {
                    walk(sub);
                }
            }
        };
        walk(step.List()->RootFolder());
        return out;
    }
    static TKVguiVarSizeListViewPrintCtrlImg* ControlOf(const std::shared_ptr<TKVguiVarSizePrintImg>& e)
    {
        return dynamic_cast<TKVguiVarSizeListViewPrintCtrlImg*>(e->Ctrl());
    }
    // The colour a little inside the top left of the thumbnail's picture
    // (beside the hint shown over the step).
    static QColor ThumbnailCorner(TMainNavi& w, TControl* ctrl)
    {
        const QImage shot = RenderForm(w);
        const TPointF at = ctrl->LocalToAbsolute(TPointF(ctrl->Width() * 0.12, ctrl->Height() * 0.2));
        return shot.pixelColor(int(at.x()), int(at.y()));
    }
};

TEST_F(ImageEditorRoad, FromThePrintSelectionTheEditorTurnsAPrintAndTheThumbnailShowsIt)
{
    // The shop's own kiosk: its pictures come from the media.
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
    fCfg->SetKVuseMode(Kiosk);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->setWorkflowType(TWorkflowPrint);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    const auto records = data->getPrintProductListNoFilter();
    ASSERT_TRUE(records && records->GetCount() > 0);
    TTirageProduct* product = w->GetOrder()->TirageProductAdd(records->GetItem(0), 1);
    data->SetcurrentPrintProduct(product);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->SetphotoSourceChoice(psc_demo);
    w->goWorkflowStep(wsSelectImagePrint, true, false);
    std::shared_ptr<TCtrlSelectImagePrint> step;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        step = std::dynamic_pointer_cast<TCtrlSelectImagePrint>(w->ActiveStep());
        return step && w->IsGuiReady() && !step->List()->feedInProgress() && Mains(*step).size() == 2;
    })) << qPrintable(ActiveTabName(*w)) << (step ? int(Mains(*step).size()) : -1);
    auto mains = Mains(*step);
    mains[0]->printSelect(product);
    mains[1]->printSelect(product);
    mains[0]->Focus();
    // Laid out and painted: the thumbnail's control with its buttons.
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        auto* c = ControlOf(mains[0]);
        return c && c->BtnFullScreen() && c->BtnFullScreen()->ParentedVisible() && w->IsGuiReady();
    }));
    TKVguiVarSizeListViewPrintCtrlImg* thumb = ControlOf(mains[0]);
    const QColor before = ThumbnailCorner(*w, thumb);

    thumb->BtnFullScreen()->Click();
    std::shared_ptr<TCtrlImageEditor> editor;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        editor = std::dynamic_pointer_cast<TCtrlImageEditor>(w->getCurrentController());
        return editor != nullptr;
    }));
    TImageTirageData* first = mains[0]->ImageData();
    ASSERT_EQ(step->getCurrentImageData(), static_cast<TImageWithEffects*>(first));
    auto button = [&](const char* name) { return dynamic_cast<TButton*>(w->FindComponent(QLatin1String(name))); };
    // Rotate: the first paged action.
    ASSERT_FALSE(editor->Actions().empty());
    editor->Actions().front()->Click();
    ASSERT_NE(first->GetEffects(), nullptr);
    EXPECT_FLOAT_EQ(first->GetEffects()->Angle(), 270);
    EXPECT_TRUE(w->GetOrder()->Dirty());
    // Next Photo: the second picture's print.
    ASSERT_TRUE(button("imageEditorBtnImgNext")->Enabled());
    button("imageEditorBtnImgNext")->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return step->getCurrentImage() == mains[1]->Image(); }));
    EXPECT_EQ(step->getCurrentImageData(), static_cast<TImageWithEffects*>(mains[1]->ImageData()));
    EXPECT_FALSE(button("imageEditorBtnImgNext")->Enabled());
    EXPECT_TRUE(button("imageEditorBtnImgPrev")->Enabled());
    // Exit: back on the step; the first print's thumbnail is drawn turned.
    button("imageEditorBtnExit")->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return !editor->Opened() && w->ActiveStep() == step && w->IsGuiReady(); }));
    EXPECT_TRUE(w->getWorkflowBreadCrumbVisible());
    QColor after;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        after = ThumbnailCorner(*w, ControlOf(mains[0]));
        return after != before && w->IsGuiReady();
    })) << qPrintable(before.name()) << " stayed";
    // The quarter that was at the top left went elsewhere: another colour took its place.
    EXPECT_GT(std::abs(after.red() - before.red()) + std::abs(after.blue() - before.blue()), 60)
        << qPrintable(before.name()) << " " << qPrintable(after.name());
}

// The crop drawn with the pointer on the real window: a handle dragged to
// the middle keeps the opposite quarter, and after Apply Crop and Exit the
// print's thumbnail shows that quarter alone.
TEST_F(ImageEditorRoad, EditorCropAHandleDraggedAndAppliedReframesThePrint)
{
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
    fCfg->SetKVuseMode(Kiosk);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    // The station's screen size: the picture lies between the side panels.
    w->SetClientSize(1280, 800);
    w->setWorkflowType(TWorkflowPrint);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    const auto records = data->getPrintProductListNoFilter();
    ASSERT_TRUE(records && records->GetCount() > 0);
    TTirageProduct* product = w->GetOrder()->TirageProductAdd(records->GetItem(0), 1);
    data->SetcurrentPrintProduct(product);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->SetphotoSourceChoice(psc_demo);
    w->goWorkflowStep(wsSelectImagePrint, true, false);
    std::shared_ptr<TCtrlSelectImagePrint> step;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        step = std::dynamic_pointer_cast<TCtrlSelectImagePrint>(w->ActiveStep());
        return step && w->IsGuiReady() && !step->List()->feedInProgress() && Mains(*step).size() == 2;
    }));
    auto mains = Mains(*step);
    mains[0]->printSelect(product);
    mains[0]->Focus();
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        auto* c = ControlOf(mains[0]);
        return c && c->BtnFullScreen() && c->BtnFullScreen()->ParentedVisible() && w->IsGuiReady();
    }));
    ControlOf(mains[0])->BtnFullScreen()->Click();
    std::shared_ptr<TCtrlImageEditor> editor;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        editor = std::dynamic_pointer_cast<TCtrlImageEditor>(w->getCurrentController());
        RenderForm(*w);
        return editor && w->IsGuiReady() && !editor->ImgLoading() && !editor->LastImgFrame().isEmpty();
    }));
    RenderForm(*w);
    TImageEffects* fx = mains[0]->ImageData()->GetEffects();
    ASSERT_NE(fx, nullptr);
    const float zoomBefore = fx->Zoom();
    auto* container = dynamic_cast<TControl*>(w->FindComponent(QStringLiteral("imageEditorImageContainer")));
    // The landscape print lies between the side panels, and between their
    // show buttons once they are hidden: its handles stay within reach. The
    // drag goes to the container itself.
    const QImage quadrants = PictureFixtures::Quadrants(320, 240);
    const QColor kept = quadrants.pixelColor(20, 20);
    auto reached = [&](const TPointF& p) {
        TControl* hit = w->ObjectAtPoint(container->LocalToAbsolute(p));
        for (TControl* c = hit; c; c = c->ParentControl())
            if (c == container)
                return true;
        return false;
    };
    const TRectF shownFrame = editor->LastImgFrame();
    for (const TPointF& corner : {shownFrame.topLeft(), shownFrame.topRight(), shownFrame.bottomLeft(),
                                  shownFrame.bottomRight()})
        EXPECT_TRUE(reached(corner)) << corner.x() << "," << corner.y() << " under a side panel";
    dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("imageEditorPanelHideLeft")))->Click();
    TRectF f;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        f = editor->LastImgFrame();
        return f.width() > shownFrame.width() && reached(f.topLeft()) && reached(f.bottomRight());
    })) << "the hidden panels leave the picture no more room, or cover its handles";
    EXPECT_TRUE(reached(f.topRight()));
    EXPECT_TRUE(reached(f.bottomLeft()));
    const TPointF from = f.bottomRight();
    const TPointF to = f.center();
    container->ReplayMouseMove({}, from);
    container->ReplayMouseDown(TMouseButton::Left, TShiftFlag::Left, from);
    for (int i = 1; i <= 4; ++i)
        container->ReplayMouseMove(TShiftFlag::Left, from + (to - from) * i / 4);
    container->ReplayMouseUp(TMouseButton::Left, {}, to);
    struct TCloser
    {
        std::shared_ptr<TCtrlImageEditor> e;
        ~TCloser()
        {
            if (e->Opened())
                e->Close();
        }
    } closer{editor};
    ASSERT_TRUE(editor->InCropMode()) << "a handle drag starts crop mode";
    EXPECT_LT(editor->LastImgFrame().width(), f.width() * 0.75);
    ASSERT_TRUE(editor->ActionApplyCrop()->Visible());
    editor->ActionApplyCrop()->Click();
    EXPECT_FALSE(editor->InCropMode());
    EXPECT_TRUE(fx->FramingFreeMode());
    EXPECT_GT(fx->Zoom(), zoomBefore * 1.3f);
    dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("imageEditorBtnExit")))->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return !editor->Opened() && w->ActiveStep() == step && w->IsGuiReady(); }));
    // The thumbnail now shows the kept quarter's colour in its middle.
    const QColor topLeft = kept;
    QColor seen;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        auto* c = ControlOf(mains[0]);
        const QImage shot = RenderForm(*w);
        const TPointF at = c->LocalToAbsolute(TPointF(c->Width() * 0.5, c->Height() * 0.55));
        seen = shot.pixelColor(int(at.x()), int(at.y()));
        // The step's hint dims the list: the kept quarter's hue is what shows.
        const int turn = std::abs(seen.hue() - topLeft.hue());
        return seen.hue() >= 0 && std::min(turn, 360 - turn) < 20 && seen.saturation() > 100 &&
               w->IsGuiReady();
    })) << qPrintable(seen.name()) << " " << qPrintable(topLeft.name());
}

} // namespace

namespace {

// The quantity rows on the real window: More on a second size orders the
// picture in that size too; the step's print list shows the new print.
TEST_F(ImageEditorRoad, MoreOnASecondSizeAddsThatPrintToTheOrder)
{
    fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
    fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
    fCfg->SetKVuseMode(Kiosk);
    auto w = Connected();
    ASSERT_NE(w, nullptr) << qPrintable(fLog.Text());
    w->SetClientSize(1280, 800);
    w->setWorkflowType(TWorkflowPrint);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(w.get());
    const auto records = data->getPrintProductListNoFilter();
    ASSERT_TRUE(records && records->GetCount() > 1);
    TTirageProduct* product = w->GetOrder()->TirageProductAdd(records->GetItem(0), 1);
    data->SetcurrentPrintProduct(product);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(w.get())->SetphotoSourceChoice(psc_demo);
    w->goWorkflowStep(wsSelectImagePrint, true, false);
    std::shared_ptr<TCtrlSelectImagePrint> step;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        step = std::dynamic_pointer_cast<TCtrlSelectImagePrint>(w->ActiveStep());
        return step && w->IsGuiReady() && !step->List()->feedInProgress() && Mains(*step).size() == 2;
    }));
    auto mains = Mains(*step);
    mains[0]->printSelect(product);
    mains[0]->Focus();
    ASSERT_TRUE(PumpUntil(*w, [&] {
        RenderForm(*w);
        auto* c = ControlOf(mains[0]);
        return c && c->BtnFullScreen() && c->BtnFullScreen()->ParentedVisible() && w->IsGuiReady();
    }));
    TOrderImageBase* picture = mains[0]->Image();
    ControlOf(mains[0])->BtnFullScreen()->Click();
    std::shared_ptr<TCtrlImageEditor> editor;
    ASSERT_TRUE(PumpUntil(*w, [&] {
        editor = std::dynamic_pointer_cast<TCtrlImageEditor>(w->getCurrentController());
        RenderForm(*w);
        return editor && w->IsGuiReady();
    }));
    struct TCloser
    {
        std::shared_ptr<TCtrlImageEditor> e;
        ~TCloser()
        {
            if (e->Opened())
                e->Close();
        }
    } closer{editor};
    // The second row: a size the picture is not ordered in, on the first page.
    ASSERT_GE(editor->TirageRows().size(), 2u);
    TCtrlImageEditorTirageQty* row = editor->TirageRows()[1];
    ASSERT_EQ(row->TirageData(), nullptr);
    Tirage2* second = row->Tirage();
    ASSERT_NE(second, records->GetItem(0));
    // Its style parts come with the window's next turn.
    ASSERT_TRUE(PumpUntil(*w, [&] { return row->BtnMore() != nullptr; }));
    ASSERT_TRUE(row->ParentedVisible());
    // Pressed where the customer's finger goes.
    const TPointF at = row->BtnMore()->LocalToAbsolute(row->BtnMore()->LocalRect().center());
    ASSERT_EQ(w->ObjectAtPoint(at), row->BtnMore()) << "the More button is covered";
    w->MouseDown(TMouseButton::Left, TShiftFlag::Left, float(at.x()), float(at.y()));
    w->MouseUp(TMouseButton::Left, {}, float(at.x()), float(at.y()));
    TTirageProduct* made = w->GetOrder()->TirageProductFind(second);
    ASSERT_NE(made, nullptr);
    TImageTirageGroupData* group = w->GetOrder()->ImagesSelectionneesTirageFind(picture);
    ASSERT_NE(group, nullptr);
    const auto entries = group->TiragesFindByProd(made);
    ASSERT_EQ(entries->GetCount(), 1);
    EXPECT_EQ(entries->First()->Quantity(), 1);
    EXPECT_TRUE(data->currentPrintProductList()->Contains(made));
    dynamic_cast<TButton*>(w->FindComponent(QStringLiteral("imageEditorBtnExit")))->Click();
    ASSERT_TRUE(PumpUntil(*w, [&] { return !editor->Opened() && w->ActiveStep() == step && w->IsGuiReady(); }));
    // Kept after closing: its quantity is not 0.
    ASSERT_EQ(w->GetOrder()->TirageProductFind(second), made);
    EXPECT_EQ(w->GetOrder()->ImagesSelectionneesTirageFind(picture)->TiragesFindByProd(made)->GetCount(), 1);
}

} // namespace
