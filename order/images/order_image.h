#pragma once

#include "order/images/image_exif.h"
#include "order/images/image_source.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
class TOrderImageBase;

// The customer's order archive being written, as a picture sees it.
class IPrintOrderZipper
{
public:
    virtual ~IPrintOrderZipper() = default;
    // Stores the picture once under a unique clean name; gives the id the
    // order keeps for it.
    virtual void ImageToSave(TOrderImageBase* img, QString& id, QString& label, QString& data) = 0;
    // How far the archive is, 0 to 100.
    virtual qint32 ProgressPercent() = 0;
    // Where to write a file before it is added, in the archive's work folder.
    virtual QString TempFilePath(const QString& name) = 0;
    virtual void ZipAdd(const QString& path, const QString& nameInZip) = 0;
};

// The disc or stick being prepared, as a picture sees it.
class IPrintOrderCdBurner
{
public:
    virtual ~IPrintOrderCdBurner() = default;
    virtual QString TempFilePath(const QString& name) = 0;
    virtual void FileAdd(const QString& path, const QString& nameOnDisc) = 0;
};

// The replacement picture shown after a failed load (of a picture or of a
// use): the main window's too-big picture for an out-of-memory failure, else
// its not-found picture. Not owned; set and read from any thread.
class TErrorImageRef
{
public:
    TOrderImageBase* Get() const { return fImage.load(); }
    void Clear() { fImage.store(nullptr); }
    // Also logs "<label>.onBitmapLoadError" at debug level.
    void SetFor(IMainFrame* main, const std::exception& ex, const QString& debugLabel);

private:
    std::atomic<TOrderImageBase*> fImage{nullptr};
};

// A source picture as the order sees it: a file on a medium, a phone or
// gallery picture, a built-in one. The picture classes of the sources give
// identity, size, Exif data and pixels; this base derives the rest and turns
// a failed load into the main window's replacement picture. It is written
// into the order file as an "OrderImage" element, never with properties.
class TOrderImageBase : public TImageSource
{
    LC_RTTI_CLASS(TOrderImageBase, TImageSource)
public:
    // Keeps no parent and accepts any.
    const TRttiClass* SetParent(TRttiObject* parent) override;

    // --- what the cache asks
    QSizeF ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                           TOrderBitmapMode bitmapMode) const override;
    // The replacement picture after a failed load, else the picture itself.
    TImageSource* GetImageCacheRef() override;
    void CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp) override;
    // Always a surface, never a drawing bitmap.
    void onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                            TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                            std::unique_ptr<TKZTbitmap>& bitmap) override;
    void onBitmapLoadErrorClear(IMainFrame* main) override;
    // Switches to the too-big or not-found picture; always handled.
    bool onBitmapLoadError(IMainFrame* main, const std::exception& ex) override;
    QString DebugLabel() const override;

    // --- identity and properties
    virtual QString GetImageID() const = 0;
    virtual QString GetImageUnicID() const;
    virtual QString GetImageLabel() const;
    virtual QString GetImageLabelWithoutExtension() const;
    virtual QString GetImageLabelWithExtension() const;
    virtual QString GetImageExtension() const;
    // The source's own locator written in the order file.
    virtual QString GetImageData() const;
    virtual QDateTime GetImageDate() const = 0;
    // Degrees clockwise from the Exif orientation.
    virtual float GetImageOrientationFull() const;
    virtual qint32 GetImageOrientationBase() const;
    virtual float GetImageOrientationWisp() const;
    // None when the picture has no Exif block.
    virtual std::optional<TSimplifiedExifData> GetExifData() const = 0;
    virtual bool GetIsImageValid() const;
    virtual bool GetIsImageValidOrBroken() const;
    virtual bool GetIsImageTessarine() const;
    virtual bool GetIsImageScrap() const;
    virtual bool GetIsImageSizeReady() const;
    virtual bool GetIsImageReadyToUse() const;
    virtual QString GetImageLabelForSort() const;
    virtual QString GetImagePathForSort() const;
    virtual QString GetImageSubPathForSort() const;
    virtual float GetDpiX() const;
    virtual float GetDpiY() const;

    // --- what the sources supply
    // Fills the surface with the picture at the size ImageSizeForMax gives
    // (0, 0 for the whole picture); raises when it cannot be read.
    virtual void LoadBitmap(TBitmapSurface& surface, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                            TOrderBitmapMode bitmapMode) = 0;
    virtual void CopyToFile(const QString& path) = 0;
    virtual void SortAndDesignInfoPreLoad() = 0;
    // Called when the order starts using the picture.
    virtual void UsedPrepare(IMainFrame* main);
    // Writes Software and capture date into a sent file when the order
    // prints dates; failures are logged only.
    virtual void SaveExifDataToFile(IMainFrame* main, const QString& imgpath);
    virtual bool hasExifDate() const = 0;
    // Called when the picture's waiting loads are cancelled.
    virtual void waitingTasksCancelled();
    virtual void ClearImageDataCache();
    virtual void AddToZipper(IPrintOrderZipper& zipper, const QString& zipPath);
    virtual void AddToCdBurner(IPrintOrderCdBurner& cdb, const QString& imgName);
    virtual bool IsFileMrk() const;
    virtual bool IsAutoPrintMrk() const;
    // A stream of the picture's data, owned by the caller; raises for
    // pictures that have none.
    virtual std::unique_ptr<QIODevice> OpenForRead();

    // --- properties as read
    QString ImageID() const { return GetImageID(); }
    QString ImageUnicID() const { return GetImageUnicID(); }
    QString ImageLabel() const { return GetImageLabel(); }
    QString ImageLabelWithoutExtension() const { return GetImageLabelWithoutExtension(); }
    QString ImageLabelWithExtension() const { return GetImageLabelWithExtension(); }
    QString ImageExtension() const { return GetImageExtension(); }
    QString ImageData() const { return GetImageData(); }
    QString ImageLabelForSort() const { return GetImageLabelForSort(); }
    QString ImagePathForSort() const { return GetImagePathForSort(); }
    QString ImageSubPathForSort() const { return GetImageSubPathForSort(); }
    float ImageOrientationFull() const { return GetImageOrientationFull(); }
    qint32 ImageOrientationBase() const { return GetImageOrientationBase(); }
    float ImageOrientationWisp() const { return GetImageOrientationWisp(); }
    // Tags 2, 4, 5 and 7 flip the picture as well as turning it.
    bool ImageOrientationMirrored() const;
    bool IsImageTessarine() const { return GetIsImageTessarine(); }
    bool IsImageValid() const { return GetIsImageValid(); }
    bool IsImageValidOrBroken() const { return GetIsImageValidOrBroken(); }
    bool IsImageScrap() const { return GetIsImageScrap(); }
    bool IsImageSizeReady() const { return GetIsImageSizeReady(); }
    bool IsImageReadyToUse() const { return GetIsImageReadyToUse(); }
    QDateTime ImageDate() const { return GetImageDate(); }
    std::optional<TSimplifiedExifData> ExifData() const { return GetExifData(); }
    float DpiX() const { return GetDpiX(); }
    float DpiY() const { return GetDpiY(); }
    QSizeF ImageSizeMm() const { return GetImageSizeMm(); }

    QSizeF GetImageSizeMm() const;
    // The load ran out of memory: the replacement is the too-big picture.
    bool IsImageTooBig(IMainFrame* main) const;
    // Null while the picture is valid.
    TOrderImageBase* ErrorImage() const { return fErrorImage.Get(); }

protected:
    TOrderImageBase() = default;

private:
    TErrorImageRef fErrorImage;
};

// A source picture that has a file on disk.
class TOrderImagePhysicalFile : public TOrderImageBase
{
    LC_RTTI_CLASS(TOrderImagePhysicalFile, TOrderImageBase)
public:
    virtual QString GetPhysicalPath() const = 0;

protected:
    TOrderImagePhysicalFile() = default;
};

// The name of a bitmap mode, as log lines write it.
QString OrderBitmapModeName(TOrderBitmapMode mode);

// Parts of the debug labels of pictures and their uses, which must never
// raise: the class name ("???" when it cannot be read), and "(" + inner() +
// ")" ("(" + nilText + ")" without inner, "(???)" when inner() raises).
QString DebugClassName(const TRttiObject& obj);
QString DebugLabelPart(const std::function<QString()>& inner, const QString& nilText = {});
