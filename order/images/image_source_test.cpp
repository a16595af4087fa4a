/*
 * Checks what a source tells its cache, using a minimal source and a cache that records its calls.
 * The tests cover attaching, invalidating and destroying, the refusal of a second cache, and a
 * cache that fails while the source is being destroyed.
 */
#include "order/images/image_source.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/testsupport/log_capture.h"
#include "foundation/tools/testsupport/message_of.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Fills in the pure virtual methods with fixed answers, so that the attach, invalidate and destroy
// code under test is the base class's own.
class TestSource final : public TImageSource
{
public:
    QSizeF GetImageSize() const override { return {40, 30}; }
    QSizeF ImageSizeForMax(qint32 w, qint32 h, TOrderBitmapMode) const override { return QSizeF(w, h); }
    void onAsyncBitmapBuild(IMainFrame*, qint32, qint32, TOrderBitmapMode, std::unique_ptr<TBitmapSurface>&,
                            std::unique_ptr<TKZTbitmap>&) override
    {
    }
    QString DebugLabel() const override { return QStringLiteral("test source"); }
    const TRttiClass* SetParent(TRttiObject*) override { return nullptr; }
};

// What the cache was told.
class RecordingCache final : public TImageCache
{
public:
    struct TCall {
        QString what;
        TImageSource* src;
        std::shared_ptr<IOrderBitmap> exceptBmp;
    };
    void onImageSourceDestroyed(TImageSource* src) override
    {
        // Recorded before the failure is raised, so a failing call still counts.
        calls.push_back({QStringLiteral("destroyed"), src, nullptr});
        if (failOnDestroyed)
            throw Exception(QStringLiteral("cache already gone"));
    }
    void onImageSourceInvalidate(TImageSource* src, const std::shared_ptr<IOrderBitmap>& exceptBmp) override
    {
        calls.push_back({QStringLiteral("invalidate"), src, exceptBmp});
    }
    std::vector<TCall> calls;
    bool failOnDestroyed = false;
};

} // namespace

TEST(ImageSource, TellsItsOneCacheOfChangesAndOfItsEnd)
{
    // Declared before the source, so the cache outlives it even if the test stops early.
    RecordingCache cache;
    auto src = std::make_unique<TestSource>();
    // Kept for comparing addresses after the source is gone; it is not dereferenced then.
    TestSource* raw = src.get();
    src->CacheInvalidate(nullptr);
    EXPECT_TRUE(cache.calls.empty()) << "not attached yet: nobody to tell";
    EXPECT_EQ(src->GetImageCacheRef(), raw);

    src->onImageCacheAttached(&cache);
    // Attaching the same cache twice is allowed and must not lead to double notices.
    src->onImageCacheAttached(&cache);
    EXPECT_EQ(src->cache(), &cache);
    // A stand-in for the bitmap a control shows; only its address matters.
    auto shown = std::shared_ptr<IOrderBitmap>(reinterpret_cast<IOrderBitmap*>(&cache), [](IOrderBitmap*) {});
    src->CacheInvalidate(shown);
    // Destroying the source must add exactly one more call, after the invalidate.
    src.reset();
    ASSERT_EQ(cache.calls.size(), 2u);
    EXPECT_EQ(cache.calls[0].what, QStringLiteral("invalidate"));
    EXPECT_EQ(cache.calls[0].src, raw);
    EXPECT_EQ(cache.calls[0].exceptBmp, shown);
    EXPECT_EQ(cache.calls[1].what, QStringLiteral("destroyed"));
    EXPECT_EQ(cache.calls[1].src, raw);
}

TEST(ImageSource, RefusesASecondCache)
{
    RecordingCache first, second;
    TestSource src;
    src.onImageCacheAttached(&first);
    EXPECT_EQ(MessageOf([&] { src.onImageCacheAttached(&second); }),
              QStringLiteral("TImageSource.onImageCacheAttached : attached to another cache repository"));
    // The refused attach must leave the first cache in place.
    EXPECT_EQ(src.cache(), &first);
}

TEST(ImageSource, AFailingCacheAtTheEndIsLoggedNotRaised)
{
    TLogCapture log;
    RecordingCache cache;
    cache.failOnDestroyed = true;
    {
        // The inner scope ends the source while the cache and the log capture still exist. An
        // exception leaving the destructor would end the whole program, not just fail this test.
        TestSource src;
        src.onImageCacheAttached(&cache);
    }
    EXPECT_EQ(cache.calls.size(), 1u);
    EXPECT_EQ(log.Count(QStringLiteral("TImageSource.Destroy")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("cache already gone")), 1);
}
