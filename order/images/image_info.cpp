/*
 * Answers questions about a picture from its id and its Exif block, with nothing stored between
 * calls. The id helpers split a path at the last slash or backslash, whichever comes later. The
 * Exif helpers take an optional block and fall back to a plain value when it is missing.
 */
#include "order/images/image_info.h"

#include "foundation/tools/file_tools.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDefaultDpi = 96;
}

QString TOrderImageInfo::ImageLabel(const QString& imageId)
{
    return TFileTools::GetOSinvariantFileNameWithoutExtension(imageId);
}

QString TOrderImageInfo::ImageExtension(const QString& imageId)
{
    // The folder is cut off first, so a dot in its name cannot pass for the file's. Without a
    // delimiter cut is -1 and the search covers the whole id.
    const qsizetype cut = std::max(imageId.lastIndexOf(QLatin1Char('/')), imageId.lastIndexOf(QLatin1Char('\\')));
    return TFileTools::GetOSinvariantExtension(imageId.mid(cut + 1));
}

QString TOrderImageInfo::ImageLabelWithoutExtension(const QString& label, const QString& extension)
{
    const QString labelExt = ImageExtension(label);
    if (!labelExt.isEmpty() && labelExt.compare(extension, Qt::CaseInsensitive) == 0)
        return label.left(label.size() - labelExt.size());
    return label;
}

QString TOrderImageInfo::ImageLabelWithExtension(const QString& label, const QString& extension)
{
    if (ImageExtension(label).compare(extension, Qt::CaseInsensitive) != 0)
        return label + extension;
    return label;
}

QString TOrderImageInfo::ImageSubPathForSort(const QString& imageId)
{
    const qsizetype cut = std::max(imageId.lastIndexOf(QLatin1Char('/')), imageId.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : imageId.left(cut);
}

float TOrderImageInfo::OrientationFull(const std::optional<TSimplifiedExifData>& exif)
{
    return exif ? float(TExifOrientation::FromTag(exif->Orientation).RotationDeg) : 0.0f;
}

int TOrderImageInfo::OrientationBase(float full)
{
    // Rounds to the nearest quarter turn, halves away from zero: -50 / 90 is -0.56, which rounds
    // to -1 and gives -90, so OrientationWisp returns 40.
    return int(std::lround(full / 90.0f)) * 90;
}

float TOrderImageInfo::OrientationWisp(float full)
{
    return full - float(OrientationBase(full));
}

bool TOrderImageInfo::OrientationMirrored(const std::optional<TSimplifiedExifData>& exif)
{
    return exif && TExifOrientation::FromTag(exif->Orientation).Mirrored;
}

float TOrderImageInfo::DpiX(const std::optional<TSimplifiedExifData>& exif)
{
    // A block with resolution 0 counts as no block, which also keeps SizeMm from dividing by zero.
    return exif && exif->ResolutionX > 0 ? exif->ResolutionX : kDefaultDpi;
}

float TOrderImageInfo::DpiY(const std::optional<TSimplifiedExifData>& exif)
{
    return exif && exif->ResolutionY > 0 ? exif->ResolutionY : kDefaultDpi;
}

QSizeF TOrderImageInfo::SizeMm(const QSizeF& pixels, float dpiX, float dpiY)
{
    return {pixels.width() * 25.4 / dpiX, pixels.height() * 25.4 / dpiY};
}

bool TOrderImageInfo::IsFileMrk(const QString& imageId)
{
    return imageId.toLower().endsWith(QLatin1String(".mrk"));
}

bool TOrderImageInfo::IsAutoPrintMrk(const QString& imageId, QChar separator)
{
    // The colon ties misc to the root of the medium. The id is lowered before the comparison, so
    // this tail must stay in lower case.
    const QString tail = QLatin1String(":") + separator + QLatin1String("misc") + separator + QLatin1String("autprint.mrk");
    return imageId.toLower().endsWith(tail);
}
