#pragma once

// The screen-harness scenes of the customer details, the express choice,
// the order recap and the save-on-disk popup.
void RegisterRecapScenes();
