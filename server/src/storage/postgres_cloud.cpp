/*
 * Implements the PostgreSQL side of links, answers, cloud files and daily salts as plain functions
 * over the caller's transaction or connection. Writers that count an account's bytes first take
 * its row lock, through lockAccount or the same FOR UPDATE. Then room checks the caps against the
 * summed sizes of links and blobs before any insert. A file is one blobs row plus numbered chunk
 * rows, which readBlob reads back one at a time. sweep empties expired links, then deletes old
 * links, inbox items, unread files and salts. kSchema must run after the main schema, since its
 * last index is on the inbox table made there.
 */
#include "server/src/storage/postgres_cloud.hpp"

namespace uk::server::postgres_cloud {

namespace {

// 86,400,000 ms. Retention and the once-a-day read mark are counted in whole days of this length.
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
// Rows of a file: small enough that neither side holds much of it at once, large enough that a
// 40 MiB file takes a handful of round trips.
constexpr std::size_t kChunk = 4u << 20;

// Copies by size, so a text holding zero bytes survives whole.
std::string textOf(const pqxx::field& field) { return std::string(field.c_str(), field.size()); }

// Locks the account's row: every writer of the account that counts its bytes queues here, and a
// removal of the account waits.
AccountState lockAccount(pqxx::work& tx, const AccountId& account) {
    // FOR UPDATE holds the row until the caller's transaction ends, so sizes counted after it stay
    // true up to the insert.
    const auto rows = tx.exec_params("SELECT deleted_at IS NULL FROM accounts WHERE id = $1 FOR UPDATE", account);
    if (rows.empty()) return AccountState::Missing;
    return rows[0][0].as<bool>() ? AccountState::Live : AccountState::Deleted;
}

// Compares the account's bytes as they would stand after the write: used - replacing + adding.
// Example: with a cap of 100 and 90 used, replacing a link of 30 by one of 35 gives 90 - 30 + 35 =
// 95, so Stored. Adding 41 instead gives 101, so Full.
CloudWrite room(pqxx::work& tx, const AccountId& account, std::int64_t adding, std::int64_t replacing, bool newLink,
                std::int64_t nowMs, const CloudCaps& caps) {
    // Only for a new link. Links with expiry 0 or still ahead count; expired ones do not. Reaching
    // liveLinks exactly already refuses the next one.
    if (newLink &&
        tx.exec_params1("SELECT count(*) FROM links WHERE account = $1 AND (expires_at = 0 OR expires_at > $2)",
                        account, nowMs)[0]
                .as<std::int64_t>() >= caps.liveLinks)
        return CloudWrite::TooMany;
    // Expired links keep their size in the row, and so still count here, until sweep empties them.
    const auto used = tx.exec_params1("SELECT (SELECT coalesce(sum(size), 0) FROM links WHERE account = $1) + "
                                      "(SELECT coalesce(sum(size), 0) FROM blobs WHERE account = $1)",
                                      account)[0]
                          .as<std::int64_t>();
    return used - replacing + adding > caps.bytes ? CloudWrite::Full : CloudWrite::Stored;
}

}  // namespace

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS links (
  id text PRIMARY KEY,
  account text NOT NULL,
  kind text NOT NULL,
  data text NOT NULL,
  size bigint NOT NULL,
  created_at bigint NOT NULL,
  expires_at bigint NOT NULL
);
ALTER TABLE links ALTER COLUMN data SET STORAGE EXTERNAL;
CREATE INDEX IF NOT EXISTS links_by_account ON links(account);
CREATE INDEX IF NOT EXISTS links_by_expiry ON links(expires_at) WHERE expires_at > 0;
CREATE TABLE IF NOT EXISTS blobs (
  id text PRIMARY KEY,
  account text NOT NULL,
  size bigint NOT NULL,
  created_at bigint NOT NULL,
  read_at bigint NOT NULL
);
CREATE INDEX IF NOT EXISTS blobs_by_account ON blobs(account);
CREATE INDEX IF NOT EXISTS blobs_by_read ON blobs(read_at);
CREATE TABLE IF NOT EXISTS blob_chunks (
  blob text NOT NULL REFERENCES blobs(id) ON DELETE CASCADE,
  n integer NOT NULL,
  data text NOT NULL,
  PRIMARY KEY (blob, n)
);
ALTER TABLE blob_chunks ALTER COLUMN data SET STORAGE EXTERNAL;
CREATE TABLE IF NOT EXISTS salts (
  day bigint PRIMARY KEY,
  salt text NOT NULL
);
CREATE INDEX IF NOT EXISTS inbox_by_age ON inbox(created_at);
)sql";

CloudWrite addLink(pqxx::work& tx, const AccountId& account, const NewLink& link, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps) {
    // Anything but a live account answers Deleted. The PostgreSQL store's wrapper creates the row
    // beforehand, so a new account arrives here Live.
    if (lockAccount(tx, account) != AccountState::Live) return CloudWrite::Deleted;
    const auto size = static_cast<std::int64_t>(data.size());
    if (const auto fits = room(tx, account, size, 0, true, nowMs, caps); fits != CloudWrite::Stored) return fits;
    // A duplicate id breaks the primary key, so the insert throws and the whole transaction fails.
    tx.exec_params("INSERT INTO links(id, account, kind, data, size, created_at, expires_at) "
                   "VALUES($1, $2, $3, $4, $5, $6, $7)",
                   link.id, account, link.kind, std::string(data), size, nowMs, link.expiresAt);
    return CloudWrite::Stored;
}

CloudWrite putLink(pqxx::work& tx, const AccountId& account, const std::string& id, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps) {
    // Unlike addLink, a missing account answers Gone, since there can be no link of it.
    switch (lockAccount(tx, account)) {
    case AccountState::Missing:
        return CloudWrite::Gone;
    case AccountState::Deleted:
        return CloudWrite::Deleted;
    case AccountState::Live:
        break;
    }
    // Only this account's own unexpired link qualifies. An expired link or another account's id
    // answers Gone. Its old size is what room takes back.
    const auto old = tx.exec_params(
        "SELECT size FROM links WHERE id = $1 AND account = $2 AND (expires_at = 0 OR expires_at > $3)", id, account,
        nowMs);
    if (old.empty()) return CloudWrite::Gone;
    const auto size = static_cast<std::int64_t>(data.size());
    if (const auto fits = room(tx, account, size, old[0][0].as<std::int64_t>(), false, nowMs, caps);
        fits != CloudWrite::Stored)
        return fits;
    // The id alone is enough here: the select above proved, under the account's lock, that the
    // link belongs to this account.
    tx.exec_params("UPDATE links SET data = $2, size = $3 WHERE id = $1", id, std::string(data), size);
    return CloudWrite::Stored;
}

bool deleteLink(pqxx::work& tx, const AccountId& account, const std::string& id) {
    // False when the link is unknown or belongs to another account. Expired links are deleted too.
    // No account lock is taken, as nothing is counted.
    return tx.exec_params("DELETE FROM links WHERE id = $1 AND account = $2", id, account).affected_rows() == 1;
}

std::optional<LinkPage> readLink(pqxx::transaction_base& tx, const std::string& id, std::int64_t nowMs) {
    // The join hides every link of a removed account. The CASE sends no content once the expiry
    // has passed, even before sweep empties the row. An expiry of 0 never passes.
    const auto rows = tx.exec_params(
        "SELECT l.kind, a.box_pub, l.expires_at <> 0 AND l.expires_at <= $2, "
        "CASE WHEN l.expires_at <> 0 AND l.expires_at <= $2 THEN '' ELSE l.data END FROM links l "
        "JOIN accounts a ON a.id = l.account WHERE l.id = $1 AND a.deleted_at IS NULL",
        id, nowMs);
    if (rows.empty()) return std::nullopt;
    return LinkPage{textOf(rows[0][0]), textOf(rows[0][1]), rows[0][2].as<bool>(), textOf(rows[0][3])};
}

std::optional<LinkState> linkState(pqxx::transaction_base& tx, const std::string& id, std::int64_t nowMs) {
    // Unlike readLink, this reads only the link's row and does not look at the account.
    const auto rows =
        tx.exec_params("SELECT kind, expires_at <> 0 AND expires_at <= $2 FROM links WHERE id = $1", id, nowMs);
    if (rows.empty()) return std::nullopt;
    return LinkState{textOf(rows[0][0]), rows[0][1].as<bool>()};
}

AnswerAdd addAnswer(pqxx::work& tx, const std::string& linkId, const LinkAnswer& answer, std::int64_t nowMs,
                    const InboxCaps& caps) {
    // The link decides the account. An unknown or expired link answers Gone before anything is
    // locked.
    const auto link = tx.exec_params(
        "SELECT account FROM links WHERE id = $1 AND (expires_at = 0 OR expires_at > $2)", linkId, nowMs);
    if (link.empty()) return AnswerAdd::Gone;
    const auto account = textOf(link[0][0]);
    // The same lock as the account's other writers: a removal of the account cannot pass this insert.
    if (tx.exec_params("SELECT 1 FROM accounts WHERE id = $1 AND deleted_at IS NULL FOR UPDATE", account).empty())
        return AnswerAdd::Gone;
    // Counts the account's whole inbox, items stored by addInboxItem included, against both caps.
    const auto held = tx.exec_params1(
        "SELECT count(*), coalesce(sum(octet_length(data)), 0) FROM inbox WHERE account = $1", account);
    const auto size = static_cast<std::int64_t>(answer.data.size());
    // Example: with 10000 items allowed, an inbox of exactly 10000 refuses. With 1 GiB allowed,
    // held bytes plus the new answer may equal the cap but not exceed it.
    if (held[0].as<std::int64_t>() >= caps.items || held[1].as<std::int64_t>() + size > caps.bytes)
        return AnswerAdd::Full;
    // ref is always empty for an answer from a page. id is UNIQUE in the inbox, so a repeated id
    // makes the insert throw.
    tx.exec_params("INSERT INTO inbox(id, account, link, ref, kind, data, nonce, epk, created_at) "
                   "VALUES($1, $2, $3, '', $4, $5, $6, $7, $8)",
                   answer.id, account, linkId, answer.kind, std::string(answer.data), std::string(answer.nonce),
                   std::string(answer.epk), nowMs);
    return AnswerAdd::Added;
}

CloudWrite addBlob(pqxx::work& tx, const AccountId& account, const std::string& id, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps) {
    // As in addLink, anything but a live account answers Deleted.
    if (lockAccount(tx, account) != AccountState::Live) return CloudWrite::Deleted;
    const auto size = static_cast<std::int64_t>(data.size());
    if (const auto fits = room(tx, account, size, 0, false, nowMs, caps); fits != CloudWrite::Stored) return fits;
    tx.exec_params("INSERT INTO blobs(id, account, size, created_at, read_at) VALUES($1, $2, $3, $4, $4)", id, account,
                   size, nowMs);
    // Rows of at most kChunk bytes, numbered from 0. Example: 10 MiB gives n 0, 1 and 2, the last
    // holding 2 MiB. An empty file stores no chunk and reads back as empty.
    for (std::size_t at = 0, n = 0; at < data.size(); at += kChunk, ++n)
        tx.exec_params("INSERT INTO blob_chunks(blob, n, data) VALUES($1, $2, $3)", id, n,
                       std::string(data.substr(at, kChunk)));
    return CloudWrite::Stored;
}

bool readBlob(pqxx::connection& c, const std::string& id, std::int64_t nowMs, std::string& into) {
    pqxx::nontransaction tx(c);
    // The first column says whether the last read mark is at least a day old. Chunk count and size
    // come from this same statement, before any chunk is read.
    const auto head = tx.exec_params(
        "SELECT b.read_at <= $2, (SELECT count(*) FROM blob_chunks WHERE blob = $1), b.size FROM blobs b "
        "WHERE b.id = $1",
        id, nowMs - kDayMs);
    if (head.empty()) return false;
    const auto chunks = head[0][1].as<std::int64_t>();
    const auto start = into.size();
    // Reserved from the stored size so the appends do not reallocate.
    into.reserve(start + head[0][2].as<std::size_t>());
    // A chunk at a time: the whole file never sits in a query's result. A file removed meanwhile
    // loses its chunks all at once (one transaction), so a missing one means it is gone.
    for (std::int64_t n = 0; n < chunks; ++n) {
        const auto chunk = tx.exec_params("SELECT data FROM blob_chunks WHERE blob = $1 AND n = $2", id, n);
        if (chunk.empty()) {
            // Drops the bytes appended so far, leaving into as it came.
            into.resize(start);
            return false;
        }
        into.append(chunk[0][0].c_str(), chunk[0][0].size());
    }
    // read_at moves at most once a day, which is enough for a sweep measured in whole days and
    // spares a write on every read. In this nontransaction the update commits at once.
    if (head[0][0].as<bool>()) tx.exec_params("UPDATE blobs SET read_at = $2 WHERE id = $1", id, nowMs);
    return true;
}

std::string daySalt(pqxx::work& tx, std::int64_t day, const std::string& fresh) {
    // Each process offers its own fresh salt. The first one stored for the day wins, and every
    // caller reads that one back, so all count with the same salt.
    tx.exec_params("INSERT INTO salts(day, salt) VALUES($1, $2) ON CONFLICT(day) DO NOTHING", day, fresh);
    return textOf(tx.exec_params1("SELECT salt FROM salts WHERE day = $1", day)[0]);
}

void dropAccount(pqxx::work& tx, const AccountId& account) {
    // Chunks go with their blob through ON DELETE CASCADE.
    tx.exec_params("DELETE FROM blobs WHERE account = $1", account);
    tx.exec_params("DELETE FROM links WHERE account = $1", account);
}

// Runs in the store's sweep transaction. Example for the salts: on day 20000 since the epoch, days
// 19999 and 20000 are kept.
void sweep(pqxx::work& tx, std::int64_t nowMs, const Retention& retention) {
    // Expired links lose their content at once but keep the row, so a page still learns the link
    // expired rather than never existed.
    tx.exec_params("UPDATE links SET data = '', size = 0 WHERE expires_at > 0 AND expires_at <= $1 AND size > 0",
                   nowMs);
    // The rows themselves go cloudDays after their expiry.
    tx.exec_params("DELETE FROM links WHERE expires_at > 0 AND expires_at <= $1", nowMs - retention.cloudDays * kDayMs);
    tx.exec_params("DELETE FROM inbox WHERE created_at <= $1", nowMs - retention.inboxDays * kDayMs);
    // A file lives while it is read within cloudDays, since readBlob moves read_at.
    tx.exec_params("DELETE FROM blobs WHERE read_at <= $1", nowMs - retention.cloudDays * kDayMs);
    // Yesterday's salt still counts the requests of the hour that began before midnight.
    tx.exec_params("DELETE FROM salts WHERE day < $1", nowMs / kDayMs - 1);
}

}  // namespace uk::server::postgres_cloud
