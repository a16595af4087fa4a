#pragma once

// The screen harness's scenes of the picture-source steps: the source
// choice, the phone pages, each guidance drawing for each phone it varies
// by, and the add-media step, on the demonstration shop's kiosk.
void RegisterMediaScenes();
