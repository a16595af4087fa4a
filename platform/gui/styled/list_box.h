#pragma once

#include "platform/gui/styled/scroll_box.h"

class TListBox;
class TPopup;

// A row of a list box or combo box: its text (with its own font), tag and
// tag text, and whether it is the selected one.
class TListBoxItem : public TTextControl
{
    LC_GUI_CLASS(TListBoxItem)

public:
    explicit TListBoxItem(TComponent* owner = nullptr);

    bool IsSelected() const { return fSelected; }
    void SetIsSelected(bool s);
    TListBox* ListBox() const;
    int Index() const;

protected:
    void DoClick() override;

private:
    bool fSelected = false;
};

// A vertical list of items of ItemHeight each; a tap selects one.
class TListBox : public TVertScrollBox
{
    LC_GUI_CLASS(TListBox)

public:
    explicit TListBox(TComponent* owner = nullptr);

    int Count() const { return int(Items().size()); }
    std::vector<TListBoxItem*> Items() const;
    TListBoxItem* ItemByIndex(int index) const;
    TListBoxItem* AddItem(const QString& text);
    void Clear();
    int ItemIndex() const;
    // -1 clears the selection; another index outside the list is ignored.
    void SetItemIndex(int index);
    TListBoxItem* Selected() const;
    float ItemHeight() const { return fItemHeight; }
    void SetItemHeight(float h);
    // The item under a local point of the box.
    TListBoxItem* ItemAtPoint(const TPointF& local) const;
    // The index of the top item at the last press; -1 none, -2 the list
    // scrolled (or the press was no click) before the release.
    int FirstItemIndex() const { return fFirstItemIndex; }

    TNotifyEvent OnChange;
    // After a tap on an item has chosen it (also when it was chosen already).
    TNotifyEvent OnItemTapped;

protected:
    void ChildAdded(TComponent* child) override;
    void ChildPressed(const TPointF& absolute) override;
    void ChildReleased(const TPointF& absolute) override;
    void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
    void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;

private:
    friend class TListBoxItem;
    void itemClicked(TListBoxItem* item);
    void notePress();
    void noteRelease();
    void layoutItems();

    float fItemHeight = 56;
    int fFirstItemIndex = -1;
    TPointF fViewportAtPress;
    bool fInLayout = false;
};

enum class TPlacement { Bottom, Top, Left, Right, Center, Absolute };

// A panel shown above the form next to its PlacementTarget. A press outside
// it closes it, unless it is Locked.
class TPopup : public TStyledControl
{
    LC_GUI_CLASS(TPopup)

public:
    explicit TPopup(TComponent* owner = nullptr);
    ~TPopup() override;

    TPlacement Placement() const { return fPlacement; }
    void SetPlacement(TPlacement p) { fPlacement = p; }
    TControl* PlacementTarget() const { return fTarget; }
    void SetPlacementTarget(TControl* t);
    float HorizontalOffset() const { return fHOffset; }
    void SetHorizontalOffset(float o) { fHOffset = o; }
    float VerticalOffset() const { return fVOffset; }
    void SetVerticalOffset(float o) { fVOffset = o; }
    bool Locked() const { return fLocked; }
    void SetLocked(bool l) { fLocked = l; }

    bool IsOpen() const { return fOpen; }
    // Shows the popup in the target's form (the owner's form without a target).
    void Popup();
    void ClosePopup();
    // Where Popup places it, in the form's coordinates.
    TPointF PlacedPosition() const;

    TNotifyEvent OnPopup;
    TNotifyEvent OnClosePopup;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TForm* targetForm() const;

    TPlacement fPlacement = TPlacement::Bottom;
    TControl* fTarget = nullptr;
    float fHOffset = 0;
    float fVOffset = 0;
    bool fLocked = false;
    bool fOpen = false;
    TComponent* fHomeParent = nullptr;
    TControl* fBackdrop = nullptr;
    TControl* fSpentBackdrop = nullptr; // freed once its press is over
};

// A closed box showing the selected item's text; a tap drops its list down
// in a popup, a tap on an item selects it and closes the list.
class TComboBox : public TStyledControl
{
    LC_GUI_CLASS(TComboBox)

public:
    explicit TComboBox(TComponent* owner = nullptr);

    TListBox* ListBox() const { return fList; }
    int Count() const { return fList->Count(); }
    TListBoxItem* AddItem(const QString& text);
    void Clear();
    int ItemIndex() const { return fList->ItemIndex(); }
    void SetItemIndex(int index) { fList->SetItemIndex(index); }
    TListBoxItem* Selected() const { return fList->Selected(); }
    float DropDownCount() const { return fDropDownCount; }
    void SetDropDownCount(float n) { fDropDownCount = n; }

    void DropDown();
    void CloseDropDown();
    bool DroppedDown() const;
    TPopup* DropDownPopup() const { return fPopup; }

    TNotifyEvent OnChange;

protected:
    void DoClick() override;
    void StyleApplied() override;
    void ChildAdded(TComponent* child) override;

private:
    void selectionChanged();
    void itemTapped();

    TPopup* fPopup = nullptr;
    TListBox* fList = nullptr;
    float fDropDownCount = 6;
};
