#pragma once

// The ordering screens' scenes for the screen harness: the home step in each
// design, and its states, on the demonstration shop.
void RegisterScreensScenes();
