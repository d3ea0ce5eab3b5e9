/*
 * Turns the updater's state into the JSON the page reads, and binds the update natives. Checking
 * and downloading only start background work and answer null at once; the page follows their
 * progress through nativeUpdateInfo. nativeApplyUpdate starts the installation and then asks the
 * tray to quit. updateOnExit can start a ready update after the window's loop, and the service's
 * started flag stops the same update from being started twice.
 */
#include "host/core/bridge/native_update.hpp"

#include <ctime>

#include "host/core/update/install_update.hpp"

namespace uk {

using nlohmann::json;
using T = ParamType;

json updateInfoJson(const UpdateInfo& info) {
    json out = {{"enabled", info.enabled}, {"available", info.available}, {"state", info.state},
                {"progress", info.progress}};
    // Text fields are left out when empty instead of being sent as empty strings.
    for (const auto& [key, value] :
         {std::pair{"version", &info.version}, {"notes", &info.notes}, {"date", &info.date}, {"error", &info.error}})
        if (!value->empty()) out[key] = *value;
    // Without a check time the "checked" key is left out.
    if (info.checked) {
        const auto t = static_cast<std::time_t>(*info.checked);
        std::tm tm{};
        ::localtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &tm);
        out["checked"] = text;
    }
    return out;
}

Status bindUpdateNatives(Dispatcher& bridge, const UpdateServices& s) {
    struct Row {
        const char* name;
        std::vector<ParamType> params;
        Handler handler;
    };
    UpdateService& service = s.service;
    const Row rows[] = {
        {"nativeUpdateInfo", {}, [&service](const Args&) -> Result<json> { return updateInfoJson(service.updater().info()); }},
        {"nativeCheckUpdate", {},
         [&service](const Args&) -> Result<json> {
             service.checkInBackground();
             return json(nullptr);
         }},
        {"nativeDownloadUpdate", {},
         [&service](const Args&) -> Result<json> {
             service.downloadInBackground();
             return json(nullptr);
         }},
        {"nativeSetAutoUpdate", {T::Boolean},
         [&service](const Args& a) -> Result<json> {
             service.setAutoUpdate(a.at(0).get<bool>());
             return json(nullptr);
         }},
        {"nativeSetPilot", {T::Boolean},
         [&service](const Args& a) -> Result<json> {
             service.updater().setPilot(a.at(0).get<bool>());
             // Checks again at once under the new pilot setting.
             service.checkInBackground();
             return json(nullptr);
         }},
        {"nativeWindowHidden", {}, [hidden = s.windowHidden](const Args&) -> Result<json> { return json(hidden()); }},
        {"nativeApplyUpdate", {T::Text},
         [s](const Args& a) -> Result<json> {
             // On failure the error is answered, nothing is marked as started and the program
             // keeps running.
             if (auto failed = startUpdate(s.service.updater(), s.target, textArg(a, 0), s.log)) return *failed;
             // Marked before quitting, so that updateOnExit does not start the same update again.
             s.service.started = true;
             s.quitSoon();
             return json(nullptr);
         }},
    };
    for (const auto& row : rows)
        if (auto err = bridge.bind(row.name, row.params, row.handler)) return err;
    return ok();
}

void updateOnExit(const UpdateServices& s) {
    // Only a "ready" update, with automatic updates on, and not already started by
    // nativeApplyUpdate.
    if (!s.service.autoUpdate() || s.service.started || s.service.updater().info().state != "ready") return;
    // Here "quit" takes the place of the page's text; a failure is only logged, since the program
    // is already ending.
    if (auto failed = startUpdate(s.service.updater(), s.target, "quit", s.log))
        s.log.write(Level::Warn, "Обновление при выходе: " + failed->text);
    else
        s.service.started = true;
}

}  // namespace uk
