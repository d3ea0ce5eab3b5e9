/*
 * Connects the shared HTTP server to the API. Start builds http::Options from FrontOptions and
 * gives the server two callbacks: one for the refusals the HTTP layer makes itself, and one for
 * each complete request. onRequest answers /s/ paths at once on the HTTP thread and posts every
 * other request to the worker pool. There serve turns it into an ApiRequest, runs Api::handle,
 * logs one access line and sends JSON. mutex_ guards running_ and draining_. stop sets draining_,
 * waits up to its grace for running_ to reach zero, then stops the server and joins the workers.
 */
#include "server/src/http/http_front.hpp"

#include <boost/asio/post.hpp>

#include "server/src/api/api_support.hpp"

namespace uk::server {

namespace bh = boost::beast::http;

namespace {

// Silence between two reads or writes; a large journal on a slow line keeps moving and is not cut.
constexpr std::chrono::seconds kIdleTime{30};
// From a request's first byte to the end of its header, which is at most 16 KiB.
constexpr std::chrono::seconds kHeaderTime{20};

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

// The address the proxy put last into `header`; empty when there is none.
std::string proxiedAddress(const http::Request& request, const std::string& header) {
    // An empty header name means no proxy is configured. The empty result makes serve fall back to
    // the connection's address.
    if (header.empty()) return {};
    const auto found = request.find(header);
    if (found == request.end()) return {};
    auto value = view(found->value());
    if (const auto comma = value.rfind(','); comma != std::string_view::npos) value.remove_prefix(comma + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    return std::string(value);
}

// Maps the statuses the HTTP layer refuses with onto the API's own error shape. Any other status
// becomes an internal failure that names its number.
ApiFailure refusalFailure(bh::status status) {
    switch (status) {
    case bh::status::payload_too_large:
        return {413, "too_large", "запрос слишком большой для сервера журнала", ""};
    case bh::status::request_header_fields_too_large:
        return {431, "header_too_large", "заголовки запроса слишком большие для сервера журнала", ""};
    case bh::status::bad_request:
        return {400, "bad_request", "сервер журнала не разобрал запрос", ""};
    case bh::status::service_unavailable:
        return {503, "busy", "сервер журнала сейчас занят — повторите через минуту", ""};
    default:
        return fails::internal("HTTP layer refused the request with " + std::to_string(static_cast<int>(status)));
    }
}

// Version 11 is HTTP/1.1. no-store keeps every JSON answer out of caches.
http::Response jsonResponse(int status, std::string body) {
    http::Response res(static_cast<bh::status>(status), 11);
    res.set(bh::field::content_type, "application/json; charset=utf-8");
    res.set(bh::field::cache_control, "no-store");
    res.body() = std::move(body);
    return res;
}

}  // namespace

Front::Front(Api& api, LogSink log, FrontOptions options, unsigned workers)
    : api_(api),
      log_(std::move(log)),
      options_(std::move(options)),
      studentSite_(options_.studentPages),
      workers_(workers) {}

Result<std::unique_ptr<Front>> Front::Start(const FrontOptions& options, Api& api, LogSink log) {
    // std::max turns a configured zero into one worker; the same holds for the HTTP threads below.
    std::unique_ptr<Front> front(new Front(api, std::move(log), options, std::max(1u, options.workers)));
    http::Options http;
    http.address = options.address;
    http.port = options.port;
    http.threads = std::max(1u, options.httpThreads);
    http.idleTimeout = kIdleTime;
    http.headerTimeout = kHeaderTime;
    const auto& limits = options.limits;
    http.maxConnections = static_cast<std::size_t>(limits.connections);
    // With a client-address header set, every connection comes from the proxy. A per-address cap
    // would then throttle all clients together, so it is left unset.
    if (options.clientAddressHeader.empty())
        http.maxConnectionsPerAddress = static_cast<std::size_t>(limits.connectionsPerAddress);
    http.bodyBudget = static_cast<std::size_t>(limits.bodyBytes);
    http.minBodyRate = static_cast<std::size_t>(limits.bodyBytesPerSecond);
    http.bodyGrace = limits.bodyGrace;
    // The body cap is chosen from the method and path alone, before any of the body is read.
    http.bodyLimitFor = [](const http::RequestHeader& header) {
        return bodyCapFor(view(header.method_string()), view(header.target()));
    };
    // A raw pointer is enough here: the destructor calls stop, which stops and releases server_
    // before Front goes away, so no callback outlives it.
    auto* self = front.get();
    http.refusal = [self](const http::Refusal& refusal) { return self->onRefusal(refusal); };
    auto server = http::Server::Start(std::move(http), [self](http::Request request, http::Reply reply) {
        self->onRequest(std::move(request), std::move(reply));
    });
    // On failure front is destroyed. Its destructor's stop returns at once because server_ is
    // still empty.
    if (!server) return server.error();
    front->server_ = std::move(server).value();
    return front;
}

Front::~Front() { stop(std::chrono::milliseconds(0)); }

void Front::onRequest(http::Request request, http::Reply reply) {
    const auto start = std::chrono::steady_clock::now();
    // The student site never touches draining_ or running_, so /s/ pages are still answered while
    // the server stops.
    if (StudentSite::owns(view(request.target()))) return serveStudentSite(request, reply, start);
    {
        std::lock_guard lock(mutex_);
        if (!draining_) {
            // The call is counted under the same lock that checked draining_. stop therefore
            // cannot see zero running calls while one is about to be posted.
            ++running_;
            boost::asio::post(workers_, [this, request = std::move(request), reply, start]() mutable {
                serve(request, reply, start);
                std::lock_guard done(mutex_);
                // The last call to finish wakes the wait in stop.
                if (--running_ == 0) idle_.notify_all();
            });
            return;
        }
    }
    const auto refusal = errorAnswer({503, "stopping", "сервер журнала перезапускается — повторите через минуту", ""});
    reply.send(jsonResponse(refusal.status, refusal.body));
}

http::Response Front::onRefusal(const http::Refusal& refusal) {
    const auto response = errorAnswer(refusalFailure(refusal.status));
    // The header may be unknown (too large or malformed): the line then names neither method nor path.
    std::string_view method = "-", path = "-";
    if (refusal.header) {
        method = view(refusal.header->method_string());
        const auto target = view(refusal.header->target());
        // The query is cut off so that it never reaches the log.
        path = target.substr(0, target.find('?'));
    }
    // The time counts from when the HTTP layer began reading the request, not from when the
    // refusal was made.
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - refusal.started;
    // Zero bytes in, because a refused request's body is never read.
    log_(response.status >= 500 ? Level::Error : Level::Info,
         accessLine(method, path, response.status, 0, response.body.size(), took.count(), response.cause));
    return jsonResponse(response.status, response.body);
}

void Front::serve(http::Request& request, http::Reply& reply, std::chrono::steady_clock::time_point start) {
    const auto target = view(request.target());
    const auto question = target.find('?');
    ApiRequest call;
    call.method = std::string(view(request.method_string()));
    call.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) call.query = std::string(target.substr(question + 1));
    if (const auto auth = request.find(bh::field::authorization); auth != request.end())
        call.authorization = std::string(view(auth->value()));
    // The body is moved, not copied. call.body.size() still gives the bytes-in count for the log
    // line.
    call.body = std::move(request.body());
    call.client = proxiedAddress(request, options_.clientAddressHeader);
    // Used when no header is configured, or when the request lacks it or it holds only spaces
    // after its last comma.
    if (call.client.empty()) call.client = reply.remote();

    auto response = api_.handle(call);
    // Logged before the answer leaves, so whoever got the answer finds the line.
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    log_(response.status >= 500 ? Level::Error : Level::Info,
         accessLine(call.method, call.path, response.status, call.body.size(), response.body.size(), took.count(),
                    response.cause));
    reply.send(jsonResponse(response.status, std::move(response.body)));
}

void Front::serveStudentSite(const http::Request& request, http::Reply& reply,
                             std::chrono::steady_clock::time_point start) {
    auto response = studentSite_.answer(request);
    const auto target = view(request.target());
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    log_(Level::Info, accessLine(view(request.method_string()), target.substr(0, target.find('?')),
                                 response.result_int(), request.body().size(), response.body().size(), took.count()));
    reply.send(std::move(response));
}

void Front::stop(std::chrono::milliseconds grace) {
    {
        std::unique_lock lock(mutex_);
        // server_ is empty after a first stop or a failed Start. A second call, such as the
        // destructor's, then does nothing.
        if (!server_) return;
        draining_ = true;
        // Returns after the grace even if calls are still running. workers_.join() below still
        // waits for every posted call to return.
        idle_.wait_for(lock, grace, [&] { return running_ == 0; });
    }
    server_->stop();
    workers_.join();
    server_.reset();
}

}  // namespace uk::server
