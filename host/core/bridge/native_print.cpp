/*
 * Keeps the page's request for its next print and binds the natives that name a print and open the
 * prints folder. nativePrintAs stores a job in the queue. The shell's print handler then calls
 * take, which hands that job over once. Without a stored job, take makes a file named by the local
 * time, with no callback.
 */
#include "host/core/bridge/native_print.hpp"

#include <ctime>

namespace uk {

using nlohmann::json;

// Naming again before take replaces the earlier job and its callback.
Result<std::filesystem::path> PrintQueue::name(std::string_view title, PageCallback done) {
    auto file = store_.PrintFile(title);
    if (!file) return file.error();
    next_ = PrintJob{file.value(), std::move(done)};
    return file.value();
}

Result<PrintJob> PrintQueue::take() {
    if (next_) {
        PrintJob job = std::move(*next_);
        next_.reset();
        return job;
    }
    // An unnamed print gets its title from the local time down to the second.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    auto file = store_.PrintFile(std::string("Печать ") + stamp);
    if (!file) return file.error();
    return PrintJob{file.value(), {}};
}

Status bindPrintNatives(Dispatcher& bridge, const PrintServices& s) {
    using T = ParamType;
    if (auto err = bridge.bind("nativePrintAs", {T::Text}, [s](const Args& a) -> Result<json> {
            // Without a page port the job carries an empty callback, so the PDF is still written
            // but the page is not told where it went.
            auto file = s.queue.name(textArg(a, 0), s.page ? s.page->callerCallback() : PageCallback{});
            if (!file) return file.error();
            return json(file.value().string());
        }))
        return err;
    return bridge.bind("nativeOpenPrints", {}, [s](const Args&) -> Result<json> {
        // The folder is created first, so it can be opened even before anything has been printed.
        if (auto err = createFolders(s.store.PrintsDir())) return wrap("не удалось создать папку: ", *err);
        return orNull(s.launcher.openFolder(s.store.PrintsDir()));
    });
}

}  // namespace uk
