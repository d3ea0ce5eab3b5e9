// urokodel-server: relays the tutor's sealed journal between devices, pairs devices, keeps the
// inbox and takes the programs' reports.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "common/embedded.hpp"
#include "server/src/config.hpp"
#include "server/src/http/http_front.hpp"
#include "server/src/server_key.hpp"
#include "server/src/storage/open_storage.hpp"
#include "server/src/sweeper.hpp"

namespace uk {
// The students' page, built into the program (server/CMakeLists.txt).
EmbeddedTree student_files();
}  // namespace uk

namespace {

// How long running API calls get to finish after SIGTERM or SIGINT before the server closes.
constexpr std::chrono::seconds kStopGrace{20};
constexpr std::chrono::minutes kSweepEvery{10};

bool isLoopback(const std::string& address) {
    // The check is on the text alone: "localhost", "::1" or anything starting with "127.". Any
    // other spelling of loopback gets the warning.
    return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

int fatal(const std::string& text) {
    std::fprintf(stderr, "urokodel-server: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace uk::server;
    // Passed apart from the arguments, so a database address with a password need not appear on
    // the command line.
    const char* environmentDb = std::getenv("UROKODEL_DB");
    auto parsed = parseConfig(std::vector<std::string>(argv + 1, argv + argc),
                              environmentDb ? std::optional<std::string>(environmentDb) : std::nullopt);
    if (!parsed) return fatal(parsed.error().text + "\n\n" + kUsage);
    const auto config = std::move(parsed).value();
    if (config.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // Signals are taken by sigwait below, in this thread only; every thread started later
    // inherits the mask. A client gone mid-answer must not kill the process.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    auto storage = openStorage(config);
    if (!storage) return fatal(storage.error().text);

    // --reports prints up to 100 stored reports and exits. It needs only the storage, so the key,
    // API and HTTP server are never started.
    if (!config.reports.empty()) {
        auto lines = storage.value()->reports(config.reports, 100);
        if (!lines) return fatal(lines.error().text);
        for (const auto& line : lines.value()) std::cout << line << '\n';
        return 0;
    }

    auto key = ServerKey::LoadOrCreate(config.keyFile);
    if (!key) return fatal(key.error().text);
    auto settings = config.api;
    // Derived by HMAC from the server key, so every process reading the same key file gets the
    // same pairing key.
    settings.pairingKey = key.value().derive("pairing");

    const auto log = stderrLog();
    Api api(*storage.value(), settings);
    // The sweeper runs every ten minutes. A set status means failure and is logged as a warning;
    // success stays silent.
    Sweeper sweeper(*storage.value(), config.retention, kSweepEvery, systemNowMs, [&log](const uk::Status& swept) {
        if (swept) log(Level::Warn, "не удалось убрать старые отчёты: " + swept->text);
    });
    FrontOptions options;
    options.studentPages = uk::student_files();
    options.address = config.address;
    options.port = config.port;
    options.workers = config.workers;
    options.clientAddressHeader = config.clientAddressHeader;
    options.limits = config.connections;
    auto front = Front::Start(options, api, log);
    if (!front) return fatal(front.error().text);

    // The port comes from the running server rather than the config, so with port 0 the line shows
    // the port actually bound.
    log(Level::Info, "слушает " + config.address + ":" + std::to_string(front.value()->port()) + ", хранилище " +
                         storageName(config));
    if (!isLoopback(config.address))
        log(Level::Warn, "открытый HTTP не на петлевом адресе: ставьте перед сервером прокси с TLS");
    if (config.clientAddressHeader.empty())
        log(Level::Info,
            "адрес клиента берётся из соединения: за прокси укажите --client-address-header, иначе ограничения "
            "по адресам будут общими для всех");

    int received = 0;
    // Blocks until SIGTERM or SIGINT. Both were blocked above, so they end up here instead of
    // killing the process.
    sigwait(&stopSignals, &received);
    log(Level::Info, "остановка по сигналу " + std::to_string(received));
    // Runs before scope exit destroys the API, the sweeper and the storage, so no worker is still
    // using them.
    front.value()->stop(kStopGrace);
    log(Level::Info, "остановлен");
    return 0;
}
