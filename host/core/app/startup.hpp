#pragma once
// The program's start: one-shot modes, or folders, log, single instance, store, app server,
// bridge and window. Returns the process exit code.
#include "common/embedded.hpp"
#include "common/result.hpp"
#include "host/core/app/command_line.hpp"
#include "host/core/app/environment.hpp"
#include "host/core/desktop/platform.hpp"
#include "host/core/app/product.hpp"
#include "host/core/app/self_test.hpp"

namespace uk {

// With the built-in product settings.
int runProgram(const CommandLine& commandLine, const Environment& env, Platform& platform, EmbeddedTree app);
// With the given ones (a damaged document stops the program before anything else).
int runProgram(const Result<Product>& product, const CommandLine& commandLine, const Environment& env,
               Platform& platform, EmbeddedTree app);

// --selftest where no window can be shown: `show` gets the report instead of a message box.
int runSelfTestMode(const Result<Product>& product, const CommandLine& commandLine, const Environment& env,
                    EmbeddedTree app, std::vector<SelfCheck> desktopChecks,
                    const std::function<void(const std::string&, bool)>& show);

}  // namespace uk
