#pragma once

// The screen-harness scenes of the customer's account popups (past orders),
// with the laboratory's orders and the station's archives they need.
void RegisterAccountScenes();
