#pragma once
// The app server: serves the embedded page to the window over HTTP on 127.0.0.1.
// It answers only GET and HEAD, only for the host names "127.0.0.1" and "localhost", and every
// answer carries the Content-Security-Policy and four more protective headers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/embedded.hpp"
#include "common/result.hpp"

namespace uk {

namespace http {
class Server;
}

class AppServer {
public:
    // Binds 127.0.0.1:preferredPort; 0 takes a free port. If the preferred port is taken, a free
    // one is taken instead and warn() gets a line saying so. The files are served read-only from
    // any of the server's threads.
    static Result<std::unique_ptr<AppServer>> Start(EmbeddedTree files, std::string csp, uint16_t preferredPort,
                                                    std::function<void(const std::string&)> warn);

    ~AppServer();  // stop()

    uint16_t port() const;
    std::string baseAddress() const;  // "http://127.0.0.1:<port>/"
    void stop();

private:
    explicit AppServer(std::unique_ptr<http::Server> server);
    std::unique_ptr<http::Server> server_;
};

// The port is remembered in the data folder so the page keeps its origin: browser storage is
// keyed by it, port included. Start with rememberedPort() and remember the port only when none
// was remembered: after a fallback the next start goes back to the port whose origin holds the
// page's storage.
uint16_t rememberedPort(const std::filesystem::path& dataDir);  // 0 when none or damaged
Status rememberPort(const std::filesystem::path& dataDir, uint16_t port);

}  // namespace uk
