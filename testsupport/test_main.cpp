#include <QCoreApplication>
#include <gtest/gtest.h>

#include "testsupport/test_watchdog.h"

// A core application gives Qt's event loop, locale and paths to every test.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallTestWatchdog();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
