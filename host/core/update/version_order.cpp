#include "host/core/update/version_order.hpp"

#include <charconv>
#include <cstdint>
#include <regex>

namespace uk {

namespace {

// The next part of `rest` as a number (0 when unreadable or missing); `rest` moves past its dot.
std::uint64_t nextPart(std::string_view& rest) {
    const auto dot = rest.find('.');
    const auto part = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    return ec == std::errc() && end == part.data() + part.size() ? value : 0;
}

}  // namespace

bool isNewerVersion(std::string_view candidate, std::string_view current) {
    while (!candidate.empty() || !current.empty()) {
        const auto a = nextPart(candidate), b = nextPart(current);
        if (a != b) return a > b;
    }
    return false;
}

bool isVersionText(std::string_view text) {
    static const std::regex kShape("[0-9]{1,9}(\\.[0-9]{1,9}){0,5}");
    return std::regex_match(text.begin(), text.end(), kShape);
}

}  // namespace uk
