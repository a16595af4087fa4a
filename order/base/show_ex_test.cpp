/*
 * Checks which box, text and log lines ShowExPrepare gives for each kind of exception, and that
 * the end-of-show hook runs once. Counting wraps a real exception class to count the hook calls,
 * NetDown plays the unreachable server, and TLogCapture collects the log. The later tests cover
 * the focus hook, inner messages and the order of the branches.
 */
#include "order/base/show_ex.h"

#include "foundation/texts/exceptions.h"
#include "foundation/tools/app_tools.h"
#include "foundation/tools/testsupport/log_capture.h"

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

// Exceptions of each kind that count how often the box building called them.
struct TShownCount {
    // Held by shared pointer, so copies of one exception add to the same count.
    std::shared_ptr<int> shown = std::make_shared<int>(0);
};

template <class Base>
class Counting : public Base, public TShownCount
{
public:
    using Base::Base;
    void ProcessShowEnd() override
    {
        // The base runs first, so the class under test keeps its own behaviour and is merely
        // counted.
        Base::ProcessShowEnd();
        ++*shown;
    }
};

// The network failures of these tests.
class NetDown : public Econnection
{
public:
    using Econnection::Econnection;
};

bool isNetDown(const std::exception& e)
{
    return dynamic_cast<const NetDown*>(&e) != nullptr;
}

} // namespace

TEST(ShowEx, EachKindGetsItsBoxAndItsLogLine)
{
    const QString netText = QStringLiteral("Connection to ") + TAppTools::GetAppNameStrForUI()
                            + QStringLiteral(" server not available.\nPlease connect to internet.");
    struct Case {
        const char* what;
        std::function<void()> raise;
        TShowExBox box;
        QString text;
        bool logged;
        QString logText;
    };
    // The last three cases reach the final branch. A plain Econnection is among them because
    // isNetDown, not the connection class, decides what a network failure is.
    const Case cases[] = {
        {"silent cancel", [] { throw Counting<ECancel>(); }, TShowExBox::None, {}, false, {}},
        {"cancel with a message", [] { throw Counting<ECancel>(QStringLiteral("Copy stopped")); }, TShowExBox::Info,
         QStringLiteral("Copy stopped"), false, {}},
        {"media ejected", [] { throw EMediaEjected(QStringLiteral("KEY"), QStringLiteral("copying")); },
         TShowExBox::Info, EMediaEjected(QStringLiteral("KEY"), QString()).Message(), false, {}},
        {"network failure", [] { throw Counting<NetDown>(QStringLiteral("no route to host")); }, TShowExBox::Warning,
         netText, true, QStringLiteral("[NET]")},
        {"customer error", [] { throw Counting<EUser>(QStringLiteral("Enter your name")); }, TShowExBox::Warning,
         QStringLiteral("Enter your name"), false, {}},
        {"not supported", [] { throw EToDo(); }, TShowExBox::Warning,
         QStringLiteral("This function is not yet supported"), false, {}},
        {"refused order", [] { throw Counting<EOrder>(QStringLiteral("WebService: refused")); }, TShowExBox::Error,
         QStringLiteral("WebService: refused"), true, QStringLiteral("WebService: refused")},
        {"connection that is not a network failure", [] { throw Counting<Econnection>(QStringLiteral("bad answer")); },
         TShowExBox::Error, QStringLiteral("bad answer"), true, QStringLiteral("bad answer")},
        {"plain exception", [] { throw std::runtime_error("disk full"); }, TShowExBox::Error,
         QStringLiteral("disk full"), true, QStringLiteral("disk full")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so that one case's ERROR line cannot satisfy the next.
        TLogCapture log;
        try {
            c.raise();
        } catch (const std::exception& e) {
            const TShowExDecision d = ShowExPrepare(e, false, isNetDown);
            EXPECT_EQ(int(d.box), int(c.box));
            EXPECT_EQ(d.text, c.text);
            EXPECT_EQ(log.Count(QStringLiteral("ERROR ")) > 0, c.logged) << log.Text().toStdString();
            if (c.logged) {
                EXPECT_EQ(log.Count(c.logText), 1);
            }
            // A cast across from std::exception to the counter base. It gives null for
            // EMediaEjected, EToDo and std::runtime_error, which are thrown without Counting, and
            // the check is skipped for them.
            if (auto* counted = dynamic_cast<const TShownCount*>(&e)) {
                EXPECT_EQ(*counted->shown, 1);
            }
        }
    }
}

TEST(ShowEx, ProcessShowEndRunsOnceForEveryOwnException)
{
    // The exception is passed directly, without a throw. The {} given as net is an empty test, so
    // only the NetDown call can take the network branch.
    auto check = [](auto ex, const TNetErrorTest& net) {
        ShowExPrepare(ex, false, net);
        return *ex.shown;
    };
    EXPECT_EQ(check(Counting<ECancel>(), {}), 1);
    EXPECT_EQ(check(Counting<ECancel>(QStringLiteral("m")), {}), 1);
    EXPECT_EQ(check(Counting<NetDown>(QStringLiteral("m")), isNetDown), 1);
    EXPECT_EQ(check(Counting<EUser>(QStringLiteral("m")), {}), 1);
    EXPECT_EQ(check(Counting<EOrder>(QStringLiteral("m")), {}), 1);
    EXPECT_EQ(check(Counting<ETaskRetry>(QStringLiteral("m")), {}), 1);
}

TEST(ShowEx, ACustomerErrorFocusesItsControlWhenShown)
{
    // Controls are the GUI layer's; an address stands for one.
    int token = 0;
    TControl* field = reinterpret_cast<TControl*>(&token);
    TControl* focused = nullptr;
    EUser::SetFocusHook([&](TControl* c) { focused = c; });
    ShowExPrepare(EUser(field, QStringLiteral("Enter your e-mail address")), false, {});
    // The hook is static and its lambda refers to a local variable, so it must be removed before
    // the test returns.
    EUser::SetFocusHook({});
    EXPECT_EQ(focused, field);
}

TEST(ShowEx, InnerMessagesOnlyInDebugMode)
{
    TLogCapture log;
    // EOrder carries the inner exception as an exception_ptr; debug mode adds its message after a
    // line break.
    const EOrder ex(QStringLiteral("Order not registered"),
                    std::make_exception_ptr(std::runtime_error("timeout")));
    EXPECT_EQ(ShowExPrepare(ex, false, {}).text, QStringLiteral("Order not registered"));
    EXPECT_EQ(ShowExPrepare(ex, true, {}).text, QStringLiteral("Order not registered\r\ntimeout"));
}

// The test that says yes to everything shows the order of the branches: a cancellation is handled
// before it is asked, a customer error after.
TEST(ShowEx, ACancellationIsNeverTakenForANetworkFailure)
{
    auto everything = [](const std::exception&) { return true; };
    EXPECT_EQ(int(ShowExPrepare(ECancel(), false, everything).box), int(TShowExBox::None));
    EXPECT_EQ(int(ShowExPrepare(EUser(QStringLiteral("x")), false, everything).box), int(TShowExBox::Warning));
    // Both the network and the customer branch give a Warning, so only the text tells them apart:
    // the network wording replaces "x".
    EXPECT_EQ(ShowExPrepare(EUser(QStringLiteral("x")), false, everything).text, ShowExNetErrorText());
}
