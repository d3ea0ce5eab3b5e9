/*
 * Runs the API on a real front inside the test process, built in order: the store, then the Api
 * reading the test's clock, then the front, whose log callback collects lines under the mutex. The
 * destructor stops the front.
 */
#include "server/tests/support/live_server.hpp"

#include <stdexcept>

namespace uk::server::test {

LiveServer::LiveServer(Backend backend, ApiSettings settings, std::string clientAddressHeader,
                       ConnectionLimits limits)
    : store_(newStore(backend, folder_, 8)) {
    // The clock is the atomic now_, so advance() moves the server's time at once for every worker
    // thread.
    api_ = std::make_unique<Api>(*store_.storage, std::move(settings), [this] { return now_.load(); });
    FrontOptions options;
    options.workers = 8;
    options.clientAddressHeader = std::move(clientAddressHeader);
    options.limits = limits;
    // Worker threads log concurrently, so each line is appended under mutex_, the same lock
    // logLines() copies under.
    auto front = Front::Start(options, *api_, [this](Level, std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
    });
    if (!front) throw std::runtime_error(front.error().text);
    front_ = std::move(front).value();
}

LiveServer::~LiveServer() { front_->stop(std::chrono::seconds(5)); }

std::vector<std::string> LiveServer::logLines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

}  // namespace uk::server::test
