#pragma once

#include "order/bitmapcache/order_bitmap.h"
#include "order/bitmapcache/order_bitmap_cache_index.h"
#include "order/bitmapcache/order_bitmap_cache_lock.h"

#include <QString>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class IMainFrame;
class TOrderBitmapCacheItem;
class TOrderBitmapCacheNotifProxy;

// The process-wide cache of rendered bitmaps. Entries are found by hash and
// kept in a recency list, so an access costs O(1); the byte budget
// and the entry limit are enforced at each access by dropping the least
// recently used entries that nothing but the cache holds.
//
// One process-wide re-entrant lock guards every cache and entry; it is never
// held while a picture builds, a task is cancelled, an entry is detached or a
// notif is called.
class TOrderBitmapCache final : public TImageCache
{
public:
    static constexpr qint64 kCacheSizeMaxDefault = 400ll * 1024 * 1024;
    static constexpr qint64 kCacheSizeMaxFloor = 32ll * 1024 * 1024;
    static constexpr int kItemCountMaxDefault = 500;
    static constexpr int kItemCountMaxFloor = 2;

    explicit TOrderBitmapCache(IMainFrame* main);
    ~TOrderBitmapCache() override;
    TOrderBitmapCache(const TOrderBitmapCache&) = delete;
    TOrderBitmapCache& operator=(const TOrderBitmapCache&) = delete;

    // The entry for the picture at that size and mode, made when missing;
    // building starts only when the caller asks IsBitmapLoaded.
    std::shared_ptr<IOrderBitmap> Access(TImageSource* imageSource, qint32 bitmapWidthMax, qint32 bitmapHeightMax,
                                         TOrderBitmapMode bitmapMode);
    void CleanUp(bool force);
    bool ToCleanUp() const;
    // Drops every entry nothing holds.
    void memoryCleanUp() { CleanUp(true); }
    void memoryDebugDump() const;
    void ClearAll();

    // Paints, one control at a time on the main thread: the entries a control
    // accessed between start and end are its use list; with clean-up, those it
    // did not access this time leave the list.
    void controlStartUse(TComponent* ctrl);
    void controlEndUse(TComponent* ctrl, bool bUseCleanEnabled);
    // The control goes: nothing calls it any more and its uses are released.
    void controlDestroyed(TComponent* ctrl);

    void onImageSourceDestroyed(TImageSource* src) override;
    void onImageSourceInvalidate(TImageSource* src, const std::shared_ptr<IOrderBitmap>& exceptBmp) override;
    void onByteWeightChanged(qint64 oldWeight, qint64 newWeight);

    qint64 CacheSizeActual() const;
    qint64 CacheSizeMax() const;
    void SetCacheSizeMax(qint64 value);
    int ItemCountActual() const;
    int ItemCountMax() const;
    void SetItemCountMax(int value);
    // Whether the entry is in the cache; its recency stays as it is.
    bool Contains(const TOrderBitmapCacheId& id) const;
    // Number of entries in the control's use list.
    int ControlUseCount(TComponent* ctrl) const;

    // The process-wide lock of every cache and entry.
    static TOrderBitmapCacheLock& Lock() { return sLock; }

private:
    friend class TOrderBitmapCacheItem;
    using TItemRef = std::shared_ptr<TOrderBitmapCacheItem>;
    using TCtrlUse = std::unordered_map<TOrderBitmapCacheItem*, TItemRef>;

    // Under the lock: the proxy through which comp is notified.
    std::shared_ptr<IOrderBitmapNotif> notifProxy(TComponent* comp, IOrderBitmapNotif* notif);
    // Under the lock l holds; lets it go while an entry is detached.
    void cleanUp(std::unique_lock<TOrderBitmapCacheLock>& l, bool force);
    bool toCleanUp() const
    {
        const auto n = std::size_t(fItems.size());
        return n > std::size_t(kItemCountMaxFloor)
               && (n > std::size_t(fItemCountMax) || fCacheSizeActual > fCacheSizeMax);
    }
    // Takes the entries of src out of the cache (all but exceptBmp).
    std::vector<TItemRef> takeEntriesOf(TImageSource* src, const IOrderBitmap* exceptBmp);

    // Constant-initialised: no guard on the hit path.
    static constinit inline TOrderBitmapCacheLock sLock;

    IMainFrame* fMain;
    TOrderBitmapCacheIndex fItems;
    qint64 fCacheSizeActual = 0;
    qint64 fCacheSizeMax = kCacheSizeMaxDefault;
    int fItemCountMax = kItemCountMaxDefault;
    TComponent* fCurrentCtrl = nullptr;
    // The painting control's use list (a map's values stay where they are)
    // and the thread that paints.
    TCtrlUse* fCurrentUses = nullptr;
    bool fCurrentUsesMade = false;
    std::thread::id fCurrentThread;
    std::unordered_map<TComponent*, TCtrlUse> fCtrlUsedDico;
    std::unordered_map<TComponent*, std::shared_ptr<TOrderBitmapCacheNotifProxy>> fCtrlNotifLst;
};

// Stands for a component in the entries' waiting lists: it reaches the
// component on the main thread and only while it exists.
class TOrderBitmapCacheNotifProxy final : public IOrderBitmapNotif
{
public:
    TOrderBitmapCacheNotifProxy(TComponent* component, IOrderBitmapNotif* notif);
    void OnOrderBitmapLoaded(const std::shared_ptr<IOrderBitmap>& bmp) override;
    void onControlDestroyed();
    TComponent* Component() const;

private:
    TComponent* fComponent;
    IOrderBitmapNotif* fNotif;
};
