#pragma once

#include "order/prices/money.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class TProduct;

// The tax of each lab order of the order, by the product that carries it,
// after the rounding difference of a tax on the total was spread over them.
// The order holds one and empties it on every change. Entries keep the
// order in which they were first set; that order decides which lines take
// the compensation first.
class TTaxFeesComp
{
public:
    using TEntry = std::pair<const TProduct*, TMoney>;

    void Clear() { fEntries.clear(); }
    bool IsEmpty() const { return fEntries.empty(); }
    int Count() const { return int(fEntries.size()); }
    // A new product is appended; a known one keeps its place.
    void Set(const TProduct* prod, TMoney tax);
    // Null when the product has no entry.
    const TMoney* Find(const TProduct* prod) const;
    bool Contains(const TProduct* prod) const { return Find(prod) != nullptr; }
    const std::vector<TEntry>& Entries() const { return fEntries; }
    TMoney Sum() const;

    // What the compensation reports for the log: each product that took a
    // share, the share and its new tax.
    using TCompensationLog = std::function<void(const TProduct* prod, TMoney share, TMoney newTax)>;
    // Spreads `diff` (tax of the total less `raw`, the sum of the line and
    // fee taxes) over the entries: first in proportion to each tax (shares
    // rounded by `priceRound`, never more than what is left nor than the
    // tax itself), then what is left on the entries from the last one set
    // backwards. Answers what could not be placed (0 when all was);
    // `usedSecondPass` tells whether the proportional shares fell short.
    TMoney Compensate(TMoney diff, TMoney raw, const std::function<TMoney(TMoney)>& priceRound,
                      const TCompensationLog& log = {}, bool* usedSecondPass = nullptr);

private:
    std::vector<TEntry> fEntries;
};

// Fixed-point products and quotients in four decimals, ties to even, as
// the compensation computes its shares.
namespace MoneyArith {
TMoney Mul(TMoney a, TMoney b);
// Raises on a zero divisor.
TMoney Div(TMoney a, TMoney b);
} // namespace MoneyArith
