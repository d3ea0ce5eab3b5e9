/*
 * Updater keeps at most one offered version, with state_ one of idle, downloading, ready or error.
 * check fetches the signed description, plus the pilot one when it is enabled and newer, and
 * updates manifest_, state_ and file_ under mutex_. download fetches the file outside the lock,
 * checks its size, hash and machine, and commits it. Its result counts only if the same version is
 * still on offer. readyFile hashes the file again before installation. Files that are withdrawn or
 * stale are deleted outside the lock.
 */
#include "host/core/update/updater.hpp"

#include <chrono>
#include <fstream>
#include <memory>

#include "common/files.hpp"
#include "common/hash.hpp"
#include "common/http_fetch.hpp"
#include "host/core/update/version_order.hpp"

namespace uk {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The bytes of an ELF header that say which machine a program runs on: class, byte order, machine.
constexpr std::size_t kElfHead = 20;

// Compares the ELF magic, the class at byte 4 (32 or 64 bit), the byte order at byte 5 and
// e_machine at bytes 18–19; a short head never matches.
bool sameMachine(std::string_view head, std::string_view ours) {
    if (head.size() < kElfHead || ours.size() < kElfHead || head.substr(0, 4) != "\x7f" "ELF") return false;
    return head[4] == ours[4] && head[5] == ours[5] && head.substr(18, 2) == ours.substr(18, 2);
}

// Reads the running program's own header; if the read fails, the empty result makes sameMachine
// refuse every download.
std::string ownElfHead() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::string head(kElfHead, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in ? head : std::string();
}

// Hashes in 64 KiB blocks; the loop body also runs for a short last block, where the read fails
// but gcount is above zero. A missing file or a read error gives nullopt, which never equals a hex
// text.
std::optional<std::string> fileHash(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256Stream hash;
    std::string block(64 << 10, '\0');
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        hash.add(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
    if (in.bad()) return std::nullopt;
    return hash.hex();
}

// The pilot channel lives beside the ordinary description: "…/manifest.json" → "…/manifest-pilot.json".
std::optional<std::string> pilotUrl(const std::string& url) {
    // A URL without ".json" has no pilot; the cut is at the last ".json" and drops whatever
    // follows, so "…/m.json?v=1" gives "…/m-pilot.json".
    if (url.find(".json", 1) == std::string::npos) return std::nullopt;
    return url.substr(0, url.rfind(".json")) + "-pilot.json";
}

}  // namespace

std::string updateFileName(const std::string& version) { return "Урокодел " + version; }

Updater::Updater(UpdaterConfig config) : config_(std::move(config)) {}

std::int64_t Updater::now() const {
    // config_.now lets the time be fixed; otherwise Unix seconds.
    if (config_.now) return config_.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Result<UpdateManifest> Updater::fetchManifest(const std::string& url) const {
    // The body is capped at kManifestCap with a 20-second limit; cancelled_ lets cancel() stop the
    // request, and any status other than 200 is refused before parsing.
    FetchRequest request{"GET", url, {}, {}, kManifestCap, std::chrono::seconds(20)};
    request.extraTrust = config_.extraTrust;
    request.cancel = &cancelled_;
    const auto answer = fetch(request);
    if (!answer) return fail("нет связи с сайтом обновлений: " + answer.error().text);
    if (answer.value().status != 200)
        return fail("сайт обновлений ответил " + std::to_string(answer.value().status));
    return readManifest(answer.value().body, ManifestCheck{config_.releaseKey, now(), config_.allowHttp});
}

Status Updater::check() {
    // An empty URL means updates are off: the check succeeds and changes nothing.
    if (config_.url.empty()) return ok();
    if (!startsWith(config_.url, "https://") && !(config_.allowHttp && startsWith(config_.url, "http://")))
        return fail("адрес обновлений должен начинаться с https://");
    auto found = fetchManifest(config_.url);
    if (!found) return found.error();
    auto manifest = std::move(found).value();
    if (const auto pilot = pilotUrl(config_.url); pilot && pilot_) {
        // The pilot's own failures are not the check's: the ordinary version still stands.
        if (auto early = fetchManifest(*pilot); early && isNewerVersion(early.value().version, manifest.version))
            manifest = std::move(early).value();
    }

    std::filesystem::path withdrawn;
    {
        std::lock_guard lock(mutex_);
        // checked_ moves only after a successful fetch.
        checked_ = now();
        // A latest version no newer than the current one withdraws the offer; a download still
        // running notices this through its stillOffered test.
        if (!isNewerVersion(manifest.version, config_.current)) {
            // A version taken back is never installed: its download goes with it.
            manifest_.reset();
            if (state_ == "ready") state_ = "idle", progress_ = 0;
            withdrawn = std::exchange(file_, {});
        } else if (!manifest_ || manifest_->version != manifest.version) {
            manifest_ = std::move(manifest);
            state_ = "idle";
            progress_ = 0;
            error_.clear();
            withdrawn = std::exchange(file_, {});
        }
        // The same version found again keeps its download as it is.
    }
    if (!withdrawn.empty()) {
        std::error_code ignored;
        std::filesystem::remove(withdrawn, ignored);
    }
    return ok();
}

Result<std::filesystem::path> Updater::fetchFile(const UpdateManifest& manifest) {
    std::error_code ec;
    std::filesystem::create_directories(config_.dir, ec);
    if (ec) return fail("не удалось скачать обновление: " + ec.message());
    const auto target = config_.dir / updateFileName(manifest.version);

    std::int64_t total = 0;
    long status = 0;
    Sha256Stream hash;
    std::string head;
    std::optional<Error> transfer;
    // The file is written as a PendingFile with mode 0755 and is put at target by Commit only
    // after every check below has passed.
    auto pending = PendingFile::Write(target, std::filesystem::perms(0755), [&](const Sink& put) -> Status {
        FetchRequest request{"GET", manifest.url, {}, {}, 0, std::chrono::seconds(600)};
        request.extraTrust = config_.extraTrust;
        request.cancel = &cancelled_;
        // A site that trickles bytes forever is given up on like one that is silent.
        request.lowSpeedBytes = 1024;
        request.lowSpeedTime = std::chrono::seconds(60);
        request.onBody = [&](std::string_view piece, std::int64_t announced) -> Status {
            total += static_cast<std::int64_t>(piece.size());
            // The cap counts the bytes received, so a site that announces less cannot get past it.
            if (total > kMaxFile) return fail("файл обновления слишком большой");
            if (auto failed = put(piece)) return failed;
            hash.add(piece);
            // The first 20 bytes are gathered across pieces, however small each piece is.
            if (head.size() < kElfHead) head.append(piece.substr(0, kElfHead - head.size()));
            if (announced > 0) {
                std::lock_guard lock(mutex_);
                // Capped at 99 so that 100 appears only once the file is ready; for example, 5 MB
                // of 10 MB gives 5×99/10 = 49.
                progress_ = static_cast<int>(std::min<std::int64_t>(total * 99 / announced, 99));
            }
            return ok();
        };
        auto answer = fetch(request);
        if (!answer) {
            transfer = answer.error();
            return answer.error();
        }
        status = answer.value().status;
        return ok();
    });
    if (!pending) {
        // transfer set only by the callback's fetch, so when it is empty the failure came from
        // writing the file.
        if (!transfer) return pending.error();  // the disk's failure, in its own words
        if (transfer->text == "файл обновления слишком большой") return *transfer;
        // The prefix tells apart a transfer cut midway from one that never delivered a byte.
        return fail((total > 0 ? "скачивание прервалось: " : "не удалось скачать обновление: ") + transfer->text);
    }
    if (status != 200) return fail("сайт ответил " + std::to_string(status) + " при скачивании");
    if (hash.hex() != manifest.sha256) return fail("скачанный файл повреждён или подменён — обновление отменено");
    // Signed and whole, but built for another kind of computer: it would never start here.
    if (!sameMachine(head, ownElfHead())) return fail("скачанный файл — не программа для этого компьютера");
    if (auto failed = std::move(pending).value().Commit()) return *failed;
    return target;
}

void Updater::download() {
    UpdateManifest manifest;
    {
        std::lock_guard lock(mutex_);
        // Repeated requests are ignored while downloading or ready; the error state allows a
        // retry.
        if (!manifest_ || state_ == "downloading" || state_ == "ready") return;
        manifest = *manifest_;
        state_ = "downloading";
        progress_ = 0;
        error_.clear();
    }
    auto file = fetchFile(manifest);
    std::filesystem::path stale;
    {
        std::lock_guard lock(mutex_);
        // The version is compared because a check may have replaced or withdrawn the offer during
        // the download.
        const bool stillOffered = manifest_ && manifest_->version == manifest.version;
        if (!file) {
            // A failure for a version no longer on offer leaves the state alone.
            if (stillOffered) state_ = "error", error_ = file.error().text;
        } else if (stillOffered) {
            state_ = "ready";
            progress_ = 100;
            file_ = file.value();
        } else {
            // A newer check moved on while this one downloaded: its file is no longer on offer.
            stale = file.value();
        }
    }
    if (!stale.empty()) {
        std::error_code ignored;
        std::filesystem::remove(stale, ignored);
    }
}

UpdateInfo Updater::info() const {
    std::lock_guard lock(mutex_);
    UpdateInfo info;
    info.enabled = !config_.url.empty();
    info.available = manifest_.has_value();
    if (manifest_) {
        info.version = manifest_->version;
        info.notes = manifest_->notes;
        info.date = manifest_->date;
    }
    // Before any download, state_ is empty and is reported as idle.
    info.state = state_.empty() ? "idle" : state_;
    info.progress = progress_;
    info.error = error_;
    info.checked = checked_;
    return info;
}

Result<std::filesystem::path> Updater::readyFile() const {
    std::filesystem::path file;
    std::string sha256;
    {
        std::lock_guard lock(mutex_);
        // A file is handed out only when the state is ready, the file is known and the offer still
        // stands.
        if (state_ != "ready" || file_.empty() || !manifest_) return fail("обновление ещё не скачано");
        file = file_;
        sha256 = manifest_->sha256;
    }
    // The file waited on disk, maybe for hours: what starts is what was verified.
    if (fileHash(file) != sha256) return fail("скачанный файл повреждён или подменён — обновление отменено");
    return file;
}

}  // namespace uk
