/*
 * Tests for the file helpers of common/files.hpp, each run in a fresh TempFolder and checked
 * through the helpers put, get, modeOf and namesIn. Most calls return a Status that is empty on
 * success and holds an error with a text on failure, so ASSERT_TRUE(status) asserts a failure. The
 * tests cover replacing a file through a temporary file beside it, rename retries paced by a
 * RetryPlan, copies of files and trees with fixed modes, Russian reasons for common system
 * failures and the byte limit on file names.
 */
#include "common/files.hpp"

#include <gtest/gtest.h>

#include "common/testing/small_disk.hpp"
#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

using test::get;
using test::modeOf;
using test::namesIn;
using test::put;
using test::TempFolder;

// Prefix that renameRetry, and writeAtomic through it, puts before the target path once every try
// has failed; the tests match the start of the error text against it.
const std::string busy = "файл занят другой программой (антивирус или облачный диск?): ";

// Twenty tries, with a pause hook that only counts. The hook holds a reference, so the counter
// must outlive the plan and every call that uses it.
RetryPlan countingPauses(int& pauses) {
    return RetryPlan{20, [&pauses] { ++pauses; }};
}

// A umask of 077 would strip the group and other bits from a plain create, so the expected modes
// show that writeAtomic sets the mode itself. Each target is written twice, a short text and then
// 100000 bytes, to check that a second write replaces the first whole.
TEST(WriteAtomic, WritesTheContentWithTheGivenModeWhateverTheUmask) {
    test::Umask strict(077);
    TempFolder dir;
    for (const unsigned mode : {0644u, 0755u}) {
        const auto target = dir / ("file-" + std::to_string(mode));
        ASSERT_EQ(writeAtomic(target, fs::perms(mode), "первая"), std::nullopt);
        ASSERT_EQ(writeAtomic(target, fs::perms(mode), std::string(100000, 'x')), std::nullopt);
        EXPECT_EQ(get(target), std::string(100000, 'x'));
        EXPECT_EQ(modeOf(target), mode);
    }
    // The names carry the modes in decimal: 0644 is 420 and 0755 is 493. Only these two names may
    // remain, so no temporary file is left behind.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"file-420", "file-493"}));
}

TEST(WriteAtomic, AFailedWriterLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder dir;
    const auto target = dir / "journal.json";
    put(target, "old");
    // The writer puts some bytes through the sink and then fails; its Status is what writeAtomic
    // hands back.
    const Status status = writeAtomic(target, fs::perms(0644), [](const Sink& put) -> Status {
        if (auto error = put("half of the ")) return error;
        return fail("диск переполнен");
    });
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text, "диск переполнен");
    EXPECT_EQ(get(target), "old");
    // The half-written temporary file is gone and the old content is untouched.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"journal.json"});
}

TEST(PendingFile, TheTargetKeepsItsContentUntilTheCommitAndADroppedFileGoes) {
    TempFolder dir;
    const auto target = dir / "journal.json";
    put(target, "old");
    // Builds a writer that puts one whole text; the captured string_view refers to string
    // literals, which live for the whole program.
    const auto whole = [](std::string_view text) { return [text](const Sink& put) { return put(text); }; };
    {
        // Write leaves the new content in a temporary file whose Path differs from the target; the
        // target keeps the old text until Commit.
        auto dropped = PendingFile::Write(target, fs::perms(0644), whole("refused"));
        ASSERT_TRUE(dropped);
        EXPECT_EQ(get(dropped.value().Path()), "refused");
        EXPECT_EQ(get(target), "old");
    }
    // Leaving the block destroys the uncommitted file, and with it its temporary file.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"journal.json"});

    auto pending = PendingFile::Write(target, fs::perms(0644), whole("new"));
    ASSERT_TRUE(pending);
    // The value is moved out so that Commit is called on an owned PendingFile.
    PendingFile file = std::move(pending).value();
    EXPECT_EQ(get(target), "old");
    ASSERT_EQ(file.Commit(), std::nullopt);
    EXPECT_EQ(get(target), "new");
    EXPECT_EQ(modeOf(target), 0644u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"journal.json"});
}

TEST(WriteAtomic, AMissingFolderFailsNamingThePath) {
    TempFolder dir;
    // The parent folder does not exist, so the write fails, and the error text must contain that
    // folder's path.
    const Status status = writeAtomic(dir / "нет" / "journal.json", fs::perms(0644), "{}");
    ASSERT_TRUE(status);
    EXPECT_NE(status->text.find((dir / "нет").string()), std::string::npos) << status->text;
}

TEST(RenameRetry, GivesUpAfterTwentyTriesWithTheBusyText) {
    TempFolder dir;
    put(dir / "from", "new");
    // A non-empty folder at the target makes every rename onto it fail.
    put(dir / "to" / "inside", "keeps the folder non-empty");
    int pauses = 0;
    // Every try fails, so renameRetry gives up with the busy prefix, the target path and a reason;
    // the source file stays where it was.
    const Status status = renameRetry(dir / "from", dir / "to", countingPauses(pauses));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text.starts_with(busy + (dir / "to").string() + ": ")) << status->text;
    EXPECT_EQ(pauses, 20);  // also after the last try
    EXPECT_EQ(get(dir / "from"), "new");
}

TEST(RenameRetry, SucceedsWhenTheTargetIsFreedBetweenTries) {
    TempFolder dir;
    put(dir / "from", "new");
    put(dir / "to" / "inside", "x");
    int pauses = 0;
    // The third pause removes the folder in the way, so the fourth try succeeds and no further
    // pause follows.
    const RetryPlan plan{20, [&] {
                             if (++pauses == 3) fs::remove_all(dir / "to");
                         }};
    EXPECT_EQ(renameRetry(dir / "from", dir / "to", plan), std::nullopt);
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(get(dir / "to"), "new");
}

TEST(WriteAtomic, ARenameThatKeepsFailingRemovesTheTemporaryFile) {
    TempFolder dir;
    put(dir / "target" / "inside", "x");
    int pauses = 0;
    // Renaming the temporary file onto the folder keeps failing; after the last try the temporary
    // file must be removed, leaving only "target".
    const Status status = writeAtomic(dir / "target", fs::perms(0644), "{}", countingPauses(pauses));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->text.starts_with(busy)) << status->text;
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"target"});
}

TEST(CopyFile, CopiesEveryByteWithMode0755) {
    test::Umask strict(077);
    TempFolder dir;
    std::string bytes;
    // Since 7 and 256 share no factor, i * 7 % 256 runs through all 256 byte values.
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 % 256);  // NULs and high bytes, several chunks
    put(dir / "urokodel.new", bytes);
    // The copy gets mode 0755 whatever the source's mode and despite the 077 umask.
    ASSERT_EQ(copyFile(dir / "urokodel.new", dir / "urokodel"), std::nullopt);
    EXPECT_EQ(get(dir / "urokodel"), bytes);
    EXPECT_EQ(modeOf(dir / "urokodel"), 0755u);
}

TEST(CopyFile, AMissingSourceFailsAndWritesNothing) {
    TempFolder dir;
    // With the source missing, the error names the source path and the folder stays empty, so no
    // partial target is created.
    const Status status = copyFile(dir / "нет", dir / "target");
    ASSERT_TRUE(status);
    EXPECT_NE(status->text.find((dir / "нет").string()), std::string::npos);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// The user reads these reasons: the common ones are Russian, met here for real.
TEST(SystemMessage, TheCommonFailuresAreToldInRussian) {
    TempFolder dir;
    fs::create_directory(dir / "folder");
    // Two small disks of 16 KiB each, one filled and one made read-only, so that the real system
    // errors come up.
    test::SmallDisk full(dir / "full", 16 * 1024);
    full.fill();
    test::SmallDisk readOnly(dir / "read-only", 16 * 1024);
    readOnly.readOnly(true);

    // The calls run while the array is built, in order; each case keeps the failing Status and the
    // reason that must end its text after ": ".
    struct Case {
        const char* name;
        Status status;
        std::string reason;
    } cases[] = {
        {"missing", readFile(dir / "missing").error(), "нет такого файла или папки"},
        {"folder", readFile(dir / "folder").error(), "на этом месте папка, а не файл"},
        {"full", writeAtomic(dir / "full" / "journal.json", fs::perms(0644), std::string(8192, 'x')),
         "на диске нет места"},
        {"read-only", writeAtomic(dir / "read-only" / "journal.json", fs::perms(0644), "{}"),
         "диск доступен только для чтения"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.status) << c.name;
        EXPECT_TRUE(c.status->text.ends_with(": " + c.reason)) << c.status->text;
    }
    // After the failed write on the full disk only the filler remains, so the temporary file was
    // removed even without free space.
    EXPECT_EQ(namesIn(dir / "full"), std::vector<std::string>{test::SmallDisk::filler});
}

// whyNotWritable gives the reason as text, or nullopt when the folder takes writes; its probing
// must leave no file in the writable folder or on the full disk.
TEST(WhyNotWritable, TellsTheReasonAndLeavesNothingBehind) {
    TempFolder dir;
    test::SmallDisk full(dir / "full", 16 * 1024);
    full.fill();
    test::SmallDisk readOnly(dir / "read-only", 16 * 1024);
    readOnly.readOnly(true);
    fs::create_directory(dir / "fine");

    EXPECT_EQ(whyNotWritable(dir / "full"), "на диске нет места");
    EXPECT_EQ(whyNotWritable(dir / "read-only"), "диск доступен только для чтения");
    EXPECT_EQ(whyNotWritable(dir / "missing"), "нет такого файла или папки");
    EXPECT_EQ(whyNotWritable(dir / "fine"), std::nullopt);
    EXPECT_TRUE(namesIn(dir / "fine").empty());
    EXPECT_EQ(namesIn(dir / "full"), std::vector<std::string>{test::SmallDisk::filler});
}

// fitFileName cuts a name to maxNameBytes, 255 bytes in these cases, putting the numbering before
// the extension. 251 'a' plus ".pdf" is 255 and stays; 252 'a' make 256, so one 'a' goes. With "
// (2)" the same 251 'a' would need 259 bytes, so four go, leaving 247.
TEST(FitFileName, KeepsTheExtensionAndTheNumberWhole) {
    const std::string ascii(300, 'a');
    struct Case {
        std::string name, numbering, fitted;
    } cases[] = {
        {"Учебник.pdf", "", "Учебник.pdf"},
        {"Учебник.pdf", " (2)", "Учебник (2).pdf"},
        {std::string(251, 'a') + ".pdf", "", std::string(251, 'a') + ".pdf"},  // exactly 255
        {std::string(252, 'a') + ".pdf", "", std::string(251, 'a') + ".pdf"},
        {std::string(251, 'a') + ".pdf", " (2)", std::string(247, 'a') + " (2).pdf"},
        {"ж" + std::string(250, 'a') + ".txt", "", "ж" + std::string(249, 'a') + ".txt"},
        {std::string(250, 'a') + "ж.txt", "", std::string(250, 'a') + ".txt"},  // no half letter
        {std::string(249, 'a') + " . .txt", "", std::string(249, 'a') + ".txt"},  // no blanks or dots before the extension
        {"a." + ascii, "", "a." + std::string(253, 'a')},                         // no extension that long
        {ascii, " (2)", std::string(251, 'a') + " (2)"},
    };
    // "ж" takes two bytes: 250 'a' + "ж" + ".txt" is 256, and cutting one byte would split the
    // letter, so the whole letter goes. 249 'a' + " . " + ".txt" is 256; after the cut, blanks and
    // dots left before the extension go too, ending at 253. "a." + 300 'a' counts as having no
    // extension and is cut plainly to 255.
    for (const auto& c : cases) {
        const std::string fitted = fitFileName(c.name, c.numbering);
        EXPECT_EQ(fitted, c.fitted) << c.name.substr(0, 20) << "…";
        // The limit holds for every case, whatever was cut.
        EXPECT_LE(fitted.size(), maxNameBytes);
    }
}

// The temporary file beside a target of the longest name fits too.
TEST(WriteAtomic, TakesTargetsWithTheLongestNames) {
    TempFolder dir;
    std::string name;
    // Each "ж" is two bytes, so 127 of them and one 'a' make exactly 255.
    for (int i = 0; i < 127; ++i) name += "ж";
    name += "a";
    ASSERT_EQ(name.size(), maxNameBytes);
    ASSERT_EQ(writeAtomic(dir / name, fs::perms(0644), "длинное имя"), std::nullopt);
    EXPECT_EQ(get(dir / name), "длинное имя");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
}

// readExisting fails only on what it cannot read, such as a folder, and gives nullopt for a
// missing file; readFile fails on both and names the path in its error. An empty file reads as an
// empty string, not as missing.
TEST(ReadFile, TellsAMissingFileFromAnUnreadableOne) {
    TempFolder dir;
    put(dir / "empty", "");
    put(dir / "text", "журнал");
    fs::create_directory(dir / "folder");

    struct Case {
        const char* name;
        bool fails;
        std::optional<std::string> existing;  // what readExisting gives when it does not fail
    };
    for (const Case& c : {Case{"missing", false, std::nullopt}, Case{"empty", false, ""}, Case{"text", false, "журнал"},
                          Case{"folder", true, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        auto existing = readExisting(dir / c.name);
        ASSERT_EQ(existing.ok(), !c.fails);
        if (existing) EXPECT_EQ(existing.value(), c.existing);
        auto plain = readFile(dir / c.name);
        ASSERT_EQ(plain.ok(), c.existing.has_value());
        if (plain) {
            EXPECT_EQ(plain.value(), *c.existing);
        } else {
            EXPECT_NE(plain.error().text.find((dir / c.name).string()), std::string::npos);
        }
    }
}

// Under umask 077, createFolders must still give each folder it makes mode 0755, while a folder
// that already existed keeps its 0700. A second call on the existing path succeeds.
TEST(CreateFolders, NewFoldersGet0755AndExistingOnesKeepTheirMode) {
    test::Umask strict(077);
    TempFolder dir;
    fs::create_directory(dir / "private");
    fs::permissions(dir / "private", fs::perms(0700));
    ASSERT_EQ(createFolders(dir / "private" / "a" / "b"), std::nullopt);
    EXPECT_EQ(modeOf(dir / "private"), 0700u);
    EXPECT_EQ(modeOf(dir / "private" / "a"), 0755u);
    EXPECT_EQ(modeOf(dir / "private" / "a" / "b"), 0755u);
    EXPECT_EQ(createFolders(dir / "private" / "a" / "b"), std::nullopt);
}

TEST(CreateFolders, AFileInTheWayFails) {
    TempFolder dir;
    put(dir / "file", "x");
    // A file fails both where the folder itself should be and as a parent on the way.
    EXPECT_TRUE(createFolders(dir / "file"));
    EXPECT_TRUE(createFolders(dir / "file" / "sub"));
}

// The cases pin down the match: a name goes when it is a dot, the given prefix, a non-empty middle
// and ".tmp" at the very end. No middle, no leading dot, another target's prefix or anything after
// ".tmp" keeps the file.
TEST(RemoveLeftoverTemps, RemovesOnlyTheTemporaryFilesOfThatTarget) {
    TempFolder dir;
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {".journal.json.4179653.tmp", true}, {".journal.json.1.tmp", true},     {"journal.json", false},
        {".journal.json.tmp", false},        {".config.json.12.tmp", false},    {".journal.json.5.tmp.bak", false},
        {"journal.json.5.tmp", false},       {".journal.json.bak.7.tmp", true},
    };
    for (const auto& c : cases) put(dir / c.name, "x");
    removeLeftoverTemps(dir.path(), "journal.json.");
    for (const auto& c : cases) EXPECT_EQ(!fs::exists(dir / c.name), c.removed) << c.name;
}

// copyTree recreates folders, empty ones included, and regular files, and skips symbolic links.
// Under umask 077 the folders come out 0755 and the files 0644.
TEST(CopyTree, CopiesFoldersAndFilesButNotLinks) {
    test::Umask strict(077);
    TempFolder dir;
    const auto from = dir / "Материалы";
    // The explicit length of 6 keeps the NUL and the byte after it in the content.
    put(from / "Иванов" / "дз-1.pdf", std::string("%PDF\0\1", 6));
    put(from / "Иванов" / "вложено" / "глубже" / "фото.jpg", std::string(200000, 'j'));
    put(from / "общие.txt", "текст");
    fs::create_directories(from / "пустая");
    fs::create_symlink("/etc/hostname", from / "ссылка");

    copyTree(from, dir / "облако" / "Материалы");
    const auto to = dir / "облако" / "Материалы";
    EXPECT_EQ(get(to / "Иванов" / "дз-1.pdf"), std::string("%PDF\0\1", 6));
    EXPECT_EQ(get(to / "Иванов" / "вложено" / "глубже" / "фото.jpg"), std::string(200000, 'j'));
    EXPECT_EQ(get(to / "общие.txt"), "текст");
    EXPECT_TRUE(fs::is_directory(to / "пустая"));
    // symlink_status looks at the path itself, so even a dangling link would count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(to / "ссылка")));
    for (const auto& folder : {to, to / "Иванов", to / "Иванов" / "вложено", to / "пустая"}) {
        EXPECT_EQ(modeOf(folder), 0755u) << folder;
    }
    EXPECT_EQ(modeOf(to / "общие.txt"), 0644u);
    EXPECT_EQ(get(from / "общие.txt"), "текст");  // the old tree stays
}

TEST(CopyTree, ATargetInsideTheSourceIsNotCopiedIntoItself) {
    TempFolder dir;
    const auto from = dir / "Материалы";
    put(from / "a" / "b.txt", "b");
    // The target lies inside the source; the copy must not descend into what it is making, so the
    // target holds only "a".
    const auto to = from / "облако" / "Материалы";
    copyTree(from, to);
    EXPECT_EQ(get(to / "a" / "b.txt"), "b");
    EXPECT_EQ(namesIn(to), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace uk
