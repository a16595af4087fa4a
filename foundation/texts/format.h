#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <variant>

// One argument of a runtime format ("%s", "%d", "%.3f", "%0:s" ...). Arguments
// keep their type: "%d" given a text is a format error, as the station expects.
class TFormatArg
{
public:
    TFormatArg(int v) : fValue(std::int64_t(v)), fIntKind(IntKind::Int32) {}
    TFormatArg(unsigned v) : fValue(std::int64_t(v)) {}
    TFormatArg(long v) : fValue(std::int64_t(v)) {}
    TFormatArg(unsigned long v) : fValue(std::int64_t(v)), fIntKind(IntKind::UInt64) {}
    TFormatArg(long long v) : fValue(std::int64_t(v)) {}
    TFormatArg(unsigned long long v) : fValue(std::int64_t(v)), fIntKind(IntKind::UInt64) {}
    TFormatArg(double v) : fValue(v) {}
    TFormatArg(bool v) : fValue(v) {}
    TFormatArg(QChar v) : fValue(v) {}
    TFormatArg(const QString& v) : fValue(v) {}
    TFormatArg(const char* v) : fValue(QString::fromUtf8(v)) {}
    TFormatArg(const void* v) : fValue(v) {}

    using Value = std::variant<std::int64_t, double, bool, QChar, QString, const void*>;
    const Value& value() const { return fValue; }
    // How the integer was given: "%x" and "%u" show a negative 32-bit int in
    // 32 bits, as the runtime does for its Integer; an unsigned 64-bit value
    // above the signed range is held as its bit pattern.
    enum class IntKind : std::uint8_t { Int64, Int32, UInt64 };
    IntKind intKind() const { return fIntKind; }

private:
    Value fValue;
    IntKind fIntKind = IntKind::Int64;
};

using TFormatArgs = std::initializer_list<TFormatArg>;

// %[index:][-][width][.precision]type with d u x f s p; an argument keeps its
// type. Widths above 9999 are refused: formats come from translations.
// Formats with the runtime's syntax; raises EConvertError when the format and
// its arguments do not match. Decimal point is always "." whatever the locale.
QString FormatText(const QString& format, TFormatArgs args);
