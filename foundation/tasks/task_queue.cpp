#include "foundation/tasks/task_queue.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/queue_main_frame.h"
#include "foundation/texts/exceptions.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

using namespace std::chrono_literals;

namespace {

thread_local TThreadTaskQueueWithoutThread::TQueueThreadBase* tlsQueueThread = nullptr;

bool isCancel(const std::exception& ex) { return dynamic_cast<const ECancel*>(&ex) != nullptr; }

bool isRetry(const std::exception& ex) { return dynamic_cast<const ETaskRetry*>(&ex) != nullptr; }

// How long CancelAsk(ttwm_wait) waits for a running body: 5 yields, then
// 296 slices of 100 ms.
constexpr int kCancelYields = 5;
constexpr auto kCancelWaitLimit = 29600ms;
constexpr auto kCancelWaitSlice = 100ms;

}

TThreadTaskQueueWithoutThread::TThreadTaskQueueWithoutThread(QCoreApplication* app, IQueueMainFrame* main,
                                                             const QString& thName)
    : fMain(main), fthName(thName), fapp(app)
{
}

TThreadTaskQueueWithoutThread::~TThreadTaskQueueWithoutThread()
{
    LogDebugFmt(QStringLiteral("%s.Destroy(1) called"), {DebugLabel()});
    fbusy = false;
    try {
        CancelAll(nullptr);
    } catch (const std::exception& ex) {
        LogErrorFmt(QStringLiteral("%s.Destroy(1)"), {DebugLabel()}, ex);
    }
    auto lock = lockTaskLists();
    ftaskListInProgress.clear();
    ftaskList.clear();
    ftaskListHigh.reset();
    ftaskCur.reset();
    fMain = nullptr;
    fapp = nullptr;
}

QString TThreadTaskQueueWithoutThread::ClassName() const { return QStringLiteral("TThreadTaskQueueWithoutThread"); }

QString TThreadTaskQueueWithoutThread::DebugLabel()
{
    if (!fkeptLabel.isEmpty())
        return fkeptLabel;
    QString label;
    try {
        label = ClassName();
    } catch (...) {
        return QStringLiteral("???");
    }
    try {
        return label + QLatin1Char('(') + fthName + QLatin1Char(')');
    } catch (...) {
        return label + QStringLiteral("(?\?\?)");
    }
}

std::shared_ptr<IThreadTask> TThreadTaskQueueWithoutThread::AddCall(TProc proc, TTaskData data, bool highPriorityIfAny)
{
    auto task = TThreadTask::Create(std::move(proc), std::move(data));
    AddTask(task, highPriorityIfAny);
    return task;
}

void TThreadTaskQueueWithoutThread::AddTask(const std::shared_ptr<IThreadTaskForQueue>& tsk, bool highPriorityIfAny)
{
    {
        auto lock = lockTaskLists();
        if (fCancelAllPending)
            throw ECancel(QString());
        tsk->onSchedule(this);
        if (fHighPriorityRequested && highPriorityIfAny) {
            if (!ftaskListHigh)
                ftaskListHigh = std::make_unique<std::vector<TTaskRef>>();
            ftaskListHigh->push_back(tsk);
        } else {
            ftaskList.push_back(tsk);
        }
        fbusy = true;
    }
    signalChange();
}

bool TThreadTaskQueueWithoutThread::hasTasks()
{
    auto lock = lockTaskLists();
    return !ftaskList.empty();
}

bool TThreadTaskQueueWithoutThread::hasTaskInProgress()
{
    auto lock = lockTaskLists();
    return ftaskCur != nullptr;
}

bool TThreadTaskQueueWithoutThread::hasHighPriorityTasks()
{
    auto lock = lockTaskLists();
    return ftaskListHigh != nullptr;
}

void TThreadTaskQueueWithoutThread::SetBusy(bool value) { setBusyFlag(value); }

void TThreadTaskQueueWithoutThread::setBusyFlag(bool value)
{
    if (fbusy.exchange(value) != value && !value)
        signalChange();
}

void TThreadTaskQueueWithoutThread::signalChange() { TMainThread::NotifyWaiters(); }

bool TThreadTaskQueueWithoutThread::clearBusyIfIdle()
{
    auto lock = lockTaskLists();
    if (!ftaskList.empty() || ftaskCur)
        return false;
    setBusyFlag(false);
    return true;
}

bool TThreadTaskQueueWithoutThread::GetToCancelAllPending() { return fCancelAllPending; }

IQueueMainFrame* TThreadTaskQueueWithoutThread::mainFrame() { return fMain; }

IWebSvcInfo* TThreadTaskQueueWithoutThread::webSvcInfo()
{
    throw Exception(QStringLiteral("TThreadTaskQueueWithoutThread.webSvcInfo: not implemented"));
}

bool TThreadTaskQueueWithoutThread::IsInQueueThread() { return TMainThread::IsMainThread(); }

bool TThreadTaskQueueWithoutThread::highPriorityTaskAdd(const std::shared_ptr<IThreadTask>& tsk)
{
    auto task = std::dynamic_pointer_cast<IThreadTaskForQueue>(tsk);
    auto lock = lockTaskLists();
    if (!fHighPriorityRequested || !task || !task->IsWaitingForExec())
        return false;
    auto it = std::find(ftaskList.begin(), ftaskList.end(), task);
    if (it == ftaskList.end())
        return false;
    ftaskList.erase(it);
    if (!ftaskListHigh)
        ftaskListHigh = std::make_unique<std::vector<TTaskRef>>();
    ftaskListHigh->push_back(task);
    return true;
}

bool TThreadTaskQueueWithoutThread::waitingTaskToFront(const std::shared_ptr<IThreadTask>& tsk)
{
    auto task = std::dynamic_pointer_cast<IThreadTaskForQueue>(tsk);
    auto lock = lockTaskLists();
    if (!task || !task->IsWaitingForExec())
        return false;
    auto it = std::find(ftaskList.begin(), ftaskList.end(), task);
    if (it == ftaskList.end())
        return false;
    const size_t moved = std::min(fFrontMoved, ftaskList.size());
    if (size_t(it - ftaskList.begin()) >= moved) {
        ftaskList.erase(it);
        ftaskList.insert(ftaskList.begin() + qsizetype(moved), task);
        fFrontMoved = moved + 1;
    }
    return true;
}

bool TThreadTaskQueueWithoutThread::onProcessTask()
{
    TTaskRef task;
    try {
        auto lock = lockTaskLists();
        if (ftaskListHigh)
            LogErrorFmt(QStringLiteral("%s.onProcessTask: unexpected priority tasks requested"), {DebugLabel()});
        if (ftaskList.empty()) {
            if (!ftaskCur) {
                ftaskListInProgress.clear();
                setBusyFlag(false);
            }
            return false;
        }
        task = ftaskList.front();
        ftaskList.pop_front();
        fFrontMoved = 0;
        ftaskCur = task;
        ftaskListInProgress.push_back({task});
    } catch (const std::exception& ex) {
        ProcessError(nullptr, ex);
        return true;
    }
    try {
        runCurrent(task);
    } catch (const std::exception& ex) {
        taskListInProgressPop();
        ProcessError(nullptr, ex);
        return true;
    }
    taskListInProgressPop();
    return true;
}

void TThreadTaskQueueWithoutThread::runCurrent(const TTaskRef& task)
{
    std::exception_ptr failure;
    try {
        task->Execute(this);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure || hasHighPriorityTasks())
        taskEnded(task, failure);
}

// A body that failed, or that returned while high-priority tasks wait.
void TThreadTaskQueueWithoutThread::taskEnded(const TTaskRef& task, std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
        throw ETaskRetry(QStringLiteral("High priority tasks requested"));
    } catch (const std::exception& ex) {
        if (highPriorityTasksInsert(ex) || !failure)
            return;
        if (isRetry(ex))
            requeueAfterRetry(task);
        else
            ProcessError(task, ex);
    } catch (...) {
        const Exception unknown(QStringLiteral("unknown exception"));
        if (!highPriorityTasksInsert(unknown))
            ProcessError(task, unknown);
    }
}

bool TThreadTaskQueueWithoutThread::mayRunAgain(const TTaskRef& task)
{
    const TInProgress* entry = findInProgress(task);
    return !(entry && entry->cancelAsked) && !task->GetToCancel() && !GetToCancelAllPending();
}

void TThreadTaskQueueWithoutThread::requeueAfterRetry(const TTaskRef& task)
{
    std::exception_ptr refused;
    {
        auto lock = lockTaskLists();
        if (!mayRunAgain(task)) {
            task->onDropped();
            return;
        }
        task->onRequeue();
        try {
            AddTask(task, false);
        } catch (...) {
            task->onDropped();
            refused = std::current_exception();
        }
    }
    if (refused)
        std::rethrow_exception(refused);
}

bool TThreadTaskQueueWithoutThread::highPriorityTasksInsert(const std::exception& ex)
{
    if (isCancel(ex)) {
        highPriorityTasksDrop();
        return false;
    }
    if (!isRetry(ex) && hasHighPriorityTasks())
        LogDebugFmt(QStringLiteral("%s.highPriorityTasksInsert"), {DebugLabel()}, ex);
    {
        auto lock = lockTaskLists();
        if (!ftaskListHigh)
            return false;
        const auto high = takeHighPriorityList();
        const bool cancelling = GetToCancelAllPending();
        if (ftaskCur) {
            if (!cancelling && mayRunAgain(ftaskCur)) {
                ftaskCur->onRequeue();
                ftaskCur->onSchedule(this);
                ftaskList.push_front(ftaskCur);
            } else if (!ftaskCur->IsDone()) {
                ftaskCur->onDropped();
            }
        }
        for (const auto& t : high) {
            if (cancelling)
                t->onDropped();
            else
                ftaskList.push_front(t);
        }
        fbusy = true;
    }
    signalChange();
    return true;
}

std::vector<TThreadTaskQueueWithoutThread::TTaskRef> TThreadTaskQueueWithoutThread::takeHighPriorityList()
{
    std::vector<TTaskRef> high;
    if (ftaskListHigh)
        high.swap(*ftaskListHigh);
    ftaskListHigh.reset();
    return high;
}

// High-priority tasks whose window ended with a cancel never ran: they end
// cancelled, not done.
void TThreadTaskQueueWithoutThread::highPriorityTasksDrop()
{
    auto lock = lockTaskLists();
    for (const auto& t : takeHighPriorityList())
        t->onDropped();
}

void TThreadTaskQueueWithoutThread::ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk,
                                                 const std::exception& ex)
{
    if (tsk && tsk->onProcessError(&ex))
        return;
    if (isCancel(ex))
        LogDebugFmt(QStringLiteral("%s.ProcessError"), {DebugLabel()}, ex);
    else
        LogErrorFmt(QStringLiteral("%s.ProcessError"), {DebugLabel()}, ex);
}

bool TThreadTaskQueueWithoutThread::processTaskNested()
{
    TTaskRef saved;
    {
        auto lock = lockTaskLists();
        saved = ftaskCur;
    }
    struct Restore {
        TThreadTaskQueueWithoutThread* q;
        TTaskRef& saved;
        ~Restore()
        {
            auto lock = q->lockTaskLists();
            q->ftaskCur = saved;
        }
    } restore{this, saved};
    return onProcessTask();
}

void TThreadTaskQueueWithoutThread::taskListInProgressPop()
{
    {
        auto lock = lockTaskLists();
        if (!ftaskCur) {
            LogErrorFmt(QStringLiteral("%s.taskListInProgressPop: unexpected call"), {DebugLabel()});
            return;
        }
        for (auto it = ftaskListInProgress.rbegin(); it != ftaskListInProgress.rend(); ++it) {
            if (it->task == ftaskCur) {
                ftaskListInProgress.erase(std::next(it).base());
                break;
            }
        }
        ftaskCur.reset();
    }
    signalChange();
}

TThreadTaskQueueWithoutThread::TInProgress* TThreadTaskQueueWithoutThread::findInProgress(const TTaskRef& task)
{
    for (auto& entry : ftaskListInProgress)
        if (entry.task == task)
            return &entry;
    return nullptr;
}

bool TThreadTaskQueueWithoutThread::takeOutWaiting(const TTaskRef& task)
{
    bool found = false;
    auto it = std::find(ftaskList.begin(), ftaskList.end(), task);
    if (it != ftaskList.end()) {
        ftaskList.erase(it);
        found = true;
    }
    if (ftaskListHigh) {
        auto h = std::find(ftaskListHigh->begin(), ftaskListHigh->end(), task);
        if (h != ftaskListHigh->end()) {
            ftaskListHigh->erase(h);
            found = true;
        }
    }
    return found;
}

bool TThreadTaskQueueWithoutThread::onTaskCancelAsked(const std::shared_ptr<IThreadTaskForQueue>& tsk,
                                                      ThreadTaskWaitMode waitMode)
{
    if (!tsk)
        throw Exception(DebugLabel() + QStringLiteral(".onTaskCancelAsked: unexpected call"));
    const bool onMain = TMainThread::IsMainThread();
    const auto deadline = std::chrono::steady_clock::now() + kCancelWaitLimit;
    for (int pass = 0;; ++pass) {
        {
            auto lock = lockTaskLists();
            // A waiting task is not running its body, even when its last run
            // is still being wound up: it ends here.
            if (takeOutWaiting(tsk)) {
                tsk->onCancelled();
                return true;
            }
            TInProgress* running = findInProgress(tsk);
            if (!running)
                return true;
            running->cancelAsked = true;
            // The queue's thread waits for this very thread: waiting for it
            // would never end.
            if (fQueueWaitingMainThread && onMain) {
                tsk->onCancelled();
                return true;
            }
        }
        if (pass == 0 && IsInQueueThread()) {
            LogErrorFmt(QStringLiteral("%s.onTaskCancelAsked: called from thread queue !!"), {DebugLabel()});
            return false;
        }
        if (pass < kCancelYields) {
            if (onMain)
                TMainThread::CheckSynchronize();
            std::this_thread::yield();
            continue;
        }
        if (waitMode == ttwm_nowait)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            throw Exception(QStringLiteral("TThreadTaskQueueWithoutThread.onTaskCancelAsked: timeout"));
        TMainThread::WaitUntil(
            [&] {
                auto lock = lockTaskLists();
                return findInProgress(tsk) == nullptr;
            },
            kCancelWaitSlice);
    }
}

void TThreadTaskQueueWithoutThread::ClearTasks()
{
    std::vector<TTaskRef> waiting, running, high;
    {
        auto lock = lockTaskLists();
        waiting.assign(ftaskList.begin(), ftaskList.end());
        for (const auto& entry : ftaskListInProgress)
            running.push_back(entry.task);
        if (ftaskListHigh)
            high = *ftaskListHigh;
    }
    for (const auto* list : {&waiting, &running, &high})
        for (const auto& t : *list)
            t->CancelAsk(ttwm_nowait);
}

void TThreadTaskQueueWithoutThread::CancelAll(const TCancelAllParent* parent)
{
    const bool wasEnabled = parent && parent->enabled();
    if (parent)
        parent->setEnabled(false);
    bool wasPending;
    {
        auto lock = lockTaskLists();
        wasPending = fCancelAllPending.exchange(true);
    }
    struct Restore {
        TThreadTaskQueueWithoutThread* q;
        bool wasPending;
        const TCancelAllParent* parent;
        bool wasEnabled;
        ~Restore()
        {
            {
                auto lock = q->lockTaskLists();
                q->fCancelAllPending = wasPending;
            }
            if (parent)
                parent->setEnabled(wasEnabled);
        }
    } restore{this, wasPending, parent, wasEnabled};
    signalChange();
    ClearTasks();
    signalChange();
    waitEnd();
}

void TThreadTaskQueueWithoutThread::processAppEvents()
{
    if (fapp && QThread::currentThread() == fapp->thread())
        QCoreApplication::processEvents();
}

void TThreadTaskQueueWithoutThread::waitEnd()
{
    if (!Busy())
        return;
    if (IsInQueueThread()) {
        LogErrorFmt(QStringLiteral("%s.waitEnd: called from thread queue"), {DebugLabel()});
        return;
    }
    IQueueMainFrame* main = fMain;
    if (main)
        main->GuiWaitLock();
    struct Unlock {
        IQueueMainFrame* main;
        ~Unlock()
        {
            if (main)
                main->GuiWaitUnlock();
        }
    } unlock{main};
    auto idle = [this] { return !Busy() || queueThreadEnded(); };
    while (!idle()) {
        processAppEvents();
        TMainThread::WaitUntil(idle, fapp ? 10ms : 100ms);
    }
}

void TThreadTaskQueueWithoutThread::highPriorityStart()
{
    taskCurCheckCancel();
    if (fHighPriorityRequested.exchange(true))
        throw Exception(DebugLabel() + QStringLiteral(".highPriorityStart: already started"));
}

void TThreadTaskQueueWithoutThread::highPriorityStop() { fHighPriorityRequested = false; }

bool TThreadTaskQueueWithoutThread::taskCurToCancel()
{
    {
        auto lock = lockTaskLists();
        if (ftaskCur && ftaskCur->GetToCancel())
            return true;
    }
    return GetToCancelAllPending();
}

void TThreadTaskQueueWithoutThread::taskCurCheckCancel()
{
    if (taskCurToCancel())
        throw ECancel(QString());
}

void TThreadTaskQueueWithoutThread::mainThreadWaitBegin()
{
    taskCurCheckCancel();
    fQueueWaitingMainThread = true;
}

void TThreadTaskQueueWithoutThread::mainThreadWaitEnd() { fQueueWaitingMainThread = false; }

void TThreadTaskQueueWithoutThread::thisThreadWithMainThreadSynchro(const TProc& proc)
{
    taskCurCheckCancel();
    mainThreadWaitBegin();
    try {
        TMainThread::Synchronize([this, &proc] {
            highPriorityStart();
            try {
                proc();
            } catch (...) {
                highPriorityStop();
                throw;
            }
            highPriorityStop();
        });
    } catch (...) {
        mainThreadWaitEnd();
        throw;
    }
    mainThreadWaitEnd();
    taskCurCheckCancel();
}

TThreadTaskQueueWithoutThread* TThreadTaskQueueWithoutThread::Current()
{
    return tlsQueueThread ? tlsQueueThread->Queue() : nullptr;
}

std::shared_ptr<IThreadTaskForQueue> TThreadTaskQueueWithoutThread::TaskCurrent()
{
    auto* queue = Current();
    if (!queue)
        return nullptr;
    auto lock = queue->lockTaskLists();
    return queue->ftaskCur;
}

bool TThreadTaskQueueWithoutThread::TaskToCancel()
{
    auto* queue = Current();
    return queue && queue->taskCurToCancel();
}

void TThreadTaskQueueWithoutThread::CheckCancel()
{
    if (TaskToCancel())
        throw ECancel(QString());
}

bool TThreadTaskQueueWithoutThread::TaskProcess()
{
    auto* queue = Current();
    if (!queue)
        throw Exception(QStringLiteral("TThreadTaskQueueWithoutThread.TaskProcess: not on a queue thread"));
    return queue->processTaskNested();
}

bool TThreadTaskQueueWithoutThread::IsInMainThread() { return TMainThread::IsMainThread(); }

void TThreadTaskQueueWithoutThread::MainThreadSynchro(const TProc& proc)
{
    auto* queue = Current();
    if (!queue)
        TMainThread::Synchronize(proc);
    else
        queue->thisThreadWithMainThreadSynchro(proc);
}

void TThreadTaskQueueWithoutThread::GuiThreadSynchro(const TProc& proc) { MainThreadSynchro(proc); }

// ---- worker threads

TThreadTaskQueueWithoutThread::TQueueThreadBase::~TQueueThreadBase()
{
    // Stop() has normally run; this only keeps a forgotten thread from outliving us.
    if (fthread.joinable()) {
        fterminated = true;
        TMainThread::NotifyWaiters();
        waitFor();
    }
}

TThreadTaskQueueWithoutThread::TQueueThreadBase* TThreadTaskQueueWithoutThread::TQueueThreadBase::CurrentThread()
{
    return tlsQueueThread;
}

QString TThreadTaskQueueWithoutThread::TQueueThreadBase::DebugLabel()
{
    try {
        if (auto* queue = Queue())
            return queue->DebugLabel();
    } catch (...) {
    }
    return QStringLiteral("Th???");
}

void TThreadTaskQueueWithoutThread::TQueueThreadBase::Start()
{
    fthread = std::thread([this] {
        tlsQueueThread = this;
        try {
            Execute();
        } catch (...) {
            // Execute logs what leaves its loop.
        }
        tlsQueueThread = nullptr;
        ffinished = true;
        TMainThread::NotifyWaiters();
    });
}

void TThreadTaskQueueWithoutThread::TQueueThreadBase::TerminatedSet()
{
    LogDebugFmt(QStringLiteral("%s.TQueueThreadBase.TerminatedSet called"), {DebugLabel()});
    fterminated = true;
    TMainThread::NotifyWaiters();
}

void TThreadTaskQueueWithoutThread::TQueueThreadBase::Stop()
{
    LogDebugFmt(QStringLiteral("%s.TQueueThreadBase.Destroy called"), {DebugLabel()});
    TerminatedSet();
    waitFor();
}

void TThreadTaskQueueWithoutThread::TQueueThreadBase::waitFor()
{
    if (!fthread.joinable())
        return;
    if (fthread.get_id() != std::this_thread::get_id())
        TMainThread::WaitUntil([this] { return ffinished.load(); });
    if (fthread.get_id() == std::this_thread::get_id())
        fthread.detach();
    else
        fthread.join();
}
