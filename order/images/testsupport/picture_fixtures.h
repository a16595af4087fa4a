#pragma once

// Doubles of the picture tests: small JPEG files with Exif written here, and
// the main window as the pictures and their uses see it.

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/image_use.h"
#include "order/images/order_image.h"
#include "order/order/print_order.h"
#include "order/testsupport/order_test_main_frame.h"
#include "order/testsupport/stub_picture.h"
#include "platform/graphics/bitmap.h"
#include "xml/testsupport/xml_test_support.h"

#include <exiv2/exiv2.hpp>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <functional>
#include <memory>

// A JPEG of w x h pixels; Exif orientation, resolution (0: none) and
// capture date (invalid: none) written through exiv2.
inline QString WriteTestJpeg(const QString& path, int w, int h, int orientation = 0, int dpi = 0,
                             const QDateTime& taken = {})
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, 90));
    if (!img.save(path, "JPEG"))
        throw Exception(QStringLiteral("cannot write ") + path);
    if (orientation > 0 || dpi > 0 || taken.isValid()) {
        auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        file->readMetadata();
        Exiv2::ExifData exif;
        if (orientation > 0)
            exif["Exif.Image.Orientation"] = uint16_t(orientation);
        if (dpi > 0) {
            exif["Exif.Image.XResolution"] = Exiv2::URational(dpi, 1);
            exif["Exif.Image.YResolution"] = Exiv2::URational(dpi, 1);
            exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
        }
        if (taken.isValid())
            exif["Exif.Photo.DateTimeOriginal"] = taken.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
        file->setExifData(exif);
        file->writeMetadata();
    }
    return path;
}

// The main window for the pictures: the shop prints at 300 dpi, the
// replacement pictures are small, and no printer size is below 50 pixels.
class TPictureMainFrame final : public TOrderTestMainFrame
{
public:
    explicit TPictureMainFrame(const QString& tempPath) : TOrderTestMainFrame(tempPath)
    {
        Shop().SetResolutionDpi(300);
        NotFound().SetSize(QSizeF(64, 48));
        TooBig().SetSize(QSizeF(64, 48));
        minPixels = 50;
        rawQuality = 0;
    }
};
