/*
 * Carries one picture at one size and mode from the first request to the notification of those who
 * wait for it. A request finds the bitmap loaded, builds it on the spot, or queues a task and puts
 * the caller's notif on the waiting list. The build runs outside the cache lock and takes it again
 * to store the result, swap out the waiting list and report the new byte weight to the cache.
 * Detaching cancels the task and takes the weight back out, after which a build still under way
 * ends with ECancel.
 */
#include "order/bitmapcache/order_bitmap_cache_item.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "order/images/embedded_thumbnail.h"
#include "platform/graphics/bitmap.h"

#include <algorithm>

namespace {

using TLock = std::unique_lock<TOrderBitmapCacheLock>;

// A waiting list holds notifs that are not components without owning them:
// their owner keeps them alive while they wait.
std::shared_ptr<IOrderBitmapNotif> unowned(IOrderBitmapNotif* notif)
{
    // The aliasing constructor with an empty owner gives a pointer with no reference count, so
    // dropping it deletes nothing.
    return std::shared_ptr<IOrderBitmapNotif>(std::shared_ptr<void>(), notif);
}

bool runsOnQueue(TThreadTaskQueueBase* queue)
{
    auto* q = dynamic_cast<TThreadTaskQueueWithoutThread*>(queue);
    return q && q->IsInQueueThread();
}

} // namespace

TOrderBitmapCacheItem::TOrderBitmapCacheItem(TOrderBitmapCache* cache, IMainFrame* main, TImageSource* src, qint32 w,
                                             qint32 h, TOrderBitmapMode mode, const TOrderBitmapCacheId& key)
    : fCache(cache), fMain(main), fImageSource(src), fBitmapWidthMax(w), fBitmapHeightMax(h), fBitmapMode(mode),
      fKey(key)
{
    TLock l(TOrderBitmapCache::Lock());
    // An entry without a bitmap still weighs sizeof(*this), so it counts against the cache's
    // budget from the start.
    byteWeightUpdate();
}

TOrderBitmapCacheItem::~TOrderBitmapCacheItem()
{
    if (fCtrlUsedCount > 0)
        LogFatalFmt(QStringLiteral("TOrderBitmapCacheItem.Destroy: fCtrlUsedCount(%d)>0"), {fCtrlUsedCount});
    if (!fListNotif.empty())
        LogDebugFmt(QStringLiteral("TOrderBitmapCacheItem.Destroy: fListNotif.Count(%d)>0"), {int(fListNotif.size())});
}

// Turns standard exceptions into a logged false, except ETaskRetry, which must reach the caller.
bool TOrderBitmapCacheItem::IsBitmapLoaded(TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif, bool bForceLoad)
{
    try {
        return IsBitmapLoadedCanRaiseEx(taskQueue, notif, bForceLoad);
    } catch (const ETaskRetry&) {
        throw;
    } catch (const std::exception& e) {
        LogDebug(QStringLiteral("TOrderBitmapCacheItem.IsBitmapLoaded"), e);
        return false;
    }
}

bool TOrderBitmapCacheItem::IsBitmapLoadedCanRaiseEx(TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif,
                                                     bool bForceLoad)
{
    TLock l(TOrderBitmapCache::Lock());
    checkDetached();
    if (loaded()) {
        // The task has served its purpose. With fLoadTask empty, a later loadTaskCancel returns at
        // once, and the notif leaves the waiting list because the caller gets its answer from the
        // return value.
        fLoadTask.reset();
        if (notif)
            NotifUnregister(notif);
        return true;
    }
    // Urgent tasks go before a build on the spot, so even with bForceLoad the call can fall
    // through to queueing and return false. Without a queue this is false and a forced load builds
    // here.
    const bool highWaiting = taskQueue && taskQueue->hasHighPriorityTasks();
    if ((bForceLoad || (taskQueue && runsOnQueue(taskQueue))) && !highWaiting) {
        // The build takes the lock itself for short steps only; keeping it here would hold up
        // every other cache user for the whole build, since the lock is re-entrant and
        // process-wide.
        l.unlock();
        LogDebug(QStringLiteral("TOrderBitmapCacheItem: recursive load start"));
        onBitmapBuild();
        l.lock();
        // onBitmapBuild can return normally without storing a bitmap, when the picture's error was
        // handled, so the state is asked again.
        if (!loaded())
            throw ETaskRetry(QStringLiteral("TOrderBitmapCacheItem.IsBitmapLoaded: bitmap should be loaded here!"));
        LogDebug(QStringLiteral("TOrderBitmapCacheItem: recursive load success"));
        return true;
    }
    if (taskQueue) {
        // Asked by a paint: on the screen now, so before the pictures asked
        // for earlier, which may have left it since.
        if (fLoadTask && fLoadTask->IsWaitingForExec()) {
            // A waiting task is moved up rather than queued twice: first as a high-priority task,
            // and if the queue declines, to the front of the ordinary ones.
            if (!taskQueue->highPriorityTaskAdd(fLoadTask))
                taskQueue->waitingTaskToFront(fLoadTask);
        } else {
            // Captured weakly because the entry holds the task: a strong capture would close a
            // cycle. If the entry is gone when the task runs, the task does nothing.
            std::weak_ptr<TOrderBitmapCacheItem> self = weak_from_this();
            fLoadTask = taskQueue->AddCall(
                [self] {
                    if (auto item = self.lock())
                        item->onBitmapBuild();
                },
                shared_from_this(), true);
            taskQueue->waitingTaskToFront(fLoadTask);
        }
    }
    if (notif && !(taskQueue && taskQueue->hasHighPriorityTasks())) {
        if (fLoadTask)
            NotifRegister(notif);
        else
            LogDebug(QStringLiteral("TOrderBitmapCacheItem.IsBitmapLoaded: notif without task !"));
    }
    return false;
}

bool TOrderBitmapCacheItem::IsBitmapLoaded()
{
    TLock l(TOrderBitmapCache::Lock());
    return loaded();
}

bool TOrderBitmapCacheItem::IsBitmapSurfaceLoaded()
{
    TLock l(TOrderBitmapCache::Lock());
    return bool(fBitmapSurface);
}

// Converts from the other form when needed, and the entry then drops that form. Calling
// BitmapSurface() and Bitmap() in turn therefore converts each time; pointers handed out earlier
// keep their object alive.
std::shared_ptr<IOrderBitmapSurface> TOrderBitmapCacheItem::BitmapSurface()
{
    return converted(fBitmapSurface, fBitmap, [](TOrderBitmap2D& from) {
        auto surface = std::make_unique<TBitmapSurface>();
        surface->Assign(from.Data());
        return std::make_shared<TOrderBitmapSurface>(std::move(surface));
    });
}

std::shared_ptr<IOrderBitmap2D> TOrderBitmapCacheItem::Bitmap()
{
    return converted(fBitmap, fBitmapSurface, [](TOrderBitmapSurface& from) {
        auto bitmap = std::make_unique<TKZTbitmap>();
        bitmap->Assign(from.Data());
        return std::make_shared<TOrderBitmap2D>(std::move(bitmap));
    });
}

void TOrderBitmapCacheItem::NotifUnregister(IOrderBitmapNotif* notif)
{
    if (!notif)
        return;
    TLock l(TOrderBitmapCache::Lock());
    TComponent* comp = notif->NotifComponent();
    std::erase_if(fListNotif, [&](const std::shared_ptr<IOrderBitmapNotif>& n) {
        if (n.get() == notif)
            return true;
        // A component's notif is listed as its proxy, so comparing pointers would miss it; the
        // component behind the proxy is compared instead.
        auto* proxy = dynamic_cast<TOrderBitmapCacheNotifProxy*>(n.get());
        return comp && proxy && proxy->Component() == comp;
    });
}

qint64 TOrderBitmapCacheItem::BitmapByteWeight() const
{
    TLock l(TOrderBitmapCache::Lock());
    return qint64(sizeof(*this)) + (fBitmapSurface ? fBitmapSurface->BitmapByteWeight() : 0) +
           (fBitmap ? fBitmap->BitmapByteWeight() : 0);
}

// Can be called again: the weight is taken out only the first time. A false result means the load
// task was not confirmed as cancelled, yet the entry is detached all the same.
bool TOrderBitmapCacheItem::CacheDetach(bool waitMode)
{
    // Done before taking the lock: in wait mode the running task may itself need the lock to
    // finish.
    const bool cancelled = loadTaskCancel(waitMode);
    TLock l(TOrderBitmapCache::Lock());
    if (!fCacheDetached) {
        // Must come before the flag is set, since byteWeightUncount does nothing on a detached
        // entry and the weight would stay in the cache's total.
        byteWeightUncount();
        fCacheDetached = true;
    }
    return cancelled;
}

QString TOrderBitmapCacheItem::DbgInfo() const
{
    TLock l(TOrderBitmapCache::Lock());
    const long refs = weak_from_this().use_count();
    QString s = FormatText(
        QStringLiteral("%dbytes(counted: %d): asked:%ux%u/%d - %s(%d) - used count: %d, notif count: %d"),
        {BitmapByteWeight(), fBitmapByteWeightCounted, unsigned(fKey.bitmapWidthMax), unsigned(fKey.bitmapHeightMax),
         int(fKey.bitmapMode), IsUsed() ? QStringLiteral("USED") : QStringLiteral("free"), int(refs), fCtrlUsedCount,
         int(fListNotif.size())});
    if (fBitmap)
        s += QStringLiteral(" [BMP]");
    if (fBitmapSurface)
        s += QStringLiteral(" [SURF]");
    return s;
}

void TOrderBitmapCacheItem::onBitmapBuild()
{
    // Declared first and so destroyed last: buildEnd still writes to the entry on the way out,
    // when this may be the last reference.
    auto self = shared_from_this();
    {
        TLock l(TOrderBitmapCache::Lock());
        if (loaded()) {
            LogDebug(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuild: already called"));
            return;
        }
        // Thrown before buildEnd exists, so the flag of the build already running is not cleared
        // by this call.
        if (fInBitmapBuild)
            throw Exception(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuild: reentrance !"));
        fInBitmapBuild = true;
    }
    struct TBuildEnd {
        TOrderBitmapCacheItem* item;
        ~TBuildEnd()
        {
            TLock l(TOrderBitmapCache::Lock());
            item->fInBitmapBuild = false;
        }
    } buildEnd{this};

    std::unique_ptr<TBitmapSurface> surface;
    std::unique_ptr<TKZTbitmap> bitmap;
    try {
        // Inside the try block, but onBitmapBuildError declines errors of a detached entry, so the
        // ECancel goes on to the caller.
        checkDetached();
        // A ready-made thumbnail leaves the picture's own load state alone:
        // it is built beside the asked bitmap, maybe at the same time.
        if (fBitmapMode != obm_embeddedThumbnail)
            fImageSource->onBitmapLoadErrorClear(fMain);
        fImageSource->onAsyncBitmapBuild(fMain, fBitmapWidthMax, fBitmapHeightMax, fBitmapMode, surface, bitmap);
        // Checked once the picture is made but before it is stored: the result is discarded and
        // ETaskRetry passes through onBitmapBuildError to the caller.
        if (auto* q = TThreadTaskQueueWithoutThread::Current(); q && q->hasHighPriorityTasks())
            throw ETaskRetry(QStringLiteral("High priority tasks requested"));
        onBitmapBuilt(surface, bitmap, false);
    } catch (const std::exception& e) {
        // Frees whatever was partly built before the error is handled. When the handler returns
        // false, the original exception is thrown on.
        surface.reset();
        FreeAndNilSync(bitmap);
        if (!onBitmapBuildError(e))
            throw;
    }
}

// True means the error is settled and the waiting notifs have been dealt with. Cancelling,
// retrying and detaching say nothing about the picture, so they are not reported to the image
// source.
bool TOrderBitmapCacheItem::onBitmapBuildError(const std::exception& e)
{
    if (dynamic_cast<const ECancel*>(&e) || dynamic_cast<const ETaskRetry*>(&e) || detached())
        return false;
    try {
        // No ready-made thumbnail is no broken picture: the entry stays empty.
        if (fBitmapMode == obm_embeddedThumbnail) {
            LogDebug(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuildError: no thumbnail at hand"), e);
            // An empty surface rather than none: IsBitmapSurfaceLoaded then answers true for this
            // entry.
            auto none = std::make_unique<TBitmapSurface>();
            std::unique_ptr<TKZTbitmap> noBitmap;
            onBitmapBuilt(none, noBitmap, true);
            return true;
        }
        if (fImageSource->onBitmapLoadError(fMain, e)) {
            std::unique_ptr<TBitmapSurface> noSurface;
            std::unique_ptr<TKZTbitmap> noBitmap;
            // With errorHandled set, two null pointers are accepted: nothing is stored, but those
            // waiting are still called and leave the list.
            onBitmapBuilt(noSurface, noBitmap, true);
            return true;
        }
    } catch (const ECancel&) {
    } catch (const std::exception& inner) {
        // A failure while handling the first error ends in false, so onBitmapBuild throws the
        // first error on and this one is only logged.
        LogError(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuildError"), inner);
    }
    return false;
}

// Takes over one of the two pictures and leaves its pointer null. If both are given, the surface
// wins and the bitmap stays with the caller.
void TOrderBitmapCacheItem::onBitmapBuilt(std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>& bitmap,
                                          bool errorHandled)
{
    if (!errorHandled && !surface && !bitmap)
        throw Exception(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuilt: called without bitmap"));
    checkDetached();
    std::vector<std::shared_ptr<IOrderBitmapNotif>> waiting;
    {
        TLock l(TOrderBitmapCache::Lock());
        TThreadTaskQueueWithoutThread::CheckCancel();
        // Repeated under the lock, since the entry can be detached after the check above; nothing
        // may be stored or counted after that.
        checkDetached();
        if (loaded())
            throw Exception(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuilt: already called"));
        // Emptied under the lock but called after it is released, so a notif registered meanwhile
        // goes into a fresh list.
        waiting.swap(fListNotif);
        if (surface)
            fBitmapSurface = std::make_shared<TOrderBitmapSurface>(std::move(surface));
        else if (bitmap)
            fBitmap = std::make_shared<TOrderBitmap2D>(std::move(bitmap));
        byteWeightUpdate();
    }
    if (waiting.empty())
        return;
    std::shared_ptr<IOrderBitmap> self = shared_from_this();
    // The notifs and the entry are held by the call itself: it may run later.
    auto notifyAll = [waiting = std::move(waiting), self] {
        for (const auto& n : waiting) {
            // One try per notif, so that a failing one does not keep the rest from hearing of the
            // bitmap.
            try {
                n->OnOrderBitmapLoaded(self);
            } catch (const ECancel& e) {
                LogDebug(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuilt / notifs"), e);
            } catch (const std::exception& e) {
                LogError(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuilt / notifs"), e);
            }
        }
    };
    // Every notif hears of the bitmap on the main thread. A worker does not
    // wait for it: the next picture of its queue builds meanwhile.
    if (TMainThread::IsMainThread())
        notifyAll();
    else
        TMainThread::Queue(std::move(notifyAll));
}

// True only when this call removed the last waiting notif; an unknown notif gives false even if
// the list is empty. Pointers alone are compared, so a component must be passed as its proxy.
bool TOrderBitmapCacheItem::ctrlDestroyed(IOrderBitmapNotif* notif)
{
    TLock l(TOrderBitmapCache::Lock());
    const auto removed =
        std::erase_if(fListNotif, [notif](const std::shared_ptr<IOrderBitmapNotif>& n) { return n.get() == notif; });
    return removed > 0 && fListNotif.empty();
}

// Takes no lock, unlike ctrlUseDec: the caller must hold it.
void TOrderBitmapCacheItem::ctrlUseInc()
{
    fCtrlUsedCount += 1;
    fCtrlUsed = true;
}

void TOrderBitmapCacheItem::ctrlUseDec()
{
    {
        TLock l(TOrderBitmapCache::Lock());
        if (fCtrlUsedCount <= 0)
            throw Exception(QStringLiteral("TOrderBitmapCacheItem.ctrlUseDec: invalid call"));
        fCtrlUsedCount -= 1;
        // Going from 2 uses to 1 ends here. Only the step from 1 to 0 goes on to cancel the load,
        // after this block has released its lock.
        if (fCtrlUsedCount > 0)
            return;
    }
    // Nobody shows the picture any more.
    loadTaskCancel(false);
}

// Returns true when there is no task or it was cancelled. Otherwise the task is put back so that a
// later call can try again.
bool TOrderBitmapCacheItem::loadTaskCancel(bool waitMode)
{
    std::shared_ptr<IThreadTask> task;
    {
        TLock l(TOrderBitmapCache::Lock());
        if (!fLoadTask)
            return true;
        // Moved out so that CancelAsk works on a task of its own, without the lock, while other
        // threads may set fLoadTask anew.
        task = std::move(fLoadTask);
    }
    if (task->CancelAsk(waitMode ? ttwm_wait : ttwm_nowait))
        return true;
    TLock l(TOrderBitmapCache::Lock());
    // A request may have queued a new task in the meantime; putting the old one back would lose
    // it.
    if (fLoadTask)
        LogDebug(QStringLiteral("TOrderBitmapCacheItem.loadTaskCancel: task renewed"));
    else
        fLoadTask = std::move(task);
    return false;
}

bool TOrderBitmapCacheItem::detached() const
{
    TLock l(TOrderBitmapCache::Lock());
    return fCacheDetached;
}

int TOrderBitmapCacheItem::CtrlUsedCount() const
{
    TLock l(TOrderBitmapCache::Lock());
    return fCtrlUsedCount;
}

qint64 TOrderBitmapCacheItem::CountedWeight() const
{
    TLock l(TOrderBitmapCache::Lock());
    return fBitmapByteWeightCounted;
}

template <class TWant, class TOther, class TMake>
std::shared_ptr<TWant> TOrderBitmapCacheItem::converted(std::shared_ptr<TWant>& want, std::shared_ptr<TOther>& other,
                                                        TMake make)
{
    std::shared_ptr<TOther> from;
    {
        TLock l(TOrderBitmapCache::Lock());
        if (want)
            return want;
        if (!other)
            throw Exception(QStringLiteral("Bitmap not yet loaded !"));
        from = other;
    }
    std::shared_ptr<TWant> made;
    // Runs without the lock, since waiting for the main thread while holding it could deadlock if
    // that thread wants the lock. The reference in from keeps the source alive.
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] { made = make(*from); });
    // Declared before the lock guard and so destroyed after it: the replaced form is not freed
    // while this call holds the lock.
    std::shared_ptr<TOther> dropped;
    std::shared_ptr<TWant> late = made; // made meanwhile elsewhere: this one goes
    TLock l(TOrderBitmapCache::Lock());
    if (want)
        return want;
    dropped = std::move(other);
    want = std::move(made);
    // Weighed once both pointers have changed, so the cache counts one form and not the two
    // together.
    byteWeightUpdate();
    return want;
}

void TOrderBitmapCacheItem::checkDetached() const
{
    if (detached())
        throw ECancel(QStringLiteral("TOrderBitmapCacheItem: dropped from the cache"));
}

// The caller must hold the lock, as the waiting list is read and changed here without taking it.
void TOrderBitmapCacheItem::NotifRegister(IOrderBitmapNotif* notif)
{
    std::shared_ptr<IOrderBitmapNotif> ref;
    if (TComponent* comp = notif->NotifComponent())
        ref = fCache->notifProxy(comp, notif);
    else
        ref = unowned(notif);
    const bool known = std::any_of(fListNotif.begin(), fListNotif.end(),
                                   [&](const std::shared_ptr<IOrderBitmapNotif>& n) { return n.get() == ref.get(); });
    if (!known)
        fListNotif.push_back(std::move(ref));
}

// Reports a change as old and new weight: going from 300 to 1300 bytes passes (300, 1300). The
// counted value is kept so that the cache can later take out exactly what was put in; the caller
// holds the lock.
void TOrderBitmapCacheItem::byteWeightUpdate()
{
    const qint64 w = BitmapByteWeight();
    if (fCacheDetached || w == fBitmapByteWeightCounted)
        return;
    fCache->onByteWeightChanged(fBitmapByteWeightCounted, w);
    fBitmapByteWeightCounted = w;
}

void TOrderBitmapCacheItem::byteWeightUncount()
{
    if (fCacheDetached)
        return;
    fCache->onByteWeightChanged(fBitmapByteWeightCounted, 0);
    fBitmapByteWeightCounted = 0;
}
