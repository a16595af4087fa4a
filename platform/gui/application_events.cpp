/*
 * Turns Qt's application state changes into life-cycle events for one handler. The service
 * remembers the last state, since the events to raise depend on both the old and the new one, and
 * passes each event through raise, which shields the caller from the handler's standard
 * exceptions. It is created on the first Get and raises nothing for changes before that.
 */
#include "platform/gui/application_events.h"

#include "foundation/log/log_file.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

bool inBackground(Qt::ApplicationState s)
{
    return s == Qt::ApplicationHidden || s == Qt::ApplicationSuspended;
}

}

// The switch has no default; a value outside the enumeration falls through to the null string.
QString ApplicationEventName(TApplicationEvent event)
{
    switch (event) {
    case TApplicationEvent::FinishedLaunching:
        return QStringLiteral("FinishedLaunching");
    case TApplicationEvent::BecameActive:
        return QStringLiteral("BecameActive");
    case TApplicationEvent::WillBecomeInactive:
        return QStringLiteral("WillBecomeInactive");
    case TApplicationEvent::EnteredBackground:
        return QStringLiteral("EnteredBackground");
    case TApplicationEvent::WillBecomeForeground:
        return QStringLiteral("WillBecomeForeground");
    case TApplicationEvent::WillTerminate:
        return QStringLiteral("WillTerminate");
    case TApplicationEvent::LowMemory:
        return QStringLiteral("LowMemory");
    case TApplicationEvent::TimeChange:
        return QStringLiteral("TimeChange");
    case TApplicationEvent::OpenURL:
        return QStringLiteral("OpenURL");
    }
    return QString();
}

TApplicationEventService* TApplicationEventService::Get()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    // One per application object, freed with it.
    static QPointer<TApplicationEventService> service;
    // The QPointer becomes null when the application object frees the service, so a later
    // application gets a new one; the parent check covers a service that belongs to another
    // application object.
    if (!service || service->parent() != app)
        service = new TApplicationEventService(app);
    return service;
}

// Starts from the present state, so a first report of that same state raises nothing. The cast
// below relies on Get, which passes a QGuiApplication.
TApplicationEventService::TApplicationEventService(QObject* parent)
    : QObject(parent), fState(QGuiApplication::applicationState())
{
    auto* app = static_cast<QGuiApplication*>(parent);
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { ApplicationStateChanged(s); });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { AboutToQuit(); });
}

void TApplicationEventService::SetApplicationEventHandler(TApplicationEventHandler handler)
{
    fHandler = std::move(handler);
}

void TApplicationEventService::ApplicationStateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState old = fState;
    if (state == old)
        return;
    // Stored before raising, so a state change caused by the handler is compared with the new
    // state.
    fState = state;
    switch (state) {
    case Qt::ApplicationActive:
        if (inBackground(old))
            raise(TApplicationEvent::WillBecomeForeground);
        raise(TApplicationEvent::BecameActive);
        break;
    case Qt::ApplicationInactive:
        // Coming back in two steps, hidden to inactive to active, gives WillBecomeForeground here
        // and only BecameActive afterwards.
        if (inBackground(old))
            raise(TApplicationEvent::WillBecomeForeground);
        else
            raise(TApplicationEvent::WillBecomeInactive);
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        // Going from hidden to suspended, or back, stays in the background and raises nothing.
        if (inBackground(old))
            break;
        // From inactive this event was already raised on leaving the active state, so only
        // EnteredBackground follows.
        if (old == Qt::ApplicationActive)
            raise(TApplicationEvent::WillBecomeInactive);
        raise(TApplicationEvent::EnteredBackground);
        break;
    }
}

void TApplicationEventService::AboutToQuit()
{
    raise(TApplicationEvent::WillTerminate);
}

void TApplicationEventService::raise(TApplicationEvent event)
{
    if (!fHandler)
        return;
    // A copy: the handler may replace itself.
    const TApplicationEventHandler handler = fHandler;
    try {
        handler(event, nullptr);
    } catch (const std::exception& e) {
        // The exception ends here, so the second event of a pair is still raised when the handler
        // fails on the first.
        LogError(QStringLiteral("TApplicationEventService: ") + ApplicationEventName(event), e);
    }
}
