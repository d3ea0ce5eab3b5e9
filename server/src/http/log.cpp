/*
 * Formats and writes the server's log lines. stderrLog returns a sink that prefixes each message
 * with the UTC time and a five-character level, and writes each line whole under one mutex.
 * accessLine builds the per-answer text, passing the path through pathForLog and then printable.
 */
#include "server/src/http/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "server/src/http/log_path.hpp"

namespace uk::server {

namespace {

constexpr std::size_t kPathShown = 200;

std::string printable(std::string_view text, std::size_t cap) {
    std::string out;
    // Only bytes 0x21 to 0x7e are kept. Spaces and UTF-8 bytes also become '?', so "/a b" becomes
    // "/a?b" and the line's space-separated fields stay apart.
    for (char c : text.substr(0, cap)) out += (c > 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > cap) out += "…";
    return out;
}

std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    // strftime returns the 19 characters it wrote. snprintf then appends ".123Z" right after them.
    const auto n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms));
    return text;
}

}  // namespace

LogSink stderrLog() {
    return [](Level level, std::string_view message) {
        static std::mutex mutex;
        const char* name = level == Level::Info ? "INFO " : level == Level::Warn ? "WARN " : "ERROR";
        const auto line = utcNow() + " " + name + " " + std::string(message) + "\n";
        // The line is built before locking, so the lock covers only the write and flush.
        std::lock_guard lock(mutex);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    };
}

std::string accessLine(std::string_view method, std::string_view path, int status, std::size_t bytesIn,
                       std::size_t bytesOut, double milliseconds, std::string_view cause) {
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.1fms", milliseconds);
    std::string line = printable(method, 16) + " " + printable(pathForLog(path), kPathShown) + " " +
                       std::to_string(status) + " in=" + std::to_string(bytesIn) +
                       " out=" + std::to_string(bytesOut) + " " + timing;
    if (!cause.empty()) line += " — " + std::string(cause);
    return line;
}

}  // namespace uk::server
