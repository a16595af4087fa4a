#pragma once

#include "order/catalogue/catalogue_lists.h"
#include "order/catalogue/tarif_list.h"
#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <memory>
#include <mutex>

class IMainFrame;
class TConfigInfo;
class TCtrlScreenBase;
class TXMLSerializer;

// The first catalogue part: the account and the shop beyond their products
// (consumer, shop record, terms, the cached price list, logo and calibration
// picture, addresses, output channels, kiosk-use conditions). Kept in the
// scrambled part file "ShopInfoCommon.kvinf"; the shop information decides
// when it is read, fetched and saved.
class TShopCommonInfo : public TXMLSerializable
{
    LC_RTTI_CLASS(TShopCommonInfo, TXMLSerializable)
public:
    TShopCommonInfo();
    ~TShopCommonInfo() override;

    // The format version this program writes.
    static qint32 ExecVersion() { return 2; }

    // Fills the part from the laboratory, on a worker queue; ctrl, when
    // given, receives the progress texts.
    void loadInfoFromWebSvc(IMainFrame* main, TCtrlScreenBase* ctrl);
    // The stored part; none when the path is empty or there is no file.
    static std::unique_ptr<TShopCommonInfo> TryLoadCreate(TConfigInfo* cfg);
    // Writes the part when dirty; a failed write keeps it dirty.
    void Save(TConfigInfo* cfg);
    void SetDirty() { fDirty = true; }
    bool Dirty() const { return fDirty; }

    QString GetPhotographerPriceFilepath(TConfigInfo* cfg) const;
    float MaxBitmapSizeSupportedInMm(IMainFrame* main) const;

    // Removes the products that cannot be sold: no price, or no usable
    // output; those bound to the station itself unless this is a kiosk.
    void tirageWithoutPriceOrChannelRemove(TTirageList& tirageLst, const TPrintTarifList& tarifLst) const;
    static std::unique_ptr<TPrintTarifList> tarifFromFlatArray(ArrayOfTarif arr);
    // The prices of the consumer's kind (packs, shop or card money); all of
    // them for a consumer of no known kind. Prices of two kinds cannot be
    // compared, and the consumer pays in one.
    static ArrayOfTarif tarifOfConsumerKind(ArrayOfTarif arr, const Consommateur2& consumer);
    static std::vector<Tarif2*> tarifToFlatArray(TPrintTarifList& lst);

    // Serializer set-up of the part file.
    static void XmlClassesRegister(TXMLSerializer& s);

    Consommateur2* Consumer() const { return fConsumer.get(); }
    void SetConsumer(std::unique_ptr<Consommateur2> v) { fConsumer = std::move(v); }
    Photographe2* Photographer() const { return fPhotographer.get(); }
    void SetPhotographer(std::unique_ptr<Photographe2> v) { fPhotographer = std::move(v); }
    Monnaie2* Currency() const { return fPhotographer ? fPhotographer->PhotMonnaie() : nullptr; }

    QString fPhotographerCgu;
    QString fPhotographerCgv;
    QString fPhotographerPriceFilename;
    QString fPhotographerPriceMD5;
    QString fPhotographerLogoMD5;
    QString fPhotographerCalibMD5;
    double fTScommon = 0;
    qint32 fFileVersion = 0;

    Adresse2* AddressPhotographer() const { return fAddressPhotographer.get(); }
    void SetAddressPhotographer(std::unique_ptr<Adresse2> v) { fAddressPhotographer = std::move(v); }
    Adresse2* AddressHome() const { return fAddressHome.get(); }
    void SetAddressHome(std::unique_ptr<Adresse2> v) { fAddressHome = std::move(v); }
    Adresse2* AddressInvoice() const { return fAddressInvoice.get(); }
    void SetAddressInvoice(std::unique_ptr<Adresse2> v) { fAddressInvoice = std::move(v); }
    ConditionsKioskUse2* CondKioskUse() const { return fCondKioskUse.get(); }
    void SetCondKioskUse(std::unique_ptr<ConditionsKioskUse2> v) { fCondKioskUse = std::move(v); }

    TChannelList* ChannelList() const { return fChannelLst.get(); }
    void SetChannelList(std::unique_ptr<TChannelList> v) { fChannelLst = std::move(v); }
    TAdresseList* AddressesDeliveryList() const { return fAddressesDeliveryList.get(); }
    void SetAddressesDeliveryList(std::unique_ptr<TAdresseList> v) { fAddressesDeliveryList = std::move(v); }
    // A kiosk's pick-up shops are its delivery addresses.
    TAdresseList* AltShopAddressesList() const;
    void SetAltShopAddressesList(std::unique_ptr<TAdresseList> v) { fAltShopAddressesList = std::move(v); }

    // The account is a kiosk ('I', 'L' or 'O').
    bool isKioskConsumer() const;

private:
    friend class TRttiClassBuilder<TShopCommonInfo>;
    // The cached-file refresh by MD5 of the price list, logo and calibration picture.
    struct TCachedFile;
    void cachedFileRefresh(const TCachedFile& f, IMainFrame* main, TConfigInfo* cfg);
    void frontPrintCheck(const Photographe2* previous, const Photographe2& next, TConfigInfo* cfg) const;
    void loadAddresses(IMainFrame* main, TCtrlScreenBase* ctrl);

    // What the file holds: the records with their secrets sealed while a
    // save runs, else the records themselves.
    Consommateur2* consumerForFile() const { return fConsumerOut ? fConsumerOut.get() : fConsumer.get(); }
    Photographe2* photographerForFile() const
    {
        return fPhotographerOut ? fPhotographerOut.get() : fPhotographer.get();
    }

    bool fDirty = true;
    std::unique_ptr<Consommateur2> fConsumer;
    std::unique_ptr<Photographe2> fPhotographer;
    std::unique_ptr<TChannelList> fChannelLst;
    std::unique_ptr<TAdresseList> fAddressesDeliveryList;
    std::unique_ptr<TAdresseList> fAltShopAddressesList;
    std::unique_ptr<Adresse2> fAddressHome;
    std::unique_ptr<Adresse2> fAddressPhotographer;
    std::unique_ptr<Adresse2> fAddressInvoice;
    std::unique_ptr<ConditionsKioskUse2> fCondKioskUse;

    std::mutex fSaveLock;
    std::unique_ptr<Consommateur2> fConsumerOut;
    std::unique_ptr<Photographe2> fPhotographerOut;
};
