/*
 * Tests the per-student materials store under root/Материалы and the bridge functions built on it.
 * cleanName and cleanFileName turn arbitrary text into one path element. saveMaterial writes bytes
 * into a cleaned student folder and numbers duplicate names. materialPath resolves a relative path
 * sent back by the page and refuses anything that would leave the materials folder; readMaterial
 * and deleteMaterial give the same refusal. openableMaterial decides from the extension and the
 * first bytes whether a file is opened or only shown in its folder, and bindMaterialNatives
 * exposes all of this to the page through a Dispatcher, with a fake launcher recording each
 * request.
 */
#include "host/core/store/materials.hpp"

#include <gtest/gtest.h>

#include "host/tests/bridge_calls.hpp"
#include <sys/stat.h>

#include "common/hash.hpp"
#include "common/testing/temp_folder.hpp"
#include "host/core/store/material_kinds.hpp"
#include "host/core/bridge/native_materials.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempFolder;

// The names are sorted so that listings compare equal whatever order the directory returns them
// in.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps only the permission bits and drops the file-type bits, so results compare directly with
// values like 0644.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(CleanName, MakesOneSafeElement) {
    const struct {
        std::string name, want;
    } cases[] = {
        {"Маша", "Маша"},
        {"Маша:Петя", "Маша_Петя"},
        {"Маша/Петя", "Маша_Петя"},  // both parts of the name stay
        {"Маша\\Петя", "Маша_Петя"},
        {"a*?\"<>|b", "a______b"},
        {"\tМаша\n", "_Маша_"},
        {std::string("a\0b", 3), "a_b"},
        {"  . Маша Петрова .  ", "Маша Петрова"},
        {"\u00A0Маша\u3000", "Маша"},
        {"...", "Общее"},
        {" . . ", "Общее"},
        {"", "Общее"},
        {"..", "Общее"},
    };
    // Control characters, both slashes and reserved punctuation each become one underscore.
    // Spaces, dots and Unicode spaces are trimmed only at the ends. A name left empty, as "...",
    // ".." and " . . " are, falls back to the given default.
    for (const auto& c : cases) EXPECT_EQ(cleanName(c.name, "Общее"), c.want) << c.name;
}

TEST(CleanName, FileNamesKeepOnlyTheirLastElement) {
    const struct {
        std::string name, want;
    } cases[] = {
        {"Учебник.pdf", "Учебник.pdf"},
        {"C:\\Users\\Маша\\Учебник.pdf", "Учебник.pdf"},
        {"../../etc/passwd", "passwd"},
        {"папка/..", "файл"},
        {"Отчёт?.docx", "Отчёт_.docx"},
        {"", "файл"},
    };
    // A path with either kind of slash keeps only its last element. A last element of ".." or an
    // empty name becomes "файл", and reserved characters are still replaced.
    for (const auto& c : cases) EXPECT_EQ(cleanFileName(c.name), c.want) << c.name;
}

struct MaterialsTest : ::testing::Test {
    TempFolder tmp;
    fs::path root = tmp / "root";
    fs::path base = root / "Материалы";

    // Returns the relative path on success, or an empty string after reporting the failure, so
    // tests can compare the result directly.
    std::string saved(std::string_view student, std::string_view name, std::string_view bytes) {
        auto rel = saveMaterial(root, student, name, bytes);
        EXPECT_TRUE(rel.ok()) << (rel.ok() ? "" : rel.error().text);
        return rel.ok() ? rel.value() : std::string();
    }
};

TEST_F(MaterialsTest, DuplicatesAreNumberedAndNothingIsReplaced) {
    EXPECT_EQ(saved("Маша", "Учебник.pdf", "1"), "Материалы/Маша/Учебник.pdf");
    // The number goes in before the last extension only, so "архив.tar.gz" becomes "архив.tar
    // (2).gz". A name without a dot gets " (2)" at its end.
    EXPECT_EQ(saved("Маша", "Учебник.pdf", "2"), "Материалы/Маша/Учебник (2).pdf");
    EXPECT_EQ(saved("Маша", "Учебник.pdf", "3"), "Материалы/Маша/Учебник (3).pdf");
    EXPECT_EQ(saved("Маша", "README", "a"), "Материалы/Маша/README");
    EXPECT_EQ(saved("Маша", "README", "b"), "Материалы/Маша/README (2)");
    EXPECT_EQ(saved("Маша", "архив.tar.gz", "a"), "Материалы/Маша/архив.tar.gz");
    EXPECT_EQ(saved("Маша", "архив.tar.gz", "b"), "Материалы/Маша/архив.tar (2).gz");
    EXPECT_EQ(test::get(base / "Маша" / "Учебник.pdf"), "1");
    EXPECT_EQ(test::get(base / "Маша" / "Учебник (3).pdf"), "3");

    // Names taken by something other than a regular file are skipped too.
    fs::create_directories(base / "Маша" / "Тетрадь.pdf");
    // A dangling link also takes its name and is skipped. Its target must not be created by
    // writing through it, which the check on "nowhere" confirms.
    fs::create_symlink(tmp / "nowhere", base / "Маша" / "Тетрадь (2).pdf");
    EXPECT_EQ(saved("Маша", "Тетрадь.pdf", "t"), "Материалы/Маша/Тетрадь (3).pdf");
    EXPECT_FALSE(fs::exists(tmp / "nowhere"));

    // Only the numbered files: the staging file never stays behind.
    EXPECT_EQ(namesIn(base / "Маша"),
              (std::vector<std::string>{"README", "README (2)", "Тетрадь (2).pdf", "Тетрадь (3).pdf", "Тетрадь.pdf",
                                        "Учебник (2).pdf", "Учебник (3).pdf", "Учебник.pdf", "архив.tar (2).gz",
                                        "архив.tar.gz"}));
}

// 130 Cyrillic letters are 260 bytes: more than a file name may have.
TEST_F(MaterialsTest, LongNamesAreCutToFitWithTheirExtensionAndNumber) {
    std::string letters;  // 130 letters in words of ten
    // A space comes before letters 10, 20, …, 120. That makes 130 two-byte letters plus 12 spaces,
    // 272 bytes, over the 255-byte limit for the folder and for the file name alike.
    for (int i = 0; i < 130; ++i) letters += i % 10 == 0 && i > 0 ? " ж" : "ж";
    const std::string first = saved(letters, letters + ".pdf", "1");
    const std::string second = saved(letters, letters + ".pdf", "2");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());

    const std::vector<std::string> names = namesIn(base);
    ASSERT_EQ(names.size(), 1u);
    const std::string& folder = names[0];
    // The cut folder name must fit in 255 bytes, be a prefix of the original that ends between
    // whole letters, and not end in a space.
    EXPECT_LE(folder.size(), 255u);
    EXPECT_EQ(letters.rfind(folder, 0), 0u) << "a prefix of the name, cut between letters";
    EXPECT_NE(folder.back(), ' ');

    const std::string firstName = first.substr(first.rfind('/') + 1), secondName = second.substr(second.rfind('/') + 1);
    EXPECT_EQ(first, "Материалы/" + folder + "/" + firstName);
    for (const auto& [name, tail] : {std::pair{firstName, std::string(".pdf")}, std::pair{secondName, std::string(" (2).pdf")}}) {
        EXPECT_LE(name.size(), 255u) << name;
        ASSERT_TRUE(name.ends_with(tail)) << name;
        const std::string stem = name.substr(0, name.size() - tail.size());
        EXPECT_EQ(letters.rfind(stem, 0), 0u) << name;
        // For ".pdf" the stem must keep at least 248 bytes, and for " (2).pdf" at least 244. So
        // the number and extension survive whole, only the stem is shortened, and at most three
        // bytes of room go unused.
        EXPECT_GE(stem.size(), 255u - tail.size() - 3) << "as much of the name as fits: " << name;
    }
    EXPECT_EQ(test::get(base / folder / firstName), "1");
    EXPECT_EQ(test::get(base / folder / secondName), "2");
    // Reading back through the returned relative path shows that the cut names resolve like any
    // others.
    EXPECT_EQ(readMaterial(root, second).value(), "2");
}

TEST_F(MaterialsTest, FoldersAndModesFollowTheCleanedNames) {
    // "Маша/Петя" and "Маша:Петя" both clean to the same folder, so the second x.txt is numbered
    // there. The backslash path keeps only "x.txt".
    EXPECT_EQ(saved("Маша/Петя", "C:\\docs\\x.txt", "x"), "Материалы/Маша_Петя/x.txt");
    EXPECT_EQ(saved("Маша:Петя", "x.txt", "x"), "Материалы/Маша_Петя/x (2).txt");
    // The student "..." falls back to "Общее" and the file ".." to "файл".
    EXPECT_EQ(saved("...", "..", "x"), "Материалы/Общее/файл");
    EXPECT_EQ(modeOf(base / "Маша_Петя" / "x.txt"), 0644u);
    EXPECT_EQ(modeOf(base / "Маша_Петя"), 0755u);
}

TEST_F(MaterialsTest, EveryPathThatLeavesTheMaterialsFolderIsRefused) {
    test::put(root / "journal.json", "{}");
    test::put(base / "Маша" / "a.pdf", "%PDF-1.4");
    const std::string escaping[] = {
        "../journal.json",
        "journal.json",
        "Материалы",
        "Материалы/",
        "Материалы/..",
        "Материалы/../journal.json",
        "Материалы/Маша/../../journal.json",
        "Материалы\\..\\journal.json",
        "Материалы/Маша/..\\..\\journal.json",
        "Материалы/Маша/../a.pdf",  // ".." is refused even when it would stay inside
        "/etc/passwd",
        "\\etc\\passwd",
        "\\\\server\\share\\a.pdf",
        "C:\\Windows\\win.ini",
        "C:/Материалы/Маша/a.pdf",
        "Другое/a.pdf",
        "",
        std::string("Материалы/Маша/a.pdf") + '\0' + ".txt",
        "Материалы/Маша/a\n.pdf",
        "Материалы/Маша/a\x7F.pdf",
    };
    // For each path, materialPath returns the outside-folder message and readMaterial fails.
    // deleteMaterial returns a present Status, which means failure. The list covers the root
    // itself, the materials folder itself, any "..", absolute, drive-letter and network paths,
    // other top folders, and zero or control bytes; after the loop both real files must still be
    // there unchanged.
    for (const auto& rel : escaping) {
        auto path = materialPath(root, rel);
        ASSERT_FALSE(path.ok()) << rel << " → " << path.value();
        EXPECT_EQ(path.error().text, "файл вне папки материалов") << rel;
        auto read = readMaterial(root, rel);
        EXPECT_FALSE(read.ok()) << rel;
        auto removed = deleteMaterial(root, rel);
        ASSERT_TRUE(removed.has_value()) << rel;
    }
    EXPECT_EQ(test::get(root / "journal.json"), "{}");
    EXPECT_TRUE(fs::exists(base / "Маша" / "a.pdf"));
}

TEST_F(MaterialsTest, EncodedLookalikesStayLiteralNamesInside) {
    // Percent-encoded dots, full-width dots and a slash look-alike are not decoded. Each stays a
    // literal name, and the resolved path must still lie strictly below the materials folder.
    for (const std::string rel : {"Материалы/%2e%2e/%2e%2e/journal.json", "Материалы/．．/journal.json",
                                  "Материалы/..%2f../journal.json", "Материалы/Маша∕..∕..∕journal.json"}) {
        auto path = materialPath(root, rel);
        ASSERT_TRUE(path.ok()) << rel;
        // lexically_relative gives an empty path, or one starting with "..", when the result is
        // not below base.
        const auto rest = path.value().lexically_relative(base);
        EXPECT_FALSE(rest.empty() || *rest.begin() == "..") << rel << " → " << path.value();
    }
}

TEST_F(MaterialsTest, BackslashPathsFromWindowsFindTheSameFile) {
    test::put(base / "Маша" / "Учебник.pdf", "book");
    // Backslashes, doubled slashes and "." elements are normalized before lookup, so all three
    // spellings reach the same file.
    for (const std::string rel : {"Материалы/Маша/Учебник.pdf", "Материалы\\Маша\\Учебник.pdf",
                                  "Материалы//Маша/./Учебник.pdf"}) {
        auto read = readMaterial(root, rel);
        ASSERT_TRUE(read.ok()) << rel << ": " << read.error().text;
        EXPECT_EQ(read.value(), "book");
    }
}

TEST_F(MaterialsTest, SymbolicLinksOutOfTheRootAreNotFollowed) {
    const fs::path outside = tmp / "outside";
    test::put(outside / "secret.txt", "secret");
    test::put(base / "Аня" / "inside.txt", "inside");
    fs::create_directories(base);
    fs::create_directory_symlink(outside, base / "Петя");
    fs::create_symlink(outside / "secret.txt", base / "Аня" / "link.txt");
    fs::create_symlink("inside.txt", base / "Аня" / "alias.txt");

    // Links that lead out of root are refused both for resolving and for reading, whether the link
    // is a student folder or a single file.
    for (const std::string rel : {"Материалы/Петя/secret.txt", "Материалы/Аня/link.txt"}) {
        EXPECT_FALSE(materialPath(root, rel).ok()) << rel;
        EXPECT_FALSE(readMaterial(root, rel).ok()) << rel;
    }
    // A student folder that is a link out: nothing is written through it.
    auto into = saveMaterial(root, "Петя", "new.txt", "x");
    ASSERT_FALSE(into.ok());
    EXPECT_EQ(into.error().text, "файл вне папки материалов");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    EXPECT_FALSE(studentFolder(root, "Петя").ok());
    // Deleting goes no further than the link itself.
    EXPECT_TRUE(deleteMaterial(root, "Материалы/Петя/secret.txt").has_value());
    EXPECT_FALSE(deleteMaterial(root, "Материалы/Аня/link.txt"));
    EXPECT_EQ(test::get(outside / "secret.txt"), "secret");
    // A link that stays inside is an ordinary way to the file.
    auto alias = readMaterial(root, "Материалы/Аня/alias.txt");
    ASSERT_TRUE(alias.ok());
    EXPECT_EQ(alias.value(), "inside");
}

TEST_F(MaterialsTest, DeletingUnlinksFilesOnly) {
    test::put(base / "Маша" / "a.pdf", "a");
    // An empty Status means success. Deleting a file that is already gone also succeeds, and the
    // student folder is left in place.
    EXPECT_FALSE(deleteMaterial(root, "Материалы/Маша/a.pdf"));
    EXPECT_FALSE(fs::exists(base / "Маша" / "a.pdf"));
    EXPECT_FALSE(deleteMaterial(root, "Материалы/Маша/a.pdf"));  // already gone
    EXPECT_TRUE(fs::is_directory(base / "Маша"));                  // the student folder stays

    test::put(base / "Маша" / "папка" / "b.pdf", "b");
    // A folder is never removed this way. The error text starts with a fixed prefix, and the
    // folder's contents stay.
    const Status folder = deleteMaterial(root, "Материалы/Маша/папка");
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->text.rfind("не удалось удалить файл: ", 0), 0u) << folder->text;
    EXPECT_TRUE(fs::exists(base / "Маша" / "папка" / "b.pdf"));
}

TEST_F(MaterialsTest, SizeLimits) {
    // The read limit is inclusive: exactly maxMaterialReadBytes can be read, one byte more fails.
    // A path naming a folder reads as not found.
    const std::string limit(maxMaterialReadBytes, 'a');
    test::put(base / "Маша" / "ровно.txt", limit);
    test::put(base / "Маша" / "больше.txt", limit + "a");
    EXPECT_TRUE(readMaterial(root, "Материалы/Маша/ровно.txt").ok());
    auto big = readMaterial(root, "Материалы/Маша/больше.txt");
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(big.error().text, "файл слишком большой");
    auto missing = readMaterial(root, "Материалы/Маша/нет.txt");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().text, "файл не найден");
    EXPECT_EQ(readMaterial(root, "Материалы/Маша").error().text, "файл не найден");

    // A save one byte over maxMaterialSaveBytes is refused, and no file appears under its name.
    auto over = saveMaterial(root, "Маша", "x.bin", std::string(maxMaterialSaveBytes + 1, 'x'));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().text, "файл слишком большой");
    EXPECT_FALSE(fs::exists(base / "Маша" / "x.bin"));
}

// The bytes of a literal, zero bytes included.
template <std::size_t N>
std::string raw(const char (&s)[N]) {
    // N counts the literal's terminating zero, so N - 1 bytes are copied. Zero bytes inside the
    // literal stay, which construction from a const char* would lose.
    return std::string(s, N - 1);
}

TEST(MaterialKinds, OnlyListedKindsWithTheirSignatureOpen) {
    const struct {
        std::string ext, head;
        bool open;
    } cases[] = {
        {".pdf", raw("%PDF-1.7\n"), true},
        {".PDF", raw("\r\n%PDF-1.4"), true},
        {".pdf", raw("\x7F" "ELF\x02\x01"), false},
        {".pdf", raw(""), false},
        {".docx", raw("PK\x03\x04rest"), true},
        {".doc", raw("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), true},
        {".doc", raw("MZ\x90\x00"), false},
        {".rtf", raw("{\\rtf1\\ansi"), true},
        {".txt", raw("Задание 1"), true},
        {".txt", raw("#!/bin/sh\nrm -rf ~"), false},
        {".txt", raw("MZ\0\0"), false},
        {".csv", raw("a,b\0"), false},
        {".jpg", raw("\xFF\xD8\xFF\xE0"), true},
        {".png", raw("\x89PNG\r\n\x1A\n"), true},
        {".png", raw("GIF89a"), false},
        {".gif", raw("GIF89a"), true},
        {".webp", raw("RIFF\x10\x00\x00\x00WEBPVP8 "), true},
        {".heic", raw("\0\0\0\x18" "ftypheic"), true},
        {".mp3", raw("ID3\x04"), true},
        {".mp3", raw("\xFF\xFB\x90"), true},
        {".m4a", raw("\0\0\0\x20" "ftypM4A "), true},
        {".wav", raw("RIFF\x24\x00\x00\x00WAVEfmt "), true},
        {".wav", raw("RIFF\x24\x00\x00\x00" "AVI LIST"), false},
        {".wav", raw("RIFF"), false},  // shorter than its signature
        {".mov", raw("\0\0"), false},
        {".ogg", raw("OggS\x00"), true},
        {".oga", raw("OggS\x00"), true},
        {".webm", raw("\x1A\x45\xDF\xA3"), true},
        {".mov", raw("\0\0\0\x08wide"), true},
        {".avi", raw("RIFF\x24\x00\x00\x00" "AVI LIST"), true},
        {".exe", raw("MZ\x90\x00"), false},
        {".sh", raw("echo"), false},
        {".desktop", raw("[Desktop Entry]"), false},
        {".html", raw("<html>"), false},
        {".svg", raw("<svg>"), false},
        {"", raw("%PDF-1.4"), false},
    };
    // A file opens only when its extension, in any case, is listed and its first bytes match that
    // kind's signature. The same bytes can pass for one extension and fail for another. A head
    // shorter than the signature fails. Text kinds fail on a zero byte or a leading "#!", and an
    // unlisted or empty extension never opens.
    for (const auto& c : cases) EXPECT_EQ(openableMaterial(c.ext, c.head), c.open) << c.ext << " " << c.head;
}

struct FakeLauncher : Launcher {
    std::vector<fs::path> opened, shown, folders;
    // openUrl fails so that a test which reaches it unexpectedly shows up. The other calls record
    // their path with the comma operator and return success.
    Status openUrl(const std::string&) override { return fail("не ожидалось"); }
    Status openFolder(const fs::path& folder) override { return folders.push_back(folder), ok(); }
    Status showInFolder(const fs::path& file) override { return shown.push_back(file), ok(); }
    Status openFile(const fs::path& file) override { return opened.push_back(file), ok(); }
};

struct NativeMaterialsTest : ::testing::Test {
    TempFolder tmp;
    std::unique_ptr<Store> store;
    Logger log{tmp / "data" / "logs"};
    FakeLauncher launcher;
    Dispatcher bridge{&log};
    std::int64_t nextId = 1;
    fs::path base;

    void SetUp() override {
        auto opened = Store::Open(tmp / "data" / "journal.json", tmp / "docs");
        ASSERT_TRUE(opened.ok()) << opened.error().text;
        store = std::move(opened).value();
        base = store->MatRoot() / "Материалы";
        // bindMaterialNatives returns an empty Status on success, hence ASSERT_FALSE. base is
        // taken from the store's MatRoot, so expected paths match wherever the store puts its
        // materials.
        ASSERT_FALSE(bindMaterialNatives(bridge, MaterialServices{*store, launcher}));
    }

    // Each call gets a fresh id. A missing reply is reported and replaced by a default Reply, so
    // the test can go on checking.
    Reply call(const std::string& name, json params) {
        auto reply = test::callNow(bridge, name, params, nextId++);
        EXPECT_TRUE(reply.has_value()) << name;
        return reply.value_or(Reply{});
    }
};

TEST_F(NativeMaterialsTest, SaveReadOpenAndDeleteThroughTheBridge) {
    // File content travels as Base64 in both directions. The save reply is the relative path the
    // page later sends back to read, open or delete.
    Reply saved = call("nativeSaveMaterial", {"Маша", "Учебник.pdf", encodeBase64("%PDF-1.4 book")});
    ASSERT_TRUE(saved.ok) << saved.value;
    EXPECT_EQ(saved.value, "Материалы/Маша/Учебник.pdf");

    Reply read = call("nativeReadMaterial", {"Материалы/Маша/Учебник.pdf"});
    ASSERT_TRUE(read.ok) << read.value;
    EXPECT_EQ(decodeBase64(read.value.get<std::string>()), "%PDF-1.4 book");

    EXPECT_TRUE(call("nativeOpenMaterial", {"Материалы/Маша/Учебник.pdf"}).ok);
    EXPECT_EQ(launcher.opened, std::vector<fs::path>{base / "Маша" / "Учебник.pdf"});

    EXPECT_TRUE(call("nativeDeleteMaterial", {"Материалы/Маша/Учебник.pdf"}).ok);
    // After deletion, open reports a longer not-found message than readMaterial's.
    Reply gone = call("nativeOpenMaterial", {"Материалы/Маша/Учебник.pdf"});
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.value, "файл не найден — возможно, его переместили или удалили");
}

TEST_F(NativeMaterialsTest, FilesThatAreNotDocumentsAreShownInTheirFolderNotRun) {
    // A program named like a worksheet, and a script with its real name.
    call("nativeSaveMaterial", {"Маша", "задание.pdf", encodeBase64("\x7F" "ELF\x02\x01\x01")});
    call("nativeSaveMaterial", {"Маша", "run.sh", encodeBase64("#!/bin/sh\necho")});
    EXPECT_TRUE(call("nativeOpenMaterial", {"Материалы/Маша/задание.pdf"}).ok);
    EXPECT_TRUE(call("nativeOpenMaterial", {"Материалы/Маша/run.sh"}).ok);
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_EQ(launcher.shown, (std::vector<fs::path>{base / "Маша" / "задание.pdf", base / "Маша" / "run.sh"}));
    // A saved file gets mode 0644 whatever its name or content.
    EXPECT_EQ(modeOf(base / "Маша" / "run.sh"), 0644u);  // never executable
}

TEST_F(NativeMaterialsTest, BadInputIsRefusedWithItsMessage) {
    Reply garbled = call("nativeSaveMaterial", {"Маша", "a.pdf", "не base64!"});
    EXPECT_FALSE(garbled.ok);
    EXPECT_EQ(garbled.value, "файл не прочитался");

    // Refused by its length, before anything is decoded.
    Reply huge = call("nativeSaveMaterial", {"Маша", "a.pdf", std::string((maxMaterialSaveBytes + 2) / 3 * 4 + 4, 'A')});
    EXPECT_FALSE(huge.ok);
    EXPECT_EQ(huge.value, "файл слишком большой");
    EXPECT_FALSE(fs::exists(base / "Маша" / "a.pdf"));

    // Open, read and delete all reject the same escaping path with the same message, and the
    // launcher is never reached.
    for (const char* fn : {"nativeOpenMaterial", "nativeReadMaterial", "nativeDeleteMaterial"}) {
        Reply out = call(fn, {"Материалы/../journal.json"});
        EXPECT_FALSE(out.ok) << fn;
        EXPECT_EQ(out.value, "файл вне папки материалов") << fn;
    }
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_TRUE(launcher.shown.empty());
}

TEST_F(NativeMaterialsTest, LargeMaterialIsSavedAndOpenedButNotRead) {
    // A header plus 20 MiB of spaces is saved and opened by path, but reading it back is refused
    // as too large.
    const std::string big = "%PDF-1.4" + std::string(20 * 1024 * 1024, ' ');
    Reply saved = call("nativeSaveMaterial", {"Маша", "big.pdf", encodeBase64(big)});
    ASSERT_TRUE(saved.ok) << saved.value;
    EXPECT_TRUE(call("nativeOpenMaterial", {saved.value}).ok);
    EXPECT_EQ(launcher.opened.size(), 1u);
    Reply read = call("nativeReadMaterial", {saved.value});
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.value, "файл слишком большой");
}

TEST_F(NativeMaterialsTest, StudentsFolderIsCreatedAndShown) {
    // The student name is cleaned as saveMaterial cleans it, and the folder is created before it
    // is handed to the launcher.
    EXPECT_TRUE(call("nativeOpenMaterialsFolder", {"Маша/Петя"}).ok);
    EXPECT_EQ(launcher.folders, std::vector<fs::path>{base / "Маша_Петя"});
    EXPECT_TRUE(fs::is_directory(base / "Маша_Петя"));
}

}  // namespace
}  // namespace uk
