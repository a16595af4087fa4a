/*
 * Implements the shared behaviour of a picture-source tree: building ids, resolving paths, walking
 * sub-folders and pictures, and mapping operating-system paths to virtual ones. A path is resolved
 * level by level, each folder passing the rest to the sub-folder it picked. Walks hold a shared
 * pointer to the folder they are in and fetch entries by index until a null comes back. A ghost is
 * not returned by a walk; its content appears in its place. The sub-folder list is guarded by
 * fFoldersLock, and sub-folders are called on a snapshot of it, with the lock released.
 */
#include "sources/tree/kvfs_folder.h"

#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"

#include <QCollator>
#include <algorithm>

namespace {
}

// --- TKVfsFolderBase

TKVfsFolderBase::TKVfsFolderBase(IMainFrame* mainFrame, const IKVfsFolder* parent, const QString& subId)
    : fMainFrame(mainFrame), fparentId(parent ? parent->folderId() : QString()), fsubId(subId)
{
}

int TKVfsFolderBase::Compare(const IKVfsFolderPtr& left, const IKVfsFolderPtr& right) const
{
    // Serves ordering only. "alpha" and "ALPHA" compare as equal here, while subFolderBySubId
    // tells them apart.
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c.compare(left->folderSubId(), right->folderSubId());
}

QString TKVfsFolderBase::folderId() const
{
    // An empty parent id adds no separator, so below a top with an empty id the folder "root:" is
    // "root:" and not "\root:". The parent's id was copied in the constructor, so it is not looked
    // up again.
    return fparentId.isEmpty() ? fsubId : fparentId + pathDelimiter() + fsubId;
}

bool TKVfsFolderBase::refreshNow()
{
    // A folder that can be refreshed must override this, as TKVfsFolderAdvWithFolderDicoBase does.
    throw Exception(QStringLiteral("TKVfsFolderBase.refreshNow: Not implemented"));
}

void TKVfsFolderBase::SetGhostNode(bool)
{
    throw Exception(QStringLiteral("TKVfsFolderBase.SetGhostNode: Not implemented"));
}

IKVfsFolderPtr TKVfsFolderBase::FolderGet(const QString& path)
{
    // FolderFind reports a miss as null; this turns it into an exception naming the path, so
    // callers need no null check.
    IKVfsFolderPtr f = FolderFind(path);
    if (!f)
        throw ENotFound(DefaultTexts().txFileNotFound.Text({path}));
    return f;
}

TOrderImagePtr TKVfsFolderBase::ImageGet(const QString& path)
{
    TOrderImagePtr img = ImageFind(path, QString(), QString());
    if (!img)
        throw ENotFound(DefaultTexts().txFileNotFound.Text({path}));
    return img;
}

IKVfsFolderPtr TKVfsFolderBase::self()
{
    // The lock gives null when no shared pointer owns the folder, which is also the case inside
    // its constructor. Folders(), FoldersAll() and Images() therefore cannot be called from there.
    IKVfsFolderPtr p = std::static_pointer_cast<IKVfsFolder>(weak_from_this().lock());
    if (!p)
        throw Exception(QStringLiteral("TKVfsFolderBase: a folder walked must be held by a shared pointer"));
    return p;
}

// --- TKVfsFolderAdvBase

IKVfsFolderPtr TKVfsFolderAdvBase::FolderFind(const QString& path)
{
    // Gives a derived class the chance to fill its list before it is searched.
    subFoldersPrepare();
    const QString sep = pathDelimiter();
    qsizetype p = path.indexOf(sep);
    if (p < 0)
        return subFolderBySubId(path);
    // A leading separator is dropped, so "\root:" finds the same folder as "root:".
    if (p == 0)
        return FolderFind(path.mid(sep.size()));
    // A sub-id may itself hold separators: longer prefixes are tried in turn.
    while (p >= 0) {
        // The first prefix that names a sub-folder decides. For "a\b\c", "a" is tried and then
        // "a\b"; if "a" exists, its answer is returned even when it is null, and "a\b" is not
        // tried.
        if (IKVfsFolderPtr sub = subFolderBySubId(path.left(p)))
            return sub->FolderFind(path.mid(p + sep.size()));
        p = path.indexOf(sep, p + sep.size());
    }
    return nullptr;
}

TOrderImagePtr TKVfsFolderAdvBase::ImageFind(const QString& path, const QString& label, const QString& data)
{
    const QString sep = pathDelimiter();
    // Unlike FolderFind, this splits at the first separator only, so a picture below a sub-folder
    // whose id holds a separator is not found. The last part of the path is the picture's sub-id.
    const qsizetype p = path.indexOf(sep);
    if (p < 0)
        return subImageBySubId(path);
    if (p == 0)
        return ImageFind(path.mid(sep.size()), label, data);
    IKVfsFolderPtr sub = FolderFind(path.left(p));
    return sub ? sub->ImageFind(path.mid(p + sep.size()), label, data) : nullptr;
}

IKVfsFolderEnumPtr TKVfsFolderAdvBase::Folders()
{
    return std::make_unique<TKVfsFolderAdvEnumFolderExcludeEmpty>(self());
}

IKVfsFolderEnumPtr TKVfsFolderAdvBase::FoldersAll()
{
    return std::make_unique<TKVfsFolderAdvEnumFolder>(self());
}

IKVfsImageEnumPtr TKVfsFolderAdvBase::Images()
{
    return std::make_unique<TKVfsFolderAdvEnumImage>(self());
}

// --- TKVfsFolderAdvWithFolderDicoBase

IKVfsFolderPtr TKVfsFolderAdvWithFolderDicoBase::subFolderBySubId(const QString& subId)
{
    if (subId.isEmpty())
        return nullptr;
    for (const IKVfsFolderPtr& f : foldersSnapshot()) {
        if (f->folderSubId() == subId)
            return f;
    }
    return nullptr;
}

IKVfsFolderPtr TKVfsFolderAdvWithFolderDicoBase::FolderByIndice(int index, TKVfsWalkData&)
{
    // A walk starts at index 0, so the list is prepared once per walk. This comes before the lock
    // because preparing may add sub-folders, and subFolderAdd takes the same lock.
    if (index == 0)
        subFoldersPrepare();
    std::lock_guard lock(fFoldersLock);
    // Null past the end is what tells a walk to stop. The size is read again on each call, as the
    // list can change between calls.
    if (index < 0 || std::size_t(index) >= fFolders.size())
        return nullptr;
    return fFolders[std::size_t(index)];
}

bool TKVfsFolderAdvWithFolderDicoBase::autoRefresh()
{
    const std::vector<IKVfsFolderPtr> folders = foldersSnapshot();
    // Stops at the first ghost that says yes, unlike refreshNow.
    return std::any_of(folders.begin(), folders.end(),
                       [](const IKVfsFolderPtr& f) { return f->IsGhostNode() && f->autoRefresh(); });
}

bool TKVfsFolderAdvWithFolderDicoBase::refreshNow()
{
    bool changed = false;
    // No early exit: each ghost must get its refresh even when an earlier one has already reported
    // a change.
    for (const IKVfsFolderPtr& f : foldersSnapshot()) {
        if (f->IsGhostNode() && f->refreshNow())
            changed = true;
    }
    return changed;
}

quint32 TKVfsFolderAdvWithFolderDicoBase::refreshTick()
{
    // Unsigned, so the sum wraps round: 0xFFFFFFFF and 3 give 2. Compare ticks for difference, not
    // for size.
    quint32 sum = 0;
    for (const IKVfsFolderPtr& f : foldersSnapshot()) {
        if (f->IsGhostNode())
            sum += f->refreshTick();
    }
    return sum;
}

void TKVfsFolderAdvWithFolderDicoBase::subFolderRemoveBySubId(const QString& subId)
{
    if (IKVfsFolderPtr f = subFolderBySubId(subId))
        subFolderRemove(f);
}

void TKVfsFolderAdvWithFolderDicoBase::subFolderRemove(const IKVfsFolderPtr& folder)
{
    IKVfsFolderPtr removed;  // released outside the lock
    std::lock_guard lock(fFoldersLock);
    // Matches the same object, not an equal sub-id; a folder not in the list is ignored.
    auto it = std::find(fFolders.begin(), fFolders.end(), folder);
    if (it != fFolders.end()) {
        removed = *it;
        fFolders.erase(it);
    }
}

void TKVfsFolderAdvWithFolderDicoBase::subFolderAdd(const IKVfsFolderPtr& folder)
{
    std::lock_guard lock(fFoldersLock);
    fFolders.push_back(folder);
}

void TKVfsFolderAdvWithFolderDicoBase::subFoldersSort()
{
    // Sorting works on a copy because Compare is virtual and calls into the folders, which should
    // not happen under the lock. Ids that compare as equal keep their order.
    std::vector<IKVfsFolderPtr> sorted = foldersSnapshot();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [this](const IKVfsFolderPtr& a, const IKVfsFolderPtr& b) { return Compare(a, b) < 0; });
    std::lock_guard lock(fFoldersLock);
    fFolders.swap(sorted);
}

std::vector<IKVfsFolderPtr> TKVfsFolderAdvWithFolderDicoBase::foldersSnapshot() const
{
    std::lock_guard lock(fFoldersLock);
    return fFolders;
}

// --- TKVfsFolderMergeRoot

TKVfsFolderMergeRoot::TKVfsFolderMergeRoot(IMainFrame* mainFrame, const QString& id, const QString& label, int icon)
    : TKVfsFolderAdvWithFolderDicoBase(mainFrame, nullptr, id), fLabel(label), fIcon(std::max(0, icon))
{
}

void TKVfsFolderMergeRoot::OSpathToVpathSearch(TKVosPathToVpathConverter& converter)
{
    // Folders that do not override OSpathToVpathSearch offer nothing. The order matters only
    // between paths of equal length, where the first offered stays.
    for (const IKVfsFolderPtr& f : foldersSnapshot())
        f->OSpathToVpathSearch(converter);
}

void TKVfsFolderMergeRoot::folderAdd(const IKVfsFolderPtr& folder)
{
    subFolderAdd(folder);
    // The folder must override SetGhostNode, as TKVfsFolderAdvBase does, because the base version
    // throws.
    folder->SetGhostNode(true);
}

// --- TKVfsFolderAdvEnumFolder

TKVfsFolderAdvEnumFolder::TKVfsFolderAdvEnumFolder(const IKVfsFolderPtr& folder)
    : fFolder(folder), fMain(folder->mainFrame())
{
}

TKVfsFolderAdvEnumFolder::~TKVfsFolderAdvEnumFolder()
{
    // A walk may be dropped half way, so the data of the current folder and of each suspended one
    // on the stack is handed back to the folder it came from.
    if (fData)
        fFolder->FolderByIndiceFreeData(fData);
    for (TstackInfo& s : fStack) {
        if (s.data)
            s.folder->FolderByIndiceFreeData(s.data);
    }
}

bool TKVfsFolderAdvEnumFolder::accept(IKVfsFolder& folder)
{
    // Runs for each candidate, so a stop request is checked even while a long row of folders is
    // being skipped.
    if (fMain)
        fMain->TaskCheckStop();
    return folder.IsVisible();
}

// Walks depth first without recursion. For a top holding ghost G with sub-folder a, followed by b:
// G is entered at index 0 and the top is stacked with that index, a is returned, G runs out, the
// top is popped and index 1 gives b.
bool TKVfsFolderAdvEnumFolder::MoveNext()
{
    for (;;) {
        ++fIdx;
        IKVfsFolderPtr f = fFolder->FolderByIndice(fIdx, fData);
        if (f) {
            // A rejected ghost is not entered, so everything below it is left out too.
            if (!accept(*f))
                continue;
            if (!f->IsGhostNode()) {
                fCurrent = std::move(f);
                return true;
            }
            // The stack keeps the index of the ghost itself; after the pop the increment moves on
            // to its next sibling.
            fStack.push_back({fFolder, fIdx, std::move(fData)});
            fFolder = std::move(f);
            fIdx = -1;
            fData.reset();
            continue;
        }
        if (fData)
            fFolder->FolderByIndiceFreeData(fData);
        if (fStack.empty()) {
            fCurrent.reset();
            return false;
        }
        TstackInfo top = std::move(fStack.back());
        fStack.pop_back();
        fFolder = std::move(top.folder);
        fIdx = top.index;
        fData = std::move(top.data);
    }
}

bool TKVfsFolderAdvEnumFolderExcludeEmpty::accept(IKVfsFolder& folder)
{
    // The base check comes first, so a hidden folder is not asked whether it has pictures.
    return TKVfsFolderAdvEnumFolder::accept(folder) && folder.HasImagesInSubFolders();
}

// --- TKVfsFolderAdvEnumImage

TKVfsFolderAdvEnumImage::TKVfsFolderAdvEnumImage(const IKVfsFolderPtr& folder)
    : fFolder(folder), fMain(folder->mainFrame())
{
}

TKVfsFolderAdvEnumImage::~TKVfsFolderAdvEnumImage()
{
    if (fFolderData)
        fFolder->FolderByIndiceFreeData(fFolderData);
}

bool TKVfsFolderAdvEnumImage::accept(IKVfsFolder& folder)
{
    if (fMain)
        fMain->TaskCheckStop();
    return folder.IsVisible();
}

void TKVfsFolderAdvEnumImage::Reset()
{
    // The data belongs to the walk being dropped, so it is released before the index goes back to
    // the start.
    if (fFolderData)
        fFolder->FolderByIndiceFreeData(fFolderData);
    fIdx = -1;
    fFolderIdx = -1;
    fCurEnum.reset();
    fCurrent.reset();
    fOwnDone = false;
}

// A ghost's own enumerator flattens the ghosts below it, so only the direct
// sub-folders are walked here.
bool TKVfsFolderAdvEnumImage::nextGhostFolder()
{
    for (;;) {
        ++fFolderIdx;
        IKVfsFolderPtr f = fFolder->FolderByIndice(fFolderIdx, fFolderData);
        if (!f) {
            if (fFolderData)
                fFolder->FolderByIndiceFreeData(fFolderData);
            return false;
        }
        // Plain sub-folders are passed over, as their pictures are not part of this folder.
        if (f->IsGhostNode() && accept(*f)) {
            fCurEnum = f->Images();
            return true;
        }
    }
}

// Works in two phases: the folder's own pictures by index until a null, then the enumerator of
// each ghost in turn. fOwnDone keeps later calls out of the first phase.
bool TKVfsFolderAdvEnumImage::MoveNext()
{
    if (!fOwnDone) {
        // A folder of another kind has no pictures by index, so its walk goes straight to the
        // ghosts.
        if (auto* adv = dynamic_cast<TKVfsFolderAdvBase*>(fFolder.get())) {
            ++fIdx;
            if ((fCurrent = adv->SubImageByIndice(fIdx)))
                return true;
        }
        fOwnDone = true;
        if (!nextGhostFolder())
            return false;
    }
    // Loops so that ghosts without pictures are skipped instead of ending the walk.
    while (fCurEnum) {
        if (fCurEnum->MoveNext()) {
            fCurrent = fCurEnum->TakeCurrent();
            return true;
        }
        fCurEnum.reset();
        if (!nextGhostFolder())
            return false;
    }
    return false;
}

// --- TKVosPathToVpathConverter

void TKVosPathToVpathConverter::Match(const QString& osFolderPath, const IKVfsFolder& folder)
{
    QString path = osFolderPath;
    // "/media/p/" and "/media/p" must count as the same path, also for the length check. A bare
    // "/" becomes empty and is ignored.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Only a path longer than the best one so far can replace it, so the deepest folder wins in
    // whatever order they come.
    if (path.isEmpty() || path.size() <= fOSpathFolderFound.size())
        return;
    // The added slash makes the match end at a whole name: "/media/p" does not match
    // "/media/pq/x.jpg".
    if (fOSpathToFind.startsWith(path + QLatin1Char('/'))) {
        fOSpathFolderFound = path;
        // The rest keeps its leading slash, which becomes the separator: "/q/x.jpg" turns into
        // "\q\x.jpg" and is appended to the folder's id.
        QString rest = fOSpathToFind.mid(path.size());
        rest.replace(QLatin1Char('/'), kVpathDelimiter);
        fVpathFound = folder.folderId() + rest;
    } else if (fOSpathToFind == path) {
        fOSpathFolderFound = path;
        fVpathFound = folder.folderId();
    }
}
