/*
 * Runs the keyboard service against a fake desktop and a fake clock, so that no real window,
 * program or waiting time is involved. A test usually moves the form's focus, which reaches the
 * service as a show or hide request, and then advances the clock to run the service's timers. The
 * results are read from the fake finder's log of launches, closings and activations, from its last
 * arguments and from the service's reported state. The auto-show mode and the registered hooks are
 * global, so the fixture sets them up and puts them back around every test.
 */
#include "platform/gui/styled/virtual_keyboard_service.h"

#include "foundation/tools/testsupport/log_capture.h"
#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/styled/testsupport/fake_keyboard_desktop.h"
#include "platform/gui/styled/vkb_number_pad.h"

#include <gtest/gtest.h>

namespace {

// The default folder and program name as the service joins them, used both in expected launches
// and to declare the program missing.
const QString kOnboard = QStringLiteral("/usr/bin/onboard");

// Gives each test a registered service, a form with two text fields and two phone fields, and
// plain pointers to the fakes for steering and inspection.
class VirtualKeyboardService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The plain pointers are taken before ownership moves into the service, and they are valid
        // only while the service lives. The clock is made first because the finder refers to it.
        auto clock = std::make_unique<TFakeKeyboardClock>();
        fClock = clock.get();
        auto finder = std::make_unique<TFakeKeyboardWindowFinder>(*fClock);
        fFinder = finder.get();
        // Needed for focus to bring up a keyboard at all: the service assumes a physical keyboard,
        // with which DefinedBySystem shows nothing by itself.
        SetVKAutoShowMode(TVKAutoShowMode::Always);
        fService = RegisterVirtualKeyboardService(std::move(finder), std::move(clock));
        fService->OnStateChange = [this](bool visible, const QRect& r) { fMessages.push_back({visible, r}); };
        form.SetClientSize(800, 600);
        text = addEdit(20, 20, TVirtualKeyboardType::Default);
        phone = addEdit(20, 100, TVirtualKeyboardType::PhonePad);
        phone2 = addEdit(20, 180, TVirtualKeyboardType::PhonePad);
        other = addEdit(20, 260, TVirtualKeyboardType::Default);
    }
    void TearDown() override
    {
        // The focus leaves while the service is still registered, and the service is dropped after
        // the hooks. Resetting it destroys the fakes as well, so nothing may use fClock or fFinder
        // after that.
        form.SetFocused(nullptr);
        TVkbProvider::Stop();
        UnregisterVirtualKeyboardService();
        fService.reset();
        SetVKAutoShowMode(TVKAutoShowMode::DefinedBySystem);
    }

    TEdit* addEdit(float x, float y, TVirtualKeyboardType type)
    {
        auto* e = new TEdit(&form);
        e->SetBounds(x, y, 200, 40);
        e->SetKeyboardType(type);
        e->SetParent(&form);
        return e;
    }
    // Enough ticks for any request to settle (the opening's activation steps included).
    void settle() { fClock->Advance(2000); }
    // Counts by prefix: "close" covers every closing, while "close" with a window number narrows
    // it to that window.
    int count(const QString& prefix) const
    {
        return int(std::count_if(fFinder->Log.begin(), fFinder->Log.end(),
                                 [&](const QString& l) { return l.startsWith(prefix); }));
    }
    // Reads the service's cached state, which may be up to a second old. Tests that change windows
    // behind its back therefore advance the clock by more than 1000 ms first.
    bool visible() { return fService->VirtualKeyboardState().testFlag(TVirtualKeyboardState::Visible); }
    // Recognises the number pad by the style name of a panel placed directly on the form.
    bool padOpen() const
    {
        for (TComponent* c : form.Children())
            if (auto* p = dynamic_cast<TPanel*>(c); p && p->StyleLookup() == QStringLiteral("panelimageeditoractions"))
                return true;
        return false;
    }

    TForm form;
    TEdit* text = nullptr;
    TEdit* phone = nullptr;
    TEdit* phone2 = nullptr;
    TEdit* other = nullptr;
    TFakeKeyboardClock* fClock = nullptr;
    TFakeKeyboardWindowFinder* fFinder = nullptr;
    std::shared_ptr<TVirtualKeyboardWin> fService;
    std::vector<std::pair<bool, QRect>> fMessages;
};

TEST_F(VirtualKeyboardService, AFocusedTextFieldStartsTheDesktopKeyboardOnceAndActivatesTheWindowBack)
{
    form.SetFocused(text);
    // The focus change alone only starts the timer; the launch comes with the ticks that settle()
    // runs.
    EXPECT_TRUE(fClock->TimerRunning(TVkbTimer::Visible));
    settle();
    ASSERT_EQ(count(QStringLiteral("launch")), 1) << fFinder->Log.join(',').toStdString();
    // The place checked next follows from a desktop window of 1280 x 1024, not from the form's 800
    // x 600: (1280 - 1024) / 2 = 128 and 1024 - 280 = 744.
    EXPECT_EQ(fFinder->Log.front(), QStringLiteral("launch %1 in /usr/bin").arg(kOnboard));
    // The desktop's keyboard gets its place: along the window's bottom, clear of the field.
    EXPECT_EQ(fFinder->LastArguments, (QStringList{"-s", "1024x280", "-x", "128", "-y", "744"}));
    EXPECT_TRUE(visible());
    EXPECT_FALSE(fClock->TimerRunning(TVkbTimer::Visible)) << "the visibility timer runs only until the state is reached";
    // The activation steps: the keyboard's window, then two waits, then the station's window back.
    const QStringList steps = fFinder->Log.mid(1);
    // Five steps at 250 ms each fit into the 2000 ms of settle(). Only steps 1, 4 and 5 leave a
    // trace in the log, and the last one does so with "focus form".
    EXPECT_EQ(steps, (QStringList{QStringLiteral("activate %1").arg(fFinder->LastLaunched),
                                  QStringLiteral("activate form"), QStringLiteral("focus form")}));
    ASSERT_FALSE(fMessages.empty());
    EXPECT_TRUE(fMessages.back().first);
    // The bounds in the message are those of the keyboard's window, which the service finds while
    // it polls after the launch.
    EXPECT_EQ(fMessages.back().second, fFinder->LaunchOpens.rect);

    // Another text field: the keyboard is already up, nothing is started again.
    form.SetFocused(other);
    settle();
    // Number pads are not started in this test, so no field asks for a different keyboard and the
    // open one is kept.
    EXPECT_EQ(count(QStringLiteral("launch")), 1);
    EXPECT_EQ(count(QStringLiteral("close")), 0) << fFinder->Log.join(',').toStdString();
}

TEST_F(VirtualKeyboardService, LeavingTheFieldsClosesTheKeyboardOnlyWhenItAutoHides)
{
    struct TCase
    {
        const char* name;
        bool autoHide;
        bool closed;
    };
    // The order matters. When the keyboard is not hidden by the service, the field stays recorded
    // as served, and a further case on the same field would be taken for a keyboard closed by
    // hand.
    const TCase cases[] = {{"auto hide", true, true}, {"kept on screen", false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        fService->setAutoHideKeyboard(c.autoHide);
        form.SetFocused(text);
        settle();
        ASSERT_TRUE(visible());
        // Drops the launch and the activation steps, so that the count below sees only what
        // leaving the field causes.
        fFinder->Log.clear();
        form.SetFocused(nullptr);
        settle();
        EXPECT_EQ(count(QStringLiteral("close")), c.closed ? 1 : 0);
        EXPECT_EQ(visible(), !c.closed);
        EXPECT_FALSE(fClock->TimerRunning(TVkbTimer::Visible));
        // Removes the keyboard that was kept, then lets the cached state grow older than a second,
        // so that no later read reports it as visible.
        fFinder->Windows.clear();
        fClock->Advance(1500);
    }
}

TEST_F(VirtualKeyboardService, AKeyboardClosedByHandStaysClosedOnItsFieldUntilTheFieldIsPressedAgain)
{
    form.SetFocused(text);
    settle();
    fFinder->CloseByHand(fFinder->LastLaunched);
    // More than the 1000 ms for which a state is reused, so visible() has to look at the windows
    // again.
    fClock->Advance(1500);
    EXPECT_FALSE(visible());

    // The same field asks again: the keyboard the user closed is not reopened.
    fService->ShowVirtualKeyboard(text);
    // The request is accepted but ignored on each tick, because the field is the one the keyboard
    // was last opened for. It stays pending, and the press below only has to lift the block.
    settle();
    EXPECT_EQ(count(QStringLiteral("launch")), 1);

    // A press on that field brings it back (the press reset of every focusable control).
    VirtualKeyboardReset(text);
    settle();
    EXPECT_EQ(count(QStringLiteral("launch")), 2);
    EXPECT_TRUE(visible());

    // A press elsewhere changes nothing.
    VirtualKeyboardReset(other);
    settle();
    // The reset compares the pressed control with the field that last opened the keyboard and
    // returns at once when they differ.
    EXPECT_EQ(count(QStringLiteral("launch")), 2);
}

TEST_F(VirtualKeyboardService, PhoneFieldsSwapTheDesktopKeyboardForTheNumberPadAndBack)
{
    // From here on the hook registry has a provider, which is asked first at every opening and
    // takes the phone fields.
    TVkbProvider::Start(&form);
    form.SetFocused(text);
    settle();
    ASSERT_TRUE(visible());
    // Kept because the checks below are about this very window, not just about some closing.
    const auto desktopKeyboard = fFinder->LastLaunched;

    form.SetFocused(phone);
    settle();
    // The swap passes through the reopening state: one tick closes the desktop keyboard, and a
    // later one finds none and lets the provider build the pad.
    EXPECT_EQ(count(QStringLiteral("close %1").arg(desktopKeyboard)), 1) << fFinder->Log.join(',').toStdString();
    EXPECT_FALSE(fFinder->Windows.count(desktopKeyboard));
    EXPECT_TRUE(padOpen());
    EXPECT_TRUE(visible());
    EXPECT_EQ(count(QStringLiteral("launch")), 1);

    // From one phone field to the next the pad is built again at the new field.
    const int closesBefore = count(QStringLiteral("close"));
    form.SetFocused(phone2);
    settle();
    EXPECT_TRUE(padOpen());
    // The old pad is closed through its own instance and not through the window finder, so the log
    // shows no further closing.
    EXPECT_EQ(count(QStringLiteral("close")), closesBefore);

    form.SetFocused(other);
    settle();
    EXPECT_FALSE(padOpen());
    // A second launch proves that the desktop keyboard was really closed for the pad, not just
    // covered by it.
    EXPECT_EQ(count(QStringLiteral("launch")), 2);
    EXPECT_TRUE(visible());
}

TEST_F(VirtualKeyboardService, ThePadGoesWhenTheFocusLeavesEvenWhenTheDesktopKeyboardStays)
{
    TVkbProvider::Start(&form);
    // This setting holds only for an external program. HideVirtualKeyboard goes on whenever an
    // in-program keyboard is open.
    fService->setAutoHideKeyboard(false);
    form.SetFocused(phone);
    settle();
    ASSERT_TRUE(padOpen());
    form.SetFocused(nullptr);
    settle();
    EXPECT_FALSE(padOpen());
    // The pad is not replaced by the desktop keyboard either: without a focused field nothing
    // remains to be shown.
    EXPECT_FALSE(visible());
}

TEST_F(VirtualKeyboardService, AnUnusableKeyboardRefusesEveryRequestUntilSetBackToDefault)
{
    struct TCase
    {
        const char* name;
        std::function<void(TFakeKeyboardWindowFinder&)> arrange;
        qint64 waited;
    };
    // Each case fails at a later stage of the opening: before the launch, at the launch, and while
    // waiting for the window.
    const TCase cases[] = {
        {"program missing", [](TFakeKeyboardWindowFinder& f) { f.MissingPrograms << kOnboard; }, 0},
        {"launch refused", [](TFakeKeyboardWindowFinder& f) { f.LaunchSucceeds = false; }, 0},
        // 100 polls of 40 ms, then it gives up.
        {"no window comes", [](TFakeKeyboardWindowFinder& f) { f.LaunchOpens.appearsAt = -1; }, 4000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        fFinder->MissingPrograms.clear();
        fFinder->LaunchSucceeds = true;
        fFinder->LaunchOpens.appearsAt = 0;
        c.arrange(*fFinder);
        // The fake clock adds up the time slept, so it is set to zero for each case. Failures
        // before the polling must not sleep at all.
        fClock->Slept = 0;
        // A field of its own: the field that last opened the keyboard counts as closed by hand.
        form.SetFocused(addEdit(300, 20, TVirtualKeyboardType::Default));
        settle();
        EXPECT_EQ(fClock->Slept, c.waited);
        EXPECT_TRUE(fService->VirtualKeyboardState().testFlag(TVirtualKeyboardState::Error));
        EXPECT_FALSE(fClock->TimerRunning(TVkbTimer::Visible)) << "no tick goes on for a keyboard that cannot come";
        // Refused although this field had no part in the failure: the error belongs to the
        // service, not to a field.
        EXPECT_FALSE(fService->ShowVirtualKeyboard(other));
        EXPECT_FALSE(fService->HideVirtualKeyboard());
        const int launches = count(QStringLiteral("launch"));
        settle();
        // Counted before and after more ticks, since a failed opening must not be tried again by
        // itself.
        EXPECT_EQ(count(QStringLiteral("launch")), launches);

        // The way back shown here: it goes through closeKeyboard, which clears the error, and the
        // next case can start from a working service.
        fService->setVirtualKeyboardToDefault();
        EXPECT_FALSE(fService->VirtualKeyboardState().testFlag(TVirtualKeyboardState::Error));
        form.SetFocused(nullptr);
        settle();
    }
}

TEST_F(VirtualKeyboardService, AProgramThisSystemLacksGivesWayToTheDesktopKeyboardAndTheLogSaysWhy)
{
    // Created before the first request so that the warning of the fallback is caught.
    TLogCapture log;
    const QString own = QStringLiteral("/opt/station/ScreenKeyboard.exe");
    // Sets everything that belongs to the other program, as the fallback must undo all of it. The
    // title is the most telling one: left in place, the desktop keyboard would be searched under
    // the wrong name and not be found.
    fService->setVirtualKeyboardPath(QStringLiteral("/opt/station"));
    fService->setVirtualKeyboardExe(QStringLiteral("ScreenKeyboard.exe"));
    fService->setVirtualKeyboardTitle(QStringLiteral("ScreenKeyboard"));
    fService->setVandrelKeyboard(true);
    fService->setVirtualKeyboardLogPath(QStringLiteral("/var/log/station"));
    fFinder->MissingPrograms << own;
    form.SetFocused(text);
    settle();
    EXPECT_EQ(count(QStringLiteral("launch %1 in /usr/bin").arg(kOnboard)), 1) << fFinder->Log.join(',').toStdString();
    // The missing program is recognised before any attempt to start it.
    EXPECT_EQ(count(QStringLiteral("launch ") + own), 0);
    EXPECT_TRUE(visible());
    EXPECT_FALSE(fService->getVandrelKeyboard());
    EXPECT_EQ(fService->WndWinTitle(), QString()) << "the desktop keyboard is found by its class";
    EXPECT_EQ(fService->LogPath(), QString());
    EXPECT_EQ(fFinder->LastArguments.value(0), "-s") << "onboard's arguments, not the own program's";
    EXPECT_EQ(log.Count(QStringLiteral("keyboard program not found: %1; the desktop keyboard %2 is used instead")
                            .arg(own, kOnboard)),
              1)
        << qPrintable(log.Text());

    // Without the desktop keyboard either, the keyboard is unusable, as before.
    form.SetFocused(nullptr);
    settle();
    // Starts the second part from the defaults. The station's program remains in the fake's list
    // of missing programs, so declaring the desktop keyboard missing as well leaves nothing to
    // start.
    fService->setVirtualKeyboardToDefault();
    fFinder->Windows.clear();
    fService->setVirtualKeyboardPath(QStringLiteral("/opt/station"));
    fService->setVirtualKeyboardExe(QStringLiteral("ScreenKeyboard.exe"));
    fFinder->MissingPrograms << kOnboard;
    form.SetFocused(other);
    settle();
    EXPECT_TRUE(fService->VirtualKeyboardState().testFlag(TVirtualKeyboardState::Error));
    // Matches only the final error. The fallback's warning has the same beginning but names the
    // station's program at this point.
    EXPECT_EQ(log.Count(QStringLiteral("keyboard program not found: ") + kOnboard), 1) << qPrintable(log.Text());
}

TEST_F(VirtualKeyboardService, TheDesktopKeyboardCoversNeitherTheTopBarNorTheFocusedField)
{
    struct TCase
    {
        const char* name;
        QRect window;
        int topBar;
        QRect field; // screen rectangle
        QRect keyboard;
    };
    // The third and fourth cases mark the border: 700 + 44 = 744 only touches the keyboard, 701 +
    // 44 = 745 reaches one pixel into it. In the small windows half the space below the bar limits
    // the height: (600 - 80) / 2 = 260 and (600 - 60) / 2 = 270. In the last case the keyboard
    // moves to 60 and ends at 330, exactly where the field begins.
    const TCase cases[] = {
        {"field high: along the bottom", {0, 0, 1280, 1024}, 80, {20, 100, 200, 40}, {128, 744, 1024, 280}},
        {"field low: under the top bar", {0, 0, 1280, 1024}, 80, {20, 900, 200, 40}, {128, 80, 1024, 280}},
        {"field just above the keyboard", {0, 0, 1280, 1024}, 80, {20, 700, 200, 44}, {128, 744, 1024, 280}},
        {"field one pixel lower", {0, 0, 1280, 1024}, 80, {20, 701, 200, 44}, {128, 80, 1024, 280}},
        {"small window, moved", {100, 50, 800, 600}, 80, {120, 100, 200, 40}, {100, 390, 800, 260}},
        {"field low in a small window: under the top bar", {0, 0, 800, 600}, 60, {0, 330, 200, 260}, {0, 60, 800, 270}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        fService->SetTopReserved(c.topBar);
        form.SetFocused(nullptr);
        fFinder->FormRect = c.window; // the form itself lies at the screen's origin
        auto* field = addEdit(float(c.field.left()), float(c.field.top()), TVirtualKeyboardType::Default);
        field->SetSize(float(c.field.width()), float(c.field.height()));
        // Called directly and without advancing the clock: the request already stores the field's
        // rectangle, which is all the calculation below needs, and no keyboard is started.
        fService->ShowVirtualKeyboard(field);
        const QRect got = fService->DesktopKeyboardRect(c.window);
        EXPECT_EQ(got, c.keyboard) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
        EXPECT_FALSE(got.intersects(QRect(c.window.left(), c.window.top(), c.window.width(), c.topBar)));
        fService->HideVirtualKeyboard();
    }
}

TEST_F(VirtualKeyboardService, SetBackToDefaultTheActivationStepsAndLanguageTrackingRunAgain)
{
    fService->setVirtualKeyboardPath(QStringLiteral("/opt/station"));
    fService->setVirtualKeyboardExe(QStringLiteral("ScreenKeyboard.exe"));
    fService->setVirtualKeyboardTitle(QStringLiteral("ScreenKeyboard"));
    fService->setVandrelKeyboard(true);
    fService->setVirtualKeyboardLogPath(QStringLiteral("/var/log/station"));
    // No keyboard has been opened yet, so this tests the settings and the timers alone. Closing
    // stops the language timer, and the reset has to start it again.
    fService->setVirtualKeyboardToDefault();
    EXPECT_EQ(fService->Path(), QStringLiteral("/usr/bin"));
    EXPECT_EQ(fService->ExeName(), QStringLiteral("onboard"));
    EXPECT_EQ(fService->WndClassName(), QStringLiteral("Onboard"));
    EXPECT_TRUE(fService->WndWinTitle().isEmpty());
    EXPECT_FALSE(fService->getVandrelKeyboard());
    EXPECT_TRUE(fService->LogPath().isEmpty());
    EXPECT_TRUE(fClock->TimerRunning(TVkbTimer::Lang));
    EXPECT_EQ(fClock->Interval(TVkbTimer::Lang), TVirtualKeyboardWin::LangTimerMs);

    form.SetFocused(text);
    settle();
    // "focus form" is logged in the last activation step, so seeing it proves that the language
    // timer ran through all five.
    EXPECT_EQ(count(QStringLiteral("focus form")), 1) << fFinder->Log.join(',').toStdString();

    // The user switches the input language on the keyboard: the window takes the focus back, once.
    fFinder->Log.clear();
    // Differs from the layout stored in that last step. The 2000 ms of settle() hold eight
    // language ticks, yet only the first one that notices the change may react.
    fFinder->Layout = 2;
    settle();
    EXPECT_EQ(fFinder->Log, (QStringList{QStringLiteral("activate form"), QStringLiteral("focus form")}));
}

TEST_F(VirtualKeyboardService, AMinimisedKeyboardIsRestoredUnlessItIsTheStationsOwnProgramOrActive)
{
    struct TCase
    {
        const char* name;
        bool ownProgram;
        bool active;
        bool restored;
    };
    // The two exceptions are tested separately, each with only one of the flags set, so that
    // neither can hide a failure of the other.
    const TCase cases[] = {
        {"desktop keyboard", false, false, true},
        {"already active", false, true, false},
        {"station's own program", true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        fService->setVandrelKeyboard(c.ownProgram);
        fFinder->Windows.clear();
        fFinder->Log.clear();
        // The window exists but is not shown, which the service reads as Hidden and not as None.
        // That is why it restores the window instead of starting a program.
        const auto w = fFinder->AddWindow({QString(), QStringLiteral("Onboard"), false, c.active, QRect(), 0});
        form.SetFocused(text);
        settle();
        EXPECT_EQ(count(QStringLiteral("restore %1").arg(w)), c.restored ? 1 : 0) << fFinder->Log.join(',').toStdString();
        EXPECT_EQ(count(QStringLiteral("launch")), 0);
        form.SetFocused(nullptr);
        settle();
    }
}

TEST_F(VirtualKeyboardService, AResetWithoutAControlClosesAShownKeyboardForANewAnchor)
{
    form.SetFocused(text);
    settle();
    ASSERT_TRUE(visible());
    // Stands for a press without a field. The service treats a missing control as a changed anchor
    // and closes the keyboard, although the text field keeps the focus.
    VkbAnchorSet(nullptr);
    settle();
    EXPECT_EQ(count(QStringLiteral("close")), 1);
    EXPECT_FALSE(visible());
}

TEST_F(VirtualKeyboardService, OnlyAKeyboardThisServiceStartedIsClosedWhenSetBackToDefault)
{
    // Already there before the first request, so the service uses it without a launch and does not
    // count it as its own.
    fFinder->AddWindow({QString(), QStringLiteral("Onboard"), true, false, QRect(), 0});
    form.SetFocused(text);
    settle();
    ASSERT_EQ(count(QStringLiteral("launch")), 0);
    fService->setVirtualKeyboardToDefault();
    EXPECT_EQ(count(QStringLiteral("close")), 0);

    // Removes that foreign window; the next field finds no keyboard and makes the service start
    // one, which it may then close.
    fFinder->Windows.clear();
    form.SetFocused(other);
    settle();
    ASSERT_EQ(count(QStringLiteral("launch")), 1);
    // The closing is logged during this call without any clock advance, since it does not go
    // through the visibility timer.
    fService->setVirtualKeyboardToDefault();
    EXPECT_EQ(count(QStringLiteral("close")), 1);
}

TEST_F(VirtualKeyboardService, TheStationsOwnKeyboardProgramIsPlacedClearOfTheFieldAndToldItsLanguage)
{
    struct TCase
    {
        const char* name;
        const char* lang;
        TVirtualKeyboardType type;
        TImeMode ime;
        float fieldY;
        int top;
        QString language;
        bool browserHost = false; // an embedded web browser placed over the field
    };
    // The window is 1280 x 1024 at (0, 0): the program's 1024 x 300 sits at
    // (128, 724) unless the field is in the lower 300 pixels.
    const TCase cases[] = {
        {"field above", "en", TVirtualKeyboardType::Default, TImeMode::imDontCare, 100, 724, "Lang=EN"},
        {"field below", "fr", TVirtualKeyboardType::Default, TImeMode::imDontCare, 900, 0, "Lang=EN"},
        {"touching its top edge only", "en", TVirtualKeyboardType::Default, TImeMode::imDontCare, 684, 724,
         "Lang=EN"},
        {"Japanese katakana", "ja", TVirtualKeyboardType::Default, TImeMode::imKata, 100, 724, "Init=KANA"},
        {"Japanese, e-mail", "JA", TVirtualKeyboardType::EmailAddress, TImeMode::imHira, 100, 724, "Init=EN"},
        {"Japanese, plain", "ja", TVirtualKeyboardType::Default, TImeMode::imHira, 100, 724, ""},
        {"Japanese, decimal", "ja", TVirtualKeyboardType::DecimalNumberPad, TImeMode::imDontCare, 100, 724, ""},
        // A web page's fields take letters, whatever the control under the browser.
        {"Japanese, web page", "ja", TVirtualKeyboardType::Default, TImeMode::imKata, 100, 724, "Init=EN", true},
    };
    // Large enough for the fields at 684 and 900. In the third case the field ends at 684 + 40 =
    // 724, the program's top edge, which does not count as overlapping.
    form.SetClientSize(1280, 1024);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated for each case because the reset at the end of the loop restores the defaults,
        // all but the language.
        fService->setVirtualKeyboardPath(QStringLiteral("/opt/station"));
        fService->setVirtualKeyboardExe(QStringLiteral("ScreenKeyboard.exe"));
        fService->setVirtualKeyboardTitle(QStringLiteral("ScreenKeyboard"));
        fService->setVandrelKeyboard(true);
        fService->setVirtualKeyboardLogPath(QStringLiteral("/var/log/my station"));
        fService->setVirtualKeyboardLang(QLatin1String(c.lang));
        // The program is searched by its title, so the fake's new window must carry the same one,
        // or the service would poll until it gives up.
        fFinder->LaunchOpens.title = QStringLiteral("ScreenKeyboard");
        text->SetPosition(TPointF(20, c.fieldY));
        text->SetKeyboardType(c.type);
        text->SetImeMode(c.ime);
        // Overrides what was set on the field just above: the katakana mode is not read for a
        // browser host, which gives Init=EN instead of Init=KANA.
        SetVirtualKeyboardBrowserHost(text, c.browserHost);
        form.SetFocused(text);
        settle();
        SetVirtualKeyboardBrowserHost(text, false);
        QStringList expected{QStringLiteral("width=1024"), QStringLiteral("height=300"), QStringLiteral("left=128"),
                             QStringLiteral("top=%1").arg(c.top), QStringLiteral("titlebar=yes"),
                             QStringLiteral("GetIMEStatusEveryTime=yes"), QStringLiteral("targetWHandle=4242")};
        // The list is compared in order, with the language before the log folder. The blank in "my
        // station" has to stay inside its single argument.
        if (!c.language.isEmpty())
            expected << c.language;
        expected << QStringLiteral("logpath=/var/log/my station");
        EXPECT_EQ(fFinder->LastArguments, expected);
        EXPECT_EQ(count(QStringLiteral("launch /opt/station/ScreenKeyboard.exe in /opt/station")), 1);
        form.SetFocused(nullptr);
        settle();
        // Comes after the keyboard has been closed by the loss of focus. The windows and the log
        // are emptied too, as each case expects exactly one launch.
        fService->setVirtualKeyboardToDefault();
        fFinder->Windows.clear();
        fFinder->Log.clear();
    }
}

TEST_F(VirtualKeyboardService, TheStateIsReadAgainOnlyOnceItIsOlderThanASecond)
{
    form.SetFocused(text);
    settle();
    ASSERT_TRUE(visible());
    fFinder->CloseByHand(fFinder->LastLaunched);
    // The window is gone from the desktop, but the service still answers from its cache. After 500
    // + 600 = 1100 ms, whatever was read before the closing is more than a second old and must be
    // read anew.
    fClock->Advance(500);
    EXPECT_TRUE(visible()) << "the state worked out half a second ago still holds";
    fClock->Advance(600);
    EXPECT_FALSE(visible());
}

TEST_F(VirtualKeyboardService, AutoShowFollowsTheModeAndThePhysicalKeyboard)
{
    struct TCase
    {
        TVKAutoShowMode mode;
        bool autoShow;
    };
    // A station on Linux is taken to have a physical keyboard.
    const TCase cases[] = {{TVKAutoShowMode::Always, true}, {TVKAutoShowMode::Never, false},
                           {TVKAutoShowMode::DefinedBySystem, false}};
    for (const TCase& c : cases) {
        SetVKAutoShowMode(c.mode);
        // No clock advance is needed: the flag is worked out from the mode at each call and is not
        // cached like the visibility.
        EXPECT_EQ(fService->VirtualKeyboardState().testFlag(TVirtualKeyboardState::AutoShow), c.autoShow) << int(c.mode);
    }
    // Never: a focused field brings up no keyboard.
    SetVKAutoShowMode(TVKAutoShowMode::Never);
    form.SetFocused(text);
    settle();
    // No launch is logged although the field has the focus and the ticks have had time to run.
    EXPECT_EQ(count(QStringLiteral("launch")), 0);
}

} // namespace
