/*
 * Gives the tasks of the worker queue a main frame they can call from their own thread. A few
 * operations are written out by hand; the others are generated from the operation list, whose mode
 * decides whether a call goes straight to the main window, is carried to the main thread or is
 * refused with an exception. A failing task comes back through ProcessError, which tries the
 * task's own handler, then the display, then the log.
 */
#include "order/web_svc_queue.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

#include <type_traits>

namespace {

// Accepts any number of arguments by reference, so a refused operation can name its parameters
// without copying or using them.
template <class... T>
void ignoreArguments(T&&...)
{
}

// Being noreturn, it can end a generated body whose operation has a result, with no return
// statement after it.
[[noreturn]] void refuse(const char* name, const char* reason)
{
    throw Exception(QStringLiteral("TThreadTaskWebSvcQueue.") + QLatin1String(name) + QLatin1String(reason));
}

bool isCancel(const std::exception& ex) { return dynamic_cast<const ECancel*>(&ex) != nullptr; }

}

TThreadTaskWebSvcQueue::TThreadTaskWebSvcQueue(TCreateKey key, QCoreApplication* app, IMainFrame* main,
                                               const QString& thName)
    : TThreadTaskQueue(key, app, main, thName), fMainWindow(main)
{
    // Every forwarded operation goes to it.
    if (!main)
        throw Exception(QStringLiteral("TThreadTaskWebSvcQueue.Create: no main frame"));
}

// The worker calls this class's overrides until it has stopped.
TThreadTaskWebSvcQueue::~TThreadTaskWebSvcQueue() { Shutdown(); }

TThreadTaskQueue::TOwner<TThreadTaskWebSvcQueue> TThreadTaskWebSvcQueue::Create(QCoreApplication* app, IMainFrame* main,
                                                                              const QString& thName)
{
    return TThreadTaskQueue::Create<TThreadTaskWebSvcQueue>(app, main, thName);
}

QString TThreadTaskWebSvcQueue::ClassName() const { return QStringLiteral("TThreadTaskWebSvcQueue"); }

// The cast gives nullptr both when the thread has no current queue and when that queue is of
// another kind.
TThreadTaskWebSvcQueue* TThreadTaskWebSvcQueue::Current()
{
    return dynamic_cast<TThreadTaskWebSvcQueue*>(TThreadTaskQueueWithoutThread::Current());
}

// Returns the queue, not fMainWindow: handing out the window would let tasks bypass the carrying
// and refusing below.
IMainFrame* TThreadTaskWebSvcQueue::mainFrame() { return this; }

void TThreadTaskWebSvcQueue::ProcessError(const std::shared_ptr<IThreadTaskForQueue>& tsk, const std::exception& ex)
{
    // A task that returns true has dealt with the failure, which is then neither shown nor logged
    // here. Without a task the failure goes straight to the display.
    if (tsk && tsk->onProcessError(&ex))
        return;
    try {
        MainThreadSynchro([&] { ShowEx(ex, nullptr); });
    } catch (const std::exception& why) {
        // Refused while the queue cancels or stops, or the display failed:
        // the failure still reaches the log.
        if (isCancel(ex))
            LogDebugFmt(QStringLiteral("%s.ProcessError"), {DebugLabel()}, ex);
        else
            LogErrorFmt(QStringLiteral("%s.ProcessError"), {DebugLabel()}, ex);
        LogDebugFmt(QStringLiteral("%s.ProcessError: not shown"), {DebugLabel()}, why);
    }
}

QString TThreadTaskWebSvcQueue::BackgroundTasksInfo() { return {}; }

// Answers at once; the handler is neither called nor kept.
bool TThreadTaskWebSvcQueue::backgroundLocked(const TBackgroundTaskHandler&) { return false; }

void TThreadTaskWebSvcQueue::backgroundTryUnlock() {}

void TThreadTaskWebSvcQueue::backgroundForceUnlock() {}

// The qualified name selects the base's version; an unqualified call would recurse without end.
std::shared_ptr<IWVXLabService> TThreadTaskWebSvcQueue::GetWebSvcWVX() { return TThreadTaskQueue::GetWebSvcWVX(); }

Demandeur2* TThreadTaskWebSvcQueue::GetWebSvcAsker() { return TThreadTaskQueue::GetWebSvcAsker(); }

Photographe2* TThreadTaskWebSvcQueue::GetWebSvcPhotographer() { return TThreadTaskQueue::GetWebSvcPhotographer(); }

// Stops a task by unwinding it with ECancel, the type isCancel recognises. TaskShouldStop reads
// the same state for code that prefers to return by itself.
void TThreadTaskWebSvcQueue::TaskCheckStop()
{
    if (TThreadTaskQueueWithoutThread::TaskToCancel())
        throw ECancel(QString());
}

bool TThreadTaskWebSvcQueue::TaskShouldStop() { return TThreadTaskQueueWithoutThread::TaskToCancel(); }

std::shared_ptr<IThreadTask> TThreadTaskWebSvcQueue::WebSvcAddCall(TProc proc)
{
    return AddCall(std::move(proc), nullptr, false);
}

// Every other operation, from the one list.
#define LC_MF_Own(Ret, Name, Params, Args)
// Runs on the calling thread, with no switch. Params and Args bring their own parentheses, so
// their commas do not split the macro's arguments.
#define LC_MF_Forward(Ret, Name, Params, Args)                                            \
    Ret TThreadTaskWebSvcQueue::Name Params { return fMainWindow->Name Args; }
// The arguments are captured by copy, but what a pointer among them points to is not copied. The
// local main keeps the lambda from capturing this.
#define LC_MF_ToMain(Ret, Name, Params, Args)                                             \
    Ret TThreadTaskWebSvcQueue::Name Params                                               \
    {                                                                                     \
        static_assert(std::is_void_v<Ret>, "only calls without a result are carried");   \
        IMainFrame* main = fMainWindow;                                                   \
        MainThreadSynchro([=] { main->Name Args; });                                      \
    }
#define LC_MF_REFUSED(Ret, Name, Params, Args, Reason)                                    \
    Ret TThreadTaskWebSvcQueue::Name Params                                               \
    {                                                                                     \
        ignoreArguments Args;                                                             \
        refuse(#Name, Reason);                                                            \
    }
#define LC_MF_Refuse(Ret, Name, Params, Args) LC_MF_REFUSED(Ret, Name, Params, Args, ": available only on main thread !")
#define LC_MF_RefusePlain(Ret, Name, Params, Args) LC_MF_REFUSED(Ret, Name, Params, Args, ": available only on main thread")
#define LC_MF_Unexpected(Ret, Name, Params, Args) LC_MF_REFUSED(Ret, Name, Params, Args, ": unexpected call")
// Pastes the mode into a macro name, so Forward selects LC_MF_Forward and a mode without a macro
// does not compile. Own expands to nothing: such an operation needs a body written by hand.
#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) LC_MF_##Mode(Ret, Name, Params, Args)
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP
