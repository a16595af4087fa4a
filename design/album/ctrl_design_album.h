#pragma once

#include "design/base/ctrl_design_base.h"
#include "labservice/contract/records.h"
#include "listviews/assets/design_asset_lists.h"
#include "listviews/overview/overview_list.h"

#include <memory>
#include <vector>

class TAlbumProduct;
class TBgAlbumData;
class TCheckBox;
class TCtrlDesignAlbum;
class TRectangle;
class TWorkflowDataProductAlbum;

// The page panel of a book: a spread of two linked canvases (the left page
// on its own canvas, the right page on the inherited one), or a cover alone.
class TPanelDoublePageFrame : public TPanelPageFrame
{
    LC_GUI_CLASS(TPanelDoublePageFrame)

public:
    explicit TPanelDoublePageFrame(TCtrlDesignBase* controller);
    ~TPanelDoublePageFrame() override;

    TKZTguiCustomizedPage* CtrlCustomizedPageLeft() const { return fCtrlCustomizedPageLeft; }
    virtual void SetCurrentPageLeft(TCustomizedPageBase* page);
    virtual TCustomizedPageBase* CurrentPageLeft() const;
    bool isDoublePageMode() const { return CurrentPage() && CurrentPageLeft(); }

    TSizeF GetPagePanelSize(const TSizeF& maxSize, bool scrollCalc) override;
    void refreshPage() override;
    void refreshStyle() override;
    TKZTguiCustomizedPage* pageControlFromPage(TCustomizedPageBase* page) override;
    bool SetCurrentFrame(TCustomizedFrame* frame) override;
    bool SelectFirstFrame() override;
    bool SelectFirstFrameOnRightPage() { return TPanelPageFrame::SelectFirstFrame(); }

protected:
    void FreeStyle() override;
    void onPageApplyStyle();

private:
    void drawRectResize();

    TKZTguiCustomizedPage* fCtrlCustomizedPageLeft = nullptr;
    TControl* fDrawRectGlobal = nullptr;
    TControl* fRectLeft = nullptr;
    TControl* fRectRight = nullptr;
    // The part the pages are drawn in, and the room around it.
    TControl* fDrawPart = nullptr;
    TSizeF fMargins{0, 0};
};

// The photo book's design step: spreads of the book with its covers alone,
// page pairs added or removed within the book's limits, page models and
// album backgrounds in the option column, a photo under a page.
class TCtrlDesignAlbum : public TCtrlDesignBase,
                         public IKZTguiAlbumBackgroundNotif,
                         public IKZTguiPageModelNotif,
                         public IOverviewListItemNotif
{
public:
    using TCtrlDesignBase::TCtrlDesignBase;

    QString ClassName() const override { return QStringLiteral("TCtrlDesignAlbum"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    bool hasActionNext() override;
    bool OnActionNext() override;

    // --- the base's part
    void OptionsListReset() override;
    QString PagingLabel(int pageIndex) override;
    QString PagePanelStyleLookup(TPanelPageFrame* panel) override;
    TPanelPageFrame* PagePanelCreate() override;
    void ButtonNextClick() override;
    void ButtonBackClick() override;
    void goToPageIndex(int index) override;
    void goToAskedPage() override;
    TCustomizedPageBase* pageByIndex(int index) override;
    void ButtonChangeLayoutClick() override;
    void ButtonChangeBackgroundClick() override;
    void ButtonAddPageMobileClick() override { ButtonPageAddClick(); }
    void ButtonRemovePageMobileClick() override { ButtonPageRemoveClick(); }
    void ButtonRemoveAllClick() override;
    void ButtonPageAddClick() override { ButtonPageConfigurationAddAfterClick(); }
    void ButtonPageRemoveClick() override { ButtonPageConfigurationRemoveCurrentClick(); }
    void OptionCategoriesEnable() override;
    void FrameToolsShow() override;
    void pageSizeInMm(float& width, float& height) override;
    TCustomizedPageBase* pageSelected() override;
    bool hasStepNext() override { return false; }
    QString PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op) override;
    void OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture) override;
    void photoBackgroundSet(TCtrlPopupImageJumpOp op, const TPhotoBackgroundUse& use) override;

    // --- the step's own
    bool canAddPages();
    bool canRemovePages();
    bool canAddAfter();
    bool canRemoveCurrent();
    void pageConfigurationButtonsUpdate();
    void ButtonPageConfigurationAddAfterClick();
    void ButtonPageConfigurationRemoveCurrentClick();
    void ButtonOptionsCategoryPageModelClick();
    void ButtonOptionsCategoryBackgroundClick();
    void PageModelOptionsShow();
    void BackgroundOptionsShow();
    void ButtonPhotoBackgroundClick();
    void backgroundApplyToPage(TCustomizedPageBase* page, TBgAlbumData* background, TCustomizedPageBase* selected);
    void photoBackgroundApplyToPage(TCustomizedPageBase* page, TOrderImageBase* picture,
                                    TCustomizedPageBase* selected);
    // Borders over every picture of the page or of the book.
    void BorderOptionsAdd(float& top) override;
    void SpinBoxBorderThicknessChange() override;
    void ComboColorBoxBorderChange() override;
    void ClipartFrameSelected(TOrderImageBase* picture) override;
    void CheckBoxBorderAllInPageChange();
    void CheckBoxBorderAllInAlbumChange();
    void pageControlRefresh(TCustomizedPageBase* page);

    // --- IKZTguiAlbumBackgroundNotif and IKZTguiPageModelNotif
    IMainFrame* getMain() override { return TCtrlDesignBase::getMain(); }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return TCtrlDesignBase::getBitmapTaskQueue(); }
    TBgAlbumData* backgroundByIndex(int index) override;
    std::vector<TBgAlbumData*> backgroundList() override;
    void onBgAlbumSelectedChanged(TKVguiListViewBase* sender, TBgAlbumData* background) override;
    bool applyToAllPages(TKVguiListViewBase* sender) override;
    void onPageModelSelectedChanged(TKVguiListViewBase* sender, PageModeleKZT* pageModel, void* popup) override;
    PageModeleKZT* pageModelByIndex(int index) override;
    std::vector<PageModeleKZT*> pageModelList() override;

    // --- IOverviewListItemNotif: a tapped spread shown here
    void onOverviewItemClick() override { goToAskedPage(); }

    // --- what the tests reach
    TAlbumProduct* Book() const;
    // Entries of the page list (N).
    int EntryCount() const;
    // Printed pages (P).
    int PrintedPageCount() const;
    int CurrentSubPageIndex() const { return fCurrentSubPageIndex; }
    TPanelDoublePageFrame* DoublePanel() const;
    TKZTguiOverviewAlbumList* OverviewList() const { return fOverviewList; }
    TKZTguiPageModel* CtrlPageModel() const { return fCtrlPageModel; }
    TKZTguiAlbumBackground* CtrlBackground() const { return fCtrlBackground; }
    const std::shared_ptr<IThreadTask>& OpAddTask() const { return fOpAddTask; }

    TButton* ButtonOptionsCategoryPageModel = nullptr;
    TButton* ButtonOptionsCategoryBackground = nullptr;
    TVertScrollBox* VertScrollBoxPresentationLayoutListPageModel = nullptr;
    TLayout* LayoutPresentationCheckBoxBackgroundAll = nullptr;
    TCheckBox* CheckBoxBackgroundAll = nullptr;
    TButton* ButtonPhotoBackground = nullptr;
    TLayout* LayoutPresentationCheckBoxBorderAllInPage = nullptr;
    TCheckBox* CheckBoxBorderAllInPage = nullptr;
    TLayout* LayoutPresentationCheckBoxBorderAllInAlbum = nullptr;
    TCheckBox* CheckBoxBorderAllInAlbum = nullptr;
    TVertScrollBox* VertScrollBoxPresentationLayoutListBackground = nullptr;
    TControl* PanelPopUpChangeFrameTemplate = nullptr;
    TControl* PanelPopUpChangeBackground = nullptr;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    std::shared_ptr<TWorkflowDataProductAlbum> Data() const;
    bool twoSided() const;
    // The two pages of a new spread (A then B); raises EUser, before making
    // anything, when the book's range has no background of its page size.
    std::pair<std::unique_ptr<TCustomizedPageBase>, std::unique_ptr<TCustomizedPageBase>> newSpreadPagesCreate();
    void overviewListCreate();
    void scrollToCanvas(TKZTguiCustomizedPage* canvas);
    void overviewRefill();
    // The border change applied to the frames its ticked box asks for;
    // false when neither box is ticked.
    bool borderSpread(const std::function<void(TCustomizedFrame*)>& change);
    // The selected frame's border spread as the ticked box asks.
    void selectedBorderSpread();
    TCheckBox* borderBoxAdd(float& top, const char* row, const char* name, const QString& caption);

    int fCurrentSubPageIndex = 0;
    TKZTguiPageModel* fCtrlPageModel = nullptr;
    TKZTguiAlbumBackground* fCtrlBackground = nullptr;
    TKZTguiOverviewAlbumList* fOverviewList = nullptr;
    std::shared_ptr<IThreadTask> fOpAddTask;
};

void RegisterDesignAlbumStep();
