// The pairing box of a store used by one process, on times the test chooses.
#include <gtest/gtest.h>

#include "server/src/api/api.hpp"
#include "server/src/storage/pairing_box.hpp"

namespace uk::server::test {
namespace {

// Every time in this file is this start value plus offsets, so expiry is checked against chosen
// instants and not the clock.
constexpr std::int64_t kStart = 1'000'000;
constexpr std::int64_t kLife = kPairingLifetimeMs;

TEST(PairingBox, KeepsAPackageUntilItExpiresAndGivesItOnce) {
    PairingBox box;
    std::int64_t now = kStart;
    EXPECT_EQ(box.put("h1", "p1", now, now + kLife, 100), PairingPut::Stored);
    EXPECT_EQ(box.put("h1", "other", now, now + kLife, 100), PairingPut::Exists) << "a waiting package is not replaced";
    EXPECT_EQ(box.take("h1", now), "p1");
    EXPECT_EQ(box.take("h1", now), std::nullopt);
    EXPECT_EQ(box.put("h1", "p2", now, now + kLife, 100), PairingPut::Stored) << "taken, the id may be used again";

    // After this step now is kStart + kLife - 1, and p2, stored at kStart, ends at kStart + kLife,
    // so it is still given. An entry is live while now is below its end.
    now += kLife - 1;
    EXPECT_EQ(box.put("h2", "q", now, now + kLife, 100), PairingPut::Stored);
    EXPECT_EQ(box.take("h1", now), "p2") << "one millisecond before the end";
    EXPECT_EQ(box.put("h1", "p3", now, now + kLife, 100), PairingPut::Stored);
    // Now is kStart + 2 * kLife - 1, exactly the end of p3 (put at kStart + kLife - 1) and of h2,
    // so both count as expired. The end bound is exclusive.
    now += kLife;
    EXPECT_EQ(box.take("h1", now), std::nullopt) << "15 minutes after it was left";
    EXPECT_EQ(box.take("h2", now), std::nullopt);
}

TEST(PairingBox, RefusesPastItsCapacityUntilEntriesExpire) {
    PairingBox box;
    std::int64_t now = kStart;
    // The capacity is given on each put; here two live entries fill the box.
    EXPECT_EQ(box.put("a", "1", now, now + kLife, 2), PairingPut::Stored);
    EXPECT_EQ(box.put("b", "2", now, now + kLife, 2), PairingPut::Stored);
    EXPECT_EQ(box.put("c", "3", now, now + kLife, 2), PairingPut::Full);
    EXPECT_EQ(box.take("a", now), "1");
    // Taking "a" freed a place, so "c" fits; "d" then finds the box full again.
    EXPECT_EQ(box.put("c", "3", now, now + kLife, 2), PairingPut::Stored);
    EXPECT_EQ(box.put("d", "4", now, now + kLife, 2), PairingPut::Full);
    // At kStart + kLife the ends of "b" and "c" are reached exactly, so no live entry is left and
    // "d" fits.
    now += kLife;
    EXPECT_EQ(box.put("d", "4", now, now + kLife, 2), PairingPut::Stored) << "expired entries make room";
}

TEST(PairingBox, AnEntryOutOfOrderIsNeverGivenLate) {
    PairingBox box;
    // "long" is stored before "short" but ends later, so the box cannot assume that entries expire
    // in the order they were put.
    EXPECT_EQ(box.put("long", "1", kStart, kStart + 2 * kLife, 10), PairingPut::Stored);
    EXPECT_EQ(box.put("short", "2", kStart, kStart + kLife, 10), PairingPut::Stored);
    EXPECT_EQ(box.take("short", kStart + kLife), std::nullopt);
    EXPECT_EQ(box.put("short", "3", kStart + kLife, kStart + 2 * kLife, 10), PairingPut::Stored)
        << "an expired entry does not hold its id";
    // "long" ends at kStart + 2 * kLife, so at kStart + kLife it is still live, even though the
    // later-stored "short" has already expired.
    EXPECT_EQ(box.take("long", kStart + kLife), "1");
}

}  // namespace
}  // namespace uk::server::test
