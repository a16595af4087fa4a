/*
 * Keeps the steps of the workflow as a tree laid over the tabs, and decides which steps are
 * visible, numbered and open to the user. Steps are registered first; the breadcrumb entries, the
 * start and end of their range and the furthest step allowed then refer to them. UpdateStep takes
 * the current step from the main frame and, when it has changed, runs UpdateContent, which
 * rewrites numbers and visibility over the whole tree. GetStepState, NextStep and BreadCrumbStep
 * answer from that state.
 */
#include "shell/workflow/ctrl_workflow.h"

#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "order/base/ctrl_screen_base.h"
#include "platform/gui/styled/tab_control.h"

#include <algorithm>

namespace {

[[noreturn]] void invalidOrder(const TTabItem* tab)
{
    throw Exception(QStringLiteral("TCtrlWorkflowStep.AddStep: step ") + (tab ? tab->Name() : QString())
                    + QStringLiteral(" has an invalid order"));
}

int pageIndex(const TTabItem* tab)
{
    return tab ? tab->Index() : -1;
}

// Searches depth first, a parent before its children, and returns the first match. While the
// recursion unwinds, each level puts its step at the front of stack, which so becomes the path
// from the root step down to the match, the match included. On a miss stack is left untouched.
template <class Match>
TCtrlWorkflowStep* findIn(const TCtrlWorkflow::TSteps& steps, const Match& match,
                          std::vector<TCtrlWorkflowStep*>* stack)
{
    for (const auto& s : steps) {
        TCtrlWorkflowStep* found = match(*s) ? s.get() : findIn(s->ChildSteps(), match, stack);
        if (found) {
            if (stack)
                stack->insert(stack->begin(), s.get());
            return found;
        }
    }
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------ TCtrlWorkflowStep

TCtrlWorkflowStep::TCtrlWorkflowStep(TWorkflowStep ctrlClass, TTabItem* tabItem, bool visible,
                                     TCtrlWorkflowStep* parent)
    : fCtrlClass(ctrlClass), fTabItem(tabItem), fParent(parent)
{
    if (fTabItem)
        fTabItem->SetVisible(visible);
}

TCtrlWorkflowStep& TCtrlWorkflowStep::AddStep(TWorkflowStep ctrlClass, TTabItem* tabItem, bool visible)
{
    // The new tab must come after this step and after the last step below it. With this step at
    // tab 3 and its last descendant at tab 5, the new tab needs index 6 or more.
    const int after = fChildStep.empty() ? TabItemOrder() : fChildStep.back()->LastTabItemOrder();
    if (!tabItem || after >= pageIndex(tabItem))
        invalidOrder(tabItem);
    fChildStep.push_back(std::make_unique<TCtrlWorkflowStep>(ctrlClass, tabItem, visible, this));
    return *fChildStep.back();
}

int TCtrlWorkflowStep::TabItemOrder() const
{
    return pageIndex(fTabItem);
}

int TCtrlWorkflowStep::LastTabItemOrder() const
{
    return fChildStep.empty() ? TabItemOrder() : fChildStep.back()->LastTabItemOrder();
}

bool TCtrlWorkflowStep::Visible() const
{
    return fTabItem && fTabItem->Visible();
}

void TCtrlWorkflowStep::SetVisible(bool visible)
{
    if (fTabItem && fTabItem->Visible() != visible)
        fTabItem->SetVisible(visible);
}

QString TCtrlWorkflowBreadCrumb::BreadCrumbLabel() const
{
    return fLabel ? fLabel->Text() : QString();
}

// ------------------------------------------------------------------ registry

TCtrlWorkflowStep& TCtrlWorkflow::AddStep(TWorkflowStep ctrlClass, TTabItem* tabItem, bool visible)
{
    // Tab indexes have to grow in the order of registration, as the limit checks compare steps by
    // TabItemOrder alone.
    if (!tabItem || (!fStep.empty() && fStep.back()->LastTabItemOrder() >= pageIndex(tabItem)))
        invalidOrder(tabItem);
    fStep.push_back(std::make_unique<TCtrlWorkflowStep>(ctrlClass, tabItem, visible, nullptr));
    return *fStep.back();
}

TCtrlWorkflowStep* TCtrlWorkflow::FindStep(TWorkflowStep ctrlClass, bool required,
                                           std::vector<TCtrlWorkflowStep*>* stack) const
{
    TCtrlWorkflowStep* found =
        findIn(fStep, [ctrlClass](const TCtrlWorkflowStep& s) { return s.StepClass() == ctrlClass; }, stack);
    if (!found && required)
        throw Exception(QStringLiteral("TCtrlWorkflow.FindStep: step not found"));
    return found;
}

TCtrlWorkflowStep* TCtrlWorkflow::FindStep(const TTabItem* tabItem, bool required,
                                           std::vector<TCtrlWorkflowStep*>* stack) const
{
    TCtrlWorkflowStep* found =
        tabItem ? findIn(fStep, [tabItem](const TCtrlWorkflowStep& s) { return s.TabItem() == tabItem; }, stack)
                : nullptr;
    if (!found && required)
        throw Exception(QStringLiteral("TCtrlWorkflow.FindStep: step not found"));
    return found;
}

std::shared_ptr<IMainStepController> TCtrlWorkflow::CreateStepInstance(TTabItem* tabItem, IMainFrame* main) const
{
    // A tab that belongs to no step gives null, while a factory that is unset, returns null or
    // makes an object without IMainStepController raises the exception below.
    TCtrlWorkflowStep* step = FindStep(tabItem, false);
    if (!step)
        return nullptr;
    std::shared_ptr<TCtrlScreenBase> made = fFactory ? fFactory(step->StepClass(), main, tabItem) : nullptr;
    auto ctrl = std::dynamic_pointer_cast<IMainStepController>(made);
    if (!ctrl)
        throw Exception(QStringLiteral(
            "TCtrlWorkflow.CreateStepInstance: step instance doesn't implement interface IMainStepController"));
    return ctrl;
}

// ------------------------------------------------------------------ breadcrumb entries

TCtrlWorkflowBreadCrumb& TCtrlWorkflow::AddBreadCrumb(TWorkflowStep ctrlClass, const TLangText& lbl,
                                                      bool bDefaultVisible)
{
    TCtrlWorkflowStep* step = FindStep(ctrlClass, true);
    // The entry is given the address of the label, not its text, so the label has to outlive the
    // entry; BreadCrumbLabel reads the text anew on each call.
    fBreadCrumb.push_back(std::make_unique<TCtrlWorkflowBreadCrumb>(step, &lbl, bDefaultVisible));
    return *fBreadCrumb.back();
}

void TCtrlWorkflow::ClearBreadCrumb()
{
    // Frees the entries, so buttons pointing at them must be detached first. The start and end of
    // the range are kept; the limit is not, and with no limit IsStepNextEnd puts every step out of
    // reach.
    fBreadCrumb.clear();
    fStepMax = nullptr;
    fStepInc = 0;
}

TWorkflowStep TCtrlWorkflow::BreadCrumbStart() const
{
    return fBreadCrumbStart ? fBreadCrumbStart->StepClass() : wsNone;
}

void TCtrlWorkflow::SetBreadCrumbStart(TWorkflowStep ctrlClass)
{
    fBreadCrumbStart = FindStep(ctrlClass, true);
}

TWorkflowStep TCtrlWorkflow::BreadCrumbEnd() const
{
    return fBreadCrumbEnd ? fBreadCrumbEnd->StepClass() : wsNone;
}

void TCtrlWorkflow::SetBreadCrumbEnd(TWorkflowStep ctrlClass)
{
    TCtrlWorkflowStep* end = FindStep(ctrlClass, true);
    // The start has to be set first, and the end must lie strictly after it.
    if (!fBreadCrumbStart || end->TabItemOrder() <= fBreadCrumbStart->TabItemOrder())
        throw Exception(QStringLiteral("TCtrlWorkflow.SetBreadCrumbEnd: invalid order compared to BreadCrumbStart"));
    fBreadCrumbEnd = end;
}

TCtrlWorkflowBreadCrumb* TCtrlWorkflow::BreadCrumbFind(const TCtrlWorkflowStep* step) const
{
    if (!step)
        return nullptr;
    for (const auto& e : fBreadCrumb)
        if (e->Step() == step)
            return e.get();
    return nullptr;
}

// ------------------------------------------------------------------ visibility and limits

bool TCtrlWorkflow::GetStepVisible(TWorkflowStep ctrlClass) const
{
    return FindStep(ctrlClass, true)->Visible();
}

bool TCtrlWorkflow::SetStepVisible(TWorkflowStep ctrlClass, bool bVisible)
{
    std::vector<TCtrlWorkflowStep*> path;
    TCtrlWorkflowStep* step = FindStep(ctrlClass, true, &path);
    // The entry's default is changed even if the tab already has the wanted visibility, because
    // contentPass sets the visibility of entries in the range from that default.
    if (TCtrlWorkflowBreadCrumb* entry = BreadCrumbFind(step))
        entry->SetDefaultVisible(bVisible);
    if (step->Visible() == bVisible)
        return false;
    if (bVisible) {
        // Showing a step also shows the parents on its path; hiding touches the step alone.
        for (TCtrlWorkflowStep* s : path)
            s->SetVisible(true);
    } else {
        step->SetVisible(false);
    }
    return true;
}

bool TCtrlWorkflow::SetWorkflowStepMax(TWorkflowStep ctrlClass, int stepInc)
{
    if (ctrlClass == wsNone) {
        if (!fStepMax)
            return false;
        fStepMax = nullptr;
        fStepInc = 0;
        return true;
    }
    // 0 puts the limit at the step itself, 1 at the visible step after it, as found by
    // NextStepFor.
    if (stepInc != 0 && stepInc != 1)
        throw Exception(QStringLiteral("TCtrlWorkflow.SetWorkflowStepMax: invalid stepInc arg"));
    TCtrlWorkflowStep* step = FindStep(ctrlClass, true);
    if (step == fStepMax && stepInc == fStepInc)
        return false;
    fStepMax = step;
    fStepInc = stepInc;
    return true;
}

// ------------------------------------------------------------------ next and previous

TCtrlWorkflowStep* TCtrlWorkflow::NextStepFor(const TCtrlWorkflowStep* step) const
{
    if (!fStepMax || !step)
        return nullptr;
    // The walk descends until it meets step, then takes the first visible one among its later
    // siblings, then among the later siblings of its parent, and so on up. The step's own children
    // are not candidates, as the continue passes over them.
    bool passed = false;
    std::function<TCtrlWorkflowStep*(const TSteps&)> visit = [&](const TSteps& steps) -> TCtrlWorkflowStep* {
        for (const auto& s : steps) {
            if (!passed) {
                if (s.get() == step) {
                    passed = true;
                    continue;
                }
                if (TCtrlWorkflowStep* found = visit(s->ChildSteps()))
                    return found;
            } else if (s->Visible()) {
                return s.get();
            }
        }
        return nullptr;
    };
    return visit(fStep);
}

TCtrlWorkflowStep* TCtrlWorkflow::PreviousStepFor(const TCtrlWorkflowStep* step) const
{
    if (!step)
        return nullptr;
    // The mirror of NextStepFor: earlier siblings, nearest first, then those of the parent. The
    // parent itself is not returned, because passed turns true inside its children and the loop
    // moves on to the sibling before it. No limit is needed here.
    bool passed = false;
    std::function<TCtrlWorkflowStep*(const TSteps&)> visit = [&](const TSteps& steps) -> TCtrlWorkflowStep* {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            TCtrlWorkflowStep* s = it->get();
            if (!passed) {
                if (s == step) {
                    passed = true;
                    continue;
                }
                if (TCtrlWorkflowStep* found = visit(s->ChildSteps()))
                    return found;
            } else if (s->Visible()) {
                return s;
            }
        }
        return nullptr;
    };
    return visit(fStep);
}

bool TCtrlWorkflow::IsStepNextEnd(const TCtrlWorkflowStep* step) const
{
    if (!step || !fStepMax)
        return true;
    // With the limit at tab 4 and fStepInc 0, a step at tab 4 is within reach and one at tab 5 is
    // not. With fStepInc 1 and the next visible step at tab 6, tab 6 is still within reach.
    const TCtrlWorkflowStep* limit = fStepInc == 0 ? fStepMax : NextStepFor(fStepMax);
    if (!limit)
        return true;
    return limit->TabItemOrder() < step->TabItemOrder();
}

TCtrlWorkflowStep* TCtrlWorkflow::NextStep() const
{
    TCtrlWorkflowStep* next = NextStepFor(fStepCurrent);
    return next && !IsStepNextEnd(next) ? next : nullptr;
}

// ------------------------------------------------------------------ content

void TCtrlWorkflow::contentPass(TCtrlWorkflowStep* current, bool& askAgain)
{
    // True from fBreadCrumbStart until the subtree of fBreadCrumbEnd has been visited, both
    // included.
    bool range = false;
    int counter = 0;
    std::function<void(TCtrlWorkflowStep*, bool, bool)> visit = [&](TCtrlWorkflowStep* s, bool shown, bool top) {
        if (!range && s == fBreadCrumbStart)
            range = true;
        // The current step is a top-level one outside the range, so UpdateContent makes a second
        // pass without a current step, which hides the steps of the range that have no entry.
        if (top && s == current && !range)
            askAgain = true;
        TCtrlWorkflowBreadCrumb* entry = shown ? BreadCrumbFind(s) : nullptr;
        // An entry in the range takes its visibility from its default, and only visible ones use
        // up a number: defaults of shown, hidden, shown give 1, -1, 2.
        if (shown && range && entry) {
            s->SetBreadCrumbOrder(entry->DefaultVisible() ? ++counter : -1);
            s->SetVisible(entry->DefaultVisible());
            shown = entry->DefaultVisible();
        } else {
            s->SetBreadCrumbOrder(-1);
            if (range) {
                // Other steps of the range keep their visibility up to and including the current
                // step and are hidden after it; current becomes null once that step has had its
                // turn.
                if (current) {
                    shown = s->Visible();
                } else {
                    s->SetVisible(false);
                    shown = false;
                }
            } else if (!shown) {
                s->SetVisible(false);
            } else {
                shown = s->Visible();
                if (shown && entry)
                    s->SetBreadCrumbOrder(++counter);
            }
        }
        if (s == current)
            current = nullptr;
        for (const auto& child : s->ChildSteps())
            visit(child.get(), shown, false);
        if (range && s == fBreadCrumbEnd)
            range = false;
    };
    for (const auto& s : fStep)
        visit(s.get(), true, true);
}

void TCtrlWorkflow::UpdateContent(IMainFrame*)
{
    bool again = false;
    contentPass(fStepCurrent, again);
    if (again) {
        bool ignored = false;
        contentPass(nullptr, ignored);
    }
}

void TCtrlWorkflow::UpdateStep(IMainFrame* main)
{
    TCtrlWorkflowStep* step = main ? FindStep(main->WorkflowStep(), false) : nullptr;
    if (step == fStepCurrent)
        return;
    fStepCurrent = step;
    // Going from tab 4 to tab 6 moves the limit to 6; going back to tab 4 leaves it there, so the
    // steps already reached stay open.
    if (!fStepMax || (step && step->TabItemOrder() > fStepMax->TabItemOrder())) {
        fStepMax = step;
        fStepInc = 0;
    }
    UpdateContent(main);
}

// ------------------------------------------------------------------ entry of a step

TCtrlWorkflowBreadCrumb* TCtrlWorkflow::BreadCrumbStep(const TCtrlWorkflowStep* step) const
{
    if (!step)
        return nullptr;
    // The walk runs backwards until it meets step, then takes the nearest entry: the step's own,
    // one of its visible descendants, one from an earlier sibling's visible subtree, then the
    // parent's, and so on towards the start. A hidden step is passed over together with its
    // descendants.
    bool found = false;
    std::function<TCtrlWorkflowBreadCrumb*(TCtrlWorkflowStep*)> visit =
        [&](TCtrlWorkflowStep* x) -> TCtrlWorkflowBreadCrumb* {
        const auto& children = x->ChildSteps();
        if (!found) {
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                if (it->get() == step)
                    found = true;
                if (TCtrlWorkflowBreadCrumb* e = visit(it->get()))
                    return e;
            }
            return found ? BreadCrumbFind(x) : nullptr;
        }
        if (!x->Visible())
            return nullptr;
        if (TCtrlWorkflowBreadCrumb* e = BreadCrumbFind(x))
            return e;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (TCtrlWorkflowBreadCrumb* e = visit(it->get()))
                return e;
        return nullptr;
    };
    for (auto it = fStep.rbegin(); it != fStep.rend(); ++it) {
        if (it->get() == step)
            found = true;
        if (TCtrlWorkflowBreadCrumb* e = visit(it->get()))
            return e;
    }
    return nullptr;
}

TWorkflowStepState TCtrlWorkflow::GetStepState(const TCtrlWorkflowBreadCrumb* entry) const
{
    // With the current entry numbered 2, entry 1 is done, and entry 3 is just next as long as the
    // limit reaches it. Without a current entry the answer is far next.
    if (!entry || IsStepNextEnd(entry->Step()))
        return WorkflowStepFarNext;
    const TCtrlWorkflowBreadCrumb* current = BreadCrumbCurrent();
    if (entry == current)
        return WorkflowStepCurrent;
    if (!current)
        return WorkflowStepFarNext;
    if (entry->BreadCrumbOrder() < current->BreadCrumbOrder())
        return WorkflowStepDone;
    return WorkflowStepJustNext;
}
