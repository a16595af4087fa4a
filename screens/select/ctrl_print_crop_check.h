#pragma once

#include "listviews/printsel/print_sel_list.h"
#include "order/main_observer.h"
#include "screens/select/print_image_editor_owner.h"
#include "shell/frame/ctrl_step_base.h"

#include <memory>
#include <vector>

class IThreadTask;
class TButton;
class TLabel;
class TLayout;
class TPanel;
class TTrackBar;
class TVertScrollBox;

// The last print step before the cart: every picture with a print, once,
// framed as it will be printed, for the customer to check the crop (the
// image editor corrects it). Next stays open while one print is left.
class TCtrlPrintCropCheck : public TCtrlStepBase, public IMainObserver, public TPrintImageEditorOwner
{
public:
    TCtrlPrintCropCheck(IMainFrame* main, TControl* stepTabItem);
    ~TCtrlPrintCropCheck() override;

    QString ClassName() const override { return QStringLiteral("TCtrlPrintCropCheck"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    QString TopBarSubTitle() override;
    bool showImagesWorkingWait() override { return false; }
    void OnStepResize(TControl* tabControl) override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;

    // --- ICtrlImageEditor (the rest forwards to the current print)
    TPanel* getPanelPopupImageEditor() override { return PanelPopupImageEditor; }

    void nextStepStateUpdate();
    void showFileNamesToggle();

    TKVguiVarSizeListViewPrintImgCrop* List() const { return fCtrlLst; }
    const std::shared_ptr<IThreadTask>& FillTask() const { return fTask; }
    TLayout* BtnBar() const { return printCropBtnBar; }
    TButton* ChangeViewButton() const { return btnPrintCropChangeView; }
    TButton* ShowFileNamesButton() const { return btnPrintCropShowFileNames; }
    TButton* NextButton() const { return btnPrintCropNext; }
    TLayout* TrackBarLayout() const { return printCropTrackBarLayout; }
    TTrackBar* TrackBar() const { return btnPrintCropTrackBarForImageSize; }
    TLayout* TitleLayout() const { return printCropStepTitle; }
    TLabel* TitleLabel() const { return printCropStepTitleLabel; }

protected:
    void BindFields(TFieldBinder& binder) override;
    TKVguiVarSizeListViewBase* editedList() override;

private:
    void namesButtonUpdate();
    void barButtonLayout(TControl* button, bool extraLeft, bool extraRight, bool fullWidth);
    // The pictures of the print lines, each once, in line order.
    std::vector<TOrderImageBase*> printedPictures();

    TVertScrollBox* fVertScrollBoxContainer = nullptr;
    TKVguiVarSizeListViewPrintImgCrop* fCtrlLst = nullptr;
    std::shared_ptr<IThreadTask> fTask;
    bool fObserving = false;

    TLayout* printCropBtnBar = nullptr;
    TButton* btnPrintCropChangeView = nullptr;
    TButton* btnPrintCropShowFileNames = nullptr;
    TButton* btnPrintCropNext = nullptr;
    TLayout* printCropTrackBarLayout = nullptr;
    TTrackBar* btnPrintCropTrackBarForImageSize = nullptr;
    TLabel* btnPrintCropTrackBarLabel = nullptr;
    TLayout* printCropStepTitle = nullptr;
    TLabel* printCropStepTitleLabel = nullptr;
    TPanel* PanelPopupImageEditor = nullptr;
};

void RegisterPrintCropCheckStep();
