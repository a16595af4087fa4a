/*
 * Lets the customer toggle the pictures of a thumbnail list in and out of the current product, and
 * keeps the buttons, titles and help popups in line with how many are chosen. A click goes from
 * the list to the step and on to PictureToggle; order changes arrive as moe_orderChanged and end
 * in selectionStateUpdate. The step holds the product's workflow data from OnOpen to OnClose, and
 * the list asks the step what is chosen. OnClose undoes the registrations and handlers of OnOpen
 * before the base class closes, because the list is freed there.
 */
#include "screens/select/ctrl_select_image_common.h"

#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/products/product.h"
#include "order/workflow/album_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "popups/help/ctrl_popup_help_info.h"
#include "screens/select/picture_selection.h"
#include "platform/gui/styled/tab_control.h"
#include "shell/workflow/step_registry.h"
#include "sources/media/workflow_data_source.h"

// ---------------------------------------------------------------- list

TKVguiVarSizeListViewSelectImageCommon::TKVguiVarSizeListViewSelectImageCommon(TCtrlSelectImageCommon* step)
    : TKVguiVarSizeListViewImgChoose(nullptr, step->MainFrame()), fctrl(step)
{
    // Decided once, when the list is built, and read from the main frame because the step fills
    // its own fWkProd only later in OnOpen. Missing workflow data makes the cast yield null, which
    // leaves the flag false.
    fKeepAspectRatio = dynamic_cast<TWorkflowDataProductMediaSave*>(
                           TCtrlCommonBase::workflowDataProduct(step->MainFrame()).get()) != nullptr;
}

TKVguiVarSizeListViewSelectImageCommon::~TKVguiVarSizeListViewSelectImageCommon()
{
    fctrl = nullptr;
    LogDebug(QStringLiteral("TKVguiVarSizeListViewSelectImageCommon.Destroy"));
}

TVarItemRef TKVguiVarSizeListViewSelectImageCommon::createItemElement(const TVarFolderRef& parent, const QString& id)
{
    // The kind of element follows the flag set in the constructor, so one list never mixes the two
    // kinds through this method.
    if (fKeepAspectRatio)
        return std::make_shared<TKVguiVarSizeImgChooseKeepAspectRatio>(parent, id);
    return TKVguiVarSizeListViewImgChoose::createItemElement(parent, id);
}

bool TKVguiVarSizeListViewSelectImageCommon::HasImageChosen(TOrderImageBase* img)
{
    // Once StepForget has run there is no step to ask, and every picture counts as not chosen.
    return fctrl && fctrl->IsImageChosen(img);
}

void TKVguiVarSizeListViewSelectImageCommon::ImageChoose(IDragOrderImage* img)
{
    PictureChoiceMacroClickDrop(this);
    if (fctrl)
        fctrl->ImageChoose(img);
}

QString TKVguiVarSizeListViewSelectImageCommon::noItemText(TCanvas& canvas, const TRectF& rect)
{
    // The size is recorded before any return, so NoItemFontSize also tells what applied when no
    // branch below changes the font. In the home design it reads 40 once loading is over, and the
    // canvas's own size while the feed is running.
    fNoItemFontSize = canvas.Font().Size;
    if (feedInProgress())
        return DefaultTexts().txLoadingImages.Text();
    if (mainFrame()->KZTdesign() == kztd_home) {
        canvas.Font().Size = 40;
        fNoItemFontSize = 40;
        return DefaultTexts().txDragDropPicturesHere.Text();
    }
    return TKVguiVarSizeListViewImgChoose::noItemText(canvas, rect);
}

// ---------------------------------------------------------------- step

TCtrlSelectImageCommon::~TCtrlSelectImageCommon()
{
    LogDebug(QStringLiteral("TCtrlSelectImageCommon.Destroy"));
}

void TCtrlSelectImageCommon::BindFields(TFieldBinder& b)
{
    TCtrlSelectImageBase::BindFields(b);
    LC_BIND(b, SelectImageCommonBtnBar);
    LC_BIND(b, btnSelectImageCommonAddPhoto);
    LC_BIND(b, btnSelectImageCommonPlaceOrder);
    LC_BIND(b, AniSelectImageCommonLoading);
    LC_BIND(b, btnSelectImageCommonSelectNone);
    LC_BIND(b, btnSelectImageCommonSelectAll);
    LC_BIND(b, LayoutSelectImageCommonThumbSize);
    LC_BIND(b, TrackBarSelectImageCommonThumbSize);
    LC_BIND(b, LabelSelectImageCommonThumbSize);
    LC_BIND(b, PanelPopupHelpInfo);
}

TKVguiVarSizeListViewImgSelBase* TCtrlSelectImageCommon::getCtrlLst()
{
    return fCtrlLst;
}

bool TCtrlSelectImageCommon::isMediaSave() const
{
    // A null fWkProd gives false here, so before OnOpen has set it, and after OnClose, the step
    // doesn't count as a copy to media.
    return dynamic_cast<TWorkflowDataProductMediaSave*>(fWkProd) != nullptr;
}

void TCtrlSelectImageCommon::OnOpen(IMainFrame* main)
{
    fCtrlLst = new TKVguiVarSizeListViewSelectImageCommon(this);
    TCtrlSelectImageBase::OnOpen(main);
    fPopupHelpInfoPhotoOkOpened = false;
    // The shared pointer keeps the workflow data alive while fWkProd, a plain pointer into the
    // same object, is used through the step. fWkProd stays null when the data is of another type,
    // and the methods that test it then treat the step as having no product.
    fWkProdHold = workflowDataProduct();
    fWkProd = dynamic_cast<TWorkflowDataProductBase*>(fWkProdHold.get());
    const TKZTdesign design = fMain->KZTdesign();
    const bool mobile = design == kztd_mobile;
    const bool home = design == kztd_home;
    // Without a strip fStrip stays null, which stripUpdate takes as nothing to do. fWkProd has to
    // be set before this, since both isMediaSave and the titles read it.
    if (!mobile && !isMediaSave()) {
        fStrip = std::make_unique<TPictureSelectionStrip>(fStepTabItem);
        stripUpdate();
    }
    btnSelectImageCommonAddPhoto->OnClick = [this](TComponent* sender) { btnAddPhotosClick(sender); };
    btnSelectImageCommonAddPhoto->SetVisible(home);

    const auto source = WorkflowData<TWorkflowDataSource>();
    fCtrlLst->SetAlign(TAlignLayout::Top);
    fCtrlLst->SetParent(fVertScrollBoxContainer);
    // The home design fills the list directly from the order's images. The other designs register
    // the list with the source, and fFeedRegistered records that OnClose has a registration to
    // take back.
    if (home) {
        fCtrlLst->feedOrderImages(nullptr, source->ImageGroupBy());
    } else {
        source->registerControlToFeed(fCtrlLst->FeedTarget());
        fFeedRegistered = true;
    }

    // The list is looked up through a callback rather than passed as a pointer, since the step may
    // be closed or gone when it is needed. The weak pointer is tested before this is touched, and
    // a closed step answers null because OnClose clears fCtrlLst.
    btnSelectImageCommonSelectNone->OnClick = [this](TComponent*) {
        std::weak_ptr<TCtrlScreenBase> weak = weak_from_this();
        PictureSelectAllAsk(fMain, [weak, this]() -> TKVguiVarSizeListViewImgChoose* {
            return weak.lock() ? fCtrlLst : nullptr;
        }, false);
    };
    btnSelectImageCommonSelectAll->OnClick = [this](TComponent*) {
        std::weak_ptr<TCtrlScreenBase> weak = weak_from_this();
        PictureSelectAllAsk(fMain, [weak, this]() -> TKVguiVarSizeListViewImgChoose* {
            return weak.lock() ? fCtrlLst : nullptr;
        }, true);
    };
    setBarButtonLayout(btnSelectImageCommonPlaceOrder, false, true, false);

    // Called once by hand because the observers registered next report only later changes; loading
    // already under way would otherwise not show.
    loadingUpdate();
    fMain->EventObserverRegister(selfObserver(), moe_imagesLoading);
    fMain->EventObserverRegister(selfObserver(), moe_orderChanged);
    fObserving = true;

    ThumbSizeBarConnect(fMain, TrackBarSelectImageCommonThumbSize);
    LayoutSelectImageCommonThumbSize->SetVisible(!mobile);
    btnSelectImageCommonSelectNone->SetVisible(!mobile);
    btnSelectImageCommonSelectAll->SetVisible(!mobile);

    const TDefaultTexts& tx = DefaultTexts();
    btnSelectImageCommonSelectNone->SetText(tx.txSelectNone.Text());
    btnSelectImageCommonSelectAll->SetText(tx.txSelectAll.Text());
    btnSelectImageCommonAddPhoto->SetText(tx.txAddPhotos.Text());
    LabelSelectImageCommonThumbSize->SetText(tx.txThumbnailsSizes.Text());
    btnSelectImageCommonPlaceOrder->SetText(tx.txNext.Text());
    btnSelectImageCommonPlaceOrder->OnClick = [this](TComponent*) { nextClick(); };

    // shared_from_this requires the step to be owned by a shared_ptr already, so OnOpen can't be
    // run from a constructor.
    fBtnOptions = new TViewOptionsButton(std::dynamic_pointer_cast<IViewOptionsNotif>(shared_from_this()),
                                         svgDocViewOptions, QStringLiteral("btnfloatingbigbottombarimagelow"));
    fBtnOptions->SetAlign(TAlignLayout::MostLeft);
    setBarButtonLayout(fBtnOptions, true, false, false);
    fBtnOptions->SetParent(SelectImageCommonBtnBar);

    BottomBarPlace(SelectImageCommonBtnBar, barButtons());
    // Needs fWkProd, the strip and the buttons to be in place. For an album that already has
    // enough photos, this call also opens the "photo OK" popup.
    selectionStateUpdate();

    // An album with a current product gets one of two popups on opening. With a minimum of 20, 12
    // chosen photos bring the "minimum" popup here, while 20 have already brought the "OK" popup
    // in selectionStateUpdate.
    if (auto* album = dynamic_cast<TWorkflowDataProductAlbum*>(fWkProd)) {
        fMain->setWorkflowStepVisible(wsAlbumPagesCount, album->hasVariablePagesCount());
        fMain->setWorkflowStepVisible(wsAlbumFramesPerPage, true);
        if (album->CurrentProduct() && PictureSelectionCount(fWkProd) < fWkProd->getMinPhotos())
            helpPopupAdd(TCtrlCommonBase::Create<TCtrlPopupHelpInfoPhotoMin>(fMain, PanelPopupHelpInfo));
    }
}

void TCtrlSelectImageCommon::OnClose()
{
    LogDebug(QStringLiteral("TCtrlSelectImageCommon.OnClose(1)"));
    // The step made this button with new and deletes it itself; clearing the pointer keeps a
    // second OnClose from deleting it twice.
    delete fBtnOptions;
    fBtnOptions = nullptr;
    // The flag pairs each unregistration with a registration made in OnOpen, so closing a step
    // that isn't observing unregisters nothing.
    if (fObserving) {
        fMain->EventObserverUnregister(selfObserver(), moe_imagesLoading);
        fMain->EventObserverUnregister(selfObserver(), moe_orderChanged);
        fObserving = false;
    }
    // These controls belong to the window and outlast the step, so handlers that captured this
    // must not stay on them.
    TrackBarSelectImageCommonThumbSize->OnChange = nullptr;
    TrackBarSelectImageCommonThumbSize->OnDblClick = nullptr;
    btnSelectImageCommonAddPhoto->OnClick = nullptr;
    btnSelectImageCommonPlaceOrder->OnClick = nullptr;
    btnSelectImageCommonSelectNone->OnClick = nullptr;
    btnSelectImageCommonSelectAll->OnClick = nullptr;
    fStrip.reset();
    LogDebug(QStringLiteral("TCtrlSelectImageCommon.OnClose(2)"));
    if (fCtrlLst) {
        // Has to come before the base class closes, or the source would keep feeding a list that
        // has been freed.
        if (fFeedRegistered)
            WorkflowData<TWorkflowDataSource>()->unregisterControlToFeed(fCtrlLst->FeedTarget());
        fFeedRegistered = false;
        // The list lives on until the scroll box is freed, and calls it gets until then must no
        // longer reach the closing step.
        fCtrlLst->StepForget();
    }
    LogDebug(QStringLiteral("TCtrlSelectImageCommon.OnClose(3)"));
    TCtrlSelectImageBase::OnClose();
    // Freed with the scroll box.
    fCtrlLst = nullptr;
    // The plain pointer is cleared before the hold is released, so it never points to data the
    // step no longer keeps alive.
    fWkProd = nullptr;
    fWkProdHold.reset();
    LogDebug(QStringLiteral("TCtrlSelectImageCommon.OnClose(4)"));
}

QString TCtrlSelectImageCommon::TopBarTitle()
{
    return PictureSelectionTitle(fWkProd);
}

QString TCtrlSelectImageCommon::TopBarSubTitle()
{
    return PictureSelectionSubTitle(fWkProd);
}

void TCtrlSelectImageCommon::stripUpdate()
{
    if (fStrip)
        fStrip->Update(TopBarTitle(), TopBarSubTitle());
}

void TCtrlSelectImageCommon::loadingUpdate()
{
    const bool loading = WorkflowData<TWorkflowDataSource>()->ImagesLoading();
    AniSelectImageCommonLoading->SetVisible(loading);
    AniSelectImageCommonLoading->SetEnabled(loading);
}

void TCtrlSelectImageCommon::EventObserved(TMainObservedEvent evtype, void* data)
{
    // Both events handled here were registered by this class; other ones, such as those the base
    // class observes, have to be passed on.
    switch (evtype) {
    case moe_imagesLoading:
        loadingUpdate();
        break;
    case moe_orderChanged:
        selectionStateUpdate();
        break;
    default:
        TCtrlSelectImageBase::EventObserved(evtype, data);
        break;
    }
}

bool TCtrlSelectImageCommon::IsImageChosen(TOrderImageBase* img)
{
    // No workflow data or no current product means that nothing is chosen.
    TProduct* product = fWkProd ? fWkProd->CurrentProduct() : nullptr;
    return product && product->IsImageUsed(img);
}

void TCtrlSelectImageCommon::ImageChoose(IDragOrderImage* img)
{
    // The local copy lets the callback capture the workflow data alone, without the step.
    TWorkflowDataProductBase* data = fWkProd;
    PictureToggle(fMain, data, fCtrlLst, img,
                  QStringLiteral("TCtrlSelectImageCommon.ImageChoose/ImageUsedAdd: unexpected result"),
                  [data](TOrderImageBase*) { data->autofillUserFramesToDo(); });
}

// A book laid out with fewer photos than it needs keeps empty frames, which
// the cart refuses: the customer hears it here, where more can be chosen.
void TCtrlSelectImageCommon::nextClick()
{
    auto* album = dynamic_cast<TWorkflowDataProductAlbum*>(fWkProd);
    const int n = PictureSelectionCount(fWkProd);
    // A minimum applies only to an album with a frames-per-page layout; for everything else it is
    // 0 and the question is never asked. With a minimum of 24, 18 photos lead to the question and
    // 24 go straight on. With no photo at all it isn't asked either.
    const int min = album && album->nbFramesPerPage() != afpp_none ? album->getMinPhotos() : 0;
    if (n < 1 || n >= min) {
        fMain->goWorkflowNext(true);
        return;
    }
    // The answer comes after this method has returned, so the callback captures the main frame and
    // not the step. No handler is given for "no", which leaves the customer on this page.
    IMainFrame* main = fMain;
    fMain->ConfirmYesNo(DefaultTexts().txBookNeedsMorePhotos.Text({min, n}), [main] { main->goWorkflowNext(true); },
                        nullptr, mps_std);
}

void TCtrlSelectImageCommon::helpPopupAdd(const std::shared_ptr<IMainPopupController>& popup)
{
    fMain->popupAdd(popup);
}

void TCtrlSelectImageCommon::selectionStateUpdate()
{
    // Without a current product the workflow limit, the button and the titles keep their last
    // state.
    if (!fWkProd || !fWkProd->CurrentProduct())
        return;
    const int n = PictureSelectionCount(fWkProd);
    const bool mediaSave = isMediaSave();
    // The first chosen picture opens the way to the next step, and taking out the last one closes
    // it again.
    if (n < 1)
        fMain->setWorkflowStepMax(wsSelectImageCommon);
    else
        fMain->setWorkflowStepNextMax(wsSelectImageCommon);
    // The button is the window's: a copy to media seen before may have left
    // it disabled, while designed products keep it enabled.
    btnSelectImageCommonPlaceOrder->SetEnabled(!mediaSave || n >= 1);
    fMain->updateTopBarInfo();
    stripUpdate();
    // The flag makes the "OK" popup open once each time the minimum is reached. With a minimum of
    // 20, the 20th photo opens it and the 21st doesn't; going back to 19 clears the flag, so the
    // next 20th opens it again.
    const int min = fWkProd->getMinPhotos();
    if (n < min)
        fPopupHelpInfoPhotoOkOpened = false;
    if (dynamic_cast<TWorkflowDataProductAlbum*>(fWkProd) && !fPopupHelpInfoPhotoOkOpened && n >= min) {
        fPopupHelpInfoPhotoOkOpened = true;
        helpPopupAdd(TCtrlCommonBase::Create<TCtrlPopupHelpInfoPhotoOk>(fMain, PanelPopupHelpInfo));
    }
}

std::vector<TControl*> TCtrlSelectImageCommon::barButtons() const
{
    // The options button is left out because it is aligned to the left of the bar by itself.
    // Placing and scaling both use this list, so a new button of the bar belongs here.
    return {btnSelectImageCommonSelectAll, btnSelectImageCommonSelectNone, btnSelectImageCommonAddPhoto,
            btnSelectImageCommonPlaceOrder};
}

void TCtrlSelectImageCommon::OnStepResize(TControl* tabControl)
{
    // A resize without a tab control or before the bar is bound has nothing to scale.
    if (!tabControl || !SelectImageCommonBtnBar)
        return;
    // The add button is visible only in the home design, so the threshold comes to 1370 there, 500
    // on mobile and 1200 otherwise.
    float threshold = fMain->KZTdesign() == kztd_mobile ? 500 : 1200;
    if (btnSelectImageCommonAddPhoto->Visible())
        threshold += 170;
    // The bar's height as designed: its scale is what changes here.
    const float bh = SelectImageCommonBtnBar->Height();
    const float scale = BottomBarScale(tabControl->Width(), tabControl->Height(), bh, threshold);
    BottomBarApply(SelectImageCommonBtnBar, scale, barButtons());
}

void RegisterSelectImageCommonStep()
{
    RegisterStepClass(wsSelectImageCommon, [](IMainFrame* main, TTabItem* page) -> std::shared_ptr<TCtrlScreenBase> {
        return TCtrlCommonBase::Create<TCtrlSelectImageCommon>(main, static_cast<TControl*>(page));
    });
}
