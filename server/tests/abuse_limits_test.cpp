// No one can fill the server: new accounts and account-less reports are limited per address and
// hour (counted in the store, so every process over it counts together), and old reports are swept
// away. On both stores.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "common/hash.hpp"
#include "server/src/sweeper.hpp"
#include "server/tests/support/fakes.hpp"
#include "server/tests/support/live_server.hpp"

namespace uk::server::test {
namespace {

using nlohmann::json;

// One hour in milliseconds, the unit of the server's clock.
constexpr std::int64_t kHour = 60 * 60 * 1000;

json putBody(std::int64_t baseRev, const std::string& data) { return {{"baseRev", baseRev}, {"data", data}}; }

// Parameterized by backend, so each test runs once on SQLite and once on PostgreSQL through the
// instantiation at the end.
class AbuseLimits : public ::testing::TestWithParam<Backend> {};

// A client behind the proxy, as the proxy names it.
Client clientAt(const LiveServer& server, const std::string& address) {
    // kClientHeader is the header the server reads the client's address from, so setting it places
    // this client at address.
    auto client = server.client();
    client.setHeader(kClientHeader, address);
    return client;
}

// With a limit of 3, the first three accounts from one address are made and a fourth is refused on
// every creating route. Reads, existing accounts, other addresses and the next hour are not
// limited.
TEST_P(AbuseLimits, NewAccountsPerAddressAndHour) {
    ApiSettings settings;
    settings.accountsPerAddressPerHour = 3;
    LiveServer server(GetParam(), settings);
    auto here = clientAt(server, "203.0.113.7");
    const auto first = newCredential(), second = newCredential(), third = newCredential();

    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(here.sendJson("PUT", "/v1/sync", putBody(0, "not sealed"), newCredential()).status, 400)
            << "a refused request makes no account and counts for none";
    // Every way an account comes to be counts: a journal, a profile, the removal of one never seen.
    ASSERT_EQ(here.sendJson("PUT", "/v1/sync", putBody(0, sealedBlob(100)), first).status, 200);
    ASSERT_EQ(here.sendJson("PUT", "/v1/account", {{"boxPub", sealedBlob(32)}, {"teacher", ""}}, second).status, 200);
    ASSERT_EQ(here.send("DELETE", "/v1/sync", "", third).status, 200);

    const auto fourth = newCredential();
    // The same unused key tries each way of creating an account, and all three must give 429
    // too_many_accounts.
    for (const auto& [method, target, body] : {std::tuple{"PUT", "/v1/sync", putBody(0, sealedBlob(100)).dump()},
                                               std::tuple{"PUT", "/v1/account",
                                                          json{{"boxPub", sealedBlob(32)}}.dump()},
                                               std::tuple{"DELETE", "/v1/sync", std::string()}}) {
        const auto refused = here.send(method, target, body, fourth);
        EXPECT_EQ(refused.status, 429) << method << " " << target;
        EXPECT_EQ(refused.errorCode(), "too_many_accounts");
        EXPECT_EQ(refused.json()["error"]["message"],
                  "с этого адреса за час включено слишком много облаков — повторите через час");
    }
    EXPECT_EQ(server.storage().accountState(hashOf(fourth)).value(), AccountState::Missing) << "nothing was made";

    // baseRev is 1 because first's journal reached revision 1 with its creating PUT.
    EXPECT_EQ(here.sendJson("PUT", "/v1/sync", putBody(1, sealedBlob(100)), first).status, 200)
        << "accounts already there write on";
    EXPECT_EQ(here.send("GET", "/v1/sync", "", fourth).status, 200) << "reading makes no account";
    EXPECT_EQ(clientAt(server, "198.51.100.1").sendJson("PUT", "/v1/sync", putBody(0, sealedBlob(100)), fourth).status,
              200)
        << "another address";
    // Moves the server's clock one hour, past the window the address's count belongs to.
    server.advance(kHour);
    EXPECT_EQ(here.sendJson("PUT", "/v1/sync", putBody(0, sealedBlob(100)), newCredential()).status, 200)
        << "the next hour";
}

// Two Api objects over two handles of one store stand for two processes. With a limit of 2, the
// first two writes succeed across both and the third and fourth fail on either. Hello is counted
// separately: again two pass, then 429.
TEST_P(AbuseLimits, EveryProcessOverOneStoreCountsTogether) {
    TempFolder folder;
    auto store = newStore(GetParam(), folder);
    auto other = reopen(store);
    ApiSettings settings;
    settings.accountsPerAddressPerHour = 2;
    settings.helloPerAddressPerHour = 2;
    const std::int64_t now = 1'700'000'000'000;
    // Both clocks give the same fixed time, so all calls fall in one hour.
    Api one(*store.storage, settings, [&] { return now; });
    Api two(*other, settings, [&] { return now; });
    const auto put = [](Api& api) {
        return api
            .handle(ApiRequest{"PUT", "/v1/sync", "", "Bearer " + newCredential(), putBody(0, sealedBlob(100)).dump(),
                               "203.0.113.7"})
            .status;
    };
    const auto hello = [](Api& api) {
        return api.handle(ApiRequest{"POST", "/v1/hello", "", "", json{{"device", "d"}, {"students", 1}}.dump(),
                                     "203.0.113.7"})
            .status;
    };
    EXPECT_EQ(put(one), 200);
    EXPECT_EQ(put(two), 200);
    EXPECT_EQ(put(one), 429);
    EXPECT_EQ(put(two), 429);
    EXPECT_EQ(hello(two), 200);
    EXPECT_EQ(hello(one), 200);
    EXPECT_EQ(hello(two), 429);
}

// Hello, errors and feedback have separate per-address limits of 3, 2 and 1. Each route admits its
// quota and then answers 429 too_many, while another address still gets through.
TEST_P(AbuseLimits, ReportsWithoutAnAccountPerAddressAndHour) {
    ApiSettings settings;
    settings.helloPerAddressPerHour = 3;
    settings.errorsPerAddressPerHour = 2;
    settings.feedbackPerAddressPerHour = 1;
    LiveServer server(GetParam(), settings);
    const struct {
        const char* target;
        json body;
        int allowed;
    } routes[] = {
        {"/v1/hello", {{"device", "d1"}, {"students", 3}}, 3},
        {"/v1/errors", {{"device", "d1"}, {"items", {{{"msg", "сбой"}}}}}, 2},
        {"/v1/feedback", {{"device", "d1"}, {"text", "Спасибо"}}, 1},
    };
    auto here = clientAt(server, "203.0.113.7");
    for (const auto& route : routes) {
        for (int i = 0; i < route.allowed; ++i)
            EXPECT_EQ(here.sendJson("POST", route.target, route.body).status, 200) << route.target << " " << i;
        const auto refused = here.sendJson("POST", route.target, route.body);
        EXPECT_EQ(refused.status, 429) << route.target;
        EXPECT_EQ(refused.errorCode(), "too_many") << route.target;
        EXPECT_EQ(refused.json()["error"]["message"], "слишком много запросов с этого адреса — повторите через час");
        EXPECT_EQ(clientAt(server, "198.51.100.1").sendJson("POST", route.target, route.body).status, 200)
            << route.target << " from another address";
    }
    // For errors, two accepted from here plus one from the other address make 3. For feedback it
    // is 1 + 1 = 2, so the refused ones added no rows.
    EXPECT_EQ(server.storage().reports("errors", 10).value().size(), 3u) << "refused reports are not kept";
    EXPECT_EQ(server.storage().reports("feedback", 10).value().size(), 2u);
    server.advance(kHour);
    for (const auto& route : routes)
        EXPECT_EQ(here.sendJson("POST", route.target, route.body).status, 200) << route.target << " the next hour";
}

// Uses Retention{30, 1000} with a report 31 days old and one of age zero. The first pass must drop
// only the old one, and a later pass, after the clock moves 31 days, drops the other.
TEST_P(AbuseLimits, OldReportsAreSweptAtOnceAndThenAgainAndAgain) {
    TempFolder folder;
    auto store = newStore(GetParam(), folder);
    constexpr std::int64_t kDay = 24 * kHour;
    std::int64_t now = 1'700'000'000'000;
    std::mutex mutex;
    std::condition_variable swept;
    int passes = 0;
    Status last;
    // A falsy Status means success.
    ASSERT_FALSE(store.storage->addReport("errors", "old", "{}", now - 31 * kDay));
    ASSERT_FALSE(store.storage->addReport("errors", "new", "{}", now));
    {
        // 20 ms between passes keeps the test quick. The clock lambda locks mutex because now is
        // changed on this thread while the sweeper thread reads it.
        Sweeper sweeper(*store.storage, Retention{30, 1000}, std::chrono::milliseconds(20),
                        [&] {
                            std::lock_guard lock(mutex);
                            return now;
                        },
                        [&](const Status& status) {
                            std::lock_guard lock(mutex);
                            last = status;
                            ++passes;
                            swept.notify_all();
                        });
        // Declared after sweeper, so it is released before the sweeper's destructor joins. If it
        // were held during the join, a pass waiting in after_ for mutex would never finish.
        std::unique_lock lock(mutex);
        swept.wait(lock, [&] { return passes >= 1; });
        EXPECT_FALSE(last) << last->text;
        const auto kept = store.storage->reports("errors", 10).value();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(json::parse(kept[0])["device"], "new");

        now += 31 * kDay;  // what was new is old now
        // A pass may have read the clock before it moved: the one after it surely did not.
        const int seen = passes;
        swept.wait(lock, [&] { return passes >= seen + 2; });
        EXPECT_TRUE(store.storage->reports("errors", 10).value().empty()) << "a later pass";
    }
}

// nameOf gives each backend a readable test-name suffix.
INSTANTIATE_TEST_SUITE_P(Backends, AbuseLimits, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace uk::server::test
