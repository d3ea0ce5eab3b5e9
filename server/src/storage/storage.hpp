#pragma once
// Everything the journal server keeps, behind one narrow interface, so the embedded SQLite store
// and PostgreSQL pass the same test suite. An account is known only by the SHA-256 of its
// credential; what it stores is sealed on the tutor's devices.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "server/src/storage/cloud_records.hpp"

namespace uk::server {

using AccountId = std::string;  // 64 lower-case hex digits

enum class AccountState { Missing, Live, Deleted };

struct JournalRead {
    bool deleted = false;
    std::int64_t rev = 0;             // 0: no journal yet
    std::optional<std::string> data;  // left out when empty or when the caller already has `rev`
};

enum class PutOutcome { Stored, Stale, Deleted };
struct PutResult {
    PutOutcome outcome = PutOutcome::Stored;
    std::int64_t rev = 0;  // Stored: the new revision; Stale: the current one
};

struct Profile {
    std::string boxPub;
    std::string teacher;
};

// A message sealed to the tutor, left by a student's page or the bot.
struct InboxItem {
    std::string id;
    std::string link;  // one of `link` and `ref` names where it came from
    std::string ref;
    std::string kind;
    std::string data;
    std::string nonce;
    std::string epk;
};

enum class InboxAdd { Added, NoAccount, Full };

enum class ClaimOutcome { Claimed, Taken, Gone };

enum class PairingPut { Stored, Exists, Full };

struct Hello {
    std::string device;
    std::string platform;
    std::string version;
    std::int64_t students = 0;
    bool cloud = false;
};

// How long the programs' reports are kept: each kind (status lines of devices, error reports,
// messages) at most `days` and at most its newest `rows`.
struct Retention {
    std::int64_t days = 90;
    std::int64_t rows = 100000;
    // Inbox items not taken by any device; files in the cloud no one read, and links that expired
    // (they answer "expired" until then).
    std::int64_t inboxDays = 60;
    std::int64_t cloudDays = 400;
};

template <class T>
Status statusOf(const Result<T>& result) {
    return result ? ok() : Status(result.error());
}

// Every call may run on any thread at the same time as any other. A failure to reach the store is
// an Error; what happened to the account is part of the value.
class Storage {
public:
    virtual ~Storage() = default;

    virtual Status ping() = 0;
    virtual Result<AccountState> accountState(const AccountId& account) = 0;

    // `knownRev`: the revision the caller holds; the data is left out when it is still current.
    virtual Result<JournalRead> readJournal(const AccountId& account, std::optional<std::int64_t> knownRev) = 0;
    // Compare-and-swap: stores only when `baseRev` is the current revision (0 for none) and gives
    // the next one. Creates the account on its first write. A revision is never given twice.
    virtual Result<PutResult> putJournal(const AccountId& account, std::int64_t baseRev, const std::string& data,
                                         std::int64_t nowMs) = 0;
    // Removes the journal, the profile and the inbox and leaves a tombstone; repeating it is fine.
    virtual Status deleteAccount(const AccountId& account, std::int64_t nowMs) = 0;

    // False when the account was deleted. Creates the account on its first write.
    virtual Result<bool> putProfile(const AccountId& account, const Profile& profile, std::int64_t nowMs) = 0;
    virtual Result<std::optional<Profile>> profile(const AccountId& account) = 0;

    // NoAccount unless the account exists and is not deleted; Full when the item would take what
    // the account keeps (its journal and its inbox) past `capBytes`. The journal itself is never
    // refused for it: it has its own cap, and the inbox is emptied only after the journal synced.
    virtual Result<InboxAdd> addInboxItem(const AccountId& account, const InboxItem& item, std::int64_t nowMs,
                                          std::int64_t capBytes) = 0;
    // Items in the order they arrived, as many as fit in `budgetBytes` of sealed text (at least one).
    virtual Result<std::vector<InboxItem>> listInbox(const AccountId& account, std::size_t budgetBytes) = 0;
    // A claim holds the item for one device until `nowMs + leaseMs`; the same device may claim
    // again at any time, another one only after the lease ran out.
    virtual Result<ClaimOutcome> claimInboxItem(const AccountId& account, const std::string& id,
                                                const std::string& device, std::int64_t nowMs,
                                                std::int64_t leaseMs) = 0;
    // False when there was no such item.
    virtual Result<bool> deleteInboxItem(const AccountId& account, const std::string& id) = 0;

    // Reports from the programs for their maker; `body` is JSON text.
    virtual Status recordHello(const Hello& hello, std::int64_t nowMs) = 0;
    virtual Status addReport(const std::string& kind, const std::string& device, const std::string& body,
                             std::int64_t nowMs) = 0;
    // The newest first, each as one JSON object text: kind "devices" (the last hello of every
    // device) or a report kind ("errors", "feedback").
    virtual Result<std::vector<std::string>> reports(const std::string& kind, std::size_t limit) = 0;

    // Counts one request of `kind` from `address` in the window of `windowMs` (counted from the
    // epoch) that holds `nowMs`; false once the window's count passes `limit`. The count lives in
    // the store, so every process over it counts together.
    virtual Result<bool> countHit(const std::string& kind, const std::string& address, std::int64_t nowMs,
                                  std::int64_t windowMs, std::int64_t limit) = 0;

    // A pairing package waiting for the other device, under `id` (the server's keyed hash of the
    // code's hash) until `expiresAt`; Exists while one waits under it, Full when `capacity`
    // packages wait. Every process over the store sees it (PostgreSQL keeps it out of the
    // write-ahead log; a SQLite store, used by one process, in memory).
    virtual Result<PairingPut> putPairing(const std::string& id, const std::string& package, std::int64_t nowMs,
                                          std::int64_t expiresAt, std::size_t capacity) = 0;
    // The package, removed as it is given, so only one taker ever gets it; nothing when unknown,
    // already taken or expired.
    virtual Result<std::optional<std::string>> takePairing(const std::string& id, std::int64_t nowMs) = 0;

    // Removes what outlived its time: reports past `retention`, the counts of finished windows,
    // old inbox items, expired links' content, unread files, past days' salts.
    virtual Status sweep(std::int64_t nowMs, const Retention& retention) = 0;

    // The students' side (cloud_records.hpp). Links and files are the account's; its removal
    // removes them. A new link or file creates the account on its first write.
    virtual Result<CloudWrite> addLink(const AccountId& account, const NewLink& link, std::string_view data,
                                       std::int64_t nowMs, const CloudCaps& caps) = 0;
    // Replaces a live link's content; Gone when the account has no such link or it expired.
    virtual Result<CloudWrite> putLink(const AccountId& account, const std::string& id, std::string_view data,
                                       std::int64_t nowMs, const CloudCaps& caps) = 0;
    // False when the account has no such link.
    virtual Result<bool> deleteLink(const AccountId& account, const std::string& id) = 0;
    virtual Result<std::optional<LinkPage>> readLink(const std::string& id, std::int64_t nowMs) = 0;
    virtual Result<std::optional<LinkState>> linkState(const std::string& id, std::int64_t nowMs) = 0;
    // Into the inbox of the link's account, with the link's name: Gone when the link is gone or
    // expired, Full past `caps`.
    virtual Result<AnswerAdd> addLinkAnswer(const std::string& linkId, const LinkAnswer& answer, std::int64_t nowMs,
                                            const InboxCaps& caps) = 0;
    virtual Result<CloudWrite> addBlob(const AccountId& account, const std::string& id, std::string_view data,
                                       std::int64_t nowMs, const CloudCaps& caps) = 0;
    // Appends the file's sealed text to `into`; false when there is no such file. Reading keeps
    // the file from expiring.
    virtual Result<bool> readBlob(const std::string& id, std::int64_t nowMs, std::string& into) = 0;
    // The salt of a day (days since the epoch): `fresh` when the day had none yet, else the one
    // stored first, whichever process stored it.
    virtual Result<std::string> daySalt(std::int64_t day, const std::string& fresh) = 0;
};

}  // namespace uk::server
