#include "host/core/bridge/call_queue.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "common/testing/temp_folder.hpp"

namespace uk {
namespace {

using nlohmann::json;

// The window's thread as a task queue the test drains by hand, and one background thread.
struct CallQueueTest : ::testing::Test {
    test::TempFolder tmp;
    Logger log{tmp / "logs"};
    Dispatcher bridge{&log};

    std::mutex mu;
    std::condition_variable posted;
    std::deque<std::function<void()>> windowTasks;
    std::vector<std::thread> workers;

    std::vector<std::string> events;  // what ran, in order, each noted on the window's thread
    std::vector<Reply> replies;
    const std::thread::id windowThread = std::this_thread::get_id();

    CallQueue queue{[this](Call call) { return bridge.start(std::move(call)); },
                    [this](std::function<void()> work) { workers.emplace_back(std::move(work)); },
                    [this](std::function<void()> task) {
                        std::lock_guard lock(mu);
                        windowTasks.push_back(std::move(task));
                        posted.notify_all();
                    },
                    [this](Reply reply) { replies.push_back(std::move(reply)); }};

    ~CallQueueTest() override {
        for (auto& w : workers) w.join();
    }

    // Runs window tasks as they come until `done`.
    void runWindowUntil(const std::function<bool()>& done) {
        while (!done()) {
            std::unique_lock lock(mu);
            posted.wait(lock, [&] { return !windowTasks.empty(); });
            auto task = std::move(windowTasks.front());
            windowTasks.pop_front();
            lock.unlock();
            task();
        }
    }
    Call call(std::int64_t id, const std::string& method, const json& params = json::array()) {
        return Call{"страница", id, method, params.dump()};
    }
};

// A save of a large journal runs elsewhere; a load the page asked for next must still see it.
TEST_F(CallQueueTest, WorkDoneElsewhereKeepsTheOrderOfCallsAndAnswers) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread::id saveThread;
    ASSERT_FALSE(bridge.bind(
        "nativeSave", {ParamType::Text},
        [&, released](const Args& a) -> Result<json> {
            saveThread = std::this_thread::get_id();
            released.wait();  // a slow disk
            return json("saved " + textArg(a, 0));
        },
        Runs::OnAnyThread));
    ASSERT_FALSE(bridge.bind("nativeLoad", {}, [&](const Args&) -> Result<json> {
        EXPECT_EQ(std::this_thread::get_id(), windowThread);
        events.push_back("load");
        return json("loaded");
    }));
    ASSERT_FALSE(bridge.bind("nativeInfo", {}, [&](const Args&) -> Result<json> {
        events.push_back("info");
        return json("info");
    }));

    queue.push(call(1, "nativeInfo"));
    queue.push(call(2, "nativeSave", {"{}"}));
    queue.push(call(3, "nativeLoad"));
    queue.push(Reply{"страница", 4, false, "неверный вызов"});
    // The window's thread was not held by the save: the calls after it wait in the queue.
    EXPECT_EQ(events, std::vector<std::string>{"info"});
    ASSERT_EQ(replies.size(), 1u);

    release.set_value();
    runWindowUntil([&] { return replies.size() == 4; });
    EXPECT_NE(saveThread, windowThread);
    EXPECT_EQ(events, (std::vector<std::string>{"info", "load"}));
    std::vector<std::int64_t> ids;
    for (const auto& r : replies) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(replies[1].value, "saved {}");
    EXPECT_EQ(replies[2].value, "loaded");
}

}  // namespace
}  // namespace uk
