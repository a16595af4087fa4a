#pragma once

#include "labservice/contract/contract_enums.h"
#include "order/prices/money.h"

#include <QtGlobal>
#include <iosfwd>

class Tarif2;
class PrixAlbum2;

// A price as the cart computes and compares it: the quantity it was looked
// up for, the amount, and how it is paid. Amounts of different kinds (money
// in the shop, money by card, packs) never meet: comparing or adding them
// raises, and so does comparing an undefined price.
class TProductPrice
{
public:
    qint32 qty = 0;
    TMoney price;
    Tarif_TypeTarif priceType = Tarif_TypeTarif::Undef;

    TProductPrice() = default;
    TProductPrice(qint32 aQty, TMoney aPrice, Tarif_TypeTarif aPriceType)
        : qty(aQty), price(aPrice), priceType(aPriceType)
    {
    }

    // (0, 0, Undef).
    static TProductPrice Undefined() { return {}; }
    bool IsUndefined() const { return priceType == Tarif_TypeTarif::Undef; }

    // A price row as one unit: packs as whole packs, money to two decimals
    // (ties to even); no row gives the undefined price.
    static TProductPrice FromTarif(const Tarif2* trf);
    // A photo-book price row: its cost to two decimals, whatever the kind.
    static TProductPrice FromPrixAlbum(const PrixAlbum2* prx);

    static void CheckTypes(const TProductPrice& a, const TProductPrice& b);
    // 1, 0 or -1 as a's amount is greater, equal or smaller; quantities are
    // not compared.
    static int Compare(const TProductPrice& a, const TProductPrice& b);

    // The same three fields, without the kind rule (for tests and caches).
    bool SameAs(const TProductPrice& other) const
    {
        return qty == other.qty && price == other.price && priceType == other.priceType;
    }

    friend bool operator==(const TProductPrice& a, const TProductPrice& b) { return Compare(a, b) == 0; }
    friend bool operator!=(const TProductPrice& a, const TProductPrice& b) { return Compare(a, b) != 0; }
    friend bool operator<(const TProductPrice& a, const TProductPrice& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const TProductPrice& a, const TProductPrice& b) { return Compare(a, b) <= 0; }
    friend bool operator>(const TProductPrice& a, const TProductPrice& b) { return Compare(a, b) > 0; }
    friend bool operator>=(const TProductPrice& a, const TProductPrice& b) { return Compare(a, b) >= 0; }

    // An undefined operand is neutral; otherwise a's quantity and kind with
    // the sum of the amounts.
    friend TProductPrice operator+(const TProductPrice& a, const TProductPrice& b);
    TProductPrice& operator+=(const TProductPrice& b) { return *this = *this + b; }
};

std::ostream& operator<<(std::ostream& os, const TProductPrice& p);
