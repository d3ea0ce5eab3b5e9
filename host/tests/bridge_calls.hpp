#pragma once
// A page's call through the dispatcher, here and now: read as the transport reads it, started,
// and its work run on this thread (the window would run that work elsewhere).
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/core/bridge/bridge.hpp"

namespace uk::test {

// The message as it came: its head and the arguments' text.
inline std::optional<Reply> sendNow(Dispatcher& bridge, std::string_view head, std::string_view params) {
    Decoded decoded = decodeCall(head, std::string(params), params.size());
    if (!decoded.call) return std::move(decoded.refusal);
    Outcome outcome = bridge.start(std::move(*decoded.call));
    if (auto* job = std::get_if<Job>(&outcome)) return (*job)();
    return std::move(std::get<Reply>(outcome));
}

inline std::optional<Reply> callNow(Dispatcher& bridge, const std::string& method, const nlohmann::json& params,
                                    std::int64_t id = 1) {
    const nlohmann::json head = {{"doc", "страница"}, {"id", id}, {"method", method}};
    return sendNow(bridge, head.dump(), params.dump());
}

}  // namespace uk::test
