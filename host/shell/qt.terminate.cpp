/*
 * Routes SIGTERM into the Qt event loop through a local socket pair: the handler writes a byte
 * into one end, and a socket notifier on the other end reads it and calls `quit` on the window's
 * thread.
 */
#include "host/shell/qt.terminate.hpp"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace uk {

namespace {
int pipeFds[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe; the event loop does the rest.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(pipeFds[0], &byte, 1);
}
}  // namespace

void quitOnTerminate(QObject* context, std::function<void()> quit) {
    // The pair is made once; later calls reuse it. If socketpair fails, SIGTERM keeps its default
    // action.
    if (pipeFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0) return;
    auto* notifier = new QSocketNotifier(pipeFds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [quit = std::move(quit)] {
        char byte;
        [[maybe_unused]] auto n = ::read(pipeFds[1], &byte, 1);
        quit();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace uk
