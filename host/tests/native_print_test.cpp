/*
 * Tests the two print functions that bindPrintNatives adds to the bridge. "nativePrintAs" takes a
 * name from the page and queues a PDF of that name in the "Печать" subfolder of the documents
 * folder; the queued job's done callback is tied to the page. "nativeOpenPrints" creates that
 * folder and opens it through the launcher. The fixture opens a real Store in a temporary folder
 * and builds a PrintQueue over it, then binds both functions into a Dispatcher with a fake
 * launcher and a fake page. Each test calls the functions through test::callNow and then inspects
 * the queue, the fakes and the disk.
 */
#include "host/core/bridge/native_print.hpp"

#include <gtest/gtest.h>

#include "host/tests/bridge_calls.hpp"

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempFolder;

// Every method returns `answer`, so setting it to a failure makes the launcher refuse. openFolder
// also records each folder it is asked to open.
struct FakeLauncher : Launcher {
    std::vector<fs::path> folders;
    Status answer;

    Status openUrl(const std::string&) override { return answer; }
    // The comma operator records the folder first, then returns the canned answer.
    Status openFolder(const fs::path& folder) override { return folders.push_back(folder), answer; }
    Status showInFolder(const fs::path&) override { return answer; }
};

// Callbacks bound to the calling document, as the window's would be: each remembers its calls.
struct FakePage : PagePort {
    // Every (callback name, arguments) pair sent to the page, in call order.
    std::vector<std::pair<std::string, json>> told;
    PageCallback callerCallback() override {
        // The lambda captures `this`, so this page must outlive every job's done callback; both
        // are fixture members here.
        return [this](const std::string& callback, json args) { told.emplace_back(callback, std::move(args)); };
    }
};

struct NativePrintTest : ::testing::Test {
    TempFolder tmp;
    // Depends on `tmp`, which is declared first; members are initialised in declaration order.
    fs::path docs = tmp / "docs";
    std::unique_ptr<Store> store;
    Logger log{tmp / "logs"};
    FakeLauncher launcher;
    FakePage page;
    // Declared after `store`, so it is destroyed first and never outlives the Store it references.
    std::unique_ptr<PrintQueue> queue;
    Dispatcher bridge{&log};

    void SetUp() override {
        auto opened = Store::Open(tmp / "data" / "journal.json", docs);
        ASSERT_TRUE(opened.ok()) << opened.error().text;
        store = std::move(opened).value();
        queue = std::make_unique<PrintQueue>(*store);
        // A false result is taken to mean the binding raised no error.
        ASSERT_FALSE(bindPrintNatives(bridge, PrintServices{*queue, *store, launcher, &page}));
    }

    // A missing reply fails the expectation with the function's name, then returns a default Reply
    // so the test can continue. The default arguments are an empty array.
    Reply call(const std::string& name, json params = json::array()) {
        auto reply = test::callNow(bridge, name, params);
        EXPECT_TRUE(reply.has_value()) << name;
        return reply.value_or(Reply{});
    }
};

TEST_F(NativePrintTest, TheNamedPrintGoesToThePrintsFolderAndTellsThePage) {
    // Exactly these two functions are bound, in this order.
    EXPECT_EQ(bridge.names(), (std::vector<std::string>{"nativePrintAs", "nativeOpenPrints"}));
    // ".pdf" is appended to the page's name, and the reply carries the full path as a string.
    Reply named = call("nativePrintAs", {"Квитанция 12 — Пётр Смирнов — 16.12.2026"});
    ASSERT_TRUE(named.ok) << named.value;
    const fs::path file = docs / "Печать" / "Квитанция 12 — Пётр Смирнов — 16.12.2026.pdf";
    EXPECT_EQ(named.value, file.string());
    EXPECT_TRUE(fs::is_directory(docs / "Печать"));

    // The job queued by the named print comes out first.
    auto job = queue->take();
    ASSERT_TRUE(job) << job.error().text;
    EXPECT_EQ(job.value().file, file);
    ASSERT_TRUE(job.value().done);
    // Calling done forwards the callback name and arguments to the page's callback.
    job.value().done("__printDone", json::array({file.string(), ""}));
    ASSERT_EQ(page.told.size(), 1u);
    EXPECT_EQ(page.told[0].first, "__printDone");

    // taken once: a print the page did not name is kept by the time, and tells nobody
    auto unnamed = queue->take();
    // The queue is now empty, yet take still yields a job. Only the prefix is checked, since the
    // rest of the name depends on the current time.
    ASSERT_TRUE(unnamed) << unnamed.error().text;
    EXPECT_EQ(unnamed.value().file.parent_path(), docs / "Печать");
    EXPECT_TRUE(unnamed.value().file.filename().string().starts_with("Печать 20")) << unnamed.value().file;
    EXPECT_EQ(unnamed.value().file.extension(), ".pdf");
    // No page named it, so there is no callback.
    EXPECT_FALSE(unnamed.value().done);
}

TEST_F(NativePrintTest, ANameFromThePageStaysInsideThePrintsFolder) {
    // The parent steps are dropped; only the last name component is kept inside the prints folder.
    Reply named = call("nativePrintAs", {"../../../.bashrc"});
    ASSERT_TRUE(named.ok) << named.value;
    EXPECT_EQ(named.value, (docs / "Печать" / ".bashrc.pdf").string());
    // A call without its name argument is refused.
    EXPECT_FALSE(call("nativePrintAs", {}).ok);
}

TEST_F(NativePrintTest, OpenPrintsShowsTheFolderEvenBeforeTheFirstPrint) {
    Reply opened = call("nativeOpenPrints");
    EXPECT_TRUE(opened.ok) << opened.value;
    EXPECT_EQ(launcher.folders, std::vector<fs::path>{docs / "Печать"});
    EXPECT_TRUE(fs::is_directory(docs / "Печать"));
    // The launcher's failure text is passed through as the reply value, unchanged.
    launcher.answer = fail("файловый менеджер не найден");
    EXPECT_EQ(call("nativeOpenPrints").value, "файловый менеджер не найден");
}

TEST_F(NativePrintTest, AFolderThatCannotBeMadeIsTold) {
    // A regular file at the folder's path makes folder creation fail.
    test::put(docs / "Печать", "a file in the way");
    Reply named = call("nativePrintAs", {"Квитанция 1"});
    EXPECT_FALSE(named.ok);
    // The refusal begins with a fixed prefix; more text follows it.
    EXPECT_TRUE(named.value.get<std::string>().starts_with("не удалось создать папку: ")) << named.value;
}

}  // namespace
}  // namespace uk
