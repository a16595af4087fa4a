/*
 * Feeds mouse, wheel and key calls into a form and checks which control receives them, in which
 * order and with which coordinates. Probe controls write what they get into one journal shared by
 * the fixture, and the tests compare it whole or search it for entries. Covered are click and
 * capture, hover, focus and tab order, the key passes, the wheel's way up the parents, and
 * handlers that free their own control. The last tests watch the macro recorder and the user
 * activity hook.
 */
#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/shapes.h"
#include "platform/gui/testsupport/macro_record_stub.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Writes every event it gets into a shared journal as "name:event".
class TProbe : public TRectangle
{
public:
    TProbe(TForm& form, TComponent* parent, const char* name, TRectF bounds, QStringList& journal)
        : TRectangle(&form), fJournal(journal)
    {
        SetName(QString::fromLatin1(name));
        SetBounds(float(bounds.x()), float(bounds.y()), float(bounds.width()), float(bounds.height()));
        SetParent(parent);
        // A test that assigns its own OnClick replaces this handler, and the probe then notes no
        // clicks.
        OnClick = [this](TComponent*) { note("click"); };
        OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, float x, float y) {
            note(QStringLiteral("down(%1,%2)").arg(x).arg(y));
        };
        OnMouseMove = [this](TComponent*, TShiftState, float x, float y) {
            note(QStringLiteral("move(%1,%2)").arg(x).arg(y));
        };
        OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, float x, float y) {
            note(QStringLiteral("up(%1,%2)").arg(x).arg(y));
        };
        OnMouseEnter = [this](TComponent*) { note("enter"); };
        OnMouseLeave = [this](TComponent*) { note("leave"); };
        OnEnter = [this](TComponent*) { note("focus"); };
        OnExit = [this](TComponent*) { note("unfocus"); };
        OnKeyDown = [this](TComponent*, quint16& key, QChar&, TShiftState) {
            note(QStringLiteral("key(%1)").arg(key));
            // Setting the key to 0 marks it as taken; the form then offers it to nobody else.
            if (key == fEatKey)
                key = 0;
        };
    }

    void note(const QString& what) { fJournal << Name() + QLatin1Char(':') + what; }

    // The default is a key that the tests do not send, so a probe takes nothing until told to.
    quint16 fEatKey = 0xFFFF;
    quint16 fDialogKey = 0xFFFF;
    bool fWheelHandled = false;

protected:
    // The pass for keys that the focused control left alone; it also reaches controls without the
    // focus.
    void DialogKey(quint16& key, TShiftState) override
    {
        if (key == fDialogKey) {
            note(QStringLiteral("dialogkey(%1)").arg(key));
            key = 0;
        }
    }
    void MouseWheel(TShiftState shift, int delta, bool& handled) override
    {
        note(QStringLiteral("wheel(%1)").arg(delta));
        // The probe's answer goes into the base call, which gets handled by reference.
        handled = fWheelHandled;
        TRectangle::MouseWheel(shift, delta, handled);
    }

private:
    QStringList& fJournal;
};

class EventRouting : public ::testing::Test
{
protected:
    EventRouting()
    {
        form.SetClientSize(400, 300);
        left = new TProbe(form, &form, "left", {0, 0, 100, 100}, journal);
        right = new TProbe(form, &form, "right", {200, 0, 100, 100}, journal);
    }
    // The hooks outlive a test. The activity hook set below counts in a local variable by
    // reference, so it must not be called after its test has ended.
    ~EventRouting() override { ClearGuiHooks(); }

    // Takes window coordinates. The probes note local ones, which are the same for left because it
    // sits at (0, 0).
    void click(float x, float y)
    {
        form.MouseDown(TMouseButton::Left, {}, x, y);
        form.MouseUp(TMouseButton::Left, {}, x, y);
    }

    // Declared before the form, so it is destroyed after the probes that hold a reference to it.
    QStringList journal;
    TForm form;
    TProbe* left;
    TProbe* right;
};

TEST_F(EventRouting, APressAndReleaseInsideClickBeforeTheRelease)
{
    click(10, 20);
    // The press brings the enter event by itself, with no move before it. The click comes between
    // press and release.
    EXPECT_EQ(journal, QStringList({"left:enter", "left:down(10,20)", "left:click", "left:up(10,20)"}));
}

TEST_F(EventRouting, ReleasingOverAnotherControlClicksNeitherAndLeavesNothingPressed)
{
    form.MouseDown(TMouseButton::Left, {}, 10, 10);
    // Leaves the pressed control without capture, so the release goes to right, which was never
    // pressed.
    form.MouseMove({}, 210, 10);
    form.MouseUp(TMouseButton::Left, {}, 210, 10);
    EXPECT_FALSE(journal.contains("left:click"));
    EXPECT_FALSE(journal.contains("right:click"));
    EXPECT_FALSE(left->IsPressed());
    journal.clear();
    // Without the clean-up, this release alone would click the left control.
    form.MouseUp(TMouseButton::Left, {}, 10, 10);
    EXPECT_FALSE(journal.contains("left:click")) << journal.join(' ').toStdString();
}

TEST_F(EventRouting, ACapturingControlGetsMovesAndTheReleaseWherePointerGoes)
{
    // With auto capture, the press makes left the receiver of mouse events until the release.
    left->SetAutoCapture(true);
    form.MouseDown(TMouseButton::Left, {}, 10, 10);
    journal.clear();
    form.MouseMove({}, 250, 50);
    form.MouseUp(TMouseButton::Left, {}, 250, 50);
    // Local coordinates of the captured control, even outside it; no click
    // because the release is outside.
    EXPECT_TRUE(journal.contains("left:move(250,50)")) << journal.join(' ').toStdString();
    EXPECT_TRUE(journal.contains("left:up(250,50)"));
    EXPECT_FALSE(journal.contains("left:click"));
    // Where the move would have arrived without capture: 250 less right's left edge at 200.
    EXPECT_FALSE(journal.contains("right:move(50,50)"));
    EXPECT_EQ(form.Captured(), nullptr);
}

TEST_F(EventRouting, WithoutCaptureMovesGoToTheControlUnderThePointer)
{
    form.MouseDown(TMouseButton::Left, {}, 10, 10);
    journal.clear();
    form.MouseMove({}, 250, 50);
    // The journal was cleared after the press, so it shows just the change of control. Leave comes
    // before enter, and both before the move.
    EXPECT_EQ(journal, QStringList({"left:leave", "right:enter", "right:move(50,50)"}));
}

TEST_F(EventRouting, HoverFollowsThePointerAndTheWindowEdge)
{
    form.MouseMove({}, 10, 10);
    form.MouseMove({}, 20, 10);
    // x = 150 lies in the gap between left, which ends at 100, and right, which begins at 200. So
    // left is left with no other control entered.
    form.MouseMove({}, 150, 10);
    form.MouseMove({}, 210, 10);
    // The pointer leaving the window ends the hover, though no move reports a new position.
    form.MouseLeave();
    EXPECT_EQ(journal, QStringList({"left:enter", "left:move(10,10)", "left:move(20,10)", "left:leave",
                                    "right:enter", "right:move(10,10)", "right:leave"}));
    EXPECT_EQ(form.Hovered(), nullptr);
}

TEST_F(EventRouting, AHoveredControlHiddenUnderThePointerLosesItsHoverLook)
{
    form.MouseMove({}, 10, 10);
    ASSERT_TRUE(left->IsMouseOver());
    // No mouse event follows; hiding the control has to end the hover on its own.
    left->SetVisible(false);
    EXPECT_FALSE(left->IsMouseOver()) << "it would show again with its hover look";
    EXPECT_TRUE(journal.contains("left:leave"));
    EXPECT_EQ(form.Hovered(), nullptr);
}

TEST_F(EventRouting, ADisabledControlTakesThePressWithoutPassingItOn)
{
    // Created after left and lying over its corner, so it is on top at (10, 10).
    auto* cover = new TProbe(form, &form, "cover", {0, 0, 50, 50}, journal);
    cover->SetEnabled(false);
    journal.clear();
    click(10, 10);
    // The filter matches the entries of both probes: the disabled cover gets no press, and neither
    // does left below it.
    EXPECT_TRUE(journal.filter("down").isEmpty()) << journal.join(' ').toStdString();
    EXPECT_TRUE(journal.filter("click").isEmpty());
}

TEST_F(EventRouting, TheMovedClickRuleDropsAClickWhenTheContentMovedUnderThePress)
{
    left->SetClickIgnoredWhenMoved(true);
    form.MouseDown(TMouseButton::Left, {}, 50, 50);
    // After the move left covers 5 to 105, so the release at 50 is still inside it. Only the rule
    // for moved content can drop this click.
    left->SetPosition({5, 0}); // the content scrolled
    form.MouseUp(TMouseButton::Left, {}, 50, 50);
    EXPECT_FALSE(journal.contains("left:click"));
    journal.clear();
    // The content stays still this time, which shows that the rule does not block later clicks.
    click(50, 50);
    EXPECT_TRUE(journal.contains("left:click"));
}

TEST_F(EventRouting, ADoubleClickFiresDblClickAndNoSecondClick)
{
    int dbl = 0;
    left->OnDblClick = [&](TComponent*) { ++dbl; };
    click(10, 10);
    // The double flag on the second press is what makes it a double click; the form is not given
    // any times to judge by.
    form.MouseDown(TMouseButton::Left, TShiftFlag::Double, 10, 10);
    form.MouseUp(TMouseButton::Left, {}, 10, 10);
    EXPECT_EQ(dbl, 1);
    // The one entry is from the first click. The handler for the double click counts in dbl and
    // writes no journal.
    EXPECT_EQ(journal.filter("click").size(), 1);
}

TEST_F(EventRouting, AHandlerMayFreeTheControlItIsCalledFor)
{
    left->OnClick = [this](TComponent*) {
        // The click is raised in the middle of handling the release. The form still has the mouse
        // up to deliver afterwards and must notice that its control is gone.
        delete left;
        left = nullptr;
    };
    click(10, 10);
    EXPECT_EQ(left, nullptr);
    // The freed control was also the hovered one, so the form must have dropped that pointer too.
    EXPECT_EQ(form.Hovered(), nullptr);
    // The next events go on normally.
    click(210, 10);
    EXPECT_TRUE(journal.contains("right:click"));
}

TEST_F(EventRouting, AClickFocusesAFocusableControlAndTabWalksTheTabOrder)
{
    for (TProbe* p : {left, right})
        p->SetCanFocus(true);
    auto* third = new TProbe(form, &form, "third", {0, 200, 50, 50}, journal);
    third->SetCanFocus(true);
    // The order is now third, left, right. The skipped probe can take the focus but is no tab
    // stop.
    third->SetTabOrder(0); // first although created last
    auto* skipped = new TProbe(form, &form, "skipped", {100, 200, 50, 50}, journal);
    skipped->SetCanFocus(true);
    skipped->SetTabStop(false);

    click(210, 10);
    EXPECT_EQ(form.Focused(), right);
    quint16 key = vk::Tab;
    QChar ch;
    form.KeyDown(key, ch, {});
    // A key of 0 tells the caller that the form used the Tab itself.
    EXPECT_EQ(key, 0);
    // right is the last stop, so Tab wraps round to the first.
    EXPECT_EQ(form.Focused(), third);
    form.KeyDown(key = vk::Tab, ch, {});
    EXPECT_EQ(form.Focused(), left);
    // The key was set to 0 by the call before, so it is assigned again each time; the assignment
    // passes the variable itself by reference.
    form.KeyDown(key = vk::Tab, ch, TShiftFlag::Shift);
    EXPECT_EQ(form.Focused(), third);
    EXPECT_TRUE(journal.contains("right:unfocus"));
    EXPECT_TRUE(journal.contains("third:focus"));
}

TEST_F(EventRouting, TheFormSeesKeysFirstThenTheFocusedControlThenTheDialogKeyPass)
{
    left->SetCanFocus(true);
    left->SetFocus();
    // right does not have the focus, so it can see Escape only through the dialog key pass.
    right->fDialogKey = vk::Escape;
    form.OnKeyDown = [&](TComponent*, quint16& key, QChar&, TShiftState) {
        journal << QStringLiteral("form:key(%1)").arg(key);
        if (key == vk::Return)
            key = vk::Tab; // how the station moves on with Enter
    };
    journal.clear();
    quint16 key = vk::Escape;
    QChar ch;
    form.KeyDown(key, ch, {});
    // Escape has the code 27. Neither the form's handler nor left changes it, so it travels
    // through all three stages.
    EXPECT_EQ(journal, QStringList({"form:key(27)", "left:key(27)", "right:dialogkey(27)"}));
    EXPECT_EQ(key, 0);

    auto* other = new TProbe(form, &form, "other", {0, 150, 10, 10}, journal);
    other->SetCanFocus(true);
    form.KeyDown(key = vk::Return, ch, {});
    // The form's handler turned Return into Tab before the form looked at it, so the focus moves
    // on from left. right cannot take the focus, which leaves other.
    EXPECT_EQ(form.Focused(), other);

    // A key the focused control takes goes no further.
    other->fEatKey = 'A';
    journal.clear();
    ch = QLatin1Char('a');
    form.KeyDown(key = 'A', ch, {});
    EXPECT_EQ(journal, QStringList({"form:key(65)", "other:key(65)"}));
}

TEST_F(EventRouting, TheWheelGoesUpTheParentsUntilOneHandlesIt)
{
    // A child of left at 10 to 30 both ways, so the wheel at (15, 15) starts here.
    auto* inner = new TProbe(form, left, "inner", {10, 10, 20, 20}, journal);
    left->fWheelHandled = true;
    journal.clear();
    form.MouseWheel({}, 120, 15, 15);
    // inner leaves the wheel unhandled, so its parent is asked next; left handles it.
    EXPECT_EQ(journal, QStringList({"inner:wheel(120)", "left:wheel(120)"}));
    (void)inner;
}

// Counts what the controls report to the hook registry.
class TRecorder : public TMacroRecordStub
{
public:
    QStringList calls;
    void recordClick(TComponent* s) override { calls << "click:" + s->Name(); }
    // Only names are kept, not buttons or positions, so a test can compare the whole sequence as
    // text.
    void recordMouseDown(TComponent* s, TMouseButton, TShiftState, float, float) override { calls << "down:" + s->Name(); }
    void recordMouseMove(TComponent* s, TShiftState, float, float) override { calls << "move:" + s->Name(); }
    void recordMouseUp(TComponent* s, TMouseButton, TShiftState, float, float) override { calls << "up:" + s->Name(); }
    void recordMouseClick(TComponent* s, TMouseButton, TShiftState, float, float) override { calls << "mouseclick:" + s->Name(); }
    void recordMouseWheel(TComponent* s, TShiftState, int) override { calls << "wheel:" + s->Name(); }
};

TEST_F(EventRouting, InputIsReportedToTheRecorderAndPressesWheelsAndKeysCountAsActivity)
{
    auto recorder = std::make_shared<TRecorder>();
    SetMacroRecord(recorder);
    int activity = 0;
    // The counter is captured by reference, which lets the test read it after each single input.
    SetUserActivityProc([&] { ++activity; });
    left->SetCanFocus(true);

    form.MouseMove({}, 10, 10);
    EXPECT_EQ(activity, 0) << "a move is no activity";
    form.MouseDown(TMouseButton::Left, {}, 10, 10);
    EXPECT_EQ(activity, 1);
    form.MouseUp(TMouseButton::Left, {}, 10, 10);
    EXPECT_EQ(activity, 1) << "nor is a release or a click";
    form.MouseWheel({}, -120, 10, 10);
    EXPECT_EQ(activity, 2);
    quint16 key = 'B';
    QChar ch = QLatin1Char('b');
    form.KeyDown(key, ch, {});
    // A lower bound: the key has to count as activity, but the test leaves open how often.
    EXPECT_GE(activity, 3);

    // Both click reports come between the press and the release. The key is absent because
    // TRecorder overrides no key call.
    EXPECT_EQ(recorder->calls,
              QStringList({"move:left", "down:left", "mouseclick:left", "click:left", "up:left", "wheel:left"}));
}

TEST_F(EventRouting, WithNothingRegisteredInputBehavesTheSame)
{
    // The fixture clears the hooks after each test, so no recorder or activity hook is set here
    // and the click has to work without them.
    click(10, 10);
    EXPECT_TRUE(journal.contains("left:click"));
}

}
