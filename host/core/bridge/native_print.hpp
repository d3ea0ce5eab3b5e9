#pragma once
// Printing into the documents folder: the page names its next print just before it asks for it,
// the shell's print handler takes the name, writes the PDF there and tells the page where it went.
#include <filesystem>
#include <optional>
#include <string_view>

#include "common/result.hpp"
#include "host/core/bridge/bridge.hpp"
#include "host/core/bridge/page_port.hpp"
#include "host/core/desktop/launcher.hpp"
#include "host/core/store/store.hpp"

namespace uk {

struct PrintJob {
    std::filesystem::path file;
    PageCallback done;  // empty for a print the page did not name
};

// Window's thread only.
class PrintQueue {
public:
    explicit PrintQueue(Store& store) : store_(store) {}
    // The next print goes to the prints folder under the title; returns its file.
    Result<std::filesystem::path> name(std::string_view title, PageCallback done);
    // The named job, else one named by the local time ("Печать 2025-03-05 14-07-09").
    Result<PrintJob> take();

private:
    Store& store_;
    std::optional<PrintJob> next_;
};

struct PrintServices {
    PrintQueue& queue;
    const Store& store;
    Launcher& launcher;
    PagePort* page;  // null: the page is not told where the PDF went
};

// Binds nativePrintAs and nativeOpenPrints in this order.
Status bindPrintNatives(Dispatcher& bridge, const PrintServices& services);

}  // namespace uk
