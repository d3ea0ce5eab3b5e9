#pragma once
// The students' page: the files built into the server, served under /s/. The address a student
// gets is /s/<link name>#<key>; every such address is the same page (index.html), which reads the
// name and the key from the address and the content from /v1/s/<name>. Its own files sit beside
// it (/s/student.js), so the page's relative links work from any link's address.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/embedded.hpp"
#include "common/http_server.hpp"

namespace uk::server {

class StudentSite {
public:
    using Response = boost::beast::http::response<boost::beast::http::span_body<const char>>;

    explicit StudentSite(EmbeddedTree files);

    // Whether the path is the site's, whatever the answer.
    static bool owns(std::string_view path);
    // The answer to a request whose path the site owns. Nothing may be loaded from elsewhere, the
    // page may not be framed and its address (the link's name) is never sent on as a referrer.
    Response answer(const http::Request& request) const;

private:
    struct File {
        std::string_view data;
        std::string etag;
    };
    std::unordered_map<std::string_view, File> files_;
};

}  // namespace uk::server
