/*
 * Runs blocking HTTP requests through one libcurl handle per client and lets user handlers throw
 * from inside libcurl's C callbacks. A request first calls prepare(), which resets the handle and
 * sets the shared options, then adds its own method and body options, then calls perform(); the
 * reset would wipe anything set earlier. While perform() runs, the callbacks reach the request's
 * state through pointers to it: they route the answer, feed the request body and watch for stalls.
 * An exception from a handler is stored, the transfer is aborted, and perform() rethrows it once
 * libcurl has returned.
 */
#include "labservice/net/http_client.h"

#include "foundation/tools/file_tools.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
#include <mutex>
#include <vector>

namespace {

// Enough of a refused answer for the log; the rest is read and dropped.
constexpr qsizetype kRefusedBodyKept = 64 * 1024;
constexpr long kBufferSize = 512 * 1024;

// Clients may be constructed on several threads at once; call_once makes the others wait until the
// process-wide set-up is finished.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;
using Mime = std::unique_ptr<curl_mime, MimeDeleter>;

// Inserted as the one capture group of both patterns in maskSecrets(), so an added name must not
// bring a group of its own: \1 has to stay the whole key.
const QString kSecretKeys = QStringLiteral("logincred|access_token|client_secret|password|pwd");

// Keeps the key and replaces the value, in query and JSON form: "a=1&pwd=xy&b=2" becomes
// "a=1&pwd=***&b=2", since a query value ends at the next "&".
QString maskSecrets(QString text)
{
    static const QRegularExpression query(
        QStringLiteral("\\b(%1)=[^&#\\s\"'<>]*").arg(kSecretKeys),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression json(
        QStringLiteral("\"(%1)\"\\s*:\\s*\"[^\"]*\"").arg(kSecretKeys),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(query, QStringLiteral("\\1=***"));
    text.replace(json, QStringLiteral("\"\\1\":\"***\""));
    return text;
}

QString shorten(const QString& text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    // The number is the full length before the cut: 2500 characters with a limit of 2000 give the
    // first 2000 and "... [2500 characters]", so the result is a little longer than maxChars.
    return text.left(maxChars) + QStringLiteral("... [%1 characters]").arg(text.size());
}

// A file part read through our own callback, so sending can be cancelled.
struct FilePart {
    std::unique_ptr<QFile> file;
    // Both pointers lead into the client's Impl; the handler pointed to may be empty, which
    // readFilePart() tests before calling it.
    THttpClient::SendDataHandler* onSend = nullptr;
    std::exception_ptr* error = nullptr;
};

// Nothing may be thrown through libcurl's C frames, so a failure is parked in the client's error
// slot and the abort code ends the transfer. A return of 0 means the end of the file.
size_t readFilePart(char* buffer, size_t size, size_t nitems, void* arg)
{
    auto* part = static_cast<FilePart*>(arg);
    try {
        if (*part->onSend)
            (*part->onSend)();
        const qint64 n = part->file->read(buffer, qint64(size * nitems));
        if (n < 0)
            throw Exception(QStringLiteral("THttpClient: cannot read %1: %2")
                                .arg(part->file->fileName(), part->file->errorString()));
        return size_t(n);
    } catch (...) {
        *part->error = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

// Lets libcurl rewind a file part when it has to send it again. SEEK_SET uses the offset as it is;
// with SEEK_END, offset -10 in a file of 100 bytes gives position 90.
int seekFilePart(void* arg, curl_off_t offset, int origin)
{
    auto* part = static_cast<FilePart*>(arg);
    qint64 target = offset;
    if (origin == SEEK_CUR)
        target += part->file->pos();
    else if (origin == SEEK_END)
        target += part->file->size();
    return part->file->seek(target) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

} // namespace

ENetClientError::ENetClientError(const QString& message, int curlCode)
    : Exception(message), fCurlCode(curlCode)
{
}

QString THttpResponse::HeaderValue(const QString& name) const
{
    const QByteArray key = name.toLatin1();
    for (auto it = fHeaders.crbegin(); it != fHeaders.crend(); ++it)
        if (it->first.compare(key, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(it->second);
    return {};
}

QString THttpResponse::ContentAsString() const
{
    static const QRegularExpression charsetRe(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = charsetRe.match(HeaderValue(QStringLiteral("Content-Type")));
    if (m.hasMatch()) {
        QStringDecoder decoder(m.captured(1).toLatin1().constData());
        // A character set name Qt does not know gives an invalid decoder, and the body is then
        // read as UTF-8, as when none is declared.
        if (decoder.isValid())
            return decoder.decode(fBody);
    }
    return QString::fromUtf8(fBody);
}

void THttpMultipart::AddField(const QString& name, const QString& value)
{
    fParts.append({name, value, false});
}

void THttpMultipart::AddFile(const QString& name, const QString& localPath)
{
    // Only the path is stored; the file is opened when PostMultipart() builds the request, so it
    // must still be there then.
    fParts.append({name, localPath, true});
}

struct THttpClient::Impl {
    CURL* curl = nullptr;
    int connectMs = 300000;
    int responseMs = 300000;
    QByteArray userAgent;
    QByteArray caFile;
    ReceiveDataHandler onReceive;
    SendDataHandler onSend;
    CancelCheck cancelCheck;
    // The last time data moved: the blocks' own handlers are the checkpoints
    // while it moves, the progress callback only once it has stopped.
    std::chrono::steady_clock::time_point lastActivity;
    // The thread's stall handler was told of this request's stall.
    bool stallTold = false;
    // libcurl writes into this array during a transfer, so it lives beside the handle and not in a
    // request's local scope.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // State of the request in progress.
    THttpResponse* response = nullptr;
    // The sink and the source belong to the caller and must outlive the request; perform() clears
    // both pointers when libcurl returns.
    QIODevice* sink = nullptr;
    QIODevice* source = nullptr;
    // Counts refused bytes too, even those that are read and dropped.
    qint64 readCount = 0;
    bool routeChosen = false;
    bool toSink = false;
    bool accepted = false;
    std::exception_ptr error;

    static size_t onWrite(char* data, size_t size, size_t nmemb, void* arg);
    static size_t onHeader(char* data, size_t size, size_t nitems, void* arg);
    static size_t onRead(char* buffer, size_t size, size_t nitems, void* arg);
    static int onProgress(void* arg, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    void stallEnd();

    void prepare(const QString& url, const THttpHeaders& headers, Slist& headerList);
    THttpResponse perform(const QString& url, QIODevice* sinkDevice);
};

// Returning anything but the block's length makes libcurl fail the transfer, which is how a
// throwing sink or receive handler stops it.
size_t THttpClient::Impl::onWrite(char* data, size_t size, size_t nmemb, void* arg)
{
    auto* d = static_cast<Impl*>(arg);
    const size_t len = size * nmemb;
    d->lastActivity = std::chrono::steady_clock::now();
    try {
        // The route is chosen once, at the first body block, when the status is already known.
        // Only 200 counts as accepted: a 404 or 206 answer goes to the response's own body, even
        // when a sink was given.
        if (!d->routeChosen) {
            long code = 0;
            curl_easy_getinfo(d->curl, CURLINFO_RESPONSE_CODE, &code);
            d->accepted = code == 200;
            d->toSink = d->accepted && d->sink;
            d->routeChosen = true;
        }
        if (d->toSink) {
            if (d->sink->write(data, qint64(len)) != qint64(len))
                throw Exception(QStringLiteral("THttpClient: cannot write the answer: %1")
                                    .arg(d->sink->errorString()));
        } else if (d->accepted) {
            d->response->fBody.append(data, qsizetype(len));
        } else if (d->response->fBody.size() < kRefusedBodyKept) {
            // Only the room left is filled: with 60 KiB kept and a 16 KiB block arriving, 4 KiB
            // are appended and the rest is dropped, yet the whole block is still reported as
            // consumed.
            d->response->fBody.append(
                data, std::min(qsizetype(len), kRefusedBodyKept - d->response->fBody.size()));
        }
        d->readCount += qint64(len);
        if (d->onReceive) {
            curl_off_t length = -1;
            curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            d->onReceive(qint64(length), d->readCount);
        }
        return len;
    } catch (...) {
        d->error = std::current_exception();
        return 0;
    }
}

size_t THttpClient::Impl::onHeader(char* data, size_t size, size_t nitems, void* arg)
{
    auto* d = static_cast<Impl*>(arg);
    const size_t len = size * nitems;
    const QByteArray line = QByteArray(data, qsizetype(len)).trimmed();
    if (line.startsWith("HTTP/")) {
        // A new status line (after "100 Continue" or a redirect) starts over.
        d->response->fHeaders.clear();
        // The text starts after the first two words and their spaces: in "HTTP/1.1 404 Not Found"
        // that is 8 + 3 + 2 = 13, giving "Not Found". "HTTP/2 200" has two words and gives an
        // empty text.
        const QList<QByteArray> words = line.split(' ');
        d->response->fStatusText =
            words.size() > 2 ? QString::fromLatin1(line.mid(words[0].size() + words[1].size() + 2))
                             : QString();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Split at the first colon only, so a value may hold more of them. Repeated names are all
        // kept, in order of arrival.
        d->response->fHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return len;
}

size_t THttpClient::Impl::onRead(char* buffer, size_t size, size_t nitems, void* arg)
{
    auto* d = static_cast<Impl*>(arg);
    d->lastActivity = std::chrono::steady_clock::now();
    try {
        if (d->onSend)
            d->onSend();
        const qint64 n = d->source->read(buffer, qint64(size * nitems));
        if (n < 0)
            throw Exception(QStringLiteral("THttpClient: cannot read the request body: %1")
                                .arg(d->source->errorString()));
        return size_t(n);
    } catch (...) {
        d->error = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

namespace {
// libcurl also calls the progress callback while data flows; a gap shorter than this counts as
// still moving.
constexpr std::chrono::milliseconds kIdleBeforeCancelCheck{500};
std::mutex gDefaultCancelLock;
THttpClient::CancelCheck gDefaultCancelCheck;
} // namespace

// The stall handler of the thread's scope, if any.
static thread_local THttpClient::StallHandler tlsStallHandler;

void THttpClient::Impl::stallEnd()
{
    if (!stallTold)
        return;
    // Cleared before the call, so one stall is ended once. Exceptions are swallowed because
    // onProgress() calls this outside its try block, directly beneath libcurl.
    stallTold = false;
    if (tlsStallHandler) {
        try {
            tlsStallHandler(std::chrono::milliseconds(0));
        } catch (...) {
        }
    }
}

int THttpClient::Impl::onProgress(void* arg, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* d = static_cast<Impl*>(arg);
    // With 400 ms idle this only ends an earlier stall; with 1200 ms the thread's stall handler is
    // told 1200, then the cancel check is asked.
    const auto idle = std::chrono::steady_clock::now() - d->lastActivity;
    if (idle < kIdleBeforeCancelCheck) {
        d->stallEnd();
        return 0;
    }
    try {
        if (tlsStallHandler) {
            // Set before the handler runs: if it throws, perform() still sends it the closing
            // zero.
            d->stallTold = true;
            tlsStallHandler(std::chrono::duration_cast<std::chrono::milliseconds>(idle));
        }
        // The client's own check replaces the process default; the two are not both asked.
        if (d->cancelCheck) {
            d->cancelCheck();
        } else {
            CancelCheck check;
            {
                std::lock_guard lock(gDefaultCancelLock);
                // Copied under the lock and called outside it, so a slow check blocks no other
                // client, and a check that sets a new default does not deadlock.
                check = gDefaultCancelCheck;
            }
            if (check)
                check();
        }
        return 0;
    } catch (...) {
        d->error = std::current_exception();
        return 1;
    }
}

void THttpClient::Impl::prepare(const QString& url, const THttpHeaders& headers, Slist& headerList)
{
    // Clears the options of the previous request but keeps live connections, so a series to one
    // server can reuse them. Every option needed must therefore be set again for each request.
    curl_easy_reset(curl);
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for time-outs, which do not go well with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // libcurl takes whole seconds here, so the time is rounded up: 1500 ms becomes 2 s, and 0
    // becomes 1 s, because a zero would switch the limit off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(std::max(1, (responseMs + 999) / 1000)));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (!userAgent.isEmpty())
        curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent.constData());
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    for (const auto& [name, value] : headers) {
        // "Name;" is how libcurl sends a header with an empty value.
        const QByteArray line = value.isEmpty() ? (name + QLatin1Char(';')).toUtf8()
                                                : (name + QStringLiteral(": ") + value).toUtf8();
        // The list must be released before reset() takes the result: append returns the same head
        // for a list that is not empty, and reset() would otherwise free it.
        headerList.reset(curl_slist_append(headerList.release(), line.constData()));
    }
    // libcurl keeps the pointer without copying the list, which is why the caller owns headerList
    // and holds it until perform() has returned.
    if (headerList)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Called about once a second even while nothing moves: a cancel need not
    // wait for the time-out of a stalled server.
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Progress reporting is off by default; without this line onProgress() would not run, and
    // stalls and cancels would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

// Expects a handle set up by prepare() and the calling method. The source is not reset at the
// start, because Post() has already set it.
THttpResponse THttpClient::Impl::perform(const QString& url, QIODevice* sinkDevice)
{
    THttpResponse result;
    response = &result;
    sink = sinkDevice;
    readCount = 0;
    routeChosen = toSink = accepted = false;
    error = nullptr;
    errorBuffer[0] = 0;
    lastActivity = std::chrono::steady_clock::now();

    const CURLcode code = curl_easy_perform(curl);
    stallEnd();
    response = nullptr;
    sink = nullptr;
    source = nullptr;
    // Comes before the test of the code: after an abort by a callback, libcurl's own code reports
    // only the abort, while the stored exception holds the cause. The exchange leaves the slot
    // empty.
    if (error)
        std::rethrow_exception(std::exchange(error, nullptr));
    if (code != CURLE_OK) {
        const QString detail = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                              : QString::fromUtf8(curl_easy_strerror(code));
        // Both texts go into one arg() call, so a "%3" inside the error detail is not taken for
        // the address's place.
        throw ENetClientError(QStringLiteral("Network error (%1): %2 - %3")
                                  .arg(int(code))
                                  .arg(detail, THttpClient::LogSafeUrl(url)),
                              int(code));
    }
    // A status other than 200 is no exception: a 404 returns normally, and the caller has to look
    // at StatusCode().
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.fStatusCode = int(status);
    return result;
}

THttpClient::THttpClient() : d(std::make_unique<Impl>())
{
    globalInit();
    d->curl = curl_easy_init();
    if (!d->curl)
        throw Exception(QStringLiteral("THttpClient: cannot create the HTTP client"));
}

THttpClient::~THttpClient()
{
    curl_easy_cleanup(d->curl);
}

// The settings here are read by prepare() or during the transfer, so a changed time-out, agent or
// certificate file takes effect with the next request.
void THttpClient::SetConnectionTimeout(int ms) { d->connectMs = ms; }
void THttpClient::SetResponseTimeout(int ms) { d->responseMs = ms; }
int THttpClient::ConnectionTimeout() const { return d->connectMs; }
int THttpClient::ResponseTimeout() const { return d->responseMs; }
void THttpClient::SetUserAgent(const QString& agent) { d->userAgent = agent.toUtf8(); }
void THttpClient::SetCaFile(const QString& path) { d->caFile = QFile::encodeName(path); }
void THttpClient::SetReceiveDataHandler(ReceiveDataHandler handler) { d->onReceive = std::move(handler); }
void THttpClient::SetSendDataHandler(SendDataHandler handler) { d->onSend = std::move(handler); }
void THttpClient::SetCancelCheck(CancelCheck check) { d->cancelCheck = std::move(check); }

// The handler of an enclosing scope is kept and put back at the end, so scopes nest; they must end
// in reverse order on the thread that made them.
THttpClient::TStallScope::TStallScope(StallHandler handler) : fPrevious(std::exchange(tlsStallHandler, std::move(handler))) {}

THttpClient::TStallScope::~TStallScope()
{
    tlsStallHandler = std::move(fPrevious);
}

void THttpClient::SetDefaultCancelCheck(CancelCheck check)
{
    std::lock_guard lock(gDefaultCancelLock);
    gDefaultCancelCheck = std::move(check);
}

THttpResponse THttpClient::Get(const QString& url, const THttpHeaders& headers, QIODevice* sink)
{
    Slist headerList;
    d->prepare(url, headers, headerList);
    curl_easy_setopt(d->curl, CURLOPT_HTTPGET, 1L);
    return d->perform(url, sink);
}

THttpResponse THttpClient::Post(const QString& url, const THttpHeaders& headers, QIODevice* body,
                                QIODevice* sink)
{
    Slist headerList;
    d->prepare(url, headers, headerList);
    curl_easy_setopt(d->curl, CURLOPT_POST, 1L);
    d->source = body;
    curl_easy_setopt(d->curl, CURLOPT_READFUNCTION, &Impl::onRead);
    curl_easy_setopt(d->curl, CURLOPT_READDATA, d.get());
    // A body of 100 bytes standing at position 40 announces 60. A sequential device cannot tell
    // its size, so -1 is passed for an unknown length.
    const qint64 size = body->isSequential() ? -1 : body->size() - body->pos();
    curl_easy_setopt(d->curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(size));
    return d->perform(url, sink);
}

THttpResponse THttpClient::PostForm(const QString& url, const THttpHeaders& headers,
                                    const QStringList& fields, QIODevice* sink)
{
    QByteArray form;
    for (const QString& line : fields) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!form.isEmpty())
            form += '&';
        // Splits at the first "=" only, then encodes both sides: "a=b=c" is sent as "a=b%3Dc", and
        // "flag" without a sign as "flag=".
        form += QUrl::toPercentEncoding(eq < 0 ? line : line.left(eq));
        form += '=';
        if (eq >= 0)
            form += QUrl::toPercentEncoding(line.mid(eq + 1));
    }
    Slist headerList;
    d->prepare(url, headers, headerList);
    // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once; afterwards
    // the local form is no longer needed.
    curl_easy_setopt(d->curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(form.size()));
    curl_easy_setopt(d->curl, CURLOPT_COPYPOSTFIELDS, form.constData());
    return d->perform(url, sink);
}

THttpResponse THttpClient::PostMultipart(const QString& url, const THttpHeaders& headers,
                                         const THttpMultipart& form, QIODevice* sink)
{
    Slist headerList;
    d->prepare(url, headers, headerList);
    Mime mime(curl_mime_init(d->curl));
    std::vector<std::unique_ptr<FilePart>> files;
    for (const auto& p : form.Parts()) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, p.name.toUtf8().constData());
        if (!p.isFile) {
            const QByteArray value = p.value.toUtf8();
            curl_mime_data(part, value.constData(), size_t(value.size()));
            continue;
        }
        // Each part has its own heap object, so the address given to libcurl stays valid when the
        // vector grows.
        auto file = std::make_unique<FilePart>();
        file->file = TFileTools::StreamOpenForRead(p.value);
        file->onSend = &d->onSend;
        file->error = &d->error;
        // Only the file's name is sent, without the local folder.
        curl_mime_filename(part, QFileInfo(p.value).fileName().toUtf8().constData());
        // No free function is passed, as the files vector owns the parts; it is declared after
        // mime and so closes the files before the form is freed.
        curl_mime_data_cb(part, curl_off_t(file->file->size()), &readFilePart, &seekFilePart, nullptr,
                          file.get());
        files.push_back(std::move(file));
    }
    curl_easy_setopt(d->curl, CURLOPT_MIMEPOST, mime.get());
    // The handle must not keep pointing at the parts once they are gone.
    struct Detach {
        CURL* curl;
        // Runs when perform() throws as well, before files and mime are destroyed.
        ~Detach() { curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr); }
    } detach{d->curl};
    return d->perform(url, sink);
}

QString THttpClient::LogSafeUrl(const QString& url)
{
    return shorten(maskSecrets(url), 300);
}

QString THttpClient::LogSafeText(const QString& text, int maxChars)
{
    // Masking comes first: the JSON pattern needs the closing quote, so a cut inside a secret
    // value would leave its beginning readable.
    return shorten(maskSecrets(text), maxChars);
}
