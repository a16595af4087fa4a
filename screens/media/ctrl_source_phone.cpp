/*
 * Offers the kind of phone first and then the way to connect it, as two pages of one step that
 * share one set of tiles. OnOpen makes a tile for each TTile value and ties its click to
 * tileClick, which records the choice in TWorkflowDataSource and then either swaps the page or
 * goes on to a guidance step. A page is no object of its own: it is which tiles are visible and
 * listed in fButtonList, with flastPage remembering the one that is up. While the step is open it
 * also observes device changes, so a connected phone can move the workflow on.
 */
#include "screens/media/ctrl_source_phone.h"

#include "catalog/config/config_enums.h"
#include "foundation/texts/default_texts.h"
#include "listviews/controls/floating_button.h"
#include "order/base/screen_enums.h"
#include "order/main_frame.h"
#include "order/main_observed_event.h"
#include "platform/gui/styled/scroll_box.h"
#include "platform/gui/svg_image.h"
#include "sources/media/workflow_data_source.h"

void TCtrlTileChoiceSourcePhone::BindFields(TFieldBinder& b)
{
    TCtrlTileChoiceBase::BindFields(b);
    LC_BIND(b, svgDocApple);
    LC_BIND(b, svgDocAndroid);
    LC_BIND(b, svgDocWindows);
    LC_BIND(b, svgDocVandrelApp);
    LC_BIND(b, svgDocUsb);
    LC_BIND(b, svgDocCloudUpload);
    LC_BIND(b, svgDocBluetooth);
}

std::shared_ptr<TCtrlTileChoiceSourcePhone> TCtrlTileChoiceSourcePhone::self()
{
    // The object must already be held by a shared_ptr, or shared_from_this throws.
    return std::static_pointer_cast<TCtrlTileChoiceSourcePhone>(shared_from_this());
}

TButton* TCtrlTileChoiceSourcePhone::buttonCreate(const QString& caption, TRSFmxSVGDocument* picture)
{
    TButton* tile = TCtrlTileChoiceBase::buttonCreate(caption, picture);
    tile->SetStyleLookup(QStringLiteral("btntilemedia"));
    // 300 wide by 300 * 2 / 5 = 120 high.
    tile->SetSize(300, 300 * 2 / 5.f);
    return tile;
}

void TCtrlTileChoiceSourcePhone::buttonsCreate()
{
    buttonsPageHome();
    fButtonWidth = 270;
    fButtonHeight = 350;
    fButtonWidthMax = 270;
    fButtonHeightMax = 350;
}

void TCtrlTileChoiceSourcePhone::buttonsPageHome()
{
    // The list is tested too, because flastPage starts as tcspHome before any page has been built.
    if (fButtonList && flastPage == tcspHome)
        return;
    for (TTile t : {tIphone, tAndroid, tWindows})
        if (fTiles[t])
            fTiles[t]->SetVisible(true);
    for (TTile t : {tUsb, tBluetooth})
        if (fTiles[t])
            fTiles[t]->SetVisible(false);
    // emplace drops the other page's list, so tiles do not pile up as the pages alternate.
    fButtonList.emplace();
    for (TTile t : {tIphone, tAndroid, tWindows})
        if (fTiles[t])
            fButtonList->push_back(fTiles[t]);
    flastPage = tcspHome;
}

void TCtrlTileChoiceSourcePhone::pageOther(TTCSPPage page)
{
    if (fButtonList && flastPage == page)
        return;
    for (TTile t : {tIphone, tAndroid, tWindows})
        if (fTiles[t])
            fTiles[t]->SetVisible(false);
    // Asked each time the page is built. Without Bluetooth the tile is hidden and also left out of
    // the list, so the cable tile is placed alone.
    const bool bluetooth = fMain->BluetoothMode() != BluetoothDisabled;
    if (fTiles[tUsb])
        fTiles[tUsb]->SetVisible(true);
    if (fTiles[tBluetooth])
        fTiles[tBluetooth]->SetVisible(bluetooth);
    fButtonList.emplace();
    if (fTiles[tUsb])
        fButtonList->push_back(fTiles[tUsb]);
    if (bluetooth && fTiles[tBluetooth])
        fButtonList->push_back(fTiles[tBluetooth]);
    flastPage = page;
}

void TCtrlTileChoiceSourcePhone::buttonsPageAndroid()
{
    pageOther(tcspAndroid);
}

void TCtrlTileChoiceSourcePhone::buttonsPageWindows()
{
    pageOther(tcspWindows);
}

void TCtrlTileChoiceSourcePhone::relayout()
{
    buttonsLayout();
    if (fVertScrollBoxContainer)
        fVertScrollBoxContainer->Repaint();
}

void TCtrlTileChoiceSourcePhone::tileClick(TTile tile)
{
    try {
        auto data = WorkflowData<TWorkflowDataSource>();
        const auto goStep = [this](TWorkflowStep step) { fMain->goWorkflowStep(step, true, true); };
        switch (tile) {
        // An iPhone has no second page, so the phone and its connection are both recorded here,
        // before the guidance step opens.
        case tIphone:
            data->SetphotoSourcePhone(psp_iphone);
            data->SetphotoSourcePhoneChoice(pspc_usb);
            goStep(wsMediaGuidanceUsbPhone);
            break;
        case tAndroid:
            data->SetphotoSourcePhone(psp_android);
            buttonsPageAndroid();
            relayout();
            break;
        case tWindows:
            data->SetphotoSourcePhone(psp_windows);
            buttonsPageWindows();
            relayout();
            break;
        case tApp:
            data->SetphotoSourcePhoneChoice(pspc_app);
            goStep(wsMediaGuidanceAppInstall);
            break;
        case tUsb:
            data->SetphotoSourcePhoneChoice(pspc_usb);
            goStep(wsMediaGuidanceUsbPhone);
            break;
        case tAirPrint:
            data->SetphotoSourcePhoneChoice(pspc_airPrint);
            goStep(wsMediaGuidanceWifiConnection);
            break;
        case tBluetooth:
            data->SetphotoSourcePhoneChoice(pspc_bluetooth);
            goStep(wsMediaGuidanceBluetooth);
            break;
        case tCount:
            break;
        }
    } catch (const std::exception& e) {
        // A failed click ends as a message and does not reach the caller of OnClick.
        fMain->ShowEx(e, nullptr);
    }
}

bool TCtrlTileChoiceSourcePhone::OnActionPrevious()
{
    if (flastPage == tcspHome)
        return TCtrlTileChoiceBase::OnActionPrevious();
    // On a second page Previous is used up here, and true says so; the phone already recorded
    // stays until another tile is clicked.
    buttonsPageHome();
    relayout();
    return true;
}

void TCtrlTileChoiceSourcePhone::OnOpen(IMainFrame* main)
{
    TCtrlTileChoiceBase::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    struct TRow
    {
        const TLangText& caption;
        TRSFmxSVGDocument* picture;
    };
    // The rows follow the order of TTile, because the loop below turns the row's index into the
    // tile's value.
    const TRow rows[tCount] = {
        {tx.txApplePhone, svgDocApple},   {tx.txAndroidPhone, svgDocAndroid}, {tx.txWindowsPhone, svgDocWindows},
        {tx.txUseApp, svgDocVandrelApp},  {tx.txConnectCable, svgDocUsb},     {tx.txUseAirPrint, svgDocCloudUpload},
        {tx.txUseBluetooth, svgDocBluetooth},
    };
    for (int i = 0; i < tCount; ++i) {
        fTiles[i] = static_cast<TTileButton*>(buttonCreate(rows[i].caption.Text(), rows[i].picture));
        // Copied for the handler, which outlives this turn of the loop.
        const TTile tile = TTile(i);
        fTiles[i]->OnClick = [this, tile](TComponent*) { tileClick(tile); };
    }
    // No page offers the phone app or AirPrint on this station.
    for (TTile t : {tApp, tAirPrint, tBluetooth})
        fTiles[t]->SetVisible(false);
    fMain->EventObserverRegister(self(), moe_devices);
    fObserving = true;
    setPageTitle(tx.txConnectPhone.Text());
    setPageSubtitle(tx.txOrSelectOptionForInstructions.Text());
}

void TCtrlTileChoiceSourcePhone::EventObserved(TMainObservedEvent, void* data)
{
    // The event's data is taken as an IKVfsMediaRoot without a check, which suits moe_devices, the
    // one event registered for.
    if (WorkflowData<TWorkflowDataSource>()->OnDevicesChangesDetected(static_cast<IKVfsMediaRoot*>(data)))
        fMain->goWorkflowNext(true);
}

void TCtrlTileChoiceSourcePhone::OnClose()
{
    if (fObserving) {
        fMain->EventObserverUnregister(self(), moe_devices);
        fObserving = false;
    }
    for (TTileButton*& tile : fTiles) {
        // The handler holds a bare this, so it is taken off before the tile is forgotten.
        if (tile)
            tile->OnClick = nullptr;
        tile = nullptr;
    }
    TCtrlTileChoiceBase::OnClose();
    flastPage = tcspHome;
}
