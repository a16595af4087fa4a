/*
 * Checks easing and colour mixing as pure functions, then runs animations against a fake clock and
 * reads the animated property after each advance. The last test goes end to end: a style book
 * built in memory gives each probe style a rectangle whose opacity follows one trigger, and real
 * controls are put into and out of that state by input or setters. The expected values follow from
 * the milliseconds given to clock.Advance.
 */
#include "platform/gui/styled/animation.h"

#include "platform/gui/class_registry.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/list_box.h"
#include "platform/gui/styled/style_book.h"
#include "platform/gui/styled/testsupport/fake_clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(Interpolation, EasesMatchTheirCurves)
{
    // The wanted values are the curves worked by hand: Cubic Out at 0.5 is 1 - 0.5^3 = 0.875.
    const struct
    {
        TInterpolationType kind;
        TAnimationType type;
        double t, want;
    } cases[] = {
        {TInterpolationType::Linear, TAnimationType::In, 0.5, 0.5},
        {TInterpolationType::Quadratic, TAnimationType::In, 0.5, 0.25},
        {TInterpolationType::Quadratic, TAnimationType::Out, 0.5, 0.75},
        {TInterpolationType::Cubic, TAnimationType::In, 0.5, 0.125},
        {TInterpolationType::Cubic, TAnimationType::Out, 0.5, 0.875},
        {TInterpolationType::Cubic, TAnimationType::InOut, 0.25, 0.0625},
        {TInterpolationType::Cubic, TAnimationType::InOut, 0.5, 0.5},
        {TInterpolationType::Sinusoidal, TAnimationType::In, 1.0, 1.0},
        {TInterpolationType::Exponential, TAnimationType::In, 0.0, 0.0},
        {TInterpolationType::Back, TAnimationType::In, 1.0, 1.0},
        {TInterpolationType::Linear, TAnimationType::In, 1.7, 1.0}, // clamped
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Interpolate(c.kind, c.type, c.t), c.want, 1e-9) << int(c.kind) << "/" << int(c.type) << " at " << c.t;
    // Back overshoots below zero on the way in
    EXPECT_LT(Interpolate(TInterpolationType::Back, TAnimationType::In, 0.3), 0.0);
}

TEST(ColorAnimation, MixesChannelByChannel)
{
    EXPECT_EQ(TColorAnimation::Mix(0xFF000000, 0xFFFFFFFF, 0.5), 0xFF808080u);
    // At 0 and 1 the ends must come back bit for bit, alpha included.
    EXPECT_EQ(TColorAnimation::Mix(0x00FF0000, 0xFF0000FF, 0.0), 0x00FF0000u);
    EXPECT_EQ(TColorAnimation::Mix(0x00FF0000, 0xFF0000FF, 1.0), 0xFF0000FFu);
    // Equal ends must not drift through rounding.
    EXPECT_EQ(TColorAnimation::Mix(0x10203040, 0x10203040, 0.3), 0x10203040u);
}

class AnimationTest : public ::testing::Test
{
protected:
    // Declared before target, so it is destroyed after it.
    TFakeAnimationClock clock;
    TRectangle target;
};

TEST_F(AnimationTest, RunsAfterItsDelayForItsDurationAndFinishesOnce)
{
    auto* a = new TFloatAnimation(&target);
    a->SetPropertyName(QStringLiteral("Opacity"));
    a->SetStartValue(0);
    a->SetStopValue(1);
    a->SetDuration(0.2f);
    a->SetDelay(0.1f);
    // Start returns at once without a parent, so this has to come first; the constructor's
    // argument sets the owner.
    a->SetParent(&target);
    int finished = 0;
    a->OnFinish = [&](TComponent*) { ++finished; };
    a->Start();
    EXPECT_FLOAT_EQ(target.Opacity(), 0);
    clock.Advance(96);
    EXPECT_FLOAT_EQ(target.Opacity(), 0); // still waiting
    // The clock now stands at 200 ms: less the delay of 100 ms, that is half of the 200 ms
    // duration.
    clock.Advance(104, 4);               // 100 ms into the run
    EXPECT_NEAR(target.Opacity(), 0.5, 0.03);
    // 400 ms is past the 300 ms that delay and duration take together.
    clock.Advance(200);
    EXPECT_FLOAT_EQ(target.Opacity(), 1);
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(TAnimator::RunningCount(), 0);
}

TEST_F(AnimationTest, LoopsUntilStoppedAndAutoReverseComesBack)
{
    auto* a = new TFloatAnimation(&target);
    a->SetPropertyName(QStringLiteral("RotationAngle"));
    a->SetStartValue(0);
    a->SetStopValue(100);
    a->SetDuration(1);
    a->SetLoop(true);
    a->SetParent(&target);
    a->Start();
    // 2250 ms is two whole cycles and a quarter of the next, hence 25 of 100.
    clock.Advance(2250, 250);
    EXPECT_TRUE(a->Running());
    EXPECT_NEAR(target.RotationAngle(), 25, 0.5);
    a->SetAutoReverse(true);
    // 3250 ms is cycle 3, counted from 0, at 0.25, so the reversed position is 0.75.
    clock.Advance(1000, 250); // odd cycle runs backwards
    EXPECT_NEAR(target.RotationAngle(), 75, 0.5);
    a->StopAtCurrent();
    // StopAtCurrent keeps the last value, so more time must not move the angle.
    clock.Advance(500);
    EXPECT_NEAR(target.RotationAngle(), 75, 0.5);
    EXPECT_EQ(TAnimator::RunningCount(), 0);
}

TEST_F(AnimationTest, ColourRunsToItsStopAndAFreedAnimationLeavesTheAnimator)
{
    auto* c = new TColorAnimation(&target);
    c->SetPropertyName(QStringLiteral("Fill.Color"));
    c->SetStartValue(0xFF000000);
    c->SetStopValue(0xFFFFFFFF);
    c->SetDuration(0.1f);
    c->SetParent(&target);
    c->Start();
    clock.Advance(48);
    EXPECT_GT(target.Fill().Color & 0xFF, 0u);
    EXPECT_LT(target.Fill().Color & 0xFF, 0xFFu);
    // Deleted in mid-run, so it is the destructor that has to take it off the list.
    delete c;
    EXPECT_EQ(TAnimator::RunningCount(), 0);
    clock.Advance(100); // nothing steps a freed animation
}

// One style per trigger: a part "mark" whose opacity follows the trigger.
QByteArray triggerBook()
{
    QByteArray styles;
    // Each style is named after its trigger, such as probe_IsPressed, which is the name the test
    // passes to SetStyleLookup.
    for (const char* trigger : {"IsPressed", "IsMouseOver", "IsFocused", "IsChecked", "IsSelected", "IsExpanded"}) {
        if (!styles.isEmpty())
            styles += ',';
        styles += QByteArray(R"({"class":"TLayout","StyleName":"probe_)") + trigger + R"(","children":[
            {"class":"TText","StyleName":"text"},
            {"class":"TRectangle","StyleName":"mark","Opacity":0,"children":[
              {"class":"TFloatAnimation","PropertyName":"Opacity","StartValue":0,"StopValue":1,"Duration":0.1,
               "Trigger":")" + trigger + R"(=true","TriggerInverse":")" + trigger + "=false\"}]}]}";
    }
    return R"({"format":"lumacraft-style-book","version":1,"styles":[)" + styles + "]}";
}

TEST(StyleTriggers, EachTriggerRunsItsAnimationForwardAndBack)
{
    // The style book names classes such as TRectangle as text, so they are registered before it
    // loads.
    TClassRegistry::RegisterStandardClasses();
    TFakeAnimationClock clock;
    // Declared before the form, so it outlives the form and the controls that use it.
    TStyleBook book;
    book.LoadFromData(triggerBook(), QStringLiteral("trigger-book"));

    TForm form;
    form.SetClientSize(400, 300);
    // make builds and places a control; set drives it into the trigger's state and out again.
    struct Case
    {
        const char* trigger;
        std::function<TStyledControl*()> make;
        std::function<void(TStyledControl*, bool)> set;
    };
    // The control covers 50..150 by 50..90, so 60,60 hits it and 300,250 misses it but is still on
    // the form.
    auto place = [&](TStyledControl* c) {
        c->SetBounds(50, 50, 100, 40);
        c->SetParent(&form);
        return c;
    };
    const Case cases[] = {
        {"IsPressed", [&] { return place(new TButton(&form)); },
         [&](TStyledControl*, bool on) {
             if (on)
                 form.MouseDown(TMouseButton::Left, {}, 60, 60);
             else
                 form.MouseUp(TMouseButton::Left, {}, 60, 60);
         }},
        {"IsMouseOver", [&] { return place(new TButton(&form)); },
         [&](TStyledControl*, bool on) { form.MouseMove({}, on ? 60 : 300, on ? 60 : 250); }},
        {"IsFocused", [&] { return place(new TEdit(&form)); },
         [&](TStyledControl* c, bool on) {
             if (on)
                 c->SetFocus();
             else
                 c->ResetFocus();
         }},
        {"IsChecked", [&] { return place(new TCheckBox(&form)); },
         [&](TStyledControl* c, bool on) { static_cast<TCheckBox*>(c)->SetIsChecked(on); }},
        {"IsSelected", [&] { return place(new TListBoxItem(&form)); },
         [&](TStyledControl* c, bool on) { static_cast<TListBoxItem*>(c)->SetIsSelected(on); }},
        {"IsExpanded", [&] { // folded and unfolded
             auto* e = new TExpander(&form);
             // An expander starts unfolded, while the loop below expects the mark at 0 first, so
             // it is folded before the style is applied.
             e->SetIsExpanded(false);
             return place(e);
         },
         [&](TStyledControl* c, bool on) { static_cast<TExpander*>(c)->SetIsExpanded(on); }},
        {"IsPressed", [&] { // a speed button held down
             // SetDown raises the same IsPressed trigger as the mouse press in the first case,
             // without any input.
             auto* b = new TSpeedButton(&form);
             b->SetStaysPressed(true);
             return place(b);
         },
         [&](TStyledControl* c, bool on) { static_cast<TSpeedButton*>(c)->SetDown(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        TStyledControl* control = c.make();
        control->SetStyleBook(&book);
        control->SetStyleLookup(QStringLiteral("probe_") + QLatin1String(c.trigger));
        control->ApplyStyleLookup();
        auto* mark = control->FindStyleResource<TRectangle>(QStringLiteral("mark"));
        ASSERT_NE(mark, nullptr);
        EXPECT_FLOAT_EQ(mark->Opacity(), 0);
        c.set(control, true);
        // 48 ms of a 100 ms run gives about 0.48; the wide bounds only ask that the run is under
        // way.
        clock.Advance(48);
        EXPECT_GT(mark->Opacity(), 0.2);
        EXPECT_LT(mark->Opacity(), 0.8);
        clock.Advance(100);
        EXPECT_FLOAT_EQ(mark->Opacity(), 1);
        c.set(control, false);
        // TriggerInverse now runs the same animation from 1 back to 0.
        clock.Advance(150);
        EXPECT_FLOAT_EQ(mark->Opacity(), 0);
        // The next control takes the same place on the form, so this one has to go first.
        delete control;
    }
}

} // namespace
