/*
 * Tests parseCommandLine on argument lists without the program name, which it maps to a Mode, a
 * minimized flag, an optional self-test report path and, for --apply-update, a target and a
 * follow-up action. The tables show that matching is exact and case-sensitive, that only the first
 * argument selects a switch, and that --apply-update without its target falls back to Normal.
 */
#include "host/core/app/command_line.hpp"

#include <gtest/gtest.h>

namespace uk {
namespace {

using Mode = CommandLine::Mode;
using After = CommandLine::AfterUpdate;

// When --minimized comes first, a later --selftest is ignored; a trailing space, a single dash or
// other capitals make an argument ordinary, and extra arguments after --uninstall are ignored.
TEST(CommandLine, OnlyTheFirstArgumentSpelledExactlyIsASwitch) {
    struct Case {
        std::vector<std::string> args;
        Mode mode;
        bool minimized;
    } cases[] = {
        {{}, Mode::Normal, false},
        {{"--selftest"}, Mode::SelfTest, false},
        {{"--uninstall"}, Mode::Uninstall, false},
        {{"--uninstall", "extra"}, Mode::Uninstall, false},
        {{"--minimized"}, Mode::Normal, true},
        {{"--minimized", "--selftest"}, Mode::Normal, true},
        {{"something", "--minimized"}, Mode::Normal, false},
        {{"--Minimized"}, Mode::Normal, false},
        {{"--SELFTEST"}, Mode::Normal, false},
        {{"-selftest"}, Mode::Normal, false},
        {{"--selftest "}, Mode::Normal, false},
        {{"x", "--uninstall"}, Mode::Normal, false},
        {{"--apply-update"}, Mode::Normal, false},
        {{"--apply-update", "/opt/urokodel"}, Mode::ApplyUpdate, false},
    };
    for (const auto& c : cases) {
        const auto cl = parseCommandLine(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(cl.mode, c.mode) << shown;
        EXPECT_EQ(cl.minimized, c.minimized) << shown;
    }
}

TEST(CommandLine, SelfTestTakesAnOptionalReportPath) {
    EXPECT_FALSE(parseCommandLine({"--selftest"}).reportPath.has_value());
    EXPECT_EQ(parseCommandLine({"--selftest", "/tmp/отчёт.txt"}).reportPath, "/tmp/отчёт.txt");
}

// The third argument picks what follows the update only when it is exactly --tray or --quit; any
// other word leaves None rather than failing the parse.
TEST(CommandLine, ApplyUpdateTakesATargetAndAnOptionalFollowUp) {
    struct Case {
        std::vector<std::string> args;
        After after;
    } cases[] = {
        {{"--apply-update", "/a/b"}, After::None},
        {{"--apply-update", "/a/b", "--tray"}, After::Tray},
        {{"--apply-update", "/a/b", "--quit"}, After::Quit},
        {{"--apply-update", "/a/b", "--TRAY"}, After::None},
        {{"--apply-update", "/a/b", "--minimized"}, After::None},
    };
    for (const auto& c : cases) {
        const auto cl = parseCommandLine(c.args);
        EXPECT_EQ(cl.mode, Mode::ApplyUpdate);
        EXPECT_EQ(cl.updateTarget, "/a/b");
        EXPECT_EQ(cl.afterUpdate, c.after) << (c.args.size() > 2 ? c.args[2] : "");
    }
}

}  // namespace
}  // namespace uk
