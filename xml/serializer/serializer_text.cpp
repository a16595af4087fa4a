/*
 * Turns numbers, byte blocks, dates and variant type codes into text that no locale affects, and
 * reads all but the dates back. FloatToText lets FloatLayout write 15 digits, reads that text
 * again with TextToFloat, checks the result with Fits, and falls back to the shortest exact digits
 * when either check fails. The TextTo functions and Base64LinesToBytes report bad input by
 * returning false, and their out value counts only after true. Both variant lookups search one
 * constant table, and no function keeps state between calls.
 */
#include "xml/serializer/serializer_text.h"

#include "foundation/rtti/date_time.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace xs_text {

namespace {

// `v` in scientific form with `precision` digits after the first (-1: the
// shortest that reads back), laid out as the file writes numbers.
QString FloatLayout(double v, int precision)
{
    // Correct rounding and no locale from to_chars; only the layout is ours.
    char buf[40];
    // A precision of 14 gives 15 significant digits, one before the point and 14 after. The last
    // byte of buf is held back because to_chars writes no terminator and the scans below stop at
    // one.
    const auto r = precision < 0 ? std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific)
                                 : std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific, precision);
    *r.ptr = '\0';
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Collects the digits without the point, leaving p on the 'e' that atoi skips. v must be
    // finite, since "inf" and "nan" have no exponent part.
    QByteArray digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits.append(*p);
    const int exp10 = std::atoi(p + 1);
    // 1200 arrives as 1.20000000000000e+03 and becomes "12" with exp10 3. One digit is kept, so
    // digits[0] below exists.
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

    QByteArray out;
    if (negative)
        out.append('-');
    // 1E15 is the smallest power of ten in exponent form, while 0.00001 (exp10 -5) is still
    // written out.
    if (exp10 >= 15 || exp10 < -5) {
        out.append(digits[0]);
        if (digits.size() > 1)
            out.append('.').append(digits.mid(1));
        out.append('E').append(QByteArray::number(exp10));
    } else if (exp10 >= 0) {
        // Digits "12" with exp10 3 get their stripped zeros back as 1200; "12345" with exp10 2
        // splits into 123 and 45.
        QByteArray intPart = digits.left(exp10 + 1);
        while (intPart.size() < exp10 + 1)
            intPart.append('0');
        out.append(intPart);
        if (digits.size() > exp10 + 1)
            out.append('.').append(digits.mid(exp10 + 1));
    } else {
        // 0.00012 has digits "12" and exp10 -4, so three zeros go in between.
        out.append("0.").append(QByteArray(-exp10 - 1, '0')).append(digits);
    }
    return QString::fromLatin1(out);
}

} // namespace

namespace {

// Tests range only, not precision. The largest float rounds to 3.40282346638529E38, slightly above
// itself, and fails for Single.
bool Fits(double back, TFloatFit fit)
{
    if (!std::isfinite(back))
        return false;
    switch (fit) {
    case TFloatFit::Single:
        return std::fabs(back) <= double(std::numeric_limits<float>::max());
    case TFloatFit::TenThousandths:
        // The upper bound is strict because 2^63 is one past the largest qint64, while -2^63 is
        // itself valid.
        return back * 10000.0 >= -9223372036854775808.0 && back * 10000.0 < 9223372036854775808.0;
    case TFloatFit::Double:
        break;
    }
    return true;
}

} // namespace

QString FloatToText(double v, TFloatFit fit)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Negative zero compares equal to 0, so it is written "0" too.
    if (v == 0)
        return QStringLiteral("0");
    // 15 digits is the files' form. Near the largest value they round past
    // it, and the file would no longer load: such a value gets the digits
    // that give it back exactly.
    const QString text = FloatLayout(v, 14);
    double back;
    // back is read only after TextToFloat succeeds. The largest double rounds to
    // 1.79769313486232E308, which overflows there and leads to the shortest form.
    if (TextToFloat(text, back) && Fits(back, fit))
        return text;
    return FloatLayout(v, -1);
}

bool TextToFloat(const QString& text, double& out)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0) {
        out = std::nan("");
        return true;
    }
    if (t.compare(QLatin1String("INF"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("+INF"), Qt::CaseInsensitive) == 0) {
        out = HUGE_VAL;
        return true;
    }
    if (t.compare(QLatin1String("-INF"), Qt::CaseInsensitive) == 0) {
        out = -HUGE_VAL;
        return true;
    }
    QByteArray b = t.toLatin1();
    // from_chars accepts no leading plus.
    if (b.startsWith('+'))
        b.remove(0, 1);
    if (b.isEmpty() || b.contains(' '))
        return false;
    // Parsing "1,5" stops at the comma with out already 1; the end pointer test makes that a
    // failure.
    const auto r = std::from_chars(b.constData(), b.constData() + b.size(), out);
    return r.ec == std::errc() && r.ptr == b.constData() + b.size();
}

bool TextToInt64(const QString& text, qint64& out)
{
    QByteArray b = text.trimmed().toLatin1();
    if (b.startsWith('+'))
        b.remove(0, 1);
    if (b.isEmpty())
        return false;
    // Parsed into a local, so out keeps its old value on failure, as with "12.5" or a number
    // beyond 64 bits.
    long long v = 0;
    const auto r = std::from_chars(b.constData(), b.constData() + b.size(), v);
    if (r.ec != std::errc() || r.ptr != b.constData() + b.size())
        return false;
    out = v;
    return true;
}

QString BytesToBase64Lines(const QByteArray& bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2);
    // 57 bytes make 76 characters and one line; 58 make 80, split into 76 and 4. No break follows
    // the last line, and empty input gives empty text.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            out.append("\r\n");
        out.append(b64.mid(i, 76));
    }
    return QString::fromLatin1(out);
}

bool Base64LinesToBytes(const QString& text, QByteArray& out)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\r' || u == '\n' || u == '\t')
            continue;
        // Must come before the narrowing to char, which would turn U+0141 into a plain 'A'.
        if (u > 0x7F)
            return false;
        clean.append(char(u));
    }
    // Without the abort option the decoder would skip stray characters and still return bytes.
    auto r = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return false;
    out = *r;
    return true;
}

QString DateToVariantText(double days)
{
    // The quotes keep T literal. The Z is appended as plain text; no time zone is converted here.
    return TDateTime(days).ToQDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")) + QLatin1Char('Z');
}

namespace {
struct VarName
{
    int code;
    const char* name;
};
// Codes match as a whole: varArray | varInteger (0x2003) has its own row, and varArray alone has
// none.
constexpr VarName kVarNames[] = {
    {varEmpty, "Empty"},     {varNull, "Null"},         {varSmallint, "Smallint"}, {varInteger, "Integer"},
    {varSingle, "Single"},   {varDouble, "Double"},     {varCurrency, "Currency"}, {varDate, "Date"},
    {varOleStr, "OleStr"},   {varDispatch, "Dispatch"}, {varError, "Error"},       {varBoolean, "Boolean"},
    {varVariant, "Variant"}, {varUnknown, "Unknown"},   {varShortInt, "ShortInt"}, {varByte, "Byte"},
    {varWord, "Word"},       {varLongWord, "LongWord"}, {varInt64, "Int64"},       {varStrArg, "StrArg"},
    {varString, "String"},   {varUString, "UString"},   {varArray | varInteger, "ArrayOfInt32"},
    {varArray | varByte, "ArrayOfByte"},
};
} // namespace

QString VariantTypeName(int code)
{
    for (const VarName& v : kVarNames)
        if (v.code == code)
            return QString::fromLatin1(v.name);
    return {};
}

int VariantTypeCode(const QString& name)
{
    for (const VarName& v : kVarNames)
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            return v.code;
    // Not 0, because that is varEmpty, a valid code.
    return -1;
}

} // namespace xs_text
