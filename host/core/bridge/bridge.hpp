#pragma once
// The native bridge's dispatcher: one table of the functions the page may call. What is not
// bound does not exist. The shell moves the JSON text, checks the sender and delivers the reply.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "host/core/app/logger.hpp"

namespace uk {

enum class ParamType { Text, Boolean, Number, Record };

// Where a function may run. Most touch the window or the desktop and run on the window's thread;
// one whose work is only files (the journal's load and save, a material file) may run on
// another, so that a large journal never freezes the window.
enum class Runs { OnWindowThread, OnAnyThread };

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

// Arguments nested deeper than this are refused unread: copying or printing a tree recurses
// once per level, and the page's calls never go beyond a few.
constexpr std::size_t maxCallDepth = 64;
// The arguments of one call as JSON text, counted in UTF-16 code units (the page's string
// length): longer ones are refused before they are converted or read. A material file of the
// largest size the page sends (50 MiB) travels as about 70 million Base64 letters.
constexpr std::size_t maxCallChars = 100 * 1024 * 1024;
// The head of a call is a few dozen characters; a longer one did not come from the bridge script.
constexpr std::size_t maxHeadChars = 1024;

// What the page sent. The head {"doc", "id", "method"} says where the answer goes; the
// arguments come as a JSON text of their own, so that they can be refused by their size alone,
// and are read only where the function runs.
struct Call {
    std::string doc;  // the calling document
    std::int64_t id = 0;
    std::string method;
    std::string params;  // a JSON array
};

// The outcome of one call: resolve with `value`, or (not ok) reject with the text in `value`.
struct Reply {
    std::string doc;
    std::int64_t id = 0;
    bool ok = true;
    nlohmann::json value;
};

// A message is a call, or a refusal to send back (its head names the document and the id but
// not a call), or neither when nothing in it says where an answer would go.
struct Decoded {
    std::optional<Call> call;
    std::optional<Reply> refusal;
};
// `params` is the arguments' text, `paramsChars` its length as the page counted it: above
// maxCallChars the call is refused (the transport does not even convert such a text).
Decoded decodeCall(std::string_view head, std::string params, std::size_t paramsChars);

// A function's work that may run on any thread. It never throws.
using Job = std::function<Reply()>;
// The reply now, or the work that gives it.
using Outcome = std::variant<Reply, Job>;

// Lives on the window's thread: calls are started there, one at a time, in the order they arrive
// (CallQueue keeps that order while a Job runs elsewhere).
class Dispatcher {
public:
    explicit Dispatcher(Logger* log) : log_(log) {}

    // Fails for a name bound twice.
    Status bind(std::string name, std::vector<ParamType> params, Handler handler,
                Runs runs = Runs::OnWindowThread);
    // Reads the arguments and runs the function, or hands back that work when it may run on any
    // thread. A name that is not bound is refused.
    Outcome start(Call call);
    // In binding order: the page gets one global function per name.
    std::vector<std::string> names() const;

private:
    struct Function {
        std::string name;
        std::vector<ParamType> params;
        Handler handler;
        Runs runs;
    };

    Logger* log_;
    std::vector<Function> table_;
};

// The WARN line for a call from a document the app server did not serve.
std::string rejectedCallMessage(std::string_view source);

}  // namespace uk
