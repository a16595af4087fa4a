#include "order/prices/money.h"

#include "foundation/texts/exceptions.h"

#include <cmath>
#include <limits>
#include <ostream>

namespace {

[[noreturn]] void outOfRange(const char* operation)
{
    throw EArgumentOutOfRangeException(QStringLiteral("TMoney.%1: amount out of range").arg(QLatin1String(operation)));
}

// To the nearest, ties to even, whatever the thread's rounding mode; the
// range check refuses NaN and infinities as well.
std::int64_t roundScaled(double scaled, const char* operation)
{
    double r = std::floor(scaled);
    // Exact: below 2^53 the fraction is representable, above it there is none.
    const double fraction = scaled - r;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    // 2^63 itself does not fit; every double below it does.
    constexpr double limit = 9223372036854775808.0;
    if (!(r >= -limit && r < limit))
        outOfRange(operation);
    return std::int64_t(r);
}

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

TMoney TMoney::FromDouble(double amount)
{
    return FromScaled(roundScaled(amount * double(kScale), "FromDouble"));
}

TMoney TMoney::FromUnits(std::int64_t units)
{
    std::int64_t scaled = 0;
    if (__builtin_mul_overflow(units, kScale, &scaled))
        outOfRange("FromUnits");
    return FromScaled(scaled);
}

QString TMoney::ToString() const
{
    const bool negative = fScaled < 0;
    // Through unsigned so that the smallest value has a magnitude too.
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(fScaled) : std::uint64_t(fScaled);
    const QString units = QString::number(magnitude / kScale);
    const QString decimals = QStringLiteral("%1").arg(qulonglong(magnitude % kScale), 4, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + units + QLatin1Char('.') + decimals;
}

TMoney TMoney::Rounded(int decimals, TMoneyRounding mode) const
{
    if (decimals < 0 || decimals > 4)
        throw EArgumentOutOfRangeException(QStringLiteral("TMoney.Rounded: invalid number of decimals %1").arg(decimals));
    const std::int64_t step = pow10(4 - decimals);
    if (step == 1)
        return *this;
    // Integer arithmetic: floor division, then the remainder decides.
    std::int64_t q = fScaled / step;
    std::int64_t r = fScaled % step;
    if (r < 0) {
        q -= 1;
        r += step;
    }
    bool up = false;
    switch (mode) {
    case TMoneyRounding::Down:
        up = false;
        break;
    case TMoneyRounding::Up:
        up = r != 0;
        break;
    case TMoneyRounding::HalfEven:
        up = 2 * r > step || (2 * r == step && (q & 1) != 0);
        break;
    case TMoneyRounding::HalfAwayFromZero:
        // q is the floor: a tie goes up for positive amounts only.
        up = 2 * r > step || (2 * r == step && q >= 0);
        break;
    }
    if (up)
        q += 1;
    std::int64_t scaled = 0;
    if (__builtin_mul_overflow(q, step, &scaled))
        outOfRange("Rounded");
    return FromScaled(scaled);
}

TMoney TMoney::MulRound(double factor) const
{
    return FromScaled(roundScaled(double(fScaled) * factor, "MulRound"));
}

TMoney TMoney::operator-() const
{
    if (fScaled == std::numeric_limits<std::int64_t>::min())
        outOfRange("Negate");
    return FromScaled(-fScaled);
}

TMoney operator+(TMoney a, TMoney b)
{
    std::int64_t s = 0;
    if (__builtin_add_overflow(a.fScaled, b.fScaled, &s))
        outOfRange("Add");
    return TMoney::FromScaled(s);
}

TMoney operator-(TMoney a, TMoney b)
{
    std::int64_t s = 0;
    if (__builtin_sub_overflow(a.fScaled, b.fScaled, &s))
        outOfRange("Subtract");
    return TMoney::FromScaled(s);
}

std::ostream& operator<<(std::ostream& os, TMoney m)
{
    return os << m.ToString().toStdString();
}
