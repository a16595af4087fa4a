/*
 * Spreads a tax difference over stored product taxes in two passes, with the fixed-point
 * arithmetic this needs. Compensate multiplies and divides to get proportional shares, passes them
 * through the caller's rounding, then hands any rest to the entries from the last one backwards.
 * Products and quotients both end in divHalfEven, which rounds once and checks the range.
 */
#include "order/prices/tax_fees_comp.h"

#include "foundation/texts/exceptions.h"

#include <algorithm>
#include <deque>
#include <limits>

namespace {

// n / d to the nearest, ties to even, in 128 bits so that no product of two
// amounts overflows before the division.
std::int64_t divHalfEven(__int128 n, __int128 d)
{
    __int128 q = n / d;
    const __int128 r = n % d;
    const __int128 r2 = (r < 0 ? -r : r) * 2;
    const __int128 ad = d < 0 ? -d : d;
    // Division truncates toward zero, so the step goes away from zero; its sign comes from n and d
    // because q may be 0. A tie moves only an odd q: 0.0003 * 0.5 is 15000 / 10000, q 1 with rest
    // 5000, and becomes 2, that is 0.0002.
    if (r2 > ad || (r2 == ad && (q & 1) != 0))
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
        throw EArgumentOutOfRangeException(QStringLiteral("TMoney: amount out of range"));
    return std::int64_t(q);
}

} // namespace

namespace MoneyArith {

TMoney Mul(TMoney a, TMoney b)
{
    return TMoney::FromScaled(divHalfEven(__int128(a.Scaled()) * b.Scaled(), TMoney::kScale));
}

TMoney Div(TMoney a, TMoney b)
{
    if (b.Scaled() == 0)
        throw Exception(QStringLiteral("TMoney: division by zero"));
    return TMoney::FromScaled(divHalfEven(__int128(a.Scaled()) * TMoney::kScale, b.Scaled()));
}

} // namespace MoneyArith

void TTaxFeesComp::Set(const TProduct* prod, TMoney tax)
{
    for (auto& e : fEntries)
        if (e.first == prod) {
            e.second = tax;
            return;
        }
    fEntries.emplace_back(prod, tax);
}

// The pointer leads into the vector, so a later Set that appends, or a Clear, can invalidate it.
const TMoney* TTaxFeesComp::Find(const TProduct* prod) const
{
    for (const auto& e : fEntries)
        if (e.first == prod)
            return &e.second;
    return nullptr;
}

TMoney TTaxFeesComp::Sum() const
{
    TMoney sum;
    for (const auto& e : fEntries)
        sum += e.second;
    return sum;
}

TMoney TTaxFeesComp::Compensate(TMoney diff, TMoney raw, const std::function<TMoney(TMoney)>& priceRound,
                                const TCompensationLog& log, bool* usedSecondPass)
{
    if (usedSecondPass)
        *usedSecondPass = false;
    TMoney remaining = diff;
    const TMoney zero;
    // Indices, latest first: the second pass starts from the last entry.
    std::deque<std::size_t> backwards;
    // This loop ends early only when nothing remains, so if the second pass runs, backwards holds
    // every index, untaxed entries included.
    for (std::size_t i = 0; i < fEntries.size() && remaining != zero; ++i) {
        backwards.push_front(i);
        const TMoney t = fEntries[i].second;
        // This also keeps a raw of 0 from reaching Div when no entry is taxed.
        if (t == zero)
            continue;
        // Shares come from the full diff, not from what remains, so an earlier rounding does not
        // shift later proportions.
        TMoney share = priceRound(MoneyArith::Div(MoneyArith::Mul(t, diff), raw));
        if (remaining >= zero)
            share = std::min(std::min(share, remaining), t);
        else
            share = std::max(std::max(share, remaining), -t);
        if (share == zero)
            continue;
        fEntries[i].second = t + share;
        if (log)
            log(fEntries[i].first, share, fEntries[i].second);
        remaining -= share;
    }
    if (remaining == zero)
        return remaining;
    if (usedSecondPass)
        *usedSecondPass = true;
    for (std::size_t i : backwards) {
        const TMoney c = fEntries[i].second;
        TMoney share = remaining;
        // A positive rest goes whole to the last entry, even an untaxed one; a negative rest takes
        // at most the entry's tax and moves on.
        if (remaining < zero)
            share = std::max(share, -c);
        if (share == zero)
            continue;
        fEntries[i].second = c + share;
        if (log)
            log(fEntries[i].first, share, fEntries[i].second);
        remaining -= share;
        if (remaining == zero)
            break;
    }
    return remaining;
}
