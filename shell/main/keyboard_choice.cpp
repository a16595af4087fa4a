#include "shell/main/keyboard_choice.h"

void ApplyKioskKeyboardChoice(const TKioskKeyboardChoice& choice, IVirtualKeyboardServiceExt& service)
{
    if (choice.keyboard == 2) {
        SetVKAutoShowMode(TVKAutoShowMode::Never);
        return;
    }
    SetVKAutoShowMode(TVKAutoShowMode::Always);
    service.setAutoHideKeyboard(choice.autoHideKeyboard);
    if (choice.keyboard != 1) {
        service.setVirtualKeyboardToDefault();
        return;
    }
    service.setVirtualKeyboardPath(choice.programFolder);
    service.setVirtualKeyboardExe(QStringLiteral("ScreenKeyboard.exe"));
    service.setVirtualKeyboardClassName(QStringLiteral("WindowsForms10.Window.8.app.0.1a0e24_r13_ad1"));
    service.setVirtualKeyboardTitle(QStringLiteral("ScreenKeyboard"));
    service.setVandrelKeyboard(true);
    if (choice.debugMode)
        service.setVirtualKeyboardLogPath(choice.vkbLogFolder);
}

TVKAutoShowMode UseModeKeyboardAutoShow(TKVUseMode mode)
{
    const bool touch = mode == TouchScreen || mode == FullTouchScreen || mode == Kiosk;
    return touch ? TVKAutoShowMode::Always : TVKAutoShowMode::Never;
}
