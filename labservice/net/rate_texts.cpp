// Display texts of the transfer progress: rates and remaining time.
#include "labservice/net/net_transfer.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/lang_text.h"

#include <QLocale>
#include <cmath>

TNetTransfer::TRateUnitInfo TNetTransfer::rateUnitInfo(TStepRateUnit rateUnit)
{
    // The first number is the highest scale rateToStr may climb to, the second the step between
    // scales. The count must stay within the scales rateUnitToStr knows, or large rates would
    // raise there.
    switch (rateUnit) {
    case TStepRateUnit::rateBytePerSec:
    case TStepRateUnit::rateByte:
        return {3, 1024.0};
    case TStepRateUnit::rateImagePerSec:
    case TStepRateUnit::rateImage:
        return {2, 1000.0};
    case TStepRateUnit::rateNone:
        break;
    }
    throw Exception(QStringLiteral("rateUnitInfo : unsupported unit"));
}

QString TNetTransfer::rateUnitToStr(TStepRateUnit rateUnit, int iScale)
{
    QString prefix;
    // The scale is checked before the unit, so a call with both wrong reports the scale.
    switch (iScale) {
    case 1: break;
    case 2: prefix = QStringLiteral("K"); break;
    case 3: prefix = QStringLiteral("M"); break;
    default: throw Exception(QStringLiteral("rateUnit : unsupported scale"));
    }
    switch (rateUnit) {
    case TStepRateUnit::rateBytePerSec: return prefix + DefaultTexts().txBytePerSec.Text();
    case TStepRateUnit::rateByte: return prefix + DefaultTexts().txByte.Text();
    case TStepRateUnit::rateImagePerSec:
        // At scale 1 the prefix is empty and the blank would lead the text, so it is trimmed away.
        return (prefix + QLatin1Char(' ') + DefaultTexts().txImagePerSec.Text()).trimmed();
    case TStepRateUnit::rateImage: return (prefix + QLatin1Char(' ') + DefaultTexts().txImage.Text()).trimmed();
    case TStepRateUnit::rateNone: break;
    }
    throw Exception(QStringLiteral("rateUnit : unsupported unit"));
}

QString TNetTransfer::rateToStr(double stepRate, TStepRateUnit rateUnit)
{
    const TRateUnitInfo info = rateUnitInfo(rateUnit);
    int scale = 1;
    double value = stepRate;
    // 3000000 bytes become 2929.7 at scale 2 and 2.86 at scale 3, where the climb ends: "2.9
    // MB/s". The comparison uses the unrounded value. A negative rate stays at scale 1.
    while (scale < info.scaleCount && value >= info.scaleFactor) {
        value /= info.scaleFactor;
        ++scale;
    }
    // Starts from the default locale; the option changes this copy only.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 1) + QLatin1Char(' ') + rateUnitToStr(rateUnit, scale);
}

QString TNetTransfer::estimatedTimeToStr(double ti)
{
    // Days become whole seconds, cut and not rounded: 0.5 gives 43200 and so 12:00:00. Only
    // minutes and seconds wrap at 60, the hours have no upper limit.
    const auto seconds = static_cast<qint64>(std::trunc(ti * 86400.0));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
