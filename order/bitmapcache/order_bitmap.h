#pragma once

#include "order/images/image_source.h"

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <functional>
#include <memory>

class TBitmapSurface;
class TKZTbitmap;
class TComponent;
class TThreadTaskQueueBase;
class IOrderBitmap;

// The key of a cache entry. Sizes keep only their low 16 bits, so two
// requests that differ by a multiple of 65536 share an entry.
struct TOrderBitmapCacheId
{
    TImageSource* imageSource = nullptr;
    quint16 bitmapWidthMax = 0;
    quint16 bitmapHeightMax = 0;
    qint32 bitmapMode = 0;

    bool operator==(const TOrderBitmapCacheId&) const = default;
};

struct TOrderBitmapCacheIdHash
{
    std::size_t operator()(const TOrderBitmapCacheId& id) const noexcept
    {
        std::size_t h = std::hash<const void*>()(id.imageSource);
        const std::size_t rest = (std::size_t(id.bitmapWidthMax) << 40) ^ (std::size_t(id.bitmapHeightMax) << 16)
                                 ^ std::size_t(quint32(id.bitmapMode));
        return h ^ (rest + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};

// Pixels held by an entry, with what they weigh in memory.
class IOrderBitmapContainer
{
public:
    virtual ~IOrderBitmapContainer() = default;
    virtual int GetHeight() const = 0;
    virtual int GetWidth() const = 0;
    virtual qint64 BitmapByteWeight() const = 0;
    int Height() const { return GetHeight(); }
    int Width() const { return GetWidth(); }
};

// Main-memory pixels, usable on any thread.
class IOrderBitmapSurface : public IOrderBitmapContainer
{
public:
    virtual TBitmapSurface& Data() = 0;
};

// A bitmap ready for drawing; made and freed on the main thread.
class IOrderBitmap2D : public IOrderBitmapContainer
{
public:
    virtual TKZTbitmap& Data() = 0;
};

// Told on the main thread when a bitmap it waited for is built.
class IOrderBitmapNotif
{
public:
    virtual ~IOrderBitmapNotif() = default;
    virtual void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) = 0;
    // The GUI component that is this notif, if any. The cache reaches a
    // component only through a proxy that forgets it when it is destroyed.
    virtual TComponent* NotifComponent() { return nullptr; }
};

// A cache entry as its users see it.
class IOrderBitmap
{
public:
    virtual ~IOrderBitmap() = default;
    // False when not built yet: a build is queued on taskQueue (or run here
    // when forced or already on its worker) and notif is told when it ends.
    // Errors are logged and answer false, except ETaskRetry.
    virtual bool IsBitmapLoaded(TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif, bool bForceLoad) = 0;
    virtual bool IsBitmapLoadedCanRaiseEx(TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif,
                                          bool bForceLoad) = 0;
    // Holds a bitmap or a surface.
    virtual bool IsBitmapLoaded() = 0;
    virtual bool IsBitmapSurfaceLoaded() = 0;
    // Each converts, on the main thread, from the other form when needed.
    virtual std::shared_ptr<IOrderBitmapSurface> BitmapSurface() = 0;
    virtual std::shared_ptr<IOrderBitmap2D> Bitmap() = 0;
    virtual void NotifUnregister(IOrderBitmapNotif* notif) = 0;
};

// Owns one surface.
class TOrderBitmapSurface final : public IOrderBitmapSurface
{
public:
    explicit TOrderBitmapSurface(std::unique_ptr<TBitmapSurface> data);
    ~TOrderBitmapSurface() override;
    int GetHeight() const override;
    int GetWidth() const override;
    qint64 BitmapByteWeight() const override;
    TBitmapSurface& Data() override { return *fData; }

private:
    std::unique_ptr<TBitmapSurface> fData;
};

// Owns one drawing bitmap, freed on the main thread.
class TOrderBitmap2D final : public IOrderBitmap2D
{
public:
    explicit TOrderBitmap2D(std::unique_ptr<TKZTbitmap> data);
    ~TOrderBitmap2D() override;
    int GetHeight() const override;
    int GetWidth() const override;
    qint64 BitmapByteWeight() const override;
    TKZTbitmap& Data() override { return *fData; }

private:
    std::unique_ptr<TKZTbitmap> fData;
};

// Frees the bitmap on the main thread (waiting for it) and clears the pointer.
void FreeAndNilSync(std::unique_ptr<TKZTbitmap>& bitmap);
