#pragma once
// The JSON lines in which the stored reports are shown to their reader, the same for every store.
#include <cstdint>
#include <string>

#include "server/src/storage/storage.hpp"

namespace uk::server {

std::string deviceLine(const Hello& hello, std::int64_t seenAtMs);
// `body` is the JSON text the report was stored with.
std::string reportLine(const std::string& device, std::int64_t atMs, const std::string& body);

}  // namespace uk::server
