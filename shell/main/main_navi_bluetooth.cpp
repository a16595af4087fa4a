// The main window's Bluetooth reception: the service's life, the screen in
// front that follows it, and the notifications carried to the main thread.
#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/default_texts.h"
#include "foundation/tools/file_tools.h"
#include "order/base/ctrl_screen_base.h"
#include "platform/gui/gui_hooks.h"
#include "shell/frame/popup_stack.h"
#include "shell/main/main_navi.h"
#include "sources/media/workflow_data_source.h"

#include <QFileInfo>
#include <atomic>
#include <thread>

namespace {

// A customer folder emptied at an order reset; a failure is logged.
template <class F>
void emptyFolderLogged(const char* where, F folder)
{
    try {
        // The path is worked out inside the try as well, so a failure to find it is logged under
        // the same name as a failed deletion. A path that is no existing folder is passed over
        // silently.
        const QString path = folder();
        if (QFileInfo(path).isDir())
            TFileTools::DeleteDirFilesRec(path);
    } catch (const std::exception& e) {
        LogError(QLatin1String(where), e);
    }
}

// A service's destructor joins its thread, which may be waiting for the main
// thread in a notification: the main thread serves such calls meanwhile.
void freeServingMainThread(std::unique_ptr<TBluetoothServiceBase> service)
{
    if (!service)
        return;
    // Off the main thread the join can simply block here, since the main thread stays free to
    // answer the service's last notification.
    if (!TMainThread::IsMainThread()) {
        service.reset();
        return;
    }
    // On the main thread a helper thread destroys the service while WaitUntil serves the waiting
    // calls. The flag is set before NotifyWaiters, so the woken wait finds its condition true.
    std::atomic<bool> freed{false};
    std::thread freer([&] {
        service.reset();
        freed = true;
        TMainThread::NotifyWaiters();
    });
    TMainThread::WaitUntil([&] { return freed.load(); });
    // The helper uses this function's locals by reference, and destroying a std::thread that was
    // not joined ends the program, so the join has to come before the return.
    freer.join();
}

// Runs a notification's work on the main thread; what the screen raises is
// logged there, never handed back to the service's thread.
void onMainThread(const char* where, const std::function<void()>& work)
{
    // The callers' lambdas capture their arguments by reference, and OnRecvConnecError reads its
    // result right after this call, so the work must be finished when it returns.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
        try {
            work();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TMainNavi.") + QLatin1String(where), e);
        }
    });
}

} // namespace

// ------------------------------------------------------------------ the service

void TMainNavi::startBluetoothService()
{
    TMainNaviPictures& bt = *fPictures;
    // Thrown outside the try below, so a second start neither marks an error nor frees the service
    // that is running.
    if (bt.bluetoothService)
        throw Exception(QStringLiteral("TMainNavi.startBluetoothService: already started"));
    bt.bluetoothError = false;
    try {
        const TBluetoothMode mode = fCfg.BluetoothMode();
        // A disabled mode ends with no service and no error. checkBluetoothService takes that for
        // a start that went through and, as the service is still null, comes back here at its next
        // call.
        if (mode == BluetoothDisabled) {
            bt.bluetoothPath.clear();
            LogDebug(QStringLiteral("TMainNavi.startBluetoothService: BT = disabled by config (key: BluetoothMode)"));
            return;
        }
        bt.bluetoothPath = fCfg.CalcBluetoothPath();
        // The notification target is set last, when the path and the limits are in place and
        // reception is off. Reception waits for checkBluetoothService to find a screen in front.
        const auto attach = [&] {
            bt.bluetoothService->SetOutputPath(bt.bluetoothPath);
            bt.bluetoothService->SetLimits(BluetoothLimitsOf(fCfg));
            bt.bluetoothService->SetReceptionEnabled(false);
            bt.bluetoothService->SetNotif(this);
        };
        if (mode == BluetoothExtern) {
            const QString deviceId = fCfg.BluetoothDeviceId();
            // A missing device id counts as Bluetooth switched off, not as a failed start: the
            // error flag stays false and no screen is told.
            if (deviceId.isEmpty()) {
                bt.bluetoothPath.clear();
                LogDebug(QStringLiteral("TMainNavi.startBluetoothService: BT = extern disabled, no device id in config "
                                        "(key: BluetoothDeviceId)"));
                return;
            }
            bt.bluetoothService =
                bt.bluetoothFactory(mode, imageSupportedOnlyExtList(), deviceId, fCfg.BluetoothDevicePwd());
            attach();
            LogDebugFmt(QStringLiteral("TMainNavi.startBluetoothService: BT = extern, watching path %s"), {bt.bluetoothPath});
            return;
        }
        bt.bluetoothService = bt.bluetoothFactory(mode, imageSupportedOnlyExtList(), QString(), QString());
        // The adapter is asked for in this mode only; an external device is attached without the
        // test.
        if (bt.bluetoothService->GetAdapterConnected()) {
            attach();
            LogDebug(QStringLiteral("TMainNavi.startBluetoothService: BT = enabled, adapter found"));
        } else {
            // The move empties the member before the wait begins, so a call served meanwhile on
            // the main thread finds no service rather than one being destroyed.
            freeServingMainThread(std::move(bt.bluetoothService));
            // With an empty path, cleanBluetoothServiceTemp takes the folder from the
            // configuration instead.
            bt.bluetoothPath.clear();
            LogDebug(QStringLiteral("TMainNavi.startBluetoothService: BT = disabled, no adapter found"));
        }
    } catch (const std::exception& e) {
        bt.bluetoothError = true;
        // The target is cut before the service is freed, so that its ending thread has no window
        // to notify. The exception stops here: callers learn of the failure from bluetoothError
        // alone.
        if (bt.bluetoothService)
            bt.bluetoothService->SetNotif(nullptr);
        freeServingMainThread(std::move(bt.bluetoothService));
        bt.bluetoothPath.clear();
        LogError(QStringLiteral("TMainNavi.startBluetoothService"), e);
    }
}

// The active step is asked before the popups, and the first popup in list order that takes
// Bluetooth notifications wins. Null means nobody in front is interested, which callers must
// expect.
IBluetoothObexNotif* TMainNavi::bluetoothCtrlFind()
{
    if (auto* step = dynamic_cast<IBluetoothObexNotif*>(fActiveStep.get()))
        return step;
    if (fPopupLst) {
        for (const auto& popup : fPopupLst->Popups())
            if (auto* aware = dynamic_cast<IBluetoothObexNotif*>(popup.get()))
                return aware;
    }
    return nullptr;
}

void TMainNavi::checkBluetoothService()
{
    TMainNaviPictures& bt = *fPictures;
    // Freeing a service lets other main thread calls run, and one of them may ask for a check
    // again; the flag turns it away. After bluetoothServiceStop no check may start a new service.
    if (bt.inBluetoothCheck || bt.bluetoothStopped)
        return;
    bt.inBluetoothCheck = true;
    // The destructor lowers the flag on each way out, the early return without a screen included;
    // a flag left up would block later checks.
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{bt.inBluetoothCheck};
    // Without an interested screen the service is not even started.
    IBluetoothObexNotif* screen = bluetoothCtrlFind();
    if (!screen)
        return;
    try {
        if (!bt.bluetoothService || bt.bluetoothError) {
            startBluetoothService();
            // startBluetoothService swallows its exception and leaves a flag, so the failure is
            // raised again here as a text for the user and reaches the screen through
            // OnServiceError.
            if (bt.bluetoothError)
                throw EUser(nullptr, DefaultTexts().txBluetoothServerFailed);
            screen->OnServiceReady();
        }
        bluetoothReceptionEnable();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.checkBluetoothService"), e);
        // The screen's own error handler may raise too; that is logged here so that a check does
        // not throw at its caller.
        try {
            screen->OnServiceError(e);
        } catch (const std::exception& why) {
            LogError(QStringLiteral("TMainNavi.checkBluetoothService / OnServiceError"), why);
        }
    }
}

// Answers enabled or disabled, whatever the configured mode: an external service with its adapter
// connected also reads as enabled. The work goes through the main thread, where the service
// pointer is looked after, and may start the service.
TBluetoothMode TMainNavi::BluetoothMode()
{
    TBluetoothMode answer = BluetoothDisabled;
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
        TMainNaviPictures& bt = *fPictures;
        if (!bt.bluetoothService) {
            // After a failed start the screen is to show the error.
            if (!bt.bluetoothError)
                startBluetoothService();
            if (bt.bluetoothError) {
                answer = BluetoothEnabled;
                return;
            }
        }
        answer = bt.bluetoothService && bt.bluetoothService->GetAdapterConnected() ? BluetoothEnabled
                                                                                   : BluetoothDisabled;
    });
    return answer;
}

QString TMainNavi::BluetoothDeviceId()
{
    // Stays empty when no service is running; asking for the name does not start one.
    QString id;
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
        if (fPictures->bluetoothService)
            id = fPictures->bluetoothService->GetAdapterName();
    });
    return id;
}

QString TMainNavi::BluetoothDevicePwd()
{
    QString pwd;
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
        if (fPictures->bluetoothService)
            pwd = fPictures->bluetoothService->GetAdapterPwd();
    });
    return pwd;
}

void TMainNavi::bluetoothReceptionEnable()
{
    if (fPictures->bluetoothService)
        fPictures->bluetoothService->SetReceptionEnabled(true);
}

void TMainNavi::bluetoothReceptionDisable()
{
    if (fPictures->bluetoothService)
        fPictures->bluetoothService->SetReceptionEnabled(false);
}

void TMainNavi::bluetoothServiceAppTerminated()
{
    // The loading count is lowered first, while the data it was raised on may still exist.
    bluetoothLoadingEnd();
    if (fPictures->bluetoothService)
        fPictures->bluetoothService->SetAppTerminated(true);
}

void TMainNavi::bluetoothServiceStop()
{
    TMainNaviPictures& bt = *fPictures;
    // Raised before the service is freed: notifications served during that wait return early and
    // checks do not start a new service.
    bt.bluetoothStopped = true;
    if (bt.bluetoothService)
        bt.bluetoothService->SetNotif(nullptr);
    try {
        freeServingMainThread(std::move(bt.bluetoothService));
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.bluetoothServiceStop"), e);
    }
    bt.bluetoothPath.clear();
}

void TMainNavi::bluetoothLoadingStart()
{
    TMainNaviPictures& bt = *fPictures;
    // One reception counts once: two connection starts in a row raise the count by 1, and the
    // single end lowers it by 1.
    if (bt.bluetoothLoading)
        return;
    const std::shared_ptr<TWorkflowDataSource> source = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(this);
    source->onImagesLoadingInc();
    // Set after the increment, so that a failure to reach the workflow data leaves nothing for
    // bluetoothLoadingEnd to take back.
    bt.bluetoothLoading = true;
    bt.bluetoothLoadingSource = source;
}

void TMainNavi::bluetoothLoadingEnd()
{
    TMainNaviPictures& bt = *fPictures;
    if (!bt.bluetoothLoading)
        return;
    bt.bluetoothLoading = false;
    // Only the data that was raised: one made since the order reset starts at 0.
    if (const std::shared_ptr<TWorkflowDataSource> source = bt.bluetoothLoadingSource.lock())
        source->onImagesLoadingDec();
    bt.bluetoothLoadingSource.reset();
}

void TMainNavi::cleanBluetoothServiceTemp()
{
    try {
        // Reception is closed before the folder is emptied, so that no new picture arrives during
        // the deletion. checkBluetoothService opens it again when a screen is in front.
        bluetoothReceptionDisable();
        // Also what a run before this one received: the folder outlives the
        // service, which this run may not have started yet.
        const QString path = fPictures->bluetoothPath.isEmpty() ? fCfg.CalcBluetoothPath() : fPictures->bluetoothPath;
        if (QFileInfo(path).isDir())
            TFileTools::DeleteDirFilesRec(path);
    } catch (const std::exception& e) {
        LogError(QStringLiteral("cleanBluetoothServiceTemp"), e);
    }
}

void TMainNavi::cleanImagesFilesCache()
{
    emptyFolderLogged("cleanImagesFilesCache", [this] { return fCfg.CalcImagesCachePath(); });
}

// The pictures of the last customer archive loaded.
void TMainNavi::cleanZipperFolder()
{
    emptyFolderLogged("cleanZipperFolder", [this] { return fCfg.CalcZipperPath(); });
}

// ------------------------------------------------------------------ notifications

void TMainNavi::OnRecvConnecStart(TBluetoothServiceBase* sender)
{
    onMainThread("OnRecvConnecStart", [&] {
        // An incoming connection counts as user activity even when the service has been stopped
        // and the rest is skipped.
        UserActivityNotify();
        if (fPictures->bluetoothStopped)
            return;
        // Loading is marked whether or not a screen listens, and before the screen is told, so a
        // screen that raises cannot prevent it.
        bluetoothLoadingStart();
        if (IBluetoothObexNotif* screen = bluetoothCtrlFind())
            screen->OnRecvConnecStart(sender);
    });
}

void TMainNavi::OnRecvFileStart(TBluetoothServiceBase* sender, const QString& fileName, qint32 fileLength)
{
    onMainThread("OnRecvFileStart", [&] {
        UserActivityNotify();
        if (fPictures->bluetoothStopped)
            return;
        // The screen is looked up anew for each notification, since the one in front may have
        // changed during the transfer.
        if (IBluetoothObexNotif* screen = bluetoothCtrlFind())
            screen->OnRecvFileStart(sender, fileName, fileLength);
    });
}

void TMainNavi::OnRecvFileProgress(TBluetoothServiceBase* sender, const QString& fileName, qint32 received,
                                   qint32 fileLength)
{
    onMainThread("OnRecvFileProgress", [&] {
        UserActivityNotify();
        if (fPictures->bluetoothStopped)
            return;
        if (IBluetoothObexNotif* screen = bluetoothCtrlFind())
            screen->OnRecvFileProgress(sender, fileName, received, fileLength);
    });
}

void TMainNavi::OnRecvFileEnd(TBluetoothServiceBase* sender, const QString& fileName, qint32 fileSize)
{
    onMainThread("OnRecvFileEnd", [&] {
        UserActivityNotify();
        if (fPictures->bluetoothStopped)
            return;
        // The picture joins the inbox even when the screen's answer fails.
        try {
            if (IBluetoothObexNotif* screen = bluetoothCtrlFind())
                screen->OnRecvFileEnd(sender, fileName, fileSize);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TMainNavi.OnRecvFileEnd"), e);
        }
        TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(this)->OnBluetoothRecvFileEnd(fileName);
    });
}

void TMainNavi::OnRecvConnecEnd(TBluetoothServiceBase* sender)
{
    onMainThread("OnRecvConnecEnd", [&] {
        UserActivityNotify();
        if (fPictures->bluetoothStopped)
            return;
        // Lowered before the screen is told; a screen that raises would otherwise leave the
        // loading count up.
        bluetoothLoadingEnd();
        if (IBluetoothObexNotif* screen = bluetoothCtrlFind())
            screen->OnRecvConnecEnd(sender);
    });
}

bool TMainNavi::OnRecvConnecError(TBluetoothServiceBase* sender, const std::exception& error)
{
    // Stays false when the service is stopped, when no screen listens, and when the screen itself
    // raises, since onMainThread logs that and returns.
    bool handled = false;
    onMainThread("OnRecvConnecError", [&] {
        UserActivityNotify();
        if (fPictures->bluetoothStopped)
            return;
        if (IBluetoothObexNotif* screen = bluetoothCtrlFind())
            handled = screen->OnRecvConnecError(sender, error);
    });
    return handled;
}
