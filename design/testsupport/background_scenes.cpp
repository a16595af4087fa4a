#include "design/testsupport/background_scenes.h"

#include "design/background/ctrl_popup_change_background.h"
#include "design/calendar/ctrl_design_calendar.h"
#include "order/base/screen_enums.h"
#include "platform/gui/styled/tab_control.h"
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
        const auto all = backgroundList();
        return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
    }
    std::vector<TTemplateVandrelData*> backgroundList() override
    {
        auto list = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&fWindow)->currentCalendarBackgrounds();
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

void DemoCalendarMake(TScreenSceneRun& run, bool monthly)
{
    TMainNavi& w = run.window;
    w.setWorkflowType(monthly ? TWorkflowCalendarMonthly : TWorkflowCalendarAnnual);
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&w);
    data->SetcalType(monthly ? ct_month : ct_year);
    const qint32 theme = monthly ? -2 : -3;
    run.harness.PumpUntil([&] { return w.LoadWebSvcTemplateVandrelInfo(theme, -1, -1); });
    auto backgrounds = data->getCalendarTemplateVandrelDataList();
    if (backgrounds->GetCount() == 0)
        throw EScreenHarness("the demonstration shop has no calendar background of that kind");
    TTemplateVandrelData* tpl = backgrounds->GetItem(0);
    run.harness.PumpUntil([&] { return tpl->isReady(); });
    if (!data->chooseBackground(data->getCalendarProductFromTemplateVandrelData(tpl), tpl))
        throw EScreenHarness("the calendar was not made");
}

namespace {

// The calendar's design step open on the page asked for (1: the first).
void calendarDesignOpen(TScreenSceneRun& run, bool monthly, int pageNum)
{
    DemoCalendarMake(run, monthly);
    TMainNavi& w = run.window;
    TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&w)->SetaskedPageNum(pageNum);
    w.goWorkflowStep(wsDesignCalendar, false, true);
    std::shared_ptr<TCtrlDesignCalendar> step;
    run.harness.PumpUntil([&] {
        step = std::dynamic_pointer_cast<TCtrlDesignCalendar>(w.ActiveStep());
        return step && !w.TabControlMain().TransitionRunning();
    });
    if (!step)
        throw EScreenHarness("the calendar's design step did not open");
}

} // namespace

void RegisterBackgroundScenes()
{
    const QString calendar = QStringLiteral("TabItem_4210designCalendar");
    const QString calendarGoldens = QStringLiteral(LC_CALENDAR_GOLDENS_DIR);
    const struct
    {
        const char* variant;
        bool monthly;
        int pageNum;
    } calendars[] = {{".kiosk", true, 2}, {".kiosk.annual", false, 1}};
    for (const auto& c : calendars) {
        TScreenScene scene{calendar + QLatin1String(c.variant), TScreenDesign::Kiosk, calendar, calendarGoldens,
                           QSize(1280, 800),
                           [c](TScreenSceneRun& run) { calendarDesignOpen(run, c.monthly, c.pageNum); }};
        scene.paintsToBeReady = true;
        AddScreenScene(scene);
    }
    const QString goldens = QStringLiteral(LC_BACKGROUND_GOLDENS_DIR);
    const QString panel = QStringLiteral("PanelPopUpChangeBackground");
    AddScreenScene({panel + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, panel, goldens, QSize(1280, 800),
                    [panel](TScreenSceneRun& run) {
                        DemoCalendarMake(run, true);
                        // Owners outlive their popups: a window may stay open for the next scene.
                        static std::vector<std::shared_ptr<TCalendarBackgroundsOwner>> owners;
                        auto owner = owners.emplace_back(std::make_shared<TCalendarBackgroundsOwner>(run.window));
                        run.window.popupAdd(TCtrlCommonBase::Create<TCtrlPopupChangeBackground>(
                            &run.window, owner, owner,
                            dynamic_cast<TControl*>(run.window.FindComponent(panel))));
                    }});
}
