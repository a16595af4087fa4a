/*
 * Writes small picture files for tests and throws std::runtime_error when a file cannot be
 * written. Plain and Quadrants paint images in memory; Save and JpegBytes encode them, and the
 * JPEG builders combine these steps. The functions that write a file return the path they were
 * given, so a call can stand where a path is expected.
 */
#pragma once

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <exiv2/exiv2.hpp>
#include <stdexcept>
#include <turbojpeg.h>
#include <vector>

// Small real picture files for the sources' tests, written where told.
namespace PictureFixtures {

inline QString Touch(const QString& path, const QByteArray& content = "x")
{
    // QFile does not create missing directories, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too, so a fixture is not silently cut.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        throw std::runtime_error("cannot write fixture");
    return path;
}

inline QImage Plain(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Four quadrants of distinct colours: shows any turn or flip.
inline QImage Quadrants(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    // The right and lower parts take what the halving leaves: a width of 5 splits into 2 and 3, so
    // no pixel stays unpainted.
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return img;
}

inline QString Save(const QString& path, const QImage& img, const char* format, int quality = 90)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!img.save(path, format, quality))
        throw std::runtime_error("cannot save fixture");
    return path;
}

inline QByteArray JpegBytes(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return bytes;
}

struct TExifFields
{
    int orientation = 0;            // 0: no tag
    QImage thumbnail;               // null: none stored
    QDateTime original, digitized, main;
};

// A JPEG of `img` with an Exif block holding the given fields.
inline QString JpegWithExif(const QString& path, const QImage& img, const TExifFields& f)
{
    // The file must exist before Exiv2 can open it and add metadata.
    Save(path, img, "JPG");
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    image->readMetadata();
    Exiv2::ExifData exif;
    // Set in every case, so the file has an Exif block even when all fields are left at their
    // defaults.
    exif["Exif.Image.Make"] = "Lumacraft test";
    if (f.orientation)
        exif["Exif.Image.Orientation"] = uint16_t(f.orientation);
    // Exif stores times as text with colons in the date too; milliseconds and time zone are lost.
    const char* fmt = "yyyy:MM:dd HH:mm:ss";
    if (f.original.isValid())
        exif["Exif.Photo.DateTimeOriginal"] = f.original.toString(QString::fromLatin1(fmt)).toStdString();
    if (f.digitized.isValid())
        exif["Exif.Photo.DateTimeDigitized"] = f.digitized.toString(QString::fromLatin1(fmt)).toStdString();
    if (f.main.isValid())
        exif["Exif.Image.DateTime"] = f.main.toString(QString::fromLatin1(fmt)).toStdString();
    if (!f.thumbnail.isNull()) {
        const QByteArray t = JpegBytes(f.thumbnail);
        // ExifThumb writes into exif, so this has to come before setExifData.
        Exiv2::ExifThumb thumb(exif);
        thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(t.constData()), long(t.size()));
    }
    image->setExifData(exif);
    image->writeMetadata();
    return path;
}

// A CMYK JPEG (Qt cannot write one): every pixel the same ink.
inline QString CmykJpeg(const QString& path, int w, int h)
{
    // Four bytes per pixel; the cast makes the product std::size_t, so it cannot overflow an int.
    std::vector<unsigned char> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = 0;
        px[i + 1] = 200;
        px[i + 2] = 200;
        px[i + 3] = 0;
    }
    tjhandle t = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null and no flags, the library allocates the buffer itself, which is why tjFree
    // must release it.
    const int rc = tjCompress2(t, px.data(), w, w * 4, h, TJPF_CMYK, &out, &size, TJSAMP_444, 90, 0);
    tjDestroy(t);
    if (rc != 0)
        throw std::runtime_error("cannot write CMYK fixture");
    // The constructor copies the bytes, so out can be freed before they are written.
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    tjFree(out);
    return Touch(path, bytes);
}

// The first half of a real JPEG.
inline QString TruncatedJpeg(const QString& path, int w, int h)
{
    const QByteArray full = JpegBytes(Quadrants(w, h));
    // The start of the stream is intact but it ends early: 1001 bytes become 500.
    return Touch(path, full.left(full.size() / 2));
}

}  // namespace PictureFixtures
