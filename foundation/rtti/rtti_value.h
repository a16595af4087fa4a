#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <variant>

// What a published property is, as the serializer, the property cache and the
// SOAP binding see it.
enum class TRttiKind : std::uint8_t {
    Integer,     // signed or unsigned, up to 32 bits
    Int64,
    UInt64,      // described, but no file form can hold it
    Char,        // a character code
    Float,       // 4 or 8 bytes
    Currency,    // 64-bit count of ten-thousandths
    DateTime,    // days since 1899-12-30, time as fraction
    Enumeration, // Boolean included
    Set,         // bit n for the member of ordinal n
    UString,
    Object,      // a registered class
    DynArray,    // one-dimensional array; see the element type
    Event,       // published, never saved
};

// A property's value crossing the type-erased boundary. Integers, characters,
// enumeration ordinals, set masks and currency counts travel as qint64;
// floats and date-times as double.
using TRttiValue = std::variant<std::monostate, qint64, double, bool, QString, QByteArray,
                                QStringList, QList<qint64>, QList<double>>;
