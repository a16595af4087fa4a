#pragma once

// Hands the main window the process-wide margin table's file: its load at
// the window's creation and its save at each backup. Called at start-up,
// before the window is made.
void ConnectStyleInfoStore();
void DisconnectStyleInfoStore();
