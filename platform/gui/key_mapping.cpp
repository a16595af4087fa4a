#include "platform/gui/key_mapping.h"

#include <QHash>

quint16 VirtualKeyFromQt(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint16('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return quint16('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return quint16(vk::F1 + (qtKey - Qt::Key_F1));
    static const QHash<int, quint16> keys = {
        {Qt::Key_Backspace, vk::Back},   {Qt::Key_Tab, vk::Tab},
        {Qt::Key_Backtab, vk::Tab},      {Qt::Key_Return, vk::Return},
        {Qt::Key_Enter, vk::Return},     {Qt::Key_Shift, vk::Shift},
        {Qt::Key_Control, vk::Control},  {Qt::Key_Alt, vk::Menu},
        {Qt::Key_Escape, vk::Escape},    {Qt::Key_Space, vk::Space},
        {Qt::Key_PageUp, vk::Prior},     {Qt::Key_PageDown, vk::Next},
        {Qt::Key_End, vk::End},          {Qt::Key_Home, vk::Home},
        {Qt::Key_Left, vk::Left},        {Qt::Key_Up, vk::Up},
        {Qt::Key_Right, vk::Right},      {Qt::Key_Down, vk::Down},
        {Qt::Key_Insert, vk::Insert},    {Qt::Key_Delete, vk::Delete},
        {Qt::Key_Menu, vk::Apps},        {Qt::Key_Back, vk::HardwareBack},
    };
    return keys.value(qtKey, 0);
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (modifiers & Qt::ShiftModifier)
        s |= TShiftFlag::Shift;
    if (modifiers & Qt::ControlModifier)
        s |= TShiftFlag::Ctrl;
    if (modifiers & Qt::AltModifier)
        s |= TShiftFlag::Alt;
    if (modifiers & Qt::MetaModifier)
        s |= TShiftFlag::Command;
    if (buttons & Qt::LeftButton)
        s |= TShiftFlag::Left;
    if (buttons & Qt::RightButton)
        s |= TShiftFlag::Right;
    if (buttons & Qt::MiddleButton)
        s |= TShiftFlag::Middle;
    return s;
}

std::optional<TMouseButton> MouseButtonFromQt(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return TMouseButton::Left;
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return std::nullopt;
    }
}
