#pragma once
// The updater as the running program uses it: the background loop (20 seconds after start, then
// every three hours), the page's requests run on threads of their own, and the process flags.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "host/core/app/logger.hpp"
#include "host/core/update/updater.hpp"

namespace uk {

class UpdateService {
public:
    struct Timing {
        std::chrono::milliseconds first{20000};
        std::chrono::milliseconds every{3 * 60 * 60 * 1000};
    };

    UpdateService(UpdaterConfig config, Logger& log, Timing timing);
    UpdateService(UpdaterConfig config, Logger& log) : UpdateService(std::move(config), log, Timing{}) {}
    // Stops the loop and waits for every transfer under way.
    ~UpdateService();

    Updater& updater() { return updater_; }
    bool enabled() const { return updater_.info().enabled; }

    // The loop; nothing when the updater is off.
    void start();
    // A check or a download asked for by the page, on a thread of its own.
    void checkInBackground();
    void downloadInBackground();

    // Set by the page; off → on with a version on offer starts its download.
    void setAutoUpdate(bool on);
    bool autoUpdate() const { return autoUpdate_; }
    // Set once an installation has been launched.
    std::atomic<bool> started{false};

private:
    void loop();
    void inBackground(std::function<void()> work);
    bool checkLogged();  // false when the check failed (and was logged)

    Updater updater_;
    Logger& log_;
    const Timing timing_;
    std::atomic<bool> autoUpdate_{true};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace uk
