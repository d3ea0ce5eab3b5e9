/*
 * Checks and sends requests to the journal server. Do refuses the call unless a base is set,
 * isAllowedServerBase accepts it, validPath accepts the path and the method is one of four. Only
 * then does it build a FetchRequest. The credential is read from the Key callback on each call.
 * accountCredential derives a credential from the sync key and does not depend on a client.
 */
#include "host/core/net/cloud_client.hpp"

#include <regex>

#include "common/hash.hpp"
#include "common/http_fetch.hpp"

namespace uk {

namespace {

constexpr std::string_view kHttps = "https://";
constexpr std::string_view kHttp = "http://";
// The same on every device; the server sees only what comes out of it.
constexpr std::string_view kAccountLabel = "uk-account:";

// Empty text is not a number, so "localhost:" with nothing after the colon is refused.
bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "host", "host:port", "[::1]" or "[::1]:port" with the host exactly one of the loopback names;
// anything else (a longer name that begins like one, a user part) is refused.
bool isLoopbackAuthority(std::string_view authority) {
    std::string_view host = authority, rest;
    // A bracketed IPv6 host keeps its brackets so it can equal "[::1]"; a missing closing bracket
    // refuses the authority.
    if (authority.substr(0, 1) == "[") {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
    } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        rest = authority.substr(colon);
    }
    // Anything after the host must be a colon and at least one digit: "[::1]:8080" leaves ":8080"
    // and passes, while "[::1]x" fails.
    if (!rest.empty() && !(rest[0] == ':' && allDigits(rest.substr(1)))) return false;
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool validPath(std::string_view path) {
    // The character classes admit no dot, colon or percent sign, so a request path stays under
    // /v1/ on the base's host.
    static const std::regex pattern(R"(^/v1/[A-Za-z0-9/_\-]*(\?[A-Za-z0-9=&_\-]*)?$)");
    return std::regex_match(path.begin(), path.end(), pattern) && path.find("..") == std::string_view::npos;
}

}  // namespace

bool isAllowedServerBase(std::string_view base) {
    if (base.substr(0, kHttps.size()) == kHttps) return base.size() > kHttps.size();
    if (base.substr(0, kHttp.size()) != kHttp) return false;
    const auto rest = base.substr(kHttp.size());
    return isLoopbackAuthority(rest.substr(0, rest.find_first_of("/?#")));
}

std::string accountCredential(std::string_view syncKeyBase64) {
    const auto key = decodeBase64(syncKeyBase64);
    // Text that does not decode to exactly 32 bytes gives an empty credential.
    if (!key || key->size() != 32) return {};
    return encodeBase64Url(sha512Of(std::string(kAccountLabel) + *key).substr(0, 32));
}

Result<CloudAnswer> CloudClient::Do(std::string_view method, std::string_view path, std::string_view body) const {
    if (Base.empty()) return fail("сервер журнала не подключён в этой версии");
    if (!isAllowedServerBase(Base)) return fail("адрес сервера должен начинаться с https://");
    if (!validPath(path)) return fail("неверный адрес запроса");
    if (method != "GET" && method != "PUT" && method != "POST" && method != "DELETE") return fail("неверный метод");

    FetchRequest request;
    request.method = std::string(method);
    std::string_view base = Base;
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    request.url = std::string(base) + std::string(path);
    request.body = std::string(body);
    if (!body.empty()) request.headers.push_back("Content-Type: application/json");
    // If Key is unset or returns empty, the request goes without an Authorization header.
    const std::string credential = Key ? Key() : std::string();
    if (!credential.empty()) request.headers.push_back("Authorization: Bearer " + credential);
    request.maxBody = maxCloudAnswer;
    request.timeout = Timeout;

    auto answer = fetch(request);
    if (!answer) return fail("нет связи с сервером журнала — проверьте интернет");
    // fetch stops at maxBody and marks the answer cut. That is an error here even when the status
    // is a success.
    if (answer.value().cut) return fail("ответ сервера журнала больше 64 МиБ — он не принят");
    return CloudAnswer{answer.value().status, std::move(answer).value().body};
}

}  // namespace uk
