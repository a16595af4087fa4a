#pragma once
#include "shell/main/main_navi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>
#include <functional>
#include <thread>

// Runs the window's idle turns and the events until done() or 20 s; false
// when the time ran out.
inline bool PumpWindowUntil(TMainNavi& w, const std::function<bool()>& done)
{
    QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        w.AppIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Ctrl+K pressed as a hand does: the second key held first, then both let go.
inline void PressCtrlK(TMainNavi& w, quint16 second)
{
    QChar ch;
    quint16 key = second;
    w.OnKeyDown(&w, key, ch, TShiftFlag::Ctrl);
    key = 'K';
    w.OnKeyDown(&w, key, ch, TShiftFlag::Ctrl);
    key = 'K';
    w.OnKeyUp(&w, key, ch, {});
    key = second;
    w.OnKeyUp(&w, key, ch, {});
}
