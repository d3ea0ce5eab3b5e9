#pragma once
// What the store keeps for the students' side: links (the sealed content of a student's page),
// files in the cloud (sealed homework files and recordings) and the day's salt for counting
// students' requests per address.
#include <cstdint>
#include <string>
#include <string_view>

namespace uk::server {

// What one account may keep on the students' side.
struct CloudCaps {
    std::int64_t liveLinks = 5000;                  // links not yet expired
    std::int64_t bytes = std::int64_t{2} << 30;     // links' content and files together
};

struct NewLink {
    std::string id;
    std::string kind;       // "test", "hw", "cab" or "book"
    std::int64_t expiresAt = 0;  // 0: never
};

// Deleted: the account was switched off. Gone: no such link of this account (or it expired).
enum class CloudWrite { Stored, Deleted, TooMany, Full, Gone };

// A link as a student's page reads it.
struct LinkPage {
    std::string kind;
    std::string boxPub;  // the tutor's public key, empty before the first profile
    bool expired = false;
    std::string data;    // empty once expired
};

// What an answer to a link needs to know before it is read.
struct LinkState {
    std::string kind;
    bool expired = false;
};

// What one account's inbox may hold of answers from students' pages.
struct InboxCaps {
    std::int64_t items = 10000;
    std::int64_t bytes = std::int64_t{1} << 30;
};

// An answer from a student's page, sealed to the tutor; the texts are views into the request.
struct LinkAnswer {
    std::string id;    // the inbox item's
    std::string kind;  // the message's kind, empty for a homework answer
    std::string_view data;
    std::string_view nonce;
    std::string_view epk;
};

enum class AnswerAdd { Added, Gone, Full };

}  // namespace uk::server
