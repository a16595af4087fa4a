#pragma once

#include "foundation/texts/exceptions.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class THttpClient;
class THttpResponse;
class THttpMultipart;
class TRateMeasure;
class QIODevice;

// Protocol errors of the file transfer (unsupported protocol, no server name,
// file or folder missing on the server): never retried.
LC_EXCEPTION_CLASS(ENetTransfer, Exception);
// An answer with a status other than 200: retried.
LC_EXCEPTION_CLASS(ENetTransferHttp, Exception);

enum class TNetProto { HTTP, HTTPS, FTP };

enum class TFtpAction {
    DownloadFile,
    UploadFile,
    ListDirectory,
    ListDirectoryDetails,
    LISTDR,
    Rename,
    MakeDirectory,
    RemoveDirectory,
    FtpDeleteFile,
    GetFileSize
};

enum class TStepRateUnit { rateNone, rateBytePerSec, rateImagePerSec, rateByte, rateImage };

// Moves files between the station and the laboratory's file-transfer page:
// one HTTP request per operation with the server path, the action word and
// the login credential in the query. Belongs to the task that made it.
class TNetTransfer
{
public:
    using TNetTransferProgressEvent = std::function<void(TNetTransfer&)>;
    // Raises ECancel when the running task has been asked to stop.
    using TCancelCheck = std::function<void()>;

    // Raises for an unsupported protocol before anything is built.
    TNetTransfer(const QString& proto, const QString& srvUrl, const QString& login, const QString& pwd);
    virtual ~TNetTransfer();
    TNetTransfer(const TNetTransfer&) = delete;
    TNetTransfer& operator=(const TNetTransfer&) = delete;

    void CheckConnec();
    bool DirectoryExists(const QString& path);
    void DirectoryCreate(const QString& path);
    // nullopt: the folder is not on the server (and not required).
    std::optional<QStringList> DirectoryList(const QString& serverFile, bool bRequired);
    // Negative: the file is not on the server (and not required).
    qint64 FileSize(const QString& ftppath, bool bRequired);
    void DirectoryOrFileRename(const QString& oldpath, const QString& newpath);
    void UploadFile(const QString& filepath, const QString& ftppath, bool bCheckIfExistsBeforeUpload);
    // Leaves no local file behind when it fails.
    void DownloadFile(const QString& filepath, const QString& ftppath);
    QByteArray DownloadBytes(const QString& ftppath);

    QString ServerInfoStr() const;
    QString makeServerUrl() const;
    QString makeServerFilePath(const QString& serverPath, TFtpAction action) const;

    // Progress and rate.
    void DnUpProgressMeasureStart();
    double DnUpByteRealPerMillisec() const;
    double DnUpByteRealPerSec() const;
    double DnUpByteTransfertPerMillisec() const;
    double DnUpByteTransfertPerSec() const;
    qint64 BytesTransfered() const { return fBytesTransfered; }
    qint64 BytesToTransfer() const { return fBytesToTransfer; }
    qint64 TotalBytesTransfered() const { return fTotalBytesTransfered; }
    void SetProgressEvent(TNetTransferProgressEvent event) { fProgressEvent = std::move(event); }
    const TNetTransferProgressEvent& ProgressEvent() const { return fProgressEvent; }

    // Taken from the process-wide default at creation.
    void SetCancelCheck(TCancelCheck check) { fCancelCheck = std::move(check); }
    static void SetDefaultCancelCheck(TCancelCheck check);

    // 300000 ms each unless changed.
    void SetTimeouts(int connectMs, int responseMs);

    // Class functions.
    static TNetProto NetProtoFromString(const QString& text);
    static QString ftpToHttpWebAction(TFtpAction action);
    static QString URIparamsEncode(const QString& value);
    static QString GetMd5Hash(const QString& login, const QString& password);
    static QStringList SplitToLF(const QString& text);
    static bool canRetry(const std::exception& error);
    static bool isNetError(const std::exception& error);

    // The text the laboratory's page mixes into the credential; a setting that
    // must match the page, the built-in value unless configured.
    static QString DefaultCredentialSalt();
    static QString CredentialSalt();
    static void SetCredentialSalt(const QString& salt);

    static QString rateToStr(double stepRate, TStepRateUnit rateUnit);
    struct TRateUnitInfo {
        int scaleCount;
        double scaleFactor;
    };
    static TRateUnitInfo rateUnitInfo(TStepRateUnit rateUnit);
    static QString rateUnitToStr(TStepRateUnit rateUnit, int iScale);
    // ti in days.
    static QString estimatedTimeToStr(double ti);

protected:
    virtual void DnUpMeasureAdd(qint64 cByte);
    virtual void DnUpProgressNotify();

private:
    void DnUpRequestStart();
    void DnUpRequestEnd();
    void onReceiveData(qint64 contentLength, qint64 readCount);
    void onSendData();
    THttpResponse HTTPCheck(THttpResponse response);
    QString checkedServerPath(const QString& serverPath) const;
    THttpResponse requestGet(const QString& serverPath, TFtpAction action, QIODevice* sink);
    THttpResponse requestPost(const QString& serverPath, TFtpAction action, const THttpMultipart& form);
    void retried(const std::function<void()>& op, const std::function<void(const std::exception&, int)>& logRetry);
    void uploadOnce(const QString& filepath, const QString& ftppath);

    TNetProto fproto;
    QString fsrvUrl;
    QString flogin;
    QString fpwd;
    QString fsrvdir;
    std::unique_ptr<THttpClient> fhttp;

    QElapsedTimer fswPerf;
    qint64 fBytesTransfered = 0;
    qint64 fBytesToTransfer = 0;
    qint64 fTotalBytesTransfered = 0;
    std::unique_ptr<TRateMeasure> fRealRate;
    std::unique_ptr<TRateMeasure> fTransfRate;
    TNetTransferProgressEvent fProgressEvent;
    TCancelCheck fCancelCheck;
};
