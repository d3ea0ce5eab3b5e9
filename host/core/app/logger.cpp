/*
 * Appends timestamped, level-tagged lines to one log file in a folder, rotating it into two older
 * copies once it reaches 1 MiB. Each write cleans and trims the message outside the lock; then,
 * under the mutex, it creates the folder, rotates, stamps the line with the replaceable clock and
 * appends it. Lines from the page take the same path, with their level parsed from text and a
 * fixed prefix.
 */
#include "host/core/app/logger.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>
#include <system_error>

#include "common/utf8.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

std::tm localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

const char* levelText(Level level) {
    switch (level) {
        // Each tag is five characters wide, so the message column lines up across levels.
        case Level::Info: return "INFO ";
        case Level::Warn: return "WARN ";
        case Level::Error: return "ERROR";
    }
    return "INFO ";
}

// Carriage returns are dropped so one call stays one line; a message over maxMessage bytes is cut
// at a letter boundary and given "…" (three more bytes in UTF-8), so at most 4003 bytes remain.
std::string prepare(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (char c : message)
        if (c != '\r') text.push_back(c);
    if (text.size() > Logger::maxMessage) {
        text.resize(cutUtf8(text, Logger::maxMessage).size());
        text += "…";
    }
    return text;
}

// Past rotateAt (1048576 bytes) the oldest copy is deleted, .1 moves to .2 and the current file
// becomes .1, so at most three files exist; errors are ignored.
void rotate(const fs::path& dir) {
    std::error_code ec;
    const fs::path current = dir / "журнал.log";
    const auto size = fs::file_size(current, ec);
    if (ec || size < Logger::rotateAt) return;
    fs::remove(dir / "журнал.2.log", ec);
    fs::rename(dir / "журнал.1.log", dir / "журнал.2.log", ec);
    fs::rename(current, dir / "журнал.1.log", ec);
}

// Opened and closed for every line, so another program (or a support bundle) can always read
// or move the file between lines.
void append(const fs::path& file, const std::string& line) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace

Logger::Logger(fs::path dir) : dir_(std::move(dir)), now_(localNow) {}

void Logger::setClock(Clock clock) {
    std::lock_guard lock(mu_);
    now_ = std::move(clock);
}

// prepare runs before the lock so trimming long messages does not hold other writers back.
void Logger::write(Level level, std::string_view message) {
    if (dir_.empty()) return;
    const std::string text = prepare(message);

    std::lock_guard lock(mu_);
    std::error_code ec;
    // The folder is recreated on each line, so a deleted log folder comes back with the next line.
    fs::create_directories(dir_, ec);
    rotate(dir_);
    const std::tm tm = now_();
    std::array<char, 32> stamp{};
    // The stamp is 19 characters, well inside the 32-byte buffer.
    std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d %H:%M:%S", &tm);
    append(file(), std::string(stamp.data()) + " " + levelText(level) + " " + text + "\n");
}

// Comparison is exact and case-sensitive: "warn" counts as Info.
Level levelFromText(std::string_view level) {
    if (level == "WARN") return Level::Warn;
    if (level == "ERROR") return Level::Error;
    return Level::Info;
}

void writePageLine(Logger& log, std::string_view level, std::string_view text) {
    log.write(levelFromText(level), "[интерфейс] " + std::string(text));
}

}  // namespace uk
