#pragma once

// The picture selection's scenes in the screen harness: the common step in
// each design, its popups and the hints.
void RegisterSelectImageScenes();
