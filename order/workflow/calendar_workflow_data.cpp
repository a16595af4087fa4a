/*
 * Holds the state behind the calendar screens: the calendar type being browsed, the calendar being
 * edited, and the lists and counts read from the template catalogue. Lists and counts are filled
 * on first use; SetcalType drops those tied to the type, and checkLang drops those tied to the
 * language. getPreview and chooseBackground both turn a format and a background into a product,
 * and share the grid lookup and the rule for the start month. After pages move, UpdatePages has
 * the grid pictures worked out again from the place of each page, so the place decides the month,
 * not the page object.
 */
#include "order/workflow/calendar_workflow_data.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/workflow/overview_page_list.h"
#include "order/workflow/template_catalog.h"

namespace {

std::shared_ptr<TTemplatesInfo> catalogueOf(IMainFrame* main)
{
    return TCtrlScreenBase::WorkflowData<TTemplatesInfo>(main);
}

} // namespace

TWorkflowDataProductCalendar::~TWorkflowDataProductCalendar() = default;

TProduct* TWorkflowDataProductCalendar::GetCurrentProduct() const
{
    return fCurrentCalendarProduct;
}

void TWorkflowDataProductCalendar::SetcurrentCalendarProduct(TTemplateProduct* prod)
{
    fCurrentCalendarProduct = prod;
    // The stored grid belongs to the previous product's design; keeping it would put that design's
    // months on the new calendar.
    fCurrentCalendarGrid = nullptr;
    imgAvailableSortRequest();
}

TTemplateCalendar* TWorkflowDataProductCalendar::currentCalendarGrid()
{
    // While the field is null, later calls search again by the design's id. chooseBackground
    // stores the grid it built with and so spares a monthly calendar this search.
    if (!fCurrentCalendarGrid && fCurrentCalendarProduct)
        fCurrentCalendarGrid = TTemplatesInfo::GetTplCalendarById(*catalogueOf(fMain)->TplCalendarGlobalList(),
                                                                   fCurrentCalendarProduct->TplCalId());
    return fCurrentCalendarGrid;
}

std::shared_ptr<IArcList<TTemplateVandrelData*>> TWorkflowDataProductCalendar::currentCalendarBackgrounds()
{
    // A missing product raises the same error, since the call below reads the product's design.
    if (!fCurrentCalendarProduct || fCurrentCalendarProduct->TplType() != TTemplateType::MonthCalendar)
        throw EToDo(QStringLiteral("TWorkflowDataProductCalendar.currentCalendarBackgrounds: not a monthly calendar"));
    return catalogueOf(fMain)->getTplBackgroundCalFilteredList(fCurrentCalendarProduct->TplCal(), false);
}

void TWorkflowDataProductCalendar::SetcalType(TCalendarType value)
{
    // Setting the same type again keeps the lists already built.
    if (value != fCalType) {
        checkLang();
        fCalType = value;
        fCalProductList.reset();
        fCalTemplateVandrelDataList.reset();
    }
    // loadInfo reads fCalType, so it has to follow the assignment above. The counter is above zero
    // only while countOf switches types for its own use.
    if (fLoadInfoDisable <= 0)
        loadInfo();
}

void TWorkflowDataProductCalendar::loadInfo()
{
    fMain->LoadWebSvcTemplateVandrelInfo(themeOf(fCalType), -1, -1);
}

void TWorkflowDataProductCalendar::autofillUserFramesToCheck()
{
    // The template information is asked for before the base class goes through the frames.
    loadInfo();
    TWorkflowDataProductBase::autofillUserFramesToCheck();
}

void TWorkflowDataProductCalendar::checkLang()
{
    const QString lang = fMain->Lang();
    // fLangKnown tells "no language seen yet" from a language whose text equals the initial value
    // of fLangForCache, so the first call gets past this test.
    if (fLangKnown && lang == fLangForCache)
        return;
    fCalAllProductList.reset();
    fCalTemplateVandrelDataList.reset();
    // -1 means not counted; 0 is a valid count and has to stay distinct from it.
    fAnnualCalendarProductCount = -1;
    fMonthlyCalendarProductCount = -1;
    fLangForCache = lang;
    fLangKnown = true;
}

std::shared_ptr<IArcList<TTemplateVandrelData*>> TWorkflowDataProductCalendar::getCalendarTemplateVandrelDataList()
{
    checkLang();
    if (fCalType != ct_month && fCalType != ct_year)
        throw Exception(QStringLiteral("TWorkflowDataProductCalendar.getCalendarTemplateVandrelDataList: unexpected ctx"));
    // The list holds backgrounds of the current type only, which is why SetcalType drops it when
    // the type changes.
    if (!fCalTemplateVandrelDataList)
        fCalTemplateVandrelDataList = catalogueOf(fMain)->getTplBackgroundFilteredList(nullptr, themeOf(fCalType), false);
    return fCalTemplateVandrelDataList;
}

// Counts by switching to the asked type for a moment, reading the ordinary background list and
// switching back. When the asked type is already the current one, both switches change nothing and
// the list stays in place.
int TWorkflowDataProductCalendar::countOf(TCalendarType type, int& cached)
{
    // This comes before the test of cached, because cached refers to a member that a change of
    // language sets back to -1.
    checkLang();
    if (cached >= 0)
        return cached;
    ++fLoadInfoDisable;
    const TCalendarType remembered = fCalType;
    // The destructor undoes the switch on return and also when building the list raises, so the
    // screen does not stay on the wrong type.
    struct TRestore {
        TWorkflowDataProductCalendar* self;
        TCalendarType type;
        ~TRestore()
        {
            // The type goes back while the counter is still raised; lowering the counter first
            // would make this call ask for template information.
            self->SetcalType(type);
            --self->fLoadInfoDisable;
        }
    } restore{this, remembered};
    SetcalType(type);
    cached = getCalendarTemplateVandrelDataList()->GetCount();
    return cached;
}

int TWorkflowDataProductCalendar::annualCalendarProductCount()
{
    return countOf(ct_year, fAnnualCalendarProductCount);
}

int TWorkflowDataProductCalendar::monthlyCalendarProductCount()
{
    return countOf(ct_month, fMonthlyCalendarProductCount);
}

std::shared_ptr<IArcList<Tirage2*>> TWorkflowDataProductCalendar::getCalendarProductList()
{
    if (!fCalProductList) {
        // Annual here means any format that is not monthly, even one without a background.
        // getAllCalendarProductList is stricter.
        const bool monthly = fCalType == ct_month;
        fCalProductList =
            TemplateFormatList(fMain, [monthly](Tirage2* tir) { return tir->TemplateCalendrierMois() == monthly; });
    }
    return fCalProductList;
}

std::shared_ptr<IArcList<Tirage2*>> TWorkflowDataProductCalendar::getAllCalendarProductList()
{
    checkLang();
    if (!fCalAllProductList) {
        std::shared_ptr<TTemplatesInfo> catalogue = catalogueOf(fMain);
        fCalAllProductList = TemplateFormatList(fMain, [&](Tirage2* tir) {
            // A monthly format is taken as it is, and the background search runs only for the
            // others, which need at least one annual background to be listed.
            return tir->TemplateCalendrierMois() || catalogue->getTplBackgroundFilteredList(tir, -3, false)->GetCount() > 0;
        });
    }
    return fCalAllProductList;
}

Tirage2* TWorkflowDataProductCalendar::getCalendarProductFromTemplateVandrelData(
    TTemplateVandrelData* templateVandrelData)
{
    // A null background, or one without template, goes straight to the exception. The search
    // covers the formats of the current type, so a background of the other type is not found
    // either; set the type first.
    if (const KZTtemplateVandrel2* tpl = templateVandrelData ? templateVandrelData->TplVandrel() : nullptr)
        for (Tirage2* tir : *getCalendarProductList())
            if (TTemplateSpec(tir).MatchSpec(*tpl))
                return tir;
    throw Exception(
        QStringLiteral("TWorkflowDataProductCalendar.getCalendarProductFromTemplateVandrelData: product not found"));
}

Tarif2* TWorkflowDataProductCalendar::getMinimumPrice(const Tirage2* tirage)
{
    return TemplateMinimumPrice(fMain, tirage);
}

Tarif2* TWorkflowDataProductCalendar::getMaximumPrice(const Tirage2* tirage)
{
    return TemplateMaximumPrice(fMain, tirage);
}

TProductPrice TWorkflowDataProductCalendar::getMinPrice()
{
    // The search spans both calendar types, whichever one is current.
    return TemplateLowestPrice(TemplateLowestTariff(fMain, *getAllCalendarProductList()),
                               QStringLiteral("TWorkflowDataProductCalendar.getMinPrice: no product"));
}

TTemplateCalendar* TWorkflowDataProductCalendar::getCalendarGrid(TTemplateVandrelData* templateVandrelData)
{
    // The background must not be null here; only an empty list of grids is answered with null.
    auto grids = catalogueOf(fMain)->getTplCalendarFilteredList(templateVandrelData->TplVandrel(), false);
    return grids->GetCount() > 0 ? grids->GetItem(0) : nullptr;
}

// The last usable start is DateMax - 11, as the start month counts as one of the twelve. For a
// grid from January 2025 (24300) to June 2026 (24317) that is 24306, July 2025, so a wish for
// December 2025 (24311) becomes July. A grid of exactly twelve months has DateMax - 11 equal to
// DateMin and leaves one start.
qint32 TWorkflowDataProductCalendar::adaptBeginDateToCalendarGrid(const TTemplateCalendar* calendarGrid,
                                                                  qint32 beginDate)
{
    if (calendarGrid->DateMax() - 11 < calendarGrid->DateMin()) {
        // Twelve months do not fit: the grid's first month is the one start left.
        LogWarn(QStringLiteral("TWorkflowDataProductCalendar: calendar grid of fewer than twelve months, start at its "
                                  "first month"));
        return calendarGrid->DateMin();
    }
    if (beginDate < calendarGrid->DateMin())
        return calendarGrid->DateMin();
    if (beginDate > calendarGrid->DateMax() - 11)
        return calendarGrid->DateMax() - 11;
    return beginDate;
}

namespace {

// The grid of a monthly background; a background without one cannot
// make a monthly calendar.
TTemplateCalendar* gridOrRaise(TTemplateCalendar* grid)
{
    if (!grid)
        throw Exception(QStringLiteral("TWorkflowDataProductCalendar: background without calendar grid"));
    return grid;
}

} // namespace

void TWorkflowDataProductCalendar::fillPreview(TTemplateProduct* preview)
{
    int idx = 0;
    // Page 0 must exist already, so getPreview calls this after adding its page.
    autofillPageUserFrames(preview->TemplatePage(0), idx, false, nullptr, false);
}

std::unique_ptr<TTemplateProduct> TWorkflowDataProductCalendar::getPreview(Tirage2* calendarProduct,
                                                                           TTemplateVandrelData* templateVandrelData)
{
    // The unique_ptr frees the half-built product if gridOrRaise raises below.
    auto preview = std::make_unique<TTemplateProduct>(fMain->GetOrder());
    preview->SetTirage(calendarProduct);
    preview->SetQuantity(1);
    TOrderImageBase* calImg = nullptr;
    qint32 pageNum = 1, theme = -3;
    if (calendarProduct->TemplateCalendrierMois()) {
        preview->SetTplType(TTemplateType::MonthCalendar);
        TTemplateCalendar* grid = gridOrRaise(getCalendarGrid(templateVandrelData));
        preview->SetTplCal(grid->TemplateCalendar());
        const qint32 start = adaptBeginDateToCalendarGrid(grid, TTemplateProduct::getTodayAsInt() + 1);
        preview->SetDateStart(start);
        calImg = grid->getImgForDate(start);
        // A monthly preview shows the first month page rather than the cover. Page 2 carries the
        // start month, the same numbering as in UpdateAllFramesGrids.
        pageNum = 2;
        theme = -2;
    } else {
        preview->SetTplType(TTemplateType::ClassicTemplate);
    }
    // The frame information is read only once loading reports success. Otherwise the page is built
    // with null, and completePreview can supply it later.
    KZTtemplateVandrelFrameInfo* info =
        fMain->LoadWebSvcTemplateVandrelInfo(theme, -1, -1) ? templateVandrelData->TplVandrelInfo() : nullptr;
    preview->CustomizedPageList()->Add(new TCustomizedPage(preview.get(), fMain, templateVandrelData->TplVandrel(), info,
                                                           templateVandrelData->ImgRecto(), pageNum, calImg));
    fillPreview(preview.get());
    return preview;
}

bool TWorkflowDataProductCalendar::completePreview(TTemplateProduct* cardPreview, Tirage2* calendarProduct,
                                                   TTemplateVandrelData* templateVandrelData)
{
    TCustomizedPage* page = cardPreview->TemplatePage(0);
    if (page->FramesInfoOk())
        return true;
    // False means the information is still not there and the preview is unchanged, so the call can
    // be repeated. The themes are those getPreview asked for.
    if (!fMain->LoadWebSvcTemplateVandrelInfo(calendarProduct->TemplateCalendrierMois() ? -2 : -3, -1, -1))
        return false;
    page->FramesInfoComplete(fMain, templateVandrelData->TplVandrel(), templateVandrelData->TplVandrelInfo());
    // The frames are filled again because the earlier filling in getPreview ran without this
    // information.
    fillPreview(cardPreview);
    return true;
}

TTemplateProduct* TWorkflowDataProductCalendar::chooseBackground(Tirage2* calendarProduct,
                                                                 TTemplateVandrelData* templateVandrelData)
{
    TTemplateCalendar* grid = nullptr;
    // The new calendar is built inside the callback. An exception there leaves this method before
    // the current product and grid are touched.
    TTemplateProduct* prod = TTemplatesInfo::ReplaceTemplateProduct(
        fMain, fCurrentCalendarProduct, calendarProduct, [&](TTemplateProduct* p) {
            if (!calendarProduct->TemplateCalendrierMois()) {
                p->SetTplType(TTemplateType::ClassicTemplate);
                TTemplatesInfo::BuildClassicTemplate(fMain, p, templateVandrelData);
                return;
            }
            // The grid is looked up before the product is given its type and design, and is kept
            // in the outer variable for use after the replacement.
            grid = gridOrRaise(getCalendarGrid(templateVandrelData));
            p->SetTplType(TTemplateType::MonthCalendar);
            p->SetTplCal(grid->TemplateCalendar());
            p->SetDateStart(adaptBeginDateToCalendarGrid(grid, TTemplateProduct::getTodayAsInt() + 1));
            TTemplatesInfo::BuildCalendarTemplate(fMain, p, templateVandrelData, grid);
        });
    SetcurrentCalendarProduct(prod);
    // This must follow SetcurrentCalendarProduct, which clears the grid. For an annual calendar
    // the value is null.
    fCurrentCalendarGrid = grid;
    return prod;
}

void TWorkflowDataProductCalendar::addFrameUserIfNeeded()
{
    if (!fCurrentCalendarProduct || fCurrentCalendarProduct->TplType() != TTemplateType::ClassicTemplate ||
        fCurrentCalendarProduct->CustomizedPageList()->GetCount() == 0)
        return;
    TCustomizedPage* first = fCurrentCalendarProduct->TemplatePage(0);
    // One frame that can take a customer's picture is enough; the half-page frame is added only
    // when the first page has none.
    for (TCustomizedFrame* frame : first->CustomizedFrameList())
        if (frame->isImageCustomizable())
            return;
    AddHalfPageUserFrame(fMain, first);
}

void TWorkflowDataProductCalendar::UpdatePages()
{
    TWorkflowDataProductBase::UpdatePages();
    // UpdateAllFramesGrids uses the current product without a null test, so this condition
    // protects it, and it also keeps grids off annual calendars.
    if (fCurrentCalendarProduct && fCurrentCalendarProduct->TplType() == TTemplateType::MonthCalendar)
        UpdateAllFramesGrids();
}

void TWorkflowDataProductCalendar::UpdateAllFramesGrids()
{
    TTemplateCalendar* grid = currentCalendarGrid();
    const qint32 start = fCurrentCalendarProduct->DateStart();
    qint32 pageNum = 0;
    for (TCustomizedPageBase* page : *fCurrentCalendarProduct->GetPagesList()) {
        ++pageNum;
        // Page 1 is the cover and has no month; page n shows start + n - 2. With a start of 24324
        // (January 2027), page 2 shows 24324 and page 13 shows 24335, December 2027. Without a
        // grid the picture is null.
        TOrderImageBase* monthImg = pageNum > 1 && grid ? grid->getImgForDate(start + pageNum - 2) : nullptr;
        bool hasGrid = false;
        // The loop works on a copy because it removes frames from the page's own list.
        const std::vector<TCustomizedFrame*> frames = page->CustomizedFrameList().ToArray();
        for (TCustomizedFrame* frame : frames) {
            if (!frame->isCalendarGrid())
                continue;
            if (pageNum == 1) {
                // The frame leaves the list before it is deleted, so the list never holds a dead
                // pointer.
                page->CustomizedFrameList().Remove(frame);
                delete frame;
                continue;
            }
            hasGrid = true;
            frame->SetImage(monthImg);
            frame->CacheInvalidate(nullptr);
        }
        auto* tplPage = dynamic_cast<TCustomizedPage*>(page);
        // This is the case of a former cover that now stands on a month's place: it has a
        // background but no grid frame yet.
        if (pageNum > 1 && !hasGrid && tplPage && tplPage->TplVandrel()) {
            const int bgIdx = [&] {
                for (int i = 0; i < page->CustomizedFrameList().GetCount(); ++i)
                    if (page->CustomizedFrameList().GetItem(i)->isFrameBackground())
                        return i;
                return -1;
            }();
            if (bgIdx >= 0) {
                auto frame = std::make_unique<TCustomizedFrame>(page, tplPage->TplVandrel(), monthImg,
                                                                TTypeFrame::FrameCalendarGrid);
                // Right after the background in the list means above it and below the frames that
                // follow, so photos stay on top of the grid. A page without background gets no
                // grid.
                page->CustomizedFrameList().Insert(bgIdx + 1, frame.release());
            }
        }
        page->CacheInvalidate(nullptr);
    }
}

void TWorkflowDataProductCalendar::UpdateControlList(TControl* ctrlList)
{
    UpdateOverviewPageList(ctrlList, fCurrentCalendarProduct);
}

bool TWorkflowDataProductCalendar::isUsingImage(TOrderImageBase* image)
{
    return TemplateProductUsesImage(fCurrentCalendarProduct, image);
}

int TWorkflowDataProductCalendar::getMinPhotos()
{
    // At least one photo is asked for, even with no calendar or with one that has no customizable
    // frame; a calendar with 13 such frames gives 13.
    return std::max(1, fCurrentCalendarProduct ? int(fCurrentCalendarProduct->GetNbCustomizableFrames()) : 0);
}
