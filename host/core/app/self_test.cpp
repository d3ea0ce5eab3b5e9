/*
 * Builds lists of named self-checks and runs them into a text report. commonChecks and linuxChecks
 * return SelfCheck entries whose run functions capture what they need and return a CheckOutcome.
 * runSelfTest makes one temporary folder and passes it to every check in order, turning exceptions
 * into failures. It writes one ok, WARN or FAIL line per check plus a verdict, then deletes the
 * folder. selfTestMain stamps the local time, runs the test, and either writes the report to a
 * file or hands it to show, mapping the outcome to exit code 0, 1 or 2.
 */
#include "host/core/app/self_test.hpp"

#include <stdlib.h>
#include <sys/utsname.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "common/files.hpp"
#include "common/hash.hpp"
#include "common/http_fetch.hpp"
#include "host/core/app/folders.hpp"
#include "host/core/bridge/app_server.hpp"
#include "host/core/desktop/autostart.hpp"
#include "host/core/store/materials.hpp"
#include "host/core/store/store.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Linear search by exact path; it returns null when the tree holds no such file, and callers treat
// that as a failed check.
const EmbeddedFile* findFile(EmbeddedTree app, std::string_view path) {
    for (const auto& f : app)
        if (f.path == path) return &f;
    return nullptr;
}

CheckOutcome embeddedPage(const Product& product, EmbeddedTree app) {
    // A file counts as missing when it is absent or empty; the first missing one ends the check,
    // so later ones are not reported.
    for (const char* name : {"index.html", "app.js", "app.css", "licenses.txt"}) {
        const auto* file = findFile(app, name);
        if (!file || file->data.empty()) return CheckOutcome::failed(std::string("нет файла ") + name);
    }
    // Not null here: the loop above has already returned unless app.js exists and has data.
    const auto script = findFile(app, "app.js")->data;
    // The script must contain the version literally as const APP_VERSION='…'; a page built for any
    // other version fails the check.
    if (script.find("const APP_VERSION='" + product.version + "'") == std::string_view::npos)
        return CheckOutcome::failed("интерфейс собран для другой версии программы, чем " + product.version +
                                    ": соберите его заново (node tools/buildweb/build.mjs) и пересоберите программу");
    // Every <script> must name its file: the page's policy forbids scripts written into the page.
    const auto html = findFile(app, "index.html")->data;
    // Searching again from at + 1 moves past the current tag. Only the tag's own text, up to its
    // first >, is searched for src=.
    for (auto at = html.find("<script"); at != std::string_view::npos; at = html.find("<script", at + 1)) {
        const auto end = html.find('>', at);
        if (html.substr(at, end - at).find("src=") == std::string_view::npos)
            return CheckOutcome::failed("встроенный скрипт в index.html нарушит политику безопасности");
    }
    return CheckOutcome::fine();
}

CheckOutcome storeRoundTrip(const fs::path& temp) {
    // Both folders sit under the check's temp folder and have Cyrillic names, so path encoding is
    // exercised along with saving and loading.
    auto store = Store::Open(temp / "Данные" / "journal.json", temp / "Документы" / "Урокодел");
    if (!store) return CheckOutcome::failed(store.error().text);
    // Two saves in a row: the load below must return the second, which shows that a later save
    // replaces the earlier one.
    for (const char* text : {R"({"v":2,"t":"первая"})", R"({"v":2,"t":"вторая"})"})
        if (auto failed = store.value()->Save(text)) return CheckOutcome::failed(failed->text);
    const auto read = store.value()->Load();
    const std::string expected = R"({"v":2,"t":"вторая"})";
    if (!read || read.value() != expected)
        return CheckOutcome::failed("прочитано " + quoted(read ? read.value() : "") + ", " +
                                    (read ? "ошибки нет" : read.error().text));
    // The same store also writes one material file and one export; an error from either ends the
    // check.
    if (auto saved = saveMaterial(store.value()->MatRoot(), "Маша", "Учебник.pdf", "%PDF"); !saved)
        return CheckOutcome::failed(saved.error().text);
    if (auto exported = store.value()->Export("копия.json", "{}"); !exported)
        return CheckOutcome::failed(exported.error().text);
    return CheckOutcome::fine();
}

CheckOutcome pageServer(EmbeddedTree app, const std::string& csp) {
    auto server = AppServer::Start(app, csp, 0, [](const std::string&) {});
    if (!server) return CheckOutcome::failed(server.error().text);
    FetchRequest request{"GET", server.value()->baseAddress() + "app.js", {}, {}, 64u << 20, std::chrono::seconds(5)};
    const auto answer = fetch(request);
    // The server is stopped before the answer is examined, so every return below leaves it
    // stopped.
    server.value()->stop();
    if (!answer) return CheckOutcome::failed(answer.error().text);
    const auto it = answer.value().headers.find("content-security-policy");
    const std::string policy = it == answer.value().headers.end() ? "" : it->second;
    // The check passes only on status 200 with a content-security-policy header equal to csp; a
    // missing header compares as empty.
    if (answer.value().status != 200 || policy != csp)
        return CheckOutcome::failed("ответ " + std::to_string(answer.value().status) + ", политика " + quoted(policy));
    return CheckOutcome::fine();
}

CheckOutcome kernel() {
    utsname name{};
    if (::uname(&name) != 0) return CheckOutcome::failed("версия ядра не читается");
    // atoi reads the leading number of the release, so "5.15.0-91-generic" gives 5; text that does
    // not start with digits gives 0 and fails.
    const int major = std::atoi(name.release);
    // Qt 6 and its web engine need the system calls of Linux 4.x.
    if (major < 4) return CheckOutcome::failed(std::string("Linux ") + name.release + " не поддерживается, нужна 4 или новее");
    return CheckOutcome::fine(std::string("Linux ") + name.release);
}

CheckOutcome selfCopy(const fs::path& temp) {
    auto self = thisExecutable();
    if (!self) return CheckOutcome::failed(self.error().text);
    const auto copy = temp / "Программы" / "urokodel";
    std::error_code ec;
    fs::create_directories(copy.parent_path(), ec);
    if (auto failed = copyFile(self.value(), copy)) return CheckOutcome::failed(failed->text);
    if (fs::file_size(copy, ec) != fs::file_size(self.value(), ec)) return CheckOutcome::failed("копия отличается");
    return CheckOutcome::fine();
}

std::string timeText(const std::tm& now, const char* format) {
    char text[64];
    std::strftime(text, sizeof text, format, &now);
    return text;
}

}  // namespace

std::vector<SelfCheck> commonChecks(const Product& product, EmbeddedTree app, const std::string& csp) {
    return {
        {"настройки продукта",
         [product](const fs::path&) {
             // The product is captured by value, so each check keeps its own copy of the settings.
             if (product.name.empty() || product.version.empty()) return CheckOutcome::failed("product.json не прочитан");
             return CheckOutcome::fine("версия " + product.version);
         }},
        {"интерфейс вшит в программу", [product, app](const fs::path&) { return embeddedPage(product, app); }},
        {"открытый ключ продавца",
         [key = product.updateKey](const fs::path&) {
             // The check passes only when the key decodes as URL-safe Base64 to exactly 32 bytes;
             // an empty or malformed key fails.
             const auto bytes = decodeBase64Url(key);
             return bytes && bytes->size() == 32 ? CheckOutcome::fine() : CheckOutcome::failed("ключ не задан");
         }},
        {"хранилище: запись и чтение (русские имена папок)", storeRoundTrip},
        {"локальная страница и политика безопасности", [app, csp](const fs::path&) { return pageServer(app, csp); }},
    };
}

std::vector<SelfCheck> linuxChecks(const Environment& env) {
    return {
        {"системные папки",
         [env](const fs::path&) {
             const auto folders = findFolders(env);
             if (!folders) return CheckOutcome::failed("папка не найдена: " + folders.error().text);
             return CheckOutcome::fine(folders.value().data.string());
         }},
        {"папка автозапуска",
         [env](const fs::path&) {
             auto self = thisExecutable();
             if (!self) return CheckOutcome::failed(self.error().text);
             const auto place = autostartPlace(env, self.value());
             if (!place) return CheckOutcome::failed(place.error().text);
             return CheckOutcome::fine(place.value().entry.parent_path().string());
         }},
        {"копирование программы (установка и обновление)", selfCopy},
        {"версия Linux", [](const fs::path&) { return kernel(); }},
    };
}

bool runSelfTest(std::string& report, const std::string& version, const std::tm& now, const std::vector<SelfCheck>& checks) {
    report += "Урокодел " + version + " — самопроверка " + timeText(now, "%Y-%m-%d %H:%M:%S") + "\n";
    // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the name of the
    // created folder.
    std::string pattern = (fs::temp_directory_path() / "журнал-самопроверка-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        report += std::string("FAIL временная папка: ") + std::strerror(errno) + "\n";
        report += "ИТОГ: есть ошибки\n";
        return false;
    }
    const fs::path temp = pattern;
    bool passed = true;
    for (const auto& check : checks) {
        CheckOutcome outcome;
        try {
            outcome = check.run(temp);
        } catch (const std::exception& e) {
            outcome = CheckOutcome::failed(std::string("сбой: ") + e.what());
        }
        // A warning is still printed but leaves passed unchanged; only a FAIL line turns the
        // verdict to errors.
        if (!outcome.error) {
            report += "ok   " + check.name + (outcome.detail.empty() ? "" : " — " + outcome.detail) + "\n";
        } else if (outcome.warning) {
            report += "WARN " + check.name + ": " + *outcome.error + "\n";
        } else {
            report += "FAIL " + check.name + ": " + *outcome.error + "\n";
            passed = false;
        }
    }
    std::error_code ignored;
    fs::remove_all(temp, ignored);  // only the folder made above
    report += passed ? "ИТОГ: всё в порядке\n" : "ИТОГ: есть ошибки\n";
    return passed;
}

int selfTestMain(const std::optional<std::string>& reportPath, const std::string& version,
                 const std::vector<SelfCheck>& checks, const std::function<void(const std::string&, bool)>& show) {
    const auto t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm now{};
    ::localtime_r(&t, &now);
    std::string report;
    const bool passed = runSelfTest(report, version, now, checks);
    if (reportPath) {
        // writeAtomic returns an error when it fails, so a report that cannot be written gives 2
        // whatever the checks said.
        if (writeAtomic(*reportPath, fs::perms(0644), report)) return 2;
        return passed ? 0 : 1;
    }
    show(report, passed);
    return passed ? 0 : 1;
}

}  // namespace uk
