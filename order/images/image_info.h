#pragma once

#include "order/images/image_exif.h"

#include <QSizeF>
#include <QString>
#include <optional>

// The parts of a source picture that follow from its id and its Exif block
// alone. The picture classes answer their properties through these.
class TOrderImageInfo
{
public:
    // File name of the id without extension; both path delimiters count.
    static QString ImageLabel(const QString& imageId);
    // Extension of the id with its dot, empty when what follows the last dot
    // is not all ASCII letters and digits.
    static QString ImageExtension(const QString& imageId);
    static QString ImageLabelWithoutExtension(const QString& label, const QString& extension);
    static QString ImageLabelWithExtension(const QString& label, const QString& extension);
    // The folder part of the id.
    static QString ImageSubPathForSort(const QString& imageId);

    // Degrees clockwise; mirrored tags give the rotation that goes with
    // their mirror (see TExifOrientation).
    static float OrientationFull(const std::optional<TSimplifiedExifData>& exif);
    static int OrientationBase(float full);
    static float OrientationWisp(float full);
    static bool OrientationMirrored(const std::optional<TSimplifiedExifData>& exif);

    // The Exif resolution when above 0, else 96.
    static float DpiX(const std::optional<TSimplifiedExifData>& exif);
    static float DpiY(const std::optional<TSimplifiedExifData>& exif);
    static QSizeF SizeMm(const QSizeF& pixels, float dpiX, float dpiY);

    static bool IsFileMrk(const QString& imageId);
    // The camera's print-order file in the MISC folder at a medium's root.
    static bool IsAutoPrintMrk(const QString& imageId, QChar separator);
};
