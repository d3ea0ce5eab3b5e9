// A store that fails for a reason its operator can fix says so in Russian: a full or read-only
// disk, missing rights, a folder where the base belongs.
#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "common/hash.hpp"
#include "common/testing/small_disk.hpp"
#include "server/src/storage/postgres_storage.hpp"
#include "server/src/storage/sqlite_storage.hpp"
#include "server/tests/support/backends.hpp"
#include "server/tests/support/fakes.hpp"

namespace uk::server::test {
namespace {

// A fixed time passed to every write, so results do not depend on the clock.
constexpr std::int64_t kNow = 1'700'000'000'000;

::testing::AssertionResult says(const Status& status, const std::string& reason) {
    // A Status that converts to false means success, which is exactly what these tests must not
    // get.
    if (!status) return ::testing::AssertionFailure() << "it succeeded";
    // A substring match, so the expected text can be part of a longer message.
    if (status->text.find(reason) == std::string::npos)
        return ::testing::AssertionFailure() << "«" << status->text << "» does not say «" << reason << "»";
    return ::testing::AssertionSuccess();
}

TEST(SqliteFailures, AFullDiskAndAReadOnlyDiskAreNamed) {
    TempFolder folder;
    // The store sits on a disk of 1 << 20 = 1,048,576 bytes, which the test can fill, free or make
    // read-only.
    uk::test::SmallDisk disk(folder.path() / "disk", 1 << 20);
    const auto place = folder.path() / "disk" / "store";
    auto opened = openSqliteStorage(place, 2);
    ASSERT_TRUE(opened) << opened.error().text;
    auto db = std::move(opened).value();
    const auto account = hashOf(newCredential());
    // This first write at revision 0 must succeed before the disk is filled.
    ASSERT_FALSE(statusOf(db->putJournal(account, 0, sealedBlob(1000), kNow)));

    disk.fill();
    EXPECT_TRUE(says(statusOf(db->putJournal(account, 1, sealedBlob(200'000), kNow)), "на диске нет места"));
    disk.free();
    // Retrying from revision 1 returns revision 2, so the failed write left the journal where it
    // was.
    const auto put = db->putJournal(account, 1, sealedBlob(1000), kNow);
    ASSERT_TRUE(put) << put.error().text;
    EXPECT_EQ(put.value().rev, 2) << "space freed, writing goes on";

    // Writing stays off only until the end of this test.
    db.reset();  // a disk with files open for writing cannot be made read-only
    disk.readOnly(true);
    // Opening with writing off fails, and the message includes the store's folder and the disk's
    // state.
    EXPECT_TRUE(says(statusOf(openSqliteStorage(place, 2)),
                     "папка данных недоступна для записи: " + place.string() + ": диск доступен только для чтения"));
    disk.readOnly(false);
}

TEST(SqliteFailures, AFolderWhereTheBaseBelongsIsNamed) {
    TempFolder folder;
    // A directory stands where the store expects its base file.
    std::filesystem::create_directories(folder.path() / "store" / "urokodel.sqlite");
    EXPECT_TRUE(says(statusOf(openSqliteStorage(folder.path() / "store", 2)), "на этом месте папка, а не файл"));
}

TEST(PostgresFailures, AReadOnlyBaseAndMissingRightsAreNamed) {
    TempFolder folder;
    auto store = newStore(Backend::Postgres, folder, 1);
    const auto database = store.location.substr(store.location.rfind('/') + 1);
    pqxx::connection admin(store.location);
    // Only transactions begun after this change are read-only by default.
    pqxx::nontransaction(admin).exec("ALTER DATABASE " + database + " SET default_transaction_read_only = on");
    // The store opens its connections when first used: this one is read-only from the start.
    EXPECT_TRUE(says(statusOf(store.storage->putJournal(hashOf(newCredential()), 0, sealedBlob(100), kNow)),
                     "база доступна только для чтения"));
    // Writing is turned back on before the rights check.
    pqxx::nontransaction(admin).exec("ALTER DATABASE " + database + " RESET default_transaction_read_only");

    // The new role can log in but has been given no rights on the store's tables.
    pqxx::nontransaction(admin).exec("CREATE ROLE " + database + "_guest LOGIN PASSWORD 'guest'");
    const auto at = store.location.find('@');
    const auto guest = "postgresql://" + database + "_guest:guest" + store.location.substr(at);
    EXPECT_TRUE(says(statusOf(openPostgresStorage(guest, 1)), "недостаточно прав"));
}

}  // namespace
}  // namespace uk::server::test
