#pragma once

#include <QString>

// The text a main-window operation raises when it is called off the main thread.
QString MainThreadOnlyText();
// Raises a general exception with that text unless called on the main thread.
void CheckMainThreadOnly();
