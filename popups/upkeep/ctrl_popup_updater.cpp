#include "popups/upkeep/ctrl_popup_updater.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/on_main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "labservice/net/net_transfer.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "popups/upkeep/transfer_progress.h"
#include "shell/companion/self_update.h"
#include "shell/main/main_popup_registry.h"
#include "shell/main/upkeep_notifs.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <mutex>

static void initUpdaterPopupResources()
{
    Q_INIT_RESOURCE(updater_popups);
}

namespace {

constexpr float kOriginalWidth = 654;
constexpr float kOriginalHeight = 354;
constexpr float kScaleMargins = 40;

std::mutex gVersionLock;
std::function<QString()> gInstalledVersion;

// The listing names files of the update folder and nothing else: a name
// that climbs out, has a separator or comes twice would let the server
// write elsewhere or hide a file behind another.
void requirePlainNames(const QStringList& names, const QString& folder)
{
    QSet<QString> seen;
    for (const QString& name : names) {
        if (!TFileTools::IsPlainFileName(name) || name == QLatin1String(".."))
            throw Exception(QStringLiteral("TCtrlPopupUpdater: the listing of %1 holds \"%2\", not a plain file name")
                                .arg(folder, name));
        if (seen.contains(name))
            throw Exception(QStringLiteral("TCtrlPopupUpdater: the listing of %1 names \"%2\" twice").arg(folder, name));
        seen.insert(name);
    }
}

} // namespace

TCtrlPopupUpdater::TCtrlPopupUpdater(IMainFrame* parent, TControl* bg, TCtrlPopupUpdaterMode mode)
    : TCtrlPopupHard(parent, bg, nullptr), fMode(mode)
{
    fOriginalWidth = kOriginalWidth;
    fOriginalHeight = kOriginalHeight;
}

TCtrlPopupUpdater::~TCtrlPopupUpdater()
{
    fDirList.clear();
    fNetTransfer.reset();
}

bool TCtrlPopupUpdater::isSupported()
{
    return TConfig::IsUpdateSupported();
}

QString TCtrlPopupUpdater::UpdateServerFolder()
{
    return QStringLiteral("KZTUpdate/") + TConfig::GetUpdateOSFolder();
}

QString TCtrlPopupUpdater::InstalledVersion()
{
    std::lock_guard lock(gVersionLock);
    return gInstalledVersion ? gInstalledVersion() : TAppTools::GetAppVersionStr();
}

void TCtrlPopupUpdater::SetInstalledVersionSource(std::function<QString()> source)
{
    std::lock_guard lock(gVersionLock);
    gInstalledVersion = std::move(source);
}

void TCtrlPopupUpdater::BindFields(TFieldBinder& b)
{
    TCtrlPopupHard::BindFields(b);
    LC_BIND(b, GroupBoxPopupUpdater);
    LC_BIND(b, LayoutPopupUpdaterBtnBar);
    LC_BIND(b, ButtonPopupUpdaterCancel);
    LC_BIND(b, ButtonPopupUpdaterOK);
    LC_BIND(b, LabelPopupUpdaterStatus);
    LC_BIND(b, LabelPopupUpdaterTitle);
    LC_BIND(b, ProgressBarPopupUpdater);
    LC_BIND(b, LabelPopupUpdaterTransferRate);
}

void TCtrlPopupUpdater::transferMake()
{
    fNetTransfer.reset();
    Photographe2* shop = fMain->GetWebSvcPhotographer();
    if (shop && !shop->ServeurFtpForUpdate().isEmpty())
        fNetTransfer = std::make_unique<TNetTransfer>(shop->ProtoFtpForUpdate(), shop->ServeurFtpForUpdate(),
                                                      shop->LoginFtpForUpdate(), shop->PasswordFtpForUpdate());
    else if (shop && !shop->ServeurFtpOrHttp().isEmpty())
        fNetTransfer = std::make_unique<TNetTransfer>(shop->ProtoFtp(), shop->ServeurFtpOrHttp(), shop->LoginFtp(),
                                                      shop->PasswordFtp());
    if (!fNetTransfer)
        throw EUser(nullptr, DefaultTexts().txConnectionWithServerFailed);
}

void TCtrlPopupUpdater::OnOpen(IMainFrame* main)
{
    TCtrlPopupHard::OnOpen(main);
    const TDefaultTexts& tx = DefaultTexts();
    GroupBoxPopupUpdater->SetText(tx.txUpdateApp.Text());
    transferMake();
    fPathSource = UpdateServerFolder();
    fNotif = dynamic_cast<ICtrlPopupUpdaterNotif*>(main);

    cancelClosesPopup();
    ButtonPopupUpdaterOK->OnClick = [this](TComponent*) { UpdateOkClick(); };
    ButtonPopupUpdaterOK->SetVisible(false);
    ButtonPopupUpdaterOK->SetEnabled(true);
    LabelPopupUpdaterStatus->SetVisible(false);
    LabelPopupUpdaterTransferRate->SetVisible(false);
    ProgressBarPopupUpdater->SetVisible(false);
    ButtonPopupUpdaterCancel->SetText(tx.txCancel.Text());

    fNetTransfer->SetProgressEvent([this](TNetTransfer& t) { onTransferProgress(t); });
    StartUpdateCheck();
}

void TCtrlPopupUpdater::cancelClosesPopup()
{
    ButtonPopupUpdaterCancel->OnClick = [this](TComponent*) { Close(); };
    ButtonPopupUpdaterCancel->SetEnabled(true);
}

void TCtrlPopupUpdater::OnClose()
{
    TCtrlPopupHard::OnClose();
    if (fNetTransfer)
        fNetTransfer->SetProgressEvent(nullptr);
    for (TButton* b : {ButtonPopupUpdaterCancel, ButtonPopupUpdaterOK})
        if (b)
            b->OnClick = nullptr;
    fNotif = nullptr;
}

void TCtrlPopupUpdater::OnStatus(const QString& lbl)
{
    TCtrlPopupHard::OnStatus(lbl);
    if (LabelPopupUpdaterStatus)
        LabelPopupUpdaterStatus->SetText(lbl);
}

void TCtrlPopupUpdater::OnWaitStart()
{
    TCtrlPopupHard::OnWaitStart();
    const TDefaultTexts& tx = DefaultTexts();
    ButtonPopupUpdaterOK->SetEnabled(false);
    LabelPopupUpdaterStatus->SetText(QStringLiteral("..."));
    LabelPopupUpdaterStatus->SetVisible(true);
    LabelPopupUpdaterTransferRate->SetText(QString());
    LabelPopupUpdaterTransferRate->SetVisible(true);
    ProgressBarPopupUpdater->SetMin(0);
    ProgressBarPopupUpdater->SetMax(100);
    ProgressBarPopupUpdater->SetValue(0);
    ProgressBarPopupUpdater->SetVisible(true);
    LabelPopupUpdaterTitle->SetText(fMode == updaterUpdate ? tx.txDownloadingNewVersion.Text()
                                                           : tx.txSearchingForUpdate.Text());
    ButtonPopupUpdaterCancel->OnClick = [this](TComponent*) { UpdateCancelClick(); };
    fNetTransferCancel = false;
}

void TCtrlPopupUpdater::OnWaitEnd()
{
    TCtrlPopupHard::OnWaitEnd();
    const TDefaultTexts& tx = DefaultTexts();
    ButtonPopupUpdaterOK->SetEnabled(true);
    LabelPopupUpdaterTransferRate->SetVisible(false);
    LabelPopupUpdaterStatus->SetVisible(false);
    ProgressBarPopupUpdater->SetVisible(false);
    const QString installed = InstalledVersion();
    if (fUpdateNeeded == 1) {
        LabelPopupUpdaterTitle->SetText(FormatText(tx.txNewVersionAvailable.Text(), {fNewVersionFound, installed}));
        ButtonPopupUpdaterOK->SetText(tx.txUpdate.Text());
        ButtonPopupUpdaterOK->SetVisible(true);
    } else if (fUpdateNeeded == -1) {
        LabelPopupUpdaterTitle->SetText(FormatText(tx.txVersionUpToDate.Text(), {fNewVersionFound, installed}));
        ButtonPopupUpdaterOK->SetText(tx.txRetryUpdate.Text());
        ButtonPopupUpdaterOK->SetVisible(fMain && fMain->GetDebugMode());
    } else {
        LabelPopupUpdaterTitle->SetText(tx.txUpdateFailed.Text());
        ButtonPopupUpdaterOK->SetText(tx.txRetryUpdate.Text());
        ButtonPopupUpdaterOK->SetVisible(true);
    }
    cancelClosesPopup();
    if (fMode == updaterCheckAuto && fUpdateNeeded < 1)
        Close();
}

void TCtrlPopupUpdater::OnPopupResize(TComponent*)
{
    // The box keeps its own size and shrinks as a whole on a narrow panel.
    TControl* panel = BackgroundPanel();
    if (!panel || !GroupBoxPopupUpdater)
        return;
    const float w = panel->Width();
    const float s = w < fOriginalWidth + kScaleMargins ? w / (fOriginalWidth + kScaleMargins) : 1.0f;
    if (GroupBoxPopupUpdater->Scale() != TPointF(s, s))
        GroupBoxPopupUpdater->SetScale(TPointF(s, s));
}

// ------------------------------------------------------------------ tasks

void TCtrlPopupUpdater::StartUpdateCheck()
{
    waitStart();
    try {
        status(DefaultTexts().txConnecting.Text());
        fMain->WebSvcAddCall([this] { UpdateTask(); });
    } catch (...) {
        status(QString());
        waitEnd();
        throw;
    }
}

void TCtrlPopupUpdater::UpdateTask()
{
    try {
        if (fMode == updaterUpdate)
            downloadNewVersion();
        else
            detectNewVersion();
    } catch (const std::exception& e) {
        waitEndEx(e, nullptr);
    }
}

void TCtrlPopupUpdater::detectNewVersion()
{
    if (!fNetTransfer)
        throw EUser(nullptr, DefaultTexts().txConnectionWithServerFailed);
    fNetTransfer->DnUpProgressMeasureStart();
    fNetTransferCancel = false;
    fUpdateNeeded = 0;
    fTotalBytesToTransfer = -1;
    progress(0, 1, QStringLiteral("Browsing ") + fPathSource + QStringLiteral("..."));
    fDirList = fNetTransfer->DirectoryList(fPathSource, true).value_or(QStringList());
    requirePlainNames(fDirList, fPathSource);
    for (const QString& entry : fDirList) {
        if (!entry.endsWith(QLatin1String(".ver"), Qt::CaseInsensitive))
            continue;
        QString version = QFileInfo(entry).completeBaseName();
        if (version.startsWith(QLatin1Char('V')) || version.startsWith(QLatin1Char('v')))
            version.remove(0, 1);
        fNewVersionFound = version;
        fUpdateNeeded = TAppTools::VersionCompare(version, InstalledVersion()) > 0 ? 1 : -1;
        break;
    }
    qint64 total = 0;
    if (fUpdateNeeded == 1) {
        try {
            int counter = 1;
            for (const QString& entry : fDirList) {
                progress(counter, fDirList.size() + 1, QStringLiteral("Checking ") + entry + QStringLiteral("..."));
                total += fNetTransfer->FileSize(fPathSource + QLatin1Char('/') + entry, true);
                ++counter;
            }
        } catch (...) {
            fUpdateNeeded = 0;
            throw;
        }
    }
    fTotalBytesToTransfer = total;
    if (fUpdateNeeded == 0)
        throw Exception(QStringLiteral("Version file not found on server !"));
    fMain->GuiQueueAddCall([this] { waitEnd(); }, true, {});
}

void TCtrlPopupUpdater::downloadNewVersion()
{
    if (!fNetTransfer)
        throw EUser(nullptr, DefaultTexts().txConnectionWithServerFailed);
    fMain->PurgeUpdateFolder();
    fNetTransfer->DnUpProgressMeasureStart();
    fNetTransferCancel = false;
    // The names are checked again: the download writes nothing outside the
    // update folder whatever the list came from.
    requirePlainNames(fDirList, fPathSource);
    const QString local = fMain->GetFolderUpdatePathWithOs();
    // What an earlier download left would be a file the package does not
    // sign, and the installer would refuse the whole folder.
    if (QFileInfo(local).isDir())
        TFileTools::DeleteDirFilesRec(local);
    TFileTools::MakeDirRec(local);
    const QDir folder(local);
    for (const QString& entry : fDirList) {
        status(QStringLiteral("Downloading ") + entry + QStringLiteral("..."));
        fNetTransfer->DownloadFile(folder.filePath(entry), fPathSource + QLatin1Char('/') + entry);
    }
    if (!fMain->IsUpdateAvailable())
        throw Exception(QStringLiteral("Executable not found in downloaded files !"));
    // The window would refuse an unsigned or altered package silently; the
    // user is told why, and what was refused does not stay.
    if (auto* cfg = dynamic_cast<TConfig*>(fMain->Config())) {
        try {
            TSelfUpdate::VerifyPackage(local, cfg->UpdatePublicKey());
        } catch (const EUpdateRefused&) {
            TFileTools::DeleteDirFilesRec(local);
            throw;
        }
    }
    fMain->GuiQueueAddCall(
        [this] {
            waitEnd();
            // The window starts the installer only when its package verifies.
            if (fMain->IsUpdateAvailable())
                fMain->LaunchUpdate();
            else
                fMain->PurgeUpdateFolder();
        },
        true, {});
}

void TCtrlPopupUpdater::UpdateOkClick()
{
    fMode = fUpdateNeeded > 0 ? updaterUpdate : updaterCheckManual;
    StartUpdateCheck();
}

void TCtrlPopupUpdater::UpdateCancelClick()
{
    fNetTransferCancel = true;
    ButtonPopupUpdaterCancel->SetEnabled(false);
}

void TCtrlPopupUpdater::progress(qint64 done, qint64 total, const QString& text)
{
    RunOnMainThread([this, done, total, text] {
        ProgressBarPopupUpdater->SetValue(total > 0 ? float(double(done) / double(total) * 100.0) : 0.0f);
        if (!text.isEmpty())
            status(text);
    });
}

void TCtrlPopupUpdater::onTransferProgress(TNetTransfer& transfer)
{
    if (fNetTransferCancel)
        throw ECancel(QString());
    if (fTotalBytesToTransfer < 0)
        return;
    const TTransferProgress at = TransferProgressOf(transfer, fTotalBytesToTransfer);
    progress(at.done, fTotalBytesToTransfer, QString());
    if (!at.text.isEmpty())
        RunOnMainThread([this, text = at.text] { LabelPopupUpdaterTransferRate->SetText(text); });
}

// ------------------------------------------------------------------ registration

void RegisterUpdaterPopup()
{
    initUpdaterPopupResources();
    RegisterMainPopupClass(TMainPopupKind::Updater, [](const TMainPopupRequest& r) -> std::shared_ptr<IMainPopupController> {
        return TCtrlCommonBase::Create<TCtrlPopupUpdater>(r.main, MainPopupBackground(r, "PanelPopupUpdater"),
                                                          updaterCheckManual);
    });
}

void UnregisterUpdaterPopup()
{
    UnregisterMainPopupClass(TMainPopupKind::Updater);
}
