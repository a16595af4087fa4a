/*
 * Builds the catalogue part for prints and media saves from the laboratory service and exchanges
 * it with its cache file. A load fetches the products, numbers them, splits them into two lists by
 * runtime type, then fetches prices for their ids and removes what cannot be sold. Product and
 * surface groups are requested only if something remains. The cache side works through
 * CataloguePartFile, with fTSprodPrintInfo as the stamp and fDirty deciding whether Save writes.
 */
#include "catalog/catalogue/shop_prod_print_info.h"

#include "catalog/catalogue/catalogue_list_props.h"
#include "catalog/catalogue/catalogue_part_file.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"

using CatalogueListProps::itemsOf;
using CatalogueListProps::listOf;

namespace {

void logRam(const char* text) { LogDebugFmt(QString::fromLatin1(text), {TAppTools::AppMemoryUsageStr()}); }

// Does nothing without a control, so the load can run with no screen to report to.
void status(TCtrlScreenBase* ctrl, const char* text)
{
    if (ctrl)
        ctrl->status(QString::fromLatin1(text));
}

} // namespace

LC_RTTI_IMPLEMENT(TShopProdPrintInfo)
{
    using P = TShopProdPrintInfo;
    b.Prop(
        "Prints", [](const P& p) { return itemsOf<Tirage2>(p.fPrintLst); },
        [](P& p, std::vector<std::unique_ptr<Tirage2>> v) { p.fPrintLst = listOf<TTirageList>(std::move(v)); });
    b.Prop(
        "MediaSaves", [](const P& p) { return itemsOf<ProductMediaSave2>(p.fMediaSaveLst); },
        [](P& p, std::vector<std::unique_ptr<ProductMediaSave2>> v) {
            // This list is built straight from the vector, so the null filtering in listOf does
            // not apply here.
            p.fMediaSaveLst = std::make_unique<TMediaSaveList>(std::move(v));
        });
    // Prices are kept in their own structure and cross the serializer as a flat array; the two
    // TShopCommonInfo conversions must stay each other's counterpart. Unlike itemsOf, this getter
    // dereferences the list without a null check.
    b.Prop(
        "PrintTarifs", [](const P& p) { return TShopCommonInfo::tarifToFlatArray(*p.fPrintTarifLst); },
        [](P& p, std::vector<std::unique_ptr<Tarif2>> v) {
            p.fPrintTarifLst = TShopCommonInfo::tarifFromFlatArray(std::move(v));
        });
    b.Prop(
        "PrintVisuals", [](const P& p) { return itemsOf<ImageTirage2>(p.fPrintVisualList); },
        [](P& p, std::vector<std::unique_ptr<ImageTirage2>> v) {
            p.fPrintVisualList = listOf<TTirageVisualList>(std::move(v));
        });
    b.Prop(
        "ProductGroups", [](const P& p) { return itemsOf<GroupeProduitPhotographe2>(p.fProductGroupList); },
        [](P& p, std::vector<std::unique_ptr<GroupeProduitPhotographe2>> v) {
            p.fProductGroupList = listOf<TProductGroupList>(std::move(v));
        });
    b.Prop(
        "SurfaceGroups", [](const P& p) { return itemsOf<GroupeProduitPhotographe2>(p.fSurfaceGroupList); },
        [](P& p, std::vector<std::unique_ptr<GroupeProduitPhotographe2>> v) {
            p.fSurfaceGroupList = listOf<TProductGroupList>(std::move(v));
        });
    b.Field("TSprodPrintInfo", &P::fTSprodPrintInfo);
}

// All six lists are created here because the load and ProductClean dereference them unchecked.
TShopProdPrintInfo::TShopProdPrintInfo()
    : fPrintLst(std::make_unique<TTirageList>(true)), fMediaSaveLst(std::make_unique<TMediaSaveList>(true)),
      fPrintTarifLst(std::make_unique<TPrintTarifList>()), fPrintVisualList(std::make_unique<TTirageVisualList>(true)),
      fProductGroupList(std::make_unique<TProductGroupList>(true)),
      fSurfaceGroupList(std::make_unique<TProductGroupList>(true))
{
}

TShopProdPrintInfo::~TShopProdPrintInfo() = default;

void TShopProdPrintInfo::XmlClassesRegister(TXMLSerializer& s)
{
    s.SetClassesOptions(TxsSpecialClassType{TxsSpecialClassTypes::scTonlyRegistered});
    s.ClassRegister<TShopProdPrintInfo>(QStringLiteral("ShopProdPrintInfo"));
    s.ClassRegister<Tirage2>(QStringLiteral("Print"));
    s.ClassRegister<ProductMediaSave2>(QStringLiteral("MediaSave"));
    s.ClassRegister<Tarif2>(QStringLiteral("Price"));
    s.ClassRegister<ImageTirage2>(QStringLiteral("Visual"));
    s.ClassRegister<Vignette2>(QStringLiteral("Vignette"));
    // One registration serves both ProductGroups and SurfaceGroups, which hold the same element
    // type.
    s.ClassRegister<GroupeProduitPhotographe2>(QStringLiteral("PhotographerProductGroup"));
}

std::unique_ptr<TShopProdPrintInfo> TShopProdPrintInfo::TryLoadCreate(TConfigInfo* cfg, double ts)
{
    return CataloguePartFile::TryLoadCreate<TShopProdPrintInfo>(
        QStringLiteral("TShopProdPrintInfo"), cfg->GetShopInfoProdPrintPath(), ts, &TShopProdPrintInfo::fTSprodPrintInfo);
}

// Writes nothing for a part that is not dirty, such as one just returned by TryLoadCreate. The
// load leaves the stamp alone, so it must be set before saving.
void TShopProdPrintInfo::Save(TConfigInfo* cfg)
{
    CataloguePartFile::Save(QStringLiteral("TShopProdPrintInfo"), cfg->GetShopInfoProdPrintPath(), *this);
}

// Both product lists are checked against the same price list, so the prices have to be in place
// before this is called.
void TShopProdPrintInfo::ProductClean(const TShopCommonInfo& commonInfo)
{
    commonInfo.tirageWithoutPriceOrChannelRemove(*fPrintLst, *fPrintTarifLst);
    commonInfo.tirageWithoutPriceOrChannelRemove(*fMediaSaveLst, *fPrintTarifLst);
}

void TShopProdPrintInfo::ProductsDisplayOrderMem(const std::vector<Tirage2*>& arr)
{
    // Entries are dereferenced unchecked, so the caller must leave out nulls, as the load does.
    for (size_t i = 0; i < arr.size(); ++i)
        arr[i]->SetPositionAffichage(qint32(1000 + i));
}

void TShopProdPrintInfo::loadInfoFromWebSvc(IMainFrame* main, TShopCommonInfo* shopCommon, TCtrlScreenBase* ctrl)
{
    fPrintTarifLst->Clear();
    fPrintLst->Clear();
    fMediaSaveLst->Clear();
    fProductGroupList->Clear();
    fSurfaceGroupList->Clear();
    logRam("Connection: Loading print products (ram: %s)");
    status(ctrl, "Loading products...");
    const Consommateur2* consumer = shopCommon->Consumer();
    if (!consumer)
        throw Exception(QStringLiteral("TShopProdPrintInfo.loadInfoFromWebSvc: no consumer"));
    ArrayOfTirage products =
        main->GetWebSvcWVX()->GetConsumerPrintProducts(main->GetWebSvcAsker(), consumer->Id(), QStringLiteral("PM"));
    // An empty answer ends the load quietly, with the lists cleared above still empty and no error
    // logged.
    if (products.empty())
        return;
    // Borrowed pointers, still valid after the unique_ptrs are moved into the lists, but not once
    // ProductClean may have deleted products.
    std::vector<Tirage2*> received;
    ArrayOfint ids;
    for (const auto& p : products)
        if (p) {
            received.push_back(p.get());
            ids.append(p->Id());
        }
    // Numbering happens before the split, so positions run across both kinds. A print, a media
    // save and a print get 1000, 1001 and 1002, and the print list then holds 1000 and 1002.
    ProductsDisplayOrderMem(received);
    for (auto& p : products) {
        if (!p)
            continue;
        // The runtime type picks the list; the test has to come before the move, which leaves p
        // empty.
        if (dynamic_cast<ProductMediaSave2*>(p.get()))
            fMediaSaveLst->Add(std::move(p));
        else
            fPrintLst->Add(std::move(p));
    }
    logRam("Connection: Loading print prices (ram: %s)");
    status(ctrl, "Loading prints prices...");
    // The answer is first narrowed to the consumer's kind of price and then converted from the
    // flat array. The ids cover prints and media saves alike, so one request serves both.
    fPrintTarifLst = TShopCommonInfo::tarifFromFlatArray(TShopCommonInfo::tarifOfConsumerKind(
        main->GetWebSvcWVX()->GetPrintsTarifs(main->GetWebSvcAsker(), ids), *consumer));
    // Logged without stopping: the cleaning below still runs, and the check after it decides
    // whether the load goes on.
    if (fPrintTarifLst->Count() == 0)
        LogError(QStringLiteral("Connection: All prints without price"));
    ProductClean(*shopCommon);
    logRam("Connection: Print products loaded (ram: %s)");
    // Returning here leaves both group lists empty, as cleared at the start.
    if (!hasProducts()) {
        LogError(QStringLiteral("Connection: All prints removed"));
        return;
    }
    logRam("Connection: Loading print products groups and surfaces (ram: %s)");
    // The two group lists differ only in the requested type. Groups are looked up with
    // PhotographeId, while the products were looked up with the consumer's Id.
    auto groups = [&](GroupeProduitPhotographe_TypeGroupe type) {
        return listOf<TProductGroupList>(main->GetWebSvcWVX()->GetPhotographerProductGroups(
            main->GetWebSvcAsker(), consumer->PhotographeId(), type));
    };
    fProductGroupList = groups(GroupeProduitPhotographe_TypeGroupe::Tirages_Format);
    fSurfaceGroupList = groups(GroupeProduitPhotographe_TypeGroupe::Tirages_TypePapier);
    logRam("Connection: Print products info loaded (ram: %s)");
}
