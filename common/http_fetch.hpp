#pragma once
// Outbound HTTP through libcurl: one request, one answer. Blocks the calling thread; any thread
// may call it.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace uk {

struct FetchRequest {
    std::string method;                // GET, PUT, POST, DELETE
    std::string url;                   // http:// or https:// only
    std::vector<std::string> headers;  // "Name: value"
    std::string body;                  // sent when not empty
    std::size_t maxBody = 0;           // answers longer than this are cut
    std::chrono::milliseconds timeout{120000};
    // Certificates (PEM) trusted besides the system's for this call only.
    std::string extraTrust;
    // When set, the body is handed over piece by piece instead of collected (maxBody is then not
    // used) with the length the answer announced (-1 when it did not); an error stops the transfer
    // and is the result of the call.
    std::function<Status(std::string_view piece, std::int64_t announced)> onBody;
    // A transfer slower than this many bytes a second for `lowSpeedTime` fails (0: no limit).
    long lowSpeedBytes = 0;
    std::chrono::seconds lowSpeedTime{30};
    // Set from another thread, it stops the call within a second: "запрос отменён".
    const std::atomic<bool>* cancel = nullptr;
};

struct FetchAnswer {
    long status = 0;
    std::string body;
    bool cut = false;  // the body went past maxBody: what is here is only its beginning
    std::map<std::string, std::string> headers;  // of the final answer, names in lower case
};

// Any answer, whatever its status. An error only when no answer came: the text is libcurl's.
Result<FetchAnswer> fetch(const FetchRequest& request);

}  // namespace uk
