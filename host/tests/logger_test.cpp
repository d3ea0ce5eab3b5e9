/*
 * Tests the journal writer. Each write appends one line to "журнал.log" in the logger's folder:
 * the time, the level padded to five characters, then the message. Carriage returns are removed,
 * and messages over 4000 bytes are cut on a letter boundary and end in an ellipsis. A file already
 * at rotateAt bytes is renamed to .1 before the write, and the old .1 becomes .2, all under a lock
 * shared by concurrent writers. A fixed clock makes every timestamp predictable, and writePageLine
 * maps page level names onto the logger's own levels.
 */
#include "host/core/app/logger.hpp"

#include <latch>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using test::get;
using test::put;
using test::TempFolder;

// tm_year counts from 1900 and tm_mon from zero, so this is 2025-03-05 18:07:42, the stamp every
// expected line starts with.
std::tm fixedTime() {
    std::tm tm{};
    tm.tm_year = 2025 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 18;
    tm.tm_min = 7;
    tm.tm_sec = 42;
    return tm;
}

struct LoggerTest : ::testing::Test {
    TempFolder tmp;
    fs::path dir = tmp / "data" / "logs";
    Logger log{dir};
    // The clock is replaced in the fixture's constructor, before any test writes, so no line
    // carries the real time.
    LoggerTest() { log.setClock(fixedTime); }
    std::string current() const { return get(dir / "журнал.log"); }
};

TEST_F(LoggerTest, LineHasTimeLevelPaddedToFiveAndMessage) {
    log.write(Level::Info, "Запуск");
    log.write(Level::Warn, "осторожно");
    // Inner newlines are kept as they are; only one terminating newline is added after the
    // message.
    log.write(Level::Error, "сбой\nстрока стека");
    EXPECT_EQ(current(),
              "2025-03-05 18:07:42 INFO  Запуск\n"
              "2025-03-05 18:07:42 WARN  осторожно\n"
              "2025-03-05 18:07:42 ERROR сбой\nстрока стека\n");
}

TEST_F(LoggerTest, CarriageReturnsAreRemoved) {
    log.write(Level::Info, "первая\r\nвторая\r\n\rтретья");
    EXPECT_EQ(current(), "2025-03-05 18:07:42 INFO  первая\nвторая\nтретья\n");
}

TEST_F(LoggerTest, LongMessageIsCutAtFourThousandBytesNeverInsideALetter) {
    const std::string prefix = "2025-03-05 18:07:42 INFO  ";
    // Take 3999 'c' followed by two-byte letters: the first letter would need bytes 4000 and 4001,
    // so the whole letter goes and only the ellipsis follows. With 3998 'd', one letter ends
    // exactly at byte 4000 and stays. The ten carriage returns in 4010 bytes are dropped before
    // counting, which leaves 4000 bytes, uncut and with no ellipsis.
    struct Case {
        const char* what;
        std::string message;
        std::string written;
    } cases[] = {
        {"exactly 4000 bytes stay whole", std::string(4000, 'a'), std::string(4000, 'a')},
        {"4001 bytes are cut", std::string(4001, 'a'), std::string(4000, 'a') + "…"},
        {"5000 bytes are cut", std::string(5000, 'b'), std::string(4000, 'b') + "…"},
        {"a two-byte letter across the limit goes whole", std::string(3999, 'c') + "жж",
         std::string(3999, 'c') + "…"},
        {"a letter ending on the limit stays", std::string(3998, 'd') + "жж", std::string(3998, 'd') + "ж…"},
        {"a four-byte letter across the limit goes whole", std::string(3998, 'e') + "😀x",
         std::string(3998, 'e') + "…"},
        {"carriage returns do not count", std::string(2000, 'f') + std::string(10, '\r') + std::string(2000, 'f'),
         std::string(4000, 'f')},
    };
    for (const auto& c : cases) {
        // The file is removed for each case so that current() holds only that case's single line.
        fs::remove(dir / "журнал.log");
        log.write(Level::Info, c.message);
        EXPECT_EQ(current(), prefix + c.written + "\n") << c.what;
    }
}

TEST_F(LoggerTest, CreatesItsFolderAndFilesReadableByOthersOnly) {
    {
        // With the umask cleared, the mode read back is exactly the one the logger asks for when
        // it creates the file.
        test::Umask none(0);
        log.write(Level::Info, "x");
    }
    EXPECT_EQ(test::modeOf(dir / "журнал.log"), 0644u);
}

TEST_F(LoggerTest, RotatesAtOneMebibyte) {
    const std::string full(Logger::rotateAt, 'x');
    // A file of exactly rotateAt bytes already triggers rotation; the next test shows that
    // rotateAt - 1 bytes does not. After the shift, .2 holds what .1 held, and the earlier .2 text
    // is overwritten.
    put(dir / "журнал.log", full);
    put(dir / "журнал.1.log", "первый\n");
    put(dir / "журнал.2.log", "второй\n");

    log.write(Level::Info, "после");
    EXPECT_EQ(current(), "2025-03-05 18:07:42 INFO  после\n");
    EXPECT_EQ(get(dir / "журнал.1.log"), full);
    EXPECT_EQ(get(dir / "журнал.2.log"), "первый\n");
}

TEST_F(LoggerTest, DoesNotRotateBelowOneMebibyte) {
    const std::string almost(Logger::rotateAt - 1, 'x');
    put(dir / "журнал.log", almost);
    log.write(Level::Info, "ещё");
    EXPECT_EQ(current(), almost + "2025-03-05 18:07:42 INFO  ещё\n");
    EXPECT_FALSE(fs::exists(dir / "журнал.1.log"));
}

TEST_F(LoggerTest, FirstRotationWorksWithoutOlderFiles) {
    put(dir / "журнал.log", std::string(Logger::rotateAt, 'x'));
    log.write(Level::Info, "новый");
    EXPECT_EQ(current(), "2025-03-05 18:07:42 INFO  новый\n");
    EXPECT_EQ(fs::file_size(dir / "журнал.1.log"), Logger::rotateAt);
    EXPECT_FALSE(fs::exists(dir / "журнал.2.log"));
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Two writers start together on a full file, so both want to rotate at once. Rotation inside the
// lock happens once: file 1 is the full file, file 2 the former file 1, and every line lands in
// the new file exactly once, whole, in order per writer. Repeated, since a race shows only at times.
TEST_F(LoggerTest, TwoThreadsAcrossARotationLoseNoLine) {
    constexpr int rounds = 50, perThread = 50;
    const std::regex shape(R"(2025-03-05 18:07:42 INFO  поток ([01]) строка (\d+))");
    for (int round = 0; round < rounds; ++round) {
        put(dir / "журнал.log", "полный\n");
        // resize_file pads the seven-byte line with zero bytes up to rotateAt. This gives a full
        // file whose start can still be recognized after rotation.
        fs::resize_file(dir / "журнал.log", Logger::rotateAt);
        put(dir / "журнал.1.log", "старый\n");
        put(dir / "журнал.2.log", "древний\n");

        // The latch releases both threads together, so both can see the full file and race to
        // rotate it.
        std::latch start(2);
        auto writer = [&](int t) {
            start.arrive_and_wait();
            for (int i = 0; i < perThread; ++i)
                log.write(Level::Info, "поток " + std::to_string(t) + " строка " + std::to_string(i));
        };
        std::thread a(writer, 0), b(writer, 1);
        a.join();
        b.join();

        ASSERT_EQ(get(dir / "журнал.2.log"), "старый\n") << "round " << round;
        ASSERT_EQ(fs::file_size(dir / "журнал.1.log"), Logger::rotateAt) << "round " << round;
        // "полный\n" is six two-byte letters and a newline, 13 bytes. So this checks that .1
        // starts with the full file, not with a file rotated a second time.
        ASSERT_EQ(get(dir / "журнал.1.log").substr(0, 13), "полный\n") << "round " << round;
        const auto lines = linesOf(current());
        ASSERT_EQ(lines.size(), 2u * perThread) << "round " << round;
        // next[t] is the index writer t should show next. Matching it line by line proves that
        // each writer's lines appear once and in order.
        int next[2] = {0, 0};
        for (const auto& line : lines) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
            const int t = std::stoi(m[1]);
            ASSERT_EQ(std::stoi(m[2]), next[t]) << "writer " << t << ", round " << round;
            ++next[t];
        }
    }
}

TEST(LoggerWithoutFolder, WritesNothing) {
    TempFolder tmp;
    const fs::path before = fs::current_path();
    // The working folder is moved into the temporary one, so a write against an empty, relative
    // path would land there and be caught by is_empty. It is restored before the checks, so a
    // failed check cannot leave it changed.
    fs::current_path(tmp.path());
    Logger log{fs::path()};
    log.write(Level::Error, "никуда");
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(tmp.path()));
    EXPECT_TRUE(log.dir().empty());
}

TEST_F(LoggerTest, PageLinesAreMarkedAndUnknownLevelsBecomeInfo) {
    struct Case {
        const char* level;
        const char* written;
    } cases[] = {
        {"INFO", "INFO "}, {"WARN", "WARN "}, {"ERROR", "ERROR"},
        {"DEBUG", "INFO "}, {"error", "INFO "}, {"", "INFO "},
    };
    // Level names match only exactly. Lowercase "error", unknown names and the empty name all fall
    // back to INFO, and every page line gets the [интерфейс] mark before its text.
    for (const auto& c : cases) {
        fs::remove(dir / "журнал.log");
        writePageLine(log, c.level, "текст");
        EXPECT_EQ(current(), std::string("2025-03-05 18:07:42 ") + c.written + " [интерфейс] текст\n") << c.level;
    }
}

}  // namespace
}  // namespace uk
