#pragma once
// Puts the API on the shared HTTP server: reads a request, runs its call on a pool of workers (the
// calls wait on the database, the HTTP threads must not), answers JSON and logs one line.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/thread_pool.hpp>

#include "common/embedded.hpp"
#include "common/http_server.hpp"
#include "common/result.hpp"
#include "server/src/api/api.hpp"
#include "server/src/http/connection_limits.hpp"
#include "server/src/http/log.hpp"
#include "server/src/http/student_site.hpp"

namespace uk::server {

struct FrontOptions {
    std::string address = "127.0.0.1";
    std::uint16_t port = 0;
    unsigned httpThreads = 2;
    unsigned workers = 8;
    // Behind a proxy every connection comes from the proxy: the client's address is then read from
    // this header (the last address in it, the one the proxy added). Empty, or a request without
    // it: the address of the connection.
    std::string clientAddressHeader;
    ConnectionLimits limits;
    // The students' page, served under /s/.
    EmbeddedTree studentPages;
};

class Front {
public:
    static Result<std::unique_ptr<Front>> Start(const FrontOptions& options, Api& api, LogSink log);
    ~Front();
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;

    std::uint16_t port() const { return server_->port(); }

    // Answers 503 to new requests, lets the running ones finish (for at most `grace`) and closes.
    void stop(std::chrono::milliseconds grace);

private:
    Front(Api& api, LogSink log, FrontOptions options, unsigned workers);
    void onRequest(http::Request request, http::Reply reply);
    // The HTTP layer's own 400, 413, 431 and 503: shaped like every other error and logged.
    http::Response onRefusal(const http::Refusal& refusal);
    void serve(http::Request& request, http::Reply& reply, std::chrono::steady_clock::time_point start);
    // Built into the program: answered on the HTTP thread, no worker needed.
    void serveStudentSite(const http::Request& request, http::Reply& reply,
                          std::chrono::steady_clock::time_point start);

    Api& api_;
    const LogSink log_;
    const FrontOptions options_;
    const StudentSite studentSite_;
    boost::asio::thread_pool workers_;
    std::unique_ptr<http::Server> server_;

    std::mutex mutex_;
    std::condition_variable idle_;
    unsigned running_ = 0;
    bool draining_ = false;
};

}  // namespace uk::server
