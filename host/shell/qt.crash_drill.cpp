/*
 * When the environment names a crash way, a SIGUSR2 handler writes one byte into a socket pair; a
 * notifier on the window's thread reads it and then crashes that way. The signal handler only
 * writes, so the crash happens in ordinary event-loop code.
 */
#include "host/shell/qt.crash_drill.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include <QSocketNotifier>

namespace uk {

namespace {

// The signal handler writes to index 0 and the notifier watches index 1; both stay -1 until armed.
int wakeFds[2] = {-1, -1};

void onDrillSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(wakeFds[0], &byte, 1);
}

// Each level keeps a 512-byte volatile frame and uses it after the recursive call, so the calls
// cannot become a loop and the stack runs out.
[[gnu::noinline]] int overflow(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return overflow(depth + 1) + frame[0];
}

// A page of a file that has no bytes there: reading it is a real bus error.
void busError() {
    char name[] = "/tmp/urokodel-drill-XXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    auto* page = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    (void)page[0];
}

void crash(const std::string& way) {
    if (way == "segv") *static_cast<volatile int*>(nullptr) = 1;
    if (way == "stack") (void)overflow(0);
    if (way == "bus") busError();
    if (way == "fpe") {
        volatile int dividend = 7, zero = 0;
        volatile int quotient = dividend / zero;
        (void)quotient;
    }
    if (way == "ill") __builtin_trap();
    if (way == "abort") std::abort();
    // The exception leaves the thread's function, which ends in std::terminate.
    if (way == "terminate") std::thread([] { throw std::runtime_error("проверочный сбой в фоновом потоке"); }).join();
    if (way == "slot") throw std::runtime_error("проверочный сбой в обработчике событий");
}

}  // namespace

void armCrashDrill(QObject* context) {
    const char* way = std::getenv("UROKODEL_TEST_CRASH");
    if (!way || !*way) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) return;
    auto* notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [way = std::string(way)] {
        char byte;
        [[maybe_unused]] auto n = ::read(wakeFds[1], &byte, 1);
        crash(way);
    });
    struct sigaction sa {};
    sa.sa_handler = onDrillSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR2, &sa, nullptr);
}

}  // namespace uk
