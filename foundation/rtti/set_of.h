#pragma once

#include <cstdint>
#include <initializer_list>

// A set of members of an enumeration of at most 64 values: bit n stands for
// the member of ordinal n, which is also the set's file form.
template <class E>
class TSetOf
{
public:
    constexpr TSetOf() = default;
    constexpr TSetOf(std::initializer_list<E> members)
    {
        for (E m : members)
            Include(m);
    }
    static constexpr TSetOf FromMask(std::uint64_t mask)
    {
        TSetOf s;
        s.fMask = mask;
        return s;
    }

    constexpr std::uint64_t Mask() const { return fMask; }
    constexpr bool Contains(E m) const { return (fMask & Bit(m)) != 0; }
    constexpr bool IsEmpty() const { return fMask == 0; }
    constexpr TSetOf& Include(E m)
    {
        fMask |= Bit(m);
        return *this;
    }
    constexpr TSetOf& Exclude(E m)
    {
        fMask &= ~Bit(m);
        return *this;
    }
    friend constexpr bool operator==(TSetOf a, TSetOf b) { return a.fMask == b.fMask; }

private:
    static constexpr std::uint64_t Bit(E m) { return std::uint64_t(1) << unsigned(m); }
    std::uint64_t fMask = 0;
};
