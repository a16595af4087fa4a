#include "order/images/image_source.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/exceptions.h"

LC_RTTI_IMPLEMENT(TImageSource) {}

TImageSource::~TImageSource()
{
    if (TImageCache* c = fcache.load()) {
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
