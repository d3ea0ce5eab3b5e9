#include "host/core/app/crash_guard.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <exception>

#include "common/files.hpp"
#include "host/core/app/call_stack.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

// Everything a signal handler needs is prepared here at installation: in the handler there is no
// allocation, no locale, no stdio, no localtime (none of them is async-signal-safe).
constexpr std::size_t maxPath = 4096;
char logPath[maxPath];
char markPath[maxPath];
long utcOffset = 0;  // seconds east of UTC at installation; Russia keeps no summer time
volatile std::sig_atomic_t recording = 0;
alignas(16) char signalStack[1 << 16];

struct FatalSignal {
    int number;
    const char* reason;
};
constexpr FatalSignal fatalSignals[] = {
    {SIGSEGV, "сигнал SIGSEGV (обращение к недоступной памяти)"},
    {SIGBUS, "сигнал SIGBUS (ошибка доступа к памяти)"},
    {SIGFPE, "сигнал SIGFPE (арифметическая ошибка)"},
    {SIGILL, "сигнал SIGILL (недопустимая команда процессора)"},
    {SIGABRT, "сигнал SIGABRT (аварийная остановка)"},
};

std::size_t length(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

// A line built in a fixed buffer; what does not fit is cut.
struct Line {
    char text[2048];
    std::size_t size = 0;

    void put(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n && size < sizeof text; ++i) text[size++] = s[i];
    }
    void put(const char* s) { put(s, length(s)); }
    void number(long long value, int width) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0 || n < width);
        while (n > 0) put(&digits[--n], 1);
    }
};

// "2025-03-05 18:07:42", as the logger writes it, from the clock and the offset taken at
// installation (days to a civil date: the proleptic Gregorian calendar, in plain arithmetic).
void putStamp(Line& line) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long t = static_cast<long long>(now.tv_sec) + utcOffset;
    long long days = t / 86400, secs = t % 86400;
    if (secs < 0) secs += 86400, --days;
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    line.number(year, 4), line.put("-"), line.number(month, 2), line.put("-"), line.number(day, 2);
    line.put(" ");
    line.number(secs / 3600, 2), line.put(":"), line.number(secs / 60 % 60, 2), line.put(":"), line.number(secs % 60, 2);
}

void writeWhole(const char* path, int flags, const char* text, std::size_t size) {
    if (path[0] == '\0') return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0) return;
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text += n, size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// The log line (with the stack, when there is one) and the mark. Async-signal-safe.
void record(const char* reason, std::size_t reasonSize, const char* stack, std::size_t stackSize) {
    Line line;
    putStamp(line);
    line.put(" ERROR Сбой программы: ");
    line.put(reason, reasonSize);
    line.put("\n");
    line.put(stack, stackSize);
    writeWhole(logPath, O_APPEND, line.text, line.size);
    writeWhole(markPath, O_TRUNC, reason, reasonSize);
}

void onFatalSignal(int number) {
    // A fault while recording (or a second thread's) goes straight on to the default action.
    if (!recording) {
        recording = 1;
        for (const auto& s : fatalSignals)
            if (s.number == number) record(s.reason, length(s.reason), "", 0);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(number, &byDefault, nullptr);
    ::raise(number);
}

// Not a signal handler: what the exception says and where it was thrown can be put together
// the ordinary way. The abort that follows is not recorded a second time.
void onTerminate() {
    std::string reason = "необработанное исключение";
    if (const auto escaped = std::current_exception()) {
        try {
            std::rethrow_exception(escaped);
        } catch (const std::exception& e) {
            reason += std::string(": ") + e.what();
        } catch (...) {
        }
    }
    if (!recording) {
        recording = 1;
        const std::string stack = thrownStack();
        record(reason.data(), reason.size(), stack.data(), stack.size());
    }
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void copyPath(char* to, const fs::path& from) {
    const std::string& s = from.native();
    const std::size_t n = s.size() < maxPath - 1 ? s.size() : 0;  // a path that does not fit is not written to
    s.copy(to, n);
    to[n] = '\0';
}

}  // namespace

fs::path crashMarkFile(const fs::path& dataDir) {
    return dataDir / "last-crash";
}

void installCrashGuard(const CrashTraces& traces) {
    copyPath(logPath, traces.logFile);
    copyPath(markPath, traces.markFile);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    utcOffset = local.tm_gmtoff;

    stack_t alternate{};
    alternate.ss_sp = signalStack;
    alternate.ss_size = sizeof signalStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_NODEFER | SA_RESETHAND;
    for (const auto& s : fatalSignals) ::sigaction(s.number, &action, nullptr);
    std::set_terminate(onTerminate);
}

void leaveCrashMark(const fs::path& markFile, std::string_view reason) {
    (void)writeAtomic(markFile, fs::perms(0644), reason);
}

std::optional<std::string> takeCrashMark(const fs::path& markFile) {
    auto mark = readExisting(markFile);
    if (!mark || !mark.value()) return std::nullopt;
    std::error_code ignored;
    fs::remove(markFile, ignored);
    return std::move(*std::move(mark).value());
}

}  // namespace uk
