#pragma once

#include "tools/labsim/sim/labsim_faults.h"

#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// One request as the simulator saw it, for tests to check what the station sent.
struct TLabSimRequestRecord {
    std::string method;
    std::string page;
    std::string operation;
    std::string file;
    int status = 0;
};

// What a page handler gets: the request, the answer to fill, the body reader
// of a POST, and the fault this request drew that the page itself must play
// (CutOff of a streamed answer, WrongSize).
struct TLabSimExchange {
    const httplib::Request& req;
    httplib::Response& res;
    const httplib::ContentReader* content = nullptr;
    std::string operation;
    std::optional<TLabSimFault> fault;
    // Set by a page that played the fault itself.
    bool faultPlayed = false;

    // Reads and drops a body the page does not want, so the connection stays usable.
    void DrainBody() const;
    void Answer(int status, const std::string& text);
};

using TLabSimHandler = std::function<void(TLabSimExchange&)>;

// What one client can hold of the server. Every open connection gets a thread
// of its own up to maxConnections (more wait for one), so clients that open
// connections and go silent do not hold up the others; a connection silent
// for readTimeoutSec while the server reads a request is dropped.
struct TLabSimLimits {
    size_t maxConnections = 256;
    int readTimeoutSec = 10;
};

// What an answer may tell of an error: the system's reason for a file
// system error, never the paths in it; nothing for anything else.
std::string LabSimErrorText(const std::exception& e);
// The operation a request asks for: what faults and the request log match.
using TLabSimOperationOf = std::function<std::string(const httplib::Request&)>;

// The simulator's HTTP server: a registry of pages by method and path, each
// request passing through the fault injector and the request log. Listens on
// loopback in a thread of its own until stopped.
class TLabSimServer
{
public:
    explicit TLabSimServer(const TLabSimLimits& limits = {});
    ~TLabSimServer();
    TLabSimServer(const TLabSimServer&) = delete;
    TLabSimServer& operator=(const TLabSimServer&) = delete;

    // Before Start. method is "GET" or "POST".
    void Route(const std::string& method, const std::string& path, TLabSimHandler handler,
               TLabSimOperationOf operationOf = QueryAction);

    // port 0 picks a free one. Returns the port; raises std::runtime_error when
    // it cannot listen.
    int Start(const std::string& host, int port);
    void Stop();
    int Port() const { return fPort; }
    const TLabSimLimits& Limits() const { return fLimits; }

    TLabSimFaults& Faults() { return fFaults; }
    std::vector<TLabSimRequestRecord> Requests() const;
    void ClearRequests();

    // The "action" query value.
    static std::string QueryAction(const httplib::Request& req);
    // Announces body whole but sends only its first half, then drops the connection.
    static void CutOff(httplib::Response& res, std::string body, const std::string& contentType);

private:
    struct RouteEntry {
        std::string method;
        std::string path;
        TLabSimHandler handler;
        TLabSimOperationOf operationOf;
    };
    void dispatch(const RouteEntry& route, const httplib::Request& req, httplib::Response& res,
                  const httplib::ContentReader* content);

    TLabSimLimits fLimits;
    httplib::Server fServer;
    std::thread fThread;
    int fPort = 0;
    socket_t fListenSocket = -1;
    TLabSimFaults fFaults;
    mutable std::mutex fLogLock;
    std::vector<TLabSimRequestRecord> fRequests;
    std::vector<std::unique_ptr<RouteEntry>> fRoutes;
};
