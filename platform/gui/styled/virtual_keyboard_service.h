#pragma once

#include <algorithm>

#include "platform/gui/styled/keyboard_desktop.h"
#include "platform/gui/styled/virtual_keyboard.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

// The keyboard as the service sees it. ToReopen is only ever wanted: the
// keyboard must be closed and opened again for another field.
enum class TvkbState { None, Hidden, Shown, ToReopen };

// The on-screen keyboard service: an in-program keyboard from the provider of
// the hook registry where it fits the field, else an external keyboard
// program (the desktop's own, "onboard", or the station's own program) that
// it starts, finds by its window, shows, restores and closes. Two timers run
// the state machine: the visibility timer (100 ms) from a request until the
// wanted state is reached, the language timer (250 ms) for the activation
// steps after an opening and the input-language tracking.
class TVirtualKeyboardWin : public IVirtualKeyboardService, public IVirtualKeyboardServiceExt
{
public:
    static const QString DefaultPath;
    static const QString DefaultExeName;
    static const QString DefaultWndClassName;
    static constexpr int VisibleTimerMs = 100;
    static constexpr int LangTimerMs = 250;
    static constexpr int OwnKeyboardWidth = 1024;
    static constexpr int OwnKeyboardHeight = 300;

    TVirtualKeyboardWin(std::unique_ptr<IKeyboardWindowFinder> finder, std::unique_ptr<IKeyboardClock> clock);
    ~TVirtualKeyboardWin() override;
    TVirtualKeyboardWin(const TVirtualKeyboardWin&) = delete;
    TVirtualKeyboardWin& operator=(const TVirtualKeyboardWin&) = delete;

    // --- IVirtualKeyboardService
    bool ShowVirtualKeyboard(TControl* control) override;
    bool HideVirtualKeyboard() override;
    void ResetVirtualKeyboard(TControl* control) override;
    TVirtualKeyboardStates VirtualKeyboardState() override;

    // --- IVirtualKeyboardServiceExt
    void setAutoHideKeyboard(bool autoHide) override { fAutoHide = autoHide; }
    void setVirtualKeyboardPath(const QString& path) override { fPath = path; }
    void setVirtualKeyboardExe(const QString& exe) override { fExeName = exe; }
    void setVirtualKeyboardClassName(const QString& className) override { fWndClassName = className; }
    void setVirtualKeyboardTitle(const QString& title) override { fWndWinTitle = title; }
    void setVandrelKeyboard(bool val) override { fStationKeyboard = val; }
    bool getVandrelKeyboard() override { return fStationKeyboard; }
    void setVirtualKeyboardLogPath(const QString& logPath) override { fLogPath = logPath; }
    void setVirtualKeyboardToDefault() override;
    void setVirtualKeyboardLang(const QString& lng) override { fKBlang = lng; }
    QString getVirtualKeyboardLang() override { return fKBlang; }

    const QString& ExeName() const { return fExeName; }
    const QString& Path() const { return fPath; }
    const QString& WndClassName() const { return fWndClassName; }
    const QString& WndWinTitle() const { return fWndWinTitle; }
    bool AutoHide() const { return fAutoHide; }
    const QString& LogPath() const { return fLogPath; }

    // The framework's keyboard-state message (visible or hidden, bounds).
    // The station's window neither moves nor resizes for it.
    std::function<void(bool visible, const QRect& bounds)> OnStateChange;

    // The timers' ticks (the clock calls them; tests may too).
    void TimerVisibleProc();
    void LangTimerTick();

    // The arguments of the station's own keyboard program for the last
    // field, the station window's screen rectangle and window id (none unless
    // that program is chosen).
    QStringList BuildKeyboardArguments(const QRect& formRect, quint64 formWindowId) const;
    // The desktop keyboard's place and size for the last field in the
    // station window's screen rectangle: along the window's bottom, or under
    // its top bar when the field is down there, never over the field or the
    // top bar (the window's top `TopReserved` pixels).
    QRect DesktopKeyboardRect(const QRect& formRect) const;
    // The desktop keyboard's arguments for that place (onboard's).
    QStringList DesktopKeyboardArguments(const QRect& formRect) const;
    void SetTopReserved(int pixels) { fTopReserved = std::max(0, pixels); }
    int TopReserved() const { return fTopReserved; }
    static constexpr int DesktopKeyboardHeight = 280;

private:
    struct TCaptured
    {
        QRect rect;
        TVirtualKeyboardType type = TVirtualKeyboardType::Default;
        TImeMode ime = TImeMode::imDontCare;
    };
    static TCaptured captureControl(TControl* control);
    bool autoShowActive() const;
    TvkbState currentVkbState();
    TvkbState stateForRead();
    IKeyboardWindowFinder::TWindow vkbHandle();
    void vkbExecute();
    void closeKeyboard();
    void quit(bool clearLastCtrl);
    void restore();
    void hide();
    QRect keyboardBounds();
    void sendState(bool visible);
    void startVisibleTimer();
    void stopVisibleTimer();
    void startLangTimer();
    void logTimer(const char* text) const;
    bool visibleTick();
    QString programPath() const;
    void fallBackToDesktopKeyboard(const QString& missing);

    std::unique_ptr<IKeyboardWindowFinder> fFinder;
    std::unique_ptr<IKeyboardClock> fClock;

    QString fPath;
    QString fExeName;
    QString fWndClassName;
    bool fKBPresent = true;
    QPointer<QWidget> fFormHandle;
    unsigned fInst = 0;
    bool fError = false;
    TvkbState fLastvkbState = TvkbState::None;
    IKeyboardWindowFinder::TWindow fLastHandle = 0;
    qint64 fLastTime = 0;
    TvkbState fNewvkbState = TvkbState::None;
    bool fWait = false;
    int fStepActivate = 0;
    quint64 fCodeKeyboard = 0;
    std::shared_ptr<IVirtualKeyboardInstance> fVkbInstance;
    bool fAutoHide = true;
    bool fStationKeyboard = false;
    QString fWndWinTitle;
    QString fLogPath;
    QString fKBlang;
    // Compared by address only: never dereferenced after the request.
    TControl* fLastCtrlHandle = nullptr;
    TControl* fLastCtrlFocusedHandle = nullptr;
    QRect fLastCtrlRect;
    TVirtualKeyboardType fLastCtrlKbType = TVirtualKeyboardType::Default;
    TImeMode fLastCtrlImeMode = TImeMode::imDontCare;
    int fTopReserved = 0;
};

// The process's one keyboard service over the desktop and the main thread's
// timers, registered as the keyboard service and as the press reset of the
// hook registry. Called once the application object exists.
std::shared_ptr<TVirtualKeyboardWin> RegisterVirtualKeyboardService();
// Registers a service built on the given desktop and clock (tests).
std::shared_ptr<TVirtualKeyboardWin> RegisterVirtualKeyboardService(std::unique_ptr<IKeyboardWindowFinder> finder,
                                                                    std::unique_ptr<IKeyboardClock> clock);
void UnregisterVirtualKeyboardService();
