/*
 * Runs the calendar design step: it shows one calendar page at a time and lets the user swap the
 * date grid, a template background or a photo background. Product and pages are read afresh from
 * the workflow data, while the screen keeps the current page index and pointers to option
 * controls. Opening a page goes through goToPageIndex; choices from the option lists or popups
 * come back as notifications, which change page frames and then redraw them. A grid choice covers
 * the whole calendar, a background one page or all. Option pointers are valid only until
 * OptionsListReset or OnClose, which null them.
 */
#include "design/calendar/ctrl_design_calendar.h"

#include "design/background/ctrl_popup_change_background.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "listviews/controls/floating_button.h"
#include "listviews/overview/overview_list.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/pages/customized_frame.h"
#include "order/pages/customized_page.h"
#include "order/pages/page_model.h"
#include "order/products/product_size_text.h"
#include "order/products/template_product.h"
#include "order/workflow/calendar_workflow_data.h"
#include "order/workflow/template_catalog.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/styled/tab_control.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "shell/workflow/step_registry.h"

#include <algorithm>

namespace {

// A null list gives an empty vector, so callers can take its size or loop without a test of their
// own.
template <class T>
std::vector<T*> itemsOf(const std::shared_ptr<IArcList<T*>>& list)
{
    return list ? list->ToArray() : std::vector<T*>{};
}

} // namespace

std::shared_ptr<TWorkflowDataProductCalendar> TCtrlDesignCalendar::data() const
{
    return WorkflowData<TWorkflowDataProductCalendar>(fMain);
}

TTemplateProduct* TCtrlDesignCalendar::Calendar() const
{
    const auto d = data();
    return d ? d->currentCalendarProduct() : nullptr;
}

// Without a product this is false, so the screen then takes its annual branches.
bool TCtrlDesignCalendar::IsMonthly() const
{
    TTemplateProduct* cal = Calendar();
    return cal && cal->IsCalendarMonthly();
}

// Zero when there is no product or no page list; pageByIndex then returns null and goToPageIndex
// throws for any index.
int TCtrlDesignCalendar::PageCount() const
{
    TTemplateProduct* cal = Calendar();
    return cal && cal->CustomizedPageList() ? cal->CustomizedPageList()->GetCount() : 0;
}

void TCtrlDesignCalendar::BindFields(TFieldBinder& b)
{
    TCtrlDesignBase::BindFields(b);
    LC_BIND(b, PanelPopUpChangeBackground);
}

// ------------------------------------------------------------------ opening and closing

void TCtrlDesignCalendar::OnOpen(IMainFrame* main)
{
    TCtrlDesignBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    const bool monthly = IsMonthly();
    ButtonChangeLayoutMobile->SetVisible(monthly);
    ButtonChangeBackgroundMobile->SetVisible(false);
    ButtonAddPageMobile->SetVisible(false);
    ButtonRemovePageMobile->SetVisible(false);
    const auto d = data();
    d->autofillUserFramesToCheck();
    LayoutPagesCommand->SetVisible(false);
    if (LayoutOverviewNav->Visible()) {
        auto* list = new TKZTguiOverviewCalendarList(nullptr, fMain);
        list->SetName(QStringLiteral("OverviewCalendarList"));
        list->SetshowDesc(false);
        list->SetitemNotif(this);
        list->SetdragEnabled(false);
        list->SetAlign(TAlignLayout::Left);
        list->SetParent(HorzScrollBoxOverview);
        fOverviewCtrl = list;
        d->UpdateControlList(fOverviewCtrl);
    }
    // hasStepNext() is the reverse of IsMonthly(), so a monthly calendar gets the "back to
    // overview" text and an annual one the "complete" text.
    ButtonCompleteProduct->SetText(hasStepNext() ? tx.txCompleteCalendar.Text() : tx.txBackToOverview.Text());
    // Only a monthly calendar gets the two category buttons. For an annual one their pointers stay
    // null, which is why other methods test them before use.
    if (monthly) {
        ButtonOptionsCategoryCalendarGrid = addOptionCategoryButton(tx.txChooseCalendarGrid.Text());
        ButtonOptionsCategoryCalendarGrid->SetName(QStringLiteral("ButtonOptionsCategoryCalendarGrid"));
        ButtonOptionsCategoryCalendarGrid->OnClick = [this](TComponent*) { ButtonOptionsCategoryCalendarGridClick(); };
        ButtonOptionsCategoryBackground = addOptionCategoryButton(tx.txChooseBackground.Text());
        ButtonOptionsCategoryBackground->SetName(QStringLiteral("ButtonOptionsCategoryBackground"));
        ButtonOptionsCategoryBackground->OnClick = [this](TComponent*) { ButtonOptionsCategoryBackgroundClick(); };
        ButtonRemoveAll->SetVisible(true);
        // The right margin becomes as wide as ButtonRemoveAll, which keeps the product options
        // from running under that button.
        TBounds m = LayoutProductOptions->Margins();
        m.Right = ButtonRemoveAll->Width();
        LayoutProductOptions->SetMargins(m);
    } else {
        fMain->setWorkflowStepNextMax(wsDesignCalendar);
    }
    ButtonAutofill->SetVisible(false);
    // Clear the frame selection before the page is opened: goToPageIndex ends by selecting the
    // page's first frame, and a null selection after it would undo that.
    OnFrameSelected(nullptr);
    goToAskedPage();
}

// The click handlers capture this screen, so they are dropped while the buttons still exist. Once
// the base call has run, the pointers may only be nulled, not followed.
void TCtrlDesignCalendar::OnClose()
{
    if (ButtonOptionsCategoryCalendarGrid)
        ButtonOptionsCategoryCalendarGrid->OnClick = nullptr;
    if (ButtonOptionsCategoryBackground)
        ButtonOptionsCategoryBackground->OnClick = nullptr;
    if (ButtonPhotoBackground)
        ButtonPhotoBackground->OnClick = nullptr;
    TCtrlDesignBase::OnClose();
    // The base freed their trees.
    ButtonOptionsCategoryCalendarGrid = ButtonOptionsCategoryBackground = nullptr;
    VertScrollBoxPresentationLayoutListCalendarGrid = VertScrollBoxPresentationLayoutListBackground = nullptr;
    LayoutPresentationCheckBoxBackgroundAll = nullptr;
    CheckBoxBackgroundAll = nullptr;
    ButtonPhotoBackground = nullptr;
    fCtrlCalendarGrid = nullptr;
    fCtrlBackground = nullptr;
}

QString TCtrlDesignCalendar::TopBarTitle()
{
    return DefaultTexts().txEditCalendarPage.Text();
}

bool TCtrlDesignCalendar::hasActionNext()
{
    return fMain->KZTdesign() == kztd_mobile || TCtrlDesignBase::hasActionNext();
}

// On mobile a monthly calendar has no following step here: the action leads back to the previous
// one, and true reports it as handled. Other cases are left to the base.
bool TCtrlDesignCalendar::OnActionNext()
{
    if (fMain->KZTdesign() == kztd_mobile && IsMonthly()) {
        fMain->goWorkflowPrevious(true);
        return true;
    }
    return TCtrlDesignBase::OnActionNext();
}

bool TCtrlDesignCalendar::hasStepNext()
{
    return !IsMonthly();
}

// ------------------------------------------------------------------ pages

QString TCtrlDesignCalendar::PagingLabel(int pageIndex)
{
    // pageIndex counts from 0 and PageLabel from 1, so index 0 asks for the label of page 1.
    TTemplateProduct* cal = Calendar();
    return cal ? cal->PageLabel(pageIndex + 1, plm_short) : QString();
}

void TCtrlDesignCalendar::LayoutPageAreaResize()
{
    TCtrlDesignBase::LayoutPageAreaResize();
    if (!LayoutPageArea)
        return;
    // A fifteenth of the area under the page; margin plus height stays the
    // same through the realign this causes, so the margin settles at once.
    TBounds m = LayoutPageArea->Margins();
    // Example: with margin 0 and height 300 the result is 20. The realign shrinks the height to
    // 280, and (20 + 280) / 15 is 20 again.
    const float bottom = (m.Bottom + LayoutPageArea->Height()) / 15;
    // Setting the margin causes another resize and so another call; without this test the calls
    // would not come to rest.
    if (m.Bottom != bottom) {
        m.Bottom = bottom;
        LayoutPageArea->SetMargins(m);
    }
}

QString TCtrlDesignCalendar::PagePanelStyleLookup(TPanelPageFrame*)
{
    return IsMonthly() ? QStringLiteral("productsizecalendarmonthly") : QStringLiteral("productsizecalendarannual");
}

// Index counts from 0. A bad index gives null here, whereas goToPageIndex throws for it.
TCustomizedPageBase* TCtrlDesignCalendar::pageByIndex(int index)
{
    TTemplateProduct* cal = Calendar();
    if (!cal || index < 0 || index >= PageCount())
        return nullptr;
    return cal->CustomizedPageList()->GetItem(index);
}

void TCtrlDesignCalendar::goToPageIndex(int index)
{
    const int n = PageCount();
    // Checked before anything is changed, so a bad index leaves the current page and the buttons
    // as they were.
    if (index < 0 || index >= n)
        throw Exception(FormatText(QStringLiteral("TCtrlDesignCalendar.goToPageIndex: page index %d not in range [%d-%d]"),
                                   {index, 0, n - 1}));
    fCurrentPageIndex = index;
    fPanelPageFrame->SetCurrentPage(pageByIndex(index));
    // With 12 pages, index 0 disables Back, index 11 disables Next, and a single page disables
    // both.
    ButtonNext->SetEnabled(index < n - 1);
    ButtonBack->SetEnabled(index > 0);
    fPanelPageFrame->refreshStyle();
    fPanelPageFrame->refreshPage();
    refreshPagingText();
    OptionCategoriesEnable();
    // Comes last because it works on the page that was set and refreshed above.
    fPanelPageFrame->SelectFirstFrame();
}

void TCtrlDesignCalendar::goToAskedPage()
{
    goToPageNum(data()->askedPageNum());
}

// Both sizes are 0 when no page is selected, so a caller that divides by them must test first.
void TCtrlDesignCalendar::pageSizeInMm(float& width, float& height)
{
    TCustomizedPageBase* page = pageSelected();
    width = page ? float(page->PageWidth()) : 0;
    height = page ? float(page->PageHeight()) : 0;
}

void TCtrlDesignCalendar::ButtonRemoveAllClick()
{
    // The answer may come after this screen is gone. The callback holds a raw this, which it may
    // use only while the weak pointer has not expired; a shared pointer would keep the screen
    // alive instead.
    std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    fMain->ConfirmYesNo(
        DefaultTexts().txConfirmRemoveAllFromFrames.Text(),
        [this, weak] {
            if (weak.expired() || !fPanelPageFrame)
                return;
            // The page is looked up when the user confirms, not when the button is clicked.
            data()->removePhotosOfPage(pageSelected());
            refreshPageAndOverview();
        },
        nullptr, mps_std);
}

// ------------------------------------------------------------------ option column

void TCtrlDesignCalendar::OptionsListReset()
{
    if (LayoutOptionsList) {
        // The grid list goes with the option list; the background list is freed first.
        delete fCtrlBackground;
        fCtrlBackground = nullptr;
        if (ButtonPhotoBackground)
            ButtonPhotoBackground->OnClick = nullptr;
        ButtonPhotoBackground = nullptr;
        fCtrlCalendarGrid = nullptr;
        VertScrollBoxPresentationLayoutListCalendarGrid = VertScrollBoxPresentationLayoutListBackground = nullptr;
        LayoutPresentationCheckBoxBackgroundAll = nullptr;
        CheckBoxBackgroundAll = nullptr;
    }
    // Comes after the pointers are nulled, so none is left pointing into the option list that the
    // base takes down.
    TCtrlDesignBase::OptionsListReset();
}

void TCtrlDesignCalendar::OptionCategoriesEnable()
{
    TCtrlDesignBase::OptionCategoriesEnable();
    if (ButtonOptionsCategoryCalendarGrid)
        ButtonOptionsCategoryCalendarGrid->SetEnabled(true);
    // A background is applied to a page, so its button needs a selected one; the grid button does
    // not, since a grid is set for the whole calendar.
    if (ButtonOptionsCategoryBackground)
        ButtonOptionsCategoryBackground->SetEnabled(pageSelected() != nullptr);
}

void TCtrlDesignCalendar::ButtonOptionsCategoryCalendarGridClick()
{
    // True means the category has just been switched on; a second click switches it off and brings
    // the frame tools back.
    if (toggleOptionCategory(ButtonOptionsCategoryCalendarGrid))
        CalendarGridOptionsShow();
    else
        FrameToolsShow();
}

void TCtrlDesignCalendar::ButtonOptionsCategoryBackgroundClick()
{
    if (toggleOptionCategory(ButtonOptionsCategoryBackground))
        CalendarBackgroundOptionsShow();
    else
        FrameToolsShow();
}

void TCtrlDesignCalendar::CalendarGridOptionsShow()
{
    // The reset nulls the grid pointers, so it has to run before they are assigned below. Unlike
    // the background list, this one is rebuilt on every call.
    OptionsListReset();
    fCurrentOptionCategory = ButtonOptionsCategoryCalendarGrid;
    VertScrollBoxPresentationLayoutListCalendarGrid =
        addOptionScrollBox(QStringLiteral("VertScrollBoxPresentationLayoutListCalendarGrid"));
    fCtrlCalendarGrid = new TKZTguiCalendarGrid(VertScrollBoxPresentationLayoutListCalendarGrid);
    fCtrlCalendarGrid->SetName(QStringLiteral("CtrlCalendarGrid"));
    fCtrlCalendarGrid->SetNotif(std::dynamic_pointer_cast<IKZTguiCalendarGridNotif>(shared_from_this()));
    fCtrlCalendarGrid->SetAlign(TAlignLayout::Top);
    fCtrlCalendarGrid->SetPosition({0, -1});
    fCtrlCalendarGrid->SetParent(VertScrollBoxPresentationLayoutListCalendarGrid);
    // Marks the grid already in use, so the new list opens with the right entry selected.
    fCtrlCalendarGrid->setSelected(data()->currentCalendarGrid());
}

void TCtrlDesignCalendar::CalendarBackgroundOptionsShow()
{
    fCurrentOptionCategory = ButtonOptionsCategoryBackground;
    // An existing list is kept as it is, along with the state of its check box. Only the current
    // category, set above, is renewed.
    if (fCtrlBackground)
        return;
    OptionsListReset();
    // Must follow the reset, which nulls the three pointers handed over here.
    photoBackgroundRowsAdd(LayoutPresentationCheckBoxBackgroundAll, CheckBoxBackgroundAll, ButtonPhotoBackground,
                           [this] { ButtonPhotoBackgroundClick(); });
    VertScrollBoxPresentationLayoutListBackground =
        addOptionScrollBox(QStringLiteral("VertScrollBoxPresentationLayoutListBackground"));
    fCtrlBackground = backgroundListAdd<TKZTguiCalendarBackground, IKZTguiCalendarBackgroundNotif>(
        VertScrollBoxPresentationLayoutListBackground);
}

void TCtrlDesignCalendar::ButtonPhotoBackgroundClick()
{
    photoBackgroundPopupOpen(CheckBoxBackgroundAll);
}

void TCtrlDesignCalendar::ButtonChangeLayoutClick()
{
    // Makes sure the background options exist behind the popup, so that CheckBoxBackgroundAll is
    // there to be read. If the list is already shown, this builds nothing.
    CalendarBackgroundOptionsShow();
    const auto self = shared_from_this();
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupChangeBackground>(
        fMain, std::dynamic_pointer_cast<IKZTguiCalendarBackgroundNotif>(self),
        std::dynamic_pointer_cast<ICtrlPopupImageJumpNotif>(self), PanelPopUpChangeBackground));
}

// ------------------------------------------------------------------ grids

TTemplateCalendar* TCtrlDesignCalendar::calendarGridByIndex(int index)
{
    const std::vector<TTemplateCalendar*> grids = calendarGridList();
    // The list is fetched anew for each call, so an index is only good for the list as it stands
    // now; outside it the result is null.
    return index >= 0 && index < int(grids.size()) ? grids[size_t(index)] : nullptr;
}

std::vector<TTemplateCalendar*> TCtrlDesignCalendar::calendarGridList()
{
    // The filter uses the template of the first page, whichever page is open, so the same grids
    // are offered throughout the calendar. If that page is missing, of another class or without a
    // template, the list is empty.
    auto* first = dynamic_cast<TCustomizedPage*>(pageByIndex(0));
    if (!first || !first->TplVandrel())
        return {};
    return itemsOf(WorkflowData<TTemplatesInfo>()->getTplCalendarFilteredList(first->TplVandrel(), false));
}

void TCtrlDesignCalendar::onCalendarGridSelectedChanged(TKVguiListViewBase*, TTemplateCalendar* grid)
{
    TTemplateProduct* cal = Calendar();
    if (!grid || !cal)
        return;
    data()->SetcurrentCalendarGrid(grid);
    cal->SetTplCal(grid->TemplateCalendar());
    for (TCustomizedPageBase* page : cal->Pages())
        for (TCustomizedFrame* frame : page->CustomizedFrameList().ToArray())
            if (frame->isCalendarGrid()) {
                // The offset is counted from page number 2, which gets DateStart() itself; page
                // number 3 gets DateStart() + 1.
                frame->SetImage(grid->getImgForDate(cal->DateStart() + page->PageNum() - 2));
                FrameChanged(frame);
            }
    // Keeps the mark in the option list in step with the choice. The pointer is null while that
    // list is not shown.
    if (fCtrlCalendarGrid)
        fCtrlCalendarGrid->setSelected(grid);
}

// ------------------------------------------------------------------ backgrounds

TTemplateVandrelData* TCtrlDesignCalendar::backgroundByIndex(int index)
{
    const std::vector<TTemplateVandrelData*> all = backgroundList();
    return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
}

std::vector<TTemplateVandrelData*> TCtrlDesignCalendar::backgroundList()
{
    return itemsOf(data()->currentCalendarBackgrounds());
}

bool TCtrlDesignCalendar::applyToAllPages(TKVguiListViewBase*)
{
    // The check box exists only while the background options are shown; without it the choice
    // covers one page.
    return CheckBoxBackgroundAll && CheckBoxBackgroundAll->IsChecked();
}

void TCtrlDesignCalendar::onBgCalendarSelectedChanged(TKVguiListViewBase* sender, TTemplateVandrelData* background)
{
    if (!background)
        return;
    TCustomizedPageBase* selected = pageSelected();
    auto* list = dynamic_cast<TKZTguiCalendarBackground*>(sender);
    // The list that sent the choice answers for itself; for any other sender this screen's check
    // box decides.
    const bool all = list ? list->applyToAllPages() : applyToAllPages(sender);
    if (!all) {
        calendarBackgroundApplyToPage(selected, background, selected);
        return;
    }
    if (TTemplateProduct* cal = Calendar())
        for (TCustomizedPageBase* page : cal->Pages())
            calendarBackgroundApplyToPage(page, background, selected);
}

void TCtrlDesignCalendar::calendarBackgroundApplyToPage(TCustomizedPageBase* page, TTemplateVandrelData* background,
                                                        TCustomizedPageBase* selected)
{
    if (!page || !background)
        return;
    // Read first: a template whose frame information is still loading leaves the page as it is.
    KZTtemplateVandrelFrameInfo* info = background->TplVandrelInfo();
    auto& frames = page->CustomizedFrameList();
    // A photo background is removed before the template is applied, or it would stay on the page
    // beside the new background. The loop stops at the first one found.
    for (TCustomizedFrame* f : frames.ToArray())
        if (f->TypeFrame() == TTypeFrame::FrameBgUser) {
            frameDelete(page, f);
            break;
        }
    // Fixed frames left by the previous background are collected to be refilled below, so new ones
    // are made only when these run out.
    std::vector<TCustomizedFrame*> reuse;
    int grids = 0;
    for (TCustomizedFrame* f : frames.ToArray()) {
        if (f->TypeFrame() == TTypeFrame::FrameFixedUnderBg || f->TypeFrame() == TTypeFrame::FrameFixed) {
            reuse.push_back(f);
        } else if (f->isFrameBackground()) {
            // The page takes the new template along with the picture, so that the two agree.
            if (auto* p = dynamic_cast<TCustomizedPage*>(page))
                p->SetTplVandrel(background->TplVandrel());
            f->SetImage(background->ImgRecto());
            f->CacheInvalidate(nullptr);
            if (page == selected)
                setFrameSelected(f);
        } else if (f->TypeFrame() == TTypeFrame::FrameCalendarGrid) {
            // Counted for the insert position of new frames, further down.
            ++grids;
        }
    }
    size_t j = 0;
    // Null frame information counts as no frames: the loop adds nothing, and the last loop deletes
    // the collected fixed frames.
    const std::vector<TemplateVandrelFrame*> templateFrames =
        info ? info->Cadres().ToArray() : std::vector<TemplateVandrelFrame*>{};
    for (const TemplateVandrelFrame* t : templateFrames) {
        TCustomizedFrame* f = nullptr;
        if (j < reuse.size()) {
            f = reuse[j];
        } else {
            // The unique_ptr frees the new frame if fetching its example picture throws.
            auto made = std::make_unique<TCustomizedFrame>(page);
            made->SetImage(fMain->GetDropImgExample(float(t->Largeur), float(t->Hauteur)));
            f = made.release();
        }
        f->SetTypeFrame(t->Background ? TTypeFrame::FrameFixedUnderBg : TTypeFrame::FrameFixed);
        f->SetPositionX(float(t->X));
        f->SetPositionY(float(t->Y));
        f->SetWidth(float(t->Largeur));
        f->SetHeight(float(t->Hauteur));
        // As the page builder turns template frames.
        f->SetRotationAngle(-float(t->AngleRot));
        // The same test as above separates reused frames from new ones, so j may advance only at
        // the end of the loop. A reused frame is already in the list and just needs its cache
        // dropped.
        if (j < reuse.size()) {
            f->CacheInvalidate(nullptr);
        } else {
            // Under the last g + 1 frames; a page of grids alone takes it at the bottom.
            const int at = std::max(0, frames.GetCount() - 1 - grids);
            f->SetPage(page);
            frames.Insert(at, f);
        }
        ++j;
    }
    // Deletes what the template did not need: with 3 collected frames and 1 template frame,
    // reuse[2] and then reuse[1] go.
    for (size_t k = reuse.size(); k > j; --k)
        frameDelete(page, reuse[k - 1]);
    // Sent once, after all frames are in place, rather than for each frame.
    PageChanged(page);
}

QString TCtrlDesignCalendar::PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op)
{
    if (op == cpijo_changeBackgroundThisPage || op == cpijo_changeBackgroundAllPages)
        return DefaultTexts().txUsePhotoBackground.Text();
    return TCtrlDesignBase::PopupTitle(popup, op);
}

void TCtrlDesignCalendar::OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture)
{
    if (isPhotoBackgroundOp(op))
        photoBackgroundUse(op, picture);
    else
        TCtrlDesignBase::OnImageClick(popup, op, picture);
}

void TCtrlDesignCalendar::photoBackgroundSet(TCtrlPopupImageJumpOp op, const TPhotoBackgroundUse& use)
{
    TTemplateProduct* cal = Calendar();
    if (!cal)
        return;
    TCustomizedPageBase* selected = pageSelected();
    // Called once, before the pages are walked, so with "all pages" each page is given the same
    // order image.
    TOrderImageBase* used = use(*cal);
    if (op == cpijo_changeBackgroundAllPages) {
        for (TCustomizedPageBase* page : cal->Pages())
            calendarPhotoBackgroundApplyToPage(page, used, selected);
    } else {
        calendarPhotoBackgroundApplyToPage(selected, used, selected);
    }
}

void TCtrlDesignCalendar::calendarPhotoBackgroundApplyToPage(TCustomizedPageBase* page, TOrderImageBase* picture,
                                                             TCustomizedPageBase* selected)
{
    if (!page)
        return;
    auto& frames = page->CustomizedFrameList();
    // Fixed frames and an earlier photo background go first, so the new photo replaces them.
    // Frames of type FrameFixedUnderBg are not touched.
    for (TCustomizedFrame* f : frames.ToArray())
        if (f->TypeFrame() == TTypeFrame::FrameFixed || f->TypeFrame() == TTypeFrame::FrameBgUser)
            frameDelete(page, f);
    TCustomizedFrame* made = userBackgroundFrameInsert(page, picture);
    // Only the page on screen has a selection to move; on other pages the frame is just inserted.
    if (made && page == selected)
        setFrameSelected(made);
}

// Outside any namespace, as the resource macro needs.
static void designCalendarFormInit() { Q_INIT_RESOURCE(design_calendar); }

void RegisterDesignCalendarStep()
{
    // The step's icons are the card step's: the window names each component once.
    designCalendarFormInit();
    // Registers a factory, not a screen: an instance is created only when the factory is called,
    // with the window and tab it is given. The form resource is initialised before this, so it is
    // ready by then.
    RegisterStepClass(wsDesignCalendar, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlDesignCalendar>(main, page);
    });
}
