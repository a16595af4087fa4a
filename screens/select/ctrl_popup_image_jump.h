/*
 * Offers a popup of pictures that reports a click to its opener. The popup and its list point at
 * each other: the list sends clicks through fctrl, and the popup clears that pointer with
 * PopupForget when it closes.
 */
#pragma once

#include "listviews/imgsel/img_sel_list.h"
#include "screens/select/picture_popup_notifs.h"
#include "shell/frame/ctrl_popup_base.h"

class TCtrlPopupImageJump;
class TGroupBox;
class TLayout;
class TVertScrollBox;

// The mobile design's jump thumbnails fill their cells, cropped.
class TKVguiVarSizeImgJump : public TKVguiVarSizeImgDesignSel
{
public:
    using TKVguiVarSizeImgDesignSel::TKVguiVarSizeImgDesignSel;
    TOrderBitmapMode GetBitmapMode() const override { return obm_sizeMinForCrop; }
};

// Adds nothing to its base; it gives this list an item control type of its own, made in
// itemControlNew.
class TKVguiVarSizeListViewImgJumpCtrl : public TKVguiVarSizeListViewImgDesignSelCtrl
{
public:
    using TKVguiVarSizeListViewImgDesignSelCtrl::TKVguiVarSizeListViewImgDesignSelCtrl;
};

class TKVguiVarSizeListViewImgJump : public TKVguiVarSizeListViewImgDesignSel
{
public:
    explicit TKVguiVarSizeListViewImgJump(TCtrlPopupImageJump* popup);
    TVarItemRef createItemElement(const TVarFolderRef& parent, const QString& id) override;
    TKVguiVarSizeListViewExtCtrlItem* itemControlNew() override { return new TKVguiVarSizeListViewImgJumpCtrl(); }
    void onItemClick(const TVarItemRef& element) override;
    // After this call a click on a picture gets only the base's handling.
    void PopupForget() { fctrl = nullptr; }

private:
    TCtrlPopupImageJump* fctrl;
    // Read from the design once, in the constructor, and used for each new item.
    bool fMobile = false;
};

// A list of pictures; a click hands the picture back to the opener with
// the operation the opener asked for.
class TCtrlPopupImageJump : public TCtrlPopupHard
{
public:
    // Raises EArgumentException when notif is null.
    TCtrlPopupImageJump(TCtrlPopupImageJumpOp op, std::shared_ptr<ICtrlPopupImageJumpNotif> notif, TControl* bgPanel);
    ~TCtrlPopupImageJump() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupImageJump"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnImageClick(IDragOrderImage* picture);

    // Null before OnOpen and again after OnClose.
    TKVguiVarSizeListViewImgJump* List() const { return fCtrlLst; }
    TGroupBox* GroupBox() const { return GroupBoxPopupImageJump; }
    // Stays false in the home design, which feeds the list directly.
    bool FeedRegistered() const { return fFeedRegistered; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    TVertScrollBox* fVertScrollBoxContainer = nullptr;
    TKVguiVarSizeListViewImgJump* fCtrlLst = nullptr;
    // Shared, so the opener lives at least as long as the popup.
    std::shared_ptr<ICtrlPopupImageJumpNotif> fNotif;
    TCtrlPopupImageJumpOp fOp;
    bool fFeedRegistered = false;
    TGroupBox* GroupBoxPopupImageJump = nullptr;
    TLayout* ContainerPopupImageJump = nullptr;
};
