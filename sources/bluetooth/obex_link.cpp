/*
 * Moves raw bytes over a socket descriptor with poll, recv and send, and closes it on destruction.
 * Receive returns an empty array for a timeout, an interrupted call and a closed peer alike, so a
 * caller tells a quiet link from an ended one by asking Connected() afterwards.
 */
#include "sources/bluetooth/obex_link.h"

#include "foundation/texts/exceptions.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString SystemError(const char* what)
{
    return QStringLiteral("TObexFdLink.%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

TObexFdLink::TObexFdLink(int fd) : fFd(fd) {}

TObexFdLink::~TObexFdLink()
{
    if (fFd >= 0)
        ::close(fFd);
}

QByteArray TObexFdLink::Receive(int waitMs)
{
    if (!fConnected)
        return {};
    pollfd p{fFd, POLLIN, 0};
    const int ready = ::poll(&p, 1, waitMs);
    if (ready < 0) {
        if (errno == EINTR)
            return {};
        throw EInOutError(SystemError("Receive"));
    }
    if (ready == 0)
        return {};
    QByteArray bytes(8192, Qt::Uninitialized);
    const ssize_t n = ::recv(fFd, bytes.data(), size_t(bytes.size()), 0);
    if (n <= 0) {
        // Zero is the peer's orderly close; a reset is a close too.
        if (n < 0 && errno == EINTR)
            return {};
        fConnected = false;
        return {};
    }
    bytes.resize(qsizetype(n));
    return bytes;
}

void TObexFdLink::Send(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which by default kills the process.
        const ssize_t n = ::send(fFd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fConnected = false;
            throw EInOutError(SystemError("Send"));
        }
        // A stream socket may take fewer bytes than offered; the loop resumes after those taken.
        done += n;
    }
}
