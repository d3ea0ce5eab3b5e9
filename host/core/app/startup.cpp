#include "host/core/app/startup.hpp"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <memory>

#include "host/core/bridge/app_server.hpp"
#include "host/core/app/call_stack.hpp"
#include "host/core/app/crash_guard.hpp"
#include "host/core/app/crash_notice.hpp"
#include "host/core/bridge/csp.hpp"
#include "host/core/app/folders.hpp"
#include "host/core/app/install_offer.hpp"
#include "host/core/bridge/native_core.hpp"
#include "host/core/bridge/native_materials.hpp"
#include "host/core/bridge/native_print.hpp"
#include "host/core/bridge/native_sync.hpp"
#include "host/core/bridge/native_tray.hpp"
#include "host/core/bridge/native_update.hpp"
#include "host/core/desktop/autostart.hpp"
#include "host/core/desktop/install.hpp"
#include "host/core/store/protector.hpp"
#include "host/core/store/stash.hpp"
#include "host/core/store/store.hpp"
#include "host/core/update/install_update.hpp"
#include "host/core/update/update_config.hpp"

namespace uk {

namespace fs = std::filesystem;

namespace {

using Box = Platform::Box;

int fatal(Platform& platform, const std::string& text) {
    platform.messageBox(text, Box::Error);
    return 1;
}

// The journal server's address: the product's, else the older place in the AI settings. Tests
// and a local trial point the program at another server with UROKODEL_SERVER (the client still
// takes only https:// or this computer itself).
std::string journalServer(const Product& product, const Environment& env) {
    if (auto fromEnv = env.get("UROKODEL_SERVER")) return *fromEnv;
    return product.server.empty() ? product.ai.server : product.server;
}

Result<AutostartPlace> trayAutostart(const Environment& env) {
    auto self = thisExecutable();
    if (!self) return wrap("автозапуск недоступен: ", self.error());
    auto place = autostartPlace(env, self.value());
    if (!place) return wrap("автозапуск недоступен: ", place.error());
    return place;
}

// An update is installed over the installed program when there is one, else over this one.
fs::path updateTarget(const Folders& folders) {
    auto self = thisExecutable();
    return self ? autostartTarget(folders.program(), self.value()) : folders.program();
}

// The new version installing itself (--apply-update): it waits for the old program to end.
int applyUpdateStart(const CommandLine& commandLine, const Environment& env, Platform& platform, const std::string& version) {
    auto self = thisExecutable();
    const auto folders = findFolders(env);
    if (!self || !folders) {
        platform.messageBox("Не удалось обновить программу: " + (self ? folders.error().text : self.error().text) +
                                "\n\nСкачайте новую версию с сайта и запустите её.",
                            Box::Error);
        return 1;
    }
    const fs::path data = folders.value().data;
    return applyUpdate(commandLine.updateTarget, commandLine.afterUpdate,
                       ApplyServices{self.value(), folders.value().program(),
                                     [&] {
                                         const auto lock = platform.acquireSingleInstance(data);
                                         if (lock && lock.value() == Platform::Instance::Taken) return false;
                                         platform.releaseSingleInstance();
                                         return true;
                                     },
                                     [&](const std::string& text) { platform.messageBox(text, Box::Error); },
                                     {}, installPlaces(folders.value()).record, version});
}

// `log` and `mark` are set as soon as the folders exist, for the crash handler around this.
int normalStart(const Product& product, const std::string& csp, const CommandLine& commandLine,
                const Environment& env, Platform& platform, EmbeddedTree app, std::unique_ptr<Logger>& log,
                fs::path& mark) {
    auto folders = setupFolders(env);
    if (!folders) return fatal(platform, "Не удалось создать папку для данных:\n" + folders.error().text);
    const Folders& f = folders.value();

    log = std::make_unique<Logger>(f.logs());
    log->write(Level::Info, "Запуск, версия " + product.version + ", данные: " + f.journal().string());
    mark = crashMarkFile(f.data);
    platform.guardCrashes(CrashTraces{log->file(), mark});

    // Before anything else is touched, so a second copy changes nothing of the running one.
    const auto instance = platform.acquireSingleInstance(f.data);
    if (!instance) {
        // Only a lock another copy holds means "already open". The log is in that folder too, so
        // the reason goes to standard error as well.
        const std::string text =
            "Папка данных недоступна для записи: " + f.data.string() + " (" + instance.error().text + ")";
        std::cerr << text << std::endl;
        log->write(Level::Error, text);
        return fatal(platform, text);
    }
    if (instance.value() == Platform::Instance::Taken) {
        platform.messageBox(
            "Урокодел уже открыт. Найдите его окно на панели задач.\n\n"
            "Если вы обновляете программу, сначала закройте журнал.",
            Box::Info);
        return 0;
    }

    if (auto self = thisExecutable())
        if (offerInstall(platform, f, self.value(), product.version, env) == OfferOutcome::End) return 0;

    // A download of an earlier run is never installed later: what is ready now is downloaded anew.
    cleanupOldUpdates(f.data);

    // Taken by the copy that runs: a second copy leaves the mark to it.
    CrashNotice crashNotice(takeCrashMark(mark));

    auto store = Store::Open(f.journal(), f.docs);
    if (!store) return fatal(platform, "Не удалось создать папку для данных:\n" + store.error().text);

    // The same port as last time keeps the page's origin, and with it the browser storage.
    const uint16_t remembered = rememberedPort(f.data);
    auto server = AppServer::Start(app, csp, remembered, [&log](const std::string& line) { log->write(Level::Warn, line); });
    if (!server) return fatal(platform, "Не удалось запустить программу:\n" + server.error().text);
    const uint16_t port = server.value()->port();
    // A fallback port is not remembered: next time the program goes back to the origin that
    // holds the page's storage.
    if (remembered == 0)
        if (auto err = rememberPort(f.data, port)) log->write(Level::Warn, err->text);

    const std::string cloudBase = journalServer(product, env);
    if (const auto address = env.get("UROKODEL_SERVER"))
        log->write(Level::Warn, "Адрес сервера журнала задан переменной UROKODEL_SERVER: " + *address);
    Dispatcher bridge(log.get());
    if (auto err = bindMainNatives(bridge, NativeServices{*store.value(), *log, platform.launcher(), product.version,
                                                          !cloudBase.empty(), &crashNotice, env.get("HOME").value_or(""),
                                                          {product.site, product.supportEmail, product.supportTelegram},
                                                          product.whatsNew}))
        return fatal(platform, err->text);
    if (auto err = bindMaterialNatives(bridge, MaterialServices{*store.value(), platform.launcher()}))
        return fatal(platform, err->text);
    // The journal server, stash and secret functions come after the materials', as the page binds them.
    const Stash stash(f.data / "stash");
    Protector protector(platform.keyring());
    const Secrets secrets(f.data / "secrets", protector);
    if (auto err = bindSyncNatives(bridge, SyncServices{cloudBase, stash, secrets, platform.pagePort()}))
        return fatal(platform, err->text);
    if (auto err = bindTrayNatives(bridge, TrayServices{platform.tray(), trayAutostart(env)}))
        return fatal(platform, err->text);
    PrintQueue prints(*store.value());
    if (auto err = bindPrintNatives(bridge, PrintServices{prints, *store.value(), platform.launcher(), platform.pagePort()}))
        return fatal(platform, err->text);

    auto updateConfig = updaterConfig(product, env, f.data, *log);
    const fs::path target = updateTarget(f);
    // A program the system's packages put where the user cannot write is updated by them.
    if (!updateConfig.url.empty() && ::access(target.parent_path().c_str(), W_OK) != 0) {
        log->write(Level::Info, "Обновления выключены: программу обновляет система (" + target.string() + ")");
        updateConfig.url.clear();
    }
    UpdateService updates(std::move(updateConfig), *log);
    Tray& tray = platform.tray();
    const UpdateServices updateServices{updates, *log, target, [&tray] { return tray.windowHidden(); },
                                        [&tray] { tray.quitAfter(std::chrono::milliseconds(300)); }};
    if (auto err = bindUpdateNatives(bridge, updateServices)) return fatal(platform, err->text);
    updates.start();

    auto loop = platform.runWindow(WindowOptions{server.value()->baseAddress(), f.webview(), commandLine.minimized, &prints},
                                   bridge, *log);
    if (!loop) return fatal(platform, "Не удалось открыть окно программы:\n" + loop.error().text);
    updateOnExit(updateServices);
    return loop.value();
}

}  // namespace

int runProgram(const CommandLine& commandLine, const Environment& env, Platform& platform, EmbeddedTree app) {
    return runProgram(builtInProduct(), commandLine, env, platform, app);
}

int runProgram(const Result<Product>& product, const CommandLine& commandLine, const Environment& env,
               Platform& platform, EmbeddedTree app) {
    if (!product) return fatal(platform, product.error().text);
    const std::string csp = contentSecurityPolicy(product.value());

    std::unique_ptr<Logger> log;  // set as soon as the folders exist
    fs::path mark;                // so is the crash mark's place
    std::string failure;
    try {
        if (commandLine.mode == CommandLine::Mode::ApplyUpdate) return applyUpdateStart(commandLine, env, platform, product.value().version);
        if (commandLine.mode == CommandLine::Mode::SelfTest)
            return runSelfTestMode(product, commandLine, env, app, platform.selfChecks(),
                                   [&](const std::string& report, bool passed) {
                                       platform.messageBox(report, passed ? Box::Info : Box::Warning);
                                   });
        if (commandLine.mode == CommandLine::Mode::Uninstall) {
            const auto folders = findFolders(env);
            if (!folders) return fatal(platform, "Не удалось найти папку программы:\n" + folders.error().text);
            return uninstallMode(platform, folders.value(), env);
        }
        return normalStart(product.value(), csp, commandLine, env, platform, app, log, mark);
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "неизвестный сбой";
    }
    // Every change has already reached the store as it happened: nothing needs saving here.
    std::string text = "Программа столкнулась с ошибкой и закроется. Ваши данные сохранены.";
    if (log) {
        log->write(Level::Error, "Сбой программы: " + failure + "\n" + thrownStack());
        text += "\n\nПодробности записаны в журнал ошибок: " + log->dir().string();
    }
    if (!mark.empty()) leaveCrashMark(mark, failure);
    return fatal(platform, text);
}

int runSelfTestMode(const Result<Product>& product, const CommandLine& commandLine, const Environment& env,
                    EmbeddedTree app, std::vector<SelfCheck> desktopChecks,
                    const std::function<void(const std::string&, bool)>& show) {
    // Damaged settings are the first check's failure, not a reason to stop before the report.
    const Product settings = product ? product.value() : Product{};
    auto checks = commonChecks(settings, app, contentSecurityPolicy(settings));
    for (auto& list : {linuxChecks(env), std::move(desktopChecks)})
        checks.insert(checks.end(), list.begin(), list.end());
    return selfTestMain(commandLine.reportPath, settings.version, checks, show);
}

}  // namespace uk
