#pragma once

// The cart's screen-harness scenes: the demonstration cart in the kiosk, home
// and mobile designs, and the kiosk's at 1000 x 550.
void RegisterCartScenes();
