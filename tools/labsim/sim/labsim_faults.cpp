/*
 * Keeps the list of faults that tests fill and request handling draws from, and a stall that can
 * be cut short. One mutex guards both the list and the interrupt flag. After Interrupt, stalls
 * return at once until Rearm.
 */
#include "tools/labsim/sim/labsim_faults.h"

#include <chrono>

namespace {
bool matches(const std::string& wanted, const std::string& actual)
{
    return wanted.empty() || wanted == actual;
}
} // namespace

void TLabSimFaults::Add(TLabSimFault fault)
{
    std::lock_guard lock(fLock);
    fFaults.push_back(std::move(fault));
}

void TLabSimFaults::Clear()
{
    std::lock_guard lock(fLock);
    fFaults.clear();
}

size_t TLabSimFaults::Pending()
{
    std::lock_guard lock(fLock);
    return fFaults.size();
}

std::optional<TLabSimFault> TLabSimFaults::Take(const std::string& page, const std::string& operation,
                                                const std::string& file)
{
    std::lock_guard lock(fLock);
    for (auto it = fFaults.begin(); it != fFaults.end(); ++it) {
        if (it->times <= 0 || !matches(it->page, page) || !matches(it->operation, operation)
            || !matches(it->file, file))
            continue;
        // Copied before the count drops, because erase destroys the entry; with times 2, the first
        // call leaves 1 and the second removes it.
        TLabSimFault taken = *it;
        if (--it->times <= 0)
            fFaults.erase(it);
        return taken;
    }
    return std::nullopt;
}

void TLabSimFaults::Stall(int ms)
{
    std::unique_lock lock(fLock);
    // The wait releases fLock, so faults can still be added and taken during a stall.
    fWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return fInterrupted; });
}

void TLabSimFaults::Interrupt()
{
    {
        std::lock_guard lock(fLock);
        fInterrupted = true;
    }
    fWake.notify_all();
}

void TLabSimFaults::Rearm()
{
    std::lock_guard lock(fLock);
    fInterrupted = false;
}
