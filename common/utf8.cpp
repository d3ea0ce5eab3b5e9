/*
 * Cuts UTF-8 text without splitting a letter and decodes it one code point at a time, both by
 * reading the bit patterns of lead and continuation bytes.
 */
#include "common/utf8.hpp"

namespace uk {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::string_view cutUtf8(std::string_view text, std::size_t maxBytes) {
    // The byte at maxBytes is the first one left out; if it continues a letter, the cut would
    // split that letter. For example, "aé" (61 C3 A9) cut at 2 sees A9 and steps back to 1, giving
    // "a".
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // A letter is at most four bytes: step back over at most three continuation bytes.
    for (int i = 0; i < 3 && end > 0 && isContinuation(static_cast<unsigned char>(text[end])); ++i) --end;
    return text.substr(0, end);
}

std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[pos]);
    int extra;
    char32_t cp;
    char32_t min;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    // The lead needs `extra` more bytes after it, so fewer remaining bytes means a truncated
    // sequence; on any failure `pos` is left unmoved.
    if (text.size() - pos <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if (!isContinuation(c)) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and UTF-16
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    pos += extra + 1;
    return cp;
}

}  // namespace uk
