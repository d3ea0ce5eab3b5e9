#pragma once
// Every file the programs write goes through here: a temporary file in the same folder, fsync,
// then a rename, so a reader (or a crash) only ever sees the old or the complete new content.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace uk {

namespace fs = std::filesystem;

// Virus scanners and cloud-drive clients hold files open for a moment: the product tries a rename
// 20 times, 100 ms apart (about two seconds). Tests pass a pause that does not sleep.
struct RetryPlan {
    int tries = 20;
    std::function<void()> pause;  // empty: wait 100 ms
};

// The longest file name the file systems take, in bytes.
constexpr std::size_t maxNameBytes = 255;

// `base` + `tail` within maxNameBytes: the base is cut at a letter's boundary and loses the blanks
// and dots it would then end with; the tail (" (2).pdf") stays whole, unless it is too long itself.
std::string fitName(std::string_view base, std::string_view tail = {});
// A file's name within maxNameBytes with its extension (from the last dot) and `numbering`
// (" (2)", put before the extension) kept whole: "Учебник… (2).pdf".
std::string fitFileName(std::string_view name, std::string_view numbering = {});

// Takes the content piece by piece; returns the first write failure.
using Sink = std::function<Status(std::string_view piece)>;
using Writer = std::function<Status(const Sink& put)>;

// The whole content written into a temporary file beside the target, flushed and given its mode, but
// not yet in place: Commit renames it over the target; dropped uncommitted, it is deleted.
class PendingFile {
public:
    static Result<PendingFile> Write(const fs::path& target, fs::perms mode, const Writer& writer);
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();

    const fs::path& Path() const { return temp_; }
    // On failure the temporary file is deleted.
    Status Commit(const RetryPlan& retry = {});

private:
    PendingFile(fs::path temp, fs::path target) : temp_(std::move(temp)), target_(std::move(target)) {}

    fs::path temp_;
    fs::path target_;
};

Status writeAtomic(const fs::path& target, fs::perms mode, std::string_view bytes, const RetryPlan& retry = {});
Status writeAtomic(const fs::path& target, fs::perms mode, const Writer& writer, const RetryPlan& retry = {});

// Renames over an existing target; after all tries fail: "файл занят другой программой …: " + cause.
Status renameRetry(const fs::path& from, const fs::path& to, const RetryPlan& retry = {});

// Copies through writeAtomic with mode 0755 (the program installs and updates itself with it).
Status copyFile(const fs::path& source, const fs::path& target);

// One version of a file as seen without reading it: a rewrite in place changes its modification and
// change times, a replacement by rename its inode.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970
    std::int64_t changed = 0;   // the inode's change time, which no program can set
    bool operator==(const FileStamp&) const = default;
};
// Nothing when the path cannot be looked at or is no regular file.
std::optional<FileStamp> stampOf(const fs::path& path);

Result<std::string> readFile(const fs::path& path);
// Nothing when the file does not exist; an error for any other failure.
Result<std::optional<std::string>> readExisting(const fs::path& path);

// Creates the folder and its missing parents with `mode` (whatever the umask); existing folders
// keep their modes.
Status createFolders(const fs::path& folder, fs::perms mode = fs::perms(0755));

// Deletes the temporary files a killed writer left for targets whose names begin with
// `namePrefix` (".<namePrefix>….tmp"). Only the single writer of those targets may call it.
void removeLeftoverTemps(const fs::path& folder, std::string_view namePrefix);

// Copies a folder tree: folders 0755, files byte for byte through writeAtomic (0644), so a
// cloud client never picks up a half-copied file. A folder that cannot be created ends the
// copying; a file that cannot be read or written is skipped. Symbolic links are not followed.
// The tree is listed before copying, so a target inside the source is not copied into itself.
void copyTree(const fs::path& from, const fs::path& to);

// Why nothing can be written into the folder just now (the system's reason: a full or read-only
// disk, missing rights), found by writing a small file there and removing it; nothing when that works.
std::optional<std::string> whyNotWritable(const fs::path& folder);

// The system's reason for an errno value, in Russian for the failures a user can act on (a full
// or read-only disk, missing rights, a folder where a file belongs); the system's own text otherwise.
std::string systemReason(int err);
// "<path>: <reason>".
std::string systemMessage(const fs::path& path, int err);

}  // namespace uk
