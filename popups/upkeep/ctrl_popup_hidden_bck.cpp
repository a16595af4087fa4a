/*
 * Runs a maintenance popup that packs the logs, the configuration and cached files into a zip, for
 * a removable drive or a server, and also switches a few station settings. OnOpen fills the form
 * and hooks its controls; closing unhooks them and gives the window's actions back. A Start method
 * checks the privilege, starts the wait and puts its Async method on the web service queue; that
 * one calls makeZipFile, delivers the zip and queues the end of the wait on the GUI queue. The
 * registered creator decides whether a caller gets the popup at once, must type the staff code
 * first, or is refused.
 */
#include "popups/upkeep/ctrl_popup_hidden_bck.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/on_main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/station_clock.h"
#include "labservice/contract/records.h"
#include "labservice/net/net_transfer.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/main_observed_event.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/virtual_keyboard.h"
#include "platform/gui/timer.h"
#include "popups/code/ctrl_popup_wait_for_code.h"
#include "popups/upkeep/transfer_progress.h"
#include "shell/main/main_popup_registry.h"
#include "shell/main/upkeep_notifs.h"
#include "sources/root/kvfs_folder_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

// Stays outside any namespace, because Qt's Q_INIT_RESOURCE declares a global function and does
// not link from within one.
static void initUpkeepPopupResources()
{
    Q_INIT_RESOURCE(upkeep_popups);
}

namespace {

constexpr float kOriginalWidth = 654;
constexpr float kOriginalHeight = 460;
constexpr int kDriveWatchMs = 300;

// Looks the action up by name in the window behind the interface. Null comes back when main is no
// TComponent, or when it holds no action of that name, so callers test the result.
TAction* actionOf(IMainFrame* main, const char* name)
{
    auto* window = dynamic_cast<TComponent*>(main);
    return window ? dynamic_cast<TAction*>(window->FindComponent(QLatin1String(name))) : nullptr;
}

// The text belongs to the archive handle, so it must be taken before zip_discard; the QString
// keeps its own copy.
QString zipError(zip_t* zip)
{
    return QString::fromUtf8(zip_strerror(zip));
}

// Adds one file when it is there, deflated.
void zipAdd(zip_t* zip, const QString& file, const QString& folder)
{
    // A missing file is skipped without an error: a station need not have every cache file for its
    // backup to succeed.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // Only the bare file name is kept under the folder: "/data/x/a.log" with "Logs/" becomes
    // "Logs/a.log". Two files of the same name in one folder share an entry, and through
    // ZIP_FL_OVERWRITE the later one replaces the earlier.
    const QString name = folder + QFileInfo(file).fileName();
    // This only describes the source, from its start to its end; libzip reads the content in
    // zip_close. The file must therefore stay in place and unchanged until then.
    zip_source_t* source = zip_source_file(zip, QFile::encodeName(file).constData(), 0, 0);
    if (!source)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2").arg(file, zipError(zip)));
    const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // The archive takes over the source only when the add succeeds. After a failure it is
        // still ours to free; after a success, freeing it would be a double free.
        zip_source_free(source);
        throw EInOutError(QStringLiteral("%1: %2").arg(name, zipError(zip)));
    }
    if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        throw EInOutError(QStringLiteral("%1: %2").arg(name, zipError(zip)));
}

} // namespace

TCtrlPopupHiddenBck::TCtrlPopupHiddenBck(IMainFrame* parent, TControl* bg)
    : TCtrlPopupHard(parent, bg, nullptr), fTimer(std::make_unique<TTimer>())
{
    // Off until OnOpen has found a drives root to watch and has set the handler.
    fTimer->SetEnabled(false);
    fOriginalWidth = kOriginalWidth;
    fOriginalHeight = kOriginalHeight;
}

// Both objects call back into this popup through a captured this, so they go first, while the
// other members still exist.
TCtrlPopupHiddenBck::~TCtrlPopupHiddenBck()
{
    fTimer.reset();
    fNetTransfer.reset();
}

void TCtrlPopupHiddenBck::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, gbPopUpHiddenBck);
    LC_BIND(b, LayoutPopUpHiddenBckButton);
    LC_BIND(b, ButtonPopUpHiddenBckClose);
    LC_BIND(b, LabelPopUpHiddenBckStatus);
    LC_BIND(b, AniIndicatorPopUpHiddenBckStatus);
    LC_BIND(b, ProgressBarPopUpHiddenBckStatus);
    LC_BIND(b, LayoutPopUpHiddenBckContent);
    LC_BIND(b, FlowLayoutHiddenBckContentToKey);
    LC_BIND(b, LabelPopUpHiddenBckToKey);
    LC_BIND(b, cbPopUpHiddenBckSelectDrive);
    LC_BIND(b, SpeedButtonPopUpHiddenBckBackup);
    LC_BIND(b, FlowLayoutHiddenBckContentToHttp);
    LC_BIND(b, LabelPopUpHiddenBckToHttp);
    LC_BIND(b, ButtonPopUpHiddenBckHttpTransfer);
    LC_BIND(b, SpeedButtonPopUpHiddenBckExit);
    LC_BIND(b, SpeedButtonPopUpHiddenBckDisconnect);
    LC_BIND(b, SpeedButtonPopUpHiddenBckClearCache);
    LC_BIND(b, SpeedButtonPopUpHiddenBckLang);
    LC_BIND(b, cbPopupHiddenBckDebugMode);
    LC_BIND(b, cbPopupHiddenBckAutoHideKeyboard);
}

// Each opening reads the texts, settings and drives anew, and hooks the controls that unhook
// releases. A callback added here that captures this needs its counterpart there.
void TCtrlPopupHiddenBck::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    gbPopUpHiddenBck->SetText(tx.txBackup.Text());
    ButtonPopUpHiddenBckClose->SetText(tx.txCloseHiddenBck.Text());
    LabelPopUpHiddenBckToKey->SetText(tx.txInsertMediaToBackup.Text());
    LabelPopUpHiddenBckToHttp->SetText(tx.txTransferBackupToServer.Text());
    ButtonPopUpHiddenBckHttpTransfer->SetText(tx.txTransfer.Text());
    cbPopupHiddenBckDebugMode->SetText(tx.txDebugModeActivated.Text());
    cbPopupHiddenBckAutoHideKeyboard->SetText(tx.txAutoHideKeyboard.Text());
    SpeedButtonPopUpHiddenBckBackup->SetText(tx.txBackup.Text());
    if (TAction* clear = actionOf(fMain, "ActionClearCache"))
        SpeedButtonPopUpHiddenBckClearCache->SetText(clear->Text());

    // The visibility is noted before it is forced on, since OnClose restores the two actions from
    // it. Reading it after SetVisible(true) would leave both showing once the popup is closed.
    for (auto [name, remembered] : {std::pair{"ActionExitApp", &fActionExitActive},
                                    std::pair{"ActionDisconnect", &fActionDisconnectActive}})
        if (TAction* action = actionOf(fMain, name)) {
            *remembered = action->Visible();
            action->SetVisible(true);
            action->SetEnabled(true);
        }
    // Null when the window does not offer this interface: the drive section then stays hidden and
    // the cache figures read zero. It must be set before the drive list and the closing status
    // call, which both use it.
    fNotif = dynamic_cast<ICtrlPopupHiddenBckNotif*>(main);

    ButtonPopUpHiddenBckClose->OnClick = [this](TComponent*) { Close(); };
    SpeedButtonPopUpHiddenBckBackup->OnClick = [this](TComponent*) { StartZipToKey(); };
    ButtonPopUpHiddenBckHttpTransfer->OnClick = [this](TComponent*) { StartZipToHttp(); };

    IKVfsRoot* root = fNotif ? fNotif->RootFolder() : nullptr;
    if (root && root->DrivesRootAvailable()) {
        FlowLayoutHiddenBckContentToKey->SetVisible(true);
        DriveListRefresh();
        // Polls every 300 ms, so that a stick put in or pulled out while the popup is open shows
        // up in the list.
        fTimer->OnTimer = [this](TComponent*) { DriveWatch(); };
        fTimer->SetInterval(kDriveWatchMs);
        fTimer->SetEnabled(true);
    } else {
        FlowLayoutHiddenBckContentToKey->SetVisible(false);
    }

    transferMake();
    FlowLayoutHiddenBckContentToHttp->SetVisible(true);

    TConfig* cfg = dynamic_cast<TConfig*>(fMain->Config());
    // Set before OnChange is assigned, so that showing the current setting does not count as a
    // click and ask for the privilege.
    cbPopupHiddenBckDebugMode->SetIsChecked(fMain->GetDebugMode());
    // The handler keeps the raw cfg pointer until unhook clears it. Without a configuration
    // nothing is stored, yet the event is still raised.
    cbPopupHiddenBckDebugMode->OnChange = [this, cfg](TComponent*) {
        if (!switchAllowed(cbPopupHiddenBckDebugMode, TPrivilegedOp::DebugModeSwitch, fMain->GetDebugMode()))
            return;
        if (cfg)
            cfg->SetDebugMode(cbPopupHiddenBckDebugMode->IsChecked());
        fMain->EventObservedRaise(moe_debugMode, nullptr);
    };
    cbPopupHiddenBckAutoHideKeyboard->SetIsChecked(cfg && cfg->AutoHideKeyboard());
    cbPopupHiddenBckAutoHideKeyboard->OnChange = [this, cfg](TComponent*) {
        if (!switchAllowed(cbPopupHiddenBckAutoHideKeyboard, TPrivilegedOp::KeyboardSwitch, cfg && cfg->AutoHideKeyboard()))
            return;
        const bool hide = cbPopupHiddenBckAutoHideKeyboard->IsChecked();
        if (cfg)
            cfg->SetAutoHideKeyboard(hide);
        // The stored setting alone would not reach the keyboard service already running, so it is
        // told as well.
        if (auto keyboard = GetVirtualKeyboardServiceExt())
            keyboard->setAutoHideKeyboard(hide);
    };
    SpeedButtonPopUpHiddenBckClearCache->OnClick = [this](TComponent*) {
        if (TAction* action = actionOf(fMain, "ActionClearCache")) {
            try {
                action->Execute();
            } catch (const std::exception& e) {
                fMain->ShowEx(e, nullptr); // the action reports itself
            }
        }
        // An empty status brings back the resource line, whose cache figures are thereby read
        // again after the clearing.
        status(QString());
    };
    // Called directly, without a wait before it, to put the group box, the indicator and the
    // progress bar in their idle state.
    OnWaitEnd();
    status(QString());
}

// Takes the first server that has an address: the shop's update server, then the shop's general
// one, then the support server from the configuration. Protocol, login and password come from the
// same source as the address. With none of them fNetTransfer stays null, which AsyncZipToHttp
// reports as a failed connection.
void TCtrlPopupHiddenBck::transferMake()
{
    fNetTransfer.reset();
    Photographe2* shop = fMain->GetWebSvcPhotographer();
    TConfig* cfg = dynamic_cast<TConfig*>(fMain->Config());
    if (shop && !shop->ServeurFtpForUpdate().isEmpty())
        fNetTransfer = std::make_unique<TNetTransfer>(shop->ProtoFtpForUpdate(), shop->ServeurFtpForUpdate(),
                                                      shop->LoginFtpForUpdate(), shop->PasswordFtpForUpdate());
    else if (shop && !shop->ServeurFtpOrHttp().isEmpty())
        fNetTransfer = std::make_unique<TNetTransfer>(shop->ProtoFtp(), shop->ServeurFtpOrHttp(), shop->LoginFtp(),
                                                      shop->PasswordFtp());
    else if (cfg && !cfg->SupportServerAddress().isEmpty())
        fNetTransfer = std::make_unique<TNetTransfer>(cfg->SupportServerProtocol(), cfg->SupportServerAddress(),
                                                      cfg->SupportServerLogin(), cfg->SupportServerPassword());
    if (fNetTransfer)
        fNetTransfer->SetProgressEvent([this](TNetTransfer& t) { onTransferProgress(t); });
}

QString TCtrlPopupHiddenBck::ServerInfo() const
{
    return fNetTransfer ? fNetTransfer->ServerInfoStr() : QString();
}

// Drops the callbacks that hold this, as a click, a timer tick or a progress report could
// otherwise reach a popup that is closed or gone. The null tests let it run when the controls are
// not bound.
void TCtrlPopupHiddenBck::unhook()
{
    if (fTimer) {
        fTimer->SetEnabled(false);
        fTimer->OnTimer = nullptr;
    }
    if (fNetTransfer)
        fNetTransfer->SetProgressEvent(nullptr);
    for (TControl* c : std::initializer_list<TControl*>{ButtonPopUpHiddenBckClose, SpeedButtonPopUpHiddenBckBackup,
                                                        ButtonPopUpHiddenBckHttpTransfer,
                                                        SpeedButtonPopUpHiddenBckClearCache})
        if (c)
            c->OnClick = nullptr;
    for (TCheckBox* c : {cbPopupHiddenBckDebugMode, cbPopupHiddenBckAutoHideKeyboard})
        if (c)
            c->OnChange = nullptr;
}

void TCtrlPopupHiddenBck::OnClose()
{
    TCtrlPopupHard::OnClose();
    unhook();
    for (auto [name, remembered] : {std::pair{"ActionExitApp", fActionExitActive},
                                    std::pair{"ActionDisconnect", fActionDisconnectActive}})
        if (TAction* action = actionOf(fMain, name)) {
            action->SetVisible(remembered);
            action->SetEnabled(remembered);
        }
}

void TCtrlPopupHiddenBck::OnStatus(const QString& lbl)
{
    TCtrlPopupHard::OnStatus(lbl);
    // An empty text means idle and shows the resource figures, which is why the other methods call
    // status(QString()) once their work is over.
    if (LabelPopUpHiddenBckStatus)
        LabelPopUpHiddenBckStatus->SetText(lbl.isEmpty() ? ResourceStatus() : lbl);
}

void TCtrlPopupHiddenBck::OnWaitStart()
{
    TCtrlPopupHard::OnWaitStart();
    // Disables the controls in the box for the length of the wait, so that no second backup starts
    // beside the first.
    gbPopUpHiddenBck->SetEnabled(false);
    AniIndicatorPopUpHiddenBckStatus->SetVisible(true);
    AniIndicatorPopUpHiddenBckStatus->SetEnabled(true);
    // The bar stays hidden until the first progress report, which resets it to 0 and shows it. A
    // copy to a drive reports no progress and shows only the indicator.
    ProgressBarPopUpHiddenBckStatus->SetVisible(false);
}

void TCtrlPopupHiddenBck::OnWaitEnd()
{
    TCtrlPopupHard::OnWaitEnd();
    gbPopUpHiddenBck->SetEnabled(true);
    AniIndicatorPopUpHiddenBckStatus->SetVisible(false);
    AniIndicatorPopUpHiddenBckStatus->SetEnabled(false);
    ProgressBarPopUpHiddenBckStatus->SetVisible(false);
}

// Shrinks the content and the button row when the box is narrower than their reference widths, and
// never enlarges them. At a width of 360 the content keeps scale 1 while the buttons get 360 / 450
// = 0.8; at 240 the content gets 240 / 300 = 0.8 and the buttons about 0.53.
void TCtrlPopupHiddenBck::OnPopupResize(TComponent* sender)
{
    TCtrlPopupHard::OnPopupResize(sender);
    if (!gbPopUpHiddenBck)
        return;
    const float w = gbPopUpHiddenBck->Width();
    for (auto [control, reference] : {std::pair<TControl*, float>{LayoutPopUpHiddenBckContent, 300},
                                      std::pair<TControl*, float>{LayoutPopUpHiddenBckButton, 450}}) {
        if (!control)
            continue;
        const float s = w < reference ? w / reference : 1.0f;
        // Sets the scale only when it differs, which spares a needless layout change from within a
        // resize.
        if (control->Scale() != TPointF(s, s))
            control->SetScale(TPointF(s, s));
    }
}

namespace {
// Shared by all instances of the popup. While it is empty the live figures are used, so passing
// nullptr to the setter returns to them.
std::function<TCtrlPopupHiddenBck::TResourceFigures()> gResourceFigures;
} // namespace

void TCtrlPopupHiddenBck::SetResourceFiguresSource(std::function<TResourceFigures()> source)
{
    gResourceFigures = std::move(source);
}

QString TCtrlPopupHiddenBck::ResourceStatus()
{
    TResourceFigures f;
    if (gResourceFigures) {
        f = gResourceFigures();
    } else {
        TOrderBitmapCache* cache = fNotif ? fNotif->GetBitmapCache() : nullptr;
        f.language = TAppTools::getDeviceLanguageRaw();
        f.memory = fMain->AppMemoryUsageStr();
        // Bytes to megabytes: 13107200 / 1048576 gives 12.5. Without a cache both figures are
        // zero.
        f.cacheMb = cache ? double(cache->CacheSizeActual()) / 1048576.0 : 0.0;
        f.cacheItems = cache ? quint32(cache->ItemCountActual()) : 0;
    }
    return FormatText(DefaultTexts().txResourceStatus.Text(), {f.language, f.memory, f.cacheMb, f.cacheItems});
}

// ------------------------------------------------------------------ drives

void TCtrlPopupHiddenBck::DriveListRefresh()
{
    IKVfsRoot* root = fNotif ? fNotif->RootFolder() : nullptr;
    IKVfsFolderPtr drives = root && root->DrivesRootAvailable() ? root->DrivesRoot() : nullptr;
    // Taken before Clear, which drops the items. The physical path identifies the drive, as two
    // sticks may carry the same label.
    const QString selected = cbPopUpHiddenBckSelectDrive->Selected()
                                 ? cbPopUpHiddenBckSelectDrive->Selected()->TagString()
                                 : QString();
    cbPopUpHiddenBckSelectDrive->Clear();
    if (drives) {
        // Remembers the state this list was built from; DriveWatch rebuilds the list only when the
        // tick has moved on.
        fTickChange = drives->refreshTick();
        IKVfsFolderEnumPtr all = drives->FoldersAll();
        while (all && all->MoveNext()) {
            auto drive = std::dynamic_pointer_cast<IKVfsRootDrive>(all->Current());
            // Only removable drives that can be written are offered, since the zip is to be copied
            // onto one.
            if (!drive || !drive->IsDriveRemoveable() || drive->IsDriveReadOnly())
                continue;
            TListBoxItem* item = cbPopUpHiddenBckSelectDrive->AddItem(drive->folderLabel());
            // The label is the drive's own name, not a text of the program, so it must not be
            // translated.
            item->SetAutoTranslate(false);
            item->SetTagString(drive->GetDrivePhysicalPath());
            if (item->TagString() == selected)
                cbPopUpHiddenBckSelectDrive->SetItemIndex(cbPopUpHiddenBckSelectDrive->Count() - 1);
        }
    }
    const bool any = cbPopUpHiddenBckSelectDrive->Count() > 0;
    // When the chosen drive is gone the first one takes its place. With two sticks and the second
    // chosen, pulling that one out leaves one item, and index 0 is selected. With no drive left
    // the backup button is hidden.
    if (any && cbPopUpHiddenBckSelectDrive->ItemIndex() < 0)
        cbPopUpHiddenBckSelectDrive->SetItemIndex(0);
    SpeedButtonPopUpHiddenBckBackup->SetVisible(any);
}

void TCtrlPopupHiddenBck::DriveWatch()
{
    // Stopped while the drives are read, so that a slow refresh is not overtaken by the next tick.
    // It is started again below even after an error, which is only logged: one failed read does
    // not end the watch.
    fTimer->SetEnabled(false);
    try {
        IKVfsRoot* root = fNotif ? fNotif->RootFolder() : nullptr;
        if (IKVfsFolderPtr drives = root && root->DrivesRootAvailable() ? root->DrivesRoot() : nullptr) {
            drives->refreshNow();
            if (drives->refreshTick() != fTickChange)
                DriveListRefresh();
        }
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TCtrlPopupHiddenBck.DriveWatch"), e);
    }
    fTimer->SetEnabled(true);
}

// ------------------------------------------------------------------ the zip

QString TCtrlPopupHiddenBck::ZipFileName()
{
    // Two-digit fields from year to second, then the computer's name: at 14:05:09 the time part is
    // 140509. Names sort by time within a century and repeat only within the same second on one
    // station.
    return TStationClock::Now().toString(QStringLiteral("yyMMddhhmmss")) + QLatin1Char('-') + TAppTools::ComputerName() +
           QStringLiteral(".zip");
}

// Writes the zip into the temp folder and returns its path; the caller has to delete it. On
// failure the partial file is removed here and the exception goes on.
QString TCtrlPopupHiddenBck::makeZipFile(TConfig& cfg)
{
    // The logs do not change while they are read.
    LogTraceLock();
    // Releases the log lock on every way out, exceptions included. It must last beyond zip_close,
    // where libzip reads the log files.
    struct TUnlock {
        ~TUnlock() { LogTraceUnlock(); }
    } unlock;
    const QString path = QDir(cfg.CalcTempPath()).filePath(ZipFileName());
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
    }
    try {
        const QDir logs(cfg.CalcLogFilePath());
        if (logs.exists())
            for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
                zipAdd(zip, logs.filePath(name), QStringLiteral("Logs/"));
        zipAdd(zip, cfg.FilePath(), QString());
        const QString cache = QStringLiteral("Cache/");
        zipAdd(zip, cfg.GetFileOrderBackupPath(), cache);
        for (const QString& file : {cfg.GetShopInfoBootPath(), cfg.GetShopInfoCommonPath(), cfg.GetShopInfoProdPrintPath(),
                                    cfg.GetShopInfoProdTplPath(), cfg.GetShopInfoProdBookPath()})
            zipAdd(zip, file, cache);
        for (const QString& file : cfg.GetShopTplInfoFiles())
            zipAdd(zip, file, cache);
        zipAdd(zip, cfg.CalcStyleInfoPath(), cache);
        for (const QString& file : {cfg.CalcFrontPrintImgWithDate(), cfg.CalcFrontPrintImgWithDateTime(),
                                    cfg.CalcFrontPrintImgWithoutDate()})
            zipAdd(zip, file, QStringLiteral("internalRes/"));
        // The real reading and writing happens here, so an unreadable source may fail only now.
        // After a failure the handle is still valid for the error text and for zip_discard; after
        // a success it is freed, so nothing that can throw may follow inside this try block.
        if (zip_close(zip) != 0)
            throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, zipError(zip)));
    } catch (...) {
        zip_discard(zip);
        QFile::remove(path);
        throw;
    }
    // libzip writes no file for an archive without entries, so a successful close does not prove
    // that there is a zip.
    if (!QFileInfo(path).isFile())
        throw ESystem(DefaultTexts().txZipNotCreated);
    return path;
}

bool TCtrlPopupHiddenBck::switchAllowed(TCheckBox* box, TPrivilegedOp op, bool current)
{
    // SetIsChecked below fires OnChange, which comes back here. The flag ends that inner call at
    // once; without it the privilege would be asked for again. For example, a refused tick on a
    // box that was off sets it off again, and the nested change is ignored.
    if (fSwitchReverting)
        return false;
    if (PrivilegedAllowed(fMain, op))
        return true;
    // The box shows the setting again, which stays as it was.
    fSwitchReverting = true;
    box->SetIsChecked(current);
    fSwitchReverting = false;
    return false;
}

// A window without a staff gate counts as not restricted.
bool TCtrlPopupHiddenBck::staffOnly() const
{
    const IStaffGate* gate = StaffGateOf(fMain);
    return gate && gate->isInstalledKiosk();
}

void TCtrlPopupHiddenBck::StartZipToKey()
{
    if (!PrivilegedAllowed(fMain, TPrivilegedOp::SupportZip))
        return;
    waitStart();
    try {
        const TListBoxItem* item = cbPopUpHiddenBckSelectDrive->Selected();
        // The drive is read from the control here and handed over by value, so the queued work
        // does not touch the list, which DriveWatch may rebuild meanwhile.
        const QString drive = item ? item->TagString() : QString();
        if (drive.isEmpty())
            throw EUser(cbPopUpHiddenBckSelectDrive, DefaultTexts().txPleaseSelectADrive);
        status(DefaultTexts().txStartingZipToKey.Text());
        fMain->WebSvcAddCall([this, drive] { AsyncZipToKey(drive); });
    } catch (...) {
        // Reached only when nothing was queued, so the wait must end here. Once the call is
        // queued, AsyncZipToKey ends it.
        status(QString());
        waitEnd();
        throw;
    }
}

void TCtrlPopupHiddenBck::AsyncZipToKey(const QString& drivePath)
{
    try {
        const TDefaultTexts& tx = DefaultTexts();
        if (drivePath.isEmpty())
            throw EUser(nullptr, tx.txPleaseSelectADrive);
        // Named before the zip is made, by a call of its own: the file on the drive carries the
        // time the backup began, and may differ by some seconds from the temporary file's name.
        const QString target = QDir(drivePath).filePath(ZipFileName());
        status(tx.txGeneratingZip.Text());
        TConfig* cfg = dynamic_cast<TConfig*>(fMain->Config());
        if (!cfg)
            throw Exception(QStringLiteral("TCtrlPopupHiddenBck: no configuration"));
        const QString zip = makeZipFile(*cfg);
        // Deletes the temporary zip on leaving, whether or not the copy succeeded. Should
        // makeZipFile itself fail, it has already cleaned up.
        struct TRemove {
            QString path;
            ~TRemove() { QFile::remove(path); }
        } remove{zip};
        status(tx.txCopyingZipToKey.Text());
        QFile source(zip);
        // No overwrite: a second backup of the same second fails.
        if (QFileInfo::exists(target) || !source.copy(target)) {
            const QString reason = QFileInfo::exists(target) ? QStringLiteral("the file exists") : source.errorString();
            QFile::remove(target + QStringLiteral(".partial"));
            throw EUser(tx.txZipFailedOnMedia,
                        std::make_exception_ptr(EInOutError(QStringLiteral("%1: %2").arg(target, reason))));
        }
        // The message and the end of the wait touch the GUI, so they go through its queue. The
        // target is captured by value, as this method has returned by then.
        fMain->GuiQueueAddCall(
            [this, target] {
                fMain->ShowInfo(FormatText(DefaultTexts().txZipCreatedAt.Text(), {target}), nullptr);
                status(QString());
                waitEnd();
            },
            true, {});
    } catch (const std::exception& e) {
        // No caller waits for the queued work, so errors are handed to waitEndEx instead of being
        // thrown on.
        waitEndEx(e, nullptr);
    }
}

void TCtrlPopupHiddenBck::StartZipToHttp()
{
    if (!PrivilegedAllowed(fMain, TPrivilegedOp::SupportZip))
        return;
    waitStart();
    try {
        status(DefaultTexts().txStartingZipToServer.Text());
        fMain->WebSvcAddCall([this] { AsyncZipToHttp(); });
    } catch (...) {
        status(QString());
        waitEnd();
        throw;
    }
}

void TCtrlPopupHiddenBck::AsyncZipToHttp()
{
    try {
        const TDefaultTexts& tx = DefaultTexts();
        if (!fNetTransfer)
            throw EUser(nullptr, tx.txConnectionWithServerFailed);
        status(tx.txGeneratingZip.Text());
        TConfig* cfg = dynamic_cast<TConfig*>(fMain->Config());
        if (!cfg)
            throw Exception(QStringLiteral("TCtrlPopupHiddenBck: no configuration"));
        const QString zip = makeZipFile(*cfg);
        struct TRemove {
            QString path;
            ~TRemove() { QFile::remove(path); }
        } remove{zip};
        const QString name = QFileInfo(zip).fileName();
        // The size is what the progress is measured against. Back at -1 on leaving, it makes
        // onTransferProgress ignore reports that belong to no running upload.
        fTotalBytesToTransfer = QFileInfo(zip).size();
        struct TReset {
            qint64& total;
            ~TReset() { total = -1; }
        } reset{fTotalBytesToTransfer};
        status(tx.txTransferingZip.Text());
        fNetTransfer->DnUpProgressMeasureStart();
        try {
            fNetTransfer->UploadFile(zip, QStringLiteral("KZT zips/") + name, false);
        } catch (const ECancel&) {
            // A cancelled upload passes on as it is, neither logged nor turned into a transfer
            // failure.
            throw;
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TCtrlPopupHiddenBck.AsyncZipToHttp"), e);
            // The user sees which server failed, while the original exception travels along as the
            // cause.
            throw EUser(FormatText(tx.txZipTransferFailed.Text(), {fNetTransfer->ServerInfoStr()}), std::current_exception());
        }
        const QString server = fNetTransfer->ServerInfoStr();
        fMain->GuiQueueAddCall(
            [this, server, name] {
                fMain->ShowInfo(FormatText(DefaultTexts().txZipTransferedTo.Text(), {server, name}), nullptr);
                status(QString());
                waitEnd();
            },
            true, {});
    } catch (const std::exception& e) {
        waitEndEx(e, nullptr);
    }
}

// Percent of the total: 512 of 2048 bytes sets the bar to 25. A total of 0 gives 0 instead of a
// division by zero. The first report after a wait starts finds the bar hidden and resets it before
// showing it.
void TCtrlPopupHiddenBck::progress(qint64 done, qint64 total)
{
    RunOnMainThread([this, done, total] {
        if (!ProgressBarPopUpHiddenBckStatus->Visible()) {
            ProgressBarPopUpHiddenBckStatus->SetMin(0);
            ProgressBarPopUpHiddenBckStatus->SetMax(100);
            ProgressBarPopUpHiddenBckStatus->SetValue(0);
            ProgressBarPopUpHiddenBckStatus->SetVisible(true);
        }
        ProgressBarPopUpHiddenBckStatus->SetValue(total > 0 ? float(double(done) / double(total) * 100.0) : 0.0f);
    });
}

void TCtrlPopupHiddenBck::onTransferProgress(TNetTransfer& transfer)
{
    if (fTotalBytesToTransfer < 0)
        return;
    const TTransferProgress at = TransferProgressOf(transfer, fTotalBytesToTransfer);
    progress(at.done, fTotalBytesToTransfer);
    // An empty text leaves the last status standing; passing it on would bring up the resource
    // line in the middle of a transfer.
    if (!at.text.isEmpty())
        status(at.text);
}

// ------------------------------------------------------------------ registration

namespace {

void openHiddenBck(IMainFrame* main, TControl* bg)
{
    main->popupAdd(TCtrlCommonBase::Create<TCtrlPopupHiddenBck>(main, bg));
}

} // namespace

void RegisterHiddenBckPopup()
{
    initUpkeepPopupResources();
    // The creator below may hand out the code popup in place of this one, so that popup is
    // registered along with it.
    RegisterWaitForCodePopup();
    RegisterMainPopupClass(TMainPopupKind::HiddenBck, [](const TMainPopupRequest& r) -> std::shared_ptr<IMainPopupController> {
        IMainFrame* main = r.main;
        TControl* bg = MainPopupBackground(r, "PanelPopUpHiddenBck");
        // Away from a kiosk, or with a staff session already open, no code is asked.
        if (!main->IsKiosk() || StaffSessionOpen(main))
            return TCtrlCommonBase::Create<TCtrlPopupHiddenBck>(main, bg);
        // On a kiosk anyone could otherwise leave the program or take the
        // customers' data: the staff code first.
        QString code;
        try {
            code = main->PasswordForDirectPrintOrBurn();
        } catch (const std::exception&) {
            code.clear(); // no shop record, or none of the codes set
        }
        // Neither an empty code nor "*" is accepted as a staff code. The popup then opens only in
        // developer mode with the maintenance privilege granted; outside developer mode the
        // privilege is not even asked for, and the caller gets an EUser.
        if (code.isEmpty() || code == QLatin1String("*")) {
            if (!main->GetDevMode() || !PrivilegedAllowed(main, TPrivilegedOp::Maintenance)) {
                LogWarn(QStringLiteral("TCtrlPopupHiddenBck: refused on a kiosk without a staff code"));
                throw EUser(nullptr, DefaultTexts().txNoStaffCode);
            }
            return TCtrlCommonBase::Create<TCtrlPopupHiddenBck>(main, bg);
        }
        auto* window = dynamic_cast<TComponent*>(main);
        auto* codePanel = window ? dynamic_cast<TControl*>(window->FindComponent(QStringLiteral("PanelPopupWaitForCode"))) : nullptr;
        auto ask = TCtrlCommonBase::Create<TCtrlPopupWaitForCode>(main, codePanel, nullptr, nullptr, [] {});
        // The right code opens the staff's session, in which the popup opens.
        ask->SetWithoutMarker([main, bg] {
            // The session starts before the popup opens. The popup is then added directly and not
            // through the registry, so this creator does not run a second time.
            StaffSessionStart(main);
            openHiddenBck(main, bg);
        });
        return ask;
    });
}

void UnregisterHiddenBckPopup()
{
    UnregisterMainPopupClass(TMainPopupKind::HiddenBck);
}
