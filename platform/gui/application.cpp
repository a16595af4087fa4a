/*
 * Connects the application object to Qt's event loop. A hooks object, owned by the QApplication,
 * filters events, notes activity and receives two private event types: one runs the idle turn, the
 * other runs calls queued for the main thread. Before the loop blocks, the macro player gets its
 * turn and an idle event is posted if something happened since the last one. Worker threads reach
 * the hooks through a shared WakeTarget, and exceptions from handlers end in HandleException.
 */
#include "platform/gui/application.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/tree_dump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

namespace {

const QEvent::Type kIdleEvent = QEvent::Type(QEvent::registerEventType());
const QEvent::Type kWakeEvent = QEvent::Type(QEvent::registerEventType());

// What worker threads post to: cleared before the receiver goes away.
struct WakeTarget
{
    std::atomic<QObject*> receiver{nullptr};
    std::atomic<bool> posted{false};
};

// Shared ownership lets the wake function keep its own reference, so the target stays alive for as
// long as that function exists.
std::shared_ptr<WakeTarget> wakeTarget()
{
    static const auto target = std::make_shared<WakeTarget>();
    return target;
}

}

// The QObject side of the application: sees every message (idle detection and
// the message hook), runs the idle turn and the main-thread calls.
class TApplicationHooks : public QObject
{
public:
    explicit TApplicationHooks(TApplication* app) : fApp(app) {}
    ~TApplicationHooks() override
    {
        wakeTarget()->receiver.store(nullptr);
        TMainThread::SetWakeMainThread(nullptr);
    }

    // Everything but the idle event counts as activity, the wake event included, so main-thread
    // calls are followed by an idle turn.
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != kIdleEvent)
            fApp->fActivitySinceIdle = true;
        if (fApp->fMessageHook) {
            bool consumed = false;
            try {
                consumed = fApp->fMessageHook(receiver, event);
            } catch (const std::exception& e) {
                // consumed is still false after a throw, so the message goes on to its receiver.
                LogFatal(QStringLiteral("TPlatformWin.ProcessMessage"), e);
            }
            return consumed;
        }
        return false;
    }

    bool event(QEvent* e) override
    {
        if (e->type() == kIdleEvent) {
            fApp->runIdle();
            return true;
        }
        if (e->type() == kWakeEvent) {
            // The flag is cleared before the calls run: a call queued meanwhile then posts a new
            // wake event. Cleared afterwards, the flag could swallow that wake-up and leave the
            // call waiting.
            wakeTarget()->posted.store(false);
            TMainThread::CheckSynchronize();
            return true;
        }
        return QObject::event(e);
    }

private:
    TApplication* fApp;
};

const TClassInfo& TApplication::StaticClassInfo()
{
    static const TClassInfo info = TClassInfoBuilder<TApplication>("TApplication", &TComponent::StaticClassInfo()).Build();
    return info;
}

TApplication::TApplication() = default;

TApplication& TApplication::Instance()
{
    // Lives to the end of the process: handlers may run during static teardown.
    static TApplication* app = new TApplication;
    return *app;
}

void TApplication::Initialize()
{
    if (fInitialized)
        return;
    QCoreApplication* qapp = QCoreApplication::instance();
    if (!qapp)
        throw Exception(QStringLiteral("TApplication.Initialize: no QApplication"));
    TMainThread::SetMainThreadId(std::this_thread::get_id());
    auto* hooks = new TApplicationHooks(this);
    fHooks = hooks;
    // The QApplication owns the hooks and frees them with itself.
    hooks->setParent(qapp);
    // QObject emits destroyed after ~TApplicationHooks has already cleared the receiver and the
    // wake function. Resetting both fields lets Initialize install new hooks for a later
    // QApplication.
    QObject::connect(hooks, &QObject::destroyed, [this] {
        LogDebug(QStringLiteral("FMX.Forms: DoneApplication called"));
        fHooks = nullptr;
        fInitialized = false;
    });
    // A filter on the application object sees the events of the objects in its thread, not just
    // its own.
    qapp->installEventFilter(hooks);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, hooks,
                         [this] { aboutToBlock(); });

    const std::shared_ptr<WakeTarget> target = wakeTarget();
    target->receiver.store(hooks);
    // Runs on whichever thread queues a call. The exchange merges wake-ups: if three arrive before
    // the event is handled, only the first posts one. With no receiver the flag is taken back, or
    // later wake-ups would be dropped.
    TMainThread::SetWakeMainThread([target] {
        if (target->posted.exchange(true))
            return;
        if (QObject* receiver = target->receiver.load())
            QCoreApplication::postEvent(receiver, new QEvent(kWakeEvent));
        else
            target->posted.store(false);
    });
    InstallGuiTreeDump();
    fInitialized = true;
    // Calls queued before the hook was there run at the next turn of the loop.
    target->posted.store(true);
    QCoreApplication::postEvent(hooks, new QEvent(kWakeEvent));
}

int TApplication::Run()
{
    Initialize();
    return QCoreApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::quit();
}

void TApplication::ProcessMessages()
{
    // The player's exceptions go to HandleException, so the pending messages are still processed.
    if (const auto player = GetMacroPlay())
        GuiGuard(this, [&] { player->playProcessEvents(this); });
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs before each wait of the loop. Posting the idle event keeps the loop from sleeping;
// fIdlePosted limits this to one pending event. Without an idle handler the activity flag stays
// set, so one added later still gets its turn.
void TApplication::aboutToBlock()
{
    if (HasMacroPlay())
        if (const auto player = GetMacroPlay())
            GuiGuard(this, [&] { player->playProcessEvents(this); });
    if (!fActivitySinceIdle || fIdlePosted || !fHooks)
        return;
    if (!OnIdle && fIdleListeners.empty())
        return;
    fIdlePosted = true;
    QCoreApplication::postEvent(fHooks, new QEvent(kIdleEvent));
}

void TApplication::runIdle()
{
    // Both flags are cleared before the handlers run, so activity during the turn, such as a
    // nested ProcessMessages, counts towards the next one.
    fIdlePosted = false;
    fActivitySinceIdle = false;
    bool done = true;
    if (OnIdle)
        GuiGuard(this, [&] { OnIdle(this, done); });
    // Copy: a listener may remove itself.
    const auto listeners = fIdleListeners;
    // Runs in ascending id, which is the order of registration. A listener removed by an earlier
    // one during this turn is still called once more from the copy.
    for (const auto& [id, listener] : listeners)
        GuiGuard(this, listener);
    // Counts as activity, so the next aboutToBlock posts another idle event. If OnIdle throws
    // before touching done, it stays true and nothing is repeated.
    if (!done)
        fActivitySinceIdle = true;
}

quint32 MaxBitmapSizeSupported()
{
    // The renderer draws into our bitmaps, which take sides up to their maximum.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? quint32(TBitmap::MaxSize()) : 0;
}

int TApplication::AddIdleListener(std::function<void()> listener)
{
    const int id = fNextListenerId++;
    fIdleListeners.emplace(id, std::move(listener));
    return id;
}

void TApplication::RemoveIdleListener(int id)
{
    fIdleListeners.erase(id);
}

void TApplication::SetMessageHook(std::function<bool(QObject*, QEvent*)> hook)
{
    fMessageHook = std::move(hook);
}

// Rethrows to recover the type, so error must not be null. Exceptions thrown by OnException are
// logged here and do not reach the message loop; those not derived from std::exception never reach
// OnException.
void TApplication::HandleException(TComponent* sender, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (!OnException) {
            LogError(QStringLiteral("TApplication.HandleException: unhandled %1 from %2")
                         .arg(ExceptionClassName(e), sender ? sender->ClassName() : QStringLiteral("?")),
                     e);
            return;
        }
        try {
            OnException(sender, e);
        } catch (const std::exception& inner) {
            LogFatal(QStringLiteral("TApplication.HandleException"), inner);
        } catch (...) {
            LogFatal(QStringLiteral("TApplication.HandleException"));
        }
    } catch (...) {
        LogFatal(QStringLiteral("TApplication.HandleException: exception of an unknown type"));
    }
}
