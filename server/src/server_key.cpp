/*
 * Loads the server's 32-byte secret from a one-line Base64 file, creating the file from random
 * bytes when it is missing. It derives per-use keys from that secret with HMAC-SHA-256.
 * LoadOrCreate initializes libsodium, makes the file if needed, then always reads it back. A
 * process that lost the race to create it therefore uses the winner's key. keyedHash gives the hex
 * HMAC of any text under a given key.
 */
#include "server/src/server_key.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>

#include "common/files.hpp"
#include "common/hash.hpp"

namespace uk::server {

namespace {

constexpr std::size_t kKeyBytes = 32;

std::string hmac(std::string_view key, std::string_view text) {
    std::string mac(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char*>(mac.data()));
    return mac;
}

Result<std::string> readKey(const std::filesystem::path& file) {
    auto text = readFile(file);
    if (!text) return wrap("не удалось прочитать файл ключа сервера: ", text.error());
    auto line = std::move(text).value();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    auto bytes = decodeBase64(line);
    // Anything that is not valid Base64, or decodes to other than exactly 32 bytes, is refused.
    if (!bytes || bytes->size() != kKeyBytes)
        return fail("файл ключа сервера " + file.string() + " повреждён: в нём должна быть одна строка Base64 из " +
                    std::to_string(kKeyBytes) + " байт");
    return std::move(*bytes);
}

// Written to a file of its own first and then linked into place: a link never replaces a file,
// so of two processes making the key at once the second finds the first one's.
Status makeKey(const std::filesystem::path& file) {
    std::string bytes(kKeyBytes, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    const auto text = encodeBase64(bytes) + "\n";
    auto temp = file;
    // The process id in the name keeps two processes creating the key at once from writing the
    // same temporary file.
    temp += ".new-" + std::to_string(::getpid());
    // O_EXCL refuses an existing file, and mode 0600 leaves the key readable by its owner only.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail("не удалось создать файл ключа сервера: " + systemMessage(temp, errno));
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // Saved before close, which may overwrite errno.
    const int writeError = errno;
    ::close(fd);
    Status result;
    if (!written) result = fail("не удалось записать файл ключа сервера: " + systemMessage(temp, writeError));
    else if (::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST)
        result = fail("не удалось создать файл ключа сервера: " + systemMessage(file, errno));
    ::unlink(temp.c_str());
    return result;
}

}  // namespace

Result<ServerKey> ServerKey::LoadOrCreate(const std::filesystem::path& file) {
    if (sodium_init() < 0) return fail("не удалось запустить библиотеку шифрования");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        if (auto failed = makeKey(file)) return *failed;
    auto bytes = readKey(file);
    if (!bytes) return bytes.error();
    return ServerKey(std::move(bytes).value());
}

std::string ServerKey::derive(std::string_view use) const { return hmac(bytes_, use); }

std::string keyedHash(std::string_view key, std::string_view text) {
    const auto mac = hmac(key, text);
    // sodium_bin2hex writes a terminating NUL, hence the extra byte, which pop_back removes: 32
    // bytes give 64 hex digits.
    std::string hex(mac.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(mac.data()), mac.size());
    hex.pop_back();
    return hex;
}

}  // namespace uk::server
