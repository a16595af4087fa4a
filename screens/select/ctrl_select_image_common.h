#pragma once

#include "listviews/imgsel/img_sel_list.h"
#include "screens/select/ctrl_select_image_base.h"

#include <memory>

class TAniIndicator;
class TButton;
class TCtrlSelectImageCommon;
class TLabel;
class TLayout;
class TPictureSelectionStrip;
class TTrackBar;
class TViewOptionsButton;

// The list of the common selection step: chosen is what the step's current
// product uses; copies to media keep the pictures' aspect ratio.
class TKVguiVarSizeListViewSelectImageCommon : public TKVguiVarSizeListViewImgChoose
{
public:
    explicit TKVguiVarSizeListViewSelectImageCommon(TCtrlSelectImageCommon* step);
    ~TKVguiVarSizeListViewSelectImageCommon() override;

    bool HasImageChosen(TOrderImageBase* img) override;
    void ImageChoose(IDragOrderImage* img) override;
    QString noItemText(TCanvas& canvas, const TRectF& rect) override;
    TVarItemRef createItemElement(const TVarFolderRef& parent, const QString& id) override;

    bool KeepsAspectRatio() const { return fKeepAspectRatio; }
    // The font size the empty list's text was last asked with.
    float NoItemFontSize() const { return fNoItemFontSize; }
    void StepForget() { fctrl = nullptr; }

private:
    TCtrlSelectImageCommon* fctrl;
    bool fKeepAspectRatio = false;
    float fNoItemFontSize = 0;
};

// The picture selection of every product but prints: photo books,
// calendars, cards, designer prints and copies to media. Shows what the
// product needs and has, and lets the workflow go on once a picture is
// chosen.
class TCtrlSelectImageCommon : public TCtrlSelectImageBase
{
public:
    using TCtrlSelectImageBase::TCtrlSelectImageBase;
    ~TCtrlSelectImageCommon() override;

    QString ClassName() const override { return QStringLiteral("TCtrlSelectImageCommon"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    QString TopBarSubTitle() override;
    void OnStepResize(TControl* tabControl) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;
    TKVguiVarSizeListViewImgSelBase* getCtrlLst() override;

    bool IsImageChosen(TOrderImageBase* img);
    // Adds the picture to the current product, or takes it out.
    void ImageChoose(IDragOrderImage* img);
    void selectionStateUpdate();

    TKVguiVarSizeListViewSelectImageCommon* List() const { return fCtrlLst; }
    TWorkflowDataProductBase* ProductData() const { return fWkProd; }
    TPictureSelectionStrip* Strip() const { return fStrip.get(); }
    TViewOptionsButton* OptionsButton() const { return fBtnOptions; }
    bool PhotoOkOpened() const { return fPopupHelpInfoPhotoOkOpened; }
    TLayout* BtnBar() const { return SelectImageCommonBtnBar; }
    TButton* AddPhotoButton() const { return btnSelectImageCommonAddPhoto; }
    TButton* NextButton() const { return btnSelectImageCommonPlaceOrder; }
    TButton* SelectAllButton() const { return btnSelectImageCommonSelectAll; }
    TButton* SelectNoneButton() const { return btnSelectImageCommonSelectNone; }
    TLayout* ThumbSizeLayout() const { return LayoutSelectImageCommonThumbSize; }
    TTrackBar* ThumbSizeBar() const { return TrackBarSelectImageCommonThumbSize; }
    TLabel* ThumbSizeLabel() const { return LabelSelectImageCommonThumbSize; }
    TAniIndicator* LoadingIndicator() const { return AniSelectImageCommonLoading; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    bool isMediaSave() const;
    void stripUpdate();
    void loadingUpdate();
    void nextClick();
    std::vector<TControl*> barButtons() const;
    void helpPopupAdd(const std::shared_ptr<IMainPopupController>& popup);

    TKVguiVarSizeListViewSelectImageCommon* fCtrlLst = nullptr;
    TWorkflowDataProductBase* fWkProd = nullptr;
    std::shared_ptr<TWorkflowData> fWkProdHold;
    std::unique_ptr<TPictureSelectionStrip> fStrip;
    bool fPopupHelpInfoPhotoOkOpened = false;
    bool fFeedRegistered = false;
    bool fObserving = false;
    TViewOptionsButton* fBtnOptions = nullptr;

    TLayout* SelectImageCommonBtnBar = nullptr;
    TButton* btnSelectImageCommonAddPhoto = nullptr;
    TButton* btnSelectImageCommonPlaceOrder = nullptr;
    TAniIndicator* AniSelectImageCommonLoading = nullptr;
    TButton* btnSelectImageCommonSelectNone = nullptr;
    TButton* btnSelectImageCommonSelectAll = nullptr;
    TLayout* LayoutSelectImageCommonThumbSize = nullptr;
    TTrackBar* TrackBarSelectImageCommonThumbSize = nullptr;
    TLabel* LabelSelectImageCommonThumbSize = nullptr;
    TPanel* PanelPopupHelpInfo = nullptr;
};

void RegisterSelectImageCommonStep();
