// Two real server processes over one PostgreSQL, as behind a balancing proxy: a link made through
// one is read and answered through the other, a file stored through one is read through the
// other, and the answers' limits count every post once, whichever process took it.
#include <gtest/gtest.h>
#include <pqxx/pqxx>

#include "server/tests/support/fakes.hpp"
#include "server/tests/support/http_client.hpp"
#include "server/tests/support/server_process.hpp"

namespace uk::server::test {
namespace {

using nlohmann::json;

json answerBody() { return {{"data", sealedBlob(120)}, {"nonce", sealedBlob(24)}, {"epk", sealedBlob(32)}}; }

TEST(TwoProcesses, ShareLinksFilesAndTheCountsOfAnswers) {
    TempFolder folder;
    const auto store = newStore(Backend::Postgres, folder);
    ServerProcess one(store), two(store);
    Client tutor("127.0.0.1", one.port());
    Client viaOne("127.0.0.1", one.port()), viaTwo("127.0.0.1", two.port());
    const auto owner = newCredential(), boxPub = sealedBlob(32), content = sealedBlob(2000);

    ASSERT_EQ(tutor.sendJson("PUT", "/v1/account", {{"boxPub", boxPub}, {"teacher", ""}}, owner).status, 200);
    const auto made = tutor.sendJson("POST", "/v1/links", {{"kind", "hw"}, {"data", content}}, owner);
    ASSERT_EQ(made.status, 200);
    const std::string first = made.json()["id"];
    EXPECT_EQ(viaTwo.send("GET", "/v1/s/" + first).json(), json({{"kind", "hw"}, {"pub", boxPub}, {"data", content}}));

    const auto file = sealedBlob(6u << 20);  // two chunks
    const auto stored = Client("127.0.0.1", two.port()).sendJson("POST", "/v1/blobs", {{"data", file}}, owner);
    ASSERT_EQ(stored.status, 200);
    EXPECT_EQ(viaOne.send("GET", "/v1/b/" + stored.json()["id"].get<std::string>()).json()["data"], file);

    // The defaults: 30 answers a link and 60 an address, per hour. Every post here comes from
    // 127.0.0.1, half through each process; this gives how many were taken.
    const auto answers = [&](const std::string& link) {
        int taken = 0;
        for (int i = 0; i < 30; ++i)
            taken += (i % 2 ? viaOne : viaTwo).sendJson("POST", "/v1/s/" + link, answerBody()).status == 200;
        return taken;
    };
    EXPECT_EQ(answers(first), 30);
    const auto perLink = viaOne.sendJson("POST", "/v1/s/" + first, answerBody());
    EXPECT_EQ(perLink.status, 429) << "the 31st answer to the link, though each process saw 15";
    EXPECT_EQ(viaTwo.sendJson("POST", "/v1/s/" + first, answerBody()).status, 429);

    const std::string second =
        tutor.sendJson("POST", "/v1/links", {{"kind", "cab"}, {"data", content}}, owner).json()["id"];
    // The address has posted 32 times (the two refusals count as posts).
    EXPECT_EQ(answers(second), 28) << "the address's 61st post and those after it are refused";
    EXPECT_EQ(Client("127.0.0.1", two.port()).send("GET", "/v1/inbox", "", owner).json()["items"].size(), 58u);
}

// A process that starts while another is writing must not take table locks: before the tables
// were made only once, its start waited on (or deadlocked against) the writer's transaction.
TEST(TwoProcesses, OneStartsWhileAnotherTransactionWritesToEveryTable) {
    TempFolder folder;
    const auto store = newStore(Backend::Postgres, folder);
    pqxx::connection writer(store.location);
    pqxx::work tx(writer);
    for (const char* table : {"accounts", "journals", "inbox", "links", "blobs", "blob_chunks"})
        tx.exec(std::string("DELETE FROM ") + table + " WHERE false");  // holds the table's write lock
    ServerProcess late(store);
    EXPECT_EQ(Client("127.0.0.1", late.port()).send("GET", "/healthz").status, 200);
    tx.commit();
}

}  // namespace
}  // namespace uk::server::test
