#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

// Where the device texts of TAppTools come from on Linux: the language from
// the system locale, the touch screen from the kernel's list of input devices
// (the text of /proc/bus/input/devices). Without that list there is no device
// service and the model stays "PC".
namespace DeviceTexts {

// The language code of a locale ("fr" for fr_FR); "en" for the C locale,
// which names no language.
QString LanguageCode(const QLocale& locale);

// "PC" with the touch-screen remark for a list of input devices: a direct
// (screen) device with multi-touch axes is a multi touch screen; otherwise the
// digitizer value is 0x81 (integrated touch, ready) for a single-touch screen
// and 0 without one.
QString ModelName(const std::optional<QByteArray>& inputDevices);

// Test seams; an empty function restores the machine's own source. The input
// source answers nothing when the list cannot be had and may raise.
using LocaleSource = std::function<QLocale()>;
using InputDevicesSource = std::function<std::optional<QByteArray>()>;
void SetLocaleSource(LocaleSource source);
void SetInputDevicesSource(InputDevicesSource source);

} // namespace DeviceTexts
