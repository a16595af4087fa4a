#pragma once

#include "shell/frame/ctrl_common_base.h"

class TGroupBox;
class TLayout;

// A popup on the main window's popup stack (IMainFrame::popupAdd opens it,
// Close or popupClose takes it off). Its default level is -1: it takes part
// in no ordering and lands on top of whatever is open.
class TCtrlPopupBase : public TCtrlCommonBase, public IMainPopupController
{
public:
    TCtrlPopupBase(IMainFrame* main, TControl* parent);

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool hasActionMobileMenu() override { return false; }
    // The menu never opens over a popup.
    bool OnActionMobileMenu() override { return true; }
    bool showImagesWorkingWait() override { return false; }

    void OnPopupResize(TComponent*) override {}
    qint32 PopupLevel() override { return -1; }
    void OnPopupCovered(bool) override {}
    bool isReplacedBy(const std::shared_ptr<IMainPopupController>&) override { return false; }
    bool isPopupInAppContent() override { return false; }
    void OnPopupModalWait() override {}
    // The window is left without a focused control.
    void OnPopupClosed() override;
    void OnPopupShowing() override {}

    // Takes the popup off the stack when it is open; nothing otherwise.
    void Close();
    // A click on the popup's background closes it.
    virtual void PanelClick(TComponent* sender);
    bool Opened() const { return fOpened; }

protected:
    std::shared_ptr<IMainPopupController> selfPopup();

    bool fOpened = false;

private:
    TControl* fParentCtrl;
};

// A popup that owns a background panel of the window (a direct child of the
// window, or of LayoutAppTabContent) and fits the panel's group box into it.
class TCtrlPopupHard : public TCtrlPopupBase
{
public:
    // Raises "TCtrlPopupHard.Create: bg panel must be a direct child of
    // TMainNavi" for a panel that gives no level.
    TCtrlPopupHard(IMainFrame* main, TControl* bgPanel, TControl* focusControl);
    ~TCtrlPopupHard() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    qint32 PopupLevel() override { return fpopupRequiredLevel; }
    bool isPopupInAppContent() override { return fpopupRequiredLevel < 1000; }
    // Shrinks the group box into a small panel, and gives back its preferred
    // size once the panel has room for it again.
    void OnPopupResize(TComponent* sender) override;

    // The panel's first control after its style, when it is a group box.
    TGroupBox* popupGroupBox() const;
    // The first named layout of the group box with a top margin.
    TLayout* popupMarginLayout() const;
    TControl* BackgroundPanel() const { return fbg; }

protected:
    // The panel's click handler, told apart from another popup's by its owner.
    struct TPanelClick
    {
        TCtrlPopupHard* owner;
        void operator()(TComponent* sender) const;
    };

    qint32 fpopupRequiredLevel = -1;
    TControl* fbg = nullptr;
    // The panel belongs to the window, which may be freed before the popup.
    TFreeWatch fbgWatch;
    TControl* fnewFocus = nullptr;
    // The group box's preferred size: 0 takes its size at the first resize,
    // negative fills the panel minus the margins.
    float fOriginalWidth = 654;
    float fOriginalHeight = 434;
    float fMarginsWidth = 40;
    float fMarginsHeight = 80;
};
