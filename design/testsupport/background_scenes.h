#pragma once

struct TScreenSceneRun;

// The demonstration shop's first monthly calendar as the current calendar.
void MonthlyDemoCalendarMake(TScreenSceneRun& run);

// The background popups' scenes in the screen harness.
void RegisterBackgroundScenes();
