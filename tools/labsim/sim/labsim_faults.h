#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the simulator does wrong, on demand, so the station's error paths can
// be driven from a test.
enum class TLabSimFaultKind {
    Answer,    // answer status and body instead of doing the operation
    Stall,     // wait stallMs before handling, so the client's time-out fires
    CutOff,    // announce the whole answer, send half of it, drop the connection
    WrongSize, // a size answer off by sizeDelta
};

struct TLabSimFault {
    TLabSimFaultKind kind = TLabSimFaultKind::Answer;
    // Which requests it hits; empty matches any.
    std::string page;
    std::string operation;
    std::string file;
    // How many matching requests it hits before it is used up.
    int times = 1;
    int status = 500;
    std::string body = "simulated failure";
    int stallMs = 0;
    std::int64_t sizeDelta = 1;
};

// Thread-safe: tests add faults while the server's workers take them.
class TLabSimFaults
{
public:
    void Add(TLabSimFault fault);
    void Clear();
    // Faults not used up yet.
    size_t Pending();
    // The first fault matching the request, counted as used once.
    std::optional<TLabSimFault> Take(const std::string& page, const std::string& operation,
                                     const std::string& file);
    // Waits up to ms; returns early once Interrupt is called (server stop).
    void Stall(int ms);
    void Interrupt();
    void Rearm();

private:
    std::mutex fLock;
    std::condition_variable fWake;
    bool fInterrupted = false;
    std::vector<TLabSimFault> fFaults;
};
