#pragma once
// The page's calls run one at a time, in the order they arrive, and each is answered before the
// next one starts. A function that may run on any thread (a journal save) does its work through
// `background`: the window's thread is free meanwhile to paint and to take further calls into
// the queue, but none of them starts before that work has ended and its answer has gone out.
#include <deque>
#include <functional>
#include <variant>

#include "host/core/bridge/bridge.hpp"

namespace uk {

class CallQueue {
public:
    // Window's thread: starts a call (the dispatcher's start, with whatever the shell notes around it).
    using Start = std::function<Outcome(Call)>;
    // Runs the work on another thread. Whoever owns the queue waits for that work to end before
    // the queue goes away.
    using Background = std::function<void(std::function<void()> work)>;
    // Safe from any thread: runs the task later on the window's thread; drops it once the queue is gone.
    using ToWindowThread = std::function<void(std::function<void()> task)>;
    // Window's thread: sends the answer to the page.
    using Deliver = std::function<void(Reply reply)>;

    CallQueue(Start start, Background background, ToWindowThread toWindowThread, Deliver deliver);

    // Window's thread. A refusal (a message that is no call) keeps its place among the answers.
    void push(Call call);
    void push(Reply refusal);

private:
    void pump();

    Start start_;
    Background background_;
    ToWindowThread toWindowThread_;
    Deliver deliver_;
    std::deque<std::variant<Call, Reply>> waiting_;
    bool busy_ = false;  // a call's work is running elsewhere
};

}  // namespace uk
