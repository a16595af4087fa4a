#pragma once

#include "design/base/ctrl_design_base.h"
// The overview list's templates need the records complete.
#include "labservice/contract/records.h"
#include "listviews/overview/overview_list.h"

class TCustomizedPageBase;
class TKZTguiOverviewCardList;
class TTemplateProduct;

// The greeting card or designer print on the common design screen: its pages
// one at a time, the front first, a photo of the customer's behind a page,
// its pages in the overview above. Cards have a fixed count of pages.
class TCtrlDesignCard : public TCtrlDesignBase, public IOverviewListItemNotif
{
public:
    using TCtrlDesignBase::TCtrlDesignBase;

    QString ClassName() const override { return QStringLiteral("TCtrlDesignCard"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;

    QString PagingLabel(int pageIndex) override;
    QString PagePanelStyleLookup(TPanelPageFrame* panel) override;
    // Raises for an index outside the card's pages.
    void goToPageIndex(int index) override;
    void goToAskedPage() override;
    TCustomizedPageBase* pageByIndex(int index) override;
    void ButtonChangeLayoutClick() override;
    void ButtonRemoveAllClick() override;
    void ButtonAutofillClick() override;
    void pageSizeInMm(float& width, float& height) override;
    bool hasStepNext() override { return true; }

    // --- the picture chooser: a background for the page shown
    void OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture) override;
    void photoBackgroundSet(TCtrlPopupImageJumpOp op, const TPhotoBackgroundUse& use) override;
    QString PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op) override;
    // The picture behind everything the template puts on the page, over the
    // template's background and at its size, in place of an earlier one;
    // nothing on a page without a background.
    void userBackgroundSet(TCustomizedPageBase* page, TOrderImageBase* picture);

    // --- the overview: a tapped page opens here
    void onOverviewItemClick() override { goToAskedPage(); }

    TTemplateProduct* Card() const;
    int PageCount() const;
    TKZTguiOverviewCardList* OverviewList() const { return fOverviewList; }

    // Made at opening when the card's template leaves the background free.
    TButton* ButtonOptionsCategoryBackground = nullptr;

private:
    void backgroundCategoryClick();

    TKZTguiOverviewCardList* fOverviewList = nullptr;
};

void RegisterDesignCardStep();
