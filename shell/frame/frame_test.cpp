/*
 * Exercises the popup stack, controllers bound to a small window and popups with a background
 * panel, all against TShellTestFrame in place of the main window. The stack tests let TTestPopup
 * write its notifications into one log and compare their order. Controllers builds a form with two
 * named buttons for the tests of binding, waiting and field checks, and MsgBox adds the parts of
 * the message box to it. Tests with workers pump the main thread through TMainThread::WaitUntil,
 * so that the calls handed over by the worker can run.
 */
#include "foundation/tasks/main_thread.h"
#include "foundation/tasks/worker_queue.h"
#include "foundation/texts/exceptions.h"
#include "platform/gui/image.h"
#include "platform/gui/shapes.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/styled/controls.h"
#include "platform/gui/styled/edit.h"
#include "platform/gui/text.h"
#include "labservice/contract/records.h"
#include "order/workflow/designed_workflow_data.h"
#include "order/workflow/media_save_workflow_data.h"
#include "order/workflow/print_workflow_data.h"
#include "order/order/print_order.h"
#include "order/products/album_product.h"
#include "order/products/print_product.h"
#include "order/products/template_product.h"
#include "shell/frame/ctrl_popup_base.h"
#include "shell/frame/ctrl_step_base.h"
#include "shell/frame/popup_msg_box.h"
#include "shell/frame/popup_stack.h"
#include "platform/gui/testsupport/macro_record_stub.h"
#include "shell/testsupport/shell_test_frame.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>
#include <thread>

namespace {

using TLog = std::vector<std::string>;

// A popup that writes its notifications into a shared log as "<name>.<event>".
class TTestPopup : public TCtrlPopupBase
{
public:
    // The null parent leaves the popup without a form, and OnPopupClosed is overridden below, so
    // the base's focus change does not run. The log is a bare pointer and has to outlive the
    // popup.
    TTestPopup(IMainFrame* main, std::string name, qint32 level, TLog* log)
        : TCtrlPopupBase(main, nullptr), fName(std::move(name)), fLevel(level), fLog(log)
    {
    }
    qint32 PopupLevel() override { return fLevel; }
    void OnPopupShowing() override { note("showing"); }
    void OnOpen(IMainFrame* main) override
    {
        // The base call comes first, so Opened is already true when the requested failure is
        // raised, and "open" is in the log even for an opening that fails.
        TCtrlPopupBase::OnOpen(main);
        note("open");
        if (failOpen)
            throw Exception(QStringLiteral("open failed"));
        if (cancelOpen)
            throw ECancel(QStringLiteral("open cancelled"));
    }
    void OnPopupResize(TComponent*) override { note("resize"); }
    void OnPopupCovered(bool covered) override { note(covered ? "covered" : "uncovered"); }
    void OnClose() override
    {
        // By the time whenClosing runs, the popup counts as closed and its "close" is logged, so
        // whatever a popup opened from there writes comes after it.
        TCtrlPopupBase::OnClose();
        note("close");
        if (whenClosing)
            whenClosing();
    }
    void OnPopupClosed() override { note("closed"); }
    // An unset takesOver answers false; calling an empty std::function would throw
    // std::bad_function_call.
    bool isReplacedBy(const std::shared_ptr<IMainPopupController>& p) override { return takesOver && takesOver(p); }

    std::function<bool(const std::shared_ptr<IMainPopupController>&)> takesOver;
    // What a close procedure does (a message box's button opening the next popup).
    std::function<void()> whenClosing;
    bool failOpen = false;
    bool cancelOpen = false;

private:
    void note(const char* what) { fLog->push_back(fName + "." + what); }
    std::string fName;
    qint32 fLevel;
    TLog* fLog;
};

// The stack hands out popups as interface pointers without names, so fMade remembers the name each
// was registered under, in the order of registration.
class PopupStack : public ::testing::Test
{
protected:
    std::shared_ptr<TTestPopup> Make(const char* name, qint32 level)
    {
        return TCtrlCommonBase::Create<TTestPopup>(&fFrame, std::string(name), level, &fLog);
    }
    std::vector<std::string> Names()
    {
        // Lists the popups from bottom to top, as the expected stacks are written. One that was
        // not put in fMade reads "?", so a stray popup shows up in the comparison.
        std::vector<std::string> out;
        for (const auto& p : fFrame.Stack().Popups())
            out.push_back(std::dynamic_pointer_cast<TTestPopup>(p) ? Name(p) : "?");
        return out;
    }
    std::string Name(const std::shared_ptr<IMainPopupController>& p)
    {
        for (const auto& [n, made] : fMade)
            if (made == p)
                return n;
        return "?";
    }
    void Add(const char* name, qint32 level)
    {
        auto p = Make(name, level);
        // fMade keeps the popup alive after the stack has let it go, so a test can still look at
        // it or close it by its index.
        fMade.emplace_back(name, p);
        fFrame.Stack().Add(p);
    }

    TShellTestFrame fFrame;
    TLog fLog;
    std::vector<std::pair<std::string, std::shared_ptr<IMainPopupController>>> fMade;
};

TEST_F(PopupStack, LevelsDecideWhatAnAddedPopupClosesFirst)
{
    struct TCase {
        const char* what;
        std::vector<std::pair<const char*, qint32>> adds;
        std::vector<std::string> stack;
    };
    // In the third row d at 4 meets b at 5 and c at 7; b is the lowest of these, so b and what
    // lies above it go, and a at 2 stays. In the last row b at 3 has already closed n, and then c
    // at 0 closes both a and b.
    const TCase cases[] = {
        {"equal level replaces", {{"a", 5}, {"b", 5}}, {"b"}},
        {"lower level stays below", {{"a", 5}, {"b", 7}}, {"a", "b"}},
        {"a lower new one closes the higher and all above", {{"a", 2}, {"b", 5}, {"c", 7}, {"d", 4}}, {"a", "d"}},
        {"negative lands on top, closing nothing", {{"a", 5}, {"b", 7}, {"n", -1}}, {"a", "b", "n"}},
        {"a levelled popup closes a negative one above", {{"a", 5}, {"n", -1}, {"b", 6}}, {"a", "b"}},
        {"the lowest of the candidates goes with all above", {{"a", 1}, {"n", -1}, {"b", 3}, {"c", 0}}, {"c"}},
    };
    for (const auto& c : cases) {
        // One frame serves all the rows, so each has to start from an emptied stack.
        fFrame.Stack().CloseAll();
        fMade.clear();
        for (const auto& [name, level] : c.adds)
            Add(name, level);
        EXPECT_EQ(Names(), c.stack) << c.what;
    }
}

TEST_F(PopupStack, NotificationsComeInOrderAndTheTabsUnlockOnlyWhenTheStackEmpties)
{
    Add("a", 1);
    EXPECT_TRUE(fFrame.TabsLocked());
    Add("b", 2);
    Add("c", 3);
    // A new popup is announced before the one below is covered, and it is opened and sized after
    // that. Nothing lies below a, so its opening has no covered line.
    EXPECT_EQ(fLog, (TLog{"a.showing", "a.open", "a.resize", "b.showing", "a.covered", "b.open", "b.resize",
                          "c.showing", "b.covered", "c.open", "c.resize"}));
    fLog.clear();

    // Closing the middle one closes the one above first, each uncovering the one below.
    fFrame.Stack().Close(fMade[1].second);
    // For each popup that goes, close comes first, then the one below is uncovered, and closed
    // comes last. b is uncovered even though it is the next to go.
    EXPECT_EQ(fLog, (TLog{"c.close", "b.uncovered", "c.closed", "b.close", "a.uncovered", "b.closed"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(fFrame.TabsLocked());

    fLog.clear();
    fFrame.Stack().Close(nullptr);
    // Nothing lies below a, so no uncovered line stands between the two.
    EXPECT_EQ(fLog, (TLog{"a.close", "a.closed"}));
    EXPECT_FALSE(fFrame.TabsLocked());
    EXPECT_EQ(fFrame.Stack().ShownGet(0), nullptr);
}

TEST_F(PopupStack, APopupOpenedWhileAnotherClosesStaysOpenOverWhatLiesBelow)
{
    for (const bool onEmptyStack : {false, true}) {
        SCOPED_TRACE(onEmptyStack ? "on an empty stack" : "over another popup");
        fLog.clear();
        // The first round calls this on an empty stack, which has to be accepted. The second finds
        // below and next left over from the first, and as it later expects next alone, a null
        // popup has to close both.
        fFrame.Stack().Close(nullptr);
        fMade.clear();
        if (!onEmptyStack)
            Add("below", 1);
        Add("box", 5);
        auto next = Make("next", 5);
        fMade.emplace_back("next", next);
        // box is at index 1 when below was registered before it, and at 0 otherwise. The new popup
        // goes on the stack while box is still being taken off.
        std::dynamic_pointer_cast<TTestPopup>(fMade[onEmptyStack ? 0 : 1].second)->whenClosing = [&] {
            fFrame.Stack().Add(next);
        };
        // Drops the lines of the setup, so the count at the end concerns only the closing of box.
        fLog.clear();
        fFrame.Stack().Close(fMade[onEmptyStack ? 0 : 1].second);
        EXPECT_TRUE(next->Opened());
        const std::vector<std::string> open =
            onEmptyStack ? std::vector<std::string>{"next"} : std::vector<std::string>{"below", "next"};
        EXPECT_EQ(Names(), open);
        EXPECT_TRUE(fFrame.TabsLocked());
        // What lies below stays covered by the new popup.
        EXPECT_EQ(std::count(fLog.begin(), fLog.end(), "below.uncovered"), 0);
    }
}

TEST_F(PopupStack, ShownGetCountsFromTheTop)
{
    EXPECT_EQ(fFrame.Stack().ShownGet(0), nullptr);
    Add("a", 1);
    EXPECT_EQ(fFrame.Stack().ShownGet(0), fMade[0].second);
    // An index past the bottom popup gives null instead of raising.
    EXPECT_EQ(fFrame.Stack().ShownGet(1), nullptr);
    Add("b", 2);
    EXPECT_EQ(fFrame.Stack().ShownGet(1), fMade[0].second);
}

TEST_F(PopupStack, AnOpenPopupThatTakesTheNewOneOverClosesOnlyThePopupsAboveIt)
{
    Add("sent", 1);
    Add("help", 4);
    Add("msg", 6);
    auto sent = std::dynamic_pointer_cast<TTestPopup>(fMade[0].second);
    auto forgotten = Make("forgotten", 4);
    // Answers yes for this one popup and no for others. At level 1 sent is not due to be closed by
    // a popup of level 4, yet it is asked as well.
    sent->takesOver = [&](const std::shared_ptr<IMainPopupController>& p) { return p == forgotten; };
    fFrame.Stack().Add(forgotten);
    // help (level 4) and msg above it were the candidates; sent keeps the new one.
    EXPECT_EQ(Names(), (std::vector<std::string>{"sent"}));
    EXPECT_FALSE(forgotten->Opened());
}

TEST_F(PopupStack, APopupThatFailsToOpenLeavesTheStackAsItWas)
{
    Add("a", 1);
    auto broken = Make("broken", 2);
    broken->failOpen = true;
    fLog.clear();
    EXPECT_THROW(fFrame.Stack().Add(broken), Exception);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    // a hears "uncovered" twice, before and after broken.close, so an OnPopupCovered(false) has to
    // bear being repeated. There is no broken.resize, because the opening stopped at the
    // exception.
    EXPECT_EQ(fLog, (TLog{"broken.showing", "a.covered", "broken.open", "a.uncovered", "broken.close", "a.uncovered",
                          "broken.closed"}));

    // A cancelled opening is no failure for the caller.
    auto cancelled = Make("cancelled", 3);
    cancelled->cancelOpen = true;
    EXPECT_NO_THROW(fFrame.Stack().Add(cancelled));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

// What a macro recording hears of the popups.
class TPopupRecorder : public TMacroRecordStub
{
public:
    // Both lists keep the popups in the order they were reported, so the test can compare them by
    // position.
    void recordPopupDisplayed(const TMacroController& p) override { shown.push_back(p); }
    void removeLastPopupDisplayed(const TMacroController& p) override { removed.push_back(p); }
    std::vector<TMacroController> shown, removed;
};

TEST_F(PopupStack, ARecordedMacroHearsOfEachPopupAndForgetsOneThatFailedToOpen)
{
    auto recorder = std::make_shared<TPopupRecorder>();
    SetMacroRecord(recorder);
    Add("a", 1);
    auto broken = Make("broken", 2);
    broken->failOpen = true;
    EXPECT_THROW(fFrame.Stack().Add(broken), Exception);
    // The recorder is set outside the fixture, so it is taken out before the first ASSERT, which
    // could leave the test early and keep it in place for later ones.
    SetMacroRecord(nullptr);
    // broken is reported as displayed before its opening fails, which makes two entries here, and
    // it is withdrawn afterwards.
    ASSERT_EQ(recorder->shown.size(), 2u);
    EXPECT_EQ(recorder->shown[0], std::static_pointer_cast<IMacroGuiFeedBack>(fMade[0].second));
    ASSERT_EQ(recorder->removed.size(), 1u);
    EXPECT_EQ(recorder->removed[0], std::static_pointer_cast<IMacroGuiFeedBack>(broken));
}

TEST_F(PopupStack, ClosingAPopupNotOnTheStackRaisesAndChangesNothing)
{
    Add("a", 1);
    auto stranger = Make("stranger", 1);
    try {
        fFrame.Stack().Close(stranger);
        // Reached when Close did not raise; ADD_FAILURE fails the test but lets the checks after
        // it run.
        ADD_FAILURE() << "closed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TMainNavi.popupClose: popup not found in stack");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
    // Close on a popup that is not open does nothing.
    stranger->Close();
    // stranger was never opened, so its own Close returns before it reaches the stack, which would
    // raise as above.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

// ------------------------------------------------------------------ controllers bound to a window

class TTestStep : public TCtrlStepBase
{
public:
    // The field name can be a constructor argument because Create binds after construction, when
    // fFieldName is already set.
    TTestStep(IMainFrame* main, TControl* page, QString fieldName)
        : TCtrlStepBase(main, page), fFieldName(std::move(fieldName))
    {
    }
    // A fixed name, so that the binding errors can be compared as whole texts.
    QString ClassName() const override { return QStringLiteral("TCtrlTestStep"); }
    void OnWaitEnd() override { ++waitEnds; }

    int waitEnds = 0;
    TButton* bound = nullptr;

protected:
    void BindFields(TFieldBinder& b) override
    {
        TCtrlStepBase::BindFields(b);
        b.Bind(bound, fFieldName);
    }

private:
    QString fFieldName;
};

class Controllers : public ::testing::Test
{
protected:
    // ButtonHere is there to be bound. ButtonGone is there to be deleted by a test, which leaves a
    // known name without a component.
    Controllers()
    {
        fForm.SetClientSize(1000, 800);
        fPage = new TLayout(&fForm);
        fPage->SetName(QStringLiteral("PageTest"));
        fForm.AddObject(fPage);
        auto* button = new TButton(&fForm);
        button->SetName(QStringLiteral("ButtonHere"));
        fPage->AddObject(button);
        fGone = new TButton(&fForm);
        fGone->SetName(QStringLiteral("ButtonGone"));
        fPage->AddObject(fGone);
    }

    TForm fForm;
    // Declared after fForm, whose address it takes: it is built later and destroyed earlier, so
    // the form outlives it.
    TShellTestFrame fFrame{&fForm};
    TLayout* fPage;
    TButton* fGone;
};

TEST_F(Controllers, AFieldNamedLikeNoComponentOrAGoneOneStopsTheCreation)
{
    auto step = TCtrlCommonBase::Create<TTestStep>(&fFrame, fPage, QStringLiteral("buttonhere"));
    // The field name was given in lower case and still finds ButtonHere, so the lookup ignores
    // case.
    EXPECT_EQ(step->bound, dynamic_cast<TButton*>(fForm.FindComponent(QStringLiteral("ButtonHere"))));
    // From here on the frame still knows the name but has no component for it, which gives the
    // second of the two error texts.
    delete fGone;
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"ButtonNope", "TCtrlCommonBase.initFromMain / property ButtonNope of TCtrlTestStep not found in main frame"},
        {"ButtonGone", "TCtrlCommonBase.initFromMain / property ButtonGone of TCtrlTestStep found in main frame but empty"},
    };
    for (const auto& c : cases) {
        try {
            TCtrlCommonBase::Create<TTestStep>(&fFrame, fPage, QLatin1String(c.field));
            ADD_FAILURE() << c.field << " bound";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.text));
        }
    }
}

TEST_F(Controllers, TheWaitCounterKeepsTheControllerAliveUntilItsLastEnd)
{
    auto step = TCtrlCommonBase::Create<TTestStep>(&fFrame, fPage, QStringLiteral("ButtonHere"));
    step->waitStart();
    step->waitStart();
    step->waitEnd();
    // Two starts and one end leave a count of 1, so the step still waits and OnWaitEnd has not
    // run.
    EXPECT_TRUE(step->isWaiting());
    EXPECT_EQ(step->waitEnds, 0);
    EXPECT_TRUE(step->OnActionMobileMenu()); // no menu over a waiting step

    // The window lets the step go; a worker ends the last piece of work.
    TTestStep* raw = step.get();
    std::weak_ptr<TTestStep> alive = step;
    // After this only the reference left by the remaining start holds the step, and raw can be
    // used just as long.
    step.reset();
    ASSERT_FALSE(alive.expired());
    // The worker waits in waitEnd until the main thread runs the call, so WaitUntil has to come
    // before the join; joining first would leave the two threads waiting for each other.
    std::thread worker([raw] { raw->waitEnd(); });
    // OnWaitEnd runs on the main thread, on the live object, which then goes.
    ASSERT_TRUE(TMainThread::WaitUntil([&] { return alive.expired(); }, std::chrono::seconds(10)));
    worker.join();
}

// A task cancelled while its step waits (the step left, the order reset)
// cannot reach the main thread any more: its end of the wait still comes,
// queued, so the step does not keep itself alive for good.
TEST_F(Controllers, AWaitEndedByACancelledTaskStillLetsTheStepGo)
{
    for (const bool nested : {false, true}) {
        auto step = TCtrlCommonBase::Create<TTestStep>(&fFrame, fPage, QStringLiteral("ButtonHere"));
        step->waitStart();
        if (nested)
            step->waitStart();
        TTestStep* raw = step.get();
        std::weak_ptr<TTestStep> alive = step;
        step.reset();
        auto queue = TThreadTaskQueue::Create<TThreadTaskQueue>(nullptr, nullptr, QStringLiteral("Test Queue"));
        std::atomic<bool> cancelled{false};
        std::shared_ptr<IThreadTask> task;
        std::atomic<bool> added{false};
        task = queue->AddCall([&] {
            // The call may start before AddCall has returned and task is assigned. The flag holds
            // it back until there is a task to cancel.
            while (!added)
                std::this_thread::yield();
            // The task cancels itself, so the waitEnd that follows is refused the main thread; it
            // queues its end there and throws ECancel.
            task->CancelAsk(ttwm_nowait);
            try {
                raw->waitEnd();
            } catch (const ECancel&) {
                cancelled = true;
            }
        });
        added = true;
        ASSERT_TRUE(TMainThread::WaitUntil([&] { return cancelled.load(); }, std::chrono::seconds(10)));
        queue.reset();
        // The queued end takes the count from 2 to 1, or from 1 to 0, where the step itself goes.
        // The condition below accepts either a lower count or a vanished step.
        const qint32 before = nested ? 2 : 1;
        ASSERT_TRUE(TMainThread::WaitUntil([&] {
            // Locked for the length of one check, so that the test does not keep the step alive
            // itself.
            const auto keep = alive.lock();
            return !keep || keep->WaitCount() < before;
        }, std::chrono::seconds(10)));
        if (nested) {
            // One end for one start: the other piece of work still holds it.
            ASSERT_FALSE(alive.expired());
            EXPECT_EQ(alive.lock()->WaitCount(), 1);
            EXPECT_EQ(raw->waitEnds, 0);
            // On the main thread the call runs at once: the count reaches 0 and the last reference
            // goes, after which raw must not be used.
            raw->waitEnd();
        }
        EXPECT_TRUE(alive.expired());
    }
}

TEST_F(Controllers, OnWaitEndRunsOnceWhenTheCountReachesZero)
{
    auto step = TCtrlCommonBase::Create<TTestStep>(&fFrame, fPage, QStringLiteral("ButtonHere"));
    EXPECT_FALSE(step->OnActionMobileMenu()); // an idle step opens the menu
    step->waitStart();
    step->waitStart();
    step->waitEnd();
    step->waitEnd();
    // The count ran 1, 2, 1, 0, and only reaching 0 was reported.
    EXPECT_EQ(step->waitEnds, 1);
    EXPECT_FALSE(step->isWaiting());
    step->waitStart();
    // The null focus is skipped and the text goes to the frame's ShowError. This second round of
    // waiting ends at 0 again, which brings waitEnds to 2.
    step->waitEndError(QStringLiteral("the work failed"), nullptr);
    EXPECT_EQ(fFrame.Errors(), QStringList{QStringLiteral("the work failed")});
    EXPECT_EQ(step->waitEnds, 2);
}

TEST_F(Controllers, APopupNeverOpensTheMobileMenu)
{
    TLog log;
    auto popup = TCtrlCommonBase::Create<TTestPopup>(&fFrame, std::string("p"), -1, &log);
    // True means the action has been dealt with and no menu opens; an idle step answers false.
    EXPECT_TRUE(popup->OnActionMobileMenu());
    EXPECT_FALSE(popup->hasActionMobileMenu());
}

TEST_F(Controllers, TheProductDataFollowsTheWorkflowType)
{
    const struct {
        TWorkflowType type;
        // A null result fails these checks as well, since dynamic_cast of null gives null. The
        // designer print type shares its class with the card type.
        std::function<bool(TWorkflowData*)> isOfClass;
    } cases[] = {
        {TWorkflowPrint, [](TWorkflowData* d) { return dynamic_cast<TWorkflowDataProductPrint*>(d) != nullptr; }},
        {TWorkflowCard, [](TWorkflowData* d) { return dynamic_cast<TWorkflowDataProductCard*>(d) != nullptr; }},
        {TWorkflowDesignerPrint, [](TWorkflowData* d) { return dynamic_cast<TWorkflowDataProductCard*>(d) != nullptr; }},
        {TWorkflowCalendarAnnual,
         [](TWorkflowData* d) { return dynamic_cast<TWorkflowDataProductCalendar*>(d) != nullptr; }},
        {TWorkflowAlbum, [](TWorkflowData* d) { return dynamic_cast<TWorkflowDataProductAlbum*>(d) != nullptr; }},
        {TWorkflowMediaSave,
         [](TWorkflowData* d) { return dynamic_cast<TWorkflowDataProductMediaSave*>(d) != nullptr; }},
    };
    for (const auto& c : cases) {
        fFrame.setWorkflowType(c.type);
        const auto data = TCtrlCommonBase::workflowDataProduct(&fFrame);
        EXPECT_TRUE(c.isOfClass(data.get())) << int(c.type);
        EXPECT_EQ(TCtrlCommonBase::workflowDataProduct(&fFrame), data) << int(c.type); // made once
    }
    // For these two types the call raises instead of returning null, so a caller does not have to
    // test the result.
    for (TWorkflowType type : {TWorkflowNone, TWorkflowGift}) {
        fFrame.setWorkflowType(type);
        try {
            TCtrlCommonBase::workflowDataProduct(&fFrame);
            ADD_FAILURE() << int(type);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "TCtrlCommonBase.workflowDataProduct: invalid workflow");
        }
    }
}

TEST_F(Controllers, FieldChecksByLengthPatternAndDate)
{
    const QLocale locale = QLocale::system();
    // Written with the same system format that the check reads, so the row does not depend on the
    // machine's locale. Only validity is asked, so a short format with a two-digit year passes
    // whichever century it is read in.
    const QString today = locale.toString(QDate(2026, 3, 14), locale.dateFormat(QLocale::ShortFormat));
    const struct {
        QString text;
        int maxLength;
        int minLength;
        QString pattern;
        bool passes;
    } cases[] = {
        {QString(), 0, 0, QString(), true},
        {QStringLiteral("anything at all"), 0, 0, QString(), true},
        {QStringLiteral("ab"), 0, 3, QString(), false},
        {QStringLiteral("abc"), 0, 3, QString(), true},
        {QStringLiteral("abcdef"), 5, 0, QString(), false},
        {QStringLiteral("abcde"), 5, 0, QString(), true},
        {QStringLiteral("Mail@Example.org"), 0, 0, QStringLiteral("@example\\.ORG"), true},
        {QStringLiteral("x 75001 y"), 0, 0, QStringLiteral("[0-9]{5}"), true},
        {QStringLiteral("x 75001 y"), 0, 0, QStringLiteral("^[0-9]{5}$"), false},
        {today, 0, 0, QStringLiteral("date"), true},
        {QStringLiteral("not a date"), 0, 0, QStringLiteral("date"), false},
    };
    // The limits are inclusive: 3 letters pass a minimum of 3 and 5 pass a maximum of 5, while 2
    // and 6 fail. The five digits are found inside a longer text, but no longer once ^ and $ tie
    // the pattern to its ends.
    for (const auto& c : cases)
        EXPECT_EQ(TCtrlCommonBase::FieldTextPasses(c.text, c.maxLength, c.minLength, c.pattern), c.passes)
            << qPrintable(c.text) << " / " << qPrintable(c.pattern);
    // The unbalanced bracket is a mistake in the pattern, not in the text, so it raises instead of
    // counting as a failed field.
    EXPECT_THROW(TCtrlCommonBase::FieldTextPasses(QStringLiteral("x"), 0, 0, QStringLiteral("(")), Exception);
}

TEST_F(Controllers, AFailedFieldIsStyledAndOnlyTheFirstFailureTakesTheFocus)
{
    fForm.Show();
    auto step = TCtrlCommonBase::Create<TTestStep>(&fFrame, fPage, QStringLiteral("ButtonHere"));
    auto makeField = [&] {
        auto* label = new TLabel(&fForm);
        auto* edit = new TEdit(&fForm);
        fPage->AddObject(label);
        fPage->AddObject(edit);
        return std::make_pair(label, edit);
    };
    auto [label1, edit1] = makeField();
    auto [label2, edit2] = makeField();
    auto [label3, edit3] = makeField();
    // edit1 and edit2 stay empty and miss the minimum length of 1, while the four letters here
    // pass it.
    edit3->SetText(QStringLiteral("fine"));
    step->fieldCheckOkSet();
    EXPECT_FALSE(step->setFieldStyle(label1, edit1, 0, 1, QString(), true));
    // This call asks for the focus too, but the pass has already failed once, so edit1 keeps it.
    EXPECT_FALSE(step->setFieldStyle(label2, edit2, 0, 1, QString(), true));
    EXPECT_TRUE(step->setFieldStyle(label3, edit3, 0, 1, QString(), true));
    // The third field passed, but that does not raise the flag again; fieldCheckOkSet does so at
    // the start of a new pass.
    EXPECT_FALSE(step->FieldCheckOk());
    EXPECT_EQ(fForm.Focused(), edit1);
    EXPECT_EQ(label1->StyleLookup(), "lblFieldRequiredStyle");
    EXPECT_EQ(edit2->StyleLookup(), "editFieldRequiredStyle");
    EXPECT_EQ(label3->StyleLookup(), "lblFieldStyle");
    EXPECT_EQ(edit3->StyleLookup(), "editFieldStyle");
}

// ------------------------------------------------------------------ popups with a panel

class THardPopup : public TCtrlPopupHard
{
public:
    using TCtrlPopupHard::TCtrlPopupHard;
    TGroupBox* Box() const { return popupGroupBox(); }
};

TEST_F(Controllers, AHardPopupShrinksItsBoxIntoASmallPanelAndGrowsItBack)
{
    auto* panel = new TPanel(&fForm);
    panel->SetName(QStringLiteral("PanelPopupTest"));
    fForm.AddObject(panel);
    panel->SetSize(800, 600);
    auto* box = new TGroupBox(&fForm);
    panel->AddObject(box);
    auto popup = TCtrlCommonBase::Create<THardPopup>(&fFrame, static_cast<TControl*>(panel), nullptr);
    // A panel directly on the form gets 1000 plus its child index, which puts it outside the app
    // content, whose levels lie below 1000.
    EXPECT_EQ(popup->PopupLevel(), panel->ChildIndex() + 1000);
    EXPECT_FALSE(popup->isPopupInAppContent());
    fFrame.popupAdd(popup);
    EXPECT_TRUE(panel->Visible());
    // The 800 by 600 panel leaves 760 by 520 inside the margins, so the preferred size fits.
    EXPECT_EQ(box->Size(), TSizeF(654, 434));

    const struct {
        float w, h;
        TSizeF box;
    } cases[] = {{693, 600, TSizeF(653, 520)}, {800, 513, TSizeF(760, 433)}, {800, 600, TSizeF(654, 434)},
                 {600, 400, TSizeF(560, 320)}, {1000, 900, TSizeF(654, 434)}};
    // The rows run in order on one box, so growing back is tried from a shrunken state. 800 by 513
    // leaves a height of 433, one short of 434, and the box fills 760 by 433; the next row leaves
    // 520, and the box returns to 654 by 434.
    for (const auto& c : cases) {
        panel->SetSize(c.w, c.h);
        popup->OnPopupResize(nullptr);
        EXPECT_EQ(box->Size(), c.box) << c.w << "x" << c.h;
    }
    // A click on the panel closes the popup.
    panel->Click();
    // The click went through PanelClick and Close to the frame, and the OnClose that followed hid
    // the panel.
    EXPECT_FALSE(popup->Opened());
    EXPECT_FALSE(panel->Visible());
    EXPECT_TRUE(fFrame.Stack().Empty());
}

TEST_F(Controllers, APopupMadeAgainOnAPanelKeepsTheClickWhenTheOldOneGoes)
{
    auto* panel = new TPanel(&fForm);
    panel->SetName(QStringLiteral("PanelPopupTest"));
    fForm.AddObject(panel);
    panel->AddObject(new TGroupBox(&fForm));
    auto popup = TCtrlCommonBase::Create<THardPopup>(&fFrame, static_cast<TControl*>(panel), nullptr);
    // The new popup is built before the assignment frees the old one, so the old destructor runs
    // when the click already belongs to the new popup and has to leave it alone.
    popup = TCtrlCommonBase::Create<THardPopup>(&fFrame, static_cast<TControl*>(panel), nullptr);
    // A popup that is not open ignores clicks, so it has to be on the stack for the click to show
    // whose handler is set.
    fFrame.popupAdd(popup);
    panel->Click();
    EXPECT_FALSE(popup->Opened());
    popup.reset();
    // The destructor has cleared the handler by now; one left behind would call into the freed
    // popup.
    panel->Click(); // nobody's any more

    // The window may free its panel before a popup made on it (the sanitizer
    // build catches a read of the freed panel).
    auto late = TCtrlCommonBase::Create<THardPopup>(&fFrame, static_cast<TControl*>(panel), nullptr);
    delete panel;
    late.reset();
}

TEST_F(Controllers, AHardPopupNeedsAPanelOnTheWindow)
{
    try {
        // The page's first child is a button, one step below the window's own children, so
        // calcPopupLevel gives a negative level and the constructor raises.
        TCtrlCommonBase::Create<THardPopup>(&fFrame, static_cast<TControl*>(fPage->Controls().front()), nullptr);
        ADD_FAILURE() << "created";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "TCtrlPopupHard.Create: bg panel must be a direct child of TMainNavi");
    }
}

// The message box's parts, as the window's form file has them.
class MsgBox : public Controllers
{
protected:
    MsgBox()
    {
        fPanel = new TPanel(&fForm);
        fPanel->SetName(QStringLiteral("PanelPopUpMsgBox"));
        // Aligned to the client area, the panel follows the size of the form, which is how a later
        // test makes it narrow.
        fPanel->SetAlign(TAlignLayout::Client);
        fForm.AddObject(fPanel);
        auto* box = named(new TGroupBox(&fForm), "GroupBoxPopUpMsgBox", fPanel);
        box->SetAlign(TAlignLayout::Center);
        named(new TImage(&fForm), "ImagePopUpMsgBox", box);
        named(new TText(&fForm), "TextPopUpMsgBox", box);
        auto* buttons = named(new TLayout(&fForm), "LayoutPopUpMsgBoxButton", box);
        named(new TButton(&fForm), "ButtonPopUpMsgBox1", buttons);
        named(new TButton(&fForm), "ButtonPopUpMsgBox2", buttons);
    }
    // Returns the concrete type, so a new part can be named, placed and kept in one expression.
    template <class T>
    T* named(T* c, const char* name, TControl* parent)
    {
        c->SetName(QLatin1String(name));
        parent->AddObject(c);
        return c;
    }
    // The procedures in args may capture locals of the test, so the box has to be closed before
    // those go.
    std::shared_ptr<TCtrlPopupMsgBox> Open(TCtrlPopupMsgBox::TArgs args)
    {
        auto box = TCtrlCommonBase::Create<TCtrlPopupMsgBox>(&fFrame, static_cast<TControl*>(fPanel), std::move(args));
        fFrame.popupAdd(box);
        return box;
    }
    // Gives null for a name that is missing or does not belong to a control.
    TControl* Part(const char* name) { return dynamic_cast<TControl*>(fForm.FindComponent(QLatin1String(name))); }

    TPanel* fPanel;
};

TEST_F(MsgBox, ExactlyOneProcedureRunsByTheWayTheBoxCloses)
{
    enum TWay { Button1, Button2, ClickOutside, ClosedByWindow };
    // When the box goes without a button, the close procedure runs if there is one, and button 2's
    // procedure otherwise. A click outside needs cancelIfClickOut to close the box; a close by the
    // window does not.
    const struct {
        const char* what;
        TWay way;
        bool clickOutCloses;
        bool withCloseProc;
        const char* ran; // empty: the box stays open
    } cases[] = {
        {"button 1", Button1, false, true, "1"},
        {"button 2", Button2, false, true, "2"},
        {"outside, allowed, close procedure", ClickOutside, true, true, "close"},
        {"outside, allowed, no close procedure", ClickOutside, true, false, "2"},
        {"outside, not allowed", ClickOutside, false, true, ""},
        {"closed by the window", ClosedByWindow, false, false, "2"},
        {"closed by the window, close procedure", ClosedByWindow, false, true, "close"},
    };
    for (const auto& c : cases) {
        // The procedures below capture this by reference, so the CloseAll at the end of the round
        // has to run while it is still alive.
        QStringList ran;
        TCtrlPopupMsgBox::TArgs args;
        args.icon = QStringLiteral("msgbox_question");
        args.title = QStringLiteral("Question ?");
        args.msg = QStringLiteral("Sure?");
        args.btnText1 = QStringLiteral("Yes");
        args.btnProc1 = [&] { ran << "1"; };
        args.btnText2 = QStringLiteral("No");
        args.btnProc2 = [&] { ran << "2"; };
        args.cancelIfClickOut = c.clickOutCloses;
        if (c.withCloseProc)
            args.closeProc = [&] { ran << "close"; };
        auto box = Open(std::move(args));
        switch (c.way) {
        case Button1:
            Part("ButtonPopUpMsgBox1")->Click();
            break;
        case Button2:
            Part("ButtonPopUpMsgBox2")->Click();
            break;
        case ClickOutside:
            fPanel->Click();
            break;
        case ClosedByWindow:
            fFrame.Stack().CloseAll();
            break;
        }
        EXPECT_EQ(ran.join(','), QLatin1String(c.ran)) << c.what;
        // An expected text that is not empty means the box has closed, so the stack has to be
        // empty in just those rows.
        EXPECT_EQ(fFrame.Stack().Empty(), *c.ran != '\0') << c.what;
        fFrame.Stack().CloseAll(); // a box still open runs its own procedure; not counted
    }
}

TEST_F(MsgBox, TheBoxShowsItsTextsAndScalesIntoANarrowPanel)
{
    TCtrlPopupMsgBox::TArgs args;
    args.icon = QStringLiteral("msgbox_error");
    args.title = QStringLiteral("Error !");
    args.msg = QStringLiteral("It broke.");
    args.btnText1 = QStringLiteral("OK");
    auto box = Open(std::move(args));
    // The group box belongs to the panel and not to the controller, so this pointer also serves
    // for the second message box further down.
    auto* group = dynamic_cast<TGroupBox*>(Part("GroupBoxPopUpMsgBox"));
    EXPECT_EQ(group->Text(), "Error !");
    EXPECT_EQ(dynamic_cast<TText*>(Part("TextPopUpMsgBox"))->Text(), "It broke.");
    EXPECT_TRUE(Part("ButtonPopUpMsgBox1")->Visible());
    // No text was given for the second button, so it is hidden.
    EXPECT_FALSE(Part("ButtonPopUpMsgBox2")->Visible());
    EXPECT_FALSE(dynamic_cast<TImage*>(Part("ImagePopUpMsgBox"))->Bitmap().IsEmpty()); // the icon resource
    EXPECT_EQ(group->Size(), TSizeF(535, 303));

    fForm.SetClientSize(430, 700);
    fForm.Realign();
    box->OnPopupResize(nullptr);
    // 575 is the box's width of 535 plus 40. A panel of 430 therefore scales the box to about
    // 0.748.
    EXPECT_NEAR(group->Scale().x(), 430.0 / 575, 1e-5);
    fForm.SetClientSize(1000, 700);
    fForm.Realign();
    box->OnPopupResize(nullptr);
    // With room again the scale goes back to 1 and not beyond it, although 1000 is well above 575.
    EXPECT_EQ(group->Scale().x(), 1.0);

    TCtrlPopupMsgBox::TArgs big;
    big.size = mps_big;
    big.icon = QStringLiteral("msgbox_nothing");
    auto bigBox = Open(std::move(big)); // replaces the first (same panel, same level)
    EXPECT_EQ(group->Size(), TSizeF(800, 600));
    EXPECT_TRUE(dynamic_cast<TImage*>(Part("ImagePopUpMsgBox"))->Bitmap().IsEmpty()); // logged, shown without icon
    EXPECT_EQ(fFrame.Stack().Count(), 1);
}

} // namespace
