#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// Serves fixed HTML pages on 127.0.0.1 from the test's own event loop, one
// request per connection; an unknown path gives 404. A path may also answer
// with a redirection or with headers of its own (a download).
class TLocalPageServer : public QObject
{
public:
    TLocalPageServer()
    {
        connect(&fServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = fServer.nextPendingConnection())
                serve(s);
        });
        fServer.listen(QHostAddress::LocalHost, 0);
    }
    bool Listening() const { return fServer.isListening(); }
    void SetPage(const QString& path, const QByteArray& html) { fPages[path] = html; }
    void SetRedirect(const QString& path, const QUrl& to)
    {
        fPages[path] = QByteArray();
        fHeads[path] = "HTTP/1.1 302 Found\r\nLocation: " + to.toEncoded() + "\r\n";
    }
    // `head` holds the status line and the headers, each ended by CRLF.
    void SetResponse(const QString& path, const QByteArray& head, const QByteArray& body)
    {
        fPages[path] = body;
        fHeads[path] = head;
    }
    // The requests for `path` so far (its query left out).
    int Requests(const QString& path) const { return fPathRequests.value(path); }
    QUrl Url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(fServer.serverPort()).arg(path));
    }
    int Requests() const { return fRequests; }

private:
    void serve(QTcpSocket* socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            fBuffers[socket] += socket->readAll();
            const QByteArray& request = fBuffers[socket];
            if (!request.contains("\r\n\r\n"))
                return;
            ++fRequests;
            const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
            const QString target = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
            const QString bare = target.section(QLatin1Char('?'), 0, 0);
            ++fPathRequests[bare];
            fBuffers.remove(socket);
            // A page set with its query answers that query alone.
            const QString path = fPages.contains(target) ? target : bare;
            const bool known = fPages.contains(path);
            const QByteArray body = known ? fPages.value(path) : QByteArray("not found");
            const QByteArray head = fHeads.contains(path) ? fHeads.value(path)
                                    : known ? QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n")
                                            : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n");
            socket->write(head + "Cache-Control: no-store\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer fServer;
    QMap<QString, QByteArray> fPages;
    QMap<QString, QByteArray> fHeads;
    QMap<QString, int> fPathRequests;
    QMap<QTcpSocket*, QByteArray> fBuffers;
    int fRequests = 0;
};
