/*
 * Signs, checks and installs update packages. A package is a folder with a manifest, which holds a
 * version line and then a SHA-256 digest and relative path per file, and a detached Ed25519
 * signature over the manifest's exact bytes. LaunchUpdate verifies the package where it lies, then
 * starts its program or leaves a request for the system's installer. DoUpdate copies the package
 * to a private folder, verifies that copy and installs from it, while InstallVerified replaces
 * files one by one through renames. Failed checks throw, and UpdateVerifies turns that into a
 * logged false.
 */
#include "shell/companion/self_update.h"

#include "catalog/config/config.h"
#include "catalog/config/private_folder.h"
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
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kManifestName = QString::fromLatin1(TSelfUpdate::kManifest);
const QString kSignatureName = QString::fromLatin1(TSelfUpdate::kSignature);
// The installed program's own configuration and logs stay as they are.
const QStringList kNotCopied{QStringLiteral("Lumacraft.kvcfg"), QStringLiteral("Logs")};

[[noreturn]] void refuse(const QString& why)
{
    throw EUpdateRefused(QStringLiteral("The update is refused: ") + why);
}

// sodium_init may be called repeatedly and answers 1 when the library is already set up, so only a
// negative result is an error.
void sodiumReady()
{
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("libsodium cannot be initialised"));
}

// Opened only when it is a regular file of its own (no link, FIFO or
// device, which could hang the check or stand for something else); -1
// otherwise. Without O_NONBLOCK the open of a FIFO waits for a writer.
int openRegular(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // The type is asked of the open descriptor, so the answer holds for the very file that will be
    // read, even if the path is changed meanwhile. F_SETFL with 0 then takes O_NONBLOCK away
    // again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Feeds the whole file to `take`; false when it is no regular file or a
// read fails.
template <class F>
bool readRegular(const QString& path, F take)
{
    const int fd = openRegular(path);
    if (fd < 0)
        return false;
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        // Zero is the end of the file and leaves `ok` true; a negative count has already cleared
        // it.
        if (n <= 0)
            break;
        // `take` can end the reading by answering false, which counts as a failure. readSmall uses
        // this for its size limit and copyPackage for a failed write.
        if (!take(buf, qsizetype(n))) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

// A manifest or signature: small, so a huge file is refused rather than read.
constexpr qsizetype kMaxManifestBytes = 16 * 1024 * 1024;

// `regular` tells an empty file from a refused one, since both give empty bytes. The size is
// tested after each chunk, so a file of exactly 16 MB passes and one byte more ends the reading.
QByteArray readSmall(const QString& path, bool& regular)
{
    QByteArray out;
    regular = readRegular(path, [&](const char* data, qsizetype n) {
        out.append(data, n);
        return out.size() <= kMaxManifestBytes;
    });
    return regular ? out : QByteArray();
}

// A file that cannot be read gives an empty string, which never equals a 64-character digest, so
// VerifyPackage reports that file as damaged.
QString sha256Of(const QString& path)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!readRegular(path, [&](const char* data, qsizetype n) {
            h.addData(QByteArrayView(data, n));
            return true;
        }))
        return {};
    return QString::fromLatin1(h.result().toHex());
}

// A manifest path names a file inside the package and nothing else.
bool plainRelative(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QChar(0)))
        return false;
    // split keeps empty parts, so "a//b" and "a/" fail on an empty level just as "a/../b" fails on
    // "..". A name like "..a" is an ordinary one and passes.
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
    // Hidden entries are listed so that each file present is compared with the manifest. The
    // System filter adds FIFOs, devices and broken links, which the loop then refuses.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(folder);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = root.relativeFilePath(info.filePath());
        // Links must be tested first, because isDir and isFile follow a link and describe its
        // target.
        if (info.isSymLink())
            refuse(QStringLiteral("the package holds a link: ") + rel);
        if (info.isDir())
            continue;
        if (!info.isFile())
            refuse(QStringLiteral("the package holds something that is no file: ") + rel);
        // The manifest cannot hold its own digest or that of the signature made from it. Only the
        // two at the top level are left out; "sub/" in front of the same name makes it an ordinary
        // file.
        if (rel != kManifestName && rel != kSignatureName)
            out << rel;
    }
    // The file system lists entries in no fixed order; sorting gives the same manifest for the
    // same tree.
    out.sort();
    return out;
}

// The package as it is now, copied file by file (regular files only, no
// links) into `to`, where it is checked and installed from.
void copyPackage(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir root(from);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString rel = root.relativeFilePath(info.filePath());
        const QString target = QDir(to).filePath(rel);
        if (info.isSymLink())
            refuse(QStringLiteral("the package holds a link: ") + rel);
        if (info.isDir()) {
            TFileTools::MakeDirRec(target);
            continue;
        }
        // Made for each file as well, so that a file does not depend on its folder having been
        // visited earlier.
        TFileTools::MakeDirRec(QFileInfo(target).absolutePath());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(target, out.errorString()));
        // Separates the two ways readRegular can fail: this turns false only when a write falls
        // short, so if it is still true the source itself could not be read as a regular file.
        bool written = true;
        if (!readRegular(info.filePath(), [&](const char* data, qsizetype n) { return written = out.write(data, n) == n; }))
            refuse(written ? QStringLiteral("the package holds something that is no file: ") + rel
                           : QStringLiteral("the package cannot be copied: %1: %2").arg(rel, out.errorString()));
        out.close();
        // The program stays executable; nobody else may change the copy.
        out.setPermissions(info.permissions() & ~(QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }
}

QByteArray keyOfHex(const QString& hex)
{
    const QString clean = hex.trimmed();
    bool hexOnly = clean.size() == 2 * int(crypto_sign_PUBLICKEYBYTES);
    // Each character is tested because QByteArray::fromHex skips what is no hexadecimal digit
    // instead of failing. Together with the length this means 64 digits for a 32-byte key.
    for (QChar c : clean)
        hexOnly = hexOnly && QStringLiteral("0123456789abcdefABCDEF").contains(c);
    return hexOnly ? QByteArray::fromHex(clean.toLatin1()) : QByteArray();
}

// The keys a package may be signed with: the publisher's, built in, and the
// one the configuration adds. A setting never takes the built-in key's
// place, and an empty or unusable one adds nothing.
QList<QByteArray> signingKeys(const QString& configuredHex)
{
    QList<QByteArray> keys;
    for (const char* builtIn : TSelfUpdate::kBuiltInKeys)
        keys << keyOfHex(QString::fromLatin1(builtIn));
    if (!configuredHex.trimmed().isEmpty()) {
        const QByteArray added = keyOfHex(configuredHex);
        if (added.isEmpty())
            LogError(QStringLiteral("TSelfUpdate: the configured UpdatePublicKey is not an Ed25519 public key in "
                                    "hexadecimal; only the built-in key is used"));
        else
            keys << added;
    }
    return keys;
}

bool signedByOneOf(const QByteArray& manifest, const QByteArray& signature, const QList<QByteArray>& keys)
{
    // crypto_sign_verify_detached takes no signature length and reads a fixed 64 bytes, so the
    // size has to be settled before the call.
    if (signature.size() != int(crypto_sign_BYTES))
        return false;
    // One matching key is enough. keyOfHex answers an empty array for unusable text, and the size
    // test passes over such an entry, since the verification would read 32 bytes from it.
    for (const QByteArray& key : keys)
        if (key.size() == int(crypto_sign_PUBLICKEYBYTES)
            && crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                           reinterpret_cast<const unsigned char*>(manifest.constData()),
                                           quint64(manifest.size()),
                                           reinterpret_cast<const unsigned char*>(key.constData()))
                   == 0)
            return true;
    return false;
}

// "a.b.c.d", four numbers.
bool isVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        if (p.isEmpty() || p.size() > 9 || p.toUInt(&ok) > 999999999u || !ok)
            return false;
    }
    return true;
}

const QByteArray kVersionLine = "version ";

} // namespace

// The order matters: no manifest line is interpreted before the signature over the whole manifest
// holds. After that each file on disk must be listed with its digest, and each listed path must be
// on disk. Answers the manifest's version; every failed check throws.
QString TSelfUpdate::VerifyPackage(const QString& folder, const QString& addedKeyHex)
{
    sodiumReady();
    const QList<QByteArray> keys = signingKeys(addedKeyHex);
    const QDir dir(folder);
    // Not there at all is "not signed"; there but no regular file (a FIFO,
    // a device, a link) is refused without opening it for reading.
    const auto readPart = [&](const char* name, const char* what) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        bool regular = false;
        const QByteArray bytes = readSmall(path, regular);
        const QFileInfo info(path);
        // exists() follows a link and is false for a broken one, hence the separate isSymLink. A
        // part that is absent altogether comes back as empty bytes and is reported as not signed.
        if (!regular && (info.exists() || info.isSymLink()))
            refuse(QStringLiteral("the %1 of the package in %2 is no regular file (of 16 MB at most)")
                       .arg(QLatin1String(what), folder));
        return bytes;
    };
    const QByteArray manifest = readPart(kManifest, "manifest");
    const QByteArray signature = readPart(kSignature, "signature");
    if (manifest.isEmpty() || signature.isEmpty())
        refuse(QStringLiteral("the package in %1 is not signed").arg(folder));
    if (!signedByOneOf(manifest, signature, keys))
        refuse(QStringLiteral("the signature of the package in %1 does not match its key").arg(folder));

    QList<QByteArray> lines = manifest.split('\n');
    if (lines.isEmpty() || !lines.first().startsWith(kVersionLine)
        || !isVersion(QString::fromLatin1(lines.first().mid(kVersionLine.size()))))
        refuse(QStringLiteral("the package's manifest does not name its version"));
    const QString version = QString::fromLatin1(lines.takeFirst().mid(kVersionLine.size()));
    QHash<QString, QString> listed;
    for (const QByteArray& line : lines) {
        // SignPackage ends each line with a break, so split leaves an empty element after the last
        // one.
        if (line.isEmpty())
            continue;
        // A SHA-256 digest in hexadecimal has 64 characters, so the first blank must stand at
        // index 64; a line without a blank gives -1 and is refused as well. Later blanks belong to
        // the path, so "my file.txt" stays whole.
        const int blank = line.indexOf(' ');
        const QString digest = QString::fromLatin1(line.left(blank));
        const QString path = QString::fromUtf8(line.mid(blank + 1));
        if (blank != 64 || !plainRelative(path) || listed.contains(path))
            refuse(QStringLiteral("the package's manifest has a bad line: ") + QString::fromUtf8(line));
        // sha256Of produces lower-case digits, so a digest listed in capitals is lowered before
        // the two are compared as text.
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
    // By now each file on disk is known to be listed, and neither side repeats a path. Equal
    // counts therefore mean equal sets: with three files and four listed paths, one listed file is
    // missing, and the loop names it.
    if (files.size() != listed.size())
        for (auto it = listed.constBegin(); it != listed.constEnd(); ++it)
            if (!files.contains(it.key()))
                refuse(QStringLiteral("the package is incomplete: ") + it.key());
    return version;
}

// The counterpart of VerifyPackage: writes a version line, then digest, blank and path for each
// file, each ended by LF, and signs exactly those bytes. Any later change to a file, or to the
// manifest, calls for signing again.
void TSelfUpdate::SignPackage(const QString& folder, const QByteArray& secretKey, const QString& version)
{
    if (secretKey.size() != int(crypto_sign_SECRETKEYBYTES))
        throw EArgumentException(QStringLiteral("SignPackage: not an Ed25519 secret key"));
    if (!isVersion(version))
        throw EArgumentException(QStringLiteral("SignPackage: not a version: ") + version);
    sodiumReady();
    const QDir dir(folder);
    // The old pair goes first, so a failure further down leaves a package without a signature
    // instead of one with an outdated signature.
    QFile::remove(dir.filePath(kManifestName));
    QFile::remove(dir.filePath(kSignatureName));
    QByteArray manifest = kVersionLine + version.toLatin1() + '\n';
    for (const QString& rel : packageFiles(folder)) {
        // The installer never copies them: a package holding them is a mistake.
        if (kNotCopied.contains(rel.section(QLatin1Char('/'), 0, 0), Qt::CaseInsensitive))
            throw EArgumentException(QStringLiteral("SignPackage: the installed station's own file in the package: ") + rel);
        manifest += sha256Of(dir.filePath(rel)).toLatin1() + ' ' + rel.toUtf8() + '\n';
    }
    // crypto_sign_detached writes 64 bytes through the pointer, so the buffer needs its full size
    // beforehand.
    QByteArray signature(int(crypto_sign_BYTES), '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()), quint64(manifest.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    TFileTools::StreamSaveToFile(manifest, dir.filePath(kManifestName));
    TFileTools::StreamSaveToFile(signature, dir.filePath(kSignatureName));
}

// Starting a program, waiting between attempts, copying into the installation and testing for
// write access go through these four callables, so LaunchUpdate and DoUpdate hold only the
// decisions.
TSelfUpdate::TSelfUpdate(TConfig& cfg)
    : fCfg(cfg), fStart([](const QString& program, const QStringList& args) { StartProcess(program, args); }),
      fPause([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }),
      fCopy([](const QString& from, const QString& to, const QStringList& exclude) {
          TFileTools::CopyDirFilesRec(from, to, exclude, true);
      }),
      fWritable([](const QString& folder) {
          // Refused, not missing: a folder that is not there is no installation of root's.
          return ::access(QFile::encodeName(folder).constData(), W_OK) == 0
                 || (errno != EACCES && errno != EPERM && errno != EROFS);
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

// Reads the mode from the file "updateMode" in the temporary folder. Only the beginning of the
// text counts, and its case must match: "start" followed by a line break gives ut_start, "Start"
// gives ut_noop. A missing file or an error while reading also gives ut_noop.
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
        // Strictly newer: a package program of the running version answers false. Only the two
        // program versions are compared here; the signature is left to UpdateVerifies.
        return TAppTools::VersionCompare(TAppTools::GetAppVersionStr(file), TAppTools::GetAppVersionStr()) > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Empties the update root only while the mode file names a mode, so with ut_noop a package lying
// there is kept. Errors are logged and do not reach the caller.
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

// The signed version must be the program's own and newer than what runs: an
// older package, signed once, is never installed again.
bool TSelfUpdate::UpdateVerifies()
{
    try {
        const QString folder = GetFolderUpdatePathWithOs();
        const QString version = VerifyPackage(folder, fCfg.UpdatePublicKey());
        // A correctly signed manifest could still name another version than its program carries.
        // The comparison with the running version means something only once the two agree.
        requireProgramVersion(folder, version);
        const QString running = TAppTools::GetAppVersionStr();
        if (TAppTools::VersionCompare(version, running) <= 0)
            refuse(QStringLiteral("the package's version %1 is not newer than the running %2").arg(version, running));
        return true;
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TMainNavi.LaunchUpdate"), ex);
        return false;
    }
}

void TSelfUpdate::requireProgramVersion(const QString& folder, const QString& version) const
{
    requireVersionOf(folder, programName(), version);
}

void TSelfUpdate::requireVersionOf(const QString& folder, const QString& program, const QString& version)
{
    QString own;
    try {
        own = TAppTools::GetAppVersionStr(QDir(folder).filePath(program));
    } catch (const std::exception&) {
        refuse(QStringLiteral("the package's program has no version"));
    }
    if (own != version)
        refuse(QStringLiteral("the package's program is version %1, its manifest names %2").arg(own, version));
}

// The copy replaces the installed program: only what the key signed, and
// never an older version than the one installed (a damaged installation
// whose version cannot be read is replaced).
QString TSelfUpdate::VerifyForInstall(const QString& from, const QString& to, const QString& program,
                                      const QString& addedKeyHex)
{
    const QString version = VerifyPackage(from, addedKeyHex);
    requireVersionOf(from, program, version);
    QString installed;
    try {
        installed = TAppTools::GetAppVersionStr(QDir(to).filePath(program));
    } catch (const std::exception& ex) {
        LogWarn(QStringLiteral("TMainNavi.DoUpdate: the installed version cannot be read"), ex);
    }
    // An equal version passes, so an interrupted installation can be repeated with the same
    // package. `installed` stays empty when its version could not be read, and the comparison is
    // then skipped.
    if (!installed.isEmpty() && TAppTools::VersionCompare(version, installed) < 0)
        refuse(QStringLiteral("the package's version %1 is older than the installed %2").arg(version, installed));
    return version;
}

// Files are replaced one after another, and an error throws without undoing earlier replacements.
// The target can then hold files of both versions until the call is repeated and completes.
QString TSelfUpdate::InstallVerified(const QString& from, const QString& to, const QString& program,
                                     const QString& addedKeyHex)
{
    const QString version = VerifyForInstall(from, to, program, addedKeyHex);
    const QDir source(from);
    const QDir target(to);
    for (const QString& rel : packageFiles(from)) {
        // The first level of the path decides, whatever its case: "logs/a.txt" is skipped,
        // "data/Logs/a.txt" is copied.
        if (kNotCopied.contains(rel.section(QLatin1Char('/'), 0, 0), Qt::CaseInsensitive))
            continue;
        const QString dest = target.filePath(rel);
        const QString folder = QFileInfo(dest).absolutePath();
        if (!QDir().mkpath(folder))
            throw EInOutError(QStringLiteral("Cannot make folder \"%1\"").arg(folder));
        // Beside its place, then renamed over it: a running program keeps
        // its old file, and no half-copied program is ever started.
        const QString temp = dest + QStringLiteral(".lumacraft-new");
        // QFile::copy does not overwrite, so a temporary file left by an interrupted run would
        // make the copy fail.
        QFile::remove(temp);
        if (!QFile::copy(source.filePath(rel), temp))
            throw EInOutError(QStringLiteral("Cannot write file \"%1\"").arg(temp));
        const QByteArray native = QFile::encodeName(temp);
        // The mode is set before the rename, so the file appears under its final name already
        // executable. Both names lie in the same folder, which lets rename replace the old file in
        // one step.
        if (::chmod(native.constData(), 0755) != 0 || ::rename(native.constData(), QFile::encodeName(dest).constData()) != 0) {
            // Turned into text at once, because removing the temporary file may change errno.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(temp);
            throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(dest, why));
        }
    }
    LogInfo(QStringLiteral("TSelfUpdate.InstallVerified: version %1 installed in %2").arg(version, to));
    return version;
}

// True only when this call started the new program. False stands for a repeated call, a refused
// package or a hand-over to the system's installer. The hand-over sets fUpdateLaunched too, so the
// request is written once; a refusal leaves it clear, and a later call checks again.
bool TSelfUpdate::LaunchUpdate()
{
    if (fUpdateLaunched)
        return false;
    const QString program = QDir(GetFolderUpdatePathWithOs()).filePath(programName());
    // Each argument is one list element, so a folder name with blanks needs no quoting. The joined
    // form below serves only the log.
    QStringList args{QStringLiteral("update=") + fCfg.ProgramFolder()};
    if (fCfg.AllFilesNearCfgFile())
        args << QStringLiteral("cfg=") + fCfg.FilePath();
    LogDebugFmt(QStringLiteral("TMainNavi.LaunchUpdate: %s"), {(QStringList{program} + args).join(QLatin1Char(' '))});
    // Nothing before this point changes a file: the installer's request and the execute bit both
    // wait for a verified package.
    if (!UpdateVerifies())
        return false;
    if (!fWritable(fCfg.ProgramFolder())) {
        // An installed kiosk: the system's installer takes it from here and
        // restarts the station.
        const QString request = QDir(fCfg.GetUpdateInstallPathRoot()).filePath(QLatin1String(kInstallRequest));
        TFileTools::StreamSaveToFile(TAppTools::GetAppVersionStr(program).toUtf8(), request);
        LogInfo(QStringLiteral("TMainNavi.LaunchUpdate: the program's folder is not this account's to write; "
                               "the update is left to the system's installer: ") + request);
        fUpdateLaunched = true;
        return false;
    }
    // A download comes without the execute bit; only the verified program gets it.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    fStart(program, args);
    // Set after fStart has returned, so an exception from it leaves the flag clear and the launch
    // can be tried again.
    fUpdateLaunched = true;
    return true;
}

// Here the running program is the package's own: ProgramFolder is the source and UpdatePath the
// installation to be replaced. Errors go to the caller, and the private copy is deleted on the way
// out.
void TSelfUpdate::DoUpdate()
{
    const QString package = fCfg.ProgramFolder();
    const QString to = fCfg.UpdatePath();
    LogInfo(QStringLiteral("TMainNavi.DoUpdate: START: update from ") + package + QStringLiteral(" to ") + to);
    // What is checked is what is installed: the package is copied into a
    // folder of this account's alone, checked and installed from there, so
    // that a file of the update folder changed after the check never is.
    // Never inside the package itself (a configuration kept beside it).
    const QString temp = QDir::cleanPath(fCfg.CalcTempPath()) + QLatin1Char('/');
    // The closing slash on both sides makes whole folder names count: for a package in /u/app,
    // /u/app/temp/ lies inside and /u/app2/ does not.
    const QString from = temp.startsWith(QDir::cleanPath(package) + QLatin1Char('/'))
                             ? MakePrivateFolder(QDir::tempPath(), {QStringLiteral("RJM"), QStringLiteral("Lumacraft"),
                                                                    QStringLiteral("UpdateVerified")})
                             : MakePrivateFolder(fCfg.CalcTempPath(), {QStringLiteral("UpdateVerified")});
    struct TDropCopy {
        QString folder;
        // An exception escaping a destructor would end the program, so a failed deletion is only
        // logged.
        ~TDropCopy()
        {
            try {
                TFileTools::DeleteDirFilesRec(folder);
            } catch (const std::exception& ex) {
                LogError(QStringLiteral("TMainNavi.DoUpdate: the verified copy stays in ") + folder, ex);
            }
        }
    } dropCopy{from};
    // Files left from an earlier run would not be in the new manifest and would get the copy
    // refused, so the folder is emptied first.
    TFileTools::DeleteDirFilesRec(from);
    copyPackage(package, from);
    // Comes before the companion is killed, so a refused package leaves both the companion and the
    // installation as they were.
    VerifyForInstall(from, to, programName(), fCfg.UpdatePublicKey());
    const int killed = TAppTools::KillProcess(QStringLiteral("ZUVezirovi.exe"));
    if (killed > 0)
        LogInfoFmt(QStringLiteral("TMainNavi.DoUpdate: ZUVezirovi killed(%d)"), {killed});
    // The manifest and signature were needed in the copy for the check, but they are no part of
    // the installed program.
    const QStringList exclude = kNotCopied + QStringList{kManifestName, kSignatureName};
    // Only EInOutError leads to another attempt, and each attempt calls the whole copy again. If
    // kCopyAttempts were 3, failures 0 and 1 would each be followed by a 500 ms pause and failure
    // 2 would be passed on.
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
    // Reached only after a complete copy. The installed program gets no arguments, so no "update="
    // is handed on to it.
    fStart(QDir(to).filePath(programName()), {});
}
