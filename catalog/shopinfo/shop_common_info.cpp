#include "catalog/shopinfo/shop_common_info.h"

#include "catalog/config/config.h"
#include "catalog/shopinfo/shop_secrets.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/app_tools.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "xml/serializer/xml_persistent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

template <class R, class L>
std::vector<R*> itemsOf(const std::unique_ptr<L>& list)
{
    return list ? list->ToArray() : std::vector<R*>();
}

template <class L, class R>
std::unique_ptr<L> listOf(std::vector<std::unique_ptr<R>> items)
{
    auto list = std::make_unique<L>(true);
    for (auto& item : items)
        if (item)
            list->Add(std::move(item));
    return list;
}

QString ram() { return TAppTools::AppMemoryUsageStr(); }

void logRam(const char* text) { LogDebugFmt(QString::fromLatin1(text), {ram()}); }

} // namespace

LC_RTTI_IMPLEMENT(TShopCommonInfo)
{
    b.Prop("Consumer", &TShopCommonInfo::consumerForFile, &TShopCommonInfo::SetConsumer);
    b.Prop("Photographer", &TShopCommonInfo::photographerForFile, &TShopCommonInfo::SetPhotographer);
    b.Field("PhotographerCgu", &TShopCommonInfo::fPhotographerCgu);
    b.Field("PhotographerCgv", &TShopCommonInfo::fPhotographerCgv);
    b.Field("PhotographerPriceFilename", &TShopCommonInfo::fPhotographerPriceFilename);
    b.Field("PhotographerPriceMD5", &TShopCommonInfo::fPhotographerPriceMD5);
    b.Prop("AddressPhotographer", &TShopCommonInfo::AddressPhotographer, &TShopCommonInfo::SetAddressPhotographer);
    b.Prop("AddressHome", &TShopCommonInfo::AddressHome, &TShopCommonInfo::SetAddressHome);
    b.Prop("AddressInvoice", &TShopCommonInfo::AddressInvoice, &TShopCommonInfo::SetAddressInvoice);
    b.Prop(
        "AddressesDelivery",
        [](const TShopCommonInfo& c) { return itemsOf<Adresse2>(c.fAddressesDeliveryList); },
        [](TShopCommonInfo& c, std::vector<std::unique_ptr<Adresse2>> v) {
            c.fAddressesDeliveryList = listOf<TAdresseList>(std::move(v));
        });
    b.Prop(
        "AltShopAddresses",
        [](const TShopCommonInfo& c) { return itemsOf<Adresse2>(c.fAltShopAddressesList); },
        [](TShopCommonInfo& c, std::vector<std::unique_ptr<Adresse2>> v) {
            c.fAltShopAddressesList = listOf<TAdresseList>(std::move(v));
        });
    b.Prop(
        "Channels", [](const TShopCommonInfo& c) { return itemsOf<Channel2>(c.fChannelLst); },
        [](TShopCommonInfo& c, std::vector<std::unique_ptr<Channel2>> v) {
            c.fChannelLst = listOf<TChannelList>(std::move(v));
        });
    b.Field("TScommon", &TShopCommonInfo::fTScommon);
    b.Prop("CondKioskUse", &TShopCommonInfo::CondKioskUse, &TShopCommonInfo::SetCondKioskUse);
    b.Field("PhotographerLogoMD5", &TShopCommonInfo::fPhotographerLogoMD5);
    b.Field("PhotographerCalibMD5", &TShopCommonInfo::fPhotographerCalibMD5);
    b.Field("FileVersion", &TShopCommonInfo::fFileVersion);
}

TShopCommonInfo::TShopCommonInfo()
    : fChannelLst(std::make_unique<TChannelList>(true)),
      fAddressesDeliveryList(std::make_unique<TAdresseList>(true)),
      fAltShopAddressesList(std::make_unique<TAdresseList>(true))
{
}

TShopCommonInfo::~TShopCommonInfo() = default;

void TShopCommonInfo::XmlClassesRegister(TXMLSerializer& s)
{
    s.SetClassesOptions(TxsSpecialClassType{TxsSpecialClassTypes::scTonlyRegistered});
    s.ClassRegister<TShopCommonInfo>(QStringLiteral("ShopCommonInfo"));
    s.ClassRegister<Photographe2>(QStringLiteral("Photographer"));
    s.ClassRegister<Consommateur2>(QStringLiteral("Consumer"));
    s.ClassRegister<Monnaie2>(QStringLiteral("Currency"));
    s.ClassRegister<Tarif2>(QStringLiteral("Price"));
    s.ClassRegister<Channel2>(QStringLiteral("Channel"));
    s.ClassRegister<Adresse2>(QStringLiteral("Address"));
    s.ClassRegister<ConditionsKioskUse2>(QStringLiteral("ConditionsKioskUse"));
    s.ClassRegister<PhotographeWebLink2>(QStringLiteral("PhotographerWebLink"));
}

bool TShopCommonInfo::isKioskConsumer() const
{
    if (!fConsumer)
        return false;
    const QChar mode(char16_t(fConsumer->BorneModeCommunication()));
    return mode == u'I' || mode == u'L' || mode == u'O';
}

TAdresseList* TShopCommonInfo::AltShopAddressesList() const
{
    return isKioskConsumer() ? fAddressesDeliveryList.get() : fAltShopAddressesList.get();
}

// ---- the part file

std::unique_ptr<TShopCommonInfo> TShopCommonInfo::TryLoadCreate(TConfigInfo* cfg)
{
    const QString path = cfg->GetShopInfoCommonPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    LogDebugFmt(QStringLiteral("TShopCommonInfo.TryLoadCreate: path= %s (ram: %s): START"), {path, ram()});
    TXMLSerializer s;
    XmlClassesRegister(s);
    s.LoadFromCryptedFile(path);
    LogDebugFmt(QStringLiteral("TShopCommonInfo.TryLoadCreate: path= %s (ram: %s): MID"), {path, ram()});
    auto info = std::make_unique<TShopCommonInfo>();
    s.LoadObject(*info);
    info->fDirty = false;
    const std::unique_ptr<TConfigSecrets> secrets = ShopSecretsOf(cfg);
    bool reseal = false;
    if (info->fConsumer)
        reseal = RecordSecretsFromCache(*info->fConsumer, secrets.get()) || reseal;
    if (info->fPhotographer)
        reseal = RecordSecretsFromCache(*info->fPhotographer, secrets.get()) || reseal;
    info->fDirty = reseal;
    LogDebugFmt(QStringLiteral("TShopCommonInfo.TryLoadCreate: path= %s (ram: %s): END"), {path, ram()});
    return info;
}

void TShopCommonInfo::Save(TConfigInfo* cfg)
{
    std::lock_guard g(fSaveLock);
    if (!fDirty)
        return;
    const QString path = cfg->GetShopInfoCommonPath();
    LogDebugFmt(QStringLiteral("TShopCommonInfo.Save: path= %s (ram: %s): START"), {path, ram()});
    const std::unique_ptr<TConfigSecrets> secrets = ShopSecretsOf(cfg);
    struct TOutClear {
        TShopCommonInfo& info;
        ~TOutClear()
        {
            info.fConsumerOut.reset();
            info.fPhotographerOut.reset();
        }
    } clear{*this};
    if (fConsumer)
        fConsumerOut = RecordCopyForCache(*fConsumer, secrets.get());
    if (fPhotographer)
        fPhotographerOut = RecordCopyForCache(*fPhotographer, secrets.get());
    XmlSaveIfDirty(*this, path, fDirty, TXMLFileForm{.scrambled = true, .setup = &XmlClassesRegister});
    LogDebugFmt(QStringLiteral("TShopCommonInfo.Save: path= %s (ram: %s): END"), {path, ram()});
}

QString TShopCommonInfo::GetPhotographerPriceFilepath(TConfigInfo* cfg) const
{
    if (fPhotographerPriceFilename.isEmpty() || !TConfig::IsPlainFileName(fPhotographerPriceFilename))
        return {};
    const QString path = cfg->CalcFilePricePath(fPhotographerPriceFilename);
    return QFileInfo(path).isFile() ? path : QString();
}

float TShopCommonInfo::MaxBitmapSizeSupportedInMm(IMainFrame* main) const
{
    const float mmPerPixel = float(double(fPhotographer ? fPhotographer->ResolutionDpi() : 0) / 25.4);
    return float(main->MaxBitmapSizeSupported()) / mmPerPixel;
}

// ---- the load from the laboratory

struct TShopCommonInfo::TCachedFile {
    std::function<std::unique_ptr<Vignette2>(const QString& md5)> call;
    std::function<QString(const QString& name)> path;
    QString TShopCommonInfo::*md5;
    bool priceList = false;
    QString errorText;
};

void TShopCommonInfo::cachedFileRefresh(const TCachedFile& f, IMainFrame*, TConfigInfo*)
{
    QString md5 = this->*f.md5;
    const QString localPath = f.path(fPhotographerPriceFilename);
    if (localPath.isEmpty() || !QFileInfo(localPath).isFile() || md5.isEmpty())
        md5 = QStringLiteral("DELETED");
    const std::unique_ptr<Vignette2> answer = f.call(md5);
    if (!answer)
        return;
    try {
        if (!answer->Image().isEmpty()) {
            this->*f.md5 = QString();
            QString target = localPath;
            if (f.priceList) {
                // A name of the laboratory's becomes a file name only as a plain name.
                if (!TConfig::IsPlainFileName(answer->Nom()))
                    throw Exception(QStringLiteral("file name refused: ") + answer->Nom());
                if (!localPath.isEmpty() && QFileInfo(localPath).isFile())
                    QFile::remove(localPath);
                fPhotographerPriceFilename.clear();
                target = f.path(answer->Nom());
            }
            TAppTools::WriteByteArrayToFile(answer->Image(), target);
            this->*f.md5 = answer->MD5();
            if (f.priceList)
                fPhotographerPriceFilename = answer->Nom();
        } else {
            this->*f.md5 = QString();
            if (f.priceList)
                fPhotographerPriceFilename.clear();
            if (localPath.isEmpty() || !QFile::remove(localPath))
                throw Exception(QStringLiteral("no local file to delete: ") + localPath);
        }
    } catch (const std::exception& ex) {
        LogError(f.errorText, ex);
        this->*f.md5 = QString();
    }
}

void TShopCommonInfo::frontPrintCheck(const Photographe2* previous, const Photographe2& next, TConfigInfo* cfg) const
{
    bool changed = true;
    if (previous) {
        LogDebug(QStringLiteral("Connection: Photographer previously saved"));
        using TGet = const QString& (Photographe2::*)() const;
        changed = false;
        for (TGet get : {TGet(&Photographe2::FrontPrintWithDateMD5), TGet(&Photographe2::FrontPrintWithDateTimeMD5),
                         TGet(&Photographe2::FrontPrintWithoutDateMD5)}) {
            const QString now = (next.*get)();
            if ((previous->*get)() != now || now == u"DELETED") {
                changed = true;
                break;
            }
        }
    } else {
        LogDebug(QStringLiteral("Connection: Photographer not previously saved"));
    }
    if (!changed) {
        LogDebug(QStringLiteral("Connection: Photographer front print pictures not changed"));
        return;
    }
    LogDebug(QStringLiteral("Connection: Photographer front print pictures has changed : delete them"));
    for (const QString& path :
         {cfg->CalcFrontPrintImgWithDate(), cfg->CalcFrontPrintImgWithDateTime(), cfg->CalcFrontPrintImgWithoutDate()}) {
        try {
            QFile::remove(path);
        } catch (...) {
        }
    }
}

void TShopCommonInfo::loadAddresses(IMainFrame* main, TCtrlScreenBase* ctrl)
{
    if (ctrl)
        ctrl->status(DefaultTexts().txLoadingAddresses.Text());
    const qint32 shopAddressId = fPhotographer->AdresseMagasinId();
    LogDebugFmt(QStringLiteral("Connection: Photographer address id:%d (ram: %s)"), {shopAddressId, ram()});
    if (shopAddressId < 1)
        SetAddressPhotographer(std::make_unique<Adresse2>());
    else
        SetAddressPhotographer(main->GetWebSvcWVX()->GetAddress(main->GetWebSvcAsker(), shopAddressId));
    SetAddressHome(main->GetWebSvcWVX()->GetAddress(main->GetWebSvcAsker(), fConsumer->AdresseCouranteId()));
    if (fConsumer->AdresseFacturationId() != 0)
        SetAddressInvoice(main->GetWebSvcWVX()->GetAddress(main->GetWebSvcAsker(), fConsumer->AdresseFacturationId()));
    else
        SetAddressInvoice(nullptr);
    fAddressesDeliveryList = listOf<TAdresseList>(
        main->GetWebSvcWVX()->GetConsumerShippingAddresses(main->GetWebSvcAsker(), fConsumer->Id()));
    if (isKioskConsumer())
        return;
    try {
        fAltShopAddressesList = listOf<TAdresseList>(main->GetWebSvcWVX()->GetAltReceiveAddressesForConsumersOfPhotographer(
            main->GetWebSvcAsker(), fPhotographer->Id()));
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("Connection: Loading alternative shop addresses error"), ex);
    }
}

void TShopCommonInfo::loadInfoFromWebSvc(IMainFrame* main, TCtrlScreenBase* ctrl)
{
    TConfigInfo* cfg = main->Config();
    auto lab = [main] { return main->GetWebSvcWVX(); };

    logRam("Connection: Loading consumer (ram: %s)");
    SetConsumer(lab()->GetConsumerByLogin(main->GetWebSvcAsker(), main->GetWebSvcAskerClearLogin()));
    if (!fConsumer)
        throw EUser(nullptr, DefaultTexts().txLoginInvalid);
    const qint32 shopId = fConsumer->PhotographeId();

    logRam("Connection: Loading photographer (ram: %s)");
    std::unique_ptr<Photographe2> shop = lab()->GetPhotographerById(main->GetWebSvcAsker(), shopId);
    if (!shop)
        throw EUser(nullptr, DefaultTexts().txPhotographerInvalid);
    frontPrintCheck(fPhotographer.get(), *shop, cfg);
    SetPhotographer(std::move(shop));
    if (!Currency())
        throw EUser(nullptr, DefaultTexts().txCurrencyInvalid);

    fPhotographerCgu = lab()->GetConditionsGeneralesById(main->GetWebSvcAsker(), shopId);
    fPhotographerCgv = lab()->GetConditionsVenteById(main->GetWebSvcAsker(), shopId);

    cachedFileRefresh({[&](const QString& md5) { return lab()->GetPhotographerPriceList(main->GetWebSvcAsker(), shopId, md5); },
                       [cfg](const QString& name) {
                           return TConfig::IsPlainFileName(name) ? cfg->CalcFilePricePath(name) : QString();
                       },
                       &TShopCommonInfo::fPhotographerPriceMD5, true, QStringLiteral("Connection: Loading price file error")},
                      main, cfg);
    cachedFileRefresh({[&](const QString& md5) { return lab()->GetPhotographerLogo(main->GetWebSvcAsker(), shopId, md5); },
                       [cfg](const QString&) { return cfg->CalcLogoPath(); }, &TShopCommonInfo::fPhotographerLogoMD5,
                       false, QStringLiteral("Connection: Loading photographer logo error")},
                      main, cfg);
    if (main->isCalibrationEnabledForDevice()) {
        auto call = [&](const QString& md5) -> std::unique_ptr<Vignette2> {
            try {
                return lab()->GetPhotographerCalibration(main->GetWebSvcAsker(), shopId, md5);
            } catch (const std::exception& ex) {
                LogError(QStringLiteral("Connection: Loading photographer calibration error / websvc entry point missing ?"),
                         ex);
                fPhotographerCalibMD5.clear();
                return nullptr;
            }
        };
        cachedFileRefresh({call, [cfg](const QString&) { return cfg->CalcCalibrationPath(); },
                           &TShopCommonInfo::fPhotographerCalibMD5, false,
                           QStringLiteral("Connection: Loading photographer calibration error")},
                          main, cfg);
    }

    loadAddresses(main, ctrl);

    if (ctrl)
        ctrl->status(DefaultTexts().txLoadingChannels.Text());
    logRam("Connection: Loading channels (ram: %s)");
    fChannelLst = listOf<TChannelList>(lab()->GetChannels(main->GetWebSvcAsker(), shopId));
    if (fChannelLst->IsEmpty())
        throw EUser(nullptr, DefaultTexts().txNoChannelAvailable);

    SetCondKioskUse(nullptr);
    if (!isKioskConsumer())
        return;
    logRam("Connection: Loading kiosk use conditions (ram: %s)");
    try {
        SetCondKioskUse(lab()->GetConditionsKioskUse(main->GetWebSvcAsker(), shopId));
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("Connection: Loading kiosk use conditions error"), ex);
    }
}

// ---- shared by the product parts

void TShopCommonInfo::tirageWithoutPriceOrChannelRemove(TTirageList& tirageLst, const TPrintTarifList& tarifLst) const
{
    int i = 0;
    while (i < tirageLst.Count()) {
        Tirage2* t = tirageLst[i];
        const auto* media = dynamic_cast<const ProductMediaSave2*>(t);
        if (!tarifLst.TryGetValue(t->Id())) {
            LogInfoFmt(QStringLiteral("shop info: print/tpl id %d without prices -> removed"), {t->Id()});
            tirageLst.Delete(i);
            continue;
        }
        const bool channelKnown = t->Channel() == 0 || (fChannelLst && fChannelLst->findById(t->Channel()));
        const bool hasOutput = t->Channel() != 0 || t->ImprimanteBorneId() != 0 || media;
        if (!channelKnown || !hasOutput) {
            LogInfoFmt(QStringLiteral("shop info: print/tpl id %d without channel -> removed"), {t->Id()});
            tirageLst.Delete(i);
            continue;
        }
        const bool onStation = media ? media->DirectBurn() : t->ImprimanteBorneId() != 0;
        if (onStation && !isKioskConsumer()) {
            tirageLst.Delete(i);
            continue;
        }
        ++i;
    }
}

ArrayOfTarif TShopCommonInfo::tarifOfConsumerKind(ArrayOfTarif arr, const Consommateur2& consumer)
{
    const Tarif_TypeTarif kind = consumer.TypeTarif();
    if (kind != Tarif_TypeTarif::Packs && kind != Tarif_TypeTarif::EurosMagasin && kind != Tarif_TypeTarif::EurosCB)
        return arr;
    ArrayOfTarif kept;
    for (auto& tarif : arr)
        if (tarif && tarif->TypeDeTarif() == kind)
            kept.push_back(std::move(tarif));
    return kept;
}

std::unique_ptr<TPrintTarifList> TShopCommonInfo::tarifFromFlatArray(ArrayOfTarif arr)
{
    auto out = std::make_unique<TPrintTarifList>();
    for (auto& tarif : arr) {
        if (!tarif)
            continue;
        TTarifList* list = out->TryGetValue(tarif->TirageId());
        if (!list) {
            auto made = std::make_unique<TTarifList>(true);
            list = made.get();
            out->Add(tarif->TirageId(), std::move(made));
        }
        list->Add(std::move(tarif));
    }
    return out;
}

std::vector<Tarif2*> TShopCommonInfo::tarifToFlatArray(TPrintTarifList& lst)
{
    auto flat = std::make_shared<std::vector<Tarif2*>>();
    for (qint32 key : lst.Keys())
        for (Tarif2* t : *lst.Items(key))
            flat->push_back(t);
    lst.TmpArr = flat;
    return *flat;
}
