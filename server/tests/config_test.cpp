// Settings from the command line, a file and the environment.
#include <gtest/gtest.h>

#include <fstream>

#include "common/testing/temp_folder.hpp"
#include "server/src/config.hpp"

namespace uk::server::test {
namespace {

using uk::test::TempFolder;

TEST(Config, CommandLines) {
    const struct {
        std::vector<std::string> args;
        std::string address;
        int port;
        std::string data;
        std::string db;
        unsigned workers;
    } cases[] = {
        {{"--data", "/srv/uk"}, "127.0.0.1", 8480, "/srv/uk", "", 8},
        {{"--listen", "127.0.0.1:9000", "--data", "d"}, "127.0.0.1", 9000, "d", "", 8},
        {{"--listen", "0.0.0.0:0", "--data", "d", "--workers", "3"}, "0.0.0.0", 0, "d", "", 3},
        {{"--listen", "[::1]:8080", "--data", "d"}, "::1", 8080, "d", "", 8},
        {{"--db", "postgresql://uk@db/uk", "--key-file", "k"}, "127.0.0.1", 8480, "", "postgresql://uk@db/uk", 8},
    };
    for (const auto& c : cases) {
        // The second argument is the value taken from the environment. std::nullopt means the
        // environment gives none, so only the arguments count.
        const auto parsed = parseConfig(c.args, std::nullopt);
        ASSERT_TRUE(parsed) << parsed.error().text;
        EXPECT_EQ(parsed.value().address, c.address);
        EXPECT_EQ(parsed.value().port, c.port);
        EXPECT_EQ(parsed.value().data.string(), c.data);
        EXPECT_EQ(parsed.value().db, c.db);
        EXPECT_EQ(parsed.value().workers, c.workers);
    }
}

TEST(Config, MistakesAreNamed) {
    // Errors are checked by prefix only, so text after it does not matter. For example, the
    // unreadable file's message may carry the system's reason after the colon.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "укажите папку данных (--data) или базу PostgreSQL (--db)"},
        {{"--data"}, "после --data нужно значение"},
        {{"--data", "d", "--port", "1"}, "неизвестный параметр --port (см. --help)"},
        {{"--data", "d", "--listen", "8080"}, "неверный адрес «8080»: нужен адрес:порт, например 127.0.0.1:8480"},
        {{"--data", "d", "--listen", "h:70000"}, "неверный адрес «h:70000»: нужен адрес:порт, например 127.0.0.1:8480"},
        {{"--data", "d", "--listen", "h:"}, "неверный адрес «h:»: нужен адрес:порт, например 127.0.0.1:8480"},
        {{"--data", "d", "--workers", "0"}, "--workers: нужно число от 1 до 256"},
        {{"--data", "d", "--workers", "2x"}, "--workers: нужно число от 1 до 256"},
        {{"--db", "mysql://x"}, "--db: нужен адрес вида postgresql://пользователь@сервер/база"},
        {{"--config", "/nonexistent/uk.json"}, "не удалось прочитать настройки: "},
    };
    for (const auto& c : cases) {
        const auto parsed = parseConfig(c.args, std::nullopt);
        ASSERT_FALSE(parsed) << c.error;
        EXPECT_EQ(parsed.error().text.substr(0, c.error.size()), c.error);
    }
}

TEST(Config, FileThenCommandLineThenEnvironment) {
    TempFolder folder;
    const auto file = folder.path() / "server.json";
    // The file sets values the command line does not give here, including the notice the API
    // passes on.
    std::ofstream(file) << R"({"listen": "127.0.0.1:9100", "data": "/from/file", "workers": 4,
        "clientAddressHeader": "X-Real-IP", "notice": {"id": "n1", "text": "Обновитесь"}})";

    const auto fromFile = parseConfig({"--config", file.string()}, std::nullopt);
    ASSERT_TRUE(fromFile) << fromFile.error().text;
    EXPECT_EQ(fromFile.value().port, 9100);
    EXPECT_EQ(fromFile.value().data, "/from/file");
    EXPECT_EQ(fromFile.value().workers, 4u);
    EXPECT_EQ(fromFile.value().clientAddressHeader, "X-Real-IP");
    EXPECT_EQ(fromFile.value().api.notice["text"], "Обновитесь");

    // --listen comes before --config, and it still overrides the file's port 9100.
    const auto overridden = parseConfig({"--listen", "127.0.0.1:9200", "--config", file.string()}, std::nullopt);
    ASSERT_TRUE(overridden);
    EXPECT_EQ(overridden.value().port, 9200) << "the command line wins whatever the order";

    const auto withEnvironment =
        parseConfig({"--config", file.string(), "--key-file", "k"}, std::string("postgresql://uk:pw@db/uk"));
    ASSERT_TRUE(withEnvironment);
    EXPECT_EQ(withEnvironment.value().db, "postgresql://uk:pw@db/uk");
    EXPECT_EQ(parseConfig({"--db", "postgresql://a@b/c", "--key-file", "k"}, std::string("postgresql://uk@db/uk"))
                  .value()
                  .db,
              "postgresql://a@b/c")
        << "the command line wins over the environment";

    // std::ofstream truncates the file by default, so each write replaces the whole file. A notice
    // without an id, workers given as a string and text that is not JSON are each refused.
    std::ofstream(file) << R"({"notice": {"text": "без id"}, "data": "d"})";
    EXPECT_FALSE(parseConfig({"--config", file.string()}, std::nullopt));
    std::ofstream(file) << R"({"workers": "8", "data": "d"})";
    EXPECT_FALSE(parseConfig({"--config", file.string()}, std::nullopt));
    std::ofstream(file) << "not json";
    EXPECT_FALSE(parseConfig({"--config", file.string()}, std::nullopt));
}

TEST(Config, TheServersKeyFile) {
    // Without --key-file, the key path is "server.key" inside the data folder: "/srv/uk" becomes
    // "/srv/uk/server.key".
    EXPECT_EQ(parseConfig({"--data", "/srv/uk"}, std::nullopt).value().keyFile, "/srv/uk/server.key")
        << "beside the SQLite store";
    EXPECT_EQ(parseConfig({"--data", "/srv/uk", "--key-file", "/etc/uk.key"}, std::nullopt).value().keyFile,
              "/etc/uk.key");
    EXPECT_EQ(parseConfig({"--key-file", "/etc/uk.key"}, std::string("postgresql://uk@db/uk")).value().keyFile,
              "/etc/uk.key");
    // The database address comes only from the environment here, and the key file is still
    // required.
    const auto missing = parseConfig({}, std::string("postgresql://uk@db/uk"));
    ASSERT_FALSE(missing) << "every process over PostgreSQL must name the same file";
    EXPECT_EQ(missing.error().text,
              "с PostgreSQL укажите файл ключа сервера (--key-file или keyFile в настройках): один и тот же файл для "
              "всех процессов");
    // The "--reports errors" mode is accepted over PostgreSQL without a key file.
    EXPECT_TRUE(parseConfig({"--reports", "errors"}, std::string("postgresql://uk@db/uk")))
        << "reading the reports needs no key";

    TempFolder folder;
    const auto file = folder.path() / "server.json";
    std::ofstream(file) << R"({"db": "postgresql://uk@db/uk", "keyFile": "/etc/from-file.key"})";
    EXPECT_EQ(parseConfig({"--config", file.string()}, std::nullopt).value().keyFile, "/etc/from-file.key");
}

TEST(Config, LimitsAndRetentionFromTheFile) {
    TempFolder folder;
    const auto file = folder.path() / "server.json";
    // Sizes in the file are in MiB and KiB and are checked below as bytes. bodiesMiB 64 becomes 64
    // << 20 = 67,108,864, and bodyMinKiBPerSecond 8 becomes 8 × 1024 = 8,192 bytes per second.
    std::ofstream(file) << R"({"data": "d",
        "limits": {"accountsPerAddressPerHour": 5, "helloPerAddressPerHour": 7, "errorsPerAddressPerHour": 8,
                   "feedbackPerAddressPerHour": 2, "connections": 100, "connectionsPerAddress": 4,
                   "bodiesMiB": 64, "bodyMinKiBPerSecond": 8},
        "retention": {"reportDays": 30, "reportRows": 5000}})";
    const auto parsed = parseConfig({"--config", file.string()}, std::nullopt);
    ASSERT_TRUE(parsed) << parsed.error().text;
    const auto& api = parsed.value().api;
    EXPECT_EQ(api.accountsPerAddressPerHour, 5);
    EXPECT_EQ(api.helloPerAddressPerHour, 7);
    EXPECT_EQ(api.errorsPerAddressPerHour, 8);
    EXPECT_EQ(api.feedbackPerAddressPerHour, 2);
    const auto& connections = parsed.value().connections;
    EXPECT_EQ(connections.connections, 100);
    EXPECT_EQ(connections.connectionsPerAddress, 4);
    EXPECT_EQ(connections.bodyBytes, std::int64_t{64} << 20);
    EXPECT_EQ(connections.bodyBytesPerSecond, 8 * 1024);
    // The file's reportDays and reportRows land in retention.days and retention.rows.
    EXPECT_EQ(parsed.value().retention.days, 30);
    EXPECT_EQ(parsed.value().retention.rows, 5000);

    const struct {
        const char* text;
        const char* error;
    } mistakes[] = {
        {R"({"limits": {"bodiesMiB": 47}})", "в настройках «limits.bodiesMiB»: нужно целое число от 48 до "},
        {R"({"limits": {"helloPerAddressPerHour": 0}})",
         "в настройках «limits.helloPerAddressPerHour»: нужно целое число от 1 до "},
        {R"({"limits": {"helloPerAddressPerHour": "60"}})", "в настройках «limits.helloPerAddressPerHour»: нужно"},
        {R"({"retention": {"reportDays": 18446744073709551615}})", "в настройках «retention.reportDays»: нужно"},
        {R"({"limits": {"helloPerHour": 60}})", "в настройках неизвестное поле «limits.helloPerHour»"},
        {R"({"retention": 30})", "в настройках «retention» должно быть объектом"},
    };
    for (const auto& mistake : mistakes) {
        std::ofstream(file) << mistake.text;
        // Passing "--data d" makes the data requirement hold, so the file's mistake is the only
        // error left to report.
        const auto refused = parseConfig({"--config", file.string(), "--data", "d"}, std::nullopt);
        ASSERT_FALSE(refused) << mistake.text;
        EXPECT_EQ(refused.error().text.substr(0, std::string(mistake.error).size()), mistake.error);
    }
}

}  // namespace
}  // namespace uk::server::test
