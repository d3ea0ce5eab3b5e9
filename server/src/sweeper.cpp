/*
 * Sweeps storage on a thread started in the constructor. It runs one pass at once, then one each
 * every_, and hands each Status to after_. The destructor sets stopping_ under mutex_, wakes the
 * wait and joins.
 */
#include "server/src/sweeper.hpp"

namespace uk::server {

Sweeper::Sweeper(Storage& storage, Retention retention, std::chrono::milliseconds every, Clock clock,
                 std::function<void(const Status&)> after)
    : storage_(storage),
      retention_(retention),
      every_(every),
      clock_(std::move(clock)),
      after_(std::move(after)),
      thread_([this] { run(); }) {}

Sweeper::~Sweeper() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Sweeper::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        after_(storage_.sweep(clock_(), retention_));
        lock.lock();
        wake_.wait_for(lock, every_, [this] { return stopping_; });
    }
}

}  // namespace uk::server
