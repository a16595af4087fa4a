/*
 * Answers the order model's configuration questions from public fields that a test assigns
 * directly. The getters read their field at the moment of the call and cache nothing, so a change
 * to a field shows in the next answer. Settings without a field answer with an empty, zero or
 * false value, and the two operations that would change something do nothing. No method here
 * creates or checks a folder on disk.
 */
#pragma once

#include "order/base/config_info.h"

#include <QHash>

// A configuration with nothing configured but the temporary folder, the
// gallery coefficient and, when set, the visuals, scrap and internal-resources
// folders, for the order model's tests.
class TBlankConfigInfo : public TConfigInfo
{
public:
    QString CalcInternalResPath() override { return fInternalResPath; }
    QString CalcTessarinePath() override { return {}; }
    double GetTessarineCoeff() override { return fTessarineCoeff; }
    QString CalcCacheVisualsPath() override { return fVisualsPath; }
    QString CalcCacheScrapPath() override { return fScrapPath; }
    QString CalcLocalOrdersPath() override { return {}; }
    float GetKioskReceiptWidth() override { return {}; }
    float GetKioskReceiptMargins() override { return {}; }
    bool GetAutoHideKeyboard() override { return {}; }
    qint32 GetKioskReceiptCopyNumber() override { return {}; }
    qint32 GetKioskTurnOverTimer() override { return {}; }
    QString CalcFileReceiptLogoPath() override { return {}; }
    QString CalcFileKioskLockedPath() override { return {}; }
    // The id goes into the literal before the folder is prepended, so a "%1" in the folder name
    // stays as it is. With fVisualsPath "/v" and id 7 the result is "/v/7.jpg"; with no folder it
    // is empty rather than "/7.jpg" at the root.
    QString CalcCacheVisualsFilePath(qint32 id) override
    {
        return fVisualsPath.isEmpty() ? QString() : fVisualsPath + QStringLiteral("/%1.jpg").arg(id);
    }
    // Stays empty even when fScrapPath is set, unlike the file path of the visuals.
    QString CalcCacheScrapFilePath(const QString&) override { return {}; }
    QString CalcTempPath() override { return fTempPath; }
    QString CalcCachePath() override { return {}; }
    QString CalcDemoImagePath() override { return {}; }
    QString CalcFrontPrintImgWithDate() override { return {}; }
    QString CalcFrontPrintImgWithDateTime() override { return {}; }
    QString CalcFrontPrintImgWithoutDate() override { return {}; }
    QString CalcLanguagesExportPath() override { return {}; }
    QString CalcFilePricePath(const QString&) override { return {}; }
    QString CalcLogoPath() override { return {}; }
    QString CalcCalibrationPath() override { return {}; }
    void CleanShopTplInfoFiles() override {}
    QString CalcZipperPath() override { return fZipperPath; }
    QString CalcCdBurnerPath() override { return {}; }
    QString CalcOrderArchivePath() override { return fOrderArchivePath; }
    QString GetShopInfoBootPath() override { return {}; }
    QString GetShopInfoCommonPath() override { return {}; }
    QString GetShopInfoProdPrintPath() override { return {}; }
    QString GetShopInfoProdTplPath() override { return {}; }
    QString GetShopInfoProdBookPath() override { return {}; }
    QString GetShopTplInfoPath(qint32, qint32, qint32) override { return {}; }
    bool IsLoginOrPasswordFilled() override { return {}; }
    QStringList getPopupHelpOpenedList() override { return {}; }
    void popupHelpOpenedListAdd(const QString&) override {}
    // A name without an entry gives an empty string, and the lookup does not add one.
    QString GetOverridableResPath(const QString& resId) override { return fResOverrides.value(resId); }
    // The initial limits work out to 4096 << 20 = 4294967296 and 1024 << 20 = 1073741824. The
    // operands are made 64-bit before the shift because the first result does not fit a 32-bit
    // int.
    TZipperLimits GetZipperLimits() override { return fZipperLimits; }

    QString fTempPath;
    QString fZipperPath;
    QString fOrderArchivePath;
    // Empty: no such folder.
    QString fVisualsPath;
    QString fInternalResPath;
    QString fScrapPath;
    double fTessarineCoeff = 0;
    // Installation files replacing built-in pictures, by resource name.
    QHash<QString, QString> fResOverrides;
    // The station's defaults.
    TZipperLimits fZipperLimits{qint64(4096) << 20, qint64(1024) << 20, 200};
};
