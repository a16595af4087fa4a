/*
 * Implements a scrolling list of selectable items, a popup that floats above its form, and a
 * drop-down box built from the two. Items live in the scroll box's content and the selection is
 * held as a flag on each item, so indexes are found by walking the children. A click passes from
 * the item to its list, which moves the selection, fires OnChange if it changed and then
 * OnItemTapped; the drop-down box hooks both to refresh its text and close. An open popup is a
 * child of the form, above a backdrop that catches presses beside it, and returns to its former
 * parent on closing.
 */
#include "platform/gui/styled/list_box.h"

#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include <algorithm>

// --- TListBoxItem

const TClassInfo& TListBoxItem::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TListBoxItem>("TListBoxItem", &TTextControl::StaticClassInfo())
            .Creatable()
            .Bool("IsSelected", &TListBoxItem::IsSelected, &TListBoxItem::SetIsSelected, false)
            .Build();
    return info;
}

TListBoxItem::TListBoxItem(TComponent* owner) : TTextControl(owner) {}

// The direct parent is the list's content, so the list is two levels up. Null for an item that is
// not in a list.
TListBox* TListBoxItem::ListBox() const
{
    TComponent* content = Parent();
    return content ? dynamic_cast<TListBox*>(content->Parent()) : nullptr;
}

// The position among the list's items, not among all children of the content; -1 outside a list.
int TListBoxItem::Index() const
{
    TListBox* lb = ListBox();
    if (!lb)
        return -1;
    const auto items = lb->Items();
    return int(std::find(items.begin(), items.end(), this) - items.begin());
}

// Changes this item's flag alone: the other items keep theirs and the list's OnChange stays
// silent. TListBox::SetItemIndex() is the way to move the selection.
void TListBoxItem::SetIsSelected(bool s)
{
    if (s == fSelected)
        return;
    fSelected = s;
    TriggerStateChanged(QStringLiteral("IsSelected"));
}

// The base class handles the click first, so whatever it triggers still sees the old selection.
void TListBoxItem::DoClick()
{
    TTextControl::DoClick();
    if (TListBox* lb = ListBox())
        lb->itemClicked(this);
}

// --- TListBox

const TClassInfo& TListBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TListBox>("TListBox", &TVertScrollBox::StaticClassInfo())
            .Creatable()
            .Float("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight, 56)
            .Int("ItemIndex", &TListBox::ItemIndex, [](TListBox& l, qint64 i) { l.SetItemIndex(int(i)); }, -1)
            .Build();
    return info;
}

TListBox::TListBox(TComponent* owner) : TVertScrollBox(owner) {}

std::vector<TListBoxItem*> TListBox::Items() const
{
    std::vector<TListBoxItem*> out;
    for (TComponent* c : Content()->Children())
        if (auto* i = dynamic_cast<TListBoxItem*>(c))
            out.push_back(i);
    return out;
}

TListBoxItem* TListBox::ItemByIndex(int index) const
{
    const auto items = Items();
    return index >= 0 && index < int(items.size()) ? items[index] : nullptr;
}

TListBoxItem* TListBox::AddItem(const QString& text)
{
    auto* item = new TListBoxItem(this);
    item->SetStored(false);
    item->SetText(text);
    // The item reaches its final place through ChildAdded(), which also gives it its height and
    // alignment.
    item->SetParent(this);
    return item;
}

void TListBox::ChildAdded(TComponent* child)
{
    TVertScrollBox::ChildAdded(child); // into the content
    auto* item = dynamic_cast<TListBoxItem*>(child);
    // Only items that the base class has moved into the content are laid out.
    if (!item || item->Parent() != Content())
        return;
    item->SetHeight(fItemHeight);
    // below the others, so that the top alignment keeps the order
    item->SetPosition(TPointF(0, Count() * fItemHeight + 1));
    // Aligned last, once the position is set. With Count() at 3 and a height of 56 the item starts
    // at y = 3 * 56 + 1 = 169, just past three full rows.
    item->SetAlign(TAlignLayout::Top);
}

void TListBox::Clear()
{
    // Read before the items go, since the selection disappears with them. OnChange fires only if
    // something was selected.
    const bool had = ItemIndex() >= 0;
    // Items() returns a vector of its own, so deleting the items does not disturb the loop.
    for (TListBoxItem* i : Items())
        delete i;
    SetViewportPosition(TPointF(0, 0));
    if (had && OnChange)
        OnChange(this);
}

// If several items carry the flag, the first one counts.
int TListBox::ItemIndex() const
{
    const auto items = Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->IsSelected())
            return int(i);
    return -1;
}

// An index out of range is ignored, not clamped: with 3 items -1 to 2 are accepted, and -1 clears
// the selection. Setting the current index again neither scrolls nor fires OnChange.
void TListBox::SetItemIndex(int index)
{
    const auto items = Items();
    if (index < -1 || index >= int(items.size()) || index == ItemIndex())
        return;
    // All flags are settled before the scrolling and the event, so a handler finds exactly the new
    // selection.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->SetIsSelected(int(i) == index);
    if (index >= 0)
        ScrollToRect(items[index]->BoundsRect());
    if (OnChange)
        OnChange(this);
}

TListBoxItem* TListBox::Selected() const
{
    return ItemByIndex(ItemIndex());
}

void TListBox::SetItemHeight(float h)
{
    // Kept for items added later; the loop adjusts those already there.
    fItemHeight = h;
    for (TListBoxItem* i : Items())
        i->SetHeight(h);
}

TListBoxItem* TListBox::ItemAtPoint(const TPointF& local) const
{
    // Item bounds are in content coordinates, so the scroll offset is added first. Scrolled down
    // by 112 with rows of 56, the point (5, 5) becomes y = 117 and hits the third item (112 to
    // 168).
    const TPointF inContent = local + ViewportPosition();
    for (TListBoxItem* i : Items())
        if (i->Visible() && i->BoundsRect().contains(inContent))
            return i;
    return nullptr;
}

void TListBox::itemClicked(TListBoxItem* item)
{
    // Comes first, so OnChange precedes OnItemTapped. The tap is reported even when the index
    // stays the same.
    SetItemIndex(item->Index());
    if (OnItemTapped)
        OnItemTapped(this);
}

// Remembers the row at the top of the view, -1 if there is none, and the scroll position for
// noteRelease() to compare with.
void TListBox::notePress()
{
    TListBoxItem* top = ItemAtPoint(TPointF(5, 5));
    fFirstItemIndex = top ? top->Index() : -1;
    fViewportAtPress = ViewportPosition();
}

void TListBox::noteRelease()
{
    // -2 marks a press during which the list scrolled. It is neither an index nor the -1 of an
    // empty spot, so TComboBox::itemTapped() can tell the cases apart.
    if (ViewportPosition() != fViewportAtPress)
        fFirstItemIndex = -2;
}

void TListBox::ChildPressed(const TPointF& absolute)
{
    // Recorded before the base class reacts, as in MouseDown(), so that scrolling begun by the
    // press is measured from the old position.
    notePress();
    TVertScrollBox::ChildPressed(absolute);
}

void TListBox::ChildReleased(const TPointF& absolute)
{
    // The base class goes first, as in MouseUp(), so that scrolling done on release is noticed
    // too.
    TVertScrollBox::ChildReleased(absolute);
    noteRelease();
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, float x, float y)
{
    notePress();
    TVertScrollBox::MouseDown(button, shift, x, y);
}

void TListBox::MouseUp(TMouseButton button, TShiftState shift, float x, float y)
{
    TVertScrollBox::MouseUp(button, shift, x, y);
    noteRelease();
}

// --- TPopup

const TClassInfo& TPopup::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TPopup>("TPopup", &TStyledControl::StaticClassInfo())
            .Creatable()
            .Enum("Placement", &TPopup::Placement, &TPopup::SetPlacement, TPlacement::Bottom,
                  {"Bottom", "Top", "Left", "Right", "Center", "Absolute"})
            .Ref<TControl>("PlacementTarget", "TControl", &TPopup::PlacementTarget, &TPopup::SetPlacementTarget)
            .Float("HorizontalOffset", &TPopup::HorizontalOffset, &TPopup::SetHorizontalOffset, 0)
            .Float("VerticalOffset", &TPopup::VerticalOffset, &TPopup::SetVerticalOffset, 0)
            .Bool("Locked", &TPopup::Locked, &TPopup::SetLocked, false)
            .Build();
    return info;
}

TPopup::TPopup(TComponent* owner) : TStyledControl(owner)
{
    SetVisible(false);
}

TPopup::~TPopup()
{
    if (fTarget)
        fTarget->RemoveFreeNotification(this);
    // The backdrops are made without an owner, so the popup frees both the current one and the one
    // kept from the last closing.
    delete fBackdrop;
    delete fSpentBackdrop;
}

void TPopup::SetPlacementTarget(TControl* t)
{
    if (t == fTarget)
        return;
    if (fTarget)
        fTarget->RemoveFreeNotification(this);
    // The free notification moves along with the pointer; through it Notification() clears fTarget
    // when the target is destroyed.
    fTarget = t;
    if (fTarget)
        fTarget->FreeNotification(this);
}

void TPopup::Notification(TComponent* component, TOperation operation)
{
    TStyledControl::Notification(component, operation);
    // Both tests run, since one component can be target and former parent at once. Once the former
    // parent is gone, ClosePopup() leaves the popup without a parent.
    if (operation == TOperation::Remove && component == fTarget)
        fTarget = nullptr;
    if (operation == TOperation::Remove && component == fHomeParent)
        fHomeParent = nullptr;
}

TForm* TPopup::targetForm() const
{
    if (fTarget && fTarget->Root())
        return fTarget->Root();
    if (Root())
        return Root();
    // The last resort, for a popup whose target and own parents lead to no form.
    for (TComponent* o = Owner(); o; o = o->Owner())
        if (auto* f = dynamic_cast<TForm*>(o))
            return f;
    return nullptr;
}

TPointF TPopup::PlacedPosition() const
{
    TForm* form = targetForm();
    const TRectF area = form ? TRectF(0, 0, form->ClientWidth(), form->ClientHeight()) : TRectF();
    // Without a target the whole form serves as the reference, so Center means the middle of the
    // form.
    const TRectF r = fTarget ? fTarget->AbsoluteRect() : area;
    const float w = Width(), h = Height();
    TPointF p;
    switch (fPlacement) {
    case TPlacement::Bottom: p = TPointF(r.left(), r.bottom()); break;
    case TPlacement::Top: p = TPointF(r.left(), r.top() - h); break;
    case TPlacement::Left: p = TPointF(r.left() - w, r.top()); break;
    case TPlacement::Right: p = TPointF(r.right(), r.top()); break;
    case TPlacement::Center: p = r.center() - TPointF(w / 2, h / 2); break;
    case TPlacement::Absolute: p = Position(); break;
    }
    p += TPointF(fHOffset, fVOffset);
    // With a form 480 high and a popup of 200, a target ending at 460 gives y = 460, which is
    // pulled up to 280. The inner max() keeps the upper limit from going below 0, so a popup
    // larger than the form starts at its left or top edge.
    if (!area.isEmpty()) { // kept on the screen
        p.setX(std::clamp(p.x(), 0.0, std::max(0.0, area.width() - w)));
        p.setY(std::clamp(p.y(), 0.0, std::max(0.0, area.height() - h)));
    }
    return p;
}

void TPopup::Popup()
{
    if (fOpen)
        return;
    TForm* form = targetForm();
    if (!form)
        return;
    // Worked out before the move to the form, while Position() and Root() still refer to the old
    // parent.
    const TPointF at = PlacedPosition();
    delete fSpentBackdrop;
    fSpentBackdrop = nullptr;
    fHomeParent = Parent();
    if (fHomeParent)
        fHomeParent->FreeNotification(this);
    auto* backdrop = new TLayout(nullptr);
    backdrop->SetStored(false);
    backdrop->SetHitTest(true);
    backdrop->SetBounds(0, 0, form->ClientWidth(), form->ClientHeight());
    // When locked, the backdrop still takes the press, but the popup stays open.
    backdrop->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, float, float) {
        if (!fLocked)
            ClosePopup();
    };
    fBackdrop = backdrop;
    // The backdrop goes in first and the popup is brought to the front afterwards, so presses on
    // the popup reach it and those beside it hit the backdrop.
    backdrop->SetParent(form);
    // An alignment kept from the former parent would let the form's layout override the computed
    // position.
    SetAlign(TAlignLayout::None);
    SetParent(form);
    SetPosition(at);
    fOpen = true;
    SetVisible(true);
    BringToFront();
    if (OnPopup)
        OnPopup(this);
}

void TPopup::ClosePopup()
{
    if (!fOpen)
        return;
    // Cleared before the other steps, so that a further ClosePopup() call during them returns at
    // once.
    fOpen = false;
    SetVisible(false);
    if (fHomeParent)
        fHomeParent->RemoveFreeNotification(this);
    SetParent(fHomeParent);
    fHomeParent = nullptr;
    // Closing usually runs inside the backdrop's own press: it is taken out
    // of the form now and freed after the press is done with it.
    delete fSpentBackdrop;
    fSpentBackdrop = fBackdrop;
    fBackdrop = nullptr;
    fSpentBackdrop->SetVisible(false);
    fSpentBackdrop->SetParent(nullptr);
    if (OnClosePopup)
        OnClosePopup(this);
}

// --- TComboBox

const TClassInfo& TComboBox::StaticClassInfo()
{
    static const TClassInfo info =
        TClassInfoBuilder<TComboBox>("TComboBox", &TStyledControl::StaticClassInfo())
            .Creatable()
            .Int("ItemIndex", &TComboBox::ItemIndex, [](TComboBox& c, qint64 i) { c.SetItemIndex(int(i)); }, -1)
            .Float("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount, 6)
            .Build();
    return info;
}

TComboBox::TComboBox(TComponent* owner) : TStyledControl(owner)
{
    SetCanFocus(true);
    fPopup = new TPopup(this);
    fPopup->SetStored(false);
    // As the popup's target, the box supplies both the place to open at and the form, since the
    // popup is given no parent here.
    fPopup->SetPlacementTarget(this);
    fList = new TListBox(this);
    fList->SetStored(false);
    fList->SetAlign(TAlignLayout::Client);
    fList->SetParent(fPopup);
    fList->OnChange = [this](TComponent*) { selectionChanged(); };
    fList->OnItemTapped = [this](TComponent*) { itemTapped(); };
}

// A tap that scrolled the list leaves it open; a plain tap closes it, also
// on the item already chosen.
void TComboBox::itemTapped()
{
    // Picking another item has already closed the box through selectionChanged(), so going on from
    // here means that the index did not change.
    if (!DroppedDown() || fList->FirstItemIndex() == -2)
        return;
    TListBoxItem* top = fList->ItemAtPoint(TPointF(5, 5));
    // Closes only if the row at the top is still the one noted at the press.
    if ((top ? top->Index() : -1) == fList->FirstItemIndex())
        CloseDropDown();
}

void TComboBox::ChildAdded(TComponent* child)
{
    TStyledControl::ChildAdded(child);
    // items of a form file belong to the list
    if (auto* item = dynamic_cast<TListBoxItem*>(child); item && fList)
        item->SetParent(fList);
}

TListBoxItem* TComboBox::AddItem(const QString& text)
{
    return fList->AddItem(text);
}

void TComboBox::Clear()
{
    // If an item was selected, the list's OnChange leads to selectionChanged(), which also empties
    // the shown text.
    fList->Clear();
}

void TComboBox::DropDown()
{
    // An empty list still opens one row high. With 20 items, a DropDownCount of 6 and rows of 56
    // the popup is 336 high; a fraction in DropDownCount is cut off.
    const int rows = std::max(1, std::min(Count(), int(fDropDownCount)));
    fPopup->SetSize(Width(), rows * fList->ItemHeight());
    fPopup->Popup();
    if (Selected())
        fList->ScrollToRect(Selected()->BoundsRect());
}

void TComboBox::CloseDropDown()
{
    fPopup->ClosePopup();
}

bool TComboBox::DroppedDown() const
{
    return fPopup->IsOpen();
}

void TComboBox::DoClick()
{
    TStyledControl::DoClick();
    if (DroppedDown())
        CloseDropDown();
    else
        DropDown();
}

void TComboBox::selectionChanged()
{
    // Text first, then closing, then the event, so that a handler finds the box closed and showing
    // the new choice. This also runs when the index is set from code; closing then does nothing if
    // the box is not open.
    StyleApplied();
    CloseDropDown();
    if (OnChange)
        OnChange(this);
}

// Serves a selection change as well as a newly applied style. Without a "text" resource there is
// nothing to update. The item's font family and size are taken over only where the item sets them.
void TComboBox::StyleApplied()
{
    auto* text = FindStyleResource<TText>(QStringLiteral("text"));
    if (!text)
        return;
    TListBoxItem* sel = Selected();
    text->SetText(sel ? sel->Text() : QString());
    if (sel && !sel->FontFamily().isEmpty())
        text->SetFontFamily(sel->FontFamily());
    if (sel && sel->FontSize() > 0)
        text->SetFontSize(sel->FontSize());
    Repaint();
}
