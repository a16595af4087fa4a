#pragma once

#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The configuration as the order model sees it: folders, files and a few
// kiosk settings. The configuration implements it, and is its file. Every
// operation is abstract: a configuration that leaves one out does not build.
// "Created" folders are made, with their parents, when missing.
class TConfigInfo : public TXMLSerializable
{
    LC_RTTI_CLASS(TConfigInfo, TXMLSerializable)
public:
    // "internalRes" in the cache folder (extracted built-in resources); created.
    virtual QString CalcInternalResPath() = 0;
    // "Shop Pictures" in the data folder (photographer-gallery pictures).
    virtual QString CalcTessarinePath() = 0;
    // Price coefficient of the photographer-gallery pictures.
    virtual double GetTessarineCoeff() = 0;
    // "visuals" in the cache folder (product pictures); created.
    virtual QString CalcCacheVisualsPath() = 0;
    // "scrapPictures" in the cache folder; created.
    virtual QString CalcCacheScrapPath() = 0;
    // "Orders" in the data folder (local order folders); created.
    virtual QString CalcLocalOrdersPath() = 0;
    virtual float GetKioskReceiptWidth() = 0;
    virtual float GetKioskReceiptMargins() = 0;
    virtual bool GetAutoHideKeyboard() = 0;
    virtual qint32 GetKioskReceiptCopyNumber() = 0;
    // Idle seconds before a kiosk turns over; 0 never.
    virtual qint32 GetKioskTurnOverTimer() = 0;
    // The receipt logo file, or empty.
    virtual QString CalcFileReceiptLogoPath() = 0;
    // The marker file of a locked kiosk.
    virtual QString CalcFileKioskLockedPath() = 0;
    // The visuals folder joined with the id and ".jpg".
    virtual QString CalcCacheVisualsFilePath(qint32 vignetteId) = 0;
    // The scrap folder joined with `id`.
    virtual QString CalcCacheScrapFilePath(const QString& id) = 0;
    // Order working folders and the lab order file.
    virtual QString CalcTempPath() = 0;
    virtual QString CalcCachePath() = 0;
    // "Demo Pictures" in the data folder.
    virtual QString CalcDemoImagePath() = 0;
    // "ImgWithDate.jpg", "ImgWithDateTime.jpg", "ImgWithoutDate.jpg" in the
    // internal resource folder.
    virtual QString CalcFrontPrintImgWithDate() = 0;
    virtual QString CalcFrontPrintImgWithDateTime() = 0;
    virtual QString CalcFrontPrintImgWithoutDate() = 0;
    // Where translation exports are written; created.
    virtual QString CalcLanguagesExportPath() = 0;
    // The price file folder followed by `filename`.
    virtual QString CalcFilePricePath(const QString& filename) = 0;
    // "kzt-logo.png" and "calibration.jpg" in the internal resource folder.
    virtual QString CalcLogoPath() = 0;
    virtual QString CalcCalibrationPath() = 0;
    // Deletes every cached template-information file of the shop.
    virtual void CleanShopTplInfoFiles() = 0;
    // "Zipper" and "CdBurner" in the temporary folder; created.
    virtual QString CalcZipperPath() = 0;
    virtual QString CalcCdBurnerPath() = 0;
    // The configured archive folder of sent orders, else "Order Archive" in
    // the data folder.
    virtual QString CalcOrderArchivePath() = 0;
    // The catalogue cache files in the cache folder.
    virtual QString GetShopInfoBootPath() = 0;
    virtual QString GetShopInfoCommonPath() = 0;
    virtual QString GetShopInfoProdPrintPath() = 0;
    virtual QString GetShopInfoProdTplPath() = 0;
    virtual QString GetShopInfoProdBookPath() = 0;
    // ShopTplInfoFileName in the cache folder.
    virtual QString GetShopTplInfoPath(qint32 themeId, qint32 tplWidth, qint32 tplHeight) = 0;
    // Both the laboratory login and the password are configured.
    virtual bool IsLoginOrPasswordFilled() = 0;
    // Help popups already shown on this installation.
    virtual QStringList getPopupHelpOpenedList() = 0;
    virtual void popupHelpOpenedListAdd(const QString& popupHelpOpended) = 0;
    // The installation's own file replacing a built-in picture, or empty.
    virtual QString GetOverridableResPath(const QString& resId) = 0;
    // What a customer's order archive may take once extracted, in all and
    // per entry, and how many times over an entry may be compressed.
    struct TZipperLimits
    {
        qint64 totalBytes;
        qint64 entryBytes;
        qint32 ratio;
    };
    virtual TZipperLimits GetZipperLimits() = 0;

    // "ShopTplInfo-%s.kvinf": "*" for theme -1, "CM" for -2, "CA" for -3,
    // else the theme id (1 or less is refused); a width or height above 0
    // adds "-" the smaller and "-" the larger of the two.
    static QString ShopTplInfoFileName(qint32 themeId, qint32 tplWidth, qint32 tplHeight);

protected:
    TConfigInfo() = default;
};
