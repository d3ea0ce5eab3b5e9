#pragma once
// The main window's native functions for the tray, notifications and autostart.
#include "common/result.hpp"
#include "host/core/desktop/autostart.hpp"
#include "host/core/bridge/bridge.hpp"
#include "host/core/desktop/platform.hpp"

namespace uk {

struct TrayServices {
    Tray& tray;
    Result<AutostartPlace> autostart;  // an error: autostart cannot be set on this computer
};

// Binds nativeNotify, nativeShow, nativeSetCloseToTray, nativeGetAutostart, nativeSetAutostart.
Status bindTrayNatives(Dispatcher& bridge, const TrayServices& services);

}  // namespace uk
