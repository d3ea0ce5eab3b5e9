/*
 * Seals and opens values with one secret-box key, which is fetched from the keyring or created
 * there and then kept for the run. protect asks key(true), so the first seal may create and store
 * the key; unprotect asks key(false). A sealed value is the random nonce followed by the box, and
 * empty values pass through without touching the key.
 */
#include "host/core/store/protector.hpp"

#include <sodium.h>

#include "common/hash.hpp"

namespace uk {

namespace {

constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;

const char* const kNoKeyring =
    "связка ключей рабочего стола недоступна (нужна служба Secret Service, например GNOME Keyring или KWallet)";

}  // namespace

Result<std::string> Protector::key(bool create) {
    // The lock covers the whole lookup, so two first calls at once cannot each create and store a
    // different key.
    std::lock_guard lock(mutex_);
    if (key_) return *key_;
    if (!keyring_) return fail(kNoKeyring);
    auto stored = keyring_->read(keyName);
    if (!stored) return stored.error();
    if (stored.value()) {
        auto bytes = decodeBase64(*stored.value());
        // A stored key that does not decode to exactly kKeyBytes bytes is refused rather than
        // used.
        if (!bytes || bytes->size() != kKeyBytes) return fail("ключ защиты в связке ключей повреждён");
        key_ = std::move(*bytes);
        return *key_;
    }
    // Opening needs the key that sealed: a new one would open nothing.
    if (!create) return fail("в связке ключей нет ключа защиты этой программы");
    if (sodium_init() < 0) return fail("не удалось подготовить шифрование");
    std::string fresh(kKeyBytes, '\0');
    randombytes_buf(fresh.data(), fresh.size());
    // The key is written to the keyring before it is cached; if the write fails nothing is kept,
    // and the next call tries again.
    if (auto err = keyring_->write(keyName, encodeBase64(fresh))) return *err;
    key_ = std::move(fresh);
    return *key_;
}

Result<std::string> Protector::protect(std::string_view plain) {
    if (plain.empty()) return std::string();
    auto k = key(true);
    if (!k) return k.error();
    // Layout example: an 11-byte value gives NONCEBYTES + MACBYTES + 11 bytes, with the box
    // written right after the nonce.
    std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // A fresh random nonce on each call means the same value seals to different bytes every time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char*>(k.value().data()));
    return out;
}

Result<std::string> Protector::unprotect(std::string_view sealed) {
    if (sealed.empty()) return std::string();
    // Anything shorter cannot hold a nonce and a tag; a value of exactly that length opens to the
    // empty string.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return fail("защищённое значение повреждено");
    auto k = key(false);
    if (!k) return k.error();
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string out(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // A nonzero result means the tag did not verify: a different key, or altered bytes.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(k.value().data())) != 0)
        return fail("защищённое значение не открывается: оно записано на другом компьютере, другим пользователем "
                    "или повреждено");
    return out;
}

}  // namespace uk
