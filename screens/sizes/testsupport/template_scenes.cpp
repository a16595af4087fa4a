/*
 * Registers screen scenes for the card and calendar choice steps. A scene names a design, a golden
 * and a window size, and carries a function that brings the shop window to the state to be drawn.
 * These functions fill the workflow data first and then jump straight to a step, so a step finds
 * the choices that a customer would have made on the way. The two background popups need more:
 * they wait until the step has settled and its tile's frames are ready, then open the popup as a
 * click would.
 */
#include "screens/sizes/testsupport/template_scenes.h"

#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/order/print_order.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/card_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/templates/card_choice.h"
#include "shell/main/main_navi.h"
#include "shell/testsupport/screen_harness.h"

namespace {

// Looks a format up by id among the template products. The cast passes over entries of another
// type, and a missing list or an unknown id gives null, which callers hand on unchecked.
Tirage2* format(TMainNavi& w, qint32 id)
{
    TTirageList* list = w.GetWebSvcTemplateProducts();
    for (int i = 0; list && i < list->Count(); ++i)
        if (auto* t = dynamic_cast<Tirage2*>(list->Items(i)); t && t->Id() == id)
            return t;
    return nullptr;
}

// The demonstration shop's greeting card: theme 5, the two-sided 10x15.
void cardData(TMainNavi& w)
{
    // The theme set here is the one settledBackground loads frames for, so the two numbers 5 have
    // to change together.
    auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&w);
    data->mode = TTemplateType::ClassicTemplate;
    data->SetcardTheme(5);
    data->cardProduct = format(w, 2001);
}

void go(TMainNavi& w, TWorkflowType type, TWorkflowStep step)
{
    // The workflow type goes first, so that the step is entered under the workflow it belongs to.
    w.setWorkflowType(type);
    w.goWorkflowStep(step, false, true);
}

// The background step settled with its tile's frames known; its tile or null.
TCardBackgroundButton* settledBackground(TScreenSceneRun& run, std::shared_ptr<TCtrlCardBackground>& step)
{
    // Callers pass in the shared pointer for the step, which keeps the step alive while they use
    // the returned tile. Null comes back when the step has no tiles or its first tile is of
    // another class.
    cardData(run.window);
    go(run.window, TWorkflowCard, wsCardBackground);
    // The step must be active, have its controls built and be past the page transition; before
    // that its tile list may not be there to read.
    run.harness.PumpUntil([&] {
        step = std::dynamic_pointer_cast<TCtrlCardBackground>(run.window.ActiveStep());
        return step && step->isGuiReady() && !run.window.TabControlMain().TransitionRunning();
    });
    TTileButtonList* tiles = step ? step->buttonsGet() : nullptr;
    auto* tile = tiles && !tiles->empty() ? dynamic_cast<TCardBackgroundButton*>(tiles->front()) : nullptr;
    if (tile)
        run.harness.PumpUntil([&] {
            // The load is asked for again on every poll, and the wait ends when the tile's own
            // frame data reports ready, whatever the call returns.
            run.window.LoadWebSvcTemplateVandrelInfo(5, 148, 105);
            return tile->templateVandrelData()->isReady();
        });
    return tile;
}

} // namespace

void RegisterTemplateChoiceScenes()
{
    // The directory is a macro supplied by the build, so the scenes do not depend on the working
    // directory.
    const QString goldens = QStringLiteral(LC_TEMPLATE_GOLDENS_DIR);
    const QSize size(1280, 800);
    // The key serves twice, as the start of the scene's name and as a field of its own; the design
    // is added to the name alone, as in TabItem_3310cardGroups.kiosk.
    const QString themes = QStringLiteral("TabItem_3310cardGroups");
    AddScreenScene({themes + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, themes, goldens, size,
                    [](TScreenSceneRun& run) {
                        // The mode is enough here: theme and format are left unset, since this
                        // step comes before those choices.
                        TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&run.window)->mode =
                            TTemplateType::ClassicTemplate;
                        go(run.window, TWorkflowCard, wsProductChoiceCardGroups);
                    }});
    const QString sizes = QStringLiteral("TabItem_3330cardSize");
    // Two scenes come from this loop, one per design, with the same preparation and the same
    // golden key; the design's name in the scene name keeps them apart.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile})
        AddScreenScene({sizes + QLatin1Char('.') + ScreenDesignName(design), design, sizes, goldens, size,
                        [](TScreenSceneRun& run) {
                            cardData(run.window);
                            go(run.window, TWorkflowCard, wsProductSizeCard);
                        }});
    const QString backgrounds = QStringLiteral("TabItem_3340cardBackground");
    AddScreenScene({backgrounds + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, backgrounds, goldens, size,
                    [](TScreenSceneRun& run) {
                        cardData(run.window);
                        go(run.window, TWorkflowCard, wsCardBackground);
                    }});
    // The background tile's information popup with its preview, and its zoom.
    const QString info = QStringLiteral("PanelPopupProductInfo");
    AddScreenScene({info + QStringLiteral(".kiosk.cardBackground"), TScreenDesign::Kiosk, info, goldens, size,
                    [](TScreenSceneRun& run) {
                        std::shared_ptr<TCtrlCardBackground> step;
                        // The step's handler is called directly with the tile. Without a tile
                        // nothing opens, and the scene goes on without its popup.
                        if (TCardBackgroundButton* tile = settledBackground(run, step))
                            step->backgroundButtonClick(tile);
                    },
                    true});
    const QString zoom = QStringLiteral("PanelPopupProductZoom");
    AddScreenScene({zoom + QStringLiteral(".kiosk.cardBackground"), TScreenDesign::Kiosk, zoom, goldens, size,
                    [](TScreenSceneRun& run) {
                        std::shared_ptr<TCtrlCardBackground> step;
                        TCardBackgroundButton* tile = settledBackground(run, step);
                        // The style is applied before the zoom button is asked for, because the
                        // button is looked up on the tile and may still be null.
                        if (tile)
                            tile->ApplyStyleLookup();
                        if (tile && tile->ZoomButton())
                            tile->ZoomButton()->Click();
                    },
                    true});
    const QString types = QStringLiteral("TabItem_3200calendarTypes");
    AddScreenScene({types + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, types, goldens, size,
                    [](TScreenSceneRun& run) { go(run.window, TWorkflowCalendarMonthly, wsTileChoiceCalendarTypes); }});
    // A page-per-month calendar just made on the size step: its start month.
    const QString start = QStringLiteral("TabItem_3220startDate");
    AddScreenScene({start + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, start, goldens, size,
                    [](TScreenSceneRun& run) {
                        TMainNavi& w = run.window;
                        auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&w);
                        // The type is set before the backgrounds are listed, since the list is
                        // taken from the same workflow data.
                        data->SetcalType(ct_month);
                        // Polls until the load reports true; the list read below would otherwise
                        // be taken too early.
                        run.harness.PumpUntil([&] { return w.LoadWebSvcTemplateVandrelInfo(-2, -1, -1); });
                        auto backgrounds = data->getCalendarTemplateVandrelDataList();
                        // Choosing a background makes the calendar whose start month the next step
                        // asks for. With an empty list the step is opened without one.
                        if (backgrounds->GetCount() > 0)
                            data->chooseBackground(format(w, 2002), backgrounds->GetItem(0));
                        go(w, TWorkflowCalendarMonthly, wsStartDate);
                    }});
    const QString calSizes = QStringLiteral("TabItem_3210calendarSize");
    AddScreenScene({calSizes + QStringLiteral(".kiosk"), TScreenDesign::Kiosk, calSizes, goldens, size,
                    [](TScreenSceneRun& run) {
                        // The size step picks its tile style, page count text and backgrounds by
                        // this type, so it has to be set before the step opens.
                        TCtrlScreenBase::WorkflowData<TWorkflowDataProductCalendar>(&run.window)->SetcalType(ct_month);
                        go(run.window, TWorkflowCalendarMonthly, wsProductSizeCalendar);
                    }});
}
