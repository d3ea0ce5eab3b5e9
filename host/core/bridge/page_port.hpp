#pragma once
// How work that finished on a background thread reaches the page: it runs a page callback
// (`__cloudDone`) with arguments passed as JSON values, through the window's queue.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace uk {

// Thread-safe: may be called from any thread, any number of times. Does nothing once the window
// is gone; a page that has reloaded since the call ignores it.
using PageCallback = std::function<void(const std::string& callback, nlohmann::json args)>;

struct PagePort {
    // On the window's thread, while a native function runs: a callback bound to the document
    // that made this call.
    virtual PageCallback callerCallback() = 0;
    virtual ~PagePort() = default;
};

}  // namespace uk
