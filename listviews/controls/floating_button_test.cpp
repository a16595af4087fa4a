/*
 * Tests the picture buttons and product tiles on a real form, with styles applied and mouse events
 * sent through the form. The fixture's place puts a control on the form and applies its style at
 * once, after which the tests read the style parts to see what a user would see. Text margins and
 * zoom popups are checked by counting calls, through a tile subclass and a recording main frame.
 * The zoom test installs the process-wide popup factory and has to remove it again.
 */
#include "listviews/controls/floating_button.h"

#include "listviews/testsupport/list_test_frame.h"
#include "order/base/main_controller.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each call loads the same file into a separate document, so tests can tell pictures apart by
// pointer. The caller owns the result and must keep it while a button is expected to show it.
std::unique_ptr<TRSFmxSVGDocument> svgDoc()
{
    auto d = std::make_unique<TRSFmxSVGDocument>();
    d->LoadFromFile(QStringLiteral(LC_TESTDATA_DIR "/star.svg"));
    return d;
}

class FloatingButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { form.SetClientSize(800, 600); }
    // The style is applied last, once the control has its parent, so the part getters can be used
    // right after this returns. Anything that must be in place before the first StyleApplied has
    // to be set before calling it.
    template <class T>
    T* place(T* c, float x = 20, float y = 20, TControl* parent = nullptr)
    {
        c->SetPosition(TPointF(x, y));
        c->SetParent(parent ? static_cast<TComponent*>(parent) : &form);
        c->ApplyStyleLookup();
        return c;
    }
    // The point is computed from the control's current position, here and in release. After a move
    // the release therefore still lands on the same spot of the control, and a dropped click is
    // due to the movement check, not to a missed target.
    void press(TControl* c)
    {
        const TPointF p = c->LocalToAbsolute(TPointF(10, 10));
        form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    }
    void release(TControl* c)
    {
        const TPointF p = c->LocalToAbsolute(TPointF(10, 10));
        form.MouseUp(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    }

    TForm form;
};

TEST_F(FloatingButtonTest, ThePictureShowsTheImageOrTheDefaultAndHidesWithNeither)
{
    auto doc = svgDoc();
    auto other = svgDoc();
    auto* b = place(new TFloatingButtonImage(nullptr));
    EXPECT_EQ(b->StyleLookup(), QStringLiteral("btnfloatingblackimage"));
    EXPECT_EQ(b->Size(), TSizeF(150, 35));
    ASSERT_NE(b->SVGPart(), nullptr);
    EXPECT_FALSE(b->SVGPart()->Visible());

    // Set while there is no picture: the angle must survive the later Setimage, which writes
    // document and angle together.
    b->SetimageRotation(90);
    b->Setimage(doc.get());
    EXPECT_TRUE(b->SVGPart()->Visible());
    EXPECT_EQ(b->SVGPart()->SVGDocument(), doc.get());
    EXPECT_EQ(b->SVGPart()->RotationAngle(), 90);

    auto* withDefault = place(new TFloatingButtonImage(other.get()), 20, 100);
    EXPECT_EQ(withDefault->SVGPart()->SVGDocument(), other.get());
    withDefault->Setimage(doc.get());
    EXPECT_EQ(withDefault->SVGPart()->SVGDocument(), doc.get());
    withDefault->Setimage(nullptr);
    EXPECT_EQ(withDefault->SVGPart()->SVGDocument(), other.get());

    // A freed picture is forgotten, the default shows again.
    withDefault->Setimage(doc.get());
    // Both buttons show this document at this point, so both are notified. The first has no
    // default to fall back on; the checks below follow the second.
    doc.reset();
    EXPECT_EQ(withDefault->image(), nullptr);
    EXPECT_EQ(withDefault->SVGPart()->SVGDocument(), other.get());
}

TEST_F(FloatingButtonTest, ARotationSetBeforeTheStyleTakesEffectWhenItIsApplied)
{
    auto doc = svgDoc();
    auto* b = new TFloatingButtonImage(doc.get());
    // No style part exists yet, so the angle can only be kept in the button until StyleApplied
    // passes it on.
    b->SetimageRotation(90);
    EXPECT_EQ(b->SVGPart(), nullptr);
    place(b);
    ASSERT_NE(b->SVGPart(), nullptr);
    EXPECT_EQ(b->SVGPart()->RotationAngle(), 90);
    b->SetimageRotation(180);
    EXPECT_EQ(b->SVGPart()->RotationAngle(), 180);
}

TEST_F(FloatingButtonTest, AButtonThatMovedBetweenPressAndReleaseDoesNotClick)
{
    auto* strip = new TLayout(&form);
    strip->SetBounds(0, 0, 800, 300);
    strip->SetParent(&form);
    auto* b = place(new TTileButton(nullptr), 20, 20, strip);
    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };

    press(b);
    strip->SetPosition(TPointF(0, -40)); // the list scrolled under the finger
    release(b);
    EXPECT_EQ(clicks, 0);

    // The new press records the shifted corner, so press and release now agree and the click
    // counts.
    press(b);
    release(b);
    EXPECT_EQ(clicks, 1);

    // A click no press preceded (keyboard, replay) is not a drag.
    auto* fresh = place(new TFloatingButtonImage(nullptr), 400, 400);
    int freshClicks = 0;
    fresh->OnClick = [&](TComponent*) { ++freshClicks; };
    fresh->Click();
    EXPECT_EQ(freshClicks, 1);
}

TEST_F(FloatingButtonTest, EmptyCaptionDescriptionAndPriceHideTheirLines)
{
    // This style has all three text parts, and also the resizable area that the default tile style
    // lacks, as the next test shows.
    auto* t = place(new TTileButton(nullptr, QStringLiteral("productsizeprint")));
    EXPECT_EQ(t->Size(), TSizeF(250, 200));
    ASSERT_NE(t->TextPart(), nullptr);
    ASSERT_NE(t->DescriptionPart(), nullptr);
    ASSERT_NE(t->PricePart(), nullptr);
    EXPECT_FALSE(t->TextPart()->Visible());
    EXPECT_FALSE(t->DescriptionPart()->Visible());
    EXPECT_FALSE(t->PricePart()->Visible());

    t->SetText(QStringLiteral("10 x 15"));
    t->Setdescription(QStringLiteral("Glossy"));
    t->SetpriceTxt(QStringLiteral("0.25"));
    EXPECT_TRUE(t->TextPart()->Visible());
    EXPECT_TRUE(t->DescriptionPart()->Visible());
    EXPECT_EQ(t->DescriptionPart()->Text(), QStringLiteral("Glossy"));
    EXPECT_TRUE(t->PricePart()->Visible());
    EXPECT_EQ(t->PricePart()->Text(), QStringLiteral("0.25"));

    t->Setdescription(QString());
    EXPECT_FALSE(t->DescriptionPart()->Visible());

    t->SetTTextDescriptionAlign(TTextAlign::Leading);
    // Applying the style again looks the parts up anew, so the alignment must come from the tile's
    // stored value. The part is fetched again below because the earlier pointer may no longer be
    // valid.
    t->ApplyStyleLookup();
    EXPECT_EQ(t->DescriptionPart()->HorzTextAlign(), TTextAlign::Leading);
}

TEST_F(FloatingButtonTest, TheExternalHeightIsWhatLiesOutsideTheResizableArea)
{
    auto* plain = place(new TTileButton(nullptr));
    EXPECT_EQ(plain->LayoutResizePart(), nullptr);
    EXPECT_EQ(plain->getExternalHeight(), 0);

    auto* sized = place(new TTileButton(nullptr, QStringLiteral("productsizeprint")), 300, 20);
    ASSERT_NE(sized->LayoutResizePart(), nullptr);
    const float inner = sized->LayoutResizePart()->Height();
    EXPECT_GT(inner, 0);
    EXPECT_EQ(sized->getExternalHeight(), int(std::lround(200 - inner)));
}

class CountingTile : public TTileButton
{
public:
    using TTileButton::TTileButton;
    // Reached through the virtual call both from StyleApplied and from setTextAndDescMinWidth, so
    // the count includes style applications.
    void applyTextMargins() override
    {
        ++applied;
        TTileButton::applyTextMargins();
    }
    int applied = 0;
};

TEST_F(FloatingButtonTest, TheMinimumTextWidthGrowsTheTextPartsPastBothEdges)
{
    auto* t = place(new CountingTile(nullptr, QStringLiteral("productsizeprint")));
    t->SetText(QStringLiteral("Size"));
    const int afterStyle = t->applied;
    struct TCase
    {
        float minWidth;
        float margins;
        int applications; // since the previous case
    };
    // The order of the rows matters, as each starts from the margins the previous one left. The
    // last row returns from -30 to 0, which is a change and so costs one application.
    const TCase cases[] = {
        {200, 0, 0},   // narrower than the tile: stays 0
        {310, -30, 1}, // (310 - 250) / 2 past each edge
        {310, -30, 0}, // the same again: applied once only
        {250, 0, 1},   // back to the tile's width
    };
    int before = afterStyle;
    for (const TCase& c : cases) {
        t->setTextAndDescMinWidth(c.minWidth);
        EXPECT_EQ(t->TextMargins(), c.margins) << c.minWidth;
        EXPECT_EQ(t->applied - before, c.applications) << c.minWidth;
        before = t->applied;
        for (TText* part : {t->TextPart(), t->DescriptionPart(), t->PricePart()}) {
            EXPECT_EQ(part->Margins().Left, c.margins);
            EXPECT_EQ(part->Margins().Right, c.margins);
        }
    }
}

// Plays both roles a tile can call back, zoom owner and resize listener, and supplies a frame that
// records the calls it gets.
class TZoomOwner : public IPopupProductZoom, public ICtrlToResize
{
public:
    TTileButton* createZoomButton(TTileButton*) override { return nullptr; }
    TPointF productSizeMm(TTileButton*) override { return TPointF(-1, -1); }
    IMainFrame* mainFrame() override { return &frame; }
    TControl* getPanelPopupZoom() override { return nullptr; }
    void onTileButtonStyleApplied(TTileButton* tile) override
    {
        applied.push_back(tile);
        externalAtApply = tile->getExternalHeight();
    }

    TListTestFrame frame;
    std::vector<TTileButton*> applied;
    int externalAtApply = -1;
};

TEST_F(FloatingButtonTest, TheZoomButtonShowsOnlyWithAZoomOwnerAndOpensItsPopup)
{
    TZoomOwner owner;
    std::vector<TTileButton*> zoomed;
    SetProductZoomPopupFactory([&](IPopupProductZoom* zoom, TTileButton* tile) {
        EXPECT_EQ(zoom, &owner);
        zoomed.push_back(tile);
        // An empty pointer is enough, since the test checks only that popupAdd was called, not
        // what was shown.
        return std::shared_ptr<IMainPopupController>();
    });
    auto* t = new TProductButtonText3lines(nullptr);
    // Must come before place, because the listener is called while the style is being applied.
    t->SetctrlToResize(&owner);
    place(t);
    ASSERT_NE(t->ZoomButton(), nullptr);
    EXPECT_FALSE(t->ZoomButton()->Visible());
    ASSERT_EQ(owner.applied.size(), 1u);
    EXPECT_EQ(owner.applied[0], t);

    t->SetitfZoom(&owner);
    EXPECT_TRUE(t->ZoomButton()->Visible());
    t->ZoomButton()->Click();
    ASSERT_EQ(zoomed.size(), 1u);
    EXPECT_EQ(zoomed[0], t);
    EXPECT_EQ(owner.frame.CallsOf(QStringLiteral("popupAdd")).size(), 1u);
    // The factory captures owner and zoomed by reference; left installed, it would refer to
    // destroyed locals once this test ends.
    SetProductZoomPopupFactory(nullptr);
}

} // namespace
