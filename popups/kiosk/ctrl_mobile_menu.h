#pragma once

#include "order/main_observer.h"
#include "shell/frame/ctrl_popup_base.h"

class TButton;
class TFlowLayout;

// The mobile design's menu: a flow of buttons on the window's actions that
// re-flows as actions and products appear or go. The menu button closes it.
class TCtrlMobileMenu : public TCtrlPopupHard, public IMainObserver
{
public:
    TCtrlMobileMenu(IMainFrame* main, TControl* bgPanel, TControl* focusControl);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool hasActionMobileMenu() override { return true; }
    bool OnActionMobileMenu() override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    TFlowLayout* Flow() const { return FlowLayoutMobileMenuPopup; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TFlowLayout* FlowLayoutMobileMenuPopup = nullptr;
    TButton* ButtonMobileMenuMore = nullptr;
};
