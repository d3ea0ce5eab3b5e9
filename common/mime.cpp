/*
 * Maps a served file's path to a Content-Type by lowercasing its extension and looking it up in
 * the fixed table above, falling back to "application/octet-stream" for an unknown or missing
 * extension.
 */
#include "common/mime.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace uk {

namespace {

// Browsers check types strictly when "X-Content-Type-Options: nosniff" is set: a script or a
// WebAssembly module with a wrong type is refused, so every kind the page loads is listed.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"csv", "text/csv; charset=utf-8"},
    {"xml", "application/xml"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"wasm", "application/wasm"},
    {"pdf", "application/pdf"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"mp4", "video/mp4"},
}};

}  // namespace

std::string_view contentTypeFor(std::string_view path) {
    // Only the last path segment is examined, so a dot in a folder name ("a.b/readme") is not
    // taken as an extension.
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The last dot counts: "app.min.js" gives "js"; a name ending in a dot leaves an empty
    // extension, which matches no entry.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string ext(name.substr(dot + 1));
    // Lowercasing lets "LOGO.PNG" map like "logo.png"; the unsigned char parameter keeps tolower
    // defined for bytes above 0x7F.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    // A plain linear scan over the 27 entries, returning the first exact match.
    for (const auto& [e, type] : kTypes)
        if (e == ext) return type;
    return "application/octet-stream";
}

}  // namespace uk
