#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"

#include <gtest/gtest.h>

namespace {

class HitTest : public ::testing::Test
{
protected:
    HitTest() { form.SetClientSize(400, 400); }

    TRectangle* rect(TComponent* parent, const char* name, TRectF bounds)
    {
        auto* r = new TRectangle(&form);
        r->SetName(QString::fromLatin1(name));
        r->SetBounds(float(bounds.x()), float(bounds.y()), float(bounds.width()), float(bounds.height()));
        r->SetParent(parent);
        return r;
    }

    QString at(double x, double y) const
    {
        const TControl* c = form.ObjectAtPoint({x, y});
        return c ? c->Name() : QStringLiteral("-");
    }

    TForm form;
};

TEST_F(HitTest, TheTopmostControlUnderThePointWins)
{
    rect(&form, "back", {0, 0, 200, 200});
    TRectangle* front = rect(&form, "front", {50, 50, 100, 100});
    EXPECT_EQ(at(10, 10), "back");
    EXPECT_EQ(at(60, 60), "front");
    EXPECT_EQ(at(300, 300), "-");
    front->SendToBack();
    EXPECT_EQ(at(60, 60), "back");
}

TEST_F(HitTest, RotationAndScaleMoveTheHitArea)
{
    // 100x20 bar turned a quarter about its centre (150, 110): it now covers
    // x 140..160, y 60..160.
    TRectangle* bar = rect(&form, "bar", {100, 100, 100, 20});
    bar->SetRotationAngle(90);
    EXPECT_EQ(at(150, 65), "bar");
    EXPECT_EQ(at(150, 155), "bar");
    EXPECT_EQ(at(110, 110), "-");
    EXPECT_EQ(at(190, 110), "-");

    // Scaled by 3 from its corner (300, 0): covers 300..330, 0..30.
    TRectangle* small = rect(&form, "small", {300, 0, 10, 10});
    small->SetScale({3, 3});
    EXPECT_EQ(at(325, 25), "small");
    EXPECT_EQ(at(335, 5), "-");
    const TPointF local = small->AbsoluteToLocal({325, 25});
    EXPECT_NEAR(local.x(), 25.0 / 3, 1e-6);
    EXPECT_NEAR(local.y(), 25.0 / 3, 1e-6);
}

TEST_F(HitTest, TransformsOfParentsCombine)
{
    TRectangle* outer = rect(&form, "outer", {200, 200, 100, 100});
    outer->SetRotationAngle(180); // about (250, 250)
    TRectangle* inner = rect(outer, "inner", {0, 0, 20, 20});
    // The inner square's local (0,0) is now the outer's far corner.
    const TPointF abs = inner->LocalToAbsolute({0, 0});
    EXPECT_NEAR(abs.x(), 300, 1e-6);
    EXPECT_NEAR(abs.y(), 300, 1e-6);
    EXPECT_EQ(at(290, 290), "inner");
    EXPECT_EQ(at(210, 210), "outer");
    const TPointF back = inner->AbsoluteToLocal({290, 290});
    EXPECT_NEAR(back.x(), 10, 1e-6);
    EXPECT_NEAR(back.y(), 10, 1e-6);
}

TEST_F(HitTest, HitTestOffLetsThePointThroughToChildrenAndWhatIsBelow)
{
    rect(&form, "below", {0, 0, 200, 200});
    TRectangle* pane = rect(&form, "pane", {0, 0, 200, 200});
    pane->SetHitTest(false);
    rect(pane, "child", {10, 10, 20, 20});
    EXPECT_EQ(at(15, 15), "child");
    EXPECT_EQ(at(100, 100), "below");
}

TEST_F(HitTest, ClippingHidesChildrenOutsideTheParent)
{
    TRectangle* box = rect(&form, "box", {0, 0, 100, 100});
    rect(box, "overhang", {80, 80, 50, 50});
    EXPECT_EQ(at(120, 120), "overhang");
    box->SetClipChildren(true);
    EXPECT_EQ(at(120, 120), "-");
    EXPECT_EQ(at(90, 90), "overhang");
}

TEST_F(HitTest, HiddenControlsAreNotHitButTransparentOnesAre)
{
    TRectangle* ghost = rect(&form, "ghost", {0, 0, 50, 50});
    ghost->SetOpacity(0);
    EXPECT_EQ(at(10, 10), "ghost");
    ghost->SetVisible(false);
    EXPECT_EQ(at(10, 10), "-");
}

TEST_F(HitTest, AnEllipseIsHitInsideItsCurveOnly)
{
    auto* e = new TEllipse(&form);
    e->SetName(QStringLiteral("disc"));
    e->SetBounds(0, 0, 100, 100);
    e->SetParent(&form);
    EXPECT_EQ(at(50, 50), "disc");
    EXPECT_EQ(at(5, 5), "-");
}

}
