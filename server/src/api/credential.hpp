#pragma once
// The account credential: made on the device from the sync key by a one-way hash and sent as
// "Authorization: Bearer <credential>". The server keeps only its SHA-256, so a copy of the store
// lets no one act as the account.
#include <optional>
#include <string>
#include <string_view>

#include "server/src/storage/storage.hpp"

namespace uk::server {

// The credential is Base64url (no padding) of 32 bytes: 43 characters.
bool isCredential(std::string_view text);

// The credential from the value of an Authorization header; nothing when absent or malformed.
std::optional<std::string> credentialFrom(std::string_view authorization);

AccountId accountOf(std::string_view credential);

}  // namespace uk::server
