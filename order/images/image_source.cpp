/*
 * Links a picture to the one bitmap cache that holds its bitmaps and reports changes and
 * destruction to it. ImageSourceCacheGone marks a source by its address, and the source's next
 * attach or its destructor uses the mark up, dropping the old cache pointer without a call through
 * it.
 */
#include "order/images/image_source.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"
#include "order/images/image_cache_life.h"

#include <mutex>
#include <unordered_set>

LC_RTTI_IMPLEMENT(TImageSource) {}

namespace {

std::mutex gGoneLock;
std::unordered_set<TImageSource*>& goneSources()
{
    static std::unordered_set<TImageSource*> sources;
    return sources;
}

// Whether src was marked, the mark taken off.
bool takeGoneMark(TImageSource* src)
{
    std::lock_guard g(gGoneLock);
    return goneSources().erase(src) != 0;
}

} // namespace

void ImageSourceCacheGone(TImageSource* src)
{
    std::lock_guard g(gGoneLock);
    goneSources().insert(src);
}

TImageSource::~TImageSource()
{
    // Taken even when no cache is attached, since a later object at the same address would
    // otherwise inherit the mark.
    const bool cacheGone = takeGoneMark(this);
    if (TImageCache* c = fcache.load(); c && !cacheGone) {
        try {
            c->onImageSourceDestroyed(this);
        } catch (const std::exception& e) {
            LogError(QStringLiteral("TImageSource.Destroy"), e);
        }
    }
}

void TImageSource::CacheInvalidate(const std::shared_ptr<IOrderBitmap>& exceptBmp)
{
    if (TImageCache* c = fcache.load())
        c->onImageSourceInvalidate(this, exceptBmp);
}

void TImageSource::onImageCacheAttached(TImageCache* cache)
{
    if (takeGoneMark(this))
        fcache = nullptr;
    // The exchange succeeds only on a null pointer. On failure expected receives the stored one,
    // so attaching the same cache again returns quietly.
    TImageCache* expected = nullptr;
    if (fcache.compare_exchange_strong(expected, cache) || expected == cache)
        return;
    throw Exception(QStringLiteral("TImageSource.onImageCacheAttached : attached to another cache repository"));
}

void TImageSource::onBitmapLoadErrorClear(IMainFrame*) {}

bool TImageSource::onBitmapLoadError(IMainFrame*, const std::exception&)
{
    return false;
}
