// The store on a full and on a read-only disk, met for real on a small disk of the test's own.
#include <gtest/gtest.h>

#include "common/testing/small_disk.hpp"
#include "common/testing/temp_folder.hpp"
#include "host/core/store/store.hpp"

namespace uk {
namespace {

using test::get;
using test::namesIn;
using test::put;
using test::SmallDisk;
using test::TempFolder;

const std::string damaged = R"({"students":[{"name":"Маша")";  // cut off: all that is left of a journal
const std::string fresh = R"({"students":[]})";

struct StoreOnSmallDiskTest : ::testing::Test {
    TempFolder dir;
    fs::path data = dir / "data" / "journal.json";
    fs::path autoDir = dir / "docs" / "Автокопии";
    SmallDisk copies{autoDir, 64 * 1024};  // the autocopies folder is the small disk

    std::unique_ptr<Store> open() {
        auto opened = Store::Open(data, dir / "docs");
        if (!opened) ADD_FAILURE() << opened.error().text;
        auto store = std::move(opened).value();
        store->SetRetry(RetryPlan{2, [] {}});
        return store;
    }
    std::vector<std::string> copyNames() const {
        auto names = namesIn(autoDir);
        std::erase(names, SmallDisk::filler);
        return names;
    }
};

// The tutor lifts the block on a damaged journal by starting anew: the damaged file must not go
// before its copy is safe.
TEST_F(StoreOnSmallDiskTest, ADamagedJournalIsNotOverwrittenWhileItsCopyCannotBeMade) {
    struct Case {
        const char* name;
        std::function<void()> breakDisk, mendDisk;
        const char* reason;
    } cases[] = {
        {"full", [&] { copies.fill(); }, [&] { copies.free(); }, "на диске нет места"},
        {"read-only", [&] { copies.readOnly(true); }, [&] { copies.readOnly(false); }, "диск доступен только для чтения"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : copyNames()) fs::remove(autoDir / name);
        put(data, damaged);
        auto store = open();
        c.breakDisk();

        const Status refused = store->Save(fresh);
        ASSERT_TRUE(refused);
        const std::string expected =
            "Не удалось сохранить копию повреждённого журнала — освободите место в " + autoDir.string() + " (";
        EXPECT_EQ(refused->text.rfind(expected, 0), 0u) << refused->text;
        EXPECT_NE(refused->text.find(c.reason), std::string::npos) << refused->text;
        EXPECT_EQ(get(data), damaged);
        EXPECT_EQ(namesIn(data.parent_path()), std::vector<std::string>{"journal.json"});
        EXPECT_TRUE(copyNames().empty());

        // Space freed: the next save keeps the damaged file first, then writes.
        c.mendDisk();
        ASSERT_EQ(store->Save(fresh), std::nullopt);
        EXPECT_EQ(get(data), fresh);
        std::vector<std::string> kept;
        for (const auto& name : copyNames())
            if (get(autoDir / name) == damaged) kept.push_back(name);
        ASSERT_EQ(kept.size(), 1u) << testing::PrintToString(copyNames());
        EXPECT_EQ(parseCopyName(kept[0])->kind, CopyKind::Conflict);
    }
}

// Copies of good journals stay best effort: a full copies folder must not stop the saving.
TEST_F(StoreOnSmallDiskTest, AGoodJournalIsSavedEvenWhenNoCopyCanBeMade) {
    put(data, R"({"students":[{"name":"Петя"}]})");
    auto store = open();
    ASSERT_TRUE(store->Load());
    put(data, R"({"students":[{"name":"Петя с другого компьютера"}]})");  // another program changed it
    copies.fill();

    EXPECT_EQ(store->Save(fresh), std::nullopt);
    EXPECT_EQ(get(data), fresh);
    EXPECT_TRUE(copyNames().empty());
}

}  // namespace
}  // namespace uk
