#pragma once

#include "foundation/texts/exceptions.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TConfig;

// The kind of a downloaded update, from the update mode file.
enum TUpdateType : std::uint8_t { ut_noop, ut_start, ut_auto, ut_stop };

// An update that is not installed: no key to check it with, no signature,
// or files that are not what was signed.
LC_EXCEPTION_CLASS(EUpdateRefused, Exception);

// The station's self-update: a new version waits in the update folder of
// this platform; the installer run (launch mode Update) is that new program,
// which copies its own folder over the installed one and starts it.
//
// Nothing downloaded runs or is copied unless it is verified: the package
// carries "update.manifest" (a first line "version a.b.c.d", then one line
// per file: SHA-256 in hexadecimal, a blank, the path relative to the
// package folder with "/") and its detached Ed25519 signature
// "update.manifest.sig" (64 bytes), made with the publisher's key built in
// here or with the one the configuration's UpdatePublicKey adds; every file
// of the folder must be listed with its digest, every listed file present,
// and the signed version must be the package program's own and newer than
// what it replaces.
class TSelfUpdate
{
public:
    using TStarter = std::function<void(const QString& program, const QStringList& arguments)>;
    using TPause = std::function<void(int milliseconds)>;
    using TCopy = std::function<void(const QString& from, const QString& to, const QStringList& exclude)>;
    using TWritable = std::function<bool(const QString& folder)>;

    explicit TSelfUpdate(TConfig& cfg);

    // Test seams: how programs start, how a retry waits, how the folder is
    // copied (StartProcess, a sleep and TFileTools::CopyDirFilesRec by default).
    void SetStarter(TStarter start) { fStart = std::move(start); }
    void SetPause(TPause pause) { fPause = std::move(pause); }
    void SetCopy(TCopy copy) { fCopy = std::move(copy); }
    // Whether this account may write a folder (by default: unless access(2)
    // refuses it).
    void SetFolderWritable(TWritable writable) { fWritable = std::move(writable); }

    QString GetFolderUpdatePathWithOs();
    TUpdateType GetUpdateType();
    bool IsUpdateAvailable();
    void PurgeUpdateFolder();
    // Starts the waiting version once, in launch mode Update, when its
    // package verifies; answers whether it was started (the window then
    // closes). A refused package is logged and nothing starts. Where this
    // account cannot write the program's folder (an installed kiosk), the
    // verified package is left where it is with the request kInstallRequest
    // beside its platform folder, for the system's installer, which
    // restarts the station; nothing starts here.
    bool LaunchUpdate();
    bool UpdateLaunched() const { return fUpdateLaunched; }
    // The installer run: copies its own folder into a private one and
    // verifies that copy, ends the companion, copies the verified copy over
    // the installed program (again and again while files are in use) and
    // starts the installed program. Raises when the
    // package is refused or the copy keeps failing.
    void DoUpdate();
    // True when the waiting version's package verifies (logged when not).
    bool UpdateVerifies();

    // Verifies `from` for an installation over the program folder `to`:
    // signed, its program `program` of the signed version, not older than
    // the one in `to`. Answers the version; raises EUpdateRefused.
    static QString VerifyForInstall(const QString& from, const QString& to, const QString& program,
                                    const QString& addedKeyHex);
    // The system installer's part (run as root on a copy of the package
    // out of the station's reach): verified as above, then every file put
    // in place over `to` (mode 0755, renamed into place). Answers the
    // version.
    static QString InstallVerified(const QString& from, const QString& to, const QString& program,
                                   const QString& addedKeyHex);

    // The signed version; raises EUpdateRefused with the reason.
    // `addedKeyHex` (the setting, possibly empty) is a key besides the
    // built-in ones.
    static QString VerifyPackage(const QString& folder, const QString& addedKeyHex);
    // Writes the manifest of a folder for `version` and signs it (the
    // packaging side and the tests); the secret key is libsodium's 64 bytes.
    static void SignPackage(const QString& folder, const QByteArray& secretKey, const QString& version);

    // The publisher's Ed25519 public keys, in hexadecimal.
    static constexpr const char* kBuiltInKeys[] = {
        "c9f85bf8c9ac555595d95a57abc16683ba1372a5ecfaea2fad4736734569bf7c",
    };
    static constexpr const char* kManifest = "update.manifest";
    static constexpr const char* kSignature = "update.manifest.sig";
    static constexpr const char* kInstallRequest = "install.request";
    static constexpr int kCopyAttempts = 101;

private:
    QString programName() const;
    // Raises unless the program in `folder` carries `version`.
    void requireProgramVersion(const QString& folder, const QString& version) const;
    static void requireVersionOf(const QString& folder, const QString& program, const QString& version);

    TConfig& fCfg;
    TStarter fStart;
    TPause fPause;
    TCopy fCopy;
    TWritable fWritable;
    bool fUpdateLaunched = false;
};
