#include "shell/companion/self_update.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "shell/companion/process_start.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <chrono>
#include <sodium.h>
#include <thread>

namespace {

const QString kManifestName = QString::fromLatin1(TSelfUpdate::kManifest);
const QString kSignatureName = QString::fromLatin1(TSelfUpdate::kSignature);
// The installed program's own configuration and logs stay as they are.
const QStringList kNotCopied{QStringLiteral("Lumacraft.kvcfg"), QStringLiteral("Logs")};

[[noreturn]] void refuse(const QString& why)
{
    throw EUpdateRefused(QStringLiteral("The update is refused: ") + why);
}

void sodiumReady()
{
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("libsodium cannot be initialised"));
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString sha256Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return QString::fromLatin1(h.result().toHex());
}

// A manifest path names a file inside the package and nothing else.
bool plainRelative(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QChar(0)))
        return false;
    for (const QString& level : path.split(QLatin1Char('/')))
        if (level.isEmpty() || level == u"." || level == u"..")
            return false;
    return true;
}

// Every file of the package folder by its relative path; a link or anything
// but plain files and folders refuses the package.
QStringList packageFiles(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = root.relativeFilePath(info.filePath());
        // What the copy leaves out is no part of the package.
        if (kNotCopied.contains(rel.section(QLatin1Char('/'), 0, 0), Qt::CaseInsensitive))
            continue;
        if (info.isSymLink())
            refuse(QStringLiteral("the package holds a link: ") + rel);
        if (info.isDir())
            continue;
        if (!info.isFile())
            refuse(QStringLiteral("the package holds something that is no file: ") + rel);
        if (rel != kManifestName && rel != kSignatureName)
            out << rel;
    }
    out.sort();
    return out;
}

QByteArray publicKeyOf(const QString& hex)
{
    if (hex.trimmed().isEmpty())
        refuse(QStringLiteral("no update signing key is configured (UpdatePublicKey)"));
    const QString clean = hex.trimmed();
    bool hexOnly = clean.size() == 2 * int(crypto_sign_PUBLICKEYBYTES);
    for (QChar c : clean)
        hexOnly = hexOnly && QStringLiteral("0123456789abcdefABCDEF").contains(c);
    if (!hexOnly)
        refuse(QStringLiteral("the configured UpdatePublicKey is not an Ed25519 public key in hexadecimal"));
    return QByteArray::fromHex(clean.toLatin1());
}

} // namespace

void TSelfUpdate::VerifyPackage(const QString& folder, const QString& publicKeyHex)
{
    const QByteArray key = publicKeyOf(publicKeyHex);
    sodiumReady();
    const QDir dir(folder);
    const QByteArray manifest = readWhole(dir.filePath(kManifestName));
    const QByteArray signature = readWhole(dir.filePath(kSignatureName));
    if (manifest.isEmpty() || signature.isEmpty())
        refuse(QStringLiteral("the package in %1 is not signed").arg(folder));
    if (signature.size() != int(crypto_sign_BYTES)
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(manifest.constData()),
                                       quint64(manifest.size()),
                                       reinterpret_cast<const unsigned char*>(key.constData()))
               != 0)
        refuse(QStringLiteral("the signature of the package in %1 does not match its key").arg(folder));

    QHash<QString, QString> listed;
    for (const QByteArray& line : manifest.split('\n')) {
        if (line.isEmpty())
            continue;
        const int blank = line.indexOf(' ');
        const QString digest = QString::fromLatin1(line.left(blank));
        const QString path = QString::fromUtf8(line.mid(blank + 1));
        if (blank != 64 || !plainRelative(path) || listed.contains(path))
            refuse(QStringLiteral("the package's manifest has a bad line: ") + QString::fromUtf8(line));
        listed.insert(path, digest.toLower());
    }
    const QStringList files = packageFiles(folder);
    for (const QString& rel : files) {
        const auto it = listed.constFind(rel);
        if (it == listed.constEnd())
            refuse(QStringLiteral("the package holds a file that was not signed: ") + rel);
        if (sha256Of(dir.filePath(rel)) != *it)
            refuse(QStringLiteral("the package is damaged: ") + rel);
    }
    if (files.size() != listed.size())
        for (auto it = listed.constBegin(); it != listed.constEnd(); ++it)
            if (!files.contains(it.key()))
                refuse(QStringLiteral("the package is incomplete: ") + it.key());
}

void TSelfUpdate::SignPackage(const QString& folder, const QByteArray& secretKey)
{
    if (secretKey.size() != int(crypto_sign_SECRETKEYBYTES))
        throw EArgumentException(QStringLiteral("SignPackage: not an Ed25519 secret key"));
    sodiumReady();
    const QDir dir(folder);
    QFile::remove(dir.filePath(kManifestName));
    QFile::remove(dir.filePath(kSignatureName));
    QByteArray manifest;
    for (const QString& rel : packageFiles(folder))
        manifest += sha256Of(dir.filePath(rel)).toLatin1() + ' ' + rel.toUtf8() + '\n';
    QByteArray signature(int(crypto_sign_BYTES), '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()), quint64(manifest.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    TFileTools::StreamSaveToFile(manifest, dir.filePath(kManifestName));
    TFileTools::StreamSaveToFile(signature, dir.filePath(kSignatureName));
}

TSelfUpdate::TSelfUpdate(TConfig& cfg)
    : fCfg(cfg), fStart([](const QString& program, const QStringList& args) { StartProcess(program, args); }),
      fPause([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }),
      fCopy([](const QString& from, const QString& to, const QStringList& exclude) {
          TFileTools::CopyDirFilesRec(from, to, exclude, true);
      })
{
}

QString TSelfUpdate::programName() const
{
    return QFileInfo(fCfg.ProgramPath()).fileName();
}

QString TSelfUpdate::GetFolderUpdatePathWithOs()
{
    return fCfg.GetFolderUpdateInstallPathWithOS();
}

TUpdateType TSelfUpdate::GetUpdateType()
{
    const QString path = QDir(fCfg.CalcTempPath()).filePath(QStringLiteral("updateMode"));
    try {
        if (!QFileInfo::exists(path))
            return ut_noop;
        const QString text = TAppTools::LoadStringFromFile(path);
        if (text.startsWith(u"start"))
            return ut_start;
        if (text.startsWith(u"auto"))
            return ut_auto;
        if (text.startsWith(u"stop"))
            return ut_stop;
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TMainNavi.GetUpdateType"), ex);
    }
    return ut_noop;
}

bool TSelfUpdate::IsUpdateAvailable()
{
    try {
        const QString file = QDir(GetFolderUpdatePathWithOs()).filePath(programName());
        if (!QFileInfo(file).isFile())
            return false;
        return TAppTools::VersionCompare(TAppTools::GetAppVersionStr(file), TAppTools::GetAppVersionStr()) > 0;
    } catch (const std::exception&) {
        return false;
    }
}

void TSelfUpdate::PurgeUpdateFolder()
{
    try {
        const QString folder = fCfg.GetUpdateInstallPathRoot();
        if (!QFileInfo(folder).isDir() || GetUpdateType() == ut_noop)
            return;
        LogDebug(QStringLiteral("TMainNavi.PurgeUpdateFolder"));
        TFileTools::DeleteDirFilesRec(folder);
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TMainNavi.PurgeUpdateFolder"), ex);
    }
}

bool TSelfUpdate::UpdateVerifies()
{
    try {
        VerifyPackage(GetFolderUpdatePathWithOs(), fCfg.UpdatePublicKey());
        return true;
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TMainNavi.LaunchUpdate"), ex);
        return false;
    }
}

bool TSelfUpdate::LaunchUpdate()
{
    if (fUpdateLaunched)
        return false;
    const QString program = QDir(GetFolderUpdatePathWithOs()).filePath(programName());
    QStringList args{QStringLiteral("update=") + fCfg.ProgramFolder()};
    if (fCfg.AllFilesNearCfgFile())
        args << QStringLiteral("cfg=") + fCfg.FilePath();
    LogDebugFmt(QStringLiteral("TMainNavi.LaunchUpdate: %s"), {(QStringList{program} + args).join(QLatin1Char(' '))});
    if (!UpdateVerifies())
        return false;
    fStart(program, args);
    fUpdateLaunched = true;
    return true;
}

void TSelfUpdate::DoUpdate()
{
    const QString from = fCfg.ProgramFolder();
    const QString to = fCfg.UpdatePath();
    LogInfo(QStringLiteral("TMainNavi.DoUpdate: START: update from ") + from + QStringLiteral(" to ") + to);
    // The copy replaces the installed program: only what the key signed.
    VerifyPackage(from, fCfg.UpdatePublicKey());
    const int killed = TAppTools::KillProcess(QStringLiteral("ZUVezirovi.exe"));
    if (killed > 0)
        LogInfoFmt(QStringLiteral("TMainNavi.DoUpdate: ZUVezirovi killed(%d)"), {killed});
    const QStringList exclude = kNotCopied + QStringList{kManifestName, kSignatureName};
    for (int failures = 0;; ++failures) {
        try {
            fCopy(from, to, exclude);
            break;
        } catch (const EInOutError& ex) {
            LogErrorFmt(QStringLiteral("TFileTools.CopyDirFilesRec(%d)"), {failures}, ex);
            if (failures + 1 >= kCopyAttempts)
                throw;
            fPause(500);
        }
    }
    LogInfo(QStringLiteral("TMainNavi.DoUpdate: END: run of ") + to);
    fStart(QDir(to).filePath(programName()), {});
}
