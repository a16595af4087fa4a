#pragma once

#include <QImage>
#include <QString>

class TControl;
class TForm;

// The screenshot harness: a form or control rendered to an image as the
// window shows it, compared with a golden picture within a tolerance.

QImage RenderForm(TForm& form);
QImage RenderControl(TControl& control);

struct TImageDiff
{
    bool SameSize = false;
    int MaxChannelDelta = 0;        // largest difference of one channel
    qint64 PixelsOverTolerance = 0; // pixels with a channel off by more than the tolerance
    qint64 PixelCount = 0;

    double FractionOver() const { return PixelCount ? double(PixelsOverTolerance) / PixelCount : 1.0; }
};

TImageDiff CompareImages(const QImage& actual, const QImage& expected, int channelTolerance);

struct TGoldenCheck
{
    bool Matched = false;
    QString Message;
};

// Compares with the PNG at goldenPath: matched when the sizes agree and at most
// maxFraction of the pixels differ by more than channelTolerance. On a mismatch
// the actual picture is saved beside the failure report (actualDir). With the
// environment variable LC_UPDATE_GOLDENS=1 the golden is written instead.
TGoldenCheck CheckGolden(const QImage& actual, const QString& goldenPath, const QString& actualDir,
                         int channelTolerance, double maxFraction);
