/*
 * Serves the page files built into the program from memory under /s/. The constructor indexes each
 * embedded file by its path, with an ETag made from the first 16 characters of its hash. answer
 * maps the request's path to a file, answers 405, 404, 304 or 200, then adds the same security
 * headers to each answer.
 */
#include "server/src/http/student_site.hpp"

#include "common/hash.hpp"
#include "common/mime.hpp"

namespace uk::server {

namespace bh = boost::beast::http;

namespace {

constexpr std::string_view kPrefix = "/s/";
constexpr std::string_view kPage = "index.html";

// Pictures come as data: (the payment QR code, a photo before it is sent) or blob: (a photo being
// scaled, a file opened after decryption); voice messages play from blob:.
constexpr const char* kPolicy =
    "default-src 'self'; img-src 'self' data: blob:; media-src 'self' blob:; style-src 'self' 'unsafe-inline'; "
    "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }

StudentSite::Response plain(bh::status status, unsigned version) {
    StudentSite::Response res(status, version);
    res.set(bh::field::cache_control, "no-store");
    return res;
}

}  // namespace

StudentSite::StudentSite(EmbeddedTree files) {
    for (const auto& file : files)
        files_.emplace(file.path, File{file.data, "\"" + hashOf(file.data).substr(0, 16) + "\""});
}

bool StudentSite::owns(std::string_view path) { return path.substr(0, kPrefix.size()) == kPrefix; }

StudentSite::Response StudentSite::answer(const http::Request& request) const {
    const unsigned version = request.version();
    Response res = [&] {
        if (request.method() != bh::verb::get && request.method() != bh::verb::head) {
            auto refused = plain(bh::status::method_not_allowed, version);
            refused.set(bh::field::allow, "GET, HEAD");
            return refused;
        }
        const auto target = view(request.target());
        // With no '?', find gives npos, and npos minus 3 still exceeds the rest, so substr takes
        // it all. "/s/abc?x=1" gives "abc", while "/s/student.js" gives "student.js".
        auto name = target.substr(kPrefix.size(), target.find('?') - kPrefix.size());
        // A link's name has no dot and no slash; a file of the page always has a dot.
        if (name.find('.') == std::string_view::npos && name.find('/') == std::string_view::npos) name = kPage;
        const auto found = files_.find(name);
        if (found == files_.end()) return plain(bh::status::not_found, version);
        const auto& file = found->second;
        if (const auto asked = request.find(bh::field::if_none_match);
            asked != request.end() && view(asked->value()) == file.etag) {
            auto same = plain(bh::status::not_modified, version);
            same.set(bh::field::etag, file.etag);
            // no-cache lets the browser keep the file but makes it ask again each time, so a new
            // build, with its new ETag, is picked up.
            same.set(bh::field::cache_control, "no-cache");
            return same;
        }
        Response ok(bh::status::ok, version);
        ok.set(bh::field::content_type, contentTypeFor(name));
        ok.set(bh::field::etag, file.etag);
        ok.set(bh::field::cache_control, "no-cache");
        // span_body points at the embedded bytes, so the body is not copied per request.
        ok.body() = {file.data.data(), file.data.size()};
        return ok;
    }();
    // Added after the lambda so that every answer carries these headers, 405, 404 and 304
    // included.
    res.set("Content-Security-Policy", kPolicy);
    res.set("Referrer-Policy", "no-referrer");
    res.set("X-Content-Type-Options", "nosniff");
    res.set("X-Frame-Options", "DENY");
    res.set("Cross-Origin-Resource-Policy", "same-origin");
    return res;
}

}  // namespace uk::server
