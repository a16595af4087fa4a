/*
 * Exercises TEdit and TMemo inside a real TForm, mostly by sending key events to the form, which
 * passes them to the focused control. Results are read from the field itself, from its style parts
 * and from lists filled by the event handlers. A recorder and a fake keyboard service stand in for
 * the two hooks the field reports to. Those hooks are set through free functions and outlive a
 * test, so the fixture resets them after each one.
 */
#include "platform/gui/styled/edit.h"

#include "platform/gui/form.h"
#include "platform/gui/gui_hooks.h"
#include "platform/gui/testsupport/macro_record_stub.h"

#include <QInputMethodEvent>
#include <functional>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Keeps the reported texts in order, so they can be compared directly with the list from
// OnChangeTracking.
class TTextRecorder : public TMacroRecordStub
{
public:
    void recordTextChanged(TComponent*, const QString& text) override { texts << text; }
    QStringList texts;
};

// Logs show and hide requests instead of opening a keyboard. A test sets states to choose whether
// the service claims to show itself.
class TFakeKeyboard : public IVirtualKeyboardService
{
public:
    bool ShowVirtualKeyboard(TControl* control) override
    {
        log << QStringLiteral("show");
        // Taken at the moment of the request, so a test can check where the field was on the
        // screen.
        rect = FieldScreenRect(control);
        return true;
    }
    bool HideVirtualKeyboard() override
    {
        log << QStringLiteral("hide");
        return true;
    }
    void ResetVirtualKeyboard(TControl*) override {}
    TVirtualKeyboardStates VirtualKeyboardState() override { return states; }
    QStringList log;
    QRect rect;
    TVirtualKeyboardStates states;
};

class EditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.SetClientSize(400, 300);
        edit = new TEdit(&form);
        edit->SetBounds(20, 30, 200, 50);
        edit->SetParent(&form);
        // A second field gives the focus somewhere to go, which makes the first one run its exit
        // code.
        other = new TEdit(&form);
        other->SetBounds(20, 100, 200, 50);
        other->SetParent(&form);
        // The style is applied up front so that tests can find the text and prompt parts.
        edit->ApplyStyleLookup();
        // The handlers store the text as it is when the event fires, so the lists also show that
        // the new value was already in place.
        edit->OnChange = [this](TComponent*) { changes << edit->Text(); };
        edit->OnChangeTracking = [this](TComponent*) { tracking << edit->Text(); };
    }
    void TearDown() override
    {
        SetMacroRecord(nullptr);
        SetVirtualKeyboardService(nullptr);
        SetVKAutoShowMode(TVKAutoShowMode::DefinedBySystem);
    }
    // Sends each character with key 0, so KeyDown passes its switch and reaches the branch for
    // printable characters. The loop variable is a copy, which KeyDown may clear.
    void type(const QString& s)
    {
        for (QChar ch : s) {
            quint16 key = 0;
            form.KeyDown(key, ch, {});
        }
    }
    // The reverse of type: a key code with a null character. KeyDown takes both by reference and
    // zeroes what it uses, hence the local variables.
    void key(quint16 k)
    {
        QChar none;
        form.KeyDown(k, none, {});
    }

    TForm form;
    TEdit* edit = nullptr;
    TEdit* other = nullptr;
    QStringList changes;
    QStringList tracking;
};

TEST_F(EditTest, TypingTracksEveryChangeAndReportsTheChangeOnceWhenLeft)
{
    auto rec = std::make_shared<TTextRecorder>();
    SetMacroRecord(rec);
    edit->SetFocus();
    type(QStringLiteral("abc"));
    // Back leaves "ab" with caret 2, Left moves it to 1, and X goes in between. Left adds no entry
    // to tracking because the text is unchanged.
    key(vk::Back);
    key(vk::Left);
    type(QStringLiteral("X"));
    EXPECT_EQ(edit->Text(), QStringLiteral("aXb"));
    EXPECT_EQ(tracking, (QStringList{"a", "ab", "abc", "ab", "aXb"}));
    EXPECT_EQ(rec->texts, tracking); // reported before it is applied, every time
    EXPECT_TRUE(changes.isEmpty());
    // Moving the focus runs the exit of the first field, which reports all five edits as one
    // change.
    other->SetFocus();
    EXPECT_EQ(changes, (QStringList{"aXb"}));
    edit->SetFocus();
    other->SetFocus(); // left without a change: no event
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(EditTest, EnterReportsTheChangeAndTheCaretKeysMoveWithinTheText)
{
    edit->SetFocus();
    type(QStringLiteral("12"));
    key(vk::Return);
    // The second Enter finds the text equal to the baseline set by the first, so "12" is listed
    // once.
    key(vk::Return);
    EXPECT_EQ(changes, (QStringList{"12"}));
    // From here the text goes "012", then "0123", and Delete at the start leaves "123" with the
    // caret still at 0.
    key(vk::Home);
    type(QStringLiteral("0"));
    key(vk::End);
    type(QStringLiteral("3"));
    key(vk::Home);
    key(vk::Delete);
    EXPECT_EQ(edit->Text(), QStringLiteral("123"));
    EXPECT_EQ(edit->CaretPosition(), 0);
}

TEST_F(EditTest, CtrlASelectsTheTextAndTheNextKeyActsOnTheSelection)
{
    // What follows Ctrl+A on "hello" (caret in the middle).
    struct TCase
    {
        const char* name;
        std::function<void()> then;
        const char* text;
        int caret;
    };
    // Each entry runs on a fresh, fully selected "hello"; the last number is the caret expected
    // afterwards.
    const TCase cases[] = {
        {"typing replaces it", [this] { type(QStringLiteral("X")); }, "X", 1},
        {"backspace deletes it", [this] { key(vk::Back); }, "", 0},
        {"delete deletes it", [this] { key(vk::Delete); }, "", 0},
        {"a caret key drops it", [this] {
             // Home drops the selection and goes to 0, so X is inserted in front instead of
             // replacing the word.
             key(vk::Home);
             type(QStringLiteral("X"));
         }, "Xhello", 1},
    };
    edit->SetFocus();
    for (const TCase& c : cases) {
        edit->SetText(QStringLiteral("hello"));
        // Starting from the middle shows that select-all does not depend on where the caret was.
        edit->SetCaretPosition(2);
        quint16 a = 'A';
        // Ctrl+A arrives with a control character as well as the key code; KeyDown has to clear
        // both.
        QChar ctrlA(0x01);
        form.KeyDown(a, ctrlA, TShiftFlag::Ctrl);
        EXPECT_EQ(edit->SelText(), "hello") << c.name;
        EXPECT_EQ(edit->Text(), "hello") << c.name << ": the control character is not typed";
        c.then();
        EXPECT_EQ(edit->Text(), QLatin1String(c.text)) << c.name;
        EXPECT_EQ(edit->CaretPosition(), c.caret) << c.name;
        EXPECT_EQ(edit->SelLength(), 0) << c.name;
    }
    // With Shift or Alt held too it is no select-all.
    edit->SetText(QStringLiteral("abc"));
    quint16 a = 'A';
    QChar ch(0x01);
    // Shift makes the modifiers differ from plain Ctrl, and the control character is not
    // printable, so neither branch acts.
    form.KeyDown(a, ch, TShiftFlag::Ctrl | TShiftFlag::Shift);
    EXPECT_EQ(edit->SelLength(), 0);
    // A read-only field can be selected but not emptied.
    edit->SetReadOnly(true);
    // SelectAll has no read-only check; the Back branch does, and uses up the key without touching
    // the text.
    edit->SelectAll();
    key(vk::Back);
    EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(EditTest, APasswordShowsBulletsAndIsNotOfferedToInputMethods)
{
    edit->SetPassword(true);
    edit->SetText(QStringLiteral("s3cret"));
    auto* text = edit->FindStyleResource<TText>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), QString(6, QChar(0x2022)));
    EXPECT_EQ(edit->InputMethodQuery(Qt::ImSurroundingText).toString(), QString());
    // Tested as a bit, since the password hints are several flags combined.
    EXPECT_TRUE(edit->InputMethodQuery(Qt::ImHints).toInt() & Qt::ImhHiddenText);
    edit->SetPassword(false);
    // The same part pointer is still good here: SetPassword rewrites the part's text without
    // applying the style again.
    EXPECT_EQ(text->Text(), QStringLiteral("s3cret"));
}

TEST_F(EditTest, AnInputMethodComposesThenCommits)
{
    edit->SetFocus();
    type(QStringLiteral("ab"));
    // Puts the caret between the two letters, so the composition has text on both sides.
    key(vk::Left);
    // Forgets the typed letters, so the list holds only what the input method causes.
    tracking.clear();

    QInputMethodEvent compose(QStringLiteral("ni"), {});
    edit->InputMethod(compose);
    EXPECT_EQ(edit->Text(), QStringLiteral("ab")); // not typed yet
    // The composition is shown at caret 1, giving "a", "ni", "b", while Text stays "ab" and no
    // event fires.
    EXPECT_EQ(edit->DisplayText(), QStringLiteral("anib"));
    EXPECT_TRUE(tracking.isEmpty());

    // This event has an empty composition string, so it ends the composition while inserting its
    // commit text at caret 1.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    edit->InputMethod(commit);
    EXPECT_EQ(edit->Text(), QStringLiteral("a你b"));
    EXPECT_EQ(edit->PreeditText(), QString());
    EXPECT_EQ(edit->CaretPosition(), 2);
    EXPECT_EQ(tracking, (QStringList{"a你b"}));

    // a commit that replaces the character before the caret (Korean jamo)
    QInputMethodEvent replace;
    // Start -1 and length 1 remove the character at index 1, just before caret 2, and the new one
    // takes its place.
    replace.setCommitString(QStringLiteral("한"), -1, 1);
    edit->InputMethod(replace);
    EXPECT_EQ(edit->Text(), QStringLiteral("a한b"));
}

TEST_F(EditTest, LimitsAndReadOnlyHold)
{
    edit->SetFocus();
    edit->SetMaxLength(3);
    // The fourth letter would make the length 4, over the limit of 3, so it is refused and the
    // first three stay.
    type(QStringLiteral("abcd"));
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
    QInputMethodEvent commit;
    // Two more characters would make five; the commit is dropped whole instead of being cut to
    // fit.
    commit.setCommitString(QStringLiteral("日本"));
    edit->InputMethod(commit);
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
    edit->SetReadOnly(true);
    key(vk::Back);
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
    // Read-only blocks keys and input methods, not SetText. The line break becomes a space and the
    // result is then cut to three characters.
    edit->SetText(QStringLiteral("line\nbreak")); // one line only
    EXPECT_EQ(edit->Text(), QStringLiteral("lin"));
}

TEST_F(EditTest, TheHintShowsOnlyWhileEmpty)
{
    edit->SetTextPrompt(QStringLiteral("Phone number"));
    auto* prompt = edit->FindStyleResource<TText>(QStringLiteral("prompt"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->Visible());
    EXPECT_EQ(prompt->Text(), QStringLiteral("Phone number"));
    // One character is enough to hide the hint; its part keeps the prompt text and only its
    // visibility changes.
    edit->SetText(QStringLiteral("0"));
    EXPECT_FALSE(prompt->Visible());
}

TEST_F(EditTest, AStyleSwapKeepsTextAndState)
{
    edit->SetText(QStringLiteral("kept"));
    edit->SetStyleLookup(QStringLiteral("memostyle"));
    edit->ApplyStyleLookup();
    EXPECT_EQ(edit->AppliedStyleName(), QStringLiteral("memostyle"));
    // The part is looked up again because the new style brings its own. The text lives in the
    // field, which writes it into the new part.
    EXPECT_EQ(edit->FindStyleResource<TText>(QStringLiteral("text"))->Text(), QStringLiteral("kept"));
}

TEST_F(EditTest, TheKeyboardServiceIsAskedByTheAutoShowMode)
{
    auto kb = std::make_shared<TFakeKeyboard>();
    SetVirtualKeyboardService(kb);
    const struct
    {
        TVKAutoShowMode mode;
        bool serviceAutoShows;
        // Always and Never override what the service says; only DefinedBySystem follows its
        // AutoShow state, so that mode appears with both values.
        bool shows;
    } cases[] = {{TVKAutoShowMode::Always, false, true},
                 {TVKAutoShowMode::Never, true, false},
                 {TVKAutoShowMode::DefinedBySystem, true, true},
                 {TVKAutoShowMode::DefinedBySystem, false, false}};
    for (const auto& c : cases) {
        SetVKAutoShowMode(c.mode);
        kb->states = c.serviceAutoShows ? TVirtualKeyboardStates(TVirtualKeyboardState::AutoShow) : TVirtualKeyboardStates();
        kb->log.clear();
        // Gaining the focus tells the keyboard code that a field was entered, and losing it that
        // the field was left, so a shown keyboard logs one "show" and one "hide".
        edit->SetFocus();
        edit->ResetFocus();
        EXPECT_EQ(kb->log, c.shows ? (QStringList{"show", "hide"}) : QStringList()) << int(c.mode);
    }
    SetVKAutoShowMode(TVKAutoShowMode::Always);
    edit->SetFocus();
    const QRect r = kb->rect;
    const QPoint origin = form.Widget()->mapToGlobal(QPoint(0, 0));
    // The field sits at (20, 30) in the form, so its screen rectangle is that offset from the
    // form's top left corner, with its own size of 200 by 50.
    EXPECT_EQ(r, QRect(origin + QPoint(20, 30), QSize(200, 50)));
}

TEST(Memo, EnterBreaksTheLineAndTheTextWraps)
{
    TForm form;
    auto* memo = new TMemo(&form);
    memo->SetBounds(0, 0, 200, 120);
    memo->SetParent(&form);
    memo->ApplyStyleLookup();
    memo->SetFocus();
    for (QChar ch : QStringLiteral("ab")) {
        quint16 k = 0;
        form.KeyDown(k, ch, {});
    }
    // With no character attached, Enter is handled by key code. A memo inserts a line break there,
    // so the text becomes "ab\nc" and Lines splits it in two.
    quint16 enter = vk::Return;
    QChar none;
    form.KeyDown(enter, none, {});
    quint16 k = 0;
    QChar c('c');
    form.KeyDown(k, c, {});
    EXPECT_EQ(memo->Lines(), (QStringList{"ab", "c"}));
    auto* text = memo->FindStyleResource<TText>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->WordWrap());
    // The part is already in place, so the new setting must reach it at once, without another
    // style lookup.
    memo->SetWordWrap(false);
    EXPECT_FALSE(text->WordWrap());
}

TEST(Memo, TheTextPartTakesTheFontColourAndAlignmentGivenBeforeOrAfterItsStyle)
{
    TForm form;
    auto* memo = new TMemo(&form);
    memo->SetBounds(0, 0, 200, 120);
    memo->SetParent(&form);
    // These values are set before the style is applied; the memo holds them and writes them to the
    // text part once it has one.
    memo->SetFontFamily(QStringLiteral("DejaVu Serif"));
    memo->SetFontSize(31);
    memo->SetTextAlign(TTextAlign::Center, TTextAlign::Trailing);
    memo->ApplyStyleLookup();
    auto* text = memo->FindStyleResource<TText>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr);
    const TFontStyles styleStyle = text->Font().Style;
    EXPECT_EQ(text->Font().Family, QStringLiteral("DejaVu Serif"));
    EXPECT_FLOAT_EQ(text->Font().Size, 31);
    EXPECT_EQ(text->Font().Style, styleStyle) << "no style asked: the style's";
    EXPECT_EQ(text->HorzTextAlign(), TTextAlign::Center);
    EXPECT_EQ(text->VertTextAlign(), TTextAlign::Trailing);

    // With the style in place, each setter now writes to the part straight away.
    memo->SetFontStyle(TFontStyle::Bold | TFontStyle::Underline);
    memo->SetFontColor(0xFF112233);
    memo->SetFontSize(12.5f);
    // Setting the text rewrites the font settings as well, so the checks below also show that the
    // family given earlier survives.
    memo->SetText(QStringLiteral("typed"));
    EXPECT_EQ(text->Font().Style, TFontStyle::Bold | TFontStyle::Underline);
    EXPECT_EQ(text->Color(), 0xFF112233u);
    EXPECT_FLOAT_EQ(text->Font().Size, 12.5f);
    EXPECT_EQ(text->Font().Family, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(text->Text(), QStringLiteral("typed"));
    memo->SetTextAlign(TTextAlign::Trailing, TTextAlign::Leading);
    EXPECT_EQ(text->HorzTextAlign(), TTextAlign::Trailing);
    EXPECT_EQ(text->VertTextAlign(), TTextAlign::Leading);
}

} // namespace
