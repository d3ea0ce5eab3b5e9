/*
 * Checks standard padded Base64 against a compile-time lookup table, character by character, and
 * derives the decoded length from the text length alone.
 */
#include "server/src/api/sealed_text.hpp"

#include <array>

namespace uk::server {

namespace {

// A table, not comparisons: the check runs over every uploaded journal, megabytes at a time.
constexpr std::array<bool, 256> kBase64 = [] {
    std::array<bool, 256> table{};
    for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
    for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = true;
    for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
    table['+'] = table['/'] = true;
    return table;
}();

}  // namespace

bool isBase64Text(std::string_view text, std::size_t minBytes) {
    if (text.empty() || text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    bool all = true;
    // Every character is checked, with no early exit on the first bad one.
    for (const char c : text.substr(0, text.size() - padding)) all &= kBase64[static_cast<unsigned char>(c)];
    // For example, 44 characters ending in one '=' decode to 44/4*3-1 = 32 bytes.
    return all && text.size() / 4 * 3 - padding >= minBytes;
}

}  // namespace uk::server
