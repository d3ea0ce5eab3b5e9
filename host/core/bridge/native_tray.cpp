/*
 * Binds the natives for the tray, notifications and autostart. The tray handlers capture the tray
 * by reference, so the tray must outlive the dispatcher. The autostart handlers each keep a copy
 * of the autostart place, or of the error saying there is none.
 */
#include "host/core/bridge/native_tray.hpp"

namespace uk {

using nlohmann::json;

using T = ParamType;

Status bindTrayNatives(Dispatcher& bridge, const TrayServices& s) {
    struct Row {
        const char* name;
        std::vector<ParamType> params;
        Handler handler;
    };
    Tray& tray = s.tray;
    const Row rows[] = {
        {"nativeNotify", {T::Text, T::Text},
         [&tray](const Args& a) -> Result<json> {
             // notifyText builds the notification from the two texts; a failure is answered with a
             // prefix for the user.
             if (auto err = tray.notify(notifyText(textArg(a, 0), textArg(a, 1))))
                 return wrap("Не удалось показать уведомление: ", *err);
             return json(nullptr);
         }},
        {"nativeShow", {},
         [&tray](const Args&) -> Result<json> {
             // Shows the main window through the tray and answers null.
             tray.showMain();
             return json(nullptr);
         }},
        {"nativeSetCloseToTray", {T::Boolean},
         [&tray](const Args& a) -> Result<json> {
             tray.setCloseToTray(a.at(0).get<bool>());
             return json(nullptr);
         }},
        {"nativeGetAutostart", {},
         [place = s.autostart](const Args&) -> Result<json> { return json(place && getAutostart(place.value())); }},
        {"nativeSetAutostart", {T::Boolean},
         [place = s.autostart](const Args& a) -> Result<json> {
             // Reading answers plain false when there is no place, but setting reports why
             // autostart cannot be used.
             if (!place) return place.error();
             return orNull(setAutostart(place.value(), a.at(0).get<bool>()));
         }},
    };
    for (const auto& row : rows)
        if (auto err = bridge.bind(row.name, row.params, row.handler)) return err;
    return ok();
}

}  // namespace uk
