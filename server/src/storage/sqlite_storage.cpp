/*
 * Implements the Storage interface over one SQLite file plus a folder of blob files beside it.
 * Every call borrows a connection from a pool through run; calls that change rows go through
 * write, which also takes a process-wide mutex and wraps the body in a BEGIN IMMEDIATE
 * transaction. The cloud tables and blob files are handled by sqlite_cloud helpers, which are
 * always called inside these wrappers. Pairing packages live in memory only. openSqliteStorage
 * must run first: it creates the folders, the tables and the schema upgrades before any pooled
 * connection is opened.
 */
#include "server/src/storage/sqlite_storage.hpp"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "common/files.hpp"
#include "server/src/storage/pairing_box.hpp"
#include "server/src/storage/pool.hpp"
#include "server/src/api/report_json.hpp"
#include "server/src/storage/sqlite_cloud.hpp"
#include "server/src/storage/sqlite_db.hpp"

namespace uk::server {

namespace {

// Version 1 of the main tables, all with IF NOT EXISTS, so openSqliteStorage can run it on every
// start, old store or new, before the numbered upgrades.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY,
  rev INTEGER NOT NULL DEFAULT 0,
  box_pub TEXT NOT NULL DEFAULT '',
  teacher TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  deleted_at INTEGER
);
CREATE TABLE IF NOT EXISTS journals (
  account TEXT PRIMARY KEY,
  data TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS inbox (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  account TEXT NOT NULL,
  link TEXT NOT NULL,
  ref TEXT NOT NULL,
  kind TEXT NOT NULL,
  data TEXT NOT NULL,
  nonce TEXT NOT NULL,
  epk TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  claimed_by TEXT NOT NULL DEFAULT '',
  claim_until INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS inbox_by_account ON inbox(account, seq);
CREATE TABLE IF NOT EXISTS devices (
  device TEXT PRIMARY KEY,
  platform TEXT NOT NULL,
  version TEXT NOT NULL,
  students INTEGER NOT NULL,
  cloud INTEGER NOT NULL,
  seen_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS reports (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  device TEXT NOT NULL,
  at INTEGER NOT NULL,
  body TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS reports_by_kind ON reports(kind, seq);
)sql";

// Each step brings a store from the version before it (the first one above is version 1) to its
// own; the store's version is kept in user_version.
constexpr const char* kUpgrades[] = {
    // 2: sizes kept beside the sealed texts, so the account's total is read without reading them;
    // request counts per address; devices swept by age.
    R"sql(
ALTER TABLE journals ADD COLUMN size INTEGER NOT NULL DEFAULT 0;
UPDATE journals SET size = length(CAST(data AS BLOB));
ALTER TABLE inbox ADD COLUMN size INTEGER NOT NULL DEFAULT 0;
UPDATE inbox SET size = length(CAST(data AS BLOB));
CREATE TABLE hits (
  kind TEXT NOT NULL,
  address TEXT NOT NULL,
  window_end INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (kind, address, window_end)
);
CREATE INDEX devices_by_seen ON devices(seen_at);
)sql",
};

// The files in the cloud, in the data folder.
constexpr const char* kBlobFolder = "blobs";

// Calls that only read use run and may overlap on different connections; all writes are serialized
// by writer_ and SQLite's own write lock.
class SqliteStorage final : public Storage {
public:
    // The pool's factory copies the path, so it can open more connections later; the blob folder
    // sits beside the database file.
    SqliteStorage(std::filesystem::path file, std::size_t connections)
        : pool_([file] { return openConnection(file); }, connections), blobs_(file.parent_path() / kBlobFolder) {}

    // Succeeds only when a pooled connection can be borrowed and can run a statement; any failure
    // becomes the Status's error.
    Status ping() override {
        return statusOf(run([](SqliteDb& db) {
            db.prepare("SELECT 1").step();
            return true;
        }));
    }

    Result<AccountState> accountState(const AccountId& account) override {
        return run([&](SqliteDb& db) { return stateOf(db, account); });
    }

    // A missing knownRev binds -1, which no stored revision can equal (revisions start at 0 and
    // only grow), so the data is then always returned.
    Result<JournalRead> readJournal(const AccountId& account, std::optional<std::int64_t> knownRev) override {
        return run([&](SqliteDb& db) {
            // The LEFT JOIN keeps accounts with no journal row; their data comes back NULL. With
            // rev 5 and knownRev 5 the CASE gives NULL; with knownRev 4 it gives the text.
            auto q = db.prepare(
                "SELECT a.rev, a.deleted_at IS NOT NULL, CASE WHEN a.rev = ?2 THEN NULL ELSE j.data END "
                "FROM accounts a LEFT JOIN journals j ON j.account = a.id WHERE a.id = ?1");
            q.bind(1, account).bind(2, knownRev.value_or(-1));
            JournalRead read;
            // An unknown account yields the default read: not deleted, rev 0, no data.
            if (!q.step()) return read;
            // A tombstone is reported without its revision or data.
            read.deleted = q.integer(1) != 0;
            if (read.deleted) return read;
            read.rev = q.integer(0);
            if (!q.isNull(2)) read.data = q.text(2);
            return read;
        });
    }

    // The compare-and-swap runs inside one write transaction, so of two puts with the same baseRev
    // the second sees the raised revision and gets Stale. On a new account created here the
    // revision is 0, so baseRev 0 stores revision 1.
    Result<PutResult> putJournal(const AccountId& account, std::int64_t baseRev, const std::string& data,
                                 std::int64_t nowMs) override {
        return write([&](SqliteDb& db) {
            // ON CONFLICT DO NOTHING leaves an existing revision and tombstone untouched, so a
            // deleted account stays deleted here.
            createAccount(db, account, nowMs);
            auto state = db.prepare("SELECT rev, deleted_at IS NOT NULL FROM accounts WHERE id = ?1");
            state.bind(1, account).step();
            const std::int64_t rev = state.integer(0);
            if (state.integer(1) != 0) return PutResult{PutOutcome::Deleted, 0};
            if (rev != baseRev) return PutResult{PutOutcome::Stale, rev};
            // The revision bump and the journal upsert commit together or not at all.
            db.prepare("UPDATE accounts SET rev = rev + 1 WHERE id = ?1").bind(1, account).run();
            // size is stored beside the text so addInboxItem can sum what an account keeps without
            // reading the journal.
            db.prepare("INSERT INTO journals(account, data, size) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(account) DO UPDATE SET data = excluded.data, size = excluded.size")
                .bind(1, account)
                .bind(2, data)
                .bind(3, static_cast<std::int64_t>(data.size()))
                .run();
            return PutResult{PutOutcome::Stored, rev + 1};
        });
    }

    // File names are gathered inside the transaction, but the files are removed only after it,
    // outside the writer lock.
    Status deleteAccount(const AccountId& account, std::int64_t nowMs) override {
        std::vector<std::string> files;
        const auto removed = statusOf(write([&](SqliteDb& db) {
            // An unknown account still gets a tombstone row. coalesce keeps the first deletion
            // time, so repeating the call does not move it.
            db.prepare("INSERT INTO accounts(id, created_at, deleted_at) VALUES(?1, ?2, ?2) "
                       "ON CONFLICT(id) DO UPDATE SET deleted_at = coalesce(deleted_at, ?2), box_pub = '', "
                       "teacher = ''")
                .bind(1, account)
                .bind(2, nowMs)
                .run();
            db.prepare("DELETE FROM journals WHERE account = ?1").bind(1, account).run();
            db.prepare("DELETE FROM inbox WHERE account = ?1").bind(1, account).run();
            files = sqlite_cloud::dropAccount(db, account);
            return true;
        }));
        sqlite_cloud::removeBlobFiles(blobs_, files);
        return removed;
    }

    // The UPDATE skips tombstones, so a deleted account changes no row and the call returns false.
    Result<bool> putProfile(const AccountId& account, const Profile& profile, std::int64_t nowMs) override {
        return write([&](SqliteDb& db) {
            createAccount(db, account, nowMs);
            auto q = db.prepare("UPDATE accounts SET box_pub = ?2, teacher = ?3 WHERE id = ?1 AND deleted_at IS NULL");
            q.bind(1, account).bind(2, profile.boxPub).bind(3, profile.teacher).run();
            return q.changes() == 1;
        });
    }

    // Missing and deleted accounts both give no profile.
    Result<std::optional<Profile>> profile(const AccountId& account) override {
        return run([&](SqliteDb& db) {
            auto q = db.prepare("SELECT box_pub, teacher FROM accounts WHERE id = ?1 AND deleted_at IS NULL");
            q.bind(1, account);
            std::optional<Profile> found;
            if (q.step()) found = Profile{q.text(0), q.text(1)};
            return found;
        });
    }

    // Does not create the account. Example with capBytes 1000: journal 600 plus inbox 300 plus an
    // item of 200 is 1100, so the answer is Full; a total of exactly 1000 is still accepted.
    Result<InboxAdd> addInboxItem(const AccountId& account, const InboxItem& item, std::int64_t nowMs,
                                  std::int64_t capBytes) override {
        return write([&](SqliteDb& db) {
            if (stateOf(db, account) != AccountState::Live) return InboxAdd::NoAccount;
            auto journal = db.prepare("SELECT size FROM journals WHERE account = ?1");
            journal.bind(1, account);
            // No journal row counts as zero bytes.
            const std::int64_t journalBytes = journal.step() ? journal.integer(0) : 0;
            if (journalBytes + inboxBytes(db, account) + static_cast<std::int64_t>(item.data.size()) > capBytes)
                return InboxAdd::Full;
            // An id already in the table breaks the UNIQUE constraint. The failure throws DbError,
            // rolls the transaction back and reaches the caller as a store error, not as an
            // InboxAdd value.
            db.prepare("INSERT INTO inbox(id, account, link, ref, kind, data, nonce, epk, created_at, size) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
                .bind(1, item.id)
                .bind(2, account)
                .bind(3, item.link)
                .bind(4, item.ref)
                .bind(5, item.kind)
                .bind(6, item.data)
                .bind(7, item.nonce)
                .bind(8, item.epk)
                .bind(9, nowMs)
                .bind(10, static_cast<std::int64_t>(item.data.size()))
                .run();
            return InboxAdd::Added;
        });
    }

    // Only the sealed data counts against the budget, and the first item is taken even when it
    // alone passes it.
    Result<std::vector<InboxItem>> listInbox(const AccountId& account, std::size_t budgetBytes) override {
        return run([&](SqliteDb& db) {
            auto q = db.prepare(
                "SELECT id, link, ref, kind, data, nonce, epk FROM inbox WHERE account = ?1 ORDER BY seq");
            q.bind(1, account);
            std::vector<InboxItem> items;
            std::size_t used = 0;
            while (q.step()) {
                InboxItem item{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6)};
                used += item.data.size();
                // Example with budget 100: items of 80 and 30 bytes give used 80 and then 110, so
                // only the first is returned. A single item of 150 is still returned.
                if (!items.empty() && used > budgetBytes) break;
                items.push_back(std::move(item));
            }
            return items;
        });
    }

    // The UPDATE takes the item when it is unclaimed, already held by this device, or its lease
    // ended at or before nowMs; the lease then runs to nowMs + leaseMs.
    Result<ClaimOutcome> claimInboxItem(const AccountId& account, const std::string& id, const std::string& device,
                                        std::int64_t nowMs, std::int64_t leaseMs) override {
        return write([&](SqliteDb& db) {
            auto q = db.prepare(
                "UPDATE inbox SET claimed_by = ?3, claim_until = ?4 + ?5 WHERE account = ?1 AND id = ?2 "
                "AND (claimed_by = '' OR claimed_by = ?3 OR claim_until <= ?4)");
            q.bind(1, account).bind(2, id).bind(3, device).bind(4, nowMs).bind(5, leaseMs).run();
            // When no row changed, the follow-up check in the same transaction tells a held item
            // (Taken) from an absent one (Gone). An id under another account counts as Gone.
            if (q.changes() == 1) return ClaimOutcome::Claimed;
            auto exists = db.prepare("SELECT 1 FROM inbox WHERE account = ?1 AND id = ?2");
            exists.bind(1, account).bind(2, id);
            return exists.step() ? ClaimOutcome::Taken : ClaimOutcome::Gone;
        });
    }

    Result<bool> deleteInboxItem(const AccountId& account, const std::string& id) override {
        return write([&](SqliteDb& db) {
            auto q = db.prepare("DELETE FROM inbox WHERE account = ?1 AND id = ?2");
            q.bind(1, account).bind(2, id).run();
            return q.changes() == 1;
        });
    }

    // One row per device: each hello overwrites the previous one, including seen_at, which the
    // sweep uses for age.
    Status recordHello(const Hello& hello, std::int64_t nowMs) override {
        return statusOf(write([&](SqliteDb& db) {
            db.prepare("INSERT INTO devices(device, platform, version, students, cloud, seen_at) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(device) DO UPDATE SET platform = excluded.platform, "
                       "version = excluded.version, students = excluded.students, cloud = excluded.cloud, "
                       "seen_at = excluded.seen_at")
                .bind(1, hello.device)
                .bind(2, hello.platform)
                .bind(3, hello.version)
                .bind(4, hello.students)
                .bind(5, std::int64_t{hello.cloud})
                .bind(6, nowMs)
                .run();
            return true;
        }));
    }

    Status addReport(const std::string& kind, const std::string& device, const std::string& body,
                     std::int64_t nowMs) override {
        return statusOf(write([&](SqliteDb& db) {
            db.prepare("INSERT INTO reports(kind, device, at, body) VALUES(?1, ?2, ?3, ?4)")
                .bind(1, kind)
                .bind(2, device)
                .bind(3, nowMs)
                .bind(4, body)
                .run();
            return true;
        }));
    }

    // The kind "devices" reads the devices table, newest seen first. Every other kind reads
    // reports, newest inserted first by seq.
    Result<std::vector<std::string>> reports(const std::string& kind, std::size_t limit) override {
        return run([&](SqliteDb& db) {
            std::vector<std::string> lines;
            if (kind == "devices") {
                auto q = db.prepare(
                    "SELECT device, platform, version, students, cloud, seen_at FROM devices "
                    "ORDER BY seen_at DESC LIMIT ?1");
                q.bind(1, static_cast<std::int64_t>(limit));
                while (q.step())
                    lines.push_back(deviceLine(Hello{q.text(0), q.text(1), q.text(2), q.integer(3), q.integer(4) != 0},
                                               q.integer(5)));
                return lines;
            }
            auto q = db.prepare("SELECT device, at, body FROM reports WHERE kind = ?1 ORDER BY seq DESC LIMIT ?2");
            q.bind(1, kind).bind(2, static_cast<std::int64_t>(limit));
            while (q.step()) lines.push_back(reportLine(q.text(0), q.integer(1), q.text(2)));
            return lines;
        });
    }

    // The count for the current window is raised in one statement, and RETURNING gives the value
    // after the increment.
    Result<bool> countHit(const std::string& kind, const std::string& address, std::int64_t nowMs,
                          std::int64_t windowMs, std::int64_t limit) override {
        return write([&](SqliteDb& db) {
            auto q = db.prepare(
                "INSERT INTO hits(kind, address, window_end, count) VALUES(?1, ?2, ?3, 1) "
                "ON CONFLICT(kind, address, window_end) DO UPDATE SET count = count + 1 RETURNING count");
            // window_end is the first multiple of windowMs above nowMs. Example: windowMs 60000
            // and nowMs 125000 give 125000 - 5000 + 60000 = 180000, and nowMs 120000 gives the
            // same end.
            q.bind(1, kind).bind(2, address).bind(3, nowMs - nowMs % windowMs + windowMs).step();
            // With limit 3 the first three hits pass and the fourth gives false.
            return q.integer(0) <= limit;
        });
    }

    // Pairings are kept in memory by PairingBox, not in the database, so they are lost when the
    // process ends.
    Result<PairingPut> putPairing(const std::string& id, const std::string& package, std::int64_t nowMs,
                                  std::int64_t expiresAt, std::size_t capacity) override {
        return pairings_.put(id, package, nowMs, expiresAt, capacity);
    }

    Result<std::optional<std::string>> takePairing(const std::string& id, std::int64_t nowMs) override {
        return pairings_.take(id, nowMs);
    }

    Status sweep(std::int64_t nowMs, const Retention& retention) override {
        // Example: days 90 puts the cutoff at nowMs minus 90 × 86,400,000 ms.
        const std::int64_t cutoff = nowMs - retention.days * kDayMs;
        std::vector<std::string> unread;
        const auto swept = statusOf(write([&](SqliteDb& db) {
            // A window whose end has been reached is finished, and its count is no longer needed
            // by countHit.
            db.prepare("DELETE FROM hits WHERE window_end <= ?1").bind(1, nowMs).run();
            db.prepare("DELETE FROM reports WHERE at < ?1").bind(1, cutoff).run();
            // row_number counts each kind separately, newest first, so every kind keeps its own
            // newest `rows` reports.
            db.prepare("DELETE FROM reports WHERE seq IN (SELECT seq FROM (SELECT seq, row_number() OVER "
                       "(PARTITION BY kind ORDER BY seq DESC) AS n FROM reports) WHERE n > ?1)")
                .bind(1, retention.rows)
                .run();
            db.prepare("DELETE FROM devices WHERE seen_at < ?1").bind(1, cutoff).run();
            // LIMIT -1 means no limit in SQLite, so every device past the newest `rows` by seen_at
            // is removed.
            db.prepare("DELETE FROM devices WHERE device IN "
                       "(SELECT device FROM devices ORDER BY seen_at DESC LIMIT -1 OFFSET ?1)")
                .bind(1, retention.rows)
                .run();
            // The cloud sweep deletes its rows here and returns the file names, which are removed
            // only after the commit.
            unread = sqlite_cloud::sweep(db, nowMs, retention);
            return true;
        }));
        sqlite_cloud::removeBlobFiles(blobs_, unread);
        if (swept) return swept;
        return statusOf(run([&](SqliteDb& db) {
            sqlite_cloud::removeStrayFiles(db, blobs_);
            return true;
        }));
    }

    // The account is created first, so a first link creates it. The state check still refuses a
    // tombstone, which createAccount leaves in place.
    Result<CloudWrite> addLink(const AccountId& account, const NewLink& link, std::string_view data,
                               std::int64_t nowMs, const CloudCaps& caps) override {
        return write([&](SqliteDb& db) {
            createAccount(db, account, nowMs);
            if (stateOf(db, account) == AccountState::Deleted) return CloudWrite::Deleted;
            return sqlite_cloud::addLink(db, account, link, data, nowMs, caps);
        });
    }

    // Unlike addLink, this does not create the account; a missing one is left to
    // sqlite_cloud::putLink to answer.
    Result<CloudWrite> putLink(const AccountId& account, const std::string& id, std::string_view data,
                               std::int64_t nowMs, const CloudCaps& caps) override {
        return write([&](SqliteDb& db) {
            if (stateOf(db, account) == AccountState::Deleted) return CloudWrite::Deleted;
            return sqlite_cloud::putLink(db, account, id, data, nowMs, caps);
        });
    }

    Result<bool> deleteLink(const AccountId& account, const std::string& id) override {
        return write([&](SqliteDb& db) { return sqlite_cloud::deleteLink(db, account, id); });
    }

    Result<std::optional<LinkPage>> readLink(const std::string& id, std::int64_t nowMs) override {
        return run([&](SqliteDb& db) { return sqlite_cloud::readLink(db, id, nowMs); });
    }

    Result<std::optional<LinkState>> linkState(const std::string& id, std::int64_t nowMs) override {
        return run([&](SqliteDb& db) { return sqlite_cloud::linkState(db, id, nowMs); });
    }

    // The link's account and inbox caps are resolved inside sqlite_cloud::addAnswer in the same
    // transaction.
    Result<AnswerAdd> addLinkAnswer(const std::string& linkId, const LinkAnswer& answer, std::int64_t nowMs,
                                    const InboxCaps& caps) override {
        return write([&](SqliteDb& db) { return sqlite_cloud::addAnswer(db, linkId, answer, nowMs, caps); });
    }

    // The bytes go to a file of their own before the row is written, outside the writers' queue;
    // a refused or failed row takes its file back with it.
    Result<CloudWrite> addBlob(const AccountId& account, const std::string& id, std::string_view data,
                               std::int64_t nowMs, const CloudCaps& caps) override {
        const auto size = static_cast<std::int64_t>(data.size());
        // A quick check on a reading connection, so a refused blob never reaches the disk.
        const auto before = run([&](SqliteDb& db) {
            if (stateOf(db, account) == AccountState::Deleted) return CloudWrite::Deleted;
            return sqlite_cloud::room(db, account, size, 0, false, nowMs, caps);
        });
        if (!before || before.value() != CloudWrite::Stored) return before;
        // The file is written without the writer lock, so a large upload does not hold up other
        // writers.
        if (auto failed = sqlite_cloud::writeBlobFile(blobs_, id, data))
            return wrap("не удалось сохранить файл в облаке: ", *failed);
        auto added = write([&](SqliteDb& db) {
            createAccount(db, account, nowMs);
            if (stateOf(db, account) == AccountState::Deleted) return CloudWrite::Deleted;
            // The room is checked again under the lock, since another writer may have used it
            // after the first check.
            return sqlite_cloud::addBlob(db, account, id, size, nowMs, caps);
        });
        // The file goes back whenever the row was refused or the write failed, so only blobs with
        // rows keep their files.
        if (!added || added.value() != CloudWrite::Stored) sqlite_cloud::removeBlobFiles(blobs_, {id});
        return added;
    }

    // A missing row gives false without touching the file. A stale row is marked read in its own
    // transaction before the bytes are read.
    Result<bool> readBlob(const std::string& id, std::int64_t nowMs, std::string& into) override {
        const auto row = run([&](SqliteDb& db) { return sqlite_cloud::blobRow(db, id, nowMs); });
        if (!row) return row.error();
        if (row.value() == sqlite_cloud::BlobRow::Missing) return false;
        if (row.value() == sqlite_cloud::BlobRow::Stale) {
            const auto marked = write([&](SqliteDb& db) {
                sqlite_cloud::markBlobRead(db, id, nowMs);
                return true;
            });
            if (!marked) return marked.error();
        }
        return sqlite_cloud::readBlobFile(blobs_, id, into);
    }

    // Runs as a write so that the first salt stored for a day wins, and later callers get that one
    // instead of their fresh one.
    Result<std::string> daySalt(std::int64_t day, const std::string& fresh) override {
        return write([&](SqliteDb& db) { return sqlite_cloud::daySalt(db, day, fresh); });
    }

private:
    // 86,400,000 ms.
    static constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

    static std::int64_t inboxBytes(SqliteDb& db, const AccountId& account) {
        // coalesce turns the NULL sum of an empty inbox into 0.
        auto q = db.prepare("SELECT coalesce(sum(size), 0) FROM inbox WHERE account = ?1");
        q.bind(1, account).step();
        return q.integer(0);
    }

    // The pool's factory. It turns an open failure into an error Result, so a failed connection
    // reaches the caller of run as an error, not an exception.
    static Result<std::unique_ptr<SqliteDb>> openConnection(const std::filesystem::path& file) {
        try {
            return SqliteDb::Open(file);
        } catch (const DbError& e) {
            return fail(std::string("хранилище недоступно: ") + e.what());
        }
    }

    static AccountState stateOf(SqliteDb& db, const AccountId& account) {
        auto q = db.prepare("SELECT deleted_at IS NOT NULL FROM accounts WHERE id = ?1");
        q.bind(1, account);
        // No row means the account was never created or deleted.
        if (!q.step()) return AccountState::Missing;
        return q.integer(0) != 0 ? AccountState::Deleted : AccountState::Live;
    }

    // Starts a new account at revision 0 with an empty profile; an existing row, live or
    // tombstone, is left as it is.
    static void createAccount(SqliteDb& db, const AccountId& account, std::int64_t nowMs) {
        db.prepare("INSERT INTO accounts(id, created_at) VALUES(?1, ?2) ON CONFLICT(id) DO NOTHING")
            .bind(1, account)
            .bind(2, nowMs)
            .run();
    }

    // The result type follows the body's return value. Only DbError is caught; SQLite failures
    // thrown by SqliteDb and SqliteStatement are all DbError.
    template <class F>
    auto run(F&& body) -> Result<decltype(body(std::declval<SqliteDb&>()))> {
        // A failure to get a connection is returned before the body runs.
        auto lease = pool_.take();
        if (!lease) return lease.error();
        try {
            return body(*lease.value());
        } catch (const DbError& e) {
            return fail(std::string("хранилище недоступно: ") + e.what());
        }
    }

    // One writer at a time inside the process, so writers queue here instead of in SQLite's
    // busy loop; another process (a backup, the sqlite3 shell) is still waited for by SQLite.
    template <class F>
    auto write(F&& body) -> Result<decltype(body(std::declval<SqliteDb&>()))> {
        return run([&](SqliteDb& db) {
            // The lock is taken before BEGIN IMMEDIATE and declared before txn. A body that throws
            // therefore has its transaction rolled back by txn's destructor before the lock is
            // released.
            std::lock_guard lock(writer_);
            SqliteWrite txn(db);
            auto value = body(db);
            // The commit happens before the value is returned; a failing COMMIT throws, and the
            // call then reports an error, not the value.
            txn.commit();
            return value;
        });
    }

    // Connections are opened by openConnection on the stored path.
    Pool<SqliteDb> pool_;
    // Held for the whole transaction of every write.
    std::mutex writer_;
    // Lives in memory only, inside this object.
    PairingBox pairings_;
    const std::filesystem::path blobs_;  // the files in the cloud
};

}  // namespace

// The order matters: folders, the write check, then the schema and upgrades in one transaction on
// a separate connection. Only after that does SqliteStorage open its pool.
Result<std::unique_ptr<Storage>> openSqliteStorage(const std::filesystem::path& folder, std::size_t connections) {
    // 0700 keeps the folder to the server's own user.
    if (auto failed = createFolders(folder, fs::perms(0700)))
        return wrap("не удалось создать папку данных: ", *failed);
    // SQLite itself would fall back to reading only, or name a side file it could not make.
    if (::access(folder.c_str(), W_OK) != 0)
        return fail("папка данных недоступна для записи: " + systemMessage(folder, errno));
    const auto file = folder / "urokodel.sqlite";
    if (auto failed = createFolders(folder / kBlobFolder, fs::perms(0700)))
        return wrap("не удалось создать папку данных: ", *failed);
    try {
        auto db = SqliteDb::Open(file);
        // Schema, upgrades, the version number and the cloud tables commit together; a failure
        // rolls all of them back.
        SqliteWrite txn(*db);
        db->exec(kSchema);
        std::int64_t version = 1;
        // A new file reports user_version 0, which max raises to 1, the version of kSchema.
        if (auto stored = db->prepare("PRAGMA user_version"); stored.step())
            version = std::max(stored.integer(0), version);
        // Example with one upgrade: a store at 1 runs kUpgrades[0] and ends with version 2; a
        // store already at 2 skips the loop.
        for (; version <= static_cast<std::int64_t>(std::size(kUpgrades)); ++version) db->exec(kUpgrades[version - 1]);
        // Always writes the version after the last upgrade, which is the size of kUpgrades plus
        // one.
        db->exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
        // The cloud tables are created after the numbered upgrades, on every open.
        db->exec(sqlite_cloud::kSchema);
        txn.commit();
    } catch (const DbError& e) {
        return fail(std::string("не удалось открыть хранилище ") + file.string() + ": " + e.what());
    }
    // The connection used for migration is closed at the end of the try block, before the pool
    // opens its own.
    return std::unique_ptr<Storage>(new SqliteStorage(file, connections));
}

}  // namespace uk::server
