#pragma once
// Reads the body of PUT /v1/sync: {"baseRev": N, "data": sealed journal}.
#include <cstdint>
#include <string>

namespace uk::server {

struct JournalUpload {
    std::int64_t baseRev = 0;
    std::string data;
};

// Throws ApiFailure (400) for anything else.
JournalUpload readJournalUpload(const std::string& body);

}  // namespace uk::server
