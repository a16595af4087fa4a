/*
 * Checks the text built for a signal, the hook's report of a real crash and the return of the
 * earlier signal actions. The text tests feed hand-made records to OsExceptionText and need its
 * shared counter to be 0 between them. The crash runs in a child process, so this one survives it.
 */
#include "app/start/os_exception_hook.h"

#include <QString>
#include <gtest/gtest.h>
#include <thread>

namespace {

siginfo_t Signal(int signo, int code)
{
    siginfo_t info{};
    info.si_signo = signo;
    info.si_code = code;
    return info;
}

TEST(OsExceptionText, OneLineForEachKindOfFault)
{
    struct Case {
        int signo;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, "code: C0000005"}, {SIGBUS, BUS_ADRERR, "code: C0000006"},
        {SIGILL, ILL_ILLOPC, "code: C000001D"},   {SIGFPE, FPE_INTDIV, "code: C0000094"},
        {SIGFPE, FPE_INTOVF, "code: C0000095"},   {SIGFPE, FPE_FLTDIV, "code: C000008E"},
        {SIGABRT, SI_TKILL, "code: C0000409"},
    };
    for (const Case& c : cases) {
        const siginfo_t info = Signal(c.signo, c.code);
        char buf[32];
        EXPECT_STREQ(OsExceptionText(&info, buf, sizeof(buf)), c.text) << c.signo;
    }
    char buf[32];
    EXPECT_STREQ(OsExceptionText(nullptr, buf, sizeof(buf)), "nil");
    const siginfo_t info = Signal(SIGSEGV, SEGV_MAPERR);
    // 8 bytes are under the 24 the function asks for, so it answers with a literal and leaves the
    // buffer alone.
    char tiny[8];
    EXPECT_STREQ(OsExceptionText(&info, tiny, sizeof(tiny)), "???");
    EXPECT_EQ(OsExceptionTextReentry().load(), 0);
}

TEST(OsExceptionText, ATextAskedWhileAnotherIsBuiltIsTwoQuestionMarks)
{
    const siginfo_t info = Signal(SIGSEGV, SEGV_MAPERR);
    char buf[32];
    OsExceptionTextReentry().fetch_add(1); // another thread is building its text
    EXPECT_STREQ(OsExceptionText(&info, buf, sizeof(buf)), "??");
    // The refused call took its own count back; the 1 left is the test's.
    EXPECT_EQ(OsExceptionTextReentry().load(), 1);
    OsExceptionTextReentry().fetch_sub(1);
    EXPECT_STREQ(OsExceptionText(&info, buf, sizeof(buf)), "code: C0000005");
}

void accessViolationOnAWorker()
{
    TOsExceptionHook::Install();
    std::thread worker([] {
        // volatile keeps the compiler from dropping the write through the null pointer.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    });
    worker.join();
}

TEST(OsExceptionHookDeathTest, AnAccessViolationOnAWorkerIsReportedThenEndsTheProcess)
{
    // This style runs the test binary afresh for the child instead of only forking it, which
    // matters once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's error output, which the handler writes before it
    // turns to the log.
    EXPECT_DEATH(accessViolationOnAWorker(), "KZTgetExceptionProc: os exception created\\(code: C0000005\\)");
}

TEST(OsExceptionHook, UninstallPutsThePreviousActionsBack)
{
    struct sigaction before {};
    ::sigaction(SIGFPE, nullptr, &before);
    TOsExceptionHook::Install();
    struct sigaction during {};
    ::sigaction(SIGFPE, nullptr, &during);
    EXPECT_TRUE(TOsExceptionHook::Installed());
    EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
    TOsExceptionHook::Uninstall();
    struct sigaction after {};
    ::sigaction(SIGFPE, nullptr, &after);
    EXPECT_FALSE(TOsExceptionHook::Installed());
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
}

} // namespace
