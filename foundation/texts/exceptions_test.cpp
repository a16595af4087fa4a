#include "foundation/texts/exceptions.h"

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
