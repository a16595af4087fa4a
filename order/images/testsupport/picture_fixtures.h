#pragma once

// Doubles of the picture tests: small JPEG files with Exif written here, a
// source picture backed by such a file, and a main window that answers what
// the pictures and their uses ask of it.

#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/testsupport/blank_config_info.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/image_use.h"
#include "order/images/order_image.h"
#include "order/order/print_order.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/fake_main_frame.h"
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

// A source picture: a file with its id, or only an id and a pixel size.
class TTestImage final : public TOrderImagePhysicalFile
{
public:
    enum class TFail { none, broken, outOfMemory };

    explicit TTestImage(QString id, QString path = {}) : fId(std::move(id)), fPath(std::move(path))
    {
        if (!fPath.isEmpty()) {
            fSize = QSizeF(QImageReader(fPath).size());
            fExif = TImageExif::Read(fPath);
        }
    }

    QString GetImageID() const override { return fId; }
    QSizeF GetImageSize() const override { return fSize; }
    QDateTime GetImageDate() const override { return fExif ? fExif->DateTimeOriginal : QDateTime(); }
    std::optional<TSimplifiedExifData> GetExifData() const override { return fExif; }
    bool hasExifDate() const override { return fExif && fExif->DateTimeOriginal.isValid(); }
    QString GetPhysicalPath() const override { return fPath; }
    void SortAndDesignInfoPreLoad() override {}
    void LoadBitmap(TBitmapSurface& surface, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        loads += 1;
        if (fail == TFail::outOfMemory)
            throw EImgTooBig(QStringLiteral("too big"));
        if (fail == TFail::broken)
            throw EInOutError(QStringLiteral("cannot read ") + fId);
        // Without a file (the built-in pictures): a plain picture of its size.
        QImage img = fPath.isEmpty() ? PlainImage() : QImage(fPath);
        if (w > 0 && h > 0) {
            const QSizeF s = ImageSizeForMax(w, h, mode);
            img = img.scaled(int(std::lround(s.width())), int(std::lround(s.height())));
        }
        surface = TBitmapSurface(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    void CopyToFile(const QString& path) override
    {
        QFile::remove(path);
        if (!QFile::copy(fPath, path))
            throw EInOutError(QStringLiteral("cannot copy to ") + path);
    }

    void SetSize(const QSizeF& s) { fSize = s; }
    QImage PlainImage() const
    {
        QImage img(std::max(1, int(fSize.width())), std::max(1, int(fSize.height())), QImage::Format_RGB32);
        img.fill(Qt::gray);
        return img;
    }
    void SetExif(std::optional<TSimplifiedExifData> exif) { fExif = std::move(exif); }

    TFail fail = TFail::none;
    int loads = 0;

private:
    QString fId;
    QString fPath;
    QSizeF fSize;
    std::optional<TSimplifiedExifData> fExif;
};

// The configuration as far as the pictures use it: the temporary folder.
class TTestConfig final : public TBlankConfigInfo
{
public:
    explicit TTestConfig(QString tempPath) { fTempPath = std::move(tempPath); }
};

// The main window for the pictures: its built-in replacement pictures, the
// order, the channels and the shop's resolution, the bitmap cache, and the
// printer-pixel conversion at the shop's resolution (the channel's reduction
// applied).
class TPictureMainFrame final : public TFakeMainFrameBase
{
public:
    explicit TPictureMainFrame(const QString& tempPath)
        : fCache(this), fConfig(tempPath), fOrder(this)
    {
        fShop.SetResolutionDpi(300);
        fNotFound.SetSize(QSizeF(64, 48));
        fTooBig.SetSize(QSizeF(64, 48));
    }
    ~TPictureMainFrame() { fCache.ClearAll(); }

    TOrderImageBase* GetImgNotFound() override { return &fNotFound; }
    TOrderImageBase* GetImgTooBig() override { return &fTooBig; }
    TPrintOrder* GetOrder() override { return &fOrder; }
    TConfigInfo* Config() override { return &fConfig; }
    bool GetDebugMode() override { return debugMode; }
    bool FilesToCrypt() override { return false; }
    bool Is2DrenderingReady() override { return true; }
    QString AppMemoryUsageStr() override { return QStringLiteral("mem"); }
    Photographe2* GetWebSvcPhotographer() override { return &fShop; }
    TChannelList* GetWebSvcChannels() override { return &fChannels; }
    TImgRawMode ToTransferAsRowIfPossible(TOrderImageBase*, TImageWithEffects*, qint32& quality) override
    {
        quality = rawQuality;
        return rawMode;
    }
    QSizeF BitmapSizeMmToPixel(qint32 channelId, const QSizeF& mm, qint32* pdpi, bool) override
    {
        double dpi = fShop.ResolutionDpi();
        if (channelId > 0)
            dpi = dpi * fChannels.byId(channelId)->TauxReduction() / 100;
        const int idpi = int(std::lround(dpi));
        if (pdpi)
            *pdpi = idpi;
        return QSizeF(std::max(50.0, mm.width() / 25.4 * idpi), std::max(50.0, mm.height() / 25.4 * idpi));
    }
    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource* src, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        return fCache.Access(src, w, h, mode);
    }

    // A channel of number `numero` with its reduction and compression rates.
    Channel2& AddChannel(qint32 numero, double reduction, double compression, qint32 widthMm = 0,
                         qint32 lengthMm = 0)
    {
        auto c = std::make_unique<Channel2>();
        c->SetNumero(numero);
        c->SetTauxReduction(reduction);
        c->SetTauxCompression(compression);
        c->SetLargeur(widthMm);
        c->SetLongueur(lengthMm);
        Channel2& ref = *c;
        fChannels.Add(std::move(c));
        return ref;
    }
    Photographe2& Shop() { return fShop; }
    TOrderBitmapCache& Cache() { return fCache; }
    TTestImage& NotFound() { return fNotFound; }
    TTestImage& TooBig() { return fTooBig; }

    bool debugMode = false;
    TImgRawMode rawMode = irm_noop;
    qint32 rawQuality = 0;

private:
    // First in, last out: everything drawn through it goes before it.
    TOrderBitmapCache fCache;
    TTestConfig fConfig;
    TPrintOrder fOrder;
    Photographe2 fShop;
    TChannelList fChannels;
    TTestImage fNotFound{QStringLiteral("res:\\notfound.png")};
    TTestImage fTooBig{QStringLiteral("res:\\toobig.png")};
};
