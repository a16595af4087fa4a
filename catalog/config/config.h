#pragma once

#include "catalog/config/command_line.h"
#include "catalog/config/config_enums.h"
#include "order/base/config_info.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TSingleInstance;

// The station's one configuration: every setting that survives a restart is
// a published property (a key) saved in "Lumacraft.kvcfg", and every data
// folder and file path is named here. It belongs to the main thread. Every
// key is always written, in declaration order, so files compare line by line.
class TConfig : public TConfigInfo
{
    LC_RTTI_CLASS(TConfig, TConfigInfo)
public:
    // Where the constructor looks: the process's own by default; tests give
    // their own folders and arguments.
    struct TEnvironment
    {
        QStringList args;       // without the program path
        QString programFolder;  // where a configuration beside the program lies
        QString programPath;    // what a registered file type starts
        QString legacyFixedPath = QStringLiteral("c:/Tolvane/Tolvane.exe.config");
        bool registerFileTypes = true;
        bool refreshDesktopDatabases = true; // after a file type changed
        static TEnvironment Process();
    };

    // The defaults, then the command line, the choice of file, load, save and
    // the file types; a failure ends in IOerrorMsg, never raised.
    explicit TConfig(TEnvironment env);
    ~TConfig() override;

    static TConfig& Instance();
    static void InstanceFree();

    // --- keys
    const QString& ServerUrl() const { return fServerUrl; }
    void SetServerUrl(const QString& v) { SetKey(fServerUrl, v); }
    bool ServerOffline() const { return fServerOffline; }
    void SetServerOffline(bool v) { SetKey(fServerOffline, v); }
    TKVUseMode KVuseMode() const { return fKVuseMode; }
    void SetKVuseMode(TKVUseMode v) { SetKey(fKVuseMode, v); }
    const QString& Login() const { return fLogin; }
    void SetLogin(const QString& v) { SetKey(fLogin, v); }
    // In memory always the plain value; the file holds it sealed.
    const QString& Password() const { return fPassword.plain; }
    void SetPassword(const QString& v) { SetSecret(fPassword, v); }
    bool AutoLogin() const { return fAutoLogin; }
    void SetAutoLogin(bool v) { SetKey(fAutoLogin, v); }
    // "?" + code until chosen; readers drop the "?".
    const QString& Language() const { return fLanguage; }
    void SetLanguage(const QString& v) { SetKey(fLanguage, v); }
    bool DebugMode() const { return fDebugMode; }
    void SetDebugMode(bool v) { SetKey(fDebugMode, v); }
    bool DevMode() const { return fDevMode; }
    void SetDevMode(bool v) { SetKey(fDevMode, v); }
    const QString& LogFilePath() const { return fLogFilePath; }
    void SetLogFilePath(const QString& v) { SetKey(fLogFilePath, v); }
    const QString& OrderArchivePath() const { return fOrderArchivePath; }
    void SetOrderArchivePath(const QString& v) { SetKey(fOrderArchivePath, v); }
    const QString& OrderBackupPath() const { return fOrderBackupPath; }
    void SetOrderBackupPath(const QString& v) { SetKey(fOrderBackupPath, v); }
    qint32 LogFileMax() const { return fLogFileMax; }
    void SetLogFileMax(qint32 v) { SetKey(fLogFileMax, v); }
    // One byte: only 0 to 255 survive.
    qint32 LogFileLevel() const { return fLogFileLevel; }
    void SetLogFileLevel(qint32 v) { SetKey(fLogFileLevel, quint8(v)); }
    const QString& LastUsedByApp() const { return fLastUsedByApp; }
    void SetLastUsedByApp(const QString& v) { SetKey(fLastUsedByApp, v); }
    TBluetoothMode BluetoothMode() const { return fBluetoothMode; }
    void SetBluetoothMode(TBluetoothMode v) { SetKey(fBluetoothMode, v); }
    const QString& BluetoothPath() const { return fBluetoothPath; }
    void SetBluetoothPath(const QString& v) { SetKey(fBluetoothPath, v); }
    const QString& BluetoothDeviceId() const { return fBluetoothDeviceId; }
    void SetBluetoothDeviceId(const QString& v) { SetKey(fBluetoothDeviceId, v); }
    const QString& BluetoothDevicePwd() const { return fBluetoothDevicePwd.plain; }
    void SetBluetoothDevicePwd(const QString& v) { SetSecret(fBluetoothDevicePwd, v); }
    // Not marked dirty.
    const QString& KioskOffLinePath() const { return fKioskOffLinePath; }
    void SetKioskOffLinePath(const QString& v) { fKioskOffLinePath = v; }
    float ZoomFactor() const { return fZoomFactor; }
    void SetZoomFactor(float v) { SetClamped(fZoomFactor, v, 50.0f, 150.0f); }
    float ThumbnailsFactor() const { return fThumbnailsFactor; }
    void SetThumbnailsFactor(float v) { SetClamped(fThumbnailsFactor, v, 50.0f, 400.0f); }
    float ThumbnailsBigFactor() const { return fThumbnailsBigFactor; }
    void SetThumbnailsBigFactor(float v) { SetClamped(fThumbnailsBigFactor, v, 50.0f, 400.0f); }
    float ThumbnailsOvwFactor() const { return fThumbnailsOvwFactor; }
    void SetThumbnailsOvwFactor(float v) { SetClamped(fThumbnailsOvwFactor, v, 50.0f, 400.0f); }
    qint32 BackupAutoDelayS() const { return fBackupAutoDelayS; }
    void SetBackupAutoDelayS(qint32 v) { SetKey(fBackupAutoDelayS, v); }
    float KioskReceiptWidth() const { return fKioskReceiptWidth; }
    void SetKioskReceiptWidth(float v) { SetInRange(fKioskReceiptWidth, v, -kReceiptMaxMM, kReceiptMaxMM); }
    // Negative: not set yet.
    float KioskReceiptMargins() const { return fKioskReceiptMargins; }
    void SetKioskReceiptMargins(float v) { SetInRange(fKioskReceiptMargins, v, -kReceiptMaxMM, kReceiptMaxMM); }
    qint32 KioskReceiptCopyNumber() const { return fKioskReceiptCopyNumber; }
    void SetKioskReceiptCopyNumber(qint32 v) { SetKey(fKioskReceiptCopyNumber, v); }
    qint32 KioskTurnOverTimer() const { return fKioskTurnOverTimer; }
    void SetKioskTurnOverTimer(qint32 v) { SetKey(fKioskTurnOverTimer, v); }
    bool AutoHideKeyboard() const { return fAutoHideKeyboard; }
    void SetAutoHideKeyboard(bool v) { SetKey(fAutoHideKeyboard, v); }
    double TessarineCoeff() const { return fTessarineCoeff; }
    void SetTessarineCoeff(double v) { SetInRange(fTessarineCoeff, v, 0.0, kTessarineCoeffMax); }
    // Not marked dirty.
    bool UpdateAppOnLoad() const { return fUpdateAppOnLoad; }
    void SetUpdateAppOnLoad(bool v) { fUpdateAppOnLoad = v; }
    // The help list joined with ";"; writing it replaces the list, not dirty.
    QString PopupHelpOpened() const { return fPopupHelpOpenedList.join(QLatin1Char(';')); }
    void SetPopupHelpOpened(const QString& v);
    bool FacebookDisabled() const { return fFacebookDisabled; }
    void SetFacebookDisabled(bool v) { SetKey(fFacebookDisabled, v); }
    qint32 LastNumCmdUsed() const { return fLastNumCmdUsed; }
    void SetLastNumCmdUsed(qint32 v) { SetKey(fLastNumCmdUsed, v); }
    // The scrambling key of scrambled files (its bytes are the text's UTF-8);
    // empty: the built-in key, with which stored files were scrambled.
    const QString& ScrambleKey() const { return fScrambleKey; }
    void SetScrambleKey(const QString& v);
    // What the laboratory's file-transfer page mixes into the credential;
    // empty: the built-in text, which the page expects unless changed there.
    const QString& TransferCredentialSalt() const { return fTransferCredentialSalt; }
    void SetTransferCredentialSalt(const QString& v);
    // What one Bluetooth reception period may bring in: files stored, the
    // size of one file and of all of them together, in MB.
    qint32 BluetoothMaxFileCount() const { return fBluetoothMaxFileCount; }
    void SetBluetoothMaxFileCount(qint32 v) { SetKey(fBluetoothMaxFileCount, v); }
    qint32 BluetoothMaxFileSizeMB() const { return fBluetoothMaxFileSizeMB; }
    void SetBluetoothMaxFileSizeMB(qint32 v) { SetKey(fBluetoothMaxFileSizeMB, v); }
    qint32 BluetoothMaxTotalSizeMB() const { return fBluetoothMaxTotalSizeMB; }
    void SetBluetoothMaxTotalSizeMB(qint32 v) { SetKey(fBluetoothMaxTotalSizeMB, v); }
    // What a customer's order archive may take once extracted: in all and
    // per entry in MB, and how many times over an entry may be compressed.
    // 0 or less: the default.
    qint32 ZipperMaxTotalMB() const { return fZipperMaxTotalMB; }
    void SetZipperMaxTotalMB(qint32 v) { SetKey(fZipperMaxTotalMB, v); }
    qint32 ZipperMaxEntryMB() const { return fZipperMaxEntryMB; }
    void SetZipperMaxEntryMB(qint32 v) { SetKey(fZipperMaxEntryMB, v); }
    qint32 ZipperMaxRatio() const { return fZipperMaxRatio; }
    void SetZipperMaxRatio(qint32 v) { SetKey(fZipperMaxRatio, v); }
    // The largest picture decoded, in millions of pixels (0 or less: the default).
    qint32 PictureMaxMegapixels() const { return fPictureMaxMegapixels; }
    void SetPictureMaxMegapixels(qint32 v) { SetKey(fPictureMaxMegapixels, v); }
    qint64 GetPictureMaxPixels() const
    {
        return qint64(fPictureMaxMegapixels > 0 ? fPictureMaxMegapixels : kPictureMaxMegapixels) * 1000000;
    }
    // The Ed25519 public key (64 hexadecimal digits) that signs the program
    // updates; empty: no update is installed.
    const QString& UpdatePublicKey() const { return fUpdatePublicKey; }
    void SetUpdatePublicKey(const QString& v) { SetKey(fUpdatePublicKey, v); }
    // The social network's application for this station; empty: the one the
    // shop record names. The secret is kept sealed.
    const QString& FacebookAppID() const { return fFacebookAppID; }
    void SetFacebookAppID(const QString& v) { SetKey(fFacebookAppID, v); }
    const QString& FacebookAppSecret() const { return fFacebookAppSecret.plain; }
    void SetFacebookAppSecret(const QString& v) { SetSecret(fFacebookAppSecret, v); }
    // The station's staff code for direct print and disc burning, used when
    // the shop record gives none; empty locks both. Kept sealed.
    const QString& DirectPrintStaffCode() const { return fDirectPrintStaffCode.plain; }
    void SetDirectPrintStaffCode(const QString& v) { SetSecret(fDirectPrintStaffCode, v); }
    // The support server the maintenance popup uploads its zip to when the
    // shop names no transfer server: no host until one is set; the password
    // is kept sealed (an empty one stands for the built-in default).
    const QString& SupportServerProtocol() const { return fSupportServerProtocol; }
    void SetSupportServerProtocol(const QString& v) { SetKey(fSupportServerProtocol, v); }
    const QString& SupportServerAddress() const { return fSupportServerAddress; }
    void SetSupportServerAddress(const QString& v) { SetKey(fSupportServerAddress, v); }
    const QString& SupportServerLogin() const { return fSupportServerLogin; }
    void SetSupportServerLogin(const QString& v) { SetKey(fSupportServerLogin, v); }
    QString SupportServerPassword() const
    {
        return fSupportServerPassword.plain.isEmpty() ? QStringLiteral("mokul") : fSupportServerPassword.plain;
    }
    void SetSupportServerPassword(const QString& v) { SetSecret(fSupportServerPassword, v); }
    // The maker's translation service the export of every language asks:
    // its account and its two root addresses, the second for the languages
    // it keeps apart; no host until one is set (an empty second address
    // stands for the first).
    const QString& TranslationServiceAccount() const { return fTranslationServiceAccount; }
    void SetTranslationServiceAccount(const QString& v) { SetKey(fTranslationServiceAccount, v); }
    const QString& TranslationServiceMasterUrl() const { return fTranslationServiceMasterUrl; }
    void SetTranslationServiceMasterUrl(const QString& v) { SetKey(fTranslationServiceMasterUrl, v); }
    const QString& TranslationServiceSecondUrl() const { return fTranslationServiceSecondUrl; }
    void SetTranslationServiceSecondUrl(const QString& v) { SetKey(fTranslationServiceSecondUrl, v); }
    // The station's Wi-Fi network that the phone guidance shows, and the
    // printer its AirPrint guidance names; empty: nothing shown. The
    // password is kept sealed and never logged.
    const QString& WifiNetworkName() const { return fWifiNetworkName; }
    void SetWifiNetworkName(const QString& v) { SetKey(fWifiNetworkName, v); }
    const QString& WifiNetworkPassword() const { return fWifiNetworkPassword.plain; }
    void SetWifiNetworkPassword(const QString& v) { SetSecret(fWifiNetworkPassword, v); }
    const QString& AirPrintPrinterName() const { return fAirPrintPrinterName; }
    void SetAirPrintPrinterName(const QString& v) { SetKey(fAirPrintPrinterName, v); }
    // Where the social network's graph and login dialog answer (https).
    const QString& FacebookGraphUrl() const { return fFacebookGraphUrl; }
    void SetFacebookGraphUrl(const QString& v)
    {
        SetKey(fFacebookGraphUrl, v);
        ApplyProcessSettings();
    }
    const QString& FacebookDialogUrl() const { return fFacebookDialogUrl; }
    void SetFacebookDialogUrl(const QString& v)
    {
        SetKey(fFacebookDialogUrl, v);
        ApplyProcessSettings();
    }

    // --- state that is not a key
    const QString& FilePath() const { return fFilePath; }
    // The running program's folder and file.
    const QString& ProgramFolder() const { return fEnv.programFolder; }
    const QString& ProgramPath() const { return fEnv.programPath; }
    bool AllFilesNearCfgFile() const { return fAllFilesNearCfgFile; }
    const QString& IOerrorMsg() const { return fIOerrorMsg; }
    bool Dirty() const { return fDirty; }
    // Puts the process-wide settings that come from keys into force.
    void ApplyProcessSettings() const;
    // Told at the end of each ApplyProcessSettings: the layers above keep
    // process-wide settings of their own (the social network's hosts).
    using TProcessSettingsHook = std::function<void(const TConfig& config)>;
    void SetOnProcessSettingsApplied(TProcessSettingsHook hook) { fOnProcessSettingsApplied = std::move(hook); }

    void InitFilePath();
    void Load();
    void Save();
    void LoadDotNetCfg(const QString& path);

    // --- launch (command line, markers, file types)
    TLaunchMode GetLaunchMode();
    const QString& UpdatePath() const { return fUpdatePath; }
    void CmdToExecAdd(const QString& cmd) { fCmdToExec << cmd; }
    bool HasCmdToExec() const { return !fCmdToExec.isEmpty(); }
    bool CmdToExec_OrderToLoad() const;
    QString CmdToExecPop();
    bool KZTalreadyRunning();
    void KZTalreadyRunningEnd();
    bool DoOpOnFirstAppVersionBoot();
    void CleanVersionFile();
    bool IsSoftCrashDetected() const { return false; }
    void SoftCrashDetectionStart() {}
    void SoftCrashDetectionEnd();
    void RegisterKZTfilesExt();
    void RegisterKZTfileExt(const QString& ext, const QString& args, const QString& description);
    // Shows the already-launched box; the shell installs a real box, until then
    // it goes to the log and the error output.
    using TAlreadyLaunchedBox = std::function<void(const QString& text, const QString& caption)>;
    static void SetAlreadyLaunchedBox(TAlreadyLaunchedBox box);

    // --- folders and files (the order model's view first)
    QString CalcInternalResPath() override;
    QString CalcTessarinePath() override;
    double GetTessarineCoeff() override { return fTessarineCoeff; }
    QString CalcCacheVisualsPath() override;
    QString CalcCacheScrapPath() override;
    QString CalcLocalOrdersPath() override;
    float GetKioskReceiptWidth() override { return fKioskReceiptWidth; }
    float GetKioskReceiptMargins() override { return fKioskReceiptMargins; }
    bool GetAutoHideKeyboard() override { return fAutoHideKeyboard; }
    qint32 GetKioskReceiptCopyNumber() override { return fKioskReceiptCopyNumber; }
    qint32 GetKioskTurnOverTimer() override { return fKioskTurnOverTimer; }
    QString CalcFileReceiptLogoPath() override { return GetReceiptLogoPath(); }
    QString CalcFileKioskLockedPath() override { return GetKioskLockedPath(); }
    QString CalcCacheVisualsFilePath(qint32 vignetteId) override;
    // Both raise EArgumentException for a name that is not plain.
    QString CalcCacheScrapFilePath(const QString& id) override;
    // Private to this account (mode 0700); raises when another user owns it.
    QString CalcTempPath() override;
    QString CalcCachePath() override;
    QString CalcDemoImagePath() override;
    QString CalcFrontPrintImgWithDate() override;
    QString CalcFrontPrintImgWithDateTime() override;
    QString CalcFrontPrintImgWithoutDate() override;
    QString CalcLanguagesExportPath() override;
    QString CalcFilePricePath(const QString& filename) override;
    QString CalcLogoPath() override;
    QString CalcCalibrationPath() override;
    void CleanShopTplInfoFiles() override;
    QString CalcZipperPath() override;
    QString CalcCdBurnerPath() override;
    QString CalcOrderArchivePath() override;
    QString GetShopInfoBootPath() override;
    QString GetShopInfoCommonPath() override;
    QString GetShopInfoProdPrintPath() override;
    QString GetShopInfoProdTplPath() override;
    QString GetShopInfoProdBookPath() override;
    QString GetShopTplInfoPath(qint32 themeId, qint32 tplWidth, qint32 tplHeight) override;
    bool IsLoginOrPasswordFilled() override { return !fLogin.isEmpty() && !fPassword.plain.isEmpty(); }
    QStringList getPopupHelpOpenedList() override { return fPopupHelpOpenedList; }
    void popupHelpOpenedListAdd(const QString& name) override;
    QString GetOverridableResPath(const QString& resId) override;
    TZipperLimits GetZipperLimits() override;

    // The configuration file's folder.
    QString CalcConfigPath() const;
    QString CalcLogFilePath();
    QString CalcVkbLogFilePath() { return CalcLogFilePath(); }
    QString CalcOrderBackupPath();
    QString CalcBluetoothPath();
    QString CalcKioskOffLinePath();
    QString CalcImagesCachePath();
    QString CalcStyleInfoPath();
    // "Export" in the configuration folder, created: what a kiosk's staff export.
    QString CalcExportPath();
    QString GetFileOrderBackupPath();
    QString GetKioskInUsePath();
    QString GetKioskLockedPath();
    QString GetZUVeziroviConfigPath();
    QString GetZUVeziroviExePath() const;
    QString GetUpdateTempPath();
    QString GetUpdateInstallPathRoot();
    QString GetFolderUpdateInstallPathWithOS();
    static QString GetUpdateOSFolder();
    static bool IsUpdateSupported() { return true; }
    QString GetReceiptLogoPath();
    QString GetPriceFilePath();
    QStringList GetShopTplInfoFiles();
    QString SoftCrashFilePath();
    QString HardCrashFilePath();
    QString KZTalreadyRunningFilePath();
    // The key of the protected keys, beside the configuration file.
    QString KeyFilePath() const;
    // The configuration file and the station's data folders that exist
    // (logs, orders, archives, backups, caches, work files, exports).
    QStringList StationDataPaths();

    // A name the laboratory gives a file becomes a file name only as a plain
    // name: no folder separator, no "..", nothing absolute.
    static bool IsPlainFileName(const QString& name);

    // The laboratory's default server; an installation names its own.
    static QString DefaultServerUrl();

    static constexpr qint32 kZipperMaxTotalMB = 4096;
    static constexpr qint32 kZipperMaxEntryMB = 1024;
    static constexpr qint32 kZipperMaxRatio = 200;
    // Well above any camera's pictures.
    static constexpr qint32 kPictureMaxMegapixels = 500;
    // Past these a price or a receipt's layout leaves the numbers' range.
    static constexpr double kTessarineCoeffMax = 1000.0;
    static constexpr float kReceiptMaxMM = 1000.0f;

private:
    // A protected key: the plain value, and a sealed text that could not be
    // opened, written back unchanged until the value is set again.
    struct TSecret
    {
        QString plain;
        QString unopened;
    };

    template <class T, class V>
    void SetKey(T& field, const V& value)
    {
        if (field == T(value))
            return;
        field = T(value);
        fDirty = true;
    }
    void SetClamped(float& field, float value, float low, float high);
    // A value that is no number or lies outside the bounds is refused: the
    // key keeps what it holds.
    template <class T>
    void SetInRange(T& field, T value, T low, T high)
    {
        if (!(value >= low && value <= high))
            return;
        SetKey(field, value);
    }
    void SetSecret(TSecret& secret, const QString& value);
    QString SecretForFile(const TSecret& secret) const;
    void SecretFromFile(TSecret& secret, const QString& text);
    QString PasswordForFile() const { return SecretForFile(fPassword); }
    void SetPasswordFromFile(const QString& v) { SecretFromFile(fPassword, v); }
    QString BluetoothDevicePwdForFile() const { return SecretForFile(fBluetoothDevicePwd); }
    QString FacebookAppSecretForFile() const { return SecretForFile(fFacebookAppSecret); }
    void SetFacebookAppSecretFromFile(const QString& v) { SecretFromFile(fFacebookAppSecret, v); }
    void SetBluetoothDevicePwdFromFile(const QString& v) { SecretFromFile(fBluetoothDevicePwd, v); }
    QString DirectPrintStaffCodeForFile() const { return SecretForFile(fDirectPrintStaffCode); }
    void SetDirectPrintStaffCodeFromFile(const QString& v) { SecretFromFile(fDirectPrintStaffCode, v); }
    QString WifiNetworkPasswordForFile() const { return SecretForFile(fWifiNetworkPassword); }
    void SetWifiNetworkPasswordFromFile(const QString& v) { SecretFromFile(fWifiNetworkPassword, v); }
    QString SupportServerPasswordForFile() const { return SecretForFile(fSupportServerPassword); }
    void SetSupportServerPasswordFromFile(const QString& v) { SecretFromFile(fSupportServerPassword, v); }

    void NoteIOerror(const std::exception& e);
    QString TempRoot();
    QString CacheRoot();
    QString InConfig(const QString& name) const;
    QString InCache(const QString& name);
    QString InTemp(const QString& name);
    QString CalcKeyPath(const QString& key, const QString& fallbackName, const char* caller);

    QString fServerUrl;
    bool fServerOffline = false;
    TKVUseMode fKVuseMode = Std;
    QString fLogin;
    TSecret fPassword;
    bool fAutoLogin = true;
    QString fLanguage;
    bool fDebugMode = false;
    bool fDevMode = false;
    QString fLogFilePath;
    QString fOrderArchivePath;
    QString fOrderBackupPath;
    qint32 fLogFileMax = 7;
    quint8 fLogFileLevel = 30;
    QString fLastUsedByApp;
    TBluetoothMode fBluetoothMode = BluetoothAuto;
    QString fBluetoothPath;
    QString fBluetoothDeviceId;
    TSecret fBluetoothDevicePwd;
    QString fKioskOffLinePath;
    float fZoomFactor = 100.0f;
    float fThumbnailsFactor = 100.0f;
    float fThumbnailsBigFactor = 100.0f;
    float fThumbnailsOvwFactor = 100.0f;
    qint32 fBackupAutoDelayS = 15;
    float fKioskReceiptWidth = 0.0f;
    float fKioskReceiptMargins = -1.0f;
    qint32 fKioskReceiptCopyNumber = 2;
    qint32 fKioskTurnOverTimer = 180;
    bool fAutoHideKeyboard = true;
    double fTessarineCoeff = 1.0;
    bool fUpdateAppOnLoad = false;
    QStringList fPopupHelpOpenedList;
    bool fFacebookDisabled = false;
    qint32 fLastNumCmdUsed = 0;
    QString fScrambleKey;
    QString fTransferCredentialSalt;
    qint32 fBluetoothMaxFileCount = 1000;
    qint32 fBluetoothMaxFileSizeMB = 200;
    qint32 fBluetoothMaxTotalSizeMB = 2048;
    qint32 fZipperMaxTotalMB = kZipperMaxTotalMB;
    qint32 fZipperMaxEntryMB = kZipperMaxEntryMB;
    qint32 fZipperMaxRatio = kZipperMaxRatio;
    qint32 fPictureMaxMegapixels = kPictureMaxMegapixels;
    QString fUpdatePublicKey;
    QString fFacebookAppID;
    TSecret fFacebookAppSecret;
    QString fFacebookGraphUrl = QStringLiteral("https://graph.facebook.com/");
    QString fFacebookDialogUrl = QStringLiteral("https://www.facebook.com/");
    TSecret fDirectPrintStaffCode;
    QString fSupportServerProtocol = QStringLiteral("https");
    QString fSupportServerAddress;
    QString fSupportServerLogin = QStringLiteral("btillni");
    TSecret fSupportServerPassword; // empty: the built-in default
    QString fTranslationServiceAccount = QStringLiteral("ACCOUNT_ASSISTANT_CD");
    QString fTranslationServiceMasterUrl;
    QString fTranslationServiceSecondUrl;
    QString fWifiNetworkName;
    TSecret fWifiNetworkPassword;
    QString fAirPrintPrinterName;

    TEnvironment fEnv;
    QString fFilePath;
    bool fAllFilesNearCfgFile = false;
    QString fIOerrorMsg;
    bool fDirty = true;
    // A load met a plain secret (or one it could not open, with the reason).
    bool fSecretNeedsSealing = false;
    QString fSecretError;

    TLaunchMode fLaunchMode = NotInit;
    QString fUpdatePath;
    QStringList fCmdToExec;
    std::unique_ptr<TSingleInstance> fRunning;
    bool fSoftCrashEnded = false;
    TProcessSettingsHook fOnProcessSettingsApplied;
};
