/*
 * Keeps each account's cloud data in SQLite: links that may expire, answers posted to a link into
 * the inbox, a salt for each day, and rows for files whose bytes sit in a folder as files named by
 * id. Every write of a link or file row first goes through room, which checks the account's live
 * links and the summed sizes of its links and blobs against the caps. The caller writes a blob
 * file before adding its row. dropAccount and sweep return the blob ids whose files the caller
 * then removes with removeBlobFiles, and removeStrayFiles cleans up whatever a crash leaves
 * between the two steps. All times are milliseconds, and an expires_at of 0 means the link never
 * expires.
 */
#include "server/src/storage/sqlite_cloud.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "common/files.hpp"

namespace uk::server::sqlite_cloud {

namespace {

// 86,400,000 ms. It turns retention days into milliseconds and nowMs into a day number.
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

}  // namespace

// The partial index on expires_at covers only links that can expire, which are the rows sweep
// scans by expiry.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS links (
  id TEXT PRIMARY KEY,
  account TEXT NOT NULL,
  kind TEXT NOT NULL,
  data TEXT NOT NULL,
  size INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS links_by_account ON links(account);
CREATE INDEX IF NOT EXISTS links_by_expiry ON links(expires_at) WHERE expires_at > 0;
CREATE TABLE IF NOT EXISTS blobs (
  id TEXT PRIMARY KEY,
  account TEXT NOT NULL,
  size INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  read_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS blobs_by_account ON blobs(account);
CREATE INDEX IF NOT EXISTS blobs_by_read ON blobs(read_at);
CREATE TABLE IF NOT EXISTS salts (
  day INTEGER PRIMARY KEY,
  salt TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS inbox_by_age ON inbox(created_at);
)sql";

CloudWrite room(SqliteDb& db, const AccountId& account, std::int64_t adding, std::int64_t replacing, bool newLink,
                std::int64_t nowMs, const CloudCaps& caps) {
    if (newLink) {
        auto live = db.prepare("SELECT count(*) FROM links WHERE account = ?1 AND (expires_at = 0 OR expires_at > ?2)");
        live.bind(1, account).bind(2, nowMs).step();
        // Only live links count, so expired rows still waiting for sweep don't block a new link.
        if (live.integer(0) >= caps.liveLinks) return CloudWrite::TooMany;
    }
    // Expired links still count toward bytes until sweep sets their size to 0.
    auto used = db.prepare("SELECT (SELECT coalesce(sum(size), 0) FROM links WHERE account = ?1) + "
                           "(SELECT coalesce(sum(size), 0) FROM blobs WHERE account = ?1)");
    used.bind(1, account).step();
    // Reaching exactly the cap is allowed. Example: used 900, cap 1000, replacing 300, adding 350
    // gives 950, so Stored; adding 450 gives 1050, so Full.
    return used.integer(0) - replacing + adding > caps.bytes ? CloudWrite::Full : CloudWrite::Stored;
}

CloudWrite addLink(SqliteDb& db, const AccountId& account, const NewLink& link, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps) {
    const auto size = static_cast<std::int64_t>(data.size());
    // Passing replacing 0 and newLink true makes a new link count against both the byte cap and
    // the live-link cap.
    if (const auto fits = room(db, account, size, 0, true, nowMs, caps); fits != CloudWrite::Stored) return fits;
    db.prepare("INSERT INTO links(id, account, kind, data, size, created_at, expires_at) "
               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
        .bind(1, link.id)
        .bind(2, account)
        .bind(3, link.kind)
        .bind(4, data)
        .bind(5, size)
        .bind(6, nowMs)
        .bind(7, link.expiresAt)
        .run();
    return CloudWrite::Stored;
}

CloudWrite putLink(SqliteDb& db, const AccountId& account, const std::string& id, std::string_view data,
                   std::int64_t nowMs, const CloudCaps& caps) {
    auto old =
        db.prepare("SELECT size FROM links WHERE id = ?1 AND account = ?3 AND (expires_at = 0 OR expires_at > ?2)");
    old.bind(1, id).bind(2, nowMs).bind(3, account);
    // A missing link, an expired link or another account's link all give Gone.
    if (!old.step()) return CloudWrite::Gone;
    const auto size = static_cast<std::int64_t>(data.size());
    // The old size is passed as replacing, so the link's current bytes are not counted twice.
    if (const auto fits = room(db, account, size, old.integer(0), false, nowMs, caps); fits != CloudWrite::Stored)
        return fits;
    db.prepare("UPDATE links SET data = ?2, size = ?3 WHERE id = ?1").bind(1, id).bind(2, data).bind(3, size).run();
    return CloudWrite::Stored;
}

bool deleteLink(SqliteDb& db, const AccountId& account, const std::string& id) {
    auto q = db.prepare("DELETE FROM links WHERE id = ?1 AND account = ?2");
    q.bind(1, id).bind(2, account).run();
    // Returns false for an unknown id or another account's link. An expired link can still be
    // deleted.
    return q.changes() == 1;
}

std::optional<LinkPage> readLink(SqliteDb& db, const std::string& id, std::int64_t nowMs) {
    // A link whose account is marked deleted reads as missing. The expiry flag is worked out in
    // SQL from ?2.
    auto q = db.prepare("SELECT l.kind, a.box_pub, l.expires_at <> 0 AND l.expires_at <= ?2, l.data FROM links l "
                        "JOIN accounts a ON a.id = l.account WHERE l.id = ?1 AND a.deleted_at IS NULL");
    q.bind(1, id).bind(2, nowMs);
    if (!q.step()) return std::nullopt;
    LinkPage page{q.text(0), q.text(1), q.integer(2) != 0, {}};
    // An expired link keeps its kind and key but returns empty data.
    if (!page.expired) page.data = q.text(3);
    return page;
}

std::optional<LinkState> linkState(SqliteDb& db, const std::string& id, std::int64_t nowMs) {
    // Unlike readLink, this doesn't check whether the account is deleted.
    auto q = db.prepare("SELECT kind, expires_at <> 0 AND expires_at <= ?2 FROM links WHERE id = ?1");
    q.bind(1, id).bind(2, nowMs);
    if (!q.step()) return std::nullopt;
    return LinkState{q.text(0), q.integer(1) != 0};
}

AnswerAdd addAnswer(SqliteDb& db, const std::string& linkId, const LinkAnswer& answer, std::int64_t nowMs,
                    const InboxCaps& caps) {
    auto link = db.prepare("SELECT l.account FROM links l JOIN accounts a ON a.id = l.account WHERE l.id = ?1 "
                           "AND (l.expires_at = 0 OR l.expires_at > ?2) AND a.deleted_at IS NULL");
    link.bind(1, linkId).bind(2, nowMs);
    // Only a live link of an account that is not deleted takes answers.
    if (!link.step()) return AnswerAdd::Gone;
    const auto account = link.text(0);
    auto held = db.prepare("SELECT count(*), coalesce(sum(size), 0) FROM inbox WHERE account = ?1");
    held.bind(1, account).step();
    const auto size = static_cast<std::int64_t>(answer.data.size());
    // Example: 900 bytes held, a 200-byte answer and a 1000-byte cap give Full. Reaching
    // caps.items also refuses, whatever the size.
    if (held.integer(0) >= caps.items || held.integer(1) + size > caps.bytes) return AnswerAdd::Full;
    db.prepare("INSERT INTO inbox(id, account, link, ref, kind, data, nonce, epk, created_at, size) "
               "VALUES(?1, ?2, ?3, '', ?4, ?5, ?6, ?7, ?8, ?9)")
        .bind(1, answer.id)
        .bind(2, account)
        .bind(3, linkId)
        .bind(4, answer.kind)
        .bind(5, answer.data)
        .bind(6, answer.nonce)
        .bind(7, answer.epk)
        .bind(8, nowMs)
        .bind(9, size)
        .run();
    return AnswerAdd::Added;
}

CloudWrite addBlob(SqliteDb& db, const AccountId& account, const std::string& id, std::int64_t size,
                   std::int64_t nowMs, const CloudCaps& caps) {
    // A blob counts against the byte cap only, never against the live-link cap.
    if (const auto fits = room(db, account, size, 0, false, nowMs, caps); fits != CloudWrite::Stored) return fits;
    // read_at starts at the upload time, so a file that is never read ages from when it was added.
    db.prepare("INSERT INTO blobs(id, account, size, created_at, read_at) VALUES(?1, ?2, ?3, ?4, ?4)")
        .bind(1, id)
        .bind(2, account)
        .bind(3, size)
        .bind(4, nowMs)
        .run();
    return CloudWrite::Stored;
}

BlobRow blobRow(SqliteDb& db, const std::string& id, std::int64_t nowMs) {
    auto q = db.prepare("SELECT read_at FROM blobs WHERE id = ?1");
    q.bind(1, id);
    if (!q.step()) return BlobRow::Missing;
    // Example: read_at equal to nowMs minus 86,400,000 is Stale, and the caller then calls
    // markBlobRead. Reads within the day stay Fresh and cost no write.
    return q.integer(0) <= nowMs - kDayMs ? BlobRow::Stale : BlobRow::Fresh;
}

void markBlobRead(SqliteDb& db, const std::string& id, std::int64_t nowMs) {
    db.prepare("UPDATE blobs SET read_at = ?2 WHERE id = ?1").bind(1, id).bind(2, nowMs).run();
}

std::string daySalt(SqliteDb& db, std::int64_t day, const std::string& fresh) {
    // The first caller for a day stores its fresh salt. Later callers' values are dropped, and
    // every caller gets the stored salt back.
    db.prepare("INSERT INTO salts(day, salt) VALUES(?1, ?2) ON CONFLICT(day) DO NOTHING")
        .bind(1, day)
        .bind(2, fresh)
        .run();
    auto q = db.prepare("SELECT salt FROM salts WHERE day = ?1");
    q.bind(1, day).step();
    return q.text(0);
}

std::vector<std::string> dropAccount(SqliteDb& db, const AccountId& account) {
    std::vector<std::string> ids;
    // RETURNING collects the ids while the rows are being deleted. Inbox rows are left untouched
    // here.
    auto q = db.prepare("DELETE FROM blobs WHERE account = ?1 RETURNING id");
    q.bind(1, account);
    while (q.step()) ids.push_back(q.text(0));
    db.prepare("DELETE FROM links WHERE account = ?1").bind(1, account).run();
    return ids;
}

std::vector<std::string> sweep(SqliteDb& db, std::int64_t nowMs, const Retention& retention) {
    // Content is cleared as soon as a link expires, but the row stays so readLink can report it as
    // expired. The row itself goes cloudDays later.
    db.prepare("UPDATE links SET data = '', size = 0 WHERE expires_at > 0 AND expires_at <= ?1 AND size > 0")
        .bind(1, nowMs)
        .run();
    db.prepare("DELETE FROM links WHERE expires_at > 0 AND expires_at <= ?1")
        .bind(1, nowMs - retention.cloudDays * kDayMs)
        .run();
    // Inbox items go after inboxDays whether or not they were read.
    db.prepare("DELETE FROM inbox WHERE created_at <= ?1").bind(1, nowMs - retention.inboxDays * kDayMs).run();
    std::vector<std::string> ids;
    auto unread = db.prepare("DELETE FROM blobs WHERE read_at <= ?1 RETURNING id");
    // A blob goes when its last recorded read is older than cloudDays. Because of blobRow's
    // once-a-day update, this can be up to a day early.
    unread.bind(1, nowMs - retention.cloudDays * kDayMs);
    while (unread.step()) ids.push_back(unread.text(0));
    // Yesterday's salt still counts the requests of the hour that began before midnight.
    db.prepare("DELETE FROM salts WHERE day < ?1").bind(1, nowMs / kDayMs - 1).run();
    return ids;
}

void removeStrayFiles(SqliteDb& db, const std::filesystem::path& folder) {
    // The one-hour margin spares files written before their row is inserted.
    const auto settled = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code error;
    // Iteration stops at the first error reading the directory.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // A file whose write time can't be read is skipped, not removed.
        if (it->last_write_time(ignored) > settled || ignored) continue;
        auto known = db.prepare("SELECT 1 FROM blobs WHERE id = ?1");
        known.bind(1, it->path().filename().string());
        // Any file without a row goes, including leftover temporary files.
        if (!known.step()) std::filesystem::remove(it->path(), ignored);
    }
}

std::filesystem::path blobFile(const std::filesystem::path& folder, const std::string& id) { return folder / id; }

Status writeBlobFile(const std::filesystem::path& folder, const std::string& id, std::string_view data) {
    // The permissions make the file readable and writable by the owner only.
    return writeAtomic(blobFile(folder, id), fs::perms(0600), data);
}

Result<bool> readBlobFile(const std::filesystem::path& folder, const std::string& id, std::string& into) {
    const auto file = blobFile(folder, id);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file gives false rather than an error, so the caller can treat it like a
        // missing row.
        if (errno == ENOENT) return false;
        return fail("не удалось прочитать файл из облака: " + systemMessage(file, errno));
    }
    struct stat info {};
    Status failed = ok();
    if (::fstat(fd, &info) != 0) {
        failed = fail("не удалось прочитать файл из облака: " + systemMessage(file, errno));
    } else {
        const auto start = into.size();
        // The bytes are appended after what into already holds, sized by what fstat reported.
        into.resize(start + static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(info.st_size)) {
            const auto n = ::read(fd, into.data() + start + done, static_cast<std::size_t>(info.st_size) - done);
            if (n < 0 && errno == EINTR) continue;
            // A read of 0 before the stat size is reached means the file shrank, and it is
            // reported as EIO.
            if (n <= 0) {
                failed = fail("не удалось прочитать файл из облака: " + systemMessage(file, n < 0 ? errno : EIO));
                break;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    // The descriptor is closed before returning on both the success and failure paths.
    if (failed) return *failed;
    return true;
}

void removeBlobFiles(const std::filesystem::path& folder, const std::vector<std::string>& ids) {
    std::error_code ignored;
    // Errors are ignored, so ids whose files are already gone are harmless.
    for (const auto& id : ids) std::filesystem::remove(blobFile(folder, id), ignored);
}

}  // namespace uk::server::sqlite_cloud
