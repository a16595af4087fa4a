#include "foundation/tasks/main_thread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace {

struct Call {
    std::function<void()> fn;
    bool sync = false;
    bool done = false;
    std::exception_ptr error;
};

struct Dispatcher {
    std::mutex lock;
    std::condition_variable queued;   // waiters wait for calls or a notification
    std::condition_variable finished; // workers wait for their call
    std::deque<std::shared_ptr<Call>> calls;
    std::uint64_t notifications = 0;
    std::function<void()> wake;
    std::thread::id mainId;
    bool idSet = false;
};

Dispatcher& dispatcher()
{
    static Dispatcher* d = new Dispatcher; // lives past static destruction: workers may still call
    return *d;
}

void post(const std::shared_ptr<Call>& call)
{
    auto& d = dispatcher();
    std::function<void()> wake;
    {
        std::lock_guard g(d.lock);
        d.calls.push_back(call);
        wake = d.wake;
    }
    d.queued.notify_all();
    if (wake)
        wake();
}

// Runs the calls queued so far; main thread only.
bool runQueuedCalls()
{
    auto& d = dispatcher();
    std::deque<std::shared_ptr<Call>> batch;
    {
        std::lock_guard g(d.lock);
        batch.swap(d.calls);
    }
    for (auto& call : batch) {
        try {
            call->fn();
        } catch (...) {
            if (call->sync)
                call->error = std::current_exception();
            // A queued call has nobody to report to; its own body logs.
        }
        if (call->sync) {
            // The caller holds the last reference, so the exception it rethrows
            // is freed on its own thread, after this thread let go of it.
            std::lock_guard g(d.lock);
            call->done = true;
            call.reset();
        }
    }
    if (!batch.empty())
        d.finished.notify_all();
    return !batch.empty();
}

std::uint64_t notificationCount()
{
    auto& d = dispatcher();
    std::lock_guard g(d.lock);
    return d.notifications;
}

}

void TMainThread::SetMainThreadId(std::thread::id id)
{
    auto& d = dispatcher();
    std::lock_guard g(d.lock);
    d.mainId = id;
    d.idSet = true;
}

std::thread::id TMainThread::MainThreadId()
{
    auto& d = dispatcher();
    std::lock_guard g(d.lock);
    if (!d.idSet) {
        d.mainId = std::this_thread::get_id();
        d.idSet = true;
    }
    return d.mainId;
}

bool TMainThread::IsMainThread()
{
    return MainThreadId() == std::this_thread::get_id();
}

void TMainThread::Synchronize(std::function<void()> fn)
{
    if (IsMainThread()) {
        fn();
        return;
    }
    auto call = std::make_shared<Call>();
    call->fn = std::move(fn);
    call->sync = true;
    post(call);
    auto& d = dispatcher();
    std::unique_lock g(d.lock);
    d.finished.wait(g, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

void TMainThread::Queue(std::function<void()> fn)
{
    auto call = std::make_shared<Call>();
    call->fn = std::move(fn);
    post(call);
}

bool TMainThread::CheckSynchronize(std::chrono::milliseconds timeout)
{
    auto& d = dispatcher();
    if (timeout.count() > 0) {
        std::unique_lock g(d.lock);
        const std::uint64_t seen = d.notifications;
        if (d.calls.empty())
            d.queued.wait_for(g, timeout, [&] { return !d.calls.empty() || d.notifications != seen; });
    }
    return runQueuedCalls();
}

bool TMainThread::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const bool serve = IsMainThread();
    const bool forever = timeout == std::chrono::milliseconds::max();
    const auto deadline = forever ? Clock::time_point::max() : Clock::now() + timeout;
    auto& d = dispatcher();
    for (;;) {
        // Taken before done() is asked, so a change made after that answer
        // ends the wait below.
        const std::uint64_t seen = notificationCount();
        if (done())
            return true;
        if (serve && runQueuedCalls())
            continue;
        std::unique_lock g(d.lock);
        auto woken = [&] { return (serve && !d.calls.empty()) || d.notifications != seen; };
        if (forever)
            d.queued.wait(g, woken);
        else if (!d.queued.wait_until(g, deadline, woken)) {
            g.unlock();
            return done();
        }
    }
}

void TMainThread::NotifyWaiters()
{
    auto& d = dispatcher();
    {
        std::lock_guard g(d.lock);
        ++d.notifications;
    }
    d.queued.notify_all();
}

void TMainThread::SetWakeMainThread(std::function<void()> wake)
{
    auto& d = dispatcher();
    std::lock_guard g(d.lock);
    d.wake = std::move(wake);
}
