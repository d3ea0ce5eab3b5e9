/*
 * Dispatches API requests through one route table. handle() parses the query and finds the route
 * and its identifier. It then applies any hourly per-address limit and checks the credential, plus
 * for Live routes that the account was not deleted, before calling the route's member function.
 * Every ApiFailure or other exception becomes an error answer. bodyCapFor() reads the same table,
 * so the body limit is known before the body arrives.
 */
#include "server/src/api/api.hpp"

#include <sodium.h>

#include <array>
#include <exception>
#include <stdexcept>

#include "server/src/api/api_support.hpp"
#include "server/src/api/cloud_support.hpp"
#include "server/src/api/credential.hpp"

namespace uk::server {

namespace {

enum class Access {
    Open,        // anyone
    Credential,  // a well-formed credential; the call looks at the account itself
    Live,        // a credential of an account that was not switched off
};

constexpr std::size_t kSmallBody = 1024;
constexpr std::int64_t kHourMs = 60 * 60 * 1000;

}  // namespace

struct Route {
    std::string_view method;
    // "{}" stands for one item identifier; "{name}" for any one segment, which the call checks
    // itself (a link's name that is not one is a bad request, not an unknown address)
    std::string_view path;
    std::size_t bodyCap;
    Access access;
    // A pointer to the Api member function that serves the route, called through `this` in
    // handle().
    ApiResponse (Api::*run)(Api::Call&);
    // Requests per client address and hour, when limited.
    std::int64_t ApiSettings::*perHour = nullptr;
};

struct RouteTable {
    // find() returns the first entry whose path fits and whose method matches, so the order of
    // entries counts where patterns overlap.
    static constexpr std::array<Route, 20> kRoutes{{
        {"GET", "/healthz", kSmallBody, Access::Open, &Api::healthz},
        {"GET", "/v1/sync", kSmallBody, Access::Credential, &Api::getSync},
        {"PUT", "/v1/sync", kJournalCap, Access::Credential, &Api::putSync},
        {"DELETE", "/v1/sync", kSmallBody, Access::Credential, &Api::deleteSync},
        {"POST", "/v1/pair", 16 * 1024, Access::Live, &Api::postPair},
        {"GET", "/v1/pair", kSmallBody, Access::Open, &Api::getPair},
        {"PUT", "/v1/account", 16 * 1024, Access::Credential, &Api::putAccount},
        {"GET", "/v1/inbox", kSmallBody, Access::Live, &Api::getInbox},
        {"POST", "/v1/inbox/{}/claim", kSmallBody, Access::Live, &Api::claimInbox},
        {"DELETE", "/v1/inbox/{}", kSmallBody, Access::Live, &Api::deleteInbox},
        {"POST", "/v1/hello", 4 * 1024, Access::Open, &Api::postHello, &ApiSettings::helloPerAddressPerHour},
        {"POST", "/v1/errors", 256 * 1024, Access::Open, &Api::postErrors, &ApiSettings::errorsPerAddressPerHour},
        {"POST", "/v1/feedback", 1024 * 1024, Access::Open, &Api::postFeedback,
         &ApiSettings::feedbackPerAddressPerHour},
        {"POST", "/v1/links", kLinkCap + kFieldsSlack, Access::Live, &Api::postLink},
        {"PUT", "/v1/links/{name}", kLinkCap + kFieldsSlack, Access::Live, &Api::putLink},
        {"DELETE", "/v1/links/{name}", kSmallBody, Access::Live, &Api::deleteLink},
        {"POST", "/v1/blobs", kBlobCap + kFieldsSlack, Access::Live, &Api::postBlob},
        {"GET", "/v1/b/{name}", kSmallBody, Access::Open, &Api::getBlob},
        {"GET", "/v1/s/{name}", kSmallBody, Access::Open, &Api::getStudentLink},
        {"POST", "/v1/s/{name}", kAnswerCap + kFieldsSlack, Access::Open, &Api::postStudentAnswer},
    }};

    // An identifier is 1 to 64 characters of ASCII letters, digits, "_" and "-". "a7_B-2" fits;
    // "a.b" and "" do not.
    static bool isId(std::string_view segment) {
        if (segment.empty() || segment.size() > 64) return false;
        for (char c : segment)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
                return false;
        return true;
    }

    // Any 1 to 256 characters without "/", so "{name}" takes exactly one path segment.
    static bool isSegment(std::string_view segment) {
        return !segment.empty() && segment.size() <= 256 && segment.find('/') == std::string_view::npos;
    }

    // Whether `path` fits `pattern`; the identifier goes to `id`.
    static bool fits(std::string_view pattern, std::string_view path, std::string& id) {
        // "{name}" is looked for first, then "{}". For "/v1/inbox/{}/claim" and
        // "/v1/inbox/x7/claim", head is "/v1/inbox/", tail is "/claim" and the segment is "x7".
        // The size test keeps head and tail from overlapping.
        constexpr std::string_view kAny = "{name}";
        const bool any = pattern.find(kAny) != std::string_view::npos;
        const auto hole = any ? pattern.find(kAny) : pattern.find("{}");
        if (hole == std::string_view::npos) return pattern == path;
        const auto head = pattern.substr(0, hole);
        const auto tail = pattern.substr(hole + (any ? kAny.size() : 2));
        if (path.size() < head.size() + tail.size() || path.substr(0, head.size()) != head ||
            path.substr(path.size() - tail.size()) != tail)
            return false;
        const auto segment = path.substr(head.size(), path.size() - head.size() - tail.size());
        if (!(any ? isSegment(segment) : isId(segment))) return false;
        id = std::string(segment);
        return true;
    }

    // The route for the method and path; a path that exists with other methods gives `pathKnown`.
    static const Route* find(std::string_view method, std::string_view path, std::string& id, bool& pathKnown) {
        // id is overwritten by every fitting route, but a match returns at once, so on success id
        // belongs to the returned route.
        pathKnown = false;
        for (const auto& route : kRoutes) {
            if (!fits(route.path, path, id)) continue;
            pathKnown = true;
            if (route.method == method) return &route;
        }
        return nullptr;
    }
};

std::size_t bodyCapFor(std::string_view method, std::string_view target) {
    // The query string is dropped; an unknown path or method falls back to kSmallBody.
    const auto path = target.substr(0, target.find('?'));
    std::string id;
    bool pathKnown = false;
    const auto* route = RouteTable::find(method, path, id, pathKnown);
    return route ? route->bodyCap : kSmallBody;
}

namespace {

// Returns 32 raw random bytes, not hex, used as the pairing key when the settings give none.
std::string randomKey() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
    std::string key(32, '\0');
    randombytes_buf(key.data(), key.size());
    return key;
}

// The client's queries hold only [A-Za-z0-9=&_-] (it refuses anything else), so no decoding.
std::map<std::string, std::string, std::less<>> parseQuery(std::string_view query) {
    // "a=1&b&c=" gives a="1", b="" and c="". emplace keeps the first value of a repeated name.
    std::map<std::string, std::string, std::less<>> fields;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        fields.emplace(std::string(pair.substr(0, eq)),
                       eq == std::string_view::npos ? std::string() : std::string(pair.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return fields;
}

}  // namespace

// pairingKey_ reads the member settings_, so settings_ must be declared before pairingKey_.
Api::Api(Storage& storage, ApiSettings settings, Clock clock)
    : storage_(storage),
      settings_(std::move(settings)),
      clock_(std::move(clock)),
      pairingKey_(settings_.pairingKey.empty() ? randomKey() : settings_.pairingKey),
      addresses_(storage_) {}

ApiResponse Api::handle(const ApiRequest& request) {
    try {
        // The clock is read once, so every step of the call sees the same now.
        Call call(request, clock_());
        call.query = parseQuery(request.query);
        bool pathKnown = false;
        const auto* route = RouteTable::find(request.method, request.path, call.id, pathKnown);
        if (!route) throw pathKnown ? fails::badMethod() : fails::notFound();
        // The limit comes before any credential check. It counts hits per route pattern and client
        // address over one hour, with the limit read from the settings field the route names.
        if (route->perHour &&
            !need(storage_.countHit(std::string(route->path), request.client, call.now, kHourMs,
                                    settings_.*(route->perHour))))
            throw fails::tooManyThisHour();
        if (route->access != Access::Open) {
            // No Authorization header answers noCredential; a malformed one answers badCredential.
            if (request.authorization.empty()) throw fails::noCredential();
            const auto credential = credentialFrom(request.authorization);
            if (!credential) throw fails::badCredential();
            call.account = accountOf(*credential);
            // Only Live routes refuse deleted accounts; Credential routes get the account and
            // decide themselves.
            if (route->access == Access::Live && need(storage_.accountState(call.account)) == AccountState::Deleted)
                throw fails::cloudOff();
        }
        return (this->*(route->run))(call);
    } catch (const ApiFailure& failure) {
        return errorAnswer(failure);
    } catch (const std::exception& e) {
        // Any other exception becomes an internal failure carrying its message, so handle() always
        // returns an answer.
        return errorAnswer(fails::internal(e.what()));
    }
}

// Called by a call that may create the account, once its request passed every check. An account
// is never removed (a removal leaves its tombstone), so one seen here is there for the write.
void Api::admitNewAccount(Call& call) {
    // Existing and deleted accounts return early, so only creating a new account counts against
    // the address.
    if (need(storage_.accountState(call.account)) != AccountState::Missing) return;
    // The count key "account" is shared by every call that creates accounts, so they share one
    // hourly limit per address.
    if (!need(storage_.countHit("account", call.request.client, call.now, kHourMs,
                                settings_.accountsPerAddressPerHour)))
        throw ApiFailure{429, "too_many_accounts",
                         "с этого адреса за час включено слишком много облаков — повторите через час", ""};
}

ApiResponse Api::healthz(Call&) {
    // The answer is only reached when need() returns on the store's ping.
    need(storage_.ping());
    return answer({{"ok", true}});
}

}  // namespace uk::server
