#include "host/core/app/call_stack.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace uk {
namespace {

std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

[[gnu::noinline]] void throwFrom(int depth) {
    if (depth == 0) throw std::runtime_error("глубоко");
    throwFrom(depth - 1);
    asm volatile("");  // keeps the recursion from becoming a loop
}

std::string stackOfThrowAt(int depth) {
    try {
        throwFrom(depth);
    } catch (const std::exception&) {
        return thrownStack();
    }
    return {};
}

// Caught at the same place, the stack still reaches down to where each failure was thrown.
TEST(CallStack, AFailureKeepsTheStackOfWhereItWasThrown) {
    const std::string shallow = stackOfThrowAt(0), deep = stackOfThrowAt(20);
    EXPECT_GE(lines(shallow), 3u) << shallow;
    EXPECT_EQ(lines(deep), lines(shallow) + 20) << deep;
}

TEST(CallStack, ThrowsInsideTheStandardLibraryAreSeenToo) {
    std::string thrown;
    try {
        std::vector<int> v;
        (void)v.at(1);
    } catch (const std::out_of_range&) {
        thrown = thrownStack();
    }
    EXPECT_NE(thrown.find("libstdc++"), std::string::npos) << thrown;
}

}  // namespace
}  // namespace uk
