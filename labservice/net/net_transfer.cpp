#include "labservice/net/net_transfer.h"

#include "foundation/log/log_file.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "labservice/net/http_client.h"
#include "labservice/net/net_http.h"
#include "labservice/net/rate_measure.h"

#include <QFile>

#include <chrono>
#include <mutex>
#include <thread>

namespace {
constexpr int kDefaultTimeoutMs = 300000;
constexpr auto kSecondRetryDelay = std::chrono::milliseconds(300);

std::mutex gSettingsLock;
TNetTransfer::TCancelCheck gDefaultCancelCheck;
// The laboratory's page mixes the same text into the credential it expects.
const QString kBuiltInSalt = QStringLiteral("kvT\u00e942");
QString gSalt = kBuiltInSalt;

// Blanks and control characters, as the page pads its answers.
QString trimBlanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] <= QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] <= QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

QString differentSizes(const char* operation, const QString& ftppath, qint64 local, qint64 server)
{
    return QStringLiteral("TNetTransfer.%1: Local and server files have different sizes (file: %2, local: %3, server: %4)")
        .arg(QLatin1String(operation), ftppath)
        .arg(local)
        .arg(server);
}
} // namespace

TNetTransfer::TNetTransfer(const QString& proto, const QString& srvUrl, const QString& login,
                           const QString& pwd)
    : fproto(NetProtoFromString(proto)), fsrvUrl(srvUrl), flogin(login), fpwd(pwd),
      fhttp(std::make_unique<THttpClient>())
{
    fhttp->SetConnectionTimeout(kDefaultTimeoutMs);
    fhttp->SetResponseTimeout(kDefaultTimeoutMs);
    fhttp->SetReceiveDataHandler(
        [this](qint64 contentLength, qint64 readCount) { onReceiveData(contentLength, readCount); });
    fhttp->SetSendDataHandler([this] { onSendData(); });
    fhttp->SetCancelCheck([this] {
        if (fCancelCheck)
            fCancelCheck();
    });
    std::lock_guard lock(gSettingsLock);
    fCancelCheck = gDefaultCancelCheck;
}

TNetTransfer::~TNetTransfer()
{
    fhttp->SetReceiveDataHandler(nullptr);
    fhttp->SetSendDataHandler(nullptr);
    fhttp->SetCancelCheck(nullptr);
}

void TNetTransfer::SetDefaultCancelCheck(TCancelCheck check)
{
    std::lock_guard lock(gSettingsLock);
    gDefaultCancelCheck = std::move(check);
}

void TNetTransfer::SetTimeouts(int connectMs, int responseMs)
{
    fhttp->SetConnectionTimeout(connectMs);
    fhttp->SetResponseTimeout(responseMs);
}

QString TNetTransfer::DefaultCredentialSalt() { return kBuiltInSalt; }

QString TNetTransfer::CredentialSalt()
{
    std::lock_guard lock(gSettingsLock);
    return gSalt;
}

void TNetTransfer::SetCredentialSalt(const QString& salt)
{
    std::lock_guard lock(gSettingsLock);
    gSalt = salt;
}

// --- class functions ---------------------------------------------------------

TNetProto TNetTransfer::NetProtoFromString(const QString& text)
{
    const QString name = text.toUpper();
    if (name.isEmpty() || name == QLatin1String("FTP"))
        throw Exception(QStringLiteral("FTP protocol not supported"));
    if (name == QLatin1String("HTTP"))
        return TNetProto::HTTP;
    if (name == QLatin1String("HTTPS"))
        return TNetProto::HTTPS;
    throw ENetTransfer(QStringLiteral("Net transfer protocol(%1) not supported").arg(name));
}

QString TNetTransfer::ftpToHttpWebAction(TFtpAction action)
{
    switch (action) {
    case TFtpAction::DownloadFile: return QStringLiteral("GET");
    case TFtpAction::UploadFile: return QStringLiteral("PUT");
    case TFtpAction::ListDirectory: return QStringLiteral("LIST");
    case TFtpAction::ListDirectoryDetails: return QStringLiteral("LISTD");
    case TFtpAction::LISTDR: return QStringLiteral("LISTDR");
    case TFtpAction::Rename: return QStringLiteral("RENAME");
    case TFtpAction::MakeDirectory: return QStringLiteral("MKDIR");
    case TFtpAction::RemoveDirectory: return QStringLiteral("RMDIR");
    case TFtpAction::FtpDeleteFile: return QStringLiteral("DEL");
    case TFtpAction::GetFileSize: return QStringLiteral("SIZE");
    }
    throw Exception(QStringLiteral("TNetTransfer.ftpToHttpWebAction: unknown action"));
}

// Every byte but letters, digits and "-._~" is escaped, "%" included: a value
// that looks encoded already is still taken literally, so a file name holding
// "%2F" or "%2E%2E" cannot turn into another server path.
QString TNetTransfer::URIparamsEncode(const QString& value)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = value.toUtf8();
    QString out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~') {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    return out;
}

QString TNetTransfer::GetMd5Hash(const QString& login, const QString& password)
{
    return TAppTools::GetMd5FromStr(password + CredentialSalt() + login);
}

QStringList TNetTransfer::SplitToLF(const QString& text)
{
    QStringList lines;
    for (QString piece : text.split(QLatin1Char('\n'))) {
        while (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
        if (!piece.isEmpty())
            lines << piece;
    }
    return lines;
}

bool TNetTransfer::canRetry(const std::exception& error)
{
    return !dynamic_cast<const ENetTransfer*>(&error) && !dynamic_cast<const ECancel*>(&error);
}

bool TNetTransfer::isNetError(const std::exception& error)
{
    return dynamic_cast<const ENetClientError*>(&error) || dynamic_cast<const ENetHttp*>(&error)
        || dynamic_cast<const ENetTransferHttp*>(&error);
}

// --- addresses ---------------------------------------------------------------

QString TNetTransfer::ServerInfoStr() const
{
    QString address = fsrvUrl;
    address.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = address.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.left(slash);
}

QString TNetTransfer::makeServerUrl() const
{
    QString address = fsrvUrl;
    address.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (address.isEmpty())
        throw ENetTransfer(QStringLiteral("TNetTransfer.makeServerUrl: null server name"));
    if (!address.contains(QLatin1Char('/')))
        address += QStringLiteral("/FileTransfer.aspx");
    return (fproto == TNetProto::HTTPS ? QStringLiteral("https://") : QStringLiteral("http://")) + address;
}

// A ".." segment would let a name climb out of the folder the station means.
QString TNetTransfer::checkedServerPath(const QString& serverPath) const
{
    QString path = serverPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    for (const QString& segment : path.split(QLatin1Char('/')))
        if (segment == QLatin1String(".."))
            throw ENetTransfer(QStringLiteral("TNetTransfer: invalid server path %1").arg(serverPath));
    return path;
}

QString TNetTransfer::makeServerFilePath(const QString& serverPath, TFtpAction action) const
{
    QString query;
    if (!fsrvdir.isEmpty())
        query = QStringLiteral("dir=") + URIparamsEncode(fsrvdir) + QLatin1Char('&');
    query += QStringLiteral("file=") + URIparamsEncode(checkedServerPath(serverPath));
    query += QStringLiteral("&action=") + ftpToHttpWebAction(action);
    if (!flogin.isEmpty())
        query += QStringLiteral("&logincred=") + GetMd5Hash(flogin, fpwd);
    const QString page = makeServerUrl();
    return page + (page.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

// --- requests ----------------------------------------------------------------

THttpResponse TNetTransfer::HTTPCheck(THttpResponse response)
{
    if (response.StatusCode() == 200)
        return response;
    QString body = THttpClient::LogSafeText(response.ContentAsString());
    if (!flogin.isEmpty())
        body.replace(GetMd5Hash(flogin, fpwd), QStringLiteral("***"));
    LogInfoFmt(QStringLiteral("TNetTransfer.HTTPCheck(code=%d): result=") + QString(41, QLatin1Char('-'))
                   + QStringLiteral("\n%s\n") + QString(72, QLatin1Char('-')),
               {response.StatusCode(), body});
    throw ENetTransferHttp(QStringLiteral("HTTP request has failed:\nError status: %1 - %2")
                               .arg(response.StatusCode())
                               .arg(response.StatusText()));
}

THttpResponse TNetTransfer::requestGet(const QString& serverPath, TFtpAction action, QIODevice* sink)
{
    DnUpRequestStart();
    THttpResponse response = HTTPCheck(fhttp->Get(makeServerFilePath(serverPath, action), {}, sink));
    DnUpRequestEnd();
    return response;
}

THttpResponse TNetTransfer::requestPost(const QString& serverPath, TFtpAction action,
                                        const THttpMultipart& form)
{
    DnUpRequestStart();
    THttpResponse response =
        HTTPCheck(fhttp->PostMultipart(makeServerFilePath(serverPath, action), {}, form));
    DnUpRequestEnd();
    return response;
}

void TNetTransfer::retried(const std::function<void()>& op,
                           const std::function<void(const std::exception&, int)>& logRetry)
{
    for (int retry = 0;;) {
        try {
            op();
            return;
        } catch (const std::exception& e) {
            if (!canRetry(e) || retry >= 2)
                throw;
            ++retry;
            logRetry(e, retry);
            if (retry == 2)
                std::this_thread::sleep_for(kSecondRetryDelay);
        }
    }
}

void TNetTransfer::CheckConnec()
{
    DirectoryExists(QStringLiteral("test"));
}

bool TNetTransfer::DirectoryExists(const QString& path)
{
    return DirectoryList(path, false).has_value();
}

void TNetTransfer::DirectoryCreate(const QString& path)
{
    requestGet(path, TFtpAction::MakeDirectory, nullptr);
}

std::optional<QStringList> TNetTransfer::DirectoryList(const QString& serverFile, bool bRequired)
{
    std::optional<QStringList> result;
    retried(
        [&] {
            result.reset();
            const QStringList lines =
                SplitToLF(requestGet(serverFile, TFtpAction::ListDirectory, nullptr).ContentAsString());
            if (lines.isEmpty())
                throw EArgumentOutOfRangeException(QStringLiteral("List index out of bounds (0)"));
            bool ok = false;
            const qint64 count = lines[0].toLongLong(&ok);
            if (ok && count >= 0 && lines.size() - 1 == count) {
                result = lines.mid(1);
                return;
            }
            if (ok && count < 0 && lines.size() == 1) {
                if (bRequired)
                    throw ENetTransfer(QStringLiteral("Directory %1 not found on server").arg(serverFile));
                return;
            }
            throw Exception(QStringLiteral("TNetTransfer.DirectoryList(%1): invalid size returned: %2")
                                .arg(serverFile, lines[0]));
        },
        [&](const std::exception& e, int retry) {
            LogWarnFmt(QStringLiteral("TNetTransfer.DirectoryList(%s)/retry(%d)"), {serverFile, retry}, e);
        });
    return result;
}

qint64 TNetTransfer::FileSize(const QString& ftppath, bool bRequired)
{
    qint64 size = -1;
    retried(
        [&] {
            const QString text =
                trimBlanks(requestGet(ftppath, TFtpAction::GetFileSize, nullptr).ContentAsString());
            bool ok = false;
            size = text.toLongLong(&ok);
            if (!ok)
                throw Exception(
                    QStringLiteral("TNetTransfer.FileSize(%1): invalid size returned: %2").arg(ftppath, text));
            if (size < 0 && bRequired)
                throw ENetTransfer(QStringLiteral("File %1 not found on server").arg(ftppath));
        },
        [&](const std::exception& e, int retry) {
            LogWarnFmt(QStringLiteral("TNetTransfer.FileSize(%s)/retry(%d)"), {ftppath, retry}, e);
        });
    return size;
}

void TNetTransfer::DirectoryOrFileRename(const QString& oldpath, const QString& newpath)
{
    checkedServerPath(newpath);
    THttpMultipart form;
    form.AddField(QStringLiteral("RenameTo"), newpath);
    retried([&] { requestPost(oldpath, TFtpAction::Rename, form); },
            [&](const std::exception& e, int retry) {
                LogWarnFmt(QStringLiteral("TNetTransfer.DirectoryOrFileRename(%s,%s)/retry(%d)"),
                           {oldpath, newpath, retry}, e);
            });
}

void TNetTransfer::uploadOnce(const QString& filepath, const QString& ftppath)
{
    THttpMultipart form;
    form.AddFile(QStringLiteral("uploadedfile"), filepath);
    requestPost(ftppath, TFtpAction::UploadFile, form);
}

void TNetTransfer::UploadFile(const QString& filepath, const QString& ftppath, bool bCheckIfExistsBeforeUpload)
{
    if (bCheckIfExistsBeforeUpload) {
        const qint64 serverSize = FileSize(ftppath, false);
        const qint64 localSize = TFileTools::FileSize(filepath);
        if (serverSize < 0) {
            LogDebugFmt(QStringLiteral("TNetTransfer.UploadFile: file path=%s -> ftp path=%s: to upload, new"),
                        {filepath, ftppath});
        } else if (serverSize == localSize) {
            LogDebugFmt(QStringLiteral("TNetTransfer.UploadFile: file path=%s -> ftp path=%s: already uploaded(%d)"),
                        {filepath, ftppath, serverSize});
            return;
        } else {
            LogDebugFmt(
                QStringLiteral("TNetTransfer.UploadFile: file path=%s -> ftp path=%s: to upload, truncated(%d <> %d)"),
                {filepath, ftppath, serverSize, localSize});
        }
    } else {
        LogDebugFmt(QStringLiteral("TNetTransfer.UploadFile: ftp path=%s, file path=%s"), {ftppath, filepath});
    }
    retried([&] { uploadOnce(filepath, ftppath); },
            [&](const std::exception& e, int retry) {
                LogWarnFmt(QStringLiteral("TNetTransfer.UploadFile(%s)/retry(%d)"), {ftppath, retry}, e);
            });
}

void TNetTransfer::DownloadFile(const QString& filepath, const QString& ftppath)
{
    try {
        retried(
            [&] {
                const std::unique_ptr<QFile> file = TFileTools::StreamOpenForWrite(filepath);
                requestGet(ftppath, TFtpAction::DownloadFile, file.get());
                if (!file->flush())
                    throw Exception(QStringLiteral("TNetTransfer.DownloadFile: cannot write %1: %2")
                                        .arg(filepath, file->errorString()));
                const qint64 localSize = file->size();
                file->close();
                const qint64 serverSize = FileSize(ftppath, true);
                if (localSize != serverSize)
                    throw Exception(differentSizes("DownloadFile", ftppath, localSize, serverSize));
            },
            [&](const std::exception& e, int retry) {
                LogWarnFmt(QStringLiteral("TNetTransfer.DownloadFile(%s)/retry(%d)"), {ftppath, retry}, e);
            });
    } catch (...) {
        // Whatever went wrong last, a half or mismatched file must not pass for
        // a downloaded one.
        QFile::remove(filepath);
        throw;
    }
}

QByteArray TNetTransfer::DownloadBytes(const QString& ftppath)
{
    QByteArray bytes;
    retried(
        [&] {
            bytes = requestGet(ftppath, TFtpAction::DownloadFile, nullptr).Body();
            const qint64 serverSize = FileSize(ftppath, true);
            if (bytes.size() != serverSize)
                throw Exception(differentSizes("DownloadBytes", ftppath, bytes.size(), serverSize));
        },
        [&](const std::exception& e, int retry) {
            LogWarnFmt(QStringLiteral("TNetTransfer.DownloadBytes(%s)/retry(%d)"), {ftppath, retry}, e);
        });
    return bytes;
}

// --- progress ----------------------------------------------------------------

void TNetTransfer::DnUpRequestStart()
{
    fBytesToTransfer = 0;
    fBytesTransfered = 0;
    DnUpProgressNotify();
}

void TNetTransfer::DnUpRequestEnd()
{
    fTotalBytesTransfered += fBytesTransfered;
    fBytesToTransfer = 0;
    fBytesTransfered = 0;
    DnUpProgressNotify();
}

void TNetTransfer::onReceiveData(qint64 contentLength, qint64 readCount)
{
    if (contentLength >= 0)
        fBytesToTransfer = contentLength;
    if (readCount > fBytesTransfered)
        DnUpMeasureAdd(readCount - fBytesTransfered);
    fBytesTransfered = readCount;
    DnUpProgressNotify();
}

// Sent bytes are not counted, but a long upload can still be stopped.
void TNetTransfer::onSendData()
{
    if (fCancelCheck)
        fCancelCheck();
}

void TNetTransfer::DnUpProgressNotify()
{
    if (fCancelCheck)
        fCancelCheck();
    if (fProgressEvent)
        fProgressEvent(*this);
}

void TNetTransfer::DnUpMeasureAdd(qint64 cByte)
{
    if (!fRealRate)
        return;
    const qint64 ti = fswPerf.elapsed();
    fRealRate->MeasureAdd(cByte, ti);
    fTransfRate->MeasureAdd(cByte, ti);
    fswPerf.restart();
}

void TNetTransfer::DnUpProgressMeasureStart()
{
    fBytesTransfered = 0;
    fBytesToTransfer = 0;
    fTotalBytesTransfered = 0;
    fRealRate = std::make_unique<TRateMeasure>(2000, 20);
    fTransfRate = std::make_unique<TRateMeasure>(120, 12);
    fswPerf.start();
}

double TNetTransfer::DnUpByteRealPerMillisec() const { return fRealRate ? fRealRate->BytePerMillisec() : 0.0; }
double TNetTransfer::DnUpByteRealPerSec() const { return fRealRate ? fRealRate->BytePerSec() : 0.0; }
double TNetTransfer::DnUpByteTransfertPerMillisec() const
{
    return fTransfRate ? fTransfRate->BytePerMillisec() : 0.0;
}
double TNetTransfer::DnUpByteTransfertPerSec() const { return fTransfRate ? fTransfRate->BytePerSec() : 0.0; }
