#pragma once

#include "design/base/ctrl_design_base.h"
#include "labservice/contract/records.h"
#include "listviews/assets/design_asset_lists.h"
#include "listviews/overview/overview_list.h"

class TCheckBox;
class TTemplateProduct;
class TWorkflowDataProductCalendar;

// A calendar on the common design screen, one page at a time. A monthly
// calendar (a cover and a page per month) also offers its grids and its
// backgrounds, applied at once to its pages; an annual one is a classic
// template whose step leads on to the next one. Pages are never added or
// removed here.
class TCtrlDesignCalendar : public TCtrlDesignBase,
                            public IKZTguiCalendarBackgroundNotif,
                            public IKZTguiCalendarGridNotif,
                            public IOverviewListItemNotif
{
public:
    using TCtrlDesignBase::TCtrlDesignBase;

    QString ClassName() const override { return QStringLiteral("TCtrlDesignCalendar"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    bool hasActionNext() override;
    bool OnActionNext() override;

    void OptionsListReset() override;
    QString PagingLabel(int pageIndex) override;
    void LayoutPageAreaResize() override;
    QString PagePanelStyleLookup(TPanelPageFrame* panel) override;
    // Raises "TCtrlDesignCalendar.goToPageIndex: page index %d not in range [%d-%d]".
    void goToPageIndex(int index) override;
    void goToAskedPage() override;
    TCustomizedPageBase* pageByIndex(int index) override;
    void ButtonChangeLayoutClick() override;
    void ButtonRemoveAllClick() override;
    void OptionCategoriesEnable() override;
    void pageSizeInMm(float& width, float& height) override;
    QString PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op) override;
    // A photo as background of this page or of all pages; the rest as the base.
    void OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture) override;
    void photoBackgroundSet(TCtrlPopupImageJumpOp op, const TPhotoBackgroundUse& use) override;
    bool hasStepNext() override;

    // --- the asset lists' owner (both lists ask the same two first)
    IMainFrame* getMain() override { return fMain; }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return TCtrlDesignBase::getBitmapTaskQueue(); }
    TTemplateVandrelData* backgroundByIndex(int index) override;
    std::vector<TTemplateVandrelData*> backgroundList() override;
    void onBgCalendarSelectedChanged(TKVguiListViewBase* sender, TTemplateVandrelData* background) override;
    bool applyToAllPages(TKVguiListViewBase* sender) override;
    TTemplateCalendar* calendarGridByIndex(int index) override;
    std::vector<TTemplateCalendar*> calendarGridList() override;
    void onCalendarGridSelectedChanged(TKVguiListViewBase* sender, TTemplateCalendar* grid) override;
    // A page tapped in the overview strip is shown here.
    void onOverviewItemClick() override { goToAskedPage(); }

    void CalendarGridOptionsShow();
    void CalendarBackgroundOptionsShow();
    void ButtonOptionsCategoryCalendarGridClick();
    void ButtonOptionsCategoryBackgroundClick();
    void ButtonPhotoBackgroundClick();
    // The background's picture and template on the page, its fixed frames
    // reused in order at the template's places, missing ones added, extra ones deleted.
    void calendarBackgroundApplyToPage(TCustomizedPageBase* page, TTemplateVandrelData* background,
                                       TCustomizedPageBase* selected);
    // The photo over the background frame, in place of the fixed and photo-background frames.
    void calendarPhotoBackgroundApplyToPage(TCustomizedPageBase* page, TOrderImageBase* picture,
                                            TCustomizedPageBase* selected);

    TTemplateProduct* Calendar() const;
    bool IsMonthly() const;
    int PageCount() const;
    TKZTguiCalendarGrid* CtrlCalendarGrid() const { return fCtrlCalendarGrid; }
    TKZTguiCalendarBackground* CtrlBackground() const { return fCtrlBackground; }

    TButton* ButtonOptionsCategoryCalendarGrid = nullptr;
    TButton* ButtonOptionsCategoryBackground = nullptr;
    TVertScrollBox* VertScrollBoxPresentationLayoutListCalendarGrid = nullptr;
    TLayout* LayoutPresentationCheckBoxBackgroundAll = nullptr;
    TCheckBox* CheckBoxBackgroundAll = nullptr;
    TButton* ButtonPhotoBackground = nullptr;
    TVertScrollBox* VertScrollBoxPresentationLayoutListBackground = nullptr;
    TControl* PanelPopUpChangeBackground = nullptr;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    std::shared_ptr<TWorkflowDataProductCalendar> data() const;

    TKZTguiCalendarGrid* fCtrlCalendarGrid = nullptr;
    TKZTguiCalendarBackground* fCtrlBackground = nullptr;
};

void RegisterDesignCalendarStep();
