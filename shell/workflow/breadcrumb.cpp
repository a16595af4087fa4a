/*
 * Draws the workflow's breadcrumb entries as a row of numbered buttons between a back and a next
 * button, and turns clicks into calls on the main frame. UpdateBreadCrumbContent matches the
 * buttons to the visible entries, UpdateBreadCrumbStep then refreshes their state, and Resize lays
 * them out in equal slots. The buttons hold bare pointers to entries owned by the workflow, so
 * DetachBreadCrumbSteps has to run before those entries are freed. WorkflowBreadCrumbEntries fills
 * the workflow with the entries for one product type, and BreadCrumbScaleFor works out how far the
 * bar must shrink.
 */
#include "shell/workflow/breadcrumb.h"

#include "foundation/texts/default_texts.h"
#include "order/main_frame.h"
#include "order/order/print_order.h"
#include "platform/gui/shapes.h"
#include "platform/gui/text.h"

#include <algorithm>

// ------------------------------------------------------------------ class entries

const TClassInfo& TKZTguiBreadcrumbButtonBase::StaticClassInfo()
{
    // Built on the first call; asking the parent class for its info here means the parent's exists
    // first, whatever the order of use.
    static const TClassInfo info =
        TClassInfoBuilder<TKZTguiBreadcrumbButtonBase>("TKZTguiBreadcrumbButtonBase", &TButton::StaticClassInfo())
            .Build();
    return info;
}

const TClassInfo& TKZTguiBreadcrumbButtonStep::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKZTguiBreadcrumbButtonStep>(
                                       "TKZTguiBreadcrumbButtonStep", &TKZTguiBreadcrumbButtonBase::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TKZTguiBreadcrumbButtonPrevious::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKZTguiBreadcrumbButtonPrevious>("TKZTguiBreadcrumbButtonPrevious",
                                                           &TKZTguiBreadcrumbButtonBase::StaticClassInfo())
            .Build();
    return info;
}

const TClassInfo& TKZTguiBreadcrumbButtonNext::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TKZTguiBreadcrumbButtonNext>(
                                       "TKZTguiBreadcrumbButtonNext", &TKZTguiBreadcrumbButtonBase::StaticClassInfo())
                                       .Build();
    return info;
}

const TClassInfo& TKZTguiBreadcrumb::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TKZTguiBreadcrumb>("TKZTguiBreadcrumb", &TPanel::StaticClassInfo()).Build();
    return info;
}

// ------------------------------------------------------------------ buttons

TKZTguiBreadcrumbButtonBase::TKZTguiBreadcrumbButtonBase(TComponent* owner) : TButton(owner)
{
    // The captions are the station's own texts, translated already.
    SetAutoTranslate(false);
}

void TKZTguiBreadcrumbButtonBase::stateUpdate(IMainFrame* main, TCtrlWorkflow&)
{
    fMain = main;
}

void TKZTguiBreadcrumbButtonBase::textUpdate()
{
    SetText(breadCrumbText());
}

void TKZTguiBreadcrumbButtonBase::StyleApplied()
{
    textUpdate();
    TButton::StyleApplied();
    if (auto* text = FindStyleResource<TText>(QStringLiteral("text"))) {
        text->SetWordWrap(true);
        text->SetVertTextAlign(TTextAlign::Leading);
    }
}

TKZTguiBreadcrumbButtonStep::TKZTguiBreadcrumbButtonStep(TComponent* owner) : TKZTguiBreadcrumbButtonBase(owner)
{
    // The look and the hit test must match the initial fState, WorkflowStepFarNext: stateUpdate
    // returns early when the state has not changed and would not correct them.
    SetStyleLookup(StateStyle(WorkflowStepFarNext));
    SetEnabled(true);
    SetHitTest(false);
}

QString TKZTguiBreadcrumbButtonStep::StateStyle(TWorkflowStepState state)
{
    switch (state) {
    case WorkflowStepDone:
        return QStringLiteral("breadcrumbBtnStepDone");
    case WorkflowStepCurrent:
        return QStringLiteral("breadcrumbBtnStepToDo");
    // These two look the same; the hit test set in stateUpdate tells them apart, a
    // WorkflowStepJustNext button being clickable.
    case WorkflowStepJustNext:
    case WorkflowStepFarNext:
        break;
    }
    return QStringLiteral("breadcrumbBtnStepToDoOFF");
}

QString TKZTguiBreadcrumbButtonStep::breadCrumbText()
{
    return fBreadCrumbStep ? fBreadCrumbStep->BreadCrumbLabel() : QString();
}

bool TKZTguiBreadcrumbButtonStep::breadCrumbStepSet(IMainFrame*, TCtrlWorkflow&, TCtrlWorkflowBreadCrumb* entry)
{
    // Entries are compared by address. After breadCrumbStepDetach the pointer is null, so a new
    // entry counts as a change even if it was allocated where the old one lay.
    if (entry == fBreadCrumbStep)
        return false;
    fBreadCrumbStep = entry;
    stepNoTextUpdate();
    return true;
}

void TKZTguiBreadcrumbButtonStep::stepNoTextUpdate()
{
    // Needs both the style's number part and an entry, which can arrive in either order;
    // breadCrumbStepSet and StyleApplied each call this, so the later one fills in the texts.
    if (!fTextStepNo || !fBreadCrumbStep)
        return;
    fTextStepNo->SetText(QString::number(fBreadCrumbStep->BreadCrumbOrder()));
    SetText(fBreadCrumbStep->BreadCrumbLabel());
}

void TKZTguiBreadcrumbButtonStep::StyleApplied()
{
    TKZTguiBreadcrumbButtonBase::StyleApplied();
    fTextStepNo = FindStyleResource<TText>(QStringLiteral("textStepNo"));
    stepNoTextUpdate();
}

void TKZTguiBreadcrumbButtonStep::FreeStyle()
{
    // The number part goes away with the style, so the pointer is dropped before the base class
    // frees it.
    fTextStepNo = nullptr;
    TKZTguiBreadcrumbButtonBase::FreeStyle();
}

void TKZTguiBreadcrumbButtonStep::stateUpdate(IMainFrame* main, TCtrlWorkflow& workflow)
{
    // Runs before the early returns, so fMain is stored even when the state is unchanged or there
    // is no entry.
    TKZTguiBreadcrumbButtonBase::stateUpdate(main, workflow);
    if (!fBreadCrumbStep)
        return;
    const TWorkflowStepState state = workflow.GetStepState(fBreadCrumbStep);
    if (state == fState)
        return;
    fState = state;
    // The number part is the new style's.
    fTextStepNo = nullptr;
    SetStyleLookup(StateStyle(state));
    SetEnabled(true);
    SetHitTest(state != WorkflowStepFarNext);
}

void TKZTguiBreadcrumbButtonStep::DoClick()
{
    if (fState == WorkflowStepFarNext || !fBreadCrumbStep)
        return;
    TKZTguiBreadcrumbButtonBase::DoClick();
    if (fMain)
        fMain->goWorkflowStep(fBreadCrumbStep->Step()->StepClass(), true, true);
}

TKZTguiBreadcrumbButtonPrevious::TKZTguiBreadcrumbButtonPrevious(TComponent* owner)
    : TKZTguiBreadcrumbButtonBase(owner)
{
    SetStyleLookup(QStringLiteral("breadcrumbBtnPrev"));
    SetText(breadCrumbText());
}

QString TKZTguiBreadcrumbButtonPrevious::breadCrumbText()
{
    return DefaultTexts().txGoBack.Text();
}

void TKZTguiBreadcrumbButtonPrevious::stateUpdate(IMainFrame* main, TCtrlWorkflow& workflow)
{
    TKZTguiBreadcrumbButtonBase::stateUpdate(main, workflow);
    // Hidden when there is no frame or the frame has no previous action. Resize keeps the button's
    // slot all the same, so the numbered buttons do not move.
    SetVisible(main && main->hasActionPreviousClick());
}

void TKZTguiBreadcrumbButtonPrevious::DoClick()
{
    TKZTguiBreadcrumbButtonBase::DoClick();
    if (fMain)
        fMain->ActionPreviousClick();
}

TKZTguiBreadcrumbButtonNext::TKZTguiBreadcrumbButtonNext(TComponent* owner) : TKZTguiBreadcrumbButtonBase(owner)
{
    SetStyleLookup(QStringLiteral("breadcrumbBtnNext"));
    SetText(breadCrumbText());
}

QString TKZTguiBreadcrumbButtonNext::breadCrumbText()
{
    return DefaultTexts().txNextStep.Text();
}

void TKZTguiBreadcrumbButtonNext::stateUpdate(IMainFrame* main, TCtrlWorkflow& workflow)
{
    TKZTguiBreadcrumbButtonBase::stateUpdate(main, workflow);
    SetVisible(main && main->hasActionNextClick());
}

void TKZTguiBreadcrumbButtonNext::DoClick()
{
    TKZTguiBreadcrumbButtonBase::DoClick();
    if (fMain)
        fMain->ActionNextClick();
}

// ------------------------------------------------------------------ bar

TKZTguiBreadcrumb::TKZTguiBreadcrumb(TComponent* owner) : TPanel(owner)
{
    SetStyleLookup(QStringLiteral("breadcrumbPanel"));
    TBounds padding = Padding();
    padding.Top = 10;
    padding.Left = 5;
    padding.Right = 5;
    SetPadding(padding);
    SetAlign(TAlignLayout::Top);
    SetHeight(120);
}

void TKZTguiBreadcrumb::setBreadCrumbVisible(bool val)
{
    // Without numbered buttons the bar stays hidden, whatever is asked.
    SetVisible(val && !fBtns.empty());
}

void TKZTguiBreadcrumb::UpdateBreadCrumbContent(IMainFrame* main, TCtrlWorkflow& workflow)
{
    // Counts the visible entries and is also the index of the button for the next one. Buttons are
    // reused by position: with 3 buttons and 5 visible entries, the first 3 are reused and 2 are
    // created; with 2 visible entries, the third button is deleted below.
    size_t i = 0;
    bool created = false;
    bool changed = false;
    for (const auto& entry : workflow.BreadCrumbList()) {
        if (!entry->IsVisible())
            continue;
        TKZTguiBreadcrumbButtonStep* button = nullptr;
        if (i < fBtns.size()) {
            button = fBtns[i];
        } else {
            // Reached only when there are no numbered buttons at all. The back button is made anew
            // so that it is added ahead of them.
            if (i == 0) {
                delete fBtnPrev;
                fBtnPrev = new TKZTguiBreadcrumbButtonPrevious(this);
                AddObject(fBtnPrev);
            }
            button = new TKZTguiBreadcrumbButtonStep(this);
            AddObject(button);
            fBtns.push_back(button);
            created = true;
        }
        if (button->breadCrumbStepSet(main, workflow, entry.get()))
            changed = true;
        ++i;
    }
    while (fBtns.size() > i) {
        TKZTguiBreadcrumbButtonStep* surplus = fBtns.back();
        fBtns.pop_back();
        delete surplus;
    }
    if (i > 0) {
        if (created) {
            // New numbered buttons were added after an existing next button, so it is brought in
            // front of them again.
            if (fBtnNext) {
                fBtnNext->BringToFront();
            } else {
                fBtnNext = new TKZTguiBreadcrumbButtonNext(this);
                AddObject(fBtnNext);
            }
        }
        // When no button was created or given another entry, the visibility is left alone, so a
        // bar hidden through setBreadCrumbVisible stays hidden.
        if (created || changed)
            SetVisible(true);
        Resize();
        return;
    }
    delete fBtnNext;
    fBtnNext = nullptr;
    delete fBtnPrev;
    fBtnPrev = nullptr;
    SetVisible(false);
}

void TKZTguiBreadcrumb::UpdateBreadCrumbStep(IMainFrame* main, TCtrlWorkflow& workflow)
{
    if (fBtnPrev)
        fBtnPrev->stateUpdate(main, workflow);
    for (TKZTguiBreadcrumbButtonStep* b : fBtns)
        if (b->BreadCrumbStep())
            b->stateUpdate(main, workflow);
    if (fBtnNext)
        fBtnNext->stateUpdate(main, workflow);
}

void TKZTguiBreadcrumb::DetachBreadCrumbSteps(IMainFrame*, TCtrlWorkflow&)
{
    // The buttons stay in place with their caption and state until the next
    // UpdateBreadCrumbContent gives them entries; UpdateBreadCrumbStep skips them meanwhile.
    for (TKZTguiBreadcrumbButtonStep* b : fBtns)
        b->breadCrumbStepDetach();
}

void TKZTguiBreadcrumb::SetGuiScale(float val)
{
    SetScale(TPointF(val, val));
    if (auto* parent = ParentControl())
        parent->Realign();
}

void TKZTguiBreadcrumb::OnLangChanged()
{
    if (fBtnPrev)
        fBtnPrev->textUpdate();
    for (TKZTguiBreadcrumbButtonStep* b : fBtns)
        b->textUpdate();
    if (fBtnNext)
        fBtnNext->textUpdate();
}

void TKZTguiBreadcrumb::Resize()
{
    TPanel::Resize();
    fLineMarginLeft = 0;
    fLineWidth = 0;
    if (fBtns.empty())
        return;
    const TBounds& pad = Padding();
    const float left = pad.Left;
    const float top = pad.Top;
    const float width = Width() - pad.Left - pad.Right;
    const float height = Height() - pad.Top - pad.Bottom;
    const float n = float(fBtns.size());
    // The inner width is split into n + 2 equal slots, the extra two for back and next even when
    // those are hidden. At width 810 with side paddings of 5 and 3 steps, w is 800 / 5 = 160: back
    // at 5, steps at 165, 325 and 485, next at 645.
    const float w = width / (n + 2);
    if (fBtnPrev)
        fBtnPrev->SetBounds(left, top, w, height);
    for (size_t k = 0; k < fBtns.size(); ++k)
        fBtns[k]->SetBounds(left + w * float(k + 1), top, w, height);
    if (fBtnNext)
        fBtnNext->SetBounds(left + w * (n + 1), top, w, height);
    // The line runs from the middle of the first step to the middle of the last. In the same
    // example it starts 240 from the padded edge and is 320 long; with a single step its length is
    // 0.
    fLineMarginLeft = 1.5f * w;
    fLineWidth = w * (n - 1);
    placeLine();
}

void TKZTguiBreadcrumb::placeLine()
{
    if (!fLine)
        return;
    fLine->SetPosition(TPointF(fLineMarginLeft, fLine->Position().y()));
    fLine->SetWidth(fLineWidth);
}

void TKZTguiBreadcrumb::StyleApplied()
{
    TPanel::StyleApplied();
    fLine = FindStyleResource<TLine>(QStringLiteral("line"));
    if (!fLine)
        return;
    // With alignment off, the position and width set by hand here and in placeLine hold.
    fLine->SetAlign(TAlignLayout::None);
    const TBounds& pad = Padding();
    fLine->SetPosition(TPointF(fLineMarginLeft, pad.Top + (Height() - pad.Top - pad.Bottom - 90) / 2 + 10));
    placeLine();
}

void TKZTguiBreadcrumb::FreeStyle()
{
    fLine = nullptr;
    TPanel::FreeStyle();
}

// ------------------------------------------------------------------ entries and scale

void WorkflowBreadCrumbEntries(TCtrlWorkflow& workflow, TWorkflowType type, TKZTdesign design, bool altPrintWorkflow)
{
    // The upper bound relies on TWorkflowMediaSave being the last type with entries: a type added
    // after it is refused until both this test and the switch know it.
    if (type == TWorkflowGift || type > TWorkflowMediaSave)
        throw Exception(QStringLiteral("Workflow not yet supported"));
    workflow.ClearBreadCrumb();
    if (type == TWorkflowNone)
        return;
    const TDefaultTexts& tx = DefaultTexts();
    if (design == kztd_kiosk || design == kztd_noop)
        workflow.AddBreadCrumb(wsTileChoiceSourceMedia, tx.txFindPhotos, true);
    // The order of these calls is the order of the buttons, while the numbers on them come from
    // the step tree in TCtrlWorkflow::contentPass, so entries have to be added in the order of the
    // steps for the two to agree. A step that is not registered makes AddBreadCrumb throw, with
    // the earlier entries already cleared.
    const auto add = [&](TWorkflowStep step, const TLangText& label) { workflow.AddBreadCrumb(step, label, true); };
    switch (type) {
    case TWorkflowPrint:
        add(altPrintWorkflow ? wsProductChoicePrintGroup : wsProductSizePrint, tx.txSelectPrints);
        add(wsSelectImagePrint, tx.txChoosePhotos);
        add(wsPrintCropCheck, tx.txCropPhotos);
        break;
    case TWorkflowCard:
    case TWorkflowDesignerPrint:
        add(wsProductChoiceCardGroups, tx.txBrowseDesigns);
        add(wsSelectImageCommon, tx.txChoosePhotos);
        add(wsDesignCard, type == TWorkflowCard ? tx.txDesignCard : tx.txDesignDesignerPrint);
        break;
    case TWorkflowCalendarMonthly:
        add(wsTileChoiceCalendarTypes, tx.txChooseCalendar);
        add(wsStartDate, tx.txChooseStartDate);
        add(wsSelectImageCommon, tx.txChoosePhotos);
        add(wsOverviewCalendar, tx.txDesignCalendar);
        break;
    case TWorkflowCalendarAnnual:
        add(wsTileChoiceCalendarTypes, tx.txChooseCalendar);
        add(wsSelectImageCommon, tx.txChoosePhotos);
        add(wsDesignCalendar, tx.txDesignCalendar);
        break;
    case TWorkflowAlbum:
        add(wsProductSizeAlbum, tx.txChooseBook);
        add(wsAlbumTheme, tx.txChooseTheme);
        add(wsSelectImageCommon, tx.txChoosePhotos);
        add(wsOverviewAlbum, tx.txDesignBook);
        break;
    case TWorkflowMediaSave:
        add(wsProductChoiceMediaSave, tx.txSelectMedia);
        add(wsSelectImageCommon, tx.txChoosePhotos);
        break;
    case TWorkflowNone:
    case TWorkflowGift:
        break;
    }
    add(wsShoppingCart, tx.txCompleteOrder);
}

float BreadCrumbScaleFor(float contentWidth, float contentHeight, float barHeight)
{
    // For a content area 645 wide and 900 high and a bar of 120, the width gives 640 / 800 = 0.8
    // and the height 90 / 120 = 0.75; the smaller, 0.75, wins.
    const float w = contentWidth - 5;
    const float h = contentHeight / 10;
    float scale = 1;
    if (w < 800)
        scale = std::min(scale, w / 800);
    if (barHeight > h && barHeight > 0)
        scale = std::min(scale, h / barHeight);
    return scale;
}
