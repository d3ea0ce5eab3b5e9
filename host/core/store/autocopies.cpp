/*
 * Names, parses, lists and prunes journal copies in the autocopies folder. copyName and
 * parseCopyName share one naming scheme for the three kinds, whose stamps hold 3, 5 or 6 numbers.
 * listCopies sorts the matching regular files by parsed stamp. newestGoodCopy walks that order and
 * returns the first copy that is readable, valid JSON. pruneCopies walks the same order, counts
 * copies per kind and deletes those beyond copiesKept.
 */
#include "host/core/store/autocopies.hpp"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include "common/files.hpp"
#include "common/json_check.hpp"

namespace uk {

namespace {

constexpr std::string_view copyPrefix = "журнал-";
constexpr std::string_view copySuffix = ".json";
constexpr std::string_view conflictWord = "конфликт-";
constexpr std::string_view preSyncWord = "до-синхронизации-";

// Reads `count` dash-separated numbers of the widths 4, 2, 2, … that make up the whole text.
std::optional<std::array<int, 6>> parseStamp(std::string_view text, int count) {
    std::array<int, 6> fields{};
    for (int i = 0; i < count; ++i) {
        // The first number is the four-digit year and each later one has two digits: "2025-03-05"
        // with count 3 gives {2025,3,5,0,0,0}.
        const std::size_t width = i == 0 ? 4 : 2;
        if (i > 0) {
            if (text.empty() || text[0] != '-') return std::nullopt;
            text.remove_prefix(1);
        }
        if (text.size() < width) return std::nullopt;
        int value = 0;
        for (std::size_t j = 0; j < width; ++j) {
            if (text[j] < '0' || text[j] > '9') return std::nullopt;
            value = value * 10 + (text[j] - '0');
        }
        fields[i] = value;
        text.remove_prefix(width);
    }
    // Leftover text refuses the stamp: "2025-03-05-18-07" read as a daily stamp leaves "-18-07"
    // and fails.
    if (!text.empty()) return std::nullopt;
    return fields;
}

bool matchesPattern(std::string_view name) {
    return name.size() >= copyPrefix.size() + copySuffix.size() && name.starts_with(copyPrefix) &&
           name.ends_with(copySuffix);
}

struct Listed {
    std::string name;
    std::optional<CopyStamp> stamp;
};

// The regular files matching "журнал-*.json", newest first.
std::vector<Listed> listCopies(const fs::path& autoDir) {
    std::vector<Listed> copies;
    std::error_code ec;
    for (fs::directory_iterator it(autoDir, ec), last; !ec && it != last; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        // A failed type check counts as not a regular file. A directory error ends the listing
        // with what was read so far.
        if (!matchesPattern(name) || !it->is_regular_file(typeError)) continue;
        auto stamp = parseCopyName(name);
        copies.push_back({std::move(name), stamp});
    }
    // The sort key is compared in descending order. Parsed stamps come before unparsed ones, then
    // the later time wins, then the later kind (Conflict over PreSync over Daily at an equal
    // time), then the later name.
    const auto key = [](const Listed& c) {
        return std::tuple(c.stamp.has_value(), c.stamp ? c.stamp->time : std::array<int, 6>{},
                          c.stamp ? static_cast<int>(c.stamp->kind) : 0, std::string_view(c.name));
    };
    std::sort(copies.begin(), copies.end(), [&](const Listed& a, const Listed& b) { return key(a) > key(b); });
    return copies;
}

}  // namespace

std::string copyName(CopyKind kind, const std::tm& t) {
    char stamp[32];
    switch (kind) {
        case CopyKind::Daily:
            std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
            return std::string(copyPrefix) + stamp + std::string(copySuffix);
        case CopyKind::PreSync:
            std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                          t.tm_hour, t.tm_min);
            return std::string(copyPrefix) + std::string(preSyncWord) + stamp + std::string(copySuffix);
        case CopyKind::Conflict:
            std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                          t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
            return std::string(copyPrefix) + std::string(conflictWord) + stamp + std::string(copySuffix);
    }
    // Reached only for a CopyKind value outside the three kinds.
    return {};
}

std::optional<CopyStamp> parseCopyName(std::string_view name) {
    if (!matchesPattern(name)) return std::nullopt;
    name.remove_prefix(copyPrefix.size());
    name.remove_suffix(copySuffix.size());
    CopyKind kind = CopyKind::Daily;
    int fields = 3;
    // The conflict and pre-sync words are tried first. A name with neither is read as daily, whose
    // stamp starts right after the prefix.
    if (name.starts_with(conflictWord)) {
        kind = CopyKind::Conflict, fields = 6;
        name.remove_prefix(conflictWord.size());
    } else if (name.starts_with(preSyncWord)) {
        kind = CopyKind::PreSync, fields = 5;
        name.remove_prefix(preSyncWord.size());
    }
    auto time = parseStamp(name, fields);
    if (!time) return std::nullopt;
    return CopyStamp{kind, *time};
}

std::optional<GoodCopy> newestGoodCopy(const fs::path& autoDir) {
    for (const auto& copy : listCopies(autoDir)) {
        const fs::path path = autoDir / copy.name;
        auto text = readFile(path);
        if (text && isValidJson(text.value())) return GoodCopy{path, std::move(text).value()};
    }
    return std::nullopt;
}

std::optional<fs::path> latestAutoCopy(const fs::path& autoDir) {
    auto copy = newestGoodCopy(autoDir);
    if (!copy) return std::nullopt;
    return copy->path;
}

void pruneCopies(const fs::path& autoDir, std::string_view justWritten) {
    // When justWritten is not a copy name, written is empty and every kind keeps copiesKept
    // copies.
    const auto written = parseCopyName(justWritten);
    std::array<std::size_t, 3> kept{};
    for (const auto& copy : listCopies(autoDir)) {
        // Files with no parsed stamp are never counted or deleted. The just-written file is
        // skipped here and is counted through the place reserved below.
        if (!copy.stamp || copy.name == justWritten) continue;
        // The copy just written holds one of its kind's places, wherever its date sorts.
        const bool sameKind = written && written->kind == copy.stamp->kind;
        // kept counts this kind's copies seen so far, newest first. For example, a just-written
        // daily copy leaves 59 places, so the 60th older daily copy is removed.
        if (++kept[static_cast<std::size_t>(copy.stamp->kind)] <= copiesKept - (sameKind ? 1 : 0)) continue;
        std::error_code ignored;
        // A failed removal is ignored. The copy stays and is counted again on the next prune.
        fs::remove(autoDir / copy.name, ignored);
    }
}

}  // namespace uk
