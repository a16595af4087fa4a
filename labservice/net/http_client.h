#pragma once

#include "foundation/texts/exceptions.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class QIODevice;

// A request that got no answer: connection, name resolution, TLS, time-out or
// a connection cut before the answer was complete. The message carries the
// address with its secrets masked.
class ENetClientError : public Exception
{
public:
    ENetClientError(const QString& message, int curlCode);
    QString ClassName() const override { return QStringLiteral("ENetClientError"); }
    int CurlCode() const { return fCurlCode; }

private:
    int fCurlCode;
};

using THttpHeaders = QList<QPair<QString, QString>>;

class THttpResponse
{
public:
    int StatusCode() const { return fStatusCode; }
    QString StatusText() const { return fStatusText; }
    // Case-insensitive; the last header of that name, empty when absent.
    QString HeaderValue(const QString& name) const;
    // The body of an answer read without a sink, or the first bytes of a refused
    // answer (a refused body never reaches the caller's sink).
    const QByteArray& Body() const { return fBody; }
    // The body decoded by the character set the answer declares, UTF-8 otherwise.
    QString ContentAsString() const;

private:
    friend class THttpClient;
    int fStatusCode = 0;
    QString fStatusText;
    QList<QPair<QByteArray, QByteArray>> fHeaders;
    QByteArray fBody;
};

// A multipart/form-data body; file parts are streamed from disk when sent.
class THttpMultipart
{
public:
    void AddField(const QString& name, const QString& value);
    void AddFile(const QString& name, const QString& localPath);

    struct Part {
        QString name;
        QString value;      // field text, or the local path of a file part
        bool isFile = false;
    };
    const QList<Part>& Parts() const { return fParts; }

private:
    QList<Part> fParts;
};

// Blocking HTTP(S) client over one libcurl easy handle, reused across requests
// so a series of requests keeps its connection. One thread at a time. http and
// https only, no redirect followed, certificates checked; the time-out counts
// from the last byte that moved, so a slow transfer that progresses is not cut.
class THttpClient
{
public:
    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    void SetConnectionTimeout(int ms);
    // Longest time without any data moving in either direction.
    void SetResponseTimeout(int ms);
    int ConnectionTimeout() const;
    int ResponseTimeout() const;
    void SetUserAgent(const QString& agent);
    // The certificates a server's chain must lead to (PEM file); empty: the
    // system's store. Checks stay on either way.
    void SetCaFile(const QString& path);

    // After every block received: the announced length (-1 when none) and the
    // bytes of this answer read so far. May raise; the request stops with it.
    using ReceiveDataHandler = std::function<void(qint64 contentLength, qint64 readCount)>;
    void SetReceiveDataHandler(ReceiveDataHandler handler);
    // Before every block of a request body is sent. May raise, as above.
    using SendDataHandler = std::function<void()>;
    void SetSendDataHandler(SendDataHandler handler);
    // Asked about once a second while nothing moves (a stalled server,
    // before the time-out) and raises to stop the request; while data moves
    // the block handlers above are the places to stop. A client without one
    // asks the process's default (the task queues' cancel test).
    using CancelCheck = std::function<void()>;
    void SetCancelCheck(CancelCheck check);
    static void SetDefaultCancelCheck(CancelCheck check);
    // For the life of a scope, on the thread that made it: told about once a
    // second, while a request of any client of that thread moves nothing, how
    // long nothing has moved, then zero once data moves again or the request
    // ends. May raise to stop the request (not when told zero).
    using StallHandler = std::function<void(std::chrono::milliseconds idle)>;
    class TStallScope
    {
    public:
        explicit TStallScope(StallHandler handler);
        ~TStallScope();
        TStallScope(const TStallScope&) = delete;
        TStallScope& operator=(const TStallScope&) = delete;

    private:
        StallHandler fPrevious;
    };

    // A status-200 body goes to sink when one is given, else into the response.
    THttpResponse Get(const QString& url, const THttpHeaders& headers, QIODevice* sink = nullptr);
    // Sends body from its current position to its end.
    THttpResponse Post(const QString& url, const THttpHeaders& headers, QIODevice* body,
                       QIODevice* sink = nullptr);
    // Lines of "name=value", sent URL-encoded.
    THttpResponse PostForm(const QString& url, const THttpHeaders& headers, const QStringList& fields,
                           QIODevice* sink = nullptr);
    THttpResponse PostMultipart(const QString& url, const THttpHeaders& headers,
                                const THttpMultipart& form, QIODevice* sink = nullptr);

    // The URL with secret query values masked and long texts shortened, for logs
    // and messages.
    static QString LogSafeUrl(const QString& url);
    // A text (an answer body) shortened to maxChars, with secret query values masked.
    static QString LogSafeText(const QString& text, int maxChars = 2000);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
