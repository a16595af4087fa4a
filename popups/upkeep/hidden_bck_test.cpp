// The maintenance popup and its support zip in the real window over the
// laboratory simulator.
#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/station_clock.h"
#include "foundation/tools/testsupport/small_file_system.h"
#include "labservice/contract/records.h"
#include "order/main_observed_event.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/timer.h"
#include "popups/code/ctrl_popup_wait_for_code.h"
#include "popups/upkeep/ctrl_popup_hidden_bck.h"
#include "platform/gui/file_dialogs.h"
#include "platform/gui/gui_hooks.h"
#include "shell/main/main_popup_registry.h"
#include "shell/main/staff_session.h"
#include "shell/steps/connec/ctrl_connec.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "shell/testsupport/station_window_test.h"
#include "sources/drives/testsupport/fake_mount_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <zip.h>

namespace {

// Names come back in the archive's own index order, so a test can compare order and content with
// one list equality. An entry packed by a method other than deflate or store gets a suffix on its
// name, which makes that same equality fail without a separate check. An archive that can't be
// opened gives an empty list, so a caller testing only for emptiness catches a missing zip as
// well.
QStringList ZipEntries(const QString& path)
{
    QStringList out;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        out << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        // Plain storing is accepted beside deflating; it is another method that marks the entry.
        if (st.comp_method != ZIP_CM_DEFLATE && st.comp_method != ZIP_CM_STORE)
            out.last() += QStringLiteral(" (not deflated)");
    }
    zip_close(zip);
    return out;
}

// Runs the real station window against the simulator, with a fake mount table in place of the
// machine's drives. The popup class is registered before the window is created and unregistered
// after it is destroyed. A derived fixture changes the settings in BeforeWindow, the last point at
// which the window's start still sees them.
class HiddenBck : public TStationConnectionTest
{
protected:
    void SetUp() override
    {
        TStationConnectionTest::SetUp();
        RegisterHiddenBckPopup();
        // Shared between the fixture and the window, so a test can plug in or pull out a drive
        // while the window is running.
        fTable = std::make_shared<TFakeMountTable>();
        BeforeWindow();
        TMainNavi::TOptions options;
        options.mountTable = fTable;
        fWindow = Create(options);
        ASSERT_TRUE(OnHome(*fWindow)) << qPrintable(fLog.Text());
        // The shop's record loaded.
        ASSERT_TRUE(PumpUntil(*fWindow, [&] {
            return fWindow->getProductVisibility(pvt_all) == pvm_visible && fWindow->IsGuiReady();
        }));
    }
    void TearDown() override
    {
        // The clock goes first: a test may have installed a source that refers to its own local
        // variables, and these are gone by now, while closing popups and destroying the window can
        // still ask for the time.
        TStationClock::SetSource(nullptr);
        // TearDown also runs when SetUp stopped at a failed assertion, so there may be no window
        // to close.
        if (fWindow)
            fWindow->popupCloseAll();
        fWindow.reset();
        UnregisterHiddenBckPopup();
        TStationConnectionTest::TearDown();
    }
    // What a fixture sets up before the window starts.
    virtual void BeforeWindow() {}
    // Clicks the title in one go, without running the event loop between clicks. What opens
    // depends on the mode and the settings: the maintenance popup, the staff code prompt or a
    // refusal message. A failed assertion here ends only this helper and not the test, which is
    // why callers check the result of Shown.
    void TenClicks()
    {
        auto* title = dynamic_cast<TControl*>(fWindow->FindComponent("LayoutBarTitle"));
        ASSERT_NE(title, nullptr);
        for (int i = 0; i < 10; ++i)
            title->Click();
    }
    // Finds the first popup of type T among those on screen. A null result means that none is
    // shown, and tests use it both ways: to require a popup and to prove that it stayed away.
    template <class T>
    std::shared_ptr<T> Shown()
    {
        for (int i = 0; i < fWindow->PopupStack().Count(); ++i)
            if (auto p = std::dynamic_pointer_cast<T>(fWindow->popupShownGet(i)))
                return p;
        return nullptr;
    }
    // Waits for a message box, takes its text and dismisses it with its first button. The
    // dismissal matters to the next call, which would otherwise find the old box at once and
    // return its text. When no box comes in time the result is a fixed text, so the caller's
    // comparison fails readably instead of using a null box.
    QString Message()
    {
        if (!PumpUntil(*fWindow, [&] { return fWindow->MsgBox() != nullptr; }))
            return QStringLiteral("(no message)");
        // Copied before the click, since the click closes the box the text belongs to.
        const QString text = fWindow->MsgBox()->Message();
        fWindow->MsgBox()->ButtonPopUpMsgBox1Click();
        return text;
    }

    std::shared_ptr<TFakeMountTable> fTable;
    std::unique_ptr<TMainNavi> fWindow;
};

using SupportZip = HiddenBck;

// Rebuilds the expected list from the settings' own paths, in packing order: logs, settings file,
// Cache, internalRes. A file missing from the disk is left out, because the zip has to skip it
// too. The whole lists are then compared, so an extra, missing or misplaced entry fails alike.
// SupportZip is an alias of HiddenBck, so these tests use its SetUp and only report under another
// suite name.
TEST_F(SupportZip, TheEntriesComeInTheirOrderEachWhenItsFileIsThere)
{
    // A station's files: two logs, the order backup, a template file.
    const QDir logs(fCfg->CalcLogFilePath());
    ASSERT_TRUE(QDir().mkpath(logs.path()));
    // The text file lies among the logs to show that only *.log is packed: it isn't in the
    // expected list, so packing it would break the equality.
    for (const char* name : {"KV-20261201.log", "KV-20261202.log", "notes.txt"}) {
        QFile f(logs.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("line\n");
    }
    // Puts the settings file on disk; the expected list below names it without checking that it
    // exists.
    fCfg->Save();
    QFile backup(fCfg->GetFileOrderBackupPath());
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write("<order/>");
    backup.close();

    const QString path = TCtrlPopupHiddenBck::makeZipFile(*fCfg);
    // The name is twelve digits, a dash and the computer's name. The computer's name is escaped
    // because a character such as a dot would otherwise count as part of the pattern.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{12}-") + QRegularExpression::escape(TAppTools::ComputerName()) +
                                   QStringLiteral("\\.zip$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << qPrintable(path);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(fCfg->CalcTempPath()).absolutePath());
    QStringList expected;
    // Listed from the folder instead of spelled out, so another log found there is expected too.
    // Sorting by name puts the log ending in 01 before the one ending in 02.
    for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
        expected << QStringLiteral("Logs/") + name;
    expected << QFileInfo(fCfg->FilePath()).fileName();
    // Applies the rule under test to the expectation: an entry for a file that exists, nothing for
    // one that doesn't.
    const auto cache = [&](const QString& file) {
        if (QFileInfo(file).isFile())
            expected << QStringLiteral("Cache/") + QFileInfo(file).fileName();
    };
    cache(fCfg->GetFileOrderBackupPath());
    for (const QString& file : {fCfg->GetShopInfoBootPath(), fCfg->GetShopInfoCommonPath(), fCfg->GetShopInfoProdPrintPath(),
                                fCfg->GetShopInfoProdTplPath(), fCfg->GetShopInfoProdBookPath()})
        cache(file);
    for (const QString& file : fCfg->GetShopTplInfoFiles())
        cache(file);
    cache(fCfg->CalcStyleInfoPath());
    for (const QString& file : {fCfg->CalcFrontPrintImgWithDate(), fCfg->CalcFrontPrintImgWithDateTime(),
                                fCfg->CalcFrontPrintImgWithoutDate()})
        if (QFileInfo(file).isFile())
            expected << QStringLiteral("internalRes/") + QFileInfo(file).fileName();
    const QStringList entries = ZipEntries(path);
    EXPECT_EQ(entries, expected);
    // The expected list leaves out absent files, so a wrong path could drop an entry from both
    // sides and still compare equal. These fixed names rule that out. Two logs, the settings file
    // and the order backup make four, so the minimum of five asks for at least one more packed
    // file.
    EXPECT_TRUE(entries.contains(QStringLiteral("Cache/OrderBackup.kvo")));
    EXPECT_TRUE(entries.contains(QStringLiteral("Logs/KV-20261202.log")));
    EXPECT_GE(entries.size(), 5) << qPrintable(entries.join(", "));
    QFile::remove(path);

    // Without a log folder: no "Logs/" entry, the zip still made.
    fCfg->SetLogFilePath(fDir.filePath(QStringLiteral("no-logs-here")));
    // Removed after the path is set, so the folder is absent even if setting the path created it.
    QDir(fDir.filePath(QStringLiteral("no-logs-here"))).removeRecursively();
    const QString second = TCtrlPopupHiddenBck::makeZipFile(*fCfg);
    const QStringList without = ZipEntries(second);
    EXPECT_FALSE(without.filter(QRegularExpression(QStringLiteral("^Logs/"))).size() > 0) << qPrintable(without.join(", "));
    // With no logs ahead of it, the settings file moves up to the first place. value(0) gives an
    // empty string for an empty list, so a failed zip shows as a mismatch here and not as an
    // out-of-range access.
    EXPECT_EQ(without.value(0), QFileInfo(fCfg->FilePath()).fileName());
    QFile::remove(second);
}

// One entry's bytes, empty when it is not in the zip.
QByteArray ZipEntry(const QString& path, const QString& name)
{
    QByteArray out;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return out;
    if (zip_file_t* f = zip_fopen(zip, name.toUtf8().constData(), 0)) {
        char buf[65536];
        // zip_fread returns 0 at the end and a negative number on an error; both end the loop, and
        // the bytes read up to then are kept.
        for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    zip_close(zip);
    return out;
}

// One thread keeps logging while this one makes the zip. The zip's copy of the log has to stop at
// the line that reports the lock, and the log itself has to hold every tick in order once the lock
// is released. Together they show that the writer was held back, without its lines being dropped.
TEST_F(SupportZip, LinesLoggedWhileTheZipIsMadeComeAfterItAndNoneIsLost)
{
    // Points the settings at the folder the test's log is written to, so the file being packed is
    // the one LogInfo is adding to.
    fCfg->SetLogFilePath(fLog.Folder());
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        // The upper limit ends the thread by itself should stop never be set.
        for (int i = 0; !stop && i < 20000; ++i) {
            LogInfo(QStringLiteral("tick %1;").arg(i));
            // Set after LogInfo has returned, so the counter covers finished lines only. A count
            // of 20 means that ticks 0 to 19 were handed to the log, and the final check can
            // demand each of them.
            written = i + 1;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    // Some lines before the zip, then the zip while the writer goes on.
    while (written < 20)
        std::this_thread::yield();
    QString path;
    try {
        path = TCtrlPopupHiddenBck::makeZipFile(*fCfg);
    } catch (...) {
        // The writer has to be joined before the exception leaves this block, since destroying a
        // std::thread that is still joinable terminates the program.
        stop = true;
        writer.join();
        throw;
    }
    stop = true;
    writer.join();

    const QString inZip = QString::fromUtf8(ZipEntry(path, QStringLiteral("Logs/KV-20240305.log")));
    QFile::remove(path);
    // Everything from this position on was written at or after the lock, which is the part
    // searched for ticks below.
    const qsizetype locked = inZip.indexOf(QLatin1String("TLogFile.logLock: logs locked"));
    ASSERT_GE(locked, 0) << "the zip's log was read under the lock";
    EXPECT_TRUE(inZip.contains(QLatin1String("tick 0;")));
    // Nothing written after the lock was taken is in the zip's copy.
    EXPECT_FALSE(inZip.mid(locked).contains(QLatin1String("tick "))) << qPrintable(inZip.mid(locked).left(400));
    EXPECT_FALSE(inZip.contains(QLatin1String("logs unlocked")));
    // Released: every line is in the log, in order, the release after the lock.
    const QString all = fLog.Text();
    const qsizetype unlocked = all.indexOf(QLatin1String("TLogFile.logUnlock: logs unlocked"));
    EXPECT_GT(unlocked, all.indexOf(QLatin1String("TLogFile.logLock: logs locked")));
    // Each search starts at the previous hit, so a line written too early isn't found and counts
    // as lost. The semicolon in the text keeps "tick 1;" from matching inside "tick 10;". For the
    // first line the bound is -1, which a failed search, also -1, doesn't exceed; position 0 does.
    qsizetype at = 0;
    for (int i = 0; i < written; ++i) {
        const qsizetype next = all.indexOf(QStringLiteral("tick %1;").arg(i), at);
        ASSERT_GT(next, at - 1) << "line " << i << " lost or out of order";
        at = next;
    }
}

// Follows one stick through its life: offered, written to, refused for a second zip of the same
// name, and gone from the choice once pulled out.
TEST_F(SupportZip, ToAStickOnceASecondAndNeverOverAFile)
{
    // A temporary folder plays the stick. The table only announces it as a drive; the zip is
    // written into the real folder, where the test can look for it.
    QTemporaryDir stick;
    fTable->insert(stick.path(), QStringLiteral("SUPPORT"), QStringLiteral("SUP-1"));
    TenClicks();
    auto popup = Shown<TCtrlPopupHiddenBck>();
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    // The stick shows within a watch tick or two.
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return popup->DriveChoice()->Count() == 1; }));
    EXPECT_TRUE(popup->DriveChoice()->Selected()->Text().contains("SUPPORT"));
    EXPECT_TRUE(popup->BackupButton()->Visible());

    // With the clock held still the file name can be worked out in advance, and the second backup
    // gets the same name as the first. The format gives two digits each for year, month, day,
    // hour, minute and second, the twelve digits before the dash.
    const QDateTime pinned = QDateTime::currentDateTime();
    TStationClock::SetSource([pinned] { return pinned; });
    popup->BackupButton()->Click();
    const QString name = pinned.toString(QStringLiteral("yyMMddhhmmss")) + QLatin1Char('-') + TAppTools::ComputerName() +
                         QStringLiteral(".zip");
    const QString done = Message();
    const QString prefix = QStringLiteral("A zip backup was successfully created at path : \n");
    ASSERT_TRUE(done.startsWith(prefix)) << qPrintable(done);
    // What follows the fixed prefix is the path the user was told, so the checks cover both that
    // path and the stick's folder.
    const QString target = done.mid(prefix.size());
    EXPECT_EQ(QFileInfo(target).fileName(), name);
    EXPECT_TRUE(QFileInfo::exists(QDir(stick.path()).filePath(name)));
    EXPECT_TRUE(QFileInfo(target).isFile());
    // The zip is made in the temporary folder first; after a success, as after the failure further
    // down, no copy may stay there.
    EXPECT_FALSE(QFileInfo::exists(QDir(fCfg->CalcTempPath()).filePath(name)));
    EXPECT_TRUE(popup->GroupBox()->Enabled());

    // The same second again: the file is there, nothing is overwritten.
    const qint64 size = QFileInfo(target).size();
    popup->BackupButton()->Click();
    EXPECT_EQ(Message(), "The ZIP creation has failed on your media");
    EXPECT_EQ(QFileInfo(target).size(), size);
    EXPECT_FALSE(QFileInfo::exists(QDir(fCfg->CalcTempPath()).filePath(name)));

    // Pulled out: gone from the choice, no backup button.
    fTable->remove(stick.path());
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return popup->DriveChoice()->Count() == 0; }));
    EXPECT_FALSE(popup->BackupButton()->Visible());
}

// Uploads a zip through the popup and then reads it back from the simulator's folder. The file
// name comes from the message shown to the user, so the message and the stored file are checked
// against each other.
TEST_F(SupportZip, ToTheShopsTransferServerWithItsProgress)
{
    // The server keeps the support zips in a folder of their own.
    ASSERT_TRUE(QDir().mkpath(fLab.RootPath(QStringLiteral("KZT zips"))));
    TenClicks();
    auto popup = Shown<TCtrlPopupHiddenBck>();
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    // Has to hold before the message is compared: an empty server name would let the comparison
    // below pass without naming a server.
    ASSERT_FALSE(popup->ServerInfo().isEmpty());
    popup->TransferButton()->Click();
    const QString message = Message();
    EXPECT_TRUE(message.startsWith(QStringLiteral("A zip backup was successfully transfered on server : \n") +
                                   popup->ServerInfo() + QStringLiteral("\nFile name: ")))
        << qPrintable(message);
    // Takes everything after the label, which is the last part of the message.
    const QString name = message.section(QStringLiteral("File name: "), 1);
    EXPECT_FALSE(ZipEntries(fLab.RootPath(QStringLiteral("KZT zips/") + name)).isEmpty()) << qPrintable(name);
    EXPECT_FALSE(QFileInfo::exists(QDir(fCfg->CalcTempPath()).filePath(name)));
}

// A drive mounted read-only must never reach the choice. A drive that looks writable but can't
// take the zip is offered, and has to fail with the media message, leave no remains and allow
// another try.
TEST_F(SupportZip, AFullOrReadOnlyStickFailsWithTheMediaMessageAndALockedOneIsNotOffered)
{
    // Mounted read-only (a card's lock): never offered.
    QTemporaryDir locked;
    fTable->insert(locked.path(), QStringLiteral("LOCKED"), QStringLiteral("LCK-1"), 2);
    fTable->setReadOnly(locked.path(), true);
    TenClicks();
    auto popup = Shown<TCtrlPopupHiddenBck>();
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    // Absence can't be waited for, so the watch is run by hand. Three rounds are more than the one
    // or two a usable stick needs to appear.
    for (int tick = 0; tick < 3; ++tick)
        popup->DriveWatch();
    EXPECT_EQ(popup->DriveChoice()->Count(), 0);
    EXPECT_FALSE(popup->BackupButton()->Visible());
    fTable->remove(locked.path());

    const struct {
        const char* name;
        // Tells whether the file system could be brought into the wanted state; false stops the
        // test, since the case would then prove nothing.
        std::function<bool(TSmallFileSystem&)> spoil;
    } cases[] = {
        {"full", [](TSmallFileSystem& fs) { fs.Fill(); return true; }},
        {"read-only underneath", [](TSmallFileSystem& fs) { return fs.SetReadOnly(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSmallFileSystem stick("64k");
        // The small file system has to be mounted for real. Where that isn't possible the test is
        // skipped with the reason instead of failing.
        if (!stick.Mounted())
            GTEST_SKIP() << qPrintable(stick.Why());
        ASSERT_TRUE(c.spoil(stick));
        // The drive's root is taken from the path of a name inside it; the file itself needn't
        // exist.
        const QString root = QFileInfo(stick.FilePath(QStringLiteral("x"))).absolutePath();
        fTable->insert(root, QStringLiteral("SMALL"), QStringLiteral("SML-1"), 3);
        ASSERT_TRUE(PumpUntil(*fWindow, [&] { return popup->DriveChoice()->Count() == 1; }));
        // Filling the drive may leave files of its own, so the listing is compared with this
        // earlier one instead of being expected empty. Hidden files are included so that a hidden
        // leftover shows too.
        const QStringList before = QDir(root).entryList(QDir::Files | QDir::Hidden);
        popup->BackupButton()->Click();
        EXPECT_EQ(Message(), "The ZIP creation has failed on your media");
        // Nothing half-written stays on the stick or in the temporary folder.
        EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_TRUE(QDir(fCfg->CalcTempPath()).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
        EXPECT_TRUE(popup->GroupBox()->Enabled());
        // The drive leaves the table and the choice before the next round. Otherwise that round's
        // wait for one drive could be met by the old entry.
        fTable->remove(root);
        ASSERT_TRUE(PumpUntil(*fWindow, [&] { return popup->DriveChoice()->Count() == 0; }));
    }
}

// Takes the two servers of the shop record away one after the other and checks which server the
// upload then names. Each zip is also looked up in the simulator's folder, so a right name without
// an upload fails.
TEST_F(SupportZip, TheUploadGoesToTheUpdateServerElseTheFileServerElseTheSupportServer)
{
    ASSERT_TRUE(QDir().mkpath(fLab.RootPath(QStringLiteral("KZT zips"))));
    Photographe2* shop = fWindow->GetWebSvcPhotographer();
    ASSERT_NE(shop, nullptr);
    // One simulator under three names, so the choice shows in the server's name.
    const QString address = shop->ServeurFtpOrHttp();
    ASSERT_TRUE(address.contains(QLatin1String("127.0.0.1"))) << qPrintable(address);
    // A second spelling of the same machine: both reach the simulator, yet the text shown tells
    // which setting was used.
    const QString asFileServer = QString(address).replace(QLatin1String("127.0.0.1"), QLatin1String("localhost"));
    // With neither in the shop record, no other server is left to take it.
    const QString asSupport = address;
    fCfg->SetSupportServerProtocol(QStringLiteral("http"));
    fCfg->SetSupportServerAddress(asSupport);
    fCfg->SetSupportServerLogin(QString::fromLatin1(TLabSimFixture::kLogin));
    fCfg->SetSupportServerPassword(QString::fromUtf8(TLabSimFixture::kPassword));
    const struct {
        const char* name;
        QString update, file;
        QString expected;
    } cases[] = {
        {"the update server set", address, asFileServer, address},
        {"only the file server", QString(), asFileServer, asFileServer},
        {"neither: the support server", QString(), QString(), asSupport},
    };
    // Each upload a second of its own: two of the same second share a name.
    const QDateTime base = QDateTime::currentDateTime();
    int second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expression in the capture is evaluated once, when the lambda is made, so the clock
        // stands still during a case. The three cases run at base plus 0, 1 and 2 seconds, which
        // gives three file names.
        TStationClock::SetSource([at = base.addSecs(second++)] { return at; });
        shop->SetServeurFtpForUpdate(c.update);
        shop->SetServeurFtpOrHttp(c.file);
        TenClicks();
        auto popup = Shown<TCtrlPopupHiddenBck>();
        ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
        const QString server = popup->ServerInfo();
        // The popup may show only the beginning of the address, hence the prefix test. An empty
        // text is a prefix of everything and is therefore excluded separately.
        EXPECT_TRUE(c.expected.startsWith(server) && !server.isEmpty()) << qPrintable(server);
        popup->TransferButton()->Click();
        const QString message = Message();
        EXPECT_TRUE(message.startsWith(QStringLiteral("A zip backup was successfully transfered on server : \n") + server))
            << qPrintable(message);
        const QString name = message.section(QStringLiteral("File name: "), 1);
        EXPECT_FALSE(ZipEntries(fLab.RootPath(QStringLiteral("KZT zips/") + name)).isEmpty()) << qPrintable(name);
        // Closed so that Shown finds the popup opened in the next round, with that round's server.
        popup->Close();
    }
}

// Covers three effects of the popup: the exit action is visible while it is open and returns to
// its earlier state on closing, the debug box changes setting, window and log level together, and
// a click on the background doesn't close it.
TEST_F(HiddenBck, TheDebugBoxSwitchesAndKeepsTheModeAndTheActionsComeBack)
{
    auto& exit = Action(*fWindow, "ActionExitApp");
    const bool exitShown = exit.Visible();
    TenClicks();
    auto popup = Shown<TCtrlPopupHiddenBck>();
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text());
    EXPECT_TRUE(exit.Visible());
    EXPECT_TRUE(popup->StatusLabel()->Text().startsWith("DL: ")) << qPrintable(popup->StatusLabel()->Text());
    EXPECT_FALSE(popup->DebugBox()->IsChecked());
    // Brings the log to a known level first. The event makes the running log take up the setting;
    // without this start the later check for debug lines could pass because they were on already.
    fCfg->SetLogFileLevel(int(TLogLevel::Info));
    fWindow->EventObservedRaise(moe_debugMode, nullptr);
    ASSERT_FALSE(LogIsDebugLevel());
    popup->DebugBox()->SetIsChecked(true);
    EXPECT_TRUE(fCfg->DebugMode());
    EXPECT_TRUE(fWindow->GetDebugMode());
    // The log writes debug lines at once, not from the next start.
    EXPECT_TRUE(LogIsDebugLevel());
    popup->DebugBox()->SetIsChecked(false);
    EXPECT_FALSE(fCfg->DebugMode());
    EXPECT_FALSE(LogIsDebugLevel());
    // A click beside it leaves it open.
    popup->PanelClick(popup->BackgroundPanel());
    EXPECT_TRUE(popup->Opened());
    popup->Close();
    EXPECT_EQ(exit.Visible(), exitShown);
}

// Checks what the ten clicks lead to on a kiosk: with a staff code set, the prompt and then the
// popup; without one, a refusal, or the popup directly in developer mode.
TEST_F(HiddenBck, AKioskAsksTheStaffCodeAndWithoutOneOpensOnlyForDevelopers)
{
    fCfg->SetKVuseMode(Kiosk);
    ASSERT_TRUE(fWindow->IsKiosk());
    const struct {
        const char* name;
        const char* shopCode;
        bool devMode;
        bool asks;
        bool opens;
    } cases[] = {
        {"a staff code", "AbC7", false, true, true},
        {"none, outside the developer mode", "*", false, false, false},
        {"none, developer mode", "*", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fWindow->GetWebSvcPhotographer()->SetPasswordForImprimanteBorne(QLatin1String(c.shopCode));
        // Clears the staff code kept in the settings, leaving the one from the shop record as the
        // only one in play. An asterisk there counts as no code, as the last two cases show.
        fCfg->SetDirectPrintStaffCode(QString());
        fCfg->SetDevMode(c.devMode);
        TenClicks();
        auto ask = Shown<TCtrlPopupWaitForCode>();
        EXPECT_EQ(ask != nullptr, c.asks);
        if (ask) {
            // While the prompt waits the maintenance popup must not be there yet. The prompt in
            // this use has no marker path, doesn't poll and leaves no kiosk lock file behind.
            EXPECT_EQ(Shown<TCtrlPopupHiddenBck>(), nullptr);
            EXPECT_TRUE(ask->MarkerPath().isEmpty());
            EXPECT_FALSE(ask->Polling());
            EXPECT_FALSE(QFileInfo::exists(fCfg->CalcFileKioskLockedPath()));
            // Typed in lower case while the shop's code has mixed case: the comparison ignores
            // case.
            ask->Edit()->SetText(QStringLiteral("abc7"));
            ask->OkButton()->Click();
        } else if (!c.opens) {
            // Reading the refusal also dismisses it, so it isn't left over for the next case.
            EXPECT_EQ(Message(), DefaultTexts().txNoStaffCode.Text());
        }
        EXPECT_EQ(Shown<TCtrlPopupHiddenBck>() != nullptr, c.opens);
        fWindow->popupCloseAll();
    }
    fCfg->SetDevMode(false);
}

// A dialog service that counts what it is asked and answers as cancelled.
class TCountingDialogs : public IFileDialogService
{
public:
    // An empty list is what the caller gets from a cancelled dialog, so code that asks for a file
    // goes no further. The count is what tests compare to learn whether a file was asked for at
    // all.
    QStringList Execute(const TFileDialogRequest&) override
    {
        ++asked;
        return {};
    }
    int asked = 0;
};

// Stands for the language popup: the modes it is opened in are kept.
class TLangStandIn : public TCtrlPopupHard
{
public:
    using TCtrlPopupHard::TCtrlPopupHard;
};

// The shop's kiosk on a machine installed as one (the setting's file named
// by the environment), left by an earlier run in the mobile use mode, the
// debug mode on (so that every shortcut would act without the staff check).
class InstalledKiosk : public HiddenBck
{
protected:
    // Everything here has to be in place before the window starts. The setting's file is left
    // empty, since its presence is enough for the station to count as an installed kiosk. The
    // mobile mode is set on purpose: the start has to replace it with the kiosk mode.
    void BeforeWindow() override
    {
        const QString setting = fDir.filePath(QStringLiteral("etc-kiosk"));
        QFile file(setting);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        qputenv(TInstalledKiosk::kEnvironmentKey, QFile::encodeName(setting));
        fCfg->SetLogin(QString::fromLatin1(TLabSimFixture::kShopKioskLogin));
        fCfg->SetPassword(QString::fromLatin1(TLabSimFixture::kShopKioskPassword));
        fCfg->SetKVuseMode(Mobile);
        fCfg->SetDebugMode(true);
        SetFileDialogService(fDialogs);
    }
    // A failed assertion in the base SetUp returns only from that function, so the window is
    // tested for null before use. The staff code is set afterwards because the base waits there
    // until the shop's record has loaded.
    void SetUp() override
    {
        HiddenBck::SetUp();
        if (fWindow)
            fWindow->GetWebSvcPhotographer()->SetPasswordForImprimanteBorne(QStringLiteral("AbC7"));
        // Once started: the start loads its language through the real one.
        LangStandIn();
    }
    void TearDown() override
    {
        if (HasMacroRecord())
            SetMacroRecord(nullptr);
        HiddenBck::TearDown();
        UnregisterMainPopupClass(TMainPopupKind::Lang);
        SetFileDialogService(nullptr);
        qunsetenv(TInstalledKiosk::kEnvironmentKey);
    }
    // Registers a creator that notes the requested mode and then returns a plain popup. Tests read
    // fLangModes to see that the language popup was asked for, and in which mode.
    void LangStandIn()
    {
        RegisterMainPopupClass(TMainPopupKind::Lang, [this](const TMainPopupRequest& r) {
            fLangModes.push_back(r.langMode);
            return std::static_pointer_cast<IMainPopupController>(
                TCtrlCommonBase::Create<TLangStandIn>(r.main, r.background, nullptr));
        });
    }
    void CtrlK(quint16 second) { PressCtrlK(*fWindow, second); }
    // Saves first and then returns the file's bytes, so a setting changed only in memory shows up
    // as well. Comparing two results covers all saved settings without naming them.
    QByteArray SavedConfig()
    {
        fCfg->Save();
        QFile file(fCfg->FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList Exports() const { return QDir(fCfg->CalcExportPath()).entryList(QDir::Files); }
    // The prompt the title's ten clicks open, answered with `code`.
    std::shared_ptr<TCtrlPopupWaitForCode> Prompt()
    {
        TenClicks();
        return Shown<TCtrlPopupWaitForCode>();
    }
    void Answer(const std::shared_ptr<TCtrlPopupWaitForCode>& prompt, const char* code)
    {
        prompt->Edit()->SetText(QLatin1String(code));
        prompt->OkButton()->Click();
    }
    // The staff's session opened by the right code, the maintenance popup shown.
    std::shared_ptr<TCtrlPopupHiddenBck> StaffSession()
    {
        // Null both when no prompt came and when the code didn't lead to the popup; callers assert
        // on the result.
        auto prompt = Prompt();
        if (!prompt)
            return nullptr;
        Answer(prompt, "abc7");
        return Shown<TCtrlPopupHiddenBck>();
    }
    template <class T>
    T* Part(const char* name)
    {
        return dynamic_cast<T*>(fWindow->FindComponent(QLatin1String(name)));
    }
    // Holds only if the home step is still current and the shop's information still loaded, so a
    // disconnection that went through would show.
    bool OnHomeStill() { return fWindow->WorkflowStep() == wsTileChoiceHomeProducts && fWindow->ShopInfoLoaded(); }

    std::shared_ptr<TCountingDialogs> fDialogs = std::make_shared<TCountingDialogs>();
    std::vector<TCtrlPopupLangMode> fLangModes;
};

// What the staff's shortcuts are, by their second key.
const struct {
    quint16 key;
    const char* refusal; // the operation's name in the log
} kStaffShortcuts[] = {
    {'C', "disconnection"},         {'D', "start-up drives shown"}, {'E', "languages export"},
    {'I', "shop information export"}, {'L', "translations export"}, {'M', "translations restore"},
    {'R', "use mode toggle"},        {'T', "macro recording"},      {'U', "macro recording"},
    {'P', "macro replay"},           {'Z', "cache clearing"},
};

// Tries every way to a staff operation without the code: the shortcuts, the buttons of a
// maintenance popup put on screen directly, and the window's own setters. Each attempt has to be
// logged as refused and leave popups, messages, step and saved settings as they were.
TEST_F(InstalledKiosk, OutsideAStaffSessionEveryShortcutAndMaintenanceActionDoesNothingToSee)
{
    ASSERT_TRUE(fWindow->isInstalledKiosk());
    EXPECT_EQ(fCfg->KVuseMode(), Kiosk) << "an installed kiosk starts as one";
    EXPECT_EQ(fWindow->KZTdesign(), kztd_kiosk);
    EXPECT_FALSE(fWindow->staffSessionOpen());
    const QByteArray config = SavedConfig();
    for (const auto& c : kStaffShortcuts) {
        SCOPED_TRACE(QString(QChar(c.key)).toStdString());
        // Counted before and after the key, because the log keeps growing. T and U share one
        // operation name, so merely looking for the line would let U pass on the refusal T had
        // caused.
        const int refusals = fLog.Count(QStringLiteral("%1 refused outside a staff session").arg(QLatin1String(c.refusal)));
        CtrlK(c.key);
        // Lets work queued by the key run before the checks, so that a delayed effect is seen too.
        PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); });
        EXPECT_EQ(fLog.Count(QStringLiteral("%1 refused outside a staff session").arg(QLatin1String(c.refusal))),
                  refusals + 1);
        EXPECT_EQ(fWindow->PopupStack().Count(), 0);
        EXPECT_EQ(fWindow->MsgBox(), nullptr);
        EXPECT_TRUE(OnHomeStill());
        EXPECT_FALSE(HasMacroRecord());
        EXPECT_EQ(SavedConfig(), config);
    }
    EXPECT_EQ(fCfg->KVuseMode(), Kiosk);
    EXPECT_TRUE(fLangModes.empty());
    EXPECT_TRUE(Exports().isEmpty());
    EXPECT_EQ(fDialogs->asked, 0);

    // The title's clicks ask the staff code; the popup itself does not open.
    auto prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(Shown<TCtrlPopupHiddenBck>(), nullptr);
    prompt->CancelButton()->Click();
    EXPECT_FALSE(fWindow->staffSessionOpen());

    // Each of its actions is checked where it is done: a maintenance popup
    // left on screen acts no more than the keys.
    auto popup = TCtrlCommonBase::Create<TCtrlPopupHiddenBck>(fWindow.get(), Part<TControl>("PanelPopUpHiddenBck"));
    // Put on the stack directly, past the prompt, so the only barrier left is the check inside
    // each action.
    fWindow->popupAdd(popup);
    ASSERT_TRUE(popup->Opened());
    const struct {
        const char* name;
        std::function<void()> press;
    } actions[] = {
        {"debug mode switch", [&] { popup->DebugBox()->SetIsChecked(!popup->DebugBox()->IsChecked()); }},
        {"keyboard switch",
         [&] {
             auto* box = Part<TCheckBox>("cbPopupHiddenBckAutoHideKeyboard");
             box->SetIsChecked(!box->IsChecked());
         }},
        {"cache clearing", [&] { Part<TControl>("SpeedButtonPopUpHiddenBckClearCache")->Click(); }},
        {"exit", [&] { Part<TControl>("SpeedButtonPopUpHiddenBckExit")->Click(); }},
        {"disconnection", [&] { Part<TControl>("SpeedButtonPopUpHiddenBckDisconnect")->Click(); }},
        {"kiosk language", [&] { Part<TControl>("SpeedButtonPopUpHiddenBckLang")->Click(); }},
        {"support zip", [&] { popup->StartZipToKey(); }},
        {"support zip", [&] { popup->StartZipToHttp(); }},
    };
    const bool debugShown = popup->DebugBox()->IsChecked();
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        const int refusals = fLog.Count(QStringLiteral("%1 refused outside a staff session").arg(QLatin1String(a.name)));
        a.press();
        PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); });
        // At least one new refusal and not exactly one, as for the shortcuts: a single press may
        // log it more than once.
        EXPECT_GE(fLog.Count(QStringLiteral("%1 refused outside a staff session").arg(QLatin1String(a.name))), refusals + 1);
        EXPECT_EQ(fWindow->MsgBox(), nullptr) << qPrintable(fWindow->MsgBox() ? fWindow->MsgBox()->Message() : QString());
        // The one popup is the maintenance popup itself; no language popup or other window has
        // joined it.
        EXPECT_EQ(fWindow->PopupStack().Count(), 1);
        EXPECT_TRUE(popup->GroupBox()->Enabled()) << "no backup started";
        EXPECT_TRUE(OnHomeStill());
        EXPECT_EQ(SavedConfig(), config);
    }
    EXPECT_EQ(popup->DebugBox()->IsChecked(), debugShown) << "the box shows the setting again";
    EXPECT_FALSE(fWindow->isCloseAsked());
    EXPECT_TRUE(fLangModes.empty());
    popup->Close();

    // Nor do the account, the server or the use mode change.
    EXPECT_THROW(fWindow->SetWebSvcRootUrl(QStringLiteral("https://elsewhere.example/")), Exception);
    EXPECT_THROW(fWindow->SetWebSvcAskerClearLogin(QStringLiteral("alice")), Exception);
    EXPECT_THROW(fWindow->SetWebSvcAskerClearPassword(QStringLiteral("alice")), Exception);
    // Unlike the three calls above, this one doesn't throw; it leaves the mode unchanged.
    fWindow->setUseMode(FullTouchScreen);
    EXPECT_EQ(fCfg->KVuseMode(), Kiosk);
    EXPECT_EQ(SavedConfig(), config);
    EXPECT_EQ(fDialogs->asked, 0);
}

// The counterpart of the refusal test: after the right code the same operations have to take
// effect. The order matters. The popup's own actions come first, then the shortcuts, with the
// disconnection last because it leaves the home step, and finally the end of the session.
TEST_F(InstalledKiosk, InsideAStaffSessionEveryShortcutAndMaintenanceActionRuns)
{
    auto popup = StaffSession();
    ASSERT_NE(popup, nullptr) << qPrintable(fLog.Text().right(2000));
    ASSERT_TRUE(fWindow->staffSessionOpen());
    EXPECT_TRUE(fWindow->TimerStaffSession().Enabled());
    const auto message = [&]() -> QString {
        if (!PumpUntil(*fWindow, [&] { return fWindow->MsgBox() != nullptr; }))
            return QStringLiteral("(no message)");
        const QString text = fWindow->MsgBox()->Message();
        fWindow->MsgBox()->ButtonPopUpMsgBox1Click();
        return text;
    };

    // The maintenance popup's switches and buttons.
    const bool debug = fCfg->DebugMode();
    // Switched and switched back, so the rest of the test runs in the debug mode it started with.
    popup->DebugBox()->SetIsChecked(!debug);
    EXPECT_EQ(fCfg->DebugMode(), !debug);
    popup->DebugBox()->SetIsChecked(debug);
    auto* keyboard = Part<TCheckBox>("cbPopupHiddenBckAutoHideKeyboard");
    const bool hide = fCfg->AutoHideKeyboard();
    keyboard->SetIsChecked(!hide);
    EXPECT_EQ(fCfg->AutoHideKeyboard(), !hide);
    Part<TControl>("SpeedButtonPopUpHiddenBckClearCache")->Click();
    EXPECT_EQ(message(), "Cache cleared !");
    Part<TControl>("SpeedButtonPopUpHiddenBckLang")->Click();
    // Equality with a one-element list also proves that the popup was asked for just once.
    EXPECT_EQ(fLangModes, std::vector<TCtrlPopupLangMode>{LangChooseForKiosk});
    // Closes the language popup again, leaving the maintenance popup for the steps below.
    fWindow->popupClose(fWindow->popupShownGet(0));
    try {
        popup->StartZipToKey();
        ADD_FAILURE() << "a zip without a stick";
    } catch (const EUser& e) {
        EXPECT_EQ(ExceptionMessage(e), DefaultTexts().txPleaseSelectADrive.Text()); // past the staff's check
    }
    Part<TControl>("SpeedButtonPopUpHiddenBckExit")->Click();
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->MsgBox() != nullptr; }));
    EXPECT_TRUE(fWindow->MsgBox()->Message().startsWith("Do you really want to exit"));
    fWindow->MsgBox()->ButtonPopUpMsgBox2Click(); // No
    EXPECT_FALSE(fWindow->isCloseAsked());
    popup->Close();

    // The shortcuts; the disconnection last.
    const int refusedBefore = fLog.Count("refused outside a staff session");
    CtrlK('Z');
    EXPECT_EQ(message(), "Cache cleared !");
    CtrlK('D');
    CtrlK('E');
    EXPECT_EQ(fLangModes.back(), LangsExport);
    fWindow->popupCloseAll();
    CtrlK('L');
    EXPECT_NE(message(), "(no message)");
    CtrlK('M');
    EXPECT_NE(message(), "(no message)");

    // A kiosk writes the shop's information and a recording into its own
    // folder, asking no file.
    const int asked = fDialogs->asked;
    CtrlK('I');
    EXPECT_TRUE(message().contains(fCfg->CalcExportPath() + QStringLiteral("/ShopInfo.xml")));
    // The first press starts a recording, the second ends it and saves it.
    CtrlK('T');
    EXPECT_TRUE(HasMacroRecord());
    CtrlK('T');
    EXPECT_FALSE(HasMacroRecord());
    EXPECT_TRUE(message().startsWith("Macro saved to " + fCfg->CalcExportPath()));
    CtrlK('U');
    EXPECT_TRUE(HasMacroRecord());
    CtrlK('U');
    // Only dismisses the message about the second recording; its file is checked through the
    // folder listing.
    message();
    QStringList exports = Exports();
    // One shop information file and two recordings. The pattern allows a number after the twelve
    // digits, which keeps the names apart when both are saved in the same second.
    ASSERT_EQ(exports.size(), 3) << qPrintable(exports.join(", "));
    // Both recordings kept, even when made within one second.
    EXPECT_EQ(exports.filter(QRegularExpression(QStringLiteral("^Macro-\\d{12}(-\\d+)?\\.kzmc$"))).size(), 2);
    EXPECT_TRUE(exports.contains("ShopInfo.xml"));
    EXPECT_EQ(fDialogs->asked, asked);
    // Replay chooses its file, in the session only.
    CtrlK('P');
    EXPECT_EQ(fDialogs->asked, asked + 1);

    CtrlK('R');
    EXPECT_EQ(fCfg->KVuseMode(), Mobile);
    CtrlK('R');
    EXPECT_EQ(fCfg->KVuseMode(), Std);
    CtrlK('C');
    EXPECT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->WorkflowStep() == wsConnec; }));
    EXPECT_EQ(fLog.Count("refused outside a staff session"), refusedBefore);

    // Without input for a while the session ends, and the kiosk is one again.
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->IsGuiReady(); }));
    // The timer's handler is called directly instead of waiting for the time to pass. The mode was
    // last switched to Std, so finding Kiosk afterwards shows that ending the session restores it.
    fWindow->TimerStaffSessionTimer();
    EXPECT_FALSE(fWindow->staffSessionOpen());
    EXPECT_EQ(fCfg->KVuseMode(), Kiosk);
    CtrlK('Z');
    // The same key brought up the cache message during the session; no box now means that it was
    // refused again.
    EXPECT_EQ(fWindow->MsgBox(), nullptr);
}

// Plays a series of codes against a clock the test moves by hand. Wrong codes have to be counted
// beyond the prompt in which they were typed, and beyond a restart of the station; otherwise
// reopening the prompt would start the count anew.
TEST_F(InstalledKiosk, WrongStaffCodesCountAcrossOpeningsAndARestartAndEachWaitsLonger)
{
    QDateTime now = QDateTime::currentDateTime();
    // Captured by reference, so adding seconds to now moves the station's clock as well.
    TStationClock::SetSource([&now] { return now; });
    const QString wrong = DefaultTexts().txStaffCodeWrong.Text();
    const auto wait = [](int s) { return DefaultTexts().txStaffCodeWait.Text().replace("%d", QString::number(s)); };
    // The first two wrong codes only get the plain caption; the third starts a wait of 30 seconds.
    // After 29 of them even the right code is told to wait 1 more. One second later the next wrong
    // code brings 60 seconds; 30 seconds on, after a restart, 30 are left. Once these have passed,
    // another wrong code brings 120, and after 120 seconds and a second restart the right code, in
    // capitals, is accepted.
    const struct {
        const char* typed;
        int advance;    // seconds before the press
        bool reopen;    // the prompt closed and opened again first
        bool restart;   // the station restarted first
        QString caption; // empty: accepted
    } presses[] = {
        {"abc", 0, false, false, wrong},
        {"abd", 0, true, false, wrong},
        {"abe", 0, true, false, wait(30)},
        {"abc7", 29, true, false, wait(1)},  // the right code waits too
        {"abf", 1, false, false, wait(60)},
        {"abc7", 30, false, true, wait(30)},
        {"abg", 30, true, false, wait(120)},
        {"ABC7", 120, false, true, QString()},
    };
    std::shared_ptr<TCtrlPopupWaitForCode> prompt;
    for (const auto& p : presses) {
        SCOPED_TRACE(p.typed);
        now = now.addSecs(p.advance);
        if (p.restart) {
            if (prompt)
                prompt->CancelButton()->Click();
            // The prompt belongs to the old window, so it is let go before that window is
            // destroyed.
            prompt.reset();
            fWindow.reset();
            UnregisterMainPopupClass(TMainPopupKind::Lang);
            TMainNavi::TOptions options;
            options.mountTable = fTable;
            fWindow = Create(options);
            ASSERT_TRUE(OnHome(*fWindow)) << qPrintable(fLog.Text().right(2000));
            ASSERT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->ShopInfo() && fWindow->IsGuiReady(); }));
            // The new window has loaded the shop's record afresh, so the staff code has to be set
            // in it again.
            fWindow->GetWebSvcPhotographer()->SetPasswordForImprimanteBorne(QStringLiteral("AbC7"));
            LangStandIn();
        }
        if (p.reopen && prompt) {
            prompt->CancelButton()->Click();
            prompt.reset();
        }
        if (!prompt)
            prompt = Prompt();
        ASSERT_NE(prompt, nullptr);
        Answer(prompt, p.typed);
        // The prompt stays open for a wrong code and during a wait, and closes only when the code
        // is accepted, which the table marks with an empty caption.
        EXPECT_EQ(prompt->Opened(), !p.caption.isEmpty());
        if (!p.caption.isEmpty()) {
            EXPECT_EQ(prompt->Caption()->Text(), p.caption);
        }
    }
    EXPECT_TRUE(fWindow->staffSessionOpen());
    EXPECT_NE(Shown<TCtrlPopupHiddenBck>(), nullptr);
    // The right code forgot the wrong ones.
    EXPECT_FALSE(QFileInfo::exists(TCtrlPopupWaitForCode::GuardPath(fWindow.get())));
    // Reads the count anew from the stored state, the way a later start would, and finds no wrong
    // codes.
    EXPECT_EQ(TStaffCodeGuard(TCtrlPopupWaitForCode::GuardPath(fWindow.get())).WrongCodes(), 0);
    // Neither spelling of the code may appear in the log, though it was typed several times.
    EXPECT_EQ(fLog.Count("AbC7") + fLog.Count("abc7"), 0);
}

// When nobody touches the station any more, the idle timeout has to clear away what the staff left
// open. Checked once for an open maintenance popup, where the session ends too, and once for the
// code prompt.
TEST_F(InstalledKiosk, TheTurnOverClosesThePromptAndTheStaffsPopupAndEndsTheSession)
{
    // The staff's session left with its popup open.
    auto popup = StaffSession();
    ASSERT_NE(popup, nullptr);
    // Makes the window decide anew whether the idle timer should run, now that a popup is open.
    fWindow->userIdleTimerUpdate();
    ASSERT_TRUE(fWindow->TimerUserIdle().Enabled()) << "a popup open: someone is at work";
    fWindow->userIdleTimeout();
    EXPECT_FALSE(popup->Opened());
    // The popup closes at once, but the order's reset finishes in the event loop, so the session
    // is checked only after this wait.
    PumpUntil(*fWindow, [&] { return fWindow->PopupStack().Count() == 0 && fWindow->IsGuiReady(); });
    EXPECT_FALSE(fWindow->staffSessionOpen()) << "the order's reset ends it";

    // The prompt left open gives way in the same way.
    auto prompt = Prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->isTurnOverBlocked());
    ASSERT_TRUE(fWindow->TimerUserIdle().Enabled());
    fWindow->userIdleTimeout();
    EXPECT_FALSE(prompt->Opened());
    EXPECT_EQ(Shown<TCtrlPopupWaitForCode>(), nullptr);
    // One reset for each of the two timeouts.
    EXPECT_GE(fLog.Count("order reset at once"), 2);
    EXPECT_TRUE(OnHomeStill());
}

// Covers two barriers in turn: the disconnection shortcut is refused, and the connection step,
// reached by force, still doesn't accept another account. Login, password and use mode have to be
// the kiosk's afterwards.
TEST_F(InstalledKiosk, ACustomersLoginAfterARefusedDisconnectionLeavesTheKiosksAccount)
{
    CtrlK('C');
    EXPECT_TRUE(OnHomeStill());
    EXPECT_EQ(fLog.Count("disconnection refused outside a staff session"), 1);
    // Were the connection step reached all the same, a customer's own
    // account is refused there and the kiosk's kept.
    fWindow->setWorkflowStepVisible(wsConnec, true);
    fWindow->goWorkflowStep(wsConnec, true, true);
    ASSERT_TRUE(PumpUntil(*fWindow, [&] { return fWindow->WorkflowStep() == wsConnec && fWindow->IsGuiReady(); }));
    auto connec = Step(*fWindow);
    ASSERT_NE(connec, nullptr);
    connec->EditLogin->SetText(QStringLiteral("alice"));
    connec->EditPassword->SetText(QStringLiteral("alice"));
    EXPECT_THROW(connec->StartConnect(), Exception);
    EXPECT_EQ(fCfg->Login(), QLatin1String(TLabSimFixture::kShopKioskLogin));
    EXPECT_EQ(fCfg->Password(), QLatin1String(TLabSimFixture::kShopKioskPassword));
    // The login used for the web service is checked beside the saved one, since changing just one
    // of them would leave the two apart.
    EXPECT_EQ(fWindow->GetWebSvcAsker()->Login(), QLatin1String(TLabSimFixture::kShopKioskLogin));
    EXPECT_EQ(fCfg->KVuseMode(), Kiosk);
    // The refusal comes before a connection task is started, so none is left waiting.
    EXPECT_FALSE(connec->hasTaskWaiting());
}

} // namespace
