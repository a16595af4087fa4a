#pragma once

#include "order/prices/money.h"
#include "order/prices/order_prices.h"
#include "order/prices/price_rounding.h"

#include <QString>

class IMainFrame;
class Photographe2;
class TPrintOrder;
class TProduct;
class TTaxFeesComp;

// The order-level charges on top of the product prices: express, handling
// and shipping fees, and the taxes of the shop's tax mode. In the mode
// where the tax is computed on the total, the rounding difference against
// the sum of the line taxes is spread back over the lab orders (the
// compensated tax map, which the order holds and empties on every change).
// Only the map is kept; every fee and total is computed afresh.
class TOrderFees
{
public:
    explicit TOrderFees(const TPrintOrder& order);
    // With a map of the caller's instead of the order's.
    TOrderFees(const TPrintOrder& order, TTaxFeesComp& cache);

    bool hasExpressFees() const;
    TMoney getExpressFees() const;
    bool canHaveShippingFees() const;
    TMoney getShippingFees() const;
    // The handling fee below the shop's minimum order amount; logs why.
    TMoney getFDPCfees() const;

    TTaxMode taxMode() const;
    bool taxModeEnabled() const { return taxMode().enabled(); }
    bool taxModeInclusive() const { return taxMode().inclusive(); }
    bool taxModeExclusive() const { return taxMode().exclusive(); }
    bool taxCalculatedFromTotal() const { return taxModeExclusive(); }
    // Percent.
    double taxRate() const;

    // The tax of one amount, rounded by the shop's tax rounding.
    TMoney getTaxFees(TMoney amount) const;
    // The tax of the whole order; in the exclusive mode checked against the
    // tax of the total.
    TMoney getTaxFees() const;
    TMoney getTaxFeesFromRaw() const;
    TMoney getTaxFeesFromTotal() const;
    void calcTaxFeesComp() const;
    TMoney getTaxFeesComp(const TProduct* prod) const;
    TMoney getTirageTaxFeesRaw(bool directPrint) const;
    TMoney getTirageTaxFeesComp(bool directPrint) const;

    TProductPrice totalPriceWithExpressFees() const;
    TProductPrice totalPriceWithFees() const;

    // The tax operations every product answers.
    // Its price's tax; a pack price raises "TProduct.getTaxFeesRaw: unexpected call".
    static TMoney getTaxFeesRaw(const TProduct& prod);
    static TMoney getTaxFeesComp(const TProduct& prod);

private:
    Photographe2* shop() const;
    // Express, disc, index and (inclusive) shipping and handling taxes.
    TMoney feeTaxes() const;

    const TPrintOrder& fOrder;
    TTaxFeesComp& fCache;
    IMainFrame* fMain;
};
