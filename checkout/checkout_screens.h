#pragma once

// Registers the checkout's steps and popups with the workflow and the
// window's popup registry; the program and the screen harness call it once
// at start-up.
void RegisterCheckoutScreens();
