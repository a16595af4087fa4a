/*
 * Builds cart prices from catalogue rows and applies the rules for comparing and adding them. Both
 * builders give the price of one unit and share one rounding of money to hundredths. Compare
 * raises through CheckTypes before it looks at amounts, while addition deals with undefined
 * operands first and so raises for mixed kinds alone.
 */
#include "order/prices/product_price.h"

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"

#include <ostream>

namespace {

// FromDouble settles the amount on four decimals first, so a tie is an exact tie: 0.295 becomes
// 0.2950 and goes to the even 0.30, and 0.125 goes to 0.12.
TMoney toHundredths(double amount)
{
    return TMoney::FromDouble(amount).Rounded(2, TMoneyRounding::HalfEven);
}

} // namespace

TProductPrice TProductPrice::FromTarif(const Tarif2* trf)
{
    if (!trf)
        return Undefined();
    switch (trf->TypeDeTarif()) {
    case Tarif_TypeTarif::Packs:
        return {1, TMoney::FromUnits(trf->CoutEnPacks()), Tarif_TypeTarif::Packs};
    case Tarif_TypeTarif::EurosMagasin:
    case Tarif_TypeTarif::EurosCB:
        return {1, toHundredths(trf->CoutEnPrix()), trf->TypeDeTarif()};
    default:
        throw Exception(QStringLiteral("TProductPrice.FromTarif: unsupported currency mode"));
    }
}

TProductPrice TProductPrice::FromPrixAlbum(const PrixAlbum2* prx)
{
    if (!prx)
        return Undefined();
    return {1, toHundredths(prx->Cout()), prx->TypeDeTarif()};
}

void TProductPrice::CheckTypes(const TProductPrice& a, const TProductPrice& b)
{
    // Tested before the kinds, so undefined against packs gives this text, and two undefined
    // prices raise as well.
    if (a.IsUndefined() || b.IsUndefined())
        throw Exception(QStringLiteral("TProductPrice: forbidden operation on prices undefined"));
    if (a.priceType != b.priceType)
        throw Exception(QStringLiteral("TProductPrice: forbidden operation"));
}

int TProductPrice::Compare(const TProductPrice& a, const TProductPrice& b)
{
    CheckTypes(a, b);
    if (a.price > b.price)
        return 1;
    if (a.price < b.price)
        return -1;
    return 0;
}

TProductPrice operator+(const TProductPrice& a, const TProductPrice& b)
{
    // Returns a new Undefined() rather than b, because b may hold a quantity and an amount under
    // the kind Undef, as FromPrixAlbum can give.
    if (a.IsUndefined())
        return b.IsUndefined() ? TProductPrice::Undefined() : b;
    if (b.IsUndefined())
        return a;
    TProductPrice::CheckTypes(a, b);
    return {a.qty, a.price + b.price, a.priceType};
}

std::ostream& operator<<(std::ostream& os, const TProductPrice& p)
{
    return os << '(' << p.qty << ", " << p.price << ", " << ContractEnumName(p.priceType).toStdString() << ')';
}
