/*
 * Shows one page at a time and can slide from the old page to the new one. The pages are not
 * stored separately: Tabs() collects them from the children at each call, and fActive and
 * fOutgoing point into that set. Page switches run through SetActiveTabWithTransition, which
 * updates the state, places the pages and then raises the events. placePages works out the bounds
 * from that state and the animation clock, so Step only has to call it again for each frame until
 * the time is up.
 */
#include "platform/gui/styled/tab_control.h"

#include <algorithm>

const TClassInfo& TTabItem::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TTabItem>("TTabItem", &TControl::StaticClassInfo())
                                       .Creatable()
                                       .String("Text", &TTabItem::Text, &TTabItem::SetText)
                                       .ReadOnly<bool>("IsSelected", TPropKind::Bool, &TTabItem::IsSelected)
                                       .Build();
    return info;
}

TTabItem::TTabItem(TComponent* owner) : TControl(owner)
{
    SetHitTest(false);
}

// Asks the parent, so a page outside a tab control is never selected. During a slide the incoming
// page already counts as selected.
bool TTabItem::IsSelected() const
{
    auto* tc = dynamic_cast<TTabControl*>(Parent());
    return tc && tc->ActiveTab() == this;
}

// Position among the pages only, hidden ones included and other children left out; -1 when the
// parent is not a tab control.
int TTabItem::Index() const
{
    auto* tc = dynamic_cast<TTabControl*>(Parent());
    if (!tc)
        return -1;
    const auto tabs = tc->Tabs();
    return int(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

const TClassInfo& TTabControl::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TTabControl>("TTabControl", &TStyledControl::StaticClassInfo())
            .Creatable()
            .Int("TabIndex", &TTabControl::TabIndex, [](TTabControl& t, qint64 i) { t.SetTabIndex(int(i)); }, -1)
            .Build();
    return info;
}

TTabControl::TTabControl(TComponent* owner) : TStyledControl(owner)
{
    // Inactive pages stay visible and are merely parked outside the bounds, so without clipping
    // they could be drawn beside the control.
    SetClipChildren(true);
}

TTabControl::~TTabControl()
{
    // Leaves the animator first so that no Step arrives during teardown. The children go next,
    // while this class's members still exist; in the base destructor, virtual calls would no
    // longer reach this class's ChildRemoved.
    TAnimator::Remove(this);
    DestroyChildrenAndComponents();
}

std::vector<TTabItem*> TTabControl::Tabs() const
{
    std::vector<TTabItem*> out;
    for (TComponent* c : Children())
        if (auto* t = dynamic_cast<TTabItem*>(c))
            out.push_back(t);
    return out;
}

TTabItem* TTabControl::Tab(int index) const
{
    const auto tabs = Tabs();
    return index >= 0 && index < int(tabs.size()) ? tabs[index] : nullptr;
}

int TTabControl::TabIndex() const
{
    return fActive ? fActive->Index() : -1;
}

void TTabControl::SetTabIndex(int index)
{
    // An index of -1 is valid: Tab(-1) gives null, which leaves no page active. Other values out
    // of range are ignored.
    if (index < -1 || index >= TabCount())
        return;
    SetActiveTab(Tab(index));
}

void TTabControl::SetActiveTab(TTabItem* tab)
{
    SetActiveTabWithTransition(tab, TTabTransition::None);
}

void TTabControl::SetActiveTabWithTransition(TTabItem* tab, TTabTransition transition,
                                             TTabTransitionDirection direction)
{
    if (tab && tab->Parent() != this)
        return;
    // Keeps OnChange to one call per change. As it comes before finishTransition, asking again for
    // the page that is sliding in lets the slide run on.
    if (tab == fActive)
        return;
    // There is room for one outgoing page only, so a running slide is completed before the next
    // switch.
    finishTransition();
    TTabItem* old = fActive;
    fActive = tab;
    // Without two pages, a width and a positive duration the switch is immediate. placePages
    // divides by the duration, so a slide must not start with zero.
    if (transition == TTabTransition::Slide && old && tab && Width() > 0 && fDuration > 0) {
        // forward: the new page comes in from the right
        const bool forward = tab->Index() > old->Index();
        // Normal from page 1 to page 3 gives 1, and the new page enters from the right; from 3
        // back to 1 gives -1, from the left. Reversed swaps the two.
        fSlideSign = (forward == (direction == TTabTransitionDirection::Normal)) ? 1.f : -1.f;
        fOutgoing = old;
        fStartMs = TAnimationClock::Now();
        TAnimator::Add(this);
    }
    placePages();
    // Sent after fActive has changed, so whoever reads IsSelected now gets the new value. Either
    // page may be null.
    for (TTabItem* t : {old, tab})
        if (t)
            t->TriggerChanged(t, QStringLiteral("IsSelected"));
    if (OnChange)
        OnChange(this);
}

std::vector<TTabItem*> TTabControl::VisibleTabs() const
{
    std::vector<TTabItem*> out;
    for (TTabItem* t : Tabs())
        if (t->Visible())
            out.push_back(t);
    return out;
}

// The starting page may itself be hidden, since only the pages after it are tested. A page that is
// not in this control, or no active page at all, gives null.
TTabItem* TTabControl::NextVisibleTab(TTabItem* from) const
{
    const auto tabs = Tabs();
    if (!from)
        from = fActive;
    auto it = std::find(tabs.begin(), tabs.end(), from);
    if (it == tabs.end())
        return nullptr;
    for (++it; it != tabs.end(); ++it)
        if ((*it)->Visible())
            return *it;
    return nullptr;
}

TTabItem* TTabControl::PreviousVisibleTab(TTabItem* from) const
{
    const auto tabs = Tabs();
    if (!from)
        from = fActive;
    auto it = std::find(tabs.begin(), tabs.end(), from);
    if (it == tabs.end())
        return nullptr;
    while (it != tabs.begin()) {
        --it;
        if ((*it)->Visible())
            return *it;
    }
    return nullptr;
}

bool TTabControl::goTo(TTabItem* tab, TTabTransition transition)
{
    if (!tab)
        return false;
    SetActiveTabWithTransition(tab, transition);
    return true;
}

bool TTabControl::Next(TTabTransition transition)
{
    return goTo(NextVisibleTab(), transition);
}

bool TTabControl::Previous(TTabTransition transition)
{
    return goTo(PreviousVisibleTab(), transition);
}

void TTabControl::Step(qint64 nowMs)
{
    if (!fOutgoing)
        return;
    // With the default 0.25 seconds and frames of 16 ms, the slide ends at the sixteenth frame,
    // 256 ms after its start.
    if (double(nowMs - fStartMs) / 1000.0 >= fDuration)
        finishTransition();
    else
        placePages();
}

void TTabControl::finishTransition()
{
    if (!fOutgoing)
        return;
    // Must be cleared before placePages, which then uses no shift and parks the old page with the
    // others.
    fOutgoing = nullptr;
    TAnimator::Remove(this);
    placePages();
}

void TTabControl::placePages()
{
    const TBounds& pad = Padding();
    const float w = std::max(0.f, Width() - pad.Left - pad.Right);
    const float h = std::max(0.f, Height() - pad.Top - pad.Bottom);
    float shift = 0; // how far the incoming page still is from its place
    if (fOutgoing) {
        // The clamp holds the progress between 0 and 1 when a frame comes late. The shift runs
        // from a full page width at the start down to 0.
        const double t = std::clamp(double(TAnimationClock::Now() - fStartMs) / 1000.0 / fDuration, 0.0, 1.0);
        shift = float((1 - Interpolate(TInterpolationType::Cubic, TAnimationType::Out, t)) * w);
    }
    for (TTabItem* t : Tabs()) {
        float x = pad.Left + Width() * 2; // off the page: clipped away, no hits
        // With no padding, a width of 400 and a shift of 300, the new page is at 300 and the old
        // one at -100, edge to edge. A slide sign of -1 mirrors this to -300 and 100.
        if (t == fActive)
            x = pad.Left + fSlideSign * shift;
        else if (t == fOutgoing)
            x = pad.Left + fSlideSign * (shift - w);
        // Pages are positioned by hand here, so any other alignment is dropped.
        if (t->Align() != TAlignLayout::None)
            t->SetAlign(TAlignLayout::None);
        t->SetBounds(x, pad.Top, w, h);
    }
}

void TTabControl::DoRealign()
{
    // The base class lays out first, so the page bounds set afterwards are the ones that stay.
    TStyledControl::DoRealign();
    placePages();
}

void TTabControl::ChildAdded(TComponent* child)
{
    TStyledControl::ChildAdded(child);
    if (auto* t = dynamic_cast<TTabItem*>(child)) {
        if (!fActive)
            fActive = t; // the first page shows without a change event
        placePages();
    }
}

void TTabControl::ChildRemoved(TComponent* child)
{
    // Ends the slide so that fOutgoing does not keep pointing to a page that has left.
    if (child == fOutgoing)
        finishTransition();
    if (child == fActive) {
        // Cleared before a successor is chosen, so SetActiveTab sees no old page and sends the
        // removed one no IsSelected change.
        fActive = nullptr;
        if (!Destroying()) {
            const auto tabs = Tabs();
            if (!tabs.empty())
                SetActiveTab(tabs.front());
        }
    }
    TStyledControl::ChildRemoved(child);
}
