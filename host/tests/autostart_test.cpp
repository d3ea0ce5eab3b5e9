#include "host/core/desktop/autostart.hpp"

#include <gtest/gtest.h>

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using Args = std::vector<std::string>;

// The desktop entry rules read strictly, step by step, apart from the code under test: first the
// escapes of every string value, then the quoting of Exec. Anything the rules do not allow fails
// the test, so a value that only our own lenient reader accepts is caught.
std::string unescapeStringStrict(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        // A backslash as the last character has nothing to escape: the failure is recorded and the
        // comma operator returns what was read so far.
        if (++i == v.size()) return ADD_FAILURE() << "a lone backslash at the end", out;
        switch (v[i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        // Any other escape is recorded as a failure and the escaped character is dropped from the
        // output.
        default: ADD_FAILURE() << "unknown escape \\" << v[i];
        }
    }
    return out;
}

// Splits the unescaped value into arguments: runs of spaces separate them, an unquoted argument
// may not contain any reserved character, and a quoted one runs to the next double quote.
Args execArgumentsStrict(std::string_view value) {
    const std::string exec = unescapeStringStrict(value);
    Args args;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        if (exec[i] != '"') {
            for (; i < exec.size() && exec[i] != ' '; ++i) {
                if (std::string_view("\"'`$\\<>~|&;*?#()\t").find(exec[i]) != std::string_view::npos)
                    ADD_FAILURE() << "a reserved character outside quotes: " << exec;
                arg += exec[i];
            }
        } else {
            // Inside quotes only a double quote, backtick, dollar or backslash may follow a
            // backslash, a bare backtick or dollar is a failure, and a percent sign must be
            // doubled; each pair yields its second character.
            for (++i;; ++i) {
                // Reaching the end without a closing quote records a failure and returns the
                // arguments read so far, without the unfinished one.
                if (i == exec.size()) return ADD_FAILURE() << "unterminated quote: " << exec, args;
                const char c = exec[i];
                if (c == '"') break;
                if (c == '`' || c == '$') ADD_FAILURE() << "unescaped " << c << " in quotes: " << exec;
                if (c == '\\') {
                    if (i + 1 == exec.size() || std::string_view("\"`$\\").find(exec[i + 1]) == std::string_view::npos)
                        ADD_FAILURE() << "a backslash before an ordinary character: " << exec;
                    arg += exec[++i];
                } else if (c == '%') {
                    // %% stands for one percent sign, so a folder named "100% готово" appears in
                    // the entry as 100%% готово.
                    if (i + 1 == exec.size() || exec[i + 1] != '%') ADD_FAILURE() << "a lone % in: " << exec;
                    arg += exec[++i];
                } else {
                    arg += c;
                }
            }
            // Steps past the closing quote.
            ++i;
        }
        args.push_back(arg);
    }
    return args;
}

// Returns the raw value of the first Exec key that starts a line after the first line; an entry
// without one gives an empty string.
std::string execLine(const std::string& entry) {
    const auto at = entry.find("\nExec=");
    if (at == std::string::npos) return "";
    const auto start = at + 6;
    // When Exec is the last line and has no line feed, find returns npos and substr takes the rest
    // of the text.
    return entry.substr(start, entry.find('\n', start) - start);
}

struct AutostartTest : ::testing::Test {
    TempFolder tmp;
    fs::path home = tmp / "home";
    // A folder name outside ASCII makes every written path non-ASCII.
    fs::path self = tmp / "загрузки" / "urokodel";
    fs::path entry = home / ".config/autostart/urokodel.desktop";
    // Entry, target and self in that order; target and self are the same program here.
    AutostartPlace place{entry, self, self};

    // Creates the program file so the target exists on disk.
    void SetUp() override { test::put(self, "program"); }
};

TEST_F(AutostartTest, ThePlaceFollowsTheUsersFoldersAndPrefersTheInstalledProgram) {
    // With only HOME set, the entry goes under HOME/.config/autostart and, with nothing installed,
    // the target is the running program.
    const Environment plain{{{"HOME", home.string()}}};
    auto p = autostartPlace(plain, self);
    ASSERT_TRUE(p.ok()) << p.error().text;
    EXPECT_EQ(p.value().entry, entry);
    EXPECT_EQ(p.value().target, self);
    EXPECT_EQ(p.value().self, self);

    const fs::path installed = home / ".local/share/Urokodel/program/urokodel";
    // Once a program exists at the installed location under HOME/.local/share, it becomes the
    // target instead.
    test::put(installed, "installed");
    EXPECT_EQ(autostartPlace(plain, self).value().target, installed);

    const Environment xdg{{{"HOME", home.string()},
                           {"XDG_CONFIG_HOME", (tmp / "cfg").string()},
                           {"XDG_DATA_HOME", (tmp / "data").string()}}};
    // XDG_CONFIG_HOME replaces HOME/.config for the entry, and XDG_DATA_HOME replaces
    // HOME/.local/share when the installed program is looked for; nothing is installed there.
    EXPECT_EQ(autostartPlace(xdg, self).value().entry, tmp / "cfg/autostart/urokodel.desktop");
    EXPECT_EQ(autostartPlace(xdg, self).value().target, self) << "no installed program under XDG_DATA_HOME";
    const Environment relative{{{"HOME", home.string()}, {"XDG_CONFIG_HOME", "cfg"}}};
    EXPECT_EQ(autostartPlace(relative, self).value().entry, entry) << "a relative XDG_CONFIG_HOME does not count";

    // Without HOME there is no place, and the result is an error.
    EXPECT_FALSE(autostartPlace(Environment{}, self).ok());
}

TEST_F(AutostartTest, OnWritesAnEntryThatStartsUsMinimizedAndOffRemovesIt) {
    EXPECT_FALSE(getAutostart(place));
    // setAutostart returns an empty status on success, so ASSERT_FALSE means it worked.
    ASSERT_FALSE(setAutostart(place, true));
    EXPECT_TRUE(getAutostart(place));
    const std::string text = test::get(entry);
    // rfind at 0 checks that the text starts with the group header.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nName=Урокодел\n"), std::string::npos) << text;
    // The Exec line must split into exactly the target path and --minimized under the strict
    // rules.
    EXPECT_EQ(execArgumentsStrict(execLine(text)), (Args{self.string(), "--minimized"}));
    EXPECT_EQ(test::modeOf(entry), 0644u);

    ASSERT_FALSE(setAutostart(place, true)) << "turning it on twice is fine";
    ASSERT_FALSE(setAutostart(place, false));
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(getAutostart(place));
}

TEST_F(AutostartTest, OffWhenItWasNeverOnSucceedsAndCreatesNothing) {
    EXPECT_FALSE(setAutostart(place, false));
    // Turning off must not create the home folder or anything under it.
    EXPECT_FALSE(fs::exists(home));
}

TEST_F(AutostartTest, OnlyAnEntryThatStartsUsAndIsNotTurnedOffCounts) {
    const fs::path installed = tmp / "program" / "urokodel";
    test::put(installed, "installed");
    // The target and this executable are different files here, so the cases can show that either
    // one counts.
    const AutostartPlace both{entry, installed, self};
    const std::string us = "\"" + installed.string() + "\" --minimized";
    struct Case {
        const char* what;
        std::string text;
        bool on;
    } cases[] = {
        {"ours", "[Desktop Entry]\nType=Application\nExec=" + us + "\n", true},
        {"blanks around =", "[Desktop Entry]\nExec = " + us + "\n", true},
        {"this executable counts too", "[Desktop Entry]\nExec=\"" + self.string() + "\"\n", true},
        {"unquoted path", "[Desktop Entry]\nExec=" + installed.string() + " --minimized\n", true},
        {"Hidden=true", "[Desktop Entry]\nExec=" + us + "\nHidden=true\n", false},
        {"Hidden=false", "[Desktop Entry]\nExec=" + us + "\nHidden=false\n", true},
        {"GNOME switch off", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\nExec=" + us + "\n", false},
        {"GNOME switch on", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\nExec=" + us + "\n", true},
        {"another program", "[Desktop Entry]\nExec=\"/usr/bin/other\" --minimized\n", false},
        {"our name only as an argument", "[Desktop Entry]\nExec=/usr/bin/env \"" + installed.string() + "\"\n", false},
        {"no Exec", "[Desktop Entry]\nType=Application\n", false},
        {"Exec only in an action", "[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=" + us + "\n", false},
        {"Hidden only in an action", "[Desktop Entry]\nExec=" + us + "\n[Desktop Action x]\nHidden=true\n", true},
        {"unterminated quote", "[Desktop Entry]\nExec=\"" + installed.string() + "\n", false},
        {"empty file", "", false},
    };
    // Each case overwrites the same entry file before asking. Only keys of the main group count,
    // the first Exec word must be one of the two programs, and Hidden=true or the enabled switch
    // set to false turn it off.
    for (const auto& c : cases) {
        test::put(entry, c.text);
        EXPECT_EQ(getAutostart(both), c.on) << c.what;
    }
    fs::remove(entry);
    EXPECT_FALSE(getAutostart(both)) << "no file";
}

TEST_F(AutostartTest, TurningOnReplacesAnEntryThatStartsSomethingElse) {
    // An entry for the program at another path that is also hidden: it is not ours, and turning on
    // must rewrite it.
    test::put(entry, "[Desktop Entry]\nExec=/old/place/urokodel --minimized\nHidden=true\n");
    EXPECT_FALSE(getAutostart(place));
    ASSERT_FALSE(setAutostart(place, true));
    EXPECT_TRUE(getAutostart(place));
}

TEST_F(AutostartTest, AwkwardPathsRoundTripThroughBothReaders) {
    // Each name tests one quoting hazard: blanks, both kinds of quotes, a dollar, percent signs,
    // backslashes including one at the end, a backtick, a tab, and the reserved characters.
    const char* names[] = {
        "урокодел",   "с пробелом", "двойные \"кавычки\"", "одинарные 'кавычки'", "доллар $HOME",
        "100% готово", "%f и %%",    "обратная \\ черта",   "\\\\две",             "`обратная` кавычка",
        "таб\tвнутри", "<>|&;*?#()~", "конец\\",
    };
    for (const char* name : names) {
        const fs::path program = tmp / name / "urokodel";
        test::put(program, "program");
        // Only the target changes; the same entry file is rewritten each round.
        const AutostartPlace awkward{entry, program, self};
        ASSERT_FALSE(setAutostart(awkward, true)) << name;
        const std::string exec = execLine(test::get(entry));
        EXPECT_EQ(execArgumentsStrict(exec), (Args{program.string(), "--minimized"})) << name << "\n" << exec;
        // execArguments is the code's own reader and must give the same list as the strict one.
        EXPECT_EQ(execArguments(exec), (Args{program.string(), "--minimized"})) << name << "\n" << exec;
        EXPECT_TRUE(getAutostart(awkward)) << name;
        // place targets the fixture program, not this entry's program, so the entry must not count
        // for it.
        EXPECT_FALSE(getAutostart(place)) << name << ": not this executable's entry";
    }
}

TEST_F(AutostartTest, APathWithALineFeedIsRefusedAndNothingIsWritten) {
    const AutostartPlace broken{entry, tmp / "две\nстроки" / "urokodel", self};
    const Status err = setAutostart(broken, true);
    // A failure is a status with a message, and no entry may be left behind.
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text,
              "не удалось включить автозапуск: путь к программе содержит перевод строки, такой путь нельзя "
              "записать в автозапуск");
    EXPECT_FALSE(fs::exists(entry));
    // execValue refuses a line feed on its own, before anything is written.
    EXPECT_FALSE(execValue({"/a\nb"}).ok());
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenIsAnError) {
    // A file sits where the autostart folder belongs, so the entry cannot be created.
    test::put(home / ".config/autostart", "a file where the folder belongs");
    const Status err = setAutostart(place, true);
    ASSERT_TRUE(err);
    // Only the prefix is fixed; the rest of the message depends on the filesystem error.
    EXPECT_EQ(err->text.rfind("не удалось включить автозапуск: ", 0), 0u) << err->text;
}

}  // namespace
}  // namespace uk
