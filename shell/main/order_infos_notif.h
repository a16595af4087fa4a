#pragma once

class TShopInfo;

// What the order-information steps (customer details, express choice) ask
// the main window besides its main frame.
class ICtrlOrderInfosNotif
{
public:
    virtual ~ICtrlOrderInfosNotif() = default;
    virtual TShopInfo* ShopInfo() const = 0;
};

// What the order recap asks the main window besides its main frame.
class ICtrlOrderRecapNotif
{
public:
    virtual ~ICtrlOrderRecapNotif() = default;
    // Opens the calibration popup with the shop's calibration picture.
    virtual void onCtrlOrderRecapCalibration() = 0;
};
