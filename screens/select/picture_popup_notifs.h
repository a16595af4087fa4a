#pragma once

#include <memory>

class IMainFrame;
class IDragOrderImage;
class TCtrlPopupBase;
class TKVguiVarSizeImgFolderDate;
class TKVguiVarSizeRoot;
class TOrderImageBase;
class QString;

// How the picture popups report to whoever opened them.

// What the opener of a jump popup asked the clicked picture for.
enum TCtrlPopupImageJumpOp { cpijo_jump, cpijo_changeImage, cpijo_changeBackgroundThisPage, cpijo_changeBackgroundAllPages };

class ICtrlPopupImageJumpNotif
{
public:
    virtual ~ICtrlPopupImageJumpNotif() = default;
    virtual void OnImageClick(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op, IDragOrderImage* picture) = 0;
    virtual IMainFrame* getMain() = 0;
    virtual QString PopupTitle(TCtrlPopupBase* popup, TCtrlPopupImageJumpOp op) = 0;
};

class ICtrlPopupImageSelectNotif
{
public:
    virtual ~ICtrlPopupImageSelectNotif() = default;
    // A picture was added to the current product from the popup.
    virtual void onImageChosen(TCtrlPopupBase* popup, TOrderImageBase* picture) = 0;
    // The popup is closing through its "Return to Editor" button.
    virtual void onPopupImageSelectClose(TCtrlPopupBase* popup) = 0;
};

class ICtrlPopupImageSort
{
public:
    virtual ~ICtrlPopupImageSort() = default;
    virtual void onSortChanged() = 0;
};

class ICtrlPopupImageGoToDateNotif
{
public:
    virtual ~ICtrlPopupImageGoToDateNotif() = default;
    virtual void onDateChosen(TCtrlPopupBase* popup, const TKVguiVarSizeImgFolderDate& date) = 0;
    // The root of the list whose days the popup offers.
    virtual std::shared_ptr<TKVguiVarSizeRoot> getImagesRootFolder() = 0;
};
