#pragma once

#include <functional>
#include <mutex>
#include <thread>

// A list of a folder that is filled once, by whoever asks first. Whoever
// asks while it is being filled waits for that filling instead of failing or
// reading a half list, so a browse that meets a picture look-up in the same
// folder loses none of its pictures. A filling that fails leaves the list to
// be filled again by the next asker. The main thread waits serving the
// workers' main-thread calls.
class TKVfsListingGate
{
public:
    // Runs fill unless the list is filled; raises what fill raised. A call
    // from inside fill (the same thread) is a fault and raises.
    void Ensure(const std::function<void()>& fill);
    // The list was emptied: the next Ensure fills it again.
    void Invalidate();
    bool Filled() const;

private:
    mutable std::mutex fLock;
    bool fFilled = false;
    bool fFilling = false;
    std::thread::id fFiller;
    unsigned fGeneration = 0;
};
