#pragma once

#include "shell/frame/ctrl_common_base.h"

class TTabItem;

// A workflow step: drives the page of TabControlMain it was made for.
class TCtrlStepBase : public TCtrlCommonBase, public IMainStepController
{
public:
    TCtrlStepBase(IMainFrame* main, TControl* stepTabItem);

    TControl* StepTabItem() const { return fStepTabItem; }

    // IMainStepController
    void OnStepResize(TControl*) override {}
    void OnStepNext() override {}
    void OnStepPrevious() override {}
    void OnStepPreviousAsked() override {}
    bool OnLanguageChanged() override { return false; }

protected:
    TControl* fStepTabItem;
};
