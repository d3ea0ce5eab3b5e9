// The pairing box and the per-address limit that guards it, on a clock the test moves.
#include <gtest/gtest.h>

#include "server/src/api/pairing_box.hpp"
#include "server/src/http/rate_limit.hpp"

namespace uk::server::test {
namespace {

struct FakeClock {
    std::int64_t now = 1'000'000;
    Clock clock() {
        return [this] { return now; };
    }
};

TEST(PairingBox, KeepsAPackageForFifteenMinutesAndGivesItOnce) {
    FakeClock time;
    PairingBox box(time.clock(), 100);
    EXPECT_EQ(box.put("h1", "p1"), PairingBox::Put::Stored);
    EXPECT_EQ(box.put("h1", "other"), PairingBox::Put::Exists) << "a waiting package is not replaced";
    EXPECT_EQ(box.take("h1"), "p1");
    EXPECT_EQ(box.take("h1"), std::nullopt);
    EXPECT_EQ(box.put("h1", "p2"), PairingBox::Put::Stored) << "taken, the hash may be used again";

    time.now += PairingBox::kLifetimeMs - 1;
    EXPECT_EQ(box.put("h2", "q"), PairingBox::Put::Stored);
    EXPECT_EQ(box.take("h1"), "p2") << "one millisecond before the end";
    EXPECT_EQ(box.put("h1", "p3"), PairingBox::Put::Stored);
    time.now += PairingBox::kLifetimeMs;
    EXPECT_EQ(box.take("h1"), std::nullopt) << "15 minutes after it was left";
    EXPECT_EQ(box.take("h2"), std::nullopt);
}

TEST(PairingBox, RefusesPastItsCapacityUntilEntriesExpire) {
    FakeClock time;
    PairingBox box(time.clock(), 2);
    EXPECT_EQ(box.put("a", "1"), PairingBox::Put::Stored);
    EXPECT_EQ(box.put("b", "2"), PairingBox::Put::Stored);
    EXPECT_EQ(box.put("c", "3"), PairingBox::Put::Full);
    EXPECT_EQ(box.take("a"), "1");
    EXPECT_EQ(box.put("c", "3"), PairingBox::Put::Stored);
    EXPECT_EQ(box.put("d", "4"), PairingBox::Put::Full);
    time.now += PairingBox::kLifetimeMs;
    EXPECT_EQ(box.put("d", "4"), PairingBox::Put::Stored) << "expired entries make room";
}

TEST(RateLimit, CountsEachAddressInItsOwnWindow) {
    FakeClock time;
    RateLimit limit(time.clock(), 3, 1000);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.allow("a")) << i;
    EXPECT_FALSE(limit.allow("a"));
    EXPECT_TRUE(limit.allow("b"));
    time.now += 999;
    EXPECT_FALSE(limit.allow("a"));
    time.now += 1;
    EXPECT_TRUE(limit.allow("a"));
}

}  // namespace
}  // namespace uk::server::test
