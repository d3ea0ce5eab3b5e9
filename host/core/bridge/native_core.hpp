#pragma once
// The main window's native functions for the journal file, the log, exports, links and folders.
#include <string>

#include "common/result.hpp"
#include "host/core/app/crash_notice.hpp"
#include "host/core/bridge/bridge.hpp"
#include "host/core/desktop/launcher.hpp"
#include "host/core/app/logger.hpp"
#include "host/core/store/store.hpp"

namespace uk {

// What the functions use; the store, log and launcher must outlive the dispatcher.
struct NativeServices {
    Store& store;
    Logger& log;
    Launcher& launcher;
    std::string version;
    bool cloud = false;  // a journal server address is set: the page offers its features
    CrashNotice* crashNotice = nullptr;  // the previous run's crash, told once; outlives the dispatcher
    std::string home;  // the user's home folder, masked in the file for support
    struct Contacts {
        std::string site, email, telegram;
    } contacts;  // the product's, for the about and problem dialogs
    std::string whatsNew;  // the product's note on this version
};

// Exported files above this size are refused.
constexpr std::size_t maxExportBytes = 20 * 1024 * 1024;

// Binds in the page's order; the first failure is returned.
Status bindMainNatives(Dispatcher& bridge, const NativeServices& services);

}  // namespace uk
