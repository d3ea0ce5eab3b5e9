// The students' page as the server serves it: every link's address is the page, its files sit
// beside it, and every answer forbids loading from elsewhere, framing and referrers. The log never
// shows a link's or a file's name.
#include <gtest/gtest.h>

#include <mutex>

#include "common/hash.hpp"
#include "server/src/http/http_front.hpp"
#include "server/src/http/log_path.hpp"
#include "server/src/http/student_site.hpp"
#include "server/tests/support/backends.hpp"
#include "server/tests/support/http_client.hpp"

namespace uk::server::test {
namespace {

namespace bh = boost::beast::http;

// index.html must stay first: a later test compares the page against kFiles[0].
const EmbeddedFile kFiles[] = {
    {"index.html", "<!doctype html><script src=\"student.js\"></script>"},
    {"student.js", "start()"},
    {"student.css", "body{}"},
};

http::Request request(bh::verb method, const std::string& target) {
    // 11 is HTTP/1.1; every request also carries a Host header.
    http::Request req(method, target, 11);
    req.set(bh::field::host, "journal.example.org");
    return req;
}

std::string bodyOf(const StudentSite::Response& res) { return {res.body().data(), res.body().size()}; }

TEST(StudentSite, EveryLinkAddressIsThePageAndItsFilesSitBesideIt) {
    // Under /s/, any name that is not one of the files gets the page, even an empty one. Files are
    // found only directly under /s/, so a path that climbs out (plain or percent-encoded) or a
    // file under a link's name gets 404.
    const StudentSite site(kFiles);
    const struct {
        std::string target;
        unsigned status;
        const char* file;  // null: no body expected
        const char* type;
    } cases[] = {
        {"/s/AbCdEf1234567890", 200, "index.html", "text/html; charset=utf-8"},
        {"/s/AbCdEf1234567890?tab=chat", 200, "index.html", "text/html; charset=utf-8"},
        {"/s/", 200, "index.html", "text/html; charset=utf-8"},  // the page says the link is broken
        {"/s/student.js", 200, "student.js", "text/javascript; charset=utf-8"},
        {"/s/student.css", 200, "student.css", "text/css; charset=utf-8"},
        {"/s/missing.js", 404, nullptr, nullptr},
        {"/s/../index.html", 404, nullptr, nullptr},
        {"/s/AbCdEf1234567890/student.js", 404, nullptr, nullptr},
        {"/s/%2e%2e/index.html", 404, nullptr, nullptr},
    };
    // The header checks below cover every answer, the 404s included.
    for (const auto& c : cases) {
        const auto res = site.answer(request(bh::verb::get, c.target));
        EXPECT_EQ(res.result_int(), c.status) << c.target;
        if (c.file) {
            const auto expected = std::find_if(std::begin(kFiles), std::end(kFiles),
                                               [&](const EmbeddedFile& f) { return f.path == c.file; });
            // find_if matches the case's file by path, and its content must be the body exactly.
            EXPECT_EQ(bodyOf(res), expected->data) << c.target;
            EXPECT_EQ(res[bh::field::content_type], c.type) << c.target;
        }
        const std::string policy(res["Content-Security-Policy"]);
        // rfind at position 0 is a starts-with test: the policy must begin with default-src
        // 'self'.
        EXPECT_EQ(policy.rfind("default-src 'self';", 0), 0u) << c.target << ": " << policy;
        EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << c.target;
        // No "http" anywhere means the policy names no outside origin.
        EXPECT_EQ(policy.find("http"), std::string::npos) << "nothing from elsewhere: " << policy;
        EXPECT_EQ(res["Referrer-Policy"], "no-referrer") << c.target;
        EXPECT_EQ(res["X-Content-Type-Options"], "nosniff") << c.target;
        EXPECT_EQ(res["X-Frame-Options"], "DENY") << c.target;
    }
}

TEST(StudentSite, OnlyReadsAndAnUnchangedFileIsNotSentAgain) {
    const StudentSite site(kFiles);
    const auto posted = site.answer(request(bh::verb::post, "/s/AbCdEf1234567890"));
    // Only GET and HEAD are accepted, and the Allow header says so.
    EXPECT_EQ(posted.result_int(), 405);
    EXPECT_EQ(posted[bh::field::allow], "GET, HEAD");

    const auto first = site.answer(request(bh::verb::get, "/s/student.js"));
    const std::string etag(first[bh::field::etag]);
    ASSERT_FALSE(etag.empty());
    auto again = request(bh::verb::get, "/s/student.js");
    again.set(bh::field::if_none_match, etag);
    // The same ETag sent back in If-None-Match gives 304 with an empty body; a different tag gives
    // the full answer again.
    const auto same = site.answer(again);
    EXPECT_EQ(same.result_int(), 304);
    EXPECT_TRUE(bodyOf(same).empty());
    again.set(bh::field::if_none_match, "\"other\"");
    EXPECT_EQ(site.answer(again).result_int(), 200);
    // Each file has its own ETag, so one file's tag cannot satisfy a request for another.
    EXPECT_NE(std::string(site.answer(request(bh::verb::get, "/s/student.css"))[bh::field::etag]), etag);
}

TEST(StudentSite, IsServedBesideTheApiAndLoggedWithoutTheLinksName) {
    TempFolder folder;
    auto store = newStore(Backend::Sqlite, folder);
    // An API over a fresh SQLite store, served on the same port as the page.
    Api api(*store.storage, {});
    std::mutex mutex;
    std::vector<std::string> lines;
    FrontOptions options;
    options.studentPages = kFiles;
    auto front = Front::Start(options, api, [&](Level, std::string_view line) {
        // The mutex guards lines between the logging callback and the read at the end.
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    });
    ASSERT_TRUE(front) << front.error().text;
    Client client("127.0.0.1", front.value()->port());
    const std::string name = "QwErTy1234567890";

    const auto page = client.send("GET", "/s/" + name + "?tab=chat");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, kFiles[0].data);
    EXPECT_EQ(client.send("GET", "/s/student.js").body, "start()");
    EXPECT_EQ(client.send("GET", "/healthz").status, 200) << "the API beside it";
    // Stopping the front before reading the log means every request's line has been written.
    front.value()->stop(std::chrono::seconds(5));

    std::lock_guard lock(mutex);
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    // The link's name must not appear anywhere in the log. The request is logged as "#" plus the
    // first 8 characters of its hash, with the query left out.
    EXPECT_EQ(all.find(name), std::string::npos) << all;
    EXPECT_NE(all.find("GET /s/#" + hashOf(name).substr(0, 8) + " 200"), std::string::npos) << all;
    EXPECT_NE(all.find("GET /s/student.js 200"), std::string::npos) << all;
}

TEST(LogPath, NamesOfLinksAndFilesBecomeAShortHash) {
    // The short form is "#" plus the first 8 characters of the name's hash.
    const auto h = [](const std::string& name) { return "#" + hashOf(name).substr(0, 8); };
    const struct {
        std::string path, shown;
    } cases[] = {
        {"/s/AbCdEf1234567890", "/s/" + h("AbCdEf1234567890")},
        {"/v1/s/AbCdEf1234567890", "/v1/s/" + h("AbCdEf1234567890")},
        {"/v1/b/AbCdEf1234567890", "/v1/b/" + h("AbCdEf1234567890")},
        {"/v1/links/AbCdEf1234567890", "/v1/links/" + h("AbCdEf1234567890")},
        {"/v1/links/AbCdEf1234567890/x", "/v1/links/" + h("AbCdEf1234567890") + "/x"},
        {"/v1/s/bad name!", "/v1/s/" + h("bad name!")},
        {"/s/student.js", "/s/student.js"},
        {"/v1/links", "/v1/links"},
        {"/v1/links/", "/v1/links/"},
        {"/v1/inbox/AbCdEf1234567890", "/v1/inbox/AbCdEf1234567890"},
        {"/v1/sync", "/v1/sync"},
        {"/x/s/AbCdEf1234567890", "/x/s/AbCdEf1234567890"},
    };
    // Only the segment after /s/, /v1/s/, /v1/b/ or /v1/links/ at the start of the path is hashed,
    // even when it is not a valid name. Later segments, empty segments, the page's files, other
    // routes and the same words deeper in a path are kept as they are.
    for (const auto& c : cases) EXPECT_EQ(pathForLog(c.path), c.shown) << c.path;
}

}  // namespace
}  // namespace uk::server::test
