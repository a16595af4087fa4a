/*
 * Collects the pictures of one medium and keeps them until the lists are done with them. A queued
 * task walks the folder tree, filters what it finds and files each picture, telling the owner so
 * that the lists can be fed. Picture objects may be handed out and given back, while the
 * repository goes on listing them by plain pointer. Removal has two steps: the first asks the
 * browse to stop, the second empties the lists but keeps the owned objects alive until
 * destruction. Shared state is guarded by the owner's mutex, which is not held while files are
 * read.
 */
#include "sources/media/data_source_repository.h"

#include "catalog/dpof/auto_print_mrk.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "order/images/order_image.h"
#include "sources/media/workflow_data_source.h"

#include <QIODevice>
#include <QStringList>
#include <algorithm>

namespace {

// Both sides must reach this: 128 x 128 is listed, 127 x 500 is not.
constexpr int kMinImageSide = 128;

const QStringList& blackList()
{
    static const QStringList names = [] {
        QStringList l{QStringLiteral("Alarms"),       QStringLiteral("Android"),
                      QStringLiteral("backups"),      QStringLiteral("Books"),
                      QStringLiteral("bug2go"),       QStringLiteral("DeviceConfig"),
                      QStringLiteral("dianxin"),      QStringLiteral("dianxinos"),
                      QStringLiteral("duscene"),      QStringLiteral("kindle"),
                      QStringLiteral("logs"),         QStringLiteral("LOST"),
                      QStringLiteral("LOST.DIR"),     QStringLiteral("Mob"),
                      QStringLiteral("Movies"),       QStringLiteral("MPE_ROOT"),
                      QStringLiteral("Music"),        QStringLiteral("Notifications"),
                      QStringLiteral("otaLogs"),      QStringLiteral("PerfectViewer"),
                      QStringLiteral("Podcasts"),     QStringLiteral("private"),
                      QStringLiteral("Recording"),    QStringLiteral("recovery"),
                      QStringLiteral("Ringtones"),    QStringLiteral("SD_PIM"),
                      QStringLiteral("SunlightCaring"), QStringLiteral("System Volume Information"),
                      QStringLiteral("video_gif"),    QStringLiteral("vpn")};
        // Folding comes before sorting because IsBlackListed() searches for a folded label by
        // bisection; a list sorted by its original capitals could miss names.
        for (QString& s : l)
            s = s.toCaseFolded();
        l.sort();
        return l;
    }();
    return names;
}

// Gives a text even when the folder is missing or fails to answer, so that log lines and error
// handling can call it without raising again.
QString folderIdOf(const IKVfsFolderPtr& folder)
{
    if (!folder)
        return QStringLiteral("(nil)");
    try {
        return folder->folderId();
    } catch (...) {
        return QStringLiteral("???");
    }
}

}

// The later initialisers read fFolder because folder has been moved from by then, so fFolder has
// to be declared before the members that depend on it.
TDataSourceImgRepository::TDataSourceImgRepository(TWorkflowDataSource* owner, IKVfsFolderPtr folder)
    : fParent(owner),
      fSect(owner->MTsection()),
      fFolder(std::move(folder)),
      fFolderIsWpd(fFolder && fFolder->folderId().startsWith(QLatin1String("wpd"))),
      fFolderRefreshTick(fFolder ? fFolder->refreshTick() : 0)
{
}

TDataSourceImgRepository::~TDataSourceImgRepository()
{
    // Each picture has its own try block, so one that fails does not keep the others from being
    // told. Pictures handed out at this time are not touched: their new owner answers for them.
    auto cancelTasks = [](TOrderImageBase* p) {
        try {
            p->waitingTasksCancelled();
        } catch (const std::exception& ex) {
            LogFatal(QStringLiteral("TDataSourceImgRepository.Destroy / images tasks cancelled"), ex);
        }
    };
    for (auto& [p, owned] : fImagesOwned)
        cancelTasks(p);
    for (auto& p : fImagesToDestroy)
        cancelTasks(p.get());
}

bool TDataSourceImgRepository::IsBlackListed(const QString& label)
{
    return std::binary_search(blackList().begin(), blackList().end(), label.toCaseFolded());
}

QString TDataSourceImgRepository::debugLabel() { return folderIdOf(fFolder); }

bool TDataSourceImgRepository::GetPresent()
{
    std::lock_guard g(fSect);
    return fPresent;
}

void TDataSourceImgRepository::SetPresent(bool value)
{
    std::lock_guard g(fSect);
    fPresent = value;
}

bool TDataSourceImgRepository::MatchFolder(const IKVfsFolderPtr& folder)
{
    std::lock_guard g(fSect);
    // The same folder object with a newer refresh tick does not match, nor does anything once a
    // removal is pending.
    return !fRemovePending && folder && folder == fFolder && folder->refreshTick() == fFolderRefreshTick;
}

int TDataSourceImgRepository::GetImageCount()
{
    std::lock_guard g(fSect);
    // A pending removal hides the pictures from the count at once, although they stay in the list
    // until RemovedEnd().
    return fRemovePending ? 0 : static_cast<int>(fImages.size());
}

TOrderImageBase* TDataSourceImgRepository::GetImage(int index)
{
    std::lock_guard g(fSect);
    // The list may have been emptied since the caller asked for the count, so an index that was
    // good then can raise here.
    if (index < 0 || index >= static_cast<int>(fImages.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return fImages[static_cast<size_t>(index)];
}

void TDataSourceImgRepository::BrowseStart()
{
    {
        std::lock_guard g(fSect);
        if (fRemoved) {
            LogErrorFmt(QStringLiteral("TDataSourceImgRepository(%s).BrowseStart: unexpected ctx (device removed)"),
                        {debugLabel()});
            return;
        }
        // The task stays in fBrowseTask after it has run, so a later call queues another browse
        // only if that task was asked to cancel.
        if (fBrowseTask && !fBrowseTask->GetToCancel())
            return;
    }
    // shared_from_this() needs a repository that is already held by a shared_ptr, so this cannot
    // be called from a constructor.
    auto task = fParent->repositoryTaskQueue().AddCall([this] { onTaskBrowse(); }, shared_from_this());
    std::lock_guard g(fSect);
    fBrowseTask = std::move(task);
}

void TDataSourceImgRepository::onTaskBrowse()
{
    // A cancel seen here leaves before the loading counter goes up, so there is nothing to lower.
    TThreadTaskQueueWithoutThread::CheckCancel();
    fParent->onImagesLoadingInc();
    const QString label = debugLabel();
    LogDebugFmt(QStringLiteral("TDataSourceImgRepository(%s).onTaskBrowse: START"), {label});
    try {
        onTaskBrowseFolder(fFolder);
        IAutoPrintMrkPtr order;
        {
            std::lock_guard g(fSect);
            order = fAutoPrintMrk;
        }
        // The print order is passed on only after the whole tree has been browsed, when the
        // pictures it may name have been filed.
        if (order && !order->GetUsed())
            fParent->onAutoPrintMrkLoaded(order, shared_from_this());
    } catch (const std::exception& ex) {
        // The counter is lowered once on either way out: here after a failure, below after
        // success.
        fParent->onImagesLoadingDec();
        onTaskBrowseError(ex);
        return;
    }
    fParent->onImagesLoadingDec();
    LogDebugFmt(QStringLiteral("TDataSourceImgRepository(%s).onTaskBrowse: END"), {label});
}

void TDataSourceImgRepository::onTaskBrowseError(const std::exception& ex)
{
    const QString label = debugLabel();
    // The folder is asked first, since it may recognise the failure as a medium that was changed;
    // only then is a cancel told apart from a real error.
    auto* handler = dynamic_cast<IKVfsRootBrowserError*>(fFolder.get());
    if (handler && handler->onBrowseError(ex)) {
        {
            std::lock_guard g(fSect);
            // From here on the repository reports no pictures, matches no folder and gives no
            // picture out by its id.
            fRemovePending = true;
        }
        LogDebugFmt(QStringLiteral("TWorkflowDataSource.TDataSourceImgRepository(%s).onTaskBrowseError/media ejected "
                                   "and reinserted"),
                    {label});
        return;
    }
    if (dynamic_cast<const ECancel*>(&ex)) {
        // A medium pulled out or a browse given up: nothing went wrong here.
        LogDebugFmt(QStringLiteral("TWorkflowDataSource.TDataSourceImgRepository(%s).onTaskBrowseError/cancelled"),
                    {label}, ex);
        return;
    }
    LogErrorFmt(handler ? QStringLiteral("TWorkflowDataSource.TDataSourceImgRepository(%s).onTaskBrowseError/browse "
                                         "error(2)")
                        : QStringLiteral("TWorkflowDataSource.TDataSourceImgRepository(%s).onTaskBrowseError/browse "
                                         "error(1)"),
                {label}, ex);
}

// Files a folder's own pictures first, then goes down into each sub-folder in turn; this sets the
// order in which the lists show them.
void TDataSourceImgRepository::onTaskBrowseFolder(const IKVfsFolderPtr& folder)
{
    LogDebugFmt(QStringLiteral("TDataSourceImgRepository(%s).onTaskBrowseFolder(%s): START"),
                {debugLabel(), folderIdOf(folder)});
    TThreadTaskQueueWithoutThread::CheckCancel();
    for (auto images = folder->Images(); images->MoveNext();) {
        addImage(images->TakeCurrent());
        // Checked after every picture, so a large folder does not hold up a cancel.
        TThreadTaskQueueWithoutThread::CheckCancel();
    }
    // Every sub-folder, also those without pictures of their own: browsing
    // an empty one costs what asking whether it is empty would.
    for (auto folders = folder->FoldersAll(); folders->MoveNext();) {
        IKVfsFolderPtr sub = folders->Current();
        if (!sub)
            continue;
        // The names are skipped at any depth, but only on WPD devices: a folder called Music on a
        // stick is still browsed.
        if (fFolderIsWpd && IsBlackListed(sub->folderLabel())) {
            LogDebugFmt(QStringLiteral("For WPD, Not scanning folder %s"), {sub->folderLabel()});
            continue;
        }
        onTaskBrowseFolder(sub);
    }
}

bool TDataSourceImgRepository::isImageSupported(TOrderImageBase& picture)
{
    const QSizeF s = picture.ImageSize();
    return s.width() >= kMinImageSide && s.height() >= kMinImageSide;
}

void TDataSourceImgRepository::SetAutoPrintMrk(TOrderImageBase& marker)
{
    {
        // The first order that loads is kept. The lock is released while the file is read, so the
        // member is tested again before it is set. A marker that yields no order leaves the place
        // free for a later one.
        std::lock_guard g(fSect);
        if (fAutoPrintMrk)
            return;
    }
    try {
        IAutoPrintMrkPtr order;
        {
            std::unique_ptr<QIODevice> stm = marker.OpenForRead();
            if (stm)
                order = TAutoPrintMrk::TryLoadCreate(*stm, marker.ImageID(), folderIdOf(fFolder));
        }
        std::lock_guard g(fSect);
        if (!fAutoPrintMrk)
            fAutoPrintMrk = std::move(order);
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& ex) {
        LogFatalFmt(QStringLiteral("TDataSourceImgRepository.SetAutoPrintMrk(%s) / unexpected exception"),
                    {marker.ImageID()}, ex);
    }
}

bool TDataSourceImgRepository::isMediumAutoPrintMrk(TOrderImageBase& marker)
{
    if (marker.IsAutoPrintMrk())
        return true;
    // A medium mounted at a folder has no drive letter before its top.
    const QString top = folderIdOf(fFolder) + QStringLiteral("\\MISC\\AUTPRINT.MRK");
    // A medium with the folder id /media/stick matches /media/stick\MISC\AUTPRINT.MRK, whatever
    // the case of the letters.
    return marker.ImageID().compare(top, Qt::CaseInsensitive) == 0;
}

// There are three outcomes. No match leaves found null; a match still owned here sets found and
// returns the object; a match that is already handed out sets found but returns null. Slashes and
// case do not matter, so DCIM/a.jpg finds dcim\A.JPG. A picture taken this way stays listed and
// can be given back through setImageOwnedByRepository().
std::unique_ptr<TOrderImageBase> TDataSourceImgRepository::TakeImageById(const QString& id, TOrderImageBase*& found)
{
    QString want = id;
    want.replace(QLatin1Char('/'), QLatin1Char('\\'));
    found = nullptr;
    std::lock_guard g(fSect);
    if (fRemovePending || want.isEmpty())
        return nullptr;
    for (TOrderImageBase* p : fImages) {
        QString have = p->ImageID();
        have.replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (have.compare(want, Qt::CaseInsensitive) != 0)
            continue;
        found = p;
        auto it = fImagesOwned.find(p);
        if (it == fImagesOwned.end())
            return nullptr;
        // Moved out before the erase, which would otherwise delete the picture.
        std::unique_ptr<TOrderImageBase> taken = std::move(it->second);
        fImagesOwned.erase(it);
        return taken;
    }
    return nullptr;
}

void TDataSourceImgRepository::addImage(std::unique_ptr<TOrderImageBase> picture)
{
    if (!picture)
        return;
    // Marker files are never listed as pictures; the one that belongs to the medium is read for
    // its print order, the others are dropped.
    if (picture->IsFileMrk()) {
        if (isMediumAutoPrintMrk(*picture))
            SetAutoPrintMrk(*picture);
        return;
    }
    const QString id = picture->ImageUnicID();
    {
        std::lock_guard g(fSect);
        // This early test spares a duplicate the reading of its size.
        if (fImagesDico.contains(id))
            return;
    }
    bool supported = true;
    try {
        supported = isImageSupported(*picture);
    } catch (const ECancel&) {
        throw;
    } catch (const std::exception& ex) {
        // An unreadable file is listed like a picture (it shows the
        // not-found picture); one bad file must not end the medium's browse.
        LogDebugFmt(QStringLiteral("TDataSourceImgRepository(%s).addImage(%s (%s)): size unknown"),
                    {debugLabel(), picture->DebugLabel(), picture->ImageLabel()}, ex);
    }
    if (!supported) {
        if (LogIsDebugLevel())
            LogDebugFmt(QStringLiteral("TDataSourceImgRepository(%s).addImage(%s (%s)): not supported"),
                        {debugLabel(), picture->DebugLabel(), picture->ImageLabel()});
        return;
    }
    if (LogIsDebugLevel())
        LogDebugFmt(QStringLiteral("TDataSourceImgRepository(%s).addImage(%s (%s)): ok"),
                    {debugLabel(), picture->DebugLabel(), picture->ImageLabel()});
    {
        std::lock_guard g(fSect);
        // Tested again because the lock was released while the size was read. After RemovedEnd()
        // nothing may enter the emptied lists; the picture is then freed on return.
        if (fImagesDico.contains(id) || fRemovedEnded)
            return;
        // The plain pointer is taken first, as picture is empty once it has been moved into
        // fImagesOwned.
        TOrderImageBase* p = picture.get();
        fImages.push_back(p);
        fImagesOffered.insert(p);
        fImagesOwned.emplace(p, std::move(picture));
        fImagesDico.insert(id, p);
    }
    // Called without the lock, and only once the picture is in all the lists, so a feed that
    // starts now can find it.
    fParent->onImagesAdded();
}

// Moves ownership out of the repository, or back into it when back is true. The caller must let go
// of its own pointer when giving a picture back, or it would be deleted twice. For false nothing
// changes hands; this is also the answer for every picture once RemovedEnd() has cleared the
// offered set.
bool TDataSourceImgRepository::setImageOwnedByRepository(TOrderImageBase* picture, bool back)
{
    std::lock_guard g(fSect);
    if (!picture || !fImagesOffered.contains(picture))
        return false;
    if (back) {
        // Giving a picture back twice must not build a second unique_ptr, because the rejected one
        // would delete the picture.
        if (!fImagesOwned.count(picture))
            fImagesOwned.emplace(picture, std::unique_ptr<TOrderImageBase>(picture));
    } else if (auto it = fImagesOwned.find(picture); it != fImagesOwned.end()) {
        // Released before the erase so that the object survives for its new owner.
        it->second.release();
        fImagesOwned.erase(it);
    }
    return true;
}

void TDataSourceImgRepository::RemovedStart()
{
    std::shared_ptr<IThreadTask> task;
    {
        std::lock_guard g(fSect);
        fRemoved = true;
        // Copied out so that CancelAsk() runs without the lock, which the browse itself needs to
        // get on. With fRemoved set, BrowseStart() refuses any new browse.
        task = fBrowseTask;
    }
    if (task)
        task->CancelAsk(ttwm_nowait);
}

void TDataSourceImgRepository::RemovedEnd()
{
    {
        std::lock_guard g(fSect);
        // Meant to be called once for each repository; a second call raises.
        if (fRemovedEnded)
            throw Exception(QStringLiteral("TDataSourceImgRepository.RemovedEnd: unexpected call"));
        fRemovedEnded = true;
        // The pictures live on until the repository goes: lists may still
        // show them until their reset.
        for (auto& [p, owned] : fImagesOwned)
            fImagesToDestroy.push_back(std::move(owned));
        // Only empty pointers are left here after the move; the pictures themselves now wait in
        // fImagesToDestroy for the destructor.
        fImagesOwned.clear();
        fImages.clear();
        fImagesOffered.clear();
        fImagesDico.clear();
    }
    try {
        // Comes after the clearing, so the lists start over from the first picture without those
        // of this medium.
        fParent->resetAllControlsToFeed();
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TDataSourceImgRepository.RemovedEnd"), ex);
    }
    LogDebugFmt(QStringLiteral("TWorkflowDataSource.TDataSourceImgRepository(%s).RemovedEnd"), {debugLabel()});
}
