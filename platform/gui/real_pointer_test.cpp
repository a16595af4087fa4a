#include "platform/gui/real_pointer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

// Runs offscreen and, through ctest, under Xvfb where the X server moves the pointer.
TEST(RealPointer, MovesWhereTheReplayAsksInsideTheScreen)
{
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const QPoint p : {screen.topLeft() + QPoint(10, 20), screen.center(), screen.bottomRight() - QPoint(1, 1)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_TRUE(MoveRealPointer(p));
        EXPECT_EQ(RealPointerPos(), p);
    }
}

} // namespace
