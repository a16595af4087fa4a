#pragma once

#include "platform/gui/gui_events.h"

#include <Qt>
#include <optional>

// Qt's key, button and modifier values in the form the controls receive them.
quint16 VirtualKeyFromQt(int qtKey);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
std::optional<TMouseButton> MouseButtonFromQt(Qt::MouseButton button);
