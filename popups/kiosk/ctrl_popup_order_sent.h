#pragma once

#include "order/order/print_order.h"
#include "shell/frame/ctrl_popup_base.h"

class TButton;
class TGroupBox;
class TTimer;

// Tells the customer the order has gone, then closes itself after 4 s. On
// the kiosk design the media reminder follows when a medium is still in,
// and a language popup that arrived meanwhile opens after it.
class TCtrlPopupOrderSent : public TCtrlPopupHard
{
public:
    static constexpr int kShownMs = 4000;

    TCtrlPopupOrderSent(IMainFrame* main, TControl* bgPanel, TSendType sendType);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    bool isReplacedBy(const std::shared_ptr<IMainPopupController>& popup) override;

    void TimerGuiEffectTick();
    static QString TitleFor(TSendType sendType);
    TSendType SendType() const { return fSendType; }
    bool LangPopupWaiting() const { return fPopupLangTextWaiting; }
    TGroupBox* GroupBox() const { return GroupBoxPopupOrderSent; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TSendType fSendType;
    bool fPopupLangTextWaiting = false;
    TGroupBox* GroupBoxPopupOrderSent = nullptr;
    TButton* ButtonPopupOrderSent = nullptr;
    TTimer* TimerGuiEffect = nullptr;
};
