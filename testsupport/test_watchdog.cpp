#include "testsupport/test_watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kHungExitCode = 124;

// To `out`, which is the log's stream or the file LC_TEST_WATCHDOG_LOG names.
void PrintStacks(int out)
{
    // Yama lets only an ancestor attach unless the process says otherwise.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string pid = std::to_string(getpid());
    // gdb writes to the log's stream; `timeout` keeps a stuck gdb from
    // becoming the hang.
    const char* argv[] = {"timeout", "60", "gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex",
                          "thread apply all bt", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDERR_FILENO);
    pid_t child = 0;
    if (posix_spawnp(&child, "timeout", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            dprintf(out, "watchdog: gdb gave no stacks (status %d)\n", status);
    } else {
        dprintf(out, "watchdog: gdb could not be started\n");
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Never freed: the thread that waits on it outlives main, and gtest deletes
// its listeners at exit.
class TWatch
{
public:
    explicit TWatch(std::chrono::seconds limit) : fLimit(limit)
    {
        std::thread([this] { watch(); }).detach();
    }

    void Arm(std::string name)
    {
        std::lock_guard g(fLock);
        fName = std::move(name);
        fDeadline = TClock::now() + fLimit;
        fArmed = true;
        fWake.notify_one();
    }
    void Disarm()
    {
        std::lock_guard g(fLock);
        fArmed = false;
    }

private:
    void watch()
    {
        std::unique_lock l(fLock);
        for (;;) {
            if (!fArmed) {
                fWake.wait(l);
                continue;
            }
            fWake.wait_until(l, fDeadline);
            if (fArmed && TClock::now() >= fDeadline)
                break;
        }
        // A run of many programs names a file, so that the stacks can be shown
        // again at its end whatever came after.
        int out = STDERR_FILENO;
        const char* file = std::getenv("LC_TEST_WATCHDOG_LOG");
        if (file && *file) {
            out = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (out < 0)
                out = STDERR_FILENO;
        }
        std::fflush(nullptr);
        char line[512];
        std::snprintf(line, sizeof line, "watchdog: %s has not ended after %lld s; every thread's stack follows\n",
                      fName.c_str(), static_cast<long long>(fLimit.count()));
        dprintf(STDERR_FILENO, "%s", line);
        if (out != STDERR_FILENO) {
            dprintf(out, "%s", line);
            dprintf(STDERR_FILENO, "watchdog: in %s\n", file);
        }
        PrintStacks(out);
        std::_Exit(kHungExitCode);
    }

    const std::chrono::seconds fLimit;
    std::mutex fLock;
    std::condition_variable fWake;
    std::string fName;
    TClock::time_point fDeadline;
    bool fArmed = false;
};

class TWatchListener : public ::testing::EmptyTestEventListener
{
public:
    explicit TWatchListener(TWatch* watch) : fWatch(watch) {}
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        fWatch->Arm(std::string(info.test_suite_name()) + "." + info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { fWatch->Disarm(); }
    // The application's and the statics' teardown can hang as well.
    void OnTestProgramEnd(const ::testing::UnitTest&) override { fWatch->Arm("the teardown after the tests"); }

private:
    TWatch* fWatch;
};

TWatch* gWatch = nullptr;

} // namespace

void InstallTestWatchdog()
{
    long seconds = 300;
    if (const char* text = std::getenv("LC_TEST_WATCHDOG_SECONDS"); text && *text)
        seconds = std::strtol(text, nullptr, 10);
    if (seconds <= 0)
        return;
    if (!gWatch)
        gWatch = new TWatch(std::chrono::seconds(seconds));
    ::testing::UnitTest::GetInstance()->listeners().Append(new TWatchListener(gWatch));
}
