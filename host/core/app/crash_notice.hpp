#pragma once
// The page's one-time notice that the previous run crashed, and how the journal came through.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace uk {

class CrashNotice {
public:
    // `mark`: what the previous run's crash mark said; nothing when it ended normally.
    explicit CrashNotice(std::optional<std::string> mark) : mark_(std::move(mark)) {}

    // The notice the first time it is asked for, then empty (also when there was no crash).
    // The journal counts as unharmed when its file reads as JSON; its last save is the file's time.
    std::string take(const std::filesystem::path& journalFile, const std::tm& today);

private:
    std::optional<std::string> mark_;
};

}  // namespace uk
