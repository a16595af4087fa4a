#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

// A stand-in for the social network on 127.0.0.1: the graph requests over
// https (a self-signed certificate the client is told to trust, CaFile()),
// the login dialog and the shop server's redirect page over plain http for
// the embedded browser. Answers from a small account model that the test
// fills before Start.
class TGraphSim
{
public:
    struct TPhoto {
        QString id;
        QString name;
        QString createdTime;        // empty: the member is left out
        QList<QSize> variants;      // each served as files/<id>_<w>x<h>.jpg
    };
    struct TAlbum {
        QString id;
        QString name;
        QList<TPhoto> photos;
    };
    struct TRequest {
        QString method;
        QString path;
        QString query;      // as sent
        bool https = false;
    };

    TGraphSim();
    ~TGraphSim();
    TGraphSim(const TGraphSim&) = delete;
    TGraphSim& operator=(const TGraphSim&) = delete;

    // The application the dialog and the token exchange accept.
    void SetApp(const QString& appId, const QString& appSecret);
    // The code the dialog hands out, and the account it logs into.
    void SetAccount(const QString& code, const QString& token, const QString& id, const QString& name);
    void AddAlbum(const TAlbum& album);
    // Entries per page of a list.
    void SetPageSize(int size);
    // The dialog answers with the customer's refusal.
    void SetDeny(bool deny);
    // Pictures served under files/: this JPEG for every variant.
    void SetFileBytes(const QByteArray& bytes);

    void Start();
    void Stop();

    QString GraphUrl() const;       // "https://127.0.0.1:<port>/"
    QString DialogUrl() const;      // "http://127.0.0.1:<port>/"
    QString RedirectUrl() const;    // the redirect page
    QString FilesUrl() const;       // https base of the pictures
    static QString CaFile();

    QList<TRequest> Requests() const;
    int CountRequests(const QString& pathPrefix) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
