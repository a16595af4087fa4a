// The main window's workflow of steps: the step pages, the step change, the
// navigation requests, the actions and the breadcrumb bar.
#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "order/base/ctrl_screen_base.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/main_navi.h"
#include "shell/main/main_popup_registry.h"
#include "shell/workflow/breadcrumb.h"
#include "shell/workflow/ctrl_workflow.h"
#include "shell/workflow/mobile_browse_hook.h"
#include "shell/workflow/step_placeholder.h"
#include "shell/workflow/step_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>

namespace {

// Throws instead of returning empty data, so an unreadable form ends the workflow's creation with
// a message naming the path and the reason.
QByteArray readStepForm(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read the form file %1 (%2)").arg(path, f.errorString()));
    return f.readAll();
}

} // namespace

// ------------------------------------------------------------------ creation

void TMainNavi::workflowCreate()
{
    // Only the pages are built here. The controllers come from this factory later, one for each
    // step change, through stepControllerCreate().
    fCtrlWorkflow = std::make_unique<TCtrlWorkflow>(&CreateStepController);
    // The step pages follow the start page, in the workflow's order: each
    // step's form file, or a placeholder page for a step not built yet.
    for (const TStepRegistryRow& row : StepRegistry()) {
        // The page name serves twice: it selects the resource file, and it is the name under which
        // the loaded tab is looked up. A page TabItem_2000sourceMedia is searched as
        // TabItem_2000sourceMedia.json.
        const QString page = QLatin1String(row.page);
        QString form = QStringLiteral(":/lumacraft/shell/steps/%1.json").arg(page);
        if (row.step == wsConnec)
            form = fOptions.connecStepForm;
        TTabItem* tab = nullptr;
        // The connection step is loaded without asking whether its form exists, so a missing file
        // throws in readStepForm(). Other steps without a form get a placeholder.
        if (row.step == wsConnec || QFileInfo::exists(form)) {
            LoadComponentTree(this, fTabControlMain, readStepForm(form), QFileInfo(form).absolutePath(), form);
            tab = component<TTabItem>(row.page);
        } else {
            tab = TCtrlStepPlaceholder::CreatePage(*fTabControlMain, row);
        }
        // A child step is attached to a parent already in the workflow, and the result of
        // FindStep() is used at once. The registry therefore has to list a parent before its
        // children.
        if (row.parent == wsNone)
            fCtrlWorkflow->AddStep(row.step, tab, row.shown);
        else
            fCtrlWorkflow->FindStep(row.parent, true)->AddStep(row.step, tab, row.shown);
    }
    // This page is created hidden and is not added to the workflow, so FindStep() has no step for
    // it.
    TStepRegistryRow gift{wsNone, "", "TabItem_xxxxgiftCategories", wsNone, false};
    TCtrlStepPlaceholder::CreatePage(*fTabControlMain, gift)->SetVisible(false);
    auto* login = component<TTabControl>("TabControlStepLogin");
    if (login->TabCount() > 0)
        login->SetTabIndex(0);
    component<TControl>("gbConnecSteps")->SetVisible(false);
    fCtrlWorkflow->SetBreadCrumbStart(wsTileChoiceSourceMedia);
    fCtrlWorkflow->SetBreadCrumbEnd(wsTileChoiceAddMedia);
    fTabControlMain->SetActiveTab(fTabControlMain->VisibleTabs().empty() ? nullptr
                                                                         : fTabControlMain->VisibleTabs().front());
    workflowUpdate();
}

void TMainNavi::firstStartOpenConnec()
{
    // The change of page goes through the GUI queue; setting the step limit and hiding the start
    // page do not wait for it.
    goWorkflowStep(wsConnec, true, false);
    setWorkflowStepMax(wsConnec);
    component<TTabItem>("TabItem_0000appStart")->SetVisible(false);
}

// ------------------------------------------------------------------ step change

std::shared_ptr<IMainStepController> TMainNavi::stepControllerCreate(TTabItem* tabItem)
{
    // Before the workflow exists a tab change simply goes on without a step.
    if (!fCtrlWorkflow)
        return nullptr;
    return fCtrlWorkflow->CreateStepInstance(tabItem, this);
}

// A step change that fails inside _tabControlMainChange() is dealt with there and returns
// normally, so the queues are released and the idle timer is renewed in that case too. Only an
// exception that escapes skips both and is logged.
void TMainNavi::TabControlMainChange()
{
    try {
        _tabControlMainChange();
        setQueuesPaused(false);
        userIdleTimerUpdate();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TabControlMainChange"), e);
    }
}

// Moves the window from one step to another in a fixed order: ask the old step, create the new
// controller, close the old step, open the new one, and only then record the new tab. A failure
// before the close leaves the old step untouched; one after it means that the old step has to be
// opened again.
void TMainNavi::_tabControlMainChange()
{
    TTabItem* const newTab = fTabControlMain->ActiveTab();
    TTabItem* const oldTab = fActiveStepTabItem;
    if (newTab == oldTab)
        return;
    if (fPopupLst)
        popupInAppContentCloseAll();
    std::shared_ptr<IMainStepController> created;
    try {
        if (oldTab && fActiveStep) {
            // The direction follows the tab order: from index 3 to 5 is next, from 3 to 2 is
            // previous. A change to no tab at all also counts as previous.
            if (newTab && oldTab->Index() < newTab->Index())
                fActiveStep->OnStepNext();
            else
                fActiveStep->OnStepPrevious();
        }
        // Created while the old step is still open, so a failing constructor can be answered by
        // going back to a step that has lost nothing.
        created = stepControllerCreate(newTab);
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("_tabControlMainChange(2)"), e);
        created.reset();
        if (oldTab)
            fTabControlMain->SetActiveTab(oldTab); // stops at the first check: the step left stays open
        ShowEx(e, nullptr);
        return;
    }
    if (fActiveStep) {
        // The new controller already exists, so an error while closing is only logged and the
        // change continues.
        try {
            focusClear();
            fActiveStep->OnClose();
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("_tabControlMainChange(1)"), e);
        }
        fActiveStep = nullptr;
    }
    if (created) {
        try {
            // Assigned before OnOpen(), so calls the step makes back into the window while opening
            // already find it as the active step.
            fActiveStep = created;
            if (HasMacroRecord())
                GetMacroRecord()->recordStepDisplayed(fActiveStep);
            fActiveStep->OnOpen(this);
            // Laid out to the tab control as it is now; later resizes reach it through TabControlMainResize.
            fActiveStep->OnStepResize(fTabControlMain);
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("_tabControlMainChange(3)"), e);
            created.reset();
            if (oldTab) {
                // Cleared so that the nested change passes the check for equal tabs and builds a
                // new controller for the old step, whose former one is closed. Should that fail as
                // well, the nested call has no old tab to return to, which ends the recursion.
                fActiveStepTabItem = nullptr;
                fTabControlMain->SetActiveTab(oldTab);
            }
            ShowEx(e, nullptr);
            return;
        }
    }
    // Set only after a successful opening; until then WorkflowStep() still answers with the step
    // being left.
    fActiveStepTabItem = newTab;
    created.reset();
    updateTopBarInfo();
    checkBluetoothService();
    fDebugInfoToUpdate = true;
}

// ------------------------------------------------------------------ navigation

void TMainNavi::naviTaskCancel()
{
    mainThreadCheck();
    // The wish to hide a step belongs to the pending navigation and is dropped with it.
    fWorkflowStepToHide = wsNone;
    if (fNaviTask) {
        fNaviTask->CancelAsk(ttwm_nowait);
        fNaviTask.reset();
    }
}

void TMainNavi::naviQueue(TProc move)
{
    fNaviTask = GuiQueueAddCall(
        [this, move = std::move(move)] {
            // Released first, so a navigation requested from inside move() does not cancel the
            // task that is running.
            fNaviTask.reset();
            move();
            workflowStepToHideApply();
            actionStatusUpdate();
        },
        true, {});
}

void TMainNavi::workflowStepToHideApply()
{
    if (fWorkflowStepToHide == wsNone)
        return;
    // Copied and cleared before the call, so the wish is used once even if hiding the step throws.
    const TWorkflowStep step = fWorkflowStepToHide;
    fWorkflowStepToHide = wsNone;
    setWorkflowStepVisible(step, false);
}

void TMainNavi::goWorkflowNext(bool bTransitionAnim)
{
    naviTaskCancel();
    const TTabTransition transition = bTransitionAnim ? TTabTransition::Slide : TTabTransition::None;
    naviQueue([this, transition] { fTabControlMain->Next(transition); });
}

void TMainNavi::goWorkflowPrevious(bool bTransitionAnim)
{
    naviTaskCancel();
    // The step hears of the request before it is decided whether a move follows or the customer is
    // asked.
    if (fActiveStep)
        fActiveStep->OnStepPreviousAsked();
    if (fActiveStepTabItem && fActiveStepTabItem->Name() == QLatin1String("TabItem_2000sourceMedia")
        && component<TAction>("ActionCancelOrder")->Visible()) {
        // The order in progress would be left: the customer is asked first.
        popupOpenFor(TMainPopupKind::BackHome);
        return;
    }
    const TTabTransition transition = bTransitionAnim ? TTabTransition::Slide : TTabTransition::None;
    naviQueue([this, transition] { fTabControlMain->Previous(transition); });
}

void TMainNavi::goWorkflowStep(TWorkflowStep step, bool bTransitionAnim, bool)
{
    naviTaskCancel();
    const TTabTransition transition = bTransitionAnim ? TTabTransition::Slide : TTabTransition::None;
    naviQueue([this, step, transition] {
        // Popups are closed and the step made visible inside the task, so a request cancelled
        // beforehand changes nothing on the screen. The step has to exist in the workflow, as the
        // result of FindStep() is used unchecked.
        popupInAppContentCloseAll();
        setWorkflowStepVisible(step, true);
        TCtrlWorkflowStep* found = fCtrlWorkflow->FindStep(step, true);
        fTabControlMain->SetActiveTabWithTransition(found->TabItem(), transition);
    });
}

TWorkflowStep TMainNavi::WorkflowStep()
{
    mainThreadCheck();
    // wsNone stands for no open step as well as for an active tab that the workflow does not know.
    if (!fActiveStep || !fCtrlWorkflow || !fActiveStepTabItem)
        return wsNone;
    TCtrlWorkflowStep* step = fCtrlWorkflow->FindStep(fActiveStepTabItem, false);
    return step ? step->StepClass() : wsNone;
}

void TMainNavi::setWorkflowStepVisible(TWorkflowStep step, bool bVisible)
{
    mainThreadCheck();
    // The actions are refreshed only when the workflow reports a change.
    if (fCtrlWorkflow->SetStepVisible(step, bVisible))
        actionStatusUpdate();
}

bool TMainNavi::getWorkflowStepVisible(TWorkflowStep step)
{
    mainThreadCheck();
    return fCtrlWorkflow->GetStepVisible(step);
}

void TMainNavi::workflowStepCurrentHide()
{
    // A step that chooses by itself asks while it opens: its tab is already
    // the tab control's, not yet the window's active step tab.
    TTabItem* tab = fTabControlMain ? fTabControlMain->ActiveTab() : nullptr;
    TCtrlWorkflowStep* step = tab && fCtrlWorkflow ? fCtrlWorkflow->FindStep(tab, false) : nullptr;
    // Only noted here; the navigation task hides the step after its move, when the page is no
    // longer needed. Each goWorkflow call clears the note through naviTaskCancel(), so a step has
    // to ask for the navigation first and for the hiding afterwards.
    fWorkflowStepToHide = step ? step->StepClass() : WorkflowStep();
}

void TMainNavi::setWorkflowStepMax(TWorkflowStep step)
{
    mainThreadCheck();
    if (fCtrlWorkflow->SetWorkflowStepMax(step, 0))
        actionStatusUpdate();
}

void TMainNavi::setWorkflowStepNextMax(TWorkflowStep step)
{
    mainThreadCheck();
    if (fCtrlWorkflow->SetWorkflowStepMax(step, 1))
        actionStatusUpdate();
}

// ------------------------------------------------------------------ actions

void TMainNavi::ActionNextStepExecute()
{
    // While popups are open the topmost one gets the request, and the step below does not hear of
    // it.
    if (fPopupLst && !fPopupLst->Empty()) {
        fPopupLst->ShownGet(0)->OnActionNext();
        return;
    }
    // A step that returns true has handled the request itself; otherwise, or without a step, the
    // workflow moves on.
    if (!fActiveStep || !fActiveStep->OnActionNext())
        goWorkflowNext(true);
}

void TMainNavi::ActionPreviousStepExecute()
{
    if (fPopupLst && !fPopupLst->Empty()) {
        fPopupLst->ShownGet(0)->OnActionPrevious();
        return;
    }
    if (!fActiveStep || !fActiveStep->OnActionPrevious())
        goWorkflowPrevious(true);
}

bool TMainNavi::hasActionNextClick()
{
    return component<TAction>("ActionNextStep")->Visible();
}

bool TMainNavi::hasActionPreviousClick()
{
    return component<TAction>("ActionPreviousStep")->Visible();
}

void TMainNavi::ActionNextClick()
{
    ActionNextStepExecute();
}

void TMainNavi::ActionPreviousClick()
{
    ActionPreviousStepExecute();
}

void TMainNavi::actionStatusUpdate()
{
    if (!fPopupLst)
        return; // during the window's creation
    // Brought up to date first, because HasNextStep() and HasPreviousStep() are read from it
    // below.
    if (fCtrlWorkflow)
        fCtrlWorkflow->UpdateStep(this);
    auto* next = component<TAction>("ActionNextStep");
    auto* previous = component<TAction>("ActionPreviousStep");
    auto* mobileMenu = component<TAction>("ActionMobileMenuOpen");
    const bool mobile = KZTdesign() == kztd_mobile;
    if (!fPopupLst->Empty()) {
        const auto top = fPopupLst->ShownGet(0);
        setActionActivatedStatus(previous, top->hasActionPrevious());
        setActionActivatedStatus(next, top->hasActionNext());
        setActionActivatedStatus(mobileMenu, mobile && top->hasActionMobileMenu());
    } else {
        // Either side is enough: a step can offer Next even where the workflow has no further
        // page, as on its last one.
        const bool hasNext = (fCtrlWorkflow && fCtrlWorkflow->HasNextStep()) || (fActiveStep && fActiveStep->hasActionNext());
        const bool hasPrevious =
            (fCtrlWorkflow && fCtrlWorkflow->HasPreviousStep()) || (fActiveStep && fActiveStep->hasActionPrevious());
        setActionActivatedStatus(next, hasNext);
        setActionActivatedStatus(previous, hasPrevious);
        // Depends on the visibility of Previous, so it has to come after the line that sets it. On
        // a mobile screen the menu is offered only where Previous is not.
        setActionActivatedStatus(mobileMenu,
                                 mobile && !previous->Visible() && (!fActiveStep || fActiveStep->hasActionMobileMenu()));
        if (fBreadCrumb && fCtrlWorkflow)
            fBreadCrumb->UpdateBreadCrumbStep(this, *fCtrlWorkflow);
    }
    // The placeholder bar's buttons follow the actions.
    component<TControl>("ButtonStepPlaceholderNext")->SetEnabled(next->Enabled());
    component<TControl>("ButtonStepPlaceholderPrevious")->SetEnabled(previous->Enabled());
    kioskInUseUpdate();
    waitingIndicatorUpdate();
}

// ------------------------------------------------------------------ workflow type and bar

void TMainNavi::workflowUpdate()
{
    mainThreadCheck();
    if (fCtrlWorkflow)
        fCtrlWorkflow->UpdateContent(this);
    // Tried on each update while there is no bar, so a window that leaves the mobile design gets
    // one here.
    if (!fBreadCrumb)
        breadCrumbCreate();
    if (fBreadCrumb && fCtrlWorkflow)
        fBreadCrumb->UpdateBreadCrumbContent(this, *fCtrlWorkflow);
    actionStatusUpdate();
}

void TMainNavi::setWorkflowType(TWorkflowType workflowType)
{
    mainThreadCheck();
    if (workflowType == fWorkflowType)
        return;
    // Stored before the build, which reads it to choose the entries.
    fWorkflowType = workflowType;
    if (fOrder)
        fOrder->ProductsSelectionClear();
    try {
        workflowBreadCrumbBuild();
    } catch (const std::exception&) {
        // Falling back to no type also lets the caller ask for the same type again, which the
        // check for equality above would otherwise ignore. The product selection cleared before is
        // not brought back.
        fWorkflowType = TWorkflowNone;
        fCtrlWorkflow->ClearBreadCrumb();
        workflowUpdate();
        throw;
    }
}

TWorkflowType TMainNavi::getWorkflowType()
{
    return fWorkflowType;
}

void TMainNavi::workflowBreadCrumbBuild()
{
    // The bar lets go of its steps before the entries are built again, and workflowUpdate() fills
    // it with the new ones.
    if (fBreadCrumb)
        fBreadCrumb->DetachBreadCrumbSteps(this, *fCtrlWorkflow);
    const bool altPrint = fWorkflowType == TWorkflowPrint && isAltPrintWorkflow();
    WorkflowBreadCrumbEntries(*fCtrlWorkflow, fWorkflowType, KZTdesign(), altPrint);
    workflowUpdate();
    // The start hook is optional; without one, a mobile workflow just shows its entries.
    if (KZTdesign() == kztd_mobile && fWorkflowType != TWorkflowNone)
        if (const TMobileImageBrowseStart& start = MobileImageBrowseStart())
            start(this);
}

void TMainNavi::breadCrumbCreate()
{
    // The mobile design has no bar, so fBreadCrumb stays null there and its users have to test it.
    if (KZTdesign() == kztd_mobile)
        return;
    auto* content = component<TControl>("LayoutAppContent");
    fBreadCrumbBar = new TKZTguiBreadcrumb(this);
    fBreadCrumbBar->SetName(QStringLiteral("BreadCrumbBar"));
    content->AddObject(fBreadCrumbBar);
    // Under the top bar, above the pages.
    fBreadCrumbBar->SetChildIndex(component<TControl>("TopToolBar")->ChildIndex() + 1);
    fBreadCrumb = fBreadCrumbBar;
    content->Realign();
    // Comes after the realign because the scale is worked out from the size of the content.
    breadCrumbScaleUpdate();
}

void TMainNavi::breadCrumbFree()
{
    if (!fBreadCrumbBar)
        return;
    // Both members point to the same object. This one is cleared before the delete, so code
    // reached during the destruction finds no bar to use.
    fBreadCrumb = nullptr;
    delete fBreadCrumbBar;
    fBreadCrumbBar = nullptr;
    component<TControl>("LayoutAppContent")->Realign();
}

void TMainNavi::breadCrumbScaleUpdate()
{
    if (!fBreadCrumb)
        return;
    auto* content = component<TControl>("LayoutAppContent");
    const float scale = BreadCrumbScaleFor(content->Width(), content->Height(), fBreadCrumb->GetGuiSize().height());
    // Left alone when the value is the same, so a resize that does not affect the scale does not
    // touch the bar.
    if (scale != fBreadCrumb->GetGuiScale())
        fBreadCrumb->SetGuiScale(scale);
}

void TMainNavi::setWorkflowBreadCrumbVisible(bool bVisible)
{
    mainThreadCheck();
    if (fBreadCrumb)
        fBreadCrumb->setBreadCrumbVisible(bVisible);
}

bool TMainNavi::getWorkflowBreadCrumbVisible()
{
    mainThreadCheck();
    return fBreadCrumb && fBreadCrumb->getBreadCrumbVisible();
}

// ------------------------------------------------------------------ data, fields, design

void TMainNavi::setWorkflowData(TWorkflowDataType dataType, const std::shared_ptr<IWorkflowData>& data)
{
    mainThreadCheck();
    // The map is created with the first entry. Storing null is allowed and reads back like a type
    // that was not set.
    if (!fWorkflowData)
        fWorkflowData.emplace();
    (*fWorkflowData)[dataType] = data;
}

std::shared_ptr<IWorkflowData> TMainNavi::getWorkflowData(TWorkflowDataType dataType)
{
    mainThreadCheck();
    if (!fWorkflowData)
        return nullptr;
    const auto found = fWorkflowData->find(dataType);
    return found == fWorkflowData->end() ? nullptr : found->second;
}

bool TMainNavi::GetFieldValueByName(const QString& fldName, QVariant& val)
{
    const TFieldLookup found = FieldByName(fldName);
    // Wraps the field's address, not its content, and overwrites val even when nothing was found.
    // Callers have to test the returned flag first and must not use the pointer longer than the
    // field exists.
    val = QVariant::fromValue(static_cast<void*>(found.Value));
    return found.Found;
}

TKZTdesign TMainNavi::KZTdesign()
{
    // Read from the configuration on each call, so a new mode counts at once. Modes other than
    // Kiosk and Mobile, such as Std and TouchScreen, share the home design.
    switch (fCfg.KVuseMode()) {
    case Kiosk:
        return kztd_kiosk;
    case Mobile:
        return kztd_mobile;
    default:
        return kztd_home;
    }
}
