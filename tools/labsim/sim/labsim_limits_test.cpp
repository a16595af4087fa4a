// The simulator under hostile or sloppy clients: silent connections, bodies
// over the limit, broken uploads, errors that would show its folders. Real
// sockets on loopback against a simulator started by each test.
#include "labservice/contract/records.h"
#include "labservice/soap/soap_envelope.h"
#include "labservice/soap/wvx_lab_client.h"
#include "labservice/soap/wvx_lab_service.h"
#include "tools/labsim/sim/labsim_fixture.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A client socket the test drives byte by byte.
class TRawConnection
{
public:
    explicit TRawConnection(int port) : fSock(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(std::uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        fConnected = fSock >= 0 && ::connect(fSock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~TRawConnection()
    {
        if (fSock >= 0)
            ::close(fSock);
    }
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    bool Send(const std::string& text) const
    {
        return fConnected && ::send(fSock, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // Neither closed nor reset by the server, and nothing sent back.
    bool IsOpenAndQuiet() const
    {
        char c;
        const ssize_t n = ::recv(fSock, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    // Reads until the server closes; false when it has not within waitMs.
    bool ClosedByServer(int waitMs) const
    {
        char buf[4096];
        for (;;) {
            pollfd p{fSock, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                return false;
            const ssize_t n = ::recv(fSock, buf, sizeof buf, 0);
            if (n <= 0)
                return true;
        }
    }

private:
    int fSock;
    bool fConnected = false;
};

// Headers of a SOAP call that announce a body the client never sends.
std::string silentCall()
{
    return "POST /WVXLabService.svc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n"
           "SOAPAction: \"http://tempuri.org/IWVXLabService/GetVersion\"\r\nContent-Length: 1000\r\n\r\n";
}

std::string getVersionRequest()
{
    const TSoapOperation& op = WVXLabOperation(TWVXLabOp::GetVersion);
    return TSoapEnvelope::WriteRequest(WVXLabService(), op, {}).toStdString();
}

httplib::Headers soapHeaders()
{
    return {{"SOAPAction", "\"" + WVXLabService().SoapAction(WVXLabOperation(TWVXLabOp::GetVersion)).toStdString()
                               + "\""}};
}

// The version the simulator answers through client, or the status it refused with.
std::string callGetVersion(httplib::Client& client, const std::string& body)
{
    auto res = client.Post("/WVXLabService.svc", soapHeaders(), body, "text/xml; charset=utf-8");
    if (!res)
        return "no answer";
    if (res->status != 200)
        return "status " + std::to_string(res->status);
    TSoapValue v = TSoapEnvelope::ReadResponse(WVXLabService(), WVXLabOperation(TWVXLabOp::GetVersion),
                                                     QByteArray::fromStdString(res->body));
    return SoapResultAs<QString>(std::move(v)).toStdString();
}

} // namespace

TEST(LabSimLimits, SilentConnectionsDoNotHoldUpACall)
{
    TLabSimFixture sim;
    // Well past httplib's own pool, which is as many threads as the machine has cores.
    constexpr int kSilent = 100;
    std::vector<std::unique_ptr<TRawConnection>> silent;
    for (int i = 0; i < kSilent; ++i) {
        silent.push_back(std::make_unique<TRawConnection>(sim.Port()));
        ASSERT_TRUE(silent.back()->Send(silentCall())) << i;
    }
    httplib::Client client("127.0.0.1", sim.Port());
    client.set_read_timeout(60);
    EXPECT_EQ(callGetVersion(client, getVersionRequest()), sim.Shop().GetVersion().toStdString());
    // Answered while every silent connection is still waited for: the call did
    // not wait for the server to give up on them.
    for (int i = 0; i < kSilent; ++i)
        EXPECT_TRUE(silent[i]->IsOpenAndQuiet()) << i;
}

TEST(LabSimLimits, ASilentConnectionIsDroppedAfterTheReadTimeout)
{
    TLabSimFixture sim(TLabSimLimits{8, 1});
    TRawConnection silent(sim.Port());
    ASSERT_TRUE(silent.Send(silentCall()));
    EXPECT_TRUE(silent.ClosedByServer(30000));
    // The connection's thread is free again: a later call gets through.
    httplib::Client client("127.0.0.1", sim.Port());
    EXPECT_EQ(callGetVersion(client, getVersionRequest()), sim.Shop().GetVersion().toStdString());
}

TEST(LabSimLimits, ASoapBodyOverTheLimitIsRefusedAndTheConnectionGoesOn)
{
    constexpr size_t kLimit = 64 * 1024;
    TLabSimFixture sim(TLabSimLimits{}, kLimit);
    const std::string request = getVersionRequest();
    const std::string version = sim.Shop().GetVersion().toStdString();
    httplib::Client client("127.0.0.1", sim.Port());
    client.set_keep_alive(true);

    // Trailing blanks are allowed after the envelope, so the padded request is whole.
    EXPECT_EQ(callGetVersion(client, request + std::string(kLimit - request.size(), ' ')), version);

    auto res = client.Post("/WVXLabService.svc", soapHeaders(), request + std::string(kLimit - request.size() + 1, ' '),
                           "text/xml; charset=utf-8");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    const auto fault = TSoapEnvelope::ReadFault(QByteArray::fromStdString(res->body));
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->FaultCode(), QStringLiteral("s:Client"));
    EXPECT_EQ(fault->FaultString(), QStringLiteral("The message is larger than the service accepts (65536 bytes)"));

    // Without a length announced (chunked), many times the limit.
    size_t sent = 0;
    res = client.Post(
        "/WVXLabService.svc", soapHeaders(),
        [&](size_t, httplib::DataSink& sink) {
            const std::string piece(16 * 1024, ' ');
            if (sent == 0)
                sink.write(request.data(), request.size());
            if (sent < 20 * kLimit) {
                sink.write(piece.data(), piece.size());
                sent += piece.size();
            } else {
                sink.done();
            }
            return true;
        },
        "text/xml; charset=utf-8");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);

    // The same client goes on with an ordinary call.
    EXPECT_EQ(callGetVersion(client, request), version);
}

TEST(LabSimLimits, AMalformedUploadIsABadRequestAndLeavesNothing)
{
    struct Case
    {
        const char* name;
        std::string contentType;
        std::string body;
    };
    const std::string part = "--xyz\r\nContent-Disposition: form-data; name=\"uploadedfile\"; filename=\"a.jpg\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\nsome bytes";
    const Case cases[] = {
        {"no boundary", "multipart/form-data", part + "\r\n--xyz--\r\n"},
        {"no part of that boundary", "multipart/form-data; boundary=xyz", "nothing of the kind\r\n"},
        {"the part cut short", "multipart/form-data; boundary=xyz", part},
        {"a part without headers' end", "multipart/form-data; boundary=xyz",
         "--xyz\r\nContent-Disposition: form-data; name=\"uploadedfile\"\r\n--xyz--\r\n"},
    };
    TLabSimFixture sim;
    fs::create_directories(sim.Root() / "in");
    const std::string credential = TLabSimFileTransferPage::Credential(
        TLabSimFixture::kLogin, TLabSimFixture::kPassword, std::string(TLabSimFileTransferPage::kDefaultSalt));
    httplib::Client client("127.0.0.1", sim.Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = client.Post("/FileTransfer.aspx?dir=in&file=a.jpg&action=PUT&logincred=" + credential, c.body,
                               c.contentType);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << res->body;
        EXPECT_TRUE(fs::is_empty(sim.Root() / "in"));
    }
}

TEST(LabSimLimits, ErrorAnswersNameNoServerPath)
{
    TLabSimFixture sim;
    const std::string credential = TLabSimFileTransferPage::Credential(
        TLabSimFixture::kLogin, TLabSimFixture::kPassword, std::string(TLabSimFileTransferPage::kDefaultSalt));

    // A folder asked for below a file: the file system refuses.
    {
        std::ofstream(sim.Root() / "blocked") << "x";
        httplib::Client client("127.0.0.1", sim.Port());
        auto res = client.Get("/FileTransfer.aspx?file=blocked/sub&action=MKDIR&logincred=" + credential);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 500);
        EXPECT_EQ(res->body, "labsim: Not a directory");
    }

    // A shop file that cannot be written.
    {
        ASSERT_TRUE(QFile::remove(sim.ShopPath(QStringLiteral("addresses.xml"))));
        ASSERT_TRUE(QDir().mkdir(sim.ShopPath(QStringLiteral("addresses.xml"))));
        TWVXLabServiceProxy proxy;
        proxy.SetUrl(sim.ServiceUrl());
        proxy.SetTimeouts(5000, 5000);
        auto asker = WVXLabAsker(QString::fromLatin1(TLabSimFixture::kKioskLogin),
                                 QString::fromLatin1(TLabSimFixture::kKioskPassword), QStringLiteral("4.2.0.17"));
        Adresse2 address;
        address.SetIdentite(QStringLiteral("Doe"));
        try {
            proxy.AddAddress(asker.get(), &address);
            ADD_FAILURE() << "stored";
        } catch (const ESoapFault& f) {
            EXPECT_EQ(f.FaultCode(), QStringLiteral("s:Server"));
            EXPECT_EQ(f.FaultString(), QStringLiteral("Internal error"));
        }
    }
}
