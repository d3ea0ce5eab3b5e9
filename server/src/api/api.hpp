#pragma once
// The journal server's calls as plain functions of a request: no sockets here, so every rule can
// be tested directly and the HTTP front stays thin.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/src/clock.hpp"
#include "server/src/api/address_key.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server {

struct ApiRequest {
    std::string method;
    std::string path;           // without the query
    std::string query;          // the text after "?"; it may hold a pairing hash, so it is never logged
    std::string authorization;  // the header's value, empty when there is none
    std::string body;
    std::string client;  // the client's address, for rate limits
};

struct ApiResponse {
    int status = 200;
    std::string body;   // JSON text
    std::string cause;  // why a 5xx happened, for the log only
};

struct ApiSettings {
    std::int64_t inboxLeaseMs = 5 * 60 * 1000;
    // The students' side: what an account keeps in links and files, what its inbox takes from
    // students' pages, and how many answers a link and an address may send in an hour.
    CloudCaps cloud;
    InboxCaps studentInbox;
    std::int64_t answersPerLinkPerHour = 30;
    std::int64_t answersPerAddressPerHour = 60;
    nlohmann::json notice;  // null: no notice; else `id`, `text`, optional `link` and `btn`
    std::size_t pairingCapacity = 100000;
    std::size_t pairingTriesPerWindow = 30;  // per client address, counted in the store
    std::int64_t pairingWindowMs = 10 * 60 * 1000;
    // The key under which pairing entries are named in the store (ServerKey::derive): the same in
    // every process over one store. Empty: a random key of this process alone.
    std::string pairingKey;
    // Per client address and hour, counted in the store: new accounts (a first write, or the
    // removal of one never seen), and the reports that need no account.
    std::int64_t accountsPerAddressPerHour = 20;
    std::int64_t helloPerAddressPerHour = 60;
    std::int64_t errorsPerAddressPerHour = 60;
    std::int64_t feedbackPerAddressPerHour = 10;
};

// How long a pairing package waits for the other device.
constexpr std::int64_t kPairingLifetimeMs = 15 * 60 * 1000;

// The largest sealed journal accepted. Its answer (with the field names around it) must stay
// under the 64 MiB the desktop program reads of any answer.
constexpr std::size_t kJournalCap = 48u << 20;
// How much sealed text one inbox answer carries; the rest comes on the next cycle.
constexpr std::size_t kInboxAnswerBudget = 32u << 20;

class Api {
public:
    Api(Storage& storage, ApiSettings settings, Clock clock = systemNowMs);

    // Safe to call from many threads at once.
    ApiResponse handle(const ApiRequest& request);

    struct Call;

private:
    ApiResponse getSync(Call& call);
    ApiResponse putSync(Call& call);
    ApiResponse deleteSync(Call& call);
    ApiResponse postPair(Call& call);
    ApiResponse getPair(Call& call);
    ApiResponse putAccount(Call& call);
    ApiResponse getInbox(Call& call);
    ApiResponse claimInbox(Call& call);
    ApiResponse deleteInbox(Call& call);
    ApiResponse postHello(Call& call);
    ApiResponse postErrors(Call& call);
    ApiResponse postFeedback(Call& call);
    ApiResponse healthz(Call& call);
    ApiResponse postLink(Call& call);
    ApiResponse putLink(Call& call);
    ApiResponse deleteLink(Call& call);
    ApiResponse postBlob(Call& call);
    ApiResponse getBlob(Call& call);
    ApiResponse getStudentLink(Call& call);
    ApiResponse postStudentAnswer(Call& call);
    // A missing account is about to be made: 429 past the client address's hourly count.
    void admitNewAccount(Call& call);
    void countPairingTry(Call& call);

    friend struct RouteTable;

    Storage& storage_;
    const ApiSettings settings_;
    const Clock clock_;
    const std::string pairingKey_;
    AddressKeys addresses_;
};

// The cap on a request's body, chosen from its method and target before any of the body is read.
std::size_t bodyCapFor(std::string_view method, std::string_view target);

}  // namespace uk::server
