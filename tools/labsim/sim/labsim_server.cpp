/*
 * Runs an HTTP server on httplib that can misbehave on request. Route registers a page, Start
 * binds the port and runs the accept loop in a thread of its own, and each connection is then
 * served by a worker from a pool that grows on demand. Every routed request goes through dispatch,
 * which draws a fault, plays it or calls the page's handler, turns exceptions into a 500 and logs
 * the final status. Handlers run on several workers at once, so the request log has its own lock.
 * Stop ends any stalls before it joins the server thread.
 */
#include "tools/labsim/sim/labsim_server.h"

#include <QDebug>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <regex>
#include <system_error>

namespace {
// httplib reads route patterns as regular expressions, so a literal path needs its special
// characters escaped. /FileTransfer.aspx becomes /FileTransfer\.aspx; otherwise the dot would
// match any character.
std::string regexEscape(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// httplib's own pool has a fixed number of threads, so as many silent
// connections as threads stop the server answering anyone until they time
// out. This one starts a thread whenever a connection finds none free.
class TConnectionWorkers : public httplib::TaskQueue
{
public:
    explicit TConnectionWorkers(size_t max) : fMax(max < 1 ? 1 : max) {}

    void enqueue(std::function<void()> fn) override
    {
        std::unique_lock lock(fLock);
        // Queued jobs already have a claim on the idle workers, so a new thread is needed unless
        // more workers are idle than jobs are waiting. With 2 idle and 2 queued, a third job
        // starts a thread. At fMax, or when a start fails while other workers exist, the job just
        // waits in the queue.
        if (fIdle <= fJobs.size() && fThreads.size() < fMax && !startWorker() && fThreads.empty()) {
            // No thread could be started at all: serve the connection here.
            lock.unlock();
            // Runs on the calling thread without the lock, since a connection may last long. The
            // caller is busy until it ends.
            fn();
            return;
        }
        fJobs.push_back(std::move(fn));
        fWake.notify_one();
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(fLock);
            // Set under the lock, so a worker that has just checked its wait condition cannot miss
            // the wake-up.
            fStopping = true;
        }
        fWake.notify_all();
        // No job is queued after shutdown, so the list no longer changes.
        for (auto& t : fThreads)
            t.join();
    }

private:
    // Called with fLock held. The new thread blocks on that lock until enqueue has queued its job.
    // A failed start leaves fThreads as it was.
    bool startWorker()
    {
        try {
            fThreads.emplace_back([this] { work(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    void work()
    {
        std::unique_lock lock(fLock);
        for (;;) {
            ++fIdle;
            fWake.wait(lock, [this] { return fStopping || !fJobs.empty(); });
            --fIdle;
            // Waking with an empty queue means the pool is stopping. Jobs still queued at shutdown
            // are served before the workers leave.
            if (fJobs.empty())
                return;
            std::function<void()> job = std::move(fJobs.front());
            fJobs.pop_front();
            // The lock is free while the job runs, so other connections can be queued and served
            // meanwhile.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t fMax;
    std::mutex fLock;
    std::condition_variable fWake;
    std::deque<std::function<void()>> fJobs;
    std::vector<std::thread> fThreads;
    // Workers inside the wait, including those notified that have not yet taken their job. Guarded
    // by fLock, like the queue and the stop flag.
    size_t fIdle = 0;
    bool fStopping = false;
};
} // namespace

std::string LabSimErrorText(const std::exception& e)
{
    // The what() text of a filesystem_error may quote its paths, while the code's message holds
    // only the reason, such as "Not a directory". An empty result leaves the wording to the
    // caller.
    if (const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&e))
        return fsError->code().message();
    return {};
}

void TLabSimExchange::DrainBody() const
{
    if (!content)
        return;
    // A multipart body needs the reader's form with two callbacks, one for part headers and one
    // for data. Returning true keeps the reading going to the end.
    if (req.is_multipart_form_data())
        (*content)([](const httplib::MultipartFormData&) { return true; },
                   [](const char*, size_t) { return true; });
    else
        (*content)([](const char*, size_t) { return true; });
}

void TLabSimExchange::Answer(int status, const std::string& text)
{
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

TLabSimServer::TLabSimServer(const TLabSimLimits& limits) : fLimits(limits)
{
    // Without it a kept-alive connection waits on delayed acknowledgements.
    fServer.set_tcp_nodelay(true);
    fServer.set_keep_alive_max_count(1000);
    // Stop waits for idle kept-alive connections; clients reconnect as needed.
    fServer.set_keep_alive_timeout(1);
    fServer.set_read_timeout(fLimits.readTimeoutSec);
    fServer.set_write_timeout(30);
    const size_t workers = fLimits.maxConnections;
    fServer.new_task_queue = [workers] { return new TConnectionWorkers(workers); };
    // Setting this callback replaces httplib's own, so the defaults are applied by hand. The
    // socket is kept because Start calls listen on it again.
    fServer.set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        fListenSocket = sock;
    });
}

TLabSimServer::~TLabSimServer()
{
    Stop();
}

void TLabSimServer::Route(const std::string& method, const std::string& path, TLabSimHandler handler,
                          TLabSimOperationOf operationOf)
{
    // Held by pointer, so the address the lambdas capture stays valid when fRoutes grows.
    fRoutes.push_back(std::make_unique<RouteEntry>(
        RouteEntry{method, path, std::move(handler), std::move(operationOf)}));
    const RouteEntry* route = fRoutes.back().get();
    const std::string pattern = regexEscape(path);
    if (method == "GET") {
        fServer.Get(pattern, [this, route](const httplib::Request& req, httplib::Response& res) {
            dispatch(*route, req, res, nullptr);
        });
    } else if (method == "POST") {
        // Taking a ContentReader makes httplib leave the body unread, so the handler must read it
        // or drain it.
        fServer.Post(pattern, [this, route](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& content) {
            dispatch(*route, req, res, &content);
        });
    } else {
        throw std::invalid_argument("TLabSimServer.Route: unsupported method " + method);
    }
}

void TLabSimServer::dispatch(const RouteEntry& route, const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader* content)
{
    TLabSimExchange ex{req, res, content, route.operationOf(req), std::nullopt};
    const std::string file = req.get_param_value("file");
    ex.fault = fFaults.Take(route.path, ex.operation, file);
    if (ex.fault && ex.fault->kind == TLabSimFaultKind::Stall) {
        fFaults.Stall(ex.fault->stallMs);
        // A stall only delays: with the fault cleared, the handler then answers as usual.
        ex.fault.reset();
    }
    if (ex.fault && ex.fault->kind == TLabSimFaultKind::Answer) {
        ex.DrainBody();
        ex.Answer(ex.fault->status, ex.fault->body);
    } else {
        try {
            route.handler(ex);
        } catch (const std::exception& e) {
            // The details (paths among them) go to the simulator's log only.
            qWarning("labsim: %s %s: %s", req.method.c_str(), req.path.c_str(), e.what());
            const std::string reason = LabSimErrorText(e);
            ex.Answer(500, "labsim: " + (reason.empty() ? std::string("internal error") : reason));
        }
        // Only a body already placed in res can be cut here. A page that streams its answer plays
        // the fault itself and sets faultPlayed.
        if (ex.fault && ex.fault->kind == TLabSimFaultKind::CutOff && !ex.faultPlayed)
            CutOff(res, res.body, res.get_header_value("Content-Type"));
    }
    // httplib keeps a negative status until one is set, so a handler that only filled in content
    // would be logged with -1.
    if (res.status < 0)
        res.status = 200;
    std::lock_guard lock(fLogLock);
    fRequests.push_back({req.method, route.path, ex.operation, file, res.status});
}

void TLabSimServer::CutOff(httplib::Response& res, std::string body, const std::string& contentType)
{
    // A body of 10 bytes is announced as 10 and 5 are sent. The minimum of 2 keeps the announced
    // length above what is sent even for an empty or one-byte body.
    const size_t whole = body.size() < 2 ? 2 : body.size();
    // Shared, because httplib calls the provider after this function has returned.
    auto half = std::make_shared<std::string>(body.substr(0, body.size() / 2));
    res.body.clear();
    // Headers may repeat, so the old type is removed before the provider sets its own.
    res.headers.erase("Content-Type");
    res.set_content_provider(whole, contentType.empty() ? "text/plain" : contentType,
                             [half](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < half->size()) {
                                     sink.write(half->data() + offset, half->size() - offset);
                                     return true;
                                 }
                                 // Once the half is sent, false tells httplib to give up, which
                                 // closes the connection short of the announced length.
                                 return false;
                             });
}

int TLabSimServer::Start(const std::string& host, int port)
{
    if (fThread.joinable())
        throw std::logic_error("TLabSimServer.Start: already running");
    fFaults.Rearm();
    if (port == 0) {
        fPort = fServer.bind_to_any_port(host);
        if (fPort <= 0)
            throw std::runtime_error("labsim: cannot listen on " + host);
    } else {
        if (!fServer.bind_to_port(host, port))
            throw std::runtime_error("labsim: cannot listen on " + host + ":" + std::to_string(port));
        fPort = port;
    }
    // httplib listens with a backlog of 5: a burst of connections would leave
    // the next clients waiting on the kernel's retries for seconds.
    if (fListenSocket >= 0)
        ::listen(fListenSocket, int(std::min<size_t>(fLimits.maxConnections, SOMAXCONN)));
    // Tells the loop below that listening ended early; is_running alone would leave it spinning
    // forever.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    fThread = std::thread([this, ended] {
        fServer.listen_after_bind();
        *ended = true;
    });
    // Stop only takes effect once the accept loop runs; the socket already
    // listens, so clients may connect before this returns.
    while (!fServer.is_running() && !*ended)
        std::this_thread::yield();
    if (*ended) {
        // Joined before throwing, so a later Start is not refused as already running.
        fThread.join();
        throw std::runtime_error("labsim: the server did not start");
    }
    return fPort;
}

void TLabSimServer::Stop()
{
    if (!fThread.joinable())
        return;
    // Comes first because stopping the server joins its workers, and one held in a stall would
    // delay that.
    fFaults.Interrupt();
    fServer.stop();
    fThread.join();
}

std::vector<TLabSimRequestRecord> TLabSimServer::Requests() const
{
    // Returns a copy, so the caller can go through it while workers keep logging.
    std::lock_guard lock(fLogLock);
    return fRequests;
}

void TLabSimServer::ClearRequests()
{
    std::lock_guard lock(fLogLock);
    fRequests.clear();
}

std::string TLabSimServer::QueryAction(const httplib::Request& req)
{
    return req.get_param_value("action");
}
