/*
 * Checks how a book is read and resolved, and how buttons pick up, swap and drop the styles in it.
 * Each fixture test loads the small book below into its own TStyleBook and points its buttons at
 * it before applying a style. The mobile flag is shared by all books, so it is reset after each
 * test. The last test stands apart and looks at the built-in book.
 */
#include "platform/gui/styled/style_book.h"

#include "foundation/texts/exceptions.h"
#include "platform/gui/class_registry.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/testsupport/fake_clock.h"

#include <gtest/gtest.h>

namespace {

// The tests rest on details of this book: "ButtonStyle" and "Image" in mixed case, a mobile
// variant for the button but none for the check box, and an image part that only "ButtonStyle"
// has.
const QByteArray kBook = R"({
  "format": "lumacraft-style-book", "version": 1,
  "styles": [
    { "class": "TRectangle", "StyleName": "ButtonStyle", "Fill": { "Color": "#FF0000FF" },
      "children": [
        { "class": "TColorAnimation", "PropertyName": "Fill.Color", "Duration": 0.1,
          "Trigger": "IsPressed=true", "TriggerInverse": "IsPressed=false",
          "StartValue": "#FF0000FF", "StopValue": "#FF000080" },
        { "class": "TText", "StyleName": "text", "Align": "Client" },
        { "class": "TLayout", "StyleName": "Image" } ] },
    { "class": "TRectangle", "StyleName": "buttonstylemobile",
      "children": [ { "class": "TText", "StyleName": "text" } ] },
    { "class": "TLayout", "StyleName": "btnfloatinglow",
      "children": [ { "class": "TText", "StyleName": "text" } ] },
    { "class": "TLayout", "StyleName": "checkboxstyle",
      "children": [ { "class": "TText", "StyleName": "text" } ] }
  ] })";

class StyleBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes come first, because loading a book builds every style once and needs their
        // names to be known.
        TClassRegistry::RegisterStandardClasses();
        book.LoadFromData(kBook, QStringLiteral("test-book"));
    }
    // Without this a test that turns mobile mode on would change which styles the later tests get.
    void TearDown() override { TStyleBook::SetMobile(false); }

    // A member, so it outlives the buttons that are local to the test bodies and hold its address.
    TStyleBook book;
};

TEST_F(StyleBookTest, StylesAreFoundWithoutRegardToCase)
{
    EXPECT_TRUE(book.Contains(QStringLiteral("buttonstyle")));
    EXPECT_TRUE(book.Contains(QStringLiteral("BTNFLOATINGLOW")));
    EXPECT_FALSE(book.Contains(QStringLiteral("nosuchstyle")));
    // The answer has the spelling of the book, not that of the question.
    EXPECT_EQ(book.Resolve(QStringLiteral("BUTTONSTYLE")), QStringLiteral("ButtonStyle"));
    EXPECT_EQ(book.CreateStyle(QStringLiteral("nosuchstyle"), nullptr), nullptr);
}

TEST_F(StyleBookTest, PartsAreFoundByNameAndClass)
{
    TButton button;
    button.SetStyleBook(&book);
    // Set before a style exists; the text must be kept by the button and reach the text part once
    // the style is applied.
    button.SetText(QStringLiteral("Next"));
    button.ApplyStyleLookup();
    ASSERT_NE(button.ResourceLink(), nullptr);
    EXPECT_EQ(button.AppliedStyleName(), QStringLiteral("ButtonStyle"));

    struct Case
    {
        const char* part;
        bool asText;    // looked up as a TText
        bool expectHit; // found
    } cases[] = {
        {"text", true, true},   {"TEXT", true, true},       // case ignored
        {"image", false, true}, {"image", true, false},     // found, but of another class
        {"title", true, false}, {"drawlayout", false, false} // missing
    };
    for (const Case& c : cases) {
        const QString part = QLatin1String(c.part);
        // A lookup must match the name and the class. Both misses give null, so a caller cannot
        // tell a missing part from one of another class.
        const bool hit = c.asText ? button.FindStyleResource<TText>(part) != nullptr
                                  : button.FindStyleResource<TLayout>(part) != nullptr;
        EXPECT_EQ(hit, c.expectHit) << c.part << (c.asText ? " as TText" : " as TLayout");
    }
    EXPECT_EQ(button.TextObject()->Text(), QStringLiteral("Next"));
    // style objects are not part of the form and take no hits
    EXPECT_FALSE(button.ResourceLink()->Stored());
    EXPECT_FALSE(button.TextObject()->HitTest());
}

TEST_F(StyleBookTest, StyleLookupFallsBackToTheDefaultAndSwaps)
{
    TButton button;
    button.SetStyleBook(&book);
    // The book lacks this name, so the button takes its default style instead of staying without a
    // look.
    button.SetStyleLookup(QStringLiteral("nosuchstyle"));
    button.ApplyStyleLookup();
    EXPECT_EQ(button.AppliedStyleName(), QStringLiteral("ButtonStyle"));

    int applied = 0;
    // Attached after the first application, so the count covers the swap alone: setting the text
    // and the new name plus one explicit call must make exactly one application.
    button.OnApplyStyleLookup = [&](TComponent*) { ++applied; };
    button.SetText(QStringLiteral("Français"));
    button.SetStyleLookup(QStringLiteral("btnfloatinglow"));
    button.ApplyStyleLookup();
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(button.AppliedStyleName(), QStringLiteral("btnfloatinglow"));
    EXPECT_EQ(button.TextObject()->Text(), QStringLiteral("Français")); // text survives the swap
    // The image part belonged to the previous style; finding it here would mean that parts of the
    // old tree are still in use.
    EXPECT_EQ(button.FindStyleResource<TLayout>(QStringLiteral("image")), nullptr);
}

TEST_F(StyleBookTest, MobileModeTakesTheMobileVariantWhereThereIsOne)
{
    TStyleBook::SetMobile(true);
    EXPECT_EQ(book.Resolve(QStringLiteral("buttonstyle")), QStringLiteral("buttonstylemobile"));
    // No variant in the book, so the plain name holds even in mobile mode.
    EXPECT_EQ(book.Resolve(QStringLiteral("checkboxstyle")), QStringLiteral("checkboxstyle"));
    TButton button;
    button.SetStyleBook(&book);
    button.ApplyStyleLookup();
    EXPECT_EQ(button.AppliedStyleName(), QStringLiteral("buttonstylemobile"));
}

TEST_F(StyleBookTest, AStyleIsDroppedWhileHiddenAndAppliedAgainWhenShown)
{
    TForm form;
    form.SetClientSize(300, 200);
    auto* button = new TButton(&form);
    button->SetStyleBook(&book);
    button->SetParent(&form);
    button->ApplyStyleLookup();
    ASSERT_NE(button->ResourceLink(), nullptr);

    // Hiding gives up the whole style tree, so parts have to be looked up again after the control
    // is shown.
    button->SetVisible(false);
    EXPECT_EQ(button->ResourceLink(), nullptr);
    EXPECT_EQ(button->FindStyleResource<TText>(QStringLiteral("text")), nullptr);

    button->SetVisible(true);
    // Showing the button only marks the style as needed; the explicit call that follows puts the
    // parts back.
    EXPECT_TRUE(button->StyleLookupNeeded());
    button->ApplyStyleLookup();
    EXPECT_NE(button->FindStyleResource<TText>(QStringLiteral("text")), nullptr);
}

TEST_F(StyleBookTest, AStyleAppliedToAPressedControlShowsThePressedLook)
{
    // Declared before the form, so it is there before any control and goes after all of them.
    TFakeAnimationClock clock;
    TForm form;
    form.SetClientSize(300, 200);
    auto* button = new TButton(&form);
    button->SetStyleBook(&book);
    button->SetParent(&form);
    button->SetBounds(10, 10, 100, 40);
    // The point lies in the button, which covers x 10 to 110 and y 10 to 50, and the button stays
    // held down while its style is replaced.
    form.MouseDown(TMouseButton::Left, {}, 20, 20);
    ASSERT_TRUE(button->IsPressed());
    button->NeedStyleLookup();
    button->ApplyStyleLookup();
    // Fetched after the style is applied again, since that puts a new tree in place of the earlier
    // one.
    auto* root = dynamic_cast<TRectangle*>(button->ResourceLink());
    ASSERT_NE(root, nullptr);
    // No clock time has passed, yet the colour is already the animation's stop value: a trigger
    // that holds when the style arrives shows its end state at once.
    EXPECT_EQ(root->Fill().Color, 0xFF000080u);
    form.MouseUp(TMouseButton::Left, {}, 20, 20);
    // 200 ms is past the 0.1 s duration, so the inverse trigger has brought the start colour back.
    clock.Advance(200);
    EXPECT_EQ(root->Fill().Color, 0xFF0000FFu);
}

TEST_F(StyleBookTest, BadBooksAreRefusedWithTheirSourceAndTheOldStylesKept)
{
    const struct
    {
        const char* json;
        // A fragment that the message must contain. The first row fails in the parser, so only the
        // source name is checked there; the last row names a class that loads but is not a
        // control.
        const char* says;
    } cases[] = {
        {"{", "test-bad"},
        {R"({"format":"other","version":1,"styles":[]})", "not a style book"},
        {R"({"format":"lumacraft-style-book","version":9,"styles":[]})", "version 9"},
        {R"({"format":"lumacraft-style-book","version":1,"styles":[{"class":"TLayout"}]})", "no StyleName"},
        {R"({"format":"lumacraft-style-book","version":1,"styles":[{"class":"TLayout","StyleName":"a"},
            {"class":"TLayout","StyleName":"A"}]})", "defined twice"},
        {R"({"format":"lumacraft-style-book","version":1,"styles":[{"class":"TNoSuch","StyleName":"a"}]})", "TNoSuch"},
        {R"({"format":"lumacraft-style-book","version":1,"styles":[{"class":"TTimer","StyleName":"a"}]})", "not a control"},
    };
    for (const auto& c : cases) {
        try {
            book.LoadFromData(QByteArray(c.json), QStringLiteral("test-bad"));
            // Records a failure without throwing, so the handler below does not swallow it and the
            // remaining rows still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::exception& e) {
            const QString what = ExceptionMessage(e);
            EXPECT_TRUE(what.contains(QLatin1String(c.says))) << what.toStdString();
        }
        // Checked after every row, as each refusal must leave the styles from SetUp in place.
        EXPECT_TRUE(book.Contains(QStringLiteral("buttonstyle"))) << c.json;
    }
}

TEST(StyleBookDefault, TheBuiltInBookHasAStyleForEveryControlAndTheScreensNames)
{
    // Needed before the first call of Default, which loads and checks the built-in book on the
    // spot.
    TClassRegistry::RegisterStandardClasses();
    const TStyleBook& book = TStyleBook::Default();
    for (const char* name :
         {"labelstyle", "buttonstyle", "speedbuttonstyle", "checkboxstyle", "editstyle", "memostyle", "panelstyle",
          "groupboxstyle", "listboxitemstyle", "listboxstyle", "comboboxstyle", "popupstyle", "progressbarstyle",
          "trackbarstyle", "spinboxstyle", "aniindicatorstyle", "btnfloatinglow", "GroupBoxSimpleStyle",
          "PanelPopUpBgStyle", "HorzScrollBoxSmallStyle", "vertscrollboxstyle", "horzscrollboxstyle"})
        EXPECT_TRUE(book.Contains(QLatin1String(name))) << name;
}

} // namespace
