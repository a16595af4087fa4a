#include "screens/media/ctrl_source_media.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "labservice/contract/records.h"
#include "listviews/controls/floating_button.h"
#include "order/base/connection_mode.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/svg_image.h"
#include "shell/main/main_popup_registry.h"
#include "sources/root/kvfs_folder_root.h"
#include "sources/media/workflow_data_source.h"

namespace {

struct TSourceTileRow
{
    const TLangText& (*caption)();
    TRSFmxSVGDocument* TCtrlTileChoiceSourceMedia::*picture;
};

} // namespace

TCtrlTileChoiceSourceMedia::~TCtrlTileChoiceSourceMedia()
{
    delete fBottomContainer;
}

void TCtrlTileChoiceSourceMedia::BindFields(TFieldBinder& b)
{
    TCtrlTileChoiceBase::BindFields(b);
    LC_BIND(b, svgDocMobile);
    LC_BIND(b, svgDocCamera);
    LC_BIND(b, svgDocBluetooth);
    LC_BIND(b, svgDocDisc);
    LC_BIND(b, svgDocFacebook);
    LC_BIND(b, svgDocPicture);
    LC_BIND(b, svgDocUsb);
    LC_BIND(b, PanelPopUpWebBrowser);
}

std::shared_ptr<TCtrlTileChoiceSourceMedia> TCtrlTileChoiceSourceMedia::self()
{
    return std::static_pointer_cast<TCtrlTileChoiceSourceMedia>(shared_from_this());
}

TTileButton* TCtrlTileChoiceSourceMedia::Tile(TTile tile) const
{
    return tile >= 0 && tile < tCount ? fTiles[tile] : nullptr;
}

bool TCtrlTileChoiceSourceMedia::facebookAvailable(IMainFrame* main)
{
    const TKVConnectionMode mode = main->KVConnectionMode();
    if (mode != kcm_userOnline && mode != kcm_kioskOnline && mode != kcm_kioskLocal)
        return false;
    auto* cfg = dynamic_cast<TConfig*>(main->Config());
    if (!cfg || cfg->FacebookDisabled())
        return false;
    if (!main->IsOnline())
        return false;
    Photographe2* shop = main->GetWebSvcPhotographer();
    if (!shop)
        return false;
    const QString appId = shop->FacebookAppID();
    if (appId.isEmpty() || appId.startsWith(QLatin1Char('!')))
        return false;
    // Only whether a secret is there; the secret itself stays where it is.
    if (shop->FacebookAppSecret().isEmpty())
        return false;
    return main->isKZTfeatureOk(QStringLiteral("Facebook"));
}

TButton* TCtrlTileChoiceSourceMedia::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    TButton* tile = TCtrlTileChoiceBase::buttonCreate(caption, picture);
    tile->SetStyleLookup(QStringLiteral("btntilemedia"));
    return tile;
}

void TCtrlTileChoiceSourceMedia::buttonsCreate()
{
    fButtonList.emplace();
    IKVfsRoot* root = nullptr;
    if (auto* container = dynamic_cast<IKVfsRootContainer*>(fMain))
        root = container->RootFolder();
    const bool offered[tCount] = {
        true,
        true,
        true,
        true,
        fMain->BluetoothMode() != BluetoothDisabled,
        root && root->FolderTessarineAvailable(),
        root && root->FolderDemoAvailable(),
        facebookAvailable(fMain),
    };
    for (int i = 0; i < tCount; ++i) {
        TTileButton* tile = fTiles[i];
        if (!tile)
            continue;
        if (offered[i])
            fButtonList->push_back(tile);
        else
            tile->SetVisible(false);
    }
    fButtonWidth = 270;
    fButtonHeight = 350;
    fButtonWidthMax = 270;
    fButtonHeightMax = 350;
}

void TCtrlTileChoiceSourceMedia::tileClick(TTile tile)
{
    try {
        auto data = WorkflowData<TWorkflowDataSource>();
        const auto goStep = [this](TWorkflowStep step) { fMain->goWorkflowStep(step, true, true); };
        switch (tile) {
        case tPhone:
            data->SetphotoSourceChoice(psc_phone);
            goStep(wsTileChoiceSourcePhone);
            break;
        case tUsb:
            data->SetphotoSourceChoice(psc_usb);
            goStep(wsMediaGuidanceUsb);
            break;
        case tCameraCard:
            data->SetphotoSourceChoice(psc_cameraCard);
            goStep(wsMediaGuidanceCameraCard);
            break;
        case tDisc:
            data->SetphotoSourceChoice(psc_disc);
            goStep(wsMediaGuidanceDisc);
            break;
        case tBluetooth:
            goStep(wsMediaGuidanceBluetoothPhoneUnknown);
            break;
        case tTessarine:
            data->SetphotoSourceChoice(psc_tessarine);
            fMain->goWorkflowNext(true);
            break;
        case tDemoImages:
            data->SetphotoSourceChoice(psc_demo);
            fMain->goWorkflowNext(true);
            break;
        case tFacebook: {
            TMainPopupRequest request;
            request.kind = TMainPopupKind::SocialLogin;
            request.main = fMain;
            request.background = PanelPopUpWebBrowser;
            fMain->popupAdd(CreateMainPopup(request));
            break;
        }
        case tCount:
            break;
        }
    } catch (const std::exception& e) {
        fMain->ShowEx(e, nullptr);
    }
}

void TCtrlTileChoiceSourceMedia::bottomBarUpdate()
{
    if (fBottomContainer)
        fBottomContainer->SetVisible(WorkflowData<TWorkflowDataSource>()->HasDevicesDetectedWithImages());
}

void TCtrlTileChoiceSourceMedia::OnOpen(IMainFrame* main)
{
    fMain = main;
    fBottomContainer = new TLayout(fStepTabItem->Owner());
    fBottomContainer->SetAlign(TAlignLayout::MostBottom);
    fBottomContainer->SetHeight(50);
    fBottomContainer->SetParent(fStepTabItem);
    fBottomContainer->SetVisible(WorkflowData<TWorkflowDataSource>()->HasDevicesDetectedWithImages());
    fButtonSkip = new TButton(fStepTabItem->Owner());
    fButtonSkip->SetAlign(TAlignLayout::Right);
    fButtonSkip->SetWidth(250);
    fButtonSkip->SetMargins(TBounds{0, 0, 20, 10});
    fButtonSkip->SetStyleLookup(QStringLiteral("btnfloatingbigbottombarlow"));
    fButtonSkip->SetAutoTranslate(false);
    fButtonSkip->SetText(DefaultTexts().txUseLoadedPhotos.Text());
    fButtonSkip->SetParent(fBottomContainer);
    fButtonSkip->OnClick = [this](TComponent*) { fMain->goWorkflowNext(true); };

    TCtrlTileChoiceBase::OnOpen(main);

    const TDefaultTexts& tx = DefaultTexts();
    const TSourceTileRow rows[tCount] = {
        {[]() -> const TLangText& { return DefaultTexts().txPhone; }, &TCtrlTileChoiceSourceMedia::svgDocMobile},
        {[]() -> const TLangText& { return DefaultTexts().txUSB; }, &TCtrlTileChoiceSourceMedia::svgDocUsb},
        {[]() -> const TLangText& { return DefaultTexts().txCameraCard; }, &TCtrlTileChoiceSourceMedia::svgDocCamera},
        {[]() -> const TLangText& { return DefaultTexts().txDiscSource; }, &TCtrlTileChoiceSourceMedia::svgDocDisc},
        {[]() -> const TLangText& { return DefaultTexts().txUseBluetooth; },
         &TCtrlTileChoiceSourceMedia::svgDocBluetooth},
        {[]() -> const TLangText& { return DefaultTexts().txPhotographerGallery; },
         &TCtrlTileChoiceSourceMedia::svgDocPicture},
        {[]() -> const TLangText& { return DefaultTexts().txDemoImages; }, &TCtrlTileChoiceSourceMedia::svgDocPicture},
        {[]() -> const TLangText& { return DefaultTexts().txFacebook; }, &TCtrlTileChoiceSourceMedia::svgDocFacebook},
    };
    for (int i = 0; i < tCount; ++i) {
        fTiles[i] = static_cast<TTileButton*>(buttonCreate(rows[i].caption().Text(), this->*rows[i].picture));
        const TTile tile = TTile(i);
        fTiles[i]->OnClick = [this, tile](TComponent*) { tileClick(tile); };
    }
    WorkflowData<TWorkflowDataSource>()->SetphotoSourceChoice(psc_none);
    fMain->EventObserverRegister(self(), moe_devices);
    fObserving = true;
    setPageTitle(tx.txInsertMediaOrChooseSource.Text());
}

void TCtrlTileChoiceSourceMedia::EventObserved(TMainObservedEvent, void* data)
{
    auto source = WorkflowData<TWorkflowDataSource>();
    if (source->OnDevicesChangesDetected(static_cast<IKVfsMediaRoot*>(data)))
        fMain->goWorkflowNext(true);
    bottomBarUpdate();
}

void TCtrlTileChoiceSourceMedia::OnClose()
{
    if (fObserving) {
        fMain->EventObserverUnregister(self(), moe_devices);
        fObserving = false;
    }
    if (fButtonSkip)
        fButtonSkip->OnClick = nullptr;
    // The button goes with its bar.
    delete fBottomContainer;
    fBottomContainer = nullptr;
    fButtonSkip = nullptr;
    for (TTileButton*& tile : fTiles) {
        if (tile)
            tile->OnClick = nullptr;
        tile = nullptr;
    }
    TCtrlTileChoiceBase::OnClose();
}

void TCtrlTileChoiceSourceMedia::StartMobileImageBrowse(IMainFrame* main)
{
    main->GuiQueueAddCall(
        [main] {
            auto* container = dynamic_cast<IKVfsRootContainer*>(main);
            IKVfsRoot* root = container ? container->RootFolder() : nullptr;
            if (!root || !root->IsReadyToUse())
                throw ETaskRetry(QStringLiteral("TKVfsFolderRoot not ready to use"));
            auto data = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main);
            data->deviceBrowseStart();
            if (root->FolderDemoAvailable())
                data->deviceBrowseAdd(root->FolderDemo());
            if (IKVfsFolderPtr pictures = root->FolderFind(QStringLiteral("pictures:")))
                data->deviceBrowseAdd(pictures);
            data->deviceBrowseEnd();
        },
        true, {});
}

// ------------------------------------------------------------------ add media

TCtrlTileChoiceAddMedia::~TCtrlTileChoiceAddMedia()
{
    delete LayoutCheckout;
}

TButton* TCtrlTileChoiceAddMedia::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    TButton* tile = TCtrlTileChoiceBase::buttonCreate(caption, picture);
    tile->SetHeight(tile->Width() * 3 / 5);
    return tile;
}

void TCtrlTileChoiceAddMedia::buttonsCreate()
{
    fButtonList.emplace();
    for (TTileButton* tile : fTiles)
        if (tile)
            fButtonList->push_back(tile);
}

void TCtrlTileChoiceAddMedia::OnOpen(IMainFrame* main)
{
    TCtrlTileChoiceBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    const TLangText* captions[kTileCount] = {&tx.txBackupToCd,  &tx.txExtraSetToShare, &tx.txAddA3Collage,
                                             &tx.txAddPhotoGift, &tx.txAddPhotoBook,   &tx.txAddAFrame};
    for (int i = 0; i < kTileCount; ++i)
        fTiles[i] = static_cast<TTileButton*>(buttonCreate(captions[i]->Text(), svgDocMountain));
    LayoutCheckout = new TLayout(fStepTabItem->Owner());
    LayoutCheckout->SetAlign(TAlignLayout::Bottom);
    LayoutCheckout->SetHeight(90);
    LayoutCheckout->SetParent(fStepTabItem);
    ButtonCheckout = new TButton(fStepTabItem->Owner());
    ButtonCheckout->SetAlign(TAlignLayout::Center);
    ButtonCheckout->SetSize(150, 35);
    ButtonCheckout->SetScale(TPointF(2, 2));
    ButtonCheckout->SetStyleLookup(QStringLiteral("btnfloatingblack"));
    ButtonCheckout->SetText(tx.txCheckoutAddMedia.Text());
    ButtonCheckout->SetParent(LayoutCheckout);
    fHeightAlreadyUsed = 90;
}

void TCtrlTileChoiceAddMedia::OnClose()
{
    TCtrlTileChoiceBase::OnClose();
    if (ButtonCheckout)
        ButtonCheckout->OnClick = nullptr;
    delete LayoutCheckout;
    LayoutCheckout = nullptr;
    ButtonCheckout = nullptr;
    for (TTileButton*& tile : fTiles)
        tile = nullptr;
}
