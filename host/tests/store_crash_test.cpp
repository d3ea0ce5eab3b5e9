// A saving process killed at random moments must leave journal.json complete: the old text or
// the new one, never a mix. The leftovers of a killed save go at the next successful save.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "common/hash.hpp"
#include "common/testing/temp_folder.hpp"
#include "host/core/store/store.hpp"

namespace uk {
namespace {

constexpr int kills = 300;

// Journals from a few dozen bytes to about a megabyte, all different, each valid JSON.
std::vector<std::string> journals() {
    std::vector<std::string> texts;
    for (const std::size_t students : {0, 10, 300, 3000, 8000}) {
        std::string text = R"({"version":)" + std::to_string(texts.size()) + R"(,"students":[)";
        for (std::size_t i = 0; i < students; ++i) {
            if (i) text += ',';
            text += R"({"id":"s)" + std::to_string(i) + R"(","name":"Ученик №)" + std::to_string(i) +
                    R"(","note":"половинка \ud83d и кавычки \"","balance":-1.25})";
        }
        text += "]}";
        texts.push_back(std::move(text));
    }
    return texts;
}

// The child: saves the texts in turn, from `first` on, until it is killed. After its first save
// it says so on `ready` and waits for a byte on `go`, so the parent can look at the folders while
// nothing writes.
[[noreturn]] void saveUntilKilled(const fs::path& data, const fs::path& docs, const std::vector<std::string>& texts,
                                  std::size_t first, int ready, int go) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto store = Store::Open(data, docs);
    if (!store) ::_exit(2);
    for (std::size_t i = first;; ++i) {
        if (store.value()->Save(texts[i % texts.size()])) ::_exit(3);
        if (i == first) {
            char byte = 0;
            if (::write(ready, "s", 1) != 1 || ::read(go, &byte, 1) != 1) ::_exit(4);
        }
    }
}

std::vector<std::string> tempsIn(const fs::path& folder) {
    std::vector<std::string> temps;
    for (const auto& name : test::namesIn(folder)) {
        if (name.starts_with(".") && name.ends_with(".tmp")) temps.push_back(name);
    }
    return temps;
}

TEST(StoreCrash, AKilledSaveLeavesACompleteJournalAndTheNextSaveClearsItsLeftovers) {
    test::TempFolder dir;
    const fs::path data = dir / "data" / "journal.json";
    const fs::path docs = dir / "docs";
    const auto texts = journals();
    std::set<std::string> handed;
    for (const auto& text : texts) handed.insert(hashOf(text));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int killedMidWrite = 0;

    const auto expectNoLeftovers = [&](int round) {
        EXPECT_EQ(tempsIn(data.parent_path()), std::vector<std::string>{}) << "round " << round;
        EXPECT_EQ(tempsIn(docs / "Автокопии"), std::vector<std::string>{}) << "round " << round;
        for (const auto& name : test::namesIn(docs / "Автокопии")) {
            EXPECT_TRUE(handed.count(hashOf(test::get(docs / "Автокопии" / name)))) << name;
        }
    };

    for (int round = 0; round < kills; ++round) {
        int ready[2], go[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
        // The first save is small, so the child reports quickly; the big ones follow.
        const std::size_t first = std::uniform_int_distribution<std::size_t>(0, 1)(random);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) saveUntilKilled(data, docs, texts, first, ready[1], go[0]);
        ::close(ready[1]);
        ::close(go[0]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        if (started) {
            // The child's first save was the next successful save after the last kill.
            expectNoLeftovers(round);
            EXPECT_EQ(::write(go[1], "g", 1), 1);
            // The random moment itself: somewhere within the next few saves.
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution(0, 15000)(random)));
        }
        ::kill(child, SIGKILL);
        ::close(ready[0]);
        ::close(go[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the saving process ended with " << status << " before its first save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        const auto journal = readFile(data);
        ASSERT_TRUE(journal) << journal.error().text;
        ASSERT_TRUE(handed.count(hashOf(journal.value())))
            << "round " << round << ": journal.json is not one of the saved texts (" << journal.value().size()
            << " bytes)";
        if (!tempsIn(data.parent_path()).empty()) ++killedMidWrite;
    }
    auto last = Store::Open(data, docs);
    ASSERT_TRUE(last);
    ASSERT_EQ(last.value()->Save(texts[0]), std::nullopt);
    expectNoLeftovers(kills);

    // Otherwise every kill fell between two saves and the check above proved nothing.
    EXPECT_GT(killedMidWrite, 0);
    RecordProperty("killed_mid_write", killedMidWrite);
}

}  // namespace
}  // namespace uk
