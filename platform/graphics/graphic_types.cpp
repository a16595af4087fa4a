/*
 * Converts colours to and from text, scales their alpha, and computes centred and fitted geometry.
 * Hexadecimal colours are decoded directly and names go through one shared table; a failed parse
 * leaves the caller's colour untouched.
 */
#include "platform/graphics/graphic_types.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

const QHash<QString, TAlphaColor>& namedColors()
{
    // Built on the first call and shared afterwards; the keys must be lower case because the
    // lookup text is.
    static const QHash<QString, TAlphaColor> names = {
        {QStringLiteral("null"), TAlphaColors::Null},
        {QStringLiteral("black"), TAlphaColors::Black},
        {QStringLiteral("white"), TAlphaColors::White},
        {QStringLiteral("red"), TAlphaColors::Red},
        {QStringLiteral("green"), TAlphaColors::Green},
        {QStringLiteral("lime"), TAlphaColors::Lime},
        {QStringLiteral("blue"), TAlphaColors::Blue},
        {QStringLiteral("yellow"), TAlphaColors::Yellow},
        {QStringLiteral("gray"), TAlphaColors::Gray},
        {QStringLiteral("lightgray"), TAlphaColors::Lightgray},
        {QStringLiteral("darkgray"), TAlphaColors::Darkgray},
    };
    return names;
}

}

TAlphaColor MakeColorWithOpacity(TAlphaColor c, float opacity)
{
    // Without the clamp an opacity of 2 would turn alpha 255 into 510, which does not fit its
    // byte.
    const float o = std::clamp(opacity, 0.0f, 1.0f);
    const auto alpha = static_cast<quint32>(std::lround(((c >> 24) & 0xFF) * o));
    return (alpha << 24) | (c & 0x00FFFFFF);
}

bool ParseAlphaColor(const QString& text, TAlphaColor& out)
{
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const quint32 v = t.mid(1).toUInt(&ok, 16);
        if (!ok)
            return false;
        // The length includes the '#', so 9 means eight digits with alpha; 7 means six, made
        // opaque below.
        if (t.size() == 9) {
            out = v;
            return true;
        }
        if (t.size() == 7) {
            out = 0xFF000000u | v;
            return true;
        }
        return false;
    }
    QString key = t.toLower();
    if (key.startsWith(QLatin1String("cla")))
        key = key.mid(3);
    const auto it = namedColors().constFind(key);
    if (it == namedColors().constEnd())
        return false;
    out = *it;
    return true;
}

QString AlphaColorToString(TAlphaColor c)
{
    // Padding to eight digits keeps a zero alpha visible, so the result can be parsed again.
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

TRectF CenteredRect(const TPointF& center, const TSizeF& size)
{
    return TRectF(center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(),
                  size.height());
}

TSizeF FitSize(const TSizeF& size, const TSizeF& box)
{
    if (size.width() <= 0 || size.height() <= 0 || box.width() <= 0 || box.height() <= 0)
        return TSizeF(0, 0);
    // The smaller ratio decides: 200 x 100 in 50 x 50 gives min(0.25, 0.5), hence 50 x 25. Smaller
    // sizes are enlarged.
    const double k = std::min(box.width() / size.width(), box.height() / size.height());
    return TSizeF(size.width() * k, size.height() * k);
}
