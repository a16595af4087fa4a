#pragma once

#include "platform/gui/styled/controls.h"
#include "shell/workflow/ctrl_workflow.h"

#include <vector>

class IMainFrame;
class TLine;
enum TWorkflowType : std::uint8_t;

// The breadcrumb bar as the main window holds it.
class IBreadCrumbGui
{
public:
    virtual ~IBreadCrumbGui() = default;
    virtual bool getBreadCrumbVisible() = 0;
    virtual void setBreadCrumbVisible(bool val) = 0;
    virtual void UpdateBreadCrumbContent(IMainFrame* main, TCtrlWorkflow& workflow) = 0;
    virtual void UpdateBreadCrumbStep(IMainFrame* main, TCtrlWorkflow& workflow) = 0;
    // Every numbered button forgets its entry (before the entries are freed).
    virtual void DetachBreadCrumbSteps(IMainFrame* main, TCtrlWorkflow& workflow) = 0;
    virtual TSizeF GetGuiSize() = 0;
    virtual float GetGuiScale() = 0;
    virtual void SetGuiScale(float val) = 0;
    virtual void OnLangChanged() = 0;
};

class TKZTguiBreadcrumbButtonBase : public TButton
{
    LC_GUI_CLASS(TKZTguiBreadcrumbButtonBase)

public:
    explicit TKZTguiBreadcrumbButtonBase(TComponent* owner);

    virtual QString breadCrumbText() = 0;
    virtual void stateUpdate(IMainFrame* main, TCtrlWorkflow& workflow);
    virtual void textUpdate();

protected:
    void StyleApplied() override;

    IMainFrame* fMain = nullptr;
};

// A numbered button: one breadcrumb entry, drawn by its state.
class TKZTguiBreadcrumbButtonStep : public TKZTguiBreadcrumbButtonBase
{
    LC_GUI_CLASS(TKZTguiBreadcrumbButtonStep)

public:
    explicit TKZTguiBreadcrumbButtonStep(TComponent* owner);

    QString breadCrumbText() override;
    void stateUpdate(IMainFrame* main, TCtrlWorkflow& workflow) override;
    // True when the entry changed.
    bool breadCrumbStepSet(IMainFrame* main, TCtrlWorkflow& workflow, TCtrlWorkflowBreadCrumb* entry);
    void stepNoTextUpdate();
    void breadCrumbStepDetach() { fBreadCrumbStep = nullptr; }
    TCtrlWorkflowBreadCrumb* BreadCrumbStep() const { return fBreadCrumbStep; }
    TWorkflowStepState State() const { return fState; }
    // The style of each state.
    static QString StateStyle(TWorkflowStepState state);

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void DoClick() override;

private:
    TCtrlWorkflowBreadCrumb* fBreadCrumbStep = nullptr;
    TText* fTextStepNo = nullptr;
    TWorkflowStepState fState = WorkflowStepFarNext;
};

class TKZTguiBreadcrumbButtonPrevious : public TKZTguiBreadcrumbButtonBase
{
    LC_GUI_CLASS(TKZTguiBreadcrumbButtonPrevious)

public:
    explicit TKZTguiBreadcrumbButtonPrevious(TComponent* owner);
    QString breadCrumbText() override;
    void stateUpdate(IMainFrame* main, TCtrlWorkflow& workflow) override;

protected:
    void DoClick() override;
};

class TKZTguiBreadcrumbButtonNext : public TKZTguiBreadcrumbButtonBase
{
    LC_GUI_CLASS(TKZTguiBreadcrumbButtonNext)

public:
    explicit TKZTguiBreadcrumbButtonNext(TComponent* owner);
    QString breadCrumbText() override;
    void stateUpdate(IMainFrame* main, TCtrlWorkflow& workflow) override;

protected:
    void DoClick() override;
};

// The bar: "Go Back", a numbered button per visible entry, "Next Step",
// with the style's line joining the numbered buttons.
class TKZTguiBreadcrumb : public TPanel, public IBreadCrumbGui
{
    LC_GUI_CLASS(TKZTguiBreadcrumb)

public:
    explicit TKZTguiBreadcrumb(TComponent* owner);

    bool getBreadCrumbVisible() override { return Visible(); }
    void setBreadCrumbVisible(bool val) override;
    void UpdateBreadCrumbContent(IMainFrame* main, TCtrlWorkflow& workflow) override;
    void UpdateBreadCrumbStep(IMainFrame* main, TCtrlWorkflow& workflow) override;
    void DetachBreadCrumbSteps(IMainFrame* main, TCtrlWorkflow& workflow) override;
    TSizeF GetGuiSize() override { return Size(); }
    float GetGuiScale() override { return float(Scale().x()); }
    void SetGuiScale(float val) override;
    void OnLangChanged() override;

    const std::vector<TKZTguiBreadcrumbButtonStep*>& Buttons() const { return fBtns; }
    TKZTguiBreadcrumbButtonPrevious* ButtonPrevious() const { return fBtnPrev; }
    TKZTguiBreadcrumbButtonNext* ButtonNext() const { return fBtnNext; }
    float LineMarginLeft() const { return fLineMarginLeft; }
    float LineWidth() const { return fLineWidth; }

protected:
    void Resize() override;
    void StyleApplied() override;
    void FreeStyle() override;

private:
    void placeLine();

    std::vector<TKZTguiBreadcrumbButtonStep*> fBtns;
    TKZTguiBreadcrumbButtonPrevious* fBtnPrev = nullptr;
    TKZTguiBreadcrumbButtonNext* fBtnNext = nullptr;
    TLine* fLine = nullptr;
    float fLineMarginLeft = 0;
    float fLineWidth = 0;
};

// The breadcrumb entries of a workflow type (the entries are cleared first;
// none for TWorkflowNone). Raises "Workflow not yet supported" for a type
// without entries, before clearing. In the mobile design there is no source
// entry (the caller starts the picture browse).
void WorkflowBreadCrumbEntries(TCtrlWorkflow& workflow, TWorkflowType type, TKZTdesign design, bool altPrintWorkflow);

// The bar's scale for a content area: full size down to 805 wide, and no
// higher than a tenth of the area.
float BreadCrumbScaleFor(float contentWidth, float contentHeight, float barHeight);
