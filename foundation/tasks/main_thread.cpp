#include "foundation/tasks/main_thread.h"

#include <condition_variable>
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
    std::condition_variable queued;   // main thread waits for calls
    std::condition_variable finished; // workers wait for their call
    std::deque<std::shared_ptr<Call>> calls;
    std::function<void()> wake;
    std::once_flag idOnce;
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
    std::deque<std::shared_ptr<Call>> batch;
    {
        std::unique_lock g(d.lock);
        if (d.calls.empty() && timeout.count() > 0)
            d.queued.wait_for(g, timeout, [&] { return !d.calls.empty(); });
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
            std::lock_guard g(d.lock);
            call->done = true;
        }
    }
    if (!batch.empty())
        d.finished.notify_all();
    return !batch.empty();
}

void TMainThread::SetWakeMainThread(std::function<void()> wake)
{
    auto& d = dispatcher();
    std::lock_guard g(d.lock);
    d.wake = std::move(wake);
}
