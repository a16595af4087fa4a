#include "catalog/config/config.h"

#include "catalog/config/config_secrets.h"
#include "catalog/config/single_instance.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/net/net_transfer.h"
#include "xml/serializer/xml_persistent.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

LC_RTTI_IMPLEMENT(TConfig)
{
    b.Prop("ServerUrl", &TConfig::ServerUrl, &TConfig::SetServerUrl);
    b.Prop("ServerOffline", &TConfig::ServerOffline, &TConfig::SetServerOffline);
    b.Prop("KVuseMode", &TConfig::KVuseMode, &TConfig::SetKVuseMode);
    b.Prop("Login", &TConfig::Login, &TConfig::SetLogin);
    b.Prop("Password", &TConfig::PasswordForFile, &TConfig::SetPasswordFromFile).Secret();
    b.Prop("AutoLogin", &TConfig::AutoLogin, &TConfig::SetAutoLogin);
    b.Prop("Language", &TConfig::Language, &TConfig::SetLanguage);
    b.Prop("DebugMode", &TConfig::DebugMode, &TConfig::SetDebugMode);
    b.Prop("DevMode", &TConfig::DevMode, &TConfig::SetDevMode);
    b.Prop("LogFilePath", &TConfig::LogFilePath, &TConfig::SetLogFilePath);
    b.Prop("OrderArchivePath", &TConfig::OrderArchivePath, &TConfig::SetOrderArchivePath);
    b.Prop("OrderBackupPath", &TConfig::OrderBackupPath, &TConfig::SetOrderBackupPath);
    b.Prop("LogFileMax", &TConfig::LogFileMax, &TConfig::SetLogFileMax);
    b.Prop("LogFileLevel", &TConfig::LogFileLevel, &TConfig::SetLogFileLevel);
    b.Prop("LastUsedByApp", &TConfig::LastUsedByApp, &TConfig::SetLastUsedByApp);
    b.Prop("BluetoothMode", &TConfig::BluetoothMode, &TConfig::SetBluetoothMode);
    b.Prop("BluetoothPath", &TConfig::BluetoothPath, &TConfig::SetBluetoothPath);
    b.Prop("BluetoothDeviceId", &TConfig::BluetoothDeviceId, &TConfig::SetBluetoothDeviceId);
    b.Prop("BluetoothDevicePwd", &TConfig::BluetoothDevicePwdForFile, &TConfig::SetBluetoothDevicePwdFromFile).Secret();
    b.Prop("KioskOffLinePath", &TConfig::KioskOffLinePath, &TConfig::SetKioskOffLinePath);
    b.Prop("ZoomFactor", &TConfig::ZoomFactor, &TConfig::SetZoomFactor);
    b.Prop("ThumbnailsFactor", &TConfig::ThumbnailsFactor, &TConfig::SetThumbnailsFactor);
    b.Prop("ThumbnailsBigFactor", &TConfig::ThumbnailsBigFactor, &TConfig::SetThumbnailsBigFactor);
    b.Prop("ThumbnailsOvwFactor", &TConfig::ThumbnailsOvwFactor, &TConfig::SetThumbnailsOvwFactor);
    b.Prop("BackupAutoDelayS", &TConfig::BackupAutoDelayS, &TConfig::SetBackupAutoDelayS);
    b.Prop("KioskReceiptWidth", &TConfig::KioskReceiptWidth, &TConfig::SetKioskReceiptWidth);
    b.Prop("KioskReceiptMargins", &TConfig::KioskReceiptMargins, &TConfig::SetKioskReceiptMargins);
    b.Prop("KioskReceiptCopyNumber", &TConfig::KioskReceiptCopyNumber, &TConfig::SetKioskReceiptCopyNumber);
    b.Prop("KioskTurnOverTimer", &TConfig::KioskTurnOverTimer, &TConfig::SetKioskTurnOverTimer);
    b.Prop("AutoHideKeyboard", &TConfig::AutoHideKeyboard, &TConfig::SetAutoHideKeyboard);
    b.Prop("TessarineCoeff", &TConfig::TessarineCoeff, &TConfig::SetTessarineCoeff);
    b.Prop("UpdateAppOnLoad", &TConfig::UpdateAppOnLoad, &TConfig::SetUpdateAppOnLoad);
    b.Prop("PopupHelpOpened", &TConfig::PopupHelpOpened, &TConfig::SetPopupHelpOpened);
    b.Prop("FacebookDisabled", &TConfig::FacebookDisabled, &TConfig::SetFacebookDisabled);
    b.Prop("LastNumCmdUsed", &TConfig::LastNumCmdUsed, &TConfig::SetLastNumCmdUsed);
    b.Prop("ScrambleKey", &TConfig::ScrambleKey, &TConfig::SetScrambleKey);
    b.Prop("TransferCredentialSalt", &TConfig::TransferCredentialSalt, &TConfig::SetTransferCredentialSalt);
    b.Prop("BluetoothMaxFileCount", &TConfig::BluetoothMaxFileCount, &TConfig::SetBluetoothMaxFileCount);
    b.Prop("BluetoothMaxFileSizeMB", &TConfig::BluetoothMaxFileSizeMB, &TConfig::SetBluetoothMaxFileSizeMB);
    b.Prop("BluetoothMaxTotalSizeMB", &TConfig::BluetoothMaxTotalSizeMB, &TConfig::SetBluetoothMaxTotalSizeMB);
    b.Prop("ZipperMaxTotalMB", &TConfig::ZipperMaxTotalMB, &TConfig::SetZipperMaxTotalMB);
    b.Prop("ZipperMaxEntryMB", &TConfig::ZipperMaxEntryMB, &TConfig::SetZipperMaxEntryMB);
    b.Prop("ZipperMaxRatio", &TConfig::ZipperMaxRatio, &TConfig::SetZipperMaxRatio);
    b.Prop("PictureMaxMegapixels", &TConfig::PictureMaxMegapixels, &TConfig::SetPictureMaxMegapixels);
    b.Prop("UpdatePublicKey", &TConfig::UpdatePublicKey, &TConfig::SetUpdatePublicKey);
    b.Prop("FacebookAppID", &TConfig::FacebookAppID, &TConfig::SetFacebookAppID);
    b.Prop("FacebookAppSecret", &TConfig::FacebookAppSecretForFile, &TConfig::SetFacebookAppSecretFromFile).Secret();
    b.Prop("FacebookGraphUrl", &TConfig::FacebookGraphUrl, &TConfig::SetFacebookGraphUrl);
    b.Prop("FacebookDialogUrl", &TConfig::FacebookDialogUrl, &TConfig::SetFacebookDialogUrl);
    b.Prop("DirectPrintStaffCode", &TConfig::DirectPrintStaffCodeForFile, &TConfig::SetDirectPrintStaffCodeFromFile)
        .Secret();
    b.Prop("WifiNetworkName", &TConfig::WifiNetworkName, &TConfig::SetWifiNetworkName);
    b.Prop("WifiNetworkPassword", &TConfig::WifiNetworkPasswordForFile, &TConfig::SetWifiNetworkPasswordFromFile)
        .Secret();
    b.Prop("AirPrintPrinterName", &TConfig::AirPrintPrinterName, &TConfig::SetAirPrintPrinterName);
    b.Prop("SupportServerProtocol", &TConfig::SupportServerProtocol, &TConfig::SetSupportServerProtocol);
    b.Prop("SupportServerAddress", &TConfig::SupportServerAddress, &TConfig::SetSupportServerAddress);
    b.Prop("SupportServerLogin", &TConfig::SupportServerLogin, &TConfig::SetSupportServerLogin);
    b.Prop("SupportServerPassword", &TConfig::SupportServerPasswordForFile, &TConfig::SetSupportServerPasswordFromFile)
        .Secret();
    b.Prop("TranslationServiceAccount", &TConfig::TranslationServiceAccount, &TConfig::SetTranslationServiceAccount);
    b.Prop("TranslationServiceMasterUrl", &TConfig::TranslationServiceMasterUrl,
           &TConfig::SetTranslationServiceMasterUrl);
    b.Prop("TranslationServiceSecondUrl", &TConfig::TranslationServiceSecondUrl,
           &TConfig::SetTranslationServiceSecondUrl);
}

namespace {

const QString kCfgFileName = QStringLiteral("Lumacraft.kvcfg");
const QString kLegacyFileName = QStringLiteral("Tolvane.exe.config");

std::unique_ptr<TConfig> gInstance;

void FileForm(TXMLSerializer& s)
{
    s.ClassRegister<TConfig>(QStringLiteral("Config"));
    s.ClassRegister<TConfig>(QStringLiteral("TConfig"), true);
}

// Read-only for the station: no write bit for its owner (the form a copied
// or shipped file has), or not writable by this account.
bool IsReadOnly(const QString& path)
{
    return !(QFile::permissions(path) & QFileDevice::WriteOwner) ||
           ::access(QFile::encodeName(path).constData(), W_OK) != 0;
}

// Blanks and control characters off both ends.
QString TrimLow(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

// The setting's text, or its "value" child's.
QString LegacySetting(const TXmlElement& settings, const QString& name)
{
    TXmlElement el = TXMLSerializer::FindNodeByName(settings, name);
    if (!el)
        return {};
    if (TXmlElement value = TXMLSerializer::FindNodeByTag(el, QStringLiteral("value")))
        el = value;
    return TrimLow(TXMLSerializer::GetNodeValue(el));
}

// A file that does not load is kept beside the new one, time-stamped, so
// that the shop's settings and sealed values in it can still be recovered.
void KeepDamagedFileAside(const QString& path)
{
    const QString stem =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 0; n < 100; ++n) {
        const QString aside = n == 0 ? stem : stem + QLatin1Char('-') + QString::number(n);
        const QByteArray from = QFile::encodeName(path);
        const QByteArray to = QFile::encodeName(aside);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            LogError(QStringLiteral("TConfig.Load: damaged configuration file kept as ") + aside);
            return;
        }
        if (errno != EEXIST) {
            LogError(QStringLiteral("TConfig.Load: the damaged configuration file cannot be kept as %1: %2")
                         .arg(aside, QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
    }
    LogError(QStringLiteral("TConfig.Load: no free name to keep the damaged configuration file ") + path);
}

} // namespace

TConfig::TEnvironment TConfig::TEnvironment::Process()
{
    TEnvironment env;
    if (QCoreApplication::instance())
        env.args = QCoreApplication::arguments().mid(1);
    env.programFolder = TFileTools::AppExePath();
    env.programPath = QDir(env.programFolder).filePath(TFileTools::AppExeName());
    // The legacy client's fixed install folder, as it lies on this system.
    env.legacyFixedPath = QStringLiteral("/opt/Tolvane/Tolvane.exe.config");
    return env;
}

TConfig::TConfig(TEnvironment env) : fEnv(std::move(env))
{
    fServerUrl = DefaultServerUrl();
    fLanguage = QStringLiteral("?") + TAppTools::getDeviceLanguage();
    fDirty = true;
    try {
        GetLaunchMode();
        if (fFilePath.isEmpty())
            InitFilePath();
        Load();
        Save();
        if (fEnv.registerFileTypes)
            RegisterKZTfilesExt();
    } catch (const std::exception& e) {
        fIOerrorMsg = TLogFile::exceptionToString(e, TKVLogDest::MsgBox, false);
    }
    ApplyProcessSettings();
}

TConfig::~TConfig()
{
    KZTalreadyRunningEnd();
}

TConfig& TConfig::Instance()
{
    if (!gInstance)
        gInstance = std::make_unique<TConfig>(TEnvironment::Process());
    return *gInstance;
}

void TConfig::InstanceFree()
{
    gInstance.reset();
}

QString TConfig::DefaultServerUrl()
{
    return QStringLiteral("https://lab.lumacraft.example/");
}

// ----------------------------------------------------------------- setters

// A value that is no number (a file saying "NAN" or "INF") is refused: the key
// keeps what it holds, so a file's value is as good as missing.
void TConfig::SetClamped(float& field, float value, float low, float high)
{
    if (!std::isfinite(value) || field == value)
        return;
    field = std::clamp(value, low, high);
    fDirty = true;
}

TConfigInfo::TZipperLimits TConfig::GetZipperLimits()
{
    const auto mb = [](qint32 v, qint32 fallback) { return qint64(v > 0 ? v : fallback) << 20; };
    return {mb(fZipperMaxTotalMB, kZipperMaxTotalMB), mb(fZipperMaxEntryMB, kZipperMaxEntryMB),
            fZipperMaxRatio > 0 ? fZipperMaxRatio : kZipperMaxRatio};
}

void TConfig::SetPopupHelpOpened(const QString& v)
{
    fPopupHelpOpenedList = v.isEmpty() ? QStringList() : v.split(QLatin1Char(';'));
}

void TConfig::popupHelpOpenedListAdd(const QString& name)
{
    fPopupHelpOpenedList << name;
    fDirty = true;
}

void TConfig::SetScrambleKey(const QString& v)
{
    SetKey(fScrambleKey, v);
    ApplyProcessSettings();
}

void TConfig::SetTransferCredentialSalt(const QString& v)
{
    SetKey(fTransferCredentialSalt, v);
    ApplyProcessSettings();
}

void TConfig::ApplyProcessSettings() const
{
    TAppTools::SetScrambleKey(fScrambleKey.toUtf8());
    TNetTransfer::SetCredentialSalt(fTransferCredentialSalt.isEmpty() ? TNetTransfer::DefaultCredentialSalt()
                                                                      : fTransferCredentialSalt);
    if (fOnProcessSettingsApplied)
        fOnProcessSettingsApplied(*this);
}

void TConfig::SetSecret(TSecret& secret, const QString& value)
{
    if (secret.plain == value && secret.unopened.isEmpty())
        return;
    secret.plain = value;
    secret.unopened.clear();
    fDirty = true;
}

QString TConfig::SecretForFile(const TSecret& secret) const
{
    if (!secret.unopened.isEmpty())
        return secret.unopened;
    return TConfigSecrets(KeyFilePath()).Seal(secret.plain);
}

// A plain value (an older file, or an edited one) is taken and sealed at the
// next save; a sealed one this installation cannot open is kept as it is, so
// a key file put right again still opens it.
void TConfig::SecretFromFile(TSecret& secret, const QString& text)
{
    secret.unopened.clear();
    fDirty = true;
    if (!TConfigSecrets::IsSealed(text)) {
        secret.plain = text;
        if (!text.isEmpty())
            fSecretNeedsSealing = true;
        return;
    }
    try {
        secret.plain = TConfigSecrets(KeyFilePath()).Unseal(text);
    } catch (const EConfigSecret& e) {
        LogError(QStringLiteral("TConfig.Load: a protected value cannot be opened"), e);
        secret.plain.clear();
        secret.unopened = text;
        if (fSecretError.isEmpty())
            fSecretError = e.Message();
    }
}

QString TConfig::KeyFilePath() const
{
    if (fFilePath.isEmpty())
        return {};
    return QFileInfo(fFilePath).absoluteDir().filePath(TConfigSecrets::KeyFileName());
}

// --------------------------------------------------------------- the file

void TConfig::InitFilePath()
{
    fFilePath.clear();
    fAllFilesNearCfgFile = false;
    QString userFile;
    try {
        userFile = QDir(TFileTools::AppUserDataPathLow()).filePath(kCfgFileName);
        const QString programFile = QDir(fEnv.programFolder).filePath(kCfgFileName);
        if (QFileInfo(programFile).isFile()) {
            if (!IsReadOnly(programFile)) {
                fFilePath = programFile;
                fAllFilesNearCfgFile = true;
                return;
            }
            if (!QFileInfo::exists(userFile)) {
                if (!QFile::copy(programFile, userFile))
                    throw Exception(QStringLiteral("cannot copy %1 to %2").arg(programFile, userFile));
                QFile::setPermissions(userFile, QFile::permissions(userFile) | QFileDevice::WriteOwner);
            }
            fFilePath = userFile;
            return;
        }
        if (GetLaunchMode() == Normal) {
            for (const QString& legacy : {QDir(fEnv.programFolder).filePath(kLegacyFileName),
                                          QDir::cleanPath(fEnv.legacyFixedPath)}) {
                if (legacy.isEmpty() || !QFileInfo(legacy).isFile())
                    continue;
                fFilePath = programFile; // the imported secrets seal under the key beside it
                fAllFilesNearCfgFile = true;
                LoadDotNetCfg(legacy);
                return;
            }
        }
        fFilePath = userFile;
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TConfig.InitFilePath"), e);
        fFilePath = userFile;
        fAllFilesNearCfgFile = false;
    }
}

void TConfig::Load()
{
    if (fFilePath.isEmpty())
        return;
    LogDebug(QStringLiteral("TConfig.Load: path=") + fFilePath);
    if (!QFileInfo(fFilePath).isFile()) {
        fDirty = true;
        return;
    }
    fSecretNeedsSealing = false;
    fSecretError.clear();
    TXMLSerializer s;
    FileForm(s);
    s.LoadFromFile(fFilePath);
    try {
        s.LoadObject(*this);
    } catch (const std::exception&) {
        KeepDamagedFileAside(fFilePath);
        // The file at its place again, so the next start chooses the same one.
        fDirty = true;
        try {
            Save();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TConfig.Load: the configuration cannot be written again"), e);
        }
        throw;
    }
    fDirty = fSecretNeedsSealing;
    if (!fSecretError.isEmpty() && fIOerrorMsg.isEmpty())
        fIOerrorMsg = fSecretError;
}

void TConfig::Save()
{
    if (!fDirty || fFilePath.isEmpty())
        return;
    LogDebug(QStringLiteral("TConfig.Save: path=") + fFilePath);
    TFileTools::MakeDirRec(QFileInfo(fFilePath).absolutePath());
    XmlForceSave(*this, fFilePath, {.setup = FileForm});
    fDirty = false;
}

void TConfig::LoadDotNetCfg(const QString& path)
{
    LogDebug(QStringLiteral("TConfig.LoadDotNetCfg: path=") + path);
    TXMLSerializer s;
    s.LoadFromFile(path);
    s.LoadXmlData();
    const TXmlElement endpoint = s.FindNodeByTagPath(
        nullptr, {QStringLiteral("system.serviceModel"), QStringLiteral("client"), QStringLiteral("endpoint")});
    if (endpoint && endpoint->hasAttribute(QStringLiteral("address"))) {
        QString address = endpoint->getAttribute(QStringLiteral("address"));
        if (address.contains(QLatin1String("WVXLabService.svc")))
            address = TrimLow(address.remove(QStringLiteral("WVXLabService.svc")));
        SetServerUrl(address);
    }
    const TXmlElement settings =
        s.FindNodeByTagPath(nullptr, {QStringLiteral("applicationSettings"), QStringLiteral("Tolvane.Properties.Settings")});
    if (settings) {
        if (TXMLSerializer::FindNodeByName(settings, QStringLiteral("LOGIN")))
            SetLogin(LegacySetting(settings, QStringLiteral("LOGIN")));
        if (TXMLSerializer::FindNodeByName(settings, QStringLiteral("PASSWORD")))
            SetPassword(LegacySetting(settings, QStringLiteral("PASSWORD")));
    }
    fDirty = true;
}

void TConfig::NoteIOerror(const std::exception& e)
{
    if (fIOerrorMsg.isEmpty())
        fIOerrorMsg = TLogFile::exceptionToString(e, TKVLogDest::MsgBox, false);
}
