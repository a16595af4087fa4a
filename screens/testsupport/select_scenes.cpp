/*
 * Registers the scenes of the picture selection step and of the popups around it. Each scene
 * carries a setup callback that brings the window into the wanted state: stepOpen opens the
 * selection on the demonstration pictures, bookStart puts an album with fixed limits into the
 * workflow data, and hintOpen adds a help popup. Where thumbnails are on show, thumbnailsPaint
 * comes last, since it needs the list already filled. The small classes here stand in for the
 * screens that would normally open the popups or supply their data.
 */
#include "screens/testsupport/select_scenes.h"

#include "labservice/contract/records.h"
#include "order/order/print_order.h"
#include "order/products/print_product.h"
#include "order/workflow/album_workflow_data.h"
#include "platform/gui/screenshot.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "screens/select/ctrl_popup_image_jump.h"
#include "screens/select/ctrl_popup_image_select.h"
#include "screens/select/ctrl_select_image_common.h"
#include "shell/testsupport/screen_harness.h"
#include "sources/media/workflow_data_source.h"

namespace {

const QString kStep = QStringLiteral("TabItem_3900selectImageCommon");

// Once laid out, a list places its thumbnails' controls in its paint, and
// those ask their pictures in theirs: two paints here, each once the window
// settled, leave the harness's own paint drawing the pictures, not frames.
void thumbnailsPaint(TScreenSceneRun& run, const QString& shows)
{
    // Kept outside the lambda so that, when the wait gives up, the exception can carry the last
    // answer of NotReadyReason. An empty answer means ready.
    QString reason;
    const auto settle = [&] {
        if (!run.harness.PumpUntil([&] { return (reason = run.harness.NotReadyReason(shows)).isEmpty(); }))
            throw EScreenHarness("the thumbnails never loaded: " + reason.toStdString());
    };
    // The sequence is settle, paint, settle, paint, settle: each paint may ask for new work, which
    // the next settle waits out, and the last one covers the second paint.
    for (int paint = 0; paint < 2; ++paint) {
        settle();
        RenderForm(run.window);
    }
    settle();
}

// A card's pictures chosen from the demonstration pictures.
void stepOpen(TScreenSceneRun& run)
{
    TMainNavi& w = run.window;
    w.setWorkflowType(TWorkflowCard);
    TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&w)->SetphotoSourceChoice(psc_demo);
    w.goWorkflowStep(wsSelectImageCommon, false, false);
    // Outside the home design the pictures come from the media: they are waited for.
    if (w.KZTdesign() == kztd_home)
        return;
    run.harness.PumpUntil([&] {
        auto s = std::dynamic_pointer_cast<TCtrlSelectImageCommon>(w.ActiveStep());
        return s && s->List() && !s->List()->feedInProgress() && s->List()->RootFolder()->Count() > 0;
    });
    // Only after the list has entries, as the paints would otherwise have no thumbnails to place.
    thumbnailsPaint(run, kStep);
}

// Gives the active step as the selection step, or throws, so a scene whose step did not open stops
// with a clear message instead of using a null pointer.
std::shared_ptr<TCtrlSelectImageCommon> step(TScreenSceneRun& run)
{
    auto s = std::dynamic_pointer_cast<TCtrlSelectImageCommon>(run.window.ActiveStep());
    if (!s)
        throw EScreenHarness("the selection step did not open");
    return s;
}

// The opener of the jump popup, as a design step is.
class TSceneJumpOpener : public ICtrlPopupImageJumpNotif
{
public:
    // The window is held as a plain pointer and not owned; it has to outlive the opener.
    explicit TSceneJumpOpener(IMainFrame* main) : fMain(main) {}
    void OnImageClick(TCtrlPopupBase*, TCtrlPopupImageJumpOp, IDragOrderImage*) override {}
    IMainFrame* getMain() override { return fMain; }
    QString PopupTitle(TCtrlPopupBase*, TCtrlPopupImageJumpOp) override { return QStringLiteral("Jump to photo:"); }

private:
    IMainFrame* fMain;
};

// The design step under the choose-pictures popup.
class TSceneSelectOpener : public ICtrlPopupImageSelectNotif
{
public:
    // The scene only shows the popup, so choosing and closing have no effect here.
    void onImageChosen(TCtrlPopupBase*, TOrderImageBase*) override {}
    void onPopupImageSelectClose(TCtrlPopupBase*) override {}
};

// A book of 20 to 40 pictures, several per page, none chosen yet.
class TSceneBookData : public TWorkflowDataProductAlbum
{
public:
    using TWorkflowDataProductAlbum::TWorkflowDataProductAlbum;
    // Null until bookStart has filled product, so the product has to be set before the data is put
    // to use.
    TProduct* GetCurrentProduct() const override { return product.get(); }
    int getMinPhotos() override { return 20; }
    int getMaxPhotos() override { return 40; }
    // Owned here, so the book lives as long as the workflow data that hands out its raw pointer.
    std::unique_ptr<TMediaSaveProduct> product;
};

// Puts a TSceneBookData in place of the album workflow's data. The product is made for the
// window's current order, and everything is set before the data is handed to the window.
void bookStart(TMainNavi& w)
{
    w.setWorkflowType(TWorkflowAlbum);
    auto book = std::make_shared<TSceneBookData>(&w);
    book->product = std::make_unique<TMediaSaveProduct>(w.GetOrder());
    book->SetnbFramesPerPage(afpp_multi);
    // Filed under the base class's type, not TSceneBookData, so that code asking for the album
    // data by that type gets this object.
    w.setWorkflowData(typeid(TWorkflowDataProductAlbum), book);
}

// Finds a component of the window by name. The result is null both when there is none and when it
// is not a TControl.
TControl* panel(TMainNavi& w, const char* name)
{
    return dynamic_cast<TControl*>(w.FindComponent(QLatin1String(name)));
}

// T is the help popup's class and must be named by the caller, as no argument lets it be deduced.
// All of these hints share one panel.
template <class T>
void hintOpen(TMainNavi& w)
{
    w.popupAdd(TCtrlCommonBase::Create<T>(&w, panel(w, "PanelPopupHelpInfo")));
}

} // namespace

void RegisterSelectImageScenes()
{
    const QString goldens = QStringLiteral(LC_SCREENS_SELECT_GOLDENS_DIR);
    // The same setup serves the three designs; stepOpen itself tells the home design apart.
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Home, TScreenDesign::Mobile})
        AddScreenScene({kStep + QLatin1Char('.') + ScreenDesignName(design), design, kStep, goldens, QSize(1280, 800),
                        stepOpen});
    for (TScreenDesign design : {TScreenDesign::Kiosk, TScreenDesign::Mobile})
        AddScreenScene({QStringLiteral("TabItem_4110changeSelectViewPrint.") + ScreenDesignName(design), design,
                        QStringLiteral("TabItem_4110changeSelectViewPrint"), goldens, QSize(1280, 800),
                        [](TScreenSceneRun& run) {
                            run.window.setWorkflowType(TWorkflowPrint);
                            run.window.goWorkflowStep(wsTileChoiceChangeViewPrint, false, false);
                        }});
    AddScreenScene({QStringLiteral("PanelPopUpImageSort.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopUpImageSort"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        // The step has to be open and loaded first, since the sort popup is opened
                        // by the step's own method and step() throws without it.
                        stepOpen(run);
                        step(run)->changeView(nullptr);
                    }});
    AddScreenScene({QStringLiteral("PanelPopupImageGoToDate.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupImageGoToDate"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        stepOpen(run);
                        // Called on the step directly, with null in the sender's place, as no
                        // control was clicked.
                        step(run)->gotoDate(nullptr);
                    }});
    AddScreenScene({QStringLiteral("PanelPopupImageJump.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupImageJump"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        stepOpen(run);
                        TMainNavi& w = run.window;
                        w.popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageJump>(
                            cpijo_jump, std::make_shared<TSceneJumpOpener>(&w), panel(w, "PanelPopupImageJump")));
                        // Waits again under the popup's own name: stepOpen settled the step's
                        // thumbnails, not those the popup shows.
                        thumbnailsPaint(run, QStringLiteral("PanelPopupImageJump"));
                    }});
    AddScreenScene({QStringLiteral("PanelPopupSelectImage.kiosk"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupSelectImage"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        // No step is opened here: the popup has its own list, so only the workflow
                        // type and the photo source are set, both before it is created.
                        TMainNavi& w = run.window;
                        w.setWorkflowType(TWorkflowCard);
                        TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(&w)->SetphotoSourceChoice(psc_demo);
                        auto popup = TCtrlCommonBase::Create<TCtrlPopupImageSelect>(
                            &w, panel(w, "PanelPopupSelectImage"), std::make_shared<TSceneSelectOpener>());
                        w.popupAdd(popup);
                        // The list may not exist at first, hence the null test before asking
                        // whether it is still feeding.
                        run.harness.PumpUntil([&] {
                            return popup->List() && !popup->List()->feedInProgress()
                                   && popup->List()->RootFolder()->Count() > 0;
                        });
                        thumbnailsPaint(run, QStringLiteral("PanelPopupSelectImage"));
                    }});
    AddScreenScene({QStringLiteral("PanelPopupHelpInfo.kiosk.PhotoMin"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupHelpInfo"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        // The book comes first, so the hint is created with the limits of 20 and
                        // 40 pictures already in the workflow data.
                        bookStart(run.window);
                        hintOpen<TCtrlPopupHelpInfoPhotoMin>(run.window);
                    }});
    AddScreenScene({QStringLiteral("PanelPopupHelpInfo.kiosk.PhotoOk"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupHelpInfo"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        bookStart(run.window);
                        hintOpen<TCtrlPopupHelpInfoPhotoOk>(run.window);
                    }});
    AddScreenScene({QStringLiteral("PanelPopupHelpInfo.kiosk.PageOrder"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupHelpInfo"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        bookStart(run.window);
                        hintOpen<TCtrlPopupHelpInfoPageOrder>(run.window);
                    }});
    AddScreenScene({QStringLiteral("PanelPopupHelpInfo.kiosk.PrintSelection"), TScreenDesign::Kiosk,
                    QStringLiteral("PanelPopupHelpInfo"), goldens, QSize(1280, 800), [](TScreenSceneRun& run) {
                        // This hint belongs to prints, so the workflow type is enough and no book
                        // is set up.
                        run.window.setWorkflowType(TWorkflowPrint);
                        hintOpen<TCtrlPopupHelpInfoPrintSelection>(run.window);
                    }});
}
