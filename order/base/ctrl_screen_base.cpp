/*
 * Counts the live screen controllers and gives them one path to the workflow data held by the main
 * frame. The typed templates in the header hand a type key, a class test and perhaps a factory to
 * one untyped function. That function does its lookup on the main thread, directly or by waiting
 * for it.
 */
#include "order/base/ctrl_screen_base.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "order/main_thread_guard.h"

#include <atomic>

namespace {

std::atomic<quint32> gLiveControllers{0};

} // namespace

TCtrlScreenBase::TCtrlScreenBase(IMainFrame* main, TControl*) : fMain(main)
{
    ++gLiveControllers;
}

TCtrlScreenBase::~TCtrlScreenBase()
{
    --gLiveControllers;
}

bool TCtrlScreenBase::isGuiReady()
{
    return fMain && fMain->IsGuiReady();
}

quint32 TCtrlScreenBase::LiveCount()
{
    return gLiveControllers.load();
}

bool TCtrlScreenBase::isMainThread()
{
    return TMainThread::IsMainThread();
}

void TCtrlScreenBase::mainThreadCheck()
{
    CheckMainThreadOnly();
}

std::shared_ptr<IWorkflowData> TCtrlScreenBase::workflowDataAccess(IMainFrame* main, TWorkflowDataType type,
                                                                   const TIsOfClass& isOfClass, const TCreate& create)
{
    if (!main)
        throw EArgumentException(QStringLiteral("TCtrlScreenBase.WorkflowData: no main frame"));
    TThreadTaskQueueWithoutThread::CheckCancel();
    std::shared_ptr<IWorkflowData> result;
    const TProc onMain = [&] {
        std::shared_ptr<IWorkflowData> held = main->getWorkflowData(type);
        if (held) {
            // The templates cast the result statically, so an object of another class must be
            // stopped here.
            if (!isOfClass(*held))
                throw EInvalidCast(QStringLiteral("Invalid class typecast"));
            result = std::move(held);
            return;
        }
        if (!create)
            return;
        std::shared_ptr<IWorkflowData> made = create();
        // Stored only once the factory has returned, so a throwing constructor leaves no entry.
        main->setWorkflowData(type, made);
        result = std::move(made);
    };
    if (isMainThread())
        onMain();
    else
        TThreadTaskQueueWithoutThread::MainThreadSynchro(onMain);
    return result;
}
