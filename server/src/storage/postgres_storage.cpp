/*
 * Implements Storage over PostgreSQL. Each call takes a connection from a pool, runs its
 * statements through run (or through committed, for one transaction), and turns libpqxx exceptions
 * into failures with a reason for the operator. One accounts row per account holds the journal's
 * revision and a deletion mark. Writes that must not outlive a removal lock or check that row
 * first. Journals are served through a process-local cache keyed by revision, which both reads and
 * successful writes fill. openPostgresStorage creates the schemas once, under an advisory lock,
 * before any storage object is made.
 */
#include "server/src/storage/postgres_storage.hpp"

#include <pqxx/pqxx>

#include <cerrno>
#include <mutex>

#include "common/files.hpp"

#include "server/src/storage/pool.hpp"
#include "server/src/storage/postgres_journal_cache.hpp"
#include "server/src/api/report_json.hpp"
#include "server/src/storage/postgres_cloud.hpp"

namespace uk::server {

namespace {

// Raise when a statement of either schema changes: a store already at this version is left alone.
constexpr int kSchemaVersion = 1;

// Accounts are never deleted as rows: deleted_at marks a removed one, so a later write that
// creates the account when missing finds the mark and refuses. Inbox items carry a seq for their
// order and a claim (device, until) that lets one device work on them.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id text PRIMARY KEY,
  rev bigint NOT NULL DEFAULT 0,
  box_pub text NOT NULL DEFAULT '',
  teacher text NOT NULL DEFAULT '',
  created_at bigint NOT NULL,
  deleted_at bigint
);
CREATE TABLE IF NOT EXISTS journals (
  account text PRIMARY KEY,
  data text NOT NULL
);
-- The sealed journal does not compress: storing it as is spares the attempt on every write.
ALTER TABLE journals ALTER COLUMN data SET STORAGE EXTERNAL;
CREATE TABLE IF NOT EXISTS inbox (
  seq bigserial PRIMARY KEY,
  id text NOT NULL UNIQUE,
  account text NOT NULL,
  link text NOT NULL,
  ref text NOT NULL,
  kind text NOT NULL,
  data text NOT NULL,
  nonce text NOT NULL,
  epk text NOT NULL,
  created_at bigint NOT NULL,
  claimed_by text NOT NULL DEFAULT '',
  claim_until bigint NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS inbox_by_account ON inbox(account, seq);
CREATE TABLE IF NOT EXISTS devices (
  device text PRIMARY KEY,
  platform text NOT NULL,
  version text NOT NULL,
  students bigint NOT NULL,
  cloud boolean NOT NULL,
  seen_at bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS reports (
  seq bigserial PRIMARY KEY,
  kind text NOT NULL,
  device text NOT NULL,
  at bigint NOT NULL,
  body text NOT NULL
);
CREATE INDEX IF NOT EXISTS reports_by_kind ON reports(kind, seq);
CREATE INDEX IF NOT EXISTS devices_by_seen ON devices(seen_at);
-- Pairing packages live 15 minutes: kept out of the write-ahead log (and so out of backups and
-- replicas), and emptied if PostgreSQL itself crashes, which costs only a code shown anew.
CREATE UNLOGGED TABLE IF NOT EXISTS pairings (
  id text PRIMARY KEY,
  package text NOT NULL,
  expires_at bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS hits (
  kind text NOT NULL,
  address text NOT NULL,
  window_end bigint NOT NULL,
  count bigint NOT NULL,
  PRIMARY KEY (kind, address, window_end)
);
)sql";

// A day in milliseconds, for the cutoff of reports and devices.
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

// The statements of the device's every cycle, prepared once per connection: parsing and planning
// them anew took more of PostgreSQL's time than running them.
struct Prepared {
    // The name each connection registers the statement under in openConnection, and that
    // exec_prepared calls it by.
    const char* name;
    const char* sql;
};
// No row for an unknown account; otherwise whether it was removed, as stateOf reads it.
constexpr Prepared kAccountState{"account_state", "SELECT deleted_at IS NOT NULL FROM accounts WHERE id = $1"};
// The text is NULL when the current revision equals $2 (the caller's) or $3 (the cache's), so it
// travels only when neither holds it. -1 in either place matches no revision.
constexpr Prepared kReadJournal{
    "read_journal",
    "SELECT a.rev, a.deleted_at IS NOT NULL, CASE WHEN a.rev IN ($2, $3) THEN NULL ELSE j.data END "
    "FROM accounts a LEFT JOIN journals j ON j.account = a.id WHERE a.id = $1"};
// Sizes only, in order, so listInbox can pick how many items fit its budget.
constexpr Prepared kInboxSizes{"inbox_sizes",
                               "SELECT seq, length(data) FROM inbox WHERE account = $1 ORDER BY seq"};
// $2 is the last seq that fit, which also leaves out items added after the sizes were read.
constexpr Prepared kInboxItems{"inbox_items",
                               "SELECT id, link, ref, kind, data, nonce, epk FROM inbox WHERE account = $1 "
                               "AND seq <= $2 ORDER BY seq"};
// Every one is prepared on every new connection, so a statement added above must also be listed
// here.
constexpr Prepared kPreparedStatements[] = {kAccountState, kReadJournal, kInboxSizes, kInboxItems};

// Copies by size, so a text holding zero bytes survives whole.
std::string textOf(const pqxx::field& field) { return std::string(field.c_str(), field.size()); }

// The failures an operator can act on, in Russian; the server's own text for the rest. libpqxx
// names some states by the exception's type and leaves its state empty, so both are looked at.
std::string reasonOf(const std::exception& e) {
    // Only libpqxx's SQL errors carry a state. Other exceptions compare an empty one and fall
    // through to their own text.
    const auto* sql = dynamic_cast<const pqxx::sql_error*>(&e);
    const std::string state = sql ? sql->sqlstate() : "";
    // Reported with systemReason's text for ENOSPC or EACCES.
    if (dynamic_cast<const pqxx::disk_full*>(&e) || state == "53100") return systemReason(ENOSPC);
    if (dynamic_cast<const pqxx::insufficient_privilege*>(&e) || state == "42501") return systemReason(EACCES);
    if (dynamic_cast<const pqxx::too_many_connections*>(&e) || state == "53300")
        return "к PostgreSQL подключено слишком много программ";
    if (state == "25006") return "база доступна только для чтения";
    // Anything else gives the exception's own message.
    return e.what();
}

// Row locks are always taken on the account first, then on its journal or inbox, so writers of
// one account queue instead of deadlocking. READ COMMITTED re-checks a waiting UPDATE's condition
// against the row the winner committed: that is what makes the compare-and-swap exact.
class PostgresStorage final : public Storage {
public:
    // The pool opens connections when they are first needed, each with the prepared statements.
    // The url is copied into the opener.
    PostgresStorage(std::string url, std::size_t connections)
        : pool_([url] { return openConnection(url); }, connections) {}

    // One round trip on a pooled connection. A broken one is dropped by run and the failure
    // returned.
    Status ping() override {
        return statusOf(run([](pqxx::connection& c) {
            pqxx::nontransaction(c).exec("SELECT 1");
            return true;
        }));
    }

    Result<AccountState> accountState(const AccountId& account) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction tx(c);
            return stateOf(tx, account);
        });
    }

    // Example: the caller knows 7, the cache holds 9, and the account is at 9. The text is not
    // sent, 9 differs from 7, and the cached copy fills it in. At 10 instead, the text comes back,
    // is cached and returned. At 7, nothing is filled in, as the caller already holds it.
    Result<JournalRead> readJournal(const AccountId& account, std::optional<std::int64_t> knownRev) override {
        // A copy of the entry: its shared pointer keeps the cached text alive even if the cache
        // drops it meanwhile.
        const auto cached = journals_.find(account);
        // The text comes back only when neither the caller nor the cache has the current revision.
        auto read = run([&](pqxx::connection& c) {
            pqxx::nontransaction tx(c);
            const auto rows =
                tx.exec_prepared(kReadJournal.name, account, knownRev.value_or(-1), cached ? cached->rev : -1);
            JournalRead read;
            // An unknown account leaves the read as default-constructed.
            if (rows.empty()) return read;
            read.deleted = rows[0][1].as<bool>();
            // A removed account reports only that, never a revision or text.
            if (read.deleted) return read;
            read.rev = rows[0][0].as<std::int64_t>();
            if (!rows[0][2].is_null()) read.data = textOf(rows[0][2]);
            return read;
        });
        if (!read) return read;
        auto journal = std::move(read).value();
        // An absent knownRev never equals a revision, so such a caller always gets the stored
        // text.
        if (journal.deleted || journal.rev == knownRev) return journal;
        // Cached under the revision from the same statement, so text and revision belong together.
        if (journal.data)
            journals_.keep(account, journal.rev, std::make_shared<const std::string>(*journal.data));
        else if (cached && cached->rev == journal.rev)
            journal.data = *cached->data;
        return journal;
    }

    // Compare-and-swap on the account's revision. The write lands only while baseRev is current,
    // and it moves the revision by one in the same transaction as the text.
    Result<PutResult> putJournal(const AccountId& account, std::int64_t baseRev, const std::string& data,
                                 std::int64_t nowMs) override {
        auto put = run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            // Makes the row for a first write, starting at revision 0, so baseRev 0 succeeds on a
            // new account.
            createAccount(tx, account, nowMs);
            // The UPDATE locks the account row. A second writer with the same baseRev waits, is
            // re-checked against the committed revision, and matches nothing.
            const auto moved = tx.exec_params(
                "UPDATE accounts SET rev = rev + 1 WHERE id = $1 AND rev = $2 AND deleted_at IS NULL RETURNING rev",
                account, baseRev);
            // Left uncommitted, so pqxx rolls the transaction back, along with any row made above.
            if (moved.empty()) {
                const auto now = tx.exec_params1("SELECT rev, deleted_at IS NOT NULL FROM accounts WHERE id = $1",
                                                 account);
                if (now[1].as<bool>()) return PutResult{PutOutcome::Deleted, 0};
                return PutResult{PutOutcome::Stale, now[0].as<std::int64_t>()};
            }
            // An upsert, since the journal row exists only after the first write.
            tx.exec_params("INSERT INTO journals(account, data) VALUES($1, $2) "
                           "ON CONFLICT(account) DO UPDATE SET data = excluded.data",
                           account, data);
            tx.commit();
            return PutResult{PutOutcome::Stored, moved[0][0].as<std::int64_t>()};
        });
        // The devices of the account read next what this one wrote.
        if (put && put.value().outcome == PutOutcome::Stored)
            journals_.keep(account, put.value().rev, std::make_shared<const std::string>(data));
        return put;
    }

    Status deleteAccount(const AccountId& account, std::int64_t nowMs) override {
        // The cached text goes first, so no later read is served from it.
        journals_.forget(account);
        return statusOf(run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            // Upserts a tombstone. An unknown account becomes a removed one, a removed one keeps
            // its first deleted_at, and the profile is cleared either way. This locks the account
            // row, and the same transaction then removes the journal, the inbox and the cloud
            // data.
            tx.exec_params("INSERT INTO accounts(id, created_at, deleted_at) VALUES($1, $2, $2) "
                           "ON CONFLICT(id) DO UPDATE SET deleted_at = coalesce(accounts.deleted_at, $2), "
                           "box_pub = '', teacher = ''",
                           account, nowMs);
            tx.exec_params("DELETE FROM journals WHERE account = $1", account);
            tx.exec_params("DELETE FROM inbox WHERE account = $1", account);
            postgres_cloud::dropAccount(tx, account);
            tx.commit();
            return true;
        }));
    }

    // True only when the profile was stored. A removed account answers false and its row stays as
    // it was.
    Result<bool> putProfile(const AccountId& account, const Profile& profile, std::int64_t nowMs) override {
        return run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            createAccount(tx, account, nowMs);
            const auto r = tx.exec_params(
                "UPDATE accounts SET box_pub = $2, teacher = $3 WHERE id = $1 AND deleted_at IS NULL", account,
                profile.boxPub, profile.teacher);
            tx.commit();
            return r.affected_rows() == 1;
        });
    }

    // Nothing for an unknown or removed account.
    Result<std::optional<Profile>> profile(const AccountId& account) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction tx(c);
            const auto rows =
                tx.exec_params("SELECT box_pub, teacher FROM accounts WHERE id = $1 AND deleted_at IS NULL", account);
            std::optional<Profile> found;
            if (!rows.empty()) found = Profile{textOf(rows[0][0]), textOf(rows[0][1])};
            return found;
        });
    }

    // capBytes bounds journal, inbox and the new item together. An unknown account answers
    // NoAccount and is never created here.
    Result<InboxAdd> addInboxItem(const AccountId& account, const InboxItem& item, std::int64_t nowMs,
                                  std::int64_t capBytes) override {
        return run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            // The lock keeps a removal of the account from passing this insert, and makes writers of
            // the account count its bytes one after another.
            const auto live = tx.exec_params(
                "SELECT 1 FROM accounts WHERE id = $1 AND deleted_at IS NULL FOR UPDATE", account);
            if (live.empty()) return InboxAdd::NoAccount;
            const auto journal =
                tx.exec_params("SELECT octet_length(data) FROM journals WHERE account = $1", account);
            // No journal yet counts as zero bytes.
            const auto journalBytes = journal.empty() ? 0 : journal[0][0].as<std::int64_t>();
            // Example: with a cap of 100, a journal of 60 and an inbox of 30, an item of 10 gives
            // 100 and is Added; an item of 11 is Full.
            if (journalBytes + inboxBytes(tx, account) + static_cast<std::int64_t>(item.data.size()) > capBytes)
                return InboxAdd::Full;
            tx.exec_params("INSERT INTO inbox(id, account, link, ref, kind, data, nonce, epk, created_at) "
                           "VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                           item.id, account, item.link, item.ref, item.kind, item.data, item.nonce, item.epk, nowMs);
            tx.commit();
            return InboxAdd::Added;
        });
    }

    // Returns items in seq order whose sizes add up within budgetBytes. It always returns at least
    // the first item, however large, so a big item still comes out alone.
    Result<std::vector<InboxItem>> listInbox(const AccountId& account, std::size_t budgetBytes) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction tx(c);
            // Sizes first, so items past the budget are never fetched.
            const auto sizes = tx.exec_prepared(kInboxSizes.name, account);
            std::size_t used = 0;
            std::int64_t lastSeq = -1;
            for (const auto& row : sizes) {
                used += row[1].as<std::size_t>();
                // Example: sizes 3, 5 and 4 with a budget of 7. After 3 the total is 3; after 5 it
                // is 8, so the loop stops and only the first item is fetched. An empty inbox
                // leaves lastSeq at -1.
                if (lastSeq >= 0 && used > budgetBytes) break;
                lastSeq = row[0].as<std::int64_t>();
            }
            std::vector<InboxItem> items;
            if (lastSeq < 0) return items;
            const auto rows = tx.exec_prepared(kInboxItems.name, account, lastSeq);
            for (const auto& row : rows)
                items.push_back(InboxItem{textOf(row[0]), textOf(row[1]), textOf(row[2]), textOf(row[3]),
                                          textOf(row[4]), textOf(row[5]), textOf(row[6])});
            return items;
        });
    }

    // A device may claim an item nobody holds, renew its own claim, or take one whose lease has
    // run out. The lease ends at nowMs + leaseMs.
    Result<ClaimOutcome> claimInboxItem(const AccountId& account, const std::string& id, const std::string& device,
                                        std::int64_t nowMs, std::int64_t leaseMs) override {
        return run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            const auto claimed = tx.exec_params(
                "UPDATE inbox SET claimed_by = $3, claim_until = $4 + $5 WHERE account = $1 AND id = $2 "
                "AND (claimed_by = '' OR claimed_by = $3 OR claim_until <= $4)",
                account, id, device, nowMs, leaseMs);
            ClaimOutcome outcome = ClaimOutcome::Claimed;
            // No row changed: Gone when the item no longer exists, otherwise Taken by another
            // device's live claim.
            if (claimed.affected_rows() != 1)
                outcome = tx.exec_params("SELECT 1 FROM inbox WHERE account = $1 AND id = $2", account, id).empty()
                              ? ClaimOutcome::Gone
                              : ClaimOutcome::Taken;
            tx.commit();
            return outcome;
        });
    }

    // False when this account had no such item.
    Result<bool> deleteInboxItem(const AccountId& account, const std::string& id) override {
        return run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            const auto r = tx.exec_params("DELETE FROM inbox WHERE account = $1 AND id = $2", account, id);
            tx.commit();
            return r.affected_rows() == 1;
        });
    }

    Status recordHello(const Hello& hello, std::int64_t nowMs) override {
        return statusOf(run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            // One row per device. Each hello overwrites it and moves seen_at to now.
            tx.exec_params("INSERT INTO devices(device, platform, version, students, cloud, seen_at) "
                           "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT(device) DO UPDATE SET "
                           "platform = excluded.platform, version = excluded.version, students = excluded.students, "
                           "cloud = excluded.cloud, seen_at = excluded.seen_at",
                           hello.device, hello.platform, hello.version, hello.students, hello.cloud, nowMs);
            tx.commit();
            return true;
        }));
    }

    Status addReport(const std::string& kind, const std::string& device, const std::string& body,
                     std::int64_t nowMs) override {
        return statusOf(run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            tx.exec_params("INSERT INTO reports(kind, device, at, body) VALUES($1, $2, $3, $4)", kind, device, nowMs,
                           body);
            tx.commit();
            return true;
        }));
    }

    // The kind "devices" lists the devices by latest hello; any other kind lists its newest
    // reports. Both give at most limit lines.
    Result<std::vector<std::string>> reports(const std::string& kind, std::size_t limit) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction tx(c);
            std::vector<std::string> lines;
            const auto n = static_cast<std::int64_t>(limit);
            if (kind == "devices") {
                for (const auto& row : tx.exec_params("SELECT device, platform, version, students, cloud, seen_at "
                                                      "FROM devices ORDER BY seen_at DESC LIMIT $1",
                                                      n))
                    lines.push_back(deviceLine(Hello{textOf(row[0]), textOf(row[1]), textOf(row[2]),
                                                     row[3].as<std::int64_t>(), row[4].as<bool>()},
                                               row[5].as<std::int64_t>()));
                return lines;
            }
            for (const auto& row : tx.exec_params(
                     "SELECT device, at, body FROM reports WHERE kind = $1 ORDER BY seq DESC LIMIT $2", kind, n))
                lines.push_back(reportLine(textOf(row[0]), row[1].as<std::int64_t>(), textOf(row[2])));
            return lines;
        });
    }

    // Counts requests in fixed windows keyed by their end, so windowMs must be above zero.
    // Example: windowMs 3,600,000 and nowMs 7,200,500 give window_end 10,800,000. The count keeps
    // rising past limit; the result tells only whether this request is within it.
    Result<bool> countHit(const std::string& kind, const std::string& address, std::int64_t nowMs,
                          std::int64_t windowMs, std::int64_t limit) override {
        return run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            const auto count = tx.exec_params1(
                "INSERT INTO hits(kind, address, window_end, count) VALUES($1, $2, $3, 1) "
                "ON CONFLICT(kind, address, window_end) DO UPDATE SET count = hits.count + 1 RETURNING count",
                kind, address, nowMs - nowMs % windowMs + windowMs);
            tx.commit();
            return count[0].as<std::int64_t>() <= limit;
        });
    }

    // An expired package under this id is removed first, so the id can be reused. capacity counts
    // only live packages.
    Result<PairingPut> putPairing(const std::string& id, const std::string& package, std::int64_t nowMs,
                                  std::int64_t expiresAt, std::size_t capacity) override {
        return run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            tx.exec_params("DELETE FROM pairings WHERE id = $1 AND expires_at <= $2", id, nowMs);
            const auto waiting =
                tx.exec_params1("SELECT count(*) FROM pairings WHERE expires_at > $1", nowMs)[0].as<std::int64_t>();
            if (waiting >= static_cast<std::int64_t>(capacity)) return PairingPut::Full;
            // A live package under the id makes DO NOTHING change no row, which answers Exists.
            const auto stored = tx.exec_params(
                "INSERT INTO pairings(id, package, expires_at) VALUES($1, $2, $3) ON CONFLICT(id) DO NOTHING", id,
                package, expiresAt);
            tx.commit();
            return stored.affected_rows() == 1 ? PairingPut::Stored : PairingPut::Exists;
        });
    }

    // The row goes even when expired, so asking clears an expired package. Only a live one is
    // returned.
    Result<std::optional<std::string>> takePairing(const std::string& id, std::int64_t nowMs) override {
        return run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            // One statement takes it: of two processes asking at once, one gets the row.
            const auto taken =
                tx.exec_params("DELETE FROM pairings WHERE id = $1 RETURNING package, expires_at", id);
            tx.commit();
            std::optional<std::string> package;
            if (!taken.empty() && taken[0][1].as<std::int64_t>() > nowMs) package = textOf(taken[0][0]);
            return package;
        });
    }

    // One transaction trims every table: finished hit windows, expired pairings, and reports and
    // devices older than retention.days or beyond the newest retention.rows (per kind for reports,
    // overall for devices), then the cloud tables.
    Status sweep(std::int64_t nowMs, const Retention& retention) override {
        const std::int64_t cutoff = nowMs - retention.days * kDayMs;
        return statusOf(run([&](pqxx::connection& c) {
            pqxx::work tx(c);
            tx.exec_params("DELETE FROM hits WHERE window_end <= $1", nowMs);
            tx.exec_params("DELETE FROM pairings WHERE expires_at <= $1", nowMs);
            tx.exec_params("DELETE FROM reports WHERE at < $1", cutoff);
            // Numbers each kind's reports from the newest; those past retention.rows are deleted.
            tx.exec_params("DELETE FROM reports WHERE seq IN (SELECT seq FROM (SELECT seq, row_number() OVER "
                           "(PARTITION BY kind ORDER BY seq DESC) AS n FROM reports) AS numbered WHERE n > $1)",
                           retention.rows);
            tx.exec_params("DELETE FROM devices WHERE seen_at < $1", cutoff);
            tx.exec_params("DELETE FROM devices WHERE device IN "
                           "(SELECT device FROM devices ORDER BY seen_at DESC OFFSET $1)",
                           retention.rows);
            postgres_cloud::sweep(tx, nowMs, retention);
            tx.commit();
            return true;
        }));
    }

    // Creates the account first, so a first link is possible. The data's size may send it down the
    // large-statement path.
    Result<CloudWrite> addLink(const AccountId& account, const NewLink& link, std::string_view data,
                               std::int64_t nowMs, const CloudCaps& caps) override {
        return committed(
            [&](pqxx::work& tx) {
                createAccount(tx, account, nowMs);
                return postgres_cloud::addLink(tx, account, link, data, nowMs, caps);
            },
            data.size());
    }

    // No account is made here, so an unknown one answers Gone.
    Result<CloudWrite> putLink(const AccountId& account, const std::string& id, std::string_view data,
                               std::int64_t nowMs, const CloudCaps& caps) override {
        return committed([&](pqxx::work& tx) { return postgres_cloud::putLink(tx, account, id, data, nowMs, caps); },
                         data.size());
    }

    Result<bool> deleteLink(const AccountId& account, const std::string& id) override {
        return committed([&](pqxx::work& tx) { return postgres_cloud::deleteLink(tx, account, id); });
    }

    Result<std::optional<LinkPage>> readLink(const std::string& id, std::int64_t nowMs) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction tx(c);
            return postgres_cloud::readLink(tx, id, nowMs);
        });
    }

    Result<std::optional<LinkState>> linkState(const std::string& id, std::int64_t nowMs) override {
        return run([&](pqxx::connection& c) {
            pqxx::nontransaction tx(c);
            return postgres_cloud::linkState(tx, id, nowMs);
        });
    }

    // The answer's size decides whether it runs alone and closes its connection afterwards.
    Result<AnswerAdd> addLinkAnswer(const std::string& linkId, const LinkAnswer& answer, std::int64_t nowMs,
                                    const InboxCaps& caps) override {
        return committed([&](pqxx::work& tx) { return postgres_cloud::addAnswer(tx, linkId, answer, nowMs, caps); },
                         answer.data.size());
    }

    Result<CloudWrite> addBlob(const AccountId& account, const std::string& id, std::string_view data,
                               std::int64_t nowMs, const CloudCaps& caps) override {
        // Makes the account first, as addLink does.
        return committed([&](pqxx::work& tx) {
            createAccount(tx, account, nowMs);
            return postgres_cloud::addBlob(tx, account, id, data, nowMs, caps);
        });
    }

    // Runs outside a transaction, so each chunk read is its own statement.
    Result<bool> readBlob(const std::string& id, std::int64_t nowMs, std::string& into) override {
        return run([&](pqxx::connection& c) { return postgres_cloud::readBlob(c, id, nowMs, into); });
    }

    // Committed, so the salt is stored before any caller uses it.
    Result<std::string> daySalt(std::int64_t day, const std::string& fresh) override {
        return committed([&](pqxx::work& tx) { return postgres_cloud::daySalt(tx, day, fresh); });
    }

private:
    // Read from the stored sizes: PostgreSQL gives a text's length without reading it.
    static std::int64_t inboxBytes(pqxx::transaction_base& tx, const AccountId& account) {
        return tx.exec_params1("SELECT coalesce(sum(octet_length(data)), 0) FROM inbox WHERE account = $1", account)[0]
            .as<std::int64_t>();
    }

    // A failure to connect or to prepare any statement gives one failure. No connection reaches
    // the pool, and the pool counts the slot back.
    static Result<std::unique_ptr<pqxx::connection>> openConnection(const std::string& url) {
        try {
            auto conn = std::make_unique<pqxx::connection>(url);
            for (const auto& statement : kPreparedStatements) conn->prepare(statement.name, statement.sql);
            return conn;
        } catch (const std::exception& e) {
            return fail("нет связи с PostgreSQL: " + reasonOf(e));
        }
    }

    static AccountState stateOf(pqxx::transaction_base& tx, const AccountId& account) {
        const auto rows = tx.exec_prepared(kAccountState.name, account);
        if (rows.empty()) return AccountState::Missing;
        return rows[0][0].as<bool>() ? AccountState::Deleted : AccountState::Live;
    }

    // Leaves any existing row as it is, a removed one included, so this never brings a removed
    // account back.
    static void createAccount(pqxx::transaction_base& tx, const AccountId& account, std::int64_t nowMs) {
        tx.exec_params("INSERT INTO accounts(id, created_at) VALUES($1, $2) ON CONFLICT(id) DO NOTHING", account,
                       nowMs);
    }

    // Takes a connection, waiting while all are out, and runs body on it. A broken connection is
    // dropped so the pool opens a new one. After any other error the connection goes back only if
    // it is still open. closeAfter drops it even after success.
    template <class F>
    auto run(F&& body, bool closeAfter = false) -> Result<decltype(body(std::declval<pqxx::connection&>()))> {
        auto lease = pool_.take();
        if (!lease) return lease.error();
        auto conn = std::move(lease).value();
        try {
            // A pqxx transaction that body leaves uncommitted by throwing is rolled back when it
            // is destroyed.
            auto value = body(*conn);
            if (closeAfter) conn.discard();
            return value;
        } catch (const pqxx::broken_connection& e) {
            conn.discard();
            return fail("нет связи с PostgreSQL: " + reasonOf(e));
        } catch (const std::exception& e) {
            if (!conn->is_open()) conn.discard();
            return fail("ошибка PostgreSQL: " + reasonOf(e));
        }
    }

    // `body` inside a transaction committed when it returns. A statement that carries `bytes` of
    // text grows libpq's buffers to twice that, and libpq never shrinks them: a large one runs
    // alone in the process and closes its connection after it, so neither the peak nor the
    // connections kept grow with the students' answers.
    template <class F>
    auto committed(F&& body, std::size_t bytes = 0) -> Result<decltype(body(std::declval<pqxx::work&>()))> {
        // The lock is held until the call returns, so it also covers waiting for a connection.
        const bool large = bytes > kLargeStatement;
        std::unique_lock alone(largeStatements_, std::defer_lock);
        if (large) alone.lock();
        return run(
            [&](pqxx::connection& c) {
                pqxx::work tx(c);
                auto value = body(tx);
                tx.commit();
                return value;
            },
            large);
    }

    // 4 MiB, compared with >: a 5 MiB answer runs alone, one of exactly 4 MiB does not.
    static constexpr std::size_t kLargeStatement = 4u << 20;
    // Some twenty journals of a few years of lessons.
    static constexpr std::size_t kJournalCacheBytes = 64u << 20;
    // Serializes large statements among this process's threads only.
    std::mutex largeStatements_;

    // openStorage sizes it to the worker count.
    Pool<pqxx::connection> pool_;
    // 64 MiB, so a journal over 16 MiB is never cached and always comes from PostgreSQL.
    JournalCache journals_{kJournalCacheBytes};
};

}  // namespace

// The connection here is separate from the pool and is closed when each attempt ends.
Result<std::unique_ptr<Storage>> openPostgresStorage(const std::string& url, std::size_t connections) {
    // Several server processes may start at once, or one start beside others already serving.
    // The advisory lock lets one of them create the tables; the version spares the others the
    // statements, whose table locks would otherwise deadlock against requests under way.
    for (int attempt = 1;; ++attempt) {
        try {
            pqxx::connection c(url);
            pqxx::work tx(c);
            // The lock key is the same in every process and lasts until this transaction ends, so
            // the check and creation below run in one process at a time.
            tx.exec("SELECT pg_advisory_xact_lock(7239401)");
            tx.exec("CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)");
            // Only a store below kSchemaVersion runs the statements. The main schema comes first
            // because the cloud schema indexes its inbox table.
            if (tx.exec1("SELECT coalesce(max(version), 0) FROM schema_version")[0].as<int>() < kSchemaVersion) {
                tx.exec(kSchema);
                tx.exec(postgres_cloud::kSchema);
                // Keeps a single row, holding the version just applied.
                tx.exec("DELETE FROM schema_version");
                tx.exec("INSERT INTO schema_version VALUES (" + std::to_string(kSchemaVersion) + ")");
            }
            tx.commit();
            break;
        } catch (const pqxx::deadlock_detected&) {
            // A deadlock rolls the work back and the loop tries again, up to five attempts in all.
            // Any other error fails at once.
            if (attempt == 5) return fail("не удалось открыть хранилище PostgreSQL: таблицы заняты другими программами");
        } catch (const std::exception& e) {
            return fail("не удалось открыть хранилище PostgreSQL: " + reasonOf(e));
        }
    }
    // Made only once the schema is in place.
    return std::unique_ptr<Storage>(new PostgresStorage(url, connections));
}

}  // namespace uk::server
