/*
 * Lets the customer choose pictures for the current product in a popup over the editor. The list
 * asks the popup whether a picture is used and passes choices to it; the popup toggles the picture
 * through PictureToggle and tells the opener. Observed events keep the loading animation, the
 * titles and the device list current. The same object also answers the sort and go-to-date popups
 * it opens. OnOpen records in flags what it registered, and OnClose undoes just that.
 */
#include "screens/select/ctrl_popup_image_select.h"

#include "labservice/contract/records.h"
#include "order/base/screen_enums.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "order/products/product.h"
#include "order/workflow/product_workflow_data.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/svg_image.h"
#include "screens/select/ctrl_popup_image_go_to_date.h"
#include "screens/select/ctrl_popup_image_sort.h"
#include "screens/select/picture_selection.h"
#include "sources/media/workflow_data_source.h"

// ---------------------------------------------------------------- list

TKVguiVarSizeListViewPopupSelectImage::TKVguiVarSizeListViewPopupSelectImage(TCtrlPopupImageSelect* popup)
    : TKVguiVarSizeListViewImgChoose(nullptr, popup->MainFrame()), fctrl(popup)
{
}

bool TKVguiVarSizeListViewPopupSelectImage::HasImageChosen(TOrderImageBase* img)
{
    // Once the popup has been forgotten, no picture counts as chosen.
    return fctrl && fctrl->IsImageChosen(img);
}

void TKVguiVarSizeListViewPopupSelectImage::ImageChoose(IDragOrderImage* img)
{
    PictureChoiceMacroClickDrop(this);
    if (fctrl)
        fctrl->ImageChoose(img);
}

QString TKVguiVarSizeListViewPopupSelectImage::noItemText(TCanvas& canvas, const TRectF& rect)
{
    // Loading comes first, so a list that is still filling does not invite the customer to drop
    // pictures or look empty for good.
    if (feedInProgress())
        return DefaultTexts().txLoadingImages.Text();
    // The font stays as the list set it.
    if (mainFrame()->KZTdesign() == kztd_home)
        return DefaultTexts().txDragDropPicturesHere.Text();
    return TKVguiVarSizeListViewImgChoose::noItemText(canvas, rect);
}

// ---------------------------------------------------------------- popup

TCtrlPopupImageSelect::TCtrlPopupImageSelect(IMainFrame* main, TControl* bgPanel,
                                             std::shared_ptr<ICtrlPopupImageSelectNotif> notif)
    : TCtrlPopupHard(main, bgPanel, nullptr), fNotif(std::move(notif))
{
    // The popup fills the application content.
    fOriginalWidth = -1;
    fOriginalHeight = -1;
}

TCtrlPopupImageSelect::~TCtrlPopupImageSelect()
{
    delete fVertScrollBoxContainer;
}

void TCtrlPopupImageSelect::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, svgDocViewOptions);
    LC_BIND(b, PanelPopUpImageSort);
    LC_BIND(b, PanelPopupImageGoToDate);
    LC_BIND(b, PopupSelectImageBtnBar);
    LC_BIND(b, btnPopupSelectImageNext);
    LC_BIND(b, AniPopupSelectImage);
    LC_BIND(b, btnPopupSelectImageSelectNone);
    LC_BIND(b, btnPopupSelectImageSelectAll);
    LC_BIND(b, LayoutPopupSelectImageThumbSize);
    LC_BIND(b, TrackBarPopupSelectImageThumbSize);
    LC_BIND(b, LabelPopupSelectImageThumbSize);
    LC_BIND(b, ActionLang);
    LC_BIND(b, ActionLangKiosk);
}

// Needs the popup to be held by a shared_ptr, so it cannot be used in the constructor or the
// destructor. Registering and unregistering both go through here and so name the same observer.
std::shared_ptr<IMainObserver> TCtrlPopupImageSelect::selfObserver()
{
    return std::dynamic_pointer_cast<IMainObserver>(shared_from_this());
}

// BottomBarPlace and BottomBarApply must work on the same buttons, so both take them from here.
// The view options button is not among them; OnOpen lays it out by itself.
std::vector<TControl*> TCtrlPopupImageSelect::barButtons() const
{
    return {btnPopupSelectImageSelectAll, btnPopupSelectImageSelectNone, btnPopupSelectImageNext};
}

void TCtrlPopupImageSelect::OnOpen(IMainFrame* main)
{
    // The language actions are switched off while the popup is open; OnClose switches them on
    // again.
    ActionLang->SetEnabled(false);
    ActionLangKiosk->SetEnabled(false);
    // Made before the base opens, so a method called meanwhile already finds a list. It gets its
    // parent further down, once the scroll box exists.
    fCtrlLst = new TKVguiVarSizeListViewPopupSelectImage(this);
    TCtrlPopupHard::OnOpen(main);
    fVertScrollBoxContainer = new TVertScrollBox(fbg->Owner());
    fVertScrollBoxContainer->SetAlign(TAlignLayout::Client);
    fVertScrollBoxContainer->SetParent(fbg);
    const TKZTdesign design = fMain->KZTdesign();
    const bool home = design == kztd_home;
    const bool mobile = design == kztd_mobile;
    if (!home) {
        fMain->EventObserverRegister(selfObserver(), moe_devices);
        fDevicesObserved = true;
    }
    // The shared pointer keeps the workflow data alive while fWkProd is a plain view of it. The
    // view is null if the data is of another kind, and IsImageChosen then answers false.
    fWkProdHold = workflowDataProduct();
    fWkProd = dynamic_cast<TWorkflowDataProductBase*>(fWkProdHold.get());
    if (!mobile)
        fStrip = std::make_unique<TPictureSelectionStrip>(fbg);
    const auto source = WorkflowData<TWorkflowDataSource>();
    fCtrlLst->SetAlign(TAlignLayout::Top);
    fCtrlLst->SetParent(fVertScrollBoxContainer);
    // The home design fills the list once and again in onSortChanged. The other designs leave
    // filling to the source and must unregister on closing.
    if (home) {
        fCtrlLst->feedOrderImages(nullptr, source->ImageGroupBy());
    } else {
        source->registerControlToFeed(fCtrlLst->FeedTarget());
        fFeedRegistered = true;
    }
    // The select-all question may be answered after the popup is gone. The weak pointer is tested
    // before fCtrlLst is read, so a destroyed popup gives null without touching this; a popup
    // closed but still alive gives null too, since OnClose clears the list.
    std::weak_ptr<TCtrlScreenBase> weak = weak_from_this();
    const auto listNow = [weak, this]() -> TKVguiVarSizeListViewImgChoose* { return weak.lock() ? fCtrlLst : nullptr; };
    btnPopupSelectImageSelectNone->OnClick = [this, listNow](TComponent*) { PictureSelectAllAsk(fMain, listNow, false); };
    btnPopupSelectImageSelectAll->OnClick = [this, listNow](TComponent*) { PictureSelectAllAsk(fMain, listNow, true); };
    SetBarButtonLayout(design, btnPopupSelectImageNext, false, true, false);
    // Sets the animation from the present state, as loading may have begun before the observer is
    // registered.
    loadingUpdate();
    fMain->EventObserverRegister(selfObserver(), moe_imagesLoading);
    fMain->EventObserverRegister(selfObserver(), moe_orderChanged);
    fObserving = true;

    ThumbSizeBarConnect(fMain, TrackBarPopupSelectImageThumbSize);
    LayoutPopupSelectImageThumbSize->SetVisible(!mobile);
    btnPopupSelectImageSelectNone->SetVisible(!mobile);
    btnPopupSelectImageSelectAll->SetVisible(!mobile);

    const TDefaultTexts& tx = DefaultTexts();
    btnPopupSelectImageSelectNone->SetText(tx.txSelectNone.Text());
    btnPopupSelectImageSelectAll->SetText(tx.txSelectAll.Text());
    LabelPopupSelectImageThumbSize->SetText(tx.txThumbnailsSizes.Text());
    btnPopupSelectImageNext->SetText(tx.txReturnToEditor.Text());
    // The opener hears of the closing first, while the list and the product data are still in
    // place; Close comes after.
    btnPopupSelectImageNext->OnClick = [this](TComponent*) {
        if (fNotif)
            fNotif->onPopupImageSelectClose(this);
        Close();
    };

    fBtnOptions = new TViewOptionsButton(std::dynamic_pointer_cast<IViewOptionsNotif>(shared_from_this()),
                                         svgDocViewOptions,
                                         mobile ? QStringLiteral("btnfloatinglowsubtitle")
                                                : QStringLiteral("btnfloatingbigbottombarimagelow"));
    fBtnOptions->SetAlign(TAlignLayout::MostLeft);
    SetBarButtonLayout(design, fBtnOptions, true, false, false);
    fBtnOptions->SetParent(PopupSelectImageBtnBar);
    BottomBarPlace(PopupSelectImageBtnBar, barButtons());
    // Fills the titles at once instead of waiting for the first order change. It comes after
    // fWkProd and fStrip are set, because it reads both.
    selectionInfoUpdate();
}

// Takes things down from the outside in: first events and handlers that could call back, then the
// feed, then the controls, and last the product data. Each flag is cleared with its registration,
// so nothing is unregistered twice.
void TCtrlPopupImageSelect::OnClose()
{
    ActionLang->SetEnabled(true);
    ActionLangKiosk->SetEnabled(true);
    delete fBtnOptions;
    fBtnOptions = nullptr;
    if (fObserving) {
        fMain->EventObserverUnregister(selfObserver(), moe_imagesLoading);
        fMain->EventObserverUnregister(selfObserver(), moe_orderChanged);
        fObserving = false;
    }
    TrackBarPopupSelectImageThumbSize->OnChange = nullptr;
    TrackBarPopupSelectImageThumbSize->OnDblClick = nullptr;
    // These handlers hold a bare this and reach the list and the opener, so they are dropped
    // before those go.
    btnPopupSelectImageNext->OnClick = nullptr;
    btnPopupSelectImageSelectNone->OnClick = nullptr;
    btnPopupSelectImageSelectAll->OnClick = nullptr;
    fStrip.reset();
    if (fCtrlLst) {
        // Has to come before the scroll box is deleted, because FeedTarget is asked of the list.
        if (fFeedRegistered)
            WorkflowData<TWorkflowDataSource>()->unregisterControlToFeed(fCtrlLst->FeedTarget());
        fFeedRegistered = false;
        fCtrlLst->PopupForget();
    }
    if (fDevicesObserved) {
        fMain->EventObserverUnregister(selfObserver(), moe_devices);
        fDevicesObserved = false;
    }
    delete fVertScrollBoxContainer;
    fVertScrollBoxContainer = nullptr;
    fCtrlLst = nullptr;
    // The plain pointer is cleared before the shared one that backs it is released.
    fWkProd = nullptr;
    fWkProdHold.reset();
    TCtrlPopupHard::OnClose();
}

QString TCtrlPopupImageSelect::TopBarTitle()
{
    return PictureSelectionTitle(fWkProd);
}

QString TCtrlPopupImageSelect::TopBarSubTitle()
{
    return PictureSelectionSubTitle(fWkProd);
}

// Visibility and enabling go together, so the animation does not run while hidden.
void TCtrlPopupImageSelect::loadingUpdate()
{
    const bool loading = WorkflowData<TWorkflowDataSource>()->ImagesLoading();
    AniPopupSelectImage->SetVisible(loading);
    AniPopupSelectImage->SetEnabled(loading);
}

// The titles appear in two places: the main frame's top bar and, outside the mobile design, the
// popup's own strip.
void TCtrlPopupImageSelect::selectionInfoUpdate()
{
    // The popup does not limit the workflow.
    fMain->updateTopBarInfo();
    if (fStrip)
        fStrip->Update(TopBarTitle(), TopBarSubTitle());
}

void TCtrlPopupImageSelect::EventObserved(TMainObservedEvent evtype, void* data)
{
    switch (evtype) {
    case moe_devices:
        // The cast is unchecked: whoever sends moe_devices must pass an IKVfsMediaRoot or null.
        // The other events here ignore data.
        WorkflowData<TWorkflowDataSource>()->OnDevicesChangesDetected(static_cast<IKVfsMediaRoot*>(data));
        break;
    case moe_imagesLoading:
        loadingUpdate();
        break;
    case moe_orderChanged:
        selectionInfoUpdate();
        break;
    default:
        break;
    }
}

void TCtrlPopupImageSelect::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    // A resize can arrive when the background or the bar is not there; there is nothing to scale
    // then.
    if (!fbg || !PopupSelectImageBtnBar)
        return;
    // The mobile design uses a threshold of 500 and the others 1200. On a background 800 wide, for
    // example, the mobile width lies above its threshold and the kiosk's below.
    const float threshold = fMain->KZTdesign() == kztd_mobile ? 500 : 1200;
    const float scale = BottomBarScale(fbg->Width(), fbg->Height(), PopupSelectImageBtnBar->Height(), threshold);
    BottomBarApply(PopupSelectImageBtnBar, scale, barButtons());
}

bool TCtrlPopupImageSelect::IsImageChosen(TOrderImageBase* img)
{
    // Without product data or a current product, each picture counts as not chosen.
    TProduct* product = fWkProd ? fWkProd->CurrentProduct() : nullptr;
    return product && product->IsImageUsed(img);
}

void TCtrlPopupImageSelect::ImageChoose(IDragOrderImage* img)
{
    // No automatic filling here: the design step places what it is told of.
    const std::shared_ptr<ICtrlPopupImageSelectNotif> notif = fNotif;
    // The opener is told only when PictureToggle runs the callback, and it gets the used picture
    // handed over there, not img. The callback has its own reference to the opener.
    PictureToggle(fMain, fWkProd, fCtrlLst, img,
                  QStringLiteral("TCtrlPopupImageSelect.ImageChoose/ImageUsedAdd: unexpected result"),
                  [this, notif](TOrderImageBase* used) {
                      if (notif)
                          notif->onImageChosen(this, used);
                  });
}

// Going to a date makes sense only when the list is grouped by date, for only then are there day
// folders to list. An empty or closed list gives false.
bool TCtrlPopupImageSelect::canGotoDate()
{
    if (WorkflowData<TWorkflowDataSource>()->ImageGroupBy() != psgb_date)
        return false;
    const auto root = fCtrlLst ? fCtrlLst->RootFolder() : nullptr;
    return root && root->Count() > 0;
}

bool TCtrlPopupImageSelect::getShowFileNames()
{
    return fCtrlLst && fCtrlLst->ShowFileNames();
}

void TCtrlPopupImageSelect::setShowFileNames(bool value)
{
    if (fCtrlLst)
        fCtrlLst->SetShowFileNames(value);
}

void TCtrlPopupImageSelect::changeView(TComponent*)
{
    // The popup passes itself as the opener of the sort popup, so its own options methods and
    // onSortChanged answer that popup.
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageSort>(
        fMain, PanelPopUpImageSort, std::dynamic_pointer_cast<ICtrlPopupImageSort>(shared_from_this())));
}

void TCtrlPopupImageSelect::gotoDate(TComponent*)
{
    // The new popup reads its days through getImagesRootFolder and reports the choice to
    // onDateChosen.
    fMain->popupAdd(TCtrlCommonBase::Create<TCtrlPopupImageGoToDate>(
        fMain, PanelPopupImageGoToDate, std::dynamic_pointer_cast<ICtrlPopupImageGoToDateNotif>(shared_from_this())));
}

void TCtrlPopupImageSelect::onSortChanged()
{
    // Only the home design feeds this list by hand, so only there must a new grouping be fed again
    // from here.
    if (fMain->KZTdesign() == kztd_home && fCtrlLst)
        fCtrlLst->feedOrderImages(nullptr, WorkflowData<TWorkflowDataSource>()->ImageGroupBy());
}

void TCtrlPopupImageSelect::onDateChosen(TCtrlPopupBase*, const TKVguiVarSizeImgFolderDate& date)
{
    // The date may come when this popup has already closed; there is no list to scroll then.
    if (fCtrlLst)
        fCtrlLst->SeekToDate(date);
}

std::shared_ptr<TKVguiVarSizeRoot> TCtrlPopupImageSelect::getImagesRootFolder()
{
    // Null before OnOpen and after OnClose; the go-to-date popup then shows no days.
    return fCtrlLst ? fCtrlLst->RootFolder() : nullptr;
}
