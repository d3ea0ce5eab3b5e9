#pragma once
// Outbound HTTP through libcurl: one request, one answer. Blocks the calling thread; any thread
// may call it.
#include <chrono>
#include <cstddef>
#include <string>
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
};

struct FetchAnswer {
    long status = 0;
    std::string body;
    bool cut = false;  // the body went past maxBody: what is here is only its beginning
};

// Any answer, whatever its status. An error only when no answer came: the text is libcurl's.
Result<FetchAnswer> fetch(const FetchRequest& request);

}  // namespace uk
