#pragma once
// The journals last read or written, by account, with their revisions. Every write of a journal
// moves its revision in the same transaction, so one revision names one text for good: a copy
// here is served only after PostgreSQL said the account is at that revision, and stays exact
// beside other server processes. Handing a journal of megabytes out of PostgreSQL costs it several
// copies of the text; this spares them for the devices that read what another one just wrote.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace uk::server {

class JournalCache {
public:
    struct Entry {
        std::int64_t rev = 0;
        std::shared_ptr<const std::string> data;
    };

    // Keeps at most `capacityBytes` of journals, the least recently used leaving first; a journal
    // larger than a quarter of that is not kept.
    explicit JournalCache(std::size_t capacityBytes) : capacity_(capacityBytes) {}

    std::optional<Entry> find(const std::string& account) {
        std::lock_guard lock(mutex_);
        const auto found = index_.find(account);
        if (found == index_.end()) return std::nullopt;
        order_.splice(order_.begin(), order_, found->second);
        return found->second->second;
    }

    void keep(const std::string& account, std::int64_t rev, std::shared_ptr<const std::string> data) {
        std::lock_guard lock(mutex_);
        drop(account);
        if (data->size() > capacity_ / 4) return;
        used_ += data->size();
        order_.emplace_front(account, Entry{rev, std::move(data)});
        index_.emplace(account, order_.begin());
        while (used_ > capacity_) {
            const std::string oldest = order_.back().first;
            drop(oldest);
        }
    }

    void forget(const std::string& account) {
        std::lock_guard lock(mutex_);
        drop(account);
    }

private:
    using Order = std::list<std::pair<std::string, Entry>>;

    void drop(const std::string& account) {
        const auto found = index_.find(account);
        if (found == index_.end()) return;
        used_ -= found->second->second.data->size();
        order_.erase(found->second);
        index_.erase(found);
    }

    const std::size_t capacity_;
    std::mutex mutex_;
    Order order_;
    std::unordered_map<std::string, Order::iterator> index_;
    std::size_t used_ = 0;
};

}  // namespace uk::server
