/*
 * Converts dates and decimals between native values and XML Schema text, and gives the scalar
 * classes their run-time descriptions. A date is held as separate fields plus a zone, a decimal as
 * normalised text, so writing a decimal out just returns that text. Reading matches a regular
 * expression, checks the parts and changes the object last, so a text that raises EConvertError
 * leaves the previous value in place. Money amounts come and go as integers in ten-thousandths.
 */
#include "foundation/rtti/remotable.h"

#include "foundation/texts/exceptions.h"

#include <QDate>
#include <QRegularExpression>

// The bodies are empty because these classes publish no properties: their value passes through
// NativeToXS and XSToNative instead. TRemotableXS has pure virtual methods, so it gets no factory
// and Create() raises for it.
LC_RTTI_IMPLEMENT(TRemotable) {}
LC_RTTI_IMPLEMENT(TRemotableXS) {}
LC_RTTI_IMPLEMENT(TXSDateTime) {}
LC_RTTI_IMPLEMENT(TXSDecimal) {}

std::unique_ptr<TXSDateTime> TXSDateTime::FromDateTime(TDateTime dt, Zone zone, int offsetMinutes)
{
    auto x = std::make_unique<TXSDateTime>();
    x->SetAsDateTime(dt);
    x->TimeZone = zone;
    // An offset passed with another zone is dropped, so OffsetMinutes is non-zero here only
    // together with Zone::Offset.
    x->OffsetMinutes = zone == Zone::Offset ? offsetMinutes : 0;
    return x;
}

QString TXSDateTime::NativeToXS() const
{
    QString s = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                    .arg(Year, 4, 10, QLatin1Char('0'))
                    .arg(Month, 2, 10, QLatin1Char('0'))
                    .arg(Day, 2, 10, QLatin1Char('0'))
                    .arg(Hour, 2, 10, QLatin1Char('0'))
                    .arg(Minute, 2, 10, QLatin1Char('0'))
                    .arg(Second, 2, 10, QLatin1Char('0'))
                    .arg(Millisecond, 3, 10, QLatin1Char('0'));
    if (TimeZone == Zone::Utc) {
        s += QLatin1Char('Z');
    } else if (TimeZone == Zone::Offset) {
        // The sign is taken off before the split, because / and % would both carry it: -330 gives
        // 330, then 5 and 30, written as "-05:30".
        const int m = OffsetMinutes < 0 ? -OffsetMinutes : OffsetMinutes;
        s += QStringLiteral("%1%2:%3")
                 .arg(OffsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(m / 60, 2, 10, QLatin1Char('0'))
                 .arg(m % 60, 2, 10, QLatin1Char('0'));
    }
    return s;
}

void TXSDateTime::XSToNative(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|[+-]\\d{2}:\\d{2})?\\s*$"));
    const auto m = re.match(text);
    auto fail = [&text] { throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text)); };
    if (!m.hasMatch())
        fail();
    const int y = m.captured(1).toInt(), mo = m.captured(2).toInt(), d = m.captured(3).toInt();
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    // The pattern checks digits only, so the ranges are checked here: 30 February, hour 24 and
    // second 60 are refused.
    if (!QDate::isValid(y, mo, d) || h > 23 || mi > 59 || s > 59)
        fail();
    const QString frac = m.captured(7);
    // Padding and cutting to three digits makes the fraction milliseconds: "5" becomes 500, "1239"
    // is cut to 123 without rounding.
    const int ms = frac.isEmpty() ? 0 : (frac + QStringLiteral("00")).left(3).toInt();
    Zone zone = Zone::None;
    int offset = 0;
    const QString z = m.captured(8);
    if (z == QLatin1String("Z")) {
        zone = Zone::Utc;
    } else if (!z.isEmpty()) {
        const int zh = z.mid(1, 2).toInt(), zm = z.mid(4, 2).toInt();
        if (zh > 14 || zm > 59)
            fail();
        zone = Zone::Offset;
        offset = (zh * 60 + zm) * (z[0] == QLatin1Char('-') ? -1 : 1);
    }
    Year = y, Month = mo, Day = d, Hour = h, Minute = mi, Second = s, Millisecond = ms;
    TimeZone = zone;
    OffsetMinutes = offset;
}

TDateTime TXSDateTime::AsDateTime() const
{
    return TDateTime::FromFields(Year, Month, Day, Hour, Minute, Second, Millisecond);
}

// Replaces the date and time fields only; TimeZone and OffsetMinutes keep what they had.
void TXSDateTime::SetAsDateTime(TDateTime dt)
{
    const QDateTime q = dt.ToQDateTime();
    const QDate d = q.date();
    const QTime t = q.time();
    Year = d.year(), Month = d.month(), Day = d.day();
    Hour = t.hour(), Minute = t.minute(), Second = t.second(), Millisecond = t.msec();
}

bool TXSDateTime::SameFields(const TXSDateTime& o) const
{
    return Year == o.Year && Month == o.Month && Day == o.Day && Hour == o.Hour && Minute == o.Minute &&
           Second == o.Second && Millisecond == o.Millisecond;
}

std::unique_ptr<TXSDecimal> TXSDecimal::FromFixed4(qint64 v)
{
    const bool neg = v < 0;
    // Negating as unsigned also works for the smallest qint64, whose magnitude does not fit the
    // signed type. For -12500 the parts are 1 and "2500", which gives "-1.25".
    const quint64 a = neg ? quint64(0) - quint64(v) : quint64(v);
    QString s = QString::number(a / 10000);
    QString frac = QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    if (neg)
        s.prepend(QLatin1Char('-'));
    auto x = std::make_unique<TXSDecimal>();
    x->fText = s;
    return x;
}

void TXSDecimal::XSToNative(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = re.match(text);
    QString intPart = m.captured(2), frac = m.captured(3);
    // The pattern lets both digit groups be empty, so a lone sign or point is caught here; "5."
    // and ".5" pass.
    if (!m.hasMatch() || (intPart.isEmpty() && frac.isEmpty()))
        throw EConvertError(QStringLiteral("'%1' is not a valid decimal").arg(text));
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString s = intPart;
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    // Zero gets no sign, so "-0.00" is kept as "0" while "-007.50" becomes "-7.5".
    if (m.captured(1) == QLatin1String("-") && s != QLatin1String("0"))
        s.prepend(QLatin1Char('-'));
    fText = s;
}

qint64 TXSDecimal::ToFixed4() const
{
    const bool neg = fText.startsWith(QLatin1Char('-'));
    const QString body = neg ? fText.mid(1) : fText;
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString frac = dot < 0 ? QString() : body.mid(dot + 1);
    // Fourteen digits times 10000 stay below 10^18, so neither the product nor the rounding step
    // can overflow qint64.
    if (intPart.size() > 14)
        throw EConvertError(QStringLiteral("Decimal %1 too large for an amount").arg(fText));
    qint64 v = intPart.toLongLong() * 10000 + (frac + QStringLiteral("0000")).left(4).toLongLong();
    const QString rest = frac.mid(4);
    if (!rest.isEmpty()) {
        const QChar first = rest[0];
        // Works on the magnitude, so both signs round alike: 0.00025 gives 2, 0.00035 gives 4, and
        // 0.000251 gives 3 because a digit follows the 5.
        const bool moreThanHalf = first > QLatin1Char('5') ||
                                  (first == QLatin1Char('5') && rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))));
        const bool half = first == QLatin1Char('5') && !moreThanHalf;
        if (moreThanHalf || (half && (v % 2) == 1))
            ++v;
    }
    return neg ? -v : v;
}
