#pragma once

#include "order/main_observer.h"
#include "shell/frame/ctrl_popup_base.h"

class TButton;
class TFlowLayout;
class TGroupBox;
class TLabel;
class TLayout;
class TSpeedButton;

// "More actions...": large buttons on the window's actions, with a line that
// names the button under the pointer. The flow re-lays as products appear
// or go.
class TCtrlPopupHelp : public TCtrlPopupHard, public IMainObserver
{
public:
    TCtrlPopupHelp(IMainFrame* main, TControl* bgPanel);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    struct TSpeedButtonTip
    {
        TSpeedButton* button;
        QString tooltip;
    };
    // Each speed button with the text its pointer-enter shows.
    std::vector<TSpeedButtonTip> SpeedButtonTips() const;
    TLabel* Tooltip() const { return LabelPopUpHelpTooltip; }
    TFlowLayout* Flow() const { return FlowLayoutPopUpHelpContent; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TGroupBox* GroupBoxPopUpHelp = nullptr;
    TButton* ButtonPopUpHelpClose = nullptr;
    TLayout* LayoutPopUpHelpButton = nullptr;
    TLayout* LayoutPopUpHelpStatus = nullptr;
    TFlowLayout* FlowLayoutPopUpHelpContent = nullptr;
    TLabel* LabelPopUpHelpTooltip = nullptr;
    TSpeedButton* SpeedButtonPopUpHelpMyAccount = nullptr;
    TSpeedButton* SpeedButtonPopUpHelpPrivacyPolicy = nullptr;
    TSpeedButton* SpeedButtonPopUpHelpPriceFile = nullptr;
    TSpeedButton* SpeedButtonPopUpHelpZoomIn = nullptr;
    TSpeedButton* SpeedButtonPopUpHelpZoomOut = nullptr;
    TSpeedButton* SpeedButtonPopUpHelpFullscreen = nullptr;
    TSpeedButton* SpeedButtonPopUpHelpUpdate = nullptr;
    TSpeedButton* SpeedButtonPopUpHelpExit = nullptr;
};
