/*
 * Drives a palette on a form through mouse events and direct calls, and checks the colour, the
 * check box, the grid's sizes and the number of change events. add() styles each palette and
 * points its OnChange at the shared counter, which a test sets to 0 before the step it measures.
 * The counts are exact, so one notification more or less in SetColor(), SetTransparency() or
 * pick() fails here.
 */
#include "listviews/controls/color_palette.h"

#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/list_box.h"

#include <gtest/gtest.h>

namespace {

class ColorPaletteTest : public ::testing::Test
{
protected:
    void SetUp() override { form.SetClientSize(600, 700); }
    // The handler is set last, so changes fired while the palette is being set up aren't counted.
    TColorPalette* add(bool useAlpha)
    {
        auto* p = new TColorPalette(nullptr, useAlpha);
        p->SetPosition(TPointF(40, 40));
        p->SetParent(&form);
        p->ApplyStyleLookup();
        p->OnChange = [this](TComponent*) { ++changes; };
        return p;
    }
    // Sends the events to the form at the control's centre, so the form has to find the target.
    // The palette opens on the press, but a grid button answers to OnClick, so the release is sent
    // as well.
    void tap(TControl* c)
    {
        const TPointF p = c->LocalToAbsolute(TPointF(c->Width() / 2, c->Height() / 2));
        form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
        form.MouseUp(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    }

    TForm form;
    int changes = 0;
};

TEST_F(ColorPaletteTest, ANewPaletteShowsOpaqueBlackAndOffersTransparencyOnlyWhenAsked)
{
    auto* withAlpha = add(true);
    EXPECT_EQ(withAlpha->Color(), 0xFF000000u);
    EXPECT_FALSE(withAlpha->AlphaCheckBox()->IsChecked());
    EXPECT_TRUE(withAlpha->AlphaCheckBox()->Visible());
    EXPECT_TRUE(withAlpha->AlphaChoiceLayout()->Visible());
    EXPECT_EQ(withAlpha->Size(), TSizeF(60, 22));
    ASSERT_EQ(withAlpha->Buttons().Count(), 16);
    // Button order has to match the table, as other tests pick a button by its index.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(withAlpha->Buttons()[i]->Color(), kColorPaletteColors[size_t(i)]);

    auto* without = add(false);
    EXPECT_FALSE(without->AlphaCheckBox()->Visible());
    EXPECT_FALSE(without->AlphaChoiceLayout()->Visible());
}

TEST_F(ColorPaletteTest, TheAlphaIsAlwaysNoneOrFull)
{
    auto* p = add(true);
    struct TCase
    {
        TAlphaColor set;
        TAlphaColor stored;
        bool ticked;
    };
    const TCase cases[] = {
        {0x80123456, 0xFF123456, false}, // partial alpha becomes opaque
        {0x00123456, 0x00123456, true},  // none stays none and ticks the box
        {0xFF29D0D0, 0xFF29D0D0, false},
        {0x01FFFFFF, 0xFFFFFFFF, false},
    };
    for (const TCase& c : cases) {
        changes = 0;
        p->SetColor(c.set);
        EXPECT_EQ(p->Color(), c.stored) << std::hex << c.set;
        EXPECT_EQ(p->Transparency(), c.ticked);
        EXPECT_EQ(p->AlphaCheckBox()->IsChecked(), c.ticked);
        EXPECT_EQ(changes, 2) << "transparency, then colour";
    }
}

TEST_F(ColorPaletteTest, TheTransparentBoxOnlyClearsAndRestoresTheAlpha)
{
    auto* p = add(true);
    p->SetColor(0xFFAD2323);
    changes = 0;
    // Goes through the box's own OnChange, as a click would. The counter isn't reset between the
    // two steps, so one change each gives 1 and then 2.
    p->AlphaCheckBox()->SetIsChecked(true);
    EXPECT_EQ(p->Color(), 0x00AD2323u);
    EXPECT_EQ(changes, 1);
    p->AlphaCheckBox()->SetIsChecked(false);
    EXPECT_EQ(p->Color(), 0xFFAD2323u);
    EXPECT_EQ(changes, 2);
}

TEST_F(ColorPaletteTest, PickingAColourFiresThreeChangesAndClosesTheDropDown)
{
    auto* p = add(true);
    tap(p);
    ASSERT_TRUE(p->IsDroppedDown());
    changes = 0;
    // Entry 6 of the table, 0xFFFF9233.
    TColorButtonPicker* orange = p->Buttons()[6];
    ASSERT_TRUE(orange->Visible());
    tap(orange);
    EXPECT_EQ(p->Color(), 0xFFFF9233u);
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(p->IsDroppedDown());

    // A press on the palette while it is open closes it.
    tap(p);
    ASSERT_TRUE(p->IsDroppedDown());
    tap(p);
    EXPECT_FALSE(p->IsDroppedDown());
    // DropDown() toggles like a press does, so the second call closes the popup.
    p->DropDown();
    EXPECT_TRUE(p->IsDroppedDown());
    p->DropDown();
    EXPECT_FALSE(p->IsDroppedDown());
}

TEST_F(ColorPaletteTest, TheGridFollowsTheDropDownsWidth)
{
    auto* p = add(true);
    p->DropDown();
    struct TCase
    {
        float popupWidth;
        float buttonWidth;
        float buttonHeight;
    };
    // Inner width is the popup's less 5 on either side. For 410 that is 400 / 4 = 100 wide, 70
    // high and a popup height of 4 * 70 + 50 = 330.
    const TCase cases[] = {
        {240, 57.5f, 41}, // 230 / 4, 40.25 raised
        {330, 80, 56},    // 320 / 4, exactly 56
        {410, 100, 70},
    };
    for (const TCase& c : cases) {
        // Only the width is set; the new button sizes and popup height must follow through the
        // grid's OnResize.
        p->Popup()->SetWidth(c.popupWidth);
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(p->Buttons()[i]->Width(), c.buttonWidth);
            EXPECT_FLOAT_EQ(p->Buttons()[i]->Height(), c.buttonHeight);
        }
        EXPECT_FLOAT_EQ(p->Popup()->Height(), 4 * c.buttonHeight + 50);
        EXPECT_FLOAT_EQ(p->Popup()->Width(), c.popupWidth);
    }
}

TEST_F(ColorPaletteTest, TheGenericValueTakesColoursNamesAndTheChangeEvent)
{
    auto* p = add(true);
    p->SetData(QVariant::fromValue(qint64(0xFF2A4BD7)));
    EXPECT_EQ(p->GetData().toUInt(), 0xFF2A4BD7u);
    // The text carries alpha 0, so the palette turns transparent and keeps 0x814A19 for later.
    p->SetData(QStringLiteral("#00814A19"));
    EXPECT_EQ(p->Color(), 0x00814A19u);
    EXPECT_TRUE(p->Transparency());
    int mine = 0;
    // Replaces the handler from add(), so the next change reaches mine and no longer the shared
    // counter.
    p->SetData(QVariant::fromValue(TNotifyEvent([&](TComponent*) { ++mine; })));
    p->SetTransparency(false);
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(p->Color(), 0xFF814A19u);
}

} // namespace
