/*
 * Rewrites the log's view of a path: after one of the named prefixes, the first segment becomes
 * "#" plus 8 characters of its hash.
 */
#include "server/src/http/log_path.hpp"

#include "common/hash.hpp"

namespace uk::server {

namespace {

constexpr std::string_view kNamed[] = {"/s/", "/v1/s/", "/v1/b/", "/v1/links/"};

}  // namespace

std::string pathForLog(std::string_view path) {
    for (const auto prefix : kNamed) {
        if (path.substr(0, prefix.size()) != prefix) continue;
        const auto rest = path.substr(prefix.size());
        const auto name = rest.substr(0, rest.find('/'));
        // A matching prefix whose segment is empty or has a dot ends the search and leaves the
        // path as it is. Otherwise "/v1/links/abc/x" becomes "/v1/links/#" plus 8 digits plus
        // "/x".
        if (name.empty() || name.find('.') != std::string_view::npos) break;
        return std::string(prefix) + "#" + hashOf(name).substr(0, 8) + std::string(rest.substr(name.size()));
    }
    return std::string(path);
}

}  // namespace uk::server
