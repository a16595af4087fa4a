/*
 * Reads the few Exif values an order uses, turns an orientation tag into a transform, and writes a
 * small replacement block, with all file access going through Exiv2. Read and WriteSoftwareAndDate
 * both install the log handler before they open a file. An Exiv2 error becomes an empty result
 * when reading and an Exception when writing; SaveForSentFile catches the latter and logs it.
 */
#include "order/images/image_exif.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

#include <exiv2/exiv2.hpp>

#include <QFile>

namespace {

// Shared by reading and writing, so a written date reads back the same to the second.
const char* const kExifDateFormat = "yyyy:MM:dd HH:mm:ss";

// The Exif library's own messages, which it would write to standard error.
void exivToProcessLog(int level, const char* message)
{
    const QString text = QString::fromLocal8Bit(message).trimmed();
    const QString format = QStringLiteral("Exiv2: %s");
    switch (level) {
    case Exiv2::LogMsg::debug: LogDebugFmt(format, {text}); break;
    case Exiv2::LogMsg::info: LogInfoFmt(format, {text}); break;
    case Exiv2::LogMsg::warn: LogWarnFmt(format, {text}); break;
    default: LogErrorFmt(format, {text}); break;
    }
}


float ResolutionOf(const Exiv2::ExifData& exif, const char* key)
{
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it == exif.end() || it->count() == 0)
        return 0;
    const Exiv2::Rational r = it->toRational(0);
    // A zero denominator would make the division below meaningless; such values and those not
    // above zero give 0, the same as a missing tag.
    if (r.second == 0 || r.first <= 0)
        return 0;
    float dpi = float(r.first) / float(r.second);
    // Unit 3 is centimetres.
    auto unit = exif.findKey(Exiv2::ExifKey("Exif.Image.ResolutionUnit"));
    // A missing unit counts as inches. With unit 3, 100 per centimetre becomes 254 per inch.
    if (unit != exif.end() && unit->count() > 0 && unit->toLong(0) == 3)
        dpi *= 2.54f;
    return dpi;
}

QByteArray LocalPath(const QString& path)
{
    return QFile::encodeName(path);
}

}  // namespace

TExifOrientation TExifOrientation::FromTag(int tag)
{
    // For tag 5 the turn sends stored point (x, y) to (-y, x) and the flip sends that to (y, x), a
    // transposition. Tags outside 1 to 8 are shown as stored, like 1.
    switch (tag) {
    case 2: return {0, true};
    case 3: return {180, false};
    case 4: return {180, true};
    case 5: return {90, true};
    case 6: return {90, false};
    case 7: return {270, true};
    case 8: return {270, false};
    default: return {0, false};
    }
}

QTransform TExifOrientation::UprightTransform() const
{
    QTransform t;
    t.rotate(RotationDeg);
    // Points go through the left factor first: turn, then flip.
    return Mirrored ? t * QTransform::fromScale(-1, 1) : t;
}

std::optional<TSimplifiedExifData> TImageExif::Read(const QString& path)
{
    RouteLibraryMessages();
    try {
        auto image = Exiv2::ImageFactory::open(LocalPath(path).toStdString());
        if (image.get() == nullptr)
            return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData& exif = image->exifData();
        if (exif.empty())
            return std::nullopt;
        TSimplifiedExifData d;
        d.ResolutionX = ResolutionOf(exif, "Exif.Image.XResolution");
        d.ResolutionY = ResolutionOf(exif, "Exif.Image.YResolution");
        auto o = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (o != exif.end() && o->count() > 0)
            d.Orientation = int(o->toLong(0));
        auto dt = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
        // Text that does not fit the pattern leaves the date invalid, as if the tag were absent.
        if (dt != exif.end())
            d.DateTimeOriginal = QDateTime::fromString(QString::fromStdString(dt->toString()).trimmed(), kExifDateFormat);
        return d;
    } catch (const Exiv2::AnyError&) {
        return std::nullopt;
    }
}

void TImageExif::WriteSoftwareAndDate(const QString& path, const QString& software, const QDateTime& date)
{
    RouteLibraryMessages();
    try {
        auto image = Exiv2::ImageFactory::open(LocalPath(path).toStdString());
        if (image.get() == nullptr)
            throw Exception(QStringLiteral("Cannot open %1").arg(path));
        // writeMetadata writes back what the image object holds, so reading first keeps the file's
        // other metadata, such as XMP, while only the Exif part is replaced.
        image->readMetadata();
        Exiv2::ExifData exif;
        exif["Exif.Image.Software"] = software.toStdString();
        exif["Exif.Photo.DateTimeOriginal"] = date.toString(kExifDateFormat).toStdString();
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const Exiv2::AnyError& e) {
        throw Exception(QStringLiteral("Exif of %1: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
}

void TImageExif::RouteLibraryMessages()
{
    // A static local is initialised once, even with several threads calling, so later calls do not
    // set the handler again.
    static const bool installed = [] {
        Exiv2::LogMsg::setHandler(&exivToProcessLog);
        return true;
    }();
    (void)installed;
}

const QString TImageExif::kSoftware = QStringLiteral("VANDREL Lumacraft");

void TImageExif::SaveForSentFile(bool orderPrintsDates, bool hasExifDate, const QDateTime& imageDate,
                                 const QString& imageId, const QString& imgpath)
{
    if (!orderPrintsDates || !hasExifDate)
        return;
    try {
        WriteSoftwareAndDate(imgpath, kSoftware, imageDate);
    } catch (const std::exception& e) {
        // Nothing is rethrown, so the caller cannot tell from the call that the block was not
        // written.
        LogErrorFmt(QStringLiteral("TOrderImageBase.SaveExifDataToFile(%s -> %s)"), {imageId, imgpath}, e);
    }
}
