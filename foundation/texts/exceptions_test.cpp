/*
 * Checks the exception classes from the outside: names, catch order by base class, default and
 * translated messages, and the focus hook that EUser calls once its message is shown. Translated
 * texts are made with TLangText::Create and compared with the message the exception captured. The
 * translation procedure and the focus hook are shared by the whole process, so the tests that set
 * them also reset them.
 */
#include "foundation/texts/exceptions.h"

#include "foundation/texts/lang_text.h"
#include "foundation/texts/translate_hook.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/log_capture.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

// Reads name and message through a std::exception reference, as a general handler would. The
// one-argument EMediaEjected uses the inherited constructor, so its message is "m" and not the
// request to reinsert a device.
TEST(Exceptions, ClassNamesFollowTheTree)
{
    // An exception_ptr keeps the thrown object's real type, so one table can hold unrelated
    // classes without slicing them.
    struct Case { std::exception_ptr ex; const char* name; };
    const Case cases[] = {
        {std::make_exception_ptr(Exception("m")), "Exception"},
        {std::make_exception_ptr(EappBase("m")), "EappBase"},
        {std::make_exception_ptr(ETaskNotReady("m")), "ETaskNotReady"},
        {std::make_exception_ptr(EMediaEjected("m")), "EMediaEjected"},
        {std::make_exception_ptr(std::runtime_error("m")), "std::runtime_error"},
    };
    for (const auto& c : cases) {
        try {
            std::rethrow_exception(c.ex);
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionClassName(e), QString::fromUtf8(c.name));
            EXPECT_EQ(ExceptionMessage(e), QStringLiteral("m"));
        }
    }
}

// Handlers that catch ETaskRetry, ECancel, ESystem or EUser rely on these base classes; moving a
// class in the tree would send it to another handler.
TEST(Exceptions, RetryAndCancelAreCaughtByTheirBases)
{
    EXPECT_THROW(throw ETaskNotReady("x"), ETaskRetry);
    EXPECT_THROW(throw EMediaEjected("x"), ECancel);
    EXPECT_THROW(throw Econnection("x"), ESystem);
    EXPECT_THROW(throw EToDo("x"), EUser);
}

TEST(Exceptions, QueueExceptionsHaveAnEmptyDefaultMessage)
{
    EXPECT_EQ(ECancel().Message(), QString());
    EXPECT_EQ(ETaskRetry().Message(), QString());
    EXPECT_EQ(ETaskNotReady().Message(), QString());
    EXPECT_EQ(ETaskRetry(QStringLiteral("High priority tasks requested")).Message(),
              QStringLiteral("High priority tasks requested"));
}

// The {APP} placeholder must already be replaced by the application name in Message(), whether the
// constructor is inherited or declared by the class itself.
TEST(Exceptions, TranslatableMessageTakesTheTextWithTheAppName)
{
    auto& t = TLangText::Create(QStringLiteral("{APP}: picture too big"));
    const QString want = TAppTools::GetAppNameStrForUI() + QStringLiteral(": picture too big");
    EXPECT_EQ(EUserImgBroken(t).Message(), want);
    EXPECT_EQ(EImgTooBig(t).Message(), want);
    EXPECT_EQ(ExceptionClassName(EImgTooBig(t)), QStringLiteral("EImgTooBig"));
    EXPECT_EQ(ExceptionClassName(ECdBurner(QStringLiteral("x"))), QStringLiteral("ECdBurner"));
    const std::exception_ptr inner = std::make_exception_ptr(std::runtime_error("io"));
    // ECancel declares no constructor of its own: text plus inner exception reaches it from
    // EappBase through the using declaration in the macro.
    const ECancel wrapped(t, inner);
    EXPECT_EQ(wrapped.Message(), want);
    // Two exception_ptr values are equal when they refer to the same exception object, so this
    // checks identity and not just an equal text.
    EXPECT_EQ(wrapped.InnerException(), inner);
    EXPECT_STREQ(wrapped.what(), want.toUtf8().constData());
}

// Covers both branches of the message choice. The label "50% off" must appear unchanged: a percent
// sign inside an argument is not read as a conversion. "?" and an empty label give the same
// unnamed wording.
TEST(Exceptions, MediaEjectedAsksForTheDeviceByNameWhenKnown)
{
    const QString app = TAppTools::GetAppNameStrForUI();
    const QString tail = QStringLiteral("\r\n") + app + QStringLiteral(" needs it to place the images you ordered in cache.");
    struct Case { QString keyLabel; QString want; };
    const Case cases[] = {
        {QStringLiteral("KINGSTON"), QStringLiteral("Please reinsert/reconnect your device named \"KINGSTON\".") + tail},
        {QStringLiteral("50% off"), QStringLiteral("Please reinsert/reconnect your device named \"50% off\".") + tail},
        {QStringLiteral("?"), QStringLiteral("Please reinsert/reconnect your usb key/smartphone/...") + tail},
        {QString(), QStringLiteral("Please reinsert/reconnect your usb key/smartphone/...") + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyLabel.toStdString());
        const EMediaEjected plain(c.keyLabel, QStringLiteral("copying IMG_0001.JPG"));
        EXPECT_EQ(plain.Message(), c.want);
        EXPECT_EQ(plain.MessageDetails(), QStringLiteral("copying IMG_0001.JPG"));
        // Details given as a TLangText are resolved too, so {APP} must be replaced there while the
        // main message stays the same as for plain details.
        auto& what = TLangText::Create(QStringLiteral("copying the pictures of {APP}"));
        const EMediaEjected translated(c.keyLabel, what);
        EXPECT_EQ(translated.Message(), c.want);
        EXPECT_EQ(translated.MessageDetails(), QStringLiteral("copying the pictures of ") + app);
    }
}

TEST(Exceptions, FixedTextsOfTheCustomerErrors)
{
    EXPECT_EQ(EToDo().Message(), QStringLiteral("This function is not yet supported"));
    // An explicit message takes the place of the fixed text, which belongs to the constructor
    // without arguments.
    EXPECT_EQ(EToDo(QStringLiteral("no replay")).Message(), QStringLiteral("no replay"));
    const QString tooBig = QStringLiteral(
        "The output resolution required by at least one of your selected print products is too high for your device");
    EXPECT_EQ(EUserImgTooBig().Message(), tooBig);
    EXPECT_EQ(EUserImgBroken().Message(), tooBig);
    EXPECT_EQ(ExceptionClassName(EUserImgBroken()), QStringLiteral("EUserImgBroken"));
    EXPECT_THROW(throw EUserImgBroken(), EUser);
    auto& t = TLangText::Create(QStringLiteral("Folder {APP} not found"));
    EXPECT_EQ(ENotFound(t).Message(), t.Text());
    EXPECT_EQ(EImgNotSupported(t).Message(), t.Text());
    EXPECT_EQ(ExceptionClassName(EImgNotSupported(t)), QStringLiteral("EImgNotSupported"));
}

// The text is captured when the exception is built: `before` keeps the English wording although
// the translation changes while it is still alive.
TEST(Exceptions, MessageIsTakenInTheLanguageActiveWhenRaised)
{
    auto& t = TLangText::Create(QStringLiteral("Choose a size"));
    const EUser before(t);
    SetTranslateProc([](const QString& s) { return s == QLatin1String("Choose a size") ? QStringLiteral("Choisissez un format") : s; });
    TLangTextBase::CollectConstTranslate();
    const EUser after(t);
    // Put back before the checks so that later tests see untranslated texts. The checks are not
    // affected, because both exceptions already hold their own message.
    SetTranslateProc(nullptr);
    TLangTextBase::CollectConstTranslate();
    EXPECT_EQ(before.Message(), QStringLiteral("Choose a size"));
    EXPECT_EQ(after.Message(), QStringLiteral("Choisissez un format"));
}

// The focus hook of the GUI layer, recording what it was asked to focus.
// Controls are the GUI layer's; here an address stands for one.
class EUserFocusTest : public ::testing::Test
{
protected:
    // The hook outlives a single test and may capture the fixture, so it is cleared before the
    // fixture is destroyed.
    void TearDown() override { EUser::SetFocusHook({}); }
    // The resulting pointer is only compared, never dereferenced; the int just supplies a unique
    // address.
    static TControl* control(int& token) { return reinterpret_cast<TControl*>(&token); }
    std::vector<TControl*> fFocused;
};

// Four exceptions are shown but two focus calls are expected: the last two have a null control, so
// ProcessShowEnd returns before it reaches the hook. EToDo inherits the behaviour unchanged.
TEST_F(EUserFocusTest, ShowingMovesTheFocusToTheNamedControl)
{
    EUser::SetFocusHook([this](TControl* c) { fFocused.push_back(c); });
    int field = 0;
    auto& t = TLangText::Create(QStringLiteral("Enter your e-mail address"));
    EUser(control(field), t).ProcessShowEnd();
    EToDo(control(field), QStringLiteral("later")).ProcessShowEnd();
    EUser(QStringLiteral("no control")).ProcessShowEnd();
    EUser(nullptr, QStringLiteral("no control either")).ProcessShowEnd();
    EXPECT_EQ(fFocused, (std::vector<TControl*>{control(field), control(field)}));
}

// The throwing hook stands for a control that can no longer take the focus. The log must hold both
// the place and the hook's message, once each, and the caller must see no exception.
TEST_F(EUserFocusTest, AFailedFocusIsLoggedAndGoesNoFurther)
{
    TLogCapture log;
    EUser::SetFocusHook([](TControl*) { throw Exception(QStringLiteral("control hidden")); });
    int field = 0;
    EXPECT_NO_THROW(EUser(control(field), QStringLiteral("x")).ProcessShowEnd());
    EXPECT_EQ(log.Count(QStringLiteral("EUser.ProcessShowEnd")), 1);
    EXPECT_EQ(log.Count(QStringLiteral("control hidden")), 1);
}
