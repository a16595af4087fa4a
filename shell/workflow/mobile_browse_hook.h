#pragma once

#include <functional>

class IMainFrame;

// The mobile design has no source step: when a workflow starts, the window
// asks the screens to browse the pictures through this slot, which they fill
// at start-up. Empty: nothing is browsed.
using TMobileImageBrowseStart = std::function<void(IMainFrame*)>;
void SetMobileImageBrowseStart(TMobileImageBrowseStart start);
const TMobileImageBrowseStart& MobileImageBrowseStart();
