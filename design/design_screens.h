#pragma once

// Registers the design layer's steps and popups (and the print lists' image
// editor); the program and the screen harness call it once at start-up.
void RegisterDesignScreens();
