/*
 * Tests Store, which keeps the journal file in a data folder and writes its dated copies into
 * "Автокопии" under a documents folder. The same store also names export and print files and moves
 * the journal and its materials to another folder. The fixture opens each store with a fixed clock
 * read from `now` and a retry plan that counts pauses instead of sleeping, so copy names and
 * retries can be checked exactly. The tests go one by one through Load's fallback to copies,
 * Save's checks, copies and retention, CheckExternal's change detection, name cleaning, and MoveTo
 * and Relocate.
 */
#include "host/core/store/store.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

using test::get;
using test::modeOf;
using test::namesIn;
using test::put;
using test::TempFolder;

using TimePoint = std::chrono::system_clock::time_point;

// The prefix of the message given when a file cannot be written or renamed into place; the path
// and the system's reason follow it.
const std::string busy = "файл занят другой программой (антивирус или облачный диск?): ";
// The exact error Load gives when the journal file is there but it and every copy are unusable.
const std::string damagedJournal = "файл журнала повреждён, восстановите его из копии";

// Builds a local time through mktime, with tm_isdst = -1 so that mktime settles daylight saving
// itself. Copy names use local time, so at(2025, 3, 5, 18, 7, 42) is the moment that a conflict
// copy names "журнал-конфликт-2025-03-05-18-07-42.json".
TimePoint at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
    t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// A minimal valid journal in which only the label varies. One-letter Cyrillic labels give files of
// the same size, and the size-and-time test relies on that.
std::string journal(std::string_view label) {
    return R"({"teacher":{"name":")" + std::string(label) + R"("}})";
}

// Counts the names that parseCopyName recognizes as the given kind; names it rejects, such as
// "заметки.txt", count for no kind.
std::size_t countOf(const std::vector<std::string>& names, CopyKind kind) {
    return std::count_if(names.begin(), names.end(), [&](const std::string& n) {
        const auto stamp = parseCopyName(n);
        return stamp && stamp->kind == kind;
    });
}

class StoreTest : public ::testing::Test {
protected:
    std::unique_ptr<Store> open() {
        auto opened = Store::Open(data, docs);
        if (!opened) ADD_FAILURE() << opened.error().text;
        auto store = std::move(opened).value();
        // Every stamp the store writes comes from `now`, so a test can move the day by assigning
        // to it between saves.
        store->SetClock([this] { return now; });
        // Each pause the store takes between attempts adds one to `pauses`; an operation that
        // keeps failing ends up at 20.
        store->SetRetry(RetryPlan{20, [this] { ++pauses; }});
        return store;
    }
    fs::path copy(std::string_view name) const { return autoDir / fs::path(name); }
    std::vector<std::string> copies() const { return namesIn(autoDir); }

    TempFolder dir;
    fs::path data = dir / "data" / "journal.json";
    fs::path docs = dir / "docs";
    fs::path autoDir = docs / "Автокопии";
    TimePoint now = at(2025, 3, 5, 18, 7, 42);
    int pauses = 0;
    // Declared last so that open() runs after data, docs, now and pauses have been set up, because
    // the lambdas and paths it uses refer to them.
    std::unique_ptr<Store> store = open();
};

TEST_F(StoreTest, OpenCreatesTheDataFolderTheDocumentsFolderAndTheAutocopiesFolder) {
    EXPECT_TRUE(fs::is_directory(data.parent_path()));
    EXPECT_TRUE(fs::is_directory(docs));
    EXPECT_EQ(store->AutoDir(), autoDir);
    EXPECT_EQ(store->DataFile(), data);
    EXPECT_EQ(store->DocsDir(), docs);
    EXPECT_EQ(store->MatRoot(), docs);

    // Under umask 077 the folder that was already 0700 keeps its mode, yet the autocopies folder
    // comes out 0755, so that folder's mode does not follow the umask.
    test::Umask strict(077);
    fs::create_directory(dir / "private");
    fs::permissions(dir / "private", fs::perms(0700));
    ASSERT_TRUE(Store::Open(dir / "private" / "journal.json", dir / "private"));
    EXPECT_EQ(modeOf(dir / "private"), 0700u);  // made private by folder discovery, left so
    EXPECT_EQ(modeOf(dir / "private" / "Автокопии"), 0755u);

    // A plain file where the documents folder should be makes Open fail with the folder-creation
    // error.
    put(dir / "in-the-way", "x");
    auto failed = Store::Open(data, dir / "in-the-way");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().text.starts_with("не удалось создать папку: ")) << failed.error().text;
}

// A valid journal file wins. Otherwise the newest valid copy wins, dated by its name: a daily copy
// counts as the start of its day, a pre-sync copy as its minute, and a conflict copy as its
// second, and a conflict copy wins a tie. A missing file with no valid copy loads as "". A damaged
// file with no valid copy is an error.
TEST_F(StoreTest, LoadFallsBackToTheNewestGoodCopyByTheTimeInItsName) {
    const std::string missing = "<missing>";
    struct Case {
        const char* what;
        std::string file;  // journal.json's content
        std::vector<std::pair<std::string, std::string>> copies;
        std::string expected;  // text, or the error
        bool fails = false;
    };
    const std::string good4 = journal("4 марта"), good5 = journal("5 марта"), other = journal("другой");
    const Case cases[] = {
        {"first start", missing, {}, ""},
        {"only broken copies, no file", missing, {{"журнал-2025-03-05.json", "{"}}, ""},
        {"two daily copies", missing, {{"журнал-2025-03-04.json", good4}, {"журнал-2025-03-05.json", good5}}, good5},
        {"a January conflict copy loses to a March daily copy",
         missing,
         {{"журнал-2025-03-04.json", good4},
          {"журнал-2025-03-05.json", good5},
          {"журнал-конфликт-2025-01-01-10-00-00.json", other}},
         good5},
        {"a conflict copy later that day wins over the daily copy",
         missing,
         {{"журнал-2025-03-05.json", good5}, {"журнал-конфликт-2025-03-05-18-07-42.json", other}},
         other},
        {"a daily copy of the next day wins over a late conflict copy",
         missing,
         {{"журнал-2025-03-06.json", good5}, {"журнал-конфликт-2025-03-05-23-59-59.json", other}},
         good5},
        {"a new year's conflict copy wins over new year's eve",
         missing,
         {{"журнал-2024-12-31.json", good4}, {"журнал-конфликт-2025-01-01-00-00-00.json", other}},
         other},
        {"a later pre-sync copy wins over a conflict copy",
         missing,
         {{"журнал-до-синхронизации-2025-03-05-18-08.json", good5},
          {"журнал-конфликт-2025-03-05-18-07-59.json", other}},
         good5},
        {"on the same moment a conflict copy wins",
         missing,
         {{"журнал-до-синхронизации-2025-03-05-18-07.json", good5},
          {"журнал-конфликт-2025-03-05-18-07-00.json", other}},
         other},
        {"a damaged newest copy is skipped",
         "{",
         {{"журнал-2025-03-04.json", good4}, {"журнал-2025-03-05.json", "{\"a\":"}},
         good4},
        {"a journal with a byte-order mark counts as damaged",
         "\xEF\xBB\xBF" + good4,
         {{"журнал-2025-03-05.json", good5}},
         good5},
        {"a copy of no known kind comes after the dated ones",
         missing,
         {{"журнал-старый.json", other}, {"журнал-2025-03-04.json", good4}},
         good4},
        {"a copy of no known kind is still used", missing, {{"журнал-старый.json", other}}, other},
        {"a folder with a copy's name is skipped",
         missing,
         {{"журнал-2025-03-06.json/x", "{}"}, {"журнал-2025-03-05.json", good5}},
         good5},
        {"damaged, no copies", "{", {}, damagedJournal, true},
        {"damaged, only damaged copies", "", {{"журнал-2025-03-05.json", ""}}, damagedJournal, true},
    };
    // Every case starts from an empty autocopies folder and either no journal or the case's own
    // journal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(autoDir);
        fs::create_directories(autoDir);
        fs::remove(data);
        if (c.file != missing) put(data, c.file);
        for (const auto& [name, text] : c.copies) put(copy(name), text);

        // A new store per case, so that nothing remembered from the previous case affects its
        // Load.
        auto loaded = open()->Load();
        ASSERT_EQ(loaded.ok(), !c.fails);
        // Compares the loaded text on success and the error text on failure against the same
        // expectation.
        EXPECT_EQ(loaded ? loaded.value() : loaded.error().text, c.expected);
    }
}

// A valid journal is used even though a copy dated far later exists beside it.
TEST_F(StoreTest, LoadReadsAValidJournalAndReportsAnUnreadableOne) {
    put(data, journal("А"));
    put(copy("журнал-2099-01-01.json"), journal("копия"));
    auto loaded = store->Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded.value(), journal("А"));

    fs::remove(data);
    // A folder at the journal's path is a read error with the path in its text, not a cue to fall
    // back to copies.
    fs::create_directories(data / "inside");
    loaded = store->Load();
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().text.starts_with("не удалось прочитать журнал: " + data.string() + ": "))
        << loaded.error().text;
}

// Save checks the text first. Empty text, a byte-order mark, trailing content, a trailing comma
// and a bare word are all refused before any file is touched.
TEST_F(StoreTest, SaveRefusesTextThatIsNotJsonAndTouchesNothing) {
    put(data, journal("старый"));
    for (const std::string text : {"{", "", "\xEF\xBB\xBF{}", "{} {}", "[1,]", "undefined"}) {
        const Status status = store->Save(text);
        ASSERT_TRUE(status) << text;
        EXPECT_EQ(status->text, "данные повреждены, сохранение отменено");
    }
    EXPECT_EQ(get(data), journal("старый"));
    // Neither a temporary file nor a copy is left behind after a refusal.
    EXPECT_EQ(namesIn(data.parent_path()), std::vector<std::string>{"journal.json"});  // nothing left beside it
    EXPECT_TRUE(copies().empty());
}

// Both the journal and the daily copy come out 0644 under umask 077, and the copy is named by the
// fake clock's date.
TEST_F(StoreTest, SaveWritesTheJournalAndTheDaysFirstCopy) {
    test::Umask strict(077);
    ASSERT_EQ(store->Save(journal("А")), std::nullopt);
    EXPECT_EQ(get(data), journal("А"));
    EXPECT_EQ(modeOf(data), 0644u);
    EXPECT_EQ(copies(), std::vector<std::string>{"журнал-2025-03-05.json"});
    EXPECT_EQ(modeOf(copy("журнал-2025-03-05.json")), 0644u);
    EXPECT_EQ(namesIn(data.parent_path()), std::vector<std::string>{"journal.json"});
}

// Within one run, only the first save of each day fills that day's copy. A later save that day
// leaves the copy alone, while a new day starts a new copy.
TEST_F(StoreTest, TheDailyCopyHoldsTheFirstSaveOfEachDayInARun) {
    ASSERT_EQ(store->Save(journal("утро")), std::nullopt);
    ASSERT_EQ(store->Save(journal("вечер")), std::nullopt);
    EXPECT_EQ(copies(), std::vector<std::string>{"журнал-2025-03-05.json"});
    EXPECT_EQ(get(copy("журнал-2025-03-05.json")), journal("утро"));

    now = at(2025, 3, 6, 0, 0, 1);
    ASSERT_EQ(store->Save(journal("после полуночи")), std::nullopt);
    EXPECT_EQ(get(copy("журнал-2025-03-06.json")), journal("после полуночи"));
    EXPECT_EQ(get(copy("журнал-2025-03-05.json")), journal("утро"));

    // A new store is a new run: its first save replaces the same day's copy once, and later saves
    // in that run leave it.
    auto restarted = open();  // a new run on the same day replaces that day's copy once
    ASSERT_EQ(restarted->Save(journal("после перезапуска")), std::nullopt);
    ASSERT_EQ(restarted->Save(journal("ещё")), std::nullopt);
    EXPECT_EQ(get(copy("журнал-2025-03-06.json")), journal("после перезапуска"));
}

// A folder that sits where the daily copy goes makes the copy fail after 20 pauses, yet the save
// still succeeds. Because that day's copy was never made, the next save tries it again.
TEST_F(StoreTest, AFailedDailyCopyIsTriedAgainAtTheNextSave) {
    put(copy("журнал-2025-03-05.json") / "blocker", "x");
    EXPECT_EQ(store->Save(journal("А")), std::nullopt);
    EXPECT_EQ(pauses, 20);
    fs::remove_all(copy("журнал-2025-03-05.json"));
    ASSERT_EQ(store->Save(journal("Б")), std::nullopt);
    EXPECT_EQ(get(copy("журнал-2025-03-05.json")), journal("Б"));
    EXPECT_EQ(copies(), std::vector<std::string>{"журнал-2025-03-05.json"});
}

// Formats a time point the way the store names daily copies, through copyName on the local date,
// so the test's names match the store's.
std::string dailyName(TimePoint day) {
    const std::time_t t = std::chrono::system_clock::to_time_t(day);
    std::tm local{};
    localtime_r(&t, &local);
    return copyName(CopyKind::Daily, local);
}

// Retention counts each kind apart and keeps the newest 60 of each. It leaves alone files of no
// known kind and never deletes the copy it has just written, even when that copy is the oldest by
// date.
TEST_F(StoreTest, RetentionKeepsTheNewestSixtyOfEachKindAndNeverTheCopyJustWritten) {
    struct Case {
        const char* what;
        TimePoint firstOld;  // 60 older daily copies from this day on
        int conflicts;       // conflict copies newer than every daily copy
        std::string oldestKept;
        std::string deleted;
    };
    const Case cases[] = {
        {"sixty old daily copies: the oldest goes", at(2025, 1, 1), 0, "журнал-2025-01-02.json",
         "журнал-2025-01-01.json"},
        {"a clock set back: the copy just written stays", at(2030, 1, 1), 0, "журнал-2030-01-02.json",
         "журнал-2030-01-01.json"},
        {"many conflict copies do not push out daily copies", at(2025, 1, 1), 90, "журнал-2025-01-02.json",
         "журнал-2025-01-01.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(autoDir);
        fs::create_directories(autoDir);
        // Sixty daily copies a day apart; with today's new one that makes 61, one over the limit.
        for (int i = 0; i < 60; ++i) put(copy(dailyName(c.firstOld + std::chrono::hours(24 * i))), "{}");
        // For i < 60 the names run 17-00-00 to 17-59-00; for i from 60 to 89 they run 17-00-30 to
        // 17-29-30. With 90 of them, the 30 oldest go, 17-00-00 first.
        for (int i = 0; i < c.conflicts; ++i) {
            char name[80];
            std::snprintf(name, sizeof name, "журнал-конфликт-2025-03-05-17-%02d-%02d.json", i % 60, i < 60 ? 0 : 30);
            put(copy(name), "{}");
        }
        put(copy("журнал-старый.json"), "{}");
        put(copy("заметки.txt"), "x");

        // A freshly opened store, so this save is the run's first of the day and writes today's
        // copy.
        ASSERT_EQ(open()->Save(journal("новый")), std::nullopt);
        const auto names = copies();
        EXPECT_EQ(countOf(names, CopyKind::Daily), 60u);
        EXPECT_EQ(get(copy("журнал-2025-03-05.json")), journal("новый"));
        EXPECT_TRUE(fs::exists(copy(c.oldestKept)));
        EXPECT_FALSE(fs::exists(copy(c.deleted)));
        EXPECT_EQ(countOf(names, CopyKind::Conflict), static_cast<std::size_t>(std::min(c.conflicts, 60)));
        if (c.conflicts > 60) EXPECT_FALSE(fs::exists(copy("журнал-конфликт-2025-03-05-17-00-00.json")));
        EXPECT_TRUE(fs::exists(copy("журнал-старый.json")));  // not ours to delete
        EXPECT_TRUE(fs::exists(copy("заметки.txt")));
    }
}

// The store remembers the last text it loaded or saved. If the file differs at the next save, the
// file is first kept as a conflict copy. Broken JSON is kept even with nothing loaded; an empty
// file, identical bytes, or a valid file with nothing known before are not.
TEST_F(StoreTest, AFileChangedByAnotherProgramIsKeptAsAConflictCopyBeforeTheSave) {
    struct Case {
        const char* what;
        bool loadedFirst;
        std::string external;  // what the other program leaves in journal.json
        bool conflictCopy;
    };
    const Case cases[] = {
        {"the cloud client brought another journal", true, journal("с ноутбука"), true},
        // A damaged file is never the store's own writing and may be all that is left: kept too.
        {"it left broken JSON", true, "{\"teacher\":", true},
        {"broken JSON before anything was loaded", false, "{\"teacher\":", true},
        {"it left an empty file", true, "", false},
        {"it rewrote the same bytes", true, journal("загружен"), false},
        {"nothing was loaded or saved before", false, journal("с ноутбука"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(autoDir);
        fs::create_directories(autoDir);
        put(data, journal("загружен"));
        auto s = open();
        if (c.loadedFirst) ASSERT_TRUE(s->Load());
        // Stands for another program rewriting the file between Load and Save.
        put(data, c.external);

        ASSERT_EQ(s->Save(journal("правка")), std::nullopt);
        EXPECT_EQ(get(data), journal("правка"));
        const auto conflict = copy("журнал-конфликт-2025-03-05-18-07-42.json");
        EXPECT_EQ(fs::exists(conflict), c.conflictCopy);
        if (c.conflictCopy) EXPECT_EQ(get(conflict), c.external);
        // After its own save the store sees no outside change.
        EXPECT_EQ(s->CheckExternal(), "");
    }
}

// When Load had to fall back to a copy, the store must not take the missing or half-written file
// as its own. A real journal that turns up later is kept as a conflict copy before the save
// replaces it.
TEST_F(StoreTest, AJournalThatComesBackAfterALoadFromACopyIsNotOverwrittenUnkept) {
    struct Case {
        const char* what;
        std::string atLoad;  // journal.json when the page loads; empty: missing
    };
    for (const Case& c : {Case{"missing at the start", ""}, Case{"half downloaded at the start", "{\"teach"}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all(autoDir);
        fs::create_directories(autoDir);
        fs::remove(data);
        put(copy("журнал-2025-03-01.json"), journal("копия"));
        if (!c.atLoad.empty()) put(data, c.atLoad);
        auto s = open();
        ASSERT_EQ(s->Load().value(), journal("копия"));

        put(data, journal("настоящий"));  // the cloud drive delivers the real journal
        ASSERT_EQ(s->Save(journal("копия и правка")), std::nullopt);
        EXPECT_EQ(get(copy("журнал-конфликт-2025-03-05-18-07-42.json")), journal("настоящий"));
    }
}

// CheckExternal returns the text of a new valid file once and "" after that. A file still being
// written reads as "" until it is valid.
TEST_F(StoreTest, TheChangeCheckReportsEachNewValidFileOnce) {
    EXPECT_EQ(store->CheckExternal(), "");  // no file yet
    put(data, journal("А"));
    ASSERT_TRUE(store->Load());
    EXPECT_EQ(store->CheckExternal(), "");

    put(data, journal("Б"));
    EXPECT_EQ(store->CheckExternal(), journal("Б"));
    EXPECT_EQ(store->CheckExternal(), "");

    put(data, "{\"half");  // the cloud client is still writing
    EXPECT_EQ(store->CheckExternal(), "");
    put(data, journal("В"));
    EXPECT_EQ(store->CheckExternal(), journal("В"));

    // A text that CheckExternal has already reported counts as known, so the next save makes no
    // conflict copy of it.
    ASSERT_EQ(store->Save(journal("Г")), std::nullopt);  // what was reported is not a conflict
    EXPECT_EQ(countOf(copies(), CopyKind::Conflict), 0u);
}

// The result of stat is not checked; a missing file yields a zero time.
timespec modifiedOf(const fs::path& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mtim;
}

void setModified(const fs::path& file, timespec when) {
    // UTIME_OMIT leaves the access time alone; only the modification time is set.
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The store looks at the file's size, times and inode before it reads it: a change that keeps the
// size and comes at once, or with its modification time put back, must still show.
TEST_F(StoreTest, AChangeRightAfterASaveShowsEvenWhenTheSizeAndTimeStayTheSame) {
    struct Case {
        const char* what;
        std::function<void(const std::string& text)> change;
        bool changed;
    };
    // Lies in the journal's own folder, so the rename stays on one filesystem and swaps the file's
    // inode.
    const fs::path beside = data.parent_path() / "other.tmp";
    const Case cases[] = {
        {"rewritten in place at once", [&](const std::string& text) { put(data, text); }, true},
        {"rewritten in place, its modification time put back",
         [&](const std::string& text) {
             const timespec was = modifiedOf(data);
             put(data, text);
             setModified(data, was);
         },
         true},
        {"replaced by a renamed file with the same time",
         [&](const std::string& text) {
             put(beside, text);
             setModified(beside, modifiedOf(data));
             fs::rename(beside, data);
         },
         true},
        {"only touched", [&](const std::string&) { setModified(data, {0, UTIME_NOW}); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(autoDir);
        fs::create_directories(autoDir);
        auto s = open();
        // Journals of one size: only the letter differs.
        ASSERT_EQ(s->Save(journal("А")), std::nullopt);
        // Comes right after the store's own save, with the size unchanged.
        c.change(journal("Б"));
        EXPECT_EQ(s->CheckExternal(), c.changed ? journal("Б") : "");
        EXPECT_EQ(s->CheckExternal(), "");

        ASSERT_EQ(s->Save(journal("В")), std::nullopt);
        // A change made between two saves must turn up as a conflict copy holding "Г".
        c.change(journal("Г"));
        ASSERT_EQ(s->Save(journal("Д")), std::nullopt);
        const auto conflict = copy("журнал-конфликт-2025-03-05-18-07-42.json");
        EXPECT_EQ(fs::exists(conflict), c.changed);
        if (c.changed) EXPECT_EQ(get(conflict), journal("Г"));
        EXPECT_EQ(get(data), journal("Д"));
    }
}

// A folder that stands where the journal goes blocks the rename, so the save gives up after 20
// pauses with the busy text.
TEST_F(StoreTest, ASaveThatCannotRenameGivesUpWithTheBusyTextAndKeepsItsMemory) {
    put(data, journal("А"));
    ASSERT_TRUE(store->Load());
    fs::remove(data);
    put(data / "blocker", "x");  // stands where the journal goes

    const Status status = store->Save(journal("Б"));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text.starts_with("не удалось сохранить: " + busy + data.string() + ": ")) << status->text;
    EXPECT_EQ(pauses, 20);
    EXPECT_EQ(namesIn(data.parent_path()), std::vector<std::string>{"journal.json"});  // no temporary file

    // The file is back as it was: had the failed save been remembered, this would look like a conflict.
    fs::remove_all(data);
    put(data, journal("А"));
    ASSERT_EQ(store->Save(journal("В")), std::nullopt);
    EXPECT_EQ(copies(), std::vector<std::string>{"журнал-2025-03-05.json"});
}

// A successful save removes leftover temporary files of the form ".<name>.<number>.tmp" that
// belong to the journal and its copies; one belonging to another file stays.
TEST_F(StoreTest, ASuccessfulSaveRemovesTemporaryFilesAKilledSaveLeft) {
    const auto folder = data.parent_path();
    put(folder / ".journal.json.4179653.tmp", "{\"teach");
    put(folder / ".config.json.77.tmp", "чужой");
    put(autoDir / ".журнал-2025-03-01.json.5.tmp", "{");
    ASSERT_EQ(store->Save(journal("А")), std::nullopt);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{".config.json.77.tmp", "journal.json"}));
    EXPECT_EQ(copies(), std::vector<std::string>{"журнал-2025-03-05.json"});
}

// Export keeps only the last part of the name, treating "/" and "\" both as separators, and puts
// "_" for forbidden and control characters. It trims outer spaces, the non-ASCII ones in these
// cases included. A name left empty or pointing at a folder becomes "файл.txt".
TEST_F(StoreTest, ExportCleansTheNameAndWritesIntoTheDocumentsFolder) {
    test::Umask strict(077);
    struct Case {
        std::string requested;
        std::string written;
    };
    const Case cases[] = {
        {"отчёт.txt", "отчёт.txt"},
        {"../../отчёт:1.txt", "отчёт_1.txt"},
        {"..\\..\\Windows\\счёт.pdf", "счёт.pdf"},
        {"  ", "файл.txt"},
        {"", "файл.txt"},
        {".", "файл.txt"},
        {"папка/..", "файл.txt"},
        {"папка/", "файл.txt"},
        {"a*b?c\"d<e>f|g.csv", "a_b_c_d_e_f_g.csv"},
        {"tab\there\x1f.txt", "tab_here_.txt"},
        {"  отчёт за март.txt \xC2\xA0\xE3\x80\x80", "отчёт за март.txt"},
        {"\xE3\x80\x80", "файл.txt"},
        {"...", "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        auto path = store->Export(c.requested, "содержимое " + c.requested);
        ASSERT_TRUE(path) << path.error().text;
        EXPECT_EQ(path.value(), docs / c.written);
        EXPECT_EQ(get(docs / c.written), "содержимое " + c.requested);
        // The exported file is 0644 even under umask 077.
        EXPECT_EQ(modeOf(docs / c.written), 0644u);
    }
    // The ".." parts were dropped, so nothing was written above the documents folder.
    EXPECT_FALSE(fs::exists(dir / "отчёт_1.txt"));

    // A folder that holds the target name makes the export fail with the busy text.
    put(docs / "занято.txt" / "x", "x");
    auto failed = store->Export("занято.txt", "y");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().text.starts_with("не удалось сохранить файл: " + busy)) << failed.error().text;
}

// Each "ж" is two bytes in UTF-8, so 130 of them make 260 bytes. The name keeps the first 250
// bytes, that is 125 whole letters, and then ".csv", 254 bytes in all.
TEST_F(StoreTest, ALongExportNameIsCutToFitWithItsExtension) {
    std::string letters;
    for (int i = 0; i < 130; ++i) letters += "ж";
    auto path = store->Export(letters + ".csv", "a;b");
    ASSERT_TRUE(path) << path.error().text;
    const std::string name = path.value().filename().string();
    EXPECT_EQ(name, letters.substr(0, 250) + ".csv");
    EXPECT_EQ(get(path.value()), "a;b");
}

// PrintFile only chooses a path; it writes nothing itself. The title is cleaned like an export
// name, with "Печать.pdf" for a blank title, and the file goes into the prints folder.
TEST_F(StoreTest, PrintFileNamesANewPdfInThePrintsFolder) {
    const fs::path prints = docs / "Печать";
    EXPECT_EQ(store->PrintsDir(), prints);
    struct Case {
        std::string title;
        std::string file;
    };
    const Case cases[] = {
        {"Квитанция 12 — Пётр Смирнов — 16.12.2026", "Квитанция 12 — Пётр Смирнов — 16.12.2026.pdf"},
        {"../../Расписание 15.12/21.12", "21.12.pdf"},
        {"Счёт: \"Ромашка\"", "Счёт_ _Ромашка_.pdf"},
        {"  ", "Печать.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto path = store->PrintFile(c.title);
        ASSERT_TRUE(path) << path.error().text;
        EXPECT_EQ(path.value(), prints / c.file);
    }
    // the printer writes the file later: a name taken by then gets a number
    put(prints / "Квитанция 1.pdf", "%PDF");
    put(prints / "Квитанция 1 (2).pdf", "%PDF");
    auto third = store->PrintFile("Квитанция 1");
    ASSERT_TRUE(third) << third.error().text;
    EXPECT_EQ(third.value(), prints / "Квитанция 1 (3).pdf");
    EXPECT_EQ(get(prints / "Квитанция 1.pdf"), "%PDF");

    fs::remove_all(prints);
    // A file that stands where the prints folder goes makes PrintFile fail with the
    // folder-creation error.
    put(prints, "not a folder");
    auto failed = store->PrintFile("Квитанция 1");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().text.starts_with("не удалось создать папку: ")) << failed.error().text;
}

// Every test starts from a loaded journal and some materials in the documents folder; `cloud` is
// the target folder of a move.
class MoveTest : public StoreTest {
protected:
    void SetUp() override {
        put(data, journal("этот компьютер"));
        put(docs / "Материалы" / "Иванов" / "дз.pdf", "pdf");
        put(docs / "Материалы" / "общие.txt", "текст");
        ASSERT_TRUE(store->Load());
    }
    fs::path cloud = dir / "Облако" / "Урокодел";
    // The pre-sync copy is named to the minute, the conflict copy to the second, both from the
    // fake clock.
    fs::path presync = copy("журнал-до-синхронизации-2025-03-05-18-07.json");
    fs::path conflict = copy("журнал-конфликт-2025-03-05-18-07-42.json");

    // Checks that the store still uses its first paths and that a save there makes no conflict
    // copy.
    void expectUnmoved() {
        EXPECT_EQ(store->DataFile(), data);
        EXPECT_EQ(store->MatRoot(), docs);
        ASSERT_EQ(store->Save(journal("после")), std::nullopt);
        EXPECT_EQ(get(data), journal("после"));
        EXPECT_FALSE(fs::exists(conflict));
    }
};

// Bringing copies our journal and the materials folder into the target and returns the journal
// text. The store then saves there, and the old journal and the old materials stay as they were.
TEST_F(MoveTest, MovingBringsTheJournalAndTheMaterialsToTheFolder) {
    auto moved = store->MoveTo(cloud, false);
    ASSERT_TRUE(moved) << moved.error().text;
    EXPECT_EQ(moved.value(), journal("этот компьютер"));
    EXPECT_EQ(store->DataFile(), cloud / "journal.json");
    EXPECT_EQ(store->MatRoot(), cloud);
    EXPECT_EQ(get(cloud / "journal.json"), journal("этот компьютер"));
    EXPECT_EQ(get(cloud / "Материалы" / "Иванов" / "дз.pdf"), "pdf");
    EXPECT_EQ(get(cloud / "Материалы" / "общие.txt"), "текст");
    EXPECT_EQ(modeOf(cloud / "Материалы" / "Иванов"), 0755u);
    EXPECT_EQ(get(docs / "Материалы" / "общие.txt"), "текст");  // the old materials stay
    EXPECT_FALSE(fs::exists(conflict));
    EXPECT_EQ(store->CheckExternal(), "");

    ASSERT_EQ(store->Save(journal("в облаке")), std::nullopt);
    EXPECT_EQ(get(cloud / "journal.json"), journal("в облаке"));
    EXPECT_EQ(get(data), journal("этот компьютер"));
}

// A different valid journal in the target is kept as a conflict copy before ours replaces it. The
// same text, or a broken file, is not kept.
TEST_F(MoveTest, MovingOverAnotherJournalKeepsItAsAConflictCopy) {
    struct Case {
        const char* what;
        std::string there;
        bool kept;
    };
    const Case cases[] = {
        {"a different journal", journal("ноутбук"), true},
        {"the same journal", journal("этот компьютер"), false},
        {"a broken file", "{", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(conflict);
        put(cloud / "journal.json", c.there);
        // A new store per case, loaded from the original journal.
        auto s = open();
        ASSERT_TRUE(s->Load());
        auto moved = s->MoveTo(cloud, false);
        ASSERT_TRUE(moved) << moved.error().text;
        EXPECT_EQ(get(cloud / "journal.json"), journal("этот компьютер"));
        EXPECT_EQ(fs::exists(conflict), c.kept);
        if (c.kept) EXPECT_EQ(get(conflict), c.there);
    }
}

// Taking adopts the folder's journal and keeps ours as a pre-sync copy. The materials are still
// copied, and the adopted text counts as known to the store.
TEST_F(MoveTest, TakingTheFoldersJournalKeepsOursAsAPreSyncCopy) {
    put(cloud / "journal.json", journal("ноутбук"));
    auto taken = store->MoveTo(cloud, true);
    ASSERT_TRUE(taken) << taken.error().text;
    EXPECT_EQ(taken.value(), journal("ноутбук"));
    EXPECT_EQ(get(presync), journal("этот компьютер"));
    EXPECT_EQ(store->DataFile(), cloud / "journal.json");
    EXPECT_EQ(store->CheckExternal(), "");
    EXPECT_EQ(get(cloud / "Материалы" / "общие.txt"), "текст");

    ASSERT_EQ(store->Save(journal("правка")), std::nullopt);  // the taken file is not a conflict
    EXPECT_FALSE(fs::exists(conflict));
    EXPECT_EQ(get(cloud / "journal.json"), journal("правка"));
}

// Without a valid journal of our own there is nothing to keep, yet the take still succeeds.
TEST_F(MoveTest, TakingWithABrokenJournalOfOurOwnMakesNoPreSyncCopy) {
    put(data, "{");
    put(cloud / "journal.json", journal("ноутбук"));
    auto taken = store->MoveTo(cloud, true);
    ASSERT_TRUE(taken);
    EXPECT_FALSE(fs::exists(presync));
}

// Each failure must leave no pre-sync copy and no materials in the target, and must leave the
// store on its original paths.
TEST_F(MoveTest, ARefusedOrFailedMoveLeavesTheStoreWhereItWas) {
    struct Case {
        const char* what;
        bool keep;
        std::function<void()> arrange;
        std::string errorStart;
    };
    const Case cases[] = {
        {"take: no journal in the folder", true, [] {},
         "журнал в этой папке не читается — возможно, он ещё синхронизируется"},
        {"take: the folder's journal is still syncing", true, [&] { put(cloud / "journal.json", "{\"teach"); },
         "журнал в этой папке не читается — возможно, он ещё синхронизируется"},
        {"take: the folder's journal cannot be read", true, [&] { put(cloud / "journal.json" / "x", "x"); },
         "журнал в этой папке не читается — возможно, он ещё синхронизируется"},
        {"bring: our journal is broken", false, [&] { put(data, "{"); }, "нечего переносить: журнал пуст"},
        {"bring: the journal cannot be written there", false, [&] { put(cloud / "journal.json" / "x", "x"); },
         "не удалось сохранить: " + busy},
        {"the folder cannot be created", false, [&] { put(dir / "Облако", "a file"); }, "не удалось создать папку: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "Облако");
        fs::remove_all(autoDir);
        fs::create_directories(autoDir);
        put(data, journal("этот компьютер"));
        // Reopened per case, so that no earlier case has moved the store.
        store = open();
        ASSERT_TRUE(store->Load());
        c.arrange();
        auto result = store->MoveTo(cloud, c.keep);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().text.starts_with(c.errorStart)) << result.error().text;
        EXPECT_FALSE(fs::exists(presync));
        EXPECT_FALSE(fs::exists(cloud / "Материалы"));
        // One case broke the journal and the target may hold leftovers, so both are reset before
        // expectUnmoved saves.
        put(data, journal("этот компьютер"));
        fs::remove_all(dir / "Облако");
        expectUnmoved();
    }
}

// Relocate with false brings the journal back and returns its text. Materials are copied only when
// the destination has no materials folder, so "новое.txt" arrives only after the old folder has
// been removed.
TEST_F(MoveTest, MovingBackCopiesTheMaterialsOnlyWhereThereAreNone) {
    ASSERT_TRUE(store->MoveTo(cloud, false));
    put(cloud / "Материалы" / "новое.txt", "из облака");
    ASSERT_EQ(store->Save(journal("в облаке")), std::nullopt);

    auto back = store->Relocate(data, docs, false);
    ASSERT_TRUE(back) << back.error().text;
    EXPECT_EQ(back.value(), journal("в облаке"));
    EXPECT_EQ(get(data), journal("в облаке"));
    EXPECT_EQ(store->DataFile(), data);
    EXPECT_EQ(store->MatRoot(), docs);
    EXPECT_FALSE(fs::exists(docs / "Материалы" / "новое.txt"));  // the documents folder had materials

    ASSERT_TRUE(store->MoveTo(cloud, true));
    fs::remove_all(docs / "Материалы");
    ASSERT_TRUE(store->Relocate(data, docs, false));
    EXPECT_EQ(get(docs / "Материалы" / "новое.txt"), "из облака");
    EXPECT_EQ(get(docs / "Материалы" / "Иванов" / "дз.pdf"), "pdf");
}

}  // namespace
}  // namespace uk
