#pragma once
// SHA-256, SHA-512 and Base64 through libsodium.
#include <optional>
#include <string>
#include <string_view>

namespace uk {

// SHA-256 as 64 lower-case hexadecimal digits.
std::string hashOf(std::string_view bytes);

// The 64 raw bytes of SHA-512.
std::string sha512Of(std::string_view bytes);

// Standard Base64 (+ and /, with the trailing = signs); nothing when the text is not that.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);
// The URL-safe alphabet (- and _) without padding; decoding refuses padding and other letters.
std::string encodeBase64Url(std::string_view bytes);
std::optional<std::string> decodeBase64Url(std::string_view text);

}  // namespace uk
