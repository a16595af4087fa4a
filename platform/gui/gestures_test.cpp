/*
 * Checks the gesture recognizer by feeding it hand-made touch frames with made-up times, then
 * checks through a real form how gestures and the mouse input of a touch reach the controls. The
 * recognizer keeps state between frames, so the order of the Feed calls within a test matters and
 * each test starts with a fresh one.
 */
#include "platform/gui/form.h"
#include "platform/gui/gestures.h"
#include "platform/gui/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TTouchPoint pt(int id, double x, double y, TTouchState s)
{
    return TTouchPoint{id, TPointF(x, y), s};
}

std::vector<TGestureID> ids(const std::vector<TGestureEventInfo>& events)
{
    std::vector<TGestureID> out;
    for (const auto& e : events)
        out.push_back(e.GestureID);
    return out;
}

TEST(GestureRecognizer, APanStartsOnlyPastTheThresholdAndEndsWithTheFinger)
{
    TGestureRecognizer g;
    EXPECT_TRUE(g.Feed({pt(1, 100, 100, TTouchState::Pressed)}, 0).empty());
    EXPECT_TRUE(g.Feed({pt(1, 105, 100, TTouchState::Moved)}, 10).empty()) << "below the threshold";
    // 15 px from the press at x = 100, past the threshold of 10, though this move alone is only 10
    // px.
    auto begin = g.Feed({pt(1, 115, 100, TTouchState::Moved)}, 20);
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].GestureID, TGestureID::Pan);
    EXPECT_TRUE(begin[0].Flags.testFlag(TGestureFlag::Begin));
    auto step = g.Feed({pt(1, 130, 90, TTouchState::Moved)}, 30);
    ASSERT_EQ(step.size(), 1u);
    EXPECT_EQ(step[0].Location, TPointF(130, 90));
    // A step between begin and end carries no flag at all.
    EXPECT_EQ(step[0].Flags, TGestureFlags());
    auto end = g.Feed({pt(1, 130, 90, TTouchState::Released)}, 40);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_TRUE(end[0].Flags.testFlag(TGestureFlag::End));
}

TEST(GestureRecognizer, TwoFingersZoomWithTheirDistanceAndRotateWithTheirAngle)
{
    TGestureRecognizer g;
    g.Feed({pt(1, 100, 100, TTouchState::Pressed)}, 0);
    // The first press gives no step; the second opens both gestures at once, zoom before rotate.
    // The centre of x = 100 and x = 200 is 150.
    auto begin = g.Feed({pt(2, 200, 100, TTouchState::Pressed)}, 5);
    ASSERT_EQ(ids(begin), (std::vector{TGestureID::Zoom, TGestureID::Rotate}));
    EXPECT_EQ(begin[0].Distance, 100);
    EXPECT_EQ(begin[0].Location, TPointF(150, 100));
    EXPECT_NEAR(begin[1].Angle, 0, 1e-9);

    // The second finger swings a quarter turn clockwise and moves out.
    auto step = g.Feed({pt(2, 100, 300, TTouchState::Moved)}, 10);
    ASSERT_EQ(step.size(), 2u);
    // The fingers are now at (100, 100) and (100, 300): 200 px apart, with atan2(200, 0) = pi/2.
    // As y grows downwards, a positive angle is clockwise on the screen.
    EXPECT_EQ(step[0].Distance, 200);
    EXPECT_NEAR(step[1].Angle, M_PI / 2, 1e-9);

    auto end = g.Feed({pt(1, 100, 100, TTouchState::Released)}, 20);
    ASSERT_EQ(ids(end), (std::vector{TGestureID::Zoom, TGestureID::Rotate}));
    EXPECT_TRUE(end[0].Flags.testFlag(TGestureFlag::End));
    // The finger left over starts neither a pan nor a tap.
    EXPECT_TRUE(g.Feed({pt(2, 160, 360, TTouchState::Moved)}, 30).empty());
    // The ban on pans and taps is lifted only by this release, as it empties the table of fingers.
    EXPECT_TRUE(g.Feed({pt(2, 160, 360, TTouchState::Released)}, 40).empty());
}

TEST(GestureRecognizer, TheRotationAngleStaysContinuousPastAHalfTurn)
{
    TGestureRecognizer g;
    // Both fingers go down in one frame, which still gives a single begin pair. The angle starts
    // at atan2(1, -100) = 3.1316; the move below gives -3.1316, which a full turn brings to
    // 3.1516.
    const auto begin = g.Feed({pt(1, 0, 0, TTouchState::Pressed), pt(2, -100, 1, TTouchState::Pressed)}, 0);
    ASSERT_EQ(begin.size(), 2u);
    const auto step = g.Feed({pt(2, -100, -1, TTouchState::Moved)}, 10);
    ASSERT_EQ(step.size(), 2u);
    // atan2 jumps from +pi to -pi here; the gesture angle moves on by 0.02.
    EXPECT_NEAR(step[1].Angle - begin[1].Angle, 0.02, 1e-3);
}

struct TapCase
{
    const char* name;
    // Counted from the first press at 1000, while the recognizer compares releases. The first is
    // at 1050 and the second 10 ms after its press, so 200 here means a gap of 160 ms, and 700 a
    // gap of 660.
    quint64 secondAt;  // ms
    double secondX;    // px; the first tap is at x = 100
    double moveBy;     // px the second tap slides
    bool doubleTap;
};

class DoubleTap : public ::testing::TestWithParam<TapCase>
{
};

TEST_P(DoubleTap, TwoShortTapsCloseInTimeAndPlace)
{
    const TapCase& c = GetParam();
    TGestureRecognizer g;
    g.Feed({pt(1, 100, 100, TTouchState::Pressed)}, 1000);
    EXPECT_TRUE(g.Feed({pt(1, 100, 100, TTouchState::Released)}, 1050).empty());
    g.Feed({pt(2, c.secondX, 100, TTouchState::Pressed)}, 1000 + c.secondAt);
    if (c.moveBy > 0)
        g.Feed({pt(2, c.secondX + c.moveBy, 100, TTouchState::Moved)}, 1000 + c.secondAt + 5);
    const auto out = g.Feed({pt(2, c.secondX + c.moveBy, 100, TTouchState::Released)}, 1000 + c.secondAt + 10);
    // Only the last step is looked at, since a second tap that slides ends a pan here and so
    // leaves the list filled without a double tap.
    const bool got = !out.empty() && out.back().GestureID == TGestureID::DoubleTap;
    EXPECT_EQ(got, c.doubleTap) << c.name;
}

// Each failing case breaks one limit: 660 ms against 500, 80 px between the taps against 30, and a
// slide of 40 px against 10.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleTap,
                         ::testing::Values(TapCase{"quickAndClose", 200, 105, 0, true},
                                           TapCase{"tooLate", 700, 100, 0, false},
                                           TapCase{"tooFar", 200, 180, 0, false},
                                           TapCase{"secondSlid", 200, 100, 40, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GestureRouting, GesturesGoToTheNearestControlThatTakesThemAndAlsoDriveTheMouse)
{
    TForm form;
    form.SetClientSize(300, 300);
    auto* box = new TRectangle(&form);
    box->SetBounds(0, 0, 300, 300);
    // Pan is accepted too, yet none arrives: the first finger does not move before the second one
    // comes down.
    box->SetInteractiveGestures(TInteractiveGesture::Zoom | TInteractiveGesture::Pan);
    box->SetParent(&form);
    auto* inner = new TRectangle(&form);
    inner->SetBounds(50, 50, 200, 200);
    inner->SetParent(box);

    std::vector<TGestureEventInfo> got;
    box->OnGesture = [&](TComponent*, const TGestureEventInfo& info, bool& handled) {
        got.push_back(info);
        handled = true;
    };
    int innerDowns = 0;
    inner->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState shift, float, float) {
        EXPECT_TRUE(shift.testFlag(TShiftFlag::Touch));
        ++innerDowns;
    };

    form.Touch({pt(1, 100, 100, TTouchState::Pressed)}, 0);
    form.Touch({pt(2, 200, 100, TTouchState::Pressed)}, 10);
    form.Touch({pt(2, 250, 100, TTouchState::Moved)}, 20);
    // Both fingers lift in one frame, but only the first release sends the End pair; by the second
    // the two-finger gesture is already closed. That makes three zoom steps: begin, move and end.
    form.Touch({pt(1, 100, 100, TTouchState::Released), pt(2, 250, 100, TTouchState::Released)}, 30);

    EXPECT_EQ(innerDowns, 1) << "the first finger is the mouse";
    // Rotation is not taken by the box: only its zoom steps arrive.
    ASSERT_EQ(got.size(), 3u);
    for (const auto& e : got)
        EXPECT_EQ(e.GestureID, TGestureID::Zoom);
    // The second finger moved from x = 200 to 250, with the first still at 100.
    EXPECT_EQ(got[1].Distance, 150);
    EXPECT_TRUE(got[2].Flags.testFlag(TGestureFlag::End));
}

}
