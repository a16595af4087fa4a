#include "labservice/net/net_http.h"

#include <gtest/gtest.h>

namespace {

THttpHeaders headersOf(const TNetHttp& http)
{
    return http.RequestCustomHeaders();
}

TEST(NetHttpHeaders, PropertiesKeepOneHeaderEach)
{
    TNetHttp http;
    http.SetRequestAccept("text/plain");
    http.SetRequestAccept("application/json");
    http.SetRequestContentType("text/xml");
    EXPECT_EQ(headersOf(http),
              (THttpHeaders{{"Accept", "application/json"}, {"Content-Type", "text/xml"}}));
    EXPECT_EQ(http.RequestAccept(), "application/json");
}

TEST(NetHttpHeaders, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    TNetHttp http;
    http.SetRequestAccept("y");
    http.SetCustomHeaderValue("accept", "x");
    http.SetCustomHeaderValue("X-Shop", "1");
    EXPECT_EQ(headersOf(http), (THttpHeaders{{"Accept", "x"}, {"X-Shop", "1"}}));
    EXPECT_EQ(http.GetCustomHeaderValue("ACCEPT"), "x");
    EXPECT_EQ(http.GetCustomHeaderValue("x-missing"), "");
}

TEST(NetHttpHeaders, HeaderLines)
{
    struct Case {
        QString line, name, value;
    };
    const Case cases[] = {
        {"X-Test:   value", "X-Test", "value"},
        {"X-Test:\t\x01value with: colon ", "X-Test", "value with: colon "},
        {"Empty:", "Empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TNetHttp http;
        http.RequestCustomHeadersAdd(c.line);
        EXPECT_EQ(headersOf(http), (THttpHeaders{{c.name, c.value}}));
    }
}

TEST(NetHttpHeaders, LinesWithoutANameAreRefusedAndChangeNothing)
{
    for (const QString line : {":value", "no colon at all", ""}) {
        SCOPED_TRACE(line.toStdString());
        TNetHttp http;
        http.SetCustomHeaderValue("Keep", "1");
        try {
            http.RequestCustomHeadersAdd(line);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "TNetHttp.RequestCustomHeadersAdd: invalid header");
        }
        EXPECT_EQ(headersOf(http), (THttpHeaders{{"Keep", "1"}}));
    }
}

TEST(NetHttpResponse, NothingToReadBeforeAnAcceptedAnswer)
{
    TNetHttp http;
    http.SetCustomHeaderValue("A", "1");
    http.RequestClear();
    EXPECT_TRUE(headersOf(http).isEmpty());
    for (const auto& [read, message] :
         {std::pair<std::function<void()>, QString>{[&] { http.ResponseAsString(); },
                                                     "TNetHttp.ResponseAsString: no previous valid response"},
          {[&] { http.ResponseContentType(); }, "TNetHttp.ResponseContentType: no previous valid response"}}) {
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

} // namespace
