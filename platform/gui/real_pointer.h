#pragma once

#include <QPoint>

// The system's mouse pointer, for replaying recorded input: a replay moves it
// where the recorded event happened, so that hover and drag feedback follow.
// Positions are in screen coordinates of the primary screen's desktop.
QPoint RealPointerPos();
// Moves the pointer and answers whether it is there now: false where the
// windowing system does not let a program move it (Wayland, no screen).
bool MoveRealPointer(QPoint screenPos);
