/*
 * Declares the print selection step, which joins the shared thumbnail page with the owner role for
 * the image editor. The list and the options button exist only between OnOpen and OnClose, whereas
 * the bound controls are merely pointed to. Order events drive onOrderChanged, and the private
 * flags record which registrations OnClose has to take back.
 */
#pragma once

#include "listviews/printsel/print_sel_list.h"
#include "screens/select/ctrl_select_image_base.h"
#include "screens/select/print_image_editor_owner.h"

#include <memory>

class IThreadTask;
class TAniIndicator;
class TButton;
class TLayout;
class TText;
class TTrackBar;
class TViewOptionsButton;

// The picture selection of prints: prints in sizes and quantities on the
// thumbnails, "Print All" / "Print None" for the current print line, and the
// image editor's owner for the current print. The workflow goes on once one
// picture has a print.
class TCtrlSelectImagePrint : public TCtrlSelectImageBase, public TPrintImageEditorOwner
{
public:
    // Written out rather than inherited as in the other selection step, because the editor owner
    // base needs the class name passed to it.
    TCtrlSelectImagePrint(IMainFrame* main, TControl* stepTabItem);
    ~TCtrlSelectImagePrint() override;

    QString ClassName() const override { return QStringLiteral("TCtrlSelectImagePrint"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    QString TopBarTitle() override;
    QString TopBarSubTitle() override;
    void OnStepResize(TControl* tabControl) override;
    // Drops a help popup that is still waiting in the queue.
    void OnStepPreviousAsked() override;
    void EventObserved(TMainObservedEvent evtype, void* data) override;
    TKVguiVarSizeListViewImgSelBase* getCtrlLst() override;

    // --- ICtrlImageEditor (the rest forwards to the current print)
    TPanel* getPanelPopupImageEditor() override { return PanelPopupImageEditor; }

    // Safe to repeat: it derives the page's state afresh from the order, and queues the help only
    // while no task is held.
    void onOrderChanged();
    void btnSelectImagePrintSelectAllClick();
    void btnSelectImagePrintSelectNoneClick();

    TKVguiVarSizeListViewPrintImgSel* List() const { return fCtrlLst; }
    // Null until the help is queued and again after a cancel; it stays set once the task has run.
    const std::shared_ptr<IThreadTask>& HelpTask() const { return fPopupHelpInfoTask; }
    TViewOptionsButton* OptionsButton() const { return fBtnOptions; }
    TLayout* BtnBar() const { return selectImagePrintBtnBar; }
    TButton* NextButton() const { return btnSelectImagePrintPlaceOrder; }
    TButton* SelectAllButton() const { return btnSelectImagePrintSelectAll; }
    TButton* SelectNoneButton() const { return btnSelectImagePrintSelectNone; }
    TButton* AddPhotosButton() const { return btnSelectImagePrintAddPhotos; }
    TText* CountText() const { return TextSelectImagePrintCount; }
    TLayout* ThumbSizeLayout() const { return selectImagePrintBarForTrackThumbSize; }
    TAniIndicator* LoadingIndicator() const { return aniSelectImagePrintLoading; }

protected:
    void BindFields(TFieldBinder& binder) override;
    TKVguiVarSizeListViewBase* editedList() override;

private:
    void loadingUpdate();
    void selectAllAsk(bool all);
    // Does nothing when no task is held, so going back and then closing may both call it.
    void helpTaskCancel();
    std::vector<TControl*> barControls() const;

    // Not deleted by this class: the scroll box frees it when the base class closes.
    TKVguiVarSizeListViewPrintImgSel* fCtrlLst = nullptr;
    std::shared_ptr<IThreadTask> fPopupHelpInfoTask;
    // Created in OnOpen and deleted in OnClose by the step itself.
    TViewOptionsButton* fBtnOptions = nullptr;
    // Stays false in the home design, where the list is filled directly.
    bool fFeedRegistered = false;
    bool fObserving = false;

    // The pointers from here on are filled by BindFields and never deleted by this class.
    TButton* btnSelectImagePrintSelectNone = nullptr;
    TButton* btnSelectImagePrintPlaceOrder = nullptr;
    TButton* btnSelectImagePrintSelectAll = nullptr;
    TTrackBar* selectImagePrintTrackThumbSize = nullptr;
    TPanel* PanelPopupImageEditor = nullptr;
    TAniIndicator* aniSelectImagePrintLoading = nullptr;
    TLayout* selectImagePrintBarForTrackThumbSize = nullptr;
    TText* TextSelectImagePrintCount = nullptr;
    TLayout* selectImagePrintBtnBar = nullptr;
    TButton* btnSelectImagePrintAddPhotos = nullptr;
    TPanel* PanelPopupHelpInfo = nullptr;
};

void RegisterSelectImagePrintStep();
