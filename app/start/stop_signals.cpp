#include "app/start/stop_signals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

const int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
int gPipe[2] = {-1, -1};

// Only what is safe in a signal handler: one write to the pipe.
void onSignal(int signo)
{
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &b, 1);
    errno = saved;
}

void setHandlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kStopSignals)
        sigaction(s, &action, nullptr);
}

} // namespace

TStopSignals::TStopSignals(std::function<void(int)> onStop) : fOnStop(std::move(onStop))
{
    if (gPipe[0] >= 0)
        throw std::logic_error("TStopSignals: one instance at a time");
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("TStopSignals: no pipe");
    fNotifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    QObject::connect(fNotifier.get(), &QSocketNotifier::activated, [this] { readPending(); });
    setHandlers(onSignal);
}

TStopSignals::~TStopSignals()
{
    setHandlers(SIG_DFL);
    fNotifier.reset();
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void TStopSignals::readPending()
{
    unsigned char b = 0;
    int last = 0;
    while (::read(gPipe[0], &b, 1) == 1)
        last = b;
    if (last == 0)
        return;
    // The next request is the system's own again: a station that hangs
    // while stopping can still be ended.
    setHandlers(SIG_DFL);
    if (fOnStop)
        fOnStop(last);
}
