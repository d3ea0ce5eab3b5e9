#pragma once
// A crash outside the dispatcher never ends the program silently: a fatal signal or an exception
// nobody catches (std::terminate) leaves one ERROR line in the log and a crash mark in the data
// folder, and the process then ends as it would have. The next start finds the mark.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace uk {

struct CrashTraces {
    std::filesystem::path logFile;  // the log's current file, "журнал.log"
    std::filesystem::path markFile;
};

// The mark in the data folder.
std::filesystem::path crashMarkFile(const std::filesystem::path& dataDir);

// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on a stack of their own, so a stack overflow is
// caught too) and std::terminate. Call once, on the main thread, before other threads start;
// a later call only moves the traces. The signal handlers use async-signal-safe calls only.
void installCrashGuard(const CrashTraces& traces);

// A failure that ends the program and was caught in the ordinary way (the caller logs it).
void leaveCrashMark(const std::filesystem::path& markFile, std::string_view reason);

// The mark of the previous run, removed; nothing when that run ended normally.
std::optional<std::string> takeCrashMark(const std::filesystem::path& markFile);

}  // namespace uk
