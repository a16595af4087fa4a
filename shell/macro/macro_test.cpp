/*
 * Tests how macros are recorded, saved and replayed, using a small login window and a test main
 * frame. Most tests record into a file in a temporary folder, load it in a player, often swap its
 * operations for hand-made ones, and then advance it with playTick. CurrentOp then tells whether
 * an operation was passed or is still waiting. The later tests cover the files a replay generates:
 * their new names, their comparison with masked parts, and where their folder may lie. Recorder
 * and player are registered through static functions, so the fixture clears both after each test.
 */
#include "shell/macro/macro_play.h"
#include "shell/macro/macro_record.h"

#include "labservice/contract/records.h"
#include "order/base/ctrl_screen_base.h"
#include "order/order/print_order.h"
#include "order/testsupport/blank_config_info.h"
#include "order/workflow/card_workflow_data.h"
#include "platform/gui/form.h"
#include "platform/gui/shapes.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/frame/ctrl_step_base.h"
#include "shell/testsupport/shell_test_frame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A login step whose class name is the one macros store for it. Setting `ready` to false keeps it
// busy, so the player retries the step's operation instead of passing it.
class TLoginStep : public TCtrlStepBase
{
public:
    TLoginStep(IMainFrame* main, TControl* page) : TCtrlStepBase(main, page) {}
    QString ClassName() const override { return QStringLiteral("TCtrlConnection"); }
    bool isGuiReady() override { return ready; }
    bool ready = true;
};

// Lets a test choose the archive folder, below which the relative output paths of macros are
// resolved.
class TArchiveConfig : public TBlankConfigInfo
{
public:
    QString archive;
    QString CalcOrderArchivePath() override { return archive; }
};

// The login screen of the station, as far as the macro sees it: the main
// window's tree with the page, two fields and the Next button.
struct TLoginWindow
{
    TForm form;
    TControl* page;
    TEdit* login;
    TEdit* password;
    TButton* next;
    TCheckBox* remember;
    int nextClicks = 0;

    TLoginWindow()
    {
        // The names from here down matter: they are the levels of the sender paths, as in
        // MainNavi/LayoutAppContent/TabItemConnection.
        form.SetName(QStringLiteral("MainNavi"));
        form.SetClientSize(800, 600);
        auto* content = new TLayout(&form);
        content->SetName(QStringLiteral("LayoutAppContent"));
        content->SetAlign(TAlignLayout::Client);
        content->SetParent(&form);
        page = new TLayout(&form);
        page->SetName(QStringLiteral("TabItemConnection"));
        page->SetAlign(TAlignLayout::Client);
        page->SetParent(content);
        // Having no name, this level appears in paths under its class, TLayout.
        auto* inner = new TLayout(&form); // unnamed, like the framework's inner objects
        inner->SetBounds(0, 0, 800, 600);
        inner->SetParent(page);
        login = add<TEdit>(inner, "EditLogin", 10);
        password = add<TEdit>(inner, "EditPassword", 60);
        // This flag is what keeps the field's text out of a recording; the login field beside it
        // is recorded.
        password->SetPassword(true);
        remember = add<TCheckBox>(inner, "CheckRemember", 110);
        next = add<TButton>(inner, "ButtonNext", 160);
        next->OnClick = [this](TComponent*) { ++nextClicks; };
    }
    // Makes a control 200 wide and 40 high. The callers space them 50 apart, so they don't overlap
    // and a tap reaches just one of them.
    template <class T>
    T* add(TControl* parent, const char* name, float y)
    {
        auto* c = new T(&form);
        c->SetName(QLatin1String(name));
        c->SetBounds(10, y, 200, 40);
        c->SetParent(parent);
        c->ApplyStyleLookup();
        return c;
    }
    // Goes through the form's own mouse entry points, so that the control reacts and the recorder
    // is told as with a real user. For the Next button at (10, 160) the press lands at (30, 170)
    // and the release at (31, 170), still inside it. The one-pixel move makes sure that a move is
    // recorded between press and release.
    void tap(TControl* c)
    {
        const TPointF p = c->LocalToAbsolute(TPointF(20, 10));
        form.MouseDown(TMouseButton::Left, {}, float(p.x()), float(p.y()));
        form.MouseMove({}, float(p.x() + 1), float(p.y()));
        form.MouseUp(TMouseButton::Left, {}, float(p.x() + 1), float(p.y()));
    }
};

// Gives each test its own temporary folder, an archive inside it and a main frame in developer
// mode, without which a replay is refused.
class Macro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        cfg.archive = dir.filePath(QStringLiteral("archive"));
        QDir().mkpath(cfg.archive);
        main.SetConfig(&cfg);
        main.SetDevMode(true);
    }
    // Runs even when a test ended early on a failed assertion, so no player or recorder stays
    // registered for the next test. The test's local variables are already gone by then, which is
    // why tests that start a player stop it themselves while their window still exists.
    void TearDown() override
    {
        TMacroPlay::StopPlay();
        TMacroRecord::CancelRecord();
    }
    // The class names of the operations in playing order, so that a whole recording can be
    // compared with one list.
    QStringList classes(TMacroBase& m)
    {
        QStringList out;
        for (int i = 0; i < m.OpCount(); ++i)
            out << m.Desc().Op(i)->ClassName();
        return out;
    }
    // Makes a login step on the window's page and puts it in front in the main frame, where the
    // player looks for it.
    std::shared_ptr<TLoginStep> step(TLoginWindow& w)
    {
        auto s = TCtrlCommonBase::Create<TLoginStep>(&main, w.page);
        main.SetCurrentController(s);
        return s;
    }
    // Ticks until the macro ends; answers the ticks it took.
    int playToEnd(TMacroPlay& player, int maxTicks = 200)
    {
        // The end of a macro is signalled by an exception, not by a return value. The tick that
        // throws isn't counted: a macro that ends on the third call answers 2. The message is
        // checked too, so another user error isn't taken for a normal end.
        for (int i = 0; i < maxTicks; ++i) {
            try {
                player.playTick();
            } catch (const EUser& e) {
                EXPECT_EQ(ExceptionMessage(e), QStringLiteral("Macro terminated"));
                return i;
            }
        }
        ADD_FAILURE() << "the macro did not end";
        return maxTicks;
    }

    // Members are destroyed in reverse order, so the main frame goes before the configuration it
    // was given a pointer to. Keep `cfg` above `main`.
    QTemporaryDir dir;
    TArchiveConfig cfg;
    TShellTestFrame main;
};

// Covers both directions, from object to path and from path to object. Among unnamed siblings of
// one class the first has no number and the second gets ":2".
TEST_F(Macro, SenderPathsNameEachLevelAndRankTwinsAndFindTheirWayBack)
{
    TLoginWindow w;
    auto* twin = new TLayout(&w.form);
    twin->SetParent(w.page); // a second unnamed layout beside the first
    auto* deep = new TRectangle(&w.form);
    deep->SetParent(twin);
    TMacroBase m(&main, &w.form);
    const QString base = QStringLiteral("MainNavi/LayoutAppContent/TabItemConnection/");
    const struct {
        TComponent* object;
        QString path;
    } cases[] = {
        {w.login, base + "TLayout/EditLogin"},
        {w.next, base + "TLayout/ButtonNext"},
        {twin, base + "TLayout:2"},
        {deep, base + "TLayout:2/TRectangle"},
        {&w.form, QStringLiteral("MainNavi")},
    };
    // The path is asked for twice because the second answer comes from the cache and must equal
    // the first.
    for (const auto& c : cases) {
        EXPECT_EQ(m.SenderPathFromObject(c.object), c.path);
        EXPECT_EQ(m.SenderPathFromObject(c.object), c.path) << "from the cache";
        TMacroBase::TFindReason reason;
        EXPECT_EQ(m.findSenderByPath(c.path, reason, true), c.object) << c.path.toStdString();
    }
    TMacroBase::TFindReason reason;
    // The page holds two unnamed layouts, so a third rank finds nothing and is reported as
    // NotFound.
    EXPECT_EQ(m.findSenderByPath(base + "TLayout:3", reason, true), nullptr);
    EXPECT_EQ(reason, TMacroBase::TFindReason::NotFound);
    // Only the layout is hidden, yet the rectangle inside it is reported as Hidden: a hidden
    // parent anywhere on the path counts.
    twin->SetVisible(false);
    EXPECT_EQ(m.findSenderByPath(base + "TLayout:2/TRectangle", reason, true), nullptr);
    EXPECT_EQ(reason, TMacroBase::TFindReason::Hidden);
    // A path that starts at another root is an error and throws, unlike a control that is merely
    // absent, which gives null and a reason.
    try {
        m.findSenderByPath(QStringLiteral("Other/TLayout"), reason, true);
        ADD_FAILURE() << "a path outside the main window was taken";
    } catch (const EMacro& e) {
        EXPECT_EQ(ExceptionMessage(e), "TMacroBase.findSenderByPath: invalid path: Other/TLayout");
    }
}

// A control freed and another made in its place (the same address, as a
// step's tiles often are when the next step builds its own) is named by its
// own path, never by the cached one of the control it replaced.
TEST_F(Macro, AControlMadeWhereAFreedOneWasGetsItsOwnPath)
{
    TLoginWindow w;
    TMacroBase m(&main, &w.form);
    const QString base = m.SenderPathFromObject(w.page) + QLatin1Char('/');
    // Placement into a fixed buffer guarantees the same address for both buttons, which ordinary
    // allocation would leave to chance. They get no owner, because nothing may call delete on this
    // memory; each is ended by an explicit destructor call.
    alignas(TButton) unsigned char place[sizeof(TButton)];
    auto* first = new (place) TButton(nullptr);
    first->SetName(QStringLiteral("ButtonTheme"));
    first->SetParent(w.page);
    EXPECT_EQ(m.SenderPathFromObject(first).toStdString(), (base + "ButtonTheme").toStdString());
    first->~TButton();
    auto* second = new (place) TButton(nullptr);
    second->SetName(QStringLiteral("ButtonFramesPerPage"));
    second->SetParent(w.page);
    // Only the addresses are compared. Without this equality the test would pass without ever
    // meeting a stale cache entry.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    EXPECT_EQ(m.SenderPathFromObject(second).toStdString(), (base + "ButtonFramesPerPage").toStdString());
    EXPECT_EQ(m.SenderPathFromObject(second).toStdString(), (base + "ButtonFramesPerPage").toStdString()) << "from the cache";
    // The cache let go of an object freed after the recorder went.
    {
        // This second object caches the button and then dies before it. Destroying the button
        // afterwards must not reach back into the dead cache.
        TMacroBase other(&main, &w.form);
        EXPECT_EQ(other.SenderPathFromObject(second).toStdString(), (base + "ButtonFramesPerPage").toStdString());
    }
    second->~TButton();
}

TEST_F(Macro, AFileRoundTripKeepsEveryOperationAndWritesTheTypedForm)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("m.kzmc"));
    // Starting already records two operations: the output placeholder at index 0 and, because a
    // step is passed, its display at index 1. What is recorded next begins at index 2.
    auto rec = TMacroRecord::StartRecordTo(&main, &w.form, file, step(w), false);
    rec->recordMouseWheel(w.next, TShiftState(TShiftFlag::Ctrl), -120);
    rec->recordDragQueryContinue(w.next, dragresult::Continue);
    rec->recordStopAppli();
    // Set on the live description, before StopRecord writes it, so the value has to travel through
    // the file.
    rec->Desc().Loop = true;
    EXPECT_EQ(TMacroRecord::StopRecord(&main), file);
    EXPECT_EQ(main.Warnings(), QStringList({"Macro saved to " + file + " !"}));
    EXPECT_FALSE(HasMacroRecord());

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    // Fragments are checked instead of the whole text, since the random seed differs between runs.
    // Each operation's element carries its index as its name, and a set of shift flags is written
    // as a number: Ctrl alone gives 4.
    for (const char* part : {"<XmlSerializerV1_0", "<KZTmacro", "<KZTmacro.Operations type=\"Array\">",
                             "<TMacroOpGeneratedFileOutput name=\"0\">", "<TMacroOpStepDisplayed name=\"1\">",
                             "<TMacroOpStepDisplayed.Sender type=\"UString\">TCtrlConnection<",
                             "<TMacroOpMouseWheel.WheelDelta type=\"Int64\">-120<",
                             "<TMacroOpMouseWheel.ShiftState type=\"Int64\">4<",
                             "<KZTmacro.Loop type=\"Enumeration\">true<",
                             "<KZTmacro.randomSeedMem type=\"Int64\">"})
        EXPECT_TRUE(xml.contains(QLatin1String(part))) << part << "\n" << xml.toStdString();

    // Reads the file back into a separate description, so the checks below see what was saved and
    // not what the recorder still holds.
    TMacroPlay player(&main, &w.form, file);
    EXPECT_EQ(classes(player), QStringList({"TMacroOpGeneratedFileOutput", "TMacroOpStepDisplayed",
                                            "TMacroOpMouseWheel", "TMacroOpDragQueryContinue",
                                            "TMacroOpStopAppli"}));
    EXPECT_TRUE(player.Desc().Loop);
    EXPECT_EQ(player.Desc().MainFormWidth, 800);
    auto* out = static_cast<TMacroOpGeneratedFileOutput*>(player.Desc().Op(0));
    EXPECT_EQ(out->OutputPath, TMacroOpGeneratedFileOutput::Placeholder());
}

// Ticking the box first records a press, a move and a click. When the check change arrives these
// are withdrawn in its favour, and the release that follows is dropped. The Next button has no
// such change, so all four of its mouse operations stay, the click ahead of the release that
// caused it.
TEST_F(Macro, RecordingALoginKeepsThePressesWithdrawsTheTickAndNeverThePassword)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("login.kzmc"));
    auto rec = TMacroRecord::StartRecordTo(&main, &w.form, file, step(w), false);
    w.login->SetText(QStringLiteral("anna"));
    w.password->SetText(QStringLiteral("s3cret"));
    w.tap(w.remember);
    w.tap(w.next);
    EXPECT_EQ(w.nextClicks, 1);
    EXPECT_TRUE(w.remember->IsChecked());
    // `rec` still shares ownership, so the operations can be read after the recording has ended.
    TMacroRecord::StopRecord(nullptr);

    EXPECT_EQ(classes(*rec), QStringList({"TMacroOpGeneratedFileOutput", "TMacroOpStepDisplayed",
                                          "TMacroOpTextChanged", "TMacroOpCheckChanged", "TMacroOpMouseDown",
                                          "TMacroOpMouseMove", "TMacroOpMouseClick", "TMacroOpMouseUp"}))
        << "the tick's press, move and click withdrawn, its release dropped";
    // Index 4 follows from the list above: output, step, text and check come first, then the press
    // on Next.
    auto* down = static_cast<TMacroOpMouseDown*>(rec->Desc().Op(4));
    EXPECT_TRUE(down->Sender.endsWith(QLatin1String("/ButtonNext")));
    EXPECT_DOUBLE_EQ(down->MouseX, 10.0); // 20 of 200
    EXPECT_DOUBLE_EQ(down->MouseY, 25.0); // 10 of 40
    EXPECT_TRUE(down->InPercent);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Searches the raw file, so the password would be found wherever it had been written.
    EXPECT_FALSE(f.readAll().contains("s3cret"));
}

TEST_F(Macro, AWithdrawnPressDropsOnlyTheReleaseOnItsOwnControl)
{
    TLoginWindow w;
    // With no screen passed, no step is recorded and the list starts with the output placeholder
    // alone.
    auto rec = TMacroRecord::StartRecordTo(&main, &w.form, dir.filePath(QStringLiteral("w.kzmc")), nullptr, false);
    rec->recordMouseDown(w.next, TMouseButton::Left, {}, 5, 5);
    // From here a release on Next would be dropped, but only if it is the next release to come.
    // The one on the login field ends that, so both releases are recorded.
    rec->removeLastMouseClick(w.next);
    rec->recordMouseUp(w.login, TMouseButton::Left, {}, 5, 5); // another control: kept
    rec->recordMouseUp(w.next, TMouseButton::Left, {}, 5, 5);  // forgotten meanwhile: kept
    EXPECT_EQ(classes(*rec), QStringList({"TMacroOpGeneratedFileOutput", "TMacroOpMouseUp", "TMacroOpMouseUp"}));
}

TEST_F(Macro, ADragRecordsEachChangeOfAnswerOnce)
{
    TLoginWindow w;
    auto rec = TMacroRecord::StartRecordTo(&main, &w.form, dir.filePath(QStringLiteral("d.kzmc")), nullptr, false);
    // Five answers go in and three come out, since an answer equal to the previous one adds
    // nothing.
    for (qint32 a : {dragresult::Continue, dragresult::Continue, dragresult::Drop, dragresult::Drop, dragresult::Ended})
        rec->recordDragQueryContinue(w.next, a);
    QList<qint64> answers;
    for (int i = 0; i < rec->OpCount(); ++i)
        if (auto* q = dynamic_cast<TMacroOpDragQueryContinue*>(rec->Desc().Op(i)))
            answers << q->QueryResult;
    EXPECT_EQ(answers, (QList<qint64>{0, 262400, -1}));
}

// Recording and replay use two different windows, and the first is destroyed before the second is
// built. Only the paths in the file can lead the player to the new controls.
TEST_F(Macro, ARecordedLoginAndNextReplayOnAFreshWindow)
{
    const QString file = dir.filePath(QStringLiteral("login.kzmc"));
    {
        TLoginWindow w;
        TMacroRecord::StartRecordTo(&main, &w.form, file, step(w), false);
        w.login->SetText(QStringLiteral("anna"));
        w.tap(w.remember);
        w.tap(w.next);
        TMacroRecord::StopRecord(nullptr);
    }
    TLoginWindow w;
    auto s = step(w);
    s->ready = false;
    auto player = TMacroPlay::StartPlay(&main, &w.form, file);
    EXPECT_TRUE(HasMacroPlay());
    player->playTick(); // the output placeholder
    player->playTick(); // the step is busy: waits
    // The first tick passed the placeholder at index 0. The second found the step not ready, so
    // the position stays at 1 and one try is counted.
    EXPECT_EQ(player->CurrentOp(), 1);
    EXPECT_EQ(player->TryCount(), 1);
    s->ready = true;
    playToEnd(*player);
    EXPECT_EQ(w.login->Text(), QStringLiteral("anna"));
    EXPECT_TRUE(w.remember->IsChecked());
    // The counter belongs to the new window, so this one click comes from the replay.
    EXPECT_EQ(w.nextClicks, 1);
    // Answers true because there was a player to stop.
    EXPECT_TRUE(TMacroPlay::StopPlay());
    EXPECT_FALSE(HasMacroPlay());
}

// The customer's automatic fill, asked of the product data, is recorded and
// asked again of the product data of the replaying station.
TEST_F(Macro, AnAutomaticFillIsRecordedAndAskedAgainOnReplay)
{
    const QString file = dir.filePath(QStringLiteral("fill.kzmc"));
    // Set before the card product data is asked for, in the recording as well as in the replay.
    main.setWorkflowType(TWorkflowCard);
    {
        TLoginWindow w;
        auto rec = TMacroRecord::StartRecordTo(&main, &w.form, file, nullptr, false);
        // No control takes part here: the call on the product data itself reaches the recorder.
        TCtrlScreenBase::WorkflowData<TWorkflowDataProductCard>(&main)->autofillUserFramesToDo();
        EXPECT_EQ(classes(*rec).count(QStringLiteral("TMacroOpImageAutoFill")), 1) << classes(*rec).join(' ').toStdString();
        TMacroRecord::StopRecord(nullptr);
    }
    // A new object replaces the one used while recording, whose pending flag was already set. The
    // check below confirms that it starts unset, so only the replay can set it.
    auto card = std::make_shared<TWorkflowDataProductCard>(&main); // the replaying station's
    main.setWorkflowData(typeid(TWorkflowDataProductCard), card);
    ASSERT_FALSE(card->autofillUserFramesPending());
    TLoginWindow w;
    auto player = TMacroPlay::StartPlay(&main, &w.form, file);
    playToEnd(*player);
    EXPECT_TRUE(card->autofillUserFramesPending());
    TMacroPlay::StopPlay(); // before the window goes, as the main window does
}

TEST_F(Macro, ReplayIsRefusedOutsideTheDeveloperAndDebugModes)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("e.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, nullptr, false);
    TMacroRecord::StopRecord(nullptr);
    // Both modes are off now. The start throws and leaves no player registered. Debug mode alone
    // is then enough, as developer mode stays off.
    main.SetDevMode(false);
    EXPECT_THROW(TMacroPlay::StartPlay(&main, &w.form, file), EMacro);
    EXPECT_FALSE(HasMacroPlay());
    main.SetDebugMode(true);
    EXPECT_NO_THROW(TMacroPlay::StartPlay(&main, &w.form, file));
    TMacroPlay::StopPlay(); // before the window goes, as the main window does
}

// Each operation names a control that doesn't exist. Moves, releases and unselecting are passed
// over, because the macro can go on without them. A press, click, wheel, text or check would
// change what follows, so it waits for its control.
TEST_F(Macro, AMissingControlSkipsMovesAndReleasesAndWaitsForTheRest)
{
    TLoginWindow w;
    step(w);
    const QString gone = QStringLiteral("MainNavi/LayoutAppContent/Gone");
    // Takes over the raw pointer, so each factory below hands out an operation that is already
    // owned.
    const auto make = [&](TMacroOpGuiBase* op) {
        op->Sender = gone;
        return std::unique_ptr<TMacroOpGuiBase>(op);
    };
    const struct {
        const char* name;
        // A factory and not a finished operation, because the player takes ownership of what it is
        // given.
        std::function<std::unique_ptr<TMacroOpGuiBase>()> op;
        bool done;
    } cases[] = {
        {"move", [&] { return make(new TMacroOpMouseMove); }, true},
        {"release", [&] { return make(new TMacroOpMouseUp); }, true},
        {"press", [&] { return make(new TMacroOpMouseDown); }, false},
        {"click", [&] { return make(new TMacroOpMouseClick); }, false},
        {"wheel", [&] { return make(new TMacroOpMouseWheel); }, false},
        {"text", [&] { return make(new TMacroOpTextChanged); }, false},
        {"check", [&] { return make(new TMacroOpCheckChanged); }, false},
        {"unselect", [&] { return make(new TMacroOpImageUnselect); }, true},
    };
    const QString file = dir.filePath(QStringLiteral("e.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, nullptr, false);
    TMacroRecord::StopRecord(nullptr);
    for (const auto& c : cases) {
        TMacroPlay player(&main, &w.form, file);
        player.showGuiItf();
        // Removes the recorded placeholder, so that the operation under test is at index 0 and
        // CurrentOp reads 1 once it is passed.
        player.Desc().Operations.clear();
        player.Desc().addOp(c.op());
        // Stops as soon as the operation is passed, since one more tick would run into the end of
        // the macro and throw. Six ticks are enough to go beyond the five tries after which Skip
        // is offered.
        for (int i = 0; i < 6 && player.CurrentOp() == 0; ++i)
            player.playTick();
        EXPECT_EQ(player.CurrentOp(), c.done ? 1 : 0) << c.name;
        EXPECT_EQ(player.SkipEnabled(), !c.done) << c.name << ": Skip after 5 tries";
    }
}

// A page sliding in moves its buttons between the player's ticks: a press
// played there would lose its click (the button moved under it). The press
// waits until the button stands still for a tick.
TEST_F(Macro, APressWaitsUntilItsControlStopsMoving)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("slide.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, step(w), false);
    w.tap(w.next);
    TMacroRecord::StopRecord(nullptr);
    ASSERT_EQ(w.nextClicks, 1);
    auto player = TMacroPlay::StartPlay(&main, &w.form, file);
    // Stops the player's own ticking, so each tick falls exactly between two moves of the button.
    player->Stop(); // ticks given here
    int ticks = 0;
    // Still sliding for the first ticks: the button moves by 40 each tick.
    for (; ticks < 6; ++ticks) {
        // The button goes to x = 10, 50, 90 and on to 210. The first two ticks are used up by the
        // placeholder and the step, so the press is tried from 90 onwards and finds the button
        // displaced each time.
        w.next->SetPosition(TPointF(10 + 40 * float(ticks), 160));
        player->playTick();
    }
    // The one click counted here was made while recording.
    EXPECT_EQ(w.nextClicks, 1) << "nothing pressed while the button moves";
    playToEnd(*player);
    EXPECT_EQ(w.nextClicks, 2) << "pressed and clicked once it stood still";
    TMacroPlay::StopPlay();
}

// A press queues the window's navigation; the next press waits for it, or
// the navigation it queues would be cancelled by the one still pending.
TEST_F(Macro, APressWaitsForTheWindowsPendingWork)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("busy.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, step(w), false);
    w.tap(w.next);
    TMacroRecord::StopRecord(nullptr);
    auto player = TMacroPlay::StartPlay(&main, &w.form, file);
    player->Stop();
    // The step itself is ready; it is the main frame that reports pending work. Ten ticks are more
    // than the placeholder, step and press would need.
    main.SetGuiReady(false);
    for (int i = 0; i < 10; ++i)
        player->playTick();
    EXPECT_EQ(w.nextClicks, 1) << "nothing pressed while the window is busy";
    main.SetGuiReady(true);
    playToEnd(*player);
    EXPECT_EQ(w.nextClicks, 2);
    TMacroPlay::StopPlay();
}

namespace {

// A popup with a known class name, which the tests can put in front of the login step.
class TInfoPopup : public TCtrlPopupBase
{
public:
    TInfoPopup(IMainFrame* main, TControl* parent) : TCtrlPopupBase(main, parent) {}
    QString ClassName() const override { return QStringLiteral("TCtrlPopupInfo"); }
};

} // namespace

// The recorded order is the step, then the popup it opened; on replay the
// popup may be up before the player looks at the step.
TEST_F(Macro, AStepIsTakenAsShownUnderThePopupTheNextOperationWaitsFor)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("popup.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, nullptr, false);
    TMacroRecord::StopRecord(nullptr);
    const struct {
        const char* name;
        // Null puts a different kind of operation after the step, so there is no popup to look
        // ahead to.
        const char* nextPopup; // none: the step is followed by something else
        bool done;
    } cases[] = {
        {"the popup that follows", "TCtrlPopupInfo", true},
        {"another popup follows", "TCtrlPopupOther", false},
        {"no popup follows", nullptr, false},
    };
    for (const auto& c : cases) {
        TMacroPlay player(&main, &w.form, file);
        player.Desc().Operations.clear();
        auto shown = std::make_unique<TMacroOpStepDisplayed>();
        shown->Sender = QStringLiteral("TCtrlConnection");
        player.Desc().addOp(std::move(shown));
        if (c.nextPopup) {
            auto popup = std::make_unique<TMacroOpPopupDisplayed>();
            popup->Sender = QLatin1String(c.nextPopup);
            player.Desc().addOp(std::move(popup));
        } else {
            player.Desc().addOp(std::make_unique<TMacroOpStopAppli>());
        }
        // The popup is now the current controller, not the step the first operation asks for. The
        // player may pass the step only if the operation after it waits for this very popup. Any
        // other popup, or none, leaves it waiting at 0.
        main.SetCurrentController(TCtrlCommonBase::Create<TInfoPopup>(&main, w.page));
        for (int i = 0; i < 3 && player.CurrentOp() == 0; ++i)
            player.playTick();
        EXPECT_EQ(player.CurrentOp(), c.done ? 1 : 0) << c.name;
        // Takes the popup away, so that the next case doesn't start with it still in front.
        main.SetCurrentController(nullptr);
    }
}

// A reset order shows its step anew: the press that follows is played on
// the new step, never on the one the reset replaces.
TEST_F(Macro, AResetStepIsWaitedForAgainBeforeItsPresses)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("reset.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, step(w), false);
    w.tap(w.next);
    TMacroRecord::StopRecord(nullptr);
    auto player = TMacroPlay::StartPlay(&main, &w.form, file);
    player->Stop();
    // Index 1 is the step's display, right after the placeholder. The cast is checked because the
    // flag set next belongs to that class alone.
    auto* first = dynamic_cast<TMacroOpStepDisplayed*>(player->Desc().Op(1));
    ASSERT_NE(first, nullptr);
    first->OrderReset = true;
    player->playTick(); // the output placeholder
    // This tick cancels the order but doesn't move on. Going straight to index 2 would play the
    // press on the step that is being replaced.
    player->playTick(); // the reset
    EXPECT_EQ(main.CallsOf(QStringLiteral("orderCancel")).size(), 1u);
    EXPECT_EQ(player->CurrentOp(), 1) << "the step is looked at again after the reset";
    playToEnd(*player);
    EXPECT_EQ(main.CallsOf(QStringLiteral("orderCancel")).size(), 1u) << "reset once";
    // One click from the recording and one from the replay.
    EXPECT_EQ(w.nextClicks, 2);
    TMacroPlay::StopPlay();
}

// A text the station wrote into a field of a layout it hides on replay is
// passed by; a hidden control's press still waits for it to show.
TEST_F(Macro, ATextIntoAHiddenFieldIsPassedByAPressOnAHiddenButtonWaits)
{
    TLoginWindow w;
    step(w);
    const QString file = dir.filePath(QStringLiteral("hidden.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, nullptr, false);
    TMacroRecord::StopRecord(nullptr);
    // Used only to work out paths. The factories call it after the controls were hidden, so
    // finding a path doesn't depend on visibility; finding the control again does.
    TMacroBase paths(&main, &w.form);
    w.login->SetVisible(false);
    w.next->SetVisible(false);
    const struct {
        const char* name;
        std::function<std::unique_ptr<TMacroOpGuiBase>()> op;
        bool done;
    } cases[] = {
        {"text", [&] { auto op = std::make_unique<TMacroOpTextChanged>(); op->Sender = paths.SenderPathFromObject(w.login); op->Text = QStringLiteral("x"); return std::unique_ptr<TMacroOpGuiBase>(std::move(op)); }, true},
        {"press", [&] { auto op = std::make_unique<TMacroOpMouseDown>(); op->Sender = paths.SenderPathFromObject(w.next); return std::unique_ptr<TMacroOpGuiBase>(std::move(op)); }, false},
    };
    for (const auto& c : cases) {
        TMacroPlay player(&main, &w.form, file);
        player.Desc().Operations.clear();
        player.Desc().addOp(c.op());
        // Gives the press several tries, so that staying at 0 shows real waiting and not a single
        // failed attempt.
        for (int i = 0; i < 8 && player.CurrentOp() == 0; ++i)
            player.playTick();
        EXPECT_EQ(player.CurrentOp(), c.done ? 1 : 0) << c.name;
    }
    EXPECT_EQ(w.login->Text(), QString()) << "the hidden field is left as it is";
}

TEST_F(Macro, AnOperationThatNeverBecomesReadyTimesOut)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("t.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, nullptr, false);
    TMacroRecord::StopRecord(nullptr);
    TMacroPlay player(&main, &w.form, file);
    player.Desc().Operations.clear();
    auto op = std::make_unique<TMacroOpPopupDisplayed>();
    op->Sender = QStringLiteral("TCtrlPopupNeverShown");
    player.Desc().addOp(std::move(op));
    // The limit is 2500 unsuccessful tries. These all return normally, the next one throws, and
    // the try count is back at 0 afterwards.
    for (int i = 0; i < 2500; ++i)
        player.playTick();
    EXPECT_THROW(player.playTick(), ESystem);
    EXPECT_EQ(player.TryCount(), 0);
}

TEST_F(Macro, ADragFollowsThePlayersAnswers)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("g.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, nullptr, false);
    TMacroRecord::StopRecord(nullptr);
    TMacroPlay player(&main, &w.form, file);
    player.Desc().Operations.clear();
    // The numbers are the drag answers Continue, Drop and Ended, in the order a completed drag
    // gives them.
    for (qint64 a : {0, 262400, -1}) {
        auto op = std::make_unique<TMacroOpDragQueryContinue>();
        op->QueryResult = a;
        player.Desc().addOp(std::move(op));
    }
    // No drag has started, so the first answer can't be used up yet and the player stays at 0.
    player.playTick();
    EXPECT_EQ(player.CurrentOp(), 0) << "waits for the drag to start";
    player.playDragStart(&w.form);
    EXPECT_EQ(player.playDragQueryContinue(nullptr), dragresult::Continue);
    // Two ticks lead past Continue to Drop, which the next query then answers. Ended comes up only
    // after the drag has stopped and one more tick is played.
    player.playTick();
    player.playTick();
    EXPECT_EQ(player.playDragQueryContinue(nullptr), dragresult::Drop);
    player.playDragStop(&w.form);
    player.playTick();
    EXPECT_EQ(player.playDragQueryContinue(nullptr), dragresult::Ended);
}

// ------------------------------------------------------------------ generated files

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A failed assertion leaves only this helper, which has to return void for it. The file is
    // closed when `f` goes out of scope, so callers can read it at once.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST_F(Macro, GeneratedFilesAreRenamedAndComparedWithTheRunDependentPartsMasked)
{
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    writeFile(src + "/IMG_0042.jpg", "jpegbytes");
    // The content is uneven on purpose: trailing spaces, one CRLF line end, a final newline, the
    // picture's original name and the same date element twice.
    writeFile(src + "/order.xml",
              "<Order>  \r\n<File>IMG_0042.jpg</File>\n<DateCommande>2026-12-27</DateCommande>\n"
              "<DateCommande>kept</DateCommande></Order>\n");

    TMacroOpGeneratedFileOutput out;
    out.OutputPath = QStringLiteral("macro/out");
    // Left over from an earlier run. If it stayed, it would be compared as if the current run had
    // made it.
    const QString stale = cfg.archive + "/macro/out/stale.txt";
    QDir().mkpath(cfg.archive + "/macro/out");
    writeFile(stale, "old");
    out.Reset(cfg.archive);
    EXPECT_FALSE(QFile::exists(stale)) << "the output folder is emptied";
    // The 7 becomes the prefix "007-". The picture then gets a running number, so IMG_0042.jpg
    // turns into 007-000000.jpg, while the XML file keeps its own name after the prefix.
    out.Add(7, src + "/IMG_0042.jpg");
    out.Add(7, src + "/order.xml");
    out.End();
    EXPECT_TRUE(out.GenerationEnd());
    const QString outDir = cfg.archive + "/macro/out";
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files), QStringList({"007-000000.jpg", "007-order.xml"}));
    QFile x(outDir + "/007-order.xml");
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // Spaces at line ends, the CR and the last newline are gone, and the picture's name inside the
    // text follows its renaming. The first date is still the real one: masking belongs to the
    // comparison, not to the written file.
    EXPECT_EQ(x.readAll(), QByteArray("<Order>\n<File>007-000000.jpg</File>\n<DateCommande>2026-12-27</DateCommande>\n"
                                      "<DateCommande>kept</DateCommande></Order>"));

    const QString ref = dir.filePath(QStringLiteral("ref"));
    QDir().mkpath(ref);
    writeFile(ref + "/007-000000.jpg", "jpegbytes");
    // Differs from the output in the first date and a final newline, neither of which may count as
    // a difference.
    writeFile(ref + "/007-order.xml", "<Order>\n<File>007-000000.jpg</File>\n<DateCommande>1999-01-01</DateCommande>\n"
                                      "<DateCommande>kept</DateCommande></Order>\n");
    EXPECT_NO_THROW(MacroFileCompare(outDir, ref));

    // Each pair of numbers is differing files over files compared. The changed picture gives 1/1
    // image. In the second case the first date is masked and the second, "y" against "kept", gives
    // 1/1 XML. The extra reference picture raises the total to two, hence 1/2.
    const struct {
        const char* name;
        std::function<void()> change;
        QString counts;
    } cases[] = {
        {"picture bytes", [&] { writeFile(ref + "/007-000000.jpg", "other"); }, "1/1 image(s), 0/1 xml"},
        {"second date", [&] { writeFile(ref + "/007-order.xml", "<Order>\n<File>007-000000.jpg</File>\n"
                                                               "<DateCommande>x</DateCommande>\n"
                                                               "<DateCommande>y</DateCommande></Order>"); },
         "0/1 image(s), 1/1 xml"},
        {"missing in output", [&] { writeFile(ref + "/007-000001.jpg", "more"); }, "1/2 image(s), 0/1 xml"},
    };
    for (const auto& c : cases) {
        // Keeps a copy of the reference folder, which is put back after the case, so each case
        // changes one thing only. The target folders are removed first because QFile::copy doesn't
        // overwrite an existing file.
        const QString saved = dir.filePath(QStringLiteral("saved"));
        QDir(saved).removeRecursively();
        QDir().mkpath(saved);
        for (const QString& n : QDir(ref).entryList(QDir::Files))
            QFile::copy(ref + '/' + n, saved + '/' + n);
        c.change();
        try {
            MacroFileCompare(outDir, ref);
            ADD_FAILURE() << c.name << ": no difference found";
        } catch (const ESystem& e) {
            // The message is searched for the counts alone, so the rest of its wording may change.
            EXPECT_TRUE(ExceptionMessage(e).contains(c.counts)) << c.name << ": " << ExceptionMessage(e).toStdString();
        }
        QDir(ref).removeRecursively();
        QDir().mkpath(ref);
        for (const QString& n : QDir(saved).entryList(QDir::Files))
            QFile::copy(saved + '/' + n, ref + '/' + n);
    }
}

// Resetting an output folder empties it, so a path that leads out of the archive, or to the
// archive itself, could destroy other data. The list tries absolute paths, "..", ".", and links at
// the end or in the middle of a path.
TEST_F(Macro, AnOutputFolderOutsideTheArchiveIsRefusedAndLeftAlone)
{
    const QString outside = dir.filePath(QStringLiteral("precious"));
    QDir().mkpath(outside);
    writeFile(outside + "/keep.txt", "data");
    ASSERT_TRUE(QFile::link(outside, cfg.archive + "/link"));
    // A link to a place that does not exist yet: made later, it could lead anywhere.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("not-yet")), cfg.archive + "/dangling"));
    ASSERT_TRUE(QDir().mkpath(cfg.archive + "/real"));
    ASSERT_TRUE(QFile::link(outside, cfg.archive + "/real/deeper-link"));
    // Folders not made yet, below a link that leads out, are refused too.
    for (const QString& path : {outside, QStringLiteral("../precious"), QStringLiteral("."), QString(".."),
                                cfg.archive, QStringLiteral("link"), QStringLiteral("link/"), QStringLiteral("link/new"),
                                QStringLiteral("link/new/deeper"), QStringLiteral("real/deeper-link/new"),
                                QStringLiteral("dangling"), QStringLiteral("dangling/new")}) {
        // A new object for each path, so a refusal can't carry over from the one before.
        TMacroOpGeneratedFileOutput out;
        out.OutputPath = path;
        EXPECT_THROW(out.Reset(cfg.archive), EMacro) << path.toStdString();
    }
    // Throwing isn't enough: the file must still be there, no "new" folder may have appeared
    // behind the link, and the target of the dangling link must not have been created.
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("keep.txt")});
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("not-yet"))));
    // A folder not made yet below real folders of the archive is made.
    TMacroOpGeneratedFileOutput inside;
    // Neither "new" nor "deeper" exists yet, but their nearest existing parent is a real folder
    // inside the archive, so both are made.
    inside.OutputPath = QStringLiteral("real/new/deeper");
    inside.Reset(cfg.archive);
    EXPECT_TRUE(QFileInfo(cfg.archive + "/real/new/deeper").isDir());
    // Without a path of its own, a newly made output or comparison is not enabled, so a recorded
    // placeholder does nothing until someone fills it in.
    TMacroOpGeneratedFileOutput placeholder;
    EXPECT_FALSE(placeholder.Enabled());
    TMacroOpGeneratedFileCompare compare;
    EXPECT_FALSE(compare.Enabled());
}

// Needs no fixture, as it works on text alone. The first NumeroVersion is replaced and the second
// keeps its 3. The DateCommande has no closing tag, so it is left exactly as it stands.
TEST(MacroMask, OnlyTheFirstOccurrenceOfEachElementIsMasked)
{
    EXPECT_EQ(MacroMaskXml("<a><NumeroVersion>1.2</NumeroVersion><NumeroVersion>3</NumeroVersion>"
                           "<DatePassage>now</DatePassage><DateCommande>open"),
              QStringLiteral("<a><NumeroVersion>RPL008</NumeroVersion><NumeroVersion>3</NumeroVersion>"
                             "<DatePassage>RPL007</DatePassage><DateCommande>open"));
}

}

// The recorded start of a sending is played after the replayed sending has
// begun writing its files: the same group told again keeps them.
TEST_F(Macro, TheSameGeneratedFileGroupToldAgainKeepsWhatTheSendingWrote)
{
    TLoginWindow w;
    const QString file = dir.filePath(QStringLiteral("group.kzmc"));
    TMacroRecord::StartRecordTo(&main, &w.form, file, nullptr, false);
    TMacroRecord::StopRecord(nullptr);
    const QString src = dir.filePath(QStringLiteral("src"));
    QDir().mkpath(src);
    writeFile(src + "/IMG_1.jpg", "jpegbytes");
    auto player = TMacroPlay::StartPlay(&main, &w.form, file);
    player->Stop();
    player->Desc().Operations.clear();
    // The same folder twice, then another one: the second operation must leave the folder alone
    // and the third must start a new group.
    for (const char* path : {"road/out", "road/out", "road/other"}) {
        auto out = std::make_unique<TMacroOpGeneratedFileOutput>();
        out->OutputPath = QLatin1String(path);
        player->Desc().addOp(std::move(out));
    }
    player->playTick(); // the group opened
    // Plays the part of a sending that starts writing before the player reaches the operation
    // recorded for it.
    TMacroPlay::GeneratedFileStart();
    TMacroPlay::GeneratedFileAdd(0, src + "/IMG_1.jpg");
    player->playTick(); // the sending's recorded start, told again
    // Had the repeated operation emptied the folder again, the picture just added would be missing
    // here. Group 0 and the first running number give 000-000000.jpg.
    EXPECT_EQ(QDir(cfg.archive + "/road/out").entryList(QDir::Files), QStringList{"000-000000.jpg"});
    player->playTick(); // another group: a fresh one
    EXPECT_EQ(player->Output()->OutputPath, QStringLiteral("road/other"));
    EXPECT_TRUE(QDir(cfg.archive + "/road/other").entryList(QDir::Files).isEmpty());
    TMacroPlay::StopPlay();
}
