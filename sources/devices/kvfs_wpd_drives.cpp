/*
 * Presents portable devices as virtual folders: a root with one drive per device, and below each
 * drive the folders and pictures read through its content object. The root's devicesRefresh
 * matches the drives to the reported devices and lets updateVisibility decide whether a drive has
 * anything to show. Lists are filled on demand by listObjects, in one pass for folders and another
 * for pictures. A drive creates the mutex that its folders share. Failed device calls are thrown
 * as EMediaEjected, which a drive can answer with ctReopen, dropping its lists and swapping in a
 * new connection.
 */
#include "sources/devices/kvfs_wpd_drives.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/file_tools.h"
#include "order/main_frame.h"
#include "sources/drives/kvfs_drives.h"

#include <algorithm>

namespace {

TKVfsWPDfolderBase* AsWPDfolder(const IKVfsFolderPtr& f)
{
    return dynamic_cast<TKVfsWPDfolderBase*>(f.get());
}

}  // namespace

// --- TKVfsWPDfolderBase

TKVfsWPDfolderBase::TKVfsWPDfolderBase(IMainFrame* main, const IKVfsFolder* parent, const QString& subId)
    : TKVfsFolderAdvWithFolderDicoBase(main, parent, subId)
{
    auto* p = const_cast<IKVfsFolder*>(parent);
    if (auto* wpd = dynamic_cast<IKVfsWPDfolder*>(p))
        fCacheRoot = wpd->WPDcacheRoot();
    if (auto* base = dynamic_cast<TKVfsWPDfolderBase*>(p))
        fMediaLabelForError = base->mediaLabelForError();
}

// Derives one path level from an object id. Parts a, b and c joined by the delimiter give c; an id
// that ends in the delimiter is used whole; an empty id gives X. The result becomes part of folder
// and picture keys, so changing this rule changes those keys.
QString TKVfsWPDfolderBase::ObjectSubId(const QString& objectId)
{
    const qsizetype p = objectId.lastIndexOf(kVpathDelimiter);
    QString last = p < 0 ? objectId : objectId.mid(p + 1);
    if (last.isEmpty())
        last = objectId;
    // A device's names are outside input: one level, never a way up.
    return last.isEmpty() ? QStringLiteral("X") : TAppTools::CleanFileName(last, cfnm_encode);
}

QString TKVfsWPDfolderBase::mediaLabelForError()
{
    return fMediaLabelForError;
}

TKVfsWPDdetectedStatus TKVfsWPDfolderBase::detectedContentStatus()
{
    std::lock_guard g(*fSect);
    return fDetectedContentStatus;
}

void TKVfsWPDfolderBase::setStatus(TKVfsWPDdetectedStatus s)
{
    std::lock_guard g(*fSect);
    fDetectedContentStatus = s;
}

// Forgets the folders, so that the next request lists them again. The locks are taken as fSect,
// then fFoldersLock, the same order as in FolderByIndice; the reverse order elsewhere could
// deadlock.
void TKVfsWPDfolderBase::foldersClear()
{
    std::vector<IKVfsFolderPtr> dropped;  // freed outside the locks
    std::lock_guard g(*fSect);
    {
        std::lock_guard lf(fFoldersLock);
        dropped.swap(fFolders);
    }
    fBrowsed[0] = false;
    fListing[0].Invalidate();
}

void TKVfsWPDfolderBase::filesClear()
{
    std::vector<TKVfsWPDfilePtr> dropped;
    // Declared after dropped, so this guard is released before the old file objects are destroyed.
    std::lock_guard g(*fSect);
    dropped.swap(fFiles);
    fBrowsed[1] = false;
    fListing[1].Invalidate();
}

// Hands out a copy of the pointer, so callers can talk to the device without holding fSect while
// ctReopen may be replacing fCt.
IPortableDeviceContentPtr TKVfsWPDfolderBase::content()
{
    std::lock_guard g(*fSect);
    return fCt;
}

// Starts an enumeration of this folder's children. The content used is handed back through ct, so
// that a listing reads its objects from the same connection it enumerates, even if ctReopen swaps
// fCt in the meantime. A null content or a null enumerator is treated as an ejected medium.
std::unique_ptr<IPortableObjectEnum> TKVfsWPDfolderBase::ctEnum(IPortableDeviceContentPtr& ct)
{
    ct = content();
    if (!ct)
        throw EMediaEjected(mediaLabelForError(), QStringLiteral("TKVfsWPDfolderBase.ctEnum(ct=nil)"));
    TPortableResult hr = kPortableOk;
    std::unique_ptr<IPortableObjectEnum> e = ct->EnumObjects(getEnumParentId(), hr);
    if (!e)
        throw EMediaEjected(mediaLabelForError(), QStringLiteral("TKVfsWPDfolderBase.ctEnum(%1)").arg(hr));
    return e;
}

TPortableObjectValues TKVfsWPDfolderBase::ctValues()
{
    IPortableDeviceContentPtr ct = content();
    if (!ct)
        throw EMediaEjected(mediaLabelForError(), QStringLiteral("TKVfsWPDfolderBase.ctProperties(ct=nil)"));
    TPortableResult hr = kPortableOk;
    std::optional<TPortableObjectValues> v = ct->GetValues(getEnumParentId(), hr);
    if (!v)
        throw EMediaEjected(mediaLabelForError(), QStringLiteral("TKVfsWPDfolderBase.ctValues(%1)").arg(hr));
    return *v;
}

// Fetches just one id, which is enough to tell an empty folder from a filled one. An empty string
// means the device answered and had no child; a failed call throws, so the two cases cannot be
// confused.
QString TKVfsWPDfolderBase::firstChild()
{
    IPortableDeviceContentPtr ct;
    std::unique_ptr<IPortableObjectEnum> e = ctEnum(ct);
    QString id;
    bool fetched = false;
    const TPortableResult hr = e->Next(id, fetched);
    if (hr != kPortableOk)
        throw EMediaEjected(mediaLabelForError(), QStringLiteral("TKVfsWPDfolderBase.ctEnum.Next(%1)").arg(hr));
    return fetched ? id : QString();
}

bool TKVfsWPDfolderBase::hasDetectedContent()
{
    {
        std::lock_guard g(*fSect);
        // Any status other than wds_noop is an answer already found, and the device is not asked
        // again.
        if (fDetectedContentStatus != wds_noop)
            return fDetectedContentStatus == wds_hasContent;
    }
    // Asked with the lock released, since a slow device would otherwise block each thread that
    // needs this drive's shared mutex.
    const QString first = firstChild();
    std::lock_guard g(*fSect);
    if (first.isEmpty()) {
        fDetectedContentStatus = wds_hasNoContent;
        return false;
    }
    firstObjectFound(first);
    LogDebugFmt(QStringLiteral("WPD: folder %s has content (first: %s)"), {folderId(), first});
    fDetectedContentStatus = wds_hasContent;
    return true;
}

// Gives a storage found empty a second chance: the negative answer and both lists are dropped
// before asking again, while a positive answer is kept. Without this, a storage that was empty at
// first would stay so after pictures were added.
bool TKVfsWPDfolderBase::hasDetectedContentForRoot()
{
    if (detectedContentStatus() == wds_hasNoContent) {
        setStatus(wds_noop);
        foldersClear();
        filesClear();
    }
    return hasDetectedContent();
}

// A walk starts at index 0, and that call alone triggers the listing; higher indices read the list
// as it stands. Null past the end is what stops loops such as the one in
// TKVfsWPDdrive::hasDetectedContent.
IKVfsFolderPtr TKVfsWPDfolderBase::FolderByIndice(int index, TKVfsWalkData& data)
{
    // The listing runs outside the lock; the look-up under it.
    if (index == 0)
        subFoldersPrepare();
    std::lock_guard g(*fSect);
    std::lock_guard lf(fFoldersLock);
    if (index < 0 || std::size_t(index) >= fFolders.size())
        return nullptr;
    (void)data;
    return fFolders[std::size_t(index)];
}

IKVfsFolderPtr TKVfsWPDfolderBase::subFolderBySubId(const QString& subId)
{
    std::lock_guard g(*fSect);
    return TKVfsFolderAdvWithFolderDicoBase::subFolderBySubId(subId);
}

TOrderImagePtr TKVfsWPDfolderBase::SubImageByIndice(int index)
{
    browseObjectsImages();
    std::lock_guard g(*fSect);
    if (index < 0 || std::size_t(index) >= fFiles.size())
        return nullptr;
    return fFiles[std::size_t(index)]->CreateOrderImage();
}

// Matches on the image sub-id within this folder and makes an order image for the first match;
// null means that no listed file has that id.
TOrderImagePtr TKVfsWPDfolderBase::subImageBySubId(const QString& subId)
{
    browseObjectsImages();
    std::lock_guard g(*fSect);
    for (const TKVfsWPDfilePtr& f : fFiles) {
        if (f->GetImageSubId() == subId)
            return f->CreateOrderImage();
    }
    return nullptr;
}

bool TKVfsWPDfolderBase::isSupportedName(const QString& name)
{
    return TFileTools::MatchExt(name, fMainFrame->imageSupportedAndMrkExtList());
}

void TKVfsWPDfolderBase::browseObjects(bool picturePass)
{
    // Slot 0 tracks the folder pass and slot 1 the picture pass, so each can be listed,
    // invalidated and retried without the other.
    const int k = picturePass ? 1 : 0;
    {
        std::lock_guard g(*fSect);
        if (fBrowsed[k])
            return;
        // Asked again from inside its own listing. Another thread asking
        // meanwhile (a browse meeting a picture look-up) waits for the
        // listing in progress and shares it: failing it would lose the
        // medium's pictures for one of the two.
        if (fInBrowse[k] && fBrowser[k] == std::this_thread::get_id())
            throw Exception(QStringLiteral("TKVfsWPDfolderBase.browseObjects: double call"));
    }
    fListing[k].Ensure([&] { listObjects(picturePass); });
}

void TKVfsWPDfolderBase::listObjects(bool picturePass)
{
    const int k = picturePass ? 1 : 0;
    {
        std::lock_guard g(*fSect);
        // Tested again because another thread may have completed the list since browseObjects
        // looked.
        if (fBrowsed[k])
            return;
        fInBrowse[k] = true;
        fBrowser[k] = std::this_thread::get_id();
    }
    try {
        IPortableDeviceContentPtr ct;
        std::unique_ptr<IPortableObjectEnum> e = ctEnum(ct);
        for (;;) {
            QString id;
            bool fetched = false;
            const TPortableResult hr = e->Next(id, fetched);
            // A listing cut short is no list: the device is gone.
            if (hr != kPortableOk)
                throw EMediaEjected(mediaLabelForError(),
                                    QStringLiteral("TKVfsWPDfolderBase.ctEnum.Next(%1)").arg(hr));
            if (!fetched)
                break;
            {
                std::lock_guard g(*fSect);
                // Whichever pass comes first records the first object; once the status has left
                // wds_noop, neither pass changes it.
                if (fDetectedContentStatus == wds_noop) {
                    firstObjectFound(id);
                    fDetectedContentStatus = wds_hasContent;
                    if (!picturePass)
                        LogDebugFmt(QStringLiteral("WPD: folder(%s).browseObjectsFolders: folder has content (first: %s)"),
                                    {folderId(), id});
                }
            }
            // Called without fSect held, because it queries the device for each object; it takes
            // the lock itself just to add the result.
            makeObject(ct, id, picturePass);
        }
        std::lock_guard g(*fSect);
        // Still undecided after a complete enumeration means that no object was seen.
        if (fDetectedContentStatus == wds_noop)
            fDetectedContentStatus = wds_hasNoContent;
        if (picturePass) {
            // Descending natural order of the labels.
            std::stable_sort(fFiles.begin(), fFiles.end(), [](const TKVfsWPDfilePtr& l, const TKVfsWPDfilePtr& r) {
                // The arguments are swapped to reverse the order: IMG_10 comes before IMG_9, and
                // IMG_9 before IMG_2.
                return TFileTools::naturalSort(r->GetImageLabel(), l->GetImageLabel()) < 0;
            });
        }
        fBrowsed[k] = true;
        fInBrowse[k] = false;
        fBrowser[k] = {};
    } catch (...) {
        // A partial list is dropped rather than shown. fBrowsed stays false, so a later request
        // starts the listing afresh, and the browse marks are cleared or that retry on this thread
        // would be refused as a double call.
        if (picturePass)
            filesClear();
        else
            foldersClear();
        std::lock_guard g(*fSect);
        fInBrowse[k] = false;
        fBrowser[k] = {};
        throw;
    }
}

// Turns one object id into a folder or a picture entry, depending on the pass. Names are tried in
// the order object name, original file name, object id. An object that does not suit the pass is
// skipped silently, but unreadable values throw and so end the whole listing.
void TKVfsWPDfolderBase::makeObject(const IPortableDeviceContentPtr& ct, const QString& objectId, bool picturePass)
{
    TPortableResult hr = kPortableOk;
    const std::optional<TPortableObjectValues> v = ct->GetValues(objectId, hr);
    if (!v)
        throw EMediaEjected(mediaLabelForError(),
                            QStringLiteral("TKVfsWPDfolderBase.makeObject(GetValues/%1)").arg(hr));
    QString name = v->name;
    bool fileNameTried = false;
    if (name.isEmpty()) {
        name = v->originalFileName;
        fileNameTried = true;
    }
    if (name.isEmpty())
        name = objectId;
    // Functional objects, such as the storages of a device, are browsed like folders.
    const bool isFolder = v->contentType == pct_folder || v->contentType == pct_functionalObject;
    if (isFolder) {
        if (picturePass)
            return;
        if (name.startsWith(QLatin1Char('.'))) {
            LogDebugFmt(QStringLiteral("TKVfsWPDfolderBase(%s).makeObject(objectId=%s, objName=%s): folder starting "
                                       "by '.': ignored"),
                        {folderId(), objectId, name});
            return;
        }
        auto folder = std::make_shared<TKVfsWPDfolder>(this, ct, objectId, name);
        // The level is tested first so that the readable path is not built for a message nobody
        // will see.
        if (TLogFile::GlobalLogLevel() <= TLogLevel::Debug)
            LogDebugFmt(QStringLiteral("TKVfsWPDfolderBase(%s).makeObject(objectId=%s, objName=%s): folder recursive "
                                       "label: %s (%s)"),
                        {folderId(), objectId, name, folder->WPDhumanReadablePath(), folder->folderId()});
        std::lock_guard g(*fSect);
        subFolderAdd(folder);
        return;
    }
    if (!picturePass)
        return;
    QString key = folderId() + kVpathDelimiter + ObjectSubId(objectId);
    // The id, the name and the original file name are tried in turn for a supported extension.
    // With id o1F, name IMG_1 and original name IMG_1.JPG, the first two fail and the third makes
    // it a picture, which then also takes IMG_1.JPG as its name. fileNameTried avoids testing the
    // original name twice.
    bool picture = isSupportedName(objectId);
    if (!picture && name != objectId && isSupportedName(name)) {
        picture = true;
    } else if (!picture && !fileNameTried && !v->originalFileName.isEmpty() && v->originalFileName != name) {
        name = v->originalFileName;
        picture = isSupportedName(name);
    }
    if (!picture)
        return;
    // An id without a supported extension borrows that of the name, so the key of o1F above ends
    // in a picture extension too.
    if (!isSupportedName(objectId))
        key += TFileTools::GetOSinvariantExtension(name);
    auto file = std::make_shared<TKVfsWPDfile>(fCacheRoot, fMainFrame, ct, objectId, key, name, fMediaLabelForError,
                                               v->dateCreated);
    std::lock_guard g(*fSect);
    fFiles.push_back(std::move(file));
}

// --- TKVfsWPDfolder

TKVfsWPDfolder::TKVfsWPDfolder(TKVfsWPDfolderBase* parent, IPortableDeviceContentPtr ct, const QString& objectId,
                               const QString& label)
    : TKVfsWPDfolderBase(parent->mainFrame(), parent, ObjectSubId(objectId)),
      fObjectId(objectId),
      fLabel(label),
      fParentWPDhumanReadablePath(parent->WPDhumanReadablePath())
{
    // The folder shares its drive's mutex through its parent, so one lock guards the statuses and
    // lists of the whole device. It must be set before any method that locks is called.
    fSect = parent->section();
    fCt = std::move(ct);
}

QString TKVfsWPDfolder::WPDhumanReadablePath() const
{
    // A folder without a parent id shows its label alone; the others prepend the parent's path,
    // which was copied at construction.
    return fparentId.isEmpty() ? fLabel : fParentWPDhumanReadablePath + kVpathDelimiter + fLabel;
}

// --- TKVfsWPDdrive

TKVfsWPDdrive::TKVfsWPDdrive(IMainFrame* main, const IKVfsFolder* parent, IPortableDeviceManagerPtr manager,
                             QString devId, const QString& subId, TKVfsWinDrivesRoot* winDrvList)
    : TKVfsWPDfolderBase(main, parent, subId), fManager(std::move(manager)), fDevId(std::move(devId)),
      fwinDrvList(winDrvList)
{
    // Recursive because locked sections call methods that lock again: listObjects holds it while
    // calling firstObjectFound.
    fSect = std::make_shared<std::recursive_mutex>();
    fDevVal.name = TAppTools::GetAppNameStr();
    fDev = fManager->CreateDevice();
    // A device that does not open shows no content: its calls fail as ejected.
    fDev->Open(fDevId, fDevVal);
    TPortableResult hr = kPortableOk;
    // The result code is not examined: a null content is noticed at first use, in ctEnum or
    // ctValues.
    fCt = fDev->Content(hr);
}

TKVfsWPDdrive::~TKVfsWPDdrive()
{
    checkDetectedContentCancel();
}

// Reads label and manufacturer once, taking the friendly name, then the model, then the sub-id as
// label. ctValues locks fSect while fLabelLock is held, so code needing both must take them in
// that order. The flag is set last, so a failed read is tried again at the next call.
void TKVfsWPDdrive::computeLabels()
{
    std::lock_guard g(fLabelLock);
    if (fLabelsInit)
        return;
    const TPortableObjectValues v = ctValues();
    fLabel = v.friendlyName;
    if (fLabel.isEmpty())
        fLabel = v.model;
    if (fLabel.isEmpty())
        fLabel = fsubId;
    fManuf = v.manufacturer;
    fLabelsInit = true;
}

// Display must not fail because of the device: an exception is logged at debug level and the
// sub-id stands in for the label.
QString TKVfsWPDdrive::folderLabel() const
{
    auto* self = const_cast<TKVfsWPDdrive*>(this);
    try {
        self->computeLabels();
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TKVfsWPDdrive(%1).folderLabel").arg(fsubId), e);
        return fsubId;
    }
    std::lock_guard g(fLabelLock);
    return fLabel;
}

QString TKVfsWPDdrive::manufacturer()
{
    computeLabels();
    std::lock_guard g(fLabelLock);
    return fManuf;
}

// Builds manufacturer and label, as in "Maker Phone", or just the label when the manufacturer is
// empty. computeLabels, and a nested call from its failure path, lock fLabelLock again on this
// thread, so that mutex has to be recursive.
QString TKVfsWPDdrive::mediaLabelForError()
{
    std::lock_guard g(fLabelLock);
    if (fMediaLabelInit)
        return fMediaLabelForError;
    // Asking the device may fail, and its failure names this label: the
    // nested call gets "?" meanwhile.
    fMediaLabelInit = true;
    fMediaLabelForError = QStringLiteral("?");
    try {
        computeLabels();
        fMediaLabelForError = (fManuf + QLatin1Char(' ') + fLabel).trimmed();
        return fMediaLabelForError;
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVfsWPDdrive.mediaLabelForError"), e);
        // Forgets the "?" so that a later call can ask the device again; this call answers with an
        // empty label.
        fMediaLabelInit = false;
        fMediaLabelForError.clear();
        return {};
    }
}

QString TKVfsWPDdrive::GetDrivePhysicalPath()
{
    throw Exception(QStringLiteral("TKVfsWPDdrive.GetDrivePhysicalPath: unexpected call"));
}

void TKVfsWPDdrive::firstObjectFound(const QString& objectId)
{
    std::lock_guard g(*fSect);
    fFirstObjId = objectId;
}

QString TKVfsWPDdrive::firstObjectId()
{
    std::lock_guard g(*fSect);
    return fFirstObjId;
}

bool TKVfsWPDdrive::onBrowseError(const std::exception& ex)
{
    // The reopen is attempted for an ejected medium only; for any other error the connection and
    // the lists stay as they are.
    return dynamic_cast<const EMediaEjected*>(&ex) && ctReopen();
}

// Decides whether the device has something to show, which takes a storage with content, not merely
// a storage. An earlier "no content" is asked afresh, "content" is trusted but rechecked now and
// then in the background, and "always no content" holds until ctReopen resets the status.
bool TKVfsWPDdrive::hasDetectedContent()
{
    switch (detectedContentStatus()) {
    case wds_hasNoContent:
        setStatus(wds_noop);
        foldersClear();
        filesClear();
        break;
    case wds_hasContent:
        checkDetectedContent();
        return true;
    case wds_hasAlwaysNoContent:
        return false;
    case wds_noop:
        break;
    }
    // Left outside the try, so that an ejection reaches updateVisibility, which can reopen the
    // device and try again. Errors from the loop below are logged here and count as no content.
    if (!TKVfsWPDfolderBase::hasDetectedContent())
        return false;
    try {
        const bool apple = manufacturer().toLower().contains(QLatin1String("apple"));
        // The base call has just set wds_hasContent because a storage exists. Setting the opposite
        // first means that each way out of the loop without a filled storage leaves the right
        // status behind.
        setStatus(wds_hasNoContent);
        TKVfsWalkData data;
        // An Apple device shows its pictures on its first storage only.
        for (int i = 0; apple ? i < 1 : true; ++i) {
            IKVfsFolderPtr f = FolderByIndice(i, data);
            TKVfsWPDfolderBase* wpd = AsWPDfolder(f);
            if (!f)
                return false;
            if (wpd && wpd->hasDetectedContentForRoot()) {
                setStatus(wds_hasContent);
                return true;
            }
        }
        return false;
    } catch (const std::exception& e) {
        setStatus(wds_hasNoContent);
        LogError(QStringLiteral("TKVfsWPDdrive(%1).hasDetectedContent").arg(folderId()), e);
        return false;
    }
}

// Recomputes whether the drive is shown and returns whether that changed, not whether it is
// visible. An ejection on the first attempt leads to one reopen and a second attempt; a second
// ejection is logged and hides the drive.
bool TKVfsWPDdrive::updateVisibility()
{
    bool visible = false;
    bool listedAsDrive = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            visible = !fRootDriveHidden;
            if (visible)
                visible = hasDetectedContent();
            if (visible && fwinDrvList && fwinDrvList->IsWPDdriveListed(firstObjectId())) {
                visible = false;
                listedAsDrive = true;
                // The same medium is already listed as an ordinary drive, so this status spares
                // the device further questions at later refreshes.
                setStatus(wds_hasAlwaysNoContent);
            }
            break;
        } catch (const EMediaEjected& e) {
            visible = false;
            if (attempt == 0) {
                LogDebug(QStringLiteral("TKVfsWPDdrive(%1).updateVisibility/first try").arg(fsubId), e);
                if (ctReopen())
                    continue;
                break;
            }
            LogError(QStringLiteral("TKVfsWPDdrive(%1).updateVisibility").arg(fsubId), e);
        } catch (const std::exception& e) {
            visible = false;
            LogError(QStringLiteral("TKVfsWPDdrive(%1).updateVisibility").arg(fsubId), e);
            break;
        }
    }
    if (visible == fVisible)
        return false;
    fVisible = visible;
    if (visible)
        LogDebugFmt(QStringLiteral("WPD: device found: %s added -> contents"), {fDevId});
    else if (listedAsDrive)
        LogDebugFmt(QStringLiteral("WPD: device found: %s ignored -> already in classical drive list"), {fDevId});
    else
        LogDebugFmt(QStringLiteral("WPD: device found: %s ignored -> no content"), {fDevId});
    return true;
}

void TKVfsWPDdrive::contentChanged()
{
    if (fCacheRoot)
        fCacheRoot->forceRefresh();
    ++fRefreshTick;
}

// Replaces a lost connection and returns whether it worked. Status and lists are dropped first,
// since they came from the old connection. If no content can be had, the old device and content
// stay in place and the answer is false.
bool TKVfsWPDdrive::ctReopen()
{
    try {
        if (detectedContentStatus() != wds_noop) {
            setStatus(wds_noop);
            foldersClear();
            filesClear();
        }
        IPortableDevicePtr dev = fManager->CreateDevice();
        const TPortableResult hrOpen = dev->Open(fDevId, fDevVal);
        TPortableResult hrCt = kPortableOk;
        IPortableDeviceContentPtr ct = dev->Content(hrCt);
        // Success is judged by the content alone; the result of Open serves only for the message.
        if (!ct)
            throw EMediaEjected(mediaLabelForError(),
                                QStringLiteral("TKVfsWPDdrive.ctReopen(%1,%2)").arg(hrOpen).arg(hrCt));
        // These hold the replaced objects beyond the lock, so they are released outside it, the
        // content before its device.
        IPortableDevicePtr oldDev;
        IPortableDeviceContentPtr oldCt;
        {
            std::lock_guard g(*fSect);
            oldDev = std::exchange(fDev, dev);
            oldCt = std::exchange(fCt, ct);
        }
        contentChanged();
        return true;
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TKVfsWPDdrive(%1).ctReopen").arg(fsubId), e);
        return false;
    }
}

// Queues a background look at the first object on each third call, so frequent refreshes do not
// burden the device. Calls one and two bring the counter to 1 and 2 and return; the third reaches
// 3, resets it and queues the task. While a task waits, calls are not counted.
void TKVfsWPDdrive::checkDetectedContent()
{
    if (fCheckDetectedTask && !fCheckDetectedTask->IsWaitingForExec()) {
        fCheckDetectedTask.reset();
        fCheckDetectedContent = 0;
    }
    if (fCheckDetectedTask)
        return;
    if (++fCheckDetectedContent < 3)
        return;
    fCheckDetectedContent = 0;
    // The body runs only if it wins the start over a cancel; the destructor
    // waits for a started body, so it never outlives this.
    auto state = std::make_shared<std::atomic<int>>(kCheckWaiting);
    fCheckDetectedState = state;
    // The body holds its own share of the state, so if it starts after a cancel it can see that it
    // lost and return without touching this.
    fCheckDetectedTask = fMainFrame->WebSvcAddCall([this, state] {
        int expected = kCheckWaiting;
        if (!state->compare_exchange_strong(expected, kCheckRunning))
            return;
        // Sets the end from a destructor, so it is also reached when checkDetectedContentRun
        // throws; otherwise checkDetectedContentCancel would wait forever.
        struct TEnd
        {
            std::atomic<int>& s;
            ~TEnd()
            {
                s = kCheckEnded;
                TMainThread::NotifyWaiters();
            }
        } end{*state};
        checkDetectedContentRun();
    });
}

void TKVfsWPDdrive::checkDetectedContentRun()
{
    try {
        const QString first = firstChild();
        const QString old = firstObjectId();
        // An unchanged first object counts as unchanged content, which costs one enumeration step
        // instead of a full listing.
        if (!first.isEmpty() && first == old)
            return;
        if (!first.isEmpty()) {
            LogDebugFmt(QStringLiteral("WPD: folder %s content changed ! (first: %s, old: %s)"),
                        {folderId(), first, old});
            // Undecided rather than filled, so the next hasDetectedContent looks at the storages
            // again and records the new first object.
            setStatus(wds_noop);
        } else {
            LogDebugFmt(QStringLiteral("WPD: folder %s content changed, no more contents !"), {folderId()});
            setStatus(wds_hasNoContent);
        }
        foldersClear();
        filesClear();
        contentChanged();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVfsWPDdrive(%1).checkDetectedContent").arg(folderId()), e);
        throw;
    }
}

void TKVfsWPDdrive::checkDetectedContentCancel()
{
    // Moved out of the members, so a second call finds no task and returns at once.
    std::shared_ptr<IThreadTask> task = std::move(fCheckDetectedTask);
    std::shared_ptr<std::atomic<int>> state = std::move(fCheckDetectedState);
    if (!task)
        return;
    try {
        int expected = kCheckWaiting;
        // Winning this exchange means that the body has not begun and, if it is still called, will
        // return at its own exchange. No wait is needed then; losing it means that the body has
        // started and may be using this drive.
        if (state && state->compare_exchange_strong(expected, kCheckEnded)) {
            task->CancelAsk(ttwm_nowait);  // never started: it will not
            return;
        }
        task->CancelAsk(ttwm_wait);
    } catch (const std::exception& e) {
        // Swallowed after logging, because this runs from the destructor, where an escaping
        // exception would end the program.
        LogFatal(QStringLiteral("TKVfsWPDdrive.checkDetectedContentCancel"), e);
    }
    // The queue may give up waiting for a body that waits for the main
    // thread; this wait serves the main thread's calls until the body ends.
    if (state)
        TMainThread::WaitUntil([&] { return state->load() == kCheckEnded; });
}

// --- TKVfsWPDdrivesRoot

TKVfsWPDdrivesRoot::TKVfsWPDdrivesRoot(IMainFrame* main, QString imageCachePath, const QString& subId,
                                       TKVfsWinDrivesRoot* winDrvList, TManagerFactory managerFactory)
    : TKVfsDriveCacheRoot(main, std::move(imageCachePath), subId),
      fwinDrvList(winDrvList),
      fManagerFactory(std::move(managerFactory))
{
    fGhostNode = true;
    cacheRoot();  // made before any worker can ask for it
}

IKVfsCacheRootPtr TKVfsWPDdrivesRoot::cacheRootCreate(const QString& imageCachePath, const QString& subId)
{
    return std::make_shared<TKVfsWPDcacheRoot>(imageCachePath, subId);
}

TKVfsWPDcacheRootPtr TKVfsWPDdrivesRoot::WPDcacheRoot()
{
    // The cast relies on cacheRootCreate making a TKVfsWPDcacheRoot; another type would give null,
    // which refreshNow dereferences.
    return std::dynamic_pointer_cast<TKVfsWPDcacheRoot>(cacheRoot());
}

TOrderImagePtr TKVfsWPDdrivesRoot::cacheImageCreate(const QString& cachePath, const QString& id,
                                                    const QString& label, const QString& data)
{
    return std::make_unique<TOrderImageCacheWPD>(id, label, data, cachePath);
}

QString TKVfsWPDdrivesRoot::DeviceSubId(const QString& devId)
{
    QString id = devId;
    if (id.startsWith(QLatin1String("\\\\?\\")))
        id.remove(0, 4);
    return id.isEmpty() ? QString() : TAppTools::CleanFileName(id, cfnm_remove);
}

IPortableDeviceManagerPtr TKVfsWPDdrivesRoot::GetDeviceManager()
{
    // Both outcomes are remembered: after one failure the factory is not called again and callers
    // keep getting null.
    if (fdeviceManager || fdeviceManagerError)
        return fdeviceManager;
    try {
        fdeviceManager = fManagerFactory ? fManagerFactory() : nullptr;
        if (!fdeviceManager)
            throw Exception(QStringLiteral("no device manager"));
        LogInfo(QStringLiteral("WPD available (TKVfsWPDdrivesRoot.GetDeviceManager)"));
    } catch (const std::exception& e) {
        LogInfo(QStringLiteral("WPD not available (TKVfsWPDdrivesRoot.GetDeviceManager)"), e);
        fdeviceManager.reset();
        fdeviceManagerError = true;
    }
    return fdeviceManager;
}

// Returns whether something changed, raising the tick once for a forced cache refresh and once for
// a change of devices. The lock keeps two refreshes from adding or removing the same drives at
// once.
bool TKVfsWPDdrivesRoot::refreshNow()
{
    std::lock_guard lock(fRefreshLock);
    bool changed = false;
    if (WPDcacheRoot()->refreshToForce()) {
        ++fRefreshTick;
        changed = true;
    }
    if (devicesRefresh()) {
        ++fRefreshTick;
        changed = true;
    }
    return changed;
}

bool TKVfsWPDdrivesRoot::devicesRefresh()
{
    IPortableDeviceManagerPtr mgr = GetDeviceManager();
    if (!mgr)
        return false;
    bool result = false;
    bool added = false;
    try {
        TPortableResult hr = mgr->RefreshDeviceList();
        if (hr != kPortableOk)
            LogDebugFmt(QStringLiteral("WPD: %s: hr=%u"), {QStringLiteral("RefreshDeviceList"), hr});
        QStringList ids;
        hr = mgr->GetDevices(ids);
        if (hr != kPortableOk)
            LogDebugFmt(QStringLiteral("WPD: %s: hr=%u"), {QStringLiteral("GetDevices"), hr});
        std::vector<IKVfsFolderPtr> present;
        for (const QString& id : ids) {
            const QString subId = DeviceSubId(id);
            if (subId.isEmpty())
                continue;
            // A known device keeps its drive object, and with it the lists, status and open
            // connection; a new drive is made only for an unknown sub-id.
            IKVfsFolderPtr f = TKVfsFolderAdvWithFolderDicoBase::subFolderBySubId(subId);
            auto* drive = dynamic_cast<TKVfsWPDdrive*>(f.get());
            if (!drive) {
                auto made = std::make_shared<TKVfsWPDdrive>(fMainFrame, this, mgr, id, subId, fwinDrvList);
                drive = made.get();
                f = made;
                subFolderAdd(f);
                result = added = true;
            }
            present.push_back(f);
            // Runs for known drives too, as content may come or go. For a drive with content,
            // these passes also advance the counter in checkDetectedContent.
            if (drive->updateVisibility())
                result = true;
        }
        // Works on a snapshot, since subFolderRemove changes the live list. Drives are compared by
        // pointer with those met in this pass, so a device no longer reported loses its drive.
        for (const IKVfsFolderPtr& f : foldersSnapshot()) {
            if (std::find(present.begin(), present.end(), f) == present.end()) {
                subFolderRemove(f);
                result = true;
            }
        }
        if (added)
            subFoldersSort();
    } catch (const std::exception& e) {
        LogError(QStringLiteral("TKVfsWPDdrivesRoot.refreshNow"), e);
    }
    // Changes made before an exception are still reported, so the caller does not miss them.
    return result;
}

void TKVfsWPDdrivesRoot::subFoldersPrepare()
{
    // Only an empty root is filled here; once drives exist, following the devices is left to
    // refreshNow.
    if (foldersSnapshot().empty())
        refreshNow();
}

std::shared_ptr<TKVfsWPDdrivesRoot> CreateWPDdrivesRoot(IMainFrame* main, const QString& imageCachePath,
                                                        const QString& subId, TKVfsWinDrivesRoot* winDrvList)
{
    return std::make_shared<TKVfsWPDdrivesRoot>(main, imageCachePath, subId, winDrvList);
}
