/*
 * Turns text into a Code 128 bitmap and holds the rules for order numbers in bar codes. The encode
 * overloads end in the one without arguments, which has TCode128 produce a string of 1s and 0s,
 * one per module, and GenerateBitmap paint it. TBarCodeForOrder reduces an order number to a fixed
 * character set before encoding, and its static methods apply the same set when a scan is cleaned
 * or compared.
 */
#include "checkout/barcode/bar_code.h"

#include "checkout/barcode/code128.h"
#include "foundation/texts/exceptions.h"

#include <cmath>

namespace {

// Trim's notion of a blank: every character up to the space.
bool isBlankText(const QString& text)
{
    // Empty text passes the loop untouched and so counts as blank too.
    for (const QChar ch : text)
        if (ch.unicode() > 0x20)
            return false;
    return true;
}

// Letter by letter, whatever the process's locale: under a Turkish locale
// "i" would otherwise become a dotted capital outside the allowed set.
QChar asciiUpper(QChar ch)
{
    return ch >= QLatin1Char('a') && ch <= QLatin1Char('z') ? QChar(char16_t(ch.unicode() - 0x20)) : ch;
}

QString asciiUpper(const QString& text)
{
    QString out = text;
    for (QChar& ch : out)
        ch = asciiUpper(ch);
    return out;
}

// The search is case sensitive, so callers raise the letters first.
bool inAllowed(QChar ch)
{
    return TBarCodeForOrder::AllowedChars().contains(ch);
}

} // namespace

std::unique_ptr<TBitmap> TBarCode::encode()
{
    if (isBlankText(fRawData))
        throw Exception(QStringLiteral("TBarCode.encode: Input data not allowed to be blank."));
    TCode128 code(fRawData);
    fEncodedValue = code.EncodedValue();
    return GenerateBitmap();
}

std::unique_ptr<TBitmap> TBarCode::encode(const QString& stringToEncode)
{
    fRawData = stringToEncode;
    return encode();
}

std::unique_ptr<TBitmap> TBarCode::encode(const QString& stringToEncode, int width, int height)
{
    fWidth = width;
    fHeight = height;
    return encode(stringToEncode);
}

std::unique_ptr<TBitmap> TBarCode::encode(const QString& stringToEncode, TAlphaColor foreColor, TAlphaColor backColor)
{
    fForeColor = foreColor;
    fBackColor = backColor;
    return encode(stringToEncode);
}

std::unique_ptr<TBitmap> TBarCode::encode(const QString& stringToEncode, TAlphaColor foreColor,
                                          TAlphaColor backColor, int width, int height)
{
    fWidth = width;
    fHeight = height;
    return encode(stringToEncode, foreColor, backColor);
}

std::unique_ptr<TBitmap> TBarCode::GenerateBitmap()
{
    const int modules = int(fEncodedValue.size());
    // Whole pixels per module keep the bars even. At width 300, 46 modules get 6 pixels each and
    // cover 276. With more modules than pixels the width stays at 1 and the code overflows the
    // bitmap.
    int w = modules > 0 ? fWidth / modules : 1;
    if (w < 1)
        w = 1;
    if (fBarWidthMax > 0 && w > fBarWidthMax)
        w = fBarWidthMax;
    auto bitmap = std::make_unique<TBitmap>(fWidth, fHeight);
    bitmap->Clear(0x00000000);
    // Ties to even, as the station's rounding does.
    const int x0 = int(std::nearbyint(double(fWidth - modules * w) / 2.0));
    fModuleWidth = w;
    fLeftOffset = x0;
    // The alpha byte is forced to full, so bars are opaque even when the colour was given without
    // alpha.
    const TAlphaColor bar = fBackColor | 0xFF000000;
    for (int i = 0; i < modules; ++i)
        if (fEncodedValue[i] == QLatin1Char('1'))
            bitmap->ClearRect(TRectF(x0 + i * w, 0, w, fHeight), bar);
    return bitmap;
}

const QString& TBarCodeForOrder::AllowedChars()
{
    // Built once, on first use. The full stop must stay in front because orderToIntBarCode takes
    // the first character as its replacement; the range after it therefore ends at 0x2D, the
    // hyphen.
    static const QString chars = [] {
        QString s = QStringLiteral(".");
        for (char16_t c = 0x20; c <= 0x2D; ++c)
            s += QChar(c);
        s += QLatin1Char('/');
        for (char16_t c = u'0'; c <= u'9'; ++c)
            s += QChar(c);
        s += QLatin1Char('0');
        for (char16_t c = 0x3A; c <= 0x40; ++c)
            s += QChar(c);
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            s += QChar(c);
        s += QStringLiteral("[\\]");
        return s;
    }();
    return chars;
}

bool TBarCodeForOrder::orderCharValid(QChar orderCh)
{
    return inAllowed(asciiUpper(orderCh));
}

QString TBarCodeForOrder::orderToIntBarCode(const QString& order)
{
    // One character gives one character, so the length is kept: "ab_1" becomes "AB.1".
    QString out = asciiUpper(order);
    for (QChar& ch : out)
        if (!inAllowed(ch))
            ch = AllowedChars().front();
    return out;
}

QString TBarCodeForOrder::orderFromScanClean(const QString& order)
{
    const QString up = asciiUpper(order);
    qsizetype from = 0;
    qsizetype to = up.size();
    // Strips disallowed characters at the two ends and leaves those inside: "ab_1" followed by a
    // line feed gives "AB_1". Text with no allowed character gives an empty result.
    while (from < to && !inAllowed(up[from]))
        ++from;
    while (to > from && !inAllowed(up[to - 1]))
        --to;
    return up.mid(from, to - from);
}

bool TBarCodeForOrder::orderToIntBarCodeCompare(const QString& tableOrder, const QString& scanOrder)
{
    const QString enc = orderToIntBarCode(tableOrder);
    if (enc == scanOrder)
        return true;
    // For "ab1" in the table, the scan "]CAB1" is two characters longer than "AB1" and matches
    // after dropping them. The scan is compared as given, so lower case in it does not match.
    const qsizetype d = scanOrder.size() - enc.size();
    return (d == 1 || d == 2) && scanOrder.mid(d) == enc;
}
