/*
 * Runs the Updater off the caller's thread. The loop thread and each one-off request thread are
 * kept in threads_ and joined only at destruction. mutex_ guards stopping_ and threads_, and wake_
 * cuts the loop's wait short.
 */
#include "host/core/update/update_service.hpp"

namespace uk {

UpdateService::UpdateService(UpdaterConfig config, Logger& log, Timing timing)
    : updater_(std::move(config)), log_(log), timing_(timing) {}

// stopping_ is set under the lock, so the loop's predicate sees it and inBackground adds no thread
// afterwards; cancel ends running transfers so the joins do not wait for their timeouts.
UpdateService::~UpdateService() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    updater_.cancel();
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void UpdateService::start() {
    if (!enabled()) return;
    std::lock_guard lock(mutex_);
    threads_.emplace_back([this] { loop(); });
}

void UpdateService::inBackground(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    // Once stopping, requests are dropped without a word.
    if (stopping_) return;
    threads_.emplace_back(std::move(work));
}

void UpdateService::checkInBackground() {
    inBackground([this] { checkLogged(); });
}

void UpdateService::downloadInBackground() {
    inBackground([this] { updater_.download(); });
}

void UpdateService::setAutoUpdate(bool on) {
    // exchange makes only the off-to-on change start a download; setting on twice does nothing.
    const bool was = autoUpdate_.exchange(on);
    if (on && !was && updater_.info().available) downloadInBackground();
}

bool UpdateService::checkLogged() {
    const auto failed = updater_.check();
    if (failed) log_.write(Level::Warn, "Проверка обновлений: " + failed->text);
    return !failed;
}

void UpdateService::loop() {
    auto wait = timing_.first;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // wait_for returns true only when stopping_ is set; on a timeout it returns false and
            // a check follows.
            if (wake_.wait_for(lock, wait, [this] { return stopping_; })) return;
        }
        wait = timing_.every;
        // A download starts only after a successful check with auto-update on and a version on
        // offer.
        if (checkLogged() && autoUpdate_ && updater_.info().available) updater_.download();
    }
}

}  // namespace uk
