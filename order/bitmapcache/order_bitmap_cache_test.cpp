/*
 * Checks the bitmap cache from the outside: which entries stay or go, how bytes are counted, how
 * builds are queued and reported, and how painting controls keep entries alive. The usual path is
 * a fake picture, an entry got through Access, then a load that either runs at once (no queue,
 * forced) or goes to a queue. The first fixture runs queued builds by hand on the test's thread,
 * so their order is fixed; the second hands them to a real worker and serves the main thread with
 * PumpUntil. Pictures are freed while the cache they are attached to still lives, except where a
 * test is about the opposite order.
 */
#include "order/bitmapcache/order_bitmap_cache.h"

#include "foundation/tasks/testsupport/queue_recorders.h"
#include "foundation/tasks/worker_queue.h"
#include "order/images/image_cache_life.h"
#include "order/bitmapcache/testsupport/bitmap_cache_fakes.h"
#include "platform/graphics/bitmap.h"
#include "testsupport/fake_main_frame.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// Sources first, cache last: a source tells its cache when it goes.
class BitmapCache : public ::testing::Test
{
protected:
    // The test's thread is the main thread, whoever asks first.
    bool mainThreadSet = [] {
        // Members are initialised in the order they are declared, so the thread id is set before
        // the main frame and the cache are constructed. Moving this member below them would let
        // them start without it.
        TMainThread::SetMainThreadId(std::this_thread::get_id());
        return true;
    }();
    TFakeMainFrame main;
    TOrderBitmapCache cache{&main};
    std::vector<std::unique_ptr<TFakeImageSource>> sources;

    // Frees the pictures while the cache is still alive to be told. The same order would follow
    // from sources being declared last; the explicit clear keeps it if members are moved.
    ~BitmapCache() override { sources.clear(); }

    // The fixture owns the picture and the caller gets a plain pointer. It stays valid when the
    // vector grows, because the vector moves the owning pointers and not the pictures. It ends
    // with sources.clear().
    TFakeImageSource* NewSource()
    {
        sources.push_back(std::make_unique<TFakeImageSource>());
        return sources.back().get();
    }
    bool Cached(TImageSource* src, int w, int h, TOrderBitmapMode mode = obm_sizeMax)
    {
        // Narrows the sizes to 16 bits as the cache's key does, so a width of 70000 is looked up
        // as 4464.
        return cache.Contains({src, quint16(w), quint16(h), qint32(mode)});
    }
    // What a loaded surface of that size adds to the cache.
    static qint64 SurfaceWeight(int w, int h)
    {
        // Two object headers plus four bytes a pixel. For 300 x 200 that is 240000 bytes on top of
        // the two sizeof values. The entry's own weight is not in it, so tests that compare totals
        // add that separately.
        return qint64(sizeof(TOrderBitmapSurface)) + qint64(sizeof(TBitmapSurface)) + qint64(w) * 4 * h;
    }
    // An entry whose build, waited for by control, failed on queue.
    std::shared_ptr<IOrderBitmap> BuildFailing(TFakeImageSource* src, TFakeImageSource::TFail fail, TTestQueue& queue,
                                               TRecordingNotif& control)
    {
        // The failure is set before the build is queued, and RunAll then runs the build on this
        // thread. On return the build has already failed and its consequences can be checked
        // without waiting.
        src->fail = fail;
        auto bmp = cache.Access(src, 32, 32, obm_sizeMax);
        bmp->IsBitmapLoaded(&queue, &control, false);
        queue.RunAll();
        return bmp;
    }
    std::shared_ptr<IOrderBitmap> Loaded(TImageSource* src, int w, int h)
    {
        // No queue and a forced load make the build run inside the call, so the entry has its
        // pixels on return. A caller that ignores the result leaves the entry unused, and a
        // clean-up may drop it.
        auto bmp = cache.Access(src, w, h, obm_sizeMax);
        EXPECT_TRUE(bmp->IsBitmapLoaded(nullptr, nullptr, true));
        return bmp;
    }
};

// Turns round the fixture's order: both pictures outlive the cache they were attached to. The
// cache must therefore detach them when it goes, or freeing a picture would reach into freed
// memory.
TEST(BitmapCacheLife, APictureFreedAfterItsCacheHasNoCacheToTell)
{
    TMainThread::SetMainThreadId(std::this_thread::get_id());
    TFakeMainFrame main;
    // As the window's placeholders: attached to the cache, freed after it.
    auto placeholder = std::make_unique<TFakeImageSource>();
    auto moved = std::make_unique<TFakeImageSource>();
    {
        TOrderBitmapCache cache(&main);
        cache.Access(placeholder.get(), 32, 32, obm_sizeMax);
        cache.Access(moved.get(), 32, 32, obm_sizeMax);
    }
    placeholder.reset(); // told the freed cache before (the sanitizer build saw it)
    // Drawn again through a new cache, a picture tells that one.
    TOrderBitmapCache next(&main);
    // This Access would raise if the picture still counted as belonging to the first cache, as a
    // picture of another living cache is refused.
    next.Access(moved.get(), 32, 32, obm_sizeMax);
    EXPECT_EQ(moved->cache(), &next);
    EXPECT_EQ(next.ItemCountActual(), 1u);
    moved.reset();
    EXPECT_EQ(next.ItemCountActual(), 0u);
}

// Each row gives a value to set and the value then read back. Sizes below 32 MiB, zero and
// negative ones included, become 32 MiB, and counts below 2 become 2. The rows one below, at and
// above each floor pin the comparison down.
TEST_F(BitmapCache, LimitsHaveDefaultsAndFloors)
{
    EXPECT_EQ(cache.CacheSizeMax(), 400 * kMiB);
    EXPECT_EQ(cache.ItemCountMax(), 500);
    struct {
        qint64 set, stored;
    } sizes[] = {{1 * kMiB, 32 * kMiB}, {0, 32 * kMiB}, {-5, 32 * kMiB}, {32 * kMiB - 1, 32 * kMiB},
                 {32 * kMiB, 32 * kMiB}, {600 * kMiB, 600 * kMiB}};
    for (auto c : sizes) {
        cache.SetCacheSizeMax(c.set);
        EXPECT_EQ(cache.CacheSizeMax(), c.stored) << c.set;
    }
    struct {
        int set, stored;
    } counts[] = {{0, 2}, {1, 2}, {-1, 2}, {2, 2}, {3, 3}, {1000, 1000}};
    for (auto c : counts) {
        cache.SetItemCountMax(c.set);
        EXPECT_EQ(cache.ItemCountMax(), c.stored) << c.set;
    }
}

TEST_F(BitmapCache, SizesKeepTheirLow16BitsInTheKey)
{
    auto* src = NewSource();
    // 70000 is 65536 + 4464, so its low 16 bits are 4464 and the next call finds this same entry.
    // A width of 4465 or another mode makes a key of its own, which gives three entries from four
    // calls.
    auto a = cache.Access(src, 70000, 100, obm_sizeMax);
    auto b = cache.Access(src, 70000 - 65536, 100, obm_sizeMax);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, cache.Access(src, 4465, 100, obm_sizeMax));
    EXPECT_NE(a, cache.Access(src, 4464, 100, obm_sizeMaxNoCrop));
    EXPECT_EQ(cache.ItemCountActual(), 3);
}

// The index picks slots by the hash's top bits: pictures side by side in
// memory, at one size, must not crowd into a fraction of them.
TEST(BitmapCacheKey, PicturesSpreadOverTheLowBitsOfTheHash)
{
    constexpr int kPictures = 256;
    std::vector<char> block(std::size_t(kPictures) * 112);
    std::set<std::size_t> buckets;
    for (int i = 0; i < kPictures; ++i) {
        // The pointers are made up from offsets 112 bytes apart and serve as key values alone; no
        // picture exists behind them, so the hash must not follow them. After the shift drops the
        // low 24 bits, the 256 keys must still give at least 128 different values.
        auto* src = reinterpret_cast<TImageSource*>(block.data() + std::size_t(i) * 112);
        buckets.insert(TOrderBitmapCacheIndex::Hash(TOrderBitmapCacheId{src, 256, 256, qint32(obm_sizeMax)}) >> 24);
    }
    EXPECT_GE(buckets.size(), std::size_t(kPictures / 2));
}

// Clean-up runs at the start of an access, before the new entry is added, so the count can stand
// one above the limit between accesses. The results of Access are not kept here, which leaves the
// entries unused and free to go.
TEST_F(BitmapCache, EntryLimitDropsTheLeastRecentlyUsedFirst)
{
    cache.SetItemCountMax(3);
    std::array<TFakeImageSource*, 6> s{};
    for (auto& p : s)
        p = NewSource();
    cache.Access(s[0], 10, 10, obm_sizeMax);
    cache.Access(s[1], 10, 10, obm_sizeMax);
    cache.Access(s[2], 10, 10, obm_sizeMax);
    cache.Access(s[0], 10, 10, obm_sizeMax); // s[0] is now the most recent
    cache.Access(s[3], 10, 10, obm_sizeMax); // four entries: clean-up comes at the next access
    EXPECT_EQ(cache.ItemCountActual(), 4);

    // From oldest to newest the entries are s[1], s[2], s[0], s[3]. This access first cuts them to
    // three by dropping s[1], then adds s[4], so there are four again.
    cache.Access(s[4], 10, 10, obm_sizeMax);
    EXPECT_FALSE(Cached(s[1], 10, 10));
    EXPECT_TRUE(Cached(s[0], 10, 10));
    EXPECT_TRUE(Cached(s[2], 10, 10));

    cache.Access(s[5], 10, 10, obm_sizeMax);
    // The oldest was s[2], although Cached had just looked it up: a look-up through Contains does
    // not count as a use and leaves the order alone.
    EXPECT_FALSE(Cached(s[2], 10, 10));
    EXPECT_TRUE(Cached(s[0], 10, 10));
    EXPECT_TRUE(Cached(s[3], 10, 10));
    EXPECT_TRUE(Cached(s[4], 10, 10));
    EXPECT_TRUE(Cached(s[5], 10, 10));
}

// The limit is the default of 500, and an entry somebody holds may not be dropped to meet it. The
// 500 held entries, extra and one unheld entry therefore stand at 502, over the limit.
TEST_F(BitmapCache, HeldEntriesAreNeverDropped)
{
    std::vector<std::shared_ptr<IOrderBitmap>> held;
    for (int i = 0; i < 500; ++i)
        held.push_back(cache.Access(NewSource(), 10, 10, obm_sizeMax));
    auto extra = cache.Access(NewSource(), 10, 10, obm_sizeMax);
    cache.Access(NewSource(), 10, 10, obm_sizeMax);
    EXPECT_EQ(cache.ItemCountActual(), 502);
    for (auto& h : held)
        EXPECT_TRUE(h->IsBitmapLoaded(nullptr, nullptr, true)); // still in the cache: not dropped

    // Once let go they can go, oldest first; the entry still held stays.
    held.erase(held.begin(), held.begin() + 10);
    // Eleven entries are now unheld: the ten let go and the last one accessed. Going from 502 to
    // the limit of 500 takes two of them; memoryCleanUp below ignores the limit and takes the
    // other nine, which leaves 491.
    cache.CleanUp(false);
    EXPECT_EQ(cache.ItemCountActual(), 500);
    EXPECT_TRUE(Cached(sources[500].get(), 10, 10));
    cache.memoryCleanUp();
    EXPECT_EQ(cache.ItemCountActual(), 491); // the 490 held and `extra`
    EXPECT_TRUE(Cached(sources[500].get(), 10, 10));
}

TEST_F(BitmapCache, TwoEntriesAreKeptWhateverTheirSize)
{
    cache.SetCacheSizeMax(0); // 32 MiB
    auto* a = NewSource();
    auto* b = NewSource();
    // 2560 x 2048 pixels at four bytes are 20 MiB, so the two entries weigh over 40 MiB against a
    // budget of 32. Clean-up still stops at two entries, and ToCleanUp must agree, or the cache
    // would keep asking for a clean-up that can free nothing.
    Loaded(a, 2560, 2048); // 20 MiB each
    Loaded(b, 2560, 2048);
    EXPECT_GT(cache.CacheSizeActual(), cache.CacheSizeMax());
    cache.Access(a, 2560, 2048, obm_sizeMax);
    cache.CleanUp(false);
    EXPECT_EQ(cache.ItemCountActual(), 2);
    EXPECT_FALSE(cache.ToCleanUp());
}

TEST_F(BitmapCache, ByteBudgetDropsOldestUntilUnderBudget)
{
    cache.SetCacheSizeMax(32 * kMiB);
    std::vector<TFakeImageSource*> s;
    for (int i = 0; i < 10; ++i) {
        s.push_back(NewSource());
        // The access for s[8] finds eight loaded entries, a little over 32 MiB, and drops s[0];
        // the one for s[9] drops s[1] in the same way. Seven entries are about 28 MiB, so the
        // dropping stops there.
        Loaded(s.back(), 1024, 1024); // 4 MiB and a little
    }
    // Eight such entries are just over the budget: each access leaves seven
    // and adds one.
    EXPECT_EQ(cache.ItemCountActual(), 8);
    EXPECT_FALSE(Cached(s[0], 1024, 1024));
    EXPECT_FALSE(Cached(s[1], 1024, 1024));
    for (int i = 2; i < 10; ++i)
        EXPECT_TRUE(Cached(s[i], 1024, 1024)) << i;
}

TEST_F(BitmapCache, BytesAreCountedExactlyThroughLoadConversionAndDrop)
{
    auto* src = NewSource();
    const qint64 empty = cache.CacheSizeActual();
    auto bmp = cache.Access(src, 300, 200, obm_sizeMax);
    // An entry has a weight before it has pixels. It is measured here so that the later totals can
    // be checked to the byte.
    const qint64 entryOnly = cache.CacheSizeActual() - empty;
    EXPECT_GT(entryOnly, 0);

    ASSERT_TRUE(bmp->IsBitmapLoaded(nullptr, nullptr, true));
    EXPECT_EQ(cache.CacheSizeActual(), empty + entryOnly + SurfaceWeight(300, 200));
    const qint64 surfaceWeight = bmp->BitmapSurface()->BitmapByteWeight();
    EXPECT_EQ(surfaceWeight, SurfaceWeight(300, 200));

    // One pixel form at a time: the drawing bitmap replaces the surface.
    auto drawn = bmp->Bitmap();
    EXPECT_FALSE(bmp->IsBitmapSurfaceLoaded());
    EXPECT_EQ(drawn->Width(), 300);
    EXPECT_EQ(cache.CacheSizeActual(), empty + entryOnly + drawn->BitmapByteWeight());
    // The test still holds drawn, yet its bytes leave the total: the cache counts the form its
    // entry holds now, not what others keep alive.
    auto back = bmp->BitmapSurface();
    EXPECT_EQ(cache.CacheSizeActual(), empty + entryOnly + back->BitmapByteWeight());

    cache.Access(NewSource(), 10, 10, obm_sizeMax);
    // ClearAll also drops entries that are in use, unlike CleanUp and memoryCleanUp. Here bmp is
    // still held, and the count and the bytes go to zero all the same.
    cache.ClearAll();
    EXPECT_EQ(cache.CacheSizeActual(), 0);
    EXPECT_EQ(cache.ItemCountActual(), 0);
    // A dropped entry refuses to load and answers false through the safe form.
    EXPECT_THROW(bmp->IsBitmapLoadedCanRaiseEx(nullptr, nullptr, true), ECancel);
    EXPECT_TRUE(bmp->IsBitmapLoaded()); // its pixels stay with whoever holds it
    EXPECT_GT(main.CallsOf(QStringLiteral("OnBitmapCacheSizeChanged")).size(), 0u);
}

// Access alone builds nothing, so there is no other form to convert from. Both getters raise
// rather than return an empty pointer, and callers must load first.
TEST_F(BitmapCache, ConversionOfAnEntryWithoutPixelsRaises)
{
    auto bmp = cache.Access(NewSource(), 10, 10, obm_sizeMax);
    EXPECT_THROW(bmp->Bitmap(), Exception);
    EXPECT_THROW(bmp->BitmapSurface(), Exception);
}

TEST_F(BitmapCache, AMissQueuesOneBuildAndTellsTheWaitersOnTheMainThread)
{
    TTestQueue queue;
    TRecordingNotif control;
    TRecordingNotif plain(false);
    auto* src = NewSource();
    auto bmp = cache.Access(src, 64, 48, obm_sizeMax);

    EXPECT_FALSE(bmp->IsBitmapLoaded(&queue, &control, false));
    EXPECT_FALSE(bmp->IsBitmapLoaded(&queue, &plain, false));
    // The first call queued the build; this one and the one before moved it up, which makes two
    // promotions. The control asks twice but is listed once, so it hears of the bitmap once.
    EXPECT_FALSE(bmp->IsBitmapLoaded(&queue, &control, false)); // registered once
    EXPECT_EQ(queue.added.size(), 1u);
    EXPECT_EQ(queue.promoted, 2); // a waiting build is moved up, not queued again
    EXPECT_EQ(src->builds, 0);

    EXPECT_EQ(queue.RunAll(), 1);
    EXPECT_EQ(src->builds, 1);
    ASSERT_EQ(control.Calls().size(), 1u);
    ASSERT_EQ(plain.Calls().size(), 1u);
    EXPECT_EQ(control.Calls()[0].bmp, bmp);
    EXPECT_EQ(control.Calls()[0].thread, TMainThread::MainThreadId());
    // With the pixels there, asking again answers true at once and queues nothing, even though a
    // queue and a control are passed.
    EXPECT_TRUE(bmp->IsBitmapLoaded(&queue, &control, false));
    EXPECT_EQ(queue.added.size(), 1u);
    EXPECT_EQ(bmp->BitmapSurface()->Width(), 64);
}

// The answer is false even to a forced request, and the control is not put on the waiting list.
// The build is queued all the same: once RunAll has run it the bitmap is there, but the control
// was never called and has to ask again.
TEST_F(BitmapCache, HighPriorityWorkWaitingKeepsNotifsUnregistered)
{
    TTestQueue queue;
    queue.highWaiting = true;
    TRecordingNotif control;
    auto bmp = cache.Access(NewSource(), 64, 48, obm_sizeMax);
    EXPECT_FALSE(bmp->IsBitmapLoaded(&queue, &control, true)); // not even forced
    queue.highWaiting = false;
    queue.RunAll();
    EXPECT_TRUE(bmp->IsBitmapLoaded());
    EXPECT_TRUE(control.Calls().empty());
}

// The control goes before its build runs, or while it runs.
TEST_F(BitmapCache, AControlDestroyedWhileItsBitmapIsBuiltIsNeverCalled)
{
    enum class When { beforeRun, duringBuild };
    struct {
        When when;
        bool otherWaiter;
        bool cancelAsked; // cancelled when nobody else waits
        bool built;
    } cases[] = {
        {When::beforeRun, false, true, false},
        {When::beforeRun, true, false, true},
        {When::duringBuild, false, true, true},
        {When::duringBuild, true, false, true},
    };
    // The trace number tells the rows apart: 0 and 1 go before the run, 2 and 3 during the build,
    // the odd ones with a second waiter. That second waiter keeps the build from being cancelled
    // and is still told. In row 2 the cancel comes after the build has begun, so the picture is
    // built and the entry gets its pixels.
    for (auto c : cases) {
        SCOPED_TRACE(int(c.when) * 2 + int(c.otherWaiter));
        TTestQueue queue;
        TRecordingNotif control;
        TRecordingNotif other(false);
        auto* src = NewSource();
        auto bmp = cache.Access(src, 32, 32, obm_sizeMax);
        bmp->IsBitmapLoaded(&queue, &control, false);
        if (c.otherWaiter)
            bmp->IsBitmapLoaded(&queue, &other, false);
        if (c.when == When::beforeRun)
            cache.controlDestroyed(control.AsComponent());
        else
            src->duringBuild = [&] { cache.controlDestroyed(control.AsComponent()); };

        queue.RunAll();
        EXPECT_EQ(queue.added[0]->Cancelled(), c.cancelAsked);
        EXPECT_EQ(src->builds, c.built ? 1 : 0);
        EXPECT_TRUE(control.Calls().empty());
        EXPECT_EQ(other.Calls().size(), c.otherWaiter ? 1u : 0u);
        EXPECT_EQ(bmp->IsBitmapLoaded(), c.built);
    }
}

TEST_F(BitmapCache, PaintUseListsKeepWhatTheControlShows)
{
    // No object stands at this address. That works as long as the cache uses the control as a key
    // to its use lists and does not follow the pointer.
    auto* ctrl = reinterpret_cast<TComponent*>(0x1000);
    auto* a = NewSource();
    auto* b = NewSource();
    TTestQueue queue;

    cache.controlStartUse(ctrl);
    cache.Access(a, 10, 10, obm_sizeMax);
    cache.Access(b, 10, 10, obm_sizeMax)->IsBitmapLoaded(&queue, nullptr, false);
    // The second access to a in the same paint adds no second use, hence a count of 2 for three
    // accesses. The use list is all that keeps both entries through memoryCleanUp, as the test
    // holds neither.
    cache.Access(a, 10, 10, obm_sizeMax);
    cache.controlEndUse(ctrl, true);
    EXPECT_EQ(cache.ControlUseCount(ctrl), 2);
    cache.memoryCleanUp();
    EXPECT_EQ(cache.ItemCountActual(), 2);

    // The next paint shows only a: b leaves the list, its pending build is
    // cancelled, and a clean-up can drop it.
    cache.controlStartUse(ctrl);
    cache.Access(a, 10, 10, obm_sizeMax);
    cache.controlEndUse(ctrl, true);
    EXPECT_EQ(cache.ControlUseCount(ctrl), 1);
    EXPECT_TRUE(queue.added[0]->Cancelled());
    cache.memoryCleanUp();
    EXPECT_TRUE(Cached(a, 10, 10));
    EXPECT_FALSE(Cached(b, 10, 10));

    // Without clean-up nothing leaves the list.
    cache.controlStartUse(ctrl);
    // This paint used nothing, but ending it without clean-up keeps a on the list. The list
    // shrinks when a paint ends with clean-up or when the control is destroyed.
    cache.controlEndUse(ctrl, false);
    EXPECT_EQ(cache.ControlUseCount(ctrl), 1);

    cache.controlDestroyed(ctrl);
    EXPECT_EQ(cache.ControlUseCount(ctrl), 0);
    cache.memoryCleanUp();
    EXPECT_EQ(cache.ItemCountActual(), 0);
}

TEST_F(BitmapCache, OneControlPaintsAtATime)
{
    auto* c1 = reinterpret_cast<TComponent*>(0x1000);
    auto* c2 = reinterpret_cast<TComponent*>(0x2000);
    cache.controlStartUse(c1);
    // The refused start and end of c2 must leave the paint of c1 as it was; the access that
    // follows still goes to c1's list.
    EXPECT_THROW(cache.controlStartUse(c2), Exception);
    EXPECT_THROW(cache.controlEndUse(c2, true), Exception);
    cache.Access(NewSource(), 10, 10, obm_sizeMax); // still recorded for c1
    cache.controlEndUse(c1, true);
    EXPECT_EQ(cache.ControlUseCount(c1), 1);
    EXPECT_EQ(cache.ControlUseCount(c2), 0);

    // A control destroyed during its paint lets the others paint.
    cache.controlStartUse(c1);
    // Destroying the painting control also ends its paint. Otherwise the cache would wait for an
    // end that cannot come, and the start for c2 below would raise.
    cache.controlDestroyed(c1);
    EXPECT_NO_THROW(cache.controlStartUse(c2));
    cache.controlEndUse(c2, true);
    cache.controlDestroyed(c2);
}

TEST_F(BitmapCache, AWorkersAccessDuringAPaintIsNotThePaintingControls)
{
    auto* ctrl = reinterpret_cast<TComponent*>(0x1000);
    auto* shown = NewSource();
    auto* built = NewSource();
    cache.controlStartUse(ctrl);
    cache.Access(shown, 10, 10, obm_sizeMax);
    // The join comes before the paint ends, so the access surely falls inside it. It must be told
    // apart by its thread, or the entry for built would land on the control's list and survive the
    // clean-up.
    std::thread([&] { cache.Access(built, 10, 10, obm_sizeMax); }).join();
    cache.controlEndUse(ctrl, true);
    EXPECT_EQ(cache.ControlUseCount(ctrl), 1);
    cache.memoryCleanUp();
    EXPECT_TRUE(Cached(shown, 10, 10));
    EXPECT_FALSE(Cached(built, 10, 10));
    cache.controlDestroyed(ctrl);
}

TEST_F(BitmapCache, InvalidationDropsEveryEntryOfThePictureButTheCallers)
{
    auto* src = NewSource();
    auto* other = NewSource();
    auto kept = Loaded(src, 100, 100);
    auto dropped = Loaded(src, 50, 50);
    Loaded(other, 100, 100);
    const qint64 before = cache.CacheSizeActual();

    // The entry passed in stays; the picture's others go even when somebody holds them, as dropped
    // is held here. Entries of other pictures are not touched.
    src->CacheInvalidate(kept);
    EXPECT_TRUE(Cached(src, 100, 100));
    EXPECT_FALSE(Cached(src, 50, 50));
    EXPECT_TRUE(Cached(other, 100, 100));
    EXPECT_TRUE(kept->IsBitmapLoadedCanRaiseEx(nullptr, nullptr, false));
    EXPECT_THROW(dropped->IsBitmapLoadedCanRaiseEx(nullptr, nullptr, false), ECancel);
    // The total must fall by at least the 50 x 50 surface. The added 1 turns the strict comparison
    // into at most, and the dropped entry's own weight makes the real fall larger.
    EXPECT_LT(cache.CacheSizeActual(), before - SurfaceWeight(50, 50) + 1);
}

TEST_F(BitmapCache, ADestroyedPictureTakesItsEntriesAndBytesAlong)
{
    auto* src = NewSource();
    const qint64 empty = cache.CacheSizeActual();
    auto held = Loaded(src, 100, 100);
    Loaded(src, 20, 20);
    sources.clear();
    EXPECT_EQ(cache.ItemCountActual(), 0);
    EXPECT_EQ(cache.CacheSizeActual(), empty);
    // The entry outlives its picture because the test holds it, but it is detached. Even a forced
    // load must answer false, since the picture it would build from is freed.
    EXPECT_FALSE(held->IsBitmapLoaded(nullptr, nullptr, true));
}

TEST_F(BitmapCache, APictureOfAnotherCacheIsRefusedAndNothingIsCounted)
{
    auto* src = NewSource();
    cache.Access(src, 10, 10, obm_sizeMax);
    TOrderBitmapCache second(&main);
    // The first cache is still alive and has the picture, so the second must refuse it before it
    // adds an entry or any bytes.
    EXPECT_THROW(second.Access(src, 10, 10, obm_sizeMax), Exception);
    EXPECT_EQ(second.ItemCountActual(), 0);
    EXPECT_EQ(second.CacheSizeActual(), 0);
}

TEST_F(BitmapCache, ABuildThatFailsWithoutRemedyTellsNobody)
{
    TTestQueue queue;
    TRecordingNotif control;
    auto* src = NewSource();
    auto bmp = BuildFailing(src, TFakeImageSource::TFail::unhandled, queue, control);
    EXPECT_EQ(src->loadErrors, 1);
    // The error travels on to the task, which ends as failed under the exception's class name. In
    // the test below the picture deals with the error, and the task ends without one.
    EXPECT_EQ(queue.added[0]->failure, QStringLiteral("EImgTooBig"));
    EXPECT_FALSE(bmp->IsBitmapLoaded());
    EXPECT_TRUE(control.Calls().empty());
    // The safe form answers false; the raising one passes the error on.
    EXPECT_FALSE(bmp->IsBitmapLoaded(nullptr, nullptr, true));
    EXPECT_THROW(bmp->IsBitmapLoadedCanRaiseEx(nullptr, nullptr, true), EImgTooBig);
    // The control is a local while the cache lives on in the fixture, so it is signed off before
    // it goes out of scope.
    cache.controlDestroyed(control.AsComponent());
}

TEST_F(BitmapCache, ABuildFailureThePictureHandlesSendsTheWaitersToItsReplacement)
{
    TTestQueue queue;
    TRecordingNotif control;
    auto* src = NewSource();
    auto bmp = BuildFailing(src, TFakeImageSource::TFail::handled, queue, control);
    EXPECT_TRUE(queue.added[0]->failure.isEmpty());
    // A call does not promise pixels: the waiter is told although this entry stays empty, and it
    // is expected to ask the cache again.
    ASSERT_EQ(control.Calls().size(), 1u);
    EXPECT_FALSE(bmp->IsBitmapLoaded()); // the entry stays empty

    // Asking again reaches the replacement's own entry, which builds.
    auto again = cache.Access(src, 32, 32, obm_sizeMax);
    EXPECT_NE(again, bmp);
    EXPECT_TRUE(again->IsBitmapLoaded(nullptr, nullptr, true));
    EXPECT_EQ(src->replacement->builds, 1);
    cache.controlDestroyed(control.AsComponent());
}

TEST_F(BitmapCache, ABitmapBuiltAsDrawingBitmapIsConvertedOnDemand)
{
    auto* src = NewSource();
    // The build now hands over a drawing bitmap in place of a surface. The entry stores whichever
    // form it gets, and BitmapSurface converts it at the first request.
    src->asBitmap = true;
    auto bmp = Loaded(src, 40, 30);
    EXPECT_FALSE(bmp->IsBitmapSurfaceLoaded());
    EXPECT_EQ(bmp->Bitmap()->Height(), 30);
    auto surface = bmp->BitmapSurface();
    EXPECT_EQ(surface->Width(), 40);
    EXPECT_TRUE(bmp->IsBitmapSurfaceLoaded());
}

TEST_F(BitmapCache, TheMainFrameReachesItsCacheOneToOne)
{
    auto* src = NewSource();
    auto* ctrl = reinterpret_cast<TComponent*>(0x1000);
    main.BitmapCacheCtrlStartUse(ctrl);
    auto bmp = main.BitmapCache(src, 20, 20, obm_sizeMax);
    main.BitmapCacheCtrlEndUse(ctrl, true);
    EXPECT_EQ(bmp, main.BitmapCacheObject().Access(src, 20, 20, obm_sizeMax));
    EXPECT_EQ(main.BitmapCacheObject().ControlUseCount(ctrl), 1);
    EXPECT_EQ(src->cache(), &main.BitmapCacheObject());
    main.BitmapCacheCtrlDestroyed(ctrl);
    EXPECT_EQ(main.BitmapCacheObject().ControlUseCount(ctrl), 0);
}

// A real worker: builds run there, controls are told on the main thread.
class BitmapCacheWorker : public BitmapCache
{
protected:
    TThreadTaskQueue::TOwner<TThreadTaskQueue> queue =
        TThreadTaskQueue::Create(nullptr, &main, QStringLiteral("TWorkflowDataSource BitmapTaskQueue"));

    // Lets the queue go before the base destructor frees the pictures and the cache, which a build
    // on the worker could still be using.
    ~BitmapCacheWorker() override { queue.reset(); }
};

TEST_F(BitmapCacheWorker, BuildsRunOnTheWorkerAndNotifsOnTheMainThread)
{
    std::vector<std::unique_ptr<TRecordingNotif>> controls;
    std::vector<std::shared_ptr<IOrderBitmap>> bmps;
    // Atomic because the builds add to it on the worker while the test's thread reads it.
    std::atomic<int> onWorker{0};
    for (int i = 0; i < 8; ++i) {
        controls.push_back(std::make_unique<TRecordingNotif>(i % 2 == 0));
        auto* src = NewSource();
        src->duringBuild = [&] { onWorker += TMainThread::IsMainThread() ? 0 : 1; };
        bmps.push_back(cache.Access(src, 64, 64, obm_sizeMax));
        EXPECT_FALSE(bmps.back()->IsBitmapLoaded(queue.get(), controls.back().get(), false));
    }
    // The notifs are delivered on this thread, so it has to serve the main thread's work while it
    // waits; a plain sleep would not let them through.
    ASSERT_TRUE(PumpUntil([&] {
        for (auto& c : controls)
            if (c->Calls().empty())
                return false;
        return true;
    }));
    EXPECT_EQ(onWorker, 8);
    for (size_t i = 0; i < controls.size(); ++i) {
        auto calls = controls[i]->Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].thread, TMainThread::MainThreadId());
        EXPECT_EQ(calls[0].bmp, bmps[i]);
        EXPECT_TRUE(bmps[i]->IsBitmapLoaded());
    }
    for (auto& c : controls)
        cache.controlDestroyed(c->AsComponent());
}

// The worker goes on with its queue while the main thread is busy: the
// controls hear of their bitmaps when the main thread comes round.
TEST_F(BitmapCacheWorker, TheWorkerBuildsItsQueueWithoutWaitingForTheMainThread)
{
    std::vector<std::unique_ptr<TRecordingNotif>> controls;
    std::vector<std::shared_ptr<IOrderBitmap>> bmps;
    std::atomic<int> built{0};
    for (int i = 0; i < 4; ++i) {
        controls.push_back(std::make_unique<TRecordingNotif>(true));
        auto* src = NewSource();
        src->duringBuild = [&] { built += 1; };
        bmps.push_back(cache.Access(src, 64, 64, obm_sizeMax));
        bmps.back()->IsBitmapLoaded(queue.get(), controls.back().get(), false);
    }
    // The main thread serves nothing meanwhile (a plain wait, bounded against a hang).
    const auto deadline = std::chrono::steady_clock::now() + kTestLimit;
    // Sleeps without serving main-thread work. If the worker waited for each notif to be
    // delivered, the count would stick at the first build and the deadline would end the loop.
    while (built < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(built, 4);
    for (auto& c : controls)
        EXPECT_TRUE(c->Calls().empty());
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(controls.begin(), controls.end(), [](auto& c) { return !c->Calls().empty(); });
    }));
    for (size_t i = 0; i < controls.size(); ++i) {
        ASSERT_EQ(controls[i]->Calls().size(), 1u);
        EXPECT_EQ(controls[i]->Calls()[0].thread, TMainThread::MainThreadId());
        EXPECT_EQ(controls[i]->Calls()[0].bmp, bmps[i]);
    }
    for (auto& c : controls)
        cache.controlDestroyed(c->AsComponent());
}

TEST_F(BitmapCacheWorker, AControlDestroyedDuringItsBuildOnTheWorkerIsNeverCalled)
{
    TRecordingNotif control;
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    auto* src = NewSource();
    // Holds the build open on the worker until the test releases it, so the control is surely
    // destroyed in the middle of a build. Each flag is set before NotifyWaiters, so that a woken
    // thread finds it changed.
    src->duringBuild = [&] {
        started = true;
        TMainThread::NotifyWaiters();
        TMainThread::WaitUntil([&] { return release.load(); }, kTestLimit);
    };
    auto bmp = cache.Access(src, 64, 64, obm_sizeMax);
    bmp->IsBitmapLoaded(queue.get(), &control, false);
    ASSERT_TRUE(PumpUntil([&] { return started.load(); }));
    cache.controlDestroyed(control.AsComponent());
    release = true;
    TMainThread::NotifyWaiters();
    // Waits for the worker to finish, so a late notif would have shown up before the checks, and
    // the hook can be changed without a build running.
    queue->waitEnd();
    EXPECT_TRUE(control.Calls().empty());
    // Nobody waited any more: the build was cancelled and its result thrown
    // away; asking again builds anew.
    EXPECT_FALSE(bmp->IsBitmapLoaded());
    src->duringBuild = nullptr;
    EXPECT_FALSE(bmp->IsBitmapLoaded(queue.get(), nullptr, false));
    ASSERT_TRUE(PumpUntil([&] { return bmp->IsBitmapLoaded(); }));
    // The first build counts too: it ran to its end in the picture, and its result was then thrown
    // away.
    EXPECT_EQ(src->builds, 2);
}

TEST_F(BitmapCacheWorker, AccessesFromSeveralThreadsKeepTheCountsRight)
{
    cache.SetItemCountMax(20);
    // The pictures are all made before the threads start, because the threads read the vector
    // without a lock.
    for (int i = 0; i < 64; ++i)
        NewSource();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // As 7 and 64 share no factor, a thread goes through all 64 pictures before it
                // repeats one, and the threads start one picture apart. With a limit of 20,
                // entries are dropped and built again all the time while other threads ask for
                // them.
                auto bmp = cache.Access(sources[(i * 7 + t) % 64].get(), 16, 16, obm_sizeMax);
                bmp->IsBitmapLoaded(nullptr, nullptr, true);
            }
        });
    for (auto& th : threads)
        th.join();
    // The last accesses may have left the cache over its limit, as clean-up otherwise waits for
    // the next access. With the threads joined nothing is held, so the limit can be met in full.
    cache.CleanUp(false);
    EXPECT_LE(cache.ItemCountActual(), 20);
    cache.ClearAll();
    // Any bytes added twice or not taken back during the overlapping loads and drops would be left
    // over here.
    EXPECT_EQ(cache.CacheSizeActual(), 0);
}

} // namespace
