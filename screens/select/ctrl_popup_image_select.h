#pragma once

#include "listviews/controls/view_options.h"
#include "listviews/imgsel/img_sel_list.h"
#include "order/main_observer.h"
#include "screens/select/picture_popup_notifs.h"
#include "shell/frame/ctrl_popup_base.h"

class TAction;
class TAniIndicator;
class TButton;
class TCtrlPopupImageSelect;
class TLabel;
class TLayout;
class TPanel;
class TPictureSelectionStrip;
class TRSFmxSVGDocument;
class TTrackBar;
class TVertScrollBox;

class TKVguiVarSizeListViewPopupSelectImage : public TKVguiVarSizeListViewImgChoose
{
public:
    explicit TKVguiVarSizeListViewPopupSelectImage(TCtrlPopupImageSelect* popup);
    bool HasImageChosen(TOrderImageBase* img) override;
    void ImageChoose(IDragOrderImage* img) override;
    QString noItemText(TCanvas& canvas, const TRectF& rect) override;
    void PopupForget() { fctrl = nullptr; }

private:
    TCtrlPopupImageSelect* fctrl;
};

// The common selection inside a design step: the same list, strip and
// buttons in a popup over the application content. It tells the design
// step of each picture added and of its closing, and keeps the language
// from changing while it is open.
class TCtrlPopupImageSelect : public TCtrlPopupHard,
                              public ICtrlPopupImageGoToDateNotif,
                              public ICtrlPopupImageSort,
                              public IViewOptionsNotif,
                              public IMainObserver
{
public:
    TCtrlPopupImageSelect(IMainFrame* main, TControl* bgPanel, std::shared_ptr<ICtrlPopupImageSelectNotif> notif);
    ~TCtrlPopupImageSelect() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPopupImageSelect"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    QString TopBarSubTitle() override;
    bool showImagesWorkingWait() override { return false; }
    bool isPopupInAppContent() override { return true; }
    void OnPopupResize(TComponent* sender) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    // --- IViewOptionsNotif
    bool canGotoDate() override;
    bool getShowFileNames() override;
    void setShowFileNames(bool value) override;
    void changeView(TComponent* sender) override;
    void gotoDate(TComponent* sender) override;
    void onSortChanged() override;
    void onDateChosen(TCtrlPopupBase* popup, const TKVguiVarSizeImgFolderDate& date) override;
    std::shared_ptr<TKVguiVarSizeRoot> getImagesRootFolder() override;

    bool IsImageChosen(TOrderImageBase* img);
    void ImageChoose(IDragOrderImage* img);
    void selectionInfoUpdate();

    TKVguiVarSizeListViewPopupSelectImage* List() const { return fCtrlLst; }
    TPictureSelectionStrip* Strip() const { return fStrip.get(); }
    TViewOptionsButton* OptionsButton() const { return fBtnOptions; }
    TButton* ReturnButton() const { return btnPopupSelectImageNext; }
    TButton* SelectAllButton() const { return btnPopupSelectImageSelectAll; }
    TButton* SelectNoneButton() const { return btnPopupSelectImageSelectNone; }
    TLayout* ThumbSizeLayout() const { return LayoutPopupSelectImageThumbSize; }
    TLabel* ThumbSizeLabel() const { return LabelPopupSelectImageThumbSize; }
    TLayout* BtnBar() const { return PopupSelectImageBtnBar; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    std::shared_ptr<IMainObserver> selfObserver();
    std::vector<TControl*> barButtons() const;
    void loadingUpdate();

    TVertScrollBox* fVertScrollBoxContainer = nullptr;
    TKVguiVarSizeListViewPopupSelectImage* fCtrlLst = nullptr;
    TWorkflowDataProductBase* fWkProd = nullptr;
    std::shared_ptr<TWorkflowData> fWkProdHold;
    std::unique_ptr<TPictureSelectionStrip> fStrip;
    std::shared_ptr<ICtrlPopupImageSelectNotif> fNotif;
    TViewOptionsButton* fBtnOptions = nullptr;
    bool fFeedRegistered = false;
    bool fObserving = false;
    bool fDevicesObserved = false;

    TRSFmxSVGDocument* svgDocViewOptions = nullptr;
    TPanel* PanelPopUpImageSort = nullptr;
    TPanel* PanelPopupImageGoToDate = nullptr;
    TLayout* PopupSelectImageBtnBar = nullptr;
    TButton* btnPopupSelectImageNext = nullptr;
    TAniIndicator* AniPopupSelectImage = nullptr;
    TButton* btnPopupSelectImageSelectNone = nullptr;
    TButton* btnPopupSelectImageSelectAll = nullptr;
    TLayout* LayoutPopupSelectImageThumbSize = nullptr;
    TTrackBar* TrackBarPopupSelectImageThumbSize = nullptr;
    TLabel* LabelPopupSelectImageThumbSize = nullptr;
    TAction* ActionLang = nullptr;
    TAction* ActionLangKiosk = nullptr;
};
