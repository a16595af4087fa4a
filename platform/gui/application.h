#pragma once

#include "platform/gui/component.h"

#include <QEvent>
#include <exception>
#include <functional>
#include <map>

class QObject;
class TForm;

// The application object of the GUI layer, over the QApplication of the
// process: the idle and exception handlers, the message-loop hooks, pumping
// pending messages, and the main-thread dispatcher on Qt's event loop.
class TApplication : public TComponent
{
    LC_GUI_CLASS(TApplication)

public:
    static TApplication& Instance();

    // Installs the event-loop hooks on the running QApplication: the idle
    // detection, the macro player's turn before each wait, the message hook
    // and TMainThread's wake-up (queued calls then run on the main thread
    // without anyone polling). Idempotent; the caller is the main thread.
    void Initialize();
    bool Initialized() const { return fInitialized; }

    // Runs the message loop until Terminate or the last window closes.
    int Run();
    void Terminate();
    // Handles the messages waiting now, after the macro player's turn; no idle.
    void ProcessMessages();

    // Called once each time the message queue runs empty; done=false asks for
    // another call at once. Exceptions go to HandleException.
    std::function<void(TComponent* sender, bool& done)> OnIdle;
    // An exception that reached the message loop. Without a handler it is
    // logged at ERROR.
    std::function<void(TComponent* sender, const std::exception& error)> OnException;
    void HandleException(TComponent* sender, std::exception_ptr error);

    // Extra idle work beside OnIdle (the GUI queue pump); returns an id.
    int AddIdleListener(std::function<void()> listener);
    void RemoveIdleListener(int id);

    // Sees every message first; true consumes it. One hook at a time.
    void SetMessageHook(std::function<bool(QObject* receiver, QEvent* event)> hook);

    TForm* MainForm() const { return fMainForm; }
    void SetMainForm(TForm* form) { fMainForm = form; }

private:
    TApplication();
    friend class TApplicationHooks;

    void aboutToBlock();
    void runIdle();

    bool fInitialized = false;
    QObject* fHooks = nullptr;
    bool fIdlePosted = false;
    bool fActivitySinceIdle = true;
    std::map<int, std::function<void()>> fIdleListeners;
    int fNextListenerId = 1;
    std::function<bool(QObject*, QEvent*)> fMessageHook;
    TForm* fMainForm = nullptr;
};

// The largest bitmap side the renderer takes (the canvas's maximum bitmap
// size); 0 while the renderer is not ready (no QGuiApplication yet).
quint32 MaxBitmapSizeSupported();

inline TApplication& Application()
{
    return TApplication::Instance();
}

// Runs fn, handing any exception to the application's handler: the edge of
// every call the message loop makes into the station's code.
template <class F>
void GuiGuard(TComponent* sender, F&& fn)
{
    try {
        fn();
    } catch (...) {
        Application().HandleException(sender, std::current_exception());
    }
}
