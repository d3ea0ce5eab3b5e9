// The self-test: one line per check in its order, warnings that still pass, a failure inside a
// check caught; the report as a file or a box; the common checks against built pages.
#include <gtest/gtest.h>

#include "common/testing/temp_folder.hpp"
#include "host/core/app/self_test.hpp"
#include "host/core/bridge/csp.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;

// Fixes the time so the report header can be compared exactly. tm_year counts from 1900 and tm_mon
// from zero.
std::tm noon() {
    std::tm t{};
    t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 17, t.tm_hour = 12, t.tm_min = 5, t.tm_sec = 9;
    return t;
}

TEST(SelfTest, ReportsEachCheckInOrderAndCleansItsFolder) {
    fs::path seen;
    const std::vector<SelfCheck> checks{
        {"первая", [&](const fs::path& temp) {
             // Keeps the temporary folder handed to the check, so the test can confirm later that
             // it was removed.
             seen = temp;
             test::put(temp / "файл", "x");
             return CheckOutcome::fine("подробность");
         }},
        {"вторая", [](const fs::path&) { return CheckOutcome::fine(); }},
        {"третья", [](const fs::path&) { return CheckOutcome::warn("не страшно"); }},
    };
    std::string report;
    // A warning still counts as a pass.
    EXPECT_TRUE(runSelfTest(report, "1.60", noon(), checks));
    // Status prefixes are padded to five characters. A fine outcome with detail adds " — detail";
    // warnings and failures add ": reason".
    EXPECT_EQ(report,
              "Урокодел 1.60 — самопроверка 2026-12-17 12:05:09\n"
              "ok   первая — подробность\n"
              "ok   вторая\n"
              "WARN третья: не страшно\n"
              "ИТОГ: всё в порядке\n");
    // The temporary folder name starts with this prefix, and the folder is gone once the run ends.
    EXPECT_EQ(seen.filename().string().rfind("журнал-самопроверка-", 0), 0u);
    EXPECT_FALSE(fs::exists(seen));

    const std::vector<SelfCheck> failing{
        {"падает", [](const fs::path&) -> CheckOutcome { throw std::runtime_error("boom"); }},
        {"ошибка", [](const fs::path&) { return CheckOutcome::failed("причина"); }},
        {"после", [](const fs::path&) { return CheckOutcome::fine(); }},
    };
    report.clear();
    // A throwing check is reported as FAIL with the "сбой: " prefix and the message. Checks after
    // it still run, and the overall result is false.
    EXPECT_FALSE(runSelfTest(report, "1.60", noon(), failing));
    EXPECT_NE(report.find("FAIL падает: сбой: boom\nFAIL ошибка: причина\nok   после\nИТОГ: есть ошибки\n"),
              std::string::npos)
        << report;
}

TEST(SelfTest, TheReportGoesToAFileOrIsShown) {
    test::TempFolder dir;
    const std::vector<SelfCheck> good{{"одна", [](const fs::path&) { return CheckOutcome::fine(); }}};
    const std::vector<SelfCheck> bad{{"одна", [](const fs::path&) { return CheckOutcome::failed("нет"); }}};
    // Fails the test if a box is shown when a report file was asked for.
    const auto noShow = [](const std::string&, bool) { FAIL() << "a report file was asked for"; };
    // Exit codes are 0 for a pass and 1 for a failure. A file that cannot be written gives 2, as
    // when its folder is missing.
    EXPECT_EQ(selfTestMain((dir / "отчёт.txt").string(), "1.60", good, noShow), 0);
    EXPECT_EQ(test::modeOf(dir / "отчёт.txt"), 0644u);
    EXPECT_NE(test::get(dir / "отчёт.txt").find("ИТОГ: всё в порядке"), std::string::npos);
    EXPECT_EQ(selfTestMain((dir / "отчёт.txt").string(), "1.60", bad, noShow), 1);
    EXPECT_EQ(selfTestMain((dir / "нет папки" / "отчёт.txt").string(), "1.60", good, noShow), 2);

    std::string shown;
    bool passed = true;
    // Without a path, the report and the pass flag go to the show callback instead.
    EXPECT_EQ(selfTestMain(std::nullopt, "1.60", bad, [&](const std::string& r, bool p) { shown = r, passed = p; }), 1);
    EXPECT_FALSE(passed);
    EXPECT_NE(shown.find("FAIL одна: нет"), std::string::npos);
}

// Holds the built page files. tree() leaves out empty ones, so clearing a field stands for a
// missing file.
struct Page {
    std::string html = "<!doctype html><script src=\"app.js\"></script>";
    std::string js = "const APP_VERSION='1.60';\n(() => {})();";
    std::string css = "body{}";
    std::string licences = "MIT";
    std::vector<EmbeddedFile> tree() const {
        std::vector<EmbeddedFile> files;
        // Pointers to the members avoid copying each file's text.
        for (const auto& [path, data] : {std::pair{"index.html", &html}, {"app.js", &js}, {"app.css", &css},
                                         {"licenses.txt", &licences}})
            if (!data->empty()) files.push_back({path, *data});
        return files;
    }
};

// Name → its line of the report.
std::map<std::string, std::string> linesOf(const Product& product, const Page& page) {
    // Runs the common checks with the CSP built from the product. Lines are matched by name at
    // column 5, just after the padded status prefix. A check with no line is absent from the map,
    // so indexing it later gives an empty string.
    const auto files = page.tree();
    std::string report;
    runSelfTest(report, product.version, noon(), commonChecks(product, files, contentSecurityPolicy(product)));
    std::map<std::string, std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);)
        for (const char* name : {"настройки продукта", "интерфейс вшит в программу", "открытый ключ продавца",
                                 "хранилище: запись и чтение (русские имена папок)",
                                 "локальная страница и политика безопасности"})
            if (line.find(name) == 5) lines[name] = line;
    return lines;
}

TEST(SelfTest, CommonChecksPassOnAGoodBuildAndNameWhatIsWrong) {
    Product product;
    product.name = "Урокодел";
    product.version = "1.60";
    // The test expects this non-empty key to make the seller-key check pass.
    product.updateKey = "t3hig8KhGkrizN2_Jd0T-9pBfW_Mr4bLcgQ0_WQVjio";
    auto lines = linesOf(product, Page{});
    EXPECT_EQ(lines["настройки продукта"], "ok   настройки продукта — версия 1.60");
    // With the size check below, this proves that all five common checks report ok on a good
    // build.
    for (const auto& [name, line] : lines) EXPECT_EQ(line.substr(0, 5), "ok   ") << line;
    EXPECT_EQ(lines.size(), 5u);

    Page noCss, otherVersion, inline_;
    noCss.css.clear();
    // The version in app.js differs from product.version, so the page build is reported as
    // mismatched.
    otherVersion.js = "const APP_VERSION='1.59';";
    // An inline script would break the content security policy, so the page build is rejected.
    inline_.html = "<!doctype html><script src=\"app.js\"></script><script>alert(1)</script>";
    const struct {
        Page page;
        std::string line;
    } pages[] = {
        {noCss, "FAIL интерфейс вшит в программу: нет файла app.css"},
        {otherVersion, "FAIL интерфейс вшит в программу: интерфейс собран для другой версии программы, чем 1.60: соберите "
                       "его заново (node tools/buildweb/build.mjs) и пересоберите программу"},
        {inline_, "FAIL интерфейс вшит в программу: встроенный скрипт в index.html нарушит политику безопасности"},
    };
    for (const auto& c : pages) EXPECT_EQ(linesOf(product, c.page)["интерфейс вшит в программу"], c.line);

    Product noKey = product, noName = product;
    noKey.updateKey = "";
    noName.name = "";
    // An empty key and an empty name each fail their own check.
    EXPECT_EQ(linesOf(noKey, Page{})["открытый ключ продавца"], "FAIL открытый ключ продавца: ключ не задан");
    EXPECT_EQ(linesOf(noName, Page{})["настройки продукта"], "FAIL настройки продукта: product.json не прочитан");
}

}  // namespace
}  // namespace uk
