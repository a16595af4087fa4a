#pragma once

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <thread>

// The thread rule of the order: the screens change it on the main thread,
// the sending task and the background save read it on their own threads.
// A change holds the lock exclusively for the whole operation (nested
// changes of the same thread pass), a reader off the main thread holds it
// shared for as long as it reads, so no reader sees a half-done change.
// Readers on the main thread take nothing: only the main thread writes.
//
// While the main thread waits for readers it keeps serving their calls to
// the main thread, so a reader that synchronises with the main thread while
// holding the lock never blocks it for good. Such a call must not change the
// order, which it never needs to: the sending step only queries.
class TOrderLock
{
public:
    TOrderLock() = default;
    TOrderLock(const TOrderLock&) = delete;
    TOrderLock& operator=(const TOrderLock&) = delete;

    class TWrite
    {
    public:
        explicit TWrite(TOrderLock& lock);
        ~TWrite();
        TWrite(const TWrite&) = delete;
        TWrite& operator=(const TWrite&) = delete;

    private:
        TOrderLock& fLock;
    };

    class TRead
    {
    public:
        explicit TRead(const TOrderLock& lock);
        ~TRead();
        TRead(const TRead&) = delete;
        TRead& operator=(const TRead&) = delete;

    private:
        const TOrderLock& fLock;
        bool fLocked = false;
    };

    // Whether the calling thread is inside a change.
    bool IsWriting() const { return fWriter.load() == std::this_thread::get_id(); }
    // Readers off the main thread right now.
    int ReaderCount() const { return fReaders.load(); }

private:
    mutable std::shared_mutex fMutex;
    std::atomic<std::thread::id> fWriter{};
    int fDepth = 0;  // only the writer touches it
    mutable std::atomic<int> fReaders{0};
};
