#pragma once

class TShopInfo;

// What the customer account popup asks the main window besides its main
// frame: the shop information whose common part holds the account's
// addresses and customer record, saved once the laboratory took a change.
class ICtrlPopupMyAccountNotif
{
public:
    virtual ~ICtrlPopupMyAccountNotif() = default;
    virtual TShopInfo* ShopInfo() const = 0;
};
