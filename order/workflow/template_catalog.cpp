/*
 * Wraps the catalogue's background and calendar records together with their vignettes, and answers
 * which of them fit a given print, type, language or counterpart. The wrappers are made on first
 * demand and owned by the catalogue object; the global and filtered lists only point to them. Each
 * filtered query keeps its last answer along with the arguments that produced it, and repeats it
 * while they stay the same. Static functions then turn chosen wrappers into the pages of a
 * template product. Months are handled as one running number, year * 12 + month - 1.
 */
#include "order/workflow/template_catalog.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "order/base/ctrl_screen_base.h"
#include "order/catalogue/catalogue_lists.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/pages/customized_page.h"
#include "order/products/template_product.h"
#include "order/workflow/card_workflow_data.h"

#include <algorithm>
#include <set>

namespace {

// One maker serves the whole process. It starts empty, and `MakeVignette` then returns null.
TCatalogueVignetteMaker& vignetteMaker()
{
    static TCatalogueVignetteMaker maker;
    return maker;
}

// Type 1 covers both monthly and annual calendars; this flag separates them. Queries and type
// lists write the two halves as -2 and -3.
bool tplMonthly(const KZTtemplateVandrel2& tpl)
{
    return tpl.Type_() == 1 && tpl.CalendrierMois();
}

// An empty `lang` means no language filter, and a template without a code fits every language.
// `lang` must already be lower case, as `langOf` delivers it, because only the template's code is
// lowered here.
bool tplLangOk(const KZTtemplateVandrel2& tpl, const QString& lang)
{
    return lang.isEmpty() || tpl.CodeLangue().isEmpty() || tpl.CodeLangue().toLower() == lang;
}

bool calLangOk(const TemplateCalendrier2& cal, const QString& lang)
{
    if (lang.isEmpty() || cal.CodeLangue().isEmpty())
        return true;
    const QString code = cal.CodeLangue().toLower();
    // The code "xx" marks a calendar that fits every language, which backgrounds do not have.
    return code == QLatin1String("xx") || code == lang;
}

bool tplAcceptsCal(const KZTtemplateVandrel2& tpl, const TemplateCalendrier2& cal)
{
    return tpl.TemplateCalendrierIds().contains(cal.Id());
}

bool tplForPrintAndTheme(const KZTtemplateVandrel2& tpl, const Tirage2* print, qint32 theme, const QString& lang)
{
    if (!tplLangOk(tpl, lang))
        return false;
    // Theme -1 takes every type, -2 only monthly and -3 only annual templates; other values must
    // equal the type. A plain 1 would therefore take both calendar halves.
    if (theme != -1 && theme != tpl.Type_() && !(theme == -2 && tplMonthly(tpl)) &&
        !(theme == -3 && tpl.Type_() == 1 && !tpl.CalendrierMois()))
        return false;
    if (!print)
        return true;
    // Sides are compared as shorter and longer, so a 10 x 15 print accepts a 15 x 10 paper.
    const qint32 pmin = std::min(print->TemplateLargeur(), print->TemplateHauteur());
    const qint32 pmax = std::max(print->TemplateLargeur(), print->TemplateHauteur());
    if (std::min(tpl.LargeurPapier(), tpl.HauteurPapier()) != pmin ||
        std::max(tpl.LargeurPapier(), tpl.HauteurPapier()) != pmax)
        return false;
    return !print->TemplateRectoVerso() || tpl.VersoSDid() > 0;
}

} // namespace

// --- wrappers ----------------------------------------------------------------

TTemplateVandrelData::TTemplateVandrelData(IMainFrame* main, KZTtemplateVandrel2* tpl) : fMain(main), fTplVandrel(tpl)
{
    // A wrapper without a template is allowed: it has no images and its key is 0. The filters skip
    // such wrappers.
    if (!tpl)
        return;
    fImgRecto = TTemplatesInfo::MakeVignette(main, tpl->RectoSDid(), true);
    if (tpl->VersoSDid() != 0)
        fImgVerso = TTemplatesInfo::MakeVignette(main, tpl->VersoSDid(), true);
}

TTemplateVandrelData::~TTemplateVandrelData() = default;

qint32 TTemplateVandrelData::key() const
{
    return fTplVandrel ? fTplVandrel->Id() : 0;
}

KZTtemplateVandrelFrameInfo* TTemplateVandrelData::TplVandrelInfo() const
{
    // Asked again on each call and not kept here, so a template that was not ready before can
    // succeed later.
    KZTtemplateVandrelFrameInfo* info = fMain->GetWebSvcTemplateVandrelInfo(fTplVandrel);
    if (!info)
        throw ETaskNotReady(QStringLiteral("Template info not ready"));
    return info;
}

bool TTemplateVandrelData::isReady() const
{
    // Only the not-ready exception means false; other errors pass through to the caller.
    try {
        TplVandrelInfo();
        return true;
    } catch (const ETaskNotReady&) {
        return false;
    }
}

TTemplateCalendarImage::TTemplateCalendarImage(IMainFrame* main, TemplateCalendrierImage2* img)
    : fTemplateCalendarImage(img)
{
    if (img && img->PictIdSD())
        fImgMonth = TTemplatesInfo::MakeVignette(main, img->PictIdSD()->VignetteId(), false);
}

TTemplateCalendarImage::~TTemplateCalendarImage() = default;

TTemplateCalendar::TTemplateCalendar(IMainFrame* main, TemplateCalendrier2* cal)
    : fTemplateCalendar(cal), fTemplateCalendarImagesList(TArcList<TTemplateCalendarImage*>::Create())
{
    if (!cal)
        return;
    if (cal->VisuelImage())
        fImgCalendar = TTemplatesInfo::MakeVignette(main, cal->VisuelImage()->VignetteId(), false);
    for (const auto& img : cal->Images()) {
        // Skipping null records here is what lets `getImgForDate` use each wrapper's record
        // unchecked.
        if (!img)
            continue;
        fImages.push_back(std::make_unique<TTemplateCalendarImage>(main, img.get()));
        fTemplateCalendarImagesList->Add(fImages.back().get());
    }
    // The year limit of 0 does not hold back old years, so an image dated outside 2000 to 2100, or
    // with a month outside 1 to 12, makes this constructor raise.
    TTemplatesInfo::TplCalDateRangeCalc(cal->Images(), fDateMin, fDateMax, 0);
}

TTemplateCalendar::~TTemplateCalendar() = default;

TOrderImageBase* TTemplateCalendar::getImgForDate(qint32 date) const
{
    // Reverses `TplCalDateCalc`: 24290 / 12 gives 2024, and 24290 - 24288 + 1 gives month 3, March
    // 2024.
    const qint32 year = date / 12, month = date - year * 12 + 1;
    for (const auto& img : fImages) {
        const TemplateCalendrierImage2* rec = img->TemplateCalendarImage();
        if (rec->Annee() == year && rec->Mois() == month)
            return img->ImgMonth();
    }
    return nullptr;
}

// --- TTemplatesInfo ------------------------------------------------------------

TTemplatesInfo::TTemplatesInfo(IMainFrame* main) : TWorkflowData(main) {}

// The filtered lists only refer to the wrappers, which go with the object.
TTemplatesInfo::~TTemplatesInfo() = default;

void TTemplatesInfo::SetVignetteMaker(TCatalogueVignetteMaker maker)
{
    // Affects vignettes made from now on; wrappers that already exist keep the images they have.
    vignetteMaker() = std::move(maker);
}

std::unique_ptr<TOrderImageBase> TTemplatesInfo::MakeVignette(IMainFrame* main, qint32 vignetteId, bool background)
{
    const TCatalogueVignetteMaker& maker = vignetteMaker();
    return maker ? maker(main, vignetteId, background) : nullptr;
}

const std::shared_ptr<TTemplateVandrelDataList>& TTemplatesInfo::TplBackgroundGlobalList()
{
    // A null answer from the main frame still stores an empty list, so the test for null here
    // means "not built yet", not "nothing found".
    if (!fTplBackgroundGlobalList) {
        auto list = TArcList<TTemplateVandrelData*>::Create();
        if (TTemplateVandrelList* tpls = fMain->GetWebSvcTemplatesVandrel())
            for (KZTtemplateVandrel2* tpl : *tpls) {
                fBackgrounds.push_back(std::make_unique<TTemplateVandrelData>(fMain, tpl));
                list->Add(fBackgrounds.back().get());
            }
        fTplBackgroundGlobalList = std::move(list);
    }
    return fTplBackgroundGlobalList;
}

const std::shared_ptr<TTemplateCalendarArcList>& TTemplatesInfo::TplCalendarGlobalList()
{
    if (!fTplCalendarGlobalList) {
        auto list = TArcList<TTemplateCalendar*>::Create();
        if (TTemplateCalendarList* cals = fMain->GetWebSvcTemplateCalendars())
            for (TemplateCalendrier2* cal : *cals) {
                fCalendars.push_back(std::make_unique<TTemplateCalendar>(fMain, cal));
                list->Add(fCalendars.back().get());
            }
        fTplCalendarGlobalList = std::move(list);
    }
    return fTplCalendarGlobalList;
}

QString TTemplatesInfo::langOf(bool bAllLang) const
{
    // Lower case is required by the language checks, and it also makes the stored query keys
    // comparable.
    return bAllLang ? QString() : fMain->Lang().toLower();
}

void TTemplatesInfo::dropBackgroundQuery()
{
    fTplBackgroundFilteredList.reset();
    fTplBackgroundFilteredListPrint = nullptr;
    fTplBackgroundFilteredListType = 0;
    fTplBackgroundFilteredListLang.clear();
}

bool TTemplatesInfo::filterCalBackgroundByLang(TTemplateVandrelData* tplBg, const QString& lang)
{
    if (!tplBg || !tplBg->TplVandrel())
        return false;
    // A monthly background is worth offering only if at least one calendar in the language can be
    // placed on it. The first call also builds the calendar wrappers.
    for (TTemplateCalendar* cal : *TplCalendarGlobalList())
        if (cal->TemplateCalendar() && calLangOk(*cal->TemplateCalendar(), lang) &&
            tplAcceptsCal(*tplBg->TplVandrel(), *cal->TemplateCalendar()))
            return true;
    return false;
}

std::shared_ptr<TTemplateVandrelDataList> TTemplatesInfo::getTplBackgroundFilteredList(Tirage2* tplPrint,
                                                                                       qint32 selectedTplType,
                                                                                       bool bAllLang)
{
    const QString lang = langOf(bAllLang);
    // The list pointer is tested first because null is a valid print and so cannot mark an unused
    // cache.
    if (fTplBackgroundFilteredList && fTplBackgroundFilteredListPrint == tplPrint &&
        fTplBackgroundFilteredListType == selectedTplType && fTplBackgroundFilteredListLang == lang)
        return fTplBackgroundFilteredList;
    // The type list depends on print and language but not on the selected type, so changing the
    // type alone keeps it.
    if (fTplBackgroundFilteredTypeList &&
        (fTplBackgroundFilteredTypeListPrint != tplPrint || fTplBackgroundFilteredTypeListLang != lang))
        fTplBackgroundFilteredTypeList.reset();

    // Monthly templates and the others normally exclude each other: a monthly print or type -2
    // admits only monthly ones, everything else only the rest.
    bool monthlyAllowed = (tplPrint && tplPrint->TemplateCalendrierMois()) || selectedTplType == -2;
    const bool othersAllowed = !monthlyAllowed;
    // The one query that mixes both is the fully open one: no print, every type, every language.
    // `getTplInfoList` relies on it to see all types.
    if (othersAllowed && !tplPrint && selectedTplType == -1 && bAllLang)
        monthlyAllowed = true;

    auto list = TArcList<TTemplateVandrelData*>::Create();
    for (TTemplateVandrelData* bg : *TplBackgroundGlobalList()) {
        const KZTtemplateVandrel2* tpl = bg->TplVandrel();
        if (!tpl || !tplForPrintAndTheme(*tpl, tplPrint, selectedTplType, lang))
            continue;
        // For a monthly template the cheap flag is tested before the search through the calendars.
        if (tplMonthly(*tpl) ? !monthlyAllowed || !filterCalBackgroundByLang(bg, lang) : !othersAllowed)
            continue;
        list->Add(bg);
    }
    fTplBackgroundFilteredList = list;
    fTplBackgroundFilteredListPrint = tplPrint;
    fTplBackgroundFilteredListType = selectedTplType;
    fTplBackgroundFilteredListLang = lang;
    // The caller shares this list with the cache, so changing it would change later answers. A new
    // query makes a new list and leaves this one intact.
    return list;
}

std::shared_ptr<IArcList<qint32>> TTemplatesInfo::getTplBackgroundFilteredTypeList(Tirage2* tplPrint, bool bAllLang)
{
    const QString lang = langOf(bAllLang);
    if (fTplBackgroundFilteredTypeList && fTplBackgroundFilteredTypeListPrint == tplPrint &&
        fTplBackgroundFilteredTypeListLang == lang)
        return fTplBackgroundFilteredTypeList;
    fTplBackgroundFilteredTypeList.reset();
    // Forces the query below to run afresh. Afterwards the background cache holds the answer for
    // type -1.
    dropBackgroundQuery();
    auto types = TArcList<qint32>::Create();
    bool monthly = false, annual = false;
    // The field behind this query keeps the list alive during the loop, so the body must not start
    // another background query.
    for (TTemplateVandrelData* bg : *getTplBackgroundFilteredList(tplPrint, -1, bAllLang)) {
        const KZTtemplateVandrel2* tpl = bg->TplVandrel();
        if (tpl->Type_() == 1)
            (tpl->CalendrierMois() ? monthly : annual) = true;
        else if (types->IndexOf(tpl->Type_()) < 0)
            types->Add(tpl->Type_());
    }
    // Type 1 itself is not reported, only its halves, placed last: types 4, 1 monthly, 7, 4 give
    // 4, 7, -2.
    if (monthly)
        types->Add(-2);
    if (annual)
        types->Add(-3);
    fTplBackgroundFilteredTypeList = types;
    fTplBackgroundFilteredTypeListPrint = tplPrint;
    fTplBackgroundFilteredTypeListLang = lang;
    return types;
}

std::shared_ptr<TTemplateVandrelDataList> TTemplatesInfo::getTplBackgroundCalFilteredList(
    TemplateCalendrier2* tplCalendar, bool bAllLang)
{
    const QString lang = langOf(bAllLang);
    if (fTplBackgroundCalFilteredList && fTplBackgroundCalFilteredListCalendar == tplCalendar &&
        fTplBackgroundCalFilteredListLang == lang)
        return fTplBackgroundCalFilteredList;
    auto list = TArcList<TTemplateVandrelData*>::Create();
    // A null calendar gives an empty list, which is cached like any other answer.
    if (tplCalendar)
        for (TTemplateVandrelData* bg : *TplBackgroundGlobalList())
            if (bg->TplVandrel() && tplLangOk(*bg->TplVandrel(), lang) && tplAcceptsCal(*bg->TplVandrel(), *tplCalendar))
                list->Add(bg);
    fTplBackgroundCalFilteredList = list;
    fTplBackgroundCalFilteredListCalendar = tplCalendar;
    fTplBackgroundCalFilteredListLang = lang;
    return list;
}

std::shared_ptr<TTemplateCalendarArcList> TTemplatesInfo::getTplCalendarFilteredList(KZTtemplateVandrel2* tplVan,
                                                                                    bool bAllLang)
{
    const QString lang = langOf(bAllLang);
    if (fTplCalendarFilteredList && fTplCalendarFilteredListTemplate == tplVan && fTplCalendarFilteredListLang == lang)
        return fTplCalendarFilteredList;
    // The reverse of the query above: the calendars that a given background accepts.
    auto list = TArcList<TTemplateCalendar*>::Create();
    if (tplVan)
        for (TTemplateCalendar* cal : *TplCalendarGlobalList())
            if (cal->TemplateCalendar() && calLangOk(*cal->TemplateCalendar(), lang) &&
                tplAcceptsCal(*tplVan, *cal->TemplateCalendar()))
                list->Add(cal);
    fTplCalendarFilteredList = list;
    fTplCalendarFilteredListTemplate = tplVan;
    fTplCalendarFilteredListLang = lang;
    return list;
}

TTemplateCalendar* TTemplatesInfo::GetTplCalendarById(const TTemplateCalendarArcList& lst, qint32 id)
{
    for (TTemplateCalendar* cal : lst)
        if (cal && cal->TemplateCalendar() && cal->TemplateCalendar()->Id() == id)
            return cal;
    // Callers get a calendar or an exception, so the result needs no null check.
    throw Exception(QStringLiteral("TTemplatesInfo.GetTplCalendarById: ID calendar does not exist!"));
}

qint32 TTemplatesInfo::TplCalDateCalc(qint32 year, qint32 month)
{
    if (month < 1 || month > 12)
        throw Exception(QStringLiteral("TTemplatesInfo.TplCalDateCalc: month invalid"));
    if (year < 2000 || year > 2100)
        throw Exception(QStringLiteral("TTemplatesInfo.TplCalDateCalc: year invalid"));
    // January 2024 gives 24288 and December 2024 gives 24299. The smallest result is 24000, which
    // leaves 0 free to mean "no date".
    return year * 12 + month - 1;
}

void TTemplatesInfo::TplCalDateRangeCalc(const ArrayOfTemplateCalendrierImage& images, qint32& dateMin,
                                         qint32& dateMax, qint32 yearMin)
{
    dateMin = dateMax = 0;
    // The set removes duplicate months and sorts them, so gaps between runs can be found by
    // counting.
    std::set<qint32> months;
    for (const auto& img : images)
        if (img && img->Annee() >= yearMin)
            months.insert(TplCalDateCalc(img->Annee(), img->Mois()));
    if (months.empty())
        return;
    auto judge = [&](qint32 first, qint32 last) {
        // Runs arrive latest first. An earlier run replaces the kept one only if it is longer and
        // the kept one spans at most 12 months. With January to March 2025 (span 2) and January to
        // November 2024 (span 10), the 2024 run wins; equal lengths keep the later run.
        if (dateMax == 0 || (dateMax - dateMin < 12 && last - first > dateMax - dateMin)) {
            dateMin = first;
            dateMax = last;
        }
    };
    bool open = false;
    qint32 first = 0, last = 0;
    for (qint32 m = *months.rbegin(); m >= *months.begin(); --m) {
        if (months.count(m)) {
            // Counting goes downwards, so the first month met is the end of its run.
            if (!open)
                last = m;
            first = m;
            open = true;
        } else if (open) {
            judge(first, last);
            open = false;
        }
    }
    // The loop ends on the earliest month, which is in the set, so the last run is still open and
    // has to be judged here.
    if (open)
        judge(first, last);
}

// --- page building -------------------------------------------------------------

namespace {

void pageAdd(IMainFrame* main, TTemplateProduct* prod, TTemplateVandrelData* bg, KZTtemplateVandrelFrameInfo* info,
             TOrderImageBase* img, qint32 pageNum, TOrderImageBase* calImg)
{
    auto page = std::make_unique<TCustomizedPage>(prod, main, bg->TplVandrel(), info, img, pageNum, calImg);
    // `release` hands the page over to the product's list.
    prod->CustomizedPageList()->Add(page.release());
}

} // namespace

void TTemplatesInfo::BuildClassicTemplate(IMainFrame* main, TTemplateProduct* tplProd, TTemplateVandrelData* tplVanData)
{
    // Fetched before a page is added, so a template that is not ready raises while the product is
    // still unchanged.
    KZTtemplateVandrelFrameInfo* info = tplVanData->TplVandrelInfo();
    const bool twoSided = tplProd->Tirage() && tplProd->Tirage()->TemplateRectoVerso();
    if (twoSided && !tplVanData->ImgVerso())
        throw Exception(QStringLiteral("Background template without verso"));
    pageAdd(main, tplProd, tplVanData, info, tplVanData->ImgRecto(), 1, nullptr);
    if (twoSided)
        pageAdd(main, tplProd, tplVanData, info, tplVanData->ImgVerso(), 2, nullptr);
}

void TTemplatesInfo::BuildCalendarTemplate(IMainFrame* main, TTemplateProduct* tplProd,
                                           TTemplateVandrelData* tplVanData, TTemplateCalendar* tplCal)
{
    KZTtemplateVandrelFrameInfo* info = tplVanData->TplVandrelInfo();
    pageAdd(main, tplProd, tplVanData, info, tplVanData->ImgRecto(), 1, nullptr);
    // Page 1 is the cover without a month. Page 2 shows the start month and page 13 the one eleven
    // months later: a start of 24288 runs from January to December 2024. A month without an image
    // gives a page with a null calendar image.
    for (qint32 pageNum = 2; pageNum <= 13; ++pageNum)
        pageAdd(main, tplProd, tplVanData, info, tplVanData->ImgRecto(), pageNum,
                tplCal ? tplCal->getImgForDate(tplProd->DateStart() + pageNum - 2) : nullptr);
}

TTemplateProduct* TTemplatesInfo::ReplaceTemplateProduct(IMainFrame* main, TTemplateProduct* oldProd, Tirage2* tirage,
                                                         const std::function<void(TTemplateProduct*)>& build)
{
    TPrintOrder* order = main->GetOrder();
    // The new product is built beside the old one, which is deleted only after success. If `build`
    // raises, for instance because a template is not ready, the new product is removed and the old
    // one stays in the order.
    TTemplateProduct* prod = order->TemplateProductAdd(tirage, 1);
    try {
        build(prod);
    } catch (...) {
        order->TemplateProductDel(prod, false);
        throw;
    }
    if (oldProd && oldProd != prod)
        order->TemplateProductDel(oldProd, false);
    return prod;
}

std::shared_ptr<IArcList<TTemplatesInfo::TplInfoRec>> TTemplatesInfo::getTplInfoList()
{
    auto out = TArcList<TplInfoRec>::Create();
    auto add = [&](const TplInfoRec& rec) {
        // The same type and size can come from several prints; only the first is kept.
        if (out->IndexOf(rec) < 0)
            out->Add(rec);
    };
    // A copy: setting the card theme below queries this catalogue again.
    std::vector<qint32> themes;
    for (qint32 id : *getTplBackgroundFilteredTypeList(nullptr, true))
        themes.push_back(id);
    std::shared_ptr<TWorkflowDataProductCard> card;
    for (qint32 id : themes) {
        // The two calendar halves carry no card size, so they are listed once with -1 x -1 and do
        // not touch the card workflow.
        if (id == -2 || id == -3) {
            add({id, QSize(-1, -1)});
            continue;
        }
        if (!card)
            card = TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(fMain);
        // The theme must be set first, since the product list below is the one for the current
        // theme.
        card->SetcardTheme(id);
        // The shorter side goes first, so 15 x 10 and 10 x 15 end up as one entry.
        for (Tirage2* tir : *card->getCardProductListForTheme())
            add({id, QSize(std::min(tir->TemplateLargeur(), tir->TemplateHauteur()),
                           std::max(tir->TemplateLargeur(), tir->TemplateHauteur()))});
    }
    return out;
}
