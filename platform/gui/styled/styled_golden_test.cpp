/*
 * Builds styled controls in fixed states, renders the form that holds them and compares the
 * picture with a stored PNG. Each entry of cases() pairs a name and a form height with a function
 * that sets up the control, and StyledGolden runs once per entry. The test body makes a fake clock
 * and a form, runs the build function, applies pending styles, moves time on and only then
 * renders. That order matters, as the picture has to show settled styles and a known moment of
 * each animation.
 */
#include "platform/gui/form.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/testsupport/fake_clock.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Both directory macros must expand to string literals, because they are joined to the literal
// after them at compile time. Rendered output gets its own directory, apart from the goldens.
const QString kGoldens = QStringLiteral(LC_TESTDATA_DIR "/goldens/styled");
const QString kActual = QStringLiteral(LC_BINARY_DIR "/test-output/styled-goldens");

// The name serves twice: as the file name of the golden PNG and as the suffix of the test name. It
// must therefore be unique and hold only letters, digits and underscores, which is what GoogleTest
// accepts.
struct TGoldenCase
{
    const char* name;
    float formHeight;
    // Builds the control in the form and puts it into its state.
    std::function<void(TForm&)> build;
};

// Puts a control at (30, 28) and hands it back for further setup. With the default size it covers
// x 30 to 330 and y 28 to 92, so the point (100, 50) used by the mouse cases falls inside it.
template <class T>
T* place(TForm& form, float w = 300, float h = 64)
{
    auto* c = new T(&form);
    c->SetBounds(30, 28, w, h);
    c->SetParent(&form);
    return c;
}

// Sends the button down and no release, so the control is still held when the form is rendered.
void press(TForm& form, float x, float y)
{
    form.MouseDown(TMouseButton::Left, {}, x, y);
}

// The table is built when GoogleTest registers the tests, but the build functions run later,
// inside each test body. No control exists before its own form does.
std::vector<TGoldenCase> cases()
{
    return {
        {"button_normal", 120, [](TForm& f) { place<TButton>(f)->SetText(QStringLiteral("Next Step")); }},
        {"button_pressed", 120,
         [](TForm& f) {
             place<TButton>(f)->SetText(QStringLiteral("Next Step"));
             press(f, 100, 50);
         }},
        {"button_hover", 120,
         [](TForm& f) {
             place<TButton>(f)->SetText(QStringLiteral("Next Step"));
             // A move with no button held gives the hover state without a press.
             f.MouseMove({}, 100, 50);
         }},
        {"button_focused", 120,
         [](TForm& f) {
             auto* b = place<TButton>(f);
             b->SetText(QStringLiteral("Next Step"));
             // place() has already given the button its parent, so it belongs to the form by the
             // time it asks for the focus.
             b->SetFocus();
         }},
        {"button_floating_low", 120,
         [](TForm& f) {
             auto* b = place<TButton>(f);
             b->SetText(QStringLiteral("Deutsch"));
             b->SetStyleLookup(QStringLiteral("btnfloatinglow"));
         }},
        {"speed_buttons", 120,
         [](TForm& f) {
             for (int i = 0; i < 3; ++i) {
                 auto* s = new TSpeedButton(&f);
                 // Steps of 100 with a width of 96 leave gaps of 4: the buttons start at x 30, 130
                 // and 230, and the last ends at 326 on the 360 wide form.
                 s->SetBounds(30 + 100 * i, 28, 96, 56);
                 s->SetText(QStringLiteral("%1 cm").arg(10 + 5 * i));
                 s->SetStaysPressed(true);
                 s->SetGroupName(QStringLiteral("g"));
                 // Only the middle button, labelled 15 cm, is set down. Group and state are set
                 // before the button gets its parent.
                 s->SetDown(i == 1);
                 s->SetParent(&f);
             }
         }},
        {"checkbox_unchecked", 120, [](TForm& f) { place<TCheckBox>(f, 300, 48)->SetText(QStringLiteral("Glossy paper")); }},
        {"checkbox_checked", 120,
         [](TForm& f) {
             auto* c = place<TCheckBox>(f, 300, 48);
             c->SetText(QStringLiteral("Glossy paper"));
             c->SetIsChecked(true);
         }},
        {"edit_text", 120, [](TForm& f) { place<TEdit>(f, 300, 56)->SetText(QStringLiteral("Anna Martin")); }},
        {"edit_prompt", 120, [](TForm& f) { place<TEdit>(f, 300, 56)->SetTextPrompt(QStringLiteral("Phone number")); }},
        {"edit_password", 120,
         [](TForm& f) {
             auto* e = place<TEdit>(f, 300, 56);
             e->SetPassword(true);
             e->SetText(QStringLiteral("4711"));
         }},
        {"edit_focused", 120,
         [](TForm& f) {
             auto* e = place<TEdit>(f, 300, 56);
             e->SetText(QStringLiteral("Anna"));
             e->SetFocus();
         }},
        {"memo_wrapped", 160,
         [](TForm& f) {
             place<TMemo>(f, 300, 110)->SetText(QStringLiteral("Please print the first picture twice, the others once."));
         }},
        {"memo_rotated", 200,
         [](TForm& f) {
             auto* m = place<TMemo>(f, 260, 100);
             // Replaces the position from place(). Before the turn the memo covers x 50 to 310 and
             // y 50 to 150, which leaves 50 on each side of the 360 by 200 form for corners that
             // the rotation pushes outwards.
             m->SetPosition(TPointF(50, 50));
             m->SetText(QStringLiteral("Happy birthday, Grandma!"));
             m->SetRotationAngle(-8);
         }},
        {"combo_selected", 120,
         [](TForm& f) {
             auto* c = place<TComboBox>(f, 300, 56);
             c->AddItem(QStringLiteral("10 x 15 cm"));
             c->AddItem(QStringLiteral("13 x 18 cm"));
             c->SetItemIndex(1);
         }},
        {"combo_dropped", 300,
         [](TForm& f) {
             auto* c = place<TComboBox>(f, 300, 56);
             for (const char* s : {"10 x 15 cm", "13 x 18 cm", "20 x 30 cm"})
                 c->AddItem(QLatin1String(s));
             c->SetItemIndex(2);
             // The box ends at y 84, so this case uses a form 300 high to leave 216 below it.
             c->DropDown();
         }},
        {"listbox_selected", 240,
         [](TForm& f) {
             auto* l = place<TListBox>(f, 300, 190);
             for (const char* s : {"Holidays", "Birthday", "Garden", "Wedding", "School"})
                 l->AddItem(QLatin1String(s));
             l->SetItemIndex(1);
         }},
        {"spinbox", 120,
         [](TForm& f) {
             auto* s = place<TSpinBox>(f, 300, 56);
             s->SetValue(12);
         }},
        {"trackbar", 120,
         [](TForm& f) {
             auto* t = place<TTrackBar>(f, 300, 52);
             t->SetValue(70);
         }},
        {"trackbar_hidden_thumb", 120,
         [](TForm& f) {
             auto* t = place<TTrackBar>(f, 300, 52);
             t->SetValue(70);
             // Applies the style now instead of leaving it to the later ApplyPendingStyles, so the
             // next call works on a trackbar that already has its style.
             t->ApplyStyleLookup();
             t->SetHideTrackAndThumb(true);
         }},
        {"progressbar", 120, [](TForm& f) { place<TProgressBar>(f, 300, 32)->SetValue(60); }},
        {"aniindicator", 120,
         [](TForm& f) {
             auto* a = place<TAniIndicator>(f, 300, 64);
             // The indicator keeps running while the picture is taken. Its phase is repeatable
             // because each test starts a new fake clock at the same reading and moves it by the
             // same amount.
             a->SetRunning(true);
         }},
        {"groupbox", 160,
         [](TForm& f) {
             auto* g = place<TGroupBox>(f, 300, 110);
             g->SetText(QStringLiteral("Options"));
         }},
        {"groupbox_simple", 120,
         [](TForm& f) {
             auto* g = place<TGroupBox>(f, 300, 64);
             g->SetText(QStringLiteral("Delivery"));
             g->SetStyleLookup(QStringLiteral("GroupBoxSimpleStyle"));
         }},
        {"panel_with_label", 140,
         [](TForm& f) {
             auto* p = place<TPanel>(f, 300, 84);
             // The padding takes 32 off the width and 24 off the height, leaving 268 by 60 of the
             // panel for the client-aligned label.
             p->SetPadding(TBounds(16, 12, 16, 12));
             auto* l = new TLabel(&f);
             l->SetAlign(TAlignLayout::Client);
             l->SetText(QStringLiteral("Your order is ready"));
             l->SetParent(p);
         }},
        {"expander_open", 160,
         [](TForm& f) {
             auto* e = place<TExpander>(f, 300, 110);
             e->SetText(QStringLiteral("More options"));
         }},
        {"expander_folded", 120,
         [](TForm& f) {
             auto* e = place<TExpander>(f, 300, 110);
             e->SetText(QStringLiteral("More options"));
             // The style is applied first, so the expander is folded from a styled, open state.
             e->ApplyStyleLookup();
             e->SetIsExpanded(false);
         }},
        {"popup_background", 120,
         [](TForm& f) { place<TPanel>(f)->SetStyleLookup(QStringLiteral("PanelPopUpBgStyle")); }},
    };
}

class StyledGolden : public ::testing::TestWithParam<TGoldenCase>
{
};

TEST_P(StyledGolden, MatchesItsGolden)
{
    const TGoldenCase& c = GetParam();
    // Declared before the form and so destroyed after it: the controls come and go while the fake
    // time source is installed.
    TFakeAnimationClock clock;
    TForm form;
    form.SetClientSize(360, c.formHeight);
    form.SetFill(0xFFF0F4F8);
    // Settles the form's own styles before the build function runs. The second call below picks up
    // whatever the new controls left pending.
    ApplyPendingStyles(&form);
    c.build(form);
    ApplyPendingStyles(&form);
    // Time passes in frames of 16 ms: 62 full frames make 992 ms and a last one of 8 ms completes
    // the second, with an animator tick at each.
    clock.Advance(1000); // triggered animations run to their end
    // Creates missing parent directories too, and succeeds when the path already exists.
    QDir().mkpath(kActual);
    const TGoldenCheck check = CheckGolden(RenderForm(form), kGoldens + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".png"),
                                           kActual, 8, 0.002);
    EXPECT_TRUE(check.Matched) << check.Message.toStdString();
}

// The generator turns the case name into the end of the test name, as in
// Controls/StyledGolden.MatchesItsGolden/button_normal, so a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Controls, StyledGolden, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<TGoldenCase>& info) { return std::string(info.param.name); });

} // namespace
