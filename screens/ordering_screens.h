#pragma once

// Registers the ordering screens' steps with the workflow; the program and
// the screen harness call it once at start-up.
void RegisterOrderingScreens();
