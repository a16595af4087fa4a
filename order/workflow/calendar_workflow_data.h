#pragma once

#include "order/products/template_product.h"
#include "order/workflow/product_workflow_data.h"
#include "order/workflow/template_workflow_common.h"

#include <memory>

class Tarif2;
class Tirage2;
class TTemplateCalendar;
class TTemplateVandrelData;

enum TCalendarType : std::uint8_t { ct_month, ct_year };

// The calendar workflow: monthly calendars (a cover and twelve month pages
// over a calendar grid) and annual calendars (one template of theme 1).
// Month numbers are year * 12 + month - 1. Main thread only.
class TWorkflowDataProductCalendar : public TWorkflowDataProductBase
{
public:
    using TWorkflowDataProductBase::TWorkflowDataProductBase;
    ~TWorkflowDataProductCalendar() override;

    TProduct* GetCurrentProduct() const override;
    TTemplateProduct* currentCalendarProduct() const { return fCurrentCalendarProduct; }
    // Forgets the grid.
    void SetcurrentCalendarProduct(TTemplateProduct* prod);
    // The current calendar's grid, found on first use; raises for a product
    // without calendar design.
    TTemplateCalendar* currentCalendarGrid();
    void SetcurrentCalendarGrid(TTemplateCalendar* grid) { fCurrentCalendarGrid = grid; }
    // The monthly backgrounds that fit the current monthly calendar's
    // design; EToDo for another calendar.
    std::shared_ptr<IArcList<TTemplateVandrelData*>> currentCalendarBackgrounds();

    TCalendarType calType() const { return fCalType; }
    // A new type forgets the type's formats and backgrounds; the template
    // information is asked for either way, except while counting.
    void SetcalType(TCalendarType value);
    int askedPageNum() { return TakeAskedPageNum(fAskedPageNum); }
    void SetaskedPageNum(int value) { fAskedPageNum = value; }

    void loadInfo();
    void autofillUserFramesToCheck() override;
    void checkLang();

    std::shared_ptr<IArcList<TTemplateVandrelData*>> getCalendarTemplateVandrelDataList();
    int annualCalendarProductCount();
    int monthlyCalendarProductCount();
    int allCalendarProductCount() { return annualCalendarProductCount() + monthlyCalendarProductCount(); }

    std::shared_ptr<IArcList<Tirage2*>> getCalendarProductList();
    std::shared_ptr<IArcList<Tirage2*>> getAllCalendarProductList();
    Tirage2* getCalendarProductFromTemplateVandrelData(TTemplateVandrelData* templateVandrelData);

    Tarif2* getMinimumPrice(const Tirage2* tirage);
    Tarif2* getMaximumPrice(const Tirage2* tirage);
    TProductPrice getMinPrice() override;

    // A one-calendar preview of a choice tile, not in the order; the caller owns it.
    std::unique_ptr<TTemplateProduct> getPreview(Tirage2* calendarProduct, TTemplateVandrelData* templateVandrelData);
    bool completePreview(TTemplateProduct* cardPreview, Tirage2* calendarProduct,
                         TTemplateVandrelData* templateVandrelData);
    // The first grid the background accepts in the current language, or null.
    TTemplateCalendar* getCalendarGrid(TTemplateVandrelData* templateVandrelData);
    // beginDate moved into the grid's range so that twelve months fit.
    static qint32 adaptBeginDateToCalendarGrid(const TTemplateCalendar* calendarGrid, qint32 beginDate);
    // The customer picks a background: a new calendar of that format in
    // place of the current one, built before the current one goes. A
    // monthly one starts at the month after today's, moved into its grid.
    TTemplateProduct* chooseBackground(Tirage2* calendarProduct, TTemplateVandrelData* templateVandrelData);

    void addFrameUserIfNeeded();
    // Renumbers, then gives every month page its month's grid picture.
    void UpdatePages() override;
    void UpdateAllFramesGrids();
    void UpdateControlList(TControl* ctrlList) override;
    bool isUsingImage(TOrderImageBase* image) override;
    bool hasMinMaxPhotos() override { return true; }
    int getMinPhotos() override;
    int getMaxPhotos() override { return 0; }

private:
    int countOf(TCalendarType type, int& cached);
    qint32 themeOf(TCalendarType type) const { return type == ct_year ? -3 : -2; }
    void fillPreview(TTemplateProduct* preview);

    TCalendarType fCalType = ct_month;
    std::shared_ptr<IArcList<Tirage2*>> fCalProductList;
    std::shared_ptr<IArcList<Tirage2*>> fCalAllProductList;
    std::shared_ptr<IArcList<TTemplateVandrelData*>> fCalTemplateVandrelDataList;
    TTemplateProduct* fCurrentCalendarProduct = nullptr;
    TTemplateCalendar* fCurrentCalendarGrid = nullptr;
    int fAskedPageNum = 0;
    int fAnnualCalendarProductCount = -1;
    int fMonthlyCalendarProductCount = -1;
    QString fLangForCache;
    bool fLangKnown = false;
    int fLoadInfoDisable = 0;
};
