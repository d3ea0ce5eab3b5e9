/*
 * Runs each kind of crash in a death-test child that first installs the crash guard, then checks
 * from the parent that the log gained one timestamped error line with the reason and that the
 * crash mark file holds the same reason. The child must still die by the original signal, so the
 * guard records and then lets the crash go on. takeCrashMark reads the mark once and deletes it,
 * and CrashNotice turns a reason plus the journal file's content and modification time into a
 * message shown once.
 */
#include "host/core/app/crash_guard.hpp"

#include <signal.h>
#include <sys/mman.h>

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <thread>

#include "common/testing/temp_folder.hpp"
#include "host/core/app/crash_notice.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;

// The volatile 512-byte frame and the addition after the call keep each call a real frame, so the
// recursion has no end but the stack's limit.
[[gnu::noinline]] int overflow(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return overflow(depth + 1) + frame[0];
}

// Reading a page of a file that has no bytes there: a real SIGBUS.
void busError() {
    // mkstemp makes an empty file and unlink removes its name at once; the open descriptor keeps
    // it alive for the mapping.
    char name[] = "/tmp/uk-bus-XXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    auto* page = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    (void)page[0];
}

struct Way {
    const char* name;
    void (*crash)();
    int signal;
    const char* reason;  // as written to the log and the mark
};

// A throw escaping a thread ends in std::terminate and so in SIGABRT, but the guard reports it by
// the exception's message rather than by the signal.
const Way ways[] = {
    {"null pointer", [] { *static_cast<volatile int*>(nullptr) = 1; }, SIGSEGV,
     "сигнал SIGSEGV (обращение к недоступной памяти)"},
    {"stack overflow", [] { (void)overflow(0); }, SIGSEGV, "сигнал SIGSEGV (обращение к недоступной памяти)"},
    {"bus error", busError, SIGBUS, "сигнал SIGBUS (ошибка доступа к памяти)"},
    {"division by zero",
     [] {
         volatile int dividend = 7, zero = 0;
         // volatile keeps the compiler from folding 7 / 0 away, so the division really executes
         // and traps.
         volatile int quotient = dividend / zero;
         (void)quotient;
     },
     SIGFPE, "сигнал SIGFPE (арифметическая ошибка)"},
    {"illegal instruction", [] { __builtin_trap(); }, SIGILL, "сигнал SIGILL (недопустимая команда процессора)"},
    {"abort", [] { std::abort(); }, SIGABRT, "сигнал SIGABRT (аварийная остановка)"},
    {"exception in a thread",
     [] { std::thread([] { throw std::runtime_error("фоновая задача сломалась"); }).join(); }, SIGABRT,
     "необработанное исключение: фоновая задача сломалась"},
};

TEST(CrashGuardDeathTest, EachCrashLeavesOneLogLineAndTheMarkThenEndsAsItWould) {
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        test::TempFolder dir;
        const CrashTraces traces{dir / "logs" / "журнал.log", crashMarkFile(dir.path())};
        fs::create_directories(dir / "logs");
        test::put(traces.logFile, "2025-03-05 18:00:00 INFO  Запуск\n");

        // EXPECT_EXIT runs the block in a child process, so the guard is installed only there and
        // the parent reads the files after the child has died.
        EXPECT_EXIT(
            {
                installCrashGuard(traces);
                way.crash();
            },
            ::testing::KilledBySignal(way.signal), "");

        const std::string log = test::get(traces.logFile);
        // The earlier INFO line must survive unchanged and be followed directly by the crash line,
        // so the guard has to append to the log.
        const std::regex line("^2025-03-05 18:00:00 INFO  Запуск\n"
                              "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ERROR Сбой программы: ([^\n]*)\n");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(log, found, line)) << log;
        EXPECT_EQ(found[1], way.reason);
        EXPECT_EQ(test::get(traces.markFile), way.reason);
        // Signal crashes must leave nothing after the line; the thread exception, SIGABRT with a
        // non-signal reason, is followed by the stack of the throw, which must name this test
        // binary.
        if (way.signal != SIGABRT || std::string(way.reason).starts_with("сигнал")) {
            EXPECT_EQ(found.suffix(), "") << "one line, no more: " << log;
        } else {
            EXPECT_NE(found.suffix().str().find("crash_guard_test"), std::string::npos) << "the stack of the throw: " << log;
        }
    }
}

// The time is worked out by hand inside the handler: it must agree with the local clock.
TEST(CrashGuardDeathTest, TheLineCarriesTheLocalTime) {
    test::TempFolder dir;
    const CrashTraces traces{dir / "журнал.log", crashMarkFile(dir.path())};
    // The child's crash time falls between before and after, and strings in this fixed format sort
    // in time order, so plain <= comparison works.
    const std::time_t before = std::time(nullptr);
    EXPECT_EXIT(
        {
            installCrashGuard(traces);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const std::time_t after = std::time(nullptr);
    const auto stamp = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        return std::string(text);
    };
    // The log file did not exist before the child ran, so its first 19 characters are the crash
    // line's timestamp.
    const std::string written = test::get(traces.logFile).substr(0, 19);
    EXPECT_LE(stamp(before), written);
    EXPECT_LE(written, stamp(after));
}

// A missing mark gives nothing; taking a mark returns its text and deletes the file, so a second
// take gives nothing again.
TEST(CrashMark, IsTakenOnce) {
    test::TempFolder dir;
    const fs::path mark = crashMarkFile(dir.path());
    EXPECT_FALSE(takeCrashMark(mark));
    leaveCrashMark(mark, "окно сломалось");
    EXPECT_EQ(takeCrashMark(mark), "окно сломалось");
    EXPECT_FALSE(fs::exists(mark));
    EXPECT_FALSE(takeCrashMark(mark));
}

std::tm localTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = hour, t.tm_min = minute;
    // -1 lets mktime decide daylight saving; the round trip through localtime_r fills the
    // normalised fields.
    t.tm_isdst = -1;
    const std::time_t at = std::mktime(&t);
    localtime_r(&at, &t);
    return t;
}

// The journal is reported unharmed, with its save time, only when the file parses; the year
// appears only when it differs from today's, and a damaged or missing file gives just the crash
// sentence. Each notice is handed out once, and no reason gives no notice.
TEST(CrashNotice, SaysHowTheJournalCameThroughOnce) {
    test::TempFolder dir;
    const fs::path journal = dir / "journal.json";
    const auto savedAt = [&](const std::tm& local) {
        std::tm copy = local;
        // The save time is written as the file's modification time, converted from local time
        // through mktime and file_clock.
        fs::last_write_time(journal, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&copy))));
    };
    const std::tm today = localTime(2025, 3, 5, 19, 0);
    const std::string crashed = "Прошлый запуск завершился аварийно.";
    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: no file
        std::tm saved;
        std::string notice;
    } cases[] = {
        {"this year", R"({"students":[]})", localTime(2025, 3, 5, 18, 7),
         crashed + " Журнал не пострадал: последнее сохранение — 5 марта в 18:07."},
        {"another year", R"({"students":[]})", localTime(2024, 12, 31, 9, 5),
         crashed + " Журнал не пострадал: последнее сохранение — 31 декабря 2024 г. в 09:05."},
        {"damaged", R"({"students":[)", localTime(2025, 3, 5, 18, 7), crashed},
        {"missing", std::nullopt, {}, crashed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(journal);
        if (c.content) {
            test::put(journal, *c.content);
            savedAt(c.saved);
        }
        CrashNotice notice("сигнал SIGSEGV (обращение к недоступной памяти)");
        EXPECT_EQ(notice.take(journal, today), c.notice);
        EXPECT_EQ(notice.take(journal, today), "");
    }
    EXPECT_EQ(CrashNotice(std::nullopt).take(journal, today), "");
}

}  // namespace
}  // namespace uk
