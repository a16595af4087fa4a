/*
 * Builds and runs the overview step for calendars and photo books. The two pure rules at the top
 * size the bottom bar and its buttons. TCtrlOverviewBase::OnOpen creates the shared layout in
 * code. Each derived OnOpen calls it first, prepares its product data, hangs its own page list in
 * the scroll box and ends with listOpened. Button clicks pass through handlers that report
 * exceptions to the main frame, and reach the virtual click methods that the derived steps
 * override. OnClose and the destructor both end in freeLayout, which leaves every layout pointer
 * null.
 */
#include "screens/overview/ctrl_overview.h"

#include "order/base/screen_enums.h"
#include "platform/gui/styled/tab_control.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "listviews/overview/overview_list.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/calendar_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/text.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "shell/workflow/step_registry.h"

#include <algorithm>

// ------------------------------------------------------------------ pure rules

TBottomButtonLayout BottomButtonLayout(bool mobile, bool wideLeft, bool wideRight, bool fullWidth)
{
    // One base margin serves both sides, and a wide edge doubles it outside the mobile design
    // only. With wideLeft set, the desktop left margin is 2 * 10 = 20, while on mobile it stays 2.
    const float m = mobile ? 2 : 10;
    TBottomButtonLayout l;
    l.left = wideLeft && !mobile ? 2 * m : m;
    l.right = wideRight && !mobile ? 2 * m : m;
    l.top = mobile ? 4 : 10;
    l.bottom = mobile ? 0 : 10;
    // Only a mobile button without fullWidth gets 130. On the desktop fullWidth changes nothing
    // and the width is 180.
    l.width = mobile && !fullWidth ? 130 : 180;
    return l;
}

float OverviewBarScale(const QSizeF& tabTenth, bool mobile, float barHeight)
{
    // The scale starts at 1 and can only go down, so a tab wider than the reference never enlarges
    // the bar. A desktop tab 600 wide gives 600 / 1200 = 0.5.
    const float reference = mobile ? 500 : 1200;
    float scale = 1;
    if (tabTenth.width() < reference)
        scale = float(tabTenth.width()) / reference;
    // The smaller of the two limits wins. With a bar 61 high and a tenth of 30.5 the height limit
    // is 0.5, which replaces a width scale of 1 but would leave a width scale of 0.4 alone. The
    // test on barHeight also keeps a bar of height 0 out of the division.
    if (barHeight > tabTenth.height())
        scale = std::min(scale, float(tabTenth.height()) / barHeight);
    return scale;
}

// ------------------------------------------------------------------ base

namespace {

// Applies the pure rule to a real button. The height is not set here, as the bar's alignment of
// the button decides it.
void placeButton(TButton* b, bool mobile, bool wideLeft, bool wideRight, bool fullWidth)
{
    const TBottomButtonLayout l = BottomButtonLayout(mobile, wideLeft, wideRight, fullWidth);
    b->SetMargins(TBounds{l.left, l.top, l.right, l.bottom});
    b->SetWidth(l.width);
}

} // namespace

TCtrlOverviewBase::~TCtrlOverviewBase()
{
    // Covers a step destroyed without OnClose. After a normal close the pointers are already null
    // and the call has nothing left to do.
    freeLayout();
}

void TCtrlOverviewBase::BindFields(TFieldBinder& b)
{
    TCtrlStepBase::BindFields(b);
    LC_BIND(b, PanelPopupHelpInfo);
}

void TCtrlOverviewBase::OnOpen(IMainFrame* main)
{
    // The base call must come first, because the lines below use fMain and fStepTabItem.
    TCtrlStepBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    const bool mobile = fMain->KZTdesign() == kztd_mobile;
    TComponent* owner = fStepTabItem->Owner();
    LayoutContainer = new TLayout(owner);
    LayoutContainer->SetAlign(TAlignLayout::Client);
    LayoutContainer->SetParent(fStepTabItem);
    // The mobile design has no title band, so LayoutTitle, TextTitle and TextSubTitle stay null
    // there. Code that sets these texts has to test the pointers first, as listOpened and the
    // derived OnOpen methods do.
    if (!mobile) {
        LayoutTitle = new TLayout(owner);
        LayoutTitle->SetAlign(TAlignLayout::Top);
        LayoutTitle->SetHeight(90);
        LayoutTitle->SetParent(LayoutContainer);
        TextTitle = new TText(owner);
        TextTitle->SetAlign(TAlignLayout::Top);
        TextTitle->SetHeight(50);
        TextTitle->SetFontSize(30);
        TextTitle->SetFontStyle(TFontStyle::Bold);
        TextTitle->SetParent(LayoutTitle);
        TextSubTitle = new TText(owner);
        TextSubTitle->SetAlign(TAlignLayout::Client);
        TextSubTitle->SetFontSize(20);
        TextSubTitle->SetText(tx.txDragPagesToReorder.Text());
        TextSubTitle->SetParent(LayoutTitle);
    }
    LayoutButtons = new TLayout(owner);
    LayoutButtons->SetAlign(TAlignLayout::Bottom);
    // This height is the barHeight that OnStepResize hands to OverviewBarScale, so changing it
    // also changes the tab height at which the bar starts to shrink.
    LayoutButtons->SetHeight(61);
    LayoutButtons->SetParent(LayoutContainer);
    VertScrollBoxContent = new TVertScrollBox(owner);
    VertScrollBoxContent->SetAlign(TAlignLayout::Client);
    VertScrollBoxContent->SetPadding(TBounds{10, 20, 10, 0});
    VertScrollBoxContent->SetParent(LayoutContainer);

    ButtonRemoveAll = new TButton(owner);
    ButtonRemoveAll->SetName(QStringLiteral("ButtonOverviewRemoveAll"));
    ButtonRemoveAll->SetStyleLookup(QStringLiteral("btnfloatingbigbottombarlow"));
    ButtonRemoveAll->SetAlign(TAlignLayout::Left);
    ButtonRemoveAll->SetText(tx.txRemoveAllPhotos.Text());
    placeButton(ButtonRemoveAll, mobile, true, false, true);
    ButtonRemoveAll->SetParent(LayoutButtons);
    ButtonAutofill = new TButton(owner);
    ButtonAutofill->SetName(QStringLiteral("ButtonOverviewAutofill"));
    ButtonAutofill->SetStyleLookup(QStringLiteral("btnfloatingbigbottombarlow"));
    ButtonAutofill->SetAlign(TAlignLayout::Left);
    ButtonAutofill->SetText(tx.txAutofill.Text());
    placeButton(ButtonAutofill, mobile, false, false, false);
    // Both buttons are aligned left, so this one is given a start position past the right edge and
    // right margin of ButtonRemoveAll. That places it second in the row.
    ButtonAutofill->SetPosition(
        TPointF(ButtonRemoveAll->Position().x() + ButtonRemoveAll->Width() + ButtonRemoveAll->Margins().Right, 0));
    ButtonAutofill->SetParent(LayoutButtons);
    ButtonComplete = new TButton(owner);
    ButtonComplete->SetName(QStringLiteral("ButtonOverviewComplete"));
    ButtonComplete->SetStyleLookup(QStringLiteral("btnfloatingbigbottombar"));
    ButtonComplete->SetAlign(TAlignLayout::Right);
    placeButton(ButtonComplete, mobile, false, true, true);
    ButtonComplete->SetParent(LayoutButtons);
    // The handlers capture this, so freeLayout clears them before the buttons are deleted. An
    // exception from a click method, such as the EToDo of the base versions, ends in ShowEx and
    // does not leave the event handler.
    ButtonRemoveAll->OnClick = [this](TComponent*) {
        try {
            ButtonRemoveAllClick();
        } catch (const std::exception& e) {
            fMain->ShowEx(e, nullptr);
        }
    };
    ButtonAutofill->OnClick = [this](TComponent*) {
        try {
            ButtonAutofillClick();
        } catch (const std::exception& e) {
            fMain->ShowEx(e, nullptr);
        }
    };
    ButtonComplete->OnClick = [this](TComponent*) {
        try {
            ButtonCompleteClick();
        } catch (const std::exception& e) {
            fMain->ShowEx(e, nullptr);
        }
    };
    // The mobile design stops here: it gets neither the size slider nor the page-order hint, and
    // TrackBarThumbSize stays null.
    if (mobile)
        return;

    LayoutThumbSize = new TLayout(owner);
    LayoutThumbSize->SetAlign(TAlignLayout::Client);
    // The wide right margin keeps the slider area clear of ButtonComplete at the right end of the
    // bar.
    LayoutThumbSize->SetMargins(TBounds{10, 0, 190, 10});
    LayoutThumbSize->SetParent(LayoutButtons);
    LabelThumbSize = new TText(owner);
    LabelThumbSize->SetAlign(TAlignLayout::Top);
    LabelThumbSize->SetHeight(18);
    LabelThumbSize->SetHorzTextAlign(TTextAlign::Center);
    LabelThumbSize->SetVertTextAlign(TTextAlign::Trailing);
    LabelThumbSize->SetText(tx.txThumbnailsSizes.Text());
    LabelThumbSize->SetParent(LayoutThumbSize);
    TrackBarThumbSize = new TTrackBar(owner);
    TrackBarThumbSize->SetName(QStringLiteral("TrackBarOverviewThumbSize"));
    TrackBarThumbSize->SetAlign(TAlignLayout::Center);
    TrackBarThumbSize->SetWidth(250);
    TrackBarThumbSize->SetHeight(30);
    TrackBarThumbSize->SetStyleLookup(QStringLiteral("TrackBarThumbnailsSizeStyle"));
    TrackBarThumbSize->SetMin(50);
    TrackBarThumbSize->SetMax(400);
    // The value is set before OnChange is assigned, so loading the stored factor does not write it
    // straight back to the main frame.
    TrackBarThumbSize->SetValue(fMain->GetThumbnailsOvwFactor());
    TrackBarThumbSize->SetParent(LayoutThumbSize);
    TrackBarThumbSize->OnChange = [this](TComponent*) {
        if (TrackBarThumbSize)
            fMain->SetThumbnailsOvwFactor(TrackBarThumbSize->Value());
    };
    // A double click returns the slider to 100. The change reaches the main frame through
    // OnChange, so the factor is not set a second time here.
    TrackBarThumbSize->OnDblClick = [this](TComponent*) {
        if (TrackBarThumbSize)
            TrackBarThumbSize->SetValue(100);
    };
    // The hint is shown for monthly calendars and photo books only, and needs the bound panel to
    // hold it. Other workflow types open without it.
    const TWorkflowType type = fMain->getWorkflowType();
    if ((type == TWorkflowCalendarMonthly || type == TWorkflowAlbum) && PanelPopupHelpInfo)
        fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupHelpInfoPageOrder>(fMain, PanelPopupHelpInfo));
}

// The last call of each derived OnOpen, since it needs the finished list. On mobile there is no
// subtitle to change, but the next step is still made reachable.
void TCtrlOverviewBase::listOpened(TKZTguiOverviewBaseList* list, TWorkflowStep self)
{
    if (TextSubTitle && list->dragLongTap())
        TextSubTitle->SetText(DefaultTexts().txDragPagesToReorderSideways.Text());
    fMain->setWorkflowStepNextMax(self);
}

void TCtrlOverviewBase::removeAllPhotosAsk(TWorkflowDataProductBase* data, TKZTguiOverviewBaseList* list)
{
    // The answer comes later, when the step may already be gone. The callback holds only a weak
    // pointer, so an open question does not keep the step alive, and it does nothing once the step
    // no longer exists.
    std::weak_ptr<TCtrlScreenBase> weak = shared_from_this();
    fMain->ConfirmYesNo(
        DefaultTexts().txConfirmRemoveAllFromFrames.Text(),
        [this, weak, data, list] {
            auto self = weak.lock();
            if (!self)
                return;
            // The data is emptied first, then the order is reported as changed, and the list is
            // repainted last so that it shows the empty frames.
            data->removeAllPhotos();
            fMain->orderChanged();
            if (list)
                list->Repaint();
        },
        [] {}, TMainPopupSize(0));
}

// Can be called twice in a row: each pointer is nulled after its control is released, and deleting
// a null pointer does nothing.
void TCtrlOverviewBase::freeLayout()
{
    // The slider's handlers go before any control is deleted, so a value change during teardown
    // cannot reach the step.
    if (TrackBarThumbSize) {
        TrackBarThumbSize->OnChange = nullptr;
        TrackBarThumbSize->OnDblClick = nullptr;
        TrackBarThumbSize = nullptr;
    }
    for (TButton* b : {ButtonRemoveAll, ButtonAutofill, ButtonComplete})
        if (b)
            b->OnClick = nullptr;
    ButtonRemoveAll = ButtonAutofill = ButtonComplete = nullptr;
    delete LayoutTitle;
    LayoutTitle = nullptr;
    // Both texts are children of LayoutTitle, which was deleted just above, so only the pointers
    // are cleared. The buttons and the slider parts are treated the same way under LayoutButtons.
    TextTitle = TextSubTitle = nullptr;
    delete VertScrollBoxContent;
    VertScrollBoxContent = nullptr;
    delete LayoutButtons;
    LayoutButtons = nullptr;
    LayoutThumbSize = nullptr;
    LabelThumbSize = nullptr;
    // The container goes last, after the bands that were its children have been deleted one by
    // one.
    delete LayoutContainer;
    LayoutContainer = nullptr;
}

void TCtrlOverviewBase::OnClose()
{
    TCtrlStepBase::OnClose();
    freeLayout();
}

void TCtrlOverviewBase::OnStepResize(TControl* tabControl)
{
    TCtrlStepBase::OnStepResize(tabControl);
    if (!tabControl)
        return;
    // The stored size holds a tenth of the tab's height, the form OverviewBarScale expects. A tab
    // of 1280 by 800 is kept as 1280 by 80, and a repeated call with the same size ends at the
    // comparison below.
    const QSizeF s(tabControl->Width(), tabControl->Height() / 10);
    if (s == fszFrm)
        return;
    fszFrm = s;
    if (LayoutButtons) {
        const float scale = OverviewBarScale(s, fMain->KZTdesign() == kztd_mobile, LayoutButtons->Height());
        // The bar is realigned only when its scale really changes. Between two tabs that both give
        // 1, only the tab itself is realigned.
        if (LayoutButtons->Scale().x() != scale) {
            LayoutButtons->SetScale(TPointF(scale, scale));
            LayoutButtons->Realign();
        }
    }
    tabControl->Realign();
}

void TCtrlOverviewBase::ButtonRemoveAllClick()
{
    // Reached only by a step that does not override the click. The click handler turns the
    // exception into a message.
    throw EToDo();
}

void TCtrlOverviewBase::ButtonAutofillClick()
{
    throw EToDo();
}

void TCtrlOverviewBase::ButtonCompleteClick()
{
    fMain->goWorkflowStep(wsShoppingCart, true, true);
}

// ------------------------------------------------------------------ calendar

void TCtrlOverviewCalendar::OnOpen(IMainFrame* main)
{
    // The base call creates ButtonComplete and the scroll box used below, so it has to run before
    // the rest.
    TCtrlOverviewBase::OnOpen(main);
    auto data = WorkflowData<TWorkflowDataProductCalendar>();
    // The data is brought up to date before the list is created, so UpdateControlList works from
    // the checked frames.
    data->autofillUserFramesToCheck();
    if (TextTitle)
        TextTitle->SetText(DefaultTexts().txCalendarOverview.Text());
    ButtonComplete->SetText(DefaultTexts().txCompleteCalendar.Text());
    CalendarOverviewList = new TKZTguiOverviewCalendarList(nullptr, fMain);
    CalendarOverviewList->SetName(QStringLiteral("CalendarOverviewList"));
    CalendarOverviewList->SetAlign(TAlignLayout::Top);
    CalendarOverviewList->SetParent(VertScrollBoxContent);
    data->UpdateControlList(CalendarOverviewList);
    listOpened(CalendarOverviewList, wsOverviewCalendar);
}

void TCtrlOverviewCalendar::OnClose()
{
    // The base close frees the scroll box that holds the list, and the pointer is cleared
    // afterwards so that List() returns null on a closed step.
    TCtrlOverviewBase::OnClose();
    CalendarOverviewList = nullptr;
}

QString TCtrlOverviewCalendar::TopBarTitle()
{
    return DefaultTexts().txCalendarOverview.Text();
}

void TCtrlOverviewCalendar::ButtonRemoveAllClick()
{
    removeAllPhotosAsk(WorkflowData<TWorkflowDataProductCalendar>().get(), CalendarOverviewList);
}

void TCtrlOverviewCalendar::ButtonAutofillClick()
{
    // Autofill asks no question, unlike removing all photos. The order is reported as changed
    // before the list is repainted.
    WorkflowData<TWorkflowDataProductCalendar>()->autofillUserFrames(true);
    fMain->orderChanged();
    if (CalendarOverviewList)
        CalendarOverviewList->Repaint();
}

// ------------------------------------------------------------------ photo book

void TCtrlOverviewAlbum::OnOpen(IMainFrame* main)
{
    TCtrlOverviewBase::OnOpen(main);
    auto data = WorkflowData<TWorkflowDataProductAlbum>();
    // The book must have its pages before the two uses below: hasVariablePagesCount decides
    // whether the page count step is shown, and UpdateControlList fills the list.
    data->BuildAlbumIfEmpty();
    // Set at each opening in both directions, so the step is hidden again when a fixed book
    // follows a variable one.
    fMain->setWorkflowStepVisible(wsAlbumPagesCount, data->hasVariablePagesCount());
    if (TextTitle)
        TextTitle->SetText(DefaultTexts().txBookOverview.Text());
    ButtonComplete->SetText(DefaultTexts().txCompleteBook.Text());
    AlbumOverviewList = new TKZTguiOverviewAlbumList(VertScrollBoxContent, fMain);
    AlbumOverviewList->SetName(QStringLiteral("AlbumOverviewList"));
    AlbumOverviewList->SetAlign(TAlignLayout::Top);
    AlbumOverviewList->SetParent(VertScrollBoxContent);
    data->UpdateControlList(AlbumOverviewList);
    listOpened(AlbumOverviewList, wsOverviewAlbum);
}

void TCtrlOverviewAlbum::OnClose()
{
    TCtrlOverviewBase::OnClose();
    AlbumOverviewList = nullptr;
}

QString TCtrlOverviewAlbum::TopBarTitle()
{
    return DefaultTexts().txBookOverview.Text();
}

void TCtrlOverviewAlbum::ButtonRemoveAllClick()
{
    // The shared method receives the data and list as base pointers, so calendar and book ask the
    // same question and empty their frames in the same way.
    removeAllPhotosAsk(WorkflowData<TWorkflowDataProductAlbum>().get(), AlbumOverviewList);
}

void TCtrlOverviewAlbum::ButtonAutofillClick()
{
    WorkflowData<TWorkflowDataProductAlbum>()->autofillUserFrames(true);
    fMain->orderChanged();
    if (AlbumOverviewList)
        AlbumOverviewList->Repaint();
}

// ------------------------------------------------------------------ registration

void RegisterOverviewSteps()
{
    // Each factory names the common base as its return type, so both fit one registry signature
    // although they create different classes.
    RegisterStepClass(wsOverviewCalendar, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlOverviewCalendar>(main, static_cast<TControl*>(page));
    });
    RegisterStepClass(wsOverviewAlbum, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlOverviewAlbum>(main, static_cast<TControl*>(page));
    });
}

// Has to list the same steps as RegisterOverviewSteps. A step added there needs its line here too.
void UnregisterOverviewSteps()
{
    UnregisterStepClass(wsOverviewCalendar);
    UnregisterStepClass(wsOverviewAlbum);
}
