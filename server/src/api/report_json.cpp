/*
 * Renders a device's last hello and a stored report as one-line JSON objects.
 */
#include "server/src/api/report_json.hpp"

#include <nlohmann/json.hpp>

namespace uk::server {

std::string deviceLine(const Hello& hello, std::int64_t seenAtMs) {
    return nlohmann::json{{"device", hello.device},   {"platform", hello.platform}, {"version", hello.version},
                          {"students", hello.students}, {"cloud", hello.cloud},       {"seenAt", seenAtMs}}
        .dump();
}

std::string reportLine(const std::string& device, std::int64_t atMs, const std::string& body) {
    nlohmann::json line{{"device", device}, {"at", atMs}};
    // Parsed without exceptions and inserted as a JSON value, so the body shows up nested rather
    // than as a quoted string.
    line["body"] = nlohmann::json::parse(body, nullptr, false);
    return line.dump();
}

}  // namespace uk::server
