#pragma once

#include "listviews/controls/floating_button.h"

#include <memory>
#include <vector>

class TPopup;
class TViewOptionsButton;

enum class TViewOptionsItem { voi_changeView, voi_showFileNames, voi_gotoDate };

// What the view-options drop-down asks of its picture-selection screen.
class IViewOptionsNotif
{
public:
    virtual ~IViewOptionsNotif() = default;
    // Pictures grouped by date and at least one folder in the list.
    virtual bool canGotoDate() = 0;
    virtual bool getShowFileNames() = 0;
    virtual void setShowFileNames(bool value) = 0;
    virtual void changeView(TComponent* sender) = 0;
    virtual void gotoDate(TComponent* sender) = 0;
};

// One entry of the drop-down.
class TViewOptionsItemButton : public TFloatingButtonImage
{
    LC_GUI_CLASS(TViewOptionsItemButton)

public:
    TViewOptionsItemButton(TViewOptionsButton* optBtn, TViewOptionsItem opt);

    TViewOptionsItem Option() const { return fOpt; }
    // Sets the entry's text and visibility from the screen's state.
    void Update();
    void Retranslate() override;

protected:
    void DoClick() override;

private:
    TViewOptionsButton* fOptBtn;
    TViewOptionsItem fOpt;
};

// The "Options" button of the picture-selection screens: a drop-down above
// it with change view, show/hide file names and go to date.
class TViewOptionsButton : public TFloatingButtonImage
{
    LC_GUI_CLASS(TViewOptionsButton)

public:
    TViewOptionsButton(std::shared_ptr<IViewOptionsNotif> notif, TRSFmxSVGDocument* defaultImage,
                       const QString& dfltStyle);
    ~TViewOptionsButton() override;

    bool ShowFileNames() const { return fNotif && fNotif->getShowFileNames(); }
    void SetShowFileNames(bool v);
    IViewOptionsNotif* Notif() const { return fNotif.get(); }

    void DropDown();
    void ClosePopup();
    bool IsDroppedDown() const;

    TPopup* Popup() const { return fPopup; }
    void Retranslate() override;
    const std::vector<TViewOptionsItemButton*>& Entries() const { return fBtnList; }

protected:
    void DoClick() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void resizePopup();

    std::vector<TViewOptionsItemButton*> fBtnList;
    TPopup* fPopup = nullptr;
    std::shared_ptr<IViewOptionsNotif> fNotif;
};
