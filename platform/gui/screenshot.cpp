#include "platform/gui/screenshot.h"

#include "platform/gui/control.h"
#include "platform/gui/form.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

QImage RenderForm(TForm& form)
{
    return form.MakeScreenshot().Image().convertToFormat(QImage::Format_ARGB32);
}

QImage RenderControl(TControl& control)
{
    return control.MakeScreenshot().Image().convertToFormat(QImage::Format_ARGB32);
}

TImageDiff CompareImages(const QImage& actual, const QImage& expected, int channelTolerance)
{
    TImageDiff d;
    d.SameSize = actual.size() == expected.size();
    if (!d.SameSize)
        return d;
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    d.PixelCount = qint64(a.width()) * a.height();
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int delta = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])),
                                        std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                        std::abs(qBlue(ra[x]) - qBlue(rb[x])),
                                        std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
            d.MaxChannelDelta = std::max(d.MaxChannelDelta, delta);
            if (delta > channelTolerance)
                ++d.PixelsOverTolerance;
        }
    }
    return d;
}

TGoldenCheck CheckGolden(const QImage& actual, const QString& goldenPath, const QString& actualDir,
                         int channelTolerance, double maxFraction)
{
    TGoldenCheck check;
    if (qEnvironmentVariable("LC_UPDATE_GOLDENS") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(goldenPath).absolutePath());
        check.Matched = actual.save(goldenPath, "PNG");
        check.Message = check.Matched ? QStringLiteral("golden written: %1").arg(goldenPath)
                                      : QStringLiteral("cannot write golden %1").arg(goldenPath);
        return check;
    }
    const QImage golden(goldenPath);
    if (golden.isNull()) {
        check.Message = QStringLiteral("no golden at %1 (run with LC_UPDATE_GOLDENS=1 to make it)").arg(goldenPath);
        return check;
    }
    const TImageDiff diff = CompareImages(actual, golden, channelTolerance);
    check.Matched = diff.SameSize && diff.FractionOver() <= maxFraction;
    if (check.Matched)
        return check;
    QDir().mkpath(actualDir);
    const QString actualPath = QDir(actualDir).filePath(QFileInfo(goldenPath).completeBaseName() + QStringLiteral(".actual.png"));
    actual.save(actualPath, "PNG");
    check.Message = diff.SameSize
                        ? QStringLiteral("%1: %2 of %3 pixels off by more than %4 (max %5); actual in %6")
                              .arg(goldenPath)
                              .arg(diff.PixelsOverTolerance)
                              .arg(diff.PixelCount)
                              .arg(channelTolerance)
                              .arg(diff.MaxChannelDelta)
                              .arg(actualPath)
                        : QStringLiteral("%1: size %2x%3, golden %4x%5; actual in %6")
                              .arg(goldenPath)
                              .arg(actual.width())
                              .arg(actual.height())
                              .arg(golden.width())
                              .arg(golden.height())
                              .arg(actualPath);
    return check;
}
