/*
 * Runs the start-up install offer and the --uninstall mode through the platform's message boxes
 * and single-instance lock. The offer is skipped by an environment switch, when running from the
 * install place, or when the installed copy is newer; otherwise the answer decides between ending,
 * going on, or installing. After a successful install the lock is released, the installed copy is
 * started detached, and this process goes on only if it gets the lock back. Uninstalling refuses
 * while another instance holds the lock, clears autostart and removes the installed files.
 */
#include "host/core/app/install_offer.hpp"

#include <nlohmann/json.hpp>

#include "common/files.hpp"
#include "host/core/desktop/autostart.hpp"
#include "host/core/desktop/detached.hpp"
#include "host/core/desktop/install.hpp"
#include "host/core/update/version_order.hpp"

namespace uk {

namespace fs = std::filesystem;
using Box = Platform::Box;

namespace {

// Reads the version from the install record; a missing file, text that is not a JSON object
// (parsing does not throw here) or a non-string "version" all give "".
std::string installedVersion(const InstallPlaces& places) {
    const auto text = readFile(places.record);
    if (!text) return "";
    const auto doc = nlohmann::json::parse(text.value(), nullptr, false);
    return doc.is_object() && doc.contains("version") && doc["version"].is_string() ? doc["version"].get<std::string>() : "";
}

}  // namespace

OfferOutcome offerInstall(Platform& platform, const Folders& folders, const fs::path& self, const std::string& version,
                          const Environment& env) {
    // Any non-empty value of the variable switches the offer off.
    if (env.get("UROKODEL_NO_INSTALL_OFFER")) return OfferOutcome::GoOn;
    const auto places = installPlaces(folders);
    if (runningInstalled(self, places)) return OfferOutcome::GoOn;
    std::error_code ec;
    const bool present = fs::exists(places.program, ec);
    // An older download never replaces a newer installed copy: it only opens.
    if (present && isNewerVersion(installedVersion(places), version)) return OfferOutcome::GoOn;
    const std::string question =
        present ? "Журнал уже установлен на этом компьютере.\n\nОбновить его до этой версии? Ваши данные сохранятся.\n\n"
                  "«Да» — обновить и открыть.\n«Нет» — открыть без обновления."
                : "Установить журнал на этот компьютер?\n\nПоявятся значки на рабочем столе и в меню приложений; удалить "
                  "журнал можно будет там же: правый щелчок по значку › «Удалить».\n\n"
                  "«Да» — установить и открыть.\n«Нет» — просто открыть без установки.";
    // Cancel ends the program; No, or any other answer, opens this copy without installing.
    const int answer = platform.messageBox(question, Box::YesNoCancelQuestion);
    if (answer == Platform::idCancel) return OfferOutcome::End;
    if (answer != Platform::idYes) return OfferOutcome::GoOn;
    // A failed install is reported and the program opens as it is.
    if (auto failed = install(self, places, version, platform.iconSvg())) {
        platform.messageBox("Не получилось установить:\n" + failed->text + "\n\nЖурнал откроется без установки.", Box::Warning);
        return OfferOutcome::GoOn;
    }
    // The installed copy takes the lock as it starts: this one lets go of it first.
    platform.releaseSingleInstance();
    // If the installed copy cannot be started, this process ends.
    if (!startDetached(places.program, {}, places.program.parent_path())) return OfferOutcome::End;
    // Held means this process got the lock back and goes on; otherwise the installed copy owns it
    // and this one ends.
    const auto again = platform.acquireSingleInstance(folders.data);
    return again && again.value() == Platform::Instance::Held ? OfferOutcome::GoOn : OfferOutcome::End;
}

int uninstallMode(Platform& platform, const Folders& folders, const Environment& env) {
    const int answer = platform.messageBox(
        "Удалить программу «Урокодел» с компьютера?\n\nВаш журнал и копии останутся в папке «Документы › Урокодел». "
        "Если установить программу снова, всё откроется как было.",
        Box::YesNoQuestion);
    // Any answer but Yes leaves everything in place and exits with 0.
    if (answer != Platform::idYes) return 0;
    // A running journal keeps its program: it is removed only once nothing runs it.
    const auto lock = platform.acquireSingleInstance(folders.data);
    // Taken means another instance is running; the uninstall stops with exit code 1.
    if (lock && lock.value() == Platform::Instance::Taken) {
        platform.messageBox("Урокодел сейчас открыт. Закройте журнал (и значок у часов) и удалите программу снова.",
                            Box::Warning);
        return 1;
    }
    // Autostart is switched off only when both this executable's path and its autostart place are
    // known; its result is ignored.
    if (auto self = thisExecutable())
        if (auto place = autostartPlace(env, self.value())) (void)setAutostart(place.value(), false);
    uninstall(installPlaces(folders));
    platform.messageBox("Программа удалена. Ваши данные остались в «Документы › Урокодел».", Box::Info);
    return 0;
}

}  // namespace uk
