#pragma once
// A few open database connections shared by the request threads: each is used by one thread at a
// time, and one that broke is dropped and opened anew on the next request.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "common/result.hpp"

namespace uk::server {

template <class Conn>
class Pool {
public:
    using Open = std::function<Result<std::unique_ptr<Conn>>()>;

    Pool(Open open, std::size_t size) : open_(std::move(open)), size_(size == 0 ? 1 : size) {}

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Conn> conn) : pool_(&pool), conn_(std::move(conn)) {}
        Lease(Lease&& other) noexcept : pool_(std::exchange(other.pool_, nullptr)), conn_(std::move(other.conn_)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (pool_) pool_->give(std::move(conn_));
        }
        Conn& operator*() const { return *conn_; }
        Conn* operator->() const { return conn_.get(); }
        // The connection is broken: it is closed instead of going back.
        void discard() { conn_.reset(); }

    private:
        Pool* pool_;
        std::unique_ptr<Conn> conn_;
    };

    // Waits while every connection is in use.
    Result<Lease> take() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !idle_.empty() || out_ < size_; });
        ++out_;
        if (!idle_.empty()) {
            auto conn = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(conn));
        }
        lock.unlock();
        auto opened = open_();
        if (!opened) {
            give(nullptr);
            return opened.error();
        }
        return Lease(*this, std::move(opened).value());
    }

private:
    void give(std::unique_ptr<Conn> conn) {
        {
            std::lock_guard lock(mutex_);
            --out_;
            if (conn) idle_.push_back(std::move(conn));
        }
        ready_.notify_one();
    }

    const Open open_;
    const std::size_t size_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Conn>> idle_;
    std::size_t out_ = 0;
};

}  // namespace uk::server
