// The account credential as the server reads it.
#include <gtest/gtest.h>

#include "server/src/api/credential.hpp"

namespace uk::server::test {
namespace {

TEST(Credential, OnlyTheDevicesFormIsAccepted) {
    const std::string good = "q2bmYk1w3c0ZXbT5xQZ4aV0Cq7nNf0sEo9O0bNwC4hE";
    ASSERT_EQ(good.size(), 43u);
    const struct {
        std::string header;
        bool accepted;
    } cases[] = {
        {"Bearer " + good, true},
        {"Bearer " + good.substr(0, 42) + "A", true},
        {"Bearer " + good.substr(0, 42) + "B", false},  // the last character carries 4 bits and 2 zero bits
        {"Bearer " + good.substr(0, 42), false},
        {"Bearer " + good + "=", false},
        {"Bearer " + good.substr(0, 41) + "+E", false},
        {"bearer " + good, false},
        {"Bearer  " + good, false},
        {"Basic " + good, false},
        {good, false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(credentialFrom(c.header).has_value(), c.accepted) << c.header;
    // The account is the SHA-256 of the credential, never the credential itself.
    EXPECT_EQ(accountOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace uk::server::test
