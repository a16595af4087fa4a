/*
 * Tests the hook in three ways. Forwarding is checked in this process with a hook that records
 * into gEntries, and the real callback with a captured log. Exit and terminate end the process, so
 * those cases run in a child whose hook prints to standard error, where the parent matches the
 * text. The report and assertion texts are checked directly, without a hook.
 */
#include "foundation/log/runtime_hooks.h"

#include "foundation/tools/testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cstdio>
#include <variant>
#include <thread>

namespace {

// Filled by recordingHook and emptied in SetUp, so each fixture test starts with no entries.
QStringList gEntries;

// "D:" or "F:", the format as given, then its arguments after "|".
QString entryOf(bool debug, const QString& format, TFormatArgs args)
{
    QStringList parts;
    for (const auto& a : args) {
        // Integer arguments are held as 64-bit values, so a plain int such as 2 is found here.
        if (auto* n = std::get_if<std::int64_t>(&a.value()))
            parts << QString::number(*n);
        else if (auto* t = std::get_if<QString>(&a.value()))
            parts << *t;
        else
            parts << QStringLiteral("?");
    }
    // The format stays unexpanded: "trace %d" with 2 at debug level gives "D:trace %d|2".
    return (debug ? QStringLiteral("D:") : QStringLiteral("F:")) + format + QLatin1Char('|') + parts.join(QLatin1Char(','));
}

void recordingHook(bool debug, const QString& format, TFormatArgs args) { gEntries << entryOf(debug, format, args); }

// In a child process the entries go to standard error, where the death test reads them.
void stderrHook(bool debug, const QString& format, TFormatArgs args)
{
    std::fprintf(stderr, "%s\n", entryOf(debug, format, args).toUtf8().constData());
}

class RuntimeHooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This style starts the test binary afresh for the child instead of only forking, which
        // matters once threads are involved.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        gEntries.clear();
    }
    // The hook is global to the process, so one left set would receive the entries of later tests.
    void TearDown() override { SetSysUtilsLogHook(nullptr); }
};

TEST_F(RuntimeHooks, ForwardToTheHookOnlyWhileOneIsSet)
{
    SysUtilsLogDebug(QStringLiteral("dropped %d"), {1});
    EXPECT_TRUE(gEntries.isEmpty());
    SetSysUtilsLogHook(recordingHook);
    SysUtilsLogDebug(QStringLiteral("trace %d"), {2});
    SysUtilsLogFatal(QStringLiteral("failure %s"), {QStringLiteral("x")});
    SetSysUtilsLogHook(nullptr);
    SysUtilsLogFatal(QStringLiteral("dropped %d"), {3});
    // Only the middle two calls appear; those made before the hook was set and after it was
    // cleared leave no trace.
    EXPECT_EQ(gEntries, (QStringList{QStringLiteral("D:trace %d|2"), QStringLiteral("F:failure %s|x")}));
}

TEST_F(RuntimeHooks, TheCallbackWritesTraceAtDebugAndFailuresAtFatal)
{
    // Here the real callback does the formatting, so the captured text holds the expanded values.
    TLogCapture log;
    SetSysUtilsLogHook(SysUtilsLogCallback);
    SysUtilsLogDebug(QStringLiteral("System.SysUtils: DoExitProc called => exit code=%d"), {0});
    SysUtilsLogFatal(QStringLiteral("Unhandled exception: %s"), {QStringLiteral("Exception EOrder: lost")});
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral(":System.SysUtils: DoExitProc called => exit code=0\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(":Unhandled exception: Exception EOrder: lost\r\n")));
    // The level is counted at the start of a line, so the word inside a message would not count.
    EXPECT_EQ(log.Count(QStringLiteral("\r\nDEBUG ")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("\r\nFATAL ")), 1);
}

TEST_F(RuntimeHooks, TheCallbackNeverRaisesOnABadFormat)
{
    // A string given for %d, and below it two specifiers with one argument; neither error may
    // leave the callback.
    EXPECT_NO_THROW(SysUtilsLogCallback(false, QStringLiteral("%d"), {QStringLiteral("not a number")}));
    EXPECT_NO_THROW(SysUtilsLogCallback(true, QStringLiteral("%s %s"), {QStringLiteral("one")}));
}

struct ExitCase {
    int code;
    const char* entry;
};

class ProcessExit : public RuntimeHooks, public ::testing::WithParamInterface<ExitCase>
{
};

TEST_P(ProcessExit, WritesTheExitCodeThroughTheHook)
{
    const auto c = GetParam();
    // The handlers and the hook are set inside the child, so the parent process keeps its own
    // state.
    EXPECT_EXIT(
        {
            InstallRuntimeHooks();
            SetSysUtilsLogHook(stderrHook);
            std::exit(c.code);
        },
        ::testing::ExitedWithCode(c.code), c.entry);
}

// The entries are regular expressions, hence the escaped dot and bar. Code 0 is expected at debug
// level, code 3 at fatal.
INSTANTIATE_TEST_SUITE_P(Codes, ProcessExit,
                         ::testing::Values(ExitCase{0, "D:System\\.SysUtils: DoExitProc called => exit code=%d\\|0"},
                                           ExitCase{3, "F:System\\.SysUtils: DoExitProc called => exit code=%d\\|3"}));

TEST_F(RuntimeHooks, AnExitAfterTheRunWritesNothing)
{
    // The exit handler still runs but finds no hook; "^$" accepts only empty error output.
    EXPECT_EXIT(
        {
            InstallRuntimeHooks();
            SetSysUtilsLogHook(stderrHook);
            SetSysUtilsLogHook(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(RuntimeHooks, AnUnhandledExceptionIsReportedAtFatal)
{
    EXPECT_DEATH(
        {
            InstallRuntimeHooks();
            SetSysUtilsLogHook(stderrHook);
            std::thread([] { throw EOrder(QStringLiteral("lost order")); }).join();
        },
        "F:Unhandled exception: %s\\|Exception EOrder: lost order");
}

TEST(RuntimeHookTexts, ReportOfAnUnhandledException)
{
    EXPECT_EQ(UnhandledExceptionReport(std::make_exception_ptr(ESystem(QStringLiteral("disk")))),
              QStringLiteral("Exception ESystem: disk"));
    // An int is not a std::exception, so it takes the catch-all branch.
    EXPECT_EQ(UnhandledExceptionReport(std::make_exception_ptr(42)), QStringLiteral("Exception of unknown type"));
    EXPECT_EQ(UnhandledExceptionReport(nullptr), QStringLiteral("terminate called without an active exception"));
    const QString longText(3000, QLatin1Char('x'));
    // "Exception EOrder: " takes 18 characters, so 1006 of the 3000 x's survive the cut.
    EXPECT_EQ(UnhandledExceptionReport(std::make_exception_ptr(EOrder(longText))).size(), 1024);
}

TEST(RuntimeHookTexts, AComponentAlreadyDestroyedIsNamed)
{
    EXPECT_EQ(ComponentAlreadyDestroyedText(QStringLiteral("BtnNext"), QStringLiteral("TKVguiButton")),
              QStringLiteral("Component already destroyed: BtnNext ClassName: TKVguiButton"));
    try {
        LC_ASSERT_COMPONENT_ALIVE(false, QStringLiteral("BtnNext"), QStringLiteral("TKVguiButton"));
        // Reached only if the macro did not throw.
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed& ex) {
        EXPECT_TRUE(ex.Message().startsWith(QStringLiteral("Component already destroyed: BtnNext ClassName: TKVguiButton (")));
        // Only the end of the path is checked, since __FILE__ depends on how the compiler was
        // called.
        EXPECT_TRUE(ex.Message().contains(QStringLiteral("runtime_hooks_test.cpp, line ")));
    }
    EXPECT_NO_THROW(LC_ASSERT_COMPONENT_ALIVE(true, QStringLiteral("BtnNext"), QStringLiteral("TKVguiButton")));
}

}
