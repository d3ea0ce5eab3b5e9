/*
 * Draws capability ids from a 62-character alphabet through libsodium, and checks whether a text
 * has the shape of one.
 */
#include "server/src/api/link_id.hpp"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace uk::server {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kLength = 16;

bool isLetterOrDigit(char c) { return kAlphabet.find(c) != std::string_view::npos; }

}  // namespace

std::string newCapabilityId() {
    // As a function-local static, sodium_init runs once, on the first call; a failure is kept, and
    // every later call throws too.
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("libsodium did not start");
    std::string id(kLength, '\0');
    // randombytes_uniform rejects the draws that would favour the first letters.
    for (auto& c : id) c = kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))];
    return id;
}

bool isCapabilityId(std::string_view text) {
    // Accepts 6 to 20 characters, a wider range than the 16 made here.
    return text.size() >= 6 && text.size() <= 20 && std::all_of(text.begin(), text.end(), isLetterOrDigit);
}

}  // namespace uk::server
