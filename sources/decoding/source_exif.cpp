/*
 * Reads the Exif block of a picture through Exiv2 and reduces it to resolution, orientation and
 * two dates. Each value falls back on its own to 0 or an invalid date, so one absent tag leaves
 * the others usable. Exceptions from the library end here as a logged error and an empty result.
 */
#include "sources/decoding/source_exif.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

#include <QFile>
#include <exiv2/exiv2.hpp>

namespace {

float Resolution(const Exiv2::ExifData& exif, const char* key)
{
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return 0;
    const Exiv2::Rational r = it->toRational(0);
    // A stored 300/1 gives 300; a zero denominator gives 0 instead of a division by zero.
    return r.second == 0 ? 0 : float(r.first) / float(r.second);
}

QDateTime DateOf(const Exiv2::ExifData& exif, const char* key)
{
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end())
        return {};
    // The whole trimmed text must fit the pattern: 2021:05:04 10:11:12 parses, 2021-05-04 gives an
    // invalid date.
    return QDateTime::fromString(QString::fromStdString(it->toString()).trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

}  // namespace

std::optional<TSourceExifData> TSourceExifData::LoadFromGraphic(const QString& imgpath)
{
    TImageExif::RouteLibraryMessages();
    try {
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(imgpath).toStdString());
        if (image.get() == nullptr)
            return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        if (exif.empty())
            return std::nullopt;
        TSourceExifData d;
        d.Simplified.ResolutionX = Resolution(exif, "Exif.Image.XResolution");
        d.Simplified.ResolutionY = Resolution(exif, "Exif.Image.YResolution");
        auto o = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        const long tag = (o != exif.end() && o->count() > 0) ? o->toLong(0) : 0;
        // Exif defines orientations 1 to 8; a stored 9 becomes 0, the same as no tag.
        d.Simplified.Orientation = (tag >= 1 && tag <= 8) ? int(tag) : 0;
        d.Simplified.DateTimeOriginal = DateOf(exif, "Exif.Photo.DateTimeOriginal");
        d.DateTime = DateOf(exif, "Exif.Photo.DateTimeDigitized");
        // Validity is tested rather than presence, so an unparsable digitised date also gives way.
        if (!d.DateTime.isValid())
            d.DateTime = DateOf(exif, "Exif.Image.DateTime");
        return d;
    } catch (const Exiv2::AnyError& e) {
        LogErrorFmt(QStringLiteral("TSimplifiedExifData.LoadFromGraphic(%s) failed"), {imgpath},
                    Exception(QString::fromLocal8Bit(e.what())));
        return std::nullopt;
    } catch (const std::exception& e) {
        LogErrorFmt(QStringLiteral("TSimplifiedExifData.LoadFromGraphic(%s) failed"), {imgpath}, e);
        return std::nullopt;
    }
}
