#include "testsupport/fake_main_frame.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/web_svc_client.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/texts/exceptions.h"
#include "order/main_thread_guard.h"

#include <QSet>
#include <type_traits>

namespace {

template <class... T>
void ignoreArguments(T&&...)
{
}

// The main window's operations that check for the main thread first.
bool mainThreadOnly(const QString& name)
{
    static const QSet<QString> names{
        QStringLiteral("ShowEx"), QStringLiteral("MessageDlgCusto"), QStringLiteral("ShowError"),
        QStringLiteral("ShowInfo"), QStringLiteral("ShowWarning"), QStringLiteral("ConfirmYesNo"),
        QStringLiteral("ConfirmOkCancel"), QStringLiteral("Is2DrenderingReady"), QStringLiteral("setWorkflowType"),
        QStringLiteral("setWorkflowStepVisible"), QStringLiteral("setWorkflowStepMax"),
        QStringLiteral("setWorkflowStepNextMax"), QStringLiteral("setWorkflowBreadCrumbVisible"),
        QStringLiteral("getWorkflowBreadCrumbVisible"), QStringLiteral("setWorkflowData"),
        QStringLiteral("getWorkflowData"), QStringLiteral("setProductVisibility"),
        QStringLiteral("getProductVisibility")};
    return names.contains(name);
}

}

void TFakeMainFrameBase::record(const char* name)
{
    const QString n = QLatin1String(name);
    {
        std::lock_guard g(fLock);
        fCalls.push_back({n, std::this_thread::get_id()});
    }
    if (mainThreadOnly(n))
        CheckMainThreadOnly();
}

std::vector<TFakeMainFrameBase::TCall> TFakeMainFrameBase::Calls() const
{
    std::lock_guard g(fLock);
    return fCalls;
}

std::vector<TFakeMainFrameBase::TCall> TFakeMainFrameBase::CallsOf(const QString& name) const
{
    std::vector<TCall> found;
    for (const auto& c : Calls())
        if (c.name == name)
            found.push_back(c);
    return found;
}

std::shared_ptr<IWVXLabService> TFakeMainFrameBase::GetWebSvcWVX()
{
    record("GetWebSvcWVX");
    return nullptr;
}

Demandeur2* TFakeMainFrameBase::GetWebSvcAsker()
{
    record("GetWebSvcAsker");
    return nullptr;
}

Photographe2* TFakeMainFrameBase::GetWebSvcPhotographer()
{
    record("GetWebSvcPhotographer");
    return nullptr;
}

#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) \
    Ret TFakeMainFrameBase::Name Params                 \
    {                                                   \
        ignoreArguments Args;                           \
        record(#Name);                                  \
        return std::type_identity_t<Ret>();             \
    }
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP

TFakeMainFrame::TFakeMainFrame()
    : fGuiQueue(std::make_unique<TThreadTaskQueueWithoutThread>(nullptr, this, QStringLiteral("GUI Queue")))
{
}

TFakeMainFrame::~TFakeMainFrame() = default;

std::vector<TFakeMainFrame::TShown> TFakeMainFrame::Shown() const
{
    std::lock_guard g(fLock);
    return fShown;
}

int TFakeMainFrame::GuiWaitLockCount() const
{
    std::lock_guard g(fLock);
    return fGuiWaitLockCount;
}

Demandeur2* TFakeMainFrame::GetWebSvcAsker()
{
    record("GetWebSvcAsker");
    return fAsker;
}

Photographe2* TFakeMainFrame::GetWebSvcPhotographer()
{
    record("GetWebSvcPhotographer");
    if (fPhotographerNotReady)
        throw ETaskNotReady(QStringLiteral("Common shop info not ready"));
    return fPhotographer;
}

std::shared_ptr<IWVXLabService> TFakeMainFrame::GetWebSvcWVX()
{
    record("GetWebSvcWVX");
    throw Exception(QStringLiteral("TMainNavi.GetWebSvcWVX: not implemented"));
}

void TFakeMainFrame::TaskCheckStop()
{
    record("TaskCheckStop");
    TThreadTaskQueueWithoutThread::CheckCancel();
}

bool TFakeMainFrame::TaskShouldStop()
{
    record("TaskShouldStop");
    return TThreadTaskQueueWithoutThread::TaskToCancel();
}

std::shared_ptr<IThreadTask> TFakeMainFrame::GuiQueueAddCall(TProc proc, bool bGuiLock, TTaskData data)
{
    ignoreArguments(bGuiLock);
    record("GuiQueueAddCall");
    return fGuiQueue->AddCall(std::move(proc), std::move(data), false);
}

void TFakeMainFrame::ShowEx(const std::exception& ex, TProc closeProc)
{
    record("ShowEx");
    if (fShowExFails)
        throw Exception(QStringLiteral("TFakeMainFrame.ShowEx: message box failed"));
    {
        std::lock_guard g(fLock);
        fShown.push_back({ExceptionClassName(ex), ExceptionMessage(ex), std::this_thread::get_id()});
    }
    if (closeProc)
        closeProc();
}

void TFakeMainFrame::WebSvcInit(TWebSvcClient& webSvc)
{
    record("WebSvcInit");
    if (fWebSvcInitFails)
        throw Econnection(QStringLiteral("TFakeMainFrame.WebSvcInit: refused"));
    const QString url = WebSvcRootUrl() + QStringLiteral("WVXLabService.svc");
    webSvc.SetUrl(url);
    webSvc.SetConnectTimeoutMs(300000);
    webSvc.SetReceiveTimeoutMs(300000);
    LogInfo(QStringLiteral("Connecting to webService: ") + url);
}

QString TFakeMainFrame::WebSvcRootUrl()
{
    record("WebSvcRootUrl");
    std::lock_guard g(fLock);
    return fRootUrl;
}

void TFakeMainFrame::SetWebSvcRootUrl(const QString& url)
{
    record("SetWebSvcRootUrl");
    {
        std::lock_guard g(fLock);
        if (url == fRootUrl)
            return;
        fRootUrl = url;
    }
    TThreadTaskQueue::WebSvcWVXclose();
}

void TFakeMainFrame::EventObservedRaise(TMainObservedEvent evtype, void* data)
{
    ignoreArguments(evtype, data);
    record("EventObservedRaise");
}

float TFakeMainFrame::GetZoomFactor()
{
    record("GetZoomFactor");
    std::lock_guard g(fLock);
    return fZoomFactor;
}

void TFakeMainFrame::SetZoomFactor(float fact)
{
    record("SetZoomFactor");
    std::lock_guard g(fLock);
    fZoomFactor = fact;
}

void TFakeMainFrame::GuiWaitLock()
{
    record("GuiWaitLock");
    if (!TMainThread::IsMainThread()) {
        LogWarn(QStringLiteral("TMainNavi.GuiWaitLock: called by another thread than main"));
        return;
    }
    std::lock_guard g(fLock);
    ++fGuiWaitLockCount;
}

void TFakeMainFrame::GuiWaitUnlock()
{
    record("GuiWaitUnlock");
    if (!TMainThread::IsMainThread()) {
        LogWarn(QStringLiteral("TMainNavi.GuiWaitUnlock: called by another thread than main"));
        return;
    }
    std::lock_guard g(fLock);
    if (fGuiWaitLockCount <= 0) {
        LogErrorFmt(QStringLiteral("TMainNavi.GuiWaitUnlock: unexpected call (lock count=%d)"), {fGuiWaitLockCount});
        return;
    }
    --fGuiWaitLockCount;
}

void TFakeMainFrame::setProductVisibility(TProductVisibilityType prod, TProductVisibilityMode mode)
{
    record("setProductVisibility");
    std::lock_guard g(fLock);
    fVisibility[prod] = mode;
}

TProductVisibilityMode TFakeMainFrame::getProductVisibility(TProductVisibilityType prod)
{
    record("getProductVisibility");
    std::lock_guard g(fLock);
    auto it = fVisibility.find(prod);
    return it == fVisibility.end() ? TProductVisibilityMode() : it->second;
}

void TFakeMainFrame::goWorkflowNext(bool bTransitionAnim)
{
    ignoreArguments(bTransitionAnim);
    record("goWorkflowNext");
    std::lock_guard g(fLock);
    ++fWorkflowStep;
}

TWorkflowStep TFakeMainFrame::WorkflowStep()
{
    record("WorkflowStep");
    std::lock_guard g(fLock);
    return TWorkflowStep(fWorkflowStep);
}
