#pragma once

#include "listviews/controls/view_options.h"
#include "order/main_observer.h"
#include "screens/select/picture_popup_notifs.h"
#include "shell/frame/ctrl_step_base.h"

class TKVguiVarSizeListViewImgSelBase;
class TPanel;
class TRSFmxSVGDocument;
class TVertScrollBox;

// The base of the workflow steps where the customer picks pictures from a
// thumbnail list: the list in a scroll box over the whole page, desktop
// files taken in the home design, device changes followed elsewhere, and
// the view options with their sort and go-to-date popups.
class TCtrlSelectImageBase : public TCtrlStepBase,
                             public ICtrlPopupImageGoToDateNotif,
                             public ICtrlPopupImageSort,
                             public IViewOptionsNotif,
                             public IMainObserver
{
public:
    using TCtrlStepBase::TCtrlStepBase;
    ~TCtrlSelectImageBase() override;

    // A subclass makes its list before and parents it into the scroll box after.
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // No waiting indicator over the page while pictures are copied.
    bool showImagesWorkingWait() override { return false; }

    void EventObserved(TMainObservedEvent evtype, void* data) override;
    virtual TKVguiVarSizeListViewImgSelBase* getCtrlLst() = 0;

    // --- IViewOptionsNotif
    bool canGotoDate() override;
    bool getShowFileNames() override;
    void setShowFileNames(bool value) override;
    void changeView(TComponent* sender) override;
    void gotoDate(TComponent* sender) override;
    // --- ICtrlPopupImageSort
    void onSortChanged() override;
    // --- ICtrlPopupImageGoToDateNotif
    void onDateChosen(TCtrlPopupBase* popup, const TKVguiVarSizeImgFolderDate& date) override;
    std::shared_ptr<TKVguiVarSizeRoot> getImagesRootFolder() override;

    // The file dialog's pictures go to the list.
    void btnAddPhotosClick(TComponent* sender);
    void setBarButtonLayout(TControl* button, bool extraLeft, bool extraRight, bool fullWidth);

    TVertScrollBox* ScrollBox() const { return fVertScrollBoxContainer; }
    bool ObservesDevices() const { return fDevicesObserved; }

protected:
    void BindFields(TFieldBinder& binder) override;
    std::shared_ptr<IMainObserver> selfObserver();

    TVertScrollBox* fVertScrollBoxContainer = nullptr;
    TRSFmxSVGDocument* svgDocViewOptions = nullptr;
    TPanel* PanelPopUpImageSort = nullptr;
    TPanel* PanelPopupImageGoToDate = nullptr;

private:
    bool fDevicesObserved = false;
};
