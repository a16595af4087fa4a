#pragma once

#include "popups/info/ctrl_popup_cg_base.h"

class TButton;
class TGroupBox;
class TLayout;
class TVertScrollBox;

// What the customer answered to the terms of use, told before the popup
// closes (the order recap asks for it).
class ICtrlPopupCguNotif
{
public:
    virtual ~ICtrlPopupCguNotif() = default;
    virtual void onCtrlPopupCguAgree() = 0;
    virtual void onCtrlPopupCguDisagree() = 0;
};

// The shop's terms of use, read again at each paint. With a notification
// the customer agrees or disagrees; without one the popup only shows the
// text, its one button captioned "Close". A click beside it is ignored.
class TCtrlPopupCgu : public TCtrlPopupCgBase
{
public:
    TCtrlPopupCgu(IMainFrame* main, TControl* bgPanel, std::shared_ptr<ICtrlPopupCguNotif> notif);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    void PanelClick(TComponent*) override {}

    void ButtonAgreeClick();
    void ButtonDisagreeClick();

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    std::shared_ptr<ICtrlPopupCguNotif> fNotif;
    TGroupBox* GroupBoxPopUpCgu = nullptr;
    TVertScrollBox* VertScrollBoxPopUpCguContent = nullptr;
    TLayout* LayoutPopUpCguDetails = nullptr;
    TLayout* LayoutPopUpCguButtons = nullptr;
    TButton* ButtonPopUpCguAgree = nullptr;
    TButton* ButtonPopUpCguDisagree = nullptr;
};
