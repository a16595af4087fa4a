// The main window's observer registry, device watch, size factors, queue
// pausing, memory clean-up and waiting indicator.
#include "shell/main/main_navi.h"

#include "catalog/config/config.h"
#include "foundation/log/log_file.h"
#include "order/base/main_controller.h"
#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/main_observer.h"
#include "platform/gui/application_events.h"
#include "platform/gui/styled/actions.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/timer.h"
#include "sources/media/workflow_data_source.h"
#include "sources/root/kvfs_folder_root.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <typeindex>

namespace {

bool isObservedMarker(TMainObservedEvent evtype)
{
    return evtype == moe_observedStart || evtype == moe_observedEnd;
}

// Resident and virtual size of the process in MB, from the kernel's figures.
QString memoryUsageText()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    qint64 rssKb = -1;
    qint64 vmKb = -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto figure = [&line](const char* key, qint64& out) {
            if (line.startsWith(key))
                out = line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
        };
        figure("VmRSS:", rssKb);
        figure("VmSize:", vmKb);
    }
    if (rssKb < 0)
        return {};
    return QStringLiteral(" (memory used=%1 MB, virtual=%2 MB)").arg(rssKb / 1024).arg(vmKb / 1024);
}

} // namespace

void TMainNavi::servicesCreate()
{
    fTimerDeviceWatch = component<TTimer>("TimerDeviceWatch");
    fTimerDeviceWatch->SetInterval(1000);
    fTimerDeviceWatch->SetEnabled(false);
    fTimerDeviceWatch->OnTimer = [this](TComponent*) { TimerDeviceWatchTimer(); };
    fTimerUserIdle = component<TTimer>("TimerUserIdle");
    fLayoutWaiting = component<TControl>("LayoutWaiting");
    fLayoutWaiting->SetVisible(false);
    fLayoutWaiting->SetHitTest(false);
    component<TAction>("ActionZoomInc")->OnExecute = [this](TComponent*) { ActionZoomIncExecute(); };
    component<TAction>("ActionZoomDec")->OnExecute = [this](TComponent*) { ActionZoomDecExecute(); };
    component<TAction>("ActionHome")->OnExecute = [this](TComponent*) { ActionHomeExecute(); };
    component<TAction>("ActionCart")->OnExecute = [this](TComponent*) { ActionCartExecute(); };
    component<TAction>("ActionPriceFile")->OnExecute = [this](TComponent*) { ActionPriceFileExecute(); };
    component<TAction>("ActionDisconnect")->OnExecute = [this](TComponent*) { ActionDisconnectExecute(); };
    component<TAction>("ActionMobileMenuOpen")->OnExecute = [this](TComponent*) { ActionMobileMenuOpenExecute(); };
    component<TAction>("ActionExitApp")->OnExecute = [this](TComponent*) { ActionExitAppExecute(); };
    fEventsObs.emplace();
    userIdleCreate();
}

// ------------------------------------------------------------------ observers

void TMainNavi::EventObserverRegister(const std::shared_ptr<IMainObserver>& observer, TMainObservedEvent evtype)
{
    mainThreadCheck();
    if (!fEventsObs)
        throw Exception(QStringLiteral("TMainNavi.EventObserverRegister: the window is being destroyed"));
    if (evtype == moe_devices)
        fRootFolderTick = 0; // the next tick tells the newcomer the media present
    auto& list = (*fEventsObs)[evtype];
    list.push_back(observer);
    if (list.size() == 1 && !isObservedMarker(evtype))
        EventObservedRaise(moe_observedStart, MainObservedArg(evtype));
}

void TMainNavi::EventObserverUnregister(const std::shared_ptr<IMainObserver>& observer, TMainObservedEvent evtype)
{
    mainThreadCheck();
    if (!fEventsObs)
        return;
    const auto found = fEventsObs->find(evtype);
    if (found == fEventsObs->end())
        return;
    auto& list = found->second;
    const auto at = std::find(list.begin(), list.end(), observer);
    if (at != list.end())
        list.erase(at);
    if (list.empty() && !isObservedMarker(evtype))
        EventObservedRaise(moe_observedEnd, MainObservedArg(evtype));
}

void TMainNavi::EventObservedRaise(TMainObservedEvent evtype, void* data)
{
    mainThreadCheck();
    // A failure of the window's own reaction reaches the caller once the
    // observers were told all the same.
    std::exception_ptr reactionFailure;
    switch (evtype) {
    case moe_language:
        languageChangeStart();
        break;
    case moe_observedStart:
        if (MainObservedArgValue(data) == moe_devices) {
            fRootFolderTick = 0;
            if (KZTdesign() != kztd_mobile)
                fTimerDeviceWatch->SetEnabled(true);
        }
        break;
    case moe_observedEnd:
        if (MainObservedArgValue(data) == moe_devices)
            fTimerDeviceWatch->SetEnabled(false);
        break;
    case moe_imagesWorking:
        waitingIndicatorUpdate();
        break;
    case moe_debugMode:
        TLogFile::GlobalChangeLevel(TLogLevel(fCfg.LogFileLevel()), fCfg.DebugMode());
        fDebugInfoToUpdate = true;
        vkbLogPathUpdate();
        break;
    case moe_productVisibility:
        try {
            shopActionsUpdate();
        } catch (...) {
            reactionFailure = std::current_exception();
        }
        break;
    default:
        break;
    }
    if (fEventsObs) {
        const auto found = fEventsObs->find(evtype);
        if (found != fEventsObs->end()) {
            // An observer may register or leave while it is told.
            const auto observers = found->second;
            for (const auto& observer : observers)
                observer->EventObserved(evtype, data);
        }
    }
    if (reactionFailure)
        std::rethrow_exception(reactionFailure);
}

void TMainNavi::eventsClear()
{
    if (!fEventsObs)
        return;
    try {
        for (const auto& [evtype, list] : *fEventsObs)
            if (!list.empty())
                LogErrorFmt(QStringLiteral("TMainNavi.eventsClear: Event %d: staying %d observers registered"),
                            {int(evtype), int(list.size())});
        fEventsObs.reset();
    } catch (const std::exception& e) {
        LogFatal(QStringLiteral("TMainNavi.eventsClear"), e);
        fEventsObs.reset();
    }
}

// ------------------------------------------------------------------ device watch

void TMainNavi::SetMediaRoot(std::shared_ptr<IKVfsMediaRoot> root)
{
    fMediaRootSet = std::move(root);
    fRootFolderTick = 0;
}

IKVfsMediaRoot* TMainNavi::MediaRoot()
{
    if (fMediaRootSet)
        return fMediaRootSet.get();
    if (TKVfsFolderRoot* root = fRootFolderReady.load())
        return root;
    // Workers find it once the main thread made it.
    return isMainThread() ? RootFolder() : nullptr;
}

void TMainNavi::TimerDeviceWatchTimer()
{
    try {
        IKVfsMediaRoot* root = MediaRoot();
        if (!root)
            return;
        const bool changed = root->refreshNow();
        if (!changed && fRootFolderTick != 0 && root->refreshTick() == fRootFolderTick)
            return;
        userIdleTimerUpdate();
        EventObservedRaise(moe_devices, static_cast<void*>(root));
        fRootFolderTick = root->refreshTick();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TMainNavi.TimerDeviceWatchTimer"), e);
    }
}

// ------------------------------------------------------------------ size factors

bool TMainNavi::kioskWithShop() const
{
    return fShopInfoLoaded && fCfg.KVuseMode() == Kiosk;
}

// No number (NaN, infinite) is refused: the factor held stays.
bool TMainNavi::factorSet(float& field, float value, float low, float high)
{
    if (!std::isfinite(value))
        return false;
    field = value <= low ? low : value >= high ? high : value;
    return true;
}

void TMainNavi::SetZoomFactor(float fact)
{
    mainThreadCheck();
    if (fact == fZoomFactor || !factorSet(fZoomFactor, fact, 50, 150))
        return;
    component<TAction>("ActionZoomDec")->SetEnabled(fZoomFactor > 50);
    component<TAction>("ActionZoomInc")->SetEnabled(fZoomFactor < 150);
    ZoomApply();
}

void TMainNavi::SetThumbnailsFactor(float fact)
{
    mainThreadCheck();
    if (fact == fThumbFactor || !factorSet(fThumbFactor, fact, 50, 400))
        return;
    EventObservedRaise(moe_thumbnailsSize, nullptr);
    if (!kioskWithShop())
        fCfg.SetThumbnailsFactor(fThumbFactor);
}

void TMainNavi::SetThumbnailsBigFactor(float fact)
{
    mainThreadCheck();
    if (fact == fThumbBigFactor || !factorSet(fThumbBigFactor, fact, 50, 400))
        return;
    EventObservedRaise(moe_thumbnailsSize, nullptr);
    if (!kioskWithShop())
        fCfg.SetThumbnailsBigFactor(fThumbBigFactor);
}

void TMainNavi::SetThumbnailsOvwFactor(float fact)
{
    mainThreadCheck();
    if (fact == fThumbOvwFactor || !factorSet(fThumbOvwFactor, fact, 50, 400))
        return;
    EventObservedRaise(moe_thumbnailsSize, nullptr);
    if (!kioskWithShop())
        fCfg.SetThumbnailsOvwFactor(fThumbOvwFactor);
}

// ------------------------------------------------------------------ background and memory

std::shared_ptr<TWorkflowDataSource> TMainNavi::workflowDataSource()
{
    if (!fWorkflowData)
        return nullptr;
    const auto found = fWorkflowData->find(std::type_index(typeid(TWorkflowDataSource)));
    return found == fWorkflowData->end() ? nullptr : std::dynamic_pointer_cast<TWorkflowDataSource>(found->second);
}

void TMainNavi::setQueuesPaused(bool paused)
{
    if (paused && fWebSvcQueue && fWebSvcQueue->Busy()) {
        LogDebug(QStringLiteral("TMainNavi.setQueuesPaused(true): ignored, webSvc queue busy"));
        return;
    }
    if (auto source = workflowDataSource())
        source->SetqueuesPaused(paused);
}

bool TMainNavi::onApplicationEvent(TApplicationEvent event)
{
    switch (event) {
    case TApplicationEvent::FinishedLaunching:
        LogInfo(QStringLiteral("TApplicationEvent.FinishedLaunching"));
        break;
    case TApplicationEvent::BecameActive:
        LogInfo(QStringLiteral("TApplicationEvent.BecameActive"));
        fAppInForeground = true;
        setQueuesPaused(false);
        break;
    case TApplicationEvent::WillBecomeInactive:
        LogInfo(QStringLiteral("TApplicationEvent.WillBecomeInactive"));
        fAppInForeground = false;
        setQueuesPaused(true);
        break;
    case TApplicationEvent::EnteredBackground:
        LogInfo(QStringLiteral("TApplicationEvent.EnteredBackground")); // no background task on the desktop
        fAppInForeground = false;
        setQueuesPaused(true);
        break;
    case TApplicationEvent::WillBecomeForeground:
        LogInfo(QStringLiteral("TApplicationEvent.WillBecomeForeground"));
        fAppInForeground = true;
        setQueuesPaused(false);
        break;
    case TApplicationEvent::WillTerminate:
        LogInfo(QStringLiteral("TApplicationEvent.WillTerminate"));
        setQueuesPaused(true);
        break;
    case TApplicationEvent::LowMemory:
        LogInfo(QStringLiteral("TApplicationEvent.LowMemory") + memoryUsageText());
        break;
    case TApplicationEvent::TimeChange:
        LogInfo(QStringLiteral("TApplicationEvent.TimeChange"));
        break;
    case TApplicationEvent::OpenURL:
        LogInfo(QStringLiteral("TApplicationEvent.OpenURL"));
        break;
    }
    return true;
}

void TMainNavi::memoryCleanUp()
{
    LogInfo(QStringLiteral("TMainNavi.memoryCleanUp: start") + memoryUsageText());
    fBitmapCache->memoryCleanUp();
    LogInfo(QStringLiteral("TMainNavi.memoryCleanUp: end") + memoryUsageText());
    if (GetDebugMode())
        fBitmapCache->memoryDebugDump();
}

// ------------------------------------------------------------------ waiting indicator

bool TMainNavi::WaitingIndicatorShown() const
{
    return fLayoutWaiting->Visible();
}

bool TMainNavi::WaitingIndicatorBlocksInput() const
{
    return fLayoutWaiting->Visible() && fLayoutWaiting->HitTest();
}

void TMainNavi::waitingIndicatorUpdate()
{
    if (!fGuiTaskQueue || !fGuiTaskQueue->hasTasks()) {
        fWaitingGuiTasksGuiLock = false;
    } else if (fWaitingGuiTasksGuiLock) {
        fWaitingGuiTasks = true;
        waitingIndicatorShow();
        return;
    }
    fWaitingGuiTasks = false;
    if (fGuiWaitLockCount > 0) {
        waitingIndicatorShow();
        return;
    }
    const auto front = getCurrentController();
    const auto source = workflowDataSource();
    if (front && front->showImagesWorkingWait() && source && source->ImagesWorking())
        waitingIndicatorShow();
    else
        waitingIndicatorHide();
}

void TMainNavi::waitingIndicatorHitTestUpdate()
{
    const bool blocks = fWaitingGuiTasks || fGuiWaitLockCount > 0;
    if (fLayoutWaiting->HitTest() != blocks)
        fLayoutWaiting->SetHitTest(blocks);
}

void TMainNavi::waitingIndicatorShow()
{
    waitingIndicatorHitTestUpdate();
    if (fLayoutWaiting->Visible())
        return;
    LogDebug(QStringLiteral("TMainNavi.waitingIndicatorShow"));
    fLayoutWaiting->SetVisible(true);
    if (auto* ani = dynamic_cast<TAniIndicator*>(FindComponent(QStringLiteral("AniIndicatorWaiting")))) {
        ani->SetEnabled(true);
        ani->SetRunning(true);
    }
}

void TMainNavi::waitingIndicatorHide()
{
    if (!fLayoutWaiting->Visible())
        return;
    LogDebug(QStringLiteral("TMainNavi.waitingIndicatorHide"));
    fLayoutWaiting->SetHitTest(false);
    fLayoutWaiting->SetVisible(false);
    if (auto* ani = dynamic_cast<TAniIndicator*>(FindComponent(QStringLiteral("AniIndicatorWaiting")))) {
        ani->SetRunning(false);
        ani->SetEnabled(false);
    }
    updateCursorAndHovered();
}

void TMainNavi::waitingGuiTasksBegin()
{
    if (fWaitingGuiTasksGuiLock && !fWaitingGuiTasks) {
        fWaitingGuiTasks = true;
        waitingIndicatorShow();
    }
}

void TMainNavi::waitingGuiTasksEnd()
{
    fWaitingGuiTasksGuiLock = false;
    if (fWaitingGuiTasks) {
        fWaitingGuiTasks = false;
        waitingIndicatorUpdate();
    }
}

void TMainNavi::GuiWaitLock()
{
    if (!isMainThread()) {
        LogWarn(QStringLiteral("TMainNavi.GuiWaitLock: called by another thread than main"));
        return;
    }
    if (++fGuiWaitLockCount == 1)
        waitingIndicatorUpdate();
}

void TMainNavi::GuiWaitUnlock()
{
    if (!isMainThread()) {
        LogWarn(QStringLiteral("TMainNavi.GuiWaitUnlock: called by another thread than main"));
        return;
    }
    if (fGuiWaitLockCount <= 0) {
        LogErrorFmt(QStringLiteral("TMainNavi.GuiWaitUnlock: unexpected call (lock count=%d)"), {fGuiWaitLockCount});
        return;
    }
    if (fGuiWaitLockCount-- == 1)
        waitingIndicatorUpdate();
}

void TMainNavi::SetShopInfoLoaded(bool loaded)
{
    fShopInfoLoaded = loaded;
    userIdleTimerUpdate();
}
