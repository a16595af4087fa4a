#pragma once

#include "foundation/rtti/rtti.h"

#include <cstdint>

// The configuration's enumerations. The main frame declares them opaquely
// with these one-byte types; their value names are the file's texts.

enum TKVUseMode : std::uint8_t { Std, TouchScreen, FullScreen, FullTouchScreen, Kiosk, Mobile };
LC_RTTI_ENUM_INFO(TKVUseMode, Std, TouchScreen, FullScreen, FullTouchScreen, Kiosk, Mobile)

enum TBluetoothMode : std::uint8_t { BluetoothAuto, BluetoothEnabled, BluetoothDisabled, BluetoothExtern };
LC_RTTI_ENUM_INFO(TBluetoothMode, BluetoothAuto, BluetoothEnabled, BluetoothDisabled, BluetoothExtern)

// NotInit until the command line is read.
enum TLaunchMode : std::uint8_t { NotInit, Normal, Update, InitData };
LC_RTTI_ENUM_INFO(TLaunchMode, NotInit, Normal, Update, InitData)
