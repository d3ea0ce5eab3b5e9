#pragma once
// What every call shares: the error answers, reading fields of a JSON body, the call's context.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "server/src/api/api.hpp"

namespace uk::server {

// Thrown by a call to answer with an error; Api::handle turns it into the answer.
struct ApiFailure {
    int status;
    std::string code;
    std::string message;  // for the user, in Russian
    std::string cause;    // for the log only
};

namespace fails {
ApiFailure noCredential();
ApiFailure badCredential();
ApiFailure cloudOff();
ApiFailure badJson();
ApiFailure badField(std::string_view name);
ApiFailure notFound();
ApiFailure badMethod();
ApiFailure tooMany();
ApiFailure tooManyThisHour();
ApiFailure unavailable(std::string cause);
ApiFailure internal(std::string cause);
}  // namespace fails

ApiResponse answer(const nlohmann::json& body, int status = 200);
nlohmann::json errorBody(const ApiFailure& failure);
ApiResponse errorAnswer(const ApiFailure& failure);

// The value of a storage call, or a 503 for the client with the cause in the log.
template <class T>
T need(Result<T> result) {
    if (!result) throw fails::unavailable(result.error().text);
    return std::move(result).value();
}
void need(const Status& status);

struct Api::Call {
    Call(const ApiRequest& request, std::int64_t now) : request(request), now(now) {}

    const ApiRequest& request;
    std::map<std::string, std::string, std::less<>> query;
    std::string id;      // the item named in the path, when the route has one
    AccountId account;   // set for calls made for an account
    std::int64_t now = 0;

    // The body as a JSON object; 400 otherwise.
    const nlohmann::json& body();
    // A string field of at most `maxBytes`; 400 when of another type or too long.
    std::string text(std::string_view name, std::size_t maxBytes, bool required = true);
    std::int64_t integer(std::string_view name, std::int64_t min, std::int64_t max);
    bool flag(std::string_view name);

private:
    std::optional<nlohmann::json> parsed_;
};

}  // namespace uk::server
