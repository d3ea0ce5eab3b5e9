#pragma once
// --selftest: whether this build and this computer can run the program, checked without a window.
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/embedded.hpp"
#include "host/core/app/environment.hpp"
#include "host/core/app/product.hpp"

namespace uk {

struct CheckOutcome {
    std::string detail;                // shown after " — " when all is well
    std::optional<std::string> error;  // the check failed
    bool warning = false;              // the failure is only a warning: the test still passes

    static CheckOutcome fine(std::string detail = {}) { return {std::move(detail), std::nullopt, false}; }
    static CheckOutcome failed(std::string error) { return {{}, std::move(error), false}; }
    static CheckOutcome warn(std::string error) { return {{}, std::move(error), true}; }
};

struct SelfCheck {
    std::string name;
    std::function<CheckOutcome(const std::filesystem::path& temp)> run;  // temp: a folder of its own to write in
};

// The checks every build runs: product settings, the embedded page, the release key, the store
// with Russian folder names, the local page server and its policy.
std::vector<SelfCheck> commonChecks(const Product& product, EmbeddedTree app, const std::string& csp);
// This computer's: folders, autostart, copying the program, the kernel.
std::vector<SelfCheck> linuxChecks(const Environment& env);

// Runs the checks in a temporary folder of their own, deleted afterwards; the report ends with
// its verdict. True when nothing failed.
bool runSelfTest(std::string& report, const std::string& version, const std::tm& now, const std::vector<SelfCheck>& checks);

// The whole mode. With a report path the report goes there (0644) and the exit code is 0 (passed),
// 1 (failed) or 2 (not written); without one `show` gets it and the code is 0 or 1.
int selfTestMain(const std::optional<std::string>& reportPath, const std::string& version,
                 const std::vector<SelfCheck>& checks, const std::function<void(const std::string&, bool passed)>& show);

}  // namespace uk
