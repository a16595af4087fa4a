#pragma once

#include "listviews/assets/design_asset_lists.h"
#include "shell/frame/ctrl_popup_base.h"

#include <memory>

class TLayout;
class TVertScrollBox;

// The clip-art catalogue in a popup (the mobile design's "Add Clipart"): the
// popup owns the list, stands as its owner and hands everything to the step;
// it closes once a clip-art is on the page, and stays open when the step
// refuses it.
class TCtrlPopupChangeClipart : public TCtrlPopupHard, public IKZTguiClipartNotif
{
public:
    TCtrlPopupChangeClipart(IMainFrame* main, std::shared_ptr<IKZTguiClipartNotif> notif, TControl* bgPanel);
    ~TCtrlPopupChangeClipart() override;
    QString ClassName() const override { return QStringLiteral("TCtrlPopupChangeClipart"); }

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    bool showImagesWorkingWait() override { return true; }

    // --- IKZTguiClipartNotif
    IMainFrame* getMain() override;
    TThreadTaskQueueBase* getBitmapTaskQueue() override;
    std::shared_ptr<IClipart> clipartByIndex(int index) override;
    TClipartList clipartList() override;
    void addImgIntoCustomizedPage(const std::shared_ptr<IClipart>& clipart) override;

    TKZTguiClipart* ClipartList() const { return fCtrlClipart; }
    TLayout* Layout() const { return LayoutPopUpChangeClipart; }

protected:
    void BindFields(TFieldBinder& binder) override;

    TLayout* LayoutPopUpChangeClipart = nullptr;

private:
    std::shared_ptr<IKZTguiClipartNotif> fNotif;
    TVertScrollBox* VertScrollBoxPresentationLayoutListClipart = nullptr;
    TKZTguiClipart* fCtrlClipart = nullptr;
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

// The popup's form file is a resource of the design library.
void RegisterChangeClipartPopup();
