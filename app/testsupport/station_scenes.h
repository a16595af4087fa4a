#pragma once

// Every layer's scenes for the screen harness, and the start-up the station
// program runs for those layers (the list seams, the style store), as
// ProgramMain links them. Once per process.
void RegisterStationScenes();
