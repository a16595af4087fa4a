#include "order/order/order_lock.h"

#include "foundation/tasks/main_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class OrderLock : public ::testing::Test
{
protected:
    void SetUp() override { TMainThread::SetMainThreadId(std::this_thread::get_id()); }
    TOrderLock lock;
};

TEST_F(OrderLock, NestedChangesOfOneThreadPass)
{
    EXPECT_FALSE(lock.IsWriting());
    {
        TOrderLock::TWrite outer(lock);
        {
            TOrderLock::TWrite inner(lock);
            TOrderLock::TRead read(lock);
            EXPECT_TRUE(lock.IsWriting());
        }
        EXPECT_TRUE(lock.IsWriting());
    }
    EXPECT_FALSE(lock.IsWriting());
    // A worker can now write: the lock was released.
    std::thread t([this] {
        TOrderLock::TWrite w(lock);
        TOrderLock::TRead r(lock);  // a read inside its own change does not wait
        EXPECT_TRUE(lock.IsWriting());
    });
    t.join();
}

TEST_F(OrderLock, MainThreadServesAReaderThatSynchronisesWhileItWaits)
{
    std::mutex m;
    std::vector<std::string> steps;
    auto step = [&](const char* s) {
        std::lock_guard g(m);
        steps.emplace_back(s);
    };
    std::atomic<bool> held{false};
    std::thread reader([&] {
        TOrderLock::TRead r(lock);
        held = true;
        TMainThread::NotifyWaiters();
        // Without the main thread serving this during its wait, both would
        // block for good.
        TMainThread::Synchronize([&] { step("synchronised"); });
        step("read end");
    });
    ASSERT_TRUE(TMainThread::WaitUntil([&] { return held.load(); }));
    {
        TOrderLock::TWrite w(lock);
        step("write");
    }
    reader.join();
    EXPECT_EQ(steps, (std::vector<std::string>{"synchronised", "read end", "write"}));
    EXPECT_EQ(lock.ReaderCount(), 0);
}

TEST_F(OrderLock, ReaderNeverSeesAHalfDoneChange)
{
    // Two fields a change keeps equal; plain ints, so a missing lock also
    // shows under the thread sanitizer.
    int a = 0, b = 0;
    std::atomic<int> mismatches{0};
    std::atomic<bool> go{false};
    constexpr int kRounds = 2000;
    std::thread reader([&] {
        while (!go.load()) {
        }
        for (int i = 0; i < kRounds; ++i) {
            TOrderLock::TRead r(lock);
            if (a != b)
                ++mismatches;
        }
    });
    go = true;
    for (int i = 1; i <= kRounds; ++i) {
        TOrderLock::TWrite w(lock);
        a = i;
        std::this_thread::yield();
        b = i;
    }
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(a, kRounds);
}

TEST_F(OrderLock, ReadersOnTheMainThreadTakeNothing)
{
    std::atomic<bool> written{false};
    TOrderLock::TRead r(lock);
    EXPECT_EQ(lock.ReaderCount(), 0);
    // A worker's change is not held up by the main thread's reading.
    std::thread writer([&] {
        TOrderLock::TWrite w(lock);
        written = true;
    });
    writer.join();
    EXPECT_TRUE(written.load());
}

}  // namespace
