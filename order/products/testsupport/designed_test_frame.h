#pragma once

#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/testsupport/order_test_main_frame.h"

#include <map>
#include <memory>
#include <vector>

// A cache entry that is already built.
class TReadyBitmap final : public IOrderBitmap
{
public:
    explicit TReadyBitmap(const QImage& image)
        : fBitmap(std::make_shared<TOrderBitmap2D>(std::make_unique<TKZTbitmap>(image)))
    {
    }
    bool IsBitmapLoaded(TThreadTaskQueueBase*, IOrderBitmapNotif*, bool) override { return true; }
    bool IsBitmapLoadedCanRaiseEx(TThreadTaskQueueBase*, IOrderBitmapNotif*, bool) override { return true; }
    bool IsBitmapLoaded() override { return true; }
    bool IsBitmapSurfaceLoaded() override { return false; }
    std::shared_ptr<IOrderBitmapSurface> BitmapSurface() override { return nullptr; }
    std::shared_ptr<IOrderBitmap2D> Bitmap() override { return fBitmap; }
    void NotifUnregister(IOrderBitmapNotif*) override {}

private:
    std::shared_ptr<TOrderBitmap2D> fBitmap;
};

// The main frame as the designed products see it: a consumer who pays at
// the shop, and a bitmap cache answering ready bitmaps per source (nothing
// for the others) that records what was asked of it.
class TDesignedTestFrame final : public TOrderTestMainFrame
{
public:
    struct TBitmapAsk {
        TImageSource* source;
        qint32 width, height;
        TOrderBitmapMode mode;
    };
    std::map<TImageSource*, std::shared_ptr<IOrderBitmap>> bitmaps;
    std::vector<TBitmapAsk> bitmapAsks;

    TDesignedTestFrame() { consumer.SetTypeTarif(Tarif_TypeTarif::EurosMagasin); }

    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource* src, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        bitmapAsks.push_back({src, w, h, mode});
        auto it = bitmaps.find(src);
        return it == bitmaps.end() ? nullptr : it->second;
    }
};
