#include "order/order/order_lock.h"

#include "foundation/tasks/main_thread.h"

TOrderLock::TWrite::TWrite(TOrderLock& lock) : fLock(lock)
{
    if (fLock.IsWriting()) {
        ++fLock.fDepth;
        return;
    }
    if (TMainThread::IsMainThread()) {
        // Asked again now and then as well: a try may fail spuriously.
        while (!TMainThread::WaitUntil([this] { return fLock.fMutex.try_lock(); }, std::chrono::milliseconds(50))) {
        }
    } else
        fLock.fMutex.lock();
    fLock.fWriter.store(std::this_thread::get_id());
    fLock.fDepth = 1;
}

TOrderLock::TWrite::~TWrite()
{
    if (--fLock.fDepth > 0)
        return;
    fLock.fWriter.store(std::thread::id());
    fLock.fMutex.unlock();
}

TOrderLock::TRead::TRead(const TOrderLock& lock) : fLock(lock)
{
    // The main thread is the writer: it cannot race with itself, and a
    // read inside its own change must not wait for that change.
    if (TMainThread::IsMainThread() || fLock.IsWriting())
        return;
    fLock.fMutex.lock_shared();
    fLocked = true;
    ++fLock.fReaders;
}

TOrderLock::TRead::~TRead()
{
    if (!fLocked)
        return;
    --fLock.fReaders;
    fLock.fMutex.unlock_shared();
    // A main thread waiting to write asks again.
    TMainThread::NotifyWaiters();
}
