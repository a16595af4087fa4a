/*
 * Registers the print screens' scenes, each a name, a design, the control shown, a goldens
 * directory, a size and a setup callback. Nothing opens at registration: the callbacks do the work
 * later, on the window and harness of the run they are given. Most set the print workflow type and
 * go straight to a step. The selection and crop check scenes share printsOnDemoPictures, which
 * fills the order with prints first and so has to wait for the pictures to arrive.
 */
#include "screens/testsupport/print_scenes.h"

#include "labservice/contract/records.h"
#include "order/images/print_group.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/print_workflow_data.h"
#include "screens/select/ctrl_print_crop_check.h"
#include "screens/select/ctrl_select_image_print.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/media/workflow_data_source.h"

namespace {

// Prints of the shop's first format on every other demonstration picture,
// two of the first.
void printsOnDemoPictures(TScreenSceneRun& run)
{
    // The product and the photo source are set before the step is opened, so the step finds both
    // in the workflow data when it starts.
    TMainNavi& w = run.window;
    w.setWorkflowType(TWorkflowPrint);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&w);
    TTirageProduct* product = w.GetOrder()->TirageProductAdd(data->getPrintProductListNoFilter()->GetItem(0), 1);
    data->SetcurrentPrintProduct(product);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&w)->SetphotoSourceChoice(psc_demo);
    w.goWorkflowStep(wsSelectImagePrint, false, false);
    std::shared_ptr<TCtrlSelectImagePrint> step;
    // The step is looked up anew on each round, as the active step may still be another one; the
    // cast then gives null and the wait goes on. An empty root folder also counts as not ready,
    // since there would be nothing to select.
    run.harness.PumpUntil([&] {
        step = std::dynamic_pointer_cast<TCtrlSelectImagePrint>(w.ActiveStep());
        return step && step->List() && !step->List()->feedInProgress() && step->List()->RootFolder()->Count() > 0;
    });
    if (!step)
        throw EScreenHarness("the print selection did not open");
    int i = 0;
    // A std::function, because a lambda held by auto cannot call itself by name. It goes down into
    // subfolders in the order they are met.
    std::function<void(const TVarFolderRef&)> walk = [&](const TVarFolderRef& f) {
        for (const TVarItemRef& c : f->enumSnapshot()) {
            if (auto e = std::dynamic_pointer_cast<TKVguiVarSizePrintImg>(c)) {
                // The counter moves only for main pictures, because IsMain is tested first, and it
                // runs on across folders. With three main pictures in one folder, numbers 0 and 2
                // are selected; the next folder starts at 3, so its first main picture is skipped.
                if (e->IsMain() && i++ % 2 == 0)
                    e->printSelect(product);
            } else if (auto sub = std::dynamic_pointer_cast<TKVguiVarSizeFolderBase>(c)) {
                walk(sub);
            }
        }
    };
    walk(step->List()->RootFolder());
    // The break leaves the loop after the first entry, and an empty array is simply passed over.
    for (TImageTirageData* d : product->ImgsDataList()->ToArray()) {
        d->SetQuantity(2);
        break;
    }
    w.orderChanged();
    // The hint shows once the step is on screen: the scene is the step under it.
    run.harness.PumpUntil([&] { return w.popupShownGet(0) != nullptr; });
    if (auto hint = w.popupShownGet(0))
        w.popupClose(hint);
}

void groupsOpen(TScreenSceneRun& run)
{
    run.window.setWorkflowType(TWorkflowPrint);
    run.window.goWorkflowStep(wsProductChoicePrintGroup, false, false);
}

} // namespace

void RegisterPrintScenes()
{
    const QString prints = QStringLiteral(LC_SCREENS_PRINTS_GOLDENS_DIR);
    const QString select = QStringLiteral(LC_SCREENS_SELECT_GOLDENS_DIR);
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile})
        AddScreenScene({QStringLiteral("TabItem_3100printGroups.") + ScreenDesignName(design), design,
                        QStringLiteral("TabItem_3100printGroups"), prints, QSize(1280, 800), groupsOpen});
    AddScreenScene({QStringLiteral("TabItem_3102printSurfaces.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("TabItem_3102printSurfaces"), prints, QSize(1280, 800), [](TScreenSceneRun& run) {
                        TMainNavi& w = run.window;
                        w.setWorkflowType(TWorkflowPrint);
                        // The group is chosen before the step opens, as this scene skips the group
                        // step.
                        TCtrlScreenBase::WorkflowData<TWorkflowDataProductPrint>(&w)->Setgroup(1);
                        w.goWorkflowStep(wsProductChoicePrintSurface, false, false);
                    }});
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile})
        AddScreenScene({QStringLiteral("TabItem_3130printFront.") + ScreenDesignName(design), design,
                        QStringLiteral("TabItem_3130printFront"), prints, QSize(1280, 800), [](TScreenSceneRun& run) {
                            run.window.setWorkflowType(TWorkflowPrint);
                            run.window.goWorkflowStep(wsProductChoicePrintFront, false, false);
                        }});
    AddScreenScene({QStringLiteral("TabItem_4100selectImagePrint.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("TabItem_4100selectImagePrint"), select, QSize(1280, 800), printsOnDemoPictures});
    AddScreenScene({QStringLiteral("TabItem_6100printCropCheck.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("TabItem_6100printCropCheck"), select, QSize(1280, 800), [](TScreenSceneRun& run) {
                        // The crop check works on the prints already in the order, so the
                        // selection scene's setup runs first.
                        printsOnDemoPictures(run);
                        TMainNavi& w = run.window;
                        w.goWorkflowStep(wsPrintCropCheck, false, false);
                        // Ready only when the fill task exists and is done and the list has
                        // stopped feeding; a task not yet created counts as still waiting.
                        run.harness.PumpUntil([&] {
                            auto s = std::dynamic_pointer_cast<TCtrlPrintCropCheck>(w.ActiveStep());
                            return s && s->FillTask() && s->FillTask()->IsDone() && !s->List()->feedInProgress();
                        });
                    }});
}
