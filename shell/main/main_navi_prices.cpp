// The main window's prices: the shop currency's rounding and the texts of
// amounts and packs, written with the station's decimal separator.
#include "shell/main/main_navi.h"

#include "catalog/catalogue/shop_prod_print_info.h"
#include "catalog/shopinfo/shop_info.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/catalogue/tarif_list.h"
#include "order/prices/price_rounding.h"
#include "order/prices/product_price.h"
#include "order/products/album_product.h"
#include "order/products/product_size_text.h"

#include <QLocale>

namespace {

int currencyDecimalsField(Monnaie2* currency)
{
    if (!currency)
        throw ETaskNotReady(QStringLiteral("Common shop info not ready"));
    return currency->Decimals();
}

} // namespace

TMoney TMainNavi::currencyRound(TMoney amount, int decimals, int mode)
{
    if (decimals >= 4)
        return amount;
    if (decimals < 0)
        decimals = 0;
    switch (mode) {
    case 0:
        return amount.Rounded(decimals, TMoneyRounding::HalfAwayFromZero);
    case 1:
        return amount.Rounded(decimals, TMoneyRounding::Down);
    case 2:
        return amount.Rounded(decimals, TMoneyRounding::Up);
    default: {
        std::int64_t unit = 1;
        for (int i = decimals; i < 4; ++i)
            unit *= 10;
        return TMoney::FromScaled(amount.Scaled() / unit * unit);
    }
    }
}

TMoney TMainNavi::priceRound(TMoney price)
{
    return PriceRounding::PriceRound(price, currencyDecimalsField(GetWebSvcCurrency()));
}

void TMainNavi::priceRound(TProductPrice& price)
{
    if (price.priceType == Tarif_TypeTarif::Packs) {
        PriceRounding::PriceRound(price, 0);
        return;
    }
    PriceRounding::PriceRound(price, currencyDecimalsField(GetWebSvcCurrency()));
}

TMoney TMainNavi::priceTaxRound(TMoney price)
{
    Photographe2* ph = GetWebSvcPhotographer();
    return PriceRounding::PriceTaxRound(price, currencyDecimalsField(GetWebSvcCurrency()),
                                        ph ? ph->PhotTaxMode() : QString());
}

QString TMainNavi::priceToStr(TMoney price, bool seeSymbol)
{
    Monnaie2* currency = GetWebSvcCurrency();
    const int decimals = PriceRounding::CurrencyDecimals(currencyDecimalsField(currency));
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString number = locale.toString(price.ToDouble(), 'f', decimals);
    if (!seeSymbol)
        return number;
    const QString symbol = currency->Symbole() == QLatin1String("?") ? currency->Code() : currency->Symbole();
    return currency->SymboleAgauche() ? symbol + QLatin1Char(' ') + number : number + QLatin1Char(' ') + symbol;
}

QString TMainNavi::pricePackToStr(qint32 price, bool seeSymbol)
{
    if (seeSymbol)
        return TLangText::Format(DefaultTexts().txPacks.Text(), {price});
    return QString::number(price);
}

QString TMainNavi::priceToStr(const TProductPrice& price, bool seeSymbol)
{
    if (price.priceType == Tarif_TypeTarif::Packs)
        return pricePackToStr(qint32(price.price.Rounded(0, TMoneyRounding::HalfEven).Scaled() / TMoney::kScale),
                              seeSymbol);
    return priceToStr(price.price, seeSymbol);
}

double TMainNavi::GetWebSvcUnitPrice(Tirage2* tir)
{
    TPrintTarifList* prices = GetWebSvcPrintPrices();
    if (!prices || !tir)
        return 0;
    for (Tarif2* t : *prices->Items(tir->Id()))
        if (t && t->QuantiteMinimale() <= 1 && t->QuantiteMaximale() >= 1)
            return t->CoutEnPrix();
    return 0;
}

// ------------------------------------------------------------------ size labels

QString TMainNavi::printFmtSizeLabel(Tirage2* pr, KZTtemplateVandrel2* tpl, TProductLabelMode mode)
{
    if (!pr)
        throw Exception(QStringLiteral("TMainNavi.printFmtSizeLabel: no print format"));
    return TProductSizeText::FormatTirageSize(*pr, mode, tpl);
}

QString TMainNavi::albumFmtSizeLabel(AlbumPhotographe2* pr)
{
    if (!pr)
        throw Exception(QStringLiteral("TMainNavi.albumFmtSizeLabel: no photo-book format"));
    return TAlbumProduct::FormatAlbumSize(this, *pr, plm_full);
}
