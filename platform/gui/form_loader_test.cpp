/*
 * Tests the loader from outside, through its public functions and the components they leave
 * behind. One test loads a form file and checks properties, parents, references and final
 * rectangles; a table of faulty documents checks the error texts; the last test loads a fragment
 * under a control that already exists. Components are found by name through the form, so the
 * lookups also show that loaded components are registered with their owner.
 */
#include "platform/gui/form_loader.h"

#include "foundation/texts/exceptions.h"
#include "platform/gui/form.h"
#include "platform/gui/image.h"
#include "platform/gui/shapes.h"
#include "platform/gui/svg_image.h"
#include "platform/gui/text.h"
#include "platform/gui/timer.h"

#include <gtest/gtest.h>

namespace {

const QString kMainForm = QStringLiteral(LC_TESTDATA_DIR "/main_form.json");

// Gives null both when no component has the name and when it has another class, so callers assert
// on the result before using it.
template <class T>
T* field(TForm& form, const char* name)
{
    return dynamic_cast<T*>(form.FindComponent(QString::fromLatin1(name)));
}

TEST(FormLoader, BuildsTheTreeWithItsPropertiesAndLaysItOutOnce)
{
    TForm form;
    LoadFormFromFile(form, kMainForm);

    EXPECT_EQ(form.Name(), "MainNavi");
    EXPECT_EQ(form.Caption(), "Lumacraft test window");
    EXPECT_EQ(form.ClientWidth(), 600);
    EXPECT_EQ(form.Fill(), 0xFF203040u);

    auto* bar = field<TRectangle>(form, "TopBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Parent(), &form);
    // Rectangles read as left, top, width, height.
    EXPECT_EQ(bar->BoundsRect(), TRectF(0, 0, 600, 60));
    EXPECT_EQ(bar->Fill().Color, 0xFF336699u);
    EXPECT_EQ(bar->Stroke().Kind, TBrushKind::None);
    EXPECT_EQ(bar->Corners(), TCorner::BottomLeft | TCorner::BottomRight);

    auto* title = field<TText>(form, "TextTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Parent(), bar);
    EXPECT_EQ(title->Text(), "Welcome");
    EXPECT_EQ(title->Font().Size, 24);
    EXPECT_EQ(title->Font().Style, TFontStyles(TFontStyle::Bold));
    EXPECT_EQ(title->Color(), TAlphaColors::White);
    EXPECT_EQ(title->HorzTextAlign(), TTextAlign::Leading);
    // Client beside the 48 wide arrow with its right margin of 6.
    EXPECT_EQ(title->BoundsRect(), TRectF(20, 0, 600 - 20 - 54, 60));

    auto* arrow = field<TRSSVGImage>(form, "ImageArrow");
    ASSERT_NE(arrow, nullptr);
    // Compares pointers: the property must hold the very component that the form finds under that
    // name, which shows that the queued reference was resolved.
    EXPECT_EQ(arrow->SVGDocument(), field<TRSFmxSVGDocument>(form, "svgDocArrow"));
    EXPECT_FALSE(arrow->SVGDocument()->IsEmpty());
    // The arrow ends 6 short of the bar's right edge: 600 - 6 - 48 = 546. With 6 above and below,
    // the 60 high bar leaves 48 for its height.
    EXPECT_EQ(arrow->BoundsRect(), TRectF(546, 6, 48, 48));

    auto* content = field<TLayout>(form, "LayoutAppContent");
    auto* logo = field<TImage>(form, "ImageLogo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Parent(), content);
    EXPECT_EQ(logo->Bitmap().Width(), 8) << "file resolved beside the form file";
    EXPECT_EQ(logo->AbsoluteRect(), TRectF(10, 70, 120, 320));
    EXPECT_FALSE(field<TRectangle>(form, "PanelPopUpMsgBox")->Visible());

    auto* timer = field<TTimer>(form, "TimerQueue");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 500);
    EXPECT_FALSE(timer->Enabled());
}

// One faulty document and what its error must say. name also becomes part of the generated test's
// name, so it must be unique and hold only letters, digits or underscores.
struct BadForm
{
    const char* name;
    const char* json;
    const char* message; // a part of the error text
};

class FormLoaderFaults : public ::testing::TestWithParam<BadForm>
{
};

// Expects an Exception that names the source as well as the fault. FAIL() leaves the test when the
// load succeeds; an exception of another type is not caught here and fails the case.
TEST_P(FormLoaderFaults, RaiseANamedError)
{
    const BadForm& c = GetParam();
    TForm form;
    try {
        LoadFormFromData(form, QByteArray(c.json), QStringLiteral("."), QStringLiteral("bad.json"));
        FAIL() << "no error for " << c.name;
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("bad.json"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
    }
}

// Expected texts include the path wherever its form matters. The roots here are mostly unnamed, so
// paths start at the child ("L: ..."), and "T/L" shows that a refused parent is reported at the
// child. "Bitmap.FileName" checks that a nested key is reported in its dotted form. In
// duplicateName, "A" and "a" clash because names ignore case. The two reference cases get through
// the whole tree and fail only in the second pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormLoaderFaults,
    ::testing::Values(
        BadForm{"notJson", "{ \"class\": ", "invalid JSON"},
        BadForm{"rootNotObject", "[1, 2]", "the root is not an object"},
        BadForm{"rootOfAnotherClass", R"({"class": "TLayout"})", "is not the form's class"},
        BadForm{"unknownClass",
                R"({"class": "TForm", "name": "F", "children": [{"class": "TNoSuch", "name": "X"}]})",
                "unknown class TNoSuch"},
        BadForm{"unknownProperty",
                R"({"class": "TForm", "children": [{"class": "TLayout", "name": "L", "Colour": 3}]})",
                "L: TLayout has no property Colour"},
        BadForm{"badEnum",
                R"({"class": "TForm", "children": [{"class": "TLayout", "name": "L", "Align": "Middle"}]})",
                "Align: Property Align: invalid value"},
        BadForm{"badNumber",
                R"({"class": "TForm", "children": [{"class": "TLayout", "name": "L", "Width": "wide"}]})",
                "Width"},
        BadForm{"duplicateName",
                R"({"class": "TForm", "children": [{"class": "TLayout", "name": "A"}, {"class": "TText", "name": "a"}]})",
                "A component named a already exists"},
        BadForm{"missingReference",
                R"({"class": "TForm", "children": [{"class": "TRSSVGImage", "name": "I", "SVGDocument": "nothing"}]})",
                "no component named nothing"},
        BadForm{"referenceOfAnotherClass",
                R"({"class": "TForm", "children": [{"class": "TLayout", "name": "L"}, {"class": "TRSSVGImage", "name": "I", "SVGDocument": "L"}]})",
                "L is a TLayout, not a TRSFmxSVGDocument"},
        BadForm{"controlUnderATimer",
                R"({"class": "TForm", "children": [{"class": "TTimer", "name": "T", "children": [{"class": "TLayout", "name": "L"}]}]})",
                "T/L"},
        BadForm{"missingFile",
                R"({"class": "TForm", "children": [{"class": "TImage", "name": "I", "Bitmap": {"FileName": "none.png"}}]})",
                "I: Bitmap.FileName"},
        BadForm{"readOnly",
                R"({"class": "TForm", "children": [{"class": "TLayout", "name": "L", "IsMouseOver": true}]})",
                "IsMouseOver is read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormLoader, AFragmentLoadsUnderAnExistingControl)
{
    TForm form;
    form.SetClientSize(300, 200);
    auto* host = new TLayout(&form);
    host->SetName(QStringLiteral("Host"));
    host->SetAlign(TAlignLayout::Client);
    host->SetParent(&form);
    // The form is the owner and host the parent, so the new components can be found through the
    // form although they sit below host.
    TComponent* made = LoadComponentTree(&form, host, R"({"class": "TRectangle", "name": "Bar", "Align": "Bottom", "Height": 20,
        "children": [{"class": "TText", "name": "Label", "Align": "Client", "Text": "x"}]})",
                                         QStringLiteral("."), QStringLiteral("fragment"));
    auto* bar = dynamic_cast<TRectangle*>(made);
    ASSERT_NE(bar, nullptr);
    // Host fills the 300 by 200 client area, so a bar 20 high at its bottom starts at 200 - 20 =
    // 180.
    EXPECT_EQ(bar->BoundsRect(), TRectF(0, 180, 300, 20));
    // The component was named "Label"; the lower-case lookup relies on names ignoring case.
    auto* label = dynamic_cast<TText*>(form.FindComponent(QStringLiteral("label")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Size(), TSizeF(300, 20));
    // Both controls began an update while loading. If a count were left open, they would still
    // report updating here.
    EXPECT_FALSE(bar->IsUpdating());
    EXPECT_FALSE(label->IsUpdating());
}

}
