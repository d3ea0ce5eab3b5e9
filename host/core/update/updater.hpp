#pragma once
// Finds, downloads and verifies a newer version of the program. One per process; every method may
// be called from any thread, and the lock is never held during a transfer.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.hpp"
#include "host/core/update/manifest.hpp"

namespace uk {

struct UpdaterConfig {
    std::string url;         // the description's address; empty: no checks at all
    std::string current;     // the running version
    std::string releaseKey;  // 32 bytes
    std::filesystem::path dir;  // the data folder's "updates"
    std::string extraTrust;     // certificates (PEM) trusted besides the system's
    bool allowHttp = false;     // tests on loopback only
    std::function<std::int64_t()> now;  // Unix seconds; the system clock when empty
};

struct UpdateInfo {
    bool enabled = false;
    bool available = false;
    std::string version, notes, date;
    std::string state = "idle";  // "idle", "downloading", "ready", "error"
    int progress = 0;
    std::string error;
    std::optional<std::int64_t> checked;  // Unix seconds of the last good check
};

// The file the program downloads a version into: "Урокодел {version}".
std::string updateFileName(const std::string& version);

class Updater {
public:
    // A download never grows past this.
    static constexpr std::int64_t kMaxFile = 300ll << 20;

    explicit Updater(UpdaterConfig config);

    // Fetches the description (and the pilot's, when on); remembers a newer version.
    Status check();
    // Downloads the remembered version into `dir`; the outcome goes into the state.
    void download();
    UpdateInfo info() const;
    // The verified download of the version still on offer, hashed again now.
    Result<std::filesystem::path> readyFile() const;
    void setPilot(bool on) { pilot_ = on; }
    // Stops the transfers under way and refuses new ones: the program is closing.
    void cancel() { cancelled_ = true; }

private:
    Result<UpdateManifest> fetchManifest(const std::string& url) const;
    Result<std::filesystem::path> fetchFile(const UpdateManifest& manifest);
    std::int64_t now() const;

    const UpdaterConfig config_;
    std::atomic<bool> pilot_{false};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::optional<UpdateManifest> manifest_;
    std::string state_ = "idle";
    int progress_ = 0;
    std::string error_;
    std::filesystem::path file_;
    std::optional<std::int64_t> checked_;
};

}  // namespace uk
