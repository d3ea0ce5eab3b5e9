// Files in the cloud on both stores: what goes in comes out byte for byte, an account keeps no more
// than its space, and nothing stays for ever: removed with the account, swept when unread for 400
// days; old inbox items and expired links' content are swept too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "server/tests/support/fakes.hpp"
#include "server/tests/support/live_server.hpp"

namespace uk::server::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One day in milliseconds (86,400,000), the unit of server.advance().
constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;

// Each test runs once for each Backend given by INSTANTIATE_TEST_SUITE_P at the end, against its
// own LiveServer.
class Blobs : public ::testing::TestWithParam<Backend> {
protected:
    static ApiSettings settings() {
        ApiSettings s;
        // Gives every account 32 MiB (33,554,432 bytes) of cloud space, the budget the space test
        // below adds up to.
        s.cloud.bytes = 32u << 20;
        return s;
    }

    // Both clients talk to the same server. The tutor uploads with a credential, and the student
    // reads without one, as a second device would.
    Blobs() : server(GetParam(), settings()), tutor(server.client()), student(server.client()) {}

    // Sends the text as the "data" field of a JSON body under the given credential and returns the
    // raw answer, so callers can check refusals such as 507 as well as successes.
    Answer upload(const std::string& data, const std::string& credential) {
        return tutor.sendJson("POST", "/v1/blobs", {{"data", data}}, credential);
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void. On failure it logs the first 200 bytes of the body and returns an empty id,
    // or an empty id when the answer has no "id".
    std::string stored(const std::string& data) {
        const auto answer = upload(data, owner);
        EXPECT_EQ(answer.status, 200) << answer.body.substr(0, 200);
        return answer.json().value("id", "");
    }
    // The files the SQLite store keeps in its data folder.
    std::vector<std::string> filesOnDisk() const {
        // The SQLite store keeps each blob as a file named by its id, so this list can be compared
        // directly with ids. Directory order is unspecified, so callers compare it only when it
        // holds at most one name or when only its size matters.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(server.store().location) / "blobs"))
            names.push_back(entry.path().filename().string());
        return names;
    }

    LiveServer server;
    Client tutor, student;
    // Every upload through stored() uses this one credential, so those uploads count against the
    // same account's space.
    const std::string owner = newCredential();
};

TEST_P(Blobs, WhatGoesInComesOutByteForByte) {
    // Around the PostgreSQL store's 4 MiB rows: one short, one exact, one just over, several.
    for (const std::size_t bytes : {std::size_t{40}, std::size_t{3} << 20, (std::size_t{3} << 20) + 3,
                                    std::size_t{15} << 20 /* 20 MiB of text */}) {
        const auto data = sealedBlob(bytes);
        const auto id = stored(data);
        const auto read = student.send("GET", "/v1/b/" + id);
        ASSERT_EQ(read.status, 200) << bytes;
        // The answer must be exactly this JSON wrapping, with nothing re-encoded, which checks the
        // round trip byte for byte.
        EXPECT_EQ(read.body, "{\"data\":\"" + data + "\"}") << bytes;
        if (GetParam() == Backend::Sqlite) {
            const auto file = fs::path(server.store().location) / "blobs" / id;
            // Masking with perms::all drops the type and special bits, so the blob file must have
            // owner read and write only, that is mode 0600.
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(fs::file_size(file), data.size());
        } else {
            const auto rows = rawQuery(
                server.store(), "SELECT count(*), sum(length(data)) FROM blob_chunks WHERE blob = '" + id + "'");
            // Ceiling division by 4 MiB gives the expected row count. For example, text of exactly
            // 4 MiB needs 1 row, and 4 MiB plus 1 byte needs 2 rows.
            EXPECT_EQ(rows[0][0], std::to_string((data.size() + (4u << 20) - 1) / (4u << 20))) << bytes;
            EXPECT_EQ(rows[0][1], std::to_string(data.size()));
        }
    }
}

TEST_P(Blobs, AnAccountKeepsNoMoreThanItsSpace) {
    const auto eight = sealedBlob(6u << 20);  // 8 MiB of text
    stored(eight);
    stored(eight);
    // A link's content counts against the same space: 8 + 8 + 4 MiB of text makes 20 of 32 MiB,
    // leaving 12 MiB.
    const auto page = tutor.sendJson("POST", "/v1/links", {{"kind", "cab"}, {"data", sealedBlob(3u << 20)}}, owner);
    ASSERT_EQ(page.status, 200) << "links share the space: 20 of 32 MiB used";
    // This is just over the 12 MiB left, so it must be refused. The 9 MiB upload two lines down
    // fills the space exactly.
    const auto refused = upload(sealedBlob((9u << 20) + 3), owner);
    EXPECT_EQ(refused.status, 507);
    EXPECT_EQ(refused.errorCode(), "cloud_full");
    EXPECT_EQ(refused.json()["error"]["message"], "место в облаке журнала закончилось");
    EXPECT_EQ(upload(sealedBlob(9u << 20), owner).status, 200) << "exactly up to the space";
    EXPECT_EQ(upload(sealedBlob(3u << 20), newCredential()).status, 200) << "another account has its own";
    EXPECT_EQ(tutor.send("DELETE", "/v1/links/" + page.json()["id"].get<std::string>(), "", owner).status, 200);
    EXPECT_EQ(upload(sealedBlob(3u << 20), owner).status, 200) << "a removed link gives its space back";
    // Five files remain: the two 8 MiB ones, the 12 MiB one, the other account's, and the one
    // stored after the link went. The link's content is not a file here.
    if (GetParam() == Backend::Sqlite) EXPECT_EQ(filesOnDisk().size(), 5u) << "a refused file leaves nothing";
}

TEST_P(Blobs, GoWithTheAccount) {
    const auto mine = stored(sealedBlob(3000));
    const std::string kept = upload(sealedBlob(3000), newCredential()).json()["id"];
    // Deleting /v1/sync removes the owner's account, and with it every blob that account stored.
    ASSERT_EQ(tutor.send("DELETE", "/v1/sync", "", owner).status, 200);
    EXPECT_EQ(student.send("GET", "/v1/b/" + mine).errorCode(), "gone");
    EXPECT_EQ(student.send("GET", "/v1/b/" + kept).status, 200) << "another account's file stays";
    if (GetParam() == Backend::Sqlite)
        EXPECT_EQ(filesOnDisk(), std::vector<std::string>{kept});
    else
        EXPECT_EQ(rawQuery(server.store(), "SELECT DISTINCT blob FROM blob_chunks"),
                  std::vector<std::vector<std::string>>{{kept}});
}

TEST_P(Blobs, OldThingsAreSwept) {
    const auto read = stored(sealedBlob(3000)), unread = stored(sealedBlob(3000));
    const auto link = [&](json body) {
        return tutor.sendJson("POST", "/v1/links", body, owner).json()["id"].get<std::string>();
    };
    const auto homework = link({{"kind", "hw"}, {"data", sealedBlob(600)}, {"days", 60}});
    const auto cabinet = link({{"kind", "cab"}, {"data", sealedBlob(600)}});
    const json answer{{"data", sealedBlob(100)}, {"nonce", sealedBlob(24)}, {"epk", sealedBlob(32)}};
    ASSERT_EQ(student.sendJson("POST", "/v1/s/" + homework, answer).status, 200);
    // The test fails at once if sweep returns a true value, which is treated as a failure, and it
    // uses the default Retention. The sweep runs at the server's simulated clock, not the wall
    // clock.
    const auto sweep = [&] { ASSERT_FALSE(server.storage().sweep(server.now(), Retention{})); };

    // Day 59: the homework answer from day 0 is 59 days old and stays. The cabinet answer is
    // posted now, so it is young at every sweep.
    server.advance(59 * kDay);
    ASSERT_EQ(student.sendJson("POST", "/v1/s/" + cabinet, answer).status, 200);
    sweep();
    EXPECT_EQ(tutor.send("GET", "/v1/inbox", "", owner).json()["items"].size(), 2u) << "59 days";
    // Day 61: the homework answer is 61 days old and goes, and the 60-day homework link has
    // expired.
    server.advance(2 * kDay);
    sweep();
    const auto items = tutor.send("GET", "/v1/inbox", "", owner).json()["items"];
    ASSERT_EQ(items.size(), 1u) << "an item no device took in 60 days goes";
    EXPECT_EQ(items[0]["link"], cabinet);
    EXPECT_EQ(student.send("GET", "/v1/s/" + homework).errorCode(), "expired");
    EXPECT_TRUE(rawQuery(server.store(), "SELECT data FROM links WHERE id = '" + homework + "'")[0][0].empty())
        << "an expired link's content goes at once";

    server.advance(300 * kDay);
    ASSERT_EQ(student.send("GET", "/v1/b/" + read).status, 200);
    // Day 461. "unread" has not been read since it was stored, more than 400 days ago, and goes.
    // "read" was last read 100 days ago and stays. The homework link expired on day 60, 401 days
    // ago, and goes.
    server.advance(100 * kDay);  // 461 days after both were stored, 100 after one was read
    sweep();
    EXPECT_EQ(student.send("GET", "/v1/b/" + read).status, 200);
    EXPECT_EQ(student.send("GET", "/v1/b/" + unread).errorCode(), "gone") << "unread for 400 days";
    EXPECT_EQ(student.send("GET", "/v1/s/" + homework).errorCode(), "gone") << "400 days after it expired";
    EXPECT_EQ(student.send("GET", "/v1/s/" + cabinet).status, 200) << "a cabinet does not expire";
    // The comparison with exactly {read} shows the swept blob's file is gone too, not only its
    // record.
    if (GetParam() == Backend::Sqlite) EXPECT_EQ(filesOnDisk(), std::vector<std::string>{read});
}

TEST(BlobFiles, WhatACrashLeftBehindIsSweptOnceAnHourOld) {
    LiveServer server(Backend::Sqlite);
    auto tutor = server.client();
    const auto owner = newCredential();
    const std::string id = tutor.sendJson("POST", "/v1/blobs", {{"data", sealedBlob(300)}}, owner).json()["id"];
    const auto folder = fs::path(server.store().location) / "blobs";
    // Two hours back is past the one-hour age the sweep waits for. Files younger than that may
    // still be being written.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : {"Stray1234567890ab", ".Stray1234567890ab.1234.tmp", "Fresh1234567890ab"})
        std::ofstream(folder / name) << "left";
    fs::last_write_time(folder / "Stray1234567890ab", old);
    fs::last_write_time(folder / ".Stray1234567890ab.1234.tmp", old);
    // A blob the store knows about is made just as old, to show that age alone never removes a
    // stored blob. Only unknown files, and temporary files, go.
    fs::last_write_time(folder / id, old);

    ASSERT_FALSE(server.storage().sweep(server.now(), Retention{}));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::vector<std::string> kept{"Fresh1234567890ab", id};
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());  // the id is random: it may sort before "F"
    EXPECT_EQ(left, kept) << "a file being written may be young";
}

// The second argument names each instance by its backend, so a failure shows which store it came
// from.
INSTANTIATE_TEST_SUITE_P(Backends, Blobs, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace uk::server::test
