/*
 * Keeps the bitmaps of pictures, one entry per picture, size and mode, and drops unused ones when
 * toCleanUp() asks for it. Access finds or makes an entry and, between controlStartUse and
 * controlEndUse on the same thread, also notes it in the painting control's use list. Index, use
 * lists and total weight are guarded by Lock(), which the proxies share. Entries leave the index
 * under that lock and are detached after it is released. A finished build reaches a control
 * through its proxy, which goes silent once the control is destroyed.
 */
#include "order/bitmapcache/order_bitmap_cache.h"

#include "order/bitmapcache/order_bitmap_cache_item.h"

#include "foundation/log/log_file.h"
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/task_queue.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/format.h"
#include "order/images/image_cache_life.h"
#include "order/main_frame.h"
#include "platform/graphics/bitmap.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <cxxabi.h>
#include <thread>
#include <typeinfo>

namespace {

using TLock = std::unique_lock<TOrderBitmapCacheLock>;

// __cxa_demangle returns a malloc'd buffer, hence std::free. On failure the raw name is used; a
// global class Foo is stored as "3Foo" and comes out as "Foo".
QString demangledClassName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

} // namespace

// ---- the cache

namespace {

// The pictures each cache attached and that are still there.
std::mutex gAttachedLock;
// Callers hold gAttachedLock while they use the map. Access takes it with the cache lock already
// held, so the cache lock must not be requested under it, or two threads could block each other.
std::unordered_map<const TOrderBitmapCache*, std::unordered_set<TImageSource*>>& attachedSources()
{
    static std::unordered_map<const TOrderBitmapCache*, std::unordered_set<TImageSource*>> sources;
    return sources;
}

} // namespace

TOrderBitmapCache::TOrderBitmapCache(IMainFrame* main) : fMain(main) {}

// Entries go first, then the attached pictures are told, from a set swapped out so that no lock is
// held during the calls. Use lists still present are logged, and their references are released
// after the lock.
TOrderBitmapCache::~TOrderBitmapCache()
{
    ClearAll();
    std::unordered_set<TImageSource*> attached;
    {
        std::lock_guard g(gAttachedLock);
        if (auto it = attachedSources().find(this); it != attachedSources().end()) {
            attached.swap(it->second);
            attachedSources().erase(it);
        }
    }
    for (TImageSource* src : attached)
        ImageSourceCacheGone(src);
    std::unordered_map<TComponent*, TCtrlUse> left;
    {
        TLock l(Lock());
        fCurrentUses = nullptr;
        left.swap(fCtrlUsedDico);
        fCtrlNotifLst.clear();
    }
    if (!left.empty())
        LogFatalFmt(QStringLiteral("TOrderBitmapCache.Destroy: %d controls never called BitmapCacheCtrlDestroyed"),
                    {int(left.size())});
}

std::shared_ptr<IOrderBitmap> TOrderBitmapCache::Access(TImageSource* imageSource, qint32 bitmapWidthMax,
                                                        qint32 bitmapHeightMax, TOrderBitmapMode bitmapMode)
{
    // The key holds this reference, not the picture passed in, so pictures that answer the same
    // one share entries.
    TImageSource* src = imageSource->GetImageCacheRef();
    // One lock for the whole access, the clean-up included: a hit is the
    // hottest path of a paint.
    TLock l(Lock());
    // Must come before the lookup: cleaning can release the lock and move entries, which would
    // make a found position stale.
    if (toCleanUp())
        cleanUp(l, false);
    const TOrderBitmapCacheId key{src, quint16(bitmapWidthMax), quint16(bitmapHeightMax), qint32(bitmapMode)};
    TItemRef item;
    if (const quint32 pos = fItems.Find(key); pos != TOrderBitmapCacheIndex::npos) {
        item = fItems[pos].item;
        fItems.Touch(pos);
    } else {
        // Attached first: a picture of another cache raises before anything
        // is counted here.
        src->onImageCacheAttached(this);
        {
            std::lock_guard g(gAttachedLock);
            attachedSources()[this].insert(src);
        }
        item = TItemRef(new TOrderBitmapCacheItem(this, fMain, src, bitmapWidthMax, bitmapHeightMax, bitmapMode, key),
                        std::default_delete<TOrderBitmapCacheItem>(),
                        TOrderBitmapCacheRefAllocator<TOrderBitmapCacheItem>());
        fItems.Insert(key, item);
    }
    // Paints are on the main thread: a worker's access meanwhile is not the
    // painting control's.
    if (fCurrentUses && std::this_thread::get_id() == fCurrentThread) {
        // The list holds its own reference, so a listed entry outlives its removal from the index.
        // An entry new to the list is counted in once; later accesses only call ctrlUseUsed.
        auto [pos, added] = fCurrentUses->try_emplace(item.get(), item);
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
    return toCleanUp();
}

void TOrderBitmapCache::CleanUp(bool force)
{
    TLock l(Lock());
    cleanUp(l, force);
}

void TOrderBitmapCache::cleanUp(TLock& l, bool force)
{
    // n limits the pass to the entries present at its start, since used ones are touched and not
    // removed: with three used entries it touches three times and ends, even when forced.
    auto n = fItems.size();
    while (n > 0 && fItems.First() != TOrderBitmapCacheIndex::npos && (force || toCleanUp())) {
        n -= 1;
        const quint32 first = fItems.First();
        if (fItems[first].item->IsUsed()) {
            fItems.Touch(first);
            continue;
        }
        // Detached without the lock, so other threads may change the index meanwhile; that is why
        // First() is read afresh on each turn.
        TItemRef dropped = fItems.Take(first);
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
    // Recomputed from the entries, to be compared with the running total in the START line;
    // 3145728 bytes print as 3.000MB.
    qint64 sum = 0;
    int i = 0;
    for (quint32 pos = fItems.First(); pos != TOrderBitmapCacheIndex::npos; pos = fItems.Next(pos)) {
        const TItemRef& item = fItems[pos].item;
        sum += item->BitmapByteWeight();
        LogInfoFmt(QStringLiteral(" - bmp n°%d: %s"), {i++, item->DbgInfo()});
    }
    LogInfoFmt(QStringLiteral("TOrderBitmapCache.memoryDebugDump: END: calculated: %.3fMB (%u, %d) -----------------"),
               {double(sum) / 1048576.0, unsigned(fItems.size()), sum});
}

// Takes used entries too, unlike a clean-up; whoever holds a reference keeps a detached entry.
void TOrderBitmapCache::ClearAll()
{
    std::vector<TItemRef> all;
    {
        TLock l(Lock());
        all = fItems.TakeAll();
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
    fCurrentThread = std::this_thread::get_id();
    auto [uses, made] = fCtrlUsedDico.try_emplace(ctrl);
    // unordered_map does not move its values when it grows, so this pointer holds until the
    // control's entry is erased or moved out.
    fCurrentUses = &uses->second;
    fCurrentUsesMade = made;
    for (auto& [raw, item] : *fCurrentUses)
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
        fCurrentUses = nullptr;
        auto it = fCtrlUsedDico.find(ctrl);
        if (it == fCtrlUsedDico.end())
            return;
        // A control known only from this paint, which used nothing, stays unknown.
        if (fCurrentUsesMade && it->second.empty()) {
            fCtrlUsedDico.erase(it);
            return;
        }
        // Without cleaning, the list stays whole and each entry remains counted for this control.
        if (!bUseCleanEnabled)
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

// The proxy forgets the control before the entries are searched, so a build that ends in between
// tells nobody. Entries for which ctrlDestroyed answers true have their load cancelled, and last
// the control's uses are given back. Cancelling and counting down happen outside the lock, on
// references collected under it.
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
        if (fCurrentCtrl == ctrl) {
            fCurrentCtrl = nullptr;
            fCurrentUses = nullptr;
        }
    }
    if (proxy) {
        proxy->onControlDestroyed();
        std::vector<TItemRef> orphans;
        {
            TLock l(Lock());
            for (const auto& entry : fItems.Entries())
                if (entry.item->ctrlDestroyed(proxy.get()))
                    orphans.push_back(entry.item);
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

// A null exceptBmp spares nothing. The caller detaches the result once the lock is gone.
std::vector<TOrderBitmapCache::TItemRef> TOrderBitmapCache::takeEntriesOf(TImageSource* src,
                                                                          const IOrderBitmap* exceptBmp)
{
    std::vector<TItemRef> taken;
    TLock l(Lock());
    // Backwards: a take moves the last entry into the place taken.
    for (auto pos = quint32(fItems.size()); pos-- > 0;) {
        const TOrderBitmapCacheItem* item = fItems[pos].item.get();
        if (item->ImageSource() == src && static_cast<const IOrderBitmap*>(item) != exceptBmp)
            taken.push_back(fItems.Take(pos));
    }
    return taken;
}

// The picture leaves the attached set first, so the cache's destructor will not call
// ImageSourceCacheGone on a destroyed object.
void TOrderBitmapCache::onImageSourceDestroyed(TImageSource* src)
{
    {
        std::lock_guard g(gAttachedLock);
        if (auto it = attachedSources().find(this); it != attachedSources().end())
            it->second.erase(src);
    }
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
        // With a total of 1000, an entry going from 300 to 500 gives 1200. A negative result
        // raises before anything is stored.
        const qint64 total = fCacheSizeActual + newWeight - oldWeight;
        if (total < 0)
            throw Exception(QStringLiteral("TOrderBitmapCache.onByteWeightChanged: invalid cache size"));
        fCacheSizeActual = total;
    }
    // Told after the lock is released, so the main frame can call back into the cache without
    // holding up other threads.
    if (fMain)
        fMain->OnBitmapCacheSizeChanged();
}

// One proxy per component; later calls return the first one and ignore notif. No lock is taken
// here, so the caller must hold it.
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

// Only the limit changes, never below the floor; nothing is dropped here.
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

// Does not touch the entry, so its place in the clean-up order is unchanged. The id needs the
// picture's cache reference, as in Access.
bool TOrderBitmapCache::Contains(const TOrderBitmapCacheId& id) const
{
    TLock l(Lock());
    return fItems.Find(id) != TOrderBitmapCacheIndex::npos;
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
    // An early way out that spares the switch to the main thread. The control may still go before
    // the switch, so the component is read again there.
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
        // Called with the lock released, since the control's handler may use the cache again.
        notif->OnOrderBitmapLoaded(bmp);
    });
}

void TOrderBitmapCacheNotifProxy::onControlDestroyed()
{
    {
        TLock l(TOrderBitmapCache::Lock());
        // Clearing this pointer is enough: OnOrderBitmapLoaded returns on a null component before
        // it uses fNotif.
        fComponent = nullptr;
    }
    if (!TMainThread::IsMainThread())
        LogError(QStringLiteral("TOrderBitmapCacheNotifProxy.onControlDestroyed: control destroyed by another thread "
                                "than the main thread"));
}
