#include "catalog/catalogue/shop_prod_tpl_info.h"

#include "catalog/catalogue/catalogue_list_props.h"
#include "catalog/catalogue/catalogue_part_file.h"
#include "order/workflow/template_catalog.h"
#include "catalog/shopinfo/shop_common_info.h"
#include "labservice/soap/wvx_lab_service.h"
#include "order/base/config_info.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/products/template_product.h"

#include <QDate>

using CatalogueListProps::itemsOf;
using CatalogueListProps::listOf;

namespace {

void logRam(const char* text) { LogDebugFmt(QString::fromLatin1(text), {TAppTools::AppMemoryUsageStr()}); }

void status(TCtrlScreenBase* ctrl, const char* text)
{
    if (ctrl)
        ctrl->status(QString::fromLatin1(text));
}

// Removes (and frees) every item the predicate turns down, over a snapshot;
// answers whether any went.
template <class L, class Keep>
bool removeUnless(L& list, Keep keep)
{
    bool removed = false;
    for (auto* item : list.ToArray())
        if (!keep(*item)) {
            list.Remove(item);
            removed = true;
        }
    return removed;
}

bool matchesOneSidedMonthly(Tirage2& product, qint32 width, qint32 height)
{
    return TTemplateSpec(&product).MatchSpec(width, height, false, true);
}

} // namespace

LC_RTTI_IMPLEMENT(TShopProdTplInfo)
{
    using P = TShopProdTplInfo;
    b.Prop(
        "Templates", [](const P& p) { return itemsOf<Tirage2>(p.fTemplateLst); },
        [](P& p, std::vector<std::unique_ptr<Tirage2>> v) { p.fTemplateLst = listOf<TTirageList>(std::move(v)); });
    b.Prop(
        "TemplateTarifs", [](const P& p) { return TShopCommonInfo::tarifToFlatArray(*p.fTemplateTarifLst); },
        [](P& p, std::vector<std::unique_ptr<Tarif2>> v) {
            p.fTemplateTarifLst = TShopCommonInfo::tarifFromFlatArray(std::move(v));
        });
    b.Prop(
        "TemplateVisuals", [](const P& p) { return itemsOf<ImageTirage2>(p.fTemplateVisualList); },
        [](P& p, std::vector<std::unique_ptr<ImageTirage2>> v) {
            p.fTemplateVisualList = listOf<TTirageVisualList>(std::move(v));
        });
    b.Prop(
        "KZTtemplatesVandrel", [](const P& p) { return itemsOf<KZTtemplateVandrel2>(p.fTemplatesVandrelList); },
        [](P& p, std::vector<std::unique_ptr<KZTtemplateVandrel2>> v) {
            p.fTemplatesVandrelList = listOf<TTemplateVandrelList>(std::move(v));
        });
    b.Prop(
        "Calendars", [](const P& p) { return itemsOf<TemplateCalendrier2>(p.fTplCalendarList); },
        [](P& p, std::vector<std::unique_ptr<TemplateCalendrier2>> v) {
            p.fTplCalendarList = listOf<TTemplateCalendarList>(std::move(v));
        });
    b.Field("TSprodTplInfo", &P::fTSprodTplInfo);
}

TShopProdTplInfo::TShopProdTplInfo()
    : fTemplateLst(std::make_unique<TTirageList>(true)), fTemplateTarifLst(std::make_unique<TPrintTarifList>()),
      fTemplateVisualList(std::make_unique<TTirageVisualList>(true)),
      fTemplatesVandrelList(std::make_unique<TTemplateVandrelList>(true)),
      fTplCalendarList(std::make_unique<TTemplateCalendarList>(true))
{
}

TShopProdTplInfo::~TShopProdTplInfo() = default;

void TShopProdTplInfo::XmlClassesRegister(TXMLSerializer& s)
{
    s.SetClassesOptions(TxsSpecialClassType{TxsSpecialClassTypes::scTonlyRegistered});
    s.ClassRegister<TShopProdTplInfo>(QStringLiteral("ShopProdTplInfo"));
    s.ClassRegister<Tirage2>(QStringLiteral("Print"));
    s.ClassRegister<Tarif2>(QStringLiteral("Price"));
    s.ClassRegister<ImageTirage2>(QStringLiteral("Visual"));
    s.ClassRegister<KZTtemplateVandrel2>(QStringLiteral("KZTtemplateVandrel"));
    s.ClassRegister<Vignette2>(QStringLiteral("Vignette"));
    s.ClassRegister<TemplateVandrelCadre2>(QStringLiteral("TemplateVandrelFrame"));
    s.ClassRegister<TemplateCalendrier2>(QStringLiteral("TemplateCalendar"));
    s.ClassRegister<TemplateCalendrierImage2>(QStringLiteral("TemplateCalendarImage"));
}

std::unique_ptr<TShopProdTplInfo> TShopProdTplInfo::TryLoadCreate(TConfigInfo* cfg, double ts)
{
    return CataloguePartFile::TryLoadCreate<TShopProdTplInfo>(QStringLiteral("TShopProdTplInfo"),
                                                              cfg->GetShopInfoProdTplPath(), ts,
                                                              &TShopProdTplInfo::fTSprodTplInfo);
}

void TShopProdTplInfo::Save(TConfigInfo* cfg)
{
    CataloguePartFile::Save(QStringLiteral("TShopProdTplInfo"), cfg->GetShopInfoProdTplPath(), *this);
}

bool TShopProdTplInfo::hasType(qint32 lo, qint32 hi) const
{
    if (!hasProducts())
        return false;
    for (const KZTtemplateVandrel2* t : *fTemplatesVandrelList)
        if (t->Type_() >= lo && t->Type_() <= hi)
            return true;
    return false;
}

void TShopProdTplInfo::TemplatesDisplayOrderMem()
{
    for (int i = 0; i < fTemplateLst->Count(); ++i)
        (*fTemplateLst)[i]->SetPositionAffichage(1000 + i);
}

void TShopProdTplInfo::TemplateClean(const TShopCommonInfo& commonInfo)
{
    commonInfo.tirageWithoutPriceOrChannelRemove(*fTemplateLst, *fTemplateTarifLst);
    TemplateDefinitionsClean();
}

void TShopProdTplInfo::TemplateDefinitionsClean()
{
    const TTemplateSpecList specs(*fTemplateLst, false);
    removeUnless(*fTemplatesVandrelList, [&](const KZTtemplateVandrel2& t) {
        if (!specs.containsSpec(t))
            return false;
        if (!t.CalendrierMois())
            return true;
        for (qint32 id : t.TemplateCalendrierIds())
            if (fTplCalendarList->findById(id))
                return true;
        return false;
    });
    removeUnless(*fTemplateVisualList,
                 [&](const ImageTirage2& v) { return fTemplateLst->findByVisualId(v.Id()) != nullptr; });
}

bool TShopProdTplInfo::CalendarImagesClean(TemplateCalendrier2& calendar, qint32 yearMin)
{
    qint32 dateMin = 0, dateMax = 0;
    TTemplatesInfo::TplCalDateRangeCalc(calendar.Images(), dateMin, dateMax, yearMin);
    ArrayOfTemplateCalendrierImage kept;
    for (auto& img : calendar.TakeImages()) {
        if (!img || img->Annee() < yearMin)
            continue;
        const qint32 date = TTemplatesInfo::TplCalDateCalc(img->Annee(), img->Mois());
        if (date >= dateMin && date <= dateMax)
            kept.push_back(std::move(img));
    }
    const bool fullYear = kept.size() > 11;
    calendar.SetImages(std::move(kept));
    return fullYear;
}

bool TShopProdTplInfo::calendarCleanPass(qint32 yearMin)
{
    bool changed = false;
    const TTemplateSpecList specs(*fTemplateLst, true);
    changed |= removeUnless(*fTplCalendarList, [&](TemplateCalendrier2& grid) {
        return specs.containsSpec(grid.LargeurPapier(), grid.HauteurPapier(), false, true) &&
               CalendarImagesClean(grid, yearMin);
    });
    changed |= removeUnless(*fTemplateLst, [&](Tirage2& product) {
        if (!product.TemplateCalendrierMois())
            return true;
        for (const TemplateCalendrier2* grid : *fTplCalendarList)
            if (matchesOneSidedMonthly(product, grid->LargeurPapier(), grid->HauteurPapier()))
                return true;
        return false;
    });
    changed |= removeUnless(*fTemplateLst, [&](Tirage2& product) {
        if (!product.TemplateCalendrierMois())
            return true;
        for (const KZTtemplateVandrel2* t : *fTemplatesVandrelList)
            if (matchesOneSidedMonthly(product, t->LargeurPapier(), t->HauteurPapier()))
                return true;
        return false;
    });
    return changed;
}

void TShopProdTplInfo::CalendarClean(qint32 currentYear)
{
    const qint32 yearMin = (currentYear > 0 ? currentYear : QDate::currentDate().year()) - 1;
    while (calendarCleanPass(yearMin))
        TemplateDefinitionsClean();
}

void TShopProdTplInfo::loadInfoFromWebSvc(IMainFrame* main, TShopCommonInfo* shopCommon, TCtrlScreenBase* ctrl,
                                          bool&)
{
    main->Config()->CleanShopTplInfoFiles();
    fTemplateLst->Clear();
    fTplCalendarList->Clear();
    fTemplatesVandrelList->Clear();
    fTemplateTarifLst->Clear();
    logRam("Connection: Loading templates products (ram: %s)");
    status(ctrl, "Loading templates...");
    const Consommateur2* consumer = shopCommon->Consumer();
    if (!consumer)
        throw Exception(QStringLiteral("TShopProdTplInfo.loadInfoFromWebSvc: no consumer"));
    fTemplateLst =
        listOf<TTirageList>(main->GetWebSvcWVX()->GetConsumerTemplates(main->GetWebSvcAsker(), consumer->Id()));
    if (!hasProducts())
        return;
    TemplatesDisplayOrderMem();
    ArrayOfint ids;
    bool monthly = false;
    for (const Tirage2* t : *fTemplateLst) {
        ids.append(t->Id());
        monthly = monthly || t->TemplateCalendrierMois();
    }
    logRam("Connection: Loading vandrel templates (ram: %s)");
    status(ctrl, "Loading Vandrel templates...");
    fTemplatesVandrelList =
        listOf<TTemplateVandrelList>(main->GetWebSvcWVX()->GetKZTtemplatesVandrelBase(main->GetWebSvcAsker()));
    logRam("Connection: Loading templates prices (ram: %s)");
    status(ctrl, "Loading templates prices...");
    fTemplateTarifLst = TShopCommonInfo::tarifFromFlatArray(TShopCommonInfo::tarifOfConsumerKind(
        main->GetWebSvcWVX()->GetPrintsTarifs(main->GetWebSvcAsker(), ids), *consumer));
    if (fTemplateTarifLst->Count() == 0)
        LogError(QStringLiteral("Connection: All templates without price"));
    if (monthly) {
        logRam("Connection: Loading templates calendars (ram: %s)");
        status(ctrl, "Loading calendars...");
        fTplCalendarList =
            listOf<TTemplateCalendarList>(main->GetWebSvcWVX()->GetTemplatesCalendrier(main->GetWebSvcAsker()));
        if (fTplCalendarList->IsEmpty())
            LogError(QStringLiteral("Connection: No calendar available"));
    }
    TemplateClean(*shopCommon);
    logRam("Connection: Templates products loaded (ram: %s)");
    if (monthly) {
        CalendarClean();
        if (fTplCalendarList->IsEmpty())
            LogError(QStringLiteral("Connection: All calendars removed"));
    }
    if (!hasProducts())
        LogError(QStringLiteral("Connection: All templates removed"));
}
