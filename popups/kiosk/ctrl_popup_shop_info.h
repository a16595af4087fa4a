#pragma once

#include "shell/frame/ctrl_popup_base.h"

class TButton;
class TGroupBox;
class TLabel;
class TLayout;

// The shop's name, contact, e-mail, address and phone, a pack customer's
// balance and, when the shop left one, its message.
class TCtrlPopupShopInfo : public TCtrlPopupHard
{
public:
    TCtrlPopupShopInfo(IMainFrame* main, TControl* bgPanel, TControl* focusControl);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;

    // Street, postal code and town as the shop's address style writes them.
    static QString AddressText(const QString& street, const QString& postCode, const QString& town, bool japanStyle);
    void ButtonDisplayMessageClick();

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    QString fMessage;
    TGroupBox* GroupBoxPopUpShopInfo = nullptr;
    TLabel* TextHomeProductsContactMobile = nullptr;
    TLabel* TextHomeProductsEmailMobile = nullptr;
    TLabel* TextHomeProductsAddressMobile = nullptr;
    TLabel* TextHomeProductsPhoneMobile = nullptr;
    TLayout* LayoutPopUpPackBalance = nullptr;
    TLabel* TextHomeProductsPackMobile = nullptr;
    TLayout* LayoutPopUpMessage = nullptr;
    TButton* ButtonDisplayMessageMobile = nullptr;
};
