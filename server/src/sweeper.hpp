#pragma once
// Sweeps the store now and then: reports past their retention, the counts of finished windows.
// Every process may run one; sweeping twice removes nothing twice.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "server/src/clock.hpp"
#include "server/src/storage/storage.hpp"

namespace uk::server {

class Sweeper {
public:
    // Sweeps at once and then every `every` on a thread of its own, until destroyed; `after`
    // hears how each pass went (on that thread).
    Sweeper(Storage& storage, Retention retention, std::chrono::milliseconds every, Clock clock,
            std::function<void(const Status&)> after);
    ~Sweeper();
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;

private:
    void run();

    Storage& storage_;
    const Retention retention_;
    const std::chrono::milliseconds every_;
    const Clock clock_;
    const std::function<void(const Status&)> after_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace uk::server
