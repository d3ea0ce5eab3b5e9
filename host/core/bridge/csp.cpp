#include "host/core/bridge/csp.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace uk {

namespace {

// The host of an "https://" address, or empty when the address does not count.
std::string_view secureHost(std::string_view address) {
    constexpr std::string_view prefix = "https://";
    if (address.substr(0, prefix.size()) != prefix) return {};
    address.remove_prefix(prefix.size());
    return address.substr(0, address.find('/'));
}

// A host with a blank, a separator or a quote would break out of its place in the policy;
// control characters cannot travel in a header at all.
bool fitsPolicy(std::string_view host) {
    return std::none_of(host.begin(), host.end(), [](unsigned char c) {
        return c == ' ' || c == ';' || c == '\'' || c == '"' || c < 0x20 || c == 0x7f;
    });
}

}  // namespace

std::string contentSecurityPolicy(const Product& product) {
    std::string policy =
        "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
        "img-src 'self' data: blob:; font-src 'self'; connect-src 'self' data:";
    std::vector<std::string_view> added;
    for (const std::string* address : {&product.server, &product.ai.server}) {
        const auto host = secureHost(*address);
        if (host.empty() || !fitsPolicy(host) || std::find(added.begin(), added.end(), host) != added.end())
            continue;
        added.push_back(host);
        policy += " wss://";
        policy += host;
    }
    // Recorded answers are played from blob: addresses of bytes read through the host.
    policy += "; object-src 'none'; frame-src 'none'; media-src blob:; base-uri 'none'; form-action 'none'";
    return policy;
}

}  // namespace uk
