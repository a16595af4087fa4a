/*
 * Runs the step in which a photo book is edited spread by spread: a panel of two linked canvases
 * shows the pages, and the step answers its paging, page count, layout, background and border
 * controls. The book's entries form one list in which a spread is an even index on the right and
 * the entry before it on the left, so the first entry stands alone. goToPageIndex brings pages,
 * style, buttons and selection into line, and adding or removing a pair ends with it. Confirmed
 * and queued actions run later, so they first check that the step still exists.
 */
#include "design/album/ctrl_design_album.h"

#include "design/background/ctrl_popup_change_background.h"
#include "design/layout/ctrl_popup_change_frame_template.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/thread_task.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/image_tools.h"
#include "foundation/tools/process_random.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/pages/album_page.h"
#include "order/pages/album_size.h"
#include "order/pages/customized_frame.h"
#include "order/pages/frame_border.h"
#include "order/products/album_product.h"
#include "order/workflow/album_builder.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/text.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/workflow/step_registry.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <cmath>

// ------------------------------------------------------------------ double page panel

const TClassInfo& TPanelDoublePageFrame::StaticClassInfo()
{
    // Built once, on the first call, and linked to the base panel's class info, which is therefore
    // built before it.
    static const TClassInfo info =
        TClassInfoBuilder<TPanelDoublePageFrame>("TPanelDoublePageFrame", &TPanelPageFrame::StaticClassInfo()).Build();
    return info;
}

// The base panel has already made fCtrlCustomizedPage, which becomes the right page; this adds the
// left one and gives it the same magnet target. Neither canvas gets a parent here: that waits
// until a style is applied and onPageApplyStyle knows which pages are present.
TPanelDoublePageFrame::TPanelDoublePageFrame(TCtrlDesignBase* controller) : TPanelPageFrame(controller)
{
    fCtrlCustomizedPageLeft = new TKZTguiCustomizedPage(this);
    fCtrlCustomizedPageLeft->SetNotif(controller);
    fCtrlCustomizedPageLeft->SetMagnetTarget(fCtrlCustomizedPage->MagnetTarget());
    fCtrlCustomizedPageLeft->SetAlign(TAlignLayout::Client);
    fCtrlCustomizedPageLeft->SetPagePlacement(TPagePlacement::PageLeft);
    fCtrlCustomizedPage->SetPagePlacement(TPagePlacement::PageRight);
    // The link is mutual, so the destructor has to cut it on both sides before either canvas goes.
    fCtrlCustomizedPageLeft->SetPageLinked(fCtrlCustomizedPage);
    fCtrlCustomizedPage->SetPageLinked(fCtrlCustomizedPageLeft);
    OnApplyStyleLookup = [this](TComponent*) { onPageApplyStyle(); };
}

// The style handler is cleared first so that nothing puts the canvases back into style parts
// during teardown. The left canvas was made by this class and is deleted here; the right one comes
// from the base and is only detached.
TPanelDoublePageFrame::~TPanelDoublePageFrame()
{
    OnApplyStyleLookup = nullptr;
    fCtrlCustomizedPage->SetPageLinked(nullptr);
    fCtrlCustomizedPageLeft->SetPageLinked(nullptr);
    // Out of the style's parts before the style goes with the panel.
    fCtrlCustomizedPageLeft->SetParent(nullptr);
    fCtrlCustomizedPage->SetParent(nullptr);
    delete fCtrlCustomizedPageLeft;
    fCtrlCustomizedPageLeft = nullptr;
}

void TPanelDoublePageFrame::SetCurrentPageLeft(TCustomizedPageBase* page)
{
    fCtrlCustomizedPageLeft->SetCurrentPage(page);
}

TCustomizedPageBase* TPanelDoublePageFrame::CurrentPageLeft() const
{
    // Null both for a canvas without a page and once the destructor has dropped the canvas.
    return fCtrlCustomizedPageLeft ? fCtrlCustomizedPageLeft->CurrentPage() : nullptr;
}

// Places the canvases in the parts of the style just applied. The three branches match the three
// styles PagePanelStyleLookup names: two pages take one part each, a lone left page takes the
// single part, and a lone right page sits directly on the panel.
void TPanelDoublePageFrame::onPageApplyStyle()
{
    TCustomizedPageBase* right = CurrentPage();
    TCustomizedPageBase* left = CurrentPageLeft();
    // Stays null for a lone right page, so drawRectResize then measures nothing, just as
    // GetPagePanelSize counts no margins for that case.
    fDrawPart = nullptr;
    if (right && left) {
        fCtrlCustomizedPageLeft->SetParent(FindStyleResource<TControl>(QStringLiteral("drawlayout")));
        fCtrlCustomizedPage->SetParent(FindStyleResource<TControl>(QStringLiteral("drawlayoutRight")));
        fDrawRectGlobal = FindStyleResource<TControl>(QStringLiteral("drawRect"));
        fRectLeft = FindStyleResource<TControl>(QStringLiteral("rectangleleft"));
        fRectRight = FindStyleResource<TControl>(QStringLiteral("rectangleright"));
        fDrawPart = fDrawRectGlobal;
        // Called by hand because the resize handler is attached further down, so the size the part
        // already has would otherwise go unnoticed.
        drawRectResize();
    } else if (left) {
        fDrawPart = FindStyleResource<TControl>(QStringLiteral("drawlayout"));
        fCtrlCustomizedPageLeft->SetParent(fDrawPart);
        fCtrlCustomizedPage->SetParent(nullptr);
    } else {
        fCtrlCustomizedPage->SetParent(this);
        fCtrlCustomizedPageLeft->SetParent(nullptr);
    }
    if (fDrawPart)
        fDrawPart->OnResize = [this](TComponent*) { drawRectResize(); };
}

// Splits the drawing area evenly between the two half rectangles, then measures how much larger
// the panel is than the part holding the pages. The result goes to fMargins, which
// GetPagePanelSize adds around the pages.
void TPanelDoublePageFrame::drawRectResize()
{
    if (fDrawRectGlobal && fRectLeft && fRectRight) {
        const float half = fDrawRectGlobal->Width() / 2;
        fRectLeft->SetWidth(half);
        fRectRight->SetWidth(half);
    }
    // The style's parts around the pages (shadow, captions) take room the
    // panel's size must leave them, or the pages lose their proportions.
    if (!fDrawPart || fDrawPart->Width() <= 0 || fDrawPart->Height() <= 0)
        return;
    const TRectF panel = AbsoluteRect();
    const TRectF part = fDrawPart->AbsoluteRect();
    if (panel.width() <= 0)
        return;
    // Absolute rectangles include the zoom while Width() does not, so the difference is divided by
    // the scale to get panel units. A panel 800 wide shown 1600 wide has scale 2, and a part shown
    // 1500 wide then leaves a margin of (1600 - 1500) / 2 = 50.
    const float scale = panel.width() / Width();
    const TSizeF margins(std::max(0.0, (panel.width() - part.width()) / scale),
                         std::max(0.0, (panel.height() - part.height()) / scale));
    // The new layout can resize the part and lead back here. Ignoring changes below half a unit in
    // both directions lets that loop settle instead of chasing rounding differences.
    if (std::abs(margins.width() - fMargins.width()) < 0.5 && std::abs(margins.height() - fMargins.height()) < 0.5)
        return;
    // Stored before the controller is called, so that the layout it starts already sees the new
    // margins.
    fMargins = margins;
    fController->LayoutPageAreaResize();
}

// Reverses onPageApplyStyle. The canvases move out of the parts, the resize handler goes and the
// cached part pointers become null, all before the base frees the style they point into.
void TPanelDoublePageFrame::FreeStyle()
{
    // The canvases outlive the style's parts they sit in.
    fCtrlCustomizedPageLeft->SetParent(nullptr);
    fCtrlCustomizedPage->SetParent(this);
    if (fDrawPart)
        fDrawPart->OnResize = nullptr;
    fDrawRectGlobal = fRectLeft = fRectRight = fDrawPart = nullptr;
    TPanelPageFrame::FreeStyle();
}

// Works out the panel size for the pages now set: margins come off the offered room, the remainder
// is brought to the proportions of the page or spread, and the margins are added back. Without
// pages the size is zero.
TSizeF TPanelDoublePageFrame::GetPagePanelSize(const TSizeF& maxSize, bool scrollCalc)
{
    TCustomizedPageBase* right = CurrentPage();
    TCustomizedPageBase* left = CurrentPageLeft();
    if (!right && !left)
        return {0, 0};
    float w = maxSize.width();
    float h = maxSize.height();
    const bool mobile = fController->getMain()->KZTdesign() == kztd_mobile;
    // The room of the style's parts around the pages, measured once applied.
    const TSizeF margins = right && !left ? TSizeF(0, 0) : fMargins;
    w = std::max(0.f, w - float(margins.width()));
    h = std::max(0.f, h - float(margins.height()));
    if (!right) {
        // Outside the mobile design a lone page is offered half the width, as if its neighbour
        // were there, so it keeps about the scale it has in a spread. With 1000 x 600 offered and
        // margins of 40 x 20, a spread gets 960 x 580 and a lone left page 480 x 580.
        if (!mobile)
            w /= 2;
        TImageTools::AspectRatioSizeCoerceF(w, h, float(left->PageWidth()), float(left->PageHeight()));
    } else if (!left) {
        if (!mobile)
            w /= 2;
        TImageTools::AspectRatioSizeCoerceF(w, h, float(right->PageWidth()), float(right->PageHeight()));
    } else {
        // When sized for scrolling on the mobile design, the spread may be twice as wide as the
        // room, so one page can fill the screen and scrollToCanvas brings up the other.
        if (scrollCalc && mobile)
            w *= 2;
        // A spread is as wide as both pages together but takes its height from the right page
        // alone, which assumes that the two are equally high.
        TImageTools::AspectRatioSizeCoerceF(w, h, float(right->PageWidth() + left->PageWidth()),
                                            float(right->PageHeight()));
    }
    return {w + float(margins.width()), h + float(margins.height())};
}

// The style name depends on which sides hold a page, so both pages must be set before this is
// called. The lookup is assigned only on a change, which spares a needless rebuild of the style
// parts.
void TPanelDoublePageFrame::refreshStyle()
{
    const QString style = fController->PagePanelStyleLookup(this);
    if (style != StyleLookup())
        SetStyleLookup(style);
    TPanelPageFrame::refreshStyle();
}

void TPanelDoublePageFrame::refreshPage()
{
    TPanelPageFrame::refreshPage();
    fCtrlCustomizedPageLeft->contentRepaint();
}

TKZTguiCustomizedPage* TPanelDoublePageFrame::pageControlFromPage(TCustomizedPageBase* page)
{
    // Without this check a null page would match a left canvas that shows nothing.
    if (!page)
        return nullptr;
    if (fCtrlCustomizedPageLeft->CurrentPage() == page)
        return fCtrlCustomizedPageLeft;
    return TPanelPageFrame::pageControlFromPage(page);
}

// Selects the frame on whichever canvas shows its page, trying the right one through the base
// first. Null clears the selection on both canvases; false means that the frame's page is on
// neither.
bool TPanelDoublePageFrame::SetCurrentFrame(TCustomizedFrame* frame)
{
    if (!frame) {
        fCtrlCustomizedPageLeft->SetFrameSelected(nullptr);
        return TPanelPageFrame::SetCurrentFrame(nullptr);
    }
    if (TPanelPageFrame::SetCurrentFrame(frame))
        return true;
    if (frame->Page() != fCtrlCustomizedPageLeft->CurrentPage())
        return false;
    fCtrlCustomizedPageLeft->SetFrameSelected(frame);
    return true;
}

bool TPanelDoublePageFrame::SelectFirstFrame()
{
    // Left before right, in reading order; the right page is tried only when the left one has
    // nothing to select.
    return fCtrlCustomizedPageLeft->SelectFirstFrame() || TPanelPageFrame::SelectFirstFrame();
}

// ------------------------------------------------------------------ step: the book

std::shared_ptr<TWorkflowDataProductAlbum> TCtrlDesignAlbum::Data() const
{
    // Null while the workflow holds no album data, so callers that can run at such a time check it
    // or go through Book().
    return WorkflowDataIfExists<TWorkflowDataProductAlbum>(fMain);
}

TAlbumProduct* TCtrlDesignAlbum::Book() const
{
    const auto data = Data();
    return data ? data->currentAlbumProduct() : nullptr;
}

// Counts all entries of the page list, including those that PrintedPageCount leaves out; zero
// without a book or list. Indexes used for paging run over this count.
int TCtrlDesignAlbum::EntryCount() const
{
    TAlbumProduct* book = Book();
    return book && book->CustomizedAlbumPageList() ? book->CustomizedAlbumPageList()->GetCount() : 0;
}

// Counts as two-sided when the book or its album is not known.
bool TCtrlDesignAlbum::twoSided() const
{
    TAlbumProduct* book = Book();
    return !book || !book->Album() || book->Album()->RectoVerso();
}

// Four entries of the list do not count as printed pages, and in a one-sided book just one page of
// each remaining pair does. With 28 entries that gives 24 pages two-sided and 12 one-sided; a list
// shorter than four gives 0, not a negative number.
int TCtrlDesignAlbum::PrintedPageCount() const
{
    const int inner = std::max(0, EntryCount() - 4);
    return twoSided() ? inner : inner / 2;
}

// Null when there is no panel yet or it is not of the double kind.
TPanelDoublePageFrame* TCtrlDesignAlbum::DoublePanel() const
{
    return dynamic_cast<TPanelDoublePageFrame*>(fPanelPageFrame);
}

TCustomizedPageBase* TCtrlDesignAlbum::pageByIndex(int index)
{
    // Null outside the list, which lets goToPageIndex ask for a missing side freely. It also
    // guards the next line, since without a book the count is 0 and no index passes.
    if (index < 0 || index >= EntryCount())
        return nullptr;
    return Book()->CustomizedAlbumPageList()->GetItem(index);
}

void TCtrlDesignAlbum::BindFields(TFieldBinder& b)
{
    TCtrlDesignBase::BindFields(b);
    LC_BIND(b, PanelPopUpChangeFrameTemplate);
    LC_BIND(b, PanelPopUpChangeBackground);
}

// ------------------------------------------------------------------ opening and closing

void TCtrlDesignAlbum::OnOpen(IMainFrame* main)
{
    TCtrlDesignBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    const auto data = WorkflowData<TWorkflowDataProductAlbum>();
    // Must come before Book() is used below and before the overview is filled, as both need the
    // pages to exist.
    data->BuildAlbumIfEmpty();
    TAlbumProduct* book = Book();
    // A book with a fixed number of pages has nothing to add or remove, so the commands for it are
    // hidden.
    if (LayoutPagesCommand)
        LayoutPagesCommand->SetVisible(book && book->getMinPages() < book->getMaxPages());
    if (LayoutOverviewNav && LayoutOverviewNav->Visible()) {
        overviewListCreate();
        data->UpdateControlList(fOverviewList->albumOverviewList());
    }
    ButtonCompleteProduct->SetText(tx.txBackToOverview.Text());
    ButtonOptionsCategoryPageModel = addOptionCategoryButton(tx.txChooseFrameTemplate.Text());
    ButtonOptionsCategoryPageModel->SetName(QStringLiteral("ButtonOptionsCategoryPageModel"));
    ButtonOptionsCategoryPageModel->OnClick = [this](TComponent*) { ButtonOptionsCategoryPageModelClick(); };
    ButtonOptionsCategoryBackground = addOptionCategoryButton(tx.txChooseBackground.Text());
    ButtonOptionsCategoryBackground->SetName(QStringLiteral("ButtonOptionsCategoryBackground"));
    ButtonOptionsCategoryBackground->OnClick = [this](TComponent*) { ButtonOptionsCategoryBackgroundClick(); };
    ButtonAutofill->SetVisible(false);
    ButtonRemoveAll->SetVisible(true);
    // Leaves room at the right of the options for the remove button, which this step makes
    // visible.
    TBounds m = LayoutProductOptions->Margins();
    m.Right = ButtonRemoveAll->Width();
    LayoutProductOptions->SetMargins(m);
    OnFrameSelected(nullptr);
    goToPageNum(data->askedPageNum());
    pageConfigurationButtonsUpdate();
}

// Makes the overview list on the first call and merely detaches its content on later ones, so in
// both cases the caller must fill it with UpdateControlList afterwards.
void TCtrlDesignAlbum::overviewListCreate()
{
    if (fOverviewList) {
        fOverviewList->albumOverviewList().RootDetach();
        return;
    }
    fOverviewList = new TKZTguiOverviewAlbumList(nullptr, fMain);
    fOverviewList->SetName(QStringLiteral("AlbumOverviewList"));
    fOverviewList->SetshowDesc(false);
    fOverviewList->SetitemNotif(this);
    fOverviewList->SetdragEnabled(false);
    fOverviewList->SetAlign(TAlignLayout::Left);
    fOverviewList->SetParent(HorzScrollBoxOverview);
    fOverviewCtrl = fOverviewList;
}

// Needed after each change to the set of pages. Does nothing when the overview bar was hidden at
// opening, as no list was made then.
void TCtrlDesignAlbum::overviewRefill()
{
    if (!fOverviewList)
        return;
    overviewListCreate();
    Data()->UpdateControlList(fOverviewList->albumOverviewList());
}

// Queued work is cancelled and the click handlers removed before the base frees the controls. The
// pointers to those controls are cleared afterwards, so a reopened step does not take old option
// lists for live ones.
void TCtrlDesignAlbum::OnClose()
{
    if (fOpAddTask) {
        fOpAddTask->CancelAsk(ttwm_nowait);
        fOpAddTask.reset();
    }
    if (ButtonOptionsCategoryPageModel)
        ButtonOptionsCategoryPageModel->OnClick = nullptr;
    if (ButtonOptionsCategoryBackground)
        ButtonOptionsCategoryBackground->OnClick = nullptr;
    // The list lives in the overview bar, which the base frees.
    fOverviewList = nullptr;
    TCtrlDesignBase::OnClose();
    fCtrlPageModel = nullptr;
    fCtrlBackground = nullptr;
    ButtonOptionsCategoryPageModel = ButtonOptionsCategoryBackground = nullptr;
    VertScrollBoxPresentationLayoutListPageModel = VertScrollBoxPresentationLayoutListBackground = nullptr;
    LayoutPresentationCheckBoxBackgroundAll = nullptr;
    LayoutPresentationCheckBoxBorderAllInPage = LayoutPresentationCheckBoxBorderAllInAlbum = nullptr;
    CheckBoxBorderAllInPage = CheckBoxBorderAllInAlbum = nullptr;
    CheckBoxBackgroundAll = nullptr;
    ButtonPhotoBackground = nullptr;
    fCurrentSubPageIndex = 0;
}

QString TCtrlDesignAlbum::TopBarTitle()
{
    return DefaultTexts().txEditBookPage.Text();
}

// The mobile design always offers the action, because there OnActionNext leads back to the
// previous workflow step instead of onward.
bool TCtrlDesignAlbum::hasActionNext()
{
    return fMain->KZTdesign() == kztd_mobile || TCtrlDesignBase::hasActionNext();
}

bool TCtrlDesignAlbum::OnActionNext()
{
    if (fMain->KZTdesign() != kztd_mobile)
        return TCtrlDesignBase::OnActionNext();
    fMain->goWorkflowPrevious(true);
    return true;
}

// ------------------------------------------------------------------ paging

QString TCtrlDesignAlbum::PagingLabel(int pageIndex)
{
    TAlbumProduct* book = Book();
    return book ? book->DoublePageLabel(pageIndex, plm_std) : QString();
}

// Picks the style from the sides that hold a page: open for both, back for a left page alone,
// front otherwise, including a panel with no page. onPageApplyStyle relies on the same three
// cases.
QString TCtrlDesignAlbum::PagePanelStyleLookup(TPanelPageFrame* panel)
{
    auto* dp = dynamic_cast<TPanelDoublePageFrame*>(panel);
    const bool right = panel && panel->CurrentPage();
    const bool left = dp && dp->CurrentPageLeft();
    if (right && left)
        return QStringLiteral("productoverviewalbumopen");
    if (left)
        return QStringLiteral("productoverviewalbumback");
    return QStringLiteral("productoverviewalbumfront");
}

// Gives the base a two-page panel, which is what makes the cast in DoublePanel succeed.
TPanelPageFrame* TCtrlDesignAlbum::PagePanelCreate()
{
    auto* panel = new TPanelDoublePageFrame(this);
    panel->SetName(QStringLiteral("PanelPageFrame"));
    return panel;
}

// The mobile design moves by one page, the others by one spread. From right index 4 the target is
// 5, which goToPageIndex rounds up to the spread 5 and 6 and, because 5 is odd, opens on its left
// page.
void TCtrlDesignAlbum::ButtonNextClick()
{
    if (fMain->KZTdesign() == kztd_mobile)
        goToPageIndex(fCurrentSubPageIndex + 1);
    else
        goToPageIndex(fCurrentPageIndex + 1);
}

// The step of 3 aims at the left page of the previous spread: from right index 4 it asks for 1,
// which shows entries 1 and 2. From 2 it asks for -1, which rounds up to 0, and that is why
// goToPageIndex accepts -1.
void TCtrlDesignAlbum::ButtonBackClick()
{
    if (fMain->KZTdesign() == kztd_mobile)
        goToPageIndex(fCurrentSubPageIndex - 1);
    else
        goToPageIndex(fCurrentPageIndex - 3);
}

// Shows the spread that contains the given entry and updates everything that depends on it.
// Accepts -1 up to the entry count inclusive and throws for anything else.
void TCtrlDesignAlbum::goToPageIndex(int index)
{
    const int n = EntryCount();
    if (index < -1 || index > n)
        throw Exception(FormatText(QStringLiteral("TCtrlDesignAlbum.goToPageIndex: page index %d not in range [%d-%d]"),
                                   {index, -1, n}));
    // An odd index is a left page, so the right page of its spread is the next even one. With 28
    // entries, index 27 gives b = 28: there is no entry 28, so the right side is empty and entry
    // 27 stands alone on the left. Index 0 leaves the left side empty.
    const int b = index % 2 == 0 ? index : index + 1;
    fCurrentPageIndex = b;
    // Keeps the page actually asked for, which the mobile buttons count from, while
    // fCurrentPageIndex is always the even right-hand index.
    fCurrentSubPageIndex = index;
    TPanelDoublePageFrame* panel = DoublePanel();
    if (panel) {
        panel->SetCurrentPage(b < n ? pageByIndex(b) : nullptr);
        panel->SetCurrentPageLeft(b >= 1 ? pageByIndex(b - 1) : nullptr);
    }
    if (ButtonNext)
        ButtonNext->SetEnabled(b < n);
    if (ButtonBack)
        ButtonBack->SetEnabled(b >= 1);
    LayoutPageZoomResize();
    if (panel) {
        // After the pages are set, since they decide the style, and before the scrolling below,
        // which needs the canvases inside their style parts.
        panel->refreshStyle();
        panel->refreshPage();
    }
    refreshPagingText();
    pageConfigurationButtonsUpdate();
    OptionCategoriesEnable();
    if (!panel)
        return;
    // An even index normally means the right page. When that side is empty, as for index 28 of 28,
    // the left page is shown and selected instead.
    if (index == b && panel->CurrentPage()) {
        scrollToCanvas(panel->CtrlCustomizedPage());
        panel->SelectFirstFrameOnRightPage();
    } else {
        scrollToCanvas(panel->CtrlCustomizedPageLeft());
        panel->SelectFirstFrame();
    }
}

// Does nothing for a canvas without a parent, which is how onPageApplyStyle leaves the side that
// has no page.
void TCtrlDesignAlbum::scrollToCanvas(TKZTguiCustomizedPage* canvas)
{
    if (!ScrollBoxPage || !LayoutPageZoom || !canvas || !canvas->Parent())
        return;
    const TRectF r = canvas->AbsoluteRect();
    const TPointF origin = LayoutPageZoom->AbsoluteRect().topLeft();
    // The scroll box gets the rectangle relative to the zoomed content, so the content's own
    // position, which already includes the current scrolling, is taken off.
    ScrollBoxPage->ScrollToRect(r.translated(-origin));
}

void TCtrlDesignAlbum::goToAskedPage()
{
    goToPageNum(WorkflowData<TWorkflowDataProductAlbum>()->askedPageNum());
}

// ------------------------------------------------------------------ the selection's page

TCustomizedPageBase* TCtrlDesignAlbum::pageSelected()
{
    // The page follows from the selected frame, not from the spread shown, so without a selection
    // there is no page and the options that need one are disabled.
    return fFrameSelected ? fFrameSelected->Page() : nullptr;
}

void TCtrlDesignAlbum::pageSizeInMm(float& width, float& height)
{
    TCustomizedPageBase* page = pageSelected();
    width = page ? float(page->PageWidth()) : 0;
    height = page ? float(page->PageHeight()) : 0;
}

// Layout, background and clip-art can be changed only on a customizable page, so the base's choice
// for these three buttons is overridden.
void TCtrlDesignAlbum::OptionCategoriesEnable()
{
    TCtrlDesignBase::OptionCategoriesEnable();
    TCustomizedPageBase* page = pageSelected();
    const bool customizable = page && page->IsCustomizable();
    for (TButton* b : {ButtonOptionsCategoryPageModel, ButtonOptionsCategoryBackground, ButtonOptionsCategoryClipart})
        if (b)
            b->SetEnabled(customizable);
}

void TCtrlDesignAlbum::FrameToolsShow()
{
    TCtrlDesignBase::FrameToolsShow();
    TCustomizedPageBase* page = pageSelected();
    const bool customizable = page && page->IsCustomizable();
    if (ButtonChangeLayoutMobile)
        ButtonChangeLayoutMobile->SetEnabled(customizable);
    if (ButtonChangeBackgroundMobile)
        ButtonChangeBackgroundMobile->SetEnabled(customizable);
    if (ButtonAddPageMobile)
        ButtonAddPageMobile->SetEnabled(canAddAfter());
    if (ButtonRemovePageMobile)
        ButtonRemovePageMobile->SetEnabled(canRemoveCurrent());
    // Comes last because it reads the states set above: the button stays usable while at least one
    // entry behind it is.
    if (ButtonMoreMobile) {
        bool any = false;
        for (TButton* b : {ButtonChangeBackgroundMobile, ButtonAddFrameMobile, ButtonAddClipartMobile,
                           ButtonAddPageMobile, ButtonRemovePageMobile})
            any = any || (b && b->Enabled());
        ButtonMoreMobile->SetEnabled(any);
    }
}

// ------------------------------------------------------------------ page limits

bool TCtrlDesignAlbum::canAddPages()
{
    TAlbumProduct* book = Book();
    if (!book || !book->Album())
        return false;
    // Pages are added as a pair of entries, which is two printed pages in a two-sided book and one
    // in a one-sided book. With 24 pages and a maximum of 25, a two-sided book is refused because
    // 26 is too many, while a one-sided book may still grow.
    return PrintedPageCount() + (twoSided() ? 2 : 1) <= book->Album()->NombrePagesMaxi();
}

bool TCtrlDesignAlbum::canRemovePages()
{
    TAlbumProduct* book = Book();
    if (!book || !book->Album())
        return false;
    // The mirror of canAddPages: the count left after taking out one pair must not fall below the
    // minimum.
    return PrintedPageCount() - (twoSided() ? 2 : 1) >= book->Album()->NombrePagesMini();
}

// Tells whether a pair may be inserted after the spread shown, on top of the maximum. After the
// first entry this depends on the album's front cover setting. With 28 entries, a two-sided book
// allows it up to index 26 and a one-sided book up to 24, so never from the lone last page.
bool TCtrlDesignAlbum::canAddAfter()
{
    if (!canAddPages())
        return false;
    const int b = fCurrentPageIndex;
    const int n = EntryCount();
    if (b == 0)
        return Book()->Album()->CouvertureFrontCustomizable();
    return twoSided() ? b <= n - 2 : b < n - 2;
}

// The first entry, the first spread and the spreads from index n - 2 on cannot be removed, nor can
// the one at 4 when the album has a photo on its first page. With 28 entries this leaves 4 or 6 up
// to 24, so both sides of a removable spread exist.
bool TCtrlDesignAlbum::canRemoveCurrent()
{
    if (!canRemovePages())
        return false;
    const int b = fCurrentPageIndex;
    if (b == 0 || b == 2)
        return false;
    if (b == 4 && Book()->Album()->PhotoEn1erePage())
        return false;
    return b < EntryCount() - 2;
}

void TCtrlDesignAlbum::pageConfigurationButtonsUpdate()
{
    if (ButtonPageAdd)
        ButtonPageAdd->SetEnabled(canAddAfter());
    if (ButtonPageRemove)
        ButtonPageRemove->SetEnabled(canRemoveCurrent());
}

// ------------------------------------------------------------------ adding and removing page pairs

std::pair<std::unique_ptr<TCustomizedPageBase>, std::unique_ptr<TCustomizedPageBase>>
TCtrlDesignAlbum::newSpreadPagesCreate()
{
    // Makes the two pages of a new pair without touching the book. The caller decides where they
    // go, and until then the unique pointers free them should a later step throw.
    TAlbumProduct* book = Book();
    AlbumPhotographe2* album = book->Album();
    TAlbumSizeList* sizes = fMain->GetWebSvcAlbumSize();
    TAlbumSize* size = sizes ? sizes->byWidthHeight(album->LargeurPage(), album->HauteurPage()) : nullptr;
    std::vector<qint32> candidates;
    // Collects the backgrounds that are both in the book's range and available for its page size.
    if (size && book->BackgroundRange())
        for (qint32 id : book->BackgroundRange()->FondAlbumIds())
            for (FondAlbum2* bg : size->BackgroundList())
                if (bg && bg->Id() == id)
                    candidates.push_back(id);
    // A range without a background of the page size would give pages without
    // background: refused before anything is made.
    if (candidates.empty())
        throw EUser(nullptr, DefaultTexts().txNoBackgroundForNewPages);
    // Each call draws afresh, so the two pages of a pair may get different backgrounds.
    const auto draw = [&] { return size->bgAlbumDataById(fMain, candidates[size_t(TProcessRandom::Random(qint32(candidates.size())))]); };
    const int n = EntryCount();
    std::unique_ptr<TCustomizedPageBase> a;
    // In a one-sided book the first page of the pair is made without a background.
    // ButtonPageConfigurationAddAfterClick places that page at an odd index there, so it is always
    // a left page.
    if (twoSided()) {
        TBgAlbumData* bg = draw();
        a = std::make_unique<TCustomizedAlbumPage>(book, fMain, bg->BackgroundAlbum(), bg->Image(), n + 2);
    } else {
        a = std::make_unique<TCustomizedAlbumPage>(book, fMain, n + 2);
    }
    TBgAlbumData* bgB = draw();
    auto b = std::make_unique<TCustomizedAlbumPage>(book, fMain, bgB->BackgroundAlbum(), bgB->Image(), n + 1);
    const auto models = Data()->getPageModelList();
    // Both new pages start with the first layout in the list, or with null when the list is
    // missing or empty.
    PageModeleKZT* first = models && models->GetCount() > 0 ? models->GetItem(0) : nullptr;
    TAlbumsInfo& builder = *WorkflowData<TAlbumsInfo>();
    builder.ApplyPageModel(book, b.get(), first);
    builder.ApplyPageModel(book, a.get(), first);
    return {std::move(a), std::move(b)};
}

// Inserts a new pair after the spread shown and moves to it. The pages are made first, so a
// failure there leaves the list unchanged.
void TCtrlDesignAlbum::ButtonPageConfigurationAddAfterClick()
{
    if (!canAddAfter())
        return;
    auto [a, b] = newSpreadPagesCreate();
    TCustomizedPageList& pages = *Book()->CustomizedAlbumPageList();
    const int n = pages.GetCount();
    int p = fCurrentPageIndex;
    // After the lone first entry the pair goes to 2 and 3 in reverse order: b becomes the right
    // page beside entry 1, and a the left page of the following spread. Entry 1 thus stays where
    // it is.
    if (p == 0) {
        p = 1;
        pages.Insert(2, b.release());
        pages.Insert(3, a.release());
    } else {
        // At the last full spread the pair goes between its two pages, so the old right page stays
        // near the end. With 28 entries and 26 shown, the new pages take 26 and 27, the old entry
        // 26 moves to 28 and the view goes to 27. From index 4 they would simply take 5 and 6.
        if (p >= n - 2)
            --p;
        // The list takes over the pages from here, and removing a pair deletes them by hand.
        pages.Insert(p + 1, a.release());
        pages.Insert(p + 2, b.release());
    }
    const int show = p == 1 ? 2 : p + 2;
    const auto data = Data();
    data->updatePageNum();
    fMain->orderChanged();
    overviewRefill();
    goToPageIndex(show);
}

// Asks first, then removes both pages of the spread shown. canRemoveCurrent ensures that neither
// of the two pointers captured for the answer is null.
void TCtrlDesignAlbum::ButtonPageConfigurationRemoveCurrentClick()
{
    if (!canRemoveCurrent())
        return;
    TCustomizedPageBase* left = pageByIndex(fCurrentPageIndex - 1);
    TCustomizedPageBase* right = pageByIndex(fCurrentPageIndex);
    // A weak reference lets the step close while the question is open; the answer then finds it
    // expired and does nothing.
    const std::weak_ptr<TCtrlScreenBase> self = shared_from_this();
    fMain->ConfirmYesNo(
        DefaultTexts().txConfirmDeletePage.Text(),
        [this, self, left, right] {
            if (self.expired())
                return;
            TAlbumProduct* book = Book();
            if (!book)
                return;
            TCustomizedPageList& pages = *book->CustomizedAlbumPageList();
            // The pages asked about, if the book still holds them.
            if (pages.IndexOf(left) < 0 || pages.IndexOf(right) < 0)
                return;
            // The selection and the canvases must let go of the pages before these are deleted, or
            // the refresh at the end would reach freed pages.
            if (fFrameSelected && (fFrameSelected->Page() == left || fFrameSelected->Page() == right))
                setFrameSelected(nullptr);
            if (TPanelDoublePageFrame* panel = DoublePanel()) {
                panel->SetCurrentPage(nullptr);
                panel->SetCurrentPageLeft(nullptr);
            }
            pages.Remove(left);
            pages.Remove(right);
            // Taking a page out of the list does not free it, so both are deleted here.
            delete left;
            delete right;
            Data()->updatePageNum();
            fMain->orderChanged();
            overviewRefill();
            // The same index now shows the spread that followed: with 28 entries and 24 removed,
            // the old entries 25 and 26 have become 23 and 24. The minimum keeps the index in
            // range should the list have become shorter than that.
            goToPageIndex(std::min(fCurrentPageIndex, EntryCount()));
        },
        nullptr, mps_std);
}

// Takes the photos off the pages on the panel, not out of the whole book. The pages are read when
// the user confirms, so they are the ones shown at that moment.
void TCtrlDesignAlbum::ButtonRemoveAllClick()
{
    const std::weak_ptr<TCtrlScreenBase> self = shared_from_this();
    fMain->ConfirmYesNo(
        DefaultTexts().txConfirmRemoveAllFromFrames.Text(),
        [this, self] {
            if (self.expired() || !fPanelPageFrame)
                return;
            const auto data = Data();
            if (TPanelDoublePageFrame* panel = DoublePanel())
                data->removePhotosOfPage(panel->CurrentPageLeft());
            data->removePhotosOfPage(fPanelPageFrame->CurrentPage());
            refreshPageAndOverview();
        },
        nullptr, mps_std);
}

// ------------------------------------------------------------------ option panels

void TCtrlDesignAlbum::OptionsListReset()
{
    // These pointers are what PageModelOptionsShow and BackgroundOptionsShow test to see whether
    // their list is already open, so a stale one would keep the list from being built again.
    if (LayoutOptionsList) {
        // The lists belong to their scroll boxes, which go with the option list.
        fCtrlPageModel = nullptr;
        fCtrlBackground = nullptr;
        ButtonPhotoBackground = nullptr;
        VertScrollBoxPresentationLayoutListPageModel = VertScrollBoxPresentationLayoutListBackground = nullptr;
        LayoutPresentationCheckBoxBackgroundAll = nullptr;
        LayoutPresentationCheckBoxBorderAllInPage = LayoutPresentationCheckBoxBorderAllInAlbum = nullptr;
        CheckBoxBorderAllInPage = CheckBoxBorderAllInAlbum = nullptr;
        CheckBoxBackgroundAll = nullptr;
    }
    TCtrlDesignBase::OptionsListReset();
}

// A click on the open category closes it again, and the frame tools return in place of its list.
void TCtrlDesignAlbum::ButtonOptionsCategoryPageModelClick()
{
    if (toggleOptionCategory(ButtonOptionsCategoryPageModel))
        PageModelOptionsShow();
    else
        FrameToolsShow();
}

void TCtrlDesignAlbum::ButtonOptionsCategoryBackgroundClick()
{
    if (toggleOptionCategory(ButtonOptionsCategoryBackground))
        BackgroundOptionsShow();
    else
        FrameToolsShow();
}

void TCtrlDesignAlbum::PageModelOptionsShow()
{
    fCurrentOptionCategory = ButtonOptionsCategoryPageModel;
    // The list is already open. Otherwise the reset below first removes the list of the other
    // category, so at most one of the two exists at a time.
    if (fCtrlPageModel)
        return;
    OptionsListReset();
    VertScrollBoxPresentationLayoutListPageModel =
        addOptionScrollBox(QStringLiteral("VertScrollBoxPresentationLayoutListPageModel"));
    auto* list = new TKZTguiPageModel(VertScrollBoxPresentationLayoutListPageModel);
    list->SetName(QStringLiteral("CtrlPageModel"));
    list->SetNotif(std::dynamic_pointer_cast<IKZTguiPageModelNotif>(shared_from_this()));
    list->SetAlign(TAlignLayout::Top);
    list->SetPosition({0, -1});
    list->SetParent(VertScrollBoxPresentationLayoutListPageModel);
    fCtrlPageModel = list;
}

void TCtrlDesignAlbum::BackgroundOptionsShow()
{
    fCurrentOptionCategory = ButtonOptionsCategoryBackground;
    if (fCtrlBackground)
        return;
    OptionsListReset();
    // The photo background rows are added before the scroll box with the album backgrounds. The
    // check box made here is the one applyToAllPages reads.
    photoBackgroundRowsAdd(LayoutPresentationCheckBoxBackgroundAll, CheckBoxBackgroundAll, ButtonPhotoBackground,
                           [this] { ButtonPhotoBackgroundClick(); });
    VertScrollBoxPresentationLayoutListBackground =
        addOptionScrollBox(QStringLiteral("VertScrollBoxPresentationLayoutListBackground"));
    fCtrlBackground = backgroundListAdd<TKZTguiAlbumBackground, IKZTguiAlbumBackgroundNotif>(
        VertScrollBoxPresentationLayoutListBackground);
}

void TCtrlDesignAlbum::ButtonPhotoBackgroundClick()
{
    photoBackgroundPopupOpen(CheckBoxBackgroundAll);
}

// ------------------------------------------------------------------ page models

PageModeleKZT* TCtrlDesignAlbum::pageModelByIndex(int index)
{
    // The list is fetched anew on each call; an index outside it, or missing album data, gives
    // null.
    const std::vector<PageModeleKZT*> list = pageModelList();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

std::vector<PageModeleKZT*> TCtrlDesignAlbum::pageModelList()
{
    const auto data = Data();
    const auto list = data ? data->getPageModelList() : nullptr;
    return list ? list->ToArray() : std::vector<PageModeleKZT*>();
}

// Applies a layout to the page selected at the time of the click, once the user confirms. The
// popup argument is null for the option list; otherwise it must be exactly a
// TCtrlPopupChangeFrameTemplate pointer, because a cast from void* checks nothing.
void TCtrlDesignAlbum::onPageModelSelectedChanged(TKVguiListViewBase*, PageModeleKZT* pageModel, void* popup)
{
    const std::weak_ptr<TCtrlScreenBase> self = shared_from_this();
    TCustomizedPageBase* page = pageSelected();
    fMain->ConfirmOkCancel(
        DefaultTexts().txConfirmChangeFrameTemplate.Text(),
        [this, self, page, pageModel, popup] {
            if (self.expired())
                return;
            TAlbumProduct* book = Book();
            // The page was captured before the question, so it is looked up in the book again
            // before it is touched.
            if (!book || !page || book->CustomizedAlbumPageList()->IndexOf(page) < 0)
                return;
            WorkflowData<TAlbumsInfo>()->ApplyPageModel(book, page, pageModel);
            setFrameSelected(nullptr);
            fMain->orderChanged();
            refreshPageAndOverview();
            if (popup)
                static_cast<TCtrlPopupChangeFrameTemplate*>(popup)->Close();
        },
        nullptr, mps_std);
}

// ------------------------------------------------------------------ album backgrounds

std::vector<TBgAlbumData*> TCtrlDesignAlbum::backgroundList()
{
    const auto data = Data();
    const auto list = data ? data->getBackgroundList() : nullptr;
    return list ? list->ToArray() : std::vector<TBgAlbumData*>();
}

TBgAlbumData* TCtrlDesignAlbum::backgroundByIndex(int index)
{
    const std::vector<TBgAlbumData*> list = backgroundList();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

// False while the background options are closed, as the check box does not exist then.
bool TCtrlDesignAlbum::applyToAllPages(TKVguiListViewBase*)
{
    return CheckBoxBackgroundAll && CheckBoxBackgroundAll->IsChecked();
}

// Queues the change of background rather than making it during the list's own event. A choice
// still waiting is cancelled first, so the latest one wins; a null background therefore cancels
// without replacing.
void TCtrlDesignAlbum::onBgAlbumSelectedChanged(TKVguiListViewBase* sender, TBgAlbumData* background)
{
    if (fOpAddTask) {
        fOpAddTask->CancelAsk(ttwm_nowait);
        fOpAddTask.reset();
    }
    if (!background)
        return;
    // The box beside the list that reported the choice decides, read when
    // the choice is applied.
    auto* list = dynamic_cast<TKZTguiAlbumBackground*>(sender);
    const std::weak_ptr<TCtrlScreenBase> self = shared_from_this();
    const bool all = list ? list->applyToAllPages() : applyToAllPages(sender);
    fOpAddTask = fMain->GuiQueueAddCall(
        [this, self, background, all] {
            if (self.expired())
                return;
            TAlbumProduct* book = Book();
            if (!book)
                return;
            // The book and the selected page are looked up when the queued call runs, whereas the
            // background and the page scope were captured at the click.
            TCustomizedPageBase* selected = pageSelected();
            if (!all)
                backgroundApplyToPage(selected, background, selected);
            else
                for (TCustomizedPageBase* page : book->CustomizedAlbumPageList()->ToArray())
                    backgroundApplyToPage(page, background, selected);
        },
        true, {});
}

// Replaces whatever background the page has: a user photo background is deleted, and an album
// background frame is reused with the new image or made if missing. Pages that are not album pages
// or not customizable are left alone. The selected page is passed in because pageSelected()
// depends on a frame that may be deleted here.
void TCtrlDesignAlbum::backgroundApplyToPage(TCustomizedPageBase* page, TBgAlbumData* background,
                                             TCustomizedPageBase* selected)
{
    auto* albumPage = dynamic_cast<TCustomizedAlbumPageBase*>(page);
    if (!albumPage || !albumPage->IsCustomizable() || !background)
        return;
    TCustomizedFrame* bgFrame = nullptr;
    for (TCustomizedFrame* f : page->Frames()) {
        if (f->TypeFrame() == TTypeFrame::FrameBgUser)
            frameDelete(page, f);
        else if (f->isFrameBackground())
            bgFrame = f;
    }
    albumPage->SetBgAlbum(background->BackgroundAlbum());
    if (bgFrame) {
        bgFrame->SetImage(background->Image());
        bgFrame->CacheInvalidate(nullptr);
    } else {
        TAlbumProduct* book = albumPage->AlbumProduct();
        auto frame = std::make_unique<TCustomizedFrame>(page, book ? book->Album() : nullptr, background->Image(),
                                                        TTypeFrame::FrameBackground);
        bgFrame = frame.get();
        // Goes in at the head of the list, ahead of the page's other frames.
        page->CustomizedFrameList().Insert(0, frame.release());
    }
    PageChanged(page);
    // The frame selected before may be the photo background just deleted, so the selection moves
    // to the new background. Other pages changed in the same run leave it alone.
    if (page == selected)
        setFrameSelected(bgFrame);
}

// ------------------------------------------------------------------ photo backgrounds

QString TCtrlDesignAlbum::PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op)
{
    if (op == cpijo_changeBackgroundThisPage || op == cpijo_changeBackgroundAllPages)
        return DefaultTexts().txUsePhotoBackground.Text();
    return TCtrlDesignBase::PopupTitle(popup, op);
}

// The two photo background operations are handled here; every other use of a picked picture is the
// base's.
void TCtrlDesignAlbum::OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture)
{
    if (isPhotoBackgroundOp(op))
        photoBackgroundUse(op, picture);
    else
        TCtrlDesignBase::OnImageClick(popup, op, picture);
}

void TCtrlDesignAlbum::photoBackgroundSet(TCtrlPopupImageJumpOp op, const TPhotoBackgroundUse& use)
{
    TCustomizedPageBase* selected = pageSelected();
    TAlbumProduct* book = Book();
    if (!book)
        return;
    // Called once even when all pages are changed, so every page gets the same picture.
    TOrderImageBase* used = use(*book);
    if (op == cpijo_changeBackgroundAllPages)
        for (TCustomizedPageBase* page : book->CustomizedAlbumPageList()->ToArray())
            photoBackgroundApplyToPage(page, used, selected);
    else
        photoBackgroundApplyToPage(selected, used, selected);
}

// Puts the picture behind one page in place of an earlier photo background, and selects the new
// frame if this is the selected page.
void TCtrlDesignAlbum::photoBackgroundApplyToPage(TCustomizedPageBase* page, TOrderImageBase* picture,
                                                  TCustomizedPageBase* selected)
{
    if (!page || !page->IsCustomizable())
        return;
    for (TCustomizedFrame* f : page->Frames())
        if (f->TypeFrame() == TTypeFrame::FrameBgUser) {
            frameDelete(page, f);
            // The frame list has just changed, so the loop stops at once instead of walking on
            // through it.
            break;
        }
    // Without a new frame the page may still have lost its old background, so it is reported as
    // changed all the same.
    TCustomizedFrame* frame = userBackgroundFrameInsert(page, picture);
    if (!frame)
        PageChanged(page);
    else if (page == selected)
        setFrameSelected(frame);
}

// ------------------------------------------------------------------ the mobile design's popups

void TCtrlDesignAlbum::ButtonChangeLayoutClick()
{
    // The popup reports to this step through the same interface as the desktop option list, so
    // both end in onPageModelSelectedChanged.
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupChangeFrameTemplate>(
        fMain, std::dynamic_pointer_cast<IKZTguiPageModelNotif>(shared_from_this()), PanelPopUpChangeFrameTemplate));
}

void TCtrlDesignAlbum::ButtonChangeBackgroundClick()
{
    // Passes two interfaces of this step: one for album backgrounds, as in the desktop list, and
    // one for picking a photo.
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupChangeBackgroundAlbum>(
        fMain, std::dynamic_pointer_cast<IKZTguiAlbumBackgroundNotif>(shared_from_this()),
        std::dynamic_pointer_cast<ICtrlPopupImageJumpNotif>(shared_from_this()), PanelPopUpChangeBackground));
}

// ------------------------------------------------------------------ registration

// Outside any namespace, as the resource macro needs.
static void designAlbumFormsInit() { Q_INIT_RESOURCE(design_album); }

void RegisterDesignAlbumStep()
{
    // The form resources are initialised before the step is registered, so they are available by
    // the time the factory first creates one.
    designAlbumFormsInit();
    RegisterStepClass(wsDesignAlbum, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlDesignAlbum>(main, page);
    });
}

// ------------------------------------------------------------------ borders

TCheckBox* TCtrlDesignAlbum::borderBoxAdd(float& top, const char* row, const char* name, const QString& caption)
{
    // Adds one option row holding a check box; addOptionRow takes top by reference, so rows added
    // in turn can stack. The row's name also decides which field keeps the layout: one ending in
    // "Page" goes to the page field, any other to the album field.
    TLayout* layout = addOptionRow(top);
    layout->SetName(QLatin1String(row));
    auto* box = new TCheckBox(nullptr);
    box->SetName(QLatin1String(name));
    box->SetAlign(TAlignLayout::Client);
    box->SetText(caption);
    box->SetParent(layout);
    (std::string_view(row).ends_with("Page") ? LayoutPresentationCheckBoxBorderAllInPage
                                             : LayoutPresentationCheckBoxBorderAllInAlbum) = layout;
    return box;
}

void TCtrlDesignAlbum::BorderOptionsAdd(float& top)
{
    // When the border colour row exists, the boxes start right below it and the position passed in
    // is ignored.
    if (LayoutPresentationComboColorBoxBorder)
        top = LayoutPresentationComboColorBoxBorder->Position().y() + LayoutPresentationComboColorBoxBorder->Height() +
              LayoutPresentationComboColorBoxBorder->Margins().Bottom;
    const TDefaultTexts& tx = DefaultTexts();
    CheckBoxBorderAllInPage = borderBoxAdd(top, "LayoutPresentationCheckBoxBorderAllInPage", "CheckBoxBorderAllInPage",
                                           tx.txApplyToAllPicturesOfPage.Text());
    CheckBoxBorderAllInPage->OnChange = [this](TComponent*) { CheckBoxBorderAllInPageChange(); };
    CheckBoxBorderAllInAlbum = borderBoxAdd(top, "LayoutPresentationCheckBoxBorderAllInAlbum",
                                            "CheckBoxBorderAllInAlbum", tx.txApplyToAllPicturesOfBook.Text());
    CheckBoxBorderAllInAlbum->OnChange = [this](TComponent*) { CheckBoxBorderAllInAlbumChange(); };
}

// A page that is not on the panel has no canvas, so nothing happens for it.
void TCtrlDesignAlbum::pageControlRefresh(TCustomizedPageBase* page)
{
    if (TKZTguiCustomizedPage* canvas = pageControlFromPage(page))
        canvas->contentAndOrderChanged();
}

// Applies a border change to more than the selected frame if one of the two boxes is checked. The
// album box takes precedence and needs no selection, while the page box does. False means that
// nothing was spread, and the callers then let the base change the single frame.
bool TCtrlDesignAlbum::borderSpread(const std::function<void(TCustomizedFrame*)>& change)
{
    std::vector<TCustomizedPageBase*> pages;
    if (CheckBoxBorderAllInAlbum && CheckBoxBorderAllInAlbum->IsChecked()) {
        for (int i = 0; i < EntryCount(); ++i)
            if (TCustomizedPageBase* page = pageByIndex(i))
                pages.push_back(page);
    } else if (CheckBoxBorderAllInPage && CheckBoxBorderAllInPage->IsChecked() && fFrameSelected) {
        pages.push_back(fFrameSelected->Page());
    } else {
        return false;
    }
    for (TCustomizedPageBase* page : pages) {
        // Only the frames a border belongs on: a background or a clip-art keeps none.
        for (TCustomizedFrame* frame : page->CustomizedFrameList().ToArray())
            if (frame->isBorderEditable())
                change(frame);
        pageControlRefresh(page);
    }
    return true;
}

// The three border handlers share one pattern: stop if changes are not allowed, try to spread, and
// otherwise leave the selected frame to the base.
void TCtrlDesignAlbum::SpinBoxBorderThicknessChange()
{
    if (!isBorderChangeAllowed())
        return;
    if (!borderSpread([this](TCustomizedFrame* f) { applyBorderThickness(f); }))
        TCtrlDesignBase::SpinBoxBorderThicknessChange();
}

void TCtrlDesignAlbum::ComboColorBoxBorderChange()
{
    if (!isBorderChangeAllowed())
        return;
    if (!borderSpread([this](TCustomizedFrame* f) { applyBorderColor(f); }))
        TCtrlDesignBase::ComboColorBoxBorderChange();
}

void TCtrlDesignAlbum::ClipartFrameSelected(TOrderImageBase* picture)
{
    if (!isBorderChangeAllowed())
        return;
    TClipartFrame* clipart = clipartFrameFromImage(picture);
    if (!borderSpread([this, clipart](TCustomizedFrame* f) { applyClipartBorder(f, clipart); }))
        TCtrlDesignBase::ClipartFrameSelected(picture);
}

// Copies the selected frame's border to the others as soon as a box is checked, by running the
// ordinary border handlers, which then spread. A selected frame without a border spreads nothing.
void TCtrlDesignAlbum::selectedBorderSpread()
{
    TFrameBorder* border = fFrameSelected ? fFrameSelected->FrameBorder() : nullptr;
    if (!border)
        return;
    // Kept aside because the handlers below apply a border to the selected frame too and may
    // change its thickness or replace the border object. For the same reason the border is fetched
    // again afterwards.
    const float t = border->BorderThickness();
    if (border->ClipartFrame())
        ClipartFrameSelected(border->ClipartFrame()->Image());
    else
        ComboColorBoxBorderChange();
    if (TFrameBorder* now = fFrameSelected->FrameBorder())
        now->SetBorderThickness(t);
    if (SpinBoxBorderThickness) {
        // Setting a new value fires the change handler, which spreads the thickness. With a border
        // of 3, a spin box at 5 fires by itself, while one already at 3 stays silent and the
        // handler is called by hand.
        const bool same = SpinBoxBorderThickness->Value() == t;
        SpinBoxBorderThickness->SetValue(t);
        // The same value raises no change of its own.
        if (same)
            SpinBoxBorderThicknessChange();
    }
}

// Unchecking changes nothing on the frames; borders already spread stay.
void TCtrlDesignAlbum::CheckBoxBorderAllInPageChange()
{
    if (CheckBoxBorderAllInPage && CheckBoxBorderAllInPage->IsChecked())
        selectedBorderSpread();
}

void TCtrlDesignAlbum::CheckBoxBorderAllInAlbumChange()
{
    if (!CheckBoxBorderAllInAlbum)
        return;
    // The album box includes the page, so the page box is disabled while it is checked and enabled
    // again when it is cleared.
    if (CheckBoxBorderAllInPage)
        CheckBoxBorderAllInPage->SetEnabled(!CheckBoxBorderAllInAlbum->IsChecked());
    if (CheckBoxBorderAllInAlbum->IsChecked())
        selectedBorderSpread();
}
