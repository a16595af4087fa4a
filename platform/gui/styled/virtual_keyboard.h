#pragma once

#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/virtual_keyboard_lang.h"

#include <QFlags>
#include <QRect>
#include <QString>
#include <memory>

class TControl;

enum class TVirtualKeyboardState { AutoShow = 1, Visible = 2, Error = 4 };
Q_DECLARE_FLAGS(TVirtualKeyboardStates, TVirtualKeyboardState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TVirtualKeyboardStates)

// When text fields bring up the on-screen keyboard by themselves.
enum class TVKAutoShowMode { DefinedBySystem, Never, Always };

// Input-method modes a field asks for (Chinese, Japanese, Korean input).
enum class TImeMode { imDontCare, imDisable, imClose, imOpen, imSAlpha, imAlpha, imHira, imSKata, imKata };

// The on-screen keyboard service the platform registers: text fields ask it
// to show a keyboard when they take the focus and to hide it when they lose
// it; a press on a focusable control resets it for that control.
class IVirtualKeyboardService
{
public:
    virtual ~IVirtualKeyboardService() = default;
    virtual bool ShowVirtualKeyboard(TControl* control) = 0;
    virtual bool HideVirtualKeyboard() = 0;
    virtual void ResetVirtualKeyboard(TControl* control) = 0;
    virtual TVirtualKeyboardStates VirtualKeyboardState() = 0;
};

// What the main window configures on the keyboard service: the external
// keyboard program and how it is found, whether it hides when the focus
// leaves a field, and the interface language it is started for.
class IVirtualKeyboardServiceExt : public IVirtualKeyboardLang
{
public:
    virtual ~IVirtualKeyboardServiceExt() = default;
    virtual void ResetVirtualKeyboard(TControl* control) = 0;
    virtual void setAutoHideKeyboard(bool autoHide) = 0;
    virtual void setVirtualKeyboardPath(const QString& path) = 0;
    virtual void setVirtualKeyboardExe(const QString& exe) = 0;
    virtual void setVirtualKeyboardClassName(const QString& className) = 0;
    virtual void setVirtualKeyboardTitle(const QString& title) = 0;
    virtual void setVandrelKeyboard(bool val) = 0;
    virtual bool getVandrelKeyboard() = 0;
    virtual void setVirtualKeyboardLogPath(const QString& logPath) = 0;
    // Closes the keyboard and goes back to the desktop's keyboard program.
    virtual void setVirtualKeyboardToDefault() = 0;
    virtual QString getVirtualKeyboardLang() = 0;
};

void SetVirtualKeyboardService(std::shared_ptr<IVirtualKeyboardService> service);
std::shared_ptr<IVirtualKeyboardService> GetVirtualKeyboardService();
// The registered service's extended operations, or none when it has none.
std::shared_ptr<IVirtualKeyboardServiceExt> GetVirtualKeyboardServiceExt();

TVKAutoShowMode VKAutoShowMode();
void SetVKAutoShowMode(TVKAutoShowMode mode);

// Whether a field taking the focus brings up the keyboard: Always, or
// DefinedBySystem when the service reports AutoShow.
bool VirtualKeyboardAutoShows();

// What a text field tells the keyboard: its screen rectangle (whole pixels),
// keyboard type and input-method mode.
class IVirtualKeyboardField
{
public:
    virtual ~IVirtualKeyboardField() = default;
    virtual TVirtualKeyboardType KeyboardType() const = 0;
    virtual TImeMode ImeMode() const = 0;
};
QRect FieldScreenRect(const TControl* control);

// The control an embedded web browser is placed over: the page's fields take
// the alphabet keyboard whatever the control is. Main thread only.
void SetVirtualKeyboardBrowserHost(const TControl* control, bool hosts);
bool IsVirtualKeyboardBrowserHost(const TControl* control);

// Called by text fields on focus changes.
void VirtualKeyboardFieldEntered(TControl* control);
void VirtualKeyboardFieldLeft(TControl* control);
