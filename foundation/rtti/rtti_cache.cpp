#include "foundation/rtti/rtti_cache.h"

TRttiCache::TRttiCache(const TRttiClass& cls) : fClass(cls)
{
    for (const TRttiProperty* p : cls.Properties()) {
        if (p->IsEvent() || p->IsReadOnly())
            continue;
        fPropsForRead.push_back({p->name, p});
        fPropsForWrite.insert(p->name, p);
    }
}

const TRttiCache& TRttiCache::Get(const TRttiClass& cls)
{
    // The guard lives in the class description, so that two threads meeting
    // a class for the first time build one cache, and later look-ups take no
    // lock at all.
    std::call_once(cls.fCacheOnce, [&cls] { cls.fCache.reset(new TRttiCache(cls)); });
    return *cls.fCache;
}
