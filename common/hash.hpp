#pragma once
// SHA-256, SHA-512 and Base64 through libsodium.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

namespace uk {

// SHA-256 as 64 lower-case hexadecimal digits.
std::string hashOf(std::string_view bytes);

// The same fed piece by piece: a download of hundreds of megabytes is never held whole.
class Sha256Stream {
public:
    Sha256Stream();
    void add(std::string_view piece);
    std::string hex();  // once, at the end

private:
    std::unique_ptr<::evp_md_ctx_st, void (*)(::evp_md_ctx_st*)> ctx_;
};

// The 64 raw bytes of SHA-512.
std::string sha512Of(std::string_view bytes);

// Standard Base64 (+ and /, with the trailing = signs); nothing when the text is not that.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);
// The URL-safe alphabet (- and _) without padding; decoding refuses padding and other letters.
std::string encodeBase64Url(std::string_view bytes);
std::optional<std::string> decodeBase64Url(std::string_view text);

}  // namespace uk
