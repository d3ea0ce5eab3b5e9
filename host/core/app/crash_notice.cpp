/*
 * Builds the one-time crash notice from the previous run's mark, adding the journal's last save
 * time when the journal file still parses as JSON.
 */
#include "host/core/app/crash_notice.hpp"

#include <chrono>
#include <cstdio>

#include "common/files.hpp"
#include "common/json_check.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

// "5 марта в 18:07", with the year when it is not this one.
std::string when(const std::tm& t, const std::tm& today) {
    static const char* const months[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                         "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", t.tm_hour, t.tm_min);
    // tm_mon runs from 0 to 11, so it indexes the month names directly.
    std::string text = std::to_string(t.tm_mday) + " " + months[t.tm_mon];
    // tm_year counts years since 1900, so a journal saved in another year shows it: 125 becomes
    // "2025 г.".
    if (t.tm_year != today.tm_year) text += " " + std::to_string(t.tm_year + 1900) + " г.";
    return text + " в " + time;
}

}  // namespace

std::string CrashNotice::take(const fs::path& journalFile, const std::tm& today) {
    if (!mark_) return {};
    // Clearing the mark makes every later call return an empty string.
    mark_.reset();
    std::string text = "Прошлый запуск завершился аварийно.";
    auto journal = readExisting(journalFile);
    std::error_code ec;
    const auto written = fs::last_write_time(journalFile, ec);
    // A missing, unreadable or invalid journal, or an unreadable file time, leaves only the first
    // sentence.
    if (!journal || !journal.value() || !isValidJson(*journal.value()) || ec) return text;
    // The file time is on the filesystem clock; it goes through system_clock to reach time_t for
    // localtime_r.
    const std::time_t at = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    localtime_r(&at, &local);
    return text + " Журнал не пострадал: последнее сохранение — " + when(local, today) + ".";
}

}  // namespace uk
