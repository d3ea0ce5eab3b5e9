#pragma once
// Everything the start-up needs from the desktop: message boxes, the single-instance lock, the
// launcher, the tray and the main window. The Qt shell implements it; tests use a fake.
#include <chrono>
#include <filesystem>
#include <string>

#include "common/result.hpp"
#include "host/core/app/crash_guard.hpp"
#include "host/core/app/self_test.hpp"
#include "host/core/bridge/bridge.hpp"
#include "host/core/desktop/keyring.hpp"
#include "host/core/desktop/launcher.hpp"
#include "host/core/app/logger.hpp"
#include "host/core/desktop/notify_text.hpp"
#include "host/core/bridge/page_port.hpp"

namespace uk {

class PrintQueue;

struct WindowOptions {
    std::string baseAddress;         // "http://127.0.0.1:<port>/"; the only origin allowed to call
    std::filesystem::path profileDir;  // the browser profile: the data folder's "webview"
    bool minimized = false;          // hide the window right after it is created
    PrintQueue* prints = nullptr;    // where the page's prints go; null: nowhere, they are refused
};

// The tray icon and what it does with the main window. Window's thread only.
struct Tray {
    // A desktop notification; the error is the service's reason.
    virtual Status notify(const NotifyText& message) = 0;
    // Shows the main window again (from the tray, minimised or behind others) and raises it.
    virtual void showMain() = 0;
    // On: closing the main window keeps the program running in the tray.
    virtual void setCloseToTray(bool on) = 0;
    // The main window is hidden in the tray (not merely minimised or behind others).
    virtual bool windowHidden() const { return false; }
    // Closes for good after `delay`, as the tray's "Выйти" does (an update is being installed).
    virtual void quitAfter(std::chrono::milliseconds delay) { (void)delay; }
    virtual ~Tray() = default;
};

struct Platform {
    enum class Box { Info, Error, Warning, OkCancelWarning, YesNoCancelQuestion, YesNoQuestion };
    static constexpr int idOk = 1, idCancel = 2, idYes = 6, idNo = 7;

    // From now on a crash of the process leaves its traces there (crash_guard.hpp). The real
    // desktop installs the guard; a test's process keeps its own crash handling.
    virtual void guardCrashes(const CrashTraces& traces) { (void)traces; }
    // A modal box titled "Урокодел"; returns the pressed button's code.
    virtual int messageBox(const std::string& text, Box style) = 0;
    // Held: this process holds the lock for its life; Taken: another running copy holds it.
    enum class Instance { Held, Taken };
    // An error when the lock cannot be made at all (a full or read-only disk): its text is the
    // system's reason.
    virtual Result<Instance> acquireSingleInstance(const std::filesystem::path& lockDir) = 0;
    // Lets go of a lock this process holds (an update's installer only looks whether it is free).
    virtual void releaseSingleInstance() {}
    virtual Launcher& launcher() = 0;
    virtual Tray& tray() = 0;
    // Creates the main window on baseAddress + "index.html", passes the page's calls to
    // `dispatcher` (after the sender check, logging refused ones to `log`) and runs the loop
    // until the user quits. The value is the loop's exit code; an error means no window.
    virtual Result<int> runWindow(const WindowOptions& options, Dispatcher& dispatcher, Logger& log) = 0;
    // The desktop keyring; null where there is none (secrets then fail with a clear message).
    virtual Keyring* keyring() { return nullptr; }
    // The program's icon (SVG) for the applications menu; empty when there is none.
    virtual std::string iconSvg() { return {}; }
    // The self-test's checks of the desktop itself (its web engine, its tray).
    virtual std::vector<SelfCheck> selfChecks() { return {}; }
    // Runs page callbacks for work done in the background; null: no window to run them in.
    virtual PagePort* pagePort() { return nullptr; }
    virtual ~Platform() = default;
};

}  // namespace uk
