// What the programs tell their maker: a status report now and then, error reports, messages from
// the help screen. None of it needs an account.
#include "server/src/api/api_support.hpp"

namespace uk::server {

namespace {

// Byte caps: kNameCap for device, platform and version; kErrorItems for the entries of one error
// report.
constexpr std::size_t kNameCap = 100;
constexpr std::size_t kErrorItems = 50;

}  // namespace

// device is required, while platform and version come back empty when missing or null; students
// must be an integer from 0 to 1000000, and a missing cloud reads as false.
ApiResponse Api::postHello(Call& call) {
    Hello hello;
    hello.device = call.text("device", kNameCap);
    hello.platform = call.text("platform", kNameCap, false);
    hello.version = call.text("version", kNameCap, false);
    hello.students = call.integer("students", 0, 1000000);
    hello.cloud = call.flag("cloud");
    need(storage_.recordHello(hello, call.now));
    // The notice goes back only when it is a JSON object; null or any other type gives an empty
    // object.
    if (settings_.notice.is_object()) return answer({{"notice", settings_.notice}});
    return answer(nlohmann::json::object());
}

// items must be an array of at most 50 objects, each with a string msg; one bad entry refuses the
// whole report with 400.
ApiResponse Api::postErrors(Call& call) {
    const auto device = call.text("device", kNameCap, false);
    nlohmann::json report{{"platform", call.text("platform", kNameCap, false)},
                          {"version", call.text("version", kNameCap, false)}};
    const auto items = call.body().find("items");
    if (items == call.body().end() || !items->is_array() || items->size() > kErrorItems)
        throw fails::badField("items");
    auto kept = nlohmann::json::array();
    for (const auto& item : *items) {
        if (!item.is_object()) throw fails::badField("items");
        const auto msg = item.find("msg");
        if (msg == item.end() || !msg->is_string()) throw fails::badField("items");
        const auto stack = item.find("stack");
        // Only msg and stack are kept: a missing or non-string stack becomes an empty string, and
        // any other fields of the entry are dropped.
        kept.push_back({{"msg", *msg}, {"stack", stack != item.end() && stack->is_string() ? *stack : ""}});
    }
    report["items"] = std::move(kept);
    need(storage_.addReport("errors", device, report.dump(), call.now));
    return answer(nlohmann::json::object());
}

ApiResponse Api::postFeedback(Call& call) {
    const auto device = call.text("device", kNameCap, false);
    nlohmann::json report{{"platform", call.text("platform", kNameCap, false)},
                          {"version", call.text("version", kNameCap, false)},
                          {"text", call.text("text", 64 * 1024)},
                          {"contact", call.text("contact", 1000, false)}};
    // text() accepts an empty string, so an empty message is refused here; past 64 KiB it is
    // refused by text() itself.
    if (report["text"].get_ref<const std::string&>().empty()) throw fails::badField("text");
    // diag is copied as it is, of any JSON type, limited only by the body's own size.
    if (const auto diag = call.body().find("diag"); diag != call.body().end()) report["diag"] = *diag;
    need(storage_.addReport("feedback", device, report.dump(), call.now));
    return answer(nlohmann::json::object());
}

}  // namespace uk::server
