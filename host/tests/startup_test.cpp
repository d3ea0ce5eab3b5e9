/*
 * Tests runProgram as a whole against a FakePlatform. It covers the order of the start steps: the
 * crash guard, the start log line, the single-instance lock, the folders and store, the local page
 * server on a remembered port, and the window. It also checks how a failure at each step becomes a
 * message box and an exit code, and how --minimized, --uninstall, --selftest and --apply-update
 * change the start. The fixture points HOME at a temporary folder, and `data` and `docs` are the
 * paths the program lays out under it. Because `window` runs inside runWindow while the bridge and
 * server are live, tests make bridge calls and HTTP requests from there.
 */
#include "host/core/app/startup.hpp"

#include <regex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "host/tests/bridge_calls.hpp"

#include "common/testing/temp_folder.hpp"
#include "host/tests/http_client.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::TempFolder;
using Box = Platform::Box;

// Every launcher method succeeds without doing anything.
struct NoLauncher : Launcher {
    Status openUrl(const std::string&) override { return ok(); }
    Status openFolder(const fs::path&) override { return ok(); }
    Status showInFolder(const fs::path&) override { return ok(); }
};

// Each tray call is logged as a string, so the order across different kinds of call can be
// compared.
struct FakeTray : Tray {
    std::vector<std::string> calls;
    Status notify(const NotifyText& m) override { return calls.push_back("notify " + m.title), ok(); }
    void showMain() override { calls.push_back("show"); }
    void setCloseToTray(bool on) override { calls.push_back(on ? "to tray" : "not to tray"); }
};

struct FakePlatform : Platform {
    struct Shown {
        std::string text;
        Box style;
    };
    std::vector<Shown> boxes;
    std::vector<fs::path> lockAsked;
    bool anotherCopyRuns = false;
    // Runs at the moment the lock is asked for, so a test can look at the disk and the log at that
    // point.
    std::function<void(const fs::path&)> atLock;
    // By default the window closes at once with code 0.
    std::function<Result<int>(const WindowOptions&, Dispatcher&, Logger&)> window = [](auto&, auto&, auto&) {
        return Result<int>(0);
    };
    int windows = 0;
    NoLauncher launch;
    FakeTray trayIcon;

    std::vector<CrashTraces> guarded;
    void guardCrashes(const CrashTraces& traces) override { guarded.push_back(traces); }
    // Every box answers idOk. The uninstall test relies on idOk not counting as a yes.
    int messageBox(const std::string& text, Box style) override {
        boxes.push_back({text, style});
        return idOk;
    }
    // When set, the lock fails with this text; this is checked before anotherCopyRuns.
    std::optional<std::string> lockFails;  // the system's reason
    Result<Instance> acquireSingleInstance(const fs::path& lockDir) override {
        lockAsked.push_back(lockDir);
        if (atLock) atLock(lockDir);
        if (lockFails) return fail(*lockFails);
        return anotherCopyRuns ? Instance::Taken : Instance::Held;
    }
    Launcher& launcher() override { return launch; }
    Tray& tray() override { return trayIcon; }
    Result<int> runWindow(const WindowOptions& options, Dispatcher& dispatcher, Logger& log) override {
        ++windows;
        return window(options, dispatcher, log);
    }
};

// A single page file for the local server to serve.
const EmbeddedFile appFiles[] = {{"index.html", "<!doctype html><title>Урокодел</title>"}};

struct StartupTest : ::testing::Test {
    TempFolder tmp;
    fs::path home = tmp / "home";
    fs::path data = home / ".local/share/Urokodel";
    fs::path docs = home / "Documents/Урокодел";
    Environment env{{{"HOME", home.string()}, {"UROKODEL_NO_INSTALL_OFFER", "1"}}};
    FakePlatform platform;

    // Each call is a complete start, so files left on disk carry over between calls within one
    // test.
    int run(const std::vector<std::string>& args = {}) { return runProgram(parseCommandLine(args), env, platform, appFiles); }
    std::string journalLog() const { return test::get(data / "logs" / "журнал.log"); }
};

TEST_F(StartupTest, NormalStartPreparesEverythingInOrderAndOpensTheWindow) {
    std::string logAtLock;
    bool storeAtLock = true, portAtLock = true;
    // Records the log, and whether the copies folder and port file exist, at the moment of
    // locking.
    platform.atLock = [&](const fs::path&) {
        logAtLock = journalLog();
        storeAtLock = fs::exists(docs / "Автокопии");
        portAtLock = fs::exists(data / "port");
    };
    WindowOptions seen;
    std::string pageAnswer;
    json info;
    std::vector<std::string> names;
    platform.window = [&](const WindowOptions& options, Dispatcher& bridge, Logger&) -> Result<int> {
        seen = options;
        names = bridge.names();
        info = test::callNow(bridge, "nativeInfo", json::array())->value;
        const auto port = static_cast<std::uint16_t>(std::stoi(options.baseAddress.substr(17)));
        test::Connection page(port);
        // Requests the page over real HTTP from the server the program started.
        pageAnswer = page.ask(test::request("GET", "/index.html", "127.0.0.1")).body();
        return 0;
    };

    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(platform.boxes.empty());

    // The lock comes right after the start line, before the store or the app server exists.
    ASSERT_EQ(platform.lockAsked, std::vector<fs::path>{data});
    EXPECT_NE(logAtLock.find(" INFO  Запуск, версия 1.60, данные: " + (data / "journal.json").string() + "\n"),
              std::string::npos)
        << logAtLock;
    // Neither the store nor the port file may exist yet, which proves both are made after the
    // lock.
    EXPECT_FALSE(storeAtLock);
    EXPECT_FALSE(portAtLock);

    ASSERT_EQ(platform.windows, 1);
    EXPECT_EQ(seen.baseAddress.rfind("http://127.0.0.1:", 0), 0u) << seen.baseAddress;
    EXPECT_EQ(seen.baseAddress.back(), '/');
    EXPECT_EQ(seen.profileDir, data / "webview");
    EXPECT_FALSE(seen.minimized);
    EXPECT_EQ(pageAnswer, "<!doctype html><title>Урокодел</title>");
    // nativeLoad is the first bound name.
    EXPECT_EQ(names.front(), "nativeLoad");
    EXPECT_NE(std::find(names.begin(), names.end(), "nativePrintAs"), names.end());
    EXPECT_NE(seen.prints, nullptr);
    EXPECT_EQ(info["data"], (data / "journal.json").string());
    EXPECT_EQ(info["docs"], docs.string());
    // Both the data and documents folders are created with mode 0700.
    EXPECT_EQ(test::modeOf(data), 0700u);
    EXPECT_EQ(test::modeOf(docs), 0700u);
    // The port file holds the port digits and a newline. substr(17, size − 18) drops the
    // 17-character prefix and the trailing '/'.
    EXPECT_EQ(test::get(data / "port"), seen.baseAddress.substr(17, seen.baseAddress.size() - 18) + "\n");
}

TEST_F(StartupTest, TheNextStartTakesTheSamePort) {
    std::vector<std::string> addresses;
    platform.window = [&](const WindowOptions& options, Dispatcher&, Logger&) -> Result<int> {
        addresses.push_back(options.baseAddress);
        return 0;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(addresses.size(), 2u);
    // The second start reads the port file and takes the same port again.
    EXPECT_EQ(addresses[0], addresses[1]);
}

// A port taken once must not move the page's origin for good: the next start goes back.
TEST_F(StartupTest, AFallbackPortIsNotRemembered) {
    std::vector<std::string> addresses;
    platform.window = [&](const WindowOptions& options, Dispatcher&, Logger&) -> Result<int> {
        addresses.push_back(options.baseAddress);
        return 0;
    };
    EXPECT_EQ(run(), 0);
    const std::string portFile = test::get(data / "port");
    // Holding the remembered port open forces the next start onto another port.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor taken(io, {boost::asio::ip::make_address("127.0.0.1"),
                                              static_cast<unsigned short>(std::stoi(portFile))});
    EXPECT_EQ(run(), 0);
    taken.close();
    // Once the port is free again, the third start returns to the remembered port.
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(addresses.size(), 3u);
    EXPECT_NE(addresses[1], addresses[0]);
    EXPECT_EQ(addresses[2], addresses[0]);
    EXPECT_EQ(test::get(data / "port"), portFile);
    // The port file's trailing newline is dropped before its number appears in the warning.
    EXPECT_NE(journalLog().find("WARN  Порт " + portFile.substr(0, portFile.size() - 1) + " занят"), std::string::npos);
}

TEST_F(StartupTest, TheTrayFunctionsReachThePlatformsTrayAndTheUsersAutostart) {
    std::vector<json> answers;
    platform.window = [&](const WindowOptions&, Dispatcher& bridge, Logger&) -> Result<int> {
        const std::pair<const char*, json> calls[] = {{"nativeSetCloseToTray", {false}},
                                                      {"nativeShow", json::array()},
                                                      {"nativeNotify", {"Урок", "в 16:00"}},
                                                      {"nativeSetAutostart", {true}},
                                                      {"nativeGetAutostart", json::array()}};
        for (const auto& [name, params] : calls) answers.push_back(test::callNow(bridge, name, params)->value);
        return 0;
    };
    EXPECT_EQ(run(), 0);
    // nativeNotify's tray log entry is "notify" followed by the title.
    EXPECT_EQ(platform.trayIcon.calls, (std::vector<std::string>{"not to tray", "show", "notify Урок"}));
    // The first four calls answer null; autostart then reads back as on.
    EXPECT_EQ(answers, (std::vector<json>{nullptr, nullptr, nullptr, nullptr, true}));
    // With HOME redirected, the autostart entry is written under the temporary home.
    EXPECT_TRUE(fs::exists(home / ".config/autostart/urokodel.desktop"));
}

TEST_F(StartupTest, MinimizedOnlyAsTheFirstArgument) {
    std::vector<bool> minimized;
    platform.window = [&](const WindowOptions& options, Dispatcher&, Logger&) -> Result<int> {
        minimized.push_back(options.minimized);
        return 0;
    };
    run({"--minimized"});
    run({"x", "--minimized"});
    // "--minimized" counts only as the first argument; in second place it is ignored.
    EXPECT_EQ(minimized, (std::vector<bool>{true, false}));
}

// The first copy's journal, copies and port stay as they were; only the start line is added.
TEST_F(StartupTest, ASecondCopyShowsTheBoxAndChangesNothing) {
    fs::create_directories(docs / "Автокопии");
    test::put(data / "journal.json", R"({"students":[]})");
    test::put(docs / "Автокопии" / "журнал-2025-03-05.json", R"({"old":1})");
    test::put(data / "port", "45678\n");
    test::put(data / "logs" / "журнал.log", "прежние строки\n");
    // The timestamp proves the journal was not rewritten, not just that it holds the same text.
    const auto stamp = fs::last_write_time(data / "journal.json");
    platform.anotherCopyRuns = true;

    EXPECT_EQ(run(), 0);

    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text,
              "Урокодел уже открыт. Найдите его окно на панели задач.\n\n"
              "Если вы обновляете программу, сначала закройте журнал.");
    EXPECT_EQ(platform.boxes[0].style, Box::Info);
    EXPECT_EQ(platform.windows, 0);
    EXPECT_EQ(test::get(data / "journal.json"), R"({"students":[]})");
    EXPECT_EQ(fs::last_write_time(data / "journal.json"), stamp);
    EXPECT_EQ(test::namesIn(docs / "Автокопии"), std::vector<std::string>{"журнал-2025-03-05.json"});
    EXPECT_EQ(test::get(data / "port"), "45678\n");
    // No new entry appears in the data folder.
    EXPECT_EQ(test::namesIn(data), (std::vector<std::string>{"journal.json", "logs", "port"}));
    const std::string log = journalLog();
    EXPECT_EQ(log.rfind("прежние строки\n", 0), 0u);
    // Exactly two lines: the earlier line and this start's line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find(" INFO  Запуск, версия "), std::string::npos) << log;
}

TEST_F(StartupTest, ACrashEndsInALogLineAndABoxNamingTheLogs) {
    platform.window = [](const WindowOptions&, Dispatcher&, Logger&) -> Result<int> {
        throw std::runtime_error("окно сломалось");
    };
    // An exception escaping the window gives exit code 1 and an error box that names the logs
    // folder.
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text,
              "Программа столкнулась с ошибкой и закроется. Ваши данные сохранены.\n\n"
              "Подробности записаны в журнал ошибок: " +
                  (data / "logs").string());
    EXPECT_EQ(platform.boxes[0].style, Box::Error);
    const std::string log = journalLog();
    const auto at = log.find(" ERROR Сбой программы: окно сломалось\n");
    ASSERT_NE(at, std::string::npos) << log;
    // At least three more lines follow the error line in the log.
    EXPECT_GT(std::count(log.begin() + static_cast<std::ptrdiff_t>(at), log.end(), '\n'), 3) << log;
}

// A full or read-only disk is not another copy: the user must learn which folder and why.
TEST_F(StartupTest, ALockThatCannotBeMadeNamesTheFolderAndTheReason) {
    platform.lockFails = "диск доступен только для чтения";
    // The message is also written to standard error, captured here to compare it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(), 1);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    const std::string text =
        "Папка данных недоступна для записи: " + data.string() + " (диск доступен только для чтения)";
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, text);
    EXPECT_EQ(platform.boxes[0].style, Box::Error);
    EXPECT_EQ(stderrText, text + "\n");
    EXPECT_NE(journalLog().find(" ERROR " + text + "\n"), std::string::npos) << journalLog();
    EXPECT_EQ(platform.windows, 0);
    // Nothing after the lock ran, so the copies folder was never made.
    EXPECT_FALSE(fs::exists(docs / "Автокопии"));
}

// The variable points every build at another journal server: a support request must show it.
TEST_F(StartupTest, AServerAddressFromTheEnvironmentIsLoggedAtEveryStart) {
    json info;
    platform.window = [&](const WindowOptions&, Dispatcher& bridge, Logger&) -> Result<int> {
        info = test::callNow(bridge, "nativeInfo", json::array())->value;
        return 0;
    };
    const std::string line = "WARN  Адрес сервера журнала задан переменной UROKODEL_SERVER: http://127.0.0.1:8080\n";
    EXPECT_EQ(run(), 0);
    // Without the variable, no server line is logged.
    EXPECT_EQ(journalLog().find("UROKODEL_SERVER"), std::string::npos) << journalLog();

    env.vars["UROKODEL_SERVER"] = "http://127.0.0.1:8080";
    // Each start adds one more warning line, so after start n the count is n, and the page is told
    // cloud is on.
    for (int start = 1; start <= 2; ++start) {
        EXPECT_EQ(run(), 0);
        const std::string log = journalLog();
        std::size_t count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        EXPECT_EQ(count, static_cast<std::size_t>(start)) << log;
        EXPECT_EQ(info["cloud"], true);
    }
}

TEST_F(StartupTest, CrashesAreGuardedFromTheFirstLogLineOn) {
    // The hook checks that the guard was already installed when the lock was asked for.
    platform.atLock = [&](const fs::path&) { EXPECT_EQ(platform.guarded.size(), 1u) << "before the lock"; };
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(platform.guarded.size(), 1u);
    EXPECT_EQ(platform.guarded[0].logFile, data / "logs" / "журнал.log");
    EXPECT_EQ(platform.guarded[0].markFile, data / "last-crash");
}

// A crash of any kind leaves the mark; the next start tells the page once, and only the copy
// that runs takes it.
TEST_F(StartupTest, TheNextStartTellsThePageOnceAboutACrash) {
    platform.window = [](const WindowOptions&, Dispatcher&, Logger&) -> Result<int> {
        throw std::runtime_error("окно сломалось");
    };
    EXPECT_EQ(run(), 1);
    // The crash mark holds the exception message.
    EXPECT_EQ(test::get(data / "last-crash"), "окно сломалось");

    platform.anotherCopyRuns = true;
    // A second copy ends before it reads the mark, so the mark stays for the copy that runs.
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(fs::exists(data / "last-crash"));
    platform.anotherCopyRuns = false;

    std::vector<json> notices;
    platform.window = [&](const WindowOptions&, Dispatcher& bridge, Logger&) -> Result<int> {
        // A save first, so the notice has a last-save time to report.
        test::callNow(bridge, "nativeSave", {R"({"students":[]})"});
        for (int i = 0; i < 2; ++i) notices.push_back(test::callNow(bridge, "nativeCrashNotice", json::array())->value);
        return 0;
    };
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(fs::exists(data / "last-crash"));
    ASSERT_EQ(notices.size(), 2u);
    const std::regex notice("Прошлый запуск завершился аварийно\\. Журнал не пострадал: последнее сохранение — "
                            "\\d{1,2} [^ ]+ в \\d\\d:\\d\\d\\.");
    EXPECT_TRUE(std::regex_match(notices[0].get<std::string>(), notice)) << notices[0];
    // The second call answers an empty string: the notice is given only once.
    EXPECT_EQ(notices[1], "");

    // Without a crash there is nothing to tell.
    notices.clear();
    EXPECT_EQ(run(), 0);
    // The previous window lambda is still set, so this run also pushes two answers, both empty.
    EXPECT_EQ(notices, std::vector<json>({"", ""}));
}

TEST_F(StartupTest, AWindowThatCannotOpenIsExplained) {
    platform.window = [](const WindowOptions&, Dispatcher&, Logger&) -> Result<int> {
        return fail("не найден встроенный браузер");
    };
    // A failed window result gives exit code 1, and the box shows the reason below a fixed first
    // line.
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Не удалось открыть окно программы:\nне найден встроенный браузер");
    EXPECT_EQ(platform.boxes[0].style, Box::Error);
}

TEST_F(StartupTest, AFolderThatCannotBeMadeStopsTheStart) {
    // A file where the data folder's parent belongs blocks folder creation, which stops the start
    // before the lock.
    test::put(home / ".local/share", "a file where a folder belongs");
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text.rfind("Не удалось создать папку для данных:\n", 0), 0u) << platform.boxes[0].text;
    EXPECT_EQ(platform.boxes[0].style, Box::Error);
    EXPECT_TRUE(platform.lockAsked.empty());
    EXPECT_EQ(platform.windows, 0);
}

TEST_F(StartupTest, UninstallAsksFirstAndWithoutAYesTouchesNothing) {
    EXPECT_EQ(run({"--uninstall"}), 0);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text.rfind("Удалить программу «Урокодел» с компьютера?", 0), 0u);
    EXPECT_EQ(platform.boxes[0].style, Box::YesNoQuestion);
    // Since idOk is not a yes, the home folder is never even created.
    EXPECT_FALSE(fs::exists(home));
    EXPECT_TRUE(platform.lockAsked.empty());
    EXPECT_EQ(platform.windows, 0);
}

TEST_F(StartupTest, TheSelfTestReportsWithoutAWindowOrTheDataFolder) {
    // This test's page is a bare index.html: the embedded-page check fails, so does the test.
    EXPECT_EQ(run({"--selftest", (tmp / "report.txt").string()}), 1);
    const auto report = test::get(tmp / "report.txt");
    EXPECT_NE(report.find("FAIL интерфейс вшит в программу: нет файла app.js\n"), std::string::npos) << report;
    EXPECT_NE(report.find("ok   хранилище: запись и чтение (русские имена папок)\n"), std::string::npos) << report;
    EXPECT_TRUE(platform.boxes.empty());
    // Without a report path, the report is shown in a warning box instead.
    EXPECT_EQ(run({"--selftest"}), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].style, Box::Warning);
    EXPECT_NE(platform.boxes[0].text.find("ИТОГ: есть ошибки"), std::string::npos);
    EXPECT_FALSE(fs::exists(home));
    EXPECT_TRUE(platform.lockAsked.empty());
    EXPECT_EQ(platform.windows, 0);
}

TEST_F(StartupTest, AnUpdateIsNeverInstalledOverAnythingButTheProgram) {
    // A target that is not the program is refused with a box, before the lock.
    EXPECT_EQ(run({"--apply-update", "/x"}), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text,
              "Не удалось обновить программу: это не программа Урокодел: /x\n\nСкачайте новую версию с сайта и запустите её.");
    EXPECT_TRUE(platform.lockAsked.empty());
    EXPECT_EQ(platform.windows, 0);
}

TEST_F(StartupTest, ApplyUpdateWithoutATargetIsANormalStart) {
    // "--apply-update" with no path goes on to a normal start and opens one window.
    EXPECT_EQ(run({"--apply-update"}), 0);
    EXPECT_EQ(platform.windows, 1);
}

TEST_F(StartupTest, DamagedProductSettingsStopBeforeAnything) {
    const Result<Product> damaged = parseProduct("{\"version\":");
    // This overload takes an already parsed product. A failed parse stops the start with a box,
    // before any folder is made.
    EXPECT_EQ(runProgram(damaged, parseCommandLine({}), env, platform, appFiles), 1);
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text.rfind("product.json повреждён: ", 0), 0u) << platform.boxes[0].text;
    EXPECT_FALSE(fs::exists(home));
}

}  // namespace
}  // namespace uk
