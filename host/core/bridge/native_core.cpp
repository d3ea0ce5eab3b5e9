/*
 * Binds the main window's native functions for the journal file, the log, support files, exports,
 * links and folders to the dispatcher. Each row of the table gives a name, its parameter types, a
 * handler that captures a copy of the services struct, and the thread it runs on. That thread is
 * the window's unless the row names another. Each handler answers a JSON value or an error.
 * bindMainNatives binds the rows in table order and stops at the first failure, which leaves the
 * earlier rows bound.
 */
#include "host/core/bridge/native_core.hpp"

#include "common/hash.hpp"
#include "host/core/app/support_bundle.hpp"
#include "host/core/bridge/link_check.hpp"
#include "host/core/desktop/autostart.hpp"

namespace uk {

using nlohmann::json;

namespace {

using T = ParamType;

// The JSON null that functions with nothing to report answer.
json none() { return nullptr; }

// An executable that cannot be found shows as "?" in the support text instead of failing the whole
// bundle.
std::string thisProgram() {
    const auto self = thisExecutable();
    return self ? self.value().string() : "?";
}


// Writes the file and shows it selected in the file manager; not being able to show it is no failure.
Result<json> exportAndShow(const NativeServices& s, const std::string& name, std::string_view bytes) {
    // A failed export is returned as it is; only the result of showing it is dropped.
    auto path = s.store.Export(name, bytes);
    if (!path) return path.error();
    (void)s.launcher.showInFolder(path.value());
    return json(path.value().string());
}

}  // namespace

Status bindMainNatives(Dispatcher& bridge, const NativeServices& s) {
    struct Row {
        const char* name;
        std::vector<ParamType> params;
        Handler handler;
        // The default for rows that name no thread; loading, saving and the external check are
        // marked to run on any thread.
        Runs runs = Runs::OnWindowThread;
    };
    const Row rows[] = {
        {"nativeLoad", {},
         [s](const Args&) -> Result<json> {
             // A failed read is both written to the log and returned to the page.
             auto journal = s.store.Load();
             if (!journal) {
                 s.log.write(Level::Error, "Чтение журнала: " + journal.error().text);
                 return journal.error();
             }
             return json(journal.value());
         },
         Runs::OnAnyThread},
        {"nativeSave", {T::Text},
         [s](const Args& a) -> Result<json> {
             const Status saved = s.store.Save(textArg(a, 0));
             // A Status holds a value only on failure, so a set value is an error to log.
             if (saved) s.log.write(Level::Error, "Сохранение журнала: " + saved->text);
             return orNull(saved);
         },
         Runs::OnAnyThread},
        {"nativeLog", {T::Text, T::Text},
         [s](const Args& a) -> Result<json> {
             writePageLine(s.log, textArg(a, 0), textArg(a, 1));
             return none();
         }},
        {"nativeOpenLogs", {}, [s](const Args&) { return orNull(s.launcher.openFolder(s.log.dir())); }},
        {"nativeSupportBundle", {T::Text},
         [s](const Args& a) -> Result<json> {
             // The support text puts the system line, the executable, the journal file and the
             // copies folder first, then a blank line, then the page's own text.
             const std::string text = systemLine() + "\nПрограмма: " + thisProgram() + "\nЖурнал: " +
                                      s.store.DataFile().string() + "\nКопии: " + s.store.DocsDir().string() + "\n\n" +
                                      textArg(a, 0);
             // The current time is passed along with the folders, the text and the home folder.
             auto path = saveSupportBundle(s.store.DocsDir(), s.log.dir(), text, s.home, std::time(nullptr));
             if (!path) {
                 s.log.write(Level::Error, "Файл для поддержки: " + path.error().text);
                 return path.error();
             }
             (void)s.launcher.showInFolder(path.value());
             return json(path.value().string());
         }},
        {"nativeExport", {T::Text, T::Text}, [s](const Args& a) { return exportAndShow(s, textArg(a, 0), textArg(a, 1)); }},
        {"nativeExportB64", {T::Text, T::Text},
         [s](const Args& a) -> Result<json> {
             const auto bytes = decodeBase64(textArg(a, 1));
             // Text that cannot be decoded and a decoded size above maxExportBytes give the same
             // error; the size is checked only after the whole text is decoded.
             if (!bytes || bytes->size() > maxExportBytes) return fail("файл повреждён");
             return exportAndShow(s, textArg(a, 0), *bytes);
         }},
        {"nativeOpen", {T::Text},
         [s](const Args& a) -> Result<json> {
             // Only an address that passes cleanURL reaches the launcher, and its blanks are
             // already written as %20.
             const auto url = cleanURL(textArg(a, 0));
             if (!url) return url.error();
             return orNull(s.launcher.openUrl(url.value()));
         }},
        {"nativeOpenFolder", {}, [s](const Args&) { return orNull(s.launcher.openFolder(s.store.DocsDir())); }},
        {"nativeCheckExternal", {}, [s](const Args&) -> Result<json> { return json(s.store.CheckExternal()); },
         Runs::OnAnyThread},
        {"nativeInfo", {},
         [s](const Args&) -> Result<json> {
             // platform is fixed to "Linux" here; cloud tells the page whether a journal server is
             // set.
             return json{{"docs", s.store.DocsDir().string()},
                         {"auto", s.store.AutoDir().string()},
                         {"data", s.store.DataFile().string()},
                         {"version", s.version},
                         {"logs", s.log.dir().string()},
                         {"platform", "Linux"},
                         {"site", s.contacts.site},
                         {"supportEmail", s.contacts.email},
                         {"supportTelegram", s.contacts.telegram},
                         {"whatsNew", s.whatsNew},
                         {"cloud", s.cloud}};
         }},
        {"nativeCrashNotice", {},
         [s](const Args&) -> Result<json> {
             // Without a crash notice the answer is an empty string.
             if (!s.crashNotice) return json("");
             const std::time_t now = std::time(nullptr);
             std::tm today{};
             localtime_r(&now, &today);
             // take receives the journal file and today's local date.
             return json(s.crashNotice->take(s.store.DataFile(), today));
         }},
    };
    for (const auto& row : rows)
        if (auto err = bridge.bind(row.name, row.params, row.handler, row.runs)) return err;
    return ok();
}

}  // namespace uk
