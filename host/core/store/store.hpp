#pragma once
// The journal file store: keeps the page's journal text as journal.json, with conflict copies,
// daily copies and recovery from them; writes exported files; moves the journal and the
// materials to a cloud folder and back. It never interprets the journal beyond checking JSON.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/files.hpp"
#include "common/result.hpp"
#include "host/core/store/autocopies.hpp"

namespace uk {

namespace fs = std::filesystem;

// Safe from any thread: load, save, change check and move are serialised by one lock.
class Store {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Creates the data file's folder, the documents folder and the autocopies folder.
    static Result<std::unique_ptr<Store>> Open(fs::path dataFile, fs::path docsDir);

    // The journal text, empty on a first start; a missing or damaged file gives the newest good copy.
    Result<std::string> Load();
    // Keeps a file another program changed as a conflict copy, then writes; the day's first save
    // also leaves a daily copy. A damaged file is never written over before its copy is made.
    Status Save(std::string_view text);
    // The journal's text when another program changed it since the store last saw it, else empty.
    std::string CheckExternal();
    // Writes into the documents folder under a cleaned name; returns the full path.
    Result<fs::path> Export(std::string_view fileName, std::string_view bytes);
    // A new PDF's place in the prints folder under the cleaned title: "title.pdf", or "title (2).pdf"
    // when that is taken. Creates the folder; the file is left to the printer.
    Result<fs::path> PrintFile(std::string_view title);
    // Relocate to journal.json in `folder`, with `folder` as materials root.
    Result<std::string> MoveTo(const fs::path& folder, bool keep);
    // keep: use the journal found at `dataFile`; otherwise bring the current journal there.
    // Returns the journal text now in use. A failed move leaves the store where it was.
    Result<std::string> Relocate(const fs::path& dataFile, const fs::path& matRoot, bool keep);

    fs::path AutoDir() const;
    fs::path DataFile() const;
    fs::path DocsDir() const;
    fs::path PrintsDir() const;  // the documents folder's "Печать"
    fs::path MatRoot() const;  // holds the materials folder "Материалы"

    // Local time comes from this clock.
    void SetClock(Clock now);
    void SetRetry(RetryPlan retry);

private:
    Store(fs::path dataFile, fs::path docsDir);

    std::tm localNow() const;
    // Whether dataFile_ still stands as it was when it held the bytes of lastHash_.
    bool unchangedSinceSeen() const;
    // The journal's new content beside `target`, then put in its place.
    Result<PendingFile> startJournal(const fs::path& target, std::string_view text) const;
    Status placeJournal(PendingFile file, const fs::path& target);
    Status writeCopy(const std::string& name, std::string_view text);
    Status keepCopy(CopyKind kind, std::string_view text);
    void dailyCopy(std::string_view text);

    mutable std::mutex mu_;
    fs::path dataFile_;
    const fs::path docsDir_;
    fs::path matRoot_;
    Clock now_;
    RetryPlan retry_;
    std::string lastDailyName_;  // the last daily copy this process wrote
    std::string lastHash_;       // of the bytes last read from or written to dataFile_
    // dataFile_ as it stood when it held those bytes, kept only where a later change must show in it;
    // while the file still matches it, the bytes need no reading.
    std::optional<FileStamp> lastStamp_;
};

}  // namespace uk
