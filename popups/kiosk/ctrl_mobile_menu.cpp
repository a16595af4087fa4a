/*
 * Keeps a flow of menu buttons laid out while the popup is open and gives way to the help popup on
 * request. OnOpen registers the popup with the frame for two visibility events, EventObserved
 * answers them with a new layout, and OnClose takes the registrations back.
 */
#include "popups/kiosk/ctrl_mobile_menu.h"

#include "platform/gui/styled/controls.h"
#include "shell/main/main_popup_registry.h"

TCtrlMobileMenu::TCtrlMobileMenu(IMainFrame* main, TControl* bgPanel, TControl* focusControl)
    : TCtrlPopupHard(main, bgPanel, focusControl)
{
}

void TCtrlMobileMenu::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, FlowLayoutMobileMenuPopup);
    LC_BIND(b, ButtonMobileMenuMore);
}

void TCtrlMobileMenu::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    fbg->Realign();
    FlowLayoutMobileMenuPopup->Realign();
    // shared_from_this needs a shared pointer to own this object already, so the popup must not be
    // opened as a plain local or raw object.
    const auto self = std::dynamic_pointer_cast<IMainObserver>(shared_from_this());
    fMain->EventObserverRegister(self, moe_productVisibility);
    fMain->EventObserverRegister(self, moe_actionVisibility);
    ButtonMobileMenuMore->OnClick = [this](TComponent*) {
        // "More actions..." in the menu's place.
        IMainFrame* frame = fMain;
        // The frame was copied to a local first, so nothing after the close reads this popup's
        // members.
        Close();
        TMainPopupRequest request;
        request.kind = TMainPopupKind::Help;
        request.main = frame;
        request.background = MainPopupBackground(request, "PanelPopUpHelp");
        frame->popupAdd(CreateMainPopup(request));
    };
}

void TCtrlMobileMenu::OnClose()
{
    const auto self = std::dynamic_pointer_cast<IMainObserver>(shared_from_this());
    fMain->EventObserverUnregister(self, moe_actionVisibility);
    fMain->EventObserverUnregister(self, moe_productVisibility);
    ButtonMobileMenuMore->OnClick = nullptr;
    TCtrlPopupHard::OnClose();
}

bool TCtrlMobileMenu::OnActionMobileMenu()
{
    Close();
    return true;
}

void TCtrlMobileMenu::EventObserved(TMainObservedEvent evtype, void*)
{
    // Events that come while the popup is not open leave the layout alone.
    if ((evtype == moe_productVisibility || evtype == moe_actionVisibility) && fOpened)
        FlowLayoutMobileMenuPopup->Realign();
}
