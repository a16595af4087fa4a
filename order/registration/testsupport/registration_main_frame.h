#pragma once

#include "labservice/contract/records.h"
#include "labservice/soap/wvx_lab_client.h"
#include "labservice/soap/wvx_lab_proxy.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "order/images/testsupport/picture_fixtures.h"
#include "order/order/print_order.h"
#include "testsupport/fake_main_frame.h"

#include <memory>

// A picture of the customer's, or of the photographer's gallery.
class TRegistrationPicture final : public TOrderImagePhysicalFile
{
public:
    TRegistrationPicture(QString id, QString path, bool gallery)
        : fId(std::move(id)), fPath(std::move(path)), fGallery(gallery)
    {
        fSize = QSizeF(QImageReader(fPath).size());
    }

    QString GetImageID() const override { return fId; }
    QSizeF GetImageSize() const override { return fSize; }
    QDateTime GetImageDate() const override { return {}; }
    std::optional<TSimplifiedExifData> GetExifData() const override { return std::nullopt; }
    bool hasExifDate() const override { return false; }
    QString GetPhysicalPath() const override { return fPath; }
    bool GetIsImageTessarine() const override { return fGallery; }
    void SortAndDesignInfoPreLoad() override {}
    void LoadBitmap(TBitmapSurface& surface, qint32 w, qint32 h, TOrderBitmapMode mode) override
    {
        QImage img(fPath);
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

private:
    QString fId;
    QString fPath;
    bool fGallery;
    QSizeF fSize;
};

// The web-service queue's main frame as the registration sees it: the
// laboratory proxy (pointed at a simulator), the requester, the full
// consumer, the shop, the account's delivery addresses, the connection
// mode, and what rendering the transfer files needs.
class TRegistrationMainFrame final : public TFakeMainFrameBase
{
public:
    TRegistrationMainFrame(const QString& tempPath, const QString& serviceUrl, const QString& login,
                           const QString& password)
        : fCache(this), fConfig(tempPath), fOrder(this), fProxy(std::make_shared<TWVXLabServiceProxy>())
    {
        fShop.SetResolutionDpi(100);
        fProxy->SetUrl(serviceUrl);
        fProxy->SetTimeouts(5000, 5000);
        fAsker = WVXLabAsker(login, password, QStringLiteral("4.2.0.17"));
    }
    ~TRegistrationMainFrame() { fCache.ClearAll(); }

    std::shared_ptr<IWVXLabService> GetWebSvcWVX() override { return fProxy; }
    Demandeur2* GetWebSvcAsker() override { return fAsker.get(); }
    Photographe2* GetWebSvcPhotographer() override { return &fShop; }
    Consommateur2* GetWebSvcConsumerFull() override { return &consumer; }
    TAdresseList* GetWebSvcAddressesDelivery() override { return &delivery; }
    TKVConnectionMode KVConnectionMode() override { return TKVConnectionMode(connectionMode); }
    bool FilesToCrypt() override { return filesToCrypt; }
    // The pictures go out as they are: no rendering needed for their files.
    TImgRawMode ToTransferAsRowIfPossible(TOrderImageBase*, TImageWithEffects*, qint32&) override
    {
        return irm_rawKeepFmt;
    }
    QString GetWebSvcFrontPrintFormat() override { return QStringLiteral("DD/MM/YY"); }

    TOrderImageBase* GetImgNotFound() override { return &fNotFound; }
    TOrderImageBase* GetImgTooBig() override { return &fNotFound; }
    TPrintOrder* GetOrder() override { return &fOrder; }
    TConfigInfo* Config() override { return &fConfig; }
    bool GetDebugMode() override { return debugMode; }
    bool Is2DrenderingReady() override { return true; }
    QString AppMemoryUsageStr() override { return QStringLiteral("mem"); }
    TChannelList* GetWebSvcChannels() override { return &fChannels; }
    TPrintTarifList* GetWebSvcPrintPrices() override { return &printPrices; }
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

    // Amounts stay as computed.
    TMoney priceRound(TMoney price) override { return price; }
    void priceRound(TProductPrice&) override {}
    TMoney priceTaxRound(TMoney price) override { return price; }

    Photographe2& Shop() { return fShop; }

    Consommateur2 consumer;
    TAdresseList delivery;
    TPrintTarifList printPrices;
    int connectionMode = 10;
    bool filesToCrypt = false;
    bool debugMode = false;

private:
    // First in, last out: everything drawn through it goes before it.
    TOrderBitmapCache fCache;
    TTestConfig fConfig;
    TPrintOrder fOrder;
    Photographe2 fShop;
    TChannelList fChannels;
    TTestImage fNotFound{QStringLiteral("res:\\notfound.png")};
    std::shared_ptr<TWVXLabServiceProxy> fProxy;
    std::unique_ptr<Demandeur2> fAsker;
};
