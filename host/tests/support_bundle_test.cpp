// The file for support: read back with libzip, it holds the description and the tails of the
// logs, without the home folder or anything secret.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>

#include "common/testing/temp_folder.hpp"
#include "host/core/app/support_bundle.hpp"

namespace uk {
namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string data;
    std::time_t mtime = 0;
    zip_int32_t method = 0;
};

std::map<std::string, Entry> readZip(const std::string& bytes) {
    zip_error_t error;
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        ADD_FAILURE() << "not a zip";
        return {};
    }
    std::map<std::string, Entry> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        Entry e{std::string(static_cast<std::size_t>(stat.size), '\0'), stat.mtime, stat.comp_method};
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(file, e.data.data(), stat.size);
        zip_fclose(file);
        entries[stat.name] = e;
    }
    zip_close(archive);
    return entries;
}

TEST(SupportBundle, HoldsTheTextAndTheLogsTailsInNameOrder) {
    test::TempFolder dir;
    const std::string home = "/home/анна";
    // 3 MiB of numbered lines: the bundle keeps the last 512 KiB from a line's start.
    std::string big;
    for (int i = 0; big.size() < (3u << 20); ++i) big += "строка " + std::to_string(i) + " /home/анна/Документы\n";
    test::put(dir / "logs" / "журнал.log", big);
    test::put(dir / "logs" / "журнал.1.log", "старый\n");
    test::put(dir / "logs" / "заметки.txt", "не лог");
    const std::time_t now = 1797984000;
    const auto bytes = supportBundleBytes(dir / "logs", "Урокодел 1.60\nОшибок за сеанс нет", home, now);
    ASSERT_TRUE(bytes.ok()) << bytes.error().text;
    const auto entries = readZip(bytes.value());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("сведения.txt").data, "Урокодел 1.60\nОшибок за сеанс нет");
    EXPECT_EQ(entries.at("журнал ошибок/журнал.1.log").data, "старый\n");
    const auto& tail = entries.at("журнал ошибок/журнал.log");
    auto last = big.substr(big.size() - 512 * 1024);
    last.erase(0, last.find('\n') + 1);  // from the first whole line
    EXPECT_EQ(tail.data, scrubForSupport(last, home));
    EXPECT_EQ(tail.data.rfind("строка ", 0), 0u);
    EXPECT_NE(tail.data.find(" ~/Документы\n"), std::string::npos);
    EXPECT_EQ(tail.data.find(home), std::string::npos);
    EXPECT_EQ(tail.mtime, now);
    EXPECT_EQ(tail.method, ZIP_CM_DEFLATE);
    EXPECT_LT(bytes.value().size(), 100u * 1024) << "compressed";
}

TEST(SupportBundle, SecretsAreTakenOut) {
    const struct {
        const char* line;
        const char* scrubbed;
    } cases[] = {
        {"Authorization: Bearer abc.def-ghi", "Authorization: ***"},
        {"заголовок authorization=Basic dXNlcjpwYXNz", "заголовок authorization=***"},
        {"запрос с Bearer eyJhbGciOi.x-y_z ушёл", "запрос с Bearer *** ушёл"},
        {"GET https://api.example.ru/v1?key=SeCrEt&lang=ru", "GET https://api.example.ru/v1?key=***&lang=ru"},
        {"token=123 password=qwerty api_key=zz", "token=*** password=*** api_key=***"},
        {"DAV https://anna:пароль@webdav.example.ru/Урокодел/", "DAV https://***@webdav.example.ru/Урокодел/"},
        {"ссылка https://u.example.ru/s/AbCd#k=Zm9vYmFy done", "ссылка https://u.example.ru/s/AbCd#*** done"},
        {"бот 1234567890:AAH-abcdefghijklmnopqrstuvwxyz012345 ответил", "бот *** ответил"},
        {"обычная строка: ключ не задан, #3 в очереди", "обычная строка: ключ не задан, #3 в очереди"},
    };
    for (const auto& c : cases) EXPECT_EQ(scrubForSupport(c.line, "/home/анна"), c.scrubbed) << c.line;
    EXPECT_EQ(scrubForSupport("/root/x", "/ro"), "/root/x") << "a home shorter than 4 letters is kept";
    const std::string longLine(100000, 'a');
    EXPECT_EQ(scrubForSupport(longLine + "\n", "/home/анна").size(), 16 * 1024 + std::string("…\n").size());
}

TEST(SupportBundle, IsSavedUnderItsDateInTheDocumentsFolder) {
    test::TempFolder dir;
    std::tm local{};
    local.tm_year = 2025 - 1900, local.tm_mon = 2, local.tm_mday = 5, local.tm_hour = 18, local.tm_min = 7;
    local.tm_isdst = -1;
    fs::create_directories(dir / "Урокодел");
    const auto saved = saveSupportBundle(dir / "Урокодел", dir / "logs", "текст", "/home/анна", std::mktime(&local));
    ASSERT_TRUE(saved.ok()) << saved.error().text;
    EXPECT_EQ(saved.value(), dir / "Урокодел" / "Для поддержки 2025-03-05 18-07.zip");
    EXPECT_EQ(test::modeOf(saved.value()), 0644u);
    EXPECT_EQ(readZip(test::get(saved.value())).at("сведения.txt").data, "текст");
    EXPECT_EQ(systemLine().rfind("Linux ", 0), 0u);
}

}  // namespace
}  // namespace uk
