/*
 * Checks decideClose against a table of close states, asserting both the chosen action and whether
 * the user is told why. Going by the case labels, the window is hidden only when the close is not
 * a quit, the setting is on and a tray exists; without a tray it is minimised instead.
 */
#include "host/core/desktop/close_policy.hpp"

#include <gtest/gtest.h>

namespace uk {
namespace {

using A = CloseDecision::Action;

TEST(ClosePolicy, TheWindowIsHiddenOnlyWhereTheTrayCanBringItBack) {
    struct Case {
        const char* what;
        CloseState state;
        A action;
        // Expected true only on the first hide, when the fourth flag records no earlier hide;
        // minimising and closing never explain.
        bool explain;
    } cases[] = {
        {"quitting closes, tray or not", {true, true, true, false}, A::Close, false},
        {"quitting without a tray closes", {true, true, false, false}, A::Close, false},
        {"setting off closes", {false, false, true, false}, A::Close, false},
        {"setting off without a tray closes", {false, false, false, true}, A::Close, false},
        {"first hide explains itself", {false, true, true, false}, A::Hide, true},
        {"later hides say nothing", {false, true, true, true}, A::Hide, false},
        {"no tray: minimised, never out of reach", {false, true, false, false}, A::Minimize, false},
        {"no tray after an earlier hide: minimised", {false, true, false, true}, A::Minimize, false},
    };
    for (const auto& c : cases) {
        const CloseDecision d = decideClose(c.state);
        EXPECT_EQ(d.action, c.action) << c.what;
        EXPECT_EQ(d.explain, c.explain) << c.what;
    }
}

}  // namespace
}  // namespace uk
