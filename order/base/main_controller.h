#pragma once

#include "foundation/tasks/macro_gui_feedback.h"

#include <QString>
#include <memory>

class IMainFrame;
class TComponent;
class TControl;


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

// A workflow step's controller: created when its page becomes the active one,
// released when it is left.
class IMainStepController : public virtual IMainController
{
public:
    virtual void OnStepResize(TControl* sender) = 0;
    // The step is left forwards or backwards (by page order); raising keeps it open.
    virtual void OnStepNext() = 0;
    virtual void OnStepPrevious() = 0;
    virtual void OnStepPreviousAsked() = 0;
    // False: the main window opens the step again after a language change.
    virtual bool OnLanguageChanged() = 0;
};

// A popup on the main window's popup stack.
class IMainPopupController : public virtual IMainController
{
public:
    virtual void OnPopupResize(TComponent* sender) = 0;
    // Orders the stack; negative: put on top of whatever is open.
    virtual qint32 PopupLevel() = 0;
    virtual void OnPopupCovered(bool covered) = 0;
    // True: this open popup takes the new one over, which is then not added.
    virtual bool isReplacedBy(const std::shared_ptr<IMainPopupController>& popup) = 0;
    virtual void OnPopupClosed() = 0;
    virtual void OnPopupShowing() = 0;
    // Closed whenever the active step changes.
    virtual bool isPopupInAppContent() = 0;
    virtual void OnPopupModalWait() = 0;
};
