#include "sources/social/facebook_albums.h"

#include <QFileInfo>
#include <QJsonArray>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kAlbumPages = 11;
constexpr int kPhotoPages = 101;
constexpr int kUnbounded = 0xFFFFFF;
constexpr int kWantedMin = 256;

// Runs each page of a paged answer through eachPage, at most maxPages.
template <typename F>
void forPages(IFacebookGraph& graph, QJsonObject page, int maxPages, F eachPage)
{
    for (int n = 1;; ++n) {
        eachPage(page.value(QStringLiteral("data")).toArray());
        if (n >= maxPages)
            return;
        QJsonObject next;
        if (!graph.GetObjectNext(std::move(page), next))
            return;
        page = std::move(next);
    }
}

void refuseDuplicate(bool present, const QString& id)
{
    if (present)
        throw EListError(QStringLiteral("Duplicates not allowed: %1").arg(id));
}

} // namespace

QString FacebookSourceWithoutHttpArg(const QString& source)
{
    const qsizetype q = source.indexOf(QLatin1Char('?'));
    return q > 0 ? source.left(q) : source;
}

QString FacebookSourceExt(const QString& source)
{
    const QString name = FacebookSourceWithoutHttpArg(source).section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

IFacebookAlbumsPtr TFacebookGraphPhoto::CreateAlbums()
{
    auto albums = std::make_shared<TFacebookAlbums>(shared_from_this());
    albums->Load();
    return albums;
}

// --- photo file

TFacebookPhotoFile::TFacebookPhotoFile(IFacebookGraphPhotoPtr graph, QString photoId, int width, int height,
                                       QString source)
    : fGraph(std::move(graph)), fWidth(width), fHeight(height), fSource(std::move(source)), fPhid(std::move(photoId))
{
}

void TFacebookPhotoFile::DownloadTo(const QString& path)
{
    fGraph->RequestToFile(fSource, nullptr, path);
}

// --- photo

TFacebookPhoto::TFacebookPhoto(IFacebookGraphPhotoPtr graph, QString id, QString name, QDateTime date,
                               QString picture, const QJsonArray& images)
    : fName(std::move(name)), fId(std::move(id)), fSource(std::move(picture)), fDt(std::move(date)),
      fGraph(std::move(graph))
{
    for (const QJsonValue& v : images) {
        const QJsonObject img = v.toObject();
        fChild.push_back(std::make_shared<TFacebookPhotoFile>(fGraph, fId, img.value(QStringLiteral("width")).toInt(),
                                                              img.value(QStringLiteral("height")).toInt(),
                                                              img.value(QStringLiteral("source")).toString()));
    }
}

IFacebookPhotoFilePtr TFacebookPhoto::FileWithSize(int width, int height) const
{
    width = std::max(width < 0 ? kUnbounded : width, kWantedMin);
    height = std::max(height < 0 ? kUnbounded : height, kWantedMin);
    IFacebookPhotoFilePtr best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const IFacebookPhotoFilePtr& f : fChild) {
        const qint64 d = std::abs(qint64(f->width()) - width) + std::abs(qint64(f->height()) - height);
        if (d <= bestDistance) {
            bestDistance = d;
            best = f;
        }
    }
    if (!best)
        throw Exception(QStringLiteral("Facebook file ") + fId + QStringLiteral(" invalid !"));
    return best;
}

IFacebookPhotoPtr TFacebookPhoto::RetrievePhotoFromFileId(const QString& id)
{
    return id == fId ? shared_from_this() : nullptr;
}

// --- album

TFacebookAlbum::TFacebookAlbum(IFacebookGraphPhotoPtr graph, QString id, QString name)
    : fName(std::move(name)), fId(std::move(id)), fGraph(std::move(graph))
{
}

void TFacebookAlbum::Load()
{
    if (fBLoaded)
        return;
    QHash<QString, IFacebookPhotoPtr> byId;
    QList<IFacebookPhotoPtr> list;
    const TFacebookDico params{{QStringLiteral("fields"), QStringLiteral("name,picture,images,created_time")}};
    forPages(*fGraph, fGraph->GetObject(fId + QStringLiteral("/photos"), &params), kPhotoPages,
             [&](const QJsonArray& data) {
                 for (const QJsonValue& v : data) {
                     const QJsonObject o = v.toObject();
                     const QString id = o.value(QStringLiteral("id")).toString();
                     QDateTime date;
                     try {
                         date = TFacebookGraph::facebookDateParse(o.value(QStringLiteral("created_time")).toString());
                     } catch (const EConvertError&) {
                         date = QDateTime::currentDateTimeUtc();
                     }
                     refuseDuplicate(byId.contains(id), id);
                     auto photo = std::make_shared<TFacebookPhoto>(
                         fGraph, id, o.value(QStringLiteral("name")).toString(), date,
                         o.value(QStringLiteral("picture")).toString(), o.value(QStringLiteral("images")).toArray());
                     byId.insert(id, photo);
                     list.append(photo);
                 }
             });
    fChild = std::move(byId);
    fChildLst = std::move(list);
    fBLoaded = true;
}

IFacebookPhotoPtr TFacebookAlbum::RetrievePhotoFromFileId(const QString& id)
{
    Load();
    return fChild.value(id);
}

IFacebookPhotoPtr TFacebookAlbum::RetrievePhotoFromFileIndice(int index)
{
    Load();
    return index >= 0 && index < fChildLst.size() ? fChildLst[index] : nullptr;
}

// --- album list

void TFacebookAlbums::Load()
{
    if (fBLoaded)
        return;
    fChild.clear();
    fChildLst.clear();
    forPages(*fGraph, fGraph->GetObject(QStringLiteral("me/albums")), kAlbumPages, [&](const QJsonArray& data) {
        for (const QJsonValue& v : data) {
            const QJsonObject o = v.toObject();
            const QString id = o.value(QStringLiteral("id")).toString();
            refuseDuplicate(fChild.contains(id), id);
            auto album = std::make_shared<TFacebookAlbum>(fGraph, id, o.value(QStringLiteral("name")).toString());
            fChild.insert(id, album);
            fChildLst.append(album);
        }
    });
    fBLoaded = true;
}

IFacebookPhotoPtr TFacebookAlbums::RetrievePhotoFromFileId(const QString& id)
{
    Load();
    for (const IFacebookAlbumPtr& album : fChildLst)
        if (IFacebookPhotoPtr photo = album->RetrievePhotoFromFileId(id))
            return photo;
    return nullptr;
}

IFacebookPhotoPtr TFacebookAlbums::RetrievePhotoFromFilePath(const QString& path)
{
    QString name = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    if (dash > 0)
        name = name.left(dash);
    return RetrievePhotoFromFileId(name);
}
