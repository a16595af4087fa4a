// Which operations of the main frame the window answers itself: read from the
// class where the name, as the window sees it, is declared. An operation the
// window leaves to TMainFramePending raises "not available yet".
#include "shell/main/main_navi.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// F is the operation's signature; C the class that declares the member the
// window's scope finds under that name.
template <class F, class C>
constexpr bool declaredByWindow(F C::*)
{
    return std::is_same_v<C, TMainNavi>;
}

struct TOperationRow
{
    const char* name;
    const char* parameters;
    bool answeredByWindow;
};

const std::vector<TOperationRow>& operationTable()
{
    static const std::vector<TOperationRow> rows = {
#define LC_MAIN_FRAME_OP(Mode, Ret, Name, Params, Args) {#Name, #Params, declaredByWindow<Ret Params>(&TMainNavi::Name)},
#include "order/main_frame_ops.def"
#undef LC_MAIN_FRAME_OP
    };
    return rows;
}

// Reviewed: the operations whose class has not been built, each with that class.
const std::map<std::string, const char*>& waitingForTheirClass()
{
    static const std::map<std::string, const char*> list = {
    };
    return list;
}

TEST(MainFrameOperations, TheWindowAnswersEveryOperationExceptThoseWaitingForTheirClass)
{
    const auto& waiting = waitingForTheirClass();
    ASSERT_FALSE(operationTable().empty());
    for (const TOperationRow& row : operationTable()) {
        const auto found = waiting.find(row.name);
        if (found == waiting.end())
            EXPECT_TRUE(row.answeredByWindow) << row.name << row.parameters << " is left to TMainFramePending";
        else
            EXPECT_FALSE(row.answeredByWindow) << row.name << " is answered now: take it off the list (it waited for "
                                               << found->second << ")";
    }
    // Every entry of the list names an operation of the table.
    for (const auto& [name, waitsFor] : waiting) {
        bool inTable = false;
        for (const TOperationRow& row : operationTable())
            inTable = inTable || name == row.name;
        EXPECT_TRUE(inTable) << name << " (waiting for " << waitsFor << ") is no operation of the main frame";
    }
}

} // namespace
