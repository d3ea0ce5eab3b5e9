#pragma once
// UTF-8 helpers the standard library lacks (std::codecvt is deprecated and cannot step by letter).
#include <cstddef>
#include <optional>
#include <string_view>

namespace uk {

// The longest prefix of `text` of at most `maxBytes` bytes that does not end inside a letter.
std::string_view cutUtf8(std::string_view text, std::size_t maxBytes);

// Reads the code point at `pos` and moves `pos` past it; nothing for a malformed sequence
// (overlong forms, surrogates and values above U+10FFFF included).
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace uk
