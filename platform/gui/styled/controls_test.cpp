/*
 * Drives the styled controls by sending presses, moves and releases to a form, then checks their
 * values, texts, positions and event counts. A fixture builds a fresh form for each test, adds
 * controls that already have their style, and turns a point local to a control into a tap on the
 * form. Input enters through the form rather than the control, so finding the control under the
 * finger is part of what is tested. Time is not waited for: repeat timers are ticked by hand and
 * drags run against a fake clock. Handlers count into local variables of the test, which makes one
 * event too many fail as surely as one too few.
 */
#include "platform/gui/styled/controls.h"

#include "foundation/texts/translate_hook.h"
#include "platform/gui/translation.h"
#include "platform/gui/form.h"
#include "platform/gui/form_loader.h"
#include "platform/gui/shapes.h"
#include "platform/gui/timer.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/tab_control.h"
#include "platform/gui/styled/testsupport/fake_clock.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

class ControlsTest : public ::testing::Test
{
protected:
    // The size matters to tests that use absolute points or expect a popup to be kept on the form,
    // so a smaller one would change their results.
    void SetUp() override { form.SetClientSize(600, 400); }
    // The form owns the new control even if another parent is given, so a test need not delete it.
    // The style is applied at once because the tests go on to fetch style parts such as "text" or
    // "buttonInc", which exist only once there is a style.
    template <class T>
    T* add(float x, float y, float w, float h, TComponent* parent = nullptr)
    {
        auto* c = new T(&form);
        c->SetBounds(x, y, w, h);
        c->SetParent(parent ? parent : &form);
        c->ApplyStyleLookup();
        return c;
    }
    // Presses and releases at one point, given in the control's own coordinates. The form picks
    // the target, so a control lying on top at that point gets the tap instead. The default point
    // is just inside the top left corner.
    void tap(TControl* c, TPointF local = TPointF(5, 5))
    {
        const TPointF p = c->LocalToAbsolute(local);
        form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
        form.MouseUp(TMouseButton::Left, {}, float(p.x()), float(p.y()));
    }

    // Destroyed after the test body has ended, when the locals that the handlers capture by
    // reference are already gone. Handlers set in a test must therefore not be run by the form's
    // destruction.
    TForm form;
};

TEST_F(ControlsTest, AButtonHeldDownRepeatsItsClickUntilReleased)
{
    auto* b = add<TButton>(10, 10, 120, 50);
    b->SetRepeatClick(true);
    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };
    // The point is in form coordinates and falls inside the button, which covers 10 to 130 across
    // and 10 to 60 down.
    form.MouseDown(TMouseButton::Left, {}, 20, 20);
    // The timer pointer starts out null, so this must hold before the lines below use it.
    ASSERT_NE(b->RepeatTimer(), nullptr);
    EXPECT_TRUE(b->RepeatTimer()->Enabled());
    EXPECT_EQ(b->RepeatTimer()->Interval(), 500);
    // Stands for the delay of 500 ms running out: it clicks once and switches the timer to the
    // shorter interval.
    b->RepeatTimer()->Tick();
    EXPECT_EQ(b->RepeatTimer()->Interval(), 100); // faster after the first repeat
    b->RepeatTimer()->Tick();
    EXPECT_EQ(clicks, 2);
    form.MouseUp(TMouseButton::Left, {}, 20, 20);
    EXPECT_EQ(clicks, 3); // the release clicks too
    EXPECT_FALSE(b->RepeatTimer()->Enabled());
}

TEST_F(ControlsTest, ASpinBoxStepButtonHeldDownStepsAgainOnlyWithRepeatClick)
{
    // The same press is tried in both modes, so the second pass proves that the extra steps come
    // from RepeatClick and not from the step button itself.
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat);
        auto* spin = add<TSpinBox>(10, 100, 160, 40);
        spin->SetRepeatClick(repeat);
        spin->SetValue(10);
        TControl* inc = spin->FindStyleResource<TControl>(QStringLiteral("buttonInc"));
        TControl* dec = spin->FindStyleResource<TControl>(QStringLiteral("buttonDec"));
        ASSERT_NE(inc, nullptr);
        ASSERT_NE(dec, nullptr);
        // Gives the middle of a part in form coordinates, so the press hits the part whatever size
        // and place the style gives it.
        const auto at = [](TControl* part) { return part->LocalToAbsolute(TPointF(part->Width() / 2, part->Height() / 2)); };
        const TPointF up = at(inc);
        form.MouseDown(TMouseButton::Left, {}, float(up.x()), float(up.y()));
        if (!repeat) {
            // Without RepeatClick the press does not even create a timer; the single step comes
            // from the release.
            EXPECT_EQ(spin->RepeatTimer(), nullptr);
            form.MouseUp(TMouseButton::Left, {}, float(up.x()), float(up.y()));
            EXPECT_DOUBLE_EQ(spin->Value(), 11) << "one click";
            // Both passes put their box at the same bounds, so the old one has to go before the
            // next is added, or the two would overlap under the finger.
            delete spin;
            continue;
        }
        ASSERT_NE(spin->RepeatTimer(), nullptr);
        EXPECT_EQ(spin->RepeatTimer()->Interval(), 500);
        spin->RepeatTimer()->Tick();
        EXPECT_EQ(spin->RepeatTimer()->Interval(), 100);
        spin->RepeatTimer()->Tick();
        // 10 plus one step for each of the two ticks. The press alone adds nothing, otherwise this
        // would be 13.
        EXPECT_DOUBLE_EQ(spin->Value(), 12);
        form.MouseUp(TMouseButton::Left, {}, float(up.x()), float(up.y()));
        EXPECT_DOUBLE_EQ(spin->Value(), 13) << "the release clicks too";
        EXPECT_FALSE(spin->RepeatTimer()->Enabled());
        const TPointF down = at(dec);
        form.MouseDown(TMouseButton::Left, {}, float(down.x()), float(down.y()));
        spin->RepeatTimer()->Tick();
        form.MouseUp(TMouseButton::Left, {}, float(down.x()), float(down.y()));
        // From 13, one tick gives 12 and the release 11. The timer made for the other button is
        // used again, now with a negative step.
        EXPECT_DOUBLE_EQ(spin->Value(), 11);
        delete spin;
    }
}

TEST_F(ControlsTest, AButtonBoundToAnActionShowsItAndExecutesIt)
{
    // Two buttons share one action, so the test can change the action and look at the button that
    // was not tapped.
    auto* list = new TActionList(&form);
    auto* action = new TAction(list);
    action->SetName(QStringLiteral("ActionNext"));
    action->SetText(QStringLiteral("Next Step"));
    int executed = 0, updated = 0;
    action->OnExecute = [&](TComponent*) { ++executed; };
    action->OnUpdate = [&](TComponent*) { ++updated; };
    auto* b = add<TButton>(10, 10, 120, 50);
    auto* b2 = add<TButton>(10, 100, 120, 50);
    b->SetAction(action);
    b2->SetAction(action);
    EXPECT_EQ(b->Text(), QStringLiteral("Next Step"));
    // The caption must reach the text part of the style as well as the button's property, since
    // the part is what is drawn.
    EXPECT_EQ(b->TextObject()->Text(), QStringLiteral("Next Step"));
    tap(b);
    EXPECT_EQ(executed, 1);
    action->SetEnabled(false);
    EXPECT_FALSE(b2->Enabled());
    action->SetText(QStringLiteral("Weiter"));
    EXPECT_EQ(b2->Text(), QStringLiteral("Weiter"));
    // A disabled action refuses to execute and says so by returning false; the count below stays
    // at 1.
    EXPECT_FALSE(action->Execute());
    EXPECT_EQ(executed, 1);
    list->UpdateActions();
    // Names are found whatever their case: the action was named "ActionNext".
    EXPECT_EQ(list->FindAction(QStringLiteral("actionnext")), action);
    // Only a lower bound, so the test does not depend on how often the action is updated apart
    // from this call.
    EXPECT_GE(updated, 2);
    // The buttons live on with the form, so each must drop its pointer or it would be left
    // pointing at a deleted action.
    delete action; // the buttons forget it
    EXPECT_EQ(b->Action(), nullptr);
    EXPECT_EQ(b2->Action(), nullptr);
}

// A caption the action hands on after a language change (a control bound
// later, a state change) is the new language's, and leads back to its key.
TEST_F(ControlsTest, AnActionsCaptionFollowsTheLanguageOnEveryBoundButton)
{
    auto* list = new TActionList(&form);
    list->SetParent(&form); // as a form file places it
    auto* action = new TAction(list);
    action->SetParent(list);
    action->SetText(QStringLiteral("Next"));
    auto* b = add<TButton>(10, 10, 120, 50);
    b->SetAction(action);
    QHash<QString, QString> table = {{"Next", "Weiter"}};
    // Leads from a translated text back to its key. The first call turns "Next" into "Weiter" and
    // notes the way back; a call with "Weiter" then finds "Next" first and gives "Weiter" again,
    // so translating twice does no harm.
    QHash<QString, QString> toSource;
    SetTranslateProc([&](const QString& t) {
        const QString source = toSource.value(t, t);
        const QString out = table.value(source, source);
        toSource.insert(out, source);
        return out;
    });
    RetranslateTree(&form);
    // Bound only after the tree was translated, so its caption can come only from what the action
    // hands on.
    auto* later = add<TButton>(10, 100, 120, 50);
    later->SetAction(action);
    // Switching the state off and on makes the action notify its buttons twice more, and neither
    // time may bring the old caption back.
    action->SetEnabled(false);
    action->SetEnabled(true);
    // With the table empty and the procedure removed, nothing can produce "Weiter" any more. The
    // checks below pass only if the texts were kept.
    table = {};
    SetTranslateProc(nullptr); // the language applied, the procedure gone
    EXPECT_EQ(action->Text(), QStringLiteral("Weiter"));
    for (TButton* button : {b, later})
        EXPECT_EQ(button->TextObject()->DisplayText(), QStringLiteral("Weiter"));
    // "Weiter" is looked up and gives "Next"; a text that was never translated comes back
    // unchanged.
    SetTranslateProc([&](const QString& t) { return toSource.value(t, t); }); // back to the keys
    RetranslateTree(&form);
    // The procedure captures a local of this test by reference, so it has to be removed before the
    // test ends.
    SetTranslateProc(nullptr);
    EXPECT_EQ(action->Text(), QStringLiteral("Next"));
    EXPECT_EQ(later->TextObject()->DisplayText(), QStringLiteral("Next"));
}

// Covers both rules of StaysPressed: within a group a tap can only move the pressed state, while a
// button without a group goes down and up again.
TEST_F(ControlsTest, SpeedButtonsInAGroupKeepExactlyOneDown)
{
    TSpeedButton* s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = add<TSpeedButton>(10 + 110 * i, 10, 100, 50);
        s[i]->SetStaysPressed(true);
        s[i]->SetGroupName(QStringLiteral("sizes"));
    }
    // Has no group name, so the taps on the others must not lift it, nor its own tap lift them.
    auto* loose = add<TSpeedButton>(10, 100, 100, 50);
    loose->SetStaysPressed(true);
    tap(s[1]);
    tap(s[2]);
    tap(s[2]); // a grouped one stays down
    tap(loose);
    EXPECT_FALSE(s[0]->Down());
    EXPECT_FALSE(s[1]->Down());
    EXPECT_TRUE(s[2]->Down());
    EXPECT_TRUE(loose->Down());
    // Read by name, the property is true although no finger is on the button: it follows the state
    // of being held down, not just the press.
    EXPECT_TRUE(GetPropValue(*s[2], QStringLiteral("IsPressed")).toBool());
    tap(loose); // an ungrouped one toggles
    EXPECT_FALSE(loose->Down());
}

TEST_F(ControlsTest, ACheckBoxTogglesOnATapAndReportsTheChange)
{
    auto* c = add<TCheckBox>(10, 10, 200, 48);
    int changes = 0;
    c->OnChange = [&](TComponent*) { ++changes; };
    tap(c);
    EXPECT_TRUE(c->IsChecked());
    tap(c);
    EXPECT_FALSE(c->IsChecked());
    // Sets the value it already has, which must not count as a change, so the total stays at 2.
    c->SetIsChecked(false);
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, ComboSelectionByCodeAndByTapFiresOncePerChange)
{
    auto* combo = add<TComboBox>(10, 10, 250, 50);
    // Keeps the index seen at each event, so the order and the values are checked along with the
    // number of events.
    QList<int> changes;
    combo->OnChange = [&](TComponent*) { changes << combo->ItemIndex(); };
    const char* names[] = {"10 x 15", "13 x 18", "20 x 30", "30 x 45"};
    for (int i = 0; i < 4; ++i) {
        TListBoxItem* item = combo->AddItem(QLatin1String(names[i]));
        item->SetTag(100 + i);
        item->SetTagString(QStringLiteral("size%1").arg(i));
    }
    // Gives one item a font of its own, to see later whether the closed box takes it over with the
    // text.
    combo->ListBox()->ItemByIndex(3)->SetFontSize(30);
    // Adding items selects nothing; -1 stands for no selection.
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(1);
    // The same index a second time is no change and must not fire again.
    combo->SetItemIndex(1);
    combo->SetItemIndex(7);  // outside: ignored
    combo->SetItemIndex(-2); // outside: ignored
    EXPECT_EQ(changes, (QList<int>{1}));
    auto* text = combo->FindStyleResource<TText>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), QStringLiteral("13 x 18"));

    tap(combo);
    ASSERT_TRUE(combo->DroppedDown());
    TListBoxItem* last = combo->ListBox()->ItemByIndex(3);
    last->ApplyStyleLookup();
    tap(last, TPointF(20, 20));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(changes, (QList<int>{1, 3}));
    // The tags were set to 100 plus the index, so 103 shows that the selected item is the one
    // tapped.
    EXPECT_EQ(combo->Selected()->Tag(), 103);
    EXPECT_EQ(combo->Selected()->TagString(), QStringLiteral("size3"));
    EXPECT_EQ(text->Text(), QStringLiteral("30 x 45"));
    EXPECT_FLOAT_EQ(text->Font().Size, 30); // the item's own font
    EXPECT_TRUE(last->IsSelected());
    EXPECT_FALSE(combo->ListBox()->ItemByIndex(1)->IsSelected());

    // Unlike -2 above, -1 is a valid value: it clears the selection, counts as a change and
    // empties the closed box.
    combo->SetItemIndex(-1);
    EXPECT_EQ(changes, (QList<int>{1, 3, -1}));
    EXPECT_EQ(text->Text(), QString());
}

TEST_F(ControlsTest, AnItemsOwnFontFamilySizeAndStyleOverrideTheStylesInTheListAndTheClosedBox)
{
    auto* combo = add<TComboBox>(10, 10, 250, 50);
    TListBoxItem* plain = combo->AddItem(QStringLiteral("plain"));
    TListBoxItem* serif = combo->AddItem(QStringLiteral("DejaVu Serif"));
    serif->SetFontFamily(QStringLiteral("DejaVu Serif"));
    serif->SetFontSize(20);
    serif->SetFontStyle(TFontStyle::Italic);
    plain->ApplyStyleLookup();
    serif->ApplyStyleLookup();
    TText* plainText = plain->TextObject();
    TText* serifText = serif->TextObject();
    ASSERT_NE(plainText, nullptr);
    ASSERT_NE(serifText, nullptr);
    // A copy, taken before any override, so the later checks compare against what the style gave
    // and not against the live text.
    const TFont styleFont = plainText->Font();
    EXPECT_EQ(serifText->Font().Family, QStringLiteral("DejaVu Serif"));
    EXPECT_FLOAT_EQ(serifText->Font().Size, 20);
    EXPECT_EQ(serifText->Font().Style, TFontStyles(TFontStyle::Italic));
    // Makes sure the style does not use this family anyway, in which case the checks on the other
    // item would prove nothing.
    EXPECT_NE(styleFont.Family, QStringLiteral("DejaVu Serif"));
    // Set before or after the style: the same font.
    serif->SetFontFamily(QStringLiteral("Liberation Mono"));
    EXPECT_EQ(serifText->Font().Family, QStringLiteral("Liberation Mono"));
    // An empty family keeps whatever the style gave.
    plain->SetFontFamily(QString());
    EXPECT_EQ(plainText->Font().Family, styleFont.Family);

    // Selects the item with the overrides; the closed box must show its latest family and its
    // size, not those of the style.
    combo->SetItemIndex(1);
    auto* closed = combo->FindStyleResource<TText>(QStringLiteral("text"));
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->Font().Family, QStringLiteral("Liberation Mono"));
    EXPECT_FLOAT_EQ(closed->Font().Size, 20);
}

TEST_F(ControlsTest, ListBoxRemembersTheTopItemAtThePressAndATapThatScrolled)
{
    // Lets the test decide how much time lies between the moves of a drag, so the result does not
    // depend on how fast it runs.
    TFakeAnimationClock clock;
    auto* list = add<TListBox>(10, 10, 200, 120);
    for (int i = 0; i < 10; ++i)
        list->AddItem(QStringLiteral("item %1").arg(i));
    EXPECT_EQ(list->Count(), 10);
    EXPECT_EQ(list->ItemByIndex(3)->BoundsRect().top(), 3 * list->ItemHeight());
    // Item 3 starts at 3 * 56 = 168, so it now shows 48 below the top of the list and can be
    // tapped, while item 2 is the one cut by the top edge.
    list->SetViewportPosition(TPointF(0, 120));
    tap(list->ItemByIndex(3), TPointF(10, 10));
    EXPECT_EQ(list->FirstItemIndex(), 2); // 120 / 56
    EXPECT_EQ(list->ItemIndex(), 3);
    // a drag scrolls the list and selects nothing
    form.MouseDown(TMouseButton::Left, {}, 50, 100);
    for (int y = 90; y >= 40; y -= 10) {
        clock.Skip(30);
        form.MouseMove({}, 50, float(y));
    }
    form.MouseUp(TMouseButton::Left, {}, 50, 40);
    // After a gesture that scrolled, -2 takes the place of an index, which lets a handler tell a
    // scroll from a choice.
    EXPECT_EQ(list->FirstItemIndex(), -2);
    EXPECT_EQ(list->ItemIndex(), 3);
}

TEST_F(ControlsTest, AComboListScrolledByATapStaysOpenAndAPlainTapClosesIt)
{
    TFakeAnimationClock clock;
    auto* combo = add<TComboBox>(10, 10, 250, 50);
    // Far fewer rows than the 12 items, so the open list has something to scroll.
    combo->SetDropDownCount(4);
    for (int i = 0; i < 12; ++i)
        combo->AddItem(QStringLiteral("size %1").arg(i));
    combo->SetItemIndex(0);
    tap(combo);
    ASSERT_TRUE(combo->DroppedDown());
    TListBox* list = combo->ListBox();
    // tap and drag upwards: the list scrolls, nothing is chosen, it stays open
    const TPointF from = list->LocalToAbsolute(TPointF(50, 180));
    form.MouseDown(TMouseButton::Left, {}, float(from.x()), float(from.y()));
    for (int dy = 10; dy <= 120; dy += 10) {
        clock.Skip(30);
        form.MouseMove({}, float(from.x()), float(from.y() - dy));
    }
    form.MouseUp(TMouseButton::Left, {}, float(from.x()), float(from.y() - 120));
    // The same mark as in a plain list box; here the combo box also has to stay open and keep its
    // choice.
    EXPECT_EQ(list->FirstItemIndex(), -2);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0);
    // a plain tap on the item already chosen closes it without a change
    list->StopTouchScrollRunning();
    // The drag left the list scrolled. Item 0 has to be back at the top for the next tap to hit
    // it, and any scrolling still running has to be stopped first or it could move the list again.
    list->SetViewportPosition(TPointF(0, 0));
    tap(list->ItemByIndex(0), TPointF(20, 20));
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(ControlsTest, ATrackBarStepsClampsAndReportsPerItsTrackingMode)
{
    auto* bar = add<TTrackBar>(10, 10, 300, 48);
    bar->SetMax(1000);
    bar->SetSmallChange(50);
    // One step is now 1 * 50. With the default of 10 it would be 500 and the steps below would not
    // come out.
    bar->SetBtnIncDecValue(1);
    int changes = 0, trackings = 0;
    bar->OnChange = [&](TComponent*) { ++changes; };
    bar->OnTracking = [&](TComponent*) { ++trackings; };
    bar->SetValue(980);
    auto* inc = bar->FindStyleResource<TControl>(QStringLiteral("buttonInc"));
    auto* dec = bar->FindStyleResource<TControl>(QStringLiteral("buttonDec"));
    ASSERT_NE(inc, nullptr);
    ASSERT_NE(dec, nullptr);
    tap(inc, TPointF(10, 10));
    // 980 + 50 would be 1030, which is cut to Max.
    EXPECT_EQ(bar->Value(), 1000); // never past the end
    tap(inc, TPointF(10, 10));
    // One for setting 980 and one for the step to 1000. The second tap at the end moves nothing
    // and reports nothing.
    EXPECT_EQ(changes, 2);
    tap(dec, TPointF(10, 10));
    EXPECT_EQ(bar->Value(), 950);

    // without tracking, a drag reports once at the release
    bar->SetTracking(false);
    changes = trackings = 0;
    const TRectF track = bar->FindStyleResource<TControl>(QStringLiteral("track"))->BoundsRect();
    // Starts 10 to the right of the track's left end, at half the bar's height of 48.
    const TPointF a = bar->LocalToAbsolute(TPointF(track.left() + 10, 24));
    form.MouseDown(TMouseButton::Left, {}, float(a.x()), float(a.y()));
    form.MouseMove({}, float(a.x() + 50), float(a.y()));
    form.MouseMove({}, float(a.x() + 100), float(a.y()));
    form.MouseUp(TMouseButton::Left, {}, float(a.x() + 100), float(a.y()));
    // The press counts too, as it already moves the value to the finger; the two moves make up the
    // rest.
    EXPECT_EQ(trackings, 3);
    EXPECT_EQ(changes, 1);
    // The drag ended at 10 + 100 = 110 from the track's left end. The small tolerance allows for
    // rounding when the point is converted to form coordinates and back.
    EXPECT_NEAR(bar->Value(), bar->ValueAt(float(track.left() + 110)), 1e-3);

    bar->SetHideTrackAndThumb(true);
    EXPECT_FALSE(bar->FindStyleResource<TControl>(QStringLiteral("thumb"))->Visible());
    EXPECT_FALSE(bar->FindStyleResource<TControl>(QStringLiteral("track"))->Visible());
}

TEST_F(ControlsTest, ProgressSpinAndFlowPlaceWhatTheyShow)
{
    auto* bar = add<TProgressBar>(10, 10, 300, 30);
    bar->SetValue(25);
    auto* ind = bar->FindStyleResource<TControl>(QStringLiteral("indicator"));
    ASSERT_NE(ind, nullptr);
    // 25 on the default range of 0 to 100 is a quarter. The width is measured against the part's
    // parent, not the whole bar, as the style may leave a margin.
    EXPECT_NEAR(ind->Width(), ind->ParentControl()->Width() * 0.25, 0.01);
    bar->SetValue(250);
    // Too large a value is cut to Max rather than refused, so the indicator fills its parent and
    // goes no further.
    EXPECT_EQ(bar->Value(), 100);
    EXPECT_NEAR(ind->Width(), ind->ParentControl()->Width(), 0.01);

    auto* spin = add<TSpinBox>(10, 60, 200, 50);
    spin->SetMax(3);
    tap(spin->FindStyleResource<TControl>(QStringLiteral("buttonInc")), TPointF(10, 10));
    EXPECT_EQ(spin->Value(), 1);
    spin->SetValue(99);
    EXPECT_EQ(spin->Value(), 3);
    // The text follows the limited value, and with no decimal digits it shows "3" without a point.
    EXPECT_EQ(spin->TextObject()->Text(), QStringLiteral("3"));
    tap(spin->FindStyleResource<TControl>(QStringLiteral("buttonDec")), TPointF(10, 10));
    EXPECT_EQ(spin->Value(), 2);

    auto* flow = new TFlowLayout(&form);
    flow->SetBounds(0, 200, 250, 200);
    flow->SetHorizontalGap(10);
    flow->SetVerticalGap(5);
    flow->SetParent(&form);
    std::vector<TControl*> boxes;
    for (int i = 0; i < 5; ++i) {
        auto* r = new TLayout(&form);
        r->SetSize(70, 40);
        r->SetParent(flow);
        boxes.push_back(r);
    }
    // Places the children now, so the positions can be read without waiting for a layout pass.
    flow->Realign();
    // In a width of 250 the boxes start at 0, 80 and 160, the third ending at 230. A fourth would
    // start at 240 and end at 310, so it wraps to the next row at 40 + 5 = 45.
    const TPointF want[] = {{0, 0}, {80, 0}, {160, 0}, {0, 45}, {80, 45}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(boxes[i]->Position(), want[i]) << i;
}

TEST_F(ControlsTest, AnExpanderFoldsToItsHeaderOnATapThere)
{
    auto* e = add<TExpander>(10, 10, 300, 200);
    e->SetText(QStringLiteral("More options"));
    auto* inside = new TCheckBox(&form);
    inside->SetBounds(10, 60, 200, 40);
    inside->SetParent(e);
    int changes = 0;
    e->OnExpandedChanged = [&](TComponent*) { ++changes; };
    // Below the header's 48 and also below the check box, which ends at 100, so the expander
    // itself gets the tap.
    tap(e, TPointF(100, 120)); // the body: nothing folds
    EXPECT_TRUE(e->IsExpanded());
    tap(e, TPointF(100, 20));
    EXPECT_FALSE(e->IsExpanded());
    EXPECT_EQ(e->Height(), 48);
    EXPECT_FALSE(inside->Visible());
    tap(e, TPointF(100, 20));
    EXPECT_TRUE(e->IsExpanded());
    // The height from before the folding is remembered and comes back, not a height worked out
    // from the children.
    EXPECT_EQ(e->Height(), 200);
    EXPECT_TRUE(inside->Visible());
    // One for each fold and unfold; the tap on the body added none.
    EXPECT_EQ(changes, 2);
}

// Checks the placing by calculation first, without opening the popup, and then the closing, once
// locked and once not.
TEST_F(ControlsTest, APopupIsPlacedByItsTargetAndAPressOutsideClosesItUnlessLocked)
{
    auto* anchor = add<TButton>(100, 100, 120, 40);
    auto* popup = new TPopup(&form);
    popup->SetSize(200, 150);
    popup->SetPlacementTarget(anchor);
    const struct
    {
        TPlacement placement;
        TPointF at;
    } cases[] = {{TPlacement::Bottom, {100, 140}},
                 {TPlacement::Top, {100, 0}}, // kept on the form: would be -50
                 {TPlacement::Right, {220, 100}},
                 {TPlacement::Center, {60, 45}}};
    // The target covers 100 to 220 across and 100 to 140 down. Centring the 200 by 150 popup on
    // its middle, (160, 120), gives 160 - 100 = 60 and 120 - 75 = 45.
    for (const auto& c : cases) {
        popup->SetPlacement(c.placement);
        EXPECT_EQ(popup->PlacedPosition(), c.at) << int(c.placement);
    }
    popup->SetPlacement(TPlacement::Bottom);
    int closed = 0;
    popup->OnClosePopup = [&](TComponent*) { ++closed; };
    popup->SetLocked(true);
    popup->Popup();
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Position(), TPointF(100, 140));
    // Lies outside the popup, which reaches from (100, 140) to (300, 290). Being locked, it must
    // stay open.
    form.MouseDown(TMouseButton::Left, {}, 500, 350);
    form.MouseUp(TMouseButton::Left, {}, 500, 350);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_FALSE(anchor->IsPressed());
    popup->SetLocked(false);
    form.MouseDown(TMouseButton::Left, {}, 500, 350);
    form.MouseUp(TMouseButton::Left, {}, 500, 350);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(popup->Visible());
    // Only the press after unlocking closed it; the one while locked must not have run the event.
    EXPECT_EQ(closed, 1);
    // No parent was set before opening, so closing has to leave it without one again.
    EXPECT_EQ(popup->Parent(), nullptr); // back where it was
}

// Loads a small tree from JSON and checks that class names give the right types, that properties
// are set by name and that children end up where their container wants them.
TEST_F(ControlsTest, StyledControlsLoadFromAFormFile)
{
    const QByteArray json = R"({ "class": "TLayout", "name": "Root", "children": [
        { "class": "TButton", "name": "ButtonNext", "Text": "Next", "StyleLookup": "btnfloatinglow",
          "Width": 200, "Height": 60, "RepeatClick": true },
        { "class": "TEdit", "name": "EditPhone", "KeyboardType": "PhonePad", "TextPrompt": "Phone" },
        { "class": "TVertScrollBox", "name": "VertScrollBoxContent", "Width": 100, "Height": 100,
          "children": [ { "class": "TLayout", "name": "LayoutInside", "Height": 400 } ] },
        { "class": "TTabControl", "name": "TabControl", "children": [
          { "class": "TTabItem", "name": "TabHome" }, { "class": "TTabItem", "name": "TabNext" } ] } ] })";
    TComponent* root = LoadComponentTree(&form, &form, json, QString(), QStringLiteral("inline"));
    ASSERT_NE(root, nullptr);
    // Looks the component up by name on the form. The cast gives null if the name is missing or
    // the "class" made another type, which the next check catches.
    auto* button = dynamic_cast<TButton*>(form.FindComponent(QStringLiteral("ButtonNext")));
    ASSERT_NE(button, nullptr);
    button->ApplyStyleLookup();
    EXPECT_EQ(button->AppliedStyleName(), QStringLiteral("btnfloatinglow"));
    EXPECT_TRUE(button->RepeatClick());
    auto* edit = dynamic_cast<TEdit*>(form.FindComponent(QStringLiteral("EditPhone")));
    ASSERT_NE(edit, nullptr);
    // The file gives the value as a word, and loading has to turn it into the enum value.
    EXPECT_EQ(edit->KeyboardType(), TVirtualKeyboardType::PhonePad);
    auto* box = dynamic_cast<TVertScrollBox*>(form.FindComponent(QStringLiteral("VertScrollBoxContent")));
    ASSERT_NE(box, nullptr);
    // A child listed under the scroll box is handed on to its content, so that it scrolls; its
    // parent is not the box itself.
    EXPECT_EQ(form.FindComponent(QStringLiteral("LayoutInside"))->Parent(), box->Content());
    // The content grows to the child's height of 400, although the box is only 100 high.
    EXPECT_EQ(box->ContentBounds().height(), 400);
    auto* tabs = dynamic_cast<TTabControl*>(form.FindComponent(QStringLiteral("TabControl")));
    ASSERT_NE(tabs, nullptr);
    // The items listed as children must be taken up as tabs, not just as ordinary child controls.
    EXPECT_EQ(tabs->TabCount(), 2);
}

} // namespace
