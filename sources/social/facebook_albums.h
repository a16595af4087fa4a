#pragma once

#include "sources/social/facebook_graph.h"

#include <QDateTime>
#include <QJsonArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <memory>
#include <vector>

class IFacebookAlbums;
class IFacebookAlbum;
class IFacebookPhoto;
class IFacebookPhotoFile;
using IFacebookAlbumsPtr = std::shared_ptr<IFacebookAlbums>;
using IFacebookAlbumPtr = std::shared_ptr<IFacebookAlbum>;
using IFacebookPhotoPtr = std::shared_ptr<IFacebookPhoto>;
using IFacebookPhotoFilePtr = std::shared_ptr<IFacebookPhotoFile>;

class IFacebookGraphPhoto : public virtual IFacebookGraph
{
public:
    // A new album list on this client, already loaded.
    virtual IFacebookAlbumsPtr CreateAlbums() = 0;
};
using IFacebookGraphPhotoPtr = std::shared_ptr<IFacebookGraphPhoto>;

class TFacebookGraphPhoto : public TFacebookGraph, public IFacebookGraphPhoto, public std::enable_shared_from_this<TFacebookGraphPhoto>
{
public:
    using TFacebookGraph::TFacebookGraph;
    IFacebookAlbumsPtr CreateAlbums() override;
};

// One size variant of a photo.
class IFacebookPhotoFile
{
public:
    virtual ~IFacebookPhotoFile() = default;
    virtual QString SourceWithoutHttpArg() const = 0;
    virtual QString SourceExt() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual QSize Size() const = 0;
    virtual void DownloadTo(const QString& path) = 0;
};

class IFacebookPhoto
{
public:
    virtual ~IFacebookPhoto() = default;
    virtual QString Name() const = 0;
    virtual QString Id() const = 0;
    virtual QDateTime Date() const = 0;
    virtual QString SourceWithoutHttpArg() const = 0;
    virtual QString SourceExt() const = 0;
    // The variant nearest to the wanted size (negative: unbounded; each side
    // at least 256); the later of equal distances.
    virtual IFacebookPhotoFilePtr FileWithSize(int width, int height) const = 0;
    virtual IFacebookPhotoFilePtr FileWithSizeMax() const = 0;
    virtual QSize SizeMax() const = 0;
    virtual IFacebookPhotoPtr RetrievePhotoFromFileId(const QString& id) = 0;
    virtual const std::vector<IFacebookPhotoFilePtr>& Children() const = 0;
};

class IFacebookAlbum
{
public:
    virtual ~IFacebookAlbum() = default;
    virtual void Load() = 0;
    virtual bool Loaded() const = 0;
    virtual IFacebookPhotoPtr RetrievePhotoFromFileId(const QString& id) = 0;
    virtual IFacebookPhotoPtr RetrievePhotoFromFileIndice(int index) = 0;
    virtual QString Name() const = 0;
    virtual QString Id() const = 0;
    // In the order received.
    virtual const QList<IFacebookPhotoPtr>& Children() const = 0;
};

class IFacebookAlbums
{
public:
    virtual ~IFacebookAlbums() = default;
    virtual void Load() = 0;
    virtual bool Loaded() const = 0;
    virtual IFacebookPhotoPtr RetrievePhotoFromFilePath(const QString& path) = 0;
    virtual IFacebookPhotoPtr RetrievePhotoFromFileId(const QString& id) = 0;
    // In the order received.
    virtual const QList<IFacebookAlbumPtr>& Children() const = 0;
    virtual IFacebookGraphPhotoPtr Graph() const = 0;
};

// The address up to its first "?" (whole when there is none or it leads);
// its extension with the dot.
QString FacebookSourceWithoutHttpArg(const QString& source);
QString FacebookSourceExt(const QString& source);

class TFacebookPhotoFile : public IFacebookPhotoFile
{
public:
    TFacebookPhotoFile(IFacebookGraphPhotoPtr graph, QString photoId, int width, int height, QString source);
    QString SourceWithoutHttpArg() const override { return FacebookSourceWithoutHttpArg(fSource); }
    QString SourceExt() const override { return FacebookSourceExt(fSource); }
    int width() const override { return fWidth; }
    int height() const override { return fHeight; }
    QSize Size() const override { return {fWidth, fHeight}; }
    void DownloadTo(const QString& path) override;

private:
    IFacebookGraphPhotoPtr fGraph;
    int fWidth;
    int fHeight;
    QString fSource;
    QString fPhid;
};

class TFacebookPhoto : public IFacebookPhoto, public std::enable_shared_from_this<TFacebookPhoto>
{
public:
    // images: the answer's "images" array.
    TFacebookPhoto(IFacebookGraphPhotoPtr graph, QString id, QString name, QDateTime date, QString picture,
                   const QJsonArray& images);
    QString Name() const override { return fName.isEmpty() ? fId : fName; }
    QString Id() const override { return fId; }
    QDateTime Date() const override { return fDt; }
    QString SourceWithoutHttpArg() const override { return FacebookSourceWithoutHttpArg(fSource); }
    QString SourceExt() const override { return FacebookSourceExt(fSource); }
    IFacebookPhotoFilePtr FileWithSize(int width, int height) const override;
    IFacebookPhotoFilePtr FileWithSizeMax() const override { return FileWithSize(-1, -1); }
    QSize SizeMax() const override { return FileWithSizeMax()->Size(); }
    IFacebookPhotoPtr RetrievePhotoFromFileId(const QString& id) override;
    const std::vector<IFacebookPhotoFilePtr>& Children() const override { return fChild; }

private:
    QString fName;
    QString fId;
    QString fSource;
    QDateTime fDt;
    IFacebookGraphPhotoPtr fGraph;
    std::vector<IFacebookPhotoFilePtr> fChild;
};

class TFacebookAlbum : public IFacebookAlbum
{
public:
    TFacebookAlbum(IFacebookGraphPhotoPtr graph, QString id, QString name);
    // Up to 101 pages of photos; a failed load stays unloaded.
    void Load() override;
    bool Loaded() const override { return fBLoaded; }
    IFacebookPhotoPtr RetrievePhotoFromFileId(const QString& id) override;
    IFacebookPhotoPtr RetrievePhotoFromFileIndice(int index) override;
    QString Name() const override { return fName.isEmpty() ? fId : fName; }
    QString Id() const override { return fId; }
    const QList<IFacebookPhotoPtr>& Children() const override { return fChildLst; }

private:
    bool fBLoaded = false;
    QString fName;
    QString fId;
    IFacebookGraphPhotoPtr fGraph;
    QHash<QString, IFacebookPhotoPtr> fChild;
    QList<IFacebookPhotoPtr> fChildLst;
};

class TFacebookAlbums : public IFacebookAlbums
{
public:
    explicit TFacebookAlbums(IFacebookGraphPhotoPtr graph) : fGraph(std::move(graph)) {}
    // Up to 11 pages of albums.
    void Load() override;
    bool Loaded() const override { return fBLoaded; }
    IFacebookPhotoPtr RetrievePhotoFromFilePath(const QString& path) override;
    IFacebookPhotoPtr RetrievePhotoFromFileId(const QString& id) override;
    const QList<IFacebookAlbumPtr>& Children() const override { return fChildLst; }
    IFacebookGraphPhotoPtr Graph() const override { return fGraph; }
    IFacebookAlbumPtr AlbumById(const QString& id) const { return fChild.value(id); }

private:
    bool fBLoaded = false;
    IFacebookGraphPhotoPtr fGraph;
    QHash<QString, IFacebookAlbumPtr> fChild;
    QList<IFacebookAlbumPtr> fChildLst;
};
