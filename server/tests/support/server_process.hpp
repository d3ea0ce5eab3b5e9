#pragma once
// The real urokodel-server as a child process on a free loopback port, its log collected.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/support/backends.hpp"

namespace uk::server::test {

class ServerProcess {
public:
    // Starts it on `store` and waits until it listens; throws when it does not. On PostgreSQL,
    // without a --key-file among `extraArgs`, its key is made in a folder of its own.
    explicit ServerProcess(const TestStore& store, std::vector<std::string> extraArgs = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    // SIGKILL: no chance to finish anything.
    void kill();
    // SIGTERM; gives the exit status.
    int terminate();
    // What it wrote to standard error so far.
    std::string log() const;

private:
    void waitExit(int* status);

    TempFolder keyFolder_;
    pid_t pid_ = -1;
    int stderr_ = -1;
    std::uint16_t port_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    std::string log_;
};

}  // namespace uk::server::test
