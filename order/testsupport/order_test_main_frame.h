#pragma once

#include "labservice/contract/records.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/images/image_use.h"
#include "order/order/print_order.h"
#include "order/pages/album_size.h"
#include "order/testsupport/blank_config_info.h"
#include "order/testsupport/stub_picture.h"
#include "testsupport/fake_main_frame.h"

#include <QSizeF>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

// The main window as the order model's tests see it, over the recording
// fake: its bitmap cache (declared first, so it goes last), a blank
// configuration with a temporary folder, an order, the shop (its resolution
// gives the printer pixels, reduced by the channel's rate), the channels,
// the not-found and too-big pictures, the catalogue lists, the full
// consumer, and public answer fields. Everything else answers as the fake.
class TOrderTestMainFrame : public TFakeMainFrame
{
public:
    // tempPath: the configuration's temporary folder; empty: one of its own.
    explicit TOrderTestMainFrame(const QString& tempPath = {})
    {
        if (tempPath.isEmpty())
            fOwnTemp = std::make_unique<QTemporaryDir>();
        fConfig.fTempPath = tempPath.isEmpty() ? fOwnTemp->path() : tempPath;
        fShop.SetResolutionDpi(100);
        SetConfig(&fConfig);
        SetPhotographer(&fShop);
        TCatalogue c;
        c.addressesDelivery = &addressesDelivery;
        c.channels = &fChannels;
        c.printProducts = &printProducts;
        c.mediaSaveProducts = &mediaSaveProducts;
        c.printPrices = &printPrices;
        c.printGroups = &printGroups;
        c.printSurfaces = &printSurfaces;
        c.templatePrices = &templatePrices;
        c.templatesVandrel = &templatesVandrel;
        c.templateProducts = &templateProducts;
        c.templateCalendars = &templateCalendars;
        c.albumProducts = &albumProducts;
        c.albumSize = &albumSizes;
        c.backgroundRange = &backgroundRanges;
        c.albumPrice = &albumPrices;
        c.materColor = &materColors;
        c.albumCover = &albumCovers;
        SetCatalogue(c);
    }
    ~TOrderTestMainFrame() override { BitmapCacheObject().ClearAll(); }

    TPrintOrder* GetOrder() override { return fOrderShown ? fOrderShown : &fOrder; }
    // The order GetOrder answers; null: the frame's own.
    void SetOrder(TPrintOrder* order) { fOrderShown = order; }
    TBlankConfigInfo& BlankConfig() { return fConfig; }
    Photographe2& Shop() { return fShop; }
    TChannelList& Channels() { return fChannels; }
    TOrderBitmapCache& Cache() { return BitmapCacheObject(); }
    TStubPicture& NotFound() { return fNotFound; }
    TStubPicture& TooBig() { return fTooBig; }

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

    // Not recorded: the drawing asks them on every build.
    std::shared_ptr<IOrderBitmap> BitmapCache(TImageSource* src, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        return BitmapCacheObject().Access(src, w, h, mode);
    }
    bool GetDebugMode() override { return DebugMode(); }
    bool Is2DrenderingReady() override { return renderingReady; }
    QString AppMemoryUsageStr() override { return QStringLiteral("mem"); }
    // At the shop's resolution, reduced by the channel's rate when the
    // channel is known; at least minPixels a side.
    QSizeF BitmapSizeMmToPixel(qint32 channelId, const QSizeF& mm, qint32* pdpi, bool) override
    {
        double dpi = fShop.ResolutionDpi();
        if (const Channel2* c = channelId > 0 ? fChannels.findById(channelId) : nullptr)
            dpi = dpi * c->TauxReduction() / 100;
        const int idpi = int(std::lround(dpi));
        if (pdpi)
            *pdpi = idpi;
        return QSizeF(std::max(minPixels, mm.width() / 25.4 * idpi), std::max(minPixels, mm.height() / 25.4 * idpi));
    }
    TImgRawMode ToTransferAsRowIfPossible(TOrderImageBase*, TImageWithEffects*, qint32& quality) override
    {
        if (rawQuality >= 0)
            quality = rawQuality;
        return rawMode;
    }
    bool FilesToCrypt() override { return filesToCrypt; }
    QStringList imageSupportedOnlyExtList() override { return imageExtensions; }
    QStringList imageSupportedAndMrkExtList() override { return imageExtensions; }
    TKZTdesign KZTdesign() override { return TKZTdesign(design); }
    TKVConnectionMode KVConnectionMode() override { return TKVConnectionMode(connectionMode); }
    QString GetWebSvcFrontPrintFormat() override { return frontPrintFormat; }
    QString BluetoothPath() override { return bluetoothPath; }
    Consommateur2* GetWebSvcConsumerFull() override { return &consumer; }
    TOrderImageBase* GetImgNotFound() override { return &fNotFound; }
    TOrderImageBase* GetImgTooBig() override { return &fTooBig; }
    TOrderImageBase* GetDropImgExample(float, float) override { return dropExample; }
    TOrderImageBase* GetCoverImage(qint32) override { return coverImage; }
    TOrderImageBase* GetBackgroundImg(TTemplateProduct*, TCustomizedPage*) override { return backgroundImg; }
    TOrderImageBase* GetCalImg(TTemplateProduct*, TCustomizedPage*) override { return calendarImg; }
    bool IsDirectPrintAvailable() override { return directPrintAvailable; }
    bool IsKioskCdBurningProductAvailable() override { return cdBurnerAvailable; }
    bool isAltPrintWorkflow() override { return altPrintWorkflow; }
    // Amounts as "<amount>" with the symbol " EUR"; packs as "<n>" with " P".
    QString priceToStr(TMoney price, bool seeSymbol) override
    {
        return price.ToString() + (seeSymbol ? QStringLiteral(" EUR") : QString());
    }
    QString pricePackToStr(qint32 price, bool seeSymbol) override
    {
        return QString::number(price) + (seeSymbol ? QStringLiteral(" P") : QString());
    }

    // Answers.
    std::atomic<bool> renderingReady{true};
    bool filesToCrypt = false;
    int design = 1;          // the kiosk design
    int connectionMode = 10; // online; 21 writes local order folders
    QString frontPrintFormat;
    QString bluetoothPath;  // where received pictures land
    TImgRawMode rawMode = irm_noop;
    // Handed back as the wanted compression quality; negative: left as asked.
    qint32 rawQuality = -1;
    double minPixels = 0;
    // The picture files the sources list, as "*.jpg" patterns.
    QStringList imageExtensions{QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"), QStringLiteral("*.nef"),
                                QStringLiteral("*.png")};
    // Pictures handed out; not owned.
    TOrderImageBase* dropExample = nullptr;
    TOrderImageBase* coverImage = nullptr;
    TOrderImageBase* backgroundImg = nullptr;
    TOrderImageBase* calendarImg = nullptr;
    bool directPrintAvailable = false;
    bool cdBurnerAvailable = false;
    bool altPrintWorkflow = false;

    // The catalogue the accessors hand out.
    TAdresseList addressesDelivery{true};
    TTirageList printProducts{true};
    TMediaSaveList mediaSaveProducts{true};
    TPrintTarifList printPrices;
    TProductGroupList printGroups{true};
    TProductGroupList printSurfaces{true};
    TPrintTarifList templatePrices;
    TTemplateVandrelList templatesVandrel{true};
    TTirageList templateProducts{true};
    TTemplateCalendarList templateCalendars{true};
    TPhotographerAlbumList albumProducts{true};
    TAlbumSizeList albumSizes{true};
    TBackgroundRangeList backgroundRanges{true};
    TAlbumPriceList albumPrices{true};
    TMaterColorList materColors{true};
    TAlbumCoverList albumCovers{true};
    Consommateur2 consumer;

private:
    std::unique_ptr<QTemporaryDir> fOwnTemp;
    TBlankConfigInfo fConfig;
    TPrintOrder fOrder{this};
    TPrintOrder* fOrderShown = nullptr;
    Photographe2 fShop;
    TChannelList fChannels{true};
    TStubPicture fNotFound{QStringLiteral("res:\\notfound.png")};
    TStubPicture fTooBig{QStringLiteral("res:\\toobig.png")};
};
