#include "order/bitmapcache/order_bitmap_cache_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <vector>

namespace {

using TIndex = TOrderBitmapCacheIndex;

// Fifty pictures side by side at four sizes: keys that share slots, since
// the table starts at sixteen.
TOrderBitmapCacheId KeyOf(int n)
{
    return {reinterpret_cast<TImageSource*>(quintptr(0x10000 + (n % 50) * 112)), quint16(64 << (n / 50)), 48, 0};
}

// An entry stands for its key by address only: nothing dereferences it.
TIndex::TItemRef ItemOf(int n)
{
    return TIndex::TItemRef(std::shared_ptr<void>(), reinterpret_cast<TOrderBitmapCacheItem*>(quintptr(n + 1) * 64));
}

// Against a list of keys, least recently used first, through random
// accesses, takes at random places and the odd emptying.
TEST(BitmapCacheIndex, KeepsTheEntriesAndTheirRecencyThroughRandomChanges)
{
    std::mt19937 rng(12345);
    TIndex index;
    std::list<int> model;
    auto check = [&](int step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(index.size(), model.size());
        std::vector<int> walked;
        for (quint32 pos = index.First(); pos != TIndex::npos; pos = index.Next(pos))
            walked.push_back(int(quintptr(index[pos].item.get()) / 64) - 1);
        ASSERT_EQ(walked, std::vector<int>(model.begin(), model.end()));
        for (int n = 0; n < 200; ++n) {
            const quint32 pos = index.Find(KeyOf(n));
            const bool held = std::find(model.begin(), model.end(), n) != model.end();
            ASSERT_EQ(pos != TIndex::npos, held) << n;
            if (held) {
                EXPECT_EQ(index[pos].key, KeyOf(n));
                EXPECT_EQ(index[pos].item, ItemOf(n));
            }
        }
    };
    for (int step = 0; step < 20000; ++step) {
        const unsigned op = rng() % 1000;
        if (op < 600) {
            const int n = int(rng() % 200);
            if (const quint32 pos = index.Find(KeyOf(n)); pos != TIndex::npos) {
                index.Touch(pos);
                model.remove(n);
            } else {
                index.Insert(KeyOf(n), ItemOf(n));
            }
            model.push_back(n);
        } else if (op < 998) {
            if (model.empty())
                continue;
            const auto pos = quint32(rng() % index.size());
            const int n = int(quintptr(index[pos].item.get()) / 64) - 1;
            EXPECT_EQ(index.Take(pos), ItemOf(n));
            model.remove(n);
        } else {
            const std::vector<TIndex::TItemRef> all = index.TakeAll();
            std::vector<TIndex::TItemRef> expected;
            for (int n : model)
                expected.push_back(ItemOf(n));
            ASSERT_EQ(all, expected);
            model.clear();
        }
        if (step % 53 == 0 || index.size() < 3)
            check(step);
    }
    check(-1);
}

} // namespace
