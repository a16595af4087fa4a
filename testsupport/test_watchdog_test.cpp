// The watchdog against a test that never ends, run as a program of its own.

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>

namespace {

constexpr const char* kChildVar = "LC_WATCHDOG_HUNG_CHILD";

// Registered only in the child, so the listing and the ordinary runs never
// see it.
const bool kHungRegistered = std::getenv(kChildVar) != nullptr && [] {
    ::testing::RegisterTest("TestWatchdogChild", "NeverEnds", nullptr, nullptr, __FILE__, __LINE__, [] {
        struct THung : ::testing::Test
        {
            void TestBody() override
            {
                std::promise<void> never;
                never.get_future().wait();
            }
        };
        return static_cast<::testing::Test*>(new THung);
    });
    return true;
}();

} // namespace

TEST(TestWatchdog, AHungTestIsNamedItsStacksTriedAndTheProgramEnds)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVar, "1");
    env.insert("LC_TEST_WATCHDOG_SECONDS", "1");
    env.remove("LC_TEST_WATCHDOG_LOG");
    child.setProcessEnvironment(env);
    child.start("/proc/self/exe", {"--gtest_filter=TestWatchdogChild.NeverEnds"});
    ASSERT_TRUE(child.waitForStarted());
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        FAIL() << "the hung test was not ended";
    }
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 124) << qPrintable(err);
    EXPECT_TRUE(err.contains("watchdog: TestWatchdogChild.NeverEnds still runs after 1 s")) << qPrintable(err);
    // Where gdb may attach, the stacks come; otherwise the log says why not.
    const bool stacks = err.contains("Thread ") && err.contains("#0");
    const bool told = err.contains("watchdog: gdb gave no stacks") || err.contains("watchdog: gdb could not be started");
    EXPECT_TRUE(stacks || told) << qPrintable(err);
}
