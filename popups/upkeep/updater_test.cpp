// The updater popup in the real window over the laboratory simulator, the
// simulator's transfer server holding the update folder.
#include "catalog/config/config.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"
#include "platform/gui/styled/controls.h"
#include "popups/upkeep/ctrl_popup_updater.h"
#include "shell/companion/self_update.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/testsupport/station_window_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

// The installed version that the popup is given in these tests; the served version files are
// compared with it.
const QString kInstalled = QStringLiteral("8.12.0.9");

// Fixture with a running station window, a fresh signing key pair and an update folder on the
// simulator's disk. A test usually fills the folder with Serve or ServeSignedPackage, opens the
// popup with OpenChecked, then reads the popup's controls and the message box.
class Updater : public TStationConnectionTest
{
protected:
    // The configuration, the public key, the version source and the popup's registration are all
    // in place before Create() builds the window. A failed assertion here skips the test body.
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        // The station as installed: its program has a name, which the
        // update's program must carry.
        TConfig::TEnvironment env;
        env.args = {QStringLiteral("cfg=") + fDir.filePath(QStringLiteral("station/Lumacraft.kvcfg"))};
        env.programFolder = fDir.filePath(QStringLiteral("program"));
        // The last part, "lumacraft", is the name ServeSignedPackage gives to the served program,
        // by way of ProgramName().
        env.programPath = QDir(env.programFolder).filePath(QStringLiteral("lumacraft"));
        env.registerFileTypes = false;
        env.refreshDesktopDatabases = false;
        fCfg = std::make_unique<TConfig>(env);
        fCfg->SetServerUrl(fLab.ServerUrl());
        LabFromStationConfig();
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kKioskPassword));
        fCfg->SetAutoLogin(true);
        // sodium_init returns 1 when the library is already initialised, as happens from the
        // second test in a process on; only a negative value is a failure.
        ASSERT_GE(sodium_init(), 0);
        // libsodium writes a fixed number of bytes through the raw pointers, so both arrays must
        // have their full size before the call.
        fPublic.resize(crypto_sign_PUBLICKEYBYTES);
        fSecret.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(fPublic.data()),
                            reinterpret_cast<unsigned char*>(fSecret.data()));
        // The station gets only the public half, as hex text. The secret half stays in the
        // fixture, where ServeSignedPackage signs with it.
        fCfg->SetUpdatePublicKey(QString::fromLatin1(fPublic.toHex()));
        TCtrlPopupUpdater::SetInstalledVersionSource([] { return kInstalled; });
        RegisterUpdaterPopup();
        fWindow = Create();
        ASSERT_TRUE(OnHome(*fWindow)) << qPrintable(fLog.Text());
        ASSERT_TRUE(PumpUntil(*fWindow, [&] {
            return fWindow->getProductVisibility(pvt_all) == pvm_visible && fWindow->IsGuiReady();
        }));
    }
    void TearDown() override
    {
        // gtest runs TearDown even when SetUp stopped at a failed assertion, so the window may not
        // exist yet.
        if (fWindow)
            fWindow->popupCloseAll();
        // The window is destroyed before the popup class and the version source are withdrawn, so
        // nothing in it can still ask for them.
        fWindow.reset();
        UnregisterUpdaterPopup();
        TCtrlPopupUpdater::SetInstalledVersionSource(nullptr);
        TStationConnectionTest::TearDown();
    }

    // A path on the local disk, which lets the tests change the server's content directly between
    // two requests.
    QString ServerFolder() const { return fLab.RootPath(TCtrlPopupUpdater::UpdateServerFolder()); }
    QString LocalFolder() const { return fCfg->GetFolderUpdateInstallPathWithOS(); }
    QString ProgramName() const { return QFileInfo(fCfg->ProgramPath()).fileName(); }
    // The server's update folder holding exactly these files.
    void Serve(const QList<QPair<QString, QByteArray>>& files)
    {
        // Cases in a loop share this folder: a version file left from the previous case would be
        // listed along with the new ones and could decide the result.
        QDir(ServerFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(ServerFolder()));
        // A failed assertion in the loop leaves only this helper, not the calling test, which then
        // goes on with an incomplete folder.
        for (const auto& [name, bytes] : files) {
            // The file is closed at the end of each round, so its bytes are on disk before the
            // popup lists the folder.
            QFile f(QDir(ServerFolder()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(name);
            f.write(bytes);
        }
    }
    // A new version of the program as the publisher ships it: a program that
    // notes its arguments in `marker` when started, its version file, and the
    // signed manifest over both.
    void ServeSignedPackage(const QString& version, const QString& marker, const QByteArray& extra = {})
    {
        // A shell script stands in for the program: the version sits in a comment line, and the
        // echo writes the arguments to the marker. The single quotes keep a marker path with
        // spaces in one piece.
        const QByteArray program = "#!/bin/sh\n# LUMACRAFT-VERSION:" + version.toLatin1() + ";\necho \"$@\" > '" +
                                   QFile::encodeName(marker) + "'\n";
        QList<QPair<QString, QByteArray>> files{{ProgramName(), program},
                                                {QLatin1Char('V') + version + QStringLiteral(".ver"), version.toLatin1()}};
        if (!extra.isEmpty())
            files.append({QStringLiteral("a-data.bin"), extra});
        // The files must be on disk before signing, because SignPackage is given the folder and
        // not the list. It puts the manifest and the signature into the same folder, so they are
        // served too.
        Serve(files);
        TSelfUpdate::SignPackage(ServerFolder(), fSecret, version);
    }

    // Finds the first updater in the window's popup stack, or null when none is open. Tests close
    // the popup before opening the next, so that this cannot return an old one.
    std::shared_ptr<TCtrlPopupUpdater> Shown()
    {
        for (int i = 0; i < fWindow->PopupStack().Count(); ++i)
            if (auto p = std::dynamic_pointer_cast<TCtrlPopupUpdater>(fWindow->popupShownGet(i)))
                return p;
        return nullptr;
    }
    // Opened by the window's "Update" action, its check done.
    std::shared_ptr<TCtrlPopupUpdater> OpenChecked()
    {
        // The action opens the popup and the check runs on while the window is pumped. Null comes
        // back both when no popup opened and when the check did not end in time, so callers must
        // test for it before use.
        Action(*fWindow, "ActionUpdateApp").Execute();
        auto popup = Shown();
        if (popup && !PumpUntil(*fWindow, [&] { return !popup->isWaiting(); }))
            return nullptr;
        return popup;
    }
    // Stricter than the wait in OpenChecked: the window itself must be ready as well. False means
    // that the wait ran out.
    bool Idle(TCtrlPopupUpdater& popup)
    {
        return PumpUntil(*fWindow, [&] { return !popup.isWaiting() && fWindow->IsGuiReady(); });
    }
    // The message in front, dismissed; empty when none shows.
    QString Message()
    {
        if (!fWindow->MsgBox())
            return {};
        // The text is read before the click, since the click dismisses the box. A second call
        // therefore returns an empty string unless another message has come up.
        const QString text = fWindow->MsgBox()->Message();
        fWindow->MsgBox()->ButtonPopUpMsgBox1Click();
        return text;
    }
    // The title expected for a newer version: the version found comes first, the installed one
    // second.
    QString Newer(const QString& found) const
    {
        return FormatText(DefaultTexts().txNewVersionAvailable.Text(), {found, kInstalled});
    }

    QByteArray fPublic, fSecret;
    std::unique_ptr<TMainNavi> fWindow;
};

// Opens, checks and closes the popup once for each kind of server folder, comparing the verdict
// with the title, the buttons and the byte count.
TEST_F(Updater, TheVersionFileOfTheServerFolderDecides)
{
    const TDefaultTexts& tx = DefaultTexts();
    const QString upToDate9 = FormatText(tx.txVersionUpToDate.Text(), {QStringLiteral("8.12.0.9"), kInstalled});
    const struct {
        const char* name;
        QStringList files; // none: no update folder on the server
        bool debug;
        // 1 for a newer version, -1 for the same or an older one, 0 when the check failed and no
        // version is known.
        int needed;
        QString found;
        QString title;
        bool okVisible;
        QString okText;
        QString message; // the start of the error shown
    } cases[] = {
        {"the running version", {"V8.12.0.9.ver", "lumacraft"}, false, -1, "8.12.0.9", upToDate9, false, "Retry", {}},
        {"the running version, debug mode", {"V8.12.0.9.ver", "lumacraft"}, true, -1, "8.12.0.9", upToDate9, true, "Retry", {}},
        {"newer part by part", {"V8.12.0.10.ver", "lumacraft"}, false, 1, "8.12.0.10", Newer("8.12.0.10"), true, "Update", {}},
        {"without the V", {"8.13.0.0.ver", "lumacraft"}, false, 1, "8.13.0.0", Newer("8.13.0.0"), true, "Update", {}},
        {"two version files, the first listed counts",
         {"V8.12.0.1.ver", "V8.12.0.99.ver"}, false, -1, "8.12.0.1",
         FormatText(tx.txVersionUpToDate.Text(), {QStringLiteral("8.12.0.1"), kInstalled}), false, "Retry", {}},
        {"no version file", {"lumacraft", "readme.txt"}, false, 0, {}, tx.txUpdateFailed.Text(), true, "Retry",
         "Version file not found on server !"},
        {"no update folder", {}, false, 0, {}, tx.txUpdateFailed.Text(), true, "Retry",
         "Directory " + TCtrlPopupUpdater::UpdateServerFolder() + " not found on server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<QString, QByteArray>> files;
        // The bytes served, which a newer version must report as its download size. For
        // "V8.12.0.10.ver" and "lumacraft" that is 22 + 17 = 39, as each content is the file's
        // name plus " content".
        qint64 total = 0;
        for (const QString& name : c.files) {
            files.append({name, name.toUtf8() + " content"});
            total += files.last().second.size();
        }
        // An empty list stands for a missing folder. Serve would create an empty one, which is a
        // different case with a different error.
        if (c.files.isEmpty())
            QDir(ServerFolder()).removeRecursively();
        else
            Serve(files);
        // Debug mode changes one thing in this table: with the running version on the server, the
        // OK button is visible.
        fCfg->SetDebugMode(c.debug);

        auto popup = OpenChecked();
        ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
        const QString message = Message();
        if (c.message.isEmpty())
            EXPECT_EQ(message, QString());
        else
            EXPECT_TRUE(message.startsWith(c.message)) << qPrintable(message);
        EXPECT_EQ(popup->UpdateNeeded(), c.needed);
        // After a failed check there is no found version to compare, so it is left out.
        if (c.needed != 0) {
            EXPECT_EQ(popup->NewVersionFound(), c.found);
        }
        EXPECT_EQ(popup->TitleLabel()->Text(), c.title);
        EXPECT_EQ(popup->OkButton()->Visible(), c.okVisible);
        EXPECT_EQ(popup->OkButton()->Text(), c.okText);
        EXPECT_TRUE(popup->OkButton()->Enabled());
        EXPECT_FALSE(popup->ProgressBar()->Visible());
        EXPECT_FALSE(popup->StatusLabel()->Visible());
        // Every file of a newer version is counted for the download.
        EXPECT_EQ(popup->TotalBytesToTransfer(), c.needed == 1 ? total : c.files.isEmpty() ? -1 : 0);
        // The listing holds each served name whatever the verdict, and stays empty when the folder
        // is missing.
        EXPECT_EQ(popup->DirList().size(), c.files.size());
        // Nothing is downloaded by a check.
        EXPECT_FALSE(QFileInfo::exists(QDir(LocalFolder()).filePath(ProgramName())));
        popup->CancelButton()->Click();
        EXPECT_FALSE(popup->Opened());
    }
    fCfg->SetDebugMode(false);
}

// The names in a listing become local file names, so one that leads out of the folder or comes
// twice must stop the update during the check, before a download.
TEST_F(Updater, AListingNameThatIsNotAPlainFileNameRefusesTheUpdate)
{
    // The real folder is in order and newer; only the listing sent in its place is bad. This lets
    // Retry succeed further down.
    Serve({{QStringLiteral("V8.12.0.10.ver"), "8.12.0.10"}});
    const QString listed = TCtrlPopupUpdater::UpdateServerFolder();
    // A listing is a count, then one name per line. The bodies try a parent path, a subfolder, a
    // repeated name and the bare "..".
    for (const char* body : {"2\r\n../x\r\nV8.12.0.10.ver\r\n", "2\r\nsub/x\r\nV8.12.0.10.ver\r\n",
                             "2\r\nV8.12.0.10.ver\r\nV8.12.0.10.ver\r\n", "1\r\n..\r\n"}) {
        SCOPED_TRACE(body);
        TLabSimFault listing;
        listing.operation = "LIST";
        listing.file = listed.toStdString();
        // The status is a success, so it is the listing's content that gets refused and not a
        // failed request.
        listing.status = 200;
        listing.body = body;
        fLab.Faults().Add(listing);
        auto popup = OpenChecked();
        ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
        const QString message = Message();
        // The repeated name has its own wording, "twice"; the others are reported as not being
        // plain file names.
        EXPECT_TRUE(message.contains("not a plain file name") || message.contains("twice")) << qPrintable(message);
        EXPECT_EQ(popup->UpdateNeeded(), 0);
        EXPECT_EQ(popup->OkButton()->Text(), "Retry");
        // Retry asks again; nothing was downloaded anywhere.
        popup->OkButton()->Click();
        // The fault has been used up by the first request, so this second one reaches the real
        // folder and finds the newer version.
        ASSERT_TRUE(Idle(*popup));
        EXPECT_EQ(Message(), QString());
        EXPECT_EQ(popup->UpdateNeeded(), 1) << "the real listing";
        // Taken from the local folder, "../x" would land beside it, so this looks at the very
        // place such a name would write to.
        EXPECT_FALSE(QFileInfo::exists(QDir(LocalFolder()).filePath(QStringLiteral("../x"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(LocalFolder()).filePath(QStringLiteral("V8.12.0.10.ver"))));
        popup->CancelButton()->Click();
    }
}

// Follows the whole path of a good update: check, download, signature, start of the new program
// and the request to close the window.
TEST_F(Updater, ASignedNewerVersionIsDownloadedAndStartedAsInstaller)
{
    const QString marker = fDir.filePath(QStringLiteral("installer-started"));
    ServeSignedPackage(QStringLiteral("8.12.0.10"), marker);
    // An earlier attempt's leftover: the package signs no such file.
    ASSERT_TRUE(QDir().mkpath(LocalFolder()));
    // A file from outside the package, put there before the download; the comparison of the two
    // folders below fails if it survives.
    QFile stale(QDir(LocalFolder()).filePath(QStringLiteral("stale.so")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    auto popup = OpenChecked();
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    // The streamed Message() is evaluated only when the assertion fails, so it dismisses no box in
    // a passing run.
    ASSERT_EQ(popup->UpdateNeeded(), 1) << qPrintable(Message());
    ASSERT_EQ(popup->OkButton()->Text(), "Update");
    popup->OkButton()->Click();
    // Read straight after the click, before the window is pumped again, so the mode and the title
    // must change within the click itself.
    EXPECT_EQ(popup->Mode(), updaterUpdate);
    EXPECT_EQ(popup->TitleLabel()->Text(), DefaultTexts().txDownloadingNewVersion.Text());
    // Either outcome ends the wait: on a failure the message is then shown by the next check
    // instead of the wait running out.
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->isCloseAsked() || fWindow->MsgBox(); }))
        << qPrintable(fLog.Text());
    EXPECT_EQ(Message(), QString());
    EXPECT_TRUE(fWindow->isCloseAsked());
    // The local folder is the server's, file for file.
    QStringList local = QDir(LocalFolder()).entryList(QDir::Files | QDir::Hidden);
    QStringList server = QDir(ServerFolder()).entryList(QDir::Files | QDir::Hidden);
    // Both lists are sorted so that only the names matter, not the order of the entries.
    local.sort();
    server.sort();
    EXPECT_EQ(local, server);
    // The installer runs with the installed program's folder.
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return QFileInfo(marker).size() > 0; }));
    // The wait was for a size above zero, not for the file to exist: the shell creates the marker
    // for the redirection before echo fills it.
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // Only the start is compared, so further arguments after the folder and the line end of echo
    // do not matter.
    EXPECT_TRUE(started.readAll().startsWith("update=" + QFile::encodeName(fCfg->ProgramFolder())));
}

// Each case spoils a correctly signed package on the server. The check still offers it, because
// the version file alone decides there; the refusal comes after the download.
TEST_F(Updater, AnUnsignedOrAlteredDownloadIsNeitherStartedNorKept)
{
    const QString marker = fDir.filePath(QStringLiteral("installer-started"));
    const struct {
        const char* name;
        // Runs after signing, on the server's folder, and gets the program's file name as its
        // second argument.
        std::function<void(const QDir& folder, const QString& program)> spoil;
    } cases[] = {
        {"unsigned",
         [](const QDir& folder, const QString&) {
             // Both go, so the download brings a program and a version file with nothing that
             // vouches for them.
             QFile::remove(folder.filePath(QLatin1String(TSelfUpdate::kManifest)));
             QFile::remove(folder.filePath(QLatin1String(TSelfUpdate::kSignature)));
         }},
        {"altered after signing",
         [](const QDir& folder, const QString& name) {
             QFile program(folder.filePath(name));
             // Appending changes the program's bytes while the manifest and the signature remain
             // those of the program before.
             ASSERT_TRUE(program.open(QIODevice::Append));
             program.write("echo altered\n");
         }},
        {"signed with another key",
         [](const QDir& folder, const QString&) {
             // The package is signed again with a new pair, so it is complete and consistent in
             // itself and fails only against the public key in the station's configuration.
             QByteArray pub(crypto_sign_PUBLICKEYBYTES, '\0'), sec(crypto_sign_SECRETKEYBYTES, '\0');
             crypto_sign_keypair(reinterpret_cast<unsigned char*>(pub.data()), reinterpret_cast<unsigned char*>(sec.data()));
             TSelfUpdate::SignPackage(folder.path(), sec, QStringLiteral("8.12.0.10"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServeSignedPackage(QStringLiteral("8.12.0.10"), marker);
        c.spoil(QDir(ServerFolder()), ProgramName());
        auto popup = OpenChecked();
        ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
        ASSERT_EQ(popup->UpdateNeeded(), 1) << qPrintable(Message());
        popup->OkButton()->Click();
        ASSERT_TRUE(Idle(*popup));
        const QString message = Message();
        EXPECT_TRUE(message.startsWith("The update is refused")) << qPrintable(message);
        EXPECT_FALSE(fWindow->isCloseAsked());
        // All cases share one marker, and none of them may create it.
        EXPECT_FALSE(QFileInfo::exists(marker));
        // Checked with hidden entries and folders included: a refused package must leave nothing
        // behind that a later start could pick up.
        EXPECT_TRUE(QDir(LocalFolder()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // The newer look again: the user may retry once the server is mended.
        EXPECT_EQ(popup->TitleLabel()->Text(), Newer("8.12.0.10"));
        EXPECT_EQ(popup->OkButton()->Text(), "Update");
        popup->CancelButton()->Click();
    }
}

// Cancel has two meanings: during a download it stops the download and keeps the popup open,
// otherwise it closes the popup.
TEST_F(Updater, CancelDuringTheDownloadShowsNothingAndTheNewerLookAgain)
{
    const QString marker = fDir.filePath(QStringLiteral("installer-started"));
    ServeSignedPackage(QStringLiteral("8.12.0.10"), marker, QByteArray(256 * 1024, 'x'));
    auto popup = OpenChecked();
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    ASSERT_EQ(popup->UpdateNeeded(), 1) << qPrintable(Message());
    // The first file slow to come: the download waits long enough for a click.
    TLabSimFault stall;
    stall.kind = TLabSimFaultKind::Stall;
    stall.operation = "GET";
    // The stall holds the GET back for a second and a half, so the click below falls within the
    // download.
    stall.stallMs = 1500;
    fLab.Faults().Add(stall);
    popup->OkButton()->Click();
    // Waiting for the status text makes sure the download is under way; an earlier click could
    // meet the popup in another state.
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return popup->StatusLabel()->Text().startsWith("Downloading "); }));
    popup->CancelButton()->Click();
    // The first click only asks for the stop. The button stays off until the download has really
    // ended, which is what Idle waits for.
    EXPECT_FALSE(popup->CancelButton()->Enabled());
    EXPECT_TRUE(popup->Opened());
    ASSERT_TRUE(Idle(*popup));
    // A stop the user asked for is no error, so no message may appear.
    EXPECT_EQ(fWindow->MsgBox(), nullptr);
    EXPECT_FALSE(fWindow->isCloseAsked());
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(popup->TitleLabel()->Text(), Newer("8.12.0.10"));
    EXPECT_EQ(popup->OkButton()->Text(), "Update");
    EXPECT_TRUE(popup->CancelButton()->Enabled());
    // Cancel closes the popup again.
    popup->CancelButton()->Click();
    EXPECT_FALSE(popup->Opened());
}

// In the automatic mode only a newer version keeps the popup open. An error closes it as well, but
// its message still shows.
TEST_F(Updater, TheAutomaticCheckClosesItselfUnlessSomethingIsToInstall)
{
    const struct {
        const char* name;
        QString versionFile; // empty: none on the server
        bool staysOpen;
        bool message;
    } cases[] = {
        {"up to date", QStringLiteral("V8.12.0.9.ver"), false, false},
        {"no version file", QString(), false, true},
        {"newer", QStringLiteral("V8.12.1.0.ver"), true, false},
    };
    // The popup is created directly here, because the window's action gives no way to choose the
    // automatic mode; it needs the panel that the form holds for it.
    auto* panel = dynamic_cast<TControl*>(fWindow->FindComponent(QStringLiteral("PanelPopupUpdater")));
    ASSERT_NE(panel, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The program is always served, so the middle case lacks only the version file and not the
        // folder.
        QList<QPair<QString, QByteArray>> files{{QStringLiteral("lumacraft"), "program"}};
        if (!c.versionFile.isEmpty())
            files.append({c.versionFile, "v"});
        Serve(files);
        auto popup = TCtrlCommonBase::Create<TCtrlPopupUpdater>(fWindow.get(), panel, updaterCheckAuto);
        fWindow->popupAdd(popup);
        ASSERT_TRUE(Idle(*popup));
        EXPECT_EQ(popup->Opened(), c.staysOpen);
        EXPECT_EQ(!Message().isEmpty(), c.message);
        // A popup that closed itself must not be clicked again; one still open is closed for the
        // next case.
        if (popup->Opened())
            popup->CancelButton()->Click();
    }
}

// With both server fields of the shop record empty the popup must not stay half open: the user
// gets a message and the stack holds no updater.
TEST_F(Updater, WithoutAServerInTheShopRecordTheOpeningFails)
{
    Photographe2* shop = fWindow->GetWebSvcPhotographer();
    ASSERT_NE(shop, nullptr);
    shop->SetServeurFtpForUpdate(QString());
    shop->SetServeurFtpOrHttp(QString());
    try {
        Action(*fWindow, "ActionUpdateApp").Execute();
    } catch (const std::exception& e) {
        // An exception from the action is shown through the window, so that Message() can read it
        // like any other error.
        fWindow->ShowEx(e, nullptr);
    }
    EXPECT_EQ(Message(), "Connection with server failed!");
    EXPECT_EQ(Shown(), nullptr);
}

TEST_F(Updater, TheBoxScalesToANarrowPanelAndAClickBesideLeavesItOpen)
{
    Serve({{QStringLiteral("V8.12.0.9.ver"), "v"}});
    const struct {
        TKVUseMode mode;
        float width, height;
        // The box is 654 wide and needs 40 more around it, 694 in all. A panel of 1280 leaves the
        // scale at 1, while one of 500 gives 500 / 694, about 0.72.
        float scale;
    } sizes[] = {{Std, 1280, 800, 1.0f}, {Mobile, 500, 700, 500.0f / (654 + 40)}};
    auto* panel = dynamic_cast<TControl*>(fWindow->FindComponent(QStringLiteral("PanelPopupUpdater")));
    ASSERT_NE(panel, nullptr);
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.width);
        // The mode is set before designUpdate and the new window size, so the popup created
        // afterwards meets the final layout.
        fCfg->SetKVuseMode(s.mode);
        fWindow->designUpdate();
        fWindow->SetClientSize(s.width, s.height);
        auto popup = TCtrlCommonBase::Create<TCtrlPopupUpdater>(fWindow.get(), panel, updaterCheckManual);
        fWindow->popupAdd(popup);
        ASSERT_TRUE(Idle(*popup));
        popup->OnPopupResize(nullptr);
        // Stops the test if the panel does not fill the window, since the expected scale is worked
        // out from the window's width.
        ASSERT_FLOAT_EQ(popup->BackgroundPanel()->Width(), s.width);
        EXPECT_FLOAT_EQ(popup->GroupBox()->Scale().x(), s.scale);
        EXPECT_FLOAT_EQ(popup->GroupBox()->Scale().y(), s.scale);
        // The box keeps its own size: the scale alone fits it.
        EXPECT_FLOAT_EQ(popup->GroupBox()->Width(), 654);
        EXPECT_FLOAT_EQ(popup->GroupBox()->Height(), 354);
        // Stands for a click beside the box, on the background; the popup must stay open until
        // Cancel.
        popup->PanelClick(popup->BackgroundPanel());
        EXPECT_TRUE(popup->Opened());
        popup->CancelButton()->Click();
    }
}

} // namespace
