/*
 * Checks and normalises an address before it is handed to a browser or another program. cleanURL
 * trims Unicode white space and walks the text one code point at a time through nextCodePoint. It
 * refuses malformed UTF-8, control characters, quotes and backslashes, turns blanks into %20, and
 * then accepts only a few schemes. encodeLonePercents is a separate byte pass over an address that
 * has already been checked.
 */
#include "host/core/bridge/link_check.hpp"

#include <array>
#include <cctype>

#include "common/utf8.hpp"

namespace uk {

namespace {

// Counted in bytes of the trimmed text, before blanks grow into %20; a longer address is refused.
constexpr std::size_t maxAddress = 4096;

bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Judged on letters, not bytes: the bytes of Cyrillic letters include 0x80–0x9F.
bool isControl(char32_t c) { return c <= 31 || (c >= 127 && c <= 159); }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Unicode white space at both ends; a malformed text is returned whole and refused later.
std::string_view trim(std::string_view text) {
    // begin is the byte offset of the first non-space letter and end is just past the last one;
    // for " a b " that gives begin 1 and end 4, so the result is "a b".
    std::size_t begin = 0, end = 0, pos = 0;
    bool seenLetter = false;
    while (pos < text.size()) {
        const std::size_t at = pos;
        const auto c = nextCodePoint(text, pos);
        if (!c) return text;
        if (!isSpace(*c)) {
            if (!seenLetter) begin = at;
            seenLetter = true;
            end = pos;
        }
    }
    // Text that is empty or all white space gives an empty view, which cleanUrl refuses because it
    // lacks a scheme.
    return seenLetter ? text.substr(begin, end - begin) : std::string_view{};
}

}  // namespace

Result<std::string> cleanURL(std::string_view address) {
    const Error refused = fail("такую ссылку открыть нельзя");
    const std::string_view text = trim(address);
    if (text.size() > maxAddress) return refused;

    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = pos;
        const auto c = nextCodePoint(text, pos);
        // One refused code point refuses the whole address; multi-byte letters are judged as
        // single code points and pass whole.
        if (!c || isControl(*c) || *c == '"' || *c == '\\') return refused;
        if (*c == ' ')
            out += "%20";
        else
            out.append(text.substr(at, pos - at));
    }

    static constexpr std::array<std::string_view, 5> schemes{"https://", "http://", "mailto:", "tg:", "zoommtg:"};
    for (const auto scheme : schemes)
        if (out.size() > scheme.size() && startsWithNoCase(out, scheme)) return out;
    return refused;
}

std::string encodeLonePercents(std::string_view address) {
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    out.reserve(address.size());
    for (std::size_t i = 0; i < address.size(); ++i) {
        // A "%" counts as an escape only when two hex digits follow it: "100%" becomes "100%25"
        // and "%G1" becomes "%25G1", while "%2F" stays as it is.
        const bool lone = address[i] == '%' && !(i + 2 < address.size() && isHex(address[i + 1]) && isHex(address[i + 2]));
        if (lone) out += "%25";
        else out += address[i];
    }
    return out;
}

}  // namespace uk
