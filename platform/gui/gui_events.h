#pragma once

#include "platform/graphics/graphic_types.h"

#include <QFlags>
#include <QStringList>
#include <any>
#include <functional>

class TComponent;
class TCanvas;

enum class TMouseButton { Left, Right, Middle };

enum class TShiftFlag {
    Shift = 0x1,
    Alt = 0x2,
    Ctrl = 0x4,
    Left = 0x8,
    Right = 0x10,
    Middle = 0x20,
    Double = 0x40,
    Touch = 0x80,
    Pen = 0x100,
    Command = 0x200
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

// Key codes as the screens test them (the virtual-key numbering: 13 Enter,
// 9 Tab, 137 the hardware Back key ...); printable keys also carry a character.
namespace vk {
constexpr quint16 Back = 8;
constexpr quint16 Tab = 9;
constexpr quint16 Return = 13;
constexpr quint16 Shift = 16;
constexpr quint16 Control = 17;
constexpr quint16 Menu = 18; // Alt
constexpr quint16 Escape = 27;
constexpr quint16 Space = 32;
constexpr quint16 Prior = 33;
constexpr quint16 Next = 34;
constexpr quint16 End = 35;
constexpr quint16 Home = 36;
constexpr quint16 Left = 37;
constexpr quint16 Up = 38;
constexpr quint16 Right = 39;
constexpr quint16 Down = 40;
constexpr quint16 Insert = 45;
constexpr quint16 Delete = 46;
constexpr quint16 Apps = 93;
constexpr quint16 F1 = 112;
constexpr quint16 F24 = 135;
constexpr quint16 HardwareBack = 137;
}

enum class TCursor {
    Default,
    Arrow,
    HandPoint,
    IBeam,
    Cross,
    SizeAll,
    SizeNS,
    SizeWE,
    SizeNESW,
    SizeNWSE,
    HourGlass,
    No,
    None
};

enum class TDragOperation { None, Move, Copy, Link };
enum class TDragMode { Manual, Automatic };

// What a drag carries: the object that started it, a payload, and the file
// names of a drop from the desktop.
struct TDragObject
{
    TComponent* Source = nullptr;
    std::any Data;
    QStringList Files;
};

enum class TInteractiveGesture {
    Zoom = 0x1,
    Pan = 0x2,
    Rotate = 0x4,
    TwoFingerTap = 0x8,
    PressAndTap = 0x10,
    LongTap = 0x20,
    DoubleTap = 0x40
};
Q_DECLARE_FLAGS(TInteractiveGestures, TInteractiveGesture)
Q_DECLARE_OPERATORS_FOR_FLAGS(TInteractiveGestures)

enum class TGestureID { None, Zoom, Pan, Rotate, TwoFingerTap, PressAndTap, LongTap, DoubleTap };

enum class TGestureFlag { Begin = 1, Inertia = 2, End = 4 };
Q_DECLARE_FLAGS(TGestureFlags, TGestureFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGestureFlags)

// One step of a touch gesture. Location is in form coordinates; Distance is
// the finger distance (zoom) or the distance moved (pan), Angle in radians.
struct TGestureEventInfo
{
    TGestureID GestureID = TGestureID::None;
    TGestureFlags Flags;
    TPointF Location;
    TPointF TapLocation;
    int Distance = 0;
    double Angle = 0;
    TPointF InertiaVector;
};

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TMouseEvent =
    std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, float x, float y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, float x, float y)>;
using TMouseWheelEvent =
    std::function<void(TComponent* sender, TShiftState shift, int wheelDelta, bool& handled)>;
using TKeyEvent =
    std::function<void(TComponent* sender, quint16& key, QChar& keyChar, TShiftState shift)>;
using TPaintEvent = std::function<void(TComponent* sender, TCanvas& canvas, const TRectF& rect)>;
using TGestureEvent =
    std::function<void(TComponent* sender, const TGestureEventInfo& info, bool& handled)>;
using TDragEnterEvent =
    std::function<void(TComponent* sender, const TDragObject& data, const TPointF& point)>;
using TDragOverEvent = std::function<void(TComponent* sender, const TDragObject& data,
                                          const TPointF& point, TDragOperation& operation)>;
using TDragDropEvent =
    std::function<void(TComponent* sender, const TDragObject& data, const TPointF& point)>;
