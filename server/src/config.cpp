/*
 * Builds a ServerConfig from the command line, an optional JSON settings file and an environment
 * value for the database. Every --config file is read first, in order; each flag is then applied
 * over the result, and the environment fills `db` only if neither of them set it. Validation
 * follows: some store must be named, `db` must look like a PostgreSQL address, and the key file
 * defaults to server.key in the data folder but is required with PostgreSQL unless help or reports
 * are asked for. Each step returns its first failure as a Status that tests true.
 */
#include "server/src/config.hpp"

#include <charconv>

#include "common/files.hpp"

namespace uk::server {

// Printed for --help; it lists the flags and settings-file fields that parseConfig reads.
const char* const kUsage = R"(urokodel-server — сервер журнала Урокодел

  urokodel-server --data ПАПКА [--listen 127.0.0.1:8480]
  urokodel-server --db postgresql://… [--listen адрес:порт]

  --listen АДРЕС:ПОРТ   где принимать соединения (127.0.0.1:8480); открытый HTTP — только для
                        петлевого адреса или за прокси с TLS
  --data ПАПКА          хранилище SQLite в этой папке
  --db АДРЕС            хранилище PostgreSQL (или переменная окружения UROKODEL_DB)
  --key-file ФАЙЛ       ключ сервера (создаётся, если его нет): по умолчанию server.key в папке
                        данных; с PostgreSQL обязателен, один и тот же файл для всех процессов
  --workers N           сколько запросов обрабатывать одновременно (8)
  --client-address-header ИМЯ
                        заголовок, в который прокси кладёт адрес клиента (X-Real-IP)
  --config ФАЙЛ         настройки в JSON: listen, data, db, keyFile, workers, clientAddressHeader,
                        notice, limits, retention
  --reports ВИД         показать отчёты программ (devices, errors, feedback) и выйти
)";

namespace {

// Splits at the last colon, so a bracketed IPv6 host keeps its own colons: "[::1]:8480" gives host
// ::1 and port 8480. A leading colon, a missing or non-numeric port, a sign, trailing text or a
// port above 65535 all fail; port 0 passes.
Status setListen(ServerConfig& config, const std::string& text) {
    const auto colon = text.rfind(':');
    const auto bad = fail("неверный адрес «" + text + "»: нужен адрес:порт, например 127.0.0.1:8480");
    if (colon == std::string::npos || colon == 0) return bad;
    std::string host = text.substr(0, colon);
    // Brackets are removed only when something lies between them, so "[]" stays as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    const auto digits = std::string_view(text).substr(colon + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || port > 65535) return bad;
    config.address = host;
    config.port = static_cast<std::uint16_t>(port);
    return ok();
}

// The same range check serves both the flag and the file's `workers`.
Status setWorkers(ServerConfig& config, long long value) {
    if (value < 1 || value > 256) return fail("--workers: нужно число от 1 до 256");
    config.workers = static_cast<unsigned>(value);
    return ok();
}

// The whole-number settings of the file's sections, each with its range and its place.
struct NumberSetting {
    const char* section;
    const char* name;
    long long min, max;
    // Points at the ServerConfig field that the setting writes. Being a plain function pointer,
    // each lambda in the table captures nothing.
    std::int64_t& (*place)(ServerConfig&);
    std::int64_t unit = 1;  // of the file's number, in the setting's
};

constexpr long long kMiB = 1 << 20;

// Searched linearly by section and name, so a name is found only under its own section. The
// minimum for bodiesMiB is kJournalCap rounded up to whole MiB: one byte over 2 MiB gives 3. Its
// value is multiplied by kMiB, so the maximum 2^20 gives 2^40 bytes, well inside int64.
// bodyMinKiBPerSecond is scaled by 1024, so 64 gives 65536 bytes per second.
const NumberSetting kNumbers[] = {
    {"limits", "accountsPerAddressPerHour", 1, 1000000,
     [](ServerConfig& c) -> std::int64_t& { return c.api.accountsPerAddressPerHour; }},
    {"limits", "helloPerAddressPerHour", 1, 1000000,
     [](ServerConfig& c) -> std::int64_t& { return c.api.helloPerAddressPerHour; }},
    {"limits", "errorsPerAddressPerHour", 1, 1000000,
     [](ServerConfig& c) -> std::int64_t& { return c.api.errorsPerAddressPerHour; }},
    {"limits", "feedbackPerAddressPerHour", 1, 1000000,
     [](ServerConfig& c) -> std::int64_t& { return c.api.feedbackPerAddressPerHour; }},
    {"limits", "connections", 1, 100000, [](ServerConfig& c) -> std::int64_t& { return c.connections.connections; }},
    {"limits", "connectionsPerAddress", 1, 100000,
     [](ServerConfig& c) -> std::int64_t& { return c.connections.connectionsPerAddress; }},
    // The largest body must fit.
    {"limits", "bodiesMiB", (kJournalCap + kMiB - 1) / kMiB, 1 << 20,
     [](ServerConfig& c) -> std::int64_t& { return c.connections.bodyBytes; }, kMiB},
    {"limits", "bodyMinKiBPerSecond", 1, 1 << 20,
     [](ServerConfig& c) -> std::int64_t& { return c.connections.bodyBytesPerSecond; }, 1024},
    {"retention", "reportDays", 1, 36500, [](ServerConfig& c) -> std::int64_t& { return c.retention.days; }},
    {"retention", "reportRows", 1, 1000000000, [](ServerConfig& c) -> std::int64_t& { return c.retention.rows; }},
};

// Only the limits and retention sections are read here. Each must be an object if present, and
// every key in it must name a known setting, so a misspelt key fails instead of being ignored. The
// first bad entry stops the read, with the entries before it already written to the config.
Status readNumbers(ServerConfig& config, const nlohmann::json& json) {
    for (const char* section : {"limits", "retention"}) {
        const auto found = json.find(section);
        if (found == json.end()) continue;
        if (!found->is_object()) return fail("в настройках «" + std::string(section) + "» должно быть объектом");
        for (const auto& [name, value] : found->items()) {
            const NumberSetting* setting = nullptr;
            for (const auto& s : kNumbers)
                if (s.section == std::string_view(section) && name == s.name) setting = &s;
            const auto where = std::string(section) + "." + name;
            if (!setting) return fail("в настройках неизвестное поле «" + where + "»");
            // Unsigned first: a number past the signed range must not wrap into it.
            const bool fits = value.is_number_integer() &&
                              !(value.is_number_unsigned() &&
                                value.get<std::uint64_t>() > static_cast<std::uint64_t>(setting->max)) &&
                              value.get<long long>() >= setting->min && value.get<long long>() <= setting->max;
            if (!fits)
                return fail("в настройках «" + where + "»: нужно целое число от " + std::to_string(setting->min) +
                            " до " + std::to_string(setting->max));
            // Stored already multiplied by the setting's unit.
            setting->place(config) = value.get<std::int64_t>() * setting->unit;
        }
    }
    return ok();
}

// Fails when the file cannot be read or is not a JSON object; since parsing does not throw, a
// syntax error lands here too. Top-level fields are applied in a fixed order, and the first
// failure stops the read with earlier fields already set. Unknown top-level fields are not
// checked.
Status readConfigFile(ServerConfig& config, const std::filesystem::path& file) {
    auto text = uk::readFile(file);
    if (!text) return wrap("не удалось прочитать настройки: ", text.error());
    const auto json = nlohmann::json::parse(text.value(), nullptr, false);
    if (!json.is_object()) return fail("настройки " + file.string() + " — не объект JSON");
    // A missing field leaves the config as it is; a present one must be a string, which is handed
    // to `apply`.
    const auto textField = [&](const char* name, auto&& apply) -> Status {
        const auto found = json.find(name);
        if (found == json.end()) return ok();
        if (!found->is_string()) return fail("в настройках поле «" + std::string(name) + "» должно быть строкой");
        return apply(found->template get<std::string>());
    };
    if (auto failed = textField("listen", [&](const std::string& v) { return setListen(config, v); })) return failed;
    if (auto failed = textField("data", [&](const std::string& v) {
            config.data = v;
            return ok();
        }))
        return failed;
    if (auto failed = textField("db", [&](const std::string& v) {
            config.db = v;
            return ok();
        }))
        return failed;
    if (auto failed = textField("keyFile", [&](const std::string& v) {
            config.keyFile = v;
            return ok();
        }))
        return failed;
    if (auto failed = textField("clientAddressHeader", [&](const std::string& v) {
            config.clientAddressHeader = v;
            return ok();
        }))
        return failed;
    // Must be a JSON integer, so 8.0 or "8" fail; the value then goes through setWorkers' check
    // for 1 to 256.
    if (const auto workers = json.find("workers"); workers != json.end()) {
        if (!workers->is_number_integer()) return fail("в настройках поле «workers» должно быть числом");
        if (auto failed = setWorkers(config, workers->get<long long>())) return failed;
    }
    // A null notice counts as absent. Otherwise the whole object is kept as given, extra fields
    // included.
    if (const auto notice = json.find("notice"); notice != json.end() && !notice->is_null()) {
        if (!notice->is_object() || !notice->contains("id") || !(*notice)["text"].is_string())
            return fail("в настройках «notice» нужны поля id и text");
        config.api.notice = *notice;
    }
    return readNumbers(config, json);
}

}  // namespace

// Each --config is read in a pass of its own before any flag, so with `--listen x --config f` the
// value x still wins over f's listen.
Result<ServerConfig> parseConfig(const std::vector<std::string>& args, const std::optional<std::string>& environmentDb) {
    ServerConfig config;
    // The file first, so that the command line overrides it whatever the order.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--config")
            if (auto failed = readConfigFile(config, args[i + 1])) return *failed;

    // --help and -h take no value. Every other name consumes the next argument, so a trailing name
    // without a value fails.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& name = args[i];
        if (name == "--help" || name == "-h") {
            config.help = true;
            continue;
        }
        if (i + 1 >= args.size()) return fail("после " + name + " нужно значение");
        const auto& value = args[++i];
        Status failed;
        // --config was handled in the first loop; here its value is only skipped.
        if (name == "--config") continue;
        if (name == "--listen") failed = setListen(config, value);
        else if (name == "--data") config.data = value;
        else if (name == "--db") config.db = value;
        else if (name == "--key-file") config.keyFile = value;
        else if (name == "--client-address-header") config.clientAddressHeader = value;
        else if (name == "--reports") config.reports = value;
        else if (name == "--workers") {
            long long n = 0;
            // Parsed as a whole signed number. Leading spaces, a '+' or trailing characters fail
            // with the same message as a value out of range.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            failed = ec != std::errc() || end != value.data() + value.size() ? fail("--workers: нужно число от 1 до 256")
                                                                             : setWorkers(config, n);
        } else
            return fail("неизвестный параметр " + name + " (см. --help)");
        if (failed) return *failed;
    }
    // The environment value applies only when neither the command line nor the file set `db`.
    if (config.db.empty() && environmentDb) config.db = *environmentDb;
    if (!config.help && config.db.empty() && config.data.empty())
        return fail("укажите папку данных (--data) или базу PostgreSQL (--db)");
    if (!config.db.empty() && config.db.rfind("postgresql://", 0) != 0 && config.db.rfind("postgres://", 0) != 0)
        return fail("--db: нужен адрес вида postgresql://пользователь@сервер/база");
    // For example, --data /srv/u with no key file gives /srv/u/server.key. With a database, the
    // key file is never defaulted.
    if (config.keyFile.empty() && config.db.empty()) config.keyFile = config.data / "server.key";
    // Reached with PostgreSQL and no key file; --help or --reports lets it through.
    if (!config.help && config.reports.empty() && config.keyFile.empty())
        return fail("с PostgreSQL укажите файл ключа сервера (--key-file или keyFile в настройках): один и тот же "
                    "файл для всех процессов");
    return config;
}

}  // namespace uk::server
