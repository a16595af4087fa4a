#pragma once

#include <QString>

class IMainFrame;

// What the macro player asks before it replays the next input.
class IMacroGuiFeedBack
{
public:
    virtual ~IMacroGuiFeedBack() = default;
    virtual bool isGuiReady() = 0;
};

// What the main window calls on the active step or popup.
class IMainController : public IMacroGuiFeedBack
{
public:
    // Once when it becomes the active step or popup, and once when left.
    virtual void OnOpen(IMainFrame* main) = 0;
    virtual void OnClose() = 0;
    // An empty title leaves the main window's own.
    virtual QString TopBarTitle() = 0;
    virtual QString TopBarSubTitle() = 0;
    // The screen offers the action itself.
    virtual bool hasActionNext() = 0;
    virtual bool hasActionPrevious() = 0;
    virtual bool hasActionMobileMenu() = 0;
    // Asked first when the action runs: true when the screen handled it.
    virtual bool OnActionNext() = 0;
    virtual bool OnActionPrevious() = 0;
    virtual bool OnActionMobileMenu() = 0;
    virtual bool hasTaskWaiting() = 0;
    // True when a task was waiting.
    virtual bool TaskWaitingCancel() = 0;
    virtual bool showImagesWorkingWait() = 0;
    // Stops the kiosk's idle turn-over while the screen is shown.
    virtual bool isTurnOverBlocked() = 0;
};
