/*
 * Serves an embedded file tree over HTTP on the loopback address. Start builds one Site from the
 * tree, shares it with the request callback, and hands it to http::Server together with a header
 * decorator. Each request goes through Site::answer, which checks the method, then the Host header
 * through fromSelf, then turns the target into a relative path through resolve and looks that path
 * up in a table. rememberedPort and rememberPort read and write the port as one decimal line in
 * the data folder.
 */
#include "host/core/bridge/app_server.hpp"

#include <charconv>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/files.hpp"
#include "common/http_server.hpp"
#include "common/mime.hpp"

namespace uk {

namespace {

namespace bh = boost::beast::http;

// The embedded files are answered without copying them.
using FileResponse = bh::response<bh::span_body<const char>>;

// The page's origin must stay one of ours: a page of another site that a DNS answer points at
// 127.0.0.1 sends its own host name and gets nothing.
bool fromSelf(const http::Request& request) {
    // equal_range yields every copy of the Host field, so a request carrying two Host lines is
    // refused along with one carrying none.
    const auto [first, last] = request.equal_range(bh::field::host);
    if (first == last || std::next(first) != last) return false;  // none, or ambiguous
    std::string_view host = first->value();
    // Cuts at the last colon, so "localhost:8080" compares as "localhost".
    if (const auto colon = host.rfind(':'); colon != std::string_view::npos) host = host.substr(0, colon);
    return host == "127.0.0.1" || host == "localhost";
}

// Returns the value of one hexadecimal digit in either case, or -1 for any other character.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A "%" needs two characters after it: for "%41", i is 0 and i + 2 is 2, inside a text of
        // 3; for "a%4" the whole text fails.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // A decoded byte may be anything, including "/" or NUL, so resolve checks names only after
        // decoding, and "%2F" splits names like a plain slash.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Escapes every byte outside letters, digits and "/-._~" as %XX with uppercase digits, so a space
// becomes "%20" and each byte of a UTF-8 letter gets its own escape.
std::string percentEncodePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // c is unsigned, so c >> 4 stays within 0..15 for bytes above 0x7F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

struct Target {
    std::string path;  // relative to the tree, "/" between names, never "", "." or ".."
    bool folder;       // asked with a final "/" (or "/."): its index.html is meant
};

// The files are found in a table, so no path can leave the tree; still, a ".." (plain or
// encoded), a backslash or a NUL is refused outright rather than looked up.
std::optional<Target> resolve(std::string_view target) {
    // The query and fragment are cut before decoding, so an encoded "%3F" stays part of a name.
    target = target.substr(0, target.find_first_of("?#"));
    if (target.empty() || target.front() != '/') return std::nullopt;
    const auto decoded = percentDecode(target);
    if (!decoded) return std::nullopt;
    // folder starts true, so "/" alone ends with an empty path that means the root's index.html.
    Target out{{}, true};
    std::string_view rest = std::string_view(*decoded).substr(1);
    for (;;) {
        const auto slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        if (name.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos || name == "..")
            return std::nullopt;
        // Empty and "." names add nothing but mark a folder: "//a" resolves like "/a", and "/a/."
        // gives path "a" with folder true.
        if (name.empty() || name == ".") {
            out.folder = true;
        } else {
            if (!out.path.empty()) out.path += '/';
            out.path += name;
            out.folder = false;
        }
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return out;
}

class Site {
public:
    // The tables hold views of each file's path and data, not copies.
    explicit Site(EmbeddedTree files) {
        for (const auto& file : files) {
            files_.emplace(file.path, file.data);
            // Every prefix that ends before a "/" is recorded as a folder: "a/b/c.js" adds "a" and
            // "a/b".
            for (auto slash = file.path.find('/'); slash != std::string_view::npos;
                 slash = file.path.find('/', slash + 1))
                folders_.insert(file.path.substr(0, slash));
        }
    }

    // The method is checked first, then the Host header, so a foreign host gets 403 even for a
    // path that does not exist.
    FileResponse answer(const http::Request& request) const {
        if (request.method() != bh::verb::get && request.method() != bh::verb::head) {
            auto res = empty(bh::status::method_not_allowed);
            res.set(bh::field::allow, "GET, HEAD");
            return res;
        }
        if (!fromSelf(request)) return empty(bh::status::forbidden);
        const auto target = resolve(request.target());
        if (!target) return empty(bh::status::not_found);
        // A folder target maps to its index.html: an empty path gives "index.html", "docs" gives
        // "docs/index.html".
        const std::string path = target->folder ? (target->path.empty() ? "" : target->path + "/") + "index.html"
                                                : target->path;
        if (const auto it = files_.find(path); it != files_.end()) {
            // 11 is HTTP/1.1 in Beast's numbering; the body is a span over the embedded bytes.
            FileResponse res(bh::status::ok, 11);
            res.set(bh::field::content_type, contentTypeFor(path));
            res.body() = {it->second.data(), it->second.size()};
            return res;
        }
        // Only a target without a final "/" whose path is a recorded folder is redirected: "/docs"
        // becomes a 301 to "/docs/".
        if (!target->folder && folders_.count(target->path)) {
            // A folder named without its final "/": its page's relative links need it.
            auto res = empty(bh::status::moved_permanently);
            // The path was decoded in resolve, so it is encoded again for the header: a folder "my
            // docs" gives "/my%20docs/".
            res.set(bh::field::location, "/" + percentEncodePath(target->path) + "/");
            return res;
        }
        return empty(bh::status::not_found);
    }

private:
    // A status line with version 1.1 and no body.
    static FileResponse empty(bh::status status) { return FileResponse(status, 11); }

    std::unordered_map<std::string_view, std::string_view> files_;
    std::unordered_set<std::string_view> folders_;
};

// The file in the data folder that holds the remembered port.
constexpr const char* kPortFile = "port";

}  // namespace

Result<std::unique_ptr<AppServer>> AppServer::Start(EmbeddedTree files, std::string csp, uint16_t preferredPort,
                                                    std::function<void(const std::string&)> warn) {
    http::Options options;
    options.address = "127.0.0.1";
    options.port = preferredPort;
    // Lets the server bind another free port when preferredPort is busy; the check after the start
    // reports that case.
    options.freePortIfTaken = true;
    options.threads = 2;
    options.decorate = [csp = std::move(csp)](http::ResponseHeader& header) {
        header.set(bh::field::cache_control, "no-store");
        header.set("Content-Security-Policy", csp);
        header.set("X-Content-Type-Options", "nosniff");
        header.set("Referrer-Policy", "no-referrer");
        header.set("Cross-Origin-Resource-Policy", "same-origin");
    };
    // answer is const and the tables never change after construction, so both server threads read
    // the same Site without locking.
    auto site = std::make_shared<const Site>(files);
    auto server = http::Server::Start(std::move(options), [site](http::Request request, http::Reply reply) {
        reply.send(site->answer(request));
    });
    if (!server) return wrap("не удалось запустить сервер приложения: ", server.error());
    const uint16_t port = server.value()->port();
    // A fallback is reported only when a specific port was asked for; with 0, any port is
    // expected.
    if (preferredPort != 0 && port != preferredPort && warn)
        warn("Порт " + std::to_string(preferredPort) + " занят, приложение открыто на порту " + std::to_string(port));
    // new is used here because the constructor is private and make_unique cannot reach it.
    return std::unique_ptr<AppServer>(new AppServer(std::move(server).value()));
}

AppServer::AppServer(std::unique_ptr<http::Server> server) : server_(std::move(server)) {}

AppServer::~AppServer() { stop(); }

uint16_t AppServer::port() const { return server_->port(); }

std::string AppServer::baseAddress() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

void AppServer::stop() { server_->stop(); }

uint16_t rememberedPort(const std::filesystem::path& dataDir) {
    const auto text = readExisting(dataDir / kPortFile);
    // Either a failed read or an empty result gives 0, which Start takes as "any free port".
    if (!text || !text.value()) return 0;
    std::string_view digits = *text.value();
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r')) digits.remove_suffix(1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || value == 0 || value > 65535)
        return 0;
    return static_cast<uint16_t>(value);
}

Status rememberPort(const std::filesystem::path& dataDir, uint16_t port) {
    // Writes the number followed by a line feed, which rememberedPort strips again.
    if (auto error = writeAtomic(dataDir / kPortFile, fs::perms(0644), std::to_string(port) + "\n"))
        return wrap("не удалось запомнить порт приложения: ", *error);
    return ok();
}

}  // namespace uk
