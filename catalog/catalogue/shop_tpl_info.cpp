#include "catalog/catalogue/shop_tpl_info.h"

#include "catalog/catalogue/catalogue_list_props.h"
#include "catalog/catalogue/catalogue_part_file.h"
#include "foundation/texts/exceptions.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/main_frame.h"

#include <algorithm>

LC_RTTI_IMPLEMENT(TShopTplInfo)
{
    using P = TShopTplInfo;
    b.Prop(
        "TemplatesVandrelArr",
        [](const P& p) { return CatalogueListProps::itemsOf<KZTtemplateVandrelFrameInfo>(p.fTemplatesVandrelList); },
        [](P& p, std::vector<std::unique_ptr<KZTtemplateVandrelFrameInfo>> v) {
            p.fDico.reset();
            p.fTemplatesVandrelList =
                CatalogueListProps::listOf<TOwnerList<KZTtemplateVandrelFrameInfo>>(std::move(v));
        });
    b.Field("TSprodTplInfo", &P::fTSprodTplInfo);
}

TShopTplInfo::TShopTplInfo(qint32 themeId, qint32 tplWidth, qint32 tplHeight, double ts)
    : fTSprodTplInfo(ts), fTemplatesVandrelList(std::make_unique<TOwnerList<KZTtemplateVandrelFrameInfo>>(true)),
      fThemeId(themeId), fTplSizeMin(std::min(tplWidth, tplHeight)), fTplSizeMax(std::max(tplWidth, tplHeight))
{
}

TShopTplInfo::~TShopTplInfo() = default;

void TShopTplInfo::XmlClassesRegister(TXMLSerializer& s)
{
    s.SetClassesOptions(TxsSpecialClassType{TxsSpecialClassTypes::scTonlyRegistered});
    s.ClassRegister<TShopTplInfo>(QStringLiteral("ShopTplInfo"));
    s.ClassRegister<KZTtemplateVandrelFrameInfo>(QStringLiteral("KZTtemplateVandrelFrameInfo"));
}

qint32 TShopTplInfo::ThemeIdFrom(const KZTtemplateVandrel2* tpl)
{
    if (!tpl)
        return -1;
    if (tpl->CalendrierMois())
        return -2;
    if (tpl->Type_() == 1)
        return -3;
    if (tpl->Type_() <= 0)
        throw Exception(QStringLiteral("TShopTplInfo.ThemeIdFrom: unexpected template type"));
    return tpl->Type_();
}

KZTtemplateVandrelFrameInfo* TShopTplInfo::findById(qint32 id)
{
    if (!fDico) {
        fDico = std::make_unique<QHash<qint32, KZTtemplateVandrelFrameInfo*>>();
        // The laboratory sends one text per template; of duplicates the first counts.
        for (KZTtemplateVandrelFrameInfo* info : *fTemplatesVandrelList)
            if (!fDico->contains(info->Id()))
                fDico->insert(info->Id(), info);
    }
    return fDico->value(id, nullptr);
}

QStringList TShopTplInfo::KZTtemplatesVandrelString() const
{
    QStringList out;
    for (const KZTtemplateVandrelFrameInfo* info : *fTemplatesVandrelList)
        out << info->info();
    return out;
}

void TShopTplInfo::SetKZTtemplatesVandrelString(const QStringList& texts)
{
    auto list = std::make_unique<TOwnerList<KZTtemplateVandrelFrameInfo>>(true);
    for (const QString& text : texts) {
        auto info = std::make_unique<KZTtemplateVandrelFrameInfo>();
        info->Setinfo(text);
        list->Add(std::move(info));
    }
    fDico.reset();
    fTemplatesVandrelList = std::move(list);
}

std::unique_ptr<TShopTplInfo> TShopTplInfo::TryLoadCreate(TConfigInfo* cfg, qint32 themeId, qint32 tplWidth,
                                                          qint32 tplHeight, double ts)
{
    std::unique_ptr<TShopTplInfo> info = CataloguePartFile::TryLoadCreate<TShopTplInfo>(
        QStringLiteral("TShopTplInfo"), cfg->GetShopTplInfoPath(themeId, tplWidth, tplHeight), ts,
        &TShopTplInfo::fTSprodTplInfo);
    if (info) {
        info->fThemeId = themeId;
        info->fTplSizeMin = std::min(tplWidth, tplHeight);
        info->fTplSizeMax = std::max(tplWidth, tplHeight);
    }
    return info;
}

std::unique_ptr<TShopTplInfo> TShopTplInfo::LoadOrFetch(IMainFrame* main, qint32 themeId, qint32 tplWidth,
                                                       qint32 tplHeight, double ts)
{
    TConfigInfo* cfg = main->Config();
    const qint32 mn = std::min(tplWidth, tplHeight), mx = std::max(tplWidth, tplHeight);
    std::unique_ptr<TShopTplInfo> info = TryLoadCreate(cfg, themeId, mn, mx, ts);
    if (info)
        return info;
    info = std::make_unique<TShopTplInfo>(themeId, mn, mx, ts);
    info->SetKZTtemplatesVandrelString(
        main->GetWebSvcWVX()->GetKZTtemplatesVandrelFrames(main->GetWebSvcAsker(), themeId, mn, mx));
    info->Save(cfg);
    return info;
}

void TShopTplInfo::Save(TConfigInfo* cfg)
{
    CataloguePartFile::Save(QStringLiteral("TShopTplInfo"), cfg->GetShopTplInfoPath(fThemeId, fTplSizeMin, fTplSizeMax),
                            *this);
}
