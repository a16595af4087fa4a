#pragma once

#include "platform/gui/styled/keyboard_desktop.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <map>

// The keyboard service's clock: time moves only when the test (or a Sleep of
// the service) moves it; timers tick in time order as it passes.
class TFakeKeyboardClock : public IKeyboardClock
{
public:
    qint64 NowMs() override { return fNow; }
    void Sleep(int ms) override
    {
        fNow += ms;
        Slept += ms;
    }
    void StartTimer(TVkbTimer timer, int intervalMs, std::function<void()> tick) override
    {
        auto& t = fTimers[size_t(timer)];
        t.running = true;
        t.interval = intervalMs;
        t.next = fNow + intervalMs;
        t.tick = std::move(tick);
    }
    void StopTimer(TVkbTimer timer) override { fTimers[size_t(timer)].running = false; }
    bool TimerRunning(TVkbTimer timer) const override { return fTimers[size_t(timer)].running; }
    int Interval(TVkbTimer timer) const { return fTimers[size_t(timer)].interval; }

    // Moves time on by ms, running every tick that falls due on the way.
    void Advance(qint64 ms)
    {
        const qint64 end = fNow + ms;
        for (;;) {
            TTimer* due = nullptr;
            for (auto& t : fTimers)
                if (t.running && t.next <= end && (!due || t.next < due->next))
                    due = &t;
            if (!due)
                break;
            fNow = std::max(fNow, due->next);
            due->next = fNow + due->interval;
            const auto tick = due->tick; // a tick may restart its own timer
            tick();
        }
        fNow = std::max(fNow, end);
    }

    qint64 Slept = 0;

private:
    struct TTimer
    {
        bool running = false;
        int interval = 0;
        qint64 next = 0;
        std::function<void()> tick;
    };
    qint64 fNow = 1'000'000;
    std::array<TTimer, 2> fTimers;
};

// A desktop of windows the test lays out: a launched program opens its window
// after a delay (or never), a close request removes the window unless the
// program ignores it. Every request to the desktop is logged in order.
class TFakeKeyboardWindowFinder : public IKeyboardWindowFinder
{
public:
    struct TWin
    {
        QString title;
        QString className;
        bool shown = true;
        bool active = false;
        QRect rect;
        qint64 appearsAt = 0;
    };

    explicit TFakeKeyboardWindowFinder(TFakeKeyboardClock& clock) : fClock(clock) {}

    TWindow AddWindow(TWin w)
    {
        const TWindow id = fNext++;
        Windows[id] = std::move(w);
        return id;
    }
    // The user closes the window himself.
    void CloseByHand(TWindow w) { Windows.erase(w); }

    TWindow FindTopLevel(const QString& title, const QString& className) override
    {
        for (const auto& [id, w] : Windows)
            if (fClock.NowMs() >= w.appearsAt && (!title.isEmpty() ? w.title == title : w.className == className))
                return id;
        return 0;
    }
    bool IsShown(TWindow w) override { return Windows.count(w) && Windows[w].shown; }
    bool IsActive(TWindow w) override { return Windows.count(w) && Windows[w].active; }
    QRect ScreenRect(TWindow w) override { return Windows.count(w) ? Windows[w].rect : QRect(); }
    void PostClose(TWindow w) override
    {
        Log << QStringLiteral("close %1").arg(w);
        if (!IgnoreClose)
            Windows.erase(w);
    }
    void Restore(TWindow w) override
    {
        Log << QStringLiteral("restore %1").arg(w);
        if (Windows.count(w))
            Windows[w].shown = true;
    }
    void ActivateAndFocus(TWindow w) override { Log << QStringLiteral("activate %1").arg(w); }
    bool ProgramExists(const QString& program) override { return !MissingPrograms.contains(program); }
    bool Launch(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        Log << QStringLiteral("launch %1 in %2").arg(program, folder);
        LastArguments = arguments;
        if (!LaunchSucceeds)
            return false;
        if (LaunchOpens.appearsAt >= 0) {
            TWin w = LaunchOpens;
            w.appearsAt = fClock.NowMs() + LaunchOpens.appearsAt;
            LastLaunched = AddWindow(w);
        }
        return true;
    }
    QRect FormScreenRect(QWidget*) override { return FormRect; }
    quint64 FormWindowId(QWidget*) override { return 4242; }
    void ActivateForm(QWidget*) override { Log << QStringLiteral("activate form"); }
    void FocusForm(QWidget*) override { Log << QStringLiteral("focus form"); }
    quint64 KeyboardLayout() override { return Layout; }

    std::map<TWindow, TWin> Windows;
    QStringList Log;
    QStringList MissingPrograms;
    bool LaunchSucceeds = true;
    bool IgnoreClose = false;
    // The window a launch opens, appearsAt ms later (below 0: none).
    TWin LaunchOpens{QStringLiteral("Onboard"), QStringLiteral("Onboard"), true, false, QRect(0, 700, 1280, 324), 0};
    TWindow LastLaunched = 0;
    QStringList LastArguments;
    QRect FormRect{0, 0, 1280, 1024};
    quint64 Layout = 1;

private:
    TFakeKeyboardClock& fClock;
    TWindow fNext = 0x400001;
};
