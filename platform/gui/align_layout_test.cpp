/*
 * Checks how a parent places its children according to their TAlignLayout, by building small
 * control trees and comparing the resulting rectangles with values worked out by hand. The
 * parameterised tests put a single child through the kinds, first with padding and margins, then
 * with a scale. The later ones cover how several children share the room and what makes a parent
 * lay them out again: a new size, position, margin, padding or visibility, a freed child, and the
 * end of an update.
 */
#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares within 1e-3 instead of exactly. The label goes into the failure message, which would
// otherwise not tell which of several rectangles in a test, or which table row, was wrong.
void expectRect(const TRectF& actual, const TRectF& expected, const char* what)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-3) << what;
    EXPECT_NEAR(actual.top(), expected.top(), 1e-3) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3) << what;
}

// A child of parent with the given alignment, size and position.
TLayout* addChild(TLayout& parent, TAlignLayout align, TSizeF size, TPointF pos = {})
{
    // SetParent comes last, so the child joins the parent with its size, position and alignment
    // already set. The position matters even for aligned children, as it decides the order among
    // those on the same side.
    auto* c = new TLayout(&parent);
    c->SetSize(size);
    c->SetPosition(pos);
    c->SetAlign(align);
    c->SetParent(&parent);
    return c;
}

struct AlignCase
{
    const char* name;
    TAlignLayout align;
    TRectF expected; // BoundsRect in the parent
};

// A 200x100 parent with padding 5 gives the area (5,5)-(195,95); the child is
// 40x20 with margins left 1, top 2, right 3, bottom 4.
class AlignOneChild : public ::testing::TestWithParam<AlignCase>
{
};

TEST_P(AlignOneChild, PlacesTheChildInThePaddedAreaLessItsMargins)
{
    const AlignCase& c = GetParam();
    TLayout parent;
    parent.SetSize(200, 100);
    parent.SetPadding({5, 5, 5, 5});
    auto* child = new TLayout(&parent);
    // The position (10, 10) shows up only in the None case; the other kinds replace it on the
    // sides they control. The width of 40 or height of 20 survives where the kind does not stretch
    // that direction.
    child->SetBounds(10, 10, 40, 20);
    child->SetMargins({1, 2, 3, 4});
    child->SetAlign(c.align);
    child->SetParent(&parent);
    expectRect(child->BoundsRect(), c.expected, c.name);
}

// Margins shrink the padded area to (6, 7)-(192, 91), which is 186x84. Bottom then starts at 91 -
// 20 = 71 and Right at 192 - 40 = 152. The centred kinds use the middle of this reduced area, (99,
// 49), and not the parent's middle (100, 50): 99 - 20 = 79 and 49 - 10 = 39.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, AlignOneChild,
    ::testing::Values(AlignCase{"None", TAlignLayout::None, {10, 10, 40, 20}},
                      AlignCase{"Top", TAlignLayout::Top, {6, 7, 186, 20}},
                      AlignCase{"MostTop", TAlignLayout::MostTop, {6, 7, 186, 20}},
                      AlignCase{"Bottom", TAlignLayout::Bottom, {6, 71, 186, 20}},
                      AlignCase{"MostBottom", TAlignLayout::MostBottom, {6, 71, 186, 20}},
                      AlignCase{"Left", TAlignLayout::Left, {6, 7, 40, 84}},
                      AlignCase{"MostLeft", TAlignLayout::MostLeft, {6, 7, 40, 84}},
                      AlignCase{"Right", TAlignLayout::Right, {152, 7, 40, 84}},
                      AlignCase{"MostRight", TAlignLayout::MostRight, {152, 7, 40, 84}},
                      AlignCase{"Client", TAlignLayout::Client, {6, 7, 186, 84}},
                      AlignCase{"Center", TAlignLayout::Center, {79, 39, 40, 20}},
                      AlignCase{"HorzCenter", TAlignLayout::HorzCenter, {79, 7, 40, 84}},
                      AlignCase{"VertCenter", TAlignLayout::VertCenter, {6, 39, 186, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScaledCase
{
    const char* name;
    TAlignLayout align;
    TRectF bounds; // scaled box in the parent
    TSizeF size;   // the control's own size
};

// The same parent without padding or margins; the 40x20 child is scaled by
// (2, 0.5): alignment places its scaled box and divides back for its size.
class AlignScaledChild : public ::testing::TestWithParam<ScaledCase>
{
};

TEST_P(AlignScaledChild, PlacesTheScaledBox)
{
    const ScaledCase& c = GetParam();
    TLayout parent;
    parent.SetSize(200, 100);
    auto* child = new TLayout(&parent);
    child->SetSize(40, 20);
    child->SetScale({2, 0.5});
    child->SetAlign(c.align);
    child->SetParent(&parent);
    expectRect(child->BoundsRect(), c.bounds, c.name);
    EXPECT_NEAR(child->Width(), c.size.width(), 1e-3) << c.name;
    EXPECT_NEAR(child->Height(), c.size.height(), 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, AlignScaledChild,
                         ::testing::Values(ScaledCase{"Top", TAlignLayout::Top, {0, 0, 200, 10}, {100, 20}},
                                           ScaledCase{"Left", TAlignLayout::Left, {0, 0, 80, 100}, {40, 200}},
                                           ScaledCase{"Client", TAlignLayout::Client, {0, 0, 200, 100}, {100, 200}},
                                           ScaledCase{"Center", TAlignLayout::Center, {60, 45, 80, 10}, {40, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlignLayout, RotationTurnsTheControlAboutItsCentreWithoutMovingItsBox)
{
    TLayout parent;
    parent.SetSize(200, 100);
    auto* child = new TLayout(&parent);
    child->SetSize(40, 20);
    child->SetRotationAngle(90);
    child->SetAlign(TAlignLayout::Center);
    child->SetParent(&parent);
    // BoundsRect leaves the rotation out, so alignment works with the unturned 40x20 box; the
    // rotation shows only in AbsoluteRect.
    expectRect(child->BoundsRect(), {80, 40, 40, 20}, "box");
    // Turned a quarter about its centre (100, 50): 20 wide and 40 high there.
    expectRect(child->AbsoluteRect(), {90, 30, 20, 40}, "turned");
}

TEST(AlignLayout, KindsArePlacedMostFirstThenSidesThenClientInWhatIsLeft)
{
    TLayout parent;
    parent.SetSize(300, 200);
    // There is no BeginUpdate here, so children join a live parent one after another, and the
    // final places must still not depend on that order.
    auto make = [&](TAlignLayout a, float w, float h) { return addChild(parent, a, {w, h}); };
    // Created in an order unlike the placing order, on purpose.
    TLayout* client = make(TAlignLayout::Client, 10, 10);
    TLayout* top = make(TAlignLayout::Top, 10, 30);
    TLayout* mostLeft = make(TAlignLayout::MostLeft, 50, 10);
    TLayout* right = make(TAlignLayout::Right, 40, 10);
    TLayout* mostBottom = make(TAlignLayout::MostBottom, 10, 20);
    TLayout* horz = make(TAlignLayout::HorzCenter, 20, 10);

    // Each placed control cuts its strip off the free area: 300x200 loses 20 at the bottom, then
    // 50 at the left, 30 at the top and 40 at the right. This leaves (50, 30)-(260, 180), the
    // 210x150 that the client gets.
    expectRect(mostBottom->BoundsRect(), {0, 180, 300, 20}, "most bottom spans the width");
    expectRect(mostLeft->BoundsRect(), {0, 0, 50, 180}, "most left above the most bottom");
    expectRect(top->BoundsRect(), {50, 0, 250, 30}, "top right of the most left");
    expectRect(right->BoundsRect(), {260, 30, 40, 150}, "right below the top");
    expectRect(client->BoundsRect(), {50, 30, 210, 150}, "client in what is left");
    // Centred controls and the client do not take room from each other: the middle of the
    // remaining area is x = 155, and half the width of 20 gives 145, on top of the client.
    expectRect(horz->BoundsRect(), {145, 30, 20, 150}, "centred in what is left");
}

TEST(AlignLayout, SidesKeepTheOrderOfTheirPositionsFromTheEdge)
{
    TLayout parent;
    parent.SetSize(1000, 300);
    // Unlike addChild, this leaves out SetParent; the children join together in the loop below.
    auto make = [&](TAlignLayout a, TPointF pos) {
        auto* c = new TLayout(&parent);
        c->SetSize(60, 40);
        c->SetPosition(pos);
        c->SetAlign(a);
        return c;
    };
    // Alignment overwrites positions. Without the update, topLow would be moved from y = 50 to 0
    // as soon as it joined, and its place relative to topHigh would be lost before topHigh
    // arrived.
    parent.BeginUpdate();
    TLayout* topLow = make(TAlignLayout::Top, {0, 50});
    TLayout* topHigh = make(TAlignLayout::Top, {0, 0});
    TLayout* bottomHigh = make(TAlignLayout::Bottom, {0, 100});
    TLayout* bottomLow = make(TAlignLayout::Bottom, {0, 260});
    // The tool bar's rule: the right-most control sits against the edge.
    TLayout* myOrders = make(TAlignLayout::Right, {835, 0});
    TLayout* cart = make(TAlignLayout::Right, {915, 0});
    TLayout* load = make(TAlignLayout::Left, {90, 0});
    TLayout* save = make(TAlignLayout::Left, {20, 0});
    for (TLayout* c : {topLow, topHigh, bottomHigh, bottomLow, myOrders, cart, load, save})
        c->SetParent(&parent);
    parent.EndUpdate();

    // Order goes by distance from the own edge. At the top the smaller y comes first; at the
    // bottom the larger one does, so bottomLow gets 300 - 40 = 260 and bottomHigh 220.
    EXPECT_EQ(topHigh->Position().y(), 0);
    EXPECT_EQ(topLow->Position().y(), 40);
    EXPECT_EQ(bottomLow->Position().y(), 260);
    EXPECT_EQ(bottomHigh->Position().y(), 220);
    // On the right the larger x is outermost: cart, asked for at 915, gets 1000 - 60 = 940, and
    // myOrders the next 60 inwards at 880. On the left save (20) comes before load (90).
    EXPECT_EQ(cart->Position().x(), 940);
    EXPECT_EQ(myOrders->Position().x(), 880);
    EXPECT_EQ(save->Position().x(), 0);
    EXPECT_EQ(load->Position().x(), 60);

    // The order holds on every later layout, and a new position reorders.
    parent.SetSize(800, 300);
    EXPECT_EQ(cart->Position().x(), 740);
    // -10 is less than the 0 at which topHigh now stands, so topLow moves in front and topHigh
    // goes down by its height of 40.
    topLow->SetPosition({0, -10});
    EXPECT_EQ(topLow->Position().y(), 0);
    EXPECT_EQ(topHigh->Position().y(), 40);
}

TEST(AlignLayout, HiddenControlsTakeNoRoomAndShowingThemRealigns)
{
    TLayout parent;
    parent.SetSize(100, 100);
    TLayout* a = addChild(parent, TAlignLayout::Top, {10, 30});
    TLayout* b = addChild(parent, TAlignLayout::Top, {10, 20}, {0, 50});
    EXPECT_EQ(b->Position().y(), 30);
    a->SetVisible(false);
    EXPECT_EQ(b->Position().y(), 0);
    a->SetVisible(true);
    // While a was hidden, b moved to y = 0, the same y as a. Showing a again must still put it in
    // front, so equal positions may not swap the two.
    EXPECT_EQ(b->Position().y(), 30);
}

TEST(AlignLayout, ChangesOfAnAlignedChildRelayOutItsSiblings)
{
    TLayout parent;
    parent.SetSize(100, 100);
    TLayout* top = addChild(parent, TAlignLayout::Top, {10, 30});
    TLayout* client = addChild(parent, TAlignLayout::Client, {50, 50});
    expectRect(client->BoundsRect(), {0, 30, 100, 70}, "start");
    // No layout call is made in this test: every change to the sibling or the parent has to reach
    // the client by itself. The free top edge goes from 30 to 50, then to 60 with the margin of
    // 10.
    top->SetHeight(50);
    expectRect(client->BoundsRect(), {0, 50, 100, 50}, "taller top");
    top->SetMargins({.Bottom = 10});
    expectRect(client->BoundsRect(), {0, 60, 100, 40}, "top margin");
    parent.SetPadding({.Left = 5});
    expectRect(client->BoundsRect(), {5, 60, 95, 40}, "parent padding");
    // Deleting a child must also take it out of the layout; its height and margin both return to
    // the client, which starts at y = 0 again.
    delete top;
    expectRect(client->BoundsRect(), {5, 0, 95, 100}, "top freed");
}

TEST(AlignLayout, NestedContainersFollowAResizedForm)
{
    TForm form;
    form.SetClientSize(400, 300);
    auto* content = new TLayout(&form);
    content->SetAlign(TAlignLayout::Client);
    content->SetMargins({10, 10, 10, 10});
    content->SetParent(&form);
    auto* bar = new TRectangle(&form);
    bar->SetHeight(40);
    bar->SetAlign(TAlignLayout::Bottom);
    bar->SetParent(content);
    auto* button = new TRectangle(&form);
    button->SetWidth(60);
    button->SetAlign(TAlignLayout::Right);
    button->SetMargins({.Top = 5, .Right = 5, .Bottom = 5});
    button->SetParent(bar);

    // Each rectangle is relative to the direct parent. The margins of 10 leave content 380x280,
    // the bar sits at 280 - 40 = 240, and the button at 380 - 5 - 60 = 315 with a height of 40 - 5
    // - 5 = 30.
    expectRect(content->BoundsRect(), {10, 10, 380, 280}, "content");
    expectRect(bar->BoundsRect(), {0, 240, 380, 40}, "bar");
    expectRect(button->BoundsRect(), {315, 5, 60, 30}, "button");
    // Adds up the offsets of the chain: x = 10 + 315 and y = 10 + 240 + 5.
    expectRect(button->AbsoluteRect(), {325, 255, 60, 30}, "button in the window");

    // Only the form is resized; the new size has to pass down through content and bar to the
    // button.
    form.SetClientSize(600, 500);
    expectRect(bar->BoundsRect(), {0, 440, 580, 40}, "bar after resize");
    expectRect(button->AbsoluteRect(), {525, 455, 60, 30}, "button after resize");
}

TEST(AlignLayout, UpdatesDeferTheLayoutToTheirEnd)
{
    TLayout parent;
    parent.SetSize(100, 100);
    parent.BeginUpdate();
    auto* top = new TLayout(&parent);
    top->SetAlign(TAlignLayout::Top);
    top->SetPosition({30, 30});
    top->SetSize(10, 10);
    top->SetParent(&parent);
    // Inside the update the requested position is still there untouched; the layout has not run
    // yet.
    EXPECT_EQ(top->Position(), TPointF(30, 30));
    parent.EndUpdate();
    EXPECT_EQ(top->Position(), TPointF(0, 0));
    EXPECT_EQ(top->Width(), 100);
}

TEST(AlignLayout, AMarginLargerThanTheRoomGivesAnEmptyBoxNotANegativeOne)
{
    TLayout parent;
    parent.SetSize(50, 50);
    TLayout* c = addChild(parent, TAlignLayout::Client, {50, 50});
    // The margins ask for 40 + 40 = 80 of a side of 50; the resulting -30 has to be cut off at 0.
    c->SetMargins({40, 40, 40, 40});
    EXPECT_EQ(c->Width(), 0);
    EXPECT_EQ(c->Height(), 0);
}

}
