#pragma once

struct TScreenSceneRun;

// The demonstration shop's first monthly or annual calendar as the current calendar.
void DemoCalendarMake(TScreenSceneRun& run, bool monthly);

// The calendar design step's and the background popups' scenes in the screen harness.
void RegisterBackgroundScenes();
