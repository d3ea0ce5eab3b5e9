/*
 * Keeps the page's calls in order on the window's thread: push appends a call or a refusal to
 * waiting_, and pump drains it until a call hands back a Job. While that Job runs through
 * background_, busy_ stays true and later pushes only queue up; the reply returns through
 * toWindowThread_, is delivered, clears busy_ and resumes pump.
 */
#include "host/core/bridge/call_queue.hpp"

#include <memory>
#include <utility>

namespace uk {

CallQueue::CallQueue(Start start, Background background, ToWindowThread toWindowThread, Deliver deliver)
    : start_(std::move(start)),
      background_(std::move(background)),
      toWindowThread_(std::move(toWindowThread)),
      deliver_(std::move(deliver)) {}

void CallQueue::push(Call call) {
    waiting_.emplace_back(std::move(call));
    pump();
}

void CallQueue::push(Reply refusal) {
    waiting_.emplace_back(std::move(refusal));
    pump();
}

void CallQueue::pump() {
    while (!busy_ && !waiting_.empty()) {
        auto next = std::move(waiting_.front());
        waiting_.pop_front();
        // A refusal is delivered in its place without starting anything.
        if (auto* refusal = std::get_if<Reply>(&next)) {
            deliver_(std::move(*refusal));
            continue;
        }
        Outcome outcome = start_(std::move(std::get<Call>(next)));
        if (auto* reply = std::get_if<Reply>(&outcome)) {
            deliver_(std::move(*reply));
            continue;
        }
        busy_ = true;
        // The work owns its arguments (a whole journal): moved along, never copied.
        auto job = std::make_shared<Job>(std::move(std::get<Job>(outcome)));
        background_([this, job]() mutable {
            auto reply = std::make_shared<Reply>((*job)());
            // Released on the worker right after running, so the call's arguments are freed there,
            // not on the window's thread.
            job.reset();
            toWindowThread_([this, reply] {
                deliver_(std::move(*reply));
                // busy_ is cleared only after the reply has gone out, so the next call cannot
                // start before it.
                busy_ = false;
                pump();
            });
        });
    }
}

}  // namespace uk
