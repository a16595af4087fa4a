/*
 * Turns a fatal signal into one line of text, on the error output and in the log, before the
 * signal's earlier action takes over. Install opens two pipes, starts the relay thread and then
 * swaps in the handler; the handler sends its line down one pipe and waits on the other for the
 * thread's answer. Both sides meet in the file-level variables, where -1 stands for no relay.
 * Uninstall takes the handlers out first, then ends the pipes and the thread.
 */
#include "app/start/os_exception_hook.h"

#include "foundation/log/log_file.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// Entry i belongs to kSignals[i]; slotOf turns a signal number back into that index.
struct sigaction gPrevious[kSignalCount];
bool gInstalled = false;
// The handler cannot call the log (it locks and allocates): it writes its
// line into a pipe, and a thread of the hook logs it and answers.
int gRelayWrite = -1;
int gAckRead = -1;
// Must be joined before the process ends: destroying a std::thread that is still joinable calls
// std::terminate.
std::thread gRelay;

// Appends text at out, never past end; returns the new end.
char* append(char* out, char* end, const char* text)
{
    while (*text && out < end)
        *out++ = *text++;
    return out;
}

// One write may take only part of the data: if 20 of 58 bytes go, the loop sends the other 38. An
// interrupted call is repeated; any other failure drops the rest silently.
void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= std::size_t(n);
    }
}

int slotOf(int signo)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signo)
            return i;
    return -1;
}

void onFatalSignal(int signo, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    char text[32];
    char line[128];
    // Two bytes stay free behind end, so the newline fits even if append stopped there.
    char* end = line + sizeof(line) - 2;
    char* out = append(line, end, "KZTgetExceptionProc: os exception created(");
    out = append(out, end, OsExceptionText(info, text, sizeof(text)));
    out = append(out, end, ")");
    *out++ = '\n';
    writeAll(STDERR_FILENO, line, std::size_t(out - line));
    const int relay = gRelayWrite;
    if (relay >= 0) {
        writeAll(relay, line, std::size_t(out - line));
        // Give the log a moment to take the line; a log that is stuck (the
        // crash may hold its lock) costs the wait, not the process's end.
        pollfd ack{gAckRead, POLLIN, 0};
        if (::poll(&ack, 1, 2000) > 0) {
            char c;
            [[maybe_unused]] const ssize_t n = ::read(gAckRead, &c, 1);
        }
    }
    // The ordinary course: the previous action, for a fault by running the
    // instruction again, for a sent signal by sending it again.
    const int slot = slotOf(signo);
    if (slot >= 0)
        ::sigaction(signo, &gPrevious[slot], nullptr);
    errno = savedErrno;
    // A sent signal has an si_code of zero or less (SI_USER is 0) and would not come back by
    // itself. The raised one stays blocked until this handler returns, then meets the restored
    // action.
    if (!info || info->si_code <= 0 || signo == SIGABRT)
        ::raise(signo);
}

void relayLoop(int readFd, int ackWrite)
{
    QByteArray pending;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(readFd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // A read can stop in the middle of a line; the rest waits in pending for its newline.
        pending.append(buf, int(n));
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            LogFatal(QString::fromLatin1(pending.left(nl)));
            pending.remove(0, nl + 1);
            writeAll(ackWrite, "k", 1);
        }
    }
    ::close(readFd);
    ::close(ackWrite);
}

} // namespace

std::atomic<int>& OsExceptionTextReentry()
{
    static std::atomic<int> counter{0};
    return counter;
}

std::uint32_t OsExceptionCode(int signo, int code)
{
    switch (signo) {
    case SIGSEGV:
        return 0xC0000005u; // access violation
    case SIGBUS:
        return 0xC0000006u; // in-page error
    case SIGILL:
        return 0xC000001Du; // illegal instruction
    case SIGFPE:
        if (code == FPE_INTDIV)
            return 0xC0000094u;
        if (code == FPE_INTOVF)
            return 0xC0000095u;
        return 0xC000008Eu; // floating-point fault
    case SIGABRT:
        return 0xC0000409u; // the process ended itself
    default:
        return 0xE0000000u | std::uint32_t(signo);
    }
}

const char* OsExceptionText(const siginfo_t* info, char* buf, std::size_t size)
{
    std::atomic<int>& counter = OsExceptionTextReentry();
    // fetch_add returns the old value: a lone caller gets 0 + 1 = 1 and goes on, a second gets 2,
    // takes its count back and leaves buf untouched. Callers must therefore use the returned
    // pointer, not buf.
    if (counter.fetch_add(1) + 1 > 1) {
        counter.fetch_sub(1);
        return "??";
    }
    const char* result = buf;
    if (!info) {
        result = "nil";
    } else if (size < 24) {
        result = "???";
    } else {
        static const char hex[] = "0123456789ABCDEF";
        const std::uint32_t code = OsExceptionCode(info->si_signo, info->si_code);
        char* out = append(buf, buf + size - 1, "code: ");
        // Eight digits from the top: for C0000005, shift 28 gives C and shift 0 gives 5.
        for (int shift = 28; shift >= 0; shift -= 4)
            *out++ = hex[(code >> shift) & 0xF];
        *out = '\0';
    }
    counter.fetch_sub(1);
    return result;
}

void TOsExceptionHook::Install()
{
    if (gInstalled)
        return;
    int relay[2] = {-1, -1};
    int ack[2] = {-1, -1};
    if (::pipe2(relay, O_CLOEXEC) == 0 && ::pipe2(ack, O_CLOEXEC) == 0) {
        gRelayWrite = relay[1];
        gAckRead = ack[0];
        gRelay = std::thread(relayLoop, relay[0], ack[1]);
    } else {
        LogError(QStringLiteral("TOsExceptionHook.Install: no relay to the log (%1)")
                     .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    // The relay is up before the first handler goes in, so an early fault already finds it.
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
    gInstalled = true;
}

void TOsExceptionHook::Uninstall()
{
    if (!gInstalled)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = false;
    if (gRelayWrite >= 0) {
        const int fd = gRelayWrite;
        gRelayWrite = -1;
        ::close(fd);
        // The closed write end makes the relay's read return 0, which ends its loop. The answer
        // pipe is closed only after the join, because writing to a pipe without a reader raises
        // SIGPIPE.
        gRelay.join();
        ::close(gAckRead);
        gAckRead = -1;
    }
}

bool TOsExceptionHook::Installed()
{
    return gInstalled;
}
