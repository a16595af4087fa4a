#pragma once

// The card and calendar choice steps' scenes for the screen harness, with
// their goldens (in screens/templates/testdata/goldens).
void RegisterTemplateChoiceScenes();
