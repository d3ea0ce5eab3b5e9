#include "host/core/store/store.hpp"

#include <ctime>
#include <future>

#include "common/hash.hpp"
#include "common/json_check.hpp"
#include "common/utf8.hpp"

namespace uk {

namespace {

constexpr fs::perms fileMode = fs::perms(0644);
const char* const materialsFolder = "Материалы";

// Unicode White_Space above the control characters (those are already replaced by then).
bool isBlank(char32_t c) {
    return c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The last element of the requested name, with the characters Windows forbids in file names
// replaced by "_", and blanks trimmed; `fallback` when nothing is left.
std::string exportName(std::string_view requested, const char* fallback = "файл.txt") {
    if (const auto cut = requested.find_last_of("/\\"); cut != std::string_view::npos) requested.remove_prefix(cut + 1);
    std::string name;
    for (const char c : requested) {
        const bool forbidden =
            static_cast<unsigned char>(c) < 32 || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
        name += forbidden ? '_' : c;
    }
    std::size_t begin = 0, end = 0;
    bool found = false;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t start = pos;
        const auto letter = nextCodePoint(name, pos);
        if (!letter) pos = start + 1;  // a stray byte is kept as it is
        if (letter && isBlank(*letter)) continue;
        if (!found) begin = start, found = true;
        end = pos;
    }
    name = name.substr(begin, end - begin);
    if (name.empty() || name == "." || name == "..") return fallback;
    return name;
}

// A stamp shows every later change only if a later write must carry another time: so when the file's
// change time lies past its modification time (it was renamed into place after its last write), since
// any write takes both from the clock. A file just written in place could be written again within the
// same tick of the clock, unseen: its bytes are read at the next look. (The store's own writes mostly pass:
// a large journal's fsync outlasts a tick, and kernels with fine-grained file times date the rename later.)
std::optional<FileStamp> reliable(std::optional<FileStamp> stamp) {
    if (stamp && stamp->modified < stamp->changed) return stamp;
    return std::nullopt;
}

bool samePlace(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    return fs::weakly_canonical(a, ea) == fs::weakly_canonical(b, eb) && !ea && !eb;
}

}  // namespace

Store::Store(fs::path dataFile, fs::path docsDir)
    : dataFile_(std::move(dataFile)),
      docsDir_(std::move(docsDir)),
      matRoot_(docsDir_),
      now_([] { return std::chrono::system_clock::now(); }) {}

Result<std::unique_ptr<Store>> Store::Open(fs::path dataFile, fs::path docsDir) {
    std::unique_ptr<Store> store(new Store(std::move(dataFile), std::move(docsDir)));
    for (const fs::path& folder : {store->dataFile_.parent_path(), store->docsDir_, store->AutoDir()}) {
        if (auto error = createFolders(folder)) return wrap("не удалось создать папку: ", *error);
    }
    return store;
}

Result<std::string> Store::Load() {
    std::lock_guard lock(mu_);
    const auto stamp = reliable(stampOf(dataFile_));  // taken first, so it is never newer than the bytes
    auto read = readExisting(dataFile_);
    if (!read) return wrap("не удалось прочитать журнал: ", read.error());
    auto& text = read.value();
    if (text && isValidJson(*text)) {
        lastHash_ = hashOf(*text);
        lastStamp_ = stamp;
        return std::move(*std::move(read).value());
    }
    if (auto copy = newestGoodCopy(AutoDir())) {
        // Remembered, so that a journal file that comes back later (a cloud drive mounted after the
        // start, a client halfway through a download) is kept as a conflict copy, not overwritten.
        lastHash_ = hashOf(copy->text);
        lastStamp_.reset();
        return std::move(copy->text);
    }
    if (!text) return std::string();  // a first start: the page creates the journal
    return fail("файл журнала повреждён, восстановите его из копии");
}

Status Store::Save(std::string_view text) {
    std::lock_guard lock(mu_);
    // The disk's part (the new file written beside the journal, fsync) goes on while the text is
    // checked and hashed; the journal is replaced only once the check has passed, and a refused
    // text's file is deleted unseen. Deferred: done in turn when no thread can be had.
    constexpr auto apart = std::launch::async | std::launch::deferred;
    auto writing = std::async(apart, [&] { return startJournal(dataFile_, text); });
    auto hashing = std::async(apart, [&] { return hashOf(text); });
    const bool valid = isValidJson(text);
    auto written = writing.get();
    std::string hash = hashing.get();
    if (!valid) return fail("данные повреждены, сохранение отменено");
    if (!written) return written.error();

    if (!unchangedSinceSeen()) {
        auto current = readFile(dataFile_);
        // lastHash_ only ever holds the hash of valid JSON, so an equal hash needs no check.
        if (current && !current.value().empty() && hashOf(current.value()) != lastHash_) {
            if (!isValidJson(current.value())) {
                // A damaged file, which this store never writes, may be all that is left of the tutor's
                // journal: it goes only once its copy is safe.
                if (auto error = keepCopy(CopyKind::Conflict, current.value()))
                    return fail("Не удалось сохранить копию повреждённого журнала — освободите место в " +
                                AutoDir().string() + " (" + error->text + ")");
            } else if (!lastHash_.empty()) {
                // Another program's journal is kept before it is overwritten.
                (void)keepCopy(CopyKind::Conflict, current.value());
            }
        }
    }
    if (auto error = placeJournal(std::move(written).value(), dataFile_)) return error;
    lastHash_ = std::move(hash);
    dailyCopy(text);
    return ok();
}

std::string Store::CheckExternal() {
    std::lock_guard lock(mu_);
    if (unchangedSinceSeen()) return {};
    const auto stamp = reliable(stampOf(dataFile_));
    auto read = readFile(dataFile_);
    if (!read) return {};
    std::string hash = hashOf(read.value());
    if (hash == lastHash_) {
        lastStamp_ = stamp;  // touched, not changed: the next look needs no reading
        return {};
    }
    if (!isValidJson(read.value())) return {};
    lastHash_ = std::move(hash);
    lastStamp_ = stamp;
    return std::move(read).value();
}

Result<fs::path> Store::Export(std::string_view fileName, std::string_view bytes) {
    RetryPlan retry;
    {
        std::lock_guard lock(mu_);
        retry = retry_;
    }
    fs::path target = docsDir_ / fitFileName(exportName(fileName));
    if (auto error = writeAtomic(target, fileMode, bytes, retry)) return wrap("не удалось сохранить файл: ", *error);
    return target;
}

Result<fs::path> Store::PrintFile(std::string_view title) {
    const fs::path folder = PrintsDir();
    if (auto error = createFolders(folder)) return wrap("не удалось создать папку: ", *error);
    const std::string base = exportName(title, "Печать");
    for (int n = 1; n <= 100; ++n) {
        const fs::path file = folder / (base + (n > 1 ? " (" + std::to_string(n) + ")" : "") + ".pdf");
        std::error_code ec;
        if (!fs::exists(file, ec) && !ec) return file;
    }
    return fail("в папке «Печать» слишком много файлов с именем «" + base + "»");
}

Result<std::string> Store::MoveTo(const fs::path& folder, bool keep) {
    return Relocate(folder / "journal.json", folder, keep);
}

Result<std::string> Store::Relocate(const fs::path& dataFile, const fs::path& matRoot, bool keep) {
    if (auto error = createFolders(dataFile.parent_path())) return wrap("не удалось создать папку: ", *error);
    std::string text;
    fs::path oldMaterials;
    {
        std::lock_guard lock(mu_);
        auto current = readFile(dataFile_);
        const std::string currentText = current ? std::move(current).value() : std::string();
        const bool currentValid = isValidJson(currentText);
        const auto thereStamp = reliable(stampOf(dataFile));
        auto there = readFile(dataFile);
        if (keep) {
            if (!there || !isValidJson(there.value())) {
                return fail("журнал в этой папке не читается — возможно, он ещё синхронизируется");
            }
            if (currentValid) (void)keepCopy(CopyKind::PreSync, currentText);
            text = std::move(there).value();
            lastHash_ = hashOf(text);
            lastStamp_ = thereStamp;
        } else {
            if (!currentValid) return fail("нечего переносить: журнал пуст");
            if (there && there.value() != currentText && isValidJson(there.value())) {
                (void)keepCopy(CopyKind::Conflict, there.value());
            }
            // Written before the switch, so a failed write leaves the store where it was.
            auto written = startJournal(dataFile, currentText);
            if (!written) return written.error();
            if (auto error = placeJournal(std::move(written).value(), dataFile)) return *error;
            lastHash_ = hashOf(currentText);
            dailyCopy(currentText);
            text = currentText;
        }
        oldMaterials = matRoot_ / materialsFolder;
        dataFile_ = dataFile;
        matRoot_ = matRoot;
    }

    const fs::path newMaterials = matRoot / materialsFolder;
    std::error_code ec;
    if (!fs::exists(newMaterials, ec) && !ec && !samePlace(newMaterials, oldMaterials) &&
        fs::is_directory(oldMaterials, ec)) {
        copyTree(oldMaterials, newMaterials);
    }
    return text;
}

fs::path Store::AutoDir() const {
    return docsDir_ / "Автокопии";
}

fs::path Store::DataFile() const {
    std::lock_guard lock(mu_);
    return dataFile_;
}

fs::path Store::DocsDir() const {
    return docsDir_;
}

fs::path Store::PrintsDir() const {
    return docsDir_ / "Печать";
}

fs::path Store::MatRoot() const {
    std::lock_guard lock(mu_);
    return matRoot_;
}

void Store::SetClock(Clock now) {
    std::lock_guard lock(mu_);
    now_ = std::move(now);
}

void Store::SetRetry(RetryPlan retry) {
    std::lock_guard lock(mu_);
    retry_ = std::move(retry);
}

std::tm Store::localNow() const {
    const std::time_t t = std::chrono::system_clock::to_time_t(now_());
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

bool Store::unchangedSinceSeen() const {
    const auto stamp = stampOf(dataFile_);
    return stamp && lastStamp_ && *stamp == *lastStamp_;
}

Result<PendingFile> Store::startJournal(const fs::path& target, std::string_view text) const {
    auto pending = PendingFile::Write(target, fileMode, [text](const Sink& put) { return put(text); });
    if (!pending) return wrap("не удалось сохранить: ", pending.error());
    return pending;
}

// On success lastStamp_ describes the target as written.
Status Store::placeJournal(PendingFile file, const fs::path& target) {
    const auto written = stampOf(file.Path());
    if (auto error = file.Commit(retry_)) return wrap("не удалось сохранить: ", *error);
    removeLeftoverTemps(target.parent_path(), target.filename().string() + ".");
    // Looked at after the rename, which moves the change time on; anything else that touched the file
    // since the write shows in the size, inode or modification time, or leaves the stamp unreliable.
    auto stamp = reliable(stampOf(target));
    const bool ours = stamp && written && stamp->device == written->device && stamp->inode == written->inode &&
                      stamp->size == written->size && stamp->modified == written->modified;
    lastStamp_ = ours ? stamp : std::nullopt;
    return ok();
}

// Copies are best effort, except the copy of a damaged journal (see Save): a failure never fails
// the operation that makes them.
Status Store::writeCopy(const std::string& name, std::string_view text) {
    if (auto error = writeAtomic(AutoDir() / name, fileMode, text, retry_)) return error;
    removeLeftoverTemps(AutoDir(), "журнал-");
    pruneCopies(AutoDir(), name);
    return ok();
}

Status Store::keepCopy(CopyKind kind, std::string_view text) {
    return writeCopy(copyName(kind, localNow()), text);
}

// The first save of each local day in this process leaves that day's copy; a failed copy is
// tried again at the next save.
void Store::dailyCopy(std::string_view text) {
    const std::string name = copyName(CopyKind::Daily, localNow());
    if (name == lastDailyName_) return;
    if (!writeCopy(name, text)) lastDailyName_ = name;
}

}  // namespace uk
