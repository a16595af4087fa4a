#pragma once

#include <QObject>
#include <functional>

class TComponent;

// What the platform tells the application about its life. On the desktop Qt
// reports active, inactive, hidden and quitting; the others come from other
// platforms and are never raised here.
enum class TApplicationEvent {
    FinishedLaunching,
    BecameActive,
    WillBecomeInactive,
    EnteredBackground,
    WillBecomeForeground,
    WillTerminate,
    LowMemory,
    TimeChange,
    OpenURL
};

QString ApplicationEventName(TApplicationEvent event);

// The handler answers whether it handled the event; the answer is not used here.
using TApplicationEventHandler = std::function<bool(TApplicationEvent event, TComponent* context)>;

// The application-event service over Qt's application state: each change of
// state becomes the events it means, in order (hidden while active gives
// "will become inactive" then "entered background"; active again after hidden
// gives "will become foreground" then "became active"), and the end of the
// event loop gives "will terminate".
class TApplicationEventService : public QObject
{
public:
    // The service, or null while there is no QGuiApplication (the service is
    // then missing, as the callers expect on some platforms).
    static TApplicationEventService* Get();

    void SetApplicationEventHandler(TApplicationEventHandler handler);

    // The translation of Qt's reports; Qt's signals call them.
    void ApplicationStateChanged(Qt::ApplicationState state);
    void AboutToQuit();

private:
    explicit TApplicationEventService(QObject* parent);
    void raise(TApplicationEvent event);

    TApplicationEventHandler fHandler;
    Qt::ApplicationState fState;
};
