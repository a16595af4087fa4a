#pragma once

#include "labservice/contract/contract_enums.h"
#include "order/prices/money.h"

#include <QString>

class Monnaie2;
class TProductPrice;

// The shop's tax mode text ("T" taxes on, "E" added on top, "U" rounded up,
// "O" to the nearest), read for one consumer. Letters are case-sensitive.
class TTaxMode
{
public:
    TTaxMode(const QString& photTaxMode, Tarif_TypeTarif consumerType);

    // "T", and the consumer does not pay in packs.
    bool enabled() const { return fEnabled; }
    // Both false while taxes are off.
    bool inclusive() const { return fEnabled && !fExclusive; }
    bool exclusive() const { return fEnabled && fExclusive; }
    // How tax amounts are rounded: up with "U", to the nearest (halves away
    // from zero) with "O" alone, otherwise down.
    TMoneyRounding taxRounding() const { return fTaxRounding; }
    // The tax of `amount` at `rate` percent, to the nearest ten-thousandth
    // (ties to even), before the tax rounding: on top of the amount when
    // exclusive, contained in it when inclusive, 0 when taxes are off.
    TMoney TaxOf(TMoney amount, double rate) const;

private:
    bool fEnabled = false;
    bool fExclusive = false;
    TMoneyRounding fTaxRounding = TMoneyRounding::Down;
};

// The shop's price rounding, for the main window's priceRound and
// priceTaxRound. `decimals` is the currency's Decimals field.
namespace PriceRounding {

// Decimals amounts are rounded to: the field when positive, 2 for 0, none
// when negative; more than 4 leaves amounts as they are (answered as 4).
int CurrencyDecimals(int decimalsField);
int CurrencyDecimals(const Monnaie2* currency);

// To the currency's decimals, halves away from zero.
TMoney PriceRound(TMoney amount, int decimalsField);
// In place: packs to whole packs, money to the currency's decimals (halves
// away from zero); any other kind raises "TMainNavi.priceRound: invalid price".
void PriceRound(TProductPrice& price, int decimalsField);
// A tax amount to the currency's decimals by the tax mode's rounding.
TMoney PriceTaxRound(TMoney amount, int decimalsField, const QString& photTaxMode);

} // namespace PriceRounding
