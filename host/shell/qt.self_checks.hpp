#pragma once
// The self-test's checks of the desktop under the program: its web engine and its tray.
#include <vector>

#include "host/core/app/self_test.hpp"

namespace uk {

// Needs a QCoreApplication (the tray check asks the session bus), not a display.
std::vector<SelfCheck> qtSelfChecks();

}  // namespace uk
