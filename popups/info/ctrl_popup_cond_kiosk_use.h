#pragma once

#include "popups/info/ctrl_popup_cg_base.h"

class TButton;
class TGroupBox;
class TLayout;
class TVertScrollBox;

// The shop's conditions of kiosk use, in a larger font. With an accept
// procedure Agree sets the order's terms flag and runs it; a click beside
// the box is ignored.
class TCtrlPopupCondKioskUse : public TCtrlPopupCgBase
{
public:
    TCtrlPopupCondKioskUse(IMainFrame* main, TControl* bgPanel, TProc acceptProc);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    void PanelClick(TComponent*) override {}

    void ButtonAgreeClick();
    void ButtonDisagreeClick();
    const QString& ShownText() const { return fTxt; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TProc fAcceptProc;
    QString fTxt;
    TGroupBox* GroupBoxPopUpCondKioskUse = nullptr;
    TVertScrollBox* VertScrollBoxPopUpCondKioskUseContent = nullptr;
    TLayout* LayoutPopUpCondKioskUseDetails = nullptr;
    TLayout* LayoutPopUpCondKioskUseButtons = nullptr;
    TButton* ButtonPopUpCondKioskUseAgree = nullptr;
    TButton* ButtonPopUpCondKioskUseDisagree = nullptr;
};
