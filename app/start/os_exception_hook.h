#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>

// What the operating system reports as an exception reaches this program as
// a fatal signal (a bad memory access, a division by zero, an illegal
// instruction, an abort). While the hook is installed each one leaves one
// FATAL line "KZTgetExceptionProc: os exception created(code: C0000005)" in
// the process log (and on the error output), then takes the course it would
// take without the hook. The handler makes only signal-safe calls: it writes
// the line and hands it through a pipe to a thread that logs it (2 s at most).

// The exception code a signal stands for, in the codes the log shows.
std::uint32_t OsExceptionCode(int signo, int code);

// The one-line text of a signal into buf (at least 24 bytes), returned: "nil"
// for no record, "code: %08X" otherwise, and "??" while another text is being
// built at this moment, on any thread. Safe in a signal handler.
const char* OsExceptionText(const siginfo_t* info, char* buf, std::size_t size);

// The process-wide re-entry counter of OsExceptionText.
std::atomic<int>& OsExceptionTextReentry();

class TOsExceptionHook
{
public:
    // Saves the signals' previous actions and puts the hook in their place.
    static void Install();
    // Puts the saved actions back and stops the relay to the log.
    static void Uninstall();
    static bool Installed();
};
