/*
 * Expands the operation list into one definition per operation, each throwing ENotAvailableYet
 * with its own name, so a derived class must override whatever it really answers.
 */
#include "shell/main/main_frame_pending.h"

namespace {

template <class... T>
void ignoreArguments(T&&...)
{
}

// Being noreturn, it lets generated bodies with a return type end without a return statement.
[[noreturn]] void raiseNotAvailable(const char* operation)
{
    throw ENotAvailableYet(TMainFramePending::NotAvailableText(operation));
}

} // namespace

QString TMainFramePending::NotAvailableText(const char* operation)
{
    return QStringLiteral("TMainNavi.%1: not available yet").arg(QLatin1String(operation));
}

#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) \
    Ret TMainFramePending::Name Params                  \
    {                                                   \
        ignoreArguments Args;                           \
        raiseNotAvailable(#Name);                       \
    }
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP
