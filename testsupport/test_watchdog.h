#pragma once

// A test (or the teardown after the tests) that runs far past any test's
// time is hung: the watchdog prints its name and every thread's stack
// (through gdb, when there is one) and ends the program, so the log shows
// where it stood instead of a run that never ends. LC_TEST_WATCHDOG_SECONDS sets the limit (300 by default; 0 turns the
// watchdog off, for a test held in a debugger).
void InstallTestWatchdog();
