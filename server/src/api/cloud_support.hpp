#pragma once
// What the calls of the students' side share: names of links and files, sealed fields, caps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/src/api/api_support.hpp"
#include "server/src/api/flat_body.hpp"

namespace uk::server {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

// The largest sealed texts taken: a student's page, a file, an answer to a homework task or a
// cabinet, an answer to a test or the booking page. A body may be a little longer (the field
// names), never more than kFieldsSlack.
constexpr std::size_t kLinkCap = 8u << 20;
constexpr std::size_t kBlobCap = 40u << 20;
constexpr std::size_t kAnswerCap = 32u << 20;
constexpr std::size_t kSmallAnswerCap = 64u << 10;
constexpr std::size_t kFieldsSlack = 4096;
// A nonce (24 bytes) and the box's tag (16): nothing shorter is a sealed value.
constexpr std::size_t kSealedMin = 40;

// 400 unless the name in the path is one the server could have given.
void checkCapabilityId(const std::string& id);

// A sealed text field: 413 `too_large` with `tooLarge` past `cap` bytes, 400 `not_sealed` with
// `notSealed` when it is not Base64 of at least `minBytes`.
std::string_view sealedField(const FlatBody& body, std::string_view name, std::size_t cap, std::size_t minBytes,
                             const char* tooLarge, const char* notSealed);

// Throws the failure a refused write of a link or a file stands for.
void refuseCloudWrite(CloudWrite outcome, const ApiSettings& settings);

namespace fails {
ApiFailure linkGone();  // the link is not there for this caller: the one 404 of these calls
ApiFailure cloudFull();
}  // namespace fails

}  // namespace uk::server
