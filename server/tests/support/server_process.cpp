/*
 * Runs the server binary as a child process with posix_spawn, its standard error piped to a reader
 * thread. That thread appends everything to log_ and picks the listening port out of it. The
 * constructor waits on changed_ until the port appears or the pipe ends; mutex_ guards log_, port_
 * and ended_ between the two threads. kill() and terminate() both send a signal, then reap the
 * child and join the reader through waitExit.
 */
#include "server/tests/support/server_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <regex>
#include <stdexcept>

extern char** environ;

namespace uk::server::test {

ServerProcess::ServerProcess(const TestStore& store, std::vector<std::string> extraArgs) {
    std::vector<std::string> args{UROKODEL_SERVER_PATH, "--listen", "127.0.0.1:0"};
    std::vector<std::string> env;
    // An inherited UROKODEL_DB is dropped, so only the store given here decides the database the
    // child uses.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "UROKODEL_DB=", 12) != 0) env.emplace_back(*e);
    if (store.backend == Backend::Sqlite) {
        args.insert(args.end(), {"--data", store.location});
    } else {
        env.push_back("UROKODEL_DB=" + store.location);  // a password stays off the command line
        if (std::find(extraArgs.begin(), extraArgs.end(), "--key-file") == extraArgs.end())
            args.insert(args.end(), {"--key-file", (keyFolder_.path() / "server.key").string()});
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());

    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    // Both ends close on exec, so the child keeps only its dup2 copy as standard error; after
    // spawning, the parent drops its write end so the reader sees end of file once the child
    // exits.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("could not start " + args[0]);
    }
    stderr_ = pipeFds[0];

    static const std::regex kListening("слушает 127\\.0\\.0\\.1:([0-9]+)");
    reader_ = std::thread([this] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(stderr_, buffer, sizeof buffer)) > 0;) {
            std::lock_guard lock(mutex_);
            log_.append(buffer, static_cast<std::size_t>(n));
            std::smatch match;
            // Searching the whole log so far finds the line even when it arrives split across two
            // reads; once port_ is set it is not searched again.
            if (!port_ && std::regex_search(log_, match, kListening)) {
                port_ = static_cast<std::uint16_t>(std::stoi(match[1]));
                changed_.notify_all();
            }
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    // Wakes when the port is known, when the child closed its standard error, or after 60 seconds,
    // whichever comes first.
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return port_ != 0 || ended_; });
    if (!port_) {
        const auto output = log_;
        lock.unlock();
        kill();
        throw std::runtime_error("urokodel-server did not start:\n" + output);
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) terminate();
    if (reader_.joinable()) reader_.join();
    if (stderr_ >= 0) ::close(stderr_);
}

// Retried only when a signal interrupted the wait; joining the reader afterwards cannot hang,
// because the pipe has ended with the reaped process.
void ServerProcess::waitExit(int* status) {
    while (::waitpid(pid_, status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (reader_.joinable()) reader_.join();  // the pipe ends with the process
}

void ServerProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitExit(&status);
}

int ServerProcess::terminate() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    waitExit(&status);
    return status;
}

std::string ServerProcess::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

}  // namespace uk::server::test
