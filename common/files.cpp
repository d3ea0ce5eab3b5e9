/*
 * Writes files so that a target is either left as it was or fully replaced: the content goes to a
 * uniquely named temporary file beside the target, is flushed with fsync and closed, and only then
 * is renamed over the target. PendingFile holds that temporary between Write and Commit and
 * deletes it if it is never committed. writeAtomic, copyFile and copyTree all go through
 * PendingFile. Reading goes through readAll, which uses 64 KiB pieces and passes each one to a
 * Sink, and readExisting, readFile and copyFile build on it. Failures come back as Status or
 * Result values whose text is the path followed by a short reason from systemReason.
 */
#include "common/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/utf8.hpp"

namespace uk {

namespace {

// Size of the one buffer that readAll reuses for every read: 65536 bytes.
constexpr std::size_t chunkSize = 1 << 16;

// Closes the descriptor when the scope ends, unless released.
class Fd {
public:
    // Owns one descriptor, with -1 meaning none. Copying is deleted so that only one owner ever
    // closes it.
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller and leaves -1 behind, so the destructor does nothing.
    // Callers use it where the result of close must be checked, not dropped.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// write may take fewer bytes than asked, so the loop drops the written prefix and goes on until
// nothing is left. An interrupted call (EINTR) is retried, and any other error is returned with
// the path in its text.
Status writeAll(int fd, const fs::path& path, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(systemMessage(path, errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return ok();
}

// Reads what is left of `fd` into `put`, piece by piece.
Status readAll(int fd, const fs::path& path, const Sink& put) {
    // n == 0 is end of file. An error returned by `put` stops the reading and is passed back
    // unchanged, so a failing writer ends a copy at once.
    std::string buffer(chunkSize, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(systemMessage(path, errno));
        }
        if (n == 0) return ok();
        if (auto error = put(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return error;
    }
}

// The engine is thread_local, so it is seeded once per thread and no two threads share its state.
// The number has at most nine digits, which the length reserve in createTemp counts on.
std::string randomPart() {
    thread_local std::mt19937 random{std::random_device{}()};
    return std::to_string(std::uniform_int_distribution<unsigned>(0, 999'999'999)(random));
}

// Creates ".<name>.<random>.tmp" beside the target, never reusing an existing name; a long name
// is cut so that the temporary one fits too.
Result<std::pair<fs::path, int>> createTemp(const fs::path& target) {
    const fs::path folder = target.parent_path();
    // The temporary name is "." + name + "." + up to nine digits + ".tmp", which adds 15 bytes.
    // Cutting the name at a UTF-8 boundary to maxNameBytes − 15 keeps the whole temporary name
    // within maxNameBytes.
    constexpr std::size_t around = std::string_view("..999999999.tmp").size();
    const std::string prefix = "." + std::string(cutUtf8(target.filename().string(), maxNameBytes - around)) + ".";
    for (;;) {
        fs::path temp = folder / (prefix + randomPart() + ".tmp");
        // O_EXCL makes open fail with EEXIST if the name is taken, so an existing file is never
        // opened; the loop then draws a new number. Any other error ends the attempt. Mode 0600
        // holds until Write's chmod.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return std::pair{std::move(temp), fd};
        if (errno != EEXIST) return fail(systemMessage(temp, errno));
    }
}

}  // namespace

// Maps the most common errno values to a short reason for the user. ENOSPC and EDQUOT share one
// reason, as do EACCES and EPERM. Any other value gets the standard library's message.
std::string systemReason(int err) {
    switch (err) {
        case ENOSPC:
        case EDQUOT: return "на диске нет места";
        case EROFS: return "диск доступен только для чтения";
        case EACCES:
        case EPERM: return "недостаточно прав";
        case EISDIR: return "на этом месте папка, а не файл";
        case ENOENT: return "нет такого файла или папки";
        default: return std::generic_category().message(err);
    }
}

// Keeps `tail` whole and shortens `base` at a UTF-8 boundary. If the tail alone fills a name, the
// joined text is cut instead. If both fit, they are joined as they are. Otherwise the base is cut
// to the room left and loses trailing spaces and dots, so that a cut never leaves "name .pdf" or
// "name..pdf".
std::string fitName(std::string_view base, std::string_view tail) {
    if (tail.size() >= maxNameBytes) return std::string(cutUtf8(std::string(base) + std::string(tail), maxNameBytes));
    if (base.size() + tail.size() <= maxNameBytes) return std::string(base) + std::string(tail);
    std::string_view kept = cutUtf8(base, maxNameBytes - tail.size());
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == '.')) kept.remove_suffix(1);
    return std::string(kept) + std::string(tail);
}

// Puts `numbering` before the extension: "report.pdf" with " (2)" calls fitName("report", "
// (2).pdf") and gives "report (2).pdf". A name without a dot gets the numbering at its end.
std::string fitFileName(std::string_view name, std::string_view numbering) {
    std::size_t dot = name.rfind('.');
    // An "extension" about as long as a name is none: the whole of it is the name.
    if (dot == std::string_view::npos || name.size() - dot > maxNameBytes / 2) dot = name.size();
    return fitName(name.substr(0, dot), std::string(numbering) + std::string(name.substr(dot)));
}

// Answers whether files can really be written in `folder` by creating a uniquely named probe file.
// It returns nullopt on success and a short reason otherwise, and the probe is always unlinked
// once it was created.
std::optional<std::string> whyNotWritable(const fs::path& folder) {
    const fs::path path = folder / (".probe." + randomPart() + ".tmp");
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) return systemReason(errno);
    int err = 0;
    // A few bytes and a flush: a full disk still has room for an empty file's entry.
    const char bytes[64] = {};
    const ssize_t written = ::write(fd.get(), bytes, sizeof bytes);
    // A short write is treated as a full disk (ENOSPC), since no errno is set for it.
    if (written < 0) err = errno;
    else if (written < static_cast<ssize_t>(sizeof bytes)) err = ENOSPC;
    else if (::fsync(fd.get()) != 0) err = errno;
    else if (::close(fd.release()) != 0) err = errno;
    ::unlink(path.c_str());
    if (err == 0) return std::nullopt;
    return systemReason(err);
}

std::string systemMessage(const fs::path& path, int err) {
    return path.string() + ": " + systemReason(err);
}

// Tries the rename up to `retry.tries` times, pausing after each failure with the plan's pause, or
// 100 ms when none is given. The pause also comes after the last failed try. With tries of 0 no
// rename is attempted and the busy-file failure is returned.
Status renameRetry(const fs::path& from, const fs::path& to, const RetryPlan& retry) {
    int lastError = 0;
    for (int i = 0; i < retry.tries; ++i) {
        if (::rename(from.c_str(), to.c_str()) == 0) return ok();
        lastError = errno;
        if (retry.pause) {
            retry.pause();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return fail("файл занят другой программой (антивирус или облачный диск?): " + systemMessage(to, lastError));
}

// Order: temporary file, then the writer's pieces, then fsync, close and chmod. Any failure before
// the chmod goes through `discard`, which leaves no temporary file behind. On success the returned
// PendingFile holds the temporary path until Commit.
Result<PendingFile> PendingFile::Write(const fs::path& target, fs::perms mode, const Writer& writer) {
    auto temp = createTemp(target);
    if (!temp) return temp.error();
    const auto& [tempPath, rawFd] = temp.value();
    Fd fd(rawFd);
    // Closes only while the descriptor is still held. After a failed close it has already been
    // released, so it is not closed twice.
    const auto discard = [&](Error error) -> Error {
        if (fd.get() >= 0) ::close(fd.release());
        ::unlink(tempPath.c_str());
        return error;
    };

    if (auto error = writer([&](std::string_view piece) { return writeAll(fd.get(), tempPath, piece); })) {
        return discard(*error);
    }
    if (::fsync(fd.get()) != 0) return discard(fail(systemMessage(tempPath, errno)));
    if (::close(fd.release()) != 0) return discard(fail(systemMessage(tempPath, errno)));
    ::chmod(tempPath.c_str(), static_cast<mode_t>(mode));  // the content is safe even if this fails
    return PendingFile(tempPath, target);
}

// Emptying the other object's temp_ means that only one destructor unlinks the file.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : temp_(std::exchange(other.temp_, {})), target_(std::move(other.target_)) {}

// A PendingFile that is dropped without Commit removes its temporary file, so the target stays as
// it was.
PendingFile::~PendingFile() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

// If the rename fails, the temporary file is deleted. temp_ is cleared either way, so the
// destructor never touches a file that now sits at the target.
Status PendingFile::Commit(const RetryPlan& retry) {
    auto error = renameRetry(temp_, target_, retry);
    if (error) ::unlink(temp_.c_str());
    temp_.clear();
    return error;
}

Status writeAtomic(const fs::path& target, fs::perms mode, const Writer& writer, const RetryPlan& retry) {
    auto pending = PendingFile::Write(target, mode, writer);
    if (!pending) return pending.error();
    return std::move(pending).value().Commit(retry);
}

Status writeAtomic(const fs::path& target, fs::perms mode, std::string_view bytes, const RetryPlan& retry) {
    return writeAtomic(
        target, mode, [bytes](const Sink& put) { return put(bytes); }, retry);
}

// The copy always gets mode 0755, whatever the source's mode. The source is streamed into the
// temporary file in 64 KiB pieces, so the whole file is never held in memory.
Status copyFile(const fs::path& source, const fs::path& target) {
    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return fail(systemMessage(source, errno));
    return writeAtomic(target, fs::perms(0755), [&](const Sink& put) { return readAll(in.get(), source, put); });
}

// A missing file gives an empty optional, not an error; any other open failure is an error. The
// size from fstat only reserves space, and reading goes on until end of file.
Result<std::optional<std::string>> readExisting(const fs::path& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        return fail(systemMessage(path, errno));
    }
    std::string text;
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
    if (auto error = readAll(fd.get(), path, [&](std::string_view piece) {
            text.append(piece);
            return ok();
        })) {
        return *error;
    }
    return std::optional<std::string>(std::move(text));
}

// Uses stat, which follows links, and accepts regular files only. Times are whole nanoseconds: for
// example, 2 s and 5 ns gives 2000000005.
std::optional<FileStamp> stampOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto nanos = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return FileStamp{info.st_dev, info.st_ino, info.st_size, nanos(info.st_mtim), nanos(info.st_ctim)};
}

// Unlike readExisting, a missing file is an error here, given as ENOENT with the path.
Result<std::string> readFile(const fs::path& path) {
    auto read = readExisting(path);
    if (!read) return read.error();
    if (!read.value()) return fail(systemMessage(path, ENOENT));
    return std::move(*std::move(read).value());
}

// Walks up from `folder` to the first existing directory, collecting the missing ones, then
// creates them from the top down. For "a/b/c" where only "a" exists, the list is [a/b/c, a/b], so
// a/b is made first and then a/b/c.
Status createFolders(const fs::path& folder, fs::perms mode) {
    if (folder.empty()) return ok();  // the current folder
    std::vector<fs::path> missing;
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) break;
        missing.push_back(p);
        // A root path is its own parent, so the walk stops there.
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), static_cast<mode_t>(mode)) == 0) {
            ::chmod(it->c_str(), static_cast<mode_t>(mode));  // mkdir applies the umask
        } else if (errno != EEXIST) {
            return fail(systemMessage(*it, errno));
        }
    }
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return fail(systemMessage(folder, ENOTDIR));
    return ok();
}

// Removes names of the form "." + prefix + something + ".tmp", which createTemp leaves when a
// process dies. The length test requires at least one byte between the two parts. Errors are
// ignored.
void removeLeftoverTemps(const fs::path& folder, std::string_view namePrefix) {
    const std::string start = "." + std::string(namePrefix);
    const std::string_view end = ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > start.size() + end.size() && name.starts_with(start) && name.ends_with(end)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

// First collects the relative paths of folders and regular files; symlinks and other types are
// skipped. Only then does it copy. Parent folders come before their contents in this list, so each
// file's folder already exists.
void copyTree(const fs::path& from, const fs::path& to) {
    struct Entry {
        fs::path relative;
        bool folder;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec), last;
         !ec && it != last; it.increment(ec)) {
        // symlink_status does not follow links, so a link to a folder is never entered and never
        // copied.
        const auto type = it->symlink_status(ec).type();
        if (ec) break;
        if (type == fs::file_type::directory || type == fs::file_type::regular) {
            entries.push_back({it->path().lexically_relative(from), type == fs::file_type::directory});
        }
    }

    // A folder that cannot be created ends the whole copy.
    if (createFolders(to)) return;
    for (const auto& entry : entries) {
        const fs::path source = from / entry.relative;
        const fs::path target = to / entry.relative;
        if (entry.folder) {
            if (createFolders(target)) return;
        } else {
            // O_NOFOLLOW refuses a symlink put in place after the listing. A file that cannot be
            // opened is skipped.
            Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            if (in.get() < 0) continue;
            writeAtomic(target, fs::perms(0644), [&](const Sink& put) { return readAll(in.get(), source, put); });
        }
    }
}

}  // namespace uk
