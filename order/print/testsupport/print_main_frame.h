#pragma once

#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/testsupport/picture_fixtures.h"
#include "order/order/print_order.h"
#include "testsupport/fake_main_frame.h"

// The main window as the station print sees it: the pictures' needs (the
// order, the shop's resolution, the bitmap cache, the temporary folder) and
// a ready renderer; and the consumer and shop of the lab order file.
class TPrintMainFrame final : public TFakeMainFrameBase
{
public:
    explicit TPrintMainFrame(const QString& tempPath) : fCache(this), fConfig(tempPath), fOrder(this)
    {
        fShop.SetResolutionDpi(100);
    }
    ~TPrintMainFrame() { fCache.ClearAll(); }

    TOrderImageBase* GetImgNotFound() override { return &fNotFound; }
    TOrderImageBase* GetImgTooBig() override { return &fNotFound; }
    TPrintOrder* GetOrder() override { return &fOrder; }
    TConfigInfo* Config() override { return &fConfig; }
    bool GetDebugMode() override { return false; }
    bool Is2DrenderingReady() override { return true; }
    QString AppMemoryUsageStr() override { return QStringLiteral("mem"); }
    Photographe2* GetWebSvcPhotographer() override { return &fShop; }
    TChannelList* GetWebSvcChannels() override { return &fChannels; }
    Consommateur2* GetWebSvcConsumerFull() override { return &consumer; }
    QSizeF BitmapSizeMmToPixel(qint32, const QSizeF& mm, qint32* pdpi, bool) override
    {
        if (pdpi)
            *pdpi = 100;
        return QSizeF(mm.width() / 25.4 * 100, mm.height() / 25.4 * 100);
    }
    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource* src, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        return fCache.Access(src, w, h, mode);
    }

    Photographe2& Shop() { return fShop; }
    Consommateur2 consumer;

private:
    // First in, last out: everything drawn through it goes before it.
    TOrderBitmapCache fCache;
    TTestConfig fConfig;
    TPrintOrder fOrder;
    Photographe2 fShop;
    TChannelList fChannels;
    TTestImage fNotFound{QStringLiteral("res:\\notfound.png")};
};
