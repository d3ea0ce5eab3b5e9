/*
 * Tests the main bridge functions that bindMainNatives registers over a Store, the Logger and a
 * recording launcher. Each test calls a function by name through the Dispatcher with JSON
 * parameters. It then checks the Reply's ok flag and value, plus the files, log lines and launcher
 * calls left behind. Journal saves and loads go through the store, exports write into the
 * documents folder, and links must pass cleanURL before the launcher sees them. Failures come back
 * as reply text, and journal failures are also logged.
 */
#include "host/core/bridge/native_core.hpp"

#include <gtest/gtest.h>

#include "host/tests/bridge_calls.hpp"

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempFolder;

struct FakeLauncher : Launcher {
    std::vector<std::string> urls;
    std::vector<fs::path> folders, selected;
    // The default Status is empty, which means success. A test assigns fail(...) here to make
    // every later launcher call fail.
    Status answer;  // what every call returns

    Status openUrl(const std::string& url) override { return urls.push_back(url), answer; }
    Status openFolder(const fs::path& folder) override { return folders.push_back(folder), answer; }
    Status showInFolder(const fs::path& file) override { return selected.push_back(file), answer; }
};

struct NativeCoreTest : ::testing::Test {
    TempFolder tmp;
    fs::path data = tmp / "data";
    fs::path docs = tmp / "docs";
    std::unique_ptr<Store> store;
    Logger log{tmp / "data" / "logs"};
    FakeLauncher launcher;
    Dispatcher bridge{&log};
    std::int64_t nextId = 1;

    void SetUp() override {
        auto opened = Store::Open(data / "journal.json", docs);
        ASSERT_TRUE(opened.ok()) << opened.error().text;
        store = std::move(opened).value();
        // The version string passed here comes back unchanged in nativeInfo's reply.
        ASSERT_FALSE(bindMainNatives(bridge, NativeServices{*store, log, launcher, "1.60"}));
    }

    // Parameters default to an empty JSON array for functions that take none.
    Reply call(const std::string& name, json params = json::array()) {
        auto reply = test::callNow(bridge, name, params, nextId++);
        EXPECT_TRUE(reply.has_value()) << name;
        return reply.value_or(Reply{});
    }
    // Reads the log file the Logger writes in its folder under data.
    std::string journal() const { return test::get(log.dir() / "журнал.log"); }
};

TEST_F(NativeCoreTest, FunctionsAreBoundInThePagesOrder) {
    // The exact binding order is checked, so adding or moving a function means changing this list.
    EXPECT_EQ(bridge.names(),
              (std::vector<std::string>{"nativeLoad", "nativeSave", "nativeLog", "nativeOpenLogs", "nativeSupportBundle", "nativeExport",
                                        "nativeExportB64", "nativeOpen", "nativeOpenFolder", "nativeCheckExternal",
                                        "nativeInfo", "nativeCrashNotice"}));
}

TEST_F(NativeCoreTest, SaveAndLoadGoThroughTheStore) {
    Reply first = call("nativeLoad");
    EXPECT_TRUE(first.ok);
    // With no journal file yet, load replies with an empty string, not an error.
    EXPECT_EQ(first.value, "");

    Reply saved = call("nativeSave", {R"({"students":[{"name":"Щукин"}]})"});
    EXPECT_TRUE(saved.ok);
    EXPECT_TRUE(saved.value.is_null());
    EXPECT_EQ(test::get(data / "journal.json"), R"({"students":[{"name":"Щукин"}]})");
    EXPECT_EQ(call("nativeLoad").value, R"({"students":[{"name":"Щукин"}]})");
    // nativeCheckExternal returns the file's text once after it is changed outside the app, then
    // "" again. A save made through the store does not count as such a change.
    EXPECT_EQ(call("nativeCheckExternal").value, "");

    test::put(data / "journal.json", R"({"students":[]})");
    EXPECT_EQ(call("nativeCheckExternal").value, R"({"students":[]})");
    EXPECT_EQ(call("nativeCheckExternal").value, "");
    // Successful saves and loads leave no lines in the log.
    EXPECT_EQ(journal(), "");
}

TEST_F(NativeCoreTest, FailedSaveAndLoadAreLogged) {
    // An unfinished JSON text is refused before anything is written. The failure is logged at
    // ERROR level after the "Сохранение журнала" prefix.
    Reply saved = call("nativeSave", {"{\"students\":["});
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.value, "данные повреждены, сохранение отменено");
    EXPECT_NE(journal().find("ERROR Сохранение журнала: данные повреждены, сохранение отменено\n"), std::string::npos)
        << journal();

    // A folder at the journal's path makes reading fail, and the reply's text must appear in the
    // logged line.
    fs::create_directories(data / "journal.json");  // unreadable as a file
    Reply loaded = call("nativeLoad");
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(journal().find("ERROR Чтение журнала: " + loaded.value.get<std::string>() + "\n"), std::string::npos)
        << journal();
}

TEST_F(NativeCoreTest, PageLinesGoToTheLog) {
    // DEBUG is written as INFO because writePageLine maps unknown levels that way.
    EXPECT_TRUE(call("nativeLog", {"DEBUG", "отладка"}).ok);
    EXPECT_TRUE(call("nativeLog", {"ERROR", "сбой страницы"}).ok);
    const std::string text = journal();
    EXPECT_NE(text.find(" INFO  [интерфейс] отладка\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" ERROR [интерфейс] сбой страницы\n"), std::string::npos) << text;
}

TEST_F(NativeCoreTest, ExportWritesIntoTheDocumentsFolderAndShowsTheFile) {
    Reply reply = call("nativeExport", {"отчёт.csv", "Дата;Сумма\n"});
    ASSERT_TRUE(reply.ok) << reply.value;
    // The reply is the full path of the written file, which the launcher is then asked to show
    // selected.
    EXPECT_EQ(reply.value, (docs / "отчёт.csv").string());
    EXPECT_EQ(test::get(docs / "отчёт.csv"), "Дата;Сумма\n");
    EXPECT_EQ(launcher.selected, std::vector<fs::path>{docs / "отчёт.csv"});

    // A file manager that cannot be started does not undo the export.
    launcher.answer = fail("не удалось открыть папку");
    reply = call("nativeExport", {"второй.txt", "x"});
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.value, (docs / "второй.txt").string());
}

TEST_F(NativeCoreTest, Base64ExportDecodesOrRefuses) {
    struct Case {
        const char* what;
        std::string b64;
        std::optional<std::string> written;
    } cases[] = {
        {"text", "0J/RgNC40LLQtdGC", "Привет"},
        {"binary with + and /", "+/8A", std::string("\xfb\xff\x00", 3)},
        {"empty", "", ""},
        {"padding kept", "YQ==", "a"},
        {"padding missing", "YQ", std::nullopt},
        {"URL alphabet", "-_8A", std::nullopt},
        {"foreign character", "YW*j", std::nullopt},
        {"line break inside", "YWJj\nZGVm", std::nullopt},
        {"cut short", "YWJjZ", std::nullopt},
    };
    // Only the standard alphabet with padding is accepted. Missing padding, the URL alphabet,
    // foreign characters, line breaks and cut input are refused, and a refusal leaves no file.
    for (const auto& c : cases) {
        fs::remove(docs / "file.bin");
        Reply reply = call("nativeExportB64", {"file.bin", c.b64});
        if (c.written) {
            EXPECT_TRUE(reply.ok) << c.what << ": " << reply.value;
            EXPECT_EQ(test::get(docs / "file.bin"), *c.written) << c.what;
        } else {
            EXPECT_FALSE(reply.ok) << c.what;
            EXPECT_EQ(reply.value, "файл повреждён") << c.what;
            EXPECT_FALSE(fs::exists(docs / "file.bin")) << c.what;
        }
    }
}

// Zero bytes in Base64: "AAAA" for every three.
std::string zeros64(std::size_t n) {
    std::string out;
    // Reserves ceil(n/3)*4 characters. For example, n = 4 gives "AAAA" + "AA==", eight characters.
    out.reserve((n + 2) / 3 * 4);
    for (std::size_t i = 0; i < n / 3; ++i) out += "AAAA";
    if (n % 3 == 1) out += "AA==";
    if (n % 3 == 2) out += "AAA=";
    return out;
}

TEST_F(NativeCoreTest, Base64ExportIsCappedAtTwentyMebibytes) {
    // Exactly maxExportBytes of decoded output is accepted. One byte more is refused with the same
    // damaged-file message, and no file is created.
    Reply fits = call("nativeExportB64", {"big.bin", zeros64(maxExportBytes)});
    EXPECT_TRUE(fits.ok) << fits.value;
    EXPECT_EQ(fs::file_size(docs / "big.bin"), maxExportBytes);

    Reply over = call("nativeExportB64", {"bigger.bin", zeros64(maxExportBytes + 1)});
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.value, "файл повреждён");
    EXPECT_FALSE(fs::exists(docs / "bigger.bin"));
}

TEST_F(NativeCoreTest, OpenPassesOnlyCheckedAddressesToTheLauncher) {
    // The launcher receives the trimmed, blank-encoded form; refused links never reach it.
    Reply opened = call("nativeOpen", {" https://example.com/a b "});
    EXPECT_TRUE(opened.ok);
    EXPECT_TRUE(opened.value.is_null());

    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "mailto:"}) {
        Reply r = call("nativeOpen", {refused});
        EXPECT_FALSE(r.ok) << refused;
        EXPECT_EQ(r.value, "такую ссылку открыть нельзя") << refused;
    }
    EXPECT_EQ(launcher.urls, std::vector<std::string>{"https://example.com/a%20b"});

    // A launcher failure comes back unchanged as the reply's text.
    launcher.answer = fail("не удалось открыть ссылку: нет браузера");
    Reply failed = call("nativeOpen", {"tg:resolve?domain=x"});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.value, "не удалось открыть ссылку: нет браузера");
}

TEST_F(NativeCoreTest, FoldersOpenInTheFileManager) {
    EXPECT_TRUE(call("nativeOpenFolder").ok);
    EXPECT_TRUE(call("nativeOpenLogs").ok);
    // nativeOpenFolder opens the documents folder and nativeOpenLogs the log folder, recorded in
    // call order.
    EXPECT_EQ(launcher.folders, (std::vector<fs::path>{docs, log.dir()}));

    launcher.answer = fail("не удалось открыть папку");
    Reply r = call("nativeOpenFolder");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, "не удалось открыть папку");
}

TEST_F(NativeCoreTest, InfoNamesTheFoldersAndVersion) {
    Reply info = call("nativeInfo");
    ASSERT_TRUE(info.ok);
    // Automatic copies live in "Автокопии" under the documents folder. The platform is reported as
    // Linux here, the site and support fields are empty, and cloud is false.
    EXPECT_EQ(info.value, (json{{"docs", docs.string()},
                                {"auto", (docs / "Автокопии").string()},
                                {"data", (data / "journal.json").string()},
                                {"version", "1.60"},
                                {"logs", (data / "logs").string()},
                                {"platform", "Linux"},
                                {"site", ""},
                                {"supportEmail", ""},
                                {"supportTelegram", ""},
                                {"whatsNew", ""},
                                {"cloud", false}}));
}

}  // namespace
}  // namespace uk
