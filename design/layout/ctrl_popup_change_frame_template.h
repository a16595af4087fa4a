#pragma once

#include "listviews/assets/design_asset_lists.h"
#include "shell/frame/ctrl_popup_base.h"

#include <memory>

class TLayout;
class TVertScrollBox;

// "Choose a Layout": the page models of a photo book's page size, for the
// page the book's design step shows. The step owns the list's data and the
// choice: every question of the list goes to it, and a chosen model comes
// with this popup as `popup` (a TCtrlPopupChangeFrameTemplate*), so that the
// step closes it once the model is laid out.
class TCtrlPopupChangeFrameTemplate : public TCtrlPopupHard, public IKZTguiPageModelNotif
{
public:
    TCtrlPopupChangeFrameTemplate(IMainFrame* main, std::shared_ptr<IKZTguiPageModelNotif> notif, TControl* bg);
    ~TCtrlPopupChangeFrameTemplate() override;
    QString ClassName() const override { return QStringLiteral("TCtrlPopupChangeFrameTemplate"); }

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // The window's wait shows over the list while the pictures are worked on.
    bool showImagesWorkingWait() override { return true; }

    // --- IKZTguiPageModelNotif, the opener's answers
    IMainFrame* getMain() override { return fNotif->getMain(); }
    TThreadTaskQueueBase* getBitmapTaskQueue() override { return fNotif->getBitmapTaskQueue(); }
    void onPageModelSelectedChanged(TKVguiListViewBase* sender, PageModeleKZT* pageModel, void* popup) override;
    PageModeleKZT* pageModelByIndex(int index) override { return fNotif->pageModelByIndex(index); }
    std::vector<PageModeleKZT*> pageModelList() override { return fNotif->pageModelList(); }

    // Made at opening, freed at closing.
    TVertScrollBox* ScrollBox() const;
    TKZTguiPageModel* CtrlPageModel() const;

    TLayout* LayoutPopUpChangeFrameTemplate = nullptr;

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    void listFree();

    std::shared_ptr<IKZTguiPageModelNotif> fNotif;
    // The box lives in the window's panel, which the window may free first.
    TFreeWatch fScrollBoxWatch;
    TKZTguiPageModel* fCtrlPageModel = nullptr;
};

void RegisterChangeFrameTemplatePopup();
