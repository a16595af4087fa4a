#pragma once

#include <cstdint>

// The size class of message boxes and web-page popups.
enum TMainPopupSize : std::uint8_t { mps_std, mps_big };
// Which details a kiosk customer gives with an order.
enum TCustomerDetailMode : std::uint8_t { cdm_none, cdm_NamePhoneNote, cdm_NameNote };

// The screen design, following the use mode.
enum TKZTdesign : std::uint8_t { kztd_noop, kztd_home, kztd_kiosk, kztd_mobile };

// The steps of the workflow, one per step controller class, in page order;
// wsNone names no step.
enum TWorkflowStep : std::uint8_t {
    wsNone,
    wsConnec,
    wsTileChoiceHomeProducts,
    wsTileChoiceSourceMedia,
    wsTileChoiceSourcePhone,
    wsMediaGuidanceAppInstall,
    wsMediaGuidanceWifiConnection,
    wsMediaGuidanceAppSend,
    wsMediaGuidanceAirPrintSend,
    wsMediaGuidanceUsbPhone,
    wsMediaGuidanceBluetooth,
    wsMediaGuidanceUsb,
    wsMediaGuidanceCameraCard,
    wsMediaGuidanceDisc,
    wsSocialLogin,
    wsMediaGuidanceBluetoothPhoneUnknown,
    wsProductChoicePrintGroup,
    wsProductChoicePrintSurface,
    wsProductSizePrint,
    wsProductChoicePrintFinish,
    wsProductChoicePrintBorder,
    wsProductChoicePrintFront,
    wsTileChoiceCalendarTypes,
    wsProductSizeCalendar,
    wsStartDate,
    wsProductChoiceCardGroups,
    wsProductSizeCard,
    wsCardBackground,
    wsTileChoiceAlbumTypes,
    wsProductSizeAlbum,
    wsAlbumTheme,
    wsAlbumFramesPerPage,
    wsProductChoiceMediaSave,
    wsSelectImageCommon,
    wsSelectImagePrint,
    wsTileChoiceChangeViewPrint,
    wsOverviewCalendar,
    wsDesignCalendar,
    wsDesignCard,
    wsAlbumPagesCount,
    wsOverviewAlbum,
    wsDesignAlbum,
    wsPrintCropCheck,
    wsTileChoiceAddMedia,
    wsShoppingCart,
    wsDeliveryInformations,
    wsCustomerDetails,
    wsOrderInfosAskExpress,
    wsOrderRecap,
    wsImgSend,
};
