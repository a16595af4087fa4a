#include "order/bitmapcache/order_bitmap_cache.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "order/main_frame.h"
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace {

using TLock = std::unique_lock<std::recursive_mutex>;

QString demangledClassName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// A waiting list holds notifs that are not components without owning them:
// their owner keeps them alive while they wait.
std::shared_ptr<IOrderBitmapNotif> unowned(IOrderBitmapNotif* notif)
{
    return std::shared_ptr<IOrderBitmapNotif>(std::shared_ptr<void>(), notif);
}

bool runsOnQueue(TThreadTaskQueueBase* queue)
{
    auto* q = dynamic_cast<TThreadTaskQueueWithoutThread*>(queue);
    return q && q->IsInQueueThread();
}

} // namespace

// One entry. The cache holds it once (its dictionary); the recency list links
// it without a reference, so anything else that holds it keeps it in use.
class TOrderBitmapCacheItem final : public IOrderBitmap, public std::enable_shared_from_this<TOrderBitmapCacheItem>
{
public:
    TOrderBitmapCacheItem(TOrderBitmapCache* cache, IMainFrame* main, TImageSource* src, qint32 w, qint32 h,
                          TOrderBitmapMode mode, const TOrderBitmapCacheId& key)
        : fCache(cache), fMain(main), fImageSource(src), fBitmapWidthMax(w), fBitmapHeightMax(h),
          fBitmapMode(mode), fKey(key)
    {
        TLock l(TOrderBitmapCache::Lock());
        byteWeightUpdate();
    }

    ~TOrderBitmapCacheItem() override
    {
        if (fCtrlUsedCount > 0)
            LogFatalFmt(QStringLiteral("TOrderBitmapCacheItem.Destroy: fCtrlUsedCount(%d)>0"), {fCtrlUsedCount});
        if (!fListNotif.empty())
            LogDebugFmt(QStringLiteral("TOrderBitmapCacheItem.Destroy: fListNotif.Count(%d)>0"),
                        {int(fListNotif.size())});
    }

    // IOrderBitmap
    bool IsBitmapLoaded(TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif, bool bForceLoad) override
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

    bool IsBitmapLoadedCanRaiseEx(TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif,
                                  bool bForceLoad) override
    {
        TLock l(TOrderBitmapCache::Lock());
        checkDetached();
        if (loaded()) {
            fLoadTask.reset();
            if (notif)
                NotifUnregister(notif);
            return true;
        }
        const bool highWaiting = taskQueue && taskQueue->hasHighPriorityTasks();
        if ((bForceLoad || (taskQueue && runsOnQueue(taskQueue))) && !highWaiting) {
            l.unlock();
            LogDebug(QStringLiteral("TOrderBitmapCacheItem: recursive load start"));
            onBitmapBuild();
            l.lock();
            if (!loaded())
                throw ETaskRetry(QStringLiteral("TOrderBitmapCacheItem.IsBitmapLoaded: bitmap should be loaded here!"));
            LogDebug(QStringLiteral("TOrderBitmapCacheItem: recursive load success"));
            return true;
        }
        if (taskQueue) {
            if (fLoadTask && fLoadTask->IsWaitingForExec()) {
                taskQueue->highPriorityTaskAdd(fLoadTask);
            } else {
                std::weak_ptr<TOrderBitmapCacheItem> self = weak_from_this();
                fLoadTask = taskQueue->AddCall(
                    [self] {
                        if (auto item = self.lock())
                            item->onBitmapBuild();
                    },
                    shared_from_this(), true);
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

    bool IsBitmapLoaded() override
    {
        TLock l(TOrderBitmapCache::Lock());
        return loaded();
    }

    bool IsBitmapSurfaceLoaded() override
    {
        TLock l(TOrderBitmapCache::Lock());
        return bool(fBitmapSurface);
    }

    std::shared_ptr<IOrderBitmapSurface> BitmapSurface() override
    {
        return converted(fBitmapSurface, fBitmap, [](TOrderBitmap2D& from) {
            auto surface = std::make_unique<TBitmapSurface>();
            surface->Assign(from.Data());
            return std::make_shared<TOrderBitmapSurface>(std::move(surface));
        });
    }

    std::shared_ptr<IOrderBitmap2D> Bitmap() override
    {
        return converted(fBitmap, fBitmapSurface, [](TOrderBitmapSurface& from) {
            auto bitmap = std::make_unique<TKZTbitmap>();
            bitmap->Assign(from.Data());
            return std::make_shared<TOrderBitmap2D>(std::move(bitmap));
        });
    }

    void NotifUnregister(IOrderBitmapNotif* notif) override
    {
        if (!notif)
            return;
        TLock l(TOrderBitmapCache::Lock());
        TComponent* comp = notif->NotifComponent();
        std::erase_if(fListNotif, [&](const std::shared_ptr<IOrderBitmapNotif>& n) {
            if (n.get() == notif)
                return true;
            auto* proxy = dynamic_cast<TOrderBitmapCacheNotifProxy*>(n.get());
            return comp && proxy && proxy->Component() == comp;
        });
    }

    // The cache's side
    qint64 BitmapByteWeight() const
    {
        TLock l(TOrderBitmapCache::Lock());
        return qint64(sizeof(*this)) + (fBitmapSurface ? fBitmapSurface->BitmapByteWeight() : 0)
               + (fBitmap ? fBitmap->BitmapByteWeight() : 0);
    }

    // Always leaves the entry detached, so its bytes are no longer counted;
    // answers whether its pending build could be cancelled.
    bool CacheDetach(bool waitMode)
    {
        const bool cancelled = loadTaskCancel(waitMode);
        TLock l(TOrderBitmapCache::Lock());
        if (!fCacheDetached) {
            byteWeightUncount();
            fCacheDetached = true;
        }
        return cancelled;
    }

    const TOrderBitmapCacheId& CacheKey() const { return fKey; }
    // The dictionary's reference is the cache's own; any other one is a user.
    bool IsUsed() const { return weak_from_this().use_count() > 1; }
    TImageSource* ImageSource() const { return fImageSource; }

    QString DbgInfo() const
    {
        TLock l(TOrderBitmapCache::Lock());
        const long refs = weak_from_this().use_count();
        QString s = FormatText(
            QStringLiteral("%dbytes(counted: %d): asked:%ux%u/%d - %s(%d) - used count: %d, notif count: %d"),
            {BitmapByteWeight(), fBitmapByteWeightCounted, unsigned(fKey.bitmapWidthMax),
             unsigned(fKey.bitmapHeightMax), int(fKey.bitmapMode),
             IsUsed() ? QStringLiteral("USED") : QStringLiteral("free"), int(refs), fCtrlUsedCount,
             int(fListNotif.size())});
        if (fBitmap)
            s += QStringLiteral(" [BMP]");
        if (fBitmapSurface)
            s += QStringLiteral(" [SURF]");
        return s;
    }

    void onBitmapBuild()
    {
        auto self = shared_from_this();
        {
            TLock l(TOrderBitmapCache::Lock());
            if (loaded()) {
                LogDebug(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuild: already called"));
                return;
            }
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
            checkDetached();
            fImageSource->onBitmapLoadErrorClear(fMain);
            fImageSource->onAsyncBitmapBuild(fMain, fBitmapWidthMax, fBitmapHeightMax, fBitmapMode, surface, bitmap);
            if (auto* q = TThreadTaskQueueWithoutThread::Current(); q && q->hasHighPriorityTasks())
                throw ETaskRetry(QStringLiteral("High priority tasks requested"));
            onBitmapBuilt(surface, bitmap, false);
        } catch (const std::exception& e) {
            surface.reset();
            FreeAndNilSync(bitmap);
            if (!onBitmapBuildError(e))
                throw;
        }
    }

    bool onBitmapBuildError(const std::exception& e)
    {
        if (dynamic_cast<const ECancel*>(&e) || dynamic_cast<const ETaskRetry*>(&e) || detached())
            return false;
        try {
            if (fImageSource->onBitmapLoadError(fMain, e)) {
                std::unique_ptr<TBitmapSurface> noSurface;
                std::unique_ptr<TKZTbitmap> noBitmap;
                onBitmapBuilt(noSurface, noBitmap, true);
                return true;
            }
        } catch (const ECancel&) {
        } catch (const std::exception& inner) {
            LogError(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuildError"), inner);
        }
        return false;
    }

    // Takes the result (the pointers are left empty once stored).
    void onBitmapBuilt(std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>& bitmap,
                       bool errorHandled)
    {
        if (!errorHandled && !surface && !bitmap)
            throw Exception(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuilt: called without bitmap"));
        checkDetached();
        std::vector<std::shared_ptr<IOrderBitmapNotif>> waiting;
        {
            TLock l(TOrderBitmapCache::Lock());
            TThreadTaskQueueWithoutThread::CheckCancel();
            checkDetached();
            if (loaded())
                throw Exception(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuilt: already called"));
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
        auto notifyAll = [&] {
            for (const auto& n : waiting) {
                try {
                    n->OnOrderBitmapLoaded(self);
                } catch (const ECancel& e) {
                    LogDebug(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuilt / notifs"), e);
                } catch (const std::exception& e) {
                    LogError(QStringLiteral("TOrderBitmapCacheItem.onBitmapBuilt / notifs"), e);
                }
            }
        };
        // Every notif hears of the bitmap on the main thread.
        if (TMainThread::IsMainThread())
            notifyAll();
        else
            TMainThread::Synchronize(notifyAll);
    }

    // True when the entry held notif and now has nobody waiting.
    bool ctrlDestroyed(IOrderBitmapNotif* notif)
    {
        TLock l(TOrderBitmapCache::Lock());
        const auto removed = std::erase_if(
            fListNotif, [notif](const std::shared_ptr<IOrderBitmapNotif>& n) { return n.get() == notif; });
        return removed > 0 && fListNotif.empty();
    }

    void ctrlUseStart() { fCtrlUsed = false; }
    void ctrlUseUsed() { fCtrlUsed = true; }
    // True when not used in the current paint: the caller then releases the
    // use (ctrlUseDec) once the lock is let go.
    bool ctrlUseEnd() const { return !fCtrlUsed; }

    void ctrlUseInc()
    {
        TLock l(TOrderBitmapCache::Lock());
        fCtrlUsedCount += 1;
        fCtrlUsed = true;
    }

    void ctrlUseDec()
    {
        {
            TLock l(TOrderBitmapCache::Lock());
            if (fCtrlUsedCount <= 0)
                throw Exception(QStringLiteral("TOrderBitmapCacheItem.ctrlUseDec: invalid call"));
            fCtrlUsedCount -= 1;
            if (fCtrlUsedCount > 0)
                return;
        }
        // Nobody shows the picture any more.
        loadTaskCancel(false);
    }

    bool loadTaskCancel(bool waitMode)
    {
        std::shared_ptr<IThreadTask> task;
        {
            TLock l(TOrderBitmapCache::Lock());
            if (!fLoadTask)
                return true;
            task = std::move(fLoadTask);
        }
        if (task->CancelAsk(waitMode ? ttwm_wait : ttwm_nowait))
            return true;
        TLock l(TOrderBitmapCache::Lock());
        if (fLoadTask)
            LogDebug(QStringLiteral("TOrderBitmapCacheItem.loadTaskCancel: task renewed"));
        else
            fLoadTask = std::move(task);
        return false;
    }

    bool detached() const
    {
        TLock l(TOrderBitmapCache::Lock());
        return fCacheDetached;
    }

    int CtrlUsedCount() const
    {
        TLock l(TOrderBitmapCache::Lock());
        return fCtrlUsedCount;
    }

    qint64 CountedWeight() const
    {
        TLock l(TOrderBitmapCache::Lock());
        return fBitmapByteWeightCounted;
    }

    // The recency list, under the lock.
    TOrderBitmapCacheItem* fLruPrev = nullptr;
    TOrderBitmapCacheItem* fLruNext = nullptr;

private:
    // The form asked for, made from the other one on the main thread when
    // missing; the other form is let go, and freed after the lock.
    template <class TWant, class TOther, class TMake>
    std::shared_ptr<TWant> converted(std::shared_ptr<TWant>& want, std::shared_ptr<TOther>& other, TMake make)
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
        TThreadTaskQueueWithoutThread::MainThreadSynchro([&] { made = make(*from); });
        std::shared_ptr<TOther> dropped;
        std::shared_ptr<TWant> late = made; // made meanwhile elsewhere: this one goes
        TLock l(TOrderBitmapCache::Lock());
        if (want)
            return want;
        dropped = std::move(other);
        want = std::move(made);
        byteWeightUpdate();
        return want;
    }

    bool loaded() const { return fBitmapSurface || fBitmap; }

    void checkDetached() const
    {
        if (detached())
            throw ECancel(QStringLiteral("TOrderBitmapCacheItem: dropped from the cache"));
    }

    // Under the lock.
    void NotifRegister(IOrderBitmapNotif* notif)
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

    // Under the lock.
    void byteWeightUpdate()
    {
        const qint64 w = BitmapByteWeight();
        if (fCacheDetached || w == fBitmapByteWeightCounted)
            return;
        fCache->onByteWeightChanged(fBitmapByteWeightCounted, w);
        fBitmapByteWeightCounted = w;
    }

    // Under the lock.
    void byteWeightUncount()
    {
        if (fCacheDetached)
            return;
        fCache->onByteWeightChanged(fBitmapByteWeightCounted, 0);
        fBitmapByteWeightCounted = 0;
    }

    TOrderBitmapCache* fCache;
    IMainFrame* fMain;
    TImageSource* fImageSource;
    const qint32 fBitmapWidthMax;
    const qint32 fBitmapHeightMax;
    const TOrderBitmapMode fBitmapMode;
    const TOrderBitmapCacheId fKey;
    std::shared_ptr<TOrderBitmapSurface> fBitmapSurface;
    std::shared_ptr<TOrderBitmap2D> fBitmap;
    qint64 fBitmapByteWeightCounted = 0;
    std::shared_ptr<IThreadTask> fLoadTask;
    std::vector<std::shared_ptr<IOrderBitmapNotif>> fListNotif;
    bool fCacheDetached = false;
    bool fInBitmapBuild = false;
    bool fCtrlUsed = false;
    int fCtrlUsedCount = 0;
};

// ---- the cache

std::recursive_mutex& TOrderBitmapCache::Lock()
{
    static std::recursive_mutex lock;
    return lock;
}

TOrderBitmapCache::TOrderBitmapCache(IMainFrame* main) : fMain(main) {}

TOrderBitmapCache::~TOrderBitmapCache()
{
    ClearAll();
    std::unordered_map<TComponent*, TCtrlUse> left;
    {
        TLock l(Lock());
        left.swap(fCtrlUsedDico);
        fCtrlNotifLst.clear();
    }
    if (!left.empty())
        LogFatalFmt(QStringLiteral("TOrderBitmapCache.Destroy: %d controls never called BitmapCacheCtrlDestroyed"),
                    {int(left.size())});
}

void TOrderBitmapCache::lruUnlink(TOrderBitmapCacheItem* item)
{
    (item->fLruPrev ? item->fLruPrev->fLruNext : fLruFirst) = item->fLruNext;
    (item->fLruNext ? item->fLruNext->fLruPrev : fLruLast) = item->fLruPrev;
    item->fLruPrev = item->fLruNext = nullptr;
}

void TOrderBitmapCache::lruAppend(TOrderBitmapCacheItem* item)
{
    item->fLruPrev = fLruLast;
    item->fLruNext = nullptr;
    (fLruLast ? fLruLast->fLruNext : fLruFirst) = item;
    fLruLast = item;
}

std::shared_ptr<IOrderBitmap> TOrderBitmapCache::Access(TImageSource* imageSource, qint32 bitmapWidthMax,
                                                        qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode)
{
    CleanUp(false);
    TImageSource* src = imageSource->GetImageCacheRef();
    TLock l(Lock());
    const TOrderBitmapCacheId key{src, quint16(bitmapWidthMax), quint16(bitmapHeightMax), qint32(bitmapMode)};
    TItemRef item;
    if (auto it = fItems.find(key); it != fItems.end()) {
        item = it->second;
        if (item.get() != fLruLast) {
            lruUnlink(item.get());
            lruAppend(item.get());
        }
    } else {
        // Attached first: a picture of another cache raises before anything
        // is counted here.
        src->onImageCacheAttached(this);
        item = std::make_shared<TOrderBitmapCacheItem>(this, fMain, src, bitmapWidthMax, bitmapHeightMax, bitmapMode,
                                                       key);
        fItems.emplace(key, item);
        lruAppend(item.get());
    }
    // Paints are on the main thread: a worker's access meanwhile is not the
    // painting control's.
    if (fCurrentCtrl && TMainThread::IsMainThread()) {
        auto [pos, added] = fCtrlUsedDico[fCurrentCtrl].try_emplace(item.get(), item);
        if (added)
            item->ctrlUseInc();
        else
            item->ctrlUseUsed();
    }
    return item;
}

bool TOrderBitmapCache::ToCleanUp() const
{
    TLock l(Lock());
    const auto n = fItems.size();
    return n > std::size_t(kItemCountMaxFloor)
           && (n > std::size_t(fItemCountMax) || fCacheSizeActual > fCacheSizeMax);
}

void TOrderBitmapCache::CleanUp(bool force)
{
    TLock l(Lock());
    auto n = fItems.size();
    while (n > 0 && fLruFirst && (force || ToCleanUp())) {
        n -= 1;
        TOrderBitmapCacheItem* first = fLruFirst;
        lruUnlink(first);
        if (first->IsUsed()) {
            lruAppend(first);
            continue;
        }
        auto node = fItems.extract(first->CacheKey());
        TItemRef dropped = std::move(node.mapped());
        l.unlock();
        dropped->CacheDetach(false);
        dropped.reset();
        l.lock();
    }
}

void TOrderBitmapCache::memoryDebugDump() const
{
    TLock l(Lock());
    LogInfoFmt(QStringLiteral("TOrderBitmapCache.memoryDebugDump: START: cache: %.3fMB (%u, %d) -----------------"),
               {double(fCacheSizeActual) / 1048576.0, unsigned(fItems.size()), fCacheSizeActual});
    qint64 sum = 0;
    int i = 0;
    for (auto* item = fLruFirst; item; item = item->fLruNext) {
        sum += item->BitmapByteWeight();
        LogInfoFmt(QStringLiteral(" - bmp n°%d: %s"), {i++, item->DbgInfo()});
    }
    LogInfoFmt(QStringLiteral("TOrderBitmapCache.memoryDebugDump: END: calculated: %.3fMB (%u, %d) -----------------"),
               {double(sum) / 1048576.0, unsigned(fItems.size()), sum});
}

void TOrderBitmapCache::ClearAll()
{
    std::vector<TItemRef> all;
    {
        TLock l(Lock());
        all.reserve(fItems.size());
        for (auto* item = fLruFirst; item;) {
            auto* next = item->fLruNext;
            item->fLruPrev = item->fLruNext = nullptr;
            item = next;
        }
        fLruFirst = fLruLast = nullptr;
        for (auto& [key, item] : fItems)
            all.push_back(std::move(item));
        fItems.clear();
    }
    for (auto& item : all)
        item->CacheDetach(false);
}

void TOrderBitmapCache::controlStartUse(TComponent* ctrl)
{
    TLock l(Lock());
    if (fCurrentCtrl && fCurrentCtrl != ctrl)
        throw Exception(QStringLiteral("TOrderBitmapCache.controlStartUse: in use"));
    fCurrentCtrl = ctrl;
    if (auto it = fCtrlUsedDico.find(ctrl); it != fCtrlUsedDico.end())
        for (auto& [raw, item] : it->second)
            item->ctrlUseStart();
}

void TOrderBitmapCache::controlEndUse(TComponent* ctrl, bool bUseCleanEnabled)
{
    std::vector<TItemRef> released;
    {
        TLock l(Lock());
        if (fCurrentCtrl != ctrl)
            throw Exception(QStringLiteral("TOrderBitmapCache.controlEndUse: not the control in use"));
        fCurrentCtrl = nullptr;
        if (!bUseCleanEnabled)
            return;
        auto it = fCtrlUsedDico.find(ctrl);
        if (it == fCtrlUsedDico.end())
            return;
        auto& uses = it->second;
        for (auto u = uses.begin(); u != uses.end();) {
            if (u->second->ctrlUseEnd()) {
                released.push_back(std::move(u->second));
                u = uses.erase(u);
            } else {
                ++u;
            }
        }
    }
    for (auto& item : released)
        item->ctrlUseDec();
}

void TOrderBitmapCache::controlDestroyed(TComponent* ctrl)
{
    std::shared_ptr<TOrderBitmapCacheNotifProxy> proxy;
    {
        TLock l(Lock());
        if (auto it = fCtrlNotifLst.find(ctrl); it != fCtrlNotifLst.end()) {
            proxy = std::move(it->second);
            fCtrlNotifLst.erase(it);
        }
        // A control that goes during its paint must not keep every other
        // control from painting.
        if (fCurrentCtrl == ctrl)
            fCurrentCtrl = nullptr;
    }
    if (proxy) {
        proxy->onControlDestroyed();
        std::vector<TItemRef> orphans;
        {
            TLock l(Lock());
            for (auto& [key, item] : fItems)
                if (item->ctrlDestroyed(proxy.get()))
                    orphans.push_back(item);
        }
        for (auto& item : orphans)
            item->loadTaskCancel(false);
    }
    TCtrlUse uses;
    {
        TLock l(Lock());
        if (auto it = fCtrlUsedDico.find(ctrl); it != fCtrlUsedDico.end()) {
            uses = std::move(it->second);
            fCtrlUsedDico.erase(it);
        }
    }
    for (auto& [raw, item] : uses)
        item->ctrlUseDec();
}

std::vector<TOrderBitmapCache::TItemRef> TOrderBitmapCache::takeEntriesOf(TImageSource* src,
                                                                          const IOrderBitmap* exceptBmp)
{
    std::vector<TItemRef> taken;
    TLock l(Lock());
    for (auto it = fItems.begin(); it != fItems.end();) {
        TOrderBitmapCacheItem* item = it->second.get();
        if (item->ImageSource() == src && static_cast<const IOrderBitmap*>(item) != exceptBmp) {
            lruUnlink(item);
            taken.push_back(std::move(it->second));
            it = fItems.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void TOrderBitmapCache::onImageSourceDestroyed(TImageSource* src)
{
    for (auto& item : takeEntriesOf(src, nullptr))
        item->CacheDetach(true);
}

void TOrderBitmapCache::onImageSourceInvalidate(TImageSource* src, const std::shared_ptr<IOrderBitmap>& exceptBmp)
{
    for (auto& item : takeEntriesOf(src, exceptBmp.get()))
        item->CacheDetach(false);
}

void TOrderBitmapCache::onByteWeightChanged(qint64 oldWeight, qint64 newWeight)
{
    {
        TLock l(Lock());
        const qint64 total = fCacheSizeActual + newWeight - oldWeight;
        if (total < 0)
            throw Exception(QStringLiteral("TOrderBitmapCache.onByteWeightChanged: invalid cache size"));
        fCacheSizeActual = total;
    }
    if (fMain)
        fMain->OnBitmapCacheSizeChanged();
}

std::shared_ptr<IOrderBitmapNotif> TOrderBitmapCache::notifProxy(TComponent* comp, IOrderBitmapNotif* notif)
{
    auto& proxy = fCtrlNotifLst[comp];
    if (!proxy)
        proxy = std::make_shared<TOrderBitmapCacheNotifProxy>(comp, notif);
    return proxy;
}

qint64 TOrderBitmapCache::CacheSizeActual() const
{
    TLock l(Lock());
    return fCacheSizeActual;
}

qint64 TOrderBitmapCache::CacheSizeMax() const
{
    TLock l(Lock());
    return fCacheSizeMax;
}

void TOrderBitmapCache::SetCacheSizeMax(qint64 value)
{
    TLock l(Lock());
    fCacheSizeMax = std::max(value, kCacheSizeMaxFloor);
}

int TOrderBitmapCache::ItemCountActual() const
{
    TLock l(Lock());
    return int(fItems.size());
}

int TOrderBitmapCache::ItemCountMax() const
{
    TLock l(Lock());
    return fItemCountMax;
}

void TOrderBitmapCache::SetItemCountMax(int value)
{
    TLock l(Lock());
    fItemCountMax = std::max(value, kItemCountMaxFloor);
}

bool TOrderBitmapCache::Contains(const TOrderBitmapCacheId& id) const
{
    TLock l(Lock());
    return fItems.count(id) > 0;
}

int TOrderBitmapCache::ControlUseCount(TComponent* ctrl) const
{
    TLock l(Lock());
    auto it = fCtrlUsedDico.find(ctrl);
    return it == fCtrlUsedDico.end() ? 0 : int(it->second.size());
}

// ---- the proxy

TOrderBitmapCacheNotifProxy::TOrderBitmapCacheNotifProxy(TComponent* component, IOrderBitmapNotif* notif)
    : fComponent(component), fNotif(notif)
{
}

TComponent* TOrderBitmapCacheNotifProxy::Component() const
{
    TLock l(TOrderBitmapCache::Lock());
    return fComponent;
}

void TOrderBitmapCacheNotifProxy::OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp)
{
    if (!Component())
        return;
    TThreadTaskQueueWithoutThread::MainThreadSynchro([&] {
        TComponent* comp = nullptr;
        IOrderBitmapNotif* notif = nullptr;
        {
            TLock l(TOrderBitmapCache::Lock());
            comp = fComponent;
            notif = fNotif;
        }
        if (!comp)
            return;
        if (!notif || notif->NotifComponent() != comp)
            throw Exception(QStringLiteral("TOrderBitmapCacheNotifProxy.OnOrderBitmapLoaded: invalid component"));
        LogDebugFmt(QStringLiteral("TOrderBitmapCacheNotifProxy.OnOrderBitmapLoaded: comp=%s(%p)"),
                    {demangledClassName(typeid(*notif)), static_cast<const void*>(comp)});
        notif->OnOrderBitmapLoaded(bmp);
    });
}

void TOrderBitmapCacheNotifProxy::onControlDestroyed()
{
    {
        TLock l(TOrderBitmapCache::Lock());
        fComponent = nullptr;
    }
    if (!TMainThread::IsMainThread())
        LogError(QStringLiteral("TOrderBitmapCacheNotifProxy.onControlDestroyed: control destroyed by another thread "
                                "than the main thread"));
}
