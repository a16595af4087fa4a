#pragma once

#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

// One running station per cache folder: the marker file, locked with flock
// while this process holds it, holds the process id (32 bits, little
// endian). The lock goes with the process, so a marker left by a dead one
// is simply taken over. The holder also answers requests to come to the
// front on a local socket named after the marker.
class TSingleInstance
{
public:
    explicit TSingleInstance(QString markerPath);
    ~TSingleInstance(); // releases
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this process now holds the marker (or already did); false
    // when another process holds it, with the reason in `failure`.
    bool TryAcquire(QString& failure);
    bool Held() const { return fFd >= 0; }
    // Closes and deletes the marker; raises when the file cannot be deleted.
    void Release();

    const QString& MarkerPath() const { return fMarkerPath; }
    // The process id the marker holds; raises when it cannot be read.
    static qint32 ReadPid(const QString& markerPath);

    // What brings this process's main window to the front: true when done.
    // Installed by the main window; until then a request is answered "no
    // window". Runs on the thread of the event loop that owns the listener.
    using TActivate = std::function<bool()>;
    static void SetActivateHandler(TActivate handler);
    // Starts answering requests (needs an event loop); false when the socket
    // cannot be opened, which only costs the bring-to-front.
    bool Listen();

    // Asks the holder with process id `pid` to bring its window to the front.
    // Raises with the reason when it cannot be reached or has no window.
    static void RequestActivation(const QString& markerPath, qint32 pid, int timeoutMs = 3000);
    // The socket's path, in the user's runtime folder.
    static QString SocketPath(const QString& markerPath);

private:
    QString fMarkerPath;
    int fFd = -1;
    std::unique_ptr<QLocalServer> fServer;
};
