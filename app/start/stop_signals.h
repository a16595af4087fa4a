#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

// The stop requests of the system (SIGTERM from a service manager, SIGINT,
// SIGHUP when the session goes) turned into a call on the main thread, so
// that the station ends as when its window is closed. While an instance
// lives the signals are caught; a second request while stopping is no
// longer caught and ends the process at once.
class TStopSignals
{
public:
    explicit TStopSignals(std::function<void(int signo)> onStop);
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    void readPending();

    std::function<void(int)> fOnStop;
    std::unique_ptr<QSocketNotifier> fNotifier;
};
