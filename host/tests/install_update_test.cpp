// The new version installing itself: it waits for the old program, writes itself over the target
// byte for byte and starts it once, in its own folder; it writes over nothing but the program.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/testing/temp_folder.hpp"
#include "host/core/update/install_update.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using After = CommandLine::AfterUpdate;

// A stand-in for the new program: started, it writes its arguments and folder down.
const std::string kNewProgram = "#!/bin/sh\necho \"$@|$(pwd)\" >> \"" ;

// The downloaded new version is a script that appends "arguments|working folder" to the "started"
// file; the target starts as the text "old program", so a replacement is visible byte for byte.
class InstallUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // kNewProgram stops inside an open quote; the started path and the closing quote complete
        // the append target here.
        const auto script = kNewProgram + (dir_ / "started").string() + "\"\n";
        test::put(self(), script);
        fs::permissions(self(), fs::perms(0755));
        test::put(target(), "old program");
    }
    // Downloads are named after their version, not as the program.
    fs::path self() const { return dir_ / "download" / "Урокодел 1.61"; }
    fs::path target() const { return dir_ / "opt" / "urokodel"; }

    // The lock check counts each look and reports the old program gone only after busyTries looks.
    // The pause adds up its durations instead of sleeping, so waits are measured without costing
    // time, and errors are collected for checking.
    ApplyServices services(int busyTries = 0) {
        return ApplyServices{self(), dir_ / "data" / "program" / "urokodel",
                             [this, busyTries] { return ++lockLooks_ > busyTries; },
                             [this](const std::string& text) { errors_.push_back(text); },
                             [this](std::chrono::milliseconds ms) { paused_ += ms; }};
    }

    // The updated program is started without waiting for it, so this polls up to 20 s for a
    // complete line; it returns empty on timeout.
    std::string startedLine() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto text = test::get(dir_ / "started");
            if (!text.empty() && text.back() == '\n') return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "";
    }

    test::TempFolder dir_;
    int lockLooks_ = 0;
    std::vector<std::string> errors_;
    std::chrono::milliseconds paused_{0};
};

TEST_F(InstallUpdateTest, WaitsForTheOldProgramThenReplacesAndRestartsItHidden) {
    // busyTries 4 means four looks at a held lock and a free one on the fifth: 4 × 500 ms = 2000
    // ms paused.
    EXPECT_EQ(applyUpdate(target(), After::Tray, services(4)), 0);
    EXPECT_EQ(paused_, std::chrono::milliseconds(2000)) << "four looks at a held lock, 500 ms apart";
    EXPECT_EQ(test::get(target()), test::get(self()));
    EXPECT_EQ(test::modeOf(target()), 0755u);
    // After::Tray starts the program with --minimized, working in the target's own folder.
    EXPECT_EQ(startedLine(), "--minimized|" + target().parent_path().string() + "\n");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(InstallUpdateTest, AfterThirtySecondsItGoesOnAndQuitStartsNothing) {
    EXPECT_EQ(applyUpdate(target(), After::Quit, services(1000)), 0);
    // The lock never frees here: 60 looks at 500 ms is the 30 s limit, after which the update goes
    // on anyway.
    EXPECT_EQ(lockLooks_, 60);
    EXPECT_EQ(test::get(target()), test::get(self()));
    EXPECT_FALSE(fs::exists(dir_ / "started"));
}

TEST_F(InstallUpdateTest, WritesOnlyOverTheProgram) {
    test::put(dir_ / "opt" / "notes.txt", "чужой файл");
    fs::create_directories(dir_ / "link");
    fs::create_symlink(dir_ / "opt" / "notes.txt", dir_ / "link" / "urokodel");
    fs::create_directories(dir_ / "folder" / "urokodel");
    // A file with another name, a link named urokodel, a folder and a missing path are each
    // refused with the same message, and notes.txt keeps its text.
    for (const auto& path : {dir_ / "opt" / "notes.txt", dir_ / "link" / "urokodel", dir_ / "folder" / "urokodel",
                             dir_ / "missing" / "urokodel"}) {
        errors_.clear();
        EXPECT_EQ(applyUpdate(path, After::None, services()), 1) << path;
        ASSERT_EQ(errors_.size(), 1u) << path;
        EXPECT_EQ(errors_[0], "Не удалось обновить программу: это не программа Урокодел: " + path.string() +
                                  "\n\nСкачайте новую версию с сайта и запустите её.");
    }
    EXPECT_EQ(test::get(dir_ / "opt" / "notes.txt"), "чужой файл");
    EXPECT_EQ(lockLooks_, 0) << "refused before waiting for anything";
}

TEST_F(InstallUpdateTest, AFailedCopyLeavesTheOldProgramAndSaysWhatToDo) {
    // With the new program gone the copy must fail, so the old program stays as it was.
    fs::remove(self());
    EXPECT_EQ(applyUpdate(target(), After::None, services()), 1);
    EXPECT_EQ(test::get(target()), "old program");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("Не удалось обновить программу: ", 0), 0u) << errors_[0];
    // Ten tries with 500 ms between them means nine pauses: 9 × 500 = 4500 ms.
    EXPECT_EQ(paused_, std::chrono::milliseconds(4500)) << "ten tries, 500 ms apart";
}

}  // namespace
}  // namespace uk
