/*
 * Turns the busy state of two worker queues into steps of counters kept by their owner, and holds
 * on to copies that failed because their medium was gone. Such a copy goes from the worker into
 * ProcessError, which parks it and has the main thread show a warning. Parked copies go back to
 * the queue through retryParked, reached by a new copy, the retry button or
 * ForceRetryIfAnyMediaEjectedError. The parked list and the popup on record are shared under the
 * task-list lock, which is released before a popup is opened or closed.
 */
#include "sources/media/media_task_queues.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "order/base/ctrl_screen_base.h"
#include "order/main_frame.h"
#include "sources/media/workflow_data_source.h"

#include <typeinfo>

namespace {

const TMainPopupSize kPopupSizeStd = static_cast<TMainPopupSize>(0);

bool isMediaEjected(const std::exception& ex) { return dynamic_cast<const EMediaEjected*>(&ex) != nullptr; }

}

// --- TThreadTaskQueueBusyCounted

TThreadTaskQueueBusyCounted::TThreadTaskQueueBusyCounted(TCreateKey key, QCoreApplication* app, IMainFrame* main,
                                                         const QString& name)
    : TThreadTaskQueue(key, app, main, name)
{
}

// Reports changes rather than states, so that steps up and down of a counter stay paired: readings
// of true, true, false give one step up and one down.
void TThreadTaskQueueBusyCounted::busyUpdate()
{
    try {
        const bool busy = Busy();
        if (busy == fBusyFlag)
            return;
        fBusyFlag = busy;
        busyChanged(busy);
    } catch (const std::exception& ex) {
        LogFatal(ClassName() + QStringLiteral(".busyUpdate"), ex);
    }
}

bool TThreadTaskQueueBusyCounted::onProcessTask()
{
    // The first check raises the counter before the task runs; the second lowers it unless Busy()
    // still says true.
    busyUpdate();
    const bool ran = TThreadTaskQueue::onProcessTask();
    busyUpdate();
    return ran;
}

void TThreadTaskQueueBusyCounted::onThreadStop()
{
    // The base stops first, so that the last check reads the final state and can give back a step
    // still held.
    TThreadTaskQueue::onThreadStop();
    busyUpdate();
}

// --- TThreadTaskQueueWkSource

TThreadTaskQueueWkSource::TThreadTaskQueueWkSource(TCreateKey key, TWorkflowDataSource* owner, QCoreApplication* app,
                                                   IMainFrame* main, const QString& name)
    : TThreadTaskQueueBusyCounted(key, app, main, name), fWkSource(owner)
{
}

void TThreadTaskQueueWkSource::busyChanged(bool busy)
{
    if (busy)
        fWkSource->onImagesWorkingInc();
    else
        fWkSource->onImagesWorkingDec();
}

// --- TThreadTaskQueueImgCopy

TThreadTaskQueueImgCopy::TThreadTaskQueueImgCopy(TCreateKey key, TWorkflowDataSource* owner, QCoreApplication* app,
                                                 IMainFrame* main, const QString& name)
    : TThreadTaskQueueBusyCounted(key, app, main, name), fWkSource(owner)
{
}

TThreadTaskQueueImgCopy::~TThreadTaskQueueImgCopy()
{
    std::shared_ptr<IMainPopupController> shown;
    {
        // The popup is taken off record under the lock but closed outside it, because closing may
        // run the popup's close procedure, which takes the lock again in forgetWarning.
        auto lock = lockTaskLists();
        shown = std::exchange(fPopupCtrl, nullptr);
    }
    if (shown && main()) {
        try {
            main()->popupClose(shown);
        } catch (const std::exception& ex) {
            LogFatal(QStringLiteral("TThreadTaskQueueImgCopy.Destroy(2)"), ex);
        }
    }
    try {
        auto lock = lockTaskLists();
        // Without an exception: the copy ends as failed and lets its data go.
        for (const auto& t : fWaitingTaskToRetry)
            t->onProcessError(nullptr);
        fWaitingTaskToRetry.clear();
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TThreadTaskQueueImgCopy.Destroy"), ex);
    }
    // Called from this body while the fields and overrides of this class still exist; from a base
    // destructor, virtual calls would no longer reach them.
    Shutdown();
}

IMainFrame* TThreadTaskQueueImgCopy::main() const { return fWkSource ? fWkSource->mainFrame() : nullptr; }

void TThreadTaskQueueImgCopy::busyChanged(bool busy)
{
    if (busy)
        fWkSource->onImagesLoadingInc();
    else
        fWkSource->onImagesLoadingDec();
}

void TThreadTaskQueueImgCopy::AddTask(const std::shared_ptr<IThreadTaskForQueue>& tsk, bool highPriorityIfAny)
{
    TThreadTaskQueue::AddTask(tsk, highPriorityIfAny);
    RetryIfAnyMediaEjectedError();
}

void TThreadTaskQueueImgCopy::ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex)
{
    if (!tsk || !isMediaEjected(ex)) {
        if (tsk && tsk->onProcessError(&ex))
            return;
        if (dynamic_cast<const ECancel*>(&ex))
            LogDebugFmt(QStringLiteral("%s.ProcessError(ImgCopy)"), {DebugLabel()}, ex);
        else
            LogErrorFmt(QStringLiteral("%s.ProcessError(ImgCopy)"), {DebugLabel()}, ex);
        return;
    }
    {
        auto lock = lockTaskLists();
        // A plain closure has no error hook of its own, so it is parked
        // without being ended: a cancel meanwhile still finds it with this
        // queue. Any other task is asked first, then armed again.
        const IThreadTaskForQueue& task = *tsk;
        // The match is on the exact type: a class derived from TThreadTask takes the other branch
        // and has its error hook asked.
        if (typeid(task) == typeid(TThreadTask)) {
            if (tsk->GetToCancel()) {
                tsk->onDropped();
                return;
            }
            tsk->onRequeue();
        } else {
            // Kept aside before the hook runs, since a task that ends as failed lets its data go;
            // a retry needs it back after onSchedule.
            TTaskData data = tsk->GetAttachedData();
            if (tsk->onProcessError(&ex))
                return;
            tsk->onSchedule(this);
            tsk->SetAttachedData(std::move(data));
            tsk->onRequeue();
        }
        fWaitingTaskToRetry.push_back(tsk);
    }
    const QString message = TLogFile::exceptionToString(ex, TKVLogDest::MsgBox, false);
    try {
        // Outside the lock, as ShowMediaEjectedError takes it on the main thread. If the warning
        // can't be shown, the copy stays parked.
        MainThreadSynchro([this, message] { ShowMediaEjectedError(message); });
    } catch (const std::exception& e) {
        LogDebugFmt(QStringLiteral("%s.ProcessError(ImgCopy)"), {DebugLabel()}, e);
    }
}

void TThreadTaskQueueImgCopy::ShowMediaEjectedError(const QString& message)
{
    IMainFrame* m = main();
    if (!m)
        return;
    const int count = ParkedCount();
    std::shared_ptr<IMainPopupController> shown;
    // The popup is known only once the call returns; its procedures find it
    // through this holder.
    auto holder = std::make_shared<std::shared_ptr<IMainPopupController>>();
    shown = m->MessageDlgCusto(
        QStringLiteral("msgbox_warn"), DefaultTexts().txImagesInError.Text({count}), message,
        DefaultTexts().txRetryImgCopy.Text(),
        [this, holder] {
            // The warning must go off record first, or RetryIfAnyMediaEjectedError would return
            // without doing anything.
            forgetWarning(*holder);
            RetryIfAnyMediaEjectedError();
        },
        DefaultTexts().txCancel.Text(), [this, holder] { forgetWarning(*holder); }, false,
        [this, holder] { forgetWarning(*holder); }, kPopupSizeStd);
    *holder = shown;
    auto lock = lockTaskLists();
    fPopupCtrl = shown;
}

// Clears the record when `shown` is the popup on it, or is null. With two boxes open the record
// holds the newer one, so closing the older leaves it in place.
void TThreadTaskQueueImgCopy::forgetWarning(const std::shared_ptr<IMainPopupController>& shown)
{
    auto lock = lockTaskLists();
    if (!shown || fPopupCtrl == shown)
        fPopupCtrl.reset();
}

int TThreadTaskQueueImgCopy::ParkedCount()
{
    auto lock = lockTaskLists();
    return static_cast<int>(fWaitingTaskToRetry.size());
}

bool TThreadTaskQueueImgCopy::WarningShown()
{
    auto lock = lockTaskLists();
    return fPopupCtrl != nullptr;
}

void TThreadTaskQueueImgCopy::retryParked()
{
    auto lock = lockTaskLists();
    std::vector<std::shared_ptr<IThreadTaskForQueue>> parked;
    parked.swap(fWaitingTaskToRetry);
    for (size_t i = 0; i < parked.size(); ++i) {
        // With A, B and C parked and the cancel seen at B, A is already queued while B and C go
        // back to the front of the list in their old order.
        if (GetToCancelAllPending()) {
            // What is left stays parked: it ends with the queue.
            fWaitingTaskToRetry.insert(fWaitingTaskToRetry.begin(), parked.begin() + i, parked.end());
            throw ECancel(QString());
        }
        const auto& t = parked[i];
        if (t->GetToCancel()) {
            t->onDropped();
            continue;
        }
        // Named explicitly to go past this class's AddTask, which would look for parked copies
        // again for every task put back.
        TThreadTaskQueueWithoutThread::AddTask(t, false);
    }
}

void TThreadTaskQueueImgCopy::RetryIfAnyMediaEjectedError()
{
    {
        auto lock = lockTaskLists();
        if (fPopupCtrl || fWaitingTaskToRetry.empty())
            return;
    }
    retryParked();
}

void TThreadTaskQueueImgCopy::ForceRetryIfAnyMediaEjectedError()
{
    std::shared_ptr<IMainPopupController> shown;
    {
        auto lock = lockTaskLists();
        shown = fPopupCtrl;
    }
    if (shown && main()) {
        try {
            main()->popupClose(shown);
        } catch (const std::exception& ex) {
            LogFatal(QStringLiteral("TThreadTaskQueueImgCopy.ForceRetryIfAnyMediaEjectedError"), ex);
        }
    }
    // Needed even after popupClose, which may have failed or been skipped: a popup left on record
    // would hold back the retry that AddTask tries.
    forgetWarning(shown);
    {
        auto lock = lockTaskLists();
        if (fWaitingTaskToRetry.empty())
            return;
    }
    retryParked();
}

std::shared_ptr<IThreadTask> ImgCopyQueueAdd(IMainFrame* main, std::function<void()> copy)
{
    if (!main)
        throw EArgumentException(QStringLiteral("ImgCopyQueueAdd: main frame is required"));
    return TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->imgCopyTaskQueue().AddCall(std::move(copy));
}
