#pragma once

#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/pages/album_size.h"
#include "testsupport/fake_main_frame.h"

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

// The main frame as the designed products see it: the catalogue lists they
// look up, the consumer's price kind, price rounding to cents, and the
// placeholder pictures. Everything else answers the fake base's defaults.
class TDesignedTestFrame final : public TFakeMainFrameBase
{
public:
    TPhotographerAlbumList albums{true};
    TAlbumSizeList albumSizes{true};
    TBackgroundRangeList backgroundRanges{true};
    TAlbumPriceList albumPrices{true};
    TMaterColorList materials{true};
    TTirageList templateProducts{true};
    TTemplateCalendarList templateCalendars{true};
    TTemplateVandrelList templatesVandrel{true};
    TPrintTarifList templatePrices;
    Consommateur2 consumer;
    // Pictures the frame hands out; the test owns them.
    TOrderImageBase* dropExample = nullptr;
    TOrderImageBase* notFound = nullptr;
    TOrderImageBase* coverImage = nullptr;

    // What the bitmap cache answers per source (nothing for the others), and
    // what was asked of it.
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

    TPhotographerAlbumList* GetWebSvcAlbumProducts() override { return &albums; }
    TAlbumSizeList* GetWebSvcAlbumSize() override { return &albumSizes; }
    TBackgroundRangeList* GetWebSvcBackgroundRange() override { return &backgroundRanges; }
    TAlbumPriceList* GetWebSvcAlbumPrice() override { return &albumPrices; }
    TMaterColorList* GetWebSvcMaterColor() override { return &materials; }
    TTirageList* GetWebSvcTemplateProducts() override { return &templateProducts; }
    TTemplateCalendarList* GetWebSvcTemplateCalendars() override { return &templateCalendars; }
    TTemplateVandrelList* GetWebSvcTemplatesVandrel() override { return &templatesVandrel; }
    TPrintTarifList* GetWebSvcTemplatePrices() override { return &templatePrices; }
    Consommateur2* GetWebSvcConsumerFull() override { return &consumer; }
    void priceRound(TProductPrice& price) override
    {
        if (price.priceType == Tarif_TypeTarif::Packs)
            price.price = price.price.Rounded(0, TMoneyRounding::HalfAwayFromZero);
        else
            price.price = price.price.Rounded(2, TMoneyRounding::HalfAwayFromZero);
    }
    TOrderImageBase* GetDropImgExample(float, float) override { return dropExample; }
    TOrderImageBase* GetImgNotFound() override { return notFound; }
    TOrderImageBase* GetCoverImage(qint32) override { return coverImage; }
};
