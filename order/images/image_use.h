#pragma once

#include "order/images/image_source.h"
#include "order/images/order_image.h"
#include "order/images/print_geometry.h"
#include "order/images/transfer_file.h"

#include <QSizeF>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class TImageEffects;
class TMediaSaveProduct;
class TOrderImageBase;

// How the main window wants a picture use sent: rendered with its edits,
// the source file as it is, or the whole source re-encoded as JPEG.
enum TImgRawMode : std::uint8_t { irm_noop, irm_rawKeepFmt, irm_rawAsJpeg };

// A picture use that leaves the station as a file for the laboratory: its
// unique file name in the order's working folder, its JPEG quality and its
// removal. The file goes with the use.
class TImageToTransfer : public TImageSource
{
    LC_RTTI_CLASS(TImageToTransfer, TImageSource)
public:
    ~TImageToTransfer() override;

    virtual QString TransferSourceId() const = 0;
    virtual bool TransferRedEyes() const = 0;
    virtual qint32 TransferQuantity() const = 0;
    virtual qint32 GetChannel() const = 0;
    virtual qint32 TransferChannel() const { return GetChannel(); }
    // 90 without channel, else the channel's compression rate.
    virtual qint32 TransferJpegQuality(IMainFrame* main) const;
    // Chosen once in the order's working folder, then kept.
    virtual QString FTPFilepathGet(IMainFrame* main, bool bRawFmt);
    // Makes the file and answers its path; runs on the sending worker.
    virtual QString ImageTransfo(IMainFrame* main, bool forceCrop) = 0;
    // Deletes the file (a failure raises) and forgets the path.
    virtual void ImageTransfoReset();
    virtual bool transparencyAllowedForOutput() const = 0;

    qint32 Channel() const { return GetChannel(); }
    // Raise before the path was chosen.
    QString GetFTPFilename() const { return fTransfer.FileName(); }
    QString GetFTPFilepath() const { return fTransfer.FilePath(); }
    QString FTPFilename() const { return GetFTPFilename(); }
    QString FTPFilepath() const { return GetFTPFilepath(); }
    // KiB.
    qint64 ImageFileSize() const { return fTransfer.FileSizeKb(); }
    // The prepared file takes the name an earlier preparation gave it.
    void TransferFileRename(const QString& name) { fTransfer.RenameTo(name); }

    // Names files by this clock instead of the wall clock.
    void SetTransferClock(TTransferFile::TClock clock) { fClock = std::move(clock); }

protected:
    TImageToTransfer() = default;
    // The order's working folder; raises without order.
    static QString TransferFolder(IMainFrame* main);
    QString TransferPathGet(IMainFrame* main, const TTransferFile::TNaming& naming);

private:
    TTransferFile fTransfer;
    TTransferFile::TClock fClock;
};

// A use of one source picture with its edit operations: rendered through
// the bitmap cache, sent as a file, shown as the main window's replacement
// picture while its source cannot be loaded. A render never writes the
// cache's pixels: the edits replay on a read-only shallow copy.
class TImageWithEffects : public TImageToTransfer
{
    LC_RTTI_CLASS(TImageWithEffects, TImageToTransfer)
public:
    // --- what the uses supply
    virtual TImageEffects* GetEffects() const = 0;
    virtual TOrderImageBase* GetImageSource() const = 0;
    // The picture may be turned a quarter to fit the print better.
    virtual bool GetImageRotateIfBetter() const = 0;
    virtual bool GetIsImageValid() const;
    virtual bool GetIsImageValidOrBroken() const;
    virtual TImgRawMode TransferRawMode(IMainFrame* main, qint32& wantedQuality);
    virtual bool requiresCrop() const;
    virtual bool requiresTransfo() const;
    virtual QSizeF GetImageSizeInMm(IMainFrame* main) const = 0;
    // Printer pixels per inch the source reaches at the printed size; 0
    // without a valid source.
    virtual qint32 GetImageDPI(IMainFrame* main) const;
    // The grade against the shop's resolution; iq_na when it cannot be had.
    virtual TImageQuality GetImageQuality(IMainFrame* main) const;

    // --- TImageSource
    QSizeF GetImageSize() const override;
    QSizeF ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                           TOrderBitmapMode bitmapMode) const override;
    TImageSource* GetImageCacheRef() override;
    void CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp) override;
    // Loads the source through the cache and plays the edits on it; raises
    // ETaskNotReady while the source's bitmap is still loading.
    void onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                            TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                            std::unique_ptr<TKZTbitmap>& bitmap) override;
    void onBitmapLoadErrorClear(IMainFrame* main) override;
    bool onBitmapLoadError(IMainFrame* main, const std::exception& ex) override;
    QString DebugLabel() const override;

    // --- TImageToTransfer
    // The source's id, or "text.png" without one.
    QString TransferSourceId() const override;
    bool TransferRedEyes() const override;
    // For a PNG or GIF source.
    bool transparencyAllowedForOutput() const override;
    QString ImageTransfo(IMainFrame* main, bool forceCrop) override;

    TImageEffects* Effects() const { return GetEffects(); }
    TOrderImageBase* ImageSource() const { return GetImageSource(); }
    bool ImageRotateIfBetter() const { return GetImageRotateIfBetter(); }
    bool IsImageValid() const { return GetIsImageValid(); }
    bool IsImageValidOrBroken() const { return GetIsImageValidOrBroken(); }
    TOrderImageBase* ErrorImage() const { return fErrorImage.Get(); }

protected:
    TImageWithEffects() = default;

private:
    // Writes the surface as a verified JPEG with the source's Exif block.
    void saveJpeg(IMainFrame* main, const TBitmapSurface& surface, qint32 quality, const QString& path) const;

    TErrorImageRef fErrorImage;
};

// One picture of a copy-to-media product: the source as it is, without
// edits, named by the time alone.
class TImageMediaSaveData : public TImageWithEffects
{
    LC_RTTI_CLASS(TImageMediaSaveData, TImageWithEffects)
public:
    TImageMediaSaveData(TOrderImageBase* img, TMediaSaveProduct* product);
    ~TImageMediaSaveData() override;
    TImageMediaSaveData(const TImageMediaSaveData&) = delete;
    TImageMediaSaveData& operator=(const TImageMediaSaveData&) = delete;

    // Accepts any parent and keeps none.
    const TRttiClass* SetParent(TRttiObject* parent) override;

    TImageEffects* GetEffects() const override { return feffects.get(); }
    TOrderImageBase* GetImageSource() const override { return fImg; }
    bool GetImageRotateIfBetter() const override { return false; }
    qint32 TransferQuantity() const override { return 1; }
    // The media-save record's channel.
    qint32 GetChannel() const override;
    QSizeF GetImageSizeInMm(IMainFrame* main) const override;
    bool requiresCrop() const override { return false; }
    bool transparencyAllowedForOutput() const override { return false; }
    QSizeF ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                           TOrderBitmapMode bitmapMode) const override;
    // A copy is never drawn through the cache: raises.
    void onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                            TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                            std::unique_ptr<TKZTbitmap>& bitmap) override;
    QString FTPFilepathGet(IMainFrame* main, bool bRawFmt) override;
    QString DebugLabel() const override;

    QString ImageLabel() const;
    TMediaSaveProduct* Product() const { return fMediaSaveProd; }
    TOrderImageBase* Image() const { return fImg; }

    // The printed size a copy stands for.
    static QSizeF SizeInMm() { return QSizeF(89, 89); }

private:
    std::unique_ptr<TImageEffects> feffects;
    TMediaSaveProduct* fMediaSaveProd;
    TOrderImageBase* fImg;
};
