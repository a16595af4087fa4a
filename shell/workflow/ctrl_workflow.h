#pragma once

#include "order/base/screen_enums.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IMainFrame;
class IMainStepController;
class TCtrlScreenBase;
class TLangText;
class TTabItem;

// A breadcrumb entry's state against the current step.
enum TWorkflowStepState : std::uint8_t { WorkflowStepDone, WorkflowStepCurrent, WorkflowStepJustNext, WorkflowStepFarNext };

// One registered step: a controller class on a page of TabControlMain, with
// its sub-steps in page order. The page's Visible flag is the step's.
class TCtrlWorkflowStep
{
public:
    TCtrlWorkflowStep(TWorkflowStep ctrlClass, TTabItem* tabItem, bool visible, TCtrlWorkflowStep* parent);
    TCtrlWorkflowStep(const TCtrlWorkflowStep&) = delete;
    TCtrlWorkflowStep& operator=(const TCtrlWorkflowStep&) = delete;

    // A sub-step; raises "TCtrlWorkflowStep.AddStep: step <page> has an
    // invalid order" for a page not after this step's last one.
    TCtrlWorkflowStep& AddStep(TWorkflowStep ctrlClass, TTabItem* tabItem, bool visible);

    TWorkflowStep StepClass() const { return fCtrlClass; }
    TTabItem* TabItem() const { return fTabItem; }
    int BreadCrumbOrder() const { return fBreadCrumbOrder; }
    void SetBreadCrumbOrder(int order) { fBreadCrumbOrder = order; }
    int TabItemOrder() const;
    // The page index of the last sub-step of the last sub-step and so on.
    int LastTabItemOrder() const;
    bool Visible() const;
    void SetVisible(bool visible);
    TCtrlWorkflowStep* Parent() const { return fParent; }
    const std::vector<std::unique_ptr<TCtrlWorkflowStep>>& ChildSteps() const { return fChildStep; }

private:
    TWorkflowStep fCtrlClass;
    TTabItem* fTabItem;
    int fBreadCrumbOrder = -1;
    TCtrlWorkflowStep* fParent;
    std::vector<std::unique_ptr<TCtrlWorkflowStep>> fChildStep;
};

class TCtrlWorkflowBreadCrumb
{
public:
    TCtrlWorkflowBreadCrumb(TCtrlWorkflowStep* step, const TLangText* label, bool defaultVisible)
        : fStep(step), fLabel(label), fDefaultVisible(defaultVisible)
    {
    }

    TCtrlWorkflowStep* Step() const { return fStep; }
    QString BreadCrumbLabel() const;
    bool DefaultVisible() const { return fDefaultVisible; }
    void SetDefaultVisible(bool v) { fDefaultVisible = v; }
    int BreadCrumbOrder() const { return fStep->BreadCrumbOrder(); }
    bool IsVisible() const { return BreadCrumbOrder() > 0; }

private:
    TCtrlWorkflowStep* fStep;
    const TLangText* fLabel;
    bool fDefaultVisible;
};

// The workflow of steps: the tree of registered steps in page order, the
// breadcrumb entries with their range, the last reachable step and the
// current one. Main thread only.
class TCtrlWorkflow
{
public:
    using TSteps = std::vector<std::unique_ptr<TCtrlWorkflowStep>>;
    // Makes the controller of a step class for its page.
    using TStepFactory = std::function<std::shared_ptr<TCtrlScreenBase>(TWorkflowStep, IMainFrame*, TTabItem*)>;

    explicit TCtrlWorkflow(TStepFactory factory) : fFactory(std::move(factory)) {}

    TCtrlWorkflowStep& AddStep(TWorkflowStep ctrlClass, TTabItem* tabItem, bool visible);
    // Pre-order; a given stack receives the path, top-level step first.
    // With required, raises "TCtrlWorkflow.FindStep: step not found".
    TCtrlWorkflowStep* FindStep(TWorkflowStep ctrlClass, bool required,
                                std::vector<TCtrlWorkflowStep*>* stack = nullptr) const;
    TCtrlWorkflowStep* FindStep(const TTabItem* tabItem, bool required,
                                std::vector<TCtrlWorkflowStep*>* stack = nullptr) const;
    // Null when no step uses the page.
    std::shared_ptr<IMainStepController> CreateStepInstance(TTabItem* tabItem, IMainFrame* main) const;

    TCtrlWorkflowBreadCrumb& AddBreadCrumb(TWorkflowStep ctrlClass, const TLangText& lbl, bool bDefaultVisible);
    // Also clears the reachable limit.
    void ClearBreadCrumb();
    const std::vector<std::unique_ptr<TCtrlWorkflowBreadCrumb>>& BreadCrumbList() const { return fBreadCrumb; }
    TWorkflowStep BreadCrumbStart() const;
    void SetBreadCrumbStart(TWorkflowStep ctrlClass);
    TWorkflowStep BreadCrumbEnd() const;
    void SetBreadCrumbEnd(TWorkflowStep ctrlClass);

    bool GetStepVisible(TWorkflowStep ctrlClass) const;
    // True when a page's visibility changed.
    bool SetStepVisible(TWorkflowStep ctrlClass, bool bVisible);
    // wsNone clears the limit; stepInc 1 makes the step after it the limit.
    bool SetWorkflowStepMax(TWorkflowStep ctrlClass, int stepInc);
    TCtrlWorkflowStep* StepMax() const { return fStepMax; }
    int StepInc() const { return fStepInc; }

    void UpdateContent(IMainFrame* main);
    void UpdateStep(IMainFrame* main);

    TCtrlWorkflowStep* StepCurrent() const { return fStepCurrent; }
    TCtrlWorkflowStep* NextStep() const;
    TCtrlWorkflowStep* PreviousStep() const { return PreviousStepFor(fStepCurrent); }
    bool HasNextStep() const { return NextStep() != nullptr; }
    bool HasPreviousStep() const { return PreviousStep() != nullptr; }
    TCtrlWorkflowStep* NextStepFor(const TCtrlWorkflowStep* step) const;
    TCtrlWorkflowStep* PreviousStepFor(const TCtrlWorkflowStep* step) const;
    // The step lies beyond the reachable limit (or there is none).
    bool IsStepNextEnd(const TCtrlWorkflowStep* step) const;

    TCtrlWorkflowBreadCrumb* BreadCrumbFind(const TCtrlWorkflowStep* step) const;
    bool IsBreadCrumbStep(const TCtrlWorkflowStep* step) const { return BreadCrumbFind(step) != nullptr; }
    // The entry that stands for a step: its own, else the nearest one before it.
    TCtrlWorkflowBreadCrumb* BreadCrumbStep(const TCtrlWorkflowStep* step) const;
    TCtrlWorkflowBreadCrumb* BreadCrumbCurrent() const { return BreadCrumbStep(fStepCurrent); }
    TWorkflowStepState GetStepState(const TCtrlWorkflowBreadCrumb* entry) const;

    const TSteps& Steps() const { return fStep; }

private:
    void contentPass(TCtrlWorkflowStep* current, bool& askAgain);

    TStepFactory fFactory;
    TSteps fStep;
    std::vector<std::unique_ptr<TCtrlWorkflowBreadCrumb>> fBreadCrumb;
    TCtrlWorkflowStep* fBreadCrumbStart = nullptr;
    TCtrlWorkflowStep* fBreadCrumbEnd = nullptr;
    TCtrlWorkflowStep* fStepMax = nullptr;
    int fStepInc = 0;
    TCtrlWorkflowStep* fStepCurrent = nullptr;
};
