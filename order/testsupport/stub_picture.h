#pragma once

#include "foundation/texts/exceptions.h"
#include "order/images/image_exif.h"
#include "order/images/order_image.h"
#include "platform/graphics/bitmap.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

// A source picture for the order model's tests: an id and a size, valid or
// not, broken (gone, still the customer's), a scrap or gallery picture; its
// pixels come from a file (size and Exif read from it), from memory, or from
// nothing (a plain grey picture of its size, and no file to copy).
class TStubPicture : public TOrderImagePhysicalFile
{
public:
    enum class TFail { none, broken, outOfMemory };

    // Known by its id only: 300 x 200 pixels.
    explicit TStubPicture(QString id) : fId(std::move(id)), fSize(300, 200) {}
    // Backed by the file at `path`.
    TStubPicture(QString id, QString path) : fId(std::move(id)), fPath(std::move(path))
    {
        fSize = QSizeF(QImageReader(fPath).size());
        fExif = TImageExif::Read(fPath);
    }
    // Pixels held in memory, scaled smoothly.
    TStubPicture(QString id, QImage image)
        : scaling(Qt::SmoothTransformation), fId(std::move(id)), fSize(image.size()), fImage(std::move(image))
    {
    }

    QString GetImageID() const override
    {
        if (onIdRead)
            onIdRead();
        return fId;
    }
    QString GetImageLabel() const override { return label.isEmpty() ? TOrderImageBase::GetImageLabel() : label; }
    QString GetImageData() const override { return data; }
    QSizeF GetImageSize() const override { return fSize; }
    QDateTime GetImageDate() const override { return fExif ? fExif->DateTimeOriginal : QDateTime(); }
    std::optional<TSimplifiedExifData> GetExifData() const override { return fExif; }
    bool hasExifDate() const override { return fExif && fExif->DateTimeOriginal.isValid(); }
    float GetDpiX() const override { return dpi > 0 ? dpi : TOrderImageBase::GetDpiX(); }
    float GetDpiY() const override { return dpi > 0 ? dpi : TOrderImageBase::GetDpiY(); }
    QString GetPhysicalPath() const override { return fPath; }
    // A failed load makes any picture invalid, as the base says.
    bool GetIsImageValid() const override { return valid && TOrderImageBase::GetIsImageValid(); }
    bool GetIsImageValidOrBroken() const override { return validOrBroken; }
    bool GetIsImageScrap() const override { return scrap; }
    bool GetIsImageTessarine() const override { return gallery; }
    void SortAndDesignInfoPreLoad() override {}
    void UsedPrepare(IMainFrame*) override { ++prepared; }
    void waitingTasksCancelled() override
    {
        ++cancelled;
        if (cancelCount)
            ++*cancelCount;
        if (cancelFails)
            throw std::runtime_error("cancel failed");
    }

    // The whole picture for 0 x 0, else the size ImageSizeForMax gives.
    void LoadBitmap(TBitmapSurface& surface, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        loads += 1;
        if (fail == TFail::outOfMemory)
            throw EImgTooBig(QStringLiteral("too big"));
        if (fail == TFail::broken)
            throw EInOutError(QStringLiteral("cannot read ") + fId);
        QImage img = !fPath.isEmpty() ? QImage(fPath) : !fImage.isNull() ? fImage : PlainImage();
        if (w > 0 && h > 0) {
            const QSizeF s = ImageSizeForMax(w, h, mode);
            img = img.scaled(std::max(1, int(std::lround(s.width()))), std::max(1, int(std::lround(s.height()))),
                             Qt::IgnoreAspectRatio, scaling);
        }
        surface = TBitmapSurface(img);
    }
    // A copy of the file, the picture in memory saved, or nothing written.
    void CopyToFile(const QString& path) override
    {
        if (!fImage.isNull()) {
            fImage.save(path);
            return;
        }
        if (fPath.isEmpty())
            return;
        QFile::remove(path);
        if (!QFile::copy(fPath, path))
            throw EInOutError(QStringLiteral("cannot copy to ") + path);
    }

    void SetSize(const QSizeF& s) { fSize = s; }
    // The pixels, and the size with them.
    void SetImage(QImage image)
    {
        fImage = std::move(image);
        fSize = QSizeF(fImage.size());
    }
    const QImage& Image() const { return fImage; }
    void SetExif(std::optional<TSimplifiedExifData> exif) { fExif = std::move(exif); }
    QImage PlainImage() const
    {
        QImage img(std::max(1, int(fSize.width())), std::max(1, int(fSize.height())), QImage::Format_RGB32);
        img.fill(Qt::gray);
        return img;
    }

    QString label; // empty: from the id
    QString data;  // the source's locator in the order file
    bool valid = true;
    bool validOrBroken = true;
    bool scrap = false;
    bool gallery = false;
    float dpi = 0; // 0: from the Exif data
    Qt::TransformationMode scaling = Qt::FastTransformation;
    TFail fail = TFail::none;
    std::atomic<int> loads{0};
    // How often the order prepared it for use or cancelled its tasks.
    int prepared = 0;
    int cancelled = 0;
    bool cancelFails = false;
    int* cancelCount = nullptr; // counts past the picture's life
    // Called whenever the id is read (a save reads it for every element).
    std::function<void()> onIdRead;

private:
    QString fId;
    QString fPath;
    QSizeF fSize;
    QImage fImage;
    std::optional<TSimplifiedExifData> fExif;
};
