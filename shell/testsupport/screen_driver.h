#pragma once

#include "platform/graphics/graphic_types.h"

#include <QString>

class TControl;
class TForm;

// Presses, drags and types on controls found by name, through the window's
// own input routing: the event goes where the pointer is, so a control
// covered by another or outside the window is a failure, not a silent click.
// A control that lets the pointer through is reached when what takes the
// pointer beneath it is on top there.
// Raises std::runtime_error naming the control.
class TScreenDriver
{
public:
    explicit TScreenDriver(TForm& form) : fForm(form) {}

    TControl& Control(const QString& name) const;
    // Down and up at the control's centre.
    void Press(const QString& name);
    // The same for a control that has no name (a part of a style).
    void Press(TControl& control);
    // From the control's centre by (dx, dy), in steps the way a finger moves.
    void Drag(const QString& name, float dx, float dy, int steps = 8);
    void Drag(TControl& control, float dx, float dy, int steps = 8);
    // Pressed first to take the focus, then each character as a key.
    void Type(const QString& name, const QString& text);

private:
    TPointF centreOf(TControl& control) const;

    TForm& fForm;
};
