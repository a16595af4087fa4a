#pragma once

#include "order/base/screen_enums.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IMainFrame;
class TCtrlScreenBase;
class TTabItem;

// The steps of the workflow in page order: each step class with its page of
// TabControlMain, the step it is a sub-step of and whether its page starts
// shown.
struct TStepRegistryRow
{
    TWorkflowStep step;
    const char* className; // the controller class, as the logs name it
    const char* page;
    TWorkflowStep parent; // wsNone: a top-level step
    bool shown;
};

const std::vector<TStepRegistryRow>& StepRegistry();
// The row of a step; raises for wsNone or an unknown value.
const TStepRegistryRow& StepRegistryRow(TWorkflowStep step);
QString StepClassName(TWorkflowStep step);

// The screens register the controller class of their step; a step without
// one opens the placeholder controller.
using TStepClassFactory = std::function<std::shared_ptr<TCtrlScreenBase>(IMainFrame*, TTabItem*)>;
void RegisterStepClass(TWorkflowStep step, TStepClassFactory factory);
void UnregisterStepClass(TWorkflowStep step);
// The registered controller, or the placeholder.
std::shared_ptr<TCtrlScreenBase> CreateStepController(TWorkflowStep step, IMainFrame* main, TTabItem* page);
