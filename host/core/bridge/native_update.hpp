#pragma once
// The main window's native functions for updates.
#include <filesystem>
#include <functional>

#include "common/result.hpp"
#include "host/core/app/logger.hpp"
#include "host/core/bridge/bridge.hpp"
#include "host/core/update/update_service.hpp"

namespace uk {

struct UpdateServices {
    UpdateService& service;
    Logger& log;
    std::filesystem::path target;  // what an installation writes over
    std::function<bool()> windowHidden;
    std::function<void()> quitSoon;  // the tray's quit, a moment later
};

// What nativeUpdateInfo answers; `checked` as local day.month.year hours:minutes.
nlohmann::json updateInfoJson(const UpdateInfo& info);

// Binds nativeUpdateInfo, nativeCheckUpdate, nativeDownloadUpdate, nativeSetAutoUpdate,
// nativeSetPilot, nativeWindowHidden, nativeApplyUpdate.
Status bindUpdateNatives(Dispatcher& bridge, const UpdateServices& services);

// After the window's loop: a ready update installs itself when updates are automatic.
void updateOnExit(const UpdateServices& services);

}  // namespace uk
