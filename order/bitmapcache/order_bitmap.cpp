/*
 * Wraps the two pixel forms of a cache entry and reads size and weight from the object held, which
 * must not be null. The drawing form is destroyed through FreeAndNilSync, so its last owner may
 * let go on any thread.
 */
#include "order/bitmapcache/order_bitmap.h"

#include "foundation/tasks/main_thread.h"
#include "platform/graphics/bitmap.h"

TOrderBitmapSurface::TOrderBitmapSurface(std::unique_ptr<TBitmapSurface> data) : fData(std::move(data)) {}
TOrderBitmapSurface::~TOrderBitmapSurface() = default;
int TOrderBitmapSurface::GetHeight() const { return fData->Height(); }
int TOrderBitmapSurface::GetWidth() const { return fData->Width(); }

qint64 TOrderBitmapSurface::BitmapByteWeight() const
{
    // Whole rows count, padding included: a pitch of 400 bytes over 100 rows adds 40000 to the two
    // object sizes.
    return qint64(sizeof(*this)) + qint64(sizeof(TBitmapSurface)) + qint64(fData->Pitch()) * fData->Height();
}

TOrderBitmap2D::TOrderBitmap2D(std::unique_ptr<TKZTbitmap> data) : fData(std::move(data)) {}
TOrderBitmap2D::~TOrderBitmap2D() { FreeAndNilSync(fData); }
int TOrderBitmap2D::GetHeight() const { return fData->Height(); }
int TOrderBitmap2D::GetWidth() const { return fData->Width(); }

qint64 TOrderBitmap2D::BitmapByteWeight() const
{
    return qint64(sizeof(*this)) + qint64(sizeof(TKZTbitmap)) + qint64(fData->Image().bytesPerLine()) * fData->Height();
}

void FreeAndNilSync(std::unique_ptr<TKZTbitmap>& bitmap)
{
    if (!bitmap)
        return;
    if (TMainThread::IsMainThread())
        bitmap.reset();
    else
        TMainThread::Synchronize([&bitmap] { bitmap.reset(); });
}
