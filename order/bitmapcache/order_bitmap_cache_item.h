#pragma once

// The bitmap cache's entry, private to the cache's sources.
#include "order/bitmapcache/order_bitmap_cache.h"

#include <QString>
#include <exception>
#include <memory>
#include <vector>

class IThreadTask;
class TBitmapSurface;
class TKZTbitmap;

// One entry. The cache holds it once (its dictionary and recency list), so
// anything else that holds it keeps it in use.
class TOrderBitmapCacheItem final : public IOrderBitmap, public std::enable_shared_from_this<TOrderBitmapCacheItem>
{
public:
    TOrderBitmapCacheItem(TOrderBitmapCache* cache, IMainFrame* main, TImageSource* src, qint32 w, qint32 h,
                          TOrderBitmapMode mode, const TOrderBitmapCacheId& key);
    ~TOrderBitmapCacheItem() override;

    // IOrderBitmap
    bool IsBitmapLoaded(TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif, bool bForceLoad) override;
    bool IsBitmapLoadedCanRaiseEx(TThreadTaskQueueBase* taskQueue, IOrderBitmapNotif* notif,
                                  bool bForceLoad) override;
    bool IsBitmapLoaded() override;
    bool IsBitmapSurfaceLoaded() override;
    std::shared_ptr<IOrderBitmapSurface> BitmapSurface() override;
    std::shared_ptr<IOrderBitmap2D> Bitmap() override;
    void NotifUnregister(IOrderBitmapNotif* notif) override;

    // The cache's side
    qint64 BitmapByteWeight() const;

    // Always leaves the entry detached, so its bytes are no longer counted;
    // answers whether its pending build could be cancelled.
    bool CacheDetach(bool waitMode);
    const TOrderBitmapCacheId& CacheKey() const { return fKey; }
    // The dictionary's reference is the cache's own; any other one is a user.
    bool IsUsed() const { return weak_from_this().use_count() > 1; }
    TImageSource* ImageSource() const { return fImageSource; }
    QString DbgInfo() const;
    void onBitmapBuild();
    bool onBitmapBuildError(const std::exception& e);

    // Takes the result (the pointers are left empty once stored).
    void onBitmapBuilt(std::unique_ptr<TBitmapSurface>& surface, std::unique_ptr<TKZTbitmap>& bitmap,
                       bool errorHandled);

    // True when the entry held notif and now has nobody waiting.
    bool ctrlDestroyed(IOrderBitmapNotif* notif);
    void ctrlUseStart() { fCtrlUsed = false; }
    void ctrlUseUsed() { fCtrlUsed = true; }
    // True when not used in the current paint: the caller then releases the
    // use (ctrlUseDec) once the lock is let go.
    bool ctrlUseEnd() const { return !fCtrlUsed; }
    // Under the lock.
    void ctrlUseInc();
    void ctrlUseDec();
    bool loadTaskCancel(bool waitMode);
    bool detached() const;
    int CtrlUsedCount() const;
    qint64 CountedWeight() const;

private:
    // The form asked for, made from the other one on the main thread when
    // missing; the other form is let go, and freed after the lock.
    template <class TWant, class TOther, class TMake>
    std::shared_ptr<TWant> converted(std::shared_ptr<TWant>& want, std::shared_ptr<TOther>& other, TMake make);
    bool loaded() const { return fBitmapSurface || fBitmap; }
    void checkDetached() const;

    // Under the lock.
    void NotifRegister(IOrderBitmapNotif* notif);

    // Under the lock.
    void byteWeightUpdate();

    // Under the lock.
    void byteWeightUncount();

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
