#pragma once

// The station's process from start to end: the configuration, the log, the
// GUI framework, the operating-system exception hook, the single-instance
// test, the main window and its message loop, then the shutdown in reverse
// order. Returns the process's exit code.
//
// Besides the station's own arguments it takes, for review and for the
// screen tests on a real display: "screenshot=<file.png>" (once the start
// screen shows, the X screen is saved there and the station closes) and
// "verify" (with it, the exit code is 4 unless the screen shows what the
// offscreen render of the window holds).
int ProgramMain(int argc, char** argv);
