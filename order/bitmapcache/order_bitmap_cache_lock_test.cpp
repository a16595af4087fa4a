#include "order/bitmapcache/order_bitmap_cache_lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(BitmapCacheLock, IsReentrantForItsHolderAndClosedToOthersUntilFullyLeft)
{
    TOrderBitmapCacheLock lock;
    lock.lock();
    ASSERT_TRUE(lock.try_lock());
    lock.lock();
    auto otherGets = [&] {
        bool got = false;
        std::thread([&] {
            got = lock.try_lock();
            if (got)
                lock.unlock();
        }).join();
        return got;
    };
    lock.unlock();
    lock.unlock();
    EXPECT_FALSE(otherGets()); // still held once
    lock.unlock();
    EXPECT_TRUE(otherGets());
}

// Increments that are not atomic come out exact only if the lock excludes;
// the thread checker sees any overlap.
TEST(BitmapCacheLock, ThreadsTakingItInTurnNeverOverlap)
{
    TOrderBitmapCacheLock lock;
    long counter = 0;
    int inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::unique_lock outer(lock);
                std::unique_lock inner(lock); // as the cache's nested calls take it
                overlapped |= ++inside != 1;
                ++counter;
                --inside;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, 4 * 20000);
}

} // namespace
