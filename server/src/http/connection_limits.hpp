#pragma once
// What the server takes at once, so that neither many connections nor many large bodies nor bodies
// trickled in can exhaust its memory or its descriptors.
#include <chrono>
#include <cstdint>

namespace uk::server {

struct ConnectionLimits {
    // Connections at once, in all and from one client address; past them 503 `busy`. Behind a
    // proxy every connection comes from the proxy: the count per address is then the proxy's.
    std::int64_t connections = 512;
    std::int64_t connectionsPerAddress = 32;
    // Request bodies held at once, in bytes, each from the end of its header until its answer is
    // sent; a body past them is refused (503 `busy`) before any of it is read. At least the
    // largest body taken (the journal's cap).
    std::int64_t bodyBytes = std::int64_t{256} << 20;
    // The least rate at which a body must come, averaged from the end of its header once
    // `bodyGrace` has passed; a body that falls behind loses its connection.
    std::int64_t bodyBytesPerSecond = 16 * 1024;
    std::chrono::milliseconds bodyGrace = std::chrono::seconds(10);
};

}  // namespace uk::server
