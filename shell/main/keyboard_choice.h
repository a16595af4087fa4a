#pragma once

#include "catalog/config/config_enums.h"
#include "platform/gui/styled/virtual_keyboard.h"

#include <QString>

// The kiosk account's keyboard choice, applied at each kiosk connection.
struct TKioskKeyboardChoice
{
    // The account's `Keyboard`: 1 the station's own keyboard program, 2 no
    // on-screen keyboard, any other value the desktop's keyboard program.
    int keyboard = 0;
    bool autoHideKeyboard = true;
    bool debugMode = false;
    QString programFolder; // where the station's own keyboard program lies
    QString vkbLogFolder;  // its log folder in the debug mode
};

// Sets the automatic keyboard display and configures the keyboard service.
void ApplyKioskKeyboardChoice(const TKioskKeyboardChoice& choice, IVirtualKeyboardServiceExt& service);

// Touch use modes bring the keyboard up by themselves, the others never.
TVKAutoShowMode UseModeKeyboardAutoShow(TKVUseMode mode);
