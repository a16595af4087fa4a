/*
 * Lists phones through libmtp and serves their storages, folders and files as portable device
 * objects. The manager keeps one session per plugged-in phone in a registry it shares with the
 * devices it creates; a device finds its session there by id, opens it and hands it to content
 * objects. Sessions are shared pointers, so content may outlive a phone's place in the registry,
 * and its calls then report that the phone is not connected. Each content call runs under the
 * session's lock and checks the libmtp handle first, because a failed call may have released it.
 */
#include "foundation/log/log_file.h"
#include "platform/devices/portable_backends.h"

#include <QHash>
#include <cstdlib>
#include <libmtp.h>

namespace {

// Takes ownership of a string libmtp allocated and frees it. Null gives an empty text, and freeing
// null does nothing.
QString TakeText(char* s)
{
    const QString out = s ? QString::fromUtf8(s) : QString();
    std::free(s);
    return out;
}

// Shared by DetectRaw and the manager's constructor, so libmtp is initialised once per process
// whichever runs first.
std::once_flag gMtpInit;

// The raw devices plugged in now; false when the bus cannot be read.
bool DetectRaw(std::vector<LIBMTP_raw_device_t>& out)
{
    std::call_once(gMtpInit, [] { LIBMTP_Init(); });
    LIBMTP_raw_device_t* raw = nullptr;
    int n = 0;
    const LIBMTP_error_number_t err = LIBMTP_Detect_Raw_Devices(&raw, &n);
    // Emptied before the error is looked at, so a failed call leaves no stale devices behind.
    out.clear();
    // An empty bus is a good answer: the result is true with an empty list, which lets a refresh
    // drop the last phone.
    if (err == LIBMTP_ERROR_NO_DEVICE_ATTACHED) {
        std::free(raw);
        return true;
    }
    if (err != LIBMTP_ERROR_NONE) {
        std::free(raw);
        return false;
    }
    // The entries are copied out, since the array belongs to the caller and is freed next.
    out.assign(raw, raw + n);
    std::free(raw);
    return true;
}

// Bus and device number together tell plugged-in devices apart; two raw entries with the same pair
// count as the same phone.
TPortableUsbPlace PlaceOf(const LIBMTP_raw_device_t& r)
{
    return {unsigned(r.bus_location), unsigned(r.devnum)};
}

bool IsImageType(LIBMTP_filetype_t t)
{
    return t == LIBMTP_FILETYPE_JPEG || t == LIBMTP_FILETYPE_JFIF || t == LIBMTP_FILETYPE_TIFF ||
           t == LIBMTP_FILETYPE_BMP || t == LIBMTP_FILETYPE_GIF || t == LIBMTP_FILETYPE_PICT ||
           t == LIBMTP_FILETYPE_PNG || t == LIBMTP_FILETYPE_JP2 || t == LIBMTP_FILETYPE_JPX;
}

// Object ids: storages "s" + hex id, objects "o" + hex handle.
QString StorageId(uint32_t id)
{
    // Padded to eight digits, so storage 0x10001 becomes s00010001. Only the digits are put in
    // upper case; the leading s must stay small for ParseId.
    return QStringLiteral("s") + QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper();
}

QString ObjectId(uint32_t handle)
{
    // Not padded: handle 26 becomes o1A, which ParseId with kind o turns back into 26.
    return QStringLiteral("o") + QString::number(handle, 16).toUpper();
}

// Accepts an id only with the expected kind letter and at least one character after it. The value
// counts only when the result is true, as a failed conversion sets it to zero.
bool ParseId(const QString& id, QChar kind, uint32_t& value)
{
    if (id.size() < 2 || id[0] != kind)
        return false;
    bool ok = false;
    value = id.mid(1).toUInt(&ok, 16);
    return ok;
}

}  // namespace

// One plugged-in phone, opened once. Every call holds the session's lock:
// libmtp serves one call at a time per device.
struct TPortableDeviceManagerMtp::TSession
{
    // Its bus place matches this session to later detections, and libmtp opens the phone from it.
    LIBMTP_raw_device_t raw{};
    // Empty until the first refresh has named the phone, then never changed, so ids already handed
    // out stay good.
    QString id;
    // Recursive because failure() and release() are reached from content calls that already hold
    // it.
    std::recursive_mutex lock;
    // Null while the phone is closed or gone; callers test it under the lock before using it.
    LIBMTP_mtpdevice_t* dev = nullptr;
    TPortableObjectValues deviceValues;
    struct TObject
    {
        uint32_t storage = 0;
        TPortableObjectValues values;
    };
    QHash<uint32_t, TObject> objects;  // what listings learnt

    ~TSession() { release(); }
    // Closes the phone and forgets its objects, so handles learnt on one connection are not
    // trusted on the next. Calling it again is harmless, as dev is null by then.
    void release()
    {
        std::lock_guard g(lock);
        if (dev)
            LIBMTP_Release_Device(dev);
        dev = nullptr;
        objects.clear();
    }
    // Does nothing when the phone is already open, so several devices can share one session. After
    // a release it opens the phone afresh.
    bool open()
    {
        std::lock_guard g(lock);
        if (dev)
            return true;
        // Uncached, so libmtp does not read the whole object tree up front; folders are listed one
        // at a time as they are asked for.
        dev = LIBMTP_Open_Raw_Device_Uncached(&raw);
        if (!dev)
            return false;
        deviceValues.friendlyName = TakeText(LIBMTP_Get_Friendlyname(dev));
        deviceValues.model = TakeText(LIBMTP_Get_Modelname(dev));
        deviceValues.manufacturer = TakeText(LIBMTP_Get_Manufacturername(dev));
        deviceValues.name = deviceValues.friendlyName;
        deviceValues.contentType = pct_functionalObject;
        return true;
    }
    // After a failed call: gone when the bus no longer lists it.
    TPortableResult failure()
    {
        std::vector<LIBMTP_raw_device_t> now;
        // When the bus cannot be read either, the phone is taken as gone, just as if it were
        // missing from the list.
        if (DetectRaw(now)) {
            for (const auto& r : now) {
                if (PlaceOf(r) == PlaceOf(raw))
                    return kPortableFailed;
            }
        }
        // From here dev is null, so callers must be done with the handle before they call
        // failure().
        release();
        return kPortableNotConnected;
    }
    // Turns libmtp's record into object values and stores them under the handle, replacing an
    // older entry. The record stays the caller's to destroy. The caller holds the lock.
    TObject remember(const LIBMTP_file_t* f)
    {
        TObject o;
        o.storage = f->storage_id;
        o.values.name = QString::fromUtf8(f->filename ? f->filename : "");
        o.values.originalFileName = o.values.name;
        o.values.contentType = f->filetype == LIBMTP_FILETYPE_FOLDER ? pct_folder
                               : IsImageType(f->filetype)             ? pct_image
                                                                      : pct_other;
        // Zero means the phone gave no date, and dateCreated then keeps its default. The
        // modification date is the one libmtp reports.
        if (f->modificationdate > 0)
            o.values.dateCreated = QDateTime::fromSecsSinceEpoch(qint64(f->modificationdate));
        o.values.size = qint64(f->filesize);
        objects.insert(f->item_id, o);
        return o;
    }
    // Looks in what listings learnt first and asks the phone only for an unknown handle, so
    // reading the values of a folder just listed costs no further transfers. The caller holds the
    // lock and has checked dev.
    bool object(uint32_t handle, TObject& out)
    {
        auto it = objects.constFind(handle);
        if (it != objects.constEnd()) {
            out = *it;
            return true;
        }
        LIBMTP_file_t* f = LIBMTP_Get_Filemetadata(dev, handle);
        if (!f)
            return false;
        out = remember(f);
        LIBMTP_destroy_file_t(f);
        return true;
    }
};

namespace {

using TSessionPtr = std::shared_ptr<TPortableDeviceManagerMtp::TSession>;

class TMtpContent : public IPortableDeviceContent
{
public:
    explicit TMtpContent(TSessionPtr s) : fS(std::move(s)) {}

    std::unique_ptr<IPortableObjectEnum> EnumObjects(const QString& parentId, TPortableResult& hr) override
    {
        std::lock_guard g(fS->lock);
        if (!fS->dev) {
            hr = kPortableNotConnected;
            return nullptr;
        }
        QStringList ids;
        uint32_t v = 0;
        if (parentId == kPortableDeviceObjectId) {
            // Reads the storages from the phone again and rebuilds the list hanging off dev, which
            // GetValues later searches.
            if (LIBMTP_Get_Storage(fS->dev, LIBMTP_STORAGE_SORTBY_NOTSORTED) != 0) {
                hr = fS->failure();
                return nullptr;
            }
            for (LIBMTP_devicestorage_t* st = fS->dev->storage; st; st = st->next)
                ids << StorageId(st->id);
        } else {
            uint32_t storage = 0;
            // A storage id lists the top level of that storage. An object id replaces this with
            // its own handle and takes the storage from the object's values.
            uint32_t parent = LIBMTP_FILES_AND_FOLDERS_ROOT;
            if (ParseId(parentId, QLatin1Char('s'), v)) {
                storage = v;
            } else if (ParseId(parentId, QLatin1Char('o'), v)) {
                TPortableDeviceManagerMtp::TSession::TObject o;
                if (!fS->object(v, o)) {
                    hr = kPortableNotFound;
                    return nullptr;
                }
                storage = o.storage;
                parent = v;
            } else {
                hr = kPortableNotFound;
                return nullptr;
            }
            // A null list means either an empty folder or a failure, and only the error stack
            // tells them apart. Old errors are cleared first, or an empty folder could be taken
            // for a failed call.
            LIBMTP_Clear_Errorstack(fS->dev);
            LIBMTP_file_t* list = LIBMTP_Get_Files_And_Folders(fS->dev, storage, parent);
            if (!list && LIBMTP_Get_Errorstack(fS->dev)) {
                // Cleared before failure(), which may release the handle.
                LIBMTP_Clear_Errorstack(fS->dev);
                hr = fS->failure();
                return nullptr;
            }
            while (list) {
                // Read before the entry is destroyed, since the link to the rest of the list lives
                // in it.
                LIBMTP_file_t* next = list->next;
                // Keeps the values, so the GetValues calls that usually follow a listing are
                // answered from memory.
                fS->remember(list);
                ids << ObjectId(list->item_id);
                LIBMTP_destroy_file_t(list);
                list = next;
            }
        }
        hr = kPortableOk;
        return std::make_unique<TPortableIdListEnum>(ids);
    }

    std::optional<TPortableObjectValues> GetValues(const QString& objectId, TPortableResult& hr) override
    {
        std::lock_guard g(fS->lock);
        if (!fS->dev) {
            hr = kPortableNotConnected;
            return std::nullopt;
        }
        hr = kPortableOk;
        if (objectId == kPortableDeviceObjectId)
            return fS->deviceValues;
        uint32_t v = 0;
        if (ParseId(objectId, QLatin1Char('s'), v)) {
            // Searches the list dev already holds and does not ask the phone. A storage id not in
            // it ends in kPortableNotFound below.
            for (LIBMTP_devicestorage_t* st = fS->dev->storage; st; st = st->next) {
                if (st->id != v)
                    continue;
                TPortableObjectValues out;
                out.name = QString::fromUtf8(st->StorageDescription ? st->StorageDescription : "");
                // The description is preferred as the name; the volume identifier steps in when it
                // is missing or empty.
                if (out.name.isEmpty())
                    out.name = QString::fromUtf8(st->VolumeIdentifier ? st->VolumeIdentifier : "");
                out.contentType = pct_functionalObject;
                return out;
            }
        } else if (TPortableDeviceManagerMtp::TSession::TObject o;
                   ParseId(objectId, QLatin1Char('o'), v) && fS->object(v, o)) {
            return o.values;
        }
        hr = kPortableNotFound;
        return std::nullopt;
    }

    std::unique_ptr<IPortableResourceStream> GetStream(const QString& objectId, quint32& optimalTransferSize,
                                                       TPortableResult& hr) override
    {
        std::lock_guard g(fS->lock);
        // Set before any check, so the caller gets 262144 bytes as the size even when the call
        // fails.
        optimalTransferSize = 256 * 1024;
        uint32_t v = 0;
        TPortableDeviceManagerMtp::TSession::TObject o;
        if (!fS->dev) {
            hr = kPortableNotConnected;
            return nullptr;
        }
        // Only objects that are not folders have a stream; device and storage ids fail the parse
        // and end here too.
        if (!ParseId(objectId, QLatin1Char('o'), v) || !fS->object(v, o) || o.values.contentType == pct_folder) {
            hr = kPortableNotFound;
            return nullptr;
        }
        // libmtp pushes the object; pictures are small enough to be held whole.
        QByteArray bytes;
        // Captures nothing so that it can be passed as a C callback; the byte array arrives
        // through priv. Reporting the full sendlen as taken tells libmtp that the chunk was
        // accepted whole.
        auto put = [](void*, void* priv, uint32_t sendlen, unsigned char* data, uint32_t* putlen) -> uint16_t {
            static_cast<QByteArray*>(priv)->append(reinterpret_cast<const char*>(data), qsizetype(sendlen));
            *putlen = sendlen;
            return LIBMTP_HANDLER_RETURN_OK;
        };
        if (LIBMTP_Get_File_To_Handler(fS->dev, v, put, &bytes, nullptr, nullptr) != 0) {
            LIBMTP_Clear_Errorstack(fS->dev);
            hr = fS->failure();
            return nullptr;
        }
        hr = kPortableOk;
        // The transfer is complete by now, so reading the stream needs neither the phone nor the
        // session's lock.
        return std::make_unique<TPortableMemoryStream>(std::move(bytes));
    }

private:
    TSessionPtr fS;
};

class TMtpDevice : public IPortableDevice
{
public:
    explicit TMtpDevice(std::function<TSessionPtr(const QString&)> find) : fFind(std::move(find)) {}
    TPortableResult Open(const QString& deviceId, const TPortableClientInfo&) override
    {
        // Looked up at each Open, so a device object can be opened again after the registry has
        // changed.
        fSession = fFind(deviceId);
        if (!fSession)
            return kPortableNotFound;
        return fSession->open() ? kPortableOk : kPortableNotConnected;
    }
    IPortableDeviceContentPtr Content(TPortableResult& hr) override
    {
        if (!fSession || !fSession->dev) {
            hr = kPortableNotConnected;
            return nullptr;
        }
        hr = kPortableOk;
        // Shares the session, so the content stays usable after this device object is destroyed.
        return std::make_shared<TMtpContent>(fSession);
    }

private:
    std::function<TSessionPtr(const QString&)> fFind;
    TSessionPtr fSession;
};

}  // namespace

TPortableDeviceManagerMtp::TPortableDeviceManagerMtp() : fReg(std::make_shared<TRegistry>())
{
    std::call_once(gMtpInit, [] { LIBMTP_Init(); });
}

TPortableDeviceManagerMtp::~TPortableDeviceManagerMtp() = default;

// Brings the registry in line with the bus: sessions of phones still plugged in are kept, those of
// missing phones are released, and new phones are named before they are published.
TPortableResult TPortableDeviceManagerMtp::RefreshDeviceList()
{
    const QString usb = PortableUsbSignature();
    // The same USB signature as at the last successful detection means nothing was plugged or
    // pulled, so the bus is left alone.
    if (fListed && usb == fUsbSeen)
        return kPortableOk;
    std::vector<LIBMTP_raw_device_t> raw;
    if (!DetectRaw(raw))
        return kPortableFailed;
    // Recorded only after a successful detection, so a failed one is tried again at the next
    // refresh.
    fListed = true;
    fUsbSeen = usb;
    std::vector<std::shared_ptr<TSession>> kept;
    std::vector<std::shared_ptr<TSession>> gone;
    {
        std::lock_guard g(fReg->lock);
        for (const LIBMTP_raw_device_t& r : raw) {
            std::shared_ptr<TSession> s;
            for (const auto& old : fReg->sessions) {
                // Reuses the session at the same place, which keeps its open handle, its id and
                // the content objects built on it.
                if (PlaceOf(old->raw) == PlaceOf(r))
                    s = old;
            }
            if (!s) {
                s = std::make_shared<TSession>();
                s->raw = r;
            }
            kept.push_back(s);
        }
        for (const auto& old : fReg->sessions) {
            if (std::find(kept.begin(), kept.end(), old) == kept.end())
                gone.push_back(old);
        }
    }
    // Done after the registry lock is dropped: release() waits for the session's lock, which a
    // running transfer may hold for long, and other registry calls should not wait with it.
    for (const auto& s : gone)
        s->release();
    // A new phone is opened once to learn its serial number, which names it.
    for (const auto& s : kept) {
        if (!s->id.isEmpty())
            continue;
        QString serial;
        if (s->open()) {
            std::lock_guard g(s->lock);
            serial = TakeText(LIBMTP_Get_Serialnumber(s->dev));
        }
        const auto& e = s->raw.device_entry;
        // Without a serial number the bus place stands in: vendor 0x1234, product 0xab, bus 1 and
        // device 5 give \\?\mtp#vid_1234&pid_00ab#1-5. A phone that cannot be opened is still
        // listed this way.
        s->id = QStringLiteral("\\\\?\\mtp#vid_%1&pid_%2#%3")
                    .arg(e.vendor_id, 4, 16, QLatin1Char('0'))
                    .arg(e.product_id, 4, 16, QLatin1Char('0'))
                    .arg(serial.isEmpty() ? QStringLiteral("%1-%2").arg(s->raw.bus_location).arg(s->raw.devnum) : serial);
    }
    // The new list is swapped in only now, so GetDevices never shows a session without an id.
    std::lock_guard g(fReg->lock);
    fReg->sessions = std::move(kept);
    return kPortableOk;
}

TPortableResult TPortableDeviceManagerMtp::GetDevices(QStringList& deviceIds)
{
    std::lock_guard g(fReg->lock);
    deviceIds.clear();
    for (const auto& s : fReg->sessions)
        deviceIds << s->id;
    return kPortableOk;
}

IPortableDevicePtr TPortableDeviceManagerMtp::CreateDevice()
{
    // The device may outlive the manager: it keeps the list, not the manager.
    return std::make_shared<TMtpDevice>([reg = fReg](const QString& id) -> TSessionPtr {
        // The returned pointer keeps the session alive after the lock is dropped, even if a
        // refresh removes it from the list.
        std::lock_guard g(reg->lock);
        for (const auto& s : reg->sessions) {
            if (s->id == id)
                return s;
        }
        return nullptr;
    });
}

// Gives the USB places of all listed phones, including ones that could not be opened.
std::vector<TPortableUsbPlace> TPortableDeviceManagerMtp::claimedPlaces()
{
    std::lock_guard g(fReg->lock);
    std::vector<TPortableUsbPlace> out;
    for (const auto& s : fReg->sessions)
        out.push_back(PlaceOf(s->raw));
    return out;
}
