// The bitmap cache's look-up against a plain hash look-up of the same keys:
// a hit should cost a small multiple of it (well under a microsecond), a
// miss the making of an entry and the dropping of the oldest one.
#include "bench_ratio.h"

#include "order/bitmapcache/order_bitmap_cache.h"
#include "order/bitmapcache/testsupport/bitmap_cache_fakes.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeys = 10000;
constexpr int kControls = 100;
constexpr int kPerControl = kKeys / kControls;

using TSources = std::vector<std::unique_ptr<TFakeImageSource>>;

TSources* MakeSources()
{
    auto* s = new TSources();
    for (int i = 0; i < kKeys; ++i)
        s->push_back(std::make_unique<TFakeImageSource>());
    return s;
}

TSources& Sources()
{
    static TSources* sources = MakeSources();
    return *sources;
}

// Keys visited in a scattered order, so neither side profits from locality.
int Scattered(int i) { return int((unsigned(i) * 7919u) % unsigned(kKeys)); }

void BM_UnorderedMapHit(benchmark::State& state)
{
    std::unordered_map<TOrderBitmapCacheId, std::shared_ptr<int>, TOrderBitmapCacheIdHash> map;
    for (auto& s : Sources())
        map.emplace(TOrderBitmapCacheId{s.get(), 256, 256, obm_sizeMax}, std::make_shared<int>(0));
    int i = 0;
    for (auto _ : state) {
        auto* src = Sources()[Scattered(i++ % kKeys)].get();
        std::shared_ptr<int> hit = map.find(TOrderBitmapCacheId{src, 256, 256, obm_sizeMax})->second;
        benchmark::DoNotOptimize(hit);
    }
}

// The cache is made once per process: the pictures stay attached to it.
TOrderBitmapCache& BenchCache()
{
    static auto* cache = [] {
        auto* c = new TOrderBitmapCache(nullptr);
        c->SetItemCountMax(2 * kKeys);
        return c;
    }();
    return *cache;
}

void BM_CacheHit(benchmark::State& state)
{
    auto& cache = BenchCache();
    for (auto& s : Sources())
        cache.Access(s.get(), 256, 256, obm_sizeMax);
    int i = 0;
    for (auto _ : state) {
        auto bmp = cache.Access(Sources()[Scattered(i++ % kKeys)].get(), 256, 256, obm_sizeMax);
        benchmark::DoNotOptimize(bmp);
    }
}

// 100 controls paint in turn, each its own 100 pictures, with the use lists
// kept as a paint keeps them; an iteration is one paint.
void BM_CacheHitDuringPaints(benchmark::State& state)
{
    auto& cache = BenchCache();
    std::vector<int> ctrlIds(kControls);
    int c = 0;
    for (auto _ : state) {
        auto* ctrl = reinterpret_cast<TComponent*>(&ctrlIds[c]);
        cache.controlStartUse(ctrl);
        for (int k = 0; k < kPerControl; ++k) {
            auto bmp = cache.Access(Sources()[c * kPerControl + k].get(), 256, 256, obm_sizeMax);
            benchmark::DoNotOptimize(bmp);
        }
        cache.controlEndUse(ctrl, true);
        c = (c + 1) % kControls;
    }
    state.SetItemsProcessed(state.iterations() * kPerControl);
    for (auto& id : ctrlIds)
        cache.controlDestroyed(reinterpret_cast<TComponent*>(&id));
}

// 10,000 pictures through a cache of 500 entries: every access misses and
// drops the least recently used entry. A cache and pictures of its own: the
// hits measured next find their entries where they were made, not where the
// misses' churn left free memory.
void BM_CacheMiss(benchmark::State& state)
{
    // A picture belongs to one cache.
    static TSources* sources = MakeSources();
    static auto* cache = [] {
        auto* c = new TOrderBitmapCache(nullptr);
        c->SetItemCountMax(500);
        return c;
    }();
    int i = 0;
    for (auto _ : state) {
        auto bmp = cache->Access((*sources)[i++ % kKeys].get(), 128, 128, obm_sizeMax);
        benchmark::DoNotOptimize(bmp);
    }
}

const bool kRegistered = [] {
    const TBenchSide mapHit{"BM_UnorderedMapHit", BM_UnorderedMapHit};
    BenchCompare({"BM_CacheHit", BM_CacheHit}, mapHit);
    // A paint is 100 accesses: the ratio is per access.
    BenchCompare({"BM_CacheHitDuringPaints", BM_CacheHitDuringPaints, double(kPerControl)}, mapHit);
    BenchCompare({"BM_CacheMiss", BM_CacheMiss}, mapHit);
    return true;
}();

} // namespace

LC_BENCHMARK_PAIRS_MAIN()
