#pragma once

#include "platform/gui/styled/animation.h"
#include "platform/gui/styled/styled_control.h"

// One page of a tab control. Visible says whether the page is one of the
// control's visible pages; only the active page is on screen.
class TTabItem : public TControl
{
    LC_GUI_CLASS(TTabItem)

public:
    explicit TTabItem(TComponent* owner = nullptr);

    const QString& Text() const { return fText; }
    void SetText(const QString& t) { fText = t; }
    bool IsSelected() const;
    int Index() const;

private:
    QString fText;
};

enum class TTabTransition { None, Slide };
enum class TTabTransitionDirection { Normal, Reversed };

// Pages without headers (the screens switch them). Setting the active page
// raises OnChange exactly once per change; a slide transition moves the old
// page out and the new one in on the animation clock.
class TTabControl : public TStyledControl, private TAnimatorClient
{
    LC_GUI_CLASS(TTabControl)

public:
    explicit TTabControl(TComponent* owner = nullptr);
    ~TTabControl() override;

    std::vector<TTabItem*> Tabs() const;
    int TabCount() const { return int(Tabs().size()); }
    TTabItem* Tab(int index) const;
    int TabIndex() const;
    void SetTabIndex(int index);
    TTabItem* ActiveTab() const { return fActive; }
    void SetActiveTab(TTabItem* tab);
    void SetActiveTabWithTransition(TTabItem* tab, TTabTransition transition,
                                    TTabTransitionDirection direction = TTabTransitionDirection::Normal);

    std::vector<TTabItem*> VisibleTabs() const;
    // The next and previous visible pages after and before tab (the active
    // one when null); null at the ends.
    TTabItem* NextVisibleTab(TTabItem* from = nullptr) const;
    TTabItem* PreviousVisibleTab(TTabItem* from = nullptr) const;
    bool Next(TTabTransition transition = TTabTransition::None);
    bool Previous(TTabTransition transition = TTabTransition::None);

    bool TransitionRunning() const { return fOutgoing != nullptr; }
    // Seconds a slide takes.
    float TransitionDuration() const { return fDuration; }
    void SetTransitionDuration(float s) { fDuration = s; }

    TNotifyEvent OnChange;

protected:
    void DoRealign() override;
    void ChildAdded(TComponent* child) override;
    void ChildRemoved(TComponent* child) override;

private:
    void Step(qint64 nowMs) override;
    bool goTo(TTabItem* tab, TTabTransition transition);
    void finishTransition();
    void placePages();

    TTabItem* fActive = nullptr;
    TTabItem* fOutgoing = nullptr;
    float fSlideSign = 1;
    qint64 fStartMs = 0;
    float fDuration = 0.25f;
};
