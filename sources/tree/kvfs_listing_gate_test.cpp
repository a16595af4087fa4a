/*
 * Checks one filling shared by two threads, a new try after a failure, the refusal of a nested
 * call, and a list emptied during its own filling. The first test steers its threads with a mutex
 * and a condition variable instead of sleeps; the others run on one thread and count how often
 * fill ran.
 */
#include "sources/tree/kvfs_listing_gate.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A browse and a look-up list the same folder at once: the second waits for
// the first's listing and sees it whole.
TEST(KVfsListingGate, ASecondAskerWaitsForTheFillingAndReadsItWhole)
{
    TKVfsListingGate gate;
    std::mutex m;
    std::condition_variable cv;
    bool filling = false, release = false;
    std::vector<int> list;
    std::atomic<int> fills{0};
    auto fill = [&] {
        ++fills;
        std::unique_lock l(m);
        filling = true;
        cv.notify_all();
        cv.wait(l, [&] { return release; });
        list = {1, 2, 3};
    };
    std::thread browse([&] { gate.Ensure(fill); });
    {
        // The look-up starts only once browse is inside fill, so it can never be the one that
        // fills.
        std::unique_lock l(m);
        cv.wait(l, [&] { return filling; });
    }
    std::size_t seen = 0;
    std::thread lookup([&] {
        gate.Ensure(fill);
        std::lock_guard l(m);
        seen = list.size();
    });
    {
        std::lock_guard l(m);
        release = true;
    }
    cv.notify_all();
    browse.join();
    lookup.join();
    EXPECT_EQ(fills.load(), 1);
    EXPECT_EQ(seen, 3u);
    EXPECT_TRUE(gate.Filled());
}

TEST(KVfsListingGate, AFailedFillingIsTriedAgainAndAReentryRaises)
{
    TKVfsListingGate gate;
    int fills = 0;
    EXPECT_THROW(gate.Ensure([&] {
        ++fills;
        throw std::runtime_error("device gone");
    }),
                 std::runtime_error);
    EXPECT_FALSE(gate.Filled());
    gate.Ensure([&] { ++fills; });
    EXPECT_EQ(fills, 2);
    gate.Ensure([&] { ++fills; });
    EXPECT_EQ(fills, 2) << "filled once";
    gate.Invalidate();
    // The inner call raises through the outer fill, so the outer filling fails as well and the
    // gate stays unfilled.
    EXPECT_THROW(gate.Ensure([&] { gate.Ensure([] {}); }), Exception);
    EXPECT_FALSE(gate.Filled());
}

TEST(KVfsListingGate, EmptiedWhileFillingItIsFilledAgain)
{
    TKVfsListingGate gate;
    int fills = 0;
    gate.Ensure([&] {
        ++fills;
        gate.Invalidate();
    });
    // Ensure returned normally, yet the generation moved during fill, so the list does not count
    // as filled.
    EXPECT_FALSE(gate.Filled());
    gate.Ensure([&] { ++fills; });
    EXPECT_EQ(fills, 2);
    EXPECT_TRUE(gate.Filled());
}

}  // namespace
