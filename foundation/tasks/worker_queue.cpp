/*
 * Runs a queue's tasks on a thread of its own. The thread loops over three states: paused, working
 * through onProcessTask, and idle in a wait that ends early when a pause, a stop or new work
 * changes what it should do. Pausing and stopping are passed on through atomic flags that the loop
 * reads at each pass. Shutdown cancels the tasks first, then stops and drops the thread, and must
 * come before a derived part of the queue is destroyed. The laboratory proxy is cached per worker
 * and rebuilt when a process-wide counter has moved.
 */
#include "foundation/tasks/worker_queue.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/queue_main_frame.h"
#include "foundation/tasks/web_svc_client.h"
#include "foundation/texts/exceptions.h"

#include <QStringList>
#include <pthread.h>

using namespace std::chrono_literals;

namespace {

// Raised by WebSvcWVXclose and compared by each worker with the value its proxy was built at; only
// a difference matters, not its size.
std::atomic<int> gWebSvcChangeCounter{0};

constexpr auto kIdlePass = 200ms;

// Linux keeps 15 bytes of a thread's name. The source queues share a long
// prefix, so a long name is cut to its last word.
QByteArray threadNameFor(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // For example "TWorkflowDataSource RepositoryTaskQueue" becomes "RepositoryTaskQueue", 19
    // bytes, which is then cut to "RepositoryTaskQ". A long name of spaces alone has no last word
    // and is just cut.
    if (bytes.size() > 15 && !words.isEmpty())
        bytes = words.last().toUtf8();
    if (bytes.size() > 15)
        bytes.truncate(15);
    return bytes;
}

}

class TThreadTaskQueue::TQueueThread : public TThreadTaskQueueWithoutThread::TQueueThreadBase
{
public:
    explicit TQueueThread(TThreadTaskQueue* queue) : fqueue(queue) {}
    TThreadTaskQueueWithoutThread* Queue() override { return fqueue; }

protected:
    void Execute() override;

private:
    void loop();
    void idle(bool paused);

    TThreadTaskQueue* fqueue;
};

void TThreadTaskQueue::TQueueThread::Execute()
{
    // The first failure is kept until onThreadStop has run; one raised by onThreadStop itself is
    // logged only if nothing failed before.
    std::exception_ptr failure;
    try {
        fqueue->onThreadStart();
        loop();
    } catch (...) {
        failure = std::current_exception();
    }
    // Also after a failure: it clears the busy flag that CancelAll waits for.
    try {
        fqueue->onThreadStop();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    fqueue->fworkerEnded = true;
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& ex) {
        LogFatalFmt(QStringLiteral("%s.TQueueThread.Execute"), {DebugLabel()}, ex);
    } catch (...) {
        LogFatalFmt(QStringLiteral("%s.TQueueThread.Execute"), {DebugLabel()});
    }
}

void TThreadTaskQueue::TQueueThread::loop()
{
    bool pauseNoted = false;
    while (!Terminated()) {
        if (fqueue->QueuePaused()) {
            if (!pauseNoted) {
                pauseNoted = true;
                LogDebugFmt(QStringLiteral("%s.Execute: thread suspended"), {DebugLabel()});
                fqueue->fthreadSuspended = true;
                TMainThread::NotifyWaiters();
            }
            // A paused queue being cancelled must still become idle, or
            // CancelAll (and so its destruction) would wait for a resume.
            if (fqueue->GetToCancelAllPending())
                fqueue->clearBusyIfIdle();
            idle(true);
            continue;
        }
        if (pauseNoted) {
            pauseNoted = false;
            LogDebugFmt(QStringLiteral("%s.Execute: thread resumed"), {DebugLabel()});
            fqueue->fthreadSuspended = false;
            TMainThread::NotifyWaiters();
        }
        if (fqueue->onProcessTask())
            std::this_thread::yield();
        else
            idle(false);
    }
}

// One idle pass: at most 200 ms, shorter when something for the loop changes.
void TThreadTaskQueue::TQueueThread::idle(bool paused)
{
    TMainThread::WaitUntil(
        [&] {
            if (Terminated() || fqueue->QueuePaused() != paused)
                return true;
            // While paused, the Busy test keeps the loop from spinning: once clearBusyIfIdle has
            // cleared the flag, a pending cancel no longer ends the wait.
            return paused ? fqueue->GetToCancelAllPending() && fqueue->Busy() : fqueue->hasTasks();
        },
        kIdlePass);
}

void TThreadTaskQueue::TDeleter::operator()(TThreadTaskQueue* queue) const
{
    if (!queue)
        return;
    queue->Shutdown();
    delete queue;
}

TThreadTaskQueue::TThreadTaskQueue(TCreateKey, QCoreApplication* app, IQueueMainFrame* main, const QString& thName)
    : TThreadTaskQueueWithoutThread(app, main, thName), fth(std::make_unique<TQueueThread>(this))
{
    fQueueWaitingMainThread = false;
}

TThreadTaskQueue::~TThreadTaskQueue() { Shutdown(); }

void TThreadTaskQueue::startThread() { fth->Start(); }

QString TThreadTaskQueue::ClassName() const { return QStringLiteral("TThreadTaskQueue"); }

void TThreadTaskQueue::Shutdown()
{
    if (fshutDown)
        return;
    // Set before the work, so the destructor's own call after TDeleter's finds nothing to do.
    fshutDown = true;
    LogDebugFmt(QStringLiteral("%s.Destroy(2) called"), {DebugLabel()});
    try {
        CancelAll(nullptr);
    } catch (const std::exception& ex) {
        LogErrorFmt(QStringLiteral("%s.Destroy(2)"), {DebugLabel()}, ex);
    }
    // CancelAll lifts its own pending state when it returns; this flag keeps GetToCancelAllPending
    // true while the worker is being stopped.
    fterminating = true;
    try {
        fth->Stop();
    } catch (const std::exception& ex) {
        LogErrorFmt(QStringLiteral("%s.Destroy(2)"), {DebugLabel()}, ex);
    }
    fth.reset();
    SetBusy(false);
    keepLabelForDestruction();
}

bool TThreadTaskQueue::GetToCancelAllPending()
{
    return TThreadTaskQueueWithoutThread::GetToCancelAllPending() || fterminating;
}

bool TThreadTaskQueue::queueThreadEnded() { return fworkerEnded; }

bool TThreadTaskQueue::IsInQueueThread() { return Current() == this; }

IWebSvcInfo* TThreadTaskQueue::webSvcInfo() { return this; }

void TThreadTaskQueue::SetQueuePaused(bool value)
{
    {
        // Logged before the worker can see it, so the worker's answer follows in the log.
        std::lock_guard g(fpauseLock);
        if (fQueuePaused == value)
            return;
        LogDebugFmt(value ? QStringLiteral("%s.QueuePaused=true") : QStringLiteral("%s.QueuePaused=false"),
                    {DebugLabel()});
        fQueuePaused = value;
    }
    signalChange();
}

void TThreadTaskQueue::onThreadStart()
{
    LogDebugFmt(QStringLiteral("%s.onThreadStart"), {DebugLabel()});
    // Linux refuses a name longer than 15 bytes instead of cutting it, hence threadNameFor.
    pthread_setname_np(pthread_self(), threadNameFor(fthName).constData());
    dropProxy();
}

void TThreadTaskQueue::onThreadStop()
{
    SetBusy(false);
    LogDebugFmt(QStringLiteral("%s.onThreadStop"), {DebugLabel()});
    // Releases the worker's reference on the worker itself, before the queue object is taken
    // apart.
    dropProxy();
}

void TThreadTaskQueue::dropProxy()
{
    fwebSvcItf.reset();
    fwebSvcChangeTick = 0;
}

std::shared_ptr<IWVXLabService> TThreadTaskQueue::GetWebSvcWVX()
{
    if (!IsInQueueThread())
        throw Exception(DebugLabel() + QStringLiteral(".GetWebSvcWVX: called outside the queue thread"));
    // Read before the client is built: if the address changes meanwhile, the stored tick is
    // already old and the next call builds again.
    const int tick = gWebSvcChangeCounter;
    if (fwebSvcItf && tick == fwebSvcChangeTick)
        return fwebSvcItf;
    // Emptied first, so that a failure in Create or WebSvcInit leaves no proxy and the next call
    // tries again.
    fwebSvcItf.reset();
    fwebSvcChangeTick = tick;
    auto client = TWebSvcClient::Create();
    fMain->WebSvcInit(*client);
    fwebSvcItf = client->Service();
    return fwebSvcItf;
}

Demandeur2* TThreadTaskQueue::GetWebSvcAsker() { return fMain->GetWebSvcAsker(); }

Photographe2* TThreadTaskQueue::GetWebSvcPhotographer() { return fMain->GetWebSvcPhotographer(); }

// Touches no proxy itself, as each belongs to its worker; code that already holds the old one
// keeps it until it asks again.
void TThreadTaskQueue::WebSvcWVXclose() { ++gWebSvcChangeCounter; }
