#pragma once

#include "listviews/assets/design_asset_lists.h"
#include "screens/select/picture_popup_notifs.h"
#include "shell/frame/ctrl_popup_base.h"

#include <memory>

class TButton;
class TCheckBox;
class TGroupBox;
class TLayout;
class TVertScrollBox;

// A background list in a popup over the design step: the popup stands in as
// the list's owner, hands every question of the list to the step that opened
// it except "apply to all pages", which its own box answers, and closes once
// a choice is passed on. The product itself is only changed by the step.
//
// The opener gives itself twice: as the owner of the list it would show in
// its own option column, and as the owner of the jump popup that picks a
// photo as background (the picked photo comes back to its OnImageClick with
// cpijo_changeBackgroundThisPage or cpijo_changeBackgroundAllPages).
class TCtrlPopupChangeBackgroundBase : public TCtrlPopupHard
{
public:
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // The media source may be working on pictures while the popup is up.
    bool showImagesWorkingWait() override { return true; }

    TGroupBox* GroupBox() const { return GroupBoxPopUpChangeBackground; }
    TLayout* Layout() const { return LayoutPopUpChangeBackground; }
    TLayout* CheckBoxRow() const { return LayoutPresentationCheckBoxBackgroundAll; }
    TCheckBox* CheckBoxAll() const { return CheckBoxBackgroundAll; }
    TButton* PhotoBackgroundButton() const { return ButtonPhotoBackground; }
    TVertScrollBox* ListScrollBox() const { return VertScrollBoxPresentationLayoutListBackground; }
    TKVguiListViewBase* List() const { return fList; }
    float OriginalWidth() const { return fOriginalWidth; }
    float OriginalHeight() const { return fOriginalHeight; }

    // The jump popup in place of this one, with the operation the box says now.
    void ButtonPhotoBackgroundClick();

protected:
    TCtrlPopupChangeBackgroundBase(IMainFrame* main, std::shared_ptr<ICtrlPopupImageJumpNotif> jumpNotif,
                                   TControl* bgPanel);
    void BindFields(TFieldBinder& binder) override;
    // The popup's own list, owned by the scroll box, its owner this popup.
    virtual TKVguiListViewBase* listCreate(TVertScrollBox* box) = 0;
    bool applyToAllPagesBox() const;
    // After the opener handled a choice: closes behind what the opener queued.
    void closeQueued();

    TGroupBox* GroupBoxPopUpChangeBackground = nullptr;
    TLayout* LayoutPopUpChangeBackground = nullptr;
    TControl* PanelPopUpImageJump = nullptr;
    TLayout* LayoutPresentationCheckBoxBackgroundAll = nullptr;
    TCheckBox* CheckBoxBackgroundAll = nullptr;
    TButton* ButtonPhotoBackground = nullptr;
    TVertScrollBox* VertScrollBoxPresentationLayoutListBackground = nullptr;
    TKVguiListViewBase* fList = nullptr;

private:
    std::shared_ptr<ICtrlPopupImageJumpNotif> fJumpNotif;
};

// The photo book's background popup.
class TCtrlPopupChangeBackgroundAlbum : public TCtrlPopupChangeBackgroundBase, public IKZTguiAlbumBackgroundNotif
{
public:
    TCtrlPopupChangeBackgroundAlbum(IMainFrame* main, std::shared_ptr<IKZTguiAlbumBackgroundNotif> notif,
                                    std::shared_ptr<ICtrlPopupImageJumpNotif> jumpNotif, TControl* bgPanel);
    QString ClassName() const override { return QStringLiteral("TCtrlPopupChangeBackgroundAlbum"); }

    IMainFrame* getMain() override;
    TThreadTaskQueueBase* getBitmapTaskQueue() override;
    TBgAlbumData* backgroundByIndex(int index) override;
    std::vector<TBgAlbumData*> backgroundList() override;
    void onBgAlbumSelectedChanged(TKVguiListViewBase* sender, TBgAlbumData* background) override;
    bool applyToAllPages(TKVguiListViewBase* sender) override;

protected:
    TKVguiListViewBase* listCreate(TVertScrollBox* box) override;

private:
    std::shared_ptr<IKZTguiAlbumBackgroundNotif> fNotif;
};

// The monthly calendar's background popup; its photo button keeps 300 wide.
class TCtrlPopupChangeBackground : public TCtrlPopupChangeBackgroundBase, public IKZTguiCalendarBackgroundNotif
{
public:
    static constexpr float kPhotoButtonWidth = 300;

    TCtrlPopupChangeBackground(IMainFrame* main, std::shared_ptr<IKZTguiCalendarBackgroundNotif> notif,
                               std::shared_ptr<ICtrlPopupImageJumpNotif> jumpNotif, TControl* bgPanel);
    ~TCtrlPopupChangeBackground() override;
    QString ClassName() const override { return QStringLiteral("TCtrlPopupChangeBackground"); }

    void OnPopupResize(TComponent* sender) override;

    IMainFrame* getMain() override;
    TThreadTaskQueueBase* getBitmapTaskQueue() override;
    TTemplateVandrelData* backgroundByIndex(int index) override;
    std::vector<TTemplateVandrelData*> backgroundList() override;
    void onBgCalendarSelectedChanged(TKVguiListViewBase* sender, TTemplateVandrelData* background) override;
    bool applyToAllPages(TKVguiListViewBase* sender) override;

protected:
    TKVguiListViewBase* listCreate(TVertScrollBox* box) override;

private:
    std::shared_ptr<IKZTguiCalendarBackgroundNotif> fNotif;
};

// The popups' form file is a resource of the design library.
void RegisterBackgroundPopups();
