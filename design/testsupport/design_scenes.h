#pragma once

// The design layer's scenes in the screen harness: the image editor on the
// prints of demonstration pictures.
void RegisterDesignScenes();
