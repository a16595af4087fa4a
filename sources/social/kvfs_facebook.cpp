/*
 * Shows logged-in Facebook accounts as a tree of folders: the sessions root holds accounts, an
 * account its albums, an album its pictures. AddGraphSession puts an account under the root; album
 * and photo lists are filled on first use through loadOnce, and a picture downloads its full or
 * small copy into the cache folder when fullFile or thumbFile needs it. Root, folders and pictures
 * share one branch lock, FacebookSect, owned by the cache root. The picture methods let go of it
 * before a download, because storing the result takes the same lock.
 */
#include "sources/social/kvfs_facebook.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tools/file_tools.h"
#include "foundation/tools/image_tools.h"
#include "platform/graphics/bitmap.h"
#include "sources/decoding/bitmap_codecs.h"
#include "sources/decoding/source_exif.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>

LC_RTTI_IMPLEMENT(TKVfsFacebookImage) {}
LC_RTTI_IMPLEMENT(TOrderImageCacheFacebook) {}

namespace {

// Guards gQueuer only, which all pictures in the process share.
std::mutex gQueuerLock;
TKVfsFacebookImage::TUsedPrepareQueuer gQueuer;

// The part of a picture's sub-id before its extension.
QString photoIdOf(const QString& name)
{
    // Cuts at the last dot: "a1-p3.jpg" gives "a1-p3". A name without a dot, or with its only dot
    // in front, is returned whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Written aside and renamed when whole: a cut download never passes for a copy.
void downloadInto(IFacebookPhotoFile& file, const QString& path)
{
    TFileTools::MakeDirRec(QFileInfo(path).path());
    // Several pictures of one photo may fetch it at once: each its own part file.
    const QString part = QStringLiteral("%1.%2.part").arg(path).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                     QLatin1Char('0'));
    file.DownloadTo(part);
    // QFile::rename does not replace an existing file, so an older copy has to go first.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw EOSError(QStringLiteral("Cannot write file \"%1\".").arg(path));
    }
}

[[noreturn]] void unsupported(const QString& text) { throw EImgNotSupported(text); }

} // namespace

// --- sessions root

TKVfsFacebookSessionsRoot::TKVfsFacebookSessionsRoot(IMainFrame* mainFrame, const QString& imageCachePath,
                                                     const QString& subId)
    : TKVfsDriveCacheRoot(mainFrame, imageCachePath, subId)
{
    SetGhostNode(true);
    // Called in the constructor body, where virtual calls already reach this class's
    // cacheRootCreate; from the base constructor they would not.
    cacheRoot();
}

IKVfsCacheRootPtr TKVfsFacebookSessionsRoot::cacheRootCreate(const QString& imageCachePath, const QString& subId)
{
    return std::make_shared<TKVfsFacebookCacheRoot>(imageCachePath, subId);
}

TKVfsFacebookCacheRootPtr TKVfsFacebookSessionsRoot::FacebookCacheRoot()
{
    // The unchecked cast holds only as long as cacheRootCreate makes a TKVfsFacebookCacheRoot.
    return std::static_pointer_cast<TKVfsFacebookCacheRoot>(cacheRoot());
}

bool TKVfsFacebookSessionsRoot::HasImagesInSubFolders()
{
    // Answers from the accounts present, without asking the network whether they hold pictures.
    return !foldersSnapshot().empty();
}

IKVfsFolderPtr TKVfsFacebookSessionsRoot::FolderByIndice(int index, TKVfsWalkData& data)
{
    std::lock_guard lock(FacebookCacheRoot()->FacebookSect());
    return TKVfsDriveCacheRoot::FolderByIndice(index, data);
}

IKVfsFolderPtr TKVfsFacebookSessionsRoot::subFolderBySubId(const QString& subId)
{
    std::lock_guard lock(FacebookCacheRoot()->FacebookSect());
    return TKVfsDriveCacheRoot::subFolderBySubId(subId);
}

void TKVfsFacebookSessionsRoot::sessionAdd(const IKVfsFolderPtr& folder)
{
    std::lock_guard lock(FacebookCacheRoot()->FacebookSect());
    subFolderAdd(folder);
    ++fRefreshTick;
}

void TKVfsFacebookSessionsRoot::sessionRemove(const IKVfsFolderPtr& folder)
{
    std::lock_guard lock(FacebookCacheRoot()->FacebookSect());
    subFolderRemove(folder);
    ++fRefreshTick;
}

// Returns the session already open for this account, or adds a new one. The graph must be logged
// in, since loginId throws without an account.
IKVfsFacebookSessionPtr TKVfsFacebookSessionsRoot::AddGraphSession(const IFacebookGraphPhotoPtr& graph)
{
    const QString id = graph->loginId();
    if (auto existing = std::dynamic_pointer_cast<IKVfsFacebookSession>(subFolderBySubId(id)))
        return existing;
    // The album list is read outside the branch lock.
    auto session = std::make_shared<TKVfsFacebookSession>(*this, graph);
    // Another thread may have added the same account while the albums were read, so the search is
    // repeated under the lock; the session built here is then dropped. sessionAdd takes the same
    // lock again, so it has to be recursive.
    std::lock_guard lock(FacebookCacheRoot()->FacebookSect());
    if (auto existing = std::dynamic_pointer_cast<IKVfsFacebookSession>(TKVfsDriveCacheRoot::subFolderBySubId(id)))
        return existing;
    sessionAdd(session);
    return session;
}

void TKVfsFacebookSessionsRoot::SessionClear()
{
    std::vector<IKVfsFolderPtr> old;
    {
        std::lock_guard lock(FacebookCacheRoot()->FacebookSect());
        // The branch lock comes first, the folder list's lock second; taking them the other way
        // round elsewhere could deadlock.
        std::lock_guard lists(fFoldersLock);
        old.swap(fFolders);
        ++fRefreshTick;
    }
    // The sessions are released after both locks are gone, so destructors that run here do not
    // hold up other threads or wait on a lock held by this one.
    old.clear();
    // The next customer finds nothing of the previous one's pictures.
    const QString folder = FacebookCacheRoot()->idToCachePath(fsubId);
    // An empty path must never reach the recursive delete below.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    try {
        TFileTools::DeleteDirRec(folder);
    } catch (const std::exception& e) {
        // Files that cannot be deleted are only logged: the sessions are already gone from the
        // tree, and clearing does not fail because of them.
        LogError(QStringLiteral("TKVfsFacebookSessionsRoot.SessionClear: downloaded pictures left"), e);
    }
}

TOrderImagePtr TKVfsFacebookSessionsRoot::cacheImageCreate(const QString& cachePath, const QString& id,
                                                           const QString& label, const QString& data)
{
    return std::make_unique<TOrderImageCacheFacebook>(id, label, data, cachePath);
}

// --- folder base

TKVfsFacebookFolderBase::TKVfsFacebookFolderBase(IMainFrame* mainFrame, IKVfsFacebookFolder& parent,
                                                 const QString& subId)
    : TKVfsFolderAdvWithFolderDicoBase(mainFrame, &parent, subId), fCacheRoot(parent.FacebookCacheRoot()),
      fSect(fCacheRoot->FacebookSect())
{
}

// Marks a load as running and remembers its thread. The lock is held only to set the marks, not
// during the load, so fInLoad is what reveals a second load.
void TKVfsFacebookFolderBase::loadLock()
{
    std::lock_guard lock(fSect);
    if (fInLoad)
        throw Exception(QStringLiteral("TKVfsFacebookFolderBase.loadLock: double call"));
    fInLoad = true;
    fLoader = std::this_thread::get_id();
}

void TKVfsFacebookFolderBase::loadUnlock()
{
    std::lock_guard lock(fSect);
    if (!fInLoad)
        throw Exception(QStringLiteral("TKVfsFacebookFolderBase.loadUnlock: unexpected call"));
    fInLoad = false;
    fLoader = {};
}

// Runs load unless loaded already says yes, with fListing as the gate that callers pass through.
// load runs without the branch lock being taken here, so it must lock for itself when it changes
// shared lists. If it throws, the marks are cleared and the exception goes on, so a later call can
// try again.
void TKVfsFacebookFolderBase::loadOnce(const std::function<bool()>& loaded, const std::function<void()>& load)
{
    {
        std::lock_guard lock(fSect);
        // A load that asks for its own list would re-enter the gate it is already inside; it gets
        // an exception instead. Other threads go on to the gate.
        if (fInLoad && fLoader == std::this_thread::get_id())
            throw Exception(QStringLiteral("TKVfsFacebookFolderBase.loadLock: double call"));
    }
    // Emptied since the last load: the gate fills again.
    if (fListing.Filled() && !loaded())
        fListing.Invalidate();
    fListing.Ensure([&] {
        // Checked again inside the gate, as the list may have been filled since the caller looked.
        if (loaded())
            return;
        loadLock();
        try {
            load();
        } catch (...) {
            loadUnlock();
            throw;
        }
        loadUnlock();
    });
}

// --- account

TKVfsFacebookSession::TKVfsFacebookSession(TKVfsFacebookSessionsRoot& root, const IFacebookGraphPhotoPtr& graph)
    : TKVfsFacebookFolderBase(root.mainFrame(), root, graph->loginId()), fAlbums(graph->CreateAlbums()),
      fLabel(graph->loginName())
{
}

// Makes one folder for each album of the account. "Loaded" means that the folder list is not
// empty, so an account without albums goes through the load again on the next call.
void TKVfsFacebookSession::subFoldersPrepare()
{
    if (!foldersSnapshot().empty())
        return;
    loadOnce([this] { return !foldersSnapshot().empty(); }, [this] {
        fAlbums->Load();
        // Taken only after the album request has returned; the list is then checked once more so
        // that no album is added twice.
        std::lock_guard lock(fSect);
        if (foldersSnapshot().empty())
            for (const IFacebookAlbumPtr& album : fAlbums->Children())
                subFolderAdd(std::make_shared<TKVfsFacebookAlbum>(*this, album, album->Id()));
    });
}

// --- album

TKVfsFacebookAlbum::TKVfsFacebookAlbum(TKVfsFacebookSession& session, IFacebookAlbumPtr album,
                                       const QString& albumId)
    : TKVfsFacebookFolderBase(session.mainFrame(), session, albumId), fAlbum(std::move(album))
{
}

void TKVfsFacebookAlbum::ensureLoaded()
{
    if (fAlbum->Loaded())
        return;
    loadOnce([this] { return fAlbum->Loaded(); }, [this] { fAlbum->Load(); });
}

// Finds a photo by its id. The extension in name is ignored, and an unknown id gives null. Each
// call makes a new picture object around the shared photo, so cached names, dates and sizes belong
// to that one object.
TOrderImagePtr TKVfsFacebookAlbum::subImageBySubId(const QString& name)
{
    // Comes before the lock, so that the network request does not block the whole branch.
    ensureLoaded();
    std::lock_guard lock(fSect);
    const QString id = photoIdOf(name);
    for (const IFacebookPhotoPtr& photo : fAlbum->Children())
        if (photo->Id() == id)
            return std::make_unique<TKVfsFacebookImage>(*this, photo);
    return nullptr;
}

TOrderImagePtr TKVfsFacebookAlbum::SubImageByIndice(int index)
{
    ensureLoaded();
    std::lock_guard lock(fSect);
    const auto& photos = fAlbum->Children();
    // Out of range gives null, which lets a caller count upwards until nothing comes back.
    if (index < 0 || index >= photos.size())
        return nullptr;
    return std::make_unique<TKVfsFacebookImage>(*this, photos[index]);
}

// --- picture

void TKVfsFacebookImage::SetUsedPrepareQueuer(TUsedPrepareQueuer queuer)
{
    // An empty queuer turns preparing ahead off, as UsedPrepare then returns at once.
    std::lock_guard lock(gQueuerLock);
    gQueuer = std::move(queuer);
}

// Copies the parent id and takes its own hold on the cache root and the photo; the methods below
// work from these and do not go back to the album. fSect refers to the lock inside the cache root,
// so fCacheRoot has to be set first and kept as long as the picture.
TKVfsFacebookImage::TKVfsFacebookImage(TKVfsFacebookAlbum& album, IFacebookPhotoPtr photo)
    : fCacheRoot(album.FacebookCacheRoot()), fSect(fCacheRoot->FacebookSect()), fPhoto(std::move(photo)),
      fParentId(album.folderId())
{
}

TKVfsFacebookImage::~TKVfsFacebookImage()
{
    if (fUsedPrepareTask) {
        try {
            // The queued job uses this object, so destruction waits until the job has ended. An
            // exception must not leave a destructor, hence the log.
            fUsedPrepareTask->CancelAsk(ttwm_wait);
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("TKVfsFacebookImage.Destroy"), e);
        }
    }
}

QString TKVfsFacebookImage::GetImageID() const
{
    // This id also determines the cache path. For photo a1-p3 with a .jpg source it ends in
    // "a1-p3.jpg".
    return fParentId + kVpathDelimiter + fPhoto->Id() + fPhoto->SourceExt();
}

QString TKVfsFacebookImage::GetImagePathForSort() const
{
    // A delimiter inside the photo's name would read as one more folder level in the sort path, so
    // it is replaced.
    return fParentId + kVpathDelimiter + QString(fPhoto->Name()).replace(kVpathDelimiter, QStringLiteral("%_%"));
}

QSizeF TKVfsFacebookImage::GetImageSize() const
{
    std::lock_guard lock(fSect);
    if (!fSizeInit) {
        // Taken from the photo's data, so asking for the size downloads nothing.
        fSize = QSizeF(fPhoto->SizeMax());
        fSizeInit = true;
    }
    return fSize;
}

// The full copy is fetched without the branch lock: another thread's
// download needs it to finish.
QDateTime TKVfsFacebookImage::GetImageDate() const
{
    {
        std::lock_guard lock(fSect);
        if (fDateInit)
            return fDate;
    }
    QDateTime date = fPhoto->Date();
    bool fromExif = true;
    // A date of exactly 1970-01-01 00:00 UTC counts as missing, like an invalid one. Only then is
    // the full copy fetched to read the date inside it.
    if (!date.isValid() || date.toMSecsSinceEpoch() == 0) {
        fromExif = false;
        date = {};
        try {
            const auto exif = TSourceExifData::LoadFromGraphic(fullFile());
            // Only the original capture date counts as an exif date; the plain DateTime is still
            // used as the date but leaves fromExif false.
            fromExif = exif && exif->Simplified.DateTimeOriginal.isValid();
            if (exif)
                date = fromExif ? exif->Simplified.DateTimeOriginal : exif->DateTime;
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TKVfsFacebookImage.ImageDate"), e);
        }
    }
    std::lock_guard lock(fSect);
    // Two threads may have worked the date out at once; the first result stays, so date and flag
    // always belong together. An invalid date after a failure is kept as well, and this object
    // does not try again.
    if (!fDateInit) {
        fDate = date;
        fDateExif = fromExif;
        fDateInit = true;
    }
    return fDate;
}

bool TKVfsFacebookImage::hasExifDate() const
{
    // Called for its effect: it sets fDateExif. The flag is also true when the date came with the
    // photo's own data.
    GetImageDate();
    std::lock_guard lock(fSect);
    return fDateExif;
}

std::optional<TSimplifiedExifData> TKVfsFacebookImage::GetExifData() const
{
    {
        std::lock_guard lock(fSect);
        if (fExifDataInit)
            return fExifData;
    }
    std::optional<TSimplifiedExifData> data;
    try {
        const auto exif = TSourceExifData::LoadFromGraphic(fullFile());
        if (exif)
            data = exif->Simplified;
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVfsFacebookImage.ExifData"), e);
    }
    std::lock_guard lock(fSect);
    if (!fExifDataInit) {
        fExifData = data;
        // Set after a failed read too: the empty result stays, and the download is not repeated on
        // each call.
        fExifDataInit = true;
    }
    return fExifData;
}

bool TKVfsFacebookImage::GetIsImageReadyToUse() const
{
    std::lock_guard lock(fSect);
    // True once this object knows a copy, full or small; it does not look in the cache folder
    // itself.
    return IsImageValid() && (!fFullFileName.isEmpty() || !fThumbFileName.isEmpty());
}

// Returns the path of the full copy, downloading it when the cache has none. fbInfileLoadFull
// marks a running download: the caller that sets it does the work while the others wait. On
// failure the mark is cleared, the waiters are woken and the exception goes on.
QString TKVfsFacebookImage::fullFile() const
{
    {
        std::unique_lock lock(fSect);
        if (!fFullFileName.isEmpty())
            return fFullFileName;
        if (fbInfileLoadFull) {
            // The downloading thread needs this lock to store its result, so waiting with it held
            // would never end.
            lock.unlock();
            // Another thread downloads it; the main thread keeps serving meanwhile.
            while (fbInfileLoadFull)
                TMainThread::WaitUntil([this] { return !fbInfileLoadFull; }, std::chrono::milliseconds(50));
            lock.lock();
            // Still empty means the other download failed; this caller then makes its own attempt.
            if (!fFullFileName.isEmpty())
                return fFullFileName;
        }
        fbInfileLoadFull = true;
    }
    try {
        const QString path = fCacheRoot->idToCachePath(GetImageID());
        if (path.isEmpty())
            throw EImgNotSupported(QStringLiteral("TKVfsFacebookImage: no cache path for %1").arg(GetImageID()));
        // A copy left by another picture object of the same photo is used as it is.
        if (!QFileInfo(path).isFile()) {
            downloadInto(*fPhoto->FileWithSizeMax(), path);
        }
        std::lock_guard lock(fSect);
        fFullFileName = path;
        fbInfileLoadFull = false;
    } catch (...) {
        fbInfileLoadFull = false;
        TMainThread::NotifyWaiters();
        throw;
    }
    TMainThread::NotifyWaiters();
    return fFullFileName;
}

// Returns a file good enough for a small view. A known full copy comes first, as it spares a
// second download.
QString TKVfsFacebookImage::thumbFile() const
{
    {
        std::lock_guard lock(fSect);
        if (!fFullFileName.isEmpty())
            return fFullFileName;
        if (!fThumbFileName.isEmpty())
            return fThumbFileName;
    }
    // The extension is added a second time, so the small copy "a1-p3.jpg.jpg" lies beside the full
    // "a1-p3.jpg" and never takes its place.
    const QString path = fCacheRoot->idToCachePath(GetImageID() + fPhoto->SourceExt());
    if (path.isEmpty())
        throw EImgNotSupported(QStringLiteral("TKVfsFacebookImage: no cache path for %1").arg(GetImageID()));
    if (!QFileInfo(path).isFile()) {
        const IFacebookPhotoFilePtr small = fPhoto->FileWithSize(200, 200);
        // When the nearest variant is also the largest, the full copy serves both uses and is
        // stored once.
        if (small == fPhoto->FileWithSizeMax())
            return fullFile();
        downloadInto(*small, path);
    }
    std::lock_guard lock(fSect);
    fThumbFileName = path;
    return path;
}

void TKVfsFacebookImage::LoadBitmap(TBitmapSurface& surface, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                    TOrderBitmapMode bitmapMode)
{
    QImage img;
    // A width of zero or less asks for the picture at full size.
    if (bitmapWidthMax <= 0) {
        if (!TBitmapCodecManager::LoadFromFile(fullFile(), img))
            unsupported(QStringLiteral("TKVfsFacebookImage.LoadFromFile failed"));
        surface = TBitmapSurface(img);
        return;
    }
    const QSizeF s = GetImageSize();
    const int sw = int(s.width());
    const int sh = int(s.height());
    int w = bitmapWidthMax;
    int h = bitmapHeightMax;
    if (bitmapMode == obm_sizeMinForCrop)
        TImageTools::AspectRatioSizeCoerceMin(w, h, sw, sh);
    else
        TImageTools::AspectRatioSizeCoerce(w, h, sw, sh);
    // A long picture's short side may round to 0: it keeps one pixel.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The picture already fits the wanted size, so it is decoded whole and not scaled up.
    if (sw <= w && sh <= h) {
        if (!TBitmapCodecManager::LoadFromFile(fullFile(), img))
            unsupported(QStringLiteral("TKVfsFacebookImage.LoadFromFile failed"));
        // The comparison above used the size from the photo's data. If the file turns out larger,
        // it is refused instead of being returned over the limit.
        if (img.width() > w || img.height() > h)
            unsupported(QStringLiteral("TKVfsFacebookImage.LoadFromFile failed / image too big"));
    } else {
        // Both sides must be under the limit for the small copy to do; otherwise the full one is
        // scaled down.
        const bool small = w < TOrderImageFile::kEmbeddedThumbnailLimit && h < TOrderImageFile::kEmbeddedThumbnailLimit;
        if (!TBitmapCodecManager::LoadThumbnailFromFile(small ? thumbFile() : fullFile(), float(w), float(h), false, img))
            unsupported(QStringLiteral("TKVfsFacebookImage.LoadBitmap / LoadThumbnailFromFile(4) failed"));
    }
    surface = TBitmapSurface(img);
}

void TKVfsFacebookImage::CopyToFile(const QString& path)
{
    const std::unique_ptr<QFile> in = TFileTools::StreamOpenForRead(fullFile());
    TFileTools::StreamSaveToFile(in->readAll(), path);
}

void TKVfsFacebookImage::UsedPrepare(IMainFrame* main)
{
    // Copied out so that the queuer is called without the global lock.
    TUsedPrepareQueuer queuer;
    {
        std::lock_guard lock(gQueuerLock);
        queuer = gQueuer;
    }
    std::lock_guard lock(fSect);
    // Nothing is queued when the full copy is known or an earlier job is still pending; a finished
    // job that left no copy may be queued again.
    if (!queuer || !fFullFileName.isEmpty() || (fUsedPrepareTask && !fUsedPrepareTask->IsDone()))
        return;
    // Runs with the branch lock held, which fullFile needs as well, so the queuer has to return
    // without waiting for the job.
    fUsedPrepareTask = queuer(main, [this] { fullFile(); });
}

void TKVfsFacebookImage::waitingTasksCancelled()
{
    if (fUsedPrepareTask) {
        try {
            // Only asks the job to stop; a download may still be running afterwards, and the
            // destructor does the waiting.
            fUsedPrepareTask->CancelAsk(ttwm_nowait);
        } catch (const std::exception& e) {
            LogFatal(QStringLiteral("TKVfsFacebookImage.waitingTasksCancelled"), e);
        }
    }
    TOrderImagePhysicalFile::waitingTasksCancelled();
}
