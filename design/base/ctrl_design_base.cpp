/*
 * Runs a design step: a page canvas in a zoomable area, paging, a picture strip, a mobile button
 * bar and an option column, built in code on opening and deleted on closing. Selection goes from
 * setFrameSelected through the page panel to the canvas and comes back in OnFrameSelected, which
 * stores fFrameSelected and refreshes the option column. Edits change the frame or its effects and
 * end in FrameChanged or PageChanged, which drop caches and then notify the canvas, or the order
 * and the overview when the page is not shown. Members are null while their control does not
 * exist, and much of the code tests for that.
 */
#include "design/base/ctrl_design_base.h"

#include "design/editor/ctrl_image_editor.h"
#include "listviews/drag/dragged_images.h"
#include "order/images/order_image.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "screens/select/ctrl_popup_image_select.h"
#include "order/workflow/product_workflow_data.h"
#include "labservice/contract/records.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/thread_task.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/image_tools.h"
#include "listviews/controls/floating_button.h"
#include "order/base/screen_enums.h"
#include "order/effects/image_effects.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/products/product.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"
#include "sources/media/workflow_data_source.h"

#include <algorithm>

// ------------------------------------------------------------------ page panel

const TClassInfo& TPanelPageFrame::StaticClassInfo()
{
    // A local static is built on the first call, once even with several threads. Asking TPanel for
    // its info in the same expression makes sure the parent's info exists first, whatever the
    // initialisation order of the source files.
    static const TClassInfo info =
        TClassInfoBuilder<TPanelPageFrame>("TPanelPageFrame", &TPanel::StaticClassInfo()).Build();
    return info;
}

TPanelPageFrame::TPanelPageFrame(TCtrlDesignBase* controller) : TPanel(nullptr), fController(controller)
{
    SetAlign(TAlignLayout::Center);
    // The controller receives a panel whose canvas has not been made yet, so PagePanelStyleLookup
    // must not ask it for the page.
    SetStyleLookup(controller->PagePanelStyleLookup(this));
    fCtrlCustomizedPage = new TKZTguiCustomizedPage(this);
    fCtrlCustomizedPage->SetNotif(controller);
    fCtrlCustomizedPage->MagnetTargetCreate();
    fCtrlCustomizedPage->SetAlign(TAlignLayout::Client);
    fCtrlCustomizedPage->SetPagePlacement(TPagePlacement::PageCenter);
    fCtrlCustomizedPage->SetParent(this);
}

TPanelPageFrame::~TPanelPageFrame()
{
    delete fCtrlCustomizedPage;
}

void TPanelPageFrame::SetCurrentPage(TCustomizedPageBase* page)
{
    if (fCtrlCustomizedPage)
        fCtrlCustomizedPage->SetCurrentPage(page);
}

TCustomizedPageBase* TPanelPageFrame::CurrentPage() const
{
    return fCtrlCustomizedPage ? fCtrlCustomizedPage->CurrentPage() : nullptr;
}

// Starts from the full room and adjusts w and h in place to the page's proportions. Only the ratio
// of the page's sides counts, so their unit needs no conversion. Without a page, or with a side of
// zero or less, there is no ratio to keep and the whole room is returned. The flag is ignored
// here, though LayoutPageZoomResize passes true and LayoutPageAreaResize false.
TSizeF TPanelPageFrame::GetPagePanelSize(const TSizeF& maxSize, bool)
{
    TCustomizedPageBase* page = CurrentPage();
    if (!page || page->PageWidth() <= 0 || page->PageHeight() <= 0)
        return maxSize;
    float w = maxSize.width();
    float h = maxSize.height();
    TImageTools::AspectRatioSizeCoerceF(w, h, float(page->PageWidth()), float(page->PageHeight()));
    return {w, h};
}

void TPanelPageFrame::refreshPage()
{
    if (fCtrlCustomizedPage)
        fCtrlCustomizedPage->contentRepaint();
}

void TPanelPageFrame::refreshStyle()
{
    fController->LayoutPageAreaResize();
}

// This panel has a single canvas, so the answer is that canvas or null, and null means the page is
// not on screen. The test of page itself matters: an empty canvas has a null CurrentPage, which
// would otherwise match a null argument.
TKZTguiCustomizedPage* TPanelPageFrame::pageControlFromPage(TCustomizedPageBase* page)
{
    return page && fCtrlCustomizedPage && fCtrlCustomizedPage->CurrentPage() == page ? fCtrlCustomizedPage : nullptr;
}

// Returns false and leaves the selection alone when the frame lies on a page other than the one
// shown; setFrameSelected takes that as the signal to turn the page and try again. A null frame
// clears the selection and succeeds whatever page is shown.
bool TPanelPageFrame::SetCurrentFrame(TCustomizedFrame* frame)
{
    if (!fCtrlCustomizedPage)
        return false;
    if (!frame) {
        fCtrlCustomizedPage->SetFrameSelected(nullptr);
        return true;
    }
    if (frame->Page() != fCtrlCustomizedPage->CurrentPage())
        return false;
    fCtrlCustomizedPage->SetFrameSelected(frame);
    return true;
}

bool TPanelPageFrame::SelectFirstFrame()
{
    return fCtrlCustomizedPage && fCtrlCustomizedPage->SelectFirstFrame();
}

// ------------------------------------------------------------------ strip

TKVguiVarSizeListViewImgForCtrlDesign::TKVguiVarSizeListViewImgForCtrlDesign(TCtrlDesignBase* ctrl, IMainFrame* main)
    : TKVguiVarSizeListViewImgDesignSel(nullptr, main), fctrl(ctrl)
{
}

// A click counts as a drop on the selected frame. Items that are not a TKVguiVarSizeImgDesignSel
// fail the cast and get just the inherited handling.
void TKVguiVarSizeListViewImgForCtrlDesign::onItemClick(const TVarItemRef& element)
{
    TKVguiVarSizeListViewImgDesignSel::onItemClick(element);
    if (auto leaf = std::dynamic_pointer_cast<TKVguiVarSizeImgDesignSel>(element))
        fctrl->placeDroppedImage(std::static_pointer_cast<IDragOrderImage>(leaf));
}

// ------------------------------------------------------------------ step

TCtrlDesignBase::TCtrlDesignBase(IMainFrame* main, TControl* stepTabItem) : TCtrlStepBase(main, stepTabItem) {}

// After OnClose both pointers are null and these deletes do nothing. They matter when the step is
// destroyed without having been closed.
TCtrlDesignBase::~TCtrlDesignBase()
{
    delete LayoutOverviewNav;
    delete LayoutContainer;
}

void TCtrlDesignBase::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, PanelPopupImageEditor);
    LC_BIND(b, TimerGuiEffect);
    LC_BIND(b, PanelPopUpEditText);
    LC_BIND(b, PanelPopUpChangeClipart);
    // The window names these panels with a lower-case "up".
    b.Bind(PanelPopUpImageJump, QStringLiteral("PanelPopupImageJump"));
    b.Bind(PanelPopUpSelectImage, QStringLiteral("PanelPopupSelectImage"));
    // The icons must be bound before controlsCreate runs: the buttons are given the pointer
    // values, so a later binding would not reach a button already made.
    LC_BIND(b, svgDocBringToFront);
    LC_BIND(b, svgDocRotate);
    LC_BIND(b, svgDocRotateBack);
    LC_BIND(b, svgDocRemove);
    LC_BIND(b, svgDocSearchMinus);
    LC_BIND(b, svgDocSearchPlus);
    LC_BIND(b, svgDocFullscreen);
    LC_BIND(b, svgDocSwapImage);
    LC_BIND(b, svgDocChevron);
    LC_BIND(b, svgDocFont);
    LC_BIND(b, svgDocEllipsisH);
    LC_BIND(b, svgDocClipart);
    LC_BIND(b, svgDocImage);
    LC_BIND(b, svgDocMore);
    LC_BIND(b, svgDocLess);
    LC_BIND(b, svgDocImgLayout);
    LC_BIND(b, svgDocOrangePlusCircle);
}

namespace {

// Makes a control without an owner; its parent frees it. SetParent comes last, so the control
// joins the tree with its name and alignment already set.
template <class T>
T* made(TControl* parent, const QString& name, TAlignLayout align)
{
    auto* c = new T(nullptr);
    c->SetName(name);
    c->SetAlign(align);
    c->SetParent(parent);
    return c;
}

// The member's name becomes the control's name too, so LC_MAKE(LayoutPaging, ...) gives a control
// that StepControl finds under "LayoutPaging". Renaming a member therefore renames its control.
#define LC_MAKE(field, T, parent, align) field = made<T>(parent, QStringLiteral(#field), align)

// One of the mobile design's image buttons under the page.
struct TMobileButtonRow
{
    // A pointer to member, so that a table row can say which field of the step receives the new
    // button.
    TFloatingButtonImage* TCtrlDesignBase::*field;
    const char* name;
    TRSFmxSVGDocument* svg;
    const TLangText& text;
    float leftMargin;
    // Null where the caller sets OnClick itself, as is done for ButtonAddTextMobile, whose handler
    // needs the sender.
    void (TCtrlDesignBase::*click)();
};

TButton* styledButton(TButton* b, const QString& style, const QString& text)
{
    b->SetStyleLookup(style);
    b->SetText(text);
    return b;
}

TFloatingButtonImage* imageButton(TControl* parent, const QString& name, TRSFmxSVGDocument* svg,
                                  const QString& style, const QString& text, float leftMargin)
{
    auto* b = new TFloatingButtonImage(svg, style);
    b->SetName(name);
    b->SetAlign(TAlignLayout::Left);
    b->SetWidth(70);
    b->SetMargins({leftMargin, 0, 0, 0});
    b->SetText(text);
    // The caption is the touch target's only label: the button widens to show it whole.
    b->SetFitWidthToText(true);
    b->SetParent(parent);
    return b;
}

} // namespace

void TCtrlDesignBase::OnOpen(IMainFrame* main)
{
    TCtrlStepBase::OnOpen(main);
    fMain->setWorkflowBreadCrumbVisible(false);
    fBorderChangePaused = false;
    // The controls come first: FrameToolsShow fills PanelRightColumn, and the page panel needs
    // LayoutPageArea as its parent. While the panel is missing pageSelected() gives null, so
    // FrameToolsShow has to work without a page.
    controlsCreate();
    FrameToolsShow();
    fPanelPageFrame = PagePanelCreate();
    fPanelPageFrame->SetParent(LayoutPageArea);
    if (fMain->KZTdesign() != kztd_mobile) {
        // The memo gets no parent here. It is in neither of the two control trees, and OnClose
        // deletes it separately.
        fMemoText = new TMemo(nullptr);
        fMemoText->SetName(QStringLiteral("fMemoText"));
        fMemoText->SetWordWrap(true);
        fMemoText->SetStyleLookup(QStringLiteral("MemoFrameTextStyle"));
    }
    if (fMain->KZTdesign() != kztd_mobile && ListViewImages) {
        // The data source now knows the strip, so OnClose has to unregister it before deleting it.
        WorkflowData<TWorkflowDataSource>()->registerControlToFeed(ListViewImages->FeedTarget());
        ListViewImages->feedProductImages(psgb_addOrder);
    }
    // Device changes are not followed: the strip shows the product's pictures, not the media's.
    const auto self = std::dynamic_pointer_cast<IMainObserver>(shared_from_this());
    fMain->EventObserverRegister(self, moe_imagesLoading);
    fMain->EventObserverRegister(self, moe_orderChanged);
    // Remembered so that OnClose unregisters only after a completed registration, for instance not
    // when opening failed before this point.
    fObserving = true;
}

// The order of the calls matters. The paging buttons go into LayoutProductOptionsMobile on mobile
// and into a child of LayoutProductOptions elsewhere, so both bars must exist before pagingCreate.
// Both are made in each design and merely hidden where they don't apply, which lets later code ask
// for their visibility without a null test.
void TCtrlDesignBase::controlsCreate()
{
    const TKZTdesign design = fMain->KZTdesign();
    const bool mobile = design == kztd_mobile;
    overviewNavCreate(mobile);
    LC_MAKE(LayoutContainer, TLayout, fStepTabItem, TAlignLayout::Client);
    LC_MAKE(LayoutPageContainer, TLayout, LayoutContainer, TAlignLayout::Client);
    LayoutPageContainer->SetMargins({10, 0, 10, 10});

    mobileOptionsCreate(mobile);
    productOptionsCreate(mobile);
    if (!mobile)
        pictureStripCreate(design == kztd_home);
    pagingCreate(mobile);
    pageAreaCreate(mobile);
    rightColumnCreate(mobile);

    // The resize handlers are attached once the whole tree stands, since the mobile row also
    // places Back and Next from pagingCreate. Resizes that happened during building were not
    // handled, hence the direct call.
    if (LayoutProductOptionsMobile->Visible()) {
        LayoutProductOptionsMobile->OnResize = [this](TComponent*) { LayoutProductOptionsMobileResize(); };
        LayoutProductOptionsMobileResize();
    }
    ScrollBoxPage->OnResize = [this](TComponent*) { PageZoomRecalc(); };
    ScrollBoxPage->OnApplyStyleLookup = [this](TComponent*) { PageZoomRecalc(); };
    LayoutPageArea->OnResize = [this](TComponent*) { LayoutPageAreaResize(); };
}

void TCtrlDesignBase::overviewNavCreate(bool mobile)
{
    const TDefaultTexts& tx = DefaultTexts();
    LC_MAKE(LayoutOverviewNav, TLayout, fStepTabItem, TAlignLayout::Top);
    LayoutOverviewNav->SetHeight(120);
    LayoutOverviewNav->SetMargins({10, 10, 10, 10});
    LayoutOverviewNav->SetVisible(!mobile);
    const float navH = LayoutOverviewNav->Height();
    LC_MAKE(ButtonBreadcrumbPrevious, TButton, LayoutOverviewNav, TAlignLayout::Left);
    ButtonBreadcrumbPrevious->SetWidth(navH);
    ButtonBreadcrumbPrevious->SetMargins({0, 0, 10, 0});
    styledButton(ButtonBreadcrumbPrevious, QStringLiteral("breadcrumbBtnPrev"), tx.txGoBack.Text());
    ButtonBreadcrumbPrevious->OnClick = [this](TComponent*) { fMain->goWorkflowPrevious(true); };
    LC_MAKE(HorzScrollBoxOverview, THorzScrollBox, LayoutOverviewNav, TAlignLayout::Client);
    HorzScrollBoxOverview->SetPadding({5, 5, 5, 5});
    HorzScrollBoxOverview->SetStyleLookup(QStringLiteral("HorzScrollBoxSmallStyle"));
    // Without a next step there is no such button and the pointer stays null.
    // ButtonCompleteProductClick makes the same distinction when it chooses a direction.
    if (hasStepNext()) {
        LC_MAKE(ButtonBreadcrumbNext, TButton, LayoutOverviewNav, TAlignLayout::Right);
        ButtonBreadcrumbNext->SetWidth(navH);
        ButtonBreadcrumbNext->SetMargins({10, 0, 0, 0});
        styledButton(ButtonBreadcrumbNext, QStringLiteral("breadcrumbBtnNext"), tx.txNextStep.Text());
        ButtonBreadcrumbNext->OnClick = [this](TComponent*) { fMain->goWorkflowNext(true); };
    }
    LC_MAKE(LayoutPagesCommand, TLayout, LayoutOverviewNav, TAlignLayout::Right);
    LayoutPagesCommand->SetWidth(navH);
    LayoutPagesCommand->SetMargins({10, 0, 0, 0});
    // Two buttons with their captions have to fill the height. With navH at 120 a button is 115 /
    // 2 - 20 = 37.5 high: the add button takes 0 to 37.5, its caption runs to 57.5, the remove
    // button follows from 62.5 to 100 after a gap of 5, and its caption ends at 120. Changing a
    // caption height or the gap means changing the offsets below as well.
    const float pageBtn = (navH - 5) / 2 - 20;
    LC_MAKE(ButtonPageAdd, TButton, LayoutPagesCommand, TAlignLayout::None);
    ButtonPageAdd->SetStyleLookup(QStringLiteral("btnfloatingwhitemore"));
    ButtonPageAdd->SetBounds((navH - pageBtn) / 2, 0, pageBtn, pageBtn);
    ButtonPageAdd->OnClick = [this](TComponent*) { ButtonPageAddClick(); };
    LC_MAKE(TextPageAdd, TText, LayoutPagesCommand, TAlignLayout::None);
    TextPageAdd->SetBounds(0, pageBtn, navH, 20);
    TextPageAdd->SetText(tx.txAddPage.Text());
    LC_MAKE(ButtonPageRemove, TButton, LayoutPagesCommand, TAlignLayout::None);
    ButtonPageRemove->SetStyleLookup(QStringLiteral("btnfloatingwhiteless"));
    ButtonPageRemove->SetBounds((navH - pageBtn) / 2, pageBtn + 20 + 5, pageBtn, pageBtn);
    ButtonPageRemove->OnClick = [this](TComponent*) { ButtonPageRemoveClick(); };
    LC_MAKE(TextPageRemove, TText, LayoutPagesCommand, TAlignLayout::None);
    TextPageRemove->SetBounds(0, 2 * pageBtn + 25, navH, 20);
    TextPageRemove->SetText(tx.txRemovePage.Text());
}

void TCtrlDesignBase::mobileOptionsCreate(bool mobile)
{
    const TDefaultTexts& tx = DefaultTexts();
    LC_MAKE(LayoutProductOptionsMobile, TLayout, LayoutPageContainer, TAlignLayout::Bottom);
    LayoutProductOptionsMobile->SetHeight(55);
    LayoutProductOptionsMobile->SetPadding({0, 5, 0, 0});
    LayoutProductOptionsMobile->SetVisible(mobile);
    // Makes the buttons of one table and stores each in the field its row names. The handler
    // copies the click pointer and not the row, because the table is gone once the call has
    // returned.
    const auto imageButtons = [this](TControl* row, std::initializer_list<TMobileButtonRow> buttons) {
        for (const TMobileButtonRow& b : buttons) {
            TFloatingButtonImage* button = imageButton(row, QLatin1String(b.name), b.svg,
                                                       QStringLiteral("btnfloatinglowsubtitle"), b.text.Text(), b.leftMargin);
            this->*b.field = button;
            if (b.click)
                button->OnClick = [this, click = b.click](TComponent*) { (this->*click)(); };
        }
    };
    imageButtons(LayoutProductOptionsMobile,
                 {{&TCtrlDesignBase::ButtonChangeLayoutMobile, "ButtonChangeLayoutMobile", svgDocImgLayout,
                   tx.txChangeLayout, 10, &TCtrlDesignBase::ButtonChangeLayoutClick},
                  {&TCtrlDesignBase::ButtonAddTextMobile, "ButtonAddTextMobile", svgDocFont, tx.txAddText, 10, nullptr},
                  {&TCtrlDesignBase::ButtonMoreMobile, "ButtonMoreMobile", svgDocEllipsisH, tx.txMore, 10,
                   &TCtrlDesignBase::ButtonMoreMobileClick}});
    // The text button tells which control asked, as the option column's does.
    ButtonAddTextMobile->OnClick = [this](TComponent* sender) { ButtonAddTextClick(sender); };
    // The second row is a child of the first bar and starts hidden. ButtonMoreMobileClick shows it
    // and makes the bar taller, so the bar's own buttons have to move below it.
    LC_MAKE(LayoutProductOptionsMobileMore, TLayout, LayoutProductOptionsMobile, TAlignLayout::Top);
    LayoutProductOptionsMobileMore->SetHeight(55);
    LayoutProductOptionsMobileMore->SetPadding({0, 5, 0, 0});
    LayoutProductOptionsMobileMore->SetVisible(false);
    imageButtons(LayoutProductOptionsMobileMore,
                 {{&TCtrlDesignBase::ButtonChangeBackgroundMobile, "ButtonChangeBackgroundMobile", svgDocImage,
                   tx.txChangeBackground, 0, &TCtrlDesignBase::ButtonChangeBackgroundClick},
                  {&TCtrlDesignBase::ButtonAddFrameMobile, "ButtonAddFrameMobile", svgDocImage, tx.txAddFrame, 10,
                   &TCtrlDesignBase::ButtonAddFrameMobileClick},
                  {&TCtrlDesignBase::ButtonAddClipartMobile, "ButtonAddClipartMobile", svgDocClipart, tx.txAddClipart,
                   10, &TCtrlDesignBase::ButtonAddClipartClick},
                  {&TCtrlDesignBase::ButtonAddPageMobile, "ButtonAddPageMobile", svgDocMore, tx.txAddPage, 10,
                   &TCtrlDesignBase::ButtonAddPageMobileClick},
                  {&TCtrlDesignBase::ButtonRemovePageMobile, "ButtonRemovePageMobile", svgDocLess, tx.txRemovePage, 10,
                   &TCtrlDesignBase::ButtonRemovePageMobileClick}});
}

void TCtrlDesignBase::productOptionsCreate(bool mobile)
{
    const TDefaultTexts& tx = DefaultTexts();
    LC_MAKE(LayoutProductOptions, TLayout, LayoutPageContainer, TAlignLayout::Bottom);
    LayoutProductOptions->SetHeight(35);
    LayoutProductOptions->SetVisible(!mobile);
    LC_MAKE(ButtonRemoveAll, TButton, LayoutProductOptions, TAlignLayout::MostLeft);
    ButtonRemoveAll->SetWidth(150);
    ButtonRemoveAll->SetMargins({0, 0, 10, 0});
    styledButton(ButtonRemoveAll, QStringLiteral("btnfloatinglow"), tx.txRemoveAllPhotos.Text());
    ButtonRemoveAll->OnClick = [this](TComponent*) { ButtonRemoveAllClick(); };
    LC_MAKE(ButtonAutofill, TButton, LayoutProductOptions, TAlignLayout::MostLeft);
    ButtonAutofill->SetWidth(100);
    // 160 is the first button's width of 150 plus its right margin of 10. Both are aligned
    // MostLeft, and the position puts this one second.
    ButtonAutofill->SetPosition({160, 0});
    styledButton(ButtonAutofill, QStringLiteral("btnfloatinglow"), tx.txAutofill.Text());
    ButtonAutofill->OnClick = [this](TComponent*) { ButtonAutofillClick(); };
}

void TCtrlDesignBase::pictureStripCreate(bool desktop)
{
    const TDefaultTexts& tx = DefaultTexts();
    LC_MAKE(LayoutImages, TLayout, LayoutPageContainer, TAlignLayout::MostBottom);
    LayoutImages->SetHeight(90);
    LayoutImages->SetMargins({0, 10, 0, 0});
    LC_MAKE(LayoutImagesBtnBar, TLayout, LayoutImages, TAlignLayout::Left);
    LayoutImagesBtnBar->SetWidth(100);
    LayoutImagesBtnBar->SetMargins({0, 0, 10, 0});
    // Half of the bar's height after a gap: (90 - 10) / 2 = 40 each for the plus sign at the top
    // and the button at the bottom, with 10 between them. Both call the same handler.
    const float half = (LayoutImages->Height() - 10) / 2;
    LC_MAKE(SVGImagePlusSign, TRSSVGImage, LayoutImagesBtnBar, TAlignLayout::Top);
    SVGImagePlusSign->SetHeight(half);
    SVGImagePlusSign->SetSVGDocument(svgDocOrangePlusCircle);
    SVGImagePlusSign->SetHitTest(true);
    SVGImagePlusSign->OnClick = [this](TComponent*) { ButtonAddPhotoClick(); };
    LC_MAKE(ButtonAddPhoto, TButton, LayoutImagesBtnBar, TAlignLayout::Bottom);
    ButtonAddPhoto->SetHeight(half);
    ButtonAddPhoto->SetAutoTranslate(false);
    styledButton(ButtonAddPhoto, QStringLiteral("btnfloatingblack"), tx.txAddPhotos.Text());
    ButtonAddPhoto->OnClick = [this](TComponent*) { ButtonAddPhotoClick(); };
    LC_MAKE(HorzScrollImages, THorzScrollBox, LayoutImages, TAlignLayout::Client);
    HorzScrollImages->SetStyleLookup(QStringLiteral("HorzScrollBoxSmallStyle"));
    ListViewImages = new TKVguiVarSizeListViewImgForCtrlDesign(this, fMain);
    ListViewImages->SetName(QStringLiteral("ListViewImages"));
    ListViewImages->SetAlign(TAlignLayout::Left);
    ListViewImages->SetParent(HorzScrollImages);
    // Files from the desktop only where there is a desktop.
    if (desktop) {
        ListViewImages->OnDragOver = [this](TComponent*, const TDragObject& data, const TPointF&,
                                            TDragOperation& operation) { ListViewImagesDragOver(data, operation); };
        // Nothing to undo when a drag leaves, because dragging over merely reports an operation
        // and changes no state here.
        ListViewImages->OnDragLeave = [](TComponent*) {};
        ListViewImages->OnDragDrop = [this](TComponent*, const TDragObject& data, const TPointF&) {
            ListViewImagesDragDrop(data);
        };
    }
}

void TCtrlDesignBase::pagingCreate(bool mobile)
{
    const TDefaultTexts& tx = DefaultTexts();
    const QString low = QStringLiteral("btnfloatinglowsubtitle");
    LC_MAKE(LayoutPaging, TLayout, LayoutProductOptions, TAlignLayout::HorzCenter);
    // Room for the label of 200 and the two desktop buttons of 35 each, which leaves 20 for gaps.
    // On mobile this layout sits in a hidden bar, which is why the buttons get another parent
    // there.
    LayoutPaging->SetWidth(290);
    LC_MAKE(TextPagging, TText, LayoutPaging, TAlignLayout::HorzCenter);
    TextPagging->SetWidth(200);
    TextPagging->SetFontSize(20);
    TextPagging->SetText(tx.txFront.Text());
    TControl* pagingParent = mobile ? static_cast<TControl*>(LayoutProductOptionsMobile) : LayoutPaging;
    ButtonNext = new TFloatingButtonImage(svgDocChevron, mobile ? low : QStringLiteral("btnfloatinglowimage"));
    ButtonNext->SetName(QStringLiteral("ButtonNext"));
    // One chevron drawing serves both buttons: Back shows it as it is, Next turned by half.
    ButtonNext->SetimageRotation(180);
    ButtonNext->SetAutoTranslate(false);
    ButtonBack = new TFloatingButtonImage(svgDocChevron, mobile ? low : QStringLiteral("btnfloatinglowimage"));
    ButtonBack->SetName(QStringLiteral("ButtonBack"));
    ButtonBack->SetAutoTranslate(false);
    // On mobile both buttons are aligned to the left and Next was created first, but that does not
    // decide their order: LayoutProductOptionsMobileResize lists Back first and Next last and
    // places them by explicit bounds.
    if (mobile) {
        ButtonNext->SetAlign(TAlignLayout::Left);
        ButtonNext->SetWidth(70);
        ButtonNext->SetMargins({10, 0, 0, 0});
        ButtonNext->SetText(tx.txNextPage.Text());
        ButtonNext->SetFitWidthToText(true);
        ButtonBack->SetAlign(TAlignLayout::Left);
        ButtonBack->SetWidth(70);
        ButtonBack->SetText(tx.txPreviousPage.Text());
        ButtonBack->SetFitWidthToText(true);
    } else {
        ButtonNext->SetAlign(TAlignLayout::Right);
        ButtonNext->SetWidth(35);
        ButtonBack->SetAlign(TAlignLayout::Left);
        ButtonBack->SetWidth(35);
    }
    ButtonNext->SetParent(pagingParent);
    ButtonBack->SetParent(pagingParent);
    ButtonNext->OnClick = [this](TComponent*) { ButtonNextClick(); };
    ButtonBack->OnClick = [this](TComponent*) { ButtonBackClick(); };
}

void TCtrlDesignBase::pageAreaCreate(bool mobile)
{
    const TDefaultTexts& tx = DefaultTexts();
    // Mobile has no hint line, so TextDragDropInfo stays null there and code that writes to it has
    // to test it first.
    if (!mobile) {
        LC_MAKE(TextDragDropInfo, TText, LayoutPageContainer, TAlignLayout::Top);
        TextDragDropInfo->SetHeight(50);
        TextDragDropInfo->SetFontSize(30);
        TextDragDropInfo->SetHorzTextAlign(TTextAlign::Center);
        TextDragDropInfo->SetVertTextAlign(TTextAlign::Center);
        TextDragDropInfo->SetColor(kHintBlack);
        TextDragDropInfo->SetText(tx.txDragDropToAddPhotos.Text());
    }
    LC_MAKE(ScrollBoxPage, TScrollBox, LayoutPageContainer, TAlignLayout::Client);
    if (mobile) {
        const TBounds m = LayoutPageContainer->Margins();
        // Negative margins cancel those of the container: with 10 on each side the scroll box gets
        // -10 and spans the full width of the screen. Reading the margins instead of repeating the
        // number keeps the two in step.
        ScrollBoxPage->SetMargins({-m.Left, 0, -m.Right, 0});
    }
    // No alignment, because LayoutPageZoomResize sets the size by hand and may make this layout
    // larger than the scroll box, which is what gives it something to scroll. LayoutPageArea fills
    // it, and the page panel stands centred inside that.
    LC_MAKE(LayoutPageZoom, TLayout, ScrollBoxPage, TAlignLayout::None);
    LC_MAKE(LayoutPageArea, TLayout, LayoutPageZoom, TAlignLayout::Client);
    LayoutPageArea->SetMargins({0, 10, 0, 10});
}

void TCtrlDesignBase::rightColumnCreate(bool mobile)
{
    const TDefaultTexts& tx = DefaultTexts();
    LC_MAKE(PanelRightColumn, TPanel, LayoutContainer, TAlignLayout::Right);
    PanelRightColumn->SetWidth(300);
    PanelRightColumn->SetPadding({10, 10, 10, 10});
    PanelRightColumn->SetMargins({0, 0, 10, 10});
    PanelRightColumn->SetStyleLookup(QStringLiteral("PanelRightColumnStyle1"));
    PanelRightColumn->SetVisible(!mobile);
    LC_MAKE(ButtonCompleteProduct, TButton, PanelRightColumn, TAlignLayout::MostBottom);
    ButtonCompleteProduct->SetHeight(35);
    ButtonCompleteProduct->SetMargins({0, 10, 0, 0});
    ButtonCompleteProduct->SetAutoTranslate(false);
    styledButton(ButtonCompleteProduct, QStringLiteral("btnfloatingblack"), QStringLiteral("ButtonCompleteProduct"));
    ButtonCompleteProduct->OnClick = [this](TComponent*) { ButtonCompleteProductClick(); };
    LC_MAKE(LayoutOptionsCategories, TLayout, PanelRightColumn, TAlignLayout::Bottom);
    LayoutOptionsCategories->SetMargins({25, 0, 25, 0});
    // Starts at zero because addOptionCategoryButton adds 45 for each button it appends. The three
    // below bring it to 135.
    LayoutOptionsCategories->SetHeight(0);
    ButtonOptionsCategoryBorder = addOptionCategoryButton(tx.txFrameEffects.Text());
    ButtonOptionsCategoryBorder->SetName(QStringLiteral("ButtonOptionsCategoryBorder"));
    ButtonOptionsCategoryBorder->OnClick = [this](TComponent*) {
        if (toggleOptionCategory(ButtonOptionsCategoryBorder))
            BorderOptionsShow();
    };
    ButtonOptionsCategoryText = addOptionCategoryButton(tx.txTextEffects.Text());
    ButtonOptionsCategoryText->SetName(QStringLiteral("ButtonOptionsCategoryText"));
    // The sender is null when refreshOptionCategory replays the click. The options are then shown
    // again without ButtonAddTextClick being run a second time.
    ButtonOptionsCategoryText->OnClick = [this](TComponent* sender) { textCategoryClick(sender != nullptr); };
    ButtonOptionsCategoryClipart = addOptionCategoryButton(tx.txAddAClipart.Text());
    ButtonOptionsCategoryClipart->SetName(QStringLiteral("ButtonOptionsCategoryClipart"));
    ButtonOptionsCategoryClipart->OnClick = [this](TComponent*) {
        if (toggleOptionCategory(ButtonOptionsCategoryClipart))
            ClipartOptionsShow();
    };
}

void TCtrlDesignBase::OnClose()
{
    guiEffectStop();
    // The selection is cleared while the canvas and the option column still exist:
    // setFrameSelected goes through the page panel, and OnFrameSelected then refreshes the column.
    setFrameSelected(nullptr);
    // The queued repaint captures a bare this and must not run after the step has gone, so it is
    // cancelled before anything is taken down.
    if (fTaskOverviewRepaint) {
        fTaskOverviewRepaint->CancelAsk(ttwm_wait);
        fTaskOverviewRepaint.reset();
    }
    fOverviewCtrl = nullptr;
    if (fObserving) {
        const auto self = std::dynamic_pointer_cast<IMainObserver>(shared_from_this());
        fMain->EventObserverUnregister(self, moe_imagesLoading);
        fMain->EventObserverUnregister(self, moe_orderChanged);
        fObserving = false;
    }
    if (ListViewImages) {
        // Unregistered before the delete, so the data source is not left feeding a strip that no
        // longer exists.
        WorkflowData<TWorkflowDataSource>()->unregisterControlToFeed(ListViewImages->FeedTarget());
        delete ListViewImages;
        ListViewImages = nullptr;
    }
    // Returns at once unless a frame has been selected again since the first call.
    setFrameSelected(nullptr);
    TCtrlStepBase::OnClose();
    delete fMemoText;
    fMemoText = nullptr;
    // The clip-art controls and the text and border panels go before the layouts, in the same
    // order as in OptionsListReset.
    delete fCtrlClipartFrame;
    fCtrlClipartFrame = nullptr;
    delete fCtrlClipart;
    fCtrlClipart = nullptr;
    textPanelForget();
    borderPanelForget();
    fCliparts.clear();
    fClipartIds.clear();
    // Every handler goes with its control: the two trees hold all the step made.
    delete LayoutOverviewNav;
    LayoutOverviewNav = nullptr;
    ButtonBreadcrumbPrevious = nullptr;
    HorzScrollBoxOverview = nullptr;
    ButtonBreadcrumbNext = nullptr;
    LayoutPagesCommand = nullptr;
    ButtonPageAdd = ButtonPageRemove = nullptr;
    TextPageAdd = TextPageRemove = nullptr;
    delete LayoutContainer;
    LayoutContainer = LayoutPageContainer = LayoutProductOptionsMobile = LayoutProductOptionsMobileMore = nullptr;
    ButtonChangeLayoutMobile = ButtonAddTextMobile = ButtonMoreMobile = ButtonChangeBackgroundMobile = nullptr;
    ButtonAddFrameMobile = ButtonAddClipartMobile = ButtonAddPageMobile = ButtonRemovePageMobile = nullptr;
    LayoutProductOptions = LayoutImages = LayoutImagesBtnBar = LayoutPaging = nullptr;
    ButtonRemoveAll = ButtonAutofill = ButtonAddPhoto = ButtonCompleteProduct = nullptr;
    SVGImagePlusSign = nullptr;
    HorzScrollImages = nullptr;
    TextPagging = TextDragDropInfo = nullptr;
    ButtonNext = ButtonBack = nullptr;
    ScrollBoxPage = nullptr;
    LayoutPageZoom = LayoutPageArea = LayoutOptionsCategories = LayoutOptionsList = nullptr;
    LayoutPresentationFrameEffects = nullptr;
    VertScrollBoxPresentationFrameEffects = nullptr;
    PanelRightColumn = nullptr;
    ButtonOptionsCategoryBorder = ButtonOptionsCategoryText = ButtonOptionsCategoryClipart = nullptr;
    ButtonFrameMoveToFront = ButtonFrameRotate90AntiClockwise = ButtonFrameRotate90Clockwise = nullptr;
    ButtonFrameRotate1AntiClockwise = ButtonFrameRotate1Clockwise = ButtonFrameDelete = nullptr;
    ButtonPhotoRotate90AntiClockwise = ButtonPhotoRotate90Clockwise = ButtonPhotoRotate1AntiClockwise = nullptr;
    // Clearing ButtonViewFullScreen matters beyond avoiding a stale pointer: FrameToolsShow takes
    // its absence as the sign to build the tools, so a value left here would make the next opening
    // skip that and use deleted buttons.
    ButtonPhotoRotate1Clockwise = ButtonPhotoUnzoom = ButtonPhotoZoom = ButtonViewFullScreen = nullptr;
    ButtonSwapImage = nullptr;
    // The page panel was a child of LayoutPageArea and went with LayoutContainer; just the pointer
    // remains to be cleared.
    fPanelPageFrame = nullptr;
    fCurrentOptionCategory = nullptr;
    fMain->setWorkflowBreadCrumbVisible(true);
}

namespace {

// Searches depth first and tests the root before its children. A component that has the name but
// is not a control gives null for its branch, and the search goes on with the next sibling, so the
// first matching control in tree order wins.
TControl* controlNamed(TComponent* root, const QString& name)
{
    if (root->Name() == name)
        return dynamic_cast<TControl*>(root);
    for (TComponent* child : root->Children())
        if (TControl* c = controlNamed(child, name))
            return c;
    return nullptr;
}

} // namespace

// Looks in the overview bar first and then in the rest. Before opening and after closing there are
// no trees, and the answer is null for any name.
TControl* TCtrlDesignBase::StepControl(const QString& name) const
{
    for (TControl* root : {static_cast<TControl*>(LayoutOverviewNav), static_cast<TControl*>(LayoutContainer)}) {
        if (!root)
            continue;
        if (TControl* c = controlNamed(root, name))
            return c;
    }
    return nullptr;
}

void TCtrlDesignBase::EventObserved(TMainObservedEvent evtype, void*)
{
    // A changed order can change which pictures are in use, so the strip refreshes its marks.
    // Mobile has no strip, hence the pointer test.
    if (evtype == moe_orderChanged && ListViewImages)
        ListViewImages->refreshImagesUsed();
}

// ------------------------------------------------------------------ scaling and sizing

void TCtrlDesignBase::scaleBlock(TControl* block, float W, float H, float heightShare, bool rightColumn)
{
    // The factor starts at 1 and can only be lowered, so a block is shrunk but never enlarged. A
    // step 605 wide gives 600 / 800 = 0.75. A horizontal block is also held to its share of the
    // height: with H at 900 and a share of 10 it may take 90, so a block 120 high gets 90 / 120 =
    // 0.75. The smaller factor wins.
    float s = 1;
    if (W - 5 < 800)
        s = std::min(s, (W - 5) / 800);
    // The column is measured against a fixed height of 800 instead of its own: H at 620 gives 600
    // / 800 = 0.75. This branch never divides by heightShare, which is why OnStepResize can pass 0
    // for it.
    if (rightColumn) {
        if (H - 20 < 800)
            s = std::min(s, (H - 20) / 800);
    } else if (block->Height() > H / heightShare) {
        s = std::min(s, (H / heightShare) / block->Height());
    }
    // An unchanged factor skips the Realign, so resizes that make no difference cause no further
    // layout work.
    if (s != block->Scale().x()) {
        block->SetScale({s, s});
        block->Realign();
    }
}

void TCtrlDesignBase::OnStepResize(TControl* tab)
{
    // LayoutOverviewNav stands for the whole set of controls: if it is there, controlsCreate has
    // made the column and both option bars, and these are used below without a test. The hint line
    // and the picture strip are tested because mobile lacks them.
    if (!LayoutOverviewNav || !tab)
        return;
    const float W = tab->Width();
    const float H = tab->Height();
    if (LayoutOverviewNav->Visible())
        scaleBlock(LayoutOverviewNav, W, H, 10, false);
    if (TextDragDropInfo)
        scaleBlock(TextDragDropInfo, W, H, 18, false);
    if (PanelRightColumn->Visible())
        scaleBlock(PanelRightColumn, W, H, 0, true);
    if (LayoutProductOptions->Visible())
        scaleBlock(LayoutProductOptions, W, H, 28, false);
    if (LayoutImages && LayoutImages->Visible())
        scaleBlock(LayoutImages, W, H, 10, false);
    if (LayoutProductOptionsMobile->Visible())
        LayoutProductOptionsMobileResize();
    if (fMemoText)
        TextFrameChanged();
    // Comes last, since rescaling the blocks around the scroll box can change the room left for
    // it.
    PageZoomRecalc();
}

void TCtrlDesignBase::LayoutPageAreaResize()
{
    if (!fPanelPageFrame || !LayoutPageArea)
        return;
    const TSizeF area = LayoutPageArea->LocalRect().size();
    // The panel gets the size the page's proportions allow within the area, and its own centre
    // alignment then places it. With no page it takes the whole area.
    const TSizeF page = fPanelPageFrame->GetPagePanelSize(area, false);
    fPanelPageFrame->SetSize(page.width(), page.height());
}

void TCtrlDesignBase::LayoutPageAreaRecalcSize()
{
    // The area is laid out first, so the panel is fitted to its current size and not to an
    // outdated one.
    if (LayoutPageArea)
        LayoutPageArea->Realign();
    LayoutPageAreaResize();
}

void TCtrlDesignBase::LayoutPageZoomResize()
{
    if (!LayoutPageZoom || !ScrollBoxPage) {
        fPtZoom = {0, 0};
        return;
    }
    // The visible centre is read before the size changes, because PageZoomRecalc scrolls back to
    // it afterwards. Read after SetSize, it would describe the new extent and the view would jump.
    fPtZoom = ScrollBoxPage->GetContentBoundCenterInPercent();
    const TSizeF box(ScrollBoxPage->Width(), ScrollBoxPage->Height());
    TSizeF size = box;
    if (fPanelPageFrame) {
        size = fPanelPageFrame->GetPagePanelSize(box, true);
        // Never smaller than the box in either direction: a panel of 500 x 400 in a box of 600 x
        // 350 gives 600 x 400. The page then scrolls vertically and stays centred across the
        // width.
        size = TSizeF(std::max(size.width(), box.width()), std::max(size.height(), box.height()));
    }
    LayoutPageZoom->SetSize(size.width(), size.height());
}

void TCtrlDesignBase::PageZoomRecalc()
{
    LayoutPageZoomResize();
    if (ScrollBoxPage)
        ScrollBoxPage->ContentBoundCenter(fPtZoom);
}

bool TCtrlDesignBase::scrollToControl(TControl* control)
{
    if (!control)
        return false;
    const TRectF local = control->LocalRect();
    return scrollToRect(TRectF(control->LocalToAbsolute(local.topLeft()), control->LocalToAbsolute(local.bottomRight())));
}

bool TCtrlDesignBase::scrollToRect(const TRectF& rect)
{
    // Only a missing scroll box gives false; a rectangle that is already visible gives true
    // without scrolling.
    if (!ScrollBoxPage)
        return false;
    const TRectF box = ScrollBoxPage->AbsoluteRect();
    // Scrolls sideways just far enough, plus 20 so the target doesn't stick to the edge: a
    // rectangle starting at 80 in a box starting at 100 scrolls by -(20 + 20) = -40. The left edge
    // is tested first, so a rectangle that sticks out on both sides is shown from its beginning.
    // The vertical position is left alone.
    if (rect.left() < box.left())
        ScrollBoxPage->ScrollBy(-(box.left() - rect.left() + 20), 0);
    else if (rect.right() > box.right())
        ScrollBoxPage->ScrollBy(rect.right() - box.right() + 20, 0);
    fPtZoom = ScrollBoxPage->GetContentBoundCenterInPercent();
    return true;
}

void TCtrlDesignBase::LayoutProductOptionsMobileResize()
{
    if (!LayoutProductOptionsMobile)
        return;
    // Placing a button changes its size, and its OnResize calls this method again. The flag turns
    // those inner calls into nothing; without it the placing would start over from within itself.
    if (fMobileBarPlacing)
        return;
    fMobileBarPlacing = true;
    // Resets the flag on any way out, an exception included. A flag left standing would stop the
    // bar from being laid out again.
    struct TPlaced {
        bool& placing;
        ~TPlaced() { placing = false; }
    } placed{fMobileBarPlacing};
    // Each button is as wide as its caption needs (70 at least), 10 apart.
    const auto width = [](TControl* b) {
        // The style is applied before the width is read, so the number belongs to the button as it
        // will be shown.
        b->ApplyStyleLookup();
        return std::max(70.f, b->Width());
    };
    const auto place = [&](const std::vector<TControl*>& row, float left) {
        for (TControl* b : row)
            if (b && b->Visible()) {
                const float w = width(b);
                // Alignment is taken off first, because an aligned button would be moved again at
                // the next layout pass and lose these bounds. The vertical position is kept as it
                // was set before.
                b->SetAlign(TAlignLayout::None);
                b->SetBounds(left, b->Position().y(), w, 50);
                left += w + 10;
                // A caption shown anew (another language) refits the button: the row follows.
                b->OnResize = [this](TComponent*) { LayoutProductOptionsMobileResize(); };
            }
    };
    const auto centredLeft = [&](const std::vector<TControl*>& row) {
        float total = 0;
        int n = 0;
        for (TControl* b : row)
            if (b && b->Visible()) {
                total += width(b);
                ++n;
            }
        // What the buttons and the gaps leave over is split in two. Widths of 70, 90 and 70 in a
        // bar 390 wide give (390 - 230 - 20) / 2 = 70. A row with no visible button starts at 0.
        return n > 0 ? (LayoutProductOptionsMobile->Width() - total - 10 * float(n - 1)) / 2 : 0.f;
    };
    const std::vector<TControl*> first = {ButtonBack, ButtonChangeLayoutMobile, ButtonAddTextMobile, ButtonMoreMobile,
                                          ButtonNext};
    const std::vector<TControl*> second = {ButtonChangeBackgroundMobile, ButtonAddFrameMobile, ButtonAddClipartMobile,
                                           ButtonAddPageMobile, ButtonRemovePageMobile};
    // With the second row shown, the first one starts below it: 5 of padding plus a row of 55 is
    // 60, and buttons 50 high then end exactly at the bar's height of 110.
    const float top = LayoutProductOptionsMobileMore->Visible() ? 60 : 5;
    // Moves just the direct children of the mobile bar. Back and Next sit there on mobile only,
    // and elsewhere belong to LayoutPaging. This must run before the row is placed, because
    // placing keeps the vertical position it finds.
    for (TControl* b : first)
        if (b && b->Parent() == LayoutProductOptionsMobile)
            b->SetPosition({b->Position().x(), top});
    place(first, centredLeft(first));
    const float left2 = centredLeft(second);
    LayoutProductOptionsMobileMore->SetPadding({left2, 5, left2, 0});
    place(second, left2);
}

void TCtrlDesignBase::ButtonMoreMobileClick()
{
    const bool show = !LayoutProductOptionsMobileMore->Visible();
    LayoutProductOptionsMobileMore->SetVisible(show);
    // One row needs 55 and two need 110. The method below reads the visibility set above to decide
    // where the first row starts, so the row must be shown or hidden before it is called.
    LayoutProductOptionsMobile->SetHeight(show ? 110 : 55);
    LayoutProductOptionsMobileResize();
}

// ------------------------------------------------------------------ paging

void TCtrlDesignBase::refreshPage()
{
    if (fPanelPageFrame)
        fPanelPageFrame->refreshPage();
}

void TCtrlDesignBase::refreshPageAndOverview()
{
    refreshPage();
    OnPageInvalidated(nullptr);
}

void TCtrlDesignBase::refreshPagingText()
{
    if (TextPagging)
        TextPagging->SetText(PagingLabel(fCurrentPageIndex));
}

// Neither paging handler checks the range. If clicked on the first or the last page, they ask for
// index -1 or for one past the end, and goToPageIndex has to cope with both.
void TCtrlDesignBase::ButtonNextClick() { goToPageIndex(fCurrentPageIndex + 1); }
void TCtrlDesignBase::ButtonBackClick() { goToPageIndex(fCurrentPageIndex - 1); }

TPanelPageFrame* TCtrlDesignBase::PagePanelCreate()
{
    auto* panel = new TPanelPageFrame(this);
    panel->SetName(QStringLiteral("PanelPageFrame"));
    return panel;
}

void TCtrlDesignBase::ButtonChangeLayoutClick() { throw EToDo(); }
void TCtrlDesignBase::ButtonChangeBackgroundClick() { throw EToDo(); }
void TCtrlDesignBase::ButtonAddPageMobileClick() { throw EToDo(); }
void TCtrlDesignBase::ButtonRemovePageMobileClick() { throw EToDo(); }
void TCtrlDesignBase::ButtonRemoveAllClick() { throw EToDo(); }
void TCtrlDesignBase::ButtonAutofillClick() { throw EToDo(); }
void TCtrlDesignBase::ButtonPageAddClick() { throw EToDo(); }
void TCtrlDesignBase::ButtonPageRemoveClick() { throw EToDo(); }

void TCtrlDesignBase::ButtonCompleteProductClick()
{
    // In a step with nothing after it, completing the product leads back to the previous step.
    if (hasStepNext())
        fMain->goWorkflowNext(true);
    else
        fMain->goWorkflowPrevious(true);
}

bool TCtrlDesignBase::canAddText()
{
    TCustomizedPageBase* page = pageSelected();
    return page && page->IsCustomizable();
}

TCustomizedPageBase* TCtrlDesignBase::pageSelected()
{
    return fPanelPageFrame ? fPanelPageFrame->CurrentPage() : nullptr;
}

TKZTguiCustomizedPage* TCtrlDesignBase::pageControlFromPage(TCustomizedPageBase* page)
{
    return fPanelPageFrame ? fPanelPageFrame->pageControlFromPage(page) : nullptr;
}

void TCtrlDesignBase::OnPageInvalidated(TCustomizedPageBase*)
{
    if (!fOverviewCtrl)
        return;
    // Gathers invalidations: as long as a repaint is still waiting, it will show later changes
    // too, so a second one is not queued. A task that has already started doesn't count, since it
    // may have painted before this change.
    if (fTaskOverviewRepaint && fTaskOverviewRepaint->IsWaitingForExec())
        return;
    fTaskOverviewRepaint = fMain->GuiQueueAddCall(
        [this] {
            // Tested again, because the overview can disappear between queueing and running.
            if (fOverviewCtrl)
                fOverviewCtrl->Repaint();
        },
        false, {});
}

// ------------------------------------------------------------------ selection

void TCtrlDesignBase::setFrameSelected(TCustomizedFrame* frame)
{
    if (frame == fFrameSelected)
        return;
    // fFrameSelected is not assigned in this method. The canvas is told to select, and the field
    // is set when the notice comes back through OnFrameSelected. Code that wants to change the
    // selection should therefore call this method and not write the field.
    if (frame) {
        if (fPanelPageFrame && fPanelPageFrame->SetCurrentFrame(frame))
            return;
        // The first attempt fails when the frame's page is not on screen, so the step turns to
        // that page and tries once more. A second failure means the frame cannot be reached, and
        // it throws.
        goToPageNum(frame->Page()->PageNum());
        if (!fPanelPageFrame || !fPanelPageFrame->SetCurrentFrame(frame))
            throw Exception(QStringLiteral("TCtrlDesignBase.setFrameSelected: unable to seek to frame"));
    } else if (fPanelPageFrame && !fPanelPageFrame->SetCurrentFrame(nullptr)) {
        throw Exception(QStringLiteral("TCtrlDesignBase.setFrameSelected: unexpected result"));
    }
    // Makes sure the canvas has really reported the selection back. Without a page panel nobody
    // could report it, so the check is left out.
    if (fFrameSelected != frame && fPanelPageFrame)
        throw Exception(QStringLiteral("TCtrlDesignBase.setFrameSelected: unexpected result(2)"));
}

void TCtrlDesignBase::OnFrameSelected(TCustomizedFrame* frame)
{
    fFrameSelected = frame;
    // Must come before the test of Enabled() below, which reads the state set here for the new
    // frame.
    OptionCategoriesEnable();
    const TDefaultTexts& tx = DefaultTexts();
    // A text frame opens the text category. For other frames the open category is kept, so that
    // for example the border options stay up while moving from picture to picture. It is closed if
    // it is the text category or has just been disabled, and the text button then offers to add a
    // text frame.
    if (frame && frame->isText()) {
        fCurrentOptionCategory = ButtonOptionsCategoryText;
        if (ButtonOptionsCategoryText)
            ButtonOptionsCategoryText->SetText(tx.txTextEffects.Text());
    } else if (!fCurrentOptionCategory || fCurrentOptionCategory == ButtonOptionsCategoryText ||
               !fCurrentOptionCategory->Enabled()) {
        fCurrentOptionCategory = nullptr;
        if (ButtonOptionsCategoryText)
            ButtonOptionsCategoryText->SetText(tx.txAddTextFrame.Text());
    }
    refreshOptionCategory();
}

void TCtrlDesignBase::FrameUnselected() { OnFrameSelected(nullptr); }

// Searches from the frame after the selected one, through the rest of its page and then the
// following pages. With index 2 selected on a page of five frames it tries 3 and 4, then the next
// page from 0. Frames without a valid picture are passed over, and without a selection there is
// nothing to start from.
TCustomizedFrame* TCtrlDesignBase::nextCustomizableFrame()
{
    if (!fFrameSelected)
        return nullptr;
    TCustomizedPageBase* page = fFrameSelected->Page();
    int i = page->CustomizedFrameList().IndexOf(fFrameSelected);
    if (i < 0)
        throw Exception(QStringLiteral("TCtrlDesignBase.nextCustomizableFrame: unexpected result"));
    ++i;
    while (page) {
        auto& list = page->CustomizedFrameList();
        for (; i < list.GetCount(); ++i) {
            TCustomizedFrame* f = list.GetItem(i);
            if (f->isImageCustomizable() && f->IsImageValid())
                return f;
        }
        // pageByNum ends the loop by giving null after the last page; the search does not wrap
        // round to the first one.
        page = pageByNum(page->PageNum() + 1);
        i = 0;
    }
    return nullptr;
}

// Mirror image of nextCustomizableFrame: it counts down on the selected frame's page and then goes
// to earlier pages, starting each at its last frame.
TCustomizedFrame* TCtrlDesignBase::previousCustomizableFrame()
{
    if (!fFrameSelected)
        return nullptr;
    TCustomizedPageBase* page = fFrameSelected->Page();
    int i = page->CustomizedFrameList().IndexOf(fFrameSelected);
    if (i < 0)
        throw Exception(QStringLiteral("TCtrlDesignBase.previousCustomizableFrame: unexpected result"));
    --i;
    while (page) {
        auto& list = page->CustomizedFrameList();
        for (; i >= 0; --i) {
            TCustomizedFrame* f = list.GetItem(i);
            if (f->isImageCustomizable() && f->IsImageValid())
                return f;
        }
        page = pageByNum(page->PageNum() - 1);
        // A previous page without frames gives 0 - 1 = -1, so the inner loop is skipped and the
        // search moves on to the page before it.
        i = page ? page->CustomizedFrameList().GetCount() - 1 : -1;
    }
    return nullptr;
}

// ------------------------------------------------------------------ change propagation

void TCtrlDesignBase::FrameChanged(TCustomizedFrame* frame)
{
    if (!frame)
        return;
    // The cache goes first; a repaint triggered below would otherwise still show the old picture
    // of the frame.
    frame->CacheInvalidate(nullptr);
    if (TKZTguiCustomizedPage* canvas = pageControlFromPage(frame->Page())) {
        canvas->contentAndOrderChanged();
        // A change can alter what the tools allow: a frame that has just received a picture can be
        // rotated and zoomed. So the open category is shown again, or the buttons are enabled
        // anew.
        if (frame == fFrameSelected) {
            if (fCurrentOptionCategory)
                refreshOptionCategory();
            else
                FrameToolsShow();
        }
    } else {
        // The page is off screen and has no canvas to notify, so the order is told directly and
        // just the overview is repainted.
        fMain->orderChanged();
        OnPageInvalidated(frame->Page());
    }
}

// The counterpart of FrameChanged for a whole page, with the same choice between canvas and order.
// It does not touch the option column.
void TCtrlDesignBase::PageChanged(TCustomizedPageBase* page)
{
    if (!page)
        return;
    page->CacheInvalidate(nullptr);
    if (TKZTguiCustomizedPage* canvas = pageControlFromPage(page)) {
        canvas->contentAndOrderChanged();
    } else {
        fMain->orderChanged();
        OnPageInvalidated(page);
    }
}

void TCtrlDesignBase::SelectedFrameChanged()
{
    if (fFrameSelected)
        FrameChanged(fFrameSelected);
}

void TCtrlDesignBase::FrameRemoved(TCustomizedFrame* frame)
{
    if (frame == fFrameSelected)
        setFrameSelected(nullptr);
}

// Deselects before deleting, otherwise fFrameSelected would keep pointing at freed memory. Callers
// must have taken the frame off its page beforehand, as frameDelete does.
void TCtrlDesignBase::frameFree(TCustomizedFrame* frame)
{
    if (!frame)
        return;
    FrameRemoved(frame);
    delete frame;
}

void TCtrlDesignBase::frameDelete(TCustomizedPageBase* page, TCustomizedFrame* frame)
{
    // Taken out of the list first, so that no code reached through the deselection finds a frame
    // on the page that is about to be deleted.
    page->CustomizedFrameList().Remove(frame);
    frameFree(frame);
}

// ------------------------------------------------------------------ option column

TButton* TCtrlDesignBase::addOptionCategoryButton(const QString& text)
{
    auto* b = new TButton(nullptr);
    b->SetAlign(TAlignLayout::Bottom);
    b->SetMargins({0, 10, 0, 0});
    b->SetHeight(35);
    b->SetStyleLookup(QStringLiteral("btnfloatinglow"));
    b->SetText(text);
    b->SetAutoTranslate(false);
    b->SetParent(LayoutOptionsCategories);
    // The layout grows by the button's top margin of 10 and its height of 35. Without this the new
    // button would have no room, as the layout starts with height 0.
    LayoutOptionsCategories->SetHeight(LayoutOptionsCategories->Height() + 10 + 35);
    return b;
}

// Each row takes 45, made up of 35 for itself and 10 below. The caller's top is advanced by that
// amount, so successive calls give rows at 0, 45 and 90, in calling order. Without a parent the
// row goes straight into LayoutOptionsList.
TLayout* TCtrlDesignBase::addOptionRow(float& top, TControl* parent)
{
    auto* row = new TLayout(nullptr);
    row->SetAlign(TAlignLayout::Top);
    row->SetHeight(35);
    row->SetMargins({0, 0, 0, 10});
    row->SetPosition({0, top});
    row->SetParent(parent ? parent : LayoutOptionsList);
    top += 45;
    return row;
}

TText* TCtrlDesignBase::addOptionLabel(TLayout* row, const QString& text, TTextAlign align)
{
    auto* t = new TText(nullptr);
    t->SetAlign(TAlignLayout::Client);
    t->SetHorzTextAlign(align);
    t->SetText(text);
    t->SetParent(row);
    return t;
}

TButton* TCtrlDesignBase::addOptionIconButton(TLayout* row, TRSFmxSVGDocument* svg)
{
    auto* b = new TFloatingButtonImage(svg, QStringLiteral("btnfloatinglowimage"));
    b->SetAlign(TAlignLayout::Left);
    b->SetWidth(35);
    b->SetMargins({0, 0, 10, 0});
    b->SetText(QString());
    b->SetParent(row);
    return b;
}

void TCtrlDesignBase::OptionsListReset()
{
    // Pointers into the old column are cleared together with it. The clip-art controls and the
    // text and border panels are dealt with before the layout is deleted.
    if (LayoutOptionsList) {
        delete fCtrlClipartFrame;
        fCtrlClipartFrame = nullptr;
        delete fCtrlClipart;
        fCtrlClipart = nullptr;
        textPanelForget();
        borderPanelForget();
        delete LayoutOptionsList;
        LayoutOptionsList = nullptr;
        VertScrollBoxPresentationFrameEffects = nullptr;
        LayoutPresentationFrameEffects = nullptr;
        ButtonFrameMoveToFront = ButtonFrameRotate90AntiClockwise = ButtonFrameRotate90Clockwise = nullptr;
        ButtonFrameRotate1AntiClockwise = ButtonFrameRotate1Clockwise = ButtonFrameDelete = nullptr;
        ButtonPhotoRotate90AntiClockwise = ButtonPhotoRotate90Clockwise = nullptr;
        ButtonPhotoRotate1AntiClockwise = ButtonPhotoRotate1Clockwise = nullptr;
        // With ButtonViewFullScreen back at null, FrameToolsShow knows that its tools were thrown
        // out and builds them again.
        ButtonPhotoUnzoom = ButtonPhotoZoom = ButtonViewFullScreen = ButtonSwapImage = nullptr;
    }
    LayoutOptionsList = new TLayout(nullptr);
    LayoutOptionsList->SetName(QStringLiteral("LayoutOptionsList"));
    LayoutOptionsList->SetAlign(TAlignLayout::Client);
    LayoutOptionsList->SetParent(PanelRightColumn);
}

// Returns true when the caller should now show its options. Pressing the button of the open
// category closes it instead: the caption loses its bold type, the frame tools come back, and
// false tells the caller to do nothing more. fCurrentOptionCategory is not set to the new button
// here.
bool TCtrlDesignBase::toggleOptionCategory(TButton* button)
{
    if (button == fCurrentOptionCategory) {
        button->SetFontStyle({});
        button->Repaint();
        FrameToolsShow();
        return false;
    }
    button->SetFontStyle(TFontStyle::Bold);
    button->Repaint();
    return true;
}

void TCtrlDesignBase::textCategoryClick(bool withSender)
{
    if (!toggleOptionCategory(ButtonOptionsCategoryText))
        return;
    TextOptionsShow();
    // The sender is a real one only for a press by the user; a mere refresh stops after showing
    // the options.
    if (withSender)
        ButtonAddTextClick(ButtonOptionsCategoryText);
}

void TCtrlDesignBase::refreshOptionCategory()
{
    // A drop of the clip-art list's drag must not free the list under it.
    if (fCtrlClipart && fCtrlClipart->IsInDragOp())
        return;
    TButton* current = fCurrentOptionCategory;
    // Cleared before the click is replayed. If it were still set, toggleOptionCategory would take
    // the replay for a second press on the open category and close it instead of showing it
    // afresh. The null sender tells the text button that nobody pressed it.
    fCurrentOptionCategory = nullptr;
    if (current && current->OnClick)
        current->OnClick(nullptr);
    else
        FrameToolsShow();
}

void TCtrlDesignBase::OptionCategoriesEnable()
{
    if (ButtonOptionsCategoryBorder)
        ButtonOptionsCategoryBorder->SetEnabled(isBorderChangeAllowed());
    // OnFrameSelected relies on these states to decide whether the open category may stay, so they
    // must reflect the current selection.
    if (ButtonOptionsCategoryText)
        ButtonOptionsCategoryText->SetEnabled(canAddText());
    if (ButtonOptionsCategoryClipart)
        ButtonOptionsCategoryClipart->SetEnabled(true);
}

void TCtrlDesignBase::FrameToolsShow()
{
    fCurrentOptionCategory = nullptr;
    if (!PanelRightColumn)
        return;
    const TDefaultTexts& tx = DefaultTexts();
    // The tools are built just once as long as the column still shows them; later calls go
    // straight on to enabling and disabling. ButtonViewFullScreen stands for the whole set, which
    // is why it has to be cleared whenever the set is deleted.
    if (!ButtonViewFullScreen) {
        OptionsListReset();
        VertScrollBoxPresentationFrameEffects = new TVertScrollBox(nullptr);
        VertScrollBoxPresentationFrameEffects->SetName(QStringLiteral("VertScrollBoxPresentationFrameEffects"));
        VertScrollBoxPresentationFrameEffects->SetAlign(TAlignLayout::Client);
        // The box reaches 9 past the column on the right and takes the same 9 back as padding, so
        // the rows inside keep their width.
        VertScrollBoxPresentationFrameEffects->SetMargins({0, 0, -9, 0});
        VertScrollBoxPresentationFrameEffects->SetPadding({0, 0, 9, 0});
        VertScrollBoxPresentationFrameEffects->SetParent(LayoutOptionsList);
        LayoutPresentationFrameEffects = new TLayout(nullptr);
        LayoutPresentationFrameEffects->SetName(QStringLiteral("LayoutPresentationFrameEffects"));
        LayoutPresentationFrameEffects->SetAlign(TAlignLayout::Top);
        LayoutPresentationFrameEffects->SetParent(VertScrollBoxPresentationFrameEffects);
        TControl* into = LayoutPresentationFrameEffects;
        float top = 0;
        // Titles and rows share one running top by reference, so they stack in the order in which
        // they are called below.
        const auto title = [&](const QString& text) {
            auto* t = new TText(nullptr);
            t->SetAlign(TAlignLayout::Top);
            t->SetHeight(35);
            t->SetMargins({0, 0, 0, 10});
            t->SetFontSize(20);
            t->SetPosition({0, top});
            t->SetHorzTextAlign(TTextAlign::Leading);
            t->SetText(text);
            t->SetParent(into);
            top += 45;
        };
        const auto row = [&](const QString& text, TRSFmxSVGDocument* first, TButton*& b1, const QString& n1,
                             std::function<void()> c1, TRSFmxSVGDocument* second = nullptr, TButton** b2 = nullptr,
                             const QString& n2 = {}, std::function<void()> c2 = {}) {
            TLayout* r = addOptionRow(top, into);
            b1 = addOptionIconButton(r, first);
            b1->SetName(n1);
            // Captures a copy of c1, because the parameters of this lambda are gone when the
            // button is clicked.
            b1->OnClick = [c1](TComponent*) { c1(); };
            // The second button is optional. It is placed at 35 + 10 = 45, right after the first,
            // so that left alignment keeps the pair in this order.
            if (b2) {
                *b2 = addOptionIconButton(r, second);
                (*b2)->SetName(n2);
                (*b2)->SetPosition({b1->Width() + b1->Margins().Right, 0});
                (*b2)->OnClick = [c2](TComponent*) { c2(); };
            }
            addOptionLabel(r, text, TTextAlign::Leading);
        };
        title(tx.txFrameTools.Text());
        row(tx.txMoveToFront.Text(), svgDocBringToFront, ButtonFrameMoveToFront, QStringLiteral("ButtonFrameMoveToFront"),
            [this] {
                if (TKZTguiCustomizedPage* c = pageControlSelected())
                    c->bringToFrontFrameSelected();
            });
        // Positive degrees turn anticlockwise here and negative ones clockwise. The photo buttons
        // follow the same convention.
        row(tx.txRotateFrame90.Text(), svgDocRotateBack, ButtonFrameRotate90AntiClockwise,
            QStringLiteral("ButtonFrameRotate90AntiClockwise"), [this] { frameRotate(90); }, svgDocRotate,
            &ButtonFrameRotate90Clockwise, QStringLiteral("ButtonFrameRotate90Clockwise"), [this] { frameRotate(-90); });
        row(tx.txRotateFrame1.Text(), svgDocRotateBack, ButtonFrameRotate1AntiClockwise,
            QStringLiteral("ButtonFrameRotate1AntiClockwise"), [this] { frameRotate(1); }, svgDocRotate,
            &ButtonFrameRotate1Clockwise, QStringLiteral("ButtonFrameRotate1Clockwise"), [this] { frameRotate(-1); });
        row(tx.txDeleteFrame.Text(), svgDocRemove, ButtonFrameDelete, QStringLiteral("ButtonFrameDelete"), [this] {
            if (TKZTguiCustomizedPage* c = pageControlSelected())
                c->removeFrameSelectedConfirm(nullptr);
        });
        title(tx.txPhotoTools.Text());
        row(tx.txRotatePhoto90.Text(), svgDocRotateBack, ButtonPhotoRotate90AntiClockwise,
            QStringLiteral("ButtonPhotoRotate90AntiClockwise"), [this] { photoRotate(90); }, svgDocRotate,
            &ButtonPhotoRotate90Clockwise, QStringLiteral("ButtonPhotoRotate90Clockwise"), [this] { photoRotate(-90); });
        row(tx.txRotatePhoto1.Text(), svgDocRotateBack, ButtonPhotoRotate1AntiClockwise,
            QStringLiteral("ButtonPhotoRotate1AntiClockwise"), [this] { photoRotate(1); }, svgDocRotate,
            &ButtonPhotoRotate1Clockwise, QStringLiteral("ButtonPhotoRotate1Clockwise"), [this] { photoRotate(-1); });
        // A degree at a time: held down, they turn on.
        for (TButton* b : {ButtonFrameRotate1AntiClockwise, ButtonFrameRotate1Clockwise, ButtonPhotoRotate1AntiClockwise,
                           ButtonPhotoRotate1Clockwise})
            b->SetRepeatClick(true);
        row(tx.txZoom.Text(), svgDocSearchMinus, ButtonPhotoUnzoom, QStringLiteral("ButtonPhotoUnzoom"),
            [this] { photoZoom(false); }, svgDocSearchPlus, &ButtonPhotoZoom, QStringLiteral("ButtonPhotoZoom"),
            [this] { photoZoom(true); });
        row(tx.txEditImage.Text(), svgDocFullscreen, ButtonViewFullScreen, QStringLiteral("ButtonViewFullScreen"),
            [this] {
                // An unfinished swap is called off before the editor opens. The conditions below
                // are tested at the click itself, since the button's enabled state dates from the
                // last refresh.
                swapCancel();
                if (fFrameSelected && fFrameSelected->isImageCustomizable() && fFrameSelected->IsImageValid())
                    fMain->popupAdd(std::make_shared<TCtrlImageEditor>(fMain, this));
            });
        row(tx.txSwapImages.Text(), svgDocSwapImage, ButtonSwapImage, QStringLiteral("ButtonSwapImage"), [this] {
            if (TKZTguiCustomizedPage* c = pageControlSelected())
                c->swapFrameSelectedStart();
        });
        // The scroll box needs the real height of its content. Two titles and nine rows of 45 each
        // make 495.
        LayoutPresentationFrameEffects->SetHeight(top);
        LayoutPresentationFrameEffects->Realign();
    }

    TCustomizedFrame* f = fFrameSelected;
    // A picture command needs a frame that may hold a picture and really has one. Moving and
    // turning the frame itself depends on another property, so an empty frame may still be turned
    // while its photo buttons are off.
    const bool picture = f && f->isImageCustomizable() && f->IsImageValid();
    for (TButton* b : {ButtonViewFullScreen, ButtonPhotoRotate90AntiClockwise, ButtonPhotoRotate90Clockwise,
                       ButtonPhotoRotate1AntiClockwise, ButtonPhotoRotate1Clockwise, ButtonPhotoUnzoom, ButtonPhotoZoom})
        b->SetEnabled(picture);
    const bool movable = f && f->isMoveableAndResizable();
    for (TButton* b : {ButtonFrameMoveToFront, ButtonFrameRotate90AntiClockwise, ButtonFrameRotate90Clockwise,
                       ButtonFrameRotate1AntiClockwise, ButtonFrameRotate1Clockwise})
        b->SetEnabled(movable);
    ButtonFrameDelete->SetEnabled(f && f->isDeletable());
    TKZTguiCustomizedPage* canvas = pageControlSelected();
    ButtonSwapImage->SetEnabled(canvas && canvas->CanSwapFrame(f));
    if (ButtonAddTextMobile)
        ButtonAddTextMobile->SetEnabled(canAddText());
    TCustomizedPageBase* page = pageSelected();
    const bool customizable = page && page->IsCustomizable();
    for (TButton* b : {static_cast<TButton*>(ButtonChangeLayoutMobile), static_cast<TButton*>(ButtonAddFrameMobile),
                       static_cast<TButton*>(ButtonAddClipartMobile)})
        if (b)
            b->SetEnabled(customizable);
    // Add and remove are made together in mobileOptionsCreate, so one test is enough for both.
    if (ButtonAddPageMobile) {
        ButtonAddPageMobile->SetEnabled(false);
        ButtonRemovePageMobile->SetEnabled(false);
    }
    // Opening the second row is worthwhile only if something in it can be pressed. This has to
    // follow the lines that set those buttons; the background button is read in whatever state it
    // has.
    if (ButtonMoreMobile) {
        bool any = false;
        for (TButton* b : {ButtonChangeBackgroundMobile, ButtonAddFrameMobile, ButtonAddClipartMobile,
                           ButtonAddPageMobile, ButtonRemovePageMobile})
            any = any || (b && b->Enabled());
        ButtonMoreMobile->SetEnabled(any);
    }
}

// ------------------------------------------------------------------ frame and picture commands

void TCtrlDesignBase::swapCancel()
{
    if (TKZTguiCustomizedPage* c = pageControlSelected())
        c->swapFrameSelectedCancel(false);
}

// Null covers the cases where there is nothing to edit: no selection, or a frame that cannot hold
// a picture. The photo commands give up on null.
TImageEffects* TCtrlDesignBase::selectedImageEffects() const
{
    return fFrameSelected && fFrameSelected->isImageCustomizable() ? fFrameSelected->ImageEffects() : nullptr;
}

void TCtrlDesignBase::frameRotate(float degrees)
{
    TCustomizedFrame* f = fFrameSelected;
    if (!f)
        return;
    // A swap under way refers to the frame as it was, so it is cancelled before the angle changes.
    swapCancel();
    f->SetRotationAngle(f->RotationAngle() + degrees);
    if (TKZTguiCustomizedPage* c = pageControlFromPage(f->Page())) {
        // Size and position are checked with the new angle in place, and then the magnet target
        // follows. FrameChanged comes after both, so the frame is drawn from its final geometry.
        // If the page has no canvas, the angle alone is changed.
        c->checkFrameSizeAndPos(f, TPointClickLocation::Rotate);
        if (c->MagnetTarget())
            c->MagnetTarget()->targetMove(c, TPointClickInfo{f, TPointClickLocation::Rotate}, true);
    }
    FrameChanged(f);
}

void TCtrlDesignBase::photoRotate(float degrees)
{
    TImageEffects* effects = selectedImageEffects();
    if (!fFrameSelected || !effects)
        return;
    swapCancel();
    effects->AngleAdd(degrees);
    // The framing is corrected right after the angle, before the change is announced, so that no
    // repaint uses the uncorrected state. photoZoom keeps the same order.
    photoFramingCorrect();
    SelectedFrameChanged();
}

void TCtrlDesignBase::photoZoom(bool in)
{
    TImageEffects* effects = selectedImageEffects();
    if (!effects)
        return;
    swapCancel();
    // The zoom is multiplied and not increased by a fixed amount, so a step is in proportion to
    // the zoom already reached.
    effects->ZoomMultiply(in ? kZoomIn : kZoomOut);
    photoFramingCorrect();
    SelectedFrameChanged();
}

void TCtrlDesignBase::photoFramingCorrect()
{
    if (TImageEffects* effects = selectedImageEffects())
        effects->framingCorrect(fMain, fFrameSelected);
}

// Chooses the popup by what the frame holds: the text popup for text, the editor for a frame with
// a valid picture, and the jump popup for one still empty, whose pick comes back to OnImageClick.
// The frame is not handed on, and OnImageClick works on fFrameSelected, so callers should pass the
// selected frame. A frame that is neither text nor open to pictures is an error.
void TCtrlDesignBase::FrameEdit(TCustomizedFrame* frame)
{
    if (!frame)
        return;
    if (frame->isText()) {
        fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupEditText>(
            std::dynamic_pointer_cast<ICtrlPopupEditTextNotif>(shared_from_this()), PanelPopUpEditText));
        return;
    }
    if (!frame->isImageCustomizable())
        throw Exception(QStringLiteral("Unexpected call"));
    if (frame->IsImageValid()) {
        swapCancel();
        fMain->popupAdd(std::make_shared<TCtrlImageEditor>(fMain, this));
        return;
    }
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageJump>(
        cpijo_changeImage, std::dynamic_pointer_cast<ICtrlPopupImageJumpNotif>(shared_from_this()),
        PanelPopUpImageJump));
}

void TCtrlDesignBase::ButtonAddFrameMobileClick()
{
    if (!canAddFrame())
        return;
    float W = 0;
    float H = 0;
    pageSizeInMm(W, H);
    TCustomizedPageBase* page = pageSelected();
    // The new frame takes half of the page in each direction and starts at a quarter, which
    // centres it. A page of 200 x 300 gives a frame of 100 x 150 at 50, 75. Its example picture is
    // requested in the same size. The page is used without a null test and depends on canAddFrame
    // having refused when there is none.
    auto frame = std::make_unique<TCustomizedFrame>(page);
    frame->SetTypeFrame(TTypeFrame::FrameUser);
    frame->SetImage(fMain->GetDropImgExample(W / 2, H / 2));
    frame->SetWidth(W / 2);
    frame->SetHeight(H / 2);
    frame->SetPositionX(W / 4);
    frame->SetPositionY(H / 4);
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards and
    // the frame is still needed to announce and select it.
    TCustomizedFrame* f = frame.get();
    page->FrameAdd(std::move(frame));
    FrameChanged(f);
    setFrameSelected(f);
}

// ------------------------------------------------------------------ canvas notices

TThreadTaskQueueBase* TCtrlDesignBase::getBitmapTaskQueue()
{
    return &WorkflowData<TWorkflowDataSource>()->bitmapTaskQueue();
}

// While a frame is being dragged, the same finger must not scroll the page. OnEditGestureEnd
// releases the lock, so each start needs its end.
void TCtrlDesignBase::OnEditGestureStart(TKZTguiCustomizedPage*)
{
    if (ScrollBoxPage)
        ScrollBoxPage->SetTouchScrollLocked(true);
}

void TCtrlDesignBase::OnEditGestureEnd(TKZTguiCustomizedPage*)
{
    if (ScrollBoxPage)
        ScrollBoxPage->SetTouchScrollLocked(false);
}

void TCtrlDesignBase::OnSwapModeChanged(TKZTguiCustomizedPage*, bool on)
{
    if (!TextDragDropInfo)
        return;
    // A blinking hint is stopped first, which also turns it black again, so the new text doesn't
    // go on flashing.
    guiEffectStop();
    const TDefaultTexts& tx = DefaultTexts();
    TextDragDropInfo->SetText(on ? tx.txSelectPictureToSwap.Text() : tx.txDragDropToAddPhotos.Text());
}

void TCtrlDesignBase::setCurrentImageData(TImageWithEffects* data)
{
    // The cast gives null for data that is not a frame, and null clears the selection.
    setFrameSelected(dynamic_cast<TCustomizedFrame*>(data));
}

TOrderImageBase* TCtrlDesignBase::getCurrentImage()
{
    return fFrameSelected ? fFrameSelected->Image() : nullptr;
}

void TCtrlDesignBase::currentImageSizeChanged()
{
    if (TKZTguiCustomizedPage* c = pageControlSelected())
        c->contentAndOrderChanged();
}

// ------------------------------------------------------------------ the strip

void TCtrlDesignBase::placeDroppedImage(const std::shared_ptr<IDragOrderImage>& picture)
{
    // The picture goes into the selected frame if that accepts drops and its page is on screen.
    // Otherwise nothing is placed and the hint line blinks to ask for a frame; mobile has no such
    // line and stays quiet.
    if (fFrameSelected && fFrameSelected->isDroppable()) {
        if (TKZTguiCustomizedPage* c = pageControlSelected()) {
            c->addImgIntoCustomizedPage(picture);
            return;
        }
    }
    if (!TextDragDropInfo || !TimerGuiEffect)
        return;
    TextDragDropInfo->SetColor(kHintOrange);
    // The hint is orange from the start and changes at each tick: black at count 6, orange at 5,
    // and so on to orange at 1. The seventh tick reaches 0 and leaves it black, so it lights up
    // four times. A new click during the blinking starts the count over.
    fTimerGuiEffectCount = 7;
    TimerGuiEffect->SetInterval(200);
    TimerGuiEffect->OnTimer = [this](TComponent*) { TimerGuiEffectTimer(); };
    TimerGuiEffect->SetEnabled(true);
}

void TCtrlDesignBase::TimerGuiEffectTimer()
{
    --fTimerGuiEffectCount;
    // The timer is just switched off here and its OnTimer left in place, because that is the very
    // function now running. guiEffectStop clears it.
    if (fTimerGuiEffectCount <= 0) {
        if (TimerGuiEffect)
            TimerGuiEffect->SetEnabled(false);
        fTimerGuiEffectCount = 0;
    }
    if (!TextDragDropInfo)
        return;
    // The next colour follows from the present one. At count 0 the result is black in any case, so
    // the hint cannot stay orange.
    const bool orange = fTimerGuiEffectCount > 0 && TextDragDropInfo->Color() == kHintBlack;
    TextDragDropInfo->SetColor(orange ? kHintOrange : kHintBlack);
}

// The timer is bound from the window and not made by this step, so its handler, which captures
// this, must be removed and not merely disabled. It may be called at any time, also when nothing
// is blinking.
void TCtrlDesignBase::guiEffectStop()
{
    if (TimerGuiEffect) {
        TimerGuiEffect->SetEnabled(false);
        TimerGuiEffect->OnTimer = nullptr;
    }
    fTimerGuiEffectCount = 0;
    if (TextDragDropInfo)
        TextDragDropInfo->SetColor(kHintBlack);
}

void TCtrlDesignBase::ButtonAddPhotoClick()
{
    // In the home design the files come straight from a selection window. Other designs open a
    // popup, and the strip is refilled when onPopupImageSelectClose reports that it has closed.
    if (fMain->KZTdesign() == kztd_home) {
        if (!ListViewImages)
            return;
        // A cancelled dialog gives no set.
        if (auto set = TDraggedFileSystemFiles::getImagesSetFromSelectionWindow(fMain))
            ListViewImages->dealWithDragOrderImagesSet(set, false);
        return;
    }
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageSelect>(
        fMain, PanelPopUpSelectImage, std::dynamic_pointer_cast<ICtrlPopupImageSelectNotif>(shared_from_this())));
}

void TCtrlDesignBase::ListViewImagesDragOver(const TDragObject& data, TDragOperation& operation)
{
    // None refuses the drop, so something that is not a set of pictures cannot be let go over the
    // strip.
    operation = fMain->dragObjectIsImagesSet(data) ? TDragOperation::Copy : TDragOperation::None;
}

void TCtrlDesignBase::ListViewImagesDragDrop(const TDragObject& data)
{
    std::shared_ptr<IDragOrderImagesSet> set;
    if (ListViewImages && fMain->dragObjectAsImagesSet(data, set) && set)
        ListViewImages->dealWithDragOrderImagesSet(set, false);
}

void TCtrlDesignBase::onPopupImageSelectClose(TCtrlPopupBase*)
{
    if (!ListViewImages)
        return;
    // The strip is filled again before the search: pictures added in the popup are not in it until
    // then, and SeekToImage could not find them. The view then moves to the last available
    // picture, if the product has one.
    ListViewImages->feedProductImages(psgb_addOrder);
    const auto product = std::dynamic_pointer_cast<TWorkflowDataProductBase>(workflowDataProduct());
    TProduct* current = product ? product->CurrentProduct() : nullptr;
    if (current && current->HasImgsAvailable()) {
        const auto pictures = current->ImgsAvailableList();
        if (pictures && pictures->GetCount() > 0)
            ListViewImages->SeekToImage(pictures->Last());
    }
}

namespace {

// A picture popup's drop ends whatever becomes of the picture.
struct TDropUseEnd
{
    // May be null, as a popup can report without a picture; the destructor tests for it.
    IDragOrderImage* picture;
    ~TDropUseEnd()
    {
        if (picture)
            picture->DropUseEnd();
    }
};

} // namespace

void TCtrlDesignBase::OnImageClick(TCtrlPopupBase*, TCtrlPopupImageJumpOp op, IDragOrderImage* picture)
{
    // Declared before anything else, so that DropUseEnd is called on each way out, the early
    // returns and exceptions included.
    const TDropUseEnd end{picture};
    swapCancel();
    switch (op) {
    case cpijo_jump:
        if (ListViewImages && picture)
            ListViewImages->SeekToImage(picture->DraggedImage());
        return;
    case cpijo_changeImage: {
        TCustomizedFrame* frame = fFrameSelected;
        if (!frame || !picture)
            return;
        // The frame must show the picture the product keeps, which need not be the object that was
        // picked, so the returned pointer is used from here on.
        TOrderImageBase* used =
            pickedPictureUsed(*frame->Page()->Product(), *picture, QStringLiteral("TCtrlDesignBase"));
        frame->SetImage(used);
        // Zoom and angle were set for the old picture and make no sense for the new one.
        if (frame->ImageEffects())
            frame->ImageEffects()->Reset();
        FrameChanged(frame);
        return;
    }
    default:
        throw EToDo();
    }
}

bool TCtrlDesignBase::isPhotoBackgroundOp(TCtrlPopupImageJumpOp op)
{
    return op == cpijo_changeBackgroundThisPage || op == cpijo_changeBackgroundAllPages;
}

void TCtrlDesignBase::photoBackgroundUse(TCtrlPopupImageJumpOp op, IDragOrderImage* picture)
{
    const TDropUseEnd end{picture};
    if (!picture)
        return;
    // The picture is added to a product only when photoBackgroundSet calls the function. The
    // function refers to op's picture by reference, so it must be used during this call and not
    // kept for later.
    photoBackgroundSet(op, [&](TProduct& product) { return pickedPictureUsed(product, *picture, ClassName()); });
}

// ImageUsedAdd may hand back the picked object itself or another one. If it is the same object,
// the product has taken it over and the drag picture must let go of it, or both would own it. If
// it is another, the drag picture keeps its own. No image at all, or a refusal by the product,
// throws with the caller's name in the message.
TOrderImageBase* TCtrlDesignBase::pickedPictureUsed(TProduct& product, IDragOrderImage& picture, const QString& where)
{
    TOrderImageBase* image = picture.DraggedImage();
    TOrderImageBase* used = image ? product.ImageUsedAdd(image) : nullptr;
    if (!used)
        throw Exception(where + QStringLiteral(".OnImageClick/ImageUsedAdd: unexpected result"));
    // The product owns the very picture now.
    if (used == image)
        picture.DraggedImageDetach(image);
    return used;
}

void TCtrlDesignBase::photoBackgroundSet(TCtrlPopupImageJumpOp, const TPhotoBackgroundUse&)
{
    throw EToDo();
}

void TCtrlDesignBase::photoBackgroundPopupOpen(const TCheckBox* all)
{
    // A null box counts as not ticked, so the photo then applies to this page alone.
    const TCtrlPopupImageJumpOp op =
        all && all->IsChecked() ? cpijo_changeBackgroundAllPages : cpijo_changeBackgroundThisPage;
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageJump>(
        op, std::dynamic_pointer_cast<ICtrlPopupImageJumpNotif>(shared_from_this()), PanelPopUpImageJump));
}

TCustomizedFrame* TCtrlDesignBase::userBackgroundFrameInsert(TCustomizedPageBase* page, TOrderImageBase* picture)
{
    TCustomizedPageBase::TFrameList& frames = page->CustomizedFrameList();
    // Stops at the first background frame and puts the new one right after it: with the background
    // at index 0 the photo gets index 1, and the frames that followed move up by one. It takes
    // over the background's size but starts at 0, 0. On a page without a background frame nothing
    // is created and null is returned.
    for (int k = 0; k < frames.GetCount(); ++k) {
        TCustomizedFrame* bg = frames.GetItem(k);
        if (!bg || !bg->isFrameBackground())
            continue;
        auto* frame = new TCustomizedFrame(page);
        frame->SetImage(picture);
        frame->SetTypeFrame(TTypeFrame::FrameBgUser);
        frame->SetWidth(bg->Width());
        frame->SetHeight(bg->Height());
        frame->SetPositionX(0);
        frame->SetPositionY(0);
        frames.Insert(k + 1, frame);
        // Announced after the insertion, when the frame is already in its page's list.
        FrameChanged(frame);
        return frame;
    }
    return nullptr;
}

QString TCtrlDesignBase::PopupTitle(TCtrlPopupBase*, TCtrlPopupImageJumpOp op)
{
    const TDefaultTexts& tx = DefaultTexts();
    // Only changing a frame's picture has a title of its own here; other operations get the one
    // for jumping.
    return op == cpijo_changeImage ? tx.txChangePhoto.Text() : tx.txJumpToPhoto.Text();
}
