/*
 * Makes a monthly calendar in the demonstration shop and registers one harness scene showing the
 * change-background popup over it. The calendar has to come first, because the popup's owner reads
 * its list of backgrounds from the window's calendar workflow data. That owner answers with real
 * data but leaves selections, clicks and requests to apply without effect, so the picture shows
 * the popup as it opens. A step that fails while the calendar is made throws EScreenHarness.
 */
#include "design/testsupport/background_scenes.h"

#include "design/background/ctrl_popup_change_background.h"
#include "order/base/ctrl_screen_base.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "shell/main/main_navi.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/media/workflow_data_source.h"

#include <memory>
#include <vector>

namespace {

// Stands for the calendar step: the shop's monthly backgrounds in the list,
// nothing applied.
class TCalendarBackgroundsOwner : public IKZTguiCalendarBackgroundNotif, public ICtrlPopupImageJumpNotif
{
public:
    explicit TCalendarBackgroundsOwner(TMainNavi& w) : fWindow(w) {}
    IMainFrame* getMain() override { return &fWindow; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override
    {
        return &TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&fWindow)->bitmapTaskQueue();
    }
    TTemplateVandrelData* backgroundByIndex(int index) override
    {
        // The list is built anew at each call, and an index outside it gives null: with three
        // backgrounds, both -1 and 3 do.
        const auto all = backgroundList();
        return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
    }
    std::vector<TTemplateVandrelData*> backgroundList() override
    {
        auto list = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&fWindow)->currentCalendarBackgrounds();
        // Before a calendar has a list of backgrounds the pointer can be null; the popup then gets
        // an empty list.
        return list ? list->ToArray() : std::vector<TTemplateVandrelData*>{};
    }
    void onBgCalendarSelectedChanged(TKVguiListViewBase*, TTemplateVandrelData*) override {}
    bool applyToAllPages(TKVguiListViewBase*) override { return false; }
    void OnImageClick(TCtrlPopupBase*, TCtrlPopupImageJumpOp, IDragOrderImage*) override {}
    QString PopupTitle(TCtrlPopupBase*, TCtrlPopupImageJumpOp) override { return {}; }

private:
    TMainNavi& fWindow;
};

} // namespace

void MonthlyDemoCalendarMake(TScreenSceneRun& run)
{
    TMainNavi& w = run.window;
    w.setWorkflowType(TWorkflowCalendarMonthly);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&w);
    data->SetcalType(ct_month);
    // The load is asked for again on each turn until it answers true. The outcome of the wait
    // isn't read here: the empty list checked below covers a load that brought nothing.
    run.harness.PumpUntil([&] { return w.LoadWebSvcTemplateVandrelInfo(-2, -1, -1); });
    auto backgrounds = data->getCalendarTemplateVandrelDataList();
    if (backgrounds->GetCount() == 0)
        throw EScreenHarness("the demonstration shop has no monthly calendar background");
    TTemplateVandrelData* tpl = backgrounds->GetItem(0);
    // The product is found from the background itself, so the two fit each other; the calendar is
    // made only if chooseBackground accepts the pair.
    if (!data->chooseBackground(data->getCalendarProductFromTemplateVandrelData(tpl), tpl))
        throw EScreenHarness("the monthly calendar was not made");
}

void RegisterBackgroundScenes()
{
    const QString goldens = QStringLiteral(LC_BACKGROUND_GOLDENS_DIR);
    const QString panel = QStringLiteral("PanelPopUpChangeBackground");
    AddScreenScene({panel + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, panel, goldens, QSize(1280, 800),
                    [panel](TScreenSceneRun& run) {
                        MonthlyDemoCalendarMake(run);
                        // Owners outlive their popups: a window may stay open for the next scene.
                        static std::vector<std::shared_ptr<TCalendarBackgroundsOwner>> owners;
                        // The local is a second shared pointer to the stored owner. It is passed
                        // twice below because the one object answers both of the popup's
                        // interfaces.
                        auto owner = owners.emplace_back(std::make_shared<TCalendarBackgroundsOwner>(run.window));
                        run.window.popupAdd(TCtrlCommonBase::Create<TCtrlPopupChangeBackground>(
                            &run.window, owner, owner,
                            dynamic_cast<TControl*>(run.window.FindComponent(panel))));
                    }});
}
