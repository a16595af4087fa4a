// The watchdog against a test, and a teardown, that never end, each run as a
// program of its own.

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <cstring>
#include <future>
#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "LC_WATCHDOG_HUNG_CHILD";

void WaitForever()
{
    std::promise<void> never;
    never.get_future().wait();
}

// Destroyed after main, where only the watchdog armed at the program's end
// can see it hang.
struct THungStatic
{
    ~THungStatic()
    {
        if (const char* mode = std::getenv(kChildVar); mode && std::strcmp(mode, "teardown") == 0)
            WaitForever();
    }
} gHungStatic;

// Registered only in the child, so the listing and the ordinary runs never
// see it.
const bool kChildRegistered = std::getenv(kChildVar) != nullptr && [] {
    ::testing::RegisterTest("TestWatchdogChild", "Runs", nullptr, nullptr, __FILE__, __LINE__, [] {
        struct TChild : ::testing::Test
        {
            void TestBody() override
            {
                if (std::strcmp(std::getenv(kChildVar), "test") == 0)
                    WaitForever();
            }
        };
        return static_cast<::testing::Test*>(new TChild);
    });
    return true;
}();

} // namespace

TEST(TestWatchdog, WhatHangsIsNamedItsStacksTriedAndTheProgramEnds)
{
    struct Case { const char* mode; const char* named; };
    for (const Case& c : {Case{"test", "TestWatchdogChild.Runs"}, Case{"teardown", "the teardown after the tests"}}) {
        SCOPED_TRACE(c.mode);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildVar, c.mode);
        env.insert("LC_TEST_WATCHDOG_SECONDS", "1");
        env.remove("LC_TEST_WATCHDOG_LOG");
        child.setProcessEnvironment(env);
        child.start("/proc/self/exe", {"--gtest_filter=TestWatchdogChild.Runs"});
        ASSERT_TRUE(child.waitForStarted());
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "the hang was not ended";
            continue;
        }
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 124) << qPrintable(err);
        EXPECT_TRUE(err.contains(QStringLiteral("watchdog: %1 has not ended after 1 s").arg(c.named)))
            << qPrintable(err);
        // Where gdb may attach, the stacks come; otherwise the log says why not.
        const bool stacks = err.contains("Thread ") && err.contains("#0");
        const bool told =
            err.contains("watchdog: gdb gave no stacks") || err.contains("watchdog: gdb could not be started");
        EXPECT_TRUE(stacks || told) << qPrintable(err);
    }
}
