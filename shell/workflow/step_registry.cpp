/*
 * Holds the fixed table of workflow steps and a changeable map of factories for their controllers.
 * Row lookups go by position: a step's enum value minus one is its index, which saves a search but
 * ties the table to the enum. Screens put factories into the map, and CreateStepController looks
 * there first and falls back to the placeholder. Both containers are function-local statics built
 * on first use, so a registration made while other globals are still being initialised finds them
 * ready.
 */
#include "shell/workflow/step_registry.h"

#include "foundation/texts/exceptions.h"
#include "order/base/ctrl_screen_base.h"
#include "shell/workflow/step_placeholder.h"

#include <map>

const std::vector<TStepRegistryRow>& StepRegistry()
{
    // Rows must stand in the order of the enum values without a gap, since StepRegistryRow indexes
    // by value: wsConnec is at index 0 and so needs the value 1. A row moved or left out would
    // make later rows answer for the wrong step. A parent must also come before its sub-steps,
    // because a loop that registers the rows in turn looks the parent up at once:
    // wsMediaGuidanceWifiConnection needs wsMediaGuidanceAppInstall, which needs
    // wsTileChoiceSourcePhone.
    static const std::vector<TStepRegistryRow> rows = {
        {wsConnec, "TCtrlConnec", "TabItem_0100connec", wsNone, true},
        {wsTileChoiceHomeProducts, "TCtrlTileChoiceHomeProducts", "TabItem_1000homeProducts", wsNone, true},
        {wsTileChoiceSourceMedia, "TCtrlTileChoiceSourceMedia", "TabItem_2000sourceMedia", wsNone, true},
        {wsTileChoiceSourcePhone, "TCtrlTileChoiceSourcePhone", "TabItem_2100sourcePhone", wsTileChoiceSourceMedia, true},
        {wsMediaGuidanceAppInstall, "TCtrlMediaGuidanceAppInstall", "TabItem_2110appInstall", wsTileChoiceSourcePhone, true},
        {wsMediaGuidanceWifiConnection, "TCtrlMediaGuidanceWifiConnection", "TabItem_2111wifiConnection", wsMediaGuidanceAppInstall, true},
        {wsMediaGuidanceAppSend, "TCtrlMediaGuidanceAppSend", "TabItem_2112appSend", wsMediaGuidanceAppInstall, true},
        {wsMediaGuidanceAirPrintSend, "TCtrlMediaGuidanceAirPrintSend", "TabItem_2120airPrintSend", wsTileChoiceSourcePhone, true},
        {wsMediaGuidanceUsbPhone, "TCtrlMediaGuidanceUsbPhone", "TabItem_2130usbPhone", wsTileChoiceSourcePhone, true},
        {wsMediaGuidanceBluetooth, "TCtrlMediaGuidanceBluetooth", "TabItem_2140bluetooth", wsTileChoiceSourcePhone, true},
        {wsMediaGuidanceUsb, "TCtrlMediaGuidanceUsb", "TabItem_2200usb", wsTileChoiceSourceMedia, true},
        {wsMediaGuidanceCameraCard, "TCtrlMediaGuidanceCameraCard", "TabItem_2300cameraCard", wsTileChoiceSourceMedia, true},
        {wsMediaGuidanceDisc, "TCtrlMediaGuidanceDisc", "TabItem_2400disc", wsTileChoiceSourceMedia, true},
        {wsSocialLogin, "TCtrlSocialLogin", "TabItem_2500socialLogin", wsTileChoiceSourceMedia, true},
        {wsMediaGuidanceBluetoothPhoneUnknown, "TCtrlMediaGuidanceBluetoothPhoneUnknown", "TabItem_2600bluetooth", wsTileChoiceSourceMedia, true},
        {wsProductChoicePrintGroup, "TCtrlProductChoicePrintGroup", "TabItem_3100printGroups", wsNone, true},
        {wsProductChoicePrintSurface, "TCtrlProductChoicePrintSurface", "TabItem_3102printSurfaces", wsNone, true},
        {wsProductSizePrint, "TCtrlProductSizePrint", "TabItem_3105printSize", wsNone, true},
        {wsProductChoicePrintFinish, "TCtrlProductChoicePrintFinish", "TabItem_3110printFinish", wsNone, true},
        {wsProductChoicePrintBorder, "TCtrlProductChoicePrintBorder", "TabItem_3120printBorder", wsNone, true},
        {wsProductChoicePrintFront, "TCtrlProductChoicePrintFront", "TabItem_3130printFront", wsNone, true},
        {wsTileChoiceCalendarTypes, "TCtrlTileChoiceCalendarTypes", "TabItem_3200calendarTypes", wsNone, true},
        {wsProductSizeCalendar, "TCtrlProductSizeCalendar", "TabItem_3210calendarSize", wsNone, true},
        {wsStartDate, "TCtrlStartDate", "TabItem_3220startDate", wsNone, true},
        {wsProductChoiceCardGroups, "TCtrlProductChoiceCardGroups", "TabItem_3310cardGroups", wsNone, true},
        {wsProductSizeCard, "TCtrlProductSizeCard", "TabItem_3330cardSize", wsNone, true},
        {wsCardBackground, "TCtrlCardBackground", "TabItem_3340cardBackground", wsNone, true},
        {wsTileChoiceAlbumTypes, "TCtrlTileChoiceAlbumTypes", "TabItem_3400albumTypes", wsNone, true},
        {wsProductSizeAlbum, "TCtrlProductSizeAlbum", "TabItem_3410albumSize", wsNone, true},
        {wsAlbumTheme, "TCtrlAlbumTheme", "TabItem_3420albumTheme", wsNone, true},
        {wsAlbumFramesPerPage, "TCtrlAlbumFramesPerPage", "TabItem_3430albumFramesPerPage", wsNone, true},
        {wsProductChoiceMediaSave, "TCtrlProductChoiceMediaSave", "TabItem_3500mediaSaves", wsNone, true},
        {wsSelectImageCommon, "TCtrlSelectImageCommon", "TabItem_3900selectImageCommon", wsNone, true},
        {wsSelectImagePrint, "TCtrlSelectImagePrint", "TabItem_4100selectImagePrint", wsNone, true},
        {wsTileChoiceChangeViewPrint, "TCtrlTileChoiceChangeViewPrint", "TabItem_4110changeSelectViewPrint", wsNone, true},
        {wsOverviewCalendar, "TCtrlOverviewCalendar", "TabItem_4200overviewCalendar", wsNone, true},
        {wsDesignCalendar, "TCtrlDesignCalendar", "TabItem_4210designCalendar", wsNone, true},
        {wsDesignCard, "TCtrlDesignCard", "TabItem_4300designCard", wsNone, true},
        {wsAlbumPagesCount, "TCtrlAlbumPagesCount", "TabItem_4400albumPagesCount", wsNone, true},
        {wsOverviewAlbum, "TCtrlOverviewAlbum", "TabItem_4410overviewAlbum", wsNone, true},
        {wsDesignAlbum, "TCtrlDesignAlbum", "TabItem_4420designAlbum", wsNone, true},
        {wsPrintCropCheck, "TCtrlPrintCropCheck", "TabItem_6100printCropCheck", wsNone, true},
        {wsTileChoiceAddMedia, "TCtrlTileChoiceAddMedia", "TabItem_7000addMedia", wsNone, true},
        {wsShoppingCart, "TCtrlShoppingCart", "TabItem_8000shoppingCart", wsNone, true},
        {wsDeliveryInformations, "TCtrlDeliveryInformations", "TabItem_8100deliveryInformations", wsNone, false},
        {wsCustomerDetails, "TCtrlCustomerDetails", "TabItem_8200customerDetails", wsNone, true},
        {wsOrderInfosAskExpress, "TCtrlOrderInfosAskExpress", "TabItem_z205expressOrder", wsNone, false},
        {wsOrderRecap, "TCtrlOrderRecap", "TabItem_z300recapOrder", wsNone, true},
        {wsImgSend, "TCtrlImgSend", "TabItem_z400sendImg", wsNone, true},
    };
    return rows;
}

// The returned reference points into the static table, so callers may keep it.
const TStepRegistryRow& StepRegistryRow(TWorkflowStep step)
{
    const auto& rows = StepRegistry();
    // With 49 rows, the value 49 passes and reads index 48, while 50 raises "StepRegistryRow: no
    // step 50".
    if (step == wsNone || size_t(step) > rows.size())
        throw EArgumentException(QStringLiteral("StepRegistryRow: no step %1").arg(int(step)));
    return rows[size_t(step) - 1];
}

QString StepClassName(TWorkflowStep step)
{
    return QLatin1String(StepRegistryRow(step).className);
}

namespace {

std::map<TWorkflowStep, TStepClassFactory>& factories()
{
    static std::map<TWorkflowStep, TStepClassFactory> all;
    return all;
}

} // namespace

void RegisterStepClass(TWorkflowStep step, TStepClassFactory factory)
{
    // Called for its check alone, the row is dropped: an unknown step raises here, before the map
    // is touched.
    StepRegistryRow(step);
    // Assignment replaces an earlier factory of the same step, so the last registration counts.
    factories()[step] = std::move(factory);
}

void UnregisterStepClass(TWorkflowStep step)
{
    // Erasing a step that has no factory does nothing. Afterwards the step opens the placeholder
    // again.
    factories().erase(step);
}

std::shared_ptr<TCtrlScreenBase> CreateStepController(TWorkflowStep step, IMainFrame* main, TTabItem* page)
{
    // Looked up with find, because operator[] would add an empty entry for each step asked for.
    const auto found = factories().find(step);
    // The map may hold an empty function, and calling one throws std::bad_function_call, so an
    // empty one counts as not registered.
    if (found != factories().end() && found->second)
        return found->second(main, page);
    return TCtrlStepPlaceholder::Make(step, main, page);
}
