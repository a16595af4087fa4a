#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define LC_CACHE_LOCK_TSAN(call) call
#else
#define LC_CACHE_LOCK_TSAN(call)
#endif

// The bitmap cache's re-entrant lock. Every section under it is short
// (look-ups, list and count changes; builds, detaches and notifs run
// outside it), so a waiter spins, then yields, and the holder's unlock is a
// plain store: a mutex that puts waiters to sleep pays a second atomic
// operation at every unlock, a seventh of a cache hit. The thread checker
// is told it is a re-entrant mutex, so it still reports lock-order
// inversions through it.
class TOrderBitmapCacheLock
{
public:
    void lock() noexcept
    {
        LC_CACHE_LOCK_TSAN(__tsan_mutex_pre_lock(this, kTsanFlags));
        if (!enter()) {
            for (int spins = 0; !acquire(); ++spins) {
                if (spins < kSpins)
                    pause();
                else
                    std::this_thread::yield();
            }
            own();
        }
        LC_CACHE_LOCK_TSAN(__tsan_mutex_post_lock(this, kTsanFlags, 0));
    }
    bool try_lock() noexcept
    {
        LC_CACHE_LOCK_TSAN(__tsan_mutex_pre_lock(this, kTsanFlags | __tsan_mutex_try_lock));
        bool locked = enter();
        if (!locked && acquire()) {
            own();
            locked = true;
        }
        LC_CACHE_LOCK_TSAN(__tsan_mutex_post_lock(
            this, kTsanFlags | __tsan_mutex_try_lock | (locked ? 0 : __tsan_mutex_try_lock_failed), 0));
        return locked;
    }
    void unlock() noexcept
    {
        LC_CACHE_LOCK_TSAN(__tsan_mutex_pre_unlock(this, 0));
        if (--fDepth == 0) {
            fOwner.store(0, std::memory_order_relaxed);
            fLocked.store(false, std::memory_order_release);
        }
        LC_CACHE_LOCK_TSAN(__tsan_mutex_post_unlock(this, 0));
    }

private:
    static constexpr int kSpins = 100;
#if defined(__SANITIZE_THREAD__)
    static constexpr unsigned kTsanFlags = __tsan_mutex_linker_init | __tsan_mutex_write_reentrant;
#endif

    // Again by its holder.
    bool enter() noexcept
    {
        if (fOwner.load(std::memory_order_relaxed) != Self())
            return false;
        ++fDepth;
        return true;
    }
    void own() noexcept
    {
        fOwner.store(Self(), std::memory_order_relaxed);
        fDepth = 1;
    }

    // The address of a variable of the thread's own: never zero, and
    // cheaper to read than the thread's id.
    static std::uintptr_t Self() noexcept
    {
        static thread_local const char tag = 0;
        return reinterpret_cast<std::uintptr_t>(&tag);
    }
    bool acquire() noexcept
    {
        return !fLocked.load(std::memory_order_relaxed) && !fLocked.exchange(true, std::memory_order_acquire);
    }
    static void pause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::atomic<bool> fLocked{false};
    // Read by other threads only to learn that they are not the holder.
    std::atomic<std::uintptr_t> fOwner{0};
    int fDepth = 0; // the holder's alone
};
