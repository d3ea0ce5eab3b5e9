#pragma once
// The main window's native functions for the journal server, the stash and the secrets.
#include <string>

#include "common/result.hpp"
#include "host/core/bridge/bridge.hpp"
#include "host/core/bridge/page_port.hpp"
#include "host/core/store/stash.hpp"

namespace uk {

struct SyncServices {
    std::string server;  // the journal server's address; empty: none
    const Stash& stash;
    const Secrets& secrets;
    PagePort* page;  // null: answers cannot reach the page, every request says so
};

// Binds nativeCloud, nativeCloudBase, nativeStashGet, nativeStashSet, nativeSecretGet, nativeSecretSet in this
// order.
Status bindSyncNatives(Dispatcher& bridge, const SyncServices& services);

}  // namespace uk
