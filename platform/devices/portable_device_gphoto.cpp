/*
 * Serves cameras through libgphoto2. A refresh turns detected and added cameras into sessions,
 * reusing the session of a camera that is still there and closing those that are gone. A device
 * finds its session by id and opens the camera; content and stream objects then share that session
 * and take its lock around camera calls. Listing a folder records its children in the session, and
 * values and streams are given only for recorded ids, so a folder must be listed before its files
 * can be read. A transport failure closes the session for all its users.
 */
#include "foundation/texts/exceptions.h"
#include "platform/devices/portable_backends.h"

#include <QHash>
#include <gphoto2/gphoto2.h>

namespace {

// Port and transport failures mean the camera went away.
TPortableResult ResultOf(int gp)
{
    // Success is any value from GP_OK up, since many libgphoto2 calls return a count or an index.
    if (gp >= GP_OK)
        return kPortableOk;
    if (gp == GP_ERROR_FILE_NOT_FOUND || gp == GP_ERROR_DIRECTORY_NOT_FOUND)
        return kPortableNotFound;
    // Port errors run from GP_ERROR_IO_SUPPORTED_SERIAL down to -99. Codes from -100 down belong
    // to the camera layer, so apart from the two not-found codes above they end as
    // kPortableFailed.
    if (gp == GP_ERROR_IO || gp == GP_ERROR_TIMEOUT || (gp <= GP_ERROR_IO_SUPPORTED_SERIAL && gp > -100))
        return kPortableNotConnected;
    return kPortableFailed;
}

// A CameraList freed with its scope.
struct TGpList
{
    CameraList* list = nullptr;
    TGpList() { gp_list_new(&list); }
    ~TGpList() { gp_list_free(list); }
    int count() const { return gp_list_count(list); }
    QString name(int i) const
    {
        // The list owns the text it points to, so it is copied into a QString; a missing name
        // becomes an empty string.
        const char* s = nullptr;
        gp_list_get_name(list, i, &s);
        return QString::fromUtf8(s ? s : "");
    }
    QString value(int i) const
    {
        const char* s = nullptr;
        gp_list_get_value(list, i, &s);
        return QString::fromUtf8(s ? s : "");
    }
};

// "Manufacturer: X" lines of a camera's summary.
QString SummaryField(const QString& summary, const QString& key)
{
    // The first matching line wins. With the key "Manufacturer", 12 characters long,
    // "Manufacturer: X" is cut at 13, past the colon, and trimmed to "X".
    for (const QString& line : summary.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(key + QLatin1Char(':'), Qt::CaseInsensitive))
            return t.mid(key.size() + 1).trimmed();
    }
    return {};
}

}  // namespace

// The library's driver and port tables, loaded once and read under a lock.
struct TPortableDeviceManagerGphoto::TLibrary
{
    // Held for lookups in the tables and for detection, not for calls to an open camera; those are
    // under the session's own lock.
    std::mutex lock;
    GPContext* ctx = nullptr;
    CameraAbilitiesList* abilities = nullptr;
    GPPortInfoList* ports = nullptr;

    TLibrary()
    {
        ctx = gp_context_new();
        if (gp_abilities_list_new(&abilities) < GP_OK || gp_abilities_list_load(abilities, ctx) < GP_OK ||
            gp_port_info_list_new(&ports) < GP_OK || gp_port_info_list_load(ports) < GP_OK) {
            // The destructor does not run when a constructor throws, so whatever was made before
            // the failing step is freed here.
            release();
            throw Exception(QStringLiteral("libgphoto2: camera drivers or ports not found"));
        }
    }
    ~TLibrary() { release(); }
    void release()
    {
        // Each pointer is tested because loading may have stopped halfway, and cleared so that a
        // second call does nothing.
        if (ports)
            gp_port_info_list_free(ports);
        if (abilities)
            gp_abilities_list_free(abilities);
        if (ctx)
            gp_context_unref(ctx);
        ports = nullptr;
        abilities = nullptr;
        ctx = nullptr;
    }
};

// One camera. Every call holds the session's lock: a camera serves one call
// at a time. Object ids: the storage key, then each name escaped, joined
// by "\".
struct TPortableDeviceManagerGphoto::TSession
{
    // Keeps the library context alive as long as the session, which needs it to close the camera.
    std::shared_ptr<TLibrary> lib;
    QString model;
    QString port;
    QString id;
    // Recursive because failure() runs while the caller holds the lock and may call release(),
    // which takes it again.
    std::recursive_mutex lock;
    // Null while the camera is closed or after it went away; users of the session test it under
    // the lock before each call.
    Camera* cam = nullptr;
    TPortableObjectValues deviceValues;
    QHash<QString, QString> storages;  // key -> base folder on the camera
    // The hash keeps no order, so the keys are listed here in the order the camera reported them.
    QStringList storageOrder;
    // Files and folders seen by EnumObjects, by full id. An id that is not in here is answered
    // with kPortableNotFound.
    QHash<QString, TPortableObjectValues> objects;
    // Files whose date, size and type were already fetched, so that GetValues asks the camera once
    // per listing.
    QSet<QString> infoRead;

    ~TSession() { release(); }

    // Closes the camera and forgets its objects; calling it again is harmless. After a new open()
    // the folders must be listed again before their ids are known.
    void release()
    {
        std::lock_guard g(lock);
        if (cam) {
            gp_camera_exit(cam, lib->ctx);
            gp_camera_unref(cam);
        }
        cam = nullptr;
        objects.clear();
        infoRead.clear();
    }

    TPortableResult open()
    {
        std::lock_guard g(lock);
        // A second device opened on the same id shares the camera that is already open.
        if (cam)
            return kPortableOk;
        CameraAbilities abil;
        GPPortInfo info;
        {
            // The library lock covers only the table lookups and is dropped before the camera is
            // started, so a slow camera does not hold up detection or other lookups.
            std::lock_guard lg(lib->lock);
            const int m = gp_abilities_list_lookup_model(lib->abilities, model.toUtf8().constData());
            const int p = gp_port_info_list_lookup_path(lib->ports, port.toUtf8().constData());
            if (m < GP_OK || p < GP_OK || gp_abilities_list_get_abilities(lib->abilities, m, &abil) < GP_OK ||
                gp_port_info_list_get_info(lib->ports, p, &info) < GP_OK)
                return kPortableNotFound;
        }
        Camera* c = nullptr;
        if (gp_camera_new(&c) < GP_OK)
            return kPortableFailed;
        int r = gp_camera_set_abilities(c, abil);
        if (r >= GP_OK)
            r = gp_camera_set_port_info(c, info);
        if (r >= GP_OK)
            r = gp_camera_init(c, lib->ctx);
        // The camera was never started, so it is only unreferenced; gp_camera_exit is left to
        // release(), for cameras that did open.
        if (r < GP_OK) {
            gp_camera_unref(c);
            return ResultOf(r) == kPortableOk ? kPortableFailed : ResultOf(r);
        }
        // Must be set before readStorages(), which talks to the camera through it.
        cam = c;
        CameraText summary;
        // A camera without a readable summary still opens: its model falls back to the detected
        // name and its manufacturer stays empty.
        const QString text = gp_camera_get_summary(cam, &summary, lib->ctx) >= GP_OK ? QString::fromUtf8(summary.text)
                                                                                   : QString();
        deviceValues = {};
        deviceValues.contentType = pct_functionalObject;
        deviceValues.friendlyName = model;
        deviceValues.name = model;
        deviceValues.model = SummaryField(text, QStringLiteral("Model"));
        if (deviceValues.model.isEmpty())
            deviceValues.model = model;
        deviceValues.manufacturer = SummaryField(text, QStringLiteral("Manufacturer"));
        readStorages();
        return kPortableOk;
    }

    // Fills the map from storage key to base folder. Called by open() with the lock held and the
    // camera started.
    void readStorages()
    {
        storages.clear();
        storageOrder.clear();
        // A memory card seen as a folder: its storage is named by that folder,
        // as a drive of the same medium would be.
        const QString diskPath = port.startsWith(QLatin1String("disk:")) ? port.mid(5) : QString();
        CameraStorageInformation* si = nullptr;
        int n = 0;
        if (gp_camera_get_storageinfo(cam, &si, &n, lib->ctx) >= GP_OK && n > 0) {
            for (int i = 0; i < n; ++i) {
                // The fields mask tells which members the driver filled in, so basedir is read
                // only when its bit is set; otherwise the storage starts at the root.
                QString base = (si[i].fields & GP_STORAGEINFO_BASE) ? QString::fromUtf8(si[i].basedir) : QString();
                if (base.isEmpty())
                    base = QStringLiteral("/");
                // The base "/store_00010001" gives the key "store_00010001". A lone storage on
                // port "disk:/some/folder" is keyed "/some/folder" instead. With several storages
                // that path could not tell them apart, so the base folders are used.
                QString key = !diskPath.isEmpty() && n == 1 ? diskPath : base.mid(1);
                if (key.isEmpty())
                    key = QStringLiteral("store");
                // Escaped so that a key is exactly one level of an object id; "/" may stay, as
                // only "\" separates levels.
                key = PortableIdEscape(key);
                storages.insert(key, base);
                storageOrder << key;
            }
        } else {
            // When the driver reports no storages, or fails to, one storage over the camera's root
            // keeps its files reachable.
            const QString key = PortableIdEscape(diskPath.isEmpty() ? QStringLiteral("store") : diskPath);
            storages.insert(key, QStringLiteral("/"));
            storageOrder << key;
        }
        // The library allocates the array and leaves it to the caller to free; a null pointer is
        // allowed here.
        free(si);
    }

    // Turns a failed camera call into a result code and closes the session when the camera went
    // away, so that later calls answer kPortableNotConnected. The caller holds the lock and must
    // not use iterators into objects afterwards, because release() clears them.
    TPortableResult failure(int gp)
    {
        const TPortableResult r = ResultOf(gp);
        if (r == kPortableNotConnected)
            release();
        return r == kPortableOk ? kPortableFailed : r;
    }

    // The camera folder of an id and, for a file, its name apart.
    bool pathOf(const QString& objectId, QString& folder, QString& name, bool asFile) const
    {
        // Names are escaped, so each "\" is a real separator. As a file,
        // "store_00010001\DCIM\a.jpg" with the base "/store_00010001" gives the folder
        // "/store_00010001/DCIM" and the name "a.jpg".
        const QStringList parts = objectId.split(QLatin1Char('\\'));
        // The first part is looked up still escaped, as the keys are stored that way; only the
        // names after it are unescaped.
        auto it = storages.constFind(parts[0]);
        if (it == storages.constEnd())
            return false;
        QStringList names;
        for (qsizetype i = 1; i < parts.size(); ++i)
            names << PortableIdUnescape(parts[i]);
        if (asFile) {
            // A storage id alone names no file.
            if (names.isEmpty())
                return false;
            name = names.takeLast();
        }
        QString base = *it;
        // Trailing slashes go, but a bare "/" stays, as it is the root itself.
        while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
            base.chop(1);
        // A root base is dropped before joining, so "DCIM" under "/" becomes "/DCIM" and not
        // "//DCIM".
        folder = names.isEmpty() ? base : (base == QLatin1String("/") ? QString() : base) + QLatin1Char('/') +
                                               names.join(QLatin1Char('/'));
        return true;
    }
};

namespace {

using TSessionPtr = std::shared_ptr<TPortableDeviceManagerGphoto::TSession>;

// Reads a file piece by piece from the camera, or from memory once the driver has shown that it
// cannot read parts. Holding the session keeps it alive for as long as the stream is.
class TGphotoStream : public IPortableResourceStream
{
public:
    TGphotoStream(TSessionPtr s, QString folder, QString name)
        : fS(std::move(s)), fFolder(std::move(folder)), fName(std::move(name))
    {
    }
    qint64 Read(char* data, qint64 maxSize, TPortableResult& hr) override
    {
        // Once the file is in memory the camera is no longer needed, so reading goes on without
        // the lock and even after the camera is gone.
        if (fWhole)
            return fWhole->Read(data, maxSize, hr);
        std::lock_guard g(fS->lock);
        if (!fS->cam) {
            hr = kPortableNotConnected;
            return -1;
        }
        // Goes in as the room in the buffer and comes back as the number of bytes read, 0 at the
        // end of the file.
        uint64_t size = uint64_t(maxSize);
        const int r = gp_camera_file_read(fS->cam, fFolder.toUtf8().constData(), fName.toUtf8().constData(),
                                          GP_FILE_TYPE_NORMAL, fOffset, data, &size, fS->lib->ctx);
        // Only the first read may switch over: the memory stream starts at byte 0, so changing
        // later would hand out the beginning again. An unsupported read further on counts as a
        // failure.
        if (r == GP_ERROR_NOT_SUPPORTED && fOffset == 0)
            return readWhole(data, maxSize, hr);
        if (r < GP_OK) {
            hr = fS->failure(r);
            return -1;
        }
        fOffset += size;
        hr = kPortableOk;
        return qint64(size);
    }

private:
    // Drivers without partial reads hand the file over whole.
    qint64 readWhole(char* data, qint64 maxSize, TPortableResult& hr)
    {
        // Runs under the lock taken by Read, and leaves fWhole unset on failure.
        CameraFile* file = nullptr;
        gp_file_new(&file);
        int r = gp_camera_file_get(fS->cam, fFolder.toUtf8().constData(), fName.toUtf8().constData(),
                                   GP_FILE_TYPE_NORMAL, file, fS->lib->ctx);
        const char* bytes = nullptr;
        unsigned long n = 0;
        if (r >= GP_OK)
            r = gp_file_get_data_and_size(file, &bytes, &n);
        if (r < GP_OK) {
            gp_file_unref(file);
            hr = fS->failure(r);
            return -1;
        }
        // The bytes belong to the CameraFile, so QByteArray takes its own copy before the file is
        // released.
        fWhole = std::make_unique<TPortableMemoryStream>(QByteArray(bytes, qsizetype(n)));
        gp_file_unref(file);
        return fWhole->Read(data, maxSize, hr);
    }

    TSessionPtr fS;
    QString fFolder;
    QString fName;
    // Where the next partial read starts; it moves on by what the camera delivered, not by what
    // was asked for.
    uint64_t fOffset = 0;
    std::unique_ptr<TPortableMemoryStream> fWhole;
};

// Answers for the objects of an open session. It holds no state but the session, so several
// content objects on one camera see the same recorded ids.
class TGphotoContent : public IPortableDeviceContent
{
public:
    explicit TGphotoContent(TSessionPtr s) : fS(std::move(s)) {}

    std::unique_ptr<IPortableObjectEnum> EnumObjects(const QString& parentId, TPortableResult& hr) override
    {
        std::lock_guard g(fS->lock);
        if (!fS->cam) {
            hr = kPortableNotConnected;
            return nullptr;
        }
        // The device object has no folder on the camera; its children are the storage keys found
        // at opening.
        if (parentId == kPortableDeviceObjectId) {
            hr = kPortableOk;
            return std::make_unique<TPortableIdListEnum>(fS->storageOrder);
        }
        QString folder, unused;
        if (!fS->pathOf(parentId, folder, unused, false)) {
            hr = kPortableNotFound;
            return nullptr;
        }
        QStringList ids;
        // Both lists are fetched before anything is recorded, so a failure in either leaves the
        // known objects as they were.
        TGpList folders, files;
        int r = gp_camera_folder_list_folders(fS->cam, folder.toUtf8().constData(), folders.list, fS->lib->ctx);
        if (r >= GP_OK)
            r = gp_camera_folder_list_files(fS->cam, folder.toUtf8().constData(), files.list, fS->lib->ctx);
        if (r < GP_OK) {
            hr = fS->failure(r);
            return nullptr;
        }
        for (int i = 0; i < folders.count(); ++i) {
            TPortableObjectValues v;
            v.name = folders.name(i);
            v.contentType = pct_folder;
            // A child's id is its parent's id, a "\" and the escaped name, which is the form
            // pathOf takes apart again.
            const QString id = parentId + QLatin1Char('\\') + PortableIdEscape(v.name);
            fS->objects.insert(id, v);
            ids << id;
        }
        for (int i = 0; i < files.count(); ++i) {
            TPortableObjectValues v;
            v.name = files.name(i);
            v.originalFileName = v.name;
            const QString id = parentId + QLatin1Char('\\') + PortableIdEscape(v.name);
            fS->objects.insert(id, v);
            // The entry was just replaced by one without date or size, so the mark must go too, or
            // GetValues would return the bare entry as complete.
            fS->infoRead.remove(id);
            ids << id;
        }
        hr = kPortableOk;
        return std::make_unique<TPortableIdListEnum>(ids);
    }

    // Returns the recorded values of an object. A file's date, size and type are fetched at the
    // first request, since asking for each file during listing would slow down large folders.
    std::optional<TPortableObjectValues> GetValues(const QString& objectId, TPortableResult& hr) override
    {
        std::lock_guard g(fS->lock);
        if (!fS->cam) {
            hr = kPortableNotConnected;
            return std::nullopt;
        }
        hr = kPortableOk;
        if (objectId == kPortableDeviceObjectId)
            return fS->deviceValues;
        // Storages are not among the recorded objects, so their values are made up from the key.
        if (fS->storages.contains(objectId)) {
            TPortableObjectValues v;
            v.name = PortableIdUnescape(objectId);
            v.contentType = pct_functionalObject;
            return v;
        }
        auto it = fS->objects.find(objectId);
        if (it == fS->objects.end()) {
            hr = kPortableNotFound;
            return std::nullopt;
        }
        if (it->contentType != pct_folder && !fS->infoRead.contains(objectId)) {
            QString folder, name;
            CameraFileInfo info;
            if (fS->pathOf(objectId, folder, name, true)) {
                const int r = gp_camera_file_get_info(fS->cam, folder.toUtf8().constData(), name.toUtf8().constData(),
                                                      &info, fS->lib->ctx);
                if (r < GP_OK) {
                    // The file is not marked as read, so a later call asks again. Since failure()
                    // may have emptied objects, the iterator is not touched after it.
                    hr = fS->failure(r);
                    return std::nullopt;
                }
                // Only what the mask marks as present is taken over; otherwise the date stays
                // invalid and the size -1.
                if ((info.file.fields & GP_FILE_INFO_MTIME) && info.file.mtime > 0)
                    it->dateCreated = QDateTime::fromSecsSinceEpoch(qint64(info.file.mtime));
                if (info.file.fields & GP_FILE_INFO_SIZE)
                    it->size = qint64(info.file.size);
                // A type such as "image/jpeg" makes the object an image; without one it stays
                // pct_other.
                if ((info.file.fields & GP_FILE_INFO_TYPE) &&
                    QString::fromLatin1(info.file.type).startsWith(QLatin1String("image/")))
                    it->contentType = pct_image;
            }
            fS->infoRead.insert(objectId);
        }
        return *it;
    }

    std::unique_ptr<IPortableResourceStream> GetStream(const QString& objectId, quint32& optimalTransferSize,
                                                       TPortableResult& hr) override
    {
        std::lock_guard g(fS->lock);
        // 1 MiB, set before the checks so that the caller gets a value on failure too.
        optimalTransferSize = 1024 * 1024;
        if (!fS->cam) {
            hr = kPortableNotConnected;
            return nullptr;
        }
        QString folder, name;
        auto it = fS->objects.constFind(objectId);
        // Only a file that was listed since the camera was opened can be streamed. The camera is
        // not asked here, so a file deleted meanwhile shows up as an error at the first Read.
        if (it == fS->objects.constEnd() || it->contentType == pct_folder || !fS->pathOf(objectId, folder, name, true)) {
            hr = kPortableNotFound;
            return nullptr;
        }
        hr = kPortableOk;
        return std::make_unique<TGphotoStream>(fS, folder, name);
    }

private:
    TSessionPtr fS;
};

// A device before and after opening: the session is looked up at Open, so an id that dropped out
// of the list by then is not found.
class TGphotoDevice : public IPortableDevice
{
public:
    explicit TGphotoDevice(std::function<TSessionPtr(const QString&)> find) : fFind(std::move(find)) {}
    TPortableResult Open(const QString& deviceId, const TPortableClientInfo&) override
    {
        fSession = fFind(deviceId);
        return fSession ? fSession->open() : kPortableNotFound;
    }
    IPortableDeviceContentPtr Content(TPortableResult& hr) override
    {
        // Also the answer after the camera went away; Open has to be called again, as Content does
        // not reopen it.
        if (!fSession || !fSession->cam) {
            hr = kPortableNotConnected;
            return nullptr;
        }
        hr = kPortableOk;
        return std::make_shared<TGphotoContent>(fSession);
    }

private:
    std::function<TSessionPtr(const QString&)> fFind;
    TSessionPtr fSession;
};

bool ParseUsbPort(const QString& port, TPortableUsbPlace& place)
{
    // "usb:BBB,DDD"
    if (!port.startsWith(QLatin1String("usb:")))
        return false;
    // "usb:001,004" gives bus 1 and device 4. A bare "usb:" has no second part and is refused, so
    // such a port is never taken for a claimed place.
    const QStringList p = port.mid(4).split(QLatin1Char(','));
    bool ok1 = false, ok2 = false;
    if (p.size() != 2)
        return false;
    place.bus = p[0].toUInt(&ok1);
    place.device = p[1].toUInt(&ok2);
    return ok1 && ok2;
}

}  // namespace

// Raises when the drivers or ports cannot be loaded, because TLibrary does.
TPortableDeviceManagerGphoto::TPortableDeviceManagerGphoto()
    : fLib(std::make_shared<TLibrary>()), fReg(std::make_shared<TRegistry>())
{
}

TPortableDeviceManagerGphoto::~TPortableDeviceManagerGphoto() = default;

bool TPortableDeviceManagerGphoto::HasDriver(const QString& model)
{
    std::lock_guard g(fLib->lock);
    return gp_abilities_list_lookup_model(fLib->abilities, model.toUtf8().constData()) >= GP_OK;
}

void TPortableDeviceManagerGphoto::AddCamera(const QString& model, const QString& port)
{
    // RefreshDeviceList reads the added cameras under the same lock; a new one is listed from the
    // next refresh on.
    std::lock_guard g(fReg->lock);
    fExtra.emplace_back(model, port);
}

// Brings the sessions in line with the cameras present: detection when the USB devices changed,
// then matching against the old sessions, then closing those left over.
TPortableResult TPortableDeviceManagerGphoto::RefreshDeviceList()
{
    int r = GP_OK;
    const QString usb = PortableUsbSignature();
    if (!fListed || usb != fUsbSeen) {
        fDetected.clear();
        TGpList list;
        {
            std::lock_guard g(fLib->lock);
            r = gp_abilities_list_detect(fLib->abilities, fLib->ports, list.list, fLib->ctx);
        }
        // Asked after the library lock is released, as this calls into another backend.
        const std::vector<TPortableUsbPlace> claimed = fClaimed ? fClaimed() : std::vector<TPortableUsbPlace>();
        for (int i = 0; r >= GP_OK && i < list.count(); ++i) {
            const QString port = list.value(i);
            TPortableUsbPlace place;
            if (port.startsWith(QLatin1String("disk:")) && !fDetectDiskPorts)
                continue;
            // Ports that are not of the "usb:BBB,DDD" form cannot be compared with the claimed
            // places and stay in the list.
            if (ParseUsbPort(port, place) && std::find(claimed.begin(), claimed.end(), place) != claimed.end())
                continue;
            fDetected.emplace_back(list.name(i), port);
        }
        // A failed detection leaves the old signature in place, so the next refresh that sees the
        // changed one tries again.
        if (r >= GP_OK) {
            fListed = true;
            fUsbSeen = usb;
        }
    }
    std::vector<std::pair<QString, QString>> found = fDetected;
    std::vector<std::shared_ptr<TSession>> kept, gone;
    {
        std::lock_guard g(fReg->lock);
        // Added cameras are listed even when detection failed.
        found.insert(found.end(), fExtra.begin(), fExtra.end());
        for (const auto& [model, port] : found) {
            std::shared_ptr<TSession> s;
            // The same model on the same port keeps its session, so a camera that is open stays
            // open through a refresh.
            for (const auto& old : fReg->sessions) {
                if (old->model == model && old->port == port)
                    s = old;
            }
            if (!s) {
                s = std::make_shared<TSession>();
                s->lib = fLib;
                s->model = model;
                s->port = port;
                // For example "\\?\gphoto2#Directory Browse#disk:/some/folder". CreateDevice finds
                // a session by comparing this whole string.
                s->id = QStringLiteral("\\\\?\\gphoto2#") + model + QLatin1Char('#') + port;
            }
            if (std::find(kept.begin(), kept.end(), s) == kept.end())
                kept.push_back(s);
        }
        for (const auto& old : fReg->sessions) {
            if (std::find(kept.begin(), kept.end(), old) == kept.end())
                gone.push_back(old);
        }
        fReg->sessions = kept;
    }
    // Closing waits for the session's lock, which a running transfer may hold, so it is done after
    // the registry lock is released and does not block GetDevices meanwhile.
    for (const auto& s : gone)
        s->release();
    return r >= GP_OK ? kPortableOk : ResultOf(r);
}

// Lists what the last refresh found, without asking the cameras.
TPortableResult TPortableDeviceManagerGphoto::GetDevices(QStringList& deviceIds)
{
    std::lock_guard g(fReg->lock);
    deviceIds.clear();
    for (const auto& s : fReg->sessions)
        deviceIds << s->id;
    return kPortableOk;
}

IPortableDevicePtr TPortableDeviceManagerGphoto::CreateDevice()
{
    // Captures the registry and not the manager, so a device may outlive the manager and still
    // look up its session.
    return std::make_shared<TGphotoDevice>([reg = fReg](const QString& id) -> TSessionPtr {
        std::lock_guard g(reg->lock);
        for (const auto& s : reg->sessions) {
            if (s->id == id)
                return s;
        }
        return nullptr;
    });
}
