/*
 * Stores the step's page, which also serves as the controller's parent.
 */
#include "shell/frame/ctrl_step_base.h"

TCtrlStepBase::TCtrlStepBase(IMainFrame* main, TControl* stepTabItem)
    : TCtrlCommonBase(main, stepTabItem), fStepTabItem(stepTabItem)
{
}
