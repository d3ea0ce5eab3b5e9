#pragma once
// The host's rotating text log ("журнал ошибок"), written by the host and by the page.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>

namespace uk {

enum class Level { Info, Warn, Error };

class Logger {
public:
    // Local wall-clock time; replaceable so tests can fix it.
    using Clock = std::function<std::tm()>;

    // An empty dir makes a logger that writes nothing.
    explicit Logger(std::filesystem::path dir);

    // Safe from any thread: one line, appended under the lock.
    void write(Level level, std::string_view message);
    std::filesystem::path dir() const { return dir_; }
    // The file the next line goes to.
    std::filesystem::path file() const { return dir_ / "журнал.log"; }
    void setClock(Clock clock);

    static constexpr std::uintmax_t rotateAt = 1 << 20;
    static constexpr std::size_t maxMessage = 4000;

private:
    std::filesystem::path dir_;
    Clock now_;
    std::mutex mu_;
};

// The page's lines: "INFO", "WARN" or "ERROR"; anything else counts as INFO.
Level levelFromText(std::string_view level);
void writePageLine(Logger& log, std::string_view level, std::string_view text);

}  // namespace uk
