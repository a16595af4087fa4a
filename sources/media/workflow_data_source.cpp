/*
 * Keeps one repository of pictures for each medium or folder found under the media root, and feeds
 * those pictures to the registered screen lists. Device scans mark, add and drop repositories; a
 * single feed task then walks the registered lists in turn and hands each its next picture. The
 * repository list, the target list, the feed flags, the counters and the camera print order are
 * shared between threads under fSect, which is released before queues are started or waited for.
 * Separate task queues carry browsing, decoding, thumbnails, feeding and copying, and a small
 * adapter at the end opens part of this to the product workflows.
 */
#include "sources/media/workflow_data_source.h"

#include "catalog/dpof/auto_print_mrk.h"
#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"
#include "foundation/tools/file_tools.h"
#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/workflow/print_workflow_data.h"
#include "order/images/order_image.h"
#include "order/main_frame.h"
#include "order/products/print_product.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kPreviewSeriesStart = 100000;
// Added to the niceness of the repository queue's thread.
constexpr int kBrowseNiceness = 10;
constexpr int kNicenessMax = 19;

}

// Creates the queues that the other methods post to. The niceness call is the first one put on the
// repository queue, so it is there before any browse step, and it runs on that queue's own thread,
// the one whose priority it has to change.
TWorkflowDataSource::TWorkflowDataSource(IMainFrame* main) : TWorkflowData(main)
{
    QCoreApplication* app = QCoreApplication::instance();
    fRepositoryTaskQueue =
        TThreadTaskQueue::Create<TThreadTaskQueue>(app, main, QStringLiteral("TWorkflowDataSource RepositoryTaskQueue"));
    // A browse reads every file of a medium while a customer waits for the
    // thumbnails of the screen: its thread gives way to the bitmap decoding.
    fRepositoryTaskQueue->AddCall([] {
        // getpriority can return -1 as a valid niceness, so a failure shows only in errno, which
        // must be cleared first. With a current value of 0 the thread goes to 10; with 12 the sum
        // of 22 is capped at 19.
        errno = 0;
        const int now = ::getpriority(PRIO_PROCESS, ::gettid());
        if (errno == 0)
            ::setpriority(PRIO_PROCESS, ::gettid(), std::min(now + kBrowseNiceness, kNicenessMax));
    });
    fBitmapTaskQueue = TThreadTaskQueue::Create<TThreadTaskQueueWkSource>(
        this, app, main, QStringLiteral("TWorkflowDataSource BitmapTaskQueue"));
    // Starts at 1 because fBitmapTaskQueue is already the first decoding queue. With
    // DecodingThreads() at 3, two more queues are made here; with 1, none.
    for (int i = 1; i < DecodingThreads(); ++i)
        fDecodingTaskQueues.push_back(TThreadTaskQueue::Create<TThreadTaskQueueWkSource>(
            this, app, main, QStringLiteral("TWorkflowDataSource BitmapTaskQueue %1").arg(i)));
    fThumbnailTaskQueue = TThreadTaskQueue::Create<TThreadTaskQueueWkSource>(
        this, app, main, QStringLiteral("TWorkflowDataSource ThumbnailTaskQueue"));
    fFeedCtrlTaskQueue =
        TThreadTaskQueue::Create<TThreadTaskQueue>(app, main, QStringLiteral("TWorkflowDataSource FeedCtrlTaskQueue"));
    fImgCopyTaskQueue = TThreadTaskQueue::Create<TThreadTaskQueueImgCopy>(
        this, app, main, QStringLiteral("TWorkflowDataSource ImgCopyTaskQueue"));
}

TWorkflowDataSource::~TWorkflowDataSource()
{
    clearAutoPrintMrk();
    // The task is copied under the lock but waited for outside it: the feed callback takes fSect
    // itself, so waiting with the lock held would block both threads.
    std::shared_ptr<IThreadTask> feed;
    {
        std::lock_guard g(fSect);
        feed = fFeedTask;
    }
    if (feed) {
        try {
            feed->CancelAsk(ttwm_wait);
        } catch (const std::exception& ex) {
            LogFatal(QStringLiteral("TWorkflowDataSource.Destroy"), ex);
        }
    }
    // The queues go before the lists below, since their tasks work on the repositories and targets
    // held there.
    fImgCopyTaskQueue.reset();
    fFeedCtrlTaskQueue.reset();
    fThumbnailTaskQueue.reset();
    fDecodingTaskQueues.clear();
    fBitmapTaskQueue.reset();
    fRepositoryTaskQueue.reset();
    // The lists are swapped into locals so that their members are destroyed after the lock is
    // released. Locals die in reverse order, so the targets go before the repositories.
    std::vector<IDataSourceImgRepositoryPtr> repositories;
    std::vector<IDataSourceImgTargetRegPtr> targets;
    {
        std::lock_guard g(fSect);
        repositories.swap(fRepositoryList);
        targets.swap(fTargetList);
        fFeedTask.reset();
    }
}

// Brings the object back to its starting state while keeping the queues alive. The work is split
// into separate try blocks so that a failure in one step is logged and the later steps still run.
void TWorkflowDataSource::Reset()
{
    try {
        clearAutoPrintMrk();
        {
            std::lock_guard g(fSect);
            fGroupBy = psgb_date;
            fPhotoSourceChoice = psc_none;
        }
        fPhotoSourcePhone = psp_iphone;
        fPhotoSourcePhoneChoice = pspc_app;
        fShowFileNames = false;
        fRootFolder = nullptr;
        fRootFolderTick = 0;
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TWorkflowDataSource.Reset(1)"), ex);
    }
    // The members die once the lock is let go.
    std::vector<IDataSourceImgRepositoryPtr> repositories;
    std::vector<IDataSourceImgTargetRegPtr> targets;
    try {
        std::lock_guard g(fSect);
        // A feed task that is still running finds the target list empty at its next look and ends
        // by itself.
        repositories.swap(fRepositoryList);
        targets.swap(fTargetList);
        fTargetEnded = false;
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TWorkflowDataSource.Reset(2)"), ex);
    }
    // A thumbnail still loading reads its picture: the repositories, which
    // own the pictures, go only once no such load is left.
    try {
        if (fBitmapTaskQueue && !repositories.empty())
            pictureTaskQueuesCancelAll();
    } catch (const std::exception& ex) {
        LogFatal(QStringLiteral("TWorkflowDataSource.Reset(3)"), ex);
    }
}

// --- media

IKVfsMediaRoot* TWorkflowDataSource::mainRoot()
{
    // The root held by the main frame comes first; the one remembered from the last device scan
    // serves only when the main frame is no container or has no root yet.
    if (auto* holder = dynamic_cast<IKVfsMediaRootContainer*>(fMain))
        if (IKVfsMediaRoot* root = holder->MediaRoot())
            return root;
    return fRootFolder;
}

// Rescans the root and returns true only if the scan created at least one repository. A null root
// means "scan the known root again" and does nothing if none was ever given. For an unchanged root
// the scan is skipped while its refresh tick equals the one stored after the last scan.
bool TWorkflowDataSource::OnDevicesChangesDetected(IKVfsMediaRoot* root)
{
    try {
        bool force = false;
        if (!root) {
            if (!fRootFolder)
                return false;
            force = true;
        } else if (root != fRootFolder) {
            fRootFolder = root;
            force = true;
        }
        IKVfsMediaRoot* r = fRootFolder;
        if (!force && r->refreshTick() == fRootFolderTick)
            return false;
        LogDebug(QStringLiteral("TWorkflowDataSource.OnDevicesChangesDetected"));
        // Mark and sweep: every repository is first marked absent, the steps below mark those
        // still found, and deviceBrowseEnd removes the rest. A folder not marked in between loses
        // its repository.
        deviceBrowseStart();
        bool result = false;
        const TPhotoSourceChoice choice = photoSourceChoice();
        if (choice == psc_demo)
            result = deviceBrowseAdd(r->FolderDemo());
        else if (choice == psc_tessarine)
            result = deviceBrowseAdd(r->FolderTessarine());
        // The Bluetooth repository is made by OnBluetoothRecvFileEnd, not by a scan, so here it is
        // only marked as present if it exists. Without this, each scan would sweep it away with
        // the pictures received so far.
        if (IKVfsFolderPtr bt = r->FolderFind(QStringLiteral("bt:"))) {
            std::lock_guard g(fSect);
            for (const auto& repo : fRepositoryList) {
                auto* t = dynamic_cast<TDataSourceImgRepository*>(repo.get());
                if (t && t->Folder() == bt)
                    repo->SetPresent(true);
            }
        }
        for (auto folders = r->Folders(); folders->MoveNext();) {
            IKVfsFolderPtr f = folders->Current();
            auto* drive = dynamic_cast<IKVfsRootDrive*>(f.get());
            const bool medium = dynamic_cast<IKVfsBrowsedAsMedium*>(f.get()) != nullptr;
            // Only folders browsed as a medium and removable drives pass; a fixed drive is left
            // out.
            if (!medium && !(drive && drive->IsDriveRemoveable()))
                continue;
            if (deviceBrowseAdd(f)) {
                fMain->orderMarkAsUsed();
                result = true;
            }
        }
        deviceBrowseEnd();
        // Stored only after a complete scan: if an exception leaves the scan early, the old tick
        // stays.
        fRootFolderTick = r->refreshTick();
        // A new medium may be the one a copy was waiting for, so copies that failed on an ejected
        // medium are tried again.
        if (result)
            fImgCopyTaskQueue->ForceRetryIfAnyMediaEjectedError();
        return result;
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TWorkflowDataSource.OnDevicesChangesDetected"), ex);
        return false;
    }
}

void TWorkflowDataSource::deviceBrowseStart()
{
    std::lock_guard g(fSect);
    for (const auto& repo : fRepositoryList)
        repo->SetPresent(false);
}

// Searching and adding happen under one lock, so two callers with the same folder cannot both
// create a repository. The created flag tells the caller whether browsing still has to be started.
IDataSourceImgRepositoryPtr TWorkflowDataSource::repositoryOf(const IKVfsFolderPtr& folder, bool& created)
{
    std::lock_guard g(fSect);
    created = false;
    for (const auto& repo : fRepositoryList)
        if (repo->MatchFolder(folder))
            return repo;
    auto repo = std::make_shared<TDataSourceImgRepository>(this, folder);
    fRepositoryList.push_back(repo);
    created = true;
    return repo;
}

// A known folder is only marked present, which keeps its pictures and avoids a second browse.
// Returns true for a new repository only; a null folder, such as an absent demo folder, counts as
// nothing added.
bool TWorkflowDataSource::deviceBrowseAdd(const IKVfsFolderPtr& folder)
{
    if (!folder)
        return false;
    bool created = false;
    IDataSourceImgRepositoryPtr repo = repositoryOf(folder, created);
    repo->SetPresent(true);
    if (created) {
        repo->BrowseStart();
        LogDebugFmt(QStringLiteral("TWorkflowDataSource.deviceBrowseAdd(%s)"), {folder->folderId()});
    }
    return created;
}

void TWorkflowDataSource::deviceBrowseEnd()
{
    std::vector<IDataSourceImgRepositoryPtr> gone;
    {
        std::lock_guard g(fSect);
        // A stable partition keeps the order of the remaining repositories. That matters because
        // imageLoaded turns a running index into a picture by walking this list in order.
        auto keep = std::stable_partition(fRepositoryList.begin(), fRepositoryList.end(),
                                          [](const IDataSourceImgRepositoryPtr& r) { return r->GetPresent(); });
        gone.assign(keep, fRepositoryList.end());
        fRepositoryList.erase(keep, fRepositoryList.end());
    }
    for (const auto& repo : gone) {
        LogDebugFmt(QStringLiteral("TWorkflowDataSource.repositoryToRemove(%s)"), {repo->debugLabel()});
        // Removal has two steps: RemovedStart at once on this thread, RemovedEnd later on the
        // repository queue. The lambda holds a shared pointer, so the repository lives at least
        // until the second step has run.
        repo->RemovedStart();
        // After any browse step already queued there.
        fRepositoryTaskQueue->AddCall([repo] { repo->RemovedEnd(); });
    }
}

// Adds one received file to the Bluetooth repository. Files whose extension is not in the
// supported image list are ignored, as are files the Bluetooth folder cannot find.
void TWorkflowDataSource::OnBluetoothRecvFileEnd(const QString& fileName)
{
    try {
        if (!TFileTools::MatchExt(fileName, fMain->imageSupportedOnlyExtList()))
            return;
        IKVfsMediaRoot* root = fRootFolder ? fRootFolder : mainRoot();
        IKVfsFolderPtr bt = root ? root->FolderFind(QStringLiteral("bt:")) : nullptr;
        if (!bt)
            return;
        TOrderImagePtr picture = bt->ImageFind(fileName, QString(), QString());
        if (!picture)
            return;
        std::shared_ptr<TDataSourceImgRepository> repo;
        {
            std::lock_guard g(fSect);
            for (const auto& r : fRepositoryList) {
                auto t = std::dynamic_pointer_cast<TDataSourceImgRepository>(r);
                if (t && t->Folder() == bt)
                    repo = t;
            }
            // The first received file creates the repository. BrowseStart is not called on it, so
            // pictures come in one by one through addImage rather than from a browse of the
            // folder.
            if (!repo) {
                repo = std::make_shared<TDataSourceImgRepository>(this, bt);
                fRepositoryList.push_back(repo);
            }
        }
        repo->SetPresent(true);
        repo->addImage(std::move(picture));
        fMain->orderMarkAsUsed();
    } catch (const std::exception& ex) {
        LogError(QStringLiteral("TWorkflowDataSource.OnBluetoothRecvFileEnd"), ex);
    }
}

// Asks the media root and not the repository list, so it can be true for a drive that has no
// repository yet. A failed refresh is logged and the folders already known are still checked.
bool TWorkflowDataSource::HasDevicesDetected()
{
    IKVfsMediaRoot* root = mainRoot();
    if (!root)
        return false;
    // The drives are polled only while a screen watches them: a stick left in
    // since the station started, or put in on a screen that does not watch,
    // would never be listed. The root is polled on the main thread only.
    if (TMainThread::IsMainThread()) {
        try {
            root->refreshNow();
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TWorkflowDataSource.HasDevicesDetected"), e);
        }
    }
    for (auto folders = root->Folders(); folders->MoveNext();) {
        IKVfsFolderPtr f = folders->Current();
        auto* drive = dynamic_cast<IKVfsRootDrive*>(f.get());
        if (drive && drive->IsDriveRemoveable())
            return true;
    }
    return false;
}

bool TWorkflowDataSource::HasDevicesDetectedWithImages()
{
    std::lock_guard g(fSect);
    return std::any_of(fRepositoryList.begin(), fRepositoryList.end(),
                       [](const IDataSourceImgRepositoryPtr& r) { return r->GetImageCount() > 0; });
}

// Returns a copy of the list, so the caller can walk it without the lock, and its shared pointers
// keep the repositories alive even if a scan removes them meanwhile.
std::vector<IDataSourceImgRepositoryPtr> TWorkflowDataSource::Repositories()
{
    std::lock_guard g(fSect);
    return fRepositoryList;
}

// --- pictures across repositories

int TWorkflowDataSource::imageCountLocked()
{
    // Takes no lock itself: the caller must hold fSect.
    int n = 0;
    for (const auto& repo : fRepositoryList)
        n += repo->GetImageCount();
    return n;
}

// Treats all repositories as one long list. With 3 and 5 pictures, index 4 skips the first
// repository (4 - 3 = 1) and gives picture 1 of the second, and index becomes 5 for the next call.
// Past the end it returns null, clears repository and leaves index as it was.
TOrderImageBase* TWorkflowDataSource::imageLoaded(int& index, IDataSourceImgRepositoryPtr& repository)
{
    std::lock_guard g(fSect);
    int rest = index;
    for (const auto& repo : fRepositoryList) {
        const int n = repo->GetImageCount();
        if (rest < n) {
            repository = repo;
            ++index;
            return repo->GetImage(rest);
        }
        rest -= n;
    }
    repository.reset();
    return nullptr;
}

// Steps through the loaded pictures until they run out, then moves index to kPreviewSeriesStart.
// From there on a caller that keeps its index gets null at once, without another walk through the
// repositories.
TOrderImageBase* TWorkflowDataSource::imageToUseForPreview(int& index, IDataSourceImgRepositoryPtr& repository)
{
    if (index >= kPreviewSeriesStart) {
        repository.reset();
        return nullptr;
    }
    TOrderImageBase* p = imageLoaded(index, repository);
    if (!p)
        index = kPreviewSeriesStart;
    return p;
}

// Offers the picture to the repositories in list order and returns the first that accepts it, or
// null if none does. The result decides who owns the picture, so callers holding a unique_ptr must
// release it only on a non-null result.
IDataSourceImgRepositoryPtr TWorkflowDataSource::setImageOwnedByRepository(TOrderImageBase* picture, bool back)
{
    std::lock_guard g(fSect);
    for (const auto& repo : fRepositoryList)
        if (repo->setImageOwnedByRepository(picture, back))
            return repo;
    return nullptr;
}

void TWorkflowDataSource::imageOwnershipRecup(std::vector<std::unique_ptr<TOrderImageBase>> pictures)
{
    for (auto& p : pictures) {
        if (p && setImageOwnedByRepository(p.get(), true))
            p.release();
        // What no repository takes is freed with the list.
    }
}

// --- fed lists

void TWorkflowDataSource::registerControlToFeed(const IDataSourceImgTargetPtr& list)
{
    {
        // A list may be registered only once; a second registration throws before anything
        // changes. The feed is started after the lock is released.
        std::lock_guard g(fSect);
        for (const auto& reg : fTargetList)
            if (reg->GetTarget() == list)
                throw Exception(QStringLiteral("TWorkflowDataSource.registerControlToFeed: control already registered"));
        fTargetList.push_back(std::make_shared<TDataSourceImgTargetReg>(this, list));
    }
    startControlToFeed();
}

// An unknown list is ignored. The local shared pointer keeps the registration alive after the
// erase, so that EndOfUse can still be called on it.
void TWorkflowDataSource::unregisterControlToFeed(const IDataSourceImgTargetPtr& list)
{
    std::lock_guard g(fSect);
    auto it = std::find_if(fTargetList.begin(), fTargetList.end(),
                           [&](const IDataSourceImgTargetRegPtr& r) { return r->GetTarget() == list; });
    if (it == fTargetList.end())
        return;
    IDataSourceImgTargetRegPtr reg = *it;
    fTargetList.erase(it);
    reg->EndOfUse();
}

TPhotoSourceGroupBy TWorkflowDataSource::ImageGroupBy()
{
    std::lock_guard g(fSect);
    return fGroupBy;
}

// An unchanged value returns early, because a change resets every registered list and feeds it
// from scratch.
void TWorkflowDataSource::SetImageGroupBy(TPhotoSourceGroupBy value)
{
    {
        std::lock_guard g(fSect);
        if (fGroupBy == value)
            return;
        fGroupBy = value;
    }
    resetAllControlsToFeed();
}

void TWorkflowDataSource::resetAllControlsToFeed()
{
    {
        std::lock_guard g(fSect);
        for (const auto& reg : fTargetList)
            reg->resetControlToFeed();
    }
    startControlToFeed();
}

// Wakes the feed only if some list was seen at its end since the last restart; otherwise no list
// has to be reopened. Clearing fTargetEnded here makes a burst of new pictures cause one restart,
// until a list reaches its end again.
void TWorkflowDataSource::onImagesAdded()
{
    {
        std::lock_guard g(fSect);
        if (!fTargetEnded)
            return;
        fTargetEnded = false;
        for (const auto& reg : fTargetList)
            reg->restartControlToFeed();
    }
    startControlToFeed();
}

// Keeps at most one feed in work: it either asks the current one for another pass through
// fFeedAgain or queues a new task. Must be called after changing the target list or resetting its
// members.
void TWorkflowDataSource::startControlToFeed()
{
    {
        std::lock_guard g(fSect);
        // A feed that has not yet decided to stop sees the change in a new
        // pass; the flag keeps a change that came after its last look.
        if (fFeedRunning && (!fFeedTask || fFeedTask->IsWaitingForExec())) {
            fFeedAgain = true;
            return;
        }
        fFeedRunning = true;
        fFeedAgain = false;
        fFeedTask.reset();
    }
    std::shared_ptr<IThreadTask> task;
    try {
        task = fFeedCtrlTaskQueue->AddCall([this] { controlToFeedTaskCb(); });
    } catch (...) {
        // Without this, a failed AddCall would leave fFeedRunning set with no task behind it, and
        // later calls would only set fFeedAgain.
        std::lock_guard g(fSect);
        fFeedRunning = false;
        throw;
    }
    // The task may already have finished before this point. It is stored only while the feed still
    // counts as running, so no handle of a finished feed is kept.
    std::lock_guard g(fSect);
    if (fFeedRunning && !fFeedTask)
        fFeedTask = std::move(task);
}

// Feeds the lists round robin, one picture per list and pass, so that a long list does not hold up
// the others. It ends after a full pass in which no list wanted a picture and no new request came
// in.
void TWorkflowDataSource::controlToFeedTaskCb()
{
    // Clears fFeedRunning when the callback is left by an exception such as a cancel. On the
    // normal end the flag is cleared under the same lock as the decision to stop, and stopped then
    // keeps this destructor from clearing a flag that a new feed may have set since.
    struct Stop {
        TWorkflowDataSource* owner;
        bool stopped = false;
        ~Stop()
        {
            if (stopped)
                return;
            std::lock_guard g(owner->fSect);
            owner->fFeedRunning = false;
        }
    } stop{this};
    TThreadTaskQueueWithoutThread::CheckCancel();
    size_t position = 0;
    bool fed = false;
    for (;;) {
        IDataSourceImgTargetRegPtr reg;
        {
            std::lock_guard g(fSect);
            // End of a pass. With two lists, position is 2 here: if either was fed, or fFeedAgain
            // was set, a new pass starts at 0; if both were at their end, the task stops.
            if (position >= fTargetList.size()) {
                if (fTargetList.empty() || (!fed && !fFeedAgain)) {
                    fFeedRunning = false;
                    stop.stopped = true;
                    return;
                }
                position = 0;
                fed = false;
                fFeedAgain = false;
            }
            reg = fTargetList[position++];
        }
        TThreadTaskQueueWithoutThread::CheckCancel();
        try {
            if (reg->IsImageFeedEnd()) {
                std::lock_guard g(fSect);
                fTargetEnded = true;
                continue;
            }
            // Set before the picture is looked up, so a list that receives null still causes
            // another pass, in which it can report its end.
            fed = true;
            int index = reg->ImageFeedNextIndex();
            IDataSourceImgRepositoryPtr repo;
            TOrderImageBase* picture = imageLoaded(index, repo);
            reg->ImageFeed(repo, picture);
        } catch (const ECancel&) {
            // A cancel must leave the loop; caught by the handler below it would be logged as an
            // error and the feed would go on.
            throw;
        } catch (const std::exception& ex) {
            LogError(QStringLiteral("TWorkflowDataSource.controlToFeedTaskCb"), ex);
        }
    }
}

// --- counters

void TWorkflowDataSource::raiseLater(TMainObservedEvent event)
{
    // The pointer is copied to a local so that the queued lambda holds the main frame and not this
    // object, which may be gone when the event is raised.
    IMainFrame* main = fMain;
    main->GuiQueueAddCall([main, event] { main->EventObservedRaise(event, nullptr); }, false, {});
}

bool TWorkflowDataSource::ImagesLoading()
{
    std::lock_guard g(fSect);
    return fImagesLoadingCount > 0;
}

bool TWorkflowDataSource::ImagesWorking()
{
    std::lock_guard g(fSect);
    return fImagesWorkingCount > 0;
}

// Only the change from 0 to 1 raises the event, as only the change back to 0 does in
// onImagesLoadingDec. Counts of 1, 2, 1, 0 thus give two events, one at each end. Each Inc needs
// its own Dec, and one Dec too many throws.
void TWorkflowDataSource::onImagesLoadingInc()
{
    bool first;
    {
        std::lock_guard g(fSect);
        first = ++fImagesLoadingCount == 1;
    }
    if (first)
        raiseLater(kMoeImagesLoading);
}

void TWorkflowDataSource::onImagesLoadingDec()
{
    bool last;
    {
        std::lock_guard g(fSect);
        if (fImagesLoadingCount <= 0)
            throw Exception(QStringLiteral("TWorkflowDataSource.onImagesLoadingDec: unexpected call"));
        last = --fImagesLoadingCount == 0;
    }
    if (last)
        raiseLater(kMoeImagesLoading);
}

void TWorkflowDataSource::onImagesWorkingInc()
{
    bool first;
    {
        std::lock_guard g(fSect);
        first = ++fImagesWorkingCount == 1;
    }
    if (first)
        raiseLater(kMoeImagesWorking);
}

void TWorkflowDataSource::onImagesWorkingDec()
{
    bool last;
    {
        std::lock_guard g(fSect);
        if (fImagesWorkingCount <= 0)
            throw Exception(QStringLiteral("TWorkflowDataSource.onImagesWorkingDec: unexpected call"));
        last = --fImagesWorkingCount == 0;
    }
    if (last)
        raiseLater(kMoeImagesWorking);
}

// --- camera print orders

std::shared_ptr<IAutoPrintMrk> TWorkflowDataSource::AutoPrintMrk()
{
    std::lock_guard g(fSect);
    return fAutoPrintMrk;
}

void TWorkflowDataSource::onAutoPrintMrkLoaded(const std::shared_ptr<IAutoPrintMrk>& order,
                                               const IDataSourceImgRepositoryPtr& repository)
{
    {
        std::lock_guard g(fSect);
        // The first medium offering an order wins.
        if (fAutoPrintMrk || !order)
            return;
        fAutoPrintMrk = order;
        // A weak reference: the order does not keep a removed medium alive, and the callback locks
        // it again before use.
        fAutoPrintRepository = repository;
    }
    LogDebugFmt(QStringLiteral("TWorkflowDataSource.onAutoPrintMrkLoaded(%s)"), {order->FileName()});
    onAutoPrintMrkToLoadCheck();
}

// Gives a waiting order another chance when the print product changes. Nothing is queued if there
// is no order or it has been used.
void TWorkflowDataSource::updateCurrentPrintProduct()
{
    {
        std::lock_guard g(fSect);
        if (!fAutoPrintMrk || fAutoPrintMrk->GetUsed())
            return;
    }
    onAutoPrintMrkToLoadCheck();
}

// Replaces any check still queued by a new one on the GUI queue. Cancelling is done without
// waiting and outside the lock.
void TWorkflowDataSource::onAutoPrintMrkToLoadCheck()
{
    std::shared_ptr<IThreadTask> previous;
    {
        std::lock_guard g(fSect);
        previous = std::exchange(fAutoPrintTask, nullptr);
    }
    if (previous)
        previous->CancelAsk(ttwm_nowait);
    std::shared_ptr<IThreadTask> task = fMain->GuiQueueAddCall([this] { onAutoPrintMrkToLoadCheckCb(); }, true, {});
    bool keep;
    {
        std::lock_guard g(fSect);
        // Another call may have stored its own task while this one was being queued. That one is
        // kept and this one cancelled.
        keep = !fAutoPrintTask;
        if (keep)
            fAutoPrintTask = task;
    }
    if (!keep && task)
        task->CancelAsk(ttwm_nowait);
}

// Applies the order only if it is still there and unused, a print product is current and its scan
// is not paused. In the other cases it just logs and returns, leaving the order for a later
// updateCurrentPrintProduct.
void TWorkflowDataSource::onAutoPrintMrkToLoadCheckCb()
{
    std::shared_ptr<IAutoPrintMrk> order;
    IDataSourceImgRepositoryPtr repository;
    {
        std::lock_guard g(fSect);
        order = fAutoPrintMrk;
        repository = fAutoPrintRepository.lock();
    }
    const QString prefix = QStringLiteral("TWorkflowDataSource.onAutoPrintMrkToLoadCheckCb: ");
    if (!order) {
        LogDebug(prefix + QStringLiteral("ignored: no more mrk"));
        return;
    }
    if (order->GetUsed()) {
        LogDebug(prefix + QStringLiteral("ignored: mrk already used"));
        return;
    }
    auto printData = TCtrlScreenBase::WorkflowDataIfExists<TWorkflowDataProductPrint>(fMain);
    TTirageProduct* product = printData ? printData->currentPrintProduct() : nullptr;
    if (!product) {
        LogDebug(prefix + QStringLiteral("ignored: not yet print product"));
        return;
    }
    if (printData->currentPrintProductMrkPaused()) {
        LogDebug(prefix + QStringLiteral("ignored: print product but mrk scan paused"));
        return;
    }
    autoPrintMrkApply(*order, repository, *product);
}

// Puts each job's picture and quantity into the product. Jobs are independent: one whose file is
// missing or refused is logged and skipped, and the rest go on.
void TWorkflowDataSource::autoPrintMrkApply(IAutoPrintMrk& order, const IDataSourceImgRepositoryPtr& repository,
                                            TTirageProduct& product)
{
    const QString prefix = QStringLiteral("TWorkflowDataSource.onAutoPrintMrkToLoadCheckCb: ");
    const QString label = product.ProductLabel();
    LogDebugFmt(prefix + QStringLiteral("mrk %s loaded into %s: START"), {order.FileName(), label});
    // Only the medium the order came from: a job never reaches a picture of
    // another medium, even one with the same path.
    auto medium = std::dynamic_pointer_cast<TDataSourceImgRepository>(repository);
    const auto& jobs = order.Jobs();
    for (int i = 0; i < jobs.Count(); ++i) {
        const TAutoPrintMrkJob* job = jobs[i];
        TOrderImageBase* found = nullptr;
        std::unique_ptr<TOrderImageBase> taken = medium ? medium->TakeImageById(job->AbsPath(), found) : nullptr;
        if (!found) {
            LogDebugFmt(prefix + QStringLiteral("file %s (qty=%d): not found -> ignored"),
                        {job->AbsPath(), job->Qty()});
            continue;
        }
        // What the order did not take goes back to the medium (or is freed
        // with `taken` when the medium went meanwhile).
        struct TGiveBack {
            std::unique_ptr<TOrderImageBase>& taken;
            const std::shared_ptr<TDataSourceImgRepository>& medium;
            ~TGiveBack()
            {
                if (taken && medium->setImageOwnedByRepository(taken.get(), true))
                    taken.release();
            }
        } giveBack{taken, medium};
        // Three results are possible: null means the picture was refused, found itself means the
        // product now owns it, and another pointer means the product uses a different object. In
        // the first and last cases giveBack returns the picture to its medium.
        TOrderImageBase* used = product.ImageUsedSet(found, job->Qty());
        if (!used) {
            LogDebugFmt(prefix + QStringLiteral("file %s (qty=%d): invalid -> ignored"), {job->AbsPath(), job->Qty()});
            continue;
        }
        // Must happen before giveBack runs at the end of this pass, or a picture the product owns
        // would also be handed to the medium.
        if (used == found)
            taken.release();
        LogDebugFmt(prefix + QStringLiteral("file %s (qty=%d): Ok"), {job->AbsPath(), job->Qty()});
    }
    LogDebugFmt(prefix + QStringLiteral("mrk %s loaded into %s: END"), {order.FileName(), label});
    // Set even when some jobs were skipped, so that a later product change does not apply the same
    // order twice.
    order.SetUsed(true);
    resetAllControlsToFeed();
    fMain->orderChanged();
}

// Forgets the order and cancels its queued check without waiting. Once the order is cleared,
// onAutoPrintMrkLoaded accepts a new one.
void TWorkflowDataSource::clearAutoPrintMrk()
{
    std::shared_ptr<IThreadTask> task;
    {
        std::lock_guard g(fSect);
        fAutoPrintMrk.reset();
        fAutoPrintRepository.reset();
        task = std::exchange(fAutoPrintTask, nullptr);
    }
    if (task)
        task->CancelAsk(ttwm_nowait);
}

// --- properties

TPhotoSourceChoice TWorkflowDataSource::photoSourceChoice()
{
    std::lock_guard g(fSect);
    return fPhotoSourceChoice;
}

// The null root forces a rescan, which adds the demo or tessarine folder for the new choice and
// drops the repository of the one no longer chosen.
void TWorkflowDataSource::SetphotoSourceChoice(TPhotoSourceChoice value)
{
    {
        std::lock_guard g(fSect);
        fPhotoSourceChoice = value;
    }
    OnDevicesChangesDetected(nullptr);
}

// One queue answers for all, since SetqueuesPaused switches the picture queues and the feed queue
// together. The repository and copy queues are not paused by it.
bool TWorkflowDataSource::queuesPaused() { return fBitmapTaskQueue->QueuePaused(); }

void TWorkflowDataSource::SetqueuesPaused(bool value)
{
    for (TThreadTaskQueueWkSource* q : pictureTaskQueues())
        q->SetQueuePaused(value);
    fFeedCtrlTaskQueue->SetQueuePaused(value);
}

int TWorkflowDataSource::DecodingThreads()
{
    static const int threads = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        // Leaves one core free and stays between 1 and 3: 1 or 2 cores give 1 thread, 3 give 2,
        // and 4 or more give 3. If the affinity cannot be read, one core is assumed. The result is
        // computed once per process.
        const int cores = ::sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
        return std::clamp(cores - 1, 1, 3);
    }();
    return threads;
}

// Spreads work by index over the bitmap queue and the extra ones. With two extra queues, index 5
// gives 5 % 3 = 2, the second extra queue; index 3 comes back to the bitmap queue.
TThreadTaskQueueWkSource& TWorkflowDataSource::decodingTaskQueue(int index)
{
    const size_t i = size_t(index) % (fDecodingTaskQueues.size() + 1);
    return i == 0 ? *fBitmapTaskQueue : *fDecodingTaskQueues[i - 1];
}

std::vector<TThreadTaskQueueWkSource*> TWorkflowDataSource::pictureTaskQueues()
{
    std::vector<TThreadTaskQueueWkSource*> all;
    if (fBitmapTaskQueue)
        all.push_back(fBitmapTaskQueue.get());
    for (const auto& q : fDecodingTaskQueues)
        all.push_back(q.get());
    if (fThumbnailTaskQueue)
        all.push_back(fThumbnailTaskQueue.get());
    return all;
}

void TWorkflowDataSource::pictureTaskQueuesCancelAll()
{
    for (TThreadTaskQueueWkSource* q : pictureTaskQueues())
        q->CancelAll();
}

namespace {
// The product workflows reach this data through the order model's seam.
class TPictureSourceForWorkflows : public IWorkflowPictureSource
{
public:
    // Registers itself on construction, so the single static object below is enough to connect the
    // workflows; no other code here has to install it.
    TPictureSourceForWorkflows() { SetWorkflowPictureSource(this); }

    TPhotoSourceGroupBy ImageGroupBy(IMainFrame* main) override
    {
        return TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->ImageGroupBy();
    }
    // Hands the repository out as a shared_ptr<void>: the caller can keep the picture's owner
    // alive without knowing its type.
    TOrderImageBase* imageToUseForPreview(IMainFrame* main, int& index, std::shared_ptr<void>& repository) override
    {
        IDataSourceImgRepositoryPtr repo;
        TOrderImageBase* img = TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->imageToUseForPreview(index, repo);
        repository = repo;
        return img;
    }
    void updateCurrentPrintProduct(IMainFrame* main) override
    {
        TCtrlScreenBase::WorkflowData<TWorkflowDataSource>(main)->updateCurrentPrintProduct();
    }
};

TPictureSourceForWorkflows gPictureSourceForWorkflows;
} // namespace
