#include "shell/companion/self_update.h"

#include "catalog/config/config.h"
#include "catalog/config/testsupport/fresh_home.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "foundation/tools/testsupport/log_capture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <sys/stat.h>

namespace {

// A station whose configuration lies beside it, with a new version waiting
// in its update folder.
class SelfUpdate : public TFreshHome
{
protected:
    // The order matters: the base class sets up the home that Env() describes, libsodium must be
    // ready before a key pair is made, and TSelfUpdate keeps a reference to the configuration, so
    // that one is created first.
    void SetUp() override
    {
        TFreshHome::SetUp();
        // sodium_init answers 0 the first time and 1 when the library is already initialised,
        // which happens from the second test in the same process on; a negative answer is the
        // failure.
        ASSERT_GE(sodium_init(), 0);
        // crypto_sign_keypair writes 32 and 64 bytes through raw pointers and checks no size, so
        // both arrays get their full length beforehand.
        fPublic.resize(crypto_sign_PUBLICKEYBYTES);
        fSecret.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(fPublic.data()),
                            reinterpret_cast<unsigned char*>(fSecret.data()));
        fConfig = std::make_unique<TConfig>(Env());
        // Packages here are signed with the test's own secret key, so they verify through this
        // added key and not through a built-in one.
        fConfig->SetUpdatePublicKey(QString::fromLatin1(fPublic.toHex()));
        fUpdate = std::make_unique<TSelfUpdate>(*fConfig);
        // The starter records the call instead of running the program, whose file is just a few
        // bytes of text.
        fUpdate->SetStarter([this](const QString& p, const QStringList& a) { fStarted.append({p, a}); });
        fUpdate->SetPause([this](int ms) { fPauses.append(ms); });
    }
    void TearDown() override
    {
        // The update object refers to the configuration, so it goes first, and both go before the
        // base class clears up the home.
        fUpdate.reset();
        fConfig.reset();
        TFreshHome::TearDown();
    }

    QString Waiting() { return fConfig->GetFolderUpdateInstallPathWithOS(); }
    // The new version's files, signed unless told otherwise.
    void Package(const QByteArray& version, bool sign = true)
    {
        // mkpath creates the missing parents too, so this one call makes the platform folder along
        // with its lib folder.
        QDir().mkpath(Waiting() + QStringLiteral("/lib"));
        // The program's version is found in its bytes, between "LUMACRAFT-VERSION:" and the
        // semicolon; the text around it shows that the mark may stand anywhere in the file.
        Write(Waiting() + QStringLiteral("/lumacraft"), "ELF... LUMACRAFT-VERSION:" + version + ";...");
        Write(Waiting() + QStringLiteral("/lib/libx.so"), "library");
        // Signing comes last because the manifest holds the digests of the files as they are on
        // disk. With `sign` false, a manifest and signature from an earlier call stay where they
        // are.
        if (sign)
            TSelfUpdate::SignPackage(Waiting(), fSecret, QString::fromLatin1(version));
    }
    // Signs `manifest` as it is, with the test's key.
    void SignManifest(const QByteArray& manifest)
    {
        // A detached signature is 64 bytes and is written through a raw pointer, so the array is
        // sized first. Unlike SignPackage, this accepts any manifest text, even a malformed one.
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(manifest.constData()), quint64(manifest.size()),
                             reinterpret_cast<const unsigned char*>(fSecret.constData()));
        Write(Waiting() + QStringLiteral("/update.manifest"), manifest);
        Write(Waiting() + QStringLiteral("/update.manifest.sig"), signature);
    }
    static QByteArray Digest(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    // The installer run: its own folder is the package, `installed` the target.
    TConfig::TEnvironment InstallerEnv(const QString& installed)
    {
        // The same "update=<folder>" argument that LaunchUpdate hands to the new program; it names
        // the target of the copy.
        TConfig::TEnvironment env = Env({QStringLiteral("update=") + installed});
        env.programFolder = Waiting();
        env.programPath = Waiting() + QStringLiteral("/lumacraft");
        return env;
    }
    void SetMode(const QByteArray& text) { Write(QDir(fConfig->CalcTempPath()).filePath(QStringLiteral("updateMode")), text); }

    // Raw bytes, not hexadecimal: the secret key goes to libsodium as it is, while the setting
    // takes the public one as hexadecimal text.
    QByteArray fPublic, fSecret;
    std::unique_ptr<TConfig> fConfig;
    // Declared after fConfig, so that even without TearDown it would be destroyed before the
    // configuration it refers to.
    std::unique_ptr<TSelfUpdate> fUpdate;
    QList<QPair<QString, QStringList>> fStarted;
    QList<int> fPauses;
};

TEST_F(SelfUpdate, TheModeFileTellsTheTypeByItsBeginningOnly)
{
    // No mode file has been written yet; a missing file counts as ut_noop, just like an unknown
    // text.
    EXPECT_EQ(fUpdate->GetUpdateType(), ut_noop);
    // The text must begin with the whole keyword in lower case: "startnow" and its line end still
    // give ut_start, whereas "sta" is too short, "Stop" differs in case and " auto" starts with a
    // blank.
    const std::pair<const char*, TUpdateType> cases[] = {
        {"start", ut_start}, {"startnow\r\n", ut_start}, {"automatic", ut_auto}, {"stop", ut_stop},
        {"Stop", ut_noop},   {" auto", ut_noop},         {"", ut_noop},          {"sta", ut_noop}};
    for (const auto& [text, type] : cases) {
        SetMode(text);
        EXPECT_EQ(fUpdate->GetUpdateType(), type) << text;
    }
}

TEST_F(SelfUpdate, OnlyANewerVersionIsAvailable)
{
    EXPECT_FALSE(fUpdate->IsUpdateAvailable());
    Package("99.0.0.1");
    EXPECT_TRUE(fUpdate->IsUpdateAvailable());
    // The running version itself: equal is not newer, so a station does not offer itself the
    // version it already runs.
    Package(TAppTools::GetAppVersionStr().toLatin1());
    EXPECT_FALSE(fUpdate->IsUpdateAvailable());
    // Without a mark there is no version to compare; the answer is a plain false and not an
    // exception.
    Write(Waiting() + QStringLiteral("/lumacraft"), "no version mark");
    EXPECT_FALSE(fUpdate->IsUpdateAvailable());
}

TEST_F(SelfUpdate, ASignedPackageStartsOnceWithTheInstalledFolderAsArgument)
{
    Package("99.0.0.1");
    const QString program = Waiting() + QStringLiteral("/lumacraft");
    // Takes the execute bit away after signing. The manifest covers names and contents but not
    // file modes, so the package still verifies.
    ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(fUpdate->LaunchUpdate());
    ASSERT_EQ(fStarted.size(), 1);
    // Downloaded without the execute bit, it can run once verified.
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_EQ(fStarted[0].first, Waiting() + QStringLiteral("/lumacraft"));
    QStringList expected{QStringLiteral("update=") + fConfig->ProgramFolder()};
    if (fConfig->AllFilesNearCfgFile())
        expected << QStringLiteral("cfg=") + fConfig->FilePath();
    EXPECT_EQ(fStarted[0].second, expected);
    EXPECT_FALSE(fUpdate->LaunchUpdate()) << "a second launch does nothing";
    EXPECT_EQ(fStarted.size(), 1);
}

// Each case spoils a freshly signed package in one way and names a part of the log text that tells
// the reason, so a refusal for some other reason does not pass.
TEST_F(SelfUpdate, UnsignedAlteredOrUnkeyedPackagesAreRefused)
{
    struct TCase {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
        bool packageRefused = true; // false: a whole signed package, of a version not to run
    };
    const TCase cases[] = {
        {"unsigned",
         [&] {
             // The loop has already signed this package, and Package with `sign` false removes
             // nothing, so it is this removal that leaves it unsigned.
             QFile::remove(Waiting() + QStringLiteral("/update.manifest.sig"));
             Package("99.0.0.1", false);
         },
         "is not signed"},
        {"altered file", [&] { Write(Waiting() + QStringLiteral("/lib/libx.so"), "evil"); }, "is damaged: lib/libx.so"},
        {"added file", [&] { Write(Waiting() + QStringLiteral("/lib/libevil.so"), "evil"); }, "not signed: lib/libevil.so"},
        {"missing file", [&] { QFile::remove(Waiting() + QStringLiteral("/lib/libx.so")); }, "incomplete: lib/libx.so"},
        {"altered manifest",
         [&] {
             const QString m = Waiting() + QStringLiteral("/update.manifest");
             // One more line end changes no listed file, but the signature is over the manifest's
             // exact bytes and no longer matches.
             Write(m, Read(m) + "\n");
         },
         "signature of the package"},
        {"another key",
         [&] {
             // The signature made here is well formed and fits its manifest; it fails because its
             // public key is neither built in nor set.
             QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0'), sk(crypto_sign_SECRETKEYBYTES, '\0');
             crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
             TSelfUpdate::SignPackage(Waiting(), sk, QStringLiteral("99.0.0.1"));
         },
         "signature of the package"},
        {"link", [&] { QFile::link(QStringLiteral("/etc/passwd"), Waiting() + QStringLiteral("/lib/passwd")); }, "holds a link"},
        // The setting adds a key: empty or unusable, only the built-in one is left.
        {"no key added", [&] { fConfig->SetUpdatePublicKey(QString()); }, "signature of the package"},
        {"bad key added", [&] { fConfig->SetUpdatePublicKey(QStringLiteral("abcd")); }, "not an Ed25519 public key"},
        // The copy leaves them out, but they are no part of what was signed.
        {"a configuration file at the top",
         [&] { Write(Waiting() + QStringLiteral("/Lumacraft.kvcfg"), "<XmlSerializerV1_0/>"); },
         "not signed: Lumacraft.kvcfg"},
        {"a Logs folder at the top", [&] { Write(Waiting() + QStringLiteral("/Logs/KV-20240305.log"), "x"); },
         "not signed: Logs/KV-20240305.log"},
        // Opened for reading, a FIFO would wait for a writer for ever.
        {"a FIFO as the manifest",
         [&] {
             // mkfifo fails when the name is taken, so the regular file has to go first.
             QFile::remove(Waiting() + QStringLiteral("/update.manifest"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(Waiting() + QStringLiteral("/update.manifest")).constData(), 0600), 0);
         },
         "manifest of the package in"},
        {"a FIFO as the signature",
         [&] {
             QFile::remove(Waiting() + QStringLiteral("/update.manifest.sig"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(Waiting() + QStringLiteral("/update.manifest.sig")).constData(), 0600), 0);
         },
         "signature of the package in"},
        {"a FIFO as a listed file",
         [&] {
             QFile::remove(Waiting() + QStringLiteral("/lib/libx.so"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(Waiting() + QStringLiteral("/lib/libx.so")).constData(), 0600), 0);
         },
         "something that is no file: lib/libx.so"},
        {"the manifest a link to a signed one",
         [&] {
             // The link leads to the very bytes that were signed, so the signature alone would
             // match; it is refused for being a link. The moved manifest goes one level above the
             // package folder, where it does not count as an unlisted file.
             const QString m = Waiting() + QStringLiteral("/update.manifest");
             QFile::rename(m, Waiting() + QStringLiteral("/../signed.manifest"));
             QFile::link(Waiting() + QStringLiteral("/../signed.manifest"), m);
         },
         "manifest of the package in"},
        {"an older version, signed", [&] { Package("0.0.0.1"); }, "version 0.0.0.1 is not newer than the running", false},
        {"a manifest naming another version than its program's",
         [&] { TSelfUpdate::SignPackage(Waiting(), fSecret, QStringLiteral("99.0.0.2")); },
         "program is version 99.0.0.1, its manifest names 99.0.0.2", false},
        {"a manifest without its version",
         [&] {
             // Both files are listed with correct digests and the signature is good, which leaves
             // the missing first line as the one reason to refuse.
             SignManifest(Digest(Read(Waiting() + QStringLiteral("/lib/libx.so"))) + " lib/libx.so\n" +
                          Digest(Read(Waiting() + QStringLiteral("/lumacraft"))) + " lumacraft\n");
         },
         "does not name its version"},
    };
    // Kept aside because some cases overwrite the setting; the loop puts it back before the next
    // package.
    const QString key = fConfig->UpdatePublicKey();
    for (const TCase& c : cases) {
        // Clears everything under the update root, including links, FIFOs, extra files and the
        // manifest moved beside the package, so that no case inherits the damage of the one
        // before.
        QDir(fConfig->GetUpdateInstallPathRoot()).removeRecursively();
        fConfig->SetUpdatePublicKey(key);
        Package("99.0.0.1");
        c.spoil();
        TLogCapture log;
        // A new object for each case, so that no launch state is carried along.
        TSelfUpdate update(*fConfig);
        update.SetStarter([this](const QString& p, const QStringList& a) { fStarted.append({p, a}); });
        EXPECT_FALSE(update.LaunchUpdate()) << c.name;
        EXPECT_TRUE(log.Text().contains(QString::fromLatin1(c.reason))) << c.name << ": " << log.Text().toStdString();
        if (c.packageRefused) {
            EXPECT_THROW(TSelfUpdate::VerifyPackage(Waiting(), fConfig->UpdatePublicKey()), EUpdateRefused) << c.name;
        }
    }
    EXPECT_TRUE(fStarted.isEmpty());
}

// An installed kiosk: the program's folder is root's. The verified package
// is left for the system's installer; nothing starts here.
TEST_F(SelfUpdate, WhereTheProgramsFolderCannotBeWrittenAVerifiedPackageIsLeftWithARequestForTheSystemsInstaller)
{
    // Collects the folders asked about, to show which one is asked for and how often.
    QStringList asked;
    fUpdate->SetFolderWritable([&](const QString& folder) {
        asked << folder;
        return false;
    });
    const QString request = fConfig->GetUpdateInstallPathRoot() + QStringLiteral("/") + TSelfUpdate::kInstallRequest;
    Package("99.0.0.1");
    Write(Waiting() + QStringLiteral("/lib/libx.so"), "altered");
    EXPECT_FALSE(fUpdate->LaunchUpdate());
    EXPECT_FALSE(QFileInfo::exists(request)) << "an altered package is asked for nothing";
    // Writes the library anew and signs again, which undoes the alteration above.
    Package("99.0.0.1");
    TLogCapture log;
    EXPECT_FALSE(fUpdate->LaunchUpdate());
    // A single entry after two launches: the altered package was refused before the question of
    // writing the folder came up.
    EXPECT_EQ(asked, QStringList{fConfig->ProgramFolder()});
    EXPECT_TRUE(fStarted.isEmpty());
    // The request holds the bare version, with no line end.
    EXPECT_EQ(Read(request), "99.0.0.1");
    EXPECT_EQ(QFileInfo(request).absolutePath() + QStringLiteral("/") + TConfig::GetUpdateOSFolder(), Waiting())
        << "the request lies beside the package's platform folder, where the system's installer looks";
    EXPECT_EQ(log.Count(QStringLiteral("the update is left to the system's installer")), 1) << log.Text().toStdString();
    // The flag is set although LaunchUpdate answered false and nothing started; it keeps the next
    // call from asking again.
    EXPECT_TRUE(fUpdate->UpdateLaunched());
    EXPECT_FALSE(fUpdate->LaunchUpdate()) << "asked once";
}

// The system's installer (root) on its copy of the package: the files go in
// place whole, executable, and only a verified, not older package goes.
TEST_F(SelfUpdate, TheSystemsInstallerPutsOnlyAVerifiedPackageInPlace)
{
    Package("99.0.0.1");
    const QString installed = Folder(QStringLiteral("bin"));
    Write(installed + QStringLiteral("/lumacraft"), "ELF... LUMACRAFT-VERSION:99.0.0.0;...");
    const QString key = fConfig->UpdatePublicKey();
    EXPECT_THROW(TSelfUpdate::InstallVerified(Waiting(), installed, QStringLiteral("lumacraft"), QString()),
                 EUpdateRefused) << "the station's own added key is not the system installer's";
    // The refusal comes before any file is placed, so the installed program is still the previous
    // one.
    EXPECT_TRUE(Read(installed + QStringLiteral("/lumacraft")).contains("99.0.0.0"));
    EXPECT_EQ(TSelfUpdate::InstallVerified(Waiting(), installed, QStringLiteral("lumacraft"), key), "99.0.0.1");
    EXPECT_TRUE(Read(installed + QStringLiteral("/lumacraft")).contains("99.0.0.1"));
    EXPECT_EQ(Read(installed + QStringLiteral("/lib/libx.so")), "library");
    EXPECT_TRUE(QFileInfo(installed + QStringLiteral("/lumacraft")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(installed + QStringLiteral("/update.manifest")));
    // New files reach their place by renaming; no file under a temporary name may be left beside
    // the program.
    EXPECT_FALSE(QFileInfo::exists(installed + QStringLiteral("/lumacraft.lumacraft-new")));

    Write(installed + QStringLiteral("/lumacraft"), "ELF... LUMACRAFT-VERSION:99.0.0.5;...");
    EXPECT_THROW(TSelfUpdate::InstallVerified(Waiting(), installed, QStringLiteral("lumacraft"), key), EUpdateRefused);
    EXPECT_TRUE(Read(installed + QStringLiteral("/lumacraft")).contains("99.0.0.5"));
}

TEST_F(SelfUpdate, TheInstallerCopiesOnlyAVerifiedPackageAndRetriesWhileFilesAreInUse)
{
    // The installer run: its own folder is the package, the installed one the target.
    Package("99.0.0.1");
    const QString installed = Folder(QStringLiteral("installed"));
    // This program has no version mark, and that does not stop the installation: there is no
    // installed version that the package could be older than.
    Write(installed + QStringLiteral("/lumacraft"), "old program");
    Write(installed + QStringLiteral("/Lumacraft.kvcfg"), "kept");
    TConfig run(InstallerEnv(installed));
    // The installer runs on a configuration of its own, so the test's key has to be set there as
    // well.
    run.SetUpdatePublicKey(fConfig->UpdatePublicKey());
    TSelfUpdate installer(run);
    installer.SetStarter([this](const QString& p, const QStringList& a) { fStarted.append({p, a}); });
    // A folder stands where the program goes, as a file in use would, until
    // the third pause.
    const QString inUse = installed + QStringLiteral("/lib/libx.so");
    Write(inUse + QStringLiteral("/busy"), "x");
    // Attempts 0, 1 and 2 fail and are each followed by a pause. The obstacle goes during the
    // third pause, so attempt 3 succeeds, which gives three waits of 500 ms and three numbered log
    // entries.
    installer.SetPause([&](int ms) {
        fPauses.append(ms);
        if (fPauses.size() == 3)
            QDir(inUse).removeRecursively();
    });
    TLogCapture log;
    installer.DoUpdate();
    EXPECT_EQ(fPauses, (QList<int>{500, 500, 500}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(log.Count(QStringLiteral("TFileTools.CopyDirFilesRec(%1)").arg(i)), 1) << i;
    EXPECT_EQ(Read(installed + QStringLiteral("/lib/libx.so")), "library");
    EXPECT_TRUE(Read(installed + QStringLiteral("/lumacraft")).contains("99.0.0.1"));
    EXPECT_EQ(Read(installed + QStringLiteral("/Lumacraft.kvcfg")), "kept");
    EXPECT_FALSE(QFileInfo::exists(installed + QStringLiteral("/update.manifest")));
    ASSERT_EQ(fStarted.size(), 1);
    EXPECT_EQ(fStarted[0].first, installed + QStringLiteral("/lumacraft"));
    // Without "update=" among its arguments, the installed program starts as an ordinary station
    // and not as another installer run.
    EXPECT_TRUE(fStarted[0].second.isEmpty());

    // A copy that never succeeds gives up after its last attempt.
    int attempts = 0;
    // The pause hook from above stays in use: fPauses already holds three entries, so its size
    // never equals 3 again, and the many retries take no real time.
    installer.SetCopy([&](const QString&, const QString&, const QStringList&) {
        ++attempts;
        throw EInOutError(QStringLiteral("Text file busy"));
    });
    // Once the attempts are used up, the copy's own exception comes out, distinct from the
    // EUpdateRefused of a package that fails its check.
    EXPECT_THROW(installer.DoUpdate(), EInOutError);
    EXPECT_EQ(attempts, TSelfUpdate::kCopyAttempts);

    // An older package, signed, is never copied over a newer installed one.
    Write(installed + QStringLiteral("/lumacraft"), "ELF... LUMACRAFT-VERSION:99.0.0.5;...");
    installer.SetCopy([&](const QString&, const QString&, const QStringList&) { ADD_FAILURE() << "copied"; });
    // Caught by hand because the message is checked too: it has to name both versions, the
    // package's and the installed one.
    try {
        installer.DoUpdate();
        ADD_FAILURE() << "an older package was installed";
    } catch (const EUpdateRefused& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("version 99.0.0.1 is older than the installed 99.0.0.5")))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(Read(installed + QStringLiteral("/lumacraft")).contains("99.0.0.5"));

    // An altered package is never copied over the program.
    Write(Waiting() + QStringLiteral("/lib/libx.so"), "evil");
    installer.SetCopy([&](const QString&, const QString&, const QStringList&) { ADD_FAILURE() << "copied"; });
    EXPECT_THROW(installer.DoUpdate(), EUpdateRefused);
    EXPECT_EQ(Read(installed + QStringLiteral("/lib/libx.so")), "library");
    // Still the one start of the successful run: giving up, the older package and the altered one
    // started nothing.
    EXPECT_EQ(fStarted.size(), 1);
}

// The update folder may be written by others than the installer: a file
// changed there after the check is not what gets installed.
TEST_F(SelfUpdate, AFileSwappedAfterTheCheckIsNotInstalled)
{
    Package("99.0.0.1");
    const QString installed = Folder(QStringLiteral("installed"));
    Write(installed + QStringLiteral("/lumacraft"), "old program");
    TConfig run(InstallerEnv(installed));
    run.SetUpdatePublicKey(fConfig->UpdatePublicKey());
    TSelfUpdate installer(run);
    installer.SetStarter([this](const QString& p, const QStringList& a) { fStarted.append({p, a}); });
    QString copiedFrom;
    // The copy hook is called after the verification, which makes it the moment to change the
    // update folder behind the installer's back.
    installer.SetCopy([&](const QString& from, const QString& to, const QStringList& exclude) {
        // Checked by now: the swap comes too late.
        Write(Waiting() + QStringLiteral("/lib/libx.so"), "evil");
        Write(Waiting() + QStringLiteral("/lumacraft"), "ELF... LUMACRAFT-VERSION:99.0.0.1; evil");
        copiedFrom = from;
        // Then the real copy runs from the folder it was given, so the installed files show which
        // source was used.
        TFileTools::CopyDirFilesRec(from, to, exclude, true);
    });
    installer.DoUpdate();
    // Canonical paths are compared, so that a different spelling of the package folder or a link
    // to it would not count as another folder.
    EXPECT_NE(QDir(copiedFrom).canonicalPath(), QDir(Waiting()).canonicalPath());
    // The copy must stay unreadable to group and others and unwritable to others; the mask picks
    // out just these three bits.
    EXPECT_EQ(QFile::permissions(copiedFrom) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(Read(installed + QStringLiteral("/lib/libx.so")), "library");
    EXPECT_FALSE(Read(installed + QStringLiteral("/lumacraft")).contains("evil"));
    EXPECT_TRUE(Read(installed + QStringLiteral("/lumacraft")).contains("99.0.0.1"));
    EXPECT_EQ(QDir(copiedFrom).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "the verified copy goes once installed";
    EXPECT_EQ(fStarted.size(), 1);
}

// The publisher's keys are built in whole: a key that is no point of the
// curve would leave every package refused but those of an added key.
TEST(SelfUpdateKeys, TheBuiltInKeysAreEd25519PublicKeys)
{
    // libsodium has to be initialised before its curve functions are used.
    ASSERT_GE(sodium_init(), 0);
    ASSERT_GT(std::size(TSelfUpdate::kBuiltInKeys), 0u);
    for (const char* hex : TSelfUpdate::kBuiltInKeys) {
        const QByteArray key = QByteArray::fromHex(hex);
        // Ends the test on a wrong length, since the check of the point below reads 32 bytes
        // through a raw pointer.
        ASSERT_EQ(key.size(), int(crypto_sign_PUBLICKEYBYTES)) << hex;
        // fromHex skips characters that are not hexadecimal digits, so a mistyped key could still
        // decode. Turning the bytes back into text shows such a loss; as toHex writes lower case,
        // the keys must be in lower case too.
        EXPECT_EQ(key.toHex(), QByteArray(hex)) << "only hexadecimal digits";
        EXPECT_EQ(crypto_core_ed25519_is_valid_point(reinterpret_cast<const unsigned char*>(key.constData())), 1) << hex;
    }
}

// The mode file decides: without one the type is ut_noop and the waiting package stays, with
// "auto" it is removed.
TEST_F(SelfUpdate, PurgeEmptiesTheUpdateFolderOnlyWhenAnUpdateWasAnnounced)
{
    Package("99.0.0.1");
    fUpdate->PurgeUpdateFolder();
    EXPECT_TRUE(QFileInfo::exists(Waiting() + QStringLiteral("/lumacraft")));
    SetMode("auto");
    fUpdate->PurgeUpdateFolder();
    EXPECT_FALSE(QFileInfo::exists(Waiting() + QStringLiteral("/lumacraft")));
    // The contents go but the update folder itself stays.
    EXPECT_TRUE(QFileInfo(fConfig->GetUpdateInstallPathRoot()).isDir());
}

} // namespace
