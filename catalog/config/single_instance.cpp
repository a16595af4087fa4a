/*
 * Lets one process at a time own a marker file and lets others ask that process to show its
 * window. TryAcquire locks the marker and writes the process id; Listen, which needs the marker
 * held, then opens a local socket whose path is derived from the marker's. A second process reads
 * the id with ReadPid and passes it to RequestActivation, which sends one line and waits for one
 * line back. AnswerRequest compares that id with its own and calls the handler, which is shared by
 * the whole process under a mutex.
 */
#include "catalog/config/single_instance.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex gActivateMutex;
TSingleInstance::TActivate gActivate;

// Must be called before anything else can change errno.
QString Errno()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// For process 4711 the line is "activate 4711" and a newline. Both sides build it here, so they
// cannot drift apart.
QByteArray RequestLine(qint32 pid)
{
    return "activate " + QByteArray::number(pid) + '\n';
}

// The inode still named by the path: a holder that released it between our
// open and our lock leaves us a deleted file, whose lock guards nothing.
bool SameFile(int fd, const QByteArray& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// One request per connection: the line naming this process brings its
// window to the front through the installed handler.
void AnswerRequest(QLocalSocket& client, qint32 self)
{
    // An incomplete line is left in the buffer; the next readyRead calls this again.
    if (!client.canReadLine())
        return;
    const QByteArray line = client.readLine(64);
    bool done = false;
    // An id that is not this process's gets "no window", so a request based on an outdated marker
    // does not raise the wrong program.
    if (line == RequestLine(self)) {
        TSingleInstance::TActivate activate;
        {
            // Copied under the lock but called outside it, so a slow handler blocks nobody and one
            // that calls SetActivateHandler does not deadlock.
            std::lock_guard lock(gActivateMutex);
            activate = gActivate;
        }
        try {
            done = activate && activate();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TConfig.KZTalreadyRunning: bring to front failed"), e);
        }
    }
    client.write(done ? "ok\n" : "no window\n");
    client.flush();
    client.disconnectFromServer();
}

} // namespace

TSingleInstance::TSingleInstance(QString markerPath) : fMarkerPath(std::move(markerPath)) {}

// A destructor must not let an exception out. When Release throws, the descriptor is already
// closed, so just the file is left behind.
TSingleInstance::~TSingleInstance()
{
    try {
        Release();
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TConfig.KZTalreadyRunningEnd / file(%1) in use").arg(fMarkerPath), e);
    }
}

bool TSingleInstance::TryAcquire(QString& failure)
{
    if (Held())
        return true;
    const QByteArray native = QFile::encodeName(fMarkerPath);
    // A further round is needed only when the file was replaced between open and lock; every other
    // outcome returns at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // O_NOFOLLOW makes the open fail on a link. O_CLOEXEC keeps the descriptor from programs
        // started later, which would otherwise hold the lock on after this process ends.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            failure = QStringLiteral("cannot open the marker (%1)").arg(Errno());
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            failure = errno == EWOULDBLOCK ? QStringLiteral("held by another process")
                                           : QStringLiteral("cannot lock the marker (%1)").arg(Errno());
            ::close(fd);
            return false;
        }
        if (!SameFile(fd, native)) {
            ::close(fd);
            continue;
        }
        // Written only once the lock is held and the file is the current one. Process 4711
        // (0x1267) is stored as the bytes 67 12 00 00.
        unsigned char pid[4];
        qToLittleEndian<qint32>(qint32(::getpid()), pid);
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid, sizeof pid, 0) != ssize_t(sizeof pid) || ::fsync(fd) != 0) {
            failure = QStringLiteral("cannot write the marker (%1)").arg(Errno());
            ::close(fd);
            return false;
        }
        // The descriptor stays open for as long as the marker is held, because closing it drops
        // the lock.
        fFd = fd;
        return true;
    }
    failure = QStringLiteral("the marker keeps being replaced");
    return false;
}

void TSingleInstance::Release()
{
    // The socket goes before the marker: closed later, it could take away the socket a new holder
    // has just opened at the same path.
    fServer.reset();
    if (!Held())
        return;
    // Deleted while still locked, so no newcomer locks the old file.
    const bool removed = ::unlink(QFile::encodeName(fMarkerPath).constData()) == 0 || errno == ENOENT;
    // Taken before close can overwrite errno. A file already gone counts as deleted.
    const QString why = Errno();
    ::close(fFd);
    fFd = -1;
    // Thrown last, when the lock is gone and Held() is false, so a failed delete does not leave
    // the object half released.
    if (!removed)
        throw Exception(QStringLiteral("cannot delete the marker (%1)").arg(why));
}

// Takes no lock, so it can read the marker while another process holds it. A marker caught between
// truncation and writing is too short and raises.
qint32 TSingleInstance::ReadPid(const QString& markerPath)
{
    QFile f(markerPath);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot open the marker (%1)").arg(f.errorString()));
    const QByteArray data = f.read(4);
    if (data.size() != 4)
        throw Exception(QStringLiteral("the marker holds no process id"));
    return qFromLittleEndian<qint32>(data.constData());
}

void TSingleInstance::SetActivateHandler(TActivate handler)
{
    std::lock_guard lock(gActivateMutex);
    gActivate = std::move(handler);
}

QString TSingleInstance::SocketPath(const QString& markerPath)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QFileInfo(markerPath).absolutePath();
    // Both sides must pass the same marker path, since the name comes from its absolute form.
    // Sixteen hex digits keep the name short, as socket paths have a tight length limit.
    const QByteArray id = QCryptographicHash::hash(QFileInfo(markerPath).absoluteFilePath().toUtf8(),
                                                   QCryptographicHash::Sha256)
                              .toHex()
                              .left(16);
    return QDir(folder).filePath(QStringLiteral("lumacraft-%1.sock").arg(QString::fromLatin1(id)));
}

bool TSingleInstance::Listen()
{
    // Without the marker, removeServer below would delete the socket of the process that does hold
    // it.
    if (!Held())
        return false;
    if (fServer)
        return true;
    const QString path = SocketPath(fMarkerPath);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path); // a socket left by a dead holder; we hold the marker now
    if (!server->listen(path)) {
        LogError(QStringLiteral("TConfig.KZTalreadyRunning: cannot listen on %1: %2").arg(path, server->errorString()));
        return false;
    }
    const qint32 self = qint32(::getpid());
    QLocalServer* s = server.get();
    QObject::connect(s, &QLocalServer::newConnection, s, [s, self] {
        while (QLocalSocket* client = s->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            const auto answer = [client, self] { AnswerRequest(*client, self); };
            // Connected before the direct call, so a line arriving in between is not missed. A
            // second run finds no line left and returns.
            QObject::connect(client, &QLocalSocket::readyRead, client, answer);
            answer(); // the request may have come with the connection
        }
    });
    fServer = std::move(server);
    return true;
}

// Blocks the caller. The timeout applies to each wait by itself, so the whole call can take longer
// than timeoutMs.
void TSingleInstance::RequestActivation(const QString& markerPath, qint32 pid, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(SocketPath(markerPath));
    if (!socket.waitForConnected(timeoutMs))
        throw Exception(QStringLiteral("the running instance cannot be reached (%1)").arg(socket.errorString()));
    socket.write(RequestLine(pid));
    if (!socket.waitForBytesWritten(timeoutMs))
        throw Exception(QStringLiteral("the running instance cannot be reached (%1)").arg(socket.errorString()));
    // The answer may arrive in pieces, so it waits until a whole line is there.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            throw Exception(QStringLiteral("the running instance does not answer"));
    const QByteArray answer = socket.readLine(64).trimmed();
    if (answer != "ok")
        throw Exception(QStringLiteral("main window not found"));
}
