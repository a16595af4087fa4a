#include "foundation/texts/exceptions.h"

#include "foundation/texts/lang_text.h"
#include "foundation/tools/app_tools.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Exceptions, ClassNamesFollowTheTree)
{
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

TEST(Exceptions, TranslatableMessageTakesTheTextWithTheAppName)
{
    auto& t = TLangText::Create(QStringLiteral("{APP}: picture too big"));
    const QString want = TAppTools::GetAppNameStrForUI() + QStringLiteral(": picture too big");
    EXPECT_EQ(EUserImgBroken(t).Message(), want);
    EXPECT_EQ(EImgTooBig(t).Message(), want);
    EXPECT_EQ(ExceptionClassName(EImgTooBig(t)), QStringLiteral("EImgTooBig"));
    EXPECT_EQ(ExceptionClassName(ECdBurner(QStringLiteral("x"))), QStringLiteral("ECdBurner"));
    const std::exception_ptr inner = std::make_exception_ptr(std::runtime_error("io"));
    const ECancel wrapped(t, inner);
    EXPECT_EQ(wrapped.Message(), want);
    EXPECT_EQ(wrapped.InnerException(), inner);
    EXPECT_STREQ(wrapped.what(), want.toUtf8().constData());
}
