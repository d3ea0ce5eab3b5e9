// The storage contract, run against SQLite and PostgreSQL alike.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "common/hash.hpp"
#include "server/src/storage/sqlite_storage.hpp"
#include "server/tests/support/backends.hpp"
#include "server/tests/support/fakes.hpp"

namespace uk::server::test {
namespace {

// A fixed instant in milliseconds; every storage call gets its time from here, so the results
// never depend on the clock.
constexpr std::int64_t kNow = 1'700'000'000'000;
// Used as the inbox cap where a test is not about the cap, so no add is refused for size.
constexpr std::int64_t kRoomy = std::int64_t{1} << 30;  // an account cap nothing here reaches

// must turns a failed Result into an exception carrying its text, so a storage error stops the
// test instead of being compared as an outcome.
template <class T>
T must(Result<T> result) {
    if (!result) throw std::runtime_error(result.error().text);
    return std::move(result).value();
}
// A Status holds a value only when it carries an error, so its sense is the reverse of Result's.
void must(const Status& status) {
    if (status) throw std::runtime_error(status->text);
}

// Each call hashes a fresh credential, so every test works on accounts no other test has touched.
AccountId newAccount() { return hashOf(newCredential()); }

// The fields are id, link "link1", an empty ref, kind "answer", the data blob of the given size
// and two further sealed blobs. The size parameter lets the budget test make larger items.
InboxItem itemOf(std::string id, std::size_t size = 64) {
    return InboxItem{std::move(id), "link1", "", "answer", sealedBlob(size), sealedBlob(24), sealedBlob(32)};
}

// Each test gets a fresh folder and a store of the parameter's backend. The members initialise in
// declaration order, so the folder exists before newStore, and db refers to the storage the store
// owns.
class StorageTest : public ::testing::TestWithParam<Backend> {
protected:
    TempFolder folder;
    TestStore store = newStore(GetParam(), folder);
    Storage& db = *store.storage;
};

TEST_P(StorageTest, JournalIsWrittenOnlyOverTheCurrentRevision) {
    const auto account = newAccount();
    const auto first = sealedBlob(100), second = sealedBlob(100);

    // With no known revision, an account never written reads as revision 0 with no data.
    auto empty = must(db.readJournal(account, std::nullopt));
    EXPECT_EQ(empty.rev, 0);
    EXPECT_FALSE(empty.data);
    EXPECT_EQ(must(db.accountState(account)), AccountState::Missing) << "reading creates nothing";

    struct Step {
        std::int64_t baseRev;
        const std::string& data;
        PutOutcome outcome;
        std::int64_t rev;
    };
    // Each step gives the base revision, the expected outcome and the revision then reported. A
    // Stale put reports the current revision, so a device learns how far it is behind.
    const Step steps[] = {
        {1, first, PutOutcome::Stale, 0},    // a base the empty server never had
        {0, first, PutOutcome::Stored, 1},   // the first write creates the account
        {0, second, PutOutcome::Stale, 1},   // a device that has not seen revision 1
        {1, second, PutOutcome::Stored, 2},
        {1, first, PutOutcome::Stale, 2},    // replaying an old write
        {7, first, PutOutcome::Stale, 2},    // a base from the future
    };
    // A put is stored only when its base equals the current revision. The account's first revision
    // is 1.
    for (const auto& step : steps) {
        const auto put = must(db.putJournal(account, step.baseRev, step.data, kNow));
        EXPECT_EQ(put.outcome, step.outcome) << "baseRev " << step.baseRev;
        EXPECT_EQ(put.rev, step.rev) << "baseRev " << step.baseRev;
    }
    EXPECT_EQ(must(db.accountState(account)), AccountState::Live);

    const auto full = must(db.readJournal(account, std::nullopt));
    EXPECT_EQ(full.rev, 2);
    EXPECT_EQ(full.data, second);
    // Data comes back only when the caller's known revision differs from the current one: known 2
    // gives none, known 1 gives revision 2's data.
    const auto current = must(db.readJournal(account, 2));
    EXPECT_EQ(current.rev, 2);
    EXPECT_FALSE(current.data) << "the caller already has revision 2";
    EXPECT_EQ(must(db.readJournal(account, 1)).data, second);

    const auto other = newAccount();
    // A second account starts at revision 0 and takes its own revision 1, whatever the first one
    // holds.
    EXPECT_EQ(must(db.readJournal(other, std::nullopt)).rev, 0) << "accounts are apart";
    EXPECT_EQ(must(db.putJournal(other, 0, first, kNow)).rev, 1);
}

TEST_P(StorageTest, RacingWritersOfOneRevisionHaveExactlyOneWinner) {
    constexpr int kWriters = 8;
    constexpr int kRounds = 15;
    const auto account = newAccount();
    std::vector<std::vector<PutOutcome>> outcomes(kRounds, std::vector<PutOutcome>(kWriters));
    std::vector<std::vector<std::int64_t>> revs(kRounds, std::vector<std::int64_t>(kWriters));
    std::vector<std::string> data(kWriters);
    for (auto& d : data) d = sealedBlob(2000);
    // The barrier is passed twice each round. The first pass makes all eight write over the same
    // base together. The second keeps any writer from starting the next round before every put of
    // this one has ended.
    std::barrier sync(kWriters);
    std::vector<std::jthread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            // In round r every writer puts over base r. Exactly one must store, bringing the
            // journal to r + 1, and the other seven must be told Stale.
            for (int round = 0; round < kRounds; ++round) {
                sync.arrive_and_wait();  // everyone writes over revision `round` at once
                const auto put = must(db.putJournal(account, round, data[w], kNow));
                outcomes[round][w] = put.outcome;
                revs[round][w] = put.rev;
                sync.arrive_and_wait();
            }
        });
    // Clearing the vector joins every jthread, so the checks below read outcomes only after all
    // writers have finished.
    writers.clear();

    for (int round = 0; round < kRounds; ++round) {
        int winners = 0;
        for (int w = 0; w < kWriters; ++w) {
            // Every writer reports round + 1: the winner its new revision, the losers the current
            // one, which is the winner's.
            EXPECT_EQ(revs[round][w], round + 1) << "round " << round << ": the winner's or the current revision";
            winners += outcomes[round][w] == PutOutcome::Stored;
        }
        EXPECT_EQ(winners, 1) << "round " << round;
    }
    const auto last = must(db.readJournal(account, std::nullopt));
    EXPECT_EQ(last.rev, kRounds) << "no revision lost or given twice";
    int lastWinner = -1;
    for (int w = 0; w < kWriters; ++w)
        if (outcomes[kRounds - 1][w] == PutOutcome::Stored) lastWinner = w;
    ASSERT_GE(lastWinner, 0);
    // After 15 rounds the journal holds the data of the last round's single winner.
    EXPECT_EQ(last.data, data[lastWinner]);
}

TEST_P(StorageTest, RemovalDeletesEverythingAndLeavesATombstone) {
    const auto account = newAccount();
    must(db.putJournal(account, 0, sealedBlob(100), kNow));
    // putProfile returns true when the profile was stored. For a removed account it returns false,
    // as further below.
    EXPECT_TRUE(must(db.putProfile(account, Profile{sealedBlob(32), "Анна Петровна"}, kNow)));
    EXPECT_EQ(must(db.addInboxItem(account, itemOf("a1"), kNow, kRoomy)), InboxAdd::Added);
    const auto bystander = newAccount();
    must(db.putJournal(bystander, 0, sealedBlob(100), kNow));

    // Removal takes the journal, profile and inbox of this account, and leaves a tombstone that
    // reports Deleted.
    must(db.deleteAccount(account, kNow));

    EXPECT_EQ(must(db.accountState(account)), AccountState::Deleted);
    const auto read = must(db.readJournal(account, std::nullopt));
    EXPECT_TRUE(read.deleted);
    EXPECT_FALSE(read.data);
    EXPECT_FALSE(must(db.profile(account)));
    EXPECT_TRUE(must(db.listInbox(account, 1 << 20)).empty());
    // After removal a claim finds nothing and reports Gone, not Taken.
    EXPECT_EQ(must(db.claimInboxItem(account, "a1", "dev", kNow, 1000)), ClaimOutcome::Gone);
    // Nothing brings the account back: not a write from a device that still has the key.
    EXPECT_EQ(must(db.putJournal(account, 0, sealedBlob(100), kNow)).outcome, PutOutcome::Deleted);
    EXPECT_EQ(must(db.putJournal(account, 1, sealedBlob(100), kNow)).outcome, PutOutcome::Deleted);
    EXPECT_FALSE(must(db.putProfile(account, Profile{sealedBlob(32), ""}, kNow)));
    // The inbox of a removed account refuses items exactly like an account that was never made.
    EXPECT_EQ(must(db.addInboxItem(account, itemOf("a2"), kNow, kRoomy)), InboxAdd::NoAccount);
    must(db.deleteAccount(account, kNow));  // repeating is fine
    EXPECT_EQ(must(db.accountState(account)), AccountState::Deleted);

    EXPECT_EQ(must(db.readJournal(bystander, std::nullopt)).rev, 1) << "other accounts keep theirs";

    // Removing an account never written still leaves a tombstone, so its first write later is
    // refused as Deleted.
    const auto neverSeen = newAccount();
    must(db.deleteAccount(neverSeen, kNow));
    EXPECT_EQ(must(db.putJournal(neverSeen, 0, sealedBlob(100), kNow)).outcome, PutOutcome::Deleted);
}

TEST_P(StorageTest, ProfileIsKeptAndReplaced) {
    const auto account = newAccount();
    EXPECT_FALSE(must(db.profile(account)));
    const Profile first{sealedBlob(32), "Анна Петровна"}, second{sealedBlob(32), ""};
    EXPECT_TRUE(must(db.putProfile(account, first, kNow)));
    // A profile alone makes the account Live, yet its journal stays at revision 0.
    EXPECT_EQ(must(db.accountState(account)), AccountState::Live) << "the first write creates the account";
    EXPECT_EQ(must(db.profile(account))->teacher, "Анна Петровна");
    EXPECT_TRUE(must(db.putProfile(account, second, kNow)));
    const auto kept = must(db.profile(account));
    EXPECT_EQ(kept->boxPub, second.boxPub);
    EXPECT_EQ(kept->teacher, "");
    EXPECT_EQ(must(db.readJournal(account, std::nullopt)).rev, 0) << "a profile is no journal";
}

TEST_P(StorageTest, InboxClaimHoldsAnItemForOneDeviceUntilTheLeaseEnds) {
    constexpr std::int64_t kLease = 60'000;
    const auto account = newAccount();
    // An account exists only after a first write, so an item for an unknown account is refused and
    // nothing is kept.
    EXPECT_EQ(must(db.addInboxItem(account, itemOf("x"), kNow, kRoomy)), InboxAdd::NoAccount)
        << "no inbox without an account";
    must(db.putJournal(account, 0, sealedBlob(100), kNow));
    for (const char* id : {"i1", "i2", "i3"})
        EXPECT_EQ(must(db.addInboxItem(account, itemOf(id), kNow, kRoomy)), InboxAdd::Added);

    // The listing keeps the order of adding, with i1 first and i3 last.
    const auto listed = must(db.listInbox(account, 1 << 20));
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, "i1");
    EXPECT_EQ(listed[2].id, "i3");
    EXPECT_EQ(listed[0].link, "link1");
    EXPECT_EQ(listed[0].kind, "answer");

    struct Step {
        const char* what;
        const char* id;
        const char* device;
        std::int64_t at;
        ClaimOutcome outcome;
    };
    // A claim by A at kNow holds until kNow + 60,000. A's retry at kNow + 2000 renews it to kNow +
    // 62,000. At kNow + 61,999 B is refused, and at kNow + 62,000 the lease has ended, so B gets
    // the item.
    const Step steps[] = {
        {"first claim", "i1", "A", kNow, ClaimOutcome::Claimed},
        {"another device while leased", "i1", "B", kNow + 1000, ClaimOutcome::Taken},
        {"the holder again (a retry after a failed apply)", "i1", "A", kNow + 2000, ClaimOutcome::Claimed},
        {"the renewed lease still holds", "i1", "B", kNow + 2000 + kLease - 1, ClaimOutcome::Taken},
        {"the lease ran out", "i1", "B", kNow + 2000 + kLease, ClaimOutcome::Claimed},
        {"now A is the one waiting", "i1", "A", kNow + 2000 + kLease + 1, ClaimOutcome::Taken},
        {"items are claimed one by one", "i2", "A", kNow, ClaimOutcome::Claimed},
        {"an unknown item", "nope", "A", kNow, ClaimOutcome::Gone},
    };
    for (const auto& step : steps)
        EXPECT_EQ(must(db.claimInboxItem(account, step.id, step.device, step.at, kLease)), step.outcome) << step.what;

    // Claims and deletes are bound to the account. Another account gets Gone for i3, not Taken,
    // and cannot delete it.
    const auto stranger = newAccount();
    EXPECT_EQ(must(db.claimInboxItem(stranger, "i3", "A", kNow, kLease)), ClaimOutcome::Gone)
        << "an item of another account";
    EXPECT_FALSE(must(db.deleteInboxItem(stranger, "i3")));

    // deleteInboxItem reports whether an item was removed, so a second delete of i1 returns false.
    EXPECT_TRUE(must(db.deleteInboxItem(account, "i1")));
    EXPECT_FALSE(must(db.deleteInboxItem(account, "i1")));
    EXPECT_EQ(must(db.claimInboxItem(account, "i1", "A", kNow, kLease)), ClaimOutcome::Gone);
    const auto left = must(db.listInbox(account, 1 << 20));
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].id, "i2");
}

TEST_P(StorageTest, InboxListingKeepsToItsBudget) {
    const auto account = newAccount();
    must(db.putJournal(account, 0, sealedBlob(100), kNow));
    for (const char* id : {"b1", "b2", "b3"}) must(db.addInboxItem(account, itemOf(id, 3000), kNow, kRoomy));
    // size is the data length of one item; all three are equal.
    const auto size = must(db.listInbox(account, 1 << 20))[0].data.size();

    const struct {
        std::size_t budget;
        std::size_t items;
    } cases[] = {{3 * size, 3}, {3 * size - 1, 2}, {2 * size, 2}, {size, 1}, {1, 1}};
    for (const auto& c : cases) {
        const auto listed = must(db.listInbox(account, c.budget));
        ASSERT_EQ(listed.size(), c.items) << "budget " << c.budget;
        EXPECT_EQ(listed[0].id, "b1") << "the oldest first, and never nothing";
    }
}

TEST_P(StorageTest, ReportsAreKeptNewestFirst) {
    // Hellos feed the "devices" report. dev1's second hello replaces its first, which is why two
    // lines remain and the newest shows version 1.1 with 14 students.
    must(db.recordHello(Hello{"dev1", "windows", "1.0", 12, true}, kNow));
    must(db.recordHello(Hello{"dev2", "android", "1.0", 3, false}, kNow + 1));
    must(db.recordHello(Hello{"dev1", "windows", "1.1", 14, true}, kNow + 2));
    must(db.addReport("errors", "dev1", R"({"items":[{"msg":"первая"}]})", kNow));
    must(db.addReport("feedback", "dev2", R"({"text":"спасибо"})", kNow + 1));
    must(db.addReport("errors", "dev2", R"({"items":[{"msg":"вторая"}]})", kNow + 2));

    const auto devices = must(db.reports("devices", 10));
    ASSERT_EQ(devices.size(), 2u) << "one line per device";
    const auto newest = nlohmann::json::parse(devices[0]);
    EXPECT_EQ(newest["device"], "dev1");
    EXPECT_EQ(newest["version"], "1.1");
    EXPECT_EQ(newest["students"], 14);

    // Each error line carries the report under "body" along with its device. The second argument
    // limits the lines, newest first.
    const auto errors = must(db.reports("errors", 10));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(errors[0])["body"]["items"][0]["msg"], "вторая");
    EXPECT_EQ(nlohmann::json::parse(errors[1])["device"], "dev1");
    EXPECT_EQ(must(db.reports("errors", 1)).size(), 1u);
    EXPECT_EQ(must(db.reports("feedback", 10)).size(), 1u);
}

TEST_P(StorageTest, AnInboxTakesNoMoreThanTheAccountsCapLeavesAndNeverStopsTheJournal) {
    const auto account = newAccount();
    const auto item = sealedBlob(1500);  // 2000 characters
    const std::int64_t cap = 10'000;
    // The account's cap of 10,000 counts the journal's 4000 characters together with the inbox
    // items.
    ASSERT_EQ(must(db.putJournal(account, 0, sealedBlob(3000), kNow)).rev, 1);  // 4000 characters
    const auto add = [&](const char* id) {
        return must(db.addInboxItem(account, InboxItem{id, "l", "", "answer", item, sealedBlob(24), sealedBlob(32)},
                                    kNow, cap));
    };
    // 4000 + 2000 * 3 = 10,000 still fits, and a fourth item would make 12,000, which is refused.
    EXPECT_EQ(add("a"), InboxAdd::Added);
    EXPECT_EQ(add("b"), InboxAdd::Added);
    EXPECT_EQ(add("c"), InboxAdd::Added) << "10,000 of 10,000";
    EXPECT_EQ(add("d"), InboxAdd::Full);
    EXPECT_EQ(must(db.listInbox(account, 1 << 20)).size(), 3u) << "nothing of the refused item was kept";

    // The tutor's programs empty the inbox only after their journal synced: it must never wait for it.
    const auto grown = must(db.putJournal(account, 1, sealedBlob(6000), kNow));
    // The journal grows to 8000 characters while a, b and c still hold 6000, so 14,000 is over the
    // cap. The journal put is stored all the same; only inbox adds are held to the cap.
    EXPECT_EQ(grown.outcome, PutOutcome::Stored);
    EXPECT_EQ(add("e"), InboxAdd::Full) << "the larger journal leaves less";
    EXPECT_TRUE(must(db.deleteInboxItem(account, "a")));
    EXPECT_TRUE(must(db.deleteInboxItem(account, "b")));
    EXPECT_TRUE(must(db.deleteInboxItem(account, "c")));
    EXPECT_EQ(add("f"), InboxAdd::Added) << "8000 + 2000";
    // With f in place, 8000 + 2000 fills the cap, and g would make 12,000.
    EXPECT_EQ(add("g"), InboxAdd::Full);
}

TEST_P(StorageTest, RequestsAreCountedPerKindAddressAndWindow) {
    constexpr std::int64_t kWindow = 60'000;
    // Windows start at multiples of kWindow, so start is the first instant of one, and start +
    // kWindow - 1 is still inside it.
    const std::int64_t start = kNow - kNow % kWindow;  // the beginning of a window
    struct Hit {
        const char* kind;
        const char* address;
        std::int64_t at;
        bool allowed;
    };
    const Hit hits[] = {
        {"hello", "a", start, true},
        {"hello", "a", start + 10, true},
        {"hello", "a", start + kWindow - 1, false},  // the third in the window, over the limit of 2
        {"hello", "b", start + 20, true},            // another address
        {"errors", "a", start + 30, true},           // another kind
        {"hello", "a", start + kWindow, true},       // the next window
        {"hello", "a", start + kWindow + 1, true},
        {"hello", "a", start + kWindow + 2, false},
    };
    // countHit counts each kind and address apart and allows at most the given limit, here 2, in
    // each window. A count starts over at each window's start.
    for (const auto& hit : hits)
        EXPECT_EQ(must(db.countHit(hit.kind, hit.address, hit.at, kWindow, 2)), hit.allowed)
            << hit.kind << " " << hit.address << " at +" << hit.at - start;
}

TEST_P(StorageTest, ASweepKeepsReportsWithinTheirRetentionAndDropsFinishedCounts) {
    constexpr std::int64_t kDay = 24 * 60 * 60 * 1000;
    // Six error reports and six hellos, one a day, d0 five days ago up to d5 at kNow, plus one
    // feedback four days ago and two request counts.
    for (int i = 0; i < 6; ++i) {
        // One a day, the oldest five days ago.
        const std::int64_t at = kNow - (5 - i) * kDay;
        must(db.addReport("errors", "d" + std::to_string(i), R"({"n":)" + std::to_string(i) + "}", at));
        must(db.recordHello(Hello{"d" + std::to_string(i), "windows", "1.0", i, false}, at));
    }
    must(db.addReport("feedback", "d9", R"({"n":9})", kNow - 4 * kDay));
    must(db.countHit("hello", "a", kNow - 2 * 60'000, 60'000, 10));
    must(db.countHit("hello", "b", kNow, 60'000, 10));

    // The sweep drops reports by age and then keeps at most a count of each kind. Here d5 and d4
    // survive among errors and devices. The count from kNow - 2 minutes belongs to a window that
    // has ended, so it goes.
    must(db.sweep(kNow, Retention{3, 2}));

    const auto devicesOf = [&](const std::string& kind) {
        std::vector<std::string> names;
        for (const auto& line : must(db.reports(kind, 100))) names.push_back(nlohmann::json::parse(line)["device"]);
        return names;
    };
    EXPECT_EQ(devicesOf("errors"), (std::vector<std::string>{"d5", "d4"})) << "the newest two of the last three days";
    EXPECT_EQ(devicesOf("devices"), (std::vector<std::string>{"d5", "d4"}));
    EXPECT_TRUE(devicesOf("feedback").empty()) << "four days old";
    EXPECT_EQ(rawQuery(store, "SELECT address FROM hits"), (std::vector<std::vector<std::string>>{{"b"}}))
        << "only the window still running is kept";

    // A second sweep at the same instant finds nothing more to remove.
    must(db.sweep(kNow, Retention{3, 2}));
    EXPECT_EQ(devicesOf("errors").size(), 2u) << "sweeping again removes nothing more";
}

TEST_P(StorageTest, ALargeJournalSurvivesReopening) {
    const auto account = newAccount();
    // An 8 MiB input blob, large enough that the journal must round-trip through the store's files
    // whole.
    const auto journal = sealedBlob(8 << 20);
    EXPECT_EQ(must(db.putJournal(account, 0, journal, kNow)).rev, 1);
    // The first storage is destroyed before reopening, so the read below goes through a new
    // storage object.
    store.storage.reset();

    auto again = reopen(store);
    const auto read = must(again->readJournal(account, std::nullopt));
    EXPECT_EQ(read.rev, 1);
    // The comparison uses operator== inside EXPECT_TRUE, so a mismatch does not print megabytes of
    // text.
    EXPECT_TRUE(read.data == journal);
    EXPECT_EQ(must(again->putJournal(account, 1, journal, kNow)).rev, 2);
}

// Two stores over one base, as two server processes: each reads what the other wrote, whatever it
// read or wrote itself before.
TEST_P(StorageTest, EachStoreOverOneBaseReadsTheOthersWrites) {
    const auto account = newAccount();
    const auto first = sealedBlob(3000), second = sealedBlob(3000), third = sealedBlob(3000);
    // The first storage stays open, so two storage objects work over one base at once.
    auto other = reopen(store);
    Storage& a = db;
    Storage& b = *other;

    EXPECT_EQ(must(a.putJournal(account, 0, first, kNow)).rev, 1);
    EXPECT_TRUE(must(b.readJournal(account, std::nullopt)).data == first);
    EXPECT_EQ(must(b.putJournal(account, 1, second, kNow)).rev, 2);
    // Each read names the storage it goes through, the caller's known revision and what must come
    // back.
    struct Read {
        Storage& from;
        std::optional<std::int64_t> known;
        std::int64_t rev;
        std::optional<std::string> data;
    };
    const Read reads[] = {
        {a, std::nullopt, 2, second},  // over the text it wrote itself
        {a, 1, 2, second},
        {a, 2, 2, std::nullopt},  // the caller has it
        {b, std::nullopt, 2, second},
        {b, 0, 2, second},
    };
    for (const auto& read : reads) {
        const auto got = must(read.from.readJournal(account, read.known));
        EXPECT_EQ(got.rev, read.rev);
        EXPECT_TRUE(got.data == read.data) << "known " << read.known.value_or(-1);
    }
    // b learns revision 3 from a's write although b last knew revision 2, and a's removal shows
    // through b as a tombstone.
    EXPECT_EQ(must(a.putJournal(account, 2, third, kNow)).rev, 3);
    EXPECT_TRUE(must(b.readJournal(account, 2)).data == third);
    must(a.deleteAccount(account, kNow));
    const auto gone = must(b.readJournal(account, std::nullopt));
    EXPECT_TRUE(gone.deleted);
    EXPECT_FALSE(gone.data);
}

TEST_P(StorageTest, APairingPackageIsGivenOnceUntilItExpires) {
    constexpr std::int64_t kLife = 15 * 60 * 1000;
    // Each pairing lives 15 minutes from its put. The capacity defaults to 10, and the "a" to "c"
    // puts lower it to 2.
    const auto put = [&](const std::string& id, const std::string& package, std::int64_t at, std::size_t capacity = 10) {
        return must(db.putPairing(id, package, at, at + kLife, capacity));
    };
    EXPECT_EQ(put("p1", "enc1", kNow), PairingPut::Stored);
    EXPECT_EQ(put("p1", "other", kNow + 1), PairingPut::Exists) << "a waiting package is not replaced";
    EXPECT_EQ(must(db.takePairing("p1", kNow + 2)), "enc1");
    EXPECT_EQ(must(db.takePairing("p1", kNow + 3)), std::nullopt) << "one use";
    EXPECT_EQ(must(db.takePairing("nope", kNow)), std::nullopt);

    EXPECT_EQ(put("p2", "enc2", kNow), PairingPut::Stored);
    // An end of kNow + kLife is exclusive: at that instant the package is gone, and a millisecond
    // earlier it is given.
    EXPECT_EQ(must(db.takePairing("p2", kNow + kLife)), std::nullopt) << "15 minutes after it was left";
    EXPECT_EQ(put("p3", "enc3", kNow), PairingPut::Stored);
    EXPECT_EQ(must(db.takePairing("p3", kNow + kLife - 1)), "enc3") << "a millisecond before";

    EXPECT_EQ(put("a", "1", kNow, 2), PairingPut::Stored);
    EXPECT_EQ(put("b", "2", kNow, 2), PairingPut::Stored);
    EXPECT_EQ(put("c", "3", kNow, 2), PairingPut::Full);
    // At kNow + kLife both "a" and "b" have ended, so "c" fits under the capacity of 2, and "a"
    // can be stored again under its old id.
    EXPECT_EQ(put("c", "3", kNow + kLife, 2), PairingPut::Stored) << "expired packages make room";
    EXPECT_EQ(put("a", "4", kNow + kLife, 2), PairingPut::Stored) << "an expired package does not hold its id";

    must(db.sweep(kNow + 3 * kLife, Retention{}));
    // Only PostgreSQL's table is inspected here. relpersistence 'u' marks an unlogged table.
    if (GetParam() == Backend::Postgres) {
        EXPECT_TRUE(rawQuery(store, "SELECT id FROM pairings").empty()) << "the sweep removes expired packages";
        EXPECT_EQ(rawQuery(store, "SELECT relpersistence FROM pg_class WHERE relname = 'pairings'"),
                  std::vector<std::vector<std::string>>{{"u"}})
            << "kept out of the write-ahead log";
    }
}

// A store is built by hand in the first version's schema, with user_version 1, one account whose
// journal is 4000 characters and one 2000-character item. Opening it at version 2 must upgrade it.
TEST(SqliteStore, AStoreOfTheFirstVersionIsUpgradedWithTheSizesOfWhatItHolds) {
    TempFolder folder;
    const auto place = folder.path() / "store";
    std::filesystem::create_directories(place);
    const auto account = newAccount();
    const auto journal = sealedBlob(3000), item = sealedBlob(1500);  // 4000 and 2000 characters
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((place / "urokodel.sqlite").c_str(), &raw), SQLITE_OK);
        const std::string v1 =
            "CREATE TABLE accounts (id TEXT PRIMARY KEY, rev INTEGER NOT NULL DEFAULT 0, box_pub TEXT NOT NULL "
            "DEFAULT '', teacher TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL, deleted_at INTEGER);"
            "CREATE TABLE journals (account TEXT PRIMARY KEY, data TEXT NOT NULL);"
            "CREATE TABLE inbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, account TEXT NOT "
            "NULL, link TEXT NOT NULL, ref TEXT NOT NULL, kind TEXT NOT NULL, data TEXT NOT NULL, nonce TEXT NOT "
            "NULL, epk TEXT NOT NULL, created_at INTEGER NOT NULL, claimed_by TEXT NOT NULL DEFAULT '', claim_until "
            "INTEGER NOT NULL DEFAULT 0);"
            "PRAGMA user_version = 1;"
            "INSERT INTO accounts(id, rev, created_at) VALUES('" + account + "', 1, 0);"
            "INSERT INTO journals VALUES('" + account + "', '" + journal + "');"
            "INSERT INTO inbox(id, account, link, ref, kind, data, nonce, epk, created_at) VALUES('i0', '" +
            account + "', 'l', '', 'answer', '" + item + "', '', '', 0);";
        // sqlite3_exec runs every statement of the text in order, stopping at the first that
        // fails.
        ASSERT_EQ(sqlite3_exec(raw, v1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        // The handle is closed before openSqliteStorage opens the same file.
        sqlite3_close(raw);
    }
    auto opened = openSqliteStorage(place, 2);
    ASSERT_TRUE(opened) << opened.error().text;
    auto upgraded = std::move(opened).value();
    auto& db = *upgraded;
    const std::int64_t cap = 10'000;
    const auto add = [&](const char* id) {
        return must(db.addInboxItem(account, InboxItem{id, "l", "", "answer", item, "", ""}, kNow, cap));
    };
    // The old data counts toward the cap: 4000 + 2000 + 2000 * 2 = 10,000 fits, and a third new
    // item would make 12,000.
    EXPECT_EQ(add("i1"), InboxAdd::Added);
    EXPECT_EQ(add("i2"), InboxAdd::Added);
    EXPECT_EQ(add("i3"), InboxAdd::Full) << "the journal and the first item were counted";
    EXPECT_EQ(must(db.readJournal(account, std::nullopt)).data, journal);
    // A TestStore made from the folder alone lets rawQuery read the version the upgrade wrote.
    EXPECT_EQ(rawQuery(TestStore{Backend::Sqlite, place.string(), nullptr}, "PRAGMA user_version")[0][0], "2");
    upgraded.reset();
    EXPECT_TRUE(openSqliteStorage(place, 2)) << "opening an upgraded store again";
}

// Every TEST_P above runs once on SQLite and once on PostgreSQL, with nameOf naming each run.
INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace uk::server::test
