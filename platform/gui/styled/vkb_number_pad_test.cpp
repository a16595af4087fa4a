/*
 * Drives the number pad's provider and the instances it builds on a live form with two edits. The
 * fixture shows the form, starts the provider on it, and opens pads from the screen rectangle of a
 * field, while the expectations are written in form coordinates. Key presses go in as mouse events
 * on the form, so a digit travels through the button and the focus before it shows in an edit. The
 * tests cover placement, key layout, pictures, typing, the decision to reopen, and what is left
 * after a stop or a freed parent. A pad is released before the provider stops.
 */
#include "platform/gui/styled/vkb_number_pad.h"

#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kSvg = QStringLiteral(
    "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>");

// Runs offscreen and, as NumberPad.*UnderXvfb, in a real window on an X
// server, where the field's screen rectangle includes the window's place.
class NumberPad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.SetClientSize(800, 600);
        form.SetBorderStyle(TFmxFormBorderStyle::None);
        // The names matter: ImageKeysShowTheWindowsPictures looks these two documents up on the
        // form by name and expects the backspace and tab keys to show the very same objects.
        for (const char* name : {"svgDocBackspace", "svgDocArrow"}) {
            auto* doc = new TRSFmxSVGDocument(&form);
            doc->SetName(QLatin1String(name));
            doc->SetSvgText(kSvg);
        }
        field = addEdit(300, 100, 200, 40);
        next = addEdit(300, 20, 200, 40);
        // The tab order puts field before next, which is what lets the "T" key's move from field
        // to next be checked.
        next->SetTabOrder(1);
        field->SetTabOrder(0);
        form.Show();
        // Away from the screen's corner, so screen and window coordinates differ.
        form.Widget()->window()->move(37, 53);
        // The move reaches the window through events, so a few rounds are run before anything
        // reads a screen position.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        // Were both positions equal, a pad placed without converting from screen to form
        // coordinates would pass the placement test unnoticed.
        ASSERT_NE(FieldScreenRect(field).topLeft(), QPoint(300, 100));
        TVkbProvider::Start(&form);
        provider = std::dynamic_pointer_cast<TVkbProvider>(GetVirtualKeyboardProvider());
    }
    void TearDown() override
    {
        // The pad goes first, while its provider is still started. Tests that have called Stop
        // themselves come through here as well, so Stop has to bear being repeated.
        pad.reset();
        TVkbProvider::Stop();
    }

    TEdit* addEdit(float x, float y, float w, float h)
    {
        auto* e = new TEdit(&form);
        e->SetBounds(x, y, w, h);
        e->SetParent(&form);
        return e;
    }
    // Builds a pad for the field's present screen rectangle and keeps it in the fixture. The
    // returned pointer is borrowed from pad: the next open or TearDown lets go of that instance.
    // It is null when the provider gave no instance or one of another class, so callers check it
    // first.
    TVkbInstanceNumberPad* open(TVirtualKeyboardType type, TControl* at)
    {
        pad = provider->VkbCreate(nullptr, FieldScreenRect(at), type, int(TImeMode::imDontCare));
        auto* p = dynamic_cast<TVkbInstanceNumberPad*>(pad.get());
        if (p) {
            EXPECT_FALSE(p->VkbActivate(nullptr, 1)) << "the pad needs no activation steps";
        }
        return p;
    }
    // Clicks the middle of the control through the form rather than calling the control, so
    // finding the control under the pointer and the focus handling take part. The control must not
    // be null.
    void press(TControl* c)
    {
        const TPointF centre = c->AbsoluteRect().center();
        form.MouseDown(TMouseButton::Left, {}, float(centre.x()), float(centre.y()));
        form.MouseUp(TMouseButton::Left, {}, float(centre.x()), float(centre.y()));
    }

    // Declared first and so destroyed last: the provider and the pad below were set up on this
    // form.
    TForm form;
    TEdit* field = nullptr;
    TEdit* next = nullptr;
    std::shared_ptr<TVkbProvider> provider;
    std::shared_ptr<IVirtualKeyboardInstance> pad;
};

// The pad is 210 x 350 in a form of 800 x 600. Under the first field it starts at x = 300 + 100 -
// 105 = 295 and y = 100 + 40 + 5 = 145. At the right edge x would be 625 and is held to 800 - 10 -
// 210 = 580. A field at y = 400 leaves too little room below, so the pad goes to 400 - 10 - 350 =
// 40. With neither side free it stays below, at 200 + 390 + 5 = 595, and runs past the bottom.
TEST_F(NumberPad, OnAFormItSitsCentredUnderItsFieldKeptInsideTheWindowOrAboveWhenNoRoomIsLeft)
{
    struct TCase
    {
        const char* name;
        QRectF fieldRect;
        QPointF padAt;
    };
    const TCase cases[] = {
        {"centred under the field", {300, 100, 200, 40}, {295, 145}},
        {"kept 10 inside the right edge", {680, 100, 100, 40}, {580, 145}},
        {"kept 10 inside the left edge", {0, 100, 60, 40}, {10, 145}},
        {"above the field near the bottom", {300, 400, 200, 40}, {295, 40}},
        {"below when there is no room above either", {300, 200, 200, 390}, {295, 595}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetBounds(float(c.fieldRect.x()), float(c.fieldRect.y()), float(c.fieldRect.width()),
                         float(c.fieldRect.height()));
        TVkbInstanceNumberPad* p = open(TVirtualKeyboardType::PhonePad, field);
        ASSERT_NE(p, nullptr);
        TPanel* panel = p->guiPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Parent(), &form);
        EXPECT_EQ(panel->AbsoluteRect(), TRectF(c.padAt, QSizeF(210, 350)));
        // The field went in as a screen rectangle, but the bounds come back in the form's
        // coordinates, the same ones the panel has.
        EXPECT_EQ(p->VkbGetBounds(nullptr), QRect(c.padAt.toPoint(), QSize(210, 350)));
        EXPECT_TRUE(p->IsVkbVisible(nullptr));
        p->VkbClose(nullptr);
        EXPECT_FALSE(p->IsVkbVisible(nullptr));
        EXPECT_TRUE(p->VkbGetBounds(nullptr).isEmpty());
    }
}

// Keys stand in a grid of 70 x 70 cells, three to a row. Four rows make 280, and the tab row adds
// 70 for 350. A number field has no "-", so the backspace starts in that column and is 140 wide.
TEST_F(NumberPad, KeysByFieldTypeAndParent)
{
    auto* anchor = new TLayout(&form);
    anchor->SetBounds(100, 100, 400, 400);
    anchor->SetParent(&form);
    struct TKey
    {
        const char* text;
        QRectF at; // empty: no such key
    };
    struct TCase
    {
        const char* name;
        TVirtualKeyboardType type;
        bool anchored;
        QSizeF size;
        std::vector<TKey> keys;
    };
    const TCase cases[] = {
        {"phone field on the form", TVirtualKeyboardType::PhonePad, false, {210, 350},
         {{"1", {0, 0, 70, 70}}, {"5", {70, 70, 70, 70}}, {"9", {140, 140, 70, 70}}, {"0", {0, 210, 70, 70}},
          {"-", {70, 210, 70, 70}}, {"X", {140, 210, 70, 70}}, {"T", {0, 280, 210, 70}}}},
        {"number field: backspace covers two keys", TVirtualKeyboardType::NumberPad, false, {210, 350},
         {{"0", {0, 210, 70, 70}}, {"-", {}}, {"X", {70, 210, 140, 70}}, {"T", {0, 280, 210, 70}}}},
        {"anchored: no tab row", TVirtualKeyboardType::PhonePad, true, {210, 280},
         {{"-", {70, 210, 70, 70}}, {"X", {140, 210, 70, 70}}, {"T", {}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The anchor stays set on the provider from one case to the next, so cases without one
        // pass null explicitly.
        provider->SetVkbAnchor(c.anchored ? anchor : nullptr);
        TVkbInstanceNumberPad* p = open(c.type, field);
        ASSERT_NE(p, nullptr);
        TPanel* panel = p->guiPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(p->hasTabKey(), !c.anchored);
        EXPECT_EQ(QSizeF(panel->Width(), panel->Height()), c.size);
        EXPECT_EQ(panel->StyleLookup(), QStringLiteral("panelimageeditoractions"));
        if (c.anchored) {
            EXPECT_EQ(panel->Parent(), anchor);
            // The anchor's centre is (300, 300), so a pad of 210 x 280 starts at 300 - 105 = 195
            // and 300 - 140 = 160.
            EXPECT_EQ(panel->AbsoluteRect(), TRectF(QPointF(195, 160), c.size)) << "centred in the anchor";
        }
        for (const TKey& k : c.keys) {
            TButton* key = p->Key(QLatin1String(k.text));
            if (k.at.isEmpty()) {
                EXPECT_EQ(key, nullptr) << k.text;
                continue;
            }
            ASSERT_NE(key, nullptr) << k.text;
            EXPECT_EQ(key->BoundsRect(), TRectF(k.at)) << k.text;
            EXPECT_FALSE(key->CanFocus()) << k.text;
        }
    }
    EXPECT_EQ(TVkbProvider::NumberPadHeightWithoutTabKey(), 280.0f);
}

TEST_F(NumberPad, ImageKeysShowTheWindowsPictures)
{
    TVkbInstanceNumberPad* p = open(TVirtualKeyboardType::PhonePad, field);
    ASSERT_NE(p, nullptr);
    // The image parts searched for below come from the keys' styles, so waiting styles are applied
    // first.
    ApplyPendingStyles(&form);
    struct TCase
    {
        const char* key;
        const char* style;
        const char* picture;
    };
    // A null picture stands for a key with a text caption, whose style still has an image part
    // that must be hidden.
    const TCase cases[] = {{"1", "btnfloatinglowimagebigfont", nullptr},
                           {"X", "btnfloatinglowimageonly", "svgDocBackspace"},
                           {"T", "btnfloatinglowimageonly", "svgDocArrow"}};
    for (const TCase& c : cases) {
        TButton* key = p->Key(QLatin1String(c.key));
        ASSERT_NE(key, nullptr) << c.key;
        EXPECT_EQ(key->StyleLookup(), QLatin1String(c.style)) << c.key;
        auto* image = key->FindStyleResource<TRSSVGImage>(QStringLiteral("image"));
        ASSERT_NE(image, nullptr) << c.key;
        if (c.picture)
            EXPECT_EQ(image->SVGDocument(), form.FieldByName(QLatin1String(c.picture)).Value) << c.key;
        else
            EXPECT_FALSE(image->Visible()) << c.key;
    }
}

TEST_F(NumberPad, PressedKeysTypeIntoTheFocusedFieldAndTabMovesOn)
{
    form.SetFocused(field);
    ASSERT_EQ(form.Focused(), field);
    TVkbInstanceNumberPad* p = open(TVirtualKeyboardType::PhonePad, field);
    ASSERT_NE(p, nullptr);
    // The "X" takes back the "2": 06-12 becomes 06-1, and the "3" makes it 06-13.
    for (const char* k : {"0", "6", "-", "1", "2", "X", "3"})
        press(p->Key(QLatin1String(k)));
    EXPECT_EQ(field->Text(), QStringLiteral("06-13"));
    EXPECT_EQ(form.Focused(), field) << "the keys never take the focus";
    press(p->Key(QStringLiteral("T")));
    EXPECT_EQ(form.Focused(), next);
    // The pad was opened for field, yet the digit lands in next: keys type into whatever has the
    // focus at the press.
    press(p->Key(QStringLiteral("9")));
    EXPECT_EQ(next->Text(), QStringLiteral("9"));
}

// A reopening is wanted in two situations: the new field's type calls for a number pad, or the
// instance now open is this provider's own pad. A null instance stands for the external keyboard,
// which may stay for text and address fields. The pad of another provider is not this one's to
// replace for a text field.
TEST_F(NumberPad, TheProviderAsksForAReopeningWhenTheFieldNeedsAnotherKeyboard)
{
    const std::shared_ptr<IVirtualKeyboardInstance> own =
        provider->VkbCreate(nullptr, QRect(), TVirtualKeyboardType::PhonePad, 0);
    const std::shared_ptr<IVirtualKeyboardInstance> foreign =
        std::make_shared<TVkbProvider>(&form)->VkbCreate(nullptr, QRect(), TVirtualKeyboardType::PhonePad, 0);
    ASSERT_TRUE(own && foreign);
    // Null is the answer for types the pad does not serve, not an error.
    EXPECT_EQ(provider->VkbCreate(nullptr, QRect(), TVirtualKeyboardType::Default, 0), nullptr);
    EXPECT_EQ(provider->VkbCreate(nullptr, QRect(), TVirtualKeyboardType::URL, 0), nullptr);
    struct TCase
    {
        const char* name;
        std::shared_ptr<IVirtualKeyboardInstance> instance;
        TVirtualKeyboardType type;
        bool reopen;
    };
    const TCase cases[] = {
        {"own pad, another phone field: built again there", own, TVirtualKeyboardType::PhonePad, true},
        {"own pad, a text field", own, TVirtualKeyboardType::Default, true},
        {"own pad, a number field", own, TVirtualKeyboardType::NumberPad, true},
        {"external keyboard, a phone field", nullptr, TVirtualKeyboardType::PhonePad, true},
        {"external keyboard, a number field", nullptr, TVirtualKeyboardType::NumberPad, true},
        {"external keyboard, a text field", nullptr, TVirtualKeyboardType::Default, false},
        {"external keyboard, an address field", nullptr, TVirtualKeyboardType::URL, false},
        {"another provider's pad, a text field", foreign, TVirtualKeyboardType::Default, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(provider->VkbToReopen(nullptr, c.instance, QRect(), c.type, 0), c.reopen) << c.name;
}

// The fixture's pointer still holds the provider after Stop, so it is the stop itself, not the
// provider's destruction, that must keep VkbRestore from building a panel.
TEST_F(NumberPad, APadLeftOpenAfterTheProviderStoppedBuildsNothing)
{
    TVkbInstanceNumberPad* p = open(TVirtualKeyboardType::PhonePad, field);
    ASSERT_NE(p, nullptr);
    p->VkbClose(nullptr);
    TVkbProvider::Stop();
    EXPECT_EQ(GetVirtualKeyboardProvider(), nullptr);
    p->VkbRestore(nullptr);
    EXPECT_EQ(p->guiPanel(), nullptr);
    TVkbProvider::Stop(); // twice is harmless
}

// The panel is a child of the anchor and dies with it, so the pad has to drop its pointer and the
// provider its anchor. The parent then falls back to the form, and VkbRestore builds a new panel
// there.
TEST_F(NumberPad, AFreedAnchorIsForgottenAndAFreedPanelIsNotFreedAgain)
{
    auto* anchor = new TLayout(&form);
    anchor->SetBounds(0, 0, 300, 300);
    anchor->SetParent(&form);
    provider->SetVkbAnchor(anchor);
    TVkbInstanceNumberPad* p = open(TVirtualKeyboardType::PhonePad, field);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->guiPanel()->Parent(), anchor);
    delete anchor; // frees the panel with it
    EXPECT_EQ(p->guiPanel(), nullptr);
    EXPECT_EQ(provider->VkbParent(), &form);
    p->VkbRestore(nullptr);
    ASSERT_NE(p->guiPanel(), nullptr);
    EXPECT_EQ(p->guiPanel()->Parent(), &form);
}

} // namespace
