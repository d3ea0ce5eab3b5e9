#pragma once
// The autocopies folder "Автокопии": daily, conflict and pre-sync copies of the journal, how they
// are named, which one a load falls back to, and how many are kept.
#include <array>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace uk {

namespace fs = std::filesystem;

// On equal times a later kind is preferred: it holds a text seen at that moment, while a daily
// copy holds the first save of its day.
enum class CopyKind { Daily, PreSync, Conflict };

// Each kind keeps its newest 60, so a burst of conflicts cannot push out the daily copies.
constexpr std::size_t copiesKept = 60;

// "журнал-2025-03-05.json", "журнал-до-синхронизации-2025-03-05-18-07.json",
// "журнал-конфликт-2025-03-05-18-07-42.json".
std::string copyName(CopyKind kind, const std::tm& local);

struct CopyStamp {
    CopyKind kind;
    std::array<int, 6> time;  // year, month, day, hour, minute, second; a daily copy at 00:00:00
};
// Nothing for a name of none of the three kinds.
std::optional<CopyStamp> parseCopyName(std::string_view fileName);

struct GoodCopy {
    fs::path path;
    std::string text;
};
// Newest by the time in the name; a copy that cannot be read or is not valid JSON is skipped.
// Files that match "журнал-*.json" but no kind come last, in reverse name order.
std::optional<GoodCopy> newestGoodCopy(const fs::path& autoDir);
std::optional<fs::path> latestAutoCopy(const fs::path& autoDir);

// Deletes the oldest copies of each kind beyond copiesKept, never `justWritten` and never a file
// of no known kind. Deletion failures are ignored.
void pruneCopies(const fs::path& autoDir, std::string_view justWritten);

}  // namespace uk
