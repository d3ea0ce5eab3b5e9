#pragma once
// The native bridge's dispatcher: one table of the functions the page may call. What is not
// bound does not exist. The shell moves the JSON text, checks the sender and delivers the reply.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "host/core/app/logger.hpp"

namespace uk {

enum class ParamType { Text, Boolean, Number, Record };

// Arguments, each already checked against its declared type.
using Args = std::vector<nlohmann::json>;
// A null value resolves the page's promise with null.
using Handler = std::function<Result<nlohmann::json>(const Args&)>;

// The i-th argument of a function declared Text.
inline const std::string& textArg(const Args& args, std::size_t i) { return args.at(i).get_ref<const std::string&>(); }

// A function with nothing to return: null on success, else the error.
inline Result<nlohmann::json> orNull(const Status& status) {
    if (status) return *status;
    return nlohmann::json(nullptr);
}

// Messages nested deeper than this are refused unread: copying or printing a tree recurses once
// per level, and the page's calls never go beyond a few.
constexpr std::size_t maxCallDepth = 64;

// The outcome of one call: resolve with `value`, or (not ok) reject with the text in `value`.
struct Reply {
    std::int64_t id = 0;
    bool ok = true;
    nlohmann::json value;
};

// Runs on the window's thread only: calls run one at a time, in the order they arrive.
class Dispatcher {
public:
    explicit Dispatcher(Logger* log) : log_(log) {}

    // Fails for a name bound twice.
    Status bind(std::string name, std::vector<ParamType> params, Handler handler);
    // A message that is not a bound call gives nothing: the page's promise stays pending.
    std::optional<Reply> dispatch(std::string_view messageJson);
    // In binding order: the page gets one global function per name.
    std::vector<std::string> names() const;

private:
    struct Function {
        std::string name;
        std::vector<ParamType> params;
        Handler handler;
    };
    Reply call(const Function& f, std::int64_t id, nlohmann::json::array_t&& params);

    Logger* log_;
    std::vector<Function> table_;
};

// The WARN line for a call from a document the app server did not serve.
std::string rejectedCallMessage(std::string_view source);

}  // namespace uk
