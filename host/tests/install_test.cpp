// Installing the downloaded program for this user and removing it again: the offer's answers,
// the copy, the menu and desktop entries (valid, with any path written back exactly), and an
// uninstall that removes only its own files.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

#include "common/testing/temp_folder.hpp"
#include "host/core/app/install_offer.hpp"
#include "host/core/desktop/autostart.hpp"
#include "host/core/desktop/install.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using Box = Platform::Box;

// Each message box's text is recorded, and the box returns the next queued answer in order.
// anotherCopyRuns decides whether the single-instance lock is reported as Taken or Held, and
// released counts the releases. launcher and tray abort, so any path that reaches them fails the
// test loudly.
struct ScriptedPlatform : Platform {
    std::deque<int> answers;
    std::vector<std::string> boxes;
    bool anotherCopyRuns = false;
    int released = 0;
    int messageBox(const std::string& text, Box) override {
        boxes.push_back(text);
        // An empty queue answers idOk, so boxes after the scripted ones (such as the final
        // "removed" notice) are simply acknowledged.
        if (answers.empty()) return idOk;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    Result<Instance> acquireSingleInstance(const fs::path&) override {
        return anotherCopyRuns ? Instance::Taken : Instance::Held;
    }
    void releaseSingleInstance() override { ++released; }
    std::string iconSvg() override { return "<svg/>"; }
    Launcher& launcher() override { std::abort(); }
    Tray& tray() override { std::abort(); }
    Result<int> runWindow(const WindowOptions&, Dispatcher&, Logger&) override { return 0; }
};

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A home with a Desktop folder, as a user session would have, so every path derived from
        // HOME stays inside the temp folder.
        fs::create_directories(home() / "Desktop");
        // The downloaded "program" is a shell script that writes a "started" file into the temp
        // folder when run; the first test polls for that file to see that the installed copy was
        // launched. The path is double-quoted inside the script so spaces in it do no harm.
        test::put(self(), "#!/bin/sh\necho started > \"" + (dir_ / "started").string() + "\"\n");
        // Mode 0755 makes the script runnable; the installed copy is then expected to keep exactly
        // this mode.
        fs::permissions(self(), fs::perms(0755));
    }
    fs::path home() const { return dir_ / "home"; }
    // The download sits in a folder with a Cyrillic name, so installing from a non-ASCII path is
    // exercised by every test.
    fs::path self() const { return dir_ / "Загрузки" / "urokodel"; }
    // Only HOME is set; folders() and places() are both derived from this environment, so every
    // install target lands under the temp folder.
    Environment env() const { return Environment{{{"HOME", home().string()}}}; }
    Folders folders() const { return findFolders(env()).value(); }
    InstallPlaces places() const { return installPlaces(folders()); }

    test::TempFolder dir_;
    ScriptedPlatform platform_;
};

// With a single Yes answer the offer returns End. The program is copied under
// ~/.local/share/Urokodel/program with mode 0755, and the icon is the platform's iconSvg text. The
// menu and desktop entries are identical, and the record holds the version as indented JSON.
TEST_F(InstallTest, TheOfferInstallsOnYesAndStartsTheInstalledCopy) {
    platform_.answers = {Platform::idYes};
    EXPECT_EQ(offerInstall(platform_, folders(), self(), "1.60", env()), OfferOutcome::End);
    ASSERT_EQ(platform_.boxes.size(), 1u);
    // rfind(text, 0) == 0 is a prefix check: the box must begin with this question, and more may
    // follow it.
    EXPECT_EQ(platform_.boxes[0].rfind("Установить журнал на этот компьютер?\n\nПоявятся значки на рабочем столе и в меню "
                                       "приложений; удалить журнал можно будет там же: правый щелчок по значку › «Удалить».",
                                       0),
              0u);
    const auto p = places();
    EXPECT_EQ(p.program, home() / ".local/share/Urokodel/program/urokodel");
    EXPECT_EQ(test::get(p.program), test::get(self()));
    EXPECT_EQ(test::modeOf(p.program), 0755u);
    EXPECT_EQ(test::get(p.icon), "<svg/>");
    EXPECT_EQ(test::get(p.menuEntry), test::get(p.desktopEntry));
    EXPECT_EQ(test::modeOf(p.desktopEntry), 0755u);
    EXPECT_EQ(test::get(p.record), "{\n  \"version\": \"1.60\"\n}\n");
    EXPECT_EQ(platform_.released, 1) << "the lock is let go for the installed copy";
    // The installed copy starts on its own, so this polls in 20 ms steps, for up to 20 s, until
    // its "started" file appears instead of sleeping a fixed time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(dir_ / "started") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(dir_ / "started"));

    // The installed copy itself is never asked, also through a link to it.
    platform_.boxes.clear();
    // Running through a symlink to the installed program must still count as the installed copy:
    // both calls go on with no box shown.
    fs::create_symlink(p.program, dir_ / "link");
    EXPECT_EQ(offerInstall(platform_, folders(), p.program, "1.60", env()), OfferOutcome::GoOn);
    EXPECT_EQ(offerInstall(platform_, folders(), dir_ / "link", "1.60", env()), OfferOutcome::GoOn);
    EXPECT_TRUE(platform_.boxes.empty());
}

TEST_F(InstallTest, CancelEndsNoOpensAndAnOlderDownloadIsNotOffered) {
    // Cancel ends the run, while No lets the downloaded copy go on uninstalled; both answers are
    // consumed by the next two calls in that order.
    platform_.answers = {Platform::idCancel, Platform::idNo};
    EXPECT_EQ(offerInstall(platform_, folders(), self(), "1.60", env()), OfferOutcome::End);
    EXPECT_EQ(offerInstall(platform_, folders(), self(), "1.60", env()), OfferOutcome::GoOn);
    EXPECT_FALSE(fs::exists(places().program));

    // install reports success with a falsy result. Installing 1.62 directly, with an empty icon,
    // sets up a newer installed version for the checks below.
    ASSERT_FALSE(install(self(), places(), "1.62", ""));
    platform_.boxes.clear();
    EXPECT_EQ(offerInstall(platform_, folders(), self(), "1.61", env()), OfferOutcome::GoOn);
    EXPECT_TRUE(platform_.boxes.empty()) << "1.61 never replaces the installed 1.62";
    platform_.answers = {Platform::idNo};
    // A download newer than the installed 1.62 gets the "already installed" box instead. Answering
    // No leaves the record at 1.62.
    EXPECT_EQ(offerInstall(platform_, folders(), self(), "1.63", env()), OfferOutcome::GoOn);
    ASSERT_EQ(platform_.boxes.size(), 1u);
    EXPECT_EQ(platform_.boxes[0].rfind("Журнал уже установлен на этом компьютере.", 0), 0u);
    EXPECT_EQ(test::get(places().record), "{\n  \"version\": \"1.62\"\n}\n");

    auto off = env();
    // UROKODEL_NO_INSTALL_OFFER=1 suppresses the offer completely, even for a newer download.
    off.vars["UROKODEL_NO_INSTALL_OFFER"] = "1";
    platform_.boxes.clear();
    EXPECT_EQ(offerInstall(platform_, folders(), self(), "1.63", off), OfferOutcome::GoOn);
    EXPECT_TRUE(platform_.boxes.empty());
}

TEST_F(InstallTest, EntriesAreValidAndNameAnyPathExactly) {
    // Each name holds a character that is special in a desktop entry's Exec field or in the shell:
    // a single quote, double quotes, $ and %, a backslash, a tab.
    for (const std::string name : {"Учитель О'Нил", "with \"quotes\"", "cost $5 and 100%", "back\\slash", "tab\there"}) {
        const fs::path program = dir_ / name / "urokodel";
        const auto text = menuEntryText(program);
        ASSERT_TRUE(text.ok()) << name;
        const fs::path file = dir_ / "check" / "urokodel.desktop";
        test::put(file, text.value());
        // The external desktop-file-validate tool must accept the entry; the file path is
        // single-quoted for the shell.
        EXPECT_EQ(std::system(("desktop-file-validate '" + file.string() + "'").c_str()), 0) << text.value();
        std::vector<std::string> execs;
        std::istringstream in(text.value());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Exec=", 0) == 0) execs.push_back(line.substr(5));
        // Exactly two Exec lines are expected. Parsed back, the first gives only the program path
        // and the second adds --uninstall, each equal to the path as written.
        ASSERT_EQ(execs.size(), 2u);
        EXPECT_EQ(execArguments(execs[0]), std::vector<std::string>{program.string()}) << name;
        EXPECT_EQ(execArguments(execs[1]), (std::vector<std::string>{program.string(), "--uninstall"})) << name;
    }
    // A newline in the path cannot be carried in an Exec line, so menuEntryText returns an error
    // instead of text.
    EXPECT_FALSE(menuEntryText(dir_ / "line\nfeed" / "urokodel").ok());
}

TEST_F(InstallTest, UninstallRemovesOnlyItsOwnFilesAndKeepsTheJournal) {
    ASSERT_FALSE(install(self(), places(), "1.60", "<svg/>"));
    const auto p = places();
    test::put(folders().data / "journal.json", "{}");
    test::put(dir_ / "elsewhere.txt", "чужой");
    fs::remove(p.icon);
    // The icon is replaced by a link to a file outside the install. Uninstall must remove the link
    // itself without touching its target.
    fs::create_symlink(dir_ / "elsewhere.txt", p.icon);  // planted: a link where the icon was

    platform_.answers = {Platform::idNo};
    // Answering No returns 0 and leaves every file in place.
    EXPECT_EQ(uninstallMode(platform_, folders(), env()), 0);
    EXPECT_TRUE(fs::exists(p.program)) << "No keeps everything";

    // While another copy holds the lock, uninstall returns 1, asks the user to close the journal
    // and removes nothing.
    platform_.anotherCopyRuns = true;
    platform_.answers = {Platform::idYes};
    EXPECT_EQ(uninstallMode(platform_, folders(), env()), 1);
    EXPECT_EQ(platform_.boxes.back(), "Урокодел сейчас открыт. Закройте журнал (и значок у часов) и удалите программу снова.");
    EXPECT_TRUE(fs::exists(p.program));

    platform_.anotherCopyRuns = false;
    platform_.answers = {Platform::idYes};
    EXPECT_EQ(uninstallMode(platform_, folders(), env()), 0);
    EXPECT_EQ(platform_.boxes.back(), "Программа удалена. Ваши данные остались в «Документы › Урокодел».");
    // symlink_status makes a leftover link count as existing. The program's folder must go too
    // once it is empty.
    for (const auto& gone : {p.program, p.record, p.menuEntry, p.desktopEntry, p.program.parent_path()})
        EXPECT_FALSE(fs::exists(fs::symlink_status(gone))) << gone;
    EXPECT_FALSE(fs::exists(fs::symlink_status(p.icon))) << "the link itself goes";
    EXPECT_EQ(test::get(dir_ / "elsewhere.txt"), "чужой") << "what it pointed to stays";
    EXPECT_EQ(test::get(folders().data / "journal.json"), "{}");

    // Something of the user's in the program's folder keeps the folder.
    ASSERT_FALSE(install(self(), places(), "1.60", ""));
    // A file the install did not write stays, and so does the folder holding it, while the program
    // itself is removed.
    test::put(p.program.parent_path() / "заметка.txt", "моё");
    uninstall(places());
    EXPECT_FALSE(fs::exists(p.program));
    EXPECT_EQ(test::get(p.program.parent_path() / "заметка.txt"), "моё");
}

}  // namespace
}  // namespace uk
