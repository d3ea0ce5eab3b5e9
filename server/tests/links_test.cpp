// Students' links over a real loopback socket, on both stores: who may do what to a link, what a
// student's page reads and sends, and every refusal with its status, its code and a Russian text.
#include <gtest/gtest.h>

#include <regex>

#include "common/hash.hpp"
#include "server/tests/support/fakes.hpp"
#include "server/tests/support/live_server.hpp"

namespace uk::server::test {
namespace {

using nlohmann::json;

// Durations in milliseconds: an hour is 60 × 60 × 1000 = 3,600,000 and a day is 24 of those, the
// unit passed to server.advance below.
constexpr std::int64_t kHour = 60 * 60 * 1000;
constexpr std::int64_t kDay = 24 * kHour;

// The "days" field is written only when an optional is given, so a body without it can still be
// built; 0 and 366 are still written because the check is on presence, not on value.
json linkBody(const std::string& kind, const std::string& data, std::optional<int> days = std::nullopt) {
    json body{{"kind", kind}, {"data", data}};
    if (days) body["days"] = *days;
    return body;
}

// What a student's page sends: a box from a fresh key pair to the tutor's key.
json answerBody(std::size_t bytes = 200, const std::string& kind = "") {
    // The nonce is 24 and the key 32 bytes, the sizes the malformed cases shift by one to be
    // refused; "kind" is added only when non-empty, so a default answer carries none and the inbox
    // reports it as "".
    json body{{"data", sealedBlob(bytes)}, {"nonce", sealedBlob(24)}, {"epk", sealedBlob(32)}};
    if (!kind.empty()) body["kind"] = kind;
    return body;
}

// Each test gets a fresh server and store for one backend, so counts, caps and tables start empty
// and one test's links never reach another's.
class Links : public ::testing::TestWithParam<Backend> {
protected:
    // The caps are set low so tests can reach them: three live links, 40,000 cloud bytes and six
    // inbox items, each of which is hit exactly by a case below.
    static ApiSettings settings() {
        ApiSettings s;
        s.cloud.liveLinks = 3;
        s.cloud.bytes = 40'000;
        s.studentInbox.items = 6;
        return s;
    }

    // The server must be declared before tutor and student, because both are built from
    // server.client() and members are built in declaration order; the body then registers boxPub
    // for the owner, which every link page later returns as "pub".
    Links() : server(GetParam(), settings()), tutor(server.client()), student(server.client()) {
        const auto profile = tutor.sendJson("PUT", "/v1/account", {{"boxPub", boxPub}, {"teacher", "Анна"}}, owner);
        EXPECT_EQ(profile.status, 200);
    }

    // value("id", "") yields an empty id instead of throwing when the answer has none, so the
    // failed EXPECTs report it and later requests fail with their own status.
    std::string make(const std::string& kind, std::optional<int> days = std::nullopt, std::size_t bytes = 600) {
        const auto made = tutor.sendJson("POST", "/v1/links", linkBody(kind, sealedBlob(bytes), days), owner);
        EXPECT_EQ(made.status, 200) << made.body;
        const std::string id = made.json().value("id", "");
        EXPECT_TRUE(std::regex_match(id, std::regex("[A-Za-z0-9]{16}"))) << id;
        return id;
    }

    LiveServer server;
    Client tutor, student;
    // Two independent accounts: "other" exists only to show that a link is invisible to an account
    // that did not make it.
    const std::string owner = newCredential(), other = newCredential();
    const std::string boxPub = sealedBlob(32);
};

// The steps run in order: make, read, update, answer twice, read the inbox, delete; the inbox
// lists answers in the order sent, so item 0 is the chat and item 1 the homework.
TEST_P(Links, AStudentReadsThePageAndAnswersIntoTheTutorsInbox) {
    const auto content = sealedBlob(900), newer = sealedBlob(700);
    const auto made = tutor.sendJson("POST", "/v1/links", linkBody("cab", content), owner);
    ASSERT_EQ(made.status, 200);
    const std::string id = made.json()["id"];

    EXPECT_EQ(student.send("GET", "/v1/s/" + id).json(), json({{"kind", "cab"}, {"pub", boxPub}, {"data", content}}));
    ASSERT_EQ(tutor.sendJson("PUT", "/v1/links/" + id, {{"data", newer}}, owner).json(), json::object());
    EXPECT_EQ(student.send("GET", "/v1/s/" + id).json()["data"], newer) << "the page shows the new content";

    const auto chat = answerBody(300, "chat"), homework = answerBody(5000);
    EXPECT_EQ(student.sendJson("POST", "/v1/s/" + id, chat).json(), json::object());
    EXPECT_EQ(student.sendJson("POST", "/v1/s/" + id, homework).status, 200);
    const auto inbox = tutor.send("GET", "/v1/inbox", "", owner).json()["items"];
    ASSERT_EQ(inbox.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& sent = i == 0 ? chat : homework;
        EXPECT_EQ(inbox[i]["link"], id);
        EXPECT_FALSE(inbox[i].contains("ref"));
        EXPECT_EQ(inbox[i]["kind"], sent.value("kind", ""));
        for (const char* field : {"data", "nonce", "epk"}) EXPECT_EQ(inbox[i][field], sent[field]) << field;
    }
    EXPECT_EQ(tutor.send("DELETE", "/v1/links/" + id, "", owner).json(), json::object());
    EXPECT_EQ(student.send("GET", "/v1/s/" + id).status, 404) << "switched off";
}

TEST_P(Links, ASlashWrittenAsAnEscapeIsStoredAsASlash) {
    // A random blob may have no slash, so it is drawn again until it has one; otherwise the test
    // would pass without exercising the escape.
    std::string content;
    do content = sealedBlob(300);
    while (content.find('/') == std::string::npos);
    // JSON allows "\/" for "/", and the library's dump does not write it that way, so the body is
    // assembled by hand with every slash escaped.
    std::string escaped;
    for (const char c : content) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    const auto made = tutor.send("POST", "/v1/links", R"({"kind":"test","data":")" + escaped + R"("})", owner);
    ASSERT_EQ(made.status, 200) << made.body;
    EXPECT_EQ(student.send("GET", "/v1/s/" + made.json()["id"].get<std::string>()).json()["data"], content);
}

TEST_P(Links, EveryRefusalHasItsStatusAndOnlyAGoneLinkIs404) {
    // This link lives one day and the clock then moves two, so it is expired before the next three
    // are made and only those three fill the cap of three live links.
    const auto spare = make("hw", 1);
    server.advance(2 * kDay);  // expired, and no longer among the live links
    const auto cabinet = make("cab"), test = make("test", 30), homework = make("hw", 60);
    std::string blob;
    {
        const auto stored = tutor.sendJson("POST", "/v1/blobs", {{"data", sealedBlob(3000)}}, owner);
        ASSERT_EQ(stored.status, 200);
        blob = stored.json()["id"];
    }
    const std::string unknown = "Zz0123456789abcd";
    const auto page = sealedBlob(600);
    // (8 << 20) / 4 × 3 + 3 = 6,291,459 bytes.
    const auto big = sealedBlob((8u << 20) / 4 * 3 + 3);  // 8 MiB and 4 characters

    // The cases run in order against shared state: the owner's first two PUTs must land before the
    // other account's refused ones, and the final check relies on the first of them.
    const struct {
        const char* who;  // "owner", "other" or "" (no credential)
        std::string method, target;
        json body;
        int status;
        const char* code;
    } cases[] = {
        // the owner
        {"owner", "PUT", "/v1/links/" + cabinet, {{"data", page}}, 200, nullptr},
        {"owner", "PUT", "/v1/links/" + test, {{"data", page}}, 200, nullptr},
        // another account: the link is not there for it, and stays
        {"other", "PUT", "/v1/links/" + cabinet, {{"data", page}}, 404, "gone"},
        {"other", "DELETE", "/v1/links/" + cabinet, nullptr, 404, "gone"},
        // expired: the page says so, the owner cannot update it
        {"", "GET", "/v1/s/" + spare, nullptr, 410, "expired"},
        {"", "POST", "/v1/s/" + spare, answerBody(), 410, "expired"},
        {"owner", "PUT", "/v1/links/" + spare, {{"data", page}}, 404, "gone"},
        // unknown
        {"", "GET", "/v1/s/" + unknown, nullptr, 404, "gone"},
        {"", "POST", "/v1/s/" + unknown, answerBody(), 404, "gone"},
        {"", "GET", "/v1/b/" + unknown, nullptr, 404, "gone"},
        {"owner", "PUT", "/v1/links/" + unknown, {{"data", page}}, 404, "gone"},
        {"owner", "DELETE", "/v1/links/" + unknown, nullptr, 404, "gone"},
        // over a cap
        {"owner", "POST", "/v1/links", linkBody("cab", page), 429, "too_many_links"},
        {"owner", "POST", "/v1/blobs", {{"data", sealedBlob(40'000)}}, 507, "cloud_full"},
        {"owner", "PUT", "/v1/links/" + cabinet, {{"data", sealedBlob(30'000)}}, 507, "cloud_full"},
        {"owner", "PUT", "/v1/links/" + cabinet, {{"data", big}}, 413, "too_large"},
        {"owner", "POST", "/v1/links", linkBody("cab", sealedBlob(9u << 20)), 413, "too_large"},
        {"", "POST", "/v1/s/" + test, answerBody((48u << 10) + 3), 413, "too_large"},
        // no credential
        {"", "POST", "/v1/links", linkBody("cab", page), 401, "no_credential"},
        {"", "PUT", "/v1/links/" + cabinet, {{"data", page}}, 401, "no_credential"},
        {"", "DELETE", "/v1/links/" + cabinet, nullptr, 401, "no_credential"},
        {"", "POST", "/v1/blobs", {{"data", page}}, 401, "no_credential"},
        // what needs none
        {"", "GET", "/v1/s/" + homework, nullptr, 200, nullptr},
        {"", "GET", "/v1/b/" + blob, nullptr, 200, nullptr},
        {"", "POST", "/v1/s/" + homework, answerBody(20'000), 200, nullptr},
        {"", "POST", "/v1/s/" + test, answerBody(40u << 10, "test"), 200, nullptr},
    };
    // "who" chooses the owner's credential, the other account's, or an empty string; a null body
    // is sent as an empty one.
    for (const auto& c : cases) {
        const std::string who = c.who;
        const std::string credential = who == "owner" ? owner : who == "other" ? other : "";
        const auto answer = tutor.send(c.method, c.target, c.body.is_null() ? "" : c.body.dump(), credential);
        const auto where = std::string(c.who) + " " + c.method + " " + c.target;
        EXPECT_EQ(answer.status, c.status) << where << ": " << answer.body.substr(0, 200);
        // A refusal must carry its code and a message with at least one lowercase Cyrillic letter,
        // which is how the regex checks that the text is Russian.
        if (c.code) {
            EXPECT_EQ(answer.errorCode(), c.code) << where;
            const auto message = answer.json()["error"].value("message", "");
            EXPECT_TRUE(std::regex_search(message, std::regex("[а-яё]"))) << where << ": «" << message << "»";
        }
    }
    // The owner's first PUT set this content; if a refused request from the other account had
    // changed it, this would differ.
    EXPECT_EQ(student.send("GET", "/v1/s/" + cabinet).json()["data"], page) << "the other account changed nothing";
}

TEST_P(Links, MalformedRequestsAre400AndStoreNothing) {
    const auto cabinet = make("cab");
    const auto page = sealedBlob(600);
    const auto good = answerBody();
    // Starts from a valid answer so only one field is wrong per case; a null value removes the
    // field instead of setting it to null.
    const auto with = [&](const char* field, json value) {
        auto body = good;
        if (value.is_null())
            body.erase(field);
        else
            body[field] = std::move(value);
        return body.dump();
    };
    // Every case goes with the owner's credential, even on routes that need none, so a 400 cannot
    // come from a missing or wrong credential.
    const struct {
        std::string method, target, body;
        const char* code;
    } cases[] = {
        {"GET", "/v1/s/abc", "", "bad_id"},
        {"GET", "/v1/s/abcdefgh.js", "", "bad_id"},
        {"GET", "/v1/s/abcd_efgh-ijkl", "", "bad_id"},
        {"GET", "/v1/s/" + std::string(21, 'a'), "", "bad_id"},
        {"GET", "/v1/s/%41bcdefgh", "", "bad_id"},
        {"GET", "/v1/b/x!y", "", "bad_id"},
        {"POST", "/v1/s/abc", good.dump(), "bad_id"},
        {"PUT", "/v1/links/" + std::string(70, 'a'), json{{"data", page}}.dump(), "bad_id"},
        {"DELETE", "/v1/links/a.b", "", "bad_id"},
        {"POST", "/v1/links", linkBody("page", page).dump(), "bad_field"},
        {"POST", "/v1/links", json{{"data", page}}.dump(), "bad_field"},
        {"POST", "/v1/links", linkBody("hw", page, 0).dump(), "bad_field"},
        {"POST", "/v1/links", linkBody("hw", page, 366).dump(), "bad_field"},
        {"POST", "/v1/links", R"({"kind":"hw","days":"60","data":")" + page + "\"}", "bad_field"},
        {"POST", "/v1/links", R"({"kind":"hw","days":1.5,"data":")" + page + "\"}", "bad_field"},
        {"POST", "/v1/links", linkBody("cab", "не base64").dump(), "not_sealed"},
        {"POST", "/v1/links", linkBody("cab", sealedBlob(39)).dump(), "not_sealed"},
        {"POST", "/v1/links", R"({"kind":"cab","kind":"hw","data":")" + page + "\"}", "duplicate_field"},
        {"POST", "/v1/links", "[1]", "bad_json"},
        {"PUT", "/v1/links/" + cabinet, json{{"data", 5}}.dump(), "bad_field"},
        {"POST", "/v1/blobs", json{{"data", page.substr(1)}}.dump(), "not_sealed"},
        {"POST", "/v1/s/" + cabinet, with("data", "@@@@"), "not_sealed"},
        {"POST", "/v1/s/" + cabinet, with("data", nullptr), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("nonce", sealedBlob(23)), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("nonce", sealedBlob(25)), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("nonce", nullptr), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("epk", sealedBlob(31)), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("epk", "AAAA"), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("kind", "Chat"), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("kind", "a1"), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("kind", std::string(21, 'a')), "bad_field"},
        {"POST", "/v1/s/" + cabinet, with("kind", 3), "bad_field"},
        {"POST", "/v1/s/" + cabinet, "{\"data\":", "bad_json"},
    };
    for (const auto& c : cases) {
        const auto answer = tutor.send(c.method, c.target, c.body, owner);
        EXPECT_EQ(answer.status, 400) << c.method << " " << c.target << " " << c.body.substr(0, 120);
        EXPECT_EQ(answer.errorCode(), c.code) << c.method << " " << c.target << " " << c.body.substr(0, 120);
        const auto message = answer.json()["error"].value("message", "");
        EXPECT_TRUE(std::regex_search(message, std::regex("[а-яё]"))) << c.target << ": «" << message << "»";
    }
    // After all the refusals the inbox is still empty and the link still answers 200, so no
    // malformed request stored anything.
    EXPECT_TRUE(tutor.send("GET", "/v1/inbox", "", owner).json()["items"].empty());
    EXPECT_EQ(student.send("GET", "/v1/s/" + cabinet).status, 200) << "the link is as it was";
}

TEST_P(Links, AnswersAreCountedPerLinkAndPerAddressWithoutKeepingTheAddress) {
    // A second server with tighter hourly limits; the inbox is raised to 100 so its cap of six
    // cannot cause a refusal here.
    auto settings = Links::settings();
    settings.answersPerLinkPerHour = 3;
    settings.answersPerAddressPerHour = 5;
    settings.studentInbox.items = 100;
    LiveServer limited(GetParam(), settings);
    auto tutorHere = limited.client();
    ASSERT_EQ(tutorHere.sendJson("PUT", "/v1/account", {{"boxPub", boxPub}}, owner).status, 200);
    const auto makeHere = [&] {
        const auto made = tutorHere.sendJson("POST", "/v1/links", linkBody("hw", sealedBlob(100)), owner);
        return made.json()["id"].get<std::string>();
    };
    const auto first = makeHere(), second = makeHere();
    // Each client states its address through kClientHeader, so one loopback socket can stand for
    // two addresses.
    const auto from = [&](const std::string& address) {
        auto client = limited.client();
        client.setHeader(kClientHeader, address);
        return client;
    };
    auto here = from("203.0.113.7"), there = from("198.51.100.1");

    // Traced: "here" sends 3 to first (address count 3), "there" is refused on first by the link's
    // cap, "here" sends 2 to second (count 5) and its 6th post is refused, "there" sends to second
    // (its 2nd post); accepted are 3 + 2 + 1 = 6.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(here.sendJson("POST", "/v1/s/" + first, answerBody()).status, 200);
    const auto perLink = there.sendJson("POST", "/v1/s/" + first, answerBody());
    EXPECT_EQ(perLink.status, 429) << "a fourth answer to the link within the hour, from anywhere";
    EXPECT_EQ(perLink.json()["error"]["message"],
              "по этой ссылке за час отправлено слишком много ответов — повторите позже");
    EXPECT_EQ(here.sendJson("POST", "/v1/s/" + second, answerBody()).status, 200);
    EXPECT_EQ(here.sendJson("POST", "/v1/s/" + second, answerBody()).status, 200);
    const auto perAddress = here.sendJson("POST", "/v1/s/" + second, answerBody());
    EXPECT_EQ(perAddress.status, 429) << "the address's sixth post within the hour";
    EXPECT_EQ(perAddress.json()["error"]["message"],
              "с этого адреса за час отправлено слишком много ответов — повторите позже");
    EXPECT_EQ(there.sendJson("POST", "/v1/s/" + second, answerBody()).status, 200) << "another address";
    EXPECT_EQ(tutorHere.send("GET", "/v1/inbox", "", owner).json()["items"].size(), 6u)
        << "refused answers are not kept";

    // Every row of hits is searched for either address as text; one row in salts means a single
    // salt serves all of these requests.
    for (const auto& row : rawQuery(limited.store(), "SELECT address FROM hits"))
        for (const char* address : {"203.0.113.7", "198.51.100.1"})
            EXPECT_EQ(row[0].find(address), std::string::npos) << "the store keeps no address: " << row[0];
    EXPECT_EQ(rawQuery(limited.store(), "SELECT salt FROM salts").size(), 1u) << "one salt for the day";

    // An hour later the first link's count of three no longer applies, so a fourth answer is
    // taken.
    limited.advance(kHour);
    EXPECT_EQ(here.sendJson("POST", "/v1/s/" + first, answerBody()).status, 200) << "the next hour";
}

TEST_P(Links, TheInboxTakesAnswersUpToItsCaps) {
    const auto homework = make("hw");
    // Six answers fill the inbox cap of six set in settings(); the seventh is refused with 507.
    for (int i = 0; i < 6; ++i) ASSERT_EQ(student.sendJson("POST", "/v1/s/" + homework, answerBody()).status, 200);
    const auto full = student.sendJson("POST", "/v1/s/" + homework, answerBody());
    EXPECT_EQ(full.status, 507);
    EXPECT_EQ(full.errorCode(), "inbox_full");
    EXPECT_EQ(full.json()["error"]["message"], "у репетитора переполнен ящик — напишите ему");

    const auto items = tutor.send("GET", "/v1/inbox", "", owner).json()["items"];
    // Deleting one item frees one place, so the next answer is taken.
    ASSERT_EQ(tutor.send("DELETE", "/v1/inbox/" + items[0]["id"].get<std::string>(), "", owner).status, 200);
    EXPECT_EQ(student.sendJson("POST", "/v1/s/" + homework, answerBody()).status, 200) << "room again once applied";
}

TEST_P(Links, RemovingTheAccountRemovesItsLinksAndFiles) {
    const auto cabinet = make("cab");
    const auto stored = tutor.sendJson("POST", "/v1/blobs", {{"data", sealedBlob(3000)}}, owner);
    ASSERT_EQ(stored.status, 200);
    const std::string blob = stored.json()["id"];
    // Removing the account also removes its profile, so new links and files are then refused with
    // cloud_off rather than taken.
    ASSERT_EQ(tutor.send("DELETE", "/v1/sync", "", owner).status, 200);

    EXPECT_EQ(student.send("GET", "/v1/s/" + cabinet).errorCode(), "gone");
    EXPECT_EQ(student.sendJson("POST", "/v1/s/" + cabinet, answerBody()).errorCode(), "gone");
    EXPECT_EQ(student.send("GET", "/v1/b/" + blob).errorCode(), "gone");
    EXPECT_EQ(tutor.sendJson("POST", "/v1/links", linkBody("cab", sealedBlob(600)), owner).errorCode(), "cloud_off");
    EXPECT_EQ(tutor.sendJson("POST", "/v1/blobs", {{"data", sealedBlob(600)}}, owner).errorCode(), "cloud_off");
    // The tables are read directly; they can be checked for emptiness because this test's store
    // held only this account's rows.
    EXPECT_TRUE(rawQuery(server.store(), "SELECT id FROM links").empty());
    EXPECT_TRUE(rawQuery(server.store(), "SELECT id FROM blobs").empty());
}

TEST_P(Links, TheLogNamesLinksAndFilesOnlyByAShortHash) {
    const auto cabinet = make("cab");
    const auto stored = tutor.sendJson("POST", "/v1/blobs", {{"data", sealedBlob(300)}}, owner);
    const std::string blob = stored.json()["id"];
    // The answers to these calls are not checked; only the lines they leave in the log matter.
    student.send("GET", "/v1/s/" + cabinet);
    student.sendJson("POST", "/v1/s/" + cabinet, answerBody());
    student.send("GET", "/v1/b/" + blob);
    tutor.sendJson("PUT", "/v1/links/" + cabinet, {{"data", sealedBlob(600)}}, owner);
    // The DELETE must come after the PUT, or the PUT would find no link and log no 200.
    tutor.send("DELETE", "/v1/links/" + cabinet, "", owner);

    const auto lines = server.logLines();
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    EXPECT_EQ(all.find(cabinet), std::string::npos) << all;
    EXPECT_EQ(all.find(blob), std::string::npos) << all;
    // An id appears in the log only as "#" and the first 8 characters of its hash, so the raw id
    // must be absent and this form present for each route.
    const auto shown = "#" + hashOf(cabinet).substr(0, 8);
    for (const auto& expected : {"GET /v1/s/" + shown + " 200", "POST /v1/s/" + shown + " 200",
                                 "PUT /v1/links/" + shown + " 200", "DELETE /v1/links/" + shown + " 200",
                                 "GET /v1/b/#" + hashOf(blob).substr(0, 8) + " 200"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
}

// Each Links test runs once on SQLite and once on PostgreSQL, named by nameOf so a failure shows
// which store.
INSTANTIATE_TEST_SUITE_P(Backends, Links, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace uk::server::test
