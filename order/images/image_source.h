#pragma once

#include "xml/serializer/xml_serializable.h"

#include <QSizeF>
#include <QString>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>

class IMainFrame;
class IOrderBitmap;
class TImageSource;
class TBitmapSurface;
class TKZTbitmap;

// What the bitmap cache keeps per request: the size wanted and how.
enum TOrderBitmapMode : std::uint8_t {
    obm_sizeMax,
    obm_sizeMaxNoRender,
    obm_sizeMaxNoRotate,
    obm_sizeMinForCrop,
    obm_sizeMaxNoCrop,
};

// The bitmap cache as the pictures see it; the cache implements it.
class TImageCache
{
public:
    virtual ~TImageCache() = default;
    // The source is being freed: forget its bitmaps.
    virtual void onImageSourceDestroyed(TImageSource* src) = 0;
    // Its content changed: drop its bitmaps except `exceptBmp`, which a
    // control is showing.
    virtual void onImageSourceInvalidate(TImageSource* src, const std::shared_ptr<IOrderBitmap>& exceptBmp) = 0;
};

// Anything drawn through the bitmap cache. It is attached to one cache at
// most, on first use, and tells it when it changes and when it goes. The
// building of bitmaps comes with the pictures and pages that draw them.
class TImageSource : public TXMLSerializableNeedParent
{
    LC_RTTI_CLASS(TImageSource, TXMLSerializableNeedParent)
public:
    // Tells the cache; a failure there is logged, never raised from here.
    ~TImageSource() override;

    // Pixel size of the picture.
    QSizeF ImageSize() const { return GetImageSize(); }
    virtual QSizeF GetImageSize() const = 0;
    // Pixel size of the bitmap the cache holds for that request.
    virtual QSizeF ImageSizeForMax(qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                   TOrderBitmapMode bitmapMode) const = 0;
    // The object whose bitmaps the cache keys (a source may stand for
    // another, as an error picture does).
    virtual TImageSource* GetImageCacheRef() { return this; }
    virtual void CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp);
    // Builds the bitmap of a cache entry, on any thread: sets either the
    // surface (main-memory pixels) or the drawing bitmap.
    virtual void onAsyncBitmapBuild(IMainFrame* main, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                    TOrderBitmapMode bitmapMode, std::unique_ptr<TBitmapSurface>& surface,
                                    std::unique_ptr<TKZTbitmap>& bitmap) = 0;
    // Raises when already attached to another cache.
    virtual void onImageCacheAttached(TImageCache* cache);
    virtual void onBitmapLoadErrorClear(IMainFrame* main);
    // False: not handled.
    virtual bool onBitmapLoadError(IMainFrame* main, const std::exception& ex);
    virtual QString DebugLabel() const = 0;

    TImageCache* cache() const { return fcache.load(); }

protected:
    TImageSource() = default;

private:
    std::atomic<TImageCache*> fcache{nullptr};
};
