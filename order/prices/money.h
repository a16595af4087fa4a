#pragma once

#include "foundation/rtti/rtti.h"

#include <QString>
#include <compare>
#include <cstdint>
#include <iosfwd>

// How an amount is rounded to fewer decimals.
enum class TMoneyRounding : std::uint8_t {
    HalfEven,         // to the nearest, ties to the even neighbour
    HalfAwayFromZero, // to the nearest, ties away from zero
    Up,               // towards +infinity
    Down,             // towards -infinity
};

// A money amount: fixed point with four decimals, kept as the amount times
// 10,000 in a signed 64-bit integer. For pack prices the amount counts packs.
// Every operation that would leave the 64-bit range raises instead of
// wrapping.
class TMoney
{
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr TMoney() = default;
    static constexpr TMoney FromScaled(std::int64_t scaled)
    {
        TMoney m;
        m.fScaled = scaled;
        return m;
    }
    // A laboratory amount: times 10,000, to the nearest with ties to even.
    static TMoney FromDouble(double amount);
    // Whole units (a pack count, a price without decimals).
    static TMoney FromUnits(std::int64_t units);

    constexpr std::int64_t Scaled() const { return fScaled; }
    double ToDouble() const { return double(fScaled) / double(kScale); }
    // With four decimals and "." ("3.7500", "-0.0125").
    QString ToString() const;

    // Rounded to `decimals` (0 to 4) decimals.
    TMoney Rounded(int decimals, TMoneyRounding mode) const;
    // Times a count or a factor, in double precision, back to the nearest
    // ten-thousandth with ties to even.
    TMoney MulRound(double factor) const;

    TMoney operator-() const;
    friend TMoney operator+(TMoney a, TMoney b);
    friend TMoney operator-(TMoney a, TMoney b);
    TMoney& operator+=(TMoney b) { return *this = *this + b; }
    TMoney& operator-=(TMoney b) { return *this = *this - b; }
    friend TMoney operator*(TMoney a, std::int64_t count) { return a.MulRound(double(count)); }

    friend constexpr bool operator==(TMoney a, TMoney b) = default;
    friend constexpr std::strong_ordering operator<=>(TMoney a, TMoney b) = default;

private:
    std::int64_t fScaled = 0;
};

std::ostream& operator<<(std::ostream& os, TMoney m);

// Published as the serializer's currency: the count of ten-thousandths.
template <>
struct TRttiTraits<TMoney>
{
    static constexpr auto category = rtti_detail::Category::Value;
    static const TRttiType& Type()
    {
        static const TRttiType* t =
            rtti_detail::MakeType({.kind = TRttiKind::Currency, .size = 8, .name = QStringLiteral("Currency")});
        return *t;
    }
    static TRttiValue ToValue(TMoney v) { return qint64(v.Scaled()); }
    static TMoney FromValue(const TRttiValue& v)
    {
        if (auto* i = rtti_detail::ValueAs<qint64>(v))
            return TMoney::FromScaled(*i);
        rtti_detail::ThrowValueMismatch(Type(), v);
    }
};
