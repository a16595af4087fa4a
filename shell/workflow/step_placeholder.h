#pragma once

#include "shell/frame/ctrl_step_base.h"
#include "shell/workflow/step_registry.h"

class TLayout;
class TTabControl;
class TText;

// The controller of a step whose screen is not built yet: it names the step
// in the window's placeholder bar ("LayoutStepPlaceholder") and offers Next
// and Previous, so that the workflow can be walked through.
class TCtrlStepPlaceholder : public TCtrlStepBase
{
public:
    TCtrlStepPlaceholder(IMainFrame* main, TControl* page, TWorkflowStep step);

    static std::shared_ptr<TCtrlScreenBase> Make(TWorkflowStep step, IMainFrame* main, TTabItem* page);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool hasActionNext() override { return true; }
    bool hasActionPrevious() override { return true; }
    TWorkflowStep Step() const { return fStep; }
    // What the bar says.
    QString PlaceholderText() const;

    // A page of TabControlMain that says which step it is, for a step
    // without a form file; appended to the tab control.
    static TTabItem* CreatePage(TTabControl& tabs, const TStepRegistryRow& row);

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TWorkflowStep fStep;
    TLayout* LayoutStepPlaceholder = nullptr;
    TText* TextStepPlaceholder = nullptr;
};
