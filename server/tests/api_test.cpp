// Every call of the journal server over a real loopback socket: success and error paths.
#include <gtest/gtest.h>

#include "common/hash.hpp"
#include "server/src/api/api_support.hpp"
#include "server/tests/support/fakes.hpp"
#include "server/tests/support/live_server.hpp"

namespace uk::server::test {
namespace {

using nlohmann::json;

// The message every account call carries, with status 401 and code cloud_off, once the account was
// removed from another device. The Removal test compares it word for word.
const char* const kCloudOff =
    "облако отключено на другом устройстве: журнал удалён с сервера, а здесь он сохранён. Отключите облако на этом "
    "устройстве или включите его заново";

// Body of PUT /v1/sync: baseRev is the revision the writer last saw and data the sealed journal.
// The server answers with the new revision, or with 409 stale.
json putBody(std::int64_t baseRev, const std::string& data) { return {{"baseRev", baseRev}, {"data", data}}; }

// Body of PUT /v1/account with a 32-byte boxPub. The malformed cases show that 31 bytes or a
// non-string teacher are refused as bad_field.
json profileBody() { return {{"boxPub", sealedBlob(32)}, {"teacher", "Анна Петровна"}}; }

// Body of POST /v1/pair: hash is what GET /v1/pair?h= later looks up, and enc is the sealed
// package handed back once.
json pairBody(const std::string& hash) { return {{"hash", hash}, {"enc", sealedBlob(80)}}; }

// Traces one account through its revisions: 0 before any write, 1 after a PUT on base 0, 2 after a
// PUT on base 1. A PUT on an outdated base is refused, and the data is sent only when the reader's
// rev is not the current one.
TEST(Sync, AnswersFollowTheRevision) {
    LiveServer server;
    auto client = server.client();
    const auto key = newCredential();
    const auto first = sealedBlob(300), second = sealedBlob(300);

    // An account never written answers rev 0 with no data key, not 404.
    auto empty = client.send("GET", "/v1/sync", "", key);
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.json(), json({{"rev", 0}}));

    EXPECT_EQ(client.sendJson("PUT", "/v1/sync", putBody(0, first), key).json(), json({{"rev", 1}}));
    // Base 0 is stale because the server is at revision 1, so this write is refused and second is
    // not stored, as the GET below shows.
    const auto stale = client.sendJson("PUT", "/v1/sync", putBody(0, second), key);
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.json()["rev"], 1) << "the current revision comes with the refusal";
    EXPECT_EQ(stale.errorCode(), "stale");
    EXPECT_EQ(stale.json()["error"]["message"], "журнал на сервере уже изменён другим устройством");

    EXPECT_EQ(client.send("GET", "/v1/sync", "", key).json(), json({{"rev", 1}, {"data", first}}));
    // rev=1 equals the server's revision, so only the revision comes back. rev=0 below is older
    // and gets the data.
    EXPECT_EQ(client.send("GET", "/v1/sync?rev=1", "", key).json(), json({{"rev", 1}}))
        << "an unchanged journal is not sent again";
    EXPECT_EQ(client.send("GET", "/v1/sync?rev=0", "", key).json(), json({{"rev", 1}, {"data", first}}));

    EXPECT_EQ(client.sendJson("PUT", "/v1/sync", putBody(1, second), key).json(), json({{"rev", 2}}));
    EXPECT_EQ(client.send("GET", "/v1/sync?rev=1", "", key).json(), json({{"rev", 2}, {"data", second}}));
    EXPECT_EQ(client.send("GET", "/v1/sync", "", newCredential()).json(), json({{"rev", 0}}))
        << "another key is another account";
}

// Each of the eight account routes is tried with five malformed Bearer credentials and once under
// the Basic scheme. All must give 401 with the listed code, and the well-formed key must
// afterwards still see an empty account.
TEST(Credential, CallsForAnAccountNeedAWellFormedOne) {
    LiveServer server;
    auto client = server.client();
    const struct {
        const char* method;
        const char* target;
        json body;
    } calls[] = {
        {"GET", "/v1/sync", nullptr},
        {"PUT", "/v1/sync", putBody(0, sealedBlob(100))},
        {"DELETE", "/v1/sync", nullptr},
        {"POST", "/v1/pair", pairBody(newHash())},
        {"PUT", "/v1/account", profileBody()},
        {"GET", "/v1/inbox", nullptr},
        {"POST", "/v1/inbox/abc/claim?device=d1", nullptr},
        {"DELETE", "/v1/inbox/abc", nullptr},
    };
    // newCredential yields Base64url for 32 bytes. The cases cut it, end it wrongly, put '+' from
    // the standard alphabet in, or lengthen it. 32 bytes are 256 bits while 43 characters carry
    // 258, so the last character's two low bits must be zero, and 'B' has the value 1.
    const auto good = newCredential();
    const struct {
        std::string credential;
        const char* code;
    } credentials[] = {
        {"", "no_credential"},
        {good.substr(0, 42), "bad_credential"},
        {good.substr(0, 42) + "B", "bad_credential"},  // not how 32 bytes end in Base64url
        {good.substr(0, 42) + "+", "bad_credential"},
        {good + "A", "bad_credential"},
    };
    for (const auto& call : calls) {
        // A null body field means the call is sent with an empty body.
        const std::string body = call.body.is_null() ? "" : call.body.dump();
        for (const auto& credential : credentials) {
            const auto answer = client.send(call.method, call.target, body, credential.credential);
            EXPECT_EQ(answer.status, 401) << call.method << " " << call.target << " with «" << credential.credential << "»";
            EXPECT_EQ(answer.errorCode(), credential.code) << call.method << " " << call.target;
        }
        // A well-formed key under the Basic scheme must still be refused as bad_credential, so the
        // scheme is checked, not just the token.
        const auto basic = client.raw(std::string(call.method) + " " + call.target +
                                      " HTTP/1.1\r\nHost: x\r\nAuthorization: Basic " + good +
                                      "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(basic.errorCode(), "bad_credential") << call.target;
    }
    // Rev 0 for the good key, which went out only under Basic above, shows that none of the
    // refused calls created or wrote the account.
    EXPECT_EQ(client.send("GET", "/v1/sync", "", good).json(), json({{"rev", 0}})) << "nothing was stored";
}

// Each malformed request must fail with 400, its own code and a non-empty message. Afterwards the
// account is still Missing and none of the three report kinds has a row, so validation ends before
// storage is written.
TEST(Requests, MalformedOnesAreRefusedAndStoreNothing) {
    LiveServer server;
    auto client = server.client();
    const auto key = newCredential();
    const auto blob = sealedBlob(100);
    // bad_json covers text that is not one JSON object, trailing text included. bad_field covers
    // missing, mistyped, negative, fractional, nested or out-of-range fields; 18446744073709551615
    // is 2^64 − 1, past int64. not_sealed is data that is not a sealed blob. duplicate_field is
    // any repeated key, even an unknown one.
    const struct {
        const char* method;
        const char* target;
        std::string body;
        const char* code;
    } cases[] = {
        {"PUT", "/v1/sync", "not json", "bad_json"},
        {"PUT", "/v1/sync", "[1,2]", "bad_json"},
        {"PUT", "/v1/sync", "", "bad_json"},
        {"PUT", "/v1/sync", json{{"data", blob}}.dump(), "bad_field"},
        {"PUT", "/v1/sync", putBody(-1, blob).dump(), "bad_field"},
        {"PUT", "/v1/sync", json{{"baseRev", "0"}, {"data", blob}}.dump(), "bad_field"},
        {"PUT", "/v1/sync", json{{"baseRev", 0.5}, {"data", blob}}.dump(), "bad_field"},
        {"PUT", "/v1/sync", R"({"baseRev":18446744073709551615,"data":")" + blob + "\"}", "bad_field"},
        {"PUT", "/v1/sync", json{{"baseRev", 0}}.dump(), "bad_field"},
        {"PUT", "/v1/sync", json{{"baseRev", 0}, {"data", 12}}.dump(), "bad_field"},
        {"PUT", "/v1/sync", putBody(0, R"({"students":[{"name":"Иван"}]})").dump(), "not_sealed"},
        {"PUT", "/v1/sync", putBody(0, "AAAA").dump(), "not_sealed"},
        {"PUT", "/v1/sync", putBody(0, blob.substr(1)).dump(), "not_sealed"},
        {"PUT", "/v1/sync", "{\"baseRev\":0,\"data\":\"" + blob + "\",\"data\":\"" + blob + "\"}", "duplicate_field"},
        {"PUT", "/v1/sync", "{\"baseRev\":5,\"data\":\"" + blob + "\",\"baseRev\":0}", "duplicate_field"},
        {"PUT", "/v1/sync", "{\"baseRev\":0,\"x\":1,\"data\":\"" + blob + "\",\"x\":2}", "duplicate_field"},
        {"PUT", "/v1/sync", "{\"baseRev\":0,\"data\":[\"" + blob + "\"]}", "bad_field"},
        {"PUT", "/v1/sync", "{\"x\":{\"baseRev\":0,\"data\":\"" + blob + "\"}}", "bad_field"},
        {"PUT", "/v1/sync", "{\"baseRev\":0,\"data\":\"" + blob + "\"} {}", "bad_json"},
        {"GET", "/v1/sync?rev=abc", "", "bad_field"},
        {"GET", "/v1/sync?rev=-1", "", "bad_field"},
        {"PUT", "/v1/account", json{{"teacher", "Анна"}}.dump(), "bad_field"},
        {"PUT", "/v1/account", json{{"boxPub", sealedBlob(31)}}.dump(), "bad_field"},
        {"PUT", "/v1/account", json{{"boxPub", sealedBlob(32)}, {"teacher", 5}}.dump(), "bad_field"},
        {"POST", "/v1/pair", pairBody(std::string(64, 'A')).dump(), "bad_field"},
        {"POST", "/v1/pair", pairBody(newHash().substr(1)).dump(), "bad_field"},
        {"POST", "/v1/pair", json{{"hash", newHash()}, {"enc", "не base64"}}.dump(), "bad_field"},
        {"GET", "/v1/pair?h=xyz", "", "bad_field"},
        {"GET", "/v1/pair", "", "bad_field"},
        {"POST", "/v1/inbox/abc/claim", "", "bad_field"},
        {"POST", "/v1/hello", "{}", "bad_field"},
        {"POST", "/v1/hello", json{{"device", "d"}, {"students", "3"}}.dump(), "bad_field"},
        {"POST", "/v1/hello", json{{"device", "d"}, {"students", 3}, {"cloud", "yes"}}.dump(), "bad_field"},
        {"POST", "/v1/errors", json{{"items", "x"}}.dump(), "bad_field"},
        {"POST", "/v1/errors", json{{"items", {{{"stack", "s"}}}}}.dump(), "bad_field"},
        {"POST", "/v1/feedback", json{{"text", ""}}.dump(), "bad_field"},
        {"POST", "/v1/feedback", json{{"contact", "a@b"}}.dump(), "bad_field"},
    };
    for (const auto& c : cases) {
        const auto answer = client.send(c.method, c.target, c.body, key);
        EXPECT_EQ(answer.status, 400) << c.method << " " << c.target << " " << c.body.substr(0, 80);
        EXPECT_EQ(answer.errorCode(), c.code) << c.method << " " << c.target << " " << c.body.substr(0, 80);
        EXPECT_FALSE(answer.json()["error"]["message"].template get<std::string>().empty());
    }
    // hashOf(key) is the account id storage is queried by for this credential, as the Inbox test
    // also relies on.
    const auto account = hashOf(key);
    EXPECT_EQ(server.storage().accountState(account).value(), AccountState::Missing);
    EXPECT_TRUE(server.storage().reports("devices", 10).value().empty());
    EXPECT_TRUE(server.storage().reports("errors", 10).value().empty());
    EXPECT_TRUE(server.storage().reports("feedback", 10).value().empty());
}

// Paths matching no route give 404 not_found, including a trailing slash, an empty or doubled
// segment and an inbox id with a dot. A known path under a method it does not take gives 405
// bad_method.
TEST(Requests, UnknownAddressesAndMethodsAreNamedSo) {
    LiveServer server;
    auto client = server.client();
    const auto key = newCredential();
    const struct {
        const char* method;
        const char* target;
        int status;
        const char* code;
    } cases[] = {
        {"GET", "/v2/sync", 404, "not_found"},         {"GET", "/v1/sync/", 404, "not_found"},
        {"GET", "/", 404, "not_found"},                {"DELETE", "/v1/inbox/a.b", 404, "not_found"},
        {"DELETE", "/v1/inbox/", 404, "not_found"},    {"POST", "/v1/inbox//claim", 404, "not_found"},
        {"PATCH", "/v1/sync", 405, "bad_method"},      {"POST", "/v1/sync", 405, "bad_method"},
        {"GET", "/v1/inbox/a1/claim", 405, "bad_method"}, {"GET", "/v1/hello", 405, "bad_method"},
    };
    for (const auto& c : cases) {
        const auto answer = client.send(c.method, c.target, "", key);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(answer.errorCode(), c.code) << c.method << " " << c.target;
    }
    // The health check is sent with no credential and answers {"ok":true}.
    EXPECT_EQ(client.send("GET", "/healthz").json(), json({{"ok", true}}));
}

// After one device removes the account, every account call from another device with the same key
// is refused with 401 cloud_off and the kCloudOff message. This holds whatever the route and
// whether the base or rev is 1 or 0.
TEST(Removal, SwitchesTheCloudOffForEveryDevice) {
    LiveServer server;
    auto here = server.client();
    auto there = server.client();
    const auto key = newCredential();
    ASSERT_EQ(here.sendJson("PUT", "/v1/sync", putBody(0, sealedBlob(100)), key).status, 200);
    ASSERT_EQ(here.sendJson("PUT", "/v1/account", profileBody(), key).status, 200);

    const auto removed = here.send("DELETE", "/v1/sync", "", key);
    EXPECT_EQ(removed.status, 200);
    EXPECT_EQ(removed.json(), json::object());

    const struct {
        const char* method;
        const char* target;
        json body;
    } calls[] = {
        {"GET", "/v1/sync", nullptr},
        {"GET", "/v1/sync?rev=1", nullptr},
        {"PUT", "/v1/sync", putBody(1, sealedBlob(100))},
        {"PUT", "/v1/sync", putBody(0, sealedBlob(100))},
        {"PUT", "/v1/account", profileBody()},
        {"GET", "/v1/inbox", nullptr},
        {"POST", "/v1/inbox/x1/claim?device=d2", nullptr},
        {"DELETE", "/v1/inbox/x1", nullptr},
        {"POST", "/v1/pair", pairBody(newHash())},
    };
    for (const auto& call : calls) {
        const auto answer = there.send(call.method, call.target, call.body.is_null() ? "" : call.body.dump(), key);
        EXPECT_EQ(answer.status, 401) << call.method << " " << call.target;
        EXPECT_EQ(answer.errorCode(), "cloud_off") << call.method << " " << call.target;
        EXPECT_EQ(answer.json()["error"]["message"], kCloudOff);
    }
    EXPECT_EQ(here.send("DELETE", "/v1/sync", "", key).status, 200)
        << "a repeated removal (its first answer lost) still succeeds";
    // A different key starts again at rev 1 on its first write, so the removed account does not
    // block new ones.
    const auto fresh = newCredential();
    EXPECT_EQ(here.sendJson("PUT", "/v1/sync", putBody(0, sealedBlob(100)), fresh).json(), json({{"rev", 1}}))
        << "switching on again makes a new key and a new account";
}

// A pairing package posted under an account is returned once to any client that knows its hash,
// with no credential. It expires kPairingLifetimeMs after posting.
TEST(Pairing, APackageIsGivenOnceAndOnlyWithinFifteenMinutes) {
    LiveServer server;
    auto linked = server.client();
    auto joining = server.client();
    const auto key = newCredential();
    const auto body = pairBody(newHash());
    const std::string hash = body["hash"];

    ASSERT_EQ(linked.sendJson("POST", "/v1/pair", body, key).json(), json::object());
    // The same hash cannot be posted again while the first is stored: 400 pair_exists.
    const auto duplicate = linked.sendJson("POST", "/v1/pair", body, key);
    EXPECT_EQ(duplicate.status, 400);
    EXPECT_EQ(duplicate.errorCode(), "pair_exists");

    const auto got = joining.send("GET", "/v1/pair?h=" + hash);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.json(), json({{"enc", body["enc"]}}));
    // The first GET consumed it, so the same hash now gives 404 pair_gone, with the message asking
    // for a new code.
    const auto again = joining.send("GET", "/v1/pair?h=" + hash);
    EXPECT_EQ(again.status, 404) << "one use";
    EXPECT_EQ(again.errorCode(), "pair_gone");
    EXPECT_EQ(again.json()["error"]["message"], "код не подошёл или устарел — покажите новый код на том устройстве");

    // late is posted at t and inTime at t + 60 s. The clock then moves to t + kPairingLifetimeMs,
    // where late is exactly the lifetime old and gone, and inTime, a minute younger, is still
    // served.
    const auto late = pairBody(newHash()), inTime = pairBody(newHash());
    ASSERT_EQ(linked.sendJson("POST", "/v1/pair", late, key).status, 200);
    server.advance(60'000);
    ASSERT_EQ(linked.sendJson("POST", "/v1/pair", inTime, key).status, 200);
    server.advance(kPairingLifetimeMs - 60'000);
    EXPECT_EQ(joining.send("GET", "/v1/pair?h=" + late["hash"].get<std::string>()).status, 404)
        << "15 minutes after it was shown";
    const auto kept = joining.send("GET", "/v1/pair?h=" + inTime["hash"].get<std::string>());
    EXPECT_EQ(kept.status, 200) << "a minute less than 15";
    EXPECT_EQ(kept.json()["enc"], inTime["enc"]);
}

// Five tries per 60-second window per client address: five lookups of an unknown hash give 404 and
// the sixth 429. A POST from the same address is refused too, so GET and POST share one count.
TEST(Pairing, LookupsAreLimitedPerClientAddress) {
    ApiSettings settings;
    settings.pairingTriesPerWindow = 5;
    settings.pairingWindowMs = 60'000;
    LiveServer server(Backend::Sqlite, settings);
    auto guesser = server.client();
    guesser.setHeader(kClientHeader, "203.0.113.7");
    const auto target = "/v1/pair?h=" + newHash();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(guesser.send("GET", target).status, 404) << "try " << i;
    const auto refused = guesser.send("GET", target);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.errorCode(), "too_many");
    const auto key = newCredential();
    EXPECT_EQ(guesser.sendJson("POST", "/v1/pair", pairBody(newHash()), key).status, 429) << "posting counts too";

    auto neighbour = server.client();
    neighbour.setHeader(kClientHeader, "198.51.100.1, 203.0.113.9");  // the proxy's entry is the last
    EXPECT_EQ(neighbour.send("GET", target).status, 404);
    auto spoofer = server.client();
    spoofer.setHeader(kClientHeader, "198.51.100.1, 203.0.113.7");
    EXPECT_EQ(spoofer.send("GET", target).status, 429) << "an address put first by the client changes nothing";

    // pairingWindowMs has passed, so the six tries above no longer count.
    server.advance(60'000);
    EXPECT_EQ(guesser.send("GET", target).status, 404) << "a new window";
}

TEST(Pairing, WithoutTheProxysHeaderTheConnectionsAddressIsLimited) {
    ApiSettings settings;
    settings.pairingTriesPerWindow = 3;
    const auto target = "/v1/pair?h=" + newHash();
    // Not behind a proxy; and behind one, a request that came past it (all of 127/8 is this machine).
    for (const std::string header : {"", kClientHeader}) {
        // The third argument names the header the server takes the client's address from; empty
        // means it takes none.
        LiveServer server(Backend::Sqlite, settings, header);
        auto guesser = server.client("127.0.0.2");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(guesser.send("GET", target).status, 404) << header << " try " << i;
        EXPECT_EQ(guesser.send("GET", target).status, 429) << header;
        EXPECT_EQ(server.client("127.0.0.3").send("GET", target).status, 404) << header << ": another address";
        // The spoof check applies only when no header is trusted.
        if (!header.empty()) continue;
        auto spoofer = server.client("127.0.0.2");
        spoofer.setHeader(kClientHeader, "198.51.100.1");
        EXPECT_EQ(spoofer.send("GET", target).status, 429) << "without a proxy the header means nothing";
    }
}

// Inbox items are listed to their own account. A claim holds an item for one device for
// inboxLeaseMs, after which another device may claim it, and a DELETE removes it for good.
TEST(Inbox, AnItemIsClaimedByOneDeviceAtATimeAndRemovedAfterApplying) {
    ApiSettings settings;
    settings.inboxLeaseMs = 60'000;
    LiveServer server(Backend::Sqlite, settings);
    auto phone = server.client();
    auto laptop = server.client();
    const auto key = newCredential();
    ASSERT_EQ(phone.sendJson("PUT", "/v1/sync", putBody(0, sealedBlob(100)), key).status, 200);
    const auto account = hashOf(key);
    // fromLink carries a link and no ref, fromBot a ref and no link. The listing below shows that
    // empty ones are left out of the JSON.
    const InboxItem fromLink{"m1", "L1", "", "answer", sealedBlob(200), sealedBlob(24), sealedBlob(32)};
    const InboxItem fromBot{"m2", "", "tg:42", "chat", sealedBlob(50), sealedBlob(24), sealedBlob(32)};
    // Items go straight into storage at the server's current time, and both must come back Added.
    ASSERT_EQ(server.storage().addInboxItem(account, fromLink, server.now(), 1 << 20).value(), InboxAdd::Added);
    ASSERT_EQ(server.storage().addInboxItem(account, fromBot, server.now(), 1 << 20).value(), InboxAdd::Added);

    EXPECT_EQ(phone.send("GET", "/v1/inbox", "", newCredential()).json(), json({{"items", json::array()}}))
        << "another account sees nothing";
    const auto listed = phone.send("GET", "/v1/inbox", "", key).json();
    // Here the items appear in the order they were added, each with id, kind, data, nonce and epk,
    // plus link or ref when non-empty.
    const json expected = {{"items",
                            {{{"id", "m1"}, {"link", "L1"}, {"kind", "answer"}, {"data", fromLink.data},
                              {"nonce", fromLink.nonce}, {"epk", fromLink.epk}},
                             {{"id", "m2"}, {"ref", "tg:42"}, {"kind", "chat"}, {"data", fromBot.data},
                              {"nonce", fromBot.nonce}, {"epk", fromBot.epk}}}}};
    EXPECT_EQ(listed, expected);

    EXPECT_EQ(phone.send("POST", "/v1/inbox/m1/claim?device=phone", "", key).status, 200);
    // The phone's lease is still running, so the laptop gets 423 claimed.
    const auto taken = laptop.send("POST", "/v1/inbox/m1/claim?device=laptop", "", key);
    EXPECT_EQ(taken.status, 423);
    EXPECT_EQ(taken.errorCode(), "claimed");
    // The phone failed to apply it and left it; after the lease another device may try.
    server.advance(60'000);
    // Exactly inboxLeaseMs later the phone's claim has lapsed, and the laptop's claim succeeds.
    EXPECT_EQ(laptop.send("POST", "/v1/inbox/m1/claim?device=laptop", "", key).status, 200);
    EXPECT_EQ(laptop.send("DELETE", "/v1/inbox/m1", "", key).json(), json::object());

    // After the DELETE, both a claim and a second DELETE give 404, so removal is final.
    const auto gone = phone.send("POST", "/v1/inbox/m1/claim?device=phone", "", key);
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(gone.errorCode(), "gone");
    EXPECT_EQ(phone.send("DELETE", "/v1/inbox/m1", "", key).status, 404);
    // Only m1 was removed; m2 was never claimed and stays.
    const auto left = phone.send("GET", "/v1/inbox", "", key).json()["items"];
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["id"], "m2");
}

// A hello is answered with {"notice": ...} when a notice is configured and with an empty object
// otherwise. Either way it is stored as one devices report that keeps its fields.
TEST(Reports, HelloIsRecordedAndAnsweredWithTheConfiguredNotice) {
    const json notice = {{"id", "n7"}, {"text", "Вышла новая версия"}, {"link", "https://example.org/"}};
    ApiSettings settings;
    settings.notice = notice;
    LiveServer withNotice(Backend::Sqlite, settings);
    const json hello = {{"device", "d1"}, {"platform", "windows"}, {"version", "1.2.0"}, {"students", 14}, {"cloud", true}};
    EXPECT_EQ(withNotice.client().sendJson("POST", "/v1/hello", hello).json(), json({{"notice", notice}}));
    const auto devices = withNotice.storage().reports("devices", 10).value();
    ASSERT_EQ(devices.size(), 1u);
    const auto seen = json::parse(devices[0]);
    EXPECT_EQ(seen["students"], 14);
    EXPECT_EQ(seen["cloud"], true);
    EXPECT_EQ(seen["version"], "1.2.0");

    LiveServer plain;
    EXPECT_EQ(plain.client().sendJson("POST", "/v1/hello", hello).json(), json::object());
}

// Errors and feedback are stored as JSON with the device at the top and the sent fields under
// body. An error item sent without a stack is stored with stack as an empty string.
TEST(Reports, ErrorsAndFeedbackReachTheMaker) {
    LiveServer server;
    auto client = server.client();
    const json errors = {{"device", "d1"},
                         {"version", "1.2.0"},
                         {"platform", "windows"},
                         {"items", {{{"msg", "TypeError: x is undefined"}, {"stack", "at f (app.js:1)"}}, {{"msg", "второе"}}}}};
    EXPECT_EQ(client.sendJson("POST", "/v1/errors", errors).json(), json::object());
    const json feedback = {{"device", "d1"},   {"platform", "windows"},         {"version", "1.2.0"},
                           {"text", "Спасибо!"}, {"contact", "@anna"}, {"diag", {{"students", 14}}}};
    EXPECT_EQ(client.sendJson("POST", "/v1/feedback", feedback).json(), json::object());

    const auto storedErrors = server.storage().reports("errors", 10).value();
    ASSERT_EQ(storedErrors.size(), 1u);
    const auto error = json::parse(storedErrors[0]);
    EXPECT_EQ(error["device"], "d1");
    EXPECT_EQ(error["body"]["items"][0]["stack"], "at f (app.js:1)");
    EXPECT_EQ(error["body"]["items"][1], json({{"msg", "второе"}, {"stack", ""}}));
    const auto storedFeedback = server.storage().reports("feedback", 10).value();
    ASSERT_EQ(storedFeedback.size(), 1u);
    const auto message = json::parse(storedFeedback[0])["body"];
    EXPECT_EQ(message["text"], "Спасибо!");
    EXPECT_EQ(message["contact"], "@anna");
    EXPECT_EQ(message["diag"], json({{"students", 14}}));
}

// Caps per route: journal PUT kJournalCap, hello 4 KiB, pair and account 16 KiB, errors 256 KiB,
// feedback 1 MiB, and 1 KiB for a GET or an unknown route. One byte over each is refused, as is a
// declared length of 2^40.
TEST(Limits, OversizedBodiesAreRefusedBeforeTheyArrive) {
    LiveServer server;
    auto client = server.client();
    const auto key = newCredential();
    const struct {
        const char* method;
        const char* target;
        std::size_t length;
    } cases[] = {
        {"PUT", "/v1/sync", kJournalCap + 1},     {"POST", "/v1/hello", 4 * 1024 + 1},
        {"POST", "/v1/pair", 16 * 1024 + 1},      {"PUT", "/v1/account", 16 * 1024 + 1},
        {"POST", "/v1/errors", 256 * 1024 + 1},   {"POST", "/v1/feedback", 1024 * 1024 + 1},
        {"GET", "/v1/sync", 1025},                {"POST", "/v1/nowhere", 1025},
        {"PUT", "/v1/sync", std::size_t{1} << 40},
    };
    for (const auto& c : cases) {
        // Only the header goes out: an answer at all shows the cap was applied before the body.
        const auto answer = client.raw(std::string(c.method) + " " + c.target + " HTTP/1.1\r\nHost: x\r\n" +
                                       "Authorization: Bearer " + key + "\r\nContent-Type: application/json\r\n" +
                                       "Content-Length: " + std::to_string(c.length) + "\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(answer.status, 413) << c.method << " " << c.target << " " << c.length;
        EXPECT_EQ(answer.errorCode(), "too_large") << c.method << " " << c.target;
    }
    // Five chunks of 0x400 = 1024 bytes make 5120, over hello's 4096, so the body must be stopped
    // with no Content-Length to go by.
    std::string chunked = "POST /v1/hello HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < 5; ++i) chunked += "400\r\n" + std::string(1024, ' ') + "\r\n";
    EXPECT_EQ(client.raw(chunked).status, 413) << "a body without a length is counted as it comes";

    // Spaces inserted after the opening brace pad the object to exactly 4096 bytes, and it stays
    // valid JSON.
    std::string atCap = json{{"device", "d1"}, {"students", 1}}.dump();
    atCap.insert(1, 4 * 1024 - atCap.size(), ' ');
    EXPECT_EQ(client.send("POST", "/v1/hello", atCap).status, 200) << "exactly the cap is fine";
}

// Refusals made by the HTTP layer for body size, header size or unparsable HTTP still get the JSON
// error shape and a log line. Where the request line was not used, the log shows - for method and
// path, and the query, credential and header contents must not appear.
TEST(Limits, TheHttpLayersOwnRefusalsAreErrorsLikeAnyOtherAndLogged) {
    LiveServer server;
    auto client = server.client();
    const auto key = newCredential();
    const struct {
        std::string raw;
        int status;
        const char* code;
        const char* message;
        const char* logged;
    } cases[] = {
        {"PUT /v1/sync?rev=73519 HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + key + "\r\nContent-Length: " +
             std::to_string(kJournalCap + 1) + "\r\nConnection: close\r\n\r\n",
         413, "too_large", "запрос слишком большой для сервера журнала", "PUT /v1/sync 413 in=0 out="},
        {"GET /v1/sync HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(17 * 1024, 'a') + "\r\n\r\n", 431,
         "header_too_large", "заголовки запроса слишком большие для сервера журнала", "- - 431 in=0 out="},
        {"GET /v1/sync HTTP/1.1\r\nHost: x\r\nBad Header\r\n\r\n", 400, "bad_request",
         "сервер журнала не разобрал запрос", "- - 400 in=0 out="},
        {"POST /v1/hello HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\nzz\r\n", 400,
         "bad_request", "сервер журнала не разобрал запрос", "POST /v1/hello 400 in=0 out="},
    };
    for (const auto& c : cases) {
        const auto what = c.raw.substr(0, 30);
        const auto answer = client.raw(c.raw);
        EXPECT_EQ(answer.status, c.status) << what;
        EXPECT_EQ(answer.json(), json({{"error", {{"message", c.message}, {"code", c.code}}}})) << what;
    }
    std::string all;
    for (const auto& line : server.logLines()) all += line + "\n";
    for (const auto& c : cases) EXPECT_NE(all.find(c.logged), std::string::npos) << c.logged << " missing in\n" << all;
    // 73519 is only in the refused request's query and aaaa only in the oversized header, so
    // finding either would mean the log copied raw request text.
    for (const std::string& secret : {key.substr(0, 20), std::string("73519"), std::string("aaaa")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
}

// The 16 KiB header cap applies to the total, whether the bytes come in many short fields or one
// long one.
TEST(Limits, AHeaderIsCappedAtSixteenKibibytesHoweverItIsCut) {
    LiveServer server;
    auto client = server.client();
    // A header of `total` bytes made of lines of `line` bytes (the last one up to twice that).
    const auto header = [](std::size_t total, std::size_t line) {
        std::string head = "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        const auto addField = [&](std::size_t size) {
            // The field name holds the header's current length, so every name is unique. Name and
            // CRLF count toward size, which makes each field exactly size bytes.
            const auto name = "X-F" + std::to_string(head.size()) + ": ";
            head += name + std::string(size - name.size() - 2, 'a') + "\r\n";
        };
        while (total - head.size() - 2 >= 2 * line) addField(line);
        // After the loop fewer than 2 × line bytes remain before the final CRLF. This last field
        // takes them all, so the header comes out at exactly total.
        addField(total - head.size() - 2);
        return head + "\r\n";
    };
    // 16384 bytes pass and 16385 fail, in 100-byte lines or in one line; 30 KiB and 60 KiB in
    // short lines fail too.
    const struct {
        std::size_t total;
        std::size_t line;
        int status;
    } cases[] = {
        {16 * 1024, 100, 200},      {16 * 1024, 16 * 1024, 200}, {16 * 1024 + 1, 100, 431},
        {16 * 1024 + 1, 16 * 1024, 431}, {30 * 1024, 100, 431},  {60 * 1024, 50, 431},
    };
    for (const auto& c : cases) {
        const auto raw = header(c.total, c.line);
        // Checks the builder itself: the byte count must match before the status means anything.
        ASSERT_EQ(raw.size(), c.total);
        EXPECT_EQ(client.raw(raw).status, c.status) << c.total << " bytes in lines of " << c.line;
    }
}

// An upload that asks before sending its body gets 100 and then its real answer when within the
// cap. Over the cap the first status is already 413.
TEST(Limits, AnUploadThatAsksFirstIsToldToGoOnOrRefusedAtOnce) {
    LiveServer server;
    auto client = server.client();
    const auto key = newCredential();
    const auto journal = sealedBlob(3u << 19);  // some 2 MiB of text, as libcurl would ask about
    const auto upload = client.sendExpecting("PUT", "/v1/sync", putBody(0, journal).dump(), key);
    EXPECT_EQ(upload.first, 100);
    EXPECT_EQ(upload.answer.status, 200);
    EXPECT_EQ(upload.answer.json(), json({{"rev", 1}}));

    const auto refused = client.sendExpecting("POST", "/v1/hello", std::string(5 * 1024, ' '));
    EXPECT_EQ(refused.first, 413) << "over the route's cap: no 100, the body is never asked for";
    EXPECT_EQ(refused.answer.errorCode(), "too_large");
}

// The largest body the journal cap admits must be stored, and its GET answer must stay under 64
// MiB.
TEST(Limits, TheLargestJournalStillFitsTheClientsReadCap) {
    // Straight through the API: the socket's part, the cap itself, is checked above.
    TempFolder folder;
    auto store = newStore(Backend::Sqlite, folder);
    Api api(*store.storage, ApiSettings{});
    const auto auth = "Bearer " + newCredential();
    // Bodies written by hand: a JSON tree of 48 MiB would only slow the test down.
    const std::string head = R"({"baseRev":0,"data":")", tail = R"("})";
    // head is 21 bytes and tail 2. (kJournalCap − 23) / 4 × 3 bytes encode to (kJournalCap − 23)
    // rounded down to a multiple of 4 characters, so the body lands 0 to 3 bytes under the cap, as
    // the two asserts check.
    const auto journal = sealedBlob((kJournalCap - head.size() - tail.size()) / 4 * 3);
    const auto upload = head + journal + tail;
    ASSERT_LE(upload.size(), bodyCapFor("PUT", "/v1/sync"));
    ASSERT_GT(upload.size() + 4, bodyCapFor("PUT", "/v1/sync"));

    EXPECT_EQ(api.handle(ApiRequest{"PUT", "/v1/sync", "", auth, upload, ""}).body, R"({"rev":1})");
    const auto got = api.handle(ApiRequest{"GET", "/v1/sync", "", auth, "", ""});
    EXPECT_EQ(got.status, 200);
    EXPECT_LT(got.body.size(), std::size_t{64} << 20);
    // EXPECT_TRUE on == keeps a failure from printing two very long strings.
    EXPECT_TRUE(got.body == R"({"rev":1,"data":")" + journal + tail);
}

// Drives routes carrying a credential, a pairing hash, a journal, a teacher's name, a phone number
// and a rev query. It then checks that none of these reaches the log, while method, path and
// status do.
TEST(Logs, HoldNeitherQueriesNorCredentialsNorBodies) {
    LiveServer server;
    auto client = server.client();
    const auto key = newCredential();
    const auto hash = newHash();
    const auto journal = sealedBlob(120);
    const auto pair = pairBody(hash);
    client.sendJson("PUT", "/v1/sync", putBody(0, journal), key);
    client.sendJson("PUT", "/v1/account", json{{"boxPub", sealedBlob(32)}, {"teacher", "Зинаида Карповна"}}, key);
    client.sendJson("POST", "/v1/pair", pair, key);
    client.send("GET", "/v1/pair?h=" + hash);
    client.send("GET", "/v1/sync?rev=1", "", key);
    client.sendJson("POST", "/v1/feedback", json{{"text", "мой телефон 89991234567"}, {"device", "d1"}});
    // A key with a wrong first and last character, to put a 401 line in the log.
    client.send("GET", "/v1/sync", "", "x" + key.substr(1, 41) + "B");

    const auto lines = server.logLines();
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    for (const std::string& secret : {key, key.substr(0, 20), hash, hash.substr(0, 20), journal.substr(0, 20),
                                      std::string("Зинаида"), std::string("89991234567"),
                                      pair["enc"].get<std::string>().substr(0, 20), std::string("rev=1")})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << " in\n" << all;
    for (const char* expected : {"PUT /v1/sync 200 in=", "GET /v1/pair 200", "GET /v1/sync 200", "POST /v1/feedback 200",
                                 "GET /v1/sync 401"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " missing in\n" << all;
}

// A store that cannot be reached: every call fails.
class UnreachableStore final : public Storage {
    // This cause text must come back in answer.cause and not in the body.
    Error down() const { return fail("нет связи с базой"); }

public:
    Status ping() override { return down(); }
    Result<AccountState> accountState(const AccountId&) override { return down(); }
    Result<JournalRead> readJournal(const AccountId&, std::optional<std::int64_t>) override { return down(); }
    Result<PutResult> putJournal(const AccountId&, std::int64_t, const std::string&, std::int64_t) override {
        return down();
    }
    Status deleteAccount(const AccountId&, std::int64_t) override { return down(); }
    Result<bool> putProfile(const AccountId&, const Profile&, std::int64_t) override { return down(); }
    Result<std::optional<Profile>> profile(const AccountId&) override { return down(); }
    Result<InboxAdd> addInboxItem(const AccountId&, const InboxItem&, std::int64_t, std::int64_t) override {
        return down();
    }
    Result<std::vector<InboxItem>> listInbox(const AccountId&, std::size_t) override { return down(); }
    Result<ClaimOutcome> claimInboxItem(const AccountId&, const std::string&, const std::string&, std::int64_t,
                                        std::int64_t) override {
        return down();
    }
    Result<bool> deleteInboxItem(const AccountId&, const std::string&) override { return down(); }
    Status recordHello(const Hello&, std::int64_t) override { return down(); }
    Status addReport(const std::string&, const std::string&, const std::string&, std::int64_t) override {
        return down();
    }
    Result<std::vector<std::string>> reports(const std::string&, std::size_t) override { return down(); }
    Result<bool> countHit(const std::string&, const std::string&, std::int64_t, std::int64_t, std::int64_t) override {
        return down();
    }
    Status sweep(std::int64_t, const Retention&) override { return down(); }
    Result<PairingPut> putPairing(const std::string&, const std::string&, std::int64_t, std::int64_t,
                                  std::size_t) override {
        return down();
    }
    Result<std::optional<std::string>> takePairing(const std::string&, std::int64_t) override { return down(); }
    Result<CloudWrite> addLink(const AccountId&, const NewLink&, std::string_view, std::int64_t,
                               const CloudCaps&) override {
        return down();
    }
    Result<CloudWrite> putLink(const AccountId&, const std::string&, std::string_view, std::int64_t,
                               const CloudCaps&) override {
        return down();
    }
    Result<bool> deleteLink(const AccountId&, const std::string&) override { return down(); }
    Result<std::optional<LinkPage>> readLink(const std::string&, std::int64_t) override { return down(); }
    Result<std::optional<LinkState>> linkState(const std::string&, std::int64_t) override { return down(); }
    Result<AnswerAdd> addLinkAnswer(const std::string&, const LinkAnswer&, std::int64_t, const InboxCaps&) override {
        return down();
    }
    Result<CloudWrite> addBlob(const AccountId&, const std::string&, std::string_view, std::int64_t,
                               const CloudCaps&) override {
        return down();
    }
    Result<bool> readBlob(const std::string&, std::int64_t, std::string&) override { return down(); }
    Result<std::string> daySalt(std::int64_t, const std::string&) override { return down(); }
};

// Each route, the health check included, answers 503 with exactly the generic unavailable body.
// The store's own text appears only in cause, for the log.
TEST(Storage, AnUnreachableStoreGivesATemporaryErrorNamingNoInternals) {
    UnreachableStore store;
    Api api(store, ApiSettings{});
    const auto key = "Bearer " + newCredential();
    const struct {
        const char* method;
        const char* path;
        std::string body;
    } calls[] = {
        {"GET", "/healthz", ""},
        {"GET", "/v1/sync", ""},
        {"PUT", "/v1/sync", putBody(0, sealedBlob(100)).dump()},
        {"DELETE", "/v1/sync", ""},
        {"GET", "/v1/inbox", ""},
        {"POST", "/v1/hello", json{{"device", "d"}, {"students", 1}}.dump()},
    };
    for (const auto& call : calls) {
        const auto answer = api.handle(ApiRequest{call.method, call.path, "", key, call.body, ""});
        EXPECT_EQ(answer.status, 503) << call.path;
        EXPECT_EQ(answer.body, errorAnswer(fails::unavailable("")).body) << call.path;
        EXPECT_EQ(answer.cause, "нет связи с базой") << "the cause goes to the log";
    }
}

}  // namespace
}  // namespace uk::server::test
