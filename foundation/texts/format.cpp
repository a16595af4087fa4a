/*
 * Expands a percent-style format in one pass from left to right. Run copies the literal stretches,
 * parseSpec reads a field, takeArg picks its argument, and convert matches the argument's kind to
 * the type and renders it, with pad as the last step. A cursor into the arguments is carried from
 * field to field. Bad syntax, a missing argument or a wrong kind raises EConvertError, so the
 * caller never gets a half-built text.
 */
#include "foundation/texts/format.h"

#include "foundation/texts/exceptions.h"

#include <cmath>
#include <cstdint>

// The runtime's format syntax: "%" [index ":"] ["-"] [width] ["." precision]
// type, with "%%" for a percent sign. Types are case-insensitive, as the
// runtime's are; "%x" therefore gives upper-case digits like "%X". A width
// written with a leading zero ("%03d", "%08X") pads numbers with zeros.
namespace {

// A width or precision above this is a broken format, not a layout: texts
// come from translations, and "%999999999d" must not eat the memory.
constexpr int kMaxFieldSize = 9999;

// In index and precision, -1 means "not given", which differs from 0: "%f" shows two decimals,
// "%.0f" none.
struct TFieldSpec {
    int index = -1;
    bool leftJustify = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;
    char type = 0;
};

// The case numbers follow the order of the alternatives in TFormatArg's variant. A change of order
// there would still compile but give wrong names in the error messages.
QString argKindName(const TFormatArg& arg)
{
    switch (arg.value().index()) {
    case 0: return QStringLiteral("an integer");
    case 1: return QStringLiteral("a floating-point number");
    case 2: return QStringLiteral("a boolean");
    case 3: return QStringLiteral("a character");
    case 4: return QStringLiteral("a text");
    default: return QStringLiteral("a pointer");
    }
}

// Meant for one Run per object, as the argument cursor is not reset.
class TFormatter
{
public:
    TFormatter(const QString& format, TFormatArgs args) : fFormat(format), fArgs(args) {}

    QString Run()
    {
        QString out;
        // Sixteen characters per argument is just a starting capacity; longer results make the
        // string grow.
        out.reserve(fFormat.size() + 16 * int(fArgs.size()));
        qsizetype i = 0;
        const qsizetype n = fFormat.size();
        while (i < n) {
            const qsizetype pct = fFormat.indexOf(QLatin1Char('%'), i);
            if (pct < 0) {
                out += QStringView(fFormat).mid(i);
                break;
            }
            out += QStringView(fFormat).mid(i, pct - i);
            // Tested before any field is parsed, so "%%" uses up no argument.
            if (pct + 1 < n && fFormat.at(pct + 1) == QLatin1Char('%')) {
                out += QLatin1Char('%');
                i = pct + 2;
                continue;
            }
            // parseSpec moves end just past the type letter. In "a%5d", pct is 1 and end becomes
            // 4, so specText is "%5d" and copying resumes at 4.
            qsizetype end = pct + 1;
            const TFieldSpec spec = parseSpec(pct, end);
            const QStringView specText = QStringView(fFormat).mid(pct, end - pct);
            out += convert(spec, takeArg(spec, specText), specText);
            i = end;
        }
        return out;
    }

private:
    // Being noreturn, it can close parseSpec and convert without a dummy return value.
    [[noreturn]] void invalid(QStringView specText, const QString& why) const
    {
        // Concatenated, not arg()-ed: the format itself holds "%1"-like fields.
        throw EConvertError(QStringLiteral("Format '") + fFormat
                            + QStringLiteral("' invalid or incompatible with argument: \"") + specText.toString()
                            + QStringLiteral("\" ") + why);
    }

    // Compares with ASCII digits on purpose: QChar::isDigit would also accept the digits of other
    // scripts.
    bool atDigit(qsizetype pos) const
    {
        return pos < fFormat.size() && fFormat.at(pos).unicode() >= '0' && fFormat.at(pos).unicode() <= '9';
    }

    // Reads a run of digits; returns its text.
    QStringView readDigits(qsizetype& pos) const
    {
        const qsizetype start = pos;
        while (atDigit(pos))
            ++pos;
        return QStringView(fFormat).mid(start, pos - start);
    }

    // The limit of five digits keeps toInt far from overflow. "00012" gives 12, "99999" fails on
    // kMaxFieldSize, and a run of six digits is refused whatever its value.
    int fieldNumber(QStringView digits, qsizetype start, qsizetype pos) const
    {
        bool ok = false;
        const int v = digits.size() <= 5 ? digits.toInt(&ok) : -1;
        if (!ok || v > kMaxFieldSize)
            invalid(QStringView(fFormat).mid(start, pos - start), QStringLiteral("has a field size out of range"));
        return v;
    }

    // The first run of digits is an index if ":" follows, otherwise the width. "%1:-8.3f" gives
    // index 1, left-justified, width 8, precision 3.
    TFieldSpec parseSpec(qsizetype start, qsizetype& pos) const
    {
        TFieldSpec spec;
        QStringView widthDigits;
        bool haveWidth = false;
        if (atDigit(pos)) {
            const QStringView digits = readDigits(pos);
            if (pos < fFormat.size() && fFormat.at(pos) == QLatin1Char(':')) {
                spec.index = fieldNumber(digits, start, pos);
                ++pos;
            } else {
                widthDigits = digits;
                haveWidth = true;
            }
        }
        // Once a width has been read, "-" is no longer accepted: in "%8-d" it is taken as the type
        // and refused.
        if (!haveWidth) {
            if (pos < fFormat.size() && fFormat.at(pos) == QLatin1Char('-')) {
                spec.leftJustify = true;
                ++pos;
            }
            widthDigits = readDigits(pos);
        }
        if (!widthDigits.isEmpty()) {
            // A lone "0" is a width of zero and not a padding flag: "%03d" pads with zeros, "%0d"
            // does not pad.
            spec.zeroPad = widthDigits.size() > 1 && widthDigits.front() == QLatin1Char('0');
            spec.width = fieldNumber(widthDigits, start, pos);
        }
        if (pos < fFormat.size() && fFormat.at(pos) == QLatin1Char('.')) {
            ++pos;
            const QStringView digits = readDigits(pos);
            // A point without digits means precision 0, so "%.f" shows no decimals.
            spec.precision = digits.isEmpty() ? 0 : fieldNumber(digits, start, pos);
        }
        if (pos >= fFormat.size())
            invalid(QStringView(fFormat).mid(start), QStringLiteral("has no conversion type"));
        const char16_t t = fFormat.at(pos).toLower().unicode();
        ++pos;
        switch (t) {
        case 'd': case 'u': case 'x': case 'f': case 's': case 'p':
            spec.type = char(t);
            return spec;
        default:
            invalid(QStringView(fFormat).mid(start, pos - start), QStringLiteral("is not a known conversion"));
        }
    }

    // An explicit index is zero-based and also moves the cursor: "%1:s %s" takes arguments 1 and
    // 2, and "%0:s %0:s" repeats the first.
    const TFormatArg& takeArg(const TFieldSpec& spec, QStringView specText)
    {
        if (spec.index >= 0)
            fNext = spec.index;
        if (fNext >= fArgs.size())
            throw EConvertError(QStringLiteral("No argument for format '") + fFormat + QStringLiteral("': \"")
                                + specText.toString() + QStringLiteral("\" needs argument ") + QString::number(fNext)
                                + QStringLiteral(", ") + QString::number(fArgs.size()) + QStringLiteral(" given"));
        return fArgs.begin()[fNext++];
    }

    // Kinds are not converted into each other: an integer given to "%f" or a double given to "%d"
    // breaks out of the switch and ends in the error below.
    QString convert(const TFieldSpec& spec, const TFormatArg& arg, QStringView specText) const
    {
        const auto& v = arg.value();
        switch (spec.type) {
        case 'd':
        case 'u':
        case 'x':
            if (auto* i = std::get_if<std::int64_t>(&v))
                return integer(spec, arg, *i);
            break;
        case 'f':
            if (auto* d = std::get_if<double>(&v))
                return fixed(spec, *d);
            break;
        case 's':
            if (auto* s = std::get_if<QString>(&v))
                return text(spec, *s);
            if (auto* c = std::get_if<QChar>(&v))
                return text(spec, QString(*c));
            if (auto* b = std::get_if<bool>(&v))
                return text(spec, *b ? QStringLiteral("True") : QStringLiteral("False"));
            break;
        case 'p':
            // Two hex digits per byte of a pointer, so 16 digits where pointers have 64 bits; a
            // precision has no effect here.
            if (auto* p = std::get_if<const void*>(&v))
                return pad(spec, QStringLiteral("%1").arg(quintptr(*p), int(sizeof(void*) * 2), 16, QLatin1Char('0')).toUpper());
            break;
        }
        invalid(specText, QStringLiteral("given %1 (argument %2)").arg(argKindName(arg)).arg(argPosition(arg)));
    }

    // Works from the address, so it needs the very reference takeArg returned, not a copy of the
    // argument.
    qsizetype argPosition(const TFormatArg& arg) const { return &arg - fArgs.begin(); }

    // The argument's original width decides how a negative value looks in "%u" and "%x": -1 as
    // Int32 gives FFFFFFFF in hex, as a 64-bit value sixteen F's. A UInt64 is shown unsigned even
    // with "%d".
    static QString integer(const TFieldSpec& spec, const TFormatArg& arg, std::int64_t value)
    {
        bool negative = false;
        std::uint64_t magnitude;
        if (spec.type == 'd' && arg.intKind() != TFormatArg::IntKind::UInt64) {
            negative = value < 0;
            // Subtracting in unsigned arithmetic also handles the smallest 64-bit value, whose
            // negation would overflow a signed integer.
            magnitude = negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
        } else if (arg.intKind() == TFormatArg::IntKind::Int32 && value < 0) {
            magnitude = std::uint32_t(value);
        } else {
            magnitude = std::uint64_t(value);
        }
        QString digits = QString::number(qulonglong(magnitude), spec.type == 'x' ? 16 : 10).toUpper();
        // For integers, precision is the minimum number of digits, sign not counted: "%.5d" with
        // -42 gives "-00042".
        if (spec.precision > digits.size())
            digits.prepend(QString(spec.precision - digits.size(), QLatin1Char('0')));
        // A given precision turns zero padding off, so "%08.3d" with 5 gives five spaces and
        // "005".
        return signedField(spec, negative, digits, spec.precision < 0);
    }

    static QString fixed(const TFieldSpec& spec, double value)
    {
        // NaN and infinity go straight to pad, so they are filled with spaces even when the width
        // asks for zeros.
        if (std::isnan(value))
            return pad(spec, QStringLiteral("NAN"));
        if (std::isinf(value))
            return pad(spec, value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
        // QString::number ignores the locale: the decimal point is always ".".
        QString digits = QString::number(std::fabs(value), 'f', spec.precision < 0 ? 2 : spec.precision);
        // A value that rounds to zero shows no sign ("0.00", never "-0.00").
        const bool negative = value < 0 && hasNonZeroDigit(digits);
        return signedField(spec, negative, digits, true);
    }

    static bool hasNonZeroDigit(const QString& digits)
    {
        for (QChar c : digits)
            if (c.unicode() >= '1' && c.unicode() <= '9')
                return true;
        return false;
    }

    // Zeros go between sign and digits: "%06.2f" with -1.5 has "1.50" plus a sign, 5 characters,
    // so one zero is added and the result is "-01.50". Left justification wins over zero padding.
    static QString signedField(const TFieldSpec& spec, bool negative, QString digits, bool zeroPadAllowed)
    {
        const QString sign = negative ? QStringLiteral("-") : QString();
        if (spec.zeroPad && zeroPadAllowed && !spec.leftJustify) {
            const qsizetype len = sign.size() + digits.size();
            if (spec.width > len)
                digits.prepend(QString(spec.width - len, QLatin1Char('0')));
        }
        return pad(spec, sign + digits);
    }

    // For texts, precision is the maximum length: "%.3s" with "KINGSTON" gives "KIN".
    static QString text(const TFieldSpec& spec, const QString& s)
    {
        if (spec.precision < 0 || spec.precision >= s.size())
            return pad(spec, s);
        qsizetype cut = spec.precision;
        // Never split a surrogate pair.
        if (cut > 0 && s.at(cut - 1).isHighSurrogate() && s.at(cut).isLowSurrogate())
            --cut;
        return pad(spec, s.left(cut));
    }

    // Width is a minimum: a longer text is returned whole, never cut.
    static QString pad(const TFieldSpec& spec, const QString& s)
    {
        if (spec.width <= s.size())
            return s;
        const QString fill(spec.width - s.size(), QLatin1Char(' '));
        return spec.leftJustify ? s + fill : fill + s;
    }

    // Held by reference, so the format must outlive the formatter; FormatText creates and runs it
    // within one expression.
    const QString& fFormat;
    TFormatArgs fArgs;
    std::size_t fNext = 0;
};

} // namespace

QString FormatText(const QString& format, TFormatArgs args)
{
    return TFormatter(format, args).Run();
}
