/*
 * Decides how many decimals an amount keeps and which way it is rounded, and computes the tax on a
 * single amount. Money prices round half away from zero and pack prices to whole packs, while
 * taxes round the way the tax mode's letters say.
 */
#include "order/prices/price_rounding.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/prices/product_price.h"

// Letters are found anywhere in the mode, in capitals only; U wins over O, and neither means down.
TTaxMode::TTaxMode(const QString& photTaxMode, Tarif_TypeTarif consumerType)
{
    fEnabled = photTaxMode.contains(QLatin1Char('T'), Qt::CaseSensitive) && consumerType != Tarif_TypeTarif::Packs;
    fExclusive = photTaxMode.contains(QLatin1Char('E'), Qt::CaseSensitive);
    if (photTaxMode.contains(QLatin1Char('U'), Qt::CaseSensitive))
        fTaxRounding = TMoneyRounding::Up;
    else if (photTaxMode.contains(QLatin1Char('O'), Qt::CaseSensitive))
        fTaxRounding = TMoneyRounding::HalfAwayFromZero;
    else
        fTaxRounding = TMoneyRounding::Down;
}

TMoney TTaxMode::TaxOf(TMoney amount, double rate) const
{
    if (!fEnabled)
        return TMoney();
    // At 20 %, exclusive tax on 10.00 is 2.00; inclusive tax within 12.00 is also 2.00.
    return amount.MulRound(fExclusive ? rate / 100.0 : rate / (100.0 + rate));
}

namespace PriceRounding {

// Zero counts as not set and gives 2; negative values give 0, and 7 is cut to 4.
int CurrencyDecimals(int decimalsField)
{
    if (decimalsField == 0)
        return 2;
    if (decimalsField < 0)
        return 0;
    return decimalsField > 4 ? 4 : decimalsField;
}

int CurrencyDecimals(const Monnaie2* currency)
{
    return CurrencyDecimals(currency ? currency->Decimals() : 0);
}

TMoney PriceRound(TMoney amount, int decimalsField)
{
    return amount.Rounded(CurrencyDecimals(decimalsField), TMoneyRounding::HalfAwayFromZero);
}

void PriceRound(TProductPrice& price, int decimalsField)
{
    // Any other kind throws, so callers must rule out undefined prices first.
    switch (price.priceType) {
    case Tarif_TypeTarif::Packs:
        price.price = price.price.Rounded(0, TMoneyRounding::HalfAwayFromZero);
        return;
    case Tarif_TypeTarif::EurosMagasin:
    case Tarif_TypeTarif::EurosCB:
        price.price = PriceRound(price.price, decimalsField);
        return;
    default:
        throw Exception(QStringLiteral("TMainNavi.priceRound: invalid price"));
    }
}

TMoney PriceTaxRound(TMoney amount, int decimalsField, const QString& photTaxMode)
{
    // The consumer's way of paying does not change the rounding.
    const TTaxMode mode(photTaxMode, Tarif_TypeTarif::EurosMagasin);
    return amount.Rounded(CurrencyDecimals(decimalsField), mode.taxRounding());
}

} // namespace PriceRounding
