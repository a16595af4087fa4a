#pragma once

#include "shell/frame/ctrl_popup_base.h"

class TButton;
class TGroupBox;

// "Are you sure you want to start again?" before the customer leaves an
// order in progress. Abandon and Keep run the window's actions; Continue
// closes. The box keeps at least 570 wide and scales below that.
class TCtrlPopupBackHome : public TCtrlPopupHard
{
public:
    static constexpr float kDesignWidth = 900;
    static constexpr float kDesignHeight = 300;
    static constexpr float kMinWidth = 570;

    TCtrlPopupBackHome(IMainFrame* main, TControl* bgPanel);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    bool isPopupInAppContent() override { return true; }

    TGroupBox* GroupBox() const { return GroupBoxPopupBackHome; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TGroupBox* GroupBoxPopupBackHome = nullptr;
    TButton* ButtonPopupBackHomeAbandon = nullptr;
    TButton* ButtonPopupBackHomeKeep = nullptr;
    TButton* ButtonPopupBackHomeContinue = nullptr;
};
