#include "foundation/tasks/main_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

TEST(MainThread, WorkerCallRunsOnTheMainThreadAndWaits)
{
    ASSERT_TRUE(TMainThread::IsMainThread());
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        TMainThread::Synchronize([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    while (!returned)
        TMainThread::CheckSynchronize(10ms);
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainThread, ExceptionOfASynchronizedCallReachesTheWorker)
{
    std::atomic<bool> caught{false}, finished{false};
    std::thread worker([&] {
        try {
            TMainThread::Synchronize([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        finished = true;
    });
    while (!finished)
        TMainThread::CheckSynchronize(10ms);
    worker.join();
    EXPECT_TRUE(caught);
}

TEST(MainThread, CallOnTheMainThreadRunsAtOnce)
{
    int n = 0;
    TMainThread::Synchronize([&] { ++n; });
    EXPECT_EQ(n, 1);
    TMainThread::Queue([&] { ++n; });
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(TMainThread::CheckSynchronize());
    EXPECT_EQ(n, 2);
}

TEST(MainThread, WaitUntilServesWorkersAndEndsOnTheirNotification)
{
    TMainThread::SetMainThreadId(std::this_thread::get_id());
    std::atomic<bool> served{false}, finished{false};
    std::thread worker([&] {
        TMainThread::Synchronize([&] { served = true; });
        finished = true;
        TMainThread::NotifyWaiters();
    });
    EXPECT_TRUE(TMainThread::WaitUntil([&] { return finished.load(); }, std::chrono::seconds(30)));
    worker.join();
    EXPECT_TRUE(served);
}

TEST(MainThread, WaitUntilAnswersFalseWhenNothingHappens)
{
    EXPECT_FALSE(TMainThread::WaitUntil([] { return false; }, 1ms));
}
