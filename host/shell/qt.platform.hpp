/*
 * Implements the desktop Platform with Qt, holding the launcher, tray, keyring, page callbacks and
 * single-instance lock file for the program's whole run; the accessors hand out references or
 * pointers to these members, so they stay valid as long as this object does.
 */
#pragma once
// The desktop side of the start-up: Qt message boxes, the lock file, the launcher, the tray, the window.
#include <memory>

#include <QLockFile>

#include "host/core/desktop/platform.hpp"
#include "host/shell/qt.bridge.hpp"
#include "host/shell/qt.keyring.hpp"
#include "host/shell/qt.launcher.hpp"
#include "host/shell/qt.tray.hpp"

namespace uk {

class QtPlatform : public Platform {
public:
    void guardCrashes(const CrashTraces& traces) override;
    int messageBox(const std::string& text, Box style) override;
    Result<Instance> acquireSingleInstance(const std::filesystem::path& lockDir) override;
    // Destroying the QLockFile unlocks it, so another copy can then take the lock.
    void releaseSingleInstance() override { lock_.reset(); }
    std::vector<SelfCheck> selfChecks() override;
    std::string iconSvg() override;
    Launcher& launcher() override { return launcher_; }
    Tray& tray() override { return tray_; }
    Result<int> runWindow(const WindowOptions& options, Dispatcher& dispatcher, Logger& log) override;
    Keyring* keyring() override { return &keyring_; }
    PagePort* pagePort() override { return &pageCallbacks_; }

private:
    QtLauncher launcher_;
    QtTray tray_;
    QtKeyring keyring_;
    PageCallbacks pageCallbacks_;
    // Empty until acquireSingleInstance; it is replaced on every call, and releaseSingleInstance
    // drops it.
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace uk
