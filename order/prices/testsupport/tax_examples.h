#pragma once

#include <array>

// Three template products of 1.00 each with taxes added on top at 5.5 %:
// the line taxes and the tax of the total round apart by a cent, one way
// with rounding to the nearest ("O"), the other with rounding down. After
// compensation the three lines add up to the tax of the total.
struct TTaxCompExample {
    const char* taxMode;
    double lineTax, totalTax;
    // Taxes of the three products after compensation.
    std::array<double, 3> comp;
};

inline constexpr double kTaxCompExampleRate = 5.5;
inline constexpr TTaxCompExample kTaxCompExamples[] = {
    {"TEO", 0.06, 0.17, {0.06, 0.06, 0.05}},
    {"TE", 0.05, 0.16, {0.05, 0.05, 0.06}},
};
