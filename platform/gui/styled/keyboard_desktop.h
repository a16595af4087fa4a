#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

// What the keyboard service asks of the desktop about an external keyboard
// program: its top-level window found by title or class, shown, restored,
// activated and closed, the program started, and the input language of the
// station's window. Windows are X11 window ids (0: none).
class IKeyboardWindowFinder
{
public:
    using TWindow = quint64;

    virtual ~IKeyboardWindowFinder() = default;
    // The top-level window whose title is `title` when that is not empty,
    // else whose class (instance or class name) is `className`.
    virtual TWindow FindTopLevel(const QString& title, const QString& className) = 0;
    // Mapped and not minimised.
    virtual bool IsShown(TWindow window) = 0;
    virtual bool IsActive(TWindow window) = 0;
    virtual QRect ScreenRect(TWindow window) = 0;
    // The window manager's "close" (WM_DELETE_WINDOW); the program decides.
    virtual void PostClose(TWindow window) = 0;
    virtual void Restore(TWindow window) = 0;
    virtual void ActivateAndFocus(TWindow window) = 0;

    virtual bool ProgramExists(const QString& program) = 0;
    // Starts the program detached, without waiting for it; false when it
    // could not be started.
    virtual bool Launch(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;

    // The station's window (the form's widget).
    virtual QRect FormScreenRect(QWidget* form) = 0;
    virtual quint64 FormWindowId(QWidget* form) = 0;
    virtual void ActivateForm(QWidget* form) = 0;
    virtual void FocusForm(QWidget* form) = 0;
    // The input language in force, as a number that changes with it.
    virtual quint64 KeyboardLayout() = 0;
};

enum class TVkbTimer { Lang, Visible };

// Time, waiting and the service's two timers; tests move time by hand.
class IKeyboardClock
{
public:
    virtual ~IKeyboardClock() = default;
    virtual qint64 NowMs() = 0;
    // Blocks the caller (the main thread) for that long.
    virtual void Sleep(int ms) = 0;
    virtual void StartTimer(TVkbTimer timer, int intervalMs, std::function<void()> tick) = 0;
    virtual void StopTimer(TVkbTimer timer) = 0;
    virtual bool TimerRunning(TVkbTimer timer) const = 0;
};

// The desktop of this session: X11 when the station runs on an X server,
// otherwise a desktop where no keyboard window is ever found.
std::unique_ptr<IKeyboardWindowFinder> CreateDesktopKeyboardWindowFinder();
// The main thread's timers; an exception of a tick goes to the application's handler.
std::unique_ptr<IKeyboardClock> CreateMainThreadKeyboardClock();
