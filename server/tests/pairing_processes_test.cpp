// Pairing through several server processes over one PostgreSQL: a code shown through one process
// is taken through another, once; the tries of one address count together; and the database holds
// nothing that lets a copy of it test codes without the server's key file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "common/hash.hpp"
#include "server/tests/support/fakes.hpp"
#include "server/tests/support/http_client.hpp"
#include "server/tests/support/server_process.hpp"

namespace uk::server::test {
namespace {

using nlohmann::json;

json pairBody(const std::string& hash) { return {{"hash", hash}, {"enc", sealedBlob(80)}}; }

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PairingProcesses, ACodeShownThroughOneProcessIsTakenOnceThroughAnother) {
    TempFolder folder;
    auto store = newStore(Backend::Postgres, folder);
    store.storage.reset();
    const auto keyFile = folder.path() / "server.key";
    const std::vector<std::string> shared{"--key-file", keyFile.string()};

    // Both start at once, and the key file does not exist yet: they must end with one key.
    std::unique_ptr<ServerProcess> one, two;
    {
        std::jthread a([&] { one = std::make_unique<ServerProcess>(store, shared); });
        std::jthread b([&] { two = std::make_unique<ServerProcess>(store, shared); });
    }
    ASSERT_TRUE(one && two);
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the key file is the owner's alone";

    Client first("127.0.0.1", one->port()), second("127.0.0.1", two->port());
    const auto key = newCredential();
    ASSERT_EQ(first.sendJson("PUT", "/v1/sync", {{"baseRev", 0}, {"data", sealedBlob(100)}}, key).status, 200);
    const auto body = pairBody(newHash());
    const std::string hash = body["hash"];
    ASSERT_EQ(first.sendJson("POST", "/v1/pair", body, key).status, 200);
    EXPECT_EQ(second.sendJson("POST", "/v1/pair", body, key).errorCode(), "pair_exists")
        << "the other process sees the waiting package";

    // What the database holds names the package by a keyed hash: neither the hash nor its SHA-256.
    const auto rows = rawQuery(store, "SELECT id, package FROM pairings");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0][0], hash);
    EXPECT_NE(rows[0][0], hashOf(hash));
    EXPECT_EQ(rows[0][0].find(hash.substr(0, 16)), std::string::npos);

    // A process with another key file finds nothing under the same code.
    TempFolder otherFolder;
    ServerProcess stranger(store, {"--key-file", (otherFolder.path() / "server.key").string()});
    EXPECT_EQ(Client("127.0.0.1", stranger.port()).send("GET", "/v1/pair?h=" + hash).status, 404);

    const auto joined = second.send("GET", "/v1/pair?h=" + hash);
    EXPECT_EQ(joined.status, 200);
    EXPECT_EQ(joined.json(), json({{"enc", body["enc"]}}));
    for (auto* client : {&first, &second}) {
        const auto again = client->send("GET", "/v1/pair?h=" + hash);
        EXPECT_EQ(again.status, 404) << "one use, whichever process is asked";
        EXPECT_EQ(again.errorCode(), "pair_gone");
    }

    // The tries of one address are counted by both together: 30 in a window of ten minutes. A run
    // that crossed into the next window is run again from another address.
    const auto window = [] { return std::chrono::system_clock::now().time_since_epoch() / std::chrono::minutes(10); };
    int refusedAt = 0;
    for (const char* address : {"127.0.0.9", "127.0.0.10"}) {
        const auto started = window();
        Client near("127.0.0.1", one->port(), address), far("127.0.0.1", two->port(), address);
        refusedAt = 0;
        for (int i = 1; i <= 40 && !refusedAt; ++i)
            if ((i % 2 ? near : far).send("GET", "/v1/pair?h=" + newHash()).status == 429) refusedAt = i;
        if (window() == started) break;
    }
    EXPECT_EQ(refusedAt, 31);
    const auto counted = rawQuery(store, "SELECT address FROM hits WHERE kind = 'pair'");
    EXPECT_FALSE(counted.empty());
    for (const auto& row : counted)
        EXPECT_EQ(row[0].find("127.0.0."), std::string::npos) << "the store keeps no address: " << row[0];
}

TEST(PairingProcesses, TheKeyFileIsMadeOnceInTheDataFolderAndKept) {
    TempFolder folder;
    auto store = newStore(Backend::Sqlite, folder);
    store.storage.reset();
    const auto keyFile = std::filesystem::path(store.location) / "server.key";
    std::string made;
    {
        ServerProcess server(store);
        made = fileText(keyFile);
        struct stat info {};
        ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    ASSERT_EQ(made.size(), 45u) << "Base64 of 32 bytes and a line end: «" << made << "»";
    ServerProcess again(store);
    EXPECT_EQ(fileText(keyFile), made) << "a restart keeps the key";
}

}  // namespace
}  // namespace uk::server::test
