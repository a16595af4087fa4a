/*
 * Lets one thread fill a shared list while other askers wait, and remembers whether the result
 * still holds. Ensure claims the filling under fLock, runs fill with the lock free, and Done then
 * publishes the outcome and wakes the waiters. fGeneration ties that outcome to the content fill
 * began with.
 */
#include "sources/tree/kvfs_listing_gate.h"

#include "foundation/tasks/main_thread.h"
#include "foundation/texts/exceptions.h"

void TKVfsListingGate::Ensure(const std::function<void()>& fill)
{
    for (;;) {
        {
            std::lock_guard g(fLock);
            if (fFilled)
                return;
            if (!fFilling) {
                fFilling = true;
                fFiller = std::this_thread::get_id();
                break;
            }
            if (fFiller == std::this_thread::get_id())
                throw Exception(QStringLiteral("TKVfsListingGate.Ensure: called again while filling"));
        }
        // Waits with fLock free, then loops: after a failed filling, one of the waiters becomes
        // the next filler.
        TMainThread::WaitUntil([this] {
            std::lock_guard g(fLock);
            return fFilled || !fFilling;
        });
    }
    bool ok = false;
    // With 0 read here and one Invalidate during fill, 0 no longer equals 1 and the list stays
    // unfilled.
    unsigned generation;
    {
        std::lock_guard g(fLock);
        generation = fGeneration;
    }
    // The destructor also runs when fill raises; ok is then still false.
    struct Done {
        TKVfsListingGate* gate;
        bool& ok;
        unsigned generation;
        ~Done()
        {
            {
                std::lock_guard g(gate->fLock);
                gate->fFilling = false;
                gate->fFiller = {};
                // Emptied meanwhile: what was read is of the old content.
                gate->fFilled = ok && generation == gate->fGeneration;
            }
            TMainThread::NotifyWaiters();
        }
    } done{this, ok, generation};
    fill();
    ok = true;
}

void TKVfsListingGate::Invalidate()
{
    std::lock_guard g(fLock);
    fFilled = false;
    ++fGeneration;
}

bool TKVfsListingGate::Filled() const
{
    std::lock_guard g(fLock);
    return fFilled;
}
