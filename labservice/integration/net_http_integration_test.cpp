// TNetHttp against small pages of the simulator's server on loopback.
#include "labservice/net/net_http.h"
#include "labservice/net/net_transfer.h"
#include "tools/labsim/sim/labsim_server.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Collects a request body that the server hands over in blocks. It has to be called inside the
// route handler, while the exchange is alive.
std::string readBody(const TLabSimExchange& ex)
{
    std::string body;
    (*ex.content)([&](const char* data, size_t length) {
        // A block is added by its length, so zero bytes within it are kept. Returning true asks
        // for the next block.
        body.append(data, length);
        return true;
    });
    return body;
}

class NetHttpSim : public ::testing::Test
{
protected:
    NetHttpSim()
    {
        server.Route("GET", "/echo", [](TLabSimExchange& ex) {
            ex.Answer(200, "accept=" + ex.req.get_header_value("Accept") + ";custom="
                               + ex.req.get_header_value("X-Custom") + ";agent="
                               + ex.req.get_header_value("User-Agent"));
        });
        server.Route("GET", "/nocontent", [](TLabSimExchange& ex) { ex.res.status = 204; });
        server.Route("GET", "/missing", [](TLabSimExchange& ex) { ex.Answer(404, "no such page"); });
        server.Route("GET", "/latin1", [](TLabSimExchange& ex) {
            // The byte E9 is an accented e in ISO 8859-1 but no valid UTF-8 here, so a client that
            // ignored the declared character set would get different text.
            ex.res.set_content("\xE9t\xE9", "text/plain; charset=iso-8859-1");
        });
        server.Route("GET", "/plain", [](TLabSimExchange& ex) {
            // Here the type names no character set, and the same word is sent as UTF-8: the client
            // must fall back to that.
            ex.res.set_content("\xC3\xA9t\xC3\xA9", "text/plain");
        });
        server.Route("POST", "/echo-body", [](TLabSimExchange& ex) {
            const std::string body = readBody(ex);
            ex.Answer(200, ex.req.get_header_value("Content-Type") + "|" + body);
        });
        // Port 0 lets the system pick a free port. The routes are in place before the start, and
        // url() needs the port, so it is of use only afterwards.
        server.Start("127.0.0.1", 0);
    }

    QString url(const char* page) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server.Port()).arg(page); }

    TLabSimServer server;
    TNetHttp http;
};

TEST_F(NetHttpSim, EveryHeaderOfTheListIsSent)
{
    http.SetRequestAccept("text/x-test");
    http.RequestCustomHeadersAdd("X-Custom: 42");
    http.SetRequestUserAgent("Lumacraft test");
    http.HttpGet(url("/echo"));
    EXPECT_EQ(http.ResponseAsString(), "accept=text/x-test;custom=42;agent=Lumacraft test");
    EXPECT_EQ(http.ResponseContentType(), "text/plain; charset=utf-8");
}

TEST_F(NetHttpSim, OnlyStatus200IsAccepted)
{
    http.HttpGet(url("/echo"));
    // Kept as a copy to compare with after each refused page.
    const QString accepted = http.ResponseAsString();
    struct Case {
        const char* page;
        QString message, statusText;
    };
    // 204 is a success in HTTP terms, yet it is refused like the 404s. The page "/nowhere" has no
    // route, so there the server itself gives the 404.
    const Case cases[] = {
        {"/nocontent", "HTTP request has failed:\nError status: 204 - No Content", "No Content"},
        {"/missing", "HTTP request has failed:\nError status: 404 - Not Found", "Not Found"},
        {"/nowhere", "HTTP request has failed:\nError status: 404 - Not Found", "Not Found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        try {
            http.HttpGet(url(c.page));
            ADD_FAILURE() << "accepted";
        } catch (const ENetHttp& e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(e.HttpMsgText(), c.statusText);
            EXPECT_TRUE(TNetTransfer::isNetError(e));
        }
        // The failed answer is never kept.
        EXPECT_EQ(http.ResponseAsString(), accepted);
    }
}

TEST_F(NetHttpSim, BodyIsDecodedByTheDeclaredCharacterSet)
{
    http.HttpGet(url("/latin1"));
    EXPECT_EQ(http.ResponseAsString(), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    http.HttpGet(url("/plain"));
    EXPECT_EQ(http.ResponseAsString(), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
}

TEST_F(NetHttpSim, GetIntoAStream)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // A stream receives the bytes as they came, with no decoding into text.
    http.HttpGet(url("/plain"), &sink);
    EXPECT_EQ(sink.data(), "\xC3\xA9t\xC3\xA9");
}

TEST_F(NetHttpSim, PostedFormIsUrlEncoded)
{
    // Each entry is split at its first equals sign, so "q=a=b" becomes the name q and the value
    // a=b, sent as a%3Db. A space is sent as %20, not as a plus sign, and an empty value keeps its
    // equals sign.
    http.HttpPost(url("/echo-body"), QStringList{"name=Jos\xC3\xA9 & Co", "q=a=b", "empty="});
    EXPECT_EQ(http.ResponseAsString(),
              "application/x-www-form-urlencoded|name=Jos%C3%A9%20%26%20Co&q=a%3Db&empty=");
}

TEST_F(NetHttpSim, PostedStreamIsSentFromItsStart)
{
    QBuffer request;
    request.setData("<payload/>");
    request.open(QIODevice::ReadOnly);
    // The stream is left in the middle on purpose. The whole payload is expected, so the client
    // must go back to the start before sending.
    request.seek(5);
    http.SetRequestContentType("text/xml");
    QBuffer response;
    response.open(QIODevice::WriteOnly);
    http.HttpPost(url("/echo-body"), request, &response);
    EXPECT_EQ(response.data(), "text/xml|<payload/>");
}

TEST_F(NetHttpSim, StalledAnswerEndsWithTheTimeOut)
{
    TLabSimFault stall;
    stall.kind = TLabSimFaultKind::Stall;
    stall.page = "/echo";
    // The stall lasts 20 seconds against a limit of 1000 ms, so the call can only end in time
    // through the time-out.
    stall.stallMs = 20000;
    server.Faults().Add(stall);
    http.SetTimeouts(5000, 1000);
    try {
        http.HttpGet(url("/echo"));
        ADD_FAILURE() << "answered";
    } catch (const ENetClientError& e) {
        EXPECT_TRUE(TNetTransfer::isNetError(e));
        EXPECT_EQ(e.CurlCode(), 28); // operation timed out
    }
    // The fault is used up by the first request. The second one shows that the same client object
    // still works after a time-out.
    http.HttpGet(url("/echo"));
    EXPECT_TRUE(http.ResponseAsString().startsWith("accept="));
}

} // namespace
